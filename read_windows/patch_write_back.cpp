#include "read_windows/patch_write_back.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/error_codes.h"
#include "foundation/japanese_text.h"
#include "foundation/latin1_text.h"
#include "foundation/mac_roman_text.h"
#include "foundation/mime_codecs.h"
#include "foundation/shift_jis_unicode.h"
#include "platform/memory/memory.h"
#include "platform/system/script.h"
#include "store/header_conversion.h"
#include "store/mime_parts.h"
#include "store/preferences.h"
#include "views/contents_objects.h"
#include "views/display_parser.h"

namespace {

constexpr FlavorType kCnts = FOUR_CHAR_CODE("Cnts");
constexpr int kDepthMax = kMalParDptMax;

bool Japanese() { return FleTxtCstGet() == kPrfChrJpn; }

// One part of the stored message, as the display walks it.
struct Part {
    // Label: a forwarded message's header as the pane shows it (its head
    // holds the header), written back only by the message's own part.
    enum Kind { Text, Raw, Placard, Hidden, Multi, Label } kind = Hidden;
    std::string head;  // a sub-part: its delimiter line, fields and empty line
    std::string body;  // its body as stored, up to the next delimiter line
    SInt16 type = 0, encoding = 0, charset = 0;
    char charsetName[kFleMsgCstCap] = {};
    bool html = false;
    // Multi: the body's pieces around its parts.
    std::string delimiter, preamble, tail;
    std::vector<std::unique_ptr<Part>> kids;
    // What the edited pane gives it.
    bool assigned = false;
    std::string edited;
    bool placed = false;                // Placard: still in the pane
    std::vector<std::string> after;     // new text parts written after it
};

// How the display takes a part: as the store's table says, except that a
// media type of no row of the table (kind plain text, but the Content-Type
// value holds a "/" and is not text/plain) is shown raw.
SInt16 TypeOf(const char *header, UInt32 length, SInt16 *charset)
{
    const SInt16 kind = FleMsgAnaPrtTyp(header, SInt32(length), 0, charset);
    const char *field;
    const char *fieldEnd;
    if (kind != kCtsTxtPln || !FleMsgFldVal(header, SInt32(length), "content-type", true, &field, &fieldEnd))
        return kind;
    const SInt32 last = SInt32(field - header);
    const char *value = header + last, *end = header + length;
    const char *stop = std::find_if(value, end, [](char c) { return c == ';' || c == '\r'; });
    const bool mediaType = std::find(value, stop, '/') != stop;
    const bool plain = FleMsgFndIsv(header, last, SInt32(stop - header), "text/plain") >= 0;
    return mediaType && !plain ? SInt16(kCtsEnd) : kind;
}

bool HasNonCr(const std::string &s) { return s.find_first_not_of('\r') != std::string::npos; }

void Parse(Part &part, const char *fields, UInt32 fieldsLength, bool top, int depth);

// The parts of a multipart body, each from its delimiter line on.
void ParseMulti(Part &part, int depth)
{
    const std::string text = part.body;  // NUL-terminated copy for the walk
    const char *base = text.c_str();
    const char *start = nullptr, *bodyStart = nullptr, *next = nullptr;
    const char *cursor = base;
    const char *first = MalParFndDlm(base, part.delimiter.c_str());
    part.preamble.assign(base, first ? size_t(first - base) : text.size());
    const char *rest = first ? first : base + text.size();
    while (MalParGetNxt(cursor, &start, &bodyStart, &next, part.delimiter.c_str())) {
        auto kid = std::make_unique<Part>();
        kid->head.assign(start, size_t(bodyStart - start));
        kid->body.assign(bodyStart, size_t(next - bodyStart));
        Parse(*kid, kid->head.data(), UInt32(kid->head.size()), false, depth + 1);
        part.kids.push_back(std::move(kid));
        cursor = next;
        rest = next;
    }
    part.tail.assign(rest, size_t(base + text.size() - rest));
}

// A forwarded message, which the display walks into: a container of one
// part, the message with its own header as that part's head (the blank
// lines before it kept as they stand).  Its header shows in the pane as
// text, but is written back as stored.
void ParseMessage(Part &part, int depth)
{
    part.kind = Part::Multi;
    const std::string &body = part.body;
    const size_t lead = std::min(body.find_first_not_of('\r'), body.size());
    part.preamble = body.substr(0, lead);
    const size_t blank = body.find("\r\r", lead);
    const size_t headEnd = blank == std::string::npos ? body.size() : blank + 2;
    auto label = std::make_unique<Part>();
    label->kind = Part::Label;
    label->head = body.substr(lead, headEnd - lead);
    part.kids.push_back(std::move(label));
    auto kid = std::make_unique<Part>();
    kid->head = body.substr(lead, headEnd - lead);
    kid->body = body.substr(headEnd);
    Parse(*kid, kid->head.data(), UInt32(kid->head.size()), false, depth + 1);
    part.kids.push_back(std::move(kid));
}

void Parse(Part &part, const char *fields, UInt32 fieldsLength, bool top, int depth)
{
    part.type = TypeOf(fields, fieldsLength, &part.charset);
    if (part.charset == kCstOth)
        FleMsgAnaPrtCst(fields, SInt32(fieldsLength), 0, part.charsetName);
    part.encoding = FleMsgAnaPrtEnc(fields, SInt32(fieldsLength), 0);
    OSType creator, type;
    const char *name = FleMsgAnaPrtFln(fields, SInt32(fieldsLength), &creator, &type);
    const bool named = name && *name;
    const bool inl = named && FleMsgAnaPrtInl(fields, SInt32(fieldsLength), 0);
    switch (part.type) {
    case kCtsMltMix:
    case kCtsMltRel:
    case kCtsMltAlt: {
        char *delimiter = depth < kDepthMax ? FleMsgAnaPrtBnd(fields, SInt32(fieldsLength)) : nullptr;
        if (!delimiter) {
            part.kind = Part::Hidden;
            return;
        }
        part.kind = Part::Multi;
        part.delimiter = delimiter;
        std::free(delimiter);
        ParseMulti(part, depth);
        return;
    }
    case kCtsMsg822:
        if (!(named && !inl) && depth < kDepthMax &&
            (part.encoding == 0 || part.encoding == kTrs7bt || part.encoding == kTrs8bt)) {
            ParseMessage(part, depth);
            return;
        }
        [[fallthrough]];
    case kCtsTxtPln:
    case kCtsTxtHtm:
    case kCtsTxt:
        // An HTML file attached by name is a placard of a file, not "HTML".
        part.html = part.type == kCtsTxtHtm && !(named && !inl);
        part.kind = part.html || (named && !inl) ? Part::Placard : Part::Text;
        return;
    case kCtsImgJpg:
    case kCtsImgPct:
    case kCtsImg:
    case kCtsMltDbl:
    case kCtsMltSgl:
    case kCtsAppFle:
    case kCtsAppOct:
    case kCtsAppHqx:
    case kCtsApp:
    case kCtsAud:
    case kCtsVid:
        // An empty part shows nothing (a top-level one as much as any).
        part.kind = HasNonCr(part.body) ? Part::Placard : Part::Hidden;
        return;
    default: part.kind = top ? Part::Text : Part::Raw; return;
    }
}

// The parts the pane shows, in its order.
void Leaves(Part &part, std::vector<Part *> *out)
{
    if (part.kind == Part::Multi) {
        for (auto &kid : part.kids)
            Leaves(*kid, out);
    } else if (part.kind != Part::Hidden) {
        out->push_back(&part);
    }
}

// The parent multipart of every part, for new parts put after a placard.
void Parents(Part &part, Part *parent, std::vector<std::pair<Part *, Part *>> *out)
{
    out->push_back({&part, parent});
    for (auto &kid : part.kids)
        Parents(*kid, &part, out);
}

// Whether a placard of the pane holds this part's data (sub-parts keep their
// own header in it; HTML and top-level parts only their body).
bool Holds(const Part &part, WEObjectReference obj)
{
    const auto *info = reinterpret_cast<const WeeCts *>(WEGetObjectRefCon(obj));
    Handle data = WEGetObjectDataHandle(obj);
    if (!info || !data)
        return false;
    if (info->noHeader)
        return bool(info->html) == part.html;
    // The header is compared: a text part's placard holds its body decoded.
    const std::string whole = part.head + part.body;
    const size_t n = std::min<size_t>(size_t(GetHandleSize(data)), info->headerLength);
    return !part.html && n > 0 && n <= whole.size() && std::memcmp(*data, whole.data(), n) == 0;
}

// iconv over a whole text; a character the target lacks becomes "?".
std::string Recode(const std::string &text, const char *from, const char *to)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return text;
    std::string out;
    char *in = const_cast<char *>(text.data());
    size_t left = text.size();
    char buf[1024];
    while (left > 0) {
        char *o = buf;
        size_t room = sizeof buf;
        const size_t r = iconv(cd, &in, &left, &o, &room);
        out.append(buf, size_t(o - buf));
        if (r == size_t(-1) && errno != E2BIG) {
            out.push_back('?');
            const size_t skip = std::strcmp(from, "UTF-8") == 0 ? Utf8CharacterLength(std::string_view(in, left), 0) : 1;
            in += skip;
            left -= std::min(skip, left);
        }
    }
    char *o = buf;
    size_t room = sizeof buf;
    iconv(cd, nullptr, nullptr, &o, &room);
    out.append(buf, size_t(o - buf));
    iconv_close(cd);
    return out;
}

