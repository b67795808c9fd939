// The brute-force model of a list's selection: the selected set over list
// order, changed by the rules a user sees (a click selects a row alone, a
// Command-click toggles it, a Shift-click spans to the far end of the
// selection, a sweep selects from its anchor to the mouse, arrows move or
// stretch a run), with a collapsed thread's row standing for its thread.
#pragma once

#include <set>
#include <vector>

#include "tests/views/list_harness.h"

namespace list_harness {

class Model {
public:
    explicit Model(const Harness &h) : h_(h) {}
    // From the harness's bits as they stand.
    void sync();
    void toggle(void *element, bool withChildren = true);
    void plainClick(int absRow, bool withChildren = true);
    void commandClick(int absRow, bool withChildren = true) { toggle(h_.rowElement(absRow), withChildren); }
    void shiftClick(int absRow);
    // After a plain click at `anchor`, the selection swept to `to`.
    void sweep(int anchor, int to, bool withChildren = true);
    // Sets or clears a bit without counting (a moved single selection).
    void set(void *element, bool on)
    {
        if (on)
            sel_.insert(element);
        else
            sel_.erase(element);
    }
    std::vector<int> ids() const;
    bool isSelected(void *e) const { return sel_.count(e) != 0; }
    SInt32 count = 0;

private:
    const Harness &h_;
    std::set<void *> sel_;
};

// The checks every step ends with: bits, count, current row, scroll value,
// cached rows, and the window's buffer against a full redraw.
void ExpectState(Harness &h, const Model &m, SInt32 current, SInt32 scroll, const char *step);

}  // namespace list_harness
