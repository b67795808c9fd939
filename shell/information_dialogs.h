// Information and error reports: every failure that reaches the user goes
// through DlgInfNew (kind, code, parameter).  The code is the item of the
// message in the alert string list 'STR#' 303 (plus the language base); the
// parameter is a second text, passed with the call or left beforehand by the
// function that failed (a file name, a server's reply).
//
// Three forms: a modeless note (DLOG 140), a modeless caution (DLOG 141), and
// the modal stop alert (ALRT 130, message as ^0 and parameter as ^1).  At most
// one note or caution is open: a new report replaces it.
//
// Reports run on the calling thread (main or job thread); the count and the
// pending parameter are touched only between yields, so no lock.
#pragma once

#include "platform/dialogs/dialogs.h"
#include "platform/toolbox_types.h"

// Report kinds.
constexpr UInt32 kDlgInfKndNte = 0x4201;  // note, modeless
constexpr UInt32 kDlgInfKndCau = 0x4202;  // caution, modeless
constexpr UInt32 kDlgInfKndStp = 0x4204;  // stop alert, modal

// The resources (absolute ids: no language base).
constexpr SInt16 kDlgInfDlgNte = 140;
constexpr SInt16 kDlgInfDlgCau = 141;
constexpr SInt16 kDlgInfAlrStp = 130;
constexpr SInt16 kDlgInfStrLst = 303;

// Reports a failure or a notice.  `param` is a length-prefixed text or NULL.
// The text shown beside the message is: the parameter passed; else, for a code
// below 47 of a note or caution, the pending parameter text when it is not
// empty (which is then emptied); else a single space.  Code 48 (out of
// memory) always takes the stop alert, which never uses the pending text.
// In the background the stop alert becomes a notification (item 94).
// While quitting, reports are dropped, except failures to save or write a
// file of the store, which are shown with the stop alert so that the user
// learns of them before the program ends.  A dropped report also drops the
// pending text.
void DlgInfNew(UInt32 kind, SInt16 code, ConstStr255Param param);

// Leaves a length-prefixed text (a file name) as the pending parameter for the
// next report.  NULL leaves an empty text.
void DlgInfSetPrmStr(ConstStr255Param text);
// The same from a NUL-terminated text, cut at 255 bytes; NULL leaves an empty
// text.
void DlgInfSetPrmTxt(const char *text);
// Forgets the pending text: for a caller whose failure goes unreported (the
// preferences reader at start-up), so that the name never appears beside a
// later, unrelated error.
void DlgInfPrmClr();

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
    UInt32 kind;   // 0x4201, 0x4202 or 0x4204 (the stop alert for code 48)
    SInt16 code;
    Str255 param;    // the parameter text shown, length-prefixed
    Str255 message;  // the message text shown
    UInt8 shown;     // 0: dropped (quitting) or only notified (background)
};
// The record of the last report.
const DlgInfRpt *DlgInfRptGet();
// The pending parameter text (length-prefixed; length 0 = none).
ConstStr255Param DlgInfPrmGet();
// Forgets the reports and the pending text (used between tests).
void DlgInfRptClr();
