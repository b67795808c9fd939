// POP3 commands: the reply analysis; every command against a private
// Dovecot, judged by what python3's poplib reads from the same mailbox; and
// the server faults of the tests' own scripted server.
#include "transfer/pop3.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/md5.h"
#include "tests/shell/window_loop.h"
#include "tests/transfer/net_job.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/common/hex.h"

namespace wl = window_loop;
using namespace pop_script;

namespace {

using test_common::Hex;

// The message as it was stored: the dot-stuffing of each line undone.
std::string Unstuff(const std::string &raw)
{
    std::string out;
    bool lineStart = true;
    for (size_t i = 0; i < raw.size(); i++) {
        // A line that begins with two dots loses the first: skipping it clears lineStart, so the
        // second is copied as plain text. "..a" becomes ".a" and "..." becomes "..", while a lone
        // leading dot stays. With one byte left, compare sees a shorter string and does not match.
        if (lineStart && raw.compare(i, 2, "..") == 0) {
            lineStart = false;
            continue;
        }
        out += raw[i];
        // Only LF opens a new line, so the CR before it is copied and still counts towards the
        // message size.
        lineStart = raw[i] == '\n';
    }
    return out;
}

// Sink for PopAsyRETR: `ref` is the std::string that collects the message. The length comes from
// `n`, so the bytes may hold nulls, and the constant 0 means that no error code seen in a test
// stems from the sink.
SInt16 Append(const char *bytes, SInt32 n, void *ref)
{
    static_cast<std::string *>(ref)->append(bytes, size_t(n));
    return 0;
}

// Credentials shared by both readers of a mailbox: `apop` picks the login branch in Connect and
// the matching argument in PoplibDump, so the two always log in the same way.
struct Login {
    std::string user, password;
    bool apop;
};

// Connects to the server and logs in; 0 or the code of the failing step.
SInt16 Connect(WindowRef w, unsigned port, const Login &login)
{
    if (SInt16 err = OtpAsyOpn(w, LocalServer(port).c_str(), kOtpAsyPrtPop))
        return err;
    // The greeting must be read before any command, or it would be taken for the reply to the
    // first one. It is kept because the APOP digest is computed over it together with the
    // password.
    char greeting[kOtpAsyRplMax + 1];
    if (SInt16 err = OtpAsyResGet(OtpAsyEptGet(w), greeting))
        return err;
    if (login.apop) {
        char digest[kMd5HexSiz];
        // A digest that cannot be made gives the same code as a digest the server refuses, so
        // callers see one failure for the APOP step.
        if (!Md5Gen(greeting, login.password.c_str(), digest))
            return kErrPopApop;
        return PopAsyAPOP(w, login.user.c_str(), digest);
    }
    if (SInt16 err = PopAsyUSER(w, login.user.c_str()))
        return err;
    return PopAsyPASS(w, login.password.c_str());
}

// What our client reads, in the lines poplib_dump.py prints.
std::string OurDump(unsigned port, const Login &login, bool all)
{
    std::vector<std::string> out;
    NetJob job;
    // An ASSERT in here leaves only this lambda, not OurDump. The lines gathered until then are
    // still returned, and the caller's comparison with poplib's output shows where they stop.
    job.body = [&](WindowRef w) {
        ASSERT_EQ(Connect(w, port, login), 0);
        UInt32 count = 0;
        ASSERT_EQ(PopAsySTAT(w, &count), 0);
        PopLis sizes{}, uids{};
        ASSERT_EQ(PopAsyLISTAll(w, &sizes), 0);
        ASSERT_EQ(PopAsyUIDL(w, &uids), 0);
        EXPECT_TRUE(sizes.complete && uids.complete);
        // PopAsySTAT hands back only the count, so the total on the STAT line is summed from the
        // LIST sizes: sizes 120 and 4000 give "STAT 2 4120". It thereby checks the listing against
        // the total poplib reports.
        UInt32 total = 0;
        for (UInt32 i = 0; i < sizes.count; i++)
            total += sizes.entries[i].size;
        out.push_back("STAT " + std::to_string(count) + " " + std::to_string(total));
        if (all)
            for (UInt32 i = 0; i < sizes.count; i++)
                out.push_back("LIST " + std::to_string(sizes.entries[i].number) + " " +
                              std::to_string(sizes.entries[i].size));
        for (UInt32 i = 0; i < uids.count; i++)
            out.push_back("UIDL " + std::to_string(uids.entries[i].number) + " " + uids.entries[i].uid);
        // POP3 numbers messages from 1, hence the inclusive bound. `all` sits in the loop
        // condition, so a plain listing fetches no message at all.
        for (UInt32 n = 1; all && n <= count; n++) {
            // Zero lines asks for the header alone, five for the header and the start of the body.
            for (SInt16 lines : {0, 5}) {
                Handle h = nullptr;
                ASSERT_EQ(PopAsyTOP(w, n, &h, lines), 0);
                // Hex keeps the message's own line ends out of a dump that is compared line by
                // line.
                out.push_back("TOP" + std::to_string(lines) + " " + std::to_string(n) + " " + Hex(*h));
                // The handle belongs to the caller once TOP succeeds, and each round gets a new
                // one.
                DisposeHandle(h);
            }
            std::string raw;
            ASSERT_EQ(PopAsyRETR(w, n, Append, &raw), 0);
            // RETR passes lines on with their dots still doubled. They must be undone before the
            // size check below, since each doubled dot would make the message one byte longer than
            // listed.
            std::string message = Unstuff(raw);
            EXPECT_EQ(message.size(), PopAnaLis_All_GetSiz(&sizes, n)) << "the listed size is the size sent";
            out.push_back("RETR " + std::to_string(n) + " " + Hex(message));
        }
        PopAnaLis_All_Fre(&sizes);
        PopAnaLis_All_Fre(&uids);
    };
    EXPECT_TRUE(RunNetJob(job));
    std::string text;
    for (const std::string &l : out)
        text += l + "\n";
    return text;
}

// Runs the reference client on the same mailbox and returns its output. The arguments are
// positional, and as no shell is involved a password with a blank, such as "pass word", arrives as
// one argument. On failure the output doubles as the error text.
std::string PoplibDump(unsigned port, const Login &login, bool all)
{
    std::string output;
    int status = TestRun({test_common::kSystemPython, std::string(TOVANO_SOURCE_DIR) + "/tests/transfer/poplib_dump.py",
                          "127.0.0.1", std::to_string(port), login.user, login.password, login.apop ? "apop" : "user",
                          all ? "all" : "listing"},
                         &output);
    EXPECT_EQ(status, 0) << output;
    return output;
}

// Gives each test a fresh window loop and clears it afterwards, so nothing a job left there
// reaches the next test.
class Pop3 : public ::testing::Test {
protected:
    void SetUp() override { wl::fresh(); }
    void TearDown() override
    {
        OtpAsyStlSet(0);
        wl::clear();
    }
};

TEST_F(Pop3, ReplyAnalysis)
{
    // Each line goes through three readers. PopAnaPas answers 31 even for "+OK", so it says
    // something only about a refusal; 37 needs the Y at the start of the text, as in "-ERR Your",
    // and "-ERRY" does not count. PopAnaSta takes 4294967295, the largest 32-bit count, and
    // answers 32 with count 0 for one more. It accepts "OK" without the plus, which PopAna
    // rejects.
    struct Case {
        const char *line;
        SInt16 positive, pass, stat;
        UInt32 count;
    } cases[] = {
        {"+OK 3 1200", 0, 31, 0, 3},
        {"+OK", 0, 31, 0, 0},
        {"+OK 4294967295 1", 0, 31, 0, 4294967295u},
        {"+OK 4294967296 1", 0, 31, 32, 0},
        {"-ERR [AUTH] Authentication failed.", 1, 31, 32, 0},
        {"-ERR Your password expired", 1, 37, 32, 0},
        {"-ERRY", 1, 31, 32, 0},
        {"", 1, 31, 32, 0},
        {"OK", 1, 31, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(PopAna(c.line), c.positive);
        EXPECT_EQ(PopAnaPas(c.line), c.pass);
        // No row expects 99, so a row expecting 0 proves that PopAnaSta wrote the count, on
        // failure too.
        UInt32 count = 99;
        EXPECT_EQ(PopAnaSta(c.line, &count), c.stat);
        EXPECT_EQ(count, c.count);
    }
    EXPECT_EQ(PopAna(nullptr), 1);
}

TEST_F(Pop3, ListingsParseToTheFirstBadLine)
{
    // The parsers take lines ended by CR alone. A bad line is no error: the code stays 0, the
    // entries before it are kept, and `complete` is 0. In "1 abc, bogus, 3 ghi" the count is 1, as
    // the third line is never reached. A last line without its CR is dropped, since it may have
    // been cut short.
    struct Case {
        const char *name;
        const char *text;
        bool uid;
        SInt16 err;
        UInt32 count;
        UInt8 complete;
    } cases[] = {
        {"uidl", "1 abc\r2 def ghi\r", true, 0, 2, 1},
        {"list", "1 120\r7 4000\r", false, 0, 2, 1},
        {"32-bit numbers", "70000 10\r4294967295 20\r", false, 0, 2, 1},
        {"a line without a blank", "1 abc\rbogus\r3 ghi\r", true, 0, 1, 0},
        {"no CR after the last value", "1 abc\r2 def", true, 0, 1, 0},
        {"number zero", "0 abc\r", true, 0, 0, 0},
        {"number past 32 bits", "4294967296 abc\r", true, 0, 0, 0},
        {"size not a number", "1 12\r2 big\r", false, 0, 1, 0},
        {"negative", "-ERR no\r", true, 34, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PopLis l{};
        EXPECT_EQ(c.uid ? PopAnaUdl_All(&l, c.text, nullptr, nullptr) : PopAnaLis_All(&l, c.text, nullptr, nullptr),
                  c.err);
        EXPECT_EQ(l.count, c.count);
        EXPECT_EQ(l.complete, c.complete);
        PopAnaLis_All_Fre(&l);
    }
    PopLis l{};
    // Entries are looked up by message number, not position: number 1 stands second here. The uid
    // is the whole rest of the line, blanks included.
    ASSERT_EQ(PopAnaUdl_All(&l, "2 two\r1 one words\r", nullptr, nullptr), 0);
    EXPECT_STREQ(PopAnaUdl_All_GetUid(&l, 1), "one words");
    EXPECT_STREQ(PopAnaUdl_All_GetUid(&l, 2), "two");
    EXPECT_EQ(PopAnaUdl_All_GetUid(&l, 3), nullptr);
    PopAnaLis_All_Fre(&l);
    // The numbers may have gaps: 4 is found as the third entry, and the missing 3 answers size 0.
    ASSERT_EQ(PopAnaLis_All(&l, "1 10\r2 20\r4 40\r", nullptr, nullptr), 0);
    EXPECT_EQ(PopAnaLis_All_GetSiz(&l, 4), 40u);
    EXPECT_EQ(PopAnaLis_All_GetSiz(&l, 3), 0u);
    PopAnaLis_All_Fre(&l);
}

TEST_F(Pop3, EveryCommandReadsWhatPoplibReads)
{
    PrivateDovecot &server = PrivateDovecot::Get();
    ASSERT_TRUE(server.running()) << server.error();
    for (bool apop : {true, false}) {
        SCOPED_TRACE(apop ? "APOP" : "USER/PASS");
        Login login{"reader", "pass word", apop};
        std::string theirs = PoplibDump(server.port(), login, true);
        std::string ours = OurDump(server.port(), login, true);
        // Guards the comparison below, which two equally empty dumps would pass.
        EXPECT_NE(theirs.find("STAT 5 "), std::string::npos);
        EXPECT_EQ(ours, theirs);
    }
}

TEST_F(Pop3, WrongPasswordsAreRefusedWithTheirStepsCodes)
{
    PrivateDovecot &server = PrivateDovecot::Get();
    ASSERT_TRUE(server.running()) << server.error();
    for (bool apop : {true, false}) {
        SCOPED_TRACE(apop ? "APOP" : "USER/PASS");
        NetJob job;
        // Starts at a value neither branch expects, so a body that never ran cannot pass.
        SInt16 err = -1;
        job.body = [&](WindowRef w) { err = Connect(w, server.port(), {"reader", "wrong", apop}); };
        ASSERT_TRUE(RunNetJob(job));
        EXPECT_EQ(err, apop ? kErrPopApop : kErrPopPass);
    }
}

TEST_F(Pop3, ADeletionIsSeenByTheNextLogin)
{
    PrivateDovecot &server = PrivateDovecot::Get();
    ASSERT_TRUE(server.running()) << server.error();
    // The mailbox outlives a single test, and the counts below hold only if it starts empty.
    server.Empty("deleter");
    ASSERT_TRUE(server.Deliver("deleter", {"Subject: one\n\n1\n", "Subject: two\n\n2\n", "Subject: three\n\n3\n"}));
    Login login{"deleter", "secret", false};
    std::string before = PoplibDump(server.port(), login, false);
    std::string deletedUid;
    NetJob job;
    job.body = [&](WindowRef w) {
        ASSERT_EQ(Connect(w, server.port(), login), 0);
        PopLis uids{};
        ASSERT_EQ(PopAsyUIDL(w, &uids), 0);
        ASSERT_EQ(uids.count, 3u);
        // Copied into a string because the list that owns the text is freed before the job ends.
        // The uid identifies the message across logins, while the numbers are given out anew: the
        // old message 3 is number 2 at the next login.
        deletedUid = PopAnaUdl_All_GetUid(&uids, 2);
        EXPECT_EQ(PopAsyDELE(w, 2), 0);
        EXPECT_EQ(PopAsyDELE(w, 2), kErrPopDele) << "a deleted message cannot be deleted again";
        PopAnaLis_All_Fre(&uids);
    };  // the job's end sends QUIT, which commits the deletion
    ASSERT_TRUE(RunNetJob(job));
    std::string after = PoplibDump(server.port(), login, false);
    EXPECT_NE(before.find("STAT 3 "), std::string::npos) << before;
    EXPECT_NE(after.find("STAT 2 "), std::string::npos) << after;
    // Shows that the uid appears in the dump in this form; without it, its absence afterwards
    // would prove nothing.
    EXPECT_NE(before.find(deletedUid), std::string::npos);
    EXPECT_EQ(after.find(deletedUid), std::string::npos);
    server.Empty("deleter");
}

// A single command against a scripted reply: the code it gives.
SInt16 OneCommand(const std::vector<PopStep> &afterGreeting, const std::function<SInt16(WindowRef)> &command,
                  std::string *serverError)
{
    std::vector<PopStep> steps = {Send("+OK scripted\r\n")};
    steps.insert(steps.end(), afterGreeting.begin(), afterGreeting.end());
    ScriptedPop server(steps);
    // Stays -1 when the connection or the greeting fails, so such a failure is never mistaken for
    // the command's own code.
    SInt16 err = -1;
    NetJob job;
    job.body = [&](WindowRef w) {
        char greeting[kOtpAsyRplMax + 1];
        if (OtpAsyOpn(w, LocalServer(server.port()).c_str(), kOtpAsyPrtPop) == 0 &&
            OtpAsyResGet(OtpAsyEptGet(w), greeting) == 0)
            err = command(w);
    };
    // The end of the job sends QUIT on a connection still open, which is why most scripts close
    // with an expected QUIT. Finish comes after it, when the script has had its last line.
    EXPECT_TRUE(RunNetJob(job));
    *serverError = server.Finish();
    return err;
}

// The work RETR is given runs once, after the command went out and before
// any of the reply is read; its failure ends RETR with its code, nothing
// of the message read.
TEST_F(Pop3, RetrRunsItsWorkBetweenTheCommandAndTheReply)
{
    // Static because the work handed to RETR is a lambda without captures; every round sets all
    // three again.
    static int runs;
    static std::string *seen;
    static SInt16 answer;
    const std::string message = "Subject: s\r\n\r\nbody\r\n";
    for (const SInt16 code : {SInt16(0), SInt16(kErrWrite)}) {
        SCOPED_TRACE(code);
        runs = 0;
        answer = code;
        std::string sink, serverError;
        seen = &sink;
        const SInt16 err = OneCommand(
            {Expect("RETR 3"), Send("+OK\r\n" + message + ".\r\n"), Expect("QUIT"), Send("+OK\r\n")},
            [&](WindowRef w) {
                const SInt16 got = PopAsyRETR(w, 3, Append, &sink, [](WindowRef) {
                    runs++;
                    EXPECT_EQ(*seen, "");  // nothing of the reply read yet
                    return answer;
                });
                // Only the successful round quits by itself and has its script checked to the end.
                // The script expects a single QUIT, so the job's end must not send another after
                // an accepted one.
                if (!code) {
                    EXPECT_EQ(PopAsyQUIT(w), 0);
                }
                return got;
            },
            &serverError);
        EXPECT_EQ(err, code);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(sink, code ? "" : message);
        if (!code) {
            EXPECT_EQ(serverError, "");
        }
    }
}

TEST_F(Pop3, RefusalsGiveEachCommandsCode)
{
    auto retr = [](WindowRef w) {
        std::string sink;
        return PopAsyRETR(w, 3, Append, &sink);
    };
    // A refused TOP must leave the handle null, so there is nothing for the caller to dispose of.
    auto top = [](WindowRef w) {
        Handle h = nullptr;
        SInt16 err = PopAsyTOP(w, 3, &h, 0);
        EXPECT_EQ(h, nullptr);
        return err;
    };
    auto uidl = [](WindowRef w) {
        PopLis l{};
        SInt16 err = PopAsyUIDL(w, &l);
        PopAnaLis_All_Fre(&l);
        return err;
    };
    // Some codes are not plain refusals. A RETR cut off midway gives kErrPeerClosed, not
    // kErrPopRetr; a UIDL answered "+OK" with no entries counts as refused; NOOP gives 0 even for
    // "-ERR". A refused QUIT is followed by a second one from the job's end, so its script expects
    // two.
    struct Case {
        const char *name;
        std::vector<PopStep> steps;
        std::function<SInt16(WindowRef)> command;
        SInt16 code;
    } cases[] = {
        {"PASS refused",
         {Expect("PASS x"), Send("-ERR [AUTH] failed\r\n"), Expect("QUIT"), Send("+OK\r\n")},
         [](WindowRef w) { return PopAsyPASS(w, "x"); },
         kErrPopPass},
        {"PASS refused with Y",
         {Expect("PASS x"), Send("-ERR Your account is locked\r\n"), Expect("QUIT"), Send("+OK\r\n")},
         [](WindowRef w) { return PopAsyPASS(w, "x"); },
         kErrPopInUse},
        {"USER refused",
         {Expect("USER u"), Send("-ERR no\r\n"), Expect("QUIT"), Send("+OK\r\n")},
         [](WindowRef w) { return PopAsyUSER(w, "u"); },
         kErrPopUser},
        {"TOP refused",
         {Expect("TOP 3 0"), Send("-ERR no such message\r\n"), Expect("QUIT"), Send("+OK\r\n")},
         top,
         kErrPopTop},
        {"RETR refused",
         {Expect("RETR 3"), Send("-ERR no such message\r\n"), Expect("QUIT"), Send("+OK\r\n")},
         retr,
         kErrPopRetr},
        {"RETR reset midway",
         {Expect("RETR 3"), Send("+OK 9000 octets\r\n" + std::string(3000, 'x') + "\r\n"), Silence(200), Reset()},
         retr,
         kErrPeerClosed},
        {"RETR without terminator, then closed",
         {Expect("RETR 3"), Send("+OK\r\nline\r\nline\r\n"), Close()},
         retr,
         kErrPeerClosed},
        {"DELE refused",
         {Expect("DELE 3"), Send("-ERR no\r\n"), Expect("QUIT"), Send("+OK\r\n")},
         [](WindowRef w) { return PopAsyDELE(w, 3); },
         kErrPopDele},
        {"STAT refused",
         {Expect("STAT"), Send("-ERR no\r\n"), Expect("QUIT"), Send("+OK\r\n")},
         [](WindowRef w) {
             UInt32 n;
             return PopAsySTAT(w, &n);
         },
         kErrPopStat},
        {"UIDL empty", {Expect("UIDL"), Send("+OK\r\n.\r\n"), Expect("QUIT"), Send("+OK\r\n")}, uidl, kErrPopUidl},
        {"UIDL refused", {Expect("UIDL"), Send("-ERR no\r\n"), Expect("QUIT"), Send("+OK\r\n")}, uidl, kErrPopUidl},
        {"NOOP answered -ERR",
         {Expect("NOOP"), Send("-ERR whatever\r\n"), Expect("QUIT"), Send("+OK\r\n")},
         [](WindowRef w) { return PopAsyNOOP(w); },
         0},
        {"QUIT refused",
         {Expect("QUIT"), Send("-ERR no\r\n"), Expect("QUIT"), Send("+OK\r\n")},
         [](WindowRef w) { return PopAsyQUIT(w); },
         kErrReceive},
        {"a close right after a reply",
         {Expect("DELE 1"), Send("+OK\r\n"), Close()},
         [](WindowRef w) {
             EXPECT_EQ(PopAsyDELE(w, 1), 0);
             SInt16 err = 0;
             // Polls until the close is noticed, so that the next DELE meets a connection known to
             // be gone. The bound keeps the test from hanging if that never happens.
             for (int i = 0; i < 1000000 && err == 0; i++)
                 err = OtpAsyNul(OtpAsyEptGet(w), 0);
             return PopAsyDELE(w, 2);
         },
         kErrPeerClosed},
        {"an overlong user name is refused unsent",
         {Expect("NOOP"), Send("+OK\r\n"), Expect("QUIT"), Send("+OK\r\n")},
         [](WindowRef w) {
             // The script's first expected line is NOOP, so any byte of the USER or PASS command
             // reaching the server would fail it. The NOOP that succeeds also shows that the
             // connection survives both refusals.
             std::string user(260, 'u');
             SInt16 err = PopAsyUSER(w, user.c_str());
             EXPECT_EQ(PopAsyPASS(w, "a\r\nDELE 1"), kErrPopPass) << "a line end never goes into a command";
             EXPECT_EQ(PopAsyNOOP(w), 0);
             return err;
         },
         kErrPopUser},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string serverError;
        EXPECT_EQ(OneCommand(c.steps, c.command, &serverError), c.code);
        // Empty only if the server got through its whole script, so this also checks the exact
        // command lines sent.
        EXPECT_EQ(serverError, "");
    }
}

TEST_F(Pop3, AListingOf70000MessagesAndAMalformedOne)
{
    std::string big = "+OK 70000 messages\r\n";
    // Each size is its number plus 1000, so a wrong lookup shows: cut to 16 bits, 65537 would
    // become 1 and find 1001 instead of 66537.
    for (int i = 1; i <= 70000; i++)
        big += std::to_string(i) + " " + std::to_string(1000 + i) + "\r\n";
    big += ".\r\n";
    PopLis l{};
    std::string serverError;
    EXPECT_EQ(OneCommand(
                  {Expect("LIST"), Send(big), Expect("QUIT"), Send("+OK\r\n")},
                  [&](WindowRef w) { return PopAsyLISTAll(w, &l); }, &serverError),
              0);
    EXPECT_EQ(serverError, "");
    EXPECT_EQ(l.count, 70000u);
    EXPECT_EQ(l.complete, 1);
    EXPECT_EQ(PopAnaLis_All_GetSiz(&l, 1), 1001u);
    EXPECT_EQ(PopAnaLis_All_GetSiz(&l, 65537), 66537u) << "numbers above 16 bits stay themselves";
    EXPECT_EQ(PopAnaLis_All_GetSiz(&l, 70000), 71000u);
    EXPECT_EQ(PopAnaLis_All_GetSiz(&l, 70001), 0u);
    PopAnaLis_All_Fre(&l);

    // The third line has no blank, so parsing keeps two entries and drops "4 ddd", yet the command
    // succeeds. The reply is still read to its final dot, or the QUIT that follows would not get
    // its own answer.
    EXPECT_EQ(OneCommand(
                  {Expect("UIDL"), Send("+OK\r\n1 aaa\r\n2 bbb\r\nmalformed\r\n4 ddd\r\n.\r\n"), Expect("QUIT"),
                   Send("+OK\r\n")},
                  [&](WindowRef w) { return PopAsyUIDL(w, &l); }, &serverError),
              0);
    EXPECT_EQ(serverError, "");
    EXPECT_EQ(l.count, 2u);
    EXPECT_EQ(l.complete, 0) << "what follows the bad line may still be on the server";
    PopAnaLis_All_Fre(&l);
}

}  // namespace
