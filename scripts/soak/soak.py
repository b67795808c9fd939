#!/usr/bin/python3
"""The soak run (scripts/soak.sh starts it): the built program under a
private Xvfb checks a private Dovecot every EVERY seconds (Command-M, as a
person presses it) while maildrop.py appends messages between the checks
and drafts.py writes drafts in the program and queues them for a private
aiosmtpd.  Every peer is on 127.0.0.1 and is stopped by the run.

Faults, one every FAULT_EVERY seconds, the kinds taken in turn from a
shuffled round of all of them (faults.py does the harm):

  pop-retr     the POP3 connection cut in the middle of a RETR answer
  pop-list     ... in the middle of the UIDL or LIST answer
  smtp-451     the SMTP server refuses the next message for now
  smtp-554     ... refuses it for good (the answer goes back to ok after)
  smtp-silent  ... never answers its end (the program gives up by itself)
  disk-full    the store's filesystem filled up to the last byte during a
               check, emptied 15 seconds later
  sigterm      SIGTERM at a random moment of a check, the program started
               again once it has quit
  sigkill      SIGKILL likewise

Before each fault the ledger is read (tally.midway): no message is in the
store twice, no draft reached the server twice, and every message given so
far is on the server or in the store.  The account keeps its mail on the
server (as a new account does), so a loss shows at the end: the server is
checked until the store holds every message it was given and every draft
has gone (a message marked received but never filed would never come
again), but for the drafts whose end the silent server never answered:
the program keeps those in Draft as perhaps sent, for the user to send
again, and tally.py finds them there.  Then the program quits (Command-Q) and
tally.py compares the store and the server's record with what the run gave;
the resident memory after the first minute and at the end are compared too.

  soak.py PROGRAM [--minutes M] [--messages N] [--per-round N] [--every S]
          [--drafts N] [--fault-every S] [--no-faults] [--folder DIR] [--keep]

The run's folder (the store, the peers' logs, a screenshot a minute) is
removed when the run passed, unless --folder or --keep is given.
"""
import argparse
import collections
import os
import random
import secrets
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import faults  # noqa: E402
import maildrop  # noqa: E402
import peers  # noqa: E402
import tally  # noqa: E402
from keys import Keyboard, alerts_started  # noqa: E402

KINDS = ("pop-retr", "pop-list", "smtp-451", "smtp-554", "smtp-silent", "disk-full", "sigterm", "sigkill")


