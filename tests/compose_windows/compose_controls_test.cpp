// The compose window's toolbar and footer controls: which buttons each kind
// of window shows and where, the footer's places under both resource bases,
// the enabled states from the enable bytes, the charset, size-limit and
// encoding actions, and clicks reaching every button's action.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compose_fixture.h"
#include "dialog_script.h"
#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_controls.h"
#include "compose_windows/compose_footer.h"
#include "compose_windows/compose_saving.h"
#include "compose_windows/compose_sending.h"
#include "compose_windows/compose_toolbar.h"
#include "compose_windows/compose_window.h"
#include "platform/controls/control_texts.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/bits.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/menu_adjust.h"
#include "shell/menu_commands.h"
#include "shell/modal_dialogs.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_globals.h"
#include "shell/window_positions.h"
#include "shell/window_toolbars.h"
#include "store/signatures.h"
#include "store/templates.h"
#include "tests/platform/events/host_script.h"
#include "views/custom_control.h"

namespace hs = host_script;
namespace ds = dialog_script;

namespace {

Rect Bounds(ControlRef c)
{
    Rect r{};
    if (c)
        GetControlBounds(c, &r);
    return r;
}

// The width of a text of list 131 in the application font at 9 points.
SInt16 LabelWidth(WindowRef w, SInt16 index)
{
    SetPortWindowPort(w);
    TextFont(applFont);
    TextSize(9);
    Str255 s;
    WinBasStrGet(s, 131, index);
    return StringWidth(s);
}

// The widest choice of the attachments popup (AppleDouble, BinHex 4.0,
// Base64: not its headings) in the footer's font.
SInt16 WidestEncoding(WindowRef w)
{
    SetPortWindowPort(w);
    TextFont(applFont);
    TextSize(9);
    SInt16 widest = 0;
    for (SInt16 item : {2, 3, 6}) {
        Str255 s;
        StrGetIdx(s, SInt16(908), item);
        widest = std::max(widest, StringWidth(s));
    }
    return widest;
}

}  // namespace

class ComposeControls : public ComposeTest {
protected:
    void SetUp() override
    {
        ComposeTest::SetUp();
        prf_ = *global_prf;
        lng_ = global_gen->lng_base;
        CmdCalClr();
        BitClr(global_prf->bits_b, kPrfB_ChkSnd);  // no question about the subject
    }
    void TearDown() override
    {
        ComposeTest::TearDown();
        *global_prf = prf_;
        global_gen->lng_base = lng_;
    }
    WindowRef Draft()
    {
        AddAccount("bperson@dom.ain", "B. Person");
        return Compose(kTepNml, nullptr, "ann@example.org");
    }
    WindowRef StandardTemplate()
    {
        FSSpec spec;
        EXPECT_TRUE(FleTepSpc(kTepRpl, &spec));
        return Template(kWrtModTplRpl, kTepRpl, &spec);
    }
    // A press and release at the middle of control `index` (or `dh` pixels
    // in from its left edge).
    void Click(WindowRef w, SInt16 index, SInt16 dh = -1)
    {
        const Rect b = Bounds(WinWrtGet(w)->ctl[index]);
        Point p{SInt16((b.top + b.bottom) / 2), SInt16(dh < 0 ? (b.left + b.right) / 2 : b.left + dh)};
        SetPortWindowPort(w);
        LocalToGlobal(&p);
        hs::click(p);
        Pump();
    }
    PrfGbl prf_{};
    UInt16 lng_ = 0;
};

