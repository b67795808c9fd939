/*
 * Gives a settings dialog its pages and its item access. A page is a range of dialog items, and
 * SetTabShw switches pages by showing one range and hiding another, while the tab control's value
 * holds the current page number, counted from 1. SetTabNew builds the dialog with its pages
 * hidden, so the caller shows the first one. The remaining calls read and write single controls by
 * item number, and the getters answer 0 or an empty text when the control is missing.
 */
#include "settings_dialogs/tabbed_dialog.h"

#include <climits>
#include <cstring>
#include <string>

#include "foundation/text_utils.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/modal_dialogs.h"
#include "shell/window_base.h"
#include "views/control_routines.h"

namespace {

// Hilite value given to CtlHil for a disabled control; 0 stands for an enabled one.
constexpr SInt16 kHilOff = 254;

// The longest prefix of `length` bytes that fits `limit` bytes and ends on a
// character boundary of the interface's script.
long SetTabCut(const char *text, long length, long limit)
{
    if (length <= limit)
        return length;
    const Boolean twoByte = TxtScpTwoByte();
    long at = 0;
    while (at < length) {
        // Steps by whole characters and stops before the one that would pass the limit. With a
        // limit of 255, a two-byte character at offset 254 would end at 256, so 254 is returned.
        const long next = at + TxtChrLen(text, SInt32(at), SInt32(length), twoByte);
        if (next > limit)
            break;
        at = next;
    }
    return at;
}

}  // namespace

DialogRef SetTabNew(const SetTabDef &def, void *record)
{
    // A window pointer of -1 is the Window Manager's way of asking for a place in front of the
    // other windows.
    DialogRef dialog = WinNewDlg(DlgRscId(def.dialogId), reinterpret_cast<WindowRef>(-1), record);
    if (!dialog)
        return nullptr;
    DlgHerInt(dialog, def.embed, def.firstList, def.lastList);
    // Hiding comes after DlgHerInt has set up the control hierarchy, and covers each page in turn,
    // so no page shows before the caller picks one.
    for (SInt16 page = 1; page <= def.pageCount; page++)
        SetTabShw(dialog, def, page, false);
    (void)SetDialogDefaultItem(dialog, kStdOkItemIndex);  // fails only for a null dialog
    (void)SetDialogCancelItem(dialog, kStdCancelItemIndex);  // fails only for a null dialog
    return dialog;
}

SetTabPag SetTabPagRng(const SetTabDef &def, SInt16 page)
{
    if (def.pageCount <= 0 || !def.pages)
        return SetTabPag{0, 1, 0};
    // A page outside the range falls back to the last one: with eight pages, both 0 and 9 give
    // pages[7].
    if (page < 1 || page > def.pageCount)
        page = def.pageCount;
    return def.pages[page - 1];
}

void SetTabShw(DialogRef dialog, const SetTabDef &def, SInt16 page, Boolean show)
{
    if (!dialog)
        return;
    GrafPtr saved;
    GetPort(&saved);
    // Showing or hiding a control can draw at once, so the dialog's port is made current with the
    // system font at size 12, and the caller's port is put back at the end.
    SetPortDialogPort(dialog);
    TextFont(0);
    TextSize(12);
    const SetTabPag range = SetTabPagRng(def, page);
    for (SInt16 item = range.first; item <= range.last; item++)
        CtlVis(DlgItmCtl(dialog, item), show);
    SetPort(saved);
}

SInt16 SetTabPagGet(DialogRef dialog, const SetTabDef &def)
{
    ControlRef tab = DlgItmCtl(dialog, def.tabItem);
    return tab ? GetControlValue(tab) : 0;
}

void SetTabPagSet(DialogRef dialog, const SetTabDef &def, SInt16 page)
{
    if (ControlRef tab = DlgItmCtl(dialog, def.tabItem))
        SetControlValue(tab, page);
}

// Maps Enter (3) and Return (13) to OK and Escape (27) to Cancel. It flashes the button but does
// not carry out its action; the caller acts on the returned item, and 0 means the key was not
// used. Command combinations are left to the caller.
SInt16 SetTabKey(DialogRef dialog, const EventRecord *event)
{
    if (!dialog || !event || (event->what != keyDown && event->what != autoKey) || (event->modifiers & cmdKey))
        return 0;
    const UInt8 ch = UInt8(event->message & charCodeMask);
    SInt16 item = 0;
    if (ch == 3 || ch == 13)
        item = kStdOkItemIndex;
    else if (ch == 27)
        item = kStdCancelItemIndex;
    if (item)
        CtlFsh(GetDialogWindow(dialog), DlgItmCtl(dialog, item));
    return item;
}

// ---------------------------------------------------------------- items

ControlRef SetTabCtl(DialogRef dialog, SInt16 item) { return DlgItmCtl(dialog, item); }

