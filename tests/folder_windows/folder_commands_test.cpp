// The folder window's menu commands and toolbar buttons, headless: which job
// each reaches (through the shell's recorded job calls), refusals that beep
// or answer "not handled", the JustRcvd reset and the View toggles (with a
// screenshot after each).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/addresses.h"
#include "foundation/file_streams.h"
#include "foundation/latin1_text.h"
#include "folder_windows/folder_commands.h"
#include "folder_windows/folder_control_states.h"
#include "folder_windows/folder_filter_bar.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_status_commands.h"
#include "folder_windows/folder_update.h"
#include "folder_windows/folder_window_events.h"
#include "folder_windows/folder_windows.h"
#include "read_windows/read_window.h"
#include "platform/controls/controls.h"
#include "platform/host/headless_driver.h"
#include "platform/menus/menus.h"
#include "shell/dialog_stand_ins.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/information_dialogs.h"
#include "shell/job_stand_ins.h"
#include "shell/menu_commands.h"
#include "shell/menu_enabling.h"
#include "shell/tool_window_hooks.h"
#include "shell/window_globals.h"
#include "store/incorporation.h"
#include "store/tables_of_contents.h"
#include "store/toc_lookups.h"
#include "tests/folder_windows/folder_window_fixture.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"
#include "views/custom_control.h"
#include "views/object_hooks.h"

namespace {

std::vector<const TocSmr *> &SendingTaken()
{
    static std::vector<const TocSmr *> taken;
    return taken;
}

std::vector<std::string> Calls()
{
    std::vector<std::string> names;
    for (const CmdCal &c : CmdCalLog())
        names.push_back(c.name + ":" + std::to_string(c.mode));
    return names;
}

}  // namespace

TEST_F(FolderTest, MenuCommandsReachTheirJobs)
{
    TocSmr *smr = Incorporate("From: Taro <taro@example.jp>\r\nSubject: Hello\r\n\r\nHi there.\r\n");
    ASSERT_NE(smr, nullptr);
    WindowRef w = WinFolOpn(Box(kMbxIdnInbox), true);
    ASSERT_NE(w, nullptr);
    // The commands go to the window, not to a quick-filter field (an earlier
    // test may have left the bar shown, and the window then opens in its
    // subject field).
    WinFolTedDea(w);
    Toc *toc = WinFolGet(w)->toc;
    SelectOnly(toc, {smr});
    CmdCalClr();
    if (global_ena)
        global_ena[64] = 0;
    struct Case {
        UInt32 command;
        bool handled;
        const char *call;  // "" for none
    };
    const Case cases[] = {
        {MnuCmdQut(51), true, "CmdCmp:1"},  // reply
        {MnuCmdQut(54), true, "CmdCmp:3"},  // forward
        {MnuCmdQut(55), true, "CmdCmp:4"},  // send again
        {MnuCmdQut(52), true, "CmdCmp:5"},  // from a template
        {MnuCmdQut(53), true, "CmdCmp:2"},  // reply to all, Option key up
        {MnuCmdQut(57), true, "CmdReb:0"},  // rebuild the threads
        {MnuCmdQut(59), true, ""},          // disconnect
        {MnuCmdQut(60), true, ""},          // related: a window of its own
        {MnuCmdQut(76), true, ""},          // move to a mailbox: none given
        {MnuCmdQut(79), true, ""},          // mailbox properties: its dialog
        {MnuCmdQut(16), false, ""},         // undo without a field
        {MnuCmdQut(200), false, ""},
    };
    for (const Case &c : cases) {
        CmdCalClr();
        EXPECT_EQ(WinFolMnuSel(w, c.command, 0), c.handled) << c.command - kMnuCmdQut;
        const std::vector<std::string> calls = Calls();
        if (*c.call) {
            ASSERT_EQ(calls.size(), 1u) << c.command - kMnuCmdQut;
            EXPECT_EQ(calls[0], c.call);
        } else {
            EXPECT_TRUE(calls.empty()) << c.command - kMnuCmdQut;
        }
    }
    // The mailbox properties dialog opened for the window's mailbox; closed
    // by its Cancel.
    WindowRef properties = WinFnd(kWinKndMpr);
    ASSERT_NE(properties, nullptr);
    DlgMbpEvtHit(GetDialogFromWindow(properties), 2);
    EXPECT_EQ(WinFnd(kWinKndMpr), nullptr);
    if (global_ena)
        global_ena[64] = 0;
    // Select all, then none: the selection and the footer follow.
    EXPECT_TRUE(WinFolMnuSel(w, MnuCmdQut(22), 0));
    EXPECT_EQ(toc->selected, toc->count);
    EXPECT_TRUE(WinFolMnuSel(w, MnuCmdQut(21), 0));
    EXPECT_EQ(toc->selected, 0u);
    // Reply with nothing selected starts nothing; a template does.
    CmdCalClr();
    WinFolMnuSel(w, MnuCmdQut(51), 0);
    WinFolMnuSel(w, MnuCmdQut(52), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"CmdCmp:5"});
}

