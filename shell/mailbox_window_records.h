// The records of the folder (message-list), mailbox and remote-mailbox
// windows.  Each begins with the common record `WinRfc`; the window modules
// own and fill the fields that follow, and the shell reads some of them (the
// menu enabling, the space-bar test of the input methods).  A record is made
// zero-filled by WinRfcNew with the size of the whole record.
#pragma once

#include "foundation/file_streams.h"
#include "foundation/tree_lists.h"
#include "platform/controls/controls.h"
#include "platform/text_engine/text_edit.h"
#include "platform/text_engine/text_engine.h"
#include "shell/window_base.h"
#include "store/tables_of_contents.h"

// ---------------------------------------------------------------- folder window

// The folder window's controls, by id (also the id kept in each control's
// extended record).
enum : int {
    kFolCtlQfl = 0,     // quick-filter switch
    kFolCtlHdrMrk = 1,  // column header items: 1 mark, 3 subject ... 7 size
    kFolCtlDsp = 2,     // display-mode button in the status column's place
    kFolCtlHdrSbj = 3,
    kFolCtlHdrAdr = 4,
    kFolCtlHdrMbx = 5,
    kFolCtlHdrDat = 6,
    kFolCtlHdrSiz = 7,
    kFolCtlSrt = 8,      // sort direction
    kFolCtlNew = 9,      // toolbar: new message
    kFolCtlTpl = 10,     // new message from a template
    kFolCtlRpl = 11,     // reply
    kFolCtlFwd = 12,     // forward
    kFolCtlFil = 13,     // blank filler
    kFolCtlTrs = 14,     // move to the Trash
    kFolCtlFlt = 15,     // apply the filters
    kFolCtlMov = 16,     // move to a mailbox
    kFolCtlChk = 17,     // check mail (send, in the Draft mailbox)
    kFolCtlJst = 18,     // reset the JustRcvd mailbox
    kFolCtlQflRst = 19,  // quick-filter bar: Reset
    kFolCtlQflExt = 20,  // quick-filter bar: Extract
    kFolCtlFtrLin = 21,  // footer line, container of the footer text
    kFolCtlFtrTxt = 22,  // footer counts text
    kFolCtlCnt = 23,
};

// Bars of the folder window, indexes of barShw.
enum : int { kFolBarTol = 0, kFolBarQfl = 1, kFolBarHdr = 2 };

// Quick-filter fields, indexes of tedFld and tedRct.
enum : int { kFolTedSbj = 0, kFolTedAdr = 1, kFolTedBdy = 2, kFolTedCnt = 3 };

constexpr UInt32 kFolExtBufSiz = 32768;

struct WinFolRfc {
    WinRfc rfc;
    ControlRef ctl[kFolCtlCnt];
    UInt16 ctlHil[kFolCtlCnt];       // hilite while active: 0 active, 254 disabled
    UInt16 clmChr;                   // total column width in list-font characters
    UInt32 lstCrt;                   // the list's current row
    WEReference tedFld[kFolTedCnt];  // quick-filter fields
    Rect tedRct[kFolTedCnt];         // their cells
    SInt16 tedAct;                   // active quick-filter field, -1 none
    Toc *toc;                        // the table shown; its mailbox is toc->mbx
    UInt8 clcPnd;                    // rows to be rebuilt at the next idle
    UInt8 srtPnd;                    // rows to be re-sorted at the next idle
    UInt8 hriNon;                    // no horizontal scroll bar; the footer text takes its place
    SInt16 srtKey;                   // primary sort key (negative: descending)
    SInt16 srtKe2;                   // secondary sort key
    UInt16 clmWid[7];                // column widths in characters by sort key 1..7; 0 hides
    UInt8 barShw[3];                 // toolbar, quick-filter bar, column header shown
    SInt8 dspMod;                    // 0 flat, 1 under the root, 2 under the parent, -1 filtered flat
    UInt8 extRun;                    // a quick-filter job runs for this window
    WindowRef extPgs;                // that job's progress window
    char *extBdy;                    // body text the job looks for
    UInt16 extBdyLen;
    Toc *extFioToc;               // table whose message file is open for the body search
    PavFio *extFio;               // that file
    UInt8 extBuf[kFolExtBufSiz];  // read buffer of the body search
    SInt8 dspModSav;              // display mode before the first filtering, -1 none
    SInt32 extVis;                // rows the shown result keeps, -1 when none is shown
};

// ---------------------------------------------------------------- mailbox window

struct WinMbxRfc {
    WinRfc rfc;
    SInt32 selRow;      // absolute row of the selected mailbox, -1 none
    PavQdr *selLvl;     // level holding the selected element
    PavQdrEmt *selEmt;  // the selected mailbox's element (its data is the Mbx)
    ControlRef ctlRot;  // root control
    ControlRef ctlHdr;  // header placard
    ControlRef ctlNew;  // New button
    ControlRef ctlDel;  // Delete button
    TEHandle tedNam;    // in-place name field
    UInt8 tedRen;       // the name field is open (a name is being edited)
    UInt8 tedPnd;       // a rename is pending
    UInt8 clkIcn;       // the last click fell on an icon
    UInt16 drgSrcMbx;   // mailbox whose messages are dragged over the window
};

// ---------------------------------------------------------------- remote-mailbox window

constexpr int kRmtCtlCnt = 18;
constexpr int kRmtClmCnt = 7;

struct WinRmtRfc {
    WinRfc rfc;
    ControlRef ctl[kRmtCtlCnt];  // controls 1 to 18
    SInt32 lstCrt;               // current row
    SInt32 selCnt;               // selected rows
    SInt8 *srtClm;               // the sort-column byte of the preferences
    UInt8 *clmWid[kRmtClmCnt];   // width of columns 1 to 7, in characters
};