void SetTabTxtGet(DialogRef dialog, SInt16 item, char out[256])
{
    out[0] = 0;
    ControlRef c = DlgItmCtl(dialog, item);
    if (!c)
        return;
    Size size = 0;
    if (GetControlDataSize(c, kControlEntireControl, kControlEditTextTextTag, &size) != noErr || size <= 0)
        return;
    // The field may hold more than `out` can take, so the full text is fetched first and then cut
    // to 255 bytes on a character boundary, leaving room for the final zero.
    std::string all(size_t(size), '\0');
    Size got = 0;
    if (GetControlData(c, kControlEntireControl, kControlEditTextTextTag, size, all.data(), &got) != noErr)
        return;
    const long n = SetTabCut(all.data(), long(got), 255);
    std::memcpy(out, all.data(), size_t(n));
    out[n] = 0;
}

void SetTabTxtSet(DialogRef dialog, SInt16 item, const char *text)
{
    ControlRef c = DlgItmCtl(dialog, item);
    if (!c)
        return;
    // A null text empties the field. The control receives a byte count, not a terminated string.
    const long n = text ? SetTabCut(text, long(std::strlen(text)), 255) : 0;
    // A tag this control's kind takes.
    (void)SetControlData(c, kControlEntireControl, kControlEditTextTextTag, Size(n), text ? text : "");
}

// Takes a counted text that needs no final zero, and stores at most 255 bytes of it.
void SetTabPasSet(DialogRef dialog, SInt16 item, const char *text, UInt32 length)
{
    ControlRef c = DlgItmCtl(dialog, item);
    if (!c)
        return;
    if (!text)
        length = 0;
    if (length > 255)
        length = 255;
    // A tag this control's kind takes.
    (void)SetControlData(c, kControlEntireControl, kControlEditTextPasswordTag, Size(length), length ? text : "");
}

// Returns the byte count and leaves `out` empty with 0 on failure. The password stays readable in
// `out`, so clearing that buffer is up to the caller.
UInt32 SetTabPasGet(DialogRef dialog, SInt16 item, char out[256])
{
    out[0] = 0;
    ControlRef c = DlgItmCtl(dialog, item);
    Size size = 0;
    if (!c || GetControlDataSize(c, kControlEntireControl, kControlEditTextPasswordTag, &size) != noErr || size <= 0)
        return 0;
    std::string all(size_t(size), '\0');
    Size got = 0;
    if (GetControlData(c, kControlEntireControl, kControlEditTextPasswordTag, size, all.data(), &got) != noErr)
        return 0;
    const long n = SetTabCut(all.data(), long(got), 255);
    std::memcpy(out, all.data(), size_t(n));
    out[n] = 0;
    std::memset(all.data(), 0, all.size());
    return UInt32(n);
}

SInt16 SetTabValGet(DialogRef dialog, SInt16 item)
{
    ControlRef c = DlgItmCtl(dialog, item);
    return c ? GetControlValue(c) : 0;
}

void SetTabValSet(DialogRef dialog, SInt16 item, SInt16 value)
{
    ControlRef c = DlgItmCtl(dialog, item);
    // Setting a control's value redraws it, so an equal value is skipped to avoid flicker.
    if (c && GetControlValue(c) != value)
        SetControlValue(c, value);
}

SInt16 SetTabValTgl(DialogRef dialog, SInt16 item)
{
    // Any value other than 0 turns into 0, including the mixed state of a check box. With no
    // control the read gives 0, so 1 is returned although nothing was set.
    const SInt16 value = SetTabValGet(dialog, item) ? 0 : 1;
    SetTabValSet(dialog, item, value);
    return value;
}

void SetTabEna(DialogRef dialog, SInt16 item, Boolean enabled)
{
    CtlHil(DlgItmCtl(dialog, item), enabled ? 0 : kHilOff);
}

void SetTabFil(DialogRef dialog, SInt16 item, ControlKeyFilterUPP filter)
{
    if (ControlRef c = DlgItmCtl(dialog, item))
        // A tag this control's kind takes.
        (void)SetControlData(c, kControlEntireControl, kControlEditTextKeyFilterTag, sizeof filter, &filter);
}

void SetTabFoc(DialogRef dialog, SInt16 item)
{
    // The range 0 to 32767 selects the whole text, whatever its length.
    if (dialog)
        SelectDialogItemText(dialog, item, 0, 32767);
}

void SetTabFocClr(DialogRef dialog)
{
    if (dialog)
        (void)ClearKeyboardFocus(GetDialogWindow(dialog));  // always answers noErr
}

// Reads leading spaces, one optional sign and digits, then stops at the first other character: "
// -12ab" gives -12, and a text without digits gives 0.
SInt32 SetTabNum(const char *text)
{
    if (!text)
        return 0;
    while (*text == ' ')
        text++;
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        value = value * 10 + (*text - '0');
        // Clamping after each digit keeps the next multiplication far inside long long, however
        // long the text is. The bound is one above INT_MAX so that -2147483648 can still be
        // reached.
        if (value > 0x80000000LL)
            value = 0x80000000LL;
    }
    if (negative)
        value = -value;
    // Only the positive side can still be too large here: "3000000000" is held at 2147483648 in
    // the loop and becomes 2147483647.
    if (value > INT_MAX)
        value = INT_MAX;
    return SInt32(value);
}
