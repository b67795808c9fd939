// The building blocks of the menus (appending items taken as they stand,
// deleting them with their submenus, enabling by mask, texts from string
// lists) and the title-bar path of a folder window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "folder_windows/folder_windows.h"
#include "platform/menus/menu_drawing.h"
#include "shell/global_records.h"
#include "shell/mailbox_menus.h"
#include "shell/menu_commands.h"
#include "shell/menu_dispatch.h"
#include "shell/menu_items.h"
#include "shell/window_stand_ins.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/menu_fixture.h"

namespace {

class MenuItems : public MenuTest {};

// Every call fills the same static buffer, so a result is good only until the next call and two
// cannot be used in one expression.
const unsigned char *P(const char *s)
{
    static unsigned char buf[256];
    buf[0] = UInt8(std::strlen(s));
    std::memcpy(buf + 1, s, buf[0]);
    return buf;
}

TEST_F(MenuItems, ItemsAreTakenAsTheyStand)
{
    MenuRef m = NewMenu(300, P("Test"));
    // A leading "-" would make the Menu Manager draw a dividing line, so such texts are expected
    // with a space in front. The second text is full of characters that AppendMenu would read as
    // instructions.
    struct Case {
        const char *text;
        const char *shown;
    } cases[] = {
        {"Plain", "Plain"}, {"semi;colon (and) ^1 !x <B /K", "semi;colon (and) ^1 !x <B /K"},
        {"-", " -"},        {"-- list", " -- list"},
        {"", ""},
    };
    SInt16 item = 1;
    for (const Case &c : cases) {
        // The reference value needs more than 32 bits, so one cut to a long word would show up in
        // the comparison below.
        MnuAddItm(m, item, c.text, nullptr, MnuCmdQut(7), URefCon(0x1234567890ull + item), checkMark);
        EXPECT_EQ(MnuItemBytes(m, UInt16(item)), c.shown) << c.text;
        EXPECT_EQ(MnuGetCmd(m, 0, item), MnuCmdQut(7));
        EXPECT_EQ(MnuGetRef(m, 0, item), URefCon(0x1234567890ull + item)) << "reference values are pointer-sized";
        CharParameter mark = 0;
        GetItemMark(m, UInt16(item), &mark);
        EXPECT_EQ(mark, checkMark);
        item++;
    }
    // The counted text wins; neither text makes a line.
    MnuAddItm(m, item++, "ignored", P("Counted"), 0, 0, noMark);
    EXPECT_EQ(MnuItemBytes(m, UInt16(item - 1)), "Counted");
    // A dividing line cannot be chosen, so being disabled is the sign that one was made.
    MnuAddItm(m, item++, nullptr, nullptr, 0, 0, noMark);
    EXPECT_FALSE(IsMenuItemEnabled(m, UInt16(item - 1)));
    // A long text is cut at 255 bytes.
    std::string longText(400, 'x');
    MnuAddItm(m, item, longText.c_str(), nullptr, 0, 0, noMark);
    EXPECT_EQ(MnuItemBytes(m, UInt16(item)), std::string(255, 'x'));
    // Enabling by mask: bit i for item i.
    MnuSetFlg(m, (1u << 1) | (1u << 3));
    EXPECT_TRUE(IsMenuItemEnabled(m, 1));
    // The mask is binary 1010, so items 1 and 3 are on, and item 2 goes off because its bit is
    // clear.
    EXPECT_FALSE(IsMenuItemEnabled(m, 2));
    EXPECT_TRUE(IsMenuItemEnabled(m, 3));
    MnuItmEna(m, 2);
    EXPECT_TRUE(IsMenuItemEnabled(m, 2));
    MnuItmDis(m, 2);
    EXPECT_FALSE(IsMenuItemEnabled(m, 2));
    // Texts from a string list of the user's language.
    global_gen->lng_base = 2000;
    MnuAdjItm(m, 1, true, 304, 2, 1);
    EXPECT_EQ(MnuUtf8(MnuItemBytes(m, 1), 2000), "Mit Vorlage antworten");
    // Set back by hand: global_gen is shared by all tests and TearDown does not restore the
    // language base.
    global_gen->lng_base = 0;
    Str255 title;
    MnuGetTtl(m, title);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(title + 1), title[0]), "Test");
    // The menu holds eight items here: five cases, the counted text, the line and the long text.
    // Two remain, so MnuDelItm removes the given item and everything after it.
    MnuDelItm(m, 3);
    EXPECT_EQ(CountMenuItems(m), 2);
    DisposeMenu(m);
    // None of these mind a missing menu.
    MnuAddItm(nullptr, 1, "x", nullptr, 0, 0, noMark);
    MnuDelItm(nullptr, 1);
    MnuSetFlg(nullptr, ~0u);
    EXPECT_EQ(MnuSetIcn(nullptr, 1, 150), nullptr);
}

