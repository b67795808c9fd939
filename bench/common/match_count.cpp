#include "bench/common/match_count.h"

#include <unistd.h>

#include <cstring>
#include <vector>

#include "foundation/text_search.h"

long CountMatches(int fd, const char *word)
{
    std::vector<char> block(32768);
    const SInt16 length = SInt16(std::strlen(word));
    long count = 0;
    SInt16 matched = 0;
    UInt16 skipped = 0;
    for (ssize_t n; (n = read(fd, block.data(), block.size())) > 0;) {
        SInt32 remaining = SInt32(n);
        while (remaining > 0) {
            if (!FndCin(block.data() + (n - remaining), word, &remaining, &matched, &skipped, 0, 1))
                break;
            if (matched == length) {
                ++count;
                matched = 0;
                skipped = 0;
            }
        }
    }
    return count;
}
