#include "tests/views/compose_harness.h"

#include <iconv.h>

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
#include "views/body_marks.h"
#include "views/paragraph_reshaping.h"
#include "views/reshape_commands.h"
#include "views/text_view.h"

namespace compose_test {

namespace {

std::string Convert(const std::string &in, const char *to, const char *from)
{
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string out(in.size() * 3 + 8, '\0');
    char *src = const_cast<char *>(in.data());
    char *dst = out.data();
    size_t srcLeft = in.size(), dstLeft = out.size();
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    EXPECT_NE(r, size_t(-1)) << "not convertible: " << in;
    out.resize(out.size() - dstLeft);
    return out;
}

// The compose window's handler slots, as far as these routines are
// concerned.
void Update(WindowRef window)
{
    SetPortWindowPort(window);
    Rect r;
    GetWindowPortBounds(window, &r);
    RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBBackColor(&white);
    EraseRect(&r);
    WinWrtWegUpd(window, nullptr);
}

void Key(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinWrtRfc *w = WinWrtRfcGet(window);
    if (!w->active || !w->active->view)
        return;
    auto we = static_cast<WEReference>(w->active->view);
    SetPortWindowPort(window);
    WEKey(character, EventModifiers(modifiers), we);
    if (character == '\r') {
        SInt32 s, e;
        WEGetSelection(&s, &e, we);
        WeeIdt(s, we);
    }
    w->marksDirty = 1;
}

Boolean Menu(WindowRef window, UInt32 command, std::uintptr_t)
{
    WinWrtRfc *w = WinWrtRfcGet(window);
    for (SInt16 op = kWrtJstSftLef; op <= kWrtJstAut; op++) {
        if (command == JstCommand(op)) {
            WinWrtWegJst(window, op, w->column);
            return true;
        }
    }
    return false;
}

void Idle(WindowRef window)
{
    WinWrtRfc *w = WinWrtRfcGet(window);
    if (w->marksDirty)
        WinWrtWegIlm(window, 0);
}

}  // namespace

std::string Sjis(const std::string &utf8) { return Convert(utf8, "SHIFT_JIS", "UTF-8"); }
std::string Utf8(const std::string &sjis) { return Convert(sjis, "UTF-8", "SHIFT_JIS"); }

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

    void *record = WinRfcNew(kWinKndCmp, sizeof(WinWrtRfc), 0);
    ASSERT_NE(record, nullptr);
    Rect bounds{60, 40, 460, 640};
    static const UInt8 title[] = "\x07"
                                 "Compose";
    window = WinNewWin(&bounds, title, kWindowDocumentProc, reinterpret_cast<WindowRef>(-1), true, record);
    ASSERT_NE(window, nullptr);
    rfc = WinWrtRfcGet(window);
    ASSERT_NE(rfc, nullptr);
    rfc->rfc.update = Update;
    rfc->rfc.key = Key;
    rfc->rfc.menu = Menu;
    rfc->rfc.idle = Idle;
    rfc->column = 72;
    rfc->tabWidth = 8;
    WinShw(window);
    SelectWindow(window);
    SetPortWindowPort(window);
    TextFont(kJapaneseApplFontId);
    TextSize(12);
    LongRect r{8, 8, 392, 592};
    ASSERT_EQ(WeeNew(&r, &body), 0);
    WEFeatureFlag(weFUndo, weBitSet, body);
    WEFeatureFlag(weFMultipleUndo, weBitSet, body);
    SRefCon owner = window;
    WESetInfo(weRefCon, &owner, body);
    bodyEmt = FleWegNew(kWegBody, 0, 0);
    ASSERT_NE(bodyEmt, nullptr);
    bodyEmt->view = body;
    rfc->body = bodyEmt;
    rfc->active = bodyEmt;
    WEActivate(body);
}

void ComposeTest::TearDown()
{
    if (WEInInlineSession(body))
        WEFixComposition(body);
    WEFinishTSM();
    bodyEmt->view = nullptr;
    FleWegFre(bodyEmt);
    WeeFre(body);
    window_loop::clear();
    FleAcoQuoFre();
    FleAcoFreCmn(aco_.cmn);
    global_aco = savedAco_;
    std::memcpy(global_prf->bits_b, savedBits_, sizeof savedBits_);
    ResetSystemLanguageFromLocale();
}

void ComposeTest::SetText(const std::string &bytes)
{
    WESetSelection(0, WEGetTextLength(body), body);
    WEDelete(body);
    TextStyle ts{};
    ts.tsFont = kJapaneseApplFontId;
    ts.tsSize = 12;
    WESetStyle(weDoAll, &ts, body);
    WEInsert(bytes.data(), SInt32(bytes.size()), nullptr, nullptr, body);
    WEClearUndo(body);
    WESetSelection(0, 0, body);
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
