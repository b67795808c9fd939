// FindControl, TrackControl, HandleControlClick, HandleControlKey,
// SendControlMessage and the keyboard focus.
#include "platform/controls/control_tracking.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/controls/clock_field.h"
#include "platform/controls/control_kinds.h"
#include "platform/controls/control_record.h"
#include "platform/controls/scroll_bar.h"
#include "platform/host/host.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/scrap/scrap.h"
#include "platform/system/date_time.h"
#include "platform/system/script.h"
#include "platform/text_engine/char_classes.h"
#include "platform/text_engine/text_engine.h"

namespace {

// Packs a point into one message parameter, v in the high half and h in the low: v 10, h 20 gives
// 0x000A0014. Both go through UInt16 first, because a negative h would otherwise sign-extend over
// the bits of v.
std::intptr_t packPoint(Point p) { return (std::intptr_t(UInt16(p.v)) << 16) | UInt16(p.h); }

// Asks the control's own definition which part holds the point. It looks at neither visibility nor
// hilite; TestControl checks those before calling it.
ControlPartCode hitTest(ControlRef c, Point pt)
{
    return ControlPartCode(c->def(c->variant, c, testCntl, packPoint(pt)));
}

// The local mouse position in the control's window.
Point mouseIn(ControlRef c)
{
    // GetMouse answers in the coordinates of the current port, so the owner's port is made current
    // for the call and the caller's port is put back after it.
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(c->owner);
    Point p;
    GetMouse(&p);
    SetPort(saved);
    return p;
}

// kControlActionAuto is a marker for "the action stored in the control", not a procedure. A null
// action stays null and means no calls.
ControlActionUPP resolve(ControlRef c, ControlActionUPP action)
{
    return action == kControlActionAuto ? c->action : action;
}

void callAction(ControlRef c, ControlActionUPP action, ControlPartCode part)
{
    // The marker is tested again because resolve could hand back a stored action that is itself
    // the marker, and that must not be called.
    if (action && action != kControlActionAuto)
        action(c, part);
}

void setHilite(ControlRef c, ControlPartCode part)
{
    // A disabled or inactive control keeps its hilite during tracking, since the same field holds
    // both that state and the pressed part. An unchanged part is not redrawn, which matters as
    // trackPart calls this on every pass.
    if (c->hilite == UInt8(part) || c->hilite == kControlDisabledPart || c->hilite == kControlInactivePart)
        return;
    c->hilite = UInt8(part);
    CRRedraw(c);
}

// The press of a part that acts on release (buttons, boxes, tabs) or again
// and again while held (arrows, pages).
ControlPartCode trackPart(ControlRef c, ControlPartCode part, ControlActionUPP action)
{
    // Each pass tests the mouse, shows the part pressed or not, and runs the action before
    // waiting, so even a very short click runs the action once. While the mouse is off the part
    // the action still runs, with part 0. WaitMouseUp answers true while the button is held.
    bool inside = true;
    for (;;) {
        Point p = mouseIn(c);
        inside = CRValid(c) && hitTest(c, p) == part;
        setHilite(c, inside ? part : 0);
        callAction(c, action, inside ? part : 0);
        // The action procedure may have disposed of the control, so it must be checked before
        // anything else reads it.
        if (!CRValid(c))
            return kControlNoPart;
        if (!WaitMouseUp())
            break;
    }
    // The mouse is read once more after the release, so the result depends on where the button
    // came up. Released outside, the answer is kControlNoPart and callers leave the value alone.
    Point p = mouseIn(c);
    inside = hitTest(c, p) == part;
    setHilite(c, 0);
    return inside ? part : ControlPartCode(kControlNoPart);
}

// The thumb of a scroll bar or slider: followed live (the value changes as
// the mouse moves and the action procedure runs at each change) or dragged
// as an outline and applied on release (posCntl).
ControlPartCode trackThumb(ControlRef c, Point start, ControlActionUPP action)
{
    // The top left of limitRect carries the starting point in to the definition. The same record
    // comes back with the limits of the drag, the slop rectangle and the axis.
    IndicatorDragConstraint k{};
    k.limitRect.top = start.v;
    k.limitRect.left = start.h;
    c->def(c->variant, c, thumbCntl, reinterpret_cast<std::intptr_t>(&k));
    bool live = c->liveTracking || c->kind == ControlKind::slider;
    SInt32 startValue = c->value;
    ScrollBarGeometry g0 = SBGeometry(c->bounds, c->value, c->minimum, c->maximum, c->viewSize);
    bool vertical = k.axis == vAxisOnly;
    SInt32 travel = vertical ? k.limitRect.bottom - k.limitRect.top : k.limitRect.right - k.limitRect.left;
    // The distance of the thumb from the start of its track at the press. Adding the mouse's
    // movement to it keeps the thumb from jumping to the pointer when it is grabbed off its edge.
    SInt32 startOffset = vertical ? g0.thumb.top - g0.track.top : g0.thumb.left - g0.track.left;
    if (c->kind == ControlKind::slider) {
        // A slider takes its travel and offset from the limits the definition filled in, not from
        // the scroll bar geometry computed above.
        travel = k.limitRect.right - k.limitRect.left;
        startOffset = start.h - k.limitRect.left;
    }
    setHilite(c, kControlIndicatorPart);
    auto valueAt = [&](Point p) -> SInt32 {
        // Outside the slop rectangle the value falls back to the one at the press. The drag is not
        // over: coming back inside picks it up again.
        if (!PtInRect(p, &k.slopRect))
            return startValue;
        SInt32 d = vertical ? p.v - start.v : p.h - start.h;
        SInt32 offset = std::clamp<SInt32>(startOffset + d, 0, std::max<SInt32>(0, travel));
        if (travel <= 0)
            return c->minimum;
        // Maps the offset linearly onto the range: with 0 to 100, a travel of 200, a start offset
        // of 50 and a move of 30, the offset is 80 and the value 40. The sum is done in double
        // because maximum minus minimum can overflow SInt32.
        double v = double(c->minimum) + (double(c->maximum) - c->minimum) * double(offset) / double(travel);
        // Adding or subtracting a half rounds to the nearest whole value, as the cast cuts toward
        // zero: -2.6 becomes -3.1 and then -3.
        return SInt32(std::clamp<double>(v + (v >= 0 ? 0.5 : -0.5), c->minimum, c->maximum));
    };
    SInt32 value = startValue;
    for (;;) {
        // The button is read before the mouse, so the pass that sees the release still applies the
        // last position before the loop ends.
        bool down = WaitMouseUp();
        Point p = mouseIn(c);
        SInt32 v = valueAt(p);
        if (live && v != c->value) {
            c->value = v;
            CRRedraw(c);
            callAction(c, action, kControlIndicatorPart);
            if (!CRValid(c))
                return kControlNoPart;
        }
        value = v;
        if (!down)
            break;
    }
    // Without live tracking the value has not been touched until now, and the action procedure has
    // not run; the caller learns of the drag from the returned part.
    if (!live && value != c->value) {
        c->value = value;
        CRClampValue(c);
    }
    // The hilite is cleared directly and the redraw is unconditional, so the final value is shown
    // even when setHilite would have returned early.
    c->hilite = 0;
    CRRedraw(c);
    return kControlIndicatorPart;
}

// Shared by popup buttons and the menu part of bevel buttons. Without a menu, or when nothing is
// chosen, it answers kControlNoPart and the control's value stays as it was.
ControlPartCode trackPopup(ControlRef c)
{
    MenuRef m = c->menu;
    if (!m)
        return kControlNoPart;
    Rect body = c->kind == ControlKind::popupButton ? CKPopupBody(c) : c->bounds;
    setHilite(c, kControlMenuPart);
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(c->owner);
    Point corner{body.top, SInt16(body.left + 1)};
    SInt16 item = SInt16(c->kind == ControlKind::popupButton ? c->value : 1);
    // A bevel button's menu opens at its bottom left corner, while a popup button's opens at the
    // top of its body with the current item passed along.
    if (c->kind == ControlKind::bevelButton)
        corner = Point{body.bottom, body.left};
    // The corner is in the window's local coordinates and PopUpMenuSelect wants global ones, so
    // this must run while the owner's port is still current.
    LocalToGlobal(&corner);
    SetPort(saved);
    // The current item of a popup button carries the check mark.
    if (c->kind == ControlKind::popupButton)
        for (UInt16 i = 1; i <= CountMenuItems(m); i++)
            SetItemMark(m, i, i == c->value ? checkMark : noMark);
    // The item is raised to at least 1, since a popup button whose value is 0 has no current item.
    // The answer holds the menu's ID in the high word and the item in the low: 0x00810003 is item
    // 3 of menu 129.
    long choice = PopUpMenuSelect(m, corner.v, corner.h, std::max<SInt16>(1, item));
    setHilite(c, 0);
    SInt16 chosen = SInt16(choice & 0xFFFF);
    if ((choice >> 16) == 0 || chosen == 0)
        return kControlNoPart;
    if (c->kind == ControlKind::popupButton) {
        c->value = chosen;
        CRClampValue(c);
    } else {
        // A bevel button keeps the chosen item apart from its value, which holds its up or down
        // state.
        c->menuValue = chosen;
    }
    CRRedraw(c);
    return kControlMenuPart;
}

// Where the input method's window goes: under the field's caret.
void placeCandidateWindow(ControlRef c)
{
    if (!c->owner)
        return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(c->owner);
    Rect r = CKEditTextBox(c);
    // The caret's position in the text, shifted by the field's scrolling: with the box at 10, a
    // scroll of 30 and a caret at 50, x is 30. The rectangle handed to the host is one pixel wide
    // and as high as the box.
    SInt16 x = SInt16(r.left - c->edit.scrollH + EFCaretX(c->edit));
    Point tl{r.top, x}, br{r.bottom, SInt16(x + 1)};
    LocalToGlobal(&tl);
    LocalToGlobal(&br);
    SetPort(saved);
    Host()->setTextInputRect(Rect{tl.v, tl.h, br.v, br.h});
}

// The input method's composition while an edit text has the focus.
void editComposition(void *context, const char *utf8, SInt32 caret, SInt32 selection)
{
    // The context is the control given to WESetInlineReceiver in focusChanged. It may have been
    // disposed of since, so it is checked first, and a stale receiver takes itself off.
    ControlRef c = static_cast<ControlRef>(context);
    if (!CRValid(c) || c->kind != ControlKind::editText) {
        WESetInlineReceiver(nullptr, nullptr);
        return;
    }
    {
        // The scope makes the control's font current, so the script can be read from the port.
        // That script decides which bytes the UTF-8 composition is converted to.
        CRPortScope scope(c);
        c->edit.japanese = QDFontScript(GetPortTextFont(QDGetCurrentPort())) == smJapanese;
    }
    std::string bytes;
    SInt32 caretByte = 0, clause = 0;
    WEConvertComposition(utf8, caret, selection, c->edit.japanese ? smJapanese : smRoman, &bytes, &caretByte, &clause);
    EFSetComposition(c->edit, bytes, caretByte, clause);
    c->edit.caretOn = true;
    CRRedraw(c);
    placeCandidateWindow(c);
}

// Does the leaving and entering work of a focus change. Callers store the new focus in the
// window's record first, so procedures called from here already see it. Either control may be
// null.
void focusChanged(WindowRef w, ControlRef old, ControlRef now)
{
    // An unfinished composition is taken out of the field being left, as later input method calls
    // go elsewhere.
    if (old && CRValid(old) && old->kind == ControlKind::editText && !old->edit.composition.empty()) {
        EFSetComposition(old->edit, std::string(), 0, 0);
        CRRedraw(old);
    }
    // Digits typed so far may leave the date out of range, so it is normalized on leaving, and the
    // typed digits are dropped so they don't run into the next entry.
    if (old && CRValid(old) && old->kind == ControlKind::clock) {
        CFNormalize(old->date);
        old->clockTyped.clear();
    }
    if (old && CRValid(old)) {
        if (old->paneFocus)
            old->paneFocus(old, kControlFocusNoPart);
        else if (old->kind == ControlKind::custom)
            old->def(old->variant, old, kControlMsgFocus, kControlFocusNoPart);
        CRRedraw(old);
    }
    bool text = now && now->kind == ControlKind::editText;
    if (text) {
        now->edit.caretOn = true;
        now->edit.caretTick = TickCount();
        Host()->startTextInput();
        // The host first gets the whole field as its input rectangle; editComposition narrows it
        // to the caret once a composition starts.
        Rect r = now->bounds;
        GrafPtr saved;
        GetPort(&saved);
        SetPortWindowPort(w);
        Point tl{r.top, r.left}, br{r.bottom, r.right};
        LocalToGlobal(&tl);
        LocalToGlobal(&br);
        SetPort(saved);
        Host()->setTextInputRect(Rect{tl.v, tl.h, br.v, br.h});
        WESetInlineReceiver(editComposition, now);
    } else if (old && old->kind == ControlKind::editText) {
        WESetInlineReceiver(nullptr, nullptr);
        if (!WETakesTextInput())  // a text pane still active keeps the input on
            Host()->stopTextInput();
    }
    if (now)
        CRRedraw(now);
}

// The controls that would accept the focus now, in drawing order, which is thus also the order in
// which the focus moves.
std::vector<ControlRef> focusable(WindowRef w)
{
    std::vector<ControlRef> out;
    for (ControlRef c : CRDrawOrder(w))
        if (ControlTakesFocus(c))
            out.push_back(c);
    return out;
}

[[nodiscard]] OSErr moveFocus(WindowRef w, int step)
{
    WindowControls *wc = CRWindow(w, false);
    if (!wc)
        return errNoRootControl;
    std::vector<ControlRef> list = focusable(w);
    if (list.empty())
        return errCouldntSetFocus;
    auto it = std::find(list.begin(), list.end(), wc->focus);
    int n = int(list.size());
    // When no listed control has the focus, -1 makes a forward step land on the first control, and
    // 0 makes a backward step land on the last.
    int at = it == list.end() ? (step > 0 ? -1 : 0) : int(it - list.begin());
    // The remainder of a negative number is negative in C++, hence the added n: with three
    // controls, stepping back from 0 gives (-1 + 3) % 3, which is 2.
    ControlRef next = list[size_t(((at + step) % n + n) % n)];
    return SetKeyboardFocus(w, next, step > 0 ? kControlFocusNextPart : kControlFocusPrevPart);
}

std::string scrapText()
{
    ScrapRef scrap;
    if (GetCurrentScrap(&scrap) != noErr)
        return std::string();
    Size size = 0;
    if (GetScrapFlavorSize(scrap, FOUR_CHAR_CODE("TEXT"), &size) != noErr || size <= 0)
        return std::string();
    std::string out(size_t(size), '\0');
    if (GetScrapFlavorData(scrap, FOUR_CHAR_CODE("TEXT"), &size, out.data()) != noErr)
        return std::string();
    // The second call may report a different size from the first, so the string is cut to what was
    // delivered.
    out.resize(size_t(size));
    // A field holds one line: its line breaks come in as blanks, as in
    // every field of one line.
    WELineBreaksToBlanks(out);
    return out;
}

void putScrapText(const std::string &t)
{
    (void)ClearCurrentScrap();  // always answers noErr
    ScrapRef scrap;
    if (GetCurrentScrap(&scrap) == noErr)
        (void)PutScrapFlavor(scrap, FOUR_CHAR_CODE("TEXT"), 0, Size(t.size()), t.data());  // memFullErr: nothing copied
}

}  // namespace

