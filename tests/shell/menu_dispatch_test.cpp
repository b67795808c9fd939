// Every row of the command table chosen with the mouse and with its default
// shortcut reaches its shell action or the front window's menu-command slot
// with the full command number and the item's reference value; the dynamic
// items carry theirs; Cut, Copy and Paste reach a modeless dialog as keys.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "folder_windows/folder_controls.h"
#include "folder_windows/folder_windows.h"
#include "foundation/lists.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/printing.h"
#include "platform/memory/memory.h"
#include "platform/system/bits.h"
#include "shell/dialog_events.h"
#include "shell/dialog_stand_ins.h"
#include "shell/event_dispatch.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/list_menus.h"
#include "shell/mailbox_menus.h"
#include "shell/mailbox_window_hooks.h"
#include "shell/menu_commands.h"
#include "shell/menu_dispatch.h"
#include "shell/printing_session.h"
#include "shell/menu_adjust.h"
#include "shell/template_menus.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_globals.h"
#include "shell/window_stand_ins.h"
#include "store/key_table.h"
#include "store/preferences.h"
#include "store/spool_folder.h"
#include "tests/platform/dialogs/print_dialog_script.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/desktop_stand_in.h"
#include "tests/shell/menu_fixture.h"
#include "tool_windows/filter_window.h"
#include "tool_windows/find_window.h"
#include "tool_windows/nickname_window.h"
#include "tool_windows/signature_window.h"

namespace {

constexpr MnuCmdId Q(UInt32 n) { return MnuCmdQut(n); }

// The parent of each fixed submenu: bar menu and item.
struct Parent {
    SInt16 menu;
    UInt16 item;
};
const std::map<SInt16, std::vector<Parent>> kParents = {
    {kMnuNew, {{kMnuFle, 1}}},     {kMnuLbl, {{kMnuFle, 7}}},
    {kMnuQuo, {{kMnuEdt, 15}}},    {kMnuHdrAdd, {{kMnuEdt, 21}}},
    {kMnuHdrDel, {{kMnuEdt, 22}}}, {kMnuSts, {{kMnuMal, 14}}},
    {kMnuThr, {{kMnuMal, 15}}},    {kMnuTepStd, {{kMnuSpe, 11}, {kMnuTepEdt, 1}}},
};

// US key codes by the character they type.
UInt16 CodeOf(UInt8 ch)
{
    if (ch == 8)
        return 0x33;
    const UInt8 want = (ch >= 'A' && ch <= 'Z') ? UInt8(ch + 32) : ch;
    for (UInt16 k = 0; k < 128; k++)
        if (KeyCharacterForKeyCode(k) == want)
            return k;
    return 0xFF;
}

class MenuDispatch : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        Build();
        // A compose window (a plain one, until compose windows exist) in front.
        front_ = WinStdNew(kWinKndCmp, reinterpret_cast<ConstStr255Param>("\005Draft"));
        WinRfcGet(front_)->zoom = [](WindowRef w, WindowPartCode part) {
            zoomed = w;
            zoomPart = part;
        };
        // The mailbox window lives above the shell: a plain one answers its
        // hooks here.
        global_mbx_hok.open = [] {
            if (WindowRef w = WinFnd(kWinKndMbx))
                SelectWindow(w);
            else
                WinStdNew(kWinKndMbx, reinterpret_cast<ConstStr255Param>("\011Mailboxes"));
        };
        global_mbx_hok.newMailbox = [](WindowRef w) {
            if (!w)
                global_mbx_hok.open();
        };
    }
    void TearDown() override
    {
        global_mbx_hok = WinMbxHok{};
        CloseAll();
        MenuTest::TearDown();
    }

    static void CloseAll()
    {
        for (WindowRef w = FrontWindow(); w;) {
            WindowRef next = GetNextWindow(w);
            if (DialogRef d = GetDialogFromWindow(w); d && WinGetKnd(w)) {
                DlgAcoEvtHit(d, 1);
            } else if (WinGetKnd(w)) {
                WinFolCtlRls(w);  // a folder window's controls' records go first
                if (WinGetKnd(w) == kWinKndNic)
                    WinNicRls(w);  // and the nickname window's panes and ranges
                if (WinGetKnd(w) == kWinKndFnd)
                    WinFndRls(w);  // the find window's fields and rows
                WinSigRls(w);  // the signature and filter windows' likewise
                WinFilRls(w);
                WinClsWin(w);
            }
            w = next;
        }
    }

    WinStdRfc *Slot(WindowRef w) { return reinterpret_cast<WinStdRfc *>(WinRfcGet(w)); }

    // The bar menu and item path of a row.
    bool PathOf(const MnuTblEnt &e, SInt16 item, MenuID *bar, std::vector<UInt16> *path)
    {
        path->clear();
        if (e.menu >= kMnuApl && e.menu <= kMnuWin) {
            *bar = SInt16(e.menu);
            path->push_back(UInt16(item));
            return true;
        }
        auto p = kParents.find(e.menu);
        if (p == kParents.end())
            return false;
        *bar = p->second[0].menu;
        for (const Parent &step : p->second)
            path->push_back(step.item);
        path->push_back(UInt16(item));
        return true;
    }

    WindowRef front_ = nullptr;
    static inline WindowRef zoomed = nullptr;
    static inline WindowPartCode zoomPart = 0;
};

