/*
 * Holds the mail accounts in memory, loads and saves them as one settings file, and answers
 * look-ups about them. The state hangs off global_aco: the account list, a block common to the
 * accounts, the list of quote marks and a dirty mark. FleAcoFioRed starts things off, filling that
 * state from the file or, when there is none, through the first-run defaults; FleAcoFioWrt writes
 * it back in the same field order. FleAcoMrkAll caches what an account can do, and several
 * look-ups and the check timer read that cache, so it has to run again after accounts change.
 * Records are plain malloc blocks that own their texts, so copying and freeing go through the
 * functions here.
 */
#include "store/accounts.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "foundation/error_codes.h"
#include "foundation/password_scrambler.h"
#include "foundation/strings.h"
#include "foundation/text_settings.h"
#include "platform/memory/memory.h"
#include "platform/resources/resources.h"
#include "platform/system/system.h"
#include "store/file_fields.h"
#include "store/preferences.h"
#include "store/settings_files.h"
#include "store/store_reports.h"

// FleAcoInt and FleAcoIntCmn use this pointer and its cmn without a test, so both must be set up
// before the first read.
AcoGbl *global_aco = nullptr;
// Optional callbacks, tested for null before they are called. A missing one skips its step; a
// missing accounts hook leads to one empty default account.
FleAcoIvlHok global_aco_ivl = {};
FleAcoIntHok global_aco_int = {};

