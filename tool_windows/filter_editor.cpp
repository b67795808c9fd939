/*
 * Builds the controls with which one mail filter rule is edited and keeps them and the selected
 * rule in step. WinFilCtlIntMsc has to run first: it stores the controls in the window's WinFilRfc
 * under their reference numbers, where the other functions find them. Clicks and popup choices
 * change the rule directly; where values or enable states depend on the change, they are worked
 * out again from the rule by FilCtlCal. The text fields travel separately, from rule to screen
 * with WinFilCtlTxtPut and back with WinFilCtlTxtGet. No copy of the rule is held here, so edits
 * land in whichever rule is selected at that moment.
 */
#include "tool_windows/filter_editor.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/error_codes.h"
#include "platform/controls/control_texts.h"
#include "platform/controls/controls.h"
#include "platform/menus/menus.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/services/sound.h"
#include "platform/system/script.h"
#include "shell/dialog_keys.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "shell/menu_dispatch.h"
#include "shell/toolbox_wrappers.h"
#include "store/mailboxes.h"
#include "store/toc_lookups.h"
#include "tool_windows/filter_rules.h"
#include "tool_windows/filter_window.h"
#include "tool_windows/tool_list_frame.h"
#include "views/control_routines.h"

namespace {

constexpr SInt16 kFilStr = 134;
constexpr SInt16 kFilMnuHdr = 16004, kFilMnuMod = 304, kFilMnuCmb = 305;
constexpr SInt16 kFilWidMin = 548;  // the window's width where every title fits it
constexpr SInt16 kFilHilOn = 0, kFilHilOff = 254;
// The fixed-width variant keeps a popup at the width of its rectangle, which FilRowFit relies on
// when it shares out a row.
constexpr SInt16 kFilPopProc = SInt16(popupMenuProc) + SInt16(popupFixedWidth);
constexpr SInt16 kFilCmbHgt = 18;  // the combination popup over group 19's top

WinFilRfc *FilRfc(WindowRef window) { return WinFilGet(window); }

// Takes left, top, right, bottom, whereas a Rect is stored as top, left, bottom, right. The wider
// parameters let callers pass sums without a cast; the results must still fit 16 bits.
Rect R(SInt32 left, SInt32 top, SInt32 right, SInt32 bottom)
{
    return Rect{SInt16(top), SInt16(left), SInt16(bottom), SInt16(right)};
}

// The width of the title alone. Callers add about 20 pixels for the box or button in front of it.
SInt16 FilTtlWid(SInt16 item)
{
    Str255 t;
    StrGetIdx(t, kFilStr, item);
    return TolLstTtlWid(t);
}

// Where the actions' right column (move to a mailbox, set a label) begins:
// right of the left column's frame, which is as wide as its titles.
SInt16 FilActLft() { return SInt16(252 + std::max(FilTtlWid(13), FilTtlWid(11)) + 20 + 8 + 20); }

// One editor control: made, given its reference's slot, the controls' font.
ControlRef FilMak(WindowRef window, ControlRef container, SInt16 ref, Rect r, SInt16 titleItem, SInt16 value,
                  SInt16 minimum, SInt16 maximum, SInt16 proc)
{
    Str255 title;
    // A length byte of 0 makes an empty Pascal string, which is what a titleItem of 0 passes on.
    title[0] = 0;
    if (titleItem)
        StrGetIdx(title, kFilStr, titleItem);
    // The reference stored with the control is its index in the ctl array as well, and this is how
    // a click is later traced back to a field of the rule.
    ControlRef c = TolLstCtlMak(window, container, r, title, value, minimum, maximum, proc, ref);
    if (c)
        CtlFntSet(c, 9);
    return c;
}

// Asks for the size first and then for the text. A missing field, a failed query and an empty
// field all give an empty string, so callers cannot tell them apart.
std::string FilFldGet(ControlRef field)
{
    Size size = 0;
    if (!field || GetControlDataSize(field, kControlEditTextPart, kControlEditTextTextTag, &size) != noErr || size <= 0)
        return std::string();
    std::string text(size_t(size), '\0');
    Size got = 0;
    // A tag this control's kind answers.
    (void)GetControlData(field, kControlEditTextPart, kControlEditTextTextTag, size, text.data(), &got);
    // The control may deliver fewer bytes than announced; the string is cut to what arrived.
    text.resize(size_t(std::min(got, size)));
    return text;
}

// New text is drawn at once: setting it changes nothing on the screen, and
// only the field with the keyboard focus is drawn again by the selection of
// another rule, so the others would go on showing the text of the rule
// selected before.
void FilFldSet(ControlRef field, const std::string &text)
{
    if (!field)
        return;
    // A tag this control's kind takes.
    (void)SetControlData(field, kControlEditTextPart, kControlEditTextTextTag, Size(text.size()), text.data());
    Draw1Control(field);
}

// A pattern as stored: at most 63 bytes, never half a character.
std::string FilPatCut(const std::string &text)
{
    if (text.size() <= kFilPatCap)
        return text;
    size_t n = kFilPatCap;
    // If the last byte kept opens a two-byte character, it goes too. With a cap of 63, a text of
    // 64 bytes whose index 62 holds a first byte is stored as 62 bytes.
    if (CharacterByteType(text.data(), long(n - 1), smSystemScript) == smFirstByte)
        n--;
    return text.substr(0, n);
}

// Writes a Pascal string: length byte, then the text. The length is not checked here, so the text
// must already have passed through FilPatCut, or the copy would run past the 64 bytes.
void FilPatPut(UInt8 pattern[64], const std::string &text)
{
    // Clearing the whole array leaves nothing of a longer earlier pattern behind the new one.
    std::memset(pattern, 0, 64);
    pattern[0] = UInt8(text.size());
    std::memcpy(pattern + 1, text.data(), text.size());
}

void FilRowsUpd(WindowRef window) { WinFilUpdRow(window); }

// After a change of the rule: values and enable states again (the keyboard
// focus stays where it is).
void FilRfr(WindowRef window)
{
    const Fil *rule = WinFilSelRul(FilRfc(window));
    // The last argument enables controls, so a window that is not highlighted is left alone;
    // otherwise its controls would light up in the background.
    if (rule && IsWindowHilited(window))
        WinFilCtlHilRul(window, *rule, false, true);
}

// The destination: the reference of the popup's item (a mailbox id); none
// stands for the Inbox.
void FilPopMbx(WinFilRfc *rfc, Fil *rule)
{
    ControlRef popup = rfc->ctl[kFilCtlDst];
    MenuRef menu = GetControlPopupMenuHandle(popup);
    // A missing menu counts like an item without a reference: both give 0, which the next line
    // turns into the Inbox.
    const URefCon ref = menu ? MnuGetRef(menu, kMnuFilMbx, GetControlValue(popup)) : 0;
    rule->dest = ref ? UInt16(ref) : UInt16(kMbxIdnInbox);
}

void FilPopLbl(WinFilRfc *rfc, Fil *rule)
{
    const SInt16 item = GetControlValue(rfc->ctl[kFilCtlLblPop]);
    // Items 1 to 7 map onto consecutive commands, item 3 onto kCmdLblBase + 3. Any other value
    // leaves the rule's label as it was.
    if (item >= 1 && item <= 7)
        rule->label = FleTocSmrLblGetNum(kCmdLblBase + UInt32(item), 0);
}

// A popup's menu, loaded once into the menu list, where every popup of it
// finds the same one.
void FilMnuIns(SInt16 id)
{
    // GetMenuHandle searches the menu list, so a second call for the same id ends here. The
    // insertion below uses the hierarchical part of the list, which keeps the menu out of the menu
    // bar.
    if (GetMenuHandle(id))
        return;
    if (MenuRef menu = GetMenu(id))
        InsertMenu(menu, kInsertHierarchicalMenu);
}

// The two frames' looks.  A frame drawn again paints its whole inside,
// over the lower half of the two controls that stand across its top edge
// without being its own (the second condition's popup, "When receiving"):
// those are drawn again after it.
void FilFrmHil(WinFilRfc *rfc, SInt16 hilite19, SInt16 hilite24)
{
    // The old states have to be read before the two calls below overwrite them. Without a change
    // nothing is drawn again, which spares the two controls a needless redraw.
    const bool changed = CtlAccGetHil(rfc->frm19) != hilite19 || CtlAccGetHil(rfc->frm24) != hilite24;
    CtlHil(rfc->frm19, hilite19);
    CtlHil(rfc->frm24, hilite24);
    if (!changed)
        return;
    for (ControlRef c : {rfc->ctl[kFilCtlCmb], rfc->ctl[kFilCtlSrv]})
        if (c && IsControlVisible(c))
            Draw1Control(c);
}

// A condition's row: the header and match popups as wide as their longest
// items, the pattern field in what is left of the row (in the Japanese
// order, field before match).
void FilRowFit(ControlRef header, ControlRef pattern, ControlRef match, bool ja)
{
    const SInt16 moreHeader = ControlPopupShortfall(header), moreMatch = ControlPopupShortfall(match);
    // A shortfall is the width a popup lacks; when neither lacks any, the row keeps the positions
    // it was made with.
    if (!moreHeader && !moreMatch)
        return;
    // Moves and resizes sideways; top and height stay as they were.
    auto place = [](ControlRef c, SInt16 left, SInt16 right) {
        Rect r;
        GetControlBounds(c, &r);
        MoveControl(c, left, r.top);
        SizeControl(c, SInt16(right - left), SInt16(r.bottom - r.top));
    };
    // All three rectangles are read before anything moves, so the sums below start from the
    // original positions.
    Rect h, p, m;
    GetControlBounds(header, &h);
    GetControlBounds(pattern, &p);
    GetControlBounds(match, &m);
    place(header, h.left, SInt16(h.right + moreHeader));
    // With a header 10 short and a match popup 6 short, the usual order turns 244-324, 332-422,
    // 432-522 into 244-334, 342-438, 448-522. The gaps stay 8 and 10 and the pattern field pays
    // all 16. In the Japanese order the field becomes 344-418 and the match popup 428-524, its
    // right edge unmoved.
    const SInt16 shift = moreHeader, both = SInt16(moreHeader + moreMatch);
    if (ja) {
        place(pattern, SInt16(p.left + shift), SInt16(p.right - moreMatch));
        place(match, SInt16(m.left - moreMatch), m.right);
    } else {
        place(match, SInt16(m.left + shift), SInt16(m.right + both));
        place(pattern, SInt16(p.left + both), p.right);
    }
}

}  // namespace

