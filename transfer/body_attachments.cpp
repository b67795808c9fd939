#include "transfer/body_attachments.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/error_codes.h"
#include "foundation/pascal_strings.h"
#include "foundation/file_streams.h"
#include "foundation/japanese_text.h"
#include "foundation/latin1_text.h"
#include "foundation/mac_roman_text.h"
#include "foundation/text_utils.h"
#include "platform/files/file_media.h"
#include "platform/services/mime_table.h"
#include "platform/system/date_time.h"
#include "shell/progress_window.h"
#include "store/attachment_aliases.h"
#include "store/attachment_encoders.h"
#include "store/picture_types.h"
#include "store/store_reports.h"
#include "transfer/jis_pieces.h"
#include "transfer/send_state.h"
#include "transfer/tcp_replies.h"

namespace {

// Percent-encoded pieces of an RFC 2231 value are cut at this many
// characters (the first, which follows the charset, at fewer), so that each
// continuation fits a short header line.
constexpr size_t kBodPrmSeg = 60;
constexpr size_t kBodPrmFst = 40;

[[nodiscard]] SInt16 BodSnd(WindowRef window, const std::string &text)
{
    return OtpAsySnd(OtpAsyEptGet(window), text.data(), UInt32(text.size()), false);
}

std::string BodHex8(OSType code)
{
    char text[16];
    std::snprintf(text, sizeof text, "%8.8lX", static_cast<unsigned long>(code));
    return text;
}

// The x-mac-type and x-mac-creator parameters, each left out when its code
// is unknown: '????' tells a reader nothing, and a file of the Linux file
// system has no other.
std::string BodMacPrm(OSType type, OSType creator)
{
    std::string out;
    if (type != kUnknownType)
        out += " ; x-mac-type=\"" + BodHex8(type) + "\"";
    if (creator != kUnknownType)
        out += " ; x-mac-creator=\"" + BodHex8(creator) + "\"";
    return out;
}

// Whether a byte may stand as itself in an RFC 2231 value (attribute-char).
bool BodPrmPln(UInt8 c) { return c > 0x20 && c < 0x7F && !std::strchr("*'%()<>@,;:\\\"/[]?=", c); }

// Bytes as an RFC 2231 value writes them.
std::string BodPrmPct(const std::string &bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : bytes) {
        const UInt8 c = UInt8(ch);
        if (BodPrmPln(c))
            out += ch;
        else
            out += std::string{'%', hex[c >> 4], hex[c & 15]};
    }
    return out;
}
size_t BodPrmCst(const std::string &bytes) { return BodPrmPct(bytes).size(); }

[[nodiscard]] SInt16 BodAtaObj(OSType type, Handle data, void *ref);

// The most of a page read for the "cid:" links it holds.
constexpr size_t kBodRelPagMax = 4 << 20;

}  // namespace

namespace {

// The parameter of a name given as bytes in `charset` (UTF-8 or one of those
// chosen below) once it is known to need RFC 2231.
std::string BodPrmRfc(const char *key, const char *charset, const std::string &bytes)
{
    // Pieces stand alone (JisCut): some readers decode every piece by itself.
    std::vector<std::string> pieces;
    for (const std::string &piece : JisCut(bytes, kBodPrmFst, kBodPrmSeg, BodPrmCst))
        pieces.push_back(BodPrmPct(piece));
    const std::string head = std::string(charset) + "''";
    if (pieces.size() == 1)
        return std::string(key) + "*=" + head + pieces[0];
    std::string out;
    for (size_t i = 0; i < pieces.size(); i++) {
        if (i)
            out += " ;\r\n ";
        out += std::string(key) + "*" + std::to_string(i) + "*=" + (i ? "" : head) + pieces[i];
    }
    return out;
}

// A name of ASCII alone: true, its printable characters but '"' and '\\'
// appended to *quoted; false when it holds more.
bool BodPrmAsc(const std::string &raw, std::string *quoted)
{
    for (char ch : raw) {
        const UInt8 c = UInt8(ch);
        if (c >= 0x80)
            return false;
        if (c >= 0x20 && c != 0x7F && c != '"' && c != '\\')
            *quoted += ch;
    }
    return true;
}

}  // namespace

