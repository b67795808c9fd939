// Thread links: each summary names its parent by the parent's summary id
// (part_smr_id), found from the In-Reply-To or References value, and a table's
// tree is nested from these ids in the thread mode of its mailbox.  Ids from
// mail may form cycles (a message that names itself, two that name each
// other): no summary is ever nested inside its own subtree, and every climb
// along parent ids is bounded.
#pragma once

#include "store/tables_of_contents.h"

// The longest Message-ID looked up, without its brackets.
constexpr UInt32 kTocMidCap = 256;

// Finds the first plausible <local@domain> in text[0, length), starting at
// the first '<' ("<<" is read as one).  To be taken, the id needs 3 or more
// characters before the '@' and 2 or more after; a NUL or a byte above 0x7F
// ends the search.  Returns a pointer to its '<' and sets *tokenLength to its
// size including both brackets; NULL and 0 when nothing qualifies.
const char *MidPic(const char *text, SInt32 length, SInt32 *tokenLength);

// Links a reply to the message it answers: the last <id> of the given
// In-Reply-To or References value is looked up, and if a summary has that
// Message-ID its id becomes smr->part_smr_id.  A link that would make a loop
// (the summary itself, or one of its own replies) is refused, as is an id too
// long to be stored (kTocMidCap bytes or more).  true when linked; on false
// part_smr_id keeps its value.
bool FleTocSmrRel(TocSmr *smr, const char *value);

// Re-nests a table's rows for its mailbox's thread setting: 0 or -1 shows no
// nesting, 1 puts each reply directly below the first message of its thread,
// other values below the message it answers.  A top-level row whose parent id
// matches no summary at all (Entire included) has that id cleared.  Resets
// the hash-changed mark.
void FleTocHerAdj(Toc *toc, SInt8 mode);
// The same, then the rows the tree shows (PavQdrCnt of the tree, not
// entering closed levels), counted along the way where it can be.
UInt32 FleTocHerAdjCnt(Toc *toc, SInt8 mode);

// Where an element's children go while the element is taken out of a tree.
using TocTerInsFnc = void (*)(PavQdr *level, PavQdrEmt *anchor, PavQdrEmt *element);
struct TocTer {
    PavQdr *children;   // the detached child level, NULL when none
    PavQdr *level;      // the level they go back into
    PavQdrEmt *anchor;  // after it (or as its first children); NULL: the head
    UInt8 as_child;
    TocTerInsFnc insert;  // PavQdrInsAft, or PavQdrInsChd for as_child
};

// Detaches the element's children and records where they go back: after the
// element's previous sibling, else after its next sibling, else as first
// children of the level's parent element, else at the head of the level.
void FleTocTerOff(TocTer *ter, PavQdr *level, PavQdrEmt *element);
// Puts the detached children back, each right after the anchor (so in reverse
// order), with their id-hash nodes pointing at their new level (a child
// without a node goes back as well, so no subtree is lost).  Frees the
// detached level.
void FleTocTerOnn(Toc *toc, TocTer *ter);

// Ends a pending reply (which 0x1) or forward (0x2) of the summary of that id:
// the pending mark goes and, when done, the replied or forwarded mark is set;
// the owner table becomes dirty.  Nothing without the pending mark.
void FleTocSmrRfm(UInt32 smrId, UInt8 which, Boolean done);
