#include "transfer/mail_import.h"

#include <cstdlib>

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "shell/mailbox_menus.h"
#include "shell/mailbox_tree_hooks.h"
#include "shell/menu_dispatch.h"
#include "shell/navigation_dialogs.h"
#include "shell/progress_window.h"
#include "store/mailboxes.h"
#include "store/message_parser.h"
#include "store/new_mailboxes.h"
#include "store/store_reports.h"
#include "store/temporary_files.h"
#include "store/toc_lookups.h"
#include "transfer/jobs.h"

namespace {

constexpr UInt32 kThrCmdImpMod = 0x1000004;
constexpr SInt16 kThrCmdImpTxt = 20;
constexpr SInt16 kThrCmdImpMnu = 10;  // the mailbox menu of the import dialog

struct MalImpJob {
    PavLst *files;
    Toc *destination;
    UInt8 newMailboxes;  // each file into a new mailbox named after it
};

void MalImpFilFreEmt(PavLstEmt *element)
{
    std::free(element->data);
    PavLstFreEmt(element);
}

void *ThrCmdImp(void *param)
{
    auto window = static_cast<WindowRef>(param);
    const MalImpJob job = *static_cast<MalImpJob *>(WinPgsJob(window));
    for (PavLstEmt *e = job.files ? job.files->head : nullptr; e; e = e->next) {
        const auto *spec = static_cast<const FSSpec *>(e->data);
        if (const SInt16 err = ThrCmdImp_BldToc(window, job.destination, spec, job.newMailboxes)) {
            DlgInfNew(kDlgInfKndCau, err, spec->name);
            break;
        }
    }
    PavLstFre(job.files, MalImpFilFreEmt, 0);
    (void)ThrJobEnd(window, ThrJobEndOrd::closeThenSave);  // the saver shows its own failure
    return nullptr;
}

}  // namespace

SInt16 ThrCmdImp_NewMbx(const FSSpec *file, Toc **destination)
{
    Str255 base;
    FleTmpNamSaf(file->name, base);
    if (base[0] == 0)
        FleMbxSysNam(kMbxIdnInbox, base);
    Mbx *mbx = nullptr;
    if (const SInt16 err = FleMbxNewTop(base, kTrue, &mbx))
        return err;
    *destination = FleTocFndBid(mbx);
    // The menus of mailboxes and the mailbox window show it at once.
    MnuRstMbx();
    WinMbxTreHokChg();
    return *destination ? 0 : kErrMemory;
}

SInt16 ThrCmdImp_BldToc(WindowRef window, Toc *destination, const FSSpec *file, Boolean newMailbox)
{
    PavFio *fio = PavFioOpn(file, kPavFioBufferSize, 0, 0, nullptr, nullptr);
    if (!fio) {
        DlgInfSetPrmStr(file->name);
        return PavFioOpnCod(kErrOpenRead);
    }
    // The mailbox is made only for a file that opened: one that cannot be
    // read leaves no empty mailbox behind.
    if (newMailbox) {
        if (const SInt16 err = ThrCmdImp_NewMbx(file, &destination)) {
            (void)PavFioCls(fio);  // a read stream: nothing to lose
            DlgInfSetPrmStr(file->name);
            return err;
        }
    }
    long length = 0;
    (void)GetEOF(fio->refNum, &length);  // only the progress bar's total
    if (window) {
        WinPgsTxtSetIdx(window, kThrCmdImpTxt, file->name);
        WinPgsBarSetTot(window, SInt32(length));
    }
    Toc *inbox = FleTocFndBid(FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr));
    // Imported mail is unread with its thread open; its own text is kept as
    // it is, the received headers are converted, and it is not linked into
    // JustRcvd and Unread as new mail would be.
    MsgPar par = {};
    SInt16 err =
        FleMsgParBgn(&par, window, kMsgParImp, kMbxIdnTmp, fio, destination, inbox, kSmrUnread | kSmrExpanded, 0, 1, 0);
    if (!err) {
        err = FleMsgPar(&par);
        FleMsgParEnd(&par);
    }
    if (destination)
        destination->dirty = 1;
    return err;
}

void CmdImpJob(void *files, Toc *destination)
{
    auto *list = static_cast<PavLst *>(files);
    UInt8 newMailboxes = 0;
    if (!list) {
        if (!(list = PavLstNew(0))) {
            DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
            return;
        }
        UInt8 anyMailbox = 1;
        UInt16 item = 0;
        if (!NavImp(list, &anyMailbox, &item) || !list->head) {
            PavLstFre(list, MalImpFilFreEmt, 0);
            return;
        }
        newMailboxes = anyMailbox;
        if (!newMailboxes) {
            const auto id = UInt16(MnuGetRef(nullptr, kThrCmdImpMnu, SInt16(item)));
            destination = FleTocFndBid(FleMbxFndBid(id, nullptr, nullptr));
        }
    }
    MnuRstMbx();
    MalImpJob job{list, destination, newMailboxes};
    if (!ThrJobNew(kThrCmdImpMod, kPgsLayStd, 0, &job, sizeof job, ThrCmdImp))
        PavLstFre(list, MalImpFilFreEmt, 0);
}
