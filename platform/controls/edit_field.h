// A small single-line text editor for edit-text controls: the text (bytes in
// the system script, never split inside a two-byte character), the
// selection, horizontal scrolling, the caret, password masking, keys and
// mouse selection.  Drawing and measuring go through QuickDraw in the current
// port with the font already set.
#pragma once

#include <string>

#include "platform/quickdraw/qd_types.h"
#include "platform/toolbox_types.h"

struct EditField {
    std::string text;   // what the user sees (clear text for passwords)
    long selStart = 0;  // byte offsets, selStart <= selEnd
    long selEnd = 0;
    long anchor = 0;        // the fixed end of a selection made by shift-keys or a drag
    SInt16 scrollH = 0;     // pixels of text scrolled off to the left
    bool password = false;  // shows a bullet per character
    bool japanese = false;  // the text is Shift_JIS
    bool caretOn = true;    // blink phase
    UInt32 caretTick = 0;   // TickCount of the last blink change
    long maxBytes = 32767;  // longest text kept
    UInt32 clickTick = 0;   // the last click, for double clicks
    long clickAt = -1;
    // An input method's composition, shown in place of the selection until
    // it is committed (then it arrives as typed text) or given up.
    std::string composition;
    long compositionCaret = 0;      // byte offset in the composition
    long compositionSelection = 0;  // bytes of its converted clause after the caret
};

// The text as drawn: the text itself, or one bullet per character.
std::string EFDisplayText(const EditField &f);
// Character-boundary helpers: the start of the character before / after `at`.
long EFPrevBoundary(const EditField &f, long at);
long EFNextBoundary(const EditField &f, long at);
// Replaces the text (selection at the end, no scrolling).
void EFSetText(EditField &f, const std::string &bytes);
// Sets the selection, clamped and moved onto character boundaries.
void EFSetSelection(EditField &f, long start, long end);
// Replaces the selection with `bytes` (cut to maxBytes); the caret follows.
void EFInsert(EditField &f, const std::string &bytes);
// A key: printable bytes are inserted (a lead byte waits for its second byte
// in `pending`), Backspace (8) and forward delete (0x7F) remove, arrows (28,
// 29) and Home/End (1, 4) move (with Shift: extend; with Command or Control
// the arrows go to the ends, with Option by words, over the blanks before
// the word).  True when it changed the text or the selection.
bool EFKey(EditField &f, UInt8 charCode, UInt16 modifiers, std::string &pending);
// The word around `at`: a run of characters of one class as the text
// engine's words have them (letters and digits; hiragana; katakana; kanji),
// the one at `at` or else the one ending there (a two-byte character is
// never split); an empty run between blanks or signs.
void EFWordAt(const EditField &f, long at, long *start, long *end);
// The byte offset nearest to a horizontal position inside the field's text
// box of `left` (in the current port's font).
long EFOffsetAt(const EditField &f, SInt16 left, SInt16 h);
// Draws the text, selection and caret into `box` (clipped to it) of the
// current port; `active` shows the selection in the hilite colour, else
// as an outline-free grey.
void EFDraw(EditField &f, const Rect &box, bool active, bool focused);
// Shows a composition (bytes in the field's script, caret and clause as byte
// offsets in it); an empty one ends it.
void EFSetComposition(EditField &f, const std::string &bytes, long caret, long clause);
// The horizontal position of the caret (in the composition while there is
// one) from the text's left, for placing the input method's window.
SInt16 EFCaretX(const EditField &f);
// Keeps the caret inside the visible width.
void EFScrollToCaret(EditField &f, SInt16 width);