std::string ThrBodPrmNamUtf(const char *key, const std::string &utf8)
{
    std::string quoted;
    if (BodPrmAsc(utf8, &quoted))
        return std::string(key) + "=\"" + quoted + "\"";
    return BodPrmRfc(key, "UTF-8", utf8);
}

std::string ThrBodPrmNam(const char *key, const unsigned char *name)
{
    std::string raw(reinterpret_cast<const char *>(name + 1), name[0]);
    std::string quoted;
    if (BodPrmAsc(raw, &quoted))
        return std::string(key) + "=\"" + quoted + "\"";

    std::string bytes;
    const char *charset = "ISO-8859-1";
    if (FileNameScript() == smJapanese) {
        charset = "ISO-2022-JP";
        bytes = JisFromSjs(raw);
    } else if (!MacTxtIssLtn(raw)) {
        charset = "UTF-8";
        bytes = MacTxtTooUtf(raw);
    } else {
        bytes = raw;
        LtnMapMacTooLtnPtr(bytes.data(), SInt32(bytes.size()));
    }
    return BodPrmRfc(key, charset, bytes);
}

void ThrBodB64_get_datafork_type(OSType type, char *media)
{
    if (FleIssImg(type, true))
        std::snprintf(media, kMediaTypeCap, "image/jpeg");
    else if (FleIssImg(type, false))
        std::snprintf(media, kMediaTypeCap, "image/%c%c%c%c", char(type >> 24), char(type >> 16), char(type >> 8),
                      char(type));
    else
        std::snprintf(media, kMediaTypeCap, "application/octet-stream");
}

void ThrBodB64_get_name_type(const unsigned char *name, char *media)
{
    const std::string mime = MimeTypeOfName(std::string_view(reinterpret_cast<const char *>(name + 1), name[0]));
    // A table's line may hold anything: only a media type is one.
    if (MediaTypeIs(mime))
        std::snprintf(media, kMediaTypeCap, "%s", mime.c_str());
}

namespace {

// The charset a text file's bytes are in, as far as the bytes tell: "us-ascii"
// when all are ASCII, "utf-8" when they are well-formed UTF-8 (no overlong
// forms, surrogates or values past U+10FFFF), else empty (nothing is claimed).
// Empty too when the file cannot be read.
std::string ThrBodTxtCst(const FSSpec *file)
{
    SInt16 ref = 0;
    if (FSpOpenDF(file, fsRdPerm, &ref) != noErr)
        return {};
    bool ascii = true, utf8 = true;
    int need = 0;          // continuation bytes still to come
    UInt8 lo = 0x80, hi = 0xBF;  // the range of the next one
    char buf[16384];
    for (;;) {
        long count = sizeof buf;
        const OSErr err = FSRead(ref, &count, buf);
        if (err != noErr && err != eofErr) {
            (void)FSClose(ref);  // opened for reading: nothing to write back
            return {};
        }
        for (long i = 0; i < count && utf8; i++) {
            const UInt8 c = UInt8(buf[i]);
            if (need > 0) {
                if (c < lo || c > hi)
                    utf8 = false;
                need--;
                lo = 0x80;
                hi = 0xBF;
                continue;
            }
            if (c < 0x80)
                continue;
            ascii = false;
            if (c >= 0xC2 && c <= 0xDF)
                need = 1;
            else if (c >= 0xE0 && c <= 0xEF) {
                need = 2;
                lo = c == 0xE0 ? 0xA0 : 0x80;
                hi = c == 0xED ? 0x9F : 0xBF;
            } else if (c >= 0xF0 && c <= 0xF4) {
                need = 3;
                lo = c == 0xF0 ? 0x90 : 0x80;
                hi = c == 0xF4 ? 0x8F : 0xBF;
            } else
                utf8 = false;
        }
        if (err == eofErr || count == 0 || !utf8)
            break;
    }
    (void)FSClose(ref);  // opened for reading: nothing to write back
    if (ascii)
        return "us-ascii";
    return utf8 && need == 0 ? "utf-8" : "";
}

}  // namespace

