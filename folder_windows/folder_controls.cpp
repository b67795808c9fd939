/*
 * Builds the controls of a folder window and later frees the data attached to them. WinFolCtlInt
 * finds or makes the window's root control, then runs six group functions in turn and stops at the
 * first non-zero result. Each group asks the layout functions for its rectangles and files its
 * controls in the window's record, by id in ctl or as the list's two scroll bars. The groups rely
 * on WinFolCtlInt having checked that this record exists. WinFolCtlRls walks the same slots at the
 * end and leaves the controls themselves to the window.
 */
#include "folder_windows/folder_controls.h"

#include "folder_windows/folder_layout.h"
#include "folder_windows/folder_records.h"
#include "shell/colours.h"
#include "shell/window_globals.h"
#include "views/control_routines.h"
#include "views/custom_control.h"
#include "views/text_view.h"
#include "shell/scroll_values.h"

WinFolFalFnc WinFolFalPrc = nullptr;

// With no function set this is false and the step goes ahead. The groups that ask do so before
// making anything, so a forced failure leaves their slots as they were.
bool WinFolFal(int step) { return WinFolFalPrc && WinFolFalPrc(step); }

namespace {

constexpr SInt16 kFolStrLst = 129;  // titles of the toolbar and the header
constexpr SInt16 kFolStrExt = 209;  // the quick-filter buttons
constexpr SInt16 kFolIcnSws = 151;
constexpr SInt16 kFolIcnExt = 211;
constexpr SInt16 kFolIcnSnd = 212;
constexpr SInt16 kFolIcnJst = 240;
constexpr SInt16 kFolMnuTpl = 248;  // the template pop-up of button 10
constexpr SInt16 kFolMnuMov = 3;    // the mailbox pop-up of button 16

// Gives 0 when any link of the chain is null, so callers can compare the id without testing the
// pointers first.
UInt16 WinFolTocMbxIdd(const WinFolRfc *fol) { return fol && fol->toc && fol->toc->mbx ? fol->toc->mbx->id : 0; }

// Made hidden, embedded in the root; NULL when either fails (a control made
// but not embedded is disposed).
ControlRef WinFolCtlNewEmb(WindowRef window, ControlRef root, const Rect &r, ConstStr255Param title, Boolean visible,
                           SInt16 value, SInt16 minimum, SInt16 maximum, SInt16 proc, SInt32 reference)
{
    // NewControl takes a Pascal string, so a null title is replaced by one of length 0.
    static const unsigned char kNone[] = {0};
    ControlRef c = NewControl(window, &r, title ? title : kNone, visible, value, minimum, maximum, proc, reference);
    // A null root skips the embedding, and the control is returned as it was made.
    if (c && root && EmbedControl(c, root) != noErr) {
        DisposeControl(c);
        return nullptr;
    }
    return c;
}

}  // namespace

// Any mode other than 1, 2 and -1 gets 234, the icon of mode 0.
SInt16 WinFolThrIcn(SInt8 mode)
{
    switch (mode) {
    case 1: return 235;
    case 2: return 236;
    case -1: return 237;
    default: return 234;
    }
}

SInt16 WinFolCtlInt_Scl(WindowRef window, ControlRef root)
{
    WinFolRfc *fol = WinFolGet(window);
    if (WinFolFal(kFolStpScl))
        return kErrMemory;
    Rect v, h;
    WinFolCtlClcScl(&v, &h, window);
    // Minimum and maximum are both 0, so the bar has no range to scroll until it is adjusted
    // later. The last argument, the control's reference, is 0 for the vertical bar and 1 for the
    // horizontal one.
    fol->rfc.lst.vScroll = WinFolCtlNewEmb(window, root, v, nullptr, true, 0, 0, 0, kControlScrollBarLiveProc, 0);
    // The bar is already in the record when its 32-bit value is attached, so it stays reachable
    // from there if attaching fails.
    if (!fol->rfc.lst.vScroll || CtlLngAta(fol->rfc.lst.vScroll) != noErr)
        return kErrMemory;
    fol->rfc.lst.hScroll = WinFolCtlNewEmb(window, root, h, nullptr, true, 0, 0, 0, kControlScrollBarLiveProc, 1);
    if (!fol->rfc.lst.hScroll || CtlLngAta(fol->rfc.lst.hScroll) != noErr)
        return kErrMemory;
    return 0;
}

