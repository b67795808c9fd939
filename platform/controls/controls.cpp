// Control Manager: making and disposing controls, embedding, state, values,
// fonts, drawing and the custom definitions registered by procedure id.
#include "platform/controls/controls.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

#include "platform/controls/control_kinds.h"
#include "platform/windows/control_look.h"
#include "platform/controls/control_record.h"
#include "platform/controls/list_manager.h"
#include "platform/host/host.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/resources/resources.h"
#include "platform/system/date_time.h"
#include "platform/system/script.h"
#include "platform/text_engine/text_engine.h"

namespace {

// The map sits inside a function so that it is built on first use, whatever order the program's
// other static objects are set up in. RegisterControlDefinition fills it and makeControl reads it.
std::map<SInt16, ControlDefSpec> &registry()
{
    static std::map<SInt16, ControlDefSpec> map;
    return map;
}

// Turns a length-prefixed string into a std::string: s[0] is the length and the text starts at s +
// 1. A null pointer gives an empty string, which lets callers such as ranged pass nullptr for "no
// title".
std::string pstr(ConstStr255Param s)
{
    return s ? std::string(reinterpret_cast<const char *>(s + 1), s[0]) : std::string();
}

// Tab names from a 'tab#' resource: version, count, then per tab an icon
// suite id, a length-prefixed name and two reserved longs.
void loadTabs(ControlRef c, SInt16 resID)
{
    // A missing or too short resource leaves the tab list as it was. setUpKind then finds it empty
    // and gives the control value 0.
    Handle h = GetResource(FOUR_CHAR_CODE("tab#"), resID);
    if (!h)
        return;
    const UInt8 *p = reinterpret_cast<const UInt8 *>(*h);
    long size = GetHandleSize(h);
    if (size < 4)
        return;
    int count = GetS16BE(p + 2);
    // Walks the entries by byte offset. With a 4-byte name, the first entry has its id at 4, its
    // length at 6 and its text at 7 to 10; the 8 reserved bytes end at 18, so the next entry
    // starts at 19, which is 6 + 1 + 4 + 8.
    long at = 4;
    // The + 3 covers the two id bytes and the length byte, so p[at] below lies inside the resource
    // even if the count promises more entries than there are. A negative count runs no turn at
    // all.
    for (int i = 0; i < count && at + 3 <= size; i++) {
        at += 2;
        UInt8 len = p[at];
        // A name that would run past the end stops the walk; the tabs read before it are kept.
        if (at + 1 + len > size)
            break;
        TabEntry t;
        t.name.assign(reinterpret_cast<const char *>(p + at + 1), len);
        c->tabs.push_back(t);
        at += 1 + len + 8;
    }
}

// Gives value, minimum and maximum their meaning for the kind. Several kinds receive ids or sizes
// in these three numbers, so the plain range stored first is replaced by a real one once the ids
// have been read. Needs kind, procID, title, bounds and owner to be set already, as madeControl
// does.
void setUpKind(ControlRef c, SInt16 value, SInt16 minimum, SInt16 maximum)
{
    c->value = value;
    c->minimum = minimum;
    c->maximum = maximum;
    switch (c->kind) {
    // Here the minimum carries the menu id and the maximum the width of the title. A menu that is
    // already installed is preferred to loading it from its resource. The range then becomes the
    // item numbers: a menu of 5 items gives 1 to 5 with item 1 chosen, and the value passed in is
    // not used.
    case ControlKind::popupButton: {
        c->menuID = minimum;
        c->titleWidth = maximum;
        c->menu = GetMenuHandle(minimum);
        if (!c->menu)
            c->menu = GetMenu(minimum);
        c->minimum = 1;
        c->maximum = c->menu ? CountMenuItems(c->menu) : 0;
        c->value = c->maximum > 0 ? 1 : 0;
        break;
    }
    // The minimum is the id of the tab resource. Tabs are numbered from 1, so three names give the
    // range 1 to 3 with the first one in front. Being a container lets EmbedControl accept a tab
    // control as a parent.
    case ControlKind::tabs:
        loadTabs(c, minimum);
        c->minimum = 1;
        c->maximum = SInt32(c->tabs.size());
        c->value = c->tabs.empty() ? 0 : 1;
        c->container = true;
        break;
    case ControlKind::bevelButton:
        // Behaviour in the minimum's high byte, content type in its low byte,
        // the content's id in the maximum, a menu id in the value.
        c->behavior = SInt16(minimum & 0xFF00);
        c->contentType = SInt16(minimum & 0x00FF);
        c->contentResID = maximum;
        if (value) {
            c->menuID = value;
            c->menu = GetMenuHandle(value);
            if (!c->menu)
                c->menu = GetMenu(value);
        }
        // With the packed numbers taken out, the button starts unpressed in a plain range of 0 to
        // 1.
        c->value = 0;
        c->minimum = 0;
        c->maximum = 1;
        break;
    // The text lives in the edit record and not in title, so the title is moved over and then
    // cleared. SetControlTitle and GetControlTitle follow the same split. The useWFont bit is
    // masked off before the comparison, so a password field is recognised with or without it.
    case ControlKind::editText:
        c->edit.password = (c->procID & ~useWFont) == kControlEditTextPasswordProc;
        c->edit.japanese = QDFontScript(systemFont) == smJapanese;
        EFSetText(c->edit, c->title);
        c->edit.selStart = 0;
        c->title.clear();
        c->value = c->minimum = c->maximum = 0;
        break;
    case ControlKind::staticText: c->value = c->minimum = c->maximum = 0; break;
    case ControlKind::userPane:
    case ControlKind::groupBox: c->container = true; break;
    // With both ends of the range equal to the id, clamping the value cannot change it to another
    // one.
    case ControlKind::icon:
    case ControlKind::picture:
        // The value is the resource id.
        c->minimum = c->maximum = value;
        break;
    // The control starts out showing the current time. The seconds are widened first because
    // LongSecondsToDate takes the longer date type.
    case ControlKind::clock: {
        LongDateTime now = 0;
        UInt32 secs = 0;
        GetDateTime(&secs);
        now = LongDateTime(secs);
        LongSecondsToDate(&now, &c->date);
        break;
    }
    // The value is the id of the list's description resource. Without that resource, or with fewer
    // than 14 bytes in it, the defaults stand: no rows, one column and a vertical scroll bar only.
    case ControlKind::listBox: {
        SInt16 rows = 0, cols = 1, cellHeight = 0, cellWidth = 0;
        bool vert = true, horiz = false;
        if (Handle h = GetResource(FOUR_CHAR_CODE("ldes"), value)) {
            const UInt8 *p = reinterpret_cast<const UInt8 *>(*h);
            // The last byte read is p[12], so 14 bytes cover all the fields used here.
            if (GetHandleSize(h) >= 14) {
                rows = GetS16BE(p + 2);
                // At least one column is kept even when the resource says zero or less.
                cols = std::max<SInt16>(1, GetS16BE(p + 4));
                cellHeight = GetS16BE(p + 6);
                cellWidth = GetS16BE(p + 8);
                vert = p[10] != 0;
                horiz = p[12] != 0;
            }
        }
        c->value = c->minimum = c->maximum = 0;
        // The list's view is the control's bounds less a 15 pixel strip for each scroll bar it
        // has. A control 200 wide with a vertical bar gets a view 185 wide.
        Rect view = c->bounds;
        if (vert)
            view.right = SInt16(view.right - 15);
        if (horiz)
            view.bottom = SInt16(view.bottom - 15);
        ListBounds data{0, 0, rows, cols};
        c->list = LNew(&view, &data, Point{cellHeight, cellWidth}, 0, c->owner, kTrue, kFalse, horiz, vert);
        break;
    }
    default: break;
    }
    // Runs after the switch because the kinds above may have replaced the range; clamping earlier
    // would test the value against an id or a width.
    CRClampValue(c);
}

// makeControl's steps once the record is had.
ControlRef madeControl(ControlRef c, WindowRef w, const Rect *bounds, ConstStr255Param title, Boolean visible,
                       SInt16 value, SInt16 minimum, SInt16 maximum, SInt16 procID, std::intptr_t refCon, bool embed,
                       ControlKind kind, ControlDefProcPtr def, SInt16 variant);

// The common way in for NewControl and CreateRootControl. It finds the kind and the definition
// procedure, allocates the record and lets madeControl fill it. Returns nullptr for a null window
// or bounds, an unknown procedure id or lack of memory.
ControlRef makeControl(WindowRef w, const Rect *bounds, ConstStr255Param title, Boolean visible, SInt16 value,
                       SInt16 minimum, SInt16 maximum, SInt16 procID, std::intptr_t refCon, bool embed)
{
    if (!w || !bounds)
        return nullptr;
    ControlKind kind;
    ControlDefProcPtr def = nullptr;
    SInt16 variant = 0;
    // The standard kinds are tried first, so a registered definition is looked up only for ids
    // that none of them claims.
    if (CKKindForProcID(procID, &kind)) {
        def = StandardControlDef;
        variant = SInt16(procID & 0x0F);
    } else {
        // A custom procedure id holds the definition's id above the low four bits and the variant
        // in them: 533 is 33 * 16 + 5, so definition 33 with variant 5. Ids below 16, negative
        // ones included, are refused, which matches RegisterControlDefinition taking no id under
        // 1.
        auto it = registry().find(SInt16(procID >> 4));
        if (procID < 16 || it == registry().end())
            return nullptr;
        kind = ControlKind::custom;
        def = it->second.defProc;
        variant = SInt16(procID & 0x0F);
    }
    auto *c = new (std::nothrow) OpaqueControlRef;
    if (!c)
        return nullptr;
    // From here on the record may already be in the window's list, so a failure has to undo
    // whatever part of the joining was done before the record is deleted.
    try {
        return madeControl(c, w, bounds, title, visible, value, minimum, maximum, procID, refCon, embed, kind, def,
                           variant);
    } catch (const std::bad_alloc &) {
        // Memory running out answers NULL, the control taken back from the
        // lists it had joined.
        WindowControls *wc = CRWindow(w, false);
        if (wc)
            wc->all.erase(std::remove(wc->all.begin(), wc->all.end(), c), wc->all.end());
        // madeControl sets parent only after the root has taken the control in, so a null parent
        // here means there is no child entry to remove.
        if (c->parent) {
            auto &sib = c->parent->children;
            sib.erase(std::remove(sib.begin(), sib.end(), c), sib.end());
        }
        if (c->list)
            LDispose(c->list);
        delete c;
        // Comes after the control has left the list, as the window's record can only then turn out
        // to be empty.
        CRForgetWindowIfEmpty(w);
        return nullptr;
    }
}

// Fills the record, joins it to the window, sets up the kind and only then tells the definition.
// The definition's initCntl call therefore finds the fields, the range and the parent in place.
// May throw std::bad_alloc; makeControl catches it and takes the control back.
ControlRef madeControl(ControlRef c, WindowRef w, const Rect *bounds, ConstStr255Param title, Boolean visible,
                       SInt16 value, SInt16 minimum, SInt16 maximum, SInt16 procID, std::intptr_t refCon, bool embed,
                       ControlKind kind, ControlDefProcPtr def, SInt16 variant)
{
    c->owner = w;
    c->kind = kind;
    c->procID = procID;
    c->variant = variant;
    c->def = def;
    c->bounds = *bounds;
    c->title = pstr(title);
    c->visible = visible != 0;
    c->refCon = refCon;
    c->liveTracking = procID == kControlScrollBarLiveProc;
    c->autoToggle = procID == kControlCheckBoxAutoToggleProc || procID == kControlRadioButtonAutoToggleProc;
    // Custom controls may hold others from the start. setUpKind turns the flag on for tabs, user
    // panes and group boxes as well.
    c->container = kind == ControlKind::custom;
    WindowControls *wc = CRWindow(w, true);
    wc->all.push_back(c);
    setUpKind(c, value, minimum, maximum);
    // A window without a root leaves the control with no parent, and CreateRootControl adopts it
    // later. The root itself is made with embed false.
    if (embed && wc->root && wc->root != c) {
        // Joined first, then linked: a control is never left pointing at a
        // container that does not hold it.
        wc->root->children.push_back(c);
        c->parent = wc->root;
    }
    c->def(c->variant, c, initCntl, 0);
    return c;
}

// Paints the background over the control and asks for an update of the same area, so that whatever
// lies beneath gets drawn again. Call it while the control still has its old bounds, as
// MoveControl and SizeControl do.
void eraseControlArea(ControlRef c)
{
    if (!c->owner)
        return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(c->owner);
    Rect r = c->bounds;
    // Negative insets grow the rectangle: a left edge of 10 becomes 6 and a right edge of 30
    // becomes 34. UpdateControls uses the same margin, so drawing just outside the bounds is
    // covered in both places.
    InsetRect(&r, -4, -4);
    LookFill(r, c->parent ? CKBackground(c) : CKBackground(c));
    (void)InvalWindowRect(c->owner, &r);  // fails only for a null window or rectangle
    SetPort(saved);
}

// Unlinks the control from its container only. It stays in the window's list and keeps its own
// children, which is what EmbedControl needs to move a whole branch.
void detach(ControlRef c)
{
    if (c->parent) {
        auto &sib = c->parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), c), sib.end());
        c->parent = nullptr;
    }
}

