// The window record and the window list: layers, order, which window is
// active, and the activate and update events the Event Manager asks for.
#pragma once

#include "platform/windows/windows.h"

struct OpaqueWindowPtr {
    GWorldPtr port = nullptr;   // the content: a world of the content's size
    GWorldPtr frame = nullptr;  // the frame's pixels, structure-sized
    bool frameDirty = true;
    SInt16 kind = userKind;
    SInt16 procID = documentProc;
    WindowClass windowClass = kDocumentWindowClass;
    WindowAttributes attributes = 0;
    bool visible = false;
    bool hilited = false;
    bool activeReported = false;  // the state the last activate event told
    bool modified = false;
    Str255 title = {0};
    SInt16 titleFont = 0;  // the system font unless the title is of another script
    SRefCon refCon = nullptr;
    Point origin{0, 0};  // global top-left of the content
    SInt16 width = 0;    // content size
    SInt16 height = 0;
    RgnHandle updateRgn = nullptr;    // in content pixels: (0, 0) is the content's top-left
    RgnHandle savedVisRgn = nullptr;  // between BeginUpdate and EndUpdate
    Rect standardState{0, 0, 0, 0};
    bool hasStandardState = false;
    Rect userState{0, 0, 0, 0};
    bool hasProxy = false;
    FSSpec proxySpec{};
    OSType proxyType = 0;
    WindowPartCode pressedPart = 0;  // a close or zoom box shown pressed while tracked
    OpaqueWindowPtr *next = nullptr;
};

// The layer of a window: 2 modal, 1 floating, 0 the others.
int WLLayer(WindowRef w);
bool WLIsFloating(WindowRef w);
WindowRef WLFirst();
// Puts a window (not in the list) at the front or back of its layer, or
// right behind another (kept within its layer).
void WLInsertFront(WindowRef w);
void WLInsertBack(WindowRef w);
void WLInsertBehind(WindowRef w, WindowRef behind);
void WLRemove(WindowRef w);
bool WLContains(WindowRef w);
// Hilites the frontmost visible non-floating window and the visible floating
// windows, unhilites the others; changed frames are redrawn.
void WLRecomputeHilite();
// The event sources of the Event Manager.
Boolean WLNextActivate(EventRecord *event, Boolean remove);
Boolean WLNextUpdate(EventRecord *event);
// Forgets the list (the windows are not freed): for tests.
void WLClear();
