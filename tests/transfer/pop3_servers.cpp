/*
 * Runs the mail servers and helper processes that the transfer tests talk to, and makes the
 * certificates the secure ones present. Processes start through Spawn. Python helpers report their
 * port as the first line on a pipe, while Dovecot is given a port picked beforehand and is then
 * probed for its greeting. The two Dovecot instances and the certificate authority are built once,
 * on first use, and cleaned up at exit, while the other servers live as long as their objects.
 * Mail reaches Dovecot as files written straight into Maildir folders, not through a protocol.
 */
#include "tests/transfer/pop3_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// mkdtemp fills in the X's inside the string itself, so the returned pattern is the real folder
// name. An empty result means failure, which callers test for.
std::string MakeTempDir(const char *stem)
{
    std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// An empty name means no folder was made and is skipped. File system errors go to `ec` and are
// dropped, since this runs in destructors and exit handlers.
void RemoveDir(const std::string &dir)
{
    std::error_code ec;
    if (!dir.empty())
        fs::remove_all(dir, ec);
}

// Forks and execs argv with stdout to `outFd` and stderr to `errFd` (-1:
// unchanged).  The child's pid, or -1.
pid_t Spawn(const std::vector<std::string> &argv, int outFd, int errFd)
{
    // The pointers refer to the strings in argv, which must stay alive until the exec. The list is
    // built before the fork so that the child need not allocate.
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (outFd >= 0)
            dup2(outFd, 1);
        if (errFd >= 0)
            dup2(errFd, 2);
        // Standard input becomes /dev/null, so a child that asks a question gets end of file
        // instead of waiting at the terminal.
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0)
            dup2(devnull, 0);
        execvp(args[0], args.data());
        // _exit, not exit: the child is a copy of the test process and must not run its exit
        // handlers, which stop Dovecot and delete folders. A failed exec thus shows up as status
        // 127.
        _exit(127);
    }
    return pid;
}

