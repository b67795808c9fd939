// The find bar of a read window: a bar under the toolbar with a label, a
// one-line field and a hit count.  What the field holds is the window's find
// text; every occurrence of it in the pane is underlined in a colour of its
// own (matching ignores ASCII case, takes characters drawn alike as one, as
// Find does: foundation/text_alike.h, and never starts inside a two-byte
// character) while the selection stays where it is.
#pragma once

#include "shell/read_window_record.h"

// The texts of the bars (string list 130): the find label, the count's
// prefix, the patch bar's label.
enum : SInt16 { kWinRedBarFnd = 18, kWinRedBarCnt = 19, kWinRedBarPch = 22 };
void WinRedBarLbl(Str255 out, SInt16 item);
// A label's width in the application font at 12 points.
SInt16 WinRedBarLblWid(SInt16 item);
// The window grown (delta > 0) or shrunk by a bar's height: what lies below
// the toolbar moves with it and the window is laid out again.
void WinRedBarRsz(WindowRef window, SInt16 delta);
// A bar's background: the theme's window header, dimmed when not `lit`.
void WinRedBarBkg(WindowRef window, const Rect *bar, Boolean lit);

// A bar's one-line field over `view` (its text laid out over the wider
// `dest`, so that it never wraps), inactive, its reference the window: 0 or
// 48.
[[nodiscard]] SInt16 WinRedBarFldNew(WindowRef window, const Rect &view, const Rect &dest, WEReference *out);
// The field moved to new rectangles; where it was is redrawn.
void WinRedBarFldAdj(WindowRef window, WEReference field, const Rect &view, const Rect &dest);
// The field's frame (a focus ring when `focused` in a lit window) and text.
void WinRedBarFldDrw(const Rect &view, Boolean lit, Boolean focused, WEReference field);
// A label ending `gap` pixels before the field, dimmed in an inactive window.
void WinRedBarLblDrw(WindowRef window, SInt16 item, const Rect &view, SInt16 gap);

// Gives a bar's field the typing focus (on) or hands it back to the pane:
// the one that has it is active while the window is.
void WinRedBarFcs(WindowRef window, WEReference field, UInt8 *focused, bool on);
// A key for a bar's field: Tab, Enter and Return do nothing, Escape puts
// the caret at the end, keys with Command are not typed.  True when the key
// was typed.
Boolean WinRedBarFldKey(WEReference field, SInt16 character, EventModifiers modifiers);

// Carries an edit command ('quit'+16 to +19, +21 to +23) out on a field;
// false for another command.
Boolean WinRedBarFldEdt(WEReference field, UInt32 command);

// The bar's command: shows or hides it (the field emptied first), growing or
// shrinking the window by the bar's height with `resize`.  A shown bar takes
// the typing focus.  Nothing in patch mode.
void WinRedMnuSelExt(WindowRef window, UInt8 resize);
// Whether the command is available: not while the message is being patched
// (emptying the field would then go to the edited pane).
Boolean WinRedMnuSelExtEna(WindowRef window);

// The field (made on first need): 0, or 48 when it cannot be made.
[[nodiscard]] SInt16 WinRedTedInt(WindowRef window);
// The bar's and the field's rectangles after the window changed size.
void WinRedTedAdj(WindowRef window);
// Draws the bar when it is shown.
void WinRedTedUpd(WindowRef window);
// A click at `where` (local): true when it fell in the field's area, which
// then has the focus and took the click.
Boolean WinRedTedClk(WindowRef window, Point where, EventModifiers modifiers);
// The field follows the window's activation (it is active only while the
// window is, the bar is shown and the field has the focus).
void WinRedTedAct(WindowRef window, Boolean active, Boolean redraw);
void WinRedTedActAct(WindowRef window);
void WinRedTedDea(WindowRef window);
// A key for the field: true when the bar took it (the bar shown and its field
// focused), false when it belongs to the pane.  Escape closes the bar.
Boolean WinRedTedKey(WindowRef window, SInt16 character, EventModifiers modifiers);

// An edit command ('quit'+16 to +23) for the find field when it has the
// focus (the find text follows the field); false when it is not the target.
Boolean WinRedTedEdt(WindowRef window, UInt32 command);

// Sets the find text from a C string, else from a handle's bytes, else
// empty; at most 255 bytes, never ending in the first byte of a two-byte
// character.  The pane is marked again at the next idle.
void WinRedWeeIlmSet(WindowRef window, const char *text, Handle handle);
// Marks every occurrence of the find text in the pane and counts them;
// nothing while a composition is shown in the pane.
void WinRedWeeIlm(WindowRef window, WEReference pane);
// The idle handler's part: marks the pane when marking is due (never in
// patch mode).
void WinRedTedIdl(WindowRef window);
// After a message was loaded into the pane: its marks are due again.
void WinRedWeeIlmAft(WindowRef window);

// The field's input-method hooks: a committed composition becomes the find
// text as a typed key does.
void WinRedTsmHdrInt(WEReference field);
