// The text-engine hook procedures of the window globals and the views behind
// the store: set once at start-up, then installed per instance by the windows
// that show embedded objects.
#pragma once

#include "platform/text_engine/text_engine.h"
#include "shell/global_records.h"

// Places of the procedures in WinGbl::hok.  The first seven belong to the
// read, compose and nickname windows (input-method hooks and click loops),
// which fill them themselves.
enum : int {
    kWinHokCmpTsmPre = 0,
    kWinHokCmpTsmPst,
    kWinHokNicTsmPre,
    kWinHokNicTsmPst,
    kWinHokRedClkLop,
    kWinHokCmpClkLop,
    kWinHokNicClkLop,
    kWinHokPicNew,
    kWinHokPicDis,
    kWinHokPicDrw,
    kWinHokCtsNew,
    kWinHokCtsDis,
    kWinHokCtsDrw,
    kWinHokCtsClk,
    kWinHokCtsStm,
    kWinHokNicNew,
    kWinHokHfsNew,
    kWinHokHfsDis,
    kWinHokHfsDrw,
    kWinHokHfsClk,
    kWinHokHfsStm,
    kWinHokPrmNew,
    kWinHokPrmDis,
    kWinHokPrmDrw,
    kWinHokPrmStm,
    kWinHokDrgHil,
};
static_assert(kWinHokDrgHil + 1 == kWinHokCnt);

// Puts the embedded objects' handlers and the no-hilite drag hook into the
// window globals' hook slots (nothing for those before global_win exists), and
// the views' services behind the store's global_weg_viw_hok.
void WeeHokIns();

// Installs on an instance the handlers of one object type ('PICT', 'Cnts',
// 'Nick', 'hfs ' or 'Prmv') from the hook slots.  0; paramErr for another
// type or before WeeHokIns; the engine's error.
[[nodiscard]] OSErr WeeHokObj(WEReference we, FlavorType type);
