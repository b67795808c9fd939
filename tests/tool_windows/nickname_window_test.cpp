// The nickname window driven as a user drives it: posted clicks, keys and
// drags through the shell's event loop, the store's list and "Nic" (read by
// nic_reader.py) checked after them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "dialog_script.h"
#include "foundation/addresses.h"
#include "platform/host/host.h"
#include "platform/system/bits.h"
#include "platform/system/script.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/scroll_values.h"
#include "platform/events/carbon_events.h"
#include "platform/text_engine/text_engine.h"
#include "shell/menu_commands.h"
#include "shell/modal_dialogs.h"
#include "shell/question_dialogs.h"
#include "shell/tool_window_hooks.h"
#include "shell/window_globals.h"
#include "shell/window_stand_ins.h"
#include "nickname_fixture.h"
#include "platform/controls/controls.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/quickdraw.h"
#include "store/preferences.h"
#include "store/settings_lists.h"
#include "platform/scrap/scrap.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/screen_probe.h"
#include "tool_windows/nickname_panes.h"
#include "tool_windows/nickname_window.h"
#include "tool_windows/tool_list_frame.h"

namespace {

namespace hs = host_script;
namespace ds = dialog_script;

constexpr UInt8 kTab = 9, kRet = 13, kEsc = 27, kUp = 30, kDown = 31;

class NicknameWindow : public NicknameTest {
protected:
    SInt16 Hilite(SInt16 id) const { return GetControlHilite(Rfc()->ctl[id]); }
    Nic *Selected() const { return Rfc()->selEmt ? static_cast<Nic *>(Rfc()->selEmt->data) : nullptr; }
    void Menu(UInt32 command) { WinRfcGet(window_)->menu(window_, command, 0); }
};

TEST_F(NicknameWindow, OpensOnAnEmptyListWithNothingSelected)
{
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Rfc()->selRow, -1);
    EXPECT_EQ(Rfc()->panAct, kNicPanNon);
    EXPECT_EQ(Hilite(kTolCtlNew), 0);
    EXPECT_EQ(Hilite(kTolCtlDup), 254);
    EXPECT_EQ(Hilite(kTolCtlDel), 254);
    EXPECT_EQ(global_nic->dirty, 1);
    // The keys of the list change nothing.
    for (UInt8 k : {kUp, kDown, kTab})
        Key(k);
    EXPECT_EQ(Rfc()->selRow, -1);
    // The menu's opener reaches the same window through the shell's hook.
    WinNicOpn();
    EXPECT_EQ(WinNicFnd(false), window_);
}

TEST_F(NicknameWindow, NewNamesAreMadeUniqueAndTypedOver)
{
    // With no window, New opens it first.
    WinNicMnuFleNew(nullptr, nullptr, nullptr);
    Pump();
    window_ = WinNicFnd(false);
    ASSERT_NE(window_, nullptr);
    WinNicMnuFleNew(window_, nullptr, nullptr);
    Pump();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Nickname", "Nickname1"}));
    EXPECT_EQ(Rfc()->selRow, 1);
    EXPECT_EQ(Rfc()->panAct, kNicPanNam);
    EXPECT_TRUE(BitTst(Selected()->block, kNicBlkMnu));
    Type("Jane Roe");
    EXPECT_EQ(Names()[1], "Nickname1");  // not stored while typed
    Key(kTab);
    EXPECT_EQ(Names()[1], "Jane_Roe");
    EXPECT_EQ(PaneText(kNicPanNam), "Jane_Roe");
    EXPECT_EQ(Hilite(kTolCtlDup), 0);
    EXPECT_EQ(Hilite(kTolCtlDel), 0);
}

