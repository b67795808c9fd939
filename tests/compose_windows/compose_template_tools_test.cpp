// The tools of a template window: parameters put into the active field, the
// template's options, and the reset of a standard template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compose_fixture.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_header_commands.h"
#include "compose_windows/compose_template_tools.h"
#include "compose_windows/compose_window.h"
#include "dialog_script.h"
#include "mail_store_fixture.h"
#include "shell/menu_commands.h"
#include "shell/modal_dialogs.h"
#include "shell/question_dialogs.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_base.h"
#include "platform/system/script.h"
#include "store/templates.h"
#include "tests/platform/events/host_script.h"

namespace hs = host_script;
namespace ds = dialog_script;

namespace {

// Elements keep their view as an untyped pointer, hence the cast. A null element gives a null
// view, so a lookup that finds no field can be passed straight in and fails the caller's check
// instead of crashing.
WEReference View(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

}  // namespace

class ComposeTemplateTools : public ComposeTest {
protected:
    void SetUp() override
    {
        ComposeTest::SetUp();
        AddAccount("bperson@dom.ain", "B. Person");
    }
    // The template window with its body active, holding `text` with the
    // caret at `caret`.
    WindowRef WithBody(UInt16 mode, SInt16 kind, const std::string &text, SInt32 caret)
    {
        WindowRef w = Template(mode, kind, nullptr);
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        WegEmt *body = WinWrtGet(w)->bdyFld;
        // The parameter tools write into the window's active field, so the body has to be clicked
        // before a test calls them; otherwise the parameter would land in whichever field the
        // window opened with.
        WinWrtWegClkClk(w, body);
        WEReference we = View(body);
        // Selecting the whole text first makes the insertion replace what the template brought
        // along, so a test knows the exact bytes and offsets it starts from.
        WESetSelection(0, WEGetTextLength(we), we);
        EXPECT_EQ(WEInsert(text.data(), SInt32(text.size()), nullptr, nullptr, we), noErr);
        WESetSelection(caret, caret, we);
        // The mark is cleared last, after the click and the insertion, so that a later WinDitIss
        // tells about the tool under test and not about this preparation.
        WinDitSet(w, false);
        return w;
    }
};

TEST_F(ComposeTemplateTools, ParameterItemsNameTheirCodes)
{
    // Pairs of menu item and parameter code. The codes do not simply count up with the items: item
    // 17 gives 46 while 18 gives 43, and the last two are swapped, 24 giving 71 and 25 giving 70.
    // A new menu item therefore needs its own pair here.
    const std::vector<std::pair<SInt16, int>> table = {
        {1, 1},   {2, 2},   {3, 3},   {5, 10},  {6, 11},  {8, 20},  {9, 21},  {11, 30}, {12, 31}, {14, 40},
        {15, 41}, {16, 42}, {17, 46}, {18, 43}, {19, 44}, {20, 45}, {22, 60}, {23, 61}, {24, 71}, {25, 70},
    };
    for (const auto &[item, code] : table)
        EXPECT_EQ(WinWrtConBtn_prm_cod(item), code) << item;
    // Separators and items past the menu name none.
    for (SInt16 item : {0, 4, 7, 10, 13, 21, 26, -1})
        EXPECT_EQ(WinWrtConBtn_prm_cod(item), 0) << item;
}

TEST_F(ComposeTemplateTools, AParameterGoesInAtTheCaretAndAnUnknownItemRepeatsTheLast)
{
    WindowRef w = WithBody(kWrtModTplRpl, kTepRpl, "ab", 1);
    ASSERT_NE(w, nullptr);
    Weg *doc = WinWrtGet(w)->doc;
    WinWrtConBtn_prm(w, 17);
    // A parameter lives in two places: one marker byte 0x01 in the text and its code in the
    // element's own list. Item 17 stands for code 46, so with the caret at 1 in "ab" the text
    // becomes a, marker, b and the list holds 46.
    EXPECT_EQ(Codes(doc, kWegBody), std::vector<int>{46});
    // The literal is split because a hex escape takes in as many hex digits as follow it: written
    // in one piece, "\x01b" would be the single byte 0x1B instead of the marker and a b.
    EXPECT_EQ(FieldText(WinWrtGet(w)->bdyFld), "a\x01"
                                               "b");
    EXPECT_TRUE(WinDitIss(w));
    // An item that names no parameter puts the last one again, at the caret
    // after the first.
    WinWrtConBtn_prm(w, 10);
    EXPECT_EQ(Codes(doc, kWegBody), (std::vector<int>{46, 46}));
    EXPECT_EQ(FieldText(WinWrtGet(w)->bdyFld), "a\x01\x01"
                                               "b");
    // A selection is replaced.
    WESetSelection(0, 1, View(WinWrtGet(w)->bdyFld));
    WinWrtConBtn_prm(w, 25);
    // Codes stand in the order of their markers in the text. The new marker takes the place of the
    // leading "a", ahead of the two older ones, so 70 has to be put at the front of the list and
    // not appended.
    EXPECT_EQ(Codes(doc, kWegBody), (std::vector<int>{70, 46, 46}));
    EXPECT_EQ(FieldText(WinWrtGet(w)->bdyFld), "\x01\x01\x01"
                                               "b");
    // At the end of the text, through the insertion itself.
    const WeePrmCod code = 3;
    EXPECT_EQ(WinWrtWegPrmIns(w, kWrtOfsEnd, WinWrtGet(w)->bdyFld, &code), 0);
    EXPECT_EQ(Codes(doc, kWegBody), (std::vector<int>{70, 46, 46, 3}));
    EXPECT_EQ(WinWrtWegPrmIns(nullptr, kWrtOfsEnd, WinWrtGet(w)->bdyFld, &code), weDragNotAcceptedErr);
}

TEST_F(ComposeTemplateTools, ADraftWindowTakesNoParameterAndHasNoOptions)
{
    WindowRef w = Compose(kTepNml, nullptr, "ann@example.org");
    ASSERT_NE(w, nullptr);
    WinWrtWegClkClk(w, WinWrtGet(w)->bdyFld);
    WinDitSet(w, false);
    // The flags are taken before the three tools run and compared afterwards, so an option changed
    // in a draft shows up even if the window was not marked modified.
    const UInt32 flags = WinWrtGet(w)->bdyFld->options.flags;
    WinWrtConBtn_prm(w, 1);
    WinWrtConBtn_opt(w, 1);
    WinWrtConBtn_rst(w);
    EXPECT_TRUE(Codes(WinWrtGet(w)->doc, kWegBody).empty());
    EXPECT_EQ(WinWrtGet(w)->bdyFld->options.flags, flags);
    EXPECT_FALSE(WinDitIss(w));
}

TEST_F(ComposeTemplateTools, OptionsTurnRepliesForwardsAndOpeningModifiedOnAndOff)
{
    WindowRef w = WithBody(kWrtModTpl, kTepNml, "", 0);
    ASSERT_NE(w, nullptr);
    WegEmt *body = WinWrtGet(w)->bdyFld;
    // The steps build on one another, so their order matters. Items 1 and 2 each toggle their own
    // flag and switch the other's off: after item 1, item 2 leaves forwards on and replies off.
    // Item 4 toggles the third flag alone, and item 3 changes nothing and leaves the window
    // unmarked.
    struct Step {
        SInt16 item;
        bool replies, forwards, modified;  // bits 0, 1, 2 afterwards
        bool marks;                        // the window is marked modified
    } steps[] = {
        {1, true, false, false, true},  {2, false, true, false, true}, {1, true, false, false, true},
        {1, false, false, false, true}, {4, false, false, true, true}, {3, false, false, true, false},
        {2, false, true, true, true},   {2, false, false, true, true}, {4, false, false, false, true},
    };
    int n = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(n++);
        WinDitSet(w, false);
        WinWrtConBtn_opt(w, s.item);
        EXPECT_EQ(FleWegOptFlgBitTst(body, kWegFlgRpl), s.replies);
        EXPECT_EQ(FleWegOptFlgBitTst(body, kWegFlgFwd), s.forwards);
        EXPECT_EQ(FleWegOptFlgBitTst(body, kWegFlgCmp), s.modified);
        EXPECT_EQ(WinDitIss(w) != 0, s.marks);
    }
}

