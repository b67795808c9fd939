/*
 * Shows a one-byte parameter code as a labelled pill and copies that byte out when the object is
 * streamed. The code is looked up in a fixed table whose labels are literals or names from the
 * header-name records. Measuring and drawing look up the label separately, so both must use the
 * same font, size and face for the text to fit. Both save the port's state first and restore it
 * before returning.
 */
#include "views/parameter_objects.h"

#include <cstring>

#include "foundation/memory_utils.h"
#include "foundation/pascal_strings.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "store/header_names.h"
#include "views/object_drawing.h"
#include "views/object_windows.h"

namespace {

constexpr FlavorType kPrmType = FOUR_CHAR_CODE("Prmv");
constexpr SInt16 kPrmFont = 1;  // the application font
constexpr SInt16 kPrmSize = 9;

// A code with its fixed label, or with the header-name row its label is.
struct PrmLabel {
    WeePrmCod code;
    const char *text;  // NULL: the header name of row `header`
    int header;
};
constexpr PrmLabel kLabels[] = {
    {1, "Addresses to reply", 0},
    {2, nullptr, 4},
    {3, "From: (Name)", 0},
    {10, nullptr, 3},
    {11, "Subject: (Re:)", 0},
    {20, nullptr, 6},
    {21, "Date: (short)", 0},
    {30, "Body", 0},
    {31, "> Body", 0},
    {40, nullptr, 0},
    {41, nullptr, 1},
    {42, "To: & Cc:", 0},
    {43, nullptr, 10},
    {44, nullptr, 8},
    {45, nullptr, 9},
    {46, "To: & Cc: (w/o me)", 0},
    {60, "Current Date", 0},
    {61, "Current Time", 0},
    {70, "Fortune", 0},
    {71, "Hello", 0},
};

// False leaves the caller's code as it was. Measuring and drawing start it at 0, which is not in
// the table, so an object without data becomes a pill with an empty label.
bool CodeOf(WEObjectReference obj, WeePrmCod *code)
{
    Handle h = WEGetObjectDataHandle(obj);
    if (!h || !*h || GetHandleSize(h) < 1)
        return false;
    *code = WeePrmCod(**h);
    return true;
}

}  // namespace

void WeeHdlPrm_get_text(WeePrmCod code, Str255 label)
{
    // The label starts empty and stays so when a header row is needed but the header-name records
    // are absent or too short.
    label[0] = 0;
    for (const PrmLabel &l : kLabels) {
        if (l.code != code)
            continue;
        if (l.text)
            PavMscC2P(label, l.text);
        else if (global_hrp && l.header < kHrpCnt)
            PavMscC2P(label, global_hrp->name[l.header]);
        return;
    }
}

OSErr WeeHdlPrmNew(Point *size, WEObjectReference obj)
{
    WeePrmCod code = 0;
    Str255 label{};
    if (CodeOf(obj, &code))
        WeeHdlPrm_get_text(code, label);
    WeeObjPen pen;
    WeeObjPenSav(&pen);
    TextFont(kPrmFont);
    TextSize(kPrmSize);
    TextFace(0);
    // The 12 extra pixels are the margins: drawing starts the text 6 pixels from the left edge, so
    // a label 40 wide gives a pill 52 wide with 6 left on the right.
    SInt16 width = StringWidth(label);
    WeeObjPenRst(&pen);
    *size = Point{WeeObjHgtCmp(), SInt16(width + 12)};
    return noErr;
}

OSErr WeeHdlPrmDis(WEObjectReference obj)
{
    // The object's data handle is freed here, and MemError is read straight after so that it
    // reports this disposal.
    DisposeHandle(WEGetObjectDataHandle(obj));
    return MemError();
}

OSErr WeeHdlPrmDrw(const Rect *dest, WEObjectReference obj)
{
    WeePrmCod code = 0;
    Str255 label{};
    if (CodeOf(obj, &code))
        WeeHdlPrm_get_text(code, label);
    WeeObjPen pen;
    WeeObjPenSav(&pen);
    // The saved clip is needed here, so this follows the save; the restore at the end undoes it.
    WeeObjClpSct(dest, &pen);
    Rect r = *dest;
    InsetRect(&r, 1, 0);
    RGBForeColor(&kWeePrmClr);
    PaintRoundRect(&r, 12, 12);
    RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&white);
    TextFont(kPrmFont);
    TextSize(kPrmSize);
    TextFace(0);
    // The baseline rises with the line height: at 16 it lies (16 - 10) / 2 + 1 = 4 pixels above
    // the bottom.
    MoveTo(SInt16(r.left + 5), SInt16(r.bottom - (WeeObjHgtCmp() - 10) / 2 - 1));
    DrawString(label);
    WeeObjPenRst(&pen);
    return noErr;
}

Boolean WeeHdlPrmClk(Point, EventModifiers, UInt32, WEObjectReference) { return false; }

OSErr WeeHdlPrmStm(SInt16 destKind, FlavorType *flavorType, Handle data, WEObjectReference obj, DragRef drag)
{
    *flavorType = kPrmType;
    WeePrmCod code = 0;
    if (!data || !CodeOf(obj, &code))
        return noErr;
    if (OSErr err = PtrAndHand(&code, data, 1))
        return err;  // not copied, so never moved either
    // The move comes last because it deletes the object's character from the text. Streams for
    // other destinations leave the object in place.
    if (destKind == weToDrag)
        WeeObjDrgMov(obj, drag, false);
    return noErr;
}
