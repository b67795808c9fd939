/*
 * Draws one row of the remote-mailbox list in coordinates that start at the row's own top, and
 * supplies the column rectangles that clicks and drags use too. WinRmtLstDrwEmt paints from back
 * to front: separator, sorted column's tint, selection, then the cells. Each cell is clipped to
 * the bounds of its header button, so moving a button moves the column. Clip, pen mode and colour
 * are shared port state, which the cells and the selection change and WinRmtLstDrwEmt puts back.
 */
#include "remote_windows/remote_rows.h"

#include <cstring>

#include "foundation/text_utils.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/resources/icons.h"
#include "shell/colours.h"
#include "shell/finder_labels.h"
#include "shell/window_globals.h"
#include "store/pop_status.h"
#include "views/icon_plotting.h"
#include "views/list_view.h"

namespace {

constexpr SInt16 kRmtSelWid = 1280;
// Height of each column's clip; a row taller than this would have its lower part cut off.
constexpr SInt16 kRmtClpHgt = 64;

// Falls back to an all-zero record when the list font is not set up, so callers test the fields
// they use for 0.
const FntGbl &WinRmtFnt()
{
    static const FntGbl kNone{};
    return global_fnt[kFntLst] ? *global_fnt[kFntLst] : kNone;
}

// Clips to a column's extent narrowed by the margins; the pen goes to the
// left margin on the baseline.  False when nothing of the column shows.
bool WinRmtClmClp(const WinRmtWin *w, SInt16 number, SInt16 left, SInt16 right, Rect *out)
{
    // A column whose button is missing has an empty rectangle and so fails the test below. The
    // clip is then left as it was, and the caller must not draw.
    const Rect item = WinRmtItmRct(w, number);
    const Rect r{0, SInt16(item.left + left), kRmtClpHgt, SInt16(item.right - right)};
    *out = r;
    if (r.right <= r.left)
        return false;
    ClipRect(&r);
    MoveTo(r.left, WinRmtFnt().ascent);
    return true;
}

void WinRmtIcn(SInt16 left, SInt16 icon, bool active)
{
    const Rect r{0, left, 16, SInt16(left + 16)};
    // A drawing: an icon that cannot be plotted is left out.
    (void)VwsPltIcnID(&r, kAlignNone, active ? kTransformNone : kTransformDisabled, icon);
}

// A row's text in the face of its script: Shift_JIS in the list font's
// Japanese counterpart, other text in the list font.
void WinRmtLstDrwScr(const char *text, bool japanese)
{
    const SInt16 font = WinRmtFnt().font;
    TextFont(japanese ? QDJapaneseFont(font) : font);
    LstDrwTxt(text);
    // Put back at once, so that the next cell is measured and drawn in the list font.
    TextFont(font);
}

// The row's entry must not be NULL; the caller checks it. Each column replaces the clip, so the
// caller also has to save and restore it.
void WinRmtLstDrwTxt(const WinRmtWin *w, const RmtSmr *row, bool active)
{
    const UdlEnt *entry = row->entry;
    const SInt16 cw = WinRmtFnt().chr_width ? WinRmtFnt().chr_width : WinBasChrWid(kFntLst);
    const SInt16 hw = WinRmtFnt().half_width ? WinRmtFnt().half_width : SInt16(cw / 2);
    Rect r;
    if (WinRmtClmClp(w, kRmtCtlGot, hw, hw, &r) && entry->sts) {
        // The icons are 16 pixels wide but start 12 apart, so a later one overlaps the one before
        // it by 4. Each keeps its own place even when the others are absent.
        const UInt32 flags = entry->sts->flags;
        if (flags & kStsUdlRcv)
            WinRmtIcn(r.left, kRmtIcnGot, active);
        if (flags & kStsUdlHld)
            WinRmtIcn(SInt16(r.left + 12), kRmtIcnFil, active);
        if (flags & kStsUdlChs)
            WinRmtIcn(SInt16(r.left + 24), kRmtIcnChs, active);
    }
    if (WinRmtClmClp(w, kRmtCtlRcv, hw, hw, &r) && entry->chsRcv)
        WinRmtIcn(r.left, kRmtIcnRcv, active);
    if (WinRmtClmClp(w, kRmtCtlDel, hw, hw, &r) && entry->chsDel)
        WinRmtIcn(r.left, kRmtIcnDel, active);
    if (WinRmtClmClp(w, kRmtCtlSiz, hw, hw, &r)) {
        char size[16];
        TxtFmtSiz(size, SInt32(entry->size));
        const SInt16 n = SInt16(std::strlen(size));
        // Right-aligned: a text 30 pixels wide in a cell ending at 200 starts at 170.
        MoveTo(SInt16(r.right - TextWidth(size, 0, n)), WinRmtFnt().ascent);
        LstDrwTxt(size);
    }
    if (WinRmtClmClp(w, kRmtCtlDte, hw, hw, &r)) {
        char date[kLstDteBufSiz];
        WinRmtLstDrwDte(row, date);
        LstDrwDte(date, r.right);
    }
    if (WinRmtClmClp(w, kRmtCtlFrm, cw, cw, &r)) {
        if (row->postPet) {
            WinRmtIcn(r.left, kRmtIcnPet, active);
            // Moves the pen past the 16-pixel icon and leaves a gap of 4 before the sender's name.
            Move(20, 0);
        }
        WinRmtLstDrwScr(row->from, row->japanese & kRmtJpnFrm);
    }
    if (WinRmtClmClp(w, kRmtCtlSbj, cw, SInt16(2 * cw), &r))
        WinRmtLstDrwScr(row->subject, row->japanese & kRmtJpnSbj);
    if (WinRmtClmClp(w, kRmtCtlBdy, hw, 0, &r))
        WinRmtLstDrwScr(row->body, row->japanese & kRmtJpnBdy);
}

}  // namespace

