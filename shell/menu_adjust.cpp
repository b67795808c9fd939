/*
 * Recomputes what the menus show from three inputs: the front window, its kind and the running
 * jobs. Each pass calls its MnuAdjCal function to fill entries of the shared array global_ena,
 * then copies entries to menu items by number and sets the texts, marks and shortcuts that vary.
 * The order counts in two places: the modifier keys are stored before the Edit pass reads Shift,
 * and the toolbar hook runs once the entries are fresh.
 */
#include "shell/menu_adjust.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <span>
#include <utility>

#include "foundation/pascal_strings.h"
#include "platform/system/bits.h"
#include "shell/edit_enabling.h"
#include "shell/event_dispatch.h"
#include "shell/global_records.h"
#include "shell/label_menus.h"
#include "shell/mailbox_menus.h"
#include "shell/mailbox_window_hooks.h"
#include "shell/mailbox_window_services.h"
#include "shell/menu_commands.h"
#include "shell/menu_enabling.h"
#include "shell/menu_shortcuts.h"
#include "shell/progress_window.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_base.h"
#include "shell/window_globals.h"
#include "shell/window_menu.h"
#include "store/key_table.h"
#include "store/preferences.h"

namespace {

constexpr SInt16 kStrDel = 301;  // Delete item texts
constexpr SInt16 kStrViw = 302;  // View items and the Empty Trash text
constexpr SInt16 kStrMal = 304;  // Mail and Edit item texts
constexpr SInt16 kStrMbx = 132, kStrMbxTrs = 5;  // the mailboxes' names: the Trash's

// Key codes of the modifier keys in the keyboard map.
constexpr UInt16 kKeyShf = 56, kKeyOpt = 58, kKeyCtl = 59;

using MnuAdjMap = std::initializer_list<std::pair<SInt16, int>>;  // item <- entry

// Each pair is item first, entry second: {3, 2} gives item 3 the state of global_ena[2]. A null
// menu may be passed, because MnuAdjAdj returns on it.
void MnuAdjMapApl(MenuRef menu, MnuAdjMap map)
{
    for (const auto &[item, entry] : map)
        MnuAdjAdj(menu, item, global_ena[entry]);
}

MenuRef MnuBarGet(SInt16 id) { return GetMenuHandle(MnuIdBas(id)); }

// The File menu's Accounts and network-pause items: without the system's
// application menu the Preferences item comes before them.
SInt16 MnuFleAcoItm() { return global_ges && global_ges->aqua ? 16 : 17; }

// The key map is a bit array with the lowest bit first: code 56 is bit 0 of byte 7, code 58 is bit
// 2 of the same byte.
bool MnuAdjKeyDwn(const KeyMap keys, UInt16 code) { return (keys[code / 8] >> (code % 8)) & 1; }

void MnuAdjInpGet(WindowRef *window, SInt16 *kind, UInt32 *jobs)
{
    *window = WinFrtWin(true);
    *kind = WinGetKnd(*window);
    *jobs = WinPgsModGetSys();
}

void MnuAdjTolSltRun(WindowRef window, SInt16 kind)
{
    // Only window kinds with bit 0x100 get their toolbar hook run; the others leave before their
    // record is fetched.
    if (!(kind & 0x100))
        return;
    WinRfc *rfc = EvtRfc(window);
    if (rfc && rfc->toolbarAdjust)
        rfc->toolbarAdjust(window);
}

// The Empty Trash item: the set-up's "Empty ^0" with the Trash's name, with
// dots when emptying asks first.
void MnuAdjSpeTrsTtl(MenuRef menu)
{
    // The name comes from the Trash's own mailbox record, with the string list as fallback; the
    // copy is length + 1 bytes to include the Pascal length byte.
    Str255 text;
    WinBasStrGet(text, kStrViw, 7);
    Str63 name;
    if (Mbx *trash = FleMbxFndBid(kMbxIdnTrash, nullptr, nullptr))
        std::memcpy(name, trash->name, size_t(trash->name[0]) + 1);
    else
        WinBasStrGet(name, kStrMbx, kStrMbxTrs);
    PavMscPstPrm(text, name);
    // Without a preferences record the dots are left off. The leading 3 in the literal is its
    // Pascal length byte.
    if (global_prf && BitTst(global_prf->bits_b, kPrfB_AskTrash))
        PavMscPstCat(text, reinterpret_cast<ConstStr255Param>("\003..."));
    SetMenuItemText(menu, 1, text);
}

}  // namespace

void MnuAdjAdj(MenuRef menu, SInt16 item, UInt8 flag)
{
    if (!menu)
        return;
    if (flag)
        EnableMenuItem(menu, MenuItemIndex(item));
    else
        DisableMenuItem(menu, MenuItemIndex(item));
}

// Recomputes nothing, so entry 3 must already hold the new value.
void MnuAdjFleDel() { MnuAdjAdj(MnuBarGet(kMnuFle), 4, global_ena[3]); }

