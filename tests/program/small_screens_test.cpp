// The program on the screens people have (1024 x 768, 800 x 600 and the
// laptops' 1366 x 768), each under an X server of that size: the program's
// window takes the screen and no more, its menu bar is drawn whole at the
// top, and the title bar of each window it opens stands on the screen when
// the window comes to the front: the In window's, the Filters window's and
// the Preferences dialog's, also where an earlier run on a larger screen
// left the windows at its far corner (their places are kept in the store).  Title bars are found in the
// screen's pixels by their look: the dark line under the bar (grey 150 on
// the front window, 190 behind) running along the bar, with the frame's
// outline 21 rows above it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "program_session.h"
#include "tests/common/required_tools.h"
#include "tests/platform/host/child_process.h"

namespace {

using Point = std::pair<int, int>;

// The Special menu and its item Filters (English).
constexpr Point kSpecialMenu{324, 9}, kFiltersItem{332, 154};
constexpr int kMenuBar = 20;

struct Screen {
    int width, height;
};

std::string ShotPath(const std::string &name) { return std::string(TOVANO_BINARY_DIR) + "/tests/program/" + name; }

// A title bar seen on the screen: its top row and the columns its line runs.
struct TitleBar {
    int top, left, right;
    bool front;
};

// The title bars the screen shows whole from their line's left end (the
// close box's side) to its right.
std::vector<TitleBar> TitleBars(const std::string &rgb, int width, int height)
{
    auto grey = [&](int h, int v, int level) {
        const size_t at = (size_t(v) * size_t(width) + size_t(h)) * 3;
        return uint8_t(rgb[at]) == level && uint8_t(rgb[at + 1]) == level && uint8_t(rgb[at + 2]) == level;
    };
    std::vector<TitleBar> bars;
    if (rgb.size() != size_t(width) * size_t(height) * 3)
        return bars;
    for (int v = 21; v < height; v++)
        for (int h = 0; h < width;) {
            bool front = grey(h, v, 150);
            if (!front && !grey(h, v, 190)) {
                h++;
                continue;
            }
            const int level = front ? 150 : 190, edge = front ? 120 : 165;
            int end = h;
            while (end < width && grey(end, v, level))
                end++;
            const int middle = (h + end) / 2;
            if (end - h >= 100 && grey(middle, v - 21, edge))
                bars.push_back({v - 21, h, end - 1, front});
            h = end;
        }
    return bars;
}

std::string Describe(const std::vector<TitleBar> &bars)
{
    std::ostringstream out;
    for (const TitleBar &b : bars)
        out << (b.front ? "front" : "behind") << " top " << b.top << " from " << b.left << " to " << b.right << "; ";
    return out.str();
}

class SmallScreens : public ::testing::TestWithParam<Screen> {
protected:
    // The program's X window: left, top, width, height.
    std::vector<int> Geometry(ProgramSession &s)
    {
        const std::string xdotool = find_in_path("xdotool");
        std::string id, shell;
        s.run({xdotool, "search", "--name", "."}, &id);
        id = id.substr(0, id.find('\n'));
        s.run({xdotool, "getwindowgeometry", "--shell", id}, &shell);
        std::vector<int> out(4, -99999);
        std::istringstream in(shell);
        for (std::string line; std::getline(in, line);) {
            const size_t eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            const std::string key = line.substr(0, eq);
            const int value = std::stoi(line.substr(eq + 1));
            if (key == "X")
                out[0] = value;
            else if (key == "Y")
                out[1] = value;
            else if (key == "WIDTH")
                out[2] = value;
            else if (key == "HEIGHT")
                out[3] = value;
        }
        return out;
    }

    // The menu bar drawn whole: light along its top rows from edge to edge,
    // with the program's name in dark bold letters at its left.
    void ExpectMenuBar(ProgramSession &s, const Screen &screen)
    {
        const std::string bar = s.pixels(0, 0, screen.width, kMenuBar);
        ASSERT_EQ(bar.size(), size_t(screen.width) * kMenuBar * 3);
        auto brightness = [&](int h, int v) {
            const size_t at = (size_t(v) * size_t(screen.width) + size_t(h)) * 3;
            return uint8_t(bar[at]) + uint8_t(bar[at + 1]) + uint8_t(bar[at + 2]);
        };
        int dim = 0;
        for (int h = 0; h < screen.width; h++)
            dim += brightness(h, 1) < 600;
        EXPECT_EQ(dim, 0) << "the menu bar's top row is light from edge to edge";
        int dark = 0;
        for (int v = 4; v < 16; v++)
            for (int h = 10; h < 90; h++)
                dark += brightness(h, v) < 200;
        EXPECT_GT(dark, 40) << "the first title, the program's name, in the bar";
    }

    // The program's window within the screen, as large as the screen (no
    // desktop panels under Xvfb).
    void ExpectWindowOnScreen(ProgramSession &s, const Screen &screen)
    {
        const std::vector<int> g = Geometry(s);
        EXPECT_GE(g[0], 0) << "left";
        EXPECT_GE(g[1], 0) << "top";
        EXPECT_EQ(g[2], screen.width);
        EXPECT_EQ(g[3], screen.height);
    }

