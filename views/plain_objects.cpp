/*
 * Callbacks that size, free, draw and export embedded pictures, and size a one-pixel marker; the
 * picture ones keep no state and take the object's data handle as the picture itself.
 */
#include "views/plain_objects.h"

#include <cstring>

#include "foundation/memory_utils.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/pictures.h"
#include "views/object_drawing.h"

namespace {

PicHandle PictureOf(WEObjectReference obj) { return reinterpret_cast<PicHandle>(WEGetObjectDataHandle(obj)); }

}  // namespace

OSErr WeeHdlPicNew(Point *size, WEObjectReference obj)
{
    Rect frame{};
    // Height comes first: a frame from top 10, left 20 to bottom 110, right 220 gives {100, 200}.
    GetPictureFrame(PictureOf(obj), &frame);
    *size = Point{SInt16(frame.bottom - frame.top), SInt16(frame.right - frame.left)};
    return noErr;
}

OSErr WeeHdlPicDis(WEObjectReference obj)
{
    // This frees the object's own data, so the picture can't be drawn or exported afterwards.
    if (PicHandle pic = PictureOf(obj))
        KillPicture(pic);
    return MemError();
}

OSErr WeeHdlPicDrw(const Rect *dest, WEObjectReference obj)
{
    DrawPicture(PictureOf(obj), dest);
    return noErr;
}

OSErr WeeHdlPicStm(SInt16, FlavorType *flavorType, Handle data, WEObjectReference obj, DragRef)
{
    *flavorType = FOUR_CHAR_CODE("PICT");
    Handle own = WEGetObjectDataHandle(obj);
    // With either handle missing, the flavor is still set and noErr returned, but nothing is
    // appended.
    if (!data || !own)
        return noErr;
    return HandAndHand(own, data);  // memFullErr: nothing copied, said so
}

OSErr WeeHdlNicNew(Point *size, WEObjectReference)
{
    *size = Point{WeeObjHgtCmp(), 1};
    return noErr;
}
