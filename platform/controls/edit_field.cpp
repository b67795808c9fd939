// The single-line editor of edit-text controls.
#include "platform/controls/edit_field.h"

#include <algorithm>
#include <vector>

#include "platform/windows/control_look.h"
#include "platform/controls/clip_scope.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/system/script.h"
#include "platform/text_engine/char_classes.h"

namespace {

// Edits one line of text held in an EditField, either plain bytes or Shift_JIS, and measures and
// draws it in the current QuickDraw port. Everything rests on a scan of the text from its start
// that yields the character boundaries; selection ends, deletions, word moves and clicks are all
// placed on them. Typed bytes go through EFKey to EFInsert, which rebuilds the text and collapses
// the selection after the new bytes. Offsets in the field count stored bytes and are converted to
// display offsets before measuring, because a password shows one bullet per character. Drawing
// first updates the scroll position, then places text, selection, caret and any composition
// relative to it. The font must be set in the port before anything is measured.
constexpr UInt8 kBullet = 0xA5;  // Mac Roman bullet

// Offsets where characters start, and the end.
std::vector<long> boundaries(const EditField &f)
{
    std::vector<long> out;
    long n = long(f.text.size());
    long i = 0;
    while (i < n) {
        out.push_back(i);
        // A lead byte at the very end has no partner and counts as one byte; without the length
        // test the scan would step past the end.
        bool two = f.japanese && IsShiftJISLeadByte(UInt8(f.text[size_t(i)])) && i + 1 < n;
        i += two ? 2 : 1;
    }
    out.push_back(n);
    return out;
}

// Clamps, then rounds down to the start of the character holding `at`: with boundaries 0, 1, 3,
// offset 2 becomes 1.
long snap(const EditField &f, long at)
{
    at = std::clamp<long>(at, 0, long(f.text.size()));
    long best = 0;
    for (long b : boundaries(f)) {
        if (b > at)
            break;
        best = b;
    }
    return best;
}

// Display offset of a text offset (passwords show one byte per character).
long displayOffset(const EditField &f, long at)
{
    if (!f.password)
        return at;
    long count = 0;
    for (long b : boundaries(f)) {
        if (b >= at)
            break;
        count++;
    }
    return count;
}

SInt16 widthTo(const EditField &f, long at)
{
    std::string shown = EFDisplayText(f);
    long d = displayOffset(f, at);
    if (d <= 0)
        return 0;
    // The Toolbox call takes a 16-bit byte count, so longer text is measured up to 32767 bytes.
    return TextWidth(shown.data(), 0, SInt16(std::min<long>(d, 32767)));
}

}  // namespace

std::string EFDisplayText(const EditField &f)
{
    if (!f.password)
        return f.text;
    size_t chars = boundaries(f).size() - 1;
    return std::string(chars, char(kBullet));
}

long EFPrevBoundary(const EditField &f, long at)
{
    long prev = 0;
    for (long b : boundaries(f)) {
        if (b >= at)
            break;
        prev = b;
    }
    return prev;
}

long EFNextBoundary(const EditField &f, long at)
{
    for (long b : boundaries(f))
        if (b > at)
            return b;
    return long(f.text.size());
}

void EFSetText(EditField &f, const std::string &bytes)
{
    f.text = bytes.substr(0, size_t(std::max<long>(0, f.maxBytes)));
    // Never keep half a two-byte character at the end.
    if (f.japanese && !f.text.empty()) {
        std::vector<long> b = boundaries(f);
        // The entry before the final one is where the last character starts. If that is a lead
        // byte with nothing after it, the size limit cut a pair in two and the byte is dropped.
        long last = b.size() >= 2 ? b[b.size() - 2] : 0;
        if (IsShiftJISLeadByte(UInt8(f.text[size_t(last)])) && long(f.text.size()) - last == 1)
            f.text.resize(size_t(last));
    }
    f.selStart = f.selEnd = f.anchor = long(f.text.size());
    f.scrollH = 0;
}

void EFSetSelection(EditField &f, long start, long end)
{
    long n = long(f.text.size());
    start = snap(f, std::clamp<long>(start, 0, n));
    end = snap(f, std::clamp<long>(end, 0, n));
    if (end < start)
        std::swap(start, end);
    f.selStart = start;
    f.selEnd = end;
    // With the anchor at the start, a following Shift-arrow moves the end.
    f.anchor = start;
}

