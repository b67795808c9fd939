// Image calls on our decoders: DecompressImage and graphics importers.
#include "platform/services/image_import.h"

#include <cstring>
#include <vector>

#include "platform/memory/memory.h"
#include "platform/quickdraw/copy_bits.h"
#include "platform/quickdraw/pictures.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"

// Draws compressed image data into 32-bit pixel maps and turns image files into pictures, leaving
// the decoding itself to the decoders. DecompressImage takes its data from the caller and decodes
// by the codec in the description. An importer instead holds the bytes of one file, and the bounds
// and picture calls each decode those bytes afresh, since no pixels are kept between calls. Both
// routes end in DrawDecoded, which scales, clips and blends. An importer lives from
// GetGraphicsImporterForFile until CloseComponent frees it.
struct GraphicsImporter {
    std::vector<std::uint8_t> bytes;
};

namespace {

UInt32 ReadU32(const UInt8 *p) { return UInt32(p[0]) << 24 | UInt32(p[1]) << 16 | UInt32(p[2]) << 8 | p[3]; }
UInt16 ReadU16(const UInt8 *p) { return UInt16(p[0] << 8 | p[1]); }

// Lays the image's srcRect over dstRect of a 32-bit map.
void DrawDecoded(const DecodedImage &img, PixMap &map, const Rect &src, const Rect &dst, RgnHandle mask)
{
    int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    int sw = src.right - src.left, sh = src.bottom - src.top;
    // An empty or inverted rectangle draws nothing, and this test also keeps the divisions by dh
    // and dw below from dividing by zero.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    for (int y = 0; y < dh; y++) {
        int my = dst.top + y;
        if (my < map.bounds.top || my >= map.bounds.bottom)
            continue;
        // Multiplying before dividing picks the nearest earlier source row: 2 rows drawn over 4
        // use rows 0, 0, 1, 1, and 4 rows over 2 use rows 0 and 2. The check that follows skips
        // rows of a srcRect that reaches outside the image.
        long sy = src.top + long(y) * sh / dh;
        if (sy < 0 || UInt32(sy) >= img.height)
            continue;
        auto *row = reinterpret_cast<UInt32 *>(map.baseAddr + long(my - map.bounds.top) * map.rowBytes);
        for (int x = 0; x < dw; x++) {
            int mx = dst.left + x;
            if (mx < map.bounds.left || mx >= map.bounds.right)
                continue;
            // The mask is tested with map coordinates, the same ones dstRect uses, and Point takes
            // the vertical value first.
            if (mask && !PtInRgn(Point{SInt16(my), SInt16(mx)}, mask))
                continue;
            long sx = src.left + long(x) * sw / dw;
            if (sx < 0 || UInt32(sx) >= img.width)
                continue;
            const std::uint8_t *p = img.rgba.data() + (size_t(sy) * img.width + size_t(sx)) * 4;
            UInt32 &out = row[mx - map.bounds.left];
            int a = p[3];
            int r = p[0], g = p[1], b = p[2];
            // Blends with the pixel already there; 127 is added to round to nearest. Black at
            // alpha 128 over white gives (0 + 255 * 127 + 127) / 255 = 127.
            if (a != 255) {
                int or_ = int(out >> 16 & 0xFF), og = int(out >> 8 & 0xFF), ob = int(out & 0xFF);
                r = (r * a + or_ * (255 - a) + 127) / 255;
                g = (g * a + og * (255 - a) + 127) / 255;
                b = (b * a + ob * (255 - a) + 127) / 255;
            }
            out = UInt32(r) << 16 | UInt32(g) << 8 | UInt32(b);
        }
    }
}

}  // namespace

OSErr EnterMovies() { return noErr; }
void ExitMovies() {}

OSErr DecompressImage(const void *data, SInt32 dataSize, ImageDescriptionHandle desc, PixMapHandle dst,
                      const Rect *srcRect, const Rect *dstRect, SInt16 mode, RgnHandle mask)
{
    // The handle's size is checked here because the fixed-offset reads below rely on a full
    // description.
    if (!data || dataSize <= 0 || !desc || !*desc || GetHandleSize(desc) < kImageDescSize || !dst || !*dst ||
        !srcRect || !dstRect || mode != 0 || (*dst)->pixelSize != 32 || !(*dst)->baseAddr)
        return paramErr;
    const auto *d = reinterpret_cast<const UInt8 *>(*desc);
    UInt32 codec = ReadU32(d + kImageDescOffCodec);
    UInt16 w = ReadU16(d + kImageDescOffWidth), h = ReadU16(d + kImageDescOffHeight);
    // The fields are 16-bit, so a description can ask for up to 65535 a side; a zero side is
    // reported as bad format, not as too big.
    if (!ImageSizeAllowed(w, h))
        return w == 0 || h == 0 ? kImageErrFormat : kImageErrTooBig;
    std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t *>(data), size_t(dataSize));
    DecodedImage img;
    OSErr err;
    if (codec == FOUR_CHAR_CODE("jpeg"))
        err = ImageDecodeJpeg(bytes, &img);
    else if (codec == FOUR_CHAR_CODE("png "))
        err = ImageDecodePng(bytes, &img);
    else if (codec == FOUR_CHAR_CODE("gif "))
        err = ImageDecodeGif(bytes, &img);
    else
        return kImageErrUnknown;
    if (err != noErr)
        return err;
    // The caller chose srcRect from the description, so a decoded size that differs is refused
    // before anything is drawn.
    if (img.width != w || img.height != h)
        return kImageErrFormat;
    DrawDecoded(img, **dst, *srcRect, *dstRect, mask);
    return noErr;
}

