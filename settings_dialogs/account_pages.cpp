/*
 * Moves one account between its copy in memory and the controls of a four-page dialog.
 * DlgAcoTagNew shows a page, the DlgAcoAdj functions fill its items from the selected copy, the
 * DlgAcoEvt functions answer clicks, and the DlgAcoKep functions read the items back. Each of them
 * finds its copy through DlgAcoSelAco, so the selection must not move between filling and keeping.
 * Pages 2 to 4 are filled and kept as one group, page 1 by itself. A page has to be filled before
 * it is kept, or the copy takes whatever its items held before.
 */
#include "settings_dialogs/account_pages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dialogs/color_picker.h"
#include "settings_dialogs/accounts_dialog.h"
#include "settings_dialogs/colour_swatch.h"
#include "shell/dialog_keys.h"

namespace {

// Page 1.
enum : SInt16 {
    kSrvFrm = 13,     // sender identity (bit 10 clear)
    kSrvAdr = 15,
    kSrvFul = 17,
    kSrvRcv = 18,     // receive (bit 11 clear)
    kSrvPop = 20,
    kSrvUsr = 22,
    kSrvPasLbl = 23,
    kSrvPas = 24,
    kSrvSnd = 25,     // send (bit 12 clear)
    kSrvSmt = 27,
    kSrvAut = 28,     // SMTP AUTH (bit 14)
    kSrvAutUsr = 30,
    kSrvAutPas = 32,
};
// Pages 2 to 4.
enum : SInt16 {
    kOptCol = 35,
    kOptSwa = 36,
    kOptRpl = 37,
    kOptRplTxt = 38,
    kOptSav = 39,
    kOptApop = 40,
    kOptIvl = 41,
    kOptIvlNum = 42,
    kOptDial = 44,
    kOptLeave = 45,
    kOptDel = 46,
    kOptDays = 47,
    kOptDaysLbl = 48,
    kOptPopSmt = 49,
};

constexpr DlgHerEnt kDlgAcoEmbed[] = {{kDlgAcoTab, 13, 49}, {0, 0, 0}};
// The last two numbers of a row span that page's items in the enums above: page 2 runs from
// kOptCol (35) to kOptRplTxt (38), page 3 from kOptSav (39) to kOptDaysLbl (48). Renumbering an
// item means changing both places.
constexpr SetTabPag kDlgAcoPages[] = {{221, 13, 34}, {222, 35, 38}, {223, 39, 48}, {224, 49, 49}};

// Replaces one text with a fresh copy. The new block is allocated first, so a failure leaves both
// the old text and its length as they were. When length is given it must still hold the old text's
// size on entry, because that many bytes are cleared before the block is freed; only then does it
// take the new size.
void AcoTxtPut(Aco *aco, int index, const char *text, UInt16 *length = nullptr)
{
    const size_t n = std::strlen(text);
    char *copy = static_cast<char *>(std::malloc(n + 1));
    if (!copy)
        return;  // the old text stays
    std::memcpy(copy, text, n + 1);
    if (char *old = aco->txt[index]) {
        std::memset(old, 0, length ? *length : std::strlen(old));
        std::free(old);
    }
    aco->txt[index] = copy;
    if (length)
        *length = UInt16(n);
}

// Reads an edit text item into one of the copy's texts.
void DlgAcoKepTxt(DialogRef dialog, SInt16 item, Aco *aco, int index)
{
    char text[256];
    SetTabTxtGet(dialog, item, text);
    AcoTxtPut(aco, index, text);
}

// Drops every blank: a host name holds none.  Another server has not yet
// secured this account's mail: what the old one gave is forgotten.
void DlgAcoKepHst(DialogRef dialog, SInt16 item, Aco *aco, int index)
{
    char text[256];
    SetTabTxtGet(dialog, item, text);
    char *to = text;
    // Squeezes the text in place, which works because the write position never passes the read
    // position: "a b" becomes "ab". Only the space character is dropped.
    for (const char *from = text; *from; from++)
        if (*from != ' ')
            *to++ = *from;
    *to = 0;
    // Compared before AcoTxtPut frees the old text. A missing text counts as empty, so an empty
    // field on a new account is no change. Any index but kAcoTxtPop clears the SMTP bit, so pass
    // only the two host texts.
    if (std::strcmp(text, aco->txt[index] ? aco->txt[index] : "") != 0)
        FleAcoFlgSet(aco, index == kAcoTxtPop ? kAcoFlgPopTls : kAcoFlgSmtTls, false);
    AcoTxtPut(aco, index, text);
}

void DlgAcoKepPas(DialogRef dialog, SInt16 item, Aco *aco, int index, UInt16 *length)
{
    char text[256];
    SetTabPasGet(dialog, item, text);
    AcoTxtPut(aco, index, text, length);
    std::memset(text, 0, sizeof text);
}

void DlgAcoKepFlg(DialogRef dialog, SInt16 item, Aco *aco, long bit)
{
    FleAcoFlgSet(aco, bit, SetTabValGet(dialog, item) != 0);
}

// Gives back at least 1: a parsed 5 stays 5, while 0 or -3 becomes 1. The callers can therefore
// cast the result to UInt32 without a negative number turning into a huge one.
SInt32 DlgAcoKepNum(DialogRef dialog, SInt16 item)
{
    char text[256];
    SetTabTxtGet(dialog, item, text);
    const SInt32 n = SetTabNum(text);
    return n <= 0 ? 1 : n;  // no check every 0 minutes, no deleting after 0 days
}

// Sets page 1's check boxes and enabling from the flag bits alone, leaving the texts untouched, so
// it can run after each click without losing typing. The first three bits mean "not used", hence
// the negation: a set bit shows an empty box and disabled fields.
void DlgAcoAdjTagSrvAdj(DialogRef dialog)
{
    const Aco *aco = DlgAcoSelAco(dialog);
    if (!aco)
        return;
    const bool a = FleAcoFlgTst(aco, kAcoFlgNoFrm), b = FleAcoFlgTst(aco, kAcoFlgNoPop);
    const bool c = FleAcoFlgTst(aco, kAcoFlgNoSmt), d = FleAcoFlgTst(aco, kAcoFlgAut);
    const bool save = FleAcoFlgTst(aco, kAcoFlgSavPas);
    SetTabValSet(dialog, kSrvFrm, !a);
    SetTabValSet(dialog, kSrvRcv, !b);
    SetTabValSet(dialog, kSrvSnd, !c);
    SetTabValSet(dialog, kSrvAut, d);
    for (SInt16 item = 14; item <= 17; item++)
        SetTabEna(dialog, item, !a);
    for (SInt16 item = 19; item <= 22; item++)
        SetTabEna(dialog, item, !b);
    // The password and its label stay out of the loop above because they also need password saving
    // to be on.
    SetTabEna(dialog, kSrvPasLbl, save && !b);
    SetTabEna(dialog, kSrvPas, save && !b);
    SetTabEna(dialog, 26, !c);
    SetTabEna(dialog, kSrvSmt, !c);
    SetTabEna(dialog, kSrvAut, !c);
    // These depend on two bits. With sending off and AUTH set, the AUTH box keeps its tick but is
    // disabled, and so are its fields.
    for (SInt16 item = 29; item <= 32; item++)
        SetTabEna(dialog, item, !c && d);
}

// The colour lies in the block as six bytes, red, green, blue, each with its high byte first: 0x12
// then 0x34 reads as 0x1234. DlgAcoColSet writes the same order, so the two must change together.
Boolean DlgAcoSwaCol(DialogRef dialog, SInt16, RGBColor *colour)
{
    const Aco *aco = DlgAcoSelAco(dialog);
    if (!aco)
        return false;
    colour->red = UInt16(aco->blk[kAcoBlkCol] << 8 | aco->blk[kAcoBlkCol + 1]);
    colour->green = UInt16(aco->blk[kAcoBlkCol + 2] << 8 | aco->blk[kAcoBlkCol + 3]);
    colour->blue = UInt16(aco->blk[kAcoBlkCol + 4] << 8 | aco->blk[kAcoBlkCol + 5]);
    return true;
}

void DlgAcoColSet(Aco *aco, const RGBColor &colour)
{
    const UInt16 parts[3] = {colour.red, colour.green, colour.blue};
    for (int i = 0; i < 3; i++) {
        aco->blk[kAcoBlkCol + 2 * i] = UInt8(parts[i] >> 8);
        aco->blk[kAcoBlkCol + 2 * i + 1] = UInt8(parts[i]);
    }
}

// A check box that enables the items after it, with the first of them taking
// the focus when it was turned on.
void DlgAcoOptDep(DialogRef dialog, SInt16 on, std::initializer_list<SInt16> items, SInt16 focus)
{
    for (SInt16 item : items)
        SetTabEna(dialog, item, on != 0);
    if (on && focus)
        SetTabFoc(dialog, focus);
}

}  // namespace

