// Reading and writing the mailbox file.
#include "store/mailbox_file.h"

#include <cstring>
#include <initializer_list>

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "store/file_fields.h"
#include "store/general_state.h"
#include "store/incorporation.h"
#include "store/mailbox_compaction.h"
#include "store/mailboxes.h"
#include "store/safe_rewrite.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/tables_of_contents.h"
#include "store/toc_lookups.h"

namespace {

const unsigned char kMbxNam[] = "\x03Mbx";

// Hands `err` on unchanged and names "Mbx" for the alert on a failure alone, so callers can wrap a
// result in it, 0 included.
SInt16 FleMbxErrPrm(SInt16 err)
{
    if (err)
        DlgInfSetPrmStr(kMbxNam);
    return err;
}

// --- reading -------------------------------------------------------------

SInt16 FleMbxFioRedNam(PavFio *fio, Str63 name)
{
    if (FleFioBytRed(fio, name, 64) != noErr)
        return kErrRead;
    // A damaged length byte could be as high as 255, and code that copies length plus one bytes
    // would then run past the 64-byte buffer; 200 becomes 63.
    if (name[0] > 63)
        name[0] = 63;
    return 0;
}

// Reads the settings in the order FleMbxFioWrtSet writes them: 20 bytes of words, two single
// bytes, two half words and 54 kept bytes make 80. A field changed in one must change in the
// other, or the fields after it shift.
SInt16 FleMbxFioRedSet(PavFio *fio, MbxSet *s)
{
    UInt32 w[5];
    for (UInt32 &v : w)
        if (FleFioU32Red(fio, &v) != noErr)
            return kErrRead;
    s->label = w[0];
    s->word4 = w[1];
    s->flags = w[2];
    s->aco_id = w[3];
    s->snt_mbx = w[4];
    if (FleFioU8Red(fio, &s->page) != noErr || FleFioU8Red(fio, &s->adv) != noErr ||
        FleFioU16Red(fio, &s->half22) != noErr || FleFioU16Red(fio, &s->sort2) != noErr ||
        FleFioBytRed(fio, s->rest, sizeof s->rest) != noErr)
        return kErrRead;
    return 0;
}

// The display settings that versions 6 and 7 keep in the record.
SInt16 FleMbxFioRed_sub_ver6(PavFio *fio, Mbx *mbx)
{
    // Read unsigned and then converted, since the sort key is negative for a descending sort:
    // 0xFFFA becomes -6.
    UInt16 sort;
    if (FleFioU16Red(fio, &sort) != noErr)
        return kErrRead;
    mbx->sort = SInt16(sort);
    for (UInt16 &w : mbx->width)
        if (FleFioU16Red(fio, &w) != noErr)
            return kErrRead;
    UInt8 thread;
    if (FleFioBytRed(fio, mbx->display, 3) != noErr || FleFioU8Red(fio, &mbx->dead) != noErr ||
        FleFioU8Red(fio, &mbx->has_unread) != noErr || FleFioU8Red(fio, &thread) != noErr)
        return kErrRead;
    mbx->thread = SInt8(thread);
    return 0;
}

// Appends a read mailbox to its tree: at the top level for parent 0xFFFF, else
// in its parent's child level.  A record whose parent is missing is kept at
// the top level rather than lost; a parent without a child level gets one.
SInt16 FleMbxInsRed(PavQdr *tree, Mbx *mbx, UInt8 hasChildren, UInt8 expanded)
{
    PavQdr *level = tree;
    if (tree == global_mbx->temp)
        mbx->parent = kMbxIdnTop;  // the temporary mailboxes have no nesting
    if (mbx->parent != kMbxIdnTop) {
        PavQdrEmt *parent = nullptr;
        PavQdr *parentLevel = nullptr;
        // The look-up sees just the records read so far, so a parent has to come before its
        // children in the file.
        FleMbxFndBid(mbx->parent, &parentLevel, &parent);
        if (!parent || parentLevel == nullptr) {
            mbx->parent = kMbxIdnTop;
        } else {
            if (!parent->child) {
                parent->child = PavQdrNew(1);
                if (!parent->child)
                    return kErrMemory;
                // These links let FleMbxFioWrtOne find the parent's id from the level; without
                // them the children would be saved as top-level mailboxes.
                parent->child->parentLevel = parentLevel;
                parent->child->parentElement = parent;
            }
            level = parent->child;
        }
    }
    if (PavQdrCat(level, mbx, 0) != 0)
        return kErrMemory;
    if (hasChildren) {
        PavQdrEmt *element = level->tail;
        PavQdr *child = PavQdrNew(1);
        if (!child)
            return kErrMemory;
        // The expanded state belongs to the child level, so that level is made here, before a
        // child has been read. Children that follow find it and skip the creation above.
        child->expanded = expanded;
        child->parentLevel = level;
        child->parentElement = element;
        element->child = child;
    }
    return 0;
}

// One record of versions 3 to 7.
SInt16 FleMbxFioRedOne(PavFio *fio, UInt32 version, PavQdr *tree)
{
    // Made with id 0, the record has a user mailbox's defaults until the file's values replace
    // them. A field the version lacks keeps its default, which is why FleMbxUpgOld corrects the
    // fifth column of Entire and Unread later.
    Mbx *mbx = FleMbxNew(0);
    if (!mbx)
        return kErrMemory;
    UInt8 hasChildren = 0, expanded = 0;
    SInt16 err = FleMbxFioRedNam(fio, mbx->name);
    if (!err && (FleFioU16Red(fio, &mbx->id) != noErr || FleFioU16Red(fio, &mbx->parent) != noErr ||
                 FleFioU8Red(fio, &hasChildren) != noErr || FleFioU8Red(fio, &expanded) != noErr))
        err = kErrRead;
    char **texts[4] = {&mbx->to, &mbx->cc, &mbx->bcc, &mbx->txt4};
    for (int i = 0; i < 4 && !err; i++)
        err = FleFioTxtRed(fio, texts[i], nullptr);
    if (!err)
        err = FleMbxFioRedSet(fio, &mbx->set);
    for (int i = 0; i < 4 && !err && version >= 4; i++)
        err = FleFioHdlRed(fio, &mbx->tep[i]);
    if (!err && version >= 6)
        err = FleMbxFioRed_sub_ver6(fio, mbx);
    // Matters for version 6, whose seventh width was just read and is replaced here; records of
    // versions 3 to 5 already have 8 from FleMbxNew.
    if (!err && version < 7)
        mbx->width[6] = 8;
    if (!err)
        err = FleMbxInsRed(tree, mbx, hasChildren, expanded);
    if (err)
        FleMbxFre(mbx);
    return err;
}

// One fixed-size record of versions 1 (80 bytes) and 2 (160 bytes): id, name
// and, in version 2, the label word at offset 80.  Every such mailbox is a
// top-level one with default settings.
SInt16 FleMbxFioRed_fix(PavFio *fio, UInt32 version)
{
    // The id and the name take 2 + 64 = 66 bytes, so 14 more reach offset 80. Version 1 ends
    // there; version 2 has the four label bytes, then 76 more up to 160.
    UInt16 id;
    Str63 name;
    if (FleFioU16Red(fio, &id) != noErr || FleMbxFioRedNam(fio, name))
        return kErrRead;
    UInt32 label = 0;
    if (version == 1) {
        if (FleFioSkp(fio, 80 - 66) != noErr)
            return kErrRead;
    } else if (FleFioSkp(fio, 80 - 66) != noErr || FleFioU32Red(fio, &label) != noErr ||
               FleFioSkp(fio, 160 - 84) != noErr) {
        return kErrRead;
    }
    Mbx *mbx = FleMbxNew(id);
    if (!mbx)
        return kErrMemory;
    std::memcpy(mbx->name, name, sizeof name);
    mbx->set.label = label;
    mbx->width[6] = 8;
    if (PavQdrCat(global_mbx->perm, mbx, 0) != 0) {
        FleMbxFre(mbx);
        return kErrMemory;
    }
    return 0;
}

// The conversions of the files older than version 7.
SInt16 FleMbxUpgOld(UInt32 version)
{
    // These files hold no summary counter, so numbering begins at 1, and the dirty mark makes the
    // next FleMbxFioWrt save it in the current format.
    if (version < 5) {
        global_fle_gen.next_smr_id = 1;
        global_mbx->dirty = 1;
    }
    if (version < 4 && !FleMbxFndBid(kMbxIdnUnread, nullptr, nullptr)) {
        Mbx *unread = FleMbxNew(kMbxIdnUnread);
        PavQdrEmt *element = unread ? PavQdrEmtNew(unread, 0) : nullptr;
        if (!element) {
            FleMbxFre(unread);
            return kErrMemory;
        }
        FleMbxSysNam(kMbxIdnUnread, unread->name);
        PavQdr *level = global_mbx->perm;
        PavQdrEmt *after = level->head;
        // Three steps from the head lead to the fourth mailbox in walk order. With the order
        // FleMbxSysNew gives, Inbox, Draft, Trash, Entire, the new one comes right behind Entire.
        for (int i = 1; i < 4 && after; i++)
            PavQdrGetNxtEmt(&level, &after, 1);
        if (!after) {
            level = global_mbx->perm;
            after = level->tail;
        }
        PavQdrInsAft(level, after, element);
        global_mbx->dirty = 1;
    }
    if (version <= 4)
        global_fle_gen.old_store4 = 1;
    if (version < 6) {
        // Records of versions 3 to 5 were made with id 0, which gives the fifth column width 0;
        // these two virtual mailboxes need 18.
        for (UInt16 id : {kMbxIdnEntire, kMbxIdnUnread}) {
            Mbx *mbx = FleMbxFndBid(id, nullptr, nullptr);
            if (mbx)
                mbx->width[4] = 18;
        }
        // Before version 6 the file has no temporary records, so the result mailboxes are made
        // here.
        for (UInt16 id : {kMbxIdnJustRcvd, kMbxIdnFound, kMbxIdnRelated})
            if (!FleMbxFndBid(id, nullptr, nullptr)) {
                if (SInt16 err = FleMbxSysAdd(global_mbx->temp, id))
                    return err;
            }
        global_mbx->dirty = 1;
        global_fle_gen.old_store5 = 1;
    }
    return 0;
}

SInt16 FleMbxFioRedAll(PavFio *fio)
{
    UInt32 version;
    if (FleVerFioRed(fio, &version))
        return kErrRead;
    if (version < 1 || version > kMbxFioVer)
        return kErrRead;
    if (version >= 5) {
        if (FleFioU32Red(fio, &global_fle_gen.next_smr_id) != noErr)
            return kErrRead;
    }
    UInt32 count;
    if (FleFioU32Red(fio, &count) != noErr)
        return kErrRead;
    for (UInt32 i = 0; i < count; i++) {
        SInt16 err = version <= 2 ? FleMbxFioRed_fix(fio, version) : FleMbxFioRedOne(fio, version, global_mbx->perm);
        if (err)
            return err;
    }
    // The temporary records carry no count of their own: exactly three are expected, the number
    // FleMbxSysNew makes. A fourth result mailbox would need a new file version.
    if (version >= 6)
        for (int i = 0; i < 3; i++)
            if (SInt16 err = FleMbxFioRedOne(fio, version, global_mbx->temp))
                return err;
    return FleMbxUpgOld(version);
}

// --- writing -------------------------------------------------------------

SInt16 FleMbxFioWrtSet(PavFio *fio, const MbxSet *s)
{
    for (UInt32 v : {s->label, s->word4, s->flags, s->aco_id, s->snt_mbx})
        if (FleFioU32Wrt(fio, v) != noErr)
            return kErrWrite;
    if (FleFioU8Wrt(fio, s->page) != noErr || FleFioU8Wrt(fio, s->adv) != noErr ||
        FleFioU16Wrt(fio, s->half22) != noErr || FleFioU16Wrt(fio, s->sort2) != noErr ||
        FleFioBytWrt(fio, s->rest, sizeof s->rest) != noErr)
        return kErrWrite;
    return 0;
}

SInt16 FleMbxFioWrtOne(PavFio *fio, PavQdr *level, PavQdrEmt *element)
{
    Mbx *mbx = static_cast<Mbx *>(element->data);
    // The parent id is the one the tree shows, so the file always agrees with it.
    mbx->parent = level->parentElement ? static_cast<Mbx *>(level->parentElement->data)->id : UInt16(kMbxIdnTop);
    UInt8 hasChildren = 0, expanded = 0;
    PavQdrHasChd(&hasChildren, &expanded, element);
    Str63 name;
    // Zeroed first, so that the bytes behind a short name are 0 in the file rather than stack
    // leftovers. The copy of length plus one takes in the length byte: 6 bytes for a five-letter
    // name.
    std::memset(name, 0, sizeof name);
    std::memcpy(name, mbx->name, size_t(mbx->name[0] > 63 ? 63 : mbx->name[0]) + 1);
    if (FleFioBytWrt(fio, name, 64) != noErr || FleFioU16Wrt(fio, mbx->id) != noErr ||
        FleFioU16Wrt(fio, mbx->parent) != noErr || FleFioU8Wrt(fio, hasChildren) != noErr ||
        FleFioU8Wrt(fio, expanded) != noErr)
        return kErrWrite;
    for (const char *t : {mbx->to, mbx->cc, mbx->bcc, mbx->txt4})
        if (FleFioTxtWrt(fio, t, -1))
            return kErrWrite;
    if (FleMbxFioWrtSet(fio, &mbx->set))
        return kErrWrite;
    for (Handle h : mbx->tep)
        if (FleFioHdlWrt(fio, h))
            return kErrWrite;
    // The cast keeps the bit pattern, so -6 is saved as 0xFFFA and comes back as -6.
    if (FleFioU16Wrt(fio, UInt16(mbx->sort)) != noErr)
        return kErrWrite;
    for (UInt16 w : mbx->width)
        if (FleFioU16Wrt(fio, w) != noErr)
            return kErrWrite;
    // A loaded table's own count is fresher than the remembered flag. With the summaries not
    // loaded, or no table found, the flag is written as it stands.
    UInt8 hasUnread = mbx->has_unread;
    Toc *toc = mbx->smr_loaded ? FleTocFndBid(mbx) : nullptr;
    if (toc)
        hasUnread = toc->unread != 0;
    if (FleFioBytWrt(fio, mbx->display, 3) != noErr || FleFioU8Wrt(fio, mbx->dead) != noErr ||
        FleFioU8Wrt(fio, hasUnread) != noErr || FleFioU8Wrt(fio, UInt8(mbx->thread)) != noErr)
        return kErrWrite;
    return 0;
}

// PavQdrGetNxtEmt moves `level` along with `element`, and FleMbxFioWrtOne depends on the pair to
// get the parent's id. The walk's last argument, 1, is the one PavQdrCnt gets in FleMbxFioWrt, so
// the count and the records agree.
SInt16 FleMbxFioWrtTre(PavFio *fio, PavQdr *tree)
{
    PavQdr *level = tree;
    for (PavQdrEmt *element = tree->head; element; PavQdrGetNxtEmt(&level, &element, 1))
        if (SInt16 err = FleMbxFioWrtOne(fio, level, element))
            return err;
    return 0;
}

}  // namespace

