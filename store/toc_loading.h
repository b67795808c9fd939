// Loading a mailbox's summaries on demand and dropping them again.
//
// A mailbox's summaries are either all in memory (its table holds them, each
// also linked into Entire; the summaries-loaded mark is set) or none are (the
// table holds only its node rows).  Windows, the parser and the jobs load a
// mailbox before they use its summaries; a folder window that closes may
// unload it.
#pragma once

#include "foundation/error_codes.h"
#include "store/tables_of_contents.h"

// Makes sure summaries are in memory: a real mailbox's own, or, for NULL or a
// virtual mailbox (whose lists show many mailboxes), those of every listed
// table not loaded yet, skipping excluded mailboxes unless forced.  Each file
// is read with force and without a dialog.  Entire's count is recomputed.  0,
// or kErrTocLoad when a reading failed; for many tables the others are still
// loaded.
[[nodiscard]] SInt16 FleTocMemLod(Mbx *mbx, Boolean force);
// Every table loaded as FleTocMemLod(NULL, force) loads them, for a look-up
// across the store (a search, related messages): mailboxes that cannot be
// loaded are left out of it, and a caution (kErrTocLoad) names them (the
// code takes no pending text: the names go with the report).
void FleTocMemLodRpt(Boolean force);

// Writes the mailbox's table when dirty (on a write error nothing is dropped
// and the error is answered), then drops every summary that is not a node
// row: its elements in the table, Entire, JustRcvd and Unread, their id-hash
// nodes and its Message-ID entry go, and the summary is freed.  Summaries of
// other mailboxes that Entire nested under a dropped one move up into its
// place.  The table keeps its node rows (its count), its selection and unread
// counts become 0, and the summaries-loaded mark is cleared.  0 also without
// a table.
[[nodiscard]] SInt16 FleTocMemUnl(Mbx *mbx);
// Told (when set) by FleTocMemUnl once the table is written and before any
// summary of it is dropped: whatever shows one of them lets go of it first
// (the read windows install it: theirs close, and those stepping through a
// table that loses rows give up their links).
extern void (*FleTocMemUnlPrc)(const Toc *toc);

// Installs the table-of-contents reader and the loader in the mailbox layer
// and the hashes (FleMbxTocRedPrc, FleTocMemLodPrc).  Start-up calls it once
// before the mailboxes are read.
void FleTocFioIns();