// "Add Sender to Nicknames" with one message chosen in the mailbox's
// window: offered, and the sender goes to a new nickname as from the
// message's read window; with none or two chosen it is dimmed.
TEST_F(FolderTest, AddSenderToNicknamesWorksOnTheChosenMessage)
{
    struct Nick {
        std::string name, address;
    };
    static std::vector<Nick> nicks;
    nicks.clear();
    const WinNicHok saved = global_nic_hok;
    global_nic_hok.mnuFleNew = [](WindowRef, ConstStr255Param name, const char *address) {
        nicks.push_back({name ? std::string(reinterpret_cast<const char *>(name + 1), name[0]) : "",
                         address ? address : ""});
    };
    TocSmr *one = Incorporate("From: \"Roe, Jane\" <jane@example.org>\r\nSubject: One\r\n\r\nx\r\n");
    TocSmr *two = Incorporate("From: Taro <taro@example.jp>\r\nSubject: Two\r\n\r\ny\r\n");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    WindowRef w = WinFolOpn(Box(kMbxIdnInbox), true);
    ASSERT_NE(w, nullptr);
    WinFolTedDea(w);
    Toc *toc = WinFolGet(w)->toc;
    ASSERT_NE(global_ena, nullptr);
    SelectOnly(toc, {one, two});
    MnuAdjCalSpe(w, kWinKndFol, 0);
    EXPECT_EQ(global_ena[62], 0) << "two chosen";
    SelectOnly(toc, {one});
    MnuAdjCalSpe(w, kWinKndFol, 0);
    EXPECT_EQ(global_ena[62], 1) << "one chosen";
    EXPECT_TRUE(WinFolMnuSel(w, MnuCmdQut(84), 0));
    ASSERT_EQ(nicks.size(), 1u);
    EXPECT_EQ(nicks[0].name, "RoeJane");
    EXPECT_EQ(nicks[0].address, static_cast<const AdsEnt *>(one->addr)->text);
    global_nic_hok = saved;
}

TEST_F(FolderTest, AReplyToAMessageThatCannotBeReadShowsItsError)
{
    Mbx *mbx = AddMailbox("NoFile");
    Toc *toc = FleTocFndBid(mbx);
    TocSmr *smr = AddSummary(toc, false);
    smr->owner = toc;
    smr->off = 5000;  // far past the end of a message file that is not there
    smr->head = 40;
    smr->bd = 10;
    WindowRef w = WinFolOpn(mbx, true);
    ASSERT_NE(w, nullptr);
    SelectOnly(toc, {smr});
    CmdCalClr();
    DlgInfRptClr();
    EXPECT_TRUE(WinFolMnuSel(w, MnuCmdQut(51), 0));
    EXPECT_TRUE(Calls().empty());
    ASSERT_NE(DlgInfRptGet(), nullptr);
    EXPECT_NE(DlgInfRptGet()->code, 0);
}

