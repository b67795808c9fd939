// Japanese mail in an English set-up (LANG=C.UTF-8), tried as a user tries
// it: the real program under Xvfb fetches an ISO-2022-JP letter from the
// private Dovecot, the letter is opened, its text copied (other programs
// read the clipboard with xclip), answered with a typed line and sent; then
// a new message gets the copied text pasted and is sent.  Japanese that
// another program holds on the X clipboard is pasted and sent too.  What
// the tests' aiosmtpd received, read by python3's email package, is the
// Japanese the windows showed.  Each step leaves a screenshot in "e2e-english" of the
// build (kept when a step fails or TOVANO_E2E_KEEP is set).
#include <gtest/gtest.h>

#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"
#include "tests/e2e/e2e_run.h"
#include "tests/platform/host/child_process.h"
#include "tests/transfer/mail_reader.h"

namespace {

const std::string kSubject = "日本語の件名テスト";
const std::string kSender = "山田太郎";
const std::string kLines[] = {"こんにちは、山田です。", "資料をお送りします。"};

// The letter as a Japanese mailer writes it: ISO-2022-JP words and body.
std::string Letter()
{
    return MadeLetter(kSubject, kSender, "yamada@example.jp", kLines[0] + "\n" + kLines[1] + "\n", "iso-2022-jp",
                      "reader@example.org", "<01.e2e@example.org>");
}

class EnglishSetUpJapaneseMail : public E2eRun {
protected:
    void SetUp() override
    {
        REQUIRE_LOCALHOST();  // the SMTP server's name
        REQUIRE_PRESENT(Begin("C.UTF-8", "e2e-english"));
        REQUIRE_TOOL("xclip");
    }
    // The newest message the server received, as python3 reads it.
    ReadMail Received(size_t count)
    {
        ReadMail mail;
        const bool arrived = WaitFor([&] { return sink_->Messages().size() >= count; }, 60);
        EXPECT_TRUE(arrived) << "nothing reached the SMTP server";
        if (!arrived)
            return mail;
        EXPECT_TRUE(MailRead(sink_->Messages().back().data, mailDir_, &mail)) << mail["error"];
        return mail;
    }
};

TEST_F(EnglishSetUpJapaneseMail, RepliesAndPastedTextArriveAsTheJapaneseShown)
{
    ProgramSession &s = *session_;
    ASSERT_NO_FATAL_FAILURE(StartPeers("english", "english pass", {Letter()}));
    WriteAccount("english pass");

    ASSERT_TRUE(s.start());
    s.key("ctrl+m");
    ASSERT_TRUE(WaitFor([&] { return E2eIdsIn(Mailbox("_Inbox")) == 1; }, 60));
    ASSERT_TRUE(Step({}, "01-checked"));
    // The letter opened from the In window.
    ASSERT_TRUE(Step({"Down", "Up", "Return"}, "02-letter"));

    // Select All, Copy: other programs get the text as the window shows it.
    ASSERT_TRUE(Step({"ctrl+a", "ctrl+c"}, "03-copied"));
    std::string held;
    ASSERT_EQ(s.run({"/usr/bin/xclip", "-o", "-selection", "clipboard"}, &held), 0);
    EXPECT_NE(held.find(kLines[0] + "\n" + kLines[1]), std::string::npos) << held;

    // Reply (Command-R), a line typed, Send Now (Command-G).
    ASSERT_TRUE(Step({"ctrl+r"}, "04-reply"));
    s.type("Thanks, got it. ");
    ASSERT_TRUE(Step({}, "05-typed"));
    s.key("ctrl+g");
    const ReadMail reply = Received(1);
    ASSERT_TRUE(Step({}, "06-sent"));
    EXPECT_EQ(reply["header To"], kSender + " <yamada@example.jp>");
    EXPECT_EQ(reply["header Subject"], "Re: " + kSubject);
    const std::string quoted = reply["0 text"];
    EXPECT_NE(quoted.find("Thanks, got it. "), std::string::npos) << quoted;
    for (const std::string &line : kLines)
        EXPECT_NE(quoted.find(">" + line + "\r\n"), std::string::npos) << line << " quoted in:\n" << quoted;

    // A new message (Command-N) with the copied text pasted into its body.
    s.key("ctrl+n");
    ASSERT_TRUE(s.settle(64));
    s.type("friend@example.net");
    s.key("Tab");
    s.key("Tab");
    s.type("Pasted");
    s.press({{300, 220}});  // into the body
    ASSERT_TRUE(Step({"ctrl+v"}, "07-pasted"));
    s.key("ctrl+g");
    const ReadMail pasted = Received(2);
    ASSERT_TRUE(Step({}, "08-sent"));
    EXPECT_EQ(pasted["header Subject"], "Pasted");
    EXPECT_NE(pasted["0 text"].find(kLines[0] + "\r\n" + kLines[1] + "\r\n"), std::string::npos)
        << pasted["0 text"];
    EXPECT_EQ(s.quitByCommandQ(), 0);
}

// Japanese that another program holds on the X clipboard (xclip offering
// it as UTF8_STRING) pasted into a new message's Subject and body, which
// held only ASCII: both take it as Japanese, and it arrives so.
TEST_F(EnglishSetUpJapaneseMail, JapaneseFromAnotherProgramArrivesAsPasted)
{
    ProgramSession &s = *session_;
    ASSERT_NO_FATAL_FAILURE(StartPeers("pasting", "pasting pass", {Letter()}));
    WriteAccount("pasting pass");
    ASSERT_TRUE(s.start());
    const std::string held = "日本語のテスト";
    const std::string file = runDir_ + "/clipboard.txt";
    WriteAll(file, held);
    // xclip holds the selection in the foreground until the test ends.
    Child clip;
    ASSERT_TRUE(clip.start({"/usr/bin/xclip", "-quiet", "-selection", "clipboard", "-t", "UTF8_STRING", "-i", file},
                           s.env(), false));
    ASSERT_TRUE(WaitFor(
        [&] {
            std::string out;
            return s.run({"/usr/bin/xclip", "-o", "-selection", "clipboard"}, &out) == 0 && out == held;
        },
        10));

    s.key("ctrl+n");
    ASSERT_TRUE(s.settle(64));
    s.type("friend@example.net");
    s.key("Tab");
    s.key("Tab");
    ASSERT_TRUE(Step({"ctrl+v"}, "11-subject-pasted"));
    s.press({{300, 220}});  // into the body
    ASSERT_TRUE(Step({"ctrl+v"}, "12-body-pasted"));
    s.key("ctrl+g");
    const ReadMail pasted = Received(1);
    ASSERT_TRUE(Step({}, "13-sent"));
    EXPECT_EQ(pasted["header Subject"], held);
    EXPECT_EQ(pasted["0 text"].rfind(held + "\r\n", 0), 0u) << pasted["0 text"];

    EXPECT_EQ(s.quitByCommandQ(), 0);
}

}  // namespace
