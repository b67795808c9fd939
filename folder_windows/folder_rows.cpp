/*
 * Draws the rows of a folder window's list. WinFolLstDrwEmt paints a row's background, then its
 * triangle, then chooses a text colour and hands over to one of three text painters: mailbox rows,
 * monospaced fonts or proportional fonts. Positions come from the header controls, shifted by the
 * horizontal scroll, so rows follow the header when columns are resized. Two further entry points
 * reuse the same pieces, one refreshing the left strip of the shown rows through the offscreen
 * world, the other painting the selected rows into a drag image. The painters rely on the caller
 * having set the port, font and colour.
 */
#include "folder_windows/folder_rows.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "folder_windows/folder_records.h"
#include "folder_windows/folder_row_text.h"
#include "foundation/text_utils.h"
#include "platform/quickdraw/copy_bits.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/patterns.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/quickdraw/unicode_text.h"
#include "platform/resources/icons.h"
#include "platform/system/bits.h"
#include "platform/system/script.h"
#include "shell/colours.h"
#include "shell/finder_labels.h"
#include "shell/window_globals.h"
#include "store/mailboxes.h"
#include "views/list_row_drawing.h"
#include "views/list_view.h"
#include "shell/scroll_values.h"

namespace {

// The selection is painted this wide from the row's left edge, whatever the columns measure.
constexpr SInt16 kFolSelWid = 1280;

const FntGbl &WinFolFnt()
{
    // Stands in while the list font has no record, so callers can read the metrics without a null
    // test; it is static because a reference to it is returned.
    static const FntGbl kNone{};
    return global_fnt[kFntLst] ? *global_fnt[kFntLst] : kNone;
}

const RGBColor &WinFolCol(int index) { return global_col->col[index]; }

// The horizontal scroll of the list in pixels.
SInt16 WinFolHsc(const WinFolRfc *fol) { return fol->rfc.lst.hScroll ? SInt16(CtlLngGetVal(fol->rfc.lst.hScroll)) : 0; }

// A header item's rectangle in row coordinates.
Rect WinFolItmRct(const WinFolRfc *fol, int id)
{
    Rect r{};
    if (fol->ctl[id])
        GetControlBounds(fol->ctl[id], &r);
    // Control bounds are in window coordinates and rows are drawn in scrolled ones: an item at 100
    // with the list scrolled by 40 is at 140 here. A missing control gives an empty rectangle.
    OffsetRect(&r, WinFolHsc(fol), 0);
    return r;
}

IconTransformType WinFolTrn(WindowRef window) { return IsWindowHilited(window) ? kTransformNone : kTransformDisabled; }

void WinFolLstDrwEmtIcn(const PavQdrEmt *element, const TocSmr *smr, WindowRef window)
{
    if (const SInt16 icon = WinFolLstSmrIcn(element, smr))
        // An icon that cannot be drawn leaves its place blank.
        (void)PlotIconID(&WinBasWin().icn_rect, kAlignNone, WinFolTrn(window), icon);
}

// The attachment icon sits this far right of the size column's left and is
// this wide.
constexpr SInt16 kFolAtcInset = 4, kFolAtcWid = 16;

// The attachment icon between left and left + 16, at the icon row.
void WinFolLstDrwEmtAtc(const TocSmr *smr, SInt16 left, WindowRef window)
{
    if (!(smr->flags & kSmrAttach))
        return;
    // Top and bottom come from the shared icon rectangle, so both icons of a row stand at the same
    // height.
    Rect r = WinBasWin().icn_rect;
    r.left = left;
    r.right = SInt16(left + kFolAtcWid);
    // An icon that cannot be drawn leaves its place blank.
    (void)PlotIconID(&r, kAlignNone, WinFolTrn(window), kFolIcnAttach);
}

// Where the size text begins given where it would and the icon's left: never
// under the icon, with a pixel between. Every row keeps the place free, with
// or without an attachment, so the sizes stay lined up.
SInt16 WinFolLstSizLft(SInt16 text, SInt16 icon) { return std::max(text, SInt16(icon + kFolAtcWid + 1)); }

// Tells whether the leading "[tag]" of subjects is left out, a setting of the mailbox that owns
// the summary; a summary without one keeps its tag.
bool WinFolStrTag(const TocSmr *smr)
{
    const Mbx *mbx = smr->owner ? smr->owner->mbx : nullptr;
    return mbx && BitTst(&mbx->set.flags, kMbxFlgNoTag);
}

}  // namespace