// A number out of range or a control not yet made gives an empty rectangle, which callers treat as
// nothing to draw or hit.
Rect WinRmtItmRct(const WinRmtWin *w, SInt16 number)
{
    Rect r{};
    if (w && number >= 1 && number <= kRmtCtlCnt && w->rmt.ctl[number - 1])
        GetControlBounds(w->rmt.ctl[number - 1], &r);
    return r;
}

void WinRmtLstDrwDte(const RmtSmr *row, char out[kLstDteBufSiz])
{
    LstDteTxt(row->date, row->zone, true, out);
}

void WinRmtLstDrwEmt(void *, void *element, WindowRef window)
{
    const WinRmtWin *w = WinRmtGet(window);
    const auto *e = static_cast<const PavLstEmt *>(element);
    if (!w || !e)
        return;
    const RmtSmr *row = static_cast<const RmtSmr *>(e->data);
    const bool selected = (e->flags & kLstSel) != 0, active = IsWindowHilited(window);
    const bool marked = row && row->entry && (row->entry->chsRcv || row->entry->chsDel);
    const FntGbl &fnt = WinRmtFnt();
    // When both are 0 there is no list font, and the port keeps the font it has.
    if (fnt.font || fnt.size) {
        TextFont(fnt.font);
        TextSize(fnt.size);
    }
    // Background: the separator, the sorted column's tint, the selection.
    const SInt16 line = SInt16(WinBasWin().lst_line);
    Rect port;
    GetPortBounds(QDGetCurrentPort(), &port);
    RGBForeColor(&global_col->col[active ? 3 : 7]);
    MoveTo(0, line);
    LineTo(port.right, line);
    const SInt8 sort = w->rmt.srtClm ? *w->rmt.srtClm : 5;
    // The sign is only the direction, so -3 tints column 3; a value outside the columns falls back
    // to the date column.
    int key = sort < 0 ? -sort : sort;
    if (key < kRmtCtlGot || key > kRmtCtlBdy)
        key = kRmtCtlDte;
    Rect band = WinRmtItmRct(w, SInt16(key));
    band.top = 0;
    // The bottom edge is exclusive, so the separator drawn at this height is not painted over.
    band.bottom = line;
    if (band.right > band.left)
        LstDrwSrtBak(&band, active);
    bool white = false;
    if (selected && active) {
        const Rect all{0, 0, WinGetHgt(window), kRmtSelWid};
        if (WinBasGen().scr_depth > 2) {
            const RGBColor hil = ColGetHil();
            RGBForeColor(&hil);
            // Keeps the smaller of each colour component, so the tint and the separator still show
            // through the highlight. This needs colours to work with; at a depth of 2 or less the
            // row is inverted instead.
            PenMode(adMin);
            PaintRect(&all);
            white = ColIssBlk(&hil);
        } else {
            ForeColor(blackColor);
            PenMode(patXor);
            PaintRect(&all);
            white = true;
        }
        // Later pen drawing in this port would otherwise go on blending or inverting.
        PenMode(patCopy);
    }
    // Being readable on the highlight comes before the mark's colour. A selected row in an
    // inactive window gets no fill, so there a mark still shows in its label colour.
    if (white)
        ForeColor(whiteColor);
    else if (marked)
        RGBForeColor(ColGetLbl(7));
    else
        ForeColor(blackColor);
    if (row && row->entry) {
        RgnHandle saved = NewRgn();
        GetClip(saved);
        WinRmtLstDrwTxt(w, row, active);
        // Without this the clip would stay on the last column drawn, and the next row's background
        // would be cut to it.
        SetClip(saved);
        DisposeRgn(saved);
    }
    ForeColor(blackColor);
}
