// The key-capture dialog: a small modal dialog that shows a command's name
// and, live, the key and modifier keys held down, read by polling the whole
// keyboard rather than from key events, so that any combination can be
// pressed.  OK hands the captured shortcut back.
#pragma once

#include "platform/events/events.h"
#include "platform/toolbox_types.h"

// Dialog 206 (plus the language base) and its items.
constexpr SInt16 kDlgKeyDlg = 206;
enum : SInt16 { kDlgKeyOk = 1, kDlgKeyCnl = 2, kDlgKeyNam = 4, kDlgKeyShw = 5 };

// A shortcut as the key rows hold it: character (letters in capitals, 8 the
// Delete key), event modifier bits (0x100 Command, 0x200 Shift, 0x800
// Option, 0x1000 Control), menu glyph (23 for Delete, else 0).
struct DlgKeyVal {
    SInt32 chr;
    SInt32 mod;
    SInt32 gly;
};

// One poll of a key map: the last key down (codes 0 to 127, the modifier
// keys and caps lock aside) that the layout turns, without modifiers, into
// a printable character (made upper case) or into Delete.  Every other key
// leaves the shortcut as it was, so character and glyph always change
// together.  True when the shown shortcut changed.
Boolean DlgKey_getkey_key(const KeyMap keys, DlgKeyVal *value);
// True when a key that no shortcut can be made of is down (Return, Enter,
// Tab, Escape, the arrows, the function keys...): such a poll changes
// nothing, modifiers included, so that Return confirms what OK would.
Boolean DlgKey_getkey_other(const KeyMap keys);
// True when a key other than the modifier keys and caps lock is down.
Boolean DlgKey_getkey_held(const KeyMap keys);
// The modifiers rebuilt from the Command, Shift, Option and Control keys
// down in the map; true when they changed.
Boolean DlgKey_getkey_modifier(const KeyMap keys, DlgKeyVal *value);

// Runs the dialog for the command `name` starting from the shortcut given.
// 1 when the user confirmed a shortcut that has a character or a glyph (the
// three values are then written back); 0 for Cancel, for OK with neither,
// and when the dialog cannot be made (nothing shown, values untouched).
[[nodiscard]] UInt8 DlgKey(ConstStr255Param name, SInt32 *character, SInt32 *modifiers, SInt32 *glyph);
