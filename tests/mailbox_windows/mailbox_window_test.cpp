// The window's life: its default place, zoomed size, saved state across a
// close and a new start (read back by an independent reader of the fork),
// damaged or off-screen saved state, and failures while it is made.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "mailbox_windows/mailbox_controls.h"
#include "mailbox_windows/mailbox_window_state.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/resources/resources.h"
#include "shell/information_dialogs.h"
#include "shell/window_globals.h"
#include "store/mailbox_file.h"
#include "store/spool_folder.h"
#include "tests/common/run_tool.h"
#include "tests/mailbox_windows/mailbox_window_fixture.h"
#include "tests/platform/events/host_script.h"
#include "shell/scroll_values.h"

namespace {

Rect Content(WindowRef w)
{
    Rect r;
    EXPECT_EQ(GetWindowBounds(w, kWindowContentRgn, &r), noErr);
    return r;
}

std::string Text(const Rect &r)
{
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}

// A rectangle's stored bytes: top, left, bottom, right, big-endian.
std::string RectHex(const Rect &r)
{
    char buf[20];
    std::snprintf(buf, sizeof buf, "%04x%04x%04x%04x", UInt16(r.top), UInt16(r.left), UInt16(r.bottom),
                  UInt16(r.right));
    return buf;
}

std::string Shell(const std::string &command)
{
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

}  // namespace

using MailboxWindowLife = MailboxWindowTest;

TEST_F(MailboxWindowLife, OpensAtTheDefaultPlaceWithoutSavedState)
{
    WindowRef w = Window();
    const SInt16 h = WinGetHgt(w);
    EXPECT_EQ(Text(Content(w)), Text(Rect{47, 9, SInt16(47 + 26 + 4 * h), 209}));
    EXPECT_EQ(WinBasWin().n_mbx, 1);
    EXPECT_EQ(WinMbxOpn(), w) << "one window only";
    // Five system mailboxes; four rows fit.
    EXPECT_EQ(Rfc()->rfc.lst.rowCount, 5);
    EXPECT_EQ(Rfc()->rfc.lst.pageRows, 4);
    EXPECT_EQ(Rfc()->rfc.lst.shownRows, 4);
    EXPECT_EQ(Text(Rfc()->rfc.lst.rect), Text(Rect{26, 0, SInt16(26 + 4 * h), 185}));
    EXPECT_EQ(CtlLngGetMax(Rfc()->rfc.lst.vScroll), 1);
}

TEST_F(MailboxWindowLife, ZoomOfShortNamesIsTwoHundredAndFourWide)
{
    WindowRef w = Window();
    Pump();
    SInt16 width = 0, height = 0;
    WinMbxZomClc(w, &width, &height);
    const SInt16 h = WinGetHgt(w);
    EXPECT_EQ(width, 204);
    EXPECT_EQ(height, (1 + 4) * h + 26) << "scroll maximum 1 plus four rows";
    // A long name widens it to the name's right edge plus 19.
    Add("A mailbox with a rather long name indeed");
    SizeWindow(w, 200, 26 + 8 * WinGetHgt(w), true);
    WinMbxRsz(w);
    WinMbxZomClc(w, &width, &height);
    EXPECT_GT(width, 204);
    // A tall tree on the screen: whole rows only.
    for (int i = 0; i < 60; i++)
        Add(("Box " + std::to_string(i)).c_str());
    WinMbxRsz(w);
    WinMbxZomClc(w, &width, &height);
    Rect usable;
    WinScrUsb(&usable);
    EXPECT_LE(height, usable.bottom - usable.top);
    EXPECT_EQ((height - 26) % h, 0);
}

TEST_F(MailboxWindowLife, PlaceSizeAndScrollSurviveClosingAndReopening)
{
    Mbx *work = Add("Work");
    Add("Inner", work->id);
    Expand(work, false);
    for (int i = 0; i < 8; i++)
        Add(("Box " + std::to_string(i)).c_str());
    WindowRef w = Window();
    MoveWindow(w, 300, 200, false);
    SizeWindow(w, 240, 26 + 5 * WinGetHgt(w), true);
    WinMbxRsz(w);
    CtlLngSetVal(Rfc()->rfc.lst.vScroll, 3);
    const Rect placed = Content(w);
    ASSERT_EQ(placed.left, 300);
    Rect user;
    WinAccGetUsrStt(w, &user);  // where a zoom would bring it back
    // Quit: the window closes through its slot.
    WinMbxCls(w);
    EXPECT_EQ(WinBasWin().n_mbx, 0);
    // The resource as an independent reader of the sidecar's fork sees it.
    const std::string reader = std::string(test_common::kSystemPython) +
                               " " TOVANO_SOURCE_DIR "/tests/fixtures/store7/settings_reference.py rsrc '" +
                               SidecarPath().substr(0, SidecarPath().rfind("._")) + "Mbx' RsmW 128";
    const std::string read = Shell(reader);
    EXPECT_EQ(read, "Rsc\t" + RectHex(placed) + RectHex(user) + "00000003\n");
    // The tree written at the end of the quit keeps the fork.
    global_mbx->dirty = 1;
    ASSERT_EQ(FleMbxFioWrt(), 0);
    EXPECT_EQ(Shell(reader), read);
    // A new start reads it back.
    w = Window();
    EXPECT_EQ(Text(Content(w)), Text(placed));
    EXPECT_EQ(WinGetSclVal(w), 3);
}

TEST_F(MailboxWindowLife, CutOrOffScreenStateOpensAtTheDefaultOrOnScreen)
{
    FSSpec spec;
    ASSERT_EQ(FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, reinterpret_cast<const unsigned char *>("\003Mbx"),
                           &spec),
              noErr);
    FSpCreateResFile(&spec, kMbxFioCrt, kMbxFioTyp, 0);
    // Twelve of the twenty bytes.
    Handle cut = NewHandleClear(12);
    reinterpret_cast<UInt8 *>(*cut)[1] = 100;
    ASSERT_EQ(RscRsmSav(&spec, cut, kRscTypRsmW, kMbxRsmIdd, nullptr), 0);
    DisposeHandle(cut);
    RsmW state;
    EXPECT_FALSE(WinMbxRsmRed(&state));
    WindowRef w = Window();
    const SInt16 h = WinGetHgt(w);
    EXPECT_EQ(Text(Content(w)), Text(Rect{47, 9, SInt16(47 + 26 + 4 * h), 209}));
    WinMbxCls(w);
    // Far beyond every screen's edge, with a scroll value past the end.
    struct Case {
        Rect window;
        SInt32 scroll;
    } cases[] = {{{-900, -4000, -700, -3800}, 50}, {{5000, 6000, 5200, 6300}, -7}, {{100, 100, 90, 90}, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(Text(c.window));
        ASSERT_EQ(WinMbxRsmWrt(RsmW{c.window, c.window, c.scroll}), 0);
        w = Window();
        Rect usable, screen;
        WinScrUsb(&usable);
        QDScreenBounds(&screen);
        const Rect at = Content(w);
        EXPECT_GE(at.left, usable.left);
        EXPECT_GE(at.top, usable.top);
        EXPECT_LT(at.right, screen.right);
        EXPECT_LT(at.bottom, screen.bottom);
        EXPECT_GE(WinGetSclVal(w), 0);
        EXPECT_LE(WinGetSclVal(w), WinGetSclMax(w));
        WinMbxCls(w);
    }
}

// A window dragged near the screen's bottom or right edge, whole on the
// screen, comes back there after a quit and a new start: the margins kept
// free for zooming do not push it up or left.
TEST_F(MailboxWindowLife, AWindowLeftNearTheScreenEdgesComesBackWhereItWas)
{
    Rect screen;
    QDScreenBounds(&screen);
    struct Case {
        const char *where;
        SInt16 bottomGap, rightGap;  // from the content to the screen's edges
    } cases[] = {{"near the bottom", 14, 300}, {"just above the bottom", 1, 500}, {"in the corner", 2, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        WindowRef w = Window();
        const Rect before = Content(w);
        Rect bar;
        ASSERT_EQ(GetWindowBounds(w, kWindowTitleBarRgn, &bar), noErr);
        const Point grip{SInt16(bar.top + 5), SInt16((bar.left + bar.right) / 2)};
        const SInt16 dv = SInt16(screen.bottom - c.bottomGap - before.bottom);
        const SInt16 dh = SInt16(screen.right - c.rightGap - before.right);
        host_script::drag(grip, Point{SInt16(grip.v + dv), SInt16(grip.h + dh)});
        Pump();
        const Rect placed = Content(w);
        ASSERT_EQ(placed.bottom, screen.bottom - c.bottomGap) << "the drag took the window there";
        ASSERT_EQ(placed.right, screen.right - c.rightGap);
        WinMbxCls(w);
        Reload();
        w = Window();
        EXPECT_EQ(Text(Content(w)), Text(placed));
        WinMbxCls(w);
    }
}

TEST_F(MailboxWindowLife, AFailureAtEachStepLeavesNoWindow)
{
    for (int step = kMbxStpRfc; step < kMbxStpCnt; step++) {
        SCOPED_TRACE(step);
        static int failing;
        failing = step;
        WinMbxFalPrc = [](int s) { return s == failing; };
        DlgInfRptClr();
        EXPECT_EQ(WinMbxOpn(), nullptr);
        EXPECT_EQ(WinFnd(kWinKndMbx), nullptr);
        EXPECT_EQ(WinBasWin().n_mbx, 0);
        EXPECT_EQ(DlgInfRptGet()->count, 1u);
        EXPECT_EQ(DlgInfRptGet()->code, 48);
        while (WindowRef d = WinFnd(kWinKndCau))
            DlgInfCls(GetDialogFromWindow(d));
    }
    WinMbxFalPrc = nullptr;
    EXPECT_NE(Window(), nullptr) << "and the next one opens";
}
