// The Control Manager on the headless host: tracking with action procedures
// (arrows, pages, the live thumb), custom definitions registered by
// procedure id, values, control data, embedding, focus and edit texts, list
// boxes, and what the controls draw.
#include "platform/controls/controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/controls/list_manager.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/quickdraw/screen.h"
#include "platform/system/script.h"
#include "tests/platform/events/host_script.h"
#include "tests/platform/pascal_text.h"

namespace hs = host_script;

namespace {

// Plays scripted mouse and key input against controls in one headless window and checks values,
// part codes, messages and pixels. The helper hs puts events in the queue; a test takes the
// mouse-down off, turns it into local coordinates and hands it to TrackControl or
// HandleControlClick, which follow the rest of the gesture. Action procedures and the test's own
// control definition write to global logs, which have to be cleared before each step that is
// checked. SetUp makes the window and swallows its first update events; TearDown removes the
// controls.
const P kTitle("Control");

// Base for the tests here. It opens a window whose content begins at global (100, 100), the offset
// on which the coordinate helpers below rely.
class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        hs::fresh();
        Rect bounds{100, 100, 420, 520};
        window = NewCWindow(nullptr, &bounds, kTitle, kTrue, kWindowDocumentProc, kFirstWindowOfClass, kFalse, nullptr);
        ASSERT_NE(window, nullptr);
        SetPortWindowPort(window);
        EventRecord e;
        // Takes up to 20 pending events, so that the first one a test reads is its own; an empty
        // pair of BeginUpdate and EndUpdate settles an update without drawing.
        for (int i = 0; i < 20 && GetNextEvent(everyEvent, &e); i++)
            if (e.what == updateEvt) {
                BeginUpdate(window);
                EndUpdate(window);
            }
    }
    void TearDown() override
    {
        KillControls(window);
        WMResetForTesting();
    }
    // Takes h before v, while a Point stores v first: global(207, 14) is the Point with v 114 and
    // h 307.
    Point global(SInt16 h, SInt16 v) const { return Point{SInt16(v + 100), SInt16(h + 100)}; }
    // The reverse of global, for the places that events report.
    Point local(Point g) const { return Point{SInt16(g.v - 100), SInt16(g.h - 100)}; }
    // Takes the posted mouse-down out of the queue, as an event loop would,
    // and answers where it was in local coordinates.
    Point takeMouseDown()
    {
        EventRecord e;
        EXPECT_TRUE(hs::next(mDownMask, &e));
        return local(e.where);
    }
    UInt32 pixel(SInt16 h, SInt16 v)
    {
        // Reads the current port in local coordinates and keeps the high byte of each channel, so
        // full red is 0xFF0000.
        RGBColor c;
        GetCPixel(h, v, &c);
        return (UInt32(c.red >> 8) << 16) | (UInt32(c.green >> 8) << 8) | (c.blue >> 8);
    }

    WindowRef window = nullptr;
};

// ---------------------------------------------------------------- scroll bars and action procedures

std::vector<std::pair<SInt16, SInt32>> gActions;

void scrollAction(ControlRef c, ControlPartCode part)
{
    // The value is logged before the step is applied, so an entry shows what the control held when
    // it made the call.
    gActions.push_back({part, GetControl32BitValue(c)});
    SInt32 step = 0;
    switch (part) {
    case kControlUpButtonPart: step = -1; break;
    case kControlDownButtonPart: step = 1; break;
    case kControlPageUpPart: step = -10; break;
    case kControlPageDownPart: step = 10; break;
    // Part 0, sent while the mouse is off the part, and the thumb, whose value the control sets
    // itself, change nothing here.
    default: return;
    }
    SetControl32BitValue(c, GetControl32BitValue(c) + step);
}

struct ArrowCase {
    const char *name;
    SInt16 v;  // local point pressed (h = 207)
    ControlPartCode part;
    SInt32 after;  // value after one click from 50
};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const ArrowCase &c, std::ostream *os) { *os << c.name; }

// Runs the click test below once for each arrow and page area, on the same window as the other
// tests.
class ScrollParts : public Controls, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ScrollParts, OneClickRunsTheActionOnceForItsPart)
{
    const ArrowCase &k = GetParam();
    // The bar is 15 pixels wide and 200 high, with h 207 in its middle; 14 and 205 fall on the end
    // arrows, 40 and 180 on the track at either side of the thumb.
    Rect r{10, 200, 210, 215};
    ControlRef bar = NewControl(window, &r, nullptr, kTrue, 0, 0, 0, kControlScrollBarProc, 0);
    ASSERT_NE(bar, nullptr);
    // The maximum has to be raised before the value: with the maximum still at 0, a value of 50
    // would be limited to 0.
    SetControl32BitMaximum(bar, 100);
    SetControl32BitValue(bar, 50);
    SetControlViewSize(bar, 10);
    gActions.clear();
    hs::click(global(207, k.v));
    Point pt = takeMouseDown();
    EXPECT_EQ(TestControl(bar, pt), k.part);
    EXPECT_EQ(TrackControl(bar, pt, scrollAction), k.part);
    // Press and release are both queued already, so tracking ends without a repeat.
    ASSERT_EQ(gActions.size(), 1u);
    EXPECT_EQ(gActions[0].first, k.part);
    EXPECT_EQ(GetControl32BitValue(bar), k.after);
    EXPECT_EQ(GetControlHilite(bar), 0) << "the part is no longer shown pressed";
}

// The case names become parts of test names, in which GoogleTest takes letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Parts, ScrollParts,
                         ::testing::Values(ArrowCase{"up_arrow", 14, kControlUpButtonPart, 49},
                                           ArrowCase{"down_arrow", 205, kControlDownButtonPart, 51},
                                           ArrowCase{"page_up", 40, kControlPageUpPart, 40},
                                           ArrowCase{"page_down", 180, kControlPageDownPart, 60}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Controls, HoldingAnArrowRepeatsTheActionAndLeavingThePartPausesIt)
{
    Rect r{10, 200, 210, 215};
    ControlRef bar = NewControl(window, &r, nullptr, kTrue, 50, 0, 100, kControlScrollBarProc, 0);
    gActions.clear();
    hs::down(global(207, 205));
    hs::move(global(207, 206));
    hs::move(global(300, 206));  // off the arrow
    hs::move(global(207, 205));  // back on
    hs::up(global(207, 205));
    Point pt = takeMouseDown();
    EXPECT_EQ(TrackControl(bar, pt, scrollAction), kControlDownButtonPart);
    std::vector<SInt16> parts;
    for (auto &a : gActions)
        parts.push_back(a.first);
    // The press and the first move count on the arrow, the move to h 300 gives a call with part 0,
    // and coming back gives one more. Three steps of 1 take the value from 50 to 53.
    EXPECT_EQ(parts, (std::vector<SInt16>{21, 21, 0, 21}));
    EXPECT_EQ(GetControlValue(bar), 53);
}

TEST_F(Controls, LiveThumbFollowsTheMouseAndCallsTheActionAtEachChange)
{
    Rect r{10, 200, 210, 215};
    ControlRef bar;
    ASSERT_EQ(CreateScrollBarControl(window, &r, 0, 0, 100, 10, kTrue, scrollAction, &bar), noErr);
    // Track 170 pixels, thumb 16: the grab point travels 154 pixels for 0..100.
    IndicatorDragConstraint k{};
    // On the way in, the top left corner of limitRect holds the point where the thumb is grabbed;
    // on return the rectangle holds how far that point may travel.
    k.limitRect.top = 30;
    k.limitRect.left = 207;
    ASSERT_EQ(SendControlMessage(bar, thumbCntl, &k), 0);
    EXPECT_EQ(k.axis, vAxisOnly);
    EXPECT_EQ(k.limitRect.bottom - k.limitRect.top, 154);
    gActions.clear();
    // 77 pixels are half of the 154 the thumb can travel, which makes the value 50 out of 100.
    hs::drag(global(207, 30), global(207, 30 + 77), 7);
    Point pt = takeMouseDown();
    EXPECT_EQ(TestControl(bar, pt), kControlIndicatorPart);
    // kControlActionAuto has the control call the action it was created with, here scrollAction.
    EXPECT_EQ(TrackControl(bar, pt, kControlActionAuto), kControlIndicatorPart);
    EXPECT_EQ(GetControl32BitValue(bar), 50);
    ASSERT_GE(gActions.size(), 5u);
    for (size_t i = 0; i < gActions.size(); i++) {
        EXPECT_EQ(gActions[i].first, kControlIndicatorPart);
        if (i > 0) {
            // Strictly greater also means that the action is not called when a move leaves the
            // value as it was.
            EXPECT_GT(gActions[i].second, gActions[i - 1].second) << "the value only grows while dragging down";
        }
    }
}

