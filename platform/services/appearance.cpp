// The Appearance Manager on the look of platform/controls.
#include "platform/services/appearance.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/windows/control_look.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/patterns.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/services/sound.h"

namespace {

// Answers theme calls with fixed colours, the Look drawing functions and short synthesized clicks.
// A brush or text colour constant passes through a switch to a packed colour, which LookRGB turns
// into an RGBColor; the Set calls build on the Get calls and apply the result to the current port.
// Depth and colour-device arguments do not change the answer. The variables here are shared by the
// whole program, and being registered is not a condition for the drawing, colour or sound calls.
bool gRegistered = false;
// The kind last begun, or kThemeDragSoundNone; it is a record for ThemeDragSoundPlaying and does
// not itself keep a sound going.
ThemeDragSoundKind gDragSound = kThemeDragSoundNone;
bool gAntiAliased = true;
SInt16 gAntiAliasMin = 4;

// Answers false for a brush it has no colour for and leaves *colour unset, so the caller must test
// the result before using the colour. Active and inactive backgrounds share one case and look the
// same.
bool brushColour(ThemeBrush brush, UInt32 *colour)
{
    switch (brush) {
    case kThemeBrushDialogBackgroundActive:
    case kThemeBrushDialogBackgroundInactive:
    case kThemeBrushAlertBackgroundActive:
    case kThemeBrushAlertBackgroundInactive:
    case kThemeBrushModelessDialogBackgroundActive:
    case kThemeBrushModelessDialogBackgroundInactive:
    case kThemeBrushUtilityWindowBackgroundActive:
    case kThemeBrushUtilityWindowBackgroundInactive:
    case kThemeBrushFinderWindowBackground:
    case kThemeBrushButtonFaceActive: *colour = kLookBackground; return true;
    case kThemeBrushListViewSortColumnBackground: *colour = 0x00F2F2F2; return true;
    case kThemeBrushListViewBackground:
    case kThemeBrushDocumentWindowBackground:
    case kThemeBrushIconLabelBackground:
    case kThemeBrushWhite: *colour = 0x00FFFFFF; return true;
    case kThemeBrushListViewSeparator: *colour = 0x00D9D9D9; return true;
    case kThemeBrushChasingArrows:
    case kThemeBrushBlack: *colour = 0x00000000; return true;
    case kThemeBrushDragHilite:
    case kThemeBrushFocusHighlight: *colour = kLookFocus; return true;
    case kThemeBrushPrimaryHighlightColor: *colour = kLookSelection; return true;
    case kThemeBrushSecondaryHighlightColor: *colour = 0x00D4D4D4; return true;
    default: return false;
    }
}

// Works as brushColour does, with the same duty to test the result. Inactive text is dimmed;
// pressed push button text is white, while pressed placard text stays black.
bool textColour(ThemeTextColor c, UInt32 *colour)
{
    switch (c) {
    case kThemeTextColorDialogInactive:
    case kThemeTextColorAlertInactive:
    case kThemeTextColorModelessDialogInactive:
    case kThemeTextColorWindowHeaderInactive:
    case kThemeTextColorPlacardInactive:
    case kThemeTextColorPushButtonInactive:
    case kThemeTextColorDocumentWindowTitleInactive: *colour = kLookDimText; return true;
    case kThemeTextColorPushButtonPressed:
    case kThemeTextColorWhite: *colour = 0x00FFFFFF; return true;
    case kThemeTextColorDialogActive:
    case kThemeTextColorAlertActive:
    case kThemeTextColorModelessDialogActive:
    case kThemeTextColorWindowHeaderActive:
    case kThemeTextColorPlacardActive:
    case kThemeTextColorPlacardPressed:
    case kThemeTextColorPushButtonActive:
    case kThemeTextColorListView:
    case kThemeTextColorDocumentWindowTitleActive:
    case kThemeTextColorBlack: *colour = 0x00000000; return true;
    default: return false;
    }
}

// A state other than inactive or pressed is drawn as normal, so an unexpected value still gives a
// usable look.
LookState lookState(ThemeDrawState s)
{
    return s == kThemeStateInactive  ? LookState::inactive
           : s == kThemeStatePressed ? LookState::pressed
                                     : LookState::normal;
}

// A short click: a decaying tone of `hz` for `ms` milliseconds.
void click(double hz, int ms)
{
    const long rate = 22050;
    // Multiplying before dividing keeps the precision: 25 ms gives 22050 * 25 / 1000 = 551
    // samples, and 15 ms gives 330. Dividing first would turn 22050 / 1000 into 22.
    long n = rate * ms / 1000;
    std::vector<std::int16_t> pcm(static_cast<size_t>(n));
    for (long i = 0; i < n; i++) {
        double t = double(i) / rate;
        // The envelope starts at 1 and falls to about 0.22 after 25 ms, or 0.41 after 15 ms. With
        // the factor 6000 each sample stays well inside the 16-bit range, so the cast below cannot
        // overflow.
        double env = std::exp(-t * 60.0);
        pcm[size_t(i)] = std::int16_t(std::sin(2 * 3.14159265358979 * hz * t) * env * 6000.0);
    }
    SndPlaySamples(pcm.data(), n, rate);
}

}  // namespace

