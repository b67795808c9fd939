/*
 * Draws the compose window's ruler and handles the drag of its wrap-column divider. A draw first
 * works out the caret's column from the bytes of its paragraph, then paints background, bottom
 * line, ticks and slider into the shared offscreen world and copies them to the window. Ticks,
 * marker, slider and hit test each derive their x from the ruler's left edge, a small offset and
 * column times character width, so these formulas have to change together. A drag is turned into
 * whole columns, which either change wrpClm, read by the next draw, or go to WinWrtWegJst as a new
 * column.
 */
#include "compose_windows/compose_ruler.h"

#include <cstdio>
#include <vector>

#include "compose_windows/compose_layout.h"
#include "foundation/toolbox_basics.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/resources/icons.h"
#include "platform/services/sound.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/offscreen_world.h"
#include "store/composed_documents.h"
#include "store/preferences.h"
#include "views/body_marks.h"
#include "views/compose_services.h"
#include "views/reshape_commands.h"

namespace {

constexpr SInt16 kFntGeneva = 3;
constexpr SInt16 kKeyCmd = 55, kKeyOpt = 58;  // key codes of Command and Option
constexpr SInt16 kWrtSldCol = 5;              // the shade's colour among the compose colours

// A grey of the interface's colour record, or `v` before it exists.
RGBColor interfaceGrey(int index, UInt16 v) { return global_col ? global_col->col[index] : RGBColor{v, v, v}; }

// LineTo paints its end point too, so callers pass the last pixel wanted (right - 1), not the edge
// beyond it.
void drawRulerLine(SInt16 h1, SInt16 v1, SInt16 h2, SInt16 v2)
{
    MoveTo(h1, v1);
    LineTo(h2, v2);
}

// Before the global record exists the screen counts as deep; a depth of 2 or less gets a plain
// white background and a single bottom line.
bool isDeepScreen() { return !global_gen || global_gen->scr_depth > 2; }

// What the ruler is drawn from.
struct Ruler {
    Rect r;          // the ruler in the world, shifted by the piece drawn
    SInt16 cw;       // character width
    SInt16 columns;  // visible columns
    SInt16 wrap;     // wrap column
    SInt16 mark;     // caret marker's x in the world, or -1
};

void WinWrtRulDrw_background(const Ruler &k)
{
    const RGBColor c = isDeepScreen() ? interfaceGrey(2, 0xEE00) : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&c);
    PaintRect(&k.r);
}

// The lines along the bottom; answers the y the ticks end above.
SInt16 WinWrtRulDrw_bottom_line(const Ruler &k)
{
    SInt16 y = SInt16(k.r.bottom - 2);
    // On a deep screen the dark line takes bottom - 2 and the light one bottom - 1; otherwise the
    // light one alone takes bottom - 2.
    if (isDeepScreen()) {
        const RGBColor dark = interfaceGrey(4, 0xCA00);
        RGBForeColor(&dark);
        drawRulerLine(k.r.left, y, SInt16(k.r.right - 1), y);
        y++;
    }
    const RGBColor light = interfaceGrey(3, 0xE000);
    RGBForeColor(&light);
    drawRulerLine(k.r.left, y, SInt16(k.r.right - 1), y);
    return y;
}

void WinWrtRulDrw_separators(const Ruler &k, SInt16 y)
{
    TextFont(kFntGeneva);
    TextSize(9);
    TextFace(0);
    TextMode(srcOr);
    const RGBColor grey = interfaceGrey(5, 0x8000);
    // Both ends get a tick. Every tenth is tall and numbered, the other fifths start at bottom -
    // 5, the rest at bottom - 3; with 6-pixel characters column 10 lies 4 + 60 = 64 pixels from
    // the left.
    for (SInt16 i = 0; i <= k.columns; i++) {
        const SInt16 x = SInt16(k.r.left + 4 + i * k.cw);
        RGBForeColor(&grey);
        if (i % 10 == 0) {
            drawRulerLine(x, SInt16(k.r.top + 4), x, SInt16(y - 1));
            char n[8];
            const int len = std::snprintf(n, sizeof n, "%d", int(i));
            MoveTo(SInt16(x + 3), SInt16(y - 3));
            DrawText(n, 0, SInt16(len));
        } else {
            drawRulerLine(x, SInt16(k.r.bottom - (i % 5 == 0 ? 5 : 3)), x, SInt16(y - 1));
        }
    }
    if (k.mark >= 0) {
        ForeColor(blackColor);
        drawRulerLine(k.mark, SInt16(k.r.top + 2), k.mark, SInt16(y - 1));
    }
}

