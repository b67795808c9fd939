#include "folder_windows/folder_sort_keys.h"

#include <cstring>
#include <unordered_map>

#include "foundation/addresses.h"
#include "foundation/strings.h"
#include "store/mailboxes.h"

namespace {

// The positions of the mailboxes for the scope that filled them: the
// comparators meet the same few mailboxes again and again.
thread_local std::unordered_map<const Mbx *, SInt16> tlsOrd;
thread_local bool tlsOrdFilled = false;

bool IssNod(const TocSmr *s) { return (s->flags & kSmrNode) != 0; }

// A key with the sub-mailbox rule: such a row carries its mailbox position.
WinFolKey NodKey(const TocSmr *s)
{
    WinFolKey k;
    if (IssNod(s))
        k.cls = UInt32(UInt16(WinFolLstSrtMbxOrd(static_cast<const Mbx *>(s->addr))));
    return k;
}

// A signed number as an unsigned one of the same order.
UInt64 Biased(SInt64 v) { return UInt64(v) ^ (UInt64(1) << 63); }

// The subject without one leading "Re:" and the space after it.
const char *SubBdy(const char *s, bool *had)
{
    *had = false;
    if (!s)
        return "";
    if ((s[0] == 'R' || s[0] == 'r') && (s[1] == 'E' || s[1] == 'e') && s[2] == ':') {
        *had = true;
        s += 3;
        if (*s == ' ')
            s++;
    }
    return s;
}

SInt32 Sign(UInt64 a, UInt64 b) { return a > b ? 1 : (a < b ? -1 : 0); }

// The sender rules: an entry before none, one with a text before one
// without; the display names compared as they are, two bare addresses
// case-blind.
SInt32 AdsCmp(const AdsEnt *ea, const AdsEnt *eb)
{
    if (ea == eb)
        return 0;
    if (!ea || !eb)
        return ea ? -1 : 1;
    const char *ta = ea->name ? ea->name : ea->address;
    const char *tb = eb->name ? eb->name : eb->address;
    const bool xa = ta && *ta, xb = tb && *tb;
    if (!xa || !xb)
        return xa == xb ? 0 : (xa ? -1 : 1);
    if (ea->name || eb->name)
        return PavStdStrCmp(ta, tb);
    return PavStdStrCmpIsv(ta, tb);
}

}  // namespace

// The first eight bytes of a text as one number of the same order as the
// text compares byte by byte as signed characters: each byte moved up by
// 128, the end of the text a byte of 128 and nothing after it.  *ended tells
// whether the text ended within them.
UInt64 WinFolKeyTxtPfx(const char *s, bool *ended)
{
    UInt64 v = 0;
    *ended = false;
    for (int i = 0; i < 8; i++) {
        UInt8 b = 0;
        if (!*ended) {
            b = UInt8(UInt8(s[i]) ^ 0x80u);
            *ended = s[i] == 0;
        }
        v = (v << 8) | b;
    }
    return v;
}

WinFolOrdScope::WinFolOrdScope()
{
    if (tlsOrdFilled)
        return;
    // Marked filled only once the table is whole: an allocation that throws
    // part way leaves no half table behind for every later sort to trust.
    tlsOrd.clear();
    SInt16 n = 0;
    for (PavQdr *top : {global_mbx ? global_mbx->perm : nullptr, global_mbx ? global_mbx->temp : nullptr}) {
        PavQdr *level = top;
        PavQdrEmt *element = PavQdrGetHed(top);
        while (element) {
            tlsOrd.emplace(static_cast<const Mbx *>(element->data), n);
            if (n < 0x7FFE)
                n++;
            PavQdrGetNxtEmt(&level, &element, 1);
        }
    }
    tlsOrdFilled = true;
    owner_ = true;
}

WinFolOrdScope::~WinFolOrdScope()
{
    if (!owner_)
        return;
    tlsOrdFilled = false;
    tlsOrd.clear();
}