def rss_kb(pid):
    """The process's resident memory (VmRSS) in kB, None once it is gone."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def screenshot(display, path):
    xwd = path + ".xwd"
    env = {"DISPLAY": display, "PATH": "/usr/bin:/bin"}
    if subprocess.run(["xwd", "-silent", "-root", "-out", xwd], env=env).returncode == 0:
        subprocess.run(["/usr/bin/convert", "xwd:" + xwd, "png:" + path], env=env)
    if os.path.exists(xwd):
        os.unlink(xwd)


class Program:
    """The program under test, started again after each signal."""

    def __init__(self, path, env, errors, keyboard):
        self.path, self.env, self.keyboard = path, env, keyboard
        self.errors_path = errors
        self.errors = open(errors, "a")
        self.proc = None
        self.starts = 0
        self.started_at = 0.0
        self.ends = []  # (how, status) of each instance that ended

    def start(self):
        # The alerts the program logs from here on are this instance's.
        self.errors.flush()
        alerts_started(self.keyboard.lock, self.errors_path)
        self.proc = subprocess.Popen([self.path], env=self.env, stdin=subprocess.DEVNULL, stdout=self.errors,
                                     stderr=self.errors)
        self.starts += 1
        # A loaded machine (a build beside the run) may take a while.
        until = time.time() + 180
        while not self.keyboard.window() and time.time() < until and self.proc.poll() is None:
            time.sleep(0.2)
        time.sleep(2)  # the store read, the first window drawn
        if self.proc.poll() is not None or not self.keyboard.window():
            raise SystemExit("soak: the program did not come up (status %s, window %r; see program.err)"
                             % (self.proc.poll(), self.keyboard.window()))
        self.started_at = time.time()

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def wait_gone(self, seconds):
        try:
            self.proc.wait(seconds)
        except subprocess.TimeoutExpired:
            return False
        # Its window leaves the display with it.
        until = time.time() + 10
        while self.keyboard.window() and time.time() < until:
            time.sleep(0.1)
        return True


class Run:
    def __init__(self, a, run, token):
        self.a, self.run, self.token = a, run, token
        self.ids, self.sent = os.path.join(run, "given-ids"), os.path.join(run, "sent-drafts")
        self.failures = []
        self.rss = {}  # minute -> (kB, instance)
        self.checks = self.alerts = self.questions = 0
        self.next_check = self.last_check = 0.0
        self.next_shot = 0.0
        self.faults_met = collections.Counter()
        self.faults_missed = collections.Counter()
        self.ledgers = 0

    def log(self, text):
        line = "soak: %5.1f min: %s" % ((time.time() - self.t0) / 60, text)
        print(line, flush=True)
        with open(os.path.join(self.run, "faults.log"), "a") as f:
            f.write(line + "\n")

    # The steady work: a check every EVERY seconds, the memory once a minute.
    def tick(self):
        now = time.time()
        if not self.program.alive():
            self.failures.append("the program ended by itself (status %s) at minute %.1f"
                                 % (self.program.proc.returncode, (now - self.t0) / 60))
            self.log("the program ended by itself (status %s); started again" % self.program.proc.returncode)
            self.program.ends.append(("itself", self.program.proc.returncode))
            with self.keyboard.hands():
                self.program.start()
        if now >= self.next_check:
            with self.keyboard.hands():
                self.alerts += self.keyboard.dismiss_alert(os.path.join(self.run, "alert-%04d.png" % int(now - self.t0)))
                self.keyboard.key("ctrl+m")
            self.checks += 1
            self.last_check = time.time()
            self.next_check += self.a.every
            while self.next_check < time.time():
                self.next_check += self.a.every
        minute = int((now - self.t0) // 60)
        if 1 <= minute <= self.a.minutes and minute not in self.rss:
            self.rss[minute] = (rss_kb(self.program.proc.pid), self.program.starts)
            self.log("%d checks pressed, %d messages given, %d on the server, %d drafts delivered, "
                     "resident %s kB (instance %d, up %.1f min)"
                     % (self.checks, len(tally.lines(self.ids)), self.dovecot.waiting(),
                        len(tally.lines(self.smtp.record)), self.rss[minute][0], self.program.starts,
                        (now - self.program.started_at) / 60))
        if now >= self.next_shot:
            screenshot(self.display.name, os.path.join(self.run, "screen-%04d.png" % int(now - self.t0)))
            self.next_shot += 60

    def idle(self, until, done=lambda: False):
        while time.time() < until and not done():
            self.tick()
            time.sleep(0.2)
        return done()

    def after_next_check(self):
        """Waits until a check has just been pressed."""
        pressed = self.checks
        self.idle(time.time() + 3 * self.a.every, lambda: self.checks > pressed)

    # The ledger, read between faults.
    def ledger(self, when):
        twice, lost = tally.midway(self.ids, self.dovecot.maildir, self.folder)
        if lost:
            # Read again a moment later: a file Dovecot renames may be
            # missed by one listing of its folder.
            time.sleep(2)
            twice, lost = tally.midway(self.ids, self.dovecot.maildir, self.folder)
        delivered = collections.Counter(tally.delivered_subjects(self.smtp.record))
        sent = set(tally.lines(self.sent))
        doubled = sorted(s for s, n in delivered.items() if n > 1 and s in sent)
        self.ledgers += 1
        if twice or lost or doubled:
            self.failures.append("%s: %d messages twice in the store, %d lost, %d drafts delivered twice "
                                 "(%s)" % (when, len(twice), len(lost), len(doubled), " ".join(twice + lost + doubled)[:500]))
            self.log("LEDGER %s: twice %s lost %s drafts twice %s" % (when, twice[:5], lost[:5], doubled[:5]))

    # The faults.
    def fault(self, kind):
        self.log("fault %s" % kind)
        met = False
        if kind in ("pop-retr", "pop-list"):
            before = sum(self.cutter.met.values())
            what = self.cutter.arm(kind[4:])
            met = self.idle(time.time() + 24 * self.a.every, lambda: sum(self.cutter.met.values()) > before)
            self.cutter.disarm()
            self.log("  %s cut (%s)" % ("was" if met else "was NOT", what))
        elif kind.startswith("smtp-"):
            mode = kind[5:]
            before = len(self.smtp.met())
            self.smtp.set(mode)
            met = self.idle(time.time() + 36 * self.a.every, lambda: len(self.smtp.met()) > before)
            self.smtp.set("ok")
            # Every message answered so: a second send that ended in the
            # moment before the answer went back to ok is named too.
            answered = "; ".join(subject for _, subject in self.smtp.met()[before:])
            self.log("  the server %s (%s)" % ("answered %s to: %s" % (mode, answered) if met
                                               else "had no message to answer", mode))
        elif kind == "disk-full":
            self.after_next_check()
            # The hands stay off the keys while the disk is full: a draft
            # whose Send Later cannot be saved stays open in its window with
            # an alert (nothing lost), which the draft writer would not see.
            with self.keyboard.hands():
                taken = self.disk.fill()
                self.log("  the store's disk filled during a check (%d bytes taken, %d free)"
                         % (taken, self.disk.free()))
                met = self.disk.free() == 0
                time.sleep(15)
                self.disk.empty()
            self.log("  emptied again (%d bytes free)" % self.disk.free())
        elif kind in ("sigterm", "sigkill"):
            self.after_next_check()
            self.idle(time.time() + random.uniform(0.0, 4.0))
            with self.keyboard.hands():
                pid = self.program.proc.pid
                self.program.proc.send_signal(signal.SIGTERM if kind == "sigterm" else signal.SIGKILL)
                gone = self.program.wait_gone(90 if kind == "sigkill" else 10)
                # SIGTERM quits as Command-Q does: a changed draft left open
                # (one whose window an alert kept from closing) is asked
                # about first.  The question is answered Save, as a person
                # would, once for each such window.
                until = time.time() + 80
                while not gone and time.time() < until:
                    if self.keyboard.dismiss_alert(os.path.join(self.run, "question-%04d.png"
                                                                % int(time.time() - self.t0))):
                        self.questions += 1
                        self.log("  the program asked before quitting: answered Save")
                    gone = self.program.wait_gone(5)
                if not gone:
                    self.failures.append("the program did not quit within 90 s of SIGTERM")
                    self.log("  the program did not quit within 90 s of SIGTERM: killed")
                    self.program.proc.kill()
                    self.program.wait_gone(30)
                status = self.program.proc.returncode
                self.program.ends.append((kind, status))
                if kind == "sigterm" and status != 0:
                    self.failures.append("the program quit with status %s on SIGTERM" % status)
                self.log("  pid %d ended with status %s; started again" % (pid, status))
                self.program.start()
            met = True
        (self.faults_met if met else self.faults_missed)[kind] += 1

    def main(self, program_path):
        a, run = self.a, self.run
        started = []
        try:
            self.dovecot = peers.Dovecot(os.path.join(run, "dovecot"), "soak", "soak pass")
            started.append(self.dovecot)
            maildrop.fill(self.dovecot.maildir, self.ids, 1, a.messages, self.token, self.dovecot.owner)
            self.cutter = faults.PopCutter(self.dovecot.port, os.path.join(run, "pop-cuts.log"))
            started.append(self.cutter)
            self.smtp = faults.SmtpFaults(run)
            started.append(self.smtp)
            self.display = peers.Display()
            started.append(self.display)

            home = {d: os.path.join(run, d) for d in ("config", "runtime", "home")}
            for d in home.values():
                os.makedirs(d, exist_ok=True)
            os.chmod(home["runtime"], 0o700)
            # The store on a small disk of its own that the run fills.
            self.disk = faults.SmallDisk(home["config"], a.disk_megabytes)
            started.append(self.disk)
            if not self.disk.kind and not a.no_faults:
                print("soak: no small disk could be mounted (not root): the disk-full fault is left out", flush=True)
            # The account, as the desktop's Internet settings give it: the
            # POP server behind the cutting proxy.
            with open(os.path.join(home["config"], "internet-config"), "w") as f:
                f.write("[Home]\nEmail = reader@example.org\nRealName = Reader\n"
                        "MailAccount = soak@127.0.0.1:%d\nMailPassword = \"soak pass\"\n"
                        "SMTPHost = 127.0.0.1:%d\n" % (self.cutter.port, self.smtp.port))
            env = dict(os.environ, DISPLAY=self.display.name, TOVANO_HOST="sdl2", SDL_AUDIODRIVER="dummy",
                       XDG_CONFIG_HOME=home["config"], XDG_RUNTIME_DIR=home["runtime"], HOME=home["home"],
                       LANG="C.UTF-8", TOVANO_LOG_ALERTS="1")
            self.keyboard = Keyboard(self.display.name, os.path.join(run, "keys.lock"))
            self.program = Program(program_path, env, os.path.join(run, "program.err"), self.keyboard)
            self.program.start()
            self.spool = os.path.join(home["config"], "TovanoSpool", "Mail Spool")
            self.folder = os.path.join(self.spool, "Mailbox")

            self.t0 = time.time()
            end = self.t0 + a.minutes * 60
            self.next_check, self.next_shot = self.t0, self.t0 + 30
            drafts = a.drafts or max(1, round(5 * a.minutes))
            self.helpers = helpers = [
                subprocess.Popen([peers.PYTHON, os.path.join(HERE, "maildrop.py"), self.dovecot.maildir, self.ids,
                                  self.token, str(a.messages + 1), str(a.per_round), str(self.t0), str(a.every),
                                  str(end - a.every)]
                                 + ([str(x) for x in self.dovecot.owner] if self.dovecot.owner else [])),
                subprocess.Popen([peers.PYTHON, os.path.join(HERE, "drafts.py"), self.display.name,
                                  self.keyboard.lock, self.sent, self.token, str(drafts), str(self.t0 + 2),
                                  str(end - a.every)]),
            ]
            kinds = [k for k in KINDS if self.disk.kind or k != "disk-full"]
            fault_every = a.fault_every or (60.0 if a.minutes >= 20 else max(20.0, a.minutes * 60 / (len(kinds) + 1)))
            round_ = []
            next_fault = self.t0 + min(30.0, fault_every)
            # The last fault leaves a minute for the queue to move before
            # the end.
            last_fault = end - 60
            while time.time() < end:
                if a.no_faults or next_fault >= last_fault:
                    self.idle(end)
                    break
                self.idle(next_fault)
                self.ledger("before fault %d" % (sum(self.faults_met.values()) + sum(self.faults_missed.values()) + 1))
                if not round_:
                    # The silent server last in each round: the program
                    # waits five minutes on it, and the SMTP faults that
                    # came after it would find no draft to refuse.
                    round_ = ["smtp-silent"] + random.sample([k for k in kinds if k != "smtp-silent"], len(kinds) - 1)
                self.fault(round_.pop())
                next_fault = max(next_fault + fault_every, time.time() + 2 * a.every)
            rss_end = rss_kb(self.program.proc.pid)
            rss_end_instance = self.program.starts
            for h in helpers:
                h.wait()
            # The last messages fetched and the last drafts sent: checks
            # until the store holds every message the server was given and
            # every draft has gone (ten minutes at most: a silent server
            # holds a draft five minutes).  A draft whose end the silent
            # server never answered is not sent again by itself: the program
            # keeps it in Draft as perhaps sent (tally.py reads it there).
            drain_until = time.time() + 600
            while time.time() < drain_until and (
                    not set(tally.lines(self.ids)) <= tally.stored_ids(self.folder) or
                    not set(tally.lines(self.sent)) - {s for m, s in self.smtp.met() if m == "silent"}
                    <= set(tally.delivered_subjects(self.smtp.record))):
                self.idle(time.time() + a.every)
            self.ledger("at the end")
            time.sleep(3)
            screenshot(self.display.name, os.path.join(run, "screen-end.png"))
            rss_drained = rss_kb(self.program.proc.pid)
            with self.keyboard.hands():
                self.keyboard.dismiss_alert(os.path.join(run, "alert-end.png"))
                for attempt in range(4):
                    if not self.program.alive():
                        break
                    self.keyboard.key("ctrl+q")
                    try:
                        self.program.proc.wait(15)
                    except subprocess.TimeoutExpired:
                        # A changed draft left open (one the draft writer gave
                        # up on) is asked about first: answered Save.
                        if self.keyboard.dismiss_alert(os.path.join(run, "question-end-%d.png" % attempt)):
                            self.questions += 1
            if self.program.alive():
                self.failures.append("the program did not quit on Command-Q")
            elif self.program.proc.returncode != 0:
                self.failures.append("the program quit with status %d" % self.program.proc.returncode)
            print("soak: %d checks pressed in %.1f minutes, %d alerts answered (screenshots alert-*.png), "
                  "%d messages left on the server" % (self.checks, (time.time() - self.t0) / 60, self.alerts,
                                                      self.dovecot.waiting()), flush=True)
            with open(self.dovecot.log, errors="replace") as f:
                logins = sum("Login: user=<soak>" in line for line in f)
            print("soak: %d checks reached the server (a Command-M during a check is not a new check)" % logins)
            print("soak: the program was started %d times; it asked %d times before quitting on SIGTERM "
                  "(screenshots question-*.png)" % (self.program.starts, self.questions))
            print("soak: faults met: %s" % (", ".join("%s %d" % (k, self.faults_met[k]) for k in KINDS
                                                      if self.faults_met[k]) or "none"))
            if self.faults_missed:
                print("soak: faults armed but not met: %s" % ", ".join("%s %d" % kv for kv in self.faults_missed.items()))
            refused = self.smtp.met()
            by_mode = collections.Counter(m for m, _ in refused)
            print("soak: the SMTP server refused %d times with 451, %d with 554 and was silent %d times"
                  % (by_mode["451"], by_mode["554"], by_mode["silent"]))
            print("soak: POP3 connections cut: %d mid-RETR, %d mid-listing (pop-cuts.log)"
                  % (self.cutter.met["retr"], self.cutter.met["list"]))
            print("soak: the ledger was read %d times between faults" % self.ledgers)
            result = subprocess.run([peers.PYTHON, os.path.join(HERE, "tally.py"), self.ids, self.spool, self.sent,
                                     self.smtp.record, self.smtp.faults], stdout=subprocess.PIPE, text=True)
            print(result.stdout, end="", flush=True)
            if result.returncode != 0:
                self.failures.append("the store or the server's record differ from what the run gave")

            first = self.rss.get(1)
            print("resident memory after 1 minute: %s kB (instance %s)" % first if first else
                  "resident memory after 1 minute: not measured")
            print("resident memory at %g minutes: %s kB (instance %d)" % (a.minutes, rss_end, rss_end_instance))
            if rss_drained:
                print("resident memory once the server was empty: %s kB" % rss_drained)
            if first and first[0] and rss_end:
                growth = 100.0 * (rss_end - first[0]) / first[0]
                print("resident memory change: %+.1f %%" % growth)
                if abs(growth) > 10:
                    self.failures.append("resident memory changed by %.1f %% (10 %% allowed)" % growth)
            else:
                self.failures.append("resident memory was not measured at 1 minute and at the end")
            crashes = [line for line in open(os.path.join(run, "program.err"), errors="replace")
                       if "ERROR" in line or "Sanitizer" in line or "assert" in line.lower()]
            if crashes:
                self.failures.append("the program reported: " + crashes[0].strip())
        finally:
            for h in getattr(self, "helpers", []):
                if h.poll() is None:
                    h.terminate()
                    h.wait()
            program = getattr(self, "program", None)
            if program is not None and program.alive():
                program.proc.send_signal(signal.SIGTERM)
                try:
                    program.proc.wait(20)
                except subprocess.TimeoutExpired:
                    program.proc.kill()
            disk = getattr(self, "disk", None)
            if disk is not None and disk.kind and (self.failures or a.folder or a.keep):
                # The tmpfs goes with the run: what it held is kept beside it.
                shutil.copytree(disk.mount, os.path.join(run, "config-kept"), symlinks=True,
                                ignore=shutil.ignore_patterns("soak-filler"))
            for s in reversed(started):
                s.stop()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--minutes", type=float, default=5)
    ap.add_argument("--messages", type=int, default=2000)
    ap.add_argument("--per-round", type=int, default=20)
    ap.add_argument("--every", type=float, default=10)
    ap.add_argument("--drafts", type=int, default=0, help="default: 5 a minute")
    ap.add_argument("--fault-every", type=float, default=0,
                    help="seconds between faults; default 60, or every kind once in a run under 20 minutes")
    ap.add_argument("--no-faults", action="store_true", help="the healthy soak of before")
    ap.add_argument("--disk-megabytes", type=int, default=256)
    ap.add_argument("--folder", default="", help="the run's folder (kept); default a temporary one")
    ap.add_argument("--keep", action="store_true", help="keep the temporary folder when the run passed")
    a = ap.parse_args()
    run = a.folder or tempfile.mkdtemp(prefix="tovano-soak-")
    os.makedirs(run, exist_ok=True)
    if os.geteuid() == 0:
        os.chmod(run, 0o711)  # Dovecot's users (not root) reach their files below it
    print("soak: the run's folder is " + run, flush=True)
    r = Run(a, run, secrets.token_hex(4))

    def stop(signo, frame):
        raise KeyboardInterrupt  # the run's peers are stopped on the way out

    signal.signal(signal.SIGTERM, stop)
    try:
        r.main(a.program)
    except KeyboardInterrupt:
        r.failures.append("the run was stopped")
    for f in r.failures:
        print("FAILED: " + f)
    if r.failures or a.folder or a.keep:
        print("soak: " + ("passed" if not r.failures else "failed") + "; the run's folder is " + run, flush=True)
    else:
        shutil.rmtree(run, ignore_errors=True)
        print("soak: passed", flush=True)
    sys.exit(1 if r.failures else 0)


if __name__ == "__main__":
    main()
