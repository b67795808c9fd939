// Composed documents made from messages: element sets, default template
// contents, template expansion, mailto, send again and draft copies.
#include "store/message_documents.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#include "foundation/error_codes.h"
#include "foundation/strings.h"
#include "foundation/dates_ids.h"
#include "foundation/text_utils.h"
#include "foundation/url_text.h"
#include "platform/system/delay.h"
#include "platform/system/script.h"
#include "store/attachment_aliases.h"
#include "store/document_completion.h"
#include "store/draft_files.h"
#include "store/element_scripts.h"
#include "store/header_addresses.h"
#include "store/header_originals.h"
#include "store/header_lists.h"
#include "store/message_files.h"
#include "store/message_scripts.h"
#include "store/preferences.h"
#include "store/template_parameters.h"
#include "store/templates.h"

namespace {

// Element kinds of the headers that the builders touch (contents kinds; the
// title is the kind before).
constexpr SInt16 kWegBcc = 5, kWegSender = 11, kWegReplyTo = 15, kWegInReplyTo = 17, kWegReferences = 19,
                 kWegPriority = 45, kWegFace = 57;

// The attribution line of a reply: item 26 of 'STR#' 131.
constexpr SInt16 kWegAtrStrLst = 131;
constexpr SInt16 kWegAtrStrItm = 26;

// Adds the read-only title and the contents of a header kind when missing.
SInt16 FleWegNewParKnd(Weg *doc, SInt16 contentsKind)
{
    SInt16 err = 0;
    if (!FleWegFndBid(doc, SInt16(contentsKind - 1)))
        err = FleWegNewTtl(doc, SInt16(contentsKind - 1), 1);
    return err ? err : FleWegNewCts(doc, contentsKind, 0);
}

// Replaces the element's text by a copy of the bytes.
SInt16 FleWegTxtSetCpy(WegEmt *e, const char *text, SInt32 length)
{
    Handle h = nullptr;
    if (PtrToHand(text, &h, length) != noErr)
        return kErrMemory;
    if (e->text)
        DisposeHandle(e->text);
    e->text = h;
    return 0;
}

// One step of the default contents: a parameter (code > 0) or a text.
struct FleWegDefStp {
    UInt8 code;
    const char *text;
};

SInt16 FleWegDefCatStp(WegEmt *e, const FleWegDefStp *steps, size_t count)
{
    SInt16 err = 0;
    for (size_t i = 0; i < count && !err; i++)
        err = steps[i].code ? FleWegPrmCat(e, steps[i].code)
                            : FleWegTxtCat(e, steps[i].text, SInt32(std::strlen(steps[i].text)));
    return err;
}

SInt16 FleWegDefRplSet(Weg *doc, SInt16 kind)
{
    struct Field {
        SInt16 kind;
        FleWegDefStp steps[2];
        size_t count;
    };
    const Field fields[] = {
        {kWegTo, {{kWeePrmRplAdr, nullptr}}, 1},
        {kWegCc, {{kWeePrmToCcWom, nullptr}}, kind == 3 ? 1u : 0u},
        {kWegSubject, {{kWeePrmSbjRe, nullptr}}, 1},
        {kWegInReplyTo, {{kWeePrmMid, nullptr}}, 1},
        {kWegReferences, {{kWeePrmRef, nullptr}, {kWeePrmMid, nullptr}}, 2},
    };
    SInt16 err = 0;
    for (const Field &f : fields)
        if (WegEmt *e = f.count ? FleWegFndBid(doc, f.kind) : nullptr; e && !err)
            err = FleWegDefCatStp(e, f.steps, f.count);
    WegEmt *body = FleWegFndBid(doc, kWegBody);
    if (err || !body)
        return err;
    Str255 attribution;
    FlePrfStrGet(attribution, kWegAtrStrLst, kWegAtrStrItm);
    // An empty first line for the caret: what is typed at once stands on a
    // line of its own above the attribution.
    err = FleWegTxtCat(body, "\r", 1);
    if (!err)
        err = FleWegPrmCat(body, kWeePrmFrmNam);
    if (!err)
        err = attribution[0] ? FleWegTxtCat(body, reinterpret_cast<const char *>(attribution + 1), attribution[0])
                             : FleWegTxtCat(body, "wrotes:\r", 8);
    return err ? err : FleWegPrmCat(body, kWeePrmBdyQuo);
}

SInt16 FleWegDefFwdSet(Weg *doc)
{
    static constexpr FleWegDefStp kSubject[] = {{0, "Fwd: "}, {kWeePrmSbj, nullptr}};
    static constexpr FleWegDefStp kBody[] = {
        {0, "------- Forwarded Message\r"},
        {0, "To: "},
        {kWeePrmTo, nullptr},
        {0, "\rCc: "},
        {kWeePrmCc, nullptr},
        {0, "\rSubject: "},
        {kWeePrmSbj, nullptr},
        {0, "\rFrom: "},
        {kWeePrmFrm, nullptr},
        {0, "\rDate: "},
        {kWeePrmDat, nullptr},
        {0, "\rMessage-ID: "},
        {kWeePrmMid, nullptr},
        {0, "\r\r"},
        {kWeePrmBdy, nullptr},
        {0, "\r------- End of Forwarded Message"},
    };
    SInt16 err = 0;
    if (WegEmt *e = FleWegFndBid(doc, kWegSubject))
        err = FleWegDefCatStp(e, kSubject, std::size(kSubject));
    if (WegEmt *e = FleWegFndBid(doc, kWegBody); e && !err)
        err = FleWegDefCatStp(e, kBody, std::size(kBody));
    return err;
}

bool FleWegCtsIssEmpKnd(const Weg *doc, SInt16 kind)
{
    Handle h = FleWegGetTxt(FleWegFndBid(doc, kind));
    return !h || GetHandleSize(h) == 0;
}

// The first place of a mailto key in the query: at its start or right after
// a single-byte '&', ASCII case ignored; NULL when absent.
const char *FleWegKeyFndQry(const char *query, const char *key)
{
    const size_t n = std::strlen(key), length = std::strlen(query);
    const Boolean twoByte = TxtScpTwoByte();
    bool atStart = true;
    for (size_t i = 0; i < length;) {
        if (atStart && length - i >= n && PavStdStrCmpIsvPat(query + i, key, UInt32(n)) == 0)
            return query + i + n;
        const SInt32 c = TxtChrLen(query, SInt32(i), SInt32(length), twoByte);
        atStart = c == 1 && query[i] == '&';
        i += size_t(c);
    }
    return nullptr;
}

// The value that starts at `value`: up to the next single-byte '&'.
size_t FleWegValLenAmp(const char *value)
{
    const size_t length = std::strlen(value);
    const Boolean twoByte = TxtScpTwoByte();
    size_t i = 0;
    while (i < length) {
        const SInt32 c = TxtChrLen(value, SInt32(i), SInt32(length), twoByte);
        if (c == 1 && value[i] == '&')
            break;
        i += size_t(c);
    }
    return i;
}

// Sets one mailto value, percent-decoded, as the contents of the kind (added
// with its title when missing; the body has no title).
SInt16 FleWegNmlSetVal(Weg *doc, SInt16 kind, const char *value, size_t length)
{
    char *text = static_cast<char *>(std::malloc(length + 1));
    if (!text)
        return kErrMemory;
    std::memcpy(text, value, length);
    text[length] = 0;
    UrlDecPer(text);
    SInt16 err = kind == kWegBody ? FleWegNewCts(doc, kind, 0) : FleWegNewParKnd(doc, kind);
    if (!err)
        err = FleWegTxtSetCpy(FleWegFndBid(doc, kind), text, SInt32(std::strlen(text)));
    std::free(text);
    return err;
}

// Gives every attached file of the element its own copy of its alias file.
SInt16 FleWegAtaCpyAli(WegEmt *e)
{
    for (PavLstEmt *o = e && e->objects ? e->objects->head : nullptr; o; o = o->next) {
        Handle data = static_cast<Handle>(o->data);
        FleHfs record;
        if (o->flags != kWegObjHfs || !FleHfsGet(data, &record))
            continue;
        // A forwarded part: the store's copy goes with its alias, so the
        // new draft gets a copy of its own.
        FSSpec own;
        if (FleAliOwnCpy(&record.fileSpec, &own)) {
            if (const SInt16 err = FleAliOwnDup(&record, &own))
                return err;
            FleHfsPut(&record, data);
            continue;
        }
        // A name from the clock that a file of this tick already has (the
        // original alias, made moments ago) waits for the next tick.
        Str255 name;
        FSSpec probe = record.fileSpec;
        for (int tries = 0; tries < 120; tries++) {
            TxtTmpGet(name, ".atc");
            if (name[0] > 63)
                name[0] = 63;
            std::memcpy(probe.name, name, size_t(name[0]) + 1);
            FInfo info;
            if (FSpGetFInfo(&probe, &info) != noErr)
                break;
            Delay(1, nullptr);
        }
        const SInt16 err = FleCpyAta(&record, name);
        if (err)
            return err;
        FleHfsPut(&record, data);
        // The temporary names count ticks: the next one must differ.
        Delay(1, nullptr);
    }
    return 0;
}

}  // namespace