SInt16 WinFilEdtWid()
{
    // The popups (120 wide, 24 in) and the titles of the column's check
    // boxes, inside the actions' frame (8 in from the window's edge) with
    // 6 to spare.
    const SInt16 x = FilActLft();
    const int right = std::max({x + 144, x + FilTtlWid(14) + 20, x + FilTtlWid(17) + 20});
    // The 14 are the 6 to spare plus the 8 to the window's edge. A right edge of 540 gives 554,
    // while anything up to 534 stays at the minimum of 548.
    return SInt16(std::max(int(kFilWidMin), right + 14));
}

// Makes all editor controls, containers before their contents, and answers 0 or kErrMemory. The
// root control must already be in its slot. After a failure the controls made so far stay in rfc,
// since nothing is disposed of here.
SInt16 WinFilCtlIntMsc(WindowRef window)
{
    const SInt16 groupRight = SInt16(WinFilEdtWid() - 8);
    WinFilRfc *rfc = FilRfc(window);
    if (!rfc)
        return kErrMemory;
    ControlRef *c = rfc->ctl;
    ControlRef root = c[kTolCtlRot];
    const bool ja = global_gen && global_gen->lng_base == 1000;
    // Added to the ids of the menus that depend on the language: base 0 takes 304 and 305, base
    // 1000 takes 1304 and 1305. The header menu has one id for all.
    const SInt16 base = global_gen ? global_gen->lng_base : 0;
    for (SInt16 id : {kFilMnuHdr, SInt16(kFilMnuMod + base), SInt16(kFilMnuCmb + base), SInt16(kMnuFilMbx)})
        FilMnuIns(id);

    // Scope and condition 1.
    c[kFilCtlCnd] = FilMak(window, root, kFilCtlCnd, R(216, 34, groupRight, 154), 2, 0, 0, 0, kControlGroupBoxTextTitleProc);
    ControlRef g = c[kFilCtlCnd];
    const SInt16 w7 = FilTtlWid(19), w8 = FilTtlWid(18), w9 = FilTtlWid(20);
    // Each check box starts 24 past the title width of the one before, 20 for the box and 4 as a
    // gap. With a first title of 50 the first box spans 224 to 294 and the second begins at 298.
    const SInt16 x8 = SInt16(224 + w7 + 24), x9 = SInt16(x8 + w8 + 24);
    c[kFilCtlMan] = FilMak(window, g, kFilCtlMan, R(224, 53, 224 + w7 + 20, 68), 19, 0, 0, 1, checkBoxProc);
    c[kFilCtlInc] = FilMak(window, g, kFilCtlInc, R(x8, 53, x8 + w8 + 20, 68), 18, 0, 0, 1, checkBoxProc);
    c[kFilCtlOut] = FilMak(window, g, kFilCtlOut, R(x9, 53, x9 + w9 + 20, 68), 20, 0, 0, 1, checkBoxProc);
    c[kFilCtlSep] = FilMak(window, g, kFilCtlSep, R(224, 72, groupRight - 4, 74), 0, 0, 0, 0, kControlSeparatorLineProc);
    c[kFilCtlHdr] = FilMak(window, g, kFilCtlHdr, R(224, 88, 244, 103), 0, 0, 0, 1, radioButProc);
    // A popup control takes its menu's id in the place of the minimum and the width of its title
    // in the place of the maximum, hence the 0 here.
    c[kFilCtlHdr1] = FilMak(window, g, kFilCtlHdr1, R(244, 88, 324, 103), 0, 0, kFilMnuHdr, 0, kFilPopProc);
    c[kFilCtlPat1] = FilMak(window, g, kFilCtlPat1, ja ? R(334, 89, 424, 101) : R(432, 89, 522, 101), 0, 0, 0, 0,
                            kControlEditTextProc);
    c[kFilCtlMod1] = FilMak(window, g, kFilCtlMod1, ja ? R(434, 88, 524, 103) : R(332, 88, 422, 103), 0, 0,
                            SInt16(kFilMnuMod + base), 0, kFilPopProc);
    const SInt16 w13 = FilTtlWid(5);
    c[kFilCtlSiz] = FilMak(window, g, kFilCtlSiz, R(224, 111, 224 + w13 + 20, 126), 5, 0, 0, 1, radioButProc);
    // The size field begins 8 pixels after its radio button. It is 38 wide, so the unit text at
    // x17 + 46 again leaves a gap of 8.
    const SInt16 x17 = SInt16(224 + w13 + 20 + 8);
    c[kFilCtlKb] = FilMak(window, g, kFilCtlKb, R(x17, 113, x17 + 38, 125), 0, 0, 0, 0, kControlEditTextProc);
    c[kFilCtlUnt] = FilMak(window, g, kFilCtlUnt, R(x17 + 46, 113, x17 + 46 + FilTtlWid(6) + 1, 128), 6, 0, 0, 0,
                           kControlStaticTextProc);
    const SInt16 w14 = FilTtlWid(7);
    c[kFilCtlPet] = FilMak(window, g, kFilCtlPet, R(224, 134, 224 + w14 + 20, 149), 7, 0, 0, 1, radioButProc);

    // Condition 2: a frame, and the combination popup standing in its title.
    rfc->frm19 = TolLstCtlMak(window, root, R(216, 167, groupRight, 209), nullptr, 0, 0, 0,
                              kControlGroupBoxTextTitleProc, 0);
    Str255 cmbTitle;
    StrGetIdx(cmbTitle, kFilStr, 8);
    // Used twice below: as the popup's title width and as part of its total width, which leaves
    // 110 pixels for the menu part. The popup reaches from 158 to 176, across the frame's top edge
    // at 167.
    const SInt16 cmbWidth = SInt16(TolLstTtlWid(cmbTitle) + 12);
    c[kFilCtlCmb] = rfc->frm19 ? FilMak(window, root, kFilCtlCmb, R(222, 158, 222 + cmbWidth + 110, 158 + kFilCmbHgt),
                                        8, 0, SInt16(kFilMnuCmb + base), cmbWidth, popupMenuProc)
                               : nullptr;
    ControlRef g2 = rfc->frm19;
    c[kFilCtlHdr2] = FilMak(window, g2, kFilCtlHdr2, R(244, 184, 324, 199), 0, 0, kFilMnuHdr, 0, kFilPopProc);
    c[kFilCtlPat2] = FilMak(window, g2, kFilCtlPat2, ja ? R(334, 185, 424, 197) : R(432, 185, 522, 197), 0, 0, 0,
                            0, kControlEditTextProc);
    c[kFilCtlMod2] = FilMak(window, g2, kFilCtlMod2, ja ? R(434, 184, 524, 199) : R(332, 184, 422, 199), 0, 0,
                            SInt16(kFilMnuMod + base), 0, kFilPopProc);

    // Actions.
    c[kFilCtlAct] = FilMak(window, root, kFilCtlAct, R(216, 213, groupRight, 338), 3, 0, 0, 0,
                           kControlGroupBoxTextTitleProc);
    ControlRef g3 = c[kFilCtlAct];
    const SInt16 w28 = FilTtlWid(13), w26 = FilTtlWid(11);
    // Takes FilActLft apart again: this is the right edge of the wider of the two indented check
    // boxes. With a longest title of 100, FilActLft is 400, right28 is 372, the frame ends at 380
    // and x further down is 400 again.
    const SInt16 right28 = SInt16(FilActLft() - 8 - 20);
    rfc->frm24 = g3 ? TolLstCtlMak(window, g3, R(228, 241, right28 + 8, 329), nullptr, 0, 0, 0,
                                   kControlGroupBoxTextTitleProc, 0)
                    : nullptr;
    c[kFilCtlSrv] = FilMak(window, g3, kFilCtlSrv, R(232, 233, 232 + FilTtlWid(9) + 22, 249), 9, 0, 0, 1,
                           checkBoxProc);
    ControlRef g4 = rfc->frm24;
    c[kFilCtlDwn] = FilMak(window, g4, kFilCtlDwn, R(236, 253, 236 + FilTtlWid(10) + 20, 269), 10, 1, 0, 1,
                           radioButProc);
    c[kFilCtlKep] = FilMak(window, g4, kFilCtlKep, R(252, 269, 252 + w26 + 20, 285), 11, 1, 0, 1, checkBoxProc);
    c[kFilCtlNot] = FilMak(window, g4, kFilCtlNot, R(236, 289, 236 + FilTtlWid(12) + 20, 305), 12, 1, 0, 1,
                           radioButProc);
    c[kFilCtlDel] = FilMak(window, g4, kFilCtlDel, R(252, 305, 252 + w28 + 20, 321), 13, 1, 0, 1, checkBoxProc);
    const SInt16 x = SInt16(right28 + 8 + 20);
    c[kFilCtlMov] = FilMak(window, g3, kFilCtlMov, R(x, 241, x + FilTtlWid(14) + 20, 257), 14, 0, 0, 1,
                           checkBoxProc);
    c[kFilCtlDst] = FilMak(window, g3, kFilCtlDst, R(x + 24, 261, x + 144, 276), 0, 0, kMnuFilMbx, 0,
                           kControlPopupButtonProc);
    c[kFilCtlLbl] = FilMak(window, g3, kFilCtlLbl, R(x, 285, x + FilTtlWid(17) + 20, 301), 17, 0, 0, 1,
                           checkBoxProc);
    c[kFilCtlLblPop] = FilMak(window, g3, kFilCtlLblPop, R(x + 24, 305, x + 144, 320), 0, 0, kMnuLblPop, 0,
                              kFilPopProc);
    // Creation failures are collected here instead of after each call. The check must come before
    // FilRowFit, which reads the bounds of its controls without testing them for null.
    for (SInt16 i = kFilCtlFst; i <= kFilCtlLst; i++)
        if (!c[i])
            return kErrMemory;
    FilRowFit(c[kFilCtlHdr1], c[kFilCtlPat1], c[kFilCtlMod1], ja);
    FilRowFit(c[kFilCtlHdr2], c[kFilCtlPat2], c[kFilCtlMod2], ja);
    // The two frames have no slot in ctl, so the loop above does not cover them.
    if (!rfc->frm19 || !rfc->frm24)
        return kErrMemory;
    // The size takes digits only.
    ControlKeyFilterUPP digits = DlgKeyFilNum;
    // A tag this control's kind takes.
    (void)SetControlData(c[kFilCtlKb], kControlEditTextPart, kControlEditTextKeyFilterTag, sizeof digits, &digits);
    SetControlMaximum(c[kFilCtlLblPop], 32767);
    return 0;
}

