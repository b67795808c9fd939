// Moving one message between mailboxes.
#include "store/message_moves.h"

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "store/message_files.h"
#include "store/summary_hashes.h"
#include "store/thread_links.h"

namespace {

// Closes one of the record's streams and forgets which table it was on.
void TraClsFio(PavFio *&stream, Toc *&table)
{
    if (stream)
        (void)PavFioCls(stream);  // a copy is flushed and checked when written
    // Clearing the table with the stream keeps the pair in step: the openers below reuse a stream
    // only when its table still matches.
    stream = nullptr;
    table = nullptr;
}

void TraClsSrcFio(LstTraTrf *trf) { TraClsFio(trf->src_fio, trf->red); }

void TraClsDesFio(LstTraTrf *trf) { TraClsFio(trf->des_fio, trf->wrt); }

}  // namespace

SInt16 FleTocTraOpnSrc(LstTraTrf *trf)
{
    if (!trf || !trf->src || !trf->smr)
        return kErrOpenRead;
    // A job that takes many messages from one table opens its file once. The seek below still runs
    // for each message, since the next summary's offset need not follow the last one read.
    if (!trf->src_fio || trf->red != trf->src) {
        TraClsSrcFio(trf);
        if (trf->wrt == trf->src)
            TraClsDesFio(trf);
        trf->src_fio = FleMsgFioOpnBid(trf->src, 0);
        if (!trf->src_fio)
            return PavFioOpnCod(kErrOpenRead);
        trf->red = trf->src;
    }
    return PavFioSek(trf->src_fio, fsFromStart, SInt32(trf->smr->off)) == noErr ? 0 : kErrRead;
}

SInt16 FleTocTraOpnDes(LstTraTrf *trf)
{
    if (!trf || !trf->des)
        return kErrOpenWrite;
    // The end is not measured again here. FleTocTra advances des_end after each copy, so a message
    // of 500 bytes appended at 1000 leaves 1500 for the next.
    if (trf->des_fio && trf->wrt == trf->des)
        return 0;
    TraClsDesFio(trf);
    // This matters when a job turns round, say from A to B and then from C to A. It cannot close
    // the source FleTocTra has just opened, because src and des differ there.
    if (trf->red == trf->des)
        TraClsSrcFio(trf);
    trf->des_fio = FleMsgFioOpnBid(trf->des, 1);
    if (!trf->des_fio)
        return PavFioOpnCod(kErrOpenWrite);
    long end = 0;
    if (GetEOF(trf->des_fio->refNum, &end) != noErr || PavFioSek(trf->des_fio, fsFromLEOF, 0) != noErr) {
        TraClsDesFio(trf);
        return kErrOpenWrite;
    }
    trf->wrt = trf->des;
    trf->des_end = UInt32(end);
    return 0;
}

void FleTocTraCls(LstTraTrf *trf)
{
    if (!trf)
        return;
    TraClsSrcFio(trf);
    TraClsDesFio(trf);
}

SInt16 FleTocTra(LstTraTrf *trf)
{
    if (!trf || !trf->src || !trf->des || !trf->smr || trf->src == trf->des)
        return 0;
    Toc *src = trf->src;
    Toc *des = trf->des;
    TocSmr *smr = trf->smr;
    // The source's hash is left alone until the copy has succeeded, so the failure path has no
    // hash entry to restore.
    TocHsh *node = FleTocEmtHshFnd(src, smr);
    if (!node || !node->level || !node->element)
        return 0;
    PavQdr *level = node->level;
    PavQdrEmt *element = node->element;
    trf->level = level;
    trf->element = element;

    // Take the element out, remembering its place for a failure.
    PavQdrEmt *before = element->prev;
    TocTer ter;
    FleTocTerOff(&ter, level, element);
    PavQdr *children = ter.children;
    PavQdrDel(level, element, nullptr);
    // The counters are saved rather than added back later, because the decrements stop at zero: an
    // unread count of 0 stays 0, and adding 1 on failure would make it 1.
    const UInt32 count = src->count;
    const UInt32 selected = src->selected;
    const UInt32 unreadCount = src->unread;
    const UInt8 dirty = src->dirty;
    const bool unread = (smr->flags & kSmrUnread) != 0;
    if (src->count)
        src->count--;
    src->dirty = 1;
    if (trf->sel_dec && src->selected)
        src->selected--;
    if (unread && src->unread)
        src->unread--;

    const UInt32 oldOff = smr->off;
    SInt16 code = FleTocTraOpnSrc(trf);
    if (code == 0)
        code = FleTocTraOpnDes(trf);
    const UInt32 start = trf->des_end;
    if (code == 0) {
        // The header length includes the separator and empty lines, so a head of 240 and a body of
        // 1000 copy as 1240 bytes that form a whole message.
        const UInt32 length = smr->head + smr->bd;
        for (UInt32 k = 0; k < length; k++) {
            UInt8 byte;
            if (PavFioGtc(trf->src_fio, &byte) != noErr) {
                code = kErrRead;
                break;
            }
            if (PavFioPtc(trf->des_fio, byte) != noErr) {
                code = kErrWrite;
                break;
            }
        }
        // Bytes still in the buffer may fail only at this flush, so the summary takes its new
        // offset after it.
        if (code == 0 && PavFioFrh(trf->des_fio) != noErr)
            code = kErrWrite;
        if (code != 0) {
            // FleMsgCut needs every writing stream closed first. Closing also clears wrt, so the
            // next message opens the file anew and measures its end.
            TraClsDesFio(trf);
            (void)FleMsgCut(des, start);  // after the failure answered: best effort
        } else {
            smr->off = start;
            trf->des_end = start + length;
        }
    }
    if (code != 0) {
        // Everything back as it was: the element in its place with its
        // children, the counters, the offset.
        smr->off = oldOff;
        PavQdrInsAft(level, before, element);
        if (children) {
            element->child = children;
            children->parentLevel = level;
            children->parentElement = element;
        }
        src->count = count;
        src->selected = selected;
        src->unread = unreadCount;
        src->dirty = dirty;
        return code;
    }

    // Nothing from here on returns an error, so the summary changes tables completely.
    smr->owner = des;
    if (src->mbx)
        src->mbx->dead = 1;
    PavQdrInsAft(des->tree, nullptr, element);
    des->count++;
    des->dirty = 1;
    if (element->flags & kTocEmtSelected)
        des->selected++;
    if (unread)
        des->unread++;
    FleTocEmtHshDel(src, smr);
    FleTocEmtHshCat(des, des->tree, element);
    // The replies detached before the copy go back to the source table, not along with their
    // parent.
    FleTocTerOnn(src, &ter);
    Toc *marked[3] = {trf->win, src, des};
    // The window's table may be null or the same as src or des; setting the marks twice changes
    // nothing.
    for (Toc *t : marked) {
        if (t) {
            t->hsh_changed = 1;
            t->dirty = 1;
        }
    }
    return 0;
}
