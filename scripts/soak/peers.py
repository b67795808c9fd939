"""The soak run's peers, each private to the run and bound to this machine:
a Dovecot POP3 server on 127.0.0.1 with one user, the tests' aiosmtpd sink
(tests/transfer/smtp_sink.py) and an Xvfb display.  Each is stopped by the
run itself, by the pid it started."""
import os
import pwd
import signal
import socket
import subprocess
import sys
import time

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PYTHON = "/usr/bin/python3" if os.access("/usr/bin/python3", os.X_OK) else sys.executable


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def greets(port, seconds):
    until = time.time() + seconds
    while time.time() < until:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=5) as s:
                if s.recv(3) == b"+OK":
                    return True
        except OSError:
            pass
        time.sleep(0.05)
    return False


def end_process(proc):
    """Ends a peer started with Popen: TERM, then KILL after 15 s."""
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(15)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


class Dovecot:
    """Dovecot with the user `user` (password `password`) whose maildir the
    run fills; mail is removed from it by the program's checks."""

    def __init__(self, folder, user, password):
        self.folder = folder
        self.user = user
        self.port = 0
        root = os.geteuid() == 0
        me = pwd.getpwuid(os.geteuid())
        for d in ("base", "state", "mail"):
            os.makedirs(os.path.join(folder, d), exist_ok=True)
        if root:
            os.chmod(folder, 0o711)
        with open(os.path.join(folder, "passwd"), "w") as f:
            f.write("%s:{PLAIN}%s::::::nodelay\n" % (user, password))
        if root:
            users = "default_login_user = dovenull\ndefault_internal_user = dovecot\n"
            owner = "uid=nobody gid=nogroup"
            chroots = ""
        else:
            users = "default_login_user = %s\ndefault_internal_user = %s\n" % (me.pw_name, me.pw_name)
            owner = "uid=%s gid=%d" % (me.pw_name, os.getegid())
            chroots = "service pop3-login {\n  chroot =\n}\nservice anvil {\n  chroot =\n}\n"
        self.maildir = os.path.join(folder, "mail", user, "Maildir")
        for d in ("cur", "new", "tmp"):
            os.makedirs(os.path.join(self.maildir, d), exist_ok=True)
        self.owner = (pwd.getpwnam("nobody").pw_uid, pwd.getpwnam("nobody").pw_gid) if root else None
        if self.owner:
            for d in ("mail", "mail/" + user, "mail/%s/Maildir" % user, "mail/%s/Maildir/cur" % user,
                      "mail/%s/Maildir/new" % user, "mail/%s/Maildir/tmp" % user):
                os.chown(os.path.join(folder, d), *self.owner)
        self.log = os.path.join(folder, "dovecot.log")
        for _ in range(3):
            port = free_port()
            conf = ("base_dir = {f}/base\nstate_dir = {f}/state\nlog_path = {f}/dovecot.log\n"
                    "info_log_path = {f}/dovecot.log\ninstance_name = tovano-soak-{pid}\nprotocols = pop3\n"
                    "listen = 127.0.0.1\nssl = no\ndisable_plaintext_auth = no\nauth_mechanisms = plain login\n"
                    "auth_failure_delay = 0\nmail_location = maildir:{f}/mail/%u/Maildir\n{users}"
                    "passdb {{\n  driver = passwd-file\n  args = {f}/passwd\n}}\n"
                    "userdb {{\n  driver = static\n  args = {owner} home={f}/mail/%u\n}}\n"
                    "service pop3-login {{\n  inet_listener pop3 {{\n    address = 127.0.0.1\n"
                    "    port = {port}\n  }}\n  inet_listener pop3s {{\n    port = 0\n  }}\n}}\n"
                    "service anvil {{\n  unix_listener anvil-auth-penalty {{\n    mode = 0\n  }}\n}}\n{chroots}"
                    ).format(f=folder, pid=os.getpid(), users=users, owner=owner, port=port, chroots=chroots)
            self.conf = os.path.join(folder, "dovecot.conf")
            with open(self.conf, "w") as f:
                f.write(conf)
            with open(os.path.join(folder, "start.out"), "w") as out:
                started = subprocess.run(["/usr/sbin/dovecot", "-c", self.conf], stdout=out, stderr=out,
                                         stdin=subprocess.DEVNULL, timeout=60).returncode == 0
            if started and greets(port, 20):
                self.port = port
                return
            self.stop()
        raise SystemExit("soak: dovecot did not start (see %s)" % os.path.join(folder, "start.out"))

    def waiting(self):
        """How many messages the server still holds."""
        return sum(len(os.listdir(os.path.join(self.maildir, d))) for d in ("new", "cur"))

    def stop(self):
        pidfile = os.path.join(self.folder, "base", "master.pid")
        try:
            master = int(open(pidfile).read().strip())
        except (OSError, ValueError):
            return
        try:
            os.kill(master, signal.SIGTERM)
        except ProcessLookupError:
            return
        until = time.time() + 15
        while time.time() < until:
            try:
                os.kill(master, 0)
            except ProcessLookupError:
                return
            time.sleep(0.05)


class Sink:
    """The tests' aiosmtpd sink: one JSON line per accepted message."""

    def __init__(self, folder):
        self.record = os.path.join(folder, "smtp-received.jsonl")
        self.proc = subprocess.Popen([PYTHON, os.path.join(TOP, "tests", "transfer", "smtp_sink.py"), self.record],
                                     stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        line = self.proc.stdout.readline()
        self.port = int(line.strip() or 0)
        if not self.port:
            raise SystemExit("soak: the SMTP sink did not start (python3-aiosmtpd is needed)")

    def stop(self):
        end_process(self.proc)


class Display:
    """A private Xvfb; its display name in `name`."""

    def __init__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                                      "-noreset"], pass_fds=(w,), stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        with os.fdopen(r, "rb") as f:
            while not number.endswith(b"\n"):
                c = f.read(1)
                if not c:
                    break
                number += c
        if not number.strip():
            raise SystemExit("soak: Xvfb did not start")
        self.name = ":" + number.decode().strip()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(15)