// ---------------------------------------------------------------- finding

ControlPartCode TestControl(ControlRef c, Point testPoint)
{
    if (!CRValid(c) || !CREffectiveVisible(c))
        return kControlNoPart;
    // The effective hilite counts the containers too, so a control in a disabled or inactive
    // container cannot be hit either.
    UInt8 h = CREffectiveHilite(c);
    if (h == kControlInactivePart || h == kControlDisabledPart)
        return kControlNoPart;
    return hitTest(c, testPoint);
}

ControlPartCode FindControl(Point testPoint, WindowRef theWindow, ControlRef *theControl)
{
    if (theControl)
        *theControl = nullptr;
    // The drawing order is walked backwards, so what is drawn last is found first, and a control
    // is tried before the container that holds it. A disabled control answers no part, and the
    // search goes on to what lies behind it.
    std::vector<ControlRef> order = CRDrawOrder(theWindow);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        ControlRef c = *it;
        if (c->isRoot || !CREffectiveVisible(c))
            continue;
        ControlPartCode part = TestControl(c, testPoint);
        if (part != kControlNoPart) {
            if (theControl)
                *theControl = c;
            return part;
        }
    }
    return kControlNoPart;
}

ControlRef FindControlUnderMouse(Point inWhere, WindowRef inWindow, ControlPartCode *outPart)
{
    if (outPart)
        *outPart = kControlNoPart;
    std::vector<ControlRef> order = CRDrawOrder(inWindow);
    ControlRef under = nullptr;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        ControlRef c = *it;
        if (c->isRoot || !CREffectiveVisible(c))
            continue;
        ControlPartCode part = TestControl(c, inWhere);
        if (part != kControlNoPart) {
            if (outPart)
                *outPart = part;
            return c;
        }
        // Remembers the frontmost control whose bounds hold the point although it answered no
        // part, such as a disabled one. It is returned, with kControlNoPart, only when no control
        // further back answers a part.
        if (!under && PtInRect(inWhere, &c->bounds))
            under = c;
    }
    return under;
}

