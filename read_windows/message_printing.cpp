#include "read_windows/message_printing.h"

#include <algorithm>
#include <string>

#include "foundation/error_codes.h"
#include "foundation/file_names.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/system/script.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/printing_session.h"
#include "store/message_scripts.h"
#include "store/preferences.h"
#include "store/store_reports.h"

namespace {

constexpr SInt16 kErrPrtSsn = kErrPrint;  // the print session could not be begun

// The print font: the text font record (font, size and line height).
const FntGbl *PrintFont() { return global_fnt[kFntTxt] ? global_fnt[kFntTxt] : global_fnt[kFntRed]; }

SInt16 LineHeight()
{
    const FntGbl *f = PrintFont();
    return f && f->line_height > 0 ? f->line_height : 12;
}

void UsePrintFont()
{
    if (const FntGbl *f = PrintFont()) {
        TextFont(f->font);
        TextSize(f->size);
    }
    TextFace(normal);
}

// Where a line sits on the page: the walk over the pane's lines that both
// the page count and the printing follow, so that they always agree.  The
// first page holds lines at rows 0 to L, every further page rows 1 to L; a
// drawn picture pushes the rows after it down by its height in whole lines.
struct PrtWalk {
    WEReference we = nullptr;
    SInt32 lines = 0;    // the pane's line count
    SInt32 perPage = 1;  // L
    SInt16 lineHeight = 12;
    SInt32 line = 0;  // the next line
    SInt32 row = 0;   // its row on the page
    SInt32 page = 1;  // the page it goes on
};

// Rows taken by the drawable objects of a line beyond its own.
SInt32 ObjectRows(WEReference we, SInt32 start, SInt32 end, SInt16 lineHeight)
{
    SInt32 rows = 0;
    WEObjectReference obj = nullptr;
    for (SInt32 at = WEFindNextObject(start - 1, &obj, we); at >= 0 && at < end; at = WEFindNextObject(at, &obj, we)) {
        WEObjectHandlerProcPtr draw = nullptr;
        if (WEGetObjectHandler(WEGetObjectType(obj), weDrawHandler, &draw, we) == noErr && draw)
            rows += WEGetObjectSize(obj).v / lineHeight;
    }
    return rows;
}

// Advances past the line just placed: its objects' rows, then a page break
// when the page is full (none after the last line).
void Advance(PrtWalk &w, SInt32 start, SInt32 end)
{
    w.row += ObjectRows(w.we, start, end, w.lineHeight);
    w.line++;
    if (w.row >= w.perPage && w.line < w.lines) {
        w.page++;
        w.row = 0;
    }
    w.row++;
}

void GetLine(const PrtWalk &w, SInt32 *start, SInt32 *end) { WEGetLineRange(w.line, start, end, w.we); }

// The print font for a run: the run's Shift_JIS (a run in a Japanese font)
// prints in the print font's Japanese face.
SInt16 RunFont(const TextStyle &style)
{
    const FntGbl *f = PrintFont();
    const SInt16 font = f ? f->font : SInt16(0);
    return QDFontScript(style.tsFont) == smJapanese ? QDJapaneseFont(font) : font;
}

// Draws a span of the pane's text run by run: the run's colour and face,
// the print font (in the run's script) and size.  Tabs move to the next stop
// of the print font.
void DrawRuns(WEReference we, const char *text, SInt32 start, SInt32 length, SInt16 left)
{
    const FntGbl *f = PrintFont();
    const SInt16 tab =
        SInt16(std::max(1, (global_prf ? global_prf->tab_width : 4) * (f && f->chr_width > 0 ? f->chr_width : 6)));
    while (length > 0) {
        WERunInfo info{};
        WEGetRunInfo(start, &info, we);
        SInt32 n = std::min(length, std::max<SInt32>(1, info.runEnd - start));
        RGBForeColor(&info.runStyle.tsColor);
        TextFace(info.runStyle.tsFace);
        TextFont(RunFont(info.runStyle));
        for (SInt32 k = start; k < start + n;) {
            SInt32 stop = k;
            while (stop < start + n && text[stop] != '\t' && text[stop] != '\r')
                stop++;
            if (stop > k)
                DrawText(text + k, 0, SInt16(std::min<SInt32>(stop - k, 0x7FFF)));
            if (stop < start + n && text[stop] == '\t') {
                Point pen;
                GetPen(&pen);
                MoveTo(SInt16(left + ((pen.h - left) / tab + 1) * tab), pen.v);
            }
            k = stop + 1;
        }
        start += n;
        length -= n;
    }
}

// Draws one object at the pen with its kind's draw handler.
void DrawObject(WEReference we, WEObjectReference obj)
{
    WEObjectHandlerProcPtr handler = nullptr;
    if (WEGetObjectHandler(WEGetObjectType(obj), weDrawHandler, &handler, we) != noErr || !handler)
        return;
    Point pen;
    GetPen(&pen);
    const Point size = WEGetObjectSize(obj);
    const FntGbl *f = PrintFont();
    const SInt16 top = SInt16(pen.v - (f ? f->ascent : LineHeight()));
    const Rect r{top, pen.h, SInt16(top + size.v), SInt16(pen.h + size.h)};
    reinterpret_cast<WEDrawObjectProcPtr>(handler)(&r, obj);
    MoveTo(r.right, pen.v);
}

// Draws one line of the pane at row `row` of the page.
void DrawLine(const PrtWalk &w, const char *text, SInt16 left, SInt16 top)
{
    SInt32 start = 0, end = 0;
    GetLine(w, &start, &end);
    const FntGbl *f = PrintFont();
    MoveTo(left, SInt16(top + w.row * w.lineHeight + (f ? f->ascent : w.lineHeight)));
    ForeColor(blackColor);
    SInt32 run = start;
    WEObjectReference obj = nullptr;
    for (SInt32 at = WEFindNextObject(start - 1, &obj, w.we); at >= 0 && at < end;
         at = WEFindNextObject(at, &obj, w.we)) {
        DrawRuns(w.we, text, run, at - run, left);
        DrawObject(w.we, obj);
        run = at + 1;
    }
    DrawRuns(w.we, text, run, end - run, left);
}

}  // namespace

