// Keys, clicks and the cursor.
#include <algorithm>

#include "platform/events/events.h"
#include "platform/quickdraw/cursors.h"
#include "platform/quickdraw/fonts.h"
#include "platform/system/script.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/host/host.h"
#include "platform/system/date_time.h"
#include "platform/text_engine/char_classes.h"
#include "platform/text_engine/engine_instance.h"
#include "platform/text_engine/engine_core.h"
#include "platform/text_engine/engine_drawing.h"
#include "platform/text_engine/engine_drags.h"
#include "platform/text_engine/inline_input.h"
#include "platform/text_engine/line_layout.h"
#include "platform/text_engine/style_scrap.h"

namespace {

// Turns key presses, mouse presses and mouse positions into changes of an instance's selection,
// text, scrolling and cursor. WEKey takes one byte at a time and moves the selection, scrolls, or
// edits through typeBytes and deleteRange. WEClick offers a press to an embedded object first,
// then tries a drag, and last selects by caret position, word or line while the button stays down.
// Arrow keys and the mouse both select through moveSelection, which keeps caret and highlight in
// step. What one event leaves for the next (anchor, click count, pending lead byte, typing flag)
// is kept in the instance.
enum : SInt16 {
    kHome = 1,
    kEnter = 3,
    kEnd = 4,
    kBackspace = 8,
    kTab = 9,
    kPageUp = 11,
    kPageDown = 12,
    kReturn = 13,
    kEscape = 27,
    kLeft = 28,
    kRight = 29,
    kUp = 30,
    kDown = 31,
    kForwardDelete = 127,
};

// The word (a run of characters of one class) around an offset.
void wordAt(WEReference we, SInt32 offset, SInt32 *start, SInt32 *end)
{
    SInt32 len = we->text.length();
    // Gives the class of the character at `at` and, in `next`, the offset after it. Objects answer
    // -1 and punctuation -2 or less ('.' is 0x2E, so -48), which keeps both apart from the
    // positive classes that can form longer words.
    auto classAt = [&](SInt32 at, SInt32 *next) {
        SInt32 n = WENextChar(we, at);
        *next = n;
        if (we->runs.styleAt(at).object)
            return -1;
        UInt8 bytes[2] = {we->text.at(at), we->text.at(at + 1)};
        int c = WEWordClass(bytes, int(n - at));
        return c == 0 ? -2 - int(bytes[0]) : c;  // punctuation: each byte a word of its own kind
    };
    offset = WEAlignToChar(we, std::min(offset, len));
    if (len == 0) {
        *start = *end = 0;
        return;
    }
    // The character after the offset decides the word; at the end of the text there is none, so
    // the one before it does.
    SInt32 at = offset < len ? offset : WEPrevChar(we, offset);
    SInt32 next;
    int cls = classAt(at, &next);
    SInt32 s = at, e = next;
    // Only positive classes grow. An object or a punctuation character stays a word by itself,
    // even beside another of the same kind.
    if (cls != -1 && cls > -2) {
        while (s > 0) {
            SInt32 p = WEPrevChar(we, s), pn;
            if (classAt(p, &pn) != cls)
                break;
            s = p;
        }
        while (e < len) {
            SInt32 en;
            if (classAt(e, &en) != cls)
                break;
            e = en;
        }
    }
    *start = s;
    *end = e;
}

// Blanks a word move passes over: space, tab, the line break and the
// ideographic space.
bool blankAt(WEReference we, SInt32 at)
{
    const UInt8 b = we->text.at(at);
    // The character's width is checked first, so the single-byte blanks are compared only with
    // characters that are one byte long.
    if (WENextChar(we, at) - at == 2)
        return b == 0x81 && we->text.at(at + 1) == 0x40;
    return b == ' ' || b == '\t' || b == 0x0D;
}

// Option-Left: over the blanks before `from`, then to the start of the word
// before them.  Option-Right: over the blanks after `from`, then to the end of
// the word after them.
SInt32 wordMove(WEReference we, SInt32 from, bool right)
{
    const SInt32 len = we->text.length();
    SInt32 at = from, s = 0, e = 0;
    if (right) {
        // In "one two", a move right from 3 skips the space to 4 and ends at 7; a move left from 4
        // steps back to 3 and ends at 0.
        while (at < len && blankAt(we, at))
            at = WENextChar(we, at);
        if (at >= len)
            return len;
        wordAt(we, at, &s, &e);
        return e;
    }
    while (at > 0 && blankAt(we, WEPrevChar(we, at)))
        at = WEPrevChar(we, at);
    if (at <= 0)
        return 0;
    wordAt(we, WEPrevChar(we, at), &s, &e);
    return s;
}

// The range a press selects: an empty one at the offset for a single click, the word for a double
// click, and the laid-out line, not the paragraph, for three.
void unitAt(WEReference we, SInt32 offset, int clicks, SInt32 *start, SInt32 *end)
{
    if (clicks >= 3) {
        SInt32 line = WELineAt(we, offset);
        *start = we->lines[size_t(line)].start;
        *end = WELineEnd(we, line);
    } else if (clicks == 2) {
        wordAt(we, offset, start, end);
    } else {
        *start = *end = offset;
    }
}

// Moves the selection and redraws what changed.
void moveSelection(WEReference we, SInt32 start, SInt32 end)
{
    bool caretWasOn = we->caretOn;
    if (caretWasOn)
        WEDrawCaret(we, false);
    SInt32 oldStart = we->selStart, oldEnd = we->selEnd;
    if (WESetSelectionQuiet(we, start, end)) {
        // Redraw the difference of the old and new selections.
        SInt32 a = std::min(oldStart, we->selStart), b = std::max(oldEnd, we->selEnd);
        // With one end unchanged only the strip between the two positions of the other end needs
        // drawing: from 5..10 to 5..14 redraws 10..14, and from 3..9 to 6..9 redraws 3..6.
        if (oldStart == we->selStart)
            a = std::min(oldEnd, we->selEnd);
        else if (oldEnd == we->selEnd)
            b = std::max(oldStart, we->selStart);
        WERedrawRange(we, a, b);
    }
    if (WEFeature(we, weFAutoScroll))
        WEScrollToSelection(we);
    if (we->active && !we->caretHidden) {
        // The tick is reset as the caret is drawn, so its time on screen counts from this move.
        we->caretTick = TickCount();
        WEDrawCaret(we, true);
    }
}

// The horizontal position is measured afresh from `from` on each call; no column is remembered
// across a run of Up or Down keys. Moving above the first line gives 0, and below the last gives
// the text's length.
SInt32 verticalMove(WEReference we, SInt32 from, int lines)
{
    SInt32 line = WELineAt(we, from) + lines;
    if (line < 0)
        return 0;
    if (line >= SInt32(we->lines.size()))
        return we->text.length();
    SInt32 x = WEOffsetToX(we, WELineAt(we, from), from);
    return WEXToOffset(we, line, x, nullptr);
}

// A positive `dv` moves the text down, towards its beginning. With a view of 0..100 and text 250
// high, the top may lie between -150 and 0: at -100, a `dv` of -100 asks for -200, is held at
// -150, and scrolls by -50. Text shorter than the view stays at the view's top.
void scrollBy(WEReference we, SInt32 dv)
{
    // Keep the text inside the view: no scrolling above its top or past its end.
    SInt32 top = we->dest.top + dv;
    SInt32 height = we->dest.bottom - we->dest.top;
    SInt32 viewHeight = we->view.bottom - we->view.top;
    SInt32 lowest = we->view.top - std::max<SInt32>(0, height - viewHeight);
    top = std::clamp(top, lowest, we->view.top);
    WEScroll(0, top - we->dest.top, we);
}

// Puts the bytes in place of the selection as one span in the typing style. The style is read
// before the edit and stored again after it, so the next key goes on in the same style and may
// extend the same undo step.
void typeBytes(WEReference we, const char *bytes, SInt32 count)
{
    if (WEFeature(we, weFReadOnly)) {
        Host()->beep();
        return;
    }
    WEStyle style = WEStyleForTyping(we);
    WEScrap scrap(std::string(bytes, size_t(count)), {WEStyleSpan{count, style}});
    (void)WEReplaceSelection(we, scrap, weAKTyping);  // memFullErr at worst: the text is left as it was
    we->typingStyle = style;
    we->typingContinues = true;
}

// `continues` is the typing flag as it stood when the key arrived. It is put back after the
// selection is set and before the replacement, so that a run of deletions can share one undo step
// with the typing around it.
void deleteRange(WEReference we, SInt32 start, SInt32 end, bool continues)
{
    if (WEFeature(we, weFReadOnly)) {
        Host()->beep();
        return;
    }
    if (start >= end)
        return;
    WEStyle style = WEStyleForTyping(we);
    WESetSelectionQuiet(we, start, end);
    we->typingContinues = continues;
    (void)WEReplaceSelection(we, WEScrap(), weAKTyping);  // memFullErr at worst: the text is left as it was
    // What is typed next takes the style of the text that was deleted.
    we->typingStyle = style;
    we->typingStyleSet = true;
    we->typingContinues = true;
}

}  // namespace

