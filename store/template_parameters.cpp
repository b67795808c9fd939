// Template parameters: labels, expansion of each code, expansion of a
// field, and the address layout.
#include "store/template_parameters.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>
#include <initializer_list>

#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "foundation/mac_roman_text.h"
#include "foundation/memory_utils.h"
#include "foundation/quoting.h"
#include "foundation/shift_jis_unicode.h"
#include "foundation/strings.h"
#include "foundation/template_texts.h"
#include "foundation/text_settings.h"
#include "foundation/text_utils.h"
#include "platform/system/date_time.h"
#include "platform/system/script.h"
#include "store/accounts.h"
#include "store/element_scripts.h"
#include "store/header_lists.h"
#include "store/header_names.h"
#include "store/header_addresses.h"
#include "store/header_originals.h"
#include "store/message_scripts.h"
#include "store/store_reports.h"

UInt32 global_weg_adr_max = kWegAdrMax;

namespace {

// Header rows of global_hrp that the parameters read.
enum : UInt16 {
    kHrpTo = 0,
    kHrpCc = 1,
    kHrpSubject = 3,
    kHrpFrom = 4,
    kHrpSender = 5,
    kHrpDate = 6,
    kHrpReplyTo = 7,
    kHrpInReplyTo = 8,
    kHrpReferences = 9,
    kHrpMessageId = 10,
};

struct FleWegPrmDef {
    UInt8 code;
    SInt16 hrp;  // the header whose name is the label, or -1
    const char *label;
};

constexpr FleWegPrmDef kFleWegPrmDefs[] = {
    {kWeePrmRplAdr, -1, "Addresses to reply"},
    {kWeePrmFrm, kHrpFrom, "From:"},
    {kWeePrmFrmNam, -1, "From: (Name)"},
    {kWeePrmSbj, 3, "Subject:"},
    {kWeePrmSbjRe, -1, "Subject: (Re:)"},
    {kWeePrmDat, kHrpDate, "Date:"},
    {kWeePrmDatShr, -1, "Date: (short)"},
    {kWeePrmBdy, -1, "Body"},
    {kWeePrmBdyQuo, -1, "> Body"},
    {kWeePrmTo, kHrpTo, "To:"},
    {kWeePrmCc, kHrpCc, "Cc:"},
    {kWeePrmToCc, -1, "To: & Cc:"},
    {kWeePrmMid, kHrpMessageId, "Message-ID:"},
    {kWeePrmIrt, kHrpInReplyTo, "In-Reply-To:"},
    {kWeePrmRef, kHrpReferences, "References:"},
    {kWeePrmToCcWom, -1, "To: & Cc: (w/o me)"},
    {kWeePrmNowDat, -1, "Current Date"},
    {kWeePrmNowTim, -1, "Current Time"},
    {kWeePrmFtn, -1, "Fortune"},
    {kWeePrmHel, -1, "Hello"},
};

// The first header line of that row after its name, [*start, *start + *n)
// of the header, folded lines included, read whole (FleMsgRcpSpn); false
// when the message has none.
bool FleWegHdrSpn(const FleWegCnvCtx *ctx, UInt16 hrp, SInt32 *start, SInt32 *n)
{
    if (!ctx || !ctx->header || !ctx->records)
        return false;
    const MsgRcp *rcp = FleMsgRcpFndBid(ctx->records, hrp);
    if (!rcp)
        return false;
    FleMsgRcpSpn(rcp, *ctx->header, SInt32(GetHandleSize(ctx->header)), start, n);
    return true;
}

// The value of the first header line of that row, without a leading blank;
// false when the message has no such line.
bool FleWegHdrGetVal(const FleWegCnvCtx *ctx, UInt16 hrp, const char **value, SInt32 *length)
{
    SInt32 start = 0, n = 0;
    if (!FleWegHdrSpn(ctx, hrp, &start, &n))
        return false;
    if (n > 0 && ((*ctx->header)[start] == ' ' || (*ctx->header)[start] == '\t')) {
        start++;
        n--;
    }
    *value = *ctx->header + start;
    *length = n;
    return true;
}

SInt16 FleWegPutByt(Handle h, const void *bytes, SInt32 count)
{
    return count <= 0 || TxtHdlCat(h, bytes, count) == noErr ? 0 : kErrMemory;
}

SInt16 FleWegPutStrTxt(Handle h, const char *text)
{
    return text ? FleWegPutByt(h, text, SInt32(std::strlen(text))) : 0;
}

SInt16 FleWegPutHdrVal(Handle h, const FleWegCnvCtx *ctx, UInt16 hrp)
{
    const char *value = nullptr;
    SInt32 n = 0;
    return FleWegHdrGetVal(ctx, hrp, &value, &n) ? FleWegPutByt(h, value, n) : 0;
}

// The body text: the handle's bytes up to a NUL.
SInt32 FleWegBdyLenNul(Handle body)
{
    const SInt32 size = SInt32(GetHandleSize(body));
    const void *nul = std::memchr(*body, 0, size_t(size));
    return nul ? SInt32(static_cast<const char *>(nul) - *body) : size;
}

bool FleWegAdsIssEqu(const char *a, const char *b)
{
    const size_t n = std::strlen(a);
    return n == std::strlen(b) && PavStdStrCmpIsvPat(a, b, UInt32(n)) == 0;
}

bool FleWegAdsIssOwnAco(const AdsEnt *ads)
{
    if (!global_aco || !global_aco->accounts || !ads->address)
        return false;
    for (const PavLstEmt *e = global_aco->accounts->head; e; e = e->next) {
        const char *own = static_cast<const Aco *>(e->data)->txt[kAcoTxtAdr];
        if (own && *own && FleWegAdsIssEqu(own, ads->address))
            return true;
    }
    return false;
}

// The header a reply is addressed from (code 1): Reply-To, else From, else
// Sender; false when the message has none of them.  *hrp (when given) gets
// its row.
bool FleWegRplHdrFnd(const FleWegCnvCtx *ctx, const char **value, SInt32 *length, UInt16 *hrp = nullptr)
{
    for (UInt16 row : {kHrpReplyTo, kHrpFrom, kHrpSender})
        if (FleWegHdrGetVal(ctx, row, value, length)) {
            if (hrp)
                *hrp = row;
            return true;
        }
    return false;
}

// The script the answered message's header is kept in.
SInt16 FleWegHdrSpt(const FleWegCnvCtx *ctx)
{
    return TxtScpTwoByte() || (ctx->smr && FleTocSmrIssJpn(ctx->smr)) ? smJapanese : smRoman;
}

// The original the store kept beside the header line of that address row
// (header_originals.h); false when it kept none.
bool FleWegHdrOrg(const FleWegCnvCtx *ctx, UInt16 hrp, std::string *raw)
{
    static const struct {
        UInt16 hrp;
        const char *name;
    } kNames[] = {{kHrpTo, "To:"}, {kHrpCc, "Cc:"}, {kHrpFrom, "From:"}, {kHrpSender, "Sender:"}, {kHrpReplyTo, "Reply-To:"}};
    const char *name = nullptr;
    for (const auto &n : kNames)
        if (n.hrp == hrp)
            name = n.name;
    SInt32 start = 0, n = 0;
    if (!name || !FleWegHdrSpn(ctx, hrp, &start, &n))
        return false;
    const SInt32 size = SInt32(GetHandleSize(ctx->header));
    const SInt32 next = start + n + 1;
    if (next >= size)
        return false;
    return FleHedOrgRaw(*ctx->header + start, n, *ctx->header + next, size - next, name,
                        FleWegHdrSpt(ctx) == smJapanese, raw);
}

// How a reply writes the addresses it takes from the answered message.
struct FleWegAdrCtx {
    SInt16 script;      // of the field's text
    bool original;      // set when a line's original was read
    bool held = true;   // cleared when a name went as encoded words
};

// The addresses of an address row appended to the list: from the line's
// original when the store kept one, each written back in the way's script
// so that a name stays a name (header_addresses.h); else the stored line's
// addresses, as written when the way's script is the stored text's, else
// written back as an original's are.  0 or kErrMemory.
SInt16 FleWegRowAdr(PavLst *list, const FleWegCnvCtx *ctx, UInt16 hrp, FleWegAdrCtx *way)
{
    std::string raw;
    std::vector<FleHedAdr> addresses;
    if (FleWegHdrOrg(ctx, hrp, &raw)) {
        way->original = true;
        addresses = FleHedAdrPar(raw);
    } else {
        const char *value = nullptr;
        SInt32 n = 0;
        if (!FleWegHdrGetVal(ctx, hrp, &value, &n) || n <= 0)
            return 0;
        const SInt16 stored = FleWegHdrSpt(ctx);
        if (way->script == stored)
            return AdsPar(list, value, n, 0) != noErr ? kErrMemory : 0;
        // A field kept in the other script (the one that holds more of the
        // names the originals give): the stored line's names go into it by
        // their letters, not their bytes.
        const std::string_view bytes(value, size_t(n));
        addresses = FleHedAdrPar(stored == smJapanese ? SjsTxtTooUtf(bytes) : MacTxtTooUtf(bytes));
    }
    for (const FleHedAdr &a : addresses) {
        std::string held;
        if (!a.name.empty() && !FleHedAdrCnv(a.name, way->script, &held))
            way->held = false;
        const std::string text = FleHedAdrTxt(a, way->script);
        AdsEnt *entry = AdsParOne(text.c_str());
        if (!entry || PavLstCat(list, entry, 0))
            return kErrMemory;
    }
    return 0;
}

// The script a field that takes the addresses of a code (1, 42 or 46) is
// kept in: `script`, unless the other one holds more of the names of the
// rows' originals (header_originals.h).
SInt16 FleWegAdrSpt(const FleWegCnvCtx *ctx, UInt8 code, SInt16 script)
{
    std::vector<FleHedAdr> names;
    const auto take = [ctx, &names](UInt16 row) {
        std::string raw;
        if (FleWegHdrOrg(ctx, row, &raw))
            for (FleHedAdr &a : FleHedAdrPar(raw))
                names.push_back(std::move(a));
    };
    if (code == kWeePrmRplAdr) {
        const char *value = nullptr;
        SInt32 n = 0;
        UInt16 row = 0;
        if (FleWegRplHdrFnd(ctx, &value, &n, &row))
            take(row);
    } else if (code == kWeePrmToCc || code == kWeePrmToCcWom) {
        take(kHrpTo);
        take(kHrpCc);
    }
    return FleHedAdrSptMor(names, script);
}

// How many addresses the field being expanded left out.
UInt32 fle_weg_adr_out = 0;

// Ends the list with the last address that fits a field (global_weg_adr_max
// bytes as FleWegAdrFmt writes them), keeping how many were left out for
// the note (FleWegAdrOutRpt).
void FleWegAdrCut(PavLst *list)
{
    UInt64 written = 0;
    UInt32 out = 0;
    for (PavLstEmt *e = list->head; e;) {
        PavLstEmt *next = e->next;
        const AdsEnt *ads = static_cast<const AdsEnt *>(e->data);
        if (ads && ads->text) {
            const UInt64 more = std::strlen(ads->text) + (written > 0 ? 2 : 0);
            if (out > 0 || written + more > global_weg_adr_max) {
                PavLstDel(list, e, PavLstFreEmt);
                out++;
            } else {
                written += more;
            }
        }
        e = next;
    }
    if (out > fle_weg_adr_out)
        fle_weg_adr_out = out;
}

// The note that a field left addresses out (FleWegAdrCut), once for the
// parameter however often it was expanded.
void FleWegAdrOutRpt()
{
    if (fle_weg_adr_out == 0)
        return;
    char count[16];
    std::snprintf(count, sizeof count, "%u", unsigned(fle_weg_adr_out));
    fle_weg_adr_out = 0;
    Str255 param;
    param[0] = UInt8(std::strlen(count));
    std::memcpy(param + 1, count, param[0]);
    DlgInfNew(kDlgInfKndNte, kNteAdrLeftOut, param);
}

// An address row's value as the message has it (codes 40 and 41, and code 1
// without an original): as written, or, when it would not fit a field,
// its addresses up to the last whole one that fits.  0 or kErrMemory.
SInt16 FleWegPutAdrVal(Handle h, const char *value, SInt32 n)
{
    if (n <= 0 || UInt32(n) <= global_weg_adr_max)
        return FleWegPutByt(h, value, n);
    PavLst *list = PavLstNew(0);
    SInt16 err = !list || AdsPar(list, value, n, 0) != noErr ? kErrMemory : 0;
    if (!err) {
        FleWegAdrCut(list);
        err = FleWegAdrFmt(h, list);
    }
    if (list)
        PavLstFre(list, PavLstFreEmt, 0);
    return err;
}

// Codes 42 and 46: the addresses of To and Cc, each once, optionally without
// the accounts' own.  Those the reply already goes to (code 1) are left out:
// a list that sets Reply-To to itself would else be written in To and in Cc.
SInt16 FleWegPutToCcAdr(Handle h, const FleWegCnvCtx *ctx, bool withoutOwn, FleWegAdrCtx *way)
{
    PavLst *list = PavLstNew(0), *replied = PavLstNew(0);
    SInt16 err = list && replied ? 0 : kErrMemory;
    const char *to = nullptr;
    SInt32 toLength = 0;
    UInt16 row = 0;
    FleWegAdrCtx repliedWay{way->script, false};
    if (!err && FleWegRplHdrFnd(ctx, &to, &toLength, &row))
        err = FleWegRowAdr(replied, ctx, row, &repliedWay);
    for (UInt16 hrp : {kHrpTo, kHrpCc})
        if (!err)
            err = FleWegRowAdr(list, ctx, hrp, way);
    if (!err) {
        // Each address once, the first kept: a list's Cc of hundreds of
        // thousands is looked up by its key (FleHedAdrKey), never compared
        // with every address before it.
        std::unordered_set<std::string> repliedKeys, kept;
        for (const PavLstEmt *e = replied->head; e; e = e->next)
            if (const AdsEnt *ads = static_cast<const AdsEnt *>(e->data); ads && ads->address)
                repliedKeys.insert(FleHedAdrKey(ads->address));
        for (PavLstEmt *e = list->head; e;) {
            PavLstEmt *next = e->next;
            const AdsEnt *ads = static_cast<const AdsEnt *>(e->data);
            bool drop = !ads || !ads->address || (withoutOwn && FleWegAdsIssOwnAco(ads));
            if (!drop) {
                std::string key = FleHedAdrKey(ads->address);
                drop = repliedKeys.count(key) > 0 || !kept.insert(std::move(key)).second;
            }
            if (drop)
                PavLstDel(list, e, PavLstFreEmt);
            e = next;
        }
        FleWegAdrCut(list);
        err = FleWegAdrFmt(h, list);
    }
    for (PavLst *l : {list, replied})
        if (l)
            PavLstFre(l, PavLstFreEmt, 0);
    return err;
}

SInt16 FleWegPutSbjRePfx(Handle h, const char *subject)
{
    const bool hasRe = subject && (subject[0] == 'R' || subject[0] == 'r') &&
                       (subject[1] == 'E' || subject[1] == 'e') && subject[2] == ':';
    SInt16 err = hasRe ? 0 : FleWegPutByt(h, "Re: ", 4);
    return err ? err : FleWegPutStrTxt(h, subject);
}

SInt16 FleWegPutDatTim(Handle h, UInt32 secs, bool date, bool time)
{
    Str255 text;
    SInt16 err = 0;
    if (date) {
        DateString(secs, abbrevDate, text, nullptr);
        err = FleWegPutByt(h, text + 1, text[0]);
    }
    if (!err && date && time)
        err = FleWegPutByt(h, " ", 1);
    if (!err && time) {
        TimeString(secs, true, text, nullptr);
        err = FleWegPutByt(h, text + 1, text[0]);
    }
    return err;
}

// A message with none of the three still gets its reply, addressed to no
// one: the user sees the window and fills in To.
SInt16 FleWegPutAdrRpl(Handle h, const FleWegCnvCtx *ctx, FleWegAdrCtx *way)
{
    const char *value = nullptr;
    SInt32 n = 0;
    UInt16 row = 0;
    if (!FleWegRplHdrFnd(ctx, &value, &n, &row))
        return 0;
    std::string raw;
    if (!FleWegHdrOrg(ctx, row, &raw))
        return FleWegPutAdrVal(h, value, n);
    PavLst *list = PavLstNew(0);
    SInt16 err = list ? FleWegRowAdr(list, ctx, row, way) : kErrMemory;
    if (!err) {
        FleWegAdrCut(list);
        err = FleWegAdrFmt(h, list);
    }
    if (list)
        PavLstFre(list, PavLstFreEmt, 0);
    return err;
}

SInt16 FleWegPrmExpCod(Handle h, UInt8 code, const FleWegCnvCtx *ctx)
{
    const TocSmr *smr = ctx ? ctx->smr : nullptr;
    const AdsEnt *sender = smr ? static_cast<const AdsEnt *>(smr->addr) : nullptr;
    const bool hasHeader = ctx && ctx->header && ctx->records;
    const bool hasBody = ctx && ctx->body;
    UInt32 now = 0;
    switch (code) {
    case kWeePrmRplAdr: {
        FleWegAdrCtx way{FleWegHdrSpt(ctx), false};
        return hasHeader ? FleWegPutAdrRpl(h, ctx, &way) : 0;
    }
    case kWeePrmFrm: return sender ? FleWegPutStrTxt(h, sender->text) : 0;
    case kWeePrmFrmNam:
        return sender ? FleWegPutStrTxt(h, sender->name && *sender->name ? sender->name : sender->text) : 0;
    case kWeePrmSbj: return smr ? FleWegPutStrTxt(h, smr->subj) : 0;
    case kWeePrmSbjRe: return smr ? FleWegPutSbjRePfx(h, smr->subj) : 0;
    case kWeePrmDatShr: return smr ? FleWegPutDatTim(h, smr->secs, true, true) : 0;
    case kWeePrmDat: return FleWegPutHdrVal(h, ctx, kHrpDate);
    case kWeePrmTo:
    case kWeePrmCc: {
        const char *value = nullptr;
        SInt32 n = 0;
        return FleWegHdrGetVal(ctx, code == kWeePrmTo ? kHrpTo : kHrpCc, &value, &n) ? FleWegPutAdrVal(h, value, n)
                                                                                      : 0;
    }
    case kWeePrmMid: return FleWegPutHdrVal(h, ctx, kHrpMessageId);
    case kWeePrmIrt: return FleWegPutHdrVal(h, ctx, kHrpInReplyTo);
    case kWeePrmRef: return FleWegPutHdrVal(h, ctx, kHrpReferences);
    case kWeePrmToCc:
    case kWeePrmToCcWom: {
        FleWegAdrCtx way{FleWegHdrSpt(ctx), false};
        return hasHeader ? FleWegPutToCcAdr(h, ctx, code == kWeePrmToCcWom, &way) : 0;
    }
    case kWeePrmBdy:
    case kWeePrmBdyQuo: {
        if (!hasBody)
            return 0;
        SInt16 err = FleWegPutByt(h, *ctx->body, FleWegBdyLenNul(ctx->body));
        if (!err && code == kWeePrmBdyQuo) {
            const Size before = GetHandleSize(h);
            TxtInsPbl(h);
            if (GetHandleSize(h) == before)
                err = kErrMemory;
        }
        return err;
    }
    case kWeePrmNowDat:
    case kWeePrmNowTim: GetDateTime(&now); return FleWegPutDatTim(h, now, code == kWeePrmNowDat, code == kWeePrmNowTim);
    case kWeePrmFtn: TxtFtn(h, global_txt_cfg.languageBase == 1000); return 0;
    case kWeePrmHel: TxtHel(h); return 0;
    default: return 0;
    }
}

}  // namespace

