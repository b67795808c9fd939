// Quote prefixes and the re-flow of quoted text: the prefix of a paragraph
// (its quote marks, and with preferences option bit 25 the blanks among
// them), and re-wrapping runs of paragraphs that share a prefix so that each
// line keeps that prefix and fits the column.
#pragma once

#include "platform/text_engine/text_engine.h"

// The longest prefix kept (bytes, without the closing NUL).  A prefix is
// taken from mail, so a longer one is cut at a whole element.
constexpr SInt32 kWrpQuoMax = 255;

// Collects the prefix at `position` into `prefix` (kWrpQuoMax + 1 bytes,
// NUL-terminated): quote marks (which set *quoted) and, with option bit 25,
// blanks.  Answers the bytes taken from the text.
SInt32 WinWrtWegJstAutQuoGet_get(SInt32 position, char *prefix, UInt8 *quoted, WEReference we);
// The paragraph prefix at `position` as re-flow uses it: with option bit 10
// trailing spaces dropped; a prefix that begins with a return or a sharp
// sign is not quoted.  `quoted` may be NULL.
void WinWrtWegJstAutQuoGet(SInt32 position, char *prefix, UInt8 *quoted, WEReference we);

// Re-flows the block of paragraphs [blockStart, *blockEnd), which share the
// first one's prefix p: the prefix and leading blanks come off, the lines
// are joined, each paragraph is wrapped at column - length(p), and p goes
// back in front of every line.
void WinWrtWegJstAut_block(SInt32 blockStart, SInt32 *blockEnd, SInt32 *selStart, SInt32 *selEnd, SInt16 column,
                           SInt16 tabWidth, WEReference we);

// Re-flows from the paragraph at `position`, block by block of equal
// prefixes: to the end of the selection, or in automatic mode (while
// typing) the one block that begins there, stopping before a quoted
// paragraph with `skipQuoted`, an empty paragraph or another prefix; in
// automatic mode nothing is done when the first paragraph is quoted with
// `skipQuoted`, or (option bit 22) when the caret is not at its end.
// A block also ends where a paragraph stands apart from the one before it
// although their prefixes are equal: a signature separator ("--" after the
// marks, blanks allowed), each line of the signature after it, and a line
// followed by a more deeply quoted one (the attribution of that quotation)
// are blocks of their own.
void WinWrtWegJstAut(SInt32 position, SInt32 *selStart, SInt32 *selEnd, SInt16 column, SInt16 tabWidth, UInt8 automatic,
                     UInt8 skipQuoted, WEReference we);

// Unwraps the paragraphs from the one at `position` to the end of the
// selection by the blocks of WinWrtWegJstAut: within a block the prefix and
// leading blanks come off every paragraph, its soft line breaks are joined
// (WeeJstUnw), and the prefix goes back in front of each resulting
// paragraph; so lines join only lines of their own quote level.
void WinWrtWegJstUnwQuo(SInt32 position, SInt32 *selStart, SInt32 *selEnd, SInt16 tabWidth, WEReference we);

// Wraps the paragraph [start, *end) at `column` (WinWrtWegJstWrp); a quoted
// paragraph is wrapped after its marks, and each line it is broken into
// begins with the same marks (blanks after them included).
void WinWrtWegJstWrpQuo(SInt32 start, SInt32 *end, SInt32 *selStart, SInt32 *selEnd, SInt16 column, SInt16 tabWidth,
                        WEReference we);