    // The front window's title bar, whole and below the menu bar.
    void ExpectFrontTitleBar(ProgramSession &s, const Screen &screen, const std::string &shot)
    {
        EXPECT_TRUE(s.screenshot(ShotPath(shot)));
        const std::vector<TitleBar> bars =
            TitleBars(s.pixels(0, 0, screen.width, screen.height), screen.width, screen.height);
        int front = 0;
        for (const TitleBar &b : bars) {
            if (!b.front)
                continue;
            front++;
            EXPECT_GE(b.top, kMenuBar) << Describe(bars) << " (" << shot << ")";
            EXPECT_GT(b.left, 0) << "the bar's left end on the screen: " << Describe(bars) << " (" << shot << ")";
            EXPECT_LT(b.right, screen.width - 1)
                << "the bar's right end on the screen: " << Describe(bars) << " (" << shot << ")";
        }
        EXPECT_EQ(front, 1) << "the front window's title bar whole on the screen: " << Describe(bars) << " ("
                            << shot << ")";
    }
};

// An account from the desktop's settings, so that no accounts dialog
// comes first; its servers are never reached.
void WriteAccount(const std::string &config)
{
    WriteAll(config + "/internet-config",
             "[Home]\nEmail = reader@example.org\nRealName = Reader\nMailAccount = reader@127.0.0.1:9\n"
             "SMTPHost = 127.0.0.1:9\n");
}

TEST_P(SmallScreens, TheWindowTheMenuBarAndEveryTitleBarStandOnTheScreen)
{
    const Screen screen = GetParam();
    const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    ProgramSession::Options options;
    options.lang = "en_US.UTF-8";
    options.width = screen.width;
    options.height = screen.height;
    ProgramSession s(options);
    REQUIRE_PRESENT(s.missing());
    WriteAccount(s.config());
    ASSERT_TRUE(s.start());
    ExpectWindowOnScreen(s, screen);
    ExpectMenuBar(s, screen);
    ExpectFrontTitleBar(s, screen, "small_screen_" + size + "_in.png");

    s.press({kSpecialMenu, kFiltersItem});
    ASSERT_TRUE(s.settle(64));
    ExpectFrontTitleBar(s, screen, "small_screen_" + size + "_filters.png");

    s.key("ctrl+comma");
    ASSERT_TRUE(s.settle(64));
    ExpectFrontTitleBar(s, screen, "small_screen_" + size + "_preferences.png");
    s.key("Escape");
    ASSERT_TRUE(s.settle(64));
    EXPECT_EQ(s.quitByCommandQ(), 0);
    EXPECT_TRUE(s.alerts().empty()) << s.alerts().front();
}

// A first run on a large screen leaves the In and Filters windows at its
// bottom right; the next run, on the small screen, brings them onto it.
TEST_P(SmallScreens, WindowsLeftFarOnALargerScreenComeOntoThisOne)
{
    const Screen screen = GetParam();
    const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    ProgramSession::Options large;
    large.lang = "en_US.UTF-8";
    large.width = 1920;
    large.height = 1200;
    ProgramSession first(large);
    REQUIRE_PRESENT(first.missing());
    WriteAccount(first.config());
    ASSERT_TRUE(first.start());
    const Screen big{1920, 1200};
    // Each window in front is dragged by the middle of its title bar until
    // its top left stands at (1500, 950).
    auto dragFront = [&](const std::string &name) {
        const std::vector<TitleBar> bars = TitleBars(first.pixels(0, 0, big.width, big.height), big.width, big.height);
        for (const TitleBar &b : bars)
            if (b.front) {
                const int grabH = b.left + 200 < b.right ? b.left + 200 : (b.left + b.right) / 2, grabV = b.top + 8;
                first.drag(grabH, grabV, 1500 + (grabH - b.left), 950 + (grabV - b.top));
                ASSERT_TRUE(first.settle(64));
                ASSERT_TRUE(first.screenshot(ShotPath("large_screen_" + name + ".png")));
                return;
            }
        FAIL() << "no front window for " << name << ": " << Describe(bars);
    };
    dragFront("in");
    first.press({kSpecialMenu, kFiltersItem});
    ASSERT_TRUE(first.settle(64));
    dragFront("filters");
    for (const TitleBar &b : TitleBars(first.pixels(0, 0, big.width, big.height), big.width, big.height))
        EXPECT_GT(b.top, screen.height) << "each window below the small screen's bottom at first";
    ASSERT_EQ(first.quitByCommandQ(), 0);

    ProgramSession::Options small = large;
    small.width = screen.width;
    small.height = screen.height;
    small.config = first.config();
    ProgramSession second(small);
    REQUIRE_PRESENT(second.missing());
    ASSERT_TRUE(second.start());
    ExpectWindowOnScreen(second, screen);
    ExpectMenuBar(second, screen);
    // The Filters window comes back in front of the In window, as the last
    // run left them; each stands on the screen once in front.
    ExpectFrontTitleBar(second, screen, "small_screen_" + size + "_after_large_filters.png");
    second.key("ctrl+w");
    ASSERT_TRUE(second.settle(64));
    ExpectFrontTitleBar(second, screen, "small_screen_" + size + "_after_large_in.png");
    EXPECT_EQ(second.quitByCommandQ(), 0);
    EXPECT_TRUE(second.alerts().empty()) << second.alerts().front();
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallScreens,
                         ::testing::Values(Screen{1024, 768}, Screen{800, 600}, Screen{1366, 768}),
                         [](const ::testing::TestParamInfo<Screen> &info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