// Turns the editor off while leaving the values in place, for an inactive window or when
// WinFilCtlHilRul is called with active false.
void WinFilCtlHilOff(WindowRef window)
{
    WinFilRfc *rfc = FilRfc(window);
    if (!rfc)
        return;
    // The slots from kFilCtlDwn to kFilCtlDel are left out; the controls at both ends of that
    // range sit inside frm24, which FilFrmHil turns off below.
    for (SInt16 i = kFilCtlFst; i <= kFilCtlLst; i++)
        if (i < kFilCtlDwn || i > kFilCtlDel)
            CtlHil(rfc->ctl[i], kFilHilOff);
    FilFrmHil(rfc, kFilHilOff, kFilHilOff);
}

// Shows a rule: FilCtlCal works out a value and an enable state per control, and the loop applies
// them. With active false the values are still set, but everything is then turned off and no focus
// is given. The rule itself is not changed.
void WinFilCtlHilRul(WindowRef window, const Fil &rule, bool focus, bool active)
{
    WinFilRfc *rfc = FilRfc(window);
    if (!rfc)
        return;
    FilCtlSta s[kFilCtlLst + 1];
    FilCtlCal(rule, s);
    for (SInt16 i = kFilCtlFst; i <= kFilCtlLst; i++) {
        ControlRef c = rfc->ctl[i];
        // Popups are made with 0 in the place of the maximum, and a control's value is held within
        // its maximum, so the limit is raised before a value is set.
        if (i == kFilCtlDst || i == kFilCtlLblPop)
            SetControlMaximum(c, 32767);
        if (i == kFilCtlDst) {
            MenuRef menu = GetControlPopupMenuHandle(c);
            // A destination whose mailbox is no longer found, or has no item in the menu, shows
            // item 1. The rule's dest stays as it is.
            const bool exists = FleMbxFndBid(rule.dest, nullptr, nullptr) != nullptr;
            const SInt16 item = menu && exists ? MnuGetIdx(menu, kMnuFilMbx, rule.dest) : 1;
            SetControlValue(c, item > 0 ? item : 1);
        } else if (i != kFilCtlCnd && i != kFilCtlAct && i != kFilCtlSep && i != kFilCtlUnt && i != kFilCtlPat1 &&
                   i != kFilCtlPat2 && i != kFilCtlKb) {
            // Frames, separator and unit text have no value to set, and the three text fields are
            // left to WinFilCtlTxtPut, so a refresh does not disturb what is being typed.
            SetControlValue(c, s[i].value);
        }
        if (active)
            CtlHil(c, s[i].enabled ? kFilHilOn : kFilHilOff);
    }
    if (!active) {
        WinFilCtlHilOff(window);
        return;
    }
    // The first frame is on whenever the editor is active, while the second follows the enable
    // state of the check box standing in its top edge.
    FilFrmHil(rfc, kFilHilOn, s[kFilCtlSrv].enabled ? kFilHilOn : kFilHilOff);
    if (!focus)
        return;
    switch (FilCndGet(rule)) {
    case FilCnd::size: WinFilCtlTxtFcs(window, kFilCtlKb); break;
    case FilCnd::header: WinFilCtlTxtFcs(window, kFilCtlPat1); break;
    case FilCnd::pet: WinFilCtlTxtFcs(window, 0); break;
    }
}

