// A store keeps the set-up it was made in: started again under another
// locale, it draws its menus and windows exactly as under its own.
#include <gtest/gtest.h>

#include <string>

#include "program_session.h"
#include "tests/common/required_tools.h"

namespace {

std::string ShotPath(const std::string &name) { return std::string(TOVANO_BINARY_DIR) + "/tests/program/" + name; }

constexpr int kWidth = 1280, kHeight = 800;  // the session's screen
constexpr int kMenuBar = 22;

// How many pixels of two captures of the same rectangle differ.
size_t Differing(const std::string &a, const std::string &b)
{
    size_t n = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        n += a.compare(i, 3, b, i, 3) != 0;
    return n;
}

// A store made under ja_JP.UTF-8 (Japanese menus, Shift_JIS text) started
// under C.UTF-8 and under LC_ALL's English: its menu bar, the In mailbox's
// window with its title, toolbar and column heads are the same pixels as
// under the locale it was made in.
TEST(StoreLanguage, AJapaneseStoreStartedUnderAnotherLocaleIsDrawnAsUnderItsOwn)
{
    ProgramSession::Options options;
    options.lang = "ja_JP.UTF-8";
    ProgramSession s(options);
    REQUIRE_PRESENT(s.missing());
    ASSERT_TRUE(s.start());  // the first start makes the store; the accounts dialog opens
    ASSERT_EQ(s.quitByCommandQ(), 0);
    ASSERT_TRUE(s.start());
    const std::string own = s.pixels(0, 0, kWidth, kHeight);
    ASSERT_FALSE(own.empty());
    ASSERT_TRUE(s.screenshot(ShotPath("store_language_ja.png")));
    ASSERT_EQ(s.quitByCommandQ(), 0);

    for (const char *lang : {"C.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(lang);
        s.setLang(lang);
        ASSERT_TRUE(s.start());
        const std::string other = s.pixels(0, 0, kWidth, kHeight);
        ASSERT_FALSE(other.empty());
        ASSERT_TRUE(s.screenshot(ShotPath(std::string("store_language_under_") + lang + ".png")));
        EXPECT_EQ(Differing(own.substr(0, size_t(kWidth) * kMenuBar * 3),
                            other.substr(0, size_t(kWidth) * kMenuBar * 3)),
                  0u)
            << "the menu bar";
        EXPECT_EQ(Differing(own, other), 0u) << "the screen: the window's title, toolbar and column heads";
        ASSERT_EQ(s.quitByCommandQ(), 0);
    }
    EXPECT_TRUE(s.alerts().empty());
}

}  // namespace