// ---------------------------------------------------------------- tracking

ControlPartCode TrackControl(ControlRef c, Point startPoint, ControlActionUPP actionProc)
{
    return HandleControlClick(c, startPoint, GetCurrentKeyModifiers(), actionProc);
}

// Runs the whole press, from the hit test to the release, and then applies its effect for the
// kind. It answers the part the press ended in, or kControlNoPart when the click missed, the
// control is disabled, or a button was let go outside.
ControlPartCode HandleControlClick(ControlRef c, Point where, EventModifiers modifiers, ControlActionUPP actionProc)
{
    if (!CRValid(c))
        return kControlNoPart;
    ControlPartCode part = TestControl(c, where);
    if (part == kControlNoPart)
        return kControlNoPart;
    ControlActionUPP action = resolve(c, actionProc);
    switch (c->kind) {
    case ControlKind::userPane:
        if (c->paneTracking)
            return c->paneTracking(c, where, action);
        return trackPart(c, part, action);
    case ControlKind::custom: {
        if (part == kControlIndicatorPart) {
            // The definition may drag its indicator itself (dragCntl answers
            // non-zero); else an outline follows the limits of thumbCntl and
            // posCntl applies the distance.
            if (c->def(c->variant, c, dragCntl, 1) != 0) {
                CRRedraw(c);
                return part;
            }
            IndicatorDragConstraint k{};
            k.limitRect.top = where.v;
            k.limitRect.left = where.h;
            c->def(c->variant, c, thumbCntl, reinterpret_cast<std::intptr_t>(&k));
            Point p = where;
            while (WaitMouseUp())
                p = mouseIn(c);
            p = mouseIn(c);
            // Movement along the locked axis is dropped. The distance is packed like a point: 5
            // down and 2 to the left is 0x0005FFFE.
            SInt16 dv = k.axis == hAxisOnly ? 0 : SInt16(p.v - where.v);
            SInt16 dh = k.axis == vAxisOnly ? 0 : SInt16(p.h - where.h);
            c->def(c->variant, c, posCntl, (std::intptr_t(UInt16(dv)) << 16) | UInt16(dh));
            CRRedraw(c);
            return part;
        }
        c->def(c->variant, c, autoTrack, part);
        return trackPart(c, part, action);
    }
    case ControlKind::scrollBar:
    case ControlKind::slider:
        if (part == kControlIndicatorPart)
            return trackThumb(c, where, action);
        return trackPart(c, part, action);
    case ControlKind::popupButton: return trackPopup(c);
    case ControlKind::bevelButton:
        if (part == kControlMenuPart)
            return trackPopup(c);
        part = trackPart(c, part, action);
        // The part is zero when the button came up outside, so an abandoned press changes nothing.
        if (part && (c->behavior & kControlBehaviorToggles)) {
            c->value = c->value ? 0 : 1;
            CRRedraw(c);
        } else if (part && (c->behavior & kControlBehaviorSticky) && !c->value) {
            // A sticky button stays down once pressed; only its owner lets it up.
            c->value = 1;
            CRRedraw(c);
        }
        return part;
    case ControlKind::editText: {
        WindowControls *wc = CRWindow(c->owner, true);
        // The focus moves here without SetKeyboardFocus, because that would select the whole text
        // where a click has to place the caret.
        if (wc->focus != c) {
            ControlRef old = wc->focus;
            wc->focus = c;
            focusChanged(c->owner, old, c);
        }
        CRPortScope scope(c);
        Rect box = CKEditTextBox(c);
        long at = EFOffsetAt(c->edit, box.left, where.h);
        // A shift click extends the selection from the anchor in either direction: with the anchor
        // at 4, a click at 9 selects 4 to 9 and a click at 1 selects 1 to 4.
        if (modifiers & shiftKey)
            EFSetSelection(c->edit, std::min(c->edit.anchor, at), std::max(c->edit.anchor, at));
        else
            EFSetSelection(c->edit, at, at);
        long anchor = (modifiers & shiftKey) ? c->edit.anchor : at;
        UInt32 tick = TickCount();
        // A double click needs the same text offset as the last click, within the system's double
        // click time. Setting clickAt to -1 below makes a third click count as a first one.
        if (!(modifiers & shiftKey) && c->edit.clickAt == at && tick - c->edit.clickTick <= GetDblTime()) {
            // A double click selects the word.
            long s = 0, e = 0;
            EFWordAt(c->edit, at, &s, &e);
            EFSetSelection(c->edit, s, e);
            c->edit.clickAt = -1;
            CRDrawNow(c);
            while (WaitMouseUp()) {
            }
            return kControlEditTextPart;
        }
        c->edit.clickAt = at;
        c->edit.clickTick = tick;
        for (;;) {
            bool down = WaitMouseUp();
            Point p = mouseIn(c);
            long now = EFOffsetAt(c->edit, box.left, p.h);
            EFSetSelection(c->edit, std::min(anchor, now), std::max(anchor, now));
            // Written back after each selection change, so the next shift click extends from where
            // this drag is anchored.
            c->edit.anchor = anchor;
            c->edit.caretOn = true;
            CRDrawNow(c);
            callAction(c, action, kControlEditTextPart);
            if (!down)
                break;
        }
        return kControlEditTextPart;
    }
    case ControlKind::listBox: {
        WindowControls *wc = CRWindow(c->owner, true);
        if (wc->focus != c) {
            ControlRef old = wc->focus;
            wc->focus = c;
            focusChanged(c->owner, old, c);
        }
        GrafPtr saved;
        GetPort(&saved);
        SetPortWindowPort(c->owner);
        // LClick works in the current port, so the owner's port has to be set around it. A list
        // box without a list still takes the focus and answers its plain part.
        Boolean twice = c->list ? LClick(where, modifiers, c->list) : kFalse;
        SetPort(saved);
        return twice ? kControlListBoxDoubleClickPart : kControlListBoxPart;
    }
    case ControlKind::clock: {
        WindowControls *wc = CRWindow(c->owner, true);
        ControlRef old = wc->focus;
        wc->focus = c;
        std::vector<ClockPart> fields = CFFields(c->procID);
        // Picks the field whose part was hit. If no field matches, the earlier one stays current.
        for (int i = 0; i < int(fields.size()); i++)
            if (CKClockPart(c, i) == part)
                c->clockField = SInt16(i);
        c->clockTyped.clear();
        if (old != c)
            focusChanged(c->owner, old, c);
        else
            CRRedraw(c);
        // Holds on until the release, so the whole press belongs to this click.
        while (WaitMouseUp()) {
        }
        return part;
    }
    case ControlKind::checkBox:
    case ControlKind::radioButton:
        part = trackPart(c, part, action);
        // Without autoToggle the value is left to the owner, who acts on the returned part. A
        // radio button is only ever turned on here, and its neighbours are not turned off.
        if (part && c->autoToggle) {
            if (c->kind == ControlKind::checkBox)
                c->value = c->value ? 0 : 1;
            else
                c->value = 1;
            CRRedraw(c);
        }
        return part;
    case ControlKind::tabs:
        part = trackPart(c, part, action);
        // A tab's part number is also its value, so hitting part 3 makes the value 3. Pressing the
        // tab already in front changes nothing.
        if (part && part != c->value) {
            c->value = part;
            CRRedraw(c);
        }
        return part;
    default: return trackPart(c, part, action);
    }
}

