// The real program ended by signals, as a logout, a closed terminal, Ctrl-C
// or `kill -9` end it: at a sweep of moments of the first start, of a check
// of mail from the private Dovecot and while a draft is open.  After each the
// next start comes up, python3 reads every mailbox back whole, each message
// the server gave is in the store (once, but for the one message a SIGKILL
// can catch between its filing and the saving of the POP status), and
// nothing needed a rebuild.  Also: damaged tables of contents are rebuilt
// with a notice, and a store that cannot be opened ends the start with one
// line on stderr.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/required_tools.h"
#include "tests/program/program_session.h"
#include "tests/transfer/pop3_servers.h"

namespace fs = std::filesystem;

namespace {

// Without its tools a test fails under CI and is skipped elsewhere.
#define NEED_SESSION(s) REQUIRE_PRESENT((s).missing())

constexpr const char *kRebuilt = "(code 103)";

bool WaitFor(const std::function<bool()> &done, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void WriteAll(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string SignalName(int signo)
{
    switch (signo) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "SIGKILL";
    }
}

// The account a first start makes from the desktop's Internet settings.
void WriteAccount(ProgramSession &s, const std::string &user, unsigned popPort, const std::string &password)
{
    WriteAll(s.config() + "/internet-config",
             "[Home]\nEmail = reader@example.org\nRealName = Reader\nMailAccount = " + user +
                 "@127.0.0.1:" + std::to_string(popPort) + "\nMailPassword = \"" + password +
                 "\"\nSMTPHost = 127.0.0.1:" + std::to_string(TestFreePort()) + "\n");
}

bool Orderly(int signo) { return signo != SIGKILL; }

// What python3 reads back from a mailbox of the session's store.
struct Readback {
    int status = -1;
    std::vector<std::string> ids;  // the Message-IDs, or the count
    std::string text;              // everything it printed
};

std::string StoreRead() { return std::string(TOVANO_SOURCE_DIR) + "/tests/program/quit_signals/store_read.py"; }

Readback ReadMailbox(ProgramSession &s, const std::string &name)
{
    const std::string folder = s.spool() + "/Mailbox/" + name;
    Readback r;
    r.status = TestRun({test_common::kSystemPython, StoreRead(), "mailbox", folder + ".toc", folder}, &r.text);
    std::istringstream in(r.text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.find(' ') == std::string::npos)
            r.ids.push_back(line);
    return r;
}

// The drafts the Draft table lists, -1 when it is not whole.
int DraftCount(ProgramSession &s)
{
    std::string out;
    if (TestRun({test_common::kSystemPython, StoreRead(), "count", s.spool() + "/Mailbox/_Draft.toc"}, &out) != 0)
        return -1;
    return std::atoi(out.c_str());
}

// Every mailbox with a message file reads back whole, as does the Draft
// table; answers the Inbox's Message-IDs.
std::vector<std::string> ExpectWholeStore(ProgramSession &s)
{
    const Readback trash = ReadMailbox(s, "_Trash");
    EXPECT_EQ(trash.status, 0) << trash.text;
    EXPECT_GE(DraftCount(s), 0);
    const Readback inbox = ReadMailbox(s, "_Inbox");
    EXPECT_EQ(inbox.status, 0) << inbox.text;
    return inbox.ids;
}

// The lines the program wrote since `from` that contain `word`.
int LinesWith(const std::string &errors, size_t from, const std::string &word)
{
    int n = 0;
    for (size_t at = from; (at = errors.find(word, at)) != std::string::npos; at += word.size())
        n++;
    return n;
}

// Ends the program with `signo` and checks how it ended: an orderly signal
// after the start came up quits with status 0; while the libraries are
// still being loaded, before any of the program's own code runs, the
// signal's default ends it.
void EndWith(ProgramSession &s, int signo, bool wasUp)
{
    s.signal(signo);
    const int status = s.waitEnd();
    if (Orderly(signo) && wasUp) {
        EXPECT_EQ(status, 0) << "ended by signal " << s.killedBy();
    } else {
        EXPECT_TRUE(status == 0 || s.killedBy() == signo) << "status " << status << ", signal " << s.killedBy();
    }
    EXPECT_FALSE(s.running());
}

// ---------------------------------------------------------------- first start

// One session, a fresh store for each signal and moment (milliseconds after
// the launch; -1: once the program is up).
void SweepTheFirstStart(bool headless, const std::vector<int> &moments)
{
    ProgramSession::Options options;
    options.headless = headless;
    ProgramSession s(options);
    NEED_SESSION(s);
    for (int signo : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        for (int ms : moments) {
            SCOPED_TRACE(SignalName(signo) + (ms < 0 ? std::string(" once up") : " at " + std::to_string(ms) + " ms"));
            fs::remove_all(s.config() + "/TovanoSpool");
            ASSERT_TRUE(s.launch());
            bool wasUp = false;
            if (ms < 0) {
                ASSERT_TRUE(wasUp = s.up());
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            }
            EndWith(s, signo, wasUp);

            const size_t mark = s.errors().size();
            ASSERT_TRUE(s.start()) << s.errors();
            ASSERT_EQ(s.quitByLogout(), 0) << s.errors();
            // Not even SIGKILL leaves a table to rebuild: each is made whole
            // or not at all.
            EXPECT_EQ(LinesWith(s.errors(), mark, kRebuilt), 0) << s.errors();
            EXPECT_TRUE(ExpectWholeStore(s).empty());
            EXPECT_EQ(DraftCount(s), 0);
        }
    }
}

// A signal that came before the program could run any code of its own
// (held back by whoever started it, blocked and pending across the exec) is
// answered as a signal is at any later moment: the program quits in order
// with status 0, saying nothing, and the next start finds the store whole.
// Without that answer the program would run on with the signal pending:
// the wait for its end is bounded.
TEST(QuitSignals, ASignalFromTheFirstMomentOfAStartQuitsInOrder)
{
    ProgramSession::Options options;
    options.headless = true;
    ProgramSession s(options);
    NEED_SESSION(s);
    for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(SignalName(signo));
        fs::remove_all(s.config() + "/TovanoSpool");
        const std::string hold = "import os, signal, sys\n"
                                 "signal.pthread_sigmask(signal.SIG_BLOCK, [" + std::to_string(signo) + "])\n"
                                 "os.kill(os.getpid(), " + std::to_string(signo) + ")\n"
                                 "os.execv(sys.argv[1], sys.argv[1:])\n";
        s.runUnder({test_common::kSystemPython, "-c", hold});
        const size_t mark = s.errors().size();
        ASSERT_TRUE(s.launch());
        const int status = s.waitEnd();
        if (s.running()) {
            s.signal(SIGKILL);
            s.waitEnd();
        }
        s.runUnder({});
        EXPECT_EQ(status, 0) << "ended by signal " << s.killedBy() << "; " << s.errors().substr(mark);
        EXPECT_EQ(s.errors().find("tovano: ended at once", mark), std::string::npos) << s.errors().substr(mark);

        ASSERT_TRUE(s.start()) << s.errors();
        ASSERT_EQ(s.quitByLogout(), 0) << s.errors();
        EXPECT_EQ(LinesWith(s.errors(), mark, kRebuilt), 0) << s.errors();
        EXPECT_TRUE(ExpectWholeStore(s).empty());
    }
}

// Headless, the store is made within some 150 to 400 ms of the launch.
TEST(QuitSignals, AFirstStartEndedByASignalAtAnyMomentStartsAgain)
{
    SweepTheFirstStart(true, {15, 60, 120, 200, 300, -1});
}

// On the screen a start is slower; fewer moments keep the test short.
TEST(QuitSignals, AFirstStartOnTheScreenEndedByASignalAtAnyMomentStartsAgain)
{
    SweepTheFirstStart(false, {150, -1});
}

// ---------------------------------------------------------------- a check of mail

std::string Numbered(int n)
{
    char id[40];
    std::snprintf(id, sizeof id, "sig-%02d@example.org", n);
    return id;
}

// A message of some 16 KB, so that a check takes long enough to be cut.
std::string Message(int n)
{
    std::string m = "From: sender" + std::to_string(n) + "@example.org\nTo: reader@example.org\nSubject: note " +
                    std::to_string(n) + "\nDate: Mon, 1 Jan 2024 10:20:" + std::to_string(10 + n % 50) +
                    " +0000\nMessage-ID: <" + Numbered(n) + ">\n\n";
    for (int line = 0; line < 220; line++)
        m += "Line " + std::to_string(line) + " of message " + std::to_string(n) + ", written to fill the check.\n";
    return m;
}

TEST(QuitSignals, ACheckOfMailEndedByASignalLosesNothing)
{
    ProgramSession s;
    NEED_SESSION(s);
    REQUIRE_PRESENT(PrivateDovecot::Get().running() ? "" : PrivateDovecot::Get().error());
    constexpr int kMessages = 40;
    std::vector<std::string> messages;
    std::set<std::string> all;
    for (int n = 1; n <= kMessages; n++) {
        messages.push_back(Message(n));
        all.insert(Numbered(n));
    }
    const std::string user = PrivateDovecot::Get().NewUser("signals", "signals pass");
    ASSERT_TRUE(PrivateDovecot::Get().Deliver(user, messages));
    WriteAccount(s, user, PrivateDovecot::Get().port(), "signals pass");
    const std::string inbox = s.spool() + "/Mailbox/_Inbox";
    auto size = [&] {
        std::error_code ec;
        const auto n = fs::file_size(inbox, ec);
        return ec ? 0ul : static_cast<unsigned long>(n);
    };

    // Each signal once a few more messages have come in than before it.
    const struct {
        int signo;
        int messages;  // received in this check before the signal
    } runs[] = {{SIGTERM, 2}, {SIGKILL, 4}, {SIGINT, 6}, {SIGKILL, 1}, {SIGHUP, 5}};
    // A kill that lands between the filing of a message and the saving of
    // the POP status (the few milliseconds of its flush) leaves that one
    // message to be fetched and filed again: at most one message twice for
    // each SIGKILL, none for the other signals.
    size_t kills = 0;
    auto twice = [](const std::vector<std::string> &ids) {
        return ids.size() - std::set<std::string>(ids.begin(), ids.end()).size();
    };
    for (const auto &run : runs) {
        SCOPED_TRACE(SignalName(run.signo) + " after " + std::to_string(run.messages) + " messages");
        const size_t mark = s.errors().size();
        ASSERT_TRUE(s.start()) << s.errors();
        EXPECT_EQ(LinesWith(s.errors(), mark, kRebuilt), 0) << s.errors();
        const unsigned long before = size();
        s.key("ctrl+m");
        WaitFor([&] { return size() >= before + run.messages * Message(1).size(); }, 30000);
        EndWith(s, run.signo, true);
        kills += run.signo == SIGKILL;
        if (Orderly(run.signo)) {
            // Quit in order: the tables on disk list what the message file
            // holds.
            EXPECT_LE(twice(ExpectWholeStore(s)), kills);
        }
    }

    // One last check to its end: every message of the server is in the store
    // once.
    ASSERT_TRUE(s.start()) << s.errors();
    s.key("ctrl+m");
    auto held = [&] {
        std::set<std::string> ids;
        const std::string text = ReadAll(inbox);
        for (size_t at = 0; (at = text.find("Message-ID: <sig-", at)) != std::string::npos; at++)
            ids.insert(text.substr(at + 13, Numbered(1).size()));
        return ids;
    };
    EXPECT_TRUE(WaitFor([&] { return held() == all; }, 60000));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(s.quitByLogout(), 0);
    const std::vector<std::string> ids = ExpectWholeStore(s);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()), all);
    EXPECT_LE(twice(ids), kills);
    EXPECT_EQ(ids.size(), all.size() + twice(ids));
}

