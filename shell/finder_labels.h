// The Finder's label colours and names.  Linux keeps no such labels, so the
// program offers the classic seven (index 1 to 7) with their usual colours
// and names in the set-up's language (the resources' label list); index 0 is
// "None", black.
#pragma once

#include "platform/quickdraw/quickdraw.h"
#include "platform/toolbox_types.h"

constexpr SInt16 kColLblCnt = 8;

// The colour and name of label `index`; false (black, empty name) for an
// index outside 0..7.  Either out-argument may be NULL.
bool ColGetLblSys(SInt16 index, RGBColor *rgb, Str255 name);
// The same into two static buffers, answering the colour; the next call
// overwrites both.  ColGetLblNam is the name of the last call.
RGBColor *ColGetLbl(SInt16 index);
const unsigned char *ColGetLblNam();
