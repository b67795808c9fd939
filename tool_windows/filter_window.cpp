/*
 * Runs the window that lists the filter rules and keeps its selection, rows and editor in step.
 * FilSlt plugs the event handlers into the window record, and the shared list frame reaches the
 * same operations through kFilOps and kFilWin. A click, key or menu command either changes the
 * selection through WinFilLstSel or is handed to the editor, which writes into the selected rule.
 * The selection is held twice, as a position and as a list element, and both must be set together.
 * After the list's length or order changes, FilLstAft has to run so that the row counts and scroll
 * bar match it.
 */
#include "tool_windows/filter_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/label_menus.h"
#include "shell/list_saving.h"
#include "shell/mailbox_menus.h"
#include "shell/menu_commands.h"
#include "shell/scroll_values.h"
#include "shell/tool_window_hooks.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_globals.h"
#include "store/store_reports.h"
#include "tool_windows/filter_editor.h"
#include "tool_windows/filter_rules.h"
#include "tool_windows/tool_list_frame.h"
#include "tool_windows/tool_window_base.h"
#include "views/control_routines.h"
#include "views/icon_plotting.h"
#include "views/list_drag_feedback.h"
#include "views/list_scrolling.h"
#include "views/list_view.h"

namespace {

constexpr SInt16 kFilHedHgt = 26;
constexpr SInt16 kFilLstRgt = 188;
constexpr SInt16 kFilIcnAll = 220, kFilIcnSom = 221, kFilIcnNon = 222, kFilIcnPet = 175;

const TolLstDef &FilDef() { return *TolLstDefGet(kWinKndFil); }
// Both tables are declared ahead because functions above their definitions use them, while the
// tables in turn point to those functions.
extern const TolLstOps kFilOps;
extern const TolWinDef kFilWin;

PavLst *FilLst() { return global_fil ? global_fil->list : nullptr; }

SInt32 FilCnt() { return SInt32(PavLstCnt(FilLst())); }

Fil *FilAt(void *element) { return element ? static_cast<Fil *>(static_cast<PavLstEmt *>(element)->data) : nullptr; }

// The height follows from the fixed number of rows plus the header strip, so WinFilNew can compare
// a saved place with it exactly.
SInt16 FilHgt() { return SInt16(FilDef().rows * WinBasRowHgt(kWinHgtTol) + kFilHedHgt); }

// ---------------------------------------------------------------- rows

// The row icon: how many of the three kinds of mail the rule applies to.
SInt16 FilIcn(const Fil *rule)
{
    // Scope bits exclude, so the count starts at three and each set bit takes one away: one bit
    // set leaves 2, which gives the "some" icon.
    int applied = 3;
    for (UInt8 bit : {kFilScpInc, kFilScpMan, kFilScpOut})
        applied -= (rule->scope & bit) ? 1 : 0;
    return applied == 3 ? kFilIcnAll : applied == 0 ? kFilIcnNon : kFilIcnSom;
}

void FilLstDrwEmt(void *, void *element, WindowRef window)
{
    WinFilRfc *rfc = WinFilGet(window);
    const Fil *rule = FilAt(element);
    if (!rfc || !rule)
        return;
    // Compared by element rather than by row number, so the highlight stays with the rule when
    // rows are reordered.
    const bool selected = rfc->selEmt == element;
    Str255 text;
    FleFilRowTxt(rule, text);
    Rect name;
    TolLstDrwRow(window, FilDef(), FilIcn(rule), selected, text, &name, kFilLstRgt);
    // A size test takes precedence over the PostPet flag, so a rule with both flags gets no extra
    // icon.
    if (!(rule->kind1 & kFilKndSiz) && (rule->kind1 & kFilKndPet)) {
        // A 16 by 16 square starting 4 pixels right of the name and reaching 6 pixels below its
        // bottom edge.
        Rect icon{SInt16(name.bottom - 10), SInt16(name.right + 4), SInt16(name.bottom + 6), SInt16(name.right + 20)};
        // Best-effort drawing.
        (void)VwsPltIcnID(&icon, kAlignNone, selected ? kTransformSelected : kTransformNone, kFilIcnPet);
    }
}

void FilLstClcVrw(WindowRef window, WinFilRfc *rfc)
{
    WinLst &lst = rfc->rfc.lst;
    lst.rowCount = FilCnt();
    lst.pageRows = FilDef().rows;
    lst.shownRows = std::min<SInt32>(lst.pageRows, lst.rowCount);
    // The rectangle spans the full page of rows even when there are fewer rules, so a click in the
    // blank part below them still reaches FilLstClk and clears the selection.
    lst.rect = Rect{kFilHedHgt, 0, SInt16(kFilHedHgt + lst.pageRows * WinGetHgt(window)), kFilLstRgt};
}

// The list after its length or order changed.
void FilLstAft(WindowRef window, WinFilRfc *rfc)
{
    FilLstClcVrw(window, rfc);
    WinCtlAdjScl(window);
    LstInt(window);
}

// A click in the list: a row's icon or text selects it (and may drag it);
// anywhere else clears the selection.
Boolean FilLstClk(WindowRef window, WinFilRfc *rfc, Point where)
{
    // Noted before anything else, because the return value must tell whether the window was active
    // when the click arrived.
    const Boolean wasActive = IsWindowHilited(window);
    const SInt32 row = LstClkRow(window, where);
    // A row below the last rule, or a negative one, yields no rule and is treated below as a click
    // on empty space.
    const Fil *rule = row >= 0 && row < FilCnt() ? FleFilFndBct(UInt32(row)) : nullptr;
    Rect icon, name{};
    LstIcnRct(&icon, window, row);
    Str255 text{};
    if (rule) {
        FleFilRowTxt(rule, text);
        SetPortWindowPort(window);
        TolLstRowNamRct(window, FilDef(), text, row, &name);
    }
    // The rule is tested first, as the name rectangle is filled in only when there is one.
    if (!rule || !(PtInRect(where, &icon) || PtInRect(where, &name))) {
        WinFilLstSel(window, -1, true);
        WinFilUpdRow(window);
        return !wasActive;
    }
    WinFilLstSel(window, row, true);
    WinFilUpdRow(window);
    Point global = where;
    LocalToGlobal(&global);
    // The selection is made before the wait for movement, since a drag carries rfc->selEmt, which
    // WinFilLstSel has just set. The wait needs the point in global coordinates, hence the
    // conversion of a copy.
    if (WaitMouseMoved(global)) {
        if (const SInt16 err = TolLstDrgBgn(window, FilDef(), rfc->selEmt, row, text, global))
            DlgInfNew(kDlgInfKndCau, err, nullptr);
        return false;
    }
    return !wasActive;
}

bool FilIssPop(SInt16 ref)
{
    return ref == kFilCtlHdr1 || ref == kFilCtlMod1 || ref == kFilCtlCmb || ref == kFilCtlHdr2 ||
           ref == kFilCtlMod2 || ref == kFilCtlDst || ref == kFilCtlLblPop;
}

Boolean FilCon(WindowRef window, ControlRef control, SInt16 part, Point where, EventModifiers)
{
    WinFilRfc *rfc = WinFilGet(window);
    if (!rfc)
        return true;
    // The call gets the addresses of the point and the part code, so the tests below must use the
    // values it leaves behind.
    control = TolWinConFnd(window, control, &where, &part);
    if (!control || part == kControlNoPart) {
        if (PtInRect(where, &rfc->rfc.lst.rect))
            return FilLstClk(window, rfc, where);
        return true;
    }
    // The scroll bar and the strip's buttons are dealt with before the range check, which would
    // otherwise turn them away as not belonging to the editor.
    if (control == rfc->rfc.lst.vScroll) {
        LstScl(control, where, part, false);
        return false;
    }
    const auto ref = SInt16(GetControlReference(control));
    if (ref >= kTolCtlNew && ref <= kTolCtlCfm) {
        TolLstConBtn(control, where, kFilOps);
        return false;
    }
    if (ref < kFilCtlFst || ref > kFilCtlLst)
        return true;
    if (FilIssPop(ref)) {
        WinFilCtlPop(window, control, where);
    } else {
        // Only the three edit fields take the focus, and they take it before the click is tracked.
        // Check boxes and radio buttons leave it where it is.
        if (ref == kFilCtlPat1 || ref == kFilCtlKb || ref == kFilCtlPat2)
            WinFilCtlTxtFcs(window, ref);
        WinFilCtlBtn(window, control, where);
    }
    return false;
}

void FilAct(WindowRef window, Boolean active)
{
    Rect w;
    GetWindowPortBounds(window, &w);
    (void)InvalWindowRect(window, &w);  // fails only for a null window or rectangle
    WinFilCtlHil(window, active);
}

void FilCls(WindowRef window) { TolWinCls(kFilWin, window); }

void FilClsAft()
{
    // Marks the window as closed and the rule list as changed, whether or not a rule was edited,
    // since edits go straight into the rules without setting this flag here.
    global_win->n_fil = 0;
    if (global_fil)
        global_fil->dirty = 1;
}

void FilIdl(WindowRef window) { IdleControls(window); }

void FilKey(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinFilRfc *rfc = WinFilGet(window);
    if (!rfc)
        return;
    // Enter and Return are swallowed so that they never reach a field. Tab and the up and down
    // arrows (30 and 31) work the list, and Escape clears the selection; whatever else is typed
    // goes to the focused field.
    switch (character) {
    case 3:
    case 13: return;
    case 9:
    case 30:
    case 31:
        TolLstKey(window, kFilOps, character, UInt16(modifiers), rfc->selPos, FilCnt());
        WinFilUpdRow(window);
        return;
    case 27:
        WinFilLstSel(window, -1, true);
        WinFilUpdRow(window);
        return;
    default: break;
    }
    ControlRef focus = nullptr;
    if (GetKeyboardFocus(window, &focus) != noErr || !focus)
        return;
    HandleControlKey(focus, 0, character, EventModifiers(modifiers));
    // Reading the fields back after each key keeps the rule current, so nothing is left to collect
    // when the selection moves or the window closes.
    WinFilCtlTxtGet(window);
}

Boolean FilMnuSel(WindowRef window, UInt32 command, std::uintptr_t)
{
    switch (command) {
    case kMnuCmdCls: FilCls(window); return true;
    case kMnuCmdDel:
        WinFilLstDel(window);
        WinFilUpd(window);
        return true;
    default: break;
    }
    // Cut, copy, paste and select all are replayed as their command keys to the focused field,
    // which does the editing itself. Without a focused field the command is reported as not
    // handled.
    char key = 0;
    switch (command) {
    case MnuCmdQut(17): key = 'x'; break;
    case MnuCmdQut(18): key = 'c'; break;
    case MnuCmdQut(19): key = 'v'; break;
    case MnuCmdQut(22): key = 'a'; break;
    default: return false;
    }
    ControlRef focus = nullptr;
    if (GetKeyboardFocus(window, &focus) != noErr || !focus)
        return false;
    HandleControlKey(focus, 0, key, cmdKey);
    WinFilCtlTxtGet(window);
    return true;
}

// A drag starting over the window clears the selection.
void FilDrgNew(WindowRef window)
{
    WinFilLstSel(window, -1, true);
    WinFilUpdRow(window);
}

void FilSel(WindowRef window, SInt32 row) { WinFilLstSel(window, row, true); }

void FilMov(WindowRef window, SInt32 row)
{
    // The selection goes to the new row first, because a move leaves the old selPos out of date.
    WinFilLstSel(window, row, true);
    FilLstAft(window, WinFilGet(window));
    WinFilUpdRow(window);
}

// Rows move by dragging, in the 'Cfil' flavor; text is not taken.
const TolLstOps kFilOps = {&kFilWin, FilLst,  WinFilLstNew, WinFilLstDup, WinFilLstDel, FilSel,
                           FilMov,   FilDrgNew, nullptr,    nullptr,      nullptr};
void FilSlt(WinRfc *rfc);
const TolWinDef kFilWin = {kWinKndFil, sizeof(WinFilRfc), kWindowDocumentProc, FilSlt, FilCls, FleFilRscRed,
                           FleFilRscWrt, nullptr, WinFilRls, FilClsAft, true, TolLstDrgHdr, TolLstRcvHdr};

void FilSlt(WinRfc *rfc)
{
    // Only the handlers are set here; rules, geometry and controls come later in WinFilNew.
    WinRfc &r = *rfc;
    LstNavLstSet(r.lst);
    r.lst.headHeight = kFilHedHgt;
    r.lst.drawRow = FilLstDrwEmt;
    r.update = WinFilUpd;
    r.content = FilCon;
    r.activate = FilAct;
    r.close = FilCls;
    r.idle = FilIdl;
    r.key = FilKey;
    r.menu = FilMnuSel;
}

}  // namespace

