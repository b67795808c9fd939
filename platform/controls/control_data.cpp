// SetControlData and GetControlData for the tags of the standard kinds.
#include "platform/controls/unicode_static_text.h"
#include "platform/controls/control_data.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/controls/control_kinds.h"
#include "platform/controls/control_record.h"
#include "platform/controls/text_box.h"

namespace {

// Reads and writes the properties of a control by tag, as raw bytes with a size. A call first
// checks the control and its pointers, then takes one of three ways: a custom kind gets a message
// to its own definition, the tags of single tabs are handled by part number, and the rest goes
// through a switch on kind and tag. Fixed-size values must match in size when written and fit when
// read, while text is cut to the reader's buffer. A read without a buffer yields just the size,
// and a tag the kind does not know ends in errDataNotSupported.
template <typename T> OSErr put(const T &value, Size bufferSize, void *buffer, Size *actual)
{
    if (actual)
        *actual = sizeof(T);
    if (!buffer)
        return actual ? noErr : paramErr;
    if (bufferSize < Size(sizeof(T)))
        return errDataSizeMismatch;
    std::memcpy(buffer, &value, sizeof(T));
    return noErr;
}

// Demands the exact size and leaves *value untouched on a mismatch, so callers use the value only
// when no error comes back. The pointer needs no check here, because SetControlData has already
// refused a null one that comes with a positive size.
template <typename T> OSErr take(T *value, Size size, const void *data)
{
    if (size != Size(sizeof(T)))
        return errDataSizeMismatch;
    std::memcpy(value, data, sizeof(T));
    return noErr;
}

// Reports the full length but copies only what fits, and returns noErr even when the text was cut.
// A caller notices the cut by comparing *actual with its buffer size. No terminating zero is
// written.
[[nodiscard]] OSErr putText(const std::string &t, Size bufferSize, void *buffer, Size *actual)
{
    if (actual)
        *actual = Size(t.size());
    if (buffer)
        std::memcpy(buffer, t.data(), size_t(std::min<Size>(bufferSize, Size(t.size()))));
    return noErr;
}

// Procedures are pointer-sized; a 4-byte size is refused on this platform.
template <typename P> OSErr takeProc(P *proc, Size size, const void *data) { return take(proc, size, data); }

// Chooses by kind first and by tag second; a tag that matches nothing breaks out to the
// errDataNotSupported at the end. Flags are taken into a local Boolean and then converted, so the
// size asked of the caller is that of Boolean, whatever type the record uses.
[[nodiscard]] OSErr setStandard(ControlRef c, ResType tag, Size size, const void *data)
{
    // The font style belongs to every standard kind, so it is answered before the kind is looked
    // at.
    if (tag == kControlFontStyleTag) {
        OSErr e = take(&c->font, size, data);
        if (!e)
            CRRedraw(c);
        return e;
    }
    switch (c->kind) {
    case ControlKind::editText:
        switch (tag) {
        case kControlEditTextTextTag:
        case kControlEditTextPasswordTag:
            if (size < 0)
                return paramErr;
            // The text is passed on with its length, so it needs no terminating zero, and a size
            // of 0 sets an empty text.
            EFSetText(c->edit, std::string(static_cast<const char *>(data), size_t(size)));
            return noErr;
        case kControlEditTextSelectionTag: {
            ControlEditTextSelectionRec sel;
            OSErr e = take(&sel, size, data);
            if (!e)
                EFSetSelection(c->edit, sel.selStart, sel.selEnd);
            return e;
        }
        case kControlKeyFilterTag: return takeProc(&c->keyFilter, size, data);
        case kControlEditTextLockedTag: {
            Boolean b;
            OSErr e = take(&b, size, data);
            if (!e)
                c->locked = b;
            return e;
        }
        }
        break;
    case ControlKind::staticText:
        if (tag == kControlStaticTextTextTag) {
            if (size < 0)
                return paramErr;
            // No redraw is asked for here, so the new text shows the next time the control is
            // drawn.
            c->title.assign(static_cast<const char *>(data), size_t(size));
            return noErr;
        }
        if (tag == kControlStaticTextUTF8Tag) {
            Boolean b;
            OSErr e = take(&b, size, data);
            // This changes how the title's bytes are read, not the bytes: the flag later picks
            // between the UTF-8 and the other routines for measuring and drawing.
            if (!e)
                c->titleUtf8 = b;
            return e;
        }
        break;
    case ControlKind::progressBar:
        if (tag == kControlProgressBarIndeterminateTag) {
            Boolean b;
            OSErr e = take(&b, size, data);
            // Only a real change redraws, so setting the same value again costs nothing on the
            // screen.
            if (!e && bool(b) != c->indeterminate) {
                c->indeterminate = b;
                CRRedraw(c);
            }
            return e;
        }
        if (tag == kControlProgressBarAnimatingTag)
            return size == 1 ? OSErr(noErr) : OSErr(errDataSizeMismatch);
        break;
    case ControlKind::pushButton:
        if (tag == kControlPushButtonDefaultTag || tag == kControlPushButtonCancelTag) {
            Boolean b;
            OSErr e = take(&b, size, data);
            if (e)
                return e;
            // One branch serves both tags through a reference to whichever flag the tag names.
            bool &flag = tag == kControlPushButtonDefaultTag ? c->isDefault : c->isCancel;
            if (flag != bool(b)) {
                flag = b;
                CRRedraw(c);
            }
            return noErr;
        }
        break;
    case ControlKind::listBox:
        if (tag == kControlListBoxKeyFilterTag)
            return takeProc(&c->keyFilter, size, data);
        break;
    case ControlKind::popupButton:
    case ControlKind::bevelButton:
        // Popups and bevel buttons both take a menu by its handle. It goes through
        // SetControlPopupMenuHandle and is not written into the record here; the menu ID below
        // takes the same way once it is looked up.
        if (tag == kControlPopupButtonMenuHandleTag) {
            MenuRef m;
            OSErr e = take(&m, size, data);
            if (!e)
                SetControlPopupMenuHandle(c, m);
            return e;
        }
        // The ID tag is for popups alone; on a bevel button it ends in errDataNotSupported.
        if (tag == kControlPopupButtonMenuIDTag && c->kind == ControlKind::popupButton) {
            SInt16 id;
            OSErr e = take(&id, size, data);
            if (!e)
                SetControlPopupMenuHandle(c, GetMenuHandle(id));
            return e;
        }
        if (c->kind == ControlKind::bevelButton) {
            if (tag == kControlBevelButtonCenterPopupGlyphTag) {
                Boolean b;
                OSErr e = take(&b, size, data);
                if (!e)
                    c->popupGlyphCentred = b;
                return e;
            }
            if (tag == kControlBevelButtonTextAlignTag)
                return take(&c->textAlign, size, data);
            if (tag == kControlBevelButtonTextOffsetTag)
                return take(&c->textOffset, size, data);
            if (tag == kControlBevelButtonTextPlaceTag)
                return take(&c->textPlace, size, data);
            if (tag == kControlBevelButtonGraphicAlignTag)
                return take(&c->graphicAlign, size, data);
            if (tag == kControlBevelButtonContentTag) {
                ControlButtonContentInfo info;
                OSErr e = take(&info, size, data);
                // Type and resource ID change together and only after the size was accepted, so a
                // refused call leaves the old content whole.
                if (!e) {
                    c->contentType = info.contentType;
                    c->contentResID = info.resID;
                }
                return e;
            }
            if (tag == kControlBevelButtonMenuValueTag)
                return take(&c->menuValue, size, data);
        }
        break;
    case ControlKind::icon:
        if (tag == kControlIconTransformTag)
            return take(&c->iconTransform, size, data);
        if (tag == kControlIconAlignmentTag)
            return take(&c->iconAlignment, size, data);
        if (tag == kControlIconResourceIDTag) {
            SInt16 id;
            OSErr e = take(&id, size, data);
            // An icon control keeps its resource ID in the value field, which is where drawing
            // takes it from; setting the control's value therefore changes the icon too.
            if (!e)
                c->value = id;
            return e;
        }
        break;
    case ControlKind::clock:
        if (tag == kControlClockLongDateTag) {
            OSErr e = take(&c->date, size, data);
            if (!e)
                CRRedraw(c);
            return e;
        }
        break;
    case ControlKind::tabs:
        if (tag == kControlTabInfoTag) {
            if (size < Size(offsetof(ControlTabInfoRec, name) + 1))
                return errDataSizeMismatch;
            // The part is the tab: handled by the caller's part below.
            return errDataNotSupported;
        }
        break;
    case ControlKind::userPane: {
        // The generic lambda lets one line serve procedures of different types: the type of the
        // field passed in sets the size that take demands.
        auto proc = [&](auto *field) { return takeProc(field, size, data); };
        switch (tag) {
        case kControlUserPaneDrawProcTag: return proc(&c->paneDraw);
        case kControlUserPaneHitTestProcTag: return proc(&c->paneHitTest);
        case kControlUserPaneTrackingProcTag: return proc(&c->paneTracking);
        case kControlUserPaneIdleProcTag: return proc(&c->paneIdle);
        case kControlUserPaneKeyDownProcTag: return proc(&c->paneKeyDown);
        case kControlUserPaneActivateProcTag: return proc(&c->paneActivate);
        case kControlUserPaneFocusProcTag: return proc(&c->paneFocus);
        case kControlUserPaneBackgroundProcTag: return proc(&c->paneBackground);
        }
        break;
    }
    default: break;
    }
    return errDataNotSupported;
}

// The counterpart of setStandard, though the two do not know the same tags: the height of a static
// text can be read but not set, and of a user pane's procedures the drawing one alone can be read
// back.
[[nodiscard]] OSErr getStandard(ControlRef c, ResType tag, Size bufferSize, void *buffer, Size *actual)
{
    if (tag == kControlFontStyleTag)
        return put(c->font, bufferSize, buffer, actual);
    switch (c->kind) {
    case ControlKind::editText:
        switch (tag) {
        case kControlEditTextTextTag:
        case kControlEditTextPasswordTag: return putText(c->edit.text, bufferSize, buffer, actual);
        case kControlEditTextSelectionTag:
            // The positions are capped before the cast to 16 bits, so a selection ending at 40000
            // is reported as 32767 and not as a negative number.
            return put(ControlEditTextSelectionRec{SInt16(std::min<long>(c->edit.selStart, 32767)),
                                                   SInt16(std::min<long>(c->edit.selEnd, 32767))},
                       bufferSize, buffer, actual);
        case kControlKeyFilterTag: return put(c->keyFilter, bufferSize, buffer, actual);
        // The cast to Boolean matters, as put takes the size it reports from its argument's type,
        // and the setter demands the size of a Boolean.
        case kControlEditTextLockedTag: return put(Boolean(c->locked), bufferSize, buffer, actual);
        }
        break;
    case ControlKind::staticText:
        if (tag == kControlStaticTextTextTag)
            return putText(c->title, bufferSize, buffer, actual);
        if (tag == kControlStaticTextTextHeightTag) {
            // The height depends on the font in force, so the control's own port and font are set
            // up before measuring. The text is wrapped at the present width of the bounds, and a
            // resized control may give another height.
            CRPortScope scope(c);
            const SInt16 w = SInt16(c->bounds.right - c->bounds.left);
            return put(c->titleUtf8 ? TBHeightUtf8(c->title, w) : TBHeight(c->title, w, false), bufferSize, buffer,
                       actual);
        }
        if (tag == kControlStaticTextUTF8Tag)
            return put(Boolean(c->titleUtf8), bufferSize, buffer, actual);
        break;
    case ControlKind::progressBar:
        if (tag == kControlProgressBarIndeterminateTag)
            return put(Boolean(c->indeterminate), bufferSize, buffer, actual);
        break;
    case ControlKind::pushButton:
        if (tag == kControlPushButtonDefaultTag)
            return put(Boolean(c->isDefault), bufferSize, buffer, actual);
        if (tag == kControlPushButtonCancelTag)
            return put(Boolean(c->isCancel), bufferSize, buffer, actual);
        break;
    case ControlKind::listBox:
        if (tag == kControlListBoxListHandleTag)
            return put(c->list, bufferSize, buffer, actual);
        if (tag == kControlListBoxKeyFilterTag)
            return put(c->keyFilter, bufferSize, buffer, actual);
        break;
    case ControlKind::popupButton:
    case ControlKind::bevelButton:
        if (tag == kControlPopupButtonMenuHandleTag)
            return put(c->menu, bufferSize, buffer, actual);
        if (tag == kControlPopupButtonMenuIDTag && c->kind == ControlKind::popupButton)
            return put(c->menuID, bufferSize, buffer, actual);
        if (tag == kControlBevelButtonMenuValueTag && c->kind == ControlKind::bevelButton)
            return put(c->menuValue, bufferSize, buffer, actual);
        if (tag == kControlBevelButtonCenterPopupGlyphTag && c->kind == ControlKind::bevelButton)
            return put(Boolean(c->popupGlyphCentred), bufferSize, buffer, actual);
        if (tag == kControlBevelButtonTextAlignTag && c->kind == ControlKind::bevelButton)
            return put(c->textAlign, bufferSize, buffer, actual);
        if (tag == kControlBevelButtonContentTag && c->kind == ControlKind::bevelButton)
            return put(ControlButtonContentInfo{c->contentType, c->contentResID}, bufferSize, buffer, actual);
        break;
    case ControlKind::icon:
        if (tag == kControlIconTransformTag)
            return put(c->iconTransform, bufferSize, buffer, actual);
        if (tag == kControlIconAlignmentTag)
            return put(c->iconAlignment, bufferSize, buffer, actual);
        break;
    case ControlKind::clock:
        if (tag == kControlClockLongDateTag)
            return put(c->date, bufferSize, buffer, actual);
        break;
    case ControlKind::userPane:
        if (tag == kControlUserPaneDrawProcTag)
            return put(c->paneDraw, bufferSize, buffer, actual);
        break;
    default: break;
    }
    return errDataNotSupported;
}

// Sets the enabled flag or the name of one tab. Parts count the tabs from 1, and the part is
// checked before the tag. SetControlData sends just two tags here, so whatever is not the enabled
// flag is handled as a name record.
[[nodiscard]] OSErr tabInfo(ControlRef c, ControlPartCode part, ResType tag, Size size, const void *data)
{
    if (part < 1 || part > ControlPartCode(c->tabs.size()))
        return errInvalidPartCode;
    TabEntry &t = c->tabs[size_t(part - 1)];
    if (tag == kControlTabEnabledFlagTag) {
        Boolean b;
        OSErr e = take(&b, size, data);
        if (!e)
            t.enabled = b;
        return e;
    }
    // The record may be passed shorter than its declared size, as long as it reaches past the
    // name's length byte.
    if (size < Size(offsetof(ControlTabInfoRec, name) + 1))
        return errDataSizeMismatch;
    const auto *rec = static_cast<const ControlTabInfoRec *>(data);
    // The length byte counts only as far as bytes were really passed: with 3 bytes after it and a
    // length byte of 10, len is 3. Without this limit the copy would read past the caller's data.
    size_t len = std::min<size_t>(rec->name[0], size_t(size) - offsetof(ControlTabInfoRec, name) - 1);
    t.name.assign(reinterpret_cast<const char *>(rec->name + 1), len);
    return noErr;
}

}  // namespace

