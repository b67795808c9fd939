// Draft files: names, reading, writing, summaries and the Draft table rebuild.
#include "foundation/error_codes.h"
#include "store/draft_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/addresses.h"
#include "foundation/file_streams.h"
#include "platform/system/system.h"
#include "store/attachment_decoders.h"
#include "store/element_scripts.h"
#include "store/file_fields.h"
#include "store/header_addresses.h"
#include "store/mailboxes.h"
#include "store/safe_rewrite.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/toc_files.h"
#include "store/toc_lookups.h"
#include "store/toc_texts.h"

namespace {

// Smallest stored element (version 1) and object record.
constexpr long kWegEmtMin1 = 8;
// An element without text or objects takes 8 + 80 + 4 = 92 bytes: kind, two flag bytes and the
// text record in the first 8, then the option block, then the object count.
constexpr long kWegEmtMin2 = 8 + kWegOptSiz + 4;
constexpr long kWegObjMin = 8;

// Eight words and the 48 reserved bytes make up the stored 80. The fields go out one by one in the
// order OptRed takes them back, so a change here must be made there too and needs a new file
// version.
SInt16 OptWrt(PavFio *fio, const WegOpt &o)
{
    const UInt32 words[8] = {o.enc, UInt32(o.column), o.sizeLimit, o.flags, o.mbx, o.charset, o.replied, o.forwarded};
    for (UInt32 w : words)
        if (FleFioU32Wrt(fio, w))
            return kErrWrite;
    return FleFioBytWrt(fio, o.reserved, kWegOptRsv) ? kErrWrite : 0;
}

SInt16 OptRed(PavFio *fio, WegOpt *o)
{
    UInt32 words[8];
    for (UInt32 &w : words)
        if (FleFioU32Red(fio, &w))
            return kErrRead;
    // The block is filled after all eight words have arrived, so a short read among them leaves
    // the options as they were.
    o->enc = words[0];
    o->column = SInt32(words[1]);
    o->sizeLimit = words[2];
    o->flags = words[3];
    o->mbx = words[4];
    o->charset = words[5];
    o->replied = words[6];
    o->forwarded = words[7];
    return FleFioBytRed(fio, o->reserved, kWegOptRsv) ? kErrRead : 0;
}

SInt16 ObjCnt(OSType, Handle, void *ref)
{
    ++*static_cast<UInt32 *>(ref);
    return 0;
}

// A nonzero answer ends FleWegObjWlk, which hands it on, so the first failed write becomes the
// result of EmtWrt. Type before data is the order EmtRed expects.
SInt16 ObjWrt(OSType type, Handle data, void *ref)
{
    auto *fio = static_cast<PavFio *>(ref);
    return FleFioU32Wrt(fio, type) || FleFioHdlWrt(fio, data) ? kErrWrite : 0;
}

// Text and objects are fetched through FleWegGetTxt and FleWegObjWlk, not from the fields, so an
// element on screen is saved as its view holds it at that moment.
SInt16 EmtWrt(PavFio *fio, const WegEmt *e)
{
    if (FleFioU16Wrt(fio, UInt16(e->kind)) || FleFioU8Wrt(fio, e->isTitle) || FleFioU8Wrt(fio, e->readOnly) ||
        FleFioHdlWrt(fio, FleWegGetTxt(e)) || OptWrt(fio, e->options))
        return kErrWrite;
    // The count stands before the records in the file, so the objects are walked twice: once to
    // count, once to write. Both walks must see the same objects.
    UInt32 count = 0;
    (void)FleWegObjWlk(e, ObjCnt, &count);  // counting never stops the walk
    if (FleFioU32Wrt(fio, count))
        return kErrWrite;
    return FleWegObjWlk(e, ObjWrt, fio);
}

// A count read from the file, judged against the bytes left: each counted
// record takes at least `least` bytes.
bool CntFit(PavFio *fio, UInt32 count, long least)
{
    // The product is taken in 64 bits because a damaged count could wrap in 32 and pass. With 1000
    // bytes left and 92 per element, 10 fits (920) and 11 is refused (1012).
    const long left = FleFioRst(fio);
    return left >= 0 && UInt64(count) * UInt64(least) <= UInt64(left);
}

// Fills a zeroed element. On an error the element may already own its text and some objects; the
// caller still owns it and must release it with FleWegFre.
SInt16 EmtRed(PavFio *fio, UInt32 version, WegEmt *e)
{
    UInt16 kind;
    if (FleFioU16Red(fio, &kind) || FleFioU8Red(fio, &e->isTitle) || FleFioU8Red(fio, &e->readOnly))
        return kErrRead;
    e->kind = SInt16(kind);
    if (SInt16 err = FleFioHdlRed(fio, &e->text))
        return err;
    // A version 1 element ends after its text. Its options stay zero from the caller's calloc,
    // except that the body gets a wrap column of 72.
    if (version < 2) {
        if (e->kind == kWegBody)
            e->options.column = 72;
        return 0;
    }
    if (OptRed(fio, &e->options))
        return kErrRead;
    UInt32 count;
    if (FleFioU32Red(fio, &count) || !CntFit(fio, count, kWegObjMin))
        return kErrRead;
    // The list is made just when there are objects, since a NULL list stands for none.
    if (count && !(e->objects = PavLstNew(0)))
        return kErrMemory;
    for (UInt32 i = 0; i < count; i++) {
        UInt32 type;
        Handle data = nullptr;
        if (FleFioU32Red(fio, &type))
            return kErrRead;
        if (SInt16 err = FleFioHdlRed(fio, &data))
            return err;
        // Until the list has taken the handle, nothing else refers to it, so a failed append must
        // dispose of it here. Handles already in the list go with the element.
        if (PavLstCat(e->objects, data, type)) {
            if (data)
                DisposeHandle(data);
            return kErrMemory;
        }
    }
    return 0;
}

Toc *DrfToc()
{
    Mbx *mbx = FleMbxFndBid(kMbxIdnDraft, nullptr, nullptr);
    return mbx ? FleTocFndBid(mbx) : nullptr;
}

// A NUL-terminated copy of a handle's text, leaving out `drop` bytes (none
// when drop is -1).  NULL when out of memory.
char *HdlTxt(Handle h, int drop)
{
    // A NULL handle gives an empty string, so a NULL result can mean nothing but lack of memory.
    const size_t n = h ? size_t(GetHandleSize(h)) : 0;
    char *out = static_cast<char *>(std::malloc(n + 1));
    if (!out)
        return nullptr;
    size_t k = 0;
    // Bytes are compared as unsigned values from 0 to 255, so a drop of -1 matches none of them,
    // not even 0xFF.
    for (size_t i = 0; i < n; i++)
        if (int(UInt8((*h)[i])) != drop)
            out[k++] = (*h)[i];
    out[k] = 0;
    return out;
}

bool IsTmpNam(ConstStr63Param name)
{
    // The name is a Pascal string, so name[0] is its length and the last four characters start at
    // name[0] - 3. For an 18-character draft name plus "/new" the length is 22, the slash is at 19
    // and "new" at 20 to 22. A length over 4 makes sure a name remains once the ending is cut.
    return name[0] > 4 && name[name[0] - 3] == '/' &&
           (std::memcmp(name + name[0] - 2, "new", 3) == 0 || std::memcmp(name + name[0] - 2, "old", 3) == 0);
}

// Files of "Drafts" by index from 1: the name and type of the index-th, or
// false past the end.
bool DrfAt(SInt16 index, Str63 name, OSType *type, bool *folder)
{
    // The block is built afresh for each index because the call writes its results into it, the
    // file's own id over the directory id among them.
    CInfoPBRec pb;
    std::memset(&pb, 0, sizeof pb);
    name[0] = 0;
    pb.hFileInfo.ioNamePtr = name;
    pb.hFileInfo.ioVRefNum = global_fle->vRefNum;
    pb.hFileInfo.ioDirID = global_fle->dirDrafts;
    pb.hFileInfo.ioFDirIndex = index;
    if (PBGetCatInfoSync(&pb) != noErr)
        return false;
    *folder = (pb.hFileInfo.ioFlAttrib & kioFlAttribDirMask) != 0;
    *type = pb.hFileInfo.ioFlFndrInfo.fdType;
    return true;
}

// Finishes or undoes the saves that a crash interrupted, so that the walk
// sees every draft under its own name.
void DrfRcvAll()
{
    Str63 name;
    OSType type;
    bool folder;
    for (SInt16 index = 1; DrfAt(index, name, &type, &folder); index++) {
        if (folder || !IsTmpNam(name))
            continue;
        FSSpec target;
        // Shortening the length byte by 4 cuts the "/new" or "/old" ending, which leaves the
        // draft's own name.
        name[0] = UInt8(name[0] - 4);
        (void)FSMakeFSSpec(global_fle->vRefNum, global_fle->dirDrafts, name, &target);  // fnfErr still fills it
        FleSafRcv(&target);
    }
}

}  // namespace

