/*
 * Builds the signature window, a list of signatures above a text pane, and answers its clicks,
 * keys, menu commands, redraws and drags through slots and two tables handed to the tool window
 * code. The selection lives in the window's record as selPos and selEmt, and focus says whether
 * the list, the rename field or the pane takes input. WinSigRep is the usual way to change the
 * selection: it stores the pane's text in the old signature before loading the new one. After the
 * list changes, WinSigLstAft must refresh the row count and geometry before the window is redrawn.
 */
#include "tool_windows/signature_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/error_codes.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/date_time.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/list_menus.h"
#include "shell/list_saving.h"
#include "shell/menu_commands.h"
#include "shell/scroll_values.h"
#include "shell/tool_window_hooks.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_globals.h"
#include "shell/window_stand_ins.h"
#include "store/store_reports.h"
#include "tool_windows/signature_names.h"
#include "tool_windows/signature_pane.h"
#include "tool_windows/signature_rename.h"
#include "tool_windows/tool_list_frame.h"
#include "tool_windows/tool_window_base.h"
#include "views/control_routines.h"
#include "views/list_scrolling.h"
#include "views/list_view.h"
#include "views/text_view.h"

namespace {

constexpr SInt16 kSigHedHgt = 26;
constexpr SInt16 kSigIcn = 219;
constexpr SInt16 kSigSclWid = 15;  // the scroll bar's column at the right
constexpr SInt16 kSigCsrIbm = 1;  // the I-beam

const TolLstDef &SigDef() { return *TolLstDefGet(kWinKndSig); }
extern const TolLstOps kSigOps;
extern const TolWinDef kSigWin;

PavLst *SigLst() { return global_sig ? global_sig->list : nullptr; }

SInt32 SigCnt() { return SInt32(PavLstCnt(SigLst())); }

Sig *SigAt(void *element) { return element ? static_cast<Sig *>(static_cast<PavLstEmt *>(element)->data) : nullptr; }

Rect SigPort(WindowRef window)
{
    Rect r;
    GetWindowPortBounds(window, &r);
    return r;
}

// The list font: what rows and the rename field are drawn in.
void SigLstFnt()
{
    const FntGbl *f = global_fnt[kFntApp];
    TextFont(f ? f->font : 1);
    TextSize(f && f->size > 0 ? f->size : 12);
    TextFace(0);
}

// ---------------------------------------------------------------- geometry

void SigLstClcVrw(WindowRef window, WinSigRfc *rfc)
{
    const Rect w = SigPort(window);
    WinLst &lst = rfc->rfc.lst;
    const SInt32 rows = SigDef().rows;
    lst.pageRows = rows;
    // With 5 rows to a page and 2 signatures, pageRows is 5 and shownRows is 2.
    lst.shownRows = std::min<SInt32>(rows, lst.rowCount);
    // The height covers a full page even when fewer signatures exist, so the pane below keeps its
    // place as the list grows.
    lst.rect = Rect{kSigHedHgt, 0, SInt16(kSigHedHgt + rows * WinGetHgt(window)), SInt16(w.right - kSigSclWid)};
}

// The default size: eighty characters of the compose font wide, five rows
// of the list and five lines of text high.
Rect SigDftSiz()
{
    const SInt16 width = SInt16(80 * WinBasChrWid(kFntCmp) + 8);
    const SInt16 height = SInt16(5 * (WinBasRowHgt(kWinHgtTol) + WinBasRowHgt(kWinHgtCmp)) + 35);
    return Rect{0, 0, height, std::max(width, TolLstCtlWid(SigDef()))};
}

// ---------------------------------------------------------------- drawing

// The start of a text as one line: line ends shown as blanks.
std::string SigPrv(const Sig *sig)
{
    if (!sig->text || !*sig->text)
        return std::string();
    const long n = std::min<long>(GetHandleSize(sig->text), 255);
    std::string line(*sig->text, size_t(n));
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

// The preview's rectangle in row coordinates, right of the name from a third
// of the window's width.
Rect SigPrvRct(WindowRef window, const Rect &name, const std::string &line)
{
    const Rect w = SigPort(window);
    Rect r = name;
    r.left = SInt16(w.right / 3);
    // In a window 600 wide the preview starts at 200; text 100 wide ends it at 302, while text 900
    // wide is stopped at 585.
    r.right = SInt16(std::min<SInt32>(r.left + TextWidth(line.data(), 0, SInt16(line.size())) + 2, w.right - 15));
    return r;
}

void SigLstDrwEmt(void *, void *element, WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    Sig *sig = SigAt(element);
    if (!rfc || !sig)
        return;
    const Rect w = SigPort(window);
    // The name being edited is the field's to draw.
    const bool editing = rfc->focus == kSigFocRen && sig->selected;
    static const unsigned char kNone[] = {0};
    Rect name;
    // During a rename the row is drawn with an empty name, as the field lies over that place.
    TolLstDrwRow(window, SigDef(), kSigIcn, sig->selected, editing ? kNone : sig->name, &name,
                 SInt16(w.right - 16));
    // The rectangle is then worked out again from the real name, since the row was drawn with an
    // empty one.
    if (editing)
        TolLstNamRct(window, SigDef(), sig->name, &name);
    SigLstFnt();
    const std::string line = SigPrv(sig);
    if (line.empty() || !sig->text)
        return;
    const Rect r = SigPrvRct(window, name, line);
    if (r.right <= r.left)
        return;
    EraseRect(&r);
    RgnHandle clip = NewRgn(), old = NewRgn();
    GetClip(old);
    RectRgn(clip, &r);
    // Cutting the preview with the clip already in force keeps drawing inside whatever the caller
    // allowed.
    SectRgn(clip, old, clip);
    SetClip(clip);
    FontInfo info;
    GetFontInfo(&info);
    const SInt16 lineHeight = SInt16(info.ascent + info.descent);
    ForeColor(blackColor);
    // This centres the line in the row: ascent 12, descent 4 and a row of 20 give 8 + 10 - 4 = 14,
    // so the text fills 2 to 18.
    MoveTo(SInt16(r.left + 2), SInt16(lineHeight / 2 + WinGetHgt(window) / 2 - info.descent));
    DrawText(line.data(), 0, SInt16(line.size()));
    SetClip(old);
    DisposeRgn(clip);
    DisposeRgn(old);
}

// The line under the list, short of the scroll bar while active.
void SigDrwLin(WindowRef window, WinSigRfc *rfc)
{
    const Rect w = SigPort(window);
    const Boolean active = IsWindowHilited(window);
    RGBForeColor(&global_col->col[3]);
    MoveTo(0, rfc->rfc.lst.rect.bottom);
    LineTo(SInt16(active ? w.right - kSigSclWid : w.right), rfc->rfc.lst.rect.bottom);
    ForeColor(blackColor);
}

// ---------------------------------------------------------------- clicks

// Which part of a row the point is on: 1 icon, 2 name, 3 text, 0 none.
int SigHit(WindowRef window, SInt32 row, Point where)
{
    if (row < 0 || row >= SigCnt())
        return 0;
    Rect icon, name, text;
    LstIcnRct(&icon, window, row);
    WinSigRowRct(window, row, &name, &text);
    if (PtInRect(where, &icon))
        return 1;
    // The name is tested before the text, so where a long name reaches into the preview the click
    // belongs to the name.
    if (PtInRect(where, &name))
        return 2;
    return PtInRect(where, &text) ? 3 : 0;
}

Point SigGlb(WindowRef window, Point p)
{
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    LocalToGlobal(&p);
    SetPort(saved);
    return p;
}

// Returns false when the window was active or the click was used by the field or a drag, and true
// otherwise. The order matters: an open rename is settled first, then the row is selected, and
// only then is the mouse watched to tell a drag from a click.
Boolean SigLstClk(WindowRef window, WinSigRfc *rfc, Point where, EventModifiers modifiers)
{
    const Boolean wasActive = IsWindowHilited(window);
    const SInt32 row = LstClkRow(window, where);
    const int hit = SigHit(window, row, where);
    rfc->clkIcn = hit == 1 ? 1 : 0;
    if (rfc->focus == kSigFocRen) {
        if (WinSigTedClk(window, where, modifiers))
            return false;
        if (hit == 1 && row == rfc->selPos)
            return false;
        // The commit has to come before the selection is dropped, because it writes into the
        // selected signature.
        WinSigTedCls(window);
        WinSigRep(window, -1);
        WinSigUpd(window);
    }
    rfc->renPnd = hit == 2 ? 1 : 0;
    if (!hit) {
        rfc->renPnd = 0;
        // Empty space clears the selection in an active window; in an inactive one the click
        // leaves it alone.
        if (wasActive) {
            WinSigRep(window, -1);
            WinSigUpd(window);
        }
        return !wasActive;
    }
    WinSigWeeDea(window);
    WinSigRep(window, row);
    WinSigUpd(window);
    const Point global = SigGlb(window, where);
    // From here a moved mouse means a drag of the row, so a waiting rename is dropped and the name
    // click does not open the field afterwards.
    if (WaitMouseMoved(global)) {
        WinSigTicRst(window);
        if (const SInt16 err = TolLstDrgBgn(window, SigDef(), rfc->selEmt, row, WinSigSel(rfc)->name, global))
            DlgInfNew(kDlgInfKndCau, err, nullptr);
        return false;
    }
    if (rfc->renPnd) {
        Rect name, text;
        WinSigRowRct(window, row, &name, &text);
        if (global_csr && global_csr->mse_rgn) {
            const Point tl = SigGlb(window, Point{name.top, name.left});
            // The region is the name's rectangle in global coordinates: the corner is converted
            // and the size added, so a name 80 wide at global 340 reaches to 420.
            SetRectRgn(global_csr->mse_rgn, tl.h, tl.v, SInt16(tl.h + name.right - name.left),
                       SInt16(tl.v + name.bottom - name.top));
        }
        // The delay starts now, after the button came up without a drag.
        global_win->tmr_sig_ren = WinSigTic();
    }
    return !wasActive;
}

// ---------------------------------------------------------------- slots

Boolean SigCon(WindowRef window, ControlRef control, SInt16 part, Point where, EventModifiers modifiers)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc)
        return true;
    // This call may change the control, the point and the part, so the tests below must follow it.
    control = TolWinConFnd(window, control, &where, &part);
    if (control && (part == kControlButtonPart || part == kControlCheckBoxPart)) {
        TolLstConBtn(control, where, kSigOps);
        WinSigCtlHil(window, IsWindowHilited(window));
        return true;
    }
    if (control && ((part >= kControlUpButtonPart && part <= kControlPageDownPart) || part == kControlIndicatorPart)) {
        // The field is placed once over its row and does not scroll along, so it is closed before
        // the rows move.
        if (rfc->focus == kSigFocRen) {
            WinSigTedCls(window);
            WinSigUpd(window);
        }
        LstScl(control, where, part, false);
        return false;
    }
    if (control && part != kControlNoPart)
        return true;
    if (PtInRect(where, &rfc->rfc.lst.rect)) {
        const Boolean front = SigLstClk(window, rfc, where, modifiers);
        WinSigCtlHil(window, IsWindowHilited(window));
        return front;
    }
    // Committing here turns the focus to the text, which WinSigWeeClk requires before it takes a
    // click.
    if (rfc->focus == kSigFocRen) {
        WinSigTedCls(window);
        WinSigUpd(window);
    }
    if (!PtInRect(where, &rfc->paneRct))
        return true;
    const Boolean front = WinSigWeeClk(window, where, modifiers);
    CsrSet();
    return front;
}

