// The paragraph primitives of the reshaping commands, each acting on one
// paragraph (or a range of them) of a text-engine instance through the
// engine's insertion and deletion: shifting by blanks and tabs, joining
// wrapped lines back, inserting and removing one quote mark; and the
// indent carried over to the line after a Return.
//
// Each takes the paragraph's start and its end (after its carriage return),
// and the callers' selection; the end and the selection follow every change.
//
// Blanks are the space, the tab and (unless preferences option bit 5 says
// otherwise) the full-width space 0x81 0x40.  Quote marks are the accounts'
// quote strings in list order; the one inserted is the chosen mark.
#pragma once

#include "platform/text_engine/text_engine.h"

// The bytes of the blank at `offset` (1, or 2 for an allowed full-width
// space), or 0 when there is none.
SInt32 WeeJstBlkLen(SInt32 offset, WEReference we);

// The length of the account quote string that the text at `offset` begins
// with (the first that matches, in list order), or 0.  Never reads past the
// text's end.
SInt32 WeeJstQuoLen(SInt32 offset, WEReference we);

// Shift Left: removes leading blanks, all of them with `unlimited`, else
// about one tab stop's worth counted in columns (full-width spaces are two
// columns wide), never less than one blank so the command always does
// something.  An empty paragraph is left alone.
void WeeJstSftLef(SInt32 paraStart, SInt32 *paraEnd, SInt32 *selStart, SInt32 *selEnd, UInt8 unlimited, SInt16 tabWidth,
                  WEReference we);
// Inserts one tab at the paragraph's start.
void WeeJstSftRig(SInt32 paraStart, SInt32 *paraEnd, SInt32 *selStart, SInt32 *selEnd, WEReference we);
// Inserts the chosen quote mark at the paragraph's start.
void WeeJstQuoIns(SInt32 paraStart, SInt32 *paraEnd, SInt32 *selStart, SInt32 *selEnd, WEReference we);
// Removes one quote mark (the first account quote string the paragraph
// begins with), if any.
void WeeJstQuoDel(SInt32 paraStart, SInt32 *paraEnd, SInt32 *selStart, SInt32 *selEnd, WEReference we);

// Joins the wrapped lines of [rangeStart, *rangeEnd): a carriage return with
// no other return next to it is a soft line break and becomes a space, or
// goes away after a two-byte character (Japanese lines join without one).
// The range's final return, empty lines, and an empty line at the range's
// start stay.
void WeeJstUnw(SInt32 rangeStart, SInt32 *rangeEnd, SInt32 *selStart, SInt32 *selEnd, WEReference we);

// The length of the run of blanks at `position`.
SInt32 WeeIdt_get_indent(SInt32 position, WEReference we);
// Right after a Return: copies the leading blanks of the paragraph just
// ended to the caret and answers how many bytes that was.  The indent is an
// undo step of its own, so Undo takes it away before the Return.
SInt32 WeeIdt(SInt32 caret, WEReference we);
