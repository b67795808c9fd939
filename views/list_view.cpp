/*
 * Finds, measures and draws list rows through the callbacks stored in a window's WinLst. LstInt
 * sets the cached top and bottom elements from the scroll value, and page-row lookups and full
 * redraws then walk on from the top one. To draw, a row is erased and composed at the origin of
 * the shared offscreen world, then copied to its place in the window. That copy leaves the
 * offscreen world as the port, so the drawing routines save the caller's port and the window's
 * background colour and put them back.
 */
#include "views/list_view.h"

#include "foundation/lists.h"
#include "foundation/tree_lists.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/resources/resources.h"
#include "shell/colours.h"
#include "shell/global_records.h"
#include "shell/offscreen_world.h"
#include "views/icon_plotting.h"

namespace {

constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kBlack{0, 0, 0};

// The shared world rows are composed in; made on first need when start-up
// has not made it yet.
GWorldPtr LstOffWldGet()
{
    if (global_win && !global_win->offscreen)
        (void)ScrInt();  // without a world the rows wait for a later draw that has one
    return global_win ? global_win->offscreen : nullptr;
}

// The row rectangle in the offscreen world.
Rect LstOffRowRct(const WinLst *lst, SInt16 h) { return Rect{0, 0, h, SInt16(lst->rect.right - lst->rect.left)}; }

// Puts the offscreen world up as the port, erased to white under `r`.
void LstOffErsRct(GWorldPtr world, const Rect &r)
{
    SetGWorld(world, nullptr);
    RGBBackColor(&kWhite);
    EraseRect(&r);
}

}  // namespace

// ---------------------------------------------------------------- helpers

WinLst *LstGet(WindowRef window)
{
    // The answer points into the window's own record, so it is not the caller's to free. A record
    // marked bare gives NULL, which callers treat as having no list.
    WinRfc *rfc = window ? WinRfcGet(window) : nullptr;
    return rfc && rfc->bare == 0 ? &rfc->lst : nullptr;
}

UInt32 *LstFlg(const WinLst *lst, void *element)
{
    return lst && element && lst->flags ? lst->flags(element) : nullptr;
}

bool LstIssSelEmt(const WinLst *lst, void *element)
{
    const UInt32 *f = LstFlg(lst, element);
    return f && (*f & kLstSel);
}

bool LstIssHidEmt(const WinLst *lst, void *element)
{
    const UInt32 *f = LstFlg(lst, element);
    return f && (*f & kLstHid);
}

bool LstIssTre(const WinLst *lst) { return lst && lst->level; }

void LstStp(const WinLst *lst, void **container, void **element, bool forward, UInt8 all)
{
    WinLstPosPrc step = forward ? lst->next : lst->previous;
    if (step && *element)
        step(container, element, all);
}

void LstStpVis(const WinLst *lst, void **container, void **element, bool forward)
{
    // Steps at least once, so the starting element is never its own answer. Running off the end
    // leaves *element NULL, which also ends the loop.
    do
        LstStp(lst, container, element, forward, 0);
    while (*element && !PavLstIssVis(*container, *element));
}

void *LstPagEmt(const WinLst *lst, SInt32 pageRow, void **container)
{
    if (!lst || pageRow < 0)
        return nullptr;
    void *c = lst->topContainer, *e = lst->topElement;
    for (SInt32 i = 0; e && i < pageRow; i++)
        LstStpVis(lst, &c, &e, true);
    if (e && container)
        *container = c;
    return e;
}

void LstUpdAllCb(WindowRef window)
{
    WinLst *lst = LstGet(window);
    if (!lst)
        return;
    if (lst->updateAll)
        lst->updateAll(window);
    else
        LstUpdAll(window);
}

void LstUpdOneCb(WindowRef window, void *container, void *element, SInt32 pageRow)
{
    WinLst *lst = LstGet(window);
    if (!lst)
        return;
    if (lst->updateOne)
        lst->updateOne(window, container, element, pageRow);
    else
        LstUpdOne(window, container, element, pageRow);
}

