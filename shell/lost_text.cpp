#include "shell/lost_text.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "foundation/mac_roman_text.h"
#include "platform/events/events.h"
#include "platform/services/sound.h"
#include "shell/event_dispatch.h"
#include "store/name_reports.h"
#include "store/store_reports.h"

namespace {

std::string gLost;  // UTF-8, waiting for the note

// The characters of UTF-8 text, in order; a byte that begins no whole
// character is U+FFFD.
std::vector<UInt32> TxtLosUni(const std::string &utf8)
{
    std::vector<UInt32> out;
    for (size_t i = 0; i < utf8.size();) {
        const UInt8 b = UInt8(utf8[i]);
        size_t n = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        UInt32 c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (size_t k = 1; k < n; k++) {
            const UInt8 t = i + k < utf8.size() ? UInt8(utf8[i + k]) : 0;
            if ((t & 0xC0) != 0x80) {
                n = 0;
                break;
            }
            c = c << 6 | (t & 0x3F);
        }
        const bool overlong = (n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF));
        if (n == 0 || overlong || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            i++;
            continue;
        }
        out.push_back(c);
        i += n;
    }
    return out;
}

}  // namespace

void TxtLosInt() { SetLostTextHandler(TxtLosRpt); }

void TxtLosRpt(const char *utf8)
{
    if (!utf8 || !*utf8)
        return;
    SysBeep(30);
    gLost += utf8;
    EvtUsrTckNow();  // the user is typing (or pasting) now
}

void TxtLosShw()
{
    // The note comes up once the typing pauses: shown between two keys it
    // would take the front, and with it the rest of what is being typed.
    if (gLost.empty() || EvtUsrRcn())
        return;
    Str255 param;
    TxtLosPrm(gLost, param);
    gLost.clear();
    // The names are UTF-8: the note draws them in the faces that hold them.
    DlgInfNewUtf(kDlgInfKndNte, kNteTextLost, std::string(reinterpret_cast<const char *>(param + 1), param[0]).c_str());
}

void TxtLosClr() { gLost.clear(); }

void TxtLosPrm(const std::string &utf8, Str255 param)
{
    std::vector<UInt32> seen;
    std::string text;
    bool cut = false;
    for (UInt32 c : TxtLosUni(utf8)) {
        bool again = false;
        for (UInt32 s : seen)
            again = again || s == c;
        if (again)
            continue;
        seen.push_back(c);
        // The character itself, then its code point (which names it even
        // where no face can draw it); a control character by its code alone.
        std::string name = text.empty() ? "" : ", ";
        if (c >= 0x20 && !(c >= 0x7F && c <= 0x9F)) {
            UtfPutUni(c, &name);
            name += ' ';
        }
        char code[16];
        std::snprintf(code, sizeof code, c >= 0x20 && !(c >= 0x7F && c <= 0x9F) ? "(U+%04X)" : "U+%04X", unsigned(c));
        name += code;
        // Room is kept for " ...".
        if (text.size() + name.size() > 251) {
            cut = true;
            break;
        }
        text += name;
    }
    if (cut)
        text += " ...";
    param[0] = UInt8(text.size());
    std::memcpy(param + 1, text.data(), text.size());
}
