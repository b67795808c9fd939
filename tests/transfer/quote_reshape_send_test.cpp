// A quotation reshaped in a new message (Edit > Wrap, Unwrap and Reflow over
// the whole body) and sent now to the tests' aiosmtpd arrives as the window
// shows it: python3's email package reads back each quoted line with its
// marks, paragraphs joined only with lines of their own quote level, and the
// attribution and the signature separator on lines of their own; Japanese
// text re-flows without blanks between its characters.  Both set-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_window.h"
#include "platform/host/host.h"
#include "shell/menu_commands.h"
#include "store/accounts.h"
#include "store/templates.h"
#include "tests/common/required_tools.h"
#include "tests/scratch_folder.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/compose_command.h"

namespace {

// Items of the Edit menu.
constexpr UInt32 kPaste = 19, kSelectAll = 22, kReflow = 24, kUnwrap = 27, kWrap = 28;

// Lines as a receiver reads them: CR LF, and one more after the last.
std::string Received(const std::string &text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out + "\r\n";
}

// A reply's quotation: the attribution, a quoted paragraph of three lines,
// an empty quoted line, a paragraph quoted twice, and the quoted signature.
const char *const kReply = "On Monday, Ann wrote:\n"
                           ">The meeting moves to the large room\n"
                           ">on the second floor, next to the\n"
                           ">kitchen.\n"
                           ">\n"
                           ">> Where is it\n"
                           ">> now?\n"
                           ">-- \n"
                           ">Ann Example\n"
                           ">Room 12";

class QuoteReshapeSend : public SendWindowsTest {
protected:
    void SetUp() override
    {
        SendWindowsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The quote marks as a start makes them: the user's ">,|" and the
        // program's own.
        ASSERT_EQ(FleAcoQuoInt(), 0);
    }
    void TearDown() override
    {
        FleAcoQuoFre();
        SendStoreTest::TearDown();
    }
};

TEST_P(QuoteReshapeSend, QuotationsArriveAsReshaped)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    const struct Case {
        const char *name;
        UInt32 command;
        SInt16 column;  // the window's wrap column (Wrap breaks two before it)
        std::string body;
        std::string sent;
    } cases[] = {
        {"wrap", kWrap, 24, kReply,
         "On Monday, Ann wrote:\n"
         ">The meeting moves to\n"
         ">the large room\n"
         ">on the second floor,\n"
         ">next to the\n"
         ">kitchen.\n"
         ">\n"
         ">> Where is it\n"
         ">> now?\n"
         ">-- \n"
         ">Ann Example\n"
         ">Room 12"},
        {"wrap-deep", kWrap, 20, "> > a quoted line that is long\nplain words that go on and on",
         "> > a quoted line\n"
         "> > that is long\n"
         "plain words that\n"
         "go on and on"},
        {"unwrap", kUnwrap, 72, kReply,
         "On Monday, Ann wrote:\n"
         ">The meeting moves to the large room on the second floor, next to the kitchen.\n"
         ">\n"
         ">> Where is it now?\n"
         ">-- \n"
         ">Ann Example\n"
         ">Room 12"},
        {"unwrap-spaced", kUnwrap, 72, "Thanks.\nOn Monday, Ann wrote:\n> one\n> two\n\n-- \nMe\nHere",
         "Thanks.\n"
         "On Monday, Ann wrote:\n"
         "> one two\n"
         "\n"
         "-- \n"
         "Me\n"
         "Here"},
        {"reflow", kReflow, 30, kReply,
         "On Monday, Ann wrote:\n"
         ">The meeting moves to the\n"
         ">large room on the second\n"
         ">floor, next to the kitchen.\n"
         ">\n"
         ">>Where is it now?\n"
         ">-- \n"
         ">Ann Example\n"
         ">Room 12"},
        {"reflow-japanese", kReflow, 20, ">日本語の文章を引用して\n>折り返します。\n>-- \n>署名",
         ">日本語の文章を引用\n"
         ">して折り返します。\n"
         ">-- \n"
         ">署名"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!GetParam() && std::string(c.name) == "reflow-japanese")
            continue;  // the English set-up keeps no Japanese text
        WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        Pump();
        WinWrtRfc *rfc = WinWrtGet(w);
        Weg *doc = rfc->doc;
        TypeInto(w, FleWegFndBid(doc, kWegTo), "friend@example.net");
        TypeInto(w, FleWegFndBid(doc, kWegSubject), c.name);
        Host()->setClipboardText(c.body);
        WinWrtWegClkClk(w, FleWegFndBid(doc, kWegBody));
        MenuCommand(w, MnuCmdQut(kPaste));
        rfc->wrpClm = c.column;
        MenuCommand(w, MnuCmdQut(kSelectAll));
        MenuCommand(w, MnuCmdQut(c.command));
        const std::string data = SendNow(w, sink);
        ASSERT_FALSE(data.empty()) << "nothing reached the server";
        ScratchFolder dir(std::string("tovano-quote-reshape-") + c.name);
        ReadMail mail;
        ASSERT_TRUE(MailRead(data, dir.path(), &mail)) << mail["error"];
        EXPECT_EQ(mail["0 text"], Received(c.sent));
    }
}

