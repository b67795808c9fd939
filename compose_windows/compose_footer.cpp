/*
 * Builds, places and runs the footer of a compose window: a placard holding the character-set
 * button, the size-limit button with its label and text, and the attachments popup.
 * WinWrtCtlClcFot is the one source of geometry, used both when WinWrtCtlInt_Foot creates the
 * controls and when WinWrtCtlAdjFot moves them. The choices live in the options of the body field,
 * with the size limit also copied to the window record's sizLmt. The click handlers change those
 * options, bring the footer up to date where needed and mark the window as changed. Controls are
 * made hidden and appear through WinWrtCtlShwFot.
 */
#include "compose_windows/compose_footer.h"

#include <algorithm>

#include "views/compose_services.h"

#include "compose_windows/compose_controls.h"
#include "compose_windows/compose_chrome.h"
#include "platform/menus/menus.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/global_records.h"
#include "shell/menu_items.h"
#include "shell/window_base.h"
#include "shell/window_globals.h"
#include "store/preferences.h"
#include "views/body_marks.h"
#include "views/control_routines.h"
#include "views/custom_control.h"

namespace {

constexpr SInt16 kWrtStrLst = 131;
constexpr SInt16 kWrtStrFot = 14;  // titles of controls 12 to 17: items 14 to 19
constexpr SInt16 kWrtMnuSiz = 7;
constexpr SInt16 kWrtMnuEnc = 8;
constexpr SInt16 kWrtIcnChr1 = 290;
constexpr SInt16 kWrtIcnChr2 = 291;
constexpr SInt16 kWrtChrVal = 16009;
constexpr SInt16 kWrtSizItmOth = 12;

struct WrtSizEnt {
    SInt16 item;
    UInt32 limit;
};
// Pairs a menu item with its limit, searched in both directions. Item numbers have gaps, so an
// item cannot be used as an index, and each limit must stay unique for the reverse search to work.
constexpr WrtSizEnt kWrtSiz[] = {{3, 0}, {5, 384}, {6, 500}, {7, 4000}, {8, 5000}, {9, 6000}, {10, 50688}};

bool WinWrtIssJpn() { return global_gen && global_gen->lng_base == 1000; }

// The width of a text in the application font at 9 points, the footer's.
SInt16 WinWrtFotWid(WindowRef window, ConstStr255Param s)
{
    // StringWidth measures in the current port with its current font, so port, font and size are
    // all switched and then put back. Otherwise later drawing in the window would come out at 9
    // points.
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    const SInt16 font = GetPortTextFont(GetWindowPort(window)), size = GetPortTextSize(GetWindowPort(window));
    TextFont(applFont);
    TextSize(9);
    const SInt16 w = StringWidth(s);
    TextFont(font);
    TextSize(size);
    SetPort(saved);
    return w;
}

// The width of a string of list 131 in the footer's font.
SInt16 WinWrtStrWidGet(WindowRef window, SInt16 index)
{
    Str255 s;
    WinBasStrGet(s, kWrtStrLst, index);
    return WinWrtFotWid(window, s);
}

// The widest choice of the attachments popup (its enabled items, not its
// headings and lines) in the footer's font.
SInt16 WinWrtEncWid(WindowRef window)
{
    MenuRef menu = GetMenuHandle(kWrtMnuEnc);
    SInt16 widest = 0;
    // A menu that is not found gives a width of 0, and the layout then falls back on its minimum
    // popup width. The text is a Pascal string, so item[0] is the length and item[1] the first
    // character.
    for (UInt16 i = 1; menu && i <= CountMenuItems(menu); i++) {
        Str255 item;
        GetMenuItemText(menu, i, item);
        if (IsMenuItemEnabled(menu, i) && item[0] && item[1] != '-')
            widest = std::max(widest, WinWrtFotWid(window, item));
    }
    return widest;
}

ControlRef WinWrtFotCtlGet(WindowRef window, SInt16 index)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    return rfc && index >= 0 && index < kWrtCtlCnt ? rfc->ctl[index] : nullptr;
}

WegEmt *WinWrtBdyFld(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    return rfc ? rfc->bdyFld : nullptr;
}

}  // namespace

