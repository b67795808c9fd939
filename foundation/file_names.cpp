// Names made safe for files and made unique.
#include "foundation/file_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/mac_roman_text.h"
#include "foundation/shift_jis_unicode.h"
#include "platform/files/file_names.h"
#include "platform/resources/resources.h"
#include "platform/system/script.h"
#include "platform/system/system.h"

namespace {

// The length at most `limit` to which text[0, length) can be cut without
// keeping the first byte of a two-byte character alone.
size_t TxtCutLen(const char *text, size_t length, size_t limit)
{
    if (length <= limit)
        return length;
    size_t n = limit;
    // Byte n - 1 would be the last one kept; if it opens a two-byte character, its partner lies
    // past the cut, so it goes too and the result is limit - 1.
    if (n > 0 && CharacterByteType(text, long(n - 1), smCurrentScript) == smFirstByte)
        n--;
    return n;
}

}  // namespace

std::string TxtUntUtf()
{
    // The file dialogs' texts hold it, item 13.
    Str255 word;
    GetIndStringOfSystemLanguage(word, 212, 13);
    // The first byte of a Str255 is its length, so the text starts at word + 1.
    const std::string text(reinterpret_cast<const char *>(word + 1), word[0]);
    const std::string utf8 = GetSystemLanguage() == langJapanese ? SjsTxtTooUtf(text) : MacTxtTooUtf(text);
    return utf8.empty() ? std::string("Untitled") : utf8;
}

std::string TxtGenFnnUtf(const char *text, ScriptCode script, std::string_view extension)
{
    const std::string utf8 = text == nullptr ? std::string()
                             : script == smJapanese ? SjsTxtTooUtf(text)
                                                    : MacTxtTooUtf(text);
    std::string name;
    // A dot counts as leading until some character has been kept, so "/..a" comes out as "a",
    // while later dots stay.
    for (const char ch : utf8) {
        const UInt8 c = UInt8(ch);
        // UTF-8 keeps every byte below 0x80 for ASCII, so these never sit
        // inside a longer character.
        if (c == ':' || c == '/' || c < 0x20 || c == 0x7F || (name.empty() && c == '.'))
            continue;
        name += ch;
    }
    // A 4-byte extension leaves 251 bytes for the text. A 300-byte one is counted as 247, which
    // keeps at least 8 bytes for the text and stops the unsigned subtraction from wrapping.
    const size_t room = files::kMaxDiskNameBytes - std::min(extension.size(), files::kMaxDiskNameBytes - 8);
    name.resize(files::Utf8CutLength(name, room));
    if (name.empty())
        name = TxtUntUtf();
    return name + std::string(extension.substr(0, files::kMaxDiskNameBytes - name.size()));
}

// Works in place, so name needs room for 256 bytes. The name as passed in is not tested first; if
// every number is refused, the last candidate remains.
void TxtNewNam(unsigned char *name, char separator, TxtNewNamFreFnc isFree, void *reference)
{
    if (name == nullptr || isFree == nullptr)
        return;
    size_t len = name[0];
    char *text = reinterpret_cast<char *>(name + 1);
    bool appendSeparator = true;
    // Only one digit goes and counting restarts at 1: "Box3" tries "Box1" first, "Box12" tries
    // "Box11". A final 0 stays.
    if (len > 0 && text[len - 1] >= '1' && text[len - 1] <= '9') {
        len--;
        appendSeparator = false;
    }
    char digits[16];
    for (long n = 1; n < 2147483647L; n++) {
        int dn = std::snprintf(digits, sizeof digits, "%ld", n);
        size_t extra = size_t(dn) + (appendSeparator && separator ? 1 : 0);
        size_t base = len;
        // With a separator, 10 takes 3 bytes, so a 255-byte name is cut to at most 252.
        if (base + extra > 255)
            base = TxtCutLen(text, base, 255 - extra);
        size_t w = base;
        if (appendSeparator && separator)
            text[w++] = separator;
        std::memcpy(text + w, digits, size_t(dn));
        w += size_t(dn);
        // isFree reads the length byte, so it must be set before the call.
        name[0] = UInt8(w);
        if (isFree(name, reference))
            return;
    }
}
