#include "folder_windows/folder_save_text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "folder_windows/folder_status_commands.h"
#include "folder_windows/folder_update.h"
#include "foundation/error_codes.h"
#include "foundation/file_names.h"
#include "platform/events/events.h"
#include "platform/system/system.h"
#include "shell/information_dialogs.h"
#include "shell/internet_config.h"
#include "shell/navigation_dialogs.h"
#include "store/header_originals.h"
#include "store/message_files.h"
#include "store/message_scripts.h"
#include "store/user_files.h"
#include "transfer/jobs.h"
#include "views/saved_text.h"

namespace {

constexpr SInt16 kSvaTxt = 27;     // STR# 135: saving messages
constexpr UInt32 kSvaYldTck = 45;  // ticks between the walk's turns for the other threads
constexpr OSType kSvaTyp = FOUR_CHAR_CODE("TEXT");

SInt16 sva_last_err = 0;

WinFolSvaJob *SvaJob(WindowRef window) { return static_cast<WinFolSvaJob *>(WinPgsJob(window)); }

// Ends the dialog's save: a file written under a stand-in takes its long
// chosen name.  0, or kErrRename when it could not.
SInt16 SvaRplEnd(NavReplyRecord *reply)
{
    reply->translationNeeded = false;
    const OSErr named = NavCompleteSave(reply, 0);
    (void)NavDisposeReply(reply);  // fails only for a null reply
    return named == noErr ? 0 : kErrRename;
}

// The message file open for reading while consecutive messages share it.
struct SvaSrc {
    const Toc *toc = nullptr;
    PavFio *fio = nullptr;
    ~SvaSrc()
    {
        if (fio)
            (void)PavFioCls(fio);  // a read stream: nothing to lose
    }
};

// Writes one message to `out`: as stored (less the store's own header
// lines), or with `shown` as its read window shows it (views/saved_text.h).
// Its stretches (the texts its parts are in) go to `ranges` when given.
SInt16 SvaCpyMsg(const TocSmr *smr, SvaSrc *src, PavFio *out, std::vector<FleUsrRng> *ranges, UInt8 shown)
{
    if (!smr->owner)
        return kErrMessageRead;
    if (src->toc != smr->owner || !src->fio) {
        if (src->fio)
            (void)PavFioCls(src->fio);  // a read stream: nothing to lose
        src->fio = FleMsgFioOpnBid(smr->owner, 0);
        src->toc = src->fio ? smr->owner : nullptr;
        if (!src->fio)
            return kErrMessageRead;
    }
    if (PavFioSek(src->fio, fsFromStart, SInt32(smr->off)) != noErr)
        return kErrMessageRead;
    if (shown)
        return MalSavTxt(smr, src->fio, out, ranges);
    // The header is read whole first: the lines the store keeps originals
    // on stay behind.
    std::string header;
    for (UInt32 k = 0; k < smr->head; k++) {
        UInt8 byte;
        if (PavFioGtc(src->fio, &byte) != noErr)
            return kErrRead;
        header.push_back(char(byte));
    }
    header = FleHedOrgCut(header.data(), SInt32(header.size()));
    for (const char c : header)
        if (PavFioPtc(out, UInt8(c)) != noErr)
            return kErrWrite;
    for (UInt32 k = 0; k < smr->bd; k++) {
        UInt8 byte;
        if (PavFioGtc(src->fio, &byte) != noErr)
            return kErrRead;
        if (PavFioPtc(out, byte) != noErr)
            return kErrWrite;
    }
    if (ranges)
        FleUsrMsgRng(header.data(), UInt32(header.size()), smr->bd, FleTocSmrIssJpn(smr), ranges);
    return 0;
}

}  // namespace