// Makes the window's port current for the lifetime of the object; the destructor puts the old one
// back, including on an early return.
WrtFotTon::WrtFotTon(WindowRef window)
{
    GetPort(&saved_);
    SetPortWindowPort(window);
}

WrtFotTon::~WrtFotTon() { SetPort(saved_); }

// Leaves *limit untouched when the item is not in the table. That includes item 12, which
// WinWrtSizItm gives for unlisted limits, so it cannot be turned back into a number.
Boolean WinWrtSizLmt(SInt16 item, UInt32 *limit)
{
    for (const WrtSizEnt &e : kWrtSiz)
        if (e.item == item) {
            *limit = e.limit;
            return true;
        }
    return false;
}

// A limit of 500 gives item 6, while 700 is not listed and gives 12.
SInt16 WinWrtSizItm(UInt32 limit)
{
    for (const WrtSizEnt &e : kWrtSiz)
        if (e.limit == limit)
            return e.item;
    return kWrtSizItmOth;
}

// Answers 0 when there is no control or the call fails; no entry of the size table uses item 0.
SInt16 WinWrtBevMnuGet(ControlRef control)
{
    SInt16 item = 0;
    Size got = 0;
    if (!control || GetControlData(control, 0, kControlBevelButtonMenuValueTag, sizeof item, &item, &got) != noErr)
        return 0;
    return item;
}

void WinWrtBevMnuSet(ControlRef control, SInt16 item)
{
    if (control)
        // A tag this control's kind takes.
        (void)SetControlData(control, 0, kControlBevelButtonMenuValueTag, sizeof item, &item);
}

Rect WinWrtFotRct(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    Rect port;
    GetWindowPortBounds(window, &port);
    // Left and bottom reach one pixel outside the port, and the right side stops 14 pixels short
    // of it. In a port 500 wide the footer runs from -1 to 486.
    Rect f{SInt16(port.bottom - kWrtFotHgt), SInt16(port.left - 1), SInt16(port.bottom + 1), SInt16(port.right - 14)};
    // A hidden footer keeps its size but starts exactly at the port's bottom edge, so controls
    // placed from this rectangle also lie out of view.
    if (!rfc || !rfc->ftrShw)
        OffsetRect(&f, 0, kWrtFotHgt);
    return f;
}

SInt16 WinWrtCtlClcFotChrIcn(WindowRef window)
{
    const WegEmt *bdy = WinWrtBdyFld(window);
    return bdy && FleWegOptChrGet(bdy) == 2 ? kWrtIcnChr2 : kWrtIcnChr1;
}

// Besides the rectangle this fills the values NewControl takes, whose meaning depends on the kind
// of control. The character-set button carries its content type in the minimum and its icon in the
// maximum; the popup carries its menu in the minimum and its title width in the maximum.
void WinWrtCtlClcFot(Rect *rect, WindowRef window, SInt16 index, SInt16 *proc, SInt16 *value, SInt16 *minimum,
                     SInt16 *maximum)
{
    const Rect f = WinWrtFotRct(window);
    const bool jpn = WinWrtIssJpn();
    const SInt16 w = SInt16(WinWrtStrWidGet(window, 17) + 1);
    const SInt16 t = SInt16(WinWrtStrWidGet(window, 19) + (jpn ? 8 : 4));
    // Beside its title the popup takes 44 pixels more than the chosen item
    // (the gap after the title, the frame and the arrows): room for the
    // widest choice.
    const SInt16 m = std::max<SInt16>(jpn ? 130 : 97, SInt16(WinWrtEncWid(window) + 44));
    *value = *minimum = *maximum = 0;
    switch (index) {
    case kWrtCtlChr:
        *rect = Rect{SInt16(f.top + 3), SInt16(f.left + 3), SInt16(f.bottom - 3), SInt16(f.left + 34)};
        *proc = 41;
        *value = kWrtChrVal;
        *minimum = kControlContentIconSuiteRes;
        *maximum = WinWrtCtlClcFotChrIcn(window);
        break;
    case kWrtCtlSiz:
        *rect = Rect{SInt16(f.top + 3), SInt16(f.left + 38), SInt16(f.bottom - 3), SInt16(f.left + 58)};
        *proc = 41;
        *value = kWrtMnuSiz;
        *minimum = 7;
        *maximum = 32;
        break;
    case kWrtCtlLbl:
        *rect = Rect{SInt16(f.top + 5), SInt16(f.left + 62), SInt16(f.bottom - 3), SInt16(f.left + 62 + w)};
        *proc = kControlStaticTextProc;
        break;
    // Starts where the label ends and is 65 pixels wide, so a longer label pushes it to the right.
    case kWrtCtlTxt:
        *rect = Rect{SInt16(f.top + 5), SInt16(f.left + 62 + w), SInt16(f.bottom - 3), SInt16(f.left + 127 + w)};
        *proc = kControlStaticTextProc;
        break;
    // Anchored to the right edge, so it grows leftward. With a title 60 wide outside Japanese, t
    // is 64; a widest choice of 50 gives 94, below the minimum, so m is 97 and the popup runs from
    // f.right - 161 to f.right - 4.
    case kWrtCtlEnc:
        *rect = Rect{SInt16(f.top + 3), SInt16(f.right - m - t), SInt16(f.bottom - 3), SInt16(f.right - 4)};
        *proc = 409;
        *minimum = kWrtMnuEnc;
        *maximum = t;
        break;
    default:
        *rect = f;
        *proc = kControlPlacardProc;
        break;
    }
}

