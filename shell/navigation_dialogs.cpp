// The six file dialogs of the program and their callbacks.
#include "shell/navigation_dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/file_names.h"
#include "foundation/file_streams.h"
#include "foundation/memory_utils.h"
#include "foundation/resource_utils.h"
#include "platform/controls/controls.h"
#include "platform/dialogs/dialogs.h"
#include "platform/files/file_names.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/ports.h"
#include "platform/resources/resources.h"
#include "platform/services/text_files.h"
#include "shell/event_dispatch.h"
#include "shell/global_records.h"
#include "shell/text_services.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_base.h"
#include "store/preferences.h"
#include "store/safe_rewrite.h"
#include "store/spool_folder.h"

SInt16 global_nav_LastTryWidth;
SInt16 global_nav_LastTryHeight;
Handle global_nav_DitlList;

namespace {

// The import choice shared with the import dialog's handler.
struct NavImpRec {
    UInt8 newMailboxes;
    UInt16 item;
};

constexpr UInt32 kNavFlgBase = kNavNoTypePopup | kNavSelectDefaultLocation;
constexpr UInt16 kFinderAlias = 0x8000;
constexpr SInt16 kCtlInactive = 254;

SInt16 LangBase() { return global_gen ? SInt16(global_gen->lng_base) : 0; }

void Title(Str255 out, SInt16 list, SInt16 index) { StrGetIdx(out, list, index); }

DialogRef DialogOf(NavCBRecPtr cb) { return cb && cb->window ? WinAccCstFrmWin(cb->window) : nullptr; }

ControlRef ItemControl(DialogRef d, SInt16 item)
{
    ControlRef c = nullptr;
    (void)GetDialogItemAsControl(d, item, &c);  // NULL when the item is not a control
    return c;
}

SInt16 FirstItem(NavCBRecPtr cb)
{
    SInt16 first = 0;
    (void)NavCustomControl(cb->context, kNavCtlGetFirstControlID, &first);  // none: 0
    return first;
}

// Hands update and activate events of the program's windows to its dispatch.
void PassOn(NavCBRecPtr cb)
{
    EventRecord *e = cb->eventData.eventDataParms.event;
    if (e && !IsDialogEvent(e) && (e->what == updateEvt || e->what == activateEvt))
        EvtSel(e);
}

// The size negotiation of the added items: width and height beyond the
// room's top-left corner.
void Negotiate(NavCBRecPtr cb, SInt16 width, SInt16 height)
{
    SInt16 wantW = SInt16(cb->customRect.left + width), wantH = SInt16(cb->customRect.top + height);
    if (cb->customRect.right == 0 && cb->customRect.bottom == 0) {
        cb->customRect.right = wantW;
        cb->customRect.bottom = wantH;
    } else {
        if (cb->customRect.right != global_nav_LastTryWidth && cb->customRect.right < wantW)
            cb->customRect.right = wantW;
        if (cb->customRect.bottom != global_nav_LastTryHeight && cb->customRect.bottom < wantH)
            cb->customRect.bottom = wantH;
    }
    global_nav_LastTryWidth = cb->customRect.right;
    global_nav_LastTryHeight = cb->customRect.bottom;
}

[[nodiscard]] bool AddItems(NavCBRecPtr cb, SInt16 id)
{
    global_nav_DitlList = PavRscGetRsc(FOUR_CHAR_CODE("DITL"), SInt16(id + LangBase()));
    if (!global_nav_DitlList || ResError() != noErr) {
        global_nav_DitlList = nullptr;
        return false;
    }
    return NavCustomControl(cb->context, kNavCtlAddControlList, global_nav_DitlList) == noErr;
}

void ReleaseItems()
{
    if (global_nav_DitlList)
        ReleaseResource(global_nav_DitlList);
    global_nav_DitlList = nullptr;
}

// Where an event's point falls among the dialog's items (0-based), -1 for none.
SInt16 ItemUnder(DialogRef d, const EventRecord *e)
{
    Point p = e->where;
    GrafPtr save;
    GetPort(&save);
    SetPortDialogPort(d);
    GlobalToLocal(&p);
    SetPort(save);
    return FindDialogItem(d, p);
}

void NavPrcEvtAtaMse(NavCBRecPtr cb, DialogRef d, const EventRecord *e)
{
    SInt16 first = FirstItem(cb);
    if (ItemUnder(d, e) == first && global_prf)
        global_prf->cmp_attach_enc = NavEncGetMth(GetControlValue(ItemControl(d, SInt16(first + 1))));
}

void ImpSet(DialogRef d, SInt16 first, bool newMailboxes)
{
    SetControlValue(ItemControl(d, SInt16(first + 1)), newMailboxes ? 1 : 0);
    SetControlValue(ItemControl(d, SInt16(first + 2)), newMailboxes ? 0 : 1);
    HiliteControl(ItemControl(d, SInt16(first + 3)), newMailboxes ? kCtlInactive : 0);
}

void NavPrcEvtImpMse(NavCBRecPtr cb, DialogRef d, const EventRecord *e, NavImpRec *rec)
{
    SInt16 first = FirstItem(cb);
    SInt16 k = SInt16(ItemUnder(d, e) - first + 1);
    ControlRef popup = ItemControl(d, SInt16(first + 3));
    if (k == 1) {
        ImpSet(d, first, true);
        rec->newMailboxes = 1;
    } else if (k == 2) {
        ImpSet(d, first, false);
        rec->newMailboxes = 0;
        rec->item = UInt16(GetControlValue(popup));
    } else if (k == 3) {
        rec->item = UInt16(GetControlValue(popup));
    }
}

void Specs(NavReplyRecord *reply, FSSpec *single, PavLst *list, SInt16 *appended)
{
    long count = 0;
    (void)AECountItems(&reply->selection, &count);  // no list: 0 items
    for (long i = 1; i <= count; i++) {
        FSSpec spec;
        AEKeyword key;
        DescType type;
        Size size = 0;
        if (AEGetNthPtr(&reply->selection, i, typeFSS, &key, &type, &spec, sizeof spec, &size) != noErr)
            continue;
        if (single) {
            *single = spec;
            (*appended)++;
            continue;
        }
        auto *copy = static_cast<FSSpec *>(std::calloc(1, sizeof(FSSpec)));
        if (!copy)
            continue;
        *copy = spec;
        if (PavLstCat(list, copy, 0) != 0) {
            std::free(copy);
            continue;
        }
        (*appended)++;
    }
}

// Runs an open dialog and collects its files: the count taken.
SInt16 GetFiles(bool choose, NavDialogOptions *opts, NavEventProcPtr handler, NavObjectFilterProcPtr filter, void *ud,
                FSSpec *single, PavLst *list)
{
    NavReplyRecord reply{};
    NavEventUPP ev = NewNavEventUPP(handler);
    NavObjectFilterUPP fil = filter ? NewNavObjectFilterUPP(filter) : nullptr;
    OSErr err = choose ? NavChooseFile(nullptr, &reply, opts, ev, nullptr, fil, nullptr, ud)
                       : NavGetFile(nullptr, &reply, opts, ev, nullptr, fil, nullptr, ud);
    SInt16 taken = 0;
    if (err == noErr && reply.validRecord)
        Specs(&reply, single, list, &taken);
    if (err == noErr)
        (void)NavDisposeReply(&reply);  // fails only for a null reply
    DisposeNavEventUPP(ev);
    if (fil)
        DisposeNavObjectFilterUPP(fil);
    NavPst();
    return taken;
}

bool Options(NavDialogOptions *opts)
{
    if (NavGetDefaultDialogOptions(opts) != noErr)
        return false;
    opts->dialogOptionFlags |= kNavFlgBase;
    NavSetLanguageBase(LangBase());
    return true;
}

}  // namespace