// Walks up the parents from inner. A control counts as inside itself, so EmbedControl's check also
// refuses embedding a control in itself.
bool inside(ControlRef inner, ControlRef outer)
{
    for (ControlRef p = inner; p; p = p->parent)
        if (p == outer)
            return true;
    return false;
}

void setValue(ControlRef c, SInt32 v)
{
    if (!CRValid(c))
        return;
    // The comparison is made after clamping, so a request that changes nothing does not redraw.
    // With the value at its maximum of 10, setting 12 is clamped back to 10 and the control is
    // left alone.
    SInt32 old = c->value;
    c->value = v;
    CRClampValue(c);
    if (c->value != old)
        CRRedraw(c);
}

}  // namespace

// ---------------------------------------------------------------- procedures

ControlDefUPP NewControlDefUPP(ControlDefProcPtr proc) { return proc; }
// Nothing to free: the New calls hand back the procedure pointer itself. The same holds for the
// other Dispose calls here.
void DisposeControlDefUPP(ControlDefUPP) {}
ControlActionUPP NewControlActionUPP(ControlActionProcPtr proc) { return proc; }
void DisposeControlActionUPP(ControlActionUPP) {}
void InvokeControlActionUPP(ControlRef theControl, ControlPartCode partCode, ControlActionUPP upp)
{
    // kControlActionAuto is a marker and not a procedure, so it must not be called.
    if (upp && upp != kControlActionAuto)
        upp(theControl, partCode);
}
ControlKeyFilterUPP NewControlKeyFilterUPP(ControlKeyFilterProcPtr proc) { return proc; }
void DisposeControlKeyFilterUPP(ControlKeyFilterUPP) {}
ControlColorUPP NewControlColorUPP(ControlColorProcPtr proc) { return proc; }

