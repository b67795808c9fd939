#!/usr/bin/python3
"""A POP3 server of the tests' own that follows a script, for the cases a
real server never produces: overlong lines, bytes trickling in, a reply cut
off by a close or a reset, silence, odd refusals, huge listings.

Usage: scripted_pop.py SCRIPT_FILE.  The script is JSON: a list of steps,
each a list whose first item names it:
  ["send", text]               send the text (latin-1 bytes) at once
  ["trickle", text, ms]        send it one byte at a time, `ms` apart
  ["expect", line]             read one command line; it must equal `line`
  ["expect_any"]               read one command line, whatever it is
  ["close"]                    close the connection in an orderly way
  ["reset"]                    close it with a reset (RST)
  ["silence", ms]              send nothing for that long
  ["wait_close"]               wait until the client closes its side
  ["expect_eof"]               the client closes (or aborts) sending nothing
  ["drain", n]                 read exactly n bytes (no line structure)
  ["flood", text, kib]         send the text again and again until the client
                               closes; an error once `kib` KiB went out
  ["accept"]                   close this connection and take the next one
Listens on 127.0.0.1 at a free port, prints the port on the first line of
its output, serves one connection (more with "accept"), and exits 0 when
the script ran to its end, 1 with a message on stderr otherwise.  Every wait
is bounded.
"""
import json
import socket
import struct
import sys
import time

LIMIT = 60.0  # seconds any single wait may take


def read_line(conn, pending):
    deadline = time.monotonic() + LIMIT
    while b"\r\n" not in pending:
        conn.settimeout(max(0.1, deadline - time.monotonic()))
        data = conn.recv(4096)
        if not data:
            raise RuntimeError("client closed while a command was awaited")
        pending += data
    line, rest = pending.split(b"\r\n", 1)
    return line.decode("latin-1"), rest


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        steps = json.load(f)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    print(listener.getsockname()[1], flush=True)
    listener.settimeout(LIMIT)
    conn, _ = listener.accept()
    pending = b""
    for step in steps:
        kind = step[0]
        if kind == "send":
            conn.sendall(step[1].encode("latin-1"))
        elif kind == "trickle":
            for b in step[1].encode("latin-1"):
                conn.sendall(bytes([b]))
                time.sleep(step[2] / 1000.0)
        elif kind == "expect":
            line, pending = read_line(conn, pending)
            if line != step[1]:
                raise RuntimeError("expected %r, got %r" % (step[1], line))
        elif kind == "expect_any":
            _, pending = read_line(conn, pending)
        elif kind == "close":
            conn.shutdown(socket.SHUT_WR)
        elif kind == "reset":
            conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            conn.close()
            conn = None
            break
        elif kind == "silence":
            time.sleep(step[1] / 1000.0)
        elif kind == "expect_eof":
            conn.settimeout(LIMIT)
            try:
                data = pending + conn.recv(4096)
            except ConnectionResetError:  # an abort is a close too
                data = pending
            if data:
                raise RuntimeError("expected the close, got %r" % data[:80])
        elif kind == "drain":
            conn.settimeout(LIMIT)
            need = step[1] - len(pending)
            pending = b""
            while need > 0:
                data = conn.recv(min(need, 65536))
                if not data:
                    raise RuntimeError("client closed with %d bytes to come" % need)
                need -= len(data)
        elif kind == "flood":
            chunk = step[1].encode("latin-1") * max(1, 65536 // max(1, len(step[1])))
            sent, cap = 0, step[2] * 1024
            conn.settimeout(LIMIT)
            try:
                while sent < cap:
                    conn.sendall(chunk)
                    sent += len(chunk)
            except (BrokenPipeError, ConnectionResetError):
                continue  # the client stopped it: the step is done
            raise RuntimeError("the client took %d bytes without stopping" % sent)
        elif kind == "accept":
            if conn is not None:
                conn.close()
            conn, _ = listener.accept()
            pending = b""
        elif kind == "wait_close":
            conn.settimeout(LIMIT)
            try:
                while conn.recv(65536):
                    pass
            except ConnectionResetError:
                pass
        else:
            raise RuntimeError("unknown step %r" % kind)
    if conn is not None:
        conn.close()
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Exception as e:  # the test reads the reason
        print("scripted_pop: %s" % e, file=sys.stderr)
        sys.exit(1)
