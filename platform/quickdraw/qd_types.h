// QuickDraw's records and constants: colours, patterns, pixel maps, ports,
// regions, pictures, cursors and the transfer modes.
//
// Every pixel map here is 32 bits deep: one UInt32 per pixel holding 0x00RRGGBB
// (the top byte is ignored and written as 0).  Depth 0 asked of NewGWorld means
// the screen's depth, which is 32.
#pragma once

#include "platform/toolbox_types.h"

// ---------------------------------------------------------------- colours

struct RGBColor {
    UInt16 red;
    UInt16 green;
    UInt16 blue;
};

// The eight classic colour constants of ForeColor and BackColor.
enum : long {
    whiteColor = 30,
    blackColor = 33,
    yellowColor = 69,
    magentaColor = 137,
    redColor = 205,
    cyanColor = 273,
    greenColor = 341,
    blueColor = 409,
};

// ---------------------------------------------------------------- patterns

// An 8 x 8 one-bit pattern: bit 7 of pat[0] is the top-left pixel; a set bit
// takes the foreground colour, a clear bit the background colour.
struct Pattern {
    UInt8 pat[8];
};

// A pattern in colour ('ppat'), or a one-bit pattern made into one.  Made by
// NewPixPat, GetPixPat or NewPixPatFromData; disposed by DisposePixPat.
struct PixPat {
    SInt16 patType;  // 0: the one-bit pattern pat1Data; 1: the full-colour image
    SInt16 width;    // image size in pixels (type 1), 8 x 8 for type 0
    SInt16 height;
    UInt32 *pixels;    // width * height pixels 0x00RRGGBB (type 1), else NULL
    Pattern pat1Data;  // the one-bit form, used where no colour is possible
};
using PixPatPtr = PixPat *;
using PixPatHandle = PixPat **;

// ---------------------------------------------------------------- pixel maps

// A pixel map.  BitMap is the same record: every map is 32 bits deep, so a
// pointer to a pixel map may be passed wherever the calls take a BitMap.
struct PixMap {
    Ptr baseAddr;      // first pixel of the top row
    SInt32 rowBytes;   // bytes from one row to the next (a multiple of 4)
    Rect bounds;       // local coordinates of the map: pixel (0, 0) is (bounds.left, bounds.top)
    SInt16 pixelType;  // 16: direct colour
    SInt16 pixelSize;  // 32
    SInt16 cmpCount;   // 3
    SInt16 cmpSize;    // 8
};
using BitMap = PixMap;
using PixMapPtr = PixMap *;
using PixMapHandle = PixMap **;
using BitMapPtr = BitMap *;

// ---------------------------------------------------------------- regions

// A region: any set of pixels, kept as bands of rectangles.  Opaque; made by
// NewRgn and disposed by DisposeRgn.  Coordinates run from -32768 to 32767.
struct QDRegion;
using RgnHandle = QDRegion *;

// ---------------------------------------------------------------- pictures

// A picture: a handle whose block holds the picture exactly as stored in a
// 'PICT' resource or file: a 2-byte size, the 8-byte frame (top, left,
// bottom, right), then the opcodes, all big-endian.  The size field is not
// relied on (it may be 0); the handle's size is.  Use GetPictureFrame and
// SetPictureFrame to read and write the frame.
struct Picture {
    UInt8 picSize[2];
    UInt8 picFrame[8];
};
using PicPtr = Picture *;
using PicHandle = Picture **;
static_assert(sizeof(Picture) == 10);

// ---------------------------------------------------------------- polygons

// A polygon: its bounding box and its points, in the order drawn.  Made by
// OpenPoly ... ClosePoly, disposed by KillPoly.
struct Polygon {
    SInt16 polySize;  // bytes of the stored record: 10 + 4 * points
    Rect polyBBox;
    SInt16 pointCount;
    Point polyPoints[1];  // pointCount points
};
using PolyPtr = Polygon *;
using PolyHandle = Polygon **;

// ---------------------------------------------------------------- cursors

