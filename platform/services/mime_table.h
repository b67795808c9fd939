// The system's MIME table: media types by file-name extension and the other
// way round.  The user's ~/.mime.types is asked first, then /etc/mime.types
// (from the media-types package), then a short built-in list for a machine
// without either.  Each table is read again when its file changes.
#pragma once

#include <string>
#include <string_view>

// The media type of an extension (without its dot; case is ignored), in lower
// case as the tables write it; empty when no table knows it.
std::string MimeTypeOfExtension(std::string_view extension);
// The media type of a file name (UTF-8 or any ASCII-compatible script) by the
// bytes after its last dot; empty for a name without an extension or one no
// table knows.
std::string MimeTypeOfName(std::string_view name);
// The extension a media type is written with (the first one its table line
// gives, without the dot), the type's case ignored and its parameters
// dropped; empty when no table knows the type.
std::string MimeExtensionOfType(std::string_view mime);
