/*
 * Turns a dialog's user pane into a small colour button. SwaIns records the control with a colour
 * callback in a shared table and attaches the draw, hit-test and tracking routines; SwaDrw finds
 * the entry again by its control and asks the callback at each drawing, so no colour is stored
 * here. SwaRmv has to run while the dialog still exists, because it looks the control up through
 * it.
 */
#include "settings_dialogs/colour_swatch.h"

#include "platform/events/events.h"
#include "platform/threads/threads.h"
#include "shell/modal_dialogs.h"

namespace {

constexpr RGBColor kBlack{0, 0, 0};

// The swatches in use and where each takes its colour from.
struct SwaEnt {
    ControlRef control;
    SInt16 item;
    SwaColPrc colour;
};
constexpr int kSwaMax = 32;
SwaEnt gSwa[kSwaMax];

const SwaEnt *SwaFnd(ControlRef control)
{
    for (const SwaEnt &e : gSwa)
        if (control && e.control == control)
            return &e;
    return nullptr;
}

ControlPartCode SwaHit(ControlRef control, Point where)
{
    Rect r;
    GetControlBounds(control, &r);
    return PtInRect(where, &r) ? ControlPartCode(kSwaPrt) : ControlPartCode(kControlNoPart);
}

// Follows the press, redrawing whenever the mouse crosses the edge; each
// pass lets the background jobs run.
ControlPartCode SwaTrk(ControlRef control, Point, ControlActionUPP)
{
    Rect r;
    GetControlBounds(control, &r);
    // -1 matches neither part, so the first pass with the button down draws at once.
    SInt16 shown = -1;
    Point mouse{0, 0};
    for (;;) {
        // The button is tested before the position is read, so the last pass still updates the
        // position and the place of release decides the answer.
        const bool down = WaitMouseUp();
        GetMouse(&mouse);
        const SInt16 part = PtInRect(mouse, &r) ? kSwaPrt : 0;
        if (!down)
            break;
        if (part != shown) {
            SwaDrw(control, part);
            shown = part;
        }
        (void)YieldToAnyThread();  // a yield always answers noErr
    }
    SwaDrw(control, 0);
    return PtInRect(mouse, &r) ? ControlPartCode(kSwaPrt) : ControlPartCode(kControlNoPart);
}

}  // namespace

void SwaIns(DialogRef dialog, SInt16 item, SwaColPrc colour)
{
    ControlRef control = DlgItmCtl(dialog, item);
    if (!control)
        return;
    SwaEnt *slot = nullptr;
    // An entry already held by this control wins over a free one found earlier, which keeps a
    // control from being listed twice.
    for (SwaEnt &e : gSwa)
        if (e.control == control || (!slot && !e.control))
            slot = &e;
    if (!slot)
        slot = &gSwa[0];
    *slot = SwaEnt{control, item, colour};
    ControlUserPaneDrawProcPtr draw = SwaDrw;
    ControlUserPaneHitTestProcPtr hit = SwaHit;
    ControlUserPaneTrackingProcPtr track = SwaTrk;
    // A tag this control's kind takes.
    (void)SetControlData(control, kControlEntireControl, kControlUserPaneDrawProcTag, sizeof draw, &draw);
    // A tag this control's kind takes.
    (void)SetControlData(control, kControlEntireControl, kControlUserPaneHitTestProcTag, sizeof hit, &hit);
    // A tag this control's kind takes.
    (void)SetControlData(control, kControlEntireControl, kControlUserPaneTrackingProcTag, sizeof track, &track);
}

void SwaRmv(DialogRef dialog, SInt16 item)
{
    ControlRef control = DlgItmCtl(dialog, item);
    for (SwaEnt &e : gSwa)
        if (control && e.control == control)
            e = SwaEnt{};
}

void SwaUpd(DialogRef dialog, SInt16 item)
{
    ControlRef control = DlgItmCtl(dialog, item);
    if (!control || !IsControlVisible(control))
        return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortDialogPort(dialog);
    SwaDrw(control, 0);
    SetPort(saved);
}

void SwaDrw(ControlRef control, SInt16 part)
{
    const SwaEnt *e = SwaFnd(control);
    WindowRef window = GetControlOwner(control);
    DialogRef dialog = GetDialogFromWindow(window);
    RGBColor colour;
    if (!e || !e->colour || !dialog || !e->colour(dialog, e->item, &colour))
        return;
    Rect r;
    GetControlBounds(control, &r);
    // One pixel is left at the right and bottom for the shadow: bounds from 0 to 16 give a face
    // from 0 to 15 and a shadow in row and column 15. Pressed, the face moves to 1 to 16 and
    // covers that place.
    Rect s{r.top, r.left, SInt16(r.bottom - 1), SInt16(r.right - 1)};
    if (part)
        OffsetRect(&s, 1, 1);
    EraseRect(&r);
    RGBForeColor(&colour);
    PaintRect(&s);
    if (!IsWindowHilited(window)) {
        // addMax keeps the larger value of each component, so the veil lifts 0x2000 to 0x7000 but
        // leaves 0xC000 alone. The pen mode stays with the port and must be set back.
        const RGBColor veil{0x7000, 0x7000, 0x7000};
        RGBForeColor(&veil);
        PenMode(addMax);
        PaintRect(&r);
        PenMode(patCopy);
    } else {
        RGBForeColor(&kBlack);
        FrameRect(&s);
        if (!part) {
            const RGBColor shadow{0x8000, 0x8000, 0x8000};
            RGBForeColor(&shadow);
            MoveTo(SInt16(s.left + 1), s.bottom);
            LineTo(s.right, s.bottom);
            LineTo(s.right, SInt16(s.top + 1));
        }
    }
    RGBForeColor(&kBlack);
}
