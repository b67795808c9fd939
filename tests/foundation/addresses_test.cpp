// Address lists split and parsed into interned entries.
#include "foundation/addresses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "foundation/text_settings.h"
#include "mime_tool.h"
#include "platform/memory/allocation_failures.h"
#include "platform/system/system.h"
#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"

namespace {

struct Want {
    std::string text;
    const char *name;  // NULL: no name
    std::string address;
};

std::vector<AdsEnt *> Parse(const std::string &text, UInt8 expand = 0)
{
    PavLst *list = PavLstNew(0);
    EXPECT_EQ(AdsPar(list, text.data(), SInt32(text.size()), expand), 0);
    std::vector<AdsEnt *> out;
    for (PavLstEmt *e = list->head; e; e = e->next) {
        EXPECT_EQ(e->flags, 0u);
        out.push_back(static_cast<AdsEnt *>(e->data));
    }
    PavLstFre(list, PavLstFreEmt, 0);
    return out;
}

void Expect(const std::string &text, const std::vector<Want> &want, UInt8 expand = 0)
{
    std::vector<AdsEnt *> got = Parse(text, expand);
    ASSERT_EQ(got.size(), want.size()) << text;
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(got[i]->text, want[i].text) << text;
        if (want[i].name == nullptr)
            EXPECT_EQ(got[i]->name, nullptr) << text;
        else if (got[i]->name == nullptr)
            ADD_FAILURE() << "no name for " << text;
        else
            EXPECT_EQ(std::string(got[i]->name), want[i].name) << text;
        EXPECT_EQ(got[i]->address, want[i].address) << text;
    }
}

}  // namespace

TEST(AdsPar, HardCases)
{
    struct Case {
        std::string text;
        std::vector<Want> want;
    } cases[] = {
        {"joe@example.com, \"Doe, John\" <john@example.com>",
         {{"joe@example.com", nullptr, "joe@example.com"},
          {"\"Doe, John\" <john@example.com>", "Doe, John", "john@example.com"}}},
        {"(Smith, Anne) anne@example.com", {{"(Smith, Anne) anne@example.com", "Smith, Anne", "anne@example.com"}}},
        // An apostrophe is an ordinary character.
        {"'a,b' x@y", {{"'a", nullptr, "'a"}, {"b' x@y", nullptr, "b' x@y"}}},
        {"<bare@example.com>", {{"<bare@example.com>", "", "bare@example.com"}}},
        {"Bob Smith <bob@example.com>", {{"Bob Smith <bob@example.com>", "Bob Smith", "bob@example.com"}}},
        {"\"ab\" (longer comment) x@y", {{"\"ab\" (longer comment) x@y", "longer comment", "\"ab\"  x@y"}}},
        {"\"long quoted\" (short) <q@y>", {{"\"long quoted\" (short) <q@y>", "long quoted", "q@y"}}},
        {"\"same\" (same) <t@y>", {{"\"same\" (same) <t@y>", "same", "t@y"}}},
        {"a@b,,c@d", {{"a@b", nullptr, "a@b"}, {"c@d", nullptr, "c@d"}}},
        {"   ", {}},
        {",,,", {}},
        {"\"never closed <x@y>", {{"\"never closed <x@y>", nullptr, "\"never closed <x@y>"}}},
        {"(never closed x@y", {{"(never closed x@y", nullptr, "(never closed x@y"}}},
        {"<unclosed@y", {{"<unclosed@y", nullptr, "<unclosed@y"}}},
        {"(a, (b) c) d@e, f@g", {{"(a, (b) c) d@e", "a, (b", "d@e"}, {"f@g", nullptr, "f@g"}}},
        // Comments inside an address are no part of it (RFC 5322 CFWS), nor
        // of the name beside it.
        {"pete(his account)@silly.test(his host)",
         {{"pete(his account)@silly.test(his host)", "his account", "pete@silly.test"}}},
        {"Pete <pete(his account)@silly.test(his host)>",
         {{"Pete <pete(his account)@silly.test(his host)>", "Pete", "pete@silly.test"}}},
        {"\"Pete\" <pete(a (nested) one)@silly.test>", {{"\"Pete\" <pete(a (nested) one)@silly.test>", "Pete", "pete@silly.test"}}},
        // A backslash in quotes escapes the next character.
        {"\"quote \\\" inside\" <r@s>", {{"\"quote \\\" inside\" <r@s>", "quote \" inside", "r@s"}}},
        {"\"<not angle>\" real@x", {{"\"<not angle>\" real@x", "<not angle>", "real@x"}}},
        {"Name <first@x> <second@y>", {{"Name <first@x> <second@y>", "Name", "first@x"}}},
        // A group gives its members; its name and the ";" are no address.
        {"Team: a@b, c@d;", {{"a@b", nullptr, "a@b"}, {"c@d", nullptr, "c@d"}}},
        {"undisclosed-recipients:;", {}},
        {"x@y, Team:;, z@w", {{"x@y", nullptr, "x@y"}, {"z@w", nullptr, "z@w"}}},
        // A colon after an address or inside angles starts no group.
        {"a@b:c", {{"a@b:c", nullptr, "a@b:c"}}},
        {"<@relay:a@b>", {{"<@relay:a@b>", "", "@relay:a@b"}}},
        // Folded text: CR bytes go, blanks at both ends go.
        {"a@b,\r\n  c@d\r\n", {{"a@b", nullptr, "a@b"}, {"\n  c@d\n", nullptr, "\n  c@d\n"}}},
        {"a@b,\r  c@d\r", {{"a@b", nullptr, "a@b"}, {"c@d", nullptr, "c@d"}}},
        // Display names still in encoded words are kept as they are.
        {"=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?= <jp@example.jp>",
         {{"=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?= <jp@example.jp>",
           "=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=", "jp@example.jp"}}},
        {"\"=?ISO-2022-JP?B?GyRCJCIbKEI=?=, x\" <q@example.jp>",
         {{"\"=?ISO-2022-JP?B?GyRCJCIbKEI=?=, x\" <q@example.jp>", "=?ISO-2022-JP?B?GyRCJCIbKEI=?=, x",
           "q@example.jp"}}},
    };
    for (const Case &c : cases)
        Expect(c.text, c.want);
}