// ---------------------------------------------------------------- a draft open

TEST(QuitSignals, ADraftOpenAtASignalIsAskedAboutOrEndsAtOnceOnASecondSignal)
{
    ProgramSession s;
    NEED_SESSION(s);
    WriteAccount(s, "nobody", TestFreePort(), "none");
    ASSERT_TRUE(s.start());
    ASSERT_EQ(s.quitByCommandQ(), 0);

    // SIGTERM with a changed draft asks, as Command-Q does; Save (Return)
    // keeps it and the program ends.
    ASSERT_TRUE(s.start());
    s.key("ctrl+n");
    s.type("someone@example.org");
    ASSERT_TRUE(s.settle(400));
    s.signal(SIGTERM);
    ASSERT_TRUE(s.settle(400)) << "the program ended without asking: " << s.errors();
    EXPECT_TRUE(s.running()) << "nobody answered the question yet";
    ASSERT_TRUE(s.screenshot(std::string(TOVANO_BINARY_DIR) + "/tests/program/quit_signals/draft_question.png"));
    s.key("Return");
    EXPECT_EQ(s.waitEnd(), 0);
    EXPECT_EQ(DraftCount(s), 1);

    // A second SIGINT while the question is up ends the program at once.
    ASSERT_TRUE(s.start());
    s.key("ctrl+n");
    s.type("other@example.org");
    ASSERT_TRUE(s.settle(400));
    s.signal(SIGINT);
    ASSERT_TRUE(s.settle(400));
    ASSERT_TRUE(s.running());
    s.signal(SIGINT);
    EXPECT_EQ(s.waitEnd(), 128 + SIGINT);
    EXPECT_NE(s.errors().find("tovano: ended at once by a second signal"), std::string::npos);

    // A draft nobody changed asks nothing; SIGKILL with a changed one leaves
    // the store as it was.
    for (int signo : {SIGHUP, SIGKILL}) {
        SCOPED_TRACE(SignalName(signo));
        const size_t mark = s.errors().size();
        ASSERT_TRUE(s.start()) << s.errors();
        EXPECT_EQ(LinesWith(s.errors(), mark, kRebuilt), 0) << s.errors();
        s.key("ctrl+n");
        if (signo == SIGKILL)
            s.type("third@example.org");
        ASSERT_TRUE(s.settle(400));
        EndWith(s, signo, true);
        EXPECT_EQ(DraftCount(s), 1);
    }
    const size_t mark = s.errors().size();
    ASSERT_TRUE(s.start()) << s.errors();
    ASSERT_EQ(s.quitByLogout(), 0);
    EXPECT_EQ(LinesWith(s.errors(), mark, kRebuilt), 0) << s.errors();
    EXPECT_TRUE(ExpectWholeStore(s).empty());
    EXPECT_EQ(DraftCount(s), 1);
}