// Makes a definition available to makeControl under its id. Registering the same id again replaces
// the earlier entry, while controls already made keep the procedure copied into their record.
OSStatus RegisterControlDefinition(SInt16 inCDEFResID, const ControlDefSpec *inControlDef, void *)
{
    if (!inControlDef || !inControlDef->defProc || inCDEFResID < 1 || inControlDef->defType != kControlDefProcPtr)
        return paramErr;
    registry()[inCDEFResID] = *inControlDef;
    return noErr;
}

// Makes a control straight from a definition, with no registration and no procedure id. The
// optional collection supplies the settings by tag, and a tag that is absent leaves the default
// set below.
OSStatus CreateCustomControl(WindowRef owningWindow, const Rect *contBounds, const ControlDefSpec *def,
                             Collection initData, ControlRef *outControl)
{
    // Cleared before the checks, so the caller finds null there after a parameter error.
    if (outControl)
        *outControl = nullptr;
    if (!owningWindow || !contBounds || !def || !def->defProc || !outControl)
        return paramErr;
    Rect bounds = *contBounds;
    Str255 title;
    title[0] = 0;
    UInt8 visible = 1;
    SInt32 value = 0, minimum = 0, maximum = 0;
    std::intptr_t refCon = 0;
    SInt16 variation = 0;
    if (initData) {
        SInt32 size = sizeof bounds;
        // The first call passes no buffer and only learns the size. The item is fetched only if it
        // is exactly the 8 bytes of a Rect; otherwise the bounds passed in stand.
        if (GetCollectionItem(initData, FOUR_CHAR_CODE("boun"), 0, &size, nullptr) == noErr && size == 8) {
            UInt8 b[8];
            (void)GetCollectionItem(initData, FOUR_CHAR_CODE("boun"), 0, &size, b);  // there: its size was just read
            // Stored as the Rect of the caller (native order).
            std::memcpy(&bounds, b, 8);
        }
        // The text goes in after the length byte, which leaves room for 255 bytes. The reported
        // size is cut to 255 so that it fits the length byte.
        size = 255;
        if (GetCollectionItem(initData, FOUR_CHAR_CODE("titl"), 0, &size, title + 1) == noErr)
            title[0] = UInt8(std::min<SInt32>(size, 255));
        // Reads a number stored in 1, 2 or 4 bytes. One byte is taken as unsigned and the wider
        // ones as signed: 0xFF gives 255, 0xFFFF gives -1. A missing tag or another width leaves
        // *out untouched, so the caller's default survives.
        auto number = [&](FourCharCode tag, SInt32 *out) {
            SInt32 n = 0;
            if (GetCollectionItem(initData, tag, 0, &n, nullptr) != noErr)
                return;
            if (n == 1) {
                UInt8 v;
                (void)GetCollectionItem(initData, tag, 0, &n, &v);  // there: its size was just read
                *out = v;
            } else if (n == 2) {
                SInt16 v;
                (void)GetCollectionItem(initData, tag, 0, &n, &v);  // there: its size was just read
                *out = v;
            } else if (n == 4) {
                SInt32 v;
                (void)GetCollectionItem(initData, tag, 0, &n, &v);  // there: its size was just read
                *out = v;
            }
        };
        // Visibility goes through a 32-bit number first, so that a stored value of any accepted
        // width can be compared with zero. It starts at 1: a control is shown unless the
        // collection says otherwise.
        SInt32 vis = 1, vari = 0;
        number(FOUR_CHAR_CODE("visi"), &vis);
        visible = vis != 0;
        number(FOUR_CHAR_CODE("valu"), &value);
        number(FOUR_CHAR_CODE("min "), &minimum);
        number(FOUR_CHAR_CODE("max "), &maximum);
        number(FOUR_CHAR_CODE("vari"), &vari);
        variation = SInt16(vari);
        SInt32 n = 0;
        if (GetCollectionItem(initData, FOUR_CHAR_CODE("refc"), 0, &n, nullptr) == noErr) {
            // Takes a reference of the program's own pointer size or one of 4 bytes. Other sizes
            // leave it zero.
            if (n == sizeof(std::intptr_t)) {
                (void)GetCollectionItem(initData, FOUR_CHAR_CODE("refc"), 0, &n, &refCon);  // there: its size was just read
            } else if (n == 4) {
                UInt32 r32;
                (void)GetCollectionItem(initData, FOUR_CHAR_CODE("refc"), 0, &n, &r32);  // there: its size was just read
                // Widened without a sign: where pointers have 64 bits, 0xFFFFFFFF becomes
                // 4294967295 and not -1.
                refCon = std::intptr_t(r32);
            }
        }
    }
    auto *c = new OpaqueControlRef;
    c->owner = owningWindow;
    c->kind = ControlKind::custom;
    c->def = def->defProc;
    c->variant = variation;
    c->bounds = bounds;
    c->title = pstr(title);
    c->visible = visible;
    c->value = value;
    c->minimum = minimum;
    c->maximum = maximum;
    c->refCon = refCon;
    c->container = true;
    // The range must be stored before this, as the value is clamped against it.
    CRClampValue(c);
    WindowControls *wc = CRWindow(owningWindow, true);
    wc->all.push_back(c);
    // With no root yet the control stays without a parent until CreateRootControl collects it.
    if (wc->root) {
        c->parent = wc->root;
        wc->root->children.push_back(c);
    }
    // Sent last, so that the definition sees a finished record already joined to its window and
    // container.
    c->def(c->variant, c, initCntl, 0);
    *outControl = c;
    return noErr;
}

// ---------------------------------------------------------------- making and disposing

ControlRef NewControl(WindowRef owningWindow, const Rect *boundsRect, ConstStr255Param controlTitle,
                      Boolean initiallyVisible, SInt16 initialValue, SInt16 minimumValue, SInt16 maximumValue,
                      SInt16 procID, std::intptr_t controlReference)
{
    // The last argument asks for the control to be embedded in the window's root, if there is one.
    return makeControl(owningWindow, boundsRect, controlTitle, initiallyVisible, initialValue, minimumValue,
                       maximumValue, procID, controlReference, true);
}

// Builds a control from its resource, whose numbers are big-endian: bounds at 0, value at 8,
// visibility at 10, maximum at 12, minimum at 14, procedure id at 16, reference at 18 and a
// length-prefixed title at 22. Returns nullptr if the resource is missing or shorter than 23
// bytes, the size with an empty title.
ControlRef GetNewControl(SInt16 resourceID, WindowRef owningWindow)
{
    Handle h = GetResource(FOUR_CHAR_CODE("CNTL"), resourceID);
    if (!h || GetHandleSize(h) < 23)
        return nullptr;
    const UInt8 *p = reinterpret_cast<const UInt8 *>(*h);
    Rect r{GetS16BE(p), GetS16BE(p + 2), GetS16BE(p + 4), GetS16BE(p + 6)};
    SInt16 value = GetS16BE(p + 8);
    Boolean visible = p[10] != 0;
    // The resource stores the maximum before the minimum, the reverse of NewControl's parameters.
    SInt16 maximum = GetS16BE(p + 12), minimum = GetS16BE(p + 14), procID = GetS16BE(p + 16);
    UInt32 refCon = GetU32BE(p + 18);
    Str255 title;
    UInt8 len = p[22];
    // A title longer than the resource is cut to the bytes that are there: in a 30-byte resource a
    // stated length of 20 becomes 7.
    if (23 + len > GetHandleSize(h))
        len = UInt8(GetHandleSize(h) - 23);
    title[0] = len;
    std::memcpy(title + 1, p + 23, len);
    return NewControl(owningWindow, &r, title, visible, value, minimum, maximum, procID, std::intptr_t(refCon));
}