// Every kind of window in every toolbar style: the buttons shown, their
// places from the left (the stretched one to the spare width, the filler in
// the spare width at the right edge), their titles and the looks handed to
// the shell.
TEST_F(ComposeControls, TheToolbarShowsTheButtonsOfTheWindowsKind)
{
    enum Kind { kDraft, kUser, kStandard };
    struct Case {
        const char *what;
        Kind kind;
        UInt8 byte7;
        UInt8 style;
        bool spelling;
        std::vector<int> shown;
        int stretched;
    } cases[] = {
        {"draft, send now only, icons and labels", kDraft, 0, 0x83, false, {0, 2, 3, 4, 6, 8}, 8},
        {"draft, send later only, icons, spelling", kDraft, 1, 0x81, true, {0, 2, 3, 4, 5, 6, 7}, 7},
        {"draft, both, labels", kDraft, 2, 0x82, false, {0, 2, 3, 4, 6, 7, 8}, 8},
        {"draft, both, icons and labels, spelling", kDraft, 2, 0x83, true, {0, 2, 3, 4, 5, 6, 7, 8}, 8},
        {"draft, an unknown send setting counts as 0", kDraft, 7, 0x81, false, {0, 2, 3, 4, 6, 8}, 8},
        {"user template", kUser, 2, 0x83, false, {3, 4, 9, 10}, 10},
        {"user template, labels, spelling", kUser, 0, 0x82, true, {3, 4, 5, 9, 10}, 10},
        {"standard template, icons, spelling", kStandard, 1, 0x81, true, {3, 4, 5, 9, 11}, 11},
        {"standard template, labels", kStandard, 2, 0x82, false, {3, 4, 9, 11}, 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        global_prf->cmp_tbr_layout = c.byte7;
        global_prf->tbr_style = c.style;
        if (c.spelling)
            BitSet(global_prf->bits_b, kPrfB_CmpBtn);
        else
            BitClr(global_prf->bits_b, kPrfB_CmpBtn);
        WindowRef w = c.kind == kDraft  ? Draft()
                      : c.kind == kUser ? Template(kWrtModTpl, kTepNml, nullptr)
                                        : StandardTemplate();
        ASSERT_NE(w, nullptr);
        WinWrtRfc *rfc = WinWrtGet(w);
        Rect port;
        GetWindowPortBounds(w, &port);
        const SInt16 height = SInt16(rfc->rfc.toolbarHeight);
        ASSERT_GT(height, 0);
        // Each shown button as wide as its own title asks, the rest spare;
        // in a window too narrow for them, each its share of the width.
        SInt16 b[kWrtTolCnt] = {}, s = 0;
        SInt32 needed = 0;
        for (int i : c.shown) {
            Str255 t;
            t[0] = 0;
            if (c.style != 0x81)
                WinBasStrGet(t, 131, SInt16(i + 1));
            b[i] = WinCtlTolTtlWid(w, t);
            needed += b[i];
            if (c.style == 0x81) {
                EXPECT_EQ(b[i], 38);
            }
            if (c.style == 0x83) {
                EXPECT_GE(b[i], 48);
            }
        }
        const SInt32 room = port.right - port.left;
        if (needed <= room)
            s = SInt16(room - needed);
        else
            for (int i : c.shown)
                b[i] = SInt16(SInt32(b[i]) * room / needed);
        const Boolean fits = needed <= room || double(needed) / double(room) <= 1.05;
        const UInt16 look = c.style == 0x82 ? 280 : c.style == 0x83 && fits ? 282 : 258;
        SInt16 x = 0;
        for (int i = 0; i < kWrtTolCnt; i++) {
            SCOPED_TRACE(i);
            ControlRef ctl = rfc->ctl[i];
            ASSERT_NE(ctl, nullptr);
            const Rect r = Bounds(ctl);
            const PavCtlErf *erf = PavCtlErfGet(ctl);
            ASSERT_NE(erf, nullptr);
            EXPECT_EQ(erf->id, i);
            EXPECT_TRUE(IsControlVisible(ctl));
            if (i == kWrtBtnFil) {
                EXPECT_EQ(r.left, port.right - s);
                EXPECT_EQ(r.right, port.right);
                EXPECT_EQ(erf->flags, 1);
                continue;
            }
            const bool shown = std::find(c.shown.begin(), c.shown.end(), i) != c.shown.end();
            const SInt16 width = !shown ? 0 : i == c.stretched ? SInt16(port.right - s - x) : b[i];
            EXPECT_EQ(r.left, x);
            EXPECT_EQ(r.right - r.left, width);
            EXPECT_EQ(r.top, 0);
            EXPECT_EQ(r.bottom, height);
            x = SInt16(x + width);
            const bool menu = i == 3 || i == 4 || i == 9 || i == 10;
            const bool centred = i == 5 || i == 7 || i == 8;
            EXPECT_EQ(erf->flags, look | (menu ? 0x20 : 0) | (centred ? 0x100 : 0));
            Str255 title, want;
            GetControlTitle(ctl, title);
            WinBasStrGet(want, 131, SInt16(i + 1));
            if (c.style == 0x81)
                want[0] = 0;
            EXPECT_EQ(std::string(reinterpret_cast<char *>(title + 1), title[0]),
                      std::string(reinterpret_cast<char *>(want + 1), want[0]));
            static constexpr SInt16 kIcon[] = {200, 0, 205, 218, 219, 243, 245, 241, 212, 230, 232, 231};
            static constexpr SInt16 kMenu[] = {0, 0, 0, 5, 251, 0, 0, 0, 0, 11, 14, 0};
            EXPECT_EQ(erf->iconIds[0], kIcon[i]);
            EXPECT_EQ(erf->menuIds[0], kMenu[i]);
        }
        EXPECT_EQ(x, port.right - s) << "the last shown button reaches the filler";
        rfc->clsNoAsk = 1;
        if (rfc->newDoc)
            WinWrtCls_fre(w);
        WinWrtCls(w);
    }
}

// A draft of the first size a compose window has (80 characters of its
// font) shows icons and text, as Preferences says, in German as in English:
// each button as wide as its own title, every title whole under its icon;
// and its footer's attachments popup shows each choice whole.
TEST_F(ComposeControls, GermanTitlesFitTheirButtonsAtTheFirstSize)
{
    for (UInt16 base : {UInt16(2000), UInt16(0)})
        for (UInt8 layout : {UInt8(0), UInt8(2)}) {
            SCOPED_TRACE(std::to_string(base) + " layout " + std::to_string(layout));
            global_gen->lng_base = base;
            global_prf->tbr_style = 0x83;
            global_prf->cmp_tbr_layout = layout;
            BitSet(global_prf->bits_b, kPrfB_CmpBtn);  // the spelling button too
            WinPosRst();  // the first size, whatever another test left
            WindowRef w = Draft();
            ASSERT_NE(w, nullptr);
            WinWrtRfc *rfc = WinWrtGet(w);
            SetPortWindowPort(w);
            TextFont(applFont);
            TextSize(9);
            int titles = 0;
            for (SInt16 i = 0; i < kWrtTolCnt; i++) {
                ControlRef ctl = rfc->ctl[i];
                if (i == kWrtBtnFil || !WinWrtTolShn(rfc, i))
                    continue;
                Str255 title;
                GetControlTitle(ctl, title);
                ASSERT_GT(title[0], 0) << i;
                titles++;
                const std::string name(reinterpret_cast<const char *>(title + 1), title[0]);
                const Rect b = Bounds(ctl);
                EXPECT_LE(StringWidth(title) + 4, b.right - b.left) << name;
                const UInt16 flags = PavCtlErfGet(ctl)->flags;
                EXPECT_TRUE((flags & kPavFlgTtl) && (flags & kPavFlgTtlBlw)) << name << " shows its icon alone";
            }
            EXPECT_GE(titles, 7);
            ControlRef encoding = rfc->ctl[kWrtCtlEnc];
            ASSERT_NE(encoding, nullptr);
            EXPECT_EQ(ControlPopupShortfall(encoding), 0) << "the attachments popup cuts a choice";
            for (const ControlTextCut &cut : ControlTextsCut(encoding))
                ADD_FAILURE() << "the attachments popup cuts \"" << cut.text << "\": it needs " << cut.width
                              << " pixels, has " << cut.room;
            rfc->clsNoAsk = 1;
            if (rfc->newDoc)
                WinWrtCls_fre(w);
            WinWrtCls(w);
        }
}

// A toolbar button that cannot be made stops the making of the window: error
// 48 is shown and no window is left, nor the buttons made before it.
TEST_F(ComposeControls, AButtonThatCannotBeMadeLeavesNoWindow)
{
    for (SInt16 failing : {0, 7, 11}) {
        SCOPED_TRACE(failing);
        static SInt16 fail;
        fail = failing;
        WinWrtTolFalPrc = [](SInt16 index) { return index == fail; };
        ReportsClr();
        Weg *doc = PavLstNew(0);
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(FleTepIntSet(doc, kTepNml), 0);
        EXPECT_EQ(WinWrtNew(kWrtModTpl, nullptr, doc, 1, nullptr), nullptr);
        WinWrtTolFalPrc = nullptr;
        EXPECT_EQ(Reports().count, 1u);
        EXPECT_EQ(Reports().code, 48);
        for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
            EXPECT_EQ(WinWrtGet(w), nullptr) << "no compose window";
        FleWegFreAll(doc);
    }
}

// Growing the window gives the stretched button and the filler the room;
// the buttons before them stay where they are.
TEST_F(ComposeControls, AWiderWindowPlacesTheButtonsAgain)
{
    global_prf->tbr_style = 0x81;
    global_prf->cmp_tbr_layout = 0;
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    const Rect send = Bounds(rfc->ctl[kWrtBtnNow]), keep = Bounds(rfc->ctl[kWrtBtnKep]);
    const Rect filler = Bounds(rfc->ctl[kWrtBtnFil]), placard = Bounds(rfc->ctl[kWrtCtlFot]);
    Rect port;
    GetWindowPortBounds(w, &port);
    SizeWindow(w, SInt16(port.right + 100), SInt16(port.bottom + 40), true);
    WinWrtRsz(w);
    const Rect keepNow = Bounds(rfc->ctl[kWrtBtnKep]);
    EXPECT_TRUE(EqualRect(&keep, &keepNow));
    EXPECT_EQ(Bounds(rfc->ctl[kWrtBtnNow]).left, send.left);
    EXPECT_EQ(Bounds(rfc->ctl[kWrtBtnNow]).right, send.right);
    EXPECT_EQ(Bounds(rfc->ctl[kWrtBtnFil]).left, filler.left);
    EXPECT_EQ(Bounds(rfc->ctl[kWrtBtnFil]).right, filler.right + 100);
    EXPECT_EQ(Bounds(rfc->ctl[kWrtCtlFot]).top, placard.top + 40);
    EXPECT_EQ(Bounds(rfc->ctl[kWrtCtlFot]).right, placard.right + 100);
    EXPECT_TRUE(IsControlVisible(rfc->ctl[kWrtBtnNow])) << "shown again after the move";
}

// The six footer controls at their places under the English and the
// Japanese resource base, the popup's width following its title there and
// its widest choice (97 or 130 pixels beside the title at least), and all
// of it below the window while the footer is hidden.
TEST_F(ComposeControls, TheFooterControlsSitAtTheirPlacesUnderBothResourceBases)
{
    struct Case {
        const char *what;
        UInt16 base;
        bool hidden;
        SInt16 m, pad;
    } cases[] = {
        {"English", 0, false, 97, 4},
        {"Japanese", 1000, false, 130, 8},
        {"hidden footer", 0, true, 97, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        global_gen->lng_base = c.base;
        global_prf->cmp_footer_hidden = c.hidden ? 1 : 0;
        WindowRef w = Draft();
        ASSERT_NE(w, nullptr);
        WinWrtRfc *rfc = WinWrtGet(w);
        Rect port;
        GetWindowPortBounds(w, &port);
        const SInt16 down = c.hidden ? 22 : 0;
        const Rect f{SInt16(port.bottom - 22 + down), -1, SInt16(port.bottom + 1 + down), SInt16(port.right - 14)};
        const SInt16 w17 = SInt16(LabelWidth(w, 17) + 1), t = SInt16(LabelWidth(w, 19) + c.pad);
        const SInt16 m = std::max<SInt16>(c.m, SInt16(WidestEncoding(w) + 44));
        const Rect want[6] = {
            f,
            {SInt16(f.top + 3), SInt16(f.left + 3), SInt16(f.bottom - 3), SInt16(f.left + 34)},
            {SInt16(f.top + 3), SInt16(f.left + 38), SInt16(f.bottom - 3), SInt16(f.left + 58)},
            {SInt16(f.top + 5), SInt16(f.left + 62), SInt16(f.bottom - 3), SInt16(f.left + 62 + w17)},
            {SInt16(f.top + 5), SInt16(f.left + 62 + w17), SInt16(f.bottom - 3), SInt16(f.left + 127 + w17)},
            {SInt16(f.top + 3), SInt16(f.right - m - t), SInt16(f.bottom - 3), SInt16(f.right - 4)},
        };
        for (int i = 0; i < 6; i++) {
            SCOPED_TRACE(12 + i);
            ControlRef ctl = rfc->ctl[12 + i];
            ASSERT_NE(ctl, nullptr);
            const Rect r = Bounds(ctl);
            EXPECT_TRUE(EqualRect(&r, &want[i]))
                << r.left << "," << r.top << "," << r.right << "," << r.bottom << " want " << want[i].left << ","
                << want[i].top << "," << want[i].right << "," << want[i].bottom;
            EXPECT_EQ(IsControlVisible(ctl), !c.hidden);
            ControlRef super = nullptr;
            ASSERT_EQ(GetSuperControl(ctl, &super), noErr);
            if (super != rfc->ctl[kWrtCtlFot]) {
                ControlRef root = nullptr;
                EXPECT_EQ(GetRootControl(w, &root), noErr);
                EXPECT_EQ(super, root) << "in the placard, or beside it in the root";
            }
        }
        Str255 label, want17;
        GetControlTitle(rfc->ctl[kWrtCtlLbl], label);
        WinBasStrGet(want17, 131, 17);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(label + 1), label[0]),
                  std::string(reinterpret_cast<char *>(want17 + 1), want17[0]));
        rfc->clsNoAsk = 1;
        WinWrtCls_fre(w);
        WinWrtCls(w);
    }
}

