/*
 * Keeps a flat list of checkable mailbox rows in the window record's container, where Rows fetches
 * it. WinFndMbxInt must build it first; the geometry, drawing, click and menu code then works from
 * it, and WinFndExe_set_mbx copies the checked ids into a search request. The set popup acts on
 * the same checks: WinFndMbxSetMnu runs its items, WinFndMbxSetSet writes the checks, and
 * WinFndMbxSetMnu_new stores them as a set in global_fnd. Selection and check are separate:
 * kLstSel is a flag of the list element, checked a field of the row.
 */
#include "tool_windows/find_mailboxes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "foundation/tree_lists.h"
#include "platform/menus/menus.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/quickdraw/icon_regions.h"
#include "platform/resources/icons.h"
#include "shell/colours.h"
#include "shell/find_set_dialog.h"
#include "shell/global_records.h"
#include "shell/menu_items.h"
#include "shell/question_dialogs.h"
#include "shell/toolbox_wrappers.h"
#include "store/mailboxes.h"
#include "store/settings_lists.h"
#include "tool_windows/find_request.h"
#include "tool_windows/find_window.h"
#include "views/icon_plotting.h"
#include "views/list_view.h"

namespace {

constexpr SInt16 kFndIcnChk = 176, kFndIcnMbx = 306;
constexpr SInt16 kFndIndent = 16;
constexpr SInt16 kFndChkCol = 39;  // the check column's right edge, window coordinates
constexpr SInt16 kFndSetMnu = 16;
constexpr SInt16 kFndTxtLst = 144, kFndTxtAsk = 2;

PavQdr *Rows(WindowRef window)
{
    WinFndRfc *rfc = WinFndGet(window);
    return rfc ? static_cast<PavQdr *>(rfc->rfc.lst.container) : nullptr;
}

WinFndMbx *Row(const PavQdrEmt *e) { return e ? static_cast<WinFndMbx *>(e->data) : nullptr; }

// The row goes before its element, because element->data can't be read once the element is freed.
void RowFre(PavQdrEmt *element)
{
    std::free(element->data);
    PavQdrFreEmt(element);
}

// The set an item's reference value names, when it is still in the list.
const FndSet *SetOfItem(MenuRef menu, SInt16 item)
{
    URefCon ref = 0;
    if (!menu || GetMenuItemRefCon(menu, MenuItemIndex(item), &ref) != noErr || !ref || !global_fnd)
        return nullptr;
    // The reference value is a set's address from the last menu rebuild, and that set may be gone
    // by now. It is compared with the live list and used only through a match, so a stale item
    // gives null.
    for (PavLstEmt *e = global_fnd->list ? global_fnd->list->head : nullptr; e; e = e->next)
        if (reinterpret_cast<URefCon>(e->data) == ref)
            return static_cast<const FndSet *>(e->data);
    return nullptr;
}

ControlRef SetPopup(WindowRef window)
{
    WinFndRfc *rfc = WinFndGet(window);
    return rfc ? rfc->ctl[kFndCtlSet] : nullptr;
}

void SetSave(WindowRef window)
{
    Str255 prompt, typed;
    StrGetIdx(prompt, kFndTxtLst, kFndTxtAsk);
    typed[0] = 0;
    UInt8 ok = 0;
    DlgAskStr(typed, &ok, prompt, nullptr);
    // Pascal string to C string: the length byte is at most 255, so 256 bytes hold the text and
    // its zero. "Work" has typed[0] = 4, so four bytes are copied and name[4] becomes 0.
    char name[256];
    std::memcpy(name, typed + 1, typed[0]);
    name[typed[0]] = 0;
    const bool saved = ok && WinFndMbxSetMnu_new(window, name);
    // A saved set is appended to the list, so after the rebuild it is the last item and mode 2
    // shows it. After a cancelled or refused save, mode 1 takes the popup off the Save item.
    WinFndMbxMnuAdj(window, saved ? 2 : 1);
}

}  // namespace

WinFndMbx *WinFndMbxNew(const Mbx *mailbox, SInt16 level)
{
    auto *row = static_cast<WinFndMbx *>(std::calloc(1, sizeof(WinFndMbx)));
    if (!row)
        return nullptr;
    row->id = mailbox->id;
    // Str63 has room for 63 characters after the length byte, so a name of 70 is cut to 63.
    const UInt8 n = mailbox->name[0] > 63 ? 63 : mailbox->name[0];
    row->name[0] = n;
    std::memcpy(row->name + 1, mailbox->name + 1, n);
    row->level = level;
    // Moves the label from bits 28-30 to bits 8-10, where the icon transform expects it, so
    // drawing can simply OR it in. Label 3 is 0x30000000 and becomes 0x300, or 3 x 256.
    row->lblTrn = UInt16((mailbox->set.label & 0x70000000u) >> 20);
    row->excluded = FleMbxFlgTst(mailbox, kMbxFlgExcluded) ? 1 : 0;
    return row;
}

