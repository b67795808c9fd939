#include "transfer/nickname_import.h"

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "foundation/file_names.h"
#include "foundation/file_streams.h"
#include "foundation/shift_jis_unicode.h"
#include "foundation/text_utils.h"
#include "platform/events/events.h"
#include "platform/system/roman_text.h"
#include "platform/system/script.h"
#include "shell/navigation_dialogs.h"
#include "shell/progress_window.h"
#include "shell/tool_window_hooks.h"
#include "store/nicknames.h"
#include "store/settings_lists.h"
#include "store/store_reports.h"
#include "transfer/header_words.h"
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

// Whether every line is UTF-8 and one holds more than ASCII: a file written
// in UTF-8, not in the set-up's own text.
bool NicImpIssUtf(const std::vector<std::string> &lines)
{
    bool wide = false;
    for (const std::string &line : lines)
        for (size_t i = 0; i < line.size();) {
            if (UInt8(line[i]) < 0x80) {
                i++;
                continue;
            }
            const size_t n = Utf8CharacterLength(line, i);
            const UInt32 c = Utf8CharacterValue(line, i, n);
            if (n == 1 || c == 0xFFFD || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
                return false;
            wide = true;
            i += n;
        }
    return wide;
}

// UTF-8 in the set-up's text; what it cannot hold becomes "?", or is kept
// out when `lost` is given and named there.
std::string NicImpTxt(const std::string &utf8, std::string *lost = nullptr)
{
    const bool japanese = TxtScpTwoByte();
    if (lost)
        return japanese ? UtfTxtTooSjs(utf8, lost) : RomanTextFromUtf8(utf8, lost);
    return japanese ? UtfTxtTooSjs(utf8) : RomanTextFromUtf8(utf8, nullptr, '?');
}

// Addresses (UTF-8) in the set-up's text: as they are when it holds them,
// else with their names as encoded words, as a nickname made from a letter
// keeps a name its set-up cannot hold.
std::string NicImpAdrTxt(const std::string &utf8)
{
    std::string lost;
    std::string text = NicImpTxt(utf8, &lost);
    return lost.empty() ? text : ThrCmdNicWrd(utf8);
}

// A note's text (UTF-8) as a nickname keeps it: in the set-up's text when
// that holds it; in a Roman set-up, text that Shift_JIS holds (Japanese) as
// encoded words, which the nickname window shows as the Japanese they are.
// A character neither holds becomes "?" and is told, as typed text is.
std::string NicImpNotTxt(const std::string &utf8)
{
    std::string lost;
    std::string text = NicImpTxt(utf8, &lost);
    if (lost.empty())
        return text;
    std::string kept;  // the note with what neither script holds as "?"
    std::string neither;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = std::max<size_t>(1, Utf8CharacterLength(utf8, i));
        const std::string one = utf8.substr(i, n);
        std::string missing;
        if (!TxtScpTwoByte())
            (void)RomanTextFromUtf8(one, &missing);
        if (TxtScpTwoByte() || !missing.empty()) {
            missing.clear();
            (void)UtfTxtTooSjs(one, &missing);
        }
        if (missing.empty()) {
            kept += one;
        } else {
            kept += '?';
            neither += one;
        }
        i += n;
    }
    if (!neither.empty())
        ReportLostText(neither.c_str());
    if (TxtScpTwoByte())
        return UtfTxtTooSjs(kept);
    lost.clear();
    text = RomanTextFromUtf8(kept, &lost);
    return lost.empty() ? text : ThrCmdNicWrd(kept);
}

// Where the name of an "alias" or "note" line (UTF-8) ends: up to a blank or
// TAB outside quotes after the word and one separator.
size_t NicImpNamEnd(const std::string &line, size_t from)
{
    size_t end = std::min(from, line.size());
    for (bool quoted = false; end < line.size(); end++) {
        if (!quoted && (line[end] == ' ' || line[end] == '\t'))
            break;
        quoted = line[end] == '"' ? !quoted : quoted;
    }
    return end;
}

// A line of a UTF-8 file in the set-up's text, read as a line of kind
// `state`: an alias line's name and addresses, a note line's name and
// text, a note's further line.
std::string NicImpLinTxt(const std::string &line, SInt16 state)
{
    if (state == kNicImpAdr)
        return NicImpAdrTxt(line);
    if (state == kNicImpNtc)
        return NicImpNotTxt(line);
    if (state == kNicImpNot) {
        // "note", one separator, the name, one separator, the note.
        const size_t end = NicImpNamEnd(line, 5);
        const size_t text = std::min(end + 1, line.size());
        return NicImpTxt(line.substr(0, text)) + NicImpNotTxt(line.substr(text));
    }
    if (state != kNicImpAls)
        return NicImpTxt(line);
    const size_t end = NicImpNamEnd(line, 6);
    return NicImpTxt(line.substr(0, end)) + NicImpAdrTxt(line.substr(end));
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

// The nickname a note line names: the one being read when it has that
// name, else the last one of the list that has it (ASCII case ignored),
// else the one being read.
Nic *NicImpNicFnd(Nic *current, ConstStr255Param name)
{
    const auto same = [name](ConstStr255Param other) {
        if (other[0] != name[0])
            return false;
        for (UInt8 i = 1; i <= name[0]; i++) {
            UInt8 a = name[i], b = other[i];
            a = a >= 'A' && a <= 'Z' ? UInt8(a + 32) : a;
            b = b >= 'A' && b <= 'Z' ? UInt8(b + 32) : b;
            if (a != b)
                return false;
        }
        return true;
    };
    if (current && same(current->name))
        return current;
    Nic *found = nullptr;
    for (PavLstEmt *e = global_nic && global_nic->list ? global_nic->list->head : nullptr; e; e = e->next)
        if (auto *nic = static_cast<Nic *>(e->data); nic && same(nic->name))
            found = nic;
    return found ? found : current;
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
    // The whole file first: it is read as UTF-8 when it all is UTF-8.
    std::vector<std::string> lines;
    bool failed = false;
    for (std::string read; NicImpLinRed(fio, &read, &failed);)
        lines.push_back(std::move(read));
    const bool utf8 = NicImpIssUtf(lines);
    if (utf8 && !lines.empty() && lines[0].compare(0, 3, "\xEF\xBB\xBF") == 0)
        lines[0].erase(0, 3);  // the byte-order mark some editors begin UTF-8 with
    SInt16 state = kNicImpNon, err = 0;
    Nic *current = nullptr, *noted = nullptr;
    for (size_t k = 0; !err && k < lines.size(); k++) {
        state = ThrCmdImpNicNic_get_state(lines[k].data(), UInt32(lines[k].size()), state);
        const std::string line = utf8 ? NicImpLinTxt(lines[k], state) : std::move(lines[k]);
        const char *text = line.data();
        const auto length = UInt32(line.size());
        if (state == kNicImpAls) {
            noted = nullptr;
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
            // "note", one separator, the name of the nickname it is the note
            // of (the one being read, or one read before), one separator.
            Str255 name;
            UInt32 from = ThrCmdImpNicNic_pickupname(name, text, length, 5) + 1;
            if (from > length)
                from = length;
            noted = NicImpNicFnd(current, name);
            err = NicImpNotCat(noted, text + from, length - from, false);
        } else if (state == kNicImpNtc) {
            err = NicImpNotCat(noted ? noted : current, text, length, true);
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
