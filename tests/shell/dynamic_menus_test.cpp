// The menus that follow the store: accounts, mailboxes three deep (and what
// happens when the submenu ids run out), nicknames, quote marks, signatures,
// templates on disk with their flags and the 64-template limit, the Window
// menu, and the look-ups of items by reference value.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/resource_utils.h"
#include "platform/menus/menu_icons.h"
#include "platform/menus/menu_model.h"
#include "platform/system/script.h"
#include "shell/global_records.h"
#include "shell/list_menus.h"
#include "shell/mailbox_menus.h"
#include "shell/menu_commands.h"
#include "shell/menu_dispatch.h"
#include "shell/template_menus.h"
#include "shell/window_menu.h"
#include "shell/window_stand_ins.h"
#include "store/mailbox_file.h"
#include "store/spool_folder.h"
#include "tests/shell/menu_fixture.h"

namespace {

// Adds short look-ups on the built menus to MenuTest: the command, reference value, submenu and
// icon of an item. Items are numbered from 1. The tests fill the store first, call Build, and
// after a later change call the matching MnuRst function before they look again.
class DynamicMenus : public MenuTest {
protected:
    MnuCmdId Cmd(MenuRef m, UInt16 item) { return MnuGetCmd(m, 0, SInt16(item)); }
    URefCon Ref(MenuRef m, UInt16 item) { return MnuGetRef(m, 0, SInt16(item)); }
    MenuRef Sub(MenuRef m, UInt16 item)
    {
        // An id of 0 means that the item has no submenu. A null result can also mean that the item
        // names an id for which no menu exists.
        MenuID id = 0;
        EXPECT_EQ(GetMenuItemHierarchicalID(m, item, &id), noErr);
        return id ? GetMenuHandle(id) : nullptr;
    }
    // Whether an item shows the icon family of `id`.
    bool ShowsIcon(MenuRef m, UInt16 item, SInt16 id)
    {
        IconImage shown, want;
        // An item without an image matches id 0, which is how the tests ask for no icon.
        if (!MIItemImage(*MMItem(m, item), shown))
            return id == 0;
        // An item's image does not tell which family it came from, so the family is loaded again
        // and its 16-pixel image compared with the one shown, pixel by pixel. The suite belongs to
        // this method and is disposed of below, whether or not the images match.
        IconSuiteRef suite = PavIcnGetSut(id, 1);
        const bool ok = suite && IconSuiteImage(suite, 16, want) && want.argb == shown.argb;
        if (suite) {
            EXPECT_EQ(DisposeIconSuite(suite, kTrue), noErr);
        }
        return ok;
    }
};

TEST_F(DynamicMenus, AccountMenus)
{
    // The accounts cover the four combinations of receiving and sending. Receive only and Both
    // belong in the receive menu, Both and Send only in the send menu, and the From menu takes
    // these three but not Neither.
    Aco *pop = AddAccount("Receive only", "r@example.org", true, false);
    Aco *both = AddAccount("Both", "both@example.org", true, true);
    Aco *smtp = AddAccount("Send only", "s@example.org", false, true);
    Aco *none = AddAccount("Neither", "", false, false);
    Build();
    MenuRef rcv = GetMenuHandle(kMnuAcoRcv), lst = GetMenuHandle(kMnuAcoLst), snd = GetMenuHandle(kMnuAcoSmt),
            frm = GetMenuHandle(kMnuAcoFrm);
    ASSERT_EQ(CountMenuItems(rcv), 2);
    EXPECT_EQ(MnuItemBytes(rcv, 2), "Both");
    EXPECT_EQ(Cmd(rcv, 1), MnuCmdQut(15));
    EXPECT_EQ(Ref(rcv, 1), reinterpret_cast<URefCon>(pop));
    EXPECT_EQ(Cmd(lst, 2), kMnuCmdRmtLst);
    EXPECT_EQ(Ref(lst, 2), reinterpret_cast<URefCon>(both));
    // No account was the default sender: the first that can send became it.
    ASSERT_EQ(CountMenuItems(snd), 2);
    EXPECT_TRUE(FleAcoFlgTst(both, kAcoFlgSmt));
    CharParameter mark = 0;
    GetItemMark(snd, 1, &mark);
    EXPECT_EQ(mark, checkMark);
    // Items of the send menu carry their own number, not an account pointer as in the receive and
    // From menus. The account keeps the same number in smt_item, with 0 for one that is not
    // listed.
    EXPECT_EQ(Ref(snd, 2), 2u);
    EXPECT_EQ(both->smt_item, 1);
    EXPECT_EQ(smtp->smt_item, 2);
    EXPECT_EQ(pop->smt_item, 0);
    // From: address, blank, colon, blank, name.
    ASSERT_EQ(CountMenuItems(frm), 3);
    EXPECT_EQ(MnuItemBytes(frm, 3), "s@example.org : Send only");
    EXPECT_EQ(Cmd(frm, 3), MnuCmdQut(47));
    EXPECT_EQ(Ref(frm, 3), reinterpret_cast<URefCon>(smtp));
    EXPECT_FALSE(none->frm_ok);
    EXPECT_TRUE(pop->pop_ok);
    // Choosing the other sender moves the check.
    EXPECT_TRUE(MnuSelCmd(MnuCmdQut(100), 2));
    GetItemMark(snd, 1, &mark);
    EXPECT_EQ(mark, noMark);
    GetItemMark(snd, 2, &mark);
    EXPECT_EQ(mark, checkMark);
}

TEST_F(DynamicMenus, MailboxesThreeDeep)
{
    Mbx *a = AddMailbox("A", kMbxIdnTop);
    Mbx *b = AddMailbox("B", a->id);
    Mbx *c = AddMailbox("C", b->id);
    Mbx *x = AddMailbox("-dash", kMbxIdnTop);
    FleMbxFlgSet(x, kMbxFlgExcluded, true);
    MarkUnread(c);
    MarkUnread(FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr));
    // A and B have tables of their own without unread mail.
    for (Mbx *m : {a, b}) {
        // MarkUnread is called for the table it gives the mailbox, and the flag is cleared again
        // at once. The unread icon expected on A can then come only from C, found by looking down
        // through B.
        MarkUnread(m);
        m->has_unread = 0;
    }
    Build();
    MenuRef mbx = GetMenuHandle(MnuIdBas(kMnuMbx)), tra = GetMenuHandle(kMnuTra);
    // Mailbox menu: Mailboxes, line, In, Draft, Trash, Entire, Unread, A, -dash.
    ASSERT_EQ(CountMenuItems(mbx), 9);
    EXPECT_EQ(MnuItemBytes(mbx, 8), "A");
    EXPECT_EQ(MnuItemBytes(mbx, 9), " -dash") << "a leading '-' would draw as a line";
    EXPECT_EQ(Cmd(mbx, 3), MnuCmdQut(75));
    EXPECT_EQ(Ref(mbx, 3), kMbxIdnInbox);
    Style style = 0;
    GetItemStyle(mbx, 6, &style);
    EXPECT_EQ(style, italic) << "Entire is virtual";
    GetItemStyle(mbx, 3, &style);
    EXPECT_EQ(style, normal);
    CharParameter key = 0;
    GetItemCmd(mbx, 4, &key);
    EXPECT_EQ(key, 'D');
    EXPECT_TRUE(ShowsIcon(mbx, 3, 150)) << "the Inbox holds unread mail";
    EXPECT_TRUE(ShowsIcon(mbx, 8, 150)) << "A holds unread mail two levels down";
    EXPECT_TRUE(ShowsIcon(mbx, 9, 159)) << "excluded";
    EXPECT_TRUE(ShowsIcon(mbx, 4, 0));
    // A's submenu holds B as its first item, and B's submenu holds C. The ids are dealt out from
    // first_mbx, with A's submenu taking the first.
    MenuRef mb = Sub(mbx, 8);
    ASSERT_NE(mb, nullptr);
    MenuRef mc = Sub(mb, 1);
    ASSERT_NE(mc, nullptr);
    EXPECT_EQ(MnuItemBytes(mc, 1), "C");
    EXPECT_EQ(Ref(mc, 1), c->id);
    EXPECT_EQ(GetMenuID(mb), SInt16(global_mnu->first_mbx));
    // Transfer menu: only the Inbox and user mailboxes.
    ASSERT_EQ(CountMenuItems(tra), 3);
    EXPECT_EQ(Ref(tra, 1), kMbxIdnInbox);
    EXPECT_EQ(Ref(tra, 2), a->id);
    EXPECT_EQ(Cmd(tra, 2), MnuCmdQut(76));
    MenuRef tc = Sub(Sub(tra, 2), 1);
    ASSERT_NE(tc, nullptr);
    EXPECT_EQ(Ref(tc, 1), c->id);
    // The transfer menu has submenus of its own for the same mailboxes, numbered from first_tra,
    // so the two menus do not share a handle.
    EXPECT_EQ(GetMenuID(Sub(tra, 2)), SInt16(global_mnu->first_tra));
    // The filter popup: In, line, Trash, line, then the user's mailboxes indented.
    MenuRef fil = GetMenuHandle(kMnuFilMbx);
    ASSERT_EQ(CountMenuItems(fil), 8);
    EXPECT_EQ(Ref(fil, 1), kMbxIdnInbox);
    EXPECT_EQ(Ref(fil, 3), kMbxIdnTrash);
    // This popup has no submenus and shows depth by leading blanks, one per level: A has none, B
    // one and C two. The eighth item is the -dash mailbox.
    EXPECT_EQ(MnuItemBytes(fil, 5), "A");
    EXPECT_EQ(MnuItemBytes(fil, 6), " B");
    EXPECT_EQ(MnuItemBytes(fil, 7), "  C");
    // C is found by its id at item 7. A reference value of 0, or a menu that does not exist, gives
    // item 1, so the answer can be used as a choice without a check.
    EXPECT_EQ(MnuGetIdx(fil, 0, c->id), 7);
    EXPECT_EQ(MnuGetIdx(fil, 0, 0), 1);
    EXPECT_EQ(MnuGetIdx(nullptr, 9999, c->id), 1);
    // A rebuild gives the same ids again and leaves no submenu behind.
    const SInt16 before = GetMenuID(mb);
    MnuRstMbx();
    EXPECT_EQ(GetMenuID(Sub(GetMenuHandle(MnuIdBas(kMnuMbx)), 8)), before);
    // A and B are the mailboxes with children, so this side needs two ids. A menu at the third
    // would be one that the rebuild failed to remove or a sign that the numbering had moved on.
    EXPECT_EQ(GetMenuHandle(SInt16(global_mnu->first_mbx + 2)), nullptr);
}

