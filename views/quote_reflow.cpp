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

// The quote marks at the start of the paragraph at `start` (0 for a line
// that is not quoted, a comment line among them).
SInt32 QuoLvl(SInt32 start, WEReference we)
{
    char prefix[kWrpQuoMax + 1];
    UInt8 quoted = 0;
    WinWrtWegJstAutQuoGet(start, prefix, &quoted, we);
    if (!quoted)
        return 0;
    SInt32 marks = 0;
    for (SInt32 at = start;;) {
        SInt32 n = WeeJstQuoLen(at, we);
        if (n > 0)
            marks++;
        else
            n = WeeJstBlkLen(at, we);
        if (n == 0 || at + n - start > kWrpQuoMax)
            return marks;
        at += n;
    }
}

// Whether the paragraph [start, end) is a signature separator after its
// quote marks: two hyphens, blanks after them allowed.
bool QuoIssSig(SInt32 start, SInt32 end, WEReference we)
{
    char prefix[kWrpQuoMax + 1];
    SInt32 at = start + WinWrtWegJstAutQuoGet_get(start, prefix, nullptr, we);
    while (SInt32 n = WeeJstBlkLen(at, we))
        at += n;
    if (at + 2 > end || WEGetChar(at, we) != '-' || WEGetChar(at + 1, we) != '-')
        return false;
    for (at += 2; at < end; at++) {
        const char c = char(WEGetChar(at, we));
        if (c != ' ' && c != '\t' && c != '\r')
            return false;
    }
    return true;
}

// One paragraph of a walk over quoted text, with what decides whether it
// may be joined to its neighbours.
struct QuoLin {
    SInt32 start = 0, end = 0;
    Boolean last = false;
    char prefix[kWrpQuoMax + 1] = {};
    UInt8 quoted = 0;
    bool separator = false;  // a signature separator, a line of its own
};

void QuoLinGet(SInt32 offset, QuoLin *line, WEReference we)
{
    QuoPara(offset, &line->start, &line->end, &line->last, we);
    WinWrtWegJstAutQuoGet(line->start, line->prefix, &line->quoted, we);
    line->separator = QuoIssSig(line->start, line->end, we);
}

// Whether the paragraph [start, end) ends with a colon (ASCII or full
// width), blanks and its return after it allowed: how an attribution ends.
bool QuoIssAtr(SInt32 start, SInt32 end, WEReference we)
{
    SInt32 at = end;
    while (at > start && (WEGetChar(at - 1, we) == '\r' || WEGetChar(at - 1, we) == ' ' ||
                          WEGetChar(at - 1, we) == '\t'))
        at--;
    if (at > start && WEGetChar(at - 1, we) == ':' && WECharByte(at - 1, we) == 0)
        return true;
    return at - 2 >= start && UInt8(WEGetChar(at - 2, we)) == 0x81 && UInt8(WEGetChar(at - 1, we)) == 0x46 &&
           WECharByte(at - 2, we) == -1;
}

// Whether `next` stands apart from the paragraph before it (`line`) although
// both have the same prefix: a signature separator and the lines of the
// signature after it (`inSignature`) stay lines of their own, and so does a
// line that introduces a deeper quotation and ends with a colon (an
// attribution: "... wrote:").  The last line of a paragraph broken by Wrap
// before a deeper quotation is no attribution: it joins the lines before it.
bool QuoApart(const QuoLin &line, const QuoLin &next, bool inSignature, WEReference we)
{
    if (line.separator || next.separator || inSignature)
        return true;
    if (next.last || next.end <= next.start)
        return false;
    SInt32 afterStart = 0, afterEnd = 0;
    QuoPara(next.end, &afterStart, &afterEnd, nullptr, we);
    return afterStart == next.end && QuoLvl(afterStart, we) > QuoLvl(next.start, we) &&
           QuoIssAtr(next.start, next.end, we);
}

