// The text-view layer: blank filling, one-step undo brackets, objects kept
// alone, keeping the caret in view, the show-invisibles marks (pixels) and
// line breaks only at returns.
#include <gtest/gtest.h>

#include <string>

#include "platform/memory/memory.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "shell/global_records.h"
#include "tests/views/text_objects_fixture.h"
#include "views/text_hooks.h"
#include "views/text_view.h"

using namespace objects_test;

namespace {

// Gives the tests a fresh window and a text pane in it, 340 pixels high and 560 wide. Both helpers
// insert at the pane's current selection, so a test steers them with WESetSelection beforehand;
// after an insertion the next one follows on.
class TextView : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        window = NewWindow(Rect{60, 40, 420, 620}, "Text");
        pane = NewPane(window, Rect{10, 10, 350, 570});
    }
    // The assertion leaves this helper alone, not the test that called it, so a failed insertion
    // shows up again in the comparisons that follow.
    void Put(const std::string &s) { ASSERT_EQ(WEInsert(s.data(), SInt32(s.size()), nullptr, nullptr, pane), noErr); }
    void InsertParameter(UInt8 code)
    {
        // PtrToHand copies the byte into a new handle, so the address of the local parameter need
        // not outlive the call. In the text the object counts as one character, read back as
        // "\x01".
        Handle h = nullptr;
        EXPECT_EQ(PtrToHand(&code, &h, 1), noErr);
        ASSERT_EQ(WEInsertObject(FOUR_CHAR_CODE("Prmv"), h, Point{0, 0}, pane), noErr);
    }
    WindowRef window = nullptr;
    WEReference pane = nullptr;
};

// The pane is emptied at the start of a round, so the expected text is the three characters "To:"
// plus the blanks. Zero and negative counts add nothing, 65 is still granted in full and 200 is
// cut to 65. The answer is 0 in all these cases, a null pane included.
TEST_F(TextView, BlanksAreFilledUpToSixtyFive)
{
    struct Case {
        SInt16 n;
        size_t added;
    } const cases[] = {{-3, 0}, {0, 0}, {1, 1}, {12, 12}, {65, 65}, {200, 65}};
    for (const auto &c : cases) {
        WESetSelection(0, WEGetTextLength(pane), pane);
        EXPECT_EQ(WEDelete(pane), noErr);
        Put("To:");
        EXPECT_EQ(WeeFilBlk(c.n, pane), 0) << c.n;
        EXPECT_EQ(TextOf(pane), "To:" + std::string(c.added, ' ')) << c.n;
    }
    EXPECT_EQ(WeeFilBlk(5, nullptr), 0);
}

// Runs the same edits once from a caret at 6 and once from a selection of 0 to 5. The second round
// relies on the first one's undo having restored the text, since neither the text nor the string
// it is compared with is set up again.
TEST_F(TextView, ABracketedSeriesOfEditsUndoesInOneStep)
{
    Put("first line\rsecond line\r");
    // The insertion above must not be left as an undoable step, or the undo below could take back
    // the starting text itself.
    WEClearUndo(pane);
    const std::string before = TextOf(pane);
    for (bool withSelection : {false, true}) {
        WESetSelection(withSelection ? 0 : 6, withSelection ? 5 : 6, pane);
        WeeAtnRecBgn(pane);
        WESetSelection(0, 0, pane);
        Put("> ");
        // "first line" and its return take 11 characters and the "> " just inserted takes 2, so
        // the second line now begins at 13. The selection 2 to 7 further down then covers the word
        // "first".
        WESetSelection(13, 13, pane);
        Put("> ");
        WESetSelection(2, 7, pane);
        EXPECT_EQ(WEDelete(pane), noErr);
        WeeAtnRecEnd(pane);
        EXPECT_NE(TextOf(pane), before);
        ASSERT_EQ(WEUndo(pane), noErr);
        EXPECT_EQ(TextOf(pane), before) << "byte for byte, selection " << withSelection;
    }
}