// Address lists of real mail that once lost or merged recipients, against
// python3's email.utils.getaddresses (Debian's python3; skipped without it).
TEST(AdsPar, RealListsAgainstPython)
{
    struct Case {
        std::string text;
        std::vector<Want> want;
    } cases[] = {
        {"Dan O'Brien <dob@example.com>, Ann <ann@example.com>",
         {{"Dan O'Brien <dob@example.com>", "Dan O'Brien", "dob@example.com"},
          {"Ann <ann@example.com>", "Ann", "ann@example.com"}}},
        {"\"Jeffrey \\\"fejj\\\" Stedfast\" <fejj@example.com>",
         {{"\"Jeffrey \\\"fejj\\\" Stedfast\" <fejj@example.com>", "Jeffrey \"fejj\" Stedfast", "fejj@example.com"}}},
        {"Team: a <a@x>, b <b@y>;", {{"a <a@x>", "a", "a@x"}, {"b <b@y>", "b", "b@y"}}},
        {"\"Back\\\\slash\" <bs@example.com>, it's@example.com",
         {{"\"Back\\\\slash\" <bs@example.com>", "Back\\slash", "bs@example.com"},
          {"it's@example.com", nullptr, "it's@example.com"}}},
    };
    for (const Case &c : cases) {
        Expect(c.text, c.want);
        const char *script = "import sys,email.utils\n"
                             "for n,a in email.utils.getaddresses([sys.argv[1]]): print(n + '\\t' + a)";
        std::string out;
        int status = 0;
        ASSERT_TRUE(test_common::RunTool({mime_tool::Python(), "-c", script, c.text}, "", &out, &status));
        ASSERT_EQ(status, 0) << c.text;
        size_t start = 0;
        size_t k = 0;
        while (start < out.size()) {
            size_t nl = out.find('\n', start);
            std::string line = out.substr(start, nl - start);
            start = nl + 1;
            ASSERT_LT(k, c.want.size()) << c.text;
            const size_t tab = line.find('\t');
            EXPECT_EQ(line.substr(0, tab), c.want[k].name ? c.want[k].name : "") << c.text;
            EXPECT_EQ(line.substr(tab + 1), c.want[k].address) << c.text;
            k++;
        }
        EXPECT_EQ(k, c.want.size()) << c.text;
    }
}