// ---------------------------------------------------------------- geometry

void LstInt(WindowRef window)
{
    WinLst *lst = LstGet(window);
    if (!lst)
        return;
    void *c = lst->container;
    void *e = lst->head ? lst->head(c) : nullptr;
    // The second lookup continues from the top element, not from the head: with scroll value 40
    // and 12 shown rows, the top is row 40 and the bottom is 11 rows further, row 51. Run this
    // after the elements change, or page-row walks start from an outdated element.
    if (lst->nthVisible && e) {
        lst->nthVisible(&c, &e, WinGetSclVal(window));
        lst->topContainer = c;
        lst->topElement = e;
        if (e)
            lst->nthVisible(&c, &e, lst->shownRows - 1);
        lst->bottomContainer = c;
        lst->bottomElement = e;
        return;
    }
    lst->topContainer = lst->bottomContainer = c;
    lst->topElement = lst->bottomElement = e;
}

SInt32 LstClkRow(WindowRef window, Point where)
{
    const WinLst *lst = LstGet(window);
    if (!lst)
        return -1;
    // Needs its own test because integer division rounds toward zero: with 18-pixel rows, a point
    // 5 pixels above the list would give -5 / 18 = 0 and pass for the first row.
    if (where.v < lst->rect.top)
        return -1;
    return (where.v - lst->rect.top) / WinGetHgt(window) + WinGetSclVal(window);
}

void LstIcnClc(WindowRef window, Rect *rect, void *container)
{
    if (!rect)
        return;
    *rect = Rect{1, 4, 17, 20};
    const WinLst *lst = LstGet(window);
    if (!lst || !container || !lst->level)
        return;
    // Each level indents by 16 pixels, so at level 2 the icon spans 36 to 52 instead of 4 to 20.
    OffsetRect(rect, SInt16(16 * lst->level(container)), 0);
}

void LstIcnRct(Rect *rect, WindowRef window, SInt32 absRow)
{
    const WinLst *lst = LstGet(window);
    if (!rect || !lst)
        return;
    *rect = Rect{1, 4, 17, 20};
    // With the list's top at 40, 18-pixel rows and scroll value 100, row 105 starts at 40 + 5 * 18
    // = 130 and its icon at 131.
    OffsetRect(rect, 0, SInt16(lst->rect.top + (absRow - WinGetSclVal(window)) * WinGetHgt(window)));
}

void LstTriClc(WindowRef window, Rect *rect, void **level, void **element, SInt32 absRow, SInt16 indent,
               UInt32 maxLevel)
{
    const WinLst *lst = LstGet(window);
    if (!rect || !level || !element || !lst)
        return;
    *rect = Rect{0, 0, 0, 0};
    *level = lst->container;
    *element = PavQdrGetHed(static_cast<PavQdr *>(*level));
    PavQdrFndEmtBct(reinterpret_cast<PavQdr **>(level), reinterpret_cast<PavQdrEmt **>(element), absRow);
    // Leaves the rectangle empty, though *level and *element already hold what the lookup found.
    if (!*element || PavQdrGetLvl(static_cast<PavQdr *>(*level)) > SInt32(maxLevel))
        return;
    UInt8 hasChildren = 0, expanded = 0;
    PavQdrHasChd(&hasChildren, &expanded, static_cast<PavQdrEmt *>(*element));
    if (!hasChildren)
        return;
    *rect = Rect{0, SInt16(indent + 4), 16, SInt16(indent + 20)};
    OffsetRect(rect, 0, SInt16(lst->rect.top + (absRow - WinGetSclVal(window)) * WinGetHgt(window)));
}

