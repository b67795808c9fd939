// Dragging the file of a window's proxy icon.
#include "platform/drag/proxy_drag.h"

#include <string>

#include "platform/drag/drag.h"
#include "platform/drag/hfs_flavors.h"
#include "platform/quickdraw/regions.h"
#include "platform/windows/windows.h"

namespace {

// Offers the file behind a window's proxy icon as one drag item in two forms, an HFS record and a
// file URL. Both are built before NewDrag, so a file that cannot be described returns its error
// with no drag to dispose of. After that, errors fall through to the single DisposeDrag. PDStart
// hands this routine to the Window Manager.
[[nodiscard]] OSStatus proxyDrag(WindowRef window, Point startPt, const FSSpec *file)
{
    HFSFlavor f{};
    if (OSErr err = DragHFSFlavorForSpec(file, &f))
        return err;
    char path[4096];
    if (OSErr err = FSSpecToPath(file, path, sizeof path))
        return err;
    UInt8 packed[kHFSFlavorSize];
    DragPackHFSFlavor(&f, packed);
    const std::string url = DragFileURL(path);
    DragRef drag = nullptr;
    if (OSErr err = NewDrag(&drag))
        return err;
    const auto ref = reinterpret_cast<DragItemRef>(window);
    // The same item reference in both calls puts the two flavors on one item.
    OSErr err = AddDragItemFlavor(drag, ref, kDragFlavorTypeHFS, packed, kHFSFlavorSize, 0);
    // The size is the string's length, so no terminating zero is stored.
    if (!err)
        err = AddDragItemFlavor(drag, ref, kDragFlavorTypeFileURL, url.data(), Size(url.size()), 0);
    Rect icon{0, 0, 0, 0};
    if (!err)
        err = OSErr(GetWindowBounds(window, kWindowTitleProxyIconRgn, &icon));
    if (!err) {
        RgnHandle outline = NewRgn();
        RectRgn(outline, &icon);
        EventRecord e{};
        e.what = mouseDown;
        e.where = startPt;
        e.modifiers = GetCurrentKeyModifiers();
        (void)TrackDrag(drag, &e, outline);  // taken or not, the drag is over
        DisposeRgn(outline);
    }
    (void)DisposeDrag(drag);  // fails only for a drag that is already gone
    return err;
}

}  // namespace

void PDStart() { WMSetProxyDragProc(proxyDrag); }
