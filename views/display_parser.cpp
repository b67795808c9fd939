#include "views/display_parser.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/charset_text.h"
#include "foundation/error_codes.h"
#include "foundation/japanese_text.h"
#include "foundation/latin1_text.h"
#include "foundation/mime_codecs.h"
#include "foundation/pascal_strings.h"
#include "foundation/text_utils.h"
#include "foundation/user_text.h"
#include "platform/files/file_media.h"
#include "views/body_insertion.h"
#include "shell/read_window_record.h"
#include "platform/system/system.h"
#include "shell/pictures.h"
#include "store/header_conversion.h"
#include "store/header_originals.h"
#include "store/message_scripts.h"
#include "store/mime_parts.h"
#include "store/preferences.h"
#include "store/user_files.h"
#include "views/contents_objects.h"

namespace {

constexpr FlavorType kCnts = FOUR_CHAR_CODE("Cnts");

SInt32 gMemLmt = -1;  // MalParTstMemLmt

// The first occurrence of `needle` in the NUL-terminated `text`, or with
// `end` in [text, end), where a NUL is a byte like any other.  Unlike strstr
// this never looks at the text past the match, so a walk over a large body
// stays linear whatever the library (or a checker) does in strstr.
const char *MalParFnd(const char *text, const char *needle, size_t n, const char *end = nullptr)
{
    if (end) {
        for (const char *p = text; p < end && size_t(end - p) >= n; p++)
            if (*p == needle[0] && std::memcmp(p, needle, n) == 0)
                return p;
        return nullptr;
    }
    for (const char *p = text; *p; p++)
        if (*p == needle[0] && std::strncmp(p, needle, n) == 0)
            return p;
    return nullptr;
}

// NUL bytes made blanks: in a part's own header, as in the message's (where
// the store keeps them so), and in text shown in the window.
void MalParNulBlk(char *text, size_t length)
{
    for (char *p = text; (p = static_cast<char *>(std::memchr(p, 0, length - size_t(p - text)))) != nullptr;)
        *p++ = ' ';
}

// One part as the walk hands it down.  The file name points at the store's
// look-up buffer, which stays valid until the next part's look-up.
struct MalPrt {
    SInt16 kind = 0;
    SInt16 encoding = 0;
    SInt16 charset = 0;
    char charsetName[kFleMsgCstCap] = {};  // of kCstOth
    const char *fileName = nullptr;
    const char *realName = nullptr;  // UTF-8, when the name's own form is not fileName's
    UInt8 inl = 0;
    OSType creator = FOUR_CHAR_CODE("????");
    OSType type = FOUR_CHAR_CODE("????");
    UInt8 top = 0;
    char *header = nullptr;
    char *body = nullptr;
    UInt32 headerLength = 0;
    UInt32 bodyLength = 0;
    // Of a message that is one HTML page: its Content-Type as it came, kept
    // by the store beside the one it made name Shift_JIS (empty otherwise).
    std::string pageType;
    // The header's own fields.  headerLength may grow past them over blank
    // lines the body gives up, which for the message itself lie in another
    // buffer.
    UInt32 fieldsLength = 0;
};

// What stays the same over one message.
struct MalCtx {
    SInt32 cursor = -1;  // offset of the last embedded object met
    Handle out = nullptr;
    WindowRef window = nullptr;
    WinRedRfc *record = nullptr;
    WEReference we = nullptr;
    MalParAtaFnc sink = nullptr;  // without a window: takes the placards' parts
    void *sinkRef = nullptr;
    MalParShwFnc shown = nullptr;  // without a window: takes what the window would show
    void *shownRef = nullptr;
    UInt8 keptJapanese = 0;  // the store keeps the message's own text in Shift_JIS
    bool textOnly = false;   // without a window: the text alone, no file quoted as text
    bool afterLabel = false;  // the last piece shown was a placard's label
};

[[nodiscard]] SInt16 MalParPrt(MalPrt &part, MalCtx &ctx, int depth);

// The body of a part that becomes a file, as the part holds it.  Base64 and
// uuencoded text, and a BinHex or AppleDouble wrapping (read by their own
// decoders), have no line ends of their own: the CRs around them go.  A body
// that is its own bytes (7bit, 8bit, binary, quoted-printable) keeps its
// first and last line ends; only the one before the next delimiter goes,
// which belongs to the delimiter.
void MalParFleBod(MalPrt &part)
{
    const bool wrapped = part.kind == kCtsMltDbl || part.kind == kCtsAppHqx || part.encoding == kTrsB64 ||
                         part.encoding == kTrsUue;
    if (wrapped)
        MalPar_fit_bod(&part.body, &part.bodyLength, &part.headerLength);
    else if (!part.top && part.bodyLength > 0 && part.body[part.bodyLength - 1] == '\r')
        part.bodyLength--;
}

// The store's look-up answers 0 both without a Content-Type and for a media
// type of no row.  The display tells them apart: a type/subtype of no row is
// shown raw; a value that is no media type at all counts as missing, so the
// part reads as plain text (as RFC 2045 asks).
SInt16 MalParTyp(const char *header, UInt32 length, SInt16 *charset)
{
    const SInt16 kind = FleMsgAnaPrtTyp(header, SInt32(length), 0, charset);
    if (kind != kCtsTxtPln)
        return kind;
    const char *field;
    const char *fieldEnd;
    if (!FleMsgFldVal(header, SInt32(length), "content-type", true, &field, &fieldEnd))
        return kind;
    const SInt32 value = SInt32(field - header);
    SInt32 end = value;
    bool slash = false;
    for (; end < SInt32(length) && header[end] != ';' && header[end] != '\r'; end++)
        slash = slash || header[end] == '/';
    const bool plain = FleMsgFndIsv(header, value, end, "text/plain") >= 0;
    return slash && !plain ? SInt16(kCtsEnd) : kind;
}

void ReadCodes(MalPrt &part, const char *header, UInt32 length)
{
    part.kind = MalParTyp(header, length, &part.charset);
    if (part.charset == kCstOth)
        FleMsgAnaPrtCst(header, SInt32(length), 0, part.charsetName);
    part.encoding = FleMsgAnaPrtEnc(header, SInt32(length), 0);
    part.fileName = FleMsgAnaPrtFln(header, SInt32(length), &part.creator, &part.type);
    part.realName = FleMsgAnaPrtFlnUtf();
    // An empty name is no name.
    if (part.fileName && !*part.fileName)
        part.fileName = part.realName = nullptr;
    part.inl = part.fileName ? UInt8(FleMsgAnaPrtInl(header, SInt32(length), 0)) : 0;
}

// The media type the header's last Content-Type field names, lower case,
// into `media` (empty when there is none or it is no type/subtype of the
// lengths and characters a media type may have).  Only the field itself
// counts, never the words "content-type:" inside another field's value or a
// longer field name.
void MalParMedTyp(const char *header, UInt32 length, char media[kMediaTypeCap])
{
    media[0] = 0;
    const char *field;
    const char *fieldEnd;
    if (!FleMsgFldVal(header, SInt32(length), "content-type", true, &field, &fieldEnd))
        return;
    const SInt32 end = SInt32(fieldEnd - header);
    SInt32 value = SInt32(field - header);
    while (value < end &&
           (header[value] == ' ' || header[value] == '\t' || header[value] == '\r' || header[value] == '\n'))
        value++;
    size_t n = 0;
    for (SInt32 at = value; at < end; at++) {
        const unsigned char c = static_cast<unsigned char>(header[at]);
        if (c == ';' || c <= 0x20 || c >= 0x7F)
            break;
        if (n == kMediaTypeCap - 1) {
            media[0] = 0;
            return;
        }
        media[n++] = char(std::tolower(c));
    }
    media[MediaTypeIs(std::string_view(media, n)) ? n : 0] = 0;
}

// Whether the body of a message that is one HTML text is the store's text of
// it: the store keeps such a page as it came, but a page filed by an older
// store was converted like any text, and such bytes no longer read in the
// charset the header names (two-byte Shift_JIS in ISO-2022-JP or EUC-JP, or
// Shift_JIS or Mac Roman that is no UTF-8).  A page in a charset of one byte
// a character reads either way and is taken as it came.
bool MalParHtmOld(const MalPrt &part)
{
    const auto *p = reinterpret_cast<const UInt8 *>(part.body);
    const UInt32 n = part.bodyLength;
    if (part.charset == kCstJis) {
        for (UInt32 i = 0; i < n; i++)
            if (p[i] >= 0x80)
                return true;
        return false;
    }
    if (part.charset == kCstEuc) {
        for (UInt32 i = 0; i < n; i++)
            if (p[i] >= 0x80 && p[i] < 0xA1 && p[i] != 0x8E && p[i] != 0x8F)
                return true;
        return false;
    }
    if (!ChsIsUtf8(part.charsetName, SInt32(std::strlen(part.charsetName))))
        return false;
    for (UInt32 i = 0; i < n; i++)
        if (p[i] >= 0x80)
            return !ChsTxtIssUtf8(part.body, n);
    return false;
}

// The id the header's first Content-ID field gives, without its angle
// brackets, into `id` (empty when there is none or it is no such id).
void MalParCid(const char *header, UInt32 length, char id[kContentIdCap])
{
    id[0] = 0;
    const char *field;
    const char *fieldEnd;
    if (!FleMsgFldVal(header, SInt32(length), "content-id", false, &field, &fieldEnd))
        return;
    std::string_view value(field, size_t(fieldEnd - field));
    const size_t open = value.find('<');
    const size_t close = open == std::string_view::npos ? open : value.find('>', open);
    if (close == std::string_view::npos)
        return;
    value = value.substr(open + 1, close - open - 1);
    if (!ContentIdIs(value))
        return;
    std::memcpy(id, value.data(), value.size());
    id[value.size()] = 0;
}

// What a file made of the part says of it: its media type, charset and
// Content-ID.
void MalParMedRec(const MalPrt &part, WeeCts *record)
{
    MalParCid(part.header, part.fieldsLength, record->contentId);
    MalParMedTyp(part.header, part.fieldsLength, record->mediaType);
    FleMsgAnaPrtCst(part.header, SInt32(part.fieldsLength), 0, record->charsetName);
    record->storeLines = part.top || part.encoding != kTrsB64;
    if (!part.pageType.empty()) {
        FleMsgAnaPrtCst(part.pageType.data(), SInt32(part.pageType.size()), 0, record->charsetName);
        return;  // the page's own bytes
    }
    // A message in one of these charsets was made the store's text as it came in.
    if (!part.top || (part.charset != kCstJis && part.charset != kCstEuc && part.charset != kCstOth))
        return;
    if (part.kind == kCtsTxtHtm && !MalParHtmOld(part))
        return;
    const bool japanese = part.charset != kCstOth || FleTxtCstGet() == kPrfChrJpn;
    record->storeText = UInt8((japanese ? kChsTgtSjs : kChsTgtMac) + 1);
    if (!record->charsetName[0])
        std::strcpy(record->charsetName, part.charset == kCstJis ? "ISO-2022-JP" : part.charset == kCstEuc ? "EUC-JP" : "");
}

bool PicturesOff() { return global_prf && BitTst(global_prf->bits_b, kPrfB_RedMime); }

// Whether a forwarded message, shown whole as text, declares Japanese text
// (store/message_scripts.h): the store keeps such a message in Shift_JIS,
// and its UTF-8 text parts converted, in any set-up.
bool MalParMsgJpn(const MalPrt &part)
{
    return part.kind == kCtsMsg822 && FleMsgIssJpnDcl(part.header, part.fieldsLength, part.body, part.bodyLength);
}

// Converts a text span to Mac text: in place when the result is no longer
// than the span, else into *grown (which then holds the text to show, and
// the span stays as it was).  The converters end their output with a NUL,
// which for a span that does not shrink falls on the byte after it (the next
// part's delimiter): that byte is put back.
void ConvertText(MalPrt &part, std::string *grown)
{
    SInt32 length = SInt32(part.bodyLength);
    const char after = part.body[length];
    length = TxtCrf(part.body, length);
    const bool japanese = FleTxtCstGet() == kPrfChrJpn;
    bool other = false;
    std::string converted;
    switch (part.charset) {
    case kCstLtn:
        if (japanese)
            other = ChsCnvAll("ISO-8859-1", 10, kChsTgtSjs, part.body, size_t(length), &converted);
        else
            LtnMapLtnTooMacPtr(part.body, length);
        break;
    case kCstJis:
    case kCstEuc:
        // The store has already converted a message that is itself
        // ISO-2022-JP or EUC-JP.  A part may grow (a JIS X 0201 Roman yen
        // sign takes two bytes).
        if (!part.top) {
            FleMsgCnvKnjApp(part.body, length, part.charset == kCstEuc ? SInt16(kKnjCdeEuc) : SInt16(kKnjCdeNon),
                            &converted);
            other = true;
        }
        break;
    case kCstSjs: break;
    case kCstOth:
        // The store converts a message that is itself in such a charset too.
        if (!part.top)
            other = ChsCnvAll(part.charsetName, SInt32(std::strlen(part.charsetName)),
                              japanese ? kChsTgtSjs : kChsTgtMac, part.body, size_t(length), &converted);
        break;
    default:
        // ISO-2022-JP or EUC-JP made Shift_JIS in a Japanese set-up, and
        // in a forwarded message that declares Japanese in any.
        if (japanese || MalParMsgJpn(part)) {
            FleMsgCnvKnjApp(part.body, length, kKnjCdeNon, &converted);
            other = true;
        } else {
            LtnMapLtnTooMacPtr(part.body, length);
        }
        break;
    }
    if (other && converted.size() <= size_t(length)) {
        std::memcpy(part.body, converted.data(), converted.size());
        length = SInt32(converted.size());
    } else if (other) {
        *grown = std::move(converted);
        length = SInt32(part.bodyLength);
    }
    part.body[part.bodyLength] = after;
    part.bodyLength = UInt32(length);
}

bool MalParIssJpn(const MalPrt &part, const char *text, SInt32 length);

// Hands one piece of what the window shows to the shown walk's taker.  A
// label stands on a line of its own: text after it starts a new line.
[[nodiscard]] SInt16 MalParShwPut(MalCtx &ctx, const char *bytes, SInt32 length, SInt16 source, bool label = false)
{
    if (ctx.afterLabel && !label) {
        ctx.afterLabel = false;
        if (SInt16 err = ctx.shown("\r", 1, FleUsrTxtPrg(), ctx.shownRef))
            return err;
    }
    if (length <= 0)
        return 0;
    return ctx.shown(bytes, length, source, ctx.shownRef);
}

// A placard as text: its label (the real name when the part has one) on a
// line of its own, as the window draws it.
[[nodiscard]] SInt16 MalParShwLbl(const MalPrt &part, MalCtx &ctx, UInt8 html)
{
    if (SInt16 err = MalParShwPut(ctx, "\r", 1, FleUsrTxtPrg(), true))
        return err;
    ctx.afterLabel = true;
    if (!html && part.realName && *part.realName)
        return MalParShwPut(ctx, part.realName, SInt32(std::strlen(part.realName)), kUsrTxtUtf, true);
    Str255 name{}, label;
    if (part.fileName)
        PavMscC2P(name, part.fileName);
    WeeHdlCts_label(label, html, name);
    // A name is in the store's text of the message; the other labels are
    // the program's own words.
    const SInt16 source = part.fileName && !html && ctx.keptJapanese ? SInt16(kUsrTxtSjs) : FleUsrTxtPrg();
    return MalParShwPut(ctx, reinterpret_cast<const char *>(label + 1), label[0], source, true);
}

// A text part as text.  What the store keeps as it came is read as it
// came: an ISO-8859-1 text by ISO-8859-1, another charset straight into
// UTF-8, so that no letter is lost on the way through the program's text.
// Everything else is the window's text, read by the script of the face it
// is drawn in.
[[nodiscard]] SInt16 MalParShwTxt(MalPrt &part, MalCtx &ctx)
{
    const char after = part.body[part.bodyLength];
    const SInt32 fixed = TxtCrf(part.body, SInt32(part.bodyLength));
    part.body[part.bodyLength] = after;
    part.bodyLength = UInt32(fixed);
    if (part.charset == kCstLtn)
        return MalParShwPut(ctx, part.body, fixed, kUsrTxtLtn);
    std::string utf8;
    if (part.charset == kCstOth && !part.top &&
        ChsCnvAll(part.charsetName, SInt32(std::strlen(part.charsetName)), kChsTgtUtf, part.body, size_t(fixed),
                  &utf8))
        return MalParShwPut(ctx, utf8.data(), SInt32(utf8.size()), kUsrTxtUtf);
    std::string grown;
    ConvertText(part, &grown);
    const char *text = grown.empty() ? part.body : grown.data();
    const SInt32 length = grown.empty() ? SInt32(part.bodyLength) : SInt32(grown.size());
    const bool japanese = MalParIssJpn(part, text, length) || (part.top && ctx.keptJapanese);
    return MalParShwPut(ctx, text, length, japanese ? SInt16(kUsrTxtSjs) : FleUsrTxtPrg());
}

// A placard for the part: a 'Cnts' object holding the raw part (its header
// too when it lies inside a multipart body and is not HTML, so that it can
// be decoded again by its own header).
[[nodiscard]] SInt16 MalParPrt_attach(MalPrt &part, MalCtx &ctx, PicHandle picture, UInt8 html)
{
    const UInt8 bodyOnly = part.top || html;
    const char *data = bodyOnly ? part.body : part.header;
    const UInt32 length = bodyOnly ? part.bodyLength : part.headerLength + part.bodyLength;
    if (!ctx.window && ctx.shown)
        return MalParShwLbl(part, ctx, html);
    if (!ctx.window) {
        // The walk for a forward: the part as a placard would hold it (an
        // HTML text too: the forward carries every part).
        if (!ctx.sink)
            return 0;
        WeeCts *record = WeeCtsNew(part.kind, part.encoding, part.creator, part.type, length, part.headerLength,
                                   part.bodyLength, part.fileName, nullptr, nullptr, bodyOnly, html);
        if (!record)
            return kErrMemory;
        MalParMedRec(part, record);
        WeeCtsSetRealName(record, part.realName);
        const SInt16 err = ctx.sink(data, length, record, ctx.sinkRef);
        std::free(record);
        return err;
    }
    Handle h = gMemLmt >= 0 && length > UInt32(gMemLmt) ? nullptr : NewHandle(Size(length));
    WeeCts *record = h ? WeeCtsNew(part.kind, part.encoding, part.creator, part.type, length, part.headerLength,
                                   part.bodyLength, part.fileName, picture, nullptr, bodyOnly, html)
                       : nullptr;
    if (!record || WEInsert("\r", 1, nullptr, nullptr, ctx.we) != noErr) {
        // A part that cannot be shown would vanish from the message (and from
        // an edited copy saved later): this is reported, not skipped.
        DisposeHandle(h);
        std::free(record);
        if (picture)
            KillPicture(picture);
        return kErrMemory;
    }
    if (length)
        std::memcpy(*h, data, length);
    MalParMedRec(part, record);
    WeeCtsSetRealName(record, part.realName);
    WeeHdlCtsNewClc(ctx.we, html, part.fileName, picture, nullptr, record->realName);
    if (WEInsertObject(kCnts, h, Point{0, 0}, ctx.we) != noErr) {
        std::free(record);
        if (picture)
            KillPicture(picture);
        return 0;
    }
    WEObjectReference obj = nullptr;
    const SInt32 at = WEFindNextObject(ctx.cursor, &obj, ctx.we);
    if (at >= 0 && obj) {
        ctx.cursor = at;
        WESetObjectRefCon(obj, record);
    } else {
        std::free(record);
        if (picture)
            KillPicture(picture);
    }
    if (ctx.record)
        ctx.record->obj_cnt++;
    return 0;
}

[[nodiscard]] SInt16 MalPar_picture(MalPrt &part, MalCtx &ctx)
{
    if (!ctx.window && !ctx.sink && !ctx.shown)
        return 0;
    MalParFleBod(part);
    if (part.bodyLength == 0 && !part.fileName)
        return 0;
    PicHandle picture = nullptr;
    if (ctx.window && part.encoding == kTrsB64 && !PicturesOff()) {
        // Decoded aside: the part keeps its base64 text for export.
        if (char *buf = static_cast<char *>(std::malloc(part.bodyLength))) {
            const SInt32 n = MimDecB64(buf, part.body, SInt32(part.bodyLength));
            if (n > 0)
                picture = part.kind == kCtsImgJpg ? JpgDec(buf, n) : JpgDecGip(buf, n);
            std::free(buf);
        }
    }
    return MalParPrt_attach(part, ctx, picture, 0);
}

// Whether a text part, as converted above, is Shift_JIS: a part in a
// Japanese charset, or a forwarded message that declares one, as soon as it
// holds more than ASCII (the store or the conversion made it Shift_JIS in
// every set-up), and under the Japanese text mode any part that reads as
// Shift_JIS.
bool MalParIssJpn(const MalPrt &part, const char *text, SInt32 length)
{
    if (part.charset == kCstJis || part.charset == kCstEuc || part.charset == kCstSjs || MalParMsgJpn(part)) {
        for (SInt32 i = 0; i < length; i++)
            if (UInt8(text[i]) >= 0x80)
                return true;
        return false;
    }
    return FleTxtCstGet() == kPrfChrJpn && KnjIssSjs(text, length);
}

[[nodiscard]] SInt16 MalPar_text(MalPrt &part, MalCtx &ctx)
{
    // An HTML text is the placard "HTML document"; an HTML file attached by
    // its name is a file like any other, shown by that name.
    const bool htmlKind = part.kind == kCtsTxtHtm;
    const bool attached = part.fileName && !part.inl;
    const UInt8 html = htmlKind && !attached;
    if (!part.top) {
        switch (part.encoding) {
        case kTrsB64:
            MalPar_fit_bod(&part.body, &part.bodyLength, &part.headerLength);
            part.bodyLength = UInt32(MimDecB64(part.body, part.body, SInt32(part.bodyLength)));
            break;
        case kTrsQup:
            // A file's (and a page's) last line end is its own: of a file
            // only the line end before the delimiter goes, of a shown text
            // every CR around it.
            if (html || attached)
                MalParFleBod(part);
            else
                MalPar_fit_bod(&part.body, &part.bodyLength, &part.headerLength);
            part.bodyLength = UInt32(QupDec(part.body, SInt32(part.bodyLength)));
            break;
        case kTrsUue: MalPar_fit_bod(&part.body, &part.bodyLength, &part.headerLength); break;
        default:
            // The line end before the next delimiter is the delimiter's: it
            // is no part of a file made of the part.  A reply's quote keeps
            // it, as the line that parts one text from the next.
            if ((html || (part.fileName && !part.inl)) && (ctx.window || ctx.sink || ctx.shown) &&
                part.bodyLength > 0 && part.body[part.bodyLength - 1] == '\r')
                part.bodyLength--;
            break;
        }
        if (ctx.record && !ctx.record->prt_hed) {
            char *copy = static_cast<char *>(std::malloc(part.headerLength + 1));
            if (!copy)
                return kErrMemory;
            std::memcpy(copy, part.header, part.headerLength);
            copy[part.headerLength] = 0;
            ctx.record->prt_hed = copy;
        }
    }
    // An attached file keeps its bytes: only text shown in the window is
    // made the program's own.
    // (A walk without window or sink quotes it as text, a page never.)
    if (ctx.shown)
        return html || attached ? MalParPrt_attach(part, ctx, nullptr, html) : MalParShwTxt(part, ctx);
    std::string grown;
    if (!htmlKind && !(attached && (ctx.window || ctx.sink)))
        ConvertText(part, &grown);
    // A NUL in text shown in the window is a blank; an attached file and a
    // quote keep their bytes.
    if (ctx.window && !html && !attached) {
        if (grown.empty())
            MalParNulBlk(part.body, part.bodyLength);
        else
            MalParNulBlk(grown.data(), grown.size());
    }
    const char *text = grown.empty() ? part.body : grown.data();
    const SInt32 textLength = grown.empty() ? SInt32(part.bodyLength) : SInt32(grown.size());
    if (!ctx.window) {
        if (ctx.sink && (html || attached))
            return MalParPrt_attach(part, ctx, nullptr, html);
        return htmlKind || (ctx.textOnly && attached) ? 0 : TxtHdlCat(ctx.out, text, textLength);
    }
    if (html || attached)
        return MalParPrt_attach(part, ctx, nullptr, html);
    return WinRedWeeInsFnt(ctx.window, text, textLength, MalParIssJpn(part, text, textLength), ctx.we);
}

// Whether a forwarded message (message/rfc822) is walked into as the
// message it is: one in no transfer encoding that is not attached as a file.
bool MalParMsgOpn(const MalPrt &part)
{
    const bool plain = part.encoding == 0 || part.encoding == kTrs7bt || part.encoding == kTrs8bt;
    return part.kind == kCtsMsg822 && plain && !(part.fileName && !part.inl);
}

// The header of a forwarded message as the window shows it: each line's
// encoded words decoded into the store's text (Shift_JIS where the line
// holds Japanese), then the empty line that ends it.
[[nodiscard]] SInt16 MalParMsgHed(const char *header, UInt32 length, MalCtx &ctx)
{
    std::string line;
    for (UInt32 at = 0; at < length;) {
        const void *cr = std::memchr(header + at, '\r', length - at);
        const UInt32 end = cr ? UInt32(static_cast<const char *>(cr) - header) : length;
        // Room for the words to grow as they are decoded and converted.
        const SInt32 n = SInt32(end - at);
        line.assign(header + at, size_t(n));
        line.resize(size_t(n) * 3 + 64);
        SInt32 shown = n;
        FleMsgParCnvHedJpn(&shown, line.data(), SInt32(line.size()), ctx.keptJapanese != 0);
        line.resize(size_t(std::max<SInt32>(shown, 0)));
        MalParNulBlk(line.data(), line.size());
        line += '\r';
        const bool eight = std::any_of(line.begin(), line.end(), [](char c) { return UInt8(c) >= 0x80; });
        const bool japanese = eight && (ctx.keptJapanese || FleTxtCstGet() == kPrfChrJpn ||
                                        KnjIssSjs(line.data(), SInt32(line.size())));
        SInt16 err = 0;
        if (ctx.shown)
            err = MalParShwPut(ctx, line.data(), SInt32(line.size()), japanese ? SInt16(kUsrTxtSjs) : FleUsrTxtPrg());
        else if (ctx.window)
            err = WinRedWeeInsFnt(ctx.window, line.data(), SInt32(line.size()), japanese, ctx.we);
        else if (!ctx.sink)
            err = TxtHdlCat(ctx.out, line.data(), SInt32(line.size()));
        if (err)
            return err;
        at = end + 1;
    }
    if (ctx.shown)
        return MalParShwPut(ctx, "\r", 1, FleUsrTxtPrg());
    if (ctx.window)
        return WinRedWeeIns(ctx.window, "\r", 1, ctx.we);
    return ctx.sink ? 0 : TxtHdlCat(ctx.out, "\r", 1);
}

// A forwarded message: its header shown as text, then its body walked as
// the part its own header makes it (text shown as text, files as placards
// that open and forward as any part).
[[nodiscard]] SInt16 MalPar_message(MalPrt &part, MalCtx &ctx, int depth)
{
    if (!ctx.window && !ctx.sink && !ctx.shown && !ctx.out)
        return 0;
    char *text = part.body;
    UInt32 length = part.bodyLength;
    while (length > 0 && *text == '\r') {
        text++;
        length--;
    }
    const char *blank = MalParFnd(text, "\r\r", 2, text + length);
    const UInt32 fields = blank ? UInt32(blank - text) + 1 : length;
    const UInt32 headed = blank ? fields + 1 : length;
    if (SInt16 err = MalParMsgHed(text, fields, ctx))
        return err;
    MalPrt inner;
    inner.header = text;
    inner.headerLength = inner.fieldsLength = headed;
    inner.body = text + headed;
    inner.bodyLength = length - headed;
    MalParNulBlk(inner.header, inner.headerLength);
    ReadCodes(inner, inner.header, inner.headerLength);
    return MalParPrt(inner, ctx, depth + 1);
}

// The walk over a multipart body: each part from its delimiter line to the
// next delimiter.  The first failure ends it.
// A NUL inside a part is only a byte: the walk runs to the body's end, so
// that it hides neither that part nor any after it.
[[nodiscard]] SInt16 MalPar_sub_part(char *body, const char *end, const char *delimiter, MalCtx &ctx, int depth)
{
    const char *cursor = body;
    const char *start = nullptr, *bodyStart = nullptr, *next = nullptr;
    while (MalParGetNxt(cursor, &start, &bodyStart, &next, delimiter, end)) {
        MalPrt part;
        // The text is the caller's own (MalPar takes it writable).
        MalParNulBlk(const_cast<char *>(start), size_t(bodyStart - start));
        part.header = const_cast<char *>(start);
        part.body = const_cast<char *>(bodyStart);
        part.headerLength = part.fieldsLength = UInt32(bodyStart - start);
        part.bodyLength = UInt32(next - bodyStart);
        ReadCodes(part, part.header, part.headerLength);
        cursor = next;
        if (SInt16 err = MalParPrt(part, ctx, depth + 1))
            return err;
    }
    return 0;
}

[[nodiscard]] SInt16 MalParPrt(MalPrt &part, MalCtx &ctx, int depth)
{
    switch (part.kind) {
    case kCtsMltMix:
    case kCtsMltRel:
    case kCtsMltAlt: {
        if (depth >= kMalParDptMax)
            return 0;
        char *delimiter = FleMsgAnaPrtBnd(part.header, SInt32(part.headerLength));
        if (!delimiter)
            return 0;
        if (part.top && ctx.record) {
            std::strncpy(ctx.record->bnd, delimiter, kWinRedStrCap - 1);
            ctx.record->bnd[kWinRedStrCap - 1] = 0;
        }
        // The walk stays inside this part: a nested multipart that reuses an
        // outer boundary would otherwise walk the parts after it again, once
        // per level, which mail can make exponential.
        const char saved = part.body[part.bodyLength];
        part.body[part.bodyLength] = 0;
        const SInt16 err = MalPar_sub_part(part.body, part.body + part.bodyLength, delimiter, ctx, depth);
        part.body[part.bodyLength] = saved;
        std::free(delimiter);
        return err;
    }
    case kCtsImgJpg:
    case kCtsImgPct:
    case kCtsImg: return MalPar_picture(part, ctx);
    case kCtsTxtPln:
    case kCtsTxtHtm:
    case kCtsTxt: return MalPar_text(part, ctx);
    case kCtsMsg822:
        if (MalParMsgOpn(part) && depth < kMalParDptMax)
            return MalPar_message(part, ctx, depth);
        return MalPar_text(part, ctx);
    case kCtsMltDbl:
    case kCtsMltSgl:
    case kCtsAppFle:
    case kCtsAppOct:
    case kCtsAppHqx:
    case kCtsApp:
    case kCtsAud:
    case kCtsVid:
        if (!ctx.window && !ctx.sink && !ctx.shown)
            return 0;
        MalParFleBod(part);
        if (part.bodyLength == 0 && !part.fileName)
            return 0;
        return MalParPrt_attach(part, ctx, nullptr, 0);
    default:
        // Enriched text and types we do not know: shown as they stand, a
        // sub-part with its own header lines.
        if (ctx.shown) {
            if (!part.top)
                if (SInt16 err = MalParShwPut(ctx, part.header, SInt32(part.headerLength), FleUsrTxtPrg()))
                    return err;
            return MalParShwPut(ctx, part.body, SInt32(part.bodyLength), FleUsrTxtPrg());
        }
        if (part.top)
            return WinRedWeeIns(ctx.window, part.body, SInt32(part.bodyLength), ctx.we);
        if (SInt16 err = WinRedWeeIns(ctx.window, part.header, SInt32(part.headerLength), ctx.we))
            return err;
        return WinRedWeeIns(ctx.window, part.body, SInt32(part.bodyLength), ctx.we);
    }
}

// The message itself as the walk's first part.
void MalParTop(MalPrt &part, const char *header, UInt32 headerLength, char *body, UInt32 bodyLength)
{
    ReadCodes(part, header, headerLength);
    part.top = 1;
    if (part.kind == kCtsTxtHtm)
        (void)FleHedOrgCty(header, SInt32(headerLength), &part.pageType);
    // The message's own header is only read, never written.
    part.header = const_cast<char *>(header);
    part.headerLength = part.fieldsLength = headerLength;
    part.body = body;
    part.bodyLength = bodyLength;
}

}  // namespace

