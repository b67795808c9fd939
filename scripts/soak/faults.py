"""The fault soak's means of doing harm, each private to the run:

- PopCutter: a TCP proxy in front of Dovecot that passes everything until it
  is armed, then cuts the connection (both sides, no QUIT) in the middle of
  the server's answer to the chosen command: a RETR (the Nth of the session,
  N drawn from 1 to 8) or the listing (UIDL or LIST).
- SmtpFaults: scripts/soak/smtp_faults.py, whose answer to the end of a
  message is switched between ok, 451, 554 and silent.
- SmallDisk: the store on a tmpfs of its own (root) or a loop-mounted ext2
  image, which the run fills up to the last byte during a check and empties
  again.
"""
import collections
import json
import os
import random
import select
import socket
import subprocess
import threading
import time

import peers

HERE = os.path.dirname(os.path.abspath(__file__))


class PopCutter:
    """Listens on 127.0.0.1:port and relays to the server at `upstream`."""

    def __init__(self, upstream, log):
        self.upstream = upstream
        self.log = log
        self.lock = threading.Lock()
        self.armed = None  # ("RETR", nth) or ("UIDL",) or ("LIST",)
        self.met = collections.Counter()
        self.sessions = 0
        self.listener = socket.socket()
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(16)
        self.port = self.listener.getsockname()[1]
        self.stopping = False
        threading.Thread(target=self._accept, daemon=True).start()

    def arm(self, kind):
        with self.lock:
            self.armed = ("RETR", random.randint(1, 8)) if kind == "retr" else (random.choice(("UIDL", "LIST")),)
            return " ".join(str(x) for x in self.armed)

    def pending(self):
        with self.lock:
            return self.armed is not None

    def disarm(self):
        with self.lock:
            self.armed = None

    def _note(self, text):
        with open(self.log, "a") as f:
            f.write("%.1f %s\n" % (time.time(), text))

    def _accept(self):
        while not self.stopping:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            try:
                server = socket.create_connection(("127.0.0.1", self.upstream), timeout=10)
            except OSError:
                client.close()
                continue
            self.sessions += 1
            threading.Thread(target=self._relay, args=(client, server), daemon=True).start()

    def _relay(self, client, server):
        server.settimeout(None)
        command = ""      # the last command the client sent
        retrs = 0         # RETR commands of this session
        pending = b""
        try:
            while True:
                ready, _, _ = select.select([client, server], [], [], 600)
                if not ready:
                    break
                if client in ready:
                    data = client.recv(65536)
                    if not data:
                        break
                    pending += data
                    while b"\n" in pending:
                        line, pending = pending.split(b"\n", 1)
                        command = line.split(b" ", 1)[0].strip().upper().decode("latin-1")
                        retrs += command == "RETR"
                    server.sendall(data)
                if server in ready:
                    data = server.recv(65536)
                    if not data:
                        break
                    with self.lock:
                        armed = self.armed
                        hit = armed is not None and armed[0] == command and (command != "RETR" or retrs >= armed[1])
                        if hit:
                            self.armed = None
                    if hit:
                        # Some of the answer goes through, never its end.
                        keep = random.randint(0, max(0, len(data) - 6))
                        client.sendall(data[:keep])
                        kind = "retr" if command == "RETR" else "list"
                        self.met[kind] += 1
                        self._note("cut %s after %d of %d bytes (RETR #%d of the session)"
                                   % (command, keep, len(data), retrs))
                        break
                    client.sendall(data)
        except OSError:
            pass
        finally:
            for s in (client, server):
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                s.close()

    def stop(self):
        self.stopping = True
        self.listener.close()


class SmtpFaults:
    def __init__(self, folder):
        self.record = os.path.join(folder, "smtp-received.jsonl")
        self.faults = os.path.join(folder, "smtp-faults.jsonl")
        self.mode_file = os.path.join(folder, "smtp-mode")
        self.set("ok")
        self.proc = subprocess.Popen([peers.PYTHON, os.path.join(HERE, "smtp_faults.py"), self.record, self.faults,
                                      self.mode_file], stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        self.port = int(self.proc.stdout.readline().strip() or 0)
        if not self.port:
            raise SystemExit("soak: the SMTP server did not start (python3-aiosmtpd is needed)")

    def set(self, mode):
        tmp = self.mode_file + ".new"
        with open(tmp, "w") as f:
            f.write(mode + "\n")
        os.replace(tmp, self.mode_file)

    def met(self):
        """The refusals and silences so far, as (mode, subject) in order."""
        try:
            with open(self.faults) as f:
                return [(e["mode"], e["subject"]) for e in map(json.loads, f) if e]
        except FileNotFoundError:
            return []

    def stop(self):
        peers.end_process(self.proc)


class SmallDisk:
    """A small filesystem mounted on `mount` for the store: a tmpfs when
    the run is root, else nothing can be mounted and the run says so."""

    def __init__(self, mount, megabytes):
        self.mount = mount
        self.filler = os.path.join(mount, "soak-filler")
        os.makedirs(mount, exist_ok=True)
        self.kind = None
        if os.geteuid() != 0:
            return
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%dm,mode=0755" % megabytes, "tmpfs", mount],
                          stderr=subprocess.DEVNULL).returncode == 0:
            self.kind = "tmpfs"

    def free(self):
        st = os.statvfs(self.mount)
        return st.f_bavail * st.f_frsize

    def fill(self):
        """Takes every free byte; the bytes it took."""
        taken = 0
        chunk = b"\0" * (1 << 20)
        with open(self.filler, "ab", buffering=0) as f:
            for size in (1 << 20, 4096, 1):
                while True:
                    try:
                        taken += f.write(chunk[:size])
                    except OSError:
                        break
        return taken

    def empty(self):
        try:
            os.unlink(self.filler)
        except FileNotFoundError:
            pass

    def stop(self):
        self.empty()
        if self.kind:
            subprocess.run(["umount", "-l", self.mount], stderr=subprocess.DEVNULL)
            self.kind = None