SInt16 WinFolCtlInt_Sws(WindowRef window, ControlRef root)
{
    WinFolRfc *fol = WinFolGet(window);
    if (WinFolFal(kFolStpSws))
        return kErrMemory;
    Rect r;
    WinFolCtlClcSws(&r, window);
    // A bevel button reads the creation values in its own way: the minimum gives the kind of
    // content and the maximum the resource ID, here icon suite 151.
    ControlRef c = WinFolCtlNewEmb(window, root, r, nullptr, false, 0, kControlContentIconSuiteRes, kFolIcnSws,
                                   kControlBevelButtonSmallBevelProc, 0);
    fol->ctl[kFolCtlQfl] = c;
    // A null record stands for either failure, no control or no record attached to it, so one test
    // covers both.
    PavCtlErf *erf = c ? PavCtlErfAta(c, kFolCtlQfl) : nullptr;
    if (!erf)
        return kErrMemory;
    erf->face = kPavFacFrm;
    erf->flags = 0x102;
    erf->iconIds[0] = kFolIcnSws;
    return 0;
}

SInt16 WinFolCtlInt_Tol(WindowRef window, ControlRef root)
{
    WinFolRfc *fol = WinFolGet(window);
    if (WinFolFal(kFolStpTol))
        return kErrMemory;
    const bool draft = WinFolTocMbxIdd(fol) == kMbxIdnDraft;
    const UInt8 style = fol->rfc.toolbarStyle;
    SInt16 b[kFolCtlCnt], s = 0, x = 0, w = 0;
    Boolean fit = false;
    // Measures the whole row once. The array b is indexed by control id, while s and fit are
    // shared by all the buttons placed below.
    WinFolCtlClcTolInt(window, b, &s, &fit);
    for (SInt16 id = kFolCtlNew; id <= kFolCtlJst; id++) {
        const SInt16 k = SInt16(id - kFolCtlNew);
        Rect r;
        UInt16 contents = 0;
        WinFolCtlClcTol(&r, window, id, x, &w, &contents, b[id], s, fit);
        // Each button starts where the one before it ended, so the ids must be taken in order:
        // with widths of 60 and 50 the first three start at x 0, 60 and 110.
        x = SInt16(x + w);
        // Icons run in step with the ids, 200 for the first button, 201 for the second and so on.
        // The two tests below replace that number for single buttons.
        SInt16 icon = SInt16(200 + k);
        Str255 title;
        WinFolTolTtl(window, id, title);
        if (id == kFolCtlChk && draft)
            icon = kFolIcnSnd;
        if (id == kFolCtlJst)
            icon = kFolIcnJst;
        if (style == 0x81)
            title[0] = 0;
        // Only two buttons open a pop-up menu; 0 means none.
        const SInt16 menu = id == kFolCtlTpl ? kFolMnuTpl : id == kFolCtlMov ? kFolMnuMov : 0;
        ControlRef c = CtlAccNewPavCus(window, &r, title, false, menu, SInt16(0x2000 + (style & 0x01)), icon, 0, 0);
        fol->ctl[id] = c;
        PavCtlErf *erf = c ? PavCtlErfAta(c, id) : nullptr;
        if (!erf)
            return kErrMemory;
        erf->iconIds[0] = icon;
        erf->menuIds[0] = menu;
        WinCtlTolCtsSet(window, erf, contents, false);
        // CtlAccNewPavCus is not given the root, so embedding is a step of its own. A control that
        // fails here is not disposed of; it stays in its slot and goes with the window.
        if (root && EmbedControl(c, root) != noErr)
            return kErrMemory;
    }
    return 0;
}