SInt16 NavEncGetMid(SInt16 method) { return method == 1 ? 3 : method == 2 ? 6 : 2; }
SInt16 NavEncGetMth(SInt16 item) { return item == 6 ? 2 : item == 3 ? 1 : 0; }

void NavInt()
{
    if (global_ges && global_ges->nav && NavLoad() != noErr)
        global_ges->nav = 0;
}

void NavFin()
{
    if (global_ges && global_ges->nav)
        (void)NavUnload();  // always answers noErr
}

void NavPst() { (void)TsmAccRst(); }  // handlers not put back only cost inline input its window

void NavPrcEvtNml(NavEventCallbackMessage msg, NavCBRecPtr cb, void *)
{
    if (msg == kNavCBEvent)
        PassOn(cb);
}

void NavPrcEvtAta(NavEventCallbackMessage msg, NavCBRecPtr cb, void *)
{
    DialogRef d = DialogOf(cb);
    switch (msg) {
    case kNavCBEvent: {
        EventRecord *e = cb->eventData.eventDataParms.event;
        if (!e)
            break;
        if (d && IsDialogEvent(e)) {
            if (e->what == updateEvt && global_nav_DitlList)
                Draw1Control(ItemControl(d, SInt16(FirstItem(cb) + 1)));
            else if (e->what == mouseDown && global_nav_DitlList)
                NavPrcEvtAtaMse(cb, d, e);
        } else {
            PassOn(cb);
        }
        break;
    }
    case kNavCBCustomize: Negotiate(cb, 200, 40); break;
    case kNavCBStart:
        if (d && AddItems(cb, 203) && global_prf)
            SetControlValue(ItemControl(d, SInt16(FirstItem(cb) + 1)), NavEncGetMid(global_prf->cmp_attach_enc));
        break;
    case kNavCBTerminate: ReleaseItems(); break;
    default: break;
    }
}

