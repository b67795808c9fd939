// Screenshots for a person to look at: a list of 100,000 messages and a
// thread tree, each shown active and inactive (build/test/screenshots/).
#include <gtest/gtest.h>

#include <memory>

#include "platform/system/system.h"
#include "shell/global_records.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"
#include "tests/views/list_harness.h"
#include "views/list_view.h"
#include "shell/scroll_values.h"

namespace hs = host_script;
using list_harness::Harness;
using list_harness::Node;

namespace {

// Builds 14 top rows with ids counted up from 500. Even rows and row 5 get two children, the first
// with two of its own; levels with t % 3 == 1 are collapsed, so threads 4 and 10 hide their
// replies. That leaves 38 rows, more than the page of 22.
std::vector<Node> Threads()
{
    std::vector<Node> top;
    int id = 500;
    for (int t = 0; t < 14; t++) {
        Node n{id++};
        n.expanded = t % 3 != 1;
        if (t % 2 == 0 || t == 5) {
            Node reply{id++};
            reply.children = {Node{id++}, Node{id++}};
            n.children = {reply, Node{id++}};
        }
        top.push_back(n);
    }
    return top;
}

TEST(ListScreenshot, AHundredThousandRowsAndAThreadTree)
{
    list_harness::Begin();
    {
        list_harness::Options lo;
        lo.bounds = Rect{60, 30, 0, 800};
        lo.pageRows = 30;
        lo.header = 20;
        // The first byte is the Pascal string's length, 0x15 for 21 characters, and must change
        // with the text.
        lo.title = reinterpret_cast<const unsigned char *>("\x15Inbox \xD1 100,000 mails");
        Harness list(100000, {}, lo);
        CtlLngSetVal(list.lst().vScroll, 48210);
        // Refreshes the cached page rows after the value was set directly.
        LstInt(list.window());
        for (int r : {48213, 48214, 48215, 48216, 48222})
            list.setSelected(list.rowElement(r), true);
        // Selecting elements directly bypasses the counters, so they are set by hand to match the
        // five rows.
        list.count = 5;
        list.current = 48222;
        LstUpdAll(list.window());

        list_harness::Options to;
        to.bounds = Rect{300, 560, 0, 1240};
        to.pageRows = 22;
        to.header = 20;
        to.title = reinterpret_cast<const unsigned char *>("\x07Threads");
        Harness tree(Threads(), to);
        // Backdates the last click so the next one is not taken for a double click.
        global_gen->lst_click = TickCount() - 1000;
        hs::click(tree.rowPoint(2));
        tree.settle();
        hs::click(tree.rowPoint(9), 0x100);
        tree.settle();
        ASSERT_TRUE(IsWindowHilited(tree.window()));
        EXPECT_TRUE(tree.matchesFullRedraw());
        window_loop::screenshot("list_view_tree_active");

        // The windows overlap, so this swaps both the active look and which one is covered.
        SelectWindow(list.window());
        list.settle(10);
        ASSERT_TRUE(IsWindowHilited(list.window()));
        ASSERT_FALSE(IsWindowHilited(tree.window()));
        EXPECT_TRUE(list.matchesFullRedraw());
        EXPECT_TRUE(tree.matchesFullRedraw());
        window_loop::screenshot("list_view_list_active");
    }
    // The inner scope has already destroyed both harnesses, before the shared world goes.
    list_harness::End();
}

}  // namespace
