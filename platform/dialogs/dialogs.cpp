// Dialog Manager: dialogs, their items and their events.
#include "platform/dialogs/dialogs.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

#include "platform/windows/control_look.h"
#include "platform/dialogs/dialog_items.h"
#include "platform/dialogs/dialog_record.h"
#include "platform/dialogs/unicode_alerts.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/screen.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/resources/resources.h"
#include "platform/services/sound.h"
#include "platform/system/delay.h"

namespace {

// Ties each window to its record. DRMakeCore adds the entry; DisposeDialog and DRFromWindow remove
// it when they delete the record, so entry and record end together.
std::unordered_map<WindowRef, DialogRef> &dialogs()
{
    static std::unordered_map<WindowRef, DialogRef> map;
    return map;
}

// Item numbers count from 1, and 0 stands for no item, so an unset default or cancel item gives
// NULL here. The pointer goes into the vector and is good only until items are added or removed.
DialogItemRecord *itemOf(DialogRef d, DialogItemIndex item)
{
    if (!d || item < 1 || item > DialogItemIndex(d->items.size()))
        return nullptr;
    return &d->items[size_t(item - 1)];
}

// User items are user panes that call the item's procedure.
void userPaneDraw(ControlRef c, SInt16)
{
    // The pane's callback receives just its control, so the dialog is found through the owning
    // window and the item number through the control.
    DialogRef d = DRFromWindow(GetControlOwner(c));
    DialogItemIndex item = DRItemOfControl(d, c);
    DialogItemRecord *r = itemOf(d, item);
    if (r && r->userProc)
        r->userProc(d, item);
}

void setUserPaneProc(ControlRef c)
{
    // The data of this tag is the procedure pointer itself, so the address of a local variable
    // holding it is passed, with the pointer's size.
    ControlUserPaneDrawProcPtr proc = userPaneDraw;
    (void)SetControlData(c, 0, kControlUserPaneDrawProcTag, sizeof proc, &proc);  // a tag this control's kind takes
}

// Makes the dialog's port current for a block and puts the former one back at its end, also on an
// early return or an exception. The dialog must not be NULL, so callers test it before they open
// the scope.
class PortScope {
public:
    explicit PortScope(DialogRef d)
    {
        GetPort(&saved_);
        SetPortWindowPort(d->window);
    }
    ~PortScope() { SetPort(saved_); }
    // A copy would restore the saved port a second time, at a moment of its own.
    PortScope(const PortScope &) = delete;
    PortScope &operator=(const PortScope &) = delete;

private:
    GrafPtr saved_ = nullptr;
};

// Holds a flashed button pressed long enough to be seen (not on the
// headless host, where no one looks).
void pause(unsigned long ticks)
{
    // Ticks are sixtieths of a second, so the 8 that DRFlashItem asks for last about 0.13 seconds.
    if (!EventsHostIsHeadless())
        Delay(ticks, nullptr);
}

// The first visible window decides. If it is no dialog the answer is NULL, even when a dialog
// stands behind it; hidden windows are passed over.
DialogRef frontDialog()
{
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        if (IsWindowVisible(w))
            return DRFromWindow(w);
    return nullptr;
}

}  // namespace

// The window of a 'DLOG' or 'ALRT' position word: centred (0xA80A) or in the
// alert position (0x300A) on the main screen; stagger (0x700A) as centred.
void DRPlace(Rect *r, UInt16 position)
{
    // Position 0 keeps the rectangle as given; any other word moves it and keeps its size.
    if (position == 0)
        return;
    Rect screen;
    QDScreenBounds(&screen);
    // The menu bar's height is taken off the top first, so the window is placed in the space below
    // it.
    screen.top = SInt16(screen.top + GetMBarHeight());
    SInt16 w = SInt16(r->right - r->left), h = SInt16(r->bottom - r->top);
    SInt16 left = SInt16(screen.left + (screen.right - screen.left - w) / 2);
    SInt16 top = SInt16(screen.top + (screen.bottom - screen.top - h) / 2);
    // The alert position leaves a third of the free height above the window instead of half. With
    // a screen 768 high, a menu bar of 20 and a window of 148, 600 pixels are free: centred the
    // top is 320, as an alert 220.
    if ((position & 0xF000) == 0x3000)
        top = SInt16(screen.top + (screen.bottom - screen.top - h) / 3);
    *r = Rect{top, left, SInt16(top + h), SInt16(left + w)};
}

// ---------------------------------------------------------------- record helpers

DialogRef DRFromWindow(WindowRef w)
{
    // A lookup with a side effect: the entry counts only while its window is still in the window
    // list. The window pointer is compared and not followed here, since it may belong to a window
    // already gone.
    auto it = dialogs().find(w);
    if (it == dialogs().end())
        return nullptr;
    // A dialog whose window was disposed directly is forgotten.
    for (WindowRef x = GetWindowList(); x; x = GetNextWindow(x))
        if (x == w)
            return it->second;
    // The record is freed here, so a DialogRef kept from before must not be used again.
    delete it->second;
    dialogs().erase(it);
    return nullptr;
}

