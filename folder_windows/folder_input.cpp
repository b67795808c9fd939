/*
 * Turns clicks, pointer movement, keys and wheel turns in a folder window into list, sort, filter
 * and toolbar actions. WinFolCon tests a click against the dividers, then the controls, then the
 * rows and filter fields, and hands buttons to WinFolCon_Btn, whose result of 1 makes it
 * invalidate the list. Keys go to the filter field when one is active, otherwise to WinFolKey_Nml.
 * While a filter job runs (extRun), row clicks, sorting, Reset and a second start are refused,
 * since the job works on the same rows. The handlers share the record that WinFolGet returns and
 * take no action without it.
 */
#include "folder_windows/folder_input.h"

#include "folder_windows/folder_drag.h"

#include "folder_windows/folder_columns.h"
#include "folder_windows/folder_commands.h"
#include "folder_windows/folder_control_states.h"
#include "folder_windows/folder_dividers.h"
#include "folder_windows/folder_filter_bar.h"
#include "folder_windows/folder_filter_job.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_row_sync.h"
#include "folder_windows/folder_threading.h"
#include "folder_windows/folder_update.h"
#include "platform/events/events.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/services/sound.h"
#include "shell/cursor_region.h"
#include "shell/menu_commands.h"
#include "shell/window_globals.h"
#include "views/custom_control.h"
#include "views/list_clicks.h"
#include "views/list_keys.h"
#include "views/list_scrolling.h"
#include "views/list_selection.h"
#include "views/list_view.h"


namespace {

constexpr EventModifiers kModCmd = 0x0100, kModShf = 0x0200;
constexpr SInt16 kPrtBtn = 10, kPrtBtnClk = 57;

// A command of the window's menu slot (the commands of the folder window).
void WinFolCmd(WindowRef window, UInt32 command)
{
    const WinFolRfc *fol = WinFolGet(window);
    if (fol && fol->rfc.menu)
        fol->rfc.menu(window, command, 0);
}

void WinFolSrt(WindowRef window)
{
    if (WinFolLstSrtPrc)
        WinFolLstSrtPrc(window);
}

// The list routines take the address of the count, so it has to come from the table itself;
// without a table they get null.
SInt32 *WinFolSelCnt(WinFolRfc *fol) { return fol->toc ? reinterpret_cast<SInt32 *>(&fol->toc->selected) : nullptr; }
SInt32 *WinFolCrt(WinFolRfc *fol) { return reinterpret_cast<SInt32 *>(&fol->lstCrt); }

// A click on a column header item: the same column turns the direction,
// another one becomes the primary key (the old one the secondary).
UInt8 WinFolCon_Btn_Hdr(WindowRef window, WinFolRfc *fol, SInt16 id)
{
    // The sort keys stay as they are while a filter job runs, and 0 keeps WinFolCon from
    // invalidating the list.
    if (fol->extRun) {
        WinFolCtlAdjItmSrt(window);
        return 0;
    }
    const SInt16 key = fol->srtKey;
    // The magnitude of srtKey is a column id and its sign the direction. With srtKey at -3, a
    // click on 3 gives 3, while a click on 5 gives srtKey -5 and srtKe2 -3, so the new column
    // inherits the direction.
    if ((key < 0 ? -key : key) == id) {
        WinFolConBtn_reverse(window, true);
    } else {
        fol->srtKe2 = key;
        fol->srtKey = key < 0 ? SInt16(-id) : id;
    }
    WinFolSrt(window);
    return 1;
}

}  // namespace

void WinFolConBtn_reverse(WindowRef window, Boolean redraw)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    fol->srtKey = SInt16(-fol->srtKey);
    // The key has turned by now; redraw only decides whether the direction button's toggle
    // follows. A click on that button itself passes false.
    if (!redraw || !fol->ctl[kFolCtlSrt])
        return;
    if (PavCtlErf *erf = PavCtlErfGet(fol->ctl[kFolCtlSrt]))
        erf->toggle = erf->toggle ? 0 : 1;
    Draw1Control(fol->ctl[kFolCtlSrt]);
}

