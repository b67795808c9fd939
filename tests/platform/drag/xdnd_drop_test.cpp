// A file dragged from another program's window (a small GTK window, moved by
// xdotool) onto the sdl2 driver's window under an X server of the test's own
// lands at the pointer, in the window under it.
#include <fstream>

#if defined(TOVANO_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/drag/hfs_flavors.h"
#include "tests/platform/drag/drag_test_support.h"
#include "tests/platform/host/child_process.h"
#include "tests/common/required_tools.h"

namespace {

using namespace drag_test;

struct Landing {
    int drops = 0;
    Point mouse{0, 0};
    std::string path;
};
Landing *g_landing = nullptr;

OSErr LandingReceiver(WindowRef w, void *, DragRef d)
{
    g_journal->lines.push_back(g_journal->name(w) + "*");
    g_landing->drops++;
    EXPECT_EQ(GetDragMouse(d, &g_landing->mouse, nullptr), noErr);
    DragItemRef ref = 0;
    UInt8 buf[kHFSFlavorSize];
    Size n = sizeof buf;
    HFSFlavor f{};
    char path[1024];
    if (GetDragItemReferenceNumber(d, 1, &ref) == noErr &&
        GetFlavorData(d, ref, kDragFlavorTypeHFS, buf, &n, 0) == noErr && DragUnpackHFSFlavor(buf, n, &f) == noErr &&
        FSSpecToPath(&f.fileSpec, path, sizeof path) == noErr)
        g_landing->path = path;
    return noErr;
}

// A line of a child's output that starts with `key`=, as a number.
int ShellValue(const std::string &text, const std::string &key)
{
    std::size_t at = text.find(key + "=");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size() + 1);
}

class XdndDrop : public DragFixture {
protected:
    void TearDown() override
    {
        g_landing = nullptr;
        DragFixture::TearDown();
    }
};

// The sdl2 driver for the test's time, and back to the headless one when
// the test leaves, so that the SDL window closes before its X server goes.
// What SDL allocates meanwhile is not checked for leaks: its session-bus
// connection (libdbus) and what hangs from it are never freed, and are not
// ours to report.  The same drop paths run headless, leak-checked, in the
// desktop drop tests.
struct Sdl2ForTheTest {
    Sdl2ForTheTest()
    {
#if defined(TOVANO_ASAN)
        __lsan_disable();
#endif
    }
    ~Sdl2ForTheTest()
    {
        HostStartDriver("headless");
#if defined(TOVANO_ASAN)
        __lsan_enable();
#endif
    }
};

TEST_F(XdndDrop, AFileDraggedFromAnotherProgramLandsAtThePointer)
{
    const std::string xvfb = find_in_path("Xvfb"), xdotool = find_in_path("xdotool");
    const std::string python = test_common::kSystemPython;  // Debian's, which sees python3-gi
    REQUIRE_TOOL("Xvfb", "xdotool", python);
    REQUIRE_PYTHON_MODULE("gi");
    Child server;
    const std::string display = start_xvfb(server, xvfb, "1600x1100x24");
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    Sdl2ForTheTest sdl2;
    HostDriver *driver = HostStartDriver("sdl2");
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("DISPLAY");
    ASSERT_NE(driver, nullptr) << "the sdl2 driver cannot open a window on " << display;
    WMInvalidateScreenRect(nullptr);
    WMFlushScreen();

    Landing landing;
    g_landing = &landing;
    ASSERT_EQ(InstallTrackingHandler(JournalTracker, nullptr, nullptr), noErr);
    ASSERT_EQ(InstallReceiveHandler(LandingReceiver, b_, nullptr), noErr);
    const std::string file = root_ + "/dropped message.txt";
    std::ofstream(file) << "From: someone\n\nhello\n";

    // The GTK window lies below the program's window.
    Child source;
    ASSERT_TRUE(source.start(
        {python, std::string(TOVANO_SOURCE_DIR) + "/tests/platform/drag/gtk_drag_source.py", file, "40", "960"},
        {"DISPLAY=" + display, "GDK_BACKEND=x11", "NO_AT_BRIDGE=1"}, true));
    ASSERT_TRUE(source.wait_for("ready", 20000)) << "the GTK window did not come up";

    // Where the program's window is on the X screen.
    std::string said;
    {
        Child find;
        ASSERT_TRUE(find.start({xdotool, "search", "--sync", "--name", "^Tovano$", "getwindowgeometry", "--shell"},
                               {"DISPLAY=" + display}, true));
        ASSERT_TRUE(find.wait_for("HEIGHT", 10000, &said)) << said;
    }
    const int wx = ShellValue(said, "X"), wy = ShellValue(said, "Y");
    ASSERT_GE(wx, 0) << said;
    ASSERT_GE(wy, 0) << said;

    // Press on the GTK window, go there in steps, let go over B.
    Point target = Center(b_);
    target.h = SInt16(target.h + 23);
    target.v = SInt16(target.v + 11);
    const int fromX = 100, fromY = 1000, toX = wx + target.h, toY = wy + target.v;
    std::vector<std::string> moves = {xdotool, "mousemove", std::to_string(fromX), std::to_string(fromY),
                                      "sleep", "0.3",       "mousedown",           "1"};
    for (int i = 1; i <= 12; i++) {
        for (const std::string &word :
             {std::string("mousemove"), std::to_string(fromX + (toX - fromX) * i / 12),
              std::to_string(fromY + (toY - fromY) * i / 12), std::string("sleep"), std::string("0.08")})
            moves.push_back(word);
    }
    for (const char *word : {"sleep", "0.3", "mouseup", "1"})
        moves.push_back(word);
    Child hand;
    ASSERT_TRUE(hand.start(moves, {"DISPLAY=" + display}, false));

    // The program's event loop runs meanwhile: SDL answers the drag.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    EventRecord e;
    while (landing.drops == 0 && std::chrono::steady_clock::now() < until)
        WaitNextEvent(everyEvent & ~updateMask, &e, 1, nullptr);
    ASSERT_EQ(landing.drops, 1) << "no drop came";
    EXPECT_EQ(landing.path, file);
    EXPECT_EQ(landing.mouse.h, target.h);
    EXPECT_EQ(landing.mouse.v, target.v);
    EXPECT_EQ(journal_.lines, (std::vector<std::string>{"B1", "B2", "B3", "B*", "B4", "B5"}));
}

}  // namespace