// The reverse of itemOf: a linear search that turns the zero-based index into an item number.
// Controls that belong to no item, such as the root control, give 0.
DialogItemIndex DRItemOfControl(DialogRef d, ControlRef c)
{
    if (!d || !c)
        return 0;
    for (size_t i = 0; i < d->items.size(); i++)
        if (d->items[i].control == c)
            return DialogItemIndex(i + 1);
    return 0;
}

// An item without a control has nothing but its itemDisable bit to go by. One with a control must
// pass the bit and all three tests of the control, so a hidden or dimmed button cannot be hit by
// key or mouse.
bool DRItemUsable(DialogRef d, DialogItemIndex item)
{
    DialogItemRecord *r = itemOf(d, item);
    if (!r || (r->type & itemDisable))
        return false;
    if (r->control)
        return IsControlVisible(r->control) && IsControlActive(r->control) && IsControlEnabled(r->control);
    return true;
}

// Each entry of the list gets a record, with or without a control, so item numbers follow the
// list's order. New items take the numbers after those already there.
bool DRAddItems(DialogRef d, const std::vector<DITLItem> &items)
{
    PortScope scope(d);
    for (const DITLItem &item : items) {
        DialogItemRecord r;
        r.type = DialogItemType(item.type);
        r.rect = item.rect;
        r.control = DIMakeControl(d->window, item);
        // User items draw through the pane procedure, which looks up userProc at each draw; the
        // item's procedure can therefore be set later with SetDialogItem.
        if (r.control && (item.type & 0x7F) == kUserDialogItem)
            setUserPaneProc(r.control);
        d->items.push_back(r);
    }
    return true;
}

namespace {

// DRMake's steps; what it made so far is left in *made and *dialog.
DialogRef DRMakeCore(const Rect *bounds, ConstStr255Param title, SInt16 procID, WindowRef behind, Boolean goAway,
                     SRefCon refCon, Handle items, WindowRef *made, DialogRef *dialog)
{
    std::vector<DITLItem> list;
    // The list is parsed before the window exists, so damaged data leaves nothing to take back. A
    // NULL handle is allowed and makes a dialog without items.
    if (items && !DIParse(*items, GetHandleSize(items), &list))
        return nullptr;
    // The window is made hidden, and the pointer is stored in *made at once, so that DRMake can
    // dispose of it if a later step runs out of memory.
    WindowRef w = NewCWindow(nullptr, bounds, title, kFalse, procID, behind, goAway, refCon);
    if (!w)
        return nullptr;
    *made = w;
    SetWindowKind(w, kDialogWindowKind);
    auto *d = new OpaqueDialogPtr;
    d->window = w;
    *dialog = d;
    // The window must be registered before the items are made, since DRFromWindow finds the dialog
    // through this map.
    dialogs()[w] = d;
    {
        // Background colour, font and size go into the port before the items' controls are made,
        // because text controls with useWFont take the window's font.
        PortScope scope(d);
        RGBColor bk = LookRGB(kLookBackground);
        RGBBackColor(&bk);
        TextFont(systemFont);
        TextSize(12);
        // The root control comes before the items' controls. A memory error becomes an exception,
        // so that it takes the same way out as a failed allocation; other results let the work go
        // on.
        ControlRef root;
        if (CreateRootControl(w, &root) == memFullErr)
            throw std::bad_alloc();
    }
    DRAddItems(d, list);
    // The first edit text with a control is offered the focus, and the search ends there whether
    // or not it takes it.
    for (size_t i = 0; i < d->items.size(); i++)
        if ((d->items[i].type & 0x7F) == kEditTextDialogItem && d->items[i].control) {
            // A control that cannot take the focus leaves it where it was.
            (void)SetKeyboardFocus(w, d->items[i].control, kControlFocusNextPart);
            break;
        }
    return d;
}

}  // namespace

DialogRef DRMake(const Rect *bounds, ConstStr255Param title, SInt16 procID, WindowRef behind, Boolean goAway,
                 SRefCon refCon, Handle items)
{
    // Memory running out at any step answers NULL, with what was made
    // taken back.
    WindowRef w = nullptr;
    // Both pointers stand outside the try block, so the handler can see how far the work got.
    DialogRef d = nullptr;
    try {
        return DRMakeCore(bounds, title, procID, behind, goAway, refCon, items, &w, &d);
    } catch (const std::bad_alloc &) {
        // Once the record exists, DisposeDialog takes back controls, map entry, window and record.
        // Before that there is no record to free, and just the window is disposed of.
        if (d)
            DisposeDialog(d);
        else
            DisposeWindow(w);
        return nullptr;
    }
}

// Items without a control are left alone. The routine returns after the button is released again,
// and it reports no hit itself; StdFilterProc does that.
void DRFlashItem(DialogRef d, DialogItemIndex item)
{
    DialogItemRecord *r = itemOf(d, item);
    if (!r || !r->control)
        return;
    HiliteControl(r->control, kControlButtonPart);
    // Drawing goes to the port's buffer. Without this flush before the pause, the pressed look
    // might not reach the screen before it is taken away again.
    QDFlushPortBuffer(GetWindowPort(d->window), nullptr);
    pause(8);
    HiliteControl(r->control, 0);
    QDFlushPortBuffer(GetWindowPort(d->window), nullptr);
}

// ---------------------------------------------------------------- procedures

