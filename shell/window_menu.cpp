/*
 * Rebuilds a menu's list of open windows from scratch. The old list is cleared from item 3, then
 * nine groups are walked in order, each through its rows of kGrp and, per row, the window list
 * from the front. A running item number ties the title, font and icon calls to one menu item, so
 * it must move on by one for each item added, lines included.
 */
#include "shell/window_menu.h"

#include "shell/menu_commands.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_base.h"
#include "shell/window_hooks.h"
#include "shell/window_stand_ins.h"

namespace {

struct WinGrp {
    SInt16 group;
    SInt16 kind;
    SInt16 icon;
    SInt16 list;  // fallback title
    SInt16 item;
};

// Rows sharing a group share one line, and their order here is their order in the menu. A group
// above 9 would need a longer loop in MnuRstWin.
constexpr WinGrp kGrp[] = {
    {1, kWinKndMbx, 157, 132, 2},  {2, kWinKndFol, 306, 132, 2}, {3, kWinKndCmp, 422, 131, 21},
    {4, kWinKndRed, 155, 130, 17}, {5, kWinKndSig, 219, 132, 2}, {5, kWinKndFil, 220, 132, 2},
    {5, kWinKndNic, 226, 132, 2},  {5, 0x4114, 233, 132, 2},     {6, kWinKndPrf, 156, 132, 2},
    {6, kWinKndAco, 223, 132, 2},  {7, kWinKndAbt, 154, 128, 1}, {8, kWinKndPgs, 433, 132, 2},
    {9, kWinKndRmt, 433, 132, 2},
};

// A folder window's icon follows its mailbox.
SInt16 WinFolIcnOf(WindowRef w)
{
    switch (WinFolHokGetMbxIdd(w)) {
    case kMbxIdnInbox: return 300;
    case kMbxIdnDraft: return 301;
    case kMbxIdnTrash: return 302;
    case kMbxIdnEntire: return 303;
    case kMbxIdnUnread: return 304;
    case kMbxIdnJustRcvd: return 305;
    default: return 306;
    }
}

bool WinIssOffScr(WindowRef w)
{
    Rect r;
    if (GetWindowBounds(w, kWindowContentRgn, &r) != noErr)
        return false;
    // Both edges must be negative: a window at left -20, top 50 is still listed.
    return r.left < 0 && r.top < 0;
}

}  // namespace

void MnuRstWin()
{
    MenuRef menu = GetMenuHandle(MnuIdBas(kMnuWin));
    if (!menu)
        return;
    MnuDelItm(menu, 3);
    SInt16 item = 3;
    for (SInt16 group = 1; group <= 9; group++) {
        bool lined = false;
        for (const WinGrp &g : kGrp) {
            if (g.group != group)
                continue;
            for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w)) {
                if (WinGetKnd(w) != g.kind || !IsWindowVisible(w) || WinIssOffScr(w))
                    continue;
                // Only the first window found brings the line: starting at item 3, the line takes
                // 3 and the window 4, so the next group's line gets 5.
                if (!lined) {
                    MnuAddItmSep(menu);
                    item++;
                    lined = true;
                }
                Str255 title;
                GetWTitle(w, title);
                if (title[0] == 0)
                    StrGetIdx(title, g.list, g.item);
                // The item holds the window itself, so the list must be rebuilt after a window
                // closes, before the item is used.
                MnuAddItm(menu, item, nullptr, title, MnuCmdQut(104), reinterpret_cast<URefCon>(w), noMark);
                // A title of another script (a Japanese subject) in its font.
                if (const SInt16 font = GetWindowTitleFont(w); font != systemFont)
                    (void)SetMenuItemFontID(menu, item, font);  // fails only for an item the menu lacks
                SInt16 icon = g.icon;
                if (g.kind == kWinKndFol)
                    icon = WinFolIcnOf(w);
                MnuSetIcn(menu, item, icon);
                item++;
            }
        }
    }
}