namespace {

constexpr SInt16 kAcoStrLst = 136;  // the accounts' texts (plus the language base)
constexpr SInt16 kAcoStrCpy = 1;    // what a copy's name ends in

// A Pascal string: the first byte is its length. It names the settings file and also fills the
// parameter of error messages.
const unsigned char kAcoFioNam[] = "\003Aco";
// A tick is a sixtieth of a second, so 60 * 60 ticks make a minute.
constexpr UInt32 kAcoTickMinute = 3600;

// A null source gives null just as a failed allocation does, so a caller that must tell them apart
// tests the source first, as FleAcoDupCmn does. The caller frees the result.
char *FleAcoStrCpy(const char *s)
{
    if (!s)
        return nullptr;
    size_t n = std::strlen(s);
    char *d = static_cast<char *>(std::malloc(n + 1));
    if (d)
        std::memcpy(d, s, n + 1);
    return d;
}

// A copy of length bytes (which may hold zero bytes) and a NUL.
char *FleAcoMemDupNul(const char *s, size_t length)
{
    char *d = static_cast<char *>(std::malloc(length + 1));
    if (d) {
        // With length 0 the source is not touched, and the result is an empty string rather than
        // null.
        if (length)
            std::memcpy(d, s, length);
        d[length] = 0;
    }
    return d;
}

bool FleAcoTxtIssEmp(const char *s) { return !s || !*s; }

// The language base of the interface: the preferences' once they are made,
// else the one the text routines were given.

AcoCmn *FleAcoCmnGet() { return global_aco ? global_aco->cmn : nullptr; }

// Hands out the next account id from a counter in the common block, which is saved with the file
// so that ids are not reused after a restart. A counter of 0 counts as 1: the call returns 1 and
// stores 2. An id of 0 therefore means that none was given, which is also the result when there is
// no common block.
UInt32 FleAcoNidNxt()
{
    AcoCmn *cmn = FleAcoCmnGet();
    if (!cmn)
        return 0;
    UInt32 id = FleAcoBlkGet(cmn->blk, kAcoCmnNid);
    if (id == 0)
        id = 1;
    FleAcoBlkSet(cmn->blk, kAcoCmnNid, id + 1);
    return id;
}

// Passes the error through unchanged, so a caller can set the message's parameter and return in
// one statement.
SInt16 FleAcoErrPrm(SInt16 err)
{
    DlgInfSetPrmStr(kAcoFioNam);
    return err;
}

// A password field: scrambled on its stored length, the copy's NUL after it.
SInt16 FleAcoPasFioWrt(PavFio *fio, const char *pas, UInt16 length, bool save)
{
    // A password that is not to be saved is still written, as an empty text, because the reader
    // expects a field at this position.
    if (!save || !pas || length == 0)
        return FleFioTxtWrt(fio, "", -1);
    char buf[kAcoPasCap + 1];
    if (length > kAcoPasCap)
        length = kAcoPasCap;
    // The scrambling works on a local copy, so the account in memory keeps its plain password.
    std::memcpy(buf, pas, length);
    buf[length] = 0;
    TxtScbPas(buf, length);
    SInt16 err = FleFioTxtWrt(fio, buf, length);
    std::memset(buf, 0, sizeof buf);
    return err;
}

// Reads what FleAcoPasFioWrt wrote. The same TxtScbPas call serves both directions, so it has to
// be its own inverse. On a read error the length is left as it was, which is 0 in a new record.
SInt16 FleAcoPasFioRed(PavFio *fio, char **pas, UInt16 *length)
{
    long n = 0;
    SInt16 err = FleFioTxtRed(fio, pas, &n);
    if (err)
        return err;
    if (n > long(kAcoPasCap)) {
        // Longer than any password the program writes: keep what fits.
        n = kAcoPasCap;
        (*pas)[n] = 0;
    }
    TxtScbPas(*pas, n);
    *length = UInt16(n);
    return 0;
}

// The order of the fields is the file format: they are written without tags, so FleAcoFioRedOne
// must read them in exactly this order, and a change here needs a new version number and a branch
// in FleAcoFioRedAll.
SInt16 FleAcoFioWrtOne(PavFio *fio, const Aco *aco)
{
    bool save = FleAcoFlgTst(aco, kAcoFlgSavPas);
    SInt16 err = 0;
    for (int i = 0; i <= kAcoTxtUsr && !err; i++)
        err = FleFioTxtWrt(fio, aco->txt[i], -1);
    if (!err)
        err = FleAcoPasFioWrt(fio, aco->txt[kAcoTxtPas], aco->pas_len, save);
    for (int i = kAcoTxtSmt; i <= kAcoTxtAutUsr && !err; i++)
        err = FleFioTxtWrt(fio, aco->txt[i], -1);
    // The SMTP AUTH password follows the same setting as the POP password.
    if (!err)
        err = FleAcoPasFioWrt(fio, aco->txt[kAcoTxtAutPas], aco->aut_pas_len, save);
    if (!err)
        err = FleFioTxtWrt(fio, aco->txt[kAcoTxtXtr], -1);
    if (!err && FleFioBytWrt(fio, aco->blk, kAcoBlkSiz) != noErr)
        err = kErrWrite;
    return err;
}

// Stops at the first error and leaves the record partly filled. The caller then frees it with
// FleAcoFreRec, which works because FleAcoNew zeroed the texts that were not reached.
SInt16 FleAcoFioRedOne(PavFio *fio, Aco *aco)
{
    SInt16 err = 0;
    for (int i = 0; i <= kAcoTxtUsr && !err; i++)
        err = FleFioTxtRed(fio, &aco->txt[i], nullptr);
    if (!err)
        err = FleAcoPasFioRed(fio, &aco->txt[kAcoTxtPas], &aco->pas_len);
    for (int i = kAcoTxtSmt; i <= kAcoTxtAutUsr && !err; i++)
        err = FleFioTxtRed(fio, &aco->txt[i], nullptr);
    if (!err)
        err = FleAcoPasFioRed(fio, &aco->txt[kAcoTxtAutPas], &aco->aut_pas_len);
    if (!err)
        err = FleFioTxtRed(fio, &aco->txt[kAcoTxtXtr], nullptr);
    if (!err && FleFioBytRed(fio, aco->blk, kAcoBlkSiz) != noErr)
        err = kErrRead;
    return err;
}

SInt16 FleAcoFioRedAll(PavFio *fio)
{
    UInt32 version = 0;
    if (FleVerFioRed(fio, &version))
        return kErrRead;
    // A file of a later version is refused, since its layout cannot be known here.
    if (version < 1 || version > kAcoFioVer)
        return kErrRead;
    AcoCmn *cmn = global_aco->cmn;
    for (int i = 0; i < kAcoCmnTxtCnt; i++) {
        char *t = nullptr;
        SInt16 err = FleFioTxtRed(fio, &t, nullptr);
        if (err)
            return err;
        // Read at start-up, before any copy shares texts 8 to 14.
        std::free(cmn->txt[i]);
        cmn->txt[i] = t;
    }
    if (FleFioBytRed(fio, cmn->blk, kAcoCmnBlkSiz) != noErr)
        return kErrRead;
    // Version 1 gets fresh ids: the counter restarts at 1 and the loop below numbers the accounts,
    // so three accounts become 1, 2 and 3 and the counter ends at 4.
    if (version == 1)
        FleAcoBlkSet(cmn->blk, kAcoCmnNid, 1);
    // Needs common text 3, the user's quote marks, so it can run only after the common texts are
    // read.
    if (const SInt16 err = FleAcoQuoInt())
        return err;
    UInt32 count = 0;
    if (FleFioU32Red(fio, &count) != noErr)
        return kErrRead;
    for (UInt32 k = 0; k < count; k++) {
        // No new id yet: the block read from the file overwrites it, and drawing one would only
        // use up a number.
        Aco *aco = FleAcoNew(kFalse);
        if (!aco)
            return kErrMemory;
        SInt16 err = FleAcoFioRedOne(fio, aco);
        if (err) {
            FleAcoFreRec(aco);
            return err;
        }
        if (version == 1 || FleAcoIdn(aco) == 0)
            FleAcoBlkSet(aco->blk, kAcoBlkIdn, FleAcoNidNxt());
        // The list owns the record only once this succeeds; until then it must be freed here.
        // Accounts added earlier stay in the list when a later one fails.
        if (PavLstCat(global_aco->accounts, aco, 0)) {
            FleAcoFreRec(aco);
            return kErrMemory;
        }
    }
    // Up to version 2, text 7 and its size take over the values of text 1 and the second size.
    if (version <= 2) {
        std::free(cmn->txt[7]);
        cmn->txt[7] = FleAcoStrCpy(cmn->txt[1]);
        FleAcoBlkSet(cmn->blk, kAcoCmnSiz7, FleAcoBlkGet(cmn->blk, kAcoCmnSiz0 + 4));
    }
    return 0;
}

// The text look-ups of the foundation follow the accounts.
Boolean FleAcoTxtSndGet(const char **address, const char **smtpServer)
{
    Aco *aco = FleAcoFndSmt();
    if (!aco)
        return kFalse;
    // Either pointer may be null if the caller does not want that text. What is handed out still
    // belongs to the account and may itself be null, so it must not be freed or kept past a change
    // to the account.
    if (address)
        *address = aco->txt[kAcoTxtAdr];
    if (smtpServer)
        *smtpServer = aco->txt[kAcoTxtSmt];
    return kTrue;
}

const char *FleAcoTxtQuoGet() { return FleAcoQuoGet(); }

// Counts from 0 through the sorted list built by FleAcoQuoInt. An index past the end gives null,
// which lets a caller step upwards until the marks run out.
const char *FleAcoTxtQuoMrkGet(SInt32 index)
{
    if (!global_aco || !global_aco->quotes || index < 0)
        return nullptr;
    PavLstEmt *e = global_aco->quotes->head;
    for (; e && index > 0; index--)
        e = e->next;
    return e ? static_cast<const char *>(e->data) : nullptr;
}

void FleAcoTxtCfgSet()
{
    global_txt_cfg.sendAccount = FleAcoTxtSndGet;
    global_txt_cfg.replyQuote = FleAcoTxtQuoGet;
    global_txt_cfg.quoteMark = FleAcoTxtQuoMrkGet;
}

}  // namespace

