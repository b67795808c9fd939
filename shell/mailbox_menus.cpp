/*
 * The mailbox tree is turned into menus whose items carry the mailbox id, from which a choice is
 * looked up again. MnuRstMbx rebuilds the filter popup, then empties the mailbox and transfer
 * menus and fills both in one recursive walk, each submenu taking its id from a range set aside
 * for its side. MnuPth builds a short-lived menu of one mailbox and its parents, lets the user
 * pick from it and opens the choice.
 */
#include "shell/mailbox_menus.h"

#include "foundation/tree_lists.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "shell/menu_shortcuts.h"
#include "shell/window_hooks.h"
#include "shell/window_stand_ins.h"

namespace {

constexpr SInt16 kIcnUnread = 150;
constexpr SInt16 kIcnExcluded = 159;
constexpr SInt16 kPthMax = 256;

// The next free id of one side's range, and where that range ends.
struct MnuRng {
    SInt16 next;
    // The end is exclusive: next 10 and end 13 give out 10, 11 and 12, after which take answers
    // false and leaves *id alone.
    SInt16 end;
    bool take(SInt16 *id)
    {
        if (next >= end)
            return false;
        *id = next++;
        return true;
    }
};

// The excluded icon wins when both flags are set; 0 means that neither is.
SInt16 MnuMbxIcnOf(const PavQdrEmt *e)
{
    if (e->flags & kMbxEmtExcluded)
        return kIcnExcluded;
    return (e->flags & kMbxEmtUnread) ? kIcnUnread : 0;
}

// For a mailbox without a shortcut this answers 0, and the caller then leaves the item's key
// alone.
SInt16 MnuMbxKeyIdx(UInt16 id)
{
    switch (id) {
    case kMbxIdnInbox: return 121;
    case kMbxIdnTrash: return 122;
    case kMbxIdnDraft: return 123;
    case kMbxIdnEntire: return 124;
    case kMbxIdnUnread: return 125;
    default: return 0;
    }
}

bool MnuMbxIssTra(UInt16 id) { return id <= 0x7FFE || id == kMbxIdnInbox; }

// A submenu titled `name` for item `item`, with the next id of the range;
// NULL when the range is used up or the menu cannot be made.
MenuRef MnuMbxSubNew(MenuRef parent, SInt16 item, ConstStr255Param name, MnuRng &rng)
{
    SInt16 id = 0;
    // The id is used up even if a later step fails; it does not go back to the range.
    if (!rng.take(&id))
        return nullptr;
    MenuRef sub = NewMenu(id, name);
    if (!sub)
        return nullptr;
    // The submenu is inserted only once the parent item refers to it, so on failure disposing of
    // it is all the clean-up needed.
    if (SetMenuItemHierarchicalID(parent, UInt16(item), id) != noErr) {
        DisposeMenu(sub);
        return nullptr;
    }
    InsertMenu(sub, kInsertHierarchicalMenu);
    return sub;
}

// Fills the two menus (either may be NULL) with one level of the tree, from
// their items `mbxItem` and `traItem`, and the levels below it through
// submenus taken from the ranges.
void MnuMbxLvlFil(PavQdr *level, MenuRef mbxMenu, SInt16 mbxItem, MenuRef traMenu, SInt16 traItem, MnuRng &mbxRng,
                  MnuRng &traRng)
{
    for (PavQdrEmt *e = level ? level->head : nullptr; e; e = e->next) {
        Mbx *mbx = static_cast<Mbx *>(e->data);
        const SInt16 icon = MnuMbxIcnOf(e);
        // Zero means that the mailbox has no item in that menu, so no submenu is hung there
        // either. The transfer menu skips some mailboxes, hence the separate item counters.
        SInt16 mi = 0, ti = 0;
        if (mbxMenu) {
            mi = mbxItem++;
            MnuAddItm(mbxMenu, mi, nullptr, mbx->name, MnuCmdQut(75), mbx->id, noMark);
            MnuSetIcn(mbxMenu, mi, icon);
            if (SInt16 key = MnuMbxKeyIdx(mbx->id))
                MnuIntCmdKey(mbxMenu, mi, 0, key);
            if (FleMbxIssVtl(mbx))
                SetItemStyle(mbxMenu, UInt16(mi), italic);
        }
        if (traMenu && MnuMbxIssTra(mbx->id)) {
            ti = traItem++;
            MnuAddItm(traMenu, ti, nullptr, mbx->name, MnuCmdQut(76), mbx->id, noMark);
            MnuSetIcn(traMenu, ti, icon);
        }
        PavQdr *child = e->child;
        if (!child || !child->head)
            continue;
        MenuRef subMbx = mi ? MnuMbxSubNew(mbxMenu, mi, mbx->name, mbxRng) : nullptr;
        MenuRef subTra = ti ? MnuMbxSubNew(traMenu, ti, mbx->name, traRng) : nullptr;
        // One side may run out of ids while the other goes on. Only when both are null are the
        // levels below left out.
        if (subMbx || subTra)
            MnuMbxLvlFil(child, subMbx, 1, subTra, 1, mbxRng, traRng);
    }
}

// The filter window's popup: Inbox, Trash, then every user mailbox in tree
// order, indented one blank per level.
void MnuMbxFilPop()
{
    MenuRef menu = GetMenuHandle(kMnuFilMbx);
    if (!menu || !global_mbx || !global_mbx->perm)
        return;
    MnuDelItm(menu, 1);
    SInt16 item = 1;
    for (UInt16 id : {kMbxIdnInbox, kMbxIdnTrash}) {
        // A mailbox that is not found still gets an empty item, which keeps the layout fixed:
        // items 1 and 3, lines at 2 and 4, user mailboxes from 5.
        if (Mbx *mbx = FleMbxFndBid(id, nullptr, nullptr))
            MnuAddItm(menu, item, nullptr, mbx->name, MnuCmdQut(105), id, noMark);
        else
            MnuAddItm(menu, item, "", nullptr, MnuCmdQut(105), id, noMark);
        MnuAddItmSep(menu);
        item = SInt16(item + 2);
    }
    PavQdr *level = global_mbx->perm;
    PavQdrEmt *e = level->head;
    while (e) {
        const Mbx *mbx = static_cast<const Mbx *>(e->data);
        if (mbx->id <= 0x7FFE) {
            Str255 text;
            const SInt16 depth = PavQdrGetLvl(level);
            // The limit of 191 leaves 64 of the 255 bytes for the name. A level of 2 and a name of
            // 5 bytes give a length of 7.
            const int blanks = depth < 0 ? 0 : (depth > 191 ? 191 : depth);
            text[0] = UInt8(blanks + mbx->name[0]);
            for (int i = 0; i < blanks; i++)
                text[1 + i] = ' ';
            for (int i = 0; i < mbx->name[0]; i++)
                text[1 + blanks + i] = mbx->name[1 + i];
            MnuAddItm(menu, item++, nullptr, text, MnuCmdQut(105), mbx->id, noMark);
        }
        // Both the element and its level move on, since the indentation is worked out from the
        // level.
        PavQdrGetNxtEmt(&level, &e, 1);
    }
}

}  // namespace