void NavPrcEvtImp(NavEventCallbackMessage msg, NavCBRecPtr cb, void *ud)
{
    DialogRef d = DialogOf(cb);
    auto *rec = static_cast<NavImpRec *>(ud);
    switch (msg) {
    case kNavCBEvent: {
        EventRecord *e = cb->eventData.eventDataParms.event;
        if (!e)
            break;
        if (d && IsDialogEvent(e)) {
            if (e->what == updateEvt && global_nav_DitlList) {
                for (SInt16 k = 1; k <= 3; k++)
                    Draw1Control(ItemControl(d, SInt16(FirstItem(cb) + k)));
            } else if (e->what == mouseDown && global_nav_DitlList && rec) {
                NavPrcEvtImpMse(cb, d, e, rec);
            }
        } else {
            PassOn(cb);
        }
        break;
    }
    case kNavCBCustomize: Negotiate(cb, 200, 50); break;
    case kNavCBStart:
        if (d && AddItems(cb, 204)) {
            SInt16 first = FirstItem(cb);
            ImpSet(d, first, true);
            SetControlValue(ItemControl(d, SInt16(first + 3)), 1);
        }
        break;
    case kNavCBTerminate: ReleaseItems(); break;
    default: break;
    }
}

void NavPrcEvtImpNic(NavEventCallbackMessage, NavCBRecPtr, void *) {}

Boolean NavPrcFilImp(AEDesc *item, void *info, void *, NavFilterModes)
{
    if (!item || item->descriptorType != typeFSS || !info)
        return false;
    auto *fi = static_cast<NavFileOrFolderInfo *>(info);
    if (fi->isFolder)
        return true;
    const FInfo &f = fi->fileAndFolder.fileInfo.finderInfo;
    if (f.fdFlags & kFinderAlias)
        return false;
    if (f.fdType == FOUR_CHAR_CODE("Msgs")) {
        const FSSpec *spec = reinterpret_cast<const FSSpec *>(*item->dataHandle);
        return !(global_fle && spec->parID == global_fle->dirMailbox);
    }
    if (f.fdType == FOUR_CHAR_CODE("TEXT") && f.fdCreator == FOUR_CHAR_CODE("MUSA"))
        return false;
    return true;
}