// ---------------------------------------------------------------- the window's calls

WinFilRfc *WinFilGet(WindowRef window)
{
    return reinterpret_cast<WinFilRfc *>(TolWinRfc(window, kFilWin));
}

Fil *WinFilSelRul(const WinFilRfc *rfc) { return rfc ? FilAt(rfc->selEmt) : nullptr; }

WindowRef WinFilNew()
{
    auto *rfc = static_cast<WinFilRfc *>(TolWinRfcNew(kFilWin));
    if (!rfc)
        return nullptr;
    // No rule is selected until the controls exist; zero would stand for the first row.
    rfc->selPos = -1;

    // The saved place only when it has exactly the fixed size and is on screen.
    const SInt16 height = FilHgt(), width = WinFilEdtWid();
    TolWinPlc place = TolWinPlcRed(kFilWin);
    const Rect &b = place.bounds;
    // The width depends on the language of the titles and the height on the row height, so a place
    // saved under other settings may no longer fit. A saved width of 548 where 560 is needed, for
    // instance, brings back the default place.
    if (!place.saved || !TolLstPlcOk(b, height) || b.right - b.left != width || b.bottom - b.top != height)
        place.bounds = TolLstPlcDft(width, height);
    WindowRef window = TolLstWinNew(kFilOps, place, rfc);
    if (!window)
        return nullptr;
    // The editor's popups: the labels and the mailboxes.
    MnuRstLblPop(nullptr);
    MnuRstMbx();
    FilLstClcVrw(window, rfc);
    // The bar is 16 pixels wide, from 188 to 204, and starts one pixel above the list, at 25,
    // overlapping the strip's bottom line.
    const Rect bar{SInt16(kFilHedHgt - 1), kFilLstRgt, SInt16(height + 1), SInt16(kFilLstRgt + 16)};
    // From here on a window exists, so each failure goes through TolWinFal instead of a plain
    // return.
    if (const SInt16 err = TolLstCtlNew(window, FilDef(), rfc->ctl, bar))
        return TolWinFal(kFilWin, window, err);
    if (const SInt16 err = WinFilCtlIntMsc(window))
        return TolWinFal(kFilWin, window, err);
    if (const SInt16 err = TolWinDrgIns(kFilWin, window, &kFilOps))
        return TolWinFal(kFilWin, window, err);
    // The first rule is selected when there is one. This has to follow the making of the controls,
    // because the refresh sets their values.
    WinFilLstSel(window, FilCnt() > 0 ? 0 : -1, true);
    FilLstAft(window, rfc);
    for (ControlRef c : rfc->ctl)
        if (c)
            ShowControl(c);
    ShowControl(rfc->frm19);
    ShowControl(rfc->frm24);
    ShowControl(rfc->rfc.lst.vScroll);
    global_win->n_fil = 1;
    // The window starts out with its controls dimmed; FilAct enables them when it is activated.
    WinFilCtlHil(window, false);
    return window;
}

