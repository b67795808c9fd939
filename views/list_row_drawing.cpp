#include "views/list_row_drawing.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/patterns.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/system/bits.h"
#include "platform/system/script.h"
#include "shell/colours.h"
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
    const bool japanese = port && QDFontScript(GetPortTextFont(port)) == smJapanese;
    const ScriptCode script = japanese ? ScriptCode(smJapanese) : ScriptCode(GetScriptManagerVariable(smSysScript));
    if (CharacterByteType(text, long(n - 1), script) == smFirstByte)
        n--;
    DrawText(text, 0, SInt16(n > 0x7FFF ? 0x7FFF : n));
}

SInt16 LstTxtFnt(SInt16 font, const TocSmr *smr, const char *text)
{
    if (QDFontScript(font) == smJapanese || !FleTocSmrTxtIssJpn(smr, text))
        return font;
    return QDJapaneseFont(font);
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
        const Rect inner{rect->top, SInt16(rect->left + 1), rect->bottom, SInt16(rect->right - 1)};
        PaintRect(&inner);
        PenPat(GetQDGlobalsBlack(&black));
        PenMode(patCopy);
    }
    ForeColor(whiteColor);
    MoveTo(rect->left, SInt16(rect->bottom - 1));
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
        white = active && ColIssBlk(&colour);
    } else if (active) {
        ForeColor(blackColor);
        PenMode(patXor);
        PaintRect(rect);
        white = true;
    } else {
        ForeColor(blackColor);
        FrameRect(rect);
    }
    PenMode(patCopy);
    ForeColor(blackColor);
    return white;
}

void LstDteTxt(UInt32 date, SInt32 zone, bool withZone, char out[kLstDteBufSiz])
{
    out[0] = 0;
    const long long a = std::llabs(static_cast<long long>(zone));
    const char sign = zone > 0 ? '-' : '+';
    const int zh = int(a / 3600), zm = int(a % 3600 / 60);
    if (BitTst(WinBasPrf().bits_b, kPrfB_Date1)) {
        Str255 dte, tim;
        TxtAccGetDte(date, BitTst(WinBasPrf().bits_b, kPrfB_Date2) ? abbrevDate : shortDate, dte);
        TxtAccGetTim(date, true, tim);
        int n = std::snprintf(out, kLstDteBufSiz, "%.*s %.*s", int(dte[0]), reinterpret_cast<const char *>(dte + 1),
                              int(tim[0]), reinterpret_cast<const char *>(tim + 1));
        if (withZone && n >= 0 && std::size_t(n) < kLstDteBufSiz)
            std::snprintf(out + n, kLstDteBufSiz - std::size_t(n), " %c%02d:%02d", sign, zh, zm);
        return;
    }
    static const char *const kDay[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    DateTimeRec t;
    SecondsToDate(date, &t);
    const char *day = kDay[(t.dayOfWeek + 6) % 7];
    if (withZone)
        std::snprintf(out, kLstDteBufSiz, "%2d/%2d %3s %2d:%02d:%02d %c%02d:%02d %04d", t.month, t.day, day, t.hour,
                      t.minute, t.second, sign, zh, zm, t.year);
    else
        std::snprintf(out, kLstDteBufSiz, "%2d/%2d %3s %2d:%02d:%02d %04d", t.month, t.day, day, t.hour, t.minute,
                      t.second, t.year);
}
