// The compose window's menu commands: which it takes, paste as quotation
// (Japanese text checked with iconv), reshaping at a column asked for, the
// view toggles keeping the text area, and the related messages of the
// message a draft answers.
#include <gtest/gtest.h>

#include <string>

#include "compose_fixture.h"
#include "compose_windows/compose_chrome.h"
#include "compose_windows/compose_commands.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_view_toggles.h"
#include "compose_windows/compose_window.h"
#include "dialog_script.h"
#include "foundation/quoting.h"
#include "mail_store_fixture.h"
#include "platform/host/key_codes.h"
#include "platform/windows/windows.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "shell/modal_dialogs.h"
#include "shell/window_hooks.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_base.h"
#include "store/preferences.h"
#include "store/templates.h"
#include "tests/common/iconv_text.h"
#include "tests/platform/events/host_script.h"

namespace ds = dialog_script;
namespace hs = host_script;

namespace {

WEReference View(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

const char kAsked[] = "From: Ann Example <ann@example.org>\r\n"
                      "To: B. Person <bperson@dom.ain>\r\n"
                      "Subject: Lunch\r\n"
                      "Date: Mon, 1 Jan 2024 12:00:00 +0000\r\n"
                      "Message-ID: <lunch.7@example.org>\r\n"
                      "\r\n"
                      "Shall we?\r\n";

}  // namespace

class ComposeMenuCommands : public ComposeTest {
protected:
    void SetUp() override
    {
        ComposeTest::SetUp();
        AddAccount("bperson@dom.ain", "B. Person");
    }
    WindowRef WithBody(const std::string &text, SInt32 start, SInt32 end)
    {
        WindowRef w = Compose(kTepNml, nullptr, "ann@example.org");
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        WegEmt *body = WinWrtGet(w)->bdyFld;
        WinWrtWegClkClk(w, body);
        WESetSelection(0, WEGetTextLength(View(body)), View(body));
        EXPECT_EQ(WEInsert(text.data(), SInt32(text.size()), nullptr, nullptr, View(body)), noErr);
        WEClearUndo(View(body));
        WESetSelection(start, end, View(body));
        WinDitSet(w, false);
        return w;
    }
};

TEST_F(ComposeMenuCommands, TheWindowTakesItsCommandsAndNoOthers)
{
    WindowRef w = WithBody("x", 0, 0);
    ASSERT_NE(w, nullptr);
    for (UInt32 q : {25u, 26u, 34u, 49u, 61u, 98u})
        EXPECT_FALSE(WinWrtMnuSel(w, kMnuCmdQut + q, 0)) << q;
    for (UInt32 q : {16u, 18u, 22u, 23u, 27u, 29u, 30u, 31u, 32u, 33u, 60u})
        EXPECT_TRUE(WinWrtMnuSel(w, kMnuCmdQut + q, 0)) << q;
}

TEST_F(ComposeMenuCommands, PasteAsQuotationQuotesEveryLineOfJapaneseText)
{
    WindowRef w = WithBody("", 0, 0);
    ASSERT_NE(w, nullptr);
    WegEmt *body = WinWrtGet(w)->bdyFld;
    const std::string utf8 = "日本語の文\r二行目です";
    const std::string sjis = Sjis(utf8);
    ASSERT_EQ(ScpClr(), noErr);
    ASSERT_EQ(ScpPut(Size(sjis.size()), FOUR_CHAR_CODE("TEXT"), sjis.data()), noErr);
    // The mark quoting puts before a line: what an empty text gets.
    Handle empty = NewHandle(0);
    TxtInsPbl(empty);
    const std::string mark(*empty, size_t(GetHandleSize(empty)));
    DisposeHandle(empty);
    ASSERT_FALSE(mark.empty());
    EXPECT_TRUE(WinWrtMnuSel(w, kMnuCmdQut + 20, 0));
    const std::string got = FieldText(body);
    EXPECT_EQ(test_common::Iconv(got, "UTF-8", "SHIFT_JIS"), mark + "日本語の文\r" + mark + "二行目です");
    EXPECT_TRUE(WinDitIss(w));
    EXPECT_TRUE(WinWrtGet(w)->mrkDty);
    // One Undo takes it away; without text on the clipboard nothing happens.
    EXPECT_TRUE(WinWrtMnuSel(w, kMnuCmdQut + 16, 0));
    EXPECT_EQ(FieldText(body), "");
    ASSERT_EQ(ScpClr(), noErr);
    EXPECT_TRUE(WinWrtMnuSel(w, kMnuCmdQut + 20, 0));
    EXPECT_EQ(FieldText(body), "");
}

// Wrap with Shift: the column is asked first, proposed two less than the
// wrap column; Cancel does nothing.
TEST_F(ComposeMenuCommands, WrapWithShiftAsksTheColumn)
{
    WindowRef w = WithBody("aaa bbb ccc ddd", 0, 15);
    ASSERT_NE(w, nullptr);
    global_ena[63] = 1;  // Shift was down when the menus were adjusted
    for (bool ok : {false, true}) {
        std::string offered;
        OnQuestion([&](DialogRef d, SInt16) {
            Str255 s;
            DlgItmTxtGet(d, 4, s);
            offered.assign(reinterpret_cast<const char *>(s + 1), s[0]);
            hs::key(kVK_Delete, 0x08);
            ds::type("8");
            hs::key(ok ? kVK_Return : kVK_Escape, ok ? 0x0D : 0x1B);
        });
        EXPECT_TRUE(WinWrtMnuSel(w, kMnuCmdQut + 28, 0));
        EXPECT_EQ(offered, std::to_string(WinWrtGet(w)->wrpClm - 2));
        EXPECT_EQ(FieldText(WinWrtGet(w)->bdyFld), ok ? "aaa bbb\rccc ddd" : "aaa bbb ccc ddd") << ok;
    }
    global_ena[63] = 0;
}

// Each part hidden shrinks the window by its height and moves the fields
// up by the same amount when it sits above them; shown again, all is back.
TEST_F(ComposeMenuCommands, ViewTogglesKeepTheTextAreaAndAreRemembered)
{
    WindowRef w = WithBody("text", 0, 0);
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    struct Case {
        UInt32 command;
        SInt16 height;
        bool above;
        UInt8 PrfGbl::*pref;
    } cases[] = {
        {95, SInt16(rfc->rfc.toolbarHeight), true, &PrfGbl::cmp_tbr_hidden},
        {96, kWrtRulHgt, true, &PrfGbl::cmp_ruler_hidden},
        {97, kWrtFotHgt, false, &PrfGbl::cmp_footer_hidden},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        Rect before;
        GetWindowPortBounds(w, &before);
        const Rect area = rfc->rfc.lst.rect;
        LongRect field;
        WEGetDestRect(&field, View(rfc->bdyFld));
        EXPECT_TRUE(WinWrtMnuSel(w, kMnuCmdQut + c.command, 0));
        Rect after;
        GetWindowPortBounds(w, &after);
        EXPECT_EQ(after.bottom - after.top, before.bottom - before.top - c.height);
        EXPECT_EQ(rfc->rfc.lst.rect.bottom - rfc->rfc.lst.rect.top, area.bottom - area.top) << "the text area";
        LongRect moved;
        WEGetDestRect(&moved, View(rfc->bdyFld));
        EXPECT_EQ(moved.top, field.top - (c.above ? c.height : 0));
        EXPECT_EQ(global_prf->*c.pref, 1);
        if (c.command == 95)
            Snap(w, "toolbar_hidden");
        EXPECT_TRUE(WinWrtMnuSel(w, kMnuCmdQut + c.command, 0));
        GetWindowPortBounds(w, &after);
        EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
        WEGetDestRect(&moved, View(rfc->bdyFld));
        EXPECT_EQ(moved.top, field.top);
        EXPECT_EQ(global_prf->*c.pref, 0);
    }
}

// Related messages of the message answered: a folder window of the Related
// mailbox holding it; a draft that answers nothing opens none.
TEST_F(ComposeMenuCommands, RelatedOpensTheAnsweredMessagesThread)
{
    const TocSmr *msg = Receive(kAsked);
    ASSERT_NE(msg, nullptr);
    WindowRef plain = WithBody("", 0, 0);
    ASSERT_NE(plain, nullptr);
    const UInt16 folders = global_win->n_related;
    EXPECT_TRUE(WinWrtMnuSel(plain, kMnuCmdQut + 60, 0));
    EXPECT_EQ(global_win->n_related, folders);
    WindowRef reply = Compose(kTepRpl, msg);
    ASSERT_NE(reply, nullptr);
    EXPECT_TRUE(WinWrtMnuSel(reply, kMnuCmdQut + 60, 0));
    Pump();
    EXPECT_EQ(global_win->n_related, folders + 1);
    WindowRef front = FrontWindow();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(WinFolHokGetMbxIdd(front), kMbxIdnRelated);
    WinRfcGet(front)->close(front);
}
