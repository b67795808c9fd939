#include "views/line_wrapping.h"

#include <algorithm>

#include "platform/system/bits.h"
#include "store/preferences.h"
#include "views/compose_services.h"
#include "views/paragraph_reshaping.h"

namespace {

// The line-breaking sets: a lead byte and the trail bytes that follow it.
struct WrpSet {
    UInt8 first;
    UInt8 seconds[9];
    int count;
};

// Left quotation marks, tortoise shell, square, curly, angle, corner, white
// corner and lenticular brackets.
constexpr WrpSet kWrpOpen = {0x81, {0x65, 0x67, 0x6B, 0x6D, 0x6F, 0x71, 0x75, 0x77, 0x79}, 9};
// Their closing partners.
constexpr WrpSet kWrpClose = {0x81, {0x66, 0x68, 0x6C, 0x6E, 0x70, 0x72, 0x76, 0x78, 0x7A}, 9};
// Small hiragana, small katakana, and the full stop, comma, question mark,
// prolonged sound mark, wave dash and minus sign.
constexpr WrpSet kWrpNoStart[] = {
    {0x82, {0xC1, 0x9F, 0xA1, 0xA3, 0xA5, 0xA7, 0xE1, 0xE3, 0xE5}, 9},
    {0x83, {0x62, 0x40, 0x42, 0x44, 0x46, 0x48, 0x83, 0x85, 0x87}, 9},
    {0x81, {0x42, 0x41, 0x48, 0x5B, 0x60, 0x7C}, 6},
};

bool WrpIn(const WrpSet &set, UInt8 first, UInt8 second)
{
    if (first != set.first)
        return false;
    return std::find(set.seconds, set.seconds + set.count, second) != set.seconds + set.count;
}

UInt8 WrpByte(SInt32 offset, WEReference we) { return UInt8(WEGetChar(offset, we)); }

bool WrpPrecise() { return global_prf && BitTst(global_prf->bits_b, kPrfB_WrapPrecise); }

// The start of the character before `offset` (offset > 0).
SInt32 WrpPrevChar(SInt32 offset, WEReference we) { return WECharByte(offset - 1, we) == 1 ? offset - 2 : offset - 1; }

// Whether the two-byte character at `offset` may not start a line (a
// closing bracket or another closing character).
bool WrpClosing(SInt32 offset, SInt32 lineStart, WEReference we)
{
    if (WECharByte(offset, we) != -1)
        return false;
    const UInt8 first = WrpByte(offset, we);
    return WinWrtWegJstWrp_is_kitsuon(first, offset - lineStart, lineStart, we) ||
           WinWrtWegJstWrp_is_kutoten(first, offset - lineStart, lineStart, we);
}

}  // namespace

bool WeeJstPut(SInt32 from, SInt32 to, const char *text, SInt32 length, WEReference we)
{
    WESetSelection(from, to, we);
    SInt32 s, e;
    WEGetSelection(&s, &e, we);
    if (s != from || e != to)
        return false;
    if (length > 0)
        return WEInsert(text, length, nullptr, nullptr, we) == noErr;
    return WEDelete(we) == noErr;
}

void WeeJstClcCarIns(SInt32 *selStart, SInt32 *selEnd, SInt32 at, SInt32 count)
{
    if (*selStart > at)
        *selStart += count;
    if (*selEnd > at)
        *selEnd += count;
}

void WeeJstClcCarDel(SInt32 *selStart, SInt32 *selEnd, SInt32 from, SInt32 to)
{
    for (SInt32 *end : {selStart, selEnd}) {
        if (*end > to)
            *end -= to - from;
        else if (*end > from)
            *end = from;
    }
}

SInt16 WinWrtWegJstTabWdt(WEReference we)
{
    SInt16 width = 0;
    if (WindowRef window = WinWrtWinOfWe(we))
        width = WinWrtGet(window)->tabWid;
    else if (global_prf)
        width = global_prf->tab_width;
    return std::max<SInt16>(width, 1);
}