TEST_F(MenuDispatch, EveryStaticRowByMouseAndByShortcut)
{
    ShellDesk desk;  // xdg-open recorded, not run
    const bool aqua = global_ges->aqua;
    int chosenByKey = 0;
    for (const MnuTblEnt &e : MnuTbl()) {
        for (int how = 0; how < 2; how++) {
            SCOPED_TRACE(std::string(how ? "key " : "mouse ") + std::to_string(e.menu) + "/" + std::to_string(e.item));
            CloseAll();
            CmdCalClr();
            front_ = WinStdNew(kWinKndCmp, reinterpret_cast<ConstStr255Param>("\005Draft"));
            WinRfcGet(front_)->zoom = [](WindowRef w, WindowPartCode part) {
                zoomed = w;
                zoomPart = part;
            };
            WindowRef behind = WinStdNew(kWinKndRed, reinterpret_cast<ConstStr255Param>("\004Note"));
            SelectWindow(front_);
            zoomed = nullptr;
            const UInt8 pause = WinBasPrf().net_pause;
            UInt8 bitsB[4];
            std::memcpy(bitsB, WinBasPrf().bits_b, 4);
            EvtQutClr();
            const SInt16 item = aqua ? e.itemAqa : e.item;
            long result = 0;
            if (how == 0) {
                MenuID bar = 0;
                std::vector<UInt16> path;
                if (item == 0) {
                    // Preferences and Quit of the application menu.
                    MenuRef app = nullptr;
                    MenuItemIndex at = 0;
                    ASSERT_EQ(GetIndMenuItemWithCommandID(nullptr, e.command, 1, &app, &at), noErr);
                    result = MnuChooseByMouse(kApplicationMenuID, {at});
                } else {
                    ASSERT_TRUE(PathOf(e, item, &bar, &path));
                    if (bar >= kMnuApl && bar <= kMnuWin)
                        bar = MnuIdBas(bar);
                    result = MnuChooseByMouse(bar, path);
                }
                ASSERT_NE(result, -1);
            } else {
                const GblKeyEnt &k = global_key[e.key];
                if (e.key == 0 || e.key == 1 || k.chr == 0)
                    continue;
                UInt8 ch = UInt8(k.chr);
                if (ch >= 'A' && ch <= 'Z' && !(k.mod & kGblKeyShf))
                    ch = UInt8(ch + 32);
                host_script::key(CodeOf(UInt8(k.chr)), ch, UInt16(k.mod));
                EventRecord ev;
                ASSERT_TRUE(host_script::next(keyDownMask, &ev));
                result = MenuEvent(&ev);
                chosenByKey++;
            }
            // Page Setup's dialog is answered with Cancel.
            print_script::DialogScript pageSetup;
            pageSetup.cancel[0] = true;
            print_script::g_script = &pageSetup;
            PMSetDialogShownProc(print_script::Shown);
            const Boolean handled = MnuSel(SInt32(result));
            PMSetDialogShownProc(nullptr);
            print_script::g_script = nullptr;
            (void)PrtCbnSsnEnd();  // only lets go of the session Page Setup left: no document was begun
            const auto &calls = CmdCalLog();
            auto called = [&](const char *name, SInt32 mode, std::uintptr_t object) {
                return !calls.empty() && calls.back().name == name && calls.back().mode == mode &&
                       calls.back().object == object;
            };
            auto frontKind = [] { return WinGetKnd(WinFrtWin(1)); };
            const MnuCmdId c = e.command;
            // The shell's own commands, each with what it leaves behind.
            const std::map<MnuCmdId, std::function<bool()>> shell = {
                {kMnuCmdAbt, [&] { return frontKind() == kWinKndAbt; }},
                {kMnuCmdCls, [&] { return WinFnd(kWinKndCmp) == nullptr; }},
                {kMnuCmdRcvAll, [&] { return called("CmdAsyRcv", 0, 0); }},
                {kMnuCmdRmtLst, [&] { return called("CmdAsyRcv", 2, 0); }},
                {kMnuCmdPrf, [&] { return frontKind() == kWinKndPrf; }},
                {kMnuCmdAco, [&] { return frontKind() == kWinKndAco; }},
                {kMnuCmdPau, [&] { return WinBasPrf().net_pause != pause; }},
                {Q(0), [&] { return EvtQutIss(); }},
                {Q(1), [&] { return frontKind() == kWinKndMbx; }},
                {Q(2), [&] { return frontKind() == kWinKndSig; }},
                {Q(3), [&] { return frontKind() == kWinKndFil; }},
                {Q(4), [&] { return frontKind() == kWinKndNic; }},
                {Q(5), [&] { return called("CmdTepEdt", 0x1000, 0); }},
                {Q(25),
                 [&] { return BitTst(WinBasPrf().bits_b, kPrfB_WrapTyping) != BitTst(bitsB, kPrfB_WrapTyping); }},
                {Q(26), [&] { return BitTst(WinBasPrf().bits_b, kPrfB_JpnBreak) != BitTst(bitsB, kPrfB_JpnBreak); }},
                {Q(49), [&] { return called("CmdCmp", 0, 0) && calls.back().text.empty(); }},
                {Q(62), [&] { return frontKind() == kWinKndFnd; }},
                {Q(74), [&] { return frontKind() == kWinKndMbx; }},
                {Q(77), [&] { return called("CmdEmp", 0, 0); }},
                {Q(78), [&] { return called("CmdGarAll", 0, 0); }},
                {Q(80), [&] { return frontKind() == kWinKndSig; }},
                {Q(81), [&] { return frontKind() == kWinKndFil; }},
                {Q(82), [&] { return frontKind() == kWinKndNic; }},
                {Q(85), [&] { return !desk.WaitForRuns(1).empty(); }},
                {Q(86), [&] { return BitTst(WinBasPrf().bits_b, kPrfB_HangUp) != BitTst(bitsB, kPrfB_HangUp); }},
                {Q(87), [&] { return called("CmdImp", 0, 0); }},
                {Q(88), [&] { return called("CmdImpNic", 0, 0); }},
                {Q(90), [&] { return called("CmdTepEdt", 0x1110, std::uintptr_t(&global_fle->tep[0])); }},
                {Q(91), [&] { return called("CmdTepEdt", 0x1120, std::uintptr_t(&global_fle->tep[1])); }},
                {Q(92), [&] { return called("CmdTepEdt", 0x1140, std::uintptr_t(&global_fle->tep[2])); }},
                {Q(93), [&] { return called("CmdTepEdt", 0x1180, std::uintptr_t(&global_fle->tep[3])); }},
                {Q(102), [&] { return WinFrtWin(1) == behind; }},
                {Q(103), [&] { return zoomed == front_ && zoomPart == WinZomGetPrt(front_); }},
            };
            if (c == Q(50) || c == Q(52)) {
                // Parents of submenus: only their submenus' items are chosen.
                EXPECT_FALSE(handled);
                continue;
            }
            if (c == kMnuCmdPge) {
                // Page Setup is the shell's: its dialog came up (and was cancelled).
                EXPECT_TRUE(handled);
                EXPECT_EQ(pageSetup.shown[0], 1);
                EXPECT_EQ(Slot(front_)->cmd_count, 0u);
                continue;
            }
            if (c == Q(42)) {
                // One header item is inert.
                EXPECT_FALSE(handled);
                EXPECT_EQ(Slot(front_)->cmd_count, 0u);
                continue;
            }
            if (auto s = shell.find(c); s != shell.end()) {
                EXPECT_TRUE(handled);
                EXPECT_TRUE(s->second()) << std::hex << c;
                if (c != kMnuCmdCls && WinFnd(kWinKndCmp) == front_) {
                    EXPECT_EQ(Slot(front_)->cmd_count, 0u) << "the shell's own command is not forwarded";
                }
                continue;
            }
            // Everything else is the front window's.
            ASSERT_EQ(WinFnd(kWinKndCmp), front_);
            EXPECT_EQ(Slot(front_)->cmd_count, 1u) << std::hex << c;
            EXPECT_EQ(Slot(front_)->last_cmd, c);
            EXPECT_EQ(Slot(front_)->last_ref, 0u);
            EXPECT_FALSE(handled) << "a plain window carries nothing out";
        }
    }
    EXPECT_EQ(chosenByKey, 36) << "the rows with a default shortcut";
}

