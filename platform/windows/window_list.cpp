// The window list and activation.
#include "platform/windows/window_list.h"

#include "platform/quickdraw/regions.h"
#include "platform/windows/compositor.h"
#include "platform/windows/window_frames.h"

namespace {

// Head of a singly linked list that runs front to back through the next fields. The three insert
// functions keep the layers in descending order along it: modal, floating, then the rest.
WindowRef gFirst = nullptr;

}  // namespace

int WLLayer(WindowRef w)
{
    switch (w->windowClass) {
    case kAlertWindowClass:
    case kMovableAlertWindowClass:
    case kModalWindowClass:
    case kMovableModalWindowClass: return 2;
    case kFloatingWindowClass:
    case kUtilityWindowClass: return 1;
    default: return 0;
    }
}

bool WLIsFloating(WindowRef w) { return WLLayer(w) == 1; }

WindowRef WLFirst() { return gFirst; }

bool WLContains(WindowRef w)
{
    for (WindowRef p = gFirst; p; p = p->next)
        if (p == w)
            return true;
    return false;
}

void WLRemove(WindowRef w)
{
    // link is the address of the pointer that leads to the current window, so unlinking the head
    // needs no special case. A window that is not listed leaves the list as it was.
    WindowRef *link = &gFirst;
    while (*link && *link != w)
        link = &(*link)->next;
    if (*link)
        *link = w->next;
    w->next = nullptr;
}

void WLInsertFront(WindowRef w)
{
    int layer = WLLayer(w);
    WindowRef *link = &gFirst;
    // Stops at the first window of the same or a lower layer, so w lands ahead of its equals.
    while (*link && WLLayer(*link) > layer)
        link = &(*link)->next;
    w->next = *link;
    *link = w;
}

void WLInsertBack(WindowRef w)
{
    int layer = WLLayer(w);
    WindowRef *link = &gFirst;
    // The >= also passes the equals: with layers 2, 1, 1, 0, a new floating window goes just
    // before the 0.
    while (*link && WLLayer(*link) >= layer)
        link = &(*link)->next;
    w->next = *link;
    *link = w;
}

void WLInsertBehind(WindowRef w, WindowRef behind)
{
    if (!behind || !WLContains(behind)) {
        WLInsertBack(w);
        return;
    }
    int layer = WLLayer(w);
    if (WLLayer(behind) < layer) {
        // Behind a window of a lower layer would break the order: the back of
        // its own layer is as far as it goes.
        WLInsertBack(w);
        return;
    }
    // The front of its own layer is the closest that w can get to a window in a higher layer.
    if (WLLayer(behind) > layer) {
        WLInsertFront(w);
        return;
    }
    w->next = behind->next;
    behind->next = w;
}

void WLRecomputeHilite()
{
    WindowRef active = nullptr;
    for (WindowRef p = gFirst; p; p = p->next)
        if (p->visible && !WLIsFloating(p)) {
            active = p;
            break;
        }
    for (WindowRef p = gFirst; p; p = p->next) {
        bool want = p->visible && (p == active || WLIsFloating(p));
        // activeReported is left alone here. Its difference from hilited is the pending activate
        // event that WLNextActivate looks for.
        if (p->hilited != want) {
            p->hilited = want;
            p->frameDirty = true;
            CompositorDamageWindow(p);
        }
    }
}

Boolean WLNextActivate(EventRecord *event, Boolean remove)
{
    // Deactivations first, then the activation.
    for (int pass = 0; pass < 2; pass++) {
        bool activating = pass == 1;
        for (WindowRef p = gFirst; p; p = p->next) {
            if (WLIsFloating(p) || p->hilited == p->activeReported || p->hilited != activating)
                continue;
            event->what = activateEvt;
            event->message = reinterpret_cast<EventMessage>(p);
            event->modifiers = activating ? activeFlag : 0;
            // Without remove the difference stays, so the next call answers the same event again.
            if (remove)
                p->activeReported = p->hilited;
            return kTrue;
        }
    }
    return kFalse;
}

Boolean WLNextUpdate(EventRecord *event)
{
    for (WindowRef p = gFirst; p; p = p->next) {
        // Nothing is marked as reported: the event comes back until BeginUpdate or a Valid call
        // empties the region.
        if (!p->visible || !p->updateRgn || EmptyRgn(p->updateRgn))
            continue;
        event->what = updateEvt;
        event->message = reinterpret_cast<EventMessage>(p);
        event->modifiers = 0;
        return kTrue;
    }
    return kFalse;
}

void WLClear() { gFirst = nullptr; }
