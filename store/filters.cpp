/*
 * Holds the filter rules of global_fil in memory and in their file, and runs them over messages.
 * Filing enters by FleFilAssNml, which hands the parsed header to FleFilAssIdn and turns the
 * mailbox id it gets into a table; mail still on the server is judged by FleFilRcvAss from
 * separately supplied header texts. Both walk the list in order, join a rule's two conditions with
 * FleFilCmbTwo and stop at the first rule that matches, so the order of the list matters. Rules of
 * older file versions are upgraded while they are read, so matching knows one layout only.
 * global_fil and its list must exist before FleFilFioRed; saving depends on the dirty mark.
 */
#include "store/filters.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "foundation/error_codes.h"
#include "foundation/text_utils.h"
#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "platform/resources/resources.h"
#include "store/file_fields.h"
#include "store/header_conversion.h"
#include "store/mailboxes.h"
#include "store/preferences.h"
#include "store/settings_files.h"
#include "store/settings_records.h"
#include "store/store_reports.h"
#include "store/toc_lookups.h"

namespace {

const unsigned char kFilFioNam[] = "\003Fil";

// Header indexes of the header-name table that a condition can test.
enum : SInt16 { kFilHdrTo = 0, kFilHdrCc = 1, kFilHdrSubj = 3, kFilHdrFrom = 4, kFilHdrRpl = 7, kFilHdrMl = 24 };

// Leaves the file's name as the parameter of the pending message and passes the code through, so a
// caller can report and return in one step.
SInt16 FleFilErrPrm(SInt16 err)
{
    DlgInfSetPrmStr(kFilFioNam);
    return err;
}

// Whether pattern (a length byte and characters) stands in value[0, length)
// as the kind asks, ignoring ASCII case.  Empty patterns and unknown kinds
// never match.
bool FleFilTstPat(const char *value, SInt32 length, const UInt8 *pattern, UInt16 kind, bool present)
{
    // The length byte is bounded again here, so the copy and its NUL fit the 64 bytes of pat
    // whatever the rule holds.
    UInt32 n = pattern[0] > kFilPatCap ? kFilPatCap : pattern[0];
    // An absent value fails the negative kinds too: "does not contain" is not met by a message
    // that has no such header.
    if (!present || n == 0)
        return false;
    char pat[kFilPatCap + 1];
    std::memcpy(pat, pattern + 1, n);
    pat[n] = 0;
    if (std::memchr(pat, 0, n))
        return false;  // the search stops at a NUL: such a pattern cannot be found
    // The first hit is enough to judge every kind. For "equal" it must be at 0 and the lengths
    // must agree: "abc" in "abcd" is found at 0, but 3 is not 4.
    SInt32 at = FleMsgFndIsv(value, 0, length, pat);
    bool equal = SInt32(n) == length && at == 0;
    switch (kind & 0x0F) {
    case kFilKndHas: return at >= 0;
    // Only the first n bytes are searched, so a hit can only be at 0 and a long value is not
    // scanned to its end.
    case kFilKndBgn: return length >= SInt32(n) && FleMsgFndIsv(value, 0, SInt32(n), pat) == 0;
    case kFilKndIss: return equal;
    case kFilKndNot: return at < 0;
    case kFilKndIsn: return !equal;
    default: return false;
    }
}

// The value of a header index in a parsed message.
bool FleFilValGet(const FilMsg *msg, SInt16 header, const char **value, SInt32 *length)
{
    int p;
    switch (header) {
    case kFilHdrTo: p = kMsgParTo; break;
    case kFilHdrCc: p = kMsgParCc; break;
    case kFilHdrFrom: p = kMsgParFrom; break;
    case kFilHdrRpl: p = kMsgParRpl; break;
    case kFilHdrMl: p = kMsgParMl; break;
    case kFilHdrSubj:
        if (!msg->subj)
            return false;
        *value = msg->subj;
        *length = SInt32(std::strlen(msg->subj));
        return true;
    default: return false;
    }
    // Offset and length both 0 mean the parser recorded no such header. A header that is there but
    // empty has an offset, so it counts as present and can meet the negative kinds.
    if (!msg->hed || !msg->pos || (msg->pos[p].off == 0 && msg->pos[p].len == 0))
        return false;
    *value = msg->hed + msg->pos[p].off;
    *length = SInt32(msg->pos[p].len);
    return true;
}

bool FleFilHdrTst(const FilMsg *msg, SInt16 header, const UInt8 *pattern, UInt16 kind)
{
    const char *value = nullptr;
    SInt32 length = 0;
    bool present = FleFilValGet(msg, header, &value, &length);
    return FleFilTstPat(value, length, pattern, kind, present);
}

// Compares bytes exactly, case included, and stays within length, since a header value is a slice
// of the whole header and has no NUL of its own.
bool FleFilHasSub(const char *value, SInt32 length, const char *sub)
{
    SInt32 n = SInt32(std::strlen(sub));
    for (SInt32 i = 0; i + n <= length; i++)
        if (std::memcmp(value + i, sub, size_t(n)) == 0)
            return true;
    return false;
}

// Both signs are needed: "PostPet" in the X-Mailer value and "multipart" in the Content-Type
// value. If either header was not recorded the answer is no.
bool FleFilIssPet(const FilMsg *msg)
{
    const MsgParPos *p = msg->pos;
    if (!msg->hed || !p || (p[kMsgParMlr].off == 0 && p[kMsgParMlr].len == 0) ||
        (p[kMsgParCty].off == 0 && p[kMsgParCty].len == 0))
        return false;
    return FleFilHasSub(msg->hed + p[kMsgParMlr].off, SInt32(p[kMsgParMlr].len), "PostPet") &&
           FleFilHasSub(msg->hed + p[kMsgParCty].off, SInt32(p[kMsgParCty].len), "multipart");
}

// Joins the first condition's result with the second by bits 8 to 11 of kind2. With 0x0403 the
// combination is 0x0400 (neither) and the second kind is 3, so the rule hits when the first
// condition fails and the second, "does not contain", fails too. With no combination the second is
// not evaluated; an unknown one, such as 0x0300, leaves the first to decide.
bool FleFilCmbTwo(bool first, UInt16 kind2, bool (*second)(const void *), const void *ctx)
{
    UInt16 cmb = kind2 & 0x0F00;
    if (cmb == 0)
        return first;
    bool two = second(ctx);
    switch (cmb) {
    case kFilCmbAnd: return first && two;
    case kFilCmbOr: return first || two;
    case kFilCmbNor: return !first && !two;
    default: return first;
    }
}

// Carries what the second condition needs through the plain function pointer of FleFilCmbTwo,
// which a capturing lambda could not become. Filing fills msg, the receive job fills rcv, and the
// other stays NULL.
struct FilCtx {
    const FilMsg *msg;
    const FilRcvHed *rcv;
    const Fil *rule;
};

// The scope bits exclude, so the bit returned is the one that makes a rule be skipped in this
// mode. A mode other than incoming or outgoing counts as manual.
UInt8 FleFilScpBitOf(UInt32 mode)
{
    return mode == kFilModInc ? kFilScpInc : mode == kFilModOut ? kFilScpOut : kFilScpMan;
}

// Reading one rule.
OSErr FleFilFioRedPat(PavFio *fio, UInt8 *pattern)
{
    // All 64 bytes are read whatever the length byte says, which keeps the stream at the next
    // field; only then is the length cut.
    OSErr e = FleFioBytRed(fio, pattern, 64);
    if (pattern[0] > kFilPatCap)
        pattern[0] = kFilPatCap;
    return e;
}

// Version 1 stores one code for the whole action instead of bits. Codes without a case here turn
// into a rule with no action.
UInt16 FleFilCnvAct12(UInt16 code)
{
    switch (code) {
    case 0: return kFilActDwn | kFilActDel | kFilActMov;
    case 1: return kFilActDwn | kFilActDel | kFilActTrs;
    case 3: return kFilActDel;
    default: return 0;
    }
}

// Moves the flags that older versions keep in the low byte of kind 1 to their present places.
// 0x60, for example, has the size flag 0x40 and index 2 in bits 4 and 5, so it becomes kFilKndSiz
// with a size of 500.
void FleFilCnvRul3(Fil *rule)
{
    UInt16 k = rule->kind1;
    if (k & 0x40)
        k |= kFilKndSiz;
    static const UInt32 sizes[] = {50, 100, 500, 1024};
    rule->size = sizes[(k & 0x30) >> 4];
    if (k & 0x80)
        k |= kFilKndPet;
    // Only the four kind bits and the two condition flags stay; the old flag bits have been
    // translated and must not linger.
    rule->kind1 = k & 0x300F;
    // A rule that downloads and deletes without keeping is left out of the server's rules; all
    // others get kFilActSrv, without which FleFilRcvAss passes them over. So version 1's code 0
    // stays without it and code 3, delete alone, gets it.
    bool dwnNoKeepDel = (rule->actions & kFilActDwn) && !(rule->actions & kFilActKep) && (rule->actions & kFilActDel);
    if (!dwnNoKeepDel)
        rule->actions |= kFilActSrv;
    // Upgraded rules are kept from outgoing mail.
    rule->scope |= kFilScpOut;
}

// Reads the fields in file order, skipping those the version lacks. Skipped fields keep what
// FleFilNew gave them.
SInt16 FleFilFioRedOne(PavFio *fio, UInt32 version, Fil *rule)
{
    UInt16 u16 = 0;
    if (FleFioU8Red(fio, &rule->scope) || FleFioU16Red(fio, &u16))
        return kErrRead;
    rule->hdr1 = SInt16(u16);
    if (FleFilFioRedPat(fio, rule->pat1) || FleFioU16Red(fio, &rule->kind1))
        return kErrRead;
    // Older rules have one condition. Their kind2 stays 0, which FleFilCmbTwo takes as no
    // combination.
    if (version > 2) {
        if (FleFioU16Red(fio, &u16))
            return kErrRead;
        rule->hdr2 = SInt16(u16);
        if (FleFilFioRedPat(fio, rule->pat2) || FleFioU16Red(fio, &rule->kind2))
            return kErrRead;
    }
    if (FleFioU16Red(fio, &rule->actions))
        return kErrRead;
    // This must come before FleFilCnvRul3, which tests the action bits and would misread a plain
    // code.
    if (version == 1)
        rule->actions = FleFilCnvAct12(rule->actions);
    if (FleFioU16Red(fio, &rule->dest))
        return kErrRead;
    if (version > 1) {
        if (FleFioU32Red(fio, &rule->label) || FleFioU32Red(fio, &rule->size) ||
            FleFioBytRed(fio, rule->rsv, sizeof rule->rsv))
            return kErrRead;
        rule->label &= kSmrLabel;
    }
    // Runs after the size is read, because it puts the size from the old kind bits in place of a
    // version 2 rule's stored one.
    if (version < 3)
        FleFilCnvRul3(rule);
    if (FleFioU16Red(fio, &rule->xlen))
        return kErrRead;
    if (rule->xlen) {
        // A length beyond the end of the file is refused before any memory is taken. A negative
        // rest means the file's length is unknown, and then the read itself must find the end.
        long rest = FleFioRst(fio);
        if (rest >= 0 && rest < long(rule->xlen))
            return kErrRead;
        // The block belongs to the rule from the start, so freeing the rule after a failed read
        // frees it too.
        if (!(rule->xdata = static_cast<UInt8 *>(std::malloc(rule->xlen))))
            return kErrMemory;
        if (FleFioBytRed(fio, rule->xdata, rule->xlen))
            return kErrRead;
    }
    return 0;
}

// Writes the version 3 layout whatever version the rule was read from. The patterns are bounded in
// copies, as the rule itself is not to change.
SInt16 FleFilFioWrtOne(PavFio *fio, const Fil *rule)
{
    UInt8 pat1[64], pat2[64];
    std::memcpy(pat1, rule->pat1, 64);
    std::memcpy(pat2, rule->pat2, 64);
    if (pat1[0] > kFilPatCap)
        pat1[0] = kFilPatCap;
    if (pat2[0] > kFilPatCap)
        pat2[0] = kFilPatCap;
    // The order must match FleFilFioRedOne. The chain stops at the first failed write, and the
    // extra length is written as 0 when there is no block, so length and bytes agree.
    bool ok = FleFioU8Wrt(fio, rule->scope) == noErr && FleFioU16Wrt(fio, UInt16(rule->hdr1)) == noErr &&
              FleFioBytWrt(fio, pat1, 64) == noErr && FleFioU16Wrt(fio, rule->kind1) == noErr &&
              FleFioU16Wrt(fio, UInt16(rule->hdr2)) == noErr && FleFioBytWrt(fio, pat2, 64) == noErr &&
              FleFioU16Wrt(fio, rule->kind2) == noErr && FleFioU16Wrt(fio, rule->actions) == noErr &&
              FleFioU16Wrt(fio, rule->dest) == noErr && FleFioU32Wrt(fio, rule->label) == noErr &&
              FleFioU32Wrt(fio, rule->size) == noErr && FleFioBytWrt(fio, rule->rsv, sizeof rule->rsv) == noErr &&
              FleFioU16Wrt(fio, rule->xdata ? rule->xlen : 0) == noErr &&
              (!rule->xdata || !rule->xlen || FleFioBytWrt(fio, rule->xdata, rule->xlen) == noErr);
    return ok ? 0 : kErrWrite;
}

}  // namespace

