// The label submenu (menu 2) and the label popup of the filter and find
// windows (menu 16005): the seven labels' names, each with a small icon in
// the label's colour, and the check mark on the label of what the front
// window shows.
#pragma once

#include "platform/menus/menus.h"

// Loads menu 2 with its texts and the popup 16005, and gives items 3 to 9 of
// menu 2 and 1 to 7 of the popup the names of labels 7 down to 1 with the
// label icons 'cicn' 401 to 407, recoloured to the labels' colours.
void MnuIntLbl();
// Fills a label popup the same way (items 1 to 7); popup 16005 when no menu is
// given.
void MnuRstLblPop(MenuRef menu);
// Puts the check mark of items 1 to 9 of menu 2 on the label of the mailbox
// selected in the mailbox window when that window is in front; no mark in
// any other case.
void MnuRstLbl();
