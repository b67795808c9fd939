// Menu Manager: the menu bar with its application menu, menus made in code or
// from 'MENU' and 'MBAR' resources, items with marks, styles, icons, key
// equivalents, submenus, command ids and reference values, and choosing from
// menus with the mouse (MenuSelect, PopUpMenuSelect) or the keyboard
// (MenuEvent).
//
// The menu bar is drawn across the top of the screen above every window;
// open menus float above it with a shadow.  The first menu of the bar whose
// title is the single character 0x14 (the original system's apple) is not
// shown under its own title: its items open the application menu, titled
// with the program's name in bold, which then offers "Preferences..." (command
// 'pref', Command-comma; disabled until EnableMenuCommand(NULL, 'pref')) and
// "Quit <name>" (command 'quit', Command-Q).  The application menu is a menu
// of its own, kApplicationMenuID, so its items' command ids are read like any
// other's.
//
// Item numbers start at 1.  Texts are bytes in the system script.  A menu
// result is (menu id << 16) | item, 0 for no choice.
#pragma once

#include "platform/events/events.h"
#include "platform/quickdraw/qd_types.h"
#include "platform/resources/icons.h"
#include "platform/toolbox_types.h"

struct OpaqueMenuRef;
using MenuRef = OpaqueMenuRef *;
using MenuHandle = OpaqueMenuRef *;
using MenuID = SInt16;
using MenuItemIndex = UInt16;
using MenuCommand = UInt32;
// An item's reference value: pointer-sized.
using URefCon = std::uintptr_t;
using CharParameter = SInt16;
using MenuBarHandle = Handle;

constexpr MenuID kApplicationMenuID = 32767;
// The beforeID of InsertMenu that puts a menu among the submenus.
constexpr MenuID kInsertHierarchicalMenu = -1;
constexpr MenuID hierMenu = -1;

// Marks.
enum : CharParameter {
    noMark = 0,
    checkMark = 0x12,
    diamondMark = 0x13,
};
// The key-equivalent character that makes an item a submenu's parent (its
// mark then holds the submenu id), as stored in 'MENU' resources.
constexpr UInt8 hMenuCmd = 0x1B;

// Modifiers of an item's key equivalent.
enum : UInt8 {
    kMenuNoModifiers = 0,
    kMenuShiftModifier = 1 << 0,
    kMenuOptionModifier = 1 << 1,
    kMenuControlModifier = 1 << 2,
    kMenuNoCommandModifier = 1 << 3,
};

// Glyphs drawn instead of the key-equivalent character.
enum : SInt16 {
    kMenuNullGlyph = 0x00,
    kMenuTabRightGlyph = 0x02,
    kMenuEnterGlyph = 0x04,
    kMenuReturnGlyph = 0x0B,
    kMenuDeleteRightGlyph = 0x0A,
    kMenuSpaceGlyph = 0x09,
    kMenuDeleteLeftGlyph = 0x17,
    kMenuEscapeGlyph = 0x1B,
    kMenuUpArrowGlyph = 0x68,
    kMenuDownArrowGlyph = 0x6A,
    kMenuLeftArrowGlyph = 0x64,
    kMenuRightArrowGlyph = 0x65,
    kMenuF1Glyph = 0x6F,
    kMenuF2Glyph = 0x70,
    kMenuF3Glyph = 0x71,
    kMenuF4Glyph = 0x72,
    kMenuPageUpGlyph = 0x62,
    kMenuCapsLockGlyph = 0x63,
    kMenuNorthwestArrowGlyph = 0x66,  // Home
    kMenuHelpGlyph = 0x67,
    kMenuSoutheastArrowGlyph = 0x69,  // End
    kMenuPageDownGlyph = 0x6B,
    kMenuF5Glyph = 0x73,   // F5 to F12 follow F4
    kMenuF13Glyph = 0x87,  // F13 to F15
    kMenuF15Glyph = 0x89,
    kMenuControlISOGlyph = 0x8A,
};

