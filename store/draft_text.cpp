// Composed documents as message text, and their analysis before sending.
#include "foundation/error_codes.h"
#include "store/draft_text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/japanese_text.h"
#include "foundation/shift_jis_unicode.h"
#include "foundation/text_utils.h"
#include "foundation/user_text.h"
#include "platform/memory/memory.h"
#include "platform/system/script.h"
#include "store/attachment_aliases.h"
#include "store/element_scripts.h"
#include "store/file_fields.h"
#include "store/header_conversion.h"
#include "store/header_originals.h"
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

// A header line whose value is kept in Mac Roman in a Japanese set-up, as
// the store keeps such a line: the value as the store decodes its encoded
// words (`words`, all ASCII), whole Shift_JIS with the geta mark for what
// that lacks, then those words on a line that keeps them as the original
// (store/header_originals.h).  Without words, the value in Shift_JIS with
// "?" for what it lacks.
bool PutRoman(Dmp &d, Handle name, const std::string &roman, const std::string &words)
{
    const bool ascii = !words.empty() && std::none_of(words.begin(), words.end(), [](char c) {
        return UInt8(c) >= 0x80 || c == '\r' || c == '\n' || c == 0;
    });
    std::string kept;
    if (ascii) {
        kept = " " + words;
        SInt32 length = SInt32(kept.size());
        kept.resize(kept.size() * 3 + 16);
        FleMsgParCnvHedJpn(&length, kept.data(), SInt32(kept.size()), true);
        kept.resize(size_t(length));
    } else {
        kept = " " + MacTxtTooSjs(roman);
    }
    const UInt32 n = UInt32(GetHandleSize(name));
    if (!Put(d, *name, n) || !Put(d, kept.data(), UInt32(kept.size())) || !Put(d, "\r", 1))
        return false;
    if (!ascii)
        return true;
    const UInt32 tag = UInt32(std::strlen(kFleHedOrgNam));
    return Put(d, kFleHedOrgNam, tag) && Put(d, *name, n) && Put(d, " ", 1) &&
           Put(d, words.data(), UInt32(words.size())) && Put(d, "\r", 1);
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
                 Boolean stretchesAsKept, FleWegHedWrd words, std::vector<FleUsrRng> *headerScripts,
                 UInt32 *footerBytes)
{
    Dmp d{fio, 0, {}};
    bool ok = true;
    const auto kind = [](const WegEmt *e) { return FleWegSptGet(e) == smJapanese ? kUsrTxtSjs : kUsrTxtMac; };
    if (headerScripts)
        headerScripts->clear();
    for (PavLstEmt *l = doc ? doc->head : nullptr; l && ok; l = l->next) {
        const auto *title = static_cast<const WegEmt *>(l->data);
        if (!title->isTitle || title->kind >= kWegBody || !l->next)
            continue;
        const auto *field = static_cast<const WegEmt *>(l->next->data);
        Handle name = FleWegGetTxt(title);
        Handle value = FleWegGetTxt(field);
        if (!name || !GetHandleSize(name) || !value || !GetHandleSize(value))
            continue;
        UInt32 mark = d.count;
        // The store's text is Shift_JIS throughout in a Japanese set-up: a
        // field kept in Mac Roman there (a reply to a Latin-1 name) never
        // goes into it as Mac Roman bytes.
        if (!stretchesAsKept && TxtScpTwoByte() && FleWegSptGet(field) == smRoman && HasHigh(value)) {
            std::string roman(*value, size_t(GetHandleSize(value)));
            std::replace(roman.begin(), roman.end(), '\r', ' ');
            ok = PutRoman(d, name, roman, words ? words(field, roman) : std::string());
        } else {
            ok = Put(d, *name, UInt32(GetHandleSize(name))) && Put(d, " ", 1);
            if (ok && headerScripts) {
                headerScripts->push_back(FleUsrRng{d.count - mark, kind(title)});
                mark = d.count;
            }
            ok = ok && PutFolded(d, value) && Put(d, "\r", 1);
        }
        if (ok && headerScripts)
            headerScripts->push_back(FleUsrRng{d.count - mark, kind(field)});
    }
    ok = ok && Put(d, "\r", 1);
    if (headerBytes)
        *headerBytes = d.count;
    d.count = 0;
    ok = ok && PutBody(d, FleWegFndBid(doc, kWegBody), removeAttachments, stretchesAsKept);
    const UInt32 footerStart = d.count;
    ok = ok && PutBody(d, FleWegFndBid(doc, kWegFooter), removeAttachments, stretchesAsKept);
    if (bodyBytes)
        *bodyBytes = d.count;
    if (footerBytes)
        *footerBytes = d.count - footerStart;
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
