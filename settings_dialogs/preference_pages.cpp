#include "settings_dialogs/preference_pages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "foundation/pascal_strings.h"
#include "platform/dialogs/color_picker.h"
#include "platform/menus/menus.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/resources/resources.h"
#include "platform/system/bits.h"
#include "platform/system/script.h"
#include "settings_dialogs/colour_swatch.h"
#include "settings_dialogs/preferences_dialog.h"
#include "settings_dialogs/shortcut_list.h"
#include "settings_dialogs/tabbed_dialog.h"
#include "shell/dialog_keys.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "shell/menu_dispatch.h"
#include "shell/modal_dialogs.h"
#include "shell/sounds.h"
#include "shell/spelling_handoff.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_globals.h"
#include "store/mailboxes.h"
#include "views/control_routines.h"

namespace {

// ---------------------------------------------------------------- the tables

// What a check box edits in the copies.
enum class PrrFld : UInt8 {
    optB,    // bit of the option bits at offset 32
    optA,    // bit of the option byte at offset 0
    byte,    // a byte of the main record, 0 or 1
    notice,  // bit of the new-mail notice flags of the common settings
    header,  // bit of the shown-header word of the second record
};

struct PrrBox {
    SInt16 item;
    PrrFld field;
    SInt16 bit;                  // optB, optA, notice, header
    UInt8 PrfGbl::*byte;         // byte
    bool follow;                 // checked when set; else checked when clear
};

constexpr PrrBox B(SInt16 item, SInt16 bit, bool follow = true) { return {item, PrrFld::optB, bit, nullptr, follow}; }
constexpr PrrBox A(SInt16 item, SInt16 bit, bool follow = true) { return {item, PrrFld::optA, bit, nullptr, follow}; }
constexpr PrrBox Y(SInt16 item, UInt8 PrfGbl::*byte, bool follow = true)
{
    return {item, PrrFld::byte, 0, byte, follow};
}
constexpr PrrBox N(SInt16 item, SInt16 bit) { return {item, PrrFld::notice, bit, nullptr, true}; }
constexpr PrrBox H(SInt16 item, SInt16 bit) { return {item, PrrFld::header, bit, nullptr, true}; }
constexpr bool kInv = false;

constexpr PrrBox kBoxGen[] = {B(25, 16), B(26, 31, kInv), B(27, 30), B(28, 13), B(29, 14), B(30, 1)};
constexpr PrrBox kBoxViw[] = {
    B(73, 11, kInv), Y(74, &PrfGbl::red_invisibles), Y(75, &PrfGbl::red_mime), B(76, 2),
    Y(77, &PrfGbl::red_track_end, kInv), B(78, 27), B(79, 4, kInv), B(80, 7), B(81, 8),
};
constexpr PrrBox kBoxCmp[] = {
    B(85, 28), B(88, 12, kInv), Y(89, &PrfGbl::cmp_invisibles), B(90, 24), B(91, 26, kInv), B(92, 22),
    B(93, 5),  B(94, 0),        A(95, 0),                      A(96, 1),  A(97, 2, kInv),
};
constexpr PrrBox kBoxRcv[] = {
    N(104, 1), N(105, 0), N(106, 2), N(108, 3), N(109, 4), B(113, 6), B(115, 9), B(118, 20), B(119, 15),
    Y(120, &PrfGbl::snd_body),
};
constexpr PrrBox kBoxHed[] = {
    H(121, 0),  H(122, 1),  H(123, 2),  H(124, 3),  H(125, 4),  H(126, 5),  H(127, 6),
    H(128, 21), H(129, 10), H(130, 8),  H(131, 9),  H(132, 7),  H(133, 13), H(134, 11),
    H(135, 19), H(136, 20), H(137, 15), H(138, 16), H(139, 17), H(140, 14), H(141, 12),
    H(142, 26), H(143, 22), H(144, 23), H(145, 24), H(146, 27), H(147, 28), H(148, 25),
};
constexpr PrrBox kBoxThr[] = {A(150, 4)};

// Items a box enables while it is checked.
struct PrrEna {
    SInt16 item;
    SInt16 box;
};
constexpr PrrEna kEna[] = {{29, 28}, {86, 85}, {87, 85}, {109, 104}, {107, 106}, {114, 113}};

struct PrrPag {
    const PrrBox *boxes;
    int count;
};
constexpr PrrPag kPagBox[] = {
    {kBoxGen, int(std::size(kBoxGen))}, {nullptr, 0},
    {kBoxViw, int(std::size(kBoxViw))}, {kBoxCmp, int(std::size(kBoxCmp))},
    {kBoxRcv, int(std::size(kBoxRcv))}, {kBoxHed, int(std::size(kBoxHed))},
    {kBoxThr, int(std::size(kBoxThr))},
};

// Popups and fields.
enum : SInt16 {
    kItmLng = 8,
    kItmTbr = 9,
    kItmPat = 10,
    kItmDef = 72,    // default colours
    kItmTxt = 82,    // text mode
    kItmTxtLbl = 84,
    kItmSpl = 86,    // choose the spelling application
    kItmSplNam = 87,
    kItmTab = 98,
    kItmQuo = 99,
    kItmSnd = 107,
    kItmSnt1 = 110,  // the send buttons, 110 to 112
    kItmSnt3 = 112,
    kItmMbx = 114,
    kItmOff1 = 116,  // always off and disabled
    kItmOff2 = 117,
};

// A font and its size: the popups, the common settings' text and size.
struct PrrFnt {
    SInt16 fontItem;
    SInt16 sizeItem;
    int text;
    int sizeAt;
};
constexpr PrrFnt kFnt[] = {
    {13, 17, 0, kAcoCmnSiz0}, {14, 18, 1, kAcoCmnSiz0 + 4}, {15, 19, 7, kAcoCmnSiz7}, {16, 20, 2, kAcoCmnSiz0 + 8}};
constexpr int kAcoCmnTxtSnd = 4;
constexpr int kAcoCmnTxtQuo = 3;

// The size popups' items 1 to 10.
constexpr SInt32 kSizes[] = {8, 9, 10, 11, 12, 13, 14, 18, 24, 36};
constexpr SInt16 kSizItmDef = 2;
constexpr SInt16 kSizItmReal = 9;  // items styled by whether the font has the size

// The swatches: item, colour index of the second record.
struct PrrSwa {
    SInt16 item;
    SInt16 colour;
};
constexpr PrrSwa kSwa[] = {
    {32, 0},  {33, 2},  {34, 3},  {35, 4},  {36, 5},  {37, 6},  {38, 7},  {39, 8},  {40, 9},  {41, 10},
    {42, 11}, {43, 12}, {44, 13}, {45, 14}, {46, 42}, {47, 43}, {48, 44}, {49, 45}, {50, 47}, {51, 48},
};

// The frame panes.
constexpr struct {
    SInt16 first;
    SInt16 last;
} kFrm[] = {{5, 5}, {11, 12}, {21, 24}, {52, 71}, {100, 101}};

constexpr SInt16 kPopItm[] = {kItmLng, kItmTbr, kItmPat, 13, 14, 15, 16, 17, 18, 19, 20, kItmTxt, kItmSnd, kItmMbx};

constexpr SInt16 kPatItmNone = 5;  // shown when no pattern matches
constexpr SInt16 kPatNamLst = 219;  // the patterns' resource names, by popup item
constexpr SInt16 kPrrWrdLst = 218;  // the pages' words (with the language base)
// The notes of settings not in force at once (with the language base): the
// language, the toolbars, both.
constexpr SInt16 kPrrNteLst = 214;
constexpr SInt16 kPrrNteLng = 1, kPrrNteTbr = 2, kPrrNteBth = 3;
constexpr SInt16 kPrrWrdSnd = 2;    // its first pair of a sound's name and shown word
constexpr UInt16 kMbxDef = kMbxIdnInbox;

// ---------------------------------------------------------------- copies

DlgPrrRfc &Rfc(DialogRef dialog) { return *DlgPrrRfcGet(dialog); }

bool PrrBitGet(DlgPrrRfc &r, const PrrBox &b)
{
    switch (b.field) {
    case PrrFld::optB: return BitTst(r.prf.bits_b, b.bit);
    case PrrFld::optA: return BitTst(r.prf.bits_a, b.bit);
    case PrrFld::byte: return r.prf.*b.byte != 0;
    case PrrFld::notice: return r.cmn && BitTst(r.cmn->blk + kAcoCmnFlg, b.bit);
    case PrrFld::header: return BitTst(r.pf2.shown_headers, b.bit);
    }
    return false;
}

void PrrBitPut(DlgPrrRfc &r, const PrrBox &b, bool on)
{
    auto put = [on](UInt8 *bits, long n) {
        if (on)
            BitSet(bits, n);
        else
            BitClr(bits, n);
    };
    switch (b.field) {
    case PrrFld::optB: put(r.prf.bits_b, b.bit); break;
    case PrrFld::optA: put(r.prf.bits_a, b.bit); break;
    case PrrFld::byte: r.prf.*b.byte = on ? 1 : 0; break;
    case PrrFld::notice:
        if (r.cmn)
            put(r.cmn->blk + kAcoCmnFlg, b.bit);
        break;
    case PrrFld::header: put(r.pf2.shown_headers, b.bit); break;
    }
}

bool PrrBoxChk(DlgPrrRfc &r, const PrrBox &b) { return PrrBitGet(r, b) == b.follow; }

const PrrBox *PrrBoxFnd(SInt16 page, SInt16 item)
{
    if (page < 1 || page > SInt16(std::size(kPagBox)))
        return nullptr;
    const PrrPag &p = kPagBox[page - 1];
    for (int i = 0; i < p.count; i++)
        if (p.boxes[i].item == item)
            return &p.boxes[i];
    return nullptr;
}

RGBColor *PrrCol(Pf2Gbl &pf2, SInt16 k)
{
    if (k >= 0 && k < kPf2ColViw)
        return &pf2.col_viw[k];
    if (k >= 42 && k < 42 + kPf2ColCmp)
        return &pf2.col_cmp[k - 42];
    return nullptr;
}

// A copy's text replaced by `text` (length-prefixed); the old one freed.
void PrrCmnTxtPut(DlgPrrRfc &r, int index, ConstStr255Param text)
{
    if (!r.cmn)
        return;
    char *copy = static_cast<char *>(std::malloc(size_t(text[0]) + 1));
    if (!copy)
        return;  // the old text stays
    std::memcpy(copy, text + 1, text[0]);
    copy[text[0]] = 0;
    std::free(r.cmn->txt[index]);
    r.cmn->txt[index] = copy;
}

// ---------------------------------------------------------------- popups

ControlRef Ctl(DialogRef dialog, SInt16 item) { return DlgItmCtl(dialog, item); }
MenuRef PopMnu(DialogRef dialog, SInt16 item)
{
    ControlRef c = Ctl(dialog, item);
    return c ? GetControlPopupMenuHandle(c) : nullptr;
}

void PopSet(DialogRef dialog, SInt16 item, SInt16 value, SInt32 maximum = 32767)
{
    if (ControlRef c = Ctl(dialog, item)) {
        SetControl32BitMaximum(c, maximum);
        SetControlValue(c, value);
    }
}

// The text of the popup's chosen item.
void PopTxt(DialogRef dialog, SInt16 item, Str255 text)
{
    text[0] = 0;
    ControlRef c = Ctl(dialog, item);
    MenuRef m = PopMnu(dialog, item);
    if (c && m)
        GetMenuItemText(m, MenuItemIndex(GetControlValue(c)), text);
}

// Mac Roman letters folded to their plain capital, for comparing names
// without case or accents.
UInt8 PrrFldChr(UInt8 c)
{
    static const char kFold[] = "AACENOUAAAAAACEEEEIIIINOOOOOUUUU";
    if (c >= 'a' && c <= 'z')
        return UInt8(c - 'a' + 'A');
    if (c >= 0x80 && c < 0xA0)
        return UInt8(kFold[c - 0x80]);
    return c;
}

bool PrrSamNam(ConstStr255Param a, const char *b)
{
    const size_t n = b ? std::strlen(b) : 0;
    if (a[0] != n)
        return false;
    for (size_t i = 0; i < n; i++)
        if (PrrFldChr(a[1 + i]) != PrrFldChr(UInt8(b[i])))
            return false;
    return true;
}

// The first item whose text is `name` (ignoring case and accents), 1 when
// none is.
SInt16 PopFndNam(MenuRef menu, const char *name)
{
    const SInt16 count = menu ? SInt16(CountMenuItems(menu)) : 0;
    for (SInt16 i = 1; i <= count; i++) {
        Str255 text;
        GetMenuItemText(menu, MenuItemIndex(i), text);
        if (PrrSamNam(text, name))
            return i;
    }
    return 1;
}

const PrrFnt *PrrFntOf(SInt16 item)
{
    for (const PrrFnt &f : kFnt)
        if (f.fontItem == item || f.sizeItem == item)
            return &f;
    return nullptr;
}

// The size popup's first nine items in bold when the font has that size,
// plain when it would be scaled.
void DlgPrrHilIntSiz(DialogRef dialog, SInt16 sizeItem, ConstStr255Param fontName)
{
    MenuRef m = PopMnu(dialog, sizeItem);
    if (!m)
        return;
    SInt16 font = 0;
    GetFNum(fontName, &font);
    for (SInt16 i = 1; i <= kSizItmReal && i <= SInt16(CountMenuItems(m)); i++)
        SetItemStyle(m, MenuItemIndex(i), RealFont(font, SInt16(kSizes[i - 1])) ? bold : normal);
    if (ControlRef c = Ctl(dialog, sizeItem))
        Draw1Control(c);
}

void DlgPrrHilInt_font(DialogRef dialog, const PrrFnt &f)
{
    DlgPrrRfc &r = Rfc(dialog);
    MenuRef m = PopMnu(dialog, f.fontItem);
    if (m && CountMenuItems(m) == 0) {
        for (SInt16 i = 1; i <= QDFontCount(); i++) {
            Str255 name;
            QDFontName(i, name);
            (void)InsertMenuItemText(m, name, MenuItemIndex(CountMenuItems(m)));  // fails only for a null menu
            // A Japanese font's name is Shift_JIS: drawn in that font, not
            // read as the menu font's letters.
            SInt16 number = 0;
            GetFNum(name, &number);
            if (QDFontScript(number) == smJapanese)
                (void)SetMenuItemFontID(m, MenuItemIndex(CountMenuItems(m)), number);  // the item was just added
        }
    }
    const char *name = r.cmn ? r.cmn->txt[f.text] : nullptr;
    PopSet(dialog, f.fontItem, PopFndNam(m, name));
    Str255 shown;
    PopTxt(dialog, f.fontItem, shown);
    DlgPrrHilIntSiz(dialog, f.sizeItem, shown);
    const SInt32 size = r.cmn ? SInt32(UInt16(FleAcoBlkGet(r.cmn->blk, f.sizeAt))) : 12;
    PopSet(dialog, f.sizeItem, DlgPrrSizItm(size));
}

// The program's own sounds are shown by the set-up's words for them (pairs
// of the preference words' list from item 2: resource name, word shown);
// the settings keep a sound's resource name.  `toShown` maps a resource
// name to its word, else a word back to its name; a text with no pair stays.
void DlgPrrSndNam(ConstStr255Param from, Str255 out, bool toShown)
{
    std::memcpy(out, from, size_t(from[0]) + 1);
    for (SInt16 i = kPrrWrdSnd;; i += 2) {
        Str255 name, shown;
        StrGetIdx(name, kPrrWrdLst, i);
        StrGetIdx(shown, kPrrWrdLst, SInt16(i + 1));
        if (!name[0] || !shown[0])
            return;
        const unsigned char *a = toShown ? name : shown;
        if (std::memcmp(a, from, size_t(from[0]) + 1) == 0) {
            const unsigned char *b = toShown ? shown : name;
            std::memcpy(out, b, size_t(b[0]) + 1);
            return;
        }
    }
}

void DlgPrrHilInt_snd(DialogRef dialog)
{
    DlgPrrRfc &r = Rfc(dialog);
    MenuRef m = PopMnu(dialog, kItmSnd);
    if (m && CountMenuItems(m) == 0) {
        const SInt16 count = CountResources(FOUR_CHAR_CODE("snd "));
        for (SInt16 i = 1; i <= count; i++) {
            Handle h = GetIndResource(FOUR_CHAR_CODE("snd "), i);
            SInt16 id = 0;
            ResType type = 0;
            Str255 name{0};
            if (h)
                GetResInfo(h, &id, &type, name);
            Str255 shown;
            DlgPrrSndNam(name, shown, true);
            if (shown[0])
                (void)InsertMenuItemText(m, shown, MenuItemIndex(CountMenuItems(m)));  // fails only for a null menu
        }
    }
    const char *stored = r.cmn ? r.cmn->txt[kAcoCmnTxtSnd] : nullptr;
    Str255 name, shown;
    PavMscC2P(name, stored ? stored : "");
    DlgPrrSndNam(name, shown, true);
    const std::string word(reinterpret_cast<const char *>(shown + 1), shown[0]);
    PopSet(dialog, kItmSnd, PopFndNam(m, word.c_str()),
           m ? SInt32(CountMenuItems(m)) : 0);
}

// The resource id of the pattern an item names; false when there is none.
bool DlgPrrPatId(MenuRef m, SInt16 item, SInt32 *id)
{
    // The pattern's own name from the list that every language's popup
    // shares; the shown word only where the list has none.
    Str255 text;
    GetIndString(text, kPatNamLst, item);
    if (!text[0])
        GetMenuItemText(m, MenuItemIndex(item), text);
    if (!text[0])
        return false;
    Handle h = GetNamedResource(FOUR_CHAR_CODE("ppat"), text);
    if (!h)
        return false;
    SInt16 rid = 0;
    ResType type = 0;
    Str255 name;
    GetResInfo(h, &rid, &type, name);
    *id = rid;
    return true;
}

void DlgPrrHilInt_ppat(DialogRef dialog)
{
    MenuRef m = PopMnu(dialog, kItmPat);
    SInt16 shown = kPatItmNone;
    const SInt16 count = m ? SInt16(CountMenuItems(m)) : 0;
    for (SInt16 i = 1; i <= count; i++) {
        SInt32 id = 0;
        if (!DlgPrrPatId(m, i, &id)) {
            // An item that names no pattern (the stand-in shown for an id
            // that matches none) would change nothing: it is not offered.
            DisableMenuItem(m, MenuItemIndex(i));
            continue;
        }
        if (shown == kPatItmNone && id == Rfc(dialog).prf.pat_id)
            shown = i;
    }
    PopSet(dialog, kItmPat, shown);
}

void DlgPrrHilInt_mbx(DialogRef dialog)
{
    MenuRef m = PopMnu(dialog, kItmMbx);
    const UInt16 id = Rfc(dialog).prf.snt_mbx;
    SInt16 shown = 1;
    if (m && FleMbxFndBid(id, nullptr, nullptr))
        shown = MnuGetIdx(m, 0, URefCon(id));
    PopSet(dialog, kItmMbx, shown);
}

Boolean DlgPrrPrcColDrw(DialogRef dialog, SInt16 item, RGBColor *colour)
{
    DlgPrrRfc *r = DlgPrrRfcGet(dialog);
    ControlRef c = Ctl(dialog, item);
    const RGBColor *k = r && c ? PrrCol(r->pf2, SInt16(GetControlReference(c))) : nullptr;
    if (!k)
        return false;
    *colour = *k;
    return true;
}

// A frame pane: its bounds erased and framed (black while the window is
// active), and its title, when it has one, inside.
void DlgPrrPrcTxtDrw(ControlRef control, SInt16)
{
    WindowRef window = GetControlOwner(control);
    Rect r;
    GetControlBounds(control, &r);
    EraseRect(&r);
    const RGBColor black{0, 0, 0};
    RGBColor ink = black;
    if (!IsWindowHilited(window) && global_col)
        ink = global_col->col[3];
    RGBForeColor(&ink);
    FrameRect(&r);
    Str255 title;
    GetControlTitle(control, title);
    if (title[0]) {
        RGBForeColor(&black);
        TextFont(0);
        TextSize(12);
        TextFace(0);
        FontInfo info;
        GetFontInfo(&info);
        const SInt16 h = SInt16(r.bottom - r.top);
        MoveTo(SInt16(r.left + 8), SInt16(r.top + (h + info.ascent - info.descent) / 2));
        DrawString(title);
    }
    RGBForeColor(&black);
}

void DlgPrrEvtMseFlg(DialogRef dialog, const PrrBox &b)
{
    DlgPrrRfc &r = Rfc(dialog);
    const bool was = SetTabValGet(dialog, b.item) != 0;
    PrrBitPut(r, b, b.follow ? !was : was);
    SetTabValTgl(dialog, b.item);
}

void DlgPrrEvtMsePop(DialogRef dialog, SInt16 item, int text)
{
    Str255 chosen;
    PopTxt(dialog, item, chosen);
    if (item == kItmSnd) {
        Str255 shown;
        std::memcpy(shown, chosen, size_t(chosen[0]) + 1);
        DlgPrrSndNam(shown, chosen, false);
    }
    PrrCmnTxtPut(Rfc(dialog), text, chosen);
    if (item == kItmSnd)
        SndPly(chosen);
}

void DlgPrrEvtMseTag_color(DialogRef dialog, SInt16 item)
{
    RGBColor *k = nullptr;
    if (ControlRef c = Ctl(dialog, item))
        k = PrrCol(Rfc(dialog).pf2, SInt16(GetControlReference(c)));
    if (!k)
        return;
    RGBColor chosen = *k;
    if (GetColor(Point{0, 0}, reinterpret_cast<ConstStr255Param>("\0"), k, &chosen)) {
        *k = chosen;
        SwaUpd(dialog, item);
    }
}

void DlgPrrEvtMseTag_color_draw(DialogRef dialog)
{
    for (const PrrSwa &s : kSwa)
        SwaUpd(dialog, s.item);
}

// The note under the pages says when a changed setting that is not in force
// at once takes effect: the language from the next start, the toolbars in
// the windows opened from then on (open windows keep theirs); hidden while
// neither differs from the setting in force.
void DlgPrrEvtMseCau(DialogRef dialog)
{
    const DlgPrrRfc &r = Rfc(dialog);
    const bool language = !global_prf || r.prf.lng_base != global_prf->lng_base;
    const bool toolbars = !global_prf || r.prf.tbr_style != global_prf->tbr_style;
    if (language || toolbars) {
        Str255 note;
        WinBasStrGet(note, kPrrNteLst, language && toolbars ? kPrrNteBth : language ? kPrrNteLng : kPrrNteTbr);
        SetControlTitle(Ctl(dialog, kDlgPrrCauFrm), note);
    }
    CtlVis(Ctl(dialog, kDlgPrrCau), language || toolbars);
    CtlVis(Ctl(dialog, kDlgPrrCauFrm), language || toolbars);
    if (ControlRef frame = Ctl(dialog, kDlgPrrCauFrm); frame && (language || toolbars))
        Draw1Control(frame);
}

// The mailbox the sent-copy popup shows: the Inbox for an item that names
// none, as the popup shows it for a kept mailbox that is gone.
UInt16 DlgPrrSntMbxShw(DialogRef dialog)
{
    ControlRef c = Ctl(dialog, kItmMbx);
    const URefCon id = c ? MnuGetRef(PopMnu(dialog, kItmMbx), 0, GetControlValue(c)) : 0;
    return id ? UInt16(id) : kMbxDef;
}

void DlgPrrTagHitPop(DialogRef dialog, SInt16 item)
{
    DlgPrrRfc &r = Rfc(dialog);
    ControlRef c = Ctl(dialog, item);
    const SInt16 v = c ? GetControlValue(c) : 0;
    if (item == kItmLng) {
        r.prf.lng_base = UInt16((v - 1) * 1000);
        DlgPrrEvtMseCau(dialog);
    } else if (item == kItmTbr) {
        r.prf.tbr_style = DlgPrrTbrOfItm(v);
        DlgPrrEvtMseCau(dialog);
    } else if (item == kItmPat) {
        SInt32 id = 0;
        if (MenuRef m = PopMnu(dialog, item); m && DlgPrrPatId(m, v, &id))
            r.prf.pat_id = id;
    } else if (item == kItmTxt) {
        if (v == 1 || v == 2)
            r.prf.charset = UInt16(v);
    } else if (item == kItmSnd) {
        DlgPrrEvtMsePop(dialog, item, kAcoCmnTxtSnd);
    } else if (item == kItmMbx) {
        r.prf.snt_mbx = DlgPrrSntMbxShw(dialog);
    } else if (const PrrFnt *f = PrrFntOf(item)) {
        if (item == f->fontItem) {
            DlgPrrEvtMsePop(dialog, item, f->text);
            Str255 name;
            PopTxt(dialog, item, name);
            DlgPrrHilIntSiz(dialog, f->sizeItem, name);
        } else if (r.cmn) {
            FleAcoBlkSet(r.cmn->blk, f->sizeAt, UInt32(DlgPrrSizOfItm(v)));
        }
    }
}

}  // namespace

