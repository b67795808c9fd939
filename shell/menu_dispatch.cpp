/*
 * Turns a menu choice into an action. MnuSel splits a menu result into menu and item, reads the
 * item's command number and reference value and passes both to MnuSelCmd, which drops the numbers
 * that ask for nothing, tries the program-wide switch in MnuSelCmdPrg and offers what is left to
 * the menu slot of the front window's record. The reference value has no type of its own: by
 * command it is cast to a window, a file specification, an Aco pointer, a mailbox id or an item
 * number, so the code that sets an item's reference must agree with the cast made here.
 */
#include "shell/menu_dispatch.h"

#include <cstring>

#include "foundation/small_utils.h"
#include "platform/system/date_time.h"
#include "shell/dialog_events.h"
#include "shell/dialog_stand_ins.h"
#include "shell/event_dispatch.h"
#include "shell/finder_events.h"
#include "shell/home_page.h"
#include "shell/job_stand_ins.h"
#include "shell/list_menus.h"
#include "shell/mailbox_window_hooks.h"
#include "shell/menu_adjust.h"
#include "shell/menu_commands.h"
#include "shell/printing_session.h"
#include "shell/window_base.h"
#include "shell/window_globals.h"
#include "shell/window_hooks.h"
#include "shell/tool_window_hooks.h"
#include "shell/window_stand_ins.h"
#include "store/accounts.h"
#include "store/nicknames.h"
#include "store/preferences.h"
#include "store/settings_lists.h"
#include "store/spool_folder.h"

namespace {

// Has to be constexpr, because the case labels below need constants.
constexpr MnuCmdId Q(UInt32 n) { return MnuCmdQut(n); }

// The nickname the nickname menu lists at that item.
Nic *MnuNicFndItm(URefCon item)
{
    if (!global_nic || !global_nic->list)
        return nullptr;
    for (PavLstEmt *e = global_nic->list->head; e; e = e->next) {
        Nic *nic = static_cast<Nic *>(e->data);
        // The test for a positive number comes before the cast: a 0 would match an item without a
        // reference value, and a negative number would turn into a huge unsigned one.
        if (nic->menuItem > 0 && URefCon(nic->menuItem) == item)
            return nic;
    }
    return nullptr;
}

// Shows the "Templates" folder of the spool on the desktop.
void MnuTepFdrShw()
{
    if (!global_fle || !global_fle->spool_ready)
        return;
    FSSpec folder;
    // The octal \011 is the length byte, 9 for the nine letters of the name. FSMakeFSSpec answers
    // noErr only when the folder exists, so a missing one is passed over silently.
    if (FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, reinterpret_cast<ConstStr255Param>("\011Templates"),
                     &folder) == noErr)
        (void)ExtFdrOpn(kCoreEventClass, kAEOpenDocuments, &folder, nullptr, 0, 0);  // a folder not shown changes nothing
}

// The window's record, or null when the kind lacks bit 0x100 or the record is marked bare. Callers
// still have to test the slot they want, since a record may leave it empty.
WinRfc *MnuFrtRfcGet(WindowRef front)
{
    const SInt16 kind = WinGetKnd(front);
    WinRfc *rfc = (kind & 0x100) ? WinRfcGet(front) : nullptr;
    return rfc && !rfc->bare ? rfc : nullptr;
}

