#include "store/reply_subjects.h"

#include <algorithm>

#include "foundation/mac_roman_text.h"
#include "foundation/shift_jis_unicode.h"
#include "platform/memory/memory.h"
#include "platform/system/script.h"
#include "store/element_scripts.h"
#include "store/header_addresses.h"
#include "store/header_conversion.h"
#include "store/header_lists.h"
#include "store/header_originals.h"
#include "store/message_files.h"
#include "store/message_scripts.h"
#include "store/preferences.h"
#include "store/summary_hashes.h"

namespace {

constexpr UInt16 kHrpSubject = 3;  // the Subject row of the header names

bool HasRe(const std::string &text)
{
    return text.size() >= 3 && (text[0] == 'R' || text[0] == 'r') && (text[1] == 'E' || text[1] == 'e') &&
           text[2] == ':';
}

std::string Utf8(const std::string &text, bool japanese) { return japanese ? SjsTxtTooUtf(text) : MacTxtTooUtf(text); }

// The subject value of the stored header (its leading blanks left out) and
// the original kept beside it; false without one.
bool Subject(const TocSmr *smr, std::string *stored, std::string *original, bool *japanese)
{
    Handle header = nullptr;
    if (FleMsgGetMsg(&header, nullptr, smr) || !header)
        return false;
    PavLst *records = PavLstNew(0);
    bool found = false;
    if (records && FleMsgRcpBld(records, nullptr, header, smr) == 0) {
        if (const MsgRcp *rcp = FleMsgRcpFndBid(records, kHrpSubject)) {
            // The line whole, however long (a record's length stops at 16
            // bits): its original is the line after it.
            const SInt32 size = SInt32(GetHandleSize(header));
            SInt32 start = 0, n = 0;
            FleMsgRcpSpn(rcp, *header, size, &start, &n);
            const SInt32 end = start + n;
            *japanese = FleTxtCstGet() == kPrfChrJpn || FleTocSmrIssJpn(smr);
            if (end < size &&
                FleHedOrgRaw(*header + start, n, *header + end + 1, size - end - 1, "Subject:", *japanese, original)) {
                stored->assign(*header + start, size_t(n));
                stored->erase(0, std::min(stored->find_first_not_of(" \t"), stored->size()));
                found = true;
            }
        }
    }
    if (records)
        FleMsgRcpFre(records);
    DisposeHandle(header);
    return found;
}

}  // namespace

bool FleRplSbjWrd(const Weg *doc, std::string *words)
{
    const WegEmt *body = doc ? FleWegFndBid(doc, kWegBody) : nullptr;
    const WegEmt *field = doc ? FleWegFndBid(doc, kWegSubject) : nullptr;
    Handle text = field ? FleWegGetTxt(field) : nullptr;
    if (!body || !body->options.replied || !text)
        return false;
    const TocSmr *smr = FleTocEmtHshFndBidAll(body->options.replied, 1);
    std::string stored, original;
    bool japanese = false;
    if (!smr || !Subject(smr, &stored, &original, &japanese))
        return false;
    for (char c : original)
        if (UInt8(c) >= 0x80 || c == '\r' || c == '\n')
            return false;  // words that cannot go as they stand
    const std::string shown = Utf8(std::string(*text, size_t(GetHandleSize(text))), FleWegSptGet(field) == smJapanese);
    // What the reply made of the subject: the store's text, or the Mac
    // Roman a Japanese set-up's reply takes a Latin subject in.
    std::string roman;
    SInt32 n = SInt32(original.size());
    roman = " " + original;
    n = SInt32(roman.size());
    roman.push_back('\0');
    roman.resize(roman.size() * 3 + 16);
    const SInt32 decoded = FleMsgParHedMac(roman.data(), n, SInt32(roman.size()));
    roman.resize(decoded < 0 ? 0 : size_t(decoded));
    roman.erase(0, std::min(roman.find_first_not_of(" \t"), roman.size()));
    for (const std::string &made : {Utf8(stored, japanese), decoded < 0 ? std::string() : MacTxtTooUtf(roman)}) {
        if (made.empty())
            continue;
        const bool re = HasRe(made);
        if (shown == (re ? made : "Re: " + made)) {
            *words = (re ? "" : "Re: ") + original;
            return true;
        }
    }
    return false;
}
