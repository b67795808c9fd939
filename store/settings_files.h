// Opening the settings files of the "Mail Spool" folder ("Aco", "Fil" ...):
// reading after an interrupted replacement was completed or undone, and
// replacing through a temporary file (store/safe_rewrite.h), readable by the
// owner only when the file holds secrets.
#pragma once

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "store/safe_rewrite.h"
#include "store/window_state_resources.h"

// The file's FSSpec in "Mail Spool"; false when the spool is not ready.
bool FleSetSpc(ConstStr255Param name, FSSpec *spec);

// Opens the file for reading (32 KB buffer).  0 with *fio set; 0 with *fio
// NULL when the file does not exist; kErrOpenRead when it cannot be opened.
[[nodiscard]] SInt16 FleSetOpnRed(ConstStr255Param name, PavFio **fio);

// Starts replacing the file: the new content goes through saf->fio and is put
// in place by FleSafCls.  With ownerOnly the temporary file is made readable
// and writable by its owner alone before anything is written.  0, kErrOpenWrite
// or kErrCreate.
[[nodiscard]] SInt16 FleSetOpnWrt(ConstStr255Param name, OSType creator, OSType type, bool ownerOnly, FleSaf *saf);

// A window place kept as 'RsmW' `id` in the resource fork of the settings
// file.  Load: false when the file, its fork or the resource is missing.
bool FleSetRsmLod(ConstStr255Param name, SInt16 id, RsmW *state);
// The same place as its three parts ('RsmW' 128): false, with nothing
// changed, when there is none.
bool FleSetRsmGet(ConstStr255Param name, Rect *window, Rect *user, SInt32 *scroll);
// Stores a copy of the handle's data as (resType, id) in the resource fork of
// the settings file: a missing file is first written whole by `whole` (its
// module's writer of the data fork), and a file that has only a data fork
// gets a resource fork; the resource is named `resName` ("Rsc" when NULL).
// 0, kErrCreate (the file is missing and `whole` is NULL or made none),
// `whole`'s code, or RscRsmSav's code.
[[nodiscard]] SInt16 FleSetRscSav(ConstStr255Param name, OSType creator, OSType type, Handle data, ResType resType, SInt16 id,
                    ConstStr255Param resName, SInt16 (*whole)());
// Saves a window place the same way; kErrMemory when memory is short.
[[nodiscard]] SInt16 FleSetRsmSav(ConstStr255Param name, OSType creator, OSType type, SInt16 id, ConstStr255Param resName,
                    const RsmW *state, SInt16 (*whole)());