SInt32 WinWrtWegJstAutTabOfs(SInt32 start, SInt32 end, SInt16 tabWidth, WEReference we)
{
    const SInt32 tab = std::max<SInt32>(tabWidth, 1);
    const SInt32 length = WEGetTextLength(we);
    start = std::clamp<SInt32>(start, 0, length);
    end = std::clamp<SInt32>(end, start, length);
    // Byte by byte through the engine: taking the text handle would close
    // the engine's gap, a copy of the whole text after every edit.
    SInt32 c = 0;
    for (SInt32 i = start; i < end; i++)
        c += WrpByte(i, we) == '\t' ? tab - c % tab : 1;
    return c - (end - start);
}

Boolean WinWrtWegJstWrp_is_hidari_kakko(UInt8 first, SInt32 candidate, SInt32 lineStart, WEReference we)
{
    return WrpIn(kWrpOpen, first, WrpByte(lineStart + candidate + 1, we));
}

Boolean WinWrtWegJstWrp_is_kutoten(UInt8 first, SInt32 candidate, SInt32 lineStart, WEReference we)
{
    return WrpIn(kWrpClose, first, WrpByte(lineStart + candidate + 1, we));
}

Boolean WinWrtWegJstWrp_is_kitsuon(UInt8 first, SInt32 candidate, SInt32 lineStart, WEReference we)
{
    const UInt8 second = WrpByte(lineStart + candidate + 1, we);
    return std::any_of(std::begin(kWrpNoStart), std::end(kWrpNoStart),
                       [&](const WrpSet &set) { return WrpIn(set, first, second); });
}

Boolean WinWrtWegJstWrp_find_wrap_point_kanji(SInt16 *action, SInt32 *candidate, SInt32 lineStart, WEReference we)
{
    const bool precise = WrpPrecise();
    const SInt32 at = lineStart + *candidate;
    // An opening bracket just before goes down with the character.  Only
    // within the line: a bracket at the line's start has nowhere to go.
    if (precise && *candidate > 2 && WECharByte(at - 2, we) == -1 &&
        WinWrtWegJstWrp_is_hidari_kakko(WrpByte(at - 2, we), *candidate - 2, lineStart, we)) {
        *candidate -= 2;
        *action = kWrpActIns;
        return true;
    }
    const UInt8 first = WrpByte(at, we);
    if (WinWrtWegJstWrp_is_kitsuon(first, *candidate, lineStart, we)) {
        if (precise) {
            // It stays at the end of this line, past the column, and so do
            // the closing characters right after it (a full stop and then a
            // closing bracket hang together).
            *candidate += 2;
            while (WrpClosing(lineStart + *candidate, lineStart, we))
                *candidate += 2;
            const UInt8 next = WrpByte(lineStart + *candidate, we);
            *action = next == 0 ? kWrpActStp : next == '\r' ? kWrpActRep : kWrpActIns;
        } else {
            // It goes down with the character before it (one or two bytes);
            // when that one may not start a line either, with the whole run.
            SInt32 to = at;
            do {
                to = to > lineStart ? WrpPrevChar(to, we) : lineStart;
            } while (to > lineStart && WrpClosing(to, lineStart, we));
            *candidate = to - lineStart;
            *action = kWrpActIns;
        }
        return true;
    }
    if (WinWrtWegJstWrp_is_kutoten(first, *candidate, lineStart, we)) {
        *candidate += precise ? 2 : -2;
        return false;
    }
    *action = kWrpActIns;
    return true;
}

