// Applying the enable entries: which items are enabled, the texts that
// follow the front window, Shift and a selection, check marks, the View
// submenu, the Delete and New shortcuts, F1 to F4, and the short adjust.
#include "shell/menu_adjust.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/host/headless_driver.h"
#include "platform/system/bits.h"
#include "shell/event_loop.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "shell/progress_window.h"
#include "store/key_table.h"
#include "store/mailboxes.h"
#include "store/preferences.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/enabling_fixture.h"
#include "tests/shell/window_loop.h"

namespace hs = host_script;

namespace {

class MenuAdjust : public EnablingTest {
protected:
    MenuRef Bar(SInt16 id) { return GetMenuHandle(MnuIdBas(id)); }
    std::string Text(MenuRef m, UInt16 item) { return MnuItemUtf8(m, item, global_gen->lng_base); }
    bool On(MenuRef m, UInt16 item) { return IsMenuItemEnabled(m, item); }
    CharParameter Mark(MenuRef m, UInt16 item)
    {
        CharParameter c = 0;
        GetItemMark(m, item, &c);
        return c;
    }
    UInt8 Mods(MenuRef m, UInt16 item)
    {
        UInt8 mods = 0;
        EXPECT_EQ(GetMenuItemModifiers(m, item, &mods), noErr);
        return mods;
    }
    CharParameter Key(MenuRef m, UInt16 item)
    {
        CharParameter c = 0;
        GetItemCmd(m, item, &c);
        return c;
    }
    // Holds Shift (or lets it go) as the host reports it.
    void Shift(bool down)
    {
        if (down)
            hs::key(56, 0, kHostShiftKey);
        else
            hs::keyUp(56, 0, 0);
        EventRecord e;
        for (int i = 0; i < 10; i++)
            WaitNextEvent(everyEvent & ~updateMask, &e, 0, nullptr);
    }
    // A read window whose read-only message text has the selection.
    WinStdRfc *Reader(SInt32 start, SInt32 end)
    {
        WinStdRfc *w = Front(kWinKndRed);
        Toc *inbox = TocOf(System(kMbxIdnInbox));
        w->red.toc = inbox;
        w->red.smr = Summary(inbox, 0, false);
        w->red.we = EnablingTest::Text(w, "Hello world", start, end, true);
        return w;
    }
};

TEST_F(MenuAdjust, ItemsFollowTheirEntries)
{
    Build();
    WinStdRfc *w = Reader(0, 5);
    MnuAdj();
    MenuRef edit = Bar(kMnuEdt);
    // Read-only text with a selection: Copy, Select All, Select None and the
    // Quote Mark submenu (and the two wrapping settings); nothing that
    // changes the text.
    std::vector<UInt16> on;
    for (UInt16 i = 1; i <= CountMenuItems(edit); i++)
        if (On(edit, i) && Text(edit, i) != "-")
            on.push_back(i);
    EXPECT_EQ(on, (std::vector<UInt16>{4, 8, 9, 12, 13, 15}));
    EXPECT_TRUE(On(Bar(kMnuFle), 14)) << "Print";
    EXPECT_TRUE(On(Bar(kMnuSpe), 9)) << "Add Sender to Nicknames";
    // Patch mode: the message commands go off.
    w->red.pch_shw = w->red.pch_mod = 1;
    MnuAdj();
    EXPECT_FALSE(On(Bar(kMnuMal), 6));
    EXPECT_FALSE(On(Bar(kMnuFle), 6)) << "Save As";
    EXPECT_TRUE(On(edit, 16)) << "Unwrap in the patched text";
}

TEST_F(MenuAdjust, NothingOpenLeavesOnlyProgramWideCommands)
{
    Build();
    MnuAdj();
    MenuRef win = Bar(kMnuWin);
    EXPECT_FALSE(On(win, 1));
    EXPECT_FALSE(On(win, 2));
    MenuRef file = Bar(kMnuFle);
    for (UInt16 item : {2, 3, 4, 5, 6, 7, 14})
        EXPECT_FALSE(On(file, item)) << "File item " << item;
    for (UInt16 item : {9, 10, 11, 13})
        EXPECT_TRUE(On(file, item)) << "File item " << item;
    EXPECT_TRUE(On(Bar(kMnuApl), 1));
    // The mailbox window changes entry 3 itself and has it applied again.
    global_ena[3] = 1;
    MnuAdjFleDel();
    EXPECT_TRUE(On(file, 4));
    // Of the Edit menu only the two wrapping options, which are settings of
    // the program, stay on.
    MenuRef edit = Bar(kMnuEdt);
    for (UInt16 i = 1; i <= CountMenuItems(edit); i++)
        if (Text(edit, i) != "-") {
            EXPECT_EQ(On(edit, i), i == 12 || i == 13) << "Edit item " << i;
        }
}

// The pause item and Hang Up stay off whatever the state; the pause item's
// mark shows the pause, Hang Up's the option only where dial-up is handled.
TEST_F(MenuAdjust, PauseAndHangUpItemsStayOff)
{
    Build();
    MenuRef file = Bar(kMnuFle), special = Bar(kMnuSpe);
    const UInt16 pause = global_ges->aqua ? 17 : 18;
    EnableMenuItem(file, pause);
    EnableMenuItem(special, 15);
    BitSet(global_prf->bits_b, kPrfB_HangUp);
    BitClr(global_prf->bits_a, kPrfA_NoDial);
    for (bool paused : {false, true}) {
        Pause(paused);
        MnuAdj();
        EXPECT_FALSE(On(file, pause));
        EXPECT_FALSE(On(special, 15));
        EXPECT_EQ(Mark(file, pause), paused ? checkMark : noMark);
        EXPECT_EQ(Mark(special, 15), checkMark);
    }
    BitSet(global_prf->bits_a, kPrfA_NoDial);
    MnuAdj();
    EXPECT_EQ(Mark(special, 15), noMark) << "no dial-up handling, no mark";
    BitClr(global_prf->bits_b, kPrfB_HangUp);
    BitClr(global_prf->bits_a, kPrfA_NoDial);
}

TEST_F(MenuAdjust, DeleteItemTitleAndShortcutFollowTheWindow)
{
    Build();
    AddSignature("Only");
    struct Case {
        SInt16 kind;
        const char *text;
        bool ownKey;  // the kinds whose Delete needs modifiers for its key
    } cases[] = {{kWinKndMbx, "Delete Mailbox", true}, {kWinKndSig, "Delete Signature", true},
                 {kWinKndFil, "Delete Filter", true},  {kWinKndNic, "Delete Nickname", true},
                 {kWinKndCmp, "Delete", true},         {kWinKndRed, "Delete", false},
                 {kWinKndAbt, "Delete", false}};
    MenuRef file = Bar(kMnuFle);
    global_key[12].chr = 8;  // the Delete key, without modifiers
    global_key[12].mod = 0;
    global_key[12].flg = kGblKeySet;
    for (const Case &c : cases) {
        WinStdRfc *w = Front(c.kind);
        MnuAdj();
        EXPECT_EQ(Text(file, 4), c.text);
        EXPECT_EQ(Key(file, 4), c.ownKey ? 0 : 8) << c.text;
        WinClsWin(WindowOf(w));
    }
    // With modifiers the key shows in every window.
    global_key[12].mod = kGblKeyCmd;
    Front(kWinKndSig);
    MnuAdj();
    EXPECT_EQ(Key(file, 4), 8);
    // One signature: nothing to delete.
    EXPECT_FALSE(On(file, 4));
}

TEST_F(MenuAdjust, ShiftGivesEditItemsTheirShiftTextsAndKeys)
{
    Build();
    WinStdRfc *w = Front(kWinKndCmp);
    w->wrt.mode = kWrtModDrf;
    MenuRef edit = Bar(kMnuEdt);
    for (bool down : {true, false, true}) {
        Shift(down);
        MnuAdj();
        EXPECT_EQ(global_ena[63], down ? 1 : 0);
        EXPECT_EQ(Text(edit, 11), down ? "Reflow Quotation at Column…" : "Reflow Quotation");
        EXPECT_EQ(Text(edit, 17), down ? "Wrap at Column…" : "Wrap");
        EXPECT_EQ((Mods(edit, 11) & kMenuShiftModifier) != 0, down);
        EXPECT_EQ((Mods(edit, 17) & kMenuShiftModifier) != 0, down);
    }
    Shift(false);
}

TEST_F(MenuAdjust, MailItemsTakeSelectionTextsInAReadWindow)
{
    Build();
    MenuRef mail = Bar(kMnuMal);
    Reader(0, 5);
    MnuAdj();
    EXPECT_EQ(Text(mail, 4), "Reply with Template");
    EXPECT_EQ(Text(mail, 6), "Reply to Selection");
    EXPECT_EQ(Text(mail, 7), "Reply to All with Selection");
    EXPECT_EQ(Text(mail, 8), "Forward Selection");
    Reader(3, 3);
    MnuAdj();
    EXPECT_EQ(Text(mail, 4), "New Message from Template");
    EXPECT_EQ(Text(mail, 6), "Reply");
    EXPECT_EQ(Text(mail, 7), "Reply to All");
    EXPECT_EQ(Text(mail, 8), "Forward");
}

TEST_F(MenuAdjust, EmptyTrashTitleJoinsTheTrashNameAndAsks)
{
    struct Case {
        UInt16 base;
        bool ask;
        const char *text;
    } cases[] = {{0, false, "Empty Trash"}, {0, true, "Empty Trash..."}};
    for (const Case &c : cases) {
        Build(c.base);
        if (c.ask)
            BitSet(global_prf->bits_b, kPrfB_AskTrash);
        else
            BitClr(global_prf->bits_b, kPrfB_AskTrash);
        MnuAdj();
        EXPECT_EQ(Text(Bar(kMnuSpe), 1), c.text);
    }
    BitClr(global_prf->bits_b, kPrfB_AskTrash);
    // Each set-up puts the name where its own words have it: the list's
    // "^0" stands for it ("Papierkorb leeren", the name first in Japanese).
    for (UInt16 base : {UInt16(1000), UInt16(2000)}) {
        SCOPED_TRACE(base);
        Build(base);
        MnuAdj();
        Str255 form;
        GetIndString(form, SInt16(302 + base), 7);
        std::string expect(reinterpret_cast<const char *>(form + 1), form[0]);
        const size_t at = expect.find("^0");
        ASSERT_NE(at, std::string::npos) << "the form has a place for the name";
        Mbx *trash = System(kMbxIdnTrash);
        expect.replace(at, 2, std::string(reinterpret_cast<const char *>(trash->name + 1), trash->name[0]));
        EXPECT_EQ(MnuItemBytes(Bar(kMnuSpe), 1), expect);
    }
    Build(2000);
    MnuAdj();
    EXPECT_EQ(MnuItemBytes(Bar(kMnuSpe), 1).substr(MnuItemBytes(Bar(kMnuSpe), 1).size() - 7), " leeren");
    // The question that asks before emptying names the Trash as the menu
    // does, in each set-up, and counts in each its plural forms: one
    // message, or the count in place of ^0.
    for (UInt16 base : {UInt16(0), UInt16(1000), UInt16(2000)}) {
        SCOPED_TRACE(base);
        Build(base);
        Str255 one, more;
        GetIndString(one, SInt16(302 + base), 8);
        GetIndString(more, SInt16(302 + base), 9);
        const std::string single(reinterpret_cast<const char *>(one + 1), one[0]);
        const std::string plural(reinterpret_cast<const char *>(more + 1), more[0]);
        EXPECT_EQ(single.find("^0"), std::string::npos) << single;
        EXPECT_NE(plural.find("^0"), std::string::npos) << plural;
        EXPECT_NE(single, plural);
        global_prf->lng_base = base;
        Str63 bin;
        FleMbxSysNam(kMbxIdnTrash, bin);  // what a store of this set-up calls it
        ASSERT_GT(bin[0], 0);
        const std::string name(reinterpret_cast<const char *>(bin + 1), bin[0]);
        EXPECT_NE(single.find(name), std::string::npos) << name;
        EXPECT_NE(plural.find(name), std::string::npos) << name;
    }
}

TEST_F(MenuAdjust, ViewSubmenuIsRebuiltForTheFrontWindow)
{
    Build();
    MenuRef view = GetMenuHandle(kMnuViw);
    ASSERT_NE(view, nullptr);
    MenuRef special = Bar(kMnuSpe);
    struct Item {
        std::string text;
        bool on;
        CharParameter mark;
        MnuCmdId command;
    };
    auto items = [&]() {
        std::vector<Item> out;
        for (UInt16 i = 1; i <= CountMenuItems(view); i++) {
            MenuCommand cmd = 0;
            EXPECT_EQ(GetMenuItemCommandID(view, i, &cmd), noErr);
            URefCon ref = 0;
            EXPECT_EQ(GetMenuItemRefCon(view, i, &ref), noErr);
            if (Text(view, i) != "-") {
                EXPECT_EQ(ref, URefCon(i)) << "item " << i << " carries its index";
            }
            out.push_back({Text(view, i), On(view, i), Mark(view, i), cmd});
        }
        return out;
    };
    auto texts = [](const std::vector<Item> &v) {
        std::vector<std::string> t;
        for (const Item &i : v)
            t.push_back(i.text + (i.mark == checkMark ? "+" : "") + (i.on ? "" : "(off)"));
        return t;
    };
    WinStdRfc *red = Reader(0, 0);
    red->red.tbr_shw = 1;
    red->red.hed_ful = 1;
    MnuAdj();
    std::vector<Item> r = items();
    EXPECT_EQ(texts(r), (std::vector<std::string>{"Toolbar+", "-(off)", "Show All Headers", "Show Raw Message+"}));
    EXPECT_EQ(r[0].command, MnuCmdQut(95));
    EXPECT_EQ(r[3].command, MnuCmdQut(97));
    EXPECT_TRUE(On(special, 4));
    red->red.pch_mod = 1;
    MnuAdj();
    EXPECT_EQ(texts(items()),
              (std::vector<std::string>{"Toolbar+", "-(off)", "Show All Headers(off)", "Show Raw Message+(off)"}));

    WinStdRfc *fol = Folder(AddMailbox("Work", kMbxIdnTop), 1, 0);
    fol->fol.barShw[kFolBarTol] = 0;
    fol->fol.barShw[kFolBarQfl] = 1;
    fol->fol.barShw[kFolBarHdr] = 1;
    MnuAdj();
    // Each mark shows the bar its item toggles.
    EXPECT_EQ(texts(items()), (std::vector<std::string>{"Toolbar", "Extraction Bar+"}));

    WinStdRfc *cmp = Front(kWinKndCmp);
    cmp->wrt.rulShw = 1;
    MnuAdj();
    EXPECT_EQ(texts(items()), (std::vector<std::string>{"Toolbar", "Ruler+", "Footer"}));

    Front(kWinKndSig);
    MnuAdj();
    EXPECT_EQ(CountMenuItems(view), 0);
    EXPECT_FALSE(On(special, 4));
}

TEST_F(MenuAdjust, EditCheckMarksFollowTheWrapOptions)
{
    Build();
    MenuRef edit = Bar(kMnuEdt);
    for (int mask = 0; mask < 4; mask++) {
        for (auto [bit, on] : {std::pair{kPrfB_WrapTyping, (mask & 1) != 0}, {kPrfB_JpnBreak, (mask & 2) != 0}}) {
            if (on)
                BitSet(global_prf->bits_b, bit);
            else
                BitClr(global_prf->bits_b, bit);
        }
        MnuAdj();
        EXPECT_EQ(Mark(edit, 12), mask & 1 ? checkMark : noMark);
        EXPECT_EQ(Mark(edit, 13), mask & 2 ? checkMark : noMark);
    }
    BitClr(global_prf->bits_b, kPrfB_WrapTyping);
    BitClr(global_prf->bits_b, kPrfB_JpnBreak);
}

// A change count that is a multiple of 256 still counts as changed.
TEST_F(MenuAdjust, TwoHundredFiftySixChangesStillEnableUndo)
{
    Build();
    WinStdRfc *w = Front(kWinKndSig);
    w->sig.focus = kSigFocTxt;
    w->sig.pane = EnablingTest::Text(w, "", 0, 0);
    for (int i = 0; i < 256 && WEGetModCount(w->sig.pane) < 256; i++)
        WEKey('a', 0, w->sig.pane);
    ASSERT_EQ(WEGetModCount(w->sig.pane), 256u);
    MnuAdj();
    EXPECT_EQ(global_ena[13], 1);
    EXPECT_TRUE(On(Bar(kMnuEdt), 1));
}

// F3 copies the read window's selection, F4 beeps: the keys go through the
// loop and follow the enable entries.
TEST_F(MenuAdjust, FunctionKeysInAReadWindow)
{
    Build();
    WinStdRfc *w = Reader(0, 5);
    MnuAdj();
    auto *headless = static_cast<HeadlessDriver *>(Host());
    const long beeps = headless->beepCount();
    w->cmd_count = 0;
    hs::key(0x63, 0x10);  // F3
    for (int i = 0; i < 6; i++)
        EvtLopOne();
    EXPECT_EQ(w->cmd_count, 1u);
    EXPECT_EQ(w->last_cmd, MnuCmdQut(18)) << "Copy";
    EXPECT_EQ(headless->beepCount(), beeps);
    hs::key(0x76, 0x10);  // F4
    for (int i = 0; i < 6; i++)
        EvtLopOne();
    EXPECT_EQ(w->cmd_count, 1u) << "Paste never reaches the read window";
    EXPECT_EQ(headless->beepCount(), beeps + 1);
}

// The short adjust after a click keeps the toolbar right without touching
// the modifier entries or the flag; the full one clears the flag.
int toolbarCalls = 0;
UInt8 toolbarSawDelete = 0;
void CountToolbar(WindowRef)
{
    toolbarCalls++;
    toolbarSawDelete = global_ena[3];
}

TEST_F(MenuAdjust, ShortAdjustDrivesTheToolbarOnly)
{
    Build();
    WinStdRfc *w = Folder(AddMailbox("Work", kMbxIdnTop), 2, 1);
    w->rfc.toolbarAdjust = CountToolbar;
    toolbarCalls = 0;
    global_gen->mnu_adjust = 1;
    global_ena[63] = 1;
    MnuAdjTol();
    EXPECT_EQ(toolbarCalls, 1);
    EXPECT_EQ(toolbarSawDelete, 1);
    EXPECT_EQ(global_gen->mnu_adjust, 1) << "the flag waits for the full adjust";
    EXPECT_EQ(global_ena[63], 1) << "the modifiers are not read";
    // A mouse-down through the loop runs it too.
    Rect r;
    EXPECT_EQ(GetWindowBounds(WindowOf(w), kWindowContentRgn, &r), noErr);
    hs::click(Point{SInt16(r.top + 80), SInt16(r.left + 80)});
    for (int i = 0; i < 40 && global_gen->mnu_adjust; i++)
        EvtLopOne();
    EXPECT_GE(toolbarCalls, 2);
    // The next null event runs the full adjust, which clears the flag.
    EXPECT_EQ(global_gen->mnu_adjust, 0);
}

}  // namespace