ControlPartCode HandleControlKey(ControlRef c, SInt16 inKeyCode, SInt16 inCharCode, EventModifiers inModifiers)
{
    if (!CRValid(c) || !IsControlActive(c) || !IsControlEnabled(c))
        return kControlNoPart;
    switch (c->kind) {
    case ControlKind::editText: {
        // The filter gets the addresses of copies and may change them; what follows uses the
        // changed character and modifiers.
        SInt16 key = inKeyCode, ch = inCharCode;
        EventModifiers mods = inModifiers;
        if (c->keyFilter && c->keyFilter(c, &key, &ch, &mods) == kControlKeyFilterBlockKey)
            return kControlNoPart;
        // Command with an arrow moves the caret, as in every text field;
        // other Command keys are the field's editing commands or nobody's.
        if (!WEFieldTakesKey(ch, mods)) {
            // Setting bit 0x20 turns a capital into its small letter, so 'C' and 'c' are the same
            // command. This comes before the locked test so that copying and selecting still work
            // in a locked field; cutting and pasting refuse by themselves.
            switch (ch | 0x20) {
            case 'a': EditTextCommandFor(c, kEditSelectAll); return kControlEditTextPart;
            case 'c': EditTextCommandFor(c, kEditCopy); return kControlEditTextPart;
            case 'x': EditTextCommandFor(c, kEditCut); return kControlEditTextPart;
            case 'v': EditTextCommandFor(c, kEditPaste); return kControlEditTextPart;
            default: return kControlNoPart;
            }
        }
        if (c->locked)
            return kControlNoPart;
        if (!c->edit.composition.empty())
            return kControlEditTextPart;  // the input method's key, not the field's
        c->edit.japanese = false;
        {
            CRPortScope scope(c);
            c->edit.japanese = QDFontScript(GetPortTextFont(QDGetCurrentPort())) == smJapanese;
        }
        // pendingLead lives in the control because the two bytes of a character arrive as two
        // separate keys, in two calls.
        if (EFKey(c->edit, UInt8(ch), mods, c->pendingLead)) {
            c->edit.caretTick = TickCount();
            CRRedraw(c);
        }
        return kControlEditTextPart;
    }
    case ControlKind::listBox: {
        SInt16 key = inKeyCode, ch = inCharCode;
        EventModifiers mods = inModifiers;
        if (c->keyFilter && c->keyFilter(c, &key, &ch, &mods) == kControlKeyFilterBlockKey)
            return kControlNoPart;
        GrafPtr saved;
        GetPort(&saved);
        SetPortWindowPort(c->owner);
        Boolean used = c->list ? LKeyDown(ch, mods, c->list) : kFalse;
        SetPort(saved);
        return used ? kControlListBoxPart : kControlNoPart;
    }
    case ControlKind::clock: {
        std::vector<ClockPart> fields = CFFields(c->procID);
        int n = int(fields.size());
        // The stored index is brought into the range of this clock's fields before it is used as a
        // subscript.
        int at = std::clamp<int>(c->clockField, 0, n - 1);
        bool changed = true;
        // Characters 30 and 31 step the field up and down; 28 and 29 move to the field before and
        // after, stopping at the ends. The date is normalized before a move, so a half typed field
        // is settled first. Anything else is tried as a digit.
        switch (inCharCode) {
        case 30: CFStep(c->date, fields[size_t(at)], 1); break;
        case 31: CFStep(c->date, fields[size_t(at)], -1); break;
        case 28:
            CFNormalize(c->date);
            c->clockField = SInt16(std::max(0, at - 1));
            c->clockTyped.clear();
            break;
        case 29:
            CFNormalize(c->date);
            c->clockField = SInt16(std::min(n - 1, at + 1));
            c->clockTyped.clear();
            break;
        default: changed = CFDigit(c->date, fields[size_t(at)], char(inCharCode), c->clockTyped);
        }
        if (!changed)
            return kControlNoPart;
        CRRedraw(c);
        return CKClockPart(c, c->clockField);
    }
    case ControlKind::userPane:
        if (c->paneKeyDown)
            return c->paneKeyDown(c, inKeyCode, inCharCode, inModifiers);
        return kControlNoPart;
    case ControlKind::custom: {
        // The record lives on the stack, so a definition may read it only during the call.
        ControlKeyDownRec rec{inModifiers, inKeyCode, inCharCode};
        return ControlPartCode(c->def(c->variant, c, kControlMsgKeyDown, reinterpret_cast<std::intptr_t>(&rec)));
    }
    default: return kControlNoPart;
    }
}