// The name of the key `glyph` stands for in the system language, in that
// language's encoding: Esc, Space, Enter, Return, the page keys, Caps Lock,
// the arrows, Home, End, Help and Control from the key names (the string
// list 215 and its Japanese and German lists), "F1" to "F15" for the
// function keys; empty for a glyph that names no key.
void GetMenuKeyGlyphName(SInt16 glyph, Str255 name);

// Kinds of item icon handles.
enum : UInt8 {
    kMenuNoIcon = 0,
    kMenuIconType = 1,
    kMenuShrinkIconType = 2,
    kMenuSmallIconType = 3,
    kMenuColorIconType = 4,
    kMenuIconSuiteType = 5,
};

enum : OSStatus {
    menuPropertyInvalidErr = -5603,
    menuNotFoundErr = -5620,
    menuItemNotFoundErr = -5622,
    menuUsesSystemDefErr = -5623,
    menuCommandNotFoundErr = -5624,
};

// ---------------------------------------------------------------- menus

// An empty menu; NULL when memory is short.
MenuRef NewMenu(MenuID menuID, ConstStr255Param menuTitle);
// A menu from 'MENU' resource `resourceID` (title, items with their marks,
// styles, icons, keys and submenus, enable flags).  A menu with that id
// already in the menu list is answered instead of a new one.  NULL when the
// resource is missing or damaged.
MenuRef GetMenu(SInt16 resourceID);
// Frees a menu (taking it out of the menu list first).
void DisposeMenu(MenuRef theMenu);
// Into the menu bar before the menu `beforeID` (0 or an id not in the bar:
// at the end), or among the submenus with kInsertHierarchicalMenu.  A menu
// already in the list stays where it is.
void InsertMenu(MenuRef theMenu, MenuID beforeID);
// Out of the menu bar or the submenus (the menu itself is kept).
void DeleteMenu(MenuID menuID);
// A menu of the menu list (bar or submenus); NULL when none has the id.
MenuRef GetMenuHandle(MenuID menuID);
MenuRef GetMenuRef(MenuID menuID);
MenuID GetMenuID(MenuRef menu);
void SetMenuID(MenuRef menu, MenuID menuID);
void GetMenuTitle(MenuRef menu, Str255 title);
[[nodiscard]] OSStatus SetMenuTitle(MenuRef menu, ConstStr255Param title);
// The font and size of a menu's items; 0 and 0 for the standard ones
// (system font, 13 points).
[[nodiscard]] OSStatus SetMenuFont(MenuRef menu, SInt16 inFontID, UInt16 inFontSize);
[[nodiscard]] OSStatus GetMenuFont(MenuRef menu, SInt16 *outFontID, UInt16 *outFontSize);

// ---------------------------------------------------------------- the menu bar

// A menu list from 'MBAR' `menuBarID` with the 'MENU's it names; NULL when
// the resource or a menu is missing.
MenuBarHandle GetNewMBar(SInt16 menuBarID);
// Makes a menu list (from GetNewMBar or GetMenuBar) the current one.
void SetMenuBar(MenuBarHandle mbar);
// A copy of the current menu list.
MenuBarHandle GetMenuBar();
void DisposeMenuBar(MenuBarHandle mbar);
// Empties the menu bar and the submenus (the menus themselves are kept).
void ClearMenuBar();
void DrawMenuBar();
void InvalMenuBar();
// The program's name, shown as the application menu's title and in "Quit".
void SetMenuApplicationName(ConstStr255Param name);
// The application menu's item texts in the program's language (NULL or
// empty: keep the current one): Preferences, and Quit, whose "^0" stands
// for the program's name ("Quit ^0", "^0 beenden").  English by default.
void SetMenuApplicationTexts(ConstStr255Param preferences, ConstStr255Param quit);

// ---------------------------------------------------------------- items

