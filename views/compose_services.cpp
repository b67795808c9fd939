#include "views/compose_services.h"

#include "foundation/lists.h"
#include "platform/quickdraw/ports.h"

namespace {

// The shown fields of the window in document order: each element with a
// view, or the body alone when the record has no document.
template <typename Fn> void WinWrtEmtWlk(WinWrtRfc *w, Fn fn)
{
    if (w->document) {
        for (PavLstEmt *e = w->document->head; e; e = e->next) {
            auto *emt = static_cast<WegEmt *>(e->data);
            if (emt && emt->view)
                fn(emt);
        }
    } else if (w->body && w->body->view) {
        fn(w->body);
    }
}

SInt32 WinWrtEmtHgt(WEReference we)
{
    LongRect d;
    WEGetDestRect(&d, we);
    return d.bottom - d.top;
}

}  // namespace

WinWrtRfc *WinWrtRfcGet(WindowRef window)
{
    WinRfc *rfc = WinRfcGet(window);
    if (!rfc || rfc->bare || rfc->kind != kWinKndCmp)
        return nullptr;
    return reinterpret_cast<WinWrtRfc *>(rfc);
}

WindowRef WinWrtWinOfWe(WEReference we)
{
    SRefCon owner = nullptr;
    if (!we || WEGetInfo(weRefCon, &owner, we) != noErr || !owner)
        return nullptr;
    auto window = static_cast<WindowRef>(owner);
    return WinWrtRfcGet(window) ? window : nullptr;
}

void WinWrtKeyPst(WindowRef window, SInt32 oldHeight, UInt8)
{
    WinWrtRfc *w = WinWrtRfcGet(window);
    if (!w || !w->active || !w->active->view)
        return;
    auto we = static_cast<WEReference>(w->active->view);
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    const SInt32 delta = WinWrtEmtHgt(we) - oldHeight;
    if (delta != 0) {
        bool below = false;
        WinWrtEmtWlk(w, [&](WegEmt *emt) {
            if (below) {
                auto other = static_cast<WEReference>(emt->view);
                LongRect v, d;
                WEGetViewRect(&v, other);
                WEGetDestRect(&d, other);
                WEOffsetLongRect(&v, 0, delta);
                WEOffsetLongRect(&d, 0, delta);
                WESetViewRect(&v, other);
                WESetDestRect(&d, other);
            }
            below = below || emt == w->active;
        });
        Rect all;
        GetWindowPortBounds(window, &all);
        InvalWindowRect(window, &all);
    }
    // Keep the caret line inside the active field's view.
    SInt32 selStart, selEnd;
    WEGetSelection(&selStart, &selEnd, we);
    LongPoint p;
    SInt16 lineHeight = 0;
    WEGetPoint(selEnd, 0, &p, &lineHeight, we);
    LongRect v;
    WEGetViewRect(&v, we);
    if (p.v < v.top)
        WEScroll(0, v.top - p.v, we);
    else if (p.v + lineHeight > v.bottom)
        WEScroll(0, v.bottom - (p.v + lineHeight), we);
    SetPort(saved);
}

void WinWrtWegUpd(WindowRef window, RgnHandle region)
{
    WinWrtRfc *w = WinWrtRfcGet(window);
    if (!w)
        return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    WinWrtEmtWlk(w, [&](WegEmt *emt) { WEUpdate(region, static_cast<WEReference>(emt->view)); });
    SetPort(saved);
}