// Handles a click on anything but a popup: track the mouse, change the selected rule, then refresh
// the controls from it. The radio buttons are not switched here; they get their new values from
// that refresh.
void WinFilCtlBtn(WindowRef window, ControlRef control, Point where)
{
    WinFilRfc *rfc = FilRfc(window);
    if (!rfc || !control)
        return;
    const auto ref = SInt16(GetControlReference(control));
    // A text field places its own caret and selection. Its text reaches the rule later, through
    // WinFilCtlTxtGet.
    if (ref == kFilCtlPat1 || ref == kFilCtlKb || ref == kFilCtlPat2) {
        HandleControlClick(control, where, 0, nullptr);
        return;
    }
    // Tracking answers 0 when the button is released outside the control, and the rule then stays
    // untouched.
    if (!TrackControl(control, where, nullptr))
        return;
    Fil *rule = WinFilSelRul(rfc);
    if (!rule)
        return;
    SInt16 value = GetControlValue(control);
    // These check boxes do not flip themselves when tracked, so the new value is worked out and
    // set here; the cases below read it as the state after the click.
    if (ref == kFilCtlMan || ref == kFilCtlInc || ref == kFilCtlOut || ref == kFilCtlSrv || ref == kFilCtlKep ||
        ref == kFilCtlDel || ref == kFilCtlMov || ref == kFilCtlLbl) {
        value = value ? 0 : 1;
        SetControlValue(control, value);
    }
    auto bit = [](auto &field, auto mask, bool on) { field = on ? (field | mask) : (field & ~mask); };
    bool rows = false;
    switch (ref) {
    // The scope bits are stored inverted: checking the box clears the bit and unchecking it sets
    // the bit. The action bits further down follow their boxes directly.
    case kFilCtlMan: bit(rule->scope, UInt8(kFilScpMan), !value); rows = true; break;
    case kFilCtlOut: bit(rule->scope, UInt8(kFilScpOut), !value); rows = true; break;
    case kFilCtlInc:
        bit(rule->scope, UInt8(kFilScpInc), !value);
        if (!value)
            rule->kind1 &= UInt16(kFilKndPet | 0x0F);  // a size condition goes
        rows = true;
        break;
    case kFilCtlHdr:
        // The low four bits hold the match choice and survive a change of condition. With no kind
        // bit above them the condition is a header.
        rule->kind1 &= 0x0F;
        WinFilCtlTxtFcs(window, kFilCtlPat1);
        rows = true;
        break;
    case kFilCtlSiz:
        rule->kind1 = UInt16((rule->kind1 & 0x0F) | kFilKndSiz);
        WinFilCtlTxtFcs(window, kFilCtlKb);
        rows = true;
        break;
    case kFilCtlPet:
        rule->kind1 = UInt16((rule->kind1 & 0x0F) | kFilKndPet);
        WinFilCtlTxtFcs(window, 0);
        rows = true;
        break;
    case kFilCtlSrv: bit(rule->actions, UInt16(kFilActSrv), value != 0); break;
    // The two radio buttons share one bit: this one sets it, the other clears it.
    case kFilCtlDwn: rule->actions |= kFilActDwn; break;
    case kFilCtlNot: rule->actions &= UInt16(~kFilActDwn); break;
    case kFilCtlKep: bit(rule->actions, UInt16(kFilActKep), value != 0); break;
    case kFilCtlDel: bit(rule->actions, UInt16(kFilActDel), value != 0); break;
    case kFilCtlMov:
        // Unchecking clears both kinds of move. Checking adds kFilActMov only when neither is set,
        // so a rule that already has kFilActTrs keeps it.
        if (!value)
            rule->actions &= UInt16(~(kFilActMov | kFilActTrs));
        else if (!(rule->actions & (kFilActMov | kFilActTrs)))
            rule->actions |= kFilActMov;
        FilPopMbx(rfc, rule);
        break;
    case kFilCtlLbl:
        bit(rule->actions, UInt16(kFilActLbl), value != 0);
        FilPopLbl(rfc, rule);
        break;
    // Controls without a case leave the rule alone, so the refresh is skipped too.
    default: return;
    }
    // Must follow the change, because values and enable states are calculated from the rule as it
    // now stands.
    FilRfr(window);
    if (rows)
        FilRowsUpd(window);
}