void LstDrwTri(void *element, WindowRef window, SInt16 indent)
{
    UInt8 hasChildren = 0, expanded = 0;
    PavQdrHasChd(&hasChildren, &expanded, static_cast<PavQdrEmt *>(element));
    if (!hasChildren)
        return;
    const WinLst *lst = LstGet(window);
    const bool pressed = lst && lst->triTracking && lst->triInside;
    // The same offsets as in LstTriClc, so the drawn triangle and the area tested for a press
    // match when both get the same indent.
    Rect r{0, SInt16(indent + 4), 16, SInt16(indent + 20)};
    // A drawing: an icon that cannot be plotted is left out.
    (void)VwsPltIcnID(&r, kAlignNone, pressed ? kTransformSelected : kTransformNone,
                      expanded ? kLstTriExp : kLstTriClp);
}

// ---------------------------------------------------------------- drawing

void LstUpd_draw_offscreen(CGrafPtr windowPort, const Rect *src, const Rect *dst)
{
    GWorldPtr world = LstOffWldGet();
    if (!world || !windowPort)
        return;
    SetPort(windowPort);
    // CopyBits tints its result with the port's foreground and background colours, so a background
    // other than white would discolour the row. Callers restore the window's own colour
    // afterwards.
    RGBBackColor(&kWhite);
    PixMapHandle from = GetGWorldPixMap(world), to = GetPortPixMap(windowPort);
    LockPixels(from);
    LockPixels(to);
    CopyBits(GetPortBitMapForCopyBits(world), GetPortBitMapForCopyBits(windowPort), src, dst, srcCopy, nullptr);
    UnlockPixels(to);
    UnlockPixels(from);
    // Lets LstUpdAll erase and compose its next row without switching ports itself.
    SetGWorld(world, nullptr);
}

void LstUpdOne(WindowRef window, void *container, void *element, SInt32 pageRow)
{
    WinLst *lst = LstGet(window);
    GWorldPtr world = LstOffWldGet();
    if (!lst || !container || !world)
        return;
    if (!element) {
        if (!lst->nthVisible)
            return;
        lst->nthVisible(&container, &element, WinGetSclVal(window) + pageRow);
        if (!element)
            return;
    }
    if (pageRow < 0 || pageRow >= lst->shownRows)
        return;
    if (LstIssHidEmt(lst, element))
        return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    RGBColor back;
    GetBackColor(&back);
    const SInt16 h = WinGetHgt(window);
    const Rect src = LstOffRowRct(lst, h);
    Rect dst = src;
    OffsetRect(&dst, lst->rect.left, SInt16(lst->rect.top + pageRow * h));
    LstOffErsRct(world, src);
    if (lst->drawRow)
        lst->drawRow(container, element, window);
    LstUpd_draw_offscreen(GetWindowPort(window), &src, &dst);
    // The copy left the offscreen world as the port, and a background colour belongs to the
    // current port, so the window must come back first for its saved colour to reach it.
    SetPortWindowPort(window);
    RGBBackColor(&back);
    SetPort(saved);
}