SInt16 WinFndMbxInt(WindowRef window)
{
    WinFndRfc *rfc = WinFndGet(window);
    if (!rfc)
        return kErrMemory;
    PavQdr *rows = PavQdrNew(0);
    if (!rows)
        return kErrMemory;
    // Attached before it is filled: if a later step returns kErrMemory, the rows made so far can
    // still be freed through WinFndMbxFre.
    rfc->rfc.lst.container = rows;
    PavQdr *level = global_mbx ? global_mbx->perm : nullptr;
    // The step moves both e and level, so level is the list that holds e even inside nested
    // mailboxes, and its depth is the row's indent.
    for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        const auto *mbx = static_cast<const Mbx *>(e->data);
        if (!mbx || FleMbxIssVtl(mbx) || mbx->id == kMbxIdnDraft)
            continue;
        WinFndMbx *row = WinFndMbxNew(mbx, PavQdrGetLvl(level));
        if (!row)
            return kErrMemory;
        // The row belongs to this function until the list accepts it; from then on RowFre frees
        // it.
        if (PavQdrCat(rows, row, 0) != 0) {
            std::free(row);
            return kErrMemory;
        }
    }
    rfc->rfc.lst.rowCount = SInt32(PavQdrCnt(rows, 1));
    LstInt(window);
    WinFndMbxSetSet(window, nullptr, kFndChkNon);
    return 0;
}

void WinFndMbxFre(WindowRef window)
{
    WinFndRfc *rfc = WinFndGet(window);
    if (!rfc || !rfc->rfc.lst.container)
        return;
    PavQdrFre(static_cast<PavQdr *>(rfc->rfc.lst.container), RowFre, 0);
    // With the container null, Rows returns null and a second call here returns early.
    rfc->rfc.lst.container = nullptr;
    rfc->rfc.lst.rowCount = 0;
}

WinFndMbx *WinFndMbxFndBid(WindowRef window, UInt16 id)
{
    PavQdr *rows = Rows(window);
    for (PavQdrEmt *e = rows ? rows->head : nullptr; e; e = e->next)
        if (Row(e) && Row(e)->id == id)
            return Row(e);
    return nullptr;
}

// Counts down from the top row. A negative row skips the loop and fails the final test; a row past
// the end runs out of elements. Both give null.
WinFndMbx *WinFndMbxAt(WindowRef window, SInt32 row)
{
    PavQdr *rows = Rows(window);
    PavQdrEmt *e = rows ? rows->head : nullptr;
    for (; e && row > 0; row--)
        e = e->next;
    return row == 0 ? Row(e) : nullptr;
}

void WinFndMbxClcFrm(WindowRef window)
{
    WinFndRfc *rfc = WinFndGet(window);
    if (!rfc || !rfc->box[0])
        return;
    Rect r;
    GetControlBounds(rfc->box[0], &r);
    rfc->lstFrm = Rect{SInt16(r.top + 25), SInt16(r.left + 12), SInt16(r.bottom - 8), SInt16(r.right - 27)};
    WinFndMbxClcVrw(window);
}

// Fits whole rows into the frame and cuts the list rectangle to them. With a frame 100 high and
// rows of 18, pageRows is 5 and the rectangle is 90 high. The rectangle follows pageRows, not
// shownRows, so it keeps that height when there are fewer mailboxes. Needs lstFrm and rowCount to
// be set.
void WinFndMbxClcVrw(WindowRef window)
{
    WinFndRfc *rfc = WinFndGet(window);
    if (!rfc)
        return;
    WinLst &lst = rfc->rfc.lst;
    const SInt16 h = WinGetHgt(window);
    const SInt32 height = rfc->lstFrm.bottom - rfc->lstFrm.top;
    lst.pageRows = height > 0 ? height / h : 0;
    lst.shownRows = lst.pageRows < lst.rowCount ? lst.pageRows : lst.rowCount;
    lst.rect = Rect{rfc->lstFrm.top, rfc->lstFrm.left, SInt16(rfc->lstFrm.top + h * lst.pageRows),
                    rfc->lstFrm.right};
}

void WinFndMbxUpd(WindowRef window) { LstUpdAll(window); }

