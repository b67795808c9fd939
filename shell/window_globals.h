// The few global settings the window base, the reporter and the progress
// windows read: toolbar style and metrics, list row heights, the quit and
// menu-adjust requests, the hang-up preference, the interface language base.
//
// They are kept here, in one record, until the program's global records carry
// them; each field names the global it stands for.  Tests set them directly.
#pragma once

#include "platform/quickdraw/qd_types.h"
#include "platform/toolbox_types.h"

struct WinBasGbl {
    UInt8 toolbarStyle = 0x83;                  // preferences: 0x81 icons, 0x82 labels, 0x83 Aqua
    UInt16 toolbarHeights[4] = {0, 30, 22, 40};  // window globals, by style & 3
    UInt16 barHeight = 26;                      // find, edit and filter bars
    UInt16 columnHeaderHeight = 18;
    SInt16 toolListRowHeight = 18;              // mailbox, signature, filter, nickname, find windows
    SInt16 readLineHeight = 15;
    SInt16 composeLineHeight = 15;
    SInt16 dialogListRowHeight = 18;
    SInt16 folderListRowHeight = 16;            // folder, remote-mailbox and other windows
    bool quitPending = false;                   // event loop: quitting has begun
    bool quitFatal = false;                     // ... in its fatal form (nothing is asked to save)
    bool menusNeedAdjusting = false;            // general globals: recompute the menus at the next pass
    bool hangUp = false;                        // preferences: hang up after a network job
    bool aqua = true;                           // system globals: the Aqua layout
    bool noZoomAnimation = false;               // preferences: no zoom rectangles
    UInt16 languageBase = 0;                    // 0 English, 1000 Japanese, 2000 German
};

// The one record.
WinBasGbl &WinBasGblGet();
// Back to the defaults above (tests).
void WinBasGblRst();

// Item `index` of string list `listId` plus the language base; the English
// list when the language's list lacks the item.  An empty string when neither
// has it.
void WinBasStrGet(Str255 out, SInt16 listId, SInt16 index);

// Quitting: whether it has begun, and the fatal request (nothing more is
// saved or asked; the loop ends).
bool WinBasQutIss();
void WinBasQutSetFtl();

// Font metrics the default window places are made from (the font records of
// the interface): character widths of the read, compose and list fonts, and
// the sum of the remote window's four column widths.
struct WinBasMtr {
    SInt16 readCharWidth = 7;
    SInt16 composeCharWidth = 7;
    SInt16 listCharWidth = 7;
    SInt16 remoteColumnSum = 44;
};
WinBasMtr &WinBasMtrGet();
