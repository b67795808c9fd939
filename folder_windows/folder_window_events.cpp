/*
 * Draws a folder window and lays it out again when it is activated or its size changes. WinFolUpd
 * paints from the outside in: footer, filter bar, controls, then the rows and the blank strip
 * under them. WinFolPgw redoes the columns and header, then ends in WinFolRsz, which settles the
 * list geometry before the controls that depend on it. Each handler leaves at once if the window
 * has no folder record.
 */
#include "folder_windows/folder_window_events.h"

#include <algorithm>

#include "folder_windows/folder_columns.h"
#include "folder_windows/folder_control_states.h"
#include "folder_windows/folder_filter_bar.h"
#include "folder_windows/folder_layout.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_update.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "shell/window_globals.h"
#include "views/list_view.h"
#include "shell/window_base.h"
#include "views/separator_drawing.h"

namespace {

// The bar's grey background with its bottom line; the fields on it.
void WinFolUpdFltBar(WindowRef window, const WinFolRfc *fol)
{
    SInt16 tb, qf, hd;
    WinFolBarHgt(fol, &tb, &qf, &hd);
    // A height of zero means the bar is hidden.
    if (!qf)
        return;
    Rect p;
    GetWindowPortBounds(window, &p);
    Rect bar{tb, 0, SInt16(tb + qf), p.right};
    const RGBColor back{0xEEEE, 0xEEEE, 0xEEEE}, line{0xB0B0, 0xB0B0, 0xB0B0}, black{0, 0, 0};
    RGBForeColor(&back);
    PaintRect(&bar);
    RGBForeColor(&line);
    // The QuickDraw pen hangs below its coordinates, so bottom - 1 keeps the line inside the bar.
    MoveTo(0, SInt16(bar.bottom - 1));
    LineTo(p.right, SInt16(bar.bottom - 1));
    // Black again before the fields are drawn, or they would take the line's grey.
    RGBForeColor(&black);
    WinFolTedUpd(window);
}

}  // namespace

namespace {

// The strip between the list's last whole row and the footer, shorter than a
// row: blank, so that nothing drawn there before (rows of another height,
// in a font since changed) stays.
void WinFolUpdBlw(WindowRef window, const WinFolRfc *fol)
{
    const WinLst &lst = fol->rfc.lst;
    Rect p;
    GetWindowPortBounds(window, &p);
    // With the list's top at 60 and 10 rows of 16 pixels, the strip starts at 220. The sum is 32
    // bits wide and is limited to the port's bottom before it is narrowed.
    const SInt32 rows = SInt32(lst.rect.top) + lst.pageRows * SInt32(WinGetHgt(window));
    const Rect strip{SInt16(std::min<SInt32>(rows, p.bottom)), 0, SInt16(p.bottom - kFolFotHgt),
                     SInt16(p.right - kFolSclWid)};
    // Nothing is left to blank when the rows reach the footer.
    if (strip.bottom <= strip.top || strip.right <= strip.left)
        return;
    RGBColor back;
    // EraseRect fills with the port's background colour, so that is set to white and then put
    // back.
    GetBackColor(&back);
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBBackColor(&white);
    EraseRect(&strip);
    RGBBackColor(&back);
}

}  // namespace

void WinFolUpd(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    WinFolUpdCrt critical(window);
    WinFolPot port(window);
    WinFolUpdFot(window);
    WinFolUpdFltBar(window, fol);
    DrawControls(window);
    // The pending recalculation comes right before the rows, so they are drawn from the new state
    // and inside the same section.
    critical.Clc(window);
    LstUpdAll(window);
    WinFolUpdBlw(window, fol);
}

void WinFolAct(WindowRef window, Boolean active)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    WinFolPot port(window);
    (void)InvalWindowRect(window, &fol->rfc.lst.rect);  // fails only for a null window or rectangle
    WinFolCtlHilBar(window, active);
    if (fol->barShw[kFolBarQfl])
        WinFolTedAct(window, active, true);
}

void WinFolRsz(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    WinFolPot port(window);
    WinFolLstClcVrw(window);
    WinFolCtlAdjScl(window);
    // While triTracking is set, only the geometry and the scroll bars follow; the other controls
    // and the filter fields wait.
    if (!fol->rfc.lst.triTracking) {
        WinFolCtlAdjSws(window);
        WinFolCtlAdjBar(window);
        WinFolTedAdj(window);
        WinFolTedAct(window, true, fol->barShw[kFolBarQfl] != 0);
        WinFolCtlShw(window);
    }
    LstInt(window);
}

void WinFolPgw(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    WinFolPot port(window);
    WinFolLstClmClc(window);
    WinFolCtlAdjItm(window);
    WinFolCtlAdjExt(window);
    // Taken before WinFolRsz, so the area marked is the list as it stood ahead of the relayout.
    // The 15 pixels added equal the bottomBand set in WinFolNew.
    Rect list = fol->rfc.lst.rect;
    list.bottom = SInt16(list.bottom + 15);
    (void)InvalWindowRect(window, &list);  // fails only for a null window or rectangle
    WinFolRsz(window);
}
