// Header lines into the Mac character set: the RFC 2047 encoded words
// decoded in place, Japanese text to Shift_JIS, Latin-1 to Mac Roman, and
// words in any other charset iconv reads (UTF-8 first of all) to the text the
// line is kept in: Shift_JIS in a Japanese set-up and for a line with
// Japanese words in any set-up, else Mac Roman.  What that text cannot hold
// becomes its replacement mark, never a byte of another charset.  Bytes that
// decoded words would bring in as line ends or NULs (CR, LF, NUL) become
// blanks, so a decoded header never splits or ends early.
#pragma once

#include <string>

#include "platform/toolbox_types.h"

// Encoded-word kinds.
enum : SInt16 {
    kHedMimNon = 0,
    kHedMimJisB = 1,  // ISO-2022-JP or Shift_JIS in base64
    kHedMimLtnB = 2,  // ISO-8859-1 in base64
    kHedMimJisQ = 3,  // ISO-2022-JP in quoted-printable
    kHedMimLtnQ = 4,  // ISO-8859-1 in quoted-printable
    kHedMimOth = 5,   // only words of other charsets (UTF-8, ...)
};

// Which text setup the preferences choose: 2 for Japanese (mail in
// ISO-2022-JP, Shift_JIS in the program), otherwise 1 for Latin-1; 1 as well
// while no preferences are loaded.
UInt16 FleTxtCstGet();

// The first occurrence of sub in text[from, length), ignoring ASCII case (NUL
// bytes are text like any other); -1 when there is none.
SInt32 FleMsgFndIsv(const char *text, SInt32 from, SInt32 length, const char *sub);

// Where the charset parameter's value of a Content-Type line lies,
// [*at, *end), quotes included: the first "charset" that stands as a
// parameter's name (after ";" or a blank, before "="); false when the line
// has none.  The line is taken to begin with "Content-Type:".
bool FleMsgCtyCstRng(const char *line, SInt32 length, SInt32 *at, SInt32 *end);

// Where Shift_JIS (twoByte) or one-byte text of `length` bytes may be cut at
// or before `limit` without splitting a character: `length` when it fits.
SInt32 FleMsgChrCut(const char *text, SInt32 length, SInt32 limit, bool twoByte);

// Decodes the encoded words of the first opening found (in the order
// ISO-2022-JP B, Shift_JIS B, ISO-8859-1 B, ISO-2022-JP Q, ISO-8859-1 Q,
// then EUC-JP B, Shift_JIS Q, EUC-JP Q; ignoring case) and only those; *kind
// tells which (0 none; the EUC-JP and Shift_JIS kinds count as the
// ISO-2022-JP ones).  White space that only separates two such words goes
// with them; a word that is not whole stays as written.  Answers the new
// length; the text is NUL-terminated at it when anything was decoded.
SInt32 FleMsgParHedMim(char *text, SInt32 length, SInt16 *kind);

// Decodes a header line's encoded words and converts the line to the Mac
// character set in place: every whole word whose charset is read here (the
// kinds above, and any charset iconv knows), each run of adjacent words of
// one charset from that charset (ISO-2022-JP and EUC-JP to Shift_JIS,
// Shift_JIS as it is, ISO-8859-1 to Mac Roman, or in a Shift_JIS line to
// Shift_JIS as the other charsets), the text around them by the kind of the
// first opener found as FleMsgParHedMim finds it (Japanese by detection,
// Latin-1 byte by byte), a line without such words that is UTF-8 from
// UTF-8 (to Shift_JIS in a Japanese line), any other by MalParSub.  A
// line is Shift_JIS in a Japanese set-up, when that kind is a Japanese one
// or when it holds a Japanese word; a byte of it that is no Shift_JIS
// character becomes the geta mark.  The line may grow: it is cut, between
// characters, to fit `capacity` bytes with its NUL.  Updates *length and
// NUL-terminates the line there.
void FleMsgParCnvHedCap(SInt32 *length, char *line, SInt32 capacity);
// The same for a line of a message the store keeps in Shift_JIS (with
// `japanese`): the whole line is Shift_JIS in any set-up, its words each
// from their own charset, what Shift_JIS has no code for the geta mark, and
// a line without words from UTF-8 when it is UTF-8, else Japanese by
// detection.  Without `japanese`, as
// FleMsgParCnvHedCap.
void FleMsgParCnvHedJpn(SInt32 *length, char *line, SInt32 capacity, bool japanese);
// Decodes a header line whose words are all of charsets other than the
// Japanese ones to Mac Roman in place, in any set-up (what Mac Roman lacks
// becomes its replacement), within `capacity` bytes; answers the new length,
// or -1 (the line untouched) when it has no such word or a Japanese one.
SInt32 FleMsgParHedMac(char *line, SInt32 length, SInt32 capacity);
// The same in the line's own length: the result never grows.
void FleMsgParCnvHed(SInt32 *length, char *line);

// Turns JIS or EUC Japanese in text into Shift_JIS in place and updates
// *length; text in neither encoding is left alone.  The buffer holds
// `capacity` bytes with the NUL written after the text: the text grows only
// by the yen signs and overlines of ISO-2022-JP's JIS X 0201 Roman, two bytes
// each where the capacity holds them (foundation/japanese_text.h).  A
// sequence cut off by the end becomes one geta mark ("?" for a single byte
// when nothing before it got shorter).
void FleMsgParCnvKnj(SInt32 *length, char *text, SInt32 capacity);

// Converts Japanese text whose encoding is already known (a declared
// charset: kKnjCdeJis or kKnjCdeEuc) to Shift_JIS in place, trusting the
// declaration instead of guessing; any other code leaves the text alone.  A
// sequence cut off by the end is marked as FleMsgParCnvKnj marks it.  Updates
// *length.
void FleMsgParCnvCst(SInt32 *length, char *text, SInt32 capacity, SInt16 code);

// Appends text[0, length) to *out as Shift_JIS, whole however it grows: from
// `code` (kKnjCdeJis or kKnjCdeEuc), or by detection with kKnjCdeNon; text
// in neither encoding as it is.
void FleMsgCnvKnjApp(const char *text, SInt32 length, SInt16 code, std::string *out);

// Makes mail text displayable in place (`capacity` as for
// FleMsgParCnvKnj): for a Japanese setup JIS or EUC text becomes Shift_JIS;
// otherwise the 8-bit bytes are mapped from Latin-1 to Mac Roman.
void MalParSub(char *text, SInt32 *length, SInt32 capacity);
