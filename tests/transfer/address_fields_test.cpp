// Addresses written one to a line in To, Cc and Bcc, typed (Return between
// them) or pasted from another program (LF or CR LF lines), in both set-ups:
// every address on every line gets the message (the RCPTs the tests'
// aiosmtpd saw) and stands in the header as python3's email package reads
// it; an entry that reads as no address sends nothing and is named.  A
// forward of a letter without Cc names no empty Cc, in its header or in the
// forwarded header lines of its text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_header_commands.h"
#include "compose_windows/compose_window.h"
#include "foundation/error_codes.h"
#include "platform/host/host.h"
#include "shell/information_dialogs.h"
#include "shell/menu_commands.h"
#include "store/templates.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/platform/events/host_script.h"
#include "tests/scratch_folder.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/compose_command.h"

namespace {

namespace hs = host_script;

constexpr UInt32 kPaste = 19;
constexpr UInt32 kWrtHedAddBcc = kWrtHedAddTo + 2;
constexpr SInt16 kCcCts = 3, kBccCts = 5;
constexpr UInt16 kReturnKey = 0x24;

class AddressLines : public SendWindowsTest {
protected:
    void SetUp() override
    {
        SendWindowsTest::SetUp();
        if (HasFatalFailure())
            return;
        account_->SetText(kAcoTxtAdr, "owner@example.org");
    }
    // A new message's window with Bcc added, its subject and body typed.
    WindowRef NewMessage()
    {
        WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
        if (!w)
            return nullptr;
        Pump();
        WinWrtTolHed(w, MnuCmdQut(kWrtHedAddBcc), 0);
        Pump();
        Weg *doc = WinWrtGet(w)->doc;
        TypeInto(w, FleWegFndBid(doc, kWegSubject), "Lines");
        TypeInto(w, FleWegFndBid(doc, kWegBody), "See you.");
        return w;
    }
    // The lines typed into the field, Return pressed between them.
    void TypeLines(WindowRef w, SInt16 kind, const std::vector<std::string> &lines)
    {
        WegEmt *field = FleWegFndBid(WinWrtGet(w)->doc, kind);
        for (size_t i = 0; i < lines.size(); i++) {
            if (i > 0) {
                hs::key(kReturnKey, '\r');
                hs::keyUp(kReturnKey, '\r');
                Pump();
            }
            TypeInto(w, field, lines[i]);
        }
    }
    // The text pasted into the field from another program.
    void PasteInto(WindowRef w, SInt16 kind, const std::string &text)
    {
        WinWrtWegClkClk(w, FleWegFndBid(WinWrtGet(w)->doc, kind));
        Host()->setClipboardText(text);
        MenuCommand(w, MnuCmdQut(kPaste));
        Pump();
    }
    SmtpSink sink_;
    ScratchFolder dir_{"tovano-address-lines"};
};

const char kJapaneseName[] = "\u5C71\u7530 \u592A\u90CE";  // 山田 太郎

TEST_P(AddressLines, EveryAddressOnEveryLineGetsTheMessage)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    const std::string name = GetParam() ? kJapaneseName : "Zo\u00EB Fran\u00E7ois";
    struct Case {
        const char *what;
        bool paste;
        std::vector<std::string> to, cc, bcc;  // typed lines, or pasted texts
        std::string headerTo, headerCc;        // as python3 reads them
    } cases[] = {
        {"typed",
         false,
         {"Alice <alice@example.org>", "Bob <bob@example.org>"},
         {"carol@example.org", name + " <named@example.org>, dave@example.org"},
         {"eve@example.org", "frank@example.org"},
         "Alice <alice@example.org>, Bob <bob@example.org>",
         "carol@example.org, " + name + " <named@example.org>, dave@example.org"},
        {"pasted",
         true,
         {"alice@example.org\nbob@example.org"},
         {"carol@example.org\r\n" + name + " <named@example.org>\r\n\r\ndave@example.org\r\n"},
         {"eve@example.org\rfrank@example.org"},
         "alice@example.org, bob@example.org",
         "carol@example.org, " + name + " <named@example.org>, dave@example.org"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WindowRef w = NewMessage();
        ASSERT_NE(w, nullptr);
        for (const auto &[kind, texts] : {std::pair{SInt16(kWegTo), c.to}, std::pair{kCcCts, c.cc},
                                          std::pair{kBccCts, c.bcc}}) {
            if (c.paste)
                PasteInto(w, kind, texts[0]);
            else
                TypeLines(w, kind, texts);
        }
        const size_t before = sink_.Messages().size();
        const std::string sent = SendNow(w, sink_);
        ASSERT_FALSE(sent.empty());
        std::vector<std::string> rcpt = sink_.Messages()[before].to;
        std::sort(rcpt.begin(), rcpt.end());
        EXPECT_EQ(rcpt, (std::vector<std::string>{"alice@example.org", "bob@example.org", "carol@example.org",
                                                  "dave@example.org", "eve@example.org", "frank@example.org",
                                                  "named@example.org"}));
        ReadMail mail;
        ASSERT_TRUE(MailRead(sent, dir_.path(), &mail)) << mail["error"];
        EXPECT_EQ(mail["header To"], c.headerTo) << sent;
        EXPECT_EQ(mail["header Cc"], c.headerCc) << sent;
        EXPECT_FALSE(mail.Has("Bcc"));
    }
}

// Two addresses run together on one line, or a word that is neither an
// address nor a nickname, stop the send: nothing reaches the server, the
// entry is named, and the window stays for the user to mend it.
TEST_P(AddressLines, AnEntryThatReadsAsNoAddressStopsTheSendAndIsNamed)
{
    ASSERT_NE(sink_.port(), 0u);
    const struct {
        SInt16 kind;
        std::string text, named;
    } cases[] = {
        {kWegTo, "Alice <alice@example.org>Bob <bob@example.org>", "Alice <alice@example.org>Bob <bob@example.org>"},
        {kCcCts, "ok@example.org\nalice@example.orgbob@example.org", "alice@example.orgbob@example.org"},
        {kBccCts, "ok@example.org, nobody at all", "nobody at all"},
        {kWegTo, "ok@example.org\nalice", "alice"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        WindowRef w = NewMessage();
        ASSERT_NE(w, nullptr);
        if (c.kind != kWegTo)
            TypeInto(w, FleWegFndBid(WinWrtGet(w)->doc, kWegTo), "ok@example.org");
        PasteInto(w, c.kind, c.text);
        constexpr UInt32 kSendNow = 64;
        account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink_.port()));
        MenuCommand(w, MnuCmdQut(kSendNow));
        ASSERT_TRUE(RunJobs());
        EXPECT_TRUE(sink_.Messages().empty());
        EXPECT_EQ(LastReport(), kErrBadAddress);
        const DlgInfRpt *report = DlgInfRptGet();
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(report->param + 1), report->param[0]), c.named);
        TocSmr *smr = WinWrtGet(w)->smr;
        EXPECT_EQ(smr->flags & (kSmrSent | kSmrSndWait | kSmrSndNow), 0u);
        EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), w) << "the window stays";
        DlgInfClsAll();
        WinDitSet(w, 0);
        WinWrtCls(w);
    }
}

