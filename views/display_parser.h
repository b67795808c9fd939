// The message display parser of the read window: a stored message (its
// header block and its NUL-terminated body) becomes what the reader sees.
// Text parts are decoded and converted to Mac text, pictures decoded, and
// every other part (attachments, HTML, named parts) shown as a placard, a
// 'Cnts' object in the text.  A forwarded message (message/rfc822 in no
// transfer encoding, not attached) is walked into: its header shown as text,
// its encoded words decoded, then its body as the part it is.  Without a
// window the same walk collects the text parts, which a reply quotes.  Base64 and quoted-printable text parts
// of a multipart body are decoded in place: the caller's copy of the body
// changes, the store never does.
#pragma once

#include "platform/memory/memory.h"
#include "platform/text_engine/text_engine.h"
#include "platform/toolbox_types.h"
#include "platform/windows/windows.h"

// Nested multiparts deeper than this show nothing of their parts: mail
// decides the depth, and each level costs the walk some stack.
constexpr int kMalParDptMax = 64;

// Shows one message.  `header` (headerLength bytes, possibly starting with
// the store's separator line) gives the message's own MIME fields; `body`
// holds bodyLength bytes and a NUL after them.  With a read window and its
// pane `we`, everything is inserted at the pane's selection and the window's
// record notes the placard count, the top-level boundary and the header of
// the first text part of a multipart body; without one, the text parts
// (HTML left out) are appended to `out` (when given).  `forcePlain` shows
// the whole body as plain text (mail the user sent).  A NUL inside a part
// ends nothing: it is a blank in the part's header and in text shown, and an
// attached file keeps it.  0, or kErrMemory
// when text, a placard or the record's copy cannot be made: what came
// before stays and the parts after are not shown.
[[nodiscard]] SInt16 MalPar(const char *header, UInt32 headerLength, char *body, UInt32 bodyLength, Handle out,
                            WindowRef window, WEReference we, UInt8 forcePlain);

// The text a reader sees of a message as text, appended to `out`: its text
// parts (HTML left out) converted as MalPar appends them without a window,
// but no file attached by name, which MalParAta hands on as a file.  The
// body is decoded in place as for MalPar.  0, or kErrMemory.
[[nodiscard]] SInt16 MalParTxt(const char *header, UInt32 headerLength, char *body, UInt32 bodyLength, Handle out);

// What a forward carries of a message: each part a read window shows as a
// placard (attachments, named parts, pictures, HTML texts) is handed
// to `sink` with its raw data, as the placard's object would hold it (the
// part's own header too when it lies inside a multipart body), and its
// record.  The body is decoded in place as for MalPar.  The sink's first
// nonzero answer ends the walk and is answered; else 0, or kErrMemory when
// a record cannot be made.
struct WeeCts;
using MalParAtaFnc = SInt16 (*)(const char *data, UInt32 length, const WeeCts *record, void *ref);
[[nodiscard]] SInt16 MalParAta(const char *header, UInt32 headerLength, char *body, UInt32 bodyLength,
                               MalParAtaFnc sink, void *ref);

// What a file made of a message holds of its body (Save As Text): each
// piece the read window shows, in order, handed to `shown` as bytes in the
// text `source` (kUsrTxtMac, kUsrTxtSjs, kUsrTxtLtn or kUsrTxtUtf of
// foundation/user_text.h): the text parts decoded, each placard (an
// attachment, a picture, an HTML text) as its label on a line of its own,
// nothing of a part's encoded bytes.  `keptJapanese`: the store keeps the
// message's own text in Shift_JIS (FleTocSmrIssJpn).  The body is decoded
// in place as for MalPar.  The taker's first nonzero answer ends the walk
// and is answered; else 0.
using MalParShwFnc = SInt16 (*)(const char *bytes, SInt32 length, SInt16 source, void *ref);
[[nodiscard]] SInt16 MalParShw(const char *header, UInt32 headerLength, char *body, UInt32 bodyLength,
                               UInt8 forcePlain, UInt8 keptJapanese, MalParShwFnc shown, void *ref);

// The first delimiter line in the NUL-terminated `text`: `delimiter` ("--"
// and the boundary) at the start of the text or of a line, followed by the
// line's end, blanks or "--".  A longer boundary that merely begins with
// this one is no match.  NULL when there is none.  With `end`, the text is
// [text, end) instead, a NUL in it a byte like any other.
const char *MalParFndDlm(const char *text, const char *delimiter, const char *end = nullptr);

// Finds one whole part of a multipart body in the NUL-terminated `text`:
// *partStart at the first delimiter line (MalParFndDlm),
// *bodyStart after the first empty line ("\r\r") found from the byte after
// *partStart, and *next at the first delimiter line from *bodyStart on, or
// at the text's end when none comes (a body cut off before its closing
// delimiter).  All three are set to NULL first, and those found before a
// failure keep their values.  True only when all three were found; false for
// a NULL text or an empty delimiter, and when the first delimiter line is
// the closing one ("--" after the boundary): nothing after it is a part.
// With `end`, the text is [text, end), as for MalParFndDlm.
Boolean MalParGetNxt(const char *text, const char **partStart, const char **bodyStart, const char **next,
                     const char *delimiter, const char *end = nullptr);

// For tests: placard data longer than `bytes` cannot be allocated, as when
// memory runs out; -1 (the default) for no limit.
void MalParTstMemLmt(SInt32 bytes);

// Drops the CRs that open a body (moving them to the header, which grows)
// and those that end it.
void MalPar_fit_bod(char **body, UInt32 *bodyLength, UInt32 *headerLength);