TEST_F(FolderTest, ToolbarButtonsCheckMailComposeAndRefuse)
{
    WindowRef w = WinFolOpn(Box(kMbxIdnInbox), true);
    WindowRef d = WinFolOpn(Box(kMbxIdnDraft), true);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(d, nullptr);
    struct Case {
        WindowRef window;
        SInt16 id;
        const char *call;
        bool beep;
    };
    const Case cases[] = {
        {w, kFolCtlNew, "CmdCmp:0", true},  // the stand-in compose beeps too
        {w, kFolCtlChk, "CmdAsyRcv:0", true},
        {w, kFolCtlTrs, "", false},  // nothing selected: nothing moves
        {w, kFolCtlFlt, "", false},
        {w, kFolCtlMov, "", false},  // no mailbox chosen
        {d, kFolCtlChk, "", false},               // no draft selected: nothing to send
        {d, kFolCtlTrs, "CmdDrfTooNml:0", true},  // the recording stand-in beeps
        {w, kFolCtlFil, "", false},
        {w, kFolCtlTpl, "", false},  // no template chosen
    };
    for (const Case &c : cases) {
        CmdCalClr();
        const long beeps = HostHeadless()->beepCount();
        EXPECT_EQ(WinFolTol(c.window, c.id, WinFolGet(c.window)->ctl[c.id]), 0);
        const std::vector<std::string> calls = Calls();
        if (*c.call) {
            ASSERT_EQ(calls.size(), 1u) << c.id;
            EXPECT_EQ(calls[0], c.call);
        } else {
            EXPECT_TRUE(calls.empty()) << c.id;
        }
        EXPECT_EQ(HostHeadless()->beepCount() > beeps, c.beep) << c.id;
    }
}

// The Draft window's send button and command send the selected drafts that
// are not sent yet, in row order.
TEST_F(FolderTest, SendingTakesTheSelectedUnsentDrafts)
{
    Toc *drafts = FleTocFndBid(Box(kMbxIdnDraft));
    ASSERT_NE(drafts, nullptr);
    TocSmr *a = AddSummary(drafts, false);
    TocSmr *sent = AddSummary(drafts, false);
    TocSmr *b = AddSummary(drafts, false);
    TocSmr *other = AddSummary(drafts, false);
    ASSERT_TRUE(a && sent && b && other);
    sent->flags |= kSmrSent;
    WindowRef d = WinFolOpn(Box(kMbxIdnDraft), true);
    ASSERT_NE(d, nullptr);
    CmdSndSelSet([](PavLst *list) -> WindowRef {
        std::vector<const TocSmr *> got;
        for (PavLstEmt *l = list->head; l; l = l->next)
            got.push_back(static_cast<const TocSmr *>(l->data));
        SendingTaken() = got;
        PavLstFre(list, PavLstFreEmt, 0);
        return nullptr;
    });
    for (bool byMenu : {false, true}) {
        SendingTaken().clear();
        SelectOnly(drafts, {a, sent, b});
        if (byMenu)
            EXPECT_TRUE(WinFolMnuSel(d, MnuCmdQut(64), 0));
        else
            EXPECT_EQ(WinFolTol(d, kFolCtlChk, WinFolGet(d)->ctl[kFolCtlChk]), 0);
        EXPECT_EQ(SendingTaken(), (std::vector<const TocSmr *>{a, b})) << "by menu " << byMenu;
    }
    SendingTaken().clear();
    SelectOnly(drafts, {sent});
    EXPECT_EQ(WinFolTol(d, kFolCtlChk, WinFolGet(d)->ctl[kFolCtlChk]), 0);
    EXPECT_TRUE(SendingTaken().empty()) << "a sent draft is not sent again";
    CmdSndSelSet(nullptr);
    WindowRef w = WinFolOpn(Box(kMbxIdnInbox), true);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(WinFolMnuSel(w, MnuCmdQut(64), 0)) << "only the Draft window sends";
}

// Opening rows in the Draft window opens each selected draft in a compose
// window, the bottom one first so that the top one ends in front.
TEST_F(FolderTest, OpeningDraftsGoesToComposeWindows)
{
    Toc *drafts = FleTocFndBid(Box(kMbxIdnDraft));
    ASSERT_NE(drafts, nullptr);
    TocSmr *a = AddSummary(drafts, false);
    TocSmr *b = AddSummary(drafts, false);
    ASSERT_TRUE(a && b);
    WindowRef d = WinFolOpn(Box(kMbxIdnDraft), true);
    ASSERT_NE(d, nullptr);
    SelectOnly(drafts, {a, b});
    CmdCalClr();
    WinFolMnuSelOpn(d);
    std::vector<std::uintptr_t> opened;
    for (const CmdCal &c : CmdCalLog())
        if (c.name == "WinWrtOpnDrf")
            opened.push_back(c.object);
    EXPECT_EQ(opened, (std::vector<std::uintptr_t>{std::uintptr_t(b), std::uintptr_t(a)}));
    EXPECT_EQ(WinRedFnd(a), nullptr) << "no read window for a draft";
}