const char *MalParFndDlm(const char *text, const char *delimiter, const char *end)
{
    const size_t n = std::strlen(delimiter);
    for (const char *p = text; (p = MalParFnd(p, delimiter, n, end)) != nullptr; p++) {
        const char *after = p + n;
        const bool lineStart = p == text || p[-1] == '\r';
        const bool lineEnd = (end ? after == end : *after == 0) || *after == '\r' || *after == ' ' ||
                             *after == '\t' || (after[0] == '-' && after[1] == '-');
        if (lineStart && lineEnd)
            return p;
    }
    return nullptr;
}

void MalParTstMemLmt(SInt32 bytes) { gMemLmt = bytes; }

void MalPar_fit_bod(char **body, UInt32 *bodyLength, UInt32 *headerLength)
{
    while (*bodyLength > 0 && **body == '\r') {
        (*body)++;
        (*bodyLength)--;
        (*headerLength)++;
    }
    while (*bodyLength > 0 && (*body)[*bodyLength - 1] == '\r')
        (*bodyLength)--;
}

SInt16 MalPar(const char *header, UInt32 headerLength, char *body, UInt32 bodyLength, Handle out, WindowRef window,
              WEReference we, UInt8 forcePlain)
{
    if (!header || !body)
        return 0;
    MalCtx ctx;
    ctx.out = out;
    ctx.window = window;
    ctx.we = we;
    ctx.record = WinRedRfcGet(window);
    ctx.keptJapanese = ctx.record && ctx.record->smr && FleTocSmrIssJpn(ctx.record->smr) ? 1 : 0;
    if (ctx.record) {
        ctx.record->obj_cnt = 0;
        std::free(ctx.record->prt_hed);
        ctx.record->prt_hed = nullptr;
        ctx.record->bnd[0] = 0;
    }
    MalPrt part;
    MalParTop(part, header, headerLength, body, bodyLength);
    if (forcePlain)
        part.kind = kCtsTxtPln;
    if (window && we) {
        WEObjectReference obj = nullptr;
        ctx.cursor = WEFindNextObject(-1, &obj, we);
    }
    return MalParPrt(part, ctx, 0);
}

