// UTF-8 text parts of a multipart message kept in Shift_JIS.
#include "store/utf8_text_parts.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "foundation/charset_text.h"
#include "foundation/mbox_lines.h"
#include "foundation/mime_codecs.h"
#include "foundation/strings.h"
#include "foundation/text_utils.h"
#include "store/header_conversion.h"
#include "store/message_scripts.h"
#include "store/mime_parts.h"

namespace {

// Nested multiparts deeper than this are not walked into (the read window
// shows nothing of them either).
constexpr size_t kU8pDptMax = 64;
// Forwarded messages held one inside the other, with no delimiter between
// them, deeper than this are copied as they came.
constexpr size_t kU8pMsgMax = 16;
// What is held of one part before it is given up and copied as it came.
constexpr size_t kU8pHedCap = 16384;
constexpr size_t kU8pTxtCap = size_t(8) << 20;
// A line longer than this is no delimiter: it goes on in pieces.
constexpr size_t kU8pLinKep = 4096;
// Room the first text part's header leaves in the window where
// FleMsgIssJpnDcl looks: the copy may put a '>' before a separator line
// earlier in the body, and "Shift_JIS" is longer than "UTF-8".
constexpr UInt32 kU8pScnMrg = 256;

enum class U8pStt { pass, head, text };

constexpr char kCty[] = "Content-Type:";
constexpr SInt32 kCtyLen = sizeof kCty - 1;

}  // namespace

struct FleMsgU8p {
    bool convert = false;
    std::vector<std::string> delimiters;  // "--" and the boundary of each level, outermost first
    U8pStt state = U8pStt::pass;
    std::string line;       // the line being read, held whole
    bool longLine = false;  // the line being read goes on in pieces
    std::string head;       // the held part's header, its empty line included
    std::string text;       // the held text part's body as it came, CR line ends
    SInt16 encoding = 0;
    UInt32 fed = 0;       // bytes of the body seen, a line end counted as one
    UInt32 headAt = 0;    // where the held part's header began
    size_t messages = 0;  // forwarded messages entered since the last delimiter
    bool first = false;   // a text part was met
    bool early = false;   // ... beginning within the window
    ChsU8Tly tally{};     // of the text parts met
    ChsU8Tly part{};      // of the one held
};

