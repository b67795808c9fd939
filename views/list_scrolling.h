// Vertical scrolling of the list view.  Rows move by copying pixels and only
// the rows that come into view are drawn, so holding an arrow stays smooth on
// long lists; the cached first and last page rows follow every move so the
// next walk starts from them.
//
// A scroll delta is a number of rows; a positive one brings earlier rows into
// view, i.e. it lowers the scroll value and the rows slide down.
#pragma once

#include "shell/window_base.h"

// Scroll-bar parts.
constexpr SInt16 kLstPrtUp = 20, kLstPrtDwn = 21, kLstPrtPgUp = 22, kLstPrtPgDwn = 23, kLstPrtThm = 129;

// Makes LstSclPrc the shared list action procedure (once).
void LstSclPrcIns();
// A press in a list's scroll bar at `where` (window coordinates).
void LstScl(ControlRef bar, Point where, SInt16 part, Boolean horizontal);
// The action procedure: acts only while the mouse is in the tracked part.
void LstSclPrc(ControlRef bar, SInt16 part);
// Scrolls by `delta` rows, moving the pixels and drawing what they uncover;
// answers the rows actually scrolled (0: nothing moved, nothing drawn).
SInt32 LstSclPrcPrc(WindowRef window, ControlRef bar, SInt32 delta);
// Scrolls by `delta` rows, held to the list's ends; answers how far it really
// went, which callers need near an end.
SInt32 LstSclPrcAdj(ControlRef bar, SInt32 delta);
// Moves the cached top and bottom rows by `rows` (negative toward the end).
void LstSclAdj(WindowRef window, SInt32 rows);
// Draw the row uncovered by a one-row scroll toward the end (Upw) or toward
// the start (Dwn); where the list reaches beyond the screen's edge, the rows
// at that edge.
void LstSclPst_Upw(WindowRef window, SInt16 rowHeight);
void LstSclPst_Dwn(WindowRef window, SInt16 rowHeight);
// Dragging the thumb: the list follows it while it moves (views/live_thumb.h).
void LstSclLiv(ControlRef bar, Point start, WindowRef window, Boolean horizontal);
