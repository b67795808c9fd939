#include "transfer/remote_listing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/charset_text.h"
#include "foundation/error_codes.h"
#include "foundation/japanese_text.h"
#include "foundation/latin1_text.h"
#include "foundation/mime_codecs.h"
#include "platform/system/system.h"
#include "platform/threads/threads.h"
#include "shell/progress_window.h"
#include "shell/window_globals.h"
#include "store/header_conversion.h"
#include "store/header_dates.h"
#include "store/filing_scripts.h"
#include "store/mime_parts.h"
#include "store/preferences.h"
#include "transfer/jobs.h"
#include "transfer/pop3.h"
#include "transfer/remote_window.h"
#include "transfer/server_headers.h"

namespace {

constexpr std::size_t kRmtLinSiz = 1024;  // longest header or body line kept
constexpr SInt16 kRmtTopLin = 40;         // body lines read for each message: room for part headers
constexpr int kRmtShwLin = 5;             // lines of its text shown

UInt32 (*rmt_clock)() = nullptr;

UInt32 ThrCmdAsyRcvRmtClkNow() { return rmt_clock ? rmt_clock() : TickCount(); }

void ThrCmdAsyRcvRmtFreEmt(PavLstEmt *element)
{
    ThrCmdAsyRcvRmt_fre(static_cast<RmtSmr *>(element->data));
    PavLstFreEmt(element);
}

// Whether the text holds `word` (case counts).
bool RmtHasWrd(const char *text, const char *word) { return text && std::strstr(text, word); }

void RmtSetCpy(char **field, const char *value)
{
    if (char *copy = strdup(value)) {
        std::free(*field);
        *field = copy;
    }
}

// Whether a byte of 0x80 or more is in the text.
bool RmtHgh(const char *text, SInt32 length)
{
    for (SInt32 i = 0; i < length; i++)
        if (UInt8(text[i]) >= 0x80)
            return true;
    return false;
}

// Whether a header line is read into Shift_JIS: in the Japanese set-up
// always; else when its encoded words hold Japanese, or its own undeclared
// 8-bit bytes read as Japanese (UTF-8 that Shift_JIS holds better, or an
// encoding guessed), as the store files it.
bool RmtHedJpn(const char *line, SInt32 length)
{
    if (FleTxtCstGet() == kPrfChrJpn)
        return true;
    ChsU8Tly words = {};
    if (FleMsgHedJpnWrd(line, UInt32(length), &words) || ChsU8TlyIssSjs(&words))
        return true;
    if (!RmtHgh(line, length))
        return false;
    if (ChsTxtIssUtf8(line, size_t(length))) {
        ChsU8TlyRun(&words, line, size_t(length));
        return ChsU8TlyIssSjs(&words);
    }
    return FleMsgBdyJpnGss(line, UInt32(length)) != kKnjCdeNon;
}

// The lines a text of `length` bytes makes, its CR LF, CR or LF ends cut.
std::vector<std::string> RmtLines(const char *text, size_t length)
{
    std::vector<std::string> out(1);
    for (size_t i = 0; i < length; i++) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n')
                i++;
            out.emplace_back();
        } else {
            out.back() += text[i];
        }
    }
    if (out.back().empty())
        out.pop_back();
    return out;
}

