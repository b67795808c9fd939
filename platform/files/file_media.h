// What other programs see of a file: the name it has on disk, and what it
// holds said beside its bytes: its media type and the charset of its text, kept as the extended
// attributes "user.mime_type" and "user.charset" that the freedesktop.org
// conventions name (file managers and other mail programs read them).  A
// folder whose file system keeps no extended attributes keeps nothing; the
// file itself is never touched.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files/files.h"

// The room a media type takes with its NUL: a type and a subtype of up to
// 127 characters each, and the slash between them.
constexpr size_t kMediaTypeCap = 256;

// Whether a text is a media type as it may be written: a type and a subtype
// of 1 to 127 characters each (letters, digits and !#$&-^_.+), a slash between.
bool MediaTypeIs(std::string_view text);

// Sets (or, with an empty value, removes) the file's media type and charset
// attributes.  A media type is kept only when MediaTypeIs takes it; a charset
// only when it is a short token of printable ASCII (at most 63 bytes, no
// blank, ';' or '"').  noErr; fnfErr when the file
// does not exist; ioErr when its file system refuses them.
[[nodiscard]] OSErr FSpSetMediaType(const FSSpec *file, const std::string &mediaType, const std::string &charset);

// The file's media type and charset attributes, each empty when the file has
// none or holds one that is no such token.
void FSpGetMediaType(const FSSpec *file, std::string *mediaType, std::string *charset);

// The room a part's Content-ID takes with its NUL (the id without its angle
// brackets).
constexpr size_t kContentIdCap = 256;

// Whether a text is a Content-ID as it may be kept: 1 to 255 printable ASCII
// characters, no blank, '<', '>', '"' or '\\'.
bool ContentIdIs(std::string_view text);

// Sets (or, with an empty value, removes) the Content-ID the file went
// under as a part of a message, kept as the extended attribute
// "user.content_id" (a page that names the file by "cid:" finds it by
// that id).  Only a value ContentIdIs takes is kept.  noErr; fnfErr when the
// file does not exist; ioErr when its file system refuses it.
[[nodiscard]] OSErr FSpSetContentId(const FSSpec *file, const std::string &contentId);

// The file's Content-ID, empty when it has none.
std::string FSpGetContentId(const FSSpec *file);

// The file's name as its file system holds it (UTF-8), when the spec's name
// is only a short stand-in for it (a name the system script cannot hold, or
// one longer than 31 bytes); false, *name empty, when the spec's name is
// the file's own or there is no such file.
bool FSpRealName(const FSSpec *file, std::string *name);