void SigAct(WindowRef window, Boolean active)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc)
        return;
    // Closing the field activates the pane, so it has to happen before the pane is put to sleep
    // below.
    if (!active && rfc->focus == kSigFocRen)
        WinSigTedCls(window);
    if (active && WinSigSel(rfc))
        WinSigWeeAct(window);
    else
        WinSigWeeDea(window);
    WinSigWeeUpd(window);
    (void)InvalWindowRect(window, &rfc->rfc.lst.rect);  // fails only for a null window or rectangle
    TolLstSclAdj(window);
    WinSigCtlHil(window, active);
}

void SigCls(WindowRef window) { TolWinCls(kSigWin, window); }

// What is being edited, into the signature, before the window goes.
SInt16 SigKep(WindowRef window)
{
    WinSigTedCls(window);
    WinSigWeeKep(window);
    return 0;
}

void SigClsAft()
{
    global_win->n_sig = 0;
    // The timer is global and outlives the window's record, so it is disarmed here.
    global_win->tmr_sig_ren = kWinTmrNone;
    WinSigDrt();
}

void SigIdl(WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc || !IsWindowHilited(window))
        return;
    if (rfc->focus == kSigFocTxt)
        WEIdle(nullptr, rfc->pane);
    // A due rename starts here; otherwise the idle time goes to the caret of an open field.
    if (WinSigTicDue())
        WinSigTedEnt(window);
    else
        WinSigTedIdl(window);
}