// Numbers in the blocks are kept big-endian in memory too, so a block can go to and from the file
// as raw bytes on any processor. The value 20 is stored as the bytes 00 00 00 14.
UInt32 FleAcoBlkGet(const UInt8 *blk, int offset) { return GetU32BE(blk + offset); }

void FleAcoBlkSet(UInt8 *blk, int offset, UInt32 value) { PutU32BE(blk + offset, value); }

// The Toolbox bit calls number bits from the high end: bit 0 is 0x80 of the first flag byte and
// bit 9 is 0x40 of the second. A null account tests as false; FleAcoFlgSet, in contrast, needs a
// real one.
bool FleAcoFlgTst(const Aco *aco, long bit)
{
    return aco && BitTst(static_cast<const void *>(aco->blk + kAcoBlkFlg), bit);
}

void FleAcoFlgSet(Aco *aco, long bit, bool on)
{
    if (on)
        BitSet(static_cast<void *>(aco->blk + kAcoBlkFlg), bit);
    else
        BitClr(static_cast<void *>(aco->blk + kAcoBlkFlg), bit);
}

UInt32 FleAcoIdn(const Aco *aco) { return FleAcoBlkGet(aco->blk, kAcoBlkIdn); }

// ------------------------------------------------------------------ records

Aco *FleAcoNew(Boolean newId)
{
    // Zeroed memory matters: the texts start as null and the lengths as 0, so the record can be
    // freed at any stage of filling it.
    Aco *aco = static_cast<Aco *>(std::calloc(1, sizeof(Aco)));
    if (!aco)
        return nullptr;
    for (long bit : {kAcoFlgAll, kAcoFlgSavPas, kAcoFlgLeave, kAcoFlgDelDays})
        FleAcoFlgSet(aco, bit, true);
    // In minutes; FleAcoIvlIss multiplies it by kAcoTickMinute.
    FleAcoBlkSet(aco->blk, kAcoBlkIvl, 20);
    FleAcoBlkSet(aco->blk, kAcoBlkDays, 3);
    aco->blk[kAcoBlkCol] = 0xFF;
    aco->blk[kAcoBlkCol + 1] = 0xFF;
    // Wraps to 4294967266, which unsigned tick arithmetic treats as 30 ticks before zero.
    aco->pop_tick = UInt32(-30);
    if (newId)
        FleAcoBlkSet(aco->blk, kAcoBlkIdn, FleAcoNidNxt());
    return aco;
}

AcoCmn *FleAcoCmnNew() { return static_cast<AcoCmn *>(std::calloc(1, sizeof(AcoCmn))); }

Aco *FleAcoDup(const Aco *aco, Boolean newId)
{
    if (!aco)
        return nullptr;
    Aco *d = static_cast<Aco *>(std::malloc(sizeof(Aco)));
    if (!d)
        return nullptr;
    std::memcpy(d, aco, sizeof(Aco));
    // The copied pointers still belong to the source. They are cleared before any allocation, so
    // that freeing a half-made copy cannot free the source's texts.
    for (int i = 0; i < kAcoTxtOwn; i++)
        d->txt[i] = nullptr;
    for (int i = 0; i < kAcoTxtOwn; i++) {
        if (!aco->txt[i])
            continue;
        // Passwords are measured by their stored length, because they may hold zero bytes where
        // strlen would stop.
        size_t n = i == kAcoTxtPas ? aco->pas_len : i == kAcoTxtAutPas ? aco->aut_pas_len : std::strlen(aco->txt[i]);
        if (!(d->txt[i] = FleAcoMemDupNul(aco->txt[i], n))) {
            FleAcoFreRec(d);
            return nullptr;
        }
    }
    if (newId)
        FleAcoBlkSet(d->blk, kAcoBlkIdn, FleAcoNidNxt());
    return d;
}

// Appends copies that keep their ids. On failure the copies already appended stay in the list, and
// the caller has to free them, for instance with FleAcoFreAll.
SInt16 FleAcoDupAll(PavLst *list)
{
    if (!global_aco || !list)
        return kErrMemory;
    for (PavLstEmt *e = global_aco->accounts->head; e; e = e->next) {
        Aco *d = FleAcoDup(static_cast<Aco *>(e->data), kFalse);
        if (!d || PavLstCat(list, d, 0)) {
            FleAcoFreRec(d);
            return kErrMemory;
        }
    }
    return 0;
}

