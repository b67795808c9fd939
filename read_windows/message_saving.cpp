#include "read_windows/message_saving.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "foundation/file_names.h"
#include "foundation/file_streams.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/cursor_region.h"
#include "shell/internet_config.h"
#include "shell/navigation_dialogs.h"
#include "store/header_originals.h"
#include "store/message_files.h"
#include "store/message_scripts.h"
#include "store/safe_rewrite.h"
#include "store/store_reports.h"
#include "store/user_files.h"

namespace {

constexpr OSType kSvaTyp = FOUR_CHAR_CODE("TEXT");

}  // namespace

SInt16 WinRedMnuFleSvaCpy(const TocSmr *smr, const FSSpec *spec)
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
    // The header is read whole first: the lines the store keeps originals
    // on stay behind.
    std::string header;
    for (UInt32 k = 0; k < smr->head && !err; k++) {
        UInt8 byte = 0;
        if (PavFioGtc(in, &byte) != noErr)
            err = kErrRead;
        header.push_back(char(byte));
    }
    header = FleHedOrgCut(header.data(), SInt32(header.size()));
    for (size_t k = 0; k < header.size() && !err; k++)
        if (PavFioPtc(saf.fio, UInt8(header[k])) != noErr)
            err = kErrWrite;
    for (UInt32 k = 0; k < smr->bd && !err; k++) {
        UInt8 byte = 0;
        if (PavFioGtc(in, &byte) != noErr)
            err = kErrRead;
        else if (PavFioPtc(saf.fio, byte) != noErr)
            err = kErrWrite;
    }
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
    SInt16 err = WinRedMnuFleSvaCpy(record->smr, &spec);
    // The copy holds the store's texts; the user gets a text file of the
    // desktop's kind.
    Handle header = nullptr;
    if (!err)
        err = FleMsgGetMsg(&header, nullptr, record->smr);
    if (!err) {
        std::vector<FleUsrRng> ranges;
        HLock(header);
        const SInt32 read = SInt32(std::min<Size>(GetHandleSize(header), record->smr->head));
        const std::string kept = FleHedOrgCut(*header, read);
        FleUsrMsgRng(kept.data(), UInt32(kept.size()), record->smr->bd, FleTocSmrIssJpn(record->smr), &ranges);
        // As written: the stored header less the lines left behind.
        ranges.front().length = record->smr->head - UInt32(SInt32(read) - SInt32(kept.size()));
        DisposeHandle(header);
        err = FleUsrTxtCnv(&spec, &ranges);
    }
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