UInt8 DlgPrrTabWid(const char *text)
{
    const SInt32 n = SetTabNum(text);
    return UInt8(n < 0 ? 0 : n > 255 ? 255 : n);
}

SInt16 DlgPrrSizItm(SInt32 size)
{
    for (SInt16 i = 0; i < SInt16(std::size(kSizes)); i++)
        if (kSizes[i] == size)
            return SInt16(i + 1);
    return kSizItmDef;
}

SInt32 DlgPrrSizOfItm(SInt16 item)
{
    return item >= 1 && item <= SInt16(std::size(kSizes)) ? kSizes[item - 1] : kSizes[kSizItmDef - 1];
}

SInt16 DlgPrrTbrItm(UInt8 style)
{
    switch (style) {
    case kPrfTbrIcn: return 1;
    case kPrfTbrLbl: return 2;
    case 0: return 5;
    default: return 3;
    }
}

UInt8 DlgPrrTbrOfItm(SInt16 item)
{
    switch (item) {
    case 1: return kPrfTbrIcn;
    case 2: return kPrfTbrLbl;
    case 5: return 0;
    default: return kPrfTbrAqa;
    }
}

void DlgPrrHilInt(DialogRef dialog)
{
    DlgPrrRfc &r = Rfc(dialog);
    for (const auto &f : kFrm)
        for (SInt16 item = f.first; item <= f.last; item++)
            if (ControlRef c = Ctl(dialog, item)) {
                ControlUserPaneDrawProcPtr draw = DlgPrrPrcTxtDrw;
                // A tag this control's kind takes.
                (void)SetControlData(c, kControlEntireControl, kControlUserPaneDrawProcTag, sizeof draw, &draw);
                SetControlReference(c, item);
            }
    for (const PrrFnt &f : kFnt)
        DlgPrrHilInt_font(dialog, f);
    DlgPrrHilInt_snd(dialog);
    PopSet(dialog, kItmLng, SInt16(r.prf.lng_base / 1000 + 1), 3);
    PopSet(dialog, kItmTbr, DlgPrrTbrItm(r.prf.tbr_style));
    DlgPrrHilInt_ppat(dialog);
    DlgPrrHilInt_mbx(dialog);
    for (const PrrSwa &s : kSwa) {
        SwaIns(dialog, s.item, DlgPrrPrcColDrw);
        if (ControlRef c = Ctl(dialog, s.item))
            SetControlReference(c, s.colour);
    }
    PopSet(dialog, kItmTxt, r.prf.charset == 2 ? 2 : 1);
    CtlFntSet(Ctl(dialog, kItmTxt), 9);
    CtlFntSet(Ctl(dialog, kItmTxtLbl), 9);
    char text[256];
    std::snprintf(text, sizeof text, "%u", unsigned(r.prf.tab_width));
    SetTabTxtSet(dialog, kItmTab, text);
    SetTabFil(dialog, kItmTab, DlgKeyFilNum);
    std::memcpy(text, r.quotes + 1, r.quotes[0]);
    text[r.quotes[0]] = 0;
    SetTabTxtSet(dialog, kItmQuo, text);
    SetTabFil(dialog, kItmQuo, DlgKeyFilGen);
    Str63 app;
    SvcGetAppNam(app);
    DlgItmTxtSet(dialog, kItmSplNam, app);
}