// Disposes the control and everything embedded in it. The order matters: children first, then
// erasing while the control still counts as visible, then the definition's dispCntl call while the
// record is whole, then unlinking, and the delete last. Pointers to the control or its children
// must not be used afterwards.
void DisposeControl(ControlRef c)
{
    if (!CRValid(c))
        return;
    // Each inner call detaches the child it disposes, which shortens this vector and so ends the
    // loop. Taking the last child avoids shifting the others.
    while (!c->children.empty())
        DisposeControl(c->children.back());
    if (CREffectiveVisible(c))
        eraseControlArea(c);
    c->def(c->variant, c, dispCntl, 0);
    if (c->list)
        LDispose(c->list);
    detach(c);
    // Kept aside because the record is gone by the time CRForgetWindowIfEmpty needs the window.
    WindowRef w = c->owner;
    WindowControls *wc = CRWindow(w, false);
    if (wc) {
        wc->all.erase(std::remove(wc->all.begin(), wc->all.end(), c), wc->all.end());
        // The focus and the root are plain pointers into the window's list. Both are cleared here,
        // or they would point at a deleted record.
        if (wc->focus == c) {
            wc->focus = nullptr;
            // The input method's text stops coming here: with the field gone
            // it goes to the text pane that is active, or nowhere.
            if (c->kind == ControlKind::editText) {
                WESetInlineReceiver(nullptr, nullptr);
                // Text input is stopped only if no text pane wants it, as stopping it regardless
                // would cut off a pane that is being typed in.
                if (!WETakesTextInput())
                    Host()->stopTextInput();
            }
        }
        if (wc->root == c)
            wc->root = nullptr;
    }
    delete c;
    CRForgetWindowIfEmpty(w);
}

// Disposes all of a window's controls, one tree at a time. Climbing to the topmost parent first
// lets DisposeControl take the whole branch in one call, the root with everything in it included.
void KillControls(WindowRef theWindow)
{
    WindowControls *wc = CRWindow(theWindow, false);
    while (wc && !wc->all.empty()) {
        ControlRef top = wc->all.front();
        while (top->parent)
            top = top->parent;
        DisposeControl(top);
        // Fetched again on each turn: disposing the last control can drop the window's record, and
        // the old pointer would then be stale.
        wc = CRWindow(theWindow, false);
    }
}

// ---------------------------------------------------------------- Appearance creation calls

namespace {

// Common ending of the Create calls. It stores the control, or null on failure, and reports each
// failure as paramErr, lack of memory included. A null out is accepted, and the control is still
// made.
[[nodiscard]] OSStatus made(ControlRef c, ControlRef *out)
{
    if (out)
        *out = c;
    return c ? noErr : paramErr;
}

// A control whose range is 32 bits from the start.
ControlRef ranged(WindowRef window, const Rect *bounds, SInt16 procID, SInt32 value, SInt32 minimum, SInt32 maximum)
{
    // NewControl takes 16-bit numbers, so a maximum such as 100000 would not fit through it. The
    // control is made with zeros and the full range is stored afterwards. The definition's
    // initCntl call has therefore already run with the zero range.
    ControlRef c = NewControl(window, bounds, nullptr, kTrue, 0, 0, 0, procID, 0);
    if (c) {
        c->minimum = minimum;
        c->maximum = maximum;
        c->value = value;
        // Minimum and maximum are in place by now, so a value outside them is brought to the
        // nearer end.
        CRClampValue(c);
    }
    return c;
}

}  // namespace

OSStatus CreatePushButtonControl(WindowRef window, const Rect *bounds, ConstStr255Param title, ControlRef *out)
{
    return made(NewControl(window, bounds, title, kTrue, 0, 0, 1, kControlPushButtonProc, 0), out);
}

// The maximum of 2 leaves room for the mixed state next to off (0) and on (1). Radio buttons below
// get the same range.
OSStatus CreateCheckBoxControl(WindowRef window, const Rect *bounds, ConstStr255Param title, SInt32 initialValue,
                               Boolean autoToggle, ControlRef *out)
{
    return made(NewControl(window, bounds, title, kTrue, SInt16(initialValue), 0, 2,
                           autoToggle ? kControlCheckBoxAutoToggleProc : kControlCheckBoxProc, 0),
                out);
}

OSStatus CreateRadioButtonControl(WindowRef window, const Rect *bounds, ConstStr255Param title, SInt32 initialValue,
                                  Boolean autoToggle, ControlRef *out)
{
    return made(NewControl(window, bounds, title, kTrue, SInt16(initialValue), 0, 2,
                           autoToggle ? kControlRadioButtonAutoToggleProc : kControlRadioButtonProc, 0),
                out);
}

OSStatus CreateScrollBarControl(WindowRef window, const Rect *bounds, SInt32 value, SInt32 minimum, SInt32 maximum,
                                SInt32 viewSize, Boolean liveTracking, ControlActionUPP liveTrackingProc,
                                ControlRef *out)
{
    // The procedure id is what carries live tracking: madeControl turns the record's flag on for
    // the live one only. The action is stored in either case.
    ControlRef c = ranged(window, bounds, liveTracking ? kControlScrollBarLiveProc : kControlScrollBarProc, value,
                          minimum, maximum);
    if (c) {
        c->viewSize = viewSize;
        c->action = liveTrackingProc;
    }
    return made(c, out);
}

OSStatus CreateProgressBarControl(WindowRef window, const Rect *bounds, SInt32 value, SInt32 minimum, SInt32 maximum,
                                  Boolean indeterminate, ControlRef *out)
{
    ControlRef c = ranged(window, bounds, kControlProgressBarProc, value, minimum, maximum);
    if (c)
        c->indeterminate = indeterminate;
    return made(c, out);
}

OSStatus CreateStaticTextControl(WindowRef window, const Rect *bounds, ConstStr255Param text,
                                 const ControlFontStyleRec *style, ControlRef *out)
{
    ControlRef c = NewControl(window, bounds, text, kTrue, 0, 0, 0, kControlStaticTextProc, 0);
    // The style is copied into the control, so the caller's record need not outlive this call.
    // Without a style the record keeps its default font settings.
    if (c && style)
        c->font = *style;
    return made(c, out);
}

OSStatus CreateEditTextControl(WindowRef window, const Rect *bounds, ConstStr255Param text, Boolean isPassword, Boolean,
                               const ControlFontStyleRec *style, ControlRef *out)
{
    ControlRef c = NewControl(window, bounds, text, kTrue, 0, 0, 0,
                              isPassword ? kControlEditTextPasswordProc : kControlEditTextProc, 0);
    if (c && style)
        c->font = *style;
    return made(c, out);
}

OSStatus CreatePopupButtonControl(WindowRef window, const Rect *bounds, ConstStr255Param title, SInt16 menuID, Boolean,
                                  SInt16 titleWidth, SInt16, Style, ControlRef *out)
{
    // The menu id travels as the minimum and the title width as the maximum, the places where
    // setUpKind looks for them for this kind.
    return made(NewControl(window, bounds, title, kTrue, 0, menuID, titleWidth, kControlPopupButtonProc, 0), out);
}

OSStatus CreateGroupBoxControl(WindowRef window, const Rect *bounds, ConstStr255Param title, Boolean primary,
                               ControlRef *out)
{
    return made(NewControl(window, bounds, title, kTrue, 0, 0, 0,
                           primary ? kControlGroupBoxTextTitleProc : kControlGroupBoxSecondaryTextTitleProc, 0),
                out);
}

OSStatus CreateSeparatorControl(WindowRef window, const Rect *bounds, ControlRef *out)
{
    return made(NewControl(window, bounds, nullptr, kTrue, 0, 0, 0, kControlSeparatorLineProc, 0), out);
}