// A 16 x 16 cursor exactly as stored in a 'CURS' resource (68 bytes,
// big-endian): the image rows, the mask rows, the hot spot (v, h).  So the 68
// bytes of a resource may be copied into one as they stand.  In each row bit 15
// (the first byte's high bit) is the leftmost pixel.  Image 1 and mask 1 is
// black, image 0 and mask 1 white, mask 0 transparent (image 1 there inverts
// what is under it; shown as black here).
struct Cursor {
    UInt8 data[32];
    UInt8 mask[32];
    UInt8 hotSpot[4];
};
using CursPtr = Cursor *;
using CursHandle = Cursor **;
static_assert(sizeof(Cursor) == 68);

// System cursor ids understood by GetCursor even without a resource.
enum : SInt16 {
    iBeamCursor = 1,
    crossCursor = 2,
    plusCursor = 3,
    watchCursor = 4,
};

// ---------------------------------------------------------------- text

using Style = UInt8;
using StyleParameter = SInt16;
enum : Style {
    normal = 0,
    bold = 1,
    italic = 2,
    underline = 4,
    outline = 8,
    shadow = 16,
    condense = 32,
    extend = 64,
};

struct FontInfo {
    SInt16 ascent;
    SInt16 descent;
    SInt16 widMax;
    SInt16 leading;
};

// Font numbers that always exist.
enum : SInt16 {
    systemFont = 0,
    applFont = 1,
};

// ---------------------------------------------------------------- transfer modes

enum : SInt16 {
    srcCopy = 0,
    srcOr = 1,
    srcXor = 2,
    srcBic = 3,
    notSrcCopy = 4,
    notSrcOr = 5,
    notSrcXor = 6,
    notSrcBic = 7,
    patCopy = 8,
    patOr = 9,
    patXor = 10,
    patBic = 11,
    notPatCopy = 12,
    notPatOr = 13,
    notPatXor = 14,
    notPatBic = 15,
    blend = 32,
    addPin = 33,
    addOver = 34,
    subPin = 35,
    transparent = 36,
    addMax = 37,
    subOver = 38,
    adMin = 39,
    addMin = 39,  // the same mode under its other name
    grayishTextOr = 49,
    hilite = 50,
    hilitetransfermode = 50,
    ditherCopy = 64,  // flag added to a mode; ignored (every map is 32 bits deep)
};

// Bit of the low-memory hilite mode byte (LMGetHiliteMode): while it is clear,
// the next inverting drawing call highlights instead and sets it again.
constexpr UInt8 pHiliteBit = 0;

// ---------------------------------------------------------------- pen state

struct PenState {
    Point pnLoc;
    Point pnSize;
    SInt16 pnMode;
    Pattern pnPat;
};

// ---------------------------------------------------------------- drawing procedures

// The bottleneck procedures of a port.  A port whose procedures are NULL uses
// the standard ones (the Std... calls).  SetStdCProcs fills a record with the
// standard procedures; a program may then replace some of them, e.g. putPicProc
// to receive the data of a picture being recorded.
enum GrafVerb : SInt16 {
    kQDGrafVerbFrame = 0,
    kQDGrafVerbPaint = 1,
    kQDGrafVerbErase = 2,
    kQDGrafVerbInvert = 3,
    kQDGrafVerbFill = 4,
};
using GrafVerbParam = SInt16;
enum : SInt16 { frame = 0, paint = 1, erase = 2, invert = 3, fill = 4 };

using QDTextProcPtr = void (*)(SInt16 byteCount, const void *textBuf, Point numer, Point denom);
using QDLineProcPtr = void (*)(Point newPt);
using QDRectProcPtr = void (*)(GrafVerbParam verb, const Rect *r);
using QDRRectProcPtr = void (*)(GrafVerbParam verb, const Rect *r, SInt16 ovalWidth, SInt16 ovalHeight);
using QDOvalProcPtr = void (*)(GrafVerbParam verb, const Rect *r);
using QDPolyProcPtr = void (*)(GrafVerbParam verb, PolyHandle poly);
using QDRgnProcPtr = void (*)(GrafVerbParam verb, RgnHandle rgn);
using QDBitsProcPtr = void (*)(const BitMap *srcBits, const Rect *srcRect, const Rect *dstRect, SInt16 mode,
                               RgnHandle maskRgn);
using QDCommentProcPtr = void (*)(SInt16 kind, SInt16 dataSize, Handle dataHandle);
using QDTxMeasProcPtr = SInt16 (*)(SInt16 byteCount, const void *textAddr, Point *numer, Point *denom, FontInfo *info);
using QDGetPicProcPtr = void (*)(void *dataPtr, SInt16 byteCount);
using QDPutPicProcPtr = void (*)(const void *dataPtr, SInt16 byteCount);

