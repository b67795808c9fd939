/*
 * Draws the rows of the mailbox list and answers where their parts lie. Drawing works in
 * row-relative coordinates and leaves each icon and name rectangle in a table keyed by mailbox id;
 * the hit-test functions read that table and shift the result to the row's place in the window.
 * The icon has to be drawn before the name, because the name is placed from the stored icon
 * rectangle. A mailbox that was not drawn yet has empty rectangles.
 */
#include "mailbox_windows/mailbox_rows.h"

#include <unordered_map>

#include "mailbox_windows/mailbox_window.h"
#include "platform/quickdraw/icon_regions.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/finder_labels.h"
#include "shell/global_records.h"
#include "store/toc_lookups.h"
#include "views/icon_plotting.h"
#include "views/list_view.h"

namespace {

constexpr SInt16 kMbxIcnOth = 306;
constexpr UInt32 kMbxLblMsk = 0x70000000u;

// The rectangles live beside the store's records, by mailbox id, so that a
// tree read again from disk keeps taking hits where it was drawn.
std::unordered_map<UInt16, MbxRowRct> &WinMbxRctTblGet()
{
    static std::unordered_map<UInt16, MbxRowRct> table;
    return table;
}

void WinMbxRctSet(const Mbx *mbx, const Rect *icon, const Rect *name)
{
    // Indexing creates an empty entry for an unknown id, and a null argument leaves its half as it
    // was, so icon and name can be recorded at different moments.
    MbxRowRct &r = WinMbxRctTblGet()[mbx->id];
    if (icon)
        r.icon = *icon;
    if (name)
        r.name = *name;
}

// The label's colour over the icon (its lightness kept, so outlines stay
// darker than the body) and, for an open mailbox, the shaded look of a
// folder whose contents are shown.
void WinMbxIcnImgCol(IconImage &image, IconTransformType transform)
{
    const UInt16 label = UInt16((transform & 0x0F00) >> 8);
    const bool open = (transform & 0xFF) == kTransformOpen;
    const RGBColor tint = *ColGetLbl(SInt16(label));
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++) {
            UInt32 &p = image.argb[size_t(y) * size_t(image.width) + size_t(x)];
            unsigned c[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
            const unsigned t[3] = {unsigned(tint.red >> 8), unsigned(tint.green >> 8), unsigned(tint.blue >> 8)};
            // The weights add up to 256, so the shift by 8 keeps the lightness within 0 to 255. It
            // is taken before the loop below changes the channels.
            const unsigned light = (c[0] * 77 + c[1] * 151 + c[2] * 28) >> 8;
            for (int k = 0; k < 3; k++) {
                // Black keeps half the tint and white all of it: a tint of 200 gives 200 * 255 /
                // 510 = 100 at lightness 0 and 200 at lightness 255.
                if (label)
                    c[k] = t[k] * (255 + light) / 510;
                // The open look comes after the label, on the tinted value. Neighbouring pixels
                // are pulled towards 0x88 and 0xDD in a checkerboard: a channel of 0 becomes 90
                // where x + y is odd and 110 where it is even.
                if (open)
                    c[k] = ((x + y) & 1) ? (c[k] + 2 * 0x88) / 3 : (c[k] + 0xDD) / 2;
            }
            // The top byte stays untouched, so the icon keeps its outline.
            p = (p & 0xFF000000u) | (c[0] << 16) | (c[1] << 8) | c[2];
        }
}

void WinMbxIcnLblPlt(const Rect &r, SInt16 id, IconTransformType transform)
{
    IconSuiteRef suite = nullptr;
    if (GetIconSuiteOrFamily(&suite, id) != noErr)
        return;
    IconImage image;
    if (IconSuiteImage(suite, r.right - r.left, image)) {
        // Label and open looks are painted into the pixels here, so the plot call gets only the
        // selected bit; passing the rest as well would ask for them twice.
        WinMbxIcnImgCol(image, transform);
        // A drawing: an icon that cannot be plotted is left out.
        (void)VwsPltIcn(&r, kAlignNone, IconTransformType(transform & kTransformSelected), image);
    }
    (void)DisposeIconSuite(suite, true);  // fails only for a null suite
}

const FntGbl &WinMbxFntGet()
{
    static const FntGbl kNone{0, 12, 7, 3, 15, 0, 12, 3, 13, 0};
    return global_fnt[kFntLst] ? *global_fnt[kFntLst] : kNone;
}

// The folder window that shows the mailbox has selected messages.
bool WinMbxFolHasSel(const Mbx *mbx)
{
    // The search runs front to back and the first folder window showing this mailbox decides;
    // later ones are not asked.
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w)) {
        if (WinGetKnd(w) != kWinKndFol)
            continue;
        const auto *fol = reinterpret_cast<const WinFolRfc *>(WinRfcGet(w));
        if (fol && !fol->rfc.bare && fol->toc && fol->toc->mbx == mbx)
            return fol->toc->selected > 0;
    }
    return false;
}