// Goes from plain objects to objects with a return in front, on the same pane, so the second call
// finds nothing but the two objects left by the first. The last part asks for the return as well,
// but without an object the text must end up empty.
TEST_F(TextView, DeletingAllButObjectsKeepsThemAndAddsAReturnWhenAsked)
{
    Put("Hello ");
    InsertParameter(3);
    Put(", see ");
    InsertParameter(30);
    Put(" bye");
    WeeDelEcpObj(pane, 0);
    EXPECT_EQ(TextOf(pane), "\x01\x01");
    WeeDelEcpObj(pane, 1);
    EXPECT_EQ(TextOf(pane), "\r\x01\x01");
    EXPECT_TRUE(WeeHasObj(pane));

    // An ordinary deletion over the whole text takes the objects too, which sets up the case
    // without objects.
    WESetSelection(0, WEGetTextLength(pane), pane);
    EXPECT_EQ(WEDelete(pane), noErr);
    Put("no objects at all");
    WeeDelEcpObj(pane, 1);
    EXPECT_EQ(TextOf(pane), "") << "no return without an object";
    EXPECT_FALSE(WeeHasObj(pane));
}

// The scroll procedure of the test: records the pending amount.
SInt32 gScrolled;
SInt16 gPart;
// The procedure is handed a part code but no distance, so the distance has to be read from
// global_win->scl_amount while the call is running.
void Scroll(WindowRef, SInt16 part)
{
    gPart = part;
    gScrolled = SInt32(global_win->scl_amount);
}

// Compares the scroll amount asked for with the caret's place relative to a given view. Positive
// amounts belong to a caret above the view, negative ones to a caret below it, and a caret inside
// must not call the procedure at all.
TEST_F(TextView, TheCaretIsScrolledIntoViewByWholeLines)
{
    std::string lines;
    for (int i = 0; i < 40; i++)
        lines += "line " + std::to_string(i) + "\r";
    Put(lines);
    LongPoint lp;
    SInt16 h;
    // The first line's position and the line height are measured here, so the views below hold for
    // whatever font the pane uses.
    WEGetPoint(0, 0, &lp, &h, pane);
    const SInt16 top = SInt16(lp.v);
    struct Case {
        const char *name;
        SInt32 offset;
        Rect view;
        SInt32 amount;
    } const cases[] = {
        {"inside", 0, Rect{top, 0, SInt16(top + 10 * h), 500}, 0},
        {"one line above the view", 0, Rect{SInt16(top + h), 0, SInt16(top + 10 * h), 500}, 2 * h},
        {"half a line above", 0, Rect{SInt16(top + h / 2), 0, SInt16(top + 10 * h), 500}, h},
        {"just below", 7 * 5, Rect{top, 0, SInt16(top + 5 * h), 500}, -2 * h},
    };
    for (const auto &c : cases) {
        // Both are reset because the case inside the view leaves them untouched, and values from
        // an earlier case would pass for a call.
        gScrolled = 0;
        gPart = 0;
        WESetSelection(c.offset, c.offset, pane);
        WeeCrtFit(1, window, &c.view, pane, Scroll);
        EXPECT_EQ(gScrolled, c.amount) << c.name;
        EXPECT_EQ(gPart, c.amount ? kWeeSclPrtPnd : 0) << c.name;
    }
    WeeCrtFit(1, window, &cases[1].view, pane, nullptr);  // no procedure: nothing
}

TEST_F(TextView, OnlyReturnsBreakLinesWithTheCrOnlyHook)
{
    // 400 wide letters cannot fit the pane's 560 pixels, so without the hook this one paragraph
    // takes several lines.
    std::string longLine(400, 'w');
    Put(longLine + "\rshort\r");
    SInt32 wrapped = WECountLines(pane);
    EXPECT_GT(wrapped, 3);
    ASSERT_EQ(WEInstallCrOnlyHook(pane), noErr);
    EXPECT_TRUE(WEIsCrOnly(pane));
    EXPECT_EQ(WECountLines(pane), 3) << "the long line, the short one and the empty last";
    ASSERT_EQ(WERemoveCrOnlyHook(pane), noErr);
    EXPECT_FALSE(WEIsCrOnly(pane));
    EXPECT_EQ(WECountLines(pane), wrapped);

    // Called directly, the routine ends at 3 both times for different reasons. "abc" has no
    // return, so the text runs out at its length; in "ab\rcd" the return at offset 2 ends the line
    // and the break falls just after it.
    SInt32 end = -1;
    Fixed width = 0;
    EXPECT_EQ(_WENoWrapLineBreak("abc", 3, 0, 3, &width, &end, pane), smBreakOverflow);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(_WENoWrapLineBreak("ab\rcd", 5, 0, 5, &width, &end, pane), smBreakWord);
    EXPECT_EQ(end, 3);
}

