// The compose window's popups driven as a user drives them, by mouse presses
// that let go over the menus of the real program: a Bcc header added from
// the header popup and a size limit chosen in the footer reach the draft
// file the program saves.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "program_session.h"
#include "tests/common/required_tools.h"

namespace {

std::string ShotPath(const char *name) { return std::string(TOVANO_BINARY_DIR) + "/tests/program/" + name; }

uint32_t Be(const std::string &b, size_t at, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; i++)
        v = v << 8 | uint8_t(b[at + size_t(i)]);
    return v;
}

// One element of a draft file: its kind, whether it is a title, its text
// and the size limit of its option block.
struct Element {
    int kind;
    bool title;
    std::string text;
    uint32_t sizeLimit;
};

// The elements of a version 2 draft file (u32 version, date, ticks, count;
// per element u16 kind, u8 title, u8 read-only, u32 length and the text, the
// 80-byte option block, u32 object count and the objects); empty when the
// bytes do not hold one.
std::vector<Element> DraftElements(const std::string &b)
{
    std::vector<Element> out;
    if (b.size() < 16 || Be(b, 0, 4) != 2)
        return out;
    size_t at = 16;
    for (uint32_t n = Be(b, 12, 4); n > 0; n--) {
        if (at + 8 > b.size())
            return {};
        Element e{int(Be(b, at, 2)), b[at + 2] != 0, {}, 0};
        const uint32_t length = Be(b, at + 4, 4);
        at += 8;
        if (at + length + 84 > b.size())
            return {};
        e.text = b.substr(at, length);
        at += length;
        e.sizeLimit = Be(b, at + 8, 4);
        at += 80;
        for (uint32_t objects = Be(b, at, 4); objects > 0; objects--) {
            at += 4;
            if (at + 8 > b.size())
                return {};
            at += 8 + Be(b, at + 4, 4);
        }
        at += 4;
        out.push_back(e);
    }
    return out;
}

// The one draft file of the Drafts folder.
std::string TheDraft(const ProgramSession &s)
{
    std::string found;
    for (const auto &f : std::filesystem::directory_iterator(s.spool() + "/Drafts"))
        if (f.path().filename().string()[0] != '.') {
            if (!found.empty())
                return "";
            found = f.path().string();
        }
    return found.empty() ? "" : ReadAll(found);
}

}  // namespace

TEST(ComposePopups, ABccFromTheHeaderPopupAndA384ByteLimitFromTheFooterReachTheDraft)
{
    ProgramSession s;
    REQUIRE_PRESENT(s.missing());
    WriteOfflineAccount(s);
    ASSERT_TRUE(s.start());
    s.key("ctrl+n");
    ASSERT_TRUE(s.settle(64));
    // The new message's window, where a fresh store places it: the toolbar
    // below its title bar, the footer along its bottom at y 297.
    s.press({{300, 220}});  // into the body
    s.type("hello");
    // Headers, Add Header Field, across into its submenu, Bcc.
    s.press({{128, 65}, {180, 93}, {300, 93}, {306, 137}});
    s.type("bob@example.org");
    // The size-limit popup, 384 bytes.
    s.press({{56, 297}, {100, 381}});
    ASSERT_TRUE(s.settle(64));
    ASSERT_TRUE(s.screenshot(ShotPath("compose_popups.png")));
    s.key("ctrl+s");
    ASSERT_TRUE(s.settle(64));

    const std::vector<Element> draft = DraftElements(TheDraft(s));
    ASSERT_FALSE(draft.empty()) << "one draft, saved in its format";
    std::vector<std::string> titles;
    const Element *bcc = nullptr, *body = nullptr;
    for (const Element &e : draft) {
        if (e.title)
            titles.push_back(e.text);
        if (!e.title && e.kind == 5)
            bcc = &e;
        if (e.kind == 32765)
            body = &e;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"To:", "Cc:", "Bcc:", "Subject:", "From:"}));
    ASSERT_NE(bcc, nullptr);
    EXPECT_EQ(bcc->text, "bob@example.org");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->text, "hello");
    EXPECT_EQ(body->sizeLimit, 384u);
}