TEST_F(DynamicMenus, MenusOfAStoreReadBackFromItsFiles)
{
    // Accounts and mailboxes written to the store's files and read back, as
    // a later start reads them.
    AddAccount("Work", "ada@example.org", true, true);
    AddAccount("Home", "ada@home.example", true, false);
    Mbx *top = AddMailbox("Projects", kMbxIdnTop);
    Mbx *mid = AddMailbox("Tovano", top->id);
    AddMailbox("Menus", mid->id);
    // Copied now, since mid points into the mailbox list that is replaced below.
    const UInt16 midId = mid->id;
    global_mbx->dirty = 1;
    global_aco->dirty = 1;
    ASSERT_EQ(FleAcoFioWrt(), 0);
    ASSERT_EQ(FleMbxFioWrt(), 0);
    // The accounts are freed and the mailbox list is started afresh before reading, so what the
    // menus show afterwards can come only from the files.
    FleAcoFreAll(global_aco->accounts);
    ASSERT_EQ(FleMbxGblNew(), 0);
    ASSERT_EQ(FleAcoFioRed(), 0);
    ASSERT_EQ(FleMbxFioRed(), 0);
    Build();
    MenuRef mbx = GetMenuHandle(MnuIdBas(kMnuMbx));
    // Seven fixed items, from Mailboxes to Unread, and then Projects.
    ASSERT_EQ(CountMenuItems(mbx), 8);
    EXPECT_EQ(MnuItemBytes(mbx, 8), "Projects");
    MenuRef deepest = Sub(Sub(mbx, 8), 1);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(MnuItemBytes(deepest, 1), "Menus");
    // The reference value is a mailbox id, looked up here in the list just read. Its parent must
    // equal the id noted before writing, which shows that ids and nesting survive the files.
    const Mbx *menus = FleMbxFndBid(UInt16(Ref(deepest, 1)), nullptr, nullptr);
    ASSERT_NE(menus, nullptr);
    EXPECT_EQ(menus->parent, midId);
    MenuRef rcv = GetMenuHandle(kMnuAcoRcv), snd = GetMenuHandle(kMnuAcoSmt);
    ASSERT_EQ(CountMenuItems(rcv), 2);
    EXPECT_EQ(MnuItemBytes(rcv, 2), "Home");
    ASSERT_EQ(CountMenuItems(snd), 1);
    EXPECT_EQ(MnuItemBytes(snd, 1), "Work");
    // Work is the one account that can send, and it is also first in the receive menu. Equal
    // pointers show that the menu refers to the account record now in use.
    EXPECT_EQ(reinterpret_cast<Aco *>(Ref(rcv, 1)), FleAcoFndSmt());
}

