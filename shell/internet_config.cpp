// Reading Internet Config.
#include "shell/internet_config.h"

#include "foundation/error_codes.h"
#include "foundation/password_scrambler.h"
#include "foundation/pascal_strings.h"
#include "foundation/strings.h"
#include "platform/system/system.h"
#include "platform/threads/threads.h"
#include "shell/global_records.h"
#include "shell/toolbox_wrappers.h"

#include <cstring>

const UInt8 kIcfKeyHlpWeb[] = "\x0B"
                              "Helper\xA5http";
const UInt8 kIcfKeyHlpFtp[] = "\x0A"
                              "Helper\xA5"
                              "ftp";

namespace {

constexpr OSType kIcfCreator = FOUR_CHAR_CODE("Qvut");
constexpr UInt32 kIcfRtyTicks = 60;

const UInt8 kKeyEmail[] = "\x05"
                          "Email";
const UInt8 kKeyRealName[] = "\x08"
                             "RealName";
const UInt8 kKeySMTPHost[] = "\x08"
                             "SMTPHost";
const UInt8 kKeyMailAccount[] = "\x0B"
                                "MailAccount";
const UInt8 kKeyMailPassword[] = "\x0C"
                                 "MailPassword";
const UInt8 kKeyFlashIcon[] = "\x10"
                              "NewMailFlashIcon";
const UInt8 kKeyDialog[] = "\x0D"
                           "NewMailDialog";
const UInt8 kKeyPlaySound[] = "\x10"
                              "NewMailPlaySound";
const UInt8 kKeySoundName[] = "\x10"
                              "NewMailSoundName";
const UInt8 kEditorProbe[] = "\x09"
                             "hello.txt";

ICInstance IcfIns() { return global_icf ? static_cast<ICInstance>(global_icf->instance) : nullptr; }

// How one pass of a retrying read ended.
enum class IcfPas { ok, failed, definite };

// Runs `read` between ICBegin and ICEnd (read-only) until it succeeds, for
// at most a second, yielding to the other threads before each new attempt.
// Internet Config that is busy (ICBegin refused, or a read error that may
// pass) is tried again; a definite "no such setting" is not.  1 when the
// last pass failed, else 0.
template <typename Read> SInt16 IcfRty(Read read)
{
    ICInstance inst = IcfIns();
    if (!inst)
        return 1;
    UInt32 start = TickCount();
    for (bool first = true;; first = false) {
        if (!first)
            (void)YieldToAnyThread();  // a yield always answers noErr
        IcfPas pass = IcfPas::failed;
        if (ICBegin(inst, icReadOnlyPerm) == noErr) {
            pass = read(inst);
            (void)ICEnd(inst);  // fails only for a session not begun: nothing is written at its end
        }
        if (pass == IcfPas::ok)
            return 0;
        if (pass == IcfPas::definite || UInt32(start + kIcfRtyTicks) <= TickCount())
            return 1;
    }
}

// A read that reports failure: the placeholder in its place.
void IcfPhd(char text[256], SInt16 result, const char *placeholder)
{
    if (result != 0)
        PavStdStrCpySiz(text, placeholder, 256);
}

}  // namespace

// ------------------------------------------------------------ start and end

void IcfBgn()
{
    if (!global_icf)
        return;
    global_icf->instance = nullptr;
    ICInstance inst = nullptr;
    if (ICStart(&inst, kIcfCreator) == noErr)
        global_icf->instance = inst;
    IcfProGetOrg();
    IcfSed();
}

void IcfInt()
{
    if (!global_icf)
        return;
    IcfBgn();
    global_icf->hlp_web = IcfHlpWeb();
    global_icf->hlp_ftp = IcfHlpFtp();
    global_icf->hlp_edt = IcfHlpEdt();
}

ICInstance IcfInsGet() { return IcfIns(); }

void IcfEnd()
{
    if (ICInstance inst = IcfIns()) {
        (void)ICStop(inst);  // stopping has nothing left to lose
        global_icf->instance = nullptr;
    }
}

// ------------------------------------------------------------ seed and profiles

void IcfSed()
{
    ICInstance inst = IcfIns();
    if (!inst || ICBegin(inst, icReadOnlyPerm) != noErr)
        return;
    long seed = 0;
    bool changed = false;
    if (ICGetSeed(inst, &seed) == noErr && UInt32(seed) != global_icf->seed) {
        global_icf->seed = UInt32(seed);
        changed = true;
    }
    (void)ICEnd(inst);  // fails only for a session not begun: nothing is written at its end
    if (changed)
        IcfProGetOrg();
}

