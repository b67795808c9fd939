#include "transfer/body_text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/error_codes.h"
#include "foundation/japanese_text.h"
#include "foundation/latin1_text.h"
#include "foundation/mac_roman_text.h"
#include "foundation/mime_codecs.h"
#include "foundation/shift_jis_unicode.h"
#include "foundation/text_utils.h"
#include "platform/memory/memory.h"
#include "platform/system/script.h"
#include "store/element_scripts.h"
#include "store/preferences.h"
#include "transfer/generated_headers.h"
#include "transfer/jis_pieces.h"
#include "transfer/outgoing_headers.h"
#include "transfer/send_state.h"
#include "transfer/tcp_replies.h"

namespace {

constexpr char kObjectMark = 0x01;

// Tabs become blanks up to the next multiple of the width; the column counts
// the bytes written so far.  A TAB that is the trail byte of a two-byte
// character is no tab.
std::string BodTxtTab(std::string_view line, UInt8 width, Boolean twoByte)
{
    std::string out;
    out.reserve(line.size());
    const SInt32 n = SInt32(line.size());
    for (SInt32 i = 0; i < n;) {
        const SInt32 len = TxtChrLen(line.data(), i, n, twoByte);
        if (len == 1 && line[size_t(i)] == '\t')
            out.append(width - out.size() % width, ' ');
        else
            out.append(line.data() + i, size_t(len));
        i += len;
    }
    return out;
}

// Breaks a converted line into pieces of at most `limit` octets joined by
// CR LF (JisCut keeps characters whole and ISO-2022-JP pieces in ASCII at
// their ends).
std::string BodTxtBrk(const std::string &line, size_t limit)
{
    std::string out;
    for (const std::string &piece : JisCut(line, limit, limit, JisCstLen))
        out += (out.empty() ? "" : "\r\n") + piece;
    return out;
}

// One more "." before a "." that begins the line or follows a CR LF inside
// it (a soft break of quoted-printable, or a break of a long line).
void BodTxtPrd(const std::string &line, std::string *out)
{
    if (!line.empty() && line[0] == '.')
        *out += '.';
    for (size_t i = 0; i < line.size(); i++) {
        *out += line[i];
        if (line[i] == '\n' && i > 0 && line[i - 1] == '\r' && i + 1 < line.size() && line[i + 1] == '.')
            *out += '.';
    }
}

// One line of Mac text (no line end) in its 7-bit charset, tabs expanded as
// the format asks: the line as it goes when nothing has to break it.
std::string BodTxtLinWhole(std::string_view text, const BodTxtFmt *format)
{
    std::string line(text);
    const bool japanese = format->script < 0 ? bool(TxtScpTwoByte()) : format->script == smJapanese;
    if (format->expandTabs && format->tabWidth)
        line = BodTxtTab(line, format->tabWidth, japanese);
    return format->charset == kSndChrJpn ? JisFromSjs(line) : line;
}

// The quoted-printable form of bytes, with soft breaks that keep its lines
// short.
std::string BodTxtQup(const std::string &bytes)
{
    const SInt32 m = SInt32(bytes.size());
    std::string wire(size_t(3 * m + 3 * (3 * m / 70 + 2)), '\0');
    wire.resize(size_t(QupEnc(bytes.data(), wire.data(), m)));
    return wire;
}

// One line of Mac text (no line end) in its wire form, without CR LF.
std::string BodTxtLin(std::string_view text, const BodTxtFmt *format)
{
    if (format->charset == kSndChrJpn) {
        const std::string jis = BodTxtLinWhole(text, format);
        // One octet is left for a doubled dot.
        return format->eightBit ? BodTxtQup(jis) : BodTxtBrk(jis, size_t(kBodLinMax - 1));
    }
    if (format->charset != kSndChrUtf && !format->eightBit)
        return BodTxtBrk(BodTxtLinWhole(text, format), size_t(kBodLinMax - 1));
    std::string line(text);
    const bool utf = format->script == kBodSptUtf;
    const bool japanese = format->script < 0 ? bool(TxtScpTwoByte()) : format->script == smJapanese;
    if (format->expandTabs && format->tabWidth)
        line = BodTxtTab(line, format->tabWidth, japanese);
    if (format->charset != kSndChrUtf)
        LtnMapMacTooLtnPtr(line.data(), SInt32(line.size()));
    else if (!utf)  // text made UTF-8 already goes as it is
        line = japanese ? SjsTxtTooUtf(line) : MacTxtTooUtf(line);
    return BodTxtQup(line);
}

}  // namespace