SInt16 ThrWinFolMnuSelSvaSva(WindowRef window, Toc *toc, PavFio *out, UInt8 move, std::vector<FleUsrRng> *ranges,
                              UInt8 shown)
{
    SInt16 err = 0;
    SvaSrc src;
    UInt32 tick = TickCount();
    PavQdr *level = toc->tree;
    PavQdrEmt *e = nullptr;
    if (move)
        PavQdrGetTal(&level, &e, 1);
    else
        e = level ? level->head : nullptr;
    while (e) {
        PavQdr *nextLevel = level;
        PavQdrEmt *next = e;
        if (move)
            PavQdrGetPrvEmt(&nextLevel, &next, 1);
        else
            PavQdrGetNxtEmt(&nextLevel, &next, 1);
        auto *smr = static_cast<TocSmr *>(e->data);
        if ((e->flags & kTocEmtSelected) && smr && !FleTocSmrIssNod(smr)) {
            if ((err = SvaCpyMsg(smr, &src, out, ranges, shown)) != 0)
                break;
            // A message leaves its mailbox only once its bytes are in the
            // file, so that a full disk loses nothing.
            if (move && PavFioFrh(out) != noErr) {
                err = kErrWrite;
                break;
            }
            if (move)
                WinFolLstDel(smr);
            if (window) {
                WinPgsBarAddCrt(window, 1);
                WinPgsCntAddCur(window, 1);
                EventRecord event;
                if (!move && EventAvail(everyEvent, &event))
                    (void)YieldToThread(kApplicationThreadID);  // a thread that is gone only means no switch
                const UInt32 now = TickCount();
                if (now - tick > kSvaYldTck) {
                    tick = now;
                    if (move)
                        WinFolUpdAll(kFalse, kFalse);
                    (void)YieldToAnyThread();  // a yield always answers noErr
                }
                if (WinPgsCanGet(window)) {
                    err = kErrCancelled;
                    break;
                }
            }
        }
        level = nextLevel;
        e = next;
    }
    if (move) {
        WinFolUpdAll(kFalse, kFalse);
        (void)YieldToAnyThread();  // a yield always answers noErr
    }
    return err;
}

void *ThrWinFolMnuSelSva(void *argument)
{
    auto window = static_cast<WindowRef>(argument);
    WinFolSvaJob *job = SvaJob(window);
    WinPgsTxtSetIdx(window, kSvaTxt, nullptr);
    WinPgsBarSetTot(window, SInt32(job->toc->selected > 0x7FFF ? 0x7FFF : job->toc->selected));
    WinPgsCntSetTot(window, job->toc->selected);
    (void)YieldToAnyThread();  // a yield always answers noErr
    FSSpec spec{};
    spec.vRefNum = job->vRefNum;
    spec.parID = job->parID;
    std::memcpy(spec.name, job->name, job->name[0] + 1u);
    SInt16 err = 0;
    OSErr made = FSpCreate(&spec, IcfHlpEdt(), kSvaTyp, smSystemScript);
    // The user agreed in the dialog to replace a file of that name.
    if (made == dupFNErr && job->fromDialog && job->reply.replacing && FSpDelete(&spec) == noErr)
        made = FSpCreate(&spec, IcfHlpEdt(), kSvaTyp, smSystemScript);
    if (made != noErr) {
        err = kErrCreate;
    } else if (PavFio *out = PavFioOpn(&spec, kPavFioBufferSize, 1, 0, nullptr, nullptr)) {
        std::vector<FleUsrRng> ranges;
        // The Save As command writes what the windows show; a drag to the
        // desktop gives the messages as stored, to be read in again.
        err = ThrWinFolMnuSelSvaSva(window, job->toc, out, job->move, &ranges, job->fromDialog);
        // The last bytes reach the file only at the close.
        if (PavFioCls(out) != noErr && err == 0)
            err = kErrWrite;
        // The messages as the store holds them become a text file of the
        // desktop's kind; so do those written before a Stop.
        if (err == 0 || err == kErrCancelled) {
            const SInt16 converted = FleUsrTxtCnv(&spec, &ranges);
            if (err == 0)
                err = converted;
        }
    } else {
        err = kErrOpenWrite;
    }
    if (job->fromDialog) {
        const SInt16 named = SvaRplEnd(&job->reply);
        if (err == 0)
            err = named;
    }
    sva_last_err = err;
    if (err)
        DlgInfNew(kDlgInfKndCau, err, job->name);
    WinPgsCls(window);
    return nullptr;
}

SInt16 WinFolSvaLastErr() { return sva_last_err; }

ThreadID WinFolMnuSelSva(Toc *toc, const FSSpec *file, UInt8 move)
{
    if (!toc)
        return 0;
    WinFolSvaJob job{};
    job.toc = toc;
    job.move = move;
    FSSpec chosen{};
    if (!file) {
        if (NavSvaSgl(TxtGenFnnUtf(nullptr, smRoman, ".txt").c_str(), &chosen, &job.reply) != 1)
            return 0;
        job.fromDialog = 1;
        file = &chosen;
    }
    job.vRefNum = file->vRefNum;
    job.parID = file->parID;
    std::memcpy(job.name, file->name, std::min<size_t>(file->name[0], 63) + 1u);
    job.name[0] = UInt8(std::min<size_t>(file->name[0], 63));
    WindowRef window =
        ThrJobNew(kPgsModSva, job.fromDialog ? kPgsLayStd : kPgsLayBar, 0, &job, sizeof job, ThrWinFolMnuSelSva);
    if (!window) {
        if (job.fromDialog)
            (void)SvaRplEnd(&job.reply);  // nothing was written: no name to give
        return 0;
    }
    return WinPgsRfcGet(window)->thread;
}