// -------------------------------------------------------------------- rules

Fil *FleFilNew()
{
    Fil *rule = static_cast<Fil *>(std::calloc(1, sizeof(Fil)));
    if (!rule)
        return nullptr;
    // The remaining fields are zero, so the first kind is "contains" with an empty pattern, and a
    // new rule matches nothing until it is given one.
    rule->hdr1 = kFilHdrFrom;
    rule->actions = kFilActDwn | kFilActDel | kFilActMov;
    rule->dest = kMbxIdnInbox;
    rule->size = 64;
    return rule;
}

void FleFilFre(Fil *rule)
{
    if (!rule)
        return;
    std::free(rule->xdata);
    std::free(rule);
}

void FleFilFreLstEmt(PavLstEmt *element)
{
    if (!element)
        return;
    FleFilFre(static_cast<Fil *>(element->data));
    PavLstFreEmt(element);
}

// Counts from 0; a position past the end gives NULL. The rule returned still belongs to the list.
Fil *FleFilFndBct(UInt32 position)
{
    if (!global_fil || !global_fil->list)
        return nullptr;
    PavLstEmt *e = global_fil->list->head;
    for (; e && position > 0; position--)
        e = e->next;
    return e ? static_cast<Fil *>(e->data) : nullptr;
}

void FleFilRowTxt(const Fil *rule, Str255 text)
{
    static const unsigned char kSize[] = "\006<Size>", kPet[] = "\011<PostPet>";
    const unsigned char *from = (rule->kind1 & kFilKndSiz) ? kSize : (rule->kind1 & kFilKndPet) ? kPet : rule->pat1;
    // The length byte is copied with the characters and bounded in both places, so an overlong one
    // neither reads past pat1 nor reaches the caller.
    std::memcpy(text, from, size_t(std::min<UInt8>(from[0], kFilPatCap)) + 1);
    text[0] = std::min<UInt8>(text[0], kFilPatCap);
}

