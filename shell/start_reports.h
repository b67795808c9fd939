// What the start tells on stderr, so that a start without a screen (or one
// whose alert nobody sees) is never silent: each failure that ends it, each
// table of contents rebuilt, and, without a screen, that the program is up.
#pragma once

#include "platform/toolbox_types.h"

// One line: the alert text of `code` (foundation/error_codes.h) with `name`
// (a length-prefixed file or mailbox name in the system script, or NULL)
// and the code, in UTF-8.
void ShlRptLin(SInt16 code, ConstStr255Param name);

// With the headless host only: one line naming the store's folder, once the
// store was read and the program is ready.
void ShlRptUp();