// Starts at the container's first element and lets the search move level and element together to
// the row. A negative row, a window without a container or an empty tree gives null.
PavQdrEmt *WinMbxLstFndEmtBct(WindowRef window, SInt32 absRow, PavQdr **level)
{
    const WinLst *lst = LstGet(window);
    if (!lst || absRow < 0 || !lst->container)
        return nullptr;
    *level = static_cast<PavQdr *>(lst->container);
    PavQdrEmt *e = PavQdrGetHed(*level);
    if (!e)
        return nullptr;
    PavQdrFndEmtBct(level, &e, absRow);
    return e;
}

// With a list top of 40, a scroll value of 3 and rows 18 high, row 5 starts at 40 + 2 * 18 = 76,
// and row 2 at 22, above the list. The window must have a list; callers make sure by finding the
// element first.
SInt16 WinMbxRowTopGet(WindowRef window, SInt32 absRow)
{
    const WinLst *lst = LstGet(window);
    return SInt16(lst->rect.top + (absRow - WinGetSclVal(window)) * WinGetHgt(window));
}

}  // namespace

MbxRowRct WinMbxRctGet(const Mbx *mbx)
{
    if (!mbx)
        return MbxRowRct{};
    auto it = WinMbxRctTblGet().find(mbx->id);
    return it == WinMbxRctTblGet().end() ? MbxRowRct{} : it->second;
}

void WinMbxRctClr() { WinMbxRctTblGet().clear(); }

SInt16 WinMbxIcnIdd(const Mbx *mbx)
{
    switch (mbx ? mbx->id : 0) {
    case kMbxIdnInbox: return 300;
    case kMbxIdnDraft: return 301;
    case kMbxIdnTrash: return 302;
    case kMbxIdnEntire: return 303;
    case kMbxIdnUnread: return 304;
    default: return kMbxIcnOth;
    }
}

IconTransformType WinMbxIcnTfm(const Mbx *mbx, bool marked)
{
    if (!mbx)
        return kTransformNone;
    // The label sits in bits 28 to 30 and moves to bits 8 to 10, where the transform keeps it:
    // 0x30000000 becomes 0x300, label 3.
    UInt32 t = (mbx->set.label & kMbxLblMsk) >> 20;
    if (marked)
        t += kTransformSelected;
    if (mbx->win_open)
        t += kTransformOpen;
    return IconTransformType(t);
}

// Returns how many steps were filled, 0 for a null mailbox. With a result of 1 the second step is
// not written, so callers must stop at the count.
int WinMbxIcnPln(const Mbx *mbx, UInt32 elementFlags, bool marked, MbxIcnStp steps[2])
{
    if (!mbx)
        return 0;
    const IconTransformType full = WinMbxIcnTfm(mbx, marked);
    const MbxIcnStp icon{WinMbxIcnIdd(mbx), full};
    if (!(elementFlags & kMbxEmtUnread)) {
        steps[0] = icon;
        return 1;
    }
    // An open mailbox's shaded icon would hide the badge: it goes under it.
    if (mbx->win_open) {
        steps[0] = MbxIcnStp{kMbxIcnBdg, full};
        steps[1] = icon;
    } else {
        steps[0] = icon;
        // Dropping the label bits here keeps the label's colour off the badge.
        steps[1] = MbxIcnStp{kMbxIcnBdg, IconTransformType(full & kTransformSelected)};
    }
    return 2;
}

