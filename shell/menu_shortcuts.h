// Keyboard shortcuts: putting the commands and the keys of the shortcut table
// (global_key) on the static menu items, so that MenuEvent matches them; the
// match test that windows use for keys that are no menu item (the compose
// window's caret keys); and F1 to F4 as Undo, Cut, Copy and Paste.
#pragma once

#include "platform/events/events.h"
#include "shell/menu_items.h"

// Whether a key press (character, event modifiers) is the shortcut of entry
// `index`.  Only Command, Shift, Option and Control count: caps lock, on or
// off, changes nothing.  A control character is taken as its letter
// (Control-K comes as 11); with Option held the character is taken back to
// the key it was typed on.  A lower-case letter matches its capital.
Boolean GblKeyIss(SInt16 character, UInt16 modifiers, SInt16 index);
// The key an Option character was typed on (a capital letter or the unshifted
// symbol, US layout); any other character unchanged.
SInt16 GblKeyIss_convert_option(SInt16 character);

// Sets an item's command (when not 0) and, for a key index from 1 to 511, its
// shortcut from that entry of global_key: character, modifiers (Command
// assumed unless the entry lacks it) and glyph.  Key index 0 leaves the
// item's key alone.
void MnuIntCmdKey(MenuRef menu, SInt16 item, MnuCmdId command, SInt16 key);
// Adds (on) or removes menu-modifier bits of an item's shortcut.
void MnuIntCmdKeyAdd(MenuRef menu, SInt16 item, UInt8 bits, Boolean on);
// Puts the command and shortcut of every static item of the menu table
// (shell/menu_commands.h) on the menus there are, in the File layout the menu
// bar has, then places the New shortcut for the front window.  Run when the
// menus are made and after the user changed the shortcut table.
void MnuIntCmd();

// F1 to F4 (key codes 0x7A, 0x78, 0x63, 0x76): Undo, Cut, Copy or Paste through
// the menu dispatch when the menus would let that command through (the enable
// entries 13 to 16), else a beep.  True for these four keys, false for any
// other (the key then goes on to the menus and the window).
Boolean EvtKey_function_key(const EventRecord *event);
