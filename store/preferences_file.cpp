/*
 * Loads and saves the preferences held in the two forks of one file. The data fork carries the
 * second block and the shortcut table, read and written whole through global_pf2 and global_key,
 * which must be allocated beforehand. The resource fork carries the main record, the alias and the
 * folder window places, each loaded and saved separately. Every resource save is also handed
 * FlePrfFioWrt, so the data fork writer must work from the globals alone.
 */
#include "store/preferences_file.h"

#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"

#include "platform/memory/memory.h"
#include "platform/resources/resources.h"
#include "store/file_fields.h"
#include "store/key_table.h"
#include "store/mailboxes.h"
#include "store/preferences.h"
#include "store/settings_files.h"
#include "store/store_reports.h"

AliasHandle global_prf_sck = nullptr;

namespace {

const unsigned char kPfsNam[] = "\003Pfs";
constexpr int kPfsKeyCleared = 47;  // the entry a version-5 file got wrong

// Passes the code through, so a return statement can set the alert parameter and report the
// failure at once.
SInt16 FlePrfErrPrm(SInt16 err)
{
    DlgInfSetPrmStr(kPfsNam);
    return err;
}

// Gives every shortcut its default, starting from an empty table.
void FlePrfKeyDefAll()
{
    std::memset(static_cast<void *>(global_key), 0, sizeof(GblKeyEnt) * kGblKeyCnt);
    GblKeyIntAll();
}

// Leaves the stream open for the caller to close. The block is stored before the table is read, so
// a failure in the table leaves global_pf2 already replaced.
SInt16 FlePrfFioRedAll(PavFio *fio, UInt32 *version)
{
    UInt32 v = 0;
    if (FleFioU32Red(fio, &v) != noErr)
        return kErrRead;
    *version = v;
    if (v < 1 || v > kPfsVer)
        return kErrOpenRead;
    UInt8 block[kPf2GblSiz];
    if (FleFioBytRed(fio, block, kPf2GblSiz) != noErr || !Pf2GblGet(global_pf2, block, kPf2GblSiz))
        return kErrRead;
    // The upgrades add up: version 1 runs both colour steps, version 2 just the second, and 3 and
    // 4 neither. All four end here because their files hold no shortcut table to read.
    if (v <= 4) {
        if (v == 1)
            GblIntPrfPf2ColVe2(global_pf2);
        if (v <= 2)
            GblIntPrfPf2ColVe3(global_pf2);
        FlePrfKeyDefAll();
        return 0;
    }
    const UInt32 tableSize = kGblKeyCnt * kGblKeyEntSiz;
    UInt8 *table = static_cast<UInt8 *>(std::malloc(tableSize));
    if (!table)
        return kErrMemory;
    SInt16 err = 0;
    if (FleFioBytRed(fio, table, tableSize) != noErr || !GblKeyTblGet(global_key, table, long(tableSize)))
        err = kErrRead;
    std::free(table);
    // Versions 6 and 7 keep this entry as read.
    if (!err && v == 5)
        global_key[kPfsKeyCleared] = GblKeyEnt{};
    return err;
}

}  // namespace

SInt16 FlePrfFioRed(UInt32 *version)
{
    UInt32 unused = 0;
    // A caller that does not want the version may pass null; the local stands in so later code can
    // store without testing.
    version = version ? version : &unused;
    *version = 0;
    if (!global_pf2 || !global_key)
        return FlePrfErrPrm(kErrMemory);
    PavFio *fio = nullptr;
    SInt16 err = FleSetOpnRed(kPfsNam, &fio);
    if (err || !fio)
        return FlePrfErrPrm(kErrOpenRead);
    err = FlePrfFioRedAll(fio, version);
    (void)PavFioCls(fio);  // a read stream: nothing to lose
    return err ? FlePrfErrPrm(err) : 0;
}

