#include "store/kept_addresses.h"

#include <cstring>

#include "foundation/text_utils.h"
#include "platform/memory/memory.h"
#include "store/header_lists.h"
#include "store/header_originals.h"
#include "store/message_files.h"
#include "store/message_scripts.h"

namespace {

// Header rows of global_hrp, and the names their lines begin with.
constexpr struct {
    UInt16 hrp;
    const char *name;
} kRows[] = {{4, "From:"}, {7, "Reply-To:"}, {5, "Sender:"}, {0, "To:"}, {1, "Cc:"}};

bool SameAddress(const std::string &a, const char *b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); i++) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = char(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// The message's header and its line records; both freed by the destructor.
struct Header {
    Handle text = nullptr;
    PavLst *records = nullptr;
    bool ok = false;
    explicit Header(const TocSmr *smr)
    {
        if (!smr || FleMsgGetMsg(&text, nullptr, smr) != 0 || !text)
            return;
        records = PavLstNew(0);
        ok = records && FleMsgRcpBld(records, nullptr, text, smr) == 0;
    }
    ~Header()
    {
        if (text)
            DisposeHandle(text);
        if (records)
            FleMsgRcpFre(records);
    }
    Header(const Header &) = delete;
    Header &operator=(const Header &) = delete;

    // The original kept beside the row's line.
    bool Original(const TocSmr *smr, UInt16 hrp, const char *name, std::string *raw) const
    {
        const MsgRcp *rcp = ok ? FleMsgRcpFndBid(records, hrp) : nullptr;
        if (!rcp)
            return false;
        const SInt32 size = SInt32(GetHandleSize(text));
        const SInt32 next = SInt32(rcp->offset) + SInt32(rcp->length) + 1;
        if (SInt32(rcp->offset) + SInt32(rcp->length) > size || next >= size)
            return false;
        // The script the store keeps the message's header in.
        const bool japanese = TxtScpTwoByte() || FleTocSmrIssJpn(smr);
        return FleHedOrgRaw(*text + rcp->offset, rcp->length, *text + next, size - next, name, japanese, raw);
    }
};

}  // namespace

bool FleHedAdrKep(const TocSmr *smr, const char *address, FleHedAdr *out)
{
    if (!address || !*address)
        return false;
    const Header header(smr);
    for (const auto &row : kRows) {
        std::string raw;
        if (!header.Original(smr, row.hrp, row.name, &raw))
            continue;
        for (const FleHedAdr &a : FleHedAdrPar(raw))
            if (SameAddress(a.address, address)) {
                *out = a;
                return true;
            }
    }
    return false;
}

void FleHedAdrKepAll(const TocSmr *smr, std::vector<FleHedAdr> *out)
{
    const Header header(smr);
    for (const auto &row : kRows) {
        std::string raw;
        if (header.Original(smr, row.hrp, row.name, &raw))
            for (FleHedAdr &a : FleHedAdrPar(raw))
                out->push_back(std::move(a));
    }
}

bool FleHedAdrKepRaw(const TocSmr *smr, const char *name, std::string *raw)
{
    const Header header(smr);
    for (const auto &row : kRows)
        if (std::strcmp(row.name, name) == 0)
            return header.Original(smr, row.hrp, row.name, raw);
    return false;
}
