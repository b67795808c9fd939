#include "folder_windows/folder_drag.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "folder_windows/folder_controls.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_rows.h"
#include "folder_windows/folder_save_text.h"
#include "folder_windows/folder_transfer.h"
#include "folder_windows/folder_window_events.h"
#include "foundation/dates_ids.h"
#include "foundation/error_codes.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/services/sound.h"
#include "platform/text_engine/text_engine.h"
#include "shell/event_dispatch.h"
#include "shell/event_loop.h"
#include "shell/global_records.h"
#include "shell/information_dialogs.h"
#include "shell/internet_config.h"
#include "shell/job_stand_ins.h"
#include "shell/progress_window.h"
#include "shell/question_dialogs.h"
#include "shell/window_globals.h"
#include "store/spool_folder.h"
#include "views/list_drag_feedback.h"
#include "views/list_selection.h"

namespace {

constexpr FlavorType kFlvHfs = kDragFlavorTypeHFS;
constexpr OSType kFilTypTxt = FOUR_CHAR_CODE("TEXT");
constexpr SInt16 kStrAsk = 142;   // items 11 and 12: the question before writing many messages
constexpr UInt32 kAskAbove = 10;  // rows written without asking
constexpr SInt16 kDrpBtm = 15;    // the footer, which takes no drop

// Set when a drag of messages starts; the first request for its file clears
// it, so that one drag writes at most one file.
UInt8 g_winFol_snd = 0;

bool Refusing() { return (WinPgsModGetSys() & (kPgsModClsA | kPgsModClsB | kPgsModClsC)) != 0; }

UInt16 MbxIdd(const WinFolRfc *fol) { return fol && fol->toc && fol->toc->mbx ? fol->toc->mbx->id : 0; }

// A virtual mailbox or the Draft mailbox takes no drop.
bool TakesNoDrop(const WinFolRfc *fol)
{
    const Mbx *mbx = fol && fol->toc ? fol->toc->mbx : nullptr;
    return !mbx || FleMbxIssVtl(mbx) || mbx->id == kMbxIdnDraft;
}

OSType EdtCrt() { return global_icf && global_icf->hlp_edt ? global_icf->hlp_edt : IcfHlpEdt(); }

bool IsMailFile(OSType type)
{
    return type == FOUR_CHAR_CODE("Msgs") || type == kFilTypTxt || type == FOUR_CHAR_CODE("M822");
}

// Whether the item carries the program's own message flavor: such an item's
// promised file is never asked for (asking would write it).
bool HasSmr(DragRef drag, DragItemRef item)
{
    FlavorFlags flags;
    return GetFlavorFlags(drag, item, kFolFlvSmr, &flags) == noErr;
}

// The item's file record; an error when it cannot be read.
OSErr ReadHfs(DragRef drag, DragItemRef item, HFSFlavor *file)
{
    UInt8 data[kHFSFlavorSize];
    Size size = sizeof data;
    OSErr err = GetFlavorDataSize(drag, item, kFlvHfs, &size);
    if (err == noErr && size != kHFSFlavorSize)
        return cantGetFlavorErr;
    if (err == noErr)
        err = GetFlavorData(drag, item, kFlvHfs, data, &size, 0);
    return err == noErr ? DragUnpackHFSFlavor(data, size, file) : err;
}

// The dropped messages of another folder window: moved here, or made
// ordinary messages here when they are drafts.
void RcvSmr(bool *accepted, WindowRef source, UInt16 desId, Toc *desToc)
{
    WinFolRfc *src = WinFolGet(source);
    const UInt16 s = MbxIdd(src);
    if (!src || !s || s == desId)
        return;
    *accepted = true;
    if (s == kMbxIdnDraft) {
        CmdDrfTooNmlRun(desToc, nullptr);
        return;
    }
    WinFolLstTra(0, src->toc, desToc, 0, nullptr, nullptr);
}

// A dropped mail file joins the list of files to import.
OSErr RcvFil(PavLst *files, bool *accepted, DragRef drag, DragItemRef item)
{
    HFSFlavor file;
    if (OSErr err = ReadHfs(drag, item, &file))
        return err;
    if (!IsMailFile(file.fileType))
        return noErr;
    auto *spec = static_cast<FSSpec *>(std::calloc(1, sizeof(FSSpec)));
    if (!spec || PavLstCat(files, spec, 0) != 0) {
        std::free(spec);
        return memFullErr;
    }
    *spec = file.fileSpec;
    *accepted = true;
    return noErr;
}

void FreFilEmt(PavLstEmt *element)
{
    std::free(element->data);
    PavLstFreEmt(element);
}

// Writes the dragged messages into a new file of the "Temporary" folder and
// gives the drag its record.  The save job runs on its own thread; this
// waits for it, letting the program draw and idle meanwhile.
OSErr WinFolDrgFdrNml(WindowRef window, DragRef drag, DragItemRef item)
{
    WinFolRfc *fol = WinFolGet(window);
    const UInt8 move = WEDraggedToTrash(drag) ? 1 : 0;
    Str255 name;
    TxtTmpGet(name, ".txt");
    FSSpec spec{};
    const OSErr made = FSMakeFSSpec(global_fle->vRefNum, global_fle->dirTemporary, name, &spec);
    if (made != noErr && made != fnfErr)
        return dragNotAcceptedErr;
    const ThreadID thread = WinFolMnuSelSva(fol->toc, &spec, move);
    if (!thread)
        return dragNotAcceptedErr;
    ThreadState state;
    while (GetThreadState(thread, &state) == noErr) {
        EventRecord event;
        if (GetNextEvent(updateMask, &event))
            EvtSel(&event);
        else
            EvtNul();
    }
    // Only a file that was written whole is handed over.
    FInfo info;
    if (WinFolSvaLastErr() != 0 || FSpGetFInfo(&spec, &info) != noErr)
        return dragNotAcceptedErr;
    HFSFlavor file{kFilTypTxt, EdtCrt(), 0, spec};
    UInt8 data[kHFSFlavorSize];
    DragPackHFSFlavor(&file, data);
    return SetDragItemFlavorData(drag, item, kFlvHfs, data, kHFSFlavorSize, 0);
}

}  // namespace

