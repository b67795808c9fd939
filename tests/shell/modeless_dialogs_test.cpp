// Building a tabbed dialog from several item lists and an embedding table,
// and the idle time of a modeless dialog.
#include "shell/modeless_dialogs.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "platform/resources/resources.h"
#include "shell/modal_dialogs.h"
#include "dialog_script.h"

namespace ds = dialog_script;

namespace {

// 'DITL' data: user items (containers) and static texts, in a column.
Handle Items(const std::vector<bool> &containers, SInt16 top)
{
    std::vector<UInt8> d;
    auto u16 = [&](int v) {
        d.push_back(UInt8(v >> 8));
        d.push_back(UInt8(v));
    };
    // The list starts with the number of items less one, so six items are written as 5.
    u16(int(containers.size()) - 1);
    for (size_t i = 0; i < containers.size(); i++) {
        const int t = top + int(i) * 4;
        // Four bytes are kept free in each item for the handle or control that the Dialog Manager
        // fills in.
        u16(0), u16(0);
        // A rectangle goes in as top, left, bottom, right. Each item is 4 high: with top 36 the
        // second one runs from 40 to 44.
        u16(t), u16(10), u16(t + 4), u16(200);
        if (containers[i]) {
            d.push_back(0);  // user item
            d.push_back(0);
        } else {
            // 136 is 8 for static text plus 128 for disabled. The length byte 1 and one letter are
            // followed by a pad byte, as item data must have an even length.
            d.push_back(136);  // static text, disabled
            d.push_back(1);
            d.push_back('x');
            d.push_back(0);  // pad
        }
    }
    Handle h = NewHandle(Size(d.size()));
    std::memcpy(*h, d.data(), d.size());
    return h;
}

// A hidden dialog of two items to append to.
DialogRef TwoButtons()
{
    // These two become items 1 and 2, so the first appended item is number 3, where the embedding
    // tables begin.
    Rect bounds{100, 100, 300, 400};
    Handle base = Items({false, false}, 0);
    DialogRef d = NewDialog(nullptr, &bounds, nullptr, false, kWindowModalDialogProc, reinterpret_cast<WindowRef>(-1),
                            false, 0, base);
    DisposeHandle(base);
    return d;
}

class ModelessDialogs : public ds::Fixture {
protected:
    void SetUp() override
    {
        ds::Fixture::SetUp();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/tovano-dialogs-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
    }
    void TearDown() override
    {
        // The resource file lies inside the folder removed next, so it is closed first; 0 means
        // the test opened none.
        if (file > 0)
            CloseResFile(file);
        // With an error code remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        ds::Fixture::TearDown();
    }
    std::string root;
    SInt16 file = 0;
};

// The mailbox-properties table: item lists 232 to 237 give items 3 to 36.
TEST_F(ModelessDialogs, EmbeddingFollowsTheTableInOrder)
{
    const std::string path = root + "/items.rsrc";
    FSSpec spec{};
    (void)PathToFSSpec(path.c_str(), &spec);  // fnfErr still fills it
    FSpCreateResFile(&spec, FOUR_CHAR_CODE("Qvut"), FOUR_CHAR_CODE("rsrc"), 0);
    ASSERT_EQ(ResError(), noErr);
    file = FSpOpenResFile(&spec, fsRdWrPerm);
    ASSERT_GT(file, 0);
    // Items 3..36; containers 3, 6, 15, 24, 27, 28 and 31.
    const std::vector<int> containerItems = {3, 6, 15, 24, 27, 28, 31};
    // List n covers the items from firstOf[n] up to, but not including, firstOf[n + 1]. List 0 has
    // items 3 to 8 as resource 232, and list 5 has 33 to 36 as 237; the final 37 only closes the
    // last range.
    const int firstOf[] = {3, 9, 15, 21, 27, 33, 37};
    for (int list = 0; list < 6; list++) {
        std::vector<bool> kinds;
        for (int item = firstOf[list]; item < firstOf[list + 1]; item++)
            kinds.push_back(std::find(containerItems.begin(), containerItems.end(), item) != containerItems.end());
        // AddResource hands the handle over to the open resource file, so it is not disposed here.
        AddResource(Items(kinds, SInt16(firstOf[list] * 4)), FOUR_CHAR_CODE("DITL"), SInt16(232 + list), nullptr);
        ASSERT_EQ(ResError(), noErr);
    }
    UpdateResFile(file);

    DialogRef d = TwoButtons();
    ASSERT_NE(d, nullptr);
    // Each row is a container and the first and last item to put inside it, and a row of zeros
    // ends the table. Rows apply in order and a later one wins: item 7 goes into 3 by the first
    // row and then into 6 by the second, so an inner container's row must follow the one that
    // holds it.
    static const DlgHerEnt kTable[] = {{3, 6, 36},   {6, 7, 14},   {15, 16, 23}, {27, 28, 33},
                                       {28, 29, 30}, {31, 32, 33}, {24, 25, 26}, {0, 0, 0}};
    DlgHerInt(d, kTable, 232, 237);
    // Two items of the dialog plus 34 appended ones.
    ASSERT_EQ(CountDITL(d), 36);
    // Turns the parent control back into an item number by comparing it with every item's control.
    // No match means the item sits directly in the root.
    auto parentOf = [&](int item) {
        ControlRef parent = nullptr;
        EXPECT_EQ(GetSuperControl(DlgItmCtl(d, SInt16(item)), &parent), noErr);
        for (int i = 1; i <= 36; i++)
            if (DlgItmCtl(d, SInt16(i)) == parent)
                return i;
        return 0;  // the root
    };
    struct Case {
        int item, parent;
    } cases[] = {
        {3, 0},   {4, 0},  {5, 0},   {6, 3},   {7, 6},   {14, 6},  {15, 3},  {16, 15}, {23, 15}, {24, 3}, {25, 24},
        {26, 24}, {27, 3}, {28, 27}, {29, 28}, {30, 28}, {31, 27}, {32, 31}, {33, 31}, {34, 3},  {36, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parentOf(c.item), c.parent) << "item " << c.item;
    DisposeDialog(d);
}

TEST_F(ModelessDialogs, MissingListsAreSkipped)
{
    DialogRef d = TwoButtons();
    ASSERT_NE(d, nullptr);
    static const DlgHerEnt kTable[] = {{3, 4, 5}, {0, 0, 0}};
    // No lists have these numbers, so the table's row speaks of items 3 to 5 that never come to
    // exist.
    DlgHerInt(d, kTable, 7001, 7003);
    EXPECT_EQ(CountDITL(d), 2);
    // A missing dialog has to be tolerated; the test only needs this call to return.
    DlgHerInt(nullptr, kTable, 232, 237);
    DisposeDialog(d);
}

}  // namespace