SInt16 ThrBodB64(WindowRef window, const FSSpec *file, Boolean singleOnly, Boolean root)
{
    const SndMsg *msg = ThrSndMsg(window);
    if (!msg)
        return 0;
    FInfo info{};
    OSType type = FOUR_CHAR_CODE("????");
    OSType creator = FOUR_CHAR_CODE("????");
    if (FSpGetFInfo(file, &info) == noErr) {
        type = info.fdType;
        creator = info.fdCreator;
    }
    const std::string mac = BodMacPrm(type, creator);
    // A name the file names' script cannot hold goes out as the file system
    // has it.
    std::string real;
    const bool stand = FSpRealName(file, &real);
    const std::string name = stand ? ThrBodPrmNamUtf("name", real) : ThrBodPrmNam("name", file->name);
    const std::string filename = stand ? ThrBodPrmNamUtf("filename", real) : ThrBodPrmNam("filename", file->name);
    char inner[kTxtBndMax + 16];
    std::snprintf(inner, sizeof inner, "%lX_%s", static_cast<unsigned long>(TickCount()), msg->boundary);

    UInt32 rsrcLength = 0;
    SInt16 ref = 0;
    if (!singleOnly && FSpOpenRF(file, fsRdPerm, &ref) == noErr) {
        long eof = 0;
        if (GetEOF(ref, &eof) == noErr && eof > 0)
            rsrcLength = UInt32(eof);
        (void)FSClose(ref);  // opened for reading: nothing to write back
    }
    const bool appleDouble = rsrcLength > 0;
    if (appleDouble) {
        const std::string head = std::string("Content-Type: multipart/appledouble ; boundary=\"") + inner +
                                 "\" ;\r\n " + name + mac + "\r\nContent-Disposition: attachment ; " + filename +
                                 "\r\n\r\n\r\n--" + inner + "\r\nContent-Type: application/applefile ;\r\n " + name +
                                 mac + "\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment ; " +
                                 filename + "\r\n\r\n";
        if (SInt16 err = BodSnd(window, head))
            return err;
        if (SInt16 err = FleEncB64Rsc(window, file, rsrcLength))
            return err;
    }
    PavFio *fork = PavFioOpn(file, kPavFioBufferSize, 0, 0, nullptr, nullptr);
    if (!fork) {
        // The part would be missing while the message counts as sent.
        DlgInfSetPrmStr(file->name);
        return PavFioOpnCod(kErrOpenRead);
    }
    // The type said beside the file (a forward's part keeps its own), else
    // the one its file type gives, else (a file of no type) its name's.
    std::string kept, charset;
    FSpGetMediaType(file, &kept, &charset);
    char media[kMediaTypeCap];
    ThrBodB64_get_datafork_type(type, media);
    if (!kept.empty()) {
        std::snprintf(media, sizeof media, "%s", kept.c_str());
    } else if (type == kUnknownType) {
        if (stand) {
            Str255 utf;
            PavMscC2P(utf, real.substr(0, 255).c_str());
            ThrBodB64_get_name_type(utf, media);
        } else {
            ThrBodB64_get_name_type(file->name, media);
        }
    }
    // A text says its charset, as the file or its bytes tell it.
    std::string textCharset;
    if (std::strncmp(media, "text/", 5) == 0)
        textCharset = charset.empty() ? ThrBodTxtCst(file) : charset;
    const std::string charsetPrm = textCharset.empty() ? "" : " ; charset=\"" + textCharset + "\"";
    const bool image = std::strncmp(media, "image/", 6) == 0;
    const char *disposition = !appleDouble && (image || root) ? "inline" : "attachment";
    // The id a page names the file by goes with it.
    const std::string id = FSpGetContentId(file);
    const std::string idLine = id.empty() ? std::string() : "Content-ID: <" + id + ">\r\n";
    const std::string head = (appleDouble ? std::string("--") + inner + "\r\n" : std::string()) +
                             "Content-Type: " + media + charsetPrm + " ;\r\n " + name + mac +
                             "\r\nContent-Transfer-Encoding: base64\r\n" + idLine + "Content-Disposition: " +
                             disposition + " ; " + filename + "\r\n\r\n";
    SInt16 err = BodSnd(window, head);
    Enc *enc = err ? nullptr : FleEncNew(nullptr, kEncB64Lin, global_b64);
    if (!err && !enc)
        err = kErrMemory;
    if (!err)
        err = FleEncB64Frk(window, fork, enc);
    FleEncFre(enc);
    (void)PavFioCls(fork);  // a read stream: nothing to lose
    if (!err && appleDouble)
        err = BodSnd(window, std::string("--") + inner + "--\r\n");
    return err;
}