// Each button follows its enable byte; the filler, the template options and
// the placard stay active, the footer follows byte 29 also while the toolbar
// is hidden; an inactive window shows every control disabled.
TEST_F(ComposeControls, EnableBytesGiveTheControlsTheirStates)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    const struct {
        int index;
        int byte;
    } follows[] = {{0, 0},  {2, 3},   {3, 29},  {4, 30},  {5, 32},  {6, 29},  {7, 55}, {8, 54},
                   {9, 29}, {11, 29}, {13, 29}, {14, 29}, {15, 29}, {16, 29}, {17, 29}};
    for (const auto &f : follows) {
        SCOPED_TRACE(f.index);
        std::fill(global_ena, global_ena + kEnaGblSiz, 0);
        WinWrtCtlHilBarClc(w);
        EXPECT_EQ(rfc->ctlHil[f.index], kWrtHilOff);
        global_ena[f.byte] = 1;
        WinWrtCtlHilBarClc(w);
        EXPECT_EQ(rfc->ctlHil[f.index], kWrtHilOn);
        for (int always : {1, 10, 12})
            EXPECT_EQ(rfc->ctlHil[always], kWrtHilOn);
    }
    // Hidden toolbar: its buttons keep what they had, the footer follows.
    std::fill(global_ena, global_ena + kEnaGblSiz, 1);
    WinWrtCtlHilBarClc(w);
    rfc->tolShw = 0;
    std::fill(global_ena, global_ena + kEnaGblSiz, 0);
    WinWrtCtlHilBarClc(w);
    EXPECT_EQ(rfc->ctlHil[kWrtBtnHed], kWrtHilOn);
    EXPECT_EQ(rfc->ctlHil[kWrtCtlChr], kWrtHilOff);
    rfc->tolShw = 1;
    // Applied: the recorded states while active, all disabled while not.
    global_ena[29] = 1;
    WinWrtCtlHilBarClc(w);
    WinWrtCtlHilBar(w, true);
    for (int i = 0; i < kWrtCtlCnt; i++)
        EXPECT_EQ(GetControlHilite(rfc->ctl[i]), UInt16(rfc->ctlHil[i])) << i;
    WinWrtCtlHilBar(w, false);
    for (int i = 0; i < kWrtCtlCnt; i++)
        EXPECT_EQ(GetControlHilite(rfc->ctl[i]), UInt16(kWrtHilOff)) << i;
}