// Storing as posted events: what each step leaves in the selected nickname.
TEST_F(NicknameWindow, StoringHappensExactlyWhenThePaneIsLeft)
{
    Add("alpha", {"a@x"});
    Add("beta");
    ASSERT_NE(Open(), nullptr);
    Nic *alpha = Selected();
    ASSERT_EQ(FromPstr(alpha->name), "alpha");

    // The note pane: typed, then left for the name pane: not stored yet.
    Click(Pane(kNicPanNot));
    EXPECT_EQ(Rfc()->panAct, kNicPanNot);
    Type("met in Kyoto");
    Click(Pane(kNicPanNam));
    EXPECT_EQ(Rfc()->panAct, kNicPanNam);
    EXPECT_EQ(alpha->note, nullptr);
    // Return in the name pane moves on without a return and stores.
    Key(kRet);
    EXPECT_EQ(Rfc()->panAct, kNicPanAdr);
    EXPECT_EQ(PaneText(kNicPanNam), "alpha");
    ASSERT_NE(alpha->note, nullptr);
    EXPECT_STREQ(alpha->note, "met in Kyoto");
    // The Tab round: addresses, note, name, addresses.
    const SInt16 round[] = {kNicPanNot, kNicPanNam, kNicPanAdr};
    for (SInt16 want : round) {
        Key(kTab);
        EXPECT_EQ(Rfc()->panAct, want);
    }
    // Return in the address pane is typed and stores at once.
    Menu(MnuCmdQut(23));
    Type("b@y");
    Key(kRet);
    ASSERT_EQ(PavLstCnt(alpha->addresses), 2u);
    EXPECT_STREQ(static_cast<AdsEnt *>(alpha->addresses->head->data)->text, "b@y");

    // An emptied name is made unique, shown, and beeps once.
    const long beeps = ds::beeps();
    Key(kTab);
    Key(kTab);
    ASSERT_EQ(Rfc()->panAct, kNicPanNam);
    Menu(MnuCmdQut(21));
    EXPECT_EQ(PaneText(kNicPanNam), "");
    Key(kTab);
    EXPECT_EQ(ds::beeps(), beeps + 1);
    EXPECT_EQ(FromPstr(alpha->name), "1");
    EXPECT_EQ(PaneText(kNicPanNam), "1");
    // Another nickname's name, same case, beeps too; another case does not.
    Key(kTab);
    Key(kTab);
    Menu(MnuCmdQut(21));
    Type("beta");
    Key(kTab);
    EXPECT_EQ(FromPstr(alpha->name), "beta1");
    EXPECT_EQ(ds::beeps(), beeps + 2);
    Key(kTab);
    Key(kTab);
    Menu(MnuCmdQut(21));
    Type("Beta");
    Key(kTab);
    EXPECT_EQ(FromPstr(alpha->name), "Beta");
    EXPECT_EQ(ds::beeps(), beeps + 2);
}

TEST_F(NicknameWindow, AddressesAreWhatGetaddressesFindsOnTheirLines)
{
    global_gen->lng_base = 1000;
    SetSystemLanguage(langJapanese);
    WinNicMnuFleNew(nullptr, nullptr, nullptr);
    Pump();
    window_ = WinNicFnd(false);
    ASSERT_NE(window_, nullptr);
    Type("友人");
    Key(kTab);
    // Each typed line with the addresses (display name, address) that
    // python3's email.utils.getaddresses finds on it.  `settled`: every
    // python3 gives that answer, and Debian's is asked again below.  The one
    // unsettled line has a comment holding a comma: Debian's 3.11.2-6+deb12u9
    // (a security update) answers [('', '')] by default, its strict=False
    // and python 3.11.7 answer the two addresses kept here.
    struct Line {
        std::string typed;
        std::vector<std::pair<std::string, std::string>> addresses;
        bool settled;
    };
    const std::vector<Line> lines = {
        {"\"Doe, John\" <j@x.example>", {{"Doe, John", "j@x.example"}}, true},
        {"k@y.example, l@z.example (Ell, L.)", {{"", "k@y.example"}, {"Ell, L.", "l@z.example"}}, false},
        {"k@y.example, \"Ell, L.\" <l@z.example>", {{"", "k@y.example"}, {"Ell, L.", "l@z.example"}}, true},
        {"   山田 太郎 <yamada@example.jp>", {{"山田 太郎", "yamada@example.jp"}}, true},
        {"\"佐藤, 花子\" <hanako@example.jp>", {{"佐藤, 花子", "hanako@example.jp"}}, true},
    };
    for (const Line &l : lines) {
        Type(l.typed);
        Key(kRet);
    }
    Click(Pane(kNicPanNot));
    Type("大学の友人");
    Key(kTab);
    Close();

    const auto entries = ReadNic();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "友人");
    EXPECT_EQ(entries[0].note, "大学の友人");
    EXPECT_TRUE(entries[0].menu);
    std::vector<std::pair<std::string, std::string>> want;
    for (const Line &l : lines) {
        if (l.settled) {
            std::vector<std::pair<std::string, std::string>> python;
            for (const Address &a : GetAddresses(Sjis(l.typed)))
                python.emplace_back(a.display, a.address);
            EXPECT_EQ(python, l.addresses) << l.typed;
        }
        want.insert(want.end(), l.addresses.begin(), l.addresses.end());
    }
    ASSERT_EQ(entries[0].addresses.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(entries[0].addresses[i].display, want[i].first) << i;
        EXPECT_EQ(entries[0].addresses[i].address, want[i].second) << i;
    }
}

TEST_F(NicknameWindow, AnEmptiedAddressPaneEmptiesTheList)
{
    Add("solo", {"a@x", "b@y"});
    ASSERT_NE(Open(), nullptr);
    Click(Pane(kNicPanAdr));
    Menu(MnuCmdQut(21));
    Key(kTab);
    EXPECT_EQ(PavLstCnt(Selected()->addresses), 0u);
    Close();
    const auto entries = ReadNic();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].addresses.empty());
}