// Up, Down and Tab over the rows.
void SigLstKey(WindowRef window, WinSigRfc *rfc, SInt16 character, SInt16 modifiers)
{
    TolLstKey(window, kSigOps, character, UInt16(modifiers), rfc->selPos, SigCnt());
    WinSigUpdOlyCts(window);
}

void SigKey(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc)
        return;
    if (character == 3)
        character = 13;
    switch (character) {
    case 9: {
        // Tab out of the rename field commits it and moves on, as from the
        // list; only in the text pane is it typed.
        const SInt16 focus = rfc->focus;
        WinSigTicRst(window);
        WinSigTedCls(window);
        // The saved focus decides, because closing the field has already turned the current one to
        // the text.
        if (focus != kSigFocTxt) {
            rfc->renPnd = 0;
            SigLstKey(window, rfc, character, modifiers);
        } else {
            WinSigWeeKey(window, character, modifiers);
        }
        return;
    }
    case 27:
        WinSigTicRst(window);
        if (rfc->focus == kSigFocRen) {
            WinSigTedCls(window);
            return;
        }
        // With no open field Escape goes on, but the rename is disarmed and the pane ignores the
        // key, so nothing is typed.
        break;
    case 30:
    case 31:
        // Up and Down step through the rows only while the list has the focus; otherwise they go
        // on as ordinary keys.
        if (rfc->focus == kSigFocLst) {
            SigLstKey(window, rfc, character, modifiers);
            return;
        }
        break;
    default: break;
    }
    if (rfc->focus == kSigFocLst)
        WinSigTedEnt(window);
    else if (rfc->focus == kSigFocTxt)
        WinSigWeeKey(window, character, modifiers);
    // This is a separate test, not an else: the key that starts an armed rename also goes to the
    // field just opened, where a typed letter replaces the fully selected name.
    if (rfc->focus == kSigFocRen)
        WinSigTedKey(window, character, modifiers);
}

