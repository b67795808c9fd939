/*
 * Turns what the headless screen holds into numbers and pixel lists that a test can compare. The
 * readers flush the window manager's drawing first, then fetch pixels through one bounds-checked
 * function. An ink is the tight box around the pixels that differ from a background; the same
 * routine cuts it from the screen and from text drawn offscreen, so shows() can search a screen
 * area for text that was rendered separately. Rectangles leave out their right and bottom edges,
 * and window-local ones must go through on_screen() first.
 */
#include "tests/shell/screen_probe.h"

#include <algorithm>

#include "platform/quickdraw/screen.h"
#include "platform/quickdraw/unicode_text.h"
#include "platform/windows/windows.h"
#include "shell/window_base.h"

namespace screen_probe {

namespace {

// The caller flushes beforehand, so that a loop over a rectangle does not flush for each pixel. A
// point off the screen reads as 0, the same as black, so dark_pixels() counts it.
UInt32 pixelOfFlushedScreen(SInt16 h, SInt16 v)
{
    PixMapHandle pm = QDScreenPixMap();
    const Rect b = (*pm)->bounds;
    if (h < b.left || h >= b.right || v < b.top || v >= b.bottom)
        return 0;
    const auto *px = reinterpret_cast<const UInt32 *>((*pm)->baseAddr);
    // The bounds need not start at 0, hence the offsets. With bounds at 0,0 and rowBytes 2560, the
    // point h 3, v 2 is index 2 * 640 + 3 = 1283. The mask drops the top byte, leaving 0xRRGGBB.
    return px[size_t(v - b.top) * size_t((*pm)->rowBytes / 4) + size_t(h - b.left)] & 0xFFFFFF;
}

}  // namespace

UInt32 screen_pixel(SInt16 h, SInt16 v)
{
    WMFlushScreen();
    return pixelOfFlushedScreen(h, v);
}

int count_pixels(const Rect &r, const std::function<bool(UInt32)> &accept)
{
    WMFlushScreen();
    int n = 0;
    for (SInt16 v = r.top; v < r.bottom; v++)
        for (SInt16 h = r.left; h < r.right; h++)
            n += accept(pixelOfFlushedScreen(h, v)) ? 1 : 0;
    return n;
}

std::vector<UInt32> grab(const Rect &r)
{
    WMFlushScreen();
    std::vector<UInt32> out;
    for (SInt16 v = r.top; v < r.bottom; v++)
        for (SInt16 h = r.left; h < r.right; h++)
            out.push_back(pixelOfFlushedScreen(h, v));
    return out;
}

UInt32 rgb_of(const RGBColor &colour)
{
    // Keeps the high byte of each 16-bit channel: 0xFFFF, 0x8000, 0x0000 becomes 0xFF8000.
    return UInt32(colour.red >> 8) << 16 | UInt32(colour.green >> 8) << 8 | UInt32(colour.blue >> 8);
}

int count_colour(const Rect &r, const RGBColor &rgb)
{
    const UInt32 want = rgb_of(rgb);
    return count_pixels(r, [want](UInt32 px) { return px == want; });
}

int longest_run(const Rect &r, UInt32 rgb)
{
    WMFlushScreen();
    int longest = 0;
    for (SInt16 v = r.top; v < r.bottom; v++) {
        int run = 0;
        for (SInt16 h = r.left; h < r.right; h++) {
            run = pixelOfFlushedScreen(h, v) == rgb ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

int dark_pixels(const Rect &r)
{
    // The channels are summed without weights against 384: 0x7F7F7F gives 381 and counts, 0x808080
    // gives 384 and does not, and pure red at 255 counts as dark.
    return count_pixels(r, [](UInt32 px) { return (px >> 16 & 255) + (px >> 8 & 255) + (px & 255) < 3 * 0x80; });
}

Rect on_screen(WindowRef window, const Rect &local)
{
    GrafPtr saved;
    GetPort(&saved);
    // LocalToGlobal converts by the current port, so the window's port is set for the two corners
    // and the caller's port put back after them.
    SetPortWindowPort(window);
    Point topLeft{local.top, local.left}, bottomRight{local.bottom, local.right};
    LocalToGlobal(&topLeft);
    LocalToGlobal(&bottomRight);
    SetPort(saved);
    return Rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
}

Rect list_row(WindowRef window, SInt32 pageRow)
{
    const WinLst &lst = WinRfcGet(window)->lst;
    // With lst.rect.top 30 and a row height of 12, page row 2 starts at 54 and ends at 66. Nothing
    // checks that the row lies inside the list.
    const SInt16 height = WinGetHgt(window), top = SInt16(lst.rect.top + pageRow * height);
    return on_screen(window, Rect{top, lst.rect.left, SInt16(top + height), lst.rect.right});
}

namespace {

Ink inkOf(const std::vector<UInt32> &px, int w, int h, UInt32 background)
{
    // Starting past the opposite edges lets the first differing pixel set all four limits; right
    // stays -1 when there is none, and the ink is then empty.
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (px[size_t(y * w + x)] != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    Ink out;
    if (right < 0)
        return out;
    out.width = right - left + 1;
    out.height = bottom - top + 1;
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++)
            out.pixels.push_back(px[size_t(y * w + x)]);
    return out;
}

}  // namespace

Ink ink(const Rect &r, UInt32 background) { return inkOf(grab(r), r.right - r.left, r.bottom - r.top, background); }

namespace {

// The ink of what `draw` draws black on white at the pen in an offscreen
// world whose font and size are set.
template <typename Draw> Ink drawn_ink(SInt16 font, SInt16 size, Draw draw)
{
    const Rect bounds{0, 0, 80, 1200};
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != noErr || !world)
        return Ink{};
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    GetGWorld(&savedPort, &savedDevice);
    SetGWorld(world, nullptr);
    BackColor(whiteColor);
    EraseRect(&bounds);
    ForeColor(blackColor);
    TextFont(font);
    TextSize(size);
    TextFace(normal);
    MoveTo(20, 50);
    draw();
    PixMapHandle pm = GetGWorldPixMap(world);
    const auto *base = reinterpret_cast<const UInt8 *>(GetPixBaseAddr(pm));
    const SInt32 rowBytes = GetPixRowBytes(pm);
    const int w = bounds.right, h = bounds.bottom;
    std::vector<UInt32> px;
    // The pixels are copied out before the world is disposed, since base points into its memory.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            px.push_back(reinterpret_cast<const UInt32 *>(base + y * rowBytes)[x] & 0xFFFFFF);
    SetGWorld(savedPort, savedDevice);
    DisposeGWorld(world);
    return inkOf(px, w, h, 0xFFFFFF);
}

}  // namespace

Ink text_ink(const std::string &bytes, SInt16 font, SInt16 size)
{
    return drawn_ink(font, size, [&bytes] { DrawText(bytes.data(), 0, SInt16(bytes.size())); });
}

Ink utf8_ink(const std::string &utf8, SInt16 font, SInt16 size)
{
    return drawn_ink(font, size, [&utf8] { DrawUnicodeText(utf8); });
}

bool shows(const Rect &r, const Ink &want, UInt32 background)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    // An empty ink would match at the first position tried, so it is refused here; so is one
    // larger than the rectangle.
    if (want.pixels.empty() || want.width > w || want.height > h)
        return false;
    const std::vector<UInt32> px = grab(r);
    for (int y = 0; y + want.height <= h; y++)
        for (int x = 0; x + want.width <= w; x++) {
            bool same = true;
            for (int j = 0; j < want.height && same; j++)
                for (int i = 0; i < want.width && same; i++) {
                    const UInt32 p = want.pixels[size_t(j * want.width + i)];
                    // Pure white in the wanted ink stands for its background and is matched
                    // against the given one. Other pixels must be equal, so blended edges drawn on
                    // white do not match on a coloured background.
                    same = px[size_t((y + j) * w + x + i)] == (p == 0xFFFFFF ? background : p);
                }
            if (same)
                return true;
        }
    return false;
}

std::string ink_text(const Ink &ink)
{
    std::string out;
    for (int y = 0; y < ink.height; y++) {
        for (int x = 0; x < ink.width; x++) {
            const UInt32 p = ink.pixels[size_t(y * ink.width + x)];
            const UInt32 sum = (p >> 16 & 255) + (p >> 8 & 255) + (p & 255);
            // The limits on the channel sum are 384 and 720: 0x000000 prints '#', 0xC0C0C0 (576)
            // prints '+', and 0xF0F0F0 (720) already prints '.'.
            out += sum < 3 * 0x80 ? '#' : sum < 3 * 0xF0 ? '+' : '.';
        }
        out += '\n';
    }
    return out;
}

}  // namespace screen_probe