void WinFilCtlPop(WindowRef window, ControlRef control, Point where)
{
    if (!control || !TrackControl(control, where, kControlActionAuto))
        return;
    WinFilCtlPopApl(window, SInt16(GetControlReference(control)), GetControlValue(control));
}

// Applies a popup's item to the selected rule without any mouse tracking, so a choice can also be
// made from code. The control's value is set first because FilPopMbx and FilPopLbl read the item
// back from the control.
void WinFilCtlPopApl(WindowRef window, SInt16 reference, SInt16 item)
{
    WinFilRfc *rfc = FilRfc(window);
    Fil *rule = WinFilSelRul(rfc);
    if (!rule)
        return;
    SetControlValue(rfc->ctl[reference], item);
    switch (reference) {
    case kFilCtlHdr1: rule->hdr1 = FilItmHdr(item); break;
    // Replaces kind1 as a whole, whereas the second condition keeps its combination in the bits
    // 0x0F00: a kind2 of 0x0203 with a new match of 5 becomes 0x0205.
    case kFilCtlMod1: rule->kind1 = FilItmMod(item); break;
    case kFilCtlHdr2: rule->hdr2 = FilItmHdr(item); break;
    case kFilCtlMod2: rule->kind2 = UInt16((rule->kind2 & 0x0F00) | FilItmMod(item)); break;
    case kFilCtlDst: FilPopMbx(rfc, rule); break;
    case kFilCtlLblPop: FilPopLbl(rfc, rule); break;
    case kFilCtlCmb: {
        UInt16 combination = 0;
        // An item that stands for no combination is undone by showing again the one the rule
        // holds.
        if (!FilItmCmb(item, &combination)) {
            SetControlValue(rfc->ctl[reference], FilCmbItm(rule->kind2));
            return;
        }
        rule->kind2 = UInt16((rule->kind2 & 0x0F) | combination);
        FilRfr(window);
        // Comes after the refresh, which sets the enable states for the new combination. With a
        // combination the second pattern gets the focus; with none the focus is cleared.
        WinFilCtlTxtFcs(window, combination ? kFilCtlPat2 : 0);
        return;
    }
    default: break;
    }
}

