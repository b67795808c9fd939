// Body codecs of Internet mail: base64, quoted-printable and uuencoded text.
//
// Every routine works on byte buffers in memory, returns a length and never
// allocates.  Stored mail ends its lines with CR (LF is dropped on receipt), so
// the decoders treat CR as the line end and an LF as an ordinary (for base64:
// invalid) byte.
#pragma once

#include "platform/toolbox_types.h"

// Base64 alphabet lookup: 0..63 for the alphabet, 0xFE for "=", 0xFF for every
// other byte.
extern const UInt8 global_mim_dec[256];
// The base64 alphabet "A..Za..z0..9+/" (also used by the attachment encoder).
extern const char global_mim_enc[65];

constexpr UInt8 kMimDecPad = 0xFE;
constexpr UInt8 kMimDecBad = 0xFF;

// Decodes base64 body text of `length` bytes into `dst`, which may be `src`
// itself.  Every byte outside the alphabet (line ends, blanks, stray
// characters, a line of other text) is skipped.  Decoding stops after the
// group that holds "=" padding (which counts only with all its marks, "xx=="
// or "xxx="), at a "=" that begins a group or follows its first character,
// and before a final group of fewer than four characters.  `dst` needs room
// for 3 bytes per 4 source characters.  Answers the number of bytes written.
SInt32 MimDecB64(char *dst, const char *src, SInt32 length);
// The same for text that comes in pieces: *used receives how much of src
// ends in whole groups (what follows is to be put in front of the next
// piece), or -1 when "=" padding ended the data (nothing after it is
// decoded).  Decoding the pieces so gives the bytes of decoding the whole.
SInt32 MimDecB64Prt(char *dst, const char *src, SInt32 length, SInt32 *used);

// Quoted-printable decoding in place over `length` bytes; answers the new
// length.  "=" followed by nothing but blanks up to a line end (CR, LF or CR
// LF) or the end of the text is a soft break and vanishes with them; "=" and
// two hex digits (either case) give one byte; a "=" that opens no escape is
// kept as it stands, with what follows it.  Blanks at the end of a line or
// of the text are transport padding and are dropped.  Never reads beyond
// `length`.
SInt32 QupDec(char *text, SInt32 length);

// Quoted-printable encoding of one line of `length` bytes into `dst`, with a
// soft break "=" CR LF whenever more than 70 characters were written since the
// last one.  `dst` needs room for 3 bytes per source byte plus 3 per 70
// written.  Answers the number of bytes written.
SInt32 QupEnc(const char *src, char *dst, SInt32 length);

// Decodes the first uuencoded block of the text (after its "begin " line) into
// the start of the same buffer; answers the number of bytes.  A line shorter
// than its count byte announces is completed with zero bits, as far as the
// bytes already read leave room in the buffer; decoding stops at a line whose
// count is 0, or at the end of the text.
SInt32 UuuDec(char *text, SInt32 length);
