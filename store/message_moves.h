// Moving a message between mailboxes.  The message is appended to the other
// mailbox's file (the old copy stays until the source is compacted), and its
// summary changes table, arriving first in the destination; replies nested
// under it stay behind in the source table.
#pragma once

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "store/tables_of_contents.h"

// The transfer record that the transfer job of the mailbox windows fills for
// each summary; the streams stay open across the messages of one job and the
// job closes them at its end.
struct LstTraTrf {
    UInt8 use_filters;
    Toc *win;  // the table shown in the window
    Toc *src;  // the summary's owner
    Toc *red;  // the table whose message file src_fio reads
    Toc *des;
    Toc *wrt;  // the table whose message file des_fio writes
    TocSmr *smr;
    PavQdr *level;
    PavQdrEmt *element;
    Mbx *del_mbx;   // the mailbox to delete afterwards
    UInt8 win_vtl;  // the window's table is virtual
    UInt8 sel_dec;  // lower the source's selected count
    UInt8 del_after;
    PavFio *src_fio;
    PavFio *des_fio;
    UInt32 des_end;  // where the next message goes in the destination file
    TocSmr *single;
};

// Moves trf->smr from trf->src to trf->des.  0 (also when the summary has no
// node in the source's id hash: nothing is moved); kErrOpenRead or kErrRead
// when the source file cannot be opened, positioned or read, kErrOpenWrite or
// kErrWrite when the destination file cannot be opened or written.  On a
// failure the summary and its children are back where they were, and the
// destination file is cut back to its old end.
[[nodiscard]] SInt16 FleTocTra(LstTraTrf *trf);
// Makes src_fio the source table's message file positioned at the summary's
// offset (reopening it only when the table changed; a write stream on the same
// file is closed first).  0, kErrOpenRead (cannot open) or kErrRead (cannot
// position).
[[nodiscard]] SInt16 FleTocTraOpnSrc(LstTraTrf *trf);
// Makes des_fio the destination's message file positioned at its end and
// records that end (kept while the destination stays the same).  0 or
// kErrOpenWrite.
[[nodiscard]] SInt16 FleTocTraOpnDes(LstTraTrf *trf);
// Closes both streams (the end of a transfer job).
void FleTocTraCls(LstTraTrf *trf);