void SigCsr(WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc)
        return;
    SetPortWindowPort(window);
    Point mouse;
    GetMouse(&mouse);
    if (CsrInnRct(window, mouse, &rfc->paneRct)) {
        if (!WEAdjustCursor(SigGlb(window, mouse), global_csr ? global_csr->mse_rgn : nullptr, rfc->pane))
            CsrSetAlt(kSigCsrIbm);
        return;
    }
    InitCursor();
}

Boolean SigMnuSel(WindowRef window, UInt32 command, std::uintptr_t)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc)
        return false;
    switch (command) {
    case kMnuCmdCls: SigCls(window); return true;
    case kMnuCmdDel: WinSigLstDel(window); return true;
    default: break;
    }
    // Commands 16 to 23 except 20 are taken here, and they count as handled even when the list has
    // the focus and nothing is done.
    if (command < MnuCmdQut(16) || command > MnuCmdQut(23) || command == MnuCmdQut(20))
        return false;
    if (rfc->focus == kSigFocTxt)
        WinSigWeeMnu(window, command);
    else if (rfc->focus == kSigFocRen)
        WinSigTedMnu(window, command);
    return true;
}

void SigSlt(WinRfc *rfc)
{
    WinRfc &r = *rfc;
    LstNavLstSet(r.lst);
    r.lst.headHeight = kSigHedHgt;
    r.lst.drawRow = SigLstDrwEmt;
    r.update = WinSigUpd;
    r.content = SigCon;
    r.activate = SigAct;
    r.close = SigCls;
    r.idle = SigIdl;
    r.key = SigKey;
    r.cursor = SigCsr;
    r.menu = SigMnuSel;
}

