// Dragging text out of a selection: a move inside one instance (one undo
// step), a copy into another, a drop with the outside flag, refusals.  The
// window's drag handlers pass the messages to the pane under the mouse, as
// the program's windows do.
#include <gtest/gtest.h>

#include "platform/drag/drag.h"
#include "tests/platform/text_engine/engine_fixture.h"

using namespace te_test;
namespace hs = host_script;

namespace {

struct Panes {
    WEReference top = nullptr, bottom = nullptr;
    bool outside = false;
    int inWindow = 0;
};
Panes gPanes;

WEReference paneAt(WindowRef w, DragRef drag)
{
    Point mouse;
    EXPECT_EQ(GetDragMouse(drag, &mouse, nullptr), noErr);
    SetPortWindowPort(w);
    GlobalToLocal(&mouse);
    LongRect v;
    WEGetViewRect(&v, gPanes.top);
    if (mouse.v < v.bottom)
        return gPanes.top;
    return gPanes.bottom;
}

OSErr tracking(DragTrackingMessage message, WindowRef w, void *, DragRef drag)
{
    if (message == kDragTrackingInWindow)
        gPanes.inWindow++;
    WEReference other = paneAt(w, drag) == gPanes.top ? gPanes.bottom : gPanes.top;
    (void)WETrackDrag(kDragTrackingLeaveWindow, drag, false, other);  // a read-only pane answers weDragNotAcceptedErr
    return WETrackDrag(message, drag, gPanes.outside, paneAt(w, drag));
}

OSErr receive(WindowRef w, void *, DragRef drag) { return WEReceiveDrag(drag, gPanes.outside, paneAt(w, drag)); }

class Drags : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        gPanes = Panes{};
        gPanes.top = make(400, weDoUndo | weDoDragAndDrop, 100);
        LongRect r = longRect(150, 10, 250, 410);
        ASSERT_EQ(WENew(&r, &r, weDoUndo | weDoDragAndDrop, &gPanes.bottom), noErr);
        made.push_back(gPanes.bottom);
        EXPECT_EQ(InstallTrackingHandler(tracking, window, nullptr), noErr);
        EXPECT_EQ(InstallReceiveHandler(receive, window, nullptr), noErr);
    }
    void TearDown() override
    {
        DragResetForTesting();
        EngineTest::TearDown();
    }
    void run()
    {
        pumpEvents([&](const EventRecord &e) {
            if (e.what != mouseDown)
                return;
            Point p = e.where;
            GlobalToLocal(&p);
            LongRect v;
            WEGetViewRect(&v, gPanes.top);
            WEReference we = p.v < v.bottom ? gPanes.top : gPanes.bottom;
            WEActivate(we);
            WEClick(p, e.modifiers, e.when, we);
        });
    }
};

TEST_F(Drags, ASelectionMovesInsideItsPaneAsOneStep)
{
    put(gPanes.top, "alpha beta gamma");
    WESetSelection(6, 11, gPanes.top);  // "beta "
    hs::drag(at(gPanes.top, 8), at(gPanes.top, 16, 3), 8);
    run();
    EXPECT_EQ(textOf(gPanes.top), "alpha gammabeta ");
    EXPECT_GT(gPanes.inWindow, 0);
    SInt32 s, e;
    WEGetSelection(&s, &e, gPanes.top);
    EXPECT_EQ(s, 11);
    EXPECT_EQ(e, 16);
    ASSERT_EQ(WEUndo(gPanes.top), noErr);
    EXPECT_EQ(textOf(gPanes.top), "alpha beta gamma");
}

TEST_F(Drags, ASelectionIsCopiedIntoAnotherPaneWithItsStyles)
{
    // Small enough to go as a translucent picture of itself.
    SInt32 threshold = 230000;
    EXPECT_EQ(WESetInfo(weTranslucencyThreshold, &threshold, gPanes.top), noErr);
    put(gPanes.top, "copy me", kJapaneseFont);
    put(gPanes.bottom, "[]");
    WESetSelection(0, 7, gPanes.top);
    hs::drag(at(gPanes.top, 3), at(gPanes.bottom, 1), 8);
    run();
    EXPECT_EQ(textOf(gPanes.top), "copy me");
    EXPECT_EQ(textOf(gPanes.bottom), "[copy me]");
    EXPECT_EQ(stylesOf(gPanes.bottom)[3].font, kJapaneseFont);
}

TEST_F(Drags, TheOutsideFlagTakesADropBesideTheText)
{
    put(gPanes.top, "source");
    put(gPanes.bottom, "target");
    // Right of the bottom pane's view, inside the window.
    Point beside{160, 460};
    LocalToGlobal(&beside);
    for (bool outside : {false, true}) {
        WESetSelection(0, 6, gPanes.top);
        gPanes.outside = outside;
        // (From another place each time, or the second press is a double click.)
        hs::drag(at(gPanes.top, outside ? 4 : 2), beside, 8);
        run();
        EXPECT_EQ(textOf(gPanes.bottom), outside ? "targetsource" : "target") << outside;
    }
}

TEST_F(Drags, ADragRestingAtAPanesBottomEdgeScrollsIt)
{
    WEFeatureFlag(weFAutoScroll, weBitSet, gPanes.bottom);
    std::string lines;
    for (int i = 0; i < 30; i++)
        lines += "line " + std::to_string(i) + "\r";
    put(gPanes.bottom, lines);
    // Back to the top (typing scrolled to the end).
    LongRect d, v;
    WEGetViewRect(&v, gPanes.bottom);
    d = v;
    d.bottom = d.top + WEGetHeight(0, WECountLines(gPanes.bottom), gPanes.bottom);
    WESetDestRect(&d, gPanes.bottom);
    put(gPanes.top, "drop");
    WESetSelection(0, 4, gPanes.top);
    // Down to the bottom pane's lowest band, resting there a while.
    Point edge{SInt16(v.bottom - 4), SInt16(v.left + 60)};
    LocalToGlobal(&edge);
    hs::down(at(gPanes.top, 2));
    for (int i = 1; i <= 6; i++)
        hs::move(Point{SInt16(edge.v - 60 + 10 * i), edge.h});
    for (int i = 0; i < 10; i++)
        hs::move(edge);
    hs::up(edge);
    run();
    LongRect after;
    WEGetDestRect(&after, gPanes.bottom);
    EXPECT_LT(after.top, d.top);
    EXPECT_NE(textOf(gPanes.bottom).find("drop"), std::string::npos);
}

TEST_F(Drags, AReadOnlyPaneRefusesTheDrop)
{
    put(gPanes.top, "text");
    WEFeatureFlag(weFReadOnly, weBitSet, gPanes.bottom);
    WESetSelection(0, 4, gPanes.top);
    hs::drag(at(gPanes.top, 2), at(gPanes.bottom, 0), 8);
    run();
    EXPECT_EQ(WEGetTextLength(gPanes.bottom), 0);
    EXPECT_EQ(textOf(gPanes.top), "text");
    EXPECT_FALSE(WEDraggedToTrash(nullptr));
}

}  // namespace
