// The list view's rows, geometry and drawing: cached page rows, hit rows,
// icon and triangle rectangles, and rows composed offscreen and copied.
#include "views/list_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/quickdraw/quickdraw.h"
#include "tests/views/list_harness.h"
#include "shell/scroll_values.h"

using list_harness::Harness;
using list_harness::Node;

namespace {

class ListView : public ::testing::Test {
protected:
    void SetUp() override { list_harness::Begin(); }
    void TearDown() override
    {
        h.reset();
        list_harness::End();
    }
    // The pixels of one page row of the window's list.
    std::vector<UInt32> Row(int pageRow) const
    {
        std::vector<UInt32> all = h->listPixels();
        const size_t width = size_t(h->lst().rect.right - h->lst().rect.left);
        const size_t rh = size_t(h->rowHeight());
        return std::vector<UInt32>(all.begin() + long(pageRow * rh * width),
                                   all.begin() + long((pageRow + 1) * rh * width));
    }
    static bool AllWhite(const std::vector<UInt32> &px)
    {
        for (UInt32 p : px)
            if ((p & 0xFFFFFF) != 0xFFFFFF)
                return false;
        return true;
    }
    std::unique_ptr<Harness> h;
};

TEST_F(ListView, CachedRowsFollowTheScrollValue)
{
    h = std::make_unique<Harness>(40, std::vector<int>{0, 1, 15});
    for (SInt32 v : {0, 1, 5, 20, 25}) {
        CtlLngSetVal(h->lst().vScroll, v);
        LstInt(h->window());
        EXPECT_EQ(h->lst().topElement, h->rowElement(v));
        EXPECT_EQ(h->lst().bottomElement, h->rowElement(v + 11));
    }
    // An empty list: both cached rows are NULL, the page is erased.
    h = std::make_unique<Harness>(0, std::vector<int>{});
    EXPECT_EQ(h->lst().topElement, nullptr);
    EXPECT_EQ(h->lst().bottomElement, nullptr);
    LstUpdAll(h->window());
    EXPECT_TRUE(AllWhite(h->listPixels()));
}

TEST_F(ListView, ShortListsEraseBelowTheLastRow)
{
    h = std::make_unique<Harness>(40, std::vector<int>{});
    // Fill the page, then make the list short: the rows past its end must be
    // erased by the next full redraw.
    LstUpdAll(h->window());
    EXPECT_FALSE(AllWhite(Row(8)));
    h = std::make_unique<Harness>(5, std::vector<int>{2});
    LstUpdAll(h->window());
    EXPECT_FALSE(AllWhite(Row(3)));
    for (int r = 4; r < 12; r++)
        EXPECT_TRUE(AllWhite(Row(r))) << "row " << r;
}

TEST_F(ListView, HitRowsAndIconRectangles)
{
    h = std::make_unique<Harness>(100, std::vector<int>{});
    CtlLngSetVal(h->lst().vScroll, 30);
    LstInt(h->window());
    const SInt16 rh = h->rowHeight();
    struct Case {
        SInt16 v;
        SInt32 row;
    } cases[] = {{-1, -1}, {0, 30}, {SInt16(rh - 1), 30}, {rh, 31}, {SInt16(12 * rh + 3), 42}, {SInt16(40 * rh), 70}};
    for (const Case &c : cases)
        EXPECT_EQ(LstClkRow(h->window(), Point{c.v, 10}), c.row) << c.v;
    Rect r;
    LstIcnRct(&r, h->window(), 33);
    EXPECT_EQ(r.left, 4);
    EXPECT_EQ(r.right, 20);
    EXPECT_EQ(r.top, 3 * rh + 1);
    EXPECT_EQ(r.bottom, 3 * rh + 17);
    LstIcnClc(h->window(), &r, h->lst().container);
    EXPECT_EQ(r.left, 4) << "a flat list has no depth";
    LstIcnRct(nullptr, h->window(), 1);
    LstIcnClc(nullptr, &r, nullptr);
    EXPECT_EQ(r.left, 4) << "no window: unmoved";
}

TEST_F(ListView, TreeTrianglesAndIndents)
{
    std::vector<Node> top;
    Node a{1};
    Node child{2};
    child.children.push_back(Node{3});
    a.children = {child, Node{4}};
    top.push_back(a);
    top.push_back(Node{5});
    h = std::make_unique<Harness>(top, list_harness::Options{});
    ASSERT_EQ(h->lst().rowCount, 5);
    Rect r;
    void *level = nullptr, *element = nullptr;
    // Row 1 (id 2) has children and lies at depth 1.
    LstTriClc(h->window(), &r, &level, &element, 1, 16, 9);
    EXPECT_EQ(Harness::id(element), 2);
    EXPECT_EQ(PavQdrGetLvl(level), 1);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.right, 36);
    EXPECT_EQ(r.top, h->rowHeight());
    // Below the maximum level: none.
    LstTriClc(h->window(), &r, &level, &element, 1, 16, 0);
    EXPECT_TRUE(EmptyRect(&r));
    // A row without children: empty, but the element is found.
    LstTriClc(h->window(), &r, &level, &element, 4, 0, 9);
    EXPECT_TRUE(EmptyRect(&r));
    EXPECT_EQ(Harness::id(element), 5);
    // The icon of a row at depth 2 is indented twice.
    Rect icon;
    LstTriClc(h->window(), &r, &level, &element, 2, 0, 9);
    LstIcnClc(h->window(), &icon, level);
    EXPECT_EQ(icon.left, 4 + 32);
}

