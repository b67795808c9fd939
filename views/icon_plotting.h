// Plotting icons into the current port for the views, through the Icon
// Services entry points.  The drawing layer may install its own icon plotter;
// until one is installed the views put theirs in place on first need.
#pragma once

#include "platform/resources/resources.h"

// PlotIconID, installing the views' plotter first when no plotter answers.
[[nodiscard]] OSErr VwsPltIcnID(const Rect *rect, IconAlignmentType align, IconTransformType transform, SInt16 resID);

// The views' plotter: the image at the rectangle's top-left (centred when it
// is smaller than the rectangle), blended by its alpha with what is there;
// the selected transform darkens it, the disabled one pales it.
[[nodiscard]] OSErr VwsPltIcn(const Rect *rect, IconAlignmentType align, IconTransformType transform,
                              const IconImage &image);