TEST(AdsPar, ShiftJisNames)
{
    SetSystemLanguage(langJapanese);
    // A Shift_JIS name in quotes and one whose lead byte hides a comma.
    Expect("\"\x93\xfa\x96\x7b\" <jp@example.jp>, x@y",
           {{"\"\x93\xfa\x96\x7b\" <jp@example.jp>", "\x93\xfa\x96\x7b", "jp@example.jp"}, {"x@y", nullptr, "x@y"}});
    Expect("a\x81,b@c", {{"a\x81,b@c", nullptr, "a\x81,b@c"}});
    ResetSystemLanguageFromLocale();
    SetSystemLanguage(langEnglish);
    Expect("a\x81,b@c", {{"a\x81", nullptr, "a\x81"}, {"b@c", nullptr, "b@c"}});
    ResetSystemLanguageFromLocale();
}

TEST(AdsPar, OverlongPieces)
{
    // A name longer than a part may be is cut; the address is whole.
    std::string name(1000, 'n');
    std::vector<AdsEnt *> got = Parse("\"" + name + "\" <long@example.com>, short@x");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(std::string(got[0]->name), name.substr(0, kAdsPrtMax));
    EXPECT_STREQ(got[0]->address, "long@example.com");
    EXPECT_EQ(std::strlen(got[0]->text), name.size() + 21);
    EXPECT_STREQ(got[1]->address, "short@x");
    // A bare address longer than 255 bytes is kept whole, not cut.
    std::string bare = std::string(600, 'b') + "@example.com";
    got = Parse(bare);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->address, bare);
    // A long angle part is cut like the others.
    got = Parse("N <" + std::string(400, 'a') + ">");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::strlen(got[0]->address), kAdsPrtMax);
    // Cutting never keeps a lone first byte of a two-byte character.
    SetSystemLanguage(langJapanese);
    std::string sjis;
    for (int i = 0; i < 200; i++)
        sjis += "\x93\xfa";
    got = Parse("\"" + sjis + "\" <j@x>");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::strlen(got[0]->name), kAdsPrtMax);
    got = Parse("\"x" + sjis + "\" <j@x>");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::strlen(got[0]->name), kAdsPrtMax - 1);
    ResetSystemLanguageFromLocale();
}

TEST(AdsPar, InterningAndArguments)
{
    std::vector<AdsEnt *> a = Parse("Same <same@x>, SAME@X");
    std::vector<AdsEnt *> b = Parse("Same <same@x>, same@x");
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_NE(a[1], b[1]);  // letter case counts
    EXPECT_EQ(AdsParOne("Same <same@x>"), a[0]);
    EXPECT_EQ(AdsParOne(""), nullptr);
    EXPECT_EQ(AdsParOne(nullptr), nullptr);
    PavLst *list = PavLstNew(0);
    EXPECT_EQ(AdsPar(list, nullptr, 5, 0), 0);
    EXPECT_EQ(AdsPar(list, "a@b", 0, 0), 0);
    EXPECT_EQ(AdsPar(nullptr, "a@b", 3, 0), 0);
    EXPECT_EQ(PavLstCnt(list), 0u);
    // Only the first length bytes are read.
    EXPECT_EQ(AdsPar(list, "a@b, c@d", 3, 0), 0);
    ASSERT_EQ(PavLstCnt(list), 1u);
    EXPECT_STREQ(static_cast<AdsEnt *>(list->head->data)->address, "a@b");
    PavLstFre(list, PavLstFreEmt, 0);
    // Many distinct addresses share the table's buckets.
    for (int i = 0; i < 20000; i++) {
        std::string s = "user" + std::to_string(i) + "@example.com";
        AdsEnt *e = AdsParOne(s.c_str());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(AdsParOne(s.c_str()), e);
    }
}

namespace {

PavLst *gFriends;
std::vector<std::string> gLooked;

// Two nicknames: "Friends" (two addresses, found in any letter case) and
// "empty" (no address).
const PavLst *Nicknames(ConstStr255Param name)
{
    std::string s(reinterpret_cast<const char *>(name + 1), name[0]);
    gLooked.push_back(s);
    std::string lower;
    for (char c : s)
        lower.push_back((c >= 'A' && c <= 'Z') ? char(c + 32) : c);
    static PavLst *empty = PavLstNew(0);
    if (lower == "friends")
        return gFriends;
    if (lower == "empty")
        return empty;
    return nullptr;
}

}  // namespace