void IcfProGetOrg()
{
    if (!global_icf)
        return;
    ICInstance inst = IcfIns();
    global_icf->profile = 0;
    if (!inst || ICBegin(inst, icReadOnlyPerm) != noErr)
        return;
    ICProfileID current = 0;
    if (ICGetCurrentProfile(inst, &current) == noErr)
        global_icf->profile = UInt32(current);
    (void)ICEnd(inst);  // fails only for a session not begun: nothing is written at its end
}

void IcfProSet(ICProfileID profile)
{
    ICInstance inst = IcfIns();
    if (!inst || ICBegin(inst, icReadWritePerm) != noErr)
        return;
    (void)ICSetCurrentProfile(inst, profile);  // an unknown profile leaves the current one
    (void)ICEnd(inst);  // fails only for a session not begun: nothing is written at its end
}

void IcfProRstOrg()
{
    if (IcfIns())
        IcfProSet(ICProfileID(global_icf->profile));
}

SInt32 IcfProIndCnt()
{
    ICInstance inst = IcfIns();
    if (!inst || ICBegin(inst, icReadOnlyPerm) != noErr)
        return 0;
    long count = 0;
    if (ICCountProfiles(inst, &count) != noErr)
        count = 0;
    (void)ICEnd(inst);  // fails only for a session not begun: nothing is written at its end
    return SInt32(count);
}

void IcfProIndGet(SInt32 index, ICProfileID *profile)
{
    if (!profile)
        return;
    *profile = 0;
    ICInstance inst = IcfIns();
    if (!inst || ICBegin(inst, icReadOnlyPerm) != noErr)
        return;
    if (ICGetIndProfile(inst, index, profile) != noErr)
        *profile = 0;
    (void)ICEnd(inst);  // fails only for a session not begun: nothing is written at its end
}

void IcfProGetNam(Str255 name, ICProfileID profile)
{
    if (!name)
        return;
    name[0] = 0;
    ICInstance inst = IcfIns();
    if (!inst || ICBegin(inst, icReadOnlyPerm) != noErr)
        return;
    if (ICGetProfileName(inst, profile, name) != noErr)
        name[0] = 0;
    (void)ICEnd(inst);  // fails only for a session not begun: nothing is written at its end
}

// ------------------------------------------------------------ preferences

SInt16 IcfAco(char text[256], UInt16 *length, ConstStr255Param key)
{
    text[0] = 0;
    *length = 0;
    return IcfRty([&](ICInstance inst) {
        Str255 value;
        long size = sizeof value;
        ICAttr attr = 0;
        if (ICGetPref(inst, key, &attr, value, &size) == noErr && size > 0) {
            *length = value[0];
            PavMscP2C(text, value);
        }
        return IcfPas::ok;
    });
}

SInt16 IcfAcoPopHst(char text[256])
{
    UInt16 length = 0;
    if (IcfAco(text, &length, kKeyMailAccount) != 0)
        return kErrIcAddress;
    UInt32 at = PavStdStrIdx(text, '@');
    if (at != 0) {
        UInt32 rest = length > at ? length - at - 1 : 0;
        std::memmove(text, text + at + 1, rest);
        text[rest] = 0;
    }
    return 0;
}

SInt16 IcfAcoPopAco(char text[256])
{
    UInt16 length = 0;
    if (IcfAco(text, &length, kKeyMailAccount) != 0)
        return kErrIcAccount;
    UInt32 at = PavStdStrIdx(text, '@');
    if (at == 0)
        return kErrIcAccount;
    text[at] = 0;
    return 0;
}

SInt16 IcfAcoPopPas(char text[256], UInt16 *length)
{
    if (IcfAco(text, length, kKeyMailPassword) != 0)
        return kErrIcAccount;
    TxtScbPas(text, *length);
    return 0;
}

void IcfNtc(UInt8 *flashIcon, UInt8 *dialog, UInt8 *playSound, Str255 soundName)
{
    soundName[0] = 0;
    ICInstance inst = IcfIns();
    if (!inst || ICBegin(inst, icReadOnlyPerm) != noErr)
        return;
    const struct {
        const UInt8 *key;
        UInt8 *out;
    } switches[] = {{kKeyFlashIcon, flashIcon}, {kKeyDialog, dialog}, {kKeyPlaySound, playSound}};
    for (const auto &s : switches) {
        UInt8 byte = 0;
        long size = 1;
        ICAttr attr = 0;
        if (ICGetPref(inst, s.key, &attr, &byte, &size) == noErr && size == 1)
            *s.out = byte;
    }
    long size = 256;
    ICAttr attr = 0;
    if (ICGetPref(inst, kKeySoundName, &attr, soundName, &size) != noErr || size < 1)
        soundName[0] = 0;
    (void)ICEnd(inst);  // fails only for a session not begun: nothing is written at its end
}