// Re-flows one block as WinWrtWegJstAut_block says; with `column` 0 only
// unwraps it: the marks as the block's first line has them, blanks after
// them included, stay in front of each joined paragraph, and each line's
// own marks and blanks come off.
void QuoBlk(SInt32 blockStart, SInt32 *blockEnd, SInt32 *selStart, SInt32 *selEnd, SInt16 column, SInt16 tabWidth,
            WEReference we)
{
    const bool unwrap = column <= 0;
    char prefix[kWrpQuoMax + 1];
    WinWrtWegJstAutQuoGet(blockStart, prefix, nullptr, we);
    if (unwrap)
        (void)WinWrtWegJstAutQuoGet_get(blockStart, prefix, nullptr, we);
    const SInt32 n = SInt32(std::strlen(prefix));
    const SInt16 tab = WinWrtWegJstTabWdt(we);
    QuoEach(
        blockStart, blockEnd,
        [&](SInt32 start, SInt32 *end) {
            char own[kWrpQuoMax + 1];
            const SInt32 off = unwrap ? WinWrtWegJstAutQuoGet_get(start, own, nullptr, we) : n;
            // Every paragraph of the block begins with the prefix.
            if (off > 0 && *end - start >= off && WeeJstPut(start, start + off, nullptr, 0, we)) {
                WeeJstClcCarDel(selStart, selEnd, start, start + off);
                *end -= off;
            }
        },
        we);
    QuoEach(
        blockStart, blockEnd,
        [&](SInt32 start, SInt32 *end) { WeeJstSftLef(start, end, selStart, selEnd, 1, tab, we); }, we);
    WeeJstUnw(blockStart, blockEnd, selStart, selEnd, we);
    const SInt16 room = SInt16(column - n);
    if (!unwrap)
        QuoEach(
            blockStart, blockEnd,
            [&](SInt32 start, SInt32 *end) {
                const SInt32 body = *end - start - (WEGetChar(*end - 1, we) == '\r' ? 1 : 0);
                if (body + WinWrtWegJstAutTabOfs(start, start + body, tab, we) > room)
                    WinWrtWegJstWrp(start, end, selStart, selEnd, room, tabWidth, we);
            },
            we);
    if (n > 0) {
        // An empty line takes the marks without the blanks after them.
        SInt32 bare = n;
        while (bare > 0 && (prefix[bare - 1] == ' ' || prefix[bare - 1] == '\t'))
            bare--;
        QuoEach(
            blockStart, blockEnd,
            [&](SInt32 start, SInt32 *end) {
                const SInt32 length = WEGetChar(start, we) == '\r' || start >= WEGetTextLength(we) ? bare : n;
                if (length > 0 && WeeJstPut(start, start, prefix, length, we)) {
                    WeeJstClcCarIns(selStart, selEnd, start, length);
                    *end += length;
                }
            },
            we);
    }
}

// Walks the blocks of equally quoted paragraphs from the paragraph at
// `position` on, re-flowing (or, with `column` 0, unwrapping) each.
void QuoWlk(SInt32 position, SInt32 *selStart, SInt32 *selEnd, SInt16 column, SInt16 tabWidth, UInt8 automatic,
            UInt8 skipQuoted, WEReference we)
{
    QuoLin line;
    QuoLinGet(position, &line, we);
    if (automatic) {
        if (skipQuoted && line.quoted)
            return;
        if (QuoBit(kPrfB_AutoWrap) && *selStart < line.end - 1)
            return;
    }
    SInt32 blockStart = line.start;
    bool inSignature = false;
    for (;;) {
        if (line.last || line.end <= line.start || (!automatic && line.end >= *selEnd))
            break;
        QuoLin next;
        QuoLinGet(line.end, &next, we);
        const bool same = std::strcmp(line.prefix, next.prefix) == 0;
        inSignature = same && (inSignature || line.separator);
        const bool apart = !same || QuoApart(line, next, inSignature, we);
        if (automatic) {
            const bool empty = next.end - next.start <= 1;
            if ((next.quoted && skipQuoted) || empty || apart)
                break;
        } else if (apart) {
            SInt32 blockEnd = line.end;
            QuoBlk(blockStart, &blockEnd, selStart, selEnd, column, tabWidth, we);
            QuoLinGet(blockEnd, &next, we);
            blockStart = next.start;
        }
        line = next;
    }
    SInt32 blockEnd = line.end;
    QuoBlk(blockStart, &blockEnd, selStart, selEnd, column, tabWidth, we);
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
    if (column > 0)
        QuoBlk(blockStart, blockEnd, selStart, selEnd, column, tabWidth, we);
}

void WinWrtWegJstAut(SInt32 position, SInt32 *selStart, SInt32 *selEnd, SInt16 column, SInt16 tabWidth, UInt8 automatic,
                     UInt8 skipQuoted, WEReference we)
{
    if (we && column > 0)
        QuoWlk(position, selStart, selEnd, column, tabWidth, automatic, skipQuoted, we);
}

void WinWrtWegJstUnwQuo(SInt32 position, SInt32 *selStart, SInt32 *selEnd, SInt16 tabWidth, WEReference we)
{
    if (we)
        QuoWlk(position, selStart, selEnd, 0, tabWidth, 0, 0, we);
}

void WinWrtWegJstWrpQuo(SInt32 start, SInt32 *end, SInt32 *selStart, SInt32 *selEnd, SInt16 column, SInt16 tabWidth,
                        WEReference we)
{
    char prefix[kWrpQuoMax + 1];
    UInt8 quoted = 0;
    WinWrtWegJstAutQuoGet(start, prefix, &quoted, we);
    // The marks as they stand in the line, blanks after them included.
    const SInt32 n = quoted ? WinWrtWegJstAutQuoGet_get(start, prefix, nullptr, we) : 0;
    const SInt32 marks = n + WinWrtWegJstAutTabOfs(start, start + n, WinWrtWegJstTabWdt(we), we);
    if (n == 0 || column - marks <= 1) {
        WinWrtWegJstWrp(start, end, selStart, selEnd, column, tabWidth, we);
        return;
    }
    WinWrtWegJstWrp(start + n, end, selStart, selEnd, SInt16(column - marks), tabWidth, we);
    // Every line the paragraph was broken into begins with its marks.
    for (SInt32 at = start + n; at < *end; at++) {
        if (WEGetChar(at, we) != '\r' || at + 1 >= *end)
            continue;
        if (!WeeJstPut(at + 1, at + 1, prefix, n, we))
            break;
        WeeJstClcCarIns(selStart, selEnd, at + 1, n);
        *end += n;
        at += n;
    }
}
