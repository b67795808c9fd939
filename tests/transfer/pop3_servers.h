// The POP3 peers of the transfer tests, both on 127.0.0.1 at a free port:
// a private Dovecot started once per test program, and the tests' own
// scripted python3 server (scripted_pop.py) for the fault cases.  Neither is
// started through a shell; both leave nothing behind.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/common/run_tool.h"  // kSystemPython runs the helper scripts

// One step of a scripted server (see scripted_pop.py).
struct PopStep {
    std::string kind;
    std::string text;
    int ms = 0;
};
namespace pop_script {
inline PopStep Send(std::string t) { return {"send", std::move(t)}; }
inline PopStep Trickle(std::string t, int ms) { return {"trickle", std::move(t), ms}; }
inline PopStep Expect(std::string line) { return {"expect", std::move(line)}; }
inline PopStep ExpectAny() { return {"expect_any", {}}; }
inline PopStep Close() { return {"close", {}}; }
inline PopStep Reset() { return {"reset", {}}; }
inline PopStep Silence(int ms) { return {"silence", {}, ms}; }
inline PopStep WaitClose() { return {"wait_close", {}}; }
inline PopStep ExpectEof() { return {"expect_eof", {}}; }
inline PopStep Drain(int bytes) { return {"drain", {}, bytes}; }
inline PopStep Flood(std::string t, int kib) { return {"flood", std::move(t), kib}; }
inline PopStep Accept() { return {"accept", {}}; }
}  // namespace pop_script

class ScriptedPop {
public:
    // Starts the server on the script; port() is known when this returns
    // (0 when it could not start).
    explicit ScriptedPop(const std::vector<PopStep> &steps);
    ~ScriptedPop();
    unsigned port() const { return port_; }
    // Waits for the server to end; its error text, empty when the script ran
    // to its end.
    std::string Finish();

private:
    std::string dir_;
    pid_t pid_ = -1;
    unsigned port_ = 0;
};

// A private Dovecot POP3 server with its own configuration, folders and
// users, started at the first call and stopped (SIGTERM to its master) when
// the program exits.  Users: "reader" (password "pass word"), whose
// mailbox the tests only read, and "deleter" (password "secret"), whose
// mailbox a test may refill and empty, and "bulk" (password "bulk pass"),
// which the download benchmark fills.
//
// Secure() is a second one that takes no login before TLS (ssl = required),
// at 127.0.0.2: its certificate for that address and "localhost" comes from
// TestAuthority, STLS is offered on port(), and tlsPort() speaks TLS from
// the first byte.  Its NewUser
// needs TestAuthority's Trust() first.
class PrivateDovecot {
public:
    static PrivateDovecot &Get();
    static PrivateDovecot &Secure();
    unsigned tlsPort() const { return tlsPort_; }
    // The address it listens at.
    const std::string &host() const { return host_; }
    bool running() const { return port_ != 0; }
    unsigned port() const { return port_; }
    const std::string &error() const { return error_; }
    // Puts the messages (LF line ends) into the user's maildir as new mail.
    bool Deliver(const std::string &user, const std::vector<std::string> &messages);
    // Removes every message of the user's maildir.
    void Empty(const std::string &user);
    // A new user with that password and an empty maildir, its name made from
    // `stem` and unique in this server's life (so tests never share one).
    std::string NewUser(const std::string &stem, const std::string &password);
    // The messages every test program finds in the reader's mailbox.
    static const std::vector<std::string> &ReaderMessages();
    // The server's log file.
    std::string log() const { return dir_ + "/dovecot.log"; }
    // Stops the server as a crash would: every process of it killed at
    // once, open connections cut; its users and mail stay.  Resume() starts
    // it again on the same ports and answers whether it greets.
    void Crash();
    bool Resume();

private:
    explicit PrivateDovecot(bool secure);
    void Stop();
    void StopMaster();
    std::string dir_;
    std::string error_;
    unsigned port_ = 0;
    unsigned tlsPort_ = 0;
    std::string host_;
    int serial_ = 0;
};

// A port of 127.0.0.1 that was free a moment ago.
unsigned TestFreePort();

// Runs a program (no shell) with the arguments, its output captured;
// answers its exit status (-1 when it could not run).
int TestRun(const std::vector<std::string> &argv, std::string *output);

// A python3 helper server of the tests (a script of this folder) that
// prints its port on its first line and writes what it saw to a file of
// its own folder; stopped (SIGTERM) and its folder removed when it goes.
class HelperServer {
public:
    unsigned port() const { return port_; }

protected:
    // Runs `script` with the path of its record file `record` and `args`.
    HelperServer(const char *script, const char *record, const std::vector<std::string> &args);
    ~HelperServer();
    HelperServer(const HelperServer &) = delete;
    HelperServer &operator=(const HelperServer &) = delete;
    std::string dir_;
    std::string record_;

private:
    pid_t pid_ = -1;
    unsigned port_ = 0;
};

// The tests' SMTP server (smtp_sink.py over python3-aiosmtpd) on 127.0.0.1
// at a free port, keeping every accepted message; stopped and its folder
// removed when the object goes.
struct SinkMessage {
    std::string helo, login, from;
    std::vector<std::string> to;
    std::string data;
    std::string tls;      // "yes" when the message came over TLS
    std::string authTls;  // "yes" / "no" for the login's connection, "" without one
};
class SmtpSink : public HelperServer {
public:
    // Options as smtp_sink.py takes them ("--auth", user, password, ...).
    explicit SmtpSink(const std::vector<std::string> &options = {}) : HelperServer("smtp_sink.py", "messages", options)
    {}
    // The messages accepted so far.
    std::vector<SinkMessage> Messages() const;
    // The file of what it accepted, one JSON line a message.
    std::string record() const { return record_; }
};

// The tests' own certificate authority, made once per test program with the
// openssl command: certificates for "localhost" and 127.0.0.2 that it signed
// (valid, and one whose time ended in 2020), and one signed by a second
// authority that nothing trusts.  Trust() makes this process (OpenSSL and
// the python3 helpers it starts) trust the first authority alone, through
// SSL_CERT_FILE.
class TestAuthority {
public:
    static TestAuthority &Get();
    bool ready() const { return error_.empty(); }
    const std::string &error() const { return error_; }
    std::string authority() const { return dir_ + "/ca.crt"; }
    std::string key() const { return dir_ + "/server.key"; }
    std::string good() const { return dir_ + "/good.crt"; }
    std::string expired() const { return dir_ + "/expired.crt"; }
    std::string untrusted() const { return dir_ + "/untrusted.crt"; }
    void Trust() const;

private:
    TestAuthority();
    std::string dir_;
    std::string error_;
};

// A server that lets a client start TLS with a chosen certificate, or a
// relay to another port, recording every byte the client sends
// (tls_trap.py; the mode and its arguments as it takes them).
class TlsTrap : public HelperServer {
public:
    explicit TlsTrap(const std::vector<std::string> &modeAndArgs) : HelperServer("tls_trap.py", "record", modeAndArgs)
    {}
    // Everything the client has sent so far.
    std::string Record() const;
};
