// Which file types hold a picture the program can show.
#pragma once

#include "platform/toolbox_types.h"

// Whether a file type is a picture we can show: any spelling of JPEG counts
// ('JPEG', 'JPG ', 'Jpeg', 'jpeg', 'jpg '); PNG, TIFF, GIF and PICT
// ('PNG ', 'TIFF', 'tiff', 'GIF ', 'gif ', 'PICT') only when jpegOnly is 0.
bool FleIssImg(OSType type, Boolean jpegOnly);
