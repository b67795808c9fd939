/*
 * Turns the find window's state into the single search request, fnd_dat, and starts the job that
 * reads it. WinFndExe drives this: it refuses while a job runs, empties the old request, fills in
 * options, dates, header, label, mailboxes and words, checks that the search can find something,
 * and calls CmdFnd. The request and its two lists are reused between searches, so WinFndExeFre has
 * to run before the lists are filled again.
 */
#include "tool_windows/find_request.h"

#include <cstdlib>
#include <cstring>

#include "foundation/dates_ids.h"
#include "foundation/small_utils.h"
#include "foundation/text_utils.h"
#include "foundation/word_lists.h"
#include "platform/memory/memory.h"
#include "platform/system/date_time.h"
#include "platform/controls/controls.h"
#include "platform/services/sound.h"
#include "shell/progress_window.h"
#include "shell/window_base.h"
#include "shell/window_hooks.h"
#include "store/mailboxes.h"
#include "store/store_reports.h"
#include "store/settings_lists.h"
#include "tool_windows/find_fields.h"
#include "tool_windows/find_mailboxes.h"
#include "tool_windows/find_window.h"

FndDat *fnd_dat = nullptr;

namespace {

constexpr UInt32 kFndDay = 86400;

// Longest first: the length of the second less that of the first.
int WinFndWrdCmp(void *a, void *b)
{
    return int(std::strlen(static_cast<const char *>(b))) - int(std::strlen(static_cast<const char *>(a)));
}

// Each word is a block of its own, unlike the mailbox ids, so the request's two lists need
// different free routines.
void WinFndWrdFre(PavLstEmt *element)
{
    std::free(element->data);
    PavLstFreEmt(element);
}

}  // namespace

// Bit 0 is the highest, so kFndOptNoBdy (3) tests 0x10000000. Without settings every option reads
// as off.
bool WinFndOptTst(SInt16 bit)
{
    return global_fnd && (global_fnd->options & (0x80000000u >> bit)) != 0;
}

void WinFndOptRev(SInt16 bit)
{
    if (!global_fnd)
        return;
    global_fnd->options ^= 0x80000000u >> bit;
    global_fnd->dirty = 1;
}

UInt32 WinFndExeDay(const LongDateRec &day)
{
    DateTimeRec midnight{};
    TimLngTooNml(&midnight, &day);
    UInt32 secs = 0;
    DateToSeconds(&midnight, &secs);
    // A negative offset works through unsigned wraparound: adding UInt32(-18000) takes 18000 from
    // secs.
    const SInt32 zone = TimGetZon();
    // An unset location (-1) counts as no offset.
    return secs + UInt32(zone == -1 ? 0 : zone);
}

void WinFndExe_set_time(FndDat *request, SInt16 item, UInt32 now, UInt32 d1, UInt32 d2)
{
    switch (item) {
    // Only the flags are cleared; the old bounds keep their numbers, which mean nothing while the
    // flags are 0.
    case kFndTimAny: request->upperSet = request->lowerSet = 0; break;
    case kFndTimD7:
    case kFndTimD14:
    case kFndTimD30: {
        const UInt32 days = item == kFndTimD7 ? 7 : item == kFndTimD14 ? 14 : 30;
        request->upperSet = 0;
        request->lowerSet = 1;
        // For 14 days this is now less 1,209,600 seconds, counted back from the present moment and
        // not from midnight.
        request->lower = now - days * kFndDay;
        break;
    }
    case kFndTimBef:
        request->upperSet = 1;
        request->upper = d1;
        request->lowerSet = 0;
        break;
    case kFndTimAft:
        // From the day before the date on, as the menu always searched.
        request->lowerSet = 1;
        request->lower = d1 - kFndDay;
        request->upperSet = 0;
        break;
    case kFndTimBet:
        request->lowerSet = 1;
        request->lower = d1 - kFndDay;
        request->upperSet = 1;
        request->upper = d2;
        break;
    default: break;
    }
}

void WinFndExe_set_words(FndDat *request, const char *text, SInt32 length)
{
    if (!request->words || !text || length <= 0)
        return;
    Handle h = NewHandle(length);
    if (!h)
        return;
    std::memcpy(*h, text, size_t(length));
    TxtLstGet(request->words, h);
    DisposeHandle(h);
    // Sorted after the append, so words already in the list are put in order together with the new
    // ones.
    PavLstSrt(request->words, WinFndWrdCmp);
}

void WinFndExe_set_text(char *out, size_t size, const char *text)
{
    if (!size)
        return;
    const SInt32 n = text ? SInt32(std::strlen(text)) : 0;
    const Boolean twoByte = TxtScpTwoByte();
    SInt32 i = 0;
    while (i < n) {
        const SInt32 len = TxtChrLen(text, i, n, twoByte);
        // Stopping at >= keeps a byte for the zero. With size 6 and three two-byte characters, two
        // fit (4 bytes); the third would reach 6, so the text ends at out[4].
        if (size_t(i + len) >= size)
            break;
        i += len;
    }
    if (i > 0)
        std::memcpy(out, text, size_t(i));
    out[i] = 0;
}

