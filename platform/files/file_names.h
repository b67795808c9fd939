// Names at the Linux boundary: system-script bytes (Mac Roman or Shift_JIS)
// with '/' allowed, against UTF-8 names on disk with ':' in its place.
#pragma once

#include "platform/toolbox_types.h"

#include <string>
#include <string_view>

namespace files {

constexpr size_t kMaxNameBytes = 31;

// The system script's bytes of a leaf name to its name on disk.  bdNamErr for
// an empty name, more than 31 bytes, a ':' or NUL, "." or "..", a leading
// "._" (the sidecar prefix), or bytes that are not text in the script.
[[nodiscard]] OSErr NameToDisk(const unsigned char *bytes, size_t length, std::string &disk);

// A name on disk to the system script.  false when it has no form in the
// script or needs more than 31 bytes (the caller then shows a short name).
[[nodiscard]] bool NameFromDisk(const std::string &disk, std::string &bytes);

// A short name that stands for an item whose name cannot be shown: as much of
// the name as fits, then "#" and the item's id in hex; at most 31 bytes.
std::string ShortNameFor(const std::string &disk, SInt32 id);

// The id in a short name made by ShortNameFor; 0 when the name is not one.
SInt32 IdInShortName(const unsigned char *bytes, size_t length);

// Names written for the user are not bound by the 31 bytes: they travel as
// UTF-8 up to the 255 bytes a Linux name holds.  kMaxDiskNameBytes is that
// room.
constexpr size_t kMaxDiskNameBytes = 255;

// The length at most `limit` to which UTF-8 text can be cut without cutting a
// character.
size_t Utf8CutLength(std::string_view utf8, size_t limit);

// Text in a script (smJapanese: Shift_JIS, else Mac Roman) and UTF-8, each
// way, exactly: false when a character has no form in the target.  No length
// rule and no '/' and ':' swap: these are texts, not names yet.
[[nodiscard]] bool ScriptTextToUtf8(const std::string &bytes, ScriptCode script, std::string &utf8);
[[nodiscard]] bool Utf8ToScriptText(const std::string &utf8, ScriptCode script, std::string &bytes);
// UTF-8 in the script for showing it where only the script can be drawn:
// each character the script has no form for becomes "?".
std::string Utf8ToScriptTextShown(const std::string &utf8, ScriptCode script);

// True for names that listings hide: sidecars ("._..."), "." and "..".
bool IsHiddenDiskName(const char *name);

}  // namespace files
