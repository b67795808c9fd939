// Two hooks we add to the styled-text engine: one draws faint marks for tabs
// and returns on top of the engine's own drawing (so the writer can see
// invisible characters), the other keeps every paragraph on one line unless
// it holds a return, for views that must not wrap.
//
// The previous draw hook and the marks' colour are kept per instance in the
// engine's user-information slots 'icDT', 'icRG' (red high 16 bits, green low)
// and 'icB_' (blue, low 16 bits).  A slot holds 32 bits, so 'icDT' keeps the
// number of the previous hook in a small table of the hooks seen, not the
// hook's address.
#pragma once

#include "platform/text_engine/text_engine.h"

constexpr WESelector kWeeTagDrw = WETag("icDT");
constexpr WESelector kWeeTagClrRG = WETag("icRG");
constexpr WESelector kWeeTagClrB = WETag("icB_");

// The grey the marks are drawn in unless a colour was set.
constexpr UInt16 kWeeInvGry = 0xB800;

// The marks, 8 x 8, one byte per row from the top, 0x80 the leftmost pixel.
// A tab's mark is drawn squeezed into 4 pixels' width.
inline constexpr UInt8 kWeeMrkTab[8] = {0x00, 0x00, 0x10, 0x14, 0x55, 0x14, 0x10, 0x00};
inline constexpr UInt8 kWeeMrkRet[8] = {0x03, 0x03, 0x03, 0x13, 0x33, 0x7E, 0x30, 0x10};

// The draw hook: draws the run with the hook it replaced, then a tab mark at
// each tab and, when the run is the instance's own text (not a copy) and ends
// with a carriage return, a return mark after its last glyph.
void _WEShowInvisiblesDrawText(const char *text, SInt32 length, Fixed slop, SInt16 styleRunPosition, WEReference we);

// Installs the draw hook, keeping the current one in 'icDT'; the first
// failing step's error (later steps not done).
[[nodiscard]] OSErr WEInstallShowInvisiblesHook(WEReference we);
// Puts the kept hook back; the user-information error when none was kept.
[[nodiscard]] OSErr WERemoveShowInvisiblesHook(WEReference we);
Boolean WEIsShowInvisibles(WEReference we);

// The marks' colour; nilHandleErr for no instance; the get answers the
// user-information error when no colour was stored.
[[nodiscard]] OSErr WESetInvisiblesColor(const RGBColor *color, WEReference we);
[[nodiscard]] OSErr WEGetInvisiblesColor(RGBColor *color, WEReference we);

// The line-break hook: a line ends after its first carriage return
// (smBreakWord), else at the end of the text given (smBreakOverflow), whatever
// its width.
SInt16 _WENoWrapLineBreak(const char *text, SInt32 length, SInt32 textStart, SInt32 textEnd, Fixed *textWidth,
                          SInt32 *textOffset, WEReference we);
[[nodiscard]] OSErr WEInstallCrOnlyHook(WEReference we);
// Back to the engine's own line breaking.
[[nodiscard]] OSErr WERemoveCrOnlyHook(WEReference we);
Boolean WEIsCrOnly(WEReference we);
