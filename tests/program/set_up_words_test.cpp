// Every word a set-up shows is of its language: the real program in the
// English, Japanese and German set-ups under a private Xvfb, with
// TOVANO_LOG_TEXT naming a file where it writes each run of text it draws.
// Mail is checked from the private Dovecot (two messages, unread), then the
// user goes round the program: the In, Unread and mailbox windows, a new
// message, the Find window, every menu of the menu bar (the bar pressed
// every few pixels along its titles, so that each title's menu drops, the
// application menu among them), Preferences with each of its pages (its tab
// row pressed along its length) and the colour picker of its Colours page.
// Every word drawn on the way is looked up in the set-up's word list by
// set_up_words.py (British English, German with its compounds; Japanese
// text has no word of Latin letters but names).
//
// Beside it, every text of the resources each set-up shows, whether or not
// a window of the run above drew it: for each dialog, alert, control, menu,
// tab list and string list of the English resources, the set-up's own one
// (its id plus the language base, 'CNTL' 2000 + n at 3000 + n and 4000 + n)
// or, where the resources have none, the English one the program falls
// back on; each text through the same word lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/resources/resources.h"
#include "program_session.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/transfer/pop3_servers.h"

namespace fs = std::filesystem;

namespace {

struct Language {
    const char *name;  // the test's name
    SInt16 base;       // the language base of its resources
    const char *lang;  // the program's LANG
    const char *words;  // the language set_up_words.py checks
};

// The menu bar's titles lie within its first 760 pixels; the preferences
// dialog (660 x 500, its content's top left at 310, 113) has its tab row
// at y 133 from x 320 to 960 and the first colour swatch of its Colours
// page at 576, 173.
constexpr int kBarEnd = 760, kBarStep = 15;
constexpr int kTabRow = 133, kTabsFrom = 320, kTabsTo = 960, kTabStep = 40;
constexpr std::pair<int, int> kFirstSwatch{576, 173};

std::string Mail(const std::string &from, const std::string &subject, int n)
{
    return "From: " + from + "\nTo: joe@example.org\nSubject: " + subject + "\nMessage-ID: <" + std::to_string(n) +
           ".words@example.org>\nDate: Mon, 14 Dec 2026 09:0" + std::to_string(n) + ":00 +0000\n\nText " +
           std::to_string(n) + ".\n";
}

class SetUpWords : public ::testing::TestWithParam<Language> {};

TEST_P(SetUpWords, EveryWordTheWindowsDrawIsOfTheSetUpsLanguage)
{
    const Language &setUp = GetParam();
    REQUIRE_PRESENT(PrivateDovecot::Get().running() ? "" : PrivateDovecot::Get().error());
    for (const char *list : {"/usr/share/dict/british-english", "/usr/share/dict/ngerman"})
        REQUIRE_PRESENT(fs::exists(list) ? "" : list);
    ProgramSession::Options options;
    options.lang = setUp.lang;
    // The log lies beside the session's folder, named by the session.
    const std::string log = fs::temp_directory_path().string() + "/tovano-words-" + setUp.name + "-" +
                            std::to_string(::getpid()) + ".txt";
    fs::remove(log);
    ProgramSession s(options);
    s.addEnv("TOVANO_LOG_TEXT=" + log);
    REQUIRE_PRESENT(s.missing());
    const std::string user = PrivateDovecot::Get().NewUser("words", "words pass");
    ASSERT_TRUE(PrivateDovecot::Get().Deliver(
        user, {Mail("ann@example.org", "Walks", 1), Mail("bob@example.org", "Maps", 2)}));
    WriteAll(s.config() + "/internet-config",
             "[Home]\nEmail = joe@example.org\nRealName = Joe Bloggs\nMailAccount = " + user + "@127.0.0.1:" +
                 std::to_string(PrivateDovecot::Get().port()) +
                 "\nMailPassword = \"words pass\"\nSMTPHost = 127.0.0.1:1\n");
    ASSERT_TRUE(s.start());
    s.key("ctrl+m");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(s.spool() + "/Mailbox/_Inbox") &&
                                     fs::file_size(s.spool() + "/Mailbox/_Inbox") > 200; },
                        60))
        << "no mail was received";
    ASSERT_TRUE(s.settle(64));
    for (const char *keys : {"ctrl+i", "ctrl+u", "ctrl+l", "ctrl+n", "ctrl+shift+f"}) {
        s.key(keys);
        ASSERT_TRUE(s.settle(64)) << keys;
    }
    ASSERT_TRUE(s.screenshot(std::string(TOVANO_BINARY_DIR) + "/tests/program/words_" + setUp.name + ".png"));
    // Every menu of the bar: a menu open holds the screen (the bar shows
    // its title pressed), so each is opened and closed by xdotool itself.
    for (int x = 8; x < kBarEnd; x += kBarStep)
        ASSERT_EQ(s.run({"/usr/bin/xdotool", "mousemove", std::to_string(x), "9", "click", "1", "sleep", "0.4", "key",
                         "Escape", "sleep", "0.2"}),
                  0);
    ASSERT_TRUE(s.settle(64));
    // Preferences, each page, and the colour picker (modal: its words are
    // waited for in the log, the label of its red part in the set-up's own
    // list).
    s.key("ctrl+comma");
    ASSERT_TRUE(s.settle(64));
    Str255 red;
    GetIndString(red, SInt16(213 + setUp.base), 4);
    // The label without its colon, which Japanese text draws in a run of
    // its own.
    const std::string redUtf8 = test_common::Iconv(std::string(reinterpret_cast<const char *>(red + 1),
                                                               red[0] > 1 ? size_t(red[0] - 1) : 0),
                                                   "UTF-8", setUp.base == 1000 ? "CP932" : "MACINTOSH");
    ASSERT_FALSE(redUtf8.empty()) << "the set-up's picker has its words";
    // The Colours page is the second tab, whose place follows the words of
    // the tabs: each place along the row is tried with a click on the first
    // swatch, until the picker comes up.
    bool picker = false;
    for (int x = kTabsFrom + 30; x < kTabsFrom + 260 && !picker; x += 20) {
        s.press({{x, kTabRow}});
        ASSERT_EQ(s.run({"/usr/bin/xdotool", "mousemove", std::to_string(kFirstSwatch.first),
                         std::to_string(kFirstSwatch.second), "click", "1"}),
                  0);
        picker = WaitFor([&] { return ReadAll(log).find(redUtf8) != std::string::npos; }, 3);
    }
    EXPECT_TRUE(picker) << "the colour picker did not come up with the set-up's words";
    ASSERT_TRUE(s.screenshot(std::string(TOVANO_BINARY_DIR) + "/tests/program/words_" + setUp.name + "_picker.png"));
    s.key("Escape");
    ASSERT_TRUE(s.settle(64));
    // Then every page (the last one the Keys).
    for (int x = kTabsFrom; x < kTabsTo; x += kTabStep)
        s.press({{x, kTabRow}});
    ASSERT_TRUE(s.settle(64));
    s.key("Escape");
    ASSERT_TRUE(s.settle(64));
    EXPECT_EQ(s.quitByCommandQ(), 0);

    ASSERT_TRUE(fs::exists(log)) << "nothing was drawn";
    std::string out;
    const int status = TestRun({test_common::kSystemPython, std::string(TOVANO_SOURCE_DIR) +
                                                                "/tests/program/set_up_words.py",
                                setUp.words, log, "Joe Bloggs joe example org Home Walks Maps ann bob Text words"},
                               &out);
    EXPECT_EQ(status, 0) << "words not of the set-up's language, each with the text it stands in:\n" << out;
    if (!HasFailure())
        fs::remove(log);
}