TEST_F(Controls, ThumbDraggedOutsideTheSlopGoesBack)
{
    Rect r{10, 200, 210, 215};
    ControlRef bar;
    ASSERT_EQ(CreateScrollBarControl(window, &r, 20, 0, 100, 10, kTrue, nullptr, &bar), noErr);
    Rect thumbAt;
    GetControlBounds(bar, &thumbAt);
    // At value 20 the thumb begins near 10 + 15 + 154 * 20 / 100, about 56, so the press lands on
    // it. The release at h 400 is far outside the bar.
    hs::drag(global(207, 56), global(400, 150), 3);
    Point pt = takeMouseDown();
    ASSERT_EQ(TestControl(bar, pt), kControlIndicatorPart);
    TrackControl(bar, pt, nullptr);
    EXPECT_EQ(GetControl32BitValue(bar), 20);
}

TEST_F(Controls, ValuesAreThirtyTwoBitsAndTheSixteenBitCallsSeeThemLimited)
{
    Rect r{10, 200, 210, 215};
    ControlRef bar = NewControl(window, &r, nullptr, kTrue, 0, 0, 10, kControlScrollBarProc, 0);
    SetControl32BitMaximum(bar, 100000);
    SetControl32BitValue(bar, 99999);
    EXPECT_EQ(GetControl32BitValue(bar), 99999);
    // The 16-bit calls answer the largest SInt16 when the real value does not fit, instead of its
    // low bits.
    EXPECT_EQ(GetControlValue(bar), 32767);
    EXPECT_EQ(GetControlMaximum(bar), 32767);
    SetControl32BitValue(bar, 200000);
    EXPECT_EQ(GetControl32BitValue(bar), 100000) << "clamped to the maximum";
    // With a minimum of 0 the request for -5 gives a maximum of 0, and the value is drawn down to
    // 0 with it.
    SetControlMaximum(bar, -5);
    EXPECT_EQ(GetControl32BitMaximum(bar), 0) << "the maximum never goes below the minimum";
    EXPECT_EQ(GetControl32BitValue(bar), 0);
}

// ---------------------------------------------------------------- custom definitions

struct Message {
    SInt16 varCode;
    SInt16 message;
};
// The log of recordingDef. Tests clear it before a step and compare the sequence afterwards, so a
// surplus message fails as well as a missing one.
std::vector<Message> gMessages;

// A control definition that logs every message before it looks at it, including those it leaves
// alone. Whatever it does not handle is answered with 0.
SInt32 recordingDef(SInt16 varCode, ControlRef c, ControlDefProcMessage message, std::intptr_t param)
{
    gMessages.push_back({varCode, message});
    switch (message) {
    case testCntl: {
        // The point comes packed in the parameter, v in the high word and h in the low one. A hit
        // answers 57, a part code of the test's own that is easy to recognise in the results.
        Point pt{SInt16(param >> 16), SInt16(param & 0xFFFF)};
        Rect r;
        GetControlBounds(c, &r);
        return PtInRect(pt, &r) ? 57 : 0;
    }
    case calcCntlRgn: {
        Rect r;
        GetControlBounds(c, &r);
        // Here the parameter is the caller's region, which the definition fills in and does not
        // own.
        RectRgn(reinterpret_cast<RgnHandle>(param), &r);
        return 0;
    }
    case thumbCntl: {
        auto *k = reinterpret_cast<IndicatorDragConstraint *>(param);
        k->axis = hAxisOnly;
        return 0;
    }
    case drawCntl: {
        Rect r;
        GetControlBounds(c, &r);
        RGBColor red{0xFFFF, 0, 0};
        // Draws in whatever port is current, so the red pixel read later shows that the manager
        // had set the window's port.
        RGBForeColor(&red);
        PaintRect(&r);
        // Leaves the port's foreground black for whoever draws next.
        ForeColor(blackColor);
        return 0;
    }
    default: return 0;
    }
}

// Drops the variation codes, so that a sequence can be compared with a plain list of message
// numbers.
std::vector<SInt16> messagesOnly()
{
    std::vector<SInt16> out;
    for (auto &m : gMessages)
        out.push_back(m.message);
    return out;
}

TEST_F(Controls, CustomDefinitionRegisteredByIdReceivesTheClassicMessages)
{
    ControlDefSpec spec{kControlDefProcPtr, NewControlDefUPP(recordingDef)};
    ASSERT_EQ(RegisterControlDefinition(200, &spec, nullptr), noErr);
    gMessages.clear();
    Rect r{20, 20, 44, 120};
    // The procedure id is the definition's id times 16 plus the variation: 200 * 16 + 3 reaches
    // definition 200 with variation 3.
    ControlRef c = NewControl(window, &r, P("Tool"), kTrue, 0, 0, 1, 200 * 16 + 3, 77);
    ASSERT_NE(c, nullptr);
    ASSERT_FALSE(gMessages.empty());
    EXPECT_EQ(gMessages[0].message, initCntl);
    EXPECT_EQ(gMessages[0].varCode, 3);
    EXPECT_EQ(GetControlReference(c), 77);

    gMessages.clear();
    Draw1Control(c);
    EXPECT_EQ(messagesOnly(), std::vector<SInt16>{drawCntl});
    EXPECT_EQ(pixel(30, 30), 0xFF0000u) << "the definition drew in the window's port";

    gMessages.clear();
    ControlRef found = nullptr;
    // Finding the control takes one question to its definition, whose own part code comes back
    // unchanged.
    EXPECT_EQ(FindControl(Point{30, 30}, window, &found), 57);
    EXPECT_EQ(found, c);
    EXPECT_EQ(messagesOnly(), std::vector<SInt16>{testCntl});

    gMessages.clear();
    hs::click(global(30, 30));
    Point pt = takeMouseDown();
    EXPECT_EQ(TrackControl(c, pt, nullptr), 57);
    std::vector<SInt16> seen = messagesOnly();
    // autoTrack is sent because the part was tracked; the draws come from the hilite going on and
    // off.
    EXPECT_NE(std::find(seen.begin(), seen.end(), autoTrack), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), drawCntl), seen.end()) << "the press is drawn (hilite 57)";

    gMessages.clear();
    IndicatorDragConstraint k{};
    SendControlMessage(c, thumbCntl, &k);
    EXPECT_EQ(k.axis, hAxisOnly);
    RgnHandle rgn = NewRgn();
    // The region arrives as the message parameter; its left and right edges must be those of the
    // bounds, 20 and 120.
    SendControlMessage(c, calcCntlRgn, rgn);
    Rect rb;
    GetRegionBounds(rgn, &rb);
    EXPECT_EQ(rb.left, 20);
    EXPECT_EQ(rb.right, 120);
    DisposeRgn(rgn);
    EXPECT_EQ(messagesOnly(), (std::vector<SInt16>{thumbCntl, calcCntlRgn}));

    gMessages.clear();
    RgnHandle update = NewRgn();
    // An update far from the control is dismissed without any message to the definition.
    SetRectRgn(update, 200, 200, 220, 220);  // elsewhere
    UpdateControls(window, update);
    EXPECT_TRUE(gMessages.empty());
    // Rows and columns 16 to 18 miss the bounds, which begin at 20, but lie close enough that the
    // definition is asked for its exact region before the control is skipped.
    SetRectRgn(update, 16, 16, 19, 19);  // near, but outside its own region
    UpdateControls(window, update);
    EXPECT_EQ(messagesOnly(), std::vector<SInt16>{calcCntlRgn}) << "asked for its region, not drawn";
    // Lies inside the bounds, so the question for the region is followed by a draw.
    SetRectRgn(update, 25, 25, 30, 30);
    gMessages.clear();
    UpdateControls(window, update);
    EXPECT_EQ(messagesOnly(), (std::vector<SInt16>{calcCntlRgn, drawCntl}));
    DisposeRgn(update);

    gMessages.clear();
    // A move by 30 across and 20 down takes the corner from (20, 20) to left 50 and top 40.
    hs::drag(global(30, 30), global(60, 50), 2);
    Point start = takeMouseDown();
    DragControl(c, start, nullptr, nullptr, noConstraint);
    EXPECT_EQ(messagesOnly().front(), dragCntl);
    Rect movedTo;
    GetControlBounds(c, &movedTo);
    EXPECT_EQ(movedTo.left, 50) << "the definition left the drag to the Control Manager";
    EXPECT_EQ(movedTo.top, 40);

    gMessages.clear();
    // The definition hears of the disposal last; after this the reference must not be used again.
    DisposeControl(c);
    EXPECT_EQ(messagesOnly().back(), dispCntl);
}