// Null data is refused only when a positive size comes with it, so an empty text can be set with a
// null pointer and a size of 0.
OSErr SetControlData(ControlRef c, ControlPartCode inPart, ResType tag, Size inSize, const void *inData)
{
    if (!CRValid(c) || (!inData && inSize > 0))
        return paramErr;
    if (c->kind == ControlKind::custom) {
        // The request goes to the definition as a pointer to this local record, so the definition
        // must not keep it after the call. The const is cast away because reading and writing
        // share one record type; on this path the data is still the caller's and not to be
        // written.
        ControlDataAccessRec rec{tag, ResType(inPart), inSize, const_cast<void *>(inData)};
        SInt32 r = c->def(c->variant, c, kControlMsgSetData, reinterpret_cast<std::intptr_t>(&rec));
        // A definition that does not know the message is reported with the code the standard kinds
        // give for an unknown tag, so callers need to test for one code only. Its other results
        // pass through unchanged.
        return r == errMessageNotSupported ? OSErr(errDataNotSupported) : OSErr(r);
    }
    // These two tags are caught here because setStandard is not told the part and could not know
    // which tab is meant.
    if (c->kind == ControlKind::tabs && (tag == kControlTabInfoTag || tag == kControlTabEnabledFlagTag)) {
        OSErr e = tabInfo(c, inPart, tag, inSize, inData);
        if (!e)
            CRRedraw(c);
        return e;
    }
    return setStandard(c, tag, inSize, inData);
}