TEST_F(NicknameWindow, BadInput)
{
    Add("first");
    ASSERT_NE(Open(), nullptr);
    // A pasted name of 300 bytes keeps 255.
    Click(Pane(kNicPanNam));
    Menu(MnuCmdQut(21));
    Type(std::string(300, 'n'));
    Key(kTab);
    EXPECT_EQ(FromPstr(Selected()->name), std::string(255, 'n'));
    EXPECT_EQ(PaneText(kNicPanNam), std::string(255, 'n'));
    // An address line of 5,000 bytes goes whole to the address parser, which
    // keeps one address: its local part cut to the parser's longest part,
    // its domain intact.
    const std::string line = std::string(4988, 'q') + "@example.jp";
    Type(line);
    Key(kRet);
    ASSERT_EQ(PavLstCnt(Selected()->addresses), 1u);
    const std::string kept = static_cast<AdsEnt *>(Selected()->addresses->head->data)->address;
    ASSERT_GT(kept.size(), kAdsPrtMax);
    EXPECT_EQ(kept.substr(kept.size() - 11), "@example.jp");
    EXPECT_EQ(kept.find_first_not_of('q'), kept.size() - 11);
}

// The name pane holds one line: a line break pasted into it is a blank (and
// so the name's underscore), as in every field of one line; nothing after
// it is lost.
TEST_F(NicknameWindow, APastedLineBreakInTheNameIsABlank)
{
    Add("first");
    ASSERT_NE(Open(), nullptr);
    Click(Pane(kNicPanNam));
    Menu(MnuCmdQut(22));
    const std::string pasted = "Jane\rRoe\nSmith";
    EXPECT_EQ(ClearCurrentScrap(), noErr);
    ScrapRef scrap = nullptr;
    EXPECT_EQ(GetCurrentScrap(&scrap), noErr);
    EXPECT_EQ(PutScrapFlavor(scrap, FOUR_CHAR_CODE("TEXT"), 0, Size(pasted.size()), pasted.data()), noErr);
    Menu(MnuCmdQut(19));
    EXPECT_EQ(PaneText(kNicPanNam), "Jane Roe Smith");
    Key(kTab);
    EXPECT_EQ(FromPstr(Selected()->name), "Jane_Roe_Smith");
}