namespace {

void U8pApp(std::string *out, const char *bytes, size_t n, bool ended)
{
    if (!out)
        return;
    out->append(bytes, n);
    if (ended)
        *out += '\r';
}

// The level whose delimiter line `line` is (the outermost that fits: a
// delimiter of an outer body ends every part inside it), or -1; *closing
// tells whether it is the closing one.  As the read window reads them: the
// delimiter, then the line's end, a blank or "--".
int U8pDlm(const FleMsgU8p *walk, const char *line, size_t n, bool *closing)
{
    if (n < 2 || line[0] != '-' || line[1] != '-')
        return -1;
    for (size_t level = 0; level < walk->delimiters.size(); level++) {
        const std::string &d = walk->delimiters[level];
        if (n < d.size() || d.compare(0, d.size(), line, d.size()) != 0)
            continue;
        const size_t rest = n - d.size();
        const char *after = line + d.size();
        *closing = rest >= 2 && after[0] == '-' && after[1] == '-';
        if (rest == 0 || *closing || after[0] == ' ' || after[0] == '\t')
            return int(level);
    }
    return -1;
}

// The held part goes out as it came; the walk copies the rest of it.
void U8pRaw(FleMsgU8p *walk, std::string *out)
{
    if (walk->convert && out) {
        out->append(walk->head);
        out->append(walk->text);
    }
    walk->head.clear();
    walk->text.clear();
    walk->state = U8pStt::pass;
}

// Bytes of the line being read, in the place the state gives them.
void U8pPut(FleMsgU8p *walk, const char *bytes, size_t n, bool ended, std::string *out)
{
    switch (walk->state) {
    case U8pStt::pass:
        if (walk->convert)
            U8pApp(out, bytes, n, ended);
        return;
    case U8pStt::head:
        U8pApp(&walk->head, bytes, n, ended);
        if (walk->head.size() > kU8pHedCap)
            U8pRaw(walk, out);
        return;
    case U8pStt::text:
        U8pApp(&walk->text, bytes, n, ended);
        if (walk->text.size() > kU8pTxtCap)
            U8pRaw(walk, out);
        return;
    }
}

// The header with the Content-Type's charset made Shift_JIS and the
// transfer encoding 8bit; false when the charset cannot be found in the
// field's plain form (nothing is then changed).
bool U8pHedSjs(const std::string &head, std::string *result)
{
    const char *h = head.data();
    const SInt32 n = SInt32(head.size());
    const char *value;
    const char *end;
    if (!FleMsgFldVal(h, n, "content-type", true, &value, &end))
        return false;
    const char *field = value - kCtyLen;  // FleMsgFldVal finds the name at the start of a line
    SInt32 at = 0, stop = 0;
    if (!FleMsgCtyU8Rng(field, SInt32(end - field), &at, &stop))
        return false;
    struct Edit {
        size_t at, length;
        const char *with;
    } edits[2] = {{size_t(field - h) + size_t(at), size_t(stop - at), "Shift_JIS"}, {0, 0, nullptr}};
    if (FleMsgFldVal(h, n, "content-transfer-encoding", false, &value, &end))
        edits[1] = {size_t(value - h), size_t(end - value), " 8bit"};
    *result = head;
    // The later edit first, so that the earlier one's place stays.
    if (edits[1].with && edits[1].at > edits[0].at)
        std::swap(edits[0], edits[1]);
    for (const Edit &e : edits)
        if (e.with)
            result->replace(e.at, e.length, e.with);
    return true;
}

// The held text part's text as Shift_JIS lines ending in CR, each that reads
// as a separator line behind a '>' as the store keeps such lines; false
// when a line of it would read as a delimiter of the body.  *utf8 gets the
// decoded text.
bool U8pTxtSjs(const FleMsgU8p *walk, std::string *utf8, std::string *sjis)
{
    *utf8 = walk->text;
    if (walk->encoding == kTrsB64 || walk->encoding == kTrsQup) {
        // As the read window decodes a part: the blank lines around it go.
        size_t from = 0, to = utf8->size();
        while (from < to && (*utf8)[from] == '\r')
            from++;
        while (to > from && (*utf8)[to - 1] == '\r')
            to--;
        *utf8 = utf8->substr(from, to - from);
        char *b = utf8->data();
        const SInt32 n =
            walk->encoding == kTrsB64 ? MimDecB64(b, b, SInt32(utf8->size())) : QupDec(b, SInt32(utf8->size()));
        utf8->resize(size_t(n > 0 ? n : 0));
    }
    std::string converted;
    if (!ChsCnvAll("UTF-8", 5, kChsTgtSjs, utf8->data(), utf8->size(), &converted))
        return false;
    for (char &c : converted)
        if (c == 0)
            c = ' ';  // a NUL would end the text wherever it is read
    converted.resize(size_t(TxtCrf(converted.data(), SInt32(converted.size()))));
    if (converted.empty() || converted.back() != '\r')
        converted += '\r';
    sjis->clear();
    sjis->reserve(converted.size());
    for (size_t at = 0; at < converted.size();) {
        const size_t end = converted.find('\r', at);
        const std::string one = converted.substr(at, end - at);
        bool closing = false;
        if (U8pDlm(walk, one.data(), one.size(), &closing) >= 0)
            return false;
        if (one.compare(0, 5, "From ") == 0 && TxtIssDvd(one.c_str(), nullptr))
            *sjis += '>';
        *sjis += one;
        *sjis += '\r';
        at = end + 1;
    }
    return true;
}

// The held text part ends: converted, or tallied.
void U8pTxtEnd(FleMsgU8p *walk, std::string *out)
{
    std::string utf8, sjis, head;
    // Only text that is UTF-8 throughout: a part whose bytes are no UTF-8
    // (a wrong label, a body that is not what its encoding says) keeps them.
    walk->part = ChsU8Tly{};
    const bool whole = U8pTxtSjs(walk, &utf8, &sjis);
    if (whole)
        ChsU8TlyRun(&walk->part, utf8.data(), utf8.size());
    if (!whole || utf8.empty() || walk->part.bad || walk->part.kept || !U8pHedSjs(walk->head, &head)) {
        U8pRaw(walk, out);
        return;
    }
    if (walk->convert) {
        if (out) {
            out->append(head);
            out->append(sjis);
        }
    } else {
        if (!walk->first)
            walk->early = walk->headAt + UInt32(walk->head.size()) + kU8pScnMrg <= kFleMsgJpnScn;
        walk->first = true;
        walk->tally.sjsOnly += walk->part.sjsOnly;
        walk->tally.macOnly += walk->part.macOnly;
    }
    walk->head.clear();
    walk->text.clear();
    walk->state = U8pStt::pass;
}

// Whether the part whose header is h[0, n) is attached as a file: it has
// a name and is not shown inline.
bool U8pAta(const char *h, SInt32 n)
{
    const char *file = FleMsgAnaPrtFln(h, n, nullptr, nullptr);
    return file && *file && !FleMsgAnaPrtInl(h, n, 0);
}

// Whether the body of a message/rfc822 part (or message) whose header is
// h[0, n) is read as the message it holds: one shown as text, whose lines
// are not hidden in a transfer encoding.
bool U8pMsgOpn(const char *h, SInt32 n)
{
    const SInt16 encoding = FleMsgAnaPrtEnc(h, n, 0);
    return (encoding == 0 || encoding == kTrs7bt || encoding == kTrs8bt) && !U8pAta(h, n);
}

// The held header ended with its empty line: a nested multipart's
// boundary is taken, a forwarded message's own header is read next as a
// part's, a UTF-8 text part is held, anything else goes on as it came.
void U8pHedEnd(FleMsgU8p *walk, std::string *out)
{
    const char *h = walk->head.data();
    const SInt32 n = SInt32(walk->head.size());
    SInt16 charset = kCstNon;
    const SInt16 kind = FleMsgAnaPrtTyp(h, n, 0, &charset);
    if (kind == kCtsMltMix || kind == kCtsMltRel || kind == kCtsMltAlt) {
        if (walk->delimiters.size() < kU8pDptMax)
            if (char *d = FleMsgAnaPrtBnd(h, n)) {
                walk->delimiters.emplace_back(d);
                std::free(d);
            }
        U8pRaw(walk, out);
        return;
    }
    if (kind == kCtsMsg822) {
        const bool open = walk->messages < kU8pMsgMax && U8pMsgOpn(h, n);
        U8pRaw(walk, out);
        if (open) {
            walk->messages++;
            walk->state = U8pStt::head;
            walk->headAt = walk->fed;
        }
        return;
    }
    char name[kFleMsgCstCap] = {};
    if (charset == kCstOth)
        FleMsgAnaPrtCst(h, n, 0, name);
    const SInt16 encoding = FleMsgAnaPrtEnc(h, n, 0);
    const bool attached = U8pAta(h, n);
    std::string rewritten;
    if ((kind != kCtsTxtPln && kind != kCtsTxt) || !ChsIsUtf8(name, SInt32(std::strlen(name))) || attached ||
        encoding == kTrsUue || !U8pHedSjs(walk->head, &rewritten)) {
        U8pRaw(walk, out);
        return;
    }
    walk->encoding = encoding;
    walk->text.clear();
    walk->state = U8pStt::text;
}

// A whole line (walk->line) was read.
void U8pWhl(FleMsgU8p *walk, std::string *out)
{
    const std::string &line = walk->line;
    bool closing = false;
    const int level = U8pDlm(walk, line.data(), line.size(), &closing);
    if (level < 0) {
        const bool headEnds = walk->state == U8pStt::head && line.empty();
        U8pPut(walk, line.data(), line.size(), true, out);
        if (headEnds && walk->state == U8pStt::head)
            U8pHedEnd(walk, out);
        return;
    }
    if (walk->state == U8pStt::text)
        U8pTxtEnd(walk, out);
    else
        U8pRaw(walk, out);  // a header the delimiter cut short
    walk->delimiters.resize(size_t(level) + (closing ? 0 : 1));
    walk->messages = 0;
    if (walk->convert)
        U8pApp(out, line.data(), line.size(), true);
    if (!closing) {
        walk->state = U8pStt::head;
        walk->headAt = walk->fed;
    }
}

}  // namespace

