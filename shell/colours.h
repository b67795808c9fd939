// Colours of the interface: the colour record global_col (entry 10 the
// highlight, 11 the accent colour of the theme), colour-table look-ups and the
// test for "black enough to draw as black".
#pragma once

#include "platform/quickdraw/quickdraw.h"
#include "platform/services/services.h"

// Entry 10 of global_col.
RGBColor ColGetHil();
// True when every component is at most 254; false for NULL.
bool ColIssBlk(const RGBColor *rgb);
// The colour of the first entry whose value is `value`, searching ctSize + 1
// entries; entry 5 of global_col (mid grey) when none has it or no table is
// given.
RGBColor ColCtbGetCol(CTabHandle table, SInt16 value);
// Chooses the accent colour (global_col entry 11): the theme's own accent
// where Appearance 1.1 provides one, otherwise the same grey as entry 5.
void ColSetAcc();
