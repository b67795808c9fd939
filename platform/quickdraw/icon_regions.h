// The shape of an icon as a region: the pixels its mask covers, placed as the
// icon would be plotted in the rectangle (its top-left, centred when the
// image is smaller, clipped to the rectangle), for hit tests and drag
// outlines.
#pragma once

#include "platform/quickdraw/regions.h"
#include "platform/resources/icons.h"

// A pixel belongs to the mask when its alpha is at least half.
constexpr unsigned kIconMaskAlpha = 0x80;

// rgn becomes the mask of the image at the rectangle.  paramErr for a NULL
// region or rectangle.
[[nodiscard]] OSErr IconImageToRgn(RgnHandle rgn, const Rect *iconRect, const IconImage &image);
// The mask of the suite's member that suits the rectangle; noMaskFoundErr
// (and an empty region) when the suite holds nothing that decodes.
[[nodiscard]] OSErr IconSuiteToRgn(RgnHandle rgn, const Rect *iconRect, IconAlignmentType align, IconSuiteRef suite);
// The suite of the classic icon resources of `iconID`, else of its 'icns'
// family; resNotFound when there is neither.
[[nodiscard]] OSErr GetIconSuiteOrFamily(IconSuiteRef *suite, SInt16 iconID);
// The same from the suite of resource `iconID`; resNotFound when missing.
[[nodiscard]] OSErr IconIDToRgn(RgnHandle rgn, const Rect *iconRect, IconAlignmentType align, SInt16 iconID);