TEST_F(DynamicMenus, SubmenuIdsNeverRunPastTheirRange)
{
    const MnuGbl saved = *global_mnu;
    // Gives each side two submenu ids: first_mbx and the next for the mailbox menu, + 2 and + 3
    // for the transfer menu, and templates from + 4. The three parents below need three on either
    // side, one more than there are.
    global_mnu->range = 2;
    global_mnu->first_tra = SInt16(global_mnu->first_mbx + 2);
    global_mnu->first_tpl = SInt16(global_mnu->first_mbx + 4);
    for (const char *name : {"P1", "P2", "P3"}) {
        Mbx *p = AddMailbox(name, kMbxIdnTop);
        AddMailbox((std::string(name) + " child").c_str(), p->id);
    }
    Build();
    MenuRef mbx = GetMenuHandle(MnuIdBas(kMnuMbx)), tra = GetMenuHandle(kMnuTra);
    EXPECT_NE(Sub(mbx, 8), nullptr);
    EXPECT_NE(Sub(mbx, 9), nullptr);
    EXPECT_EQ(Sub(mbx, 10), nullptr) << "the third would take the transfer side's first id";
    EXPECT_EQ(MnuItemBytes(mbx, 10), "P3") << "the mailbox itself is still listed";
    EXPECT_EQ(GetMenuID(Sub(tra, 2)), SInt16(global_mnu->first_tra));
    // Item 4 is P3, after the Inbox, P1 and P2; the transfer side runs out at the same mailbox and
    // must not reach into the template ids.
    EXPECT_EQ(Sub(tra, 4), nullptr);
    MenuRef own = GetMenuHandle(SInt16(global_mnu->first_tra));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(MnuItemBytes(own, 1), "P1 child") << "the transfer side's menu is its own";
    // The mailboxes are cleared and the menus rebuilt while the narrow numbering still holds.
    // Putting the saved record back first would change first_tra while submenus numbered from the
    // narrow one still exist.
    EXPECT_EQ(FleMbxGblNew(), 0);
    MnuRstMbx();
    *global_mnu = saved;
}

