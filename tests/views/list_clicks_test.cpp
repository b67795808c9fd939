// Clicks in a list window, posted as the host would report them: the
// selection, counters, scroll value and pixels after each against the model.
#include "views/list_clicks.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/quickdraw/quickdraw.h"
#include "platform/system/system.h"
#include "shell/global_records.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"
#include "tests/views/selection_model.h"
#include "views/list_selection.h"
#include "views/list_view.h"
#include "shell/scroll_values.h"

namespace hs = host_script;
namespace wl = window_loop;
using list_harness::Harness;
using list_harness::Model;
using list_harness::Node;

namespace {

// A thread tree: collapsed and expanded threads, nested replies, hidden rows.
std::vector<Node> Threads()
{
    std::vector<Node> top;
    int id = 100;
    for (int t = 0; t < 10; t++) {
        Node n{id++};
        n.expanded = t % 3 != 0;
        if (t % 2 == 0) {
            Node a{id++};
            Node b{id++};
            b.hidden = t == 4;
            Node c{id++};
            c.children.push_back(Node{id++});
            c.expanded = t != 6;
            n.children = {a, b, c};
        }
        n.hidden = t == 7;
        top.push_back(n);
    }
    return top;
}

class ListClicks : public ::testing::Test {
protected:
    void SetUp() override
    {
        list_harness::Begin();
        Relax();
    }
    void TearDown() override
    {
        h.reset();
        list_harness::End();
    }
    // The last sweep step is long past: a click on a selected row acts.
    static void Relax() { global_gen->lst_click = TickCount() - 1000; }
    void Flat(int rows = 60, std::vector<int> hidden = {3, 7, 8, 20}) { h = std::make_unique<Harness>(rows, hidden); }
    void Tree(bool withChildren = true)
    {
        list_harness::Options o;
        o.withChildren = withChildren;
        h = std::make_unique<Harness>(Threads(), o);
    }
    void Click(int absRow, UInt16 mods = 0)
    {
        Relax();
        hs::click(h->rowPoint(absRow), mods);
        h->settle();
    }
    std::unique_ptr<Harness> h;
};

enum class K { plain, shift, command };
struct Step {
    K kind;
    int row;
};

// Tables of clicks, each checked against the model after every step.
TEST_F(ListClicks, ClickTablesMatchTheModel)
{
    const std::vector<std::vector<Step>> tables = {
        {{K::plain, 4}, {K::plain, 9}, {K::command, 2}, {K::command, 9}, {K::shift, 11}},
        {{K::shift, 5}, {K::shift, 5}},                      // nothing selected, then the first selected
        {{K::plain, 6}, {K::shift, 1}, {K::shift, 10}},      // above, then below the selection
        {{K::command, 3}, {K::command, 8}, {K::shift, 5}},   // a range from the first selected
        {{K::plain, 0}, {K::command, 0}, {K::command, 11}},  // toggling off the only selection
    };
    for (bool tree : {false, true}) {
        for (const auto &table : tables) {
            tree ? Tree() : Flat();
            Model m(*h);
            for (const Step &s : table) {
                Click(s.row, s.kind == K::shift ? 0x200 : s.kind == K::command ? 0x100 : 0);
                switch (s.kind) {
                case K::plain: m.plainClick(s.row); break;
                case K::shift: m.shiftClick(s.row); break;
                case K::command: m.commandClick(s.row); break;
                }
                list_harness::ExpectState(*h, m, s.row, 0, tree ? "tree" : "flat");
            }
            h.reset();
        }
    }
}

// A collapsed thread's row stands for the thread: selecting it selects every
// descendant, hidden ones and those of a collapsed grandchild level too; the
// remote list's window gives no children, and then the row is selected alone.
TEST_F(ListClicks, CollapsedThreadSelectsItsSubtree)
{
    for (bool withChildren : {true, false}) {
        Tree(withChildren);
        Model m(*h);
        void *thread = h->rowElement(0);  // thread 0 is collapsed
        ASSERT_FALSE(h->subtree(thread).empty());
        Click(0);
        m.plainClick(0, withChildren);
        list_harness::ExpectState(*h, m, 0, 0, withChildren ? "with children" : "without");
        EXPECT_EQ(h->count, withChildren ? SInt32(1 + h->subtree(thread).size()) : 1);
        h.reset();
    }
}

TEST_F(ListClicks, SweepsWithinThePageSelectFromTheAnchorToTheMouse)
{
    struct Case {
        int from, to;
        std::vector<int> path;  // rows passed through
    } cases[] = {{2, 8, {4, 6}}, {9, 1, {7, 3}}, {5, 9, {2, 0, 9}}, {6, 2, {10, 6, 2}}, {4, 4, {9, 4}}};
    for (bool tree : {false, true}) {
        for (const Case &c : cases) {
            tree ? Tree() : Flat();
            Model m(*h);
            Relax();
            hs::down(h->rowPoint(c.from));
            for (int r : c.path)
                hs::move(h->rowPoint(r));
            hs::move(h->rowPoint(c.to));
            hs::up(h->rowPoint(c.to));
            h->settle();
            m.sweep(c.from, c.to);
            list_harness::ExpectState(*h, m, c.from, 0, tree ? "tree sweep" : "flat sweep");
            h.reset();
        }
    }
}

// Past either edge the list scrolls one row a pass and the anchor moves with
// the content; the selection still spans from the anchor to the mouse.
TEST_F(ListClicks, SweepsPastBothEdgesScrollAndKeepTheRange)
{
    struct Case {
        int start;     // scroll value at the press
        int pressRow;  // page row pressed
        int below;     // passes below the list
        int above;     // passes above it
        int endRow;    // page row released on
    } cases[] = {{0, 3, 5, 0, 11}, {10, 6, 0, 4, 0}, {20, 5, 7, 12, 4}, {0, 2, 80, 0, 11}, {30, 8, 3, 60, 1}};
    for (bool tree : {false, true}) {
        for (const Case &c : cases) {
            tree ? Tree() : Flat(120, {3, 7, 8, 20, 55});
            const SInt32 max = WinGetSclMax(h->window());
            const SInt32 start = std::min<SInt32>(c.start, max);
            CtlLngSetVal(h->lst().vScroll, start);
            LstInt(h->window());
            LstUpdAll(h->window());
            Model m(*h);
            Relax();
            const int anchor = start + c.pressRow;
            hs::down(h->rowPoint(anchor));
            SetPortWindowPort(h->window());
            Point below = h->rowPoint(anchor), above = below;
            below.v = SInt16(below.v + (h->lst().pageRows - c.pressRow) * h->rowHeight() + 5);
            above.v = SInt16(above.v - (c.pressRow + 1) * h->rowHeight());
            SInt32 scroll = start;
            for (int i = 0; i < c.below; i++) {
                hs::move(below);
                scroll = std::min(scroll + 1, max);
            }
            for (int i = 0; i < c.above; i++) {
                hs::move(above);
                scroll = std::max<SInt32>(scroll - 1, 0);
            }
            // Back inside at the end row, released there.
            Point end = above;
            end.v = SInt16(above.v + (c.endRow + 1) * h->rowHeight());
            hs::move(end);
            hs::up(end);
            h->settle();
            m.sweep(anchor, scroll + c.endRow);
            list_harness::ExpectState(*h, m, anchor, scroll, tree ? "tree edge sweep" : "flat edge sweep");
            h.reset();
        }
    }
}

// Within 90 ticks of the last sweep step a plain click on a selected row
// leaves a multiple selection alone; later it reduces it to that row.
TEST_F(ListClicks, TheNinetyTickRule)
{
    Flat();
    Model m(*h);
    Click(2);
    Click(6, 0x200);
    m.plainClick(2);
    m.shiftClick(6);
    ASSERT_EQ(h->count, m.count);
    ASSERT_GT(h->count, 2);
    global_gen->lst_click = TickCount();
    hs::click(h->rowPoint(4));
    h->settle();
    list_harness::ExpectState(*h, m, 4, 0, "within 90 ticks");
    Click(4);
    m.plainClick(4);
    list_harness::ExpectState(*h, m, 4, 0, "after 90 ticks");
}

// A double click opens the row only when it lands on a selected row.
TEST_F(ListClicks, DoubleClickOpensASelectedRow)
{
    Flat();
    global_gen->dbl_click = 1;
    Click(5);  // the row was not selected: it is selected, not opened
    EXPECT_EQ(h->opened, 0);
    Click(5);
    EXPECT_EQ(h->opened, 1);
    EXPECT_EQ(h->count, 1);
    global_gen->dbl_click = 0;
}

// In an inactive window a click changes nothing and asks to be brought to
// the front; the inactive selection is drawn as outlines, one per run.
TEST_F(ListClicks, InactiveWindowShowsOutlinesAndIgnoresTheClick)
{
    Flat();
    Model m(*h);
    Click(1);
    Click(2, 0x100);
    Click(6, 0x100);
    m.plainClick(1);
    m.commandClick(2);
    m.commandClick(6);
    Harness *first = h.get();
    list_harness::Options o;
    o.bounds = Rect{520, 700, 0, 1100};
    o.title = reinterpret_cast<const unsigned char *>("\x05Other");
    Harness other(10, {}, o);
    first->settle();
    ASSERT_FALSE(IsWindowHilited(first->window()));
    LstUpdAll(first->window());
    // Two runs, rows 1-2 and row 6: down the list's left column the
    // outline's colour comes in two runs.
    std::vector<UInt32> px = first->listPixels();
    const int width = first->lst().rect.right - first->lst().rect.left;
    const SInt16 rh = first->rowHeight();
    const UInt32 frame = px[size_t((rh + rh / 2) * width)];
    EXPECT_NE(frame, 0xFFFFFFu & px[size_t((4 * rh + rh / 2) * width)]);
    int runs = 0;
    for (int v = 0; v < first->lst().pageRows * rh; v++)
        if (px[size_t(v * width)] == frame && (v == 0 || px[size_t((v - 1) * width)] != frame))
            runs++;
    EXPECT_EQ(runs, 2);
    // A click on an unselected row of the inactive window: nothing changes.
    const UInt8 r = LstClk(first->window(), Point{SInt16(4 * rh + 2), 50}, 0, &first->count, &first->current, 1,
                           nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(first->selectedIds(), m.ids());
}

// A press on a disclosure triangle expands or collapses the thread when
// released inside it; the row count follows.
TEST_F(ListClicks, TrianglePressTogglesTheThread)
{
    Tree();
    const SInt32 before = h->lst().rowCount;
    Rect r;
    void *level = nullptr, *element = nullptr;
    LstTriClc(h->window(), &r, &level, &element, 0, 0, 9);
    ASSERT_FALSE(EmptyRect(&r));
    SetPortWindowPort(h->window());
    Point p{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)};
    LocalToGlobal(&p);
    Relax();
    hs::click(p);
    h->settle();
    EXPECT_GT(h->lst().rowCount, before);
    EXPECT_EQ(h->lst().rowCount, SInt32(h->rows().size()));
    EXPECT_TRUE(h->selectedIds().empty()) << "the triangle took the click";
    EXPECT_EQ(h->lst().triTracking, 0);
    EXPECT_TRUE(h->matchesFullRedraw());
    // Pressed, then released outside: nothing changes.
    const SInt32 expanded = h->lst().rowCount;
    hs::down(p);
    hs::move(Point{p.v, SInt16(p.h + 200)});
    hs::up(Point{p.v, SInt16(p.h + 200)});
    h->settle();
    EXPECT_EQ(h->lst().rowCount, expanded);
}

TEST_F(ListClicks, DragOutlineSurroundsTheSelectedRows)
{
    Flat();
    RgnHandle rows = nullptr;
    RgnHandle none = LstDrgRgn(h->window(), &rows);
    ASSERT_TRUE(none && rows);
    EXPECT_TRUE(EmptyRgn(none));
    DisposeRgn(none);
    DisposeRgn(rows);
    Click(2);
    Click(3, 0x200);
    RgnHandle outline = LstDrgRgn(h->window(), &rows);
    Rect box;
    GetRegionBounds(rows, &box);
    const SInt16 rh = h->rowHeight();
    EXPECT_EQ(box.top, 2 * rh);
    EXPECT_EQ(box.bottom, 4 * rh);
    GetRegionBounds(outline, &box);
    SetPortWindowPort(h->window());
    Point origin{0, 0};
    LocalToGlobal(&origin);
    EXPECT_EQ(box.top, origin.v + 2 * rh - 1);
    EXPECT_EQ(box.bottom, origin.v + 4 * rh + 1);
    // One pixel wide: the row's inside is not in it.
    EXPECT_FALSE(PtInRgn(Point{SInt16(origin.v + 3 * rh), SInt16(origin.h + 50)}, outline));
    EXPECT_TRUE(PtInRgn(Point{SInt16(origin.v + 2 * rh - 1), SInt16(origin.h + 50)}, outline));
    DisposeRgn(outline);
    DisposeRgn(rows);
}

TEST_F(ListClicks, SelectionOperations)
{
    Tree();
    Model m(*h);
    LstSelAll(h->window(), &h->count);
    for (void *e : h->listOrder())
        if (!(static_cast<PavLstEmt *>(e)->flags & kPavEmtHidden))
            m.toggle(e, false);
    list_harness::ExpectState(*h, m, -1, 0, "select all");
    // Keep only the first, then clear two by count.
    LstSelClrWotHed(h->window(), &h->count);
    EXPECT_EQ(h->count, 1);
    EXPECT_EQ(h->selectedIds().front(), Harness::id(h->listOrder().front()));
    LstSelAll(h->window(), &h->count);
    SInt32 two = 2;
    const size_t before = h->selectedIds().size();
    LstSelUns(h->window(), &two);
    EXPECT_EQ(two, 0);
    EXPECT_EQ(h->selectedIds().size(), before - 2);
    LstSelClrWotTal(h->window(), &h->count);
    EXPECT_EQ(h->count, 1);
    EXPECT_EQ(h->selectedIds().size(), 1u);
    LstSelClrAll(h->window(), &h->count);
    EXPECT_TRUE(h->selectedIds().empty());
    EXPECT_TRUE(h->matchesFullRedraw());
}

}  // namespace

