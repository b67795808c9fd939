// The menu records, the menu list (bar and submenus) and the application
// menu, as the drawing and tracking code see them.
#pragma once

#include <vector>

#include "platform/menus/menus.h"

struct MenuItemRecord {
    Str255 text = {0};
    bool enabled = true;
    bool separator = false;
    UInt8 mark = 0;
    Style style = 0;
    UInt8 keyChar = 0;  // hMenuCmd for a submenu parent read from a resource
    UInt8 modifiers = kMenuNoModifiers;
    SInt16 glyph = 0;
    MenuID submenu = 0;
    MenuCommand command = 0;
    URefCon refCon = 0;
    SInt16 iconNumber = 0;
    UInt8 iconType = kMenuNoIcon;
    Handle iconHandle = nullptr;
    SInt16 fontID = 0;  // 0: the menu's font
};

struct OpaqueMenuRef {
    MenuID id = 0;
    Str255 title = {0};
    bool enabled = true;
    SInt16 fontID = 0;
    UInt16 fontSize = 0;
    std::vector<MenuItemRecord> items;
};

// One row of an open menu: an item of some menu, or a separator that belongs
// to no menu (the application menu's own lines).
struct MenuRow {
    MenuRef menu = nullptr;
    MenuItemIndex item = 0;  // 0: a separator of the layout
};

// The bar's menus in order, the application menu first (it is not in the
// menu list's own order, which the program sets).
const std::vector<MenuRef> &MMBarMenus();
const std::vector<MenuRef> &MMHierMenus();
// The menu whose title the bar shows first: the application menu.
MenuRef MMApplicationMenu();
// The bar menu holding the apple's items, or NULL.
MenuRef MMAppleMenu();
// Whether a bar menu is shown in the bar (the apple menu is not: its items
// open with the application menu).
bool MMShownInBar(MenuRef menu);
// The rows a menu opens with.
std::vector<MenuRow> MMRowsOf(MenuRef menu);
MenuItemRecord *MMItem(MenuRef menu, MenuItemIndex item);
// The title the bar shows for a menu (the program's name for the
// application menu).
void MMBarTitle(MenuRef menu, Str255 title);
// The submenu an item opens, or 0.
MenuID MMSubmenuOf(const MenuItemRecord &item);
// Frees every menu and forgets the lists.
void MMReset();