INSTANTIATE_TEST_SUITE_P(ThreeSetUps, SetUpWords,
                         ::testing::Values(Language{"English", 0, "C.UTF-8", "en"},
                                           Language{"Japanese", 1000, "ja_JP.UTF-8", "ja"},
                                           Language{"German", 2000, "de_DE.UTF-8", "de"}),
                         [](const ::testing::TestParamInfo<Language> &info) { return std::string(info.param.name); });

// ------------------------------------------------------------ the resources

UInt16 U16(const std::string &b, size_t at) { return at + 1 < b.size() ? UInt16(UInt8(b[at]) << 8 | UInt8(b[at + 1])) : 0; }

// The length-prefixed text at `at` (empty past the end); `at` moves past it.
std::string Pstr(const std::string &b, size_t &at)
{
    if (at >= b.size())
        return {};
    const size_t n = UInt8(b[at]);
    std::string out = b.substr(at + 1, n);
    at += 1 + n;
    return out;
}

std::string Bytes(ResType type, SInt16 id)
{
    Handle h = GetResource(type, id);
    return h && *h ? std::string(*h, size_t(GetHandleSize(h))) : std::string();
}

// The texts a resource holds: a dialog's title, an item list's texts and
// its controls' titles, a menu's items (its title too for the menu bar's),
// a tab list's names, a string list's items.
std::vector<std::string> Texts(ResType type, SInt16 id, bool menuTitle)
{
    const std::string b = Bytes(type, id);
    std::vector<std::string> out;
    size_t at = 0;
    if (type == FOUR_CHAR_CODE("DLOG")) {
        at = 20;
        out.push_back(Pstr(b, at));
    } else if (type == FOUR_CHAR_CODE("STR#")) {
        at = 2;
        for (UInt16 n = U16(b, 0); n > 0 && at < b.size(); n--)
            out.push_back(Pstr(b, at));
    } else if (type == FOUR_CHAR_CODE("tab#")) {
        at = 4;
        for (UInt16 n = U16(b, 2); n > 0 && at < b.size(); n--) {
            at += 2;
            out.push_back(Pstr(b, at));
            at += 8;
        }
    } else if (type == FOUR_CHAR_CODE("MENU")) {
        at = 14;
        const std::string title = Pstr(b, at);
        if (menuTitle && title != "\x14")
            out.push_back(title);
        while (at < b.size() && b[at] != 0) {
            out.push_back(Pstr(b, at));
            at += 4;
        }
    } else if (type == FOUR_CHAR_CODE("DITL")) {
        at = 2;
        for (int n = SInt16(U16(b, 0)) + 1; n > 0 && at + 13 <= b.size(); n--) {
            const UInt8 kind = UInt8(b[at + 12]) & 0x7F;
            at += 13;
            const size_t len = at < b.size() ? UInt8(b[at]) : 0;
            if (kind == 4 || kind == 5 || kind == 6 || kind == 8 || kind == 16) {
                size_t p = at;
                out.push_back(Pstr(b, p));
            }
            // A control item: the title of the control it names.
            if (kind == 7 && len == 2) {
                const std::string control = Bytes(FOUR_CHAR_CODE("CNTL"), SInt16(U16(b, at + 1)));
                size_t p = 22;
                if (!control.empty())
                    out.push_back(Pstr(control, p));
            }
            at += 1 + len;
            at += at % 2;
        }
    }
    return out;
}