// The commands of the whole program.  True when `command` is one (it is then
// carried out), false for every other number.
bool MnuSelCmdPrg(MnuCmdId command, URefCon ref, Boolean *result)
{
    *result = true;
    switch (command) {
    case kMnuCmdAbt: WinAbtOpn(); return true;
    case kMnuCmdRcvAll: CmdAsyRcv(0, nullptr, 0, 0); return true;
    case kMnuCmdRmtLst: CmdAsyRcv(2, reinterpret_cast<Aco *>(ref), 0, 0); return true;
    case kMnuCmdPrf: DlgPrrOpn(); return true;
    case kMnuCmdAco: DlgAcoOpn(); return true;
    case kMnuCmdPge: (void)PrtCbnSsnPgeInt(); return true;  // a failed Page Setup leaves nothing to keep
    case kMnuCmdPau:
        // Any non-zero value becomes 0 and 0 becomes 1. The new state is stored before the
        // interval call that follows.
        WinBasPrf().net_pause = WinBasPrf().net_pause ? 0 : 1;
        FleAcoIvlInt(true);
        return true;
    case Q(0): EvtQutSet(false); return true;
    case Q(1): WinMbxHokNew(); return true;
    case Q(2): WinSigMnuFleNew(WinSigFnd(true), nullptr); return true;
    case Q(3): WinFilMnuFleNew(WinFilFnd(true)); return true;
    case Q(4): WinNicHokMnuFleNew(WinNicHokFnd(true), nullptr, nullptr); return true;
    case Q(5): CmdTepEdt(nullptr, 0x1000); return true;
    case Q(15): CmdAsyRcv(0, reinterpret_cast<Aco *>(ref), 0, 0); return true;
    case Q(25): PavBitRev(WinBasPrf().bits_b, kPrfB_WrapTyping); return true;
    case Q(26): PavBitRev(WinBasPrf().bits_b, kPrfB_JpnBreak); return true;
    case Q(34):
        FleAcoMnuQuoSel(SInt16(ref));
        MnuRstQuo();
        return true;
    case Q(49): CmdCmp(nullptr, 0, nullptr, nullptr, nullptr, nullptr); return true;
    case Q(50): {
        Nic *nic = MnuNicFndItm(ref);
        // The command is known but has no addressee: `*result` says it was not carried out, while
        // the true returned here keeps MnuSelCmd from offering it to the front window.
        if (!nic) {
            *result = false;
            return true;
        }
        // A counted name has at most 255 bytes, so with the closing zero it just fits into 256.
        char name[256];
        std::memcpy(name, nic->name + 1, nic->name[0]);
        name[nic->name[0]] = 0;
        CmdCmp(nullptr, 0, name, nullptr, nullptr, nullptr);
        return true;
    }
    case Q(62): WinFndOpn(); return true;
    case Q(74): WinMbxHokOpn(); return true;
    case Q(75): WinFolHokOpn(FleMbxFndBid(UInt16(ref), nullptr, nullptr), true); return true;
    case Q(77): CmdEmp(); return true;
    case Q(78): CmdGarAll(); return true;
    case Q(80): WinSigOpn(); return true;
    case Q(81): WinFilOpn(); return true;
    case Q(82): WinNicHokOpn(); return true;
    case Q(85): MnuTepFdrShw(); return true;
    case Q(86): PavBitRev(WinBasPrf().bits_b, kPrfB_HangUp); return true;
    case Q(87): CmdImp(nullptr, nullptr); return true;
    case Q(88): CmdImpNic(); return true;
    case Q(89): WebUnk(); return true;
    // For this and the next four commands the reference is the address of an FSSpec, so that
    // record must live as long as the menu item carries it.
    case Q(90): CmdTepEdt(reinterpret_cast<const FSSpec *>(ref), 0x1110); return true;
    case Q(91): CmdTepEdt(reinterpret_cast<const FSSpec *>(ref), 0x1120); return true;
    case Q(92): CmdTepEdt(reinterpret_cast<const FSSpec *>(ref), 0x1140); return true;
    case Q(93): CmdTepEdt(reinterpret_cast<const FSSpec *>(ref), 0x1180); return true;
    case Q(94): CmdTepEdt(reinterpret_cast<const FSSpec *>(ref), 0x1000); return true;
    case Q(100):
        FleAcoAdjSmt(SInt16(ref));
        MnuAdjAcoSmt();
        return true;
    case Q(101): (void)SitHom(); return true;  // a page nothing opens changes nothing here
    case Q(102):
        // With null as the window to go behind, SendBehind puts the front window behind all
        // others.
        if (WindowRef front = WinFrtWin(1))
            SendBehind(front, nullptr);
        return true;
    case Q(103): {
        WindowRef front = WinFrtWin(1);
        if (WinRfc *rfc = MnuFrtRfcGet(front); rfc && rfc->zoom)
            rfc->zoom(front, WinZomGetPrt(front));
        return true;
    }
    case Q(104): SelectWindow(reinterpret_cast<WindowRef>(ref)); return true;
    default: *result = false; return false;
    }
}

}  // namespace

