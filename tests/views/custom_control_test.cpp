// The program's own control: its record and defaults, the creation through
// one shared definition, the definition's messages, the hit test, and real
// presses through TrackControl: toggles and popup menus with masks,
// submenus and check marks.
#include "views/custom_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/menus/menu_drawing.h"
#include "platform/quickdraw/quickdraw.h"
#include "tests/platform/events/host_script.h"
#include "tests/views/control_fixture.h"
#include "views/control_routines.h"
#include "views/custom_drawing.h"

namespace {

namespace hs = host_script;
using control_fixture::ControlWindow;

// Checks the program's custom control from the bare record up to real presses. Single messages go
// straight to the definition, and hit tests go both directly and through the Control Manager. For
// presses, Press queues a whole mouse gesture and lets TrackControl run through it, so nothing
// waits for a person; the results are then read from the control's record. Popup adds menus that
// are in the menu list under fixed ids, and uses the menu layout code to work out where each row
// will be, so that a gesture can aim at it.
const unsigned char *P(const char *s) { return reinterpret_cast<const unsigned char *>(s); }

class CustomControl : public ControlWindow {};

TEST_F(CustomControl, ARecordStartsWithItsDefaults)
{
    PavCtlErf r;
    // Filled with a byte that matches none of the defaults checked below, so a field the
    // initialiser skips cannot pass by happening to be 0.
    std::memset(&r, 0x5A, sizeof r);
    PavCtlErfInt(&r, 42);
    EXPECT_EQ(r.id, 42);
    EXPECT_EQ(r.face, 0);
    EXPECT_EQ(r.flags, 0);
    EXPECT_EQ(r.toggle, 0);
    EXPECT_EQ(r.chosenMenu, 0);
    EXPECT_EQ(r.chosenItem, 0);
    EXPECT_EQ(r.noChoice, 0);
    EXPECT_EQ(r.checkedItem, 0);
    for (UInt32 m : r.masks)
        EXPECT_EQ(m, 0xFFFFFFFFu);
    EXPECT_EQ(r.font, 1);
    EXPECT_EQ(r.size, 9);
    EXPECT_EQ(r.pressLatch, 0);
    EXPECT_EQ(r.drawState, kPavSttDis);
    EXPECT_EQ(r.pattern, nullptr);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(r.iconIds[i], 128);
        EXPECT_EQ(r.titleLists[i], 128);
        EXPECT_EQ(r.titleIndexes[i], 1);
        EXPECT_EQ(r.menuIds[i], 128);
    }
    const UInt16 grey[12] = {0xE400, 0xD800, 0xD800, 0xB000, 0xFFFF, 0xFFFF,
                             0xFFFF, 0x9000, 0xD800, 0xB000, 0xB000, 0xE400};
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(r.colours[i].red, grey[i]) << i;
        EXPECT_EQ(r.colours[i].green, grey[i]) << i;
        EXPECT_EQ(r.colours[i].blue, grey[i]) << i;
    }
}

TEST_F(CustomControl, ControlsShareOneDefinitionAndKeepWhatTheyWereMadeWith)
{
    ControlRef a = Make(Rect{10, 10, 30, 60}, "Get", 3);
    const ControlDefSpec *spec = PavCtlDefSpc();
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->defType, kControlDefProcPtr);
    ControlRef b = Make(Rect{40, 70, 64, 130}, "Send", 4);
    EXPECT_EQ(PavCtlDefSpc(), spec) << "made once";
    EXPECT_EQ(CtlAccGetOwn(a), window);
    EXPECT_EQ(CtlAccGetOwn(nullptr), nullptr);
    // Both calls return the same static rectangle, so the second overwrites what the first
    // delivered. Copy the rectangle if it is needed past the next call; second->left is 70 because
    // b was asked last.
    Rect *first = CtlAccGetRct(a);
    Rect *second = CtlAccGetRct(b);
    EXPECT_EQ(first, second) << "one static rectangle";
    EXPECT_EQ(second->left, 70);
    EXPECT_EQ(second->bottom, 64);
    EXPECT_EQ(CtlAccGetRct(nullptr), nullptr);
    Rect moved{50, 80, 74, 140};
    CtlAccSetRct(b, &moved);
    EXPECT_EQ(CtlAccGetRct(b)->top, 50);
    CtlAccSetRct(nullptr, &moved);
    Str255 title;
    CtlAccGetTtl(b, title);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(title + 1), title[0]), "Send");
    EXPECT_EQ(GetControlMaximum(b), 100);
    EXPECT_EQ(PavCtlErfGet(a)->id, 3);
    EXPECT_EQ(PavCtlErfGet(b)->id, 4);
    EXPECT_EQ(CtlAccGetHil(nullptr), 0);
}