// Drawing one row: off the page or hidden, nothing; a NULL element is found
// from the head of the list at the scroll value + page row.
TEST_F(ListView, UpdateOneDrawsOnlyRowsOnThePage)
{
    h = std::make_unique<Harness>(30, std::vector<int>{6});
    LstUpdAll(h->window());
    const std::vector<UInt32> page = h->listPixels();
    void *e = h->rowElement(2);
    h->setSelected(e, true);
    for (SInt32 row : {-1, 12, 13})
        LstUpdOne(h->window(), h->lst().container, e, row);
    EXPECT_EQ(h->listPixels(), page) << "rows off the page are not drawn";
    // The hidden element (id 6) is never drawn.
    void *hidden = static_cast<PavLst *>(h->lst().container)->head;
    while (Harness::id(hidden) != 6)
        hidden = static_cast<PavLstEmt *>(hidden)->next;
    LstUpdOne(h->window(), h->lst().container, hidden, 0);
    EXPECT_EQ(h->listPixels(), page);
    // Looked up from the head: page row 2 at scroll value 0 is the element.
    LstUpdOne(h->window(), h->lst().container, nullptr, 2);
    EXPECT_NE(Row(2),
              std::vector<UInt32>(page.begin() + long(2 * h->rowHeight() * (page.size() / 12 / h->rowHeight())),
                                  page.begin() + long(3 * h->rowHeight() * (page.size() / 12 / h->rowHeight()))));
    EXPECT_TRUE(h->matchesFullRedraw());
}

// The triangle is drawn pressed while a press on it is followed with the
// mouse inside.
TEST_F(ListView, PressedTriangleLook)
{
    std::vector<Node> top;
    Node a{1};
    a.children = {Node{2}};
    a.expanded = false;
    top.push_back(a);
    h = std::make_unique<Harness>(top, list_harness::Options{});
    LstUpdAll(h->window());
    const std::vector<UInt32> normal = Row(0);
    h->lst().triTracking = 1;
    h->lst().triInside = 1;
    LstUpdOne(h->window(), h->lst().container, h->lst().topElement, 0);
    const std::vector<UInt32> pressed = Row(0);
    EXPECT_NE(pressed, normal);
    h->lst().triInside = 0;
    LstUpdOne(h->window(), h->lst().container, h->lst().topElement, 0);
    EXPECT_EQ(Row(0), normal);
    h->lst().triTracking = 0;
    // Expanded: the other triangle.
    static_cast<PavQdrEmt *>(h->lst().topElement)->child->expanded = 1;
    LstUpdOne(h->window(), h->lst().container, h->lst().topElement, 0);
    EXPECT_NE(Row(0), normal);
}

}  // namespace