TEST_F(NicknameWindow, DropsNamingForeignOrFreedElementsAreRefused)
{
    Add("one");
    Add("two");
    ASSERT_NE(Open(), nullptr);
    PavLstEmt foreign{};
    // The address of an element freed since (the drop must not follow it).
    void *block = std::malloc(sizeof(PavLstEmt));
    volatile std::uintptr_t freedAt = reinterpret_cast<std::uintptr_t>(block);
    std::free(block);
    auto *freed = reinterpret_cast<PavLstEmt *>(freedAt);
    WinLst &lst = Rfc()->rfc.lst;
    for (PavLstEmt *named : {&foreign, freed, static_cast<PavLstEmt *>(nullptr)}) {
        DragRef drag = nullptr;
        ASSERT_EQ(NewDrag(&drag), noErr);
        ASSERT_EQ(AddDragItemFlavor(drag, 1, FOUR_CHAR_CODE("Nick"), &named, sizeof named, flavorSenderOnly), noErr);
        lst.dragFlavor = FOUR_CHAR_CODE("Nick");
        lst.dragAccepted = 1;
        EXPECT_EQ(WinNicRcvHdr(window_, nullptr, drag), dragNotAcceptedErr);
        EXPECT_EQ(DisposeDrag(drag), noErr);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(NicknameWindow, NewAfterAnImportFillsTheNewNickname)
{
    Add("kept");
    ASSERT_NE(Open(), nullptr);
    // What the import job does: nicknames appended, then the window reset.
    Add("imported1", {"i1@x"});
    Add("imported2", {"i2@x"});
    WinNicHokRst();
    EXPECT_EQ(Rfc()->rfc.lst.rowCount, 3);
    WinNicMnuFleNew(window_, Pstr("Sender").data(), "s@x");
    Pump();
    EXPECT_EQ(Names(), (std::vector<std::string>{"kept", "imported1", "imported2", "Sender"}));
    EXPECT_EQ(Rfc()->selRow, 3);
    const Nic *n = Selected();
    ASSERT_EQ(PavLstCnt(n->addresses), 1u);
    EXPECT_STREQ(static_cast<AdsEnt *>(n->addresses->head->data)->text, "s@x");
    const Nic *imported = FleNicFndBct(2);
    ASSERT_EQ(PavLstCnt(imported->addresses), 1u);
    EXPECT_STREQ(static_cast<AdsEnt *>(imported->addresses->head->data)->text, "i2@x");
}

TEST_F(NicknameWindow, DuplicateCopiesNameMarkNoteAndAddresses)
{
    Nic *s = Add("team", {"\"Doe, John\" <j@x>", "k@y"}, "the team");
    BitClr(s->block, kNicBlkMnu);
    ASSERT_NE(Open(), nullptr);
    WinNicLstDup(window_);
    Pump();
    ASSERT_EQ(Names(), (std::vector<std::string>{"team", "team1"}));
    const Nic *c = FleNicFndBct(1);
    EXPECT_FALSE(BitTst(c->block, kNicBlkMnu));
    EXPECT_STREQ(c->note, "the team");
    ASSERT_EQ(PavLstCnt(c->addresses), 2u);
    EXPECT_STREQ(static_cast<AdsEnt *>(c->addresses->head->data)->text, "\"Doe, John\" <j@x>");
}

TEST_F(NicknameWindow, DeleteSelectsTheRowThatTakesItsPlace)
{
    for (const char *n : {"a", "b", "c"})
        Add(n);
    BitClr(global_prf->bits_b, kPrfB_AskNic);
    ASSERT_NE(Open(), nullptr);
    Key(kDown);  // from a to b
    Menu(kMnuCmdDel);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Rfc()->selRow, 1);
    Menu(kMnuCmdDel);  // the last row: the one before it
    EXPECT_EQ(Rfc()->selRow, 0);
    EXPECT_EQ(Rfc()->panAct, kNicPanNon);
    // With the preference set it asks; Cancel keeps the nickname.
    BitSet(global_prf->bits_b, kPrfB_AskNic);
    int asked = 0;
    DlgShnSet([&](DialogRef d, SInt16) {
        asked++;
        hs::click(ds::centre(d, 2));
    });
    Menu(kMnuCmdDel);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
    DlgShnSet([&](DialogRef d, SInt16) {
        asked++;
        hs::click(ds::centre(d, 1));
    });
    Menu(kMnuCmdDel);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(Rfc()->selRow, -1);
}

TEST_F(NicknameWindow, ListKeysAndClicks)
{
    for (const char *n : {"a", "b", "c", "d"})
        Add(n);
    ASSERT_NE(Open(), nullptr);
    struct Step {
        UInt8 key;
        UInt16 modifiers;
        SInt32 row;
    };
    const Step steps[] = {
        {kEsc, 0, -1}, {kDown, 0, 3}, {kTab, 0, 0}, {kTab, 0, 1},    {kTab, 0x200, 0},
        {kTab, 0x200, 3}, {kUp, 0, 2}, {kEsc, 0, -1}, {kUp, 0, 0}, {kUp, 0, 0},
    };
    for (const Step &s : steps) {
        Key(s.key, 0, s.modifiers);
        EXPECT_EQ(Rfc()->selRow, s.row) << int(s.key) << " " << s.modifiers;
    }
    // A click on an icon flips the menu mark, not the selection.
    const Nic *c = FleNicFndBct(2);
    ASSERT_TRUE(BitTst(c->block, kNicBlkMnu));
    global_nic->dirty = 0;
    Click(RowIcon(2));
    EXPECT_FALSE(BitTst(c->block, kNicBlkMnu));
    EXPECT_EQ(Rfc()->selRow, 0);
    EXPECT_EQ(global_nic->dirty, 1);
    // A name selects; the blank part of a row clears.
    Click(RowName(2));
    EXPECT_EQ(Rfc()->selRow, 2);
    Point blank = RowName(1);
    blank.h = SInt16(Rfc()->rfc.lst.rect.right - 4);
    Click(blank);
    EXPECT_EQ(Rfc()->selRow, -1);
}

TEST_F(NicknameWindow, ADoubleClickStartsAMessage)
{
    Add("friends", {"f@x"});
    ASSERT_NE(Open(), nullptr);
    CmdCalClr();
    DoubleClick(RowName(0));
    bool composed = false;
    for (const CmdCal &c : CmdCalLog())
        if (c.name == "CmdCmp" && c.mode == 0 && c.text == "friends")
            composed = true;
    EXPECT_TRUE(composed);
}

// Drops by their rows: (dragged row, drop row) and the order after.
TEST_F(NicknameWindow, DraggingARowReorders)
{
    struct Case {
        SInt32 from, onto;
        std::vector<std::string> order;
        SInt32 selected;
    };
    const std::vector<std::string> start = {"n0", "n1", "n2", "n3", "n4", "n5"};
    const Case cases[] = {
        {2, 0, {"n0", "n2", "n1", "n3", "n4", "n5"}, 1},
        {2, 2, start, 2},
        {2, 1, start, 2},
        {2, 5, {"n0", "n1", "n3", "n4", "n5", "n2"}, 5},
        {5, 2, {"n0", "n1", "n2", "n5", "n3", "n4"}, 3},
        {0, 9, {"n1", "n2", "n3", "n4", "n5", "n0"}, 5},
    };
    for (const Case &c : cases) {
        for (const std::string &n : start)
            Add(n);
        ASSERT_NE(Open(), nullptr);
        Point onto = RowName(c.onto < 6 ? c.onto : 5);
        if (c.onto >= 6)
            onto.v = SInt16(Rfc()->rfc.lst.rect.top + 6 * WinGetHgt(window_) + 10);
        Drag(RowName(c.from), onto);
        EXPECT_EQ(Names(), c.order) << c.from << " onto " << c.onto;
        EXPECT_EQ(Rfc()->selRow, c.selected) << c.from << " onto " << c.onto;
        Close();
        PavLstFre(global_nic->list, FleNicFreLstEmt, 1);
    }
}

TEST_F(NicknameWindow, ThePlaceIsSavedInTheSidecar)
{
    Add("a");
    ASSERT_NE(Open(), nullptr);
    MoveWindow(window_, 200, 120, false);
    Pump();
    Rect content;
    EXPECT_EQ(GetWindowBounds(window_, kWindowContentRgn, &content), noErr);
    Close();
    const auto place = ReadPlace();
    ASSERT_EQ(place.size(), 3u);
    EXPECT_EQ(place[0], "W " + std::to_string(content.top) + " " + std::to_string(content.left) + " " +
                            std::to_string(content.bottom) + " " + std::to_string(content.right));
    // Reopened there.
    ASSERT_NE(Open(), nullptr);
    Rect again;
    EXPECT_EQ(GetWindowBounds(window_, kWindowContentRgn, &again), noErr);
    EXPECT_EQ(again.top, content.top);
    EXPECT_EQ(again.left, content.left);
}

TEST_F(NicknameWindow, AShortOrOffScreenPlaceGivesTheDefault)
{
    const SInt16 h = SInt16(10 * WinBasRowHgt(kWinHgtTol) + 26);
    const Rect places[] = {
        {100, 100, SInt16(100 + h - 1), 400},    // too short
        {100, 1275, SInt16(100 + h), 1500},       // off the right
        {790, 100, SInt16(790 + h), 400},         // off the bottom
    };
    for (const Rect &r : places) {
        RsmW state{r, r, 0};
        ASSERT_EQ(FleNicRscWrt(&state), 0);
        ASSERT_NE(Open(), nullptr);
        Rect content;
        EXPECT_EQ(GetWindowBounds(window_, kWindowContentRgn, &content), noErr);
        EXPECT_EQ(content.left, 9);
        EXPECT_EQ(content.top, 47);
        EXPECT_GE(content.bottom - content.top, h);
        WinRfcGet(window_)->close(window_);
        window_ = nullptr;
    }
}

}  // namespace

