/*
 * Reads a descriptor block by block and counts full matches of a word. The partial match lives
 * outside the loop, so a word split between two blocks is still counted. In the Japanese script
 * both sides are folded before they are compared, and one extra pass after the last read flushes a
 * held byte. A failed read ends the count like the end of the file.
 */
#include "bench/common/match_count.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text_alike.h"
#include "foundation/text_search.h"
#include "platform/system/system.h"

long CountMatches(int fd, const char *typed)
{
    const bool japanese = GetSystemScript() == smJapanese;
    const std::string folded = japanese ? FndLikSjs(typed) : std::string(typed);
    const char *word = folded.c_str();
    std::vector<char> block(32768);
    const SInt16 length = SInt16(std::strlen(word));
    long count = 0;
    SInt16 matched = 0;
    UInt16 skipped = 0;
    FndLik fold{};
    std::string scratch;
    for (;;) {
        const ssize_t got = read(fd, block.data(), block.size());
        const size_t n = got > 0 ? size_t(got) : 0;
        const bool last = n == 0;  // a byte held back at the end is folded now
        if (last && fold.heldCount == 0)
            break;
        const std::string_view text =
            japanese ? FndLikBlk(&fold, block.data(), n, last, &scratch) : std::string_view(block.data(), n);
        SInt32 remaining = SInt32(text.size());
        while (remaining > 0) {
            // FndCin lowers remaining as it goes, so the size less remaining is where the search
            // resumes after a match.
            if (!FndCin(text.data() + (text.size() - size_t(remaining)), word, &remaining, &matched, &skipped, 0, 1))
                break;
            if (matched == length) {
                ++count;
                matched = 0;
                skipped = 0;
            }
        }
        if (last)
            break;
    }
    return count;
}
