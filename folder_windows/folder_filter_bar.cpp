#include "folder_windows/folder_filter_bar.h"

#include "folder_windows/folder_controls.h"
#include "folder_windows/folder_layout.h"
#include "folder_windows/folder_records.h"

void WinFolTedClcCel(Rect *cell, WindowRef window, SInt16 field)
{
    Rect reset;
    WinFolCtlClcExt(&reset, window, kFolCtlQflRst);
    // Seven shares left of Reset: two each for subject and address, the rest
    // for the body.
    const SInt16 w = SInt16(reset.left - 4), u = SInt16(w / 7);
    const SInt16 x0 = field == kFolTedSbj ? 0 : field == kFolTedAdr ? SInt16(2 * u) : SInt16(4 * u);
    const SInt16 x1 = field == kFolTedSbj ? SInt16(2 * u) : field == kFolTedAdr ? SInt16(4 * u) : w;
    *cell = Rect{reset.top, x0, reset.bottom, x1};
}

SInt16 WinFolTedInt(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || WinFolFal(kFolStpTed))
        return kErrMemory;
    for (SInt16 i = 0; i < kFolTedCnt; i++)
        WinFolTedClcCel(&fol->tedRct[i], window, i);
    fol->tedAct = -1;
    return 0;
}

void WinFolTedAdj(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    for (SInt16 i = 0; i < kFolTedCnt; i++) {
        InvalWindowRect(window, &fol->tedRct[i]);
        WinFolTedClcCel(&fol->tedRct[i], window, i);
        InvalWindowRect(window, &fol->tedRct[i]);
    }
}

void WinFolTedAct(WindowRef window, Boolean, Boolean invalidate)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !invalidate)
        return;
    for (const Rect &cell : fol->tedRct)
        InvalWindowRect(window, &cell);
}

void WinFolUne(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || fol->extVis < 0)
        return;
    if (fol->dspModSav >= 0)
        fol->dspMod = fol->dspModSav;
    fol->dspModSav = -1;
    fol->extVis = -1;
}
