// The find job: the messages of one mailbox, or of a set of mailboxes, that
// meet every condition of a search request (label, date range, a text in a
// named header, words in headers and/or bodies) are listed in a new table of
// the Found mailbox.  Message files are read front to back, in blocks.  A
// body kept as it came in MIME form (parts, base64, quoted-printable) is
// searched as the read window shows it instead: its text parts decoded.
#pragma once

#include <string>
#include <vector>

#include "foundation/file_streams.h"
#include "foundation/lists.h"
#include "store/tables_of_contents.h"
#include "transfer/jobs.h"

constexpr UInt32 kFndBlk = 32768;

// The words and the header value as a message kept in the other script
// holds them (Mac Roman for Shift_JIS ones, and the other way round): made
// by the job for its run.  A text the other script cannot hold is not in
// such a message (its flag is false).
struct FndCnv {
    std::vector<std::string> words;  // in the order of the request's list
    std::vector<bool> held;
    std::string headerValue;
    bool headerHeld = true;
    // The words in UTF-8 (ASCII letters small unless case counts), for
    // bodies searched as the read window shows them.
    std::vector<std::string> shownWords;
};

// The search request, in the order the find window fills it.
struct FndDat {
    UInt8 headers;  // words are looked for in headers
    UInt8 bodies;   // and/or in bodies
    UInt8 unused;
    UInt8 exact;        // words and the header text compare with case
    PavLst *words;      // element data: NUL-terminated texts, all must occur
    UInt8 multiple;     // search the mailbox set, not the front window's mailbox
    PavLst *mailboxes;  // element data: a mailbox id (16-bit) held as the pointer value
    UInt8 upperSet;
    UInt32 upper;  // latest date, seconds since 1904, universal time
    UInt8 lowerSet;
    UInt32 lower;  // earliest date
    UInt8 headerSet;
    char headerName[256];  // with its colon
    char headerValue[256];
    UInt8 labelSet;
    UInt16 label;  // 0 to 7
    PavFio *fio;   // the open message file, NULL none
    Toc *fioToc;   // whose message file it is
    char buffer[kFndBlk];
    SInt16 script;     // the script the words are typed in (smRoman or smJapanese)
    SInt16 hdrScript;  // the script the header value is typed in
    FndCnv *cnv;    // the same for messages kept in the other script; NULL: none made
};

// Makes request->cnv from its words and header value (NULL when memory is
// short: each message is then searched with the texts as typed), and frees it.
void ThrCmdFndCnvNew(FndDat *request);
void ThrCmdFndCnvFre(FndDat *request);

// The mailboxes the find window's front mailbox means: the table of the
// front-most folder window, unless that shows a search or related result
// (virtual mailboxes are searched through the window's list instead) or the
// Draft mailbox; NULL when there is none.
Toc *ThrCmdFndSng_tgt();

// Starts the find job on the request (which the find window keeps).
void CmdFnd(FndDat *request);

// Whether the summary meets every condition set in the request (a row for a
// sub-mailbox never does); opens message files through the request.
// Throws std::bad_alloc when a message file cannot be opened for want of
// memory (the walk below catches it).
bool ThrCmdFndSmr(TocSmr *smr, FndDat *request);

// Walks one table by rising file offset (restricted to the mailbox id unless
// 0), appending each summary that passes to the result table, yielding
// through `walk` (none: no yields).  A summary deleted meanwhile is passed
// over.  False when the walk was cancelled, or ended for want of memory
// (reported with the stop alert; the matches listed so far stay).
[[nodiscard]] bool ThrCmdFndSng_do_walk(ThrJobWlk *walk, Toc *toc, UInt16 mbxId, FndDat *request, Toc *result);

// Walks a virtual table (Entire, Unread, JustRcvd) mailbox by mailbox, in
// the order of the mailbox tree, each in its own file order.
void ThrCmdFndSng_do_multi(ThrJobWlk *walk, Toc *toc, FndDat *request, Toc *result);

// Searches the listed mailboxes (their folder window's table when one is
// open, else their own) into the result.
void ThrCmdFndMlt(ThrJobWlk *walk, FndDat *request, Toc *result);

// Closes the request's message file.
void ThrCmdFndCls(FndDat *request);