ModalFilterUPP NewModalFilterUPP(ModalFilterProcPtr proc) { return proc; }
// A UPP here is the plain procedure pointer, so there is nothing to free; the same holds for user
// item procedures.
void DisposeModalFilterUPP(ModalFilterUPP) {}
UserItemUPP NewUserItemUPP(UserItemProcPtr proc) { return proc; }
void DisposeUserItemUPP(UserItemUPP) {}

// ---------------------------------------------------------------- making and disposing

DialogRef NewDialog(void *, const Rect *boundsRect, ConstStr255Param title, Boolean visible, SInt16 procID,
                    WindowRef behind, Boolean goAwayFlag, SRefCon refCon, Handle items)
{
    // The storage argument is ignored, as the record is allocated by DRMakeCore. Bounds are
    // required.
    if (!boundsRect)
        return nullptr;
    DialogRef d = DRMake(boundsRect, title, procID, behind, goAwayFlag, refCon, items);
    // The window is shown once all its items exist, then drawn straight away instead of waiting
    // for an update event.
    if (d && visible) {
        ShowWindow(d->window);
        DrawDialog(d);
    }
    return d;
}

DialogRef NewColorDialog(void *dStorage, const Rect *boundsRect, ConstStr255Param title, Boolean visible, SInt16 procID,
                         WindowRef behind, Boolean goAwayFlag, SRefCon refCon, Handle items)
{
    return NewDialog(dStorage, boundsRect, title, visible, procID, behind, goAwayFlag, refCon, items);
}

// The feature flags in the last argument are not used; the result is the same as from NewDialog.
DialogRef NewFeaturesDialog(void *inStorage, const Rect *inBoundsRect, ConstStr255Param inTitle, Boolean inIsVisible,
                            SInt16 inProcID, WindowRef inBehind, Boolean inGoAwayFlag, SRefCon inRefCon,
                            Handle inItemListHandle, UInt32)
{
    return NewDialog(inStorage, inBoundsRect, inTitle, inIsVisible, inProcID, inBehind, inGoAwayFlag, inRefCon,
                     inItemListHandle);
}

DialogRef GetNewDialog(SInt16 dialogID, void *dStorage, WindowRef behind)
{
    Handle h = GetResource(FOUR_CHAR_CODE("DLOG"), dialogID);
    // The fixed part is 21 bytes: rectangle at 0, procID at 8, visible at 10, goAway at 12, refCon
    // at 14, item list id at 18 and the title's length at 20.
    if (!h || GetHandleSize(h) < 21)
        return nullptr;
    const UInt8 *p = reinterpret_cast<const UInt8 *>(*h);
    long size = GetHandleSize(h);
    Rect r{GetS16BE(p), GetS16BE(p + 2), GetS16BE(p + 4), GetS16BE(p + 6)};
    SInt16 procID = GetS16BE(p + 8);
    Boolean visible = p[10] != 0;
    Boolean goAway = p[12] != 0;
    UInt32 refCon = GetU32BE(p + 14);
    SInt16 itemsID = GetS16BE(p + 18);
    Str255 title;
    UInt8 len = p[20];
    // The title must lie wholly inside the resource before it is copied.
    if (21 + len > size)
        return nullptr;
    title[0] = len;
    std::memcpy(title + 1, p + 21, len);
    long at = 21 + len;
    // The position word starts at an even offset: a title of 4 bytes ends at 25, so the word is
    // read at 26.
    at += at & 1;
    // Resources may end after the title; then the rectangle stays where the data puts it.
    if (at + 2 <= size)
        DRPlace(&r, UInt16(GetS16BE(p + at)));
    Handle items = GetResource(FOUR_CHAR_CODE("DITL"), itemsID);
    // NewDialog would accept a NULL list, but a dialog from a resource whose item list cannot be
    // loaded is not made at all.
    if (!items)
        return nullptr;
    return NewDialog(dStorage, &r, title, visible, procID, behind, goAway,
                     reinterpret_cast<SRefCon>(std::uintptr_t(refCon)), items);
}

// Order matters: the controls go while their window still exists, the map entry goes before the
// window so no lookup finds a dialog being torn down, and the record goes last because each step
// reads its window field.
void DisposeDialog(DialogRef d)
{
    if (!d)
        return;
    KillControls(d->window);
    dialogs().erase(d->window);
    DisposeWindow(d->window);
    delete d;
}

// Frees the record as well, so the DialogRef is dead after either call.
void CloseDialog(DialogRef d) { DisposeDialog(d); }

WindowRef GetDialogWindow(DialogRef d) { return d ? d->window : nullptr; }
CGrafPtr GetDialogPort(DialogRef d) { return d ? GetWindowPort(d->window) : nullptr; }
DialogRef GetDialogFromWindow(WindowRef w) { return DRFromWindow(w); }
void SetPortDialogPort(DialogRef d)
{
    if (d)
        SetPortWindowPort(d->window);
}

// ---------------------------------------------------------------- events

