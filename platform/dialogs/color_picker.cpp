// The colour picker, drawn with our own Dialog Manager.
#include "platform/dialogs/color_picker.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dialogs/dialog_items.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"

namespace {

// Runs a modal dialog in which an RGB colour is typed as three numbers or picked from a grid, and
// hands it back as 16-bit components. Make builds the hidden dialog, GetColor attaches the draw
// procs and the key filter, fills the fields and loops on ModalDialog. The three fields are what
// counts: a click in the grid only writes into them, and TakeFields then reads them back into the
// chosen colour and redraws its swatch. The draw procs reach the colours through gPicker, which
// has to be set before the first drawing and cleared before the dialog goes.
constexpr SInt16 kWidth = 384;
constexpr SInt16 kHeight = 232;
// Must stay the rectangle of the palette item, which Make builds from it; ColorPickerCellRect
// falls back on it when there is no dialog to ask.
constexpr Rect kPaletteRect{122, 14, 188, 370};

// The palette, row by row: greys, full colours, soft colours.
constexpr UInt8 kPalette[kColorPickerColumns * kColorPickerRows][3] = {
    {0, 0, 0},       {51, 51, 51},    {102, 102, 102}, {153, 153, 153}, {204, 204, 204}, {255, 255, 255},
    {128, 64, 0},    {64, 32, 0},     {204, 0, 0},     {230, 115, 0},   {230, 200, 0},   {0, 153, 0},
    {0, 153, 153},   {0, 51, 204},    {102, 0, 204},   {204, 0, 153},   {255, 153, 153}, {255, 204, 153},
    {255, 255, 153}, {153, 230, 153}, {153, 230, 230}, {153, 179, 255}, {204, 153, 255}, {255, 153, 221},
};

// The picker that is up (it is modal: one at a time).
struct Picker {
    // Stays as the caller gave it, for comparison, while chosen follows the fields.
    RGBColor original{0, 0, 0};
    RGBColor chosen{0, 0, 0};
};
// Points at a local variable of GetColor, so it is valid only during that call. Being set also
// marks the picker as busy, and a nested GetColor returns false.
Picker *gPicker;
ColorPickerShownProc gShown;
SInt16 gLangBase;

constexpr SInt16 kWords = 213;
enum : SInt16 { kWordTitle = 1, kWordOK, kWordCancel, kWordRed, kWordGreen, kWordBlue, kWordHint };

// A word of the picker in the program's language, else in English.
std::string Word(SInt16 index) { return DIIndString(kWords, gLangBase, index); }

// Rounds to the nearest part: 0xFFFF gives 65663 / 257 = 255 and 0x8000 gives 32896 / 257 = 128.
// What Part16 made comes back exactly, but other values are rounded: 0x8000 returns from the
// fields as 128 * 257 = 0x8080.
UInt8 Part8(UInt16 c) { return UInt8((UInt32(c) + 128) / 257); }
// Held to 0 to 255 before multiplying, so the largest result is 255 * 257 = 65535, which just fits
// 16 bits.
UInt16 Part16(long part) { return UInt16(std::clamp(part, 0L, 255L) * 257); }

std::string Pstr(ConstStr255Param p) { return p ? std::string(reinterpret_cast<const char *>(p + 1), p[0]) : ""; }

DITLItem Item(UInt8 type, Rect r, const std::string &text)
{
    DITLItem i;
    i.type = type;
    i.rect = r;
    i.data = text;
    return i;
}

ControlRef Field(DialogRef d, DialogItemIndex item)
{
    ControlRef c = nullptr;
    (void)GetDialogItemAsControl(d, item, &c);  // NULL when the item is not a control
    return c;
}

// A part as its field holds it: the digits read in order, held to 255.
long FieldPart(DialogRef d, DialogItemIndex item)
{
    ControlRef c = Field(d, item);
    char buf[64];
    Size got = 0;
    // An item that is no control, or a text that can't be read, counts as 0, as does an empty
    // field.
    if (!c || GetControlData(c, kControlEntireControl, kControlEditTextTextTag, sizeof buf - 1, buf, &got) != noErr)
        return 0;
    long value = 0;
    // Stops at the first character that is not a digit, so "12x4" is 12. Holding the value to 255
    // at each step keeps a long row of digits from overflowing: "3000" goes 3, 30, 255, 255.
    for (Size i = 0; i < got && buf[i] >= '0' && buf[i] <= '9'; i++)
        value = std::min(255L, value * 10 + (buf[i] - '0'));
    return value;
}

// Takes a 16-bit component and shows it as 0 to 255. The chosen colour doesn't change until
// TakeFields reads the field again.
void FieldSet(DialogRef d, DialogItemIndex item, UInt16 component)
{
    const std::string text = std::to_string(unsigned(Part8(component)));
    if (ControlRef c = Field(d, item))
        // A tag this control's kind takes.
        (void)SetControlData(c, kControlEntireControl, kControlEditTextTextTag, Size(text.size()), text.data());
}

// Serves both swatches, telling them apart by item number, and draws in the current port. The
// Dialog Manager calls it as a draw proc; Redraw calls it directly after setting the port.
void DrawSwatch(DialogRef d, DialogItemIndex item)
{
    if (!gPicker)
        return;
    Rect r = DialogItemRect(d, item);
    const RGBColor &colour = item == kColorPickerNew ? gPicker->chosen : gPicker->original;
    RGBForeColor(&colour);
    PaintRect(&r);
    ForeColor(blackColor);
    FrameRect(&r);
}

void DrawPalette(DialogRef d, DialogItemIndex)
{
    for (int cell = 0; cell < kColorPickerColumns * kColorPickerRows; cell++) {
        Rect r = ColorPickerCellRect(d, cell);
        const RGBColor colour = ColorPickerPaletteColor(cell);
        RGBForeColor(&colour);
        PaintRect(&r);
        // The fill left the cell's colour in the port; without black here the frame would take it
        // and not be seen.
        ForeColor(blackColor);
        FrameRect(&r);
    }
}

void Redraw(DialogRef d, DialogItemIndex item)
{
    GrafPtr saved;
    GetPort(&saved);
    SetPortDialogPort(d);
    DrawSwatch(d, item);
    SetPort(saved);
}

// What the fields say, shown as the chosen colour.
void TakeFields(DialogRef d)
{
    // Needs gPicker to be set. The fields are taken as they stand, even half typed: 2 on the way
    // to 255 shows as 2 * 257 = 514.
    gPicker->chosen = RGBColor{Part16(FieldPart(d, kColorPickerRed)), Part16(FieldPart(d, kColorPickerGreen)),
                               Part16(FieldPart(d, kColorPickerBlue))};
    Redraw(d, kColorPickerNew);
}

// Keeps other characters out of the number fields as they are typed. ASCII backspace (8) and
// delete (0x7F) pass so that a number can be corrected, and tab so that the user can move on. With
// the Command key down every character passes, so FieldPart doesn't count on finding digits alone.
ControlKeyFilterResult DigitsOnly(ControlRef, SInt16 *, SInt16 *charCode, EventModifiers *modifiers)
{
    const SInt16 ch = *charCode;
    if ((ch >= '0' && ch <= '9') || ch == 8 || ch == 0x7F || ch == 28 || ch == 29 || ch == '\t' ||
        (*modifiers & cmdKey))
        return kControlKeyFilterPassKey;
    return kControlKeyFilterBlockKey;
}

DialogRef Make(Point where, ConstStr255Param prompt)
{
    const SInt16 fieldLeft = 166, fieldRight = 210;
    // An entry's place in this list is its item number, and the kColorPicker constants in the
    // header rely on it: OK is 1, red 7, the palette 12. A new item belongs at the end. The
    // swatches are disabled because they only show something; the palette is enabled so that
    // ModalDialog reports clicks in it.
    std::vector<DITLItem> items{
        Item(kButtonDialogItem, Rect{200, 300, 220, 370}, Word(kWordOK)),
        Item(kButtonDialogItem, Rect{200, 214, 220, 294}, Word(kWordCancel)),
        Item(kStaticTextDialogItem | itemDisable, Rect{10, 14, 28, 370}, Pstr(prompt)),
        Item(kUserDialogItem | itemDisable, Rect{36, 14, 76, 100}, ""),
        Item(kUserDialogItem | itemDisable, Rect{76, 14, 112, 100}, ""),
        Item(kStaticTextDialogItem | itemDisable, Rect{38, 112, 54, 160}, Word(kWordRed)),
        Item(kEditTextDialogItem, Rect{38, fieldLeft, 54, fieldRight}, ""),
        Item(kStaticTextDialogItem | itemDisable, Rect{64, 112, 80, 160}, Word(kWordGreen)),
        Item(kEditTextDialogItem, Rect{64, fieldLeft, 80, fieldRight}, ""),
        Item(kStaticTextDialogItem | itemDisable, Rect{90, 112, 106, 160}, Word(kWordBlue)),
        Item(kEditTextDialogItem, Rect{90, fieldLeft, 106, fieldRight}, ""),
        Item(kUserDialogItem, kPaletteRect, ""),
        Item(kStaticTextDialogItem | itemDisable, Rect{38, 222, 106, 370}, Word(kWordHint)),
    };
    Handle h = DIBuild(items);
    if (!h)
        return nullptr;
    Rect bounds;
    // One positive coordinate is enough for the point to be used as given, so a place on a screen
    // left of the main one works when its v is positive.
    if (where.h > 0 || where.v > 0) {
        bounds = Rect{where.v, where.h, SInt16(where.v + kHeight), SInt16(where.h + kWidth)};
    } else {
        Rect screen;
        (void)GetAvailableWindowPositioningBounds(nullptr, &screen);  // the main screen always answers
        const SInt16 left = SInt16(screen.left + (screen.right - screen.left - kWidth) / 2);
        // A third of the free height goes above the dialog, but at least 20 pixels. On a 1024 x
        // 768 area starting at 0, 0 this gives top (768 - 232) / 3 = 178 and left (1024 - 384) / 2
        // = 320.
        const SInt16 top = SInt16(screen.top + std::max(20, (screen.bottom - screen.top - kHeight) / 3));
        bounds = Rect{top, left, SInt16(top + kHeight), SInt16(left + kWidth)};
    }
    Str255 title;
    const std::string word = Word(kWordTitle);
    // The length byte of a Str255 holds 255 at most, so a longer title is cut.
    title[0] = UInt8(std::min<size_t>(word.size(), 255));
    std::memcpy(title + 1, word.data(), title[0]);
    // Made invisible: the draw procs and the field values are put in later by GetColor, which then
    // shows it.
    DialogRef d = NewFeaturesDialog(nullptr, &bounds, title, false, kWindowMovableModalDialogProc,
                                    kFirstWindowOfClass, false, nullptr, h, kDialogFlagsUseThemeControls);
    DisposeHandle(h);
    return d;
}

}  // namespace