// The program's text in the charset `name`, read through the table the
// windows draw its script with.
std::string FromProgramText(const std::string &text, const char *name)
{
    return Recode(Japanese() ? SjsTxtTooUtf(text) : MacTxtTooUtf(text), "UTF-8", name);
}

std::string ToCharset(const std::string &text, SInt16 charset, const char *name, bool top)
{
    std::string s = text;
    switch (charset) {
    case kCstSjs: return s;
    case kCstLtn:
        if (Japanese())
            return FromProgramText(s, "ISO-8859-1");
        LtnMapMacTooLtnPtr(s.data(), SInt32(s.size()));
        return s;
    case kCstJis: {
        if (top)
            return s;
        std::string out(3 * s.size() + 2, '\0');
        UInt16 kana = 0;
        UInt32 at = 0;
        out.resize(size_t(KnjCnvSjsTooJis(s.data(), out.data(), SInt32(s.size()), &kana, &at)));
        return out;
    }
    case kCstEuc: {
        if (top)
            return s;
        std::string out(2 * s.size() + 1, '\0');
        out.resize(size_t(KnjCnvSjsTooEuc(s.data(), out.data(), SInt32(s.size()))));
        return out;
    }
    case kCstOth: return top || !name || !*name ? s : FromProgramText(s, name);
    default:
        // Text without a charset was shown as Latin-1 (or as Japanese text
        // already in the program's form).
        if (!Japanese())
            LtnMapMacTooLtnPtr(s.data(), SInt32(s.size()));
        return s;
    }
}