// The charset button turns 1 into 2 and back with its icon, marking the
// window modified; an unset charset is first taken from the system script.
TEST_F(ComposeControls, TheCharsetButtonTogglesTheBodysCharset)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    auto icon = [&] {
        ControlButtonContentInfo info{};
        EXPECT_EQ(GetBevelButtonContentInfo(rfc->ctl[kWrtCtlChr], &info), noErr);
        return info.resID;
    };
    FleWegOptChrSet(rfc->bdyFld, 1);
    WinWrtCtlAdjFotChr(w);
    EXPECT_EQ(icon(), 290);
    WinDitSet(w, false);
    EXPECT_EQ(WinWrtConBtn(w, kWrtCtlChr, rfc->ctl[kWrtCtlChr]), 0);
    EXPECT_EQ(FleWegOptChrGet(rfc->bdyFld), 2u);
    EXPECT_EQ(icon(), 291);
    EXPECT_EQ(WinWrtBevMnuGet(rfc->ctl[kWrtCtlChr]), 4);
    EXPECT_TRUE(WinDitIss(w));
    WinWrtConBtn_charset(w);
    EXPECT_EQ(FleWegOptChrGet(rfc->bdyFld), 1u);
    EXPECT_EQ(icon(), 290);
    EXPECT_EQ(WinWrtBevMnuGet(rfc->ctl[kWrtCtlChr]), 3);
    // Unset, or a value that is neither: the system script's charset.
    WegEmt probe{};
    FleWegOptChrInt(&probe);
    for (UInt32 unset : {0u, 7u}) {
        FleWegOptChrSet(rfc->bdyFld, unset);
        WinWrtCtlAdjFotChr(w);
        EXPECT_EQ(FleWegOptChrGet(rfc->bdyFld), FleWegOptChrGet(&probe));
        EXPECT_EQ(icon(), FleWegOptChrGet(&probe) == 2 ? 291 : 290);
    }
}

