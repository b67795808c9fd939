// The drag record: items, flavors and their data, the send procedure, the
// image, and what tracking and dropping record about the mouse.  Every
// drag made is listed, so a call given a disposed or unknown drag can say so.
#pragma once

#include <vector>

#include "platform/drag/drag.h"

struct DragFlavor {
    FlavorType type = 0;
    FlavorFlags flags = 0;
    bool hasData = false;
    std::vector<UInt8> data;
};

struct DragItem {
    DragItemRef ref = 0;
    std::vector<DragFlavor> flavors;
};

struct OpaqueDragRef {
    std::vector<DragItem> items;
    DragSendDataUPP sendProc = nullptr;
    void *sendRefCon = nullptr;
    bool asking = false;  // inside the send procedure

    // The image: a pixel map placed on the screen, the region it covers
    // (global, a copy), the flags.
    PixMapHandle imagePixMap = nullptr;
    RgnHandle imageRgn = nullptr;
    Point imageOffset{0, 0};
    DragImageFlags imageFlags = 0;

    // Tracking.
    bool fromDesktop = false;     // made from a desktop drop, not by this program
    bool hostTextTaken = false;   // a receiver converts the dropped UTF-8 itself
    bool tracking = false;        // inside TrackDrag or a desktop drop
    RgnHandle outline = nullptr;  // global, as at the start
    Point origin{0, 0};
    Point mouse{0, 0};
    Point pinned{0, 0};
    SInt16 modifiers = 0, downModifiers = 0, upModifiers = 0;
    WindowRef senderWindow = nullptr;
    WindowRef currentWindow = nullptr;
    bool leftSenderWindow = false;
    AEDesc dropLocation{};
};

// The drag when `d` is a live one, else NULL.
DragRef DRLive(DragRef d);
// The item with that reference, NULL when none.
DragItem *DRItem(DragRef d, DragItemRef ref);
DragFlavor *DRFlavor(DragItem *item, FlavorType type);
// Makes sure the flavor has its data, asking the send procedure once when
// it has none.  noErr, or the error the reader gets.
[[nodiscard]] OSErr DRFetch(DragRef d, DragItem *item, DragFlavor *flavor);
// Every live drag is disposed of (for tests).
void DRDisposeAll();