const char *FleWegPrmLbl(UInt8 code)
{
    for (const FleWegPrmDef &d : kFleWegPrmDefs)
        if (d.code == code)
            return d.hrp >= 0 && global_hrp ? global_hrp->name[d.hrp] : d.label;
    return nullptr;
}

SInt16 FleWegCnvTepPrm(Handle *out, UInt8 code, const FleWegCnvCtx *ctx)
{
    *out = nullptr;
    Handle h = NewHandle(0);
    if (!h)
        return kErrMemory;
    const SInt16 err = FleWegPrmExpCod(h, code, ctx);
    if (err || GetHandleSize(h) == 0) {
        DisposeHandle(h);
        return err;
    }
    TxtDelObj(h);
    *out = h;
    return 0;
}

namespace {

// Whether the handle holds a byte above 0x7F.
bool FleWegIssHgh(Handle h)
{
    if (!h)
        return false;
    const Size n = GetHandleSize(h);
    for (Size k = 0; k < n; k++)
        if (UInt8((*h)[k]) >= 0x80)
            return true;
    return false;
}

// Makes the element a Shift_JIS one: its text (Mac Roman) converted, what
// Shift_JIS lacks becoming "?", and *at, an offset into it, moved with
// the text before it.  0 or kErrMemory.
SInt16 FleWegSptSjs(WegEmt *element, SInt32 *at)
{
    const std::string text(*element->text, size_t(GetHandleSize(element->text)));
    const std::string before = MacTxtTooSjs(std::string_view(text).substr(0, size_t(*at)));
    const std::string after = before + MacTxtTooSjs(std::string_view(text).substr(size_t(*at)));
    SetHandleSize(element->text, Size(after.size()));
    if (MemError() != noErr)
        return kErrMemory;
    std::memcpy(*element->text, after.data(), after.size());
    *at = SInt32(before.size());
    FleWegSptSet(element, smJapanese);
    return 0;
}

// The expansion of FleWegPrmMac: *out the text (NULL when empty), true.
bool FleWegPutMac(Handle *out, const std::string &text, SInt16 *err)
{
    Handle h = text.empty() ? nullptr : NewHandle(0);
    if (!text.empty() && !h) {
        *err = kErrMemory;
        return true;
    }
    if (h && (*err = FleWegPutByt(h, text.data(), SInt32(text.size()))) != 0) {
        DisposeHandle(h);
        return true;
    }
    if (h)
        TxtDelObj(h);
    *out = h;
    return true;
}

// The name of the sender (the From line's value, `n` bytes at `start`,
// whose kept original is the line at `next`) in Mac Roman, from the
// sender's own words: false unless Mac Roman holds the whole name and
// Shift_JIS does not (a Latin-1 name).
bool FleWegFrmNamMac(const FleWegCnvCtx *ctx, SInt32 start, SInt32 n, SInt32 next, std::string *value)
{
    const SInt32 size = SInt32(GetHandleSize(ctx->header));
    std::string raw;
    if (!FleHedOrgRaw(*ctx->header + start, n, *ctx->header + next, size - next, "From:", true, &raw))
        return false;
    const std::vector<FleHedAdr> all = FleHedAdrPar(raw);
    if (all.empty())
        return false;
    // The display name, else the address.
    const std::string utf8 = all[0].name.empty() ? all[0].address : all[0].name;
    std::string held;
    return !FleHedAdrCnv(utf8, smJapanese, &held) && FleHedAdrCnv(utf8, smRoman, value);
}

// The expansion, in Mac Roman, of a code that takes a reply's addresses,
// sender's name or subject from header lines whose originals the store kept
// beside their Shift_JIS text (Latin-1 names or a subject that text cannot
// hold, and Mac Roman can): *out is set (NULL when the expansion is empty)
// and true answered; false when the code takes no such line.
bool FleWegPrmMac(Handle *out, UInt8 code, const FleWegCnvCtx *ctx, SInt16 *err)
{
    *out = nullptr;
    *err = 0;
    if (!ctx || !ctx->header || !ctx->records)
        return false;
    if (code == kWeePrmRplAdr || code == kWeePrmToCc || code == kWeePrmToCcWom) {
        // The addresses in Mac Roman when it holds every name taken from a
        // line's original and one of them has letters beyond ASCII.
        Handle h = NewHandle(0);
        if (!h) {
            *err = kErrMemory;
            return true;
        }
        FleWegAdrCtx way{smRoman, false};
        *err = code == kWeePrmRplAdr ? FleWegPutAdrRpl(h, ctx, &way)
                                     : FleWegPutToCcAdr(h, ctx, code == kWeePrmToCcWom, &way);
        if (!*err && (!way.original || !way.held || !FleWegIssHgh(h))) {
            DisposeHandle(h);
            return false;
        }
        if (*err || GetHandleSize(h) == 0) {
            DisposeHandle(h);
            return true;
        }
        TxtDelObj(h);
        *out = h;
        return true;
    }
    // The line the code reads, whose original is the line right after it.
    const bool sender = code == kWeePrmFrmNam;
    if (!sender && code != kWeePrmSbj && code != kWeePrmSbjRe)
        return false;
    const char *name = sender ? "From:" : "Subject:";
    // The line whole, however long (a record's length stops at 16 bits).
    SInt32 start = 0, n = 0;
    const bool rcp = FleWegHdrSpn(ctx, sender ? kHrpFrom : kHrpSubject, &start, &n);
    const SInt32 size = SInt32(GetHandleSize(ctx->header));
    const SInt32 next = rcp ? start + n + 1 : size;
    std::string value;
    if (sender) {
        // The sender's name as the attribution takes it, from the sender's
        // own words: the display name, else the address as written.  Only
        // a name Mac Roman holds and Shift_JIS does not is taken here;
        // Japanese, Cyrillic or Greek stay the store's Shift_JIS, as the
        // window shows them.
        return rcp && next < size && FleWegFrmNamMac(ctx, start, n, next, &value) && FleWegPutMac(out, value, err);
    }
    if (!rcp || next >= size || !FleHedOrgMac(*ctx->header + start, n, *ctx->header + next, size - next, name, &value))
        return false;
    // A subject Mac Roman cannot hold all of (Greek, Cyrillic, a kanji beside
    // accented letters) stays in the store's Shift_JIS, which shows more of
    // it; it goes out as written all the same (reply_subjects.h).
    std::string raw;
    if (FleHedOrgRaw(*ctx->header + start, n, *ctx->header + next, size - next, name, true, &raw) &&
        MacTxtTooUtf(value) != FleHedTxtUtf(raw))
        return false;
    Handle h = NewHandle(0);
    if (!h) {
        *err = kErrMemory;
        return true;
    }
    *err = code == kWeePrmSbjRe ? FleWegPutSbjRePfx(h, value.c_str())
                                : FleWegPutByt(h, value.data(), SInt32(value.size()));
    if (*err || GetHandleSize(h) == 0) {
        DisposeHandle(h);
        return true;
    }
    TxtDelObj(h);
    *out = h;
    return true;
}

// The expansion of a code that takes a reply's addresses (1, 42, 46) in a
// Roman set-up, where the script that holds more of the names the lines'
// originals give is not the one the message is kept in (Japanese names in
// mail kept in Mac Roman, Latin-1 ones in mail kept in Shift_JIS): *out the
// addresses in that script (NULL when empty), *script that script, and
// true; false when the message's own script holds as many of them.
bool FleWegPrmAdrSpt(Handle *out, UInt8 code, const FleWegCnvCtx *ctx, SInt16 *script, SInt16 *err)
{
    *out = nullptr;
    *err = 0;
    if (!ctx || !ctx->header || !ctx->records ||
        (code != kWeePrmRplAdr && code != kWeePrmToCc && code != kWeePrmToCcWom))
        return false;
    const SInt16 stored = FleWegHdrSpt(ctx);
    *script = FleWegAdrSpt(ctx, code, stored);
    if (*script == stored)
        return false;
    Handle h = NewHandle(0);
    if (!h) {
        *err = kErrMemory;
        return true;
    }
    FleWegAdrCtx way{*script, false};
    *err = code == kWeePrmRplAdr ? FleWegPutAdrRpl(h, ctx, &way)
                                 : FleWegPutToCcAdr(h, ctx, code == kWeePrmToCcWom, &way);
    if (*err || GetHandleSize(h) == 0) {
        DisposeHandle(h);
        return true;
    }
    TxtDelObj(h);
    *out = h;
    return true;
}

// Whether the parameter object at `at` of a body stands alone on a line
// after a field's label ("Cc: ") and takes addresses (To, Cc): its line,
// line end included, is [*from, *to).
bool FleWegPrmLblEmp(const WegEmt *element, SInt32 at, UInt8 code, SInt32 *from, SInt32 *to)
{
    if (element->isTitle || element->kind != kWegBody || (code != kWeePrmTo && code != kWeePrmCc))
        return false;
    const char *text = *element->text;
    const SInt32 size = SInt32(GetHandleSize(element->text));
    SInt32 start = at;
    while (start > 0 && text[start - 1] != '\r')
        start--;
    if (at - start < 3 || text[at - 1] != ' ' || text[at - 2] != ':')
        return false;
    for (SInt32 k = start; k < at - 2; k++)
        if (text[k] == ':' || text[k] == ' ' || text[k] == 0x01)
            return false;
    SInt32 end = at + 1;
    if (end < size && text[end] != '\r')
        return false;
    if (end < size)
        end++;
    else if (start > 0)
        start--;  // the last line: the line end before it goes
    *from = start;
    *to = end;
    return true;
}

}  // namespace