UInt8 WinFolCon_Btn(ControlRef control, Point where, Boolean tracked)
{
    WindowRef window = control ? GetControlOwner(control) : nullptr;
    WinFolRfc *fol = WinFolGet(window);
    const PavCtlErf *erf = control ? PavCtlErfGet(control) : nullptr;
    if (!fol || !erf)
        return 0;
    // A control handed in by the event loop counts as already tracked. One that WinFolCon found
    // itself is tracked here, and releasing the mouse outside it cancels the click.
    if (!tracked && !TrackControl(control, where, nullptr))
        return 0;
    const SInt16 id = erf->id;
    switch (id) {
    case kFolCtlQfl: WinFolCmd(window, MnuCmdQut(61)); return 0;
    case kFolCtlDsp:
        // 0 goes to 1, 1 to 2 and 2 back to 0; -1 stays -1, so a click cannot leave that mode, and
        // other values fall back to 0.
        fol->dspMod = fol->dspMod == -1                       ? SInt8(-1)
                      : (fol->dspMod >= 0 && fol->dspMod < 2) ? SInt8(fol->dspMod + 1)
                                                              : 0;
        WinFolCtlAdjThr(window);
        if (fol->toc)
            fol->toc->hsh_changed = 1;
        WinFolLstClc(window);
        return 1;
    case kFolCtlHdrMrk:
    case kFolCtlHdrSbj:
    case kFolCtlHdrAdr:
    case kFolCtlHdrMbx:
    case kFolCtlHdrDat:
    case kFolCtlHdrSiz: return WinFolCon_Btn_Hdr(window, fol, id);
    case kFolCtlSrt:
        if (fol->extRun)
            return 0;
        WinFolConBtn_reverse(window, false);
        WinFolSrt(window);
        return 1;
    case kFolCtlQflRst:
        if (fol->extRun)
            return 0;
        WinFolUne(window);
        return 1;
    case kFolCtlQflExt:
        if (!fol->extRun)
            WinFolExt(window);
        return 0;
    case kFolCtlNew:
    case kFolCtlTpl:
    case kFolCtlRpl:
    case kFolCtlFwd:
    case kFolCtlFil:
    case kFolCtlTrs:
    case kFolCtlFlt:
    case kFolCtlMov:
    case kFolCtlChk:
    case kFolCtlJst: return UInt8(WinFolTol(window, id, control));
    default: return 0;
    }
}

// The result starts true and turns false when the click was spent on a divider, a scroll bar or a
// button; a click in the rows takes LstClk's answer unless a filter job is running.
Boolean WinFolCon(WindowRef window, ControlRef control, SInt16 part, Point where, EventModifiers modifiers)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return true;
    Boolean select = true;
    WinFolPot port(window);
    // The click arrives in global coordinates and GlobalToLocal converts through the current port,
    // so the port has to be set first.
    GlobalToLocal(&where);
    if (WinFolLstDivDrg(window, where)) {
        select = false;
    } else {
        // Noted before the lookup below, which overwrites control.
        const Boolean tracked = control != nullptr;
        if (!control) {
            ControlPartCode found = 0;
            control = FindControlUnderMouse(where, window, &found);
            part = found;
        }
        WinLst &lst = fol->rfc.lst;
        if ((part >= kLstPrtUp && part <= kLstPrtPgDwn) || part == kLstPrtThm) {
            if (control && control == lst.hScroll)
                WinFolCtlHriScl(control, where, ControlPartCode(part));
            else if (control)
                LstScl(control, where, part, false);
            select = false;
        } else if (part == kPrtBtn || part == kPrtBtnClk) {
            if (WinFolCon_Btn(control, where, tracked))
                (void)InvalWindowRect(window, &lst.rect);  // fails only for a null window or rectangle
            select = false;
        } else if (part == 0) {
            if (PtInRect(where, &lst.rect)) {
                if (fol->extRun)
                    SysBeep(1);
                else
                    select = LstClk(window, where, UInt16(modifiers), WinFolSelCnt(fol), WinFolCrt(fol), true,
                                    WinFolDrgBgn, WinFolLstRelConClk, WinFolLstTri, WinFolUpdFotChg);
                WinFolTedDea(window);
                WinFolTedUpd(window);
            } else if (!WinFolTedClk(window, where, modifiers)) {
                WinFolTedDea(window);
                WinFolTedUpd(window);
                Rect p;
                GetWindowPortBounds(window, &p);
                // A click outside the rows and fields clears the selection only in the front
                // window and left of the last 15 pixels: with the port's right edge at 500, h 484
                // clears and 485 does not.
                if (WinFrtWin(true) == window && where.h < p.right - 15)
                    LstSelUns(window, WinFolSelCnt(fol));
            }
            // Whatever the click did to the selection, the footer counts it.
            WinFolUpdFotChg(window);
        }
    }
    WinBasGen().mnu_adjust = 1;
    return select;
}

// Compares the point with the control bounds as it stands, so it must be in the window's own
// coordinates, as GetMouse gives them to WinFolCsr. The id is written only on a hit; hidden
// buttons and the filler are passed over.
UInt8 WinFolCsr_button(WindowRef window, Point where, SInt16 *id)
{
    const WinFolRfc *fol = WinFolGet(window);
    if (!fol || !fol->barShw[kFolBarTol])
        return 0;
    UInt8 hit = 0;
    for (SInt16 k = kFolCtlNew; k <= kFolCtlJst; k++) {
        if (k == kFolCtlFil || !fol->ctl[k] || !IsControlVisible(fol->ctl[k]))
            continue;
        Rect r;
        GetControlBounds(fol->ctl[k], &r);
        if (PtInRect(where, &r)) {
            *id = k;
            hit = 1;
        }
    }
    return hit;
}

