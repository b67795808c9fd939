// Alert, StopAlert, NoteAlert, CautionAlert and StandardAlert.
#include "platform/dialogs/alerts.h"
#include "platform/dialogs/dialog_items.h"
#include "platform/dialogs/unicode_alerts.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/windows/control_look.h"
#include "platform/controls/unicode_static_text.h"
#include "platform/dialogs/dialog_items.h"
#include "platform/dialogs/dialog_record.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/screen.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/resources/resources.h"
#include "platform/services/sound.h"

namespace {

// Builds modal alert dialogs from two sources, 'ALRT' resources with their 'DITL' item lists and
// texts passed in by the caller, and runs both through the same loop, runAlert. In each case the
// dialog is made hidden, its alertKind is set, addIcon puts in the icon pane, and the default and
// cancel items are chosen before runAlert shows the dialog, waits for a button and disposes of it.
// The stage of a repeated resource alert is kept between calls in gStage and gLastAlert, which
// alerts built from texts neither read nor change.
SInt16 gStage = 0;
// The ID the stage belongs to. Another ID sets gStage back to 0, so two alerts shown in turn both
// stay at their first stage.
SInt16 gLastAlert = 0;
AlertShownProc gShown = nullptr;

// Draw proc of the icon's user pane. It finds the dialog through the window that owns the control
// and reads alertKind at each drawing, so it needs no data of its own.
void iconPaneDraw(ControlRef c, SInt16)
{
    DialogRef d = DRFromWindow(GetControlOwner(c));
    if (!d)
        return;
    Rect r;
    GetControlBounds(c, &r);
    ALDrawIcon(d->alertKind, r);
}

// Set d->alertKind before this call: a negative kind gets no pane at all. The pane ends at x = 52,
// left of the texts standardAlert starts at x = 74. The caller's port is put back afterwards.
void addIcon(DialogRef d)
{
    if (d->alertKind < 0)
        return;
    Rect r{10, 20, 42, 52};
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(d->window);
    ControlRef pane = NewControl(d->window, &r, nullptr, kTrue, 0, 0, 0, kControlUserPaneProc, 0);
    if (pane) {
        ControlUserPaneDrawProcPtr proc = iconPaneDraw;
        // A tag this control's kind takes.
        (void)SetControlData(pane, 0, kControlUserPaneDrawProcTag, sizeof proc, &proc);
    }
    SetPort(saved);
}

bool isButton(DialogRef d, DialogItemIndex item)
{
    DialogItemType type = 0;
    Handle h;
    Rect r;
    GetDialogItem(d, item, &type, &h, &r);
    // The mask drops the itemDisable bit, so a disabled button still counts as one. The type is
    // tested first, and h is looked at only when it matches.
    return (type & 0x7F) == kButtonDialogItem && h;
}

// Takes over the dialog: on a normal return d has been disposed of and must not be used again.
// When an exception leaves the loop, d is still there, and alert() relies on that to dispose of
// it.
DialogItemIndex runAlert(DialogRef d, ModalFilterUPP filter, int beeps)
{
    (void)AutoSizeDialog(d);  // fails only for a null dialog
    // The dialog has been resized to its texts while still hidden, so the user doesn't see it
    // change. Whatever alters a text or a font must therefore come before runAlert.
    ShowWindow(d->window);
    SelectWindow(d->window);
    DrawDialog(d);
    if (gShown)
        gShown(d);
    for (int i = 0; i < beeps; i++)
        SysBeep(30);
    DialogItemIndex item = 0;
    // ModalDialog also returns for enabled items that are not buttons; those hits are passed over
    // and the alert stays up.
    for (;;) {
        ModalDialog(filter, &item);
        // The headless host gives up with the cancel item (or 0): stop too.
        if (item == 0 || isButton(d, item) || item == d->cancelItem || EventsHostIsHeadless())
            break;
    }
    DisposeDialog(d);
    return item;
}

// Returns the item that ended the alert, or -1 when the resource, its item list or the dialog
// can't be had. A kind of -1 means no icon.
DialogItemIndex alert(SInt16 alertID, ModalFilterUPP filter, SInt16 kind)
{
    Handle h = GetResource(FOUR_CHAR_CODE("ALRT"), alertID);
    // Twelve bytes hold the required fields: the rectangle (0 to 7), the item list's ID (8) and
    // the stages word (10). The position word at 12 is optional, hence the second size check
    // below.
    if (!h || GetHandleSize(h) < 12)
        return -1;
    const UInt8 *p = reinterpret_cast<const UInt8 *>(*h);
    Rect r{GetS16BE(p), GetS16BE(p + 2), GetS16BE(p + 4), GetS16BE(p + 6)};
    SInt16 itemsID = GetS16BE(p + 8);
    UInt16 stages = UInt16(GetS16BE(p + 10));
    // The position word is tested only for being nonzero: any such value gives the same placement,
    // and 0 keeps the rectangle as the resource has it.
    if (GetHandleSize(h) >= 14 && GetS16BE(p + 12) != 0)
        DRPlace(&r, 0x300A);
    Handle items = GetResource(FOUR_CHAR_CODE("DITL"), itemsID);
    if (!items)
        return -1;
    // Stages advance while the same alert comes again.
    if (alertID != gLastAlert)
        gStage = 0;
    gLastAlert = alertID;
    // Four bits for each stage, the first stage lowest. With stages 0x5D21 the first showing takes
    // 1, the second 2, the third 0xD, and the fourth and all later ones 5, as gStage stops at 3.
    // The shift is thus at most 12, within the 16-bit word.
    UInt16 nibble = UInt16((stages >> (4 * std::min<SInt16>(gStage, 3))) & 0xF);
    // Advanced before the dialog is made, so a showing that fails from here on still counts as
    // one.
    gStage = SInt16(std::min<SInt16>(SInt16(gStage + 1), 3));
    DialogRef d = DRMake(&r, nullptr, kWindowAlertProc, kFirstWindowOfClass, kFalse, nullptr, items);
    if (!d)
        return -1;
    d->alertKind = kind;
    addIcon(d);
    // Bit 3 of the nibble makes item 2 the default, and the low two bits are the number of beeps.
    // 0xD (binary 1101) gives default item 2, cancel item 1 and one beep.
    DialogItemIndex def = (nibble & 0x8) ? 2 : 1;
    DialogItemIndex other = def == 1 ? 2 : 1;
    // An alert may have a single button, or a text as item 2; only real buttons become the default
    // or cancel item.
    if (isButton(d, def))
        (void)SetDialogDefaultItem(d, def);  // fails only for a null dialog
    if (isButton(d, other))
        (void)SetDialogCancelItem(d, other);  // fails only for a null dialog
    // Memory running out while the alert is up takes it down: -1, as for
    // an alert that could not be made.
    try {
        return runAlert(d, filter, nibble & 0x3);
    } catch (const std::bad_alloc &) {
        DisposeDialog(d);
        return -1;
    }
}

// Text is a Pascal string, its length in the first byte. An empty one still wins over the
// fallback, which serves only for NULL. The special value -1 would be read as an address here, so
// callers must turn it into NULL first.
DITLItem textItem(UInt8 type, Rect r, ConstStr255Param text, const char *fallback)
{
    DITLItem item;
    item.rect = r;
    item.type = type;
    if (text)
        item.data.assign(reinterpret_cast<const char *>(text + 1), text[0]);
    else if (fallback)
        item.data = fallback;
    return item;
}

}  // namespace