void LstUpdAll(WindowRef window)
{
    WinLst *lst = LstGet(window);
    GWorldPtr world = LstOffWldGet();
    if (!lst || !world)
        return;
    const bool active = IsWindowHilited(window);
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    RGBColor back;
    GetBackColor(&back);
    CGrafPtr port = GetWindowPort(window);
    const SInt16 h = WinGetHgt(window);
    const Rect src = LstOffRowRct(lst, h);
    Rect dst = src;
    OffsetRect(&dst, lst->rect.left, lst->rect.top);
    // A row's drawing may run out of memory and throw: the regions go with
    // the frame either way.
    struct OwnedRgn {
        RgnHandle h;
        ~OwnedRgn()
        {
            if (h)
                DisposeRgn(h);
        }
    };
    const OwnedRgn selectedOwned{active ? nullptr : NewRgn()}, oneOwned{active ? nullptr : NewRgn()};
    // Outlining needs both regions. If either is missing, `selected` ends up NULL, and the rows
    // are still drawn but get no outline.
    RgnHandle selected = oneOwned.h ? selectedOwned.h : nullptr;
    RgnHandle one = oneOwned.h;

    void *c = lst->topContainer, *e = lst->topElement;
    SetGWorld(world, nullptr);
    for (SInt32 row = 0; row < lst->pageRows;) {
        RGBBackColor(&kWhite);
        EraseRect(&src);
        bool drawn = true;
        if (e) {
            // A hidden element uses up no row: nothing is copied, and `dst` and `row` stay put for
            // the next element. Past the last element `e` is NULL and `drawn` stays true, so blank
            // white rows fill the page: 5 visible elements on an 8-row page leave 3 of them.
            drawn = !LstIssHidEmt(lst, e);
            if (drawn && lst->drawRow)
                lst->drawRow(c, e, window);
        }
        if (drawn) {
            LstUpd_draw_offscreen(port, &src, &dst);
            if (selected && e && LstIssSelEmt(lst, e)) {
                RectRgn(one, &dst);
                UnionRgn(selected, one, selected);
            }
            OffsetRect(&dst, 0, h);
            row++;
        }
        if (e)
            LstStp(lst, &c, &e, true, 0);
    }
    // Comes before the switch to the window, so it resets the foreground of the offscreen world,
    // where row drawing may have left another colour.
    ForeColor(blackColor);
    SetPortWindowPort(window);
    RGBBackColor(&back);
    SetPort(saved);

    // Framed after the loop because a later row copy would paint over it, and because the union by
    // then joins neighbouring selected rows into one shape.
    if (selected && !EmptyRgn(selected)) {
        SetPortWindowPort(window);
        const SInt16 depth = global_gen ? global_gen->scr_depth : 32;
        if (depth > 2) {
            // With adMin the darker value of pen and pixel wins in each colour component, so dark
            // text under the frame stays readable. Shallow screens invert the pixels instead.
            RGBColor hil = ColGetHil();
            RGBForeColor(&hil);
            PenMode(adMin);
        } else {
            RGBForeColor(&kBlack);
            PenMode(patXor);
        }
        FrameRgn(selected);
        // Pen mode and foreground stay with the window's port, so they are reset for whatever
        // draws there next.
        PenMode(patCopy);
        RGBForeColor(&kBlack);
        SetPort(saved);
    }
}

// Setting `level` is what makes LstIssTre answer true, after which the selection code casts
// elements to PavQdrEmt; use this for lists built of those. It overwrites both update callbacks,
// so a window with its own must set them afterwards.
void LstNavTreSet(WinLst &lst)
{
    lst.level = static_cast<WinLstLvlPrc>(PavQdrGetLvl);
    lst.flags = static_cast<WinLstFlgPrc>(PavQdrGetEmtUtl);
    lst.head = static_cast<WinLstHedPrc>(PavQdrGetHed);
    lst.tail = static_cast<WinLstPosPrc>(PavQdrGetTal);
    lst.next = static_cast<WinLstPosPrc>(PavQdrGetNxtEmt);
    lst.previous = static_cast<WinLstPosPrc>(PavQdrGetPrvEmt);
    lst.nthVisible = static_cast<WinLstBctPrc>(PavQdrFndEmtBct);
    lst.updateAll = LstUpdAll;
    lst.updateOne = LstUpdOne;
}

void LstNavLstSet(WinLst &lst)
{
    // A NULL level marks the list as flat: icons get no indent, and toggling an element never
    // looks for children.
    lst.level = nullptr;
    lst.flags = static_cast<WinLstFlgPrc>(PavLstGetEmtUtl);
    lst.head = static_cast<WinLstHedPrc>(PavLstGetHed);
    lst.tail = static_cast<WinLstPosPrc>(PavLstGetTal);
    lst.next = static_cast<WinLstPosPrc>(PavLstGetNxtEmt);
    lst.previous = static_cast<WinLstPosPrc>(PavLstGetPrvEmt);
    lst.nthVisible = static_cast<WinLstBctPrc>(PavLstFndEmtBct);
    lst.updateAll = LstUpdAll;
    lst.updateOne = LstUpdOne;
}
