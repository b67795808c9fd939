// The records of the signature, filter, nickname and find windows.  Each
// begins with the common record `WinRfc`; the window modules own and fill the
// fields that follow, and the menu enabling reads some of them.  A record is
// made zero-filled by WinRfcNew with the size of the whole record.
#pragma once

#include "foundation/lists.h"
#include "platform/controls/controls.h"
#include "platform/text_engine/text_edit.h"
#include "platform/text_engine/text_engine.h"
#include "shell/window_base.h"

// ---------------------------------------------------------------- signature window

// What has the keyboard focus in the signature window.
enum : SInt16 { kSigFocLst = 0, kSigFocTxt = 1, kSigFocRen = 2 };

struct WinSigRfc {
    WinRfc rfc;
    WEReference pane;  // the selected signature's text
    Rect paneRct;
    TEHandle tedNam;  // in-place rename field
    ControlRef ctl[6];  // the header strip, indexed as kTolCtlRot ... kTolCtlCfm (below)
    SInt16 focus;   // kSigFoc...
    UInt8 clkIcn;   // the last list click was on an icon
    UInt8 renPnd;   // the last list click was on a name
    SInt32 selPos;  // selected signature, -1 none
    PavLstEmt *selEmt;
};

// ---------------------------------------------------------------- filter window

constexpr int kFilCtlCnt = 33;

struct WinFilRfc {
    WinRfc rfc;
    SInt32 selPos;  // selected rule, -1 none
    PavLstEmt *selEmt;
    ControlRef ctl[kFilCtlCnt];  // 0 root, 1 header, 2 New, 3 Duplicate, 4 Delete, 5 confirm, 6-32 editor
    // The frames of groups 19 and 24, whose titles (the combination popup,
    // the receive-time check box) are controls 19 and 24 of their own.
    ControlRef frm19, frm24;
};

// ---------------------------------------------------------------- nickname window

constexpr int kNicPanCnt = 3;  // name, addresses, note
enum : SInt16 { kNicPanNon = -1, kNicPanNam = 0, kNicPanAdr = 1, kNicPanNot = 2 };

// The controls of a tool list window's header strip, each at the index that
// is also its reference: 0 root, 1 header, 2 New, 3 Duplicate, 4 Delete,
// 5 the ask-before-deleting check box.
constexpr int kTolCtlCnt = 6;
enum : SInt16 { kTolCtlRot = 0, kTolCtlHed = 1, kTolCtlNew = 2, kTolCtlDup = 3, kTolCtlDel = 4, kTolCtlCfm = 5 };

struct WinNicRfc {
    WinRfc rfc;
    WEReference pane[kNicPanCnt];
    Rect paneRct[kNicPanCnt];
    Rect paneAre;   // the face right of the list
    SInt16 panAct;  // pane that takes typing, kNicPan...
    ControlRef ctl[kTolCtlCnt];
    ControlRef adrScl;  // the address pane's scroll bar
    SInt32 selRow;      // selected nickname, -1 none
    PavLstEmt *selEmt;
    WEReference drgPan;   // the pane tracking a text drag
    UInt32 drgPanTick;    // when the address pane scrolls next under a text drag (0: not waiting)
};

// ---------------------------------------------------------------- find window

constexpr int kFndCtlCnt = 15;
constexpr int kFndFldCnt = 3;  // words, header name, header value

struct WinFndRfc {
    WinRfc rfc;
    Rect wrdRct, btnRct, mbxRct, crtRct, lstFrm;
    ControlRef ctl[kFndCtlCnt];
    WEReference fld[kFndFldCnt];
    Rect fldRct[kFndFldCnt];
    SInt16 lstCtl;  // control clicked last
    SInt16 focus;   // field with the keyboard focus, -1 none
    // The frames around the popups and check boxes 7, 8, 11 and 13, which
    // stand as the frames' titles; the date clocks, the header fields' popup
    // and the label popup sit inside them.
    ControlRef box[4];
};