namespace {

class NicknameAddressBar : public NicknameWindow {
protected:
    SInt16 Lh() const { return global_fnt[kFntCmp]->line_height; }
    SInt32 Value() const { return CtlLngGetVal(Rfc()->adrScl); }
    Point BarPart(SInt16 part) const
    {
        Rect r;
        GetControlBounds(Rfc()->adrScl, &r);
        const SInt16 mid = SInt16((r.left + r.right) / 2);
        switch (part) {
        case kControlUpButtonPart: return Point{SInt16(r.top + 5), mid};
        case kControlDownButtonPart: return Point{SInt16(r.bottom - 5), mid};
        default: return Point{SInt16(r.bottom - 22), mid};  // page down, below the thumb at the top
        }
    }
};

TEST_F(NicknameAddressBar, ScrollsFiveLinesPastTheEndByArrowsPagesAndWheel)
{
    std::vector<std::string> many;
    for (int i = 0; i < 30; i++)
        many.push_back("member" + std::to_string(i) + "@example.jp");
    Add("club", many);
    ASSERT_NE(Open(), nullptr);
    const Rect pane = Rfc()->paneRct[kNicPanAdr];
    const SInt32 view = pane.bottom - pane.top;
    // 30 lines and the empty one after the last return.
    const SInt32 textHeight = WEGetHeight(0, WECountLines(Rfc()->pane[kNicPanAdr]), Rfc()->pane[kNicPanAdr]);
    EXPECT_EQ(CtlLngGetMax(Rfc()->adrScl), textHeight - view + 5 * Lh());
    EXPECT_EQ(Value(), 0);
    Click(BarPart(kControlDownButtonPart));
    EXPECT_EQ(Value(), Lh());
    Click(BarPart(kControlUpButtonPart));
    EXPECT_EQ(Value(), 0);
    Click(BarPart(kControlPageDownPart));
    EXPECT_EQ(Value(), view - Lh());
    LongRect dest, shown;
    WEGetDestRect(&dest, Rfc()->pane[kNicPanAdr]);
    WEGetViewRect(&shown, Rfc()->pane[kNicPanAdr]);
    EXPECT_EQ(shown.top - dest.top, Value());
    // The wheel scrolls the pane while it has the typing, else the list.
    Click(Pane(kNicPanAdr));
    const SInt32 before = Value();
    WinRfcGet(window_)->wheel(window_, 1, -1);
    EXPECT_EQ(Value(), before + WinGetHgt(window_) * 3);
    EXPECT_EQ(WinRfcGet(window_)->wheel(window_, 2, -1), eventNotHandledErr);
    // A new selection shows the pane from its top again.
    Add("other");
    WinNicHokRst();
    WinNicSel(window_, 1);
    EXPECT_EQ(Value(), 0);
}

TEST_F(NicknameAddressBar, TheWheelScrollsTheListOneRowATurn)
{
    for (int i = 0; i < 40; i++)
        Add("n" + std::to_string(i));
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(WinGetSclVal(window_), 0);
    WinRfcGet(window_)->wheel(window_, 1, -1);
    EXPECT_EQ(WinGetSclVal(window_), 1);
    WinRfcGet(window_)->wheel(window_, 1, 1);
    EXPECT_EQ(WinGetSclVal(window_), 0);
}

}  // namespace