TEST_F(MenuDispatch, DynamicItemsCarryTheirObjects)
{
    Aco *work = AddAccount("Work", "ada@example.org", true, true);
    Aco *home = AddAccount("Home", "ada@home.example", true, true);
    Mbx *lists = AddMailbox("Lists", kMbxIdnTop);
    Mbx *dev = AddMailbox("Dev", lists->id);
    GiveTable(lists);
    GiveTable(dev);
    AddNickname("bob", true);
    Nic *carol = AddNickname("carol", true);
    AddSignature("Formal");
    AddTemplate("Thanks", 0x0400);
    std::free(global_aco->cmn->txt[3]);  // what an earlier test left
    global_aco->cmn->txt[3] = strdup(">,| ");
    MnuRstAco();
    MnuRstMbx();
    MnuRstNic();
    MnuRstSig();
    MnuRstTep();
    MnuRstQuo();
    WinStdRfc *slot = Slot(front_);
    struct Case {
        const char *what;
        MenuID bar;
        std::vector<UInt16> path;
        std::function<bool()> check;
    };
    const SInt16 fle = MnuIdBas(kMnuFle), mal = MnuIdBas(kMnuMal), edt = MnuIdBas(kMnuEdt), spe = MnuIdBas(kMnuSpe),
                 mbx = MnuIdBas(kMnuMbx);
    const Case cases[] = {
        {"receive from an account",
         fle,
         {10, 2},
         [&] { return CmdCalLog().back().name == "CmdAsyRcv" && CmdCalLog().back().object == std::uintptr_t(home); }},
        {"list one account's server",
         spe,
         {20, 1},
         [&] { return CmdCalLog().back().mode == 2 && CmdCalLog().back().object == std::uintptr_t(work); }},
        {"nickname", mal, {2, 2}, [&] { return CmdCalLog().back().text == "carol"; }},
        {"template for a new message",
         mal,
         {4, 1},
         [&] {
             return CmdCalLog().back().name == "CmdCmp" && CmdCalLog().back().mode == 5 &&
                    CmdCalLog().back().object == std::uintptr_t(&global_tep_tbl.spec[0]);
         }},
        {"user template to edit",
         spe,
         {11, 3},
         [&] {
             return CmdCalLog().back().mode == 0x1000 &&
                    CmdCalLog().back().object == std::uintptr_t(&global_tep_tbl.spec[0]);
         }},
        {"From account",
         mal,
         {24, 2},
         [&] { return slot->last_cmd == Q(47) && slot->last_ref == std::uintptr_t(home); }},
        {"signature", mal, {25, 1}, [&] { return slot->last_cmd == Q(48) && slot->last_ref == 1; }},
        {"the no-signature item", mal, {25, 3}, [&] { return slot->last_cmd == Q(48) && slot->last_ref == 3; }},
        {"transfer to a nested mailbox",
         mal,
         {11, 2, 1},
         [&] { return slot->last_cmd == Q(76) && slot->last_ref == dev->id; }},
        {"transfer to a mailbox with a submenu (released on it)",
         mal,
         {11, 2},
         [&] { return slot->last_cmd == Q(76) && slot->last_ref == lists->id; }},
        {"open a mailbox with a submenu (released on it)",
         mbx,
         {8},
         [&] { return WinFolGetMbxIdd(WinFrtWin(1)) == lists->id; }},
        {"open a nested mailbox", mbx, {8, 1}, [&] { return WinFolGetMbxIdd(WinFrtWin(1)) == dev->id; }},
        {"quote mark",
         edt,
         {15, 5},
         [&] {
             CharParameter mark = 0;
             GetItemMark(GetMenuHandle(kMnuQuo), 5, &mark);
             return FleAcoBlkGet(global_aco->cmn->blk, kAcoCmnQuo) == 1 && mark == checkMark;
         }},
        {"sending account",
         spe,
         {14, 2},
         [&] {
             CharParameter one = 0, two = 0;
             GetItemMark(GetMenuHandle(kMnuAcoSmt), 1, &one);
             GetItemMark(GetMenuHandle(kMnuAcoSmt), 2, &two);
             return FleAcoFndSmt() == home && one == noMark && two == checkMark;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CmdCalClr();
        SelectWindow(front_);
        slot->last_cmd = 0;
        slot->last_ref = 0;
        long result = MnuChooseByMouse(c.bar, c.path);
        ASSERT_NE(result, -1);
        MnuSel(SInt32(result));
        EXPECT_TRUE(!CmdCalLog().empty() || slot->last_cmd != 0 || WinFrtWin(1) != front_ ||
                    std::string(c.what).find("account") != std::string::npos ||
                    std::string(c.what).find("quote") != std::string::npos);
        EXPECT_TRUE(c.check());
    }
    // A nickname item whose nickname left the menu takes nothing.
    carol->block[0] = 0;
    carol->menuItem = -1;
    CmdCalClr();
    EXPECT_FALSE(MnuSelCmd(Q(50), 2));
    EXPECT_TRUE(CmdCalLog().empty());
}

TEST_F(MenuDispatch, TheWindowMenuBringsItsWindowToTheFront)
{
    WindowRef other = WinStdNew(kWinKndSig, reinterpret_cast<ConstStr255Param>("\012Signatures"));
    SelectWindow(front_);
    MnuAdj();
    // Group 3 (compose) comes before group 5 (signature): 3 line, 4 Draft, 5 line, 6 Signatures.
    long result = MnuChooseByMouse(MnuIdBas(kMnuWin), {6});
    EXPECT_TRUE(MnuSel(SInt32(result)));
    EXPECT_EQ(WinFrtWin(1), other);
}

TEST_F(MenuDispatch, ReplyWithTemplateGoesToAListOrReadWindowOnly)
{
    AddTemplate("Thanks", 0);
    MnuRstTep();
    const URefCon spec = MnuGetRef(nullptr, kMnuTepRpl, 1);
    ASSERT_EQ(spec, reinterpret_cast<URefCon>(&global_tep_tbl.spec[0]));
    // Compose window in front: a new message from the template.
    EXPECT_TRUE(MnuSelCmd(Q(52), spec));
    ASSERT_EQ(CmdCalLog().size(), 1u);
    EXPECT_EQ(CmdCalLog()[0].mode, 5);
    // A read window in front answers for itself (a plain one takes nothing).
    WindowRef read = WinStdNew(kWinKndRed, reinterpret_cast<ConstStr255Param>("Note"));
    EXPECT_FALSE(MnuSelCmd(Q(52), spec));
    EXPECT_EQ(Slot(read)->last_cmd, Q(52));
    EXPECT_EQ(Slot(read)->last_ref, spec);
    EXPECT_EQ(CmdCalLog().size(), 1u);
}

TEST_F(MenuDispatch, CutCopyPasteReachAModelessDialogAsKeys)
{
    DlgAcoOpn();
    DialogRef dialog = static_cast<DialogRef>(WinBasWin().dlg_aco);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(WinGetKnd(WinFrtWin(1)), kWinKndAco);
    // A text field in the dialog, its text selected.
    std::string ditl;
    auto put16 = [&](int v) {
        ditl.push_back(char(v >> 8));
        ditl.push_back(char(v));
    };
    put16(0);
    ditl.append(4, '\0');
    for (int v : {10, 20, 26, 200})
        put16(v);
    ditl.push_back(char(kEditTextDialogItem));
    ditl.push_back(5);
    ditl += "hello";
    ditl.push_back('\0');
    Handle h = NewHandle(Size(ditl.size()));
    std::memcpy(*h, ditl.data(), ditl.size());
    AppendDITL(dialog, h, appendDITLBottom);
    DisposeHandle(h);
    const DialogItemIndex field = CountDITL(dialog);
    SelectDialogItemText(dialog, field, 0, 32767);
    ASSERT_EQ(ScpClr(), noErr);
    // Cut from the menu: the field's text goes to the scrap; no window slot runs.
    EXPECT_TRUE(MnuSel(SInt32(MnuChooseByMouse(MnuIdBas(kMnuEdt), {3}))));
    ControlRef control = nullptr;
    ASSERT_EQ(GetDialogItemAsControl(dialog, SInt16(field), &control), noErr);
    Str255 text;
    GetDialogItemText(reinterpret_cast<Handle>(control), text);
    EXPECT_EQ(text[0], 0);
    Handle scrap = NewHandle(0);
    EXPECT_EQ(ScpGet(scrap, FOUR_CHAR_CODE("TEXT")), 5);
    EXPECT_EQ(std::string(*scrap, 5), "hello");
    // Paste by its shortcut puts it back.
    host_script::key(CodeOf('v'), 'v', kHostCmdKey);
    EventRecord ev;
    ASSERT_TRUE(host_script::next(keyDownMask, &ev));
    EXPECT_TRUE(MnuSel(SInt32(MenuEvent(&ev))));
    GetDialogItemText(reinterpret_cast<Handle>(control), text);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(text + 1), text[0]), "hello");
    DisposeHandle(scrap);
    EXPECT_EQ(Slot(front_)->cmd_count, 0u);
}