// Builds the name for a copy. With the word "_copy", "Work" becomes "Work_copy", then
// "Work_copy1", then "Work_copy2". A number counts only directly after the word, so "Work5"
// becomes "Work5_copy". The caller frees the result, which is null when memory runs out.
char *FleAcoDupNam(const char *name)
{
    // The word a copy's name ends in, in the interface's language.
    Str255 word;
    FlePrfStrGet(word, kAcoStrLst, kAcoStrCpy);
    // Without the resource text a built-in word is used; the 6 bytes are the length byte and five
    // letters.
    if (word[0] == 0)
        std::memcpy(word, "\005_copy", 6);
    const char *suffix = reinterpret_cast<const char *>(word + 1);
    const size_t w = word[0];
    const char *n = name ? name : "";
    const size_t len = std::strlen(n);
    size_t digits = len;  // where the trailing decimal number starts
    while (digits > 0 && n[digits - 1] >= '0' && n[digits - 1] <= '9')
        digits--;
    const bool copy = digits >= w && std::memcmp(n + digits - w, suffix, w) == 0;
    // Room for the word and the NUL; a number gains at most one digit.
    char *out = static_cast<char *>(std::malloc(len + w + 2));
    if (!out)
        return nullptr;
    std::memcpy(out, n, len + 1);
    if (!copy) {
        std::memcpy(out + len, suffix, w);
        out[len + w] = 0;
    } else if (digits == len) {
        std::memcpy(out + len, "1", 2);
    } else {
        // One more, carried from the last digit as on paper: 9 -> 10, 199 -> 200.
        size_t i = len;
        // Turns trailing nines into zeros and stops at the first digit that can take the carry: in
        // 199 both nines become 0 and the 1 becomes 2.
        while (i > digits && out[i - 1] == '9')
            out[--i] = '0';
        if (i > digits) {
            out[i - 1]++;
        } else {
            // Every digit was a nine: 99 is now 00, so the digits and the NUL move up one place
            // and a 1 goes in front, giving 100.
            std::memmove(out + digits + 1, out + digits, len - digits + 1);
            out[digits] = '1';
        }
    }
    return out;
}

// Copies only the texts below kAcoCmnTxtOwn. The later ones remain the source's pointers, so the
// source must outlive the copy, and FleAcoFreCmn leaves them alone.
AcoCmn *FleAcoDupCmn(const AcoCmn *cmn)
{
    if (!cmn)
        return nullptr;
    AcoCmn *d = static_cast<AcoCmn *>(std::malloc(sizeof(AcoCmn)));
    if (!d)
        return nullptr;
    std::memcpy(d, cmn, sizeof(AcoCmn));
    for (int i = 0; i < kAcoCmnTxtOwn; i++)
        d->txt[i] = nullptr;
    for (int i = 0; i < kAcoCmnTxtOwn; i++)
        if (cmn->txt[i] && !(d->txt[i] = FleAcoStrCpy(cmn->txt[i]))) {
            FleAcoFreCmn(d);
            return nullptr;
        }
    return d;
}

// The passwords are overwritten over their stored length, so pas_len and aut_pas_len must be
// updated whenever the text is replaced; a length larger than the allocation would write past its
// end. A null record is accepted, which the error paths of the copying functions use.
void FleAcoFreRec(Aco *aco)
{
    if (!aco)
        return;
    for (int i = 0; i < kAcoTxtOwn; i++) {
        if (aco->txt[i] && (i == kAcoTxtPas || i == kAcoTxtAutPas))
            std::memset(aco->txt[i], 0, i == kAcoTxtPas ? aco->pas_len : aco->aut_pas_len);
        std::free(aco->txt[i]);
    }
    std::memset(aco->pas_typed, 0, sizeof aco->pas_typed);
    std::free(aco);
}

// Frees the record together with its list element, in the form PavLstFre takes as its callback.
void FleAcoFre(PavLstEmt *element)
{
    if (!element)
        return;
    FleAcoFreRec(static_cast<Aco *>(element->data));
    PavLstFreEmt(element);
}

void FleAcoFreAll(PavLst *list)
{
    // The final 1 keeps the emptied list itself for further use, as FleAcoQuoInt does with the
    // quote marks; FleAcoQuoFre passes 0 and then drops its pointer.
    if (list)
        PavLstFre(list, FleAcoFre, 1);
}

void FleAcoFreCmn(AcoCmn *cmn)
{
    if (!cmn)
        return;
    for (int i = 0; i < kAcoCmnTxtOwn; i++)
        std::free(cmn->txt[i]);
    std::free(cmn);
}

// --------------------------------------------------------------------- file

SInt16 FleAcoFioRed()
{
    if (!global_aco || !global_aco->cmn || !global_aco->accounts)
        return FleAcoErrPrm(kErrMemory);
    // Installed before the file is opened, so the text look-ups also work after a failed read or
    // with default accounts.
    FleAcoTxtCfgSet();
    PavFio *fio = nullptr;
    SInt16 err = FleSetOpnRed(kAcoFioNam, &fio);
    if (err)
        return FleAcoErrPrm(err);
    // No error but no stream either means there is nothing to read, so this is treated as a first
    // run.
    if (!fio)
        return FleAcoInt();
    err = FleAcoFioRedAll(fio);
    (void)PavFioCls(fio);  // a read stream: nothing to lose
    return err ? FleAcoErrPrm(err) : 0;
}