TEST_F(Controls, UnregisteredProcedureIdMakesNoControl)
{
    Rect r{20, 20, 44, 120};
    // Nothing registered the id 999, so creation answers null. A spec without a procedure is
    // already refused at registration, which keeps such an entry from being met later.
    EXPECT_EQ(NewControl(window, &r, nullptr, kTrue, 0, 0, 1, 999 * 16, 0), nullptr);
    ControlDefSpec bad{kControlDefProcPtr, nullptr};
    EXPECT_EQ(RegisterControlDefinition(201, &bad, nullptr), paramErr);
}

TEST_F(Controls, CreateCustomControlTakesItsValuesFromTheCollection)
{
    gMessages.clear();
    Collection data = NewCollection();
    Rect r{50, 60, 70, 160};
    EXPECT_EQ(AddCollectionItem(data, FOUR_CHAR_CODE("boun"), 0, sizeof r, &r), noErr);
    // The title goes in as bare characters with their count, not as a Pascal string with a length
    // byte.
    EXPECT_EQ(AddCollectionItem(data, FOUR_CHAR_CODE("titl"), 0, 4, "Send"), noErr);
    UInt8 visible = 1;
    EXPECT_EQ(AddCollectionItem(data, FOUR_CHAR_CODE("visi"), 0, 1, &visible), noErr);
    // These items are two bytes each, matching the size passed with them, while the reference
    // below takes four.
    SInt16 value = 3, minimum = 1, maximum = 9;
    EXPECT_EQ(AddCollectionItem(data, FOUR_CHAR_CODE("valu"), 0, 2, &value), noErr);
    EXPECT_EQ(AddCollectionItem(data, FOUR_CHAR_CODE("min "), 0, 2, &minimum), noErr);
    EXPECT_EQ(AddCollectionItem(data, FOUR_CHAR_CODE("max "), 0, 2, &maximum), noErr);
    UInt32 ref = 0x1234;
    EXPECT_EQ(AddCollectionItem(data, FOUR_CHAR_CODE("refc"), 0, 4, &ref), noErr);
    ControlDefSpec spec{kControlDefProcPtr, recordingDef};
    ControlRef c = nullptr;
    ASSERT_EQ(CreateCustomControl(window, &r, &spec, data, &c), noErr);
    // Disposed of before the control is read, so the control must have taken its own copies of the
    // title and the numbers.
    DisposeCollection(data);
    Str255 title;
    GetControlTitle(c, title);
    // A Pascal string keeps its length in byte 0 and its characters from byte 1 on.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(title + 1), title[0]), "Send");
    EXPECT_EQ(GetControlValue(c), 3);
    EXPECT_EQ(GetControlMinimum(c), 1);
    EXPECT_EQ(GetControlMaximum(c), 9);
    EXPECT_EQ(GetControlReference(c), 0x1234);
    EXPECT_TRUE(IsControlVisible(c));
    EXPECT_EQ(gMessages.front().message, initCntl);
}

// ---------------------------------------------------------------- buttons, boxes, state

TEST_F(Controls, CheckBoxAndRadioButtonChangeOnlyWhenReleasedInside)
{
    Rect r1{20, 20, 38, 160}, r2{40, 20, 58, 160};
    ControlRef box, radio;
    EXPECT_EQ(CreateCheckBoxControl(window, &r1, P("Wrap"), 0, kTrue, &box), noErr);
    EXPECT_EQ(CreateRadioButtonControl(window, &r2, P("One"), 0, kTrue, &radio), noErr);
    hs::click(global(25, 29));
    EXPECT_EQ(TrackControl(box, takeMouseDown(), nullptr), kControlCheckBoxPart);
    EXPECT_EQ(GetControlValue(box), 1);
    // Pressing inside and letting go outside answers no part, and the automatic toggle does not
    // happen.
    hs::drag(global(25, 29), global(300, 200), 2);
    EXPECT_EQ(TrackControl(box, takeMouseDown(), nullptr), kControlNoPart);
    EXPECT_EQ(GetControlValue(box), 1) << "released outside: no change";
    hs::click(global(25, 49));
    TrackControl(radio, takeMouseDown(), nullptr);
    // The second click is the point: a check box would go back to 0 here.
    hs::click(global(25, 49));
    TrackControl(radio, takeMouseDown(), nullptr);
    EXPECT_EQ(GetControlValue(radio), 1) << "a radio button stays on";
}

TEST_F(Controls, HiliteAndActivationDecideWhatCanBePressed)
{
    Rect r{20, 20, 41, 100};
    ControlRef b;
    EXPECT_EQ(CreatePushButtonControl(window, &r, P("OK"), &b), noErr);
    ControlRef found = nullptr;
    EXPECT_EQ(FindControl(Point{30, 50}, window, &found), kControlButtonPart);
    // Hiliting with the inactive part is the same as deactivating: the control is still drawn in
    // its place, but FindControl passes over it and sets the found reference to null.
    HiliteControl(b, kControlInactivePart);
    EXPECT_FALSE(IsControlActive(b));
    EXPECT_EQ(FindControl(Point{30, 50}, window, &found), kControlNoPart);
    EXPECT_EQ(found, nullptr);
    // A value that no call here answers, so the check below shows that the part was written.
    ControlPartCode part = 99;
    EXPECT_EQ(FindControlUnderMouse(Point{30, 50}, window, &part), b) << "still under the mouse";
    EXPECT_EQ(part, kControlNoPart);
    EXPECT_EQ(ActivateControl(b), noErr);
    // Active and enabled are two separate states. The control has just been activated again, so it
    // is the disabling alone that keeps it from being found.
    EXPECT_EQ(DisableControl(b), noErr);
    EXPECT_FALSE(IsControlEnabled(b));
    EXPECT_EQ(FindControl(Point{30, 50}, window, &found), kControlNoPart);
    EXPECT_EQ(EnableControl(b), noErr);
    EXPECT_EQ(FindControl(Point{30, 50}, window, &found), kControlButtonPart);
}

TEST_F(Controls, EmbeddedControlsFollowTheirContainer)
{
    ControlRef root;
    // The root must exist before the others, as a control made later is embedded in it without
    // being asked.
    ASSERT_EQ(CreateRootControl(window, &root), noErr);
    Rect g{10, 10, 150, 300}, b{40, 30, 61, 120};
    ControlRef group, button;
    EXPECT_EQ(CreateGroupBoxControl(window, &g, P("Group"), kTrue, &group), noErr);
    EXPECT_EQ(CreatePushButtonControl(window, &b, P("Go"), &button), noErr);
    ControlRef parent = nullptr;
    EXPECT_EQ(GetSuperControl(button, &parent), noErr);
    EXPECT_EQ(parent, root) << "made after the root: embedded in it";
    ASSERT_EQ(EmbedControl(button, group), noErr);
    // A push button cannot hold other controls, and no control can hold itself. Both calls fail
    // with an error of their own and leave the hierarchy as it was.
    EXPECT_EQ(EmbedControl(group, button), errControlIsNotEmbedder);
    EXPECT_EQ(EmbedControl(group, group), errCantEmbedIntoSelf);
    UInt16 n = 0;
    EXPECT_EQ(CountSubControls(group, &n), noErr);
    EXPECT_EQ(n, 1);
    HideControl(group);
    // The button was never hidden itself; its visibility also depends on the container, so showing
    // the group brings it back.
    EXPECT_FALSE(IsControlVisible(button));
    ShowControl(group);
    EXPECT_TRUE(IsControlVisible(button));
    EXPECT_EQ(DeactivateControl(root), noErr);
    EXPECT_FALSE(IsControlActive(button));
    EXPECT_EQ(ActivateControl(root), noErr);
    // The group goes from (10, 10) to (20, 20), and the button inside moves by the same 10 pixels,
    // from left 30 and top 40 to left 40 and top 50.
    MoveControl(group, 20, 20);
    Rect moved;
    GetControlBounds(button, &moved);
    EXPECT_EQ(moved.left, 40);
    EXPECT_EQ(moved.top, 50);
    DisposeControl(group);
    // The reference still has its old value here; asking for its owner must answer null, not reach
    // into the freed control.
    EXPECT_EQ(GetControlOwner(button), nullptr) << "disposed with its container";
}

