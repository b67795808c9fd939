// Composed documents as message text, and their analysis before sending.
#include "foundation/error_codes.h"
#include "store/draft_text.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/japanese_text.h"
#include "foundation/shift_jis_unicode.h"
#include "platform/memory/memory.h"
#include "platform/system/script.h"
#include "store/attachment_aliases.h"
#include "store/element_scripts.h"
#include "store/file_fields.h"
#include "store/preferences.h"
#include "store/shell_services.h"
#include "store/temporary_files.h"

namespace {

struct WegObj {
    OSType type;
    Handle data;
};

SInt16 ObjAdd(OSType type, Handle data, void *ref)
{
    static_cast<std::vector<WegObj> *>(ref)->push_back({type, data});
    return 0;
}

std::vector<WegObj> ObjAll(const WegEmt *e)
{
    std::vector<WegObj> all;
    (void)FleWegObjWlk(e, ObjAdd, &all);  // collecting never stops the walk
    return all;
}

// The alias file that an attached-file object's record names.
bool HfsSpc(Handle data, FSSpec *spec)
{
    FleHfs record;
    if (!FleHfsGet(data, &record))
        return false;
    *spec = record.fileSpec;
    return true;
}

struct Dmp {
    PavFio *fio;
    UInt32 count;
    std::vector<FSSpec> trash;
};

bool Put(Dmp &d, const void *bytes, UInt32 n)
{
    if (FleFioBytWrt(d.fio, bytes, n))
        return false;
    d.count += n;
    return true;
}

// A text with each CR followed by a blank (a folded header line).
bool PutFolded(Dmp &d, Handle h)
{
    const Size n = GetHandleSize(h);
    for (Size i = 0; i < n; i++) {
        if (!Put(d, *h + i, 1))
            return false;
        if ((*h)[i] == '\r' && !Put(d, " ", 1))
            return false;
    }
    return true;
}

// A body or footer: object markers replaced by the attached files' names.
bool PutBody(Dmp &d, const WegEmt *e, Boolean removeAttachments, Boolean stretchesAsKept)
{
    Handle h = FleWegGetTxt(e);
    if (!h || !GetHandleSize(h))
        return true;
    std::string text(*h, size_t(GetHandleSize(h)));
    // A Shift_JIS body's stretch of Mac Roman goes into the store as the
    // Shift_JIS the rest is in (what it lacks a "?").
    WegSpn span;
    if (!stretchesAsKept && FleWegSptGet(e) == smJapanese && FleWegSpnGet(e, UInt32(text.size()), &span))
        text.replace(span.start, span.length, MacTxtTooSjs(std::string_view(text).substr(span.start, span.length)));
    const Size n = Size(text.size());
    const std::vector<WegObj> objects = ObjAll(e);
    size_t next = 0;
    Size run = 0;
    for (Size i = 0; i <= n; i++) {
        if (i < n && text[size_t(i)] != 0x01)
            continue;
        if (i > run && !Put(d, text.data() + run, UInt32(i - run)))
            return false;
        run = i + 1;
        if (i == n)
            break;
        const WegObj *o = next < objects.size() ? &objects[next] : nullptr;
        next++;
        FSSpec alias;
        if (!o || o->type != kWegObjHfs || !HfsSpc(o->data, &alias))
            continue;
        FSSpec target;
        const FSSpec &shown = FleAliRso(&target, &alias) == 0 ? target : alias;
        if (!Put(d, "[", 1) || !Put(d, shown.name + 1, shown.name[0]) || !Put(d, "]", 1))
            return false;
        if (removeAttachments) {
            d.trash.push_back(alias);
            FSSpec copy;
            if (FleAliOwnCpy(&alias, &copy))
                d.trash.push_back(copy);
        }
    }
    return Put(d, "\r", 1);
}

bool HasHigh(Handle h)
{
    const Size n = h ? GetHandleSize(h) : 0;
    for (Size i = 0; i < n; i++)
        if (UInt8((*h)[i]) >= 0x80)
            return true;
    return false;
}

bool IsJapanese(const WegEmt *e)
{
    Handle h = FleWegGetTxt(e);
    return h && KnjGetCde(*h, SInt32(GetHandleSize(h)), nullptr, nullptr) != kKnjCdeNon;
}

SInt16 AtaSiz(OSType type, Handle data, void *ref)
{
    FSSpec alias, target;
    if (type != kWegObjHfs || !HfsSpc(data, &alias) || FleAliRso(&target, &alias) != 0)
        return 0;
    CInfoPBRec pb;
    std::memset(&pb, 0, sizeof pb);
    pb.hFileInfo.ioNamePtr = target.name;
    pb.hFileInfo.ioVRefNum = target.vRefNum;
    pb.hFileInfo.ioDirID = target.parID;
    if (PBGetCatInfoSync(&pb) == noErr)
        *static_cast<UInt32 *>(ref) += UInt32(pb.hFileInfo.ioFlLgLen) + UInt32(pb.hFileInfo.ioFlRLgLen);
    return 0;
}

}  // namespace

SInt16 FleWegDmp(PavFio *fio, const Weg *doc, UInt32 *headerBytes, UInt32 *bodyBytes, Boolean removeAttachments,
                 Boolean stretchesAsKept)
{
    Dmp d{fio, 0, {}};
    bool ok = true;
    for (PavLstEmt *l = doc ? doc->head : nullptr; l && ok; l = l->next) {
        const auto *title = static_cast<const WegEmt *>(l->data);
        if (!title->isTitle || title->kind >= kWegBody || !l->next)
            continue;
        Handle name = FleWegGetTxt(title);
        Handle value = FleWegGetTxt(static_cast<const WegEmt *>(l->next->data));
        if (!name || !GetHandleSize(name) || !value || !GetHandleSize(value))
            continue;
        ok = Put(d, *name, UInt32(GetHandleSize(name))) && Put(d, " ", 1) && PutFolded(d, value) && Put(d, "\r", 1);
    }
    ok = ok && Put(d, "\r", 1);
    if (headerBytes)
        *headerBytes = d.count;
    d.count = 0;
    ok = ok && PutBody(d, FleWegFndBid(doc, kWegBody), removeAttachments, stretchesAsKept) &&
         PutBody(d, FleWegFndBid(doc, kWegFooter), removeAttachments, stretchesAsKept);
    if (bodyBytes)
        *bodyBytes = d.count;
    if (!ok)
        return kErrWrite;
    // Only a text written whole lets the alias files go.
    for (const FSSpec &alias : d.trash) {
        (void)FleShlFdrDel(&alias);  // an alias file left behind only takes room
        FleTmpAtaFdrDel(&alias);
    }
    return 0;
}

void FleWegAna(const Weg *doc, UInt32 *attachmentBytes, Boolean *eightBit, UInt32 *charset)
{
    const WegEmt *body = FleWegFndBid(doc, kWegBody);
    const WegEmt *footer = FleWegFndBid(doc, kWegFooter);
    UInt32 bytes = 0;
    bool high = false;
    UInt32 set = body ? FleWegOptChrGet(body) : 1;
    if (global_prf && global_prf->charset == kPrfChrJpn && set == 1)
        if (IsJapanese(body) || IsJapanese(footer))
            set = 2;
    for (const WegEmt *e : {body, footer}) {
        if (!e)
            continue;
        (void)FleWegObjWlk(e, AtaSiz, &bytes);  // adding up never stops the walk
        if (set == 1)
            high = high || HasHigh(FleWegGetTxt(e));
    }
    if (attachmentBytes)
        *attachmentBytes = bytes;
    if (eightBit)
        *eightBit = high;
    if (charset)
        *charset = set;
}
