// Static text in UTF-8: a name as the file system holds it (a Japanese file
// name in a Roman set-up, "café" in a Japanese one) shown in a static text
// control, each run drawn and measured in a face that holds it
// (platform/quickdraw/unicode_text.h).
#pragma once

#include "platform/controls/controls.h"

// Boolean data of a static text control: its text is UTF-8.  Off by
// default: text in the system script.
constexpr ResType kControlStaticTextUTF8Tag = FOUR_CHAR_CODE("utf8");
