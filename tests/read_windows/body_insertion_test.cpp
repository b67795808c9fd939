// Received text into a pane: quote colours, links and advertisement blocks,
// read back run by run (text, colour slot, face) and range by range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text_settings.h"
#include "platform/system/system.h"
#include "store/preferences.h"
#include "views/body_insertion.h"
#include "tests/read_windows/pane_fixture.h"

using namespace pane_test;

namespace {

// Checks how received body text is coloured, linked or left out when it goes into a pane. The
// table built by Cases drives one parameterised test, which inserts a header and then a body
// through WeeInsBdy, and compares the style runs and the record's range list with what the table
// expects. The BodyInsertionWindow tests cover what the table does not vary: a user's quote mark,
// the charset preference, the mailbox switches and length limit behind WinRedWeeIns, and the
// colour for a level. Global settings steer the insertion, so they have to be set before the call.
struct Range {
    std::string text;
    // 0x80000000 is expected for a link that starts with a scheme or www, 0x40000000 for an
    // address in angle brackets.
    UInt32 kind;
};

// One body and what must come back from it. Neighbouring lines of the same slot and face count as
// a single run, so runs follows changes of style, not lines.
struct InsCase {
    const char *name;
    std::string text;
    // Bits as the cases use them: 0x80 picks out magazine blocks, 0x20 on top of it the list block
    // at the start, and 0x40 leaves the blocks out instead of colouring them.
    UInt8 option;
    bool moreSchemes;
    std::vector<StyleRun> runs;
    std::vector<Range> ranges;
};

const std::string kSjis = "\x93\xfa\x96\x7b\x8c\xea";  // three kanji in Shift_JIS
// The face expected of link text; a face of 0 in the table is plain.
constexpr Style U = underline;

std::vector<InsCase> Cases()
{
    return {
        {"QuoteLevels",
         ">a\r>>b\r>>>>>>>>>c\rd\r",
         0,
         false,
         {{">a\r", 5, 0}, {">>b\r", 6, 0}, {">>>>>>>>>c\r", 10, 0}, {"d\r", 0, 0}},
         {}},
        {"SixAndSevenMarks", ">>>>>x\r>>>>>>y\r", 0, false, {{">>>>>x\r", 9, 0}, {">>>>>>y\r", 10, 0}}, {}},
        {"CommentOnlyAtTheStart",
         "#note\rmid # not\r\x81\x94wide\r",
         0,
         false,
         {{"#note\r", 3, 0}, {"mid # not\r", 0, 0}, {"\x81\x94wide\r", 3, 0}},
         {}},
        {"MarksCountOnlyWhenTouching",
         "|>two\r| >one\r:x\r",
         0,
         false,
         {{"|>two\r", 6, 0}, {"| >one\r:x\r", 5, 0}},
         {}},
        {"EmptyLineIsLevelZero", ">a\r\r>b\r", 0, false, {{">a\r", 5, 0}, {"\r", 0, 0}, {">b\r", 5, 0}}, {}},
        {"Magazine",
         "a\r---------- PR ----------\rbuy\r----------\rb\r",
         0x80,
         false,
         {{"a\r", 0, 0}, {"---------- PR ----------\rbuy\r----------\r", 13, 0}, {"b\r", 0, 0}},
         {}},
        {"MagazineHidden", "a\r---------- PR ----------\rbuy\r----------\rb\r", 0xC0, false, {{"a\rb\r", 0, 0}}, {}},
        {"MagazineLinkKeepsTheBlockColour",
         "----------PR\rhttp://ad.example/x\r----------\r",
         0x80,
         false,
         {{"----------PR\r", 13, 0}, {"http://ad.example/x", 13, U}, {"\r----------\r", 13, 0}},
         {{"http://ad.example/x", 0x80000000u}}},
        {"ListBlockEndsAtItsFirstEmptyLine",
         "[ml 12]\rinfo\rmore\r\rbody\r",
         0xA0,
         false,
         {{"[ml 12]\rinfo\rmore\r\r", 13, 0}, {"body\r", 0, 0}},
         {}},
        {"ListBlockHidden", "[ml 12]\rinfo\rmore\r\rbody\r", 0xE0, false, {{"body\r", 0, 0}}, {}},
        {"ListBlockOfLeadingEmptyLines",
         "\r\rbody\r\rmore\r",
         0xA0,
         false,
         {{"\r\r", 13, 0}, {"body\r\rmore\r", 0, 0}},
         {}},
        {"ListBlockAtMostTenLines",
         "1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11\r",
         0xA0,
         false,
         {{"1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r", 13, 0}, {"11\r", 0, 0}},
         {}},
        {"TokenBeforeUrlStaysPlain",
         "see <abc@de> at http://x.org/a\r",
         0,
         false,
         {{"see <abc@de> at ", 0, 0}, {"http://x.org/a", 4, U}, {"\r", 0, 0}},
         {{"http://x.org/a", 0x80000000u}}},
        {"TokenIsALink",
         "id <abcd@example.jp> ok\r",
         0,
         false,
         {{"id ", 0, 0}, {"<abcd@example.jp>", 4, U}, {" ok\r", 0, 0}},
         {{"<abcd@example.jp>", 0x40000000u}}},
        {"TokenAfterJapaneseText",
         kSjis + "<abc@ex.jp>\r",
         0,
         false,
         {{kSjis, 0, 0}, {"<abc@ex.jp>", 4, U}, {"\r", 0, 0}},
         {{"<abc@ex.jp>", 0x40000000u}}},
        {"ShortTokensAreText", "<ab@cd> <abc@d>\r", 0, false, {{"<ab@cd> <abc@d>\r", 0, 0}}, {}},
        {"QuotedLinkKeepsItsLevelAround",
         ">> www.example.org/x y\r",
         0,
         false,
         {{">> ", 6, 0}, {"www.example.org/x", 4, U}, {" y\r", 6, 0}},
         {{"www.example.org/x", 0x80000000u}}},
        {"TwoLinksOnALine",
         "mailto:a@b.c and http://d.e\r",
         0,
         false,
         {{"mailto:a@b.c", 4, U}, {" and ", 0, 0}, {"http://d.e", 4, U}, {"\r", 0, 0}},
         {{"mailto:a@b.c", 0x80000000u}, {"http://d.e", 0x80000000u}}},
        {"LastLineWithoutCrHasNoLinks", "a\r>http://x.org", 0, false, {{"a\r", 0, 0}, {">http://x.org", 5, 0}}, {}},
        {"HttpsOnlyWithTheSetting", "https://s.org\r", 0, false, {{"https://s.org\r", 0, 0}}, {}},
        {"HttpsWithTheSetting",
         "https://s.org\r",
         0,
         true,
         {{"https://s.org", 4, U}, {"\r", 0, 0}},
         {{"https://s.org", 0x80000000u}}},
    };
}

class BodyInsertion : public PaneTest, public ::testing::WithParamInterface<InsCase> {};

TEST_P(BodyInsertion, RunsAndRanges)
{
    const InsCase &c = GetParam();
    OpenWindow("Body");
    // Both branches write the bit, because it lives in the global preferences and would otherwise
    // carry over from the case before.
    if (c.moreSchemes)
        BitSet(global_prf->bits_b, kPrfB_MoreLinks);
    else
        BitClr(global_prf->bits_b, kPrfB_MoreLinks);
    // A header block before the body: ranges count from its end.
    const std::string head = "Subject: x\r\r";
    // These 12 bytes make an offset into the body differ from one into the pane, so mixing up the
    // two shows.
    EXPECT_EQ(WEInsert(head.data(), SInt32(head.size()), nullptr, nullptr, pane), noErr);
    record->bdy_ofs = UInt32(head.size());
    ASSERT_EQ(WeeInsBdy(record->bdy_rng, record->bdy_ofs, c.text.data(), SInt32(c.text.size()), c.option, pane), 0);
    std::vector<StyleRun> runs = Runs();
    ASSERT_FALSE(runs.empty());
    // The header must stay a run of its own even when the body begins with plain text; only then
    // does erasing one run line the rest up with the table.
    ASSERT_EQ(runs.front().text, head);
    runs.erase(runs.begin());
    // Fatal on a mismatch, since the loop indexes both vectors by the same i.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); i++) {
        SCOPED_TRACE("run " + std::to_string(i));
        EXPECT_EQ(runs[i].text, c.runs[i].text);
        EXPECT_EQ(runs[i].slot, c.runs[i].slot);
        EXPECT_EQ(runs[i].face, c.runs[i].face);
    }
    const std::string text = Text();
    ASSERT_EQ(PavLstCnt(record->bdy_rng), c.ranges.size());
    size_t i = 0;
    for (PavLstEmt *e = record->bdy_rng->head; e; e = e->next, i++) {
        // In TokenIsALink the address is at byte 3 of the body, so the stored start is 3 and the
        // place in the pane 3 + 12 = 15.
        const SInt32 at = WinRedRngStt(e) + SInt32(record->bdy_ofs);
        EXPECT_EQ(text.substr(size_t(at), WinRedRngLen(e)), c.ranges[i].text);
        EXPECT_EQ(WinRedRngKnd(e), c.ranges[i].kind);
    }
    // Whatever follows starts black and plain again.
    WERunInfo info{};
    // Matters most when the body ends in a coloured line without a line end, as in
    // LastLineWithoutCrHasNoLinks: the added letter must not take on slot 5.
    EXPECT_EQ(WEInsert("z", 1, nullptr, nullptr, pane), noErr);
    WEGetRunInfo(WEGetTextLength(pane) - 1, &info, pane);
    EXPECT_EQ(info.runStyle.tsFace, normal);
    // The OR is 0 only if all three components are 0.
    EXPECT_EQ(info.runStyle.tsColor.red | info.runStyle.tsColor.green | info.runStyle.tsColor.blue, 0);
}

