// The records of the read and compose windows.  Each begins with the common
// record `WinRfc`; the window modules own and fill the fields that follow,
// and the shell reads some of them (the menu enabling, the space-bar test of
// the input methods).  A record is made zero-filled by WinRfcNew with the size
// of the whole record.
#pragma once

#include "foundation/lists.h"
#include "foundation/tree_lists.h"
#include "platform/controls/controls.h"
#include "platform/files/files.h"
#include "platform/text_engine/text_engine.h"
#include "shell/window_base.h"
#include "store/composed_documents.h"
#include "store/tables_of_contents.h"

// ---------------------------------------------------------------- read window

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
    Point clk_pnt;  // where the last click handed to the pane went down (local)
};

// ---------------------------------------------------------------- compose window

// Modes of a compose window (`WinWrtMod`).
enum : UInt16 {
    kWrtModDrf = 1,       // message draft
    kWrtModTpl = 0x1000,  // user template
    kWrtModTplNew = 0x1110,
    kWrtModTplRpl = 0x1120,
    kWrtModTplRpa = 0x1140,
    kWrtModTplFwd = 0x1180,
};

// Field kinds from here up are the body and signature fields.
constexpr SInt16 kWrtFldBdy = 32765;

constexpr int kWrtCtlCnt = 18;

// A field of the compose window is an element of its document: its kind, its
// committed flag (readOnly: set on the fixed header names, and on a header
// name the user typed once it has been accepted) and its text-engine
// instance (view).
struct WinWrtRfc {
    WinRfc rfc;
    ControlRef ctl[kWrtCtlCnt];  // toolbar 0-11, footer 12-17
    SInt16 ctlHil[kWrtCtlCnt];
    UInt8 tolShw;       // toolbar shown
    UInt8 rulShw;       // ruler shown
    UInt8 ftrShw;       // footer shown
    UInt8 newDoc;       // never saved
    UInt8 clsNoAsk;     // close without asking
    UInt8 redOnl;       // the draft may no longer be edited
    WegEmt *drgFld;     // field under a drag
    Weg *doc;           // the document shown (owned)
    WegEmt *actFld;     // field that takes typing, or none
    WegEmt *bdyFld;     // the body element
    TocSmr *smr;        // message drafts: the draft's summary
    PavQdrEmt *smrEmt;  // its element in the Draft table
    Handle hdrNamSav;   // a user header's name while it is edited
    SInt16 visClm;
    SInt16 wrpClm;  // wrap column of the body
    Rect rulRct;
    UInt32 sizLmt;  // bytes, 0 none
    SInt16 tabWid;
    UInt16 mode;     // kWrtMod...
    UInt8 mrkDty;    // body marks to be redone
    UInt32 chgTick;  // tick of the last recolouring or key
    FSSpec tplSpc;   // template modes: the template file
};
