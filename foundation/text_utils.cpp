// Small text routines: hex digits, handle texts, blanks, recognisers, header
// parameters, size texts and line ends.
#include "foundation/text_utils.h"

#include <cstdio>
#include <cstring>

#include "foundation/error_codes.h"
#include "foundation/memory_utils.h"
#include "foundation/strings.h"
#include "platform/memory/memory.h"
#include "platform/system/system.h"

namespace {

// Edits and scans text in place, given as a C string, a pointer with a count, or the bytes of a
// Handle. Routines that shorten text copy it down within the same storage, so they need no second
// buffer. Walks that must tell a whole character from half of one ask TxtScpTwoByte once, then
// step by TxtChrLen from the start. TxtPikNam finds header parameters and leans on TxtChr for the
// equals sign and the quotes. TxtMgeInn turns a received reply into CR-ended text and fits its
// handle.
constexpr char kCR = '\r';
constexpr char kLF = '\n';

bool isLetterRange(char c) { return UInt8(c) >= 65 && UInt8(c) <= 122; }

bool isWhite(char c) { return c == ' ' || c == '\t' || c == kCR; }

}  // namespace

Boolean TxtScpTwoByte() { return GetSystemScript() == smJapanese; }

UInt8 TxtDecHexTooChr(char first, char second)
{
    auto digit = [](char c) -> unsigned {
        if (c >= '0' && c <= '9')
            return unsigned(c - '0');
        if (c >= 'A' && c <= 'F')
            return unsigned(c - 'A' + 10);
        if (c >= 'a' && c <= 'f')
            return unsigned(c - 'a' + 10);
        return 0;
    };
    return UInt8(digit(first) * 16 + digit(second));
}

OSType TxtDecHexTooOst(const char *s)
{
    if (s == nullptr || strnlen(s, 8) < 8)
        return FOUR_CHAR_CODE("????");
    OSType v = 0;
    for (int i = 0; i < 4; i++)
        v = (v << 8) | TxtDecHexTooChr(s[2 * i], s[2 * i + 1]);
    return v;
}

OSErr TxtHdlCat(Handle h, const void *bytes, SInt32 count)
{
    if (h == nullptr || count <= 0)
        return 0;
    Size old = GetHandleSize(h);
    if (PavMemSizHdl(h, old + count) != noErr)
        return kErrMemory;
    // *h is read only now, since growing a handle can move its block; old, taken before the
    // resize, is where the new bytes go.
    std::memcpy(*h + old, bytes, size_t(count));
    return 0;
}

void TxtHdlTooTxt(char *buffer, Handle h, SInt32 size)
{
    if (buffer == nullptr || h == nullptr || size <= 0)
        return;
    Size n = GetHandleSize(h);
    if (n > size - 1)
        n = size - 1;
    if (n > 0)
        std::memcpy(buffer, *h, size_t(n));
    buffer[n] = '\0';
}

void TxtDelObj(Handle h)
{
    if (h == nullptr)
        return;
    Size n = GetHandleSize(h);
    char *t = *h;
    Size w = 0;
    for (Size r = 0; r < n; r++)
        if (t[r] != '\x01')
            t[w++] = t[r];
    if (w != n)
        SetHandleSize(h, w);  // shrinking cannot fail
}

void TxtRep8bt(char *text, SInt32 length)
{
    if (text == nullptr)
        return;
    // Without the cast to UInt8 a signed char of 0x80 or more is negative and would not match.
    // Bytes are judged singly, so the Shift_JIS pair 0x83 0x41 becomes "?A".
    for (SInt32 i = 0; i < length; i++)
        if (UInt8(text[i]) >= 0x80)
            text[i] = '?';
}

void TxtDelTalBlk(char *s)
{
    if (s == nullptr)
        return;
    size_t n = std::strlen(s);
    while (n > 0 && s[n - 1] == ' ')
        n--;
    s[n] = '\0';
}

