// Breaking text into lines and drawing it in a box.
#include "platform/controls/text_box.h"

#include <algorithm>

#include "platform/controls/clip_scope.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/system/script.h"

namespace {

SInt16 width(const std::string &t, long start, long length)
{
    if (length <= 0)
        return 0;
    return TextWidth(t.data() + start, 0, SInt16(std::min<long>(length, 32767)));
}

long charBytes(const std::string &t, long i, bool japanese)
{
    return (japanese && IsShiftJISLeadByte(UInt8(t[size_t(i)])) && i + 1 < long(t.size())) ? 2 : 1;
}

SInt16 lineHeight()
{
    FontInfo fi;
    GetFontInfo(&fi);
    return SInt16(fi.ascent + fi.descent + fi.leading);
}

}  // namespace

std::vector<TextBoxLine> TBLines(const std::string &t, SInt16 w, bool japanese)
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
            long cb = charBytes(t, i, japanese);
            if (width(t, start, i + cb - start) > w && i > start)
                break;
            if (ch == ' ')
                lastBreak = i;
            else if (cb == 2)
                lastBreak = i;  // a break may come before any two-byte character
            i += cb;
        }
        if (hardBreak || i >= n) {
            end = i;
            lines.push_back({start, end - start});
            if (i >= n)
                break;
            start = i + 1;
            if (UInt8(t[size_t(i)]) == '\r' && i + 1 < n && t[size_t(i + 1)] == '\n')
                start++;
            continue;
        }
        // Overflow: break at the last space (dropping it) or before the
        // character that did not fit.
        if (lastBreak > start) {
            end = lastBreak;
            lines.push_back({start, end - start});
            start = (UInt8(t[size_t(lastBreak)]) == ' ') ? lastBreak + 1 : lastBreak;
        } else {
            lines.push_back({start, i - start});
            start = i;
        }
        while (start < n && t[size_t(start)] == ' ')
            start++;
        if (start >= n)
            break;
    }
    return lines;
}

SInt16 TBHeight(const std::string &text, SInt16 w, bool japanese)
{
    return SInt16(TBLines(text, w, japanese).size() * lineHeight());
}

SInt16 TBNaturalWidth(const std::string &text, bool japanese)
{
    SInt16 widest = 0;
    for (const TextBoxLine &l : TBLines(text, 32000, japanese))
        widest = std::max(widest, width(text, l.start, l.length));
    return widest;
}

void TBDraw(const std::string &text, const Rect &box, SInt16 just, bool japanese)
{
    FontInfo fi;
    GetFontInfo(&fi);
    SInt16 lh = SInt16(fi.ascent + fi.descent + fi.leading);
    ClipScope clip(box);
    SInt16 base = SInt16(box.top + fi.ascent);
    for (const TextBoxLine &l : TBLines(text, SInt16(box.right - box.left), japanese)) {
        SInt16 w = width(text, l.start, l.length);
        SInt16 x = box.left;
        if (just == 1)
            x = SInt16(box.left + (box.right - box.left - w) / 2);
        else if (just == -1)
            x = SInt16(box.right - w);
        MoveTo(x, base);
        DrawText(text.data(), SInt16(l.start), SInt16(l.length));
        base = SInt16(base + lh);
        if (base - fi.ascent >= box.bottom)
            break;
    }
}
