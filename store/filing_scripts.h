// What besides a charset declaration makes the store keep a received or
// imported message in Shift_JIS in a Roman set-up (store/message_scripts.h):
// Japanese in its header's encoded words, or a text body with no charset of
// its own (or US-ASCII) whose bytes read as Japanese.  Such a message's
// Content-Type is then made to name Shift_JIS (one is added when it has
// none), so that everything reading the stored message finds it Japanese.
#pragma once

#include "foundation/charset_text.h"
#include "platform/toolbox_types.h"

// Tallies the encoded words of header[0, length) into *tally: the decoded
// text of the UTF-8 words, and each two-byte character of the words in a
// Japanese charset (ISO-2022-JP, EUC-JP, Shift_JIS and their kin) as one
// only Shift_JIS holds, each letter of the words in a Latin charset
// (ISO-8859-1, ISO-8859-15, Windows-1252) as one only Mac Roman holds.
// Answers whether such a Japanese word decodes to more than ASCII.
bool FleMsgHedJpnWrd(const char *header, UInt32 length, ChsU8Tly *tally);

// The Japanese encoding a body without a charset of its own is read in
// (KnjGetCde: kKnjCdeJis, kKnjCdeEuc or kKnjCdeSjs), or kKnjCdeNon when it is
// plain ASCII or its bytes are no whole text of the encoding guessed (a
// Latin-1 text read as EUC-JP, say).  A character cut off by the text's end
// (text may be the start of a longer body) does not count against it.
SInt16 FleMsgBdyJpnGss(const char *text, UInt32 length);

// A header line that is a Content-Type field, NUL-terminated in a buffer of
// `room` bytes, is made to name Shift_JIS: its charset parameter's value
// replaced, or the parameter added.  Answers the line's new length (the
// same when it is no Content-Type field or the room cannot take it); *field
// is set when the line is a Content-Type field.
SInt32 FleMsgCtyMrkSjs(char *line, SInt32 length, UInt32 room, bool *field);

// The Content-Type line given to a text message that had none.
extern const char kFleMsgCtySjsLin[];