// Appends items described with the metacharacters: ';' or return separate
// items, '(' disables, '^n' icon number, '!c' mark, '<B I U O S' style,
// '/c' key equivalent (0x1B: submenu), "-" a separator line.
void AppendMenu(MenuRef menu, ConstStr255Param data);
// Appends one item whose text is taken as it stands.
[[nodiscard]] OSStatus AppendMenuItemText(MenuRef menu, ConstStr255Param inString);
// After item `afterItem` (0: first), with metacharacters / as it stands.
void InsertMenuItem(MenuRef theMenu, ConstStr255Param itemString, SInt16 afterItem);
[[nodiscard]] OSStatus InsertMenuItemText(MenuRef menu, ConstStr255Param inString, MenuItemIndex afterItem);
void DeleteMenuItem(MenuRef theMenu, MenuItemIndex item);
UInt16 CountMenuItems(MenuRef theMenu);
void SetMenuItemText(MenuRef theMenu, MenuItemIndex item, ConstStr255Param itemString);
void GetMenuItemText(MenuRef theMenu, MenuItemIndex item, Str255 itemString);
// Item 0 enables or disables the whole menu (its title).
void EnableMenuItem(MenuRef theMenu, MenuItemIndex item);
void DisableMenuItem(MenuRef theMenu, MenuItemIndex item);
Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex item);
void CheckMenuItem(MenuRef theMenu, MenuItemIndex item, Boolean checked);
void SetItemMark(MenuRef theMenu, MenuItemIndex item, CharParameter markChar);
void GetItemMark(MenuRef theMenu, MenuItemIndex item, CharParameter *markChar);
void SetItemStyle(MenuRef theMenu, MenuItemIndex item, StyleParameter chStyle);
void GetItemStyle(MenuRef theMenu, MenuItemIndex item, Style *chStyle);
// The font of one item's text (its script's: a Shift_JIS window title in a
// Roman set-up); 0, the default, draws it in the menu's font.  noErr, or
// paramErr for no such item.
[[nodiscard]] OSStatus SetMenuItemFontID(MenuRef inMenu, MenuItemIndex inItem, SInt16 inFontID);
[[nodiscard]] OSStatus GetMenuItemFontID(MenuRef inMenu, MenuItemIndex inItem, SInt16 *outFontID);
// The key-equivalent character (hMenuCmd for a submenu's parent).
void SetItemCmd(MenuRef theMenu, MenuItemIndex item, CharParameter cmdChar);
void GetItemCmd(MenuRef theMenu, MenuItemIndex item, CharParameter *cmdChar);
// Icon number: the item shows 'cicn' of that id, or the icon suite of that
// id when there is no 'cicn'; 0 for none.
void SetItemIcon(MenuRef theMenu, MenuItemIndex item, SInt16 iconIndex);
void GetItemIcon(MenuRef theMenu, MenuItemIndex item, SInt16 *iconIndex);
// An icon handle: kMenuIconSuiteType with an IconSuiteRef, or
// kMenuColorIconType with a handle holding a 'cicn' resource's data.  The
// caller keeps the handle.
[[nodiscard]] OSErr SetMenuItemIconHandle(MenuRef inMenu, MenuItemIndex inItem, UInt8 inIconType, Handle inIconHandle);
[[nodiscard]] OSErr GetMenuItemIconHandle(MenuRef inMenu, MenuItemIndex inItem, UInt8 *outIconType, Handle *outIconHandle);
[[nodiscard]] OSErr SetMenuItemHierarchicalID(MenuRef inMenu, MenuItemIndex inItem, MenuID inHierID);
[[nodiscard]] OSErr GetMenuItemHierarchicalID(MenuRef inMenu, MenuItemIndex inItem, MenuID *outHierID);
[[nodiscard]] OSErr SetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand inCommandID);
[[nodiscard]] OSErr GetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand *outCommandID);
[[nodiscard]] OSErr SetMenuItemRefCon(MenuRef inMenu, MenuItemIndex inItem, URefCon inRefCon);
[[nodiscard]] OSErr GetMenuItemRefCon(MenuRef inMenu, MenuItemIndex inItem, URefCon *outRefCon);
[[nodiscard]] OSErr SetMenuItemModifiers(MenuRef inMenu, MenuItemIndex inItem, UInt8 inModifiers);
[[nodiscard]] OSErr GetMenuItemModifiers(MenuRef inMenu, MenuItemIndex inItem, UInt8 *outModifiers);
[[nodiscard]] OSErr SetMenuItemKeyGlyph(MenuRef inMenu, MenuItemIndex inItem, SInt16 inGlyph);
[[nodiscard]] OSErr GetMenuItemKeyGlyph(MenuRef inMenu, MenuItemIndex inItem, SInt16 *outGlyph);