SInt16 IcfHlp(OSType *creator, ConstStr255Param key)
{
    return IcfRty([&](ICInstance inst) {
        ICAppSpec app;
        long size = sizeof app;
        ICAttr attr = 0;
        ICError err = ICGetPref(inst, key, &attr, &app, &size);
        if (err == icPrefNotFoundErr)
            return IcfPas::definite;
        if (err != noErr || size < long(sizeof(OSType)))
            return IcfPas::failed;
        *creator = app.fCreator;
        return IcfPas::ok;
    });
}

OSType IcfHlpWeb()
{
    OSType creator = 0;
    return IcfHlp(&creator, kIcfKeyHlpWeb) == 0 ? creator : kIcfHlpDef;
}

OSType IcfHlpFtp()
{
    OSType creator = 0;
    return IcfHlp(&creator, kIcfKeyHlpFtp) == 0 ? creator : kIcfHlpDef;
}

OSType IcfHlpEdt()
{
    OSType creator = 0;
    OSType type = 0;
    return IcfOst(kEditorProbe, &creator, &type) == 0 ? creator : kIcfEdtDef;
}

SInt16 IcfOst(ConstStr255Param fileName, OSType *creator, OSType *fileType)
{
    if (!fileName || !creator || !fileType)
        return 0;
    *creator = kUnknownType;
    *fileType = kUnknownType;
    return IcfRty([&](ICInstance inst) {
        ICMapEntry entry;
        std::memset(&entry, 0, sizeof entry);
        ICError err = ICMapFilename(inst, fileName, &entry);
        if (err == icPrefNotFoundErr)
            return IcfPas::definite;
        if (err != noErr)
            return IcfPas::failed;
        *creator = entry.fileCreator;
        *fileType = entry.fileType;
        return IcfPas::ok;
    });
}

OSErr IcfLau(const char *url, long length)
{
    ICInstance inst = IcfIns();
    if (!inst || !url || length <= 0)
        return paramErr;
    long start = 0;
    long end = length;
    return ICLaunchURL(inst, reinterpret_cast<ConstStr255Param>("\0"), url, length, &start, &end);
}

// ------------------------------------------------------------ first accounts

void IcfAcoPrfGet(IcfAcoPrf *prf, ICProfileID profile)
{
    std::memset(prf, 0, sizeof *prf);
    UInt16 length = 0;
    IcfProGetNam(prf->name, profile);
    IcfPhd(prf->email, IcfAco(prf->email, &length, kKeyEmail), kIcfAcoPhdEml);
    IcfPhd(prf->real_name, IcfAco(prf->real_name, &length, kKeyRealName), kIcfAcoPhdNam);
    IcfPhd(prf->pop_host, IcfAcoPopHst(prf->pop_host), kIcfAcoPhdHst);
    IcfPhd(prf->pop_user, IcfAcoPopAco(prf->pop_user), kIcfAcoPhdUsr);
    if (IcfAcoPopPas(prf->password, &prf->password_len) != 0) {
        prf->password[0] = 0;
        prf->password_len = 0;
    }
    IcfPhd(prf->smtp_host, IcfAco(prf->smtp_host, &length, kKeySMTPHost), kIcfAcoPhdHst);
}

SInt16 IcfAcoFst(IcfAcoMakFnc make, void *refcon)
{
    if (!make)
        return paramErr;
    SInt32 count = 0;
    if (IcfIns()) {
        IcfSed();
        count = IcfProIndCnt();
    }
    if (count > 0) {
        SInt16 err = 0;
        IcfAcoPrf prf;
        for (SInt32 i = 1; i <= count && err == 0; i++) {
            ICProfileID profile = 0;
            IcfProIndGet(i, &profile);
            IcfProSet(profile);
            IcfAcoPrfGet(&prf, profile);
            err = make(&prf, kTrue, refcon);
        }
        IcfProRstOrg();
        std::memset(prf.password, 0, sizeof prf.password);
        return err;
    }
    IcfAcoPrf empty;
    std::memset(&empty, 0, sizeof empty);
    StrGetIdx(empty.name, 132, 2);
    return make(&empty, kFalse, refcon) == kErrMemory ? kErrMemory : kNteDefaultAccounts;
}