TEST_F(DynamicMenus, NicknamesAndSignatures)
{
    Nic *ann = AddNickname("ann", true);
    Nic *hidden = AddNickname("hidden", false);
    Nic *bob = AddNickname("bob", true);
    Build();
    MenuRef nic = GetMenuHandle(kMnuNic);
    // A nickname that is not listed takes no number: bob is the third one added but item 2, and
    // hidden gets -1.
    ASSERT_EQ(CountMenuItems(nic), 2);
    EXPECT_EQ(MnuItemBytes(nic, 2), "bob");
    EXPECT_EQ(ann->menuItem, 1);
    EXPECT_EQ(bob->menuItem, 2);
    EXPECT_EQ(hidden->menuItem, -1);
    EXPECT_EQ(Ref(nic, 2), 2u);
    // No signatures: a line and the last item.
    MenuRef sig = GetMenuHandle(kMnuSig);
    ASSERT_EQ(CountMenuItems(sig), 2);
    EXPECT_EQ(Cmd(sig, 2), MnuCmdQut(48));
    // The last item's reference value is its own position, so it moves from 2 to 4 once two
    // signatures stand above the line.
    EXPECT_EQ(Ref(sig, 2), 2u);
    EXPECT_EQ(MnuItemBytes(sig, 2), "No Signature");
    MnuSigRec *one = AddSignature("Short");
    MnuSigRec *two = AddSignature("Long");
    MnuRstSig();
    ASSERT_EQ(CountMenuItems(sig), 4);
    EXPECT_EQ(MnuItemBytes(sig, 2), "Long");
    EXPECT_EQ(one->menuItem, 1);
    EXPECT_EQ(two->menuItem, 2);
    EXPECT_EQ(Ref(sig, 4), 4u);
}

