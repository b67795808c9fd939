// The filter window's text fields as a user sees them in the real program:
// two rules made by clicks and typing, then selected in turn by keys and by
// clicks.  Each text field is compared, pixel for pixel, with the same field
// drawn afresh (the window deactivated and activated again repaints all of
// it), so a field that kept the text of the rule selected before shows.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "program_session.h"
#include "tests/common/required_tools.h"

namespace {

using Point = std::pair<int, int>;

constexpr int kWidth = 1280, kHeight = 800;  // the session's screen

// The filter window at its first place: its content's top left on the
// screen, New, the rows of the list.
constexpr Point kOrigin{9, 47};
constexpr Point kNew{40, 58};
constexpr Point kRow[] = {{60, 82}, {60, 100}};

// A field's rectangle in the window (left, top, right, bottom), as the editor
// places it.
struct Box {
    int left, top, right, bottom;
};

// What differs between the set-ups: the menu's place, the popup item "and"
// of the second condition, and the fields (the size field follows its
// radio button's title, as wide as the run's font draws it).
struct Layout {
    const char *lang;
    Point special, filters;
    Point combination, combinationAnd;
    Point sizeButton;
    Box pattern1, size, pattern2;
};

void PrintTo(const Layout &layout, std::ostream *os) { *os << layout.lang; }

// The pattern fields begin where the header and match popups, as wide as
// their longest items ("X-ML-Name", "does not contain"), leave off.
const Layout kLayouts[] = {
    {"C.UTF-8", {324, 9}, {332, 154}, {386, 213}, {370, 247}, {241, 165},
     {464, 89, 522, 101}, {307, 113, 345, 125}, {464, 185, 522, 197}},
    {"ja_JP.UTF-8", {367, 9}, {385, 138}, {386, 213}, {330, 242}, {241, 165},
     {338, 89, 424, 101}, {332, 113, 370, 125}, {338, 185, 424, 197}},
};

enum Field { kPattern1, kSize, kPattern2 };
const char *const kFieldName[] = {"the first condition", "the size", "the second condition"};

class FilterFields : public ::testing::TestWithParam<Layout> {
protected:
    // A whole screen's pixels, three bytes a pixel.
    std::string Screen() { return s_->pixels(0, 0, kWidth, kHeight); }
    // The inside of a field (its frame left out) in a capture of the screen.
    static std::string Inside(const std::string &screen, const Box &b)
    {
        std::string out;
        for (int v = b.top + 1; v < b.bottom - 1; v++) {
            const size_t at = (size_t(v + kOrigin.second) * kWidth + size_t(b.left + 1 + kOrigin.first)) * 3;
            out += screen.substr(at, size_t(b.right - b.left - 2) * 3);
        }
        return out;
    }
    // Pixels dark enough to be text, dimmed text too.
    static size_t Ink(const std::string &pixels)
    {
        size_t n = 0;
        for (size_t i = 0; i + 2 < pixels.size(); i += 3)
            n += uint8_t(pixels[i]) < 0xD0 && uint8_t(pixels[i + 1]) < 0xD0 && uint8_t(pixels[i + 2]) < 0xD0;
        return n;
    }
    static size_t Differing(const std::string &a, const std::string &b)
    {
        size_t n = a.size() == b.size() ? 0 : a.size() + b.size();
        for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
            n += a.compare(i, 3, b, i, 3) != 0;
        return n;
    }
    Box FieldBox(Field f) const
    {
        const Layout &u = GetParam();
        return f == kPattern1 ? u.pattern1 : f == kSize ? u.size : u.pattern2;
    }
    void Shot(const std::string &name)
    {
        const bool japanese = std::string(GetParam().lang).rfind("ja", 0) == 0;
        s_->screenshot(std::string(TOVANO_BINARY_DIR) + "/tests/program/filter_fields_" +
                       (japanese ? "ja_" : "en_") + name + ".png");
    }

    std::unique_ptr<ProgramSession> s_;
};

// Two rules: "rpm" and the second condition "and i686", then the size
// condition over 300 KB chosen (the size field takes the focus); "zip" with
// no second condition and the size left at 64.  Selected by Up, Down, a
// click on a row and Tab, the fields without the focus show the selected
// rule's text exactly as the window drawn afresh shows it.
TEST_P(FilterFields, EveryFieldShowsTheSelectedRuleWhetherOrNotItHasTheFocus)
{
    const Layout &u = GetParam();
    ProgramSession::Options options;
    options.lang = u.lang;
    s_ = std::make_unique<ProgramSession>(options);
    REQUIRE_PRESENT(s_->missing());
    ProgramSession &s = *s_;
    // An account from the desktop's settings, so that no accounts dialog
    // comes first; its servers are never reached.
    WriteAll(s.config() + "/internet-config",
             "[Home]\nEmail = reader@example.org\nRealName = Reader\nMailAccount = reader@127.0.0.1:9\n"
             "SMTPHost = 127.0.0.1:9\n");
    ASSERT_TRUE(s.start());
    s.press({u.special, u.filters});
    ASSERT_TRUE(s.settle(64));

    s.press({kNew});
    s.type("rpm");
    s.press({u.combination, u.combinationAnd});
    s.type("i686");
    s.press({u.sizeButton});
    s.type("300");
    s.press({kNew});
    s.type("zip");
    ASSERT_TRUE(s.settle(64));
    Shot("made");

    struct Want {
        const char *step;
        std::vector<std::string> keys;  // or a click on the row
        int row;
        Field focus;
        bool pattern2Shown;  // the second condition holds text
    };
    const Want steps[] = {
        {"up", {"Up"}, 0, kSize, true},
        {"down", {"Down"}, 1, kPattern1, false},
        {"click-first", {}, 0, kSize, true},
        {"tab", {"Tab"}, 1, kPattern1, false},
    };
    for (const Want &w : steps) {
        SCOPED_TRACE(w.step);
        if (w.keys.empty())
            s.press({kRow[w.row]});
        for (const std::string &k : w.keys)
            s.key(k);
        ASSERT_TRUE(s.settle(64));
        Shot(std::string(w.step));
        const std::string shown = Screen();
        // A new message's window in front and closed again: the filter
        // window is activated and drawn whole.
        s.key("ctrl+n");
        ASSERT_TRUE(s.settle(64));
        s.key("ctrl+w");
        ASSERT_TRUE(s.settle(64));
        Shot(std::string(w.step) + "-afresh");
        const std::string afresh = Screen();
        ASSERT_FALSE(shown.empty());
        ASSERT_FALSE(afresh.empty());
        for (Field f : {kPattern1, kSize, kPattern2}) {
            const std::string drawn = Inside(afresh, FieldBox(f));
            // The fresh drawing holds the rule's text (the empty second
            // condition of "zip" excepted).
            if (f != kPattern2 || w.pattern2Shown) {
                EXPECT_GT(Ink(drawn), 10u) << kFieldName[f] << " drawn afresh";
            } else {
                EXPECT_EQ(Ink(drawn), 0u) << kFieldName[f] << " drawn afresh";
            }
            // The focused field's caret blinks; the others match exactly.
            if (f != w.focus) {
                EXPECT_EQ(Differing(Inside(shown, FieldBox(f)), drawn), 0u)
                    << kFieldName[f] << ", without the focus, beside the same field drawn afresh";
            }
        }
    }

    EXPECT_TRUE(s.alerts().empty());
    EXPECT_EQ(s.quitByCommandQ(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothSetUps, FilterFields, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout> &info) {
                             return std::string(info.param.lang).rfind("ja", 0) == 0 ? "Japanese" : "English";
                         });

}  // namespace
