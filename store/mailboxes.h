// Mailboxes: one Mbx record per mailbox, built-in or the user's, always
// referred to by its 16-bit id.  global_mbx holds two trees: the saved one
// (the user's folders around the built-in Inbox, Draft, Trash, Entire and
// Unread) and one rebuilt each run for the result lists (JustRcvd, Found,
// Related).
#pragma once

#include "foundation/error_codes.h"
#include "foundation/tree_lists.h"
#include "platform/memory/memory.h"
#include "platform/toolbox_types.h"

// Mailbox ids.  User mailboxes take 1 to 32766.
enum : UInt16 {
    kMbxIdnUsrMax = 32766,
    kMbxIdnTmp = 0xFFF6,  // the source of a parse without a mailbox of its own
    kMbxIdnRelated = 0xFFF7,
    kMbxIdnFound = 0xFFF8,
    kMbxIdnUnread = 0xFFF9,
    kMbxIdnJustRcvd = 0xFFFA,
    kMbxIdnInbox = 0xFFFB,
    kMbxIdnTrash = 0xFFFC,
    kMbxIdnDraft = 0xFFFD,
    kMbxIdnEntire = 0xFFFE,
    kMbxIdnTop = 0xFFFF,  // parent id of a top-level mailbox
};

// Bits of the settings block's flag word (Toolbox numbering).
enum : unsigned {
    kMbxFlgAco = 0,        // new messages use the account with the account id
    kMbxFlgTep1 = 1,       // 1-4: template aliases replace the standard templates
    kMbxFlgSntCpy = 5,     // sent copies go to the sent-copy mailbox
    kMbxFlgSntNoFil = 6,   // ... without the outgoing filters
    kMbxFlgTo = 7,         // 7, 8, 9: add the To, Cc, Bcc texts
    kMbxFlgNoTag = 10,     // subjects shown without a leading [tag]
    kMbxFlgExcluded = 30,  // skipped when all mailboxes are loaded or searched
    kMbxFlgOnDemand = 31,  // summaries loaded on demand
};

// Bits of a permanent-tree element's flag word.
constexpr UInt32 kMbxEmtUnread = 0x20000000u;    // it or one below holds unread mail
constexpr UInt32 kMbxEmtExcluded = 0x10000000u;  // it is excluded

// The 80-byte settings block, kept field by field.
struct MbxSet {
    UInt32 label;    // label 0-7 in bits 28-30
    UInt32 word4;    // kept unchanged
    UInt32 flags;    // flag word (bits above)
    UInt32 aco_id;   // account id
    UInt32 snt_mbx;  // sent-copy mailbox id in the low 16 bits
    UInt8 page;      // properties page shown last (1-5)
    UInt8 adv;       // advertisement switches of the read window
    UInt16 half22;   // kept unchanged
    UInt16 sort2;    // second sort key
    UInt8 rest[54];  // kept unchanged
};

struct Mbx {
    Str63 name;  // shown name; a user mailbox's files are named by it
    UInt16 id;
    UInt16 parent;  // 0xFFFF at the top level
    char *to;       // added to To of new messages (flag bit 7)
    char *cc;       // ... Cc (bit 8)
    char *bcc;      // ... Bcc (bit 9)
    char *txt4;     // a fourth text, kept
    MbxSet set;
    Handle tep[4];        // template aliases: NewMessage, Reply, ReplyToAll, Forward
    SInt16 sort;          // sort column, negative for descending
    UInt16 width[7];      // column widths
    UInt8 display[3];     // toolbar groups shown
    SInt8 thread;         // 0 / -1 flat, 1 under the root, 2 under the parent
    UInt8 dead;           // its message file has space a compaction would reclaim
    UInt8 has_unread;     // unread flag remembered while the summaries are not loaded
    UInt8 win_open;       // a folder window shows it
    UInt8 selected;       // selected row of the mailbox window
    UInt8 smr_loaded;     // its table of contents holds all its summaries
    UInt8 node_inserted;  // its parent's table of contents has a row for it
};

// The mailbox globals behind global_mbx.
struct MbxGbl {
    UInt8 dirty;   // the mailbox file must be written
    PavQdr *perm;  // permanent tree
    PavQdr *temp;  // temporary tree
};

extern MbxGbl *global_mbx;
// Set when any mailbox (Entire aside) holds unread mail; by FleMbxAdjFlg.
extern UInt8 entire_unread;

