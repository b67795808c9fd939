/*
 * Typed wrappers for the Control Manager's tagged data. Each public call picks a tag and a size
 * and goes through one of the local helpers, which refuse a null control or buffer with paramErr
 * and pass on the Control Manager's own result. All of them address part 0, the whole control.
 * Text travels as length-prefixed strings, so it is limited to 255 bytes.
 */
#include "views/control_data_access.h"

#include <cstring>

namespace {

// `size` must match what the tag expects, since the data is passed as untyped bytes. Nothing is
// redrawn here; callers that need it do so themselves.
[[nodiscard]] OSErr SetTagData(ControlRef control, ResType tag, Size size, const void *data)
{
    if (!control || !data)
        return paramErr;
    return SetControlData(control, 0, tag, size, data);
}

[[nodiscard]] OSErr GetTagData(ControlRef control, ResType tag, Size size, void *data)
{
    if (!control || !data)
        return paramErr;
    // The actual size is received but not handed on, so this suits values of a fixed size; text
    // goes through GetTagText.
    Size got = 0;
    return GetControlData(control, 0, tag, size, data, &got);
}

// A text tag into a length-prefixed string: at most 255 bytes, the length
// byte the size actually copied.
[[nodiscard]] OSErr GetTagText(ControlRef control, ResType tag, Str255 text)
{
    if (!control || !text)
        return paramErr;
    Size got = 0;
    // The bytes go in after the length byte, which leaves room for 255 in a Str255.
    OSErr e = GetControlData(control, 0, tag, 255, text + 1, &got);
    // The reported size is clamped before it becomes the length byte: 300 would give 255 and a
    // negative size 0. On an error the length byte keeps its old value.
    if (e == noErr)
        text[0] = UInt8(got > 255 ? 255 : got < 0 ? 0 : got);
    return e;
}

[[nodiscard]] OSErr SetTagText(ControlRef control, ResType tag, ConstStr255Param text, Boolean draw)
{
    if (!control || !text)
        return paramErr;
    // Takes the length from the string's first byte; an empty string passes size 0.
    OSErr e = SetControlData(control, 0, tag, text[0], text + 1);
    if (e == noErr && draw)
        Draw1Control(control);
    return e;
}

}  // namespace

OSErr GetEditTextText(ControlRef control, Str255 text) { return GetTagText(control, kControlEditTextTextTag, text); }

OSErr SetEditTextText(ControlRef control, ConstStr255Param text, Boolean draw)
{
    return SetTagText(control, kControlEditTextTextTag, text, draw);
}

OSErr SetEditTextKeyFilter(ControlRef control, ControlKeyFilterUPP filter)
{
    // The address of the parameter is passed because the tag's data is the filter pointer itself.
    // A null filter therefore still gets past the helper's null check.
    return SetTagData(control, kControlEditTextKeyFilterTag, sizeof filter, &filter);
}

OSErr SetEditTextSelection(ControlRef control, SInt16 start, SInt16 end)
{
    ControlEditTextSelectionRec sel{start, end};
    OSErr e = SetTagData(control, kControlEditTextSelectionTag, sizeof sel, &sel);
    // Redraws after every successful change, unlike the text setters, which leave that to their
    // `draw` argument.
    if (e == noErr)
        Draw1Control(control);
    return e;
}

OSErr GetEditTextSelection(ControlRef control, SInt16 *start, SInt16 *end)
{
    // Checked here because the helper sees only the local record, not these two pointers. Both
    // outputs stay unchanged when the call fails.
    if (!start || !end)
        return paramErr;
    ControlEditTextSelectionRec sel{};
    OSErr e = GetTagData(control, kControlEditTextSelectionTag, sizeof sel, &sel);
    if (e == noErr) {
        *start = sel.selStart;
        *end = sel.selEnd;
    }
    return e;
}

OSErr GetEditTextPasswordText(ControlRef control, Str255 text)
{
    return GetTagText(control, kControlEditTextPasswordTag, text);
}

OSErr GetStaticTextText(ControlRef control, Str255 text)
{
    return GetTagText(control, kControlStaticTextTextTag, text);
}

OSErr SetStaticTextText(ControlRef control, ConstStr255Param text, Boolean draw)
{
    return SetTagText(control, kControlStaticTextTextTag, text, draw);
}

OSErr GetStaticTextTextHeight(ControlRef control, SInt16 *height)
{
    // sizeof does not evaluate *height, so a null pointer is harmless here and reaches the
    // helper's check, which answers paramErr.
    return GetTagData(control, kControlStaticTextTextHeightTag, sizeof *height, height);
}

OSErr SetProgressIndicatorState(ControlRef control, Boolean determinate)
{
    // The tag holds the opposite of the parameter: determinate 1 is stored as indeterminate 0.
    // GetProgressIndicatorState turns it back.
    Boolean indeterminate = determinate ? 0 : 1;
    return SetTagData(control, kControlProgressBarIndeterminateTag, 1, &indeterminate);
}

OSErr GetProgressIndicatorState(ControlRef control, Boolean *determinate)
{
    if (!determinate)
        return paramErr;
    Boolean indeterminate = 0;
    OSErr e = GetTagData(control, kControlProgressBarIndeterminateTag, 1, &indeterminate);
    if (e == noErr)
        *determinate = indeterminate == 0 ? 1 : 0;
    return e;
}

OSErr SetPushButtonDefaultState(ControlRef control, Boolean isDefault)
{
    // The flag is passed as one byte, the size of a Boolean.
    return SetTagData(control, kControlPushButtonDefaultTag, 1, &isDefault);
}

OSErr GetPushButtonDefaultState(ControlRef control, Boolean *isDefault)
{
    return GetTagData(control, kControlPushButtonDefaultTag, 1, isDefault);
}

OSErr GetListBoxListHandle(ControlRef control, ListHandle *list)
{
    // Copies out the handle, not the list, so changes made through it reach the control's own
    // list.
    return GetTagData(control, kControlListBoxListHandleTag, sizeof *list, list);
}

OSErr SetListBoxKeyFilter(ControlRef control, ControlKeyFilterUPP filter)
{
    return SetTagData(control, kControlListBoxKeyFilterTag, sizeof filter, &filter);
}

OSErr SetIconControlTransform(ControlRef control, SInt16 transform)
{
    return SetTagData(control, kControlIconTransformTag, sizeof transform, &transform);
}

OSErr SetIconControlAlignment(ControlRef control, SInt16 alignment)
{
    return SetTagData(control, kControlIconAlignmentTag, sizeof alignment, &alignment);
}

OSErr SetClockDateTime(ControlRef control, const LongDateRec *date)
{
    // The whole LongDateRec is passed, and GetClockDateTime reads back the same record; neither
    // converts the date.
    return SetTagData(control, kControlClockLongDateTag, sizeof *date, date);
}

OSErr GetClockDateTime(ControlRef control, LongDateRec *date)
{
    return GetTagData(control, kControlClockLongDateTag, sizeof *date, date);
}
