// Control records, the controls of each window, the port set-up for drawing.
#include "platform/controls/control_record.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "platform/controls/clip_scope.h"
#include "platform/windows/control_look.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/windows/raster.h"

namespace {

std::unordered_map<WindowRef, WindowControls> &windows()
{
    static std::unordered_map<WindowRef, WindowControls> map;
    return map;
}

// A window that goes takes its controls, and its entry here, with it before
// its address can be handed to a new window.
void disposeWindowControls(WindowRef w)
{
    KillControls(w);
    windows().erase(w);
}

}  // namespace

WindowControls *CRWindow(WindowRef w, bool make)
{
    if (!w)
        return nullptr;
    auto &map = windows();
    auto it = map.find(w);
    if (it != map.end())
        return &it->second;
    if (!make)
        return nullptr;
    AddWindowDisposeHook(disposeWindowControls);
    return &map[w];
}

void CRForgetWindowIfEmpty(WindowRef w)
{
    auto &map = windows();
    auto it = map.find(w);
    if (it != map.end() && it->second.all.empty())
        map.erase(it);
}

bool CRValid(ControlRef c)
{
    if (!c)
        return false;
    for (auto &[w, wc] : windows())
        if (std::find(wc.all.begin(), wc.all.end(), c) != wc.all.end())
            return true;
    return false;
}

bool CREffectiveVisible(ControlRef c)
{
    for (ControlRef p = c; p; p = p->parent)
        if (!p->visible)
            return false;
    return c != nullptr;
}

UInt8 CREffectiveHilite(ControlRef c)
{
    bool disabled = false;
    for (ControlRef p = c; p; p = p->parent) {
        if (p->hilite == kControlInactivePart)
            return kControlInactivePart;
        if (p->hilite == kControlDisabledPart || !p->enabledFlag)
            disabled = true;
    }
    return disabled ? UInt8(kControlDisabledPart) : c->hilite;
}

void CRClampValue(ControlRef c)
{
    if (c->maximum < c->minimum)
        c->maximum = c->minimum;
    c->value = std::clamp(c->value, c->minimum, c->maximum);
}

std::vector<ControlRef> CRDrawOrder(WindowRef w)
{
    std::vector<ControlRef> out;
    WindowControls *wc = CRWindow(w, false);
    if (!wc)
        return out;
    // Top-level controls in creation order, each followed by what it holds.
    std::vector<ControlRef> stack;
    for (auto it = wc->all.rbegin(); it != wc->all.rend(); ++it)
        if (!(*it)->parent)
            stack.push_back(*it);
    while (!stack.empty()) {
        ControlRef c = stack.back();
        stack.pop_back();
        out.push_back(c);
        for (auto it = c->children.rbegin(); it != c->children.rend(); ++it)
            stack.push_back(*it);
    }
    return out;
}

CRPortScope::CRPortScope(ControlRef c)
{
    GetPort(&savedPort_);
    SetPortWindowPort(c->owner);
    GrafPtr port = QDGetCurrentPort();
    font_ = GetPortTextFont(port);
    size_ = GetPortTextSize(port);
    face_ = GetPortTextFace(port);
    mode_ = GetPortTextMode(port);
    GetForeColor(&fg_);
    GetBackColor(&bg_);
    GetPenState(&pen_);
    clip_ = NewRgn();
    GetClip(clip_);
    PenNormal();
    CRApplyFont(c);
}

CRPortScope::~CRPortScope()
{
    TextFont(font_);
    TextSize(size_);
    TextFace(face_);
    TextMode(mode_);
    RGBForeColor(&fg_);
    RGBBackColor(&bg_);
    SetPenState(&pen_);
    SetClip(clip_);
    DisposeRgn(clip_);
    SetPort(savedPort_);
}

void CRApplyFont(ControlRef c)
{
    SInt16 font = systemFont, size = 12;
    Style face = normal;
    // Small controls (progress, list rows) keep the same face; a dialog using
    // the window font (useWFont) keeps the port's.
    const ControlFontStyleRec &s = c->font;
    if (c->variant & useWFont) {
        GrafPtr port = QDGetCurrentPort();
        font = GetPortTextFont(port);
        size = GetPortTextSize(port);
    }
    if (s.flags & kControlUseFontMask) {
        switch (s.font) {
        case kControlFontBigSystemFont: font = systemFont, size = 12; break;
        case kControlFontSmallSystemFont:
        case kControlFontViewSystemFont: font = systemFont, size = 10; break;
        case kControlFontSmallBoldSystemFont: font = systemFont, size = 10, face = bold; break;
        default: font = s.font;
        }
    }
    if (s.flags & kControlUseSizeMask)
        size = (s.flags & kControlAddFontSizeMask) ? SInt16(size + s.size) : s.size;
    if (s.flags & kControlUseFaceMask)
        face = Style(s.style);
    if (size <= 0)
        size = 12;
    TextFont(font);
    TextSize(size);
    TextFace(face);
    TextMode(srcOr);
}

// A redraw never throws: memory running out leaves the control as far as it
// was drawn (the port put back as it was), to be drawn whole at its next
// update.
void CRDrawNow(ControlRef c)
try {
    if (!c || !c->owner || !c->def || !CREffectiveVisible(c))
        return;
    CRPortScope scope(c);
    Rect r = c->bounds;
    // Focus rings and shadows reach a few pixels outside the bounds.
    InsetRect(&r, -4, -4);
    ClipScope clip(r);
    c->def(c->variant, c, drawCntl, 0);
} catch (const std::bad_alloc &) {
}

void CRRedraw(ControlRef c)
{
    if (!c || !CREffectiveVisible(c))
        return;
    CRDrawNow(c);
    // What a control holds lies above it: draw it again.
    for (ControlRef child : c->children)
        CRRedraw(child);
}