OSStatus CreateUserPaneControl(WindowRef window, const Rect *bounds, UInt32, ControlRef *out)
{
    return made(NewControl(window, bounds, nullptr, kTrue, 0, 0, 0, kControlUserPaneProc, 0), out);
}

OSStatus CreateBevelButtonControl(WindowRef window, const Rect *bounds, ConstStr255Param title, SInt16 thickness,
                                  SInt16 behavior, void *info, SInt16 menuID, SInt16, SInt16, ControlRef *out)
{
    // Without content information the button shows text only and the content id is 0.
    const auto *content = static_cast<const ControlButtonContentInfo *>(info);
    const SInt16 type = content ? SInt16(content->contentType & 0xFF) : SInt16(kControlContentTextOnly);
    // Behaviour and content type share the minimum: behaviour 0x0100 with type 2 gives 0x0102,
    // which setUpKind takes apart again. Thickness is clamped to 0 to 2 and added to the small
    // bevel's id, so 5 counts as 2 and selects the third of three consecutive ids.
    ControlRef c =
        NewControl(window, bounds, title, kTrue, 0, SInt16((behavior & 0xFF00) | type), content ? content->resID : 0,
                   SInt16(kControlBevelButtonSmallBevelProc + std::clamp<SInt16>(thickness, 0, 2)), 0);
    // The value is passed as 0, so setUpKind attaches no menu and it is done here, with an
    // installed menu again preferred to loading one.
    if (c && menuID) {
        c->menuID = menuID;
        c->menu = GetMenuHandle(menuID);
        if (!c->menu)
            c->menu = GetMenu(menuID);
    }
    return made(c, out);
}

OSStatus CreateTabsControl(WindowRef window, const Rect *bounds, UInt16 size, UInt16, UInt16 numTabs,
                           const ControlTabEntry *tabArray, ControlRef *out)
{
    ControlRef c =
        NewControl(window, bounds, nullptr, kTrue, 0, 0, 0, size == 1 ? kControlTabSmallProc : kControlTabLargeProc, 0);
    if (c) {
        // A null array adds no tabs, whatever numTabs says. Names and enabled flags are copied
        // into the control's own entries.
        for (UInt16 i = 0; tabArray && i < numTabs; i++) {
            TabEntry t;
            t.name = pstr(tabArray[i].name);
            t.enabled = tabArray[i].enabled;
            c->tabs.push_back(t);
        }
        // Set again because the range depends on the number of tabs, which was not final when
        // setUpKind ran.
        c->minimum = 1;
        c->maximum = SInt32(c->tabs.size());
        c->value = c->tabs.empty() ? 0 : 1;
    }
    return made(c, out);
}

OSStatus CreateListBoxControl(WindowRef window, const Rect *bounds, Boolean, SInt16 numRows, SInt16 numColumns,
                              Boolean horizScroll, Boolean vertScroll, SInt16 cellHeight, SInt16 cellWidth, Boolean,
                              const void *, ControlRef *out)
{
    ControlRef c = NewControl(window, bounds, nullptr, kTrue, 0, 0, 0, kControlListBoxProc, 0);
    if (c) {
        // NewControl has already made a list, so that one is released before a list with the
        // caller's rows, columns and cell size takes its place.
        LDispose(c->list);
        Rect view = *bounds;
        if (vertScroll)
            view.right = SInt16(view.right - 15);
        if (horizScroll)
            view.bottom = SInt16(view.bottom - 15);
        // Half-open bounds: 10 rows and 2 columns give rows 0 to 9 and columns 0 to 1. A column
        // count below 1 is raised to 1, as in setUpKind.
        ListBounds data{0, 0, numRows, std::max<SInt16>(1, numColumns)};
        c->list = LNew(&view, &data, Point{cellHeight, cellWidth}, 0, window, kTrue, kFalse, horizScroll, vertScroll);
    }
    return made(c, out);
}

// ---------------------------------------------------------------- embedding

OSErr CreateRootControl(WindowRef inWindow, ControlRef *outControl)
{
    if (!inWindow || !outControl)
        return paramErr;
    WindowControls *wc = CRWindow(inWindow, true);
    // A second call is not fatal: the caller gets the existing root together with the error code.
    if (wc->root) {
        *outControl = wc->root;
        return errRootAlreadyExists;
    }
    // Nearly the whole 16-bit coordinate range, so the root encloses the window's controls
    // wherever they lie.
    Rect r{-32767, -32767, 32767, 32767};
    // embed is false because there is no container above the root for it to join.
    ControlRef root = makeControl(inWindow, &r, nullptr, kTrue, 0, 0, 0, kControlUserPaneProc, 0, false);
    if (!root)
        return memFullErr;
    root->isRoot = true;
    // Only controls without a parent are adopted, so branches embedded earlier keep their shape.
    // They join in the order of the window's list.
    wc = CRWindow(inWindow, true);
    // Controls made before the root go into it.
    for (ControlRef c : wc->all)
        if (c != root && !c->parent) {
            root->children.push_back(c);
            c->parent = root;
        }
    // Set after the others have joined. From now on NewControl puts new controls into the root.
    wc->root = root;
    *outControl = root;
    return noErr;
}

// When there is no root the caller gets both a null result and errNoRootControl.
OSErr GetRootControl(WindowRef inWindow, ControlRef *outControl)
{
    if (!outControl)
        return paramErr;
    WindowControls *wc = CRWindow(inWindow, false);
    *outControl = wc ? wc->root : nullptr;
    return *outControl ? OSErr(noErr) : OSErr(errNoRootControl);
}

// Moves a control, with everything embedded in it, into another container of the same window. It
// leaves its old container first and joins the new one as its last child. All checks come before
// the first change, so a refusal leaves the tree as it was.
OSErr EmbedControl(ControlRef inControl, ControlRef inContainer)
{
    if (!CRValid(inControl) || !CRValid(inContainer))
        return paramErr;
    if (inControl->owner != inContainer->owner)
        return paramErr;
    if (inControl->isRoot)
        return errCantEmbedRoot;
    if (!inContainer->container)
        return errControlIsNotEmbedder;
    // Putting a control into its own branch would close a ring of parents, and walks such as the
    // one in inside would never end.
    if (inside(inContainer, inControl))
        return errCantEmbedIntoSelf;
    detach(inControl);
    inControl->parent = inContainer;
    inContainer->children.push_back(inControl);
    // A custom container is told about the new child after the links are made, so it can already
    // find it among its children.
    if (inContainer->kind == ControlKind::custom)
        inContainer->def(inContainer->variant, inContainer, kControlMsgSubControlAdded,
                         reinterpret_cast<std::intptr_t>(inControl));
    return noErr;
}

// Finds the container by position: the last one in drawing order whose bounds hold the whole
// control. Without such a container it falls back on the window's root, and with no root either it
// returns errNoRootControl.
OSErr AutoEmbedControl(ControlRef inControl, WindowRef inWindow)
{
    if (!CRValid(inControl))
        return paramErr;
    ControlRef best = nullptr;
    for (ControlRef c : CRDrawOrder(inWindow)) {
        Rect both;
        // The control is wholly inside c when their overlap equals its own bounds. A control from
        // 10 to 60 across lies in a container from 0 to 100; in one ending at 50 the overlap stops
        // at 50 and the test fails. Controls embedded in inControl are left out, as EmbedControl
        // would refuse them.
        if (c != inControl && c->container && !inside(c, inControl) &&
            SectRect(&c->bounds, &inControl->bounds, &both) && EqualRect(&both, &inControl->bounds))
            best = c;  // the deepest, last drawn container holding it
    }
    if (!best)
        best = CRWindow(inWindow, false) ? CRWindow(inWindow, false)->root : nullptr;
    return best ? EmbedControl(inControl, best) : OSErr(errNoRootControl);
}

