/*
 * Creates custom-drawn controls and answers the Control Manager's messages for them.
 * CtlAccNewPavCus makes the control, PavCtlErfAta then hangs an allocated record on its reference
 * value, and PavCtlErfDet frees that record at the end. In between, the Control Manager calls
 * PavCtlRscCbn, which hands drawing to BeginDraw, clicks to FindControlPart and region requests to
 * a local helper. Hit testing depends on drawing in one respect: a popup run during a draw leaves
 * a held choice in the record, and a later hit test takes it.
 */
#include "views/custom_control.h"

#include <cstdlib>

#include "platform/quickdraw/quickdraw.h"
#include "platform/services/services.h"
#include "shell/global_records.h"
#include "views/custom_drawing.h"

namespace {

// The one definition every custom-drawn control shares, made on first use
// and kept for the program's life.
ControlDefSpec *pav_def_spc = nullptr;

// The anti-aliasing switch as it was before PavCtlRscAalSet.
Boolean pav_aal_was = true;
SInt16 pav_aal_min = 0;

constexpr UInt16 kGry(UInt16 v) { return v; }

void PavCtlRgnClc(ControlRef control, RgnHandle region, bool indicator)
{
    Rect r;
    GetControlBounds(control, &r);
    // LocalToGlobal turns (0, 0) into the port's origin on the screen. With the origin at h 100, v
    // 50, the rectangle moves by -100 and -50.
    if (indicator) {
        // Moved by minus the port's global origin.
        Point origin{0, 0};
        LocalToGlobal(&origin);
        OffsetRect(&r, SInt16(-origin.h), SInt16(-origin.v));
    }
    RectRgn(region, &r);
}

}  // namespace

void PavCtlErfInt(PavCtlErf *record, SInt16 id)
{
    if (!record)
        return;
    *record = PavCtlErf{};
    // The assignment above zeroes the whole record, which comes from malloc with undefined
    // contents; only fields whose default is not 0 need setting from here on.
    record->id = id;
    for (UInt32 &m : record->masks)
        m = 0xFFFFFFFF;
    record->font = 1;
    record->size = 9;
    record->drawState = kPavSttDis;
    for (int i = 0; i < 2; i++) {
        record->iconIds[i] = 128;
        record->titleLists[i] = 128;
        record->titleIndexes[i] = 1;
        record->menuIds[i] = 128;
    }
    // Background, light edge and dark edge, each by draw state.
    static constexpr UInt16 kTbl[kPavColCnt] = {
        kGry(0xE400), kGry(0xD800), kGry(0xD800), kGry(0xB000),  // background
        kGry(0xFFFF), kGry(0xFFFF), kGry(0xFFFF), kGry(0x9000),  // light edge
        kGry(0xD800), kGry(0xB000), kGry(0xB000), kGry(0xE400),  // dark edge
    };
    // The index is four times the group plus the draw state: the dark edge of the pressed state is
    // 8 + 3 = 11, here 0xE400. Equal red, green and blue make each entry a grey. The title and
    // triangle drawing pick colours by these same positions.
    for (int i = 0; i < kPavColCnt; i++)
        record->colours[i] = RGBColor{kTbl[i], kTbl[i], kTbl[i]};
}

PavCtlErf *PavCtlErfAta(ControlRef control, SInt16 id)
{
    auto *record = static_cast<PavCtlErf *>(std::malloc(sizeof(PavCtlErf)));
    if (!record)
        return nullptr;
    // The old reference value is overwritten and nothing is freed, so a control that already has a
    // record needs PavCtlErfDet first.
    SetControlReference(control, reinterpret_cast<std::intptr_t>(record));
    PavCtlErfInt(record, id);
    return record;
}

PavCtlErf *PavCtlErfGet(ControlRef control) { return reinterpret_cast<PavCtlErf *>(GetControlReference(control)); }

void PavCtlErfDet(ControlRef control)
{
    if (!control)
        return;
    // A reference of 0 is harmless, as free ignores NULL. Since the reference keeps the old
    // address, the record must not be fetched or detached again afterwards.
    std::free(PavCtlErfGet(control));
}

const ControlDefSpec *PavCtlDefSpc() { return pav_def_spc; }

ControlRef CtlAccNewPavCus(WindowRef window, const Rect *bounds, ConstStr255Param title, Boolean visible, SInt16 value,
                           SInt16 minimum, SInt16 maximum, SInt16, URefCon reference)
{
    ControlRef control = nullptr;
    // If the allocation fails the pointer stays NULL, this call answers NULL and the next one
    // tries again.
    if (!pav_def_spc) {
        pav_def_spc = static_cast<ControlDefSpec *>(std::malloc(sizeof(ControlDefSpec)));
        if (pav_def_spc) {
            pav_def_spc->defType = kControlDefProcPtr;
            pav_def_spc->defProc = NewControlDefUPP(PavCtlRscCbn);
        }
    }
    if (!pav_def_spc || !window || !bounds)
        return nullptr;
    Collection data = NewCollection();
    if (!data)
        return nullptr;
    // Each item is copied by address and byte count, so the flag needs a variable of exactly one
    // byte, just as the 2-byte counts below match SInt16.
    UInt8 vis = visible ? 1 : 0;
    (void)AddCollectionItem(data, FOUR_CHAR_CODE("boun"), 0, sizeof(Rect), bounds);  // fails only for a null collection
    // Fails only for a null collection.
    (void)AddCollectionItem(data, FOUR_CHAR_CODE("titl"), 0, title ? title[0] : 0, title ? title + 1 : nullptr);
    (void)AddCollectionItem(data, FOUR_CHAR_CODE("visi"), 0, 1, &vis);  // fails only for a null collection
    (void)AddCollectionItem(data, FOUR_CHAR_CODE("valu"), 0, 2, &value);  // fails only for a null collection
    (void)AddCollectionItem(data, FOUR_CHAR_CODE("min "), 0, 2, &minimum);  // fails only for a null collection
    (void)AddCollectionItem(data, FOUR_CHAR_CODE("max "), 0, 2, &maximum);  // fails only for a null collection
    // Fails only for a null collection.
    (void)AddCollectionItem(data, FOUR_CHAR_CODE("refc"), 0, sizeof reference, &reference);
    // The control has no record yet, and hit testing would take any nonzero reference for the
    // address of one, so pass 0 as the reference and attach the record next.
    if (CreateCustomControl(window, bounds, pav_def_spc, data, &control) != noErr)
        control = nullptr;
    DisposeCollection(data);
    return control;
}

