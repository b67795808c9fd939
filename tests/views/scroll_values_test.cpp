// 32-bit scroll values on real scroll bars: the clamps, the 16-bit range, and
// the thumb image, judged by an exact model of the 16.16 arithmetic written
// with python3's fractions module.
#include "shell/scroll_values.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/global_records.h"
#include "tests/common/run_tool.h"
#include "tests/views/list_harness.h"

namespace {

// The image as the fractions model computes it: each step rounded to the
// nearest 16.16 value (halves away from zero) and kept inside 32 bits.
const char *const kModel = R"PY(
import sys
from fractions import Fraction as F
LO, HI = -2**31, 2**31 - 1
def sat(v): return max(LO, min(HI, v))
def near(x):
    x = F(x)
    return (1 if x >= 0 else -1) * int(abs(x) + F(1, 2))
def fixdiv(a, b):
    if b == 0: return HI if a >= 0 else LO
    return sat(near(F(a) * 65536 / b))
def fixmul(a, b): return sat(near(F(a) * b / 65536))
def fixround(x): return max(-32768, min(32767, near(F(x) / 65536)))
for line in sys.stdin:
    v, lo, hi, lo16, hi16 = map(int, line.split())
    if hi == lo:
        print(lo16); continue
    r = fixdiv(sat(v - lo), sat(hi - lo))
    img = fixround(fixmul(r, sat((hi16 - lo16) * 65536))) + lo16
    print(max(-32768, min(32767, img)))
)PY";

// Returns the integers the script prints, one for each input line of "v lo hi lo16 hi16". If
// Python can't be run the vector stays empty, so a caller must compare sizes before it indexes the
// result. The process id in the folder name keeps test processes running side by side apart.
std::vector<int> RunModel(const std::string &input)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tovano-ctllng-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The stream is a temporary, so the script is flushed and closed when this statement ends,
    // before Python opens it.
    std::ofstream(dir / "model.py") << kModel;
    std::string text;
    std::vector<int> out;
    if (test_common::RunPython({(dir / "model.py").string()}, input, &text)) {
        std::istringstream values(text);
        for (int v; values >> v;)
            out.push_back(v);
    }
    fs::remove_all(dir);
    return out;
}

class ScrollValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        list_harness::Begin();
        Rect r{50, 50, 300, 400};
        window = NewCWindow(nullptr, &r, reinterpret_cast<const unsigned char *>("\x04Test"), true, kWindowDocumentProc,
                            kFirstWindowOfClass, false, 0);
        Rect b{0, 334, 250, 350};
        bar = NewControl(window, &b, nullptr, true, 0, 0, 0, kControlScrollBarProc, 0);
        ASSERT_EQ(CtlLngAta(bar), 0);
    }
    void TearDown() override
    {
        // Detaching comes first, while the bar still exists, so the next line can check that its
        // reference is back to 0. The bar then goes before the window that holds it.
        CtlLngDet(bar);
        EXPECT_EQ(GetControlReference(bar), 0);
        DisposeControl(bar);
        DisposeWindow(window);
        list_harness::End();
    }
    WindowRef window = nullptr;
    ControlRef bar = nullptr;
};

