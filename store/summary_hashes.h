// The two hashes of the tables of contents: each table's id hash (summary id
// to tree position) and the store-wide Message-ID hash (Message-ID to the one
// summary that answers for it).
#pragma once

#include "foundation/error_codes.h"
#include "store/tables_of_contents.h"

// The Message-ID hash starts with this many buckets and doubles whenever it
// holds more entries than buckets.
constexpr UInt32 kSmrHshMidBkt = 10243;

struct SmrHshMid {
    SmrHshMid *next;
    TocSmr *smr;
    UInt32 value;  // FleTocSmrHshKey of the Message-ID when entered
};

// The Message-ID hash's bucket heads, shared by all tables.  Indexing and
// iterating see the current buckets; an entry lies in bucket value % buckets.
struct SmrHshMidTab {
    SmrHshMid **heads;
    UInt32 buckets;
    UInt32 entries;
    SmrHshMid *&operator[](UInt32 bucket) { return heads[bucket]; }
    SmrHshMid **begin() { return heads; }
    SmrHshMid **end() { return heads + buckets; }
};
extern SmrHshMidTab SmrHshMidTbl;

// Id hash of a table.
TocHsh *FleTocEmtHshFnd(const Toc *toc, const TocSmr *smr);
TocHsh *FleTocEmtHshFndBid(const Toc *toc, UInt32 smrId);
// The summary of this id in Entire; with load set and none found, the
// summaries of every mailbox are loaded first (FleTocMemLodPrc) and Entire
// searched again.  NULL when absent.
TocSmr *FleTocEmtHshFndBidAll(UInt32 smrId, Boolean load);
void FleTocEmtHshCat(Toc *toc, PavQdr *level, PavQdrEmt *element);
// Pushes a node for an element known to have none (a summary just read), with
// no look-up first.  0, or kErrMemory with the hash unchanged.
[[nodiscard]] SInt16 FleTocEmtHshPsh(Toc *toc, PavQdr *level, PavQdrEmt *element);
// Gives the table's id hash now the buckets it would reach by doubling while
// `more` nodes are pushed, so that a table read from its file is not spread
// again and again on the way.  Without memory for them it keeps its buckets.
void FleTocEmtHshRsv(Toc *toc, UInt32 more);
void FleTocEmtHshDel(Toc *toc, const TocSmr *smr);
void FleTocEmtHshSet(TocHsh *node, PavQdr *level, PavQdrEmt *element);
// Frees every node of the table's id hash, leaving the buckets empty.
void FleTocEmtHshClr(Toc *toc);

// Message-ID hash.  FleTocSmrHshVal is the hash value of a Message-ID as the
// program has always computed it; it mixes too few bits to place entries (100,000
// Message-IDs of one pattern share about 13,000 values), so the table places
// each Message-ID by FleTocSmrHshKey (FNV-1a over its bytes, at most 32767),
// in bucket key % buckets.  Each Message-ID has one entry, so where it lies
// changes no answer.
UInt32 FleTocSmrHshVal(const char *text, long length);
UInt32 FleTocSmrHshKey(const char *msgId);
void FleTocSmrHshCat(TocSmr *smr);
// Enters many summaries as FleTocSmrHshCat would, in the order added, a few
// behind: each one's bucket is fetched into the cache while those before it
// are entered, so that a table of hundreds of thousands does not wait on the
// memory for every one.  finish() enters the last ones; until then they are
// not in the hash.
class SmrHshMidPip {
public:
    void add(TocSmr *smr);
    void finish();

private:
    static constexpr unsigned kAhead = 16;
    struct Waiting {
        TocSmr *smr;
        UInt32 value;
    };
    void enter();
    Waiting ring_[kAhead] = {};
    unsigned first_ = 0, count_ = 0;
};
// The same for the Message-ID hash, for `more` entries to come.
void FleTocSmrHshRsv(UInt32 more);
TocSmr *FleTocSmrHshFndMid(const char *msgId);
void FleTocSmrHshDel(const TocSmr *smr);
// Empties the whole Message-ID hash (end of the store); its buckets go back to
// the initial count.
void FleTocSmrHshClrAll();

// Installed by the table-of-contents files: loads the summaries of a mailbox
// (or of all mailboxes for NULL), with force.  0 or kErrTocLoad.
using FleTocMemLodFnc = SInt16 (*)(Mbx *mbx, Boolean force);
extern FleTocMemLodFnc FleTocMemLodPrc;