void MnuRstMbx()
{
    // The popup comes before the test below, so it is rebuilt even when the other two menus do not
    // exist.
    MnuMbxFilPop();
    MenuRef mbxMenu = GetMenuHandle(MnuIdBas(kMnuMbx)), traMenu = GetMenuHandle(kMnuTra);
    if (!mbxMenu || !traMenu || !global_mbx || !global_mnu)
        return;
    // Items 1 and 2 of the mailbox menu stay. The starts 3 and 1 must agree with those given to
    // MnuMbxLvlFil, and the old submenus must go first because the fill hands out the same ids
    // again.
    MnuDelItmHer(mbxMenu, MnuIdBas(kMnuMbx), 3, false, nullptr);
    MnuDelItmHer(traMenu, kMnuTra, 1, false, nullptr);
    FleMbxAdjFlg();
    const MnuGbl &g = *global_mnu;
    MnuRng mbxRng{SInt16(g.first_mbx), SInt16(g.first_mbx + g.range)};
    MnuRng traRng{SInt16(g.first_tra), SInt16(g.first_tra + g.range)};
    MnuMbxLvlFil(global_mbx->perm, mbxMenu, 3, traMenu, 1, mbxRng, traRng);
}

void MnuPth(WindowRef window, const Mbx *mbx)
{
    if (!window || !mbx || FleMbxIssVtl(mbx) || !global_ges || !global_ges->sys85_proxies)
        return;
    MenuRef menu = NewMenu(kMnuPth, reinterpret_cast<ConstStr255Param>(""));
    if (!menu)
        return;
    SInt16 item = 1;
    // Up the parents; a damaged tree whose parents go round in a circle ends
    // after kPthMax items.
    for (const Mbx *m = mbx; m && item <= kPthMax; m = FleMbxFndBid(m->parent, nullptr, nullptr)) {
        // The mailbox itself is item 1 and its parents follow outwards: C inside B inside A gives
        // C, B, A. The top of the tree gets no item.
        MnuAddItm(menu, item++, nullptr, m->name, MnuCmdQut(75), m->id, noMark);
        if (m->parent == kMbxIdnTop)
            break;
    }
    InsertMenu(menu, kInsertHierarchicalMenu);
    SInt32 result = 0;
    if (WindowPathSelect(window, menu, &result) == noErr && result != 0) {
        // The low 16 bits of the result are the item number, so 0x00050002 would mean item 2; a
        // result of 0 means nothing was chosen.
        URefCon ref = 0;
        if (GetMenuItemRefCon(menu, UInt16(result & 0xFFFF), &ref) == noErr)
            WinFolHokOpn(FleMbxFndBid(UInt16(ref), nullptr, nullptr), true);
    }
    // The menu leaves the menu list before its memory is released, so the list never holds a
    // disposed menu and kMnuPth is free for the next call.
    DeleteMenu(kMnuPth);
    DisposeMenu(menu);
}