namespace {

int dragCalls = 0;
SInt16 dragResult = 0;
SInt16 DragStart(WindowRef, Point)
{
    dragCalls++;
    return dragResult;
}

// A press on a selected row that moves starts a drag; an error it reports
// is shown, and the selection stays as it was.
TEST_F(ListClicks, MovingPressOnASelectedRowStartsADrag)
{
    Flat();
    Click(2);
    Click(4, 0x200);
    const std::vector<int> before = h->selectedIds();
    for (SInt16 result : {SInt16(0), SInt16(75)}) {
        dragCalls = 0;
        dragResult = result;
        const Point p = h->rowPoint(3);
        hs::down(p);
        hs::move(Point{SInt16(p.v + 30), SInt16(p.h + 30)});
        hs::up(Point{SInt16(p.v + 30), SInt16(p.h + 30)});
        EventRecord e;
        ASSERT_TRUE(hs::next(mDownMask, &e));
        SetPortWindowPort(h->window());
        Point local = e.where;
        GlobalToLocal(&local);
        Relax();
        const UInt8 r = LstClk(h->window(), local, 0, &h->count, &h->current, 1, DragStart, nullptr, nullptr, nullptr);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(dragCalls, 1);
        EXPECT_EQ(h->selectedIds(), before);
        EXPECT_EQ(WinFnd(kWinKndCau) != nullptr, result != 0) << "the error dialog";
        h->settle();
    }
}

}  // namespace