SInt16 FlePrfFioWrt()
{
    if (!global_pf2 || !global_key)
        return FlePrfErrPrm(kErrMemory);
    FleSaf saf;
    SInt16 err = FleSetOpnWrt(kPfsNam, kPfsCrt, kPfsTyp, false, &saf);
    if (err)
        return FlePrfErrPrm(err);
    const UInt32 tableSize = kGblKeyCnt * kGblKeyEntSiz;
    UInt8 block[kPf2GblSiz];
    Pf2GblPut(global_pf2, block);
    UInt8 *table = static_cast<UInt8 *>(std::malloc(tableSize));
    // The file is already open for writing, so running out of memory is recorded and not returned
    // at once: FleSafCls below still has to be reached.
    if (!table)
        err = kErrMemory;
    else
        GblKeyTblPut(global_key, table);
    // Testing err first keeps a null table from being written. The parts go out in the order the
    // reader expects, 4 + 648 + 8192 = 8844 bytes.
    if (!err && (FleFioU32Wrt(saf.fio, kPfsVer) != noErr || FleFioBytWrt(saf.fio, block, kPf2GblSiz) != noErr ||
                 FleFioBytWrt(saf.fio, table, tableSize) != noErr))
        err = kErrWrite;
    if (table)
        std::free(table);
    // Closing takes the error so far and its answer replaces it, so a failure while finishing the
    // file is reported as well.
    err = FleSafCls(&saf, err);
    return err ? FlePrfErrPrm(err) : 0;
}

Boolean FlePrfRscRed()
{
    FSSpec spec;
    if (!global_prf || !FleSetSpc(kPfsNam, &spec))
        return false;
    Handle h = RscRsmLod(&spec, kPfsRscPrf, 0, 128);
    if (!h)
        return false;
    // The fields are copied out of the handle, which is why it can be disposed right after. A
    // resource shorter than 52 bytes counts as no record.
    const bool found = PrfGblGet(global_prf, *h, GetHandleSize(h));
    DisposeHandle(h);
    if (!found)
        return false;
    Handle alias = RscRsmLod(&spec, kPfsRscAli, 0, 128);
    // A missing alias is no failure, and any alias already held then stays.
    if (alias) {
        // The global owns its handle, so the old one is released before the loaded one takes its
        // place.
        if (global_prf_sck)
            DisposeHandle(reinterpret_cast<Handle>(global_prf_sck));
        global_prf_sck = reinterpret_cast<AliasHandle>(alias);
    }
    return true;
}

SInt16 FlePrfRscWrt()
{
    if (!global_prf)
        return kErrMemory;
    Handle h = NewHandle(kPrfGblSiz);
    if (!h)
        return kErrMemory;
    PrfGblPut(global_prf, reinterpret_cast<UInt8 *>(*h));
    SInt16 err = FleSetRscSav(kPfsNam, kPfsCrt, kPfsTyp, h, kPfsRscPrf, 128, nullptr, FlePrfFioWrt);
    DisposeHandle(h);
    // The alias is saved also when the record was not, but a failure of the
    // record is never hidden by the alias's success.
    if (global_prf_sck) {
        const SInt16 alias =
            FleSetRscSav(kPfsNam, kPfsCrt, kPfsTyp, reinterpret_cast<Handle>(global_prf_sck), kPfsRscAli, 128, nullptr,
                         FlePrfFioWrt);
        // The first failure wins: the alias's code is used only if the record was saved.
        if (!err)
            err = alias;
    }
    return err;
}

bool FleTocRscRed(Rect *window, Rect *user, SInt32 *scroll, const Toc *toc)
{
    RsmW state;
    // The outputs are assigned only after a successful load, so on false the caller's values
    // stand. The mailbox id, narrowed to 16 bits, is the key, and FleTocRscWrt must narrow it the
    // same way.
    if (!toc || !toc->mbx || !FleSetRsmLod(kPfsNam, SInt16(toc->mbx->id), &state))
        return false;
    *window = state.window;
    *user = state.user;
    *scroll = state.scroll;
    return true;
}

SInt16 FleTocRscWrt(const Toc *toc, const RsmW *state)
{
    if (!toc || !toc->mbx || !state)
        return kErrMemory;
    return FleSetRsmSav(kPfsNam, kPfsCrt, kPfsTyp, SInt16(toc->mbx->id), toc->mbx->name, state, FlePrfFioWrt);
}
