/*
 * Translates between a rule's packed fields and what the editor shows of it, without touching a
 * window. Headers, match modes and combinations can be converted both ways, and values outside the
 * tables fall back to a default item or are refused. FilCtlCal draws on these conversions to work
 * out the whole table of control states afresh from the rule, so no state is kept between calls.
 * The scope bits are exclusions: a set bit means the rule skips that kind of mail.
 */
#include "tool_windows/filter_rules.h"

namespace {

// Header indexes of the store's header table, in item order (item 6 has
// none).
constexpr SInt16 kFilHdrOfItm[] = {0, 0, 1, 4, 3, 7, 4, 24};
constexpr SInt16 kFilHdrFrm = 3;  // the From item
constexpr UInt16 kFilModOfItm[] = {0, 0, 1, 2, 0, 3, 4};
// Stored modes run from 0 to 4 without a gap while the popup skips item 4, so mode 3 becomes item
// 5 and kFilModOfItm[5] gives 3 back. Change both tables together.
constexpr SInt16 kFilItmOfMod[] = {1, 2, 3, 5, 6};

}  // namespace

SInt16 FilHdrItm(SInt16 header)
{
    for (SInt16 item = 1; item <= 7; item++)
        if (item != 6 && kFilHdrOfItm[item] == header)
            return item;
    return kFilHdrFrm;
}

SInt16 FilItmHdr(SInt16 item) { return item >= 1 && item <= 7 ? kFilHdrOfItm[item] : kFilHdrOfItm[kFilHdrFrm]; }

SInt16 FilModItm(UInt16 kind)
{
    // The same word carries flags above the low four bits, so they are masked off first. Modes 5
    // to 15 lie outside the table and show item 1.
    const UInt16 mode = kind & 0x0F;
    return mode < 5 ? kFilItmOfMod[mode] : 1;
}

UInt16 FilItmMod(SInt16 item) { return item >= 1 && item <= 6 ? kFilModOfItm[item] : 0; }

SInt16 FilCmbItm(UInt16 kind2)
{
    if (kind2 & kFilCmbAnd)
        return 3;
    if (kind2 & kFilCmbOr)
        return 4;
    return kind2 & kFilCmbNor ? 6 : 1;
}

bool FilItmCmb(SInt16 item, UInt16 *combination)
{
    switch (item) {
    case 1: *combination = 0; return true;
    case 3: *combination = kFilCmbAnd; return true;
    case 4: *combination = kFilCmbOr; return true;
    case 6: *combination = kFilCmbNor; return true;
    default: return false;
    }
}

SInt16 FilLblItm(UInt32 label)
{
    // The label sits in bits 28 to 30 and the popup counts down: label 2 gives item 6, label 7
    // item 1.
    const UInt32 n = (label >> 28) & 7;
    return n ? SInt16(8 - n) : 1;
}

FilCnd FilCndGet(const Fil &rule)
{
    // A size test counts only while the rule covers incoming mail; otherwise the stored flag is
    // passed over.
    if ((rule.kind1 & kFilKndSiz) && !(rule.scope & kFilScpInc))
        return FilCnd::size;
    return rule.kind1 & kFilKndPet ? FilCnd::pet : FilCnd::header;
}

void FilCtlCal(const Fil &rule, FilCtlSta s[kFilCtlLst + 1])
{
    for (int i = 0; i <= kFilCtlLst; i++)
        s[i] = FilCtlSta{0, false};
    const bool incoming = !(rule.scope & kFilScpInc);
    const FilCnd cnd = FilCndGet(rule);
    const UInt16 a = rule.actions;

    s[kFilCtlCnd].enabled = true;
    s[kFilCtlMan] = {SInt16(rule.scope & kFilScpMan ? 0 : 1), true};
    s[kFilCtlInc] = {SInt16(incoming ? 1 : 0), true};
    s[kFilCtlOut] = {SInt16(rule.scope & kFilScpOut ? 0 : 1), true};
    s[kFilCtlSep].enabled = true;
    s[kFilCtlHdr] = {SInt16(cnd == FilCnd::header ? 1 : 0), true};
    s[kFilCtlPet] = {SInt16(rule.kind1 & kFilKndPet ? 1 : 0), true};
    s[kFilCtlHdr1] = {FilHdrItm(rule.hdr1), cnd == FilCnd::header};
    s[kFilCtlMod1] = {FilModItm(rule.kind1), cnd == FilCnd::header};
    s[kFilCtlPat1].enabled = cnd == FilCnd::header;
    s[kFilCtlSiz] = {SInt16(rule.kind1 & kFilKndSiz ? 1 : 0), incoming};
    s[kFilCtlKb].enabled = cnd == FilCnd::size;
    s[kFilCtlUnt].enabled = incoming;

    const bool second = (rule.kind2 & 0x0F00) != 0;
    s[kFilCtlCmb] = {FilCmbItm(rule.kind2), true};
    s[kFilCtlHdr2] = {FilHdrItm(rule.hdr2), second};
    s[kFilCtlPat2].enabled = second;
    s[kFilCtlMod2] = {FilModItm(rule.kind2), second};

    const bool srv = (a & kFilActSrv) != 0, dwn = (a & kFilActDwn) != 0;
    // Off only when all three exclusion bits are set, as the rule then applies to no mail.
    s[kFilCtlAct].enabled = (rule.scope & (kFilScpInc | kFilScpMan | kFilScpOut)) !=
                            (kFilScpInc | kFilScpMan | kFilScpOut);
    s[kFilCtlSrv] = {SInt16(srv ? 1 : 0), incoming};
    s[kFilCtlDwn] = {SInt16(dwn ? 1 : 0), srv};
    s[kFilCtlNot] = {SInt16(dwn ? 0 : 1), srv};
    s[kFilCtlKep] = {SInt16(a & kFilActKep ? 1 : 0), srv && dwn};
    s[kFilCtlDel] = {SInt16(a & kFilActDel ? 1 : 0), srv && !dwn};
    // Mail left on the server by a rule that acts nowhere else never
    // reaches a mailbox: no move, no label.
    const bool moves = !(srv && !dwn && (rule.scope & kFilScpMan) && (rule.scope & kFilScpOut));
    const bool moving = (a & (kFilActMov | kFilActTrs)) != 0;
    s[kFilCtlMov] = {SInt16(moving ? 1 : 0), moves};
    s[kFilCtlDst].enabled = moves && moving;
    s[kFilCtlLbl] = {SInt16(a & kFilActLbl ? 1 : 0), moves};
    s[kFilCtlLblPop] = {FilLblItm(rule.label), moves && (a & kFilActLbl)};
}