SInt16 FleWegNewLst(Weg *doc, SInt16 templateKind)
{
    if (!doc)
        return kErrMemory;
    SInt16 err = 0;
    for (SInt16 kind : {kWegTo, kWegCc, kWegSubject})
        if (!err)
            err = FleWegNewParKnd(doc, kind);
    if (!err && (templateKind == kTepRpl || templateKind == kTepRpa))
        for (SInt16 kind : {kWegInReplyTo, kWegReferences})
            if (!err)
                err = FleWegNewParKnd(doc, kind);
    if (!err)
        err = FleWegNewCts(doc, kWegBody, 0);
    PavLstSrt(doc, FleWegSrt);
    return err;
}

SInt16 FleWegNewLstDef(Weg *doc, SInt16 templateKind)
{
    SInt16 err = 0;
    if (templateKind == kTepRpl || templateKind == kTepRpa)
        err = FleWegDefRplSet(doc, templateKind);
    else if (templateKind == kTepFwd)
        err = FleWegDefFwdSet(doc);
    return err ? err : FleWegNewInsFot(doc);
}

SInt16 FleWegCnvTep(Weg *doc, const TocSmr *smr, Handle body, const FSSpec *tep, Boolean createStandard)
{
    FleWegCnvCtx ctx{smr, nullptr, nullptr, body};
    SInt16 err = 0;
    if (doc && tep) {
        err = FleTepFioRed(doc, tep);
        if (err == kErrOpenRead && createStandard) {
            err = FleTepInt();
            if (!err)
                err = FleTepFioRed(doc, tep);
        }
        if (!err && smr) {
            err = FleMsgGetMsg(&ctx.header, nullptr, smr);
            if (!err && !(ctx.records = PavLstNew(0)))
                err = kErrMemory;
            if (!err)
                err = FleMsgRcpBld(ctx.records, nullptr, ctx.header, smr);
        }
        for (PavLstEmt *l = err ? nullptr : doc->head; l && !err; l = l->next)
            err = FleWegCnvTep_conv(static_cast<WegEmt *>(l->data), &ctx);
    }
    if (body)
        DisposeHandle(body);
    if (ctx.header)
        DisposeHandle(ctx.header);
    if (ctx.records)
        FleMsgRcpFre(ctx.records);
    return err;
}

