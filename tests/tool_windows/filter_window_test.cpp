// The filter window driven as a user drives it: posted clicks on the
// editor's controls, popup choices and typed patterns, the rules then read
// from "Fil" by a python3 struct reader (fil_reader.py); the enable states
// of the editor against a model written out case by case; Duplicate, the
// size field's refusals, and screenshots in both layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <sstream>

#include "dialog_script.h"
#include "nickname_fixture.h"
#include "tests/shell/screen_probe.h"
#include "tool_rows_probe.h"
#include "platform/controls/controls.h"
#include "platform/menus/menus.h"
#include "platform/scrap/scrap.h"
#include "platform/system/bits.h"
#include "platform/system/script.h"
#include "reference_tool.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "shell/window_stand_ins.h"
#include "store/filters.h"
#include "store/mailboxes.h"
#include "store/preferences.h"
#include "tests/common/hex.h"
#include "tests/common/required_tools.h"
#include "tests/platform/events/host_script.h"
#include "tool_windows/filter_editor.h"
#include "tool_windows/filter_rules.h"
#include "tool_windows/filter_window.h"
#include "tool_windows/tool_list_frame.h"
#include "views/list_view.h"

namespace {

namespace ds = dialog_script;

constexpr UInt8 kTab = 9, kRet = 13, kEsc = 27;

// Starts from an empty global rule list and a closed window, then offers helpers that act on
// window_, the window opened last. Tests add their rules before opening, so that the window finds
// them.
class FilterWindow : public NicknameTest {
protected:
    void SetUp() override
    {
        NicknameTest::SetUp();
        // The rule list is global: rules left over would shift the positions and counts the tests
        // rely on.
        PavLstFre(global_fil->list, FleFilFreLstEmt, 1);
        global_fil->dirty = 0;
        global_win->n_fil = 0;
        BitClr(global_prf->bits_b, kPrfB_AskFil);
        // The destination popup's menu, as the menu bar has it.
        if (!GetMenuHandle(kMnuFilMbx))
            InsertMenu(GetMenu(kMnuFilMbx), kInsertHierarchicalMenu);
    }
    void TearDown() override
    {
        // The window goes first, since its selection refers to a rule in the list that is freed
        // next.
        if (WindowRef w = WinFilFnd(false))
            WinRfcGet(w)->close(w);
        PavLstFre(global_fil->list, FleFilFreLstEmt, 1);
        MenusResetForTesting();
        NicknameTest::TearDown();
    }
    // Stores the pattern as a Pascal string, length byte first, and adds the rule to the global
    // list. The length is not checked, so the pattern must fit pat1. The returned pointer is the
    // rule in the list, so tests go on setting its fields through it.
    static Fil *AddRule(const std::string &pattern)
    {
        Fil *rule = FleFilNew();
        rule->pat1[0] = UInt8(pattern.size());
        std::memcpy(rule->pat1 + 1, pattern.data(), pattern.size());
        EXPECT_EQ(PavLstCat(global_fil->list, rule, 0), 0);
        return rule;
    }
    // Opens the window by its command and looks it up afterwards. Fr, Sel and Ctl all go through
    // window_, so a test must call this, or set window_ itself, before using them.
    WindowRef OpenFil()
    {
        WinFilOpn();
        Pump();
        window_ = WinFilFnd(false);
        if (!window_)
            ADD_FAILURE() << "no window; report " << Reports().code;
        return window_;
    }
    WinFilRfc *Fr() const { return WinFilGet(window_); }
    Fil *Sel() const { return WinFilSelRul(Fr()); }
    ControlRef Ctl(SInt16 ref) const { return Fr()->ctl[ref]; }
    // A click at the middle of a control's left part (its box or button).
    void ClickCtl(SInt16 ref)
    {
        // Point takes the vertical value first. Bounds with top 10, bottom 28 and left 100 give a
        // click at 19 down and 106 across, on the box rather than its title.
        Rect r;
        GetControlBounds(Ctl(ref), &r);
        Click(Point{SInt16((r.top + r.bottom) / 2), SInt16(r.left + 6)});
    }
    // Clicks the centre of a text field to give it the focus; ClickCtl's spot near the left edge
    // is meant for boxes and buttons.
    void ClickField(SInt16 ref)
    {
        Rect r;
        GetControlBounds(Ctl(ref), &r);
        Click(Point{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)});
    }
    // Reads what the control itself shows, which can be compared with the rule's own value from
    // Sel. The length reported is cut to the buffer's size, so the string never reads past buf.
    std::string Field(SInt16 ref) const
    {
        char buf[300];
        Size got = 0;
        EXPECT_EQ(GetControlData(Ctl(ref), kControlEditTextPart, kControlEditTextTextTag, sizeof buf, buf, &got), noErr);
        return std::string(buf, size_t(std::min<Size>(got, sizeof buf)));
    }
    void Typed(const std::string &text)
    {
        for (char ch : text)
            Key(UInt8(ch));
    }
    // Whether a control takes clicks: it and every group it stands in enabled.
    bool Enabled(SInt16 ref) const
    {
        // Climbs from the control through its parents, since a control that is itself enabled
        // takes no clicks inside a disabled group. The climb ends at the first disabled one, or
        // where no parent is left.
        for (ControlRef c = Ctl(ref); c;) {
            const UInt16 h = GetControlHilite(c);
            if (h == kControlDisabledPart || h == kControlInactivePart)
                return false;
            ControlRef parent = nullptr;
            if (GetSuperControl(c, &parent) != noErr)
                break;
            c = parent;
        }
        return true;
    }
    // Runs the reader script on the spool's Fil file and splits its output into lines: the
    // version, then one line for a rule, then the trailing count. Reading the bytes by other code
    // than the program's keeps one mistake from hiding in both writing and reading.
    std::vector<std::string> ReadFil()
    {
        std::string out;
        EXPECT_TRUE(RunReferenceScript("tests/tool_windows/fil_reader.py", {SpoolPath() + "/Fil"}, "", &out));
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }
};