// ---------------------------------------------------------------- control data

TEST_F(Controls, ControlDataTagsOfTheStandardKinds)
{
    Rect r{20, 20, 42, 200};
    ControlRef edit, stat, bar, button, list;
    EXPECT_EQ(CreateEditTextControl(window, &r, P("hello"), kFalse, kFalse, nullptr, &edit), noErr);
    OffsetRect(&r, 0, 30);
    EXPECT_EQ(CreateStaticTextControl(window, &r, P("Note"), nullptr, &stat), noErr);
    OffsetRect(&r, 0, 30);
    EXPECT_EQ(CreateProgressBarControl(window, &r, 0, 0, 10, kFalse, &bar), noErr);
    OffsetRect(&r, 0, 30);
    EXPECT_EQ(CreatePushButtonControl(window, &r, P("OK"), &button), noErr);
    Rect lr{150, 20, 250, 200};
    list = NewControl(window, &lr, nullptr, kTrue, 0, 0, 0, kControlListBoxProc, 0);

    char text[300];
    Size size = 0;
    ASSERT_EQ(GetControlData(edit, 0, kControlEditTextTextTag, sizeof text, text, &size), noErr);
    // The tag gives the characters without a length byte or terminator, so the string has to be
    // built from the size.
    EXPECT_EQ(std::string(text, size_t(size)), "hello");
    ASSERT_EQ(SetControlData(edit, 0, kControlEditTextTextTag, 3, "abc"), noErr);
    ControlEditTextSelectionRec sel{1, 2};
    EXPECT_EQ(SetControlData(edit, 0, kControlEditTextSelectionTag, sizeof sel, &sel), noErr);
    // Cleared so that the 1 and 2 checked below can come from the control alone.
    sel = {};
    EXPECT_EQ(GetControlData(edit, 0, kControlEditTextSelectionTag, sizeof sel, &sel, &size), noErr);
    EXPECT_EQ(sel.selStart, 1);
    EXPECT_EQ(sel.selEnd, 2);
    // Tags of a fixed size refuse any other size, here 2 bytes for a whole selection record.
    EXPECT_EQ(SetControlData(edit, 0, kControlEditTextSelectionTag, 2, &sel), errDataSizeMismatch);

    // A text longer than the caller's buffer: the first bytes and the whole size.
    std::string longText(300, 'x');
    EXPECT_EQ(SetControlData(stat, 0, kControlStaticTextTextTag, Size(longText.size()), longText.data()), noErr);
    // The size answered is that of the whole text, 300, though at most 255 bytes are copied. A
    // caller must limit it to its buffer before using it as a length.
    ASSERT_EQ(GetControlData(stat, 0, kControlStaticTextTextTag, 255, text, &size), noErr);
    EXPECT_EQ(size, 300);
    SInt16 height = 0;
    EXPECT_EQ(GetControlData(stat, 0, kControlStaticTextTextHeightTag, sizeof height, &height, &size), noErr);
    EXPECT_GT(height, 0);

    Boolean yes = kTrue, got = kFalse;
    EXPECT_EQ(SetControlData(bar, 0, kControlProgressBarIndeterminateTag, 1, &yes), noErr);
    EXPECT_EQ(GetControlData(bar, 0, kControlProgressBarIndeterminateTag, 1, &got, &size), noErr);
    EXPECT_TRUE(got);
    EXPECT_EQ(SetControlData(button, 0, kControlPushButtonDefaultTag, 1, &yes), noErr);
    // Set back to false, so that a true left from the progress bar cannot pass for the button's
    // answer.
    got = kFalse;
    EXPECT_EQ(GetControlData(button, 0, kControlPushButtonDefaultTag, 1, &got, &size), noErr);
    EXPECT_TRUE(got);
    ListHandle lh = nullptr;
    EXPECT_EQ(GetControlData(list, 0, kControlListBoxListHandleTag, sizeof lh, &lh, &size), noErr);
    EXPECT_NE(lh, nullptr);

    // A tag that belongs to another kind of control gives its own error, different from the
    // paramErr for a null control or a null buffer.
    EXPECT_EQ(SetControlData(button, 0, kControlEditTextTextTag, 1, "x"), errDataNotSupported);
    EXPECT_EQ(SetControlData(nullptr, 0, kControlEditTextTextTag, 1, "x"), paramErr);
    EXPECT_EQ(GetControlData(edit, 0, kControlEditTextTextTag, 10, nullptr, nullptr), paramErr);
}

// ---------------------------------------------------------------- edit texts and keys

ControlKeyFilterResult noDigits(ControlRef, SInt16 *, SInt16 *charCode, EventModifiers *)
{
    // A digit is blocked before the field inserts it; any other character passes unchanged.
    return (*charCode >= '0' && *charCode <= '9') ? kControlKeyFilterBlockKey : kControlKeyFilterPassKey;
}

std::string editText(ControlRef c)
{
    char text[256];
    Size size = 0;
    EXPECT_EQ(GetControlData(c, 0, kControlEditTextTextTag, sizeof text, text, &size), noErr);
    // GetControlData may answer more than it copied, so the length is held to 255: a text of 300
    // gives its first 255 bytes, not a read past the buffer.
    return std::string(text, size_t(std::min<Size>(size, 255)));
}

TEST_F(Controls, KeyFilterBlocksACharacter)
{
    Rect r{20, 20, 42, 200};
    ControlRef edit;
    EXPECT_EQ(CreateEditTextControl(window, &r, P(""), kFalse, kFalse, nullptr, &edit), noErr);
    ControlKeyFilterUPP filter = NewControlKeyFilterUPP(noDigits);
    // The data is the procedure pointer itself, so its address and the size of a pointer are
    // passed.
    ASSERT_EQ(SetControlData(edit, 0, kControlKeyFilterTag, sizeof filter, &filter), noErr);
    EXPECT_EQ(SetKeyboardFocus(window, edit, kControlFocusNextPart), noErr);
    // Of the four keys, 1 and 2 are refused and the letters go in at the caret, which leaves "ab".
    for (char ch : std::string("a1b2"))
        HandleControlKey(edit, 0, ch, 0);
    EXPECT_EQ(editText(edit), "ab");
}