void MnuAdjFle(WindowRef window, SInt16 kind, UInt32 jobs)
{
    MnuAdjCalFle(window, kind, jobs);
    MenuRef menu = MnuBarGet(kMnuFle);
    if (!menu)
        return;
    const SInt16 aco = MnuFleAcoItm();
    // Item 7 (Label) follows entry 8, which the Mail pass computes.
    MnuAdjMapApl(menu, {{2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {9, 6}, {10, 6}, {11, 6}, {13, 9}, {14, 10}});
    MnuAdjAdj(menu, aco, global_ena[11]);
    MnuAdjAdj(menu, SInt16(aco + 1), global_ena[12]);
    CheckMenuItem(menu, MenuItemIndex(aco + 1), MnuAdjPau());
    SInt16 text = 6;
    bool ownKey = true;  // Delete keeps its own shortcut only when it has modifiers
    switch (kind) {
    case kWinKndMbx: text = 2; break;
    case kWinKndSig: text = 3; break;
    case kWinKndFil: text = 4; break;
    case kWinKndNic: text = 5; break;
    case kWinKndCmp: break;
    default: ownKey = false; break;
    }
    MnuAdjItm(menu, 4, true, kStrDel, text, text);
    // With key 12 unmodified, item 4 gets index 1 in the five kinds listed above and index 12
    // elsewhere; once key 12 has a modifier, it is index 12 for every kind. A missing key table
    // counts as unmodified.
    const bool hasMods = global_key && global_key[12].mod != 0;
    MnuIntCmdKey(menu, 4, 0, !ownKey || hasMods ? 12 : 1);
}

void MnuAdjEdt(WindowRef window, SInt16 kind, UInt32)
{
    MnuAdjCalEdt(window, kind);
    // Handled before the Edit menu is looked up, so a missing Edit menu does not stop the quote
    // submenu.
    if (MenuRef quote = GetMenuHandle(kMnuQuo))
        MnuAdjMapApl(quote, {{1, 27}, {2, 28}});
    MenuRef menu = MnuBarGet(kMnuEdt);
    if (!menu)
        return;
    MnuAdjMapApl(menu, {{1, 13},
                        {3, 14},
                        {4, 15},
                        {5, 16},
                        {6, 17},
                        {7, 18},
                        {8, 19},
                        {9, 20},
                        {11, 21},
                        {15, 26},
                        {16, 22},
                        {17, 23},
                        {18, 24},
                        {19, 25},
                        {21, 29},
                        {22, 30},
                        {23, 31},
                        {24, 52}});
    // Entry 63 is stored by MnuAdj but not by MnuAdjTol, so a short adjust reuses the Shift state
    // of the last full one. Items 11 and 17 change text and shortcut modifier together.
    const bool shift = global_ena[63] != 0;
    MnuAdjItm(menu, 11, shift, kStrMal, 12, 11);
    MnuAdjItm(menu, 17, shift, kStrMal, 10, 9);
    MnuIntCmdKeyAdd(menu, 11, kMenuShiftModifier, shift);
    MnuIntCmdKeyAdd(menu, 17, kMenuShiftModifier, shift);
    const bool wrap = global_prf && BitTst(global_prf->bits_b, kPrfB_WrapTyping);
    const bool jpn = global_prf && BitTst(global_prf->bits_b, kPrfB_JpnBreak);
    CheckMenuItem(menu, 12, wrap);
    CheckMenuItem(menu, 13, jpn);
}

void MnuAdjViw(WindowRef window, SInt16 kind, UInt32)
{
    UInt8 marks[3];
    MnuAdjCalViw(window, kind, marks);
    const bool shown = kind == kWinKndRed || kind == kWinKndFol || kind == kWinKndCmp;
    // Enabled just for the three kinds that have a row table below, and set even when the View
    // submenu is missing.
    MnuAdjAdj(MnuBarGet(kMnuSpe), 4, shown);
    MenuRef menu = GetMenuHandle(kMnuViw);
    if (!menu)
        return;
    // The old items go first because the loop below numbers its items from 1; for a kind without a
    // table it adds none.
    MnuDelItm(menu, 1);
    // (item, string of the texts list, entry, mark); string 0 a separator.
    struct Row {
        // No item number is stored: it is the row's position, counted from 1 with separators
        // included.
        SInt16 str;
        int entry;
        int mark;
    };
    static constexpr Row kRed[] = {{1, 33, 0}, {0, 0, 0}, {3, 34, 1}, {4, 35, 2}};
    static constexpr Row kFol[] = {{1, 33, 0}, {2, 34, 1}};
    static constexpr Row kCmp[] = {{1, 33, 0}, {5, 34, 1}, {6, 35, 2}};
    std::span<const Row> rows;
    if (kind == kWinKndRed)
        rows = kRed;
    else if (kind == kWinKndFol)
        rows = kFol;
    else if (kind == kWinKndCmp)
        rows = kCmp;
    // Separators take an item number but no command. For kRed, items 1, 3 and 4 get MnuCmdQut(95),
    // (96) and (97), while kFol's items 1 and 2 get (95) and (96), so the command alone does not
    // tell which text was chosen.
    UInt32 command = MnuCmdQut(95);
    SInt16 index = 1;
    for (const Row &row : rows) {
        if (row.str == 0) {
            MnuAddItmSep(menu);
        } else {
            Str255 text;
            StrGetIdx(text, kStrViw, row.str);
            MnuAddItm(menu, index, nullptr, text, command++, URefCon(index), marks[row.mark] ? checkMark : noMark);
            MnuAdjAdj(menu, index, global_ena[row.entry]);
        }
        index++;
    }
}

void MnuAdjMal(WindowRef window, SInt16 kind, UInt32 jobs)
{
    MnuAdjCalMal(window, kind, jobs);
    MnuAdjAdj(MnuBarGet(kMnuFle), 7, global_ena[8]);
    if (MenuRef thread = GetMenuHandle(kMnuThr))
        MnuAdjMapApl(thread, {{1, 46}, {2, 47}, {4, 48}});
    MenuRef menu = MnuBarGet(kMnuMal);
    if (!menu)
        return;
    // Items 6 and 7 share entry 39, so they are enabled and disabled together.
    MnuAdjMapApl(menu, {{4, 38},
                        {6, 39},
                        {7, 39},
                        {8, 40},
                        {9, 41},
                        {11, 42},
                        {12, 43},
                        {14, 44},
                        {15, 45},
                        {16, 49},
                        {18, 50},
                        {21, 54},
                        {22, 55}});
    const bool sel = MnuAdjRedSel(window, kind);
    MnuAdjItm(menu, 4, sel, kStrMal, 2, 1);
    MnuAdjItm(menu, 6, sel, kStrMal, 4, 3);
    MnuAdjItm(menu, 7, sel, kStrMal, 6, 5);
    MnuAdjItm(menu, 8, sel, kStrMal, 8, 7);
}

void MnuAdjSpe(WindowRef window, SInt16 kind, UInt32 jobs)
{
    MnuAdjCalSpe(window, kind, jobs);
    MenuRef menu = MnuBarGet(kMnuSpe);
    if (!menu)
        return;
    MnuAdjMapApl(menu, {{1, 57}, {2, 58}, {3, 59}, {9, 62}, {14, 60}, {17, 61}});
    // Hanging up after checking is not offered; its mark shows the setting
    // only where dial-up is handled at all.
    MnuAdjAdj(menu, 15, 0);
    const bool hangUp =
        global_prf && BitTst(global_prf->bits_b, kPrfB_HangUp) && !BitTst(global_prf->bits_a, kPrfA_NoDial);
    CheckMenuItem(menu, 15, hangUp);
    MnuAdjSpeTrsTtl(menu);
}

void MnuAdjWin(WindowRef, SInt16 kind, UInt32)
{
    MnuAdjCalWin(kind);
    MnuAdjMapApl(MnuBarGet(kMnuWin), {{1, 66}, {2, 67}});
}

void MnuAdj()
{
    WindowRef window;
    SInt16 kind;
    UInt32 jobs;
    MnuAdjInpGet(&window, &kind, &jobs);
    KeyMap keys;
    GetKeys(keys);
    global_ena[63] = MnuAdjKeyDwn(keys, kKeyShf);
    global_ena[64] = MnuAdjKeyDwn(keys, kKeyOpt);
    global_ena[65] = MnuAdjKeyDwn(keys, kKeyCtl);
    MnuAdjAdj(MnuBarGet(kMnuApl), 1, 1);
    MnuAdjFle(window, kind, jobs);
    MnuAdjEdt(window, kind, jobs);
    MnuAdjViw(window, kind, jobs);
    MnuAdjMal(window, kind, jobs);
    MnuAdjSpe(window, kind, jobs);
    MnuAdjWin(window, kind, jobs);
    MnuAdjTolSltRun(window, kind);
    MnuRstMbx();
    MnuRstLbl();
    MnuRstWin();
    WinMbxHokSelAdj();
    MnuAdjFleNew();
    // Cleared last, so a request raised while the passes run counts as served by this one.
    // global_gen is used without a null test and must exist by the first call.
    global_gen->mnu_adjust = 0;
}

void MnuAdjTol()
{
    WindowRef window;
    SInt16 kind;
    UInt32 jobs;
    // The Special and Window entries keep the values of the last full adjust, but Special's item 4
    // still follows through MnuAdjViw.
    MnuAdjInpGet(&window, &kind, &jobs);
    MnuAdjFle(window, kind, jobs);
    MnuAdjEdt(window, kind, jobs);
    MnuAdjViw(window, kind, jobs);
    MnuAdjMal(window, kind, jobs);
    MnuAdjTolSltRun(window, kind);
}

void MnuAdjFleNew()
{
    MenuRef menu = GetMenuHandle(kMnuNew);
    if (!menu)
        return;
    SInt16 with = 1;
    switch (WinGetKnd(WinFrtWin(1))) {
    case kWinKndSig: with = 2; break;
    case kWinKndFil: with = 3; break;
    case kWinKndNic: with = 4; break;
    default: break;
    }
    // All four items are set on each call, which takes the key away from its earlier holder: with
    // a filter window in front, item 3 gets key index 3 and items 1, 2 and 4 get index 1.
    for (SInt16 item = 1; item <= 4; item++)
        MnuIntCmdKey(menu, item, 0, item == with ? 3 : 1);
}
