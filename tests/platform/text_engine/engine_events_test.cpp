// The engine driven the way a window drives it: keys, clicks and input-method
// compositions posted as host input, taken from the event queue and handed
// to the instance; the host clipboard.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "platform/host/headless_driver.h"
#include "platform/system/script.h"
#include "tests/platform/text_engine/anthy_events.h"
#include "tests/platform/text_engine/engine_fixture.h"

using namespace te_test;
namespace hs = host_script;

namespace {

// Converts the engine's Shift-JIS bytes to UTF-8, so that tests can compare with readable
// literals. The buffer allows three output bytes per input byte, enough even for one-byte
// katakana. iconv counts outLeft down as it writes: the two bytes of "あ" get a buffer of 10, use 3
// and leave 7, so the result is cut to 3.
std::string sjisToUtf8(const std::string &sjis)
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    std::string out(sjis.size() * 3 + 4, '\0');
    char *in = const_cast<char *>(sjis.data());
    char *o = out.data();
    size_t inLeft = sjis.size(), outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

int gLoops = 0;
// The drag test sets gLoops to zero just before its drag, so the count covers that drag alone.
Boolean countingLoop(WEReference)
{
    gLoops++;
    return true;
}

class EngineEvents : public EngineTest {
protected:
    // Runs after every test here, so WEFinishTSM must return noErr even where no handlers were
    // installed. The language goes back to the locale's because several tests switch it to
    // Japanese. The base class comes last, as it disposes of the instances and resets the window
    // manager.
    void TearDown() override
    {
        EXPECT_EQ(WEFinishTSM(), noErr);
        ResetSystemLanguageFromLocale();
        EngineTest::TearDown();
    }
    // The window's event loop, until the queue stays empty.
    void run(WEReference we)
    {
        // Events of other kinds are dropped, activation among them, which is why the tests call
        // WEActivate themselves. Pumping ends after four empty polls in a row.
        pumpEvents([&](const EventRecord &e) {
            if (e.what == keyDown || e.what == autoKey) {
                // The mask keeps the character code and drops the key code, so the engine judges a
                // key by its character and modifiers only.
                WEKey(SInt16(e.message & charCodeMask), e.modifiers, we);
            } else if (e.what == mouseDown) {
                Point p = e.where;
                // Events carry global coordinates, while WEClick takes them local to the port that
                // SetUp made current.
                GlobalToLocal(&p);
                WEClick(p, e.modifiers, e.when, we);
            } else if (e.what == updateEvt) {
                // BeginUpdate empties the window's update region. Without it the same update event
                // would come back on each poll and the pump would never find the queue empty.
                BeginUpdate(window);
                WEUpdate(nullptr, we);
                EndUpdate(window);
            }
        });
    }
};

TEST_F(EngineEvents, KeysEditAsAUserExpects)
{
    // Offsets count bytes, and a return takes one. In "one two\rthree" the return is at 7, so the
    // first line ends at 7, the second starts at 8 and the text ends at 13. Characters 28 to 31
    // are the left, right, up and down arrows, 8 is backspace and 0x7F forward delete. An expected
    // start equal to the end means a caret.
    struct Case {
        const char *name;
        const char *text;
        SInt32 selStart, selEnd;
        std::vector<std::pair<UInt8, UInt16>> keys;  // character, modifiers
        const char *expected;
        SInt32 expStart, expEnd;
    } cases[] = {
        {"typing", "", 0, 0, {{'h', 0}, {'i', 0}}, "hi", 2, 2},
        {"typing replaces the selection", "hello", 1, 4, {{'E', 0}}, "hEo", 2, 2},
        {"backspace", "hello", 5, 5, {{8, 0}, {8, 0}}, "hel", 3, 3},
        {"forward delete", "hello", 0, 0, {{0x7F, 0}}, "ello", 0, 0},
        {"left and right", "hello", 2, 2, {{28, 0}, {28, 0}, {29, 0}}, "hello", 1, 1},
        {"shift extends", "hello", 1, 1, {{29, shiftKey}, {29, shiftKey}}, "hello", 1, 3},
        {"left collapses a selection", "hello", 1, 4, {{28, 0}}, "hello", 1, 1},
        {"command right goes to the line end", "one two\rthree", 0, 0, {{29, cmdKey}}, "one two\rthree", 7, 7},
        {"control left goes to the line start", "one two\rthree four", 17, 17, {{28, controlKey}}, "one two\rthree four", 8, 8},
        {"control right goes to the line end", "one two\rthree", 1, 1, {{29, controlKey}}, "one two\rthree", 7, 7},
        {"control up goes to the text start", "one two\rthree", 10, 10, {{30, controlKey}}, "one two\rthree", 0, 0},
        {"control down goes to the text end", "one two\rthree", 1, 1, {{31, controlKey}}, "one two\rthree", 13, 13},
        {"shift control left selects to the line start", "one two\rthree", 12, 12, {{28, controlKey | shiftKey}},
         "one two\rthree", 8, 12},
        {"shift command down selects to the text end", "one two\rthree", 2, 2, {{31, cmdKey | shiftKey}},
         "one two\rthree", 2, 13},
        {"option left: the start of the word before", "alpha beta", 10, 10, {{28, optionKey}}, "alpha beta", 6, 6},
        {"option left over the blanks", "alpha  beta", 7, 7, {{28, optionKey}}, "alpha  beta", 0, 0},
        {"option left after blanks", "alpha  ", 7, 7, {{28, optionKey}}, "alpha  ", 0, 0},
        {"option right: the end of the word after", "alpha beta", 0, 0, {{29, optionKey}}, "alpha beta", 5, 5},
        {"option right over the blanks", "alpha  beta gamma", 5, 5, {{29, optionKey}}, "alpha  beta gamma", 11, 11},
        {"option right over a line end", "alpha\r  beta", 5, 5, {{29, optionKey}}, "alpha\r  beta", 12, 12},
        {"option right twice", "a bc def", 0, 0, {{29, optionKey}, {29, optionKey}}, "a bc def", 4, 4},
        {"option left at the start stays", "alpha", 0, 0, {{28, optionKey}}, "alpha", 0, 0},
        {"option right at the end stays", "alpha ", 6, 6, {{29, optionKey}}, "alpha ", 6, 6},
        {"shift option left selects the word", "alpha beta", 10, 10, {{28, optionKey | shiftKey}}, "alpha beta", 6, 10},
        {"down goes to the next line", "ab\rcd", 1, 1, {{31, 0}}, "ab\rcd", 4, 4},
        {"return", "ab", 1, 1, {{13, 0}}, "a\rb", 2, 2},
        {"enter and escape do nothing", "ab", 1, 1, {{3, 0}, {27, 0}}, "ab", 1, 1},
    };
    for (const Case &c : cases) {
        WEReference we = make();
        put(we, c.text);
        WESetSelection(c.selStart, c.selEnd, we);
        WEActivate(we);
        // All the keys of a case are queued before any is handled, and run() then delivers them in
        // order.
        for (auto [ch, mods] : c.keys)
            hs::key(0, ch, mods);
        run(we);
        EXPECT_EQ(textOf(we), c.expected) << c.name;
        SInt32 s, e;
        WEGetSelection(&s, &e, we);
        EXPECT_EQ(s, c.expStart) << c.name;
        EXPECT_EQ(e, c.expEnd) << c.name;
        // The instance leaves the fixture's list before it is disposed of, or TearDown would
        // dispose of it a second time.
        forget(we);
        WEDispose(we);
    }
}

TEST_F(EngineEvents, JapaneseTextTypedThroughTheHostArrivesWhole)
{
    SetSystemLanguage(langJapanese);
    // The font is set before make(), as a new instance takes its typing font from the port.
    TextFont(kJapaneseFont);
    WEReference we = make();
    WEActivate(we);
    hs::text("日本語とEnglish");
    run(we);
    EXPECT_EQ(sjisToUtf8(textOf(we)), "日本語とEnglish");
    // Backspace takes whole characters.
    for (int i = 0; i < 8; i++)
        hs::key(0x33, 8);
    // Eight backspaces remove seven letters and と, nine of the fifteen bytes. Deleting byte by
    // byte would leave seven, with half of と at the end.
    run(we);
    EXPECT_EQ(sjisToUtf8(textOf(we)), "日本語");
    // One step undoes the typing run.
    ASSERT_EQ(WEUndo(we), noErr);
    // The backspaces belong to the same step as the typing, so a single undo returns to the empty
    // text and not to the full sentence.
    EXPECT_EQ(textOf(we), "");
}

TEST_F(EngineEvents, ClicksPlaceSelectWordsLinesAndExtend)
{
    WEReference we = make(400);
    // "beta" covers 6 to 10, the return is at 16 and the second line starts at 17. A selected line
    // includes its return, hence the 17 expected after the triple click.
    put(we, "alpha beta gamma\rsecond line");
    WEActivate(we);
    SInt32 s, e;
    // at() aims one pixel right of the offset and at half the line's height, so the nearest caret
    // position is the offset itself.
    hs::click(at(we, 7));
    run(we);
    WEGetSelection(&s, &e, we);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(e, 7);
    // Double click (somewhere else, or it would be a triple click): the word.
    hs::click(at(we, 8));
    hs::click(at(we, 8));
    run(we);
    WEGetSelection(&s, &e, we);
    EXPECT_EQ(s, 6);
    EXPECT_EQ(e, 10);
    // Triple click: the line.
    hs::click(at(we, 2));
    hs::click(at(we, 2));
    hs::click(at(we, 2));
    run(we);
    WEGetSelection(&s, &e, we);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 17);
    // Shift-click extends from the caret.
    WESetSelection(2, 2, we);
    hs::click(at(we, 20), kHostShiftKey);
    run(we);
    WEGetSelection(&s, &e, we);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(e, 20);
    // Shift-click before the selection keeps its end.
    hs::click(at(we, 1, 0), kHostShiftKey);
    run(we);
    WEGetSelection(&s, &e, we);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(e, 20);
}

