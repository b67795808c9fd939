// Two windows on a headless screen, handlers that write down what they are
// told, and a temporary folder, for the Drag Manager's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/drag/drag.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/regions.h"
#include "tests/platform/events/host_script.h"

namespace drag_test {

namespace hs = host_script;

// One message as a handler saw it: "A1" is enter handler in window A; "B*"
// is a drop received by B.
struct Journal {
    std::vector<std::string> lines;
    WindowRef a = nullptr, b = nullptr;

    std::string name(WindowRef w) const { return w == a ? "A" : w == b ? "B" : w ? "?" : "-"; }
    // The lines with runs of the same "in window" line shown once.
    std::vector<std::string> squeezed() const
    {
        std::vector<std::string> out;
        for (const std::string &l : lines)
            if (out.empty() || out.back() != l || l.back() != '3')
                out.push_back(l);
        return out;
    }
};

inline Journal *g_journal = nullptr;

inline OSErr JournalTracker(DragTrackingMessage message, WindowRef w, void *, DragRef)
{
    g_journal->lines.push_back(g_journal->name(w) + std::to_string(message));
    return noErr;
}

class DragFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        hs::fresh();
        g_journal = &journal_;
        char tmpl[] = "/tmp/tovano-drag-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
        a_ = MakeWindow(Rect{100, 60, 400, 460}, "\x01"
                                                 "A");
        b_ = MakeWindow(Rect{140, 440, 440, 840}, "\x01"
                                                  "B");  // over A's right edge
        journal_.a = a_;
        journal_.b = b_;
    }
    void TearDown() override
    {
        DragResetForTesting();
        WMResetForTesting();
        g_journal = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    static WindowRef MakeWindow(Rect bounds, const char *title)
    {
        WindowRef w = NewCWindow(nullptr, &bounds, reinterpret_cast<const unsigned char *>(title), kTrue,
                                 kWindowDocumentProc, kFirstWindowOfClass, kTrue, nullptr);
        EXPECT_NE(w, nullptr);
        return w;
    }
    static Rect Content(WindowRef w)
    {
        Rect r{};
        EXPECT_EQ(GetWindowBounds(w, kWindowContentRgn, &r), noErr);
        return r;
    }
    static Point Center(WindowRef w)
    {
        Rect r = Content(w);
        return Point{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)};
    }
    // Posts a press at `from`, moves to `to` in steps, and (with `release`) the
    // release there; answers the mouse-down event record.
    static EventRecord Press(Point from, Point to, int steps, bool release = true)
    {
        hs::down(from);
        for (int i = 1; i <= steps; i++)
            hs::move(Point{SInt16(from.v + (to.v - from.v) * i / steps), SInt16(from.h + (to.h - from.h) * i / steps)});
        if (release)
            hs::up(to);
        EventRecord e{};
        EXPECT_TRUE(hs::next(mDownMask, &e));
        return e;
    }
    // A rectangle region around a point, in global coordinates.
    static RgnHandle Outline(Point p)
    {
        RgnHandle r = NewRgn();
        SetRectRgn(r, SInt16(p.h - 30), SInt16(p.v - 8), SInt16(p.h + 30), SInt16(p.v + 8));
        return r;
    }
    // Runs the event loop until the queue and the host have nothing more.
    static void Settle()
    {
        EventRecord e;
        for (int i = 0; i < 20; i++)
            WaitNextEvent(everyEvent & ~updateMask, &e, 0, nullptr);
    }

    Journal journal_;
    std::string root_;
    WindowRef a_ = nullptr, b_ = nullptr;
};

}  // namespace drag_test
