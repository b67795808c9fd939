/*
 * Answers the global records through pointers tested on every call: the start-up record when its
 * pointer is set, else a static one built on first use. The setters go through the same accessors,
 * so a flag set early lands in the static record, and nothing here carries it over.
 */
#include "shell/window_globals.h"

#include <cstring>

#include "platform/quickdraw/quickdraw.h"
#include "platform/resources/resources.h"
#include "platform/system/system.h"
#include "platform/windows/windows.h"
#include "shell/toolbox_wrappers.h"

namespace {

// The defaults GblInt gives, for use before it ran.
WinGbl &WinBasWinDefGbl()
{
    static WinGbl win = [] {
        WinGbl w{};
        static constexpr UInt16 kTbr[4] = {0, 30, 22, 40};
        static constexpr UInt16 kBar[4] = {0, 26, 26, 26};
        static constexpr UInt16 kHdr[4] = {0, 18, 18, 18};
        std::memcpy(w.tbr_hgt, kTbr, sizeof kTbr);
        std::memcpy(w.bar_hgt, kBar, sizeof kBar);
        std::memcpy(w.hdr_hgt, kHdr, sizeof kHdr);
        Rect scr;
        QDScreenBounds(&scr);
        // Rect takes top, left, bottom, right: a menu bar of 22 on a 1024 by 768 screen gives 49,
        // 9, 734, 1015.
        w.scr_usable = Rect{SInt16(GetMBarHeight() + 27), 9, SInt16(scr.bottom - 34), SInt16(scr.right - 9)};
        w.row_hgt[kWinHgtFol] = 16;
        w.row_hgt[kWinHgtTol] = 18;
        w.row_hgt[kWinHgtCmp] = 15;
        w.row_hgt[kWinHgtRed] = 15;
        w.row_hgt[kWinHgtDlg] = 15;
        return w;
    }();
    return win;
}

}  // namespace

WinGbl &WinBasWin() { return global_win ? *global_win : WinBasWinDefGbl(); }

GenGbl &WinBasGen()
{
    static GenGbl gen{};
    return global_gen ? *global_gen : gen;
}

PrfGbl &WinBasPrf()
{
    static PrfGbl prf = [] {
        PrfGbl p{};
        p.tbr_style = kPrfTbrAqa;
        return p;
    }();
    return global_prf ? *global_prf : prf;
}

SInt16 WinBasRowHgt(int use) { return SInt16(WinBasWin().row_hgt[use]); }

SInt16 WinBasChrWid(int font)
{
    const FntGbl *f = global_fnt[font];
    // A width of 0 also falls back, as callers multiply by it: 7 makes a default compose window 7
    // * 80 + 23 = 583 wide.
    return f && f->chr_width > 0 ? f->chr_width : 7;
}

bool WinBasAqa() { return global_ges ? global_ges->aqua != 0 : true; }

bool WinBasHngUp() { return BitTst(WinBasPrf().bits_b, kPrfB_HangUp); }

void WinBasHngUpSet(bool on)
{
    if (on)
        BitSet(WinBasPrf().bits_b, kPrfB_HangUp);
    else
        BitClr(WinBasPrf().bits_b, kPrfB_HangUp);
}

void WinBasMnuAdj() { WinBasGen().mnu_adjust = 1; }

void WinBasStrGet(Str255 out, SInt16 listId, SInt16 index)
{
    StrGetIdx(out, listId, index);
    // The first byte of a Str255 is its length, so 0 means an empty answer. With a base of 0 this
    // lookup would only repeat the first.
    if (out[0] == 0 && WinBasGen().lng_base != 0)
        GetIndString(out, listId, index);
}
