#include "platform/text_engine/engine_core.h"
#include "platform/text_engine/line_layout.h"

#include <algorithm>
#include <array>

#include "platform/text_engine/char_classes.h"

namespace {

constexpr UInt8 kReturn = 0x0D;
constexpr UInt8 kTab = 0x09;

SInt32 destWidth(WEReference we) { return std::max<SInt32>(1, we->dest.right - we->dest.left); }

// The width of a tab at `x` (from the line's left): to the next tab stop
// with the tab hooks, else a blank's.
SInt32 tabWidth(WEReference we, const SInt16 *single, SInt32 x)
{
    if (!we->tabHooks || we->tabSize <= 0)
        return single[UInt8(' ')];
    const SInt32 t = we->tabSize;
    return (x / t + 1) * t - x;
}

// Walks the characters of [from, to) measuring them: the shared core of
// breaking lines, hit testing and drawing.
class CharWalker {
public:
    CharWalker(WEReference we, SInt32 from, SInt32 to) : we_(we), pos_(from), to_(to)
    {
        text_ = we->text.span(from, to - from, scratch_);
        base_ = from;
        loadRun();
    }
    bool done() const { return pos_ >= to_; }
    SInt32 pos() const { return pos_; }
    // The current character (bytes, width at pen x).
    WELineChar current(SInt32 x)
    {
        if (pos_ >= runEnd_)
            loadRun();
        WELineChar c{pos_, 1, x, 0, style_, metrics_};
        const UInt8 *p = text_ + (pos_ - base_);
        if (style_->object) {
            c.width = style_->object->size.h;
            return c;
        }
        UInt8 b = *p;
        if (metrics_->twoByte && WEIsLeadByte(b) && pos_ + 1 < std::min(to_, runEnd_))
            c.bytes = 2;
        if (b == kReturn)
            c.width = 0;
        else if (b == kTab)
            c.width = tabWidth(we_, metrics_->single, x);
        else
            c.width = metrics_->width(p, c.bytes);
        return c;
    }
    void advance(int bytes) { pos_ += bytes; }
    const UInt8 *bytesAt(SInt32 offset) const { return text_ + (offset - base_); }
    const WEStyle *style() const { return style_; }

private:
    void loadRun()
    {
        SInt32 run = we_->runs.indexAt(pos_);
        style_ = &we_->runs.run(run).style;
        runEnd_ = we_->runs.runEnd(run, we_->text.length());
        metrics_ = style_->object ? nullptr : &WEMetricsFor(style_->font, style_->size, style_->face);
        if (!metrics_)
            metrics_ = &WEMetricsFor(we_->typingStyle.font, we_->typingStyle.size, 0);
    }

