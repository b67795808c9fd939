// The list view: one set of routines that draws, scrolls and selects the rows
// of every list of the program.  The rows themselves stay with the window:
// the view asks for them through the callbacks of the window's WinLst, which
// walk a flat list or a tree, so one piece of code serves both shapes.
//
// Terms.  A row is an element reached by walking the expanded levels, counted
// from 0 over the whole list (the absolute row).  A page row counts from the
// first row in view instead: the absolute row minus the scroll bar's 32-bit
// value.  Walking a long tree from its start for every row drawn would be
// slow, so the view keeps the elements at the first and last page rows (the
// cached top and bottom rows) and every routine on page rows walks from one
// of them.
//
// Every row is composed in the shared offscreen world and copied to its
// window in one step, so no erased row is ever seen.  Every routine does
// nothing for a NULL window.
#pragma once

#include "shell/window_base.h"

// The hidden and selected bits of an element's flag word.
constexpr UInt32 kLstHid = 0x80000000u;
constexpr UInt32 kLstSel = 0x40000000u;

// The disclosure triangles (collapsed, expanded).
constexpr SInt16 kLstTriClp = 590;
constexpr SInt16 kLstTriExp = 591;

// ---------------------------------------------------------------- helpers the list modules share

// The list part of a window with a full record; NULL otherwise.
WinLst *LstGet(WindowRef window);
// The element's flag word through the flags callback; NULL when none.
UInt32 *LstFlg(const WinLst *lst, void *element);
bool LstIssSelEmt(const WinLst *lst, void *element);
bool LstIssHidEmt(const WinLst *lst, void *element);
// The list is a tree (the window supplies the level callback).
bool LstIssTre(const WinLst *lst);
// One step forward (next) or back (previous) in display order, `all`
// entering collapsed levels; nothing without the callback.
void LstStp(const WinLst *lst, void **container, void **element, bool forward, UInt8 all);
// The next (or previous) visible element through expanded levels.
void LstStpVis(const WinLst *lst, void **container, void **element, bool forward);
// The element of page row `pageRow`: from the cached top row, counting
// visible elements.  NULL (and the container unchanged) when there is none.
void *LstPagEmt(const WinLst *lst, SInt32 pageRow, void **container);
// Redraws every row through the window's update-all callback (LstUpdAll
// when it has none).
void LstUpdAllCb(WindowRef window);
// Redraws one row through the window's update-one callback (LstUpdOne when
// it has none).
void LstUpdOneCb(WindowRef window, void *container, void *element, SInt32 pageRow);

// ---------------------------------------------------------------- geometry and drawing

// Recomputes the cached top and bottom rows from the scroll value and the
// shown rows.
void LstInt(WindowRef window);
// The absolute row under a point (window coordinates): -1 above the list;
// no upper bound (callers clamp to the row count).
SInt32 LstClkRow(WindowRef window, Point where);
// The icon rectangle of a row in row coordinates, indented by the depth of
// `container` in a tree.
void LstIcnClc(WindowRef window, Rect *rect, void *container);
// The icon rectangle of an absolute row in window coordinates.
void LstIcnRct(Rect *rect, WindowRef window, SInt32 absRow);
// Trees: the disclosure triangle's rectangle (window coordinates) of an
// absolute row whose element has children and lies at most at `maxLevel`;
// empty otherwise.  The row's level and element are returned in both cases.
void LstTriClc(WindowRef window, Rect *rect, void **level, void **element, SInt32 absRow, SInt16 indent,
               UInt32 maxLevel);
// Draws an element's disclosure triangle into the row being drawn (row
// coordinates), pressed while a press on it is followed with the mouse inside.
void LstDrwTri(void *element, WindowRef window, SInt16 indent);
// Redraws one row; a NULL element is looked up from the head at the scroll
// value + page row.  Rows off the page and hidden elements are not drawn.
void LstUpdOne(WindowRef window, void *container, void *element, SInt32 pageRow);
// Redraws the page: every row, the area below the last one erased; in an
// inactive window the selected rows get an outline in the highlight colour.
void LstUpdAll(WindowRef window);
// Points a list view's walking calls at a tree list (nested levels, rows of
// collapsed levels skipped) or at a flat list, with the standard row updates;
// the caller sets the row drawing and anything it does differently.
void LstNavTreSet(WinLst &lst);
void LstNavLstSet(WinLst &lst);
// Copies `src` of the offscreen world to `dst` of the window's port; leaves
// the offscreen world as the current port.
void LstUpd_draw_offscreen(CGrafPtr windowPort, const Rect *src, const Rect *dst);
