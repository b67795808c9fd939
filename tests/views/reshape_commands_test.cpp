// The reshaping commands and their paragraph primitives: shifting, unwrap,
// one quote mark out or in, quote prefixes, re-flow of quoted blocks, the
// indent after Return; each command posted to a headless compose window
// undoes in one step, text and selection byte for byte.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/platform/events/host_script.h"
#include "foundation/lists.h"
#include "tests/views/compose_harness.h"
#include "views/paragraph_reshaping.h"
#include "views/quote_reflow.h"
#include "views/reshape_commands.h"
#include "views/text_view.h"

using namespace compose_test;

namespace {

class Reshaping : public ComposeTest {
protected:
    // Applies a paragraph primitive to the first paragraph.
    template <typename Fn> std::string OnFirst(const std::string &text, Fn fn)
    {
        SetText(text);
        SInt32 start, end, s = 0, e = 0;
        WEFindParagraph(0, kLeading, &start, &end, nullptr, body);
        fn(start, &end, &s, &e);
        return Text();
    }
    void Command(SInt16 op) { ASSERT_TRUE(rfc->rfc.menu(window, JstCommand(op), 0)); }
};

TEST_F(Reshaping, ShiftLeftRemovesWholeBlanksUpToOneTabWidth)
{
    struct Case {
        const char *in;
        SInt16 tab;
        bool wideIsBlank;
        const char *out;
    } const cases[] = {
        {"  \tabc\r", 4, true, "abc\r"},  // 1 + 1, and the tab while budget is left
        {"\t\tabc\r", 4, true, "\tabc\r"},
        {"     abc\r", 4, true, " abc\r"},
        {"\r", 4, true, "\r"},  // an empty paragraph
        {"abc\r", 4, true, "abc\r"},
        {"　　　abc", 4, true, "　abc"},  // full-width spaces cost 2
        {"　abc", 4, false, "　abc"},
        {" \t x\r", 0, true, "\t x\r"},  // a tab width of 0 counts as 1
    };
    for (const Case &c : cases) {
        Bit(kPrfB_NoDblSpc, !c.wideIsBlank);
        const std::string got = OnFirst(Sjis(c.in), [&](SInt32 s, SInt32 *e, SInt32 *ss, SInt32 *se) {
            WeeJstSftLef(s, e, ss, se, 0, c.tab, body);
        });
        EXPECT_EQ(Utf8(got), c.out) << c.in;
    }
    // Unlimited: every leading blank.
    EXPECT_EQ(OnFirst("\t \t  x",
                      [&](SInt32 s, SInt32 *e, SInt32 *ss, SInt32 *se) { WeeJstSftLef(s, e, ss, se, 1, 4, body); }),
              "x");
}

TEST_F(Reshaping, UnwrapJoinsSoftBreaksOnly)
{
    struct Case {
        const char *in;
        const char *out;
    } const cases[] = {
        {"one\rtwo\r", "one two\r"},    {"あいう\rえお\r", "あいうえお\r"}, {"a\r\rb\r", "a\r\rb\r"},
        {"a\rb\r\rc\rd", "a b\r\rc d"}, {"\rabc\rdef", "\rabc def"},  // an empty first line stays
        {"日本\rabc\r", "日本abc\r"},
    };
    for (const Case &c : cases) {
        SetText(Sjis(c.in));
        SInt32 s = 0, e = 0, end = WEGetTextLength(body);
        WeeJstUnw(0, &end, &s, &e, body);
        EXPECT_EQ(Utf8(Text()), c.out) << c.in;
        EXPECT_EQ(end, WEGetTextLength(body)) << c.in;
    }
}

TEST_F(Reshaping, OneQuoteMarkOutOrIn)
{
    Quotes("> ,Quote>", 0);
    struct Case {
        const char *in;
        const char *deleted;
    } const cases[] = {
        {">> text\r", "> text\r"}, {"> > text\r", "> text\r"},
        {"Quote> x", " x"},        {"quote> x", "quote> x"},  // not the same bytes
        {"text\r", "text\r"},      {"|x", "x"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OnFirst(c.in, [&](SInt32 s, SInt32 *e, SInt32 *ss, SInt32 *se) { WeeJstQuoDel(s, e, ss, se, body); }),
                  c.deleted)
            << c.in;
    }
    EXPECT_EQ(OnFirst("text", [&](SInt32 s, SInt32 *e, SInt32 *ss, SInt32 *se) { WeeJstQuoIns(s, e, ss, se, body); }),
              "> text");
    Quotes("> ,Quote>", 1);
    EXPECT_EQ(OnFirst("text", [&](SInt32 s, SInt32 *e, SInt32 *ss, SInt32 *se) { WeeJstQuoIns(s, e, ss, se, body); }),
              "Quote>text");
}

TEST_F(Reshaping, QuotePrefixes)
{
    Quotes("> ");
    struct Case {
        const char *text;
        bool blanks;    // option bit 25
        bool trailing;  // option bit 10: trailing spaces dropped
        const char *prefix;
        UInt8 quoted;
    } const cases[] = {
        {"> > text", false, false, "> > ", 1}, {"> >text", false, false, "> >", 1},  {">  text", false, false, "> ", 1},
        {">  text", true, false, ">  ", 1},    {"\t> x", true, false, "\t> ", 1},    {"\t> x", false, false, "", 0},
        {"> > text", false, true, "> >", 1},   {"# comment", false, false, "# ", 0}, {"text", false, false, "", 0},
    };
    for (const Case &c : cases) {
        Bit(kPrfB_JpnBreak, c.blanks);
        Bit(kPrfB_QteMrk, c.trailing);
        SetText(c.text);
        char prefix[kWrpQuoMax + 1];
        UInt8 quoted = 9;
        WinWrtWegJstAutQuoGet(0, prefix, &quoted, body);
        EXPECT_STREQ(prefix, c.prefix) << c.text;
        EXPECT_EQ(quoted, c.quoted) << c.text;
    }
    // Quoted mail can hold any number of marks: the prefix stops at whole
    // marks within its 255 bytes.
    Bit(kPrfB_JpnBreak, false);
    Bit(kPrfB_QteMrk, false);
    std::string deep;
    for (int i = 0; i < 200; i++)
        deep += "> ";
    SetText(deep + "text");
    char prefix[kWrpQuoMax + 1];
    EXPECT_EQ(WinWrtWegJstAutQuoGet_get(0, prefix, nullptr, body), 254);
    EXPECT_EQ(std::string(prefix), deep.substr(0, 254));
}

TEST_F(Reshaping, ReflowKeepsThePrefixOnEveryLine)
{
    Quotes("> ");
    rfc->wrpClm = 20;
    struct Case {
        const char *in;
        const char *out;
    } const cases[] = {
        {"> one two\r> three\r", "> one two three\r"},
        {"> one two three\r> four five\r", "> one two three four\r> five\r"},
        {"> a b\r> c\rplain text\rgoes on\r", "> a b c\rplain text goes on\r"},
        {"# note one\r# two\r", "# note one two\r"},
    };
    for (const Case &c : cases) {
        SetText(c.in);
        Select(0, WEGetTextLength(body));
        Command(kWrtJstAut);
        EXPECT_EQ(Text(), c.out) << c.in;
    }

    // Random quoted paragraphs: every line keeps "> " and fits.
    std::mt19937 rng(5);
    std::string text;
    for (int p = 0; p < 12; p++) {
        for (int line = 0; line < 3; line++) {
            text += "> ";
            const int words = 1 + int(rng() % 9);
            for (int w = 0; w < words; w++) {
                text += std::string(1 + rng() % 7, char('a' + rng() % 26));
                text += w + 1 < words ? " " : "";
            }
            text += "\r";
        }
        text += "\r";
    }
    for (SInt16 column : {12, 30, 72}) {
        rfc->wrpClm = column;
        SetText(text);
        Select(0, WEGetTextLength(body));
        Command(kWrtJstAut);
        const std::string out = Text();
        size_t from = 0;
        while (from < out.size()) {
            size_t to = out.find('\r', from);
            const std::string line = out.substr(from, to - from);
            if (!line.empty()) {
                EXPECT_EQ(line.substr(0, 2), "> ") << line;
                EXPECT_LE(line.size(), size_t(column)) << line;
            }
            from = to + 1;
        }
    }
}

// Undo gives back the text and the selection the command started from, redo
// the text and selection it left, each byte for byte, and the command is one
// step: a third Undo (a redo of the redo) undoes it again.
TEST_F(Reshaping, EachCommandUndoesInOneStep)
{
    Quotes("> ");
    rfc->wrpClm = 16;
    const std::string english = "first line of text\r\t  indented line here\r> quoted words that run on\r"
                                "> and on\r\rlast one here";
    const std::string japanese = Sjis("日本語の文章です。\r　字下げの行\r> 引用の行です。まだ続きます");
    struct Case {
        const std::string &text;
        SInt16 op;
        SInt32 s, e;
    } const cases[] = {
        {english, kWrtJstSftLef, 20, 30},  {english, kWrtJstSftRig, 0, 45},  {english, kWrtJstUnw, 0, 70},
        {english, kWrtJstWrp, 3, 90},      {english, kWrtJstQuoDel, 42, 80}, {english, kWrtJstQuoIns, 5, 5},
        {english, kWrtJstAut, 0, 91},      {english, kWrtJstWrp, 50, 50},    {japanese, kWrtJstWrp, 4, 40},
        {japanese, kWrtJstSftLef, 19, 21}, {japanese, kWrtJstQuoIns, 4, 40}, {japanese, kWrtJstUnw, 0, 46},
        {japanese, kWrtJstAut, 36, 36},
    };
    for (const Case &c : cases) {
        const std::string what = "op " + std::to_string(c.op) + " on " + std::to_string(c.s) + ".." +
                                 std::to_string(c.e) + " of " + Utf8(c.text).substr(0, 6);
        SetText(c.text);
        Select(c.s, c.e);
        const auto before = Selection();
        ASSERT_EQ(before, std::make_pair(c.s, c.e)) << what;
        Command(c.op);
        EXPECT_NE(Text(), c.text) << what;
        EXPECT_TRUE(rfc->mrkDty) << what;
        rfc->mrkDty = 0;
        const std::string done = Text();
        const auto after = Selection();
        ASSERT_EQ(WEUndo(body), noErr) << what;
        EXPECT_EQ(Text(), c.text) << what;
        EXPECT_EQ(Selection(), before) << what;
        ASSERT_EQ(WEUndo(body), noErr) << what;
        EXPECT_EQ(Text(), done) << "redone, " << what;
        EXPECT_EQ(Selection(), after) << "redone, " << what;
        EXPECT_EQ(WEUndo(body), noErr);
        EXPECT_EQ(Text(), c.text) << "one step only, " << what;
        EXPECT_EQ(Selection(), before) << "one step only, " << what;
    }
}

TEST_F(Reshaping, TheSelectionFollowsItsText)
{
    SetText("abc\rdef\rghi");
    Select(5, 9);  // "ef\rg"
    Command(kWrtJstSftRig);
    EXPECT_EQ(Text(), "abc\r\tdef\r\tghi");
    EXPECT_EQ(Selection(), std::make_pair(SInt32(6), SInt32(11)));
    Command(kWrtJstQuoIns);
    EXPECT_EQ(Text(), "abc\r>\tdef\r>\tghi");
    EXPECT_EQ(Text().substr(size_t(Selection().first), size_t(Selection().second - Selection().first)), "ef\r>\tg");
}

TEST_F(Reshaping, QuoteThenUnquoteGivesTheTextBack)
{
    Quotes("> ");
    const std::string text = "Dear all,\r\rthe meeting moved.\r> earlier words\r\tindented\rbye";
    SetText(text);
    Select(0, WEGetTextLength(body));
    Command(kWrtJstQuoIns);
    EXPECT_EQ(Text(), "> Dear all,\r> \r> the meeting moved.\r> > earlier words\r> \tindented\r> bye");
    Select(0, WEGetTextLength(body));
    Command(kWrtJstQuoDel);
    EXPECT_EQ(Text(), text);
}

TEST_F(Reshaping, OnlyTheBodyOrSignatureIsReshaped)
{
    SetText("abc");
    WegEmt *header = FleWegNew(kWegSubject, 0, 0);
    header->view = body;
    rfc->actFld = header;
    Command(kWrtJstSftRig);
    EXPECT_EQ(Text(), "abc");
    rfc->actFld = nullptr;
    Command(kWrtJstSftRig);
    EXPECT_EQ(Text(), "abc");
    header->view = nullptr;
    FleWegFre(header);
    rfc->actFld = bodyEmt;
    Command(kWrtJstSftRig);
    EXPECT_EQ(Text(), "\tabc");
}

TEST_F(Reshaping, ReturnAfterAnIndentedLineIndents)
{
    SetText(Sjis("\t  indented"));
    Select(WEGetTextLength(body), WEGetTextLength(body));
    host_script::key(0x24, '\r');
    Pump();
    EXPECT_EQ(Text(), "\t  indented\r\t  ");
    EXPECT_EQ(Selection().first, WEGetTextLength(body));
    host_script::text("next");
    Pump();
    EXPECT_EQ(Text(), "\t  indented\r\t  next");
    // Undo takes back the typing after the indent, and again puts it back:
    // the text always goes back where it was.
    ASSERT_EQ(WEUndo(body), noErr);
    EXPECT_EQ(Text(), "\t  indented\r\t  ");
    EXPECT_EQ(Selection(), std::make_pair(SInt32(15), SInt32(15)));
    ASSERT_EQ(WEUndo(body), noErr);
    EXPECT_EQ(Text(), "\t  indented\r\t  next");
    // The indent alone is one step too.
    SetText(Sjis("\t  indented"));
    Select(WEGetTextLength(body), WEGetTextLength(body));
    host_script::key(0x24, '\r');
    Pump();
    ASSERT_EQ(WEUndo(body), noErr);
    EXPECT_EQ(Text(), "\t  indented\r");
    EXPECT_EQ(Selection(), std::make_pair(SInt32(12), SInt32(12))) << "the caret before the indent";
    ASSERT_EQ(WEUndo(body), noErr);
    EXPECT_EQ(Text(), "\t  indented\r\t  ");

    // Full-width spaces are an indent too; none gives nothing.
    SetText(Sjis("　x"));
    Select(WEGetTextLength(body), WEGetTextLength(body));
    host_script::key(0x24, '\r');
    Pump();
    EXPECT_EQ(Utf8(Text()), "　x\r　");
    SetText("plain");
    Select(5, 5);
    host_script::key(0x24, '\r');
    Pump();
    EXPECT_EQ(Text(), "plain\r");
}

}  // namespace