SInt16 WinFolCtlInt_Itm(WindowRef window, ControlRef root)
{
    WinFolRfc *fol = WinFolGet(window);
    if (WinFolFal(kFolStpItm))
        return kErrMemory;
    const bool draft = WinFolTocMbxIdd(fol) == kMbxIdnDraft;
    // Brings an out-of-range display mode back to 0 in the record itself, before the mode picks an
    // icon below.
    if (fol->dspMod < 0 || fol->dspMod > 2)
        fol->dspMod = 0;
    SInt16 x = fol->rfc.lst.rect.left, w = 0;
    // The sign of the sort key holds the direction and its size the id of the sorted column. A key
    // of -3 turns on header item 3 and gives the direction button icon 229; a key of 3 gives 228.
    const SInt16 key = fol->srtKey < 0 ? SInt16(-fol->srtKey) : fol->srtKey;
    for (SInt16 id = kFolCtlHdrMrk; id <= kFolCtlSrt; id++) {
        Rect r;
        WinFolCtlClcItm(&r, window, id, x, &w);
        x = SInt16(x + w);
        Str255 title;
        title[0] = 0;
        // These defaults make a text item that stays pressed once it is chosen. The display-mode
        // and direction buttons override both values to show an icon suite instead.
        SInt16 minimum = kControlBehaviorSticky, maximum = 0;
        if (id == kFolCtlDsp || id == kFolCtlSrt) {
            minimum = kControlContentIconSuiteRes;
            maximum = id == kFolCtlDsp ? WinFolThrIcn(fol->dspMod) : fol->srtKey < 0 ? kFolIcnDsc : kFolIcnAsc;
        } else {
            // The id doubles as the index of the title string. Only the address column of the
            // Draft mailbox differs and takes string 18.
            WinBasStrGet(title, kFolStrLst, id == kFolCtlHdrAdr && draft ? SInt16(18) : id);
        }
        ControlRef c =
            WinFolCtlNewEmb(window, root, r, title, false, 0, minimum, maximum, kControlBevelButtonSmallBevelProc, 0);
        fol->ctl[id] = c;
        if (!c || !PavCtlErfAta(c, id))
            return kErrMemory;
        if (id == key)
            SetControlValue(c, 1);
        CtlFntSet(c, 9);
        // Fails only for a control that is not a bevel button.
        (void)SetBevelButtonTextAlignment(c, kControlBevelButtonAlignTextFlushLeft, 4);
    }
    return 0;
}

SInt16 WinFolCtlInt_Ext(WindowRef window, ControlRef root)
{
    WinFolRfc *fol = WinFolGet(window);
    if (WinFolFal(kFolStpExt))
        return kErrMemory;
    for (SInt16 id = kFolCtlQflRst; id <= kFolCtlQflExt; id++) {
        const bool extract = id == kFolCtlQflExt;
        Rect r;
        WinFolCtlClcExt(&r, window, id);
        Str255 title;
        // String indices start at 1, so the first of these buttons reads string 1.
        WinBasStrGet(title, kFolStrExt, SInt16(id - kFolCtlQflRst + 1));
        ControlRef c = WinFolCtlNewEmb(window, root, r, title, false, 0,
                                       extract ? kControlContentIconSuiteRes : kControlContentTextOnly,
                                       extract ? kFolIcnExt : 0, kControlBevelButtonSmallBevelProc, 0);
        fol->ctl[id] = c;
        PavCtlErf *erf = c ? PavCtlErfAta(c, id) : nullptr;
        if (!erf)
            return kErrMemory;
        CtlFntSet(c, 8);
        // Fails only for a control that is not a bevel button.
        (void)SetBevelButtonGraphicAlignment(c, kControlBevelButtonAlignLeft, 4, 0);
        // Fails only for a control that is not a bevel button.
        (void)SetBevelButtonTextPlacement(c, kControlBevelButtonPlaceToRightOfGraphic);
        if (!extract)
            // Fails only for a control that is not a bevel button.
            (void)SetBevelButtonTextAlignment(c, kControlBevelButtonAlignTextCenter, 0);
        erf->face = kPavFacBev;
        erf->flags = extract ? 0x10A : 0x18;
        erf->iconIds[0] = extract ? kFolIcnExt : 0;
    }
    return 0;
}

