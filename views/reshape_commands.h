// The compose window's reshaping commands on the paragraphs that its active
// field's selection touches (the body or the signature only), each one
// undoable step that keeps the selection on the same text.
#pragma once

#include "platform/windows/windows.h"

enum : SInt16 {
    kWrtJstSftLef = 0,  // shift left by at most one tab width of blanks
    kWrtJstSftRig = 1,  // shift right by one tab
    kWrtJstUnw = 2,     // unwrap (leading blanks go too)
    kWrtJstWrp = 3,     // wrap at the column
    kWrtJstQuoDel = 4,  // remove one quote mark
    kWrtJstQuoIns = 5,  // insert the quote mark
    kWrtJstAut = 6,     // re-flow blocks of equally quoted paragraphs
};

// Runs one command at `column` in the compose window, then re-lays out and
// redraws its fields, marks it modified and asks for its body marks to be
// redone.  Nothing for another window, another field or an unknown command.
void WinWrtWegJst(WindowRef window, SInt16 operation, SInt16 column);