void SigAdd(WindowRef window) { WinSigLstNew(window, nullptr); }

void SigMov(WindowRef window, SInt32 row)
{
    WinSigRep(window, row);
    WinSigLstAft(window);
    WinSigUpd(window);
    WinSigDrt();
    MnuRstSig();
}

// Drags are taken only while a signature is selected.
Boolean SigDrgOk(WindowRef window)
{
    const WinSigRfc *rfc = WinSigGet(window);
    return rfc && rfc->selEmt;
}

// Text dragged over the pane is the text engine's to follow.
void SigDrgTxt(WindowRef window, DragTrackingMessage message, DragRef drag)
{
    // A drag the text refuses is answered to the drag itself.
    (void)WETrackDrag(message, drag, false, WinSigGet(window)->pane);
}

[[nodiscard]] OSErr SigDrpTxt(WindowRef window, DragRef drag)
{
    if (WEReceiveDrag(drag, false, WinSigGet(window)->pane) != noErr)
        return dragNotAcceptedErr;
    WinSigDrt();
    return noErr;
}

// Rows move by dragging in the 'Csig' flavor, text drops into the pane.
const TolLstOps kSigOps = {&kSigWin, SigLst, SigAdd,  WinSigLstDup, WinSigLstDel, WinSigRep,
                           SigMov,   nullptr, SigDrgOk, SigDrgTxt,    SigDrpTxt};
void SigSlt(WinRfc *rfc);
const TolWinDef kSigWin = {kWinKndSig, sizeof(WinSigRfc), kWindowDocumentProc, SigSlt, SigCls, FleSigRscRed,
                           FleSigRscWrt, SigKep, WinSigRls, SigClsAft, true, TolLstDrgHdr, TolLstRcvHdr};

}  // namespace

// ---------------------------------------------------------------- the window's calls

WinSigRfc *WinSigGet(WindowRef window)
{
    return reinterpret_cast<WinSigRfc *>(TolWinRfc(window, kSigWin));
}

Sig *WinSigSel(const WinSigRfc *rfc) { return rfc ? SigAt(rfc->selEmt) : nullptr; }

// The order is fixed by what each step reads: geometry before controls and pane, the first
// selection before the pane is loaded, the pane before drags can reach it. Once the window exists,
// each failing step leaves through TolWinFal.
WindowRef WinSigNew()
{
    auto *rfc = static_cast<WinSigRfc *>(TolWinRfcNew(kSigWin));
    if (!rfc)
        return nullptr;
    rfc->selPos = -1;
    rfc->focus = kSigFocLst;

    // The saved place's corner, at the default size.
    const Rect size = SigDftSiz();
    TolWinPlc place = TolWinPlcRed(kSigWin);
    Rect &b = place.bounds;
    // A saved corner of top 50, left 20 with a size of 185 by 568 gives bottom 235 and right 588;
    // a corner that fails the check falls back to the default place.
    if (place.saved && TolLstPlcOk(b, size.bottom))
        b = Rect{b.top, b.left, SInt16(b.top + size.bottom), SInt16(b.left + size.right)};
    else
        b = TolLstPlcDft(size.right, size.bottom);
    WindowRef window = TolLstWinNew(kSigOps, place, rfc);
    if (!window)
        return nullptr;
    rfc->rfc.lst.rowCount = SigCnt();
    SigLstClcVrw(window, rfc);
    if (const SInt16 err = TolLstCtlNew(window, SigDef(), rfc->ctl, Rect{0, 0, 16, 16}))
        return TolWinFal(kSigWin, window, err);
    if (const SInt16 err = WinSigTedInt(window))
        return TolWinFal(kSigWin, window, err);
    if (const SInt16 err = WinSigWeeInt(window))
        return TolWinFal(kSigWin, window, err);
    FleSigSel(0);
    rfc->selPos = SigCnt() > 0 ? 0 : -1;
    // An empty list leaves selPos at -1 and no element, and the pane then merely goes inactive.
    rfc->selEmt = SigLst() && rfc->selPos == 0 ? SigLst()->head : nullptr;
    if (const SInt16 err = WinSigWeeIntCts(window))
        return TolWinFal(kSigWin, window, err);
    if (const SInt16 err = TolWinDrgIns(kSigWin, window, &kSigOps))
        return TolWinFal(kSigWin, window, err);
    WinSigLstAft(window);
    for (ControlRef c : rfc->ctl)
        if (c)
            ShowControl(c);
    ShowControl(rfc->rfc.lst.vScroll);
    global_win->n_sig = 1;
    global_win->tmr_sig_ren = kWinTmrNone;
    WinSigCtlHil(window, false);
    return window;
}

