// Nicknames: the file, the name rule, the look-ups and the selection.
#include "store/nicknames.h"

#include <cstdlib>
#include <cstring>

#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "foundation/text_settings.h"
#include "platform/system/bits.h"
#include "store/file_fields.h"
#include "store/settings_files.h"
#include "store/settings_records.h"
#include "store/store_reports.h"

namespace {

const unsigned char kNicFioNam[] = "\003Nic";

// The smallest stored address: an empty text field.
constexpr UInt32 kNicFioAdsMin = 5;

// Makes the file's name the parameter of the coming report and passes the code through, so that
// callers can return the result directly.
SInt16 FleNicErrPrm(SInt16 err)
{
    DlgInfSetPrmStr(kNicFioNam);
    return err;
}

// NULL when either the global record or its list is missing; the functions below test this before
// they walk the list.
PavLst *FleNicLstGet() { return global_nic ? global_nic->list : nullptr; }

// Copies a length-prefixed name into a name field, zeroing what follows it.
void FleNicNamSetFld(unsigned char field[256], ConstStr255Param name)
{
    // The length byte allows at most 255 characters, so the copy of length plus one fits the 256
    // bytes. The zeroing keeps leftover bytes out of the field, which is written to the file
    // whole.
    std::memset(field, 0, 256);
    if (name)
        std::memcpy(field, name, size_t(name[0]) + 1);
}

// With ignoreCase only the ASCII letters a to z are folded; other bytes must match exactly.
bool FleNicNamIssEqu(const unsigned char *a, const unsigned char *b, bool ignoreCase)
{
    if (a[0] != b[0])
        return false;
    for (int i = 1; i <= a[0]; i++) {
        UInt8 x = a[i], y = b[i];
        if (ignoreCase) {
            if (x >= 'a' && x <= 'z')
                x = UInt8(x - 32);
            if (y >= 'a' && y <= 'z')
                y = UInt8(y - 32);
        }
        if (x != y)
            return false;
    }
    return true;
}

// The list answered still belongs to the nickname, so the caller must not free it.
const PavLst *FleNicAdsOf(ConstStr255Param name)
{
    const Nic *nic = FleNicFnd(name);
    return nic ? nic->addresses : nullptr;
}

// A text field read as an owned text; an empty one becomes NULL, which is how
// a missing text is stored.
SInt16 FleNicTxtFioRed(PavFio *fio, char **text)
{
    long length = 0;
    SInt16 err = FleFioTxtRed(fio, text, &length);
    if (!err && length == 0) {
        std::free(*text);
        *text = nullptr;
    }
    return err;
}

// Reads the fields in the order FleNicFioWrtOne writes them: name, note, texts, address count,
// addresses, block. A change to one must be made in the other. On an error nic stays partly filled
// and is not freed here.
SInt16 FleNicFioRedOne(PavFio *fio, Nic *nic)
{
    if (FleFioBytRed(fio, nic->name, 256) != noErr)
        return kErrRead;
    // What follows the name in the field is never trusted.
    std::memset(nic->name + nic->name[0] + 1, 0, size_t(255 - nic->name[0]));
    SInt16 err = FleNicTxtFioRed(fio, &nic->note);
    for (int i = 0; i < 4 && !err; i++)
        err = FleNicTxtFioRed(fio, &nic->texts[i]);
    if (err)
        return err;
    UInt32 n = 0;
    if (FleFioU32Red(fio, &n) != noErr)
        return kErrRead;
    const long rest = FleFioRst(fio);
    // Refuses a damaged count before the loop starts. With 100 bytes left, at most 100 / 5 = 20
    // addresses can follow, so a count of 21 is a read error.
    if (rest < 0 || n > UInt32(rest) / kNicFioAdsMin)
        return kErrRead;
    for (UInt32 i = 0; i < n; i++) {
        char *text = nullptr;
        if ((err = FleFioTxtRed(fio, &text, nullptr)) != 0)
            return err;
        AdsEnt *ads = AdsParOne(text);
        std::free(text);
        if (ads && PavLstCat(nic->addresses, ads, 0))
            return kErrMemory;
    }
    if (FleFioBytRed(fio, nic->block, kNicBlkSiz) != noErr)
        return kErrRead;
    return 0;
}

SInt16 FleNicFioWrtOne(PavFio *fio, const Nic *nic)
{
    unsigned char field[256];
    FleNicNamSetFld(field, nic->name);
    if (FleFioBytWrt(fio, field, 256) != noErr || FleFioTxtWrt(fio, nic->note, -1))
        return kErrWrite;
    for (const char *text : nic->texts)
        if (FleFioTxtWrt(fio, text, -1))
            return kErrWrite;
    if (FleFioU32Wrt(fio, PavLstCnt(nic->addresses)) != noErr)
        return kErrWrite;
    for (const PavLstEmt *e = nic->addresses->head; e; e = e->next) {
        const AdsEnt *ads = static_cast<const AdsEnt *>(e->data);
        // An element without an entry is still written, as a missing text, so the number of texts
        // matches the count written before them.
        if (FleFioTxtWrt(fio, ads ? ads->text : nullptr, -1))
            return kErrWrite;
    }
    return FleFioBytWrt(fio, nic->block, kNicBlkSiz) == noErr ? 0 : kErrWrite;
}

}  // namespace

// Installs FleNicAdsOf as the way the text settings get from a nickname's name to its addresses.
void FleNicTxtCfg() { global_txt_cfg.nicknameAddresses = FleNicAdsOf; }