// Also serves as delete: with empty `bytes` it just removes the selection. Both selection ends
// must already lie on character boundaries within the text, since the head and tail are cut there.
void EFInsert(EditField &f, const std::string &bytes)
{
    std::string head = f.text.substr(0, size_t(f.selStart));
    std::string tail = f.text.substr(size_t(f.selEnd));
    // The selected bytes count as free room because they are about to go: in a full field of 10
    // bytes with 3 selected, 3 new bytes fit.
    long room = f.maxBytes - long(head.size() + tail.size());
    std::string add = bytes.substr(0, size_t(std::max<long>(0, room)));
    if (f.japanese && !add.empty()) {
        // Cut before a lead byte that lost its second byte.
        size_t i = 0, keep = 0;
        while (i < add.size()) {
            bool two = IsShiftJISLeadByte(UInt8(add[i]));
            if (two && i + 1 >= add.size())
                break;
            i += two ? 2 : 1;
            // Moves forward after whole characters, so lead, second, lead keeps 2 bytes.
            keep = i;
        }
        add.resize(keep);
    }
    f.text = head + add + tail;
    f.selStart = f.selEnd = f.anchor = long(head.size() + add.size());
    f.caretOn = true;
}

namespace {

// The class of the character at `i` as the text engine's words have it
// (letters and digits, hiragana, katakana, kanji, ...; 0 for blanks and
// signs, each a word of its own), so that a field moves and selects by the
// words a message's text does.
int classAt(const EditField &f, long i)
{
    const long next = EFNextBoundary(f, i);
    return WEWordClass(reinterpret_cast<const UInt8 *>(f.text.data()) + i, int(next - i));
}

bool wordyAt(const EditField &f, long i) { return classAt(f, i) != 0; }

// Option-Left: over the blanks before `from`, then to the start of the word
// before them (a sign is a word of its own).  Option-Right the same forwards,
// to the end of the word after the blanks.
long wordMove(const EditField &f, long from, bool right)
{
    const auto blank = [&](long i) {
        const UInt8 b = UInt8(f.text[size_t(i)]);
        if (EFNextBoundary(f, i) - i == 2)
            return b == 0x81 && UInt8(f.text[size_t(i) + 1]) == 0x40;  // the ideographic space
        return b == ' ' || b == '\t';
    };
    const long n = long(f.text.size());
    long at = from, s = 0, e = 0;
    if (right) {
        while (at < n && blank(at))
            at = EFNextBoundary(f, at);
        if (at >= n)
            return n;
        if (!wordyAt(f, at))
            return EFNextBoundary(f, at);
        EFWordAt(f, at, &s, &e);
        return e;
    }
    while (at > 0 && blank(EFPrevBoundary(f, at)))
        at = EFPrevBoundary(f, at);
    if (at <= 0)
        return 0;
    // Looks at the character before the position, since that is the one a move to the left
    // crosses.
    const long before = EFPrevBoundary(f, at);
    if (!wordyAt(f, before))
        return before;
    EFWordAt(f, before, &s, &e);
    return s;
}

}  // namespace

// `pending` must be kept by the caller between calls, as it carries a lead byte from one key to
// the next.
bool EFKey(EditField &f, UInt8 ch, UInt16 modifiers, std::string &pending)
{
    const bool shift = modifiers & 0x0200;
    // Command or Control: the ends of the line; Option: by words.
    const bool ends = modifiers & (0x0100 | 0x1000), words = modifiers & 0x0800;
    auto moveTo = [&](long to) {
        if (shift) {
            // The anchored end stays put and the other goes to `to`, even across it: with 2 to 5
            // selected and the anchor at 2, moving to 0 selects 0 to 2. An anchor that matches
            // neither end is stale, and the start is used instead.
            long fixed = (f.anchor == f.selStart || f.anchor == f.selEnd) ? f.anchor : f.selStart;
            f.selStart = std::min(fixed, to);
            f.selEnd = std::max(fixed, to);
            f.anchor = fixed;
        } else {
            f.selStart = f.selEnd = f.anchor = to;
        }
        f.caretOn = true;
        return true;
    };
    // Comes before the switch and the lead-byte test, because a second byte may look like a letter
    // or another lead byte. Both bytes are inserted in one call so that the size limit keeps or
    // drops them together.
    if (!pending.empty()) {
        std::string both = pending + char(ch);
        pending.clear();
        EFInsert(f, both);
        return true;
    }
    switch (ch) {
    case 8:  // Backspace
        if (f.selStart == f.selEnd) {
            if (f.selStart == 0)
                return false;
            // Widens the empty selection over the previous character, so that the insert below
            // removes one whole character, of one or two bytes.
            f.selStart = EFPrevBoundary(f, f.selStart);
        }
        EFInsert(f, "");
        return true;
    case 0x7F:  // forward delete
        if (f.selStart == f.selEnd) {
            if (f.selEnd >= long(f.text.size()))
                return false;
            f.selEnd = EFNextBoundary(f, f.selEnd);
        }
        EFInsert(f, "");
        return true;
    case 28: {  // left
        // With Shift the end opposite the anchor moves; without it the move starts from the left
        // end.
        long moving = (shift && f.anchor == f.selStart) ? f.selEnd : f.selStart;
        if (ends)
            return moveTo(0);
        if (words)
            return moveTo(wordMove(f, moving, false));
        // A plain arrow on a selection collapses it to that side without stepping over a
        // character.
        if (!shift && f.selStart != f.selEnd)
            return moveTo(f.selStart);
        return moveTo(EFPrevBoundary(f, moving));
    }
    case 29: {  // right
        long moving = (shift && f.anchor == f.selEnd) ? f.selStart : f.selEnd;
        if (ends)
            return moveTo(long(f.text.size()));
        if (words)
            return moveTo(wordMove(f, moving, true));
        if (!shift && f.selStart != f.selEnd)
            return moveTo(f.selEnd);
        return moveTo(EFNextBoundary(f, moving));
    }
    case 30:  // up: to the start
    case 1:   // Home
        return moveTo(0);
    case 31:  // down: to the end
    case 4:   // End
        return moveTo(long(f.text.size()));
    default: break;
    }
    // Control codes not handled above, such as Tab and Return, are not inserted as text.
    if (ch < 0x20)
        return false;
    if (f.japanese && IsShiftJISLeadByte(ch)) {
        pending.assign(1, char(ch));
        // False because the text is unchanged until the second byte comes.
        return false;
    }
    EFInsert(f, std::string(1, char(ch)));
    return true;
}

