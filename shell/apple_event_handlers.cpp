#include "shell/apple_event_handlers.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "foundation/strings.h"
#include "shell/dialog_stand_ins.h"
#include "shell/event_dispatch.h"
#include "shell/finder_events.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/program_start.h"
#include "shell/start_reports.h"
#include "shell/store_start.h"
#include "platform/files/folder_paths.h"
#include "store/spool_folder.h"
#include "store/spool_path.h"
#include "store/store_reports.h"

namespace {

// The text of one URL item, shared with nobody else here; the last byte
// stays for the terminating NUL.
constexpr Size kAevUrlSiz = 1024;
char aev_url[kAevUrlSiz];

// Which store files live directly in "Mail Spool" and which one level down.
constexpr OSType kAevSplTop[] = {FOUR_CHAR_CODE("Opwr"), FOUR_CHAR_CODE("Fltr"), FOUR_CHAR_CODE("Acnt"),
                                 FOUR_CHAR_CODE("Mbxs"), FOUR_CHAR_CODE("Nick"), FOUR_CHAR_CODE("Stts"),
                                 FOUR_CHAR_CODE("Pref"), FOUR_CHAR_CODE("Sigs"), FOUR_CHAR_CODE("Urls")};
constexpr OSType kAevSplSub[] = {FOUR_CHAR_CODE("Attc"), FOUR_CHAR_CODE("Msgs"), FOUR_CHAR_CODE("Tocs")};
constexpr OSType kAevDocCmp = FOUR_CHAR_CODE("Wegs");

template <size_t N> bool AevTypInSet(OSType type, const OSType (&types)[N])
{
    for (OSType t : types)
        if (t == type)
            return true;
    return false;
}

// The direct object as a list, with its item count.
[[nodiscard]] OSErr AevLstGetDir(const AppleEvent *event, AEDescList *list, long *count)
{
    AEInitializeDesc(list);
    OSErr err = AEGetParamDesc(event, keyDirectObject, typeAEList, list);
    if (err == noErr)
        err = AECountItems(list, count);
    return err;
}

// One document opened before start-up completed.
void AevDocOpnOne(const FSSpec *spec)
{
    FInfo info;
    if (FSpGetFInfo(spec, &info) != noErr)
        return;
    SInt32 dir = 0;
    bool quit = false;
    if (AevDocSpl(spec, info.fdType, &dir, &quit)) {
        global_fle->vRefNum = spec->vRefNum;
        global_fle->dirSpool = dir;
        global_fle->spool_ready = 1;
    } else if (quit) {
        // Nothing is loaded yet, so nothing is lost.
        ShlExt(0);
    }
}

// The canonical path of a store folder; empty when it cannot be named.
std::string AevSplPth(SInt16 vRefNum, SInt32 dir)
{
    FSSpec folder;
    char path[1024];
    if (FSMakeFSSpec(vRefNum, dir, nullptr, &folder) != noErr || FSSpecToPath(&folder, path, sizeof path) != noErr)
        return {};
    return PathCanonical(path);
}

// The store folder a file belongs to, when it is a store file.
std::string AevDocSplPth(const FSSpec *spec)
{
    FInfo info;
    SInt32 dir = 0;
    bool quit = false;
    if (FSpGetFInfo(spec, &info) != noErr || !AevDocSpl(spec, info.fdType, &dir, &quit))
        return {};
    return AevSplPth(spec->vRefNum, dir);
}

// A store file of another store than the open one: it cannot be opened
// beside it, which the user is told, naming the file.
void AevDocRptOth(const FSSpec *spec)
{
    char path[1024];
    if (FSSpecToPath(spec, path, sizeof path) != noErr)
        std::snprintf(path, sizeof path, "%.*s", int(spec->name[0]), reinterpret_cast<const char *>(spec->name + 1));
    Str255 param;
    ShlRptPrmTxt(param, path);
    ShlRptLin(kErrOtherStore, param);
    DlgInfNew(kDlgInfKndCau, kErrOtherStore, param);
}

}  // namespace

std::string AevStoPth(const std::vector<std::string> &files)
{
    for (const std::string &file : files) {
        FSSpec spec;
        if (PathToFSSpec(file.c_str(), &spec) != noErr)
            continue;
        const std::string store = AevDocSplPth(&spec);
        if (!store.empty())
            return store;
    }
    return FleDirSplPth();
}