// At least one of inBuffer and outActualSize must be given; with the size pointer alone the call
// is a question about the size.
OSErr GetControlData(ControlRef c, ControlPartCode inPart, ResType tag, Size inBufferSize, void *inBuffer,
                     Size *outActualSize)
{
    if (!CRValid(c) || (!inBuffer && !outActualSize))
        return paramErr;
    if (c->kind == ControlKind::custom) {
        ControlDataAccessRec rec{tag, ResType(inPart), inBufferSize, inBuffer};
        SInt32 r = c->def(c->variant, c, kControlMsgGetData, reinterpret_cast<std::intptr_t>(&rec));
        // The definition tells the size by writing rec.size. If it leaves the field alone, the
        // caller gets back its own buffer size, and the value is handed out even when the
        // definition returned an error.
        if (outActualSize)
            *outActualSize = rec.size;
        return r == errMessageNotSupported ? OSErr(errDataNotSupported) : OSErr(r);
    }
    if (c->kind == ControlKind::tabs && tag == kControlTabInfoTag) {
        if (inPart < 1 || inPart > ControlPartCode(c->tabs.size()))
            return errInvalidPartCode;
        ControlTabInfoRec rec{};
        const std::string &n = c->tabs[size_t(inPart - 1)].name;
        // The name goes out as a length byte followed by the characters. A name longer than 255
        // bytes is cut, as the length byte can tell no more, and the zeroed record leaves no stray
        // bytes after a short one.
        rec.name[0] = UInt8(std::min<size_t>(n.size(), 255));
        std::memcpy(rec.name + 1, n.data(), rec.name[0]);
        return put(rec, inBufferSize, inBuffer, outActualSize);
    }
    return getStandard(c, tag, inBufferSize, inBuffer, outActualSize);
}

OSErr GetControlDataSize(ControlRef c, ControlPartCode inPart, ResType tag, Size *outMaxSize)
{
    if (!outMaxSize)
        return paramErr;
    // Asks for the data with no buffer, on which put and putText fill in the size alone. A custom
    // definition gets the same kControlMsgGetData as for a real read, so it must be ready for a
    // null buffer of size 0.
    return GetControlData(c, inPart, tag, 0, nullptr, outMaxSize);
}