// The header's extern declaration gives this const external linkage; without it the name would be
// local to this source. The 4 is the number of rows in kDlgAcoPages.
const SetTabDef kDlgAcoTabDef{220, kDlgAcoTab, 221, 224, kDlgAcoEmbed, 4, kDlgAcoPages};

void DlgAcoTagNew(DialogRef dialog, SInt16 page)
{
    SetTabFocClr(dialog);
    SetTabShw(dialog, kDlgAcoTabDef, page, true);
    if (page == 1) {
        for (SInt16 item : {kSrvAdr, kSrvFul, kSrvPop, kSrvUsr, kSrvSmt, kSrvAutUsr})
            SetTabFil(dialog, item, DlgKeyFilGen);
        return;
    }
    // Pages 2 to 4 get all their filters and the swatch routine whichever of them is shown.
    SetTabFil(dialog, kOptIvlNum, DlgKeyFilNum);
    SetTabFil(dialog, kOptDays, DlgKeyFilNum);
    SetTabFil(dialog, kOptRplTxt, DlgKeyFilGen);
    SwaIns(dialog, kOptSwa, DlgAcoSwaCol);
    DlgAcoPrcDrw(dialog);
}

void DlgAcoAdjTagSrv(DialogRef dialog)
{
    const Aco *aco = DlgAcoSelAco(dialog);
    if (!aco)
        return;
    SetTabTxtSet(dialog, kSrvAdr, aco->txt[kAcoTxtAdr]);
    SetTabTxtSet(dialog, kSrvFul, aco->txt[kAcoTxtFul]);
    SetTabTxtSet(dialog, kSrvPop, aco->txt[kAcoTxtPop]);
    SetTabTxtSet(dialog, kSrvUsr, aco->txt[kAcoTxtUsr]);
    SetTabTxtSet(dialog, kSrvSmt, aco->txt[kAcoTxtSmt]);
    SetTabTxtSet(dialog, kSrvAutUsr, aco->txt[kAcoTxtAutUsr]);
    // With saving off the field is shown empty even if the copy still holds a password. The AUTH
    // password below has no such condition.
    if (FleAcoFlgTst(aco, kAcoFlgSavPas))
        SetTabPasSet(dialog, kSrvPas, aco->txt[kAcoTxtPas], aco->pas_len);
    else
        SetTabPasSet(dialog, kSrvPas, nullptr, 0);
    SetTabFocClr(dialog);
    SetTabPasSet(dialog, kSrvAutPas, aco->txt[kAcoTxtAutPas], aco->aut_pas_len);
    SetTabFocClr(dialog);
    DlgAcoAdjTagSrvAdj(dialog);
}

