// A window on a fresh headless screen for the tests of the program's own
// controls: makes custom-drawn controls with a record, reads pixels of the
// window's port and posts clicks at local points.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/global_records.h"
#include "tests/views/list_harness.h"
#include "views/custom_control.h"

namespace control_fixture {

// 0x00RRGGBB of a 16-bit grey.
constexpr UInt32 Gry(UInt16 v) { return UInt32(v >> 8) * 0x010101u; }
constexpr UInt32 kWhite = 0xFFFFFF, kBlack = 0;

class ControlWindow : public ::testing::Test {
public:
    void SetUp() override
    {
        list_harness::Begin();
        Rect r{80, 80, 380, 600};
        window = NewCWindow(nullptr, &r,
                            reinterpret_cast<const unsigned char *>("\x08"
                                                                    "Controls"),
                            true, kWindowDocumentProc, kFirstWindowOfClass, false, 0);
        ASSERT_NE(window, nullptr);
        SetPortWindowPort(window);
        Clear();
    }
    void TearDown() override
    {
        for (ControlRef c : made)
            PavCtlErfDet(c);
        KillControls(window);
        DisposeWindow(window);
        list_harness::End();
    }

    // A visible custom-drawn control with a record of id `id`.
    ControlRef Make(Rect bounds, const char *title = "", SInt16 id = 1)
    {
        Str255 t;
        t[0] = UInt8(std::strlen(title));
        std::memcpy(t + 1, title, t[0]);
        ControlRef c = CtlAccNewPavCus(window, &bounds, t, true, 0, 0, 100, 0, 0);
        EXPECT_NE(c, nullptr);
        if (c && PavCtlErfAta(c, id))
            made.push_back(c);
        return c;
    }
    // White everywhere in the port.
    void Clear()
    {
        SetPortWindowPort(window);
        Rect all;
        GetWindowPortBounds(window, &all);
        ForeColor(whiteColor);
        PaintRect(&all);
        ForeColor(blackColor);
    }
    UInt32 Px(SInt16 h, SInt16 v) const
    {
        CGrafPtr port = GetWindowPort(window);
        PixMapHandle pm = GetPortPixMap(port);
        Rect b;
        GetPortBounds(port, &b);
        const UInt32 *base = reinterpret_cast<const UInt32 *>((*pm)->baseAddr);
        return base[(v - b.top) * ((*pm)->rowBytes / 4) + (h - b.left)] & 0xFFFFFF;
    }
    // Every pixel of the port, row by row.
    std::vector<UInt32> All() const
    {
        Rect b;
        GetWindowPortBounds(window, &b);
        std::vector<UInt32> out;
        for (SInt16 v = b.top; v < b.bottom; v++)
            for (SInt16 h = b.left; h < b.right; h++)
                out.push_back(Px(h, v));
        return out;
    }
    // True when no pixel outside `r` differs from white.
    bool CleanOutside(const Rect &r) const
    {
        Rect b;
        GetWindowPortBounds(window, &b);
        for (SInt16 v = b.top; v < b.bottom; v++)
            for (SInt16 h = b.left; h < b.right; h++)
                if ((v < r.top || v >= r.bottom || h < r.left || h >= r.right) && Px(h, v) != kWhite)
                    return false;
        return true;
    }
    Point Global(Point local) const
    {
        SetPortWindowPort(window);
        LocalToGlobal(&local);
        return local;
    }
    static Point Mid(const Rect &r) { return Point{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)}; }

    WindowRef window = nullptr;
    std::vector<ControlRef> made;
};

}  // namespace control_fixture