SInt16 FleAcoFioWrt()
{
    if (!global_aco || !global_aco->cmn || !global_aco->accounts)
        return 0;
    // The passwords must never be readable by others, not even while the new
    // content is being written.
    FleSaf saf;
    SInt16 err = FleSetOpnWrt(kAcoFioNam, kAcoFioCrt, kAcoFioTyp, true, &saf);
    if (err)
        return FleAcoErrPrm(err);
    PavFio *fio = saf.fio;
    AcoCmn *cmn = global_aco->cmn;
    if (!err && FleVerFioWrt(fio, kAcoFioVer))
        err = kErrWrite;
    for (int i = 0; i < kAcoCmnTxtCnt && !err; i++)
        err = FleFioTxtWrt(fio, cmn->txt[i], -1);
    if (!err && FleFioBytWrt(fio, cmn->blk, kAcoCmnBlkSiz) != noErr)
        err = kErrWrite;
    // The count goes before the accounts because the reader has no end mark and loops exactly this
    // many times.
    if (!err && FleFioU32Wrt(fio, PavLstCnt(global_aco->accounts)) != noErr)
        err = kErrWrite;
    for (PavLstEmt *e = global_aco->accounts->head; e && !err; e = e->next)
        err = FleAcoFioWrtOne(fio, static_cast<Aco *>(e->data));
    // Called on success and on failure alike, with the error so far, and its own result decides.
    // The dirty mark is cleared only after it succeeds, so a failed write leaves the changes
    // marked as unsaved.
    err = FleSafCls(&saf, err);
    if (err)
        return FleAcoErrPrm(err);
    global_aco->dirty = 0;
    return 0;
}

// --------------------------------------------------------------- first run

SInt16 FleAcoIntInt(Aco **account, const IcfAcoPrf *profile, Boolean fromInternetConfig)
{
    *account = nullptr;
    // Ownership passes to the caller only through *account at the end. Until then a failed step
    // leads to FleAcoFreRec, and *account stays null.
    Aco *aco = FleAcoNew(kTrue);
    if (!aco)
        return kErrMemory;
    bool ok = true;
    char name[256];
    // Converts a Pascal string: the length byte is at most 255, so the text and its NUL fit the
    // 256 bytes.
    std::memcpy(name, profile->name + 1, profile->name[0]);
    name[profile->name[0]] = 0;
    ok = (aco->txt[kAcoTxtNam] = FleAcoStrCpy(name)) != nullptr;
    if (fromInternetConfig && ok) {
        const char *src[] = {profile->email, profile->real_name, profile->pop_host, profile->pop_user};
        const int dst[] = {kAcoTxtAdr, kAcoTxtFul, kAcoTxtPop, kAcoTxtUsr};
        for (int i = 0; i < 4 && ok; i++)
            ok = (aco->txt[dst[i]] = FleAcoStrCpy(src[i])) != nullptr;
        // Internet Config hands the password scrambled, as the file keeps it.
        UInt16 n = profile->password_len > kAcoPasCap ? UInt16(kAcoPasCap) : profile->password_len;
        // An empty password also gets an allocated, empty text, so null here can only mean that
        // memory ran out. The scrambling call then turns it into the plain form kept in memory.
        if (ok && (aco->txt[kAcoTxtPas] = FleAcoMemDupNul(profile->password, n)) != nullptr) {
            TxtScbPas(aco->txt[kAcoTxtPas], n);
            aco->pas_len = n;
        } else {
            ok = false;
        }
        if (ok)
            ok = (aco->txt[kAcoTxtSmt] = FleAcoStrCpy(profile->smtp_host)) != nullptr;
    }
    if (!ok) {
        FleAcoFreRec(aco);
        return kErrMemory;
    }
    *account = aco;
    return 0;
}

namespace {

// Called once for each profile. It makes the account and appends it to the global list, which then
// owns it.
SInt16 FleAcoIntPrf(const IcfAcoPrf *prf, Boolean fromInternetConfig, void *)
{
    Aco *aco = nullptr;
    SInt16 err = FleAcoIntInt(&aco, prf, fromInternetConfig);
    if (err)
        return fromInternetConfig ? err : 0;  // an empty account that cannot be made is just missing
    if (PavLstCat(global_aco->accounts, aco, 0)) {
        FleAcoFreRec(aco);
        return kErrMemory;
    }
    return 0;
}

}  // namespace

SInt16 FleAcoInt()
{
    global_aco->dirty = 1;
    // The id counter is set in here, so this must come before the first account is made.
    FleAcoIntCmn();
    // The hook is handed FleAcoIntPrf to call for its profiles, and its result becomes the result
    // of the first run.
    if (global_aco_int.accounts)
        return global_aco_int.accounts(FleAcoIntPrf, nullptr);
    // No Internet settings: one empty account under the default name.
    IcfAcoPrf empty;
    std::memset(&empty, 0, sizeof empty);
    GetIndString(empty.name, SInt16(132 + FlePrfLngBas()), 2);
    // FleAcoIntPrf reports 0 when the empty record cannot be built, so kErrMemory here comes only
    // from a failed append. Otherwise the note tells the caller that defaults are in use.
    return FleAcoIntPrf(&empty, kFalse, nullptr) == kErrMemory ? kErrMemory : kNteDefaultAccounts;
}

