// The first seven pages of the preferences dialog, driven by tables: each
// check box, radio button and popup is a row naming the item, the field or
// bit of the dialog's copies it edits and how (the box follows the bit, or
// shows its inverse), and which items its state enables.  The Colours page
// is a table of swatches over the second record's colours.
#pragma once

#include "platform/dialogs/dialogs.h"
#include "store/accounts.h"
#include "store/preferences.h"

struct DlgPrrRfc;

// Fills every page from the copies once, at opening: popups (fonts, sizes,
// sounds, patterns, language, toolbar, text mode, mailbox), the swatches and
// frame panes, the two fields with their key filters.
void DlgPrrHilInt(DialogRef dialog);
// Sets the boxes and the enabling of a page (1 to 8) from the copies.
void DlgPrrHilAdj(DialogRef dialog, SInt16 page);
// A hit on an item of a page (1 to 7).
void DlgPrrTagHit(DialogRef dialog, SInt16 page, SInt16 item);
// The two fields read at OK into the copies: the quote marks (item 99) and
// the tab width (item 98), held at 0 to 255.
void DlgPrrPagKep(DialogRef dialog);
// Writes back into the live records what the pages edit, and only that (the
// page byte too): a network pause, a quote mark chosen from its menu or an
// account made while the dialog was open stay as they are live.
void DlgPrrPagPut(DlgPrrRfc &r, PrfGbl *prf, Pf2Gbl *pf2, AcoCmn *cmn);
// Undoes what the opening fill attached (swatches, menus made for popups).
void DlgPrrPagDsp(DialogRef dialog);

// The tab width a field's text gives: a decimal number, held at 0 to 255.
UInt8 DlgPrrTabWid(const char *text);
// The size popup's item for a size, and the size an item stands for.
SInt16 DlgPrrSizItm(SInt32 size);
SInt32 DlgPrrSizOfItm(SInt16 item);
// The toolbar popup's item for a stored style, and the style an item stores.
SInt16 DlgPrrTbrItm(UInt8 style);
UInt8 DlgPrrTbrOfItm(SInt16 item);