// The arrows of a one-line field with Command or Control go to its ends,
// with Option by words over the blanks before them; Shift extends.  A
// Command arrow is the field's, not a menu's.
TEST_F(Controls, EditTextArrowsByLineEndsAndWords)
{
    Rect r{20, 20, 42, 200};
    ControlRef edit;
    EXPECT_EQ(CreateEditTextControl(window, &r, P(""), kFalse, kFalse, nullptr, &edit), noErr);
    EXPECT_EQ(SetKeyboardFocus(window, edit, kControlFocusNextPart), noErr);
    struct Case {
        const char *name;
        // Characters 28 and 29 are the left and right arrows. In the text, "one" is at 0 to 2, the
        // comma at 3, "beta" begins at 6 and "gamma" at 12, and the end is 18.
        std::vector<std::pair<SInt16, EventModifiers>> keys;  // character, modifiers
        SInt32 start, end;
    } const cases[] = {
        {"command left", {{28, cmdKey}}, 0, 0},
        {"control left, control right", {{28, controlKey}, {29, controlKey}}, 18, 18},
        {"option left", {{28, optionKey}}, 12, 12},
        {"option left twice over two blanks", {{28, optionKey}, {28, optionKey}}, 6, 6},
        {"option left to a sign", {{28, optionKey}, {28, optionKey}, {28, optionKey}}, 3, 3},
        {"option right from the start", {{28, cmdKey}, {29, optionKey}}, 3, 3},
        {"option right over a sign", {{28, cmdKey}, {29, optionKey}, {29, optionKey}}, 4, 4},
        {"option right over blanks", {{28, cmdKey}, {29, optionKey}, {29, optionKey}, {29, optionKey}}, 10, 10},
        {"shift command left", {{28, cmdKey | shiftKey}}, 0, 18},
        {"shift option left", {{28, optionKey | shiftKey}}, 12, 18},
    };
    for (const Case &c : cases) {
        // Each case starts from the same text with the caret at the end, so the results do not
        // depend on the order of the cases.
        ASSERT_EQ(SetControlData(edit, 0, kControlEditTextTextTag, 18, "one,  beta  gamma "), noErr);
        ControlEditTextSelectionRec sel{18, 18};
        ASSERT_EQ(SetControlData(edit, 0, kControlEditTextSelectionTag, sizeof sel, &sel), noErr);
        // A result other than no part means that the field used the key.
        for (auto [ch, mods] : c.keys)
            EXPECT_NE(HandleControlKey(edit, 0, ch, mods), kControlNoPart) << c.name;
        ASSERT_EQ(GetControlData(edit, 0, kControlEditTextSelectionTag, sizeof sel, &sel, nullptr), noErr);
        EXPECT_EQ(sel.selStart, c.start) << c.name;
        EXPECT_EQ(sel.selEnd, c.end) << c.name;
        // Arrows move or extend the selection and must leave the text alone.
        EXPECT_EQ(editText(edit), "one,  beta  gamma ") << c.name;
    }
}

TEST_F(Controls, EditTextKeysSelectionAndTwoByteCharacters)
{
    Rect r{20, 20, 42, 200};
    ControlRef edit;
    EXPECT_EQ(CreateEditTextControl(window, &r, P("hello"), kFalse, kFalse, nullptr, &edit), noErr);
    EXPECT_EQ(SetKeyboardFocus(window, edit, kControlFocusNextPart), noErr);  // selects all
    // Focusing selected "hello" whole, so the first key replaces it rather than adding to it.
    HandleControlKey(edit, 0, 'H', 0);
    EXPECT_EQ(editText(edit), "H");
    HandleControlKey(edit, 0, 'i', 0);
    HandleControlKey(edit, 0, 28, shiftKey);  // shift-left selects the "i"
    HandleControlKey(edit, 0, 8, 0);          // backspace deletes it
    EXPECT_EQ(editText(edit), "H");

    // Has to come before the field is created, since a new field takes its script from the system
    // language.
    SetSystemLanguage(11);  // Japanese: new fields hold Shift_JIS
    ControlRef jp;
    OffsetRect(&r, 0, 40);
    EXPECT_EQ(CreateEditTextControl(window, &r, P(""), kFalse, kFalse, nullptr, &jp), noErr);
    TextFont(16384);
    ControlFontStyleRec font{};
    font.flags = kControlUseFontMask;
    font.font = 16384;
    EXPECT_EQ(SetControlFontStyle(jp, &font), noErr);
    // "日本" in Shift_JIS, typed byte by byte, then one backspace.
    for (UInt8 b : {0x93, 0xFA, 0x96, 0x7B})
        HandleControlKey(jp, 0, SInt16(b), 0);
    // A lead byte arrives as a key of its own and must be kept until its partner comes; four keys
    // make four bytes, that is two characters.
    EXPECT_EQ(editText(jp), "\x93\xFA\x96\x7B");
    HandleControlKey(jp, 0, 8, 0);
    EXPECT_EQ(editText(jp), "\x93\xFA") << "backspace removes the whole two-byte character";
    // The language is global to the process, so later tests need it put back.
    ResetSystemLanguageFromLocale();
}

TEST_F(Controls, DoubleClickSelectsAWord)
{
    Rect r{20, 20, 42, 300};
    ControlRef edit;
    EXPECT_EQ(CreateEditTextControl(window, &r, P("Re: lunch tomorrow"), kFalse, kFalse, nullptr, &edit), noErr);
    SetPortWindowPort(window);
    // Measures with the font and size the field draws in; the place of the click depends on the
    // two agreeing.
    TextFont(systemFont);
    TextSize(12);
    // The text starts 3 pixels inside the field's left edge at 20, so the click falls after "Re:
    // lun", in the middle of the word.
    SInt16 h = SInt16(23 + TextWidth("Re: lun", 0, 7));
    // Both clicks are queued at the same spot before either is handled, so the second counts as a
    // double click.
    hs::click(global(h, 30));
    hs::click(global(h, 30));
    HandleControlClick(edit, takeMouseDown(), 0, nullptr);
    HandleControlClick(edit, takeMouseDown(), 0, nullptr);
    ControlEditTextSelectionRec sel{};
    Size size;
    EXPECT_EQ(GetControlData(edit, 0, kControlEditTextSelectionTag, sizeof sel, &sel, &size), noErr);
    // "Re: " takes positions 0 to 3, so the word runs from 4 up to, but not including, 9.
    EXPECT_EQ(sel.selStart, 4);
    EXPECT_EQ(sel.selEnd, 9) << "\"lunch\"";
}

TEST_F(Controls, PasswordFieldShowsBulletsAndNeverCopies)
{
    Rect r{20, 20, 42, 200};
    ControlRef pass;
    EXPECT_EQ(CreateEditTextControl(window, &r, P("secret"), kTrue, kFalse, nullptr, &pass), noErr);
    char text[32];
    Size size = 0;
    // The password tag answers the real text, whatever the field shows on screen.
    EXPECT_EQ(GetControlData(pass, 0, kControlEditTextPasswordTag, sizeof text, text, &size), noErr);
    EXPECT_EQ(std::string(text, size_t(size)), "secret");
    EXPECT_EQ(SetKeyboardFocus(window, pass, kControlFocusNextPart), noErr);
    // Focusing selects the text, so it is not for want of a selection that the copy is refused.
    EXPECT_FALSE(EditTextCommandFor(pass, kEditCopy));
}

TEST_F(Controls, TabMovesTheFocusThroughTheFieldsInOrder)
{
    Rect r{20, 20, 42, 200};
    ControlRef a, b, c;
    EXPECT_EQ(CreateEditTextControl(window, &r, P("a"), kFalse, kFalse, nullptr, &a), noErr);
    OffsetRect(&r, 0, 30);
    // Lies between the two fields in creation order, which is the order the focus follows, so
    // moving on must skip it.
    EXPECT_EQ(CreatePushButtonControl(window, &r, P("OK"), &b), noErr);  // takes no focus
    OffsetRect(&r, 0, 30);
    EXPECT_EQ(CreateEditTextControl(window, &r, P("c"), kFalse, kFalse, nullptr, &c), noErr);
    ControlRef focus = nullptr;
    EXPECT_EQ(AdvanceKeyboardFocus(window), noErr);
    EXPECT_EQ(GetKeyboardFocus(window, &focus), noErr);
    EXPECT_EQ(focus, a);
    EXPECT_EQ(AdvanceKeyboardFocus(window), noErr);
    EXPECT_EQ(GetKeyboardFocus(window, &focus), noErr);
    EXPECT_EQ(focus, c);
    EXPECT_EQ(AdvanceKeyboardFocus(window), noErr);
    EXPECT_EQ(GetKeyboardFocus(window, &focus), noErr);
    EXPECT_EQ(focus, a) << "wraps around";
    // Going back from the first field wraps to the last one, the mirror of the step above.
    EXPECT_EQ(ReverseKeyboardFocus(window), noErr);
    EXPECT_EQ(GetKeyboardFocus(window, &focus), noErr);
    EXPECT_EQ(focus, c);
    HideControl(c);
    EXPECT_EQ(GetKeyboardFocus(window, &focus), noErr);
    EXPECT_EQ(focus, nullptr) << "a hidden control loses the focus";
    // Setting the focus outright on a control that cannot take it is an error, whereas advancing
    // just passes over it.
    EXPECT_EQ(SetKeyboardFocus(window, b, kControlFocusNextPart), errCouldntSetFocus);
}