SInt16 WinWrtCtlInt_Foot(WindowRef window, ControlRef root)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return 0;
    MnuSubGen(kWrtMnuSiz);
    MnuSubGen(kWrtMnuEnc);
    ControlRef placard = nullptr;
    // The placard is the first index and must stay so, since the later controls are embedded in
    // it. A control that could not be made leaves a null entry, which later code has to allow for.
    for (SInt16 i = kWrtCtlFot; i <= kWrtCtlEnc; i++) {
        Rect r;
        SInt16 proc = 0, value = 0, minimum = 0, maximum = 0;
        WinWrtCtlClcFot(&r, window, i, &proc, &value, &minimum, &maximum);
        Str255 title;
        // Titles follow the control order: control 17 takes item 14 + 17 - 12 = 19, the same
        // string the layout measures for the popup's title. Reordering the controls means
        // reordering the strings.
        WinBasStrGet(title, kWrtStrLst, SInt16(kWrtStrFot + i - kWrtCtlFot));
        ControlRef c = NewControl(window, &r, title, false, value, minimum, maximum, proc, 0);
        rfc->ctl[i] = c;
        if (!c)
            continue;
        // Inside the placard where it can hold controls, else beside it in
        // the root (made after it, so drawn over it).
        if (i == kWrtCtlFot || !placard || EmbedControl(c, placard) != noErr)
            if (root)
                (void)EmbedControl(c, root);  // the embedder is a live pane of the same window
        if (i == kWrtCtlFot)
            placard = c;
        PavCtlErfAta(c, i);
        CtlFntSet(c, 9);
    }
    // The new controls start without the message's settings, so the size button and the popup are
    // set here from the body's options.
    if (WegEmt *bdy = rfc->bdyFld) {
        rfc->sizLmt = FleWegOptSizGet(bdy);
        WinWrtBevMnuSet(rfc->ctl[kWrtCtlSiz], WinWrtSizItm(rfc->sizLmt));
        if (rfc->ctl[kWrtCtlEnc])
            SetControlValue(rfc->ctl[kWrtCtlEnc], FleWegOptEncGetMid(FleWegOptEncGet(bdy)));
    }
    return 0;
}

void WinWrtCtlAdjFot(WindowRef window)
{
    for (SInt16 i = kWrtCtlFot; i <= kWrtCtlEnc; i++) {
        ControlRef c = WinWrtFotCtlGet(window, i);
        if (!c)
            continue;
        Rect r, old;
        SInt16 proc = 0, value = 0, minimum = 0, maximum = 0;
        WinWrtCtlClcFot(&r, window, i, &proc, &value, &minimum, &maximum);
        GetControlBounds(c, &old);
        if (EqualRect(&old, &r))
            continue;
        // Hidden before the move so that nothing is left drawn at the old place. It is not shown
        // again here, so WinWrtCtlShwFot has to follow; a control whose rectangle is unchanged
        // keeps its visibility.
        HideControl(c);
        SetControlBounds(c, &r);
    }
}