RGBColor ColorPickerPaletteColor(int cell)
{
    if (cell < 0 || cell >= kColorPickerColumns * kColorPickerRows)
        return RGBColor{0, 0, 0};
    return RGBColor{Part16(kPalette[cell][0]), Part16(kPalette[cell][1]), Part16(kPalette[cell][2])};
}

// Cells are whole pixels: 356 / 8 = 44 wide and 66 / 3 = 22 high, with 4 pixels left over at the
// right. Each is drawn 2 pixels smaller on every side. Cell 10 is column 2, row 1, its corner at
// left 102, top 144, so its rectangle is top 146, left 104, bottom 164, right 144. Drawing and
// click testing both use this, so they can't disagree.
Rect ColorPickerCellRect(DialogRef dialog, int cell)
{
    const Rect area = dialog ? DialogItemRect(dialog, kColorPickerPalette) : kPaletteRect;
    const SInt16 w = SInt16((area.right - area.left) / kColorPickerColumns);
    const SInt16 h = SInt16((area.bottom - area.top) / kColorPickerRows);
    const SInt16 col = SInt16(cell % kColorPickerColumns), row = SInt16(cell / kColorPickerColumns);
    const SInt16 left = SInt16(area.left + col * w), top = SInt16(area.top + row * h);
    return Rect{SInt16(top + 2), SInt16(left + 2), SInt16(top + h - 2), SInt16(left + w - 2)};
}