namespace {

TEST_F(Reshaping, FieldsBelowMoveWithTheBodyAndTheCaretStaysInView)
{
    // The window's signature field lies below the body.
    ASSERT_NE(signatureEmt, nullptr);
    auto signature = static_cast<WEReference>(signatureEmt->view);
    std::string words;
    for (int i = 0; i < 40; i++)
        words += "word" + std::to_string(i) + " ";
    SetText(words);
    LongRect before, below;
    WEGetDestRect(&before, body);
    WEGetDestRect(&below, signature);
    rfc->wrpClm = 20;
    Select(0, WEGetTextLength(body));
    Command(kWrtJstWrp);
    LongRect after;
    WEGetDestRect(&after, body);
    const SInt32 grown = (after.bottom - after.top) - (before.bottom - before.top);
    EXPECT_GT(grown, 0);
    // The signature moved by the growth and by whatever the fields scrolled.
    LongRect moved;
    WEGetDestRect(&moved, signature);
    EXPECT_EQ(moved.top - below.top, grown + (after.top - before.top));
    EXPECT_EQ(moved.top - after.bottom, below.top - before.bottom);
    // The caret (the end of the selection) is inside the body's view.
    LongRect view;
    WEGetViewRect(&view, body);
    LongPoint p;
    SInt16 lineHeight = 0;
    WEGetPoint(Selection().second, 0, &p, &lineHeight, body);
    EXPECT_GE(p.v, view.top);
    EXPECT_LE(p.v + lineHeight, view.bottom);
}

}  // namespace

namespace {

TEST_F(Reshaping, AStrayLeadByteBeforeAReturnIsLeftAlone)
{
    // Broken Shift_JIS from mail: the engine pairs the lone lead byte with
    // the return after it, so that return is no place for an edit.
    const std::string text = "ab\x82\rcd\ref\r";
    SetText(text);
    SInt32 s = 0, e = 0, end = WEGetTextLength(body);
    WeeJstUnw(0, &end, &s, &e, body);
    EXPECT_EQ(Text(), "ab\x82\rcd ef\r");
    EXPECT_EQ(end, WEGetTextLength(body));

    Quotes("> ");
    rfc->wrpClm = 4;
    SetText("> ab\x82\r> cdefgh ij\r");
    Select(0, WEGetTextLength(body));
    Command(kWrtJstAut);
    std::string kept;
    for (char c : Text())
        if (c != '\r' && c != ' ' && c != '>')
            kept.push_back(c);
    EXPECT_EQ(kept, "ab\x82"
                    "cdefghij");
}

}  // namespace
