// The program's thin layer over the styled-text engine: making and freeing the
// instances of its text fields and panes, and the small editing routines that
// the read, compose, signature, nickname and find windows share (blank
// filling, one-step undo brackets, keeping the caret in view, style and text
// copies, object tests).
#pragma once

#include "platform/text_engine/text_engine.h"
#include "platform/windows/windows.h"

// The most blanks WeeFilBlk inserts at once (callers pad names to a column).
constexpr SInt16 kWeeFilBlkMax = 65;

// The undo kind a bracketed series of edits is recorded as.
constexpr WEActionKind kWeeAtnKnd = 4;

// The scroll part that asks a window's scroll procedure to move by the
// pending amount of the window globals.
constexpr SInt16 kWeeSclPrtPnd = 10;

// A window's scroll procedure, as WeeCrtFit calls it.
using WeeSclPrc = void (*)(WindowRef window, SInt16 part);

// A new instance whose destination and view are both `rect`, drawing into the
// current port: asked with temporary memory first, then without.  0, or
// kErrMemory when neither could be made (*we NULL).
[[nodiscard]] SInt16 WeeNew(const LongRect *rect, WEReference *we);
// Disposes of an instance; nothing for NULL.
void WeeFre(WEReference we);

// Inserts n blanks (at most kWeeFilBlkMax) at the selection.  0 and nothing
// done for n < 1 or no instance; else the engine's result.
[[nodiscard]] SInt16 WeeFilBlk(SInt16 n, WEReference we);

// Bracket a series of edits as one undoable step.  The begin makes an edit
// that changes nothing (an empty insertion, or a style change of no field over
// the selection) so that the step exists even when the edits that follow do
// not; the end closes it as kind kWeeAtnKnd.
void WeeAtnRecBgn(WEReference we);
void WeeAtnRecEnd(WEReference we);

// Drags of a selection smaller than this many pixels go as a translucent
// picture of themselves.
constexpr SInt32 kWeeDrgThh = 230000;
void WeeSetDrgThh(WEReference we);

// Whether the text holds an embedded object.
Boolean WeeHasObj(WEReference we);

// Deletes every character that is not an object, leaving the objects only;
// then, with `withReturn` and at least one object left, puts one carriage
// return at the start.
void WeeDelEcpObj(WEReference we, UInt8 withReturn);

// Scrolls the caret's line (the selection's start with `useStart`, else its
// end) into `view`: when it lies above, by whole lines down to one line past
// it; when it reaches below, up likewise.  The amount goes into the window
// globals' pending scroll amount and `scroll` is called with kWeeSclPrtPnd.
// Nothing without an instance or a scroll procedure.
void WeeCrtFit(UInt8 useStart, WindowRef window, const Rect *view, WEReference we, WeeSclPrc scroll);

// The drop-area hilite hook of the compose fields: draws nothing.  Always 0.
OSErr WeeDrgHilNon(DragRef drag, Boolean hilite, WEReference we);

// Replaces *style (disposed of) with a new handle holding the style scrap of
// the whole text.
void WeeStyGet(Handle *style, WEReference we);
// Applies a style scrap to the whole text; nothing when either is NULL.
void WeeStyPut(Handle style, WEReference we);

// Replaces *text (freed) with a malloc'ed NUL-terminated copy of the whole
// text (objects as 0x01); *text is NULL when memory runs out.
void WeeTxtCpy(char **text, WEReference we);