RGBColor WinFolLstDrwEmtlblCol(const TocSmr *smr)
{
    // The label number sits in the top bits of the flags, so 0x20000000 gives label 2; a null
    // summary counts as label 0.
    return *ColGetLbl(SInt16(smr ? (smr->flags & kSmrLabel) >> 28 : 0));
}

RGBColor WinFolLstDrwEmtlblColMbx(const Mbx *mbx)
{
    return *ColGetLbl(SInt16(mbx ? (mbx->set.label & kSmrLabel) >> 28 : 0));
}

void WinFolLstDrwEmtLbl(WindowRef window, const TocSmr *smr)
{
    const WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    // The strip ends one pixel before the right edge of the mark column.
    const Rect mark = WinFolItmRct(fol, kFolCtlHdrMrk);
    const Rect r{0, 0, WinGetHgt(window), SInt16(mark.right - 1)};
    const RGBColor c = WinFolLstDrwEmtlblCol(smr);
    RGBForeColor(&c);
    PaintRect(&r);
    ForeColor(blackColor);
}

// The proportional painter passes null here for a missing prefix or subject.
void WinFolLstDrwEmtTxtDrw(const char *text) { LstDrwTxt(text); }

// Takes a length because a column cut out of the row's line has no terminator of its own.
void WinFolLstDrwEmtTxtDrw(const char *text, std::size_t n) { LstDrwTxt(text, n); }

void WinFolLstDrwEmtBakSrt(const Rect *rect, bool active) { LstDrwSrtBak(rect, active); }

// The layers go from back to front: separator, sort tint, dot, selection. *white is set on every
// path and tells the caller whether the text must be drawn white on the selection.
void WinFolLstDrwEmtBak(const TocSmr *smr, bool selected, UInt8 *white, WindowRef window)
{
    const WinFolRfc *fol = WinFolGet(window);
    *white = 0;
    if (!fol || !smr)
        return;
    const bool active = IsWindowHilited(window);
    const SInt16 line = SInt16(WinBasWin().lst_line);
    Rect port;
    GetWindowPortBounds(window, &port);
    // The separator below the text.
    RGBForeColor(&WinFolCol(active ? 3 : 7));
    MoveTo(0, line);
    LineTo(SInt16(port.right + WinFolHsc(fol)), line);
    // The sorted column's tint.
    const int key = fol->srtKey < 0 ? -fol->srtKey : fol->srtKey;
    // The sign of srtKey is dropped because the tint is the same for either direction. Mailbox
    // rows get no tint.
    if (key >= 1 && key <= 7 && !FleTocSmrIssNod(smr)) {
        Rect r = WinFolItmRct(fol, key);
        // The subject's tint starts further over, at the left edge of the kFolCtlDsp item, instead
        // of at its own header item.
        if (key == kFolCtlHdrSbj)
            r.left = WinFolItmRct(fol, kFolCtlDsp).left;
        r.top = 0;
        r.bottom = line;
        WinFolLstDrwEmtBakSrt(&r, active);
    }
    // The dot of a message less than a day old (or dated in the future).
    UInt32 now;
    GetDateTime(&now);
    // With now at 1,000,000, a message of 913,601 gets the dot and one of 913,600, exactly a day
    // old, does not.
    if (UInt32(smr->secs + 86400u) > now) {
        const Rect dot{1, 2, 6, 7};
        RGBForeColor(&WinFolCol(11));
        PaintOval(&dot);
    }
    // The selection, dimmed in an inactive window.
    if (selected) {
        const Rect all{0, 0, WinGetHgt(window), kFolSelWid};
        *white = LstDrwSelBak(&all, active) ? 1 : 0;
    }
    // Puts pen mode and colour back for the drawing that follows.
    PenMode(patCopy);
    ForeColor(blackColor);
}