// Moves the keyboard focus to one of the three text fields; 0 takes it away from all of them and
// any other reference is ignored.
void WinFilCtlTxtFcs(WindowRef window, SInt16 reference)
{
    WinFilRfc *rfc = FilRfc(window);
    if (!rfc)
        return;
    if (reference == 0) {
        (void)ClearKeyboardFocus(window);  // always answers noErr
        return;
    }
    if (reference != kFilCtlPat1 && reference != kFilCtlKb && reference != kFilCtlPat2)
        return;
    ControlRef field = rfc->ctl[reference];
    ShowControl(field);
    // The field may still be disabled, since WinFilCtlBtn calls this before its refresh, and a
    // disabled control cannot take the focus.
    CtlHil(field, kFilHilOn);
    // A control that cannot take the focus leaves it where it was.
    (void)SetKeyboardFocus(window, field, kControlEditTextPart);
}

// Copies the rule's two patterns and size into the fields, replacing what is typed there. Without
// a selected rule the fields are emptied.
void WinFilCtlTxtPut(WindowRef window)
{
    WinFilRfc *rfc = FilRfc(window);
    if (!rfc)
        return;
    const Fil *rule = WinFilSelRul(rfc);
    if (!rule) {
        for (SInt16 ref : {kFilCtlPat1, kFilCtlKb, kFilCtlPat2})
            FilFldSet(rfc->ctl[ref], std::string());
        return;
    }
    // The patterns are Pascal strings: byte 0 is the length and the text starts at byte 1, without
    // a terminator to rely on.
    FilFldSet(rfc->ctl[kFilCtlPat1], std::string(reinterpret_cast<const char *>(rule->pat1 + 1), rule->pat1[0]));
    FilFldSet(rfc->ctl[kFilCtlPat2], std::string(reinterpret_cast<const char *>(rule->pat2 + 1), rule->pat2[0]));
    FilFldSet(rfc->ctl[kFilCtlKb], std::to_string(rule->size));
}