void DlgAcoAdjTagOpt(DialogRef dialog)
{
    const Aco *aco = DlgAcoSelAco(dialog);
    if (!aco)
        return;
    const bool rpl = FleAcoFlgTst(aco, kAcoFlgRpl), ivl = FleAcoFlgTst(aco, kAcoFlgIvl);
    const bool leave = FleAcoFlgTst(aco, kAcoFlgLeave);
    SetTabValSet(dialog, kOptCol, FleAcoFlgTst(aco, kAcoFlgCol));
    SetTabValSet(dialog, kOptRpl, rpl);
    SetTabTxtSet(dialog, kOptRplTxt, aco->txt[kAcoTxtRpl]);
    SetTabEna(dialog, kOptRplTxt, rpl);
    SetTabValSet(dialog, kOptSav, FleAcoFlgTst(aco, kAcoFlgSavPas));
    SetTabValSet(dialog, kOptApop, FleAcoFlgTst(aco, kAcoFlgApop));
    SetTabValSet(dialog, kOptIvl, ivl);
    // Wide enough for any SInt32: -2147483648 takes 11 characters and the terminator.
    char number[16];
    std::snprintf(number, sizeof number, "%d", int(SInt32(FleAcoBlkGet(aco->blk, kAcoBlkIvl))));
    SetTabTxtSet(dialog, kOptIvlNum, number);
    SetTabEna(dialog, kOptIvlNum, ivl);
    SetTabValSet(dialog, kOptDial, FleAcoFlgTst(aco, kAcoFlgDial));
    SetTabEna(dialog, kOptDial, ivl);
    SetTabValSet(dialog, kOptLeave, leave);
    SetTabValSet(dialog, kOptDel, FleAcoFlgTst(aco, kAcoFlgDelDays));
    std::snprintf(number, sizeof number, "%ld", long(SInt32(FleAcoBlkGet(aco->blk, kAcoBlkDays))));
    SetTabTxtSet(dialog, kOptDays, number);
    for (SInt16 item : {kOptDel, kOptDays, kOptDaysLbl})
        SetTabEna(dialog, item, leave);
    SetTabValSet(dialog, kOptPopSmt, FleAcoFlgTst(aco, kAcoFlgPopSmt));
    DlgAcoPrcDrw(dialog);
}