TEST_F(EngineEvents, DraggingSelectsAndCallsTheClickLoop)
{
    WEReference we = make(400);
    put(we, "drag across these words");
    WEActivate(we);
    // WESetInfo takes the address of a variable holding the procedure pointer, not the pointer
    // itself.
    WEClickLoopProcPtr loop = countingLoop;
    EXPECT_EQ(WESetInfo(weClickLoop, &loop, we), noErr);
    gLoops = 0;
    // run() hands over only the mouse-down, so WEClick has to follow the mouse to the end of the
    // drag itself, calling the loop as it goes.
    hs::drag(at(we, 5), at(we, 12), 6);
    run(we);
    SInt32 s, e;
    WEGetSelection(&s, &e, we);
    EXPECT_EQ(s, 5);
    EXPECT_EQ(e, 12);
    EXPECT_GT(gLoops, 0);
}

TEST_F(EngineEvents, CompositionIsShownAtTheCaretAndCommittedAsTyping)
{
    SetSystemLanguage(langJapanese);
    TextFont(kJapaneseFont);
    WEReference we = make();
    EXPECT_EQ(WEInstallTSMHandlers(), noErr);
    put(we, std::string("\x82\xA0", 2), kJapaneseFont);  // "あ"
    WEActivate(we);
    HostEvent c;
    c.kind = HostEventKind::textEditing;
    c.text = "にほん";
    // The position counts characters, not bytes: 3 is the end of "にほん", though it is nine bytes in
    // UTF-8 and six in the engine.
    c.editStart = 3;
    HostPostEvent(c);
    run(we);
    EXPECT_TRUE(WEInInlineSession(we));
    EXPECT_EQ(sjisToUtf8(textOf(we)), "あにほん");
    // The candidate window goes to the caret, after the composition.
    auto *headless = dynamic_cast<HeadlessDriver *>(Host());
    ASSERT_NE(headless, nullptr);
    LongPoint p;
    // Offset 8 is the two bytes of "あ" plus the six of the composition. The input rectangle is in
    // global coordinates, so the point is converted before comparing.
    WEGetPoint(8, 0, &p, nullptr, we);
    Point g{SInt16(p.v), SInt16(p.h)};
    LocalToGlobal(&g);
    EXPECT_EQ(headless->textInputRect().left, g.h);
    EXPECT_EQ(headless->textInputRect().top, g.v);
    // Keys during the composition are the input method's.
    hs::key(0x24, 13);
    hs::key(0x7B, 28);
    run(we);
    EXPECT_EQ(sjisToUtf8(textOf(we)), "あにほん");
    // Conversion, then commit: the composition ends and the text is typed.
    c.text = "日本";
    c.editStart = 0;
    // Both characters of the conversion are marked, and the new text replaces "にほん" instead of
    // following it.
    c.editLength = 2;
    HostPostEvent(c);
    run(we);
    EXPECT_EQ(sjisToUtf8(textOf(we)), "あ日本");
    // An empty composition text ends the session, and the committed text arrives as a separate
    // event after it.
    c.text = "";
    HostPostEvent(c);
    hs::text("日本");
    run(we);
    EXPECT_FALSE(WEInInlineSession(we));
    EXPECT_EQ(sjisToUtf8(textOf(we)), "あ日本");
    ASSERT_EQ(WEUndo(we), noErr);
    // The composition's own stages leave no undo steps, and the "あ" inserted earlier is a step of
    // its own, so it stays.
    EXPECT_EQ(sjisToUtf8(textOf(we)), "あ");
}

