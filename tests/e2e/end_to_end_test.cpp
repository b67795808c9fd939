// The program tried as a new user tries it: the real executable under an X
// server (a private Xvfb, or the person's own display when
// TOVANO_E2E_DISPLAY names one, as scripts/e2e-watch.sh does), a Japanese
// set-up, an account from an Internet Config file, mail fetched from a
// private Dovecot, a reply sent to an aiosmtpd that keeps what it receives,
// then a quit and a second start.  Keys first, clicks only where no key
// serves.  Every wait polls a file or a peer.  Each step leaves a screenshot
// in the folder "e2e-run" of the build; the folder is removed when every
// step passed (unless TOVANO_E2E_KEEP is set), and otherwise keeps the
// screenshots and the peers' logs.
#include <gtest/gtest.h>

#include "tests/common/required_tools.h"
#include "tests/e2e/e2e_run.h"
#include "tests/platform/host/child_process.h"

namespace {

std::string Script(const char *name) { return E2eScript(name); }

class EndToEnd : public E2eRun {
protected:
    void SetUp() override
    {
        REQUIRE_LOCALHOST();  // the SMTP server's name
        REQUIRE_PRESENT(Begin("ja_JP.UTF-8", "e2e-run"));
        REQUIRE_TOOL("nkf", "compface", "xclip");
        REQUIRE_PYTHON_MODULE("PIL");
    }
};

TEST_F(EndToEnd, ReceivesShowsAnswersAndKeepsMail)
{
    ProgramSession &s = *session_;
    // The twenty messages, on the POP3 server of a new user.
    const std::vector<std::string> messages = MadeMail(20);
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(StartPeers("e2e", "e2e pass", messages));

    // The account, as the desktop's Internet settings give it.
    WriteAccount("e2e pass");

    // Start, check mail: twenty rows.
    ASSERT_TRUE(s.start());
    Shot("01-started");
    s.key("ctrl+m");
    const std::string inbox = Mailbox("_Inbox");
    ASSERT_TRUE(WaitFor([&] { return E2eIdsIn(inbox) == 20; }, 60)) << E2eIdsIn(inbox) << " messages in " << inbox;
    // The table of contents on disk: a summary of each message with the
    // subject python3 decodes.
    ASSERT_TRUE(WaitFor(
        [&] {
            return TestRun({test_common::kSystemPython, Script("e2e_check.py"), "toc", inbox + ".toc", mailDir_},
                           nullptr) == 0;
        },
        30));
    Check({"toc", inbox + ".toc", mailDir_}, "02-table-of-contents");
    // Zoomed (Command-/), the window shows every row.
    ASSERT_TRUE(Step({"ctrl+slash"}, "02-checked"));

    // The message with the long Japanese subject, the fourth row, opened:
    // a row selected, up to the first row (the list stops there), three
    // rows down.
    s.key("Down");
    for (int i = 0; i < 20; i++)
        s.key("Up");
    for (int i = 0; i < 3; i++)
        s.key("Down");
    ASSERT_TRUE(Step({"Return"}, "03-japanese"));

    // The X-Face message (row 7) shows the face, the JPEG one (row 6) the
    // picture.  Closing the read window brings the folder window back.
    ASSERT_TRUE(Step({"ctrl+w", "Down", "Down", "Down", "Return"}, "04-face"));
    Check({"face", runDir_ + "/04-face.png"}, "04-face");
    ASSERT_TRUE(Step({"ctrl+w", "Up", "Return"}, "05-picture"));
    Check({"picture", runDir_ + "/05-picture.png"}, "05-picture");

    // A reply to the Japanese message (row 4) from the folder window.
    ASSERT_TRUE(Step({"ctrl+w", "Up", "Up", "ctrl+r"}, "06-reply"));

    // A line typed, its Japanese half pasted from the clipboard (no input
    // method runs here), then Send Now (Command-G).
    const std::string english = "Thank you for the note. ";
    const std::string japanese = "\xe3\x81\x82\xe3\x82\x8a\xe3\x81\x8c\xe3\x81\xa8\xe3\x81\x86\xe3\x81\x94"
                                 "\xe3\x81\x96\xe3\x81\x84\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82";  // arigatou
    const std::string clip = s.other() + "/clipboard.txt";
    WriteAll(clip, japanese);
    Child xclip;
    ASSERT_TRUE(xclip.start({"/usr/bin/xclip", "-quiet", "-selection", "clipboard", "-t", "UTF8_STRING", "-i", clip},
                            s.env(), false));
    ASSERT_TRUE(WaitFor(
        [&] {
            std::string held;
            return s.run({"/usr/bin/xclip", "-o", "-selection", "clipboard"}, &held) == 0 && held == japanese;
        },
        20));
    s.type(english);
    ASSERT_TRUE(Step({"ctrl+v", "Return"}, "07-typed"));
    s.key("ctrl+g");
    const bool arrived = WaitFor([&] { return !sink_->Messages().empty(); }, 60);
    ASSERT_TRUE(Step({}, "08-sent"));
    ASSERT_TRUE(arrived) << "nothing reached the SMTP server";
    const std::vector<SinkMessage> sent = sink_->Messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, std::vector<std::string>{"hanako@example.jp"});
    EXPECT_EQ(sent[0].tls, "yes") << "the reply went after STARTTLS";
    const std::string log = ReadAll(PrivateDovecot::Secure().log());
    const size_t login = log.find("Login: user=<" + user_ + ">");
    ASSERT_NE(login, std::string::npos) << "the check logged in";
    EXPECT_NE(log.substr(login, log.find('\n', login) - login).find(", TLS"), std::string::npos) << "over STLS";
    WriteAll(runDir_ + "/sent.eml", sent[0].data);
    Check({"reply", runDir_ + "/sent.eml", mailDir_ + "/04.eml", english + japanese}, "08-reply");