// Builds the line the reader prints for a rule, so rules in memory and in the file compare as
// strings. Patterns are in hex, with a dash for an empty one. The column of 48 zeros is fixed, so
// only rules with nothing stored there can match.
std::string Row(UInt8 scope, SInt16 hdr1, const std::string &pat1, UInt16 kind1, SInt16 hdr2, const std::string &pat2,
                UInt16 kind2, UInt16 actions, UInt16 dest, UInt32 label, UInt32 size, const std::string &extra = "")
{
    std::ostringstream o;
    // The scope is a UInt8 and would be printed as a character without the cast.
    o << int(scope) << '\t' << hdr1 << '\t' << (pat1.empty() ? "-" : test_common::Hex(pat1)) << '\t' << kind1 << '\t'
      << hdr2 << '\t' << (pat2.empty() ? "-" : test_common::Hex(pat2)) << '\t' << kind2 << '\t' << actions << '\t'
      << dest << '\t' << label << '\t' << size << '\t' << std::string(48, '0') << '\t'
      << (extra.empty() ? "-" : test_common::Hex(extra));
    return o.str();
}

// Runs one rule through a chain of steps. A step starts from what the one before left, so its row
// describes the whole rule so far and not only the change; the order of the steps matters.
TEST_F(FilterWindow, ClicksChoicesAndTypingReachTheFile)
{
    ASSERT_NE(OpenFil(), nullptr);
    EXPECT_EQ(Fr()->selPos, -1);
    // With no rule selected there is nothing to edit, so the whole range of controls must be
    // disabled.
    for (SInt16 ref = kFilCtlFst; ref <= kFilCtlLst; ref++)
        EXPECT_FALSE(Enabled(ref)) << ref;
    const UInt16 fresh = kFilActDwn | kFilActDel | kFilActMov;
    struct Step {
        const char *what;
        std::function<void()> act;
        std::string row;
    };
    const std::vector<Step> steps = {
        {"a new rule", [] {}, Row(0, 4, "", 0, 0, "", 0, fresh, kMbxIdnInbox, 0, 64)},
        {"typed pattern", [this] { Typed("news@example.org"); },
         Row(0, 4, "news@example.org", 0, 0, "", 0, fresh, kMbxIdnInbox, 0, 64)},
        {"header Subject, mode is not",
         [this] {
             // Popup items are not the stored values: item 4 of the headers stores 3, and item 6
             // of the modes stores 4.
             WinFilCtlPopApl(window_, kFilCtlHdr1, 4);
             WinFilCtlPopApl(window_, kFilCtlMod1, 6);
         },
         Row(0, 3, "news@example.org", 4, 0, "", 0, fresh, kMbxIdnInbox, 0, 64)},
        {"stored mail off, outgoing off",
         [this] {
             // The scope bits mean "not for this mail": unticking a box sets its bit, and a scope
             // of 0 has all three ticked.
             ClickCtl(kFilCtlMan);
             ClickCtl(kFilCtlOut);
         },
         Row(kFilScpMan | kFilScpOut, 3, "news@example.org", 4, 0, "", 0, fresh, kMbxIdnInbox, 0, 64)},
        {"size condition of 120 KB",
         [this] {
             // Ticking the size condition puts the focus in its field, which holds "64". Two
             // backspaces empty it whether the digits are selected or the caret stands after them.
             ClickCtl(kFilCtlSiz);
             for (int i = 0; i < 2; i++)
                 Key(8);
             Typed("120");
         },
         Row(kFilScpMan | kFilScpOut, 3, "news@example.org", 4 | kFilKndSiz, 0, "", 0, fresh, kMbxIdnInbox, 0, 120)},
        {"condition 2: either, From is ann",
         [this] {
             // Choosing a combination moves the focus to the second pattern, so "ann" lands there
             // without a click. Header item 3 stores 4 and mode item 3 stores 2.
             WinFilCtlPopApl(window_, kFilCtlCmb, 4);
             Typed("ann");
             WinFilCtlPopApl(window_, kFilCtlHdr2, 3);
             WinFilCtlPopApl(window_, kFilCtlMod2, 3);
         },
         Row(kFilScpMan | kFilScpOut, 3, "news@example.org", 4 | kFilKndSiz, 4, "ann", kFilCmbOr | 2, fresh,
             kMbxIdnInbox, 0, 120)},
        {"receive-time choices on, do not receive, delete from server",
         [this] {
             // The order counts: the receive choices are disabled until kFilActSrv is set, and
             // kFilCtlDel until receiving is off. The step ends with neither kFilActDwn nor
             // kFilActDel, both of which a new rule carries.
             ClickCtl(kFilCtlSrv);
             ClickCtl(kFilCtlNot);
             ClickCtl(kFilCtlDel);
         },
         Row(kFilScpMan | kFilScpOut, 3, "news@example.org", 4 | kFilKndSiz, 4, "ann", kFilCmbOr | 2,
             kFilActMov | kFilActSrv, kMbxIdnInbox, 0, 120)},
        {"back to receive, keep on server; label 3",
         [this] {
             // Receiving must be on again before kFilCtlKep takes a click, and the label box
             // ticked before its popup counts. Popup items run backwards: item 5 is label 8 - 5 =
             // 3, kept in the top bits as 3 << 28.
             ClickCtl(kFilCtlDwn);
             ClickCtl(kFilCtlKep);
             ClickCtl(kFilCtlLbl);
             WinFilCtlPopApl(window_, kFilCtlLblPop, 5);
         },
         Row(kFilScpMan | kFilScpOut, 3, "news@example.org", 4 | kFilKndSiz, 4, "ann", kFilCmbOr | 2,
             kFilActDwn | kFilActKep | kFilActMov | kFilActLbl | kFilActSrv, kMbxIdnInbox, 3u << 28, 120)},
        {"move off, then on again: only the move bit",
         [this] {
             // The bit is set straight in the rule, as no earlier step sets it. Unticking must
             // clear both bits, and ticking again must bring back kFilActMov alone.
             Sel()->actions |= kFilActTrs;
             ClickCtl(kFilCtlMov);
             ASSERT_EQ(Sel()->actions & (kFilActMov | kFilActTrs), 0);
             ClickCtl(kFilCtlMov);
         },
         Row(kFilScpMan | kFilScpOut, 3, "news@example.org", 4 | kFilKndSiz, 4, "ann", kFilCmbOr | 2,
             kFilActDwn | kFilActKep | kFilActMov | kFilActLbl | kFilActSrv, kMbxIdnInbox, 3u << 28, 120)},
        {"incoming off drops the size condition",
         [this] { ClickCtl(kFilCtlInc); },
         Row(kFilScpMan | kFilScpOut | kFilScpInc, 3, "news@example.org", 4, 4, "ann", kFilCmbOr | 2,
             kFilActDwn | kFilActKep | kFilActMov | kFilActLbl | kFilActSrv, kMbxIdnInbox, 3u << 28, 120)},
        {"PostPet keeps pattern 1; combination off keeps condition 2",
         [this] {
             // Only the condition bits of the two kinds change. Pattern 1 and its mode 4 stay
             // under kFilKndPet, and kind2 falls from kFilCmbOr | 2 to 2, keeping "ann" and its
             // header.
             ClickCtl(kFilCtlPet);
             WinFilCtlPopApl(window_, kFilCtlCmb, 1);
         },
         Row(kFilScpMan | kFilScpOut | kFilScpInc, 3, "news@example.org", 4 | kFilKndPet, 4, "ann", 2,
             kFilActDwn | kFilActKep | kFilActMov | kFilActLbl | kFilActSrv, kMbxIdnInbox, 3u << 28, 120)},
    };
    WinFilLstNew(window_);
    Pump();
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        Pump();
        // The rule in memory is compared after each step, so a failure names the step that caused
        // it; the file is compared once, with the last row.
        const Fil &r = *Sel();
        EXPECT_EQ(Row(r.scope, r.hdr1, FromPstr(r.pat1), r.kind1, r.hdr2, FromPstr(r.pat2), r.kind2, r.actions, r.dest,
                      r.label, r.size),
                  s.row);
    }
    EXPECT_FALSE(Enabled(kFilCtlHdr2)) << "combination off disables condition 2";
    EXPECT_FALSE(Enabled(kFilCtlMov)) << "a rule for no mail has its actions disabled";
    // The window is closed before the file is read, so the reader sees the finished state.
    Close();
    REQUIRE_TOOL(test_common::kSystemPython);
    const auto lines = ReadFil();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "version 3");
    EXPECT_EQ(lines[1], steps.back().row);
    EXPECT_EQ(lines[2], "trailing 0");
}