SInt16 ThrBodTxtWir(const char *text, SInt32 length, const BodTxtFmt *format, Handle *wire)
{
    *wire = nullptr;
    std::string clean;
    clean.reserve(size_t(length > 0 ? length : 0));
    for (SInt32 i = 0; i < length; i++)
        if (text[i] != kObjectMark)
            clean += text[i];
    std::string out;
    out.reserve(clean.size() + clean.size() / 8 + 16);
    size_t start = 0;
    for (;;) {
        size_t end = clean.find_first_of("\r\n", start);
        const size_t stop = end == std::string::npos ? clean.size() : end;
        BodTxtPrd(BodTxtLin(std::string_view(clean).substr(start, stop - start), format), &out);
        out += "\r\n";
        if (end == std::string::npos)
            break;
        if (clean[end] == '\r' && end + 1 < clean.size() && clean[end + 1] == '\n')
            end++;
        start = end + 1;
        if (start >= clean.size() && format->last)
            break;  // the message's last line end ends its last line
    }
    if (PtrToHand(out.data(), wire, long(out.size())) != noErr) {
        *wire = nullptr;
        return kErrMemory;
    }
    return 0;
}

Boolean ThrBodTxtIssLng(const Weg *doc, SInt16 charset)
{
    BodTxtFmt format{charset, false, 0, 0, -1};
    if (global_prf) {
        format.expandTabs = global_prf->snd_body;
        format.tabWidth = global_prf->tab_width;
    }
    for (SInt16 kind : {kWegBody, kWegFooter}) {
        const WegEmt *e = FleWegFndBid(doc, kind);
        Handle h = e ? FleWegGetTxt(e) : nullptr;
        if (!h || !*h)
            continue;
        format.script = FleWegSptGet(e);
        std::string text;
        for (char c : std::string_view(*h, size_t(GetHandleSize(h))))
            if (c != kObjectMark)
                text += c;
        for (size_t start = 0; start <= text.size();) {
            size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos)
                end = text.size();
            const std::string wire = BodTxtLinWhole(std::string_view(text).substr(start, end - start), &format);
            // A leading dot goes doubled.
            if (wire.size() + (!wire.empty() && wire[0] == '.' ? 1 : 0) > size_t(kBodLinMax))
                return true;
            start = end + 1;
        }
    }
    return false;
}

Boolean ThrBodTxtIssUtf(const Weg *doc)
{
    if (TxtScpTwoByte())
        return false;
    for (SInt16 kind : {kWegBody, kWegFooter}) {
        const WegEmt *e = FleWegFndBid(doc, kind);
        Handle h = e ? FleWegGetTxt(e) : nullptr;
        if (h && *h && !MacTxtIssLtn(std::string_view(*h, size_t(GetHandleSize(h)))))
            return true;
    }
    return false;
}

SInt16 ThrBodTxtCst(const Weg *doc, SInt16 charset, Boolean eightBit)
{
    bool japanese = false, roman = false, allJis = true;
    const auto judge = [&](std::string_view text, SInt16 script) {
        const bool high = std::any_of(text.begin(), text.end(), [](char c) { return UInt8(c) >= 0x80; });
        if (!high)
            return;
        if (script == smJapanese) {
            japanese = true;
            allJis = allJis && SjsTxtIssJis(text);
        } else {
            roman = true;
        }
    };
    for (SInt16 kind : {kWegBody, kWegFooter}) {
        const WegEmt *e = FleWegFndBid(doc, kind);
        Handle h = e ? FleWegGetTxt(e) : nullptr;
        if (!h || !*h)
            continue;
        const std::string_view text(*h, size_t(GetHandleSize(h)));
        WegSpn span;
        if (!FleWegSpnGet(e, UInt32(text.size()), &span)) {
            judge(text, FleWegSptGet(e));
            continue;
        }
        judge(text.substr(0, span.start), FleWegSptGet(e));
        judge(text.substr(span.start, span.length), FleWegSpnSpt(e));
        judge(text.substr(span.start + span.length), FleWegSptGet(e));
    }
    if (charset == kSndChrJpn || (!TxtScpTwoByte() && japanese))
        return allJis && !roman ? kSndChrJpn : kSndChrUtf;
    if (charset == kSndChrLtn && eightBit && ThrBodTxtIssUtf(doc))
        return kSndChrUtf;
    return charset;
}