std::string Base64(const std::string &bytes)
{
    std::string out;
    size_t line = 0;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const UInt32 n = bytes.size() - i;
        const UInt32 v = UInt32(UInt8(bytes[i])) << 16 | (n > 1 ? UInt32(UInt8(bytes[i + 1])) << 8 : 0) |
                         (n > 2 ? UInt32(UInt8(bytes[i + 2])) : 0);
        out += global_mim_enc[(v >> 18) & 63];
        out += global_mim_enc[(v >> 12) & 63];
        out += n > 1 ? global_mim_enc[(v >> 6) & 63] : '=';
        out += n > 2 ? global_mim_enc[v & 63] : '=';
        if ((line += 4) >= 76) {
            out += '\r';
            line = 0;
        }
    }
    if (line)
        out += '\r';
    return out;
}

// Quoted-printable with the store's CR line ends.
std::string Quoted(const std::string &bytes)
{
    std::string out;
    size_t from = 0;
    while (from <= bytes.size()) {
        size_t end = bytes.find('\r', from);
        const bool last = end == std::string::npos;
        if (last)
            end = bytes.size();
        if (last && end == from)
            break;
        std::string enc(3 * (end - from) + 3 * ((3 * (end - from)) / 70 + 1) + 4, '\0');
        enc.resize(size_t(QupEnc(bytes.data() + from, enc.data(), SInt32(end - from))));
        for (char c : enc)
            if (c != '\n')
                out += c;
        out += '\r';
        from = end + 1;
    }
    return out;
}

