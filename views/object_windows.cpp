/*
 * Keeps a list of windows being closed, and links an object to its window and to its place in the
 * text. The window is read from the reference constant of the owning instance, so that constant
 * must hold the WindowRef. A move inside a window is finished here by deleting the dragged
 * object's character.
 */
#include "views/object_windows.h"

#include <algorithm>
#include <vector>

#include "platform/drag/drag.h"

namespace {

std::vector<WindowRef> &Closing()
{
    static std::vector<WindowRef> windows;
    return windows;
}

}  // namespace

void WeeWinClsSet(WindowRef window, UInt8 closing)
{
    auto &w = Closing();
    auto it = std::find(w.begin(), w.end(), window);
    // Adding only when absent keeps a window in the list once, so one erase clears its mark.
    if (closing && it == w.end())
        w.push_back(window);
    else if (!closing && it != w.end())
        w.erase(it);
}

Boolean WeeWinClsIss(WindowRef window)
{
    const auto &w = Closing();
    return window && std::find(w.begin(), w.end(), window) != w.end();
}

WindowRef WeeObjWin(WEObjectReference obj)
{
    WEReference owner = WEGetObjectOwner(obj);
    SRefCon window = nullptr;
    if (!owner || WEGetInfo(weRefCon, &window, owner) != noErr)
        return nullptr;
    return static_cast<WindowRef>(window);
}

void WeeObjDrgMov(WEObjectReference obj, DragRef drag, Boolean keepSelection)
{
    DragAttributes attributes = 0;
    if (!drag || GetDragAttributes(drag, &attributes) != noErr || !(attributes & kDragInsideSenderWindow))
        return;
    WEReference owner = WEGetObjectOwner(obj);
    if (!owner)
        return;
    WEObjectReference found = nullptr;
    // Starting at -1 lets the search find an object at offset 0; a negative answer means there are
    // no more.
    SInt32 at = -1;
    do
        at = WEFindNextObject(at, &found, owner);
    while (at >= 0 && found != obj);
    if (at < 0)
        return;
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, owner);
    WESetSelection(at, at + 1, owner);
    (void)WEDelete(owner);  // memFullErr at worst: the text is left as it was
    if (keepSelection)
        WESetSelection(start, end, owner);
}
