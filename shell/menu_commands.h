// The program's menu command numbers and the table of its static menu items:
// which command each item carries and which entry of the shortcut table gives
// its key.  Window modules compare the numbers their menu-command slot is
// given against the constants here.
#pragma once

#include <span>

#include "shell/menu_items.h"

// Menu ids.  The menu bar and its seven menus add the language base of the
// general record (0, 1000 or 2000); every other id is fixed.
enum : SInt16 {
    kMnuBar = 128,
    kMnuApl = 400,
    kMnuFle = 401,
    kMnuEdt = 402,
    kMnuMal = 403,
    kMnuMbx = 404,
    kMnuSpe = 405,
    kMnuWin = 406,
    kMnuSts = 1,     // status
    kMnuLbl = 2,     // label
    kMnuTra = 3,     // transfer
    kMnuHdrAdd = 4,  // header fields of the compose window
    kMnuHdrDel = 5,
    kMnuNew = 6,
    kMnuQuo = 9,      // quote marks
    kMnuFilMbx = 10,  // mailbox popup of the filter window
    kMnuTepEdt = 12,  // templates to edit
    kMnuTepStd = 13,  // the four standard templates
    kMnuThr = 15,     // threads
    kMnuTepPop = 247,
    kMnuTepRpl = 248,
    kMnuViw = 249,
    kMnuNic = 250,
    kMnuSig = 251,
    kMnuAcoSmt = 252,
    kMnuAcoFrm = 253,
    kMnuAcoLst = 254,
    kMnuAcoRcv = 255,
    kMnuPth = 16003,
    kMnuLblPop = 16005,
};

// The id of a menu of the bar (kMnuBar, kMnuApl ... kMnuWin) in the user's
// language.
SInt16 MnuIdBas(SInt16 id);

constexpr MnuCmdId kMnuCmdQut = FOUR_CHAR_CODE("quit");
constexpr MnuCmdId MnuCmdQut(UInt32 n) { return kMnuCmdQut + n; }
constexpr MnuCmdId kMnuCmdAbt = 1;
constexpr MnuCmdId kMnuCmdOpn = 3;
constexpr MnuCmdId kMnuCmdCls = 4;
constexpr MnuCmdId kMnuCmdDel = 5;
constexpr MnuCmdId kMnuCmdSav = 6;
constexpr MnuCmdId kMnuCmdSavAs = 7;
constexpr MnuCmdId kMnuCmdRcvAll = 8;
constexpr MnuCmdId kMnuCmdRmtLst = 9;
constexpr MnuCmdId kMnuCmdPge = FOUR_CHAR_CODE("page");
constexpr MnuCmdId kMnuCmdPrt = FOUR_CHAR_CODE("pagf");
constexpr MnuCmdId kMnuCmdPrf = FOUR_CHAR_CODE("pref");
constexpr MnuCmdId kMnuCmdAco = FOUR_CHAR_CODE("preg");
constexpr MnuCmdId kMnuCmdPau = FOUR_CHAR_CODE("preh");

// One static item: where it sits (the bar menus by their base id, without the
// language base; the File menu's item with and without the system's own
// application menu, 0 where that layout has no such item), its command and
// its key index (0: the item's key is left alone).
struct MnuTblEnt {
    SInt16 menu;
    SInt16 item;     // without the application menu
    SInt16 itemAqa;  // with it
    MnuCmdId command;
    SInt16 key;
};

// Every item that is not built at run time, listed in the order the keyboard
// shortcuts are handed out (menu bar left to right, then the submenus), so
// that the shortcut table's slots line up with it.
std::span<const MnuTblEnt> MnuTbl();