// The ids of a type the English resources hold.
std::set<SInt16> Ids(ResType type)
{
    std::set<SInt16> ids;
    for (SInt16 i = 1, n = CountResources(type); i <= n; i++) {
        Handle h = GetIndResource(type, i);
        SInt16 id = 0;
        ResType t = 0;
        Str255 name;
        GetResInfo(h, &id, &t, name);
        ids.insert(id);
    }
    return ids;
}

// Resources with text no set-up shows: the submenus whose items come from
// the string lists 900 plus their id, and the menus the program fills (247
// to 255, the sizes, fonts and sounds 216 to 218); the patterns' resource
// names (219); the stand-ins of the accounts and preferences dialogs
// (150, 151), shown only by a shell without its dialogs (the shell's tests).
// Of the preference words (218) the sounds' resource names (items 2, 4, ...)
// are not shown either, only the words shown for them.
bool Unshown(ResType type, SInt16 id)
{
    if (type == FOUR_CHAR_CODE("MENU"))
        return (id >= 1 && id <= 17) || (id >= 247 && id <= 255) || (id >= 216 && id <= 218);
    if (type == FOUR_CHAR_CODE("STR#"))
        return id == 219;
    if (type == FOUR_CHAR_CODE("DLOG") || type == FOUR_CHAR_CODE("DITL"))
        return id == 150 || id == 151;
    return false;
}

TEST(SetUpWords, EveryTextOfTheResourcesEachSetUpShowsIsOfItsLanguage)
{
    for (const char *list : {"/usr/share/dict/british-english", "/usr/share/dict/ngerman"})
        REQUIRE_PRESENT(fs::exists(list) ? "" : list);
    const struct {
        SInt16 base;
        const char *words, *charset;
    } setUps[] = {{0, "en", "MACINTOSH"}, {1000, "ja", "CP932"}, {2000, "de", "MACINTOSH"}};
    const ResType types[] = {FOUR_CHAR_CODE("DLOG"), FOUR_CHAR_CODE("DITL"), FOUR_CHAR_CODE("MENU"),
                             FOUR_CHAR_CODE("STR#"), FOUR_CHAR_CODE("tab#")};
    for (const auto &setUp : setUps) {
        SCOPED_TRACE(setUp.words);
        // The menu bar's menus show their titles.
        std::set<SInt16> bar;
        const std::string mbar = Bytes(FOUR_CHAR_CODE("MBAR"), SInt16(128 + setUp.base));
        for (UInt16 i = 0; i < U16(mbar, 0); i++)
            bar.insert(SInt16(U16(mbar, 2 + 2 * size_t(i))));
        const std::string path = fs::temp_directory_path().string() + "/tovano-resource-words-" + setUp.words + "-" +
                                 std::to_string(::getpid()) + ".txt";
        size_t texts = 0;
        {
            std::ofstream f(path);
            for (ResType type : types)
                for (SInt16 id : Ids(type)) {
                    // The English ones: ids 1 to 999.
                    if (id < 1 || id >= 1000 || Unshown(type, id))
                        continue;
                    const SInt16 own = SInt16(id + setUp.base);
                    const SInt16 shown = GetResource(type, own) ? own : id;
                    const bool title = type == FOUR_CHAR_CODE("MENU") && bar.count(shown);
                    const std::vector<std::string> all = Texts(type, shown, title);
                    for (size_t i = 0; i < all.size(); i++) {
                        if (type == FOUR_CHAR_CODE("STR#") && id == 218 && i % 2 == 1)
                            continue;
                        f << test_common::Iconv(all[i], "UTF-8", setUp.charset) << "\n";
                        texts++;
                    }
                }
        }
        EXPECT_GT(texts, 500u) << "the resources were read";
        std::string out;
        const int status = TestRun({test_common::kSystemPython, std::string(TOVANO_SOURCE_DIR) +
                                                                    "/tests/program/set_up_words.py",
                                    setUp.words, path},
                                   &out);
        EXPECT_EQ(status, 0) << "words of the resources not of the set-up's language, each with its text:\n" << out;
        if (!HasFailure())
            fs::remove(path);
    }
}

}  // namespace
