/*
 * Edits paragraphs in place and keeps the caller's offsets in step with the text. Changes of
 * length to a paragraph or range go through two helpers, which move the end and the selection only
 * after the engine has accepted the edit, so a refused edit leaves them valid. The blank and quote
 * measurers read the text without changing it, and the shifting, quoting and indenting functions
 * build on them. The indent after a Return works from a caret instead and makes its own undo
 * action.
 */
#include "views/paragraph_reshaping.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/lists.h"
#include "platform/system/bits.h"
#include "platform/system/script.h"
#include "store/accounts.h"
#include "store/preferences.h"
#include "views/line_wrapping.h"

namespace {

UInt8 JstByte(SInt32 offset, WEReference we) { return UInt8(WEGetChar(offset, we)); }

// Without preferences the full-width space counts as a blank.
bool JstWideBlank() { return !(global_prf && BitTst(global_prf->bits_b, kPrfB_NoDblSpc)); }

// Inserts `text` at `at`, keeping the paragraph end and the selection.
[[nodiscard]] bool JstIns(SInt32 at, const char *text, SInt32 length, SInt32 *paraEnd, SInt32 *selStart, SInt32 *selEnd,
            WEReference we)
{
    if (length <= 0 || !WeeJstPut(at, at, text, length, we))
        return false;
    WeeJstClcCarIns(selStart, selEnd, at, length);
    *paraEnd += length;
    return true;
}

// Deletes [at, at + length), keeping the paragraph end and the selection.
[[nodiscard]] bool JstDel(SInt32 at, SInt32 length, SInt32 *paraEnd, SInt32 *selStart, SInt32 *selEnd, WEReference we)
{
    if (!WeeJstPut(at, at + length, nullptr, 0, we))
        return false;
    WeeJstClcCarDel(selStart, selEnd, at, at + length);
    *paraEnd -= length;
    return true;
}

}  // namespace

SInt32 WeeJstBlkLen(SInt32 offset, WEReference we)
{
    const UInt8 b = JstByte(offset, we);
    if (offset >= WEGetTextLength(we))
        return 0;
    // WECharByte answers 0 for a one-byte character, -1 for the first byte of a two-byte one and 1
    // for its last, so half of a two-byte character is not taken for a blank.
    if ((b == ' ' || b == '\t') && WECharByte(offset, we) == 0)
        return 1;
    if (b == 0x81 && JstByte(offset + 1, we) == 0x40 && WECharByte(offset, we) == -1 && JstWideBlank())
        return 2;
    return 0;
}

SInt32 WeeJstQuoLen(SInt32 offset, WEReference we)
{
    if (!global_aco || !global_aco->quotes)
        return 0;
    const SInt32 left = WEGetTextLength(we) - offset;
    if (left <= 0)
        return 0;
    // The bytes there, as many as the longest mark can need (read through
    // the engine, which keeps its text in a gap buffer).
    char at[256];
    const SInt32 have = std::min<SInt32>(left, SInt32(sizeof at));
    for (SInt32 i = 0; i < have; i++)
        at[i] = char(JstByte(offset + i, we));
    for (PavLstEmt *e = global_aco->quotes->head; e; e = e->next) {
        const auto *mark = static_cast<const char *>(e->data);
        const SInt32 n = mark ? SInt32(std::strlen(mark)) : 0;
        // The test against have keeps the comparison inside the bytes copied above. With ">"
        // listed before "> ", the text "> a" answers 1.
        if (n > 0 && n <= have && CompareText(at, mark, SInt16(n), SInt16(n), nullptr) == 0)
            return n;
    }
    return 0;
}

void WeeJstSftLef(SInt32 paraStart, SInt32 *paraEnd, SInt32 *selStart, SInt32 *selEnd, UInt8 unlimited, SInt16 tabWidth,
                  WEReference we)
{
    if (*paraEnd - paraStart <= 1)
        return;
    // With a tab width of 4, six leading spaces lose four. A space followed by a tab loses both:
    // the space leaves 3, and the tab may overrun what is left.
    SInt32 budget = tabWidth < 1 ? 1 : tabWidth;
    while (*paraEnd > paraStart && (unlimited || budget > 0)) {
        const SInt32 n = WeeJstBlkLen(paraStart, we);
        if (n == 0)
            break;
        // The width is taken before the deletion, because afterwards the next character stands at
        // paraStart. That is also why the loop reads the same offset each time round.
        budget -= n == 2 ? 2 : JstByte(paraStart, we) == '\t' ? (tabWidth < 1 ? 1 : tabWidth) : 1;
        if (!JstDel(paraStart, n, paraEnd, selStart, selEnd, we))
            break;
    }
}

