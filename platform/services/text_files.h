// Whether a file that carries no Finder type holds text: what a file made by
// another Linux program is judged by where a dialog offers text files only.
#pragma once

#include "platform/files/files.h"

// True when the file is text by its media-type attribute or its name's
// extension (a text/ type in the MIME tables), or else by its first bytes:
// some bytes, none of them NUL or a control character that text does not
// use (tab, line ends, form feed and the escape of ISO-2022 text are
// allowed).  False for a folder, a file that cannot be read, or no file.
bool FSpHoldsText(const FSSpec *file);