SInt16 FleMbxFioRed()
{
    FSSpec spec;
    OSErr ferr = FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, kMbxNam, &spec);
    // FSMakeFSSpec fills in the record for a missing file too, so `spec` can be passed on to the
    // recovery after fnfErr.
    if (ferr == fnfErr) {
        FleSafRcv(&spec);  // a replacement cut short by a crash
        ferr = FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, kMbxNam, &spec);
    }
    if (ferr == fnfErr)
        return FleMbxSysNew();
    if (ferr != noErr)
        return FleMbxErrPrm(kErrOpenRead);
    PavFio *fio = PavFioOpn(&spec, 32768, 0, 0, nullptr, nullptr);
    if (!fio)
        return FleMbxErrPrm(PavFioOpnCod(kErrOpenRead));
    SInt16 err = FleMbxFioRedAll(fio);
    (void)PavFioCls(fio);  // a read stream: nothing to lose
    // The temporary mailboxes follow the interface language.
    for (PavQdrEmt *e = global_mbx->temp->head; e; e = e->next) {
        // FleMbxSysNam overwrites the names just read. The permanent tree is left alone, where a
        // system mailbox may carry a name given through FleMbxRen.
        Mbx *mbx = static_cast<Mbx *>(e->data);
        FleMbxSysNam(mbx->id, mbx->name);
    }
    return FleMbxErrPrm(err);
}