FleMsgU8p *FleMsgU8pNew(const char *header, UInt32 length, bool convert)
{
    if (!header)
        return nullptr;
    const SInt16 kind = FleMsgAnaPrtTyp(header, SInt32(length), 0, nullptr);
    if (kind == kCtsMsg822) {
        // A forwarded message alone: its body begins with the header of
        // the message it holds.
        if (!U8pMsgOpn(header, SInt32(length)))
            return nullptr;
        auto *walk = new (std::nothrow) FleMsgU8p;
        if (walk) {
            walk->convert = convert;
            walk->state = U8pStt::head;
            walk->messages = 1;
        }
        return walk;
    }
    if (kind != kCtsMltMix && kind != kCtsMltRel && kind != kCtsMltAlt)
        return nullptr;
    char *d = FleMsgAnaPrtBnd(header, SInt32(length));
    if (!d)
        return nullptr;
    auto *walk = new (std::nothrow) FleMsgU8p;
    if (walk) {
        walk->convert = convert;
        walk->delimiters.emplace_back(d);
    }
    std::free(d);
    return walk;
}

void FleMsgU8pFre(FleMsgU8p *walk) { delete walk; }

void FleMsgU8pLin(FleMsgU8p *walk, const char *text, size_t n, bool ended, std::string *out)
{
    if (!walk)
        return;
    walk->fed += UInt32(n) + (ended ? 1 : 0);
    if (walk->longLine) {
        U8pPut(walk, text, n, ended, out);
        walk->longLine = !ended;
        return;
    }
    walk->line.append(text, n);
    if (!ended) {
        if (walk->line.size() > kU8pLinKep) {
            U8pPut(walk, walk->line.data(), walk->line.size(), false, out);
            walk->line.clear();
            walk->longLine = true;
        }
        return;
    }
    U8pWhl(walk, out);
    walk->line.clear();
}

