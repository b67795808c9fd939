#include "folder_windows/folder_zoom.h"

#include <algorithm>

#include "folder_windows/folder_records.h"
#include "folder_windows/folder_window_events.h"
#include "shell/scrolling.h"
#include "shell/window_globals.h"
#include "shell/scroll_values.h"

void WinFolZomClc(WindowRef window, SInt16 *width, SInt16 *height)
{
    const WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    const SInt32 cw = WinBasChrWid(kFntLst);
    const SInt32 hw = global_fnt[kFntLst] ? global_fnt[kFntLst]->half_width : cw / 2;
    const WinLst &lst = fol->rfc.lst;
    const SInt32 row = std::max<SInt32>(1, WinGetHgt(window));
    const SInt32 head = lst.headHeight;
    const SInt64 rows = SInt64(WinGetSclMax(window)) + std::max<SInt32>(lst.shownRows, 5);
    SInt64 h = rows * row + head;
    const Rect &s = WinBasWin().scr_usable;
    const SInt32 screen = s.bottom - s.top;
    if (h > screen)
        h = (std::max<SInt32>(0, screen - head) / row) * row + head;
    *width = SInt16(std::min<SInt64>(0x7FFF, SInt64(cw) * fol->clmChr + hw + 15));
    *height = SInt16(std::min<SInt64>(0x7FFF, h));
}

void WinFolZomPst(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    WinFolPot port(window);
    if (ControlRef bar = fol->rfc.lst.hScroll) {
        SclExcHri(&fol->rfc.lst.rect, SInt16(CtlLngGetVal(bar)));
        CtlLngSetVal(bar, 0);
    }
    // Laid out for the new size as after a grow, and drawn again whole: a
    // taller list may scroll back to fill itself, the row the old bottom
    // edge cut stands whole now, and the old corner between the scroll bars
    // lies inside the list.
    WinFolPgw(window);
    Rect all;
    GetWindowPortBounds(window, &all);
    (void)InvalWindowRect(window, &all);  // fails only for a null window or rectangle
}