// Takes the typed text into the rule selected at the time of the call, so it has to run while the
// rule being edited is still selected. Text that had to be altered is beeped at and written back,
// so field and rule agree afterwards.
void WinFilCtlTxtGet(WindowRef window)
{
    WinFilRfc *rfc = FilRfc(window);
    Fil *rule = WinFilSelRul(rfc);
    if (!rule)
        return;
    for (SInt16 ref : {kFilCtlPat1, kFilCtlPat2}) {
        const std::string typed = FilFldGet(rfc->ctl[ref]);
        const std::string kept = FilPatCut(typed);
        if (kept != typed) {
            SysBeep(1);
            FilFldSet(rfc->ctl[ref], kept);
        }
        FilPatPut(ref == kFilCtlPat1 ? rule->pat1 : rule->pat2, kept);
    }
    // A size is a count of kilobytes: digits only, within 32 bits.
    const std::string typed = FilFldGet(rfc->ctl[kFilCtlKb]);
    std::string digits;
    // Keeps the first nine digits and drops the rest: "12a4" becomes "124" and "1234567890"
    // becomes "123456789". Nine digits stay below 2 to the power of 32, so the conversion cannot
    // overflow.
    for (char ch : typed)
        if (ch >= '0' && ch <= '9' && digits.size() < 9)
            digits += ch;
    if (digits != typed) {
        SysBeep(1);
        FilFldSet(rfc->ctl[kFilCtlKb], digits);
    }
    // std::stoul throws on an empty string, so an empty field is taken as 0 beforehand.
    rule->size = digits.empty() ? 0 : UInt32(std::stoul(digits));
    FilRowsUpd(window);
}