// The name is worked out anew from the two stamps whenever a draft is looked up, so a change of
// format would lose touch with the files already stored. The last two digits of the tick stamp
// tell apart drafts of the same second: 1234567 gives 67.
void FleWegFleNam(Str63 name, UInt32 dateSecs, UInt32 tickStamp)
{
    DateTimeRec d;
    SecondsToDate(dateSecs, &d);
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%4d%02d%02d_%02d%02d%02d_%02d", d.year, d.month, d.day, d.hour,
                                d.minute, d.second, int(SInt32(tickStamp) % 100));
    // snprintf answers the length it wanted, which may exceed what it wrote, so it is held to the
    // 63 characters a Str63 can take.
    const size_t len = n < 0 ? 0 : size_t(n) < 63 ? size_t(n) : 63;
    std::memcpy(name + 1, text, len);
    name[0] = UInt8(len);
}

bool FleWegFleSpc(FSSpec *spec, UInt32 dateSecs, UInt32 tickStamp)
{
    if (!global_fle || !global_fle->spool_ready)
        return false;
    Str63 name;
    FleWegFleNam(name, dateSecs, tickStamp);
    // A file that does not exist yet still yields a usable spec, which creating and first saving
    // depend on.
    OSErr err = FSMakeFSSpec(global_fle->vRefNum, global_fle->dirDrafts, name, spec);
    return err == noErr || err == fnfErr;
}