// A real input method's events (anthy_events.h), posted one by one or all at
// once: the text it commits is typed once, at the caret, and undone in one
// step; a cancelled composition leaves nothing; a composition that follows
// the commit is shown after the text.
TEST_F(EngineEvents, TextAnInputMethodCommitsIsTypedOnceAtTheCaret)
{
    SetSystemLanguage(langJapanese);
    TextFont(kJapaneseFont);
    EXPECT_EQ(WEInstallTSMHandlers(), noErr);
    const std::string before = "\x82\xA0", after = "\x81\x42";  // "あ", "。"
    for (const anthy_events::Case &c : anthy_events::Cases())
        for (bool atOnce : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (atOnce ? ", all at once" : ", one by one"));
            WEReference we = make();
            put(we, before + after, kJapaneseFont);
            // Offset 2 lies between the two characters, so text landing at either end of the body
            // would show.
            WESetSelection(2, 2, we);
            WEActivate(we);
            anthy_events::Post(c.events, atOnce, [&] { run(we); });
            EXPECT_EQ(sjisToUtf8(textOf(we)), std::string("あ") + c.typed + c.composed + "。");
            EXPECT_EQ(bool(WEInInlineSession(we)), *c.composed != 0);
            SInt32 s, e;
            WEGetSelection(&s, &e, we);
            // With four bytes committed the text has eight, and the caret belongs at 6, just
            // before the two bytes of "。".
            EXPECT_EQ(s, SInt32(textOf(we).size() - after.size())) << "the caret after what came";
            EXPECT_EQ(e, s);
            // A case that typed nothing has no step to take back, and an undo would reach the
            // insertion made by put().
            if (*c.typed) {
                ASSERT_EQ(WEUndo(we), noErr);
                EXPECT_EQ(textOf(we), before + after) << "the commit is one step of typing";
            }
            // Instances of earlier turns live until TearDown, so each is deactivated before the
            // next is activated.
            WEDeactivate(we);
        }
}

