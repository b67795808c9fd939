// What the folder window's sort reads of a row, taken out of its summary
// once: a compact key per row and the one comparison of two keys that the
// row comparators (folder_sort.h) and the array sort both use, so that the
// fast sort orders exactly as the comparators do.
#pragma once

#include "foundation/tree_lists.h"
#include "store/tables_of_contents.h"

struct AdsEnt;

// The kind of comparison a key takes part in.
enum class WinFolKeyKnd : UInt8 {
    number,   // num alone
    subject,  // num holds the subject's first eight bytes, then the text, then the "Re:" mark
    sender,   // the sender entry's text rules
};

// Rows that stand for sub-mailboxes carry their mailbox position in cls and
// come first; message rows (and every row of a key without that rule) carry
// kWinFolKeyMsg.
constexpr UInt32 kWinFolKeyMsg = 0x10000;

// A subject key's flag bits.
constexpr UInt8 kWinFolKeyHadRe = 1;  // the subject had "Re:"
constexpr UInt8 kWinFolKeyEnded = 2;  // the text ends within num

struct WinFolKey {
    UInt32 cls = kWinFolKeyMsg;
    UInt8 flag = 0;            // subject: kWinFolKeyHadRe, kWinFolKeyEnded
    UInt64 num = 0;            // ascending as an unsigned number
    const char *str = nullptr; // subject: the text after the "Re:"
    const AdsEnt *ads = nullptr;
};

// Eight bytes of a text from s on as one number of the same order as the
// texts compare (byte by byte as signed characters); *ended tells whether
// the text ends within them.
UInt64 WinFolKeyTxtPfx(const char *s, bool *ended);

// Reads one row's key from its summary.
using WinFolKeyFnc = WinFolKey (*)(const TocSmr *s);

// The order of two keys of one kind: negative, 0 or positive.  (Inline for
// the sorts, which call it some twenty times a row; the texts' rules are
// WinFolKeyCmpTxt.)
SInt32 WinFolKeyCmpTxt(WinFolKeyKnd kind, const WinFolKey &a, const WinFolKey &b);
inline SInt32 WinFolKeyCmp(WinFolKeyKnd kind, const WinFolKey &a, const WinFolKey &b)
{
    if (a.cls != b.cls)
        return a.cls < b.cls ? -1 : 1;
    if (a.cls != kWinFolKeyMsg)
        return 0;  // two rows of one sub-mailbox
    if (kind == WinFolKeyKnd::number)
        return a.num > b.num ? 1 : (a.num < b.num ? -1 : 0);
    return WinFolKeyCmpTxt(kind, a, b);
}

// True when the sender keys given compare as a consistent order (case-blind
// comparisons of bare addresses can disagree with the case-sensitive one of
// display names, and then no ranking reproduces the comparisons).
bool WinFolKeyAdsCst(const WinFolKey *keys, UInt32 count);

// The mailbox's position in depth-first order of the mailbox trees (the
// permanent tree, then the temporary one); 0x7FFF for one in neither.
SInt16 WinFolLstSrtMbxOrd(const Mbx *mbx);

// Keeps the mailbox positions (WinFolLstSrtMbxOrd) worked out once for the
// length of a sort, unless an outer scope already does.
class WinFolOrdScope {
public:
    WinFolOrdScope();
    ~WinFolOrdScope();
    WinFolOrdScope(const WinFolOrdScope &) = delete;
    WinFolOrdScope &operator=(const WinFolOrdScope &) = delete;

private:
    bool owner_ = false;
};

// The keys of the comparators.
WinFolKey WinFolKeyMak(const TocSmr *s);
WinFolKey WinFolKeySub(const TocSmr *s);
WinFolKey WinFolKeyAdr(const TocSmr *s);
WinFolKey WinFolKeyMbx(const TocSmr *s);
WinFolKey WinFolKeyDat(const TocSmr *s);
WinFolKey WinFolKeyDatDrf(const TocSmr *s);
WinFolKey WinFolKeySiz(const TocSmr *s);
WinFolKey WinFolKeyOfs(const TocSmr *s);