PavFio *FleWegFioOpn(UInt32 dateSecs, UInt32 tickStamp, SInt16 mode)
{
    FSSpec spec;
    if (!FleWegFleSpc(&spec, dateSecs, tickStamp))
        return nullptr;
    // The name is set as the pending report text before the open, so a caller reporting a failure
    // can name the draft. Recovery comes before the open so that the stream reads the settled
    // file.
    DlgInfSetPrmStr(spec.name);
    FleSafRcv(&spec);
    return PavFioOpn(&spec, kPavFioBufferSize, mode, 0, nullptr, nullptr);
}

SInt16 FleWegFleCre(UInt32 dateSecs, UInt32 tickStamp)
{
    FSSpec spec;
    if (!FleWegFleSpc(&spec, dateSecs, tickStamp))
        return kErrCreate;
    // A draft already there counts as success and is left untouched.
    FInfo info;
    if (FSpGetFInfo(&spec, &info) == noErr)
        return 0;
    return FSpCreate(&spec, kWegFioCrt, kWegFioTyp, smSystemScript) == noErr ? 0 : kErrCreate;
}

SInt16 FleWegFleDel(UInt32 dateSecs, UInt32 tickStamp)
{
    FSSpec spec;
    if (!FleWegFleSpc(&spec, dateSecs, tickStamp))
        return 0;
    // Deleting is complete when the file is gone, so one that was missing already is no error.
    OSErr err = FSpDelete(&spec);
    if (err == noErr || err == fnfErr)
        return 0;
    DlgInfSetPrmStr(spec.name);
    return kErrDelete;
}