void TxtDelHedBlk(char *s)
{
    if (s == nullptr)
        return;
    size_t skip = 0;
    while (s[skip] == ' ')
        skip++;
    if (skip > 0)
        std::memmove(s, s + skip, std::strlen(s + skip) + 1);
}

void TxtDelBlk(char *s)
{
    if (s == nullptr)
        return;
    char *w = s;
    for (const char *r = s; *r; r++)
        if (*r != ' ' && *r != '\t')
            *w++ = *r;
    *w = '\0';
}

void TxtDelAdrBlk(Handle h)
{
    if (h == nullptr)
        return;
    SInt32 n = SInt32(GetHandleSize(h));
    char *t = *h;
    Boolean twoByte = TxtScpTwoByte();
    for (SInt32 i = 0; i < n;) {
        SInt32 len = TxtChrLen(t, i, n, twoByte);
        if (len == 1 && (t[i] == ' ' || t[i] == '\t'))
            t[i] = '_';
        i += len;
    }
}

Boolean TxtIssBlk(const char *s)
{
    if (s == nullptr)
        return 1;
    for (; *s; s++)
        if (*s != ' ' && *s != '\t')
            return 0;
    return 1;
}

Boolean TxtIssAdr(const char *s)
{
    if (s == nullptr)
        return 0;
    SInt32 n = SInt32(std::strlen(s));
    Boolean twoByte = TxtScpTwoByte();
    for (SInt32 i = 0; i < n;) {
        SInt32 len = TxtChrLen(s, i, n, twoByte);
        // 0x40, the code of '@', can also be a Shift_JIS trail byte; such a byte is not looked at
        // by itself because i steps over the whole pair.
        if (len == 1 && s[i] == '@')
            return 1;
        i += len;
    }
    return 0;
}

Boolean TxtIssRee(const char *s)
{
    return s != nullptr && (s[0] == 'R' || s[0] == 'r') && (s[1] == 'E' || s[1] == 'e') && s[2] == ':';
}

const char *TxtChr(const char *text, char c, SInt32 count, Boolean blanksOnly)
{
    if (text == nullptr)
        return nullptr;
    for (SInt32 i = 0; i < count; i++) {
        if (text[i] == c)
            return text + i;
        if (blanksOnly && !isWhite(text[i]))
            return nullptr;
    }
    return nullptr;
}

const char *TxtGetLed(const char *start, const char *end, SInt32 *length)
{
    const char *p = start;
    while (p != nullptr && p < end && *p != kCR)
        p++;
    bool found = p != nullptr && p < end;
    if (length)
        *length = start && end > start ? SInt32((found ? p : end) - start) : 0;
    return found ? p : nullptr;
}

void TxtPikNam(const char *text, const char *key, SInt32 length, const char **start, const char **end, Boolean *quoted)
{
    *start = nullptr;
    *end = nullptr;
    if (quoted)
        *quoted = 0;
    if (text == nullptr || key == nullptr || *key == '\0' || length <= 0)
        return;
    const char *limit = text + length;
    const char *k = PavStdStrStrIsvSiz(text, key, UInt32(length));
    // With key "name" in "filename=a; name=b" the first hit follows an 'e', so the search resumes
    // one byte further and takes the second hit, which follows a blank. k > text keeps k[-1]
    // inside the text.
    while (k != nullptr && k > text && isLetterRange(k[-1]))
        k = PavStdStrStrIsvSiz(k + 1, key, UInt32(limit - (k + 1)));
    if (k == nullptr)
        return;
    const char *p = k + std::strlen(key);
    const char *eq = TxtChr(p, '=', SInt32(limit - p), 1);
    if (eq == nullptr)
        return;
    p = eq + 1;
    const char *dq = TxtChr(p, '"', SInt32(limit - p), 1);
    if (dq != nullptr) {
        if (quoted)
            *quoted = 1;
        *start = dq + 1;
        *end = TxtChr(dq + 1, '"', SInt32(limit - (dq + 1)), 0);
        return;
    }
    while (p < limit && *p == ' ')
        p++;
    if (p >= limit || *p == '\0')
        return;
    *start = p;
    // A semicolon does not stop the value: name=a.txt; gives "a.txt;". If a CR comes first, *end
    // equals *start, an empty value rather than a missing one.
    while (p < limit && *p != ' ' && *p != kCR && *p != '\0')
        p++;
    *end = p;
}