TEST_F(DynamicMenus, QuoteMarks)
{
    std::free(global_aco->cmn->txt[3]);  // what an earlier test left
    // The text is released with free, here and further down, so its replacement has to come from
    // strdup; a plain literal could not be freed.
    global_aco->cmn->txt[3] = strdup("> ,| ,,>>");
    // The chosen mark is counted from 0, so 1 is the second, "| ". The marks follow three fixed
    // items, which makes it item 3 + 1 + 1 = 5, the one expected to be checked.
    FleAcoBlkSet(global_aco->cmn->blk, kAcoCmnQuo, 1);
    Build();
    MenuRef quo = GetMenuHandle(kMnuQuo);
    ASSERT_EQ(CountMenuItems(quo), 6);
    EXPECT_EQ(MnuItemBytes(quo, 4), "> ");
    EXPECT_EQ(MnuItemBytes(quo, 5), "| ");
    EXPECT_EQ(MnuItemBytes(quo, 6), ">>") << "an empty piece is no mark";
    EXPECT_EQ(Ref(quo, 5), 5u);
    CharParameter mark = 0;
    GetItemMark(quo, 5, &mark);
    EXPECT_EQ(mark, checkMark);
    // Marks beyond 255 bytes are cut there, never inside a two-byte character.
    SetSystemLanguage(langJapanese);
    std::string many;
    // Two bytes are added at a time until 252 are reached, ending in a comma. The two characters
    // then take bytes 253 to 254 and 255 to 256, so a cut after 255 splits the second and must
    // leave the first as the last mark.
    while (many.size() < 251)
        many += ">,";
    many += "\x81\x84\x81\x84";  // two two-byte characters across byte 255
    std::free(global_aco->cmn->txt[3]);
    global_aco->cmn->txt[3] = strdup(many.c_str());
    MnuRstQuo();
    const UInt16 n = CountMenuItems(quo);
    EXPECT_EQ(MnuItemBytes(quo, n), "\x81\x84") << "the half character at the cut is dropped";
}