// The record starts zeroed, so its note and texts are NULL and FleNicFre can take it at any stage
// of filling. A NULL name leaves the name empty, as FleNicFioRed needs for records it is about to
// read.
Nic *FleNicNew(ConstStr255Param name)
{
    Nic *nic = static_cast<Nic *>(std::calloc(1, sizeof(Nic)));
    if (!nic)
        return nullptr;
    nic->addresses = PavLstNew(0);
    if (!nic->addresses) {
        std::free(nic);
        return nullptr;
    }
    FleNicNamSetFld(nic->name, name);
    BitSet(nic->block, kNicBlkMnu);
    // Matches no menu item, since FleNicFndBmu refuses items below 1.
    nic->menuItem = -1;
    return nic;
}

void FleNicFre(Nic *entry)
{
    if (!entry)
        return;
    std::free(entry->note);
    for (char *text : entry->texts)
        std::free(text);
    if (entry->addresses)
        PavLstFre(entry->addresses, PavLstFreEmt, 0);
    std::free(entry);
}

void FleNicFreLstEmt(PavLstEmt *element)
{
    if (!element)
        return;
    FleNicFre(static_cast<Nic *>(element->data));
    // Cleared so that the element no longer points at the freed nickname when PavLstFreEmt gets
    // it.
    element->data = nullptr;
    PavLstFreEmt(element);
}

// The look-up is installed first, so it is there even when reading fails or there is no file. The
// list must already exist; records are read into it.
SInt16 FleNicFioRed()
{
    FleNicTxtCfg();
    if (!FleNicLstGet())
        return FleNicErrPrm(kErrMemory);
    PavFio *fio = nullptr;
    SInt16 err = FleSetOpnRed(kNicFioNam, &fio);
    if (err)
        return FleNicErrPrm(err);
    // No file, or one that only holds the window's place: no nicknames.
    if (!fio || FleFioRst(fio) == 0) {
        if (fio)
            (void)PavFioCls(fio);  // a read stream: nothing to lose
        return 0;
    }
    UInt32 version = 0, count = 0;
    if (FleVerFioRed(fio, &version) || FleFioU32Red(fio, &count) != noErr)
        err = kErrRead;
    if (!err)
        err = FleSetLstRed(
            fio, count, global_nic->list, [] { return FleNicNew(nullptr); }, FleNicFioRedOne, FleNicFre);
    (void)PavFioCls(fio);  // a read stream: nothing to lose
    return err ? FleNicErrPrm(err) : 0;
}

SInt16 FleNicFioWrt()
{
    if (!FleNicLstGet() || !global_nic->dirty)
        return 0;
    SInt16 err =
        FleSetLstWrt<Nic>(kNicFioNam, kNicFioCrt, kNicFioTyp, kNicFioVer, {}, global_nic->list, FleNicFioWrtOne);
    if (err)
        return FleNicErrPrm(err);
    // Cleared only after a successful write, so that the next call tries again after a failure.
    global_nic->dirty = 0;
    return 0;
}

// position is the place of the nickname being named, which is left out of the comparison so that
// it may keep its own name; -1 compares with all. Case counts here, so "Bob" and "bob" can stand
// side by side. An empty name counts as blank, because the loop never runs and blank stays true.
bool FleNicChk(ConstStr255Param name, SInt32 position)
{
    if (!name)
        return false;
    bool blank = true;
    for (int i = 1; i <= name[0] && blank; i++)
        blank = name[i] == ' ';
    if (blank)
        return false;
    SInt32 index = 0;
    for (const PavLstEmt *e = FleNicLstGet() ? global_nic->list->head : nullptr; e; e = e->next, index++)
        if (index != position && FleNicNamIssEqu(static_cast<const Nic *>(e->data)->name, name, false))
            return false;
    return true;
}

// Ignores case, unlike FleNicChk; when names differ only in case, the first in list order is
// found.
Nic *FleNicFnd(ConstStr255Param name)
{
    if (!name)
        return nullptr;
    for (PavLstEmt *e = FleNicLstGet() ? global_nic->list->head : nullptr; e; e = e->next)
        if (FleNicNamIssEqu(static_cast<Nic *>(e->data)->name, name, true))
            return static_cast<Nic *>(e->data);
    return nullptr;
}

// Positions count from 0. A negative one skips the loop and fails the final test, and one past the
// end runs out of elements, so both give NULL.
Nic *FleNicFndBct(SInt32 position)
{
    PavLstEmt *e = FleNicLstGet() ? global_nic->list->head : nullptr;
    for (; e && position > 0; position--)
        e = e->next;
    return e && position == 0 ? static_cast<Nic *>(e->data) : nullptr;
}

Nic *FleNicFndBmu(SInt16 item)
{
    if (item < 1)
        return nullptr;
    for (PavLstEmt *e = FleNicLstGet() ? global_nic->list->head : nullptr; e; e = e->next)
        if (static_cast<Nic *>(e->data)->menuItem == item)
            return static_cast<Nic *>(e->data);
    return nullptr;
}

// Exactly one nickname at most stays selected, since every other mark is cleared in the same pass.
// A position outside the list, such as -1, clears them all.
void FleNicSel(SInt32 position)
{
    SInt32 index = 0;
    for (PavLstEmt *e = FleNicLstGet() ? global_nic->list->head : nullptr; e; e = e->next, index++)
        static_cast<Nic *>(e->data)->selected = index == position;
}

bool FleNicRscRed(Rect *window, Rect *user, SInt32 *scroll) { return FleSetRsmGet(kNicFioNam, window, user, scroll); }

SInt16 FleNicRscWrt(const RsmW *state)
{
    // Without a file yet, the list is written first, as it stands.
    return FleSetRsmSav(kNicFioNam, kNicFioCrt, kNicFioTyp, 128, nullptr, state, [] {
        // FleNicFioWrt returns 0 without writing when nothing is dirty, so the mark is set to make
        // it create the file even for an unchanged list.
        if (global_nic)
            global_nic->dirty = 1;
        return FleNicFioWrt();
    });
}