namespace {

// A picture of the Edit menu opened with Shift held over a compose window
// whose draft waits in the send job: Shift texts and keys, and only what may
// be done to a draft that can no longer change (Copy, Select All, Select
// None, the two wrapping settings) enabled.
class EditMenuPicture : public MenuAdjust {};

TEST_F(EditMenuPicture, ShiftHeldOverAComposeWindow)
{
    Build();
    WinStdRfc *w = Front(kWinKndCmp, "Draft");
    w->wrt.mode = kWrtModDrf;
    w->wrt.smr = Summary(TocOf(System(kMbxIdnDraft)), kSmrDraft | kSmrSndWait, false);
    static WegEmt body;
    body = WegEmt{};
    body.kind = kWrtFldBdy;
    body.view = EnablingTest::Text(w, "Dear all,", 0, 4);
    w->wrt.actFld = w->wrt.bdyFld = &body;
    Shift(true);
    MnuAdj();
    MenuRef edit = Bar(kMnuEdt);
    EXPECT_EQ(Text(edit, 11), "Reflow Quotation at Column…");
    EXPECT_EQ(Text(edit, 17), "Wrap at Column…");
    std::vector<UInt16> on;
    for (UInt16 i = 1; i <= CountMenuItems(edit); i++)
        if (On(edit, i) && Text(edit, i) != "-")
            on.push_back(i);
    EXPECT_EQ(on, (std::vector<UInt16>{4, 8, 9, 12, 13, 15}));
    MenusShowOpenForTesting(MnuIdBas(kMnuEdt), 0, 0);
    WMFlushScreen();
    window_loop::screenshot("menus_edit_shift_compose");
    MenusShowOpenForTesting(0, 0, 0);
    Shift(false);
}

}  // namespace
