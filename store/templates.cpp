// Templates: the standard files, reading and writing with the kind's Finder
// flags, defaults and reset.
#include "store/templates.h"

#include <cstring>

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "platform/files/file_names.h"
#include "platform/system/script.h"
#include "store/draft_files.h"
#include "store/message_documents.h"
#include "store/safe_rewrite.h"
#include "store/shell_services.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"

// Keeps the template files in step with composed documents: makes missing standard files, reads
// and writes them, resets a document to its defaults, and names or finds the user's own.
// FleTepIntSet supplies the defaults both for FleTepInt, which writes them out through
// FleTepFioWrt, and for FleTepRst, which refills an open document. Folder ids come from global_fle
// and are used only once spool_ready is set. Aliases are made and resolved against one base, the
// spool folder.
const unsigned char global_fn_tep_nml[] = "\012NewMessage";
const unsigned char global_fn_tep_rpl[] = "\005Reply";
const unsigned char global_fn_tep_rpa[] = "\012ReplyToAll";
const unsigned char global_fn_tep_fwd[] = "\007Forward";

namespace {

// The length byte is octal: \011 is 9, the letters of "Templates", as \012 is 10 for "NewMessage".
const unsigned char kTepDirNam[] = "\011Templates";
constexpr long kTepColumn = 72;

// Null for a kind outside 1 to 4. FleTepSpc tests for it; FleTepInt passes the result on unchecked
// because its loop stays within those kinds.
const unsigned char *FleTepNamOf(SInt16 kind)
{
    switch (kind) {
    case kTepNml: return global_fn_tep_nml;
    case kTepRpl: return global_fn_tep_rpl;
    case kTepRpa: return global_fn_tep_rpa;
    case kTepFwd: return global_fn_tep_fwd;
    default: return nullptr;
    }
}

// Sets the Finder flags of the file from the body's kind bits.
void FleTepFdrSetFlg(const FSSpec *file, const WegEmt *body)
{
    FInfo info;
    if (FSpGetFInfo(file, &info) != noErr)
        return;
    // Both kind bits are cleared first and the file's other Finder flags kept. With 0x0480 set and
    // a body marked only as a reply, the result is 0x0400.
    UInt16 flags = UInt16(info.fdFlags & ~(kTepFdrRpl | kTepFdrFwd));
    if (FleWegOptFlgBitTst(body, kWegFlgRpl))
        flags |= kTepFdrRpl;
    if (FleWegOptFlgBitTst(body, kWegFlgFwd))
        flags |= kTepFdrFwd;
    if (flags != info.fdFlags) {
        info.fdFlags = flags;
        (void)FSpSetFInfo(file, &info);  // a mirror for the Finder: the kind lives in the body
    }
}

}  // namespace

bool FleTepSpc(SInt16 kind, FSSpec *spec)
{
    const unsigned char *name = FleTepNamOf(kind);
    if (!name || !global_fle || !global_fle->spool_ready)
        return false;
    const OSErr err = FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSystem, name, spec);
    // fnfErr counts as success: the spec is filled in for a file that does not exist yet, as long
    // as its folder does.
    return err == noErr || err == fnfErr;
}

SInt16 FleTepInt()
{
    if (!global_fle || !global_fle->spool_ready)
        return 0;
    for (SInt16 kind = kTepNml; kind <= kTepFwd; kind++) {
        FSSpec spec;
        // Only fnfErr means a missing file in a folder that is there. Success and every other
        // error skip the kind, so an existing template is never overwritten here.
        if (FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSystem, FleTepNamOf(kind), &spec) != fnfErr)
            continue;
        Weg *doc = PavLstNew(0);
        if (!doc)
            return kErrMemory;
        SInt16 err = FleTepIntSet(doc, kind);
        if (!err)
            err = FleTepFioWrt(doc, &spec);
        // Freed before the error is looked at, so a failed fill or write does not leak the
        // document.
        FleWegFreAll(doc);
        if (err)
            return err;
    }
    return 0;
}

PavFio *FleTepFioOpn(const FSSpec *file, SInt16 mode)
{
    if (!file)
        return nullptr;
    FleSafRcv(file);
    return PavFioOpn(file, kPavFioBufferSize, mode, 0, nullptr, nullptr);
}

