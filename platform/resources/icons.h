// Icon Services: icon suites gathered from a resource id (classic 'ICN#',
// 'ics#', 'icl8', 'ics8', 'icl4', 'ics4') or from an icon family ('icns',
// whose PNG members our resource compiler writes), decoded into 32-bit
// pixels, and plotted through the drawing layer.
#pragma once

#include "platform/resources/resources.h"

#include <vector>

struct IconSuite;
using IconSuiteRef = IconSuite *;
using IconFamilyHandle = Handle;
using IconSelectorValue = UInt32;
using IconAlignmentType = SInt16;
using IconTransformType = SInt16;

constexpr IconSelectorValue kSelectorAllAvailableData = 0xFFFFFFFF;
constexpr IconSelectorValue kSelectorAllLargeData = 0x000000FF;
constexpr IconSelectorValue kSelectorAllSmallData = 0x0000FF00;

enum : IconAlignmentType {
    kAlignNone = 0x00,
    kAlignVerticalCenter = 0x01,
    kAlignTop = 0x02,
    kAlignBottom = 0x03,
    kAlignHorizontalCenter = 0x04,
    kAlignAbsoluteCenter = 0x05,
    kAlignLeft = 0x08,
    kAlignRight = 0x0C,
};

enum : IconTransformType {
    kTransformNone = 0x00,
    kTransformDisabled = 0x01,
    kTransformOffline = 0x02,
    kTransformOpen = 0x03,
    kTransformSelected = 0x4000,
};

enum : OSErr {
    noMaskFoundErr = -1000,
    invalidIconRefErr = -2580,
};

// Gathers the classic icon resources of resID (search chain) into a new
// suite.  resNotFound when there is none.
[[nodiscard]] OSErr GetIconSuite(IconSuiteRef *suite, SInt16 resID, IconSelectorValue selector);
// A suite from the members of an 'icns' family.  paramErr for a damaged
// family, resNotFound when it has no member we can use.
[[nodiscard]] OSErr IconFamilyToIconSuite(IconFamilyHandle family, IconSelectorValue selector, IconSuiteRef *suite);
// Frees the suite; with disposeData also the data handles it holds.
[[nodiscard]] OSErr DisposeIconSuite(IconSuiteRef suite, Boolean disposeData);
// The data of one member ('ICN#', 'ic07', ...); paramErr when absent.
[[nodiscard]] OSErr GetIconFromSuite(Handle *data, IconSuiteRef suite, ResType type);

// Pixels of an icon, 0xAARRGGBB, rows top to bottom.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<UInt32> argb;
};

// The member of the suite that suits `size` pixels best, decoded; false when
// the suite holds nothing that decodes.
[[nodiscard]] bool IconSuiteImage(IconSuiteRef suite, int size, IconImage &out);

// The drawing layer installs the routine that puts an icon image into the
// current port; PlotIconSuite and PlotIconID answer paramErr until then.
using IconPlotter = OSErr (*)(const Rect *rect, IconAlignmentType align, IconTransformType transform,
                              const IconImage &image);
void SetIconPlotter(IconPlotter plotter);

[[nodiscard]] OSErr PlotIconSuite(const Rect *rect, IconAlignmentType align, IconTransformType transform, IconSuiteRef suite);
[[nodiscard]] OSErr PlotIconID(const Rect *rect, IconAlignmentType align, IconTransformType transform, SInt16 resID);
