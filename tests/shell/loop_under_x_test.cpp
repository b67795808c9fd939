// The main loop on the sdl2 driver under an X server of the test's own, driven
// by xdotool as a user would: clicks and double clicks 4 and 5 pixels apart
// reach the content slot with the double-click rule, wheel buttons 4 and 5
// the wheel slot, a Command chord and a menu chosen with the mouse while
// Shift is held the menu slot (with the Shift texts in place), Command-Q asks
// the compose window (whose cancelled question keeps the program running),
// and SIGTERM (a logout) quits: the compose window is asked again, the job is
// cancelled at its window's next idle, and the loop ends once that window
// has closed.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/platform/host/child_process.h"
#include "tests/scratch_folder.h"
#include "tests/common/required_tools.h"

namespace {

// Lines from a child's output, one at a time.
class Lines {
public:
    explicit Lines(int fd) : fd_(fd) {}
    // The next line, or "" once `ms` milliseconds pass without one.
    std::string next(int ms)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const std::size_t end = buf_.find('\n');
            if (end != std::string::npos) {
                std::string line = buf_.substr(0, end);
                buf_.erase(0, end + 1);
                seen_.push_back(line);
                return line;
            }
            if (std::chrono::steady_clock::now() >= until)
                return {};
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char chunk[256];
                const ssize_t n = ::read(fd_, chunk, sizeof chunk);
                if (n <= 0)
                    return {};
                buf_.append(chunk, std::size_t(n));
            }
        }
    }
    // Lines until one starting with `prefix` (which is answered), "" when
    // none comes in time.
    std::string until(const std::string &prefix, int ms = 20000)
    {
        for (std::string line = next(ms); !line.empty(); line = next(ms))
            if (line.rfind(prefix, 0) == 0)
                return line;
        return {};
    }
    // Everything read so far, for failure messages.
    std::string all() const
    {
        std::string out;
        for (const std::string &l : seen_)
            out += l + "\n";
        return out;
    }

private:
    int fd_;
    std::string buf_;
    std::vector<std::string> seen_;
};

// "key=h,v" out of a line.
bool Pair(const std::string &line, const std::string &key, int *h, int *v)
{
    const std::size_t at = line.find(key + "=");
    return at != std::string::npos && std::sscanf(line.c_str() + at + key.size() + 1, "%d,%d", h, v) == 2;
}

int ShellValue(const std::string &text, const std::string &key)
{
    std::size_t at = text.find(key + "=");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size() + 1);
}