Boolean NavPrcFilImpNic(AEDesc *item, void *info, void *, NavFilterModes)
{
    if (!item || item->descriptorType != typeFSS || !info)
        return false;
    auto *fi = static_cast<NavFileOrFolderInfo *>(info);
    if (fi->isFolder)
        return true;
    const FInfo &f = fi->fileAndFolder.fileInfo.finderInfo;
    if (f.fdFlags & kFinderAlias)
        return false;
    // A file that another program made carries no type ('????' when it has
    // no Finder information at all): offered when it is text.
    if ((f.fdType == 0 || f.fdType == kUnknownType) && item->dataHandle && *item->dataHandle)
        return FSpHoldsText(reinterpret_cast<const FSSpec *>(*item->dataHandle));
    return f.fdType == FOUR_CHAR_CODE("TEXT") && f.fdCreator != FOUR_CHAR_CODE("MUSA");
}

SInt16 NavApp(FSSpec *spec)
{
    NavDialogOptions opts;
    if (!Options(&opts))
        return -1;
    opts.dialogOptionFlags ^= kNavAllowMultipleFiles;
    Title(opts.windowTitle, 140, 1);
    return GetFiles(true, &opts, NavPrcEvtNml, nullptr, nullptr, spec, nullptr) > 0 ? 0 : -1;
}

SInt16 NavAta(FSSpec *spec)
{
    NavDialogOptions opts;
    if (!Options(&opts))
        return 0;
    opts.dialogOptionFlags ^= kNavAllowMultipleFiles;
    opts.dialogOptionFlags |= kNavAllowPreviews | kNavAllowOpenPackages;
    Title(opts.windowTitle, 138, 1);
    Title(opts.actionButtonLabel, 138, 2);
    return GetFiles(false, &opts, NavPrcEvtAta, nullptr, nullptr, spec, nullptr) > 0 ? 1 : 0;
}

SInt16 NavImp(PavLst *list, UInt8 *newMailboxes, UInt16 *item)
{
    NavImpRec rec{1, 0};
    SInt16 taken = 0;
    NavDialogOptions opts;
    if (Options(&opts)) {
        opts.dialogOptionFlags |= kNavAllowMultipleFiles | kNavAllowPreviews;
        Title(opts.windowTitle, 139, 1);
        Title(opts.actionButtonLabel, 139, 2);
        taken = GetFiles(false, &opts, NavPrcEvtImp, NavPrcFilImp, &rec, nullptr, list);
    }
    if (newMailboxes)
        *newMailboxes = rec.newMailboxes;
    if (item)
        *item = rec.item;
    return taken > 0 ? 1 : 0;
}

SInt16 NavImpNic(PavLst *list)
{
    NavDialogOptions opts;
    if (!Options(&opts))
        return 0;
    opts.dialogOptionFlags |= kNavAllowMultipleFiles | kNavAllowPreviews;
    Title(opts.windowTitle, 139, 3);
    Title(opts.actionButtonLabel, 139, 2);
    return GetFiles(false, &opts, NavPrcEvtImpNic, NavPrcFilImpNic, nullptr, nullptr, list) > 0 ? 1 : 0;
}

namespace {

// The save dialog for one file of that type, proposing `name` (a C string in
// UTF-8, as the name goes on disk).
[[nodiscard]] SInt16 NavSvaAsk(const char *name, OSType type, OSType creator, FSSpec *spec, NavReplyRecord *reply)
{
    NavDialogOptions opts;
    if (!reply || !Options(&opts))
        return 0;
    opts.dialogOptionFlags ^= kNavAllowMultipleFiles;
    const size_t n = std::min<size_t>(std::strlen(name), sizeof opts.savedFileNameUTF8 - 1);
    std::memcpy(opts.savedFileNameUTF8, name, n);
    opts.savedFileNameUTF8[n] = 0;
    NavEventUPP ev = NewNavEventUPP(NavPrcEvtNml);
    OSErr err = NavPutFile(nullptr, reply, &opts, ev, type, creator, nullptr);
    DisposeNavEventUPP(ev);
    SInt16 result = 0;
    if (err == noErr && reply->validRecord) {
        AEKeyword key;
        DescType got;
        Size size = 0;
        if (AEGetNthPtr(&reply->selection, 1, typeFSS, &key, &got, spec, sizeof *spec, &size) == noErr)
            result = 1;
    }
    NavPst();
    return result;
}

}  // namespace

