// URLs, launching and documents opened with other applications.
#include "shell/external_apps.h"

#include "platform/apple_events/apple_events.h"
#include "platform/memory/memory.h"
#include "platform/system/system.h"
#include "shell/app_launch.h"
#include "shell/internet_config.h"
#include "shell/process_lookups.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace {

constexpr OSType kExtTypAppl = FOUR_CHAR_CODE("APPL");

// An event addressed to the application of `creator`.
[[nodiscard]] OSErr ExtEvtNew(AEEventClass eventClass, AEEventID eventID, OSType creator, AppleEvent *event)
{
    AEAddressDesc target;
    OSErr err = AECreateDesc(typeApplSignature, &creator, sizeof creator, &target);
    if (err)
        return err;
    err = AECreateAppleEvent(eventClass, eventID, &target, kAutoGenerateReturnID, kAnyTransactionID, event);
    (void)AEDisposeDesc(&target);  // disposing always answers noErr
    return err;
}

// Starts `program` with the event's items as its arguments.
[[nodiscard]] OSErr ExtEvtLau(const AppleEvent *event, const std::string &program, OSType creator)
{
    std::vector<std::string> args;
    OSErr err = ExtAppPrm(event, &args);
    return err ? err : ExtAppSpn(program, args, creator);
}

// Sends the event to the application of `creator`; when no such process
// runs, launches the application with the event's items as its arguments.
[[nodiscard]] OSErr ExtEvtSndLau(const AppleEvent *event, OSType creator)
{
    OSErr err = AESend(event, nullptr, kAENoReply, kAENormalPriority, kNoTimeOut, nullptr, nullptr);
    if (err != connectionInvalid && err != procNotFound)
        return err;
    std::string program;
    if (!ExtAppFnd(creator, &program, nullptr))
        return fnfErr;
    return ExtEvtLau(event, program, creator);
}

FSSpec ext_lau_spec;

}  // namespace

OSErr ExtAppHtp(const char *url, long length, OSType helper, UInt32)
{
    if (IcfLau(url, length) == noErr)
        return noErr;
    if (!url || length <= 0)
        return paramErr;
    AppleEvent event;
    OSErr err = ExtEvtNew(kInternetEventClass, kAEGetURL, helper, &event);
    if (err)
        return err;
    err = AEPutParamPtr(&event, keyDirectObject, typeChar, url, length);
    // A program on Linux takes a URL on its command line whether it runs
    // already or not, so a helper that a program stands for is always
    // started with it; any other helper gets the event.
    std::string program;
    if (err == noErr && ExtAppFnd(helper, &program, nullptr))
        err = ExtEvtLau(&event, program, helper);
    else if (err == noErr)
        err = ExtEvtSndLau(&event, helper);
    (void)AEDisposeDesc(&event);  // disposing always answers noErr
    (void)PrcSetFrt(kExtTypAppl, helper);  // a helper left behind still has the URL
    return err;
}

OSErr ExtAppLau(AliasHandle application)
{
    Boolean changed = false;
    OSErr err = ResolveAlias(nullptr, application, &ext_lau_spec, &changed);
    if (err)
        return err;
    char path[PATH_MAX];
    if ((err = FSSpecToPath(&ext_lau_spec, path, sizeof path)) != noErr)
        return err;
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode) || access(path, X_OK) != 0)
        return fnfErr;
    FInfo info;
    OSType creator = FSpGetFInfo(&ext_lau_spec, &info) == noErr ? info.fdCreator : kUnknownType;
    return ExtAppSpn(path, {}, creator);
}

const FSSpec *ExtAppLauSpc() { return &ext_lau_spec; }

OSErr ExtAppOpn(const FSSpec *document, UInt32)
{
    FInfo info;
    OSErr err = FSpGetFInfo(document, &info);
    if (err)
        return err;
    AliasHandle alias = nullptr;
    if ((err = NewAlias(nullptr, document, &alias)) != noErr)
        return err;
    AEDescList list;
    err = AECreateList(nullptr, 0, kFalse, &list);
    if (err == noErr) {
        HLock(reinterpret_cast<Handle>(alias));
        err = AEPutPtr(&list, 0, typeAlias, *alias, GetHandleSize(reinterpret_cast<Handle>(alias)));
    }
    DisposeHandle(reinterpret_cast<Handle>(alias));
    AppleEvent event;
    AEInitializeDesc(&event);
    if (err == noErr)
        err = ExtEvtNew(kCoreEventClass, kAEOpenDocuments, info.fdCreator, &event);
    if (err == noErr)
        err = AEPutParamDesc(&event, keyDirectObject, &list);
    if (err == noErr)
        err = ExtEvtSndLau(&event, info.fdCreator);
    (void)AEDisposeDesc(&list);  // disposing always answers noErr
    (void)AEDisposeDesc(&event);  // disposing always answers noErr
    return err;
}