void WinFolLstDrwEmtTxtFix(PavQdrEmt *element, const TocSmr *smr, SInt16 depth, bool strip, WindowRef window)
{
    const WinFolRfc *fol = WinFolGet(window);
    if (!fol || !smr)
        return;
    // Drawn before the clip is narrowed to a column, since the icon lies outside the text cells.
    WinFolLstDrwEmtIcn(element, smr, window);
    char line[kFolRowBufSiz];
    std::size_t starts[kFolRowClmCnt];
    const std::size_t n = WinFolLstDrwEmtTxtFix_lin(smr, depth, strip, fol->clmWid, line, starts);
    const SInt16 icon = SInt16(WinFolItmRct(fol, kFolCtlHdrSiz).left + kFolAtcInset);
    WinFolLstDrwEmtAtc(smr, icon, window);
    // Each column from its own cell and clipped to its cells: bytes that
    // draw as less (or more) than a cell each, such as a lead byte whose
    // second byte is no character, cannot move the columns after them.
    const FntGbl &f = WinFolFnt();
    // The text starts six and a half characters in: with chr_width 7 that is 45 pixels, and offset
    // 10 lands at 45 + 70 = 115. The sum is made in long and capped at 0x7FFF because QuickDraw
    // coordinates are 16 bits wide.
    const long origin = f.chr_width * 13 / 2;
    auto at = [&](std::size_t offset) { return SInt16(std::min<long>(origin + long(offset) * f.chr_width, 0x7FFF)); };
    RgnHandle saved = NewRgn(), cell = NewRgn();
    GetClip(saved);
    for (int k = 0; k < kFolRowClmCnt; k++) {
        const std::size_t from = starts[k], to = k + 1 < kFolRowClmCnt ? starts[k + 1] : n;
        // A hidden column begins where the next one does and has nothing to draw.
        if (to <= from)
            continue;
        const bool last = k + 1 == kFolRowClmCnt;  // the size
        // The size is the last column, so its clip is open to the right; its left edge gives way
        // to the attachment icon. With the cell at 100 and the icon at 90 it starts at 107.
        const Rect r{0, last ? WinFolLstSizLft(at(from), icon) : at(from), 0x7FFF, last ? SInt16(0x7FFF) : at(to)};
        RectRgn(cell, &r);
        // Cutting the cell with the clip found on entry keeps the drawing inside whatever area the
        // caller allowed.
        SectRgn(cell, saved, cell);
        SetClip(cell);
        MoveTo(r.left, f.ascent);
        // Subject and address may need another font for their script, so the font is chosen anew
        // for each column and put back after the loop.
        TextFont(k == 0   ? LstTxtFnt(f.font, smr, WinFolLstSmrSbj(smr, strip))
                 : k == 1 ? LstTxtFnt(f.font, smr, WinFolLstSmrAds(smr))
                          : f.font);
        std::string decoded;
        // The decoded name replaces the prepared bytes and is not cut to the width; the cell's
        // clip bounds it. The "=>" was part of those bytes and so is drawn separately.
        if (k == 1 && WinFolLstSmrAdsUtf(smr, &decoded)) {
            // A name kept as encoded words is drawn decoded, by code point.
            if (smr->flags & kSmrFromMe)
                WinFolLstDrwEmtTxtDrw("=>");
            DrawUnicodeText(decoded);
        } else {
            WinFolLstDrwEmtTxtDrw(line + from, to - from);
        }
    }
    TextFont(f.font);
    SetClip(saved);
    DisposeRgn(cell);
    DisposeRgn(saved);
}