// Each step's rule as the file holds it, checked after every step.
TEST_F(FilterWindow, ReturnIsIgnoredAndTabMovesOnLeavingTheText)
{
    AddRule("first");
    AddRule("second");
    ASSERT_NE(OpenFil(), nullptr);
    // A window opened on existing rules selects the first one; on an empty list the position is
    // -1.
    ASSERT_EQ(Fr()->selPos, 0);
    // The focused field's text is selected: typing replaces it.
    Typed("abc");
    Key(kRet);
    EXPECT_EQ(FromPstr(Sel()->pat1), "abc");
    Key(kTab);
    EXPECT_EQ(Fr()->selPos, 1);
    EXPECT_EQ(Field(kFilCtlPat1), "second");
    // The rule that was left is looked up by its position, as Sel already gives the second one.
    EXPECT_EQ(FromPstr(FleFilFndBct(0)->pat1), "abc");
    Key(kTab);
    EXPECT_EQ(Fr()->selPos, 0) << "Tab wraps to the first rule";
    EXPECT_EQ(Field(kFilCtlPat1), "abc");
    // Escape clears the selection rather than closing the window, which is still there to be
    // asked.
    Key(kEsc);
    EXPECT_EQ(Fr()->selPos, -1);
}

TEST_F(FilterWindow, PatternsStopAt63BytesWithABeep)
{
    ASSERT_NE(OpenFil(), nullptr);
    WinFilLstNew(window_);
    Pump();
    // The beeps are a running count, so only the difference from here tells anything.
    const long beeps = ds::beeps();
    Typed(std::string(63, 'p'));
    EXPECT_EQ(ds::beeps(), beeps);
    // The 64th byte is refused whole: one beep, and both the rule and the field keep the 63
    // already there.
    Key('q');
    EXPECT_EQ(ds::beeps(), beeps + 1);
    EXPECT_EQ(FromPstr(Sel()->pat1), std::string(63, 'p'));
    EXPECT_EQ(Field(kFilCtlPat1), std::string(63, 'p'));
}

