// A small TextEdit record on the styled-text engine, for the one-line rename
// fields of the list windows: TEStyleNew makes it, the TE... calls edit and
// draw it as the engine does.
#pragma once

#include "platform/text_engine/text_engine.h"

struct TERec {
    WEReference we;
    Rect destRect;
    Rect viewRect;
};
using TEPtr = TERec *;
using TEHandle = TERec **;

// A record in the current port with its font, size and face; NULL when
// memory runs out.  Automatic scrolling starts on; it holds one line (a
// line break pasted into it becomes a blank: weFOneLine).
TEHandle TEStyleNew(const Rect *destRect, const Rect *viewRect);
void TEDispose(TEHandle hTE);
// Replaces the whole text; the caret goes after it.
void TESetText(const void *text, long length, TEHandle hTE);
// The record's own text handle (not a copy).
Handle TEGetText(TEHandle hTE);
long TEGetTextLength(TEHandle hTE);
void TESetSelect(long selStart, long selEnd, TEHandle hTE);
void TEGetSelect(long *selStart, long *selEnd, TEHandle hTE);
// A key with the modifiers its event had, as WEKey takes it (Command or
// Control with Left and Right to the ends, Option by words, Shift
// extending); the caller asks WEFieldTakesKey whether the key is the field's.
void TEKey(SInt16 key, EventModifiers modifiers, TEHandle hTE);
// A click at a local point; `extend` extends the selection (Shift).
void TEClick(Point pt, Boolean extend, TEHandle hTE);
// Draws the part of the view inside `rUpdate`.
void TEUpdate(const Rect *rUpdate, TEHandle hTE);
void TEActivate(TEHandle hTE);
void TEDeactivate(TEHandle hTE);
void TEIdle(TEHandle hTE);
void TECut(TEHandle hTE);
void TECopy(TEHandle hTE);
void TEPaste(TEHandle hTE);
void TEDelete(TEHandle hTE);
void TEInsert(const void *text, long length, TEHandle hTE);
// Whether the view follows the caret.
void TEAutoView(Boolean fAuto, TEHandle hTE);
// Moves the view and destination (after the caller changed the record's
// rectangles).
void TECalText(TEHandle hTE);