void WinFolLstDrwEmtTxtVal(PavQdrEmt *element, const TocSmr *smr, SInt16 depth, bool strip, WindowRef window)
{
    const WinFolRfc *fol = WinFolGet(window);
    if (!fol || !smr)
        return;
    WinFolLstDrwEmtIcn(element, smr, window);
    const FntGbl &f = WinFolFnt();
    const SInt16 h = f.half_width, c = f.chr_width;
    RgnHandle saved = NewRgn();
    GetClip(saved);
    // One column: its clip from the header item, then the text at the pen
    // (the subject and the sender in the font their script asks for).
    auto column = [&](int id, SInt16 inL, SInt16 inR, SInt16 pen, const char *pre, const char *text) {
        Rect r = WinFolItmRct(fol, id);
        r.left = SInt16(r.left + inL);
        r.right = SInt16(r.right - inR);
        r.top = 0;
        r.bottom = 64;
        ClipRect(&r);
        SInt16 x = SInt16(r.left + pen);
        // The icon is drawn inside the column's clip, so a narrow size column cuts it off too.
        if (id == kFolCtlHdrSiz) {
            WinFolLstDrwEmtAtc(smr, SInt16(r.left + kFolAtcInset), window);
            x = WinFolLstSizLft(x, SInt16(r.left + kFolAtcInset));
        }
        // The prefix is drawn in the list font, before the font changes for the text; the text
        // then continues from where the pen stopped.
        MoveTo(x, f.ascent);
        WinFolLstDrwEmtTxtDrw(pre);
        if (id == kFolCtlHdrSbj || id == kFolCtlHdrAdr)
            TextFont(LstTxtFnt(f.font, smr, text));
        std::string decoded;
        // Dates are given the column's right edge as well, since they have their own drawing
        // routine.
        if (id == kFolCtlHdrDat)
            LstDrwDte(text, r.right);
        else if (id == kFolCtlHdrAdr && WinFolLstSmrAdsUtf(smr, &decoded))
            DrawUnicodeText(decoded);  // a name kept as encoded words, decoded
        else
            WinFolLstDrwEmtTxtDrw(text);
        TextFont(f.font);
    };
    // Each thread level indents by two character widths: depth 3 with chr_width 7 moves the
    // subject 42 pixels.
    column(kFolCtlHdrSbj, h, SInt16(2 * h), SInt16(depth * 2 * c), nullptr, WinFolLstSmrSbj(smr, strip));
    if (const char *ads = WinFolLstSmrAds(smr))
        column(kFolCtlHdrAdr, c, c, 0, (smr->flags & kSmrFromMe) ? "=>" : nullptr, ads);
    char text[kFolDteBufSiz];
    // Widths are stored by sort key less one, and a width of 0 hides the mailbox column.
    if (fol->clmWid[kFolCtlHdrMbx - 1]) {
        WinFolLstSmrMbx(smr, text);
        column(kFolCtlHdrMbx, h, 0, 0, nullptr, text);
    }
    WinFolLstSmrDte(smr, text);
    column(kFolCtlHdrDat, h, h, 0, nullptr, text);
    char size[16];
    TxtFmtSiz(size, SInt32(smr->head + smr->bd));
    // The pen given here is a minimum. With h at 4 it is 17, but the icon's place ends at 4 + 16 +
    // 1 = 21, so the text starts at 21.
    column(kFolCtlHdrSiz, h, 0, SInt16((h >> 2) + 16), nullptr, size);
    SetClip(saved);
    DisposeRgn(saved);
}