SInt16 FleMbxFioWrt()
{
    if (!global_mbx->dirty)
        return 0;
    FSSpec spec;
    OSErr ferr = FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, kMbxNam, &spec);
    if (ferr != noErr && ferr != fnfErr)
        return FleMbxErrPrm(kErrCreate);
    FleSaf saf;
    SInt16 err = FleSafOpn(&saf, &spec, kMbxFioCrt, kMbxFioTyp);
    if (err)
        return FleMbxErrPrm(err);
    PavFio *fio = saf.fio;
    if (FleVerFioWrt(fio, kMbxFioVer) || FleFioU32Wrt(fio, global_fle_gen.next_smr_id) != noErr ||
        FleFioU32Wrt(fio, PavQdrCnt(global_mbx->perm, 1)) != noErr)
        err = kErrWrite;
    if (!err)
        err = FleMbxFioWrtTre(fio, global_mbx->perm);
    if (!err)
        err = FleMbxFioWrtTre(fio, global_mbx->temp);
    // Called after a failed write as well, with the error so far, so that what FleSafOpn began is
    // ended on both paths; its answer replaces `err`.
    err = FleSafCls(&saf, err);
    if (err)
        return FleMbxErrPrm(err);
    // Cleared once the file is in place; the failure returns above leave it set, and the next call
    // tries again.
    global_mbx->dirty = 0;
    return 0;
}

SInt16 FleMbxInt(void *loadingDialog)
{
    // A compaction cut off by a crash is finished or undone, and a message
    // whose filing a crash cut off is taken back, before any table of
    // contents is read.
    FleGarRcv();
    FleMsgIncRcv();
    SInt16 err = FleMbxFioRed();
    if (!err)
        err = FleTocFioIntJst();
    if (!err)
        err = FleTocFioIntUnr();
    if (!err)
        err = FleTocFioIntEntPre();
    if (err)
        return err;
    if (FleMbxTocRedPrc) {
        PavQdr *level = global_mbx->perm;
        for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1)) {
            Mbx *mbx = static_cast<Mbx *>(e->data);
            if (mbx->id == kMbxIdnEntire || mbx->id == kMbxIdnUnread)
                continue;
            // The walk steps on from `e` after this call, so the reader must leave that element in
            // the tree.
            err = FleMbxTocRedPrc(mbx, loadingDialog, 0, 0);
            if (err)
                return err;
        }
    }
    // Runs after the loop, as Entire can be recounted only once the other tables are in.
    FleTocFioIntEntPst();
    return 0;
}
