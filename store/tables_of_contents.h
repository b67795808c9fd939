// Tables of contents: one summary (TocSmr) per message of a mailbox, kept as a
// tree whose nesting shows the threads, with an id hash per table and one
// store-wide Message-ID hash.  The Entire, JustRcvd and Unread tables exist
// only in memory and hold further elements pointing at summaries that belong
// to the mailbox tables; a summary is never copied.
#pragma once

#include "foundation/error_codes.h"
#include "foundation/lists.h"
#include "foundation/tree_lists.h"
#include "platform/toolbox_types.h"
#include "store/mailboxes.h"

struct Toc;
struct MsgPar;

// Summary flag bits.
enum : UInt32 {
    kSmrUnread = 0x1,
    kSmrDraft = 0x2,
    kSmrSndWait = 0x4,  // waiting in the running send job
    kSmrSndNow = 0x8,   // being sent now
    kSmrSent = 0x10,
    kSmrReplied = 0x20,
    kSmrForwarded = 0x40,
    kSmrFromMe = 0x80,
    kSmrExpanded = 0x100,  // thread root shown expanded
    // A draft's: it went out whole once but the server never answered the
    // end of it, so it may have arrived.  Drafts never thread (they have no
    // summary id), so the thread bit is free in the Draft table; older
    // versions of the program look at it only on a row with replies under
    // it, and so ignore it.
    // Taken off once the draft is sent or queued again.
    kSmrUnsure = kSmrExpanded,
    kSmrQueued = 0x200,    // queued to be sent later
    kSmrAttach = 0x400,
    kSmrRplPnd = 0x800,
    kSmrFwdPnd = 0x1000,
    // A draft's: the scripts of its subject and of its recipient's text are
    // recorded (kSmrSptKnown; summaries written before have none), each
    // Shift_JIS when its bit is set, else Mac Roman (store/message_scripts.h).
    kSmrSptKnown = 0x2000,
    kSmrSubSjs = 0x4000,
    kSmrAdrSjs = 0x8000,
    // In memory only, never written: whether the message's text is known to
    // be Shift_JIS (store/message_scripts.h), and the answer.
    kSmrSjsKnown = 0x00010000,
    kSmrSjs = 0x00020000,
    kSmrLabel = 0x70000000,
    kSmrNode = 0x88000000,  // a row standing for a sub-mailbox (both bits)
};

constexpr UInt32 kTocEmtSelected = 0x40000000u;  // element bit 1

// The summary of one message.
struct TocSmr {
    UInt32 off;    // offset of its separator line in the message file
    UInt32 head;   // header length, separator line included
    UInt32 bd;     // body length
    UInt32 secs;   // date, local seconds since 1904 (a draft: when made)
    UInt32 dSecs;  // zone correction (a draft: tick count when made)
    UInt32 flags;
    void *addr;          // the interned address shown; a node row: its Mbx
    // The two texts are owned, may be NULL, and are freed only by
    // FleTocTxtFre (store/toc_texts.h), which FleTocSmrFre calls.
    char *subj;
    char *msg_id;        // without brackets and spaces
    UInt32 smr_id;       // unique over the store; 0 for drafts and node rows
    UInt32 part_smr_id;  // thread parent, 0 for none
    Toc *owner;          // the table whose message file holds the message
};

// A node of a table's id hash.  A node without an element matches nothing.
struct TocHsh {
    TocHsh *next;
    PavQdr *level;
    PavQdrEmt *element;
};

struct Toc {
    UInt32 count;  // elements, node rows included
    PavQdr *tree;  // top level; element data TocSmr*, bit 1 selected
    Mbx *mbx;
    UInt32 created;     // tick count when made, never the same for two tables
    UInt8 sorted;       // the folder window has sorted it
    UInt8 dirty;        // differs from its file
    UInt8 busy;         // its file is open
    UInt8 hsh_changed;  // thread links or id hash changed since the last rebuild
    UInt32 selected;
    UInt32 unread;
    UInt32 buckets;  // grows (doubling) as nodes are added
    TocHsh **hash;   // bucket heads; NULL when buckets is 0
    UInt32 nodes;    // nodes in the id hash
    MsgPar *par_app;  // the parse appending to its message file, or none (store/message_parser.h)
};

