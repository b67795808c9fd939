#!/usr/bin/env python3
"""The peer of bench/folder_list: mutt on the same kind of mailbox, timed as
a whole process in tmux as a user would meet it.

For each size (10,000, 100,000 and 300,000 messages by default) a mailbox
is written the way the folder-list benchmark makes its own: threads of ten
(every tenth message a reply to the first of its thread), a third of the
subjects Japanese (encoded words), 500 senders, dates spread over three
years, every eleventh message with an attachment.  mutt opens it in a tmux
pane of 120x40; the screen is read with capture-pane until it shows what
each step must show:

  open      from the start of the process to the first index screen with
            its status line counting every message;
  page down 100 page-downs, until the first row is message 1 + 100 pages;
  sort      by subject and then by sender (o s, o f), until the status line
            names the new order and the index is drawn;
  limit     the messages whose subject holds a word (l ~s meeting), until
            the status line counts the ones left.

The mailbox is read as an mbox (mutt keeps no header cache for an mbox)
and, where TOVANO_MUTT_MAILDIR is set, as a Maildir with the header cache
cold (removed before the open) and warm (the open after it).  Prints the
median and worst of the rounds (TOVANO_BENCH_ROUNDS, 3), mutt's median
processor time in the step (read from /proc, in ticks of 10 ms) and the cost
per message.  TOVANO_BENCH_SCALE_MAX caps the sizes; TOVANO_BENCH_SCALE_MIN
skips the smaller ones.  Needs mutt and tmux.
"""
import email.header
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

COLS, ROWS = 120, 40
JAPANESE = ["会議のお知らせ", "見積書の件"]


def subject(i):
    if i % 3 == 2:
        return email.header.Header(f"{JAPANESE[(i // 3) % 2]} {i}", "iso-2022-jp").encode()
    return f"Subject of message {i} about {'plans' if i % 3 else 'the meeting'}"


def message(i, rng, now, parent):
    secs = now - rng.randrange(3 * 365 * 86400)
    date = time.strftime("%a, %d %b %Y %H:%M:%S +0900", time.gmtime(secs + 9 * 3600))
    lines = [f"From sender{i % 500}@example.org {time.asctime(time.gmtime(secs))}",
             f"From: Sender {i % 500} <sender{i % 500}@example.org>",
             "To: user@example.jp",
             f"Subject: {subject(i)}",
             f"Date: {date}",
             f"Message-ID: <{i}.bench@example.org>"]
    if i % 10 == 9:
        lines += [f"In-Reply-To: <{parent}.bench@example.org>", f"References: <{parent}.bench@example.org>"]
    lines.append("MIME-Version: 1.0")
    body = f"Body of message {i}.\n" + "Some words of the message body.\n" * (1 + rng.randrange(6))
    if i % 11 == 0:
        lines += ["Content-Type: multipart/mixed; boundary=\"b\"", "", "--b",
                  "Content-Type: text/plain; charset=us-ascii", "", body.rstrip("\n"), "--b",
                  "Content-Type: application/octet-stream; name=\"a.bin\"",
                  "Content-Transfer-Encoding: base64", "", "AAECAwQFBgcICQ==", "--b--", ""]
    else:
        lines += ["Content-Type: text/plain; charset=us-ascii", "", body]
    return "\n".join(lines) + "\n"


def make_mbox(path, count):
    rng = random.Random(41)
    now = int(time.time())
    parent = 0
    with open(path, "w", encoding="ascii") as out:
        for i in range(count):
            if i % 10 != 9:
                parent = i
            out.write(message(i, rng, now, parent))


def make_maildir(mbox, folder):
    """The same messages, one file each, through python's own mailbox module."""
    import mailbox
    box = mailbox.Maildir(folder, create=True)
    box.lock()
    for m in mailbox.mbox(mbox, create=False):
        msg = mailbox.MaildirMessage(m)
        msg.set_subdir("cur")
        msg.set_flags("S")
        box.add(msg)
    box.unlock()


class Mutt:
    def __init__(self, home, folder, session):
        self.session = session
        rc = os.path.join(home, "muttrc")
        with open(rc, "w") as f:
            f.write(f"""set folder="{home}"
set header_cache="{home}/hcache"
set sort=date
set index_format="%4C %Z %{{%b %d}} %-15.15L %s"
set status_format="-%r-Mutt: %f [Msgs:%?M?%M/?%m] (%s) "
set mark_old=no
set move=no
set quit=yes
set beep=no
set mail_check=30000
set timeout=30000
set check_mbox_size=yes
set wait_key=no
set charset=utf-8
set help=no
""")
        self.cmd = ["mutt", "-n", "-F", rc, "-f", folder]

    def screen(self):
        return subprocess.run(["tmux", "capture-pane", "-p", "-t", self.session], capture_output=True,
                              text=True).stdout

    def wait(self, test, limit=900.0):
        start = time.monotonic()
        while time.monotonic() - start < limit:
            s = self.screen()
            if test(s):
                return s
            time.sleep(0.005)
        raise RuntimeError("mutt never showed the expected screen:\n" + self.screen())

    def keys(self, *keys):
        subprocess.run(["tmux", "send-keys", "-t", self.session, *keys], check=True)

    def start(self):
        env = dict(os.environ, TERM="xterm", LANG="C.UTF-8")
        subprocess.run(["tmux", "kill-session", "-t", self.session], capture_output=True)
        t = time.monotonic()
        subprocess.run(["tmux", "new-session", "-d", "-s", self.session, "-x", str(COLS), "-y", str(ROWS),
                        "env", f"TERM={env['TERM']}", f"LANG={env['LANG']}", *self.cmd], check=True, env=env)
        return t

    def cpu(self):
        """mutt's processor time so far (user and system), in seconds."""
        pid = subprocess.run(["tmux", "list-panes", "-t", self.session, "-F", "#{pane_pid}"], capture_output=True,
                             text=True).stdout.split()[0]
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def stop(self):
        self.keys("x")
        time.sleep(0.2)
        subprocess.run(["tmux", "kill-session", "-t", self.session], capture_output=True)