void WinFolCsr(WindowRef window)
{
    const WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    WinFolPot port(window);
    Point where;
    GetMouse(&where);
    SInt16 id = 0;
    if (WinFolCsr_button(window, where, &id)) {
        Rect r;
        GetControlBounds(fol->ctl[id], &r);
        CsrInnRct(window, where, &r);
        CsrSetAlt(6);
    } else if (WinFolLstDivInnRct(window, where, &id)) {
        CsrSetAlt(5);
    } else {
        CsrSetAlt(0);
    }
}

// Walks the top-level chain only, so selected rows inside a thread are left alone. The open state
// is kept on the root's first child and also in the row's summary flags, and the list is
// recomputed once, after the loop.
void WinFolKeyNml_triangle(WindowRef window, UInt8 expand)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !fol->toc || !fol->toc->tree)
        return;
    for (PavQdrEmt *e = fol->toc->tree->head; e; e = e->next) {
        if (!(e->flags & kLstSel))
            continue;
        UInt8 children = 0, expanded = 0;
        PavQdrHasChd(&children, &expanded, e);
        // Rows already in the wanted state are skipped, and the test for children also guards the
        // use of e->child below.
        if (!children || expanded == expand)
            continue;
        e->child->expanded = expand;
        if (TocSmr *smr = static_cast<TocSmr *>(e->data))
            smr->flags = (smr->flags & kSmrExpanded) ? (smr->flags & 0x7000FEFFu) : (smr->flags | kSmrExpanded);
        fol->toc->dirty = 1;
    }
    WinFolLstClc(window);
    LstUpdAllCb(window);
}

void WinFolKey_Nml(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    WinFolPot port(window);
    const bool shift = (modifiers & kModShf) != 0, command = (modifiers & kModCmd) != 0;
    // These are the Mac character codes: 3 Enter, 13 Return, 32 space, 9 Tab, 11 and 12 Page Up
    // and Page Down, 27 Escape, 28 to 31 the left, right, up and down arrows.
    switch (character) {
    case 3:
    case 13:
    case 32:
        // With nothing selected these keys act like the up arrow without Shift.
        if (fol->toc && fol->toc->selected)
            WinFolCmd(window, kMnuCmdOpn);
        else
            LstKeyUpp(window, WinFolSelCnt(fol), WinFolCrt(fol), false);
        break;
    case 9: LstKeyTab(window, UInt16(modifiers), WinFolSelCnt(fol), WinFolCrt(fol)); break;
    case 11:
    case 12:
        WinBasWin().scl_part = character == 11 ? kLstPrtPgUp : kLstPrtPgDwn;
        LstSclPrc(fol->rfc.lst.vScroll, WinBasWin().scl_part);
        break;
    case 27: WinFolCmd(window, MnuCmdQut(23)); break;
    case 28:
    case 29:
        if (command)
            WinFolKeyNml_triangle(window, character == 29 ? 1 : 0);
        break;
    case 30: LstKeyUpp(window, WinFolSelCnt(fol), WinFolCrt(fol), shift); break;
    case 31: LstKeyDwn(window, WinFolSelCnt(fol), WinFolCrt(fol), shift); break;
    default: break;
    }
}

void WinFolKey(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    // The quick-filter bar's active field takes the keys.
    if (fol->barShw[kFolBarQfl] && fol->tedAct != -1)
        WinFolKey_Ext(window, character, modifiers);
    else
        WinFolKey_Nml(window, character, modifiers);
    // The arrows and Tab move the selection; the footer counts it.
    WinFolUpdFotChg(window);
}

// Axis 1 is vertical and 0 horizontal. Each unit of delta makes three scroll steps: 2 runs the
// action 6 times with kLstPrtUp, -1 runs it 3 times with kLstPrtDwn, and 0 does not run it. A
// missing bar still counts as handled.
OSStatus WinFolWhe(WindowRef window, UInt16 axis, SInt32 delta)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || axis > 1)
        return eventNotHandledErr;
    const SInt16 part = delta > 0 ? kLstPrtUp : kLstPrtDwn;
    const SInt32 count = delta > 0 ? delta : -delta;
    WinBasWin().scl_part = part;
    ControlRef bar = axis == 1 ? fol->rfc.lst.vScroll : fol->rfc.lst.hScroll;
    if (!bar)
        return noErr;
    const ControlActionUPP action = axis == 1 ? ControlActionUPP(LstSclPrc) : ControlActionUPP(WinFolCtlHriSclPrc);
    for (SInt32 i = 0; i < 3 * count; i++)
        InvokeControlActionUPP(bar, part, action);
    return noErr;
}