// A draft queued with Send Later goes to the disk with its row in the Draft
// table at once: a SIGKILL right after leaves it listed (the next check sends
// it), not a draft file that no table reaches.
TEST(QuitSignals, ADraftQueuedJustBeforeASigkillStaysListed)
{
    ProgramSession s;
    NEED_SESSION(s);
    WriteAccount(s, "nobody", TestFreePort(), "none");
    ASSERT_TRUE(s.start());
    ASSERT_EQ(s.quitByCommandQ(), 0);
    ASSERT_EQ(DraftCount(s), 0);

    ASSERT_TRUE(s.start());
    s.key("ctrl+n");
    ASSERT_TRUE(s.settle(400));
    s.type("someone@example.org");
    s.key("Tab");
    s.key("Tab");
    s.type("queued before the kill");
    s.key("ctrl+shift+g");
    ASSERT_TRUE(s.settle(400));
    EndWith(s, SIGKILL, true);
    EXPECT_EQ(DraftCount(s), 1);
    int files = 0;
    for (const auto &entry : fs::directory_iterator(s.spool() + "/Drafts"))
        if (entry.path().filename().string()[0] != '.' &&
            ReadAll(entry.path().string()).find("queued before the kill") != std::string::npos)
            files++;
    EXPECT_EQ(files, 1) << "the draft's own file";
}