void WinWrtWegJstWrp_find_wrap_point(SInt16 *action, SInt32 *candidate, SInt32 lineStart, WEReference we)
{
    const SInt32 first = *candidate;
    SInt16 previous = WECharByte(lineStart + first, we);
    bool decided = false;
    while (!decided && *candidate > 0) {
        const SInt32 at = lineStart + *candidate;
        SInt16 kind = WECharByte(at, we);
        if (kind == 0) {
            const UInt8 b = WrpByte(at, we);
            // The end of the text reads as NUL; a NUL byte inside the text
            // is no blank and is never overwritten.
            const bool end = b == 0 && at >= WEGetTextLength(we);
            if (end || b == '\r' || b == ' ') {
                *action = kWrpActRep;
                decided = true;
            } else if (b == '\t') {
                *action = kWrpActIns;
                decided = true;
            } else if (b == ',') {
                *action = kWrpActIns;
                ++*candidate;
                decided = true;
            } else {
                --*candidate;
            }
        } else if (kind == -1) {
            if (previous == -1) {
                decided = WinWrtWegJstWrp_find_wrap_point_kanji(action, candidate, lineStart, we);
            } else {
                *action = kWrpActIns;
                decided = true;
            }
        } else if (previous == 1) {
            --*candidate;
            decided = WinWrtWegJstWrp_find_wrap_point_kanji(action, candidate, lineStart, we);
            // The rule was applied on the first byte: the search goes on
            // from a first byte, whichever byte the column fell on.
            kind = -1;
        } else {
            ++*candidate;
            *action = kWrpActIns;
            decided = true;
        }
        previous = kind;
    }
    // Nowhere to break, or a break at the line's very start (which would
    // move nothing down and never end): break hard at the column, on a
    // character boundary.
    if (!decided || (*action == kWrpActIns && *candidate <= 0)) {
        SInt32 hard = first;
        if (WECharByte(lineStart + hard, we) == 1)
            hard = hard > 1 ? hard - 1 : hard + 1;
        *action = kWrpActIns;
        *candidate = hard;
    }
}

void WinWrtWegJstWrp(SInt32 lineStart, SInt32 *paraEnd, SInt32 *selStart, SInt32 *selEnd, SInt16 column, SInt16,
                     WEReference we)
{
    if (column <= 1 || !we)
        return;
    const SInt16 tab = WinWrtWegJstTabWdt(we);
    SInt32 end = *paraEnd;
    // The paragraph's own return stays where it is, after the last line.
    const bool setAside = end > lineStart && WrpByte(end - 1, we) == '\r';
    if (setAside)
        end--;
    // Most paragraphs have no tab: their columns are their bytes.
    bool tabs = false;
    for (SInt32 i = lineStart; i < end && !tabs; i++)
        tabs = WrpByte(i, we) == '\t';
    auto tabColumns = [&](SInt32 from) { return tabs ? WinWrtWegJstAutTabOfs(from, end, tab, we) : 0; };
    SInt32 width = end - lineStart + tabColumns(lineStart);
    while (width > column) {
        const SInt32 rest = end - lineStart;
        SInt32 candidate = column - tabColumns(lineStart);
        if (candidate <= 1)
            candidate = column;
        // Keep the search inside the paragraph (tabs can make the column
        // reach past its last byte).
        candidate = std::min(candidate, rest - 1);
        if (candidate < 1)
            break;
        SInt16 action = kWrpActStp;
        WinWrtWegJstWrp_find_wrap_point(&action, &candidate, lineStart, we);
        SInt32 at = lineStart + candidate;
        // A line that began with a quote mark of the text's own would read
        // as a deeper quotation, and Unwrap would keep it apart: the break
        // goes to the next blank after the mark (the line runs past the
        // column by the mark), or, with none, the rest stays on this line.
        while (action == kWrpActRep && at + 1 < end && WeeJstQuoLen(at + 1, we) > 0) {
            SInt32 blank = at + 1 + WeeJstQuoLen(at + 1, we);
            while (blank < end && WrpByte(blank, we) != ' ')
                blank++;
            at = blank;
        }
        // A break at or past the paragraph's end would add an empty line (or
        // a return after the text): the rest already hangs as it should.
        if (action == kWrpActStp || at >= end)
            break;
        if (action == kWrpActIns) {
            if (!WeeJstPut(at, at, "\r", 1, we))
                break;
            WeeJstClcCarIns(selStart, selEnd, at, 1);
            end++;
        } else if (!WeeJstPut(at, at + 1, "\r", 1, we)) {
            break;
        }
        lineStart = at + 1;
        width = end - lineStart + tabColumns(lineStart);
    }
    *paraEnd = setAside ? end + 1 : end;
}
