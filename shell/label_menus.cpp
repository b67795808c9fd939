#include "shell/label_menus.h"

#include "platform/memory/memory.h"
#include "platform/resources/resources.h"
#include "shell/finder_labels.h"
#include "shell/menu_commands.h"
#include "shell/window_base.h"
#include "store/mailboxes.h"
#include "store/toc_lookups.h"

namespace {

constexpr long kCicnRed = 140;  // the first colour-table entry's red, green, blue

// Writes the label's colour into its 'cicn' (kept in memory, so that the menus
// draw the colour the labels have now).
void MnuLblColSet(SInt16 label, const RGBColor &rgb)
{
    Handle cicn = GetResource(FOUR_CHAR_CODE("cicn"), SInt16(400 + label));
    if (!cicn || !*cicn || GetHandleSize(cicn) < kCicnRed + 6)
        return;
    HNoPurge(cicn);
    auto *p = reinterpret_cast<UInt8 *>(*cicn) + kCicnRed;
    for (UInt16 c : {rgb.red, rgb.green, rgb.blue}) {
        *p++ = UInt8(c >> 8);
        *p++ = UInt8(c);
    }
}

// Items first, first + 1, ... get labels 7 down to 1.
void MnuLblFilItm(MenuRef menu, SInt16 first)
{
    if (!menu)
        return;
    while (CountMenuItems(menu) < first + 6)
        AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\001 "));
    for (SInt16 n = 7, k = 0; n >= 1; n--, k++) {
        RGBColor rgb{0, 0, 0};
        Str255 name;
        ColGetLblSys(n, &rgb, name);
        SetMenuItemText(menu, UInt16(first + k), name);
        SetItemIcon(menu, UInt16(first + k), SInt16(400 + n));
        MnuLblColSet(n, rgb);
    }
}

MenuRef MnuLblPopGet()
{
    MenuRef popup = MnuGetMnu(kMnuLblPop);
    if (popup && !GetMenuHandle(kMnuLblPop))
        InsertMenu(popup, kInsertHierarchicalMenu);  // so that it is found again
    return popup;
}

}  // namespace

void MnuIntLbl()
{
    MnuLblFilItm(MnuSubGen(kMnuLbl), 3);
    MnuLblFilItm(MnuLblPopGet(), 1);
}

void MnuRstLblPop(MenuRef menu) { MnuLblFilItm(menu ? menu : MnuLblPopGet(), 1); }

void MnuRstLbl()
{
    MenuRef menu = GetMenuHandle(kMnuLbl);
    if (!menu)
        return;
    SInt16 checked = 0;
    WindowRef front = WinFrtWin(1);
    if (WinGetKnd(front) == kWinKndMbx && IsWindowHilited(front))
        if (const Mbx *mbx = FleMbxFndBsl())
            checked = FleTocSmrLblGetMnuMnu((mbx->set.label >> 28) & 7);
    for (SInt16 i = 1; i <= 9; i++)
        CheckMenuItem(menu, UInt16(i), i == checked);
}
