// Item icons: colour icons ('cicn' data) decoded into pixels, and the image
// an item shows (its icon handle, or the 'cicn' or icon suite of its icon
// number), laid onto the screen.
#pragma once

#include "platform/menus/menu_model.h"
#include "platform/resources/icons.h"

struct RasterCanvas;

// Decodes the data of a 'cicn' resource: the colour image where it has one,
// with the mask as transparency.  False for data too short or inconsistent
// (every length is checked against the data before it is read).
[[nodiscard]] bool MIDecodeColorIcon(const UInt8 *data, long size, IconImage &out);
// The image of an item's icon; false when it has none that decodes.
bool MIItemImage(const MenuItemRecord &item, IconImage &out);
// Lays an image (0xAARRGGBB) centred in `cell` with an overall opacity.
void MIPaintImage(const RasterCanvas &c, const IconImage &image, const Rect &cell, int alpha);