TEST_F(CustomControl, RegionsAreTheBoundsAndAnInvisibleControlDrawsNothing)
{
    Rect b{20, 30, 44, 90};
    ControlRef c = Make(b, "X");
    PavCtlErfGet(c)->face = kPavFacBev;
    RgnHandle rgn = NewRgn();
    EXPECT_EQ(PavCtlRscCbn(0, c, calcCntlRgn, reinterpret_cast<std::intptr_t>(rgn)), 0);
    Rect got;
    GetRegionBounds(rgn, &got);
    EXPECT_TRUE(EqualRect(&got, &b));
    Point origin{0, 0};
    LocalToGlobal(&origin);
    // The region for this message is moved by minus the window's origin. With the window at 80, 80
    // the expected left is 30 - 80 = -50 and the top 20 - 80 = -60.
    PavCtlRscCbn(0, c, calcThumbRgn, reinterpret_cast<std::intptr_t>(rgn));
    GetRegionBounds(rgn, &got);
    EXPECT_EQ(got.left, b.left - origin.h);
    EXPECT_EQ(got.top, b.top - origin.v);
    EXPECT_EQ(PavCtlRscCbn(0, c, dragCntl, 0), 0);
    DisposeRgn(rgn);

    HideControl(c);
    Clear();
    PavCtlRscCbn(0, c, drawCntl, 0);
    EXPECT_TRUE(CleanOutside(Rect{0, 0, 0, 0})) << "nothing drawn";
    ShowControl(c);
    PavCtlRscCbn(0, c, drawCntl, 0);
    EXPECT_FALSE(CleanOutside(Rect{0, 0, 0, 0}));
}

TEST_F(CustomControl, AToolbarButtonGetsItsContentsAndThePatternFace)
{
    // The read window's background, the one chosen in the preferences.
    PixPatHandle background = NewPixPat();
    PixPatHandle saved = global_win->pat_red;
    global_win->pat_red = background;
    ControlRef c = Make(Rect{4, 4, 52, 56}, "Reply");
    PavCtlErf *r = PavCtlErfGet(c);
    WinCtlTolCtsSet(window, r, 0x11A, false);
    EXPECT_EQ(r->flags, 0x11A);
    EXPECT_EQ(r->face, kPavFacPat);
    EXPECT_EQ(r->pattern, background);
    // A second call replaces the flags instead of adding to them: 0x11A is 0x118 with bit 0x2, and
    // that bit is gone afterwards. The last argument adds the underline to the pattern face.
    WinCtlTolCtsSet(window, r, 0x118, true);
    EXPECT_EQ(r->flags, 0x118);
    EXPECT_EQ(r->face, kPavFacPat | kPavFacUln);
    WinCtlTolCtsSet(window, nullptr, 0x102, false);  // nothing to set
    global_win->pat_red = saved;
    DisposePixPat(background);
}

// One row of the hit table: the state given to a fresh control, a point, and the part that both
// routes must report. A hilite of 254 is disabled and 255 inactive.
struct HitCase {
    const char *what;
    UInt16 flags;
    UInt16 face;
    SInt16 width;
    UInt16 hilite;
    SInt16 toggle;
    SInt16 dh;  // the point, from the control's top-left
    SInt16 dv;
    ControlPartCode part;
};

