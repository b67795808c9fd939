// UTF-8 text parts of a multipart message kept in Shift_JIS.  The store keeps
// a message's text in one script (store/message_scripts.h); when the text
// parts of a multipart body come in UTF-8 and Shift_JIS holds them better
// than Mac Roman, the message is kept as Japanese, and each such part is
// stored as Shift_JIS text: decoded from its transfer encoding (base64,
// quoted-printable or none), converted, and given "charset=Shift_JIS" and
// "Content-Transfer-Encoding: 8bit" in its own header.  Every other line of
// the body is copied as it came; the message's own header is not touched
// here.
//
// A text part is one the read window shows as text: text/plain or another
// text/ type but HTML, not attached as a file.  A forwarded message (a
// message/rfc822 part shown inline, or the message itself of that type, its
// lines in no transfer encoding) is walked into: its own header is read as
// a part's, so that its body, a text part or a multipart with its own
// boundary, goes by the same rules; of its header only the Content-Type
// and transfer encoding of a converted text change.  A part whose header or
// text is too long to hold, or whose decoded text would hold a line that
// reads as a delimiter of the body, keeps its bytes.
//
// The same walk, without writing, tells beforehand whether a body is one to
// keep so: it decodes the same parts by the same rules and tallies their
// characters (ChsU8Tly).
#pragma once

#include <cstddef>
#include <string>

#include "foundation/charset_text.h"
#include "platform/toolbox_types.h"

struct FleMsgU8p;

// A walk over the body of the message whose header is header[0, length):
// NULL when the header names neither a multipart body nor a forwarded
// message to walk into (or memory runs out).  With `convert` the lines come
// back converted; without, they are only tallied.
FleMsgU8p *FleMsgU8pNew(const char *header, UInt32 length, bool convert);
void FleMsgU8pFre(FleMsgU8p *walk);

// Takes the next body line text[0, n): `ended` when its line end was read
// (else it is a piece of a longer line whose rest follows).  What is to be
// written in its place, whole lines ending in CR, is appended to *out (when
// converting; *out may get nothing yet while a part is held, and then a
// whole part at once).
void FleMsgU8pLin(FleMsgU8p *walk, const char *text, size_t n, bool ended, std::string *out);

// The body ended: a part still held goes out (converted when it can be).
void FleMsgU8pEnd(FleMsgU8p *walk, std::string *out);

// Whether the text parts met so far are better kept in Shift_JIS
// (ChsU8TlyIssSjs over them all), provided the first of them begins early
// enough in the body for its new Content-Type to be found where
// FleMsgIssJpnDcl looks (the body's first kFleMsgJpnScn bytes).
bool FleMsgU8pIssSjs(const FleMsgU8p *walk);

// The tally of the text parts met so far.
ChsU8Tly FleMsgU8pTly(const FleMsgU8p *walk);

// Whether more lines can still change FleMsgU8pIssSjs: false once the
// window of the first kFleMsgJpnScn bytes is passed with no text part begun
// in it.
bool FleMsgU8pMor(const FleMsgU8p *walk);

// Where the value of the charset parameter of a Content-Type field
// line[0, length) (which begins with the field's name; folded lines may
// follow) lies when it names UTF-8: [*at, *end), with its quotes.  False
// for another field, another charset or none.
bool FleMsgCtyU8Rng(const char *line, SInt32 length, SInt32 *at, SInt32 *end);

// A Content-Type line, NUL-terminated in a buffer of `room` bytes, whose
// charset parameter names UTF-8 is made to name Shift_JIS, the charset the
// store keeps the body in; any other line, or one the room cannot take
// grown, is left as it is.  Answers the line's length.
SInt32 FleMsgParCtySjs(char *line, SInt32 length, UInt32 room);
