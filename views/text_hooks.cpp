/*
 * Paints marks for tabs and returns over a text instance's own drawing, and can limit its line
 * breaks to returns. Installing the overlay enters the current draw hook in a table shared by all
 * instances and stores its number with the instance; each draw looks that number up, runs the hook
 * found and then adds the marks, and removal uses the same number. The marks' colour is also
 * stored with the instance and read again at each draw. The line-break hook needs no stored state.
 */
#include "views/text_hooks.h"

#include "platform/memory/memory.h"
#include "platform/quickdraw/copy_bits.h"
#include "platform/quickdraw/ports.h"

namespace {

// Draw hooks that were replaced, by number (the number + 1 goes in 'icDT').
constexpr int kHokMax = 16;
WEDrawTextProcPtr gKept[kHokMax];

// Instances that had the same hook share one entry, so the table grows only with distinct hooks.
// Answers 0 when it is full, which the installer turns into memFullErr.
SInt32 KeepHook(WEDrawTextProcPtr hook)
{
    for (int i = 0; i < kHokMax; i++) {
        if (gKept[i] == hook)
            return i + 1;
        if (!gKept[i]) {
            gKept[i] = hook;
            return i + 1;
        }
    }
    return 0;
}

WEDrawTextProcPtr KeptHook(SInt32 number) { return number >= 1 && number <= kHokMax ? gKept[number - 1] : nullptr; }

// A mark as a 32-bit map: black where a bit is set, white elsewhere.  A
// squeezed mark is made half as wide here, each pixel set when either of its
// two source pixels is: copying by nearest pixel would keep only every other
// column, and every set pixel of the tab mark lies in the columns dropped.
struct Mark {
    UInt32 pixels[64];
    PixMap map;
    Mark(const UInt8 (&rows)[8], int width)
    {
        // The width must be 4 or 8. At width 4 each pixel covers two source bits: row 0x14 has
        // columns 3 and 5 set, so pixels 1 and 2 come out black.
        const int step = 8 / width;
        for (int v = 0; v < 8; v++)
            for (int h = 0; h < width; h++) {
                UInt8 bits = 0;
                for (int k = 0; k < step; k++)
                    bits |= rows[v] & (0x80 >> (h * step + k));
                pixels[v * width + h] = bits ? 0x000000 : 0xFFFFFF;
            }
        // The map points at this object's own pixels, so a Mark must not be copied or moved: the
        // new map would still point into the old object.
        map = PixMap{reinterpret_cast<Ptr>(pixels), SInt32(width * 4), Rect{0, 0, 8, SInt16(width)}, 16, 32, 3, 8};
    }
};

void CopyMark(const Mark &mark, GrafPtr port, const Rect &to)
{
    // In srcCopy the black pixels take the port's foreground colour, which is why the draw hook
    // sets that colour before copying marks.
    CopyBits(&mark.map, GetPortBitMapForCopyBits(port), &mark.map.bounds, &to, srcCopy, nullptr);
}

const Mark &TabMark()
{
    static const Mark mark(kWeeMrkTab, 4);
    return mark;
}

const Mark &ReturnMark()
{
    static const Mark mark(kWeeMrkRet, 8);
    return mark;
}

bool InOwnText(const char *text, SInt32 length, WEReference we)
{
    Handle h = WEGetText(we);
    if (!h || !*h)
        return false;
    const char *start = *h, *end = start + GetHandleSize(h);
    // Compares addresses, not characters: equal text held in another buffer fails the test.
    return text >= start && text + length <= end;
}

}  // namespace

void _WEShowInvisiblesDrawText(const char *text, SInt32 length, Fixed slop, SInt16 styleRunPosition, WEReference we)
{
    GrafPtr port = nullptr;
    GetPort(&port);
    // Read before the replaced hook runs, because drawing moves the pen. Tab marks are measured
    // from this point, the return mark from where the pen ends up.
    Point start;
    GetPen(&start);
    SInt32 number = 0;
    if (WEGetUserInfo(kWeeTagDrw, &number, we) == noErr) {
        if (WEDrawTextProcPtr kept = KeptHook(number))
            kept(text, length, slop, styleRunPosition, we);
    }
    RGBColor saved;
    GetForeColor(&saved);
    if (port && IsPortColor(port)) {
        RGBColor color{kWeeInvGry, kWeeInvGry, kWeeInvGry};
        SInt32 rg = 0, b = 0;
        // Without a stored colour the default grey stands; if only the blue slot cannot be read,
        // blue alone keeps the grey's value.
        if (WEGetUserInfo(kWeeTagClrRG, &rg, we) == noErr) {
            color.red = UInt16(UInt32(rg) >> 16);
            color.green = UInt16(rg);
            if (WEGetUserInfo(kWeeTagClrB, &b, we) == noErr)
                color.blue = UInt16(b);
        }
        RGBForeColor(&color);
    }
    WECharToPixelProcPtr c2p = nullptr;
    if (WEGetInfo(weCharToPixelHook, &c2p, we) == noErr && c2p) {
        const SInt16 baseline = start.v;
        for (SInt32 i = 0; i < length; i++) {
            if (text[i] != '\t')
                continue;
            // The hook measures the offset of character i from the run's start. With the pen at 10
            // and an offset of 30, the mark covers columns 40 to 43, in the eight rows above the
            // baseline.
            SInt16 x = SInt16(start.h + c2p(text, length, slop, i, 0, styleRunPosition, start.h, we));
            CopyMark(TabMark(), port, Rect{SInt16(baseline - 8), x, baseline, SInt16(x + 4)});
        }
        if (length > 0 && text[length - 1] == '\r' && InOwnText(text, length, we)) {
            Point pen;
            GetPen(&pen);
            CopyMark(ReturnMark(), port, Rect{SInt16(baseline - 8), pen.h, baseline, SInt16(pen.h + 8)});
        }
    }
    RGBForeColor(&saved);
}

