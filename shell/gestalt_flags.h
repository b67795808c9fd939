// The Gestalt flags (global_ges) and the menu id ranges that the system
// version decides (global_mnu).
#pragma once

#include "foundation/error_codes.h"
#include "platform/toolbox_types.h"

// Fills global_ges from Gestalt: a failing call leaves its flag 0, and the
// system version stays 0x0700.  0 or kErrMemory.
[[nodiscard]] SInt16 GblInt_ges();
// Sets the id ranges of the three menus built at run time: 75 ids from 18 on
// systems before 8.6, 1000 ids from 10000 on 8.6 and later.  0 or kErrMemory.
[[nodiscard]] SInt16 GblInt_mnu();
// The ranges for a system version (known: whether Gestalt answered it).
struct MnuGbl;
void GblInt_mnu_rng(MnuGbl *mnu, bool known, SInt32 sysVersion);