bool AevDocSpl(const FSSpec *spec, OSType fileType, SInt32 *spoolDir, bool *quit)
{
    *quit = false;
    if (AevTypInSet(fileType, kAevSplTop)) {
        *spoolDir = spec->parID;
        return true;
    }
    if (AevTypInSet(fileType, kAevSplSub)) {
        // The folder's own catalogue entry gives its parent.
        CInfoPBRec pb{};
        pb.dirInfo.ioVRefNum = spec->vRefNum;
        pb.dirInfo.ioDrDirID = spec->parID;
        pb.dirInfo.ioFDirIndex = -1;
        if (PBGetCatInfoSync(&pb) != noErr)
            return false;
        *spoolDir = pb.dirInfo.ioDrParID;
        return true;
    }
    *quit = fileType == kAevDocCmp;
    return false;
}

OSErr AEHandler_OAPP(const AppleEvent *event, AppleEvent *, SRefCon)
{
    AEDescList list;
    long count = 0;
    (void)AevLstGetDir(event, &list, &count);  // read and let go: this event opens no documents
    (void)AEDisposeDesc(&list);  // disposing always answers noErr
    Rdy();
    return noErr;
}

OSErr AEHandler_ODOC(const AppleEvent *event, AppleEvent *, SRefCon)
{
    AEDescList list;
    long count = 0;
    OSErr err = AevLstGetDir(event, &list, &count);
    if (err != noErr) {
        (void)AEDisposeDesc(&list);  // disposing always answers noErr
        return err;
    }
    std::vector<FSSpec> docs;
    for (long i = 1; i <= count; i++) {
        FSSpec spec;
        AEKeyword key;
        DescType type;
        Size size = 0;
        // An item that cannot be named as a file (gone, or not a file) is
        // skipped: one bad document must not keep the program from starting.
        if (AEGetNthPtr(&list, i, typeFSS, &key, &type, &spec, sizeof spec, &size) != noErr)
            continue;
        docs.push_back(spec);
        // The first store file chooses the store, as the launch's lock did.
        if (global_gen->ready || !global_fle || global_fle->spool_ready)
            continue;
        AevDocOpnOne(&spec);
    }
    Rdy();
    // Store files of another store: one program has one store open.
    if (global_gen->ready && global_fle && global_fle->spool_ready) {
        const std::string open = AevSplPth(global_fle->vRefNum, global_fle->dirSpool);
        for (const FSSpec &spec : docs) {
            const std::string store = AevDocSplPth(&spec);
            if (!store.empty() && store != open)
                AevDocRptOth(&spec);
        }
    }
    return AEDisposeDesc(&list);
}

OSErr AEHandler_PDOC(const AppleEvent *, AppleEvent *, SRefCon) { return noErr; }

OSErr AEHandler_QUIT(const AppleEvent *, AppleEvent *, SRefCon)
{
    EvtQutSet(false);
    return noErr;
}

OSErr AEHandler_GURL(const AppleEvent *event, AppleEvent *, SRefCon)
{
    AEDescList list;
    long count = 0;
    OSErr err = AevLstGetDir(event, &list, &count);
    if (err != noErr) {
        (void)AEDisposeDesc(&list);  // disposing always answers noErr
        return err;
    }
    Rdy();
    for (long i = 1; i <= count; i++) {
        AEKeyword key;
        DescType type;
        Size size = 0;
        err = AEGetNthPtr(&list, i, typeChar, &key, &type, aev_url, kAevUrlSiz - 1, &size);
        if (err != noErr)
            break;
        aev_url[size < kAevUrlSiz - 1 ? size : kAevUrlSiz - 1] = 0;
        if (PavStdStrCmpIsvPat(aev_url, "mailto:", 7) == 0)
            CmdCmp(nullptr, 0, aev_url, nullptr, nullptr, nullptr);
    }
    const OSErr disposed = AEDisposeDesc(&list);
    return err != noErr ? err : disposed;
}

OSErr AEHandler_PREF(const AppleEvent *, AppleEvent *, SRefCon)
{
    DlgPrrOpn();
    return noErr;
}

void AevInt()
{
    struct Entry {
        AEEventClass eventClass;
        AEEventID eventID;
        AEEventHandlerProcPtr proc;
    };
    static const Entry kHandlers[] = {
        {kCoreEventClass, kAEOpenApplication, AEHandler_OAPP}, {kCoreEventClass, kAEQuitApplication, AEHandler_QUIT},
        {kCoreEventClass, kAEOpenDocuments, AEHandler_ODOC},   {kCoreEventClass, kAEPrintDocuments, AEHandler_PDOC},
        {kCoreEventClass, kAEAnswer, AEHandler_ANSR},          {kInternetEventClass, kAEGetURL, AEHandler_GURL},
        {kCoreEventClass, kAEShowPreferences, AEHandler_PREF},
    };
    for (const Entry &e : kHandlers)
        (void)AEInstallEventHandler(e.eventClass, e.eventID, NewAEEventHandlerUPP(e.proc), 0, false);  // memFullErr: unhandled, as its sender hears
}