namespace {

// Text dragged in from elsewhere: dropped at the end of the address pane it
// gets a return after it, so that it stands on a line of its own.
TEST_F(NicknameWindow, TextDroppedAtTheEndOfTheAddressesGetsALineOfItsOwn)
{
    Add("drop", {"a@x"});
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(PaneText(kNicPanAdr), "a@x\r");
    DragRef drag = nullptr;
    ASSERT_EQ(NewDrag(&drag), noErr);
    const char text[] = "b@y";
    ASSERT_EQ(AddDragItemFlavor(drag, 1, FOUR_CHAR_CODE("TEXT"), text, 3, 0), noErr);
    const Rect &pane = Rfc()->paneRct[kNicPanAdr];
    const Point start{700, 900};
    const Point end = Global(Point{SInt16(pane.bottom - 4), SInt16(pane.left + 40)});
    hs::down(start);
    for (int i = 1; i <= 6; i++)
        hs::move(Point{SInt16(start.v + (end.v - start.v) * i / 6), SInt16(start.h + (end.h - start.h) * i / 6)});
    hs::up(end);
    EventRecord event{};
    ASSERT_TRUE(hs::next(mDownMask, &event));
    RgnHandle outline = NewRgn();
    const Rect r{start.v, start.h, SInt16(start.v + 10), SInt16(start.h + 30)};
    RectRgn(outline, &r);
    EXPECT_EQ(TrackDrag(drag, &event, outline), noErr);
    DisposeRgn(outline);
    EXPECT_EQ(DisposeDrag(drag), noErr);
    Pump();
    EXPECT_EQ(PaneText(kNicPanAdr), "a@x\rb@y\r");
    EXPECT_EQ(Rfc()->panAct, kNicPanAdr);
    EXPECT_EQ(global_nic->dirty, 1);
    // Not parsed until the panes are stored.
    EXPECT_EQ(PavLstCnt(Selected()->addresses), 1u);
    Key(kTab);
    EXPECT_EQ(PavLstCnt(Selected()->addresses), 2u);
}

// The name as ISO-2022-JP encoded words, as another mail program (python3's
// email package) makes them.
std::string PythonWords(const std::string &name)
{
    std::string word;
    EXPECT_TRUE(test_common::RunPython({"-c",
                                        "import sys; from email.header import Header; "
                                        "sys.stdout.write(Header(sys.argv[1], sys.argv[2]).encode())",
                                        name, "iso-2022-jp"},
                                       "", &word));
    return word;
}

// A Japanese name kept in a nickname as encoded words (as Add Sender keeps
// a Japanese sender in a Roman set-up): the address pane shows the name as
// Japanese, in a Japanese face, and the lines after it in the pane's own
// face; the pane stored back keeps the name as encoded words, ASCII only,
// which python3's email package reads as the name.
TEST_F(NicknameWindow, AJapaneseNameKeptAsWordsShowsAsJapaneseAndIsStoredBackAsWords)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    const std::string name = "\u5C71\u7530\u592A\u90CE";  // Yamada Taro
    const std::string word = PythonWords(name);
    ASSERT_EQ(word.rfind("=?iso-2022-jp?b?", 0), 0u) << word;
    const std::string jane = "Jane Roe <jane@example.org>";
    Add("yamada", {word + " <yamada@example.jp>", jane});
    ASSERT_NE(Open(), nullptr);
    ASSERT_NE(Selected(), nullptr);

    const std::string shown = Sjis(name + " <yamada@example.jp>");
    EXPECT_EQ(PaneText(kNicPanAdr), shown + "\r" + jane + "\r");
    WEReference pane = Rfc()->pane[kNicPanAdr];
    WERunInfo run{};
    WEGetRunInfo(0, &run, pane);
    EXPECT_EQ(QDFontScript(run.runStyle.tsFont), smJapanese) << "the name is drawn in a Japanese face";
    WEGetRunInfo(SInt32(shown.size() + 2), &run, pane);
    EXPECT_EQ(QDFontScript(run.runStyle.tsFont), smRoman) << "the next line keeps the pane's face";

