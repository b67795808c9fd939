// The ruler above the compose window's text area: column ticks with their
// numbers, a marker over the caret's column in the body, the part beyond the
// wrap column shaded with the slider at its edge.  It is composed in the
// shared offscreen world and copied in one step.  Dragging the slider (the
// divider) moves the wrap column, or with Option wraps and with Command
// re-flows the selected paragraphs at the column it was dragged to.
#pragma once

#include "shell/message_window_records.h"

constexpr SInt16 kWrtRulIcn = 152;  // the slider's icon

// Draws the ruler; without `force` only while the body shows a caret, so
// that the idle time keeps the marker on the caret cheaply.
void WinWrtRulDrw(WindowRef window, UInt8 force);
// The body's caret for the marker: true when the body is the active field
// with an empty selection; *x the marker's x in the ruler (window
// coordinates), *shown whether the caret is in the visible phase of its blink.
Boolean WinWrtRulDrw_we(WindowRef window, SInt16 *x, Boolean *shown);
// The display column after `length` bytes of a paragraph: a tab goes on to
// the next multiple of `tabWidth` columns (a width below 1 counts as 1),
// every other byte takes one column.  `single` tells for each byte whether it
// stands alone (non-zero; a tab byte inside a two-byte character is no tab);
// NULL: every byte does.
SInt32 WinWrtRulClm(const UInt8 *text, SInt32 length, SInt16 tabWidth, const UInt8 *single = nullptr);

// Whether `where` (window coordinates) is on the wrap-column divider; the
// divider's rectangle in *rect.  Shapes the cursor's mouse region.
Boolean WinWrtRulDivInnRct(WindowRef window, Point where, Rect *rect);
// A press in the ruler at `where`: true when it was on the divider (taken),
// false otherwise or when the draft may no longer be edited (with a beep).
Boolean WinWrtRulDivDrg(WindowRef window, Point where);
// Whether Option or Command is held, which turns a divider drag into a wrap
// or a re-flow (and its cursor into cursor 10).
Boolean WinWrtRulDivAlt();
// The columns a divider dragged `distance` pixels moves by: whole characters,
// and one more when the rest is beyond half a character.
SInt16 WinWrtRulDivClm(SInt16 distance, SInt16 charWidth, SInt16 halfWidth);