bool WinMbxLstIssMrk(WindowRef window, const Mbx *mbx)
{
    if (!mbx || !mbx->selected)
        return false;
    const WinLst *lst = LstGet(window);
    // The mark is only hidden in the drawing; `selected` stays set, so commands still find the
    // mailbox.
    if (lst && !lst->dragShown && !IsWindowHilited(window) && WinMbxFolHasSel(mbx))
        return false;
    return true;
}

void WinMbxLstDrwEmt(void *container, void *element, WindowRef window)
{
    auto *e = static_cast<PavQdrEmt *>(element);
    const Mbx *mbx = e ? static_cast<const Mbx *>(e->data) : nullptr;
    if (!mbx)
        return;
    const bool marked = WinMbxLstIssMrk(window, mbx);
    ForeColor(blackColor);
    LstDrwTri(element, window, 0);
    // The icon comes first: it stores the rectangle from which the name's position is computed.
    WinMbxLstDrwEmt_Icn(window, static_cast<PavQdr *>(container), e, marked);
    const WinMbxRfc *rfc = WinMbxGet(window);
    // The row being renamed is covered by the text field, so its name is not drawn beneath. Its
    // stored name rectangle then stays as last drawn.
    if (!(rfc && rfc->tedRen && rfc->selEmt == e))
        WinMbxLstDrwEmt_Txt(window, mbx, marked);
    WinMbxLstDrwEmt_Lin(window);
    ForeColor(blackColor);
}

void WinMbxLstDrwEmt_Icn(WindowRef window, PavQdr *level, PavQdrEmt *element, bool marked)
{
    const Mbx *mbx = static_cast<const Mbx *>(element->data);
    Rect r;
    LstIcnClc(window, &r, level);
    OffsetRect(&r, 16, 0);
    // Stored after the shift, so that hits match the icon as drawn.
    WinMbxRctSet(mbx, &r, nullptr);
    MbxIcnStp steps[2];
    const int n = WinMbxIcnPln(mbx, element->flags, marked, steps);
    // Later steps are painted over earlier ones, so the plan's order decides what stays visible.
    for (int i = 0; i < n; i++)
        WinMbxIcnLblPlt(r, steps[i].id, steps[i].transform);
}

void WinMbxLstDrwEmt_TxtClc(WindowRef window, const Mbx *mbx, Rect *rect)
{
    const FntGbl &f = WinMbxFntGet();
    TextFont(f.font);
    TextSize(f.size);
    const Rect icon = WinMbxRctGet(mbx).icon;
    const SInt16 top = SInt16((WinGetHgt(window) - f.line_height) / 2);
    const SInt16 left = SInt16(icon.right + 5);
    *rect = Rect{top, left, SInt16(top + f.line_height), SInt16(left + StringWidth(mbx->name))};
    InsetRect(rect, -2, -1);
    WinMbxRctSet(mbx, nullptr, rect);
}

void WinMbxLstDrwEmt_Txt(WindowRef window, const Mbx *mbx, bool marked)
{
    Rect r;
    WinMbxLstDrwEmt_TxtClc(window, mbx, &r);
    if (marked) {
        ForeColor(blackColor);
        PaintRect(&r);
        ForeColor(whiteColor);
    } else {
        EraseRect(&r);
        ForeColor(blackColor);
    }
    // The 2 and 1 undo the widening of the rectangle, and the ascent leads from the top of the
    // line to the baseline.
    MoveTo(SInt16(r.left + 2), SInt16(r.top + 1 + WinMbxFntGet().ascent));
    DrawString(mbx->name);
    ForeColor(blackColor);
}

