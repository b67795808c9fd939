// What other programs see of a file: the name it has on disk, and what it
// holds said beside its bytes: its media type and the charset of its text, kept as the extended
// attributes "user.mime_type" and "user.charset" that the freedesktop.org
// conventions name (file managers and other mail programs read them).  A
// folder whose file system keeps no extended attributes keeps nothing; the
// file itself is never touched.
#pragma once

#include <string>

#include "platform/files/files.h"

// Sets (or, with an empty value, removes) the file's media type and charset
// attributes.  A value is kept only when it is a short token of printable
// ASCII (at most 63 bytes, no blank, ';' or '"').  noErr; fnfErr when the file
// does not exist; ioErr when its file system refuses them.
[[nodiscard]] OSErr FSpSetMediaType(const FSSpec *file, const std::string &mediaType, const std::string &charset);

// The file's media type and charset attributes, each empty when the file has
// none or holds one that is no such token.
void FSpGetMediaType(const FSSpec *file, std::string *mediaType, std::string *charset);

// The file's name as its file system holds it (UTF-8), when the spec's name
// is only a short stand-in for it (a name the system script cannot hold, or
// one longer than 31 bytes); false, *name empty, when the spec's name is
// the file's own or there is no such file.
bool FSpRealName(const FSSpec *file, std::string *name);