// The size-limit button: each item's limit into the record and the body; the
// limit in force again, or an item without a limit, leaves the modified mark
// as it was.
TEST_F(ComposeControls, TheSizeLimitButtonSetsTheLimitOfItsItem)
{
    const struct {
        SInt16 item;
        UInt32 limit;
    } table[] = {{3, 0}, {5, 384}, {6, 500}, {7, 4000}, {8, 5000}, {9, 6000}, {10, 50688}};
    for (const auto &t : table) {
        UInt32 limit = 1;
        EXPECT_TRUE(WinWrtSizLmt(t.item, &limit));
        EXPECT_EQ(limit, t.limit);
        EXPECT_EQ(WinWrtSizItm(t.limit), t.item);
    }
    UInt32 none = 0;
    for (SInt16 item : {1, 2, 4, 11, 12})
        EXPECT_FALSE(WinWrtSizLmt(item, &none));
    EXPECT_EQ(WinWrtSizItm(1234), 12) << "a limit the menu lacks shows Other";

    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    ControlRef button = rfc->ctl[kWrtCtlSiz];
    EXPECT_EQ(WinWrtBevMnuGet(button), 3) << "no limit";
    WinDitSet(w, false);
    WinWrtConBtn_size(w, 3);
    EXPECT_FALSE(WinDitIss(w)) << "the limit in force";
    WinWrtBevMnuSet(button, 7);
    EXPECT_EQ(WinWrtConBtn(w, kWrtCtlSiz, button), 0);
    EXPECT_EQ(rfc->sizLmt, 4000u);
    EXPECT_EQ(FleWegOptSizGet(rfc->bdyFld), 4000u);
    EXPECT_TRUE(WinDitIss(w));
    WinDitSet(w, false);
    EXPECT_EQ(WinWrtConBtn(w, kWrtCtlSiz, button), 0);
    EXPECT_FALSE(WinDitIss(w)) << "the same item again";
    WinWrtConBtn_size(w, 11);
    EXPECT_EQ(rfc->sizLmt, 4000u);
    EXPECT_FALSE(WinDitIss(w));
}