    WEReference we_;
    SInt32 pos_, to_, base_;
    SInt32 runEnd_ = 0;
    const WEStyle *style_ = nullptr;
    WEFontMetrics *metrics_ = nullptr;
    const UInt8 *text_;
    std::string scratch_;
};

bool isBlank(UInt8 b) { return b == ' ' || b == kTab; }

// The height and ascent of the line [start, end).
void lineMetrics(WEReference we, SInt32 start, SInt32 end, WELine &line)
{
    SInt16 ascent = 0, below = 0;
    SInt32 first = we->runs.indexAt(start);
    for (SInt32 i = first; i < we->runs.count(); i++) {
        if (i > first && we->runs.run(i).start >= end)
            break;
        const WEStyle &s = we->runs.run(i).style;
        if (s.object) {
            ascent = std::max<SInt16>(ascent, s.object->size.v);
        } else {
            WEFontMetrics &m = WEMetricsFor(s.font, s.size, s.face);
            ascent = std::max(ascent, m.ascent);
            below = std::max<SInt16>(below, SInt16(m.descent + m.leading));
        }
    }
    if (ascent == 0 && below == 0) {
        WEFontMetrics &m = WEMetricsFor(we->typingStyle.font, we->typingStyle.size, we->typingStyle.face);
        ascent = m.ascent;
        below = SInt16(m.descent + m.leading);
    }
    line.ascent = ascent;
    line.height = SInt16(ascent + below);
}

// Appends the line [start, end) at `top`; answers the next line's top.
SInt32 addLine(WEReference we, SInt32 start, SInt32 end, SInt32 top, std::vector<WELine> &out)
{
    WELine l{start, top, 0, 0};
    lineMetrics(we, start, end, l);
    out.push_back(l);
    return top + l.height;
}

// Moves a break so that no line starts with a character of the no-line-start
// set and none ends with an opening bracket; `starts` are the character
// starts of the line being broken.
SInt32 applyJapaneseRules(WEReference we, SInt32 lineStart, SInt32 breakAt, const std::vector<SInt32> &starts)
{
    for (int round = 0; round < 4; round++) {
        auto it = std::lower_bound(starts.begin(), starts.end(), breakAt);
        if (it == starts.begin())
            return breakAt;
        SInt32 prev = *(it - 1);
        bool moved = false;
        UInt8 a = we->text.at(breakAt), b = we->text.at(breakAt + 1);
        if (WETwoByteAt(we, breakAt) && WEIsLeadByte(a) && WEIsNoLineStart(a, b) && prev > lineStart) {
            breakAt = prev;  // the character before goes down with it
            moved = true;
        } else if (breakAt - prev == 2 && WETwoByteAt(we, prev) &&
                   WEIsOpeningBracket(we->text.at(prev), we->text.at(prev + 1)) && prev > lineStart) {
            breakAt = prev;  // the bracket goes down to the next line
            moved = true;
        }
        if (!moved)
            return breakAt;
    }
    return breakAt;
}

// The run a layout is in: its extent, style and metrics, and the shape of a
// line lying wholly inside it.  Reloaded only when the layout leaves it.
class LayoutRun {
public:
    explicit LayoutRun(WEReference we) : we_(we) {}
    void at(SInt32 pos)
    {
        if (pos >= start && pos < end)
            return;
        index_ = we_->runs.indexAt(pos);
        start = we_->runs.run(index_).start;
        end = we_->runs.runEnd(index_, we_->text.length());
        style = &we_->runs.run(index_).style;
        metrics = &WEMetricsFor(style->object ? we_->typingStyle.font : style->font,
                                style->object ? we_->typingStyle.size : style->size, style->object ? 0 : style->face);
        shapeKnown_ = false;
    }
    // Appends the line [lineStart, lineEnd) at `top`; answers the next
    // line's top.  A line inside one run takes the run's shape, worked out
    // once.
    SInt32 addLine(SInt32 lineStart, SInt32 lineEnd, SInt32 top, std::vector<WELine> &out)
    {
        WELine l{lineStart, top, 0, 0};
        if (index_ >= 0 && lineStart >= start && lineEnd <= end) {
            if (!shapeKnown_) {
                lineMetrics(we_, lineStart, lineEnd, shape_);
                shapeKnown_ = true;
            }
            l.height = shape_.height;
            l.ascent = shape_.ascent;
        } else {
            lineMetrics(we_, lineStart, lineEnd, l);
        }
        out.push_back(l);
        return top + l.height;
    }

    SInt32 start = 0, end = 0;
    const WEStyle *style = nullptr;
    WEFontMetrics *metrics = nullptr;

private:
    WEReference we_;
    SInt32 index_ = -1;
    bool shapeKnown_ = false;
    WELine shape_{0, 0, 0, 0};
};

// Lead bytes of two-byte characters, by byte.
const std::array<bool, 256> &leadBytes()
{
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (int b = 0; b < 256; b++)
            t[size_t(b)] = WEIsLeadByte(UInt8(b));
        return t;
    }();
    return table;
}

// Where the line starting at `lineStart` of the paragraph [paraStart,
// paraEnd) (whose bytes are `text`) ends.  A line breaks after its carriage
// return, else at the last blank or between two-byte characters (objects
// count as such) before the character that would cross the width; a line
// always holds at least one character.
SInt32 breakLine(WEReference we, LayoutRun &run, const UInt8 *text, SInt32 paraStart, SInt32 paraEnd,
                 SInt32 lineStart, SInt32 width, bool japanese, std::vector<SInt32> &starts)
{
    const std::array<bool, 256> &lead = leadBytes();
    SInt32 pos = lineStart, x = 0, lastBreak = -1;
    bool prevWide = false;
    starts.clear();
    while (pos < paraEnd) {
        run.at(pos);
        if (run.style->object) {
            const SInt32 w = run.style->object->size.h;
            if (pos > lineStart)
                lastBreak = pos;
            if (x + w > width && pos > lineStart)
                break;
            x += w;
            if (japanese)
                starts.push_back(pos);
            pos++;
            prevWide = true;
            continue;
        }
        // Characters of one style: widths from the run's table.
        const SInt32 stop = std::min(run.end, paraEnd);
        const SInt16 *single = run.metrics->single;
        const bool twoByte = run.metrics->twoByte;
        bool full = false;
        while (pos < stop) {
            const UInt8 *p = text + (pos - paraStart);
            const UInt8 b = *p;
            if (b == kReturn)
                return pos + 1;
            if (b == ' ' || b == kTab) {
                x += b == ' ' ? single[b] : tabWidth(we, single, x);
                if (japanese)
                    starts.push_back(pos);
                pos++;
                lastBreak = pos;
                prevWide = false;
                continue;
            }
            const bool wide = twoByte && lead[b] && pos + 1 < stop;
            const SInt32 w = wide ? run.metrics->width(p, 2) : single[b];
            if ((wide || prevWide) && pos > lineStart)
                lastBreak = pos;
            if (x + w > width && pos > lineStart) {
                full = true;
                break;
            }
            x += w;
            if (japanese)
                starts.push_back(pos);
            pos += wide ? 2 : 1;
            prevWide = wide;
        }
        if (full)
            break;
    }
    if (pos >= paraEnd)
        return paraEnd;
    // The character at `pos` does not fit.
    const SInt32 breakAt = lastBreak > lineStart ? lastBreak : pos;
    return japanese ? applyJapaneseRules(we, lineStart, breakAt, starts) : breakAt;
}

