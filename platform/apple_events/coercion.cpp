// Coercions between numbers and between the three kinds of file descriptor.
#include "platform/apple_events/coercion.h"

#include "platform/files/aliases.h"
#include "platform/files/files.h"

#include <climits>
#include <cstring>
#include <vector>

namespace ae {

namespace {

// Widens the stored number to a long, so that any readable type can be paired with any writable
// one. False means the type is not numeric or the byte count is wrong; v is then left unset, so
// callers must test the result first.
bool ReadInteger(DescType type, const std::string &b, long &v)
{
    switch (type) {
    case typeSInt16:
        if (b.size() != sizeof(SInt16))
            return false;
        SInt16 s;
        // The bytes are in host order and the string promises no alignment for an SInt16, hence a
        // copy rather than a cast.
        std::memcpy(&s, b.data(), sizeof s);
        v = s;
        return true;
    case typeSInt32:
        if (b.size() != sizeof(SInt32))
            return false;
        SInt32 l;
        std::memcpy(&l, b.data(), sizeof l);
        v = l;
        return true;
    case typeBoolean:
        if (b.size() != 1)
            return false;
        v = b[0] != 0;
        return true;
    // The type alone carries the value here, so any data bytes are ignored.
    case typeTrue: v = 1; return true;
    case typeFalse: v = 0; return true;
    default: return false;
    }
}

// Leaves out untouched when it answers false, which lets CoerceBytes go on to its other cases.
// 'true' and 'fals' can be read but are not produced.
bool WriteInteger(DescType type, long v, std::string &out)
{
    switch (type) {
    case typeSInt16: {
        // Out-of-range values are refused, not truncated: a 'long' of 40000 has no 'shor' form,
        // and the coercion ends in errAECoercionFail.
        if (v < SHRT_MIN || v > SHRT_MAX)
            return false;
        SInt16 s = SInt16(v);
        out.assign(reinterpret_cast<const char *>(&s), sizeof s);
        return true;
    }
    case typeSInt32: {
        if (v < INT32_MIN || v > INT32_MAX)
            return false;
        SInt32 l = SInt32(v);
        out.assign(reinterpret_cast<const char *>(&l), sizeof l);
        return true;
    }
    case typeBoolean: out.assign(1, char(v != 0)); return true;
    default: return false;
    }
}

bool IsFourByteCode(DescType t) { return t == typeType || t == typeEnumerated || t == typeKeyword; }

bool IsFileType(DescType t) { return t == typeFSS || t == typeAlias || t == typeFileURL; }

// Any file descriptor to an FSSpec.
[[nodiscard]] OSErr SpecOf(DescType from, const std::string &bytes, FSSpec &spec)
{
    if (from == typeFSS) {
        if (bytes.size() != sizeof(FSSpec))
            return errAECorruptData;
        std::memcpy(&spec, bytes.data(), sizeof spec);
        return noErr;
    }
    if (from == typeAlias) {
        // Only a lower bound, unlike the exact test for 'fss ': an alias record may be longer than
        // its fixed part.
        if (bytes.size() < sizeof(AliasRecord))
            return errAECorruptData;
        Handle h = NewHandle(Size(bytes.size()));
        if (!h)
            return memFullErr;
        std::memcpy(*h, bytes.data(), bytes.size());
        Boolean changed = false;
        OSErr err = ResolveAlias(nullptr, reinterpret_cast<AliasHandle>(h), &spec, &changed);
        // The temporary handle is freed before err is examined, so a failed resolve does not leak
        // it.
        DisposeHandle(h);
        return err;
    }
    // CoerceBytes lets only the three file types in, so what remains is 'furl'.
    std::string path;
    if (!PathOfFileURL(bytes, path))
        return errAECoercionFail;
    return PathToFSSpec(path.c_str(), &spec);
}

// Second half of a file coercion: SpecOf brings any form to an FSSpec, and this turns the FSSpec
// into the wanted form.
[[nodiscard]] OSErr FileBytes(const FSSpec &spec, DescType to, std::string &out)
{
    if (to == typeFSS) {
        out.assign(reinterpret_cast<const char *>(&spec), sizeof spec);
        return noErr;
    }
    if (to == typeAlias) {
        AliasHandle alias = nullptr;
        OSErr err = NewAlias(nullptr, &spec, &alias);
        if (err != noErr)
            return err;
        Handle h = reinterpret_cast<Handle>(alias);
        // The alias is variable in length, so the handle's size decides how much to copy, and the
        // copy must precede DisposeHandle.
        out.assign(*h, size_t(GetHandleSize(h)));
        DisposeHandle(h);
        return noErr;
    }
    std::vector<char> path(4096);
    OSErr err = FSSpecToPath(&spec, path.data(), path.size());
    if (err != noErr)
        return err;
    out = FileURLOfPath(path.data());
    return noErr;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string FileURLOfPath(const std::string &path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    // Unsigned, so that bytes from 0x80 up give c >> 4 in the range 0 to 15 and index hex
    // correctly.
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     std::strchr("/-._~!$&'()*+,;=:@", c) != nullptr;
        // strchr also matches the string's terminator, so a zero byte would count as plain without
        // this second test.
        if (plain && c != 0) {
            url += char(c);
        } else {
            // A space (0x20) becomes %20. '%' is not in the plain set, so it turns into %25 and
            // decodes back unambiguously.
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

bool PathOfFileURL(const std::string &url, std::string &path)
{
    std::string rest;
    if (url.rfind("file://localhost/", 0) == 0)
        rest = url.substr(16);
    else if (url.rfind("file:///", 0) == 0)
        rest = url.substr(7);
    else
        return false;
    path.clear();
    for (size_t i = 0; i < rest.size(); i++) {
        char c = rest[i];
        if (c == '%') {
            // Both digits must exist: in "/a%2" i is 2 and the size 4, so 4 >= 4 rejects it.
            if (i + 2 >= rest.size())
                return false;
            int hi = HexValue(rest[i + 1]), lo = HexValue(rest[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            c = char(hi * 16 + lo);
            // Skips the two digits; the loop's own increment passes the '%'.
            i += 2;
        }
        // Refuses a zero byte, raw or from %00, because SpecOf passes the path on as a C string,
        // which would end there.
        if (c == 0)
            return false;
        path += c;
    }
    return !path.empty() && path[0] == '/';
}

OSErr CoerceBytes(DescType from, const std::string &bytes, DescType to, std::string &out)
{
    // Comes first, so an unchanged type is copied without any check of its bytes, even for types
    // unknown here.
    if (from == to || to == typeWildCard) {
        out = bytes;
        return noErr;
    }
    long v;
    if (ReadInteger(from, bytes, v) && WriteInteger(to, v, out))
        return noErr;
    if (IsFourByteCode(from) && IsFourByteCode(to) && bytes.size() == 4) {
        out = bytes;
        return noErr;
    }
    // The FSSpec is the common middle form: 'furl' to 'alis' runs through PathToFSSpec and then
    // NewAlias. File Manager errors reach the caller unchanged.
    if (IsFileType(from) && IsFileType(to)) {
        FSSpec spec;
        OSErr err = SpecOf(from, bytes, spec);
        if (err != noErr)
            return err;
        return FileBytes(spec, to, out);
    }
    return errAECoercionFail;
}

}  // namespace ae