// The counterpart of GetThemeAccentColors, whose table is an ordinary handle.
void DisposeCTable(CTabHandle cTable) { DisposeHandle(reinterpret_cast<Handle>(cTable)); }

// Registration is a flag, not a count: a second call answers an error and changes nothing, and one
// UnregisterAppearanceClient undoes it.
OSStatus RegisterAppearanceClient()
{
    if (gRegistered)
        return appearanceProcessRegisteredErr;
    gRegistered = true;
    return noErr;
}

OSStatus UnregisterAppearanceClient()
{
    if (!gRegistered)
        return appearanceProcessNotRegisteredErr;
    gRegistered = false;
    return noErr;
}

// The argument is ignored; the answer holds for the whole program.
Boolean IsAppearanceClient(const void *) { return gRegistered; }

// *outColor is written only on success; after an error it keeps what the caller had in it.
OSStatus GetThemeBrushAsColor(ThemeBrush inBrush, SInt16, Boolean, RGBColor *outColor)
{
    UInt32 c;
    if (!outColor)
        return paramErr;
    if (!brushColour(inBrush, &c))
        return appearanceBadBrushIndexErr;
    *outColor = LookRGB(c);
    return noErr;
}

namespace {

// Sets the port's background (or pen) to a brush.
[[nodiscard]] OSStatus applyBrush(ThemeBrush inBrush, bool background)
{
    RGBColor rgb;
    // The colour is looked up before the port is touched, so an unknown brush returns its error
    // with the port's pattern and colours unchanged. The depth and device values passed here have
    // no effect on the colour.
    OSStatus e = GetThemeBrushAsColor(inBrush, 32, kTrue, &rgb);
    if (e)
        return e;
    if (background) {
        BackPixPat(nullptr);
        RGBBackColor(&rgb);
    } else {
        PenPixPat(nullptr);
        // QuickDraw has one foreground colour for lines and text, so a pen brush also colours text
        // drawn afterwards.
        RGBForeColor(&rgb);
    }
    return noErr;
}

}  // namespace

OSStatus SetThemeBackground(ThemeBrush inBrush, SInt16, Boolean) { return applyBrush(inBrush, true); }

OSStatus SetThemePen(ThemeBrush inBrush, SInt16, Boolean) { return applyBrush(inBrush, false); }

OSStatus GetThemeTextColor(ThemeTextColor inColor, SInt16, Boolean, RGBColor *outColor)
{
    UInt32 c;
    if (!outColor)
        return paramErr;
    if (!textColour(inColor, &c))
        return appearanceBadTextColorIndexErr;
    *outColor = LookRGB(c);
    return noErr;
}

// On an error the port keeps its foreground colour; on success, lines drawn later take the text
// colour too.
OSStatus SetThemeTextColor(ThemeTextColor inColor, SInt16 inDepth, Boolean inIsColorDevice)
{
    RGBColor rgb;
    OSStatus e = GetThemeTextColor(inColor, inDepth, inIsColorDevice, &rgb);
    if (e)
        return e;
    RGBForeColor(&rgb);
    return noErr;
}

