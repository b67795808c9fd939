// Mac Roman as Unicode.
#include "foundation/mac_roman_text.h"

#include "platform/system/roman_text.h"

// Maps Mac Roman bytes to Unicode through the platform's table, tests whether a text fits
// ISO-8859-1, and writes Unicode values as UTF-8.
UInt32 MacChrUni(UInt8 b) { return RomanCharUnicode(b); }

bool MacTxtIssLtn(std::string_view text)
{
    for (char c : text)
        if (MacChrUni(UInt8(c)) > 0xFF)
            return false;
    return true;
}

// The size of the value picks one to four bytes, the lead byte telling how many; 0x20AC gives E2
// 82 AC.
void UtfPutUni(UInt32 c, std::string *out)
{
    if (c < 0x80) {
        *out += char(c);
    } else if (c < 0x800) {
        *out += char(0xC0 | (c >> 6));
        *out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out += char(0xE0 | (c >> 12));
        *out += char(0x80 | ((c >> 6) & 0x3F));
        *out += char(0x80 | (c & 0x3F));
    } else {
        *out += char(0xF0 | (c >> 18));
        *out += char(0x80 | ((c >> 12) & 0x3F));
        *out += char(0x80 | ((c >> 6) & 0x3F));
        *out += char(0x80 | (c & 0x3F));
    }
}

std::string MacTxtTooUtf(std::string_view text) { return RomanTextToUtf8(text); }
