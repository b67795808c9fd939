// Name conversion between the system script and UTF-8.
#include "platform/files/file_names.h"

#include "platform/files/files.h"
#include "platform/system/japanese_chars.h"
#include "platform/system/roman_text.h"
#include "platform/system/script.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace files {
namespace {


// Names on disk keep the Windows table's characters for the six codes that
// table names otherwise than the Japanese script's (0x8160 is U+FF5E on
// disk), as they always were: a folder or mailbox named so before is found
// under the same name.
constexpr const char *kDiskForms[][2] = {
    {"\u301C", "\uFF5E"}, {"\u2016", "\u2225"}, {"\u2212", "\uFF0D"},
    {"\u00A2", "\uFFE0"}, {"\u00A3", "\uFFE1"}, {"\u00AC", "\uFFE2"},
};

std::string Swapped(std::string text, bool toDisk)
{
    for (const auto &pair : kDiskForms) {
        const std::string from = pair[toDisk ? 0 : 1], to = pair[toDisk ? 1 : 0];
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

// A script's text in UTF-8 and back, exactly: each through the table the
// windows draw it with (so that a name reads as the window shows it);
// Japanese names keep the disk forms above.
bool ToUtf8(ScriptCode script, const std::string &bytes, std::string &utf8)
{
    if (script != smJapanese) {
        utf8 = RomanTextToUtf8(bytes);
        return true;
    }
    const std::string text = JapaneseTextToUtf8(bytes, "\xEF\xBF\xBD");
    if (text.find("\xEF\xBF\xBD") != std::string::npos)
        return false;  // a byte that is no character
    utf8 = Swapped(text, true);
    return true;
}

bool FromUtf8(ScriptCode script, const std::string &utf8, std::string &bytes)
{
    std::string lost;
    if (script != smJapanese) {
        bytes = RomanTextFromUtf8(utf8, &lost);
        return lost.empty();
    }
    std::string text = JapaneseTextFromUtf8(Swapped(utf8, false), &lost);
    // A character kept as another form of it (a yen sign as the full-width
    // one) would name another file: only what comes back whole converts.
    std::string back;
    if (!lost.empty() || !ToUtf8(script, text, back) || back != utf8)
        return false;
    bytes = std::move(text);
    return true;
}

}  // namespace

OSErr NameToDisk(const unsigned char *bytes, size_t length, std::string &disk)
{
    if (length == 0 || length > kMaxNameBytes)
        return bdNamErr;
    std::string mac(reinterpret_cast<const char *>(bytes), length);
    if (mac.find(':') != std::string::npos || mac.find('\0') != std::string::npos)
        return bdNamErr;
    if (mac == "." || mac == ".." || mac.rfind("._", 0) == 0)
        return bdNamErr;
    // '/' is an ordinary character in a name here and ':' on disk.  In
    // Shift_JIS 0x2F never appears as a trail byte (trail bytes are 0x40 and
    // up), so the swap is safe in both scripts.
    for (char &c : mac)
        if (c == '/')
            c = ':';
    if (!ToUtf8(FileNameScript(), mac, disk))
        return bdNamErr;
    return noErr;
}

bool NameFromDisk(const std::string &disk, std::string &bytes)
{
    std::string swapped = disk;
    for (char &c : swapped)
        if (c == ':')
            c = '/';
    if (!FromUtf8(FileNameScript(), swapped, bytes))
        return false;
    return !bytes.empty() && bytes.size() <= kMaxNameBytes;
}

size_t Utf8CutLength(std::string_view utf8, size_t limit)
{
    if (utf8.size() <= limit)
        return utf8.size();
    size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
        n--;
    return n;
}

bool ScriptTextToUtf8(const std::string &bytes, ScriptCode script, std::string &utf8)
{
    return ToUtf8(script, bytes, utf8);
}

bool Utf8ToScriptText(const std::string &utf8, ScriptCode script, std::string &bytes)
{
    return FromUtf8(script, utf8, bytes);
}

std::string Utf8ToScriptTextShown(const std::string &utf8, ScriptCode script)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = Utf8CharacterLength(utf8, i);
        std::string one;
        out += Utf8ToScriptText(utf8.substr(i, n), script, one) ? one : std::string("?");
        i += n;
    }
    return out;
}

std::string ShortNameFor(const std::string &disk, SInt32 id)
{
    char tail[16];
    std::snprintf(tail, sizeof tail, "#%X", unsigned(id));
    const size_t room = kMaxNameBytes - std::strlen(tail);
    // Keep the longest leading run of whole characters that converts.
    std::string best;
    size_t i = 0;
    while (i < disk.size()) {
        const size_t n = Utf8CharacterLength(disk, i);
        std::string piece = disk.substr(i, n);
        for (char &ch : piece)
            if (ch == ':')
                ch = '/';
        std::string conv;
        if (!FromUtf8(FileNameScript(), piece, conv) || best.size() + conv.size() > room)
            break;
        best += conv;
        i += n;
    }
    return best + tail;
}

SInt32 IdInShortName(const unsigned char *bytes, size_t length)
{
    size_t hash = length;
    while (hash > 0 && bytes[hash - 1] != '#')
        hash--;
    if (hash == 0 || hash == length || length - hash > 8)
        return 0;
    SInt32 id = 0;
    for (size_t i = hash; i < length; i++) {
        const unsigned char c = bytes[i];
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            return 0;
        id = SInt32((UInt32(id) << 4) | UInt32(v));
    }
    return id > fsRtDirID ? id : 0;
}

bool IsHiddenDiskName(const char *name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || std::strncmp(name, "._", 2) == 0;
}

}  // namespace files
