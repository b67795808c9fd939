/*
 * Looks up addresses and whole header values in the originals a stored message keeps beside its
 * header lines. Each of the three calls builds its own Header, which loads the message's header
 * and line records and frees them when the call returns. They go through kRows, and
 * Header::Original turns a row into the raw text of its original, which the address calls then
 * parse. A message that cannot be loaded yields no originals, so the lookups answer false and the
 * collecting call adds nothing.
 */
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

// The message's header and its line records; both freed by the destructor.
struct Header {
    Handle text = nullptr;
    PavLst *records = nullptr;
    bool ok = false;
    explicit Header(const TocSmr *smr)
    {
        // Returning here leaves ok false, and the destructor still frees a text that was obtained.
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
    // A copy would free the same handle and records a second time.
    Header(const Header &) = delete;
    Header &operator=(const Header &) = delete;

    // The original kept beside the row's line.
    bool Original(const TocSmr *smr, UInt16 hrp, const char *name, std::string *raw) const
    {
        // Testing ok first also covers a null summary, which therefore never reaches the script
        // test below.
        const MsgRcp *rcp = ok ? FleMsgRcpFndBid(records, hrp) : nullptr;
        if (!rcp)
            return false;
        // The line whole, however long: its original is the line after it.
        const SInt32 size = SInt32(GetHandleSize(text));
        SInt32 start = 0, n = 0;
        FleMsgRcpSpn(rcp, *text, size, &start, &n);
        // With start 40 and n 20, the line's end mark is at 60 and the next line starts at 61; a
        // size of 61 means nothing follows.
        const SInt32 next = start + n + 1;
        if (next >= size)
            return false;
        // The script the store keeps the message's header in.
        const bool japanese = TxtScpTwoByte() || FleTocSmrIssJpn(smr);
        return FleHedOrgRaw(*text + start, n, *text + next, size - next, name, japanese, raw);
    }
};

}  // namespace

bool FleHedAdrKep(const TocSmr *smr, const char *address, FleHedAdr *out)
{
    if (!address || !*address)
        return false;
    const Header header(smr);
    const std::string key = FleHedAdrKey(address);
    // Row order decides between spellings: an address in both From and Cc is answered as From has
    // it.
    for (const auto &row : kRows) {
        std::string raw;
        if (!header.Original(smr, row.hrp, row.name, &raw))
            continue;
        for (const FleHedAdr &a : FleHedAdrPar(raw))
            if (FleHedAdrKey(a.address) == key) {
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
        // Appends without clearing the list or dropping duplicates, so an address found in two
        // rows appears twice.
        if (header.Original(smr, row.hrp, row.name, &raw))
            for (FleHedAdr &a : FleHedAdrPar(raw))
                out->push_back(std::move(a));
    }
}

bool FleHedAdrKepRaw(const TocSmr *smr, const char *name, std::string *raw)
{
    const Header header(smr);
    // The name must match a row exactly, colon and case included: "to:" or "Bcc:" answers false.
    for (const auto &row : kRows)
        if (std::strcmp(row.name, name) == 0)
            return header.Original(smr, row.hrp, row.name, raw);
    return false;
}