SInt32 SendControlMessage(ControlRef c, SInt16 inMessage, void *inParam)
{
    if (!CRValid(c))
        return 0;
    return c->def(c->variant, c, inMessage, reinterpret_cast<std::intptr_t>(inParam));
}

void DragControl(ControlRef c, Point startPoint, const Rect *limitRect, const Rect *slopRect, DragConstraint axis)
{
    if (!CRValid(c))
        return;
    // A definition that drags the whole control itself answers non-zero.
    if (c->def(c->variant, c, dragCntl, 0) != 0)
        return;
    Point p = startPoint;
    while (WaitMouseUp())
        p = mouseIn(c);
    p = mouseIn(c);
    // Letting go outside the slop rectangle cancels the move. A null rectangle means no such
    // limit.
    if (slopRect && !PtInRect(p, slopRect))
        return;
    if (limitRect) {
        // The limits apply to the pointer, not to the control's edges. The right and bottom edges
        // lie outside the rectangle: with left 10 and right 50, h ends between 10 and 49. The
        // rectangle must not be empty, as std::clamp needs its low bound no higher than its high
        // one.
        p.h = std::clamp(p.h, limitRect->left, SInt16(limitRect->right - 1));
        p.v = std::clamp(p.v, limitRect->top, SInt16(limitRect->bottom - 1));
    }
    SInt16 dh = axis == vAxisOnly ? 0 : SInt16(p.h - startPoint.h);
    SInt16 dv = axis == hAxisOnly ? 0 : SInt16(p.v - startPoint.v);
    if (dh || dv)
        MoveControl(c, SInt16(c->bounds.left + dh), SInt16(c->bounds.top + dv));
}

