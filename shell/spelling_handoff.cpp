// The Word Services batch-check hand-off.
#include "shell/spelling_handoff.h"

#include <cstring>

#include "platform/files/aliases.h"
#include "platform/memory/memory.h"
#include "platform/system/processes.h"
#include "shell/event_targets.h"
#include "shell/external_apps.h"
#include "shell/finder_info.h"
#include "shell/navigation_dialogs.h"
#include "shell/process_lookups.h"
#include "shell/window_globals.h"
#include "store/preferences_file.h"

namespace {

constexpr AEEventClass kWSrvClass = FOUR_CHAR_CODE("WSrv");
constexpr AEEventID kWSrvBatch = FOUR_CHAR_CODE("Btch");
constexpr AESendMode kSvcSndMod = 0x63;  // wait for the reply, may interact, may switch layers
constexpr long kSvcTimeOut = 600;        // ten seconds

// One object specifier: `want` number `index` inside `from`.
[[nodiscard]] OSErr SvcObjNew(DescType want, SInt32 index, const AEDesc *from, AEDesc *out)
{
    // The third argument makes the list a keyed record, which the key puts below need.
    OSErr err = AECreateList(nullptr, 0, true, out);
    DescType form = FOUR_CHAR_CODE("indx");
    if (err == noErr)
        err = AEPutKeyPtr(out, FOUR_CHAR_CODE("want"), typeType, &want, sizeof want);
    if (err == noErr)
        err = AEPutKeyPtr(out, FOUR_CHAR_CODE("form"), typeEnumerated, &form, sizeof form);
    if (err == noErr)
        err = AEPutKeyPtr(out, FOUR_CHAR_CODE("seld"), typeSInt32, &index, sizeof index);
    // The container is copied into the record, so the caller still owns and disposes its own.
    if (err == noErr)
        err = AEPutKeyDesc(out, FOUR_CHAR_CODE("from"), from);
    // A half-built record is freed here, so a caller has something to dispose only after noErr.
    if (err != noErr) {
        (void)AEDisposeDesc(out);  // disposing always answers noErr
        return err;
    }
    // An object specifier is a record of these four keys under its own type.
    out->descriptorType = FOUR_CHAR_CODE("obj ");
    return noErr;
}

}  // namespace

// Nests one specifier in another: for (1, 1), text 1 of window 1 of the application. On noErr the
// caller owns the result.
OSErr SvcTxtNew(SInt32 windowIndex, SInt32 textIndex, AEDesc *specifier)
{
    // A null descriptor as container stands for the application itself, the outermost object.
    AEDesc null{typeNull, nullptr};
    AEDesc window{typeNull, nullptr};
    OSErr err = SvcObjNew(FOUR_CHAR_CODE("cwin"), windowIndex, &null, &window);
    if (err != noErr)
        return err;
    err = SvcObjNew(FOUR_CHAR_CODE("ctxt"), textIndex, &window, specifier);
    (void)AEDisposeDesc(&window);  // disposing always answers noErr
    return err;
}

OSErr FindProcessBySignature(OSType processType, OSType creator, ProcessSerialNumber *psn)
{
    ProcessSerialNumber found{0, 0};
    bool ok = PrcGet(processType, creator, &found);
    // Failure writes zeros, so psn never keeps a stale process; a null psn only asks whether one
    // runs.
    if (psn)
        *psn = ok ? found : ProcessSerialNumber{0, 0};
    return ok ? OSErr(noErr) : OSErr(procNotFound);
}

OSErr SvcSetApp()
{
    FSSpec spec;
    // When no application comes back from the dialog the answer is -1 and the earlier choice
    // stays.
    if (NavApp(&spec) != 0)
        return -1;
    AliasHandle alias = nullptr;
    // The new alias is made before the old one is freed, so a failure keeps the earlier choice.
    OSErr err = NewAlias(nullptr, &spec, &alias);
    if (err != noErr)
        return err;
    if (global_prf_sck)
        DisposeHandle(reinterpret_cast<Handle>(global_prf_sck));
    global_prf_sck = alias;
    return noErr;
}

