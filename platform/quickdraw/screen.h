// The screen: one 32-bit pixel buffer the size of the host window (1280 x 800
// unless the driver says otherwise), with the menu bar across its top, and the
// graphics device that describes it.
//
// QuickDraw keeps the buffer; the Window Manager draws windows onto it and the
// host driver shows it.  The screen's port (QDScreenPort) is the current port
// until another is set and is what the menu bar draws into.
#pragma once

#include "platform/quickdraw/qd_types.h"

constexpr SInt16 kQDDefaultScreenWidth = 1280;
constexpr SInt16 kQDDefaultScreenHeight = 800;
constexpr SInt16 kQDMenuBarHeight = 20;

// Makes (or remakes) the screen buffer at the given size, white, and resets the
// screen port.  Sizes are clamped to 64..8192.  Done on first use with the
// default size; the host start-up calls it with the window's size.
void QDScreenInit(SInt16 width, SInt16 height);
// Resizes the screen keeping its top-left pixels (new area white).
void QDScreenResize(SInt16 width, SInt16 height);

CGrafPtr QDScreenPort();
PixMapHandle QDScreenPixMap();
// The screen's rectangle, (0, 0, height, width); answers `r`.
Rect *QDScreenBounds(Rect *r);
// The screen as a BitMap, for CopyBits; answers `screenBits`.
BitMap *GetQDGlobalsScreenBits(BitMap *screenBits);
SInt16 GetMBarHeight();

// The graphics device of the screen (the only one): its rectangle and map.
GDHandle GetMainDevice();
GDHandle GetGDevice();
void SetGDevice(GDHandle gdh);
// NULL: there is one screen.
GDHandle GetNextDevice(GDHandle curDevice);
GDHandle GetDeviceList();

// A pixel of the screen (0x00RRGGBB), for tests.
UInt32 QDScreenPixel(SInt16 h, SInt16 v);