void FleFilMovNamGet(UInt16 mbxId, Str255 names)
{
    names[0] = 0;
    if (!global_fil || !global_fil->list)
        return;
    // Quotation marks of the text's script: Mac Roman's curly ones, or
    // Shift_JIS's corner brackets.
    const bool japanese = TxtScpTwoByte();
    const std::string open = japanese ? "\x81\x75" : "\xD2", close = japanese ? "\x81\x76" : "\xD3",
                      comma = japanese ? "\x81\x41" : ", ";
    std::string list;
    bool cut = false;
    for (PavLstEmt *e = global_fil->list->head; e; e = e->next) {
        const auto *rule = static_cast<const Fil *>(e->data);
        if (!rule || !(rule->actions & kFilActMov) || rule->dest != mbxId)
            continue;
        Str255 name;
        FleFilRowTxt(rule, name);
        const std::string item =
            (list.empty() ? "" : comma) + open + std::string(reinterpret_cast<const char *>(name + 1), name[0]) + close;
        // Four bytes are held back for " ...": with 240 bytes listed, an item of 12 would make
        // 252, above 251, and is left out. Once one is left out all later ones are too, even short
        // ones, so the names shown are an unbroken start of the list.
        if (cut || list.size() + item.size() > 255 - 4) {
            cut = true;
            continue;
        }
        list += item;
    }
    if (cut)
        list += " ...";
    names[0] = UInt8(list.size());
    std::memcpy(names + 1, list.data(), list.size());
}