SInt16 FleWegNewNml(Weg *doc, const char *text)
{
    if (!doc || !text)
        return 0;
    const size_t length = std::strlen(text);
    bool hasMailto = false;
    for (size_t i = 0; i + 6 <= length && !hasMailto; i++)
        hasMailto = PavStdStrCmpIsvPat(text + i, "mailto", 6) == 0;
    if (!hasMailto) {
        SInt16 err = FleWegNewParKnd(doc, kWegTo);
        if (err)
            return err;
        // One address whose name came as encoded words (a clicked address
        // of a name the set-up's text lacks) is shown decoded in the script
        // that holds it.
        SInt16 script = TxtScpTwoByte() ? smJapanese : smRoman;
        std::string shown;
        bool ascii = true;
        for (size_t i = 0; i < length && ascii; i++)
            ascii = UInt8(text[i]) < 0x80;
        WegEmt *to = FleWegFndBid(doc, kWegTo);
        if (ascii && FleHedAdrPar(std::string_view(text, length)).size() == 1 &&
            FleHedAdrShw(std::string(text, length), &script, &shown)) {
            err = FleWegTxtSetCpy(to, shown.data(), SInt32(shown.size()));
            if (!err)
                FleWegSptSet(to, script);
            return err;
        }
        return FleWegTxtSetCpy(to, text, SInt32(length));
    }
    const char *rest = length >= 7 && PavStdStrCmpIsvPat(text, "mailto:", 7) == 0 ? text + 7 : text;
    const size_t restLength = std::strlen(rest);
    const Boolean twoByte = TxtScpTwoByte();
    size_t toLength = 0;
    while (toLength < restLength) {
        const SInt32 c = TxtChrLen(rest, SInt32(toLength), SInt32(restLength), twoByte);
        if (c == 1 && rest[toLength] == '?')
            break;
        toLength += size_t(c);
    }
    const char *query = toLength < restLength ? rest + toLength + 1 : nullptr;
    SInt16 err = FleWegNmlSetVal(doc, kWegTo, rest, toLength);
    struct Key {
        const char *key;
        SInt16 kind;
    };
    static constexpr Key kKeys[] = {
        {"subject=", kWegSubject}, {"cc=", kWegCc}, {"bcc=", kWegBcc}, {"reply-to=", kWegReplyTo}, {"body=", kWegBody},
    };
    for (const Key &k : kKeys) {
        const char *value = query && !err ? FleWegKeyFndQry(query, k.key) : nullptr;
        if (value)
            err = FleWegNmlSetVal(doc, k.kind, value, FleWegValLenAmp(value));
    }
    return err;
}