TEST_F(FilterWindow, TheSizeFieldTakesDigitsOnly)
{
    ASSERT_NE(OpenFil(), nullptr);
    WinFilLstNew(window_);
    Pump();
    ClickCtl(kFilCtlSiz);
    ASSERT_EQ(Field(kFilCtlKb), "64");
    const struct {
        // The cases build on each other. The minus is refused and 5 replaces the selected "64";
        // "abc" is refused letter by letter and leaves 5; 9 is added after it and gives 59.
        std::string typed;
        UInt32 size;
    } cases[] = {{"-5", 5}, {"abc", 5}, {"9", 59}};  // "64" was selected
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const long beeps = ds::beeps();
        Typed(c.typed);
        EXPECT_EQ(Sel()->size, c.size);
        // A beep is expected just where something was refused, which is in the first two cases.
        EXPECT_EQ(ds::beeps() > beeps, c.typed != "9");
    }
    // A pasted "-5" keeps its digit only.
    for (int i = 0; i < 4; i++)
        Key(8);
    const std::string pasted = "-5";
    EXPECT_EQ(ClearCurrentScrap(), noErr);
    ScrapRef scrap = nullptr;
    EXPECT_EQ(GetCurrentScrap(&scrap), noErr);
    EXPECT_EQ(PutScrapFlavor(scrap, FOUR_CHAR_CODE("TEXT"), 0, Size(pasted.size()), pasted.data()), noErr);
    // The command goes straight to the window's menu handler and pastes the scrap made above.
    // Pasted text passes the same digit rule as typing, but what is valid in it is kept.
    WinRfcGet(window_)->menu(window_, MnuCmdQut(19), 0);
    EXPECT_EQ(Field(kFilCtlKb), "5");
    EXPECT_EQ(Sel()->size, 5u);
}