// ----------------------------------------------------------------- matching

UInt16 FleFilAssIdn(const FilMsg *msg, UInt32 *flags, UInt32 mode)
{
    if (!global_fil || !global_fil->list || !msg)
        return 0;
    UInt8 skip = FleFilScpBitOf(mode);
    for (PavLstEmt *e = global_fil->list->head; e; e = e->next) {
        const Fil *rule = static_cast<const Fil *>(e->data);
        if (rule->scope & skip)
            continue;
        // A size condition counts as false here, but the rule can still hit through its second
        // condition when the two are joined by "or" or "neither".
        bool one;
        if (rule->kind1 & kFilKndPet)
            one = FleFilIssPet(msg);
        else if (rule->kind1 & kFilKndSiz)
            one = false;  // the size acts only on messages still on the server
        else
            one = FleFilHdrTst(msg, rule->hdr1, rule->pat1, rule->kind1);
        FilCtx ctx = {msg, nullptr, rule};
        bool hit = FleFilCmbTwo(
            one, rule->kind2,
            [](const void *c) {
                const FilCtx *x = static_cast<const FilCtx *>(c);
                return FleFilHdrTst(x->msg, x->rule->hdr2, x->rule->pat2, x->rule->kind2);
            },
            &ctx);
        if (!hit)
            continue;
        // The label replaces the upper half of the flags and leaves the lower 16 bits alone. It is
        // set before the destination is looked at, so it holds for a rule that also moves the
        // message.
        if (rule->actions & kFilActLbl)
            *flags = (*flags & 0xFFFF) | (rule->label & kSmrLabel);
        // Moving wins when a rule asks for both a mailbox and the Trash. A match with neither ends
        // the walk with 0, and later rules are not tried.
        if (rule->actions & kFilActMov)
            return rule->dest;
        if (rule->actions & kFilActTrs)
            return kMbxIdnTrash;
        return 0;
    }
    return 0;
}