// A control without a parent, the root among them, gives null together with errNoRootControl.
OSErr GetSuperControl(ControlRef inControl, ControlRef *outParent)
{
    if (!CRValid(inControl) || !outParent)
        return paramErr;
    *outParent = inControl->parent;
    return inControl->parent ? OSErr(noErr) : OSErr(errNoRootControl);
}

OSErr CountSubControls(ControlRef inControl, UInt16 *outNumChildren)
{
    if (!CRValid(inControl) || !outNumChildren)
        return paramErr;
    *outNumChildren = UInt16(inControl->children.size());
    return noErr;
}

// Counts from 1, so the valid indices run from 1 up to the number CountSubControls reports.
// ControlsIndexed counts from 0.
OSErr GetIndexedSubControl(ControlRef inControl, UInt16 inIndex, ControlRef *outSubControl)
{
    if (!CRValid(inControl) || !outSubControl || inIndex < 1 || inIndex > inControl->children.size())
        return paramErr;
    *outSubControl = inControl->children[inIndex - 1];
    return noErr;
}

// ---------------------------------------------------------------- drawing

void DrawControls(WindowRef theWindow)
{
    // Memory running out leaves the controls not yet drawn as they were.
    try {
        for (ControlRef c : CRDrawOrder(theWindow))
            if (CREffectiveVisible(c))
                CRDrawNow(c);
    } catch (const std::bad_alloc &) {
    }
}

void Draw1Control(ControlRef theControl)
{
    if (CRValid(theControl))
        CRRedraw(theControl);
}

// Draws the visible controls that touch the update region, in drawing order. A null region means
// all visible controls are drawn.
void UpdateControls(WindowRef inWindow, RgnHandle inUpdateRegion)
try {
    for (ControlRef c : CRDrawOrder(inWindow)) {
        if (!CREffectiveVisible(c))
            continue;
        Rect r = c->bounds;
        // Same margin as in eraseControlArea, so a control is also drawn when only the strip
        // around its bounds needs updating.
        InsetRect(&r, -4, -4);
        bool meets = !inUpdateRegion || RectInRgn(&r, inUpdateRegion);
        if (meets && inUpdateRegion && c->kind == ControlKind::custom) {
            // A custom definition says which pixels are its own.
            RgnHandle own = NewRgn();
            // The definition fills the region passed to it. An empty one is taken as no answer and
            // the rectangle test above stands; otherwise the control is drawn only if its own
            // region meets the update region.
            c->def(c->variant, c, calcCntlRgn, reinterpret_cast<std::intptr_t>(own));
            if (!EmptyRgn(own)) {
                SectRgn(own, inUpdateRegion, own);
                meets = !EmptyRgn(own);
            }
            DisposeRgn(own);
        }
        if (meets)
            CRDrawNow(c);
    }
} catch (const std::bad_alloc &) {
    // Memory running out leaves the controls not yet drawn as they were.
}

void IdleControls(WindowRef inWindow)
{
    WindowControls *wc = CRWindow(inWindow, false);
    if (!wc)
        return;
    // Read once, so all controls in this pass are timed against the same moment.
    UInt32 now = TickCount();
    // By index: an idle step draws, and drawing never adds or removes a
    // control; no copy of the list, so that idling allocates nothing.
    for (size_t i = 0; i < wc->all.size(); i++) {
        ControlRef c = wc->all[i];
        if (!CRValid(c) || !CREffectiveVisible(c))
            continue;
        switch (c->kind) {
        case ControlKind::progressBar:
        case ControlKind::chasingArrows:
            // About 15 steps a second, however often the program idles.
            if ((c->kind == ControlKind::chasingArrows || c->indeterminate) && now - c->animTick >= 4) {
                c->animTick = now;
                // Progress bars advance by 2 for each step and chasing arrows by 1.
                c->animPhase += c->kind == ControlKind::progressBar ? 2 : 1;
                CRDrawNow(c);
            }
            break;
        case ControlKind::editText:
            // The caret blinks only in the field with the focus and only while nothing is
            // selected. caretTick records the last change, so the caret turns on or off once per
            // GetCaretTime.
            if (wc->focus == c && c->edit.selStart == c->edit.selEnd && now - c->edit.caretTick >= GetCaretTime()) {
                c->edit.caretTick = now;
                c->edit.caretOn = !c->edit.caretOn;
                CRDrawNow(c);
            }
            break;
        // These receive each idle call without a time limit, so a definition that animates has to
        // keep its own timing.
        case ControlKind::userPane:
        case ControlKind::custom: c->def(c->variant, c, kControlMsgIdle, 0); break;
        default: break;
        }
    }
}

// ---------------------------------------------------------------- state

void ShowControl(ControlRef c) { (void)SetControlVisibility(c, kTrue, kTrue); }  // fails only for a null control
void HideControl(ControlRef c) { (void)SetControlVisibility(c, kFalse, kTrue); }  // fails only for a null control

// Shows or hides a control; with inDoDraw off only the state changes and the drawing is left to
// the caller. Nothing happens if the flag already has the wanted value.
OSErr SetControlVisibility(ControlRef c, Boolean inIsVisible, Boolean inDoDraw)
{
    if (!CRValid(c))
        return paramErr;
    bool want = inIsVisible != 0;
    if (c->visible == want)
        return noErr;
    // Must run before the flag changes: afterwards the control would no longer count as visible
    // and its picture would stay on the screen.
    if (!want && CREffectiveVisible(c) && inDoDraw)
        eraseControlArea(c);
    c->visible = want;
    if (want && inDoDraw)
        CRRedraw(c);
    WindowControls *wc = CRWindow(c->owner, false);
    // Tests the focused control and not c, because hiding a container also hides the field inside
    // it that holds the focus.
    if (!want && wc && wc->focus && !CREffectiveVisible(wc->focus))
        wc->focus = nullptr;
    return noErr;
}

Boolean IsControlVisible(ControlRef c) { return CRValid(c) && CREffectiveVisible(c); }

// The state is kept in one byte, so the comparison uses the narrowed value too. An unchanged part
// causes no redraw, which spares flicker while the mouse is tracked.
void HiliteControl(ControlRef c, ControlPartCode hiliteState)
{
    if (!CRValid(c) || c->hilite == UInt8(hiliteState))
        return;
    c->hilite = UInt8(hiliteState);
    CRRedraw(c);
}

UInt16 GetControlHilite(ControlRef c) { return CRValid(c) ? c->hilite : 0; }

// Acts only if this control's own state is inactive, so repeated calls do not notify or redraw
// again. The state changes before the callbacks run, so they already see the new one.
OSErr ActivateControl(ControlRef c)
{
    if (!CRValid(c))
        return paramErr;
    if (c->hilite == kControlInactivePart) {
        c->hilite = 0;
        if (c->paneActivate)
            c->paneActivate(c, kTrue);
        if (c->kind == ControlKind::custom)
            c->def(c->variant, c, kControlMsgActivate, 1);
        CRRedraw(c);
    }
    return noErr;
}

// The counterpart of ActivateControl, with the same order of steps. The inactive mark overwrites
// the previous hilite, and activating later sets 0 and does not bring the old part back.
OSErr DeactivateControl(ControlRef c)
{
    if (!CRValid(c))
        return paramErr;
    if (c->hilite != kControlInactivePart) {
        c->hilite = kControlInactivePart;
        if (c->paneActivate)
            c->paneActivate(c, kFalse);
        if (c->kind == ControlKind::custom)
            c->def(c->variant, c, kControlMsgActivate, 0);
        CRRedraw(c);
    }
    return noErr;
}