SInt16 MalParTxt(const char *header, UInt32 headerLength, char *body, UInt32 bodyLength, Handle out)
{
    if (!header || !body || !out)
        return 0;
    MalCtx ctx;
    ctx.out = out;
    ctx.textOnly = true;
    MalPrt part;
    MalParTop(part, header, headerLength, body, bodyLength);
    return MalParPrt(part, ctx, 0);
}

SInt16 MalParAta(const char *header, UInt32 headerLength, char *body, UInt32 bodyLength, MalParAtaFnc sink, void *ref)
{
    if (!header || !body || !sink)
        return 0;
    MalCtx ctx;
    ctx.sink = sink;
    ctx.sinkRef = ref;
    MalPrt part;
    MalParTop(part, header, headerLength, body, bodyLength);
    return MalParPrt(part, ctx, 0);
}

SInt16 MalParShw(const char *header, UInt32 headerLength, char *body, UInt32 bodyLength, UInt8 forcePlain,
                 UInt8 keptJapanese, MalParShwFnc shown, void *ref)
{
    if (!header || !body || !shown)
        return 0;
    MalCtx ctx;
    ctx.shown = shown;
    ctx.shownRef = ref;
    ctx.keptJapanese = keptJapanese;
    MalPrt part;
    MalParTop(part, header, headerLength, body, bodyLength);
    if (forcePlain)
        part.kind = kCtsTxtPln;
    SInt16 err = MalParPrt(part, ctx, 0);
    // The last label's line is ended too.
    if (!err && ctx.afterLabel)
        err = MalParShwPut(ctx, nullptr, 0, FleUsrTxtPrg());
    return err;
}

Boolean MalParGetNxt(const char *text, const char **partStart, const char **bodyStart, const char **next,
                     const char *delimiter, const char *end)
{
    *partStart = nullptr;
    *bodyStart = nullptr;
    *next = nullptr;
    if (!text || !delimiter || !*delimiter)
        return false;
    const char *part = MalParFndDlm(text, delimiter, end);
    if (!part)
        return false;
    // The closing delimiter ends the parts: what follows it is no part.
    const size_t n = std::strlen(delimiter);
    if (part[n] == '-' && part[n + 1] == '-')
        return false;
    *partStart = part;
    // A delimiter is never empty, so the byte after its start is inside the text.
    const char *blank = MalParFnd(part + 1, "\r\r", 2, end);
    if (!blank)
        return false;
    *bodyStart = blank + 2;
    // A message cut off before its closing delimiter keeps its last part:
    // it runs to the end of the text.
    const char *following = MalParFndDlm(*bodyStart, delimiter, end);
    *next = following ? following : end ? end : *bodyStart + std::strlen(*bodyStart);
    return true;
}
