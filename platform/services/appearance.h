// Appearance Manager: registration, the theme's brushes and text colours,
// accent colours, the theme drawing the program calls directly (focus ring,
// edit-text frame, placard, separator), theme sounds and the anti-aliased
// text switch.  The theme is the Aqua-like one the controls and window
// frames draw (platform/windows/control_look.h).
#pragma once

#include "platform/quickdraw/qd_types.h"
#include "platform/toolbox_types.h"

using ThemeBrush = SInt16;
using ThemeTextColor = SInt16;
using ThemeDrawState = UInt32;
using ThemeSoundKind = OSType;
using ThemeDragSoundKind = OSType;

enum : ThemeBrush {
    kThemeBrushDialogBackgroundActive = 1,
    kThemeBrushDialogBackgroundInactive = 2,
    kThemeBrushAlertBackgroundActive = 3,
    kThemeBrushAlertBackgroundInactive = 4,
    kThemeBrushModelessDialogBackgroundActive = 5,
    kThemeBrushModelessDialogBackgroundInactive = 6,
    kThemeBrushUtilityWindowBackgroundActive = 7,
    kThemeBrushUtilityWindowBackgroundInactive = 8,
    kThemeBrushListViewSortColumnBackground = 9,
    kThemeBrushListViewBackground = 10,
    kThemeBrushIconLabelBackground = 11,
    kThemeBrushListViewSeparator = 12,
    kThemeBrushChasingArrows = 13,
    kThemeBrushDragHilite = 14,
    kThemeBrushDocumentWindowBackground = 15,
    kThemeBrushFinderWindowBackground = 16,
    kThemeBrushFocusHighlight = 19,
    kThemeBrushButtonFaceActive = 24,
    kThemeBrushPrimaryHighlightColor = -3,
    kThemeBrushSecondaryHighlightColor = -4,
    kThemeBrushWhite = -2,
    kThemeBrushBlack = -1,
};

enum : ThemeTextColor {
    kThemeTextColorDialogActive = 1,
    kThemeTextColorDialogInactive = 2,
    kThemeTextColorAlertActive = 3,
    kThemeTextColorAlertInactive = 4,
    kThemeTextColorModelessDialogActive = 5,
    kThemeTextColorModelessDialogInactive = 6,
    kThemeTextColorWindowHeaderActive = 7,
    kThemeTextColorWindowHeaderInactive = 8,
    kThemeTextColorPlacardActive = 9,
    kThemeTextColorPlacardInactive = 10,
    kThemeTextColorPlacardPressed = 11,
    kThemeTextColorPushButtonActive = 12,
    kThemeTextColorPushButtonInactive = 13,
    kThemeTextColorPushButtonPressed = 14,
    kThemeTextColorListView = 22,
    kThemeTextColorDocumentWindowTitleActive = 23,
    kThemeTextColorDocumentWindowTitleInactive = 24,
    kThemeTextColorBlack = -1,
    kThemeTextColorWhite = -2,
};

enum : ThemeDrawState {
    kThemeStateInactive = 0,
    kThemeStateActive = 1,
    kThemeStatePressed = 2,
};

enum : ThemeSoundKind {
    kThemeSoundNone = 0,
    kThemeSoundMenuOpen = FOUR_CHAR_CODE("sfop"),
    kThemeSoundMenuClose = FOUR_CHAR_CODE("sfcl"),
    kThemeSoundMenuItemRelease = FOUR_CHAR_CODE("sfrl"),
    kThemeSoundButtonPress = FOUR_CHAR_CODE("btn+"),
    kThemeSoundButtonRelease = FOUR_CHAR_CODE("btn-"),
    kThemeSoundCheckboxPress = FOUR_CHAR_CODE("chk+"),
    kThemeSoundAlertClose = FOUR_CHAR_CODE("altc"),
    kThemeSoundNewItem = FOUR_CHAR_CODE("fnew"),
    kThemeSoundDragTargetDrop = FOUR_CHAR_CODE("dtdr"),
    kThemeSoundWindowOpen = FOUR_CHAR_CODE("wopn"),
    kThemeSoundWindowClose = FOUR_CHAR_CODE("wcls"),
};
enum : ThemeDragSoundKind {
    kThemeDragSoundNone = 0,
    kThemeDragSoundMoveWindow = FOUR_CHAR_CODE("wmov"),
    kThemeDragSoundScrollBar = FOUR_CHAR_CODE("sbth"),
    kThemeDragSoundDragging = FOUR_CHAR_CODE("drag"),
};

