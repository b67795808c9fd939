#include "views/part_export.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/charset_text.h"
#include "foundation/error_codes.h"
#include "foundation/memory_utils.h"
#include "foundation/mime_codecs.h"
#include "foundation/pascal_strings.h"
#include "views/display_parser.h"
#include "platform/files/file_media.h"
#include "platform/files/folder_paths.h"
#include "platform/memory/memory.h"
#include "platform/services/mime_table.h"
#include "shell/cursor_region.h"
#include "shell/finder_events.h"
#include "shell/global_records.h"
#include "store/attachment_decoders.h"
#include "store/header_conversion.h"
#include "store/mime_parts.h"
#include "store/name_reports.h"
#include "store/store_reports.h"
#include "store/temporary_files.h"

namespace {

constexpr OSType kUnknown = FOUR_CHAR_CODE("????");
constexpr OSType kText = FOUR_CHAR_CODE("TEXT");
// The name of a part that has none, before its extension.
constexpr const char *kWeeExpPlain = "Attachment";

// The object's part, checked: the record's lengths lie inside the data.
struct Part {
    const char *data = nullptr;
    UInt32 size = 0;
    const WeeCts *rec = nullptr;
    const char *body = nullptr;
    UInt32 bodyLength = 0;
    // Why the file was not written: the code of its making, else 0.
    mutable SInt16 err = 0;
};

[[nodiscard]] bool PartGet(const char *data, UInt32 size, const WeeCts *rec, Part *part)
{
    if (!data || !rec)
        return false;
    part->data = data;
    part->size = size;
    part->rec = rec;
    UInt32 top = rec->noHeader ? 0 : rec->headerLength;
    if (top > part->size || rec->bodyLength > part->size - top)
        return false;
    part->body = WeeExp_get_top(part->data, rec);
    part->bodyLength = rec->bodyLength;
    return true;
}

// The extension of a nameless part's file, from its type, so that the
// desktop opens it for what it is: ".html" for an HTML part, else what the
// MIME table gives the part's media type; none when no table knows it.
std::string WeeExp_suffix(const char *data, UInt32 size, const WeeCts *rec)
{
    (void)data;
    (void)size;
    std::string mime = rec->kind == kCtsTxtHtm ? std::string("text/html") : std::string(rec->mediaType);
    if (mime.empty()) {
        switch (rec->kind) {
        case kCtsTxtPln:
        case kCtsTxt: mime = "text/plain"; break;
        case kCtsImgJpg: mime = "image/jpeg"; break;
        case kCtsMsg822: mime = "message/rfc822"; break;
        case kCtsAppHqx: mime = "application/mac-binhex40"; break;
        default: break;
        }
    }
    const std::string extension = MimeExtensionOfType(mime);
    // A table's word is a short run of plain letters and digits, or nothing.
    if (extension.empty() || extension.size() > 8 || !std::all_of(extension.begin(), extension.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c));
        }))
        return {};
    return "." + extension;
}

[[nodiscard]] bool Put(FSSpec *spec, const void *bytes, UInt32 length, OSType creator, OSType type, const Part &p, UInt8 toDesktop)
{
    if (!bytes && length > 0)
        return false;
    const std::string suffix = WeeExp_suffix(p.data, p.size, p.rec);
    // A name the set-up's script cannot hold is written as the sender gave it.
    const char *real = p.rec->realName[0] ? p.rec->realName : nullptr;
    // A part without a name (a page, a picture) goes under a plain one, with
    // the extension its type has: the name it is opened and sent under.
    Str255 plain;
    PavMscC2P(plain, (std::string(kWeeExpPlain) + suffix).c_str());
    const unsigned char *wanted = p.rec->fileName[0] ? p.rec->fileName : plain;
    p.err = FleTmpPut(spec, bytes, long(length), creator, type, wanted, toDesktop, suffix.c_str(), real);
    return p.err == 0;
}

// The body as the wire gave it: where the body is the store's text (its
// line ends CR), each line end is this system's LF, as a CR LF is made when a
// file comes through a mail program; a body the walk decoded from base64 is
// the file's bytes already.
std::string WeeExp_wire(const Part &p)
{
    std::string bytes(p.body, p.bodyLength);
    if (p.rec->storeLines)
        std::replace(bytes.begin(), bytes.end(), '\r', '\n');
    return bytes;
}

// Encoded bytes of the body decoded by `decode` (in place; it answers the
// new length) and written, an empty result as an empty file.
[[nodiscard]] bool PutDecoded(FSSpec *spec, const Part &p, std::string bytes, UInt8 toDesktop,
                              SInt32 (*decode)(char *, SInt32))
{
    const SInt32 n = bytes.empty() ? 0 : decode(bytes.data(), SInt32(bytes.size()));
    return n >= 0 && Put(spec, bytes.data(), UInt32(n), p.rec->creator, p.rec->type, p, toDesktop);
}

