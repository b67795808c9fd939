#!/usr/bin/python3
"""A server for the tests of failed secure connections, recording every
byte the client sends.

Usage: tls_trap.py RECORD_FILE MODE ARGS...
  pop3-stls CERT KEY     POP3 greeting, CAPA offering STLS, STLS, then TLS
  pop3-tls CERT KEY      TLS from the first byte, then a POP3 greeting
  smtp-starttls CERT KEY SMTP greeting, EHLO offering STARTTLS, then TLS
  relay HOST PORT        passes the bytes both ways to HOST:PORT

Listens on 127.0.0.1 at a free port and prints the port on the first line.
RECORD_FILE gets the client's bytes as they came over the wire and, when a
handshake succeeds, what the client sent inside TLS as well: a password in
either would be there.  After TLS every command is answered positively, so
a client that went on would send its login.  One connection at a time, until
SIGTERM.
"""
import socket
import ssl
import sys
import threading


def main():
    record_path, mode = sys.argv[1], sys.argv[2]
    args = sys.argv[3:]
    record = open(record_path, "ab", buffering=0)
    lock = threading.Lock()

    def keep(data):
        with lock:
            record.write(data)

    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print(listener.getsockname()[1], flush=True)

    context = None
    if mode != "relay":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args[0], args[1])

    class Recorded:
        """Reads lines from a plain socket, keeping what it reads."""

        def __init__(self, sock):
            self.sock = sock
            self.buf = b""

        def line(self):
            while b"\n" not in self.buf:
                data = self.sock.recv(4096)
                if not data:
                    return None
                keep(data)
                self.buf += data
            line, self.buf = self.buf.split(b"\n", 1)
            return line.rstrip(b"\r").upper()

    def serve_tls(sock, greeting, positive):
        # The raw handshake bytes are kept by a wrapper below the TLS layer.
        incoming, outgoing = ssl.MemoryBIO(), ssl.MemoryBIO()
        tls = context.wrap_bio(incoming, outgoing, server_side=True)

        def flush():
            data = outgoing.read()
            if data:
                sock.sendall(data)

        def pump():
            data = sock.recv(4096)
            if not data:
                raise EOFError
            keep(data)
            incoming.write(data)

        try:
            while True:
                try:
                    tls.do_handshake()
                    break
                except ssl.SSLWantReadError:
                    flush()
                    pump()
            flush()
            if greeting:
                tls.write(greeting)
                flush()
            pending = b""
            while True:
                try:
                    data = tls.read(4096)
                except ssl.SSLWantReadError:
                    flush()
                    pump()
                    continue
                if not data:
                    return
                keep(data)
                pending += data
                while b"\n" in pending:
                    _, pending = pending.split(b"\n", 1)
                    tls.write(positive)
                    flush()
        except (EOFError, ssl.SSLError, OSError):
            return

    # The plain part of each upgrading mode: the greeting, the command that
    # lists what the server offers with its answer, the command that starts
    # TLS with its answer, and the answer to anything else once inside.
    preludes = {
        "pop3-stls": (b"+OK ready\r\n", b"CAPA", b"+OK\r\nUSER\r\nSTLS\r\nUIDL\r\n.\r\n",
                      b"STLS", b"+OK begin\r\n", b"-ERR secure first\r\n", b"+OK\r\n"),
        "smtp-starttls": (b"220 trap ready\r\n", b"EHLO", b"250-trap\r\n250-AUTH LOGIN\r\n250 STARTTLS\r\n",
                          b"STARTTLS", b"220 go ahead\r\n", b"530 secure first\r\n", b"250 ok\r\n"),
    }

    def handle(sock):
        if mode == "pop3-tls":
            serve_tls(sock, b"+OK ready\r\n", b"+OK\r\n")
            return
        greeting, ask, offer, start, go, refuse, positive = preludes[mode]
        r = Recorded(sock)
        sock.sendall(greeting)
        while True:
            line = r.line()
            if line is None:
                return
            if line.split(b" ")[0] == ask:
                sock.sendall(offer)
            elif line == start:
                sock.sendall(go)
                serve_tls(sock, None, positive)
                return
            else:
                sock.sendall(refuse)

    def relay(client):
        server = socket.create_connection((args[0], int(args[1])))

        def down():
            try:
                while True:
                    data = server.recv(4096)
                    if not data:
                        break
                    client.sendall(data)
            except OSError:
                pass
            try:
                client.shutdown(socket.SHUT_WR)
            except OSError:
                pass

        t = threading.Thread(target=down, daemon=True)
        t.start()
        try:
            while True:
                data = client.recv(4096)
                if not data:
                    break
                keep(data)
                server.sendall(data)
        except OSError:
            pass
        try:
            server.shutdown(socket.SHUT_WR)
        except OSError:
            pass
        t.join(10)
        server.close()

    while True:
        sock, _ = listener.accept()
        try:
            relay(sock) if mode == "relay" else handle(sock)
        except OSError:
            pass
        finally:
            sock.close()


if __name__ == "__main__":
    main()
