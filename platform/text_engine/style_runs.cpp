#include "platform/text_engine/style_runs.h"

#include <algorithm>

SInt32 WEStyleRuns::runEnd(SInt32 index, SInt32 textLength) const
{
    return index + 1 < count() ? runs_[size_t(index) + 1].start : textLength;
}

SInt32 WEStyleRuns::indexAt(SInt32 offset) const
{
    auto it = std::upper_bound(runs_.begin(), runs_.end(), offset, [](SInt32 o, const Run &r) { return o < r.start; });
    if (it == runs_.begin())
        return 0;
    return SInt32(it - runs_.begin()) - 1;
}

std::vector<WEStyleSpan> WEStyleRuns::spans(SInt32 start, SInt32 end, SInt32 textLength) const
{
    std::vector<WEStyleSpan> out;
    if (end <= start)
        return out;
    for (SInt32 i = indexAt(start); i < count(); i++) {
        SInt32 a = std::max(start, runs_[size_t(i)].start);
        SInt32 b = std::min(end, runEnd(i, textLength));
        if (a >= end)
            break;
        if (b > a)
            out.push_back(WEStyleSpan{b - a, runs_[size_t(i)].style});
    }
    return out;
}

void WEStyleRuns::replace(SInt32 offset, SInt32 removeLength, const std::vector<WEStyleSpan> &spans, SInt32 textLength)
{
    SInt32 inserted = 0;
    for (const WEStyleSpan &s : spans)
        inserted += s.length;
    const SInt32 removeEnd = offset + removeLength;
    const SInt32 delta = inserted - removeLength;
    // Runs [first, after] start inside the removed range (after: the run
    // holding its end, which goes on after the new spans); those before
    // stay, those after move by delta.  Only this stretch is rebuilt.
    const SInt32 first = SInt32(
        std::lower_bound(runs_.begin(), runs_.end(), offset, [](const Run &r, SInt32 o) { return r.start < o; }) -
        runs_.begin());
    const SInt32 after = indexAt(removeEnd);
    std::vector<Run> middle;
    middle.reserve(spans.size() + 1);
    SInt32 at = offset;
    for (const WEStyleSpan &s : spans) {
        if (s.length > 0)
            middle.push_back(Run{at, s.style});
        at += s.length;
    }
    const bool nothingBefore = first == 0 && middle.empty();
    if (removeEnd < textLength || (textLength == 0 && nothingBefore))
        middle.push_back(Run{at, runs_[size_t(after)].style});
    else if (nothingBefore)
        middle.push_back(Run{0, runs_[size_t(after)].style});
    for (size_t j = size_t(after) + 1; j < runs_.size(); j++)
        runs_[j].start += delta;
    runs_.erase(runs_.begin() + first, runs_.begin() + after + 1);
    runs_.insert(runs_.begin() + first, middle.begin(), middle.end());
    const SInt32 newLength = textLength + delta;
    if (newLength == 0) {
        normalize(0);
        return;
    }
    // Only the runs beside the new ones can have become empty or equal to
    // their neighbour.
    normalizeStretch(size_t(std::max<SInt32>(first - 1, 0)),
                     std::min(size_t(first) + middle.size() + 1, runs_.size()), newLength);
}

void WEStyleRuns::normalizeStretch(size_t from, size_t to, SInt32 textLength)
{
    std::vector<Run> out;
    out.reserve(to - from);
    for (size_t i = from; i < to; i++) {
        const Run &r = runs_[i];
        const SInt32 end = i + 1 < runs_.size() ? runs_[i + 1].start : textLength;
        if (end <= r.start)
            continue;  // empty run
        const Run *before = !out.empty() ? &out.back() : from > 0 ? &runs_[from - 1] : nullptr;
        if (before && before->style == r.style && !r.style.object)
            continue;  // same style as the run before: one run
        out.push_back(r);
    }
    runs_.erase(runs_.begin() + long(from), runs_.begin() + long(to));
    runs_.insert(runs_.begin() + long(from), out.begin(), out.end());
    if (runs_.empty())
        runs_.push_back(Run{0, WEStyle{}});
    runs_[0].start = 0;
}

void WEStyleRuns::normalize(SInt32 textLength)
{
    std::vector<Run> out;
    out.reserve(runs_.size());
    for (size_t i = 0; i < runs_.size(); i++) {
        const Run &r = runs_[i];
        SInt32 end = i + 1 < runs_.size() ? runs_[i + 1].start : textLength;
        if (end <= r.start && !(textLength == 0 && out.empty() && i + 1 == runs_.size()))
            continue;  // empty run
        if (!out.empty() && out.back().style == r.style && !r.style.object)
            continue;  // same style as the run before: one run
        out.push_back(r);
    }
    if (out.empty())
        out.push_back(Run{0, runs_.empty() ? WEStyle{} : runs_.back().style});
    out[0].start = 0;
    // An empty text keeps a style for what is typed next, never an object.
    if (textLength == 0)
        out[0].style.object = nullptr;
    runs_.swap(out);
}