void WinFilLstSel(WindowRef window, SInt32 position, Boolean refresh)
{
    WinFilRfc *rfc = WinFilGet(window);
    if (!rfc)
        return;
    rfc->selPos = position;
    // The element is cleared before the lookup, so an out-of-range position can't leave the
    // previous rule selected. With five rules, position 5 ends up as -1 and no element.
    rfc->selEmt = nullptr;
    if (position >= 0 && position < FilCnt()) {
        PavLst *list = FilLst();
        PavLstFndEmtBct(&list, &rfc->selEmt, position);
    } else {
        rfc->selPos = -1;
    }
    if (refresh) {
        // States first, then texts. A caller that passes no refresh, such as WinFilLstDel, must
        // select again with one before the window is used.
        WinFilCtlHil(window, IsWindowHilited(window));
        WinFilCtlTxtPut(window);
    }
}

void WinFilCtlHil(WindowRef window, Boolean active)
{
    WinFilRfc *rfc = WinFilGet(window);
    if (!rfc)
        return;
    const Fil *rule = WinFilSelRul(rfc);
    // An inactive window with a rule passes through both branches: the editor is switched off and
    // loses the focus here, then WinFilCtlHilRul below fills in the rule's values without enabling
    // them.
    if (!rule || !active) {
        WinFilCtlHilOff(window);
        (void)ClearKeyboardFocus(window);  // always answers noErr
    }
    TolLstCtlHil(window, rfc->ctl, active, rule != nullptr, true);
    // An inactive window shows the selected rule too, its controls dimmed.
    if (rule)
        WinFilCtlHilRul(window, *rule, active, active);
}

