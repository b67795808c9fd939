// The Gestalt flags (global_ges) and the menu id ranges that the system
// version decides (global_mnu).
#pragma once

#include "foundation/error_codes.h"
#include "platform/toolbox_types.h"

// Fills global_ges from Gestalt: a failing call leaves its flag 0, and the
// system version stays 0x0700.  0 or kErrMemory.
SInt16 GblInt_ges();
// Before system 8.6 the three dynamic menu ranges start at 18 and are 75 ids
// long; from 8.6 on they start at 10000 and are 1000 long.  0 or kErrMemory.
SInt16 GblInt_mnu();
// The ranges for a system version (known: whether Gestalt answered it).
struct MnuGbl;
void GblInt_mnu_rng(MnuGbl *mnu, bool known, SInt32 sysVersion);