Toc *FleFilAssNml(MsgPar *par, UInt32 *flags, UInt32 mode)
{
    if (!par || !par->hed)
        return nullptr;
    // Ends the header text at its length, or at the buffer's last byte when the length reaches the
    // capacity, so the NUL stays inside.
    par->hed[par->hed_len < kMsgParHedCap ? par->hed_len : kMsgParHedCap - 1] = 0;
    FilMsg msg = {par->hed, par->pos, par->smr ? par->smr->subj : nullptr};
    UInt16 id = FleFilAssIdn(&msg, flags, mode);
    if (id == 0)
        return nullptr;
    // An id whose mailbox is not found gives NULL just as no match does, though a label may
    // already have changed *flags.
    Mbx *mbx = FleMbxFndBid(id, nullptr, nullptr);
    return mbx ? FleTocFndBid(mbx) : nullptr;
}

namespace {

// A header of a message still on the server; an index outside the list is
// an empty value.
const char *FleFilRcvValGet(const FilRcvHed *hed, SInt16 header)
{
    // NULL means the message lacks the header, while an index outside the list gives an empty
    // text, which counts as present and can meet the negative kinds.
    switch (header) {
    case kFilHdrTo: return hed->to;
    case kFilHdrCc: return hed->cc;
    case kFilHdrSubj: return hed->subject;
    case kFilHdrFrom: return hed->from;
    case kFilHdrRpl: return hed->reply_to;
    case kFilHdrMl: return hed->ml_name;
    default: return "";
    }
}

bool FleFilRcvHdrTst(const FilRcvHed *hed, SInt16 header, const UInt8 *pattern, UInt16 kind)
{
    // A header the message lacks holds no condition, whatever the kind: so
    // a rule that deletes on the server never takes mail it cannot judge.
    const char *v = FleFilRcvValGet(hed, header);
    return v && FleFilTstPat(v, SInt32(std::strlen(v)), pattern, kind, true);
}

}  // namespace