TEST_F(CustomControl, TheHitTestTableHolds)
{
    // The rows fix which rule wins. Disabled and inactive beat no-click, and no-click beats the
    // bounds, since a point at 200, 200 still reports its part. A pattern face ignores a strip at
    // its left side, where offset 3 misses and 4 hits, but a control 12 wide has no such strip and
    // offset 0 hits.
    const HitCase cases[] = {
        {"plain, inside", 0, kPavFacBev, 40, 0, 0, 2, 2, kPavPrtPrs},
        {"plain, outside", 0, kPavFacBev, 40, 0, 0, 41, 2, 0},
        {"disabled", 0, kPavFacBev, 40, 254, 0, 5, 5, 0},
        {"inactive", 0, kPavFacBev, 40, 255, 0, 5, 5, 0},
        {"no clicks, anywhere", kPavFlgNoClk, kPavFacBev, 40, 0, 0, 200, 200, kPavPrtNoClk},
        {"no clicks, disabled", kPavFlgNoClk, kPavFacBev, 40, 254, 0, 5, 5, 0},
        {"no clicks, inactive", kPavFlgNoClk, kPavFacBev, 40, 255, 0, 5, 5, 0},
        {"one-way toggle on", kPavFlgTglOn, kPavFacBev, 40, 0, 1, 5, 5, 0},
        {"one-way toggle off", kPavFlgTglOn, kPavFacBev, 40, 0, 0, 5, 5, kPavPrtPrs},
        {"two-way toggle on", kPavFlgTglLok, kPavFacBev, 40, 0, 1, 5, 5, kPavPrtPrs},
        {"pattern 13 wide, edge", 0, kPavFacPat, 13, 0, 0, 2, 10, 0},
        {"pattern 13 wide, inset", 0, kPavFacPat, 13, 0, 0, 4, 10, kPavPrtPrs},
        {"pattern 12 wide, edge", 0, kPavFacPat, 12, 0, 0, 0, 10, kPavPrtPrs},
        {"pattern underlined, inset", 0, kPavFacPat | kPavFacUln, 40, 0, 0, 3, 10, 0},
    };
    for (const HitCase &k : cases) {
        Rect b{40, 40, 64, SInt16(40 + k.width)};
        ControlRef c = Make(b);
        PavCtlErf *r = PavCtlErfGet(c);
        r->flags = k.flags;
        r->face = k.face;
        r->toggle = k.toggle;
        HiliteControl(c, ControlPartCode(k.hilite));
        Point p{SInt16(b.top + k.dv), SInt16(b.left + k.dh)};
        EXPECT_EQ(FindControlPart(c, 0, p), k.part) << k.what;
        EXPECT_EQ(TestControl(c, p), k.part) << k.what << " through the Control Manager";
        HideControl(c);
    }
    EXPECT_EQ(FindControlPart(nullptr, 0, Point{0, 0}), 0);
}