void WinWrtRulDrw_slider(const Ruler &k)
{
    const SInt16 x = SInt16(k.r.left + k.wrap * k.cw + 5);
    const Rect shade{k.r.top, x, SInt16(k.r.bottom - 1), k.r.right};
    const RGBColor c = global_pf2 ? global_pf2->col_cmp[kWrtSldCol] : RGBColor{0xF0A2, 0x6147, 0x5709};
    RGBForeColor(&c);
    // adMin keeps the darker of pen and pixel in each colour component, so the ticks and numbers
    // already drawn stay visible under the shade. PenNormal then ends that mode for whatever is
    // drawn next.
    PenMode(adMin);
    PaintRect(&shade);
    PenNormal();
    const SInt16 ix = x - k.r.left <= 3 ? SInt16(k.r.left + 5) : x;
    const Rect icon{SInt16(k.r.top + 1), SInt16(ix - 4), SInt16(k.r.top + 17), SInt16(ix + 12)};
    // An icon that cannot be drawn leaves its place blank.
    (void)PlotIconID(&icon, kAlignNone, kTransformNone, kWrtRulIcn);
}

}  // namespace

SInt32 WinWrtRulClm(const UInt8 *text, SInt32 length, SInt16 tabWidth, const UInt8 *single)
{
    const SInt32 tab = tabWidth < 1 ? 1 : tabWidth;
    SInt32 column = 0;
    // With a tab width of 8, a tab at column 3 gives (3 / 8 + 1) * 8 = 8 and one at column 8 gives
    // 16, so a tab advances by at least one column.
    for (SInt32 i = 0; text && i < length; i++)
        column = text[i] == '\t' && (!single || single[i]) ? (column / tab + 1) * tab : column + 1;
    return column;
}

Boolean WinWrtRulDrw_we(WindowRef window, SInt16 *x, Boolean *shown)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    const WegEmt *act = rfc ? rfc->actFld : nullptr;
    auto we = act && act->kind == kWegBody ? static_cast<WEReference>(act->view) : nullptr;
    if (!we)
        return false;
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    if (start != end)
        return false;
    SInt32 paraStart = 0, paraEnd = 0;
    WEFindParagraph(start, kLeading, &paraStart, &paraEnd, nullptr, we);
    // A caret at the paragraph's end but just behind its return stands on a new, empty line, so it
    // counts as column 0 rather than the length of the paragraph before.
    SInt32 n = start - paraStart;
    if (start == paraEnd && start > paraStart && WEGetChar(start - 1, we) == '\r')
        n = 0;
    // The paragraph's bytes up to the caret; only a tab byte needs asking
    // whether it stands alone (the engine answers that by scanning).
    Handle text = WEGetText(we);
    const auto *bytes = text && n > 0 ? reinterpret_cast<const UInt8 *>(*text) + paraStart : nullptr;
    std::vector<UInt8> single(size_t(n > 0 ? n : 0), 1);
    for (SInt32 i = 0; bytes && i < n; i++)
        if (bytes[i] == '\t')
            single[size_t(i)] = WECharByte(paraStart + i, we) == 0;
    const SInt32 column = WinWrtRulClm(bytes, n, rfc->tabWid, single.data());
    if (x) {
        // Past column 0 the marker sits 2 pixels left of its tick: with 6-pixel characters column
        // 10 gives 64 - 2 = 62, while column 0 gives 4.
        const SInt32 at = 4 + column * WinWrtChrWid();
        *x = SInt16(rfc->rulRct.left + (column ? at - 2 : at));
    }
    if (shown)
        *shown = WEGetCaretState(we) != 0;
    return true;
}

void WinWrtRulDrw(WindowRef window, UInt8 force)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->rulShw)
        return;
    SInt16 mark = -1;
    Boolean shown = false;
    const bool caret = WinWrtRulDrw_we(window, &mark, &shown);
    if (!caret && !force)
        return;
    // In the hidden phase of the blink the ruler is still drawn, but without the marker, so the
    // marker blinks along with the caret.
    if (!shown)
        mark = -1;
    if (global_win && !global_win->offscreen)
        (void)ScrInt();  // without a world the ruler waits for a later draw that has one
    GWorldPtr world = global_win ? global_win->offscreen : nullptr;
    const Rect dst = rfc->rulRct;
    const SInt16 width = SInt16(dst.right - dst.left), height = SInt16(dst.bottom - dst.top);
    if (!world || width <= 0 || height <= 0)
        return;
    CGrafPtr oldPort = nullptr;
    GDHandle oldDevice = nullptr;
    GetGWorld(&oldPort, &oldDevice);
    Rect bounds;
    GetPortBounds(world, &bounds);
    const SInt16 piece = SInt16(bounds.right - bounds.left);
    const bool yellow = rfc->actFld && rfc->actFld->kind == kWegFooter;
    // A world narrower than the ruler draws it piece by piece.
    for (SInt16 from = 0; piece > 0 && from < width; from = SInt16(from + piece)) {
        // Each pass draws the whole ruler shifted left by `from` and lets the world clip it: 700
        // pixels through a 512-pixel world are copied as 512, then 188. The world is set anew each
        // time because the copy leaves the window's port current.
        SetGWorld(world, nullptr);
        Ruler k{Rect{bounds.top, SInt16(bounds.left - from), SInt16(bounds.top + height),
                     SInt16(bounds.left - from + width)},
                WinWrtChrWid(), rfc->visClm, rfc->wrpClm, -1};
        k.mark = mark < 0 ? SInt16(-1) : SInt16(mark - dst.left + k.r.left);
        WinWrtRulDrw_background(k);
        // The bottom line is drawn before the ticks, since its y is their argument; the slider
        // comes last because its shade darkens what is already there.
        WinWrtRulDrw_separators(k, WinWrtRulDrw_bottom_line(k));
        WinWrtRulDrw_slider(k);
        ForeColor(blackColor);
        BackColor(whiteColor);
        const SInt16 w = SInt16(width - from < piece ? width - from : piece);
        const Rect src{bounds.top, bounds.left, SInt16(bounds.top + height), SInt16(bounds.left + w)};
        const Rect to{dst.top, SInt16(dst.left + from), dst.bottom, SInt16(dst.left + from + w)};
        SetPortWindowPort(window);
        RGBColor back;
        GetBackColor(&back);
        // CopyBits colours the image with the destination port's fore and back colours: black on
        // white leaves it unchanged, a yellow back tints its white parts while the footer is the
        // active field.
        if (yellow)
            BackColor(yellowColor);
        else
            BackColor(whiteColor);
        ForeColor(blackColor);
        CopyBits(GetPortBitMapForCopyBits(world), GetPortBitMapForCopyBits(GetWindowPort(window)), &src, &to, srcCopy,
                 nullptr);
        RGBBackColor(&back);
    }
    SetGWorld(oldPort, oldDevice);
}

