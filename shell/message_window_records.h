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

constexpr int kRedCtlCnt = 16;

struct WinRedRfc {
    WinRfc rfc;
    ControlRef ctl[kRedCtlCnt];  // header-view switch, toolbar 1-11, page up/down, patch bar 2
    SInt16 ctlHil[kRedCtlCnt];   // hilite while active: 0 active, 254 disabled
    UInt8 tolShw;                // toolbar shown
    UInt8 fmtViw;                // formatted header block shown
    UInt8 fulViw;                // whole stored header shown
    UInt8 fndShw;                // find bar shown
    UInt8 patShw;                // patch (edit) bar shown
    UInt8 atBot;                 // pane scrolled to its end
    UInt8 atTop;                 // pane scrolled to its start
    WEReference pane;            // the message text
    UInt32 bdyOfs;               // where the body begins in the pane
    Handle styles;               // style runs saved after loading
    WEReference fndFld;          // the find bar's field
    Rect fndRct;
    Rect barRct;     // the find or patch bar
    UInt8 fndAct;    // typing goes to the find field
    PavLst *hdrRng;  // clickable ranges of the header block
    PavLst *bdyRng;  // clickable ranges of the body
    Toc *toc;        // the table the window was opened from
    TocSmr *smr;     // the message shown
    PavQdr *lvl;     // level holding the shown element
    PavQdrEmt *emt;
    PavQdr *nxtLvl;  // what stepping forward shows
    PavQdrEmt *nxtEmt;
    PavQdr *prvLvl;  // what stepping back shows
    PavQdrEmt *prvEmt;
    Handle hdrTxt;     // the stored header
    SInt16 sepLen;     // separator line length
    SInt16 fmtLen;     // formatted block length
    PavLst *hdrLin;    // recognised header lines
    SInt16 objCnt;     // embedded placards
    char fndTxt[256];  // text marked in the pane
    UInt32 fndLen;
    SInt32 hitCnt;
    UInt8 mrkDue;        // the next idle marks the find text again
    char bnd[256];       // top-level MIME boundary
    char *prtHdr;        // header of the first text part (malloc)
    UInt8 patMod;        // the stored message is being edited in place
    UInt8 panMod;        // the text was changed in patch mode
    WEReference patFld;  // the patch bar's field (the subject)
    Rect patRct;
    UInt8 patAct;     // typing goes to the patch field
    UInt8 patFldMod;  // the subject was changed
    UInt8 rclDue;     // the next idle recolours the quote levels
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