TEST(AdsPar, NicknameExpansion)
{
    TxtCfg saved = global_txt_cfg;
    // Without the store's look-up a bare word stands for itself.
    Expect("friends", {{"friends", nullptr, "friends"}}, 1);
    gFriends = PavLstNew(0);
    EXPECT_EQ(PavLstCat(gFriends, AdsParOne("Ann <ann@example.com>"), 0), 0);
    EXPECT_EQ(PavLstCat(gFriends, AdsParOne("bob@example.com"), 0), 0);
    global_txt_cfg.nicknameAddresses = Nicknames;
    gLooked.clear();
    std::vector<AdsEnt *> got = Parse("FRIENDS, carol@example.com, empty, nobody", 1);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], gFriends->head->data);  // the nickname's own entries
    EXPECT_EQ(got[1], gFriends->tail->data);
    EXPECT_STREQ(got[2]->address, "carol@example.com");
    EXPECT_STREQ(got[3]->address, "empty");  // a nickname without addresses
    EXPECT_STREQ(got[4]->address, "nobody");
    EXPECT_EQ(gLooked, (std::vector<std::string>{"FRIENDS", "empty", "nobody"}));  // never "carol@..."
    // Expansion off, a display name, or an "@": no look-up.
    gLooked.clear();
    Expect("friends", {{"friends", nullptr, "friends"}}, 0);
    Expect("<friends>", {{"<friends>", "", "friends"}}, 1);
    Expect("(Friends) x", {{"(Friends) x", "Friends", "x"}}, 1);
    EXPECT_TRUE(gLooked.empty());
    // The look-up takes at most 255 characters.
    std::string longWord(400, 'w');
    Parse(longWord, 1);
    ASSERT_EQ(gLooked.size(), 1u);
    EXPECT_EQ(gLooked[0].size(), 255u);
    global_txt_cfg = saved;
    PavLstFre(gFriends, PavLstFreEmt, 0);
}

TEST(AdsCmpTwo, Ordering)
{
    AdsEnt *a = AdsParOne("a@x");
    AdsEnt *b = AdsParOne("b@x");
    AdsEnt *high = AdsParOne("\xE9@x");
    EXPECT_EQ(AdsCmpTwo(nullptr, nullptr), 0);
    EXPECT_LT(AdsCmpTwo(nullptr, a), 0);
    EXPECT_GT(AdsCmpTwo(a, nullptr), 0);
    EXPECT_LT(AdsCmpTwo(a, b), 0);
    EXPECT_EQ(AdsCmpTwo(a, a), 0);
    EXPECT_LT(AdsCmpTwo(high, a), 0);  // bytes taken as signed chars
}

// Memory running out at each allocation of a list's parsing in turn: the
// parse says so, or the list is whole; never a recipient left out without
// a word.
TEST(Addresses, MemoryRunningOutIsSaidNeverARecipientDropped)
{
    for (UInt32 nth = 1;; nth++) {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        ASSERT_LT(nth, 1000u);
        // New texts each time: a text parsed before is found, not made.
        const std::string n = std::to_string(nth);
        const std::string text = "First <one" + n + "@example.com>, two" + n + "@example.com, \"Third\" <three" + n +
                                 "@example.com>";
        PavLst *list = PavLstNew(0);
        ASSERT_NE(list, nullptr);
        MemFalSet(nth, false);
        const OSErr err = AdsPar(list, text.data(), SInt32(text.size()), 0);
        const UInt32 hits = MemFalHit();
        MemFalSet(0, false);
        const UInt32 count = PavLstCnt(list);
        PavLstFre(list, PavLstFreEmt, 0);
        if (hits == 0) {
            EXPECT_EQ(err, 0);
            EXPECT_EQ(count, 3u);
            EXPECT_GT(nth, 5u);
            break;
        }
        if (err == 0) {
            EXPECT_EQ(count, 3u) << "a recipient dropped without a word";
        } else {
            EXPECT_EQ(err, kErrMemory);
        }
    }
}
