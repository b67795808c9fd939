// Export of a received part (a 'Cnts' object of a message pane) to a file: the
// part is decoded by its content type, then by its transfer encoding, and
// written as a new file in the store's "Temporary" folder (emptied at quit) or
// on the desktop.  A part whose body is empty, or decodes to nothing, writes no
// file.  Everything here comes from mail: lengths are checked against the
// object's data, names never leave their folder (the store's temporary files
// and decoders see to that).
#pragma once

#include "platform/files/files.h"
#include "platform/text_engine/text_engine.h"
#include "views/contents_objects.h"

// Decodes the object's part into a new file; a new handle holding the file's
// FSSpec (the caller disposes of it), or NULL when no file was written.  The
// busy cursor shows meanwhile.
Handle WeeExp(WEObjectReference obj, UInt8 toDesktop);

// The decoders, each into a new file named *spec: true on success.  The text
// writer copies the bytes unchanged, from the body (skipHeader) or from the
// data's start.
bool WeeExp_text(FSSpec *spec, WEObjectReference obj, UInt8 toDesktop, UInt8 skipHeader);
bool WeeExp_apple_double(FSSpec *spec, WEObjectReference obj, UInt8 toDesktop);
bool WeeExp_binhex(FSSpec *spec, WEObjectReference obj, UInt8 toDesktop);
bool WeeExp_misc_base64(FSSpec *spec, WEObjectReference obj, UInt8 toDesktop);
bool WeeExp_misc_qp(FSSpec *spec, WEObjectReference obj, UInt8 toDesktop);
bool WeeExp_uudecode(FSSpec *spec, WEObjectReference obj, UInt8 toDesktop);
bool WeeExp_misc(FSSpec *spec, WEObjectReference obj, UInt8 toDesktop);

// The body's start in the data: after the header unless the record says the
// data is the body alone.
const char *WeeExp_get_top(const char *data, const WeeCts *record);
// Drops carriage returns at the start, then at the end, of a span.
void WeeExp_fit_bod(const char **start, UInt32 *length);
