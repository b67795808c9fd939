#!/usr/bin/python3
"""An SMTP server for the tests that keeps what it receives.

Usage: smtp_sink.py RECORD_FILE [--auth USER PASSWORD] [--require-auth]
                    [--refuse-sender ADDR] [--refuse-rcpt ADDR]
                    [--starttls CERT KEY | --implicit-tls CERT KEY]
                    [--data-fault cut|cut-kept|451|554|silent]

Listens on 127.0.0.1 at a free port and prints the port on the first line.
AUTH LOGIN and PLAIN are offered without TLS when --auth is given; the
LOGIN challenges are "Username:" and "Password:".  Each accepted message
appends one JSON line to RECORD_FILE: the HELO/EHLO name, the login, the
sender, the recipients and the DATA bytes in hex, and whether the login
and the message came over TLS.  --starttls offers STARTTLS and takes no
other command before it; --implicit-tls speaks TLS from the first byte.
--data-fault spoils the first message's end of data and keeps nothing of
it: "cut" closes the connection once the last line has come, before any
reply ("cut-kept" too, but keeps the message first, as a server that
delivered it and then failed would); "451" and "554" refuse it; "silent" never answers (until the client
gives up).  Later messages are kept as usual.  Runs until SIGTERM.
"""
import asyncio
import json
import signal
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def main():
    warnings.simplefilter("ignore")  # AUTH without TLS is what the tests want
    args = sys.argv[1:]
    record = args.pop(0)
    auth = None
    require = False
    refuse_sender = set()
    refuse_rcpt = set()
    tls_mode = None
    context = None
    data_fault = [None]  # spent after the first DATA
    auth_tls = {}  # session -> whether its AUTH came over TLS
    while args:
        a = args.pop(0)
        if a == "--auth":
            auth = (args.pop(0).encode(), args.pop(0).encode())
        elif a == "--require-auth":
            require = True
        elif a == "--refuse-sender":
            refuse_sender.add(args.pop(0))
        elif a == "--refuse-rcpt":
            refuse_rcpt.add(args.pop(0))
        elif a in ("--starttls", "--implicit-tls"):
            tls_mode = a
            context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            context.load_cert_chain(args.pop(0), args.pop(0))
        elif a == "--data-fault":
            data_fault[0] = args.pop(0)
        else:
            raise SystemExit("unknown option " + a)

    def secure(server):
        return server._tls_protocol is not None or server.transport.get_extra_info("sslcontext") is not None

    class Handler:
        async def handle_MAIL(self, server, session, envelope, address, options):
            if address in refuse_sender:
                return "550 sender refused"
            envelope.mail_from = address
            return "250 OK"

        async def handle_RCPT(self, server, session, envelope, address, options):
            if address in refuse_rcpt:
                return "550 recipient refused"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            fault, data_fault[0] = data_fault[0], None
            if fault == "cut-kept":
                with open(record, "a", encoding="utf-8") as f:
                    f.write(json.dumps({"helo": session.host_name, "login": "", "from": envelope.mail_from,
                                        "to": envelope.rcpt_tos, "data": envelope.original_content.hex(),
                                        "tls": "no", "auth_tls": ""}) + "\n")
            if fault in ("cut", "cut-kept"):
                server.transport.abort()
                await asyncio.sleep(3600)
            if fault == "silent":
                await asyncio.sleep(3600)
            if fault in ("451", "554"):
                return fault + " not this time"
            login = session.auth_data
            tls = secure(server)
            entry = {
                "helo": session.host_name,
                "login": login.decode("latin-1") if isinstance(login, bytes) else login,
                "from": envelope.mail_from,
                "to": envelope.rcpt_tos,
                "data": envelope.original_content.hex(),
                "tls": "yes" if tls else "no",
                "auth_tls": {True: "yes", False: "no"}.get(auth_tls.get(id(session)), ""),
            }
            with open(record, "a", encoding="utf-8") as f:
                f.write(json.dumps(entry) + "\n")
            return "250 kept"

    def authenticator(server, session, envelope, mechanism, data):
        auth_tls[id(session)] = secure(server)
        if isinstance(data, LoginPassword) and auth and (data.login, data.password) == auth:
            return AuthResult(success=True, auth_data=data.login)
        return AuthResult(success=False, handled=False)

    def factory():
        kwargs = dict(decode_data=False, auth_require_tls=False, auth_required=require)
        if tls_mode == "--starttls":
            kwargs.update(tls_context=context, require_starttls=True)
        if auth:
            kwargs["authenticator"] = authenticator
        smtp = SMTP(Handler(), **kwargs)
        smtp.AuthLoginUsernameChallenge = "Username:"
        smtp.AuthLoginPasswordChallenge = "Password:"
        return smtp

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(
        factory, "127.0.0.1", 0, ssl=context if tls_mode == "--implicit-tls" else None))
    print(server.sockets[0].getsockname()[1], flush=True)
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    loop.run_forever()
    server.close()


if __name__ == "__main__":
    main()