void WinFndMbxDrwEmt(void *, void *element, WindowRef window)
{
    WinFndRfc *rfc = WinFndGet(window);
    auto *e = static_cast<PavQdrEmt *>(element);
    const WinFndMbx *row = Row(e);
    if (!rfc || !row)
        return;
    const Boolean active = IsWindowHilited(window);
    // The checks count only when the search takes several mailboxes, so icons and text are dimmed
    // otherwise, even in an active window. The selection band depends on active alone.
    const bool inUse = WinFndExeMlt() && active;
    const bool selected = (e->flags & kLstSel) != 0;
    const SInt16 h = WinGetHgt(window);
    const SInt16 width = SInt16(rfc->rfc.lst.rect.right - rfc->rfc.lst.rect.left);
    Rect all{0, 0, h, width};
    EraseRect(&all);
    if (selected && active) {
        const RGBColor hil = ColGetHil();
        RGBForeColor(&hil);
        // The band ends one pixel short, leaving the row's last line, h - 1, for the separator
        // drawn next.
        Rect band{0, 0, SInt16(h - 1), width};
        PaintRect(&band);
    }
    RGBForeColor(&global_col->col[active ? 3 : 7]);
    MoveTo(0, SInt16(h - 1));
    LineTo(width, SInt16(h - 1));
    ForeColor(blackColor);
    const IconTransformType off = inUse ? kTransformNone : kTransformDisabled;
    if (row->checked) {
        Rect check{1, 1, 17, 17};
        (void)VwsPltIcnID(&check, kAlignNone, off, kFndIcnChk);  // best-effort drawing
    }
    // Each level shifts the row by 16. At level 2 the icon spans 52 to 68 and the name starts at
    // 72, four pixels further on.
    const SInt16 left = SInt16(row->level * kFndIndent + 20);
    Rect icon{1, left, 17, SInt16(left + 16)};
    IconSuiteRef suite = nullptr;
    if (GetIconSuiteOrFamily(&suite, kFndIcnMbx) == noErr) {
        IconImage image;
        if (IconSuiteImage(suite, 16, image))
            // Best-effort drawing.
            (void)VwsPltIcn(&icon, kAlignNone,
                            IconTransformType(off | row->lblTrn | (selected ? kTransformSelected : 0)), image);
        (void)DisposeIconSuite(suite, true);  // fails only for a null suite
    }
    const FntGbl *font = global_fnt[kFntLst];
    TextFont(font->font);
    TextSize(font->size);
    FontInfo info;
    GetFontInfo(&info);
    if (inUse)
        ForeColor(blackColor);
    else
        RGBForeColor(&global_col->col[5]);
    // Centres the text by its baseline: with h 18, ascent 9 and descent 2 it lies at 25 / 2 = 12.
    MoveTo(SInt16(row->level * kFndIndent + 40), SInt16((h + info.ascent - info.descent) / 2));
    DrawString(row->name);
    ForeColor(blackColor);
}

Boolean WinFndMbxFlg(WindowRef window, Point where, UInt16)
{
    if (where.h > kFndChkCol)
        return false;
    PavQdr *rows = Rows(window);
    // Rows flip one by one and are not set to a common value: if one selected row is checked and
    // another is not, they swap.
    for (PavQdrEmt *e = rows ? rows->head : nullptr; e; e = e->next)
        if ((e->flags & kLstSel) && Row(e))
            Row(e)->checked = !Row(e)->checked;
    LstUpdAllCb(window);
    // The checks may no longer match the set shown in the popup, so it goes back to no choice.
    WinFndMbxMnuSetVal(window, 1);
    return true;
}

void WinFndMbxFlgSet(WindowRef window)
{
    PavQdr *rows = Rows(window);
    for (PavQdrEmt *e = rows ? rows->head : nullptr; e; e = e->next)
        if ((e->flags & kLstSel) && Row(e))
            Row(e)->checked = !Row(e)->checked;
    LstUpdAllCb(window);
    WinFndMbxMnuSetVal(window, 1);
}

void WinFndMbxSetSet(WindowRef window, const FndSet *set, SInt16 mode)
{
    PavQdr *rows = Rows(window);
    // This pass rewrites every row, so kFndChkNon and kFndChkSet both start from cleared checks.
    // kFndChkSet without a set therefore leaves nothing checked.
    for (PavQdrEmt *e = rows ? rows->head : nullptr; e; e = e->next)
        if (WinFndMbx *row = Row(e))
            row->checked = mode == kFndChkAll || (mode == kFndChkInc && !row->excluded);
    if (mode != kFndChkSet || !set)
        return;
    for (PavLstEmt *e = set->mailboxes ? set->mailboxes->head : nullptr; e; e = e->next)
        if (WinFndMbx *row = WinFndMbxFndBid(window, FndSetId(e)))
            row->checked = 1;
}