WindowRef CtlAccGetOwn(ControlRef control) { return control ? GetControlOwner(control) : nullptr; }

Rect *CtlAccGetRct(ControlRef control)
{
    static Rect bounds;
    if (!control)
        return nullptr;
    GetControlBounds(control, &bounds);
    return &bounds;
}

void CtlAccSetRct(ControlRef control, const Rect *bounds)
{
    if (control && bounds)
        SetControlBounds(control, bounds);
}

void CtlAccGetTtl(ControlRef control, Str255 title)
{
    if (control && title)
        GetControlTitle(control, title);
}

SInt32 PavCtlRscCbn(SInt16 variation, ControlRef control, ControlDefProcMessage message, std::intptr_t param)
{
    // The highest bit of the parameter, bit 63 where intptr_t has 64 bits. In calcCRgns it asks
    // for the indicator's region rather than the control's, and it must be masked off before the
    // rest is used as a region handle.
    constexpr std::intptr_t kTop = std::intptr_t(1) << (sizeof(std::intptr_t) * 8 - 1);
    switch (message) {
    case drawCntl:
        if (IsControlVisible(control))
            BeginDraw(control, variation, SInt16(param & 0xFFFF));
        return 0;
    case testCntl: {
        // The vertical coordinate is in the high word and the horizontal in the low: 0x0014001E
        // means v = 20, h = 30.
        Point where{SInt16(param >> 16), SInt16(param & 0xFFFF)};
        return FindControlPart(control, variation, where);
    }
    case calcCRgns: PavCtlRgnClc(control, reinterpret_cast<RgnHandle>(param & ~kTop), (param & kTop) != 0); return 0;
    case calcCntlRgn: PavCtlRgnClc(control, reinterpret_cast<RgnHandle>(param), false); return 0;
    case calcThumbRgn: PavCtlRgnClc(control, reinterpret_cast<RgnHandle>(param), true); return 0;
    default: return 0;  // initialise, dispose, position, thumb, drag, track: nothing
    }
}

ControlPartCode FindControlPart(ControlRef control, SInt16, Point where)
{
    PavCtlErf *record = control ? PavCtlErfGet(control) : nullptr;
    if (!record)
        return kControlNoPart;
    UInt16 hilite = GetControlHilite(control);
    // Hilite values 254 and 255 mark a control that is disabled or inactive; anything lower,
    // including a pressed part such as 57, counts as enabled.
    bool enabled = hilite <= 253;
    if (record->flags & kPavFlgNoClk)
        return IsControlVisible(control) && enabled ? kPavPrtNoClk : ControlPartCode(kControlNoPart);
    if ((record->flags & kPavFlgTglOn) && record->toggle == 1)
        return kControlNoPart;
    // DrawMenu sets this when an enabled item was chosen. The mouse was released over the menu, so
    // testing the point would lose the press; the choice is answered as a hit wherever the point
    // lies. Clearing it makes it count once, and the next test goes by position again.
    if (record->choiceHeld) {
        record->choiceHeld = 0;
        return kPavPrtPrs;
    }
    Rect r;
    GetControlBounds(control, &r);
    // A face from 100 to 120 takes clicks from 104 to 116. At 12 pixels or less the inset would
    // leave 4 or fewer, so the full bounds stay.
    if ((record->face & kPavFacPat) && r.right - r.left > 12)
        InsetRect(&r, 4, 4);
    if (IsControlVisible(control) && enabled && PtInRect(where, &r))
        return kPavPrtPrs;
    return kControlNoPart;
}

SInt16 ScreenDepth()
{
    // Higher than any real depth, so the first screen with a pixel map replaces it: with screens
    // of 32 and 8 bits the answer is 8.
    SInt16 depth = 999;
    for (GDHandle device = GetMainDevice(); device; device = GetNextDevice(device)) {
        PixMapHandle map = (*device)->gdPMap;
        if (map && *map && (*map)->pixelSize < depth)
            depth = (*map)->pixelSize;
    }
    return depth;
}

// There is one saved state, so calls must be paired with PavCtlRscAalRst and not nested: a second
// call before the restore would save the forced setting as the one to return to.
void PavCtlRscAalSet()
{
    pav_aal_was = IsAntiAliasedTextEnabled(&pav_aal_min);
    (void)SetAntiAliasedTextEnabled(true, 2);  // always answers noErr
}

void PavCtlRscAalRst() { (void)SetAntiAliasedTextEnabled(pav_aal_was, pav_aal_min); }  // always answers noErr

void WinCtlTolCtsSet(WindowRef, PavCtlErf *record, UInt16 contents, Boolean underline)
{
    if (!record)
        return;
    // All earlier flags and the face are replaced, not added to, so any further option has to be
    // set after this call; the record's other fields, such as icon and menu ids, are kept.
    record->flags = contents;
    record->face = UInt16(kPavFacPat | (underline ? kPavFacUln : 0));
    record->pattern = global_win ? global_win->pat_red : nullptr;
}