SInt16 FleWegCnvTep_conv(WegEmt *element, const FleWegCnvCtx *ctx)
{
    if (!element || !element->text || !element->objects)
        return 0;
    PavLstEmt *object = element->objects->head;
    SInt32 i = 0;
    SInt16 err = 0;
    // Text taken from a message that keeps Shift_JIS stays Shift_JIS in a
    // Roman set-up: the element is kept in that script from then on.
    const bool japanese = ctx && ctx->smr && !TxtScpTwoByte() && FleTocSmrIssJpn(ctx->smr);
    // In a Japanese set-up a header field of ASCII text takes a Latin-1
    // name or subject that Shift_JIS cannot hold in Mac Roman, and is kept
    // in that script from then on.
    const bool roman = TxtScpTwoByte() && !element->isTitle && element->kind < kWegBody && !FleWegIssHgh(element->text);
    // There too a body names a Latin-1 sender as written (the attribution
    // of a reply): the name is a stretch of Mac Roman in the Shift_JIS text.
    const bool body = TxtScpTwoByte() && !element->isTitle && element->kind == kWegBody;
    // In a Roman set-up a header field of ASCII text takes a reply's
    // addresses in the script that holds more of their names, and is kept
    // in that script from then on.
    const bool either = !TxtScpTwoByte() && !element->isTitle && element->kind < kWegBody;
    while (!err && object && i < SInt32(GetHandleSize(element->text))) {
        if ((*element->text)[i] != 0x01) {
            i++;
            continue;
        }
        PavLstEmt *next = object->next;
        Handle data = static_cast<Handle>(object->data);
        if (object->flags != kWegObjPrm || !data || GetHandleSize(data) < 1) {
            object = next;
            i++;
            continue;
        }
        Handle exp = nullptr;
        fle_weg_adr_out = 0;
        const bool wasRoman = FleWegSptGet(element) == smRoman;
        WegSpn span;
        bool stretch = false;
        bool own = false;  // the expansion set the element's script
        SInt16 names = smRoman;
        if (roman && (wasRoman || !FleWegIssHgh(element->text)) && FleWegPrmMac(&exp, UInt8(**data), ctx, &err)) {
            if (!err)
                FleWegSptSet(element, smRoman);
        } else if (either && !FleWegIssHgh(element->text) &&
                   FleWegPrmAdrSpt(&exp, UInt8(**data), ctx, &names, &err)) {
            own = !err && exp;
            if (own)
                FleWegSptSet(element, names);
        } else if (body && UInt8(**data) == kWeePrmFrmNam && FleWegSptGet(element) == smJapanese &&
                   !FleWegSpnGet(element, UInt32(GetHandleSize(element->text)), &span) &&
                   FleWegPrmMac(&exp, kWeePrmFrmNam, ctx, &err)) {
            stretch = !err && FleWegIssHgh(exp);
        } else {
            err = FleWegCnvTepPrm(&exp, UInt8(**data), ctx);
            // Shift_JIS text after Mac Roman: the field goes back to Shift_JIS.
            if (!err && roman && wasRoman && FleWegIssHgh(exp))
                err = FleWegSptSjs(element, &i);
        }
        if (err)
            break;
        FleWegAdrOutRpt();
        const UInt8 code = UInt8(**data);
        DisposeHandle(data);
        PavLstDel(element->objects, object, PavLstFreEmt);
        object = next;
        const SInt32 n = exp ? SInt32(GetHandleSize(exp)) : 0;
        SInt32 from = 0, to = 0;
        if (n == 0 && FleWegPrmLblEmp(element, i, code, &from, &to)) {
            // A quoted header line ("Cc: ") whose field the message lacks
            // is left out whole.
            if (Munger(element->text, from, nullptr, to - from, "", 0) < 0)
                err = kErrMemory;
            i = from;
            continue;
        }
        if (!err && japanese && !own && FleWegSptGet(element) != smJapanese && FleWegIssHgh(exp))
            err = FleWegSptSjs(element, &i);
        if (Munger(element->text, i, nullptr, 1, exp ? *exp : "", n) < 0)
            err = kErrMemory;
        else if (stretch)
            FleWegSpnSet(element, WegSpn{UInt32(i), UInt32(n)});
        if (exp)
            DisposeHandle(exp);
        i += n;
    }
    if (!element->objects->head) {
        PavLstFre(element->objects, PavLstFreEmt, 0);
        element->objects = nullptr;
    }
    return err;
}

