#include "tests/views/compose_harness.h"


#include <cstdlib>
#include <cstring>

#include "foundation/lists.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/system/bits.h"
#include "platform/system/script.h"
#include "shell/menu_commands.h"
#include "shell/window_base.h"
#include "tests/shell/window_loop.h"
#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_window.h"
#include "shell/font_records.h"
#include "shell/window_globals.h"
#include "shell/window_positions.h"
#include "views/body_marks.h"
#include "views/object_hooks.h"
#include "views/paragraph_reshaping.h"
#include "views/reshape_commands.h"
#include "views/text_view.h"
#include "platform/menus/menus.h"
#include "tests/common/iconv_text.h"

namespace compose_test {

namespace {

// The handler slots the reshaping and colouring will get from the compose
// window (its own key, menu and idle handlers do not call them yet).
void Key(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinWrtRfc *w = WinWrtGet(window);
    if (!w->actFld || !w->actFld->view)
        return;
    auto we = static_cast<WEReference>(w->actFld->view);
    SetPortWindowPort(window);
    WEKey(character, EventModifiers(modifiers), we);
    if (character == '\r') {
        SInt32 s, e;
        WEGetSelection(&s, &e, we);
        WeeIdt(s, we);
    }
    w->mrkDty = 1;
}

Boolean Menu(WindowRef window, UInt32 command, std::uintptr_t)
{
    WinWrtRfc *w = WinWrtGet(window);
    for (SInt16 op = kWrtJstSftLef; op <= kWrtJstAut; op++) {
        if (command == JstCommand(op)) {
            WinWrtWegJst(window, op, w->wrpClm);
            return true;
        }
    }
    return false;
}

void Idle(WindowRef window)
{
    WinWrtRfc *w = WinWrtGet(window);
    if (w->mrkDty)
        WinWrtWegIlm(window, 0);
}

}  // namespace

std::string Sjis(const std::string &utf8) { return test_common::Iconv(utf8, "SHIFT_JIS", "UTF-8"); }
std::string Utf8(const std::string &sjis) { return test_common::Iconv(sjis, "UTF-8", "SHIFT_JIS"); }

UInt32 JstCommand(SInt16 operation)
{
    static const UInt32 offsets[] = {29, 30, 27, 28, 32, 33, 24};
    return MnuCmdQut(offsets[operation]);
}

bool operator==(const RGBColor &a, const RGBColor &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

void ComposeTest::SetUp()
{
    window_loop::fresh();
    SetSystemLanguage(langJapanese);
    std::memcpy(savedBits_, global_prf->bits_b, sizeof savedBits_);
    savedAco_ = global_aco;
    aco_ = AcoGbl{};
    aco_.cmn = FleAcoCmnNew();
    global_aco = &aco_;
    Quotes("");
    std::memset(global_prf->bits_b, 0, sizeof savedBits_);

    // The compose window's hooks in the shell's window globals, which each
    // fresh start makes anew (the first window made installs them only once;
    // its services behind the views stay).
    WeeHokIns();
    WinWrtWegIntAtmTsmHdrInt();
    global_win->n_cmp = 0;
    FntInt();            // the text areas' fonts and row heights, as start-up measures them
    WinPosLod(nullptr);  // and from them the default places

    // A real compose window over a user template of a body and a signature.
    Weg *doc = PavLstNew(0);
    ASSERT_NE(doc, nullptr);
    bodyEmt = FleWegNew(kWegBody, 0, 0);
    signatureEmt = FleWegNew(kWegFooter, 0, 0);
    ASSERT_TRUE(bodyEmt && signatureEmt);
    ASSERT_EQ(PavLstCat(doc, bodyEmt, 0), 0);
    ASSERT_EQ(PavLstCat(doc, signatureEmt, 0), 0);
    window = WinWrtNew(kWrtModTpl, nullptr, doc, 1, nullptr);
    ASSERT_NE(window, nullptr);
    rfc = WinWrtGet(window);
    ASSERT_NE(rfc, nullptr);
    ASSERT_EQ(rfc->bdyFld, bodyEmt);
    body = static_cast<WEReference>(bodyEmt->view);
    ASSERT_NE(body, nullptr);
    rfc->rfc.key = Key;
    rfc->rfc.menu = Menu;
    rfc->rfc.idle = Idle;
    // Whether the ruler is shown is each test's choice; none to start with.
    rfc->rulShw = 0;
    rfc->rfc.relayout(window);
    rfc->wrpClm = 72;
    rfc->tabWid = 8;
    WinShw(window);
    SelectWindow(window);
    SetPortWindowPort(window);
    WinWrtWegActAct(window, bodyEmt);
    Pump();
}

void ComposeTest::TearDown()
{
    if (body && WEInInlineSession(body))
        WEFixComposition(body);
    EXPECT_EQ(WEFinishTSM(), noErr);
    if (rfc) {
        // Closed without a question; the document goes with the window.
        rfc->clsNoAsk = 1;
        WinWrtCls_fre(window);
        WinWrtCls(window);
    }
    window_loop::clear();
    MenusResetForTesting();  // the menus the compose windows loaded
    FleAcoQuoFre();
    FleAcoFreCmn(aco_.cmn);
    global_aco = savedAco_;
    std::memcpy(global_prf->bits_b, savedBits_, sizeof savedBits_);
    ResetSystemLanguageFromLocale();
}

void ComposeTest::SetText(const std::string &bytes)
{
    const SInt32 height = WinWrtWegGetHgt(bodyEmt);
    WESetSelection(0, WEGetTextLength(body), body);
    EXPECT_EQ(WEDelete(body), noErr);
    TextStyle ts{};
    ts.tsFont = kJapaneseApplFontId;
    ts.tsSize = 12;
    EXPECT_EQ(WESetStyle(weDoAll, &ts, body), noErr);
    EXPECT_EQ(WEInsert(bytes.data(), SInt32(bytes.size()), nullptr, nullptr, body), noErr);
    WEClearUndo(body);
    WESetSelection(0, 0, body);
    // The fields below follow the body's new height, as after any edit.
    SetPortWindowPort(window);
    WinWrtKeyPst(window, height, 1);
}

std::string ComposeTest::Text() const
{
    Handle h = WEGetText(body);
    return std::string(*h, size_t(WEGetTextLength(body)));
}

void ComposeTest::Select(SInt32 start, SInt32 end) { WESetSelection(start, end, body); }

std::pair<SInt32, SInt32> ComposeTest::Selection() const
{
    SInt32 s, e;
    WEGetSelection(&s, &e, body);
    return {s, e};
}

void ComposeTest::Bit(long n, bool on)
{
    if (on)
        BitSet(global_prf->bits_b, n);
    else
        BitClr(global_prf->bits_b, n);
}

void ComposeTest::Quotes(const char *list, UInt32 chosen)
{
    std::free(aco_.cmn->txt[3]);
    aco_.cmn->txt[3] = strdup(list);
    FleAcoBlkSet(aco_.cmn->blk, kAcoCmnQuo, chosen);
    ASSERT_EQ(FleAcoQuoInt(), 0);
}

void ComposeTest::Pump() { window_loop::run(40); }

RGBColor ComposeTest::ColourAt(SInt32 offset) const
{
    WERunInfo info;
    WEGetRunInfo(offset, &info, body);
    return info.runStyle.tsColor;
}

}  // namespace compose_test
