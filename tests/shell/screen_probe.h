// Reading what the headless screen shows, for the tests that check a
// picture: a pixel, counts of pixels, the ink of text, and where a window's
// rectangles and list rows stand on the screen.  Needs the platform and the
// shell's window records only, so that any window's test program can
// compile it.
#pragma once

#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"

#include <functional>
#include <string>
#include <vector>

namespace screen_probe {

// The screen's colour at a global point as 0xRRGGBB (the screen flushed
// first).  Screenshot tests read what they drew through these.
UInt32 screen_pixel(SInt16 h, SInt16 v);
// How many pixels of a global rectangle the predicate accepts.
int count_pixels(const Rect &r, const std::function<bool(UInt32)> &accept);
// The pixels of a global rectangle, row by row, as 0xRRGGBB.
std::vector<UInt32> grab(const Rect &r);
// The number of pixels of a global rectangle that are exactly `rgb`.
int count_colour(const Rect &r, const RGBColor &rgb);

// A colour as the screen holds it, 0xRRGGBB.
UInt32 rgb_of(const RGBColor &colour);
// The longest horizontal run of pixels that are exactly `rgb` in a global
// rectangle: a line, a box's edge, a band of highlight.
int longest_run(const Rect &r, UInt32 rgb);
// The pixels of a global rectangle darker than mid-grey: what text and
// frames drawn in black leave.
int dark_pixels(const Rect &r);
// A rectangle of a window's port (local coordinates) where it stands on the
// screen.
Rect on_screen(WindowRef window, const Rect &local);
// Page row n (0 the top one shown) of a window's list, across the list's
// width, on the screen.
Rect list_row(WindowRef window, SInt32 pageRow);

// What is drawn in a global rectangle: its pixels inside the smallest box
// that holds every pixel other than `background`, row by row (empty when
// nothing is drawn there).  The same text drawn in the same face, size and
// colour gives the same ink wherever it stands on the screen.
struct Ink {
    int width = 0, height = 0;
    std::vector<UInt32> pixels;
    bool operator==(const Ink &) const = default;
};
Ink ink(const Rect &r, UInt32 background = 0xFFFFFF);
// The ink of bytes drawn black on white at a font and size in an offscreen
// world: what a list or a pane draws for that text, wherever it stands.
Ink text_ink(const std::string &bytes, SInt16 font, SInt16 size);
// The same for UTF-8 text drawn run by run in the faces that hold it
// (DrawUnicodeText), the port's font `font`.
Ink utf8_ink(const std::string &utf8, SInt16 font, SInt16 size);
// Whether the ink stands somewhere inside a global rectangle, pixel for
// pixel on the same background: text_ink() of a row's name and
// shows(list_row(...), ...) say that the row shows that name.
bool shows(const Rect &r, const Ink &ink, UInt32 background = 0xFFFFFF);
// The ink as rows of '#' (dark), '+' (light) and '.' (background), for a
// failure's message.
std::string ink_text(const Ink &ink);

}  // namespace screen_probe