// Asks for the effective hilite and not the stored one, as IsControlEnabled does.
Boolean IsControlActive(ControlRef c) { return CRValid(c) && CREffectiveHilite(c) != kControlInactivePart; }

OSStatus EnableControl(ControlRef c)
{
    if (!CRValid(c))
        return paramErr;
    // A control can be disabled through its flag or through a hilite of kControlDisabledPart set
    // with HiliteControl. Both are lifted here, or the second would keep it disabled.
    if (!c->enabledFlag || c->hilite == kControlDisabledPart) {
        c->enabledFlag = true;
        if (c->hilite == kControlDisabledPart)
            c->hilite = 0;
        CRRedraw(c);
    }
    return noErr;
}

// Changes the flag only. The stored hilite stays, so it is still there when the control is enabled
// again.
OSStatus DisableControl(ControlRef c)
{
    if (!CRValid(c))
        return paramErr;
    if (c->enabledFlag) {
        c->enabledFlag = false;
        CRRedraw(c);
    }
    return noErr;
}

Boolean IsControlEnabled(ControlRef c)
{
    if (!CRValid(c))
        return kFalse;
    return CREffectiveHilite(c) != kControlDisabledPart;
}

// Parts 1 to 253 stand for a pressed part. Zero means none, and 254 and 255 are the disabled and
// inactive marks.
Boolean IsControlHilited(ControlRef c) { return CRValid(c) && c->hilite >= 1 && c->hilite <= 253; }

// Moves the control to h, v and shifts everything embedded in it by the same distance, since all
// bounds are in window coordinates. Moving a container from left 20 to 50 takes a child at 25 to
// 55.
void MoveControl(ControlRef c, SInt16 h, SInt16 v)
{
    if (!CRValid(c))
        return;
    SInt16 dh = SInt16(h - c->bounds.left), dv = SInt16(v - c->bounds.top);
    if (!dh && !dv)
        return;
    // Taken once before the change; the old place is erased with the old bounds and the new one
    // drawn after the move.
    bool shown = CREffectiveVisible(c);
    if (shown)
        eraseControlArea(c);
    // An explicit stack takes the place of recursion. Each control has a single parent, so it is
    // shifted exactly once.
    std::vector<ControlRef> stack{c};
    while (!stack.empty()) {
        ControlRef x = stack.back();
        stack.pop_back();
        OffsetRect(&x->bounds, dh, dv);
        if (x->list) {
            Rect view;
            GetListViewBounds(x->list, &view);
            OffsetRect(&view, dh, dv);
            LSize(SInt16(view.right - view.left), SInt16(view.bottom - view.top), x->list);
            x->def(x->variant, x, posCntl, 0);
        }
        for (ControlRef ch : x->children)
            stack.push_back(ch);
    }
    if (shown)
        CRRedraw(c);
}

// Keeps the top left corner and changes the right and bottom edges. Embedded controls keep their
// own bounds.
void SizeControl(ControlRef c, SInt16 w, SInt16 h)
{
    if (!CRValid(c))
        return;
    bool shown = CREffectiveVisible(c);
    if (shown)
        eraseControlArea(c);
    c->bounds.right = SInt16(c->bounds.left + w);
    c->bounds.bottom = SInt16(c->bounds.top + h);
    if (c->list)
        LSize(SInt16(w - 15), h, c->list);
    if (shown)
        CRRedraw(c);
}

Rect *GetControlBounds(ControlRef c, Rect *bounds)
{
    if (!bounds)
        return nullptr;
    *bounds = CRValid(c) ? c->bounds : Rect{0, 0, 0, 0};
    return bounds;
}

void SetControlBounds(ControlRef c, const Rect *bounds)
{
    if (!CRValid(c) || !bounds)
        return;
    // Moving comes first because SizeControl measures from the current top left corner. Embedded
    // controls follow the move but are not resized.
    MoveControl(c, bounds->left, bounds->top);
    SizeControl(c, SInt16(bounds->right - bounds->left), SInt16(bounds->bottom - bounds->top));
}

OSErr GetBestControlRect(ControlRef c, Rect *outRect, SInt16 *outBaseLineOffset)
{
    if (!CRValid(c) || !outRect)
        return paramErr;
    // Starts with the present size and a base line of 0, so a definition that does not answer the
    // message leaves the control's own bounds as the result.
    ControlCalcSizeRec size{SInt16(c->bounds.bottom - c->bounds.top), SInt16(c->bounds.right - c->bounds.left), 0};
    {
        // The scope covers only the definition's call, which may measure text and needs the
        // control's port for it.
        CRPortScope scope(c);
        c->def(c->variant, c, kControlMsgCalcBestRect, reinterpret_cast<std::intptr_t>(&size));
    }
    *outRect =
        Rect{c->bounds.top, c->bounds.left, SInt16(c->bounds.top + size.height), SInt16(c->bounds.left + size.width)};
    if (outBaseLineOffset)
        *outBaseLineOffset = size.baseLine;
    return noErr;
}

void SetControlTitle(ControlRef c, ConstStr255Param title)
{
    if (!CRValid(c))
        return;
    std::string t = pstr(title);
    // An edit field has its text in the edit record, so it is set there even if the text is the
    // same. Other kinds return early for an unchanged title and do not redraw.
    if (c->kind == ControlKind::editText) {
        EFSetText(c->edit, t);
    } else {
        if (t == c->title)
            return;
        c->title = t;
    }
    CRRedraw(c);
}

void GetControlTitle(ControlRef c, Str255 title)
{
    if (!title)
        return;
    // The length is cleared before the check, so an invalid control yields an empty string and not
    // whatever the buffer held.
    title[0] = 0;
    if (!CRValid(c))
        return;
    const std::string &t = c->kind == ControlKind::editText ? c->edit.text : c->title;
    // Cut to 255 bytes, the most the length byte can express; the control keeps its full text.
    size_t n = std::min<size_t>(t.size(), 255);
    title[0] = UInt8(n);
    std::memcpy(title + 1, t.data(), n);
}

// A 32-bit value outside the 16-bit range is pinned to its ends: 70000 reads as 32767, where a
// plain cast would give 4464. The minimum and maximum below are read the same way.
SInt16 GetControlValue(ControlRef c) { return CRValid(c) ? SInt16(std::clamp<SInt32>(c->value, -32768, 32767)) : 0; }
void SetControlValue(ControlRef c, SInt16 v) { setValue(c, v); }
SInt16 GetControlMinimum(ControlRef c)
{
    return CRValid(c) ? SInt16(std::clamp<SInt32>(c->minimum, -32768, 32767)) : 0;
}
SInt16 GetControlMaximum(ControlRef c)
{
    return CRValid(c) ? SInt16(std::clamp<SInt32>(c->maximum, -32768, 32767)) : 0;
}

// The 16-bit setters go through the 32-bit ones, so both share the same range rules.
void SetControlMinimum(ControlRef c, SInt16 v) { SetControl32BitMinimum(c, v); }
void SetControlMaximum(ControlRef c, SInt16 v) { SetControl32BitMaximum(c, v); }
SInt32 GetControl32BitValue(ControlRef c) { return CRValid(c) ? c->value : 0; }
void SetControl32BitValue(ControlRef c, SInt32 v) { setValue(c, v); }
SInt32 GetControl32BitMinimum(ControlRef c) { return CRValid(c) ? c->minimum : 0; }
SInt32 GetControl32BitMaximum(ControlRef c) { return CRValid(c) ? c->maximum : 0; }