OSErr GetGraphicsImporterForFile(const FSSpec *file, GraphicsImportComponent *importer)
{
    if (!importer)
        return paramErr;
    *importer = nullptr;
    SInt16 ref = 0;
    OSErr err = FSpOpenDF(file, fsRdPerm, &ref);
    if (err != noErr)
        return err;
    long eof = 0;
    err = GetEOF(ref, &eof);
    // Checked before the resize, so an oversized file never has a buffer made for it.
    if (err == noErr && eof > kImageMaxFileSize)
        err = kImageErrTooBig;
    auto *imp = new GraphicsImporter;
    if (err == noErr) {
        imp->bytes.resize(size_t(eof));
        long count = eof;
        if (eof > 0)
            err = FSRead(ref, &count, imp->bytes.data());
        // A read that ends early without an error still counts as a failure, so an importer always
        // holds the whole file.
        if (err == noErr && count != eof)
            err = eofErr;
    }
    (void)FSClose(ref);  // opened for reading: nothing to write back
    // Only the format is settled here; damaged data shows up later, when a bounds or picture call
    // decodes it.
    if (err == noErr && ImageSniff(imp->bytes) == ImageFormat::unknown)
        err = kImageErrUnknown;
    if (err != noErr) {
        delete imp;
        return err;
    }
    *importer = imp;
    return noErr;
}

OSErr GraphicsImportGetNaturalBounds(GraphicsImportComponent importer, Rect *bounds)
{
    if (!importer || !bounds)
        return paramErr;
    DecodedImage img;
    OSErr err = ImageDecode(importer->bytes, &img);
    if (err != noErr)
        return err;
    *bounds = Rect{0, 0, SInt16(img.height), SInt16(img.width)};
    return noErr;
}

OSErr GraphicsImportGetAsPicture(GraphicsImportComponent importer, PicHandle *picture)
{
    if (!importer || !picture)
        return paramErr;
    *picture = nullptr;
    DecodedImage img;
    OSErr err = ImageDecode(importer->bytes, &img);
    if (err != noErr)
        return err;
    // The decoders' cap of 16384 a side keeps both casts within SInt16.
    Rect frame{0, 0, SInt16(img.height), SInt16(img.width)};
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, 32, &frame, nullptr, nullptr, 0) != noErr || !world)
        return memFullErr;
    // The caller's port and device are saved here and put back before the world is disposed, so
    // the current port is never a disposed one.
    CGrafPtr savePort;
    GDHandle saveDevice;
    GetGWorld(&savePort, &saveDevice);
    SetGWorld(world, nullptr);
    PixMapHandle pm = GetGWorldPixMap(world);
    LockPixels(pm);
    // White under the image, so transparent pixels show as the page.
    for (int y = 0; y < frame.bottom; y++) {
        auto *row = reinterpret_cast<UInt32 *>((*pm)->baseAddr + long(y) * (*pm)->rowBytes);
        for (int x = 0; x < frame.right; x++)
            row[x] = 0xFFFFFF;
    }
    DrawDecoded(img, **pm, frame, frame, nullptr);
    // Copying the world onto itself changes no pixels; it is done so that the open picture records
    // them.
    PicHandle pic = OpenCPicture(&frame);
    if (pic) {
        const BitMap *bits = GetPortBitMapForCopyBits(world);
        CopyBits(bits, bits, &frame, &frame, srcCopy, nullptr);
        ClosePicture();
    }
    UnlockPixels(pm);
    SetGWorld(savePort, saveDevice);
    DisposeGWorld(world);
    // Tested only after the clean-up, so a failed picture leaves neither the world nor the port
    // change behind.
    if (!pic)
        return memFullErr;
    *picture = pic;
    return noErr;
}

OSErr CloseComponent(GraphicsImportComponent importer)
{
    delete importer;
    return noErr;
}