bool WinFndMbxSetMnu_new(WindowRef window, const char *name)
{
    if (!global_fnd || !global_fnd->list || !FleFndChk(name))
        return false;
    FndSet *set = FleFndNew();
    if (!set)
        return false;
    set->name = strdup(name);
    bool ok = set->name != nullptr;
    PavQdr *rows = Rows(window);
    for (PavQdrEmt *e = rows ? rows->head : nullptr; ok && e; e = e->next)
        if (Row(e) && Row(e)->checked)
            ok = PavLstCat(set->mailboxes, FndSetDat(Row(e)->id), 0) == 0;
    // Joining the global list comes last, so after any failure nothing else refers to the set and
    // it can be freed here. Once this succeeds the list owns it.
    if (ok)
        ok = PavLstCat(global_fnd->list, set, 0) == 0;
    if (!ok) {
        std::free(set->name);
        // The elements carry mailbox ids, not allocated blocks, so only the elements themselves
        // are freed.
        PavLstFre(set->mailboxes, PavLstFreEmt, 0);
        std::free(set);
        return false;
    }
    global_fnd->dirty = 1;
    return true;
}

void WinFndMbxSetMnu(WindowRef window, ControlRef popup)
{
    const SInt16 item = GetControlValue(popup);
    MenuRef menu = GetMenuHandle(kFndSetMnu);
    switch (item) {
    case kFndSetSav: SetSave(window); break;
    case kFndSetDel:
        DlgDel();
        WinFndMbxMnuAdj(window, 1);
        break;
    case kFndSetAll: WinFndMbxSetSet(window, nullptr, kFndChkAll); break;
    case kFndSetInc: WinFndMbxSetSet(window, nullptr, kFndChkInc); break;
    default:
        if (item >= kFndSetFst && item != kFndSetNon)
            if (const FndSet *set = SetOfItem(menu, item))
                WinFndMbxSetSet(window, set, kFndChkSet);
        break;
    }
    // Commands are not lasting choices, so the popup returns to none, while a chosen set stays
    // shown. Save is left out because SetSave has already set the value, perhaps to the new set.
    if (item < kFndSetFst || item == kFndSetNon)
        if (item != kFndSetSav)
            WinFndMbxMnuSetVal(window, 1);
}

void WinFndMbxMnuAdj(WindowRef window, SInt16 valueMode)
{
    MenuRef menu = GetMenuHandle(kFndSetMnu);
    if (menu) {
        MnuDelItm(menu, kFndSetFst);
        SInt16 index = kFndSetFst;
        for (PavLstEmt *e = global_fnd && global_fnd->list ? global_fnd->list->head : nullptr; e; e = e->next) {
            const auto *set = static_cast<const FndSet *>(e->data);
            // The set's address becomes the item's reference value, which SetOfItem looks up
            // later. A set without a name still gets an item, which keeps menu and list in step.
            MnuAddItm(menu, index++, set && set->name ? set->name : "", nullptr, 0, reinterpret_cast<URefCon>(e->data),
                      noMark);
        }
    }
    WinFndMbxMnuSetVal(window, valueMode);
}

void WinFndMbxMnuSetVal(WindowRef window, SInt16 valueMode)
{
    ControlRef popup = SetPopup(window);
    if (!popup)
        return;
    // The Control Manager limits a value to the control's maximum, so the maximum must be raised
    // before kFndSetNon can be set.
    SetControlMaximum(popup, kFndSetNon);
    MenuRef menu = GetMenuHandle(kFndSetMnu);
    if (valueMode == 2 && menu)
        SetControlValue(popup, SInt16(CountMenuItems(menu)));
    else
        SetControlValue(popup, kFndSetNon);
}

void WinFndExe_set_mbx(WindowRef window, FndDat *request)
{
    PavQdr *rows = Rows(window);
    // Each id is stored in the element's data pointer itself, with no allocation: id 300 becomes
    // the pointer value 300. Nothing may dereference or free it.
    for (PavQdrEmt *e = rows ? rows->head : nullptr; e; e = e->next)
        if (Row(e) && Row(e)->checked)
            (void)PavLstCat(request->mailboxes, reinterpret_cast<void *>(std::uintptr_t(Row(e)->id)), 0);  // short of memory: that mailbox is not searched
}