SInt16 NavSvaSgl(const char *defaultName, FSSpec *spec, NavReplyRecord *reply)
{
    OSType creator = global_icf && global_icf->hlp_edt ? global_icf->hlp_edt : FOUR_CHAR_CODE("ttxt");
    return NavSvaAsk(defaultName ? defaultName : TxtGenFnnUtf(nullptr, smRoman, ".txt").c_str(), FOUR_CHAR_CODE("TEXT"),
                     creator, spec, reply);
}

Boolean NavSvaPdf(const char *defaultName, FSSpec *spec, char *chosenName)
{
    NavReplyRecord reply{};
    const std::string untitled = TxtGenFnnUtf(nullptr, smRoman, ".pdf");
    const SInt16 chosen = NavSvaAsk(defaultName && *defaultName ? defaultName : untitled.c_str(),
                                    FOUR_CHAR_CODE("PDF "), kUnknownType, spec, &reply);
    // The PDF is written later, by the printing session, straight under the
    // chosen name: nothing is left for NavCompleteSave to do.
    if (chosen && chosenName)
        std::memcpy(chosenName, reply.fileNameUTF8, sizeof reply.fileNameUTF8);
    (void)NavDisposeReply(&reply);  // fails only for a null reply
    return chosen == 1;
}

SInt16 NavSvaSglPut(const FSSpec *spec, const void *data, long length, OSType creator)
{
    FleSaf saf{};
    SInt16 err = FleSafOpn(&saf, spec, creator, FOUR_CHAR_CODE("TEXT"));
    if (err)
        return err;
    SInt16 werr = 0;
    if (length > 0) {
        UInt32 count = UInt32(length);
        if (PavFioWrt(saf.fio, &count, data) != noErr || count != UInt32(length))
            werr = kErrWrite;
    }
    return FleSafCls(&saf, werr);
}

OSErr NavAskSav_macos9(ConstStr255Param name, NavAskSaveChangesResult *answer, const char *utf8)
{
    NavDialogOptions opts;
    OSErr err = NavGetDefaultDialogOptions(&opts);
    if (err != noErr)
        return err;
    NavSetLanguageBase(LangBase());
    StrGetIdx(opts.clientName, 305, 2);
    if (name)
        std::memcpy(opts.savedFileName, name, size_t(name[0]) + 1);
    if (utf8) {
        const size_t n = files::Utf8CutLength(utf8, sizeof opts.savedFileNameUTF8 - 1);
        std::memcpy(opts.savedFileNameUTF8, utf8, n);
        opts.savedFileNameUTF8[n] = 0;
    }
    NavAskSaveChangesAction action = EvtQutIss() ? kNavSaveChangesQuittingApplication : kNavSaveChangesClosingDocument;
    err = NavAskSaveChanges(&opts, action, answer, nullptr, nullptr);
    NavPst();
    return err;
}

void NavAskSav(WindowRef, ConstStr255Param name, UInt8 *close, UInt8 *save, const char *utf8)
{
    *close = 0;
    *save = 0;
    NavAskSaveChangesResult answer = kNavAskSaveChangesCancel;
    if (NavAskSav_macos9(name, &answer, utf8) != noErr)
        return;
    if (answer == kNavAskSaveChangesSave) {
        *close = 1;
        *save = 1;
    } else if (answer == kNavAskSaveChangesDontSave) {
        *close = 1;
    }
}
