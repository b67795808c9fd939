// Originals of header lines the store keeps in Shift_JIS with characters
// lost.  A message kept in Shift_JIS (every message in a Japanese set-up)
// holds its header decoded into that text, where the accented letters of a
// Latin-1 name or subject ("Zoë Müller") become geta marks.  Such a line's
// original, as it came (its encoded words are ASCII), is kept right after
// it on a line of its own, so that a reply can still carry the name and
// subject as the sender wrote them.  Such lines in received mail are dropped
// as it is stored: only the store writes them.
#pragma once

#include <string>

#include "platform/toolbox_types.h"

// The name of the line that keeps an original: "X-Tovano-Original: Subject:
// =?ISO-8859-1?Q?Caf=E9?=".
inline constexpr char kFleHedOrgNam[] = "X-Tovano-Original: ";

// Whether `kept`, the Shift_JIS the line `raw` was decoded into, lost
// characters that Mac Roman holds: raw has encoded words, none of them
// Japanese, and kept has a geta mark.
bool FleHedOrgLos(const char *raw, SInt32 rawLength, const char *kept, SInt32 keptLength);

// Whether the line as it came (`length` bytes) is an address line (From,
// To, Cc, Reply-To, Sender) with a name in encoded words that a reply can
// send again as they came (FleHedAdr::words), that the store's text
// (Shift_JIS with `japanese`, else Mac Roman) cannot hold, or that holds
// what parts or makes addresses (a comma, "<a@b>", a quote): decoded in the
// stored line, such a name could no longer be told from an address, so the
// line's original is kept for replies (store/header_addresses.h).
bool FleHedOrgAdr(const char *raw, SInt32 length, bool japanese);

// Whether the line as it came is a Subject line whose words the store's
// text (Shift_JIS with `japanese`, else Mac Roman) cannot hold all of: a
// reply then sends the subject's words as they came
// (store/reply_subjects.h).
bool FleHedOrgSbj(const char *raw, SInt32 rawLength, bool japanese);

// The Content-Type line as it came of a message that is one HTML page kept
// as it came while its Content-Type names the store's Shift_JIS (the line
// that keeps it follows the stored Content-Type line of `header`, `length`
// bytes of CR-ended lines): "Content-Type: text/html; charset=utf-8".
// False when the header keeps none.
bool FleHedOrgCty(const char *header, SInt32 length, std::string *line);

// Whether the line (`length` bytes) is one that keeps an original.
bool FleHedOrgIss(const char *line, SInt32 length);

// The header (`length` bytes of CR-ended lines, the separator line first
// or not) without the lines that keep originals: the header as the user
// sees it, saves it or prints it.  Those lines are the store's own and never
// leave the program.
std::string FleHedOrgCut(const char *header, SInt32 length);

// The original value (as it came, its leading blanks left out) of a stored
// header line named `name` ("To:"; case ignored) kept on the line at `next`
// (the line right after it, `size` bytes left in the header): false when
// that line keeps no original of it or one that the store (Shift_JIS with
// `japanese`) does not convert to `stored` (the line's value as stored,
// `length` bytes): a line copied in from the sender's header is never taken.
bool FleHedOrgRaw(const char *stored, SInt32 length, const char *next, SInt32 size, const char *name, bool japanese,
                  std::string *value);

// The value of a stored header line named `name` ("From:", "Subject:"; case
// ignored) in Mac Roman, decoded from its original on the line at `next`
// (the line right after it, `size` bytes left in the header, CR-ended
// lines), its leading blanks left out.  False when that line keeps no
// original of it, one with Japanese words, or one that does not give
// `stored` (the line's value as stored, `length` bytes) as the store
// converts it: a line copied in from the sender's header is never taken.
bool FleHedOrgMac(const char *stored, SInt32 length, const char *next, SInt32 size, const char *name,
                  std::string *value);
