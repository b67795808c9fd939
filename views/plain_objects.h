// The embedded objects without a record of their own: 'PICT' objects (a
// picture in a message pane, such as a sender's face) and 'Nick' markers (a
// one-pixel place holder in an address field that stands for a nickname).
#pragma once

#include "platform/text_engine/text_engine.h"

// 'PICT': the data is the picture; its size is the picture's frame.
// WeeHdlPicStm (the picture's bytes as 'PICT') is never installed.
[[nodiscard]] OSErr WeeHdlPicNew(Point *size, WEObjectReference obj);
[[nodiscard]] OSErr WeeHdlPicDis(WEObjectReference obj);
[[nodiscard]] OSErr WeeHdlPicDrw(const Rect *dest, WEObjectReference obj);
[[nodiscard]] OSErr WeeHdlPicStm(SInt16 destKind, FlavorType *flavorType, Handle data, WEObjectReference obj, DragRef drag);

// 'Nick': one pixel wide, one compose line high.
[[nodiscard]] OSErr WeeHdlNicNew(Point *size, WEObjectReference obj);
