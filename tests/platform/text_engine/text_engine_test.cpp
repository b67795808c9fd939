// The engine's text, layout, styles, undo steps, objects and hooks, called
// directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/memory/memory.h"
#include "platform/quickdraw/cursors.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/regions.h"
#include "platform/system/script.h"
#include "platform/text_engine/width_cache.h"
#include "tests/platform/text_engine/engine_fixture.h"

using namespace te_test;

namespace {

using Engine = EngineTest;

TEST_F(Engine, CharByteClassifiesShiftJISOnlyInJapaneseRuns)
{
    WEReference we = make();
    // "a" + NI (0x93 0xFA) + "b" in Japanese, then 0x93 0xFA again in a Roman run.
    put(we,
        std::string("a\x93\xFA"
                    "b",
                    4),
        kJapaneseFont);
    put(we, std::string("\x93\xFA", 2), kRomanFont);
    // The expected value is -1 for the first byte of a pair, 1 for the second and 0 for a byte
    // that stands alone. The bytes 0x93 0xFA give -1 and 1 at offsets 1 and 2 but 0 and 0 at 4 and
    // 5, because the font of the run decides how they are read. Offset 6 is the text's end; -1 and
    // 99 lie outside it and also give 0.
    struct Case {
        SInt32 offset;
        SInt16 expected;
    } cases[] = {{0, 0}, {1, -1}, {2, 1}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {-1, 0}, {99, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(WECharByte(c.offset, we), c.expected) << c.offset;
    // WEGetChar gives a single byte, here only the lead byte of the pair, and 0 outside the text.
    EXPECT_EQ(WEGetChar(1, we), 0x93);
    EXPECT_EQ(WEGetChar(99, we), 0);
}

TEST_F(Engine, SelectionNeverSplitsATwoByteCharacter)
{
    WEReference we = make();
    put(we, std::string("\x82\xA0\x82\xA2", 4), kJapaneseFont);
    // Both offsets fall inside a character, and each moves back to the start of its own: 1 becomes
    // 0 and 3 becomes 2. The selection is therefore the first character, not both.
    WESetSelection(1, 3, we);
    SInt32 s, e;
    WEGetSelection(&s, &e, we);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 2);
    // Backspace at the end deletes the whole last character.
    WESetSelection(4, 4, we);
    WEKey(8, 0, we);
    EXPECT_EQ(textOf(we), std::string("\x82\xA0", 2));
}

TEST_F(Engine, ParagraphsEndAfterTheirReturn)
{
    WEReference we = make();
    put(we, "one\rtwo\rthree");
    // The edge matters only where two paragraphs meet. Offset 4 follows the first return: the
    // leading edge gives the paragraph that starts there, 4 to 8, the trailing edge the one that
    // ends there, 0 to 4. At offset 0 and at the text's end there is only one paragraph to give,
    // so both edges agree.
    struct Case {
        SInt32 offset;
        WEEdge edge;
        SInt32 start, end;
        bool last;
    } cases[] = {
        {0, kLeading, 0, 4, false},   {3, kLeading, 0, 4, false},  {4, kLeading, 4, 8, false},
        {4, kTrailing, 0, 4, false},  {9, kLeading, 8, 13, true},  {13, kLeading, 8, 13, true},
        {13, kTrailing, 8, 13, true}, {0, kTrailing, 0, 4, false},
    };
    for (const Case &c : cases) {
        SInt32 s, e;
        Boolean last;
        WEFindParagraph(c.offset, c.edge, &s, &e, &last, we);
        EXPECT_EQ(s, c.start) << c.offset;
        EXPECT_EQ(e, c.end) << c.offset;
        EXPECT_EQ(bool(last), c.last) << c.offset;
    }
}

// The line starts of the text.
std::vector<SInt32> lineStarts(WEReference we)
{
    std::vector<SInt32> out;
    for (SInt32 i = 0; i < WECountLines(we); i++) {
        SInt32 s, e;
        WEGetLineRange(i, &s, &e, we);
        out.push_back(s);
    }
    return out;
}

TEST_F(Engine, LinesBreakAtBlanksAndTheDestinationIsAsTallAsTheText)
{
    WEReference we = make(60);
    put(we, "aaaa bbbb cccc dddd");
    std::vector<SInt32> starts = lineStarts(we);
    ASSERT_GE(starts.size(), 2u);
    // The blank stays with the line it ends, so each line after the first has a blank just before
    // its start.
    for (SInt32 s : starts)
        EXPECT_TRUE(s == 0 || textOf(we)[size_t(s) - 1] == ' ') << s;
    LongRect d;
    WEGetDestRect(&d, we);
    EXPECT_EQ(d.bottom - d.top, WEGetHeight(0, WECountLines(we), we));
    // A bottom set by hand stays until the text is calculated again.
    d.bottom -= 5;
    WESetDestRect(&d, we);
    LongRect got;
    WEGetDestRect(&got, we);
    EXPECT_EQ(got.bottom, d.bottom);
    EXPECT_EQ(WECalText(we), noErr);
    WEGetDestRect(&got, we);
    EXPECT_EQ(got.bottom - got.top, WEGetHeight(0, WECountLines(we), we));
    // An empty text is one line of the font's height; a final return adds a line.
    WEReference empty = make();
    EXPECT_EQ(WECountLines(empty), 1);
    EXPECT_GT(WEGetHeight(0, 1, empty), 10);
    put(empty, "x\r");
    EXPECT_EQ(WECountLines(empty), 2);
}

TEST_F(Engine, AWordLongerThanTheLineBreaksBetweenCharacters)
{
    WEReference we = make(40);
    put(we, "abcdefghijklmnopqrstuvwxyz");
    // There is no blank to break at, and 26 letters are much wider than 40 pixels.
    EXPECT_GT(WECountLines(we), 2);
    for (SInt32 i = 0; i < WECountLines(we); i++) {
        SInt32 s, e;
        WEGetLineRange(i, &s, &e, we);
        // Each line must take at least one character, or the layout would stand still at the same
        // offset.
        EXPECT_GT(e, s);
    }
}

TEST_F(Engine, JapaneseLinesBreakBetweenCharactersAndTheRulesKeepAFullStopUp)
{
    // Twelve hiragana A then an ideographic full stop: without the rules the
    // stop can start a line; with them it never does.
    std::string text;
    // Forty kana are 80 bytes, so the full stop is at 80 in a text of 82 bytes. That is the size
    // minus 2 looked for below.
    for (int i = 0; i < 40; i++)
        text += "\x82\xA0";
    text += "\x81\x42";
    for (bool rules : {false, true}) {
        bool startsWithStop = false;
        // The stop comes to a line's start only where the kana before it fill whole lines, as five
        // or eight to a line do. Trying many widths makes sure some of them do, since no single
        // width is certain to.
        for (SInt32 width = 60; width < 200; width += 3) {
            WEReference we = make(width, rules ? UInt32(weDoJapaneseLineBreak) : 0u);
            put(we, text, kJapaneseFont);
            for (SInt32 s : lineStarts(we)) {
                EXPECT_NE(WECharByte(s, we), 1) << "a line starts inside a character";
                if (s == SInt32(text.size()) - 2)
                    startsWithStop = true;
            }
            // The instance is taken off the fixture's list before it is disposed of here, so that
            // it is not disposed of a second time when the test ends.
            forget(we);
            WEDispose(we);
        }
        // Checks both ways over all the widths: without the rules at least one width must show the
        // stop at a line's start, which proves the sweep meets the case the rules prevent.
        EXPECT_EQ(startsWithStop, !rules);
    }
}

TEST_F(Engine, OpeningBracketMovesDownWithTheRules)
{
    std::string text;
    for (int i = 0; i < 40; i++)
        text += "\x82\xA0";
    for (SInt32 width = 60; width < 200; width += 3) {
        // A corner bracket at each position in turn, followed by more kana.
        WEReference we = make(width, weDoJapaneseLineBreak);
        std::string t = text;
        // Byte 20 comes after ten whole kana, so the insertion splits no pair. The bracket stays
        // at this place in the text; the changing width is what brings it to the end of a line.
        t.insert(20, "\x81\x75");
        put(we, t, kJapaneseFont);
        for (SInt32 s : lineStarts(we)) {
            // The two bytes before a line's start are its predecessor's last character. The test
            // on s keeps the first line out, where s - 2 would be below zero.
            if (s > 2) {
                EXPECT_NE(std::string(textOf(we).substr(size_t(s) - 2, 2)), std::string("\x81\x75"))
                    << "a line ends with an opening bracket at width " << width;
            }
        }
        forget(we);
        WEDispose(we);
    }
}

// A line break hook that ignores the width: a line ends just after the next return, and a text
// with no further return is one line to its end. The offset goes out through the pointer, and the
// result says whether a break was found (smBreakWord) or the rest fits (smBreakOverflow).
SInt16 crOnlyBreak(const char *text, SInt32 length, SInt32 start, SInt32 end, Fixed *, SInt32 *offset, WEReference)
{
    (void)end;
    for (SInt32 i = start; i < length; i++)
        if (text[i] == '\r') {
            *offset = i + 1;
            return smBreakWord;
        }
    *offset = length;
    return smBreakOverflow;
}

TEST_F(Engine, TheLineBreakHookDecidesWhereLinesEnd)
{
    WEReference we = make(30);
    WELineBreakProcPtr hook = crOnlyBreak;
    // WESetInfo takes the address of a variable that holds the hook, not the hook itself.
    // WEGetInfo fills in such a variable the same way.
    ASSERT_EQ(WESetInfo(weLineBreakHook, &hook, we), noErr);
    put(we, "a long line without returns\rsecond");
    // The first line is 27 characters and its return, so the second starts at 28. A view 30 pixels
    // wide would have wrapped both without the hook.
    EXPECT_EQ(lineStarts(we), (std::vector<SInt32>{0, 28}));
    WELineBreakProcPtr got = nullptr;
    EXPECT_EQ(WEGetInfo(weLineBreakHook, &got, we), noErr);
    EXPECT_EQ(got, hook);
}

int gParagraphsLaidOut = 0;
// Counts the paragraphs laid out. The engine hands the hook one paragraph at a time with offsets
// from its start, so start is 0 once for each paragraph, on its first line; the breaking itself is
// left to crOnlyBreak.
SInt16 countingBreak(const char *text, SInt32 length, SInt32 start, SInt32 end, Fixed *w, SInt32 *offset,
                     WEReference we)
{
    if (start == 0)
        gParagraphsLaidOut++;
    return crOnlyBreak(text, length, start, end, w, offset, we);
}

TEST_F(Engine, AKeystrokeLaysOutOnlyItsParagraph)
{
    WEReference we = make(200);
    WELineBreakProcPtr hook = countingBreak;
    EXPECT_EQ(WESetInfo(weLineBreakHook, &hook, we), noErr);
    std::string text;
    for (int i = 0; i < 100; i++)
        text += "paragraph " + std::to_string(i) + "\r";
    put(we, text);
    SInt32 s, e;
    // Any paragraph well inside the text will do. The insertion point goes three bytes into it, so
    // a return typed there leaves text on both sides.
    WEFindParagraph(500, kLeading, &s, &e, nullptr, we);
    WESetSelection(s + 3, s + 3, we);
    // Putting the text in laid out all of its paragraphs, so the count starts again just before
    // the key.
    gParagraphsLaidOut = 0;
    WEKey('x', 0, we);
    EXPECT_EQ(gParagraphsLaidOut, 1);
    // A return splits it: the two halves.
    gParagraphsLaidOut = 0;
    WEKey('\r', 0, we);
    EXPECT_EQ(gParagraphsLaidOut, 2);
    // A hundred paragraphs that each end in a return make 101 lines, the last one empty; the
    // return typed here adds one more.
    EXPECT_EQ(WECountLines(we), 102);
}

TEST_F(Engine, PointsAndOffsetsRoundTrip)
{
    WEReference we = make(120);
    put(we, "The quick brown fox jumps over the lazy dog\rand again");
    // The upper limit is included because the offset after the last character is also a place for
    // the caret.
    for (SInt32 o = 0; o <= WEGetTextLength(we); o++) {
        LongPoint p;
        SInt16 h;
        WEGetPoint(o, 0, &p, &h, we);
        // WEGetPoint gives the top of the line. Half the line's height is added so that the point
        // lies well inside this line and not on the border with the one above. LongPoint holds v
        // first.
        LongPoint mid{p.v + h / 2, p.h};
        SInt32 back = WEGetOffset(&mid, nullptr, we);
        // The end of a wrapped line and the start of the next are one place.
        SInt32 line = WEOffsetToLine(o, we), lineStart, lineEnd;
        WEGetLineRange(line, &lineStart, &lineEnd, we);
        EXPECT_TRUE(back == o || (o == lineEnd && back == lineEnd)) << o << " came back as " << back;
    }
}

TEST_F(Engine, StyleModesChangeOnlyTheirFields)
{
    // The style asked for differs from the text in face, colour and size each time, and the mode
    // alone decides which of them arrive. Each row gives the mode and what a selected byte should
    // then have; mode 0 must change nothing.
    struct Case {
        WEStyleMode mode;
        Style face;
        UInt16 red;
        SInt16 size;
    } cases[] = {
        {0, 0, 0, 12},
        {weDoFace, bold, 0, 12},
        {weDoColor, 0, 0xFFFF, 12},
        {WEStyleMode(weDoFace | weDoColor), bold, 0xFFFF, 12},
        {weDoAll, bold, 0xFFFF, 18},
    };
    for (const Case &c : cases) {
        WEReference we = make();
        put(we, "styled");
        // Selects 1 to 4 of six bytes, so bytes 0, 2 and 5 checked below stand for before, inside
        // and after the selection.
        WESetSelection(1, 4, we);
        TextStyle ts{kRomanFont, bold, 18, RGBColor{0xFFFF, 0, 0}};
        ASSERT_EQ(WESetStyle(c.mode, &ts, we), noErr);
        std::vector<ByteStyle> st = stylesOf(we);
        EXPECT_EQ(st[0], (ByteStyle{kRomanFont, 0, 12, 0, nullptr}));
        EXPECT_EQ(st[2], (ByteStyle{kRomanFont, c.face, c.size, c.red, nullptr})) << c.mode;
        EXPECT_EQ(st[5], (ByteStyle{kRomanFont, 0, 12, 0, nullptr}));
        WEStyleMode m = weDoAll;
        TextStyle got;
        EXPECT_TRUE(WEContinuousStyle(&m, &got, we));
        WESetSelection(0, 6, we);
        // The mode goes in and comes out through the same pointer, so it is set again before the
        // second call.
        m = weDoAll;
        // Over the whole text the style is the same throughout only if the call above changed
        // nothing.
        EXPECT_EQ(bool(WEContinuousStyle(&m, &got, we)), c.mode == 0);
        forget(we);
        WEDispose(we);
    }
}

TEST_F(Engine, StyleScrapRoundTrips)
{
    WEReference a = make(), b = make();
    put(a, "red ", kRomanFont);
    // A scrap for 4 bytes, the two kana inserted with it. The caller still owns it after the
    // insertion and disposes of it.
    Handle st = styleScrap(4, kJapaneseFont, bold, 14, 0xFFFF);
    EXPECT_EQ(WEInsert("\x82\xA0\x82\xA2", 4, st, nullptr, a), noErr);
    DisposeHandle(st);
    Handle text = NewHandle(0), styles = NewHandle(0);
    // The end is far past the text and is taken as the text's end, as the comparison below shows.
    ASSERT_EQ(WECopyRange(0, 0x7FFFFFFF, text, styles, nullptr, a), noErr);
    EXPECT_EQ(std::string(*text, size_t(GetHandleSize(text))), textOf(a));
    // The same text in b, then the style scrap laid over it.
    EXPECT_EQ(WEInsert(*text, SInt32(GetHandleSize(text)), nullptr, nullptr, b), noErr);
    WESetSelection(0, 0x7FFFFFFF, b);
    ASSERT_EQ(WEUseStyleScrap(styles, b), noErr);
    EXPECT_EQ(stylesOf(b), stylesOf(a));
    DisposeHandle(text);
    DisposeHandle(styles);
}

TEST_F(Engine, DamagedStyleScrapsAreIgnored)
{
    WEReference we = make();
    // The lengths are given because the strings hold zero bytes, which would otherwise end them.
    // The last one is split before "abcdef" because a hex escape takes in every hex digit that
    // follows it.
    const std::vector<std::string> scraps = {
        std::string("\xFF\xFF\xFF\xFF", 4),                  // a count past the end
        std::string("\x00\x00\x00\x01\x00\x00\x00\x09", 8),  // cut short
        std::string("\x00\x00\x00\x01\x7F\xFF\xFF\xFF\x00\x14\x00\x00\x00\x0C"
                    "abcdef",
                    20),  // start past the text
    };
    for (const std::string &s : scraps) {
        Handle h = NewHandle(Size(s.size()));
        std::memcpy(*h, s.data(), s.size());
        // A scrap that can't be used costs only the styles: the insertion still succeeds and the
        // text goes in.
        EXPECT_EQ(WEInsert("abc", 3, h, nullptr, we), noErr);
        DisposeHandle(h);
    }
    EXPECT_EQ(textOf(we), "abcabcabc");
    for (const ByteStyle &b : stylesOf(we))
        EXPECT_EQ(b.font, kRomanFont);
}

// ---------------------------------------------------------------- undo

TEST_F(Engine, ATypingRunIsOneStepAndASecondUndoRedoes)
{
    // With weDoUndo alone the history is one step deep. Tests that call make() without flags can
    // undo two steps in turn.
    WEReference we = make(300, weDoUndo);
    put(we, "Hello");
    for (char c : std::string(" world"))
        WEKey(c, 0, we);
    // Backspace joins the typing run instead of starting a step, so the one undo below takes back
    // both the six keys and the deletion.
    WEKey(8, 0, we);
    EXPECT_EQ(textOf(we), "Hello worl");
    ASSERT_EQ(WEUndo(we), noErr);
    EXPECT_EQ(textOf(we), "Hello");
    ASSERT_EQ(WEUndo(we), noErr);  // one step of history: this redoes
    EXPECT_EQ(textOf(we), "Hello worl");
}

TEST_F(Engine, UndoInfoNamesTheStepUndoWouldTake)
{
    WEReference we = make(300, weDoUndo);
    // Starts as true so that the check below shows the call writes false even when there is no
    // step to report.
    Boolean redo = kTrue;
    EXPECT_EQ(WEGetUndoInfo(&redo, we), weAKNone);
    EXPECT_FALSE(redo);
    for (char c : std::string("ab"))
        WEKey(c, 0, we);
    EXPECT_EQ(WEGetUndoInfo(&redo, we), weAKTyping) << "the typing run is still open";
    EXPECT_FALSE(redo);
    ASSERT_EQ(WEUndo(we), noErr);
    EXPECT_EQ(WEGetUndoInfo(&redo, we), weAKTyping);
    EXPECT_TRUE(redo) << "the next WEUndo redoes";
    WEClearUndo(we);
    // The redo pointer may be left out, and a null instance is answered with weAKNone.
    EXPECT_EQ(WEGetUndoInfo(nullptr, we), weAKNone);
    EXPECT_EQ(WEGetUndoInfo(nullptr, nullptr), weAKNone);
}

TEST_F(Engine, ActionBracketsMakeOneStep)
{
    WEReference we = make();
    put(we, "abc");
    EXPECT_EQ(WEBeginAction(we), noErr);
    // The text goes from "abc" to "Xabc" to "XabcY", and then all five bytes turn bold: three
    // edits that the single undo below takes back together.
    WESetSelection(0, 0, we);
    put(we, "X");
    WESetSelection(4, 4, we);
    put(we, "Y");
    // With weDoFace only the face is read, so the zero font, size and colour never reach the text.
    TextStyle ts{0, bold, 0, RGBColor{}};
    WESetSelection(0, 5, we);
    EXPECT_EQ(WESetStyle(weDoFace, &ts, we), noErr);
    EXPECT_EQ(WEEndAction(4, we), noErr);
    EXPECT_EQ(textOf(we), "XabcY");
    ASSERT_EQ(WEUndo(we), noErr);
    EXPECT_EQ(textOf(we), "abc");
    // Byte 1 is the "b", which was bold until the undo: styles go back along with the text.
    EXPECT_EQ(stylesOf(we)[1].face, 0);
    SInt32 s = -1, e = -1;
    WEGetSelection(&s, &e, we);
    EXPECT_EQ(std::pair(s, e), std::pair(3, 3)) << "the selection the action started from";
    ASSERT_EQ(WEUndo(we), noErr);  // the insertion of "abc", made outside a bracket
    EXPECT_EQ(textOf(we), "");
    WEGetSelection(&s, &e, we);
    EXPECT_EQ(std::pair(s, e), std::pair(0, 0));
}

// Undo gives back the selection that stood when the outermost bracket began,
// redo the one that stood before the undo (the action's last); steps outside
// brackets select the text they put back.
TEST_F(Engine, UndoingAnActionRestoresItsSelections)
{
    WEReference we = make(300, weDoUndo);
    put(we, "one two three");
    WESetSelection(4, 7, we);
    EXPECT_EQ(WEBeginAction(we), noErr);
    // A bracket inside a bracket. Ending the inner one must not close the step, because the "!"
    // added after it still belongs to the same action.
    EXPECT_EQ(WEBeginAction(we), noErr);
    WESetSelection(0, 3, we);
    put(we, "1");
    EXPECT_EQ(WEEndAction(weAKUnspecified, we), noErr);
    WESetSelection(8, 8, we);
    put(we, "!");
    WESetSelection(2, 6, we);
    EXPECT_EQ(WEEndAction(weAKUnspecified, we), noErr);
    // Replacing "one" with "1" gives "1 two three", and "!" at offset 8 falls between "th" and
    // "ree".
    ASSERT_EQ(textOf(we), "1 two th!ree");
    SInt32 s = -1, e = -1;
    ASSERT_EQ(WEUndo(we), noErr);
    EXPECT_EQ(textOf(we), "one two three");
    WEGetSelection(&s, &e, we);
    EXPECT_EQ(std::pair(s, e), std::pair(4, 7));
    // Moves the selection away between undo and redo, so the 2 to 6 found below must have been
    // saved by the undo and not simply left standing.
    WESetSelection(1, 1, we);
    ASSERT_EQ(WEUndo(we), noErr);  // one step only: this redoes
    EXPECT_EQ(textOf(we), "1 two th!ree");
    WEGetSelection(&s, &e, we);
    EXPECT_EQ(std::pair(s, e), std::pair(2, 6)) << "the selection that stood before the undo";
    // A plain edit still selects what its undo puts back.
    WESetSelection(2, 5, we);
    ASSERT_EQ(WEDelete(we), noErr);
    ASSERT_EQ(WEUndo(we), noErr);
    EXPECT_EQ(textOf(we), "1 two th!ree");
    WEGetSelection(&s, &e, we);
    EXPECT_EQ(std::pair(s, e), std::pair(2, 5));
}

TEST_F(Engine, EditsWithRecordingStoppedNeverMisplaceAnOlderStep)
{
    WEReference we = make();
    put(we, "abc");
    WESetSelection(3, 3, we);
    put(we, "def");  // the step to be undone: "def" at 3
    WEStopUndoRecording(we);
    WESetSelection(0, 0, we);
    put(we, "12345");  // moves "def" to 8
    WEBeginUndoRecording(we);
    // Undoing now must not remove bytes 3..6 ("45a"): the history is gone.
    EXPECT_EQ(WEUndo(we), weCantUndoErr);
    EXPECT_EQ(textOf(we), "12345abcdef");
    // A style change with recording stopped keeps the history in place.
    put(we, "!");
    // A style change moves no bytes, so the recorded insertion of "!" still stands where the step
    // says it does.
    WEStopUndoRecording(we);
    WESetSelection(0, 3, we);
    TextStyle ts{0, 0, 0, RGBColor{0xFFFF, 0, 0}};
    EXPECT_EQ(WESetStyle(weDoColor, &ts, we), noErr);
    WEBeginUndoRecording(we);
    ASSERT_EQ(WEUndo(we), noErr);
    EXPECT_EQ(textOf(we), "12345abcdef");
    // The colour was set while nothing was recorded, so the undo takes back the "!" and leaves the
    // red.
    EXPECT_EQ(stylesOf(we)[0].red, 0xFFFF);
}

TEST_F(Engine, ReadOnlyRefusesEdits)
{
    WEReference we = make(300, weDoReadOnly);
    EXPECT_EQ(WEInsert("x", 1, nullptr, nullptr, we), weReadOnlyErr);
    // WEKey returns nothing, so its refusal can be seen only in the length.
    WEKey('a', 0, we);
    EXPECT_EQ(WEGetTextLength(we), 0);
    // The call clears the flag and returns what it was before, 1, so the insertion that follows
    // goes through.
    EXPECT_EQ(WEFeatureFlag(weFReadOnly, weBitClear, we), 1);
    EXPECT_EQ(WEInsert("x", 1, nullptr, nullptr, we), noErr);
}

// ---------------------------------------------------------------- objects

std::map<std::string, int> gCalls;
Point gLastSize;
// Stays at -1 until objStream has run.
SInt16 gLastStreamDest = -1;

// Writes the size through the pointer, height first: 20 tall and 30 wide. It replaces the empty
// size that insert() passes.
OSErr objNew(Point *size, WEObjectReference)
{
    gCalls["new"]++;
    *size = Point{20, 30};
    return noErr;
}
// The data handle is released here, so this handler must run exactly once for each object. The
// tests count its calls to prove that.
OSErr objFree(WEObjectReference obj)
{
    gCalls["free"]++;
    DisposeHandle(WEGetObjectDataHandle(obj));
    return noErr;
}
OSErr objDraw(const Rect *r, WEObjectReference)
{
    gCalls["draw"]++;
    // Keeps the size of the rectangle the engine passed, for the test to compare with the size
    // objNew asked for.
    gLastSize = Point{SInt16(r->bottom - r->top), SInt16(r->right - r->left)};
    return noErr;
}
// Bit 0 of the modifiers tells the second click of a double click from a single one. The result is
// true only for the double click.
Boolean objClick(Point, EventModifiers mods, UInt32, WEObjectReference)
{
    gCalls[(mods & 1) ? "double" : "single"]++;
    return (mods & 1) != 0;
}
// Names the type of the data and, when there is a handle to fill, appends a copy of the object's
// bytes to it. The object keeps its own handle.
OSErr objStream(SInt16 dest, FlavorType *type, Handle out, WEObjectReference obj, DragRef)
{
    gLastStreamDest = dest;
    *type = WETag("Tobj");
    if (out) {
        EXPECT_EQ(PtrAndHand(*WEGetObjectDataHandle(obj), out, GetHandleSize(WEGetObjectDataHandle(obj))), noErr);
    }
    return noErr;
}

class Objects : public EngineTest {
protected:
    // The counters are globals and would carry over from the test before.
    void SetUp() override
    {
        EngineTest::SetUp();
        gCalls.clear();
    }
    // Handlers belong to one instance, so a second instance needs its own call. The casts hide the
    // signatures from the compiler: each function has to match the selector it is installed under.
    void install(WEReference we)
    {
        FlavorType t = WETag("Tobj");
        EXPECT_EQ(WEInstallObjectHandler(t, weNewHandler, reinterpret_cast<WEObjectHandlerProcPtr>(objNew), we), noErr);
        EXPECT_EQ(WEInstallObjectHandler(t, weDisposeHandler, reinterpret_cast<WEObjectHandlerProcPtr>(objFree), we), noErr);
        EXPECT_EQ(WEInstallObjectHandler(t, weDrawHandler, reinterpret_cast<WEObjectHandlerProcPtr>(objDraw), we), noErr);
        EXPECT_EQ(WEInstallObjectHandler(t, weClickHandler, reinterpret_cast<WEObjectHandlerProcPtr>(objClick), we), noErr);
        EXPECT_EQ(WEInstallObjectHandler(t, weStreamHandler, reinterpret_cast<WEObjectHandlerProcPtr>(objStream), we), noErr);
    }
    // The handle passes to the object and is released by the free handler, so the tests don't
    // dispose of it themselves.
    void insert(WEReference we, const char *data)
    {
        Handle h = NewHandle(Size(std::strlen(data)));
        std::memcpy(*h, data, std::strlen(data));
        ASSERT_EQ(WEInsertObject(WETag("Tobj"), h, Point{0, 0}, we), noErr);
    }
};

TEST_F(Objects, AnObjectIsOneCharacterSizedByItsNewHandler)
{
    WEReference we = make();
    install(we);
    put(we, "ab");
    insert(we, "data");
    put(we, "c");
    // In the text an object is the single byte 0x01. The literal is split because "\x01c" would be
    // read as one hex escape.
    EXPECT_EQ(textOf(we), std::string("ab\x01"
                                      "c",
                                      4));
    WEObjectReference obj = nullptr;
    // The search starts after the offset given: -1 takes in offset 0, while 2 skips the object at
    // 2 itself. With nothing left it returns -1 and clears the reference, which is why the object
    // is looked up again below.
    EXPECT_EQ(WEFindNextObject(-1, &obj, we), 2);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(WEFindNextObject(2, &obj, we), -1);
    EXPECT_EQ(obj, nullptr);
    WEFindNextObject(-1, &obj, we);
    EXPECT_EQ(WEGetObjectSize(obj).h, 30);
    EXPECT_EQ(WEGetObjectSize(obj).v, 20);
    EXPECT_EQ(WEGetObjectType(obj), WETag("Tobj"));
    EXPECT_EQ(WEGetObjectOwner(obj), we);
    int ref = 7;
    WESetObjectRefCon(obj, &ref);
    EXPECT_EQ(WEGetObjectRefCon(obj), &ref);
    // The line is at least as tall as the object.
    EXPECT_GE(WEGetHeight(0, 1, we), 20);
    WEUpdate(nullptr, we);
    EXPECT_GE(gCalls["draw"], 1);
    EXPECT_EQ(gLastSize.h, 30);
    // Styling, measuring and drawing must not make the object again.
    EXPECT_EQ(gCalls["new"], 1);
}

TEST_F(Objects, FreeRunsOnceWhenNeitherTextNorUndoHoldsTheObject)
{
    WEReference we = make();
    install(we);
    insert(we, "x");
    WESetSelection(0, 1, we);
    EXPECT_EQ(WEDelete(we), noErr);
    EXPECT_EQ(gCalls["free"], 0);  // the undo history holds it
    ASSERT_EQ(WEUndo(we), noErr);
    EXPECT_EQ(textOf(we), "\x01");
    EXPECT_EQ(gCalls["free"], 0);
    WEClearUndo(we);
    EXPECT_EQ(gCalls["free"], 0);  // the text holds it
    WESetSelection(0, 1, we);
    EXPECT_EQ(WEDelete(we), noErr);
    WEClearUndo(we);
    EXPECT_EQ(gCalls["free"], 1);
    // The second object is held by the text and by its own insertion step. Disposing of the
    // instance lets go of both, and the free handler must still run just once for it, which brings
    // the count to 2.
    insert(we, "y");
    forget(we);
    WEDispose(we);
    EXPECT_EQ(gCalls["free"], 2);
}

OSErr objFreeClearingUndo(WEObjectReference obj)
{
    // As an attachment's handler does: its owner's undo can no longer bring it back.
    WEClearUndo(WEGetObjectOwner(obj));
    // Comes last, because the owner is read from the object and must be asked for while the object
    // is whole.
    return objFree(obj);
}

// The handler calls WEClearUndo while the engine may itself be clearing the history, so the engine
// has to stand being entered again: a step that is being let go must not be released a second
// time. The exact counts check this for a cleared history, a replaced step and a disposed
// instance.
TEST_F(Objects, AFreeHandlerMayClearItsInstancesUndo)
{
    WEReference we = make();
    install(we);
    // Installed after install() for the same type and selector, so it takes the place of objFree.
    EXPECT_EQ(WEInstallObjectHandler(WETag("Tobj"), weDisposeHandler,
                           reinterpret_cast<WEObjectHandlerProcPtr>(objFreeClearingUndo), we), noErr);
    insert(we, "a");
    insert(we, "b");
    put(we, "text");
    // Each deletion takes the first character, "a" and then "b", so two separate steps hold one
    // object each.
    WESetSelection(0, 1, we);
    EXPECT_EQ(WEDelete(we), noErr);
    WESetSelection(0, 1, we);
    EXPECT_EQ(WEDelete(we), noErr);
    EXPECT_EQ(gCalls["free"], 0);
    WEClearUndo(we);
    EXPECT_EQ(gCalls["free"], 2);
    EXPECT_EQ(WEUndo(we), weCantUndoErr);
    // With one step of history, the next edit lets go of the older step's object.
    WEFeatureFlag(weFMultipleUndo, weBitClear, we);
    insert(we, "c");
    WESetSelection(0, 1, we);
    EXPECT_EQ(WEDelete(we), noErr);
    EXPECT_EQ(gCalls["free"], 2);  // the deletion step holds it
    put(we, "x");                  // and is replaced by this one
    EXPECT_EQ(gCalls["free"], 3);
    // The deletions left "text" with the insertion point at its start, where "c" came and went and
    // "x" was then put.
    EXPECT_EQ(textOf(we), "xtext");
    insert(we, "d");
    forget(we);
    WEDispose(we);
    EXPECT_EQ(gCalls["free"], 4);
}

TEST_F(Objects, TextTypedAfterTheLastObjectWentIsNoObject)
{
    // The empty text's style must not keep the freed object.
    WEReference we = make();
    install(we);
    insert(we, "x");
    WESetSelection(0, 1, we);
    EXPECT_EQ(WEDelete(we), noErr);
    WEClearUndo(we);
    EXPECT_EQ(gCalls["free"], 1);
    put(we, "ab");
    EXPECT_EQ(stylesOf(we)[0].object, nullptr);
    EXPECT_EQ(WECountLines(we), 1);
}

TEST_F(Objects, CopiedOutAsOneByteAndStreamedForTheSoup)
{
    WEReference we = make();
    install(we);
    put(we, "a");
    insert(we, "payload");
    Handle text = NewHandle(0), soup = NewHandle(0);
    ASSERT_EQ(WECopyRange(0, 2, text, nullptr, soup, we), noErr);
    // In the plain text the object is only its placeholder byte; its data travels in the soup.
    EXPECT_EQ(std::string(*text, size_t(GetHandleSize(text))), "a\x01");
    EXPECT_EQ(gLastStreamDest, weToSoup);
    // The soup brings the object back in another instance with the handler.
    WEReference other = make();
    install(other);
    ASSERT_EQ(WEInsert(*text, SInt32(GetHandleSize(text)), nullptr, soup, other), noErr);
    WEObjectReference obj = nullptr;
    // The placeholder at offset 1 became a real object again, with the data that objStream had
    // appended to the soup.
    ASSERT_EQ(WEFindNextObject(-1, &obj, other), 1);
    Handle data = WEGetObjectDataHandle(obj);
    EXPECT_EQ(std::string(*data, size_t(GetHandleSize(data))), "payload");
    DisposeHandle(text);
    DisposeHandle(soup);
}

TEST_F(Objects, ADoubleClickGoesToTheClickHandler)
{
    WEReference we = make();
    install(we);
    put(we, "ab");
    insert(we, "x");
    LongPoint p;
    WEGetPoint(2, 0, &p, nullptr, we);
    SInt16 h;
    // The height is needed to find the bottom of the line. The call before shows that it may be
    // left out.
    WEGetPoint(2, 0, &p, &h, we);
    // Five pixels above the line's bottom and ten to the right of the object's left edge, which is
    // well inside an object 20 tall and 30 wide.
    Point inside{SInt16(p.v + h - 5), SInt16(p.h + 10)};
    WEClick(inside, 0, 100, we);
    // The same place five ticks later makes a double click. The handler sees the first click as a
    // single one and the second as a double one, so each count is 1.
    WEClick(inside, 0, 105, we);
    EXPECT_EQ(gCalls["single"], 1);
    EXPECT_EQ(gCalls["double"], 1);
}

// ---------------------------------------------------------------- hooks and settings

int gErased = 0, gInverted = 0;
// A hook takes over the drawing from the engine, so besides counting it has to erase the rectangle
// itself.
OSErr eraseHook(const Rect *r, WEReference)
{
    gErased++;
    EraseRect(r);
    return noErr;
}
OSErr invertHook(RgnHandle rgn, WEReference)
{
    gInverted++;
    InvertRgn(rgn);
    return noErr;
}

TEST_F(Engine, EraseAndInvertHooksDrawTheBackgroundAndSelection)
{
    WEReference we = make();
    WEEraseProcPtr e = eraseHook;
    WEInvertProcPtr i = invertHook;
    EXPECT_EQ(WESetInfo(weEraseHook, &e, we), noErr);
    EXPECT_EQ(WESetInfo(weInvertHook, &i, we), noErr);
    put(we, "select me");
    WEActivate(we);
    // Inserting and activating may already have called the hooks, so only calls from the selection
    // and the update are counted.
    gErased = gInverted = 0;
    WESetSelection(0, 6, we);
    WEUpdate(nullptr, we);
    EXPECT_GT(gErased, 0);
    EXPECT_GT(gInverted, 0);
}

// A draw-text hook of the kind that marks tabs and returns: it keeps the
// engine's own hook and calls it, and places marks with the 'c2p ' hook.
struct SeenRun {
    std::string bytes;
    // Set when the bytes lie inside the engine's own text handle, which shows that the hook was
    // given the text itself and not a copy.
    bool inText;
    SInt16 penH;
    // The horizontal place of each tab in the run, in the port's coordinates.
    std::vector<SInt16> tabX;
};
std::vector<SeenRun> gRuns;
WEDrawTextProcPtr gKept = nullptr;

void markingHook(const char *text, SInt32 length, Fixed slop, SInt16 position, WEReference we)
{
    Point pen;
    // The pen is read before the engine's hook runs, because drawing moves it to the end of the
    // run.
    GetPen(&pen);
    gKept(text, length, slop, position, we);
    Handle h = WEGetText(we);
    SeenRun run{std::string(text, size_t(length)), text >= *h && text + length <= *h + GetHandleSize(h), pen.h, {}};
    WECharToPixelProcPtr c2p = nullptr;
    EXPECT_EQ(WEGetInfo(weCharToPixelHook, &c2p, we), noErr);
    for (SInt32 i = 0; i < length; i++)
        if (text[i] == '\t')
            run.tabX.push_back(SInt16(pen.h + c2p(text, length, slop, i, 0, position, pen.h, we)));
    gRuns.push_back(run);
}

TEST_F(Engine, ADrawHookSeesRunsWithTheirTabsAndReturnAndCanPlaceThem)
{
    WEReference we = make(400);
    put(we, "one\ttwo\rthree");
    // Fetched before the test's hook goes in. Afterwards the call would return markingHook itself,
    // which would then call itself without end.
    ASSERT_EQ(WEGetInfo(weDrawTextHook, &gKept, we), noErr);
    ASSERT_NE(gKept, nullptr);
    WEDrawTextProcPtr hook = markingHook;
    EXPECT_EQ(WESetInfo(weDrawTextHook, &hook, we), noErr);
    gRuns.clear();
    WEUpdate(nullptr, we);
    // A run ends after a tab, and a return stays with the run it closes: "one" with its tab, "two"
    // with its return, then "three".
    ASSERT_EQ(gRuns.size(), 3u);
    EXPECT_EQ(gRuns[0].bytes, "one\t");
    EXPECT_EQ(gRuns[1].bytes, "two\r");
    EXPECT_EQ(gRuns[2].bytes, "three");
    for (const SeenRun &r : gRuns)
        EXPECT_TRUE(r.inText);
    LongPoint tab;
    WEGetPoint(3, 0, &tab, nullptr, we);
    ASSERT_EQ(gRuns[0].tabX.size(), 1u);
    // Offset 3 is the tab, so the place the hook worked out must agree with the engine's own
    // answer for that offset.
    EXPECT_EQ(gRuns[0].tabX[0], tab.h);
}

TEST_F(Engine, CursorAndCaret)
{
    WEReference we = make(200, weDoUndo, 100);
    // Points are v then h. The view is 200 wide and 100 tall, so 50, 50 lies in it and 200 down,
    // 300 across lies outside both ways.
    Point inside{50, 50}, outside{200, 300};
    LocalToGlobal(&inside);
    LocalToGlobal(&outside);
    RgnHandle mouseRgn = NewRgn();
    // Starts far larger than the view, so any shrinking seen below is the engine's doing.
    SetRectRgn(mouseRgn, -32000, -32000, 32000, 32000);
    EXPECT_TRUE(WEAdjustCursor(inside, mouseRgn, we));
    Cursor now;
    Boolean visible;
    QDCurrentCursor(&now, &visible);
    CursHandle beam = GetCursor(iBeamCursor);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(std::memcmp(&now, *beam, sizeof now), 0);
    // The mouse region shrinks to the view, so the cursor is asked again on leaving it.
    Rect box;
    GetRegionBounds(mouseRgn, &box);
    EXPECT_LT(box.right - box.left, 300);
    EXPECT_FALSE(WEAdjustCursor(outside, nullptr, we));
    DisposeRgn(mouseRgn);
    // The state is 0 while no caret shows and 1 while one does. Hiding and showing change it
    // without touching the activation, and deactivating takes it back to 0.
    EXPECT_EQ(WEGetCaretState(we), 0);
    WEActivate(we);
    EXPECT_EQ(WEGetCaretState(we), 1);
    WEHideCaret(we);
    EXPECT_EQ(WEGetCaretState(we), 0);
    WEShowCaret(we);
    EXPECT_EQ(WEGetCaretState(we), 1);
    EXPECT_TRUE(WEIsActive(we));
    WEDeactivate(we);
    EXPECT_FALSE(WEIsActive(we));
    EXPECT_EQ(WEGetCaretState(we), 0);
}

TEST_F(Engine, InfoTagsAndUserInfo)
{
    WEReference we = make();
    int window = 0;
    // Only the address is stored and compared; nothing reads through it.
    SRefCon ref = &window;
    ASSERT_EQ(WESetInfo(weRefCon, &ref, we), noErr);
    SRefCon got = nullptr;
    ASSERT_EQ(WEGetInfo(weRefCon, &got, we), noErr);
    EXPECT_EQ(got, &window);
    SInt32 t = 230000;
    EXPECT_EQ(WESetInfo(weTranslucencyThreshold, &t, we), noErr);
    SInt32 tg = 0;
    EXPECT_EQ(WEGetInfo(weTranslucencyThreshold, &tg, we), noErr);
    EXPECT_EQ(tg, 230000);
    EXPECT_EQ(WEGetInfo(WETag("what"), &tg, we), weUndefinedSelectorErr);
    SInt32 v = 0;
    // A user tag is unknown until it has been set once, and asking for it earlier is an error
    // instead of a zero.
    EXPECT_EQ(WEGetUserInfo(WETag("icDT"), &v, we), weUndefinedSelectorErr);
    EXPECT_EQ(WESetUserInfo(WETag("icDT"), 42, we), noErr);
    EXPECT_EQ(WEGetUserInfo(WETag("icDT"), &v, we), noErr);
    EXPECT_EQ(v, 42);
}

TEST_F(Engine, TabsGoToTheNextStopWithTheTabHooks)
{
    WEReference we = make(400);
    put(we, "a\tb");
    LongPoint before, after;
    // The hooks go in after the text, so the text already there has to be measured again with
    // them.
    EXPECT_EQ(WEInstallTabHooks(we), noErr);
    EXPECT_EQ(WESetTabSize(50, we), noErr);
    WEGetPoint(2, 0, &after, nullptr, we);
    WEGetPoint(0, 0, &before, nullptr, we);
    // Offset 2 is the "b" after the tab. The "a" is narrower than 50 pixels, so the tab ends at
    // the first stop, 50 from the line's start.
    EXPECT_EQ(after.h - before.h, 50);
}

}  // namespace

namespace {

RgnHandle gRecorded = nullptr;
// Adds each piece to gRecorded, which must be a live region whenever this hook is installed, and
// then inverts it as the engine would have done.
OSErr recordingInvertHook(RgnHandle rgn, WEReference)
{
    UnionRgn(gRecorded, rgn, gRecorded);
    InvertRgn(rgn);
    return noErr;
}

// The pixels of the view rectangle, row by row.
std::vector<UInt32> viewPixels(const Rect &v)
{
    std::vector<UInt32> out;
    for (SInt16 y = v.top; y < v.bottom; y++)
        for (SInt16 x = v.left; x < v.right; x++) {
            // GetCPixel reads in the current port's coordinates, so the rectangle given has to be
            // in them too. The high bytes are packed as 0xRRGGBB for an easy comparison.
            RGBColor c;
            GetCPixel(x, y, &c);
            out.push_back(UInt32(c.red >> 8) << 16 | UInt32(c.green >> 8) << 8 | UInt32(c.blue >> 8));
        }
    return out;
}

}  // namespace

// A selection of many lines, its start in view: each line drawn shows its
// own part of the selection, as the region of the whole selection has it,
// both highlighted (active) and outlined (inactive).
TEST_F(Engine, ALongSelectionIsDrawnAsTheRegionOfTheWholeSelection)
{
    WEReference we = make(300, weDoOutlineHilite, 150);
    std::string text;
    std::vector<SInt32> starts;
    // Every fourth paragraph is long enough to wrap, so the selection covers lines of different
    // widths and its right edge is uneven.
    for (int i = 0; i < 120; i++) {
        starts.push_back(SInt32(text.size()));
        text += "line " + std::to_string(i) + (i % 4 ? " short\r" : " a longer line of words that wraps at the edge\r");
    }
    put(we, text);
    // Starts and ends inside a line, at paragraphs 60 and 110, so that the first and last lines
    // are only partly selected and the selection runs far below the view.
    const SInt32 from = starts[60] + 3, to = starts[110] + 2;
    LongPoint where;
    SInt16 lineHeight;
    WEGetPoint(from, 0, &where, &lineHeight, we);
    WEScroll(0, -(where.v - 50), we);  // its line 40 pixels below the view's top
    // The view that make() gives for 300 by 150: its corner is at 10, 10.
    const Rect view{10, 10, 160, 310};
    RgnHandle viewRgn = NewRgn(), want = NewRgn();
    RectRgn(viewRgn, &view);
    // Active, through an invert hook that records what it inverts.
    WEInvertProcPtr hook = recordingInvertHook;
    EXPECT_EQ(WESetInfo(weInvertHook, &hook, we), noErr);
    WEActivate(we);
    WESetSelection(from, to, we);
    // Asked for after the scroll, because the region lies where the text now stands. It is used
    // again for the outline below, so nothing may scroll in between.
    RgnHandle whole = WEGetHiliteRgn(from, to, we);
    SectRgn(whole, viewRgn, want);
    gRecorded = NewRgn();
    WEUpdate(nullptr, we);
    // Both regions are cut to the view before they are compared, as only what can be seen there
    // has to agree.
    SectRgn(gRecorded, viewRgn, gRecorded);
    // Two empty regions would be equal and prove nothing.
    EXPECT_FALSE(EmptyRgn(want)) << "the selection's start is in view";
    EXPECT_TRUE(EqualRgn(gRecorded, want));
    DisposeRgn(gRecorded);
    gRecorded = nullptr;
    // Inactive: the outline drawn line by line is the whole region's frame.
    WEInvertProcPtr none = nullptr;
    // A null hook gives the inverting back to the engine. This comes before WEDeactivate, since
    // gRecorded is now null and the recording hook could no longer add to it.
    EXPECT_EQ(WESetInfo(weInvertHook, &none, we), noErr);
    WEDeactivate(we);
    WEUpdate(nullptr, we);
    const std::vector<UInt32> outlined = viewPixels(view);
    // With the selection shrunk to one place in an inactive instance, the update draws the text
    // alone. The frame of the whole region is then drawn over it by hand, to be compared with the
    // pixels kept above.
    WESetSelection(from, from, we);
    WEUpdate(nullptr, we);
    RGBColor hilite;
    GetPortHiliteColor(GetWindowPort(window), &hilite);
    RGBForeColor(&hilite);
    RgnHandle saved = NewRgn();
    GetClip(saved);
    // The region reaches far below the view, so the frame is clipped to the view as the engine's
    // own drawing is.
    SetClip(viewRgn);
    FrameRgn(whole);
    SetClip(saved);
    EXPECT_TRUE(outlined == viewPixels(view)) << "the same pixels";
    for (RgnHandle r : {viewRgn, want, whole, saved})
        DisposeRgn(r);
}

// Plain text goes into the text straight from the caller's bytes; bytes
// taken from the engine's own text handle are still copied whole, wherever
// the gap is and however much the text grows.
TEST_F(Engine, InsertingBytesOfItsOwnTextCopiesThemFirst)
{
    WEReference we = make(2000);  // no line wraps
    const std::string start = "first line\rsecond line\r";
    put(we, start);
    std::string expected = start;
    for (int round = 0; round < 6; round++) {
        // Even rounds insert at the end and odd rounds at offset 3, so the gap lies in a different
        // place from one round to the next.
        const SInt32 at = round % 2 ? 3 : WEGetTextLength(we);
        WESetSelection(at, at, we);
        Handle h = WEGetText(we);
        const SInt32 length = WEGetTextLength(we);
        // The source lies inside the handle that is about to grow. Growth may move the block or
        // shift the bytes being read, so the engine has to copy them first. Each round adds all
        // bytes but the first: 23 become 45, then 89, and 1409 after the sixth.
        ASSERT_EQ(WEInsert(*h + 1, length - 1, nullptr, nullptr, we), noErr);
        // substr makes its own copy before the insertion, which is just what the engine is
        // expected to do.
        expected.insert(size_t(at), expected.substr(1));
        ASSERT_EQ(textOf(we), expected) << "round " << round;
    }
    // As no line wraps, there is one line for each return and one for what follows the last.
    EXPECT_EQ(WECountLines(we), 1 + SInt32(std::count(expected.begin(), expected.end(), '\r')));
}

// Fonts 0 and 1 draw with the Japanese faces while the system script is
// Japanese: widths measured then must not stand for the Roman faces after.
TEST_F(Engine, WidthsOfTheSystemFontFollowTheSystemScript)
{
    SetSystemLanguage(langJapanese);
    const WEFontMetrics &japanese = WEMetricsFor(0, 12, normal);
    EXPECT_TRUE(japanese.twoByte);
    // A lead byte has no width of its own: only together with its second byte does it make a
    // character.
    EXPECT_EQ(japanese.single[0x93], 0) << "a Shift_JIS lead byte";
    SetSystemLanguage(langEnglish);
    // The same three arguments as before. Only the system language has changed, so metrics kept by
    // font, size and face alone would give the Japanese widths again.
    const WEFontMetrics &roman = WEMetricsFor(0, 12, normal);
    EXPECT_FALSE(roman.twoByte);
    EXPECT_GT(roman.single[0x93], 0) << "a Mac Roman quotation mark";
    // The checks above don't stop the test when they fail, so the language is put back either way.
    ResetSystemLanguageFromLocale();
}