TEST_F(DynamicMenus, TemplatesFromDisk)
{
    AddTemplate("Plain", 0);
    AddTemplate("Reply kind", 0x0400);
    AddTemplate("Forward kind", 0x0080);
    // 0x0480 is 0x0400 and 0x0080 together. The icon expected below is 203, the one for 0x0080
    // alone, so that flag wins over the other.
    AddTemplate("Both flags", 0x0480);
    AddTemplate("Work/Inner", 0x0400);
    AddTemplate("Work/Deeper/Deepest", 0);
    AddFile("Notes.txt", FOUR_CHAR_CODE("TEXT"));
    AddTemplate("System/NewMessage", 0);  // a standard template: never listed
    Build();
    MenuRef edit = GetMenuHandle(kMnuTepEdt), reply = GetMenuHandle(kMnuTepRpl), flat = GetMenuHandle(kMnuTepPop);
    // Templates are listed in the folder's order, folders as submenus.
    std::vector<std::string> names;
    for (UInt16 i = 1; i <= CountMenuItems(reply); i++)
        names.push_back(MnuItemBytes(reply, i));
    ASSERT_EQ(names.size(), 5u) << "four templates and the folder";
    // The edit menu has two items of its own before the templates, which is why positions taken
    // from the reply menu are raised by 2 for it.
    EXPECT_EQ(CountMenuItems(edit), 2 + 5);
    // Finds the position by name, counted from 1, so the test does not depend on the order in
    // which the folder lists its files. 0 means not found.
    auto at = [&](const std::string &name) {
        for (UInt16 i = 1; i <= names.size(); i++)
            if (names[i - 1] == name)
                return i;
        return UInt16(0);
    };
    ASSERT_NE(at("Work"), 0);
    // A folder carries no command, since it serves only to open its submenu.
    EXPECT_EQ(Cmd(reply, at("Work")), 0u);
    MenuRef work = Sub(reply, at("Work"));
    ASSERT_NE(work, nullptr);
    EXPECT_NE(Sub(edit, UInt16(at("Work") + 2)), nullptr);
    EXPECT_TRUE(ShowsIcon(reply, at("Plain"), 0));
    EXPECT_TRUE(ShowsIcon(reply, at("Reply kind"), 202));
    EXPECT_TRUE(ShowsIcon(reply, at("Forward kind"), 203));
    EXPECT_TRUE(ShowsIcon(reply, at("Both flags"), 203));
    EXPECT_EQ(Cmd(reply, at("Plain")), MnuCmdQut(52));
    EXPECT_EQ(Cmd(edit, UInt16(at("Plain") + 2)), MnuCmdQut(94));
    // The flat popup lists every template of every level, and no folder.
    EXPECT_EQ(CountMenuItems(flat), 6);
    for (UInt16 i = 1; i <= 6; i++) {
        EXPECT_EQ(Cmd(flat, i), MnuCmdQut(106));
        // The reference value points at the template's FSSpec. Its name is a Pascal string, so
        // byte 0 is the length and the text starts at byte 1.
        auto *spec = reinterpret_cast<const FSSpec *>(Ref(flat, i));
        ASSERT_NE(spec, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(spec->name + 1), spec->name[0]), MnuItemBytes(flat, i));
    }
    EXPECT_EQ(global_tep_tbl.count, 6);
    // The standard templates' items point at the four files of the store.
    MenuRef std = GetMenuHandle(kMnuTepStd);
    // Menu items count from 1 and the array from 0, so item 2 points at tep[1], the one called
    // Reply.
    for (UInt16 k = 1; k <= 4; k++)
        EXPECT_EQ(Ref(std, k), reinterpret_cast<URefCon>(&global_fle->tep[k - 1]));
    // The local variable std does not hide the namespace here: a name before :: is looked up among
    // namespaces and types only.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(global_fle->tep[1].name + 1), global_fle->tep[1].name[0]),
              "Reply");
}

TEST_F(DynamicMenus, TemplateFoldersPastTheRangeAreListedWithoutContents)
{
    const MnuGbl saved = *global_mnu;
    global_mnu->range = 2;  // one folder: a submenu in menu 12 and one in menu 248
    AddTemplate("A folder/Inside A", 0);
    AddTemplate("B folder/Inside B", 0);
    Build();
    MenuRef reply = GetMenuHandle(kMnuTepRpl);
    ASSERT_EQ(CountMenuItems(reply), 2);
    EXPECT_NE(Sub(reply, 1), nullptr);
    EXPECT_EQ(Sub(reply, 2), nullptr);
    EXPECT_EQ(MnuItemBytes(reply, 2), "B folder");
    EXPECT_EQ(CountMenuItems(GetMenuHandle(kMnuTepPop)), 1) << "only A's template was reached";
    // A's two submenus use up first_tpl and first_tpl + 1. A menu at + 2 would mean that B's
    // folder had been given an id beyond the range.
    EXPECT_EQ(GetMenuHandle(SInt16(global_mnu->first_tpl + 2)), nullptr);
    *global_mnu = saved;
    // Built once more with the full range back, so the cut-off menus do not stay for later tests.
    MnuRstTep();
}

TEST_F(DynamicMenus, AtMost64Templates)
{
    // 70 is six past the limit. The nested menu, the flat popup and the table must all stop at 64,
    // so that no item is listed without an entry behind it.
    for (int i = 0; i < 70; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "T%02d", i);
        AddTemplate(name, 0);
    }
    Build();
    EXPECT_EQ(CountMenuItems(GetMenuHandle(kMnuTepRpl)), 64);
    EXPECT_EQ(CountMenuItems(GetMenuHandle(kMnuTepPop)), 64);
    EXPECT_EQ(global_tep_tbl.count, kTepTblMax);
}

