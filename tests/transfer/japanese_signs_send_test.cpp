// Signs that two tables of Japanese text name differently, and the yen sign,
// on their way out of the store in both set-ups: a UTF-8 letter holding every
// character the program's Japanese table holds is filed, shown, copied,
// answered, and text is pasted into the answer from another program; what
// the tests' aiosmtpd received, read by python3's email package, holds the
// same code points.  A yen sign stays a yen sign (the full-width one once
// filed), a backslash a backslash.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "compose_windows/compose_window.h"
#include "platform/host/host.h"
#include "platform/system/japanese_chars.h"
#include "platform/system/script.h"
#include "shell/menu_commands.h"
#include "store/composed_documents.h"
#include "store/element_scripts.h"
#include "store/templates.h"
#include "tests/common/required_tools.h"
#include "tests/scratch_folder.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"

namespace {

// Items of the Edit and Message menus, as the menu table numbers them.
constexpr UInt32 kCopy = 18, kPaste = 19, kSelectAll = 22, kReply = 51;

// The signs as a UTF-8 mailer writes them, and as they leave the program
// (the yen sign as the full-width one, which is where it is kept).
const std::string kSigns = "\u301C \uFF5E \u2212 \u2016 \u2014 \u2015 \u00A2 \u00A3 \u00AC \u00A5" "1000 C:\\dir";
const std::string kSignsOut = "\u301C \uFF5E \u2212 \u2016 \u2014 \u2015 \u00A2 \u00A3 \u00AC \uFFE5" "1000 C:\\dir";
// Pasted from another program into the reply.
const std::string kPasted = "\u8CBC\u4ED8 \u00A5" "500 \u2014 \uFF5E \u301C \uFFE0 \\\\share";
const std::string kPastedOut = "\u8CBC\u4ED8 \uFFE5" "500 \u2014 \uFF5E \u301C \uFFE0 \\\\share";

void PutUtf8(UInt32 c, std::string *out)
{
    if (c < 0x800) {
        *out += char(0xC0 | (c >> 6));
        *out += char(0x80 | (c & 0x3F));
    } else {
        *out += char(0xE0 | (c >> 12));
        *out += char(0x80 | ((c >> 6) & 0x3F));
        *out += char(0x80 | (c & 0x3F));
    }
}

// Every character beyond ASCII that the Japanese table reads a code as, once,
// in the order of their codes.
std::string EveryCharacter()
{
    std::set<UInt32> seen;
    std::string out;
    auto add = [&](UInt32 c) {
        if (c >= 0x80 && seen.insert(c).second)
            PutUtf8(c, &out);
    };
    for (int b = 0xA1; b <= 0xDF; b++)
        add(JapaneseByteUnicode(UInt8(b)));
    for (int lead = 0x81; lead <= 0xFC; lead++)
        for (int trail = 0x40; trail <= 0xFC; trail++)
            add(JapanesePairUnicode(UInt8(lead), UInt8(trail)));
    return out;
}

// The text without blanks, line ends and quotation marks: what is left of
// a quotation once its lines are taken apart.
std::string Bare(const std::string &text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\r' && c != '\n' && c != '>')
            out += c;
    return out;
}

// Cut into lines of 30 characters.
std::string Lines(const std::string &utf8)
{
    std::string out;
    int n = 0;
    for (size_t i = 0; i < utf8.size();) {
        const size_t len = Utf8CharacterLength(utf8, i);
        out.append(utf8, i, len);
        i += len;
        if (++n % 30 == 0)
            out += '\n';
    }
    return out + "\n";
}

class JapaneseSigns : public SendWindowsTest {
protected:
    SmtpSink sink_;
    ScratchFolder dir_{"tovano-japanese-signs"};
};

TEST_P(JapaneseSigns, EveryCharacterFiledComesBackInACopyAndAReply)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    const std::string every = EveryCharacter();
    ASSERT_GT(every.size(), 7000u * 2);
    const std::string subject = "\u4FA1\u683C " + kSigns;
    TocSmr *smr = InboxMessage(
        MadeLetter(subject, "\u5C71\u7530", "yamada@example.jp", kSigns + "\n" + Lines(every), "utf-8"), 0);
    ASSERT_NE(smr, nullptr);

    // Copied from the read window: the signs as they are kept.
    WindowRef reader = Reader(smr);
    ASSERT_NE(reader, nullptr);
    MenuCommand(reader, MnuCmdQut(kSelectAll));
    MenuCommand(reader, MnuCmdQut(kCopy));
    const std::string copied = Host()->clipboardText();
    EXPECT_EQ(copied.substr(0, kSignsOut.size() + 1), kSignsOut + "\n");
    EXPECT_NE(Bare(copied).find(Bare(every)), std::string::npos) << "a character changed on the clipboard";

    // Answered, with text from another program pasted above the quotation.
    WindowRef w = MessageCommand(smr, kReply);
    ASSERT_NE(w, nullptr);
    WegEmt *body = FleWegFndBid(WinWrtGet(w)->doc, kWegBody);
    EXPECT_EQ(FleWegSptGet(body), smJapanese);
    TypeInto(w, body, "");
    Host()->setClipboardText(kPasted + "\n");
    MenuCommand(w, MnuCmdQut(kPaste));
    Pump();
    const std::string sent = SendNow(w, sink_);
    ASSERT_FALSE(sent.empty()) << "nothing reached the server";
    ReadMail mail;
    ASSERT_TRUE(MailRead(sent, dir_.path(), &mail)) << mail["error"];
    EXPECT_EQ(mail["header Subject"], "Re: \u4FA1\u683C " + kSignsOut);
    const std::string text = mail["0 text"];
    EXPECT_NE(text.find(kPastedOut + "\r\n"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find(">" + kSignsOut + "\r\n"), std::string::npos) << text.substr(0, 400);
    const std::string bareText = Bare(text), bareEvery = Bare(every);
    if (bareText.find(bareEvery) == std::string::npos) {
        // Name the first character that changed.
        const size_t from = bareText.find(bareEvery.substr(0, 6));
        ASSERT_NE(from, std::string::npos) << "the quotation lost its start";
        size_t i = 0;
        while (i < bareEvery.size() && from + i < bareText.size() && bareEvery[i] == bareText[from + i])
            i++;
        while (i > 0 && (UInt8(bareEvery[i]) & 0xC0) == 0x80)
            i--;
        ADD_FAILURE() << "quoted as " << bareText.substr(from + i, 9) << ", filed as " << bareEvery.substr(i, 9);
    }
}

INSTANTIATE_TEST_SUITE_P(SetUps, JapaneseSigns, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Japanese" : "English"; });

}  // namespace