// The number is compared unsigned, so everything from Q(105) up is refused before the switch is
// reached. A new command at the end of the series needs this bound moved as well as a case of its
// own.
Boolean MnuSelCmd(MnuCmdId command, URefCon reference)
{
    // Numbers no item asks to be carried out: two popups read their own
    // choice, and a few items are inert.
    if (command == 0 || command == 10 || command == 11 || command == Q(42) || command == Q(83) || command >= Q(105))
        return false;
    Boolean result = false;
    if (MnuSelCmdPrg(command, reference, &result))
        return result;
    WindowRef front = WinFrtWin(1);
    if (command == Q(17) || command == Q(18) || command == Q(19)) {
        if (WinGetKnd(front) & 0x200) {
            // A dialog takes them as the keys they stand for.
            static EventRecord key;
            // The record is static and therefore cleared each time, so that nothing of the last
            // key stays in it. Only the character is filled into the message; the key code remains
            // 0.
            key = EventRecord{};
            key.what = keyDown;
            key.message = command == Q(17) ? 'x' : command == Q(18) ? 'c' : 'v';
            key.modifiers = cmdKey;
            key.when = TickCount();
            EvtDlgDoo(&key);
            result = true;
        }
    } else if (command == kMnuCmdCls) {
        // Close ends here and counts as taken even when the front window has no close slot, so it
        // never reaches the menu slot below.
        if (WinRfc *rfc = MnuFrtRfcGet(front); rfc && rfc->close)
            rfc->close(front);
        return true;
    } else if (command == Q(52)) {
        // Folder and read windows answer this command through their own menu slot, and their
        // answer is returned as it is. With any other window in front the reference is taken as a
        // file specification and handed to CmdCmp.
        const SInt16 kind = WinGetKnd(front);
        if (kind == kWinKndFol || kind == kWinKndRed) {
            WinRfc *rfc = MnuFrtRfcGet(front);
            return rfc && rfc->menu ? rfc->menu(front, command, reference) : false;
        }
        CmdCmp(nullptr, 5, nullptr, nullptr, reinterpret_cast<const FSSpec *>(reference), nullptr);
        return true;
    }
    // Cut, Copy and Paste come here too, even after a dialog got the key. `result` is then already
    // true, so a window without a menu slot, or one that refuses, does not undo it.
    WinRfc *rfc = MnuFrtRfcGet(front);
    if (!rfc || !rfc->menu)
        return result;
    if (rfc->menu(front, command, reference)) {
        MnuAdj();
        return true;
    }
    return result;
}

Boolean MnuSel(SInt32 menuResult)
{
    bool fromChoice = false;
    if (menuResult == 0) {
        // MenuChoice packs menu and item in the same way as a menu result, so both take one path
        // from here on.
        menuResult = SInt32(MenuChoice());
        fromChoice = true;
    }
    Boolean handled = false;
    if (menuResult != 0) {
        // The high half is the menu id and the low half the item: 0x00810003 gives menu 129, item
        // 3. Shifting as unsigned keeps a negative id from smearing its sign before the cut to 16
        // bits.
        const SInt16 id = SInt16(UInt32(menuResult) >> 16);
        const SInt16 item = SInt16(menuResult & 0xFFFF);
        MenuRef menu = GetMenuHandle(id);
        MnuCmdId command = 0;
        // A choice taken from MenuChoice may be an item the user merely left the mouse on, so just
        // two commands are let through for it; everything else then counts as not handled.
        if (menu && GetMenuItemCommandID(menu, UInt16(item), &command) == noErr &&
            (!fromChoice || command == Q(75) || command == Q(76))) {
            URefCon ref = 0;
            (void)GetMenuItemRefCon(menu, UInt16(item), &ref);  // the item exists: its command was just read
            handled = MnuSelCmd(command, ref);
        }
    }
    HiliteMenu(0);
    return handled;
}

MnuCmdId MnuGetCmd(MenuRef menu, SInt16 menuID, SInt16 item)
{
    MnuCmdId command = 0;
    MenuRef m = menu ? menu : GetMenuHandle(menuID);
    return m && GetMenuItemCommandID(m, UInt16(item), &command) == noErr ? command : 0;
}

URefCon MnuGetRef(MenuRef menu, SInt16 menuID, SInt16 item)
{
    URefCon ref = 0;
    MenuRef m = menu ? menu : GetMenuHandle(menuID);
    return m && GetMenuItemRefCon(m, UInt16(item), &ref) == noErr ? ref : 0;
}

SInt16 MnuGetIdx(MenuRef menu, SInt16 menuID, URefCon value)
{
    if (!menu)
        menu = GetMenuHandle(menuID);
    // 0 is what an item without a reference value reports, so looking for it would hit the first
    // plain item. The answer 1 can thus mean item 1 or no match; callers that need to know must
    // read the item's value back.
    if (!menu || value == 0)
        return 1;
    const UInt16 n = CountMenuItems(menu);
    for (UInt16 i = 1; i <= n; i++) {
        URefCon ref = 0;
        if (GetMenuItemRefCon(menu, i, &ref) == noErr && ref == value)
            return SInt16(i);
    }
    return 1;
}