TEST_F(DynamicMenus, TheWindowMenuListsOpenWindowsByGroup)
{
    Build();
    WindowRef read = WinStdNew(kWinKndRed, reinterpret_cast<ConstStr255Param>(""));
    WindowRef parked = WinStdNew(kWinKndCmp, reinterpret_cast<ConstStr255Param>("\006Parked"));
    // Moved far off the screen while still open. The menu must leave it out, so the compose group
    // lists Draft alone.
    MoveWindow(parked, -3000, -3000, false);
    // The title is a Pascal string with its length first. The octal escape ends after three
    // digits; a hexadecimal one would take the D of Draft as a further digit.
    WindowRef draft = WinStdNew(kWinKndCmp, reinterpret_cast<ConstStr255Param>("\005Draft"));
    WinStdNew(kWinKndMbx, reinterpret_cast<ConstStr255Param>("\x09Mailboxes"));
    MnuRstWin();
    MenuRef win = GetMenuHandle(MnuIdBas(kMnuWin));
    // Send to Back, Zoom; line, Mailboxes; line, Draft; line, the untitled read window.
    ASSERT_EQ(CountMenuItems(win), 8);
    EXPECT_EQ(MnuItemBytes(win, 4), "Mailboxes");
    EXPECT_EQ(Ref(win, 6), reinterpret_cast<URefCon>(draft));
    // This window was opened with an empty title, for which the menu shows a text of its own.
    EXPECT_EQ(MnuItemBytes(win, 8), "Untitled Message");
    EXPECT_EQ(Ref(win, 8), reinterpret_cast<URefCon>(read));
    EXPECT_EQ(Cmd(win, 8), MnuCmdQut(104));
    EXPECT_TRUE(ShowsIcon(win, 6, 422));
    WinClsWin(read);
    WinClsWin(parked);
    WinClsWin(draft);
    MnuRstWin();
    // The Mailboxes window is still open, so its line and item remain after the two fixed items;
    // the groups left empty lose their lines as well.
    EXPECT_EQ(CountMenuItems(win), 4);
}

// A window titled in another script (a Japanese subject in an English
// set-up) is listed in its title's font; the others in the menu's.
TEST_F(DynamicMenus, TheWindowMenuListsATitleInItsOwnFont)
{
    Build();
    // The length 4 counts bytes, not characters: the title is two characters of two bytes each in
    // Shift_JIS.
    WindowRef japanese = WinStdNew(kWinKndRed, reinterpret_cast<ConstStr255Param>("\004\x93\xfa\x96\x7b"));
    SetWindowTitleFont(japanese, 16384);
    WindowRef plain = WinStdNew(kWinKndRed, reinterpret_cast<ConstStr255Param>("\005Plain"));
    MnuRstWin();
    MenuRef win = GetMenuHandle(MnuIdBas(kMnuWin));
    int seen = 0;
    for (MenuItemIndex i = 1; i <= CountMenuItems(win); i++) {
        // Starts at -1, which matches neither expected font, so a value that was not filled in
        // would be noticed.
        SInt16 font = -1;
        ASSERT_EQ(GetMenuItemFontID(win, i, &font), noErr);
        if (Ref(win, i) == reinterpret_cast<URefCon>(japanese)) {
            EXPECT_EQ(font, 16384);
            seen++;
        } else {
            EXPECT_EQ(font, 0) << MnuItemBytes(win, i);
            // Adds 1 for the plain window's item and 0 for lines and fixed items. The final check
            // for 2 is needed because the loop alone would also pass if one of the windows were
            // not listed.
            seen += Ref(win, i) == reinterpret_cast<URefCon>(plain);
        }
    }
    EXPECT_EQ(seen, 2);
    WinClsWin(japanese);
    WinClsWin(plain);
    // The items refer to windows by pointer, so the menu is rebuilt once the two are closed and
    // keeps no reference to them.
    MnuRstWin();
}

}  // namespace