// The first text part of a body whose message header is `header`: its
// header (the message's own for a body that is not multipart) and the
// lines of its body, cut at the next delimiter line.  False when the lines
// read hold no text part.
bool RmtFstTxt(const std::string &header, const std::vector<std::string> &lines, std::string *partHeader,
               std::vector<std::string> *text)
{
    std::string head = header;
    size_t at = 0;
    std::vector<std::string> delimiters;
    for (int depth = 0; depth < 8; depth++) {
        const SInt16 kind = FleMsgAnaPrtTyp(head.data(), SInt32(head.size()), 0, nullptr);
        OSType creator, type;
        const char *name = FleMsgAnaPrtFln(head.data(), SInt32(head.size()), &creator, &type);
        const bool attached = name && *name && !FleMsgAnaPrtInl(head.data(), SInt32(head.size()), 0);
        if (kind == kCtsMltMix || kind == kCtsMltRel || kind == kCtsMltAlt) {
            char *boundary = FleMsgAnaPrtBnd(head.data(), SInt32(head.size()));
            if (!boundary)
                return false;
            delimiters.emplace_back(boundary);
            std::free(boundary);
        } else if ((kind == kCtsTxtPln || kind == kCtsTxt) && !attached) {
            *partHeader = head;
            for (; at < lines.size(); at++) {
                bool delimiter = false;
                for (const std::string &d : delimiters)
                    delimiter = delimiter || lines[at].compare(0, d.size(), d) == 0;
                if (delimiter)
                    break;
                text->push_back(lines[at]);
            }
            return true;
        } else if (delimiters.empty()) {
            return false;  // a body of another kind has no text to show
        }
        // The next part: from the next delimiter line of the innermost multipart.
        const std::string &d = delimiters.back();
        for (; at < lines.size() && lines[at].compare(0, d.size(), d) != 0; at++) {
        }
        if (at >= lines.size() || lines[at].compare(d.size(), 2, "--") == 0)
            return false;
        head.clear();
        for (at++; at < lines.size() && !lines[at].empty(); at++)
            head.append(lines[at]).push_back('\r');
        at++;
    }
    return false;
}

// The first lines of the message's text as the mailbox list reads them:
// decoded, in the store's text (*japanese: Shift_JIS).
std::vector<std::string> RmtBdyTxt(const std::string &header, const std::vector<std::string> &lines, bool *japanese)
{
    std::string head;
    std::vector<std::string> raw;
    if (!RmtFstTxt(header, lines, &head, &raw))
        return {};
    std::string text;
    for (const std::string &l : raw)
        text.append(l).push_back('\r');
    const SInt16 encoding = FleMsgAnaPrtEnc(head.data(), SInt32(head.size()), 0);
    if (encoding == kTrsB64) {
        std::string joined;
        for (const std::string &l : raw)
            joined += l;
        text.assign(joined.size(), 0);
        text.resize(size_t(std::max<SInt32>(MimDecB64(text.data(), joined.data(), SInt32(joined.size())), 0)));
    } else if (encoding == kTrsQup) {
        text.resize(size_t(std::max<SInt32>(QupDec(text.data(), SInt32(text.size())), 0)));
    }
    SInt16 charset = kCstNon;
    (void)FleMsgAnaPrtTyp(head.data(), SInt32(head.size()), 0, &charset);
    char name[kFleMsgCstCap] = {};
    if (charset == kCstOth)
        FleMsgAnaPrtCst(head.data(), SInt32(head.size()), 0, name);
    const bool japaneseSetUp = FleTxtCstGet() == kPrfChrJpn;
    std::string shown;
    SInt32 n = SInt32(text.size());
    text.push_back(0);
    switch (charset) {
    case kCstJis:
    case kCstEuc:
        FleMsgCnvKnjApp(text.data(), n, charset == kCstJis ? SInt16(kKnjCdeJis) : SInt16(kKnjCdeEuc), &shown);
        *japanese = true;
        break;
    case kCstSjs:
        shown.assign(text.data(), size_t(n));
        *japanese = true;
        break;
    case kCstOth:
    case kCstLtn: {
        const char *from = charset == kCstLtn ? "ISO-8859-1" : name;
        ChsU8Tly tally = {};
        if (ChsIsUtf8(from, SInt32(std::strlen(from))))
            ChsU8TlyRun(&tally, text.data(), size_t(n));
        *japanese = japaneseSetUp || ChsU8TlyIssSjs(&tally);
        if (!ChsCnvAll(from, SInt32(std::strlen(from)), *japanese ? kChsTgtSjs : kChsTgtMac, text.data(), size_t(n),
                       &shown))
            shown.assign(text.data(), size_t(n));
        break;
    }
    default: {
        // No charset of its own: Japanese when its bytes read so.
        const bool coded = RmtHgh(text.data(), n) || std::memchr(text.data(), 0x1B, size_t(n)) != nullptr;
        const SInt16 guess = coded ? FleMsgBdyJpnGss(text.data(), UInt32(n)) : SInt16(kKnjCdeNon);
        if (guess != kKnjCdeNon || japaneseSetUp) {
            FleMsgCnvKnjApp(text.data(), n, guess, &shown);
            *japanese = true;
        } else {
            LtnMapLtnTooMacPtr(text.data(), n);
            shown.assign(text.data(), size_t(n));
            *japanese = false;
        }
        break;
    }
    }
    *japanese = *japanese && (japaneseSetUp || RmtHgh(shown.data(), SInt32(shown.size())));
    return RmtLines(shown.data(), shown.size());
}

}  // namespace