TEST_F(FilterWindow, ADuplicateEqualsItsOriginal)
{
    Fil *rule = AddRule("list@example.org");
    // The fields get values unlike a new rule's, down to a reserved byte and the extra data, so
    // that a field missed in copying makes the two lines in the file differ.
    rule->scope = kFilScpOut;
    rule->hdr1 = 24;
    rule->kind1 = kFilKndBgn;
    rule->hdr2 = 0;
    // Five bytes: the length byte 4 and the letters. The octal escape is three digits long and so
    // ends before the t.
    std::memcpy(rule->pat2, "\004team", 5);
    rule->kind2 = kFilCmbAnd | kFilKndIss;
    rule->actions = kFilActMov | kFilActLbl;
    rule->dest = kMbxIdnTrash;
    rule->label = 5u << 28;
    rule->size = 300;
    rule->rsv[3] = 7;
    rule->xlen = 5;
    rule->xdata = static_cast<UInt8 *>(std::malloc(5));
    std::memcpy(rule->xdata, "extra", 5);
    ASSERT_NE(OpenFil(), nullptr);
    WinFilLstDup(window_);
    Pump();
    ASSERT_EQ(PavLstCnt(global_fil->list), 2u);
    const Fil *copy = FleFilFndBct(1);
    // The copy comes right after its original and becomes the selected rule.
    EXPECT_EQ(Sel(), copy);
    EXPECT_NE(copy->xdata, rule->xdata) << "the extra data is a block of its own";
    Close();
    REQUIRE_TOOL(test_common::kSystemPython);
    const auto lines = ReadFil();
    // The version, the two rules and the trailing count make four lines.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], lines[2]);
}

TEST_F(FilterWindow, RowsShowTheScopeTheSizeAndPostPet)
{
    AddRule("all");
    Fil *some = AddRule("some");
    some->scope = kFilScpOut;
    Fil *none = AddRule("none");
    none->scope = kFilScpInc | kFilScpMan | kFilScpOut;
    Fil *size = AddRule("hidden");
    size->kind1 = kFilKndSiz;
    ASSERT_NE(OpenFil(), nullptr);
    EXPECT_EQ(Fr()->selPos, 0);
    // A click on a row's text selects it; below the rows clears it.
    Click(Point{SInt16(Fr()->rfc.lst.rect.top + WinGetHgt(window_) * 2 + WinGetHgt(window_) / 2), 32});
    EXPECT_EQ(Fr()->selPos, 2);
    // That rule has all three scope bits set and so applies to no mail, which disables the whole
    // group of actions.
    EXPECT_FALSE(Enabled(kFilCtlAct));
    Click(Point{SInt16(Fr()->rfc.lst.rect.bottom - 4), 100});
    EXPECT_EQ(Fr()->selPos, -1);
    // With the selection just cleared, the delete command has no rule to act on and must leave all
    // four.
    WinRfcGet(window_)->menu(window_, kMnuCmdDel, 0);
    EXPECT_EQ(PavLstCnt(global_fil->list), 4u);
}

// The model: each control's enable state written out from the rules of the
// editor, one rule per line, independently of the window's own table.
std::map<SInt16, bool> Model(const Fil &r)
{
    // The scope bits are negated here, so that the names below mean the mail is included.
    const bool inc = !(r.scope & kFilScpInc), man = !(r.scope & kFilScpMan), out = !(r.scope & kFilScpOut);
    // Size comes before PostPet, and the header condition is what remains. A size bit counts only
    // while incoming mail is included; without it the rule falls back to one of the other two.
    const bool size = (r.kind1 & kFilKndSiz) && inc, pet = !size && (r.kind1 & kFilKndPet), hdr = !size && !pet;
    // Only these bits of kind2 turn the second condition on. A kind2 of 2, a mode kept without a
    // combination, gives 0 here and leaves it off.
    const bool second = (r.kind2 & 0x0F00) != 0;
    const UInt16 a = r.actions;
    const bool srv = a & kFilActSrv, dwn = a & kFilActDwn;
    const bool actions = inc || man || out;
    const bool group24 = actions && inc;
    // Moving and labelling need a message to act on. They are off when the rule covers incoming
    // mail alone and that mail is not to be received.
    const bool moves = actions && !(srv && !dwn && !man && !out);
    std::map<SInt16, bool> m;
    for (SInt16 ref : {kFilCtlCnd, kFilCtlMan, kFilCtlInc, kFilCtlOut, kFilCtlSep, kFilCtlHdr, kFilCtlPet})
        m[ref] = true;
    m[kFilCtlHdr1] = m[kFilCtlMod1] = m[kFilCtlPat1] = hdr;
    m[kFilCtlSiz] = inc;
    m[kFilCtlKb] = size;
    m[kFilCtlUnt] = inc;
    m[kFilCtlCmb] = true;
    m[kFilCtlHdr2] = m[kFilCtlPat2] = m[kFilCtlMod2] = second;
    m[kFilCtlAct] = actions;
    m[kFilCtlSrv] = group24;
    m[kFilCtlDwn] = m[kFilCtlNot] = group24 && srv;
    // Keeping on the server goes with receiving and deleting goes with not receiving, so these two
    // controls are never enabled together.
    m[kFilCtlKep] = group24 && srv && dwn;
    m[kFilCtlDel] = group24 && srv && !dwn;
    m[kFilCtlMov] = m[kFilCtlLbl] = moves;
    // The destination serves both bits, so either one enables its popup as long as moves are
    // possible.
    m[kFilCtlDst] = moves && (a & (kFilActMov | kFilActTrs));
    m[kFilCtlLblPop] = moves && (a & kFilActLbl);
    return m;
}

