// Which file types hold a picture the program can show.
#pragma once

#include "platform/toolbox_types.h"

// True for the JPEG types 'JPEG', 'JPG ', 'Jpeg', 'jpeg', 'jpg ' always, and
// for 'PNG ', 'TIFF', 'tiff', 'GIF ', 'gif ', 'PICT' unless jpegOnly is set.
bool FleIssImg(OSType type, Boolean jpegOnly);
