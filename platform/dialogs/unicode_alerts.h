// Alerts whose message names a file as its file system holds it.
#pragma once

#include "platform/dialogs/dialogs.h"

// StandardAlert with the message in UTF-8, drawn in runs of the faces that
// hold it (platform/controls/unicode_static_text.h).
[[nodiscard]] OSErr StandardAlertUTF8(AlertType inAlertType, const char *inError, ConstStr255Param inExplanation,
                                      const AlertStdAlertParamRec *inAlertParam, SInt16 *outItemHit);