// Each value is set on a real bar, and the thumb position it gives is compared with the model's.
// For example, 16384 of 32768 gives the quotient 32768 (one half in 16.16); half of the 16-bit
// span 32767 is 16383.5, which rounds away from zero to 16384.
TEST_F(ScrollValues, ImagesMatchTheFractionsModel)
{
    struct Range {
        SInt32 max;
        std::vector<SInt32> values;
    } ranges[] = {
        {0, {0, 5}},
        {1, {0, 1}},
        {7, {0, 1, 3, 4, 6, 7}},
        {30000, {0, 1, 14999, 15000, 29999, 30000}},
        {32767, {0, 16383, 16384, 32767}},
        {32768, {1, 16384, 32767, 32768}},
        {99988, {0, 1, 2, 3, 49994, 50000, 99985, 99986, 99987, 99988}},
        {1000000, {1, 15, 16, 500000, 999969, 999985, 1000000}},
        {2147483647, {1, 65535, 65536, 1073741824, 2147483646, 2147483647}},
    };
    std::ostringstream in;
    std::vector<SInt16> got;
    for (const Range &r : ranges) {
        // The maximum has to be set before the values, because CtlLngSetVal clamps to the range in
        // force.
        CtlLngSetMax(bar, r.max);
        EXPECT_EQ(CtlLngGetMax(bar), r.max);
        EXPECT_EQ(GetControlMaximum(bar), r.max > 32767 ? 32767 : r.max) << "the 16-bit maximum is cut";
        for (SInt32 v : r.values) {
            CtlLngSetVal(bar, v);
            EXPECT_EQ(CtlLngGetVal(bar), v > r.max ? r.max : v);
            // Results are stored in the order the input lines are written, since the two lists are
            // matched by index. The input takes the value read back, so the 5 set in the range
            // 0..0 reaches the model as 0.
            got.push_back(GetControlValue(bar));
            in << CtlLngGetVal(bar) << " 0 " << r.max << " 0 " << GetControlMaximum(bar) << "\n";
        }
    }
    // A range with a negative minimum and its full 16-bit span.
    CtlLngSetMax(bar, 70000);
    // The 16-bit span is now 65535, and 65535 * 65536 is above 2^31 - 1, so these cases reach the
    // model's saturation too.
    CtlLngSetMin(bar, -70000);
    EXPECT_EQ(GetControlMinimum(bar), -32768);
    for (SInt32 v : {-70000, -1, 0, 1, 35000, 70000}) {
        CtlLngSetVal(bar, v);
        got.push_back(GetControlValue(bar));
        in << v << " -70000 70000 -32768 32767\n";
    }
    std::vector<int> want = RunModel(in.str());
    // Must stop the test on a mismatch, as the loop below indexes both vectors by the size of one.
    ASSERT_EQ(want.size(), got.size()) << "python3 ran the model";
    for (size_t i = 0; i < got.size(); i++)
        EXPECT_EQ(got[i], want[i]) << "case " << i;
}

TEST_F(ScrollValues, SettersClampTheirValues)
{
    CtlLngSetMax(bar, 100000 - 20);
    CtlLngSetVal(bar, 200000);
    EXPECT_EQ(CtlLngGetVal(bar), 99980);
    EXPECT_EQ(GetControlValue(bar), 32767);
    CtlLngSetVal(bar, -5);
    EXPECT_EQ(CtlLngGetVal(bar), 0);
    // Small values: the 16.16 quotient keeps few bits of them.
    CtlLngSetVal(bar, 3);
    // With the maximum 99980, 3 gives 3 * 65536 / 99980 = 1.97, rounded to 2; 2 * 32767 / 65536 is
    // just under 1 and rounds to 1. The value 2 gives 1.31, rounded to 1, and 32767 / 65536 is
    // just under a half, so the thumb stays at 0.
    EXPECT_EQ(GetControlValue(bar), 1);
    CtlLngSetVal(bar, 2);
    EXPECT_EQ(GetControlValue(bar), 0);
    // A maximum below the minimum becomes the minimum.
    CtlLngSetMin(bar, 10);
    CtlLngSetMax(bar, 4);
    EXPECT_EQ(CtlLngGetMax(bar), 10);
    EXPECT_EQ(CtlLngGetVal(bar), 10);
    // Following the 16-bit value back.
    CtlLngSetMin(bar, 0);
    CtlLngSetMax(bar, 65534);
    // Moves only the 16-bit value, so CtlLngSyn has to work out the 32-bit one: 16383 of 32767 is
    // 32766 of 65534. The tolerance leaves room for rounding, as one unit of a 16.16 quotient is
    // worth about one step in this range.
    SetControlValue(bar, GetControlMaximum(bar) / 2);
    CtlLngSyn(bar);
    EXPECT_NEAR(CtlLngGetVal(bar), 32767, 2);
}

TEST_F(ScrollValues, NullControlsAndTheShellsReaders)
{
    CtlLngSetVal(nullptr, 4);
    CtlLngSetMax(nullptr, 4);
    EXPECT_EQ(CtlLngGetVal(nullptr), 0);
    EXPECT_EQ(CtlLngGetMax(nullptr), 0);
    EXPECT_EQ(CtlLngAta(nullptr), 0);
    // The shell's window base reads the list's one 32-bit scroll value.
    list_harness::Harness h(100000, {});
    EXPECT_EQ(WinGetSclMax(h.window()), 100000 - 12);
    // 77777 doesn't fit in 16 bits, so a reader that took the control's own value would fail here.
    CtlLngSetVal(h.lst().vScroll, 77777);
    EXPECT_EQ(WinGetSclVal(h.window()), 77777);
}

}  // namespace