// The encoding popup writes the body's encoding, and in a message draft the
// preferences' default at byte 20 as well; resetting takes the default back.
TEST_F(ComposeControls, TheEncodingPopupSetsTheBodyAndTheDraftsDefault)
{
    struct Case {
        const char *what;
        bool draft;
    } cases[] = {{"draft", true}, {"user template", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        global_prf->cmp_attach_enc = 0;
        WindowRef w = c.draft ? Draft() : Template(kWrtModTpl, kTepNml, nullptr);
        ASSERT_NE(w, nullptr);
        WinWrtRfc *rfc = WinWrtGet(w);
        ControlRef pop = rfc->ctl[kWrtCtlEnc];
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(GetControlValue(pop), 2);
        WinDitSet(w, false);
        SetControlValue(pop, 6);
        WinWrtCon_fot_pop(w, kWrtCtlEnc, pop);
        EXPECT_EQ(FleWegOptEncGet(rfc->bdyFld), 2u);
        EXPECT_EQ(global_prf->cmp_attach_enc, c.draft ? 2 : 0);
        EXPECT_TRUE(WinDitIss(w));
        WinDitSet(w, false);
        WinWrtCon_fot_pop(w, kWrtCtlEnc, pop);
        EXPECT_FALSE(WinDitIss(w)) << "the same encoding";
        SetControlValue(pop, 3);
        WinWrtCon_fot_pop(w, kWrtCtlSiz, pop);
        EXPECT_EQ(FleWegOptEncGet(rfc->bdyFld), 2u) << "only the encoding popup";
        global_prf->cmp_attach_enc = 1;
        WinWrtCtlSetFot(w);
        EXPECT_EQ(GetControlValue(pop), 3);
        EXPECT_EQ(FleWegOptEncGet(rfc->bdyFld), 1u);
        rfc->clsNoAsk = 1;
        WinWrtCls_fre(w);
        WinWrtCls(w);
    }
}

// A click on each button of a draft reaches its action through the content
// click; popups that end without a choice do nothing.
TEST_F(ComposeControls, ClicksOnTheDraftsButtonsReachTheirActions)
{
    global_prf->cmp_tbr_layout = 2;
    ASSERT_NE(Table(kMbxIdnTrash), nullptr);  // where deleted drafts go
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    TocSmr *smr = rfc->smr;
    WinDitSet(w, true);
    ASSERT_EQ(WinWrtMnuFleSav(w), 0) << "saved, so that it may be deleted";
    ASSERT_FALSE(rfc->newDoc);
    MnuAdjTol();
    for (int i : {0, 2, 3, 4, 6, 7, 8, 13, 14})
        ASSERT_EQ(GetControlHilite(rfc->ctl[i]), 0) << i;

    Click(w, kWrtBtnNew);
    ASSERT_FALSE(CmdCalLog().empty());
    EXPECT_EQ(CmdCalLog().back().name, "CmdCmp");
    EXPECT_EQ(CmdCalLog().back().mode, 0);
    const UInt32 charset = FleWegOptChrGet(rfc->bdyFld);
    Click(w, kWrtCtlChr);
    EXPECT_NE(FleWegOptChrGet(rfc->bdyFld), charset);
    WinWrtBevMnuSet(rfc->ctl[kWrtCtlSiz], 8);
    Click(w, kWrtCtlSiz, 2);  // the button's left part, away from its menu
    EXPECT_EQ(rfc->sizLmt, 5000u);
    // Popups released without a choice change nothing.
    const auto fields = Fields(rfc->doc);
    WinDitSet(w, false);
    for (SInt16 popup : {kWrtBtnHed, kWrtBtnSig})
        Click(w, popup);
    EXPECT_EQ(Fields(rfc->doc), fields);
    EXPECT_FALSE(WinDitIss(w));
    CmdCalClr();
    Click(w, kWrtBtnDel);
    ASSERT_FALSE(CmdCalLog().empty());
    EXPECT_EQ(CmdCalLog().back().name, "CmdDrfTooNml");
    Click(w, kWrtBtnNow);
    EXPECT_EQ(CmdCalLog().back().name, "CmdSndSel");
    EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), w) << "the send job closes it";
    Click(w, kWrtBtnLat);
    EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), nullptr);
    EXPECT_TRUE(smr->flags & kSmrQueued);
    // Keep as draft closes the window, the queued mark off.
    WinWrtOpn(kWrtModDrf, smr, nullptr, 0, nullptr);
    Pump();
    w = WinWrtFnd(kWrtModDrf, smr, nullptr);
    ASSERT_NE(w, nullptr);
    MnuAdjTol();
    smr->flags |= 0x30000000 | 0x00020000;  // a label, and a bit above the low word
    Click(w, kWrtBtnKep);
    EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), nullptr);
    EXPECT_FALSE(smr->flags & kSmrQueued);
    EXPECT_EQ(smr->flags & kSmrLabel, 0x30000000u) << "the label stays";
    EXPECT_FALSE(smr->flags & 0x00020000) << "only the label and the low word stay";
}