Boolean IsDialogEvent(const EventRecord *e)
{
    if (!e)
        return kFalse;
    switch (e->what) {
    case mouseDown: {
        WindowRef w = nullptr;
        // A click counts when it falls in the content of a dialog's window; title bar and menu bar
        // clicks are left to the caller.
        return FindWindow(e->where, &w) == inContent && DRFromWindow(w) ? kTrue : kFalse;
    }
    case updateEvt:
    // For these events the message field carries the window.
    case activateEvt: return DRFromWindow(reinterpret_cast<WindowRef>(e->message)) ? kTrue : kFalse;
    // Keys and null events name no window, so they go to the dialog in front, if there is one.
    case keyDown:
    case autoKey:
    case nullEvent: return frontDialog() ? kTrue : kFalse;
    default: return kFalse;
    }
}

// True means that a usable item was hit, by mouse or key. Events can be handled fully and still
// return false: updates, activation, Tab and idle time. *theDialog is set as soon as the dialog is
// known, also when the result is false.
Boolean DialogSelect(const EventRecord *e, DialogRef *theDialog, DialogItemIndex *itemHit)
{
    if (!e)
        return kFalse;
    if (itemHit)
        *itemHit = 0;
    switch (e->what) {
    case updateEvt: {
        DialogRef d = DRFromWindow(reinterpret_cast<WindowRef>(e->message));
        if (!d)
            return kFalse;
        if (theDialog)
            *theDialog = d;
        // BeginUpdate and EndUpdate clear the update request; without the pair the same event
        // would come again and again.
        BeginUpdate(d->window);
        DrawDialog(d);
        EndUpdate(d->window);
        return kFalse;
    }
    case activateEvt: {
        DialogRef d = DRFromWindow(reinterpret_cast<WindowRef>(e->message));
        if (!d)
            return kFalse;
        if (theDialog)
            *theDialog = d;
        ControlRef root;
        // Activating or deactivating the root control passes the change on to the controls
        // embedded in it, so the items need no loop here.
        if (GetRootControl(d->window, &root) == noErr) {
            if (e->modifiers & activeFlag)
                (void)ActivateControl(root);  // fails only for a null control
            else
                (void)DeactivateControl(root);  // fails only for a null control
        }
        return kFalse;
    }
    case mouseDown: {
        WindowRef w = nullptr;
        if (FindWindow(e->where, &w) != inContent)
            return kFalse;
        DialogRef d = DRFromWindow(w);
        if (!d)
            return kFalse;
        if (theDialog)
            *theDialog = d;
        PortScope scope(d);
        Point pt = e->where;
        // The event gives the mouse in global coordinates, while controls and item rectangles are
        // in the window's own. PortScope must come first, as the conversion uses the current port.
        GlobalToLocal(&pt);
        ControlPartCode part = kControlNoPart;
        ControlRef c = FindControlUnderMouse(pt, w, &part);
        DialogItemIndex item = DRItemOfControl(d, c);
        if (c && part != kControlNoPart) {
            // Tracking runs until the mouse is released. No part back means that it was let go
            // outside the control, which is no hit. Usability is tested after tracking, so a
            // disabled item still tracks but is not reported.
            ControlPartCode released = HandleControlClick(c, pt, e->modifiers, kControlActionAuto);
            if (released == kControlNoPart || !item || !DRItemUsable(d, item))
                return kFalse;
        } else {
            // Without a control part under the mouse, the item is sought by its rectangle; this
            // reaches items that have no control.
            DialogItemIndexZeroBased z = FindDialogItem(d, pt);
            item = DialogItemIndex(z + 1);
            if (z < 0 || !DRItemUsable(d, item))
                return kFalse;
            // The hit is reported after the mouse is released, as with controls.
            while (WaitMouseUp()) {
            }
        }
        if (itemHit)
            *itemHit = item;
        return kTrue;
    }
    case keyDown:
    case autoKey: {
        DialogRef d = frontDialog();
        if (!d)
            return kFalse;
        if (theDialog)
            *theDialog = d;
        UInt8 ch = UInt8(e->message & charCodeMask);
        SInt16 key = SInt16((e->message & keyCodeMask) >> 8);
        PortScope scope(d);
        // Tab moves the focus and is no hit, so it does not reach an edit text as a character.
        // With Command down it goes on to the focused control.
        if (ch == '\t' && !(e->modifiers & cmdKey)) {
            if (e->modifiers & shiftKey)
                (void)ReverseKeyboardFocus(d->window);  // with nothing to focus, the focus stays
            else
                (void)AdvanceKeyboardFocus(d->window);  // with nothing to focus, the focus stays
            return kFalse;
        }
        ControlRef focus = nullptr;
        (void)GetKeyboardFocus(d->window, &focus);  // no focus: NULL
        if (!focus)
            return kFalse;
        // A key the control does not take is no hit; one that it takes counts as a hit on its
        // item, so typing in an enabled edit text is reported to the caller.
        if (HandleControlKey(focus, key, ch, e->modifiers) == kControlNoPart)
            return kFalse;
        DialogItemIndex item = DRItemOfControl(d, focus);
        if (!item || !DRItemUsable(d, item))
            return kFalse;
        if (itemHit)
            *itemHit = item;
        return kTrue;
    }
    case nullEvent: {
        DialogRef d = frontDialog();
        if (d) {
            if (theDialog)
                *theDialog = d;
            // Idle time goes to the controls of the front dialog with its port current, and is not
            // reported as a hit.
            PortScope scope(d);
            IdleControls(d->window);
        }
        return kFalse;
    }
    default: return kFalse;
    }
}