// The written form of a text part's body.
std::string TextBody(const Part &part, const std::string &text, bool top)
{
    return WinRedPchTxtEnc(text, part.charset, part.charsetName, top ? SInt16(0) : part.encoding, top);
}

// A text part's body inside a multipart, up to the delimiter line.  The line
// end before a delimiter belongs to the delimiter: the pane shows it at the
// end of a plain part's text, so it is there already unless the text was
// typed past it; an encoded part's text ends its last line, and the
// delimiter's line end follows the encoding.
std::string SubBody(const Part &part, std::string text)
{
    const bool encoded = part.encoding == kTrsQup || part.encoding == kTrsB64;
    if (encoded && !text.empty() && text.back() != '\r')
        text += '\r';
    std::string body = TextBody(part, text, false);
    if (encoded || body.empty() || body.back() != '\r')
        body += '\r';
    return body;
}

// A text part written from the header of another: `delimiter` in place of
// that header's own first line.
std::string NewPart(const Part *model, const std::string &delimiter, const std::string &text)
{
    std::string head;
    Part plain;
    if (model) {
        const size_t eol = model->head.find('\r');
        head = delimiter + (eol == std::string::npos ? std::string("\r") : model->head.substr(eol));
        plain.charset = model->charset;
        std::memcpy(plain.charsetName, model->charsetName, sizeof plain.charsetName);
        plain.encoding = model->encoding;
    } else {
        const bool jpn = Japanese();
        head = delimiter + "\rContent-Type: text/plain; charset=" + (jpn ? "ISO-2022-JP" : "ISO-8859-1") +
               "\rContent-Transfer-Encoding: " + (jpn ? "7bit" : "quoted-printable") + "\r\r";
        plain.charset = jpn ? kCstJis : kCstLtn;
        plain.encoding = jpn ? 0 : kTrsQup;
    }
    return head + SubBody(plain, text);
}

void Render(const Part &part, std::string *out, bool top);

std::string RenderMulti(const Part &part)
{
    std::string out = part.preamble;
    for (const auto &kid : part.kids) {
        Render(*kid, &out, false);
        for (const std::string &extra : kid->after)
            out += extra;
    }
    // A last part's CR may have been dropped with it: the end line starts a line.
    if (!out.empty() && out.back() != '\r' && !part.tail.empty())
        out += '\r';
    return out + part.tail;
}

void Render(const Part &part, std::string *out, bool top)
{
    switch (part.kind) {
    case Part::Multi:
        *out += part.head;
        *out += RenderMulti(part);
        return;
    case Part::Placard:
        if (part.placed)
            *out += part.head + part.body;
        return;
    case Part::Hidden: *out += part.head + part.body; return;
    case Part::Label: return;
    case Part::Raw:
        // Shown with its header: the pane's text is the whole part.
        if (part.assigned && !part.edited.empty()) {
            *out += part.edited;
            if (out->back() != '\r')
                *out += '\r';
        }
        return;
    case Part::Text: {
        if (top) {
            *out += part.assigned ? TextBody(part, part.edited, true) : part.body;
            return;
        }
        *out += part.head;
        *out += SubBody(part, part.assigned ? part.edited : std::string());
        return;
    }
    }
}

