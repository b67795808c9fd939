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
    std::vector<Run> out;
    out.reserve(runs_.size() + spans.size() + 1);
    SInt32 removeEnd = offset + removeLength;
    // The runs before the change, cut at its start.
    SInt32 i = 0;
    for (; i < count() && runs_[size_t(i)].start < offset; i++)
        out.push_back(runs_[size_t(i)]);
    // The new spans.
    SInt32 at = offset;
    for (const WEStyleSpan &s : spans) {
        if (s.length > 0)
            out.push_back(Run{at, s.style});
        at += s.length;
    }
    // The run that goes on after the removed range, shifted.
    SInt32 after = indexAt(removeEnd);
    if (removeEnd < textLength || (textLength == 0 && out.empty())) {
        out.push_back(Run{at, runs_[size_t(after)].style});
        for (SInt32 j = after + 1; j < count(); j++)
            out.push_back(Run{runs_[size_t(j)].start - removeLength + inserted, runs_[size_t(j)].style});
    } else if (out.empty()) {
        out.push_back(Run{0, runs_[size_t(after)].style});
    }
    runs_.swap(out);
    normalize(textLength - removeLength + inserted);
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