void WinFilUpd(WindowRef window)
{
    if (!WinFilGet(window))
        return;
    TolWinUpdCtl(window);
    LstUpdAllCb(window);
    WinAccUpdAqa(window);
}

void WinFilUpdRow(WindowRef window)
{
    if (!WinFilGet(window))
        return;
    SetPortWindowPort(window);
    LstUpdAllCb(window);
}

void WinFilLstNew(WindowRef window)
{
    if (!window) {
        window = TolWinOpn(kWinKndFil, WinFilNew);
    }
    WinFilRfc *rfc = WinFilGet(window);
    if (!rfc || !FilLst())
        return;
    Fil *rule = FleFilNew();
    // The list takes over the rule only when the append answers zero; on failure it still belongs
    // to this function and is released here.
    if (!rule || PavLstCat(FilLst(), rule, 0)) {
        FleFilFre(rule);
        DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
        return;
    }
    // The counts are brought up to date before scrolling to the end and selecting, since both
    // concern the row just added.
    FilLstAft(window, rfc);
    TolLstEnd(window);
    WinFilLstSel(window, FilCnt() - 1, true);
    WinFilUpd(window);
}

void WinFilLstDup(WindowRef window)
{
    WinFilRfc *rfc = WinFilGet(window);
    const Fil *source = WinFilSelRul(rfc);
    if (!source)
        return;
    // The extra data is copied before a rule is added, so running out of memory here leaves the
    // list untouched. With no extra data the pointer stays null and the copy gets a null block
    // with length 0.
    UInt8 *extra = nullptr;
    if (source->xlen) {
        extra = static_cast<UInt8 *>(std::malloc(source->xlen));
        if (!extra) {
            DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
            return;
        }
        std::memcpy(extra, source->xdata, source->xlen);
    }
    // The count before the append is also the index of the new last row: with four rules the copy
    // lands at index 4.
    const SInt32 before = FilCnt();
    WinFilLstNew(window);
    // WinFilLstNew returns nothing, so the count shows whether it succeeded. On failure the block
    // still belongs to this function.
    if (FilCnt() != before + 1) {
        std::free(extra);
        return;
    }
    // The stored fields by name; the extra data as a block of its own.
    Fil *copy = FleFilFndBct(UInt32(before));
    // The new rule's own block is released before its pointer is overwritten. Giving the copy a
    // separate block keeps deleting one rule from freeing the other's data.
    std::free(copy->xdata);
    copy->scope = source->scope;
    copy->hdr1 = source->hdr1;
    std::memcpy(copy->pat1, source->pat1, sizeof copy->pat1);
    copy->kind1 = source->kind1;
    copy->hdr2 = source->hdr2;
    std::memcpy(copy->pat2, source->pat2, sizeof copy->pat2);
    copy->kind2 = source->kind2;
    copy->actions = source->actions;
    copy->dest = source->dest;
    copy->label = source->label;
    copy->size = source->size;
    std::memcpy(copy->rsv, source->rsv, sizeof copy->rsv);
    copy->xlen = source->xlen;
    copy->xdata = extra;
    // WinFilLstNew already selected this row while the rule was still blank; selecting it again
    // loads the copied values into the editor.
    WinFilLstSel(window, before, true);
    WinFilUpd(window);
}