void EFWordAt(const EditField &f, long at, long *start, long *end)
{
    std::vector<long> b = boundaries(f);
    long s = snap(f, at), e = s;
    // The word's class: that of the character at `at` when it is part of a
    // word, else of the one before it (at a word's end).
    const long n = long(f.text.size());
    int cls = s < n ? classAt(f, s) : 0;
    // In "ab cd" with `at` 2, the blank has class 0, so the class comes from "b" and the result is
    // 0 to 2.
    if (cls == 0 && s > 0)
        cls = classAt(f, EFPrevBoundary(f, s));
    // Grow left and right over whole characters of the word.
    for (size_t i = b.size() - 1; i-- > 0;) {
        if (b[i] >= s)
            continue;
        if (cls == 0 || classAt(f, b[i]) != cls)
            break;
        s = b[i];
    }
    for (size_t i = 0; i + 1 < b.size(); i++) {
        if (b[i] < e)
            continue;
        if (cls == 0 || classAt(f, b[i]) != cls)
            break;
        e = b[i + 1];
    }
    *start = s;
    *end = e;
}

long EFOffsetAt(const EditField &f, SInt16 left, SInt16 h)
{
    // Adding the scroll turns the port position into a distance from the start of the text, the
    // scale widthTo uses.
    SInt16 x = SInt16(h - left + f.scrollH);
    long best = 0;
    int bestDist = 1 << 30;
    for (long b : boundaries(f)) {
        int d = std::abs(widthTo(f, b) - x);
        // Strictly less, so a point midway between two boundaries goes to the earlier one. Points
        // left of the text give 0.
        if (d < bestDist) {
            bestDist = d;
            best = b;
        }
    }
    return best;
}

namespace {

// The text as drawn while a composition is shown: the composition in place
// of the selection.
std::string composedText(const EditField &f)
{
    std::string shown = EFDisplayText(f);
    long a = displayOffset(f, f.selStart), b = displayOffset(f, f.selEnd);
    return shown.substr(0, size_t(a)) + f.composition + shown.substr(size_t(b));
}

// `upTo` counts bytes of the composed string, not of the field's text.
SInt16 composedWidth(const EditField &f, long upTo)
{
    std::string t = composedText(f);
    return upTo <= 0 ? 0 : TextWidth(t.data(), 0, SInt16(std::min<long>(upTo, 32767)));
}

}  // namespace

void EFSetComposition(EditField &f, const std::string &bytes, long caret, long clause)
{
    f.composition = bytes;
    f.compositionCaret = std::clamp<long>(caret, 0, long(bytes.size()));
    // The clause can take no more than what follows the caret: with 6 bytes and the caret at 4, a
    // clause of 5 becomes 2.
    f.compositionSelection = std::clamp<long>(clause, 0, long(bytes.size()) - f.compositionCaret);
}