SInt16 FleWegFioWrtCor(PavFio *fio, const Weg *doc, UInt32 dateSecs, UInt32 tickStamp)
{
    if (!fio || !doc)
        return 0;
    if (FleVerFioWrt(fio, kWegFioVer) || FleFioU32Wrt(fio, dateSecs) || FleFioU32Wrt(fio, tickStamp) ||
        FleFioU32Wrt(fio, PavLstCnt(doc)))
        return kErrWrite;
    for (PavLstEmt *l = doc->head; l; l = l->next)
        if (EmtWrt(fio, static_cast<const WegEmt *>(l->data)))
            return kErrWrite;
    return 0;
}

SInt16 FleWegFioWrt(const Weg *doc, UInt32 dateSecs, UInt32 tickStamp)
{
    FSSpec spec;
    SInt16 result = kErrCreate;
    if (FleWegFleSpc(&spec, dateSecs, tickStamp)) {
        // An earlier interrupted save is settled before a new one starts under the same name.
        FleSafRcv(&spec);
        FleSaf saf;
        result = FleSafOpn(&saf, &spec, kWegFioCrt, kWegFioTyp);
        if (result == 0)
            result = FleSafCls(&saf, FleWegFioWrtCor(saf.fio, doc, dateSecs, tickStamp));
        if (result)
            DlgInfSetPrmStr(spec.name);
    }
    // The Draft table is written even when the draft itself failed, but the draft's error is the
    // one answered.
    SInt16 tocResult = FleTocFioWrt(DrfToc());
    return result ? result : tocResult;
}

// Appends the stored elements to doc in file order. On an error the elements read so far stay in
// doc for the caller to free, and the stamps may already have been handed out.
SInt16 FleWegFioRedRed(Weg *doc, PavFio *fio, UInt32 *dateSecs, UInt32 *tickStamp)
{
    UInt32 version, secs, ticks, count;
    if (FleVerFioRed(fio, &version) || (version != 1 && version != 2) || FleFioU32Red(fio, &secs) ||
        FleFioU32Red(fio, &ticks) || FleFioU32Red(fio, &count))
        return kErrRead;
    if (dateSecs)
        *dateSecs = secs;
    if (tickStamp)
        *tickStamp = ticks;
    if (!CntFit(fio, count, version < 2 ? kWegEmtMin1 : kWegEmtMin2))
        return kErrRead;
    for (UInt32 i = 0; i < count; i++) {
        auto *e = static_cast<WegEmt *>(std::calloc(1, sizeof(WegEmt)));
        if (!e)
            return kErrMemory;
        SInt16 err = EmtRed(fio, version, e);
        // Both halves of the pair are dropped, but the file is deleted at the contents alone, so
        // that it happens once per pair.
        if (!err && (e->kind == kWegOldAtaTtl || e->kind == kWegOldAtaCts)) {
            // The old X-Attachments pair: its attachment file goes too.
            if (e->kind == kWegOldAtaCts)
                (void)FleAtaDelAlt(secs, ticks);  // a file left behind only takes room
            FleWegFre(e);
            continue;
        }
        if (!err && PavLstCat(doc, e, 0))
            err = kErrMemory;
        // The failed element never entered doc, so it has to be freed here.
        if (err) {
            FleWegFre(e);
            return err;
        }
    }
    return 0;
}

SInt16 FleWegFioRed(Weg *doc, UInt32 dateSecs, UInt32 tickStamp)
{
    PavFio *fio = FleWegFioOpn(dateSecs, tickStamp, 0);
    if (!fio)
        return PavFioOpnCod(kErrOpenRead);
    SInt16 err = FleWegFioRedRed(doc, fio, nullptr, nullptr);
    (void)PavFioCls(fio);  // a read stream: nothing to lose
    return err;
}

