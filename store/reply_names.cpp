#include "store/reply_names.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "foundation/mac_roman_text.h"
#include "foundation/shift_jis_unicode.h"
#include "platform/system/script.h"
#include "store/element_scripts.h"
#include "store/header_addresses.h"
#include "store/kept_addresses.h"
#include "store/summary_hashes.h"
#include "store/template_parameters.h"

namespace {

std::string Utf(const std::string &text, SInt16 script)
{
    return script == smJapanese ? SjsTxtTooUtf(text) : MacTxtTooUtf(text);
}

// Whether the entry of a field kept in `script` holds the kept address (of
// the same bare address) as the reply wrote it: the same name, or the
// same text as the reply writes the address in either script (a name
// neither holds goes into the field as the program's own encoded words).
bool Unchanged(const AdsEnt *ads, SInt16 script, const FleHedAdr &kept)
{
    if (!ads->name || !*ads->name)
        return false;
    if (Utf(ads->name, script) == kept.name)
        return true;
    const std::string written = Utf(ads->text ? ads->text : "", script);
    for (const SInt16 s : {SInt16(smRoman), SInt16(smJapanese)})
        if (Utf(FleHedAdrTxt(kept, s), s) == written)
            return true;
    return false;
}

// The kept addresses by key (FleHedAdrKey), each key's in the order kept:
// a reply to a list's mail looks each of its field's addresses up among
// hundreds of thousands at once.
using KeptByKey = std::unordered_map<std::string, std::vector<const FleHedAdr *>>;

// The field written again with the kept addresses that it holds unchanged
// as their sender's words.  0 or kErrMemory.
SInt16 FieldWords(WegEmt *field, const KeptByKey &kept)
{
    Handle text = FleWegGetSchTxt(field);
    if (!text || GetHandleSize(text) == 0)
        return 0;
    PavLst *parsed = PavLstNew(0);
    if (!parsed || AdsPar(parsed, *text, SInt32(GetHandleSize(text)), 0) != noErr) {
        if (parsed)
            PavLstFre(parsed, PavLstFreEmt, 0);
        return kErrMemory;
    }
    const SInt16 script = FleWegSptGet(field);
    std::vector<std::string> texts;
    bool any = false;
    for (const PavLstEmt *l = parsed->head; l; l = l->next) {
        const auto *ads = static_cast<const AdsEnt *>(l->data);
        if (!ads)
            continue;
        std::string written = ads->text ? ads->text : "";
        const auto same = ads->address ? kept.find(FleHedAdrKey(ads->address)) : kept.end();
        for (const FleHedAdr *k : same != kept.end() ? same->second : std::vector<const FleHedAdr *>{})
            if (Unchanged(ads, script, *k)) {
                written = k->words + " <" + ads->address + ">";
                any = true;
                break;
            }
        texts.push_back(std::move(written));
    }
    PavLstFre(parsed, PavLstFreEmt, 0);
    if (!any)
        return 0;
    return FleWegAdrFmtSet(field, texts);
}

}  // namespace

SInt16 FleRplAdrWrd(const Weg *doc, Weg *copy)
{
    const WegEmt *body = doc ? FleWegFndBid(doc, kWegBody) : nullptr;
    if (!body || !body->options.replied || !copy)
        return 0;
    const TocSmr *smr = FleTocEmtHshFndBidAll(body->options.replied, 1);
    if (!smr)
        return 0;
    std::vector<FleHedAdr> kept;
    FleHedAdrKepAll(smr, &kept);
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const FleHedAdr &a) { return a.words.empty(); }),
               kept.end());
    if (kept.empty())
        return 0;
    KeptByKey byKey;
    for (const FleHedAdr &a : kept)
        byKey[FleHedAdrKey(a.address)].push_back(&a);
    for (SInt16 kind : {kWegTo, kWegCc})
        if (WegEmt *field = FleWegFndBid(copy, kind))
            if (SInt16 err = FieldWords(field, byKey))
                return err;
    return 0;
}