    // An address typed at the end; Return stores the pane.
    Click(Pane(kNicPanAdr));
    ASSERT_EQ(Rfc()->panAct, kNicPanAdr);
    Menu(MnuCmdQut(22));  // Select All, then the right arrow: the caret at the end
    Key(29);
    Type("friend@example.net");
    Key(kRet);
    Close();
    const std::vector<Entry> entries = ReadNic();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(entries[0].addresses.size(), 3u);
    const Address &yamada = entries[0].addresses[0];
    for (char c : yamada.text)
        ASSERT_LT(UInt8(c), 0x80) << "ASCII only: " << yamada.text;
    EXPECT_NE(yamada.text.find("=?ISO-2022-JP?B?"), std::string::npos) << yamada.text;
    EXPECT_EQ(yamada.decoded, name + " <yamada@example.jp>");
    EXPECT_EQ(yamada.address, "yamada@example.jp");
    EXPECT_EQ(entries[0].addresses[1].text, jane);
    EXPECT_EQ(entries[0].addresses[2].text, "friend@example.net");
}

// The same nickname file in a Japanese set-up (made in a Roman one, or by
// another program): the name shows as Japanese, and once the pane is
// stored it is kept as the set-up's own Shift_JIS text, as a name typed
// there is.
TEST_F(NicknameWindow, AJapaneseSetUpShowsANameKeptAsWordsAsJapanese)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    SetSystemLanguage(langJapanese);
    const std::string name = "\u5C71\u7530\u592A\u90CE";  // Yamada Taro
    const std::string word = PythonWords(name);
    ASSERT_EQ(word.rfind("=?iso-2022-jp?b?", 0), 0u) << word;
    const std::string jane = "Jane Roe <jane@example.org>";
    Add("yamada", {word + " <yamada@example.jp>", jane});
    ASSERT_NE(Open(), nullptr);
    ASSERT_NE(Selected(), nullptr);
    const std::string shown = Sjis(name + " <yamada@example.jp>");
    EXPECT_EQ(PaneText(kNicPanAdr), shown + "\r" + jane + "\r");

    Click(Pane(kNicPanAdr));
    ASSERT_EQ(Rfc()->panAct, kNicPanAdr);
    Menu(MnuCmdQut(22));  // Select All, then the right arrow: the caret at the end
    Key(29);
    Type("友人 <friend@example.net>");
    Key(kRet);
    Close();
    const std::vector<Entry> entries = ReadNic();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(entries[0].addresses.size(), 3u);
    EXPECT_EQ(entries[0].addresses[0].display, name);
    EXPECT_EQ(entries[0].addresses[0].address, "yamada@example.jp");
    EXPECT_EQ(entries[0].addresses[1].text, jane);
    EXPECT_EQ(entries[0].addresses[2].display, "友人");
}

// Japanese pasted into an empty Addresses pane of a Roman set-up (a name and
// its address from another program) is taken in a Japanese face and kept
// as encoded words, as Import and Add Sender keep such a name, never left
// out; a note typed in Japanese likewise.  python3 reads the stored name.
TEST_F(NicknameWindow, JapanesePastedIntoTheAddressesIsKeptAsWords)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    const std::string name = "\u5C71\u7530\u82B1\u5B50";  // Yamada Hanako
    Add("hanako");
    ASSERT_NE(Open(), nullptr);
    ASSERT_NE(Selected(), nullptr);
    Click(Pane(kNicPanAdr));
    ASSERT_EQ(Rfc()->panAct, kNicPanAdr);
    Host()->setClipboardText(name + " <hanako@example.jp>");
    Menu(MnuCmdQut(19));  // Paste
    Pump();
    EXPECT_EQ(PaneText(kNicPanAdr), Sjis(name + " <hanako@example.jp>"));
    Click(Pane(kNicPanNot));
    ASSERT_EQ(Rfc()->panAct, kNicPanNot);
    Host()->setClipboardText("\u7D4C\u7406\u90E8");
    Menu(MnuCmdQut(19));
    Pump();
    Close();
    const std::vector<Entry> entries = ReadNic();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(entries[0].addresses.size(), 1u);
    const Address &hanako = entries[0].addresses[0];
    for (char c : hanako.text)
        ASSERT_LT(UInt8(c), 0x80) << "ASCII only: " << hanako.text;
    EXPECT_EQ(hanako.decoded, name + " <hanako@example.jp>");
    EXPECT_EQ(hanako.address, "hanako@example.jp");
    for (char c : entries[0].note)
        ASSERT_LT(UInt8(c), 0x80) << "ASCII only: " << entries[0].note;
    EXPECT_NE(entries[0].note.find("=?ISO-2022-JP?B?"), std::string::npos) << entries[0].note;
}

