// The program's text made into the user's.
#include "foundation/user_text.h"

#include <errno.h>
#include <iconv.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/system/japanese_chars.h"
#include "platform/system/roman_text.h"
#include "platform/system/script.h"

namespace {

constexpr size_t kUsrTxtKeep = 8;  // bytes of an unfinished character kept

// The codeset part of a locale name: "ja_JP.eucJP@x" gives "eucJP".
std::string UsrTxtLocCst(const char *locale)
{
    const char *dot = locale ? std::strchr(locale, '.') : nullptr;
    if (!dot)
        return {};
    std::string cst(dot + 1);
    return cst.substr(0, cst.find('@'));
}

// Whether iconv's name is plain ASCII, which cannot hold what the store does.
bool UsrTxtIssAsc(const std::string &cst)
{
    static const char *const kAscii[] = {"ascii", "us-ascii", "ansi_x3.4-1968", "646", "iso646-us"};
    std::string lower;
    for (char c : cst)
        lower += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    for (const char *a : kAscii)
        if (lower == a)
            return true;
    return false;
}

}  // namespace

struct UsrTxt {
    iconv_t cd = iconv_t(-1);
    std::string pending;  // bytes that begin a character, or a CR waiting for its LF
    bool cr = false;      // the last byte converted was a CR
    bool roman = false;   // the program's Roman text, handed to iconv as UTF-8
    bool japanese = false;  // the program's Japanese text, likewise
    std::string lead;     // a lead byte of Japanese text waiting for its trail byte
    bool utf8 = false;    // iconv reads UTF-8 (Roman text so made, or UTF-8 text)
};

std::string UsrTxtCst()
{
    const char *names[] = {std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")};
    for (const char *n : names) {
        if (!n || !*n)
            continue;
        // The first variable that is set decides, as for the C library.
        std::string cst = UsrTxtLocCst(n);
        if (cst.empty() || UsrTxtIssAsc(cst))
            return "UTF-8";
        // A codeset iconv cannot write (or a name not safe to hand it)
        // leaves the files in UTF-8.
        for (char c : cst)
            if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_'))
                return "UTF-8";
        iconv_t probe = iconv_open(cst.c_str(), "UTF-8");
        if (probe == iconv_t(-1))
            return "UTF-8";
        iconv_close(probe);
        return cst;
    }
    return "UTF-8";
}

UsrTxt *UsrTxtOpn(SInt16 source)
{
    const std::string to = UsrTxtCst();
    auto *cnv = new (std::nothrow) UsrTxt;
    if (!cnv)
        return nullptr;
    // Either script's text is read through the table the windows draw it with.
    cnv->roman = source == kUsrTxtMac;
    cnv->japanese = source == kUsrTxtSjs;
    cnv->utf8 = source != kUsrTxtLtn;
    const char *from = source == kUsrTxtLtn ? "ISO-8859-1" : "UTF-8";
    // Characters the user's encoding lacks come out as glibc's stand-ins
    // ("?" at worst) rather than ending the conversion.
    const std::string target = to == "UTF-8" ? to : to + "//TRANSLIT";
    cnv->cd = iconv_open(target.c_str(), from);
    if (cnv->cd == iconv_t(-1))
        cnv->cd = iconv_open("UTF-8", from);
    if (cnv->cd == iconv_t(-1)) {
        delete cnv;
        return nullptr;
    }
    return cnv;
}

namespace {

// Converts text[0, n) (line ends already LF); what cannot be converted
// becomes "?".  With `last` unset, a character cut off at the end waits.
void UsrTxtIcv(UsrTxt *cnv, const char *text, size_t n, bool last, std::string *out)
{
    char *in = const_cast<char *>(text);
    size_t left = n;
    char buf[4096];
    while (left > 0) {
        char *op = buf;
        size_t room = sizeof buf;
        const size_t r = iconv(cnv->cd, &in, &left, &op, &room);
        out->append(buf, size_t(op - buf));
        if (r != size_t(-1))
            continue;
        if (errno == E2BIG)
            continue;
        if (errno == EINVAL && !last && left < kUsrTxtKeep) {
            cnv->pending.assign(in, left);
            return;
        }
        // No character of the program's text, or none of the user's
        // encoding: one mark, and the walk goes on after the byte.
        out->push_back('?');
        const size_t skip = cnv->utf8 ? Utf8CharacterLength(std::string_view(in, left), 0) : 1;
        in += skip;
        left -= skip;
        iconv(cnv->cd, nullptr, nullptr, nullptr, nullptr);
    }
}

}  // namespace

void UsrTxtRun(UsrTxt *cnv, const char *in, size_t n, std::string *out)
{
    if (!cnv || !out)
        return;
    std::string text;
    text.reserve(n);
    for (size_t i = 0; i < n; i++) {
        const char c = in[i];
        // A CR ends a line; an LF right after it belongs to the same end.
        if (c == '\n' && cnv->cr) {
            cnv->cr = false;
            continue;
        }
        cnv->cr = c == '\r';
        text.push_back(c == '\r' ? '\n' : c);
    }
    if (cnv->roman)
        text = RomanTextToUtf8(text);
    if (cnv->japanese) {
        text.insert(0, cnv->lead);
        cnv->lead.clear();
        // A lead byte that ends the piece waits for its trail byte.
        for (size_t i = 0; i < text.size();) {
            if (IsShiftJISLeadByte(UInt8(text[i])) && i + 1 == text.size()) {
                cnv->lead = text.substr(i);
                text.resize(i);
                break;
            }
            i += IsShiftJISLeadByte(UInt8(text[i])) ? 2 : 1;
        }
        text = JapaneseTextToUtf8(text, "?");
    }
    text.insert(0, cnv->pending);
    cnv->pending.clear();
    UsrTxtIcv(cnv, text.data(), text.size(), false, out);
}

void UsrTxtEnd(UsrTxt *cnv, std::string *out)
{
    if (!cnv || !out)
        return;
    std::string rest;
    rest.swap(cnv->pending);
    if (!cnv->lead.empty())
        rest += '?';  // a character cut off by the end
    cnv->lead.clear();
    UsrTxtIcv(cnv, rest.data(), rest.size(), true, out);
    // A stateful encoding returns to its first state.
    char buf[64];
    char *op = buf;
    size_t room = sizeof buf;
    iconv(cnv->cd, nullptr, nullptr, &op, &room);
    out->append(buf, size_t(op - buf));
    cnv->cr = false;
}

void UsrTxtCls(UsrTxt *cnv)
{
    if (!cnv)
        return;
    if (cnv->cd != iconv_t(-1))
        iconv_close(cnv->cd);
    delete cnv;
}