SInt16 ThrBodTxt(WindowRef window, const char *text, SInt32 length, SInt16 script, Boolean last)
{
    const SndMsg *msg = ThrSndMsg(window);
    if (!msg)
        return 0;
    BodTxtFmt format{msg->charset, msg->eightBit, 0, 0, script, last};
    if (global_prf) {
        format.expandTabs = global_prf->snd_body;
        format.tabWidth = global_prf->tab_width;
    }
    Handle wire = nullptr;
    if (SInt16 err = ThrBodTxtWir(text, length, &format, &wire))
        return err;
    SInt16 err = OtpAsyTxtPutHdl(OtpAsyEptGet(window), wire);
    DisposeHandle(wire);
    return err;
}

SInt16 ThrBodTxtHed(WindowRef window)
{
    const SndMsg *msg = ThrSndMsg(window);
    if (!msg)
        return 0;
    if (SInt16 err = ThrBodBnd(window, false))
        return err;
    const bool qp = msg->eightBit || msg->charset == kSndChrUtf;
    const std::string head = std::string("Content-Type:text/plain; charset=\"") +
                             ThrCmdSndChrNam(msg->charset, msg->eightBit) +
                             "\"\r\nContent-Transfer-Encoding: " + (qp ? "quoted-printable" : "7bit") + "\r\n\r\n";
    return OtpAsySnd(OtpAsyEptGet(window), head.data(), UInt32(head.size()), false);
}

SInt16 ThrCmdSndSmtBodTxt(WindowRef window, const WegEmt *body, const WegEmt *footer)
{
    const SndMsg *msg = ThrSndMsg(window);
    if (!msg)
        return 0;
    if (msg->multipart)
        if (SInt16 err = ThrBodTxtHed(window))
            return err;
    // A text with nothing but object markers sends nothing.
    const auto hasText = [](const WegEmt *e) {
        Handle h = e ? FleWegGetSchTxt(e) : nullptr;
        if (!h || !*h)
            return false;
        const SInt32 n = SInt32(GetHandleSize(h));
        for (SInt32 i = 0; i < n; i++)
            if ((*h)[i] != kObjectMark)
                return true;
        return false;
    };
    for (const WegEmt *e : {body, footer}) {
        if (!hasText(e))
            continue;
        Handle h = FleWegGetSchTxt(e);
        const SInt32 n = SInt32(GetHandleSize(h));
        // The text is copied first: sending yields, and the handle may move.
        std::string text(*h, size_t(n));
        SInt16 script = FleWegSptGet(e);
        // A stretch in the other script goes out in UTF-8 with the rest,
        // each piece converted by its own script.
        WegSpn span;
        if (msg->charset == kSndChrUtf && FleWegSpnGet(e, UInt32(n), &span)) {
            const auto utf = [](std::string_view piece, SInt16 of) {
                return of == smJapanese ? SjsTxtTooUtf(piece) : MacTxtTooUtf(piece);
            };
            const std::string_view all(text);
            text = utf(all.substr(0, span.start), script) + utf(all.substr(span.start, span.length), FleWegSpnSpt(e)) +
                   utf(all.substr(span.start + span.length), script);
            script = kBodSptUtf;
        }
        if (SInt16 err = ThrBodTxt(window, text.data(), SInt32(text.size()), script, e == footer || !hasText(footer)))
            return err;
    }
    return 0;
}