// Walks through the combinations of scope, actions, size or PostPet kind and second condition, and
// compares the controls with Model. The rule is written directly, including action sets that
// clicks might not reach.
TEST_F(FilterWindow, EnableStatesFollowTheRuleOverEveryScopeAndAction)
{
    AddRule("x");
    ASSERT_NE(OpenFil(), nullptr);
    Fil *rule = Sel();
    ASSERT_NE(rule, nullptr);
    const UInt16 bits[] = {kFilActDwn, kFilActKep, kFilActDel, kFilActMov, kFilActTrs, kFilActLbl, kFilActSrv};
    int checked = 0;
    for (UInt8 scope = 0; scope < 8; scope++)
        for (UInt16 set = 0; set < 128; set++)
            for (UInt16 kind1 : {UInt16(0), UInt16(kFilKndSiz), UInt16(kFilKndPet)})
                for (UInt16 kind2 : {UInt16(0), UInt16(kFilCmbNor)}) {
                    rule->scope = scope;
                    rule->actions = 0;
                    // Bit b of the counter picks bits[b]: a set of 5, binary 101, gives kFilActDwn
                    // | kFilActDel.
                    for (int b = 0; b < 7; b++)
                        if (set & (1 << b))
                            rule->actions |= bits[b];
                    rule->kind1 = kind1;
                    rule->kind2 = kind2;
                    // Changing the rule's fields does not touch the controls, so the enable states
                    // must be worked out again before they are compared.
                    WinFilCtlHil(window_, true);
                    const auto want = Model(*rule);
                    for (const auto &[ref, on] : want)
                        if (Enabled(ref) != on) {
                            ADD_FAILURE() << "control " << ref << " scope " << int(scope) << " actions " << rule->actions
                                          << " kind1 " << kind1 << " kind2 " << kind2;
                            // The first mismatch ends the test, as one wrong rule could otherwise
                            // report thousands of failures.
                            return;
                        }
                    checked++;
                }
    // 8 scopes, 128 action sets, 3 first kinds and 2 second kinds make 6144 rules; the count shows
    // that no loop was cut short.
    EXPECT_EQ(checked, 8 * 128 * 3 * 2);
    // An inactive window disables the whole editor.
    WinFilCtlHil(window_, false);
    for (SInt16 ref = kFilCtlFst; ref <= kFilCtlLst; ref++)
        EXPECT_FALSE(Enabled(ref)) << ref;
}

TEST_F(FilterWindow, PopupItemsMapToTheRuleAndBack)
{
    // Headers: the six listed ones show their items, any other From's.
    const struct {
        // Headers 2, 99 and -1 have no item of their own and show item 3, the same as header 4.
        SInt16 header, item;
    } headers[] = {{0, 1}, {1, 2}, {4, 3}, {3, 4}, {7, 5}, {24, 7}, {2, 3}, {99, 3}, {-1, 3}};
    for (const auto &h : headers)
        EXPECT_EQ(FilHdrItm(h.header), h.item) << h.header;
    for (SInt16 item : {1, 2, 3, 4, 5, 7})
        EXPECT_EQ(FilHdrItm(FilItmHdr(item)), item);
    // Item 6 is left out of the round trip above: it gives header 4, and header 4 shows as item 3.
    EXPECT_EQ(FilItmHdr(6), 4);
    for (UInt16 mode = 0; mode <= 4; mode++)
        EXPECT_EQ(FilItmMod(FilModItm(mode)), mode);
    // Item 4 stands for no mode and gives 0, the same as the first mode.
    EXPECT_EQ(FilItmMod(4), 0);
    UInt16 cmb = 99;
    // Items 2 and 5 carry no combination and are refused, so the result must be checked before cmb
    // is used.
    EXPECT_FALSE(FilItmCmb(2, &cmb));
    EXPECT_FALSE(FilItmCmb(5, &cmb));
    for (SInt16 item : {1, 3, 4, 6}) {
        ASSERT_TRUE(FilItmCmb(item, &cmb));
        EXPECT_EQ(FilCmbItm(cmb), item);
    }
    // Labels run against the menu: label 1 is item 7 and label 7 is item 1. A rule without a label
    // shows item 1 as well, so the item alone does not tell 0 from 7.
    for (UInt32 label = 1; label <= 7; label++)
        EXPECT_EQ(FilLblItm(label << 28), SInt16(8 - label));
    EXPECT_EQ(FilLblItm(0), 1);
}

