// Signatures: the file, the default signature, the name rule and the
// selection.
#include "store/signatures.h"

#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "store/accounts.h"
#include "store/file_fields.h"
#include "store/preferences.h"
#include "store/settings_files.h"
#include "store/settings_records.h"
#include "store/store_reports.h"

namespace {

const unsigned char kSigFioNam[] = "\003Sig";


// Names the file for the alert and hands the code back, so a caller can report and return in one
// expression.
SInt16 FleSigErrPrm(SInt16 err)
{
    DlgInfSetPrmStr(kSigFioNam);
    return err;
}

// NULL before the globals exist as well as without a list. Once this is non-NULL, global_sig->list
// can be used directly.
PavLst *FleSigLstGet() { return global_sig ? global_sig->list : nullptr; }

// Releases a record that no list element holds: one that failed to load, or a default that could
// not be appended. The text handle goes first, since the record holds the only pointer to it.
void FleSigFreRec(Sig *sig)
{
    if (!sig)
        return;
    if (sig->text)
        DisposeHandle(sig->text);
    std::free(sig);
}

// Copies a name into the 64-byte field, cut to 63 bytes, zeros after it.
void FleSigNamSetFld(unsigned char field[64], ConstStr255Param name)
{
    // Clearing first keeps stray bytes out of the file, where all 64 are written. The name must
    // not lie inside the field, or it would be wiped before the copy.
    std::memset(field, 0, 64);
    const size_t n = name ? (name[0] > 63 ? 63 : name[0]) : 0;
    field[0] = UInt8(n);
    if (n)
        std::memcpy(field + 1, name + 1, n);
}

SInt16 FleSigFioRedOne(PavFio *fio, Sig *sig)
{
    unsigned char field[64];
    if (FleFioBytRed(fio, field, 64) != noErr)
        return kErrRead;
    // The length byte comes from the file and may exceed the field: 200 is cut to 63, so the copy
    // stays within the 64 bytes read.
    FleSigNamSetFld(sig->name, field);
    Handle text = nullptr;
    SInt16 err = FleFioHdlRed(fio, &text);
    if (err)
        return err;
    // When no handle comes back, the empty one from FleSigNew stays, which keeps text non-NULL. On
    // an error the record is still whole, and FleSetLstRed drops it.
    if (text) {
        DisposeHandle(sig->text);
        sig->text = text;
    }
    return 0;
}

SInt16 FleSigFioWrtOne(PavFio *fio, const Sig *sig)
{
    unsigned char field[64];
    FleSigNamSetFld(field, sig->name);
    if (FleFioBytWrt(fio, field, 64) != noErr || FleFioHdlWrt(fio, sig->text))
        return kErrWrite;
    return 0;
}

// Appends bytes to a handle; false when it cannot grow.
bool FleSigCatHdl(Handle h, const char *bytes, size_t count)
{
    // A zero count succeeds without touching the bytes, so a NULL full name, whose cut length is
    // 0, adds nothing.
    return count == 0 || PtrAndHand(bytes, h, long(count)) == noErr;
}

size_t FleSigCutLen(const char *text)
{
    const size_t n = text ? std::strlen(text) : 0;
    return n > kSigDefCut ? kSigDefCut : n;
}

}  // namespace

Sig *FleSigNew()
{
    Sig *sig = static_cast<Sig *>(std::calloc(1, sizeof(Sig)));
    if (!sig)
        return nullptr;
    sig->text = NewHandle(0);
    if (!sig->text) {
        std::free(sig);
        return nullptr;
    }
    return sig;
}

void FleSigFre(PavLstEmt *element)
{
    if (!element)
        return;
    FleSigFreRec(static_cast<Sig *>(element->data));
    // Cleared so that the element does not carry a pointer to the freed record into PavLstFreEmt.
    element->data = nullptr;
    PavLstFreEmt(element);
}

SInt16 FleSigDef()
{
    if (!FleSigLstGet())
        return kErrMemory;
    const Aco *aco = global_aco && global_aco->accounts && global_aco->accounts->head
                         ? static_cast<const Aco *>(global_aco->accounts->head->data)
                         : nullptr;
    // A signature naming an empty address would be put under every message.
    if (!aco || !aco->txt[kAcoTxtAdr] || !*aco->txt[kAcoTxtAdr])
        return 0;
    Sig *sig = FleSigNew();
    if (!sig)
        return kErrMemory;
    Str255 name;
    FlePrfStrGet(name, kSigDefStrLst, kSigDefStrItm);
    FleSigNamSetFld(sig->name, name);
    const char *full = aco->txt[kAcoTxtFul], *address = aco->txt[kAcoTxtAdr];
    // The pieces are appended in reading order, and the first failure stops the chain. A 7-byte
    // name and a 15-byte address give 4 + 7 + 9 + 15 + 1 = 36 bytes. Joining the list comes last,
    // so after a failure the record is still owned here and can be freed.
    const bool ok = FleSigCatHdl(sig->text, "-- \r", 4) && FleSigCatHdl(sig->text, full, FleSigCutLen(full)) &&
                    FleSigCatHdl(sig->text, "\r<mailto:", 9) &&
                    FleSigCatHdl(sig->text, address, FleSigCutLen(address)) && FleSigCatHdl(sig->text, ">", 1) &&
                    PavLstCat(global_sig->list, sig, 0) == 0;
    if (!ok) {
        FleSigFreRec(sig);
        return kErrMemory;
    }
    return 0;
}

