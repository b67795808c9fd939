// The message display parser of the read window: how a stored message is cut
// into its MIME parts for showing.  So far its boundary scanner, which the
// export of received AppleDouble parts also uses to find their two sub-parts.
#pragma once

#include "platform/toolbox_types.h"

// Finds one whole part of a multipart body in the NUL-terminated `text`:
// *partStart at the first occurrence of `delimiter` ("--" and the boundary),
// *bodyStart after the first empty line ("\r\r") found from the byte after
// *partStart, and *next at the first occurrence of the delimiter from
// *bodyStart on.  All three are set to NULL first, and those found before a
// failure keep their values.  True only when all three were found; false for
// a NULL text or an empty delimiter.
Boolean MalParGetNxt(const char *text, const char **partStart, const char **bodyStart, const char **next,
                     const char *delimiter);
