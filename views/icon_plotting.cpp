/*
 * Draws an icon image into the current port pixel by pixel, reading back what lies under each
 * pixel that is not fully transparent and mixing the two by alpha. A plot by resource ID goes
 * through the Icon Services call first. When that answers paramErr for a rectangle that is not
 * null, the local plotter is installed and the plot is tried once more; other errors go back
 * unchanged.
 */
#include "views/icon_plotting.h"

#include "platform/quickdraw/quickdraw.h"

namespace {

// One 8-bit channel of a pixel over another, by alpha, with the transform.
UInt16 VwsMixChn(UInt32 src, UInt16 dst16, unsigned alpha, IconTransformType transform)
{
    unsigned s = src & 0xFF;
    if (transform & kTransformSelected)
        s = s * 5 / 8;
    // Halves the distance to white: 0 becomes 128 and 255 stays. Just the low byte is compared, so
    // higher transform bits do not matter here.
    if ((transform & 0xFF) == kTransformDisabled)
        s = 255 - (255 - s) / 2;
    const unsigned d = dst16 >> 8;
    // Adding 127 rounds to the nearest value: source 1 at alpha 128 over 0 gives 1, not 0.
    const unsigned v = (s * alpha + d * (255 - alpha) + 127) / 255;
    return UInt16(v * 0x101);
}

}  // namespace

OSErr VwsPltIcn(const Rect *rect, IconAlignmentType, IconTransformType transform, const IconImage &image)
{
    if (!rect || image.width <= 0 || image.height <= 0)
        return paramErr;
    const int w = rect->right - rect->left, h = rect->bottom - rect->top;
    const int left = rect->left + (w > image.width ? (w - image.width) / 2 : 0);
    const int top = rect->top + (h > image.height ? (h - image.height) / 2 : 0);
    for (int y = 0; y < image.height && y < h; y++)
        for (int x = 0; x < image.width && x < w; x++) {
            const UInt32 p = image.argb[size_t(y) * size_t(image.width) + size_t(x)];
            const unsigned alpha = p >> 24;
            if (alpha == 0)
                continue;
            RGBColor under;
            GetCPixel(SInt16(left + x), SInt16(top + y), &under);
            RGBColor c{VwsMixChn(p >> 16, under.red, alpha, transform),
                       VwsMixChn(p >> 8, under.green, alpha, transform), VwsMixChn(p, under.blue, alpha, transform)};
            SetCPixel(SInt16(left + x), SInt16(top + y), &c);
        }
    return noErr;
}

OSErr VwsPltIcnID(const Rect *rect, IconAlignmentType align, IconTransformType transform, SInt16 resID)
{
    OSErr e = PlotIconID(rect, align, transform, resID);
    if (e == paramErr && rect) {
        SetIconPlotter(VwsPltIcn);
        e = PlotIconID(rect, align, transform, resID);
    }
    return e;
}
