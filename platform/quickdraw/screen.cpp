// The screen buffer, its port and its graphics device.
#include "platform/quickdraw/screen.h"

#include <algorithm>
#include <vector>

#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"

namespace {

// Owns the one screen: its pixels, pixel map, port and device, all in a function-local static.
// Initialising and resizing both go through make, while the calls that reach the screen run ensure
// first, so one made before QDScreenInit creates a screen of the default size. The two master
// pointers let the embedded map and device be handed out as handles whose addresses stay the same
// across a resize.
struct Screen {
    bool ready = false;
    std::vector<UInt32> pixels;
    PixMap map{};
    PixMap *mapMaster = &map;
    CGrafPort port{};
    GDevice device{};
    GDevice *deviceMaster = &device;
};

Screen &screen()
{
    static Screen s;
    return s;
}

void make(SInt16 width, SInt16 height, bool keep)
{
    Screen &s = screen();
    width = std::clamp<SInt16>(width, 64, 8192);
    height = std::clamp<SInt16>(height, 64, 8192);
    std::vector<UInt32> pixels(size_t(width) * size_t(height), 0x00FFFFFFu);
    if (keep && s.ready) {
        // Only the overlap at the top left is kept: going from 640 x 480 to 800 x 600 copies 640
        // pixels in each of 480 rows, and the rest stays white.
        int w = std::min<int>(width, s.map.bounds.right), h = std::min<int>(height, s.map.bounds.bottom);
        for (int y = 0; y < h; ++y)
            std::copy_n(s.pixels.begin() + long(y) * s.map.bounds.right, w, pixels.begin() + long(y) * width);
    }
    // The port is closed while its old pixels still exist, then opened again below on the new map.
    if (s.ready)
        CloseCPort(&s.port);
    s.pixels.swap(pixels);
    // The swap brought in different storage, so baseAddr has to be set again along with the new
    // row size and bounds.
    s.map.baseAddr = reinterpret_cast<Ptr>(s.pixels.data());
    s.map.rowBytes = SInt32(width) * 4;
    s.map.bounds = Rect{0, 0, height, width};
    s.map.pixelType = 16;
    s.map.pixelSize = 32;
    s.map.cmpCount = 3;
    s.map.cmpSize = 8;
    s.ready = true;
    (void)OpenCPort(&s.port, &s.mapMaster);  // memFullErr at start-up: nothing can run then anyway
    s.device.gdPMap = &s.mapMaster;
    s.device.gdRect = s.map.bounds;
    s.device.gdNextGD = nullptr;
    // The whole screen is new.
    QDAddRectToDirtyRegion(&s.port, &s.map.bounds);
}

void ensure()
{
    if (!screen().ready)
        make(kQDDefaultScreenWidth, kQDDefaultScreenHeight, false);
}

}  // namespace

void QDScreenInit(SInt16 width, SInt16 height) { make(width, height, false); }

void QDScreenResize(SInt16 width, SInt16 height) { make(width, height, true); }

CGrafPtr QDScreenPort()
{
    ensure();
    return &screen().port;
}

PixMapHandle QDScreenPixMap()
{
    ensure();
    return &screen().mapMaster;
}

Rect *QDScreenBounds(Rect *r)
{
    ensure();
    if (r)
        *r = screen().map.bounds;
    return r;
}

BitMap *GetQDGlobalsScreenBits(BitMap *screenBits)
{
    ensure();
    // The record is copied but the pixels are shared, so a copy taken before a resize holds an
    // outdated baseAddr and bounds.
    if (screenBits)
        *screenBits = screen().map;
    return screenBits;
}

SInt16 GetMBarHeight() { return kQDMenuBarHeight; }

GDHandle GetMainDevice()
{
    ensure();
    return &screen().deviceMaster;
}

GDHandle GetGDevice() { return GetMainDevice(); }

void SetGDevice(GDHandle) {}

GDHandle GetNextDevice(GDHandle) { return nullptr; }

GDHandle GetDeviceList() { return GetMainDevice(); }

UInt32 QDScreenPixel(SInt16 h, SInt16 v)
{
    ensure();
    const Screen &s = screen();
    // Bounds start at (0, 0), so right and bottom are the width and height. A point outside
    // answers 0, the same value as a black pixel.
    if (h < 0 || v < 0 || h >= s.map.bounds.right || v >= s.map.bounds.bottom)
        return 0;
    return s.pixels[size_t(v) * size_t(s.map.bounds.right) + size_t(h)] & 0xFFFFFF;
}
