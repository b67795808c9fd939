// Random edit scripts against a plain reference model: the text as a list of
// cells (byte, style, object), the undo history as whole snapshots taken
// before and after each step.  After every operation the engine's text,
// styles and selection must be the model's, and no object may be freed while
// the model could still bring it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/memory/memory.h"
#include "tests/platform/text_engine/engine_fixture.h"

using namespace te_test;

namespace {

// One byte of text with its attributes, or one object. The equality test takes in every field, so
// a pure colour or face change counts as a difference when steps are compared. Point size is left
// out; the script passes 12 wherever it sets one.
struct Cell {
    UInt8 byte;
    SInt16 font;
    Style face;
    UInt16 red;
    int object;  // 0 for text
    bool operator==(const Cell &o) const
    {
        return byte == o.byte && font == o.font && face == o.face && red == o.red && object == o.object;
    }
};
using Doc = std::vector<Cell>;

// Objects made by the script: their data handle holds their number.
std::map<int, int> gFrees;
// Lets compare() translate the engine's references into the model's numbers. Entries must go when
// the object is freed, because a later object could get the same address.
std::map<WEObjectReference, int> gIds;

// The engine calls this when it lets go of an object. The number has to be read before the handle
// is disposed. A script makes at most 60 objects, one per operation, so the number fits in the
// single byte.
OSErr freeObject(WEObjectReference obj)
{
    Handle h = WEGetObjectDataHandle(obj);
    int id = h ? int(**h) : -1;
    gFrees[id]++;
    gIds.erase(obj);
    DisposeHandle(h);
    return noErr;
}

// A step of an action bracket also holds the selection undoing it gives back.
struct Step {
    Doc before, after;
    bool bracketed = false;
    SInt32 selStart = 0, selEnd = 0;
};

// The plain model.
struct Model {
    Doc doc;
    SInt32 selStart = 0, selEnd = 0;
    std::vector<Step> undo, redo;
    // typingContinues says the next key may still join the last one, and open says there is a step
    // to join. Both are needed: keys typed while recording is stopped leave the first true with no
    // step open.
    bool open = false, openTyping = false, typingContinues = false;
    Doc openBefore;
    bool openBracketed = false;
    int depth = 0;
    // Selection at the start of the bracket. closeStep() copies it into every step, but undoStep()
    // reads it only from bracketed ones.
    SInt32 actionSelStart = 0, actionSelEnd = 0;
    bool stopped = false;
    bool multiple = true;

