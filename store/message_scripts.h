// Which of the store's text is Shift_JIS.  The store keeps text in the text
// mode's own script (Mac Roman, or Shift_JIS with the Japanese text mode),
// except that mail in a Japanese charset is kept in Shift_JIS whatever the
// mode, all its header lines with it; so is a UTF-8 text body that Shift_JIS
// holds better than Mac Roman, whose stored Content-Type then names
// Shift_JIS (store/message_parser.h), and so are the UTF-8 text parts of a
// multipart body or a forwarded message that Shift_JIS holds better, each
// stored as Shift_JIS under its own Content-Type (store/utf8_text_parts.h).
// Nothing else on disk marks which text is which: a stored message's own
// Content-Type fields say it.  Whatever draws or prints stored text asks here which
// script to draw it in; the bytes themselves never change.
#pragma once

#include "platform/toolbox_types.h"
#include "store/tables_of_contents.h"

// How far into a multipart body the parts' Content-Type fields are looked for.
constexpr UInt32 kFleMsgJpnScn = 16384;

// Whether a stored message declares Japanese text: the Content-Type of its
// header, or, for a multipart or message/rfc822 body, a Content-Type field
// that begins a line within the body's first kFleMsgJpnScn bytes, names
// ISO-2022-JP, EUC-JP or Shift_JIS (the charsets the store turns into
// Shift_JIS).  The body may be NULL.
bool FleMsgIssJpnDcl(const char *header, UInt32 headerLength, const char *body, UInt32 bodyLength);

// Whether the message of a summary keeps its text in Shift_JIS: always under
// the Japanese text mode; otherwise when the stored message declares Japanese
// (FleMsgIssJpnDcl over its header and the start of its body, read from its
// message file the first time and remembered in the summary's in-memory
// flags).  False for a draft, a node row, and a message that cannot be read.
bool FleTocSmrIssJpn(const TocSmr *smr);

// Whether a text of a summary's message (its subject, its sender) is to be
// drawn as Japanese: the text reads as Shift_JIS (KnjIssSjs) and the message
// keeps its text in Shift_JIS.  The message file is only read for a text
// that passes the first test.
bool FleTocSmrTxtIssJpn(const TocSmr *smr, const char *text);

// The script a text of a summary (its subject, or a text of its address) is
// drawn in: smJapanese or smRoman.  A draft's texts by the scripts its
// fields keep them in, recorded in its flags (kSmrSptKnown); a draft
// summary written before they were recorded, by the system's script, as
// before.  Any other message's texts as they always were: by the system's
// script when it is Japanese, else Japanese when FleTocSmrTxtIssJpn says.
SInt16 FleTocSmrTxtSpt(const TocSmr *smr, const char *text);
