// Information and error reports: every failure that reaches the user goes
// through DlgInfNew (kind, code, parameter).  The code is the item of the
// message in the alert string list; the parameter is a second text, passed with
// the call or left beforehand by the function that failed (a file name).
//
// This is the reporter's least working form, which the store and the other
// lower layers call today: it keeps what would be shown (the last report's
// kind, code and parameter text, and how many reports were made) so that the
// callers and their tests can see it.  The dialogs themselves (note, caution,
// stop alert) arrive with the window base; the parameter rules below are
// already the final ones.
#pragma once

#include "platform/toolbox_types.h"

// Report kinds.
constexpr UInt32 kDlgInfKndNte = 0x4201;  // note, modeless
constexpr UInt32 kDlgInfKndCau = 0x4202;  // caution, modeless
constexpr UInt32 kDlgInfKndStp = 0x4204;  // stop alert, modal

// Reports a failure or a notice.  `param` is a length-prefixed text or NULL.
// The text shown beside the message is: the parameter passed; else, for a code
// below 47 of a note or caution, the pending parameter text when it is not
// empty (which is then emptied); else a single space.  Code 48 (out of
// memory) always takes the stop alert, which never uses the pending text.
void DlgInfNew(UInt32 kind, SInt16 code, ConstStr255Param param);

// Leaves a length-prefixed text (a file name) as the pending parameter for the
// next report.  NULL leaves an empty text.
void DlgInfSetPrmStr(ConstStr255Param text);
// The same from a NUL-terminated text, cut at 255 bytes; NULL leaves an empty
// text.
void DlgInfSetPrmTxt(const char *text);

// What the last report would have shown.
struct DlgInfRpt {
    UInt32 count;   // reports made since the start (or the last DlgInfRptClr)
    UInt32 kind;    // 0x4201, 0x4202 or 0x4204 (the stop alert for code 48)
    SInt16 code;
    Str255 param;   // the parameter text shown, length-prefixed
};
// The record of the last report.
const DlgInfRpt *DlgInfRptGet();
// The pending parameter text (length-prefixed; length 0 = none).
ConstStr255Param DlgInfPrmGet();
// Forgets the reports and the pending text (used between tests).
void DlgInfRptClr();