// One sub-part of an AppleDouble part, base64-decoded: its bytes, or an empty
// string when nothing came out.  *err becomes kErrMemory when memory ran out.
std::string SubPartBytes(const char *body, const char *next, SInt16 *err)
{
    const char *start = body;
    UInt32 length = UInt32(next - body);
    WeeExp_fit_bod(&start, &length);
    if (length == 0)
        return std::string();
    char *buf = static_cast<char *>(std::malloc(length));
    if (!buf) {
        *err = kErrMemory;
        return std::string();
    }
    SInt32 n = MimDecB64(buf, start, SInt32(length));
    std::string out(buf, size_t(n > 0 ? n : 0));
    std::free(buf);
    return out;
}

// The charset a text part's file is in: the part's own, or UTF-8 for the
// store's text of a part that named none.
std::string WeeExp_charset(const WeeCts *rec)
{
    if (rec->charsetName[0])
        return rec->charsetName;
    return rec->storeText ? "UTF-8" : "";
}

// Whether an HTML text declares its charset itself (a meta element that
// names one) within the part a browser looks at for it.
bool WeeExp_html_charset(const std::string &html)
{
    std::string head = html.substr(0, 4096);
    for (char &c : head)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (size_t at = head.find("<meta"); at != std::string::npos; at = head.find("<meta", at + 5)) {
        const size_t end = head.find('>', at);
        if (head.substr(at, end == std::string::npos ? std::string::npos : end - at).find("charset") !=
            std::string::npos)
            return true;
    }
    return false;
}

// Says the charset at the top of an HTML text that says none: after its
// head, html or doctype tag when it has one, else first.
void WeeExp_html_meta(std::string *html, const std::string &charset)
{
    if (charset.empty() || WeeExp_html_charset(*html))
        return;
    std::string head = html->substr(0, 4096);
    for (char &c : head)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    size_t at = 0;
    for (const char *tag : {"<head", "<html", "<!doctype"}) {
        const size_t open = head.find(tag);
        const size_t close = open == std::string::npos ? open : head.find('>', open);
        if (close != std::string::npos) {
            at = close + 1;
            break;
        }
    }
    html->insert(at, "<meta charset=\"" + charset + "\">");
}

// A text part's file: its bytes, as the sender had them.  The store's text
// of a converted message goes back to the part's charset (else UTF-8), and
// the store's CR line ends become this system's LF.  A page shown as one
// (not a file attached by name), opened, is told its charset when it does
// not say it; an attached file, and a forward's copy (whose part says the
// charset), go as they came.
[[nodiscard]] bool WeeExp_text(FSSpec *spec, const Part &p, UInt8 place)
{
    OSType creator = p.rec->creator;
    if (creator == kUnknown && global_icf)
        creator = p.rec->kind == kCtsTxtHtm ? global_icf->hlp_web : global_icf->hlp_edt;
    OSType type = p.rec->type == kUnknown ? kText : p.rec->type;
    if (UInt32(p.body - p.data) + p.bodyLength > p.size)
        return false;
    std::string bytes = WeeExp_wire(p);
    const std::string charset = WeeExp_charset(p.rec);
    if (p.rec->storeText) {
        std::string back;
        const SInt16 source = SInt16(p.rec->storeText - 1);
        if (ChsCnvBck(charset.data(), SInt32(charset.size()), source, bytes.data(), bytes.size(), &back) ||
            ChsCnvBck("UTF-8", 5, source, bytes.data(), bytes.size(), &back))
            bytes = std::move(back);
    }
    if (p.rec->kind == kCtsTxtHtm && p.rec->html && place != kTmpPlcAta)
        WeeExp_html_meta(&bytes, charset);
    return Put(spec, bytes.data(), UInt32(bytes.size()), creator, type, p, place);
}

[[nodiscard]] bool WeeExp_misc_base64(FSSpec *spec, const Part &p, UInt8 toDesktop)
{
    std::string bytes(p.bodyLength, '\0');
    const SInt32 n = p.bodyLength == 0 ? 0 : MimDecB64(bytes.data(), p.body, SInt32(p.bodyLength));
    return n >= 0 && Put(spec, bytes.data(), UInt32(n), p.rec->creator, p.rec->type, p, toDesktop);
}

