#!/usr/bin/python3
"""The fault soak's SMTP server: an aiosmtpd server on 127.0.0.1 whose
answer to the end of each message is read from MODE_FILE at that moment,
so that the run switches it while the program sends:

  ok       the message is kept: one JSON line in RECORD (as the tests'
           smtp_sink.py writes it: "from", "to", "data" in hex)
  451      refused for now, nothing kept
  554      refused for good, nothing kept
  silent   no answer at all; the connection is closed after SILENCE
           seconds (longer than the program waits), nothing kept

Every refusal and every silence is one JSON line in FAULTS ("mode", the
Subject, the time).  Prints the port on the first line; runs until SIGTERM.

  smtp_faults.py RECORD FAULTS MODE_FILE [SILENCE]
"""
import asyncio
import email
import email.policy
import json
import signal
import sys
import time
import warnings

from aiosmtpd.smtp import SMTP


def main():
    warnings.simplefilter("ignore")
    record, faults, mode_file = sys.argv[1:4]
    silence = float(sys.argv[4]) if len(sys.argv) > 4 else 330.0

    def mode():
        try:
            with open(mode_file) as f:
                return f.read().strip() or "ok"
        except FileNotFoundError:
            return "ok"

    def note(kind, envelope):
        msg = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        with open(faults, "a", encoding="utf-8") as f:
            f.write(json.dumps({"mode": kind, "subject": str(msg["Subject"] or ""), "at": time.time()}) + "\n")

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            now = mode()
            if now in ("451", "554"):
                note(now, envelope)
                return now + (" try again later" if now == "451" else " refused for good")
            if now == "silent":
                note(now, envelope)
                await asyncio.sleep(silence)
                server.transport.close()
                await asyncio.sleep(3600)
            entry = {"helo": session.host_name, "from": envelope.mail_from, "to": envelope.rcpt_tos,
                     "data": envelope.original_content.hex()}
            with open(record, "a", encoding="utf-8") as f:
                f.write(json.dumps(entry) + "\n")
            return "250 kept"

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(lambda: SMTP(Handler(), decode_data=False),
                                                        "127.0.0.1", 0))
    print(server.sockets[0].getsockname()[1], flush=True)
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    loop.run_forever()
    server.close()


if __name__ == "__main__":
    main()
