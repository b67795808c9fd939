// The remote listing: its rows against python3 email's reading of the same
// TOP text, the choices received or deleted, Cancel touching nothing, the
// keep-alive NOOPs on a tick clock of the test's own, quitting while the
// window is open; and the new-mail notice.
#include "folder_windows/folder_windows.h"
#include "transfer/remote_listing.h"
#include "remote_windows/remote_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "platform/host/headless_driver.h"
#include "platform/services/services.h"
#include "shell/event_dispatch.h"
#include "shell/information_dialogs.h"
#include "shell/job_stand_ins.h"
#include "shell/window_globals.h"
#include "shell/window_positions.h"
#include "shell/window_stand_ins.h"
#include "store/mailboxes.h"
#include "tests/shell/window_loop.h"
#include "tests/transfer/net_job.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/receive_fixture.h"
#include "transfer/new_mail_notice.h"
#include "transfer/remote_window.h"
#include "tests/common/hex.h"
#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"

using namespace pop_script;

namespace {

using test_common::Hex;

// A row's text, "" for a field the listing left out.
std::string Text(const char *s) { return s ? s : ""; }

// Sets a row's choices directly, as the window's marking does.
void Choose(WindowRef window, UInt32 row, bool receive, bool remove)
{
    // Walks to the row counted from 0 and sets the marks on the entry behind it, not on the row. A
    // list that is too short fails the test, but the ASSERT returns from this helper alone and the
    // caller goes on.
    PavLstEmt *e = WinRmtRows(window)->head;
    for (; e && row > 0; row--)
        e = e->next;
    ASSERT_NE(e, nullptr);
    UdlEnt *entry = static_cast<RmtSmr *>(e->data)->entry;
    entry->chsRcv = receive ? 1 : 0;
    entry->chsDel = remove ? 1 : 0;
}

std::vector<std::string> Split(const std::string &line, char sep)
{
    // Starts with one empty piece, so the result is never empty: "" gives one piece, and a line
    // that ends in the separator gives an empty last piece. PoplibRows removes that last piece
    // after the final newline.
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// What python3 reads from each message's TOP 5 text; `japanese`: the body
// read in its charset and given in Shift_JIS, as the Japanese setup shows it.
std::vector<std::string> PoplibRows(unsigned port, const std::string &user, const std::string &password, bool japanese)
{
    std::string output;
    // EXPECT and not ASSERT, because a fatal gtest check returns without a value and cannot be
    // used in a function that returns one. After a failure the caller's check of the row count
    // stops the test.
    EXPECT_EQ(
        TestRun({test_common::kSystemPython, std::string(TOVANO_SOURCE_DIR) + "/tests/transfer/poplib_dump.py",
                 "127.0.0.1", std::to_string(port), user, password, "user", "top5", japanese ? "japanese" : "latin"},
                &output),
        0)
        << output;
    std::vector<std::string> rows = Split(output, '\n');
    if (!rows.empty() && rows.back().empty())
        rows.pop_back();
    return rows;
}

// The body has seven lines, more than the five a row shows. The second starts with dots, which
// POP3 doubles on the wire and the client has to undo, and the third is empty, which must leave no
// extra blank in the row.
const std::string kFirst = "From: Alice <alice@example.org>\nSubject: first\nDate: Mon, 7 Dec 2026 10:00:00 +0900\n"
                           "Message-ID: <r1@x>\n\nHello.\n..two dots\n\nafter an empty line\nfour\nfive\nsix\n";
// The body is raw ISO-2022-JP with its escape sequences and no charset declared in the header, so
// the listing has to recognise the encoding from the text itself.
const std::string kJapanese = "From: =?ISO-2022-JP?B?GyRCJDMkcxsoQg==?= <b@example.jp>\n"
                              "Subject: =?ISO-2022-JP?B?GyRCRnxLXDhsJE4lYSE8JWsbKEI=?=\nMessage-ID: <r2@x>\n\n"
                              "\x1b$B$3$s$K$A$O\x1b(B\n";
const std::string kShort = "From: short@example.org\nSubject: two lines\nMessage-ID: <r3@x>\n\none\ntwo\n";

class RemoteListing : public ReceiveJobTest {
protected:
    void SetUp() override
    {
        ReceiveJobTest::SetUp();
        WinPosLod(nullptr);  // the window's place, as the program loads it at start
        REQUIRE_PRESENT(PrivateDovecot::Get().running() ? "" : PrivateDovecot::Get().error());
    }
};

}  // namespace

TEST_F(RemoteListing, RowsChoicesAndCancel)
{
    PrivateDovecot &dovecot = PrivateDovecot::Get();
    const std::string user = dovecot.NewUser("remote", "pw");
    ASSERT_TRUE(dovecot.Deliver(user, {kFirst, kJapanese, kShort}));
    Aco *aco = Account("listed", LocalServer(dovecot.port()), user, "pw", false, false);
    // Python reads the mailbox before the listings under test run, while all three messages are
    // still on the server. It fetches with TOP, which deletes nothing.
    std::vector<std::string> want = PoplibRows(dovecot.port(), user, "pw", false);
    ASSERT_EQ(want.size(), 3u);

    // In the Japanese setup the first lines are shown in Shift_JIS.  Cancel:
    // nothing is received or deleted, and nothing is said.
    std::vector<std::string> wantJapanese = PoplibRows(dovecot.port(), user, "pw", true), haveJapanese;
    global_prf->charset = kPrfChrJpn;
    ASSERT_TRUE(Check(2, aco, [&] {
        if (WindowRef w = WinFnd(kWinKndRmt)) {
            // The fields are hex-coded before they are joined with tabs, so no tab, line end or
            // Shift_JIS byte within a field can upset the comparison or the later Split.
            for (PavLstEmt *e = WinRmtRows(w)->head; e; e = e->next) {
                const RmtSmr *row = static_cast<const RmtSmr *>(e->data);
                haveJapanese.push_back(Hex(Text(row->from)) + "\t" + Hex(Text(row->subject)) + "\t" + Hex(Text(row->body)));
            }
            // The row is marked for both receiving and deleting before Cancel is pressed. Without
            // the marks the test would show merely that a listing with nothing chosen does
            // nothing.
            Choose(w, 0, true, true);
            WinRmtTol(w, kRmtCtlCan);
        }
    }));
    // The setting is global; it goes back to Latin before the second listing, whose rows are
    // compared with the "latin" reading.
    global_prf->charset = kPrfChrLt1;
    EXPECT_EQ(haveJapanese, wantJapanese);
    // A fixed expectation beside the comparison with python: the greeting's five characters as
    // Shift_JIS bytes followed by "...". It would catch both readings being wrong in the same way.
    EXPECT_NE(haveJapanese[1].find(Hex("\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd...")), std::string::npos);
    EXPECT_EQ(LastReport(), 0);
    EXPECT_TRUE(Stored(kMbxIdnInbox).empty());
    EXPECT_EQ(ServerSubjects(dovecot.port(), user, "pw").size(), 3u);

    std::vector<std::string> have;
    UInt32 date = 0;
    ASSERT_TRUE(Check(2, aco, [&] {
        WindowRef w = WinFnd(kWinKndRmt);
        if (!w)
            return;
        for (PavLstEmt *e = WinRmtRows(w)->head; e; e = e->next) {
            const RmtSmr *row = static_cast<const RmtSmr *>(e->data);
            have.push_back(Hex(Text(row->from)) + "\t" + Hex(Text(row->subject)) + "\t" + Hex(Text(row->body)));
            // Keeps the first date that is not zero. Of the three messages just the first has a
            // Date header, so this shows that the header was read into its row.
            date = date ? date : row->date;
        }
        // One row to receive, one to delete and the middle one left alone. A mark applied to the
        // wrong row, or an OK that treats both marks alike, changes the Inbox or the server's list
        // checked below.
        Choose(w, 0, true, false);
        Choose(w, 2, false, true);
        WinRmtTol(w, kRmtCtlOk);
    }));
    ASSERT_EQ(have.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        std::vector<std::string> a = Split(have[i], '\t'), b = Split(want[i], '\t');
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(a[0], b[0]) << "From";
        EXPECT_EQ(a[1], b[1]) << "Subject";
        EXPECT_EQ(a[2], b[2]) << "first lines";
    }
    // Traced by hand: the five lines are "Hello.", "..two dots", an empty one, "after an empty
    // line" and "four". The empty one adds nothing, single blanks join the rest, and "five" and
    // "six" are not shown.
    EXPECT_EQ(Split(have[0], '\t')[2], Hex("Hello. ..two dots after an empty line four..."))
        << "five lines read on with a blank between two, then ...";
    EXPECT_NE(date, 0u);
    EXPECT_EQ(LastReport(), 0);
    std::vector<std::string> inbox = Stored(kMbxIdnInbox);
    ASSERT_EQ(inbox.size(), 1u);
    // The whole message is stored, down to the line "six", and not the excerpt the listing had
    // fetched for its row.
    EXPECT_EQ(inbox[0], CrLines(kFirst));
    EXPECT_EQ(ServerSubjects(dovecot.port(), user, "pw"),
              (std::vector<std::string>{"first", "=?ISO-2022-JP?B?GyRCRnxLXDhsJE4lYSE8JWsbKEI=?="}))
        << "only the chosen one deleted, the received one kept";

    // The message taken from the listing stays on the server; a check after
    // it finds it received and files it no second time.
    ASSERT_TRUE(Check(0, aco));
    // Two messages are left on the server. The first is known as received from the listing, so the
    // count goes from 1 to 2 with the Japanese one, and the first keeps its place.
    EXPECT_EQ(Stored(kMbxIdnInbox).size(), 2u) << "the Japanese message only is new";
    EXPECT_EQ(Stored(kMbxIdnInbox)[0], CrLines(kFirst));
}

namespace {

// The wait's own clock: a second passes at each look, so that the time a
// NOOP takes on a loaded machine does not count.
UInt32 fake_now = 0;
// Returns ticks, 60 to the second, and moves on with every call. The 36000 ticks waited for below
// are therefore 600 looks at the clock, however long they really take.
UInt32 FakeClock() { return fake_now += 60; }

// Scripts a listing of one message from the greeting to the answer to TOP, at which point the
// window can show its row. What the client does while the window is open and afterwards is up to
// the caller's steps.
std::vector<PopStep> ListingOfOne(std::vector<PopStep> more)
{
    std::vector<PopStep> steps = {Send("+OK ready\r\n"),
                                  Expect("CAPA"),
                                  Send("-ERR unknown\r\n"),
                                  Expect("USER u"),
                                  Send("+OK\r\n"),
                                  Expect("PASS p"),
                                  Send("+OK\r\n"),
                                  Expect("STAT"),
                                  Send("+OK 1 10\r\n"),
                                  Expect("UIDL"),
                                  Send("+OK\r\n1 only\r\n.\r\n"),
                                  Expect("LIST"),
                                  Send("+OK\r\n1 10\r\n.\r\n"),
                                  Expect("TOP 1 40"),
                                  Send("+OK\r\nSubject: s\r\n\r\nx\r\n.\r\n")};
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

}  // namespace

// Listing tests that bring their own scripted server. They need no Dovecot and so run without it,
// but the window's place still has to be loaded before a listing opens.
class RemoteScripted : public ReceiveJobTest {
protected:
    void SetUp() override
    {
        ReceiveJobTest::SetUp();
        WinPosLod(nullptr);
    }
};

TEST_F(RemoteScripted, TenMinutesOfWaitingSendThreeNoops)
{
    std::vector<PopStep> noops;
    // The count is exact in both directions: a fourth NOOP would arrive where QUIT is expected,
    // and with fewer than three the QUIT would arrive where a NOOP is expected. Either way
    // Finish() returns a text instead of "".
    for (int i = 0; i < 3; i++) {
        noops.push_back(Expect("NOOP"));
        noops.push_back(Send("+OK\r\n"));
    }
    noops.push_back(Expect("QUIT"));
    noops.push_back(Send("+OK\r\n"));
    noops.push_back(WaitClose());
    ScriptedPop pop(ListingOfOne(noops));
    Aco *aco = Account("slow reader", LocalServer(pop.port()), "u", "p", false, true);
    // The note for "no mail" is switched on, so that the missing report at the end comes from the
    // listing and not from a setting that silences it.
    Notice(kNtcFlgNon, true);
    // The counter outlives a test, so it starts again from 0 before the job gets the clock; a
    // value left over could press OK too early.
    fake_now = 0;
    ThrCmdAsyRcvRmtClkSet(FakeClock);
    ASSERT_TRUE(Check(2, aco, [] {
        if (WindowRef w = WinFnd(kWinKndRmt))
            if (fake_now >= 36000)
                WinRmtTol(w, kRmtCtlOk);  // OK with nothing chosen after ten minutes
    }));
    // Takes the test's clock out again; the setting lasts beyond this check and would otherwise
    // govern the waits of later listings.
    ThrCmdAsyRcvRmtClkSet(nullptr);
    EXPECT_EQ(pop.Finish(), "");
    EXPECT_EQ(LastReport(), 0) << "a listing never says that no mail came";
    EXPECT_TRUE(Stored(kMbxIdnInbox).empty());
}

TEST_F(RemoteScripted, QuittingWhileTheListIsOpenClosesItAndEnds)
{
    // The script waits for the connection to close right after the TOP answer. A NOOP or QUIT is
    // not among its steps, so quitting has to end the session by simply closing it.
    ScriptedPop pop(ListingOfOne({WaitClose()}));
    Aco *aco = Account("quitter", LocalServer(pop.port()), "u", "p", false, true);
    ASSERT_TRUE(Check(2, aco, [] {
        if (WinFnd(kWinKndRmt))
            EvtQutSet(false);
    }));
    EXPECT_EQ(WinFnd(kWinKndRmt), nullptr);
    EXPECT_EQ(WinBasWin().n_rmt, 0);
    // The quit request is global and would still stand for the tests that follow, so it is
    // withdrawn once the window and its count have been checked.
    EvtQutClr();
    EXPECT_EQ(pop.Finish(), "");
    EXPECT_TRUE(Stored(kMbxIdnInbox).empty());
}

// Japanese mail on a scripted server, as other mailers write it: words in
// ISO-2022-JP over an undeclared ISO-2022-JP body; a UTF-8 subject over
// UTF-8 quoted-printable text with "=3D" in it; a multipart message whose
// first text is base64 ISO-2022-JP after a preamble, beside a file.  In both
// set-ups each row reads, through the face of its script, as the mailbox
// list reads the message: names and subjects decoded, the first text part's
// lines decoded (no escape, no "=3D", no delimiter or part header).
TEST_F(RemoteScripted, JapaneseRowsReadAsTheMailboxListReadsThem)
{
    REQUIRE_PYTHON_MODULE("email");
    std::string made;
    // Python's own email, quopri and base64 modules build the messages, so the encodings under
    // test do not come from the program's code. Each message is followed by a NUL, because the
    // messages themselves are full of line ends.
    ASSERT_EQ(TestRun({test_common::kSystemPython, "-c", R"(
import base64, quopri, sys
from email.header import Header
def words(s, cs):
    return Header(s, cs).encode()
one = ('From: ' + words('山田太郎', 'iso-2022-jp') + ' <yamada@example.jp>\r\nSubject: ' + words('会議の件', 'iso-2022-jp') +
       '\r\nMessage-ID: <j1@x>\r\n\r\n' + '明日の会議は十時からです。\r\nよろしく。\r\n'.encode('iso-2022-jp').decode('ascii'))
two = ('From: suzuki@example.jp\r\nSubject: ' + words('価格の件', 'utf-8') + '\r\nMessage-ID: <j2@x>\r\nMIME-Version: 1.0\r\n'
       'Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n' +
       quopri.encodestring('価格=100円です。\n'.encode()).decode('ascii').replace('\n', '\r\n'))
three = ('From: tanaka@example.jp\r\nSubject: ' + words('報告書', 'iso-2022-jp') + '\r\nMessage-ID: <j3@x>\r\nMIME-Version: 1.0\r\n'
         'Content-Type: multipart/mixed; boundary="b9"\r\n\r\nThis is a multi-part message in MIME format.\r\n\r\n--b9\r\n'
         'Content-Type: text/plain; charset=iso-2022-jp\r\nContent-Transfer-Encoding: base64\r\n\r\n' +
         base64.encodebytes('報告書を送ります。\n'.encode('iso-2022-jp')).decode('ascii').replace('\n', '\r\n') +
         '--b9\r\nContent-Type: application/pdf; name="r.pdf"\r\nContent-Transfer-Encoding: base64\r\n\r\nJVBERi0xLjQK\r\n--b9--\r\n')
sys.stdout.write(one + '\0' + two + '\0' + three + '\0')
)"},
                      &made),
              0);
    std::vector<std::string> tops;
    // Cuts at each NUL and drops whatever follows the last one. Since a NUL ends every message,
    // nothing is lost, and the count of three is checked next.
    for (size_t at = 0, end; (end = made.find('\0', at)) != std::string::npos; at = end + 1)
        tops.push_back(made.substr(at, end - at));
    ASSERT_EQ(tops.size(), 3u);
    // One set of expected rows serves both set-ups: the setting may change how a row is stored,
    // but not how it reads. In the first row two body lines are joined by a blank, and "..."
    // closes each body.
    const struct {
        std::string from, subject, body;
    } want[] = {
        {"山田太郎 <yamada@example.jp>", "会議の件", "明日の会議は十時からです。 よろしく。..."},
        {"suzuki@example.jp", "価格の件", "価格=100円です。..."},
        {"tanaka@example.jp", "報告書", "報告書を送ります。..."},
    };
    // A row's text read as its face draws it.
    auto read = [](const char *text, bool japanese) {
        std::string out;
        // The flag picks the code page: CP932 for a Japanese face, Mac Roman for the other. If the
        // listing flagged a field wrongly, its bytes would be converted from the wrong code page
        // and the text would not match.
        EXPECT_TRUE(test_common::RunTool({"/usr/bin/iconv", "-f", japanese ? "CP932" : "MACINTOSH", "-t", "UTF-8"},
                                         text ? text : "", &out));
        return out;
    };
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese set-up" : "English set-up");
        global_prf->charset = japanese ? kPrfChrJpn : kPrfChrLt1;
        // The sizes are round figures and not the real lengths, but they agree with each other:
        // three messages of 1000 in LIST make the 3000 in STAT.
        std::vector<PopStep> steps = {Send("+OK ready\r\n"), Expect("CAPA"), Send("-ERR unknown\r\n"),
                                      Expect("USER u"),      Send("+OK\r\n"), Expect("PASS p"),
                                      Send("+OK\r\n"),       Expect("STAT"),  Send("+OK 3 3000\r\n"),
                                      Expect("UIDL"),        Send("+OK\r\n1 a\r\n2 b\r\n3 c\r\n.\r\n"),
                                      Expect("LIST"),        Send("+OK\r\n1 1000\r\n2 1000\r\n3 1000\r\n.\r\n")};
        for (size_t i = 0; i < tops.size(); i++) {
            steps.push_back(Expect("TOP " + std::to_string(i + 1) + " 40"));
            // Each generated message already ends with a line end, so a lone "." line can follow
            // at once as the end of the answer. An extra line end here would add an empty line to
            // the body.
            steps.push_back(Send("+OK\r\n" + tops[i] + ".\r\n"));
        }
        steps.push_back(Expect("QUIT"));
        steps.push_back(Send("+OK\r\n"));
        steps.push_back(WaitClose());
        ScriptedPop pop(steps);
        Aco *aco = Account(japanese ? "listed ja" : "listed en", LocalServer(pop.port()), "u", "p", false, true);
        std::vector<std::string> rows;
        ASSERT_TRUE(Check(2, aco, [&] {
            WindowRef w = WinFnd(kWinKndRmt);
            // The hook can be called again while the window is still there. Without the test for
            // rows already read they would be collected twice, and the count of three would fail.
            if (!w || !rows.empty())
                return;
            for (PavLstEmt *e = WinRmtRows(w)->head; e; e = e->next) {
                const RmtSmr *row = static_cast<const RmtSmr *>(e->data);
                // Each field has its own bit in row->japanese, so a Japanese subject can stand
                // beside a sender that is drawn in the other face.
                rows.push_back(read(row->from, row->japanese & kRmtJpnFrm) + "\t" +
                               read(row->subject, row->japanese & kRmtJpnSbj) + "\t" +
                               read(row->body, row->japanese & kRmtJpnBdy));
            }
            WinRmtTol(w, kRmtCtlCan);
        }));
        EXPECT_EQ(pop.Finish(), "");
        ASSERT_EQ(rows.size(), 3u);
        for (size_t i = 0; i < rows.size(); i++)
            EXPECT_EQ(rows[i], want[i].from + "\t" + want[i].subject + "\t" + want[i].body);
    }
    global_prf->charset = kPrfChrLt1;
}

// ------------------------------------------------------------------- notice

using NewMailNotice = ReceiveJobTest;

TEST_F(NewMailNotice, SoundWindowNotificationAndNoMailNote)
{
    // The beeps are counted by the headless driver, so the test stops here if the host is of
    // another kind.
    auto *host = dynamic_cast<HeadlessDriver *>(Host());
    ASSERT_NE(host, nullptr);
    Mbx *just = FleMbxFndBid(kMbxIdnJustRcvd, nullptr, nullptr);
    struct Case {
        const char *name;
        UInt32 received;
        // Whether the note that no mail came may be shown at all. The row "no mail in a listing"
        // passes false with kNtcFlgNon switched on and expects no report, the row "no mail" passes
        // true and expects one.
        Boolean noMail;
        bool background;
        std::vector<long> bits;
        long beeps;
        long notifications;
        bool window;
        SInt16 report;
    } cases[] = {
        {"everything in front", 2, true, false, {kNtcFlgNte, kNtcFlgJst, kNtcFlgSnd, kNtcFlgNon}, 1, 0, true, 0},
        {"everything behind", 1, true, true, {kNtcFlgNte, kNtcFlgSnd}, 1, 1, false, 0},
        {"nothing asked", 3, true, true, {}, 0, 0, false, 0},
        {"no mail", 0, true, false, {kNtcFlgNte, kNtcFlgJst, kNtcFlgSnd, kNtcFlgNon}, 0, 0, false, kNteNoNewMail},
        {"no mail in a listing", 0, false, false, {kNtcFlgNon}, 0, 0, false, 0},
        {"no mail, not asked", 0, true, false, {kNtcFlgJst}, 0, 0, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The settings carry over from one case to the next, so bits 0 to 4 are cleared first and
        // then just the case's own are set.
        for (long bit = 0; bit <= 4; bit++)
            Notice(bit, false);
        for (long bit : c.bits)
            Notice(bit, true);
        WinBasGen().in_background = c.background ? 1 : 0;
        // Beeps and pending notifications add up over the whole run, so the checks below compare
        // differences from these starting values.
        const long beeps = host->beepCount(), pending = NMPendingCount();
        const UInt32 reports = DlgInfRptGet()->count;
        Ntc(c.received, c.noMail);
        EXPECT_EQ(host->beepCount() - beeps, c.beeps) << "no sound of that name: the beep";
        EXPECT_EQ(NMPendingCount() - pending, c.notifications);
        EXPECT_EQ(WinFolFnd(just) != nullptr, c.window);
        // The report's code stays in place until another report replaces it. It is therefore read
        // only when the count has gone up during this case, and otherwise taken as 0.
        EXPECT_EQ(DlgInfRptGet()->count > reports ? DlgInfRptGet()->code : 0, c.report);
        // Removal is tried twice: while the program is behind, the notification has to survive it,
        // and after in_background is cleared the same call has to take it away.
        NtcNteRmv(false);
        EXPECT_EQ(NtcNteIss(), c.background && c.notifications > 0) << "kept while behind";
        WinBasGen().in_background = 0;
        NtcNteRmv(false);
        EXPECT_FALSE(NtcNteIss());
        // Closes the windows the case opened; a just-received window left over from the first case
        // would make the following ones find it open.
        window_loop::clear();
    }
}

TEST_F(RemoteListing, TwoListingsOpenAtOnceEachActOnlyOnItsOwnAnswer)
{
    PrivateDovecot &dovecot = PrivateDovecot::Get();
    const std::string accepted = dovecot.NewUser("accepted", "pw"), refused = dovecot.NewUser("refused", "pw");
    ASSERT_TRUE(dovecot.Deliver(accepted, {"Subject: from the accepted\nMessage-ID: <a@x>\n\na\n"}));
    ASSERT_TRUE(dovecot.Deliver(refused, {"Subject: from the refused\nMessage-ID: <r@x>\n\nr\n"}));
    Aco *a = Account("accepted", LocalServer(dovecot.port()), accepted, "pw", false, true);
    Aco *r = Account("refused", LocalServer(dovecot.port()), refused, "pw", false, true);
    // Starts the first listing without waiting for it. The Check below starts the second and then
    // runs the jobs, so that both windows come to stand open together.
    CmdAsyRcv(2, a, 0, 0);
    bool answered = false;
    // Both windows are open before either is answered: the refused one is
    // cancelled first, then the accepted one takes OK.
    ASSERT_TRUE(Check(2, r, [&] {
        std::vector<WindowRef> open;
        for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
            if (WinGetKnd(w) == kWinKndRmt)
                open.push_back(w);
        // Waits until both windows are there and answers them once. Acting on the first window
        // alone would finish its job before the second opened, and the test would no longer have
        // two at a time.
        if (answered || open.size() < 2)
            return;
        answered = true;
        // Both listings get the same marks, receive and delete, so the different outcomes can come
        // only from the button pressed in each window.
        for (WindowRef w : open)
            Choose(w, 0, true, true);
        WindowRef accept = nullptr, cancel = nullptr;
        for (WindowRef w : open) {
            Str255 title;
            GetWTitle(w, title);
            // The windows are told apart by the end of their title, where the account's name
            // stands: its last 8 characters are compared with "accepted". Their order on the
            // screen is not relied on.
            const std::string text(reinterpret_cast<char *>(title + 1), title[0]);
            (text.size() >= 8 && text.compare(text.size() - 8, 8, "accepted") == 0 ? accept : cancel) = w;
        }
        WinRmtTol(cancel, kRmtCtlCan);
        WinRmtTol(accept, kRmtCtlOk);
    }));
    EXPECT_TRUE(answered);
    std::vector<std::string> inbox = Stored(kMbxIdnInbox);
    // Exactly one message in the Inbox shows that the OK took effect for its own account alone;
    // the marks on the cancelled listing would have brought a second message and emptied the other
    // mailbox.
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_NE(inbox[0].find("from the accepted"), std::string::npos);
    EXPECT_TRUE(ServerSubjects(dovecot.port(), accepted, "pw").empty()) << "chosen to delete";
    EXPECT_EQ(ServerSubjects(dovecot.port(), refused, "pw"), std::vector<std::string>{"from the refused"});
}
