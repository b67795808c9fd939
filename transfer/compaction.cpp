#include "transfer/compaction.h"

#include <unordered_map>
#include <vector>

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "store/mailbox_compaction.h"
#include "store/message_files.h"
#include "store/store_reports.h"
#include "store/toc_files.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"
#include "store/toc_names.h"

namespace {

constexpr UInt32 kThrCmdGarMod = 0x7000100;
constexpr SInt16 kThrCmdGarTxt = 26;
constexpr UInt32 kThrCmdGarBlk = 32768;

// One live message as the copy found it.
struct GarPln {
    TocSmr *smr;
    UInt32 id, off, head, bd;
    UInt32 newOff;
};

// The message summaries of the table in row order, all levels.
std::vector<GarPln> ThrCmdGarPlnMak(Toc *toc)
{
    std::vector<GarPln> plan;
    PavQdr *level = toc->tree;
    for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        auto *smr = static_cast<TocSmr *>(e->data);
        if (smr && !FleTocSmrIssNod(smr))
            plan.push_back(GarPln{smr, smr->smr_id, smr->off, smr->head, smr->bd, 0});
    }
    return plan;
}

// True when the table still lists exactly the summaries of the plan, each
// where the copy read it.
bool ThrCmdGarIssSam(Toc *toc, const std::vector<GarPln> &plan)
{
    std::unordered_map<const TocSmr *, size_t> index;
    for (size_t i = 0; i < plan.size(); i++)
        index.emplace(plan[i].smr, i);
    size_t seen = 0;
    PavQdr *level = toc->tree;
    for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        auto *smr = static_cast<const TocSmr *>(e->data);
        if (!smr || FleTocSmrIssNod(smr))
            continue;
        auto it = index.find(smr);
        if (it == index.end())
            return false;
        const GarPln &p = plan[it->second];
        if (p.id != smr->smr_id || p.off != smr->off || p.head != smr->head || p.bd != smr->bd)
            return false;
        seen++;
    }
    return seen == plan.size();
}

// Copies length bytes from src at offset to the end of dst.
[[nodiscard]] SInt16 ThrCmdGarCpyRng(PavFio *src, PavFio *dst, UInt32 offset, UInt32 length, UInt8 *buffer)
{
    (void)PavFioFrh(src);  // a read stream: only the read-ahead goes
    if (PavFioSek(src, fsFromStart, SInt32(offset)) != noErr)
        return kErrRead;
    while (length > 0) {
        const UInt32 want = length < kThrCmdGarBlk ? length : kThrCmdGarBlk;
        UInt32 n = want;
        if (PavFioRed(src, &n, buffer) != noErr || n != want)
            return kErrRead;
        if (PavFioWrt(dst, &n, buffer) != noErr || n != want)
            return kErrWrite;
        length -= want;
    }
    return 0;
}

[[nodiscard]] SInt16 ThrCmdGarRptErr(SInt16 err)
{
    DlgInfNew(kDlgInfKndCau, err, nullptr);
    return err;
}

void *ThrCmdGarAll(void *param)
{
    auto window = static_cast<WindowRef>(param);
    const SInt32 count = FleTocGetGarCnt(1);
    WinPgsTxtSetIdx(window, kThrCmdGarTxt, nullptr);
    WinPgsBarSetTot(window, count);
    WinPgsCntSetTot(window, UInt32(count > 0 ? count : 0));
    (void)YieldToAnyThread();  // a yield always answers noErr
    ThrJobWlk walk;
    ThrJobWlkInt(&walk, window);
    // The list may change while the job yields: each table is taken by its
    // position afresh.
    for (UInt32 position = 0;; position++) {
        if (WinPgsCanGet(window))
            break;
        PavLstEmt *e = global_toc && global_toc->list ? global_toc->list->head : nullptr;
        for (UInt32 i = 0; e && i < position; i++)
            e = e->next;
        if (!e)
            break;
        auto *toc = static_cast<Toc *>(e->data);
        if (!toc || !toc->mbx || FleMbxIssVtl(toc->mbx))
            continue;
        if (toc->mbx->id == kMbxIdnDraft) {
            if (toc->mbx->dead) {
                FleTocClr(toc);
                toc->mbx->dead = 0;
                toc->dirty = 1;
                if (global_mbx)
                    global_mbx->dirty = 1;
            }
            continue;
        }
        (void)ThrCmdGar(&walk, toc);  // shown already; the mailbox stays marked and the others go on
        (void)YieldToAnyThread();  // a yield always answers noErr
    }
    (void)ThrJobEnd(window, ThrJobEndOrd::closeThenSave);  // the saver shows its own failure
    return nullptr;
}

}  // namespace

void CmdGarAllJob() { ThrJobNew(kThrCmdGarMod, kPgsLayStd, 0, nullptr, 0, ThrCmdGarAll); }

SInt16 ThrCmdGar(ThrJobWlk *walk, Toc *toc)
{
    Mbx *mbx = toc ? toc->mbx : nullptr;
    if (!mbx || !mbx->dead || FleMbxIssVtl(mbx) || mbx->id == kMbxIdnDraft)
        return 0;
    if (!mbx->smr_loaded && FleTocMemLod(mbx, 1) != 0)
        return 0;
    const long before = FleMsgFioLen(toc);
    PavFio *src = FleMsgFioOpnBid(toc, 0);
    if (!src)
        return ThrCmdGarRptErr(PavFioOpnCod(kErrOpenRead));
    PavFio *dst = FleGarOpn();
    if (!dst) {
        (void)PavFioCls(src);  // a read stream: nothing to lose
        return ThrCmdGarRptErr(PavFioOpnCod(kErrOpenWrite));
    }
    std::vector<GarPln> plan = ThrCmdGarPlnMak(toc);
    std::vector<UInt8> buffer(kThrCmdGarBlk);
    UInt64 end = 0;
    SInt16 err = 0;
    for (GarPln &p : plan) {
        p.newOff = UInt32(end);
        end += UInt64(p.head) + p.bd;
        if (end > 0xFFFFFFFFu)
            err = kErrWrite;
        if (!err)
            err = ThrCmdGarCpyRng(src, dst, p.off, p.head + p.bd, buffer.data());
        if (err)
            break;
        if (walk)
            ThrJobWlkStp(walk);
    }
    (void)PavFioCls(src);  // a read stream: nothing to lose
    // Nothing may yield from here to the end: the table is checked, the new
    // pair installed and the offsets switched in one step.
    if (!err && (!ThrCmdGarIssSam(toc, plan) || FleMsgFioLen(toc) != before)) {
        // Changed while copying: tried again by the next compaction.
        (void)PavFioCls(dst);  // the copy is thrown away
        FleGarRcv();
        return 0;
    }
    if (err) {
        (void)PavFioCls(dst);  // already failing: that error is answered
        FleGarRcv();
        Str63 name;
        FleTocFilNam(toc, 0, name);
        DlgInfSetPrmStr(name);
        return ThrCmdGarRptErr(err);
    }
    for (GarPln &p : plan)
        p.smr->off = p.newOff;
    err = FleGarCmt(toc, dst, UInt32(end));
    if (err) {
        for (GarPln &p : plan)
            p.smr->off = p.off;
        return ThrCmdGarRptErr(err);
    }
    mbx->dead = 0;
    if (global_mbx)
        global_mbx->dirty = 1;
    return 0;
}