// Makes global_mbx with two empty trees (start of the program); 0 or
// kErrMemory.  A record already there is freed first, with every mailbox in it.
[[nodiscard]] SInt16 FleMbxGblNew();
void FleMbxGblFre();

// A new record with the defaults; NULL when out of memory.
Mbx *FleMbxNew(UInt16 id);
// Frees a record with its texts and template aliases.  NULL does nothing.
void FleMbxFre(Mbx *mbx);
// The system mailboxes of a new store: Inbox, Draft, Trash, Entire, Unread at
// the top of the permanent tree; JustRcvd, Found, Related in the temporary
// tree.  0 or kErrMemory.
[[nodiscard]] SInt16 FleMbxSysNew();
// Appends a new system mailbox of that id, with its name, to a tree; 0 or
// kErrMemory.
[[nodiscard]] SInt16 FleMbxSysAdd(PavQdr *tree, UInt16 id);
// The shown name of a system mailbox, from the string list of mailbox names
// in the interface language (the English list when that language's lacks
// it, built-in English names when both are missing).
void FleMbxSysNam(UInt16 id, Str63 name);

// Look-ups.  A level/element pair comes back through the out-arguments (each
// may be NULL); both NULL when not found.
Mbx *FleMbxFndBid(UInt16 id, PavQdr **level, PavQdrEmt **element);
void FleMbxFnd(PavQdr **level, PavQdrEmt **element, const Mbx *mbx, UInt8 all);
Mbx *FleMbxFndBsl();
long FleMbxFndRowBid(UInt16 id);
bool FleMbxChkPrtChd(const Mbx *a, const Mbx *b, PavQdr **levelA, PavQdrEmt **elementA, PavQdr **levelB,
                     PavQdrEmt **elementB);

// Whether a name may be given to the mailbox `id`: not when another mailbox of
// the permanent tree has exactly this name, and not for a name that would
// collide with a file of the "Mailbox" folder or leave it (the reserved
// temporary names, "Icon", the system mailboxes' file names, a name ending in
// ".toc", a name holding '/', ':', NUL or control bytes, "." and "..", a name
// beginning with "._", and the empty name).
bool FleMbxChk(ConstStr63Param name, UInt16 id);
// Why FleMbxChk refuses a name: 0 when it does not, kErrNameUsed when another
// mailbox has it, kErrNameChar when it holds a byte no name may hold ('/',
// ':', NUL or a control byte), kErrNameReserved for every other refusal (the
// names of the folder's own files and entries, and the empty name).
[[nodiscard]] SInt16 FleMbxChkWhy(ConstStr63Param name, UInt16 id);
// Lowest free user id; 0 when none.
UInt16 FleMbxGetNid();

bool FleMbxIssVtl(const Mbx *mbx);
bool FleMbxIssVtlTmp(const Mbx *mbx);
bool FleMbxIssMlt(const Mbx *mbx);
bool FleMbxIssThd(const Mbx *mbx);
// Flag-word bit (Toolbox numbering) of a mailbox.
bool FleMbxFlgTst(const Mbx *mbx, unsigned bit);
void FleMbxFlgSet(Mbx *mbx, unsigned bit, bool on);

// Records that a folder window for the mailbox opened (winOpen 1) or closed
// and selects it; then lets the mailbox window follow (FleMbxSetWinPrc).
void FleMbxSet(Mbx *mbx, UInt8 winOpen, UInt8 selected);
// Installed by the mailbox window: makes the given element its selection (none
// for a temporary mailbox), ends a name edit and redraws.  NULL: no window.
using FleMbxSetWinFnc = void (*)(PavQdr *level, PavQdrEmt *element);
extern FleMbxSetWinFnc FleMbxSetWinPrc;

// Recomputes the unread and excluded bits of the permanent tree's elements.
void FleMbxAdjFlg();

// Start-up: reads the mailbox file, makes the JustRcvd, Unread and Entire
// tables, reads every other permanent mailbox's table of contents (through
// FleMbxTocRedPrc) and recounts Entire.  Stops at the first error.
[[nodiscard]] SInt16 FleMbxInt(void *loadingDialog);
// Installed by the table-of-contents files: reads one mailbox's table.
using FleMbxTocRedFnc = SInt16 (*)(Mbx *mbx, void *loadingDialog, Boolean force, Boolean noSummaries);
extern FleMbxTocRedFnc FleMbxTocRedPrc;