SInt16 ThrBodBhx(WindowRef window, FSSpec *file)
{
    Enc *enc = FleEncNew(file, kEncBhxLin, global_bhx);
    if (!enc)
        return kErrMemory;
    SInt16 err = FleEncBhxHed(window, enc);
    if (!err)
        err = FleEncBhxFrk(window, enc, 0);
    if (!err)
        err = FleEncBhxFrk(window, enc, 1);
    if (!err)
        err = FleEncBhxTal(window, enc);
    FleEncFre(enc);
    return err;
}

namespace {

// Each attached file of an element, its alias resolved, in text order.  An
// alias that leads nowhere is reported with the alias file's name and ends
// the walk with its code.
SInt16 BodAtaObj(OSType type, Handle data, void *ref)
{
    if (type != kWegObjHfs)
        return 0;
    auto *files = static_cast<std::vector<BodFle> *>(ref);
    FleHfs record{};
    BodFle one{};
    SInt16 err = FleHfsGet(data, &record) ? FleAliRso(&one.file, &record.fileSpec) : kErrRead;
    if (err) {
        DlgInfNew(kDlgInfKndCau, err, record.fileSpec.name);
        return err;
    }
    one.id = FSpGetContentId(&one.file);
    std::string charset;
    FSpGetMediaType(&one.file, &one.media, &charset);
    files->push_back(std::move(one));
    return 0;
}

// The start of a file, at most `cap` bytes; empty when it cannot be read.
std::string BodFleTxt(const FSSpec *file, size_t cap)
{
    std::string text;
    PavFio *in = PavFioOpn(file, kPavFioBufferSize, 0, 0, nullptr, nullptr);
    for (UInt8 byte; in && text.size() < cap && PavFioGtc(in, &byte) == noErr;)
        text += char(byte);
    if (in)
        (void)PavFioCls(in);  // a read stream: nothing to lose
    return text;
}

// Whether the page names the id by a "cid:" link ("cid:" in either case).
bool BodPagCid(const std::string &page, const std::string &id)
{
    for (size_t at = page.find(id); at != std::string::npos; at = page.find(id, at + 1))
        if (at >= 4 && std::tolower(static_cast<unsigned char>(page[at - 4])) == 'c' &&
            std::tolower(static_cast<unsigned char>(page[at - 3])) == 'i' &&
            std::tolower(static_cast<unsigned char>(page[at - 2])) == 'd' && page[at - 1] == ':')
            return true;
    return false;
}

}  // namespace