void ThrCmdAsyRcvRmtClkSet(UInt32 (*clock)()) { rmt_clock = clock; }

void ThrCmdAsyRcvRmt_fre(RmtSmr *row)
{
    if (!row)
        return;
    std::free(row->from);
    std::free(row->subject);
    std::free(row->body);
    std::free(row);
}

void ThrCmdAsyRcvRmtInt_ana_cat(RmtSmr *row, const char *text)
{
    std::size_t had = row->body ? std::strlen(row->body) : 0, n = std::strlen(text);
    auto *grown = static_cast<char *>(std::realloc(row->body, had + n + 1));
    if (!grown)
        return;  // the row shows less; nothing else depends on it
    std::memcpy(grown + had, text, n + 1);
    row->body = grown;
}

void ThrCmdAsyRcvRmtInt_ana(RmtSmr *row, UdlEnt *entry, const char *text)
{
    row->entry = entry;
    char line[kRmtLinSiz];
    const char *pos = text;
    bool multipart = false, postPet = false;
    std::string header;  // the lines as they came, CR-ended
    while (RcvHedNxt(&pos, line, sizeof line)) {
        SInt32 length = SInt32(std::strlen(line));
        header.append(line, size_t(length)).push_back('\r');
        const bool japanese = RmtHedJpn(line, length);
        FleMsgParCnvHedJpn(&length, line, SInt32(sizeof line), japanese);
        const bool sjs = japanese && RmtHgh(line, length);
        const char *v;
        if ((v = RcvHedVal(line, "Date:")) != nullptr) {
            FleMsgParHedDte(&row->date, &row->zone, v);
        } else if ((v = RcvHedVal(line, "From:")) != nullptr) {
            RmtSetCpy(&row->from, v);
            row->japanese = UInt8(sjs ? row->japanese | kRmtJpnFrm : row->japanese & ~kRmtJpnFrm);
        } else if ((v = RcvHedVal(line, "Content-Type:")) != nullptr) {
            multipart = RmtHasWrd(v, "multipart");
        } else if ((v = RcvHedVal(line, "X-Mailer:")) != nullptr) {
            postPet = RmtHasWrd(v, "PostPet");
        } else if ((v = RcvHedVal(line, "Subject:")) != nullptr) {
            RmtSetCpy(&row->subject, v);
            row->japanese = UInt8(sjs ? row->japanese | kRmtJpnSbj : row->japanese & ~kRmtJpnSbj);
        }
    }
    row->postPet = multipart && postPet;
    std::vector<std::string> lines;
    bool last = false;
    while (RcvBdyNxt(&pos, line, sizeof line, &last))
        lines.emplace_back(line);
    if (lines.empty())
        return;
    bool japanese = false;
    const std::vector<std::string> shown = RmtBdyTxt(header, lines, &japanese);
    // The lines read on as a reader reads them: one after the other, a
    // blank between two.
    bool first = true;
    for (size_t i = 0; i < shown.size() && i < size_t(kRmtShwLin); i++) {
        if (shown[i].empty())
            continue;
        if (!first)
            ThrCmdAsyRcvRmtInt_ana_cat(row, " ");
        ThrCmdAsyRcvRmtInt_ana_cat(row, shown[i].c_str());
        first = false;
    }
    ThrCmdAsyRcvRmtInt_ana_cat(row, "...");
    if (japanese)
        row->japanese |= kRmtJpnBdy;
}

