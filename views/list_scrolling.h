// Vertical scrolling of the list view: the scroll bar's arrow and page parts,
// live tracking of the thumb, scrolling by a number of rows with a pixel
// scroll and a redraw of only the uncovered row, and moving the cached page
// rows along.
//
// A scroll delta counts rows and is positive toward the start of the list
// (the content moves down, the scroll value decreases).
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
// Clamps and applies the new scroll value and moves the cached rows; answers
// the rows actually scrolled.
SInt32 LstSclPrcAdj(ControlRef bar, SInt32 delta);
// Moves the cached top and bottom rows by `rows` (negative toward the end).
void LstSclAdj(WindowRef window, SInt32 rows);
// Draw the row uncovered by a one-row scroll toward the end (Upw) or toward
// the start (Dwn); where the list reaches beyond the screen's edge, the rows
// at that edge.
void LstSclPst_Upw(WindowRef window, SInt16 rowHeight);
void LstSclPst_Dwn(WindowRef window, SInt16 rowHeight);
// Live tracking of the thumb: the list follows it while it moves.
void LstSclLiv(ControlRef bar, Point start, WindowRef window, Boolean horizontal);
void LstSclLiv_core(WindowRef window, ControlRef bar, Point start, SInt16 travel, Boolean horizontal, const Rect *slop);
