// The look of the standard controls: an Aqua-like theme painted into the
// current port with the raster painter of the Window Manager (gradients,
// anti-aliased rounded shapes, translucent focus rings), matching the window
// frames.  Every call paints in the port's local coordinates, inside the
// port's clip, and marks what it painted as changed for the compositor.
#pragma once

#include "platform/quickdraw/qd_types.h"
#include "platform/toolbox_types.h"

// How a control part is drawn.
enum class LookState : UInt8 { normal, pressed, disabled, inactive };

// The dialog background colour and the text colours of the theme.
constexpr UInt32 kLookBackground = 0x00ECECEC;
constexpr UInt32 kLookText = 0x00000000;
constexpr UInt32 kLookDimText = 0x00A0A0A0;
constexpr UInt32 kLookSelection = 0x00B5D5FF;      // text selection
constexpr UInt32 kLookListSelection = 0x003875D7;  // selected list rows
constexpr UInt32 kLookFocus = 0x006E9FDC;          // focus ring

RGBColor LookRGB(UInt32 color);
void LookForeColor(UInt32 color);

void LookPushButton(const Rect &r, LookState state, bool isDefault);
void LookBevelButton(const Rect &r, LookState state, bool on);
// The 14 x 14 box of a check box; value 0 off, 1 on, 2 mixed.
void LookCheckBox(const Rect &box, SInt32 value, LookState state);
void LookRadioButton(const Rect &box, SInt32 value, LookState state);
// A popup button's body; the arrows' section at its right end.
void LookPopupButton(const Rect &r, LookState state);
// A small triangle pointing down (arrow part of bevel and popups).
void LookDownTriangle(SInt16 left, SInt16 top, SInt16 width, UInt32 color);
// Scroll bar pieces.
void LookScrollTrack(const Rect &r, bool vertical, LookState state);
void LookScrollThumb(const Rect &r, bool vertical, LookState state);
void LookScrollArrow(const Rect &r, bool vertical, bool towardsStart, LookState state, bool pressed);
// A progress bar; fraction in 0..1; indeterminate bars show moving stripes
// at `phase`.
void LookProgressBar(const Rect &r, double fraction, bool indeterminate, UInt32 phase, LookState state);
// The inset frame of an edit text or list box (drawn outside `r`).
void LookFieldFrame(const Rect &r, LookState state);
// The translucent focus ring around `r` (outside it).
void LookFocusRing(const Rect &r);
void LookGroupBox(const Rect &r, bool primary);
void LookSeparator(const Rect &r);
void LookPlacard(const Rect &r, LookState state);
void LookWindowHeader(const Rect &r);
// One tab; `first` and `last` round the outer ends.
void LookTab(const Rect &r, bool selected, bool first, bool last, LookState state);
void LookTabPane(const Rect &r);
// Fills a rectangle with a flat colour / lays a translucent one over it.
void LookFill(const Rect &r, UInt32 color);
void LookBlend(const Rect &r, UInt32 color, int alpha);
// An anti-aliased line.
void LookLine(double h0, double v0, double h1, double v1, UInt32 color, int alpha = 255);
// A rounded rectangle, filled with a vertical gradient and framed.
void LookRoundRect(const Rect &r, int radius, UInt32 top, UInt32 bottom, UInt32 frame);
// Little arrows: a small rounded body split in an up and a down half;
// `pressed` 20 or 21 shows that half pressed.
void LookLittleArrows(const Rect &r, LookState state, SInt16 pressed);
// The chasing arrows at `phase`.
void LookChasingArrows(const Rect &r, UInt32 phase);