TEST_F(MenuDispatch, TheSettingsDialogsOpenOnceAndCloseByKeyOrButton)
{
    DlgPrrOpn();
    DialogRef prefs = static_cast<DialogRef>(WinBasWin().dlg_prf);
    ASSERT_NE(prefs, nullptr);
    SelectWindow(front_);
    DlgPrrOpn();
    EXPECT_EQ(WinBasWin().dlg_prf, prefs) << "the open one comes to the front";
    EXPECT_EQ(WinFrtWin(1), GetDialogWindow(prefs));
    // Return closes it through the dialog routing's key handler.
    EventRecord key{};
    key.what = keyDown;
    key.message = 13;
    EXPECT_TRUE(EvtDlgRet(&key));
    EXPECT_EQ(WinBasWin().dlg_prf, nullptr);
    EXPECT_EQ(WinFnd(kWinKndPrf), nullptr);
    // Another key is not the dialog's to take.
    DlgAcoOpn();
    key.message = 'a';
    EXPECT_FALSE(EvtDlgRet(&key));
    // OK closes it.
    DlgAcoEvtHit(static_cast<DialogRef>(WinBasWin().dlg_aco), 1);
    EXPECT_EQ(WinBasWin().dlg_aco, nullptr);
}

TEST_F(MenuDispatch, CloseWithNothingOpenAndEmptyChoices)
{
    CloseAll();
    EXPECT_TRUE(MnuSelCmd(kMnuCmdCls, 0));
    EXPECT_FALSE(MnuSel(0));
    EXPECT_FALSE(MnuSelCmd(Q(105), 3));
    EXPECT_FALSE(MnuSelCmd(Q(106), 3));
    EXPECT_FALSE(MnuSelCmd(Q(16), 0)) << "no window to forward to";
}

}  // namespace