SInt16 WinFolLstSrtMbxOrd(const Mbx *mbx)
{
    WinFolOrdScope scope;
    const auto it = tlsOrd.find(mbx);
    return it == tlsOrd.end() ? SInt16(0x7FFF) : it->second;
}

SInt32 WinFolKeyCmpTxt(WinFolKeyKnd kind, const WinFolKey &a, const WinFolKey &b)
{
    switch (kind) {
    case WinFolKeyKnd::number:
        return Sign(a.num, b.num);
    case WinFolKeyKnd::subject: {
        SInt32 c = Sign(a.num, b.num);
        // Equal first bytes: equal texts when both end there, otherwise the
        // rest decides.
        if (!c && !(a.flag & kWinFolKeyEnded))
            c = PavStdStrCmp(a.str + 8, b.str + 8);
        if (c)
            return c;
        const bool ha = a.flag & kWinFolKeyHadRe, hb = b.flag & kWinFolKeyHadRe;
        return ha == hb ? 0 : (ha ? 1 : -1);
    }
    case WinFolKeyKnd::sender:
        return AdsCmp(a.ads, b.ads);
    }
    return 0;
}

bool WinFolKeyAdsCst(const WinFolKey *keys, UInt32 count)
{
    // Bare addresses are compared with one another case-blind, and by their
    // bytes read unsigned; that agrees with the signed, case-sensitive
    // comparison everywhere else only for ASCII without capitals.
    for (UInt32 i = 0; i < count; i++) {
        const AdsEnt *e = keys[i].ads;
        if (keys[i].cls != kWinFolKeyMsg || !e || e->name || !e->address)
            continue;
        for (const char *p = e->address; *p; p++)
            if (UInt8(*p) >= 0x80 || (*p >= 'A' && *p <= 'Z'))
                return false;
    }
    return true;
}

WinFolKey WinFolKeyMak(const TocSmr *s)
{
    WinFolKey k = NodKey(s);
    UInt32 v = s->flags & 0x70000061u;
    if (s->flags & kSmrUnread)
        v |= 0x80000000u;
    k.num = ~UInt64(v);  // the larger status first
    return k;
}

WinFolKey WinFolKeySub(const TocSmr *s)
{
    WinFolKey k = NodKey(s);
    bool had, ended;
    k.str = SubBdy(s->subj, &had);
    k.num = WinFolKeyTxtPfx(k.str, &ended);
    k.flag = UInt8((had ? kWinFolKeyHadRe : 0) | (ended ? kWinFolKeyEnded : 0));
    return k;
}

WinFolKey WinFolKeyAdr(const TocSmr *s)
{
    WinFolKey k = NodKey(s);
    if (k.cls == kWinFolKeyMsg)
        k.ads = static_cast<const AdsEnt *>(s->addr);
    return k;
}

WinFolKey WinFolKeyMbx(const TocSmr *s)
{
    WinFolKey k;
    k.num = UInt64(SInt64(WinFolLstSrtMbxOrd(s->owner ? s->owner->mbx : nullptr)) + 0x8000);
    return k;
}

WinFolKey WinFolKeyDat(const TocSmr *s)
{
    WinFolKey k = NodKey(s);
    // The moment in universal time: the local date plus the signed zone
    // word, reckoned wide enough that neither end of the range wraps.
    k.num = Biased(SInt64(s->secs) + SInt32(s->dSecs));
    return k;
}

WinFolKey WinFolKeyDatDrf(const TocSmr *s)
{
    WinFolKey k;
    k.num = s->secs;
    return k;
}

WinFolKey WinFolKeySiz(const TocSmr *s)
{
    WinFolKey k = NodKey(s);
    k.num = UInt64(s->head) + s->bd;
    return k;
}

WinFolKey WinFolKeyOfs(const TocSmr *s)
{
    WinFolKey k;
    k.num = s->off;
    return k;
}
