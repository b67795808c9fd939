// Laying out and painting the menu bar and open menus.  Both are painted by
// the compositor's overlay, above every window, whenever the screen under
// them is repainted.
#pragma once

#include <vector>

#include "platform/menus/menu_model.h"

// An open menu: its rows and where they lie on the screen.
struct OpenMenu {
    MenuRef menu = nullptr;
    std::vector<MenuRow> rows;
    std::vector<Rect> rowRects;
    Rect frame{0, 0, 0, 0};
    int selected = -1;  // row index, -1 for none
};

// Registers the overlay with the Window Manager (idempotent).
void MDStart();
// Registers it again (the Window Manager was reset and forgot it).
void MDRestart();
// The bar's look changed (titles, enabling, the hilited title).
void MDBarChanged();
void MDMenuDisposed(MenuRef menu);
Rect MDBarRect();
// The bar title under a global point: index into MMBarMenus, or -1.
int MDTitleAt(Point where);
Rect MDTitleRect(int index);
// The hilited title's menu (NULL: none).
void MDSetHilited(MenuRef menu);
MenuRef MDHilited();

// Lays out a menu with the top-left of its frame at `topLeft`, kept on the
// screen below the menu bar.
OpenMenu MDLayout(MenuRef menu, Point topLeft);
// The offset from a menu frame's top to the top of row `rowIndex`.
int MDRowOffset(const OpenMenu &m, int rowIndex);

std::vector<OpenMenu> &MDOpenMenus();
void MDPush(const OpenMenu &m);
// Closes the open menus from `level` up.
void MDCloseFrom(std::size_t level);
void MDSelect(std::size_t level, int row);
// Whether a row can be chosen (an enabled item in an enabled menu, not a
// separator).
bool MDRowEnabled(const MenuRow &row);
