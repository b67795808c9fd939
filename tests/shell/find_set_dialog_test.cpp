// The dialog that deletes saved find sets: the sets listed in their order,
// OK deleting exactly the selected ones, Cancel or no selection deleting
// nothing.
#include "shell/find_set_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/lists.h"
#include "platform/controls/controls.h"
#include "platform/controls/list_manager.h"
#include "platform/host/key_codes.h"
#include "shell/modal_dialogs.h"
#include "store/find_sets.h"
#include "dialog_script.h"
#include "tests/platform/events/host_script.h"

namespace ds = dialog_script;
namespace hs = host_script;

namespace {

// Item 3 of the dialog is the list box, and its list handle is read through the control's data. If
// that fails the expectation is recorded and null is returned.
ListHandle List(DialogRef d)
{
    ListHandle list = nullptr;
    EXPECT_EQ(GetControlData(DlgItmCtl(d, 3), kControlEntireControl, kControlListBoxListHandleTag, sizeof list, &list, nullptr), noErr);
    return list;
}

std::vector<std::string> Rows(DialogRef d)
{
    std::vector<std::string> rows;
    ListHandle list = List(d);
    ListBounds b;
    GetListDataBounds(list, &b);
    for (SInt16 r = 0; r < b.bottom; r++) {
        char cell[256];
        // LGetCell takes the buffer's capacity in len and returns the cell's length there, so it
        // has to be set again for each row. Otherwise a short name would limit the next one.
        SInt16 len = sizeof cell;
        LGetCell(cell, &len, Cell{r, 0}, list);
        rows.emplace_back(cell, size_t(len));
    }
    return rows;
}

Point RowPoint(DialogRef d, SInt16 row)
{
    Rect cell;
    LRect(&cell, Cell{row, 0}, List(d));
    Rect w;
    EXPECT_EQ(GetWindowBounds(GetDialogWindow(d), kWindowContentRgn, &w), noErr);
    // The cell is in the window's own coordinates and the click needs screen coordinates, so the
    // content area's corner is added. With the content top at 100 and a cell from 16 to 32, the
    // click lands at 124.
    return Point{SInt16(w.top + (cell.top + cell.bottom) / 2), SInt16(w.left + cell.left + 20)};
}

// The find sets live in the global store that all tests share, so each test begins with the same
// four and leaves none behind.
class FindSetDialog : public ds::Fixture {
protected:
    void SetUp() override
    {
        ds::Fixture::SetUp();
        ASSERT_NE(global_fnd, nullptr);
        Clear();
        for (const char *name : {"Work", "Family", "Lists", "Archive"}) {
            FndSet *set = FleFndNew();
            ASSERT_NE(set, nullptr);
            set->name = strdup(name);
            ASSERT_EQ(PavLstCat(global_fnd->list, set, 0), 0);
        }
        // Building the sets may mark the store as changed. Clearing the mark here means that a
        // later 1 comes from the dialog.
        global_fnd->dirty = 0;
    }
    void TearDown() override
    {
        Clear();
        global_fnd->dirty = 0;
        ds::Fixture::TearDown();
    }
    static void Clear()
    {
        // The loop ends only because FleFndDel takes the set with that name off the list, which
        // brings the next one to the head.
        while (global_fnd->list->head)
            FleFndDel(static_cast<FndSet *>(global_fnd->list->head->data)->name);
    }
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (PavLstEmt *e = global_fnd->list->head; e; e = e->next)
            names.emplace_back(static_cast<FndSet *>(e->data)->name);
        return names;
    }
};

TEST_F(FindSetDialog, OkDeletesTheSelectedSets)
{
    std::vector<std::string> rows;
    // The script has to be set before DlgDel, which returns only when the dialog is over. The rows
    // are read in it because the list is gone afterwards.
    onShown([&](DialogRef d, SInt16 id) {
        EXPECT_EQ(id, kDlgDelDlg);
        rows = Rows(d);
        hs::click(RowPoint(d, 1));
        // The Command key adds row 3 to the selection and keeps row 1. Row 2 between them stays
        // unselected, so "Lists" must survive.
        hs::click(RowPoint(d, 3), cmdKey);
        ds::settle();
        ds::snap(d, "delete_find_sets_en");
        hs::key(kVK_Return, 0x0D);
    });
    DlgDel();
    EXPECT_EQ(rows, (std::vector<std::string>{"Work", "Family", "Lists", "Archive"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Work", "Lists"}));
    EXPECT_EQ(global_fnd->dirty, 1);
    EXPECT_EQ(FrontWindow(), nullptr);
}

TEST_F(FindSetDialog, CancelOrNoSelectionDeletesNothing)
{
    struct Case {
        const char *what;
        std::function<void(DialogRef)> answer;
    } cases[] = {
        {"OK without a selection", [](DialogRef d) { hs::click(ds::centre(d, 1)); }},
        {"Cancel after a selection",
         [](DialogRef d) {
             hs::click(RowPoint(d, 0));
             hs::key(kVK_Escape, 0x1B);
         }},
        {"no one answers", [](DialogRef d) { hs::click(RowPoint(d, 2)); }},
    };
    // The sets are not rebuilt between the cases. Each one must leave all four for the next to
    // start from the same state.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        onShown([&](DialogRef d, SInt16) { c.answer(d); });
        DlgDel();
        EXPECT_EQ(Names().size(), 4u);
        EXPECT_EQ(global_fnd->dirty, 0);
    }
}

TEST_F(FindSetDialog, JapaneseScreenshot)
{
    language(1000);
    // A name in the interface's script: 日本.
    FndSet *last = static_cast<FndSet *>(global_fnd->list->tail->data);
    // The name is heap memory owned by the set, so the old one is freed and the new one is made
    // with strdup, as in SetUp. The bytes are Shift-JIS, two for each character.
    free(last->name);
    last->name = strdup("\x93\xFA\x96\x7B");
    onShown([&](DialogRef d, SInt16) {
        hs::click(RowPoint(d, 3));
        ds::settle();
        ds::snap(d, "delete_find_sets_ja");
        hs::key(kVK_Return, 0x0D);
    });
    DlgDel();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Work", "Family", "Lists"}));
}

}  // namespace
