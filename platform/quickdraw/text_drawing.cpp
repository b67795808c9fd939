// The text calls of the current port.
#include "platform/quickdraw/text_drawing.h"

#include "platform/quickdraw/graf_procs.h"
#include "platform/quickdraw/qd_state.h"
#include "platform/quickdraw/text_renderer.h"

namespace {

// Sets the text fields of the current port and passes measuring and drawing to the port's current
// procedures. CharWidth and StringWidth end in TextWidth, DrawChar and DrawString in DrawText, so
// the checks on length and offset sit in those two. GetFontInfo and MeasureText ask the renderer
// directly. kUnit is the 1:1 scale handed to the procedures.
constexpr Point kUnit{1, 1};

}  // namespace

void TextFont(SInt16 font) { QDPort()->txFont = font; }

void TextFace(StyleParameter face) { QDPort()->txFace = Style(face); }

void TextMode(SInt16 mode) { QDPort()->txMode = mode; }

void TextSize(SInt16 size) { QDPort()->txSize = size; }

void SpaceExtra(Fixed extra) { QDPort()->spExtra = extra; }

void GetFontInfo(FontInfo *info) { QDPortFontInfo(QDPort(), info); }

SInt16 CharWidth(SInt16 ch)
{
    UInt8 byte = UInt8(ch);
    return TextWidth(&byte, 0, 1);
}

SInt16 StringWidth(ConstStr255Param s)
{
    if (!s)
        return 0;
    // Byte 0 holds the length and the text starts at byte 1; an empty string is answered with 0 by
    // TextWidth.
    return TextWidth(s, 1, s[0]);
}

SInt16 TextWidth(const void *textBuf, SInt16 firstByte, SInt16 byteCount)
{
    if (!textBuf || byteCount <= 0 || firstByte < 0)
        return 0;
    // The measuring procedure takes the scale by pointer, so it gets local copies; the metrics it
    // puts in info are dropped.
    Point numer = kUnit, denom = kUnit;
    FontInfo info;
    return QDCurrentProcs()->txMeasProc(byteCount, static_cast<const UInt8 *>(textBuf) + firstByte, &numer, &denom,
                                        &info);
}

void MeasureText(SInt16 count, const void *textAddr, SInt16 *charLocs)
{
    if (!charLocs)
        return;
    // Set before the text is checked, so null or empty text still leaves a valid first entry.
    charLocs[0] = 0;
    if (!textAddr || count <= 0)
        return;
    QDTextLocations(QDPort(), static_cast<const UInt8 *>(textAddr), count, charLocs);
}

void DrawChar(SInt16 ch)
{
    UInt8 byte = UInt8(ch);
    DrawText(&byte, 0, 1);
}

void DrawString(ConstStr255Param s)
{
    if (s)
        DrawText(s, 1, s[0]);
}

void DrawText(const void *textBuf, SInt16 firstByte, SInt16 byteCount)
{
    if (!textBuf || byteCount <= 0 || firstByte < 0)
        return;
    QDCurrentProcs()->textProc(byteCount, static_cast<const UInt8 *>(textBuf) + firstByte, kUnit, kUnit);
}

Boolean QDSetTextAntiAliasing(Boolean on) { return QDSetRendererAntiAliasing(on != 0) ? kTrue : kFalse; }
