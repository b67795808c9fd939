// Names made safe for files and made unique.
#pragma once

#include "platform/toolbox_types.h"

#include <string>
#include <string_view>

// The name proposed for a file written for the user (a saved text, a PDF),
// as the file system writes it (UTF-8): `text` (NUL-terminated, in `script`:
// Shift_JIS for smJapanese, Mac Roman otherwise) without ':', '/' and control
// characters and without leading dots, so that it names one visible file,
// then `extension`; the text is cut between characters so that the whole
// holds in the 255 bytes of a name on disk.  TxtUntUtf() stands for a NULL
// text and for one that leaves nothing.
std::string TxtGenFnnUtf(const char *text, ScriptCode script, std::string_view extension);

// The name of a file without one in the set-up's language ("Untitled",
// "無題", "Ohne Titel"), UTF-8.
std::string TxtUntUtf();

// Whether a candidate name is free (nonzero) for the caller's purpose.
using TxtNewNamFreFnc = Boolean (*)(ConstStr255Param name, void *reference);

// Makes a length-prefixed name unique: a trailing digit 1 to 9 is dropped, or
// else the separator (when not 0) is appended; then 1, 2, 3 ... are appended
// in turn until isFree accepts the name.  When the name is too long to take
// the separator and a number within 255 bytes, its end is cut (never leaving
// the first byte of a two-byte character alone) to make room.
void TxtNewNam(unsigned char *name, char separator, TxtNewNamFreFnc isFree, void *reference);