TEST_F(FilterWindow, Screenshots)
{
    // The four rules cover the row texts: a pattern, the size and PostPet conditions with their
    // bracketed names, and another plain pattern.
    Fil *a = AddRule("news@example.org");
    a->kind2 = kFilCmbAnd;
    std::memcpy(a->pat2, "\007[digest", 8);
    a->actions |= kFilActSrv | kFilActLbl;
    a->label = 2u << 28;
    Fil *b = AddRule("");
    b->kind1 = kFilKndSiz;
    b->size = 2048;
    b->actions = kFilActSrv;
    b->scope = kFilScpMan | kFilScpOut;
    Fil *c = AddRule("");
    c->kind1 = kFilKndPet;
    c->scope = kFilScpOut;
    AddRule("boss@example.com");
    const std::vector<std::string> rows{"news@example.org", "<Size>", "<PostPet>", "boss@example.com"};
    ASSERT_NE(OpenFil(), nullptr);
    // The size rule selected: its editor shows, its row on the black box.
    Click(Point{SInt16(Fr()->rfc.lst.rect.top + WinGetHgt(window_) * 3 / 2), 32});
    ASSERT_EQ(Sel(), b);
    Snap("filters");
    ExpectToolRows(window_, rows, 1);
    // The editor's size field shows the rule's size inside its frame.
    ASSERT_EQ(Field(kFilCtlKb), "2048");
    Rect size;
    GetControlBounds(Ctl(kFilCtlKb), &size);
    // Three pixels in from each side leave the field's frame out, so that dark pixels can come
    // only from the text.
    InsetRect(&size, 3, 3);
    EXPECT_GT(screen_probe::dark_pixels(screen_probe::on_screen(window_, size)), 0) << "the size field's text";
    Close();
    // The language is changed while the window is closed; opening it again builds it with the
    // Japanese texts.
    global_gen->lng_base = 1000;
    SetSystemLanguage(langJapanese);
    ASSERT_NE(OpenFil(), nullptr);
    Snap("filters_japanese");
    ExpectToolRows(window_, rows, int(Fr()->selPos));
    // The first rule sets label 2: its popup shows the label's Japanese name.
    Click(Point{SInt16(Fr()->rfc.lst.rect.top + WinGetHgt(window_) / 2), 32});
    ASSERT_EQ(Sel(), a);
    ControlRef popup = Ctl(kFilCtlLblPop);
    MenuRef menu = GetControlPopupMenuHandle(popup);
    ASSERT_NE(menu, nullptr);
    Str255 shown;
    // The popup's value is the number of the chosen item. Reading that item's text checks both the
    // label's position and its translation.
    GetMenuItemText(menu, UInt16(GetControlValue(popup)), shown);
    EXPECT_EQ(Utf8(std::string(reinterpret_cast<char *>(shown + 1), shown[0])), "至急");
}

}  // namespace

namespace {

// The window's pixels over the two controls that stand across a frame's top
// edge: the second condition's popup and "When receiving".
std::vector<UInt32> Straddling(WindowRef w, ControlRef a, ControlRef b)
{
    // Puts the pixels of both controls into one list, so that two states of the window compare
    // with a single equality. The pixels come from the screen, so pending drawing must be pumped
    // first.
    std::vector<UInt32> out;
    for (ControlRef c : {a, b}) {
        Rect r;
        GetControlBounds(c, &r);
        const std::vector<UInt32> px = screen_probe::grab(screen_probe::on_screen(w, r));
        out.insert(out.end(), px.begin(), px.end());
    }
    return out;
}

}  // namespace

// Opened again with a saved filter (as after a restart), and after a rule is
// chosen with the window behind another and in front again, the controls
// that stand across the frames' top edges look as the whole window drawn
// afresh shows them: no frame painted over their lower half.
TEST_F(FilterWindow, ControlsAcrossTheFramesEdgesStayWhole)
{
    AddRule("news@example.org");
    Fil *b = AddRule("");
    b->kind1 = kFilKndSiz;
    b->actions = kFilActSrv;
    // Round 0 looks at the window as first opened, round 1 opens it again and sends it behind and
    // back, and round 2 also chooses another rule before that.
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        ASSERT_NE(OpenFil(), nullptr);
        if (round == 2) {
            // Another rule chosen.
            Click(Point{SInt16(Fr()->rfc.lst.rect.top + WinGetHgt(window_) * 3 / 2), 32});
            Pump();
        }
        if (round >= 1) {
            // Behind another window, then in front again.
            WinRfcGet(window_)->activate(window_, false);
            Pump();
            WinRfcGet(window_)->activate(window_, true);
            Pump();
        }
        // Taken before the whole window is invalidated below: the full redraw gives the picture to
        // compare with and would wipe out any damage.
        const std::vector<UInt32> shown = Straddling(window_, Ctl(kFilCtlCmb), Ctl(kFilCtlSrv));
        Snap("filters_reopened_" + std::to_string(round));
        Rect all;
        GetWindowPortBounds(window_, &all);
        ASSERT_EQ(InvalWindowRect(window_, &all), noErr);
        Pump();
        EXPECT_EQ(shown, Straddling(window_, Ctl(kFilCtlCmb), Ctl(kFilCtlSrv)))
            << "drawn otherwise than the whole window shows them";
        // The last round leaves its window open for TearDown to close.
        if (round < 2)
            Close();
    }
}