// The offsets inside the icons are fixed and fit a 32 x 32 rectangle. A kind other than 0 to 2
// draws nothing.
void ALDrawIcon(SInt16 kind, const Rect &r)
{
    switch (kind) {
    case 0:  // stop: a red disc with a white bar
        LookRoundRect(r, 16, 0x00F0625A, 0x00C0281E, 0x008A1A12);
        LookFill(Rect{SInt16(r.top + 13), SInt16(r.left + 7), SInt16(r.top + 19), SInt16(r.right - 7)}, 0x00FFFFFF);
        break;
    case 1:  // note: a blue disc with an "i"
        LookRoundRect(r, 16, 0x007EB6F4, 0x002A6FD0, 0x001E4E96);
        LookFill(Rect{SInt16(r.top + 6), SInt16(r.left + 14), SInt16(r.top + 10), SInt16(r.left + 18)}, 0x00FFFFFF);
        LookFill(Rect{SInt16(r.top + 13), SInt16(r.left + 14), SInt16(r.top + 26), SInt16(r.left + 18)}, 0x00FFFFFF);
        break;
    case 2: {  // caution: a yellow triangle with a "!"
        double cx = (r.left + r.right) / 2.0;
        int h = r.bottom - r.top;
        // One-pixel strips, each wider than the one above: with a 32-pixel box, half grows from
        // about 0.5 in row 0 to 16 in row 29. Each strip is held in by a pixel at both ends, which
        // leaves the first one empty, and the outline drawn afterwards covers the edges.
        for (int row = 0; row < h - 2; row++) {
            double half = (row + 1) * (r.right - r.left) / 2.0 / (h - 2);
            UInt32 c = row < h / 2 ? 0x00FFD84A : 0x00F5B82E;
            LookFill(
                Rect{SInt16(r.top + 1 + row), SInt16(cx - half + 1), SInt16(r.top + 2 + row), SInt16(cx + half - 1)},
                c);
        }
        LookLine(cx, r.top + 1, r.left, r.bottom - 1, 0x00A07010);
        LookLine(cx, r.top + 1, r.right - 1, r.bottom - 1, 0x00A07010);
        LookLine(r.left, r.bottom - 1, r.right - 1, r.bottom - 1, 0x00A07010);
        LookFill(Rect{SInt16(r.top + 10), SInt16(cx - 2), SInt16(r.top + 22), SInt16(cx + 2)}, 0x00202020);
        LookFill(Rect{SInt16(r.top + 24), SInt16(cx - 2), SInt16(r.top + 28), SInt16(cx + 2)}, 0x00202020);
        break;
    }
    default: break;
    }
}

