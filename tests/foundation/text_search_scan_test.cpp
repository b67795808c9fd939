// The candidate scan of the text search against its plain definition, on
// random blocks of every small length and start.
#include "foundation/text_search_scan.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace {

// Compares the fast candidate scan with a slow, obvious one on random blocks and patterns. A
// candidate is a place where the pattern's first three bytes, or fewer if it is shorter, agree
// with the block, with A-Z and a-z alike unless the search is exact. Both scans answer the first
// candidate at or after the start, or the block's length when there is none.
bool Folds(UInt8 a, UInt8 b, bool exact)
{
    if (a == b) {
        return true;
    }
    const UInt8 lo = a < b ? a : b;
    const UInt8 hi = a < b ? b : a;
    return !exact && hi - lo == 32 && lo >= 'A' && lo <= 'Z';
}

SInt32 Plain(const UInt8 *b, SInt32 from, SInt32 n, const std::string &pattern, bool exact)
{
    const auto *p = reinterpret_cast<const UInt8 *>(pattern.c_str());
    for (SInt32 i = from; i < n; ++i) {
        if (!Folds(b[i], p[0], exact)) {
            continue;
        }
        auto end = [&](SInt32 k) { return b[k] == '\r' || b[k] == '\n' || b[k] == 0; };
        if (pattern.size() < 2 || i + 1 == n || end(i + 1)) {
            return i;
        }
        if (!Folds(b[i + 1], p[1], exact)) {
            continue;
        }
        // The block's end, a line end or a NUL leaves the rest undecided, so the place still
        // counts: with pattern "abc", block "ab\r" gives 0.
        if (pattern.size() < 3 || i + 2 == n || end(i + 2) || Folds(b[i + 2], p[2], exact)) {
            return i;
        }
    }
    return n;
}

TEST(FndScnNxt, AgreesWithThePlainDefinition)
{
    std::mt19937 rng(3);
    // '@' and '`', like 0xC1 and 0xE1, differ by 32 without being ASCII letters, so they catch a
    // fold that is too wide.
    const char alphabet[] = "aAbB@`\r\n\0xyz\x82\xe1\xc1";
    for (int round = 0; round < 3000; ++round) {
        const SInt32 n = SInt32(rng() % 120);
        std::unique_ptr<UInt8[]> block(new UInt8[size_t(n) + 1]);
        for (SInt32 i = 0; i < n; ++i) {
            block[size_t(i)] = UInt8(alphabet[rng() % (sizeof alphabet - 1)]);
        }
        std::string pattern;
        for (size_t k = 0, m = 1 + rng() % 4; k < m; ++k) {
            char c = alphabet[rng() % (sizeof alphabet - 1)];
            // A NUL would cut the pattern short at c_str(), and line ends have their own meaning
            // in the block, so neither goes into a pattern.
            pattern += (c == 0 || c == '\r' || c == '\n') ? 'b' : c;
        }
        const bool exact = rng() % 2;
        const FndScnKey key = FndScnKeyMak(reinterpret_cast<const UInt8 *>(pattern.c_str()), exact);
        for (SInt32 from = 0; from <= n; from += 1 + SInt32(rng() % 7)) {
            ASSERT_EQ(FndScnNxt(block.get(), from, n, key), Plain(block.get(), from, n, pattern, exact))
                << "round " << round << " from " << from;
        }
    }
}

}  // namespace