void DlgPrrHilAdj(DialogRef dialog, SInt16 page)
{
    DlgPrrRfc &r = Rfc(dialog);
    if (page == 8) {
        DlgPrrHilAdj_tag8(dialog);
        return;
    }
    if (page < 1 || page > SInt16(std::size(kPagBox)))
        return;
    const PrrPag &p = kPagBox[page - 1];
    for (int i = 0; i < p.count; i++)
        SetTabValSet(dialog, p.boxes[i].item, PrrBoxChk(r, p.boxes[i]) ? 1 : 0);
    for (const PrrEna &e : kEna)
        if (const PrrBox *b = PrrBoxFnd(page, e.box))
            SetTabEna(dialog, e.item, PrrBoxChk(r, *b));
    if (page == 5) {
        const UInt8 v = r.prf.cmp_tbr_layout;
        for (SInt16 item = kItmSnt1; item <= kItmSnt3; item++)
            SetTabValSet(dialog, item, (item - kItmSnt1 == v) || (item == kItmSnt3 && v > 2) ? 1 : 0);
        for (SInt16 item : {kItmOff1, kItmOff2}) {
            SetTabValSet(dialog, item, 0);
            SetTabEna(dialog, item, false);
        }
    }
}

void DlgPrrTagHit(DialogRef dialog, SInt16 page, SInt16 item)
{
    DlgPrrRfc &r = Rfc(dialog);
    if (const PrrBox *b = PrrBoxFnd(page, item)) {
        DlgPrrEvtMseFlg(dialog, *b);
        // A box that enables others does so at once.
        for (const PrrEna &e : kEna)
            if (e.box == item)
                SetTabEna(dialog, e.item, PrrBoxChk(r, *b));
        return;
    }
    if (page == 5 && item >= kItmSnt1 && item <= kItmSnt3) {
        r.prf.cmp_tbr_layout = UInt8(item - kItmSnt1);
        return;
    }
    if (page == 2 && item == kItmDef) {
        GblIntPrfPf2ColViw(r.pf2.col_viw);
        GblIntPrfPf2ColCmp(r.pf2.col_cmp);
        DlgPrrEvtMseTag_color_draw(dialog);
        return;
    }
    for (const PrrSwa &s : kSwa)
        if (s.item == item) {
            DlgPrrEvtMseTag_color(dialog, item);
            return;
        }
    if (page == 4 && item == kItmSpl) {
        if (SvcSetApp() == 0) {
            Str63 app;
            SvcGetAppNam(app);
            DlgItmTxtSet(dialog, kItmSplNam, app);
        }
        return;
    }
    DlgPrrTagHitPop(dialog, item);
}