enum : OSStatus {
    appearanceBadBrushIndexErr = -30560,
    appearanceBadTextColorIndexErr = -30561,
    appearanceProcessRegisteredErr = -30562,
    appearanceProcessNotRegisteredErr = -30563,
    appearanceThemeHasNoAccents = -30567,
};

// A colour table: the accent colours of the theme.  ctSize is the entry
// count minus one; ctTable[i].value numbers each entry.
struct ColorSpec {
    SInt16 value;
    RGBColor rgb;
};
struct ColorTable {
    SInt32 ctSeed;
    SInt16 ctFlags;
    SInt16 ctSize;
    ColorSpec ctTable[1];
};
using CTabPtr = ColorTable *;
using CTabHandle = ColorTable **;
void DisposeCTable(CTabHandle cTable);

// Registration: answers appearanceProcessRegisteredErr when already
// registered (UnregisterAppearanceClient: NotRegistered when not).
[[nodiscard]] OSStatus RegisterAppearanceClient();
[[nodiscard]] OSStatus UnregisterAppearanceClient();
Boolean IsAppearanceClient(const void *process);

// The brush's colour as the port's background (SetThemeBackground), pen
// (SetThemePen) or the answer (GetThemeBrushAsColor).
[[nodiscard]] OSStatus SetThemeBackground(ThemeBrush inBrush, SInt16 inDepth, Boolean inIsColorDevice);
[[nodiscard]] OSStatus SetThemePen(ThemeBrush inBrush, SInt16 inDepth, Boolean inIsColorDevice);
[[nodiscard]] OSStatus GetThemeBrushAsColor(ThemeBrush inBrush, SInt16 inDepth, Boolean inColorDev, RGBColor *outColor);
[[nodiscard]] OSStatus SetThemeTextColor(ThemeTextColor inColor, SInt16 inDepth, Boolean inIsColorDevice);
[[nodiscard]] OSStatus GetThemeTextColor(ThemeTextColor inColor, SInt16 inDepth, Boolean inColorDev, RGBColor *outColor);
// The theme's accent colours, from the lightest (value 0) to the darkest; the
// caller disposes of the table (DisposeCTable or DisposeHandle).
[[nodiscard]] OSStatus GetThemeAccentColors(CTabHandle *outColors);

[[nodiscard]] OSStatus DrawThemeFocusRect(const Rect *inRect, Boolean inHasFocus);
[[nodiscard]] OSStatus DrawThemeEditTextFrame(const Rect *inRect, ThemeDrawState inState);
[[nodiscard]] OSStatus DrawThemeListBoxFrame(const Rect *inRect, ThemeDrawState inState);
[[nodiscard]] OSStatus DrawThemePlacard(const Rect *inRect, ThemeDrawState inState);
[[nodiscard]] OSStatus DrawThemeSeparator(const Rect *inRect, ThemeDrawState inState);
[[nodiscard]] OSStatus DrawThemeWindowHeader(const Rect *inRect, ThemeDrawState inState);
[[nodiscard]] OSStatus DrawThemePrimaryGroup(const Rect *inRect, ThemeDrawState inState);

// Short sounds of the theme (synthesised clicks), played as the Sound
// Manager plays sounds (silent and counted on the headless host).
[[nodiscard]] OSStatus PlayThemeSound(ThemeSoundKind kind);
[[nodiscard]] OSStatus BeginThemeDragSound(ThemeDragSoundKind kind);
[[nodiscard]] OSStatus EndThemeDragSound();
// The drag sound running, kThemeDragSoundNone when none (for tests).
ThemeDragSoundKind ThemeDragSoundPlaying();

// Text is always anti-aliased here; the switch and its minimum size are
// kept so that callers can save and restore them.
[[nodiscard]] OSStatus SetAntiAliasedTextEnabled(Boolean inEnabled, SInt16 inMinFontSize);
Boolean IsAntiAliasedTextEnabled(SInt16 *outMinFontSize);