// The text each part showed, for sharing a stretch of the pane between text
// parts that stood next to each other.
std::string Shown(const Part &part)
{
    if (part.kind == Part::Raw)
        return part.head + part.body;
    std::string header = "Content-Type: multipart/mixed; boundary=\"tovano-shown\"\r\r";
    std::string body = "--tovano-shown";
    if (part.kind == Part::Label)
        body += "\rContent-Type: message/rfc822\r\r" + part.head;
    // A sub-part's head begins with its delimiter line; a forwarded
    // message's own header has none.
    const size_t eol = part.head.compare(0, 2, "--") == 0 ? part.head.find('\r') : 0;
    if (part.kind != Part::Label)
        body += eol == std::string::npos ? std::string("\r") : eol == 0 ? "\r" + part.head : part.head.substr(eol);
    body += part.body;
    if (body.back() != '\r')
        body += '\r';
    body += "--tovano-shown--\r";
    Handle out = NewHandle(0);
    if (!out)
        return std::string();
    // Short of memory the text would be cut; none at all leaves the stretch
    // to the first part, as for a part whose text cannot be told.
    std::string text;
    if (MalPar(header.data(), UInt32(header.size()), body.data(), UInt32(body.size()), out, nullptr, nullptr, 0) == 0)
        text.assign(*out, size_t(GetHandleSize(out)));
    DisposeHandle(out);
    return text;
}

// Shares a stretch of the pane between the text parts it stands for: parts
// whose text still opens (or closes) the stretch keep it, the rest goes to
// the first part left.
void Share(const std::vector<Part *> &parts, const std::string &stretch)
{
    if (parts.size() == 1) {
        parts[0]->assigned = true;
        parts[0]->edited = stretch;
        return;
    }
    size_t lo = 0, hi = parts.size(), from = 0, to = stretch.size();
    for (; lo < hi; lo++) {
        const std::string s = Shown(*parts[lo]);
        if (s.empty() || to - from < s.size() || stretch.compare(from, s.size(), s) != 0)
            break;
        parts[lo]->assigned = true;
        parts[lo]->edited = s;
        from += s.size();
    }
    for (; hi > lo + 1; hi--) {
        const std::string s = Shown(*parts[hi - 1]);
        if (s.empty() || to - from < s.size() || stretch.compare(to - s.size(), s.size(), s) != 0)
            break;
        parts[hi - 1]->assigned = true;
        parts[hi - 1]->edited = s;
        to -= s.size();
    }
    for (size_t k = lo; k < hi; k++) {
        parts[k]->assigned = true;
        parts[k]->edited = k == lo ? stretch.substr(from, to - from) : std::string();
    }
}

}  // namespace

std::string WinRedPchTxtEnc(const std::string &text, SInt16 charset, const char *charsetName, SInt16 encoding,
                            bool top)
{
    std::string bytes = ToCharset(text, charset, charsetName, top);
    if (encoding == kTrsQup)
        return Quoted(bytes);
    if (encoding == kTrsB64) {
        // Text travels in base64 with CR LF line ends.
        std::string crlf;
        for (char c : bytes) {
            crlf += c;
            if (c == '\r')
                crlf += '\n';
        }
        return Base64(crlf);
    }
    return bytes;
}