// A tab control in a small font of its own, in a port whose font is large:
// the clicks find every tab where it is drawn, whatever the port's font.
TEST_F(Controls, ATabIsHitWhereItIsDrawnInTheControlsOwnFont)
{
    const char *names[] = {"General", "Colours", "View", "Threads", "Keys"};
    std::vector<P> texts(std::begin(names), std::end(names));
    std::vector<ControlTabEntry> tabs;
    for (const P &t : texts)
        tabs.push_back({nullptr, t, kTrue});
    Rect r{10, 10, 300, 410};
    ControlRef tab = nullptr;
    ASSERT_EQ(CreateTabsControl(window, &r, 1, 0, UInt16(tabs.size()), tabs.data(), &tab), noErr);
    ControlFontStyleRec small{};
    // With the size flag alone, the other fields of the record are left out of account.
    small.flags = kControlUseSizeMask;
    small.size = 9;
    EXPECT_EQ(SetControlFontStyle(tab, &small), noErr);
    // Sets the port's size, then asks for the part at every column along one row 9 pixels below
    // the top. The answer is a map of which tab each column hits, and two maps can be compared
    // directly.
    auto parts = [&](SInt16 portSize) {
        TextSize(portSize);
        std::vector<ControlPartCode> row;
        for (SInt16 h = r.left; h < r.right; h++)
            row.push_back(TestControl(tab, Point{SInt16(r.top + 9), h}));
        return row;
    };
    const std::vector<ControlPartCode> big = parts(24);
    EXPECT_EQ(parts(9), big) << "the port's font moved the tabs";
    EXPECT_EQ(parts(12), big);
    // Tabs count from 1 in part codes and control values, but from 0 in names.
    for (ControlPartCode k = 1; k <= ControlPartCode(tabs.size()); k++) {
        const auto first = std::find(big.begin(), big.end(), k);
        ASSERT_NE(first, big.end()) << names[k - 1] << " cannot be clicked";
        const auto last = std::find_if(first, big.end(), [k](ControlPartCode p) { return p != k; });
        // The middle of the tab's run of columns: hits from offset 2 up to 62 would give left +
        // 32.
        const SInt16 mid = SInt16(r.left + (first - big.begin() + (last - big.begin())) / 2);
        // The chosen tab is drawn filled: where it is hit, choosing it
        // changes what is drawn.
        SetControlValue(tab, k == 1 ? 2 : 1);
        Draw1Control(tab);
        // Read 3 pixels left of the middle and 4 below the top, first with another tab chosen and
        // then with this one.
        const UInt32 before = pixel(SInt16(mid - 3), SInt16(r.top + 4));
        SetControlValue(tab, k);
        Draw1Control(tab);
        EXPECT_NE(pixel(SInt16(mid - 3), SInt16(r.top + 4)), before) << names[k - 1] << " is not drawn where it is hit";
    }
}

TEST_F(Controls, IdleControlsBlinksTheCaretAndAnimatesIndeterminateBars)
{
    Rect r{20, 20, 42, 200};
    ControlRef edit, bar;
    EXPECT_EQ(CreateEditTextControl(window, &r, P(""), kFalse, kFalse, nullptr, &edit), noErr);
    Rect br{60, 20, 74, 200};
    EXPECT_EQ(CreateProgressBarControl(window, &br, 0, 0, 0, kTrue, &bar), noErr);
    EXPECT_EQ(SetKeyboardFocus(window, edit, kControlFocusNextPart), noErr);
    Boolean before = EditTextCaretShown(edit);
    // Samples thirty columns along a row inside the bar, which spans rows 60 to 74, to compare
    // with the same columns after idling.
    std::vector<UInt32> first;
    for (SInt16 h = 30; h < 60; h++)
        first.push_back(pixel(h, 67));
    // Blinking waits for the caret time.
    UInt32 start = TickCount();
    // Waits in a loop because the tick count is real time. The unsigned difference stays right
    // even when the counter wraps.
    while (TickCount() - start < GetCaretTime() + 1) {
    }
    IdleControls(window);
    EXPECT_NE(EditTextCaretShown(edit), before);
    std::vector<UInt32> second;
    for (SInt16 h = 30; h < 60; h++)
        second.push_back(pixel(h, 67));
    EXPECT_NE(first, second) << "the stripes moved";
}

TEST_F(Controls, AWindowDisposedWithItsControlsLeavesNothingForTheNextOne)
{
    Rect bounds{300, 300, 400, 500};
    WindowRef other =
        NewCWindow(nullptr, &bounds, kTitle, kTrue, kWindowDocumentProc, kFirstWindowOfClass, kFalse, nullptr);
    Rect r{10, 10, 31, 90};
    ControlRef b;
    EXPECT_EQ(CreatePushButtonControl(other, &r, P("Gone"), &b), noErr);
    // No KillControls comes first: disposing of the window has to remove its controls as well.
    DisposeWindow(other);
    WindowRef again =
        NewCWindow(nullptr, &bounds, kTitle, kTrue, kWindowDocumentProc, kFirstWindowOfClass, kFalse, nullptr);
    ControlRef found = nullptr;
    // The new window may land at the address of the old one, so controls still filed under that
    // address would be found here, at a point where the old button was.
    EXPECT_EQ(FindControl(Point{20, 20}, again, &found), kControlNoPart);
    EXPECT_EQ(ControlsIndexed(again, 0), nullptr);
    DisposeWindow(again);
}

TEST_F(Controls, PopupButtonTakesTheItemChosenFromItsMenu)
{
    MenuRef menu = NewMenu(310, P("Sort"));
    AppendMenu(menu, P("Date;Sender;Subject;Size;Label"));
    InsertMenu(menu, kInsertHierarchicalMenu);
    Rect r{20, 20, 41, 200};
    ControlRef popup;
    ASSERT_EQ(CreatePopupButtonControl(window, &r, P(""), 310, kFalse, 0, 0, 0, &popup), noErr);
    EXPECT_EQ(GetControlPopupMenuHandle(popup), menu);
    // A popup's range follows its menu: five items make the maximum 5, and the first item is the
    // starting value.
    EXPECT_EQ(GetControlMaximum(popup), 5);
    EXPECT_EQ(GetControlValue(popup), 1);
    hs::drag(global(60, 30), global(60, 30 + 50), 5);
    EXPECT_EQ(TrackControl(popup, takeMouseDown(), kControlActionAuto), kControlMenuPart);
    // MenuChoice holds the menu id in the high word and the item number in the low word.
    SInt16 chosen = SInt16(MenuChoice() & 0xFFFF);
    // Which item lies 50 pixels down depends on the item height, so the test asks for a later item
    // than the first, and that the control took that same one.
    EXPECT_GT(chosen, 1);
    EXPECT_EQ(GetControlValue(popup), chosen);
    CharParameter mark = 0;
    GetItemMark(menu, 1, &mark);
    EXPECT_EQ(mark, checkMark) << "the item current when the menu opened was checked";
    // Released away from the menu: no choice, the value stays.
    hs::drag(global(60, 30), global(400, 300), 3);
    EXPECT_EQ(TrackControl(popup, takeMouseDown(), kControlActionAuto), kControlNoPart);
    EXPECT_EQ(GetControlValue(popup), chosen);
    // The menu leaves the menu list first, then the control that uses it goes, and the menu itself
    // last.
    DeleteMenu(310);
    DisposeControl(popup);
    DisposeMenu(menu);
}

