// Export of a received part (a 'Cnts' object of a message pane, or a part a
// forward carries) to a file: the part is decoded by its content type, then
// by its transfer encoding, and written as a new file in the store's
// "Temporary" folder (emptied at quit), on the desktop (the user's: no
// Finder information beside it), or in "Attachments" (a forward's copy).  A
// part whose body is empty, or decodes to nothing, writes an empty file.  A
// file is the bytes that were sent: where the store keeps a body with its CR
// line ends, each is this system's LF, the last one kept; base64 is the
// file's bytes as they stand.  Everything here comes from mail: lengths are checked against the
// object's data, names never leave their folder (the store's temporary files
// and decoders see to that).  A BinHex part that makes no file (lengths that
// lie, a text cut short, a checksum that fails) is written as it came, its
// BinHex text under its name, and said to be application/mac-binhex40.
#pragma once

#include "platform/files/files.h"
#include "platform/text_engine/text_engine.h"
#include "views/contents_objects.h"

// Decodes the object's part into a new file for another program (in
// "Temporary", or on the desktop when asked): its data alone, with no
// Finder information or fork and so no sidecar; a new handle holding the file's
// FSSpec (the caller disposes of it), or NULL when no file was written,
// which is reported (a desktop folder that is not there by its path).  The
// busy cursor shows meanwhile.
Handle WeeExp(WEObjectReference obj, UInt8 toDesktop);

// The same for a part given as a 'Cnts' object holds it (its raw data, size
// bytes, and its record): decoded by its content type, then by its transfer
// encoding, into a new file in the place (kTmpPlcTmp, kTmpPlcDsk, kTmpPlcOut or
// kTmpPlcAta of store/temporary_files.h), named by the part, or, for a part
// without a name, by the clock with the extension its media type has in the
// MIME table (".html" for an HTML part).  A text part is written as the
// sender's bytes: the store's text of a message it converted goes back to
// the part's charset, its CR line ends become LF, and a page shown as one
// (not an HTML file attached by name) that does not say its charset gets a
// meta element that does when it is opened (a forward's copy, kTmpPlcAta,
// never: its part says it).  The file keeps the
// part's media type and charset beside it (FSpSetMediaType), which a forward
// sends.  True with *spec naming the file.
// *code (when given) says why no file was written: kErrNoDesktop when the
// desktop folder is not there, else the code of the file's making.
[[nodiscard]] bool WeeExpPrt(const char *data, UInt32 size, const WeeCts *rec, UInt8 place, FSSpec *spec,
                             SInt16 *code = nullptr);

// The body's start in the data: after the header unless the record says the
// data is the body alone.
const char *WeeExp_get_top(const char *data, const WeeCts *record);
// Drops carriage returns at the start, then at the end, of a span.
void WeeExp_fit_bod(const char **start, UInt32 *length);
