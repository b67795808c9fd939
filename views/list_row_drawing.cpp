/*
 * Draws backgrounds and texts of list rows into the current port, and builds and measures the text
 * of the date column. LstDteTxt writes the date, and LstDteFldEnds defines where its fields end.
 * LstDrwDte uses those ends to drop fields that do not fit, and the width routines use them to
 * size a column over a set of sample dates. Drawing and measuring both choose the font with
 * LstDteFnt, so that the widths agree. Each width routine remembers its last result under a key of
 * the settings it was measured with.
 */
#include "views/list_row_drawing.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/patterns.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/system/bits.h"
#include "platform/system/date_time.h"
#include "platform/system/script.h"
#include "shell/colours.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_globals.h"
#include "store/message_scripts.h"

namespace {

constexpr int kLstColSelIna = 4;  // the grey of an inactive window's selection

}  // namespace

void LstDrwTxt(const char *text) { LstDrwTxt(text, text ? std::strlen(text) : 0); }

void LstDrwTxt(const char *text, std::size_t n)
{
    if (!text || !n)
        return;
    GrafPtr port = nullptr;
    GetPort(&port);
    // A character is cut by the script of the font that draws it: a Roman
    // text's last letter (Mac Roman "é" is a Shift_JIS lead byte) stays.
    const ScriptCode script =
        port ? QDFontScript(GetPortTextFont(port)) : ScriptCode(GetScriptManagerVariable(smSysScript));
    // Only the last byte needs the test, since a cut can split no other character. One that starts
    // a two-byte character is dropped, as its second half would be missing.
    if (CharacterByteType(text, long(n - 1), script) == smFirstByte)
        n--;
    // DrawText takes a 16-bit count, so longer texts are capped at 32767 bytes.
    DrawText(text, 0, SInt16(n > 0x7FFF ? 0x7FFF : n));
}

namespace {

// Whether a field of a date text ends at `i`: at a space that follows
// neither a space (the padding of a one-digit hour) nor a slash (of a
// one-digit day).
bool LstDteFldEnds(const char *text, std::size_t i)
{
    return i > 0 && text[i] == ' ' && text[i - 1] != ' ' && text[i - 1] != '/';
}

}  // namespace

std::size_t LstDteFldCut(const char *text, std::size_t chars)
{
    const std::size_t n = text ? std::strlen(text) : 0;
    if (n <= chars)
        return n;
    std::size_t fit = 0;
    // Keeps the last field end found up to chars: for " 1/ 2 Mon  9:05:07" a limit of 12 gives 9,
    // and a limit of 4 gives 0.
    for (std::size_t i = 1; i <= chars; i++)
        if (LstDteFldEnds(text, i))
            fit = i;
    return fit;
}

std::size_t LstDteFldEnd(const char *text, std::size_t chars)
{
    const std::size_t n = text ? std::strlen(text) : 0;
    std::size_t end = chars;
    // Searches forward from chars: in the same text 6 gives 9. The last field has no space after
    // it, so the search stops at the text's length.
    while (end < n && !LstDteFldEnds(text, end))
        end++;
    return std::min(end, n);
}

SInt16 LstDteFnt(SInt16 font)
{
    return GetSystemScript() == smJapanese && QDFontScript(font) != smJapanese ? QDJapaneseFont(font) : font;
}

void LstDrwDte(const char *text, SInt16 right)
{
    const std::size_t n = text ? std::strlen(text) : 0;
    GrafPtr port = nullptr;
    GetPort(&port);
    const SInt16 font = port ? GetPortTextFont(port) : 0;
    // The font is set before measuring, so that the widths compared with the room are those of the
    // font drawn with.
    TextFont(LstDteFnt(font));
    Point pen;
    GetPen(&pen);
    const long room = long(right) - pen.h;
    std::size_t fit = n;
    // Passing fit - 1 makes each cut shorter than the one before, so the loop ends, at 0 if not
    // even the first field fits; nothing is drawn then.
    while (fit > 0 && TextWidth(text, 0, SInt16(fit)) > room)
        fit = LstDteFldCut(text, fit - 1);
    LstDrwTxt(text, fit);
    TextFont(font);
}

SInt16 LstTxtFnt(SInt16 font, const TocSmr *smr, const char *text)
{
    const SInt16 script = FleTocSmrTxtSpt(smr, text);
    if (QDFontScript(font) == script)
        return font;
    // Any script other than Japanese takes the Roman counterpart.
    return script == smJapanese ? QDJapaneseFont(font) : QDRomanFont(font);
}