SInt16 WinFolDrgIns(WindowRef window)
{
    if (!window || WinFolFal(kFolStpDrg))
        return kErrDragInstall;
    if (InstallTrackingHandler(WinFolDrgHdr, window, nullptr) != noErr)
        return kErrDragInstall;
    if (InstallReceiveHandler(WinFolRcvHdr, window, nullptr) != noErr) {
        (void)RemoveTrackingHandler(WinFolDrgHdr, window);  // a handler not installed has nothing to remove
        return kErrDragInstall;
    }
    return 0;
}

SInt16 WinFolDrgRmv(WindowRef window)
{
    const OSErr a = RemoveTrackingHandler(WinFolDrgHdr, window);
    const OSErr b = RemoveReceiveHandler(WinFolRcvHdr, window);
    return a == noErr && b == noErr ? 0 : kErrDragRemove;
}

SInt16 WinFolDrgBgn(WindowRef window, Point globalMouse)
{
    if (Refusing()) {
        SysBeep(1);
        return 0;
    }
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !fol->toc)
        return 0;
    DragRef drag = nullptr;
    const auto item = reinterpret_cast<DragItemRef>(window);
    PromiseHFSFlavor promise{kFilTypTxt, EdtCrt(), 0, kFlvHfs};
    UInt8 packed[kPromiseHFSFlavorSize];
    DragPackPromiseHFSFlavor(&promise, packed);
    SInt16 err = 0;
    if (NewDrag(&drag) != noErr || AddDragItemFlavor(drag, item, kFolFlvSmr, "", 0, 0) != noErr ||
        AddDragItemFlavor(drag, item, kDragFlavorTypePromiseHFS, packed, kPromiseHFSFlavorSize, 0) != noErr ||
        AddDragItemFlavor(drag, item, kFlvHfs, nullptr, 0, 0) != noErr ||
        SetDragSendProc(drag, WinFolSndHdr, nullptr) != noErr)
        err = kErrDragItem;
    g_winFol_snd = 1;
    GrafPtr saved;
    GetPort(&saved);
    RgnHandle rows = nullptr, outline = nullptr;
    GWorldPtr world = nullptr;
    if (!err) {
        SetPortWindowPort(window);
        outline = LstDrgRgn(window, &rows);
        Rect bounds;
        GetRegionBounds(rows, &bounds);
        DrgDrwImg(window, &world, rows, &bounds, nullptr, WinFolDrgImgImg);
        if (world)
            // Without an image the drag shows its outline.
            (void)SetDragImage(drag, GetGWorldPixMap(world), rows, Point{0, 0}, kDragRegionAndImage);
        EventRecord event{};
        event.what = mouseDown;
        event.where = globalMouse;
        (void)TrackDrag(drag, &event, outline);  // a drag dropped nowhere (userCanceledErr) is nothing to report
    }
    if (drag)
        (void)DisposeDrag(drag);  // fails only for a drag that is already gone
    if (world)
        DisposeGWorld(world);
    if (rows)
        DisposeRgn(rows);
    if (outline)
        DisposeRgn(outline);
    SetPort(saved);
    return err;
}

