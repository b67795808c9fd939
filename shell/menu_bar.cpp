/*
 * Builds the menu bar in an order its steps depend on: the bar is installed first, items the
 * application menu replaces are deleted, submenus are inserted and given their texts, the menus
 * that vary are filled, and MnuIntCmd follows once the File menu has its final item numbers.
 */
#include "shell/menu_bar.h"

#include "shell/global_records.h"
#include "shell/label_menus.h"
#include "shell/list_menus.h"
#include "shell/mailbox_menus.h"
#include "shell/menu_commands.h"
#include "shell/menu_shortcuts.h"
#include "shell/template_menus.h"
#include "shell/window_globals.h"

namespace {

// The application menu's texts: 1 Preferences, 2 Quit.
constexpr SInt16 kMnuAplStrLst = 308;

}  // namespace

SInt16 MnuInt()
{
    MenuBarHandle bar = GetNewMBar(MnuIdBas(kMnuBar));
    if (!bar)
        return 1;
    SetMenuBar(bar);
    // SetMenuBar has copied the menu list, so the handle can go.
    DisposeMenuBar(bar);
    DrawMenuBar();
    // Only the shortcuts of the shortcut table count.
    for (SInt16 id = kMnuFle; id <= kMnuWin; id++)
        if (MenuRef menu = GetMenuHandle(MnuIdBas(id)))
            for (UInt16 i = 1, n = CountMenuItems(menu); i <= n; i++)
                (void)SetMenuItemModifiers(menu, i, kMenuNoModifiers);  // fails only for an item the menu lacks
    if (global_ges && global_ges->aqua) {
        // The application menu takes over Preferences and Quit, in the
        // set-up's words.
        Str255 preferences, quit;
        WinBasStrGet(preferences, kMnuAplStrLst, 1);
        WinBasStrGet(quit, kMnuAplStrLst, 2);
        SetMenuApplicationTexts(preferences, quit);
        EnableMenuCommand(nullptr, kMnuCmdPrf);
        DeleteMenuItem(GetMenuHandle(MnuIdBas(kMnuApl)), 2);
        MenuRef file = GetMenuHandle(MnuIdBas(kMnuFle));
        // Deleted from the bottom up, so that removing item 20 does not shift 19 or 16.
        for (UInt16 item : {20, 19, 16})
            DeleteMenuItem(file, item);
    }
    // GetMenuHandle finds only menus in the menu list, so these must be inserted before code that
    // looks them up by id.
    for (SInt16 id :
         {kMnuNic, kMnuSig, kMnuAcoRcv, kMnuAcoLst, kMnuAcoSmt, kMnuAcoFrm, kMnuViw, kMnuTepRpl, kMnuTepPop})
        if (MenuRef menu = MnuGetMnu(id))
            InsertMenu(menu, kInsertHierarchicalMenu);
    for (SInt16 id = 1; id <= 17; id++) {
        if (id == kMnuLbl)
            MnuIntLbl();
        else
            MnuSubGen(id);
    }
    MnuRstSig();
    MnuRstNic();
    MnuRstQuo();
    MnuRstAco();
    MnuRstTep();
    MnuRstMbx();
    MnuIntCmd();
    DrawMenuBar();
    return 0;
}
