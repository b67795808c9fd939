// Pictures of compose windows for a person to look at, written as PNG under
// <build>/screenshots/compose/: a reply to a Japanese message with Japanese
// text typed, in the Japanese interface, the standard reply template, a
// draft in each toolbar style and a user template; each checked on the
// screen (the fields' text, the typed lines, the controls at their places).
#include <gtest/gtest.h>

#include "compose_fixture.h"
#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_window.h"
#include "platform/system/bits.h"
#include "platform/system/script.h"
#include "shell/global_records.h"
#include "store/signatures.h"
#include "store/templates.h"

namespace {

class ComposeScreenshot : public ComposeTest {
protected:
    void SetUp() override
    {
        ComposeTest::SetUp();
        prf_ = *global_prf;
    }
    void TearDown() override
    {
        ComposeTest::TearDown();
        *global_prf = prf_;  // the toolbar settings a picture chose
    }
    PrfGbl prf_{};
    void Signature(const std::string &text)
    {
        Sig *sig = FleSigNew();
        ASSERT_NE(sig, nullptr);
        ASSERT_EQ(PtrAndHand(text.data(), sig->text, long(text.size())), noErr);
        EXPECT_EQ(PavLstCat(global_sig->list, sig, 0), 0);
    }
};

TEST_F(ComposeScreenshot, AJapaneseReply)
{
    global_gen->lng_base = 1000;
    SetSystemLanguage(langJapanese);
    AddAccount("sato@example.jp", Sjis("佐藤 一郎").c_str());
    Signature(Sjis("-- \r佐藤 一郎 <sato@example.jp>"));
    std::string msg = "From: =?ISO-2022-JP?B?GyRCOzNFRBsoQiAbJEIyVjtSGyhC?= <yamada@example.jp>\r\n"
                      "To: sato@example.jp\r\n"
                      "Subject: =?ISO-2022-JP?B?GyRCPTVLdiROQkckQTlnJG8kOyRLJEQkJCRGGyhC?=\r\n"
                      "Message-ID: <meeting.7@example.jp>\r\n"
                      "Date: Tue, 15 Dec 2026 09:30:00 +0900\r\n"
                      "MIME-Version: 1.0\r\n"
                      "Content-Type: text/plain; charset=ISO-2022-JP\r\n"
                      "Content-Transfer-Encoding: 7bit\r\n"
                      "\r\n";
    msg += Encode("ISO-2022-JP", "佐藤さん\r\n\r\n土曜日の打ち合わせは午後二時からでよろしいでしょうか。\r\n"
                                 "資料は前日までにお送りします。\r\n\r\n山田\r\n");
    const TocSmr *smr = Receive(msg);
    ASSERT_NE(smr, nullptr);
    WindowRef w = Compose(kTepRpl, smr);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(WinWrtGet(w)->actFld->kind, kWegBody);
    Type("山田さん、");
    Key(0x24, 0x0D);
    Key(0x24, 0x0D);
    Type("承知しました。午後二時に伺います。");
    Key(0x24, 0x0D);
    Snap(w, "japanese_reply");
    ExpectDrawn(w, {Sjis("山田さん、"), Sjis("承知しました。午後二時に伺います。")});
}

TEST_F(ComposeScreenshot, TheStandardReplyTemplate)
{
    AddAccount("bperson@dom.ain", "B. Person");
    FSSpec spec;
    ASSERT_TRUE(FleTepSpc(kTepRpl, &spec));
    WindowRef w = Template(kWrtModTplRpl, kTepRpl, &spec);
    ASSERT_NE(w, nullptr);
    Snap(w, "standard_reply_template");
    ExpectDrawn(w);
}

// A draft in each toolbar style, with the spelling button and both send
// buttons, and the footer below.
TEST_F(ComposeScreenshot, ADraftInEachToolbarStyle)
{
    AddAccount("bperson@dom.ain", "B. Person");
    global_prf->cmp_tbr_layout = 2;
    BitSet(global_prf->bits_b, kPrfB_CmpBtn);
    for (const auto &[style, name] :
         {std::pair<UInt8, const char *>{0x81, "draft_icons"}, {0x82, "draft_labels"}, {0x83, "draft_icons_labels"}}) {
        SCOPED_TRACE(name);
        global_prf->tbr_style = style;
        WindowRef w = Compose(kTepNml, nullptr, "ann@example.org");
        ASSERT_NE(w, nullptr);
        Type("Shall we meet on Friday?");
        Snap(w, name);
        // Typed into the subject, where the new message's caret stands.
        ExpectDrawn(w, {"Shall we meet on Friday?"}, 7);
        ExpectDrawn(w, {"ann@example.org"}, 1);
        WinWrtGet(w)->clsNoAsk = 1;
        WinWrtCls_fre(w);
        WinWrtCls(w);
    }
}

TEST_F(ComposeScreenshot, AUserTemplate)
{
    global_prf->tbr_style = 0x83;
    WindowRef w = Template(kWrtModTpl, kTepNml, nullptr);
    ASSERT_NE(w, nullptr);
    Snap(w, "user_template");
    ExpectDrawn(w);
}

}  // namespace
