// Coercion of descriptor data from one type to another.  Internal to
// platform/apple_events; AECoerceDesc and the typed getters use it.
#pragma once

#include "platform/apple_events/apple_events.h"

#include <string>

namespace ae {

// Converts `bytes` of type `from` to type `to` into *out.  noErr, or
// errAECoercionFail, or the File Manager's error for file types.  (Lists
// are made by the caller; this handles single values.)
[[nodiscard]] OSErr CoerceBytes(DescType from, const std::string &bytes, DescType to, std::string &out);

// "file://" URL of an absolute path, and back (false when not such a URL).
std::string FileURLOfPath(const std::string &path);
[[nodiscard]] bool PathOfFileURL(const std::string &url, std::string &path);

}  // namespace ae
