/*
 * Measures the fonts of the text areas and derives row heights, icon place and baselines from the
 * results. FntInt drives it: FntIntInt fills each record from a scratch port, FntIntRow then reads
 * the records into global_win, and FntInt_baseline finishes each record. FntIntInt has to come
 * first, because both later steps read the line height it stores.
 */
#include "shell/font_records.h"

#include "platform/quickdraw/quickdraw.h"
#include "store/accounts.h"

#include <algorithm>
#include <cstring>

namespace {

// Size of a font of the common settings: the low 16 bits of its word in the
// common block.
SInt16 FntAcoSiz(const AcoCmn *cmn, int offset) { return SInt16(UInt16(FleAcoBlkGet(cmn->blk, offset))); }

SInt16 FntAcoNum(const AcoCmn *cmn, int text)
{
    Str255 name = {0};
    if (const char *t = cmn->txt[text]) {
        // A Pascal string keeps its length in one byte, so a longer name is cut to 255 bytes.
        size_t n = std::min<size_t>(std::strlen(t), 255);
        name[0] = UInt8(n);
        std::memcpy(name + 1, t, n);
    }
    SInt16 num = 0;
    GetFNum(name, &num);
    return num;
}

SInt16 FntTxtWid(const char *text) { return TextWidth(text, 0, SInt16(std::strlen(text))); }

// Read and compose line heights: the height of one line of the styled-text
// view in that font, ascent + descent + leading.
SInt16 FntIntWee(const FntGbl *fnt) { return FntHgtSaf(SInt16(fnt->line_height + fnt->leading), fnt->size); }

}  // namespace

SInt16 FntHgtSaf(SInt16 h, SInt16 size)
{
    if (h > 0)
        return h;
    return size > 0 ? size : 12;
}

void FntIntInt(FntGbl *fnt, SInt16 font, SInt16 size)
{
    fnt->font = font;
    fnt->size = size;
    CGrafPtr oldPort = nullptr;
    GDHandle oldDev = nullptr;
    GetGWorld(&oldPort, &oldDev);
    GWorldPtr scratch = nullptr;
    Rect r = {0, 0, 8, 8};
    FontInfo fi = {0, 0, 0, 0};
    SInt16 bar = 0, w = 0, zero = 0, a = 0, v = 0;
    // Without a scratch world the zeros above go into the record: bar equals w, so the font counts
    // as monospaced with width 0, and FntHgtSaf later replaces the zero height.
    if (NewGWorld(&scratch, 0, &r, nullptr, nullptr, 0) == noErr && scratch) {
        SetGWorld(scratch, nullptr);
        TextFont(font);
        TextSize(size);
        TextFace(0);
        GetFontInfo(&fi);
        bar = FntTxtWid("|");
        w = FntTxtWid("W");
        zero = FntTxtWid("0");
        a = FntTxtWid("a");
        v = FntTxtWid("v");
        // The caller's port is put back before the scratch world goes, so the current port is
        // never one that has been disposed of.
        SetGWorld(oldPort, oldDev);
        DisposeGWorld(scratch);
    }
    fnt->ascent = fi.ascent;
    fnt->descent = fi.descent;
    fnt->leading = fi.leading;
    fnt->line_height = SInt16(fi.ascent + fi.descent);
    fnt->monospaced = bar == w ? 1 : 0;
    fnt->chr_width = fnt->monospaced ? zero : SInt16((a + v) / 2);
    fnt->half_width = SInt16(fnt->chr_width >> 1);
}

// With ascent 10 and descent 2 the line height is 12 and the baseline 6 - 2 + 9 = 13: three pixels
// above the text, three below.
void FntInt_baseline(FntGbl *fnt) { fnt->baseline = SInt16(fnt->line_height / 2 - fnt->descent + 9); }

void FntIntRow(WinGbl *win, FntGbl *const fnt[kFntCnt])
{
    SInt16 lst = FntHgtSaf(fnt[kFntLst]->line_height, fnt[kFntLst]->size);
    SInt16 app = FntHgtSaf(fnt[kFntApp]->line_height, fnt[kFntApp]->size);
    win->row_hgt[kWinHgtFol] = UInt16(lst + 1);
    win->row_hgt[kWinHgtTol] = UInt16(std::max(app + 1, 18));
    win->row_hgt[kWinHgtDlg] = 15;
    win->obj_hgt = UInt16(app + 1);
    win->lst_line = UInt16(lst);
    win->fol_metric = fnt[kFntLst]->chr_width;
    SInt16 row = SInt16(win->row_hgt[kWinHgtFol]);
    SInt16 left, top;
    // Over 16 pixels the icon is centred by its full height: a line of 20 gives row 21 and top (21
    // - 16) / 2 = 2. Otherwise 9 pixels are centred: a line of 12 gives row 13 and top 2.
    if (lst > 16) {
        win->icn_col = 20;
        left = 2;
        top = SInt16((row - 16) / 2);
    } else {
        win->icn_col = 0;
        left = 1;
        top = SInt16((row - 9) / 2);
    }
    win->icn_rect = Rect{top, left, SInt16(top + 16), SInt16(left + 16)};
    win->row_hgt[kWinHgtRed] = UInt16(FntIntWee(fnt[kFntRed]));
    win->row_hgt[kWinHgtCmp] = UInt16(FntIntWee(fnt[kFntCmp]));
}

void FntInt()
{
    // One missing record leaves all of them, and the row heights, untouched.
    for (int i = 0; i < kFntCnt; i++)
        if (!global_fnt[i])
            return;
    static AcoCmn none;  // no accounts read: every area in the system font
    const AcoCmn *cmn = (global_aco && global_aco->cmn) ? global_aco->cmn : &none;
    FntIntInt(global_fnt[kFntLst], FntAcoNum(cmn, 0), FntAcoSiz(cmn, kAcoCmnSiz0));
    FntIntInt(global_fnt[kFntApp], GetAppFont(), 9);
    FntIntInt(global_fnt[kFntRed], FntAcoNum(cmn, 1), FntAcoSiz(cmn, kAcoCmnSiz0 + 4));
    FntIntInt(global_fnt[kFntCmp], FntAcoNum(cmn, 7), FntAcoSiz(cmn, kAcoCmnSiz7));
    FntIntInt(global_fnt[kFntTxt], FntAcoNum(cmn, 2), FntAcoSiz(cmn, kAcoCmnSiz0 + 8));
    FntIntInt(global_fnt[kFntSys], GetSysFont(), 12);
    if (global_win)
        FntIntRow(global_win, global_fnt);
    for (int i = 0; i < kFntCnt; i++)
        FntInt_baseline(global_fnt[i]);
}