std::vector<bool> ThrBodRelGrp(const std::vector<BodFle> &files, const std::vector<std::string> &pages)
{
    std::vector<bool> group(files.size(), false);
    for (size_t i = 0; i < files.size() && i < pages.size(); i++) {
        if (files[i].media != "text/html")
            continue;
        for (size_t j = 0; j < files.size(); j++)
            if (j != i && !files[j].id.empty() && BodPagCid(pages[i], files[j].id))
                group[i] = group[j] = true;
    }
    return group;
}

namespace {

// One file as its part (after its boundary line), in the body's encoding;
// `root` for the page that opens a related group.
[[nodiscard]] SInt16 BodAtaSnd(WindowRef window, const BodFle &one, UInt32 encoding, Boolean root)
{
    WinPgsTxtSetIdx(window, 50, one.file.name);
    switch (encoding) {
    case kBodEncBhx: return ThrBodBhx(window, const_cast<FSSpec *>(&one.file));
    case kBodEncB64: return ThrBodB64(window, &one.file, true, root);
    default: return ThrBodB64(window, &one.file, false, root);
    }
}

// The pages and the files their "cid:" links name, as one multipart/related
// part that a page opens: a reader finds the pictures in it by their ids.
// Its members go as base64 whatever the body's encoding: a page and its
// pictures have no Macintosh forks to keep.
[[nodiscard]] SInt16 BodRelSnd(WindowRef window, const std::vector<BodFle> &files, const std::vector<bool> &group)
{
    const SndMsg *msg = ThrSndMsg(window);
    if (!msg)
        return 0;
    const std::string inner = std::string("R_") + msg->boundary;
    SInt16 err = BodSnd(window, "Content-Type: multipart/related ; type=\"text/html\" ;\r\n boundary=\"" + inner +
                                    "\"\r\n\r\n");
    // The pages first: the first part of a related group is its root.
    for (const bool pages : {true, false})
        for (size_t i = 0; i < files.size() && !err; i++)
            if (group[i] && (files[i].media == "text/html") == pages) {
                err = BodSnd(window, "--" + inner + "\r\n");
                if (!err)
                    err = BodAtaSnd(window, files[i], kBodEncB64, pages);
            }
    return err ? err : BodSnd(window, "--" + inner + "--\r\n");
}

}  // namespace

Boolean ThrCmdSndHasAta(const WegEmt *body, const WegEmt *footer)
{
    auto any = [](OSType type, Handle, void *) -> SInt16 { return type == kWegObjHfs ? 1 : 0; };
    return FleWegObjWlk(body, any, nullptr) || FleWegObjWlk(footer, any, nullptr);
}

SInt16 ThrCmdSndSmtBodObj(WindowRef window, const WegEmt *body, const WegEmt *footer)
{
    const SndMsg *msg = ThrSndMsg(window);
    if (!msg || !msg->multipart)
        return 0;
    UInt32 encoding = body ? FleWegOptEncGet(body) : kBodEncApd;
    if (encoding > kBodEncB64)
        encoding = kBodEncApd;
    std::vector<BodFle> files;
    for (const WegEmt *element : {body, footer})
        if (SInt16 err = FleWegObjWlk(element, BodAtaObj, &files))
            return err;
    // The pages among them are read for the ids they name.
    std::vector<std::string> pages(files.size());
    for (size_t i = 0; i < files.size(); i++)
        if (files[i].media == "text/html")
            pages[i] = BodFleTxt(&files[i].file, kBodRelPagMax);
    const std::vector<bool> group = ThrBodRelGrp(files, pages);
    bool grouped = false;
    for (size_t i = 0; i < files.size(); i++) {
        if (group[i] && grouped)
            continue;
        if (SInt16 err = ThrBodBnd(window, false))
            return err;
        const SInt16 err = group[i] ? BodRelSnd(window, files, group) : BodAtaSnd(window, files[i], encoding, false);
        if (err)
            return err;
        grouped = grouped || group[i];
    }
    return 0;
}