// Both values are written by postHook: gPre receives the start and gPost the end of the range it
// is given. preHook only counts.
OSErr gPre = 0, gPost = 0;
int gPreCalls = 0, gPostCalls = 0;
OSErr preHook(WEReference)
{
    gPreCalls++;
    return noErr;
}
OSErr postHook(WEReference, SInt32, SInt32 start, SInt32 end, SInt32, SInt32)
{
    gPostCalls++;
    gPre = OSErr(start);
    gPost = OSErr(end);
    return noErr;
}

TEST_F(EngineEvents, CompositionCallsThePreAndPostHooks)
{
    SetSystemLanguage(langJapanese);
    TextFont(kJapaneseFont);
    WEReference we = make();
    EXPECT_EQ(WEInstallTSMHandlers(), noErr);
    WEPreUpdateProcPtr pre = preHook;
    WEPostUpdateProcPtr post = postHook;
    EXPECT_EQ(WESetInfo(wePreTSMHook, &pre, we), noErr);
    EXPECT_EQ(WESetInfo(wePostTSMHook, &post, we), noErr);
    WEActivate(we);
    gPreCalls = gPostCalls = 0;
    HostEvent c;
    c.kind = HostEventKind::textEditing;
    c.text = "か";
    c.editStart = 1;
    HostPostEvent(c);
    run(we);
    // One composition event must give exactly one call of each hook. The range is 0 to 2 because
    // "か" takes two bytes in the engine.
    EXPECT_EQ(gPreCalls, 1);
    EXPECT_EQ(gPostCalls, 1);
    EXPECT_EQ(gPre, 0);
    EXPECT_EQ(gPost, 2);
}

TEST_F(EngineEvents, TheHostClipboardRoundTripsJapanese)
{
    SetSystemLanguage(langJapanese);
    TextFont(kJapaneseFont);
    WEReference we = make();
    put(we, "\x93\xFA\x96\x7B\x8C\xEA", kJapaneseFont);  // 日本語
    WESetSelection(0, 6, we);
    ASSERT_EQ(WECopy(we), noErr);
    // The host clipboard holds UTF-8, so the copy converts the six Shift-JIS bytes. Pasting
    // converts back and turns a newline into a return.
    EXPECT_EQ(Host()->clipboardText(), "日本語");
    // Text put there by another program is pasted in the typing style.
    Host()->setClipboardText("テスト\n二行");
    WEReference other = make();
    ASSERT_EQ(WEPaste(other), noErr);
    EXPECT_EQ(sjisToUtf8(textOf(other)), "テスト\r二行");
    // Into a pane whose typing font is Roman, Japanese from another program
    // comes in the Japanese font.
    TextFont(kRomanFont);
    WEReference roman = make();
    ASSERT_EQ(WEPaste(roman), noErr);
    EXPECT_EQ(sjisToUtf8(textOf(roman)), "テスト\r二行");
    EXPECT_EQ(stylesOf(roman)[0].font, kJapaneseFont);
    // Cut and paste inside keeps the styles.
    WESetSelection(0, 4, we);
    ASSERT_EQ(WECut(we), noErr);
    // Cutting 0 to 4 takes "日本" and leaves the two bytes of "語", so offset 2 is the end of the
    // text. The cut also replaces the other program's text on the clipboard.
    WESetSelection(2, 2, we);
    ASSERT_EQ(WEPaste(we), noErr);
    EXPECT_EQ(sjisToUtf8(textOf(we)), "語日本");
    for (const ByteStyle &b : stylesOf(we))
        EXPECT_EQ(b.font, kJapaneseFont);
}

}  // namespace