SInt16 FleTepFleCre(const FSSpec *file)
{
    return file && FSpCreate(file, kWegFioCrt, kWegFioTyp, smSystemScript) == noErr ? 0 : kErrCreate;
}

SInt16 FleTepFioRed(Weg *doc, const FSSpec *file)
{
    if (!file)
        return kErrOpenRead;
    // Set before the open, so that a failure to open and a failure to read both have the file's
    // name for the alert.
    DlgInfSetPrmStr(file->name);
    PavFio *fio = FleTepFioOpn(file, 0);
    if (!fio)
        return PavFioOpnCod(kErrOpenRead);
    const SInt16 err = FleWegFioRedRed(doc, fio, nullptr, nullptr);
    (void)PavFioCls(fio);  // a read stream: nothing to lose
    WegEmt *body = FleWegFndBid(doc, kWegBody);
    // The character set is filled in only after a clean read, and only where it is 0, so one
    // stored in the file is kept.
    if (!err && body && FleWegOptChrGet(body) == 0)
        FleWegOptChrInt(body);
    return err;
}

SInt16 FleTepFioWrt(const Weg *doc, const FSSpec *file)
{
    if (!file)
        return kErrCreate;
    FleSafRcv(file);
    FleSaf saf;
    SInt16 err = FleSafOpn(&saf, file, kWegFioCrt, kWegFioTyp);
    // The outcome of the write is handed to FleSafCls, which therefore runs after a failed write
    // too; its own result is what counts. It is skipped only when FleSafOpn failed.
    if (!err)
        err = FleSafCls(&saf, FleWegFioWrtCor(saf.fio, doc, 0, 0));
    if (err) {
        DlgInfSetPrmStr(file->name);
        return err;
    }
    // The flags go on last, once the rewrite has succeeded, because they belong to the file now
    // under that name.
    if (const WegEmt *body = FleWegFndBid(doc, kWegBody))
        FleTepFdrSetFlg(file, body);
    return 0;
}

SInt16 FleTepIntSet(Weg *doc, SInt16 kind)
{
    SInt16 err = FleWegNewLst(doc, kind);
    if (err)
        return err;
    if (WegEmt *body = FleWegFndBid(doc, kWegBody)) {
        FleWegOptChrInt(body);
        FleWegOptClmSet(body, kTepColumn);
        FleWegOptSizSet(body, 0);
        // For a kind outside 1 to 4 the two bits stay as FleWegNewLst left them.
        if (kind >= kTepNml && kind <= kTepFwd) {
            // Reply and reply to all share one bit, so the body's flags alone cannot tell kind 2
            // from kind 3.
            FleWegOptFlgBitTgl(body, kWegFlgRpl, kind == kTepRpl || kind == kTepRpa);
            FleWegOptFlgBitTgl(body, kWegFlgFwd, kind == kTepFwd);
        }
    }
    return FleWegNewLstDef(doc, kind);
}

SInt16 FleTepRst(Weg *doc, SInt16 kind)
{
    if (!doc)
        return kErrMemory;
    for (PavLstEmt *l = doc->head; l;) {
        // The next link is read before PavLstDel can free this one.
        PavLstEmt *next = l->next;
        if (static_cast<WegEmt *>(l->data)->kind != kWegBody)
            PavLstDel(doc, l, FleWegFreLstEmt);
        l = next;
    }
    if (WegEmt *body = FleWegFndBid(doc, kWegBody)) {
        // A shown body's view holds its text and objects; it goes, and the
        // compose window builds a new one for the reset document.
        if (body->view && global_weg_viw_hok.fre)
            global_weg_viw_hok.fre(body->view);
        body->view = nullptr;
        // The text handle itself is kept and only shrunk to nothing.
        if (body->text)
            SetHandleSize(body->text, 0);
        if (body->objects) {
            // The handles are disposed while the list can still be walked; the pointer is then
            // cleared so that nothing reaches the freed list.
            for (PavLstEmt *o = body->objects->head; o; o = o->next)
                if (o->data)
                    DisposeHandle(static_cast<Handle>(o->data));
            PavLstFre(body->objects, PavLstFreEmt, 0);
            body->objects = nullptr;
        }
    }
    const SInt16 err = FleTepIntSet(doc, kind);
    // The body stayed in the list while the other elements were made anew, so the order is set
    // again. After a failed refill the removed elements are not brought back.
    if (!err)
        PavLstSrt(doc, FleWegSrt);
    return err;
}