// Waits for a child at most `seconds`; its exit status, or -1 after killing it.
int WaitChild(pid_t pid, int seconds)
{
    // waitpid has no time limit of its own, so the child is polled every 10 ms without blocking.
    auto deadline = Clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            // After SIGKILL the wait may block: it reaps the child, so that no zombie stays
            // behind.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child ended by a signal also counts as -1, so only 0 means success to the callers.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A JSON string of latin-1 bytes (each byte one code point).
std::string JsonText(const std::string &bytes)
{
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// Starts a helper server that prints its port on its first line: the port
// (0 when it did not start) and the pid in *pid.
unsigned StartServer(const std::vector<std::string> &argv, pid_t *pid)
{
    int out[2];
    if (pipe(out) != 0)
        return 0;
    *pid = Spawn(argv, out[1], -1);
    // The parent's copy of the write end must go: otherwise a server that dies early would give no
    // end of file, and the loop would sit out its 30 seconds. That limit applies to each byte, not
    // to the whole line.
    close(out[1]);
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    char c;
    while (*pid > 0 && poll(&p, 1, 30000) == 1 && read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    // Nobody reads the server's standard output from here on, so after the port line its writes
    // there fail.
    close(out[0]);
    // An empty line, left by a server that died or stayed silent, parses as 0.
    return unsigned(std::strtoul(line.c_str(), nullptr, 10));
}

}  // namespace

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The socket is
// closed again before returning, so the port is not reserved: a caller must cope with losing it,
// as PrivateDovecot does by trying again. 0 means failure.
unsigned TestFreePort()
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    unsigned port = 0;
    if (bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

namespace {

// Whether a POP3 greeting comes from the port within the bound.
bool GreetsWithin(const std::string &host, unsigned port, int seconds)
{
    // A daemon may need a moment before it listens, so a refused connection is retried with a new
    // socket after 50 ms. The deadline is checked between attempts only, so a silent server can
    // stretch the wait by up to 5 seconds.
    auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        inet_pton(AF_INET, host.c_str(), &a.sin_addr);
        if (connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) {
            pollfd p{s, POLLIN, 0};
            char buf[4] = {};
            bool ok = poll(&p, 1, 5000) == 1 && read(s, buf, 3) == 3 && std::memcmp(buf, "+OK", 3) == 0;
            close(s);
            if (ok)
                return true;
        } else {
            close(s);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream f(path, std::ios::binary);
    f << bytes;
    return bool(f);
}

}  // namespace

int TestRun(const std::vector<std::string> &argv, std::string *output)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    pid_t pid = Spawn(argv, fds[1], fds[1]);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    // The pipe is drained before the wait, because a child that fills it would block and never
    // exit. Reading ends when the last holder of the write end is gone, so a command that leaves a
    // daemon behind must not be run this way. The 600 seconds count from then.
    std::string text;
    char buf[65536];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        text.append(buf, size_t(n));
    close(fds[0]);
    if (output)
        *output = text;
    return WaitChild(pid, 600);
}

ScriptedPop::ScriptedPop(const std::vector<PopStep> &steps)
{
    dir_ = MakeTempDir("tovano-scripted-pop");
    std::string json = "[";
    for (size_t i = 0; i < steps.size(); i++) {
        const PopStep &s = steps[i];
        json += (i ? ",[" : "[") + JsonText(s.kind);
        if (s.kind == "send" || s.kind == "expect")
            json += "," + JsonText(s.text);
        else if (s.kind == "trickle" || s.kind == "flood")
            json += "," + JsonText(s.text) + "," + std::to_string(s.ms);
        else if (s.kind == "silence" || s.kind == "drain")
            json += "," + std::to_string(s.ms);
        json += "]";
    }
    json += "]";
    std::string script = dir_ + "/script.json";
    if (dir_.empty() || !WriteFile(script, json))
        return;
    int out[2];
    if (pipe(out) != 0)
        return;
    // Standard error goes to a file, so the server cannot block on it and Finish can quote it
    // after the exit. If the open fails, -1 tells Spawn to leave it unchanged.
    int err = open((dir_ + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_ =
        Spawn({test_common::kSystemPython, std::string(TOVANO_SOURCE_DIR) + "/tests/transfer/scripted_pop.py", script},
              out[1], err);
    close(out[1]);
    if (err >= 0)
        close(err);
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    char c;
    while (pid_ > 0 && poll(&p, 1, 30000) == 1 && read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(out[0]);
    port_ = unsigned(std::strtoul(line.c_str(), nullptr, 10));
}

// Waits for the script to run to its end and returns an empty string on success, otherwise the
// exit status with the server's error output.
std::string ScriptedPop::Finish()
{
    if (pid_ <= 0)
        return "the scripted server did not start";
    int status = WaitChild(pid_, 120);
    // The child has been reaped and its pid may be reused, so the destructor must not signal it. A
    // later call would report a server that did not start, so call this once.
    pid_ = -1;
    if (status == 0)
        return {};
    std::ifstream f(dir_ + "/stderr");
    std::stringstream text;
    text << f.rdbuf();
    return "exit " + std::to_string(status) + ": " + text.str();
}

// The pid is still set only when Finish was not called. The server is then killed outright, before
// its folder goes.
ScriptedPop::~ScriptedPop()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    RemoveDir(dir_);
}

PrivateDovecot &PrivateDovecot::Get()
{
    // The object is never deleted; only Stop runs at exit. References handed out therefore stay
    // valid while other exit code runs.
    static PrivateDovecot *server = [] {
        auto *s = new PrivateDovecot(false);
        std::atexit([] { Get().Stop(); });
        return s;
    }();
    return *server;
}

PrivateDovecot &PrivateDovecot::Secure()
{
    static PrivateDovecot *server = [] {
        auto *s = new PrivateDovecot(true);
        // Exit handlers run in reverse order. The constructor has already called
        // TestAuthority::Get, which registered its own handler, so this server stops before its
        // certificate files are removed.
        std::atexit([] { Secure().Stop(); });
        return s;
    }();
    return *server;
}

const std::vector<std::string> &PrivateDovecot::ReaderMessages()
{
    // The bodies are picked for awkward spots in POP3: lines that start with one or two dots, or
    // consist of a dot alone, must be stuffed on the wire and restored by the client.
    static const std::vector<std::string> messages = [] {
        std::vector<std::string> m;
        m.push_back("From: Alice <alice@example.org>\nTo: reader@example.org\nSubject: first\n"
                    "Message-ID: <1@example.org>\n\nHello.\n.\n..two dots\n.one dot\nlast line\n");
        // The escape sequences match the declared charset, but the last line adds two raw bytes
        // above 0x7F, so the message is not pure 7-bit text.
        m.push_back("From: =?ISO-2022-JP?B?GyRCJDMkcxsoQg==?= <b@example.jp>\nSubject: Japanese\n"
                    "Content-Type: text/plain; charset=ISO-2022-JP\n\n\x1b$B$3$s$K$A$O\x1b(B\n8-bit \xe9\xfc\n");
        std::string big = "From: big@example.org\nSubject: big\n\n";
        for (int i = 0; i < 6000; i++)
            big += (i % 50 == 0 ? "." : "") + std::string("line ") + std::to_string(i) +
                   " of a long message, long enough to span many reads\n";
        m.push_back(big);
        // There is not even the blank line that ends a header, so a client must cope with a
        // message that has no separator.
        m.push_back("From: header-only@example.org\nSubject: no body\n");
        m.push_back("From: short@example.org\nSubject: six lines\n\n1\n2\n3\n4\n5\n6\n");
        return m;
    }();
    return messages;
}

PrivateDovecot::PrivateDovecot(bool secure)
{
    const char *dovecot = "/usr/sbin/dovecot";
    if (access(dovecot, X_OK) != 0) {
        error_ = "dovecot is not installed (dovecot-core, dovecot-pop3d)";
        return;
    }
    // Dovecot takes any login from a client at its own address as safe: the
    // secure one listens where the tests' connections (from 127.0.0.1) are
    // not.
    host_ = secure ? "127.0.0.2" : "127.0.0.1";
    const TestAuthority &authority = TestAuthority::Get();
    if (secure && !authority.ready()) {
        error_ = authority.error();
        return;
    }
    dir_ = MakeTempDir("tovano-dovecot");
    if (dir_.empty()) {
        error_ = "no temporary folder";
        return;
    }
    // Without root, Dovecot cannot switch accounts, so its internal users must be the current user
    // and group. As root it uses its own accounts, and the folder, made with mode 0700, is opened
    // to 0711 so that others can pass through but not list it.
    const bool root = geteuid() == 0;
    const passwd *me = getpwuid(geteuid());
    const std::string self = me ? me->pw_name : "";
    const group *mine = getgrgid(getegid());
    const std::string group = mine ? mine->gr_name : "";
    // As root the mail belongs to nobody, who must be able to reach it.
    if (root)
        chmod(dir_.c_str(), 0711);
    for (const char *d : {"base", "state", "mail"})
        fs::create_directories(dir_ + "/" + d);
    // The run of colons leaves uid, gid, gecos, home and shell empty and puts nodelay in the extra
    // fields. The passwords are kept as plain text because APOP needs the password itself to
    // compute its digest.
    WriteFile(dir_ + "/passwd", "reader:{PLAIN}pass word::::::nodelay\ndeleter:{PLAIN}secret::::::nodelay\n"
                                "bulk:{PLAIN}bulk pass::::::nodelay\n");
    // Another process can take the port between TestFreePort and Dovecot's own bind, so each of
    // the three attempts picks new ports and rewrites the configuration.
    for (int attempt = 0; attempt < 3 && !port_; attempt++) {
        unsigned port = TestFreePort();
        unsigned tlsPort = secure ? TestFreePort() : 0;
        // The "<" before a path makes Dovecot read the value from that file instead of taking the
        // path as the value.
        std::string ssl = secure ? "ssl = required\nssl_cert = <" + authority.good() + "\nssl_key = <" +
                                       authority.key() + "\nssl_min_protocol = TLSv1.2\ndisable_plaintext_auth = yes\n"
                                 : "ssl = no\ndisable_plaintext_auth = no\n";
        // Port 0 switches the pop3s listener off in the plain server.
        std::string pop3s =
            secure ? "    address = " + host_ + "\n    port = " + std::to_string(tlsPort) + "\n    ssl = yes\n"
                   : "    port = 0\n";
        std::string users = root ? "default_login_user = dovenull\ndefault_internal_user = dovecot\n"
                                 : "default_login_user = " + self + "\ndefault_internal_user = " + self +
                                       "\ndefault_internal_group = " + group + "\n";
        // Every mail user maps to one system account. Deliver must give the files to that same
        // account, or Dovecot could not open them.
        std::string owner = root ? "uid=nobody gid=nogroup" : "uid=" + self + " gid=" + std::to_string(getegid());
        // Only root may call chroot, so these services have to run without it otherwise.
        std::string chroots = root ? "" : "service pop3-login {\n  chroot =\n}\nservice anvil {\n  chroot =\n}\n";
        // %u stands for the user name, so the mail of "reader" lies in mail/reader/Maildir, the
        // path Deliver and Empty build. The zero auth_failure_delay and mode 0 on the penalty
        // socket turn off the waits after failed logins.
        std::string conf = "base_dir = " + dir_ + "/base\nstate_dir = " + dir_ + "/state\nlog_path = " + dir_ +
                           "/dovecot.log\ninfo_log_path = " + dir_ + "/dovecot.log\n" + "instance_name = tovano-" +
                           std::to_string(getpid()) + "\nprotocols = pop3\nlisten = " + host_ + "\n" + ssl +
                           "auth_mechanisms = plain login apop\n"
                           "auth_failure_delay = 0\nmail_location = maildir:" +
                           dir_ + "/mail/%u/Maildir\n" + users + "passdb {\n  driver = passwd-file\n  args = " + dir_ +
                           "/passwd\n}\nuserdb {\n  driver = static\n  args = " + owner + " home=" + dir_ +
                           "/mail/%u\n}\nservice pop3-login {\n  inet_listener pop3 {\n    address = " + host_ +
                           "\n"
                           "    port = " +
                           std::to_string(port) + "\n  }\n  inet_listener pop3s {\n" + pop3s +
                           "  }\n}\n"
                           "service anvil {\n  unix_listener anvil-auth-penalty {\n    mode = 0\n  }\n}\n" +
                           chroots;
        WriteFile(dir_ + "/dovecot.conf", conf);
        // The master stays behind as a daemon holding whatever output it
        // was given: a file, not a pipe that would never end.
        std::string outPath = dir_ + "/start.out";
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = Spawn({dovecot, "-c", dir_ + "/dovecot.conf"}, out, out);
        if (out >= 0)
            close(out);
        // The command exits with 0 once the master has gone into the background, so this checks
        // the launch only. The greeting below shows that the port answers.
        if (pid < 0 || WaitChild(pid, 60) != 0) {
            std::ifstream f(outPath);
            std::stringstream text;
            text << f.rdbuf();
            error_ = "dovecot did not start: " + text.str();
            continue;
        }
        // An earlier attempt may have left its error, so success clears it.
        if (GreetsWithin(host_, port, 20)) {
            port_ = port;
            tlsPort_ = tlsPort;
            error_.clear();
        } else {
            error_ = "dovecot gave no greeting on port " + std::to_string(port);
            // The next attempt uses the same base_dir, so this master has to be gone first.
            StopMaster();
        }
    }
    if (port_)
        Deliver("reader", ReaderMessages());
}

// Creates the user's Maildir if needed and puts each message in "new" under a number that serial_
// never repeats. An empty list just makes the folders, as NewUser needs. One failure does not stop
// the rest, but it makes the result false.
bool PrivateDovecot::Deliver(const std::string &user, const std::vector<std::string> &messages)
{
    std::string maildir = dir_ + "/mail/" + user + "/Maildir";
    for (const char *d : {"cur", "new", "tmp"})
        fs::create_directories(maildir + "/" + d);
    bool ok = true;
    for (const std::string &m : messages) {
        std::string name = maildir + "/new/" + std::to_string(++serial_) + ".tovano-test";
        ok = WriteFile(name, m) && ok;
    }
    // As root, what was just written belongs to root, while Dovecot reads mail as nobody and also
    // has to create files there.
    if (geteuid() == 0) {
        const passwd *nobody = getpwnam("nobody");
        if (!nobody)
            return false;
        for (const std::string &path : {dir_ + "/mail", dir_ + "/mail/" + user})
            ok = chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) == 0 && ok;
        for (const auto &entry : fs::recursive_directory_iterator(maildir, fs::directory_options::none))
            ok = chown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid) == 0 && ok;
        // The recursive iterator yields what is inside the folder but not the folder itself, so
        // that needs its own chown.
        ok = chown(maildir.c_str(), nobody->pw_uid, nobody->pw_gid) == 0 && ok;
    }
    return ok;
}

// Removes the messages only: the folders and Dovecot's other files in the Maildir stay. For a user
// without a Maildir the iterator fails into `ec` and the loop does nothing.
void PrivateDovecot::Empty(const std::string &user)
{
    std::string maildir = dir_ + "/mail/" + user + "/Maildir";
    for (const char *d : {"cur", "new"}) {
        std::error_code ec;
        for (const auto &entry : fs::directory_iterator(maildir + "/" + d, ec))
            fs::remove(entry.path(), ec);
    }
}

namespace {

// One line from the socket (CR LF ended), within the bound.
std::string ReadLine(int s, Clock::time_point deadline)
{
    // On a timeout or a closed connection the text read so far is returned, so callers must check
    // the content, not just that a line came back.
    std::string line;
    char c;
    while (Clock::now() < deadline) {
        // The short poll lets the loop look at the deadline even when the server stays silent.
        pollfd p{s, POLLIN, 0};
        if (poll(&p, 1, 200) != 1)
            continue;
        if (read(s, &c, 1) != 1)
            break;
        if (c == '\n')
            return line;
        if (c != '\r')
            line += c;
    }
    return line;
}

// Whether the server takes the login now.
bool LogsIn(unsigned port, const std::string &user, const std::string &password)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = false;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    // rfind with position 0 tests only the start of the line, so "+OK" further along does not
    // count.
    if (connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ReadLine(s, deadline).rfind("+OK", 0) == 0) {
        std::string command = "USER " + user + "\r\n";
        // One deadline of 10 seconds covers the whole dialogue. If USER is refused, PASS is not
        // sent, but QUIT still is.
        ok = write(s, command.data(), command.size()) == ssize_t(command.size()) &&
             ReadLine(s, deadline).rfind("+OK", 0) == 0;
        command = "PASS " + password + "\r\n";
        ok = ok && write(s, command.data(), command.size()) == ssize_t(command.size()) &&
             ReadLine(s, deadline).rfind("+OK", 0) == 0;
        if (write(s, "QUIT\r\n", 6) == 6)
            ReadLine(s, deadline);
    }
    close(s);
    return ok;
}

// The same after STLS, through python3's poplib.
bool LogsInSecurely(unsigned port, const std::string &user, const std::string &password)
{
    // The output is not wanted; the script's exit status 0 alone counts as a login.
    return TestRun({test_common::kSystemPython, std::string(TOVANO_SOURCE_DIR) + "/tests/transfer/poplib_dump.py",
                    "127.0.0.2", std::to_string(port), user, password, "stls", "listing"},
                   nullptr) == 0;
}

}  // namespace

// The number makes the name unique: with serial_ at 5, the stem "bulk" gives "bulk-6". The
// password goes into a colon-separated line, so it must not contain a colon or a line break.
std::string PrivateDovecot::NewUser(const std::string &stem, const std::string &password)
{
    std::string name = stem + "-" + std::to_string(++serial_);
    std::ofstream f(dir_ + "/passwd", std::ios::app);
    f << name << ":{PLAIN}" << password << "::::::nodelay\n";
    // Closing flushes the new line to the file; until then Dovecot could not find the user,
    // however long the loop below waits.
    f.close();
    Deliver(name, {});
    // Dovecot looks at the password file again at most once a second: wait
    // until it knows the user.
    auto deadline = Clock::now() + std::chrono::seconds(30);
    // tlsPort_ is nonzero only in the secure server, which refuses a plain login and so needs the
    // STLS probe. After 30 seconds the name is returned even if no login has worked.
    while (!(tlsPort_ ? LogsInSecurely(port_, name, password) : LogsIn(port_, name, password)) &&
           Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return name;
}

// Unlike Stop, this gives Dovecot no chance to finish, and it keeps the folder and port_, so
// Resume can start again on the same mail.
void PrivateDovecot::Crash()
{
    std::ifstream f(dir_ + "/base/master.pid");
    pid_t master = 0;
    if (!(f >> master) || master <= 0)
        return;
    // The master's children first (a session of a client among them), so
    // that none lives on to finish its work.
    for (const auto &entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only the entries in /proc whose names are all digits are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (command) state ppid ...: the command may hold blanks.
        const size_t close = line.rfind(')');
        // Parsing starts after the last ")", as the command may hold that character too: from "812
        // (pop3) S 800 1" it reads state S and parent 800. A process that has already ended leaves
        // an empty line, which matches nothing.
        std::istringstream rest(close == std::string::npos ? "" : line.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        if (rest >> state >> parent && parent == master)
            kill(pid_t(std::stoi(name)), SIGKILL);
    }
    kill(master, SIGKILL);
    auto deadline = Clock::now() + std::chrono::seconds(15);
    // Signal 0 only asks whether the process exists. The master is a daemon, not a child of this
    // process, so waitpid cannot be used here.
    while (kill(master, 0) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Reuses the configuration already on disk, so the server comes back on the same ports with the
// same mailboxes. It is meant for use after Crash, and refuses if the server never started or was
// stopped.
bool PrivateDovecot::Resume()
{
    if (!port_)
        return false;
    const std::string outPath = dir_ + "/start.out";
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = Spawn({"/usr/sbin/dovecot", "-c", dir_ + "/dovecot.conf"}, out, out);
    if (out >= 0)
        close(out);
    return pid > 0 && WaitChild(pid, 60) == 0 && GreetsWithin(host_, port_, 20);
}

// The master goes first, because its pid is read from a file in the folder being removed. A port_
// of 0 then makes Resume refuse.
void PrivateDovecot::Stop()
{
    StopMaster();
    RemoveDir(dir_);
    port_ = 0;
}

void PrivateDovecot::StopMaster()
{
    std::ifstream f(dir_ + "/base/master.pid");
    pid_t master = 0;
    // SIGTERM asks for an orderly shutdown. The wait is limited to 15 seconds, after which the
    // caller goes on regardless.
    if (f >> master && master > 0 && kill(master, SIGTERM) == 0) {
        auto deadline = Clock::now() + std::chrono::seconds(15);
        while (kill(master, 0) == 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The helper gets the path of its record file as first argument, then the caller's own arguments.
// Without a temporary folder nothing is started.
HelperServer::HelperServer(const char *script, const char *record, const std::vector<std::string> &args)
{
    dir_ = MakeTempDir("tovano-helper-server");
    if (dir_.empty())
        return;
    record_ = dir_ + "/" + record;
    std::vector<std::string> argv = {test_common::kSystemPython,
                                     std::string(TOVANO_SOURCE_DIR) + "/tests/transfer/" + script, record_};
    argv.insert(argv.end(), args.begin(), args.end());
    port_ = StartServer(argv, &pid_);
}

// The helper gets 10 seconds to end after SIGTERM before WaitChild kills it. The record goes with
// the folder, so read it while the object lives.
HelperServer::~HelperServer()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        WaitChild(pid_, 10);
    }
    RemoveDir(dir_);
}

std::vector<SinkMessage> SmtpSink::Messages() const
{
    // Each line is JSON; python3 turns it into fields separated by NUL.
    std::string output;
    // The message data is read back below as hex digits, so line breaks or NULs in a mail cannot
    // be mistaken for the separators.
    TestRun({test_common::kSystemPython, "-c",
             "import json,sys\n"
             "for l in open(sys.argv[1]):\n"
             "  e=json.loads(l)\n"
             "  f=[e['helo'] or '',e['login'] or '',e['from'] or '',' '.join(e['to']),e['data'],e['tls'],"
             "e['auth_tls']]\n"
             "  sys.stdout.write('\\0'.join(f)+'\\n')\n",
             record_},
            &output);
    std::vector<SinkMessage> messages;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        size_t start = 0;
        // getline keeps NUL bytes, so each line can be cut at them. Seven fields have six NULs
        // between them, so the last field is added after the loop.
        for (size_t z; (z = line.find('\0', start)) != std::string::npos; start = z + 1)
            f.push_back(line.substr(start, z - start));
        f.push_back(line.substr(start));
        // TestRun mixes standard error into the output, so a Python error message may appear among
        // the lines; it does not have seven fields and is dropped.
        if (f.size() != 7)
            continue;
        SinkMessage m{f[0], f[1], f[2], {}, {}, f[5], f[6]};
        std::istringstream to(f[3]);
        for (std::string a; to >> a;)
            m.to.push_back(a);
        // Two hex digits make one byte: "48690a" gives "Hi" and a line feed. An odd digit at the
        // end is ignored.
        for (size_t i = 0; i + 1 < f[4].size(); i += 2)
            m.data += char(std::strtoul(f[4].substr(i, 2).c_str(), nullptr, 16));
        messages.push_back(std::move(m));
    }
    return messages;
}

TestAuthority &TestAuthority::Get()
{
    static TestAuthority *authority = [] {
        auto *a = new TestAuthority();
        std::atexit([] { RemoveDir(Get().dir_); });
        return a;
    }();
    return *authority;
}

TestAuthority::TestAuthority()
{
    dir_ = MakeTempDir("tovano-authority");
    if (dir_.empty() || access("/usr/bin/openssl", X_OK) != 0) {
        error_ = "the openssl command is not installed (openssl)";
        return;
    }
    const std::string d = dir_ + "/";
    WriteFile(d + "server.ext", "subjectAltName = DNS:localhost, IP:127.0.0.2\nbasicConstraints = CA:FALSE\n"
                                "keyUsage = digitalSignature, keyEncipherment\nextendedKeyUsage = serverAuth\n");
    // "openssl ca" is the one that takes any start and end date.
    WriteFile(d + "ca.cnf", "[ca]\ndefault_ca = test\n[test]\ndatabase = " + d + "index.txt\nnew_certs_dir = " + d +
                                "\nserial = " + d + "serial\ncertificate = " + d + "ca.crt\nprivate_key = " + d +
                                "ca.key\ndefault_md = sha256\npolicy = any\nunique_subject = no\n"
                                "[any]\ncommonName = supplied\n");
    // "openssl ca" expects its database and serial files to exist already; the database starts
    // empty.
    WriteFile(d + "index.txt", "");
    WriteFile(d + "serial", "1000\n");
    const std::string openssl = "/usr/bin/openssl";
    // The order matters, as later steps read files made by earlier ones. One server key and
    // request are signed three times: by the test authority, by an unrelated one, and by the test
    // authority for a period already past. A server can thus present any of the three with the
    // same key, and -nodes leaves that key without a passphrase to ask for.
    const std::vector<std::vector<std::string>> steps = {
        {openssl, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "ca.key", "-out", d + "ca.crt",
         "-days", "3650", "-subj", "/CN=Tovano Test Authority"},
        {openssl, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "other.key", "-out", d + "other.crt",
         "-days", "3650", "-subj", "/CN=Nobody Trusts This"},
        {openssl, "req", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "server.key", "-out", d + "server.csr",
         "-subj", "/CN=localhost"},
        {openssl, "x509", "-req", "-in", d + "server.csr", "-CA", d + "ca.crt", "-CAkey", d + "ca.key",
         "-CAcreateserial", "-out", d + "good.crt", "-days", "30", "-extfile", d + "server.ext"},
        {openssl, "x509", "-req", "-in", d + "server.csr", "-CA", d + "other.crt", "-CAkey", d + "other.key",
         "-CAcreateserial", "-out", d + "untrusted.crt", "-days", "30", "-extfile", d + "server.ext"},
        {openssl, "ca", "-batch", "-notext", "-config", d + "ca.cnf", "-in", d + "server.csr", "-out",
         d + "expired.crt", "-startdate", "20200101000000Z", "-enddate", "20200201000000Z", "-extfile",
         d + "server.ext"},
    };
    for (const auto &step : steps) {
        std::string output;
        if (TestRun(step, &output) != 0) {
            // The first failure ends the setup; step[1] is the subcommand, giving for example
            // "openssl req failed:" and its output.
            error_ = "openssl " + step[1] + " failed: " + output;
            return;
        }
    }
}

// OpenSSL looks at this variable when it loads its default certificates, so call this before the
// client under test does so. Children started later inherit it.
void TestAuthority::Trust() const { setenv("SSL_CERT_FILE", authority().c_str(), 1); }

// A record file that does not exist gives an empty string, the same as an empty record.
std::string TlsTrap::Record() const
{
    std::ifstream f(record_, std::ios::binary);
    std::stringstream text;
    text << f.rdbuf();
    return text.str();
}
