// What the start tells on stderr, so that a start without a screen (or one
// whose alert nobody sees) is never silent: each failure that ends it, each
// table of contents rebuilt, and, without a screen, that the program is up;
// and, when asked for, the text of every alert.
#pragma once

#include <string>

#include "platform/dialogs/dialogs.h"
#include "platform/toolbox_types.h"

// One line: the alert text of `code` (foundation/error_codes.h) with `name`
// (a length-prefixed file or mailbox name in the system script, or NULL)
// and the code, in UTF-8.  A folder of the store that could not be made or
// used (kErrFolder left by FleDirInt) is told by its full path and the
// system's reason instead: ShlRptDirTxt().
void ShlRptLin(SInt16 code, ConstStr255Param name);

// The failure FleDirInt or FleDirIntSdr left, in UTF-8: "cannot create the
// mail store folder /home/joe/.config/TovanoSpool: Permission denied".
// Empty when the last of them succeeded.
std::string ShlRptDirTxt();
// The same failure as the line shown beside the alert's message: "<path>:
// <reason>" in the system script, cut to fit.  `param` is left alone when
// there is none.
void ShlRptDirPrm(Str255 param);
// A UTF-8 text (a path) as the line shown beside an alert's message: in the
// system script, cut to 255 bytes without splitting a character.
void ShlRptPrmTxt(Str255 param, const std::string &utf8);

// With the headless host only: one line naming the store's folder, once the
// store was read and the program is ready.
void ShlRptUp();

// When the environment sets TOVANO_LOG_ALERTS (to anything but "" or "0"):
// one line "tovano: alert: <message> [<text>]..." for each alert, note or
// question the program puts up, its texts in UTF-8 exactly as the dialog
// draws them (parameters filled in; each text after the first in brackets,
// a blank one left out), so that whoever runs the program from outside (the
// end-to-end tests) can read what it said.  Every alert of the Dialog
// Manager is told once it is drawn (ShlRptAlrIns); notes, cautions and the
// questions asking for a text call it themselves.
void ShlRptAlrDlg(DialogRef dialog);
// Has every alert told as it is put up.
void ShlRptAlrIns();