// With Command held the field claims only the arrows, leaving other Command keys to the caller.
Boolean WEFieldTakesKey(SInt16 key, EventModifiers modifiers)
{
    if (!(modifiers & cmdKey))
        return true;
    const UInt8 k = UInt8(key);
    return k == kLeft || k == kRight || k == kUp || k == kDown;
}

void WEKey(SInt16 key, EventModifiers modifiers, WEReference we)
{
    if (!we)
        return;
    // While a composition is shown the keyboard is the input method's: its
    // keys (Return to commit, arrows between clauses) are not the text's.
    if (we->inSession)
        return;
    UInt8 k = UInt8(key);
    // Command or Control with an arrow: to the end of the line or the text.
    bool shift = modifiers & shiftKey, command = modifiers & (cmdKey | controlKey), option = modifiers & optionKey;
    // A lead byte is held back until its second byte arrives, so half a character never enters the
    // text: 0x82 and then 0xA0 go in as one two-byte character. A following byte below 0x40 cannot
    // complete a pair; the lead is dropped and that key is handled by itself.
    if (we->pendingLead >= 0) {
        char pair[2] = {char(we->pendingLead), char(k)};
        we->pendingLead = -1;
        if (k >= 0x40) {
            typeBytes(we, pair, 2);
            return;
        }
    }
    WEEndSessionForEdit(we);
    bool continues = we->typingContinues;
    switch (k) {
    case kLeft:
    case kRight:
    case kUp:
    case kDown: {
        SInt32 anchor = we->selStart, moving = we->selEnd;
        // An anchor equal to the selection's end means it was extended backwards, so its start is
        // the end that moves. From a caret at 8, Shift-Left gives 7..8 with the anchor at 8, and
        // the next one gives 6..8.
        if (shift && we->selStart != we->selEnd && we->anchorStart == we->selEnd) {
            anchor = we->selEnd;
            moving = we->selStart;
        }
        SInt32 from = moving;
        SInt32 to;
        // A plain Left or Right with text selected only collapses the selection to that side,
        // without moving a character further.
        if (!shift && we->selStart != we->selEnd && (k == kLeft || k == kRight) && !command && !option)
            to = k == kLeft ? we->selStart : we->selEnd;
        else if (k == kLeft)
            to = command  ? we->lines[size_t(WELineAt(we, from))].start
                 : option ? wordMove(we, from, false)
                          : WEPrevChar(we, from);
        else if (k == kRight) {
            if (command) {
                SInt32 line = WELineAt(we, from), end = WELineEnd(we, line);
                // A line's end includes its line break, and an offset past the break belongs to
                // the next line. For "abc" and a return starting at 0 the line's end is 4, so the
                // caret goes to 3. The comparison with the start keeps an empty last line from
                // looking at the break before it.
                to = (end > we->lines[size_t(line)].start && we->text.at(end - 1) == 0x0D) ? end - 1 : end;
            } else
                to = option ? wordMove(we, from, true) : WENextChar(we, from);
        } else if (k == kUp)
            to = command ? 0 : verticalMove(we, from, -1);
        else
            to = command ? we->text.length() : verticalMove(we, from, 1);
        if (shift) {
            moveSelection(we, std::min(anchor, to), std::max(anchor, to));
            we->anchorStart = we->anchorEnd = anchor;
        } else {
            moveSelection(we, to, to);
            we->anchorStart = we->anchorEnd = to;
        }
        return;
    }
    // These four keys scroll only and leave the selection alone. End asks for the text's whole
    // height and relies on the limit in scrollBy to stop at the last position allowed.
    case kHome: scrollBy(we, we->view.top - we->dest.top); return;
    case kEnd: scrollBy(we, -(we->dest.bottom - we->dest.top)); return;
    case kPageUp: scrollBy(we, we->view.bottom - we->view.top); return;
    case kPageDown: scrollBy(we, -(we->view.bottom - we->view.top)); return;
    // Without a selection the whole previous character goes, be it one byte or two; at the start
    // of the text nothing happens.
    case kBackspace:
        if (we->selStart != we->selEnd)
            deleteRange(we, we->selStart, we->selEnd, continues);
        else if (we->selStart > 0)
            deleteRange(we, WEPrevChar(we, we->selStart), we->selStart, continues);
        return;
    case kForwardDelete:
        if (we->selStart != we->selEnd)
            deleteRange(we, we->selStart, we->selEnd, continues);
        else if (we->selEnd < we->text.length())
            deleteRange(we, we->selStart, WENextChar(we, we->selStart), continues);
        return;
    case kEnter:
    case kEscape: return;
    default: break;
    }
    // Of the control codes that get this far, just tab and return are text.
    if (k < 0x20 && k != kTab && k != kReturn)
        return;
    WEStyle style = WEStyleForTyping(we);
    // The same byte value is a complete character in a font of another script, so it waits for a
    // second byte only when the typing font is Japanese.
    if (WEIsLeadByte(k) && QDFontScript(style.font) == smJapanese) {
        we->pendingLead = k;
        return;
    }
    char c = char(k);
    typeBytes(we, &c, 1);
}