bool WinFndExeMlt()
{
    if (WinFndOptTst(kFndOptMlt))
        return true;
    // Goes from the front window backwards past other kinds; the first folder window decides, and
    // those behind it are not looked at.
    for (WindowRef w = FrontNonFloatingWindow(); w; w = GetNextWindow(w))
        if (WinGetKnd(w) == kWinKndFol)
            return FleMbxIssVtl(FleMbxFndBid(WinFolHokGetMbxIdd(w), nullptr, nullptr));
    return false;
}

FndDat *WinFndExe_init()
{
    if (fnd_dat)
        return fnd_dat;
    auto *request = static_cast<FndDat *>(std::calloc(1, sizeof(FndDat)));
    if (!request)
        return nullptr;
    request->words = PavLstNew(0);
    request->mailboxes = PavLstNew(0);
    if (!request->words || !request->mailboxes) {
        if (request->words)
            PavLstFre(request->words, PavLstFreEmt, 0);
        if (request->mailboxes)
            PavLstFre(request->mailboxes, PavLstFreEmt, 0);
        std::free(request);
        return nullptr;
    }
    // Published only once both lists exist, so other code never sees a half-built request.
    fnd_dat = request;
    return fnd_dat;
}

void WinFndExeFre()
{
    if (!fnd_dat)
        return;
    // The last argument 1 empties a list but keeps it for the next search; WinFndExe_init passes 0
    // where the list itself must go too.
    PavLstFre(fnd_dat->words, WinFndWrdFre, 1);
    PavLstFre(fnd_dat->mailboxes, PavLstFreEmt, 1);
    ThrCmdFndCls(fnd_dat);
}

namespace {

UInt32 ClockDay(ControlRef clock)
{
    LongDateRec day{};
    if (clock)
        // A tag this control's kind answers.
        (void)GetControlData(clock, kControlEntireControl, kControlClockLongDateTag, sizeof day, &day, nullptr);
    return WinFndExeDay(day);
}

}  // namespace

void WinFndExe(WindowRef window)
{
    WinFndRfc *rfc = WinFndGet(window);
    if (!rfc)
        return;
    // One request serves one search: while any job runs nothing starts, so
    // a running find job keeps reading what it was given.
    if (WinPgsModGetSys() != 0) {
        SysBeep(1);
        return;
    }
    FndDat *request = WinFndExe_init();
    if (!request)
        return;
    // What an earlier request left (a job that could not start) goes first.
    WinFndExeFre();
    // Must come before global_tim_cur is read below, as the 7, 14 and 30 day bounds count back
    // from it.
    TimCur();
    request->headers = !WinFndOptTst(kFndOptNoHdr);
    request->bodies = !WinFndOptTst(kFndOptNoBdy);
    request->exact = WinFndOptTst(kFndOptCas);
    request->multiple = WinFndExeMlt();
    WinFndExe_set_time(request, GetControlValue(rfc->ctl[kFndCtlTim]), global_tim_cur,
                       ClockDay(rfc->ctl[kFndCtlDt1]), ClockDay(rfc->ctl[kFndCtlDt2]));
    request->headerSet = GetControlValue(rfc->ctl[kFndCtlHon]) != 0;
    if (request->headerSet) {
        WinFndExe_set_text(request->headerName, sizeof request->headerName,
                           WinFndWeeTxt(window, kFndFldHnm).c_str());
        WinFndExe_set_text(request->headerValue, sizeof request->headerValue,
                           WinFndWeeTxt(window, kFndFldHvl).c_str());
    }
    request->labelSet = GetControlValue(rfc->ctl[kFndCtlLon]) != 0;
    if (request->labelSet)
        request->label = UInt16(8 - GetControlValue(rfc->ctl[kFndCtlLbl]));
    if (request->multiple)
        WinFndExe_set_mbx(window, request);
    const std::string words = WinFndWeeTxt(window, kFndFldWrd);
    WinFndExe_set_words(request, words.data(), SInt32(words.size()));
    // Words and header value each get their own script, since one may be Japanese and the other
    // Roman.
    request->script = WinFndWeeSpt(window, kFndFldWrd);
    request->hdrScript = WinFndWeeSpt(window, kFndFldHvl);
    request->fio = nullptr;
    request->fioToc = nullptr;
    request->cnv = nullptr;
    // A search that could find nothing says why instead of running.
    const bool wordsCount = request->words->head && (request->headers || request->bodies);
    SInt16 nothing = 0;
    if (!wordsCount && !request->headerSet && !request->labelSet && !request->upperSet && !request->lowerSet)
        nothing = kNteFndNoCnd;
    else if (request->multiple ? !request->mailboxes->head : !ThrCmdFndSng_tgt())
        nothing = kNteFndNoMbx;
    if (nothing) {
        // Empties the lists before the note is shown, so the refused search leaves no words or ids
        // behind.
        WinFndExeFre();
        DlgInfNew(kDlgInfKndNte, nothing, nullptr);
        return;
    }
    CmdFnd(request);
    WinFndCtlHil(window);
}