// Appends to the list without emptying it first, so a second call would add the file's signatures
// again.
SInt16 FleSigFioRed()
{
    if (!FleSigLstGet())
        return FleSigErrPrm(kErrMemory);
    PavFio *fio = nullptr;
    SInt16 err = FleSetOpnRed(kSigFioNam, &fio);
    if (!err && fio) {
        UInt32 version = 0, count = 0;
        if (FleVerFioRed(fio, &version) || FleFioU32Red(fio, &count) != noErr)
            err = kErrRead;
        if (!err)
            err = FleSetLstRed(fio, count, global_sig->list, FleSigNew, FleSigFioRedOne, FleSigFreRec);
        (void)PavFioCls(fio);  // a read stream: nothing to lose
        // A file read to its end counts even with no signatures in it, so a list the user emptied
        // does not get the default back.
        if (!err)
            return 0;
    }
    // Making the default needs memory too, so a shortage is reported at once. Signatures read
    // before it stay listed.
    if (err == kErrMemory)
        return FleSigErrPrm(err);
    // No file, or a damaged one: the user still gets a signature.
    err = FleSigDef();
    return err ? FleSigErrPrm(err) : 0;
}

SInt16 FleSigFioWrt()
{
    if (!FleSigLstGet() || !global_sig->dirty)
        return 0;
    SInt16 err =
        FleSetLstWrt<Sig>(kSigFioNam, kSigFioCrt, kSigFioTyp, kSigFioVer, {}, global_sig->list, FleSigFioWrtOne);
    if (err)
        return FleSigErrPrm(err);
    // Cleared only after the file is in place, so a failed save is tried again at the next call.
    global_sig->dirty = 0;
    return 0;
}

bool FleSigChk(ConstStr255Param name, SInt32 position)
{
    unsigned char field[64];
    // The name is cut as it would be stored, so two long names that agree in their first 63 bytes
    // clash. The comparison is by bytes, and case counts. A position of -1 matches no entry and so
    // checks the name against the whole list.
    FleSigNamSetFld(field, name);
    SInt32 index = 0;
    for (const PavLstEmt *e = FleSigLstGet() ? global_sig->list->head : nullptr; e; e = e->next, index++)
        if (index != position) {
            const unsigned char *other = static_cast<const Sig *>(e->data)->name;
            if (other[0] == field[0] && std::memcmp(other + 1, field + 1, field[0]) == 0)
                return false;
        }
    return true;
}

Sig *FleSigFndBct(SInt32 position)
{
    PavLstEmt *e = FleSigLstGet() ? global_sig->list->head : nullptr;
    for (; e && position > 0; position--)
        e = e->next;
    // For position 2 the loop takes two steps and ends at 0 on the third entry. A negative
    // position skips the loop and fails the test for 0, and one past the end runs out of elements;
    // both give NULL.
    return e && position == 0 ? static_cast<Sig *>(e->data) : nullptr;
}

// A position outside the list, such as -1, leaves nothing selected.
void FleSigSel(SInt32 position)
{
    SInt32 index = 0;
    for (PavLstEmt *e = FleSigLstGet() ? global_sig->list->head : nullptr; e; e = e->next, index++)
        static_cast<Sig *>(e->data)->selected = index == position;
}

bool FleSigRscRed(Rect *window, Rect *user, SInt32 *scroll) { return FleSetRsmGet(kSigFioNam, window, user, scroll); }

SInt16 FleSigRscWrt(const RsmW *state)
{
    // Without a file yet, the list is written first, as it stands.
    return FleSetRsmSav(kSigFioNam, kSigFioCrt, kSigFioTyp, 128, nullptr, state, [] {
        // FleSigFioWrt writes nothing for a clean list. Without the flag no file would appear, and
        // FleSetRscSav would answer kErrCreate.
        if (global_sig)
            global_sig->dirty = 1;
        return FleSigFioWrt();
    });
}