void WeeJstSftRig(SInt32 paraStart, SInt32 *paraEnd, SInt32 *selStart, SInt32 *selEnd, WEReference we)
{
    (void)JstIns(paraStart, "\t", 1, paraEnd, selStart, selEnd, we);  // a refused edit leaves the paragraph as it was
}

void WeeJstQuoIns(SInt32 paraStart, SInt32 *paraEnd, SInt32 *selStart, SInt32 *selEnd, WEReference we)
{
    const char *mark = FleAcoQuoGet();
    if (!mark || !*mark)
        mark = ">";
    (void)JstIns(paraStart, mark, SInt32(std::strlen(mark)), paraEnd, selStart, selEnd, we);  // likewise
}

void WeeJstQuoDel(SInt32 paraStart, SInt32 *paraEnd, SInt32 *selStart, SInt32 *selEnd, WEReference we)
{
    const SInt32 n = WeeJstQuoLen(paraStart, we);
    // A match that would run past the paragraph's end is left alone, so the deletion cannot reach
    // into the next paragraph.
    if (n > 0 && paraStart + n <= *paraEnd)
        (void)JstDel(paraStart, n, paraEnd, selStart, selEnd, we);  // likewise
}

void WeeJstUnw(SInt32 rangeStart, SInt32 *rangeEnd, SInt32 *selStart, SInt32 *selEnd, WEReference we)
{
    // The final return of the range stays; so does every return next to
    // another one (empty lines), and one at the range's start.
    for (SInt32 i = rangeStart; i < *rangeEnd - 1; i++) {
        if (JstByte(i, we) != '\r')
            continue;
        // In "ab\rcd\r" the first return is soft and the text becomes "ab cd\r"; in "a\r\rb\r"
        // both middle returns stay. Testing for the range's start first avoids reading the byte
        // before it.
        const bool hard = i == rangeStart || JstByte(i - 1, we) == '\r' || JstByte(i + 1, we) == '\r';
        if (hard)
            continue;
        // After a deletion the following byte moves to i, so i steps back to examine it. The space
        // in the other branch replaces one byte with one, which leaves the end and the selection
        // offsets correct.
        if (WECharByte(i - 1, we) == 1) {
            if (JstDel(i, 1, rangeEnd, selStart, selEnd, we))
                i--;
        } else {
            (void)WeeJstPut(i, i + 1, " ", 1, we);  // a refused join keeps its line break
        }
    }
}

SInt32 WeeIdt_get_indent(SInt32 position, WEReference we)
{
    SInt32 at = position;
    while (SInt32 n = WeeJstBlkLen(at, we))
        at += n;
    return at - position;
}

SInt32 WeeIdt(SInt32 caret, WEReference we)
{
    if (!we || caret <= 0)
        return 0;
    SInt32 start = 0;
    WEFindParagraph(caret - 1, kLeading, &start, nullptr, nullptr, we);
    // The return stands at caret - 1, and the limit keeps it out of the copy. For "  ab\r" with
    // the caret at 5, start is 0 and two blanks are copied.
    const SInt32 n = std::min(WeeIdt_get_indent(start, we), caret - 1 - start);
    if (n <= 0)
        return 0;
    std::string indent;
    for (SInt32 i = 0; i < n; i++)
        indent.push_back(char(JstByte(start + i, we)));
    WEHideCaret(we);
    // The earlier flag value is kept and put back below, so a caller that had already inhibited
    // redrawing still has it inhibited.
    const SInt16 inhibited = WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    (void)WEBeginAction(we);  // fails only for a null instance
    const bool made = WeeJstPut(caret, caret, indent.data(), n, we);
    (void)WEEndAction(weAKTyping, we);  // fails only for a null instance
    WEFeatureFlag(weFInhibitRedraw, inhibited ? weBitSet : weBitClear, we);
    WEShowCaret(we);
    WEUpdate(nullptr, we);
    return made ? n : 0;
}