void WinFolLstDrwEmtTxtFol(const TocSmr *smr, bool selected, WindowRef window)
{
    // In a mailbox row addr points to a mailbox, not an address entry, so this must be called just
    // for summaries that FleTocSmrIssNod accepts.
    const Mbx *mbx = smr ? static_cast<const Mbx *>(smr->addr) : nullptr;
    if (!mbx)
        return;
    IconTransformType t = WinFolTrn(window);
    if (selected)
        t = IconTransformType(t | kTransformSelected);
    if (mbx->win_open)
        t = IconTransformType(t | kTransformOpen);
    // Moves the label into the bits where Icon Utilities expects a label transform: label 3,
    // 0x30000000, becomes 0x300.
    t = IconTransformType(t | ((mbx->set.label & kSmrLabel) >> 20));
    Rect r = WinBasWin().icn_rect;
    OffsetRect(&r, 0, -1);
    // Starts as null so that a mailbox that is not found simply shows no unread badge.
    PavQdrEmt *e = nullptr;
    FleMbxFndBid(mbx->id, nullptr, &e);
    const bool unread = e && (e->flags & kMbxEmtUnread);
    const SInt16 folder = SInt16(kFolIcnFolder + WinBasWin().icn_col);
    // Drawing order decides what covers what: an open mailbox has the badge under its folder icon,
    // a closed one has it on top.
    if (mbx->win_open && unread)
        (void)PlotIconID(&r, kAlignNone, t, kFolIcnBadge);  // an icon that cannot be drawn leaves its place blank
    (void)PlotIconID(&r, kAlignNone, t, folder);  // an icon that cannot be drawn leaves its place blank
    if (!mbx->win_open && unread)
        (void)PlotIconID(&r, kAlignNone, t, kFolIcnBadge);  // an icon that cannot be drawn leaves its place blank
    const FntGbl &f = WinFolFnt();
    MoveTo(SInt16(f.half_width + 16), f.ascent);
    const RGBColor col = WinFolLstDrwEmtlblColMbx(mbx);
    // This overrides the text colour the caller chose, so a labelled mailbox keeps its label
    // colour even when selected.
    if (mbx->set.label & kSmrLabel)
        RGBForeColor(&col);
    else
        ForeColor(blackColor);
    char name[kFolDteBufSiz];
    std::memcpy(name, mbx->name + 1, mbx->name[0]);
    name[mbx->name[0]] = 0;
    WinFolLstDrwEmtTxtDrw(name);
    ForeColor(blackColor);
}

void WinFolLstDrwEmt_Txt(PavQdrEmt *element, const TocSmr *smr, SInt16 depth, bool selected, WindowRef window)
{
    if (!smr)
        return;
    // Must be tested first, because the two message painters read addr as an address.
    if (FleTocSmrIssNod(smr))
        WinFolLstDrwEmtTxtFol(smr, selected, window);
    else if (WinFolFnt().monospaced)
        WinFolLstDrwEmtTxtFix(element, smr, depth, WinFolStrTag(smr), window);
    else
        WinFolLstDrwEmtTxtVal(element, smr, depth, WinFolStrTag(smr), window);
}

void WinFolLstDrwEmt(void *container, void *element, WindowRef window)
{
    PavQdrEmt *e = static_cast<PavQdrEmt *>(element);
    if (!container || !e || !window || !e->data || !WinFolGet(window))
        return;
    const TocSmr *smr = static_cast<const TocSmr *>(e->data);
    const bool selected = (e->flags & kLstSel) != 0;
    const SInt16 depth = PavQdrGetLvl(container);
    const FntGbl &f = WinFolFnt();
    // Font and size are set before anything is measured or drawn, as the text painters take the
    // port's current size.
    TextFont(f.font);
    TextSize(f.size);
    UInt8 white = 0;
    WinFolLstDrwEmtBak(smr, selected, &white, window);
    // Triangles belong to the top level, and are drawn after the background, which would paint
    // over them.
    if (depth == 0)
        LstDrwTri(e, window, SInt16(2 * f.chr_width));
    const RGBColor label = WinFolLstDrwEmtlblCol(smr);
    // White on a dark selection wins over the label colour, which wins over black.
    if (white)
        ForeColor(whiteColor);
    else if (smr->flags & kSmrLabel)
        RGBForeColor(&label);
    else
        ForeColor(blackColor);
    // The element is passed on when the owning table has unread messages. Otherwise there is
    // nothing for a collapsed root to announce, so the search through its replies is skipped and
    // its own status icon appears.
    const bool unread = smr->owner && smr->owner->unread;
    WinFolLstDrwEmt_Txt(unread ? e : nullptr, smr, depth, selected, window);
    ForeColor(blackColor);
}