TEST_F(FolderTest, JustReceivedResetTakesRowsOutOfTheHashAndCounts)
{
    Toc *inbox = FleTocFndBid(Box(kMbxIdnInbox));
    std::vector<TocSmr *> smrs;
    for (int i = 0; i < 3; i++) {
        TocSmr *s = FleTocSmrNew(true);
        s->flags = kSmrUnread;
        s->off = UInt32(i) * 100;
        ASSERT_EQ(FleTocSmrLnkAll(inbox, s, true), 0);
        smrs.push_back(s);
    }
    WindowRef w = WinFolOpn(Box(kMbxIdnJustRcvd), true);
    ASSERT_NE(w, nullptr);
    Toc *jst = WinFolGet(w)->toc;
    ASSERT_EQ(jst->count, 3u);
    SelectOnly(jst, {smrs[0], smrs[2]});
    EXPECT_EQ(WinFolTol(w, kFolCtlJst, nullptr), 0);
    EXPECT_EQ(jst->count, 1u);
    EXPECT_EQ(jst->selected, 0u);
    EXPECT_EQ(jst->unread, 1u);
    EXPECT_EQ(jst->nodes, 1u) << "the removed rows leave the id hash";
    EXPECT_EQ(jst->tree->head->data, smrs[1]);
    EXPECT_EQ(inbox->count, 3u) << "the summaries stay in their mailbox";
    // Nothing selected: the list empties.
    SelectOnly(jst, {});
    EXPECT_EQ(WinFolTol(w, kFolCtlJst, nullptr), 0);
    EXPECT_EQ(jst->count, 0u);
    EXPECT_EQ(jst->tree->head, nullptr);
    // Elsewhere the button does nothing.
    WindowRef other = WinFolOpn(Box(kMbxIdnInbox), true);
    EXPECT_EQ(WinFolTol(other, kFolCtlJst, nullptr), 0);
    EXPECT_EQ(inbox->count, 3u);
}

TEST_F(FolderTest, ViewTogglesResizeTheWindowByTheBar)
{
    WinBasPrf().tbr_style = 0x83;  // icons and labels: bars of 40, 26 and 18
    WindowRef w = WinFolOpn(Box(kMbxIdnInbox), true);
    ASSERT_NE(w, nullptr);
    WinFolRfc *fol = WinFolGet(w);
    const SInt16 toolbar = 40;
    ASSERT_EQ(fol->rfc.toolbarHeight, toolbar);
    struct Case {
        UInt32 command;
        int bar;
        SInt16 height;
    };
    const Case cases[] = {
        {MnuCmdQut(96), kFolBarHdr, 18},
        {MnuCmdQut(61), kFolBarQfl, 26},
        {MnuCmdQut(95), kFolBarTol, toolbar},
    };
    int shot = 0;
    for (const Case &c : cases)
        for (int turn = 0; turn < 2; turn++) {
            Rect before, after;
            GetWindowPortBounds(w, &before);
            const UInt8 shown = fol->barShw[c.bar];
            const Rect list = fol->rfc.lst.rect;
            EXPECT_TRUE(WinFolMnuSel(w, c.command, 0));
            GetWindowPortBounds(w, &after);
            EXPECT_EQ(fol->barShw[c.bar], shown ? 0 : 1);
            const SInt16 delta = shown ? SInt16(-c.height) : c.height;
            EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + delta) << c.bar;
            EXPECT_EQ(fol->rfc.lst.rect.top, list.top + delta) << c.bar;
            window_loop::run(5);
            window_loop::screenshot(("folder_view_" + std::to_string(shot++)).c_str());
        }
}

