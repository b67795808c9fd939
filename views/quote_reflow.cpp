#include "views/quote_reflow.h"

#include <cstring>

#include "foundation/quoting.h"
#include "platform/system/bits.h"
#include "store/preferences.h"
#include "views/line_wrapping.h"
#include "views/paragraph_reshaping.h"

namespace {

bool QuoBit(long bit) { return global_prf && BitTst(global_prf->bits_b, bit); }

// The paragraph holding `offset`.
void QuoPara(SInt32 offset, SInt32 *start, SInt32 *end, Boolean *last, WEReference we)
{
    WEFindParagraph(offset, kLeading, start, end, last, we);
}

// Applies fn(start, &end) to each paragraph of [from, *to), keeping *to in
// step with the changes.
template <typename Fn> void QuoEach(SInt32 from, SInt32 *to, Fn fn, WEReference we)
{
    SInt32 at = from;
    while (at < *to && at < WEGetTextLength(we)) {
        SInt32 start, end;
        QuoPara(at, &start, &end, nullptr, we);
        if (end <= start)
            break;
        const SInt32 before = end;
        fn(start, &end);
        *to += end - before;
        at = end;
    }
}

}  // namespace

SInt32 WinWrtWegJstAutQuoGet_get(SInt32 position, char *prefix, UInt8 *quoted, WEReference we)
{
    const bool blanks = QuoBit(kPrfB_JpnBreak);
    SInt32 length = 0;
    SInt32 at = position;
    prefix[0] = 0;
    if (quoted)
        *quoted = 0;
    for (;;) {
        SInt32 n = WeeJstQuoLen(at, we);
        const bool mark = n > 0;
        if (!mark && blanks)
            n = WeeJstBlkLen(at, we);
        // A prefix longer than the buffer is cut before the element that
        // would not fit.
        if (n == 0 || length + n > kWrpQuoMax)
            break;
        for (SInt32 i = 0; i < n; i++)
            prefix[length + i] = char(WEGetChar(at + i, we));
        length += n;
        prefix[length] = 0;
        at += n;
        if (mark && quoted)
            *quoted = 1;
    }
    return length;
}

void WinWrtWegJstAutQuoGet(SInt32 position, char *prefix, UInt8 *quoted, WEReference we)
{
    UInt8 flag = 0;
    SInt32 length = WinWrtWegJstAutQuoGet_get(position, prefix, &flag, we);
    if (QuoBit(kPrfB_QteMrk)) {
        while (length > 0 && prefix[length - 1] == ' ')
            prefix[--length] = 0;
    }
    if (length > 0 && TxtIssSrp(prefix, nullptr))
        flag = 0;
    if (quoted)
        *quoted = flag;
}

void WinWrtWegJstAut_block(SInt32 blockStart, SInt32 *blockEnd, SInt32 *selStart, SInt32 *selEnd, SInt16 column,
                           SInt16 tabWidth, WEReference we)
{
    char prefix[kWrpQuoMax + 1];
    WinWrtWegJstAutQuoGet(blockStart, prefix, nullptr, we);
    const SInt32 n = SInt32(std::strlen(prefix));
    const SInt16 tab = WinWrtWegJstTabWdt(we);
    QuoEach(
        blockStart, blockEnd,
        [&](SInt32 start, SInt32 *end) {
            // Every paragraph of the block begins with the prefix.
            if (n > 0 && *end - start >= n && WeeJstPut(start, start + n, nullptr, 0, we)) {
                WeeJstClcCarDel(selStart, selEnd, start, start + n);
                *end -= n;
            }
        },
        we);
    QuoEach(
        blockStart, blockEnd,
        [&](SInt32 start, SInt32 *end) { WeeJstSftLef(start, end, selStart, selEnd, 1, tab, we); }, we);
    WeeJstUnw(blockStart, blockEnd, selStart, selEnd, we);
    const SInt16 room = SInt16(column - n);
    QuoEach(
        blockStart, blockEnd,
        [&](SInt32 start, SInt32 *end) {
            const SInt32 body = *end - start - (WEGetChar(*end - 1, we) == '\r' ? 1 : 0);
            if (body + WinWrtWegJstAutTabOfs(start, start + body, tab, we) > room)
                WinWrtWegJstWrp(start, end, selStart, selEnd, room, tabWidth, we);
        },
        we);
    if (n > 0) {
        QuoEach(
            blockStart, blockEnd,
            [&](SInt32 start, SInt32 *end) {
                if (WeeJstPut(start, start, prefix, n, we)) {
                    WeeJstClcCarIns(selStart, selEnd, start, n);
                    *end += n;
                }
            },
            we);
    }
}

void WinWrtWegJstAut(SInt32 position, SInt32 *selStart, SInt32 *selEnd, SInt16 column, SInt16 tabWidth, UInt8 automatic,
                     UInt8 skipQuoted, WEReference we)
{
    if (!we)
        return;
    char prefix[kWrpQuoMax + 1];
    char next[kWrpQuoMax + 1];
    UInt8 quoted = 0;
    SInt32 start, end;
    Boolean last = false;
    QuoPara(position, &start, &end, &last, we);
    WinWrtWegJstAutQuoGet(start, prefix, &quoted, we);
    if (automatic) {
        if (skipQuoted && quoted)
            return;
        if (QuoBit(kPrfB_AutoWrap) && *selStart < end - 1)
            return;
    }
    SInt32 blockStart = start;
    for (;;) {
        if (last || end <= start || (!automatic && end >= *selEnd))
            break;
        SInt32 nextStart, nextEnd;
        Boolean nextLast = false;
        QuoPara(end, &nextStart, &nextEnd, &nextLast, we);
        UInt8 nextQuoted = 0;
        WinWrtWegJstAutQuoGet(nextStart, next, &nextQuoted, we);
        const bool same = std::strcmp(prefix, next) == 0;
        if (automatic) {
            const bool empty = nextEnd - nextStart <= 1;
            if ((nextQuoted && skipQuoted) || empty || !same)
                break;
        } else if (!same) {
            SInt32 blockEnd = end;
            WinWrtWegJstAut_block(blockStart, &blockEnd, selStart, selEnd, column, tabWidth, we);
            QuoPara(blockEnd, &nextStart, &nextEnd, &nextLast, we);
            std::strcpy(prefix, next);
            blockStart = nextStart;
        }
        start = nextStart;
        end = nextEnd;
        last = nextLast;
    }
    SInt32 blockEnd = end;
    WinWrtWegJstAut_block(blockStart, &blockEnd, selStart, selEnd, column, tabWidth, we);
}
