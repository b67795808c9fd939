#include "read_windows/message_saving.h"

#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "foundation/file_names.h"
#include "foundation/file_streams.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/cursor_region.h"
#include "shell/internet_config.h"
#include "shell/navigation_dialogs.h"
#include "store/message_files.h"
#include "store/message_scripts.h"
#include "store/safe_rewrite.h"
#include "store/store_reports.h"
#include "store/user_files.h"
#include "views/saved_text.h"

namespace {

constexpr OSType kSvaTyp = FOUR_CHAR_CODE("TEXT");

}  // namespace

SInt16 WinRedMnuFleSvaCpy(const TocSmr *smr, const FSSpec *spec, std::vector<FleUsrRng> *ranges)
{
    if (!smr || !smr->owner)
        return kErrMessageRead;
    PavFio *in = FleMsgFioOpnBid(smr->owner, 0);
    if (!in)
        return kErrMessageRead;
    if (PavFioSek(in, fsFromStart, SInt32(smr->off)) != noErr) {
        (void)PavFioCls(in);  // a read stream: nothing to lose
        return kErrMessageRead;
    }
    FleSaf saf{};
    SInt16 err = FleSafOpn(&saf, spec, IcfHlpEdt(), kSvaTyp);
    if (err) {
        (void)PavFioCls(in);  // a read stream: nothing to lose
        return err;
    }
    err = MalSavTxt(smr, in, saf.fio, ranges);
    (void)PavFioCls(in);  // a read stream: nothing to lose
    // The temporary file takes the chosen name only when the copy is whole.
    return FleSafCls(&saf, err);
}

SInt16 WinRedMnuFleSva(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->smr)
        return 0;
    SetPortWindowPort(window);
    FSSpec spec{};
    NavReplyRecord reply{};
    // The subject is read by the message's own script, whatever the set-up's.
    const std::string proposed =
        TxtGenFnnUtf(record->smr->subj, FleTocSmrIssJpn(record->smr) ? smJapanese : smRoman, ".txt");
    if (NavSvaSgl(proposed.c_str(), &spec, &reply) != 1)
        return 0;
    CsrSetAlt(4);
    std::vector<FleUsrRng> ranges;
    SInt16 err = WinRedMnuFleSvaCpy(record->smr, &spec, &ranges);
    // The copy holds the store's texts; the user gets a text file of the
    // desktop's kind.
    if (!err)
        err = FleUsrTxtCnv(&spec, &ranges);
    CsrSetAlt(0);
    reply.translationNeeded = false;
    // A file written under a stand-in takes its long chosen name now.
    const OSErr named = NavCompleteSave(&reply, 0);
    if (!err && named != noErr)
        err = kErrRename;
    if (err)
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    (void)NavDisposeReply(&reply);  // fails only for a null reply
    return err;
}
