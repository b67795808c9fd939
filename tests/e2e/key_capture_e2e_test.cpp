// The key-capture dialog of the preferences' Keys page given a shortcut with
// Shift and Control, as a hand gives it: Ctrl-Shift-1 pressed and let go at
// once on the X keyboard (xdotool), before the dialog next looks at the keys
// held; Return takes it.  In the English, Japanese and German set-ups: the
// dialog shows the key, "Pfs" keeps it for Page Setup (read back field by
// field), and the shortcut then opens Page Setup.  Each step leaves a
// screenshot in "e2e-key-capture-<set-up>" of the build, kept when a step
// fails or TOVANO_E2E_KEEP is set.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/common/files.h"
#include "tests/common/required_tools.h"
#include "tests/e2e/e2e_run.h"

namespace fs = std::filesystem;

namespace {

// A set-up and where its preferences dialog (660 x 500 at the alert
// position, left 310, top 113) has the Keys tab; the Page Setup row of the
// Keys page (the seventeenth, 15 pixels a row) and the place of the
// key-capture dialog's key are the same in each.
struct Setting {
    const char *lang, *run;
    std::pair<int, int> keysTab;
};
constexpr std::pair<int, int> kPageSetupRow{600, 409};
// The key's box of the capture dialog, as x, y, width, height.
constexpr int kKeyBox[4] = {488, 282, 304, 46};

// The Page Setup entry of "Pfs": the shortcut table's 32nd entry of 16
// bytes at 652, character, modifiers, glyph, flags (big-endian).
constexpr size_t kPfsKeys = 652, kPageSetupEntry = 31;

int32_t BigEndian(const std::string &data, size_t at)
{
    return int32_t(uint32_t(uint8_t(data[at])) << 24 | uint32_t(uint8_t(data[at + 1])) << 16 |
                   uint32_t(uint8_t(data[at + 2])) << 8 | uint32_t(uint8_t(data[at + 3])));
}

class KeyCapture : public E2eRun, public testing::WithParamInterface<Setting> {
protected:
    void SetUp() override
    {
        REQUIRE_PRESENT(Begin(GetParam().lang, GetParam().run));
        REQUIRE_TOOL("/usr/bin/xdotool");
    }
    void Click(std::pair<int, int> p) { session_->press({p}); }
};

TEST_P(KeyCapture, ShiftCtrlDigitIsTakenAndStored)
{
    ProgramSession &s = *session_;
    ASSERT_TRUE(s.start());
    // A first start without an account asks for one: not now.
    ASSERT_TRUE(Step({"Escape"}, "00-no-account"));
    const std::string pfs = s.spool() + "/Pfs";
    const fs::file_time_type before = fs::exists(pfs) ? fs::last_write_time(pfs) : fs::file_time_type::min();
    ASSERT_TRUE(Step({"ctrl+comma"}, "01-preferences"));
    Click(GetParam().keysTab);
    Click(kPageSetupRow);
    ASSERT_TRUE(Step({}, "02-keys"));
    // The selected row pressed again: Set.
    Click(kPageSetupRow);
    ASSERT_TRUE(Step({}, "03-key-capture"));
    // The chord let go at once, as a quick hand does.
    ASSERT_EQ(s.run({"/usr/bin/xdotool", "key", "ctrl+shift+1"}), 0);
    ASSERT_TRUE(Step({}, "04-key-given"));
    const std::string box = std::to_string(kKeyBox[2]) + "x" + std::to_string(kKeyBox[3]) + "+" +
                            std::to_string(kKeyBox[0]) + "+" + std::to_string(kKeyBox[1]);
    for (const char *step : {"03-key-capture", "04-key-given"})
        s.run({"/usr/bin/convert", runDir_ + "/" + step + ".png", "-crop", box, "+repage",
               runDir_ + "/" + step + "-key.png"});
    EXPECT_GT(E2eChangedPixels(runDir_ + "/03-key-capture-key.png", runDir_ + "/04-key-given-key.png"), 20u)
        << "the dialog shows no key given";
    ASSERT_TRUE(Step({"Return"}, "05-key-set"));
    ASSERT_TRUE(Step({"Return"}, "06-preferences-kept"));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(pfs) && fs::last_write_time(pfs) != before; }, 10))
        << "OK wrote no Pfs";
    const std::string data = ReadAll(pfs);
    ASSERT_GE(data.size(), kPfsKeys + 16 * (kPageSetupEntry + 1));
    const size_t at = kPfsKeys + 16 * kPageSetupEntry;
    EXPECT_EQ(BigEndian(data, at), '1') << "the key";
    EXPECT_EQ(BigEndian(data, at + 4), 0x0300) << "Command and Shift";
    EXPECT_EQ(BigEndian(data, at + 8), 0) << "no glyph";
    // The shortcut given opens Page Setup.
    ASSERT_TRUE(Step({}, "07-before-shortcut"));
    ASSERT_TRUE(Step({"ctrl+shift+1"}, "08-page-setup"));
    EXPECT_GT(E2eChangedPixels(runDir_ + "/07-before-shortcut.png", runDir_ + "/08-page-setup.png"), 20000u)
        << "Ctrl-Shift-1 showed no Page Setup dialog";
    ASSERT_TRUE(Step({"Escape"}, "09-page-setup-cancelled"));
    EXPECT_EQ(s.quitByCommandQ(), 0);
}

INSTANTIATE_TEST_SUITE_P(ThreeSetUps, KeyCapture,
                         testing::Values(Setting{"C.UTF-8", "e2e-key-capture-en", {860, 133}},
                                         Setting{"ja_JP.UTF-8", "e2e-key-capture-ja", {797, 133}},
                                         Setting{"de_DE.UTF-8", "e2e-key-capture-de", {876, 133}}),
                         [](const testing::TestParamInfo<Setting> &p) {
                             return std::string(p.param.lang).substr(0, 2) == "ja"   ? "Japanese"
                                    : std::string(p.param.lang).substr(0, 2) == "de" ? "German"
                                                                                     : "English";
                         });

}  // namespace
