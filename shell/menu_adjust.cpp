#include "shell/menu_adjust.h"

#include "shell/label_menus.h"
#include "shell/mailbox_menus.h"
#include "shell/menu_commands.h"
#include "shell/menu_shortcuts.h"
#include "shell/window_base.h"
#include "shell/window_globals.h"
#include "shell/window_menu.h"

void MnuAdj()
{
    MnuRstMbx();
    MnuRstLbl();
    MnuRstWin();
    MnuAdjFleNew();
    WinBasGen().mnu_adjust = 0;
}

void MnuAdjFleNew()
{
    MenuRef menu = GetMenuHandle(kMnuNew);
    if (!menu)
        return;
    SInt16 with = 1;
    switch (WinGetKnd(WinFrtWin(1))) {
    case kWinKndSig: with = 2; break;
    case kWinKndFil: with = 3; break;
    case kWinKndNic: with = 4; break;
    default: break;
    }
    for (SInt16 item = 1; item <= 4; item++)
        MnuIntCmdKey(menu, item, 0, item == with ? 3 : 1);
}