// Returns 0 even when a control could not be made: its slot is then null, and the window can do
// without its footer.
SInt16 WinFolCtlInt_Fot(WindowRef window, ControlRef root)
{
    WinFolRfc *fol = WinFolGet(window);
    Rect r;
    WinFolCtlClcFot(&r, window, kFolCtlFtrLin);
    fol->ctl[kFolCtlFtrLin] =
        WinFolCtlNewEmb(window, root, r, nullptr, true, 0, 0, 0, kControlScrollBarLiveProc, kFolCtlFtrLin);
    WinFolCtlClcFot(&r, window, kFolCtlFtrTxt);
    // The text belongs inside the line; where a scroll bar holds no other
    // controls it goes in the root beside it.
    fol->ctl[kFolCtlFtrTxt] = WinFolCtlNewEmb(window, fol->ctl[kFolCtlFtrLin], r, nullptr, true, 0, 0, 0,
                                              kControlStaticTextProc, kFolCtlFtrTxt);
    // The helper has disposed of a text it could not embed, so this second attempt does not leave
    // two behind.
    if (!fol->ctl[kFolCtlFtrTxt])
        fol->ctl[kFolCtlFtrTxt] =
            WinFolCtlNewEmb(window, root, r, nullptr, true, 0, 0, 0, kControlStaticTextProc, kFolCtlFtrTxt);
    if (fol->ctl[kFolCtlFtrTxt] && global_col)
        CtlColSet(fol->ctl[kFolCtlFtrTxt], &global_col->col[3]);
    return 0;
}

SInt16 WinFolCtlInt(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return kErrMemory;
    ControlRef root = nullptr;
    // A window can have only one root control, so an existing one is looked for before one is
    // created.
    if (GetRootControl(window, &root) != noErr || !root)
        if (CreateRootControl(window, &root) != noErr)
            return kErrMemory;
    CtlAprSet(root, nullptr);
    using Group = SInt16 (*)(WindowRef, ControlRef);
    // The order matches the step numbers of the header; the footer comes last and has no step of
    // its own.
    for (Group g :
         {WinFolCtlInt_Scl, WinFolCtlInt_Sws, WinFolCtlInt_Tol, WinFolCtlInt_Itm, WinFolCtlInt_Ext, WinFolCtlInt_Fot})
        if (SInt16 err = g(window, root))
            return err;
    // Inactive until the window is first activated.
    for (int id = kFolCtlQfl; id <= kFolCtlJst; id++)
        CtlHil(fol->ctl[id], kControlInactivePart);
    CtlHil(fol->rfc.lst.vScroll, kControlInactivePart);
    return 0;
}

void WinFolTedFre(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    // Clearing each slot keeps a disposed field from being reached, or freed again, through the
    // record.
    for (WEReference &we : fol->tedFld) {
        WeeFre(we);
        we = nullptr;
    }
    fol->tedAct = -1;
}

void WinFolCtlRls(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    WinFolTedFre(window);
    // Empty slots are skipped, as a window whose making stopped early has some.
    for (int id = kFolCtlQfl; id <= kFolCtlQflExt; id++)
        if (fol->ctl[id]) {
            PavCtlErfDet(fol->ctl[id]);
            // The control lives on until its window goes, so its reference is zeroed once the
            // record is detached.
            SetControlReference(fol->ctl[id], 0);
        }
    // Both bars carry a 32-bit value; each is freed with its bar.
    CtlLngDet(fol->rfc.lst.vScroll);
    CtlLngDet(fol->rfc.lst.hScroll);
}
