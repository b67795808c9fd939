// The frame of the settings dialogs: a modeless dialog whose pages are item
// lists appended to it and embedded in a tab control.  A page is a run of
// item numbers made visible while the rest stay hidden.  The confirming keys
// (Return, Enter) and Escape act as the two buttons, which flash.  Also the small item helpers the pages
// share: texts read and written as length-prefixed strings of at most 255
// bytes, check boxes, enabling through the hilite, key filters.
#pragma once

#include "platform/dialogs/dialogs.h"
#include "shell/modeless_dialogs.h"

// One page: its item list (without the language base) and its items.
struct SetTabPag {
    SInt16 list;
    SInt16 first;
    SInt16 last;
};

struct SetTabDef {
    SInt16 dialogId;         // 'DLOG' (plus the language base)
    SInt16 tabItem;          // the tab control
    SInt16 firstList;        // the item lists appended (plus the language base)
    SInt16 lastList;
    const DlgHerEnt *embed;  // embedding table, 0-terminated
    SInt16 pageCount;
    const SetTabPag *pages;  // pages 1 .. pageCount
};

// The dialog behind all windows' front (as WinNewDlg makes it) with `record`
// as reference constant, its pages appended and embedded and all of them
// hidden, OK the default and Cancel the cancel item, the port's text in the
// system font at 12 points.  NULL when the dialog cannot be made.
DialogRef SetTabNew(const SetTabDef &def, void *record);

// The items of page `page` (1-based); the last page's range stands for any
// other number, and an empty range (first > last) for no pages at all.
SetTabPag SetTabPagRng(const SetTabDef &def, SInt16 page);
// Shows or hides every item of a page.
void SetTabShw(DialogRef dialog, const SetTabDef &def, SInt16 page, Boolean show);
// The page the tab control shows (its value) and setting it.
SInt16 SetTabPagGet(DialogRef dialog, const SetTabDef &def);
void SetTabPagSet(DialogRef dialog, const SetTabDef &def, SInt16 page);

// What a key does to the frame: 1 for Return and Enter, 2 for Escape (the
// button flashed), 0 for any other key or a key with Command.
SInt16 SetTabKey(DialogRef dialog, const EventRecord *event);

// ---------------------------------------------------------------- items

ControlRef SetTabCtl(DialogRef dialog, SInt16 item);
// The text of an edit text item, at most 255 bytes (the bytes beyond are
// dropped, never half a two-byte character), as a C string.
void SetTabTxtGet(DialogRef dialog, SInt16 item, char out[256]);
// Puts a C string (NULL: empty) into an edit text item, cut as above.
void SetTabTxtSet(DialogRef dialog, SInt16 item, const char *text);
// A password field's text through its password tag ('pass'), `length`
// bytes (NULL or 0: empty).  The field shows bullets.
void SetTabPasSet(DialogRef dialog, SInt16 item, const char *text, UInt32 length);
// The password field's text (at most 255 bytes); its length.
UInt32 SetTabPasGet(DialogRef dialog, SInt16 item, char out[256]);
SInt16 SetTabValGet(DialogRef dialog, SInt16 item);
void SetTabValSet(DialogRef dialog, SInt16 item, SInt16 value);
// Flips a check box; its new value.
SInt16 SetTabValTgl(DialogRef dialog, SInt16 item);
// Enables (hilite 0) or disables (254) an item; the hilite is written only
// when it changes.
void SetTabEna(DialogRef dialog, SInt16 item, Boolean enabled);
// Gives an edit text item a key filter (kControlEditTextKeyFilterTag).
void SetTabFil(DialogRef dialog, SInt16 item, ControlKeyFilterUPP filter);
// Gives the keyboard focus to an edit text item, all of its text selected.
void SetTabFoc(DialogRef dialog, SInt16 item);
// Takes the keyboard focus away from every item.
void SetTabFocClr(DialogRef dialog);

// A decimal number as a field holds it: optional blanks and a sign, then
// digits; anything else ends it.  Values beyond 32 bits are held at the
// nearest end.
SInt32 SetTabNum(const char *text);