// ---------------------------------------------------------------- focus

Boolean ControlTakesFocus(ControlRef c)
{
    if (!CRValid(c) || !CREffectiveVisible(c) || !IsControlActive(c) || !IsControlEnabled(c))
        return kFalse;
    switch (c->kind) {
    case ControlKind::editText:
    case ControlKind::listBox:
    case ControlKind::clock: return kTrue;
    case ControlKind::userPane: return c->paneFocus != nullptr;
    case ControlKind::custom:
        // A custom definition says through its feature bits whether it can take the focus, so this
        // sends it a message each time it is asked.
        return (c->def(c->variant, c, kControlMsgGetFeatures, 0) & 0x04) != 0;  // kControlSupportsFocus
    default: return kFalse;
    }
}

OSErr SetKeyboardFocus(WindowRef inWindow, ControlRef inControl, ControlFocusPart inPart)
{
    WindowControls *wc = CRWindow(inWindow, false);
    if (!wc)
        return errNoRootControl;
    if (inPart == kControlFocusNoPart || !inControl)
        return ClearKeyboardFocus(inWindow);
    if (!CRValid(inControl) || inControl->owner != inWindow)
        return paramErr;
    if (!ControlTakesFocus(inControl))
        return errCouldntSetFocus;
    // The pane or definition is asked before the focus is recorded, so a refusal leaves the old
    // focus in place. It is asked even when it already has the focus, so it can move between its
    // own parts.
    if (inControl->paneFocus && inControl->paneFocus(inControl, inPart) == kControlFocusNoPart)
        return errCouldntSetFocus;
    if (inControl->kind == ControlKind::custom &&
        inControl->def(inControl->variant, inControl, kControlMsgFocus, inPart) == kControlFocusNoPart)
        return errCouldntSetFocus;
    ControlRef old = wc->focus;
    wc->focus = inControl;
    // Focus set this way selects the whole text, so typing replaces it.
    if (inControl->kind == ControlKind::editText)
        EFSetSelection(inControl->edit, 0, long(inControl->edit.text.size()));
    if (old != inControl)
        focusChanged(inWindow, old, inControl);
    else
        CRRedraw(inControl);
    return noErr;
}

