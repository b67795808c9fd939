// Signs that Roman text gave up its codes for (π Ω ≤ ≥ ≠ ≈ ∂ ∏ ◊ ⁄ ı ﬁ ﬂ and
// the accents), typed or pasted into a new message in the English set-up,
// arrive as they were: a field of ASCII takes the Japanese script, which
// keeps them all, and the text goes in UTF-8.  Beside them, the Latin-1 letters that
// took those codes in incoming mail are still shown, copied and answered as
// themselves.  Judged by what the tests' aiosmtpd received, read by
// python3's email package.
#include <gtest/gtest.h>

#include <string>

#include "compose_windows/compose_window.h"
#include "platform/events/events.h"
#include "platform/host/host.h"
#include "platform/system/script.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "shell/text_services.h"
#include "store/composed_documents.h"
#include "store/element_scripts.h"
#include "store/templates.h"
#include "tests/common/required_tools.h"
#include "tests/scratch_folder.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/compose_command.h"

namespace {

constexpr UInt32 kCopy = 18, kPaste = 19, kSelectAll = 22, kReply = 51;

std::string gLost;
void RecordLost(const char *utf8) { gLost += utf8; }

class RomanSignsEnglish : public SendStoreTest {
protected:
    void SetUp() override
    {
        SendStoreTest::SetUp();
        SetUpAs(false);
        ASSERT_EQ(FleTepInt(), 0);
        WindowStartUp();
        savedTsm_ = global_ges->tsm;  // inline input, as the program starts it
        global_ges->tsm = true;
        TsmInt();
        ASSERT_TRUE(global_ges->tsm_in_use);
        gLost.clear();
        SetLostTextHandler(RecordLost);
    }
    void TearDown() override
    {
        SetLostTextHandler(nullptr);
        TsmFin();
        global_ges->tsm_in_use = false;
        global_ges->tsm = savedTsm_;
        SendStoreTest::TearDown();
    }
    ReadMail Sent(WindowRef w)
    {
        ReadMail mail;
        const std::string data = SendNow(w, sink_);
        EXPECT_FALSE(data.empty()) << "nothing reached the server";
        EXPECT_TRUE(MailRead(data, dir_.path(), &mail)) << mail["error"];
        return mail;
    }
    SmtpSink sink_;
    ScratchFolder dir_{"tovano-roman-signs"};
    UInt8 savedTsm_ = 0;
};

TEST_F(RomanSignsEnglish, TypedAndPastedSignsArriveAsTheyWere)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    const struct {
        const char *what;
        bool pasted;
        std::string subject, body;
    } cases[] = {
        {"pasted", true, "Resistor 4.7 k\u03A9 \u2264 5%", "x \u2264 2\u03C0 \u2248 6.28, \u2202 \u220F \u2260 \u2265 0"},
        {"typed", false, "Resistor 4.7 k\u03A9 \u2264 5%", "x \u2264 2\u03C0 \u2248 6.28, \u2202 \u220F \u2260 \u2265 0"},
        {"pasted", true, "\uFB01le \u25CA",
         "\uFB01\uFB02 \u25CA 1\u20442 \u0131 \u02D8 \u02D9 \u02DA \u02DD \u02DB \u02C7 \u2026"},
        {"typed", false, "\uFB01le \u25CA",
         "\uFB01\uFB02 \u25CA 1\u20442 \u0131 \u02D8 \u02D9 \u02DA \u02DD \u02DB \u02C7 \u2026"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.body);
        gLost.clear();
        WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        Pump();
        Weg *doc = WinWrtGet(w)->doc;
        TypeInto(w, FleWegFndBid(doc, kWegTo), "friend@example.net");
        for (const auto &[bid, text] : {std::pair{kWegSubject, c.subject}, std::pair{kWegBody, c.body}}) {
            if (c.pasted) {
                TypeInto(w, FleWegFndBid(doc, bid), "");
                Host()->setClipboardText(text);
                MenuCommand(w, MnuCmdQut(kPaste));
                Pump();
            } else {
                TypeInto(w, FleWegFndBid(doc, bid), text);
            }
        }
        EXPECT_EQ(gLost, "") << "no character is left out";
        const ReadMail mail = Sent(w);
        EXPECT_EQ(mail["header Subject"], c.subject);
        EXPECT_EQ(mail["0 text"].substr(0, c.body.size()), c.body);
    }
}

// The Latin-1 letters that hold those codes in incoming mail: shown (and
// copied) as themselves and answered so.
TEST_F(RomanSignsEnglish, LatinOneLettersOfIncomingMailStayThemselves)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    const std::string name = "\u00DE\u00F3r\u00F0ur", subject = "Fundur \u00BD \u00D7 2";
    const std::string body = "\u00DE\u00F3r\u00F0ur: \u00BD \u00D7 \u00F0 \u00B9\u00B2\u00B3 \u00A4";
    // Written by python3's email package in UTF-8 (a letter filed by the
    // store's import path keeps an ISO-8859-1 body as it came).
    TocSmr *smr = InboxMessage(MadeLetter(subject, name, "thordur@example.is", body + "\n", "utf-8"), 0);
    ASSERT_NE(smr, nullptr);
    WindowRef reader = Reader(smr);
    ASSERT_NE(reader, nullptr);
    MenuCommand(reader, MnuCmdQut(kSelectAll));
    MenuCommand(reader, MnuCmdQut(kCopy));
    EXPECT_EQ(Host()->clipboardText(), body + "\n");
    WindowRef w = MessageCommand(smr, kReply);
    ASSERT_NE(w, nullptr);
    const ReadMail mail = Sent(w);
    EXPECT_EQ(mail["header To"], name + " <thordur@example.is>");
    EXPECT_EQ(mail["header Subject"], "Re: " + subject);
    EXPECT_NE(mail["0 text"].find(">" + body + "\r\n"), std::string::npos) << mail["0 text"];
}

}  // namespace