    bool twoByteFont(const Cell &c) const { return c.object == 0 && c.font == kJapaneseFont; }
    // Character starts, scanning from the start.
    std::vector<SInt32> boundaries() const
    {
        // The scan has to begin at 0 because a second byte can also lie in the lead range: 93 FA
        // 96 7B gives 0, 2, 4, while a scan from 1 would pair FA with 96. A lead byte followed by
        // an object or by another font, face or colour counts as one character.
        std::vector<SInt32> b;
        SInt32 i = 0, n = SInt32(doc.size());
        while (i < n) {
            b.push_back(i);
            const Cell &c = doc[size_t(i)];
            bool lead = (c.byte >= 0x81 && c.byte <= 0x9F) || (c.byte >= 0xE0 && c.byte <= 0xFC);
            if (twoByteFont(c) && lead && i + 1 < n && doc[size_t(i) + 1].font == c.font &&
                doc[size_t(i) + 1].face == c.face && doc[size_t(i) + 1].red == c.red && doc[size_t(i) + 1].object == 0)
                i += 2;
            else
                i += 1;
        }
        // The end of the text is always included, so an empty document yields {0} and callers can
        // index or step back without a check.
        b.push_back(n);
        return b;
    }
    // Finds the common prefix p and suffix s; the changed part is [p, size - s) on each side. The
    // suffix may not overlap the prefix: for "aa" and "aaa", p is 2 and s is 0, so the change is
    // an insertion at 2.
    static void diff(const Doc &b, const Doc &a, SInt32 *p, SInt32 *s)
    {
        SInt32 shorter = SInt32(std::min(b.size(), a.size()));
        *p = 0;
        while (*p < shorter && b[size_t(*p)] == a[size_t(*p)])
            (*p)++;
        *s = 0;
        while (*s < shorter - *p && b[b.size() - 1 - size_t(*s)] == a[a.size() - 1 - size_t(*s)])
            (*s)++;
    }
    // Ends the open step, if there is one, and moves it to the undo list. It ends a run of typing
    // even when no step is open.
    void closeStep()
    {
        typingContinues = false;
        if (!open)
            return;
        open = false;
        SInt32 p, s;
        diff(openBefore, doc, &p, &s);
        // Both changed parts are empty, so the text is back where it began, as after typing a
        // letter and erasing it. Such a step is not kept, though redo was already cleared by its
        // edits.
        if (p == SInt32(openBefore.size()) - s && p == SInt32(doc.size()) - s)
            return;
        undo.push_back(Step{openBefore, doc, openBracketed, actionSelStart, actionSelEnd});
        if (!multiple && undo.size() > 1)
            undo.erase(undo.begin(), undo.end() - 1);
    }
    // Every recorded or unrecorded change of [lo, lo + oldLen) to `with`.
    void edit(SInt32 lo, SInt32 oldLen, const Doc &with, bool typing)
    {
        // Unrecorded edits that change bytes or length make the offsets in the stored steps
        // useless, so both lists go. A pure style change keeps every offset valid, and the history
        // survives it.
        if (stopped) {
            closeStep();
            bool textChanges = SInt32(with.size()) != oldLen;
            for (SInt32 i = 0; !textChanges && i < oldLen; i++)
                textChanges = doc[size_t(lo + i)].byte != with[size_t(i)].byte;
            if (textChanges) {
                undo.clear();
                redo.clear();
            }
        } else {
            // Inside a bracket every edit joins the open step. Outside, only typing joins, and
            // only if the last edit was typing too and the selection has not been changed since.
            bool merge = open && (depth > 0 || (typing && typingContinues && openTyping));
            if (!merge) {
                closeStep();
                open = true;
                openTyping = depth == 0 && typing;
                openBracketed = depth > 0;
                openBefore = doc;
            }
            // Any recorded edit drops redo, including one that merges into an open step.
            redo.clear();
        }
        doc.erase(doc.begin() + lo, doc.begin() + lo + oldLen);
        doc.insert(doc.begin() + lo, with.begin(), with.end());
        // A single edit outside a bracket is a complete step. Typing stays open so that later keys
        // can join it.
        if (!stopped && depth == 0 && !typing)
            closeStep();
    }
    bool setSelection(SInt32 a, SInt32 b)
    {
        if (a > b)
            std::swap(a, b);
        bool changed = a != selStart || b != selEnd;
        selStart = a;
        selEnd = b;
        // Only a real change breaks a typing run; setting the same selection again does not.
        // Callers that model typing must therefore set the flag back to true after moving the
        // caret.
        if (changed)
            typingContinues = false;
        return changed;
    }
    void replaceSelection(const Doc &with, bool typing)
    {
        bool cont = typingContinues;
        typingContinues = cont;
        edit(selStart, selEnd - selStart, with, typing);
        SInt32 at = selStart + SInt32(with.size());
        setSelection(at, at);
    }
    // Takes the last undo step or, when there are none, the last redo step. With steps A and B,
    // four calls revert B, revert A, reapply A and revert A again. An open step is closed first,
    // so it is the one undone.
    bool undoStep()
    {
        closeStep();
        std::vector<Step> *from = !undo.empty() ? &undo : !redo.empty() ? &redo : nullptr;
        if (!from)
            return false;
        std::vector<Step> *to = from == &undo ? &redo : &undo;
        Step st = from->back();
        from->pop_back();
        SInt32 p, s;
        diff(st.before, st.after, &p, &s);
        // Only the changed part comes from the step; the text around it comes from the current
        // document. Style changes made there while recording was stopped thus survive the undo.
        Doc result(doc.begin(), doc.begin() + p);
        result.insert(result.end(), st.before.begin() + p, st.before.end() - s);
        result.insert(result.end(), doc.end() - s, doc.end());
        // The reverse step restores the document as it is now, with the current selection, so this
        // must be pushed before doc and the selection are overwritten.
        to->push_back(Step{doc, result, st.bracketed, selStart, selEnd});
        if (!multiple && to == &undo && undo.size() > 1)
            undo.erase(undo.begin(), undo.end() - 1);
        doc = result;
        // A bracket's step gives back the selection it holds, any other the
        // restored range; the ends are moved back onto character starts
        // inside the text.
        std::vector<SInt32> b = boundaries();
        // Largest character start not after the offset, in the restored text. Deleting 83 4A from
        // 83 4A 83 69 differs at p = 1 with s = 1, so undo would select 1 to 3, inside characters;
        // this moves it to 0 to 2.
        auto down = [&](SInt32 o) {
            return *(std::upper_bound(b.begin(), b.end(), std::min(o, SInt32(doc.size()))) - 1);
        };
        selStart = down(st.bracketed ? st.selStart : p);
        selEnd = down(st.bracketed ? st.selEnd : SInt32(st.before.size()) - s);
        return true;
    }
    // Objects the model could still show: in the text, or in what a step
    // changes (outside that, a step's snapshots repeat the text of its time).
    std::set<int> reachable() const
    {
        std::set<int> ids;
        auto add = [&](const Doc &d, SInt32 from, SInt32 to) {
            for (SInt32 i = from; i < to; i++)
                if (d[size_t(i)].object)
                    ids.insert(d[size_t(i)].object);
        };
        auto addStep = [&](const Doc &b, const Doc &a) {
            SInt32 p, s;
            diff(b, a, &p, &s);
            add(b, p, SInt32(b.size()) - s);
            add(a, p, SInt32(a.size()) - s);
        };
        add(doc, 0, SInt32(doc.size()));
        // The open step is not in either list yet, but an object it deleted can still come back.
        if (open)
            addStep(openBefore, doc);
        for (const auto *stack : {&undo, &redo})
            for (const Step &st : *stack)
                addStep(st.before, st.after);
        return ids;
    }
};

// The script picks from these tables with literal counts (6, 4 and 3), which must change along
// with the tables.
const char *kRoman[] = {"a", "bc", "word ", "\r", "xyz\r", "  "};
const char *kJapanese[] = {"\x82\xA0", "\x93\xFA\x96\x7B", "\x81\x42", "\x83\x4A\x83\x69"};
const UInt16 kReds[] = {0, 0x8000, 0xFFFF};

class UndoModel : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        gFrees.clear();
        gIds.clear();
    }

    Doc cellsFor(const std::string &bytes, SInt16 font, Style face, UInt16 red)
    {
        Doc d;
        for (char c : bytes)
            d.push_back(Cell{UInt8(c), font, face, red, 0});
        return d;
    }

    void compare(WEReference we, const Model &m, const std::string &what)
    {
        std::string text = textOf(we);
        std::vector<ByteStyle> styles = stylesOf(we);
        // The sizes must match before the loop may index both sides. A failed ASSERT leaves only
        // this function, so the caller has to test HasFatalFailure() itself.
        ASSERT_EQ(text.size(), m.doc.size()) << what;
        for (size_t i = 0; i < m.doc.size(); i++) {
            const Cell &c = m.doc[i];
            ASSERT_EQ(UInt8(text[i]), c.byte) << what << " at " << i;
            ASSERT_EQ(styles[i].font, c.font) << what << " at " << i;
            ASSERT_EQ(styles[i].face, c.face) << what << " at " << i;
            ASSERT_EQ(styles[i].red, c.red) << what << " at " << i;
            int id = styles[i].object ? gIds[styles[i].object] : 0;
            ASSERT_EQ(id, c.object) << what << " at " << i;
        }
        SInt32 s, e;
        WEGetSelection(&s, &e, we);
        ASSERT_EQ(s, m.selStart) << what;
        ASSERT_EQ(e, m.selEnd) << what;
        std::set<int> live = m.reachable();
        // Catches objects freed too early. Those freed too late or twice show up in the count at
        // the end of runScript().
        for (const auto &[id, n] : gFrees)
            ASSERT_EQ(live.count(id), 0u) << what << ": object " << id << " freed while the model can show it";
    }

    void runScript(unsigned seed, bool multiple)
    {
        std::mt19937 rng(seed);
        gFrees.clear();
        gIds.clear();
        WEReference we = make(200, weDoUndo | (multiple ? UInt32(weDoMultipleUndo) : 0u));
        EXPECT_EQ(WEInstallObjectHandler(WETag("Test"), weDisposeHandler, reinterpret_cast<WEObjectHandlerProcPtr>(freeObject),
                               we), noErr);
        Model m;
        m.multiple = multiple;
        int nextObject = 1;
        // The plain remainder keeps a seed's draws the same with every standard library, which the
        // library distributions would not. An added or removed draw changes the rest of the
        // script.
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        for (int op = 0; op < 60; op++) {
            std::string what = "seed " + std::to_string(seed) + " op " + std::to_string(op);
            int kind = pick(12);
            // Taken before the operation; select and backspace both rely on these offsets.
            std::vector<SInt32> b = m.boundaries();
            if (kind == 0) {  // select
                // The ends may come in either order; both the engine and the model get them
                // unsorted.
                SInt32 x = b[size_t(pick(int(b.size())))], y = b[size_t(pick(int(b.size())))];
                m.setSelection(x, y);
                WESetSelection(x, y, we);
                what += " select";
            } else if (kind <= 2) {  // insert styled text
                bool jp = pick(2);
                std::string t = jp ? kJapanese[pick(4)] : kRoman[pick(6)];
                SInt16 font = jp ? kJapaneseFont : kRomanFont;
                UInt16 red = kReds[pick(3)];
                Handle st = styleScrap(SInt32(t.size()), font, 0, 12, red);
                ASSERT_EQ(WEInsert(t.data(), SInt32(t.size()), st, nullptr, we), noErr);
                DisposeHandle(st);
                m.replaceSelection(cellsFor(t, font, 0, red), false);
                what += " insert";
            } else if (kind == 3) {  // delete
                ASSERT_EQ(WEDelete(we), noErr);
                if (m.selStart != m.selEnd)
                    m.replaceSelection(Doc(), false);
                what += " delete";
            } else if (kind == 4) {  // style
                Style face = Style(pick(2) ? bold : 0);
                UInt16 red = kReds[pick(3)];
                TextStyle ts{0, face, 12, RGBColor{red, 0, 0}};
                WEStyleMode mode =
                    pick(2) ? WEStyleMode(weDoColor) : WEStyleMode(weDoFace | weDoReplaceFace | weDoColor);
                ASSERT_EQ(WESetStyle(mode, &ts, we), noErr);
                if (m.selStart != m.selEnd) {
                    Doc with(m.doc.begin() + m.selStart, m.doc.begin() + m.selEnd);
                    for (Cell &c : with) {
                        // The model expects objects to keep their style when the range around them
                        // is restyled.
                        if (c.object)
                            continue;
                        c.red = red;
                        if (mode & weDoReplaceFace)
                            c.face = face;
                    }
                    SInt32 s = m.selStart, e = m.selEnd;
                    // Calls edit() directly because replaceSelection() would collapse the
                    // selection, and a style change must leave the range selected.
                    m.edit(s, e - s, with, false);
                    m.selStart = s;
                    m.selEnd = e;
                }
                what += " style";
            } else if (kind == 5) {  // object
                int id = nextObject++;
                Handle h = NewHandle(1);
                **h = char(id);
                TextStyle ts;
                WEStyleMode mode = weDoAll;
                // The style is asked of the engine rather than predicted, and before the
                // insertion, while the old selection still stands.
                WEContinuousStyle(&mode, &ts, we);
                Point size{14, 20};
                ASSERT_EQ(WEInsertObject(WETag("Test"), h, size, we), noErr);
                WEObjectReference obj = nullptr;
                SInt32 s;
                WEGetSelection(&s, nullptr, we);
                // The caret now follows the object, which is at s - 1, so the search starts one
                // before it: for a caret at 5 the object is at 4 and the start is 3.
                WEFindNextObject(s - 2, &obj, we);
                gIds[obj] = id;
                Doc with{Cell{0x01, ts.tsFont, ts.tsFace, ts.tsColor.red, id}};
                m.replaceSelection(with, false);
                what += " object";
            } else if (kind == 6) {  // typed keys
                TextStyle ts;
                WEStyleMode mode = weDoAll;
                WEContinuousStyle(&mode, &ts, we);
                if (pick(3) == 0) {
                    WEKey(8, 0, we);
                    bool cont = m.typingContinues;
                    if (m.selStart != m.selEnd) {
                        m.typingContinues = cont;
                        m.edit(m.selStart, m.selEnd - m.selStart, Doc(), true);
                        m.setSelection(m.selStart, m.selStart);
                        m.typingContinues = true;
                    } else if (m.selStart > 0) {
                        // Backspace removes a whole character: with 82 A0 61 in the Japanese font
                        // and the caret at 2, prev is 0 and both bytes go. At offset 0 nothing
                        // changes.
                        auto it = std::lower_bound(b.begin(), b.end(), m.selStart);
                        SInt32 prev = *(it - 1);
                        m.edit(prev, m.selStart - prev, Doc(), true);
                        m.setSelection(prev, prev);
                        m.typingContinues = true;
                    }
                    what += " backspace";
                } else {
                    std::string t =
                        ts.tsFont == kJapaneseFont ? kJapanese[pick(4)] : std::string(1, char('a' + pick(26)));
                    // The engine gets a two-byte character as separate key calls, while the model
                    // makes one edit of the whole string. They agree only if the engine joins the
                    // bytes into one step.
                    for (char c : t)
                        WEKey(SInt16(UInt8(c)), 0, we);
                    bool cont = m.typingContinues;
                    m.typingContinues = cont;
                    m.replaceSelection(cellsFor(t, ts.tsFont, ts.tsFace, ts.tsColor.red), true);
                    m.typingContinues = true;
                    what += " type";
                }
            } else if (kind == 7) {  // brackets
                // A bracket is opened only at depth 0, so the script never nests them. The other
                // operations, undo and recording changes included, can fall inside one.
                if (m.depth == 0 && pick(2)) {
                    EXPECT_EQ(WEBeginAction(we), noErr);
                    // Typing done before the bracket must become its own step, or the bracket's
                    // edits would merge into it.
                    m.closeStep();
                    m.actionSelStart = m.selStart;
                    m.actionSelEnd = m.selEnd;
                    m.depth++;
                    what += " begin";
                } else if (m.depth > 0) {
                    EXPECT_EQ(WEEndAction(weAKUnspecified, we), noErr);
                    if (--m.depth == 0)
                        m.closeStep();
                    what += " end";
                }
            } else if (kind <= 9) {  // undo
                OSErr err = WEUndo(we);
                bool did = m.undoStep();
                // The engine must report success exactly when the model had a step to take.
                ASSERT_EQ(err == noErr, did) << what;
                what += " undo";
            } else if (kind == 10) {  // recording
                if (m.stopped) {
                    WEBeginUndoRecording(we);
                    m.stopped = false;
                } else {
                    WEStopUndoRecording(we);
                    m.closeStep();
                    m.stopped = true;
                }
                what += " recording";
            } else {  // copy and paste inside (styles and objects go through the scrap)
                what += " nothing";
            }
            compare(we, m, what);
            if (HasFatalFailure())
                return;
        }
        // A script may end inside a bracket, so it is closed before the engine is disposed.
        while (m.depth > 0) {
            EXPECT_EQ(WEEndAction(weAKUnspecified, we), noErr);
            m.depth--;
        }
        forget(we);
        WEDispose(we);
        // With text and history gone, each object must have been freed exactly once: 0 means a
        // leak, 2 a double release.
        for (int id = 1; id < nextObject; id++)
            EXPECT_EQ(gFrees[id], 1) << "object " << id << " of seed " << seed;
    }
};

TEST_F(UndoModel, RandomScriptsWithMultipleUndo)
{
    // The loop tests for fatal failures because an ASSERT inside runScript() does not end the
    // test.
    for (unsigned seed = 1; seed <= 120 && !HasFatalFailure(); seed++)
        runScript(seed, true);
}

TEST_F(UndoModel, RandomScriptsWithOneStep)
{
    // Here the history keeps one step, so repeated undo switches between two states. The seeds
    // differ from the other test's, so a message's seed tells which mode failed.
    for (unsigned seed = 1000; seed <= 1080 && !HasFatalFailure(); seed++)
        runScript(seed, false);
}

}  // namespace