// The case name becomes part of the test's name, so it must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Lines, BodyInsertion, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<InsCase> &i) { return std::string(i.param.name); });

class BodyInsertionWindow : public PaneTest {};

const char *UserMark(SInt32 index) { return index == 0 ? "Taro>" : nullptr; }

// The user's mark counts as one level and a following > adds another: "Taro> hi" is level 1 (slot
// 5), "Taro>>x" level 2 (slot 6), and "Taro hi" lacks the full mark and stays at 0.
TEST_F(BodyInsertionWindow, UserQuoteMarksCount)
{
    OpenWindow("Marks");
    global_txt_cfg.quoteMark = UserMark;
    const std::string text = "Taro> hi\rTaro>>x\rTaro hi\r";
    EXPECT_EQ(WeeInsBdy(nullptr, 0, text.data(), SInt32(text.size()), 0, pane), 0);
    // The hook is global, so it is cleared before the assertion below can leave the test early.
    global_txt_cfg.quoteMark = nullptr;
    std::vector<StyleRun> runs = Runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].slot, 5);
    EXPECT_EQ(runs[1].slot, 6);
    EXPECT_EQ(runs[2].slot, 0);
}

TEST_F(BodyInsertionWindow, JapaneseMarksOnlyInTheJapaneseSetup)
{
    OpenWindow("Marks");
    const std::string text = "\x81\x84\x81\x84wide\r";
    // The preferences decide, whatever the foundation's copy said before.
    global_prf->charset = kPrfChrLt1;
    global_txt_cfg.textCharset = kPrfChrJpn;
    EXPECT_EQ(WeeInsBdy(nullptr, 0, text.data(), SInt32(text.size()), 0, pane), 0);
    // The same text goes in again with both settings swapped. They contradict each other each
    // time, so the result tells which one was followed.
    global_prf->charset = kPrfChrJpn;
    global_txt_cfg.textCharset = kPrfChrLt1;
    EXPECT_EQ(WeeInsBdy(nullptr, 0, text.data(), SInt32(text.size()), 0, pane), 0);
    std::vector<StyleRun> runs = Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].slot, 0);
    // Two double-byte marks make level 2, hence slot 6.
    EXPECT_EQ(runs[1].slot, 6);
}