OSErr GetKeyboardFocus(WindowRef inWindow, ControlRef *outControl)
{
    if (!outControl)
        return paramErr;
    // A window without controls is not an error: the answer is a null control and noErr.
    WindowControls *wc = CRWindow(inWindow, false);
    *outControl = wc ? wc->focus : nullptr;
    return noErr;
}

OSErr ClearKeyboardFocus(WindowRef inWindow)
{
    WindowControls *wc = CRWindow(inWindow, false);
    if (!wc)
        return noErr;
    ControlRef old = wc->focus;
    // Cleared before focusChanged runs, so the procedures it calls find no focus in the window.
    wc->focus = nullptr;
    if (old)
        focusChanged(inWindow, old, nullptr);
    return noErr;
}

OSErr AdvanceKeyboardFocus(WindowRef inWindow) { return moveFocus(inWindow, 1); }
OSErr ReverseKeyboardFocus(WindowRef inWindow) { return moveFocus(inWindow, -1); }

Boolean EditTextCommandFor(ControlRef c, EditTextCommand command)
{
    if (!CRValid(c) || c->kind != ControlKind::editText)
        return kFalse;
    EditField &f = c->edit;
    // Copied before the switch, since cutting removes this text from the field.
    std::string selected = f.text.substr(size_t(f.selStart), size_t(f.selEnd - f.selStart));
    switch (command) {
    case kEditSelectAll: EFSetSelection(f, 0, long(f.text.size())); break;
    case kEditCopy:
        // A password never leaves its field.
        if (f.password || selected.empty())
            return kFalse;
        putScrapText(selected);
        return kTrue;
    case kEditCut:
        if (f.password || selected.empty() || c->locked)
            return kFalse;
        putScrapText(selected);
        // Inserting an empty string replaces the selection with nothing. The text went to the
        // scrap just before.
        EFInsert(f, "");
        break;
    case kEditPaste:
        if (c->locked)
            return kFalse;
        EFInsert(f, scrapText());
        break;
    case kEditClear:
        if (c->locked)
            return kFalse;
        EFInsert(f, "");
        break;
    }
    CRRedraw(c);
    return kTrue;
}