void DlgAcoKepTagSrv(DialogRef dialog)
{
    Aco *aco = DlgAcoSelAco(dialog);
    if (!aco)
        return;
    DlgAcoKepTxt(dialog, kSrvAdr, aco, kAcoTxtAdr);
    DlgAcoKepTxt(dialog, kSrvFul, aco, kAcoTxtFul);
    DlgAcoKepHst(dialog, kSrvPop, aco, kAcoTxtPop);
    DlgAcoKepTxt(dialog, kSrvUsr, aco, kAcoTxtUsr);
    // The bit comes from the copy, not from page 3's box. It is current because a page change
    // keeps the old page before filling the new one. With saving off, a password still in the copy
    // is wiped and replaced by an empty text; one already empty is left alone.
    if (FleAcoFlgTst(aco, kAcoFlgSavPas))
        DlgAcoKepPas(dialog, kSrvPas, aco, kAcoTxtPas, &aco->pas_len);
    else if (aco->txt[kAcoTxtPas] && (aco->pas_len > 0 || aco->txt[kAcoTxtPas][0]))
        AcoTxtPut(aco, kAcoTxtPas, "", &aco->pas_len);
    DlgAcoKepHst(dialog, kSrvSmt, aco, kAcoTxtSmt);
    DlgAcoKepTxt(dialog, kSrvAutUsr, aco, kAcoTxtAutUsr);
    DlgAcoKepPas(dialog, kSrvAutPas, aco, kAcoTxtAutPas, &aco->aut_pas_len);
}

