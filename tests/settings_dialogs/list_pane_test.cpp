// Reordering the list pane's rows: where a dropped element lands and which
// row it then stands at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings_dialogs/dialog_list_pane.h"

namespace {

struct Move {
    const char *name;
    int dragged;  // index of the dragged element, -1 one of another list
    SInt32 target;
    SInt32 row;  // where it stands afterwards, -1 nothing moved
    const char *order;
};

class ListMoves : public ::testing::TestWithParam<Move> {};

TEST_P(ListMoves, ADropLandsBelowItsTarget)
{
    const Move &m = GetParam();
    static char names[] = "ABCD";
    PavLst *list = PavLstNew(0);
    PavLst *other = PavLstNew(0);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(PavLstCat(list, &names[i], 0), 0);
    EXPECT_EQ(PavLstCat(other, &names[0], 0), 0);
    PavLstEmt *dragged = other->head;
    for (PavLstEmt *e = list->head; m.dragged >= 0 && e; e = e->next)
        if (e->data == &names[m.dragged])
            dragged = e;
    EXPECT_EQ(DlgLstMov(list, dragged, m.target), m.row);
    std::string order;
    for (PavLstEmt *e = list->head; e; e = e->next)
        order += *static_cast<char *>(e->data);
    EXPECT_EQ(order, m.order);
    PavLstFre(list, PavLstFreEmt, 0);
    PavLstFre(other, PavLstFreEmt, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListMoves,
    ::testing::Values(Move{"ThirdOntoFirst", 2, 0, 1, "ACBD"}, Move{"FirstBelowTheLast", 0, 9, 3, "BCDA"},
                      Move{"FirstOntoThird", 0, 2, 2, "BCAD"}, Move{"AboveTheFirstCountsAsTheFirst", 3, -4, 1, "ADBC"},
                      Move{"OntoItself", 1, 1, -1, "ABCD"}, Move{"OntoTheRowJustAbove", 2, 1, -1, "ABCD"},
                      Move{"AnElementOfAnotherList", -1, 2, -1, "ABCD"}),
    [](const ::testing::TestParamInfo<Move> &i) { return std::string(i.param.name); });

}  // namespace
