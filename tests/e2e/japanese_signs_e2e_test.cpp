// A price and the signs two Japanese tables name differently, tried as a user
// tries them in the Japanese set-up (LANG=ja_JP.UTF-8): the real program
// under Xvfb fetches a UTF-8 letter from the private Dovecot, the letter is
// opened and its text copied (xclip reads what other programs get), then
// answered with a price pasted from another program and sent.  What the
// tests' aiosmtpd received, read by python3's email package, holds each sign
// as it came in, a yen sign as a yen sign and a backslash as a backslash.
// Each step leaves a screenshot in "e2e-japanese-signs" of the build.
#include <gtest/gtest.h>

#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"
#include "tests/e2e/e2e_run.h"
#include "tests/platform/host/child_process.h"
#include "tests/transfer/mail_reader.h"

namespace {

const std::string kSubject = "価格のお知らせ";
const std::string kLine = "〜 ～ − ‖ — ¢ £ ¬ ¥1000 C:\\dir";
// As it leaves the program: the yen sign kept as the full-width one.
const std::string kLineOut = "〜 ～ − ‖ — ¢ £ ¬ ￥1000 C:\\dir";
const std::string kPasted = "¥500 — ～ \\\\share";
const std::string kPastedOut = "￥500 — ～ \\\\share";

class JapaneseSetUpSigns : public E2eRun {
protected:
    void SetUp() override
    {
        REQUIRE_LOCALHOST();  // the SMTP server's name
        REQUIRE_PRESENT(Begin("ja_JP.UTF-8", "e2e-japanese-signs"));
        REQUIRE_TOOL("xclip");
    }
};

TEST_F(JapaneseSetUpSigns, ACopyAndAReplyKeepEverySignAndThePrice)
{
    ProgramSession &s = *session_;
    ASSERT_NO_FATAL_FAILURE(StartPeers("signs", "signs pass",
                                       {MadeLetter(kSubject, "山田太郎", "yamada@example.jp", kLine + "\n", "utf-8",
                                                   "reader@example.org", "<01.e2e@example.org>")}));
    WriteAccount("signs pass");
    ASSERT_TRUE(s.start());
    s.key("ctrl+m");
    ASSERT_TRUE(WaitFor([&] { return E2eIdsIn(Mailbox("_Inbox")) == 1; }, 60));
    // The In window shows the letter's row before a key selects it.
    ASSERT_TRUE(Step({}, "01-checked"));
    ASSERT_TRUE(Step({"Down", "Up", "Return"}, "01-letter"));

    ASSERT_TRUE(Step({"ctrl+a", "ctrl+c"}, "02-copied"));
    std::string held;
    const bool copied = WaitFor(
        [&] {
            return s.run({"/usr/bin/xclip", "-o", "-selection", "clipboard"}, &held) == 0 &&
                   held.find(kLineOut + "\n") != std::string::npos;
        },
        10);
    EXPECT_TRUE(copied) << held;

    // Another program's price on the clipboard, pasted into the reply.
    const std::string file = runDir_ + "/clipboard.txt";
    WriteAll(file, kPasted);
    Child clip;
    ASSERT_TRUE(clip.start({"/usr/bin/xclip", "-quiet", "-selection", "clipboard", "-t", "UTF8_STRING", "-i", file},
                           s.env(), false));
    ASSERT_TRUE(WaitFor(
        [&] {
            std::string out;
            return s.run({"/usr/bin/xclip", "-o", "-selection", "clipboard"}, &out) == 0 && out == kPasted;
        },
        10));
    ASSERT_TRUE(Step({"ctrl+r"}, "03-reply"));
    ASSERT_TRUE(Step({"ctrl+v", "Return"}, "04-pasted"));
    s.key("ctrl+g");
    ASSERT_TRUE(WaitFor([&] { return !sink_->Messages().empty(); }, 60)) << "nothing reached the SMTP server";
    ASSERT_TRUE(Step({}, "05-sent"));
    ReadMail reply;
    ASSERT_TRUE(MailRead(sink_->Messages().back().data, mailDir_, &reply)) << reply["error"];
    const std::string text = reply["0 text"];
    EXPECT_NE(text.find(kPastedOut + "\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(">" + kLineOut + "\r\n"), std::string::npos) << text;
    EXPECT_EQ(s.quitByCommandQ(), 0);
}

}  // namespace