// Turns keys into hits on the default and cancel items. Other events, and keys with no usable item
// behind them, return false, so the caller goes on to handle them.
Boolean StdFilterProc(DialogRef d, EventRecord *e, DialogItemIndex *itemHit)
{
    if (!d || !e || (e->what != keyDown && e->what != autoKey))
        return kFalse;
    UInt8 ch = UInt8(e->message & charCodeMask);
    UInt8 key = UInt8((e->message & keyCodeMask) >> 8);
    DialogItemIndex item = 0;
    // Return sends character 13 and Enter 3. With Command down neither presses the default button.
    if ((ch == 13 || ch == 3) && !(e->modifiers & cmdKey))
        item = d->defaultItem;
    else if ((ch == 27 && key == 0x35) || ((e->modifiers & cmdKey) && ch == '.'))
        item = d->cancelItem;
    else if (ch == 27 && !(e->modifiers & cmdKey))
        item = d->cancelItem;
    // A default or cancel item that is unset, hidden or disabled is not pressed, and the key stays
    // available for the focused control.
    if (!item || !DRItemUsable(d, item))
        return kFalse;
    DRFlashItem(d, item);
    if (itemHit)
        *itemHit = item;
    return kTrue;
}

// ModalDialog runs the standard filter after the caller's own in any case; this is for callers
// that want to run it earlier, inside theirs.
OSErr GetStdFilterProc(ModalFilterUPP *theProc)
{
    if (!theProc)
        return paramErr;
    *theProc = StdFilterProc;
    return noErr;
}

// Each event passes the caller's filter, then StdFilterProc, then the tests for other windows, and
// last DialogSelect; the first to report a hit ends the loop.
void ModalDialog(ModalFilterUPP modalFilter, DialogItemIndex *itemHit)
{
    if (itemHit)
        *itemHit = 0;
    // The dialog is fixed on entry. The loop goes on using it after the filter returns false, so a
    // filter that disposes of it must return true.
    DialogRef d = frontDialog();
    if (!d)
        return;
    int idle = 0;
    for (;;) {
        EventRecord e;
        bool headless = EventsHostIsHeadless();
        // The sleep of 6 ticks lets null events through about ten times a second, which keeps
        // IdleControls running. A headless host does not wait.
        WaitNextEvent(everyEvent, &e, headless ? 0 : 6, nullptr);
        bool input = e.what == mouseDown || e.what == keyDown || e.what == autoKey || e.what == mouseUp;
        idle = input ? 0 : idle + 1;
        // Mouse and key events set the count back to 0; all others raise it. On a headless host
        // the 121st event in a row without input ends the loop, which then reports the cancel
        // item.
        if (headless && idle > 120) {
            // No one at the controls and nothing left to read: give up.
            if (itemHit)
                *itemHit = d->cancelItem;
            return;
        }
        DialogItemIndex item = 0;
        // The item number is the filter's to set; if it returns true without setting one, the
        // caller receives 0.
        if (modalFilter && modalFilter(d, &e, &item)) {
            if (itemHit)
                *itemHit = item;
            return;
        }
        if (StdFilterProc(d, &e, &item)) {
            if (itemHit)
                *itemHit = item;
            return;
        }
        if (e.what == updateEvt && DRFromWindow(reinterpret_cast<WindowRef>(e.message)) != d) {
            // Another window's update the filter left: its buffer keeps what
            // it showed; clearing the request keeps the loop from spinning.
            auto *other = reinterpret_cast<WindowRef>(e.message);
            if (DialogRef od = DRFromWindow(other)) {
                BeginUpdate(other);
                DrawDialog(od);
                EndUpdate(other);
            } else {
                BeginUpdate(other);
                EndUpdate(other);
            }
            continue;
        }
        if (e.what == mouseDown) {
            WindowRef w = nullptr;
            WindowPartCode where = FindWindow(e.where, &w);
            // Dragging by the title bar stays possible and is not a hit, so the loop goes on.
            if (w == d->window && where == inDrag) {
                DragWindow(w, e.where, nullptr);
                continue;
            }
            // This covers other windows and also places with no window at all, where w stays NULL.
            if (w != d->window) {
                // A modal dialog keeps the clicks for itself.
                SysBeep(30);
                continue;
            }
        }
        DialogRef hitDialog = nullptr;
        // DialogSelect works on the window clicked or the front dialog, which may be another one
        // than d if the filter has opened one. A hit there does not end this loop.
        if (IsDialogEvent(&e) && DialogSelect(&e, &hitDialog, &item) && hitDialog == d) {
            if (itemHit)
                *itemHit = item;
            return;
        }
    }
}

OSErr SetDialogDefaultItem(DialogRef d, DialogItemIndex newItem)
{
    if (!d)
        return paramErr;
    // The old button loses its mark before the new one gets it, so two buttons are not marked as
    // default together. Item 0, or one without a control, is skipped.
    if (DialogItemRecord *old = itemOf(d, d->defaultItem); old && old->control) {
        Boolean no = kFalse;
        (void)SetControlData(old->control, 0, kControlPushButtonDefaultTag, 1, &no);  // a tag this control's kind takes
    }
    // The number is stored unchecked. 0 leaves the dialog without a default item, and a number
    // beyond the list is turned down by DRItemUsable when a key is pressed.
    d->defaultItem = newItem;
    if (DialogItemRecord *r = itemOf(d, newItem); r && r->control) {
        Boolean yes = kTrue;
        PortScope scope(d);
        (void)SetControlData(r->control, 0, kControlPushButtonDefaultTag, 1, &yes);  // a tag this control's kind takes
    }
    return noErr;
}