    // Quit (Command-Q) and start again: the folder windows come back where
    // they were, the messages, marks and the sent draft are kept, and the
    // message and draft files are those of before the quit, byte for byte.
    Shot("09-before-quit");
    const std::string before = s.other() + "/before";
    CopyStore(before);
    ASSERT_EQ(s.quitByCommandQ(), 0);
    const Kept first = Keep();
    // The marks as the session left them: read (rows 4, 6, 7), replied (4).
    ASSERT_EQ(first.inbox.size(), 20u);
    for (const auto &[id, flags] : first.inbox) {
        const int n = std::atoi(id.c_str());
        EXPECT_EQ((flags & 0x1) != 0, n != 4 && n != 6 && n != 7) << id << " unread";
        EXPECT_EQ((flags & 0x20) != 0, n == 4) << id << " replied";
    }
    ASSERT_EQ(first.drafts.size(), 1u) << "the sent draft";
    EXPECT_NE(first.drafts.begin()->second & 0x10, 0u) << "the draft is marked sent";
    // The Inbox's folder window; the Just Received window the check opened
    // behind it is never recorded, the read and compose windows are closed.
    EXPECT_EQ(first.windows, std::vector<std::string>{"1 4104 fffb"});

    ASSERT_TRUE(s.start());
    Shot("10-started-again");
    ExpectStoreKept(before);
    const size_t moved = E2eChangedPixels(runDir_ + "/09-before-quit.png", runDir_ + "/10-started-again.png");
    EXPECT_LT(moved, 20000u) << "pixels changed between the screen before the quit and after the start";
    ASSERT_EQ(s.quitByCommandQ(), 0);
    const Kept second = Keep();
    EXPECT_EQ(second.windows, first.windows) << "the folder windows reopened, and where they were";
    EXPECT_EQ(second.places, first.places);
    EXPECT_EQ(second.inbox, first.inbox);
    EXPECT_EQ(second.drafts, first.drafts);

    // The UTF-8 message (row 13): its row and read window show the Japanese
    // (the table's subject was checked above), and a reply to it goes out in
    // ISO-2022-JP with its lines quoted.
    ASSERT_TRUE(s.start());
    s.key("Down");
    for (int i = 0; i < 20; i++)
        s.key("Up");
    for (int i = 0; i < 12; i++)
        s.key("Down");
    ASSERT_TRUE(Step({}, "11-utf8-row"));
    ASSERT_TRUE(Step({"Return"}, "12-utf8-read"));
    ASSERT_TRUE(Step({"ctrl+w", "ctrl+r"}, "13-utf8-reply"));
    const std::string thanks = "Thanks for the minutes.";
    s.type(thanks);
    ASSERT_TRUE(Step({"Return"}, "14-utf8-typed"));
    s.key("ctrl+g");
    const bool answered = WaitFor([&] { return sink_->Messages().size() == 2; }, 60);
    ASSERT_TRUE(Step({}, "15-utf8-sent"));
    ASSERT_TRUE(answered) << "the reply to the UTF-8 message did not reach the SMTP server";
    WriteAll(runDir_ + "/sent-utf8.eml", sink_->Messages()[1].data);
    Check({"reply", runDir_ + "/sent-utf8.eml", mailDir_ + "/13.eml", thanks}, "15-utf8-reply");
    ASSERT_EQ(s.quitByCommandQ(), 0);
}

}  // namespace
