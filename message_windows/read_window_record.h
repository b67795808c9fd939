// The read window's record: the common window record followed by what the
// message pane, the header views, the find bar and the in-place editing keep
// about the message shown; and the clickable ranges of the pane, which both
// the header block and the body note in a list.
#pragma once

#include <cstddef>

#include "foundation/lists.h"
#include "foundation/tree_lists.h"
#include "platform/controls/controls.h"
#include "platform/text_engine/text_engine.h"
#include "shell/window_base.h"
#include "store/tables_of_contents.h"

// Controls of the window: the header-view switch, the eleven toolbar buttons,
// the page-up and page-down alternates of the last two, the patch bar's two.
constexpr int kWinRedCtlCnt = 16;
// Text fields that hold a C string of at most 255 characters.
constexpr int kWinRedStrCap = 256;

struct WinRedRfc {
    WinRfc rfc;  // kind kWinKndRed
    ControlRef ctl[kWinRedCtlCnt];
    SInt16 ctl_stt[kWinRedCtlCnt];  // highlight while active: 0 active, 254 disabled
    UInt8 tbr_shw;                  // the toolbar is shown
    UInt8 hed_fmt;                  // the formatted header block is shown
    UInt8 hed_ful;                  // the full stored header is shown
    UInt8 fnd_shw;                  // the find bar is shown
    UInt8 pch_shw;                  // the patch bar is shown
    UInt8 at_btm;                   // scrolled to the end
    UInt8 at_top;                   // scrolled to the start
    WEReference we;                 // the message pane
    UInt32 bdy_ofs;                 // where the body begins: the header block's length
    Handle sty;                     // style runs of the whole text after loading
    WEReference fnd_we;             // the find bar's field
    Rect fnd_rct;
    Rect bar_rct;  // the find or patch bar
    UInt8 fnd_fcs;
    PavLst *hed_rng;  // WinRedRng of the header block (absolute offsets)
    PavLst *bdy_rng;  // WinRedRng of the body (offsets from bdy_ofs)
    Toc *toc;         // the table the window was opened from
    TocSmr *smr;      // the message shown
    PavQdr *lst;      // the tree level holding emt
    PavQdrEmt *emt;   // the element whose payload is smr
    PavQdr *nxt_lst;
    PavQdrEmt *nxt_emt;
    PavQdr *prv_lst;
    PavQdrEmt *prv_emt;
    Handle hed;      // the stored header of the message shown
    SInt16 sep_len;  // its separator line's length
    SInt16 fmt_len;  // length of the formatted header block
    PavLst *rcp;     // MsgRcp: the recognised header lines
    SInt16 obj_cnt;  // 'Cnts' placards in the text
    char fnd_txt[kWinRedStrCap];
    UInt32 fnd_len;
    SInt32 hit_cnt;
    UInt8 mrk_due;
    char bnd[kWinRedStrCap];  // "--" and the boundary of a multipart message
    char *prt_hed;            // malloc'ed header of the first text part of a multipart body
    UInt8 pch_mod;            // patch mode
    UInt8 pch_chg;            // the pane was changed in patch mode
    WEReference pch_we;       // the patch bar's subject field
    Rect pch_rct;
    UInt8 pch_fcs;
    UInt8 pch_fld_chg;
    UInt8 rcl_due;  // the next idle recolours the quote levels
};
static_assert(offsetof(WinRedRfc, rfc) == 0, "the common record comes first");

// Kinds of a clickable range (the top bits of its flag word); the rest of the
// word is the range's length.
constexpr UInt32 kWinRedRngAdr = 0x80000000u;  // an address, or a URL in the body
constexpr UInt32 kWinRedRngMid = 0x40000000u;  // a message id or <local@domain> token
constexpr UInt32 kWinRedRngLen = 0x3FFFFFFFu;

// A clickable range: an element of a PavLst whose payload is the start
// offset (not a pointer) and whose flag word is kind | length.
using WinRedRng = PavLstEmt;

// The record of a read window; NULL for another window or none.
WinRedRfc *WinRedRfcGet(WindowRef window);

// Appends a range; 0, or kErrMemory when the list cannot grow.  A length
// that does not fit beside the kind bits is cut.
SInt16 WinRedRngCat(PavLst *list, SInt32 start, UInt32 length, UInt32 kind);
// The start, length and kind of a range.
SInt32 WinRedRngStt(const WinRedRng *range);
UInt32 WinRedRngLen(const WinRedRng *range);
UInt32 WinRedRngKnd(const WinRedRng *range);

// Empty the header ranges and the body ranges (the lists stay).
void WinRedWeeMidFre(WinRedRfc *record);
void WinRedWeeUrlFre(WinRedRfc *record);