OSErr SetDialogCancelItem(DialogRef d, DialogItemIndex newItem)
{
    if (!d)
        return paramErr;
    // StdFilterProc reads this number for the cancel keys, and ModalDialog reports it when a
    // headless run gives up.
    d->cancelItem = newItem;
    if (DialogItemRecord *r = itemOf(d, newItem); r && r->control) {
        Boolean yes = kTrue;
        (void)SetControlData(r->control, 0, kControlPushButtonCancelTag, 1, &yes);  // a tag this control's kind takes
    }
    return noErr;
}

DialogItemIndex GetDialogDefaultItem(DialogRef d) { return d ? d->defaultItem : 0; }
DialogItemIndex GetDialogCancelItem(DialogRef d) { return d ? d->cancelItem : 0; }

OSErr SetDialogTracksCursor(DialogRef d, Boolean tracks)
{
    if (!d)
        return paramErr;
    d->tracksCursor = tracks;
    return noErr;
}

DialogItemIndex GetDialogKeyboardFocusItem(DialogRef d)
{
    if (!d)
        return 0;
    ControlRef focus = nullptr;
    (void)GetKeyboardFocus(d->window, &focus);  // no focus: NULL
    // With no focus, or with the focus in a control that is not an item, the result is 0.
    return DRItemOfControl(d, focus);
}

// ---------------------------------------------------------------- items

SInt16 CountDITL(DialogRef d) { return d ? SInt16(d->items.size()) : 0; }

// The handle is not a block of memory: it is the item's control, or the procedure of a user item
// that has one, cast to Handle. It is meant for calls such as SetDialogItemText, not for memory
// calls. Each output pointer may be NULL, and a wrong item number gives zeros.
void GetDialogItem(DialogRef d, DialogItemIndex itemNo, DialogItemType *itemType, Handle *item, Rect *box)
{
    DialogItemRecord *r = itemOf(d, itemNo);
    if (itemType)
        *itemType = r ? r->type : 0;
    if (item) {
        if (!r)
            *item = nullptr;
        else if ((r->type & 0x7F) == kUserDialogItem && r->userProc)
            *item = reinterpret_cast<Handle>(r->userProc);
        else
            *item = reinterpret_cast<Handle>(r->control);
    }
    if (box)
        *box = r ? r->rect : Rect{0, 0, 0, 0};
}

void SetDialogItem(DialogRef d, DialogItemIndex itemNo, DialogItemType itemType, Handle item, const Rect *box)
{
    DialogItemRecord *r = itemOf(d, itemNo);
    if (!r)
        return;
    // Just the itemDisable bit is taken from the caller; the kind stays, because the control was
    // made for it. A stored 0x04 with 0x80 passed becomes 0x84.
    r->type = DialogItemType((r->type & 0x7F) | (itemType & itemDisable));
    // For a user item the handle is its drawing procedure, and NULL takes the procedure away. For
    // other kinds the handle is ignored.
    if ((r->type & 0x7F) == kUserDialogItem)
        r->userProc = reinterpret_cast<UserItemUPP>(item);
    // An unchanged rectangle is skipped, so the control is not set again for nothing. Record and
    // control change together, since clicks may be tested against either.
    if (box && !EqualRect(box, &r->rect)) {
        r->rect = *box;
        if (r->control) {
            PortScope scope(d);
            SetControlBounds(r->control, box);
        }
    }
    // The pane is drawn at once, so a new procedure shows without waiting for an update.
    if ((r->type & 0x7F) == kUserDialogItem && r->control) {
        PortScope scope(d);
        Draw1Control(r->control);
    }
}

OSErr GetDialogItemAsControl(DialogRef d, SInt16 inItemNo, ControlRef *outControl)
{
    if (!outControl)
        return paramErr;
    DialogItemRecord *r = itemOf(d, inItemNo);
    *outControl = r ? r->control : nullptr;
    // Two failures are told apart: paramErr for a number outside the list, errItemNotControl for
    // an item that exists without a control. In both cases *outControl is NULL.
    if (!r)
        return paramErr;
    return r->control ? OSErr(noErr) : OSErr(errItemNotControl);
}

void GetDialogItemText(Handle item, Str255 text)
{
    if (!text)
        return;
    // The length is set to 0 first, so that a missing control or a failed read leaves an empty
    // string.
    text[0] = 0;
    auto c = reinterpret_cast<ControlRef>(item);
    if (!c)
        return;
    Size actual = 0;
    // The characters go in after the length byte, at most 255. The size reported is held to the
    // same limit, as it must fit in that byte.
    if (GetControlData(c, 0, kControlEditTextTextTag, 255, text + 1, &actual) == noErr)
        text[0] = UInt8(std::min<Size>(actual, 255));
}