// ---------------------------------------------------------------- damaged tables

TEST(QuitSignals, AnEmptyACutAndAGarbledTableAreRebuiltWithANotice)
{
    ProgramSession::Options headless;
    headless.headless = true;
    ProgramSession s(headless);
    NEED_SESSION(s);
    ASSERT_TRUE(s.start());
    ASSERT_EQ(s.quitByLogout(), 0);
    std::string mail;
    for (int n = 1; n <= 5; n++) {
        std::string m = Message(n).substr(0, 400);
        std::replace(m.begin(), m.end(), '\n', '\r');
        mail += "From ???@??? Mon Jan  1 10:20:3" + std::to_string(n) + " 2024\r" + m + "\r";
    }
    const std::string folder = s.spool() + "/Mailbox/";
    WriteAll(folder + "_Inbox", mail);
    // A start lists the new mail from the whole table made at the first start.
    ASSERT_TRUE(s.start());
    ASSERT_EQ(s.quitByLogout(), 0);
    const std::string whole = ReadAll(folder + "_Inbox.toc");
    ASSERT_EQ(ReadMailbox(s, "_Inbox").ids.size(), 5u);

    std::string garbled = whole;
    for (size_t i = 4; i < garbled.size(); i += 7)
        garbled[i] = char(0xA5);
    const struct {
        const char *name;
        std::string bytes;
    } damages[] = {{"empty", ""}, {"cut", whole.substr(0, whole.size() / 2)}, {"garbled", garbled}};
    for (const auto &d : damages) {
        SCOPED_TRACE(d.name);
        WriteAll(folder + "_Inbox.toc", d.bytes);
        const size_t mark = s.errors().size();
        ASSERT_TRUE(s.start()) << s.errors();
        ASSERT_EQ(s.quitByLogout(), 0);
        EXPECT_EQ(LinesWith(s.errors(), mark, kRebuilt), 1) << s.errors().substr(mark);
        EXPECT_EQ(LinesWith(s.errors(), mark, "\"In\""), 1) << s.errors().substr(mark);
        const Readback r = ReadMailbox(s, "_Inbox");
        EXPECT_EQ(r.status, 0) << r.text;
        EXPECT_EQ(r.ids.size(), 5u) << r.text;
    }
}