void WinFilLstDel(WindowRef window)
{
    WinFilRfc *rfc = WinFilGet(window);
    if (!rfc || !rfc->selEmt || !TolLstAsk(FilDef()))
        return;
    CsrSetAlt(kCsrBsy);
    // The following position is worked out while selPos and the count still describe the list with
    // the doomed rule in it.
    const SInt32 next = TolLstDelNxt(rfc->selPos, FilCnt());
    PavLstEmt *gone = rfc->selEmt;
    // The selection is dropped before the element is freed, so selEmt never points to released
    // memory. The refresh waits until the list is whole again.
    WinFilLstSel(window, -1, false);
    PavLstDel(FilLst(), gone, FleFilFreLstEmt);
    FilLstAft(window, rfc);
    WinFilLstSel(window, next, true);
    InitCursor();
    WinFilUpd(window);
}

void WinFilRls(WindowRef window)
{
    if (WinFilRfc *rfc = WinFilGet(window)) {
        CtlLngDet(rfc->rfc.lst.vScroll);
        // Cleared so that later code does not find the detached scroll bar through the record.
        rfc->rfc.lst.vScroll = nullptr;
    }
}

void WinFilHokIns()
{
    // The shell calls the window only through these pointers, so they must be filled in before it
    // uses them.
    global_fil_hok.opn = TolWinOpnHok<kWinKndFil, WinFilNew>;
    global_fil_hok.fnd = TolWinFndHok<kWinKndFil>;
    global_fil_hok.mnuFleNew = WinFilLstNew;
}