SInt16 FleWegAdrFmt(Handle h, const PavLst *list)
{
    // Made whole, then added to the handle at once: a field of thousands of
    // addresses never grows it address by address.
    std::string text;
    int onLine = 0;
    for (const PavLstEmt *e = list ? list->head : nullptr; e; e = e->next) {
        const AdsEnt *ads = static_cast<const AdsEnt *>(e->data);
        if (!ads)
            continue;
        if (onLine == 2) {
            text += ",\r";
            onLine = 0;
        } else if (onLine > 0) {
            text += ", ";
        }
        if (ads->text)
            text += ads->text;
        onLine++;
    }
    return FleWegPutByt(h, text.data(), SInt32(text.size()));
}

SInt16 FleWegAdrFit(WegEmt *field)
{
    const SInt32 n = field && field->text ? SInt32(GetHandleSize(field->text)) : 0;
    if (n <= 0 || UInt32(n) <= global_weg_adr_max)
        return 0;
    Handle h = NewHandle(0);
    PavLst *list = PavLstNew(0);
    SInt8 state = HGetState(field->text);
    HLock(field->text);
    SInt16 err = !h || !list || AdsPar(list, *field->text, n, 0) != noErr ? kErrMemory : 0;
    HSetState(field->text, state);
    if (!err) {
        FleWegAdrCut(list);
        err = FleWegAdrFmt(h, list);
    }
    if (list)
        PavLstFre(list, PavLstFreEmt, 0);
    if (!err) {
        DisposeHandle(field->text);
        field->text = h;
        h = nullptr;
        FleWegAdrOutRpt();
    }
    if (h)
        DisposeHandle(h);
    return err;
}