void LstDrwSrtBak(const Rect *rect, bool active)
{
    if (WinBasGen().scr_depth > 2) {
        RGBForeColor(&global_col->col[active ? 3 : 6]);
        PaintRect(rect);
    } else {
        ForeColor(blackColor);
        MoveTo(rect->left, rect->top);
        LineTo(rect->left, SInt16(rect->bottom - 1));
        MoveTo(SInt16(rect->right - 1), rect->top);
        LineTo(SInt16(rect->right - 1), SInt16(rect->bottom - 1));
        Pattern gray, black;
        PenPat(GetQDGlobalsGray(&gray));
        // Leaves out the columns of the two lines: for a rect from 0 to 100 the lines are at 0 and
        // 99 and the pattern fills 1 to 98.
        const Rect inner{rect->top, SInt16(rect->left + 1), rect->bottom, SInt16(rect->right - 1)};
        PaintRect(&inner);
        // The pattern and mode belong to the port and would otherwise carry over into whatever is
        // drawn next.
        PenPat(GetQDGlobalsBlack(&black));
        PenMode(patCopy);
    }
    ForeColor(whiteColor);
    MoveTo(rect->left, SInt16(rect->bottom - 1));
    // LineTo draws its end point too, so the white line stops one pixel short of the rect's last
    // column.
    LineTo(SInt16(rect->right - 2), SInt16(rect->bottom - 1));
    ForeColor(blackColor);
}

bool LstDrwSelBak(const Rect *rect, bool active)
{
    bool white = false;
    if (WinBasGen().scr_depth > 2) {
        // The darker of each colour and the row's own: the tints beneath
        // stay visible through an active highlight.
        const RGBColor colour = active ? ColGetHil() : global_col->col[kLstColSelIna];
        RGBForeColor(&colour);
        PenMode(adMin);
        PaintRect(rect);
        // Black text would vanish on a black highlight, so only that colour asks for white text
        // here.
        white = active && ColIssBlk(&colour);
    } else if (active) {
        ForeColor(blackColor);
        // Inverts the row on a black and white screen: its white ground turns black, hence the
        // white text.
        PenMode(patXor);
        PaintRect(rect);
        white = true;
    } else {
        ForeColor(blackColor);
        FrameRect(rect);
    }
    // Puts back copy mode and black, so the row's text is not drawn with the highlight's settings.
    PenMode(patCopy);
    ForeColor(blackColor);
    return white;
}