// Division truncates toward zero, so the rest has the sign of the distance and both directions
// round alike: with widths 6 and 3, 16 pixels give 2 rest 4, hence 3 columns, -16 gives -3, and 15
// stays at 2.
SInt16 WinWrtRulDivClm(SInt16 distance, SInt16 charWidth, SInt16 halfWidth)
{
    if (charWidth <= 0)
        return 0;
    SInt16 columns = SInt16(distance / charWidth);
    const SInt16 rest = SInt16(distance % charWidth);
    if (rest > halfWidth)
        columns++;
    else if (rest < -halfWidth)
        columns--;
    return columns;
}

Boolean WinWrtRulDivAlt() { return PavMscIssPrs(kKeyOpt) || PavMscIssPrs(kKeyCmd); }

Boolean WinWrtRulDivInnRct(WindowRef window, Point where, Rect *rect)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->rulShw)
        return false;
    Rect all;
    GetWindowPortBounds(window, &all);
    // The rightmost 15 pixels of the window never count as the divider, even when the wrap column
    // falls there.
    all.right = SInt16(all.right - 15);
    if (!PtInRect(where, &all))
        return false;
    // The divider is an 8-pixel band centred on the wrap column's tick; *rect is filled only once
    // `where` has passed the window test.
    const SInt16 x = SInt16(rfc->rulRct.left + rfc->wrpClm * WinWrtChrWid() + 4);
    Rect r{rfc->rulRct.top, SInt16(x - 4), rfc->rulRct.bottom, SInt16(x + 4)};
    if (rect)
        *rect = r;
    return CsrInnRct(window, where, &r);
}

Boolean WinWrtRulDivDrg(WindowRef window, Point where)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return false;
    if (rfc->mode == kWrtModDrf && rfc->redOnl) {
        SysBeep(1);
        return false;
    }
    if (!WinWrtRulDivInnRct(window, where, nullptr))
        return false;
    // The keys are read before the drag, so letting go of them while dragging changes nothing;
    // Command wins when both are held.
    const SInt16 operation = PavMscIssPrs(kKeyCmd) ? kWrtJstAut : PavMscIssPrs(kKeyOpt) ? kWrtJstWrp : -1;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    Rect limit;
    GetWindowPortBounds(window, &limit);
    RgnHandle line = NewRgn();
    SetRectRgn(line, where.h, rfc->rulRct.top, SInt16(where.h + 1), rfc->rfc.lst.rect.bottom);
    // The low word of the result is the horizontal movement. A release outside the ruler's
    // rectangle gives 0x80008000 and changes nothing, yet the press still counts as taken.
    const long moved = DragGrayRgn(line, where, &limit, &rfc->rulRct, hAxisOnly, nullptr);
    DisposeRgn(line);
    const SInt16 dh = SInt16(moved & 0xFFFF);
    if (moved == long(0x80008000L) || dh == 0) {
        SetPort(saved);
        return true;
    }
    const SInt16 columns = WinWrtRulDivClm(dh, WinWrtChrWid(), WinWrtHlfWid());
    // With a key held wrpClm is left alone here and only the target column is passed on. A plain
    // drag stores the new column, not below 0, and forces the redraw because the body may show no
    // caret.
    if (operation >= 0) {
        WinWrtWegJst(window, operation, SInt16(rfc->wrpClm + columns));
    } else {
        rfc->wrpClm = SInt16(rfc->wrpClm + columns < 0 ? 0 : rfc->wrpClm + columns);
        WinWrtRulDrw(window, 1);
    }
    WinWrtWegIlm(window, 1);
    WinDitSet(window, true);
    SetPort(saved);
    return true;
}
