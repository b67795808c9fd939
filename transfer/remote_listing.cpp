#include "transfer/remote_listing.h"

#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "platform/system/system.h"
#include "platform/threads/threads.h"
#include "shell/progress_window.h"
#include "shell/window_globals.h"
#include "store/header_conversion.h"
#include "store/header_dates.h"
#include "transfer/jobs.h"
#include "transfer/pop3.h"
#include "transfer/remote_window.h"
#include "transfer/server_headers.h"

namespace {

constexpr std::size_t kRmtLinSiz = 1024;  // longest header or body line kept
constexpr SInt16 kRmtTopLin = 5;          // body lines shown for each message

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
    while (RcvHedNxt(&pos, line, sizeof line)) {
        SInt32 length = SInt32(std::strlen(line));
        FleMsgParCnvHedCap(&length, line, SInt32(sizeof line));
        const char *v;
        if ((v = RcvHedVal(line, "Date:")) != nullptr)
            FleMsgParHedDte(&row->date, &row->zone, v);
        else if ((v = RcvHedVal(line, "From:")) != nullptr)
            RmtSetCpy(&row->from, v);
        else if ((v = RcvHedVal(line, "Content-Type:")) != nullptr)
            multipart = RmtHasWrd(v, "multipart");
        else if ((v = RcvHedVal(line, "X-Mailer:")) != nullptr)
            postPet = RmtHasWrd(v, "PostPet");
        else if ((v = RcvHedVal(line, "Subject:")) != nullptr)
            RmtSetCpy(&row->subject, v);
    }
    row->postPet = multipart && postPet;
    bool last = false;
    while (RcvBdyNxt(&pos, line, sizeof line, &last)) {
        SInt32 length = SInt32(std::strlen(line));
        if (length) {
            FleMsgParCnvHedCap(&length, line, SInt32(sizeof line));
            ThrCmdAsyRcvRmtInt_ana_cat(row, line);
        }
        if (last)
            ThrCmdAsyRcvRmtInt_ana_cat(row, "...");
    }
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