TEST_F(FolderTest, OpeningRowsShowsMessagesAndSubMailboxes)
{
    // What the program's start gives a read window: fonts, the text
    // engine's object hooks and the Latin-1 tables.
    FntInt();
    WeeHokIns();
    ASSERT_EQ(LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129), 0);
    TocSmr *smr = Incorporate("From: Hanako <hanako@example.jp>\r\nSubject: Open me\r\n\r\nBody.\r\n");
    ASSERT_NE(smr, nullptr);
    Mbx *sub = AddMailbox("Sub");
    WindowRef w = WinFolOpn(Box(kMbxIdnInbox), true);
    ASSERT_NE(w, nullptr);
    Toc *toc = WinFolGet(w)->toc;
    TocSmr *node = FleTocSmrNewMbx(sub);
    ASSERT_EQ(FleTocCat(toc, node, 0), 0);
    SelectOnly(toc, {smr, node});
    DlgInfRptClr();
    EXPECT_TRUE(WinFolMnuSel(w, kMnuCmdOpn, 0));
    WindowRef read = WinRedFnd(smr);
    ASSERT_NE(read, nullptr) << (DlgInfRptGet() ? DlgInfRptGet()->code : -1);
    EXPECT_NE(WinFolFnd(sub), nullptr);
    // The message leaves its table: its read window closes first.
    WinFolLstDel(smr);
    EXPECT_EQ(WinRedFnd(smr), nullptr);
}

// The toolbar's popups (Template, Move), pressed again and again with
// posted clicks: a menu the popup had to load from its resource is gone
// again after each popup (nothing is left in the menu list, and the leak
// checker finds nothing at the end); a menu the program built stays, the
// same one.
TEST_F(FolderTest, ToolbarPopupsLeaveNoMenuBehind)
{
    ProgramFonts();
    WinBasPrf().tbr_style = 0x83;
    Toc *inbox = FleTocFndBid(Box(kMbxIdnInbox));
    TocSmr *smr = AddSummary(inbox, false);
    WindowRef w = Placed(WinFolOpn(Box(kMbxIdnInbox), true), 20, 50, 700, 400);
    ASSERT_NE(w, nullptr);
    SelectOnly(inbox, {smr});
    for (UInt32 i = 0; i < kEnaGblSiz; i++)
        global_ena[i] = 1;
    WinFolTolAdj(w);
    WinFolRfc *fol = WinFolGet(w);
    auto press = [&](SInt16 id) {
        PavCtlErf *erf = PavCtlErfGet(fol->ctl[id]);
        erf->noChoice = 0;
        Rect r;
        GetControlBounds(fol->ctl[id], &r);
        Point p{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)};
        {
            WinFolPot port(w);
            LocalToGlobal(&p);
        }
        host_script::click(p);
        window_loop::run(8);
        EXPECT_EQ(erf->noChoice, 1) << "the popup ran and nothing was chosen";
    };
    const struct {
        SInt16 control, menu;
    } popups[] = {{kFolCtlTpl, kMnuTepRpl}, {kFolCtlMov, kMnuTra}};
    for (const auto &p : popups) {
        SCOPED_TRACE(p.menu);
        ASSERT_EQ(fol->ctlHil[p.control], 0);
        ASSERT_EQ(GetMenuHandle(p.menu), nullptr);
        for (int i = 0; i < 3; i++) {
            press(p.control);
            EXPECT_EQ(GetMenuHandle(p.menu), nullptr) << "click " << i;
        }
    }
    // The program's own template menu.
    MenuRef built = NewMenu(kMnuTepRpl, reinterpret_cast<ConstStr255Param>("\x05Reply"));
    ASSERT_NE(built, nullptr);
    AppendMenu(built, reinterpret_cast<ConstStr255Param>("\x05Thank"));
    InsertMenu(built, kInsertHierarchicalMenu);
    press(kFolCtlTpl);
    press(kFolCtlTpl);
    EXPECT_EQ(GetMenuHandle(kMnuTepRpl), built);
    EXPECT_EQ(CountMenuItems(built), 1);
    DeleteMenu(kMnuTepRpl);
    DisposeMenu(built);
}