// A reply's quotation wrapped and then unwrapped (Select All before each)
// arrives as it was: each quoted paragraph one line at its own level, an
// attribution and a signature on lines of their own, whatever the words:
// a ">" in the text where a line is broken stays text, at every column.
TEST_P(QuoteReshapeSend, UnwrapGivesBackWhatWrapBroke)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    const std::string longReply =
        "Thanks, see below.\n"
        "On Monday, Ann wrote:\n"
        "> The meeting moves to the large room on the second floor, next to the kitchen, "
        "because the small one is being painted this week and next.\n"
        ">\n"
        "> Please bring the figures for the third quarter, and the notes from the last "
        "meeting if you still have them; we will go through both.\n"
        "> > Where is the large room now, and is there a projector in it for the slides?\n"
        "> -- \n"
        "> Ann Example";
    const std::string signs = "> if a > b and b > c then a > c, so x > y > z holds > always > here > too";
    struct Case {
        std::string name, body;
        std::vector<SInt16> columns;
        bool japanese = false;
    };
    const std::vector<Case> cases = {
        {"reply", longReply, {40, 50, 72}},
        {"signs", signs, {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}},
        {"japanese",
         "> 会議は来週の月曜日に二階の大会議室で行います。資料を忘れずにお持ちください。\n"
         "> > 大会議室はどこにありますか？",
         {20, 30},
         true},
    };
    for (const Case &c : cases) {
        if (c.japanese && !GetParam())
            continue;  // the English set-up keeps no Japanese text
        for (SInt16 column : c.columns) {
            SCOPED_TRACE(c.name + " at column " + std::to_string(column));
            WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(w, nullptr);
            Pump();
            WinWrtRfc *rfc = WinWrtGet(w);
            Weg *doc = rfc->doc;
            TypeInto(w, FleWegFndBid(doc, kWegTo), "friend@example.net");
            TypeInto(w, FleWegFndBid(doc, kWegSubject), c.name);
            Host()->setClipboardText(c.body);
            WinWrtWegClkClk(w, FleWegFndBid(doc, kWegBody));
            MenuCommand(w, MnuCmdQut(kPaste));
            rfc->wrpClm = column;
            MenuCommand(w, MnuCmdQut(kSelectAll));
            MenuCommand(w, MnuCmdQut(kWrap));
            const std::string wrapped = FieldText(rfc->bdyFld);
            EXPECT_NE(wrapped.find('\r'), std::string::npos) << "Wrap broke the lines";
            MenuCommand(w, MnuCmdQut(kSelectAll));
            MenuCommand(w, MnuCmdQut(kUnwrap));
            const std::string data = SendNow(w, sink);
            ASSERT_FALSE(data.empty()) << "nothing reached the server";
            ScratchFolder dir("tovano-quote-unwrap-" + c.name);
            ReadMail mail;
            ASSERT_TRUE(MailRead(data, dir.path(), &mail)) << mail["error"];
            EXPECT_EQ(mail["0 text"], Received(c.body));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSetUps, QuoteReshapeSend, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &p) { return p.param ? "Japanese" : "English"; });

}  // namespace
