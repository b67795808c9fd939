// Finder requests as Apple events.
#include "shell/finder_events.h"

#include "foundation/error_codes.h"
#include "platform/memory/memory.h"
#include "shell/pending_finder_requests.h"

namespace {

// The alias as an 'alis' descriptor.
[[nodiscard]] OSErr ExtFdrAliDsc(AliasHandle alias, AEDesc *desc)
{
    Handle h = reinterpret_cast<Handle>(alias);
    SInt8 state = HGetState(h);
    HLock(h);
    OSErr err = AECreateDesc(typeAlias, *h, GetHandleSize(h), desc);
    HSetState(h, state);
    return err;
}

// A Finder event about the item of `aliasDesc`, with its return id.
[[nodiscard]] OSErr ExtFdrEvtNew(AEEventClass eventClass, AEEventID eventID, const AEDesc *aliasDesc, AppleEvent *event,
                   SInt32 *returnID)
{
    AEAddressDesc target;
    OSType finder = kFinderSignature;
    OSErr err = AECreateDesc(typeApplSignature, &finder, sizeof finder, &target);
    if (err)
        return err;
    err = AECreateAppleEvent(eventClass, eventID, &target, kAutoGenerateReturnID, kAnyTransactionID, event);
    (void)AEDisposeDesc(&target);  // disposing always answers noErr
    if (err)
        return err;
    if (returnID)
        err = AEGetAttributePtr(event, keyReturnIDAttr, typeSInt32, nullptr, returnID, sizeof *returnID, nullptr);
    if (err == noErr)
        err = AEPutParamDesc(event, keyDirectObject, aliasDesc);
    if (err)
        (void)AEDisposeDesc(event);  // disposing always answers noErr
    return err;
}

void ExtFdrAliFre(AliasHandle alias)
{
    if (alias)
        DisposeHandle(reinterpret_cast<Handle>(alias));
}

}  // namespace

SInt16 ExtFdrOpn(AEEventClass eventClass, AEEventID eventID, const FSSpec *file, AliasHandle alias, UInt8 wantReply,
                 UInt8 request)
{
    if (!alias && NewAlias(nullptr, file, &alias) != noErr)
        return kErrMemory;
    AEDesc aliasDesc;
    OSErr err = ExtFdrAliDsc(alias, &aliasDesc);
    if (!wantReply) {
        ExtFdrAliFre(alias);
        alias = nullptr;
    }
    if (err) {
        ExtFdrAliFre(alias);
        return kErrMemory;
    }
    AppleEvent event;
    SInt32 returnID = 0;
    err = ExtFdrEvtNew(eventClass, eventID, &aliasDesc, &event, &returnID);
    (void)AEDisposeDesc(&aliasDesc);  // disposing always answers noErr
    if (err) {
        ExtFdrAliFre(alias);
        return kErrMemory;
    }
    // The request is kept before the send: with a queued reply the answer may
    // already wait in the queue when AESend returns.
    AevDel *pending = nullptr;
    if (wantReply) {
        pending = AevDelNew(alias, request);
        if (!pending || AevDelAdd(pending, returnID) != 0) {
            if (pending)
                AevDelDspOne(pending);
            else
                ExtFdrAliFre(alias);
            (void)AEDisposeDesc(&event);  // disposing always answers noErr
            return kErrMemory;
        }
    }
    AESendMode mode = (wantReply ? kAEQueueReply : kAENoReply) | kAECanSwitchLayer;
    err = AESend(&event, nullptr, mode, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr);
    (void)AEDisposeDesc(&event);  // disposing always answers noErr
    if (err && pending)
        AevDelRmv(returnID);  // nothing will answer a request that was not taken
    return err;
}

SInt16 ExtFdrDel(const FSSpec *file, AliasHandle alias)
{
    AliasHandle made = nullptr;
    if (!alias) {
        if (NewAlias(nullptr, file, &made) != noErr)
            return kErrMemory;
        alias = made;
    }
    AEDesc aliasDesc;
    AppleEvent event;
    OSErr err = ExtFdrAliDsc(alias, &aliasDesc);
    if (err == noErr) {
        err = ExtFdrEvtNew(kAECoreSuite, kAEDelete, &aliasDesc, &event, nullptr);
        (void)AEDisposeDesc(&aliasDesc);  // disposing always answers noErr
    }
    if (err) {
        ExtFdrAliFre(made);
        return kErrMemory;
    }
    err =
        AESend(&event, nullptr, kAENoReply | kAECanSwitchLayer, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr);
    (void)AEDisposeDesc(&event);  // disposing always answers noErr
    ExtFdrAliFre(made);
    return err;
}

void ExtFdrUpd() {}

OSErr AEHandler_ANSR(const AppleEvent *answer, AppleEvent *, SRefCon)
{
    SInt32 returnID = 0;
    if (AEGetAttributePtr(answer, keyReturnIDAttr, typeSInt32, nullptr, &returnID, sizeof returnID, nullptr) != noErr)
        return noErr;
    if (AevDel *request = AevDelFnd(returnID))
        (void)ExtFdrDel(nullptr, request->alias);  // an item the Trash refuses stays where it was
    AevDelRmv(returnID);
    return noErr;
}