TEST(QuitSignals, ARebuildNoticeIsShownOnTheScreen)
{
    ProgramSession s;
    NEED_SESSION(s);
    ASSERT_TRUE(s.start());
    ASSERT_EQ(s.quitByCommandQ(), 0);
    WriteAll(s.spool() + "/Mailbox/_Inbox.toc", "garbled");
    ASSERT_TRUE(s.start());
    // The notice opened before the Inbox window came back over it: the
    // window is dragged aside by its title bar.
    s.drag(250, 93, 250, 520);
    ASSERT_TRUE(s.settle());
    ASSERT_TRUE(s.screenshot(std::string(TOVANO_BINARY_DIR) + "/tests/program/quit_signals/rebuild_notice.png"));
    EXPECT_EQ(LinesWith(s.errors(), 0, kRebuilt), 1) << s.errors();
    EXPECT_EQ(s.quitByCommandQ(), 0);
}

// ---------------------------------------------------------------- a store that cannot be opened

TEST(QuitSignals, AStoreThatCannotBeOpenedEndsWithOneLineOnStderr)
{
    ProgramSession::Options headless;
    headless.headless = true;
    ProgramSession s(headless);
    NEED_SESSION(s);
    fs::create_directories(s.config() + "/TovanoSpool");
    WriteAll(s.config() + "/TovanoSpool/Mail Spool", "a file where the folder should be");
    ASSERT_TRUE(s.launch());
    const int status = s.waitEnd();
    EXPECT_NE(status, 0);
    EXPECT_EQ(s.killedBy(), 0);
    // What a user sees on stderr: the session's log of the alert aside.
    std::string errors;
    std::istringstream lines(s.errors());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("tovano: alert: ", 0) != 0)
            errors += line + "\n";
    EXPECT_EQ(errors, "tovano: cannot use the mail store folder " + s.config() +
                          "/TovanoSpool/Mail Spool: it is a file, not a folder nor an alias of one\n");
}

}  // namespace