TEST(LoopUnderX, UserInputAndALogoutReachSlotsMenusAndTheQuitFlag)
{
    const std::string xvfb = find_in_path("Xvfb"), xdotool = find_in_path("xdotool");
    REQUIRE_TOOL("Xvfb", "xdotool");
    Child server;
    const std::string display = start_xvfb(server, xvfb, "1400x1000x24");
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    ScratchFolder config("tovano-loop-x");
    ASSERT_TRUE(config.made());
    const std::vector<std::string> xenv = {"DISPLAY=" + display};

    Child program;
    ASSERT_TRUE(program.start({SHELL_LOOP_DRIVER_EXE},
                              {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "XDG_CONFIG_HOME=" + config.path(),
                               "TOVANO_HOST=sdl2", "ASAN_OPTIONS=detect_leaks=0"},
                              true));
    Lines out(program.out);
    const std::string ready = out.until("ready", 30000);
    ASSERT_FALSE(ready.empty()) << out.all();
    int ch = 0, cv = 0, th = 0, tv = 0, sh = 0, sv = 0;
    ASSERT_TRUE(Pair(ready, "content", &ch, &cv) && Pair(ready, "edit", &th, &tv) && Pair(ready, "selectall", &sh, &sv))
        << ready;

    // Where the program's window is on the X screen, and the keyboard to it.
    std::string said;
    {
        Child find;
        ASSERT_TRUE(find.start({xdotool, "search", "--sync", "--name", "^Tovano$", "getwindowgeometry", "--shell"},
                               xenv, true));
        ASSERT_TRUE(find.wait_for("HEIGHT", 10000, &said)) << said;
    }
    const int wx = ShellValue(said, "X"), wy = ShellValue(said, "Y"), wid = ShellValue(said, "WINDOW");
    ASSERT_GE(wx, 0) << said;
    ASSERT_EQ(run({xdotool, "windowfocus", "--sync", std::to_string(wid)}, xenv), 0);
    auto X = [&](int h) { return std::to_string(wx + h); };
    auto Y = [&](int v) { return std::to_string(wy + v); };
    auto xdo = [&](std::vector<std::string> words) {
        words.insert(words.begin(), xdotool);
        return run(words, xenv);
    };

    // Two clicks 4 pixels apart make a double click; 5 pixels apart, two
    // single clicks (after a pause longer than the double-click time).
    ASSERT_EQ(xdo({"mousemove", X(ch), Y(cv), "click", "1", "mousemove", X(ch + 4), Y(cv + 4), "click", "1"}), 0);
    EXPECT_EQ(out.until("click"), "click double=0") << out.all();
    EXPECT_EQ(out.until("click"), "click double=1") << out.all();
    ASSERT_EQ(
        xdo({"sleep", "0.8", "mousemove", X(ch), Y(cv), "click", "1", "mousemove", X(ch + 5), Y(cv), "click", "1"}), 0);
    EXPECT_EQ(out.until("click"), "click double=0") << out.all();
    EXPECT_EQ(out.until("click"), "click double=0") << out.all();

    // Wheel buttons: 4 shows what lies above, 5 what lies below.
    ASSERT_EQ(xdo({"click", "4"}), 0);
    const std::string up = out.until("wheel");
    ASSERT_EQ(xdo({"click", "5"}), 0);
    const std::string down = out.until("wheel");
    EXPECT_EQ(ShellValue(up, "axis"), 1) << up;
    EXPECT_GT(ShellValue(up, "delta"), 0) << up;
    EXPECT_NE(down.find("delta=-"), std::string::npos) << down;

    // Command-A (Control on this keyboard) chooses Select All.
    ASSERT_EQ(xdo({"key", "ctrl+a"}), 0);
    std::string menu = out.until("menu");
    EXPECT_NE(menu.find("edit=8 shift=0 wrap=Wrap"), std::string::npos) << out.all();

    // The Edit menu opened with Shift held shows the Shift texts; Select All
    // chosen with the mouse reaches the window.
    ASSERT_EQ(xdo({"keydown", "shift",     "mousemove", X(th),      Y(tv),   "mousedown", "1",         "sleep",
                   "0.4",     "mousemove", X(th + 10),  Y(sv - 20), "sleep", "0.2",       "mousemove", X(sh),
                   Y(sv),     "sleep",     "0.4",       "mouseup",  "1",     "keyup",     "shift"}),
              0);
    menu = out.until("menu");
    EXPECT_NE(menu.find("edit=8 shift=1 wrap=Wrap at Column"), std::string::npos) << out.all();

    // Command-Q: the compose window is asked and its question cancelled, so
    // the program goes on.
    ASSERT_EQ(xdo({"key", "ctrl+q"}), 0);
    EXPECT_EQ(out.until("compose"), "compose asked cancel=1") << out.all();
    ASSERT_EQ(xdo({"mousemove", X(ch), Y(cv), "click", "1"}), 0);
    EXPECT_EQ(out.until("click"), "click double=0") << "still running:\n" << out.all();

    // A logout: asked again, the job cancelled, the loop over.
    ASSERT_EQ(::kill(program.pid, SIGTERM), 0);
    EXPECT_EQ(out.until("compose"), "compose asked cancel=0") << out.all();
    EXPECT_EQ(out.next(20000), "quit=1") << out.all();
    EXPECT_EQ(out.next(20000), "job cancelled") << out.all();
    EXPECT_EQ(out.next(20000), "ended") << out.all();
    int status = -1;
    ASSERT_EQ(::waitpid(program.pid, &status, 0), program.pid);
    program.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