void WinWrtCtlShwFot(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    WrtFotTon tone(window);
    for (SInt16 i = kWrtCtlFot; i <= kWrtCtlEnc; i++)
        CtlVis(rfc->ctl[i], rfc->ftrShw != 0);
}

void WinWrtCtlAdjFotChr(WindowRef window)
{
    WegEmt *bdy = WinWrtBdyFld(window);
    ControlRef c = WinWrtFotCtlGet(window, kWrtCtlChr);
    if (!bdy)
        return;
    const UInt32 charset = FleWegOptChrGet(bdy);
    // Only 1 and 2 have a button state. Any other value is initialised first, even when there is
    // no control, and the icon and menu item below are worked out from the option as it then
    // stands.
    if (charset != 1 && charset != 2)
        FleWegOptChrInt(bdy);
    if (!c)
        return;
    const ControlButtonContentInfo info{kControlContentIconSuiteRes, WinWrtCtlClcFotChrIcn(window)};
    WinWrtBevMnuSet(c, FleWegOptChrGet(bdy) == 2 ? 4 : 3);
    WrtFotTon tone(window);
    (void)SetBevelButtonContentInfo(c, &info);  // fails only for a control that is not a bevel button
    if (IsControlVisible(c))
        Draw1Control(c);
}

void WinWrtCtlSetFot(WindowRef window)
{
    WegEmt *bdy = WinWrtBdyFld(window);
    // The widening keeps the sign, so a preference of -1 becomes 0xFFFFFFFF; WinWrtCon_fot_pop
    // narrows it back to -1 when storing.
    const UInt32 enc = UInt32(SInt32(WinBasPrf().cmp_attach_enc));
    if (bdy)
        FleWegOptEncSet(bdy, enc);
    if (ControlRef c = WinWrtFotCtlGet(window, kWrtCtlEnc)) {
        WrtFotTon tone(window);
        SetControlValue(c, FleWegOptEncGetMid(enc));
    }
}

void WinWrtCon_fot_pop(WindowRef window, SInt16 id, ControlRef control)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || id != kWrtCtlEnc || !control || !rfc->bdyFld)
        return;
    const UInt32 enc = FleWegOptEncGetMth(GetControlValue(control));
    // In this mode the choice also becomes the preference that WinWrtCtlSetFot applies; in other
    // modes it stays with this message.
    if (rfc->mode == kWrtModDrf && global_prf)
        global_prf->cmp_attach_enc = SInt16(enc);
    const UInt32 old = FleWegOptEncGet(rfc->bdyFld);
    FleWegOptEncSet(rfc->bdyFld, enc);
    // Picking the same method again does not mark the window as changed.
    if (old != enc)
        WinDitSet(window, true);
}

void WinWrtConBtn_charset(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->bdyFld)
        return;
    const UInt32 charset = FleWegOptChrGet(rfc->bdyFld);
    // Swaps 1 and 2. Any other value is left for WinWrtCtlAdjFotChr to initialise, and that call
    // comes after the swap so the icon shows the new state.
    if (charset == 1 || charset == 2)
        FleWegOptChrSet(rfc->bdyFld, charset == 1 ? 2 : 1);
    WinWrtCtlAdjFotChr(window);
    WinDitSet(window, true);
}

void WinWrtConBtn_size(WindowRef window, SInt16 item)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    // An item without a limit stops here, before anything has changed.
    UInt32 limit = 0;
    if (!rfc || !rfc->bdyFld || !WinWrtSizLmt(item, &limit))
        return;
    const UInt32 old = rfc->sizLmt;
    // The record and the body's option must change together, because WinWrtCtlInt_Foot reloads
    // sizLmt from the option. Item 7, for example, puts 4000 in both.
    rfc->sizLmt = limit;
    FleWegOptSizSet(rfc->bdyFld, limit);
    WinWrtWegIlm(window, 1);
    WinWrtFotDrw(window);
    if (old != limit)
        WinDitSet(window, true);
}
