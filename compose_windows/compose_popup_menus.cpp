#include "compose_windows/compose_popup_menus.h"

#include "compose_windows/compose_controls.h"
#include "compose_windows/compose_window.h"
#include "platform/menus/menus.h"
#include "store/composed_documents.h"
#include "views/custom_control.h"

namespace {

constexpr SInt16 kWrtMnuOpt = 14;
constexpr SInt16 kWrtKndFrm = 9;  // the From header's contents

// Items of the add-header submenu and the contents kind of their header.
struct WrtHrpItm {
    SInt16 item;
    SInt16 kind;
};
constexpr WrtHrpItm kWrtHrp[] = {{1, 1},  {2, 3},  {3, 5},  {4, 7},   {6, 15},
                                 {7, 17}, {8, 19}, {9, 11}, {11, 45}, {12, 57}};
constexpr SInt16 kWrtHrpUsr = 14;

// Option items and the option flag bit each shows.
struct WrtOptItm {
    SInt16 item;
    long bit;
};
constexpr WrtOptItm kWrtOpt[] = {{1, kWegFlgRpl}, {2, kWegFlgFwd}, {4, kWegFlgCmp}};

constexpr UInt32 itemBit(SInt16 item) { return 1u << item; }

}  // namespace

UInt32 WinWrtMnuAdjPop_Hed(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    UInt32 mask = itemBit(0) | itemBit(1);
    if (!rfc)
        return mask;
    if (const WegEmt *act = rfc->actFld)
        if (act->kind < kWegBody && act->kind != kWrtKndFrm)
            mask |= itemBit(2);
    if (!(rfc->mode & 0x100))
        mask |= itemBit(4);
    return mask;
}

UInt32 WinWrtMnuAdjPop_Hrp(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    UInt32 mask = itemBit(0) | itemBit(kWrtHrpUsr);
    for (const WrtHrpItm &h : kWrtHrp)
        if (!rfc || !rfc->doc || !FleWegFndBid(rfc->doc, h.kind))
            mask |= itemBit(h.item);
    return mask;
}

void WinWrtMnuAdjPop_Opt(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || rfc->mode != kWrtModTpl || !rfc->bdyFld)
        return;
    MenuRef menu = GetMenu(kWrtMnuOpt);
    if (!menu)
        return;
    // Kept among the submenus, so that the popup opens this very menu.
    InsertMenu(menu, kInsertHierarchicalMenu);
    for (const WrtOptItm &o : kWrtOpt)
        SetItemMark(menu, UInt16(o.item), FleWegOptFlgBitTst(rfc->bdyFld, o.bit) ? checkMark : noMark);
}

void WinWrtMnuAdjPop(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    if (PavCtlErf *erf = PavCtlErfGet(rfc->ctl[kWrtBtnHed])) {
        erf->masks[0] = WinWrtMnuAdjPop_Hed(window);
        erf->masks[1] = WinWrtMnuAdjPop_Hrp(window);  // its first submenu: add a header
    }
    WinWrtMnuAdjPop_Opt(window);
}
