// Pictures for a person to look at (build/test/screenshots/): a toolbar of
// the program's own controls in every face and state, a popup button open
// on its menu with a submenu and check marks, and two lists under a drag,
// one framed and one with the insertion bar.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/menus/menu_drawing.h"
#include "platform/quickdraw/quickdraw.h"
#include "tests/platform/events/host_script.h"
#include "shell/global_records.h"
#include "shell/read_patterns.h"
#include "tests/shell/window_loop.h"
#include "tests/views/control_fixture.h"
#include "views/custom_contents.h"
#include "views/custom_drawing.h"
#include "views/list_drag_feedback.h"
#include "views/list_view.h"
#include "shell/scroll_values.h"

namespace {

using control_fixture::ControlWindow;
using list_harness::Harness;

// Lays out three scenes for screenshots that a person judges, with a few assertions on what a
// program can check. Add makes a control through the fixture and writes its look straight into the
// record, which draws nothing by itself, so a scene sets up its records first and then draws.
// Pressed buttons and the open menu are staged by hand, because live tracking would run on until
// the mouse is released instead of leaving the state on screen. What a scene opens is captured
// before it is taken down.
const unsigned char *P(const char *s) { return reinterpret_cast<const unsigned char *>(s); }

struct Button {
    const char *title;
    SInt16 icon;
    bool popup;
};

class ControlsScreenshot : public ControlWindow {
protected:
    void TearDown() override
    {
        // global_win outlives the test, so the patterns are disposed and their pointers nulled; a
        // later test would otherwise find dead handles. Null entries are skipped, for scenes that
        // made no patterns.
        for (PixPatHandle *p : {&global_win->pat_red, &global_win->pat_bar}) {
            if (*p)
                DisposePixPat(*p);
            *p = nullptr;
        }
        ControlWindow::TearDown();
    }
    ControlRef Add(Rect b, const char *title, UInt16 face, UInt16 flags, SInt16 icon = 128)
    {
        ControlRef c = Make(b, title);
        PavCtlErf *r = PavCtlErfGet(c);
        r->face = face;
        r->flags = flags;
        r->iconIds[0] = icon;
        r->menuIds[0] = 501;
        return c;
    }
};

TEST_F(ControlsScreenshot, EveryFaceInEveryState)
{
    PatSetWinRed();
    SizeWindow(window, 980, 330, true);
    MoveWindow(window, 40, 60, true);
    SetWTitle(window, P("\x0D"
                        "Toolbar faces"));
    Clear();
    const Button bar[] = {{"Get Mail", 208, false}, {"Send", 212, false},   {"Forward", 203, false},
                          {"Trash", 205, false},    {"Filter", 206, false}, {"Move", 207, true}};
    const int buttons = int(sizeof bar / sizeof bar[0]);
    const char *states[4] = {"inactive", "disabled", "normal", "pressed"};
    // Hilite 255 is inactive and 254 disabled. The pressed row has hilite 0 like the normal one,
    // since its look comes from the toggle set further down.
    const UInt16 hilites[4] = {255, 254, 0, 0};
    for (int s = 0; s < 4; s++) {
        const SInt16 top = SInt16(8 + s * 80);
        // The toolbar band behind the buttons.
        Rect band{top, 0, SInt16(top + 48), 980};
        FillCRect(&band, global_win->pat_bar);
        std::vector<ControlRef> row;
        for (int i = 0; i < buttons; i++) {
            Rect b{top, SInt16(4 + i * 56), SInt16(top + 48), SInt16(4 + i * 56 + 52)};
            UInt16 flags = 0;
            ControlRef c = Add(b, bar[i].title, 0, 0);
            // Only the last button gets the underlined face. The call replaces the record's flags,
            // so the extra ones are added afterwards to what it left; set earlier they would be
            // lost.
            WinCtlTolCtsSet(window, PavCtlErfGet(c), 0x11A, i == buttons - 1);
            flags = PavCtlErfGet(c)->flags | kPavFlgPrsMov;
            if (bar[i].popup)
                flags |= s == 3 ? kPavFlgTri | kPavFlgIcnR : kPavFlgPop | kPavFlgIcnR;
            PavCtlErfGet(c)->flags = flags;
            PavCtlErfGet(c)->iconIds[0] = bar[i].icon;
            row.push_back(c);
        }
        SInt16 x = SInt16(4 + buttons * 56 + 8);
        // Hands out rectangles from left to right by moving the captured x. It starts at 4 + 6 *
        // 56 + 8 = 348, so the first control spans 348 to 412 and the next begins at 418.
        auto next = [&](SInt16 w) {
            Rect b{SInt16(top + 12), x, SInt16(top + 34), SInt16(x + w)};
            x = SInt16(x + w + 6);
            return b;
        };
        row.push_back(
            Add(next(64), "Sort", kPavFacBev, kPavFlgTtl | kPavFlgIcn | (s == 3 ? kPavFlgTri : kPavFlgPop), 228));
        row.push_back(Add(next(70), "Options", kPavFacRbv, kPavFlgTtl | (s == 3 ? kPavFlgTri : kPavFlgPop)));
        row.push_back(Add(next(70), "Subject", kPavFacSep, kPavFlgTtl));
        row.push_back(Add(next(56), "Date", kPavFacAcc, kPavFlgTtl));
        row.push_back(Add(next(40), "", kPavFacFrm, kPavFlgIcn, 205));
        ControlRef progress = Add(next(90), "", kPavFacPgs, 0);
        SetControl32BitMaximum(progress, 100);
        SetControl32BitValue(progress, 35 + s * 20);
        row.push_back(progress);
        for (ControlRef c : row) {
            if (s == 3) {
                // Pressed: held on by a one-way toggle, so that no popup runs.
                PavCtlErfGet(c)->flags |= kPavFlgTglOn;
                PavCtlErfGet(c)->toggle = 1;
            }
            HiliteControl(c, ControlPartCode(hilites[s]));
            Draw1Control(c);
        }
        SetPortWindowPort(window);
        TextFont(1);
        TextSize(10);
        MoveTo(8, SInt16(top + 64));
        Str255 label;
        label[0] = UInt8(std::strlen(states[s]));
        std::memcpy(label + 1, states[s], label[0]);
        DrawString(label);
    }
    window_loop::screenshot("controls_toolbar_faces");
    // The last button's underline and a pressed background made it.
    EXPECT_EQ(Px(SInt16(4 + 5 * 56 + 20), SInt16(8 + 3 * 80 + 47)), control_fixture::Gry(0x7000));
}

TEST_F(ControlsScreenshot, AnOpenPopupWithASubmenuAndCheckMarks)
{
    SizeWindow(window, 520, 260, true);
    SetWTitle(window, P("\x06Inbox"));
    Clear();
    MenuRef menu = NewMenu(501, P("\x04Move"));
    // The menu string has its own marks: a semicolon parts items, a leading parenthesis disables
    // one, a hyphen is a separator line, and a slash with 0x1B announces a submenu. Counting the
    // separator, Archive is item 6, Projects 7 and Trash 8.
    AppendMenu(menu, P("\x36"
                       "Inbox;Outbox;Drafts;(Sent;-;Archive/\x1B;Projects/\x1B;Trash"));
    EXPECT_EQ(SetMenuItemHierarchicalID(menu, 6, 502), noErr);
    EXPECT_EQ(SetMenuItemHierarchicalID(menu, 7, 503), noErr);
    MenuRef archive = NewMenu(502, P("\x07"
                                     "Archive"));
    AppendMenu(archive, P("\x0E"
                          "2024;2025;2026"));
    MenuRef projects = NewMenu(503, P("\x08Projects"));
    AppendMenu(projects, P("\x0B"
                           "Tovano;Home"));
    for (MenuRef m : {menu, archive, projects})
        InsertMenu(m, kInsertHierarchicalMenu);
    SetItemMark(menu, 1, checkMark);
    SetItemMark(archive, 3, checkMark);
    Rect b{20, 20, 42, 140};
    ControlRef c = Add(b, "Move to", kPavFacBev, kPavFlgTtl | kPavFlgPop | kPavFlgIcn, 207);
    PavCtlErf *r = PavCtlErfGet(c);
    // masks[0] is for the menu itself and masks[1] for its first submenu. Bit n stands for item n,
    // and a cleared bit disables it.
    r->masks[0] = ~(UInt32(1) << 8);  // Trash is not a destination here
    r->masks[1] = ~(UInt32(1) << 1);  // nor the archive of 2024
    // A press released outside the menu: the masks are applied and nothing
    // is chosen.
    Point at = Global(Mid(b));
    // Both events are posted before the tracking starts. The press is taken off the queue first,
    // so TrackControl finds the release waiting and returns.
    host_script::down(at);
    host_script::up(Global(Point{200, 480}));
    EventRecord e;
    ASSERT_TRUE(host_script::next(mDownMask, &e));
    TrackControl(c, Mid(b), nullptr);
    EXPECT_EQ(r->noChoice, 1);
    EXPECT_FALSE(IsMenuItemEnabled(menu, 8));
    EXPECT_FALSE(IsMenuItemEnabled(archive, 1));

    // The same popup held open on Archive, 2026.
    Clear();
    Draw1Control(c);
    SetPortWindowPort(window);
    Rect pressed = b;
    DrawBack(&pressed, r, kPavSttPrs, 32);
    DrawFace(&pressed, r, kPavSttPrs, 32, c);
    Rect icon;
    DrawIcon(&pressed, r, kPavSttPrs, &icon, c);
    DrawTitl(&pressed, r, kPavSttPrs, &icon, c);
    DrawTrgl(&pressed, r, kPavSttPrs);
    Point corner = Global(Point{b.bottom, SInt16(b.left + 1)});
    // The first layout only measures how far the first row lies below the menu's top; the second
    // is raised by that much, so that the row lands at the corner under the button.
    OpenMenu probe = MDLayout(menu, Point{0, 0});
    OpenMenu open = MDLayout(menu, Point{SInt16(corner.v - MDRowOffset(probe, 0)), corner.h});
    MDPush(open);
    // Levels and rows count from 0 here, so row 5 is item 6, Archive; the later 1, 2 picks 2026 in
    // the submenu.
    MDSelect(0, 5);
    const Rect &parent = open.rowRects[5];
    OpenMenu sprobe = MDLayout(archive, Point{0, 0});
    MDPush(MDLayout(archive, Point{SInt16(parent.top - MDRowOffset(sprobe, 0)), SInt16(open.frame.right - 3)}));
    MDSelect(1, 2);
    window_loop::screenshot("controls_popup_open");
    MDCloseFrom(0);
    for (MenuRef m : {menu, archive, projects}) {
        DeleteMenu(GetMenuID(m));
        DisposeMenu(m);
    }
}

TEST_F(ControlsScreenshot, ListsUnderADrag)
{
    HideWindow(window);
    list_harness::Options framed;
    framed.bounds = Rect{60, 30, 0, 620};
    framed.pageRows = 20;
    framed.header = 20;
    framed.title = P("\x0D"
                     "Drop messages");
    Harness a(200, {}, framed);
    CtlLngSetVal(a.lst().vScroll, 40);
    LstInt(a.window());
    LstUpdAll(a.window());

    list_harness::Options reorder;
    reorder.bounds = Rect{160, 660, 0, 1240};
    reorder.pageRows = 14;
    reorder.header = 20;
    reorder.title = P("\x0A"
                      "Signatures");
    Harness b(9, {}, reorder);
    // The frame of a drop over the front list, the bar in the other one (the
    // window made last deactivated the first, which redrew its rows).
    a.lst().dragAccepted = 1;
    DrgHdrHilShw(a.window());
    b.lst().dragShown = 0;
    DrgHdrDrwLin(b.window(), 4);
    EXPECT_EQ(b.lst().dragShown, 1);
    window_loop::screenshot("controls_drag_feedback");
    // The bar works as a toggle: drawing it again at the same row takes it off, and the window
    // must then match a full redraw.
    DrgHdrDrwLin(b.window(), 4);
    EXPECT_TRUE(b.matchesFullRedraw());
    WinLst &l = a.lst();
    // Showing the frame left a region in dragHilite; it is freed and cleared here, while the list
    // still exists.
    DisposeRgn(l.dragHilite);
    l.dragHilite = nullptr;
}

}  // namespace