TEST_F(TextView, InvisiblesColourIsKeptPerInstance)
{
    RGBColor c{};
    EXPECT_NE(WEGetInvisiblesColor(&c, pane), noErr) << "none set";
    // Three different components show up a swapped channel, and values such as 0x0042 show that
    // the low bytes survive too.
    RGBColor red{0xFFFF, 0x1234, 0x0042};
    ASSERT_EQ(WESetInvisiblesColor(&red, pane), noErr);
    ASSERT_EQ(WEGetInvisiblesColor(&c, pane), noErr);
    EXPECT_EQ(c.red, 0xFFFF);
    EXPECT_EQ(c.green, 0x1234);
    EXPECT_EQ(c.blue, 0x0042);
    EXPECT_EQ(WESetInvisiblesColor(&red, nullptr), nilHandleErr);
}

// Counts the grey mark pixels of the pane in a band of rows.
int MarkPixels(WindowRef window, Rect band)
{
    // GetCPixel reads from the current port in its local coordinates, so the window's port has to
    // be set first.
    SetPortWindowPort(window);
    int n = 0;
    for (SInt16 v = band.top; v < band.bottom; v++)
        for (SInt16 h = band.left; h < band.right; h++) {
            RGBColor c;
            GetCPixel(h, v, &c);
            // Components are 16 bits wide; comparing the high byte alone accepts any low byte.
            if ((c.red >> 8) == 0xB8 && (c.green >> 8) == 0xB8 && (c.blue >> 8) == 0xB8)
                n++;
        }
    return n;
}

TEST_F(TextView, TabsAndReturnsShowAsGreyMarks)
{
    ASSERT_EQ(WEInstallTabHooks(pane), noErr);
    EXPECT_EQ(WESetTabSize(32, pane), noErr);
    Put("a\t\t\tb\rend");
    WEDeactivate(pane);
    Rect all{0, 0, 360, 580};
    WEUpdate(nullptr, pane);
    EXPECT_EQ(MarkPixels(window, all), 0) << "no marks without the hook";
    ASSERT_EQ(WEInstallShowInvisiblesHook(pane), noErr);
    EXPECT_TRUE(WEIsShowInvisibles(pane));
    ASSERT_EQ(WEInstallShowInvisiblesHook(pane), noErr) << "twice keeps the first hook it replaced";
    WEUpdate(nullptr, pane);
    LongPoint lp;
    SInt16 h;
    WEGetPoint(0, 0, &lp, &h, pane);
    // The return mark has 22 set pixels; each tab mark is squeezed to 4
    // pixels' width.
    Rect first{SInt16(lp.v), 0, SInt16(lp.v + h), 580};
    int marks = MarkPixels(window, first);
    EXPECT_GT(marks, 22) << "the return mark and the tab marks";
    // Only the return: one line "b\r".
    WESetSelection(0, 5, pane);
    // Offsets 0 to 5 cover "a", the three tabs and "b", so the first line keeps nothing but its
    // return, and the count in the same band must be exactly that mark's 22 pixels.
    EXPECT_EQ(WEDelete(pane), noErr);
    WEUpdate(nullptr, pane);
    int returnOnly = MarkPixels(window, first);
    EXPECT_EQ(returnOnly, 22);
    ASSERT_EQ(WERemoveShowInvisiblesHook(pane), noErr);
    EXPECT_FALSE(WEIsShowInvisibles(pane));
    WEUpdate(nullptr, pane);
    EXPECT_EQ(MarkPixels(window, all), 0);
}

TEST_F(TextView, TextAndStylesAreCopiedWhole)
{
    Put("styled text");
    // The block is too small on purpose for the 11 characters and their terminator. WeeTxtCpy
    // takes the pointer's address and has to leave a block large enough in it, which the caller
    // frees.
    char *text = static_cast<char *>(std::malloc(3));
    WeeTxtCpy(&text, pane);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "styled text");
    std::free(text);
    Handle style = nullptr;
    WeeStyGet(&style, pane);
    ASSERT_NE(style, nullptr);
    EXPECT_GT(GetHandleSize(style), 0);
    WeeStyGet(&style, pane);  // the old handle goes
    WESetSelection(0, 0, pane);
    WeeStyPut(style, pane);
    SInt32 s, e;
    WEGetSelection(&s, &e, pane);
    // The selection was collapsed to 0 before the styles were put back, so a range of 11 shows
    // that the whole text ends up selected.
    EXPECT_EQ(e - s, 11);
    WeeStyPut(nullptr, pane);
    DisposeHandle(style);
    WeeSetDrgThh(pane);
    SInt32 threshold = 0;
    EXPECT_EQ(WEGetInfo(weTranslucencyThreshold, &threshold, pane), noErr);
    EXPECT_EQ(threshold, kWeeDrgThh);
}

}  // namespace
