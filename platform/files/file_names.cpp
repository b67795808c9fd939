// Name conversion between the system script and UTF-8.
#include "platform/files/file_names.h"

#include "platform/files/files.h"
#include "platform/system/roman_text.h"
#include "platform/system/script.h"

#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <map>

namespace files {
namespace {


// Converts exactly; false on any byte without a form in the target.  The
// converters are opened once per direction and reset before each use (the
// layer runs on the program's one thread).
bool Convert(const char *to, const char *from, const std::string &in, std::string &out)
{
    static auto *converters = new std::map<std::pair<std::string, std::string>, iconv_t>;
    iconv_t &cd = (*converters)[{to, from}];
    if (cd == nullptr) {
        cd = iconv_open(to, from);
        if (cd == (iconv_t)-1) {
            cd = nullptr;
            return false;
        }
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string src = in;
    char *inp = src.data();
    size_t inLeft = src.size();
    std::string buf(src.size() * 4 + 4, '\0');
    char *outp = buf.data();
    size_t outLeft = buf.size();
    const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    if (r != 0)  // an error, or characters replaced by approximations
        return false;
    out.assign(buf.data(), buf.size() - outLeft);
    return true;
}

// A script's text in UTF-8 and back, exactly: Shift_JIS through iconv's
// CP932, Roman text through the table the windows draw it with (so that a
// name reads as the window shows it).
bool ToUtf8(ScriptCode script, const std::string &bytes, std::string &utf8)
{
    if (script == smJapanese)
        return Convert("UTF-8", "CP932", bytes, utf8);
    utf8 = RomanTextToUtf8(bytes);
    return true;
}

bool FromUtf8(ScriptCode script, const std::string &utf8, std::string &bytes)
{
    if (script == smJapanese)
        return Convert("CP932", "UTF-8", utf8, bytes);
    std::string lost;
    bytes = RomanTextFromUtf8(utf8, &lost);
    return lost.empty();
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
