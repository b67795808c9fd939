/*
 * Carries view settings between a mailbox record and its folder window, and works out where a new
 * window is placed. Loading and saving both pass through WinFolMbxAdjSrt, so an unusable primary
 * key is replaced on either way. Changes only set global_mbx->dirty; nothing is written to disk
 * here.
 */
#include "folder_windows/folder_view_settings.h"

#include <cstring>

#include "folder_windows/folder_records.h"
#include "shell/window_globals.h"

namespace {

constexpr SInt16 kFolSrtDat = 6;  // the date column, the default key
constexpr SInt16 kFolSrtMbx = 5;  // the mailbox column, virtual mailboxes only
constexpr SInt16 kFolOfsH = 20;
constexpr SInt16 kFolOfsV = 18;

SInt16 WinFolOfsStpClc(SInt16 room, SInt16 size, SInt16 step, UInt16 open)
{
    // With room 1024, size 500 and step 20 there are 26 steps, so 27 open windows give 27 % 26 = 1
    // step, 20 pixels. The test below also keeps the remainder from dividing by zero.
    const int steps = (room - size) / step;
    return steps > 0 ? SInt16((open % steps) * step) : 0;
}

}  // namespace

bool WinFolSrtKeyIssLgl(SInt16 key, const Mbx *mbx)
{
    // The sign is dropped, so -6 is as good as 6; the int also holds the negation of -32768.
    const int k = key < 0 ? -key : key;
    return k == 1 || k == 3 || k == 4 || k == 6 || k == 7 || (k == kFolSrtMbx && mbx && FleMbxIssVtl(mbx));
}

void WinFolMbxAdjSrt(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    Mbx *mbx = fol && fol->toc ? fol->toc->mbx : nullptr;
    if (!fol || WinFolSrtKeyIssLgl(fol->srtKey, mbx))
        return;
    fol->srtKey = fol->srtKe2 = kFolSrtDat;
    if (mbx) {
        mbx->sort = kFolSrtDat;
        mbx->set.sort2 = kFolSrtDat;
    }
    if (global_mbx)
        global_mbx->dirty = 1;
}

void WinFolMbxLod(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    Mbx *mbx = fol && fol->toc ? fol->toc->mbx : nullptr;
    if (!mbx)
        return;
    fol->srtKey = mbx->sort;
    fol->srtKe2 = SInt16(mbx->set.sort2);
    // The keys must be in the window before this call, as the check reads them there.
    WinFolMbxAdjSrt(window);
    std::memcpy(fol->clmWid, mbx->width, sizeof fol->clmWid);
    std::memcpy(fol->barShw, mbx->display, sizeof fol->barShw);
    fol->dspMod = mbx->thread;
}

void WinFolMbxSav(WindowRef window)
{
    // Repaired first, so that the comparison and the copy below see usable keys.
    WinFolMbxAdjSrt(window);
    WinFolRfc *fol = WinFolGet(window);
    Mbx *mbx = fol && fol->toc ? fol->toc->mbx : nullptr;
    if (!mbx)
        return;
    // A filtered flat view is never stored: the mode the user chose is kept.
    const SInt8 mode = fol->dspMod < 0 && fol->dspModSav >= 0 ? fol->dspModSav : fol->dspMod;
    // The record keeps the second key unsigned, so the window's is cast before comparing: -6
    // matches a stored 65530.
    const bool changed = mbx->sort != fol->srtKey || mbx->set.sort2 != UInt16(fol->srtKe2) ||
                         std::memcmp(mbx->width, fol->clmWid, sizeof fol->clmWid) != 0 ||
                         std::memcmp(mbx->display, fol->barShw, sizeof fol->barShw) != 0 || mbx->thread != mode;
    if (!changed)
        return;
    mbx->sort = fol->srtKey;
    mbx->set.sort2 = UInt16(fol->srtKe2);
    std::memcpy(mbx->width, fol->clmWid, sizeof fol->clmWid);
    std::memcpy(mbx->display, fol->barShw, sizeof fol->barShw);
    mbx->thread = mode;
    if (global_mbx)
        global_mbx->dirty = 1;
}

void WinFolOfs(Rect *rect, SInt16 width, SInt16 height, Boolean back)
{
    if (!rect)
        return;
    Rect s;
    WinScrUsb(&s);
    const UInt16 open = WinBasWin().n_fol;
    SInt16 dh = WinFolOfsStpClc(SInt16(s.right - s.left), width, kFolOfsH, open);
    SInt16 dv = WinFolOfsStpClc(SInt16(s.bottom - s.top), height, kFolOfsV, open);
    // The step is worked out anew from the present window count, so it undoes an earlier one only
    // if that count, the size and the screen give the same result.
    if (back) {
        dh = SInt16(-dh);
        dv = SInt16(-dv);
    }
    OffsetRect(rect, dh, dv);
}