// A click on the footer's bare placard, between its controls, neither acts
// nor draws the placard over the controls it carries: the footer looks the
// same after it.
TEST_F(ComposeControls, AClickOnTheFootersPlacardLeavesItsControlsDrawn)
{
    WindowRef w = Draft();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    MnuAdjTol();
    Pump();
    const Rect foot = Bounds(rfc->ctl[kWrtCtlFot]);
    auto pixels = [&] {
        SetPortWindowPort(w);
        std::vector<UInt32> out;
        for (SInt16 v = SInt16(foot.top + 1); v < foot.bottom - 1; v++)
            for (SInt16 h = SInt16(foot.left + 1); h < foot.right - 1; h++) {
                RGBColor c;
                GetCPixel(h, v, &c);
                out.push_back(UInt32(c.red >> 8) << 16 | UInt32(c.green >> 8) << 8 | UInt32(c.blue >> 8));
            }
        return out;
    };
    const auto before = pixels();
    const SInt16 gap = SInt16((Bounds(rfc->ctl[kWrtCtlTxt]).right + Bounds(rfc->ctl[kWrtCtlEnc]).left) / 2);
    ASSERT_LT(Bounds(rfc->ctl[kWrtCtlTxt]).right, gap);
    WinDitSet(w, false);
    Click(w, kWrtCtlFot, SInt16(gap - foot.left));
    const auto after = pixels();
    ASSERT_EQ(after.size(), before.size());
    size_t changed = 0;
    for (size_t i = 0; i < after.size(); i++)
        changed += after[i] != before[i];
    EXPECT_EQ(changed, 0u) << "pixels of the footer";
    EXPECT_FALSE(WinDitIss(w));
}