def first_row(screen):
    for line in screen.splitlines():
        words = line.split()
        if words and words[0].isdigit():
            return int(words[0])
    return None


def status(screen):
    lines = [l for l in screen.splitlines() if "Mutt:" in l]
    return lines[-1] if lines else ""


def round_once(home, folder, count, session):
    """The steps' times by the clock, and mutt's processor time in each (the
    key "<step> cpu")."""
    m = Mutt(home, folder, session)
    r = {}
    t = m.start()
    m.wait(lambda s: f"Msgs:{count}]" in status(s) and first_row(s) is not None)
    r["open"] = time.monotonic() - t
    c = m.cpu()
    r["open cpu"] = c
    # mutt puts the cursor on the first new message, or on the last one in
    # a folder of old messages: the page-downs start from the top.
    m.keys("=")
    m.wait(lambda s: first_row(s) == 1)
    c = m.cpu()
    page = ROWS - 2  # the index rows above the status line and the message line
    pages = min(100, (count - 1) // page)
    t = time.monotonic()
    m.keys(*["NPage"] * pages)  # one send-keys: a process start per key would be timed too
    m.wait(lambda s: first_row(s) == 1 + pages * page)
    r["page"] = (time.monotonic() - t) / max(1, pages)
    r["page cpu"], c = (m.cpu() - c) / max(1, pages), m.cpu()
    for name, key, word in (("sort subject", "s", "(subject)"), ("sort sender", "f", "(from)")):
        t = time.monotonic()
        m.keys("o", key)
        m.wait(lambda s: word in status(s) and first_row(s) is not None)
        r[name] = time.monotonic() - t
        r[name + " cpu"], c = m.cpu() - c, m.cpu()
    t = time.monotonic()
    m.keys("l", "~s meeting", "Enter")
    left = (count + 2) // 3
    m.wait(lambda s: f"Msgs:{left}/{count}]" in status(s))
    r["limit"] = time.monotonic() - t
    r["limit cpu"] = m.cpu() - c
    m.stop()
    return r


def main():
    if not shutil.which("mutt") or not shutil.which("tmux"):
        print("mutt or tmux is missing")
        return 1
    cap = int(os.environ.get("TOVANO_BENCH_SCALE_MAX") or 0)
    floor = int(os.environ.get("TOVANO_BENCH_SCALE_MIN") or 0)
    rounds = max(1, int(os.environ.get("TOVANO_BENCH_ROUNDS") or 3))
    maildir = bool(os.environ.get("TOVANO_MUTT_MAILDIR"))
    top = tempfile.mkdtemp(prefix="mutt-peer-")
    session = f"mutt-peer-{os.getpid()}"
    try:
        for count in (10000, 100000, 300000):
            if (cap and count > cap) or count < floor:
                continue
            mbox = os.path.join(top, f"bench{count}.mbox")
            make_mbox(mbox, count)
            kinds = [("mbox", mbox, False)]
            if maildir:
                folder = os.path.join(top, f"bench{count}.maildir")
                make_maildir(mbox, folder)
                kinds += [("Maildir, header cache cold", folder, True), ("Maildir, header cache warm", folder, False)]
            for kind, folder, cold in kinds:
                runs = []
                for _ in range(rounds):
                    cache = os.path.join(top, "hcache")
                    if cold and os.path.isdir(cache):
                        shutil.rmtree(cache)
                    elif cold and os.path.exists(cache):
                        os.remove(cache)
                    runs.append(round_once(top, folder, count, session))
                print(f"mutt, {kind}, {count} messages, {rounds} rounds (median / worst)")
                for step in runs[0]:
                    if step.endswith(" cpu"):
                        continue
                    v = sorted(r[step] for r in runs)
                    c = sorted(r[step + " cpu"] for r in runs)
                    med, cpu = v[len(v) // 2], c[len(c) // 2]
                    per = "" if step == "page" else f"  {1e9 * med / count:8.1f} ns a message"
                    print(f"  {step:<14} {1e3 * med:9.2f} / {1e3 * v[-1]:9.2f} ms, processor {1e3 * cpu:9.2f} ms{per}")
                sys.stdout.flush()
            os.remove(mbox)
            if maildir:
                shutil.rmtree(os.path.join(top, f"bench{count}.maildir"), ignore_errors=True)
    finally:
        subprocess.run(["tmux", "kill-session", "-t", session], capture_output=True)
        shutil.rmtree(top, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
