// Splitting text into lists of words and of bracketed tokens.
#pragma once

#include "foundation/lists.h"
#include "platform/toolbox_types.h"

// Appends to list every word of the handle's text as a new malloc'ed
// NUL-terminated string (flags 0).  Words are separated by single-byte blanks
// and full-width blanks (0x81 0x40); TABs and CRs do not separate.  A word
// that cannot be added is left out.  Answers 0.
OSErr TxtLstGet(PavLst *list, Handle h);

// Appends every token from a single-byte opener through the next single-byte
// closer (a later opener restarts the token; a closer outside a token is
// ignored) as a new malloc'ed NUL-terminated string.  Used with "<" and ">"
// for the Message-IDs of a References header.  Answers 0.
OSErr TxtLstGetWid(PavLst *list, Handle h, char opener, char closer);