// The popups' choices reach the header, signature, parameter and option
// actions; a popup that ended without a choice (a disabled item let go on)
// does nothing.  Reset runs from a click on a standard template's button.
TEST_F(ComposeControls, PopupChoicesReachTheirActions)
{
    Sig *sig = FleSigNew();
    ASSERT_NE(sig, nullptr);
    const std::string text = "-- \rB. Person";
    ASSERT_EQ(PtrAndHand(text.data(), sig->text, long(text.size())), noErr);
    EXPECT_EQ(PavLstCat(global_sig->list, sig, 0), 0);
    WindowRef w = Template(kWrtModTpl, kTepNml, nullptr);
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    MenuRef add = GetMenu(4);
    ASSERT_NE(add, nullptr);
    InsertMenu(add, kInsertHierarchicalMenu);  // as the popup does when it opens
    EXPECT_EQ(SetMenuItemCommandID(add, 8, MnuCmdQut(41)), noErr);
    auto choose = [&](SInt16 index, SInt16 menu, SInt16 item, UInt8 none) {
        PavCtlErf *erf = PavCtlErfGet(rfc->ctl[index]);
        erf->chosenMenu = menu;
        erf->chosenItem = item;
        erf->noChoice = none;
        EXPECT_EQ(WinWrtConBtn(w, index, rfc->ctl[index]), 0);
    };
    for (UInt8 none : {1, 0}) {
        SCOPED_TRACE(none ? "no choice" : "chosen");
        const bool ran = !none;
        choose(kWrtBtnHed, 4, 8, none);
        EXPECT_EQ(FleWegFndBid(rfc->doc, 19) != nullptr, ran) << "References";
        choose(kWrtBtnSig, 251, 1, none);
        EXPECT_EQ(FleWegFndBid(rfc->doc, 32766) != nullptr, ran) << "the signature field";
        WinWrtWegClkClk(w, rfc->bdyFld);
        choose(kWrtBtnPrm, 11, 14, none);
        EXPECT_EQ(FieldText(rfc->bdyFld).find('\x01') != std::string::npos, ran) << "a parameter object";
        choose(kWrtBtnOpt, 14, 1, none);
        EXPECT_EQ(FleWegOptFlgBitTst(rfc->bdyFld, kWegFlgRpl), ran) << "for replies";
    }
    // A user template has no reset; a standard one asks from a click.
    questions = 0;
    OnQuestion([&](DialogRef d, SInt16) { hs::click(ds::centre(d, 2)); });
    EXPECT_EQ(WinWrtConBtn(w, kWrtBtnRst, rfc->ctl[kWrtBtnRst]), 0);
    EXPECT_EQ(questions, 0);
    WindowRef std = StandardTemplate();
    ASSERT_NE(std, nullptr);
    MnuAdjTol();
    Click(std, kWrtBtnRst);
    EXPECT_EQ(questions, 1);
    DlgShnSet(nullptr);
}
