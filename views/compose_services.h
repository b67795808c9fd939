// What the reshaping and body-mark routines need of the compose window: its
// record (the fields they read and set), re-laying out after a height change
// and redrawing the fields.  (The colour of a quote level is the read
// window's body inserter's, message_windows/body_insertion.h.)
//
// This is the smallest working form, kept here until the compose window's
// own module exists: a compose window here is a window whose record has the
// compose kind and the fields below; its fields are the document's elements
// that have a text-engine view, stacked in document order.
#pragma once

#include "platform/quickdraw/quickdraw.h"
#include "platform/text_engine/text_engine.h"
#include "shell/window_base.h"
#include "store/composed_documents.h"

// The compose window record: the common record, then the fields read here.
struct WinWrtRfc {
    WinRfc rfc;
    UInt8 rulerShown;  // the ruler (and with it the over-column mark) is shown
    UInt8 readOnly;    // a draft that may no longer be edited
    Weg *document;     // the document shown; NULL: only the body below
    WegEmt *active;    // the field that takes typing, or NULL
    WegEmt *body;      // the body element (kind kWegBody)
    SInt16 column;     // wrap column of the body
    UInt32 sizeLimit;  // bytes; 0 for none
    SInt16 tabWidth;   // columns
    UInt8 marksDirty;  // the body changed since it was last coloured
    UInt32 lastChangeTick;
};

// The record of a compose window; NULL for any other window.
WinWrtRfc *WinWrtRfcGet(WindowRef window);
// The compose window that owns a text-engine instance (its 'refc'); NULL when
// the owner is no compose window.
WindowRef WinWrtWinOfWe(WEReference we);

// After an edit of the active field: when its text height is no longer
// `oldHeight`, the fields below it move by the difference; then the active
// field scrolls so that its caret line is inside its view.  `flag` is kept
// for the callers' form (the footer it asks to redraw is not drawn here).
void WinWrtKeyPst(WindowRef window, SInt32 oldHeight, UInt8 flag);

// Redraws the window's fields inside `region` (NULL: all of them).
void WinWrtWegUpd(WindowRef window, RgnHandle region);
