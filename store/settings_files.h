// Opening the settings files of the "Mail Spool" folder ("Aco", "Fil" ...):
// reading after an interrupted replacement was completed or undone, and
// replacing through a temporary file (store/safe_rewrite.h), readable by the
// owner only when the file holds secrets.
#pragma once

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "store/safe_rewrite.h"

// The file's FSSpec in "Mail Spool"; false when the spool is not ready.
bool FleSetSpc(ConstStr255Param name, FSSpec *spec);

// Opens the file for reading (32 KB buffer).  0 with *fio set; 0 with *fio
// NULL when the file does not exist; kErrOpenRead when it cannot be opened.
SInt16 FleSetOpnRed(ConstStr255Param name, PavFio **fio);

// Starts replacing the file: the new content goes through saf->fio and is put
// in place by FleSafCls.  With ownerOnly the temporary file is made readable
// and writable by its owner alone before anything is written.  0, kErrOpenWrite
// or kErrCreate.
SInt16 FleSetOpnWrt(ConstStr255Param name, OSType creator, OSType type, bool ownerOnly, FleSaf *saf);