DialogItemIndex Alert(SInt16 alertID, ModalFilterUPP modalFilter) { return alert(alertID, modalFilter, -1); }
DialogItemIndex StopAlert(SInt16 alertID, ModalFilterUPP modalFilter) { return alert(alertID, modalFilter, 0); }
DialogItemIndex NoteAlert(SInt16 alertID, ModalFilterUPP modalFilter) { return alert(alertID, modalFilter, 1); }
DialogItemIndex CautionAlert(SInt16 alertID, ModalFilterUPP modalFilter) { return alert(alertID, modalFilter, 2); }

SInt16 GetAlertStage() { return gStage; }

void SetAlertShownProc(AlertShownProc proc) { gShown = proc; }

std::vector<std::string> AlertTextsUTF8(DialogRef d)
{
    std::vector<std::string> texts;
    // A null dialog counts as one without items and gives an empty list.
    const SInt16 count = d ? CountDITL(d) : 0;
    for (DialogItemIndex i = 1; i <= count; i++) {
        DialogItemType type = 0;
        Handle h;
        Rect r;
        GetDialogItem(d, i, &type, &h, &r);
        ControlRef c = nullptr;
        if ((type & 0x7F) != kStaticTextDialogItem || GetDialogItemAsControl(d, i, &c) != noErr || !c)
            continue;
        Size size = 0;
        Boolean utf8 = false;
        Size got = 0;
        // The size is asked for first, so that the buffer fits the text whatever its length. An
        // item whose text can't be read is left out, so positions in the result are not item
        // numbers.
        if (GetControlDataSize(c, 0, kControlStaticTextTextTag, &size) != noErr)
            continue;
        std::string text(size_t(std::max<Size>(size, 0)), '\0');
        if (GetControlData(c, 0, kControlStaticTextTextTag, size, text.data(), &got) != noErr)
            continue;
        // The count reported is held to the buffer's size, so the string never grows beyond what
        // was asked for.
        text.resize(size_t(std::clamp<Size>(got, 0, size)));
        (void)GetControlData(c, 0, kControlStaticTextUTF8Tag, sizeof utf8, &utf8, &got);  // a static text answers it
        // Text flagged as UTF-8 goes out unchanged; the rest is in the system script and has to be
        // converted.
        texts.push_back(utf8 ? text : DISystemTextUtf8(text));
    }
    return texts;
}