TEST_F(Controls, EditTextCutsAndPastesThroughTheHostClipboard)
{
    Rect r{20, 20, 42, 200};
    ControlRef edit;
    EXPECT_EQ(CreateEditTextControl(window, &r, P("Reply to all"), kFalse, kFalse, nullptr, &edit), noErr);
    EXPECT_EQ(SetKeyboardFocus(window, edit, kControlFocusNextPart), noErr);
    EXPECT_TRUE(HostHeadless()->textInputActive()) << "the host takes text input for the field";
    // Selects the first six characters, the word "Reply" with its blank, which leaves "to all"
    // with the caret at 0 after the cut.
    ControlEditTextSelectionRec sel{0, 6};
    EXPECT_EQ(SetControlData(edit, 0, kControlEditTextSelectionTag, sizeof sel, &sel), noErr);
    HandleControlKey(edit, 0, 'x', cmdKey);
    EXPECT_EQ(Host()->clipboardText(), "Reply ");
    EXPECT_EQ(editText(edit), "to all");
    Host()->setClipboardText("Forward\nthis");
    HandleControlKey(edit, 0, 'v', cmdKey);
    EXPECT_EQ(editText(edit), "Forward thisto all") << "a field of one line takes a line break as a blank, at the caret";
    EXPECT_EQ(ClearKeyboardFocus(window), noErr);
    // Giving up the focus must also end the host's text input, which was switched on when the
    // field got it.
    EXPECT_FALSE(HostHeadless()->textInputActive());
}

// What date(1) says the day of the week is (1 Sunday ... 7 Saturday).
int weekdayByDate(const char *isoDate)
{
    std::string cmd = std::string("date -d ") + isoDate + " +%w";
    FILE *p = popen(cmd.c_str(), "r");
    int w = -1;
    if (p) {
        if (std::fscanf(p, "%d", &w) != 1)
            w = -1;
        // Any failure to run the command or read its output leaves w at -1, so the answer is 0,
        // which is no day of the week. The command counts from 0 for Sunday, hence the 1 added.
        pclose(p);
    }
    return w + 1;
}

TEST_F(Controls, ClockFieldsAreChosenByClickAndChangedByKeys)
{
    Rect r{20, 20, 42, 140};
    ControlRef clock = NewControl(window, &r, nullptr, kTrue, 0, 0, 0, kControlClockDateProc, 0);
    LongDateRec date{};
    date.year = 2026;
    date.month = 12;
    date.day = 14;
    ASSERT_EQ(SetControlData(clock, 0, kControlClockLongDateTag, sizeof date, &date), noErr);
    // The month is the second field: click just right of the year.
    SetPortWindowPort(window);
    TextFont(systemFont);
    TextSize(12);
    // The width of the year and its slash, in the font the clock draws with, gives the place where
    // the month begins.
    SInt16 yearWidth = TextWidth("2026/", 0, 5);
    // 24 is the field's left edge plus a 4 pixel inset, and the last 4 reach into the month.
    hs::click(global(SInt16(24 + yearWidth + 4), 30));
    EXPECT_EQ(HandleControlClick(clock, takeMouseDown(), 0, nullptr), kControlClockMinuteMonthPart);
    ControlRef focus = nullptr;
    EXPECT_EQ(GetKeyboardFocus(window, &focus), noErr);
    EXPECT_EQ(focus, clock);
    HandleControlKey(clock, 0, 30, 0);  // up: December wraps to January
    HandleControlKey(clock, 0, 29, 0);  // right: the day
    // The month is January by now, so typing 3 and 1 can make 31; the two digits build one number.
    HandleControlKey(clock, 0, '3', 0);
    HandleControlKey(clock, 0, '1', 0);
    HandleControlKey(clock, 0, 28, 0);  // left, left: the year
    HandleControlKey(clock, 0, 28, 0);
    // Four digits typed in a row replace the whole year.
    for (char ch : std::string("1999"))
        HandleControlKey(clock, 0, ch, 0);
    Size size;
    ASSERT_EQ(GetControlData(clock, 0, kControlClockLongDateTag, sizeof date, &date, &size), noErr);
    EXPECT_EQ(date.year, 1999);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, 31);
    // The test never sets the weekday, so the clock must work it out; date(1) serves as an
    // independent check.
    EXPECT_EQ(date.dayOfWeek, weekdayByDate("1999-01-31"));
    HandleControlKey(clock, 0, 29, 0);
    HandleControlKey(clock, 0, 31, 0);  // down: February ...
    EXPECT_EQ(GetControlData(clock, 0, kControlClockLongDateTag, sizeof date, &date, &size), noErr);
    EXPECT_EQ(date.month, 12) << "down from January wraps to December";
    // December goes to November, which has 30 days and cuts the day from 31 to 30, and then to
    // October. The day stays 30, as the clock does not remember the earlier 31.
    HandleControlKey(clock, 0, 31, 0);
    HandleControlKey(clock, 0, 31, 0);
    EXPECT_EQ(GetControlData(clock, 0, kControlClockLongDateTag, sizeof date, &date, &size), noErr);
    EXPECT_EQ(date.month, 10);
    EXPECT_EQ(date.day, 30) << "passing through November kept the day inside it";
}

// ---------------------------------------------------------------- lists

TEST_F(Controls, ListBoxSelectsByClickShiftClickAndArrows)
{
    Rect r{20, 20, 140, 220};
    ControlRef box = NewControl(window, &r, nullptr, kTrue, 0, 0, 0, kControlListBoxProc, 0);
    ListHandle list = nullptr;
    Size size;
    EXPECT_EQ(GetControlData(box, 0, kControlListBoxListHandleTag, sizeof list, &list, &size), noErr);
    ASSERT_NE(list, nullptr);
    const char *names[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
    LAddRow(5, 0, list);
    for (SInt16 i = 0; i < 5; i++)
        LSetCell(names[i], SInt16(std::strlen(names[i])), Cell{i, 0}, list);
    Rect cell;
    // LRect gives the cell's rectangle in the window's local coordinates, so the click follows the
    // real row height.
    LRect(&cell, Cell{1, 0}, list);
    hs::click(global(SInt16(cell.left + 10), SInt16(cell.top + 3)));
    EXPECT_EQ(HandleControlClick(box, takeMouseDown(), 0, nullptr), kControlListBoxPart);
    LRect(&cell, Cell{3, 0}, list);
    hs::click(global(SInt16(cell.left + 10), SInt16(cell.top + 3)), kHostShiftKey);
    EventRecord e;
    // The whole event is taken here, since takeMouseDown gives the point alone and the Shift
    // modifier is needed.
    ASSERT_TRUE(hs::next(mDownMask, &e));
    HandleControlClick(box, local(e.where), e.modifiers, nullptr);
    std::vector<SInt16> selected;
    // LGetSelect searches from this cell on and moves it to the match; stepping v past the match
    // is what keeps the loop from finding the same row forever.
    Cell c{0, 0};
    while (LGetSelect(kTrue, &c, list)) {
        selected.push_back(c.v);
        c.v++;
    }
    EXPECT_EQ(selected, (std::vector<SInt16>{1, 2, 3}));
    // The down arrow goes from the last selected row, 3, to row 4. The search from the top then
    // finds 4 first, so the old range is no longer selected.
    HandleControlKey(box, 0, 31, 0);
    c = Cell{0, 0};
    ASSERT_TRUE(LGetSelect(kTrue, &c, list));
    EXPECT_EQ(c.v, 4);
    char text[16];
    // Goes in as the room in the buffer and comes back as the length of the cell's text.
    SInt16 len = sizeof text;
    LGetCell(text, &len, c, list);
    EXPECT_EQ(std::string(text, size_t(len)), "Epsilon");
}

}  // namespace

// ---------------------------------------------------------------- bevel buttons