// Reads the items of all three pages, hidden ones too, which is why DlgAcoAdjTagOpt fills them
// all. The check boxes clicked on these pages reach the copy only here.
void DlgAcoKepTagOpt(DialogRef dialog)
{
    Aco *aco = DlgAcoSelAco(dialog);
    if (!aco)
        return;
    DlgAcoKepFlg(dialog, kOptCol, aco, kAcoFlgCol);
    DlgAcoKepFlg(dialog, kOptSav, aco, kAcoFlgSavPas);
    DlgAcoKepFlg(dialog, kOptIvl, aco, kAcoFlgIvl);
    FleAcoBlkSet(aco->blk, kAcoBlkIvl, UInt32(DlgAcoKepNum(dialog, kOptIvlNum)));
    DlgAcoKepFlg(dialog, kOptDial, aco, kAcoFlgDial);
    DlgAcoKepFlg(dialog, kOptPopSmt, aco, kAcoFlgPopSmt);
    DlgAcoKepFlg(dialog, kOptApop, aco, kAcoFlgApop);
    DlgAcoKepFlg(dialog, kOptLeave, aco, kAcoFlgLeave);
    DlgAcoKepFlg(dialog, kOptDel, aco, kAcoFlgDelDays);
    FleAcoBlkSet(aco->blk, kAcoBlkDays, UInt32(DlgAcoKepNum(dialog, kOptDays)));
    DlgAcoKepFlg(dialog, kOptRpl, aco, kAcoFlgRpl);
    DlgAcoKepTxt(dialog, kOptRplTxt, aco, kAcoTxtRpl);
}

// Flips the bit in the copy, then lets DlgAcoAdjTagSrvAdj show the result. Clicking kSrvRcv while
// its bit is clear sets kAcoFlgNoPop, which unticks the box and disables items 19 to 24. Hits on
// the text fields fall to the default and wait for DlgAcoKepTagSrv.
void DlgAcoEvtMseSrv(DialogRef dialog, SInt16 item)
{
    Aco *aco = DlgAcoSelAco(dialog);
    if (!aco)
        return;
    long bit;
    switch (item) {
    case kSrvFrm: bit = kAcoFlgNoFrm; break;
    case kSrvRcv: bit = kAcoFlgNoPop; break;
    case kSrvSnd: bit = kAcoFlgNoSmt; break;
    case kSrvAut: bit = kAcoFlgAut; break;
    default: return;
    }
    FleAcoFlgSet(aco, bit, !FleAcoFlgTst(aco, bit));
    DlgAcoAdjTagSrvAdj(dialog);
}

void DlgAcoEvtMseOpt(DialogRef dialog, SInt16 item)
{
    Aco *aco = DlgAcoSelAco(dialog);
    if (!aco)
        return;
    switch (item) {
    case kOptCol:
    case kOptSav:
    case kOptApop:
    case kOptDial:
    case kOptDel:
    case kOptPopSmt: SetTabValTgl(dialog, item); break;
    case kOptRpl: DlgAcoOptDep(dialog, SetTabValTgl(dialog, item), {kOptRplTxt}, kOptRplTxt); break;
    case kOptIvl: DlgAcoOptDep(dialog, SetTabValTgl(dialog, item), {kOptIvlNum, kOptDial}, kOptIvlNum); break;
    // The days field takes the focus although kOptDel comes first in the list, since kOptDel is a
    // check box.
    case kOptLeave:
        DlgAcoOptDep(dialog, SetTabValTgl(dialog, item), {kOptDel, kOptDays, kOptDaysLbl}, kOptDays);
        break;
    case kOptSwa: {
        RGBColor from{0, 0, 0}, chosen{0, 0, 0};
        DlgAcoSwaCol(dialog, kOptSwa, &from);
        const Point where{-1, -1};
        if (GetColor(where, reinterpret_cast<ConstStr255Param>("\0"), &from, &chosen)) {
            // Unlike the other settings here, the colour goes into the copy at once, as
            // DlgAcoKepTagOpt does not read it from any item. It must be stored before the redraw,
            // because the swatch takes its colour from the copy.
            DlgAcoColSet(aco, chosen);
            DlgAcoPrcDrw(dialog);
        }
        break;
    }
    default: break;
    }
}

void DlgAcoPrcDrw(DialogRef dialog)
{
    if (SetTabPagGet(dialog, kDlgAcoTabDef) == 2)
        SwaUpd(dialog, kOptSwa);
}
