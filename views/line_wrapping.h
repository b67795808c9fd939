// Wrapping a paragraph of a text-engine instance at a column by inserting
// carriage returns, with Japanese line-breaking rules for Shift_JIS text.
//
// Columns count bytes (a two-byte character is two columns wide) and a tab
// advances to the next multiple of the tab width.  A line breaks at a blank
// (which the break replaces), before a tab, after a comma, around two-byte
// characters (never inside one), and otherwise hard at the column.  In
// Japanese text no line starts with a closing bracket, a small kana, a
// full stop or comma or a prolonged-sound mark, and none ends with an opening
// bracket.  Precise wrapping (preferences option bit 24) lets such a closing
// character hang past the column; plain wrapping carries the character before
// it down with it.
//
// Every change goes through the engine's insertion and deletion, so it is
// part of the undoable action around it, and the callers' selection is kept
// on the same text with WeeJstClcCarIns and WeeJstClcCarDel.
#pragma once

#include "platform/text_engine/text_engine.h"

// What to do at a chosen break position.
enum : SInt16 {
    kWrpActStp = 0,  // leave the rest as it is
    kWrpActIns = 1,  // insert a carriage return there
    kWrpActRep = 2,  // the blank there becomes the carriage return
};

// Keep a selection on the same text after n bytes were inserted at `at`
// (an end strictly after it moves on by n) or [from, to) was deleted (an end
// beyond `to` moves back by the length, one inside the range goes to `from`).
void WeeJstClcCarIns(SInt32 *selStart, SInt32 *selEnd, SInt32 at, SInt32 count);
void WeeJstClcCarDel(SInt32 *selStart, SInt32 *selEnd, SInt32 from, SInt32 to);

// Replaces [from, to) by `length` bytes of `text` (none: a deletion), but
// only when the engine takes both ends as character boundaries: text from
// mail may pair a stray lead byte with the byte after it, even a return,
// and an edit moved onto other bytes would put every later offset out of
// step.  True when the edit was made.
[[nodiscard]] bool WeeJstPut(SInt32 from, SInt32 to, const char *text, SInt32 length, WEReference we);

// The tab width to use for an instance: its compose window's, else the
// preferences' tab width; never less than 1 (a width of 0 counts as 1).
SInt16 WinWrtWegJstTabWdt(WEReference we);

// The columns that tabs add to [start, end): its display width, tabs
// advancing to the next multiple of `tabWidth` (0 counts as 1), less its
// byte count.
SInt32 WinWrtWegJstAutTabOfs(SInt32 start, SInt32 end, SInt16 tabWidth, WEReference we);

// Whether the two-byte character whose first byte is `first`, at
// lineStart + candidate, is an opening bracket, a closing bracket, or another
// character that must not start a line (small kana, full stop, comma, question
// mark, prolonged sound, wave dash, minus).
Boolean WinWrtWegJstWrp_is_hidari_kakko(UInt8 first, SInt32 candidate, SInt32 lineStart, WEReference we);
Boolean WinWrtWegJstWrp_is_kutoten(UInt8 first, SInt32 candidate, SInt32 lineStart, WEReference we);
Boolean WinWrtWegJstWrp_is_kitsuon(UInt8 first, SInt32 candidate, SInt32 lineStart, WEReference we);

// Applies the Japanese line-break rules when the candidate break lands on a
// lead byte: closing punctuation hangs at the end of a line and an opening
// bracket moves down with what follows it, so the break may shift.  True when
// it settled the break (and `action`).
Boolean WinWrtWegJstWrp_find_wrap_point_kanji(SInt16 *action, SInt32 *candidate, SInt32 lineStart, WEReference we);

// Chooses where the line that starts at lineStart breaks, searching back
// from *candidate (bytes from the line start): sets *action and *candidate.
// A line with nowhere to break is broken at the candidate (moved onto a
// character boundary).
void WinWrtWegJstWrp_find_wrap_point(SInt16 *action, SInt32 *candidate, SInt32 lineStart, WEReference we);

// Wraps the paragraph that starts at lineStart and ends at *paraEnd (after
// its carriage return, if any) so that its lines fit `column`; *paraEnd and
// the selection follow the inserted returns.  Nothing for a column below 2.
// The tab width is the instance's (WinWrtWegJstTabWdt); `tabWidth` is not
// used.  Every loop step moves the line start on, so a wrap always ends.
void WinWrtWegJstWrp(SInt32 lineStart, SInt32 *paraEnd, SInt32 *selStart, SInt32 *selEnd, SInt16 column,
                     SInt16 tabWidth, WEReference we);
