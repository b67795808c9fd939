#include "views/part_export.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/error_codes.h"
#include "foundation/memory_utils.h"
#include "foundation/mime_codecs.h"
#include "views/display_parser.h"
#include "platform/memory/memory.h"
#include "shell/cursor_region.h"
#include "shell/finder_events.h"
#include "shell/global_records.h"
#include "store/attachment_decoders.h"
#include "store/mime_parts.h"
#include "store/temporary_files.h"

namespace {

constexpr OSType kUnknown = FOUR_CHAR_CODE("????");
constexpr OSType kText = FOUR_CHAR_CODE("TEXT");

// The object's part, checked: the record's lengths lie inside the data.
struct Part {
    const char *data = nullptr;
    UInt32 size = 0;
    const WeeCts *rec = nullptr;
    const char *body = nullptr;
    UInt32 bodyLength = 0;
};

bool PartGet(WEObjectReference obj, Part *part)
{
    Handle h = WEGetObjectDataHandle(obj);
    const WeeCts *rec = static_cast<const WeeCts *>(WEGetObjectRefCon(obj));
    if (!h || !*h || !rec)
        return false;
    part->data = *h;
    part->size = UInt32(GetHandleSize(h));
    part->rec = rec;
    UInt32 top = rec->noHeader ? 0 : rec->headerLength;
    if (top > part->size || rec->bodyLength > part->size - top)
        return false;
    part->body = WeeExp_get_top(part->data, rec);
    part->bodyLength = rec->bodyLength;
    return true;
}

bool Put(FSSpec *spec, const void *bytes, UInt32 length, OSType creator, OSType type, const WeeCts *rec,
         UInt8 toDesktop)
{
    if (!bytes || length == 0)
        return false;
    return FleTmpPut(spec, bytes, long(length), creator, type, rec->fileName, toDesktop) == 0;
}

// A copy of the body decoded in place by `decode`, written when not empty.
bool PutDecoded(FSSpec *spec, WEObjectReference obj, UInt8 toDesktop, SInt32 (*decode)(char *, SInt32))
{
    Part p;
    if (!PartGet(obj, &p) || p.bodyLength == 0)
        return false;
    char *buf = static_cast<char *>(std::malloc(p.bodyLength));
    if (!buf)
        return false;
    std::memcpy(buf, p.body, p.bodyLength);
    SInt32 n = decode(buf, SInt32(p.bodyLength));
    bool ok = n > 0 && Put(spec, buf, UInt32(n), p.rec->creator, p.rec->type, p.rec, toDesktop);
    std::free(buf);
    return ok;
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

bool WeeExp_text(FSSpec *spec, WEObjectReference obj, UInt8 toDesktop, UInt8 skipHeader)
{
    Part p;
    if (!PartGet(obj, &p))
        return false;
    OSType creator = p.rec->creator;
    if (creator == kUnknown && global_icf)
        creator = p.rec->kind == kCtsTxtHtm ? global_icf->hlp_web : global_icf->hlp_edt;
    OSType type = p.rec->type == kUnknown ? kText : p.rec->type;
    const char *start = skipHeader ? p.body : p.data;
    if (UInt32(start - p.data) + p.bodyLength > p.size)
        return false;
    return Put(spec, start, p.bodyLength, creator, type, p.rec, toDesktop);
}

bool WeeExp_misc_base64(FSSpec *spec, WEObjectReference obj, UInt8 toDesktop)
{
    Part p;
    if (!PartGet(obj, &p) || p.bodyLength == 0)
        return false;
    char *buf = static_cast<char *>(std::malloc(p.bodyLength));
    if (!buf)
        return false;
    SInt32 n = MimDecB64(buf, p.body, SInt32(p.bodyLength));
    bool ok = n > 0 && Put(spec, buf, UInt32(n), p.rec->creator, p.rec->type, p.rec, toDesktop);
    std::free(buf);
    return ok;
}

bool WeeExp_misc_qp(FSSpec *spec, WEObjectReference obj, UInt8 toDesktop)
{
    return PutDecoded(spec, obj, toDesktop, QupDec);
}

bool WeeExp_uudecode(FSSpec *spec, WEObjectReference obj, UInt8 toDesktop)
{
    return PutDecoded(spec, obj, toDesktop, UuuDec);
}

bool WeeExp_misc(FSSpec *spec, WEObjectReference obj, UInt8 toDesktop)
{
    Part p;
    return PartGet(obj, &p) && Put(spec, p.body, p.bodyLength, p.rec->creator, p.rec->type, p.rec, toDesktop);
}

bool WeeExp_binhex(FSSpec *spec, WEObjectReference obj, UInt8 toDesktop)
{
    Part p;
    if (!PartGet(obj, &p) || p.bodyLength == 0)
        return false;
    return FleDecBhx(spec, p.body, p.bodyLength, toDesktop) == 0;
}

bool WeeExp_apple_double(FSSpec *spec, WEObjectReference obj, UInt8 toDesktop)
{
    Part p;
    if (!PartGet(obj, &p))
        return false;
    Handle h = WEGetObjectDataHandle(obj);
    SInt8 state = HGetState(h);
    HLock(h);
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
    HSetState(h, state);
    return err == 0 && dec.created;
}

Handle WeeExp(WEObjectReference obj, UInt8 toDesktop)
{
    CsrSetAlt(kCsrBsy);
    const WeeCts *rec = obj ? static_cast<const WeeCts *>(WEGetObjectRefCon(obj)) : nullptr;
    if (!rec) {
        CsrSetAlt(0);
        return nullptr;
    }
    FSSpec spec{};
    bool ok;
    switch (rec->kind) {
    case kCtsTxtPln:
    case kCtsTxt:
    case kCtsMsg822: ok = WeeExp_text(&spec, obj, toDesktop, 1); break;
    case kCtsTxtHtm: ok = WeeExp_text(&spec, obj, toDesktop, 0); break;
    case kCtsMltDbl: ok = WeeExp_apple_double(&spec, obj, toDesktop); break;
    case kCtsAppHqx: ok = WeeExp_binhex(&spec, obj, toDesktop); break;
    default:
        switch (rec->encoding) {
        case kTrsB64: ok = WeeExp_misc_base64(&spec, obj, toDesktop); break;
        case kTrsQup: ok = WeeExp_misc_qp(&spec, obj, toDesktop); break;
        case kTrsUue: ok = WeeExp_uudecode(&spec, obj, toDesktop); break;
        default: ok = WeeExp_misc(&spec, obj, toDesktop); break;
        }
        break;
    }
    Handle out = nullptr;
    if (ok) {
        out = PavMemNewHdl(Size(sizeof(FSSpec)));
        if (out)
            std::memcpy(*out, &spec, sizeof(FSSpec));
        ExtFdrUpd();
    }
    CsrSetAlt(0);
    return out;
}