TEST_F(ComposeTemplateTools, AResetAsksThenGivesTheStandardTemplateItsDefaultsAgain)
{
    Weg *defaults = PavLstNew(0);
    ASSERT_EQ(FleTepIntSet(defaults, kTepRpl), 0);
    // The expected fields are taken from a document filled by FleTepIntSet directly, without a
    // window, and before that document is freed. The reset is then compared with what the store
    // itself produces.
    const auto expected = Fields(defaults);
    FleWegFreAll(defaults);
    Str255 question;
    StrGetIdx(question, 131, 27);
    // Without this check an absent string would make the later comparison with the dialog's text
    // pass on two empty strings.
    ASSERT_GT(question[0], 0) << "the question has a text";
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        WindowRef w = WithBody(kWrtModTplRpl, kTepRpl, "changed", 7);
        ASSERT_NE(w, nullptr);
        WinWrtRfc *rfc = WinWrtGet(w);
        WinWrtTolHed(w, MnuCmdQut(37), 0);  // Bcc
        // The column is changed both in the body's options and in the window's record, because the
        // reset has to bring back the two together; the added Bcc header does the same for the set
        // of fields.
        FleWegOptClmSet(rfc->bdyFld, 60);
        rfc->wrpClm = 60;
        WinDitSet(w, false);
        const auto before = Fields(rfc->doc);
        questions = 0;
        std::string seen;
        OnQuestion([&](DialogRef d, SInt16 id) {
            EXPECT_EQ(id, kDlgAskAlr);
            Str255 t;
            DlgItmTxtGet(d, 3, t);
            // A Str255 keeps its length in the first byte, so the characters start at t + 1 and
            // t[0] says how many there are.
            seen = std::string(reinterpret_cast<char *>(t + 1), t[0]);
            hs::click(ds::centre(d, confirm ? 1 : 2));
        });
        WinWrtConBtn_rst(w);
        // The callback refers to variables of this pass of the loop, so the dialog hook is taken
        // away before they go out of scope.
        DlgShnSet(nullptr);
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(seen, std::string(reinterpret_cast<char *>(question + 1), question[0]));
        if (!confirm) {
            EXPECT_EQ(Fields(rfc->doc), before);
            EXPECT_FALSE(WinDitIss(w));
            EXPECT_EQ(rfc->wrpClm, 60);
            continue;
        }
        EXPECT_EQ(Fields(rfc->doc), expected);
        EXPECT_EQ(rfc->wrpClm, FleWegOptClmGet(rfc->bdyFld));
        // The line above would also hold if both values had stayed at 60; this one shows that the
        // column really went back.
        EXPECT_NE(rfc->wrpClm, 60);
        for (PavLstEmt *l = rfc->doc->head; l; l = l->next)
            EXPECT_NE(View(static_cast<WegEmt *>(l->data)), nullptr) << "laid out";
        EXPECT_EQ(rfc->actFld, rfc->bdyFld);
        // A reset that puts in new elements has to renew the window's own pointers too: bdyFld
        // must be the body found in the document now, and actFld must follow it, or the next
        // keystroke would go to an old element.
        EXPECT_EQ(rfc->bdyFld, FleWegFndBid(rfc->doc, kWegBody));
        EXPECT_TRUE(WEIsActive(View(rfc->bdyFld)));
        EXPECT_TRUE(WinDitIss(w));
    }
    // A user template is left alone, without a question.
    WindowRef user = WithBody(kWrtModTpl, kTepNml, "mine", 4);
    ASSERT_NE(user, nullptr);
    questions = 0;
    // The callback would confirm. Were a question to come after all, the reset would go ahead and
    // both the count and the text below would show it.
    OnQuestion([](DialogRef d, SInt16) { hs::click(ds::centre(d, 1)); });
    WinWrtConBtn_rst(user);
    DlgShnSet(nullptr);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(FieldText(WinWrtGet(user)->bdyFld), "mine");
}

TEST_F(ComposeTemplateTools, AParameterAimedInsideATwoByteCharacterLandsBeforeIt)
{
    WindowRef w = WithBody(kWrtModTplNew, kTepNml, "", 0);
    ASSERT_NE(w, nullptr);
    SetSystemLanguage(langJapanese);
    Type("日本");
    WegEmt *body = WinWrtGet(w)->bdyFld;
    const std::string typed = Sjis("日本");
    // Each of the two characters takes two bytes in Shift_JIS, so the first fills offsets 0 and 1
    // and the second offsets 2 and 3.
    ASSERT_EQ(FieldText(body), typed);
    const WeePrmCod code = 20;
    EXPECT_EQ(WinWrtWegPrmIns(w, 3, body, &code), 0);  // the second byte of 本
    // Offset 3 would split the second character, so the insertion moves back to 2: the text is the
    // first two bytes, the marker, then the other two. A marker between the halves would spoil
    // both bytes of the character.
    EXPECT_EQ(FieldText(body), typed.substr(0, 2) + "\x01" + typed.substr(2));
    EXPECT_EQ(Codes(WinWrtGet(w)->doc, kWegBody), std::vector<int>{20});
}
