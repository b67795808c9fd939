/*
 * Builds a region from the pixels an icon's mask covers. A resource ID is resolved to a suite, the
 * suite is decoded to one image chosen by the rectangle's shorter side, and that image is scanned
 * row by row into the caller's region. Errors pass up through the same chain, and the suite opened
 * for an ID is disposed before its result is returned.
 */
#include "platform/quickdraw/icon_regions.h"

OSErr IconImageToRgn(RgnHandle rgn, const Rect *iconRect, const IconImage &image)
{
    if (!rgn || !iconRect)
        return paramErr;
    SetEmptyRgn(rgn);
    const int w = iconRect->right - iconRect->left, h = iconRect->bottom - iconRect->top;
    // An empty rectangle or image, or too few pixels for the stated size, counts as success with
    // an empty region; the size test also keeps the row reads below in bounds.
    if (w <= 0 || h <= 0 || image.width <= 0 || image.height <= 0 ||
        image.argb.size() < size_t(image.width) * size_t(image.height))
        return noErr;
    // A 16-wide image in a 32-wide rectangle starts 8 pixels in; a wider image starts at the left
    // edge and the loop bounds cut it.
    const int left = iconRect->left + (w > image.width ? (w - image.width) / 2 : 0);
    const int top = iconRect->top + (h > image.height ? (h - image.height) / 2 : 0);
    RgnHandle run = NewRgn();
    if (!run)
        return memFullErr;
    // One rectangle per horizontal run of covered pixels.
    for (int y = 0; y < image.height && y < h; y++) {
        const UInt32 *row = image.argb.data() + size_t(y) * size_t(image.width);
        for (int x = 0; x < image.width && x < w;) {
            if ((row[x] >> 24) < kIconMaskAlpha) {
                x++;
                continue;
            }
            int end = x;
            while (end < image.width && end < w && (row[end] >> 24) >= kIconMaskAlpha)
                end++;
            // The right edge is exclusive: covered columns 3 to 5 give x = 3 and end = 6.
            SetRectRgn(run, SInt16(left + x), SInt16(top + y), SInt16(left + end), SInt16(top + y + 1));
            UnionRgn(rgn, run, rgn);
            x = end;
        }
    }
    DisposeRgn(run);
    return noErr;
}

OSErr IconSuiteToRgn(RgnHandle rgn, const Rect *iconRect, IconAlignmentType, IconSuiteRef suite)
{
    if (!rgn || !iconRect)
        return paramErr;
    SetEmptyRgn(rgn);
    const int w = iconRect->right - iconRect->left, h = iconRect->bottom - iconRect->top;
    IconImage image;
    if (!suite || !IconSuiteImage(suite, w < h ? w : h, image))
        return noMaskFoundErr;
    return IconImageToRgn(rgn, iconRect, image);
}

OSErr GetIconSuiteOrFamily(IconSuiteRef *suite, SInt16 iconID)
{
    if (GetIconSuite(suite, iconID, kSelectorAllAvailableData) == noErr)
        return noErr;
    Handle family = GetResource(FOUR_CHAR_CODE("icns"), iconID);
    if (!family)
        return resNotFound;
    return IconFamilyToIconSuite(family, kSelectorAllAvailableData, suite);
}

OSErr IconIDToRgn(RgnHandle rgn, const Rect *iconRect, IconAlignmentType align, SInt16 iconID)
{
    if (!rgn || !iconRect)
        return paramErr;
    IconSuiteRef suite = nullptr;
    if (OSErr e = GetIconSuiteOrFamily(&suite, iconID)) {
        SetEmptyRgn(rgn);
        return e;
    }
    const OSErr e = IconSuiteToRgn(rgn, iconRect, align, suite);
    (void)DisposeIconSuite(suite, true);  // fails only for a null suite
    return e;
}