void WinMbxLstDrwEmt_Lin(WindowRef window)
{
    Rect port;
    GetWindowPortBounds(window, &port);
    const SInt16 y = SInt16(WinGetHgt(window) - 1);
    // Without the colour table the line is drawn in the port's current colour.
    if (global_col)
        RGBForeColor(&global_col->col[IsWindowHilited(window) ? 3 : 7]);
    MoveTo(0, y);
    LineTo(SInt16(port.right - 16), y);
    ForeColor(blackColor);
}

void WinMbxLstEmtRct(WindowRef window, Rect *triangle, Rect *icon, Rect *name, SInt32 absRow)
{
    PavQdr *level = nullptr;
    PavQdrEmt *e = WinMbxLstFndEmtBct(window, absRow, &level);
    if (!e)
        return;
    const SInt16 top = WinMbxRowTopGet(window, absRow);
    const SInt16 left = LstGet(window)->rect.left;
    if (triangle) {
        UInt8 children = 0, expanded = 0;
        PavQdrHasChd(&children, &expanded, e);
        *triangle = children ? Rect{0, 4, 16, 20} : Rect{0, 0, 0, 0};
        if (children)
            OffsetRect(triangle, left, top);
    }
    // The stored rectangles are row-relative: an icon with top 1 and bottom 17 in a row starting
    // at 76 comes out at 77 to 93. Empty ones are left unmoved and contain no point.
    const MbxRowRct r = WinMbxRctGet(static_cast<const Mbx *>(e->data));
    if (icon) {
        *icon = r.icon;
        if (!EmptyRect(icon))
            OffsetRect(icon, left, top);
    }
    if (name) {
        *name = r.name;
        if (!EmptyRect(name))
            OffsetRect(name, left, top);
    }
}

// A null mailbox or one not drawn yet gives an empty region; null comes back only when no region
// could be made. The mask is taken from the kMbxIcnOth icon for each mailbox, whichever icon its
// row shows.
RgnHandle WinMbxLstDrwEmtIcnRgn(const Mbx *mbx)
{
    RgnHandle rgn = NewRgn();
    if (!rgn || !mbx)
        return rgn;
    const Rect icon = WinMbxRctGet(mbx).icon;
    if (EmptyRect(&icon))
        return rgn;
    (void)IconIDToRgn(rgn, &icon, kAlignNone, kMbxIcnOth);  // an icon without a mask is hit by its rectangle
    const Toc *toc = FleTocFndBid(mbx);
    if (toc && toc->unread > 0) {
        // If the badge's region cannot be made, the icon's shape alone is returned.
        if (RgnHandle badge = NewRgn()) {
            if (IconIDToRgn(badge, &icon, kAlignNone, kMbxIcnBdg) == noErr)
                UnionRgn(rgn, badge, rgn);
            DisposeRgn(badge);
        }
    }
    return rgn;
}

RgnHandle WinMbxLstEmtIcnRgn(WindowRef window, SInt32 absRow)
{
    PavQdr *level = nullptr;
    PavQdrEmt *e = WinMbxLstFndEmtBct(window, absRow, &level);
    if (!e)
        return nullptr;
    RgnHandle rgn = WinMbxLstDrwEmtIcnRgn(static_cast<const Mbx *>(e->data));
    // The same shift as in WinMbxLstEmtRct, so that shape and rectangles agree.
    OffsetRgn(rgn, LstGet(window)->rect.left, WinMbxRowTopGet(window, absRow));
    return rgn;
}

Mbx *WinMbxLstFndMbxBct(WindowRef window, SInt32 absRow)
{
    PavQdr *level = nullptr;
    PavQdrEmt *e = WinMbxLstFndEmtBct(window, absRow, &level);
    return e ? static_cast<Mbx *>(e->data) : nullptr;
}