void FleWegNewRpl(Weg *doc)
{
    for (SInt16 kind : {kWegInReplyTo, kWegReferences})
        if (FleWegCtsIssEmpKnd(doc, kind)) {
            FleWegDel(doc, nullptr, SInt16(kind - 1));
            FleWegDel(doc, nullptr, kind);
        }
}

SInt16 FleWegNewSagNml(Weg *doc, const TocSmr *smr)
{
    if (!doc)
        return kErrMemory;
    Handle header = nullptr, body = nullptr;
    SInt16 err = FleMsgGetMsg(&header, &body, smr);
    PavLst *records = err ? nullptr : PavLstNew(0);
    if (!err && !records)
        err = kErrMemory;
    if (!err)
        err = FleMsgRcpBld(records, nullptr, header, smr);
    // The copy keeps the message's text as the store does: a message kept in
    // Shift_JIS gives its fields and body in Shift_JIS, whatever the set-up.
    const bool japanese = FleTocSmrIssJpn(smr);
    struct Pair {
        SInt16 kind;
        UInt16 hrp;
        const char *name;
    };
    static constexpr Pair kPairs[] = {{kWegTo, 0, "To:"},           {kWegCc, 1, "Cc:"},
                                      {kWegBcc, 2, "Bcc:"},         {kWegSubject, 3, "Subject:"},
                                      {kWegReplyTo, 7, "Reply-To:"}, {kWegSender, 5, "Sender:"},
                                      {kWegPriority, 22, nullptr},  {kWegFace, 28, nullptr}};
    for (const Pair &p : kPairs) {
        const MsgRcp *rcp = err ? nullptr : FleMsgRcpFndBid(records, p.hrp);
        if (!rcp)
            continue;
        const SInt32 size = SInt32(GetHandleSize(header));
        SInt32 start = 0, n = 0;
        FleMsgRcpSpn(rcp, *header, size, &start, &n);
        const SInt32 whole = n, from = start;
        // Only the blank after the colon goes; a value written without one
        // keeps its first character.
        if (n > 0 && ((*header)[start] == ' ' || (*header)[start] == '\t')) {
            start++;
            n--;
        }
        // An address line too long for a field ends with the last whole
        // address that fits.
        const bool addresses = p.kind != kWegSubject && p.name;
        err = FleWegNewParKnd(doc, p.kind);
        // A line whose letters the store's text lost (Latin-1 in Shift_JIS,
        // Greek in Mac Roman, "ø" in either) goes again as its original
        // has them, in the script that holds them: a name neither holds as
        // encoded words, which go out as the name.
        std::string original, text;
        const SInt32 next = from + whole + 1;
        const bool stored = japanese || TxtScpTwoByte();
        SInt16 script = stored ? smJapanese : smRoman;
        if (!err && p.name && next < size &&
            FleHedOrgRaw(*header + from, whole, *header + next, size - next, p.name, stored, &original) &&
            (p.kind == kWegSubject ? FleHedTxtCnv(original, &script, &text)
                                   : !(text = FleHedAdrLst(FleHedAdrPar(original), &script)).empty())) {
            WegEmt *field = FleWegFndBid(doc, p.kind);
            err = FleWegTxtSetCpy(field, text.data(), SInt32(text.size()));
            FleWegSptSet(field, script);
            if (!err && addresses)
                err = FleWegAdrFit(field);
            continue;
        }
        // A subject neither script holds: in Mac Roman where that holds more
        // of it than the store's text.
        if (!err && p.name && next < size &&
            FleHedOrgMac(*header + from, whole, *header + next, size - next, p.name, &original)) {
            WegEmt *field = FleWegFndBid(doc, p.kind);
            err = FleWegTxtSetCpy(field, original.data(), SInt32(original.size()));
            FleWegSptSet(field, smRoman);
            continue;
        }
        if (!err)
            err = FleWegTxtSetCpy(FleWegFndBid(doc, p.kind), *header + start, n);
        if (!err && addresses)
            err = FleWegAdrFit(FleWegFndBid(doc, p.kind));
        if (!err && japanese && p.name)
            FleWegSptSet(FleWegFndBid(doc, p.kind), smJapanese);
    }
    if (!err)
        err = FleWegNewCts(doc, kWegBody, 0);
    if (!err) {
        // The read adds a NUL after the body; a stored body ends with a CR.
        // Each is dropped only when it is there.
        SInt32 n = SInt32(GetHandleSize(body));
        if (n > 0 && (*body)[n - 1] == 0)
            n--;
        if (n > 0 && (*body)[n - 1] == '\r')
            n--;
        err = FleWegTxtSetCpy(FleWegFndBid(doc, kWegBody), *body, n);
        if (!err && japanese)
            FleWegSptSet(FleWegFndBid(doc, kWegBody), smJapanese);
    }
    if (header)
        DisposeHandle(header);
    if (body)
        DisposeHandle(body);
    if (records)
        FleMsgRcpFre(records);
    if (!err)
        PavLstSrt(doc, FleWegSrt);
    return err;
}

SInt16 FleWegNewSagDrf(Weg *doc, const TocSmr *smr)
{
    if (!doc || !smr)
        return kErrMessageRead;
    SInt16 err = FleWegFioRed(doc, smr->secs, smr->dSecs);
    if (err)
        return err;
    // Headers the program writes itself are made anew when the copy is sent.
    for (SInt16 kind = 20; kind <= 43; kind++)
        FleWegDel(doc, nullptr, kind);
    for (SInt16 kind : {10, 11, 12, 13, 46, 47, 50, 51})
        FleWegDel(doc, nullptr, kind);
    for (SInt16 kind : {kWegBody, kWegFooter})
        if (!err)
            err = FleWegAtaCpyAli(FleWegFndBid(doc, kind));
    return err;
}