void WinRedMnuFlePrt_calc_page(WindowRef window, SInt32 *pageCount, SInt32 *linesPerPage, SInt32 pageTop,
                               SInt32 pageBottom)
{
    const WinRedRfc *record = WinRedRfcGet(window);
    const SInt32 height = std::max<SInt32>(1, pageBottom - pageTop);
    PrtWalk w;
    w.lineHeight = LineHeight();
    w.perPage = std::max<SInt32>(1, height / w.lineHeight - 1);
    if (record && record->we) {
        w.we = record->we;
        w.lines = WECountLines(w.we);
        while (w.line < w.lines) {
            SInt32 start = 0, end = 0;
            GetLine(w, &start, &end);
            Advance(w, start, end);
        }
    }
    if (pageCount)
        *pageCount = w.page;
    if (linesPerPage)
        *linesPerPage = w.perPage;
}

void WinRedMnuFlePrt_new_calc_page(void *window, PMRect *pageRect, SInt32 *pageCount, SInt32 *linesPerPage)
{
    // The printing layer hands the rectangle already turned with the paper
    // (a landscape page is wider than high), so its height is the page's
    // whatever the orientation.
    const SInt32 a = SInt32(pageRect->top), b = SInt32(pageRect->bottom);
    WinRedMnuFlePrt_calc_page(static_cast<WindowRef>(window), pageCount, linesPerPage, std::min(a, b), std::max(a, b));
}

void WinRedMnuFlePrt(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->we)
        return;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    PMRect page{};
    SInt32 count = 1, perPage = 1;
    UInt8 flag = 0;
    // The job, and a PDF made of it, are named after the subject read by the
    // message's own script, whatever the set-up's.
    const std::string jobName =
        TxtGenFnnUtf(record->smr ? record->smr->subj : nullptr,
                     record->smr && FleTocSmrIssJpn(record->smr) ? smJapanese : smRoman, "");
    const OSStatus began =
        PrtCbnSsnBgn(window, &page, &count, &perPage, &flag, WinRedMnuFlePrt_new_calc_page, jobName.c_str());
    SetPort(saved);
    if (began == kPMCancel)
        return;
    if (began != kPMNoError) {
        DlgInfNew(kDlgInfKndCau, kErrPrtSsn, nullptr);
        return;
    }
    CsrSetAlt(4);
    const SInt32 first = SInt32(PrtCbnSsnFstPge()), last = SInt32(PrtCbnSsnLstPge());
    const SInt16 left = SInt16(page.left), top = SInt16(page.top);
    PrtWalk w;
    w.we = record->we;
    w.lineHeight = LineHeight();
    w.perPage = perPage;
    w.lines = WECountLines(w.we);
    Handle text = WEGetText(w.we);
    const SInt8 state = HGetState(text);
    HLock(text);
    while (w.line < w.lines && w.page <= last) {
        SInt32 start = 0, end = 0;
        GetLine(w, &start, &end);
        if (w.page >= first) {
            CGrafPtr port = PrtCbnSsnPot();
            if (!port)
                break;
            SetPort(port);
            UsePrintFont();
            DrawLine(w, *text, left, top);
            SetPort(saved);
        }
        const SInt32 before = w.page;
        Advance(w, start, end);
        // Only a page that was drawn on is ended; pages before the first
        // chosen one all fall on the page the session began.
        if (w.page != before && before >= first && w.page <= last && PrtCbnSsnNxtPge() != kPMNoError)
            break;
        if (PMSessionError(static_cast<PMPrintSession>(global_gen->prn_state)) != kPMNoError)
            break;
    }
    HSetState(text, state);
    // A document that never reached the printer or its file (the spooler
    // refused it, the PDF could not be put in place, a page failed) is said.
    if (PrtCbnSsnEnd() != kPMNoError)
        DlgInfNew(kDlgInfKndCau, kErrPrint, nullptr);
    SetPort(saved);
    CsrSetAlt(0);
}
