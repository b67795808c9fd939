/*
 * Turns the text of a UIDL or LIST reply into a growing array of number and value pairs, and looks
 * a message number up in it. Both parsers share one line loop and differ only in how they store
 * the value. While appending, the array records whether the numbers rise strictly, and that flag
 * later picks between a binary and a linear search. The listing owns the array and the ids until
 * it is freed.
 */
#include "transfer/pop3_listings.h"

#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "foundation/strings.h"

namespace {


// The decimal digits at p (at least one, below 2^32) into *value; the end of
// the digits, or NULL.
const char *PopAnaDecNum(const char *p, UInt32 *value)
{
    // 64 bits wide so that the check comes before any wrap: 4294967295 passes, while 4294967296 is
    // caught at its tenth digit.
    UInt64 v = 0;
    const char *start = p;
    for (; *p >= '0' && *p <= '9'; p++) {
        v = v * 10 + UInt64(*p - '0');
        if (v > 0xFFFFFFFFu)
            return nullptr;
    }
    *value = UInt32(v);
    return p == start ? nullptr : p;
}

[[nodiscard]] bool PopLisCatEnt(PopLis *listing, const PopLisEnt &entry)
{
    if (listing->count == listing->capacity) {
        UInt32 capacity = listing->capacity ? listing->capacity * 2 : 64;
        // A failed realloc leaves the old array with the listing, so the pairs read so far can
        // still be freed.
        void *grown = std::realloc(listing->entries, sizeof(PopLisEnt) * capacity);
        if (!grown)
            return false;
        listing->entries = static_cast<PopLisEnt *>(grown);
        listing->capacity = capacity;
    }
    // Equal numbers clear the flag too: 1, 2, 2 is not ascending. Once cleared it stays so, since
    // only the first pair sets it.
    if (listing->count == 0)
        listing->ascending = 1;
    else if (entry.number <= listing->entries[listing->count - 1].number)
        listing->ascending = 0;
    listing->entries[listing->count++] = entry;
    return true;
}

[[nodiscard]] SInt16 PopAnaAllLin(PopLis *listing, const char *text, bool uid, bool (*cancelled)(void *), void *context)
{
    // Stays 0 on every way out except after a CR that ends the text.
    listing->complete = 0;
    if (!text || text[0] == '-')
        return kErrPopUidl;
    const char *line = text;
    for (;;) {
        const char *blank = PavStdStrChrSgl(line, ' ');
        if (!blank)
            return 0;
        const char *cr = std::strchr(blank, '\r');
        if (!cr)
            return 0;
        // The number fills the text before the blank; a line without a
        // blank (the blank found lies beyond its CR) ends the parse.
        PopLisEnt entry{};
        // The digits must stop exactly at the blank: "12x 5" stops at the x, and an overflow gives
        // NULL, so both end the parse.
        if (PopAnaDecNum(line, &entry.number) != blank || entry.number == 0)
            return 0;
        size_t length = size_t(cr - blank - 1);
        if (uid) {
            entry.uid = static_cast<char *>(std::malloc(length + 1));
            if (!entry.uid)
                return kErrMemory;
            std::memcpy(entry.uid, blank + 1, length);
            entry.uid[length] = 0;
        } else if (!PopAnaDecNum(blank + 1, &entry.size)) {
            return 0;
        }
        // On success the listing owns the id; until then it must be freed here.
        if (!PopLisCatEnt(listing, entry)) {
            std::free(entry.uid);
            return kErrMemory;
        }
        if (cancelled && cancelled(context))
            return kErrCancelled;
        line = cr + 1;
        if (*line == 0) {
            listing->complete = 1;
            return 0;
        }
    }
}

const PopLisEnt *PopLisFndNum(const PopLis *listing, UInt32 number)
{
    if (!listing || !listing->count)
        return nullptr;
    // Finds the first number not below the one sought: for 3 in 1, 3, 5, lo ends at 1.
    if (listing->ascending) {
        UInt32 lo = 0, hi = listing->count;
        while (lo < hi) {
            UInt32 mid = lo + (hi - lo) / 2;
            if (listing->entries[mid].number < number)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo < listing->count && listing->entries[lo].number == number ? &listing->entries[lo] : nullptr;
    }
    // With duplicates, the first in the server's order wins.
    for (UInt32 i = 0; i < listing->count; i++)
        if (listing->entries[i].number == number)
            return &listing->entries[i];
    return nullptr;
}

}  // namespace

SInt16 PopAnaUdl_All(PopLis *listing, const char *text, bool (*cancelled)(void *), void *context)
{
    return PopAnaAllLin(listing, text, true, cancelled, context);
}

SInt16 PopAnaLis_All(PopLis *listing, const char *text, bool (*cancelled)(void *), void *context)
{
    return PopAnaAllLin(listing, text, false, cancelled, context);
}

UInt32 PopAnaLis_All_GetSiz(const PopLis *listing, UInt32 number)
{
    const PopLisEnt *e = PopLisFndNum(listing, number);
    return e ? e->size : 0;
}

const char *PopAnaUdl_All_GetUid(const PopLis *listing, UInt32 number)
{
    const PopLisEnt *e = PopLisFndNum(listing, number);
    // The id still belongs to the listing and dies with it.
    return e ? e->uid : nullptr;
}

void PopAnaLis_All_Fre(PopLis *listing)
{
    if (!listing)
        return;
    for (UInt32 i = 0; i < listing->count; i++)
        std::free(listing->entries[i].uid);
    // Clearing the record afterwards leaves no dangling pointers, so a second call frees nothing.
    std::free(listing->entries);
    *listing = PopLis{};
}