bool FleFilRcvAss(const FilRcvHed *hed, UInt32 sizeBytes, bool *download, bool *keepOrDelete)
{
    if (!global_fil || !global_fil->list || !hed)
        return false;
    for (PavLstEmt *e = global_fil->list->head; e; e = e->next) {
        const Fil *rule = static_cast<const Fil *>(e->data);
        if ((rule->scope & kFilScpInc) || !(rule->actions & kFilActSrv))
            continue;
        bool one;
        // The size is in kilobytes and the limit itself counts: 100 matches from 102400 bytes up.
        // The product is taken in 64 bits because 4194304 times 1024 no longer fits 32.
        if (rule->kind1 & kFilKndSiz)
            one = UInt64(sizeBytes) >= UInt64(rule->size) * 1024;
        else if (rule->kind1 & kFilKndPet)
            one = hed->mailer && hed->content_type && std::strstr(hed->mailer, "PostPet") &&
                  std::strstr(hed->content_type, "multipart");
        else
            one = FleFilRcvHdrTst(hed, rule->hdr1, rule->pat1, rule->kind1);
        FilCtx ctx = {nullptr, hed, rule};
        bool hit = FleFilCmbTwo(
            one, rule->kind2,
            [](const void *c) {
                const FilCtx *x = static_cast<const FilCtx *>(c);
                return FleFilRcvHdrTst(x->rcv, x->rule->hdr2, x->rule->pat2, x->rule->kind2);
            },
            &ctx);
        if (!hit)
            continue;
        *download = (rule->actions & kFilActDwn) != 0;
        *keepOrDelete = *download ? (rule->actions & kFilActKep) != 0 : (rule->actions & kFilActDel) != 0;
        // What the second answer means depends on the first: download with keep gives true and
        // true, delete alone gives false and true, download with delete gives true and false.
        // Without a match neither is written.
        return true;
    }
    return false;
}

void FleFilAssFre(FilRcvHed *hed)
{
    if (!hed)
        return;
    // The pointers are cleared as they are freed, so a second call does no harm. The structure
    // itself stays the caller's.
    for (char **p : {&hed->from, &hed->to, &hed->cc, &hed->subject, &hed->content_type, &hed->reply_to, &hed->ml_name,
                     &hed->mailer}) {
        std::free(*p);
        *p = nullptr;
    }
}