TEST_F(BodyInsertionWindow, TheMailboxSwitchesOfTheShownMessageApply)
{
    OpenWindow("Switches");
    Stored m = Incorporate("From: a@b.c\nSubject: s\n\nx\n");
    ASSERT_NE(m.smr, nullptr);
    // WinRedWeeIns takes no option argument; the switches reach it through the message set here
    // and its mailbox.
    record->smr = m.smr;
    inbox->mbx->set.adv = 0xC0;  // magazine blocks, hidden
    const std::string text = "a\r----------PR\rad\r----------\rb\r";
    EXPECT_EQ(WinRedWeeIns(window, text.data(), SInt32(text.size()), pane), 0);
    EXPECT_EQ(Text(), "a\rb\r");
    inbox->mbx->set.adv = 0;
}

TEST_F(BodyInsertionWindow, LongTextsGoInAsTheyStand)
{
    OpenWindow("Long");
    std::string text;
    // Stops at the first length above kWeeInsBdyMax. Every line has quote marks, a URL and an
    // address, so any parsing would show up as extra runs or ranges.
    while (text.size() <= size_t(kWeeInsBdyMax))
        text += ">> see http://example.org/ and <abcd@example.org>\r";
    EXPECT_EQ(WinRedWeeIns(window, text.data(), SInt32(text.size()), pane), 0);
    EXPECT_EQ(Text(), text);
    std::vector<StyleRun> runs = Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].face, normal);
    // A plain line that went through the parser reads back as slot 0, as in the table, not as -1.
    EXPECT_EQ(runs[0].slot, -1);
    EXPECT_EQ(PavLstCnt(record->bdy_rng), 0u);
    // Without a window or text nothing happens.
    EXPECT_EQ(WinRedWeeIns(nullptr, text.data(), 10, pane), 0);
    EXPECT_EQ(WinRedWeeIns(window, text.data(), 0, pane), 0);
    EXPECT_EQ(Text(), text);
}

TEST_F(BodyInsertionWindow, LevelColoursFollowTheSlots)
{
    // Levels -2 and -1 stand for blocks and comment lines. Levels above 6 share slot 10, and so
    // does -7, a negative level without a colour of its own.
    const std::pair<SInt16, int> table[] = {{-2, 13}, {-1, 3}, {0, 0},  {1, 5},  {2, 6},   {3, 7},
                                            {4, 8},   {5, 9},  {6, 10}, {7, 10}, {99, 10}, {-7, 10}};
    for (const auto &[level, slot] : table) {
        RGBColor c;
        WeeInsBdyRcl(&c, level);
        const RGBColor want = SlotColor(slot);
        EXPECT_TRUE(c.red == want.red && c.green == want.green && c.blue == want.blue) << level;
    }
}

}  // namespace