// Resets the common block to its defaults, freeing each text before replacing it so that it can
// also run on a filled block.
void FleAcoIntCmn()
{
    AcoCmn *cmn = global_aco->cmn;
    FleAcoBlkSet(cmn->blk, kAcoCmnNid, 1);
    const char *font = FlePrfLngBas() == 1000 ? "Osaka\x81\x7C\x93\x99\x95\x9D" : "Monaco";
    for (int i : {0, 1, 2, 7}) {
        std::free(cmn->txt[i]);
        cmn->txt[i] = FleAcoStrCpy(font);
    }
    // The sizes that belong to texts 0, 1, 2 and 7 above.
    for (int off : {kAcoCmnSiz0, kAcoCmnSiz0 + 4, kAcoCmnSiz0 + 8, kAcoCmnSiz7})
        FleAcoBlkSet(cmn->blk, off, 12);
    std::free(cmn->txt[3]);
    // A comma-separated list. The index 0 set below picks its first mark, ">".
    cmn->txt[3] = FleAcoStrCpy(">,|");
    FleAcoBlkSet(cmn->blk, kAcoCmnQuo, 0);
    FleAcoBlkSet(cmn->blk, kAcoCmnFlg, 0);
    BitSet(static_cast<void *>(cmn->blk + kAcoCmnFlg), 1);
    UInt8 flash = 0, dialog = 0, sound = 0;
    Str255 soundName;
    soundName[0] = 0;
    // Without the hook the values stay 0, so bits 0 and 2 remain clear and text 4 is left as it
    // was.
    if (global_aco_int.notice)
        global_aco_int.notice(&flash, &dialog, &sound, soundName);
    if (soundName[0]) {
        std::free(cmn->txt[4]);
        cmn->txt[4] = FleAcoMemDupNul(reinterpret_cast<const char *>(soundName + 1), soundName[0]);
    }
    if (flash)
        BitSet(static_cast<void *>(cmn->blk + kAcoCmnFlg), 0);
    if (sound)
        BitSet(static_cast<void *>(cmn->blk + kAcoCmnFlg), 2);
    BitSet(static_cast<void *>(cmn->blk + kAcoCmnFlg), 3);
    // Short of memory fewer quote marks are known until the next rebuild of
    // the list (reading the accounts or closing the preferences); nothing
    // stored depends on them.
    (void)FleAcoQuoInt();
}

// ------------------------------------------------------------------ look-ups

bool FleAcoIssPop(const Aco *aco)
{
    return aco && !FleAcoTxtIssEmp(aco->txt[kAcoTxtPop]) && !FleAcoTxtIssEmp(aco->txt[kAcoTxtUsr]) &&
           !FleAcoFlgTst(aco, kAcoFlgNoPop);
}

bool FleAcoIssSmt(const Aco *aco)
{
    return aco && !FleAcoTxtIssEmp(aco->txt[kAcoTxtSmt]) && !FleAcoFlgTst(aco, kAcoFlgNoSmt);
}

bool FleAcoIssFrm(const Aco *aco)
{
    return aco && !FleAcoTxtIssEmp(aco->txt[kAcoTxtAdr]) && !FleAcoFlgTst(aco, kAcoFlgNoFrm);
}

// Refreshes the cached fields that FleAcoFndAnyPop, FleAcoFndAnyFrm, FleAcoIvlIss and FleAcoAdjSmt
// read. Accounts that can send are numbered from 1 in list order and the others get 0: can,
// cannot, can gives 1, 0, 2.
void FleAcoMrkAll()
{
    if (!global_aco)
        return;
    SInt16 item = 0;
    for (PavLstEmt *e = global_aco->accounts->head; e; e = e->next) {
        Aco *aco = static_cast<Aco *>(e->data);
        aco->pop_ok = FleAcoIssPop(aco);
        aco->frm_ok = FleAcoIssFrm(aco);
        aco->smt_item = FleAcoIssSmt(aco) ? ++item : 0;
    }
}

Aco *FleAcoFndBid(UInt32 id)
{
    if (!global_aco)
        return nullptr;
    for (PavLstEmt *e = global_aco->accounts->head; e; e = e->next)
        if (FleAcoIdn(static_cast<Aco *>(e->data)) == id)
            return static_cast<Aco *>(e->data);
    return nullptr;
}

Aco *FleAcoFndAnyPop()
{
    if (!global_aco)
        return nullptr;
    for (PavLstEmt *e = global_aco->accounts->head; e; e = e->next)
        if (static_cast<Aco *>(e->data)->pop_ok)
            return static_cast<Aco *>(e->data);
    return nullptr;
}

Aco *FleAcoFndAnyFrm()
{
    if (!global_aco)
        return nullptr;
    for (PavLstEmt *e = global_aco->accounts->head; e; e = e->next)
        if (static_cast<Aco *>(e->data)->frm_ok)
            return static_cast<Aco *>(e->data);
    return nullptr;
}