SInt16 FleWegAdrFmtSet(WegEmt *field, const std::vector<std::string> &texts)
{
    // The list again, each entry standing for its text.
    std::vector<AdsEnt> entries(texts.size());
    PavLst *list = PavLstNew(0);
    if (!list)
        return kErrMemory;
    SInt16 err = 0;
    for (size_t i = 0; i < texts.size() && !err; i++) {
        entries[i].text = const_cast<char *>(texts[i].c_str());
        if (PavLstCat(list, &entries[i], 0))
            err = kErrMemory;
    }
    Handle h = err ? nullptr : NewHandle(0);
    if (!err && (!h || FleWegAdrFmt(h, list)))
        err = kErrMemory;
    PavLstFre(list, PavLstFreEmt, 0);
    if (err) {
        if (h)
            DisposeHandle(h);
        return err;
    }
    FleWegSetSchTxt(field, h);
    return 0;
}

SInt16 FleWegTxtCat(WegEmt *element, const char *text, SInt32 length)
{
    if (!element->text && !(element->text = NewHandle(0)))
        return kErrMemory;
    return FleWegPutByt(element->text, text, length);
}

SInt16 FleWegObjCat(WegEmt *element, Handle data, OSType type)
{
    if (!element->objects && !(element->objects = PavLstNew(0)))
        return kErrMemory;
    if (PavLstCat(element->objects, data, type))
        return kErrMemory;
    if (FleWegTxtCat(element, "\x01", 1)) {
        // The object leaves the list again: the caller still owns its data.
        PavLstDel(element->objects, element->objects->tail, PavLstFreEmt);
        return kErrMemory;
    }
    return 0;
}

SInt16 FleWegPrmCat(WegEmt *element, UInt8 code)
{
    Handle data = nullptr;
    if (PtrToHand(&code, &data, 1) != noErr)
        return kErrMemory;
    const SInt16 err = FleWegObjCat(element, data, kWegObjPrm);
    if (err)
        DisposeHandle(data);
    return err;
}