namespace {

// The leftmost column inside `r` that holds a dark (text) pixel, relative to
// r.left; -1 when none.
int FirstDarkColumn(const Rect &r, const std::function<UInt32(SInt16, SInt16)> &at)
{
    // Goes column by column from the left and stays clear of the outermost column and two rows, so
    // that the button's frame is not taken for text.
    for (SInt16 h = SInt16(r.left + 1); h < r.right - 1; h++)
        for (SInt16 v = SInt16(r.top + 2); v < r.bottom - 2; v++) {
            const UInt32 p = at(h, v);
            // All three channels must be below 0x60, which leaves out light greys and strong
            // single colours.
            if (((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60)
                return h - r.left;
        }
    return -1;
}

// A list of UTF-8 names: what is typed, in the system script (one byte a
// key, a Shift_JIS character as two), selects the first row it begins, in
// either set-up; letters match without case.
TEST_F(Controls, TypedNamesSelectRowsOfAUnicodeList)
{
    const std::vector<std::string> rows = {"caf\xC3\xA9.txt", "Cafeteria", "\xC3\xA9t\xC3\xA9.txt",
                                           "\xE5\x86\x99\xE7\x9C\x9F.png", "\xE5\xA0\xB1\xE5\x91\x8A.txt"};
    struct Case {
        // The rows are UTF-8 while the keys come in the system script, so the same key bytes mean
        // different characters under each language. "CAFE" finds row 1 because row 0 has an
        // accented letter there; "caf" fits both and finds the first.
        LangCode language;
        std::string typed;  // system-script bytes
        SInt16 row;
    } const cases[] = {
        {langEnglish, "CAFE", 1},
        {langEnglish, "caf\x8E", 0},           // é in Mac Roman
        {langEnglish, "\x8E", 2},
        {langJapanese, "\x8E\xCA", 3},         // 写
        {langJapanese, "\x95\xF1\x8D\x90", 4},  // 報告
        {langJapanese, "caf", 0},
    };
    Rect view{10, 10, 110, 210};
    // Five rows and one column, with the bottom and right limits not included.
    ListBounds data{0, 0, SInt16(rows.size()), 1};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        SetSystemLanguage(c.language);
        // A list of its own for each case: what was typed before is forgotten.
        ListHandle list = LNew(&view, &data, Point{0, 0}, kListDefUnicodeText, window, kTrue, kFalse, kFalse, kTrue);
        ASSERT_NE(list, nullptr);
        for (size_t i = 0; i < rows.size(); i++)
            LSetCell(rows[i].data(), SInt16(rows[i].size()), Cell{SInt16(i), 0}, list);
        // The cast to UInt8 keeps bytes such as 0x8E positive where char is signed.
        for (char b : c.typed)
            EXPECT_TRUE(LKeyDown(SInt16(UInt8(b)), 0, list));
        Cell at{0, 0};
        EXPECT_TRUE(LGetSelect(kTrue, &at, list));
        EXPECT_EQ(at.v, c.row);
        char cell[64];
        SInt16 length = sizeof cell;
        LGetCell(cell, &length, at, list);
        EXPECT_EQ(std::string(cell, size_t(length)), rows[size_t(c.row)]);
        LDispose(list);
    }
    ResetSystemLanguageFromLocale();
}

}  // namespace

TEST_F(Controls, BevelButtonsTakeBehaviourAndContentFromTheirRange)
{
    // The minimum carries the behaviour (high byte) and the content type, the
    // maximum the content's id, the value a menu id.
    Rect r{20, 20, 40, 120};
    // The order is value, minimum, maximum, so the combined behaviour and content type goes in as
    // the minimum and 228 as the maximum.
    ControlRef c = NewControl(window, &r, P("Date"), kTrue, 0,
                              SInt16(int(kControlBehaviorSticky) | int(kControlContentIconSuiteRes)), 228,
                              kControlBevelButtonSmallBevelProc, 0);
    ASSERT_NE(c, nullptr);
    // Those numbers are taken as settings, not as a range: the button's value starts as 0, for not
    // pressed.
    EXPECT_EQ(GetControlValue(c), 0);
    ControlButtonContentInfo info{};
    ASSERT_EQ(GetBevelButtonContentInfo(c, &info), noErr);
    EXPECT_EQ(info.contentType, kControlContentIconSuiteRes);
    EXPECT_EQ(info.resID, 228);
    // The content changes through the call and through its data tag alike.
    const ControlButtonContentInfo other{kControlContentIconSuiteRes, 229};
    ASSERT_EQ(SetBevelButtonContentInfo(c, &other), noErr);
    Size actual = 0;
    // Written through the call and read through the tag, so both must reach the same stored
    // content.
    ASSERT_EQ(GetControlData(c, 0, kControlBevelButtonContentTag, sizeof info, &info, &actual), noErr);
    EXPECT_EQ(info.resID, 229);
    // A sticky button stays down once pressed; only its owner lets it up.
    for (int i = 0; i < 2; i++) {
        // Two presses tell a sticky button from a toggle: the second would bring a toggle back to
        // 0.
        hs::click(global(50, 29));
        EXPECT_NE(TrackControl(c, takeMouseDown(), nullptr), kControlNoPart);
        EXPECT_EQ(GetControlValue(c), 1) << i;
    }
    SetControlValue(c, 0);
    EXPECT_EQ(GetControlValue(c), 0);
    // Another kind of control does not take the bevel calls.
    ControlRef push = nullptr;
    Rect pr{60, 20, 80, 120};
    ASSERT_EQ(CreatePushButtonControl(window, &pr, P("OK"), &push), noErr);
    // These calls check the kind of control first and answer an error for a push button, without
    // changing it.
    EXPECT_EQ(SetBevelButtonTextAlignment(push, kControlBevelButtonAlignTextFlushLeft, 4), errDataNotSupported);
    EXPECT_EQ(SetBevelButtonGraphicAlignment(push, kControlBevelButtonAlignLeft, 4, 0), errDataNotSupported);
    EXPECT_EQ(SetBevelButtonTextPlacement(push, kControlBevelButtonPlaceToRightOfGraphic), errDataNotSupported);
    EXPECT_EQ(GetBevelButtonContentInfo(push, &info), errDataNotSupported);
}

TEST_F(Controls, BevelButtonTitlesFollowTheirAlignmentAndPlacement)
{
    struct Case {
        const char *what;
        SInt16 content;  // icon family id, 0 for text only
        SInt16 align, offset;
        bool besideGraphic;
        // Offsets from the button's left edge, given as a range because the first dark pixel
        // depends on the letter's shape. Beside the graphic, an inset of 4, an icon of 16 and a
        // text offset of 2 make 22 the least.
        int low, high;  // where the first dark column may fall
    } cases[] = {
        {"centred", 0, kControlBevelButtonAlignTextCenter, 0, false, 30, 60},
        {"flush left by 4", 0, kControlBevelButtonAlignTextFlushLeft, 4, false, 3, 6},
        {"flush left by 12", 0, kControlBevelButtonAlignTextFlushLeft, 12, false, 11, 14},
        {"flush left beside a graphic at 4", 211, kControlBevelButtonAlignTextFlushLeft, 2, true, 4 + 16 + 2,
         4 + 16 + 6},
    };
    SInt16 top = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Rect r{top, 20, SInt16(top + 20), 160};
        // Each button is 20 high and the next starts 30 further down, so no button draws over
        // another.
        top = SInt16(top + 30);
        ControlRef b = NewControl(window, &r, P("Wide"), kTrue, 0,
                                  c.content ? kControlContentIconSuiteRes : kControlContentTextOnly, c.content,
                                  kControlBevelButtonSmallBevelProc, 0);
        ASSERT_NE(b, nullptr);
        if (c.besideGraphic) {
            ASSERT_EQ(SetBevelButtonGraphicAlignment(b, kControlBevelButtonAlignLeft, 4, 0), noErr);
            ASSERT_EQ(SetBevelButtonTextPlacement(b, kControlBevelButtonPlaceToRightOfGraphic), noErr);
        }
        ASSERT_EQ(SetBevelButtonTextAlignment(b, c.align, c.offset), noErr);
        Draw1Control(b);
        // Only the title is dark: look right of where a graphic would be
        // when one is placed, so that an icon cannot be taken for text.
        Rect probe = r;
        if (c.besideGraphic)
            probe.left = SInt16(r.left + 4 + 16 + 1);
        // Searches the drawn pixels through the fixture's pixel reader, so the title's position is
        // measured and not asked from the control.
        int first = FirstDarkColumn(probe, [this](SInt16 h, SInt16 v) { return pixel(h, v); });
        // Turns the column back from the probe's edge to the button's, adding 21 in the graphic
        // case. A -1 for no dark pixel is left as it is and fails the lower limit.
        if (first >= 0)
            first += probe.left - r.left;
        EXPECT_GE(first, c.low);
        EXPECT_LE(first, c.high);
    }
}