// Not a pure look-up: one account at most may carry the flag, and when two or more do, it is
// cleared on all of them and null is returned, as if none had been chosen.
Aco *FleAcoFndSmt()
{
    if (!global_aco)
        return nullptr;
    Aco *found = nullptr;
    int count = 0;
    for (PavLstEmt *e = global_aco->accounts->head; e; e = e->next)
        if (FleAcoFlgTst(static_cast<Aco *>(e->data), kAcoFlgSmt)) {
            found = static_cast<Aco *>(e->data);
            count++;
        }
    if (count <= 1)
        return found;
    for (PavLstEmt *e = global_aco->accounts->head; e; e = e->next)
        FleAcoFlgSet(static_cast<Aco *>(e->data), kAcoFlgSmt, false);
    return nullptr;
}

namespace {

// Characters that may stand in an address around the '@'.
bool FleAcoAdrIssChr(unsigned char c)
{
    if (c <= ' ' || c >= 0x7F)
        return false;
    // The range test above has already excluded 0, for which strchr would find the string's own
    // terminator.
    return !std::strchr("<>()[],;:\"'\\", c);
}

// Whether text[at, at + n) is the whole address adr: equal local part, equal
// domain ignoring ASCII case, and no address character on either side.
bool FleAcoAdrIssAt(const char *text, SInt32 length, SInt32 at, const char *adr, SInt32 n, SInt32 localLen)
{
    // An address character on either side means the match is just part of a longer address.
    if (at > 0 && FleAcoAdrIssChr(static_cast<unsigned char>(text[at - 1])))
        return false;
    if (at + n < length && FleAcoAdrIssChr(static_cast<unsigned char>(text[at + n])))
        return false;
    if (std::memcmp(text + at, adr, size_t(localLen)) != 0)
        return false;
    // The compared rest starts at the '@', so only the local part before it has to match in case.
    return PavStdStrCmpIsvSizPat(text + at + localLen, adr + localLen, UInt32(n - localLen), UInt32(n - localLen)) == 0;
}

}  // namespace

// Finds the account whose address occurs in the text. The list order decides, not the position in
// the text: an earlier account wins even if its address stands later. The text needs no NUL, since
// the search stays within length.
Aco *FleAcoFndFrmStr(const char *text, SInt32 length)
{
    if (!global_aco || !text || length <= 0)
        return nullptr;
    for (PavLstEmt *e = global_aco->accounts->head; e; e = e->next) {
        Aco *aco = static_cast<Aco *>(e->data);
        if (!FleAcoIssFrm(aco))
            continue;
        const char *adr = aco->txt[kAcoTxtAdr];
        SInt32 n = SInt32(std::strlen(adr));
        const char *atSign = std::strchr(adr, '@');
        // Without an '@' the whole address counts as the local part and must match exactly.
        SInt32 localLen = atSign ? SInt32(atSign - adr) : n;
        for (SInt32 at = 0; at + n <= length; at++)
            if (FleAcoAdrIssAt(text, length, at, adr, n, localLen))
                return aco;
    }
    return nullptr;
}

// Makes the account with this menu number the sending one and clears the flag on the others. Item
// 0 is refused because accounts that cannot send carry smt_item 0 and would all be flagged.
void FleAcoAdjSmt(SInt16 item)
{
    if (!global_aco || item == 0)
        return;
    for (PavLstEmt *e = global_aco->accounts->head; e; e = e->next) {
        Aco *aco = static_cast<Aco *>(e->data);
        FleAcoFlgSet(aco, kAcoFlgSmt, aco->smt_item == item);
    }
}

// ------------------------------------------------------------------- timers

void FleAcoIvlRst(Aco *aco)
{
    if (aco)
        aco->ivl_tick = TickCount();
}

bool FleAcoIvlIss(const Aco *aco)
{
    if (!aco || !FleAcoFlgTst(aco, kAcoFlgAll) || !FleAcoFlgTst(aco, kAcoFlgIvl) || !aco->pop_ok)
        return false;
    // With an interval of 20 this adds 72000 ticks: a timer started at tick 1000 is due once the
    // count passes 73000.
    UInt32 due = aco->ivl_tick + FleAcoBlkGet(aco->blk, kAcoBlkIvl) * kAcoTickMinute;
    return due < TickCount();
}

// Restarts every timer, or without `all` only those already due, so that the others keep their
// running countdown.
void FleAcoIvlInt(Boolean all)
{
    if (!global_aco)
        return;
    for (PavLstEmt *e = global_aco->accounts->head; e; e = e->next) {
        Aco *aco = static_cast<Aco *>(e->data);
        if (all || FleAcoIvlIss(aco))
            FleAcoIvlRst(aco);
    }
}

void FleAcoIvlChk()
{
    if (!global_aco)
        return;
    if (global_prf && global_prf->net_pause)
        return;
    if (global_aco_ivl.dialogOpen && global_aco_ivl.dialogOpen())
        return;
    for (PavLstEmt *e = global_aco->accounts->head; e; e = e->next) {
        Aco *aco = static_cast<Aco *>(e->data);
        if (!FleAcoIvlIss(aco))
            continue;
        // Asked again for each account because an earlier pass of this loop may have started a
        // check. The account's timer is not touched, so it stays due for a later call.
        if (global_aco_ivl.jobRunning && global_aco_ivl.jobRunning())
            continue;
        // With the line closed, a dial-up account waits another full interval instead of being
        // tried again at each call.
        if (FleAcoFlgTst(aco, kAcoFlgDial) && global_aco_ivl.dialUpOpen && !global_aco_ivl.dialUpOpen()) {
            FleAcoIvlRst(aco);
            continue;
        }
        // The timer is not restarted here, so the account stays due until FleAcoIvlRst or
        // FleAcoIvlInt is called.
        if (global_aco_ivl.startCheck)
            global_aco_ivl.startCheck();
    }
}