// Lays out the paragraphs of [from, to) (from a paragraph's start to a
// paragraph's end), appending lines whose tops start at `top`.
void layoutRange(WEReference we, SInt32 from, SInt32 to, SInt32 top, std::vector<WELine> &out)
{
    SInt32 width = destWidth(we);
    bool japanese = WEFeature(we, weFJapaneseLineBreak);
    we->laidOut += to - from;
    std::vector<SInt32> starts;
    std::string scratch;
    LayoutRun run(we);
    SInt32 paraStart = from;
    while (paraStart < to) {
        SInt32 paraEnd = we->text.find(kReturn, paraStart, to);
        if (paraEnd < to)
            paraEnd++;
        const UInt8 *p = we->text.span(paraStart, paraEnd - paraStart, scratch);
        SInt32 lineStart = paraStart;
        if (we->lineBreakHook) {
            while (lineStart < paraEnd) {
                Fixed w = Fixed(width) << 16;
                SInt32 off = lineStart - paraStart;
                we->lineBreakHook(reinterpret_cast<const char *>(p), paraEnd - paraStart, lineStart - paraStart,
                                  paraEnd - paraStart, &w, &off, we);
                SInt32 end = paraStart + off;
                if (end <= lineStart)
                    end = WENextChar(we, lineStart);
                end = std::min(WEAlignToChar(we, end), paraEnd);
                if (end <= lineStart)
                    end = paraEnd;
                top = addLine(we, lineStart, end, top, out);
                lineStart = end;
            }
            paraStart = paraEnd;
            continue;
        }
        while (lineStart < paraEnd) {
            const SInt32 lineEnd = breakLine(we, run, p, paraStart, paraEnd, lineStart, width, japanese, starts);
            top = run.addLine(lineStart, lineEnd, top, out);
            lineStart = lineEnd;
        }
        paraStart = paraEnd;
    }
}

// The empty line after a final carriage return (or of an empty text).
void addTrailingLine(WEReference we, SInt32 top, std::vector<WELine> &out)
{
    SInt32 len = we->text.length();
    if (len == 0 || we->text.at(len - 1) == kReturn) {
        WELine l{len, top, 0, 0};
        lineMetrics(we, len, len, l);
        out.push_back(l);
    }
}

void updateDestBottom(WEReference we) { we->dest.bottom = we->dest.top + WETextHeight(we); }

}  // namespace

SInt32 WETextHeight(WEReference we)
{
    if (we->lines.empty())
        return 0;
    const WELine &l = we->lines.back();
    return l.top + l.height;
}

void WELayoutAll(WEReference we)
{
    we->layoutDirty = true;  // the old lines say nothing about the text while it is laid out
    std::vector<WELine> lines;
    layoutRange(we, 0, we->text.length(), 0, lines);
    addTrailingLine(we, lines.empty() ? 0 : lines.back().top + lines.back().height, lines);
    we->lines.swap(lines);
    we->layoutDirty = false;
    updateDestBottom(we);
}

