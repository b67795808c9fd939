// A list window for the list view's tests: a flat list or a thread tree in a
// real headless window, driven by posted clicks, keys and scroll-bar presses,
// and a brute-force model of what the rows and the selection must be, built
// by walking the records directly (not through the list view's callbacks).
#pragma once

#include <string>
#include <vector>

#include "foundation/lists.h"
#include "foundation/tree_lists.h"
#include "shell/window_base.h"

namespace list_harness {

// One top-level row of a tree fixture: its children (a nested vector gives
// grandchildren), whether its level is expanded, and which ids are hidden.
struct Node {
    Node(int i) : id(i) {}
    int id;
    bool hidden = false;
    bool expanded = true;
    std::vector<Node> children;
};

struct Options {
    int pageRows = 12;
    Rect bounds{60, 40, 0, 560};  // top, left; bottom from the page rows; right
    bool tree = false;
    bool withChildren = true;
    SInt16 header = 0;  // a column header of this height above the rows
    const unsigned char *title = reinterpret_cast<const unsigned char *>("\x05Inbox");
};

class Harness {
public:
    // A flat list of `rows` elements (ids 0..rows-1), the ids in `hidden`
    // carrying the hidden bit.
    Harness(int rows, const std::vector<int> &hidden, Options options = {});
    // A tree.
    Harness(const std::vector<Node> &top, Options options);
    ~Harness();
    Harness(const Harness &) = delete;
    Harness &operator=(const Harness &) = delete;

    WindowRef window() const { return window_; }
    WinLst &lst() const;
    SInt16 rowHeight() const;
    // Every element in list order (collapsed levels and hidden elements too).
    std::vector<void *> listOrder() const;
    // The rows: visible elements reached through expanded levels.
    std::vector<void *> rows() const;
    // The element's own id.
    static int id(void *element);
    bool selected(void *element) const;
    void setSelected(void *element, bool on);
    // Elements toggled along with `element` (its subtree when its level is
    // collapsed and the list is a tree), the element excluded.
    std::vector<void *> subtree(void *element) const;
    // The ids of the selected elements, in list order.
    std::vector<int> selectedIds() const;
    // The element at an absolute row; NULL beyond the rows.
    void *rowElement(int absRow) const;

    // The global point of the middle of an absolute row's text.
    Point rowPoint(int absRow) const;
    // The scroll bar's parts in global coordinates.
    Point barPoint(SInt16 part) const;
    Rect barRect() const;

    // Posts, then runs the loop until the queue is empty.
    void settle(int passes = 6);

    // The window's pixels inside the list rectangle.
    std::vector<UInt32> listPixels() const;
    // True when the window's buffer equals what a full redraw of the page
    // (LstUpdAll) makes of the same state; the redraw is kept.
    ::testing::AssertionResult matchesFullRedraw();

    // The window's counters.
    SInt32 count = 0;
    SInt32 current = 0;
    int relayouts = 0;
    int opened = 0;
    bool withChildren = true;

    void relayout();

private:
    void make(const Options &options);
    PavLst *flat_ = nullptr;
    PavQdr *tree_ = nullptr;
    Options options_;
    WindowRef window_ = nullptr;
};

// The row height of the fixtures' lists.
constexpr SInt16 kRowHeight = 18;
// A fresh headless screen with the program's records and the shared
// offscreen world; End disposes of the world and closes every window.
void Begin();
void End();

// The harness whose window is front (the slots reach it through this).
Harness *current();

}  // namespace list_harness