void WinFolLstDrwPgs(WindowRef window)
{
    const WinFolRfc *fol = WinFolGet(window);
    GWorldPtr world = WinBasWin().offscreen;
    if (!fol || !world)
        return;
    const WinLst &lst = fol->rfc.lst;
    const SInt16 h = WinGetHgt(window);
    // Covers the row from the left edge through the mark column, one pixel in at the top, left and
    // bottom.
    const Rect src{1, 1, SInt16(h - 1), WinFolItmRct(fol, kFolCtlHdrMrk).right};
    Rect dst = src;
    OffsetRect(&dst, 0, lst.rect.top);
    GrafPtr saved;
    GetPort(&saved);
    CGrafPtr port = GetWindowPort(window);
    PavQdrEmt *e = static_cast<PavQdrEmt *>(lst.topElement);
    for (SInt32 n = 0; e && n < lst.shownRows; n++, e = e->next) {
        // One offscreen world serves all rows, so it is selected and erased again for each.
        SetGWorld(world, nullptr);
        BackColor(whiteColor);
        EraseRect(&src);
        const TocSmr *smr = static_cast<const TocSmr *>(e->data);
        UInt8 white = 0;
        WinFolLstDrwEmtBak(smr, (e->flags & kLstSel) != 0, &white, window);
        // The icon comes from the row's own flags. For a message being sent, each pass also moves
        // the shared animation to its next frame.
        if (smr && (smr->flags & 0xFFFF))
            // An icon that cannot be drawn leaves its place blank.
            (void)PlotIconID(&WinBasWin().icn_rect, kAlignNone, WinFolTrn(window), WinFolLstSmrTasIcn(smr->flags));
        LstUpd_draw_offscreen(port, &src, &dst);
        // The source stays put while the target moves down one row.
        OffsetRect(&dst, 0, h);
    }
    // Gives the caller back the port that was current before the offscreen drawing.
    SetPort(saved);
}

void WinFolDrgImgImg(void *first, void *, WindowRef window)
{
    // The first argument is the image's bounding rectangle, in the same coordinates as the list's
    // rectangle.
    const Rect &bounds = *static_cast<const Rect *>(first);
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    const WinLst &lst = fol->rfc.lst;
    const SInt16 h = WinGetHgt(window);
    const FntGbl &f = WinFolFnt();
    TextFont(f.font);
    TextSize(f.size);
    PavQdr *level = static_cast<PavQdr *>(lst.topContainer);
    auto *e = static_cast<PavQdrEmt *>(lst.topElement);
    // Covers the rows now shown in the window; selected rows scrolled out of sight are not in the
    // image. n also counts unselected rows, which keeps the gaps between selected ones.
    for (SInt32 n = 0; e && n < lst.shownRows; n++) {
        if (e->flags & kTocEmtSelected) {
            const SInt16 top = SInt16(lst.rect.top + n * h - bounds.top);
            // Shifts the origin so that the painters can keep drawing in row coordinates. With the
            // list at 40, row 3, height 16 and bounds.top 60, top is 40 + 48 - 60 = 28, and the
            // row's y 0 lands 28 pixels down.
            SetOrigin(SInt16(bounds.left + WinFolHsc(fol)), SInt16(-top));
            const auto *smr = static_cast<const TocSmr *>(e->data);
            UInt8 white = 0;
            WinFolLstDrwEmtBak(smr, true, &white, window);
            const RGBColor label = WinFolLstDrwEmtlblCol(smr);
            // The white hint is ignored here: the text takes its label colour or the palette's
            // entry 5.
            if (smr && (smr->flags & kSmrLabel))
                RGBForeColor(&label);
            else
                RGBForeColor(&WinFolCol(5));
            // A null element makes each row show the icon of its own flags, even for a collapsed
            // thread.
            WinFolLstDrwEmt_Txt(nullptr, smr, SInt16(PavQdrGetLvl(level)), true, window);
            ForeColor(blackColor);
        }
        // Steps level and element together, so that the depth used for the indent belongs to the
        // row being drawn.
        lst.next(reinterpret_cast<void **>(&level), reinterpret_cast<void **>(&e), 0);
    }
}