void WERelayout(WEReference we, SInt32 lo, SInt32 oldLength, SInt32 newLength)
{
    if (we->lines.empty() || we->layoutDirty) {
        WELayoutAll(we);
        return;
    }
    SInt32 len = we->text.length();
    SInt32 delta = newLength - oldLength;
    SInt32 oldLen = len - delta;
    we->layoutDirty = true;  // the old lines say nothing about the text while it is laid out
    SInt32 ps = lo;
    while (ps > 0 && we->text.at(ps - 1) != kReturn)
        ps--;
    SInt32 pe = lo + newLength;
    while (pe < len && we->text.at(pe) != kReturn)
        pe++;
    if (pe < len)
        pe++;
    SInt32 peOld = pe - delta;
    // The old lines of the paragraphs that changed.
    auto first =
        std::lower_bound(we->lines.begin(), we->lines.end(), ps, [](const WELine &l, SInt32 o) { return l.start < o; });
    auto last = first;
    while (last != we->lines.end() && (last->start < peOld || (peOld == oldLen && last->start == oldLen)))
        ++last;
    SInt32 top = first != we->lines.end() ? first->top : WETextHeight(we);
    SInt32 oldHeight = 0;
    for (auto it = first; it != last; ++it)
        oldHeight += it->height;
    std::vector<WELine> fresh;
    layoutRange(we, ps, pe, top, fresh);
    if (pe == len)
        addTrailingLine(we, fresh.empty() ? top : fresh.back().top + fresh.back().height, fresh);
    SInt32 newHeight = 0;
    for (const WELine &l : fresh)
        newHeight += l.height;
    SInt32 dv = newHeight - oldHeight;
    size_t firstIndex = size_t(first - we->lines.begin());
    size_t lastIndex = size_t(last - we->lines.begin());
    for (size_t i = lastIndex; i < we->lines.size(); i++) {
        we->lines[i].start += delta;
        we->lines[i].top += dv;
    }
    we->lines.erase(we->lines.begin() + long(firstIndex), we->lines.begin() + long(lastIndex));
    we->lines.insert(we->lines.begin() + long(firstIndex), fresh.begin(), fresh.end());
    we->layoutDirty = false;
    updateDestBottom(we);
}

SInt32 WELineAt(WEReference we, SInt32 offset)
{
    auto it = std::upper_bound(we->lines.begin(), we->lines.end(), offset,
                               [](SInt32 o, const WELine &l) { return o < l.start; });
    if (it == we->lines.begin())
        return 0;
    return SInt32(it - we->lines.begin()) - 1;
}

SInt32 WELineEnd(WEReference we, SInt32 line)
{
    if (line + 1 < SInt32(we->lines.size()))
        return we->lines[size_t(line) + 1].start;
    return we->text.length();
}

SInt32 WEWalkLine(WEReference we, SInt32 line, const std::function<bool(const WELineChar &)> &each)
{
    if (line < 0 || line >= SInt32(we->lines.size()))
        return 0;
    SInt32 start = we->lines[size_t(line)].start, end = WELineEnd(we, line);
    if (end <= start)
        return 0;
    CharWalker walk(we, start, end);
    SInt32 x = 0;
    while (!walk.done()) {
        WELineChar c = walk.current(x);
        if (!each(c))
            return x;
        x += c.width;
        walk.advance(c.bytes);
    }
    return x;
}

SInt32 WELineWidth(WEReference we, SInt32 line)
{
    // Blanks and the return at the line's end hang past the edge.
    SInt32 width = 0;
    WEWalkLine(we, line, [&](const WELineChar &c) {
        UInt8 b = we->text.at(c.offset);
        if (c.style->object || !(isBlank(b) || b == kReturn))
            width = c.x + c.width;
        return true;
    });
    return width;
}

SInt32 WELineLeft(WEReference we, SInt32 line)
{
    SInt8 a = we->alignment;
    if (a == weFlushDefault || a == weFlushLeft)
        return 0;
    SInt32 room = destWidth(we) - WELineWidth(we, line);
    if (room <= 0)
        return 0;
    return a == weCenter ? room / 2 : room;
}

SInt32 WEOffsetToX(WEReference we, SInt32 line, SInt32 offset)
{
    SInt32 x = 0;
    bool found = false;
    SInt32 width = WEWalkLine(we, line, [&](const WELineChar &c) {
        if (c.offset >= offset) {
            x = c.x;
            found = true;
            return false;
        }
        return true;
    });
    if (!found) {
        // At the line's end: before its carriage return.
        x = width;
        SInt32 end = WELineEnd(we, line);
        if (end > 0 && end <= offset && we->text.at(end - 1) == kReturn)
            x = width;
    }
    return WELineLeft(we, line) + x;
}

SInt32 WEXToOffset(WEReference we, SInt32 line, SInt32 x, WEEdge *edge)
{
    x -= WELineLeft(we, line);
    SInt32 start = we->lines[size_t(line)].start, end = WELineEnd(we, line);
    SInt32 result = -1;
    WEEdge e = kLeading;
    WEWalkLine(we, line, [&](const WELineChar &c) {
        UInt8 b = we->text.at(c.offset);
        if (b == kReturn && !c.style->object) {
            result = c.offset;
            return false;
        }
        if (x < c.x + c.width) {
            if (x < c.x + c.width / 2) {
                result = c.offset;
                e = kTrailing;
            } else {
                result = c.offset + c.bytes;
                e = kLeading;
            }
            return false;
        }
        return true;
    });
    if (result < 0) {
        result = end;
        // A wrapped line's end is the next line's start: stay on this line
        // by standing before its last character's end only for returns.
        if (line + 1 < SInt32(we->lines.size()) && end > start && we->text.at(end - 1) == kReturn)
            result = end - 1;
    }
    if (edge)
        *edge = e;
    return result;
}