SInt16 FleTepFdr()
{
    if (!global_fle || !global_fle->spool_ready)
        return fnfErr;
    FSSpec folder;
    const OSErr err = FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, kTepDirNam, &folder);
    return err ? err : FleShlFdrOpn(&folder);
}

SInt16 FleTepNewSpc(ConstStr255Param typed, FSSpec *spec)
{
    if (!typed || !global_fle || !global_fle->spool_ready)
        return kErrCreate;
    Str255 name;
    name[0] = 0;
    // name[0] serves as the running length, so "a:b/c" ends as "abc" with length 3.
    for (int i = 1; i <= typed[0]; i++) {
        const UInt8 c = typed[i];
        if (c != ':' && c != '/' && c >= 0x20 && c != 0x7F)
            name[++name[0]] = c;
    }
    name[0] = UInt8(FleNamCutLen(name + 1, name[0] > files::kMaxNameBytes ? files::kMaxNameBytes : name[0]));
    // Tested after the filtering, because dropping characters can produce these names: ".:."
    // becomes "..".
    const bool dots = (name[0] == 1 && name[1] == '.') || (name[0] == 2 && name[1] == '.' && name[2] == '.');
    if (name[0] == 0 || dots || (name[0] >= 2 && name[1] == '.' && name[2] == '_'))
        return kErrCreate;
    const OSErr err = FSMakeFSSpec(global_fle->vRefNum, global_fle->dirTemplates, name, spec);
    // Here success is the bad case, since it means the name is taken; fnfErr is the wanted answer.
    if (err == noErr)
        return kErrNameUsed;
    return err == fnfErr ? 0 : kErrCreate;
}

namespace {

// The spool folder itself: what a mailbox's template aliases are relative to.
bool FleTepAliBas(FSSpec *spool)
{
    static const unsigned char kSelf[] = {0};
    return global_fle && global_fle->spool_ready &&
           FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, kSelf, spool) == noErr;
}

OSErr FleTepAliFnd(const FSSpec *from, AliasHandle alias, FSSpec *found, Boolean *stale)
{
    // Goes in as the most matches wanted and comes back as the number found, so success with a
    // count of 0 is turned into fnfErr below.
    SInt16 count = 1;
    UInt32 rules = kARMMountVol | kARMNoUI | kARMSearch | kARMMultVols;
    if (from)
        rules |= kARMSearchRelFirst;
    if (OSErr err = MatchAlias(from, rules, alias, &count, found, stale, nullptr, nullptr))
        return err;
    return count == 1 ? OSErr(noErr) : OSErr(fnfErr);
}

}  // namespace

OSErr FleTepAliNew(const FSSpec *file, AliasHandle *alias)
{
    FSSpec spool;
    // Without a spool the alias is made with no relative path.
    return NewAlias(FleTepAliBas(&spool) ? &spool : nullptr, file, alias);
}

OSErr FleTepAliRso(FSSpec *target, AliasHandle alias)
{
    if (!target || !alias)
        return paramErr;
    FSSpec spool, standard, found;
    const bool haveSpool = FleTepAliBas(&spool);
    Boolean stale = false;
    OSErr err = FleTepAliFnd(haveSpool ? &spool : nullptr, alias, &found, &stale);
    // The standard template serves only as a starting point for the relative search and need not
    // exist. paramErr is not retried.
    if (err != noErr && err != paramErr && FleTepSpc(kTepNml, &standard)) {
        err = FleTepAliFnd(&standard, alias, &found, &stale);
        // Forces the rewrite below, even if MatchAlias saw nothing to update, so the record
        // becomes relative to the spool folder.
        stale = true;
    }
    if (err)
        return err;
    *target = found;
    if (stale && haveSpool) {
        Boolean changed = false;
        (void)UpdateAlias(&spool, &found, alias, &changed);  // a stale alias is resolved again next time
    }
    return noErr;
}
