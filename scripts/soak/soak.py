#!/usr/bin/env python3
"""The soak run (scripts/soak.sh starts it): the built program under a
private Xvfb checks a private Dovecot every EVERY seconds (Command-M, as a
person presses it) while maildrop.py appends messages between the checks
and drafts.py writes drafts in the program and sends them to a private
aiosmtpd.  At the end the server is checked until it is empty, the program
quits (Command-Q) and tally.py compares the store and the sink with what the
run gave; the resident memory after the first minute and at the end are
compared too.  Every peer is on 127.0.0.1 and is stopped by the run.

  soak.py PROGRAM [--minutes M] [--messages N] [--per-round N] [--every S]
          [--drafts N] [--folder DIR] [--keep]

The run's folder (the store, the peers' logs, a screenshot a minute) is
removed when the run passed, unless --folder or --keep is given.
"""
import argparse
import os
import secrets
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import maildrop  # noqa: E402
import peers  # noqa: E402
from keys import Keyboard  # noqa: E402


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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--minutes", type=float, default=10)
    ap.add_argument("--messages", type=int, default=2000)
    ap.add_argument("--per-round", type=int, default=20)
    ap.add_argument("--every", type=float, default=10)
    ap.add_argument("--drafts", type=int, default=0, help="default: 5 a minute (50 in 10 minutes)")
    ap.add_argument("--folder", default="", help="the run's folder (kept); default a temporary one")
    ap.add_argument("--keep", action="store_true", help="keep the temporary folder when the run passed")
    a = ap.parse_args()
    drafts = a.drafts or max(1, round(5 * a.minutes))
    run = a.folder or tempfile.mkdtemp(prefix="tovano-soak-")
    os.makedirs(run, exist_ok=True)
    if os.geteuid() == 0:
        os.chmod(run, 0o711)  # Dovecot's users (not root) reach their files below it
    token = secrets.token_hex(4)
    ids, sent = os.path.join(run, "given-ids"), os.path.join(run, "sent-drafts")
    print("soak: the run's folder is " + run, flush=True)

    started = []  # what to stop at the end, last first
    failures = []
    program = None
    rss_drained = None
    try:
        dovecot = peers.Dovecot(os.path.join(run, "dovecot"), "soak", "soak pass")
        started.append(dovecot)
        maildrop.fill(dovecot.maildir, ids, 1, a.messages, token, dovecot.owner)
        sink = peers.Sink(run)
        started.append(sink)
        display = peers.Display()
        started.append(display)

        # The account, as the desktop's Internet settings give it.
        home = {d: os.path.join(run, d) for d in ("config", "runtime", "home")}
        for d in home.values():
            os.makedirs(d, exist_ok=True)
        os.chmod(home["runtime"], 0o700)
        with open(os.path.join(home["config"], "internet-config"), "w") as f:
            f.write("[Home]\nEmail = reader@example.org\nRealName = Reader\n"
                    "MailAccount = soak@127.0.0.1:%d\nMailPassword = \"soak pass\"\n"
                    "SMTPHost = 127.0.0.1:%d\n" % (dovecot.port, sink.port))
        env = dict(os.environ, DISPLAY=display.name, TOVANO_HOST="sdl2", SDL_AUDIODRIVER="dummy",
                   XDG_CONFIG_HOME=home["config"], XDG_RUNTIME_DIR=home["runtime"], HOME=home["home"],
                   LANG="C.UTF-8")
        errors = open(os.path.join(run, "program.err"), "w")
        program = subprocess.Popen([a.program], env=env, stdin=subprocess.DEVNULL, stdout=errors, stderr=errors)
        keyboard = Keyboard(display.name, os.path.join(run, "keys.lock"))
        until = time.time() + 30
        while not keyboard.window() and time.time() < until and program.poll() is None:
            time.sleep(0.2)
        time.sleep(2)  # the store read, the first window drawn
        if program.poll() is not None or not keyboard.window():
            raise SystemExit("soak: the program did not come up (see %s/program.err)" % run)

        inbox = os.path.join(home["config"], "TovanoSpool", "Mail Spool", "Mailbox", "_Inbox")
        t0 = time.time()
        end = t0 + a.minutes * 60
        helpers = [
            subprocess.Popen([peers.PYTHON, os.path.join(HERE, "maildrop.py"), dovecot.maildir, ids, token,
                              str(a.messages + 1), str(a.per_round), str(t0), str(a.every), str(end - a.every)]
                             + ([str(dovecot.owner[0]), str(dovecot.owner[1])] if dovecot.owner else [])),
            subprocess.Popen([peers.PYTHON, os.path.join(HERE, "drafts.py"), display.name, keyboard.lock, sent, token,
                              str(drafts), str(t0 + 2), str(end - a.every)]),
        ]
        rss = {}
        checks = alerts = 0
        next_check = t0
        next_shot = t0 + 30
        while time.time() < end and program.poll() is None:
            now = time.time()
            if now >= next_check:
                with keyboard.hands():
                    alerts += keyboard.dismiss_alert(os.path.join(run, "alert-%03d.png" % int(now - t0)))
                    keyboard.key("ctrl+m")
                checks += 1
                next_check += a.every
            minute = int((now - t0) // 60)
            if minute >= 1 and minute not in rss:
                rss[minute] = rss_kb(program.pid)
                print("soak: minute %d, %d checks pressed, %d messages given, %d stored, %d drafts delivered, "
                      "resident %s kB" % (minute, checks, count_lines(ids), stored(inbox, token),
                                          count_lines(sink.record), rss[minute]), flush=True)
            if now >= next_shot:
                screenshot(display.name, os.path.join(run, "screen-%03d.png" % int(now - t0)))
                next_shot += 60
            time.sleep(0.2)
        rss_end = rss_kb(program.pid)
        for h in helpers:
            h.wait()
        if program.poll() is not None:
            failures.append("the program ended during the run (status %s)" % program.returncode)
        else:
            # The last messages fetched: checks until the store holds as many
            # of the run's messages as the server was given and every draft
            # has gone out (five minutes at most).
            drain_until = time.time() + 300
            while time.time() < drain_until and program.poll() is None and \
                    (stored(inbox, token) < count_lines(ids) or count_lines(sink.record) < count_lines(sent)):
                with keyboard.hands():
                    alerts += keyboard.dismiss_alert(os.path.join(run, "alert-%03d.png" % int(time.time() - t0)))
                    keyboard.key("ctrl+m")
                checks += 1
                time.sleep(a.every)
            time.sleep(3)
            screenshot(display.name, os.path.join(run, "screen-end.png"))
            rss_drained = rss_kb(program.pid)
            with keyboard.hands():
                keyboard.dismiss_alert(os.path.join(run, "alert-end.png"))
                for _ in range(4):
                    if program.poll() is not None:
                        break
                    keyboard.key("ctrl+q")
                    try:
                        program.wait(15)
                    except subprocess.TimeoutExpired:
                        pass
            if program.poll() is None:
                failures.append("the program did not quit on Command-Q")
            elif program.returncode != 0:
                failures.append("the program quit with status %d" % program.returncode)
        print("soak: %d checks pressed in %.1f minutes, %d alerts answered (screenshots alert-*.png), "
              "%d messages on the server" % (checks, (time.time() - t0) / 60, alerts, dovecot.waiting()), flush=True)

        with open(dovecot.log, errors="replace") as f:
            logins = sum("Login: user=<soak>" in line for line in f)
        print("soak: %d checks reached the server (a Command-M during a check is not a new check)" % logins)
        tally = subprocess.run([peers.PYTHON, os.path.join(HERE, "tally.py"), ids,
                                os.path.join(home["config"], "TovanoSpool", "Mail Spool"), sent, sink.record],
                               stdout=subprocess.PIPE, text=True)
        print(tally.stdout, end="", flush=True)
        if tally.returncode != 0:
            failures.append("the store or the sink differ from what the run gave")

        first = rss.get(1)
        last_minute = int(a.minutes) if a.minutes == int(a.minutes) else a.minutes
        print("resident memory after 1 minute: %s kB" % first)
        print("resident memory at %s minutes: %s kB" % (last_minute, rss_end))
        if rss_drained:
            print("resident memory once the server was empty: %s kB" % rss_drained)
        if first and rss_end:
            growth = 100.0 * (rss_end - first) / first
            print("resident memory change: %+.1f %%" % growth)
            if abs(growth) > 10:
                failures.append("resident memory changed by %.1f %% (10 %% allowed)" % growth)
        else:
            failures.append("resident memory was not measured at 1 minute and at the end")
        crashes = [line for line in open(os.path.join(run, "program.err"), errors="replace")
                   if "ERROR" in line or "Sanitizer" in line or "assert" in line.lower()]
        if crashes:
            failures.append("the program reported: " + crashes[0].strip())
    finally:
        if program is not None and program.poll() is None:
            program.send_signal(signal.SIGTERM)
            try:
                program.wait(20)
            except subprocess.TimeoutExpired:
                program.kill()
        for s in reversed(started):
            s.stop()
    for f in failures:
        print("FAILED: " + f)
    if failures or a.folder or a.keep:
        print("soak: " + ("passed" if not failures else "failed") + "; the run's folder is " + run, flush=True)
    else:
        shutil.rmtree(run, ignore_errors=True)
        print("soak: passed", flush=True)
    sys.exit(1 if failures else 0)


def maildrop_lines(path):
    try:
        with open(path) as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def stored(mailbox, token):
    """How many of the run's messages a message file of the store holds."""
    try:
        with open(mailbox, "rb") as f:
            return f.read().count(b".%s@example.org>" % token.encode())
    except FileNotFoundError:
        return 0


def count_lines(path):
    return len(maildrop_lines(path))


if __name__ == "__main__":
    main()