TEST_P(AddressLines, AForwardWritesNoFieldWithoutAnAddress)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    constexpr UInt32 kForward = 54;
    const struct {
        const char *what;
        std::string cc;  // the letter's Cc line, empty for none
    } cases[] = {{"without Cc", ""}, {"with Cc", "Cc: copy@example.org\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TocSmr *smr = InboxMessage("From: Ann <ann@example.org>\nTo: owner@example.org\n" + c.cc +
                                       "Subject: Plans\nMessage-ID: <plans@example.org>\n"
                                       "Date: Mon, 5 Jan 2026 10:00:00 +0000\n\nSee below.\n",
                                   0);
        ASSERT_NE(smr, nullptr);
        WindowRef w = MessageCommand(smr, kForward);
        ASSERT_NE(w, nullptr);
        TypeInto(w, FleWegFndBid(WinWrtGet(w)->doc, kWegTo), "friend@example.net");
        const std::string sent = SendNow(w, sink_);
        ASSERT_FALSE(sent.empty());
        ReadMail mail;
        ASSERT_TRUE(MailRead(sent, dir_.path(), &mail)) << mail["error"];
        EXPECT_FALSE(mail.Has("Cc")) << sent;
        const std::string text = mail["0 text"];
        EXPECT_NE(text.find("To: owner@example.org\r\n"), std::string::npos) << text;
        if (c.cc.empty())
            EXPECT_EQ(text.find("Cc:"), std::string::npos) << text;
        else
            EXPECT_NE(text.find("\r\nCc: copy@example.org\r\nSubject: Plans\r\n"), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(SetUps, AddressLines, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Japanese" : "English"; });

}  // namespace