OSErr WinFolDrgHdr(DragTrackingMessage message, WindowRef window, void *, DragRef drag)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return noErr;
    WinFolPot port(window);
    switch (message) {
    case kDragTrackingEnterWindow:
        if (SInt16 err = WinFolDrgHdrAcp(window, drag))
            DlgInfNew(kWinKndCau, err, nullptr);
        break;
    case kDragTrackingInWindow: {
        DragAttributes attributes = 0;
        (void)GetDragAttributes(drag, &attributes);  // fails only for a drag that is already gone
        if (attributes & kDragHasLeftSenderWindow)
            DrgHdrHil(window, drag);
        break;
    }
    case kDragTrackingLeaveWindow:
        if (fol->rfc.lst.dragShown)
            DrgHdrHilHid(window, drag);
        fol->rfc.lst.dragShown = 0;
        break;
    default: break;
    }
    return noErr;
}

SInt16 WinFolDrgHdrAcp(WindowRef window, DragRef drag)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return 0;
    bool accepted = false;
    SInt16 err = 0;
    if (!TakesNoDrop(fol)) {
        const UInt16 here = MbxIdd(fol);
        DragAttributes attributes = 0;
        UInt16 items = 0;
        if (GetDragAttributes(drag, &attributes) != noErr || CountDragItems(drag, &items) != noErr)
            err = kErrDragItem;
        for (UInt16 i = 1; !err && i <= items; i++) {
            DragItemRef item = 0;
            if (GetDragItemReferenceNumber(drag, i, &item) != noErr) {
                err = kErrDragItem;
                break;
            }
            if (HasSmr(drag, item)) {
                const UInt16 s = MbxIdd(WinFolGet(reinterpret_cast<WindowRef>(item)));
                if (s && s != here && (attributes & kDragInsideSenderApplication))
                    accepted = true;
                continue;
            }
            FlavorFlags flags;
            if (GetFlavorFlags(drag, item, kFlvHfs, &flags) != noErr)
                continue;
            // The last file item decides for files.
            HFSFlavor file;
            accepted = false;
            if (ReadHfs(drag, item, &file) != noErr) {
                err = kErrDragItem;
                break;
            }
            accepted = IsMailFile(file.fileType);
        }
    }
    fol->rfc.lst.dragAccepted = accepted ? 1 : 0;
    return err;
}

OSErr WinFolRcvHdr(WindowRef window, void *, DragRef drag)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !drag)
        return dragNotAcceptedErr;
    WinFolPot port(window);
    Point mouse;
    (void)GetDragMouse(drag, &mouse, nullptr);  // fails only for a drag that is already gone
    GlobalToLocal(&mouse);
    Rect area = fol->rfc.lst.rect;
    Rect p;
    GetWindowPortBounds(window, &p);
    area.bottom = SInt16(p.bottom - kDrpBtm);
    if (!PtInRect(mouse, &area))
        return dragNotAcceptedErr;
    bool accepted = false, anyFile = false;
    PavLst *files = PavLstNew(0);
    (void)HideDragHilite(drag);  // fails only for a drag that is already gone
    UInt16 items = 0;
    if (files && !TakesNoDrop(fol) && !Refusing() && CountDragItems(drag, &items) == noErr) {
        for (UInt16 i = 1; i <= items; i++) {
            DragItemRef item = 0;
            UInt16 flavors = 0;
            if (GetDragItemReferenceNumber(drag, i, &item) != noErr ||
                CountDragItemFlavors(drag, item, &flavors) != noErr)
                break;
            if (HasSmr(drag, item)) {
                RcvSmr(&accepted, reinterpret_cast<WindowRef>(item), MbxIdd(fol), fol->toc);
                continue;
            }
            FlavorFlags flags;
            // A desktop file comes as two flavors, its record and its URL.
            if (flavors == 2 && GetFlavorFlags(drag, item, kFlvHfs, &flags) == noErr) {
                RcvFil(files, &accepted, drag, item);
                anyFile = true;
            }
        }
    }
    if (files && accepted && anyFile && PavLstCnt(files) > 0)
        CmdImp(files, fol->toc);
    else if (files)
        PavLstFre(files, FreFilEmt, 0);
    WinFolUpd(window);
    return accepted ? OSErr(noErr) : OSErr(dragNotAcceptedErr);
}

OSErr WinFolSndHdr(FlavorType type, void *, DragItemRef item, DragRef drag)
{
    if (!drag || !item || type != kFlvHfs || !g_winFol_snd)
        return dragNotAcceptedErr;
    g_winFol_snd = 0;
    auto window = reinterpret_cast<WindowRef>(item);
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !fol->toc)
        return dragNotAcceptedErr;
    if (fol->toc->selected > kAskAbove) {
        UInt8 yes = 0;
        DlgAskCnt(&yes, kStrAsk, 11, fol->toc->selected);
        if (!yes)
            return dragNotAcceptedErr;
    }
    // Drafts are documents, not stored messages: no file for them.
    if (MbxIdd(fol) == kMbxIdnDraft)
        return dragNotAcceptedErr;
    return WinFolDrgFdrNml(window, drag, item);
}