// Quoted-printable's line ends are the file's: read as the wire gave them.
[[nodiscard]] bool WeeExp_misc_qp(FSSpec *spec, const Part &p, UInt8 toDesktop)
{
    return PutDecoded(spec, p, WeeExp_wire(p), toDesktop, QupDec);
}

// A uuencoded text's lines only carry it: read as the store keeps them.
[[nodiscard]] bool WeeExp_uudecode(FSSpec *spec, const Part &p, UInt8 toDesktop)
{
    return PutDecoded(spec, p, std::string(p.body, p.bodyLength), toDesktop, UuuDec);
}

[[nodiscard]] bool WeeExp_misc(FSSpec *spec, const Part &p, UInt8 toDesktop)
{
    const std::string bytes = WeeExp_wire(p);
    return Put(spec, bytes.data(), UInt32(bytes.size()), p.rec->creator, p.rec->type, p, toDesktop);
}

[[nodiscard]] bool WeeExp_binhex(FSSpec *spec, const Part &p, UInt8 toDesktop)
{
    if (p.bodyLength == 0)
        return false;
    BhxDec dec;
    FleDecBhxBeg(&dec, spec, toDesktop);
    FleDecBhxPut(&dec, p.body, p.bodyLength);
    if (FleDecBhxEnd(&dec) == 0)
        return true;
    // A fork whose checksum failed leaves its file whole: no file of this
    // text is to be trusted, so it goes (the decoder removed any other).
    if (dec.created && !dec.aborted) {
        (void)FSpDelete(spec);  // a file never handed on only takes room
        FleTmpAtaFdrDel(spec);
    }
    return false;
}

// A BinHex text that makes no file (lengths that lie, a text cut short, a
// checksum that fails) is kept as it came: the text itself, with this
// system's line ends, under the part's name; a program that reads BinHex
// may judge it.
[[nodiscard]] bool WeeExp_binhex_text(FSSpec *spec, const Part &p, UInt8 toDesktop)
{
    std::string text(p.body, p.bodyLength);
    std::replace(text.begin(), text.end(), '\r', '\n');
    *spec = FSSpec{};
    return Put(spec, text.data(), UInt32(text.size()), kUnknown, kText, p, toDesktop);
}

[[nodiscard]] bool WeeExp_apple_double(FSSpec *spec, const Part &p, UInt8 toDesktop)
{
    // The header ends where the body begins; with the body alone there is none.
    UInt32 headerLength = p.rec->noHeader ? 0 : p.rec->headerLength;
    char *delimiter = FleMsgAnaPrtBnd(p.data, SInt32(headerLength));
    // The boundary scanner needs a NUL-terminated text.
    std::string text(p.data, p.size);
    SInt16 err = delimiter ? 0 : SInt16(kDecFail);
    ApdDec dec{};
    dec.desktop = toDesktop;
    dec.file = spec;
    dec.creator = p.rec->creator;
    dec.type = p.rec->type;
    std::memcpy(spec->name, p.rec->fileName, std::min<size_t>(p.rec->fileName[0], 63) + 1);
    spec->name[0] = UInt8(std::min<size_t>(p.rec->fileName[0], 63));
    const char *part = nullptr, *body = nullptr, *next = nullptr;
    if (!err && !MalParGetNxt(text.c_str(), &part, &body, &next, delimiter))
        err = kDecFail;
    if (!err) {
        std::string header = SubPartBytes(body, next, &err);
        // Nothing decoded makes no file: that is a failure, not a success.
        if (!err)
            err = header.empty()
                      ? SInt16(kDecFail)
                      : FleDecApdRsc(&dec, reinterpret_cast<const UInt8 *>(header.data()), UInt32(header.size()));
    }
    if (!err && MalParGetNxt(next, &part, &body, &next, delimiter)) {
        std::string fork = SubPartBytes(body, next, &err);
        if (!err && !fork.empty())
            err = FleDecApdDat(&dec, reinterpret_cast<const UInt8 *>(fork.data()), UInt32(fork.size()));
    }
    std::free(delimiter);
    FleDecApdEnd(&dec);
    return err == 0 && dec.created;
}

}  // namespace

const char *WeeExp_get_top(const char *data, const WeeCts *record)
{
    return record->noHeader ? data : data + record->headerLength;
}

void WeeExp_fit_bod(const char **start, UInt32 *length)
{
    while (*length > 0 && **start == '\r') {
        (*start)++;
        (*length)--;
    }
    while (*length > 0 && (*start)[*length - 1] == '\r')
        (*length)--;
}