void ColorPickerSetShownProc(ColorPickerShownProc proc) { gShown = proc; }

void ColorPickerSetLanguageBase(SInt16 base) { gLangBase = base; }

Boolean GetColor(Point where, ConstStr255Param prompt, const RGBColor *inColor, RGBColor *outColor)
{
    if (!inColor || !outColor || gPicker)
        return false;
    DialogRef d = Make(where, prompt);
    if (!d)
        return false;
    Picker picker;
    // The colour is copied, and inColor isn't read again after the fields are filled, so inColor
    // and outColor may point to the same record.
    picker.original = picker.chosen = *inColor;
    gPicker = &picker;
    GrafPtr saved;
    GetPort(&saved);
    // The dialog's port stays current for the whole run; GetMouse below answers in its
    // coordinates, the ones the cell rectangles are in.
    SetPortDialogPort(d);
    for (DialogItemIndex item : {kColorPickerNew, kColorPickerOriginal, kColorPickerPalette}) {
        DialogItemType type;
        Handle handle;
        Rect box;
        GetDialogItem(d, item, &type, &handle, &box);
        UserItemUPP draw = item == kColorPickerPalette ? DrawPalette : DrawSwatch;
        // For a user item the handle's place holds its draw proc. The type and box just read are
        // written back unchanged.
        SetDialogItem(d, item, type, reinterpret_cast<Handle>(draw), &box);
    }
    const UInt16 parts[3] = {inColor->red, inColor->green, inColor->blue};
    const DialogItemIndex fields[3] = {kColorPickerRed, kColorPickerGreen, kColorPickerBlue};
    for (int i = 0; i < 3; i++) {
        FieldSet(d, fields[i], parts[i]);
        ControlKeyFilterUPP filter = DigitsOnly;
        (void)SetControlData(Field(d, fields[i]), kControlEntireControl, kControlEditTextKeyFilterTag, sizeof filter,
                       &filter);  // a tag this control's kind takes
    }
    (void)SetDialogDefaultItem(d, kColorPickerOK);  // fails only for a null dialog
    (void)SetDialogCancelItem(d, kColorPickerCancel);  // fails only for a null dialog
    // The range from 0 to 32767 covers the whole text, so the first digit typed replaces the old
    // value.
    SelectDialogItemText(d, kColorPickerRed, 0, 32767);
    ShowWindow(GetDialogWindow(d));
    SelectWindow(GetDialogWindow(d));
    DrawDialog(d);
    if (gShown)
        gShown(d);

    DialogItemIndex hit = 0;
    for (;;) {
        ModalDialog(nullptr, &hit);
        // An item of 0 ends the loop too and counts as cancelled, since only OK returns true.
        if (hit == kColorPickerOK || hit == kColorPickerCancel || hit == 0)
            break;
        if (hit == kColorPickerPalette) {
            Point mouse;
            GetMouse(&mouse);
            for (int cell = 0; cell < kColorPickerColumns * kColorPickerRows; cell++) {
                Rect r = ColorPickerCellRect(d, cell);
                // A click in the space between two cells matches none of them and leaves the
                // fields as they are.
                if (!PtInRect(mouse, &r))
                    continue;
                const RGBColor colour = ColorPickerPaletteColor(cell);
                FieldSet(d, kColorPickerRed, colour.red);
                FieldSet(d, kColorPickerGreen, colour.green);
                FieldSet(d, kColorPickerBlue, colour.blue);
                SelectDialogItemText(d, kColorPickerRed, 0, 32767);
                break;
            }
        }
        // Runs after every hit that doesn't end the loop, typing as well as palette clicks, so the
        // swatch keeps up with the fields.
        TakeFields(d);
    }
    // The fields as they stand are the answer, also when OK came from a key
    // typed right after a digit.
    if (hit == kColorPickerOK) {
        TakeFields(d);
        *outColor = picker.chosen;
    }
    // Cleared before the dialog is disposed of, so a late call of DrawSwatch finds nothing to draw
    // and the next GetColor can start.
    gPicker = nullptr;
    DisposeDialog(d);
    SetPort(saved);
    return hit == kColorPickerOK;
}