void LstDteTxt(UInt32 date, SInt32 zone, bool withZone, char out[kLstDteBufSiz])
{
    out[0] = 0;
    // Widened before taking the absolute value, because the lowest 32-bit number has no positive
    // counterpart in 32 bits.
    const long long a = std::llabs(static_cast<long long>(zone));
    // A zone of -36000 is shown as +10:00 and one of 19800 as -05:30; zero is shown as +00:00.
    const char sign = zone > 0 ? '-' : '+';
    const int zh = int(a / 3600), zm = int(a % 3600 / 60);
    if (BitTst(WinBasPrf().bits_b, kPrfB_Date1)) {
        Str255 dte, tim;
        TxtAccGetDte(date, BitTst(WinBasPrf().bits_b, kPrfB_Date2) ? abbrevDate : shortDate, dte);
        TxtAccGetTim(date, true, tim);
        // Both are Pascal strings, with the length in byte 0 and no closing NUL, so the length is
        // passed as the precision.
        int n = std::snprintf(out, kLstDteBufSiz, "%.*s %.*s", int(dte[0]), reinterpret_cast<const char *>(dte + 1),
                              int(tim[0]), reinterpret_cast<const char *>(tim + 1));
        // snprintf returns the length it wanted, which can exceed the buffer; the zone is added
        // only if the first part fitted.
        if (withZone && n >= 0 && std::size_t(n) < kLstDteBufSiz)
            std::snprintf(out + n, kLstDteBufSiz - std::size_t(n), " %c%02d:%02d", sign, zh, zm);
        return;
    }
    // The weekdays of the set-up's language (Japanese in Shift_JIS).
    static const char *const kDay[3][7] = {
        {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
        {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"},
        {"\x93\xFA", "\x8C\x8E", "\x89\xCE", "\x90\x85", "\x96\xD8", "\x8B\xE0", "\x93\x79"},
    };
    const LangCode language = GetSystemLanguage();
    const int set = language == langJapanese ? 2 : language == langGerman ? 1 : 0;
    DateTimeRec t;
    SecondsToDate(date, &t);
    // dayOfWeek runs from 1 for Sunday to 7 for Saturday: 1 + 6 gives index 0, and 7 + 6 gives 6.
    const char *day = kDay[set][(t.dayOfWeek + 6) % 7];
    if (withZone)
        std::snprintf(out, kLstDteBufSiz, "%2d/%2d %3s %2d:%02d:%02d %c%02d:%02d %04d", t.month, t.day, day, t.hour,
                      t.minute, t.second, sign, zh, zm, t.year);
    else
        std::snprintf(out, kLstDteBufSiz, "%2d/%2d %3s %2d:%02d:%02d %04d", t.month, t.day, day, t.hour, t.minute,
                      t.second, t.year);
}

namespace {

// The sample dates' texts of the format in force.
template <typename Each> void LstDteSmp(Each each)
{
    for (SInt16 month = 1; month <= 12; month++)
        for (SInt16 day = 22; day <= 28; day++)
            for (SInt16 hour : {10, 22}) {
                DateTimeRec d{};
                d.year = 2030;
                d.month = month;
                d.day = day;
                d.hour = hour;
                d.minute = 59;
                d.second = 59;
                UInt32 secs = 0;
                DateToSeconds(&d, &secs);
                char text[kLstDteBufSiz];
                LstDteTxt(secs, -36000, true, text);
                each(text);
            }
}

// Holds the settings a measured width depends on. A new setting that alters the text or its font
// must be added here, or a stale width would be returned.
struct LstDteKey {
    bool system = false, abbreviated = false;
    LangCode language = 0;
    SInt16 font = 0, size = 0;
    std::size_t chars = 0;
    bool operator==(const LstDteKey &) const = default;
};

LstDteKey LstDteKeyNow(std::size_t chars)
{
    const FntGbl *f = global_fnt[kFntLst];
    return LstDteKey{BitTst(WinBasPrf().bits_b, kPrfB_Date1), BitTst(WinBasPrf().bits_b, kPrfB_Date2),
                     GetSystemLanguage(), SInt16(f ? f->font : 0), SInt16(f ? f->size : 0), chars};
}

}  // namespace

SInt16 LstDteWidPix(std::size_t chars)
{
    // Holds one result; a call with another key replaces it.
    static struct {
        bool known = false;
        LstDteKey key;
        SInt16 width = 0;
    } cache;
    const LstDteKey key = LstDteKeyNow(chars);
    if (cache.known && cache.key == key)
        return cache.width;
    const FntGbl *f = global_fnt[kFntLst];
    if (!f)
        return 0;
    // Measured in a scratch port of the list font: the port of the moment
    // (any window's) keeps its own font.
    GWorldPtr scratch = nullptr;
    CGrafPtr oldPort = nullptr;
    GDHandle oldDevice = nullptr;
    GetGWorld(&oldPort, &oldDevice);
    const Rect tiny{0, 0, 8, 8};
    // A failure returns 0 without filling the cache, so the next call tries again.
    if (NewGWorld(&scratch, 0, &tiny, nullptr, nullptr, 0) != noErr || !scratch)
        return 0;
    SetGWorld(scratch, nullptr);
    TextFont(LstDteFnt(f->font));
    TextSize(f->size);
    TextFace(normal);
    long widest = 0;
    LstDteSmp([&](const char *text) {
        const std::size_t n = std::strlen(text);
        const std::size_t shown = chars ? LstDteFldEnd(text, chars) : n;
        widest = std::max<long>(widest, TextWidth(text, 0, SInt16(shown)));
    });
    // The old port and device are put back before the scratch world is disposed of, so the current
    // port is never one that no longer exists.
    SetGWorld(oldPort, oldDevice);
    DisposeGWorld(scratch);
    cache = {true, key, SInt16(std::min<long>(widest, 0x7FFF))};
    return cache.width;
}

std::size_t LstDteWidChr(std::size_t chars)
{
    static struct {
        bool known = false;
        LstDteKey key;
        std::size_t width = 0;
    } cache;
    const LstDteKey key = LstDteKeyNow(chars);
    // Font and size are left out of the comparison because a count of characters does not depend
    // on them.
    if (cache.known && cache.key.system == key.system && cache.key.abbreviated == key.abbreviated &&
        cache.key.language == key.language && cache.key.chars == key.chars)
        return cache.width;
    std::size_t widest = 0;
    LstDteSmp([&](const char *text) {
        widest = std::max(widest, chars ? LstDteFldEnd(text, chars) : std::strlen(text));
    });
    cache = {true, key, widest};
    return widest;
}
