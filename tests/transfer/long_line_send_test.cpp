// A paragraph longer than a line of SMTP may be (998 octets), pasted into a
// new message from another program and sent now to the tests' aiosmtpd,
// reaches the receiver whole: python3's email package reads back exactly
// the paragraph that was pasted, in both set-ups, whether it is ASCII,
// Japanese (which goes as ISO-2022-JP) or lines around it.  No line on the
// wire is longer than SMTP allows.
#include <gtest/gtest.h>

#include <string>

#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_window.h"
#include "platform/host/host.h"
#include "shell/menu_commands.h"
#include "store/templates.h"
#include "tests/common/required_tools.h"
#include "tests/scratch_folder.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/compose_command.h"

namespace {

constexpr UInt32 kPaste = 19;  // of the Edit menu

// 1,500 numbered words: 9,000 bytes on one line.
std::string Words()
{
    std::string text;
    for (int i = 0; i < 1500; i++) {
        char word[8];
        std::snprintf(word, sizeof word, "w%04d", i);
        text += (i ? " " : "") + std::string(word);
    }
    return text;
}

// Japanese sentences with numbers between them, so that the ISO-2022-JP
// form goes in and out of its two-byte set all along: over 9,000 bytes.
std::string Japanese()
{
    std::string text;
    for (int i = 0; i < 700; i++)
        text += "第" + std::to_string(i) + "文です。";
    return text;
}

// The text as a receiver reads it: CR LF lines, and the one line end more
// after the body's last line.
std::string Received(const std::string &pasted)
{
    std::string out;
    for (char c : pasted)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The text's last line end is sent once: one is added only where the
    // pasted text has none.
    return !pasted.empty() && pasted.back() == '\n' ? out : out + "\r\n";
}

class LongLineSend : public SendWindowsTest {};

TEST_P(LongLineSend, APastedLongParagraphArrivesWhole)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    const struct Case {
        const char *name;
        std::string pasted;
    } cases[] = {
        {"ascii", Words()},
        {"japanese", Japanese()},
        {"lines-around", "Hello,\n" + Words() + "\n.\n." + Words() + "\nBye.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        Pump();
        Weg *doc = WinWrtGet(w)->doc;
        TypeInto(w, FleWegFndBid(doc, kWegTo), "friend@example.net");
        TypeInto(w, FleWegFndBid(doc, kWegSubject), "Long");
        Host()->setClipboardText(c.pasted);
        WinWrtWegClkClk(w, FleWegFndBid(doc, kWegBody));
        MenuCommand(w, MnuCmdQut(kPaste));
        const std::string data = SendNow(w, sink);
        ASSERT_FALSE(data.empty()) << "nothing reached the server";
        ScratchFolder dir(std::string("tovano-long-line-") + c.name);
        ReadMail mail;
        ASSERT_TRUE(MailRead(data, dir.path(), &mail)) << mail["error"];
        EXPECT_EQ(mail["0 text"], Received(c.pasted)) << "sent as " << mail["0 cte"] << ", "
                                                      << mail["0 param charset"];
        EXPECT_LE(std::stoi(mail["maxline"]), 998);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSetUps, LongLineSend, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &p) { return p.param ? "Japanese" : "English"; });

}  // namespace
