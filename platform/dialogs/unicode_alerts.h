// Alerts whose message names a file as its file system holds it, or whose
// texts are in a script other than the system's.
#pragma once

#include "platform/dialogs/dialogs.h"

// StandardAlert with the message in UTF-8, drawn in runs of the faces that
// hold it (platform/controls/unicode_static_text.h).
[[nodiscard]] OSErr StandardAlertUTF8(AlertType inAlertType, const char *inError, ConstStr255Param inExplanation,
                                      const AlertStdAlertParamRec *inAlertParam, SInt16 *outItemHit);

// ParamText with texts in UTF-8 (NULL: keep the current one).  A static text
// item of a dialog or alert made afterwards that takes one of them is drawn
// in UTF-8, in runs of the faces that hold it, its own text and the other
// parameters converted from the system script.  ParamText sets a parameter
// back to the system script.
void ParamTextUTF8(const char *param0, const char *param1, const char *param2, const char *param3);