// ---------------------------------------------------------------- clicks

namespace {

// The object whose box holds the point (local coordinates), and its offset.
WEObjectReference objectAt(WEReference we, Point pt, SInt32 *at)
{
    LongPoint lp{pt.v, pt.h};
    SInt32 offset = WEGetOffset(&lp, nullptr, we);
    // The offset found may lie on either side of an object, so the bytes after and before it are
    // both tried. The box stands on the baseline: a height of 32 with the baseline at 40 covers
    // rows 8 to 39.
    for (SInt32 o : {offset, offset - 1}) {
        if (o < 0 || o >= we->text.length())
            continue;
        WEObjectReference obj = we->runs.styleAt(o).object;
        if (!obj)
            continue;
        SInt32 line = WELineAt(we, o);
        const WELine &l = we->lines[size_t(line)];
        SInt32 left = we->dest.left + WEOffsetToX(we, line, o);
        SInt32 baseline = we->dest.top + l.top + l.ascent;
        if (pt.h >= left && pt.h < left + obj->size.h && pt.v >= baseline - obj->size.v && pt.v < baseline) {
            *at = o;
            return obj;
        }
    }
    return nullptr;
}

bool inView(WEReference we, Point p)
{
    return p.v >= we->view.top && p.v < we->view.bottom && p.h >= we->view.left && p.h < we->view.right;
}

}  // namespace