// Each call makes a new table that the caller owns and frees with DisposeCTable. When memory runs
// out, *outColors is left as it was.
OSStatus GetThemeAccentColors(CTabHandle *outColors)
{
    if (!outColors)
        return paramErr;
    // Eight accent shades of the theme's blue, lightest first.
    static const UInt32 shades[] = {0x00E3EEFB, 0x00C6DCF7, 0x00A4C6F2, 0x0082B0EC,
                                    0x005F97E4, 0x003E7ED9, 0x002A63B8, 0x001C4788};
    const int n = int(sizeof shades / sizeof shades[0]);
    // The size is the part before ctTable plus one ColorSpec for each of the 8 shades, whatever
    // length the array is declared with. It follows the shades list, so adding a shade needs no
    // change here.
    Size size = Size(offsetof(ColorTable, ctTable) + sizeof(ColorSpec) * size_t(n));
    Handle h = NewHandleClear(size);
    if (!h)
        return memFullErr;
    auto *t = reinterpret_cast<ColorTable *>(*h);
    t->ctSeed = 0x4151;  // any stable seed
    t->ctFlags = 0;
    // A colour table stores its last index, not its count: 8 shades give 7.
    t->ctSize = SInt16(n - 1);
    for (int i = 0; i < n; i++) {
        ColorSpec spec{SInt16(i), LookRGB(shades[i])};
        // The entry is placed by byte offset, not by indexing ctTable, to match the way the size
        // was reckoned: entry 3 starts three ColorSpecs after the start of ctTable.
        std::memcpy(reinterpret_cast<char *>(t) + offsetof(ColorTable, ctTable) + sizeof(ColorSpec) * size_t(i), &spec,
                    sizeof spec);
    }
    *outColors = reinterpret_cast<CTabHandle>(h);
    return noErr;
}

OSStatus DrawThemeFocusRect(const Rect *inRect, Boolean inHasFocus)
{
    if (!inRect)
        return paramErr;
    // Without focus nothing is drawn, so a ring already on screen stays until the caller redraws
    // that area.
    if (inHasFocus)
        LookFocusRing(*inRect);
    return noErr;
}

OSStatus DrawThemeEditTextFrame(const Rect *inRect, ThemeDrawState inState)
{
    if (!inRect)
        return paramErr;
    LookFieldFrame(*inRect, lookState(inState));
    return noErr;
}

OSStatus DrawThemeListBoxFrame(const Rect *inRect, ThemeDrawState inState)
{
    // List boxes share the edit text frame, and with it the check for a NULL rectangle.
    return DrawThemeEditTextFrame(inRect, inState);
}

OSStatus DrawThemePlacard(const Rect *inRect, ThemeDrawState inState)
{
    if (!inRect)
        return paramErr;
    LookPlacard(*inRect, lookState(inState));
    return noErr;
}

// The state is ignored, so an inactive separator looks like an active one; window headers and
// primary groups do the same.
OSStatus DrawThemeSeparator(const Rect *inRect, ThemeDrawState)
{
    if (!inRect)
        return paramErr;
    LookSeparator(*inRect);
    return noErr;
}

OSStatus DrawThemeWindowHeader(const Rect *inRect, ThemeDrawState)
{
    if (!inRect)
        return paramErr;
    LookWindowHeader(*inRect);
    return noErr;
}

OSStatus DrawThemePrimaryGroup(const Rect *inRect, ThemeDrawState)
{
    if (!inRect)
        return paramErr;
    LookGroupBox(*inRect, true);
    return noErr;
}

OSStatus PlayThemeSound(ThemeSoundKind kind)
{
    if (kind == kThemeSoundNone)
        return noErr;
    // Closing an alert gives a lower tone than the other kinds, which all share 1200 Hz.
    click(kind == kThemeSoundAlertClose ? 660.0 : 1200.0, 25);
    return noErr;
}

OSStatus BeginThemeDragSound(ThemeDragSoundKind kind)
{
    // The start of a drag is marked by one click of 15 ms, and nothing is repeated while the drag
    // lasts. Beginning another kind replaces the recorded one without an end call;
    // kThemeDragSoundNone clears it silently.
    gDragSound = kind;
    if (kind != kThemeDragSoundNone)
        click(900.0, 15);
    return noErr;
}

OSStatus EndThemeDragSound()
{
    // Ending without a begun sound is harmless and also answers noErr.
    gDragSound = kThemeDragSoundNone;
    return noErr;
}

ThemeDragSoundKind ThemeDragSoundPlaying() { return gDragSound; }

OSStatus SetAntiAliasedTextEnabled(Boolean inEnabled, SInt16 inMinFontSize)
{
    gAntiAliased = inEnabled;
    gAntiAliasMin = inMinFontSize;
    QDSetTextAntiAliasing(inEnabled);
    return noErr;
}

Boolean IsAntiAliasedTextEnabled(SInt16 *outMinFontSize)
{
    // The size is optional: a caller that wants only the on or off answer passes NULL.
    if (outMinFontSize)
        *outMinFontSize = gAntiAliasMin;
    return gAntiAliased;
}
