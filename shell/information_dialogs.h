// The information dialogs, the shell's half of failure reporting: DlgInfInt
// makes DlgInfShw the reporter behind DlgInfNew (store/store_reports.h), so
// every report a lower layer makes is shown here.  The code chooses the
// message (its string in the alert list 'STR#' 303 of the interface
// language); the parameter, passed with the call or stored earlier by the
// function that failed, adds a line such as a file name or a server's answer.
//
// Three forms: a modeless note (DLOG 140), a modeless caution (DLOG 141), and
// the modal stop alert (ALRT 130, message as ^0 and parameter as ^1).  Notes
// and cautions stay in front of every other window until closed; a new one
// opens in front of those already open, a little lower and to the right, so
// none is lost to the next.
//
// Reports run on the calling thread (main or job thread); the count and the
// pending parameter are touched only between yields, so no lock.
#pragma once

#include "foundation/error_codes.h"
#include "platform/dialogs/dialogs.h"
#include "platform/toolbox_types.h"
#include "store/store_reports.h"

// The resources (absolute ids: no language base).
constexpr SInt16 kDlgInfDlgNte = 140;
constexpr SInt16 kDlgInfDlgCau = 141;
constexpr SInt16 kDlgInfAlrStp = 130;

// Installs DlgInfShw as the reporter behind DlgInfNew.
void DlgInfInt();

// Shows a report.  `code` is one of foundation/error_codes.h; `param` is a
// length-prefixed text or NULL.  The text shown beside the message of a note
// or caution is the one DlgInfPrmTak chooses (store/store_reports.h).
// kErrMemory always takes the stop alert, which never uses the pending text.
// In the background the stop alert becomes a notification (text
// kNteAttention).
// While quitting, reports are dropped, except failures to save or write a
// file of the store, which are shown with the stop alert so that the user
// learns of them before the program ends.  A dropped report also drops the
// pending text.
void DlgInfShw(UInt32 kind, SInt16 code, ConstStr255Param param);

// Closes a note or caution (NULL is ignored).
void DlgInfCls(DialogRef dialog);
// Closes every open note and caution.
void DlgInfClsAll();
// Item hits of both dialogs: item 1 (OK) closes.
void DlgInfEvtHit(DialogRef dialog, DialogItemIndex item);
// Return or Enter flash OK and close the dialog (true); other keys are not
// taken (false).
Boolean DlgInfEvtKey(DialogRef dialog, const EventRecord *event);
// Takes back the background notification of a stop alert, if one is
// posted (the program is in front again).
void DlgInfNtfRmv();
// Notes and cautions open now.
SInt16 DlgInfOpnCnt();

// What the last report showed.
struct DlgInfRpt {
    UInt32 count;  // reports made since the start (or the last DlgInfRptClr)
    UInt32 kind;   // 0x4201, 0x4202 or 0x4204 (the stop alert for kErrMemory)
    SInt16 code;
    Str255 param;    // the parameter text shown, length-prefixed
    Str255 message;  // the message text shown
    UInt8 shown;     // 0: dropped (quitting) or only notified (background)
};
// The record of the last report.
const DlgInfRpt *DlgInfRptGet();
// Forgets the reports and the pending text (used between tests).
void DlgInfRptClr();
