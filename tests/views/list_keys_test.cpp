// Arrows, Shift-arrows and Tab in a list window: the selection, counters,
// scroll value and pixels after every key against the model.
#include "views/list_keys.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/events/events.h"
#include "platform/system/system.h"
#include "shell/global_records.h"
#include "tests/platform/events/host_script.h"
#include "tests/views/selection_model.h"

namespace hs = host_script;
using list_harness::Harness;
using list_harness::Model;
using list_harness::Node;

namespace {

enum class Key { down, up, shiftDown, shiftUp, tab, shiftTab, click };
struct Op {
    Key key;
    int row = 0;  // for click
};

// What the keys do, row by row: a single selection moves; an extended one
// grows at the current end or shrinks from the other; Tab wraps.
struct KeyModel {
    Harness &h;
    Model m;
    SInt32 current = 0, scroll = 0;

    explicit KeyModel(Harness &harness) : h(harness), m(harness) {}
    int rows() const { return int(h.rows().size()); }
    int shown() const { return std::min(rows(), int(h.lst().pageRows)); }
    int max() const { return std::max(rows() - shown(), 0); }
    bool sel(int r) const { return m.isSelected(h.rowElement(r)); }
    int firstSel() const
    {
        for (int r = 0; r < rows(); r++)
            if (sel(r))
                return r;
        return -1;
    }
    int lastSel() const
    {
        for (int r = rows() - 1; r >= 0; r--)
            if (sel(r))
                return r;
        return -1;
    }
    // One selected row stays; every other element that is not hidden is
    // deselected, descendants inside collapsed threads included.
    void keepOnly(int r)
    {
        void *kept = h.rowElement(r);
        for (void *e : h.listOrder())
            if (e != kept && !(static_cast<PavLstEmt *>(e)->flags & kPavEmtHidden))
                m.set(e, false);
        m.count = 1;
    }
    void move(bool down, bool extend)
    {
        if (!extend && m.count > 1)
            keepOnly(down ? lastSel() : firstSel());
        int ref = -1;
        if (extend || m.count == 1)
            ref = sel(current) ? current : (down ? lastSel() : firstSel());
        if (ref >= 0 && !sel(current))
            current = ref;
        if (ref < 0) {
            current = down ? rows() - 1 : 0;
            m.set(h.rowElement(current), true);
            m.count = 1;
            scroll = down ? max() : 0;
            return;
        }
        const int step = down ? 1 : -1;
        const int n = ref + step;
        if (n < 0 || n >= rows())
            return;
        const int top = scroll;
        if (!extend) {
            m.set(h.rowElement(ref), false);
            m.set(h.rowElement(n), true);
            current = n;
        } else if (!sel(n)) {
            m.toggle(h.rowElement(n));
            current = n;
        } else {
            m.toggle(h.rowElement(ref));
            current = down ? firstSel() : lastSel();
        }
        if (down && current >= top + shown())
            scroll = std::min(scroll + 1, max());
        if (!down && current < top)
            scroll = std::max(scroll - 1, 0);
    }
    void tab(bool shift)
    {
        if (m.count > 1)
            keepOnly(shift ? firstSel() : lastSel());
        if (current == (shift ? 0 : rows() - 1)) {
            for (int i = 0; i < rows() && m.count > 0; i++)
                if (sel(i)) {
                    m.set(h.rowElement(i), false);
                    m.count--;
                }
        }
        if (m.count == 0)
            move(shift, false);
        else
            move(!shift, false);
    }
};

class ListKeys : public ::testing::Test {
protected:
    void SetUp() override { list_harness::Begin(); }
    void TearDown() override
    {
        model.reset();
        h.reset();
        list_harness::End();
    }
    // Runs the keys from the model's state as the last run left it (a fresh
    // model for a new window).
    void Run(const std::vector<Op> &ops, const char *name)
    {
        if (!model)
            model = std::make_unique<KeyModel>(*h);
        KeyModel &km = *model;
        int step = 0;
        for (const Op &op : ops) {
            switch (op.key) {
            case Key::down: hs::key(kVK_DownArrow, 0x1F); break;
            case Key::up: hs::key(kVK_UpArrow, 0x1E); break;
            case Key::shiftDown: hs::key(kVK_DownArrow, 0x1F, kHostShiftKey); break;
            case Key::shiftUp: hs::key(kVK_UpArrow, 0x1E, kHostShiftKey); break;
            case Key::tab: hs::key(kVK_Tab, 0x09); break;
            case Key::shiftTab: hs::key(kVK_Tab, 0x09, kHostShiftKey); break;
            case Key::click:
                global_gen->lst_click = TickCount() - 1000;
                hs::click(h->rowPoint(op.row));
                break;
            }
            h->settle();
            switch (op.key) {
            case Key::down: km.move(true, false); break;
            case Key::up: km.move(false, false); break;
            case Key::shiftDown: km.move(true, true); break;
            case Key::shiftUp: km.move(false, true); break;
            case Key::tab: km.tab(false); break;
            case Key::shiftTab: km.tab(true); break;
            case Key::click:
                km.m.plainClick(op.row);
                km.current = op.row;
                break;
            }
            std::string trace = std::string(name) + " step " + std::to_string(step++);
            list_harness::ExpectState(*h, km.m, km.current, km.scroll, trace.c_str());
        }
    }
    std::unique_ptr<Harness> h;
    std::unique_ptr<KeyModel> model;
};

const Op D{Key::down}, U{Key::up}, SD{Key::shiftDown}, SU{Key::shiftUp}, T{Key::tab}, ST{Key::shiftTab};
Op C(int row) { return Op{Key::click, row}; }

std::vector<Node> Threads()
{
    std::vector<Node> top;
    int id = 200;
    for (int t = 0; t < 9; t++) {
        Node n{id++};
        n.expanded = t % 2 == 1;
        if (t != 3) {
            Node a{id++};
            a.children.push_back(Node{id++});
            a.expanded = false;
            n.children = {a, Node{id++}};
        }
        top.push_back(n);
    }
    return top;
}

TEST_F(ListKeys, KeyTablesMatchTheModel)
{
    const std::vector<std::pair<const char *, std::vector<Op>>> tables = {
        {"down with nothing selected", {D, U, U, D}},
        {"up with nothing selected", {U, D, D, D}},
        {"down through the page", {C(8), D, D, D, D, D, D, U, U, U, U, U, U, U, U, U, U}},
        {"stretch and shrink", {C(4), SD, SD, SD, SU, SU, SU, SU, SU, SD, SD, D}},
        {"stretch past the page", {C(10), SD, SD, SD, SD, SU, SU, SU, SU, SU, SU}},
        {"tab forward and back", {C(3), T, T, ST, ST, ST, ST, ST}},
        {"multiple then plain arrows", {C(2), SD, SD, D, C(7), SU, SU, U}},
    };
    for (bool tree : {false, true})
        for (const auto &[name, ops] : tables) {
            list_harness::Options o;
            model.reset();
            if (tree)
                h = std::make_unique<Harness>(Threads(), o);
            else
                h = std::make_unique<Harness>(40, std::vector<int>{1, 6, 13, 14}, o);
            Run(ops, name);
            model.reset();
            h.reset();
        }
}

// Tab on the last row wraps to the first (scrolled to the top); Shift-Tab on
// the first wraps to the last (scrolled to the bottom); an arrow at the end
// changes nothing.
TEST_F(ListKeys, TabWrapsAtBothEnds)
{
    h = std::make_unique<Harness>(30, std::vector<int>{});
    Run({C(0), ST, D, T, U}, "wrap");
    EXPECT_EQ(h->current, 0);
    EXPECT_EQ(WinGetSclVal(h->window()), 0);
    model.reset();
    h = std::make_unique<Harness>(30, std::vector<int>{});
    Run({C(0), ST}, "back to the end");
    EXPECT_EQ(h->current, 29);
    EXPECT_EQ(WinGetSclVal(h->window()), WinGetSclMax(h->window()));
    EXPECT_GT(WinGetSclMax(h->window()), 0);
}

// In a tree, stretching onto a collapsed thread takes its descendants along
// (and gives them back when the stretch shrinks); in a flat list no element
// has children.
TEST_F(ListKeys, StretchOverACollapsedThread)
{
    h = std::make_unique<Harness>(Threads(), list_harness::Options{});
    void *collapsed = h->rowElement(0);
    ASSERT_FALSE(h->subtree(collapsed).empty());
    // Row 1 is the next thread (expanded); stretch upward onto row 0.
    Run({C(1), SU}, "onto the thread");
    EXPECT_EQ(h->count, SInt32(2 + h->subtree(collapsed).size()));
    Run({SD}, "back off it");
    EXPECT_EQ(h->count, 1);
}

}  // namespace