bool FleFilIssChg()
{
    if (!global_fil || !global_fil->list)
        return false;
    UInt32 sum = 0, k = 0;
    for (PavLstEmt *e = global_fil->list->head; e; e = e->next) {
        const Fil *r = static_cast<const Fil *>(e->data);
        if (r->scope & kFilScpInc)
            continue;
        // k numbers only the rules that admit incoming mail, so adding or moving a rule that skips
        // it leaves the stamp as it was.
        k++;
        sum += k - 1;
        // The fields are weighted by k, so exchanging two rules that differ in them shows. Kinds
        // and actions go in as signed words: a lone new rule has 4 - 20480 = -20476, and its size
        // of 64 makes the stamp -20412 modulo 2^32. Since the stamp is kept in the preferences,
        // another formula would report a change for unchanged rules.
        SInt32 fields = SInt32(r->hdr1) + SInt16(r->kind1) + SInt32(r->hdr2) + SInt16(r->kind2) + SInt16(r->actions);
        sum += UInt32(SInt32(k) * fields);
        sum += r->size;
        for (const UInt8 *pat : {r->pat1, r->pat2}) {
            UInt32 n = pat[0] > kFilPatCap ? kFilPatCap : pat[0];
            for (UInt32 i = 1; i <= n; i++)
                sum += pat[i];
        }
    }
    // With no preferences there is no stamp to compare with, so the rules count as changed.
    if (!global_prf)
        return true;
    // The comparison must precede the store. A second call without an edit in between then answers
    // false.
    bool changed = sum != global_prf->fil_stamp;
    global_prf->fil_stamp = sum;
    return changed;
}

// --------------------------------------------------------------------- file

SInt16 FleFilFioRed()
{
    if (!global_fil || !global_fil->list)
        return FleFilErrPrm(kErrMemory);
    PavFio *fio = nullptr;
    SInt16 err = FleSetOpnRed(kFilFioNam, &fio);
    if (err)
        return FleFilErrPrm(err);
    // No error and no stream means there is no file yet; the list stays as it is.
    if (!fio)
        return 0;
    UInt32 version = 0, count = 0;
    // Version 0 is refused; versions above 3 are read in the version 3 layout.
    if (FleVerFioRed(fio, &version) || version == 0 || FleFioU32Red(fio, &count) != noErr)
        err = kErrRead;
    if (!err)
        err = FleSetLstRed(
            fio, count, global_fil->list, FleFilNew,
            [version](PavFio *f, Fil *rule) { return FleFilFioRedOne(f, version, rule); }, FleFilFre);
    (void)PavFioCls(fio);  // a read stream: nothing to lose
    return err ? FleFilErrPrm(err) : 0;
}

SInt16 FleFilFioWrt()
{
    if (!global_fil || !global_fil->list || !global_fil->dirty)
        return 0;
    SInt16 err =
        FleSetLstWrt<Fil>(kFilFioNam, kFilFioCrt, kFilFioTyp, kFilFioVer, {}, global_fil->list, FleFilFioWrtOne);
    if (err)
        return FleFilErrPrm(err);
    // Cleared only after a successful write, so after a failure the next call tries again.
    global_fil->dirty = 0;
    return 0;
}

bool FleFilRscRed(Rect *window, Rect *user, SInt32 *scroll)
{
    RsmW state;
    // The number must stay the same as in FleFilRscWrt, or the saved place is not found. On
    // failure the caller's values are untouched.
    if (!FleSetRsmLod(kFilFioNam, 128, &state))
        return false;
    *window = state.window;
    *user = state.user;
    *scroll = state.scroll;
    return true;
}

SInt16 FleFilRscWrt(const RsmW *state)
{
    // Without a file yet, the list is written first, as it stands.
    return FleSetRsmSav(kFilFioNam, kFilFioCrt, kFilFioTyp, 128, nullptr, state, [] {
        // Without the mark FleFilFioWrt would return 0 and create no file for the window state to
        // go into.
        if (global_fil)
            global_fil->dirty = 1;
        return FleFilFioWrt();
    });
}