void TxtFmtSiz(char *destination, UInt32 bytes)
{
    if (destination == nullptr)
        return;
    // Both limits belong to the smaller unit: 1024 prints as " 1024", 1025 as "  1.0K" and 1048576
    // as "1024.0K". The largest UInt32 prints as "4096.0M", well within 16 bytes.
    if (bytes <= 1024)
        std::snprintf(destination, 16, "%5lu", static_cast<unsigned long>(bytes));
    else if (bytes <= 1048576)
        std::snprintf(destination, 16, "%5.1fK", double(bytes) / 1024.0);
    else
        std::snprintf(destination, 16, "%5.1fM", double(bytes) / 1048576.0);
}

SInt32 TxtCrf(char *text, SInt32 length)
{
    if (text == nullptr || length <= 0)
        return 0;
    SInt32 w = 0;
    for (SInt32 r = 0; r < length; r++) {
        char c = text[r];
        // The LF of a pair is skipped and its CR kept: a, CR, LF, b, LF is 5 bytes in, and a, CR,
        // b, CR is 4 bytes out.
        if (c == kCR && r + 1 < length && text[r + 1] == kLF)
            r++;
        else if (c == kLF)
            c = kCR;
        text[w++] = c;
    }
    return w;
}

OSErr TxtMgeInn(Handle h, SInt32 length, Boolean dotTerminated)
{
    if (h == nullptr)
        return 0;
    if (length < 0)
        length = 0;
    if (length > GetHandleSize(h))
        length = SInt32(GetHandleSize(h));
    char *t = *h;
    // The dot must stand alone on its line, so a last line "ab." keeps its dot. The line end
    // before it stays: "ab", CR LF, ".", CR LF is cut from 7 bytes to 4.
    if (dotTerminated && length > 2 && t[length - 3] == '.' && t[length - 2] == kCR && t[length - 1] == kLF &&
        (length == 3 || t[length - 4] == kLF))
        length -= 3;
    else if (dotTerminated && length > 1 && t[length - 2] == '.' && t[length - 1] == kLF &&
             (length == 2 || t[length - 3] == kLF))
        length -= 2;
    SInt32 w = 0;
    bool lineStart = true;
    for (SInt32 r = 0; r < length; r++) {
        char c = t[r];
        // lineStart goes false with the dropped dot, so "..." at a line start loses one dot, not
        // two.
        if (dotTerminated && lineStart && c == '.' && r + 1 < length && t[r + 1] == '.') {
            lineStart = false;
            continue;  // the first of two dots
        }
        lineStart = false;
        if (c == kCR && r + 1 < length && t[r + 1] == kLF) {
            r++;
            lineStart = true;
        } else if (c == kLF) {
            c = kCR;  // a server that ends its lines with a LF alone
            lineStart = true;
        } else if (c == kCR || c == 0) {
            c = ' ';  // a CR inside a line, or a NUL: neither may end the line or the text
        }
        t[w++] = c;
    }
    // Loose CRs have become blanks by now, so a CR in the last place is a true line end. Empty
    // text gets a CR too.
    bool addCR = w == 0 || t[w - 1] != kCR;
    Size newSize = w + (addCR ? 1 : 0);
    // Growing is needed only when the text fills the handle and lacks its CR, as with the 3 bytes
    // "abc" in a handle of 3; t is then read again because the block may have moved.
    if (newSize > GetHandleSize(h)) {
        if (PavMemSizHdl(h, newSize) != noErr)
            return kErrMemory;
        t = *h;
    }
    if (addCR)
        t[w] = kCR;
    return PavMemSizHdl(h, newSize) == noErr ? 0 : kErrMemory;
}