void SvcGetAppNam(Str63 name)
{
    static const char kNone[] = "<None>";
    // The set-up's word for "none" (the preference pages' word list).
    constexpr SInt16 kPrrWrdLst = 218;
    FSSpec spec{};
    // An application that can no longer be found is shown like no choice at all.
    if (global_prf_sck && FdrAliRso(&spec, nullptr, global_prf_sck) == noErr && spec.name[0] > 0) {
        size_t n = std::min<size_t>(spec.name[0], 63);
        name[0] = UInt8(n);
        std::memcpy(name + 1, spec.name + 1, n);
        return;
    }
    Str255 word;
    WinBasStrGet(word, kPrrWrdLst, 1);
    // An empty word, or one too long for a Str63, gives way to the built-in text.
    if (word[0] == 0 || word[0] > 63) {
        word[0] = UInt8(sizeof kNone - 1);
        std::memcpy(word + 1, kNone, sizeof kNone - 1);
    }
    // One more for the length byte: the built-in text of 6 characters takes 7 bytes.
    std::memcpy(name, word, size_t(word[0]) + 1);
}

OSErr SvcDoo_open(OSType *creator)
{
    FSSpec spec{};
    // A stale alias stops here: nothing is launched and nothing is sent.
    OSErr err = FdrAliRso(&spec, nullptr, global_prf_sck);
    if (err != noErr)
        return err;
    *creator = FdrCreGet(&spec);
    ProcessSerialNumber psn;
    // A running copy is used as it is, and no second launch is made.
    if (PrcGet(FOUR_CHAR_CODE("APPL"), *creator, &psn))
        return noErr;
    return ExtAppLau(global_prf_sck);
}

OSErr SvcDoo_send(OSType creator)
{
    ProcessSerialNumber psn;
    // Looked up here because SvcDoo_open hands back no process number; not running gives
    // procNotFound, and nothing is sent.
    OSErr err = FindProcessBySignature(FOUR_CHAR_CODE("APPL"), creator, &psn);
    if (err != noErr)
        return err;
    // All start as null descriptors, so the disposals at the end work whichever step failed.
    AEDesc event{typeNull, nullptr}, list{typeNull, nullptr}, spec{typeNull, nullptr};
    AppleEvent reply{typeNull, nullptr};
    err = SvcTxtNew(1, 1, &spec);
    if (err == noErr)
        err = AEHMakeEventProcessTarget(&psn, kWSrvClass, kWSrvBatch, &event);
    // The direct object is a list, here with the single text specifier as item 1.
    if (err == noErr)
        err = AECreateList(nullptr, 0, false, &list);
    if (err == noErr)
        err = AEPutDesc(&list, 1, &spec);
    if (err == noErr)
        err = AEPutParamDesc(&event, keyDirectObject, &list);
    if (err == noErr)
        err = AESend(&event, &reply, kSvcSndMod, kAENormalPriority, kSvcTimeOut, nullptr, nullptr);
    (void)AEDisposeDesc(&spec);  // disposing always answers noErr
    (void)AEDisposeDesc(&list);  // disposing always answers noErr
    (void)AEDisposeDesc(&event);  // disposing always answers noErr
    (void)AEDisposeDesc(&reply);  // disposing always answers noErr
    // Only the building and sending count: the reply's contents are not looked at.
    return err;
}

OSErr SvcDoo()
{
    if (!global_prf_sck) {
        // Without a choice yet, one is asked for now; a failure there ends the hand-off before any
        // launch.
        OSErr err = SvcSetApp();
        if (err != noErr)
            return err;
        if (!global_prf_sck)
            return noErr;
    }
    OSType creator = 0;
    OSErr err = SvcDoo_open(&creator);
    if (err != noErr)
        return err;
    // SvcDoo_open has set creator whenever it answers noErr.
    return SvcDoo_send(creator);
}