void DlgPrrPagKep(DialogRef dialog)
{
    DlgPrrRfc &r = Rfc(dialog);
    char text[256];
    SetTabTxtGet(dialog, kItmQuo, text);
    const size_t n = std::strlen(text);
    r.quotes[0] = UInt8(n);
    std::memcpy(r.quotes + 1, text, n);
    SetTabTxtGet(dialog, kItmTab, text);
    r.prf.tab_width = DlgPrrTabWid(text);
    // Copies go where the popup says, also when it was never touched: it
    // shows the Inbox while no mailbox has been chosen, or the one chosen is gone.
    if (BitTst(r.prf.bits_b, kPrfB_SntMbx))
        r.prf.snt_mbx = DlgPrrSntMbxShw(dialog);
    // The quote marks go into the copy of the common settings as its text.
    PrrCmnTxtPut(r, kAcoCmnTxtQuo, r.quotes);
}

void DlgPrrPagDsp(DialogRef dialog)
{
    for (const PrrSwa &s : kSwa)
        SwaRmv(dialog, s.item);
    // The popups made their own menus from the resources; menus of the menu
    // list (the mailbox popup's) belong to the menu bar.
    for (SInt16 item : kPopItm) {
        ControlRef c = Ctl(dialog, item);
        MenuRef m = c ? GetControlPopupMenuHandle(c) : nullptr;
        if (!m || GetMenuHandle(GetMenuID(m)) == m)
            continue;
        SetControlPopupMenuHandle(c, nullptr);
        DisposeMenu(m);
    }
}

