/*
 * Saves the kinds of the open windows as numbered four-byte records at quit, and opens those
 * windows again at the next start. WinRsmIssRecorded chooses the windows for both the writer and
 * WinRsmAnyOpn, while WinRsmOpnWin turns a stored kind back into a window. The writer and the
 * reader both get the file from WinRsmSpc, so neither does anything until the spool folder is
 * known.
 */
#include "shell/resume_file.h"

#include "foundation/error_codes.h"
#include "foundation/resource_utils.h"
#include "platform/memory/memory.h"
#include "platform/system/script.h"
#include "shell/mailbox_window_hooks.h"
#include "shell/window_base.h"
#include "shell/window_hooks.h"
#include "shell/tool_window_hooks.h"
#include "shell/window_stand_ins.h"
#include "store/mailboxes.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/window_state_resources.h"

const unsigned char global_fn_opw[] = "\x03Wnd";

namespace {

constexpr long kOpwSiz = 4;

// Found, Related and Just Received hold the results of a search or a
// check: they are made again by the work that fills them, and reopening one
// at start-up would ask for a table of contents that was never kept.
bool IsResultMailbox(UInt16 mbxId)
{
    return mbxId == kMbxIdnJustRcvd || mbxId == kMbxIdnFound || mbxId == kMbxIdnRelated;
}

bool WinRsmIssRecorded(WindowRef window, SInt16 kind)
{
    // A kind added here needs a case in WinRsmOpnWin too, or its record is read and opens nothing.
    switch (kind) {
    case kWinKndMbx:
    case kWinKndSig:
    case kWinKndFil:
    case kWinKndNic:
    case kWinKndFnd: return true;
    case kWinKndFol: return !IsResultMailbox(WinFolHokGetMbxIdd(window));
    default: return false;
    }
}

void WinRsmOpnWin(UInt16 kind, UInt16 mbxId)
{
    switch (kind) {
    case kWinKndMbx: WinMbxHokOpn(); break;
    case kWinKndFol:
        // The writer leaves these out; the test here covers a file that names one all the same.
        if (IsResultMailbox(mbxId))
            break;
        if (Mbx *mbx = FleMbxFndBid(mbxId, nullptr, nullptr))
            WinFolHokOpn(mbx, true);
        break;
    case kWinKndSig: WinSigOpn(); break;
    case kWinKndFil: WinFilOpn(); break;
    case kWinKndNic: WinNicHokOpn(); break;
    case kWinKndFnd: WinFndOpn(); break;
    default: break;
    }
}

}  // namespace

bool WinRsmSpc(FSSpec *spec)
{
    if (!global_fle || !global_fle->dirSpool)
        return false;
    const OSErr err = FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, global_fn_opw, spec);
    // fnfErr still leaves a filled-in spec, which is what WinRsmWrt needs to create the file.
    return err == noErr || err == fnfErr;
}

SInt16 WinRsmWrt_Opw(WindowRef window, SInt16 kind, const FSSpec *file, SInt16 id)
{
    const UInt16 mbxId = kind == kWinKndFol ? WinFolHokGetMbxIdd(window) : 0;
    Handle h = NewHandle(kOpwSiz);
    if (!h)
        return kErrMemory;
    UInt8 *p = reinterpret_cast<UInt8 *>(*h);
    // High byte first whatever the processor's order: mailbox id 0x0102 goes out as 1, 2.
    p[0] = UInt8(UInt16(kind) >> 8);
    p[1] = UInt8(kind);
    p[2] = UInt8(mbxId >> 8);
    p[3] = UInt8(mbxId);
    const SInt16 err = RscRsmSav(file, h, kRsmOpwTyp, id, nullptr);
    // The handle stays this function's own and is freed whether or not the save worked.
    DisposeHandle(h);
    return err;
}

SInt32 WinRsmWrt()
{
    FSSpec file;
    if (!WinRsmSpc(&file))
        return kErrFolder;
    (void)FSpDelete(&file);  // one that stays makes the creation below fail, which is reported
    if (PavRscCre(&file, kRsmOpwCrt, kRsmOpwTyp, smSystemScript) != noErr) {
        DlgInfNew(kDlgInfKndCau, kErrCreate, nullptr);
        return kErrCreate;
    }
    SInt32 first = 0;
    SInt16 id = 1;
    for (WindowRef w = WinFrtWin(true); w; w = WinAccGetNxt(w)) {
        const SInt16 kind = WinGetKnd(w);
        if (!WinRsmIssRecorded(w, kind))
            continue;
        // The number moves on only for recorded windows, so skipped ones leave no gap.
        const SInt16 err = WinRsmWrt_Opw(w, kind, &file, id++);
        if (err) {
            DlgInfNew(kDlgInfKndCau, err, nullptr);
            if (!first)
                first = err;
        }
    }
    return first;
}

bool WinRsmAnyOpn()
{
    for (WindowRef w = WinFrtWin(true); w; w = WinAccGetNxt(w))
        if (WinRsmIssRecorded(w, WinGetKnd(w)))
            return true;
    return false;
}

SInt32 WinRsmRed()
{
    FSSpec file;
    FInfo info;
    // No file yet, as at a first start, means nothing to open.
    if (!WinRsmSpc(&file) || FSpGetFInfo(&file, &info) != noErr)
        return 0;
    const SInt16 count = RscRsmCnt(&file, kRsmOpwTyp);
    // With three records the order is 3, 2, 1, so the front window opens last.
    for (SInt16 id = count; id >= 1; id--) {
        Handle h = RscRsmLod(&file, kRsmOpwTyp, kOpwSiz, id);
        if (!h)
            continue;
        const UInt8 *p = reinterpret_cast<const UInt8 *>(*h);
        const UInt16 kind = UInt16(p[0] << 8 | p[1]);
        const UInt16 mbxId = UInt16(p[2] << 8 | p[3]);
        // Both numbers are copied out first, since p points into the block freed here.
        DisposeHandle(h);
        WinRsmOpnWin(kind, mbxId);
    }
    return count;
}