namespace {

[[nodiscard]] bool WeeExp_part(const Part &p, UInt8 place, FSSpec *spec)
{
    const WeeCts *rec = p.rec;
    switch (rec->kind) {
    case kCtsTxtPln:
    case kCtsTxt:
    case kCtsMsg822:
    case kCtsTxtHtm: return WeeExp_text(spec, p, place);
    case kCtsMltDbl: return WeeExp_apple_double(spec, p, place);
    case kCtsAppHqx: return WeeExp_binhex(spec, p, place);
    default: break;
    }
    switch (rec->encoding) {
    case kTrsB64: return WeeExp_misc_base64(spec, p, place);
    case kTrsQup: return WeeExp_misc_qp(spec, p, place);
    case kTrsUue: return WeeExp_uudecode(spec, p, place);
    default: return WeeExp_misc(spec, p, place);
    }
}

}  // namespace

bool WeeExpPrt(const char *data, UInt32 size, const WeeCts *rec, UInt8 place, FSSpec *spec, SInt16 *code)
{
    Part p;
    if (code)
        *code = kErrCreate;
    if (!PartGet(data, size, rec, &p))
        return false;
    *spec = FSSpec{};
    // Each decoder makes its file where it is asked: a desktop folder that
    // is not there is found missing once, before any of them.
    SInt16 vRef = 0;
    SInt32 dir = 0;
    if (place == kTmpPlcDsk && FindFolder(kOnSystemDisk, kDesktopFolderType, kDontCreateFolder, &vRef, &dir) != noErr) {
        if (code)
            *code = kErrNoDesktop;
        return false;
    }
    if (!WeeExp_part(p, place, spec)) {
        if (rec->kind != kCtsAppHqx || !WeeExp_binhex_text(spec, p, place)) {
            if (code && p.err)
                *code = p.err;
            return false;
        }
        (void)FSpSetMediaType(spec, "application/mac-binhex40", std::string());  // unkept, it goes as its name says
        return true;
    }
    // What the part said of its bytes stays with them (a forward sends the
    // part's own type): a file system without the attributes keeps none.
    // An AppleDouble or BinHex part's type is that of its wrapping, not of
    // the file inside, which has its Finder type and name.
    // A plain text inside ('TEXT') says it is one.
    if (rec->kind == kCtsMltDbl || rec->kind == kCtsAppHqx) {
        FInfo info{};
        if (FSpGetFInfo(spec, &info) == noErr && info.fdType == kText)
            (void)FSpSetMediaType(spec, "text/plain", std::string());  // unkept, the file goes as its type says
        return true;
    }
    const bool text = rec->kind == kCtsTxtPln || rec->kind == kCtsTxt || rec->kind == kCtsTxtHtm;
    const std::string media = rec->kind == kCtsTxtHtm && !rec->mediaType[0] ? "text/html" : rec->mediaType;
    if (!media.empty())
        (void)FSpSetMediaType(spec, media, text ? WeeExp_charset(rec) : std::string());
    // A forward's copy keeps the id a page finds it by.
    if (place == kTmpPlcAta && rec->contentId[0])
        (void)FSpSetContentId(spec, rec->contentId);  // unkept, the file goes as a file
    return true;
}

Handle WeeExp(WEObjectReference obj, UInt8 toDesktop)
{
    CsrSetAlt(kCsrBsy);
    const WeeCts *rec = obj ? static_cast<const WeeCts *>(WEGetObjectRefCon(obj)) : nullptr;
    Handle data = obj ? WEGetObjectDataHandle(obj) : nullptr;
    if (!rec || !data || !*data) {
        CsrSetAlt(0);
        return nullptr;
    }
    // The decoders read the data in place: it must not move meanwhile.
    const SInt8 state = HGetState(data);
    HLock(data);
    FSSpec spec{};
    // What is written here is handed to another program (opened, dragged
    // out): its data alone, no sidecar beside it.
    SInt16 code = 0;
    const bool ok =
        WeeExpPrt(*data, UInt32(GetHandleSize(data)), rec, toDesktop ? kTmpPlcDsk : kTmpPlcOut, &spec, &code);
    HSetState(data, state);
    Handle out = nullptr;
    if (ok) {
        out = PavMemNewHdl(Size(sizeof(FSSpec)));
        if (out)
            std::memcpy(*out, &spec, sizeof(FSSpec));
        ExtFdrUpd();
    }
    CsrSetAlt(0);
    if (!ok) {
        // The user asked for a file and gets none: said, the desktop
        // folder named as its file system holds it.
        DlgInfPrmClr();
        if (code == kErrNoDesktop)
            DlgInfNewUtf(kDlgInfKndCau, code, FindFolderPath(kDesktopFolderType).c_str());
        else
            DlgInfNew(kDlgInfKndCau, code, nullptr);
    }
    return out;
}