TEST_F(CustomControl, AControlWithoutARecordIsNeverHit)
{
    Rect b{10, 10, 30, 60};
    ControlRef c = CtlAccNewPavCus(window, &b, P("\x01x"), true, 0, 0, 1, 0, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(FindControlPart(c, 0, Point{20, 20}), 0);
    Draw1Control(c);  // nothing to draw from, and no crash
    EXPECT_TRUE(CleanOutside(Rect{0, 0, 0, 0}));
}

// Presses the control with posted input and tracks it as the window module
// would.
ControlPartCode Press(ControlWindow &w, ControlRef c, std::vector<Point> path = {})
{
    Rect b;
    GetControlBounds(c, &b);
    Point at = w.Global(ControlWindow::Mid(b));
    // The press, the moves and the release are all queued before the tracking begins, as
    // TrackControl follows the mouse until the button is up. With no path the release comes where
    // the press was.
    hs::down(at);
    for (Point p : path)
        hs::move(p);
    hs::up(path.empty() ? at : path.back());
    EventRecord e;
    // Takes only the press off the queue; the moves and the release stay for TrackControl.
    EXPECT_TRUE(hs::next(mDownMask, &e));
    SetPortWindowPort(w.window);
    Point local = e.where;
    GlobalToLocal(&local);
    return TrackControl(c, local, nullptr);
}

TEST_F(CustomControl, AToggleFlipsOnceAtTheFirstRedrawAfterTheRelease)
{
    ControlRef c = Make(Rect{20, 20, 44, 80}, "Flag");
    PavCtlErf *r = PavCtlErfGet(c);
    r->face = kPavFacBev;
    r->flags = kPavFlgTglLok;
    EXPECT_EQ(Press(*this, c), kPavPrtPrs);
    EXPECT_EQ(r->toggle, 1) << "the release redraw flips it";
    EXPECT_EQ(r->pressLatch, 0);
    Draw1Control(c);
    Draw1Control(c);
    EXPECT_EQ(r->toggle, 1) << "once";
    EXPECT_EQ(Press(*this, c), kPavPrtPrs);
    EXPECT_EQ(r->toggle, 0) << "a two-way toggle turns off again";

    // While the button is held the latch waits.
    hs::down(Global(Point{30, 30}));
    EventRecord e;
    ASSERT_TRUE(hs::next(mDownMask, &e));
    // Hiliting by hand redraws the control pressed and sets the latch without TrackControl. The
    // change back to hilite 0 then comes with the button still down, so the flip has to wait.
    HiliteControl(c, kPavPrtPrs);
    EXPECT_EQ(r->pressLatch, 1);
    HiliteControl(c, 0);
    EXPECT_EQ(r->toggle, 0) << "button still down";
    hs::up(Global(Point{30, 30}));
    ASSERT_TRUE(hs::next(mUpMask, &e));
    Draw1Control(c);
    EXPECT_EQ(r->toggle, 1) << "first draw with the button up";
    EXPECT_EQ(r->drawState, kPavSttNml) << "drawn pressed, stored normal";
}

TEST_F(CustomControl, AOneWayToggleCannotBeClickedOff)
{
    ControlRef c = Make(Rect{20, 20, 44, 80}, "Mode");
    PavCtlErf *r = PavCtlErfGet(c);
    r->face = kPavFacBev;
    r->flags = kPavFlgTglOn;
    EXPECT_EQ(Press(*this, c), kPavPrtPrs);
    EXPECT_EQ(r->toggle, 1);
    // With the toggle at 1 the hit test answers 0 for this kind of toggle, so TrackControl reports
    // no part and the value stays.
    EXPECT_EQ(Press(*this, c), 0) << "no hit while on";
    EXPECT_EQ(r->toggle, 1);
}

TEST_F(CustomControl, APlainButtonAndANoClickControlReportTheirParts)
{
    ControlRef plain = Make(Rect{20, 20, 44, 80}, "Go");
    PavCtlErfGet(plain)->face = kPavFacBev;
    EXPECT_EQ(Press(*this, plain), kPavPrtPrs);
    EXPECT_EQ(PavCtlErfGet(plain)->toggle, 0) << "not a toggle";
    ControlRef label = Make(Rect{60, 20, 84, 80}, "Label");
    PavCtlErfGet(label)->flags = kPavFlgNoClk;
    Rect b;
    GetControlBounds(label, &b);
    EXPECT_EQ(TestControl(label, Mid(b)), kPavPrtNoClk);
}

// A popup button over menu 401: Date, Subject, Disabled, More (submenu 402:
// A, B, C).
class Popup : public ControlWindow {
protected:
    void SetUp() override
    {
        ControlWindow::SetUp();
        menu = NewMenu(401, P("\x04Sort"));
        // Despite its title, item 3 is enabled in the menu as built; the mask set further down
        // disables it when the popup opens.
        AppendMenu(menu, P("\x1C"
                           "Date;Subject;Disabled;More/\x1B"));
        EXPECT_EQ(SetMenuItemHierarchicalID(menu, 4, 402), noErr);
        EXPECT_EQ(SetMenuItemCommandID(menu, 2, FOUR_CHAR_CODE("subj")), noErr);
        sub = NewMenu(402, P("\x04More"));
        AppendMenu(sub, P("\x05"
                          "A;B;C"));
        InsertMenu(sub, kInsertHierarchicalMenu);
        InsertMenu(menu, kInsertHierarchicalMenu);  // found by its id, as a resource menu would be
        control = Make(Rect{30, 40, 52, 160}, "Sort");
        record = PavCtlErfGet(control);
        record->face = kPavFacBev;
        record->flags = kPavFlgPop | kPavFlgTtl;
        record->menuIds[0] = 401;
        record->masks[0] = ~(UInt32(1) << 3);  // item 3 disabled
        record->masks[1] = ~(UInt32(1) << 2);  // submenu item B disabled
    }
    void TearDown() override
    {
        MDCloseFrom(0);
        for (MenuRef m : {menu, sub}) {
            DeleteMenu(GetMenuID(m));
            DisposeMenu(m);
        }
        ControlWindow::TearDown();
    }
    // The popup's top-left (global) and its layout there.
    OpenMenu Layout() const
    {
        Rect b;
        GetControlBounds(control, &b);
        Point corner = Global(Point{b.bottom, SInt16(b.left + 1)});
        // Repeats the popup's own placement: a trial layout gives the offset of the first row, and
        // the menu is raised by it to put that row at the corner. If the two ever differ, the
        // presses land on the wrong rows.
        OpenMenu probe = MDLayout(menu, Point{0, 0});
        SInt16 top = SInt16(corner.v - MDRowOffset(probe, 0));
        return MDLayout(menu, Point{top, corner.h});
    }
    static Point RowMid(const OpenMenu &m, int item, SInt16 dh = 30)
    {
        const Rect &r = m.rowRects[size_t(item - 1)];
        return Point{SInt16((r.top + r.bottom) / 2), SInt16(r.left + dh)};
    }
    MenuRef menu = nullptr, sub = nullptr;
    ControlRef control = nullptr;
    PavCtlErf *record = nullptr;
};

TEST_F(Popup, AChosenItemIsRecorded)
{
    OpenMenu m = Layout();
    EXPECT_EQ(Press(*this, control, {RowMid(m, 1), RowMid(m, 2)}), kPavPrtPrs)
        << "a choice counts as a press, though the mouse is let go over the menu";
    EXPECT_EQ(record->chosenMenu, 401);
    EXPECT_EQ(record->chosenItem, 2);
    EXPECT_EQ(record->noChoice, 0);
    EXPECT_EQ(record->checkedItem, 2);
    EXPECT_EQ(CtlMnuGetVal(control), 2);
    EXPECT_EQ(CtlMnuGetCmd(control), UInt32(FOUR_CHAR_CODE("subj")));
    EXPECT_FALSE(IsMenuItemEnabled(menu, 3)) << "the mask";
    EXPECT_TRUE(IsMenuItemEnabled(menu, 2));
    EventRecord e;
    EXPECT_FALSE(EventAvail(mUpMask, &e)) << "the posted mouse-up ended the tracking";
}

TEST_F(Popup, ADisabledItemUnderTheMouseIsNoChoice)
{
    OpenMenu m = Layout();
    // The item under the mouse is recorded even though it cannot be chosen. noChoice marks the
    // difference, and CtlMnuGetVal answers 0 because of it.
    EXPECT_EQ(Press(*this, control, {RowMid(m, 3)}), kControlNoPart);
    EXPECT_EQ(record->chosenMenu, 401);
    EXPECT_EQ(record->chosenItem, 3);
    EXPECT_EQ(record->noChoice, 1);
    EXPECT_EQ(CtlMnuGetVal(control), 0);
}

TEST_F(Popup, ASubmenuGetsTheNextMaskAndItsChoiceIsRecorded)
{
    OpenMenu m = Layout();
    Point parent = RowMid(m, 4);
    // The submenu opens with its first row level with its parent item, so a point at the same
    // height and 12 pixels past the parent menu's edge lands on A. The path goes by way of a point
    // 6 pixels inside that edge, so the mouse crosses on the row of More.
    Point inSub{parent.v, SInt16(m.frame.right + 12)};
    EXPECT_EQ(Press(*this, control, {parent, Point{parent.v, SInt16(m.frame.right - 6)}, inSub}), kPavPrtPrs);
    EXPECT_FALSE(IsMenuItemEnabled(sub, 2)) << "mask [1]";
    EXPECT_TRUE(IsMenuItemEnabled(sub, 1));
    EXPECT_EQ(record->chosenMenu, 402);
    EXPECT_EQ(record->chosenItem, 1);
    EXPECT_EQ(record->noChoice, 0);
}

TEST_F(Popup, ACheckMarkPopupMarksExactlyTheCheckedItem)
{
    record->flags |= kPavFlgChk;
    record->checkedItem = 2;
    // A stale mark on item 1, which the popup has to clear when it marks item 2.
    SetItemMark(menu, 1, checkMark);
    OpenMenu m = Layout();
    Press(*this, control, {RowMid(m, 1)});
    CharParameter mark = 0;
    for (MenuItemIndex i = 1; i <= 4; i++) {
        GetItemMark(menu, i, &mark);
        EXPECT_EQ(mark, i == 2 ? checkMark : noMark) << "item " << i << " as the popup showed it";
    }
    EXPECT_EQ(record->checkedItem, 1) << "the choice becomes the checked item";
    // A choice changes checkedItem but not the marks in the menu, so the check mark moves from
    // item 2 to item 1 only when the popup opens again.
    Press(*this, control, {RowMid(m, 4)});
    GetItemMark(menu, 1, &mark);
    EXPECT_EQ(mark, checkMark);
    GetItemMark(menu, 2, &mark);
    EXPECT_EQ(mark, noMark);
}

TEST_F(Popup, SubmenusPastTheEighthKeepTheirItems)
{
    // Nine submenus; the record has masks for eight.
    MenuRef big = NewMenu(410, P("\x03"
                                 "Big"));
    std::vector<MenuRef> subs;
    for (int i = 0; i < 9; i++) {
        AppendMenu(big, P("\x03S/\x1B"));
        EXPECT_EQ(SetMenuItemHierarchicalID(big, MenuItemIndex(i + 1), MenuID(411 + i)), noErr);
        MenuRef s = NewMenu(MenuID(411 + i), P("\x01s"));
        AppendMenu(s, P("\x03x;y"));
        InsertMenu(s, kInsertHierarchicalMenu);
        subs.push_back(s);
    }
    InsertMenu(big, kInsertHierarchicalMenu);
    record->menuIds[0] = 410;
    // masks[0] belongs to the menu itself, so submenu n takes masks[n]; these are emptied, while
    // the ninth submenu has none and must keep its items. masks[0] still has item 3 off from
    // SetUp, yet the third submenu is masked like the others.
    for (int i = 1; i < kPavMskCnt; i++)
        record->masks[i] = 0;
    Press(*this, control, {Global(Point{10, 500})});
    for (int i = 0; i < 8; i++)
        EXPECT_FALSE(IsMenuItemEnabled(subs[size_t(i)], 1)) << "submenu " << i + 1;
    EXPECT_TRUE(IsMenuItemEnabled(subs[8], 1)) << "the ninth";
    EXPECT_TRUE(IsMenuItemEnabled(subs[8], 2));
    EXPECT_EQ(record->noChoice, 1) << "released outside the menu";
    EXPECT_EQ(record->chosenMenu, 0);
    for (MenuRef s : subs) {
        DeleteMenu(GetMenuID(s));
        DisposeMenu(s);
    }
    DeleteMenu(410);
    DisposeMenu(big);
}

}  // namespace