void ResetAlertStage()
{
    gStage = 0;
    gLastAlert = 0;
}

namespace {

// StandardAlert, its message given as UTF-8 in place of inError when
// `utf8Error` is not NULL.
OSErr standardAlert(AlertType inAlertType, ConstStr255Param inError, const char *utf8Error,
                    ConstStr255Param inExplanation, const AlertStdAlertParamRec *inAlertParam, SInt16 *outItemHit)
{
    // Set before anything can fail, so a caller that gets memFullErr finds 0 here.
    if (outItemHit)
        *outItemHit = 0;
    // Used when the caller passes no record: not movable, no filter, an OK button alone, and item
    // 1 as the default.
    AlertStdAlertParamRec defaults{kFalse, kFalse, nullptr, nullptr, nullptr, nullptr, 1, 0, 0};
    const AlertStdAlertParamRec &p = inAlertParam ? *inAlertParam : defaults;
    const auto none = reinterpret_cast<ConstStr255Param>(-1);
    std::vector<DITLItem> items;
    const SInt16 width = 420, bottom = 130;
    // Buttons first, so that their numbers are the ones the caller gets.
    bool hasOK = p.defaultText != none;
    // NULL means no Cancel button, while -1 asks for one with the standard word. For the third
    // button both NULL and -1 mean none.
    bool hasCancel = p.cancelText != nullptr;
    bool hasOther = p.otherText != nullptr && p.otherText != none;
    // With width 420 and bottom 130 this is top 98, left 330, bottom 118, right 400. Cancel, moved
    // 82 to the left, covers 248 to 318, which leaves 12 pixels between them.
    Rect okRect{SInt16(bottom - 32), SInt16(width - 90), SInt16(bottom - 12), SInt16(width - 20)};
    Rect cancelRect = okRect;
    OffsetRect(&cancelRect, -82, 0);
    Rect otherRect{okRect.top, 80, okRect.bottom, 170};
    // All three buttons are made even when unwanted, with an empty rectangle and hidden later.
    // That keeps them at items 1 to 3, the message at 4 and the explanation at 5, numbers used
    // below and returned to the caller.
    items.push_back(
        textItem(kButtonDialogItem, hasOK ? okRect : Rect{0, 0, 0, 0}, hasOK ? p.defaultText : nullptr, "OK"));
    items.push_back(textItem(kButtonDialogItem, hasCancel ? cancelRect : Rect{0, 0, 0, 0},
                             p.cancelText == none ? nullptr : p.cancelText, "Cancel"));
    items.push_back(
        textItem(kButtonDialogItem, hasOther ? otherRect : Rect{0, 0, 0, 0}, hasOther ? p.otherText : nullptr, ""));
    items.push_back(textItem(kStaticTextDialogItem | itemDisable, Rect{12, 74, 28, SInt16(width - 20)}, inError, ""));
    items.push_back(
        textItem(kStaticTextDialogItem | itemDisable, Rect{34, 74, 50, SInt16(width - 20)}, inExplanation, ""));
    Handle ditl = DIBuild(items);
    if (!ditl)
        return memFullErr;
    Rect r{0, 0, bottom, width};
    DRPlace(&r, 0x300A);
    DialogRef d = DRMake(&r, nullptr, p.movable ? kWindowMovableAlertProc : kWindowAlertProc, kFirstWindowOfClass,
                         kFalse, nullptr, ditl);
    // The item list was built here and is freed here, whether or not the dialog could be made.
    DisposeHandle(ditl);
    if (!d)
        return memFullErr;
    // Types other than plain go through unchanged, so their values have to match the kinds
    // ALDrawIcon knows.
    d->alertKind = inAlertType == kAlertPlainAlert ? -1 : inAlertType;
    addIcon(d);
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(d->window);
    ControlRef message = nullptr;
    (void)GetDialogItemAsControl(d, 4, &message);  // NULL when the item is not a control
    ControlFontStyleRec bold{};
    // The flags name the fields that count: only the face is taken, and the message keeps its font
    // and size.
    bold.flags = kControlUseFaceMask;
    bold.style = 1;
    (void)SetControlFontStyle(message, &bold);  // fails only for a null control
    // The item was built with an empty text, as item data is taken to be in the system script. The
    // real message goes straight into the control together with its UTF-8 flag, early enough for
    // runAlert to size the dialog to it.
    if (utf8Error && message) {
        const Boolean utf8 = true;
        (void)SetControlData(message, 0, kControlStaticTextTextTag, Size(std::strlen(utf8Error)), utf8Error);  // a static text takes any text
        (void)SetControlData(message, 0, kControlStaticTextUTF8Tag, sizeof utf8, &utf8);  // likewise
    }
    ControlRef explanation = nullptr;
    (void)GetDialogItemAsControl(d, 5, &explanation);  // NULL when the item is not a control
    ControlFontStyleRec small{};
    small.flags = kControlUseFontMask;
    small.font = kControlFontSmallSystemFont;
    (void)SetControlFontStyle(explanation, &small);  // fails only for a null control
    // OK and Cancel as wide as their words need, from the right; the third
    // button where it stands, as wide as its words need.
    DIFitButtons(d, {1, 2}, okRect.right);
    DIFitButtons(d, {3}, otherRect.right);
    for (DialogItemIndex i = 1; i <= 3; i++)
        if ((i == 1 && !hasOK) || (i == 2 && !hasCancel) || (i == 3 && !hasOther))
            HideDialogItem(d, i);
    SetPort(saved);
    // A defaultButton of 0 becomes 1. Without an OK button no default item is set, whatever the
    // record says.
    SInt16 def = hasOK ? std::max<SInt16>(1, p.defaultButton) : 0;
    if (def)
        (void)SetDialogDefaultItem(d, def);  // fails only for a null dialog
    // The record's choice comes first; with 0 there, a visible Cancel button (item 2) is taken,
    // else no cancel item is set.
    SInt16 cancelItem = p.cancelButton ? p.cancelButton : SInt16(hasCancel ? 2 : 0);
    if (cancelItem)
        (void)SetDialogCancelItem(d, cancelItem);  // fails only for a null dialog
    DialogItemIndex hit = runAlert(d, p.filterProc, 0);
    if (outItemHit)
        *outItemHit = hit;
    return noErr;
}

}  // namespace

OSErr StandardAlert(AlertType inAlertType, ConstStr255Param inError, ConstStr255Param inExplanation,
                    const AlertStdAlertParamRec *inAlertParam, SInt16 *outItemHit)
{
    return standardAlert(inAlertType, inError, nullptr, inExplanation, inAlertParam, outItemHit);
}

// A NULL message becomes "" rather than staying NULL, since NULL would tell standardAlert to use
// the Pascal string instead.
OSErr StandardAlertUTF8(AlertType inAlertType, const char *inError, ConstStr255Param inExplanation,
                        const AlertStdAlertParamRec *inAlertParam, SInt16 *outItemHit)
{
    static const unsigned char kEmpty[] = {0};
    return standardAlert(inAlertType, kEmpty, inError ? inError : "", inExplanation, inAlertParam, outItemHit);
}