// Kept outside the test so that the callback lambda can reach it without a capture.
std::vector<URefCon> released;

TEST_F(MenuItems, DeletingWithSubmenusDisposesThemAndReleasesTheirValues)
{
    released.clear();
    MenuRef top = NewMenu(301, P("Top"));
    MenuRef sub = NewMenu(302, P("Sub"));
    MenuRef subsub = NewMenu(303, P("SubSub"));
    // GetMenuHandle finds only inserted menus, and the checks after the deletion rely on it. The
    // top menu is never inserted, so the test disposes it itself.
    for (MenuRef m : {sub, subsub})
        InsertMenu(m, kInsertHierarchicalMenu);
    MnuAddItm(top, 1, "keep", nullptr, 0, 11, noMark);
    MnuAddItm(top, 2, "parent", nullptr, 0, 12, noMark);
    EXPECT_EQ(SetMenuItemHierarchicalID(top, 2, 302), noErr);
    MnuAddItm(sub, 1, "inner parent", nullptr, 0, 21, noMark);
    EXPECT_EQ(SetMenuItemHierarchicalID(sub, 1, 303), noErr);
    MnuAddItm(subsub, 1, "leaf", nullptr, 0, 31, noMark);
    MnuAddItm(subsub, 2, "line", nullptr, 0, 0, noMark);
    // Gives the deletion an item with an icon to deal with, in the deepest menu.
    EXPECT_NE(MnuSetIcn(subsub, 1, 150), nullptr);
    MnuDelItmHer(top, 301, 2, false, [](URefCon r) { released.push_back(r); });
    EXPECT_EQ(CountMenuItems(top), 1);
    EXPECT_EQ(GetMenuHandle(302), nullptr);
    EXPECT_EQ(GetMenuHandle(303), nullptr);
    // Values come deepest first: the leaf's 31, then 21 of the item that opened its menu, then 12
    // of the deleted item. The line's value of 0 is not reported, and 11 belongs to the item that
    // stays.
    EXPECT_EQ(released, (std::vector<URefCon>{31, 21, 12}));
    DisposeMenu(top);
}

TEST_F(MenuItems, ThePathOfAFolderWindowOpensAParent)
{
    Build();
    Mbx *a = AddMailbox("Alpha", kMbxIdnTop);
    Mbx *b = AddMailbox("Beta", a->id);
    Mbx *c = AddMailbox("Gamma", b->id);
    for (Mbx *m : {a, b, c})
        GiveTable(m);
    WindowRef w = WinFolOpn(c, true);
    ASSERT_NE(w, nullptr);
    Rect text;
    ASSERT_EQ(GetWindowBounds(w, kWindowTitleTextRgn, &text), noErr);
    // Gamma, Beta, Alpha: the third row.
    MenuRef probe = NewMenu(kMnuPth, P(""));
    AppendMenu(probe, P("Gamma;Beta;Alpha"));
    OpenMenu layout = MDLayout(probe, Point{0, 0});
    DisposeMenu(probe);
    // The row height is measured from a layout of the same three names, so the test does not
    // depend on font metrics.
    const int row = layout.rowRects[1].top - layout.rowRects[0].top;
    // With rows 16 high this is 32 + 8 = 40 below the title, the middle of the third row. The rows
    // are counted from the bottom of the title text.
    Point onAlpha{SInt16(text.bottom + 2 * row + row / 2), SInt16(text.left + 20)};
    // The whole gesture, a Command press on the title text and a release on Alpha, is queued
    // before MnuPth runs and tracks it.
    host_script::down(Point{SInt16(text.bottom - 4), SInt16(text.left + 5)}, cmdKey);
    host_script::move(onAlpha);
    host_script::up(onAlpha);
    MnuPth(w, c);
    EXPECT_EQ(WinFolGetMbxIdd(WinFrtWin(1)), a->id);
    EXPECT_EQ(GetMenuHandle(kMnuPth), nullptr) << "the popup is made and disposed per use";
    // A virtual mailbox has no path.
    MnuPth(w, FleMbxFndBid(kMbxIdnEntire, nullptr, nullptr));
    // Alpha's window is still in front, so the second call opened nothing.
    EXPECT_EQ(WinFolGetMbxIdd(WinFrtWin(1)), a->id);
}

TEST_F(MenuItems, ReleasingOnAParentWithoutAMailboxCommandDoesNothing)
{
    Build();
    // A window in front gives a wrongly sent command somewhere to arrive, where cmd_count would
    // show it.
    WindowRef w = WinStdNew(kWinKndCmp, P("Draft"));
    // Edit > Add Header Field is a parent: released on it, nothing is chosen.
    const long result = MnuChooseByMouse(MnuIdBas(kMnuEdt), {21});
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(MnuSel(SInt32(result)));
    EXPECT_EQ(reinterpret_cast<WinStdRfc *>(WinRfcGet(w))->cmd_count, 0u);
}

}  // namespace