// -------------------------------------------------------------- quote marks

namespace {

void FleAcoQuoFreEmt(PavLstEmt *element)
{
    std::free(element->data);
    PavLstFreEmt(element);
}

// Longer marks sort first, so a search from the head meets "> " before ">". Zero comes back only
// for equal texts, which lets the same function find duplicates.
int FleAcoQuoCmpLen(void *a, void *b)
{
    size_t la = std::strlen(static_cast<char *>(a)), lb = std::strlen(static_cast<char *>(b));
    if (la != lb)
        return la > lb ? -1 : 1;
    SInt32 c = PavStdStrCmp(static_cast<char *>(a), static_cast<char *>(b));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool FleAcoQuoCatCpy(const char *mark, size_t n)
{
    char *m = FleAcoMemDupNul(mark, n);
    // The list takes the copy only on success; otherwise it is freed here, and freeing a null copy
    // does nothing.
    if (!m || PavLstCat(global_aco->quotes, m, 0)) {
        std::free(m);
        return false;
    }
    return true;
}

}  // namespace

// Rebuilds the known quote marks from the user's list and the built-in ones, reusing the list
// object if there is one. After a failure the list holds only the marks added so far.
SInt16 FleAcoQuoInt()
{
    if (!global_aco)
        return kErrMemory;
    if (global_aco->quotes)
        PavLstFre(global_aco->quotes, FleAcoQuoFreEmt, 1);
    else if (!(global_aco->quotes = PavLstNew(0)))
        return kErrMemory;
    char text[256] = {0};
    const char *t3 = global_aco->cmn ? global_aco->cmn->txt[3] : nullptr;
    if (t3) {
        // At most 255 characters are copied into a zeroed buffer of 256, so the text is terminated
        // even when it is cut.
        std::strncpy(text, t3, 255);
    }
    bool blank = false;
    // Splits at the commas and passes over empty pieces: ">,,|" gives ">" and "|".
    for (char *p = text; *p;) {
        char *comma = std::strchr(p, ',');
        size_t n = comma ? size_t(comma - p) : std::strlen(p);
        if (n) {
            if (std::memchr(p, ' ', n))
                blank = true;
            if (!FleAcoQuoCatCpy(p, n))
                return kErrMemory;
        }
        p += n + (comma ? 1 : 0);
    }
    for (const char *m : {">", "> ", "|", "| ", "#", "# "})
        if (!FleAcoQuoCatCpy(m, std::strlen(m)))
            return kErrMemory;
    if (global_prf && global_prf->charset == kPrfChrJpn)
        for (const char *m : {"\x81\x84", "\x81\x62", "\x81\x74", "\x81\x94"})
            if (!FleAcoQuoCatCpy(m, 2))
                return kErrMemory;
    // Sorting puts equal marks next to each other, so a user's mark that repeats a built-in one is
    // dropped in the next step.
    PavLstSrt(global_aco->quotes, FleAcoQuoCmpLen);
    PavLstUnq(global_aco->quotes, FleAcoQuoCmpLen, FleAcoQuoFreEmt);
    if (global_prf) {
        // Only the user's own marks decide this; built-in ones such as "> " contain a space too
        // but do not set `blank`.
        if (blank)
            BitClr(static_cast<void *>(global_prf->bits_b), kPrfB_QteMrk);
        else
            BitSet(static_cast<void *>(global_prf->bits_b), kPrfB_QteMrk);
    }
    return 0;
}

// Returns the mark chosen for replies, in a static buffer that the next call overwrites and nobody
// frees. The index counts the non-empty marks in the order the user typed them, not in the sorted
// list: with ">,|" an index of 1 gives "|". An index past the end gives ">".
const char *FleAcoQuoGet()
{
    static char chosen[256];
    std::strcpy(chosen, ">");
    AcoCmn *cmn = FleAcoCmnGet();
    if (!cmn || !cmn->txt[3])
        return chosen;
    UInt32 want = FleAcoBlkGet(cmn->blk, kAcoCmnQuo);
    UInt32 index = 0;
    for (const char *p = cmn->txt[3]; *p;) {
        const char *comma = std::strchr(p, ',');
        size_t n = comma ? size_t(comma - p) : std::strlen(p);
        if (n) {
            if (index == want) {
                if (n > 255)
                    n = 255;
                std::memcpy(chosen, p, n);
                chosen[n] = 0;
                return chosen;
            }
            index++;
        }
        p += n + (comma ? 1 : 0);
    }
    return chosen;
}

void FleAcoQuoFre()
{
    if (!global_aco || !global_aco->quotes)
        return;
    PavLstFre(global_aco->quotes, FleAcoQuoFreEmt, 0);
    // Cleared so that FleAcoQuoInt makes a new list and the mark look-up answers null instead of
    // using freed memory.
    global_aco->quotes = nullptr;
}

void FleAcoMnuQuoSel(SInt16 item)
{
    AcoCmn *cmn = FleAcoCmnGet();
    if (!cmn || item < 4)
        return;
    // The marks start at menu item 4, so item 4 stores index 0 and item 6 stores index 2.
    FleAcoBlkSet(cmn->blk, kAcoCmnQuo, UInt32(item - 4));
    global_aco->dirty = 1;
}
