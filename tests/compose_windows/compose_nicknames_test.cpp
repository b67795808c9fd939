// Nicknames in a compose window's address fields: a name put in from the
// pop-up or a drop lands by the comma rule, a typed name expands into the
// nickname's addresses (one undoable step), and Tab expands a whole field
// when the preferences ask for it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compose_fixture.h"
#include "compose_windows/compose_commands.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_nicknames.h"
#include "compose_windows/compose_objects.h"
#include "compose_windows/compose_window.h"
#include "foundation/addresses.h"
#include "platform/host/headless_driver.h"
#include "platform/menus/menu_drawing.h"
#include "platform/menus/menus.h"
#include "platform/system/bits.h"
#include "platform/system/script.h"
#include "platform/windows/windows.h"
#include "shell/global_records.h"
#include "shell/list_menus.h"
#include "shell/menu_commands.h"
#include "shell/text_services.h"
#include "shell/window_base.h"
#include "store/nicknames.h"
#include "store/preferences.h"
#include "store/templates.h"
#include "tests/common/deadline.h"
#include "tests/platform/events/host_script.h"

namespace hs = host_script;

namespace {

WEReference View(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

std::pair<SInt32, SInt32> Selection(const WegEmt *e)
{
    SInt32 s = 0, end = 0;
    WEGetSelection(&s, &end, View(e));
    return {s, end};
}

}  // namespace

class ComposeNicknames : public ComposeTest {
protected:
    void SetUp() override
    {
        ComposeTest::SetUp();
        AddAccount("bperson@dom.ain", "B. Person");
        AddNick("Team", {"a@x", "b@y"});
        AddNick("Solo", {"Sue <s@z>"});
        AddNick("Empty", {});
        AddNick("Hidden", {"h@x"}, false);
        window_ = Compose(kTepNml, nullptr, "");
        ASSERT_NE(window_, nullptr);
        to_ = FleWegFndBid(WinWrtGet(window_)->doc, kWegTo);
        ASSERT_NE(View(to_), nullptr);
    }
    void TearDown() override
    {
        if (MenuRef m = GetMenuHandle(kMnuNic)) {
            DeleteMenu(kMnuNic);
            DisposeMenu(m);
        }
        ComposeTest::TearDown();
    }
    void AddNick(const char *name, const std::vector<const char *> &addresses, bool inMenu = true)
    {
        Str255 n;
        n[0] = UInt8(std::strlen(name));
        std::memcpy(n + 1, name, n[0]);
        Nic *nic = FleNicNew(n);
        ASSERT_NE(nic, nullptr);
        for (const char *a : addresses)
            EXPECT_EQ(PavLstCat(nic->addresses, AdsParOne(a), 0), 0);
        if (!inMenu)
            nic->block[0] = 0;
        EXPECT_EQ(PavLstCat(global_nic->list, nic, 0), 0);
    }
    // Puts text into a field, makes it the active one and sets its selection.
    void Fill(WegEmt *e, const std::string &text, SInt32 start, SInt32 end)
    {
        WinWrtWegClkClk(window_, e);
        WEReference we = View(e);
        WESetSelection(0, WEGetTextLength(we), we);
        EXPECT_EQ(WEInsert(text.data(), SInt32(text.size()), nullptr, nullptr, we), noErr);
        WEClearUndo(we);
        WESetSelection(start, end, we);
        WinDitSet(window_, false);
    }
    WindowRef window_ = nullptr;
    WegEmt *to_ = nullptr;
};

// A name goes before the text at its start, else after the address the
// offset lies in; the selection keeps its offsets.
TEST_F(ComposeNicknames, ANameLandsByTheCommaRuleAndLeavesTheSelectionAlone)
{
    struct Case {
        const char *label;
        std::string text;
        SInt32 start, end;
        std::string expect;
    } cases[] = {
        {"empty field", "", 0, 0, "Team"},
        {"caret at the start", "a@x", 0, 0, "Team, a@x"},
        {"inside the first of two", "a@x, b@y", 1, 1, "a@x, Team, b@y"},
        {"inside the last", "a@x, b@y", 6, 6, "a@x, b@y, Team"},
        {"at the end", "a@x", 3, 3, "a@x, Team"},
        {"over a selection", "a@x, b@y", 1, 2, "a@x, Team, b@y"},
    };
    static const unsigned char kTeam[] = "\x04Team";
    for (const Case &c : cases) {
        Fill(to_, c.text, c.start, c.end);
        WinWrtWegNicIns(kWrtOfsSel, to_, kTeam);
        EXPECT_EQ(FieldText(to_), c.expect) << c.label;
        EXPECT_EQ(Selection(to_), std::make_pair(c.start, c.end)) << c.label;
        EXPECT_TRUE(WinDitIss(window_)) << c.label;
    }
}

// Expansion of the word at the caret (or the selection), through the menu.
TEST_F(ComposeNicknames, ExpansionPutsTheAddressesInPlaceOfTheNameAsOneUndoableStep)
{
    struct Case {
        const char *label;
        std::string text;
        SInt32 start, end;
        std::string expect;
        SInt32 selStart, selEnd;
        bool beeps;
    } cases[] = {
        {"caret after the word", "team", 4, 4, "a@x,\rb@y", 0, 8, false},
        {"caret inside", "team", 2, 2, "a@x,\rb@y", 0, 8, false},
        {"caret before a comma", "x@q, team, z@q", 9, 9, "x@q, a@x,\rb@y, z@q", 5, 13, false},
        {"word selected", "solo", 0, 4, "Sue <s@z>", 0, 9, false},
        {"no such nickname", "ghost", 5, 5, "ghost", 5, 5, true},
        {"a nickname without addresses", "empty", 5, 5, "empty", 5, 5, false},
    };
    for (const Case &c : cases) {
        Fill(to_, c.text, c.start, c.end);
        const long beeps = HostHeadless()->beepCount();
        EXPECT_TRUE(WinWrtMnuSel(window_, kMnuCmdQut + 31, 0)) << c.label;
        EXPECT_EQ(FieldText(to_), c.expect) << c.label;
        EXPECT_EQ(Selection(to_), std::make_pair(c.selStart, c.selEnd)) << c.label;
        EXPECT_EQ(HostHeadless()->beepCount() > beeps, c.beeps) << c.label;
        if (c.expect != c.text) {
            EXPECT_TRUE(WinWrtMnuSel(window_, kMnuCmdQut + 16, 0)) << c.label;  // one Undo
            EXPECT_EQ(FieldText(to_), c.text) << c.label;
        }
    }
}

// Tab out of an address field with the expansion option on expands every
// word in turn and leaves unknown words as they are.
TEST_F(ComposeNicknames, TabExpandsEveryWordWhenTheOptionIsOn)
{
    for (bool on : {false, true}) {
        if (on)
            BitSet(global_prf->bits_a, kPrfA_CmpKey);
        else
            BitClr(global_prf->bits_a, kPrfA_CmpKey);
        Fill(to_, "team,ghost, solo", 0, 0);
        Key(0x30, 0x09);
        EXPECT_EQ(FieldText(to_), on ? "a@x,\rb@y,ghost, Sue <s@z>" : "team,ghost, solo") << on;
        EXPECT_NE(WinWrtGet(window_)->actFld, to_) << "Tab moved on";
    }
    BitClr(global_prf->bits_a, kPrfA_CmpKey);
}

// Tab over an address whose name is Japanese (typed through the input
// method, or pasted from another program) walks on past it: the name is no
// nickname and stays as it was, the nickname after it expands, and the caret
// moves to the next field, in both set-ups.  A walk that stood still inside
// the two-byte text would never let the key's event end: the deadline fails
// the run instead of letting it hang.
TEST_F(ComposeNicknames, TabWalksPastJapaneseTextAndMovesOn)
{
    BitSet(global_prf->bits_a, kPrfA_CmpKey);
    // Typed text comes through the input method, as the program's start
    // sets it up; it ends with the test, whatever happens.
    struct InlineInput {
        UInt8 saved = global_ges->tsm;
        InlineInput()
        {
            global_ges->tsm = true;
            TsmInt();
        }
        ~InlineInput()
        {
            TsmFin();
            global_ges->tsm_in_use = false;
            global_ges->tsm = saved;
            BitClr(global_prf->bits_a, kPrfA_CmpKey);
        }
    } input;
    ASSERT_TRUE(global_ges->tsm_in_use);
    const std::string address = "山本一郎 <yamamoto@jp.example>, team";
    // An English set-up's field takes Japanese only from another program
    // (typed, it would be left out with a note); a Japanese one takes both.
    const std::pair<LangCode, bool> ways[] = {{langEnglish, true}, {langJapanese, false}, {langJapanese, true}};
    for (const auto &[language, pasted] : ways) {
        SCOPED_TRACE(std::string(language == langJapanese ? "Japanese" : "English") + " set-up, " +
                     (pasted ? "pasted" : "typed"));
        SetSystemLanguage(language);
        WindowRef w = Compose(kTepNml, nullptr, "");
        ASSERT_NE(w, nullptr);
        WegEmt *to = FleWegFndBid(WinWrtGet(w)->doc, kWegTo);
        ASSERT_NE(View(to), nullptr);
        WinWrtWegClkClk(w, to);
        Pump();
        if (pasted) {
            HostHeadless()->setClipboardText(address);
            EXPECT_TRUE(WinWrtMnuSel(w, MnuCmdQut(19), 0));  // Edit > Paste
            Pump();
        } else {
            Type(address);
        }
        ASSERT_EQ(FieldText(to), Sjis(address));
        {
            test_common::Deadline bound("Tab out of a To field holding Japanese text", 30);
            Key(0x30, 0x09);
        }
        EXPECT_EQ(FieldText(to), Sjis("山本一郎 <yamamoto@jp.example>, a@x,\rb@y"));
        EXPECT_NE(WinWrtGet(w)->actFld, to) << "Tab moved on";
    }
}

// The nickname menu pops up at the mouse; the chosen name goes in at the
// selection's start.  Nicknames left out of the menu are not offered.
TEST_F(ComposeNicknames, ThePopupInsertsTheChosenName)
{
    MenuRef menu = NewMenu(kMnuNic, reinterpret_cast<const unsigned char *>("\x08Nickname"));
    ASSERT_NE(menu, nullptr);
    InsertMenu(menu, kInsertHierarchicalMenu);
    MnuRstNic();
    ASSERT_EQ(CountMenuItems(menu), 3);  // Team, Solo, Empty; not Hidden
    Fill(to_, "c@w", 0, 0);
    LongRect v;
    WEGetViewRect(&v, View(to_));
    Point at{SInt16(v.top + 4), SInt16(v.left + 10)};
    Rect bounds;
    EXPECT_EQ(GetWindowBounds(window_, kWindowContentRgn, &bounds), noErr);
    at.v = SInt16(at.v + bounds.top);
    at.h = SInt16(at.h + bounds.left);
    // What the pop-up looks like over the window.
    MDPush(MDLayout(menu, Point{SInt16(at.v - 2), SInt16(at.h - 10)}));
    MDSelect(0, 1);
    Snap(window_, "nickname_popup");
    MDCloseFrom(0);
    // Choose the second item: one row below the first.
    OpenMenu probe = MDLayout(menu, Point{0, 0});
    const int row = probe.rowRects[1].top - probe.rowRects[0].top;
    const Point second{SInt16(at.v + row), at.h};
    hs::down(at);
    hs::move(second);
    hs::up(second);
    EventRecord e;
    ASSERT_TRUE(hs::next(mDownMask, &e));
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window_);
    WinWrtWegClkNic(to_);
    SetPort(saved);
    EXPECT_EQ(FieldText(to_), "Solo, c@w");
}