void SetDialogItemText(Handle item, ConstStr255Param text)
{
    auto c = reinterpret_cast<ControlRef>(item);
    if (!c || !text)
        return;
    GrafPtr saved;
    // Here there is a control but no DialogRef, so the port is saved and restored by hand instead
    // of with PortScope.
    GetPort(&saved);
    SetPortWindowPort(GetControlOwner(c));
    if (SetControlData(c, 0, kControlEditTextTextTag, text[0], text + 1) == noErr)
        Draw1Control(c);
    SetPort(saved);
}

void SelectDialogItemText(DialogRef d, DialogItemIndex itemNo, SInt16 strtSel, SInt16 endSel)
{
    DialogItemRecord *r = itemOf(d, itemNo);
    if (!r || !r->control || (r->type & 0x7F) != kEditTextDialogItem)
        return;
    PortScope scope(d);
    // A control that cannot take the focus leaves it where it was.
    (void)SetKeyboardFocus(d->window, r->control, kControlEditTextPart);
    ControlEditTextSelectionRec sel{strtSel, endSel};
    // A tag this control's kind takes.
    (void)SetControlData(r->control, 0, kControlEditTextSelectionTag, sizeof sel, &sel);
    Draw1Control(r->control);
}

// Only the control is hidden; the record keeps its place, number and rectangle, so ShowDialogItem
// brings the item back as it was. While hidden it is passed over by FindDialogItem and turned down
// by DRItemUsable.
void HideDialogItem(DialogRef d, DialogItemIndex itemNo)
{
    DialogItemRecord *r = itemOf(d, itemNo);
    if (!r || !r->control)
        return;
    PortScope scope(d);
    HideControl(r->control);
}

void ShowDialogItem(DialogRef d, DialogItemIndex itemNo)
{
    DialogItemRecord *r = itemOf(d, itemNo);
    if (!r || !r->control)
        return;
    PortScope scope(d);
    ShowControl(r->control);
}

OSErr MoveDialogItem(DialogRef d, DialogItemIndex itemNo, SInt16 h, SInt16 v)
{
    DialogItemRecord *r = itemOf(d, itemNo);
    if (!r)
        return paramErr;
    // h and v are the new top left corner, not a distance: an item at left 20 moved to h 50 is
    // offset by 30. The size stays.
    OffsetRect(&r->rect, SInt16(h - r->rect.left), SInt16(v - r->rect.top));
    if (r->control) {
        PortScope scope(d);
        MoveControl(r->control, h, v);
    }
    return noErr;
}

// The top left corner stays, and the record is changed along with the control so that
// FindDialogItem tests the new area.
OSErr SizeDialogItem(DialogRef d, DialogItemIndex itemNo, SInt16 w, SInt16 h)
{
    DialogItemRecord *r = itemOf(d, itemNo);
    if (!r)
        return paramErr;
    r->rect.right = SInt16(r->rect.left + w);
    r->rect.bottom = SInt16(r->rect.top + h);
    if (r->control) {
        PortScope scope(d);
        SizeControl(r->control, w, h);
    }
    return noErr;
}

// Where items overlap, the lowest number wins. Disabled items are found as well; DialogSelect
// sorts those out. The result counts from 0, with -1 for none.
DialogItemIndexZeroBased FindDialogItem(DialogRef d, Point thePt)
{
    if (!d)
        return -1;
    for (size_t i = 0; i < d->items.size(); i++) {
        const DialogItemRecord &r = d->items[i];
        if (r.control && !IsControlVisible(r.control))
            continue;
        if (PtInRect(thePt, &r.rect))
            return DialogItemIndexZeroBased(i);
    }
    return -1;
}

void AppendDITL(DialogRef d, Handle theHandle, DITLMethod method)
{
    if (!d || !theHandle)
        return;
    std::vector<DITLItem> list;
    // Parsing goes into a list of its own, so data that ends too soon adds no items to the dialog.
    if (!DIParse(*theHandle, GetHandleSize(theHandle), &list))
        return;
    Rect port;
    GetWindowPortBounds(d->window, &port);
    SInt16 dh = 0, dv = 0;
    // New items are moved by the window's right or bottom edge: in a window 300 wide, an item at
    // left 10 lands at 310.
    if (method == appendDITLRight) {
        dh = port.right;
    } else if (method == appendDITLBottom) {
        dv = port.bottom;
    } else if (method < 0) {
        // A negative method names an existing item: -5 places the new ones relative to the top
        // left corner of item 5. If there is no such item, they are not moved.
        if (DialogItemRecord *r = itemOf(d, DialogItemIndex(-method))) {
            dh = r->rect.left;
            dv = r->rect.top;
        }
    }
    // Starting from the present edges means that the window can grow to hold the new items but
    // does not shrink.
    SInt16 right = port.right, bottom = port.bottom;
    for (DITLItem &item : list) {
        OffsetRect(&item.rect, dh, dv);
        right = std::max(right, item.rect.right);
        bottom = std::max(bottom, item.rect.bottom);
    }
    DRAddItems(d, list);
    if (method != overlayDITL && (right > port.right || bottom > port.bottom))
        SizeWindow(d->window, right, bottom, kTrue);
    if (IsWindowVisible(d->window))
        DrawDialog(d);
}