void WinSigLstAft(WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc)
        return;
    rfc->rfc.lst.rowCount = SigCnt();
    SigLstClcVrw(window, rfc);
    TolLstSclAdj(window);
    LstInt(window);
}

void WinSigRowRct(WindowRef window, SInt32 position, Rect *name, Rect *text)
{
    WinSigRfc *rfc = WinSigGet(window);
    const Sig *sig = FleSigFndBct(position);
    *name = *text = Rect{0, 0, 0, 0};
    // An unknown position leaves both rectangles empty, and a point is in neither.
    if (!rfc || !sig)
        return;
    SetPortWindowPort(window);
    TolLstRowNamRct(window, SigDef(), sig->name, position, name);
    const std::string line = SigPrv(sig);
    if (!line.empty()) {
        SigLstFnt();
        *text = SigPrvRct(window, *name, line);  // the list starts at the window's left edge
    }
}

// Moves the selection to position, or to none for -1. The pane's text is stored first, while
// selEmt still names the signature it belongs to; doing it later would write it into the new one.
void WinSigRep(WindowRef window, SInt32 position)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc)
        return;
    WinSigWeeKep(window);
    if (position >= SigCnt())
        position = -1;
    FleSigSel(position);
    rfc->selPos = position;
    rfc->selEmt = nullptr;
    if (position >= 0) {
        PavLst *list = SigLst();
        PavLstFndEmtBct(&list, &rfc->selEmt, position);
    }
    if (const SInt16 err = WinSigWeeIntCts(window))
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    WinSigCtlHil(window, IsWindowHilited(window));
}

void WinSigCtlHil(WindowRef window, Boolean active)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc)
        return;
    TolLstCtlHil(window, rfc->ctl, active, rfc->selPos >= 0, SigCnt() > 1);
}

void WinSigUpd(WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc)
        return;
    TolWinUpdCtl(window);
    SigDrwLin(window, rfc);
    LstUpdAllCb(window);
    // The rows are painted first because the open field lies on top of one of them.
    WinSigTedUpd(window);
    WinSigWeeUpd(window);
    WinAccUpdAqa(window);
}

// Lighter than WinSigUpd: the controls and the rename field are left out, which suits moves by key
// from the list, where no field is open.
void WinSigUpdOlyCts(WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc)
        return;
    SetPortWindowPort(window);
    SigDrwLin(window, rfc);
    LstUpdAllCb(window);
    WinSigWeeUpd(window);
    WinAccUpdAqa(window);
}

void WinSigDrt()
{
    if (global_sig)
        global_sig->dirty = 1;
}

