// Breaking text into lines and drawing it in a box.
#include "platform/controls/text_box.h"

#include <algorithm>

#include "platform/controls/clip_scope.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/quickdraw/unicode_text.h"
#include "platform/system/script.h"

namespace {

// What the text is: the port font's script (Shift_JIS when `japanese`), or
// UTF-8 drawn in runs of the faces that hold it.
enum class Form { roman, japanese, utf8 };

// Measures in the current port's font, so that port must be the one later drawn in. Start and
// length count bytes.
SInt16 width(const std::string &t, long start, long length, Form form = Form::roman)
{
    if (length <= 0)
        return 0;
    if (form == Form::utf8)
        return UnicodeTextWidth(std::string_view(t).substr(size_t(start), size_t(length)));
    // The start is added to the pointer because it might not fit in an SInt16 argument.
    return TextWidth(t.data() + start, 0, SInt16(std::min<long>(length, 32767)));
}

// Answers at least 1, so a loop stepping by it always advances. The index must lie inside the
// text. In UTF-8, a lead byte of 0xE3 asks for 3 bytes, but a following byte that is no
// continuation ends the character early.
long charBytes(const std::string &t, long i, Form form)
{
    const UInt8 lead = UInt8(t[size_t(i)]);
    long n = 1;
    if (form == Form::japanese && IsShiftJISLeadByte(lead))
        n = 2;
    else if (form == Form::utf8 && lead >= 0xC0)
        n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // A character cut off at the end is its bytes that are there.
    for (long k = 1; k < n; k++)
        if (i + k >= long(t.size()) || (form == Form::utf8 && (UInt8(t[size_t(i + k)]) & 0xC0) != 0x80))
            return k;
    return n;
}

Form formOf(bool japanese) { return japanese ? Form::japanese : Form::roman; }

SInt16 lineHeight()
{
    FontInfo fi;
    GetFontInfo(&fi);
    return SInt16(fi.ascent + fi.descent + fi.leading);
}

// Splits text into byte ranges that leave out the line break characters. Empty text gives one
// empty line, and so does the end of text that finishes with a break, which is why the loop runs
// while start <= n.
std::vector<TextBoxLine> lines(const std::string &t, SInt16 w, Form form)
{
    std::vector<TextBoxLine> lines;
    long n = long(t.size());
    long start = 0;
    while (start <= n) {
        long i = start, lastBreak = -1, end = start;
        bool hardBreak = false;
        while (i < n) {
            UInt8 ch = UInt8(t[size_t(i)]);
            if (ch == '\r' || ch == '\n') {
                hardBreak = true;
                break;
            }
            long cb = charBytes(t, i, form);
            // Measures the whole line so far. The test on i lets each line take at least one
            // character, so a width too small for any cannot loop for ever.
            if (width(t, start, i + cb - start, form) > w && i > start)
                break;
            if (ch == ' ')
                lastBreak = i;
            else if (cb >= 2)
                lastBreak = i;  // a break may come before any character wider than a byte
            i += cb;
        }
        if (hardBreak || i >= n) {
            end = i;
            lines.push_back({start, end - start});
            if (i >= n)
                break;
            start = i + 1;
            // A carriage return and line feed pair counts as one break.
            if (UInt8(t[size_t(i)]) == '\r' && i + 1 < n && t[size_t(i + 1)] == '\n')
                start++;
            continue;
        }
        // Overflow: break at the last space (dropping it) or before the
        // character that did not fit.
        if (lastBreak > start) {
            // With room for 8 equal characters, "one two three" overflows at the second "t" word's
            // start, so the line is "one two" and the next begins at byte 8.
            end = lastBreak;
            lines.push_back({start, end - start});
            start = (UInt8(t[size_t(lastBreak)]) == ' ') ? lastBreak + 1 : lastBreak;
        } else {
            // A word with no earlier break is split where it overflows.
            lines.push_back({start, i - start});
            start = i;
        }
        // Only a wrapped line loses its leading spaces; after a break in the text they are kept as
        // indentation.
        while (start < n && t[size_t(start)] == ' ')
            start++;
        if (start >= n)
            break;
    }
    return lines;
}

// Empty text has the height of one line.
SInt16 height(const std::string &text, SInt16 w, Form form)
{
    return SInt16(lines(text, w, form).size() * lineHeight());
}

SInt16 naturalWidth(const std::string &text, Form form)
{
    SInt16 widest = 0;
    // The width of 32000 is meant to leave the text's own breaks as the only ones.
    for (const TextBoxLine &l : lines(text, 32000, form))
        widest = std::max(widest, width(text, l.start, l.length, form));
    return widest;
}

void draw(const std::string &text, const Rect &box, SInt16 just, Form form)
{
    FontInfo fi;
    GetFontInfo(&fi);
    SInt16 lh = SInt16(fi.ascent + fi.descent + fi.leading);
    ClipScope clip(box);
    SInt16 base = SInt16(box.top + fi.ascent);
    for (const TextBoxLine &l : lines(text, SInt16(box.right - box.left), form)) {
        SInt16 w = width(text, l.start, l.length, form);
        SInt16 x = box.left;
        if (just == 1)
            x = SInt16(box.left + (box.right - box.left - w) / 2);
        else if (just == -1)
            x = SInt16(box.right - w);
        MoveTo(x, base);
        if (form == Form::utf8)
            DrawUnicodeText(std::string_view(text).substr(size_t(l.start), size_t(l.length)));
        else
            DrawText(text.data(), SInt16(l.start), SInt16(l.length));
        base = SInt16(base + lh);
        // base - ascent is the next line's top. A line that starts inside the box is drawn and
        // clipped; later ones are skipped.
        if (base - fi.ascent >= box.bottom)
            break;
    }
}

}  // namespace

std::vector<TextBoxLine> TBLines(const std::string &t, SInt16 w, bool japanese) { return lines(t, w, formOf(japanese)); }

SInt16 TBHeight(const std::string &text, SInt16 w, bool japanese) { return height(text, w, formOf(japanese)); }

SInt16 TBNaturalWidth(const std::string &text, bool japanese) { return naturalWidth(text, formOf(japanese)); }

// The caller sets the port and font first, the same ones as when measuring with TBHeight.
void TBDraw(const std::string &text, const Rect &box, SInt16 just, bool japanese)
{
    draw(text, box, just, formOf(japanese));
}

// Starts and lengths count bytes, not characters, so they can cut the string directly.
std::vector<TextBoxLine> TBLinesUtf8(const std::string &utf8, SInt16 w) { return lines(utf8, w, Form::utf8); }

SInt16 TBHeightUtf8(const std::string &utf8, SInt16 w) { return height(utf8, w, Form::utf8); }

SInt16 TBNaturalWidthUtf8(const std::string &utf8) { return naturalWidth(utf8, Form::utf8); }

void TBDrawUtf8(const std::string &utf8, const Rect &box, SInt16 just) { draw(utf8, box, just, Form::utf8); }