SInt16 EFCaretX(const EditField &f)
{
    if (f.composition.empty())
        return widthTo(f, f.selEnd);
    return composedWidth(f, displayOffset(f, f.selStart) + f.compositionCaret);
}

void EFScrollToCaret(EditField &f, SInt16 width)
{
    if (!f.composition.empty()) {
        SInt16 x = EFCaretX(f);
        if (x - f.scrollH > width - 2)
            f.scrollH = SInt16(x - width + 2);
        if (x - f.scrollH < 0)
            f.scrollH = x;
        return;
    }
    // Follows the end that moves, opposite the anchor, so extending a selection scrolls to the
    // part being changed.
    long caret = (f.anchor == f.selEnd) ? f.selStart : f.selEnd;
    SInt16 x = widthTo(f, caret);
    SInt16 total = widthTo(f, long(f.text.size()));
    // Leaves two pixels at the right for the caret: with width 100 and the caret at 150, the
    // scroll becomes 52 and the caret shows at 98.
    if (x - f.scrollH > width - 2)
        f.scrollH = SInt16(x - width + 2);
    if (x - f.scrollH < 0)
        f.scrollH = x;
    // Pulls the text back when it has become shorter and would leave a gap at the right: with
    // width 100, scroll 52 and a total of 120, the scroll becomes 22; a total of 60 gives 0.
    if (total - f.scrollH < width - 2)
        f.scrollH = SInt16(std::max(0, total - width + 2));
}

void EFDraw(EditField &f, const Rect &box, bool active, bool focused)
{
    FontInfo fi;
    GetFontInfo(&fi);
    // Must come before `left` is computed, which uses the new scroll.
    EFScrollToCaret(f, SInt16(box.right - box.left));
    ClipScope clip(box);
    // Centres the line's ascent and descent in the box: height 20, ascent 12 and descent 3 put the
    // baseline 14 below the top.
    SInt16 base = SInt16(box.top + (box.bottom - box.top + fi.ascent - fi.descent) / 2);
    SInt16 left = SInt16(box.left - f.scrollH);
    if (focused && !f.composition.empty()) {
        // The composition where the selection was: underlined thin, its
        // converted clause thick, the caret in it.
        std::string shown = composedText(f);
        MoveTo(left, base);
        TextMode(srcOr);
        DrawText(shown.data(), 0, SInt16(std::min<size_t>(shown.size(), 32767)));
        long from = displayOffset(f, f.selStart);
        SInt16 x0 = SInt16(left + composedWidth(f, from));
        SInt16 x1 = SInt16(left + composedWidth(f, from + long(f.composition.size())));
        // Stays two pixels above the bottom edge, so the thick line, which is two pixels high,
        // still fits in the box.
        SInt16 y = SInt16(std::min<int>(base + 2, box.bottom - 2));
        Rect thin{y, SInt16(x0 + 1), SInt16(y + 1), SInt16(x1 - 1)};
        LookFill(thin, 0x00000000);
        if (f.compositionSelection > 0) {
            SInt16 c0 = SInt16(left + composedWidth(f, from + f.compositionCaret));
            SInt16 c1 = SInt16(left + composedWidth(f, from + f.compositionCaret + f.compositionSelection));
            Rect thick{y, SInt16(c0 + 1), SInt16(y + 2), SInt16(c1 - 1)};
            LookFill(thick, 0x00000000);
        }
        // This caret ignores the blink phase, so it stays lit while composing.
        if (active) {
            SInt16 x = SInt16(left + EFCaretX(f));
            Rect caret{SInt16(base - fi.ascent), x, SInt16(base + fi.descent), SInt16(x + 1)};
            LookFill(caret, 0x00000000);
        }
        return;
    }
    // Filled before the text is drawn, as a later fill would cover the letters; srcOr then adds
    // the text over it.
    if (f.selStart != f.selEnd && focused) {
        Rect sel{SInt16(base - fi.ascent), SInt16(left + widthTo(f, f.selStart)), SInt16(base + fi.descent),
                 SInt16(left + widthTo(f, f.selEnd))};
        LookFill(sel, active ? kLookSelection : 0x00D4D4D4);
    }
    std::string shown = EFDisplayText(f);
    MoveTo(left, base);
    TextMode(srcOr);
    DrawText(shown.data(), 0, SInt16(std::min<size_t>(shown.size(), 32767)));
    if (focused && active && f.selStart == f.selEnd && f.caretOn) {
        SInt16 x = SInt16(left + widthTo(f, f.selStart));
        Rect caret{SInt16(base - fi.ascent), x, SInt16(base + fi.descent), SInt16(x + 1)};
        LookFill(caret, 0x00000000);
    }
}