// The globals behind global_toc.
struct TocGbl {
    PavLst *list;  // tables of every mailbox read so far (not the three below)
    Toc *entire;
    Toc *jst;  // JustRcvd
    Toc *unr;  // Unread
};

extern TocGbl *global_toc;

// Initial bucket counts; a table's id hash doubles whenever it holds more nodes
// than buckets.
constexpr UInt32 kTocBktMbx = 1023;  // a mailbox's, JustRcvd's and Unread's buckets
constexpr UInt32 kTocBktEntire = 10243;

// Makes global_toc with an empty list (start of the program); 0 or kErrMemory.
// A record already there is freed first, with every table and summary in it.
[[nodiscard]] SInt16 FleTocGblNew();
void FleTocGblFre();

// Told (when set) before a table's tree loses levels or elements: the table
// is freed or emptied, unloaded, re-threaded or loses an element.  Windows
// that remember a level of a table forget it here.
extern void (*FleTocTreChgPrc)(const Toc *toc);
void FleTocTreChg(const Toc *toc);

// Records.
Toc *FleTocNew(UInt32 buckets);
TocSmr *FleTocSmrNew(Boolean withId);
TocSmr *FleTocSmrNewWeg(Toc *owner);
TocSmr *FleTocSmrNewMbx(Mbx *mbx);
UInt32 FleTocSmrIdnNew();
// The id the next summary would get (without taking it).
UInt32 FleTocSmrIdnNxt();
// Makes the next id greater than `id` (an id found in a table).
void FleTocSmrIdnAbv(UInt32 id);
bool FleTocSmrIssNod(const TocSmr *smr);

// Releases a summary and everything it owns (texts, its Message-ID hash
// entry).  It does not unlink the summary from any table: callers that
// still list it must use FleTocSmrDelAll instead.  NULL is ignored.
void FleTocSmrFre(TocSmr *smr);
// Tree free callback: the element's summary and the element record.
void FleTocSmrFreQdrEmt(PavQdrEmt *element);
// Frees every element record of the table (not the summaries) and empties its
// id hash.  With freeRecord the tree header and the table go too; otherwise
// count, selected and unread become 0, the sorted mark is cleared and the tree
// is left empty.
void FleTocSmrFreAll(Toc *toc, Boolean freeRecord);
// Appends an element {summary, flags} to the top level, without an id-hash
// node: count +1, selected +1 for the selected bit, dirty.  0 or kErrMemory.
[[nodiscard]] SInt16 FleTocCat(Toc *toc, TocSmr *smr, UInt32 flags);

// Links a summary into a table the way the reader and the parser do: a new
// element at the end of the top level, entered in the id hash, count +1
// (unread +1 for an unread summary when countUnread is set).  0 or kErrMemory.
[[nodiscard]] SInt16 FleTocSmrLnk(Toc *toc, TocSmr *smr, Boolean countUnread);
// Links a new summary of the owner table everywhere it belongs: the owner
// (which becomes smr->owner), Entire when the owner's mailbox id is below
// 0xFFFD and is neither JustRcvd nor Unread, and, for received mail
// (incoming), JustRcvd and Unread; then the Message-ID hash.  0 or kErrMemory
// (the links made so far are undone).
[[nodiscard]] SInt16 FleTocSmrLnkAll(Toc *owner, TocSmr *smr, Boolean incoming);
// Takes a summary out of every table that holds it (its owner, Entire,
// JustRcvd and Unread: elements, id-hash nodes and counters; children of its
// elements move up into its place) and frees it.  No pointer to it remains.
void FleTocSmrDelAll(TocSmr *smr);
// Takes one element out of a table: its id-hash node goes, its children move
// up into its place, the counters follow.  The summary stays.
void FleTocEmtDel(Toc *toc, PavQdr *level, PavQdrEmt *element);

// The in-memory tables.
[[nodiscard]] SInt16 FleTocFioIntEntPre();
[[nodiscard]] SInt16 FleTocFioIntJst();
[[nodiscard]] SInt16 FleTocFioIntUnr();
void FleTocFioIntEntPst();
// Adds the rows that stand for sub-mailboxes.  0 or kErrMemory.
[[nodiscard]] SInt16 FleTocHreInt();