namespace {

// Every text field of the editor draws its text, whether or not it has the
// keyboard focus, in both set-ups; and a window made while another one is
// in front (as the windows of the last session come back at a start) shows
// the selected rule in its controls before it is ever clicked.
TEST_F(FilterWindow, EveryFieldShowsTheSelectedRule)
{
    // The rule gives all three text fields something to show: "rpm", "i686" and 300. The size
    // field counts although it is disabled here, because the rule has no size condition.
    Fil *rule = AddRule("rpm");
    rule->hdr1 = 3;  // Subject
    rule->kind2 = kFilCmbAnd;
    std::memcpy(rule->pat2, "\004i686", 5);
    rule->size = 300;
    rule->scope = 0;  // every box ticked
    rule->actions |= kFilActLbl;
    rule->label = 5u << 28;
    // The text's pixels, black or dimmed grey.
    auto ink = [&](SInt16 ref) {
        Rect r;
        GetControlBounds(Ctl(ref), &r);
        InsetRect(&r, 2, 2);
        int n = 0;
        for (UInt32 p : screen_probe::grab(screen_probe::on_screen(window_, r)))
            n += (p >> 16 & 0xFF) < 0xC0 && (p >> 8 & 0xFF) < 0xC0 && (p & 0xFF) < 0xC0;
        return n;
    };
    for (bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        // Language and resource base are set before the window opens, since it is built from them.
        global_gen->lng_base = japanese ? 1000 : 0;
        SetSystemLanguage(japanese ? langJapanese : langEnglish);
        ASSERT_NE(OpenFil(), nullptr);
        Click(Point{SInt16(Fr()->rfc.lst.rect.top + WinGetHgt(window_) / 2), 32});
        ASSERT_EQ(Sel(), rule);
        Pump();
        // The focus goes to one pattern field and then the other, and all three fields are checked
        // both times, so each pattern field is seen with the focus and without it.
        for (SInt16 focus : {kFilCtlPat1, kFilCtlPat2}) {
            ClickField(focus);
            Pump();
            for (SInt16 ref : {kFilCtlPat1, kFilCtlKb, kFilCtlPat2})
                EXPECT_GT(ink(ref), 0) << "field " << ref << " with the focus in " << focus;
        }
        Snap(japanese ? "filters_fields_japanese" : "filters_fields");
        Close();
    }
    // The language is a setting outside the window, so it is put back here for the window made
    // next and for later tests.
    ResetSystemLanguageFromLocale();
    global_gen->lng_base = 0;

    // Made behind the front window: the rule's values, the fields' texts.
    WindowRef w = WinFilNew();
    ASSERT_NE(w, nullptr);
    // OpenFil is bypassed, so window_ is set by hand; Fr, Sel, Ctl and Field depend on it.
    window_ = w;
    // The checks below mean something only if the window is still inactive: no click or activation
    // may have filled the controls.
    ASSERT_FALSE(IsWindowHilited(w));
    EXPECT_EQ(Sel(), rule);
    EXPECT_EQ(Field(kFilCtlPat1), "rpm");
    EXPECT_EQ(Field(kFilCtlPat2), "i686");
    EXPECT_EQ(Field(kFilCtlKb), "300");
    EXPECT_EQ(GetControlValue(Ctl(kFilCtlHdr1)), FilHdrItm(3));
    EXPECT_EQ(GetControlValue(Ctl(kFilCtlCmb)), FilCmbItm(kFilCmbAnd));
    // A scope of 0 excludes no mail, so all three boxes are ticked.
    EXPECT_EQ(GetControlValue(Ctl(kFilCtlMan)), 1);
    EXPECT_EQ(GetControlValue(Ctl(kFilCtlInc)), 1);
    EXPECT_EQ(GetControlValue(Ctl(kFilCtlOut)), 1);
    EXPECT_EQ(GetControlValue(Ctl(kFilCtlLbl)), 1);
    // Label 5 is item 8 - 5 = 3 of the popup.
    EXPECT_EQ(GetControlValue(Ctl(kFilCtlLblPop)), FilLblItm(5u << 28));
    WinRfcGet(w)->close(w);
}

}  // namespace