void WinSigLstNew(WindowRef window, ConstStr255Param name)
{
    if (!window) {
        window = TolWinOpn(kWinKndSig, WinSigNew);
    }
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc || !SigLst())
        return;
    WinSigTedCls(window);
    Sig *sig = FleSigNew();
    // The name is made before the signature joins the list, so the uniqueness check does not meet
    // the signature itself.
    if (sig)
        SigNamNew(sig->name, name);
    // Until PavLstCat succeeds the signature belongs to this call, so a failure frees its text and
    // then the record.
    if (!sig || PavLstCat(SigLst(), sig, 0)) {
        if (sig) {
            DisposeHandle(sig->text);
            std::free(sig);
        }
        DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
        return;
    }
    WinSigDrt();
    WinSigLstAft(window);
    TolLstEnd(window);
    // New signatures go to the end: with 4 in the list the new one is at position 3.
    WinSigRep(window, SigCnt() - 1);
    WinSigUpd(window);
    WinSigTedOpn(window);
    WinSigUpd(window);
}

void WinSigLstDup(WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!WinSigSel(rfc))
        return;
    WinSigTedCls(window);
    // Unsaved edits go into the source first, so the copy includes them.
    WinSigWeeKep(window);
    const Sig *source = WinSigSel(rfc);
    Str255 name;
    std::memcpy(name, source->name, size_t(source->name[0]) + 1);
    Handle text = source->text;
    // HandToHand replaces text with a handle to a fresh copy, which this call then owns and
    // disposes on each way out below.
    if (HandToHand(&text) != noErr) {
        DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
        return;
    }
    const SInt32 before = SigCnt();
    WinSigLstNew(window, name);
    // WinSigLstNew returns nothing, so the count tells whether a signature was added.
    if (SigCnt() != before + 1) {
        DisposeHandle(text);
        return;
    }
    // The pane now shows the copy; its text reaches the copy when the pane
    // is next kept.
    HLock(text);
    WESetSelection(0, 0, rfc->pane);
    const OSErr err = WEInsert(*text, GetHandleSize(text), nullptr, nullptr, rfc->pane);
    HUnlock(text);
    DisposeHandle(text);
    if (err)
        DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
    WESetSelection(0, 0, rfc->pane);
    WinSigDrt();
    WinSigUpd(window);
}

void WinSigLstDel(WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    // At least two signatures are needed, so the list cannot be emptied here, and the question is
    // asked last, when deleting is possible.
    if (!rfc || !rfc->selEmt || SigCnt() < 2 || !TolLstAsk(SigDef()))
        return;
    WinSigTicRst(window);
    WinSigTedCls(window);
    // The next selection is worked out from the old position and count, before the deletion
    // changes them.
    const SInt32 next = TolLstDelNxt(rfc->selPos, SigCnt());
    PavLstEmt *gone = rfc->selEmt;
    rfc->selEmt = nullptr;  // nothing is kept into the freed signature
    rfc->selPos = -1;
    PavLstDel(SigLst(), gone, FleSigFre);
    WinSigLstAft(window);
    WinSigRep(window, next);
    WinSigUpd(window);
    MnuRstSig();
    WinSigDrt();
}

void WinSigRls(WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc)
        return;
    if (rfc->tedNam)
        TEDispose(rfc->tedNam);
    WeeFre(rfc->pane);
    CtlLngDet(rfc->rfc.lst.vScroll);
    // Cleared pointers let later calls on this record find no field, pane or scroll bar.
    rfc->tedNam = nullptr;
    rfc->pane = nullptr;
    rfc->rfc.lst.vScroll = nullptr;
}

OSErr WinSigRcvHdr(WindowRef window, void *, DragRef drag)
{
    return TolLstRcvHdr(window, const_cast<TolLstOps *>(&kSigOps), drag);
}

// Fills the hooks through which other code opens or finds this window, adds a signature and starts
// an armed rename.
void WinSigHokIns()
{
    global_sig_hok.opn = TolWinOpnHok<kWinKndSig, WinSigNew>;
    global_sig_hok.fnd = TolWinFndHok<kWinKndSig>;
    global_sig_hok.mnuFleNew = WinSigLstNew;
    global_sig_hok.tedEnt = WinSigTedEnt;
}
