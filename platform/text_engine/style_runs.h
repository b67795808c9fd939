// Style runs: the text's styles as a sorted list of runs, each from its start
// offset to the next run's start.  An object is a run of one byte of its own.
// The list always holds at least one run (an empty text keeps a style).
#pragma once

#include <vector>

#include "platform/text_engine/text_engine.h"

struct WEStyle {
    SInt16 font = 0;
    Style face = 0;
    SInt16 size = 12;
    RGBColor color{0, 0, 0};
    WEObjectReference object = nullptr;

    bool operator==(const WEStyle &o) const
    {
        return font == o.font && face == o.face && size == o.size && color.red == o.color.red &&
               color.green == o.color.green && color.blue == o.color.blue && object == o.object;
    }
    bool operator!=(const WEStyle &o) const { return !(*this == o); }
};

// A length of text in one style (a piece of a scrap).
struct WEStyleSpan {
    SInt32 length;
    WEStyle style;
};

class WEStyleRuns {
public:
    struct Run {
        SInt32 start;
        WEStyle style;
    };

    explicit WEStyleRuns(const WEStyle &initial) { runs_.push_back(Run{0, initial}); }

    SInt32 count() const { return SInt32(runs_.size()); }
    const Run &run(SInt32 index) const { return runs_[size_t(index)]; }
    // The end of a run (the next one's start, or the text's length).
    SInt32 runEnd(SInt32 index, SInt32 textLength) const;
    // The run holding `offset` (the last run for the text's end).
    SInt32 indexAt(SInt32 offset) const;
    const WEStyle &styleAt(SInt32 offset) const { return runs_[size_t(indexAt(offset))].style; }

    // The spans covering [start, end).
    std::vector<WEStyleSpan> spans(SInt32 start, SInt32 end, SInt32 textLength) const;
    // Replaces [offset, offset + removeLength) with the spans; textLength is
    // the length before the change.
    void replace(SInt32 offset, SInt32 removeLength, const std::vector<WEStyleSpan> &spans, SInt32 textLength);

private:
    // Drops empty runs and joins runs of one style, over the whole list or
    // over runs [from, to) of a list normalized elsewhere.
    void normalize(SInt32 textLength);
    void normalizeStretch(size_t from, size_t to, SInt32 textLength);
    std::vector<Run> runs_;
};