// Commands: enable or disable every item carrying the command (NULL menu:
// every menu, the application menu included).
void EnableMenuCommand(MenuRef inMenu, MenuCommand inCommandID);
void DisableMenuCommand(MenuRef inMenu, MenuCommand inCommandID);
Boolean IsMenuCommandEnabled(MenuRef inMenu, MenuCommand inCommandID);
// The index-th (from 1) item with the command, in the menu or (NULL) in every
// menu of the menu list.  menuItemNotFoundErr when there is none.
[[nodiscard]] OSStatus GetIndMenuItemWithCommandID(MenuRef inMenu, MenuCommand inCommandID, UInt32 inItemIndex, MenuRef *outMenu,
                                     MenuItemIndex *outIndex);

// ---------------------------------------------------------------- choosing

// Tracks a click in the menu bar: menus open as the mouse passes over their
// titles, submenus as it rests on their parents (a slanted way from a parent
// into its submenu keeps the submenu open).  A click released at once on a
// title leaves the menu open until the next click; meanwhile the arrow keys
// move through it and into and out of submenus, return chooses and escape
// closes.  Answers the enabled item chosen, with its menu's title left
// hilited; 0 otherwise (title unhilited).
long MenuSelect(Point startPt);
// The item under the mouse when the last MenuSelect or PopUpMenuSelect
// ended, also when it could not be chosen (disabled, or a submenu's
// parent); 0 when none.
long MenuChoice();
// The item whose key equivalent the key event is, among the enabled items of
// enabled menus in the bar and their submenus: the Command key and the
// item's modifiers must be held exactly as the item asks (an item with
// kMenuNoCommandModifier matches without Command); caps lock is ignored.
// The title of the menu found is hilited.  0 when none matches.
UInt32 MenuEvent(const EventRecord *inEvent);
// MenuEvent for the character with Command held.
long MenuKey(CharParameter ch);
// Hilites a menu title in the bar (0: none).
void HiliteMenu(MenuID menuID);
// Shows the menu with item `popUpItem` at (top, left) (global) and tracks the
// mouse while the button is down.  Answers as MenuSelect.
long PopUpMenuSelect(MenuRef menu, SInt16 top, SInt16 left, SInt16 popUpItem);
// Pops the menu up under the window's title and tracks it; *outMenuResult
// gets the choice.  userCanceledErr when nothing was chosen.
[[nodiscard]] OSStatus WindowPathSelect(OpaqueWindowPtr *window, MenuRef menu, SInt32 *outMenuResult);

// ---------------------------------------------------------------- for tests

// Forgets every menu, the bar and any open menu: a fresh start for tests.
// The (empty) bar is put back on the screen, also after WMResetForTesting.
void MenusResetForTesting();
// Opens the bar menu `menuID` and, with `submenuItem` non-zero, the submenu
// of that item, selects `selectedItem` in the deepest one, and leaves them
// open on the screen (a picture of a menu being chosen).  Closes all with 0.
void MenusShowOpenForTesting(MenuID menuID, MenuItemIndex submenuItem, MenuItemIndex selectedItem);