void DlgPrrPagPut(DlgPrrRfc &r, PrfGbl *prf, Pf2Gbl *pf2, AcoCmn *cmn)
{
    auto bit = [](UInt8 *to, const UInt8 *from, long n) {
        if (BitTst(from, n))
            BitSet(to, n);
        else
            BitClr(to, n);
    };
    for (const PrrPag &p : kPagBox)
        for (int i = 0; i < p.count; i++) {
            const PrrBox &b = p.boxes[i];
            switch (b.field) {
            case PrrFld::optB: bit(prf->bits_b, r.prf.bits_b, b.bit); break;
            case PrrFld::optA: bit(prf->bits_a, r.prf.bits_a, b.bit); break;
            case PrrFld::byte: prf->*b.byte = r.prf.*b.byte; break;
            case PrrFld::notice:
                if (cmn && r.cmn)
                    bit(cmn->blk + kAcoCmnFlg, r.cmn->blk + kAcoCmnFlg, b.bit);
                break;
            case PrrFld::header: bit(pf2->shown_headers, r.pf2.shown_headers, b.bit); break;
            }
        }
    prf->lng_base = r.prf.lng_base;
    prf->tbr_style = r.prf.tbr_style;
    prf->cmp_tbr_layout = r.prf.cmp_tbr_layout;
    prf->tab_width = r.prf.tab_width;
    prf->charset = r.prf.charset;
    prf->snt_mbx = r.prf.snt_mbx;
    prf->pat_id = r.prf.pat_id;
    DlgPrrPag(*prf) = DlgPrrPag(r.prf);
    for (const PrrSwa &s : kSwa)
        *PrrCol(*pf2, s.colour) = *PrrCol(r.pf2, s.colour);
    if (!cmn || !r.cmn)
        return;
    auto text = [&](int index) {
        const char *from = r.cmn->txt[index];
        char *copy = from ? strdup(from) : nullptr;
        if (from && !copy)
            return;  // out of memory: the live text stays
        std::free(cmn->txt[index]);
        cmn->txt[index] = copy;
    };
    for (const PrrFnt &f : kFnt) {
        text(f.text);
        FleAcoBlkSet(cmn->blk, f.sizeAt, FleAcoBlkGet(r.cmn->blk, f.sizeAt));
    }
    text(kAcoCmnTxtSnd);
    text(kAcoCmnTxtQuo);
}
