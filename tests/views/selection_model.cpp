/*
 * Keeps the expected selection as a set of elements and a separate counter, changed by simple
 * rules that tests can hold against the real list. Rows and list order are read from the harness
 * at each call, so the harness must outlive the model. ExpectState then compares both sides.
 */
#include <gtest/gtest.h>

#include "tests/views/selection_model.h"

#include <algorithm>

#include "shell/scroll_values.h"

namespace list_harness {

// Leaves count as it was; only the set is rebuilt.
void Model::sync()
{
    sel_.clear();
    for (void *e : h_.listOrder())
        if (h_.selected(e))
            sel_.insert(e);
}

void Model::toggle(void *element, bool withChildren)
{
    if (!element)
        return;
    auto flip = [&](void *e) {
        if (sel_.erase(e))
            count--;
        else {
            sel_.insert(e);
            count++;
        }
    };
    // Each element flips on its own: a selected parent with an unselected child ends as the
    // reverse, with count unchanged.
    flip(element);
    if (withChildren)
        for (void *k : h_.subtree(element))
            flip(k);
}

void Model::plainClick(int absRow, bool withChildren)
{
    // Hidden elements keep their bits.
    for (void *e : h_.listOrder())
        if (!(static_cast<PavLstEmt *>(e)->flags & kPavEmtHidden))
            sel_.erase(e);
    // Restarts at 0 even when hidden elements stay in the set, so count can differ from the set's
    // size.
    count = 0;
    toggle(h_.rowElement(absRow), withChildren);
}

void Model::shiftClick(int absRow)
{
    std::vector<void *> order = h_.listOrder();
    void *c = h_.rowElement(absRow);
    auto pos = [&](void *e) { return int(std::find(order.begin(), order.end(), e) - order.begin()); };
    int first = -1, last = -1;
    for (int i = 0; i < int(order.size()); i++)
        if (sel_.count(order[size_t(i)])) {
            if (first < 0)
                first = i;
            last = i;
        }
    const int ci = pos(c);
    auto set = [&](int i, bool on) {
        void *e = order[size_t(i)];
        if (on && sel_.insert(e).second)
            count++;
        if (!on && sel_.erase(e))
            count--;
    };
    // With nothing selected, or on the first selected element, the click acts as a toggle.
    if (first < 0 || ci == first) {
        toggle(c, true);
        return;
    }
    // With 3..6 selected, a click at 1 gives 1..6, while a click at 5 gives 3..5 and clears 6.
    if (ci < first) {
        for (int i = ci; i <= last; i++)
            set(i, true);
    } else {
        for (int i = first; i <= ci; i++)
            set(i, true);
        for (int i = ci + 1; i < int(order.size()); i++)
            set(i, false);
    }
}

void Model::sweep(int anchor, int to, bool withChildren)
{
    plainClick(anchor, withChildren);
    // Skips the anchor, which a second toggle would deselect.
    for (int r = std::min(anchor, to); r <= std::max(anchor, to); r++)
        if (r != anchor)
            toggle(h_.rowElement(r), withChildren);
}

std::vector<int> Model::ids() const
{
    std::vector<int> out;
    for (void *e : h_.listOrder())
        if (sel_.count(e))
            out.push_back(Harness::id(e));
    return out;
}

void ExpectState(Harness &h, const Model &m, SInt32 current, SInt32 scroll, const char *step)
{
    SCOPED_TRACE(step);
    EXPECT_EQ(h.selectedIds(), m.ids());
    EXPECT_EQ(h.count, m.count);
    // A negative current skips this check.
    if (current >= 0) {
        EXPECT_EQ(h.current, current);
    }
    EXPECT_EQ(WinGetSclVal(h.window()), scroll);
    WinLst &l = h.lst();
    EXPECT_EQ(l.topElement, h.rowElement(scroll)) << "cached top row";
    EXPECT_EQ(l.bottomElement, h.rowElement(scroll + l.shownRows - 1)) << "cached bottom row";
    // The thumb is the proportional image of the value.
    EXPECT_EQ(GetControlValue(l.vScroll),
              CtlLngImg(scroll, 0, CtlLngGetMax(l.vScroll), 0, GetControlMaximum(l.vScroll)));
    EXPECT_TRUE(h.matchesFullRedraw());
}

}  // namespace list_harness
