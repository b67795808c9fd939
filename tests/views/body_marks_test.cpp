// Body marks: quote-level colours by paragraph, the over-column and
// over-size parts, black typing after a line end, the size bound, nothing
// during inline input, nothing in the undo history; wrapping while typing;
// and a screenshot of it all, read back for each mark's colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "views/body_insertion.h"
#include "platform/system/bits.h"
#include "shell/global_records.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"
#include "tests/views/compose_harness.h"
#include "views/body_marks.h"

using namespace compose_test;

namespace {

RGBColor Level(SInt16 level)
{
    RGBColor c;
    return *WeeInsBdyRcl(&c, level);
}

RGBColor Compose(int n) { return global_pf2->col_cmp[n - 42]; }

const RGBColor kBlack{0, 0, 0};

class BodyMarks : public ComposeTest {
protected:
    void SetUp() override
    {
        ComposeTest::SetUp();
        saved_ = *global_pf2;
        // The program's default colours, then distinct ones for the
        // message-view slots.
        GblIntPrfPf2(global_pf2);
        defaults_ = *global_pf2;
        for (int i = 0; i < kPf2ColViw; i++)
            global_pf2->col_viw[i] = RGBColor{UInt16(0x1000 * i), UInt16(0x0800 * i), UInt16(i ? 0x4000 : 0)};
    }
    void TearDown() override
    {
        *global_pf2 = saved_;
        ComposeTest::TearDown();
    }
    // Every byte of [from, to) has the colour.
    void ExpectRun(SInt32 from, SInt32 to, const RGBColor &colour, const char *what)
    {
        for (SInt32 i = from; i < to; i++)
            ASSERT_TRUE(ColourAt(i) == colour) << what << " at " << i;
    }
    Pf2Gbl saved_{}, defaults_{};
};

TEST_F(BodyMarks, LevelColoursComeFromTheMessageViewSlots)
{
    struct Case {
        SInt16 level;
        int slot;
    } const cases[] = {{-2, 13}, {-1, 3}, {0, 0}, {1, 5}, {3, 7}, {5, 9}, {6, 10}, {7, 10}, {-5, 10}};
    for (const Case &c : cases)
        EXPECT_TRUE(Level(c.level) == global_pf2->col_viw[c.slot]) << c.level;
}

TEST_F(BodyMarks, ParagraphsTakeTheirQuoteLevel)
{
    const std::string text = ">one\r>>two\r>>>three\r# note > x\r\r" + Sjis("＃") + "wide sharp\rplain\r";
    SetText(text);
    WinWrtWegIlm(window, 1);
    struct Run {
        const char *what;
        SInt32 from, to;
        SInt16 level;
    } const runs[] = {
        {"level 1", 0, 5, 1},
        {"level 2", 5, 11, 2},
        {"level 3", 11, 20, 3},
        {"separator", 20, 31, -1},
        {"empty keeps the one before", 31, 32, -1},
        {"full-width sharp", 32, 45, -1},
        {"plain", 45, 51, 0},
    };
    for (const Run &r : runs)
        ExpectRun(r.from, r.to, Level(r.level), r.what);
    EXPECT_EQ(Text(), text) << "colouring changes no byte";
}

TEST_F(BodyMarks, TheOverColumnPartWhileTheRulerIsShown)
{
    rfc->wrpClm = 72;
    const std::string latin(80, 'x');
    const std::string straddle = std::string(71, 'y') + Sjis("あい");
    SetText(">" + latin.substr(1) + "\r" + straddle + "\r\tz\r");
    WinWrtWegIlm(window, 1);
    ExpectRun(0, 81, Level(1), "ruler hidden: all in the level colour");

    rfc->rulShw = 1;
    WinWrtWegIlm(window, 1);
    ExpectRun(0, 72, Level(1), "within the column");
    ExpectRun(72, 81, Compose(47), "last 8 and the return");
    ExpectRun(81, 81 + 71, Level(0), "second line within");
    ExpectRun(81 + 71, 81 + 75, Compose(47), "a two-byte character straddling the column, whole");
    // A tab advances to the next stop: column 8 of 72 is no overrun.
    ExpectRun(81 + 76, 81 + 79, Level(0), "tab line");
}

TEST_F(BodyMarks, TheOverSizePart)
{
    rfc->sizLmt = 1000;
    SetText(std::string(1200, 'a'));
    WinWrtWegIlm(window, 1);
    ExpectRun(0, 1000, Level(0), "within the limit");
    ExpectRun(1000, 1200, Compose(48), "beyond");

    // The limit on a second byte: from the character's first byte.
    SetText(std::string(999, 'a') + Sjis("あいう"));
    WinWrtWegIlm(window, 1);
    ExpectRun(0, 999, Level(0), "within");
    ExpectRun(999, 1005, Compose(48), "from the first byte");
}

TEST_F(BodyMarks, ColouredUpToSixtyFourKilobytes)
{
    for (const SInt32 size : {kWrtIlmMax, kWrtIlmMax + 1}) {
        SetText(">" + std::string(size_t(size - 1), 'q'));
        WinWrtWegIlm(window, 1);
        EXPECT_TRUE(ColourAt(size - 1) == (size <= kWrtIlmMax ? Level(1) : kBlack)) << size;
    }
}

TEST_F(BodyMarks, TypingAfterAReturnIsBlack)
{
    rfc->rfc.idle = nullptr;  // only the colouring below
    SetText(">> quoted\r");
    Select(10, 10);
    rfc->mrkDty = 1;
    WinWrtWegIlm(window, 0);
    EXPECT_TRUE(ColourAt(3) == Level(2));
    host_script::text("new");
    Pump();
    EXPECT_EQ(Text(), ">> quoted\rnew");
    ExpectRun(10, 13, kBlack, "typed text");
}

TEST_F(BodyMarks, OnlyTheChangedActiveBodyUnlessWhole)
{
    SetText(">a");
    WinWrtWegIlm(window, 0);
    EXPECT_TRUE(ColourAt(0) == kBlack) << "not changed";
    rfc->mrkDty = 1;
    WinWrtWegIlm(window, 0);
    EXPECT_TRUE(ColourAt(0) == Level(1));
    EXPECT_EQ(rfc->mrkDty, 0);

    // A draft that may no longer be edited is coloured all the same, and
    // stays read-only.
    SetText(">>b");
    rfc->redOnl = 1;
    WEFeatureFlag(weFReadOnly, weBitSet, body);
    WinWrtWegIlm(window, 1);
    EXPECT_TRUE(ColourAt(0) == Level(2));
    EXPECT_EQ(WEFeatureFlag(weFReadOnly, weBitTest, body), 1);
    WEFeatureFlag(weFReadOnly, weBitClear, body);
}

TEST_F(BodyMarks, NothingDuringInlineInput)
{
    SetText(">quoted ");
    Select(8, 8);
    EXPECT_EQ(WEInstallTSMHandlers(), noErr);
    HostEvent c;
    c.kind = HostEventKind::textEditing;
    c.text = "にほん";
    c.editStart = 3;
    HostPostEvent(c);
    Pump();
    ASSERT_TRUE(WEInInlineSession(body));
    rfc->mrkDty = 1;
    WinWrtWegIlm(window, 1);
    EXPECT_TRUE(ColourAt(0) == kBlack) << "recoloured during a composition";
    WEFixComposition(body);
    ASSERT_FALSE(WEInInlineSession(body));
    WinWrtWegIlm(window, 1);
    EXPECT_TRUE(ColourAt(0) == Level(1));
}

TEST_F(BodyMarks, ColouringIsNoUndoStep)
{
    SetText(">> quoted\rplain");
    WinWrtWegIlm(window, 1);
    EXPECT_EQ(WEUndo(body), weCantUndoErr) << "the colouring alone made a step";
    Select(15, 15);
    host_script::text("er");
    Pump();
    rfc->mrkDty = 1;
    WinWrtWegIlm(window, 0);
    ASSERT_EQ(WEUndo(body), noErr);
    EXPECT_EQ(Text(), ">> quoted\rplain") << "the typing is still the step to undo";
}

TEST_F(BodyMarks, WrapWhileTyping)
{
    Bit(kPrfB_WrapTyping, true);
    rfc->wrpClm = 20;
    SetText("the quick brown fox jumps over the lazy do");
    Select(42, 42);
    host_script::text("g");
    Pump();
    EXPECT_EQ(Text(), "the quick brown fox\rjumps over the lazy\rdog");
    EXPECT_EQ(Selection().first, WEGetTextLength(body));
    // Undo takes back the re-flow in place, the caret back where the typing
    // left it; Undo again puts the re-flow back.
    ASSERT_EQ(WEUndo(body), noErr);
    EXPECT_EQ(Text(), "the quick brown fox jumps over the lazy dog");
    EXPECT_EQ(Selection(), std::make_pair(SInt32(43), SInt32(43)));
    ASSERT_EQ(WEUndo(body), noErr);
    EXPECT_EQ(Text(), "the quick brown fox\rjumps over the lazy\rdog");

    // A quoted paragraph is left alone unless option bit 26 asks for it.
    Quotes("> ");
    SetText("> a quoted line that");
    Select(WEGetTextLength(body), WEGetTextLength(body));
    host_script::text(" grows long");
    Pump();
    EXPECT_EQ(Text(), "> a quoted line that grows long");
    Bit(kPrfB_WrapColumn, true);
    host_script::text("!");
    Pump();
    EXPECT_EQ(Text(), "> a quoted line that\r> grows long!");
}

TEST_F(BodyMarks, Screenshot)
{
    *global_pf2 = defaults_;
    Quotes("> ");
    rfc->rulShw = 1;
    rfc->wrpClm = 40;
    rfc->sizLmt = 330;
    SetText("Hello,\r\r> first level of quoting\r>> second level of quoting, a little longer\r"
            ">>> third level\r# a comment line > not a quote\r\r"
            "This line runs on past the wrap column of forty and shows the overrun.\r" +
            Sjis("日本語の行も四十桁を越えると色が変わります。") +
            "\r\rPlain text continues until the size limit of three hundred and thirty bytes is passed; "
            "everything after it is in the over-size colour, so the writer sees what will not fit.");
    WinWrtWegIlm(window, 1);
    window_loop::run(10);
    window_loop::screenshot("body_marks");

    // What the marks gave the text must reach the screen: strokes in each
    // quote level's colour, the over-column and the over-size colour.
    Rect content;
    EXPECT_EQ(GetWindowBounds(window, kWindowContentRgn, &content), noErr);
    // Text is smoothed: a stroke pixel is the colour mixed with the white
    // page, at least half of it, every channel in the same proportion.
    const auto strokes = [&content](const RGBColor &c) {
        const int want[3] = {c.red >> 8, c.green >> 8, c.blue >> 8};
        return window_loop::count_pixels(content, [&want](UInt32 px) {
            const int got[3] = {int(px >> 16 & 255), int(px >> 8 & 255), int(px & 255)};
            int m = 0;
            for (int i = 1; i < 3; i++)
                if (255 - want[i] > 255 - want[m])
                    m = i;
            if (255 - want[m] < 32)
                return false;
            const double share = double(255 - got[m]) / (255 - want[m]);
            if (share < 0.5 || share > 1.05)
                return false;
            for (int i = 0; i < 3; i++)
                if (std::abs(got[i] - (255 - share * (255 - want[i]))) > 10)
                    return false;
            return true;
        });
    };
    const struct {
        const char *what;
        RGBColor colour;
    } kMarks[] = {{"quote level 1", Level(1)},
                  {"quote level 2", Level(2)},
                  {"quote level 3", Level(3)},
                  {"past the wrap column", Compose(47)},
                  {"past the size limit", Compose(48)}};
    for (const auto &m : kMarks)
        EXPECT_GT(strokes(m.colour), 40) << m.what;
}

}  // namespace