SInt16 ThrCmdAsyRcvRmtInt(WindowRef window, PavLst *entries, PavLst *rows)
{
    WinPgsTxtSetIdx(window, 38, nullptr);
    WinPgsCntSetCrt(window, 0);
    WinPgsCntSetTot(window, PavLstCnt(entries));
    for (PavLstEmt *e = entries->head; e; e = e->next) {
        auto *entry = static_cast<UdlEnt *>(e->data);
        WinPgsCntAddCur(window, 1);
        auto *row = static_cast<RmtSmr *>(std::calloc(1, sizeof(RmtSmr)));
        if (!row)
            return kErrMemory;
        Handle text = nullptr;
        if (SInt16 err = PopAsyTOP(window, entry->number, &text, kRmtTopLin)) {
            ThrCmdAsyRcvRmt_fre(row);
            return err;
        }
        HLock(text);
        ThrCmdAsyRcvRmtInt_ana(row, entry, *text);
        DisposeHandle(text);
        if (PavLstCat(rows, row, 0) != 0) {
            ThrCmdAsyRcvRmt_fre(row);
            return kErrMemory;
        }
        WinPgsSubSet(window, row->from ? row->from : " ", row->subject ? row->subject : " ");
    }
    return 0;
}

SInt16 ThrCmdAsyRcvRmt(WindowRef window, PavLst *entries, UInt32 *toReceive)
{
    OtpAsySsn *ssn = ThrCmdAsyRcvSsn(window);
    PavLst *rows = PavLstNew(0);
    if (!rows)
        return kErrMemory;
    SInt16 err = ThrCmdAsyRcvRmtInt(window, entries, rows);
    if (!err) {
        WinRmtAns answer = {};
        WindowRef list =
            WinRmtHokOpn(rows, ssn->aco && ssn->aco->txt[kAcoTxtNam] ? ssn->aco->txt[kAcoTxtNam] : "", &answer);
        WinPgsPos(window, false);
        UInt32 tick = ThrCmdAsyRcvRmtClkNow();
        // The server would drop a silent connection while the user reads.
        while (!WinBasQutIss() && answer.open) {
            (void)YieldToAnyThread();  // a yield always answers noErr
            if (ThrCmdAsyRcvRmtClkNow() - tick > kRmtNopTck) {
                (void)PopAsyNOOP(window);  // a line that broke fails the next command, after the choice
                tick = ThrCmdAsyRcvRmtClkNow();
            }
        }
        if (WinBasQutIss()) {
            if (answer.open)
                WinRmtHokCls(list);
            err = kErrCancelled;
        } else if (!answer.accepted) {
            err = kErrUnreported;
        } else {
            WinPgsCntSetCrt(window, 0);
            WinPgsCntSetTot(window, 0);
            bool remove = false;
            for (PavLstEmt *e = entries->head; e; e = e->next) {
                const UdlEnt *entry = static_cast<const UdlEnt *>(e->data);
                *toReceive += entry->chsRcv ? 1 : 0;
                remove = remove || entry->chsDel;
            }
            if (*toReceive || remove)
                WinPgsPos(window, true);
        }
    }
    WinPgsSubSet(window, " ", " ");
    PavLstFre(rows, ThrCmdAsyRcvRmtFreEmt, 0);
    return err;
}