OSErr WEInstallShowInvisiblesHook(WEReference we)
{
    WEDrawTextProcPtr current = nullptr;
    if (OSErr err = WEGetInfo(weDrawTextHook, &current, we))
        return err;
    // Without this test the overlay would be kept as its own predecessor and call itself without
    // end at the next draw.
    if (current == _WEShowInvisiblesDrawText)
        return noErr;  // installed already: keep the hook it replaced
    SInt32 number = KeepHook(current);
    if (number == 0)
        return memFullErr;
    // Stored before the hook is swapped, so that a failure here leaves the old drawing in force.
    if (OSErr err = WESetUserInfo(kWeeTagDrw, number, we))
        return err;
    WEDrawTextProcPtr hook = _WEShowInvisiblesDrawText;
    return WESetInfo(weDrawTextHook, &hook, we);
}

OSErr WERemoveShowInvisiblesHook(WEReference we)
{
    SInt32 number = 0;
    if (OSErr err = WEGetUserInfo(kWeeTagDrw, &number, we))
        return err;
    WEDrawTextProcPtr kept = KeptHook(number);
    return WESetInfo(weDrawTextHook, &kept, we);
}

Boolean WEIsShowInvisibles(WEReference we)
{
    WEDrawTextProcPtr current = nullptr;
    return WEGetInfo(weDrawTextHook, &current, we) == noErr && current == _WEShowInvisiblesDrawText;
}

OSErr WESetInvisiblesColor(const RGBColor *color, WEReference we)
{
    if (!we)
        return nilHandleErr;
    // Red 0x1234 and green 0x5678 pack into 0x12345678; the getter and the draw hook split it the
    // same way.
    SInt32 rg = SInt32((UInt32(color->red) << 16) | color->green);
    if (OSErr err = WESetUserInfo(kWeeTagClrRG, rg, we))
        return err;
    return WESetUserInfo(kWeeTagClrB, color->blue, we);
}

OSErr WEGetInvisiblesColor(RGBColor *color, WEReference we)
{
    if (!we)
        return nilHandleErr;
    SInt32 rg = 0, b = 0;
    if (OSErr err = WEGetUserInfo(kWeeTagClrRG, &rg, we))
        return err;
    if (OSErr err = WEGetUserInfo(kWeeTagClrB, &b, we))
        return err;
    // Written only after both reads succeed, so an error leaves the caller's colour untouched.
    color->red = UInt16(UInt32(rg) >> 16);
    color->green = UInt16(rg);
    color->blue = UInt16(b);
    return noErr;
}

SInt16 _WENoWrapLineBreak(const char *text, SInt32, SInt32 textStart, SInt32 textEnd, Fixed *, SInt32 *textOffset,
                          WEReference)
{
    // Offsets count from `text`, not from `textStart`. For "ab\rcd" a call from 0 answers 3,
    // keeping the return on its line, and the next call, from 3, finds no return and answers 5.
    for (SInt32 i = textStart; i < textEnd; i++) {
        if (text[i] == '\r') {
            *textOffset = i + 1;
            return smBreakWord;
        }
    }
    *textOffset = textEnd;
    return smBreakOverflow;
}

OSErr WEInstallCrOnlyHook(WEReference we)
{
    WELineBreakProcPtr hook = _WENoWrapLineBreak;
    return WESetInfo(weLineBreakHook, &hook, we);
}

OSErr WERemoveCrOnlyHook(WEReference we)
{
    WELineBreakProcPtr none = nullptr;
    return WESetInfo(weLineBreakHook, &none, we);
}

Boolean WEIsCrOnly(WEReference we)
{
    WELineBreakProcPtr current = nullptr;
    // A failed query counts as not installed.
    return WEGetInfo(weLineBreakHook, &current, we) == noErr && current == _WENoWrapLineBreak;
}