void ShortenDITL(DialogRef d, DialogItemIndex numberItems)
{
    if (!d)
        return;
    PortScope scope(d);
    // Items go from the end, so the numbers of those that stay do not change. Asking for more than
    // there are empties the list and stops.
    for (DialogItemIndex i = 0; i < numberItems && !d->items.empty(); i++) {
        // The last item's number equals the list's size. It is cleared if it is the default or
        // cancel item, or it would later point at whatever is appended in that place.
        if (d->defaultItem == DialogItemIndex(d->items.size()))
            d->defaultItem = 0;
        if (d->cancelItem == DialogItemIndex(d->items.size()))
            d->cancelItem = 0;
        DisposeControl(d->items.back().control);
        d->items.pop_back();
    }
}

void DrawDialog(DialogRef d)
{
    if (!d)
        return;
    PortScope scope(d);
    Rect r;
    GetWindowPortBounds(d->window, &r);
    // The background covers the whole port, so it must be painted before the controls.
    LookFill(r, kLookBackground);
    DrawControls(d->window);
}

void UpdateDialog(DialogRef d, RgnHandle updateRgn)
{
    if (!d)
        return;
    PortScope scope(d);
    // The region's bounding rectangle is filled, which can be larger than the region itself. With
    // a NULL region no background is painted.
    if (updateRgn) {
        Rect r;
        GetRegionBounds(updateRgn, &r);
        LookFill(r, kLookBackground);
    }
    UpdateControls(d->window, updateRgn);
}

OSErr AutoSizeDialog(DialogRef d)
{
    if (!d)
        return paramErr;
    PortScope scope(d);
    std::vector<size_t> texts;
    for (size_t i = 0; i < d->items.size(); i++)
        if ((d->items[i].type & 0x7F) == kStaticTextDialogItem && d->items[i].control)
            texts.push_back(i);
    // Texts are handled from top to bottom, so a lower text has already been moved by the growth
    // above it when its own turn comes. Indexes are sorted and the items stay in order, since
    // their order is their numbering.
    std::sort(texts.begin(), texts.end(),
              [&](size_t a, size_t b) { return d->items[a].rect.top < d->items[b].rect.top; });
    SInt16 grown = 0;
    for (size_t i : texts) {
        DialogItemRecord &t = d->items[i];
        Rect best;
        SInt16 base = 0;
        (void)GetBestControlRect(t.control, &best, &base);  // fails only for a null control
        SInt16 need = SInt16(best.bottom - best.top);
        SInt16 have = SInt16(t.rect.bottom - t.rect.top);
        // Texts that already fit keep their height; nothing is made smaller.
        if (need <= have)
            continue;
        SInt16 delta = SInt16(need - have);
        // The old bottom decides what lies below, so it is kept before the rectangle grows. A text
        // from 20 to 36 that needs 48 grows by 32; a button at top 50 moves to 82, while an item
        // beginning above 36 stays.
        SInt16 oldBottom = t.rect.bottom;
        t.rect.bottom = SInt16(t.rect.bottom + delta);
        SizeControl(t.control, SInt16(t.rect.right - t.rect.left), SInt16(t.rect.bottom - t.rect.top));
        for (DialogItemRecord &other : d->items) {
            if (&other == &t || other.rect.top < oldBottom)
                continue;
            OffsetRect(&other.rect, 0, delta);
            if (other.control)
                MoveControl(other.control, other.rect.left, other.rect.top);
        }
        grown = SInt16(grown + delta);
    }
    // The window grows by the sum of all the growth and is redrawn once at the end, after the last
    // item has its place.
    if (grown > 0) {
        Rect port;
        GetWindowPortBounds(d->window, &port);
        SizeWindow(d->window, SInt16(port.right - port.left), SInt16(port.bottom - port.top + grown), kTrue);
        DrawDialog(d);
    }
    return noErr;
}

namespace {

// The edit commands act on whichever control holds the dialog's focus, not on an item number, with
// the dialog's port current while they run.
void focusedCommand(DialogRef d, EditTextCommand command)
{
    if (!d)
        return;
    ControlRef focus = nullptr;
    (void)GetKeyboardFocus(d->window, &focus);  // no focus: NULL
    PortScope scope(d);
    EditTextCommandFor(focus, command);
}

}  // namespace

void DialogCut(DialogRef d) { focusedCommand(d, kEditCut); }
void DialogCopy(DialogRef d) { focusedCommand(d, kEditCopy); }
void DialogPaste(DialogRef d) { focusedCommand(d, kEditPaste); }
void DialogDelete(DialogRef d) { focusedCommand(d, kEditClear); }

// The texts are shared by all dialogs and are put in when an item's control is made, so this must
// be called before the dialog is created; controls already made keep their text.
void ParamText(ConstStr255Param param0, ConstStr255Param param1, ConstStr255Param param2, ConstStr255Param param3)
{
    DISetParams(param0, param1, param2, param3);
}

void ParamTextUTF8(const char *param0, const char *param1, const char *param2, const char *param3)
{
    DISetParamsUtf8(param0, param1, param2, param3);
}

// Returns a copy from the record; a NULL dialog or a wrong number gives an empty rectangle.
Rect DialogItemRect(DialogRef d, DialogItemIndex item)
{
    DialogItemRecord *r = itemOf(d, item);
    return r ? r->rect : Rect{0, 0, 0, 0};
}