void FleMsgU8pEnd(FleMsgU8p *walk, std::string *out)
{
    if (!walk)
        return;
    if (!walk->line.empty()) {
        U8pPut(walk, walk->line.data(), walk->line.size(), false, out);
        walk->line.clear();
    }
    walk->longLine = false;
    if (walk->state == U8pStt::text)
        U8pTxtEnd(walk, out);
    else
        U8pRaw(walk, out);
}

bool FleMsgU8pIssSjs(const FleMsgU8p *walk) { return walk && walk->early && ChsU8TlyIssSjs(&walk->tally); }

ChsU8Tly FleMsgU8pTly(const FleMsgU8p *walk) { return walk ? walk->tally : ChsU8Tly{}; }

bool FleMsgU8pMor(const FleMsgU8p *walk)
{
    return walk && (walk->first || walk->fed <= kFleMsgJpnScn || walk->state == U8pStt::text);
}

bool FleMsgCtyU8Rng(const char *line, SInt32 length, SInt32 *atOut, SInt32 *endOut)
{
    if (length < kCtyLen || PavStdStrCmpIsvSizPat(line, kCty, UInt32(length), UInt32(kCtyLen)) != 0)
        return false;
    SInt32 at = 0, end = 0;
    if (!FleMsgCtyCstRng(line, length, &at, &end))
        return false;
    const SInt32 quoted = end - at >= 2 && line[at] == '"' ? 1 : 0;
    if (!ChsIsUtf8(line + at + quoted, end - at - 2 * quoted))
        return false;
    *atOut = at;
    *endOut = end;
    return true;
}

SInt32 FleMsgParCtySjs(char *line, SInt32 length, UInt32 room)
{
    SInt32 at = 0, end = 0;
    if (!FleMsgCtyU8Rng(line, length, &at, &end))
        return length;
    static const char kSjs[] = "Shift_JIS";
    const SInt32 n = SInt32(sizeof kSjs - 1);
    const SInt32 grown = length - (end - at) + n;
    if (UInt32(grown) + 1 > room)
        return length;  // no room: the body stays in the text mode's script
    std::memmove(line + at + n, line + end, size_t(length - end));
    std::memcpy(line + at, kSjs, size_t(n));
    line[grown] = 0;
    return grown;
}