struct CQDProcs {
    QDTextProcPtr textProc;
    QDLineProcPtr lineProc;
    QDRectProcPtr rectProc;
    QDRRectProcPtr rRectProc;
    QDOvalProcPtr ovalProc;
    QDPolyProcPtr polyProc;
    QDRgnProcPtr rgnProc;
    QDBitsProcPtr bitsProc;
    QDCommentProcPtr commentProc;
    QDTxMeasProcPtr txMeasProc;
    QDGetPicProcPtr getPicProc;
    QDPutPicProcPtr putPicProc;
};
using CQDProcsPtr = CQDProcs *;
using QDProcs = CQDProcs;
using QDProcsPtr = CQDProcs *;

// ---------------------------------------------------------------- ports

struct PictureRecorder;  // the state of a picture being recorded (pictures.cpp)
struct PolygonRecorder;  // the state of a polygon being recorded (drawing.cpp)

// A colour graphics port.  Windows, dialogs, offscreen worlds and the screen
// each have one.  Fields are reached through the accessor calls of ports.h;
// the record is public so that the Window Manager can embed and set up ports.
struct CGrafPort {
    PixMapHandle portPixMap;  // the pixels drawn into (bounds = local coordinates)
    Rect portRect;            // the port's own rectangle in local coordinates
    RgnHandle visRgn;         // the visible part (local coordinates)
    RgnHandle clipRgn;        // the clip region (local coordinates)
    RGBColor rgbFgColor;
    RGBColor rgbBkColor;
    Pattern bkPat;          // one-bit background pattern (used when bkPixPat is NULL)
    PixPatHandle bkPixPat;  // colour background pattern or NULL
    Pattern pnPat;
    PixPatHandle pnPixPat;  // colour pen pattern or NULL
    Pattern fillPat;
    PixPatHandle fillPixPat;  // colour fill pattern or NULL
    Point pnLoc;
    Point pnSize;
    SInt16 pnMode;
    SInt16 pnVis;  // 0 visible; negative hidden (HidePen/ShowPen)
    SInt16 txFont;
    Style txFace;
    SInt16 txMode;
    SInt16 txSize;
    Fixed spExtra;
    RGBColor hiliteColor;       // the colour of the hilite transfer mode
    RGBColor opColor;           // weight of blend, pin of addPin and subPin
    CQDProcsPtr grafProcs;      // NULL: the standard procedures
    Point globalOffset;         // screen position of the map's pixel (0, 0)
    RgnHandle dirtyRgn;         // pixels changed since the last flush (map pixel coordinates)
    PictureRecorder *picSave;   // the picture being recorded, or NULL
    PolygonRecorder *polySave;  // the polygon being recorded, or NULL
    void *owner;                // the window or dialog owning the port, or NULL
    Boolean ownsPixels;         // the port allocated its pixels (offscreen worlds)
    Boolean pixelsLocked;       // LockPixels state (informative; pixels never move)
};
using CGrafPtr = CGrafPort *;
using GrafPort = CGrafPort;
using GrafPtr = CGrafPort *;
using GWorldPtr = CGrafPort *;

// A graphics device: the screen.
struct GDevice {
    PixMapHandle gdPMap;
    Rect gdRect;
    struct GDevice **gdNextGD;
};
using GDPtr = GDevice *;
using GDHandle = GDevice **;

// Flags of NewGWorld and UpdateGWorld.
using GWorldFlags = UInt32;
enum : GWorldFlags {
    pixPurge = 1u << 0,
    noNewDevice = 1u << 1,
    useTempMem = 1u << 2,
    keepLocal = 1u << 3,
    pixelsPurgeable = 1u << 6,
    pixelsLocked = 1u << 7,
};

// Result codes of the QuickDraw calls.
enum : OSErr {
    noMemForPictPlaybackErr = -145,
    rgnOverflowErr = -147,
    pixMapTooDeepErr = -148,
    insufficientStackErr = -149,
    cMatchErr = -150,
    cTempMemErr = -151,
    cNoMemErr = -152,
    cRangeErr = -153,
    cProtectErr = -154,
    cDevErr = -155,
    cResErr = -156,
    rgnTooBigErr = -500,
};