SInt16 FleWegSmrGen(const Weg *doc, TocSmr *smr)
{
    if (!smr)
        return 0;
    const WegEmt *to = FleWegFndBid(doc, kWegTo);
    Handle toText = FleWegGetTxt(to);
    smr->addr = nullptr;
    // The script the list draws the address in: its field's, or the one a
    // name written as encoded words is shown in, decoded.
    SInt16 adrScript = to ? FleWegSptGet(to) : SInt16(smRoman);
    if (toText) {
        char *text = HdlTxt(toText, -1);
        if (!text)
            return kErrMemory;
        std::string shown;
        smr->addr = FleHedAdrShw(text, &adrScript, &shown) ? AdsParOne(shown.c_str()) : AdsParFst(text);
        std::free(text);
    }
    // Line ends are dropped, not replaced, so "Trip", CR, "plan" becomes "Tripplan". A document
    // without a subject gets an empty string.
    char *subject = HdlTxt(FleWegGetTxt(FleWegFndBid(doc, kWegSubject)), '\r');
    if (!subject)
        return kErrMemory;
    FleTocTxtFre(smr->subj);
    smr->subj = subject;
    smr->head = 0;
    smr->bd = 0;
    bool attached = false;
    // The size adds up the text of all elements, titles included; embedded objects set the
    // attachment flag but add no bytes.
    for (PavLstEmt *l = doc ? doc->head : nullptr; l; l = l->next) {
        const auto *e = static_cast<const WegEmt *>(l->data);
        if (Handle h = FleWegGetTxt(e))
            smr->bd += UInt32(GetHandleSize(h));
        attached = attached || FleWegHasObj(e);
    }
    // Without an object the mask clears bit 10, bits 16 to 27 and bit 31. The script flags are set
    // after this step so that it cannot wipe them.
    if (attached)
        smr->flags |= kSmrAttach;
    else
        smr->flags &= 0x7000FBFFu;
    // The list draws each text by the script its field keeps it in.
    smr->flags &= ~UInt32(kSmrSubSjs | kSmrAdrSjs);
    smr->flags |= kSmrSptKnown;
    if (FleWegSptGet(FleWegFndBid(doc, kWegSubject)) == smJapanese)
        smr->flags |= kSmrSubSjs;
    if (adrScript == smJapanese)
        smr->flags |= kSmrAdrSjs;
    Toc *toc = smr->owner ? smr->owner : DrfToc();
    if (toc)
        toc->dirty = 1;
    return 0;
}

// Appends a summary for each draft file to the table given and does not empty it first. The first
// draft that fails ends the rebuild with its name as the report text; summaries added before it
// stay.
SInt16 FleWegBldToc(Toc *toc)
{
    if (!toc || !global_fle || !global_fle->spool_ready)
        return 0;
    DrfRcvAll();
    Str63 name;
    OSType type;
    bool folder;
    for (SInt16 index = 1; DrfAt(index, name, &type, &folder); index++) {
        if (folder || type != kWegFioTyp || IsTmpNam(name))
            continue;
        FSSpec spec;
        PavFio *fio = nullptr;
        if (FSMakeFSSpec(global_fle->vRefNum, global_fle->dirDrafts, name, &spec) == noErr)
            fio = PavFioOpn(&spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
        if (!fio) {
            DlgInfSetPrmStr(name);
            return PavFioOpnCod(kErrOpenRead);
        }
        Weg *doc = PavLstNew(0);
        TocSmr *smr = doc ? FleTocSmrNewWeg(toc) : nullptr;
        UInt32 secs = 0, ticks = 0;
        SInt16 err = smr ? FleWegFioRedRed(doc, fio, &secs, &ticks) : kErrMemory;
        (void)PavFioCls(fio);  // a read stream: nothing to lose
        if (!err)
            err = FleWegSmrGen(doc, smr);
        if (!err) {
            // The stamps come from inside the file, not from its name. They must be kept in the
            // summary, as FleWegFleNam needs both to find the draft again.
            smr->secs = secs;
            smr->dSecs = ticks;
            err = FleTocCat(toc, smr, 0);
        }
        // The document was needed just to make the summary, so it goes on success and failure
        // alike. The summary belongs to the table once FleTocCat succeeds and is freed here
        // otherwise.
        FleWegFreAll(doc);
        if (err) {
            FleTocSmrFre(smr);
            DlgInfSetPrmStr(name);
            return err;
        }
    }
    toc->dirty = 1;
    return 0;
}