void WEClick(Point hitPt, EventModifiers modifiers, UInt32 clickTime, WEReference we)
{
    if (!we)
        return;
    WEEndSessionForEdit(we);
    GrafPtr saved;
    GetPort(&saved);
    if (we->port)
        SetPort(we->port);
    LongPoint lp{hitPt.v, hitPt.h};
    SInt32 offset = WEGetOffset(&lp, nullptr, we);
    // A repeated click must come within the double-click time and land on the same offset. The
    // count stops at 3, so further quick clicks go on selecting lines.
    if (clickTime - we->lastClickTime <= GetDblTime() && offset == we->lastClickOffset)
        we->clickCount = std::min(we->clickCount + 1, 3);
    else
        we->clickCount = 1;
    we->lastClickTime = clickTime;
    we->lastClickOffset = offset;

    SInt32 objOffset = -1;
    WEObjectReference obj = objectAt(we, hitPt, &objOffset);
    if (obj) {
        const WEObjectHandlers &h = WEHandlersOf(obj);
        EventModifiers mods = EventModifiers(modifiers & ~1u);
        if (we->clickCount >= 2)
            mods |= 1;  // a double click
        // A handler that returns true has used up the press, and the selection is left as it was.
        if (h.clickHandler && h.clickHandler(hitPt, mods, clickTime, obj)) {
            SetPort(saved);
            return;
        }
        // A Shift-click on an object goes on to the code below, which extends the selection over
        // it.
        if (!(modifiers & shiftKey)) {
            moveSelection(we, objOffset, objOffset + 1);
            we->anchorStart = objOffset;
            we->anchorEnd = objOffset + 1;
            // A press on an object that moves drags it, as a press on a
            // selection does: an icon is taken by its picture.
            Point global = hitPt;
            LocalToGlobal(&global);
            // WaitMouseMoved wants global coordinates and watches the mouse, so it is asked last,
            // once a drag is possible.
            if (WEFeature(we, weFDragAndDrop) && we->clickCount == 1 && WaitMouseMoved(global))
                WEDragSelection(we, hitPt, modifiers);
            SetPort(saved);
            return;
        }
    }

    // A press inside the selection that moves drags it.
    if (WEFeature(we, weFDragAndDrop) && we->selStart != we->selEnd && !(modifiers & shiftKey) && we->clickCount == 1 &&
        offset >= we->selStart && offset <= we->selEnd) {
        // The offset test alone would also accept a press in the empty space beside a selected
        // line, so the point must lie in the highlighted region itself.
        RgnHandle hilite = WEGetHiliteRgn(we->selStart, we->selEnd, we);
        bool inSelection = PtInRgn(hitPt, hilite);
        DisposeRgn(hilite);
        Point global = hitPt;
        LocalToGlobal(&global);
        if (inSelection && WaitMouseMoved(global)) {
            WEDragSelection(we, hitPt, modifiers);
            SetPort(saved);
            return;
        }
    }
    SInt32 us, ue;
    unitAt(we, offset, we->clickCount, &us, &ue);
    if (modifiers & shiftKey) {
        // Extend: the end of the selection away from the click stays.
        SInt32 stays = offset < we->selStart ? we->selEnd : we->selStart;
        we->anchorStart = we->anchorEnd = stays;
    } else {
        we->anchorStart = us;
        we->anchorEnd = ue;
    }
    // Taking the outer edges keeps the unit first clicked selected whichever way the mouse goes: a
    // double click on 10..14 dragged back to the word 4..7 selects 4..14.
    moveSelection(we, std::min(we->anchorStart, us), std::max(we->anchorEnd, ue));
    // Follow the mouse while the button stays down.
    while (WaitMouseUp()) {
        Point p;
        GetMouse(&p);
        if (!inView(we, p) && WEFeature(we, weFAutoScroll)) {
            // Each pass scrolls by at most 16 pixels, within the same limits as scrollBy. The
            // offset is looked up afterwards, so it refers to the text as scrolled.
            SInt32 dv = p.v < we->view.top ? 16 : p.v >= we->view.bottom ? -16 : 0;
            if (dv) {
                SInt32 height = we->dest.bottom - we->dest.top, viewHeight = we->view.bottom - we->view.top;
                SInt32 top = std::clamp(we->dest.top + dv, we->view.top - std::max<SInt32>(0, height - viewHeight),
                                        we->view.top);
                WEScroll(0, top - we->dest.top, we);
            }
        }
        LongPoint mp{p.v, p.h};
        SInt32 o = WEGetOffset(&mp, nullptr, we);
        SInt32 s, e;
        unitAt(we, o, we->clickCount, &s, &e);
        moveSelection(we, std::min(we->anchorStart, s), std::max(we->anchorEnd, e));
        // The instance's own click loop can end the tracking by returning false.
        if (we->clickLoop && !we->clickLoop(we))
            break;
    }
    SetPort(saved);
}

// Sets the I-beam when the global point lies in the view. Outside it returns false, leaving cursor
// and region untouched for the caller to deal with.
Boolean WEAdjustCursor(Point mouseLoc, RgnHandle mouseRgn, WEReference we)
{
    if (!we)
        return false;
    GrafPtr saved;
    GetPort(&saved);
    if (we->port)
        SetPort(we->port);
    Point local = mouseLoc;
    GlobalToLocal(&local);
    Rect v;
    WELongRectToRect(&we->view, &v);
    bool inside = PtInRect(local, &v);
    if (inside) {
        CursHandle beam = GetCursor(iBeamCursor);
        if (beam)
            SetCursor(*beam);
        if (mouseRgn) {
            // The cursor stays the I-beam while the mouse stays in the view.
            RgnHandle r = NewRgn();
            RectRgn(r, &v);
            // The view is in local coordinates and `mouseRgn` in global ones; where local (0, 0)
            // falls on the screen is the distance to shift by.
            Point origin{0, 0};
            LocalToGlobal(&origin);
            OffsetRgn(r, origin.h, origin.v);
            SectRgn(mouseRgn, r, mouseRgn);
            DisposeRgn(r);
        }
    }
    SetPort(saved);
    return inside;
}