void SetControl32BitMinimum(ControlRef c, SInt32 v)
{
    if (!CRValid(c) || c->minimum == v)
        return;
    c->minimum = v;
    // A minimum above the maximum pulls the maximum along. With a range of 0 to 10 and value 5, a
    // new minimum of 20 makes the range 20 to 20 and the value 20.
    if (c->maximum < v)
        c->maximum = v;
    CRClampValue(c);
    CRRedraw(c);
}

void SetControl32BitMaximum(ControlRef c, SInt32 v)
{
    if (!CRValid(c) || c->maximum == v)
        return;
    // Here the minimum wins: with a range of 5 to 10, asking for a maximum of 3 gives 5, and the
    // value is brought down to 5.
    c->maximum = std::max(v, c->minimum);
    CRClampValue(c);
    CRRedraw(c);
}

SInt32 GetControlViewSize(ControlRef c) { return CRValid(c) ? c->viewSize : 0; }

void SetControlViewSize(ControlRef c, SInt32 v)
{
    if (!CRValid(c) || c->viewSize == v)
        return;
    // Negative sizes are stored as 0.
    c->viewSize = std::max<SInt32>(0, v);
    CRRedraw(c);
}

void SetControlReference(ControlRef c, std::intptr_t data)
{
    if (CRValid(c))
        c->refCon = data;
}
std::intptr_t GetControlReference(ControlRef c) { return CRValid(c) ? c->refCon : 0; }
void SetControlAction(ControlRef c, ControlActionUPP actionProc)
{
    if (CRValid(c))
        c->action = actionProc;
}
ControlActionUPP GetControlAction(ControlRef c) { return CRValid(c) ? c->action : nullptr; }
WindowRef GetControlOwner(ControlRef c) { return CRValid(c) ? c->owner : nullptr; }
SInt16 GetControlVariant(ControlRef c) { return CRValid(c) ? c->variant : 0; }
SInt16 GetControlProcID(ControlRef c) { return CRValid(c) ? c->procID : 0; }

// Only stores the procedure; the new colours appear when the control is next drawn.
OSStatus SetControlColorProc(ControlRef c, ControlColorUPP inProc)
{
    if (!CRValid(c))
        return paramErr;
    c->colorProc = inProc;
    return noErr;
}

OSStatus SetUpControlTextColor(ControlRef c, SInt16 inDepth, Boolean inIsColorDevice)
{
    if (!CRValid(c))
        return paramErr;
    if (c->colorProc && c->colorProc(c, kControlMsgSetUpBackground, inDepth, inIsColorDevice) == noErr &&
        IsControlActive(c))
        return noErr;
    LookState s = CKState(c);
    LookForeColor(s == LookState::disabled || s == LookState::inactive ? kLookDimText : kLookText);
    return noErr;
}

OSStatus SetUpControlBackground(ControlRef c, SInt16 inDepth, Boolean inIsColorDevice)
{
    if (!CRValid(c))
        return paramErr;
    // If there is a colour procedure its result is returned as it is, errors included, and the
    // default background below is not set.
    if (c->colorProc)
        return c->colorProc(c, kControlMsgSetUpBackground, inDepth, inIsColorDevice);
    RGBColor bk = LookRGB(CKBackground(c));
    RGBBackColor(&bk);
    return noErr;
}

// Replaces the whole style record with a copy; settings from an earlier style are not merged in.
OSErr SetControlFontStyle(ControlRef c, const ControlFontStyleRec *inStyle)
{
    if (!CRValid(c) || !inStyle)
        return paramErr;
    c->font = *inStyle;
    CRRedraw(c);
    return noErr;
}

MenuRef GetControlPopupMenuHandle(ControlRef c) { return CRValid(c) ? c->menu : nullptr; }

// Attaches another menu. For a popup button the range follows the new menu's items and the value
// is clamped into it: item 8 becomes 5 with a menu of 5 items. Other kinds keep their range.
void SetControlPopupMenuHandle(ControlRef c, MenuRef popupMenu)
{
    if (!CRValid(c))
        return;
    c->menu = popupMenu;
    c->menuID = popupMenu ? GetMenuID(popupMenu) : 0;
    if (c->kind == ControlKind::popupButton) {
        c->minimum = 1;
        c->maximum = popupMenu ? CountMenuItems(popupMenu) : 0;
        CRClampValue(c);
    }
    CRRedraw(c);
}

SInt16 GetControlPopupMenuID(ControlRef c) { return CRValid(c) ? c->menuID : 0; }

// Looks in the window's full list, embedded controls and the root included. The index starts at 0,
// and one past the end gives nullptr.
ControlRef ControlsIndexed(WindowRef window, UInt16 index)
{
    WindowControls *wc = CRWindow(window, false);
    if (!wc || index >= wc->all.size())
        return nullptr;
    return wc->all[index];
}

Boolean EditTextCaretShown(ControlRef c) { return CRValid(c) && c->kind == ControlKind::editText && c->edit.caretOn; }

// ---------------------------------------------------------------- bevel button looks

namespace {

// Common path of the bevel button setters: it checks the kind, lets apply store the values and
// redraws. apply is a plain function pointer, so the lambdas below cannot capture and get their
// numbers through the array.
[[nodiscard]] OSErr bevelSet(ControlRef c, void (*apply)(ControlRef, const SInt16 *), const SInt16 *values)
{
    if (!c || c->kind != ControlKind::bevelButton)
        return errDataNotSupported;
    apply(c, values);
    CRRedraw(c);
    return noErr;
}

}  // namespace

OSErr SetBevelButtonTextAlignment(ControlRef inButton, SInt16 inAlign, SInt16 inHOffset)
{
    // The order here must match the indices the lambda reads.
    const SInt16 v[] = {inAlign, inHOffset};
    return bevelSet(
        inButton,
        [](ControlRef c, const SInt16 *a) {
            c->textAlign = a[0];
            c->textOffset = a[1];
        },
        v);
}

OSErr SetBevelButtonGraphicAlignment(ControlRef inButton, SInt16 inAlign, SInt16 inHOffset, SInt16 inVOffset)
{
    const SInt16 v[] = {inAlign, inHOffset, inVOffset};
    return bevelSet(
        inButton,
        [](ControlRef c, const SInt16 *a) {
            c->graphicAlign = a[0];
            c->graphicOffsetH = a[1];
            c->graphicOffsetV = a[2];
        },
        v);
}

OSErr SetBevelButtonTextPlacement(ControlRef inButton, SInt16 inWhere)
{
    return bevelSet(
        inButton, [](ControlRef c, const SInt16 *a) { c->textPlace = a[0]; }, &inWhere);
}

OSErr SetBevelButtonContentInfo(ControlRef inButton, const ControlButtonContentInfo *inContent)
{
    if (!inContent)
        return paramErr;
    // Both fields are replaced together, so the content id belongs to the new type when the button
    // is redrawn.
    const SInt16 v[] = {inContent->contentType, inContent->resID};
    return bevelSet(
        inButton,
        [](ControlRef c, const SInt16 *a) {
            c->contentType = a[0];
            c->contentResID = a[1];
        },
        v);
}

OSErr GetBevelButtonContentInfo(ControlRef inButton, ControlButtonContentInfo *outContent)
{
    // The kind is checked before the output pointer, so a control of another kind gives
    // errDataNotSupported even when outContent is null.
    if (!inButton || inButton->kind != ControlKind::bevelButton)
        return errDataNotSupported;
    if (!outContent)
        return paramErr;
    outContent->contentType = inButton->contentType;
    outContent->resID = inButton->contentResID;
    return noErr;
}
