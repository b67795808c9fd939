// Colours that tell the writer about the text while typing: quoted
// paragraphs take their quote level's colour (comment lines stay plain), with
// the ruler up anything past the wrap column stands out, and so does what
// will not fit the size limit.  Also re-flows the paragraph being typed when
// asked.  The colouring is kept out of the undo history, so Undo takes back
// typing, never a recolouring.
#pragma once

#include "platform/text_engine/text_engine.h"
#include "platform/windows/windows.h"
#include "views/compose_services.h"

// Longest body that is coloured (bytes).
constexpr SInt32 kWrtIlmMax = 65536;

// Recolours the body: first re-flows the caret's paragraph when option bit 23
// asks for wrapping while typing; then, unless inline input is in progress
// or the body is longer than kWrtIlmMax, colours it.  With `whole` the body
// is coloured whatever field is active; otherwise only when the body is the
// active field and changed since the last time.  Clears the record's
// marks-need-redoing byte.
void WinWrtWegIlm(WindowRef window, UInt8 whole);

// The body's instance to colour (see above), or NULL.
WEReference WinWrtWegIlm_get_we(WindowRef window, UInt8 whole, UInt8 changed);

// Re-flows the caret's paragraph of the active body when it has grown past
// the wrap column (quoted paragraphs only with option bit 26), as one undo
// step of its own.
void WinWrtWegIlm_auto_wrap(WindowRef window);

// Colours every paragraph by its quote level and marks the over-column and
// over-size parts.
void WinWrtWegIlm_paint_text(WinWrtRfc *record, Handle text, WEReference we);

// Colours the part of the paragraph [paraStart, paraEnd) past `column`
// (never starting on the second byte of a character) and answers where it
// starts, or the paragraph's end when the paragraph fits.
SInt32 WinWrtWegIlm_clm_limit(WEReference we, SInt32 paraStart, SInt32 paraEnd, SInt16 column, SInt16 tabWidth);

// Colours the text past `limit` bytes (from one byte earlier when the limit
// falls on a second byte).
void WinWrtWegIlm_size_limit(WEReference we, UInt32 limit);