SInt16 WinRedPchBodBld(const char *header, UInt32 headerLength, const char *body, UInt32 bodyLength, WEReference pane,
                       std::string *out, UInt8 *placards)
{
    *placards = 0;
    out->clear();
    Part root;
    root.body.assign(body, bodyLength);
    Parse(root, header, headerLength, true, 0);
    std::vector<Part *> leaves;
    Leaves(root, &leaves);

    // The pane cut at its placards: stretches of text and the objects between.
    Handle textHandle = WEGetText(pane);
    const SInt32 length = WEGetTextLength(pane);
    const char *text = textHandle && length > 0 ? *textHandle : "";
    std::vector<std::string> stretches;
    std::vector<WEObjectReference> objects;
    SInt32 from = 0;
    WEObjectReference obj = nullptr;
    for (SInt32 at = WEFindNextObject(-1, &obj, pane); at >= 0 && at < length; at = WEFindNextObject(at, &obj, pane)) {
        if (WEGetObjectType(obj) != kCnts)
            continue;
        SInt32 end = at;
        // The CR the display puts before each placard is not the message's.
        if (end > from && text[end - 1] == '\r')
            end--;
        stretches.emplace_back(text + from, size_t(end - from));
        objects.push_back(obj);
        from = at + 1;
    }
    stretches.emplace_back(text + from, size_t(length - from));

    // Each placard of the pane finds its part, in order; a part whose placard
    // was deleted is left out.
    std::vector<size_t> cut;  // leaf index of each matched placard
    size_t next = 0;
    std::vector<size_t> objectLeaf(objects.size(), SIZE_MAX);
    for (size_t k = 0; k < objects.size(); k++) {
        for (size_t i = next; i < leaves.size(); i++) {
            if (leaves[i]->kind == Part::Placard && Holds(*leaves[i], objects[k])) {
                leaves[i]->placed = true;
                objectLeaf[k] = i;
                next = i + 1;
                *placards = 1;
                break;
            }
        }
    }
    std::vector<std::pair<Part *, Part *>> parents;
    Parents(root, nullptr, &parents);
    auto parentOf = [&](const Part *p) -> Part * {
        for (auto &[child, parent] : parents)
            if (child == p)
                return parent;
        return nullptr;
    };
    const Part *model = nullptr;
    for (Part *leaf : leaves)
        if (leaf->kind == Part::Text && !model && leaf != &root)
            model = leaf;

    // The stretch before the first kept placard, between two, after the last.
    size_t lo = 0;
    Part *before = nullptr;  // the placard the stretch follows
    size_t stretch = 0;
    auto take = [&](size_t hi) {
        std::vector<Part *> texts;
        for (size_t i = lo; i < hi; i++)
            if (leaves[i]->kind == Part::Text || leaves[i]->kind == Part::Raw || leaves[i]->kind == Part::Label)
                texts.push_back(leaves[i]);
        const std::string &s = stretches[stretch];
        if (!texts.empty()) {
            Share(texts, s);
        } else if (HasNonCr(s) && before) {
            if (Part *parent = parentOf(before); parent && parent->kind == Part::Multi && !parent->delimiter.empty())
                before->after.push_back(NewPart(model, parent->delimiter, s));
        } else if (HasNonCr(s) && root.kind == Part::Multi && !root.kids.empty() && !root.delimiter.empty()) {
            // Text above the first part's placard goes first.
            root.preamble += NewPart(model, root.delimiter, s);
        }
    };
    for (size_t k = 0; k < objects.size(); k++) {
        if (objectLeaf[k] == SIZE_MAX) {
            // A placard of no part of this message: its text joins the next stretch.
            stretches[stretch + 1] = stretches[stretch] + stretches[stretch + 1];
            stretch++;
            continue;
        }
        take(objectLeaf[k]);
        before = leaves[objectLeaf[k]];
        lo = objectLeaf[k] + 1;
        stretch++;
    }
    take(leaves.size());

    if (root.kind == Part::Multi)
        *out = RenderMulti(root);
    else if (root.kind == Part::Placard)
        *out = root.placed ? root.body : stretches.back();
    else if (root.kind == Part::Hidden)
        *out = root.body;
    else
        Render(root, out, true);
    return 0;
}