// Japanese pasted into an Addresses pane or a note of a Roman set-up that
// already holds accented Latin letters goes in a Japanese face of its own
// and is kept as encoded words, as in an empty pane; the Latin-1 text
// beside it stays as it was.  python3 reads the stored name and note.
TEST_F(NicknameWindow, JapanesePastedBesideAccentedTextIsKeptToo)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    const std::string name = "\u5C71\u7530\u82B1\u5B50";  // Yamada Hanako
    const std::string agnes = "Agn\u00E8s Lef\u00E8vre <agnes@example.fr>";
    const std::string mac = test_common::Iconv(agnes, "MACINTOSH", "UTF-8");
    const std::string cafe = test_common::Iconv("Caf\u00E9 cr\u00E8me ", "MACINTOSH", "UTF-8");
    Add("team", {mac}, cafe.c_str());
    ASSERT_NE(Open(), nullptr);
    ASSERT_NE(Selected(), nullptr);
    ASSERT_EQ(PaneText(kNicPanAdr), mac + "\r");
    for (const SInt16 pane : {kNicPanAdr, kNicPanNot}) {
        Click(Pane(pane));
        ASSERT_EQ(Rfc()->panAct, pane);
        Menu(MnuCmdQut(22));  // Select All, then the right arrow: the caret at the end
        Key(29);
        Host()->setClipboardText(pane == kNicPanAdr ? name + " <hanako@example.jp>" : "\u7D4C\u7406\u90E8");
        Menu(MnuCmdQut(19));  // Paste
        Pump();
    }
    EXPECT_EQ(PaneText(kNicPanAdr), mac + "\r" + Sjis(name + " <hanako@example.jp>"));
    Close();
    const std::vector<Entry> entries = ReadNic();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(entries[0].addresses.size(), 2u);
    EXPECT_EQ(entries[0].addresses[0].text, Utf8(mac)) << "kept as it was (the reader reads it as Shift_JIS)";
    const Address &hanako = entries[0].addresses[1];
    for (char c : hanako.text)
        ASSERT_LT(UInt8(c), 0x80) << "ASCII only: " << hanako.text;
    EXPECT_EQ(hanako.decoded, name + " <hanako@example.jp>");
    EXPECT_EQ(hanako.address, "hanako@example.jp");
    for (char c : entries[0].note)
        ASSERT_LT(UInt8(c), 0x80) << "ASCII only: " << entries[0].note;
    std::string note;
    ASSERT_TRUE(test_common::RunPython({"-c",
                                        "import sys\n"
                                        "from email.header import decode_header, make_header\n"
                                        "sys.stdout.buffer.write(str(make_header(decode_header(sys.stdin.read())))"
                                        ".encode('utf-8'))"},
                                       entries[0].note, &note));
    EXPECT_EQ(note, "Caf\u00E9 cr\u00E8me \u7D4C\u7406\u90E8");
}

// An address typed a character at a time into the Addresses pane until it
// wraps (English set-up) is drawn once, as the pane draws it afresh: no
// word left behind at the end of the line it left; and the count above the
// pane says how many addresses the pane holds while they are typed.
TEST_F(NicknameWindow, AWrappedAddressIsDrawnOnceAndCountedWhileTyped)
{
    SetSystemLanguage(langEnglish);
    Add("hanako");
    ASSERT_NE(Open(), nullptr);
    ASSERT_NE(Selected(), nullptr);
    Click(Pane(kNicPanAdr));
    ASSERT_EQ(Rfc()->panAct, kNicPanAdr);
    const Rect pane = screen_probe::on_screen(window_, Rfc()->paneRct[kNicPanAdr]);
    const Rect &a = Rfc()->paneRct[kNicPanAdr];
    const Rect count = screen_probe::on_screen(window_, Rect{SInt16(a.top - 19), SInt16(a.right - 30), SInt16(a.top - 8),
                                                             SInt16(a.right + 15)});
    const std::string typed = "Someone With A Rather Long Name Indeed <someone.with.a.long.address@example.org>";
    for (size_t i = 0; i < typed.size(); i++) {
        Type(typed.substr(i, 1));
        if (typed[i] != ' ')
            continue;
        SCOPED_TRACE("typed: " + typed.substr(0, i + 1));
        const std::vector<UInt32> shown = screen_probe::grab(pane);
        WinNicWeeUpd(window_);
        EXPECT_EQ(screen_probe::grab(pane), shown) << "the pane drawn afresh differs from what typing drew";
    }
    EXPECT_GT(WEGetHeight(0, 2, Rfc()->pane[kNicPanAdr]), WEGetHeight(0, 1, Rfc()->pane[kNicPanAdr]))
        << "the address wrapped";
    // The count while typed is the count once stored (Return stores the pane).
    for (const std::string &more : {std::string(), std::string(", second@example.org")}) {
        SCOPED_TRACE("then: " + more);
        if (!more.empty())
            Type(more);
        const std::vector<UInt32> typedCount = screen_probe::grab(count);
        Key(kRet);
        ASSERT_EQ(PavLstCnt(Selected()->addresses), more.empty() ? 1u : 2u);
        EXPECT_EQ(typedCount, screen_probe::grab(count)) << "the count drawn while typing";
        Key(8);  // the line break Return typed goes again
    }
    Close();
    const std::vector<Entry> entries = ReadNic();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(entries[0].addresses.size(), 2u);
    EXPECT_EQ(entries[0].addresses[0].text, typed);
    EXPECT_EQ(entries[0].addresses[1].text, "second@example.org");
}

}  // namespace
