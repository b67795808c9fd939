// Replacing a mailbox's message file with a compacted copy, and its table of
// contents with one that points into the copy, so that a crash at any moment
// leaves either the old pair of files or the new pair, never a mix.
//
// The compaction writes the live messages to "Gar.tmp" and the table with the
// new offsets to "Gar.toc", both flushed to the disk.  It then commits by
// writing the journal "Gar.jnl" (made under a temporary name and renamed, so
// it is either whole or absent) that names the two target files; after that
// the copies take the targets' places by rename and the journal goes.  At
// start-up FleGarRcv finishes a commit whose journal exists and removes the
// copies of one that never reached its journal.
#pragma once

#include "foundation/file_streams.h"
#include "store/tables_of_contents.h"

extern const unsigned char global_fn_tmp_gar[];      // "Gar.tmp"
extern const unsigned char global_fn_tmp_gar_toc[];  // "Gar.toc"
extern const unsigned char global_fn_tmp_gar_jnl[];  // "Gar.jnl"

// Makes "Gar.tmp" anew (a leftover is removed first, so every mailbox starts
// from an empty file) with the message files' creator and type and opens it
// for writing.  NULL when it cannot be made; its name is then the pending
// alert parameter.
PavFio *FleGarOpn();

// Installs the copy: `gar` (the open "Gar.tmp", closed here in every case)
// must hold the table's messages at the offsets its summaries now carry, and
// `end` is the copy's length.  Writes the table to "Gar.toc", commits and
// puts both files in place.  0: the table's file and the message file are
// the new ones and the table is no longer dirty.  Otherwise the old files
// are untouched and the copies are gone: kErrWrite (a copy could not be
// written or flushed), kErrCreate, kErrRename (the commit could not start).
[[nodiscard]] SInt16 FleGarCmt(Toc *toc, PavFio *gar, UInt32 end);

// Finishes or undoes a replacement cut off by a crash (see above).  Called
// when the store starts, before any table of contents is read.
void FleGarRcv();
