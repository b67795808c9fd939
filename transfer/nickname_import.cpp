#include "transfer/nickname_import.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "foundation/file_names.h"
#include "foundation/file_streams.h"
#include "foundation/text_utils.h"
#include "shell/navigation_dialogs.h"
#include "shell/progress_window.h"
#include "shell/tool_window_hooks.h"
#include "store/nicknames.h"
#include "store/settings_lists.h"
#include "store/store_reports.h"
#include "transfer/jobs.h"

namespace {

constexpr UInt32 kThrCmdImpNicMod = 0x800;
constexpr SInt16 kThrCmdImpNicTxt = 21;

struct NicImpJob {
    PavLst *files;
};

// The file list's elements hold FSSpecs made with calloc.
void NicImpFilFreEmt(PavLstEmt *element)
{
    std::free(element->data);
    PavLstFreEmt(element);
}

// One line, its end (CR, LF or CR LF) taken off; false at the end of the
// file with nothing read, and false with *failed set when the file cannot
// be read on (a read error is no end of the file).  Bytes past
// kNicImpLinMax are dropped.
bool NicImpLinRed(PavFio *fio, std::string *line, bool *failed)
{
    line->clear();
    UInt8 c = 0;
    bool any = false;
    OSErr err;
    while ((err = PavFioGtc(fio, &c)) == noErr) {
        any = true;
        if (c == '\n')
            return true;
        if (c == '\r') {
            if (PavFioGtc(fio, &c) == noErr && c != '\n')
                PavFioUgt(fio, c);
            return true;
        }
        if (line->size() < kNicImpLinMax)
            line->push_back(char(c));
    }
    if (err != eofErr) {
        *failed = true;
        return false;
    }
    return any;
}

bool NicImpBgnWrd(const char *line, UInt32 length, const char *word)
{
    const size_t n = std::strlen(word);
    return length >= n && std::memcmp(line, word, n) == 0;
}

// Parses text[from, length) into the nickname's addresses, the blanks and
// TABs that set it apart skipped (the address parser trims only blanks).
[[nodiscard]] SInt16 NicImpAdrPar(Nic *nic, const char *text, UInt32 from, UInt32 length)
{
    while (from < length && (text[from] == ' ' || text[from] == '\t'))
        from++;
    if (from >= length)
        return 0;
    return AdsPar(nic->addresses, text + from, SInt32(length - from), 0) != noErr ? kErrMemory : 0;
}

UInt32 NicImpCntNic() { return global_nic ? PavLstCnt(global_nic->list) : 0; }

Boolean NicImpNamIssFre(ConstStr255Param name, void *) { return FleNicChk(name, SInt32(NicImpCntNic())); }

[[nodiscard]] SInt16 NicImpApdNic(Nic **current)
{
    if (!*current)
        return 0;
    if (PavLstCat(global_nic->list, *current, 0) != 0) {
        FleNicFre(*current);
        *current = nullptr;
        return kErrMemory;
    }
    *current = nullptr;
    return 0;
}

// Appends text to the note after a CR (or as the whole note).
[[nodiscard]] SInt16 NicImpNotCat(Nic *nic, const char *text, UInt32 length, bool append)
{
    const size_t old = append && nic->note ? std::strlen(nic->note) : 0;
    const size_t extra = append ? 1 : 0;
    char *note = static_cast<char *>(std::malloc(old + extra + length + 1));
    if (!note)
        return kErrMemory;
    if (old)
        std::memcpy(note, nic->note, old);
    if (append)
        note[old] = '\r';
    std::memcpy(note + old + extra, text, length);
    note[old + extra + length] = 0;
    std::free(nic->note);
    nic->note = note;
    return 0;
}

void *ThrCmdImpNic(void *param)
{
    auto window = static_cast<WindowRef>(param);
    PavLst *files = static_cast<NicImpJob *>(WinPgsJob(window))->files;
    for (PavLstEmt *e = files ? files->head : nullptr; e; e = e->next) {
        const auto *spec = static_cast<const FSSpec *>(e->data);
        PavFio *fio = PavFioOpn(spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
        if (!fio) {
            DlgInfNew(kDlgInfKndCau, PavFioOpnCod(kErrOpenRead), spec->name);
            break;
        }
        WinPgsTxtSetIdx(window, kThrCmdImpNicTxt, spec->name);
        long length = 0;
        (void)GetEOF(fio->refNum, &length);  // only the progress bar's total
        WinPgsBarSetTot(window, SInt32(length));
        const SInt16 err = ThrCmdImpNicNic_read(fio);
        (void)PavFioCls(fio);  // a read stream: nothing to lose
        if (err) {
            DlgInfNew(kDlgInfKndCau, err, spec->name);
            break;
        }
    }
    PavLstFre(files, NicImpFilFreEmt, 0);
    WinNicHokRst();  // the open nickname window shows the new rows
    (void)ThrJobEnd(window, ThrJobEndOrd::closeThenSave);  // the saver shows its own failure
    return nullptr;
}

}  // namespace

SInt16 ThrCmdImpNicNic_get_state(const char *line, UInt32 length, SInt16 previous)
{
    if (NicImpBgnWrd(line, length, "alias"))
        return kNicImpAls;
    if (NicImpBgnWrd(line, length, "note"))
        return kNicImpNot;
    if (previous == kNicImpAls)
        return kNicImpAdr;
    if (previous == kNicImpNot)
        return kNicImpNtc;
    return previous;
}

UInt32 ThrCmdImpNicNic_pickupname(unsigned char *name, const char *line, UInt32 length, UInt32 start)
{
    name[0] = 0;
    if (start >= length)
        return length;
    const Boolean twoByte = TxtScpTwoByte();
    bool quoted = false;
    UInt32 i = start;
    while (i < length) {
        const char c = line[i];
        if (!quoted && (c == ' ' || c == '\t'))
            break;
        if (c == '"')
            quoted = !quoted;
        const SInt32 n = TxtChrLen(line, SInt32(i), SInt32(length), twoByte);
        // Past 255 bytes the rest of the name is dropped.
        if (name[0] + n <= 255) {
            std::memcpy(name + 1 + name[0], line + i, size_t(n));
            name[0] = UInt8(name[0] + n);
        }
        i += UInt32(n);
    }
    return i;
}

SInt16 ThrCmdImpNicNic_read(PavFio *fio)
{
    if (!global_nic || !global_nic->list)
        return kErrMemory;
    std::string line;
    SInt16 state = kNicImpNon, err = 0;
    Nic *current = nullptr;
    bool failed = false;
    while (!err && NicImpLinRed(fio, &line, &failed)) {
        const char *text = line.data();
        const auto length = UInt32(line.size());
        state = ThrCmdImpNicNic_get_state(text, length, state);
        if (state == kNicImpAls) {
            if ((err = NicImpApdNic(&current)) != 0)
                break;
            Str255 name;
            // "alias", one separator, then the name.
            const UInt32 after = ThrCmdImpNicNic_pickupname(name, text, length, 6);
            if (!(current = FleNicNew(name))) {
                err = kErrMemory;
                break;
            }
            if (!FleNicChk(current->name, SInt32(NicImpCntNic())))
                TxtNewNam(current->name, 0, NicImpNamIssFre, nullptr);
            err = NicImpAdrPar(current, text, after, length);
        } else if (!current) {
            continue;
        } else if (state == kNicImpAdr) {
            err = NicImpAdrPar(current, text, 0, length);
        } else if (state == kNicImpNot) {
            // "note", one separator, the note line's own name, one separator.
            Str255 name;
            UInt32 from = ThrCmdImpNicNic_pickupname(name, text, length, 5) + 1;
            if (from > length)
                from = length;
            err = NicImpNotCat(current, text + from, length - from, false);
        } else if (state == kNicImpNtc) {
            err = NicImpNotCat(current, text, length, true);
        }
    }
    if (!err && failed)
        err = kErrRead;
    if (err) {
        FleNicFre(current);
        current = nullptr;
    }
    const SInt16 last = NicImpApdNic(&current);
    global_nic->dirty = 1;
    return err ? err : last;
}

void CmdImpNicFil(PavLst *files)
{
    NicImpJob job{files};
    if (!ThrJobNew(kThrCmdImpNicMod, kPgsLayStd, 0, &job, sizeof job, ThrCmdImpNic))
        PavLstFre(files, NicImpFilFreEmt, 0);
}

void CmdImpNicJob()
{
    PavLst *files = PavLstNew(0);
    if (!files) {
        DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
        return;
    }
    if (!NavImpNic(files) || !files->head) {
        PavLstFre(files, NicImpFilFreEmt, 0);
        return;
    }
    CmdImpNicFil(files);
}
