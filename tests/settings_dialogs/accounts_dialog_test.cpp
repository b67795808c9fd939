// The accounts dialog driven as a user drives it: rows made, duplicated,
// reordered, edited and deleted by posted clicks, keys, pastes and drags;
// OK judged by reading "Aco" with an independent reader, Cancel and Escape by
// comparing the file's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "accounts_fixture.h"
#include "dialog_script.h"
#include "platform/dialogs/color_picker.h"
#include "platform/host/key_codes.h"
#include "platform/quickdraw/screen.h"
#include "platform/windows/windows.h"
#include "settings_dialogs/tabbed_dialog.h"
#include "settings_dialogs/account_pages.h"
#include "shell/global_records.h"
#include "platform/system/script.h"
#include "store/preferences.h"
#include "tests/common/iconv_text.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/screen_probe.h"

namespace {

// Page items the tests reach.
enum : SInt16 {
    // These numbers must agree with the items of the account pages, because the fixture looks the
    // controls up by them. Items outside the pages go by the kDlgAco names instead.
    kAdr = 15,
    kFul = 17,
    kRcv = 18,
    kPop = 20,
    kUsr = 22,
    kPas = 24,
    kSnd = 25,
    kSmt = 27,
    kAut = 28,
    kAutUsr = 30,
    kAutPas = 32,
    kCol = 35,
    kSwatch = 36,
    kRpl = 37,
    kRplTxt = 38,
    kSave = 39,
    kApop = 40,
    kIvl = 41,
    kIvlNum = 42,
    kLeave = 45,
    kDel = 46,
    kDays = 47,
    kPopSmt = 49,
};

// Counts bits from the most significant end: Bit(0) is 0x80000000 and Bit(2) is 0x20000000. The
// argument must lie between 0 and 31.
constexpr UInt32 Bit(int n) { return 0x80000000u >> n; }

std::vector<unsigned char> FileBytes(const std::string &path) { return ReadFileBytes(path); }

TEST_F(AccountsTest, OpensOnCopiesAndShowsThePageLastUsed)
{
    Aco *home = Add("Home");
    Add("Work");
    // Set before Open, since the dialog takes its first page from this preference.
    global_prf->aco_tab = 3;
    ASSERT_TRUE(Open());
    EXPECT_EQ(CopyNames(), (std::vector<std::string>{"Home", "Work"}));
    // The copy is a different object with the same id, so edits can be dropped without touching
    // the live account.
    EXPECT_NE(Rfc()->copies->head->data, home) << "the dialog edits copies";
    EXPECT_EQ(FleAcoIdn(static_cast<Aco *>(Rfc()->copies->head->data)), FleAcoIdn(home)) << "copies keep their ids";
    EXPECT_EQ(Rfc()->selRow, 0);
    EXPECT_EQ(Text(kDlgAcoNam), "Home");
    EXPECT_TRUE(Enabled(kDlgAcoDel));
    EXPECT_EQ(SetTabPagGet(dialog_, kDlgAcoTabDef), 3);
    EXPECT_TRUE(IsControlVisible(SetTabCtl(dialog_, kSave)));
    EXPECT_FALSE(IsControlVisible(SetTabCtl(dialog_, kPop)));
    Page(2);
    EXPECT_EQ(global_prf->aco_tab, 2) << "every page change is remembered";
    // Cancel discards the edits but not the remembered page, which is why the next Open comes up
    // on page 2.
    ClickItem(kDlgAcoCnl);
    EXPECT_EQ(DlgAcoGet(), nullptr);
    ASSERT_TRUE(Open());
    EXPECT_EQ(SetTabPagGet(dialog_, kDlgAcoTabDef), 2);
    EXPECT_TRUE(IsControlVisible(SetTabCtl(dialog_, kRplTxt)));
}

TEST_F(AccountsTest, DuplicatesCountUpAndDeleteNeedsTwoCopies)
{
    Add("Home");
    ASSERT_TRUE(Open());
    EXPECT_FALSE(Enabled(kDlgAcoDel)) << "the last account cannot be deleted";
    // Twelve names are expected: the original, "Home_copy", and "Home_copy1" to "Home_copy10".
    // Going up to 10 takes the counter from one digit to two.
    std::vector<std::string> expected{"Home", "Home_copy"};
    for (int n = 1; n <= 10; n++)
        expected.push_back("Home_copy" + std::to_string(n));
    for (size_t i = 1; i < expected.size(); i++) {
        // Every click duplicates the selected row, which is the copy made just before. A copy of
        // "Home_copy" must therefore count up to "Home_copy1" and not gain a second suffix.
        ClickItem(kDlgAcoDup);
        EXPECT_EQ(Rfc()->selRow, SInt32(i)) << "the copy is selected";
        EXPECT_EQ(Text(kDlgAcoNam), expected[i]);
    }
    EXPECT_EQ(CopyNames(), expected);
    EXPECT_TRUE(Enabled(kDlgAcoDel));
    ClickItem(kDlgAcoOk);
    const std::vector<Entry> read = ReadAco();
    ASSERT_EQ(read.size(), expected.size());
    for (size_t i = 0; i < read.size(); i++) {
        EXPECT_EQ(read[i].name, expected[i]);
        // Compares each id with all the earlier ones, so every pair in the file is covered.
        for (size_t j = 0; j < i; j++)
            EXPECT_NE(read[i].id, read[j].id) << "every copy has a new id";
    }
}

// A duplicated account is named in the set-up's language, and its copies
// count up the same way.
TEST_F(AccountsTest, ADuplicateIsNamedInTheSetUpsLanguage)
{
    const UInt16 was = global_prf->lng_base;
    const struct {
        UInt16 base;
        const char *copy;  // UTF-8
    } cases[] = {{1000, "Home のコピー"}, {0, "Home_copy"}, {2000, "Home_Kopie"}};
    Add("Home");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.copy);
        // The preference and the running program each hold a language base, and both have to
        // change together. The old value goes back at the end for the tests that follow.
        global_prf->lng_base = global_gen->lng_base = c.base;
        if (c.base == 1000)
            Japanese();
        if (c.base == 2000)
            SetSystemLanguage(langGerman);
        ASSERT_TRUE(Open());
        ClickItem(kDlgAcoDup);
        // The dialog holds its Japanese text in Shift_JIS, so the expected UTF-8 text is converted
        // before it is compared.
        const std::string copy = c.base == 1000 ? Sjis(c.copy) : std::string(c.copy);
        EXPECT_EQ(Text(kDlgAcoNam), copy);
        // Duplicates the copy itself, so the localized suffix must be recognized and counted up
        // instead of being added again.
        ClickItem(kDlgAcoDup);
        EXPECT_EQ(Text(kDlgAcoNam), copy + "1");
        ClickItem(kDlgAcoCnl);
        ASSERT_EQ(DlgAcoGet(), nullptr) << "Cancel drops the copies";
        ResetSystemLanguageFromLocale();
    }
    global_prf->lng_base = global_gen->lng_base = was;
}

// Every word of the dialog and of its four pages is drawn whole, in English
// and in German (the longer words): each title fits its item beside what a
// button's rim or a check box takes, as the controls draw them.
TEST_F(AccountsTest, EveryWordOfTheDialogFitsItsItemInEnglishAndGerman)
{
    const UInt16 was = global_prf->lng_base;
    Add("Home");
    for (UInt16 base : {UInt16(0), UInt16(2000)}) {
        SCOPED_TRACE(base);
        global_prf->lng_base = global_gen->lng_base = base;
        SetSystemLanguage(base == 2000 ? langGerman : langEnglish);
        ASSERT_TRUE(Open());
        // The count of words checked is compared too, so the test cannot pass by finding few words
        // or none.
        EXPECT_EQ(ExpectWordsWhole(), 30) << "the dialog's own words and those of the four pages";
        if (base == 2000)
            Snap("accounts_de_page1");
        ClickItem(kDlgAcoCnl);
        ResetSystemLanguageFromLocale();
    }
    global_prf->lng_base = global_gen->lng_base = was;
}

TEST_F(AccountsTest, NewAndDeleteSelectTheRowThatTakesThePlace)
{
    Add("A");
    Add("B");
    Add("C");
    ASSERT_TRUE(Open());
    ClickItem(kDlgAcoNew);
    EXPECT_EQ(CopyNames(), (std::vector<std::string>{"A", "B", "C", "untitled"}));
    EXPECT_EQ(Rfc()->selRow, 3);
    // The new account is at row 3, the last one; once it is deleted no row moves up into its
    // place, so the selection goes back to row 2.
    ClickItem(kDlgAcoDel);
    EXPECT_EQ(CopyNames(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Rfc()->selRow, 2) << "deleting the last row selects the one before";
    ClickAt(Row(0));
    EXPECT_EQ(Rfc()->selRow, 0);
    // Here B moves up into row 0, so the row number stays while the name field must change to B.
    ClickItem(kDlgAcoDel);
    EXPECT_EQ(CopyNames(), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(Rfc()->selRow, 0);
    EXPECT_EQ(Text(kDlgAcoNam), "B");
    ClickAt(Row(5));
    EXPECT_EQ(Rfc()->selRow, 0) << "a click below the last row selects nothing";
}

TEST_F(AccountsTest, EditsOfEveryPageReachTheFileAfterOk)
{
    Add("Home");
    Aco *work = Add("Work");
    // Gives the two accounts different password settings, so one run covers both a password that
    // is written and one that is not.
    FleAcoFlgSet(work, kAcoFlgSavPas, false);
    ASSERT_TRUE(Open());
    // Page 3 first: saving the password enables the password field.
    Page(3);
    EXPECT_EQ(Value(kSave), 1);
    ClickItem(kApop);
    // Typed while the interval's check box is still off, then typed again once the box has enabled
    // the field.
    Fill(kIvlNum, "45");
    EXPECT_FALSE(Enabled(kIvlNum)) << "the interval waits for its box";
    ClickItem(kIvl);
    EXPECT_TRUE(Enabled(kIvlNum));
    Fill(kIvlNum, "45");
    // The field keeps the pasted text as it stands. The lower limit of 1 shows only in what OK
    // writes, checked as h.days below.
    Focus(kDays);
    Paste("-3");
    EXPECT_EQ(Text(kDays), "-3");
    Page(1);
    Fill(kAdr, "me@example.org");
    Fill(kFul, "Me Myself");
    // Blanks stand at the start, inside and at the end, so trimming the ends alone would not give
    // "pop.example.org".
    Fill(kPop, " pop. example .org ");
    Fill(kUsr, "me");
    Fill(kPas, "pop-secret");
    Fill(kSmt, "smtp.example.org ");
    ClickItem(kAut);
    EXPECT_TRUE(Enabled(kAutUsr));
    Fill(kAutUsr, "auth-me");
    Fill(kAutPas, "auth-secret");
    Page(2);
    // No Focus call follows, so the typed address arrives only if ticking the box moves the focus
    // into the reply text.
    ClickItem(kRpl);
    Type("reply@example.org");
    ClickItem(kCol);
    Page(4);
    ClickItem(kPopSmt);
    // The second account does not save its password: what is typed is not kept.
    ClickAt(Row(1));
    Page(1);
    EXPECT_FALSE(Enabled(kPas));
    Fill(kUsr, "worker");
    Key(13, kVK_Return);
    EXPECT_EQ(DlgAcoGet(), nullptr) << "Return commits and closes";

    const std::vector<Entry> read = ReadAco();
    ASSERT_EQ(read.size(), 2u);
    const Entry &h = read[0];
    EXPECT_EQ(h.name, "Home");
    EXPECT_EQ(h.address, "me@example.org");
    EXPECT_EQ(h.fullName, "Me Myself");
    EXPECT_EQ(h.pop, "pop.example.org") << "blanks are dropped from server names";
    EXPECT_EQ(h.user, "me");
    EXPECT_EQ(h.password, "pop-secret");
    EXPECT_EQ(h.smtp, "smtp.example.org");
    EXPECT_EQ(h.authUser, "auth-me");
    EXPECT_EQ(h.authPassword, "auth-secret");
    EXPECT_EQ(h.replyTo, "reply@example.org");
    EXPECT_EQ(h.interval, 45);
    EXPECT_EQ(h.days, 1) << "a pasted negative day count is kept as 1";
    // Bit numbers count from the top of the flag word, as in Bit. The two loops together check the
    // clicked boxes and also that certain other flags did not change with them.
    for (int bit : {0, 2, 3, 4, 5, 7, 9, 13, 14})
        EXPECT_TRUE(h.flags & Bit(bit)) << "bit " << bit;
    for (int bit : {8, 10, 11, 12})
        EXPECT_FALSE(h.flags & Bit(bit)) << "bit " << bit;
    EXPECT_EQ(read[1].user, "worker");
    EXPECT_EQ(read[1].password, "") << "no password is written without bit 2";
    EXPECT_EQ(Names(), (std::vector<std::string>{"Home", "Work"}));
    EXPECT_FALSE(global_aco->dirty) << "OK wrote the file";
}

// What the screen shows of the page: the tab control's rectangle, as
// 0xRRGGBB pixels row by row.
std::vector<UInt32> PageOnScreen(DialogRef dialog)
{
    // Drawing must reach the screen before its pixels are read, or the result would show an
    // earlier state.
    WMFlushScreen();
    Rect r;
    GetControlBounds(SetTabCtl(dialog, kDlgAcoTab), &r);
    Rect content;
    EXPECT_EQ(GetWindowBounds(GetDialogWindow(dialog), kWindowContentRgn, &content), noErr);
    // Control bounds are local to the window, so they are moved by the position of its content
    // area on the screen.
    OffsetRect(&r, content.left, content.top);
    PixMapHandle screen = QDScreenPixMap();
    const auto *base = reinterpret_cast<const UInt32 *>((*screen)->baseAddr);
    // The row length is given in bytes and the pixels are read as 32-bit values, so dividing by 4
    // gives the step from one row to the next. The top byte of each pixel carries no colour and is
    // masked off below.
    const long stride = (*screen)->rowBytes / 4;
    std::vector<UInt32> out;
    for (SInt16 v = r.top; v < r.bottom; v++)
        for (SInt16 h = r.left; h < r.right; h++)
            out.push_back(base[v * stride + h] & 0xFFFFFF);
    return out;
}

// The page shows the selected copy's values at once after New, a drag and
// Delete, exactly as showing it again from another tab draws it; what OK
// writes is what the page showed.
TEST_F(AccountsTest, ThePageShowsTheSelectedCopyAfterNewDragAndDelete)
{
    Aco *home = Add("Home");
    Aco *work = Add("Work");
    struct Values {
        Aco *aco;
        const char *address, *pop, *user, *smtp;
    } const values[] = {{home, "joe@home.example", "pop.home.example", "joe", "smtp.home.example"},
                        {work, "joseph@work.example", "mail.work.example", "jbloggs", "relay.work.example"}};
    // The values go into the live accounts before Open, because the dialog copies them at that
    // moment. Each field differs between the two accounts, so a leftover of the wrong one would be
    // visible.
    for (const Values &v : values) {
        v.aco->txt[kAcoTxtAdr] = strdup(v.address);
        v.aco->txt[kAcoTxtPop] = strdup(v.pop);
        v.aco->txt[kAcoTxtUsr] = strdup(v.user);
        v.aco->txt[kAcoTxtSmt] = strdup(v.smtp);
    }
    ASSERT_TRUE(Open());
    ASSERT_EQ(Text(kSmt), "smtp.home.example");
    // What the page must look like now: drawn again by a trip to another tab.
    auto redrawn = [&] {
        Page(2);
        Page(1);
        return PageOnScreen(dialog_);
    };
    struct Step {
        const char *label;
        std::function<void()> act;
        std::string selected, smtp;
    };
    // Each step builds on the order left by the one before. Home, Work becomes Home, Work,
    // untitled; the drag gives Work, Home, untitled; deleting row 0 leaves Home, untitled; so the
    // last click on row 1 selects untitled.
    const std::vector<Step> steps{
        {"New", [&] { ClickItem(kDlgAcoNew); }, "untitled", ""},
        {"Home dragged below Work", [&] { DragAt(Row(0), Row(1)); }, "Home", "smtp.home.example"},
        {"Work deleted", [&] {
             ClickAt(Row(0));
             ClickItem(kDlgAcoDel);
         },
         "Home", "smtp.home.example"},
        {"a row clicked", [&] { ClickAt(Row(1)); }, "untitled", ""},
    };
    int at = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.label);
        s.act();
        ASSERT_EQ(Text(kDlgAcoNam), s.selected);
        EXPECT_EQ(Text(kSmt), s.smtp);
        // Must be taken before redrawn runs, since the trip to the other tab would repaint the
        // page and hide anything stale.
        const std::vector<UInt32> shown = PageOnScreen(dialog_);
        Snap("accounts_page_after_step_" + std::to_string(++at));
        EXPECT_TRUE(shown == redrawn()) << "the page shows " << s.selected << "'s values";
    }
    // The new account, its address typed: OK keeps what the page showed.
    Fill(kAdr, "new@example.org");
    ClickItem(kDlgAcoOk);
    const std::vector<Entry> read = ReadAco();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "Home");
    EXPECT_EQ(read[0].smtp, "smtp.home.example");
    EXPECT_EQ(read[0].address, "joe@home.example");
    EXPECT_EQ(read[1].name, "untitled");
    EXPECT_EQ(read[1].address, "new@example.org");
    EXPECT_EQ(read[1].smtp, "");
    EXPECT_EQ(read[1].pop, "");
}

// One way of leaving the dialog without OK. The name also becomes the last part of the test's
// name.
struct Discard {
    const char *name;
    bool escape;
};

class DiscardingTest : public AccountsTest, public ::testing::WithParamInterface<Discard> {};

TEST_P(DiscardingTest, LeavesTheFileTheAccountsAndTheirTimersAsTheyWere)
{
    Add("Home");
    Add("Work");
    // Writes the file first, so there are bytes to compare with after the dialog has closed.
    ASSERT_EQ(FleAcoFioWrt(), 0);
    const std::vector<unsigned char> before = FileBytes(AcoPath());
    std::vector<Aco *> live;
    std::vector<UInt32> ticks;
    // Keeps the account pointers as well as their timer ticks. Equal names alone would not show
    // whether the live accounts had been replaced by copies.
    for (PavLstEmt *e = global_aco->accounts->head; e; e = e->next) {
        live.push_back(static_cast<Aco *>(e->data));
        ticks.push_back(live.back()->ivl_tick);
    }
    ASSERT_TRUE(Open());
    // Renames, duplicates, creates, edits and deletes in one session, so each kind of change has
    // to be discarded.
    Fill(kDlgAcoNam, "Renamed");
    ClickItem(kDlgAcoDup);
    ClickItem(kDlgAcoNew);
    Page(1);
    Fill(kPop, "other.example.org");
    ClickItem(kRcv);
    ClickAt(Row(0));
    ClickItem(kDlgAcoDel);
    if (GetParam().escape)
        Key(27, kVK_Escape);
    else
        ClickItem(kDlgAcoCnl);
    EXPECT_EQ(DlgAcoGet(), nullptr);
    EXPECT_EQ(FileBytes(AcoPath()), before);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Home", "Work"}));
    size_t i = 0;
    for (PavLstEmt *e = global_aco->accounts->head; e; e = e->next, i++) {
        // The same objects must still be in the list, in the same order.
        EXPECT_EQ(e->data, live[i]);
        EXPECT_EQ(static_cast<Aco *>(e->data)->ivl_tick, ticks[i]);
        EXPECT_FALSE(FleAcoFlgTst(static_cast<Aco *>(e->data), kAcoFlgNoPop));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, DiscardingTest, ::testing::Values(Discard{"Cancel", false}, Discard{"Escape", true}),
                         [](const ::testing::TestParamInfo<Discard> &i) { return std::string(i.param.name); });

TEST_F(AccountsTest, AnEmptiedNameShowsAnEmptyRowAndComesBackWhenKept)
{
    Add("Home");
    Add("Work");
    ASSERT_TRUE(Open());
    // An empty name is accepted while typing. Only leaving the row, here with the down arrow, puts
    // the old name back.
    Fill(kDlgAcoNam, "");
    EXPECT_EQ(CopyNames()[0], "") << "the row follows the typing";
    Key(31, kVK_DownArrow);
    EXPECT_EQ(Rfc()->selRow, 1);
    EXPECT_EQ(CopyNames(), (std::vector<std::string>{"Home", "Work"})) << "leaving it puts the name back";
    // A name that is not empty is kept when the row is left, in contrast to the empty one above.
    Fill(kDlgAcoNam, "Office");
    Key(30, kVK_UpArrow);
    EXPECT_EQ(Rfc()->selRow, 0);
    EXPECT_EQ(CopyNames(), (std::vector<std::string>{"Home", "Office"}));
    // Enter on the keypad sends character 3, unlike Return's 13, and must close the dialog as OK
    // does.
    Key(3, kVK_ANSI_KeypadEnter);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Home", "Office"}));
}

TEST_F(AccountsTest, ALongPastedJapaneseNameIsCutBetweenCharacters)
{
    Japanese();
    Add("Home");
    ASSERT_TRUE(Open());
    // 150 two-byte characters: the cut at 255 bytes would fall inside the
    // 128th.
    std::string utf8;
    for (int i = 0; i < 150; i++)
        utf8 += "\xE6\xBC\xA2";  // 漢
    const std::string sjis = Sjis(utf8);
    // Confirms two bytes per character, on which the sizes below rest.
    ASSERT_EQ(sjis.size(), 300u);
    Focus(kDlgAcoNam);
    Paste(sjis);
    ClickItem(kDlgAcoOk);
    const std::vector<Entry> read = ReadAco();
    ASSERT_EQ(read.size(), 1u);
    // 127 characters take 254 bytes; one more byte would be the first half of the next character.
    EXPECT_EQ(read[0].name.size(), 254u) << "whole characters only";
    EXPECT_EQ(read[0].name, sjis.substr(0, 254));
    // Converts the stored name back to prove it is still valid text. Each character takes three
    // bytes in UTF-8, so 127 of them are 381 bytes.
    EXPECT_EQ(test_common::Iconv(read[0].name, "UTF-8", "SHIFT_JIS"), utf8.substr(0, 3 * 127));
}

TEST_F(AccountsTest, DraggedRowsLandBelowTheirTarget)
{
    for (const char *n : {"A", "B", "C", "D"})
        Add(n);
    ASSERT_TRUE(Open());
    // C is dropped on A and lands just below it, at row 1, which pushes B down to row 2.
    DragAt(Row(2), Row(0));
    EXPECT_EQ(CopyNames(), (std::vector<std::string>{"A", "C", "B", "D"}));
    EXPECT_EQ(Rfc()->selRow, 1) << "the moved row is selected where it stands";
    // There are four rows, so Row(9) is empty space below the list.
    DragAt(Row(0), Row(9));
    EXPECT_EQ(CopyNames(), (std::vector<std::string>{"C", "B", "D", "A"})) << "below the last row: to the end";
    EXPECT_EQ(Rfc()->selRow, 3);
    const long beepsBefore = dialog_script::beeps();
    // D at row 2 already stands directly below B at row 1, so landing below the target would
    // change nothing and the drop is refused.
    DragAt(Row(2), Row(1));
    EXPECT_EQ(CopyNames(), (std::vector<std::string>{"C", "B", "D", "A"})) << "onto the row just above: no move";
    EXPECT_EQ(dialog_script::beeps(), beepsBefore) << "a refused drop is no failed drag";
    ClickItem(kDlgAcoOk);
    EXPECT_EQ(Names(), (std::vector<std::string>{"C", "B", "D", "A"}));
}

TEST_F(AccountsTest, OkWhileAJobRunsKeepsTheOldAccountsUntilItEnds)
{
    Aco *old = Add("Home");
    // A count above zero stands for a running job, without a real one. While it lasts, OK puts the
    // edited copies in place but must keep the replaced accounts alive.
    global_win->n_pgs = 1;  // a send job holding `old`
    ASSERT_TRUE(Open());
    Fill(kDlgAcoNam, "Renamed");
    ClickItem(kDlgAcoOk);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Renamed"}));
    EXPECT_STREQ(old->txt[kAcoTxtNam], "Home") << "the job's account is untouched";
    // Opening and cancelling once more must not free the account still held for the job.
    ASSERT_TRUE(Open());
    ClickItem(kDlgAcoCnl);
    EXPECT_STREQ(old->txt[kAcoTxtNam], "Home");
    // The count has to be zero before the old accounts are released. The pointer must not be read
    // after the next call.
    global_win->n_pgs = 0;
    DlgAcoOldFre();  // freed now; the sanitizer sees no leak and no use after it
}

TEST_F(AccountsTest, ASentinelPasswordAppearsInNoReportAndNoOutput)
{
    const std::string sentinel = "Sentinel-7f3a";
    Add("Home");
    // Capturing starts before the password is typed and ends after the second dialog has closed,
    // so it covers typing, page changes, saving and loading.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Open());
    Fill(kPas, sentinel);
    // Changing pages and coming back makes the dialog store the field's text and show it again.
    Page(3);
    Page(1);
    ClickItem(kDlgAcoOk);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Text(kPas), sentinel) << "the field holds it (and draws bullets)";
    ClickItem(kDlgAcoCnl);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(err.find(sentinel), std::string::npos);
    EXPECT_EQ(out.find(sentinel), std::string::npos);
    EXPECT_EQ(Reports().param.find(sentinel), std::string::npos);
    // Searches the raw bytes of the whole file, not just the password field.
    const std::vector<unsigned char> file = FileBytes(AcoPath());
    EXPECT_EQ(std::search(file.begin(), file.end(), sentinel.begin(), sentinel.end()), file.end())
        << "stored scrambled, never in the clear";
    // Shows that the password really was stored, since a file without it would pass the search
    // above as well.
    EXPECT_EQ(ReadAco()[0].password, sentinel);
}

// The colour picker answers through its shown hook: the typed parts.
void PickTealThroughTheFields(DialogRef)
{
    // Types red 0, green 128 and blue 129, with Tab between the fields and Return to accept. Green
    // and blue differ by one, so swapping them would be noticed.
    host_script::text("0");
    host_script::key(kVK_Tab, '\t');
    host_script::text("128");
    host_script::key(kVK_Tab, '\t');
    host_script::text("129");
    host_script::key(kVK_Return, 13);
}

TEST_F(AccountsTest, TheSwatchOpensThePickerAndTheColourStaysWithTheCopy)
{
    Add("Home");
    ASSERT_TRUE(Open());
    Page(2);
    // The hook must be in place before the click that opens the picker, and it is removed
    // afterwards so that no later picker gets these keys.
    ColorPickerSetShownProc(PickTealThroughTheFields);
    ClickItem(kSwatch);
    ColorPickerSetShownProc(nullptr);
    const Aco *copy = DlgAcoSelAco(dialog_);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->blk[kAcoBlkCol + 2], 128) << "kept at once";
    Page(3);
    ClickItem(kDlgAcoOk);
    const std::vector<Entry> read = ReadAco();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].red, 0);
    // An 8-bit part becomes 16 bits by repeating its byte, which is the same as multiplying by
    // 257: 128 * 257 is 32896, or 0x8080.
    EXPECT_EQ(read[0].green, 128 * 257);
    EXPECT_EQ(read[0].blue, 129 * 257);
}

// After each change of row or page, a field shows the selected copy's text
// whole and nothing else (the ink inside its frame is the text's own ink),
// and the margin beside the tabs and the rim of the name field keep the
// dialog's background: no white band, no half-drawn text of the copy shown
// before.
TEST_F(AccountsTest, FieldsShowTheSelectedCopyWholeAfterRowAndPageChanges)
{
    Aco *home = Add("Home");
    home->txt[kAcoTxtAdr] = strdup("me@example.org");
    home->txt[kAcoTxtRpl] = strdup("reply@example.org");
    FleAcoFlgSet(home, kAcoFlgRpl, true);
    Aco *work = Add("Work");
    work->txt[kAcoTxtAdr] = strdup("wwwwww.longer@example.net");
    work->txt[kAcoTxtRpl] = strdup("wwwwww.reply@example.net");
    FleAcoFlgSet(work, kAcoFlgRpl, true);
    ASSERT_TRUE(Open());
    // Moves an item's rectangle from dialog to screen coordinates and keeps its size, as the
    // screen probe reads the screen.
    auto global = [this](Rect r) {
        const Point tl = Global(Point{r.top, r.left});
        OffsetRect(&r, SInt16(tl.h - r.left), SInt16(tl.v - r.top));
        return r;
    };
    auto inside = [&](SInt16 item) {
        Rect r = DialogItemRect(dialog_, item);
        // Steps two pixels inward, so the field's frame is not counted as ink of the text.
        InsetRect(&r, 2, 2);
        return global(r);
    };
    // Collects the pixels that should hold only background: a patch 30 wide and 5 high at each end
    // of the tab row, and a strip three pixels high just above the name field.
    auto surrounds = [&] {
        const Rect tab = DialogItemRect(dialog_, kDlgAcoTab), name = DialogItemRect(dialog_, kDlgAcoNam);
        // Beside the row of tabs, whose look follows the page.
        std::vector<UInt32> px =
            screen_probe::grab(global(Rect{tab.top, tab.left, SInt16(tab.top + 5), SInt16(tab.left + 30)}));
        const std::vector<UInt32> right =
            screen_probe::grab(global(Rect{tab.top, SInt16(tab.right - 30), SInt16(tab.top + 5), tab.right}));
        px.insert(px.end(), right.begin(), right.end());
        const std::vector<UInt32> rim = screen_probe::grab(
            global(Rect{SInt16(name.top - 4), SInt16(name.left - 4), SInt16(name.top - 1), SInt16(name.right + 4)}));
        px.insert(px.end(), rim.begin(), rim.end());
        return px;
    };
    auto expectShows = [&](SInt16 item, const std::string &text) {
        const screen_probe::Ink shown = screen_probe::ink(inside(item));
        screen_probe::Ink want = screen_probe::text_ink(text, 0, 12);
        // The field cuts the lowest row of the descenders.
        ASSERT_GE(shown.height, want.height - 1);
        // Cuts the expected picture to the height shown. Pixels are stored row by row, so dropping
        // the tail removes the lowest rows: 80 wide and 11 high, cut to 10, keeps the first 800.
        // The assertion above allows a difference of one row at most.
        if (shown.height < want.height) {
            want.height = shown.height;
            want.pixels.resize(size_t(want.width * want.height));
        }
        EXPECT_TRUE(shown == want) << "item " << item << " should show " << text << ":\n"
                                   << screen_probe::ink_text(shown) << "\nnot\n" << screen_probe::ink_text(want);
    };
    Page(1);
    Pump();
    expectShows(kAdr, "me@example.org");
    auto whiteIn = [](const std::vector<UInt32> &px) { return std::count(px.begin(), px.end(), 0xFFFFFFu); };
    // The starting state must already be free of white, or the same check after each step would
    // say nothing about that step.
    ASSERT_EQ(whiteIn(surrounds()), 0) << "the dialog's background, as opened";
    struct Step {
        const char *what;
        std::function<void()> act;
        SInt16 item;
        const char *text;
    } steps[] = {
        {"second row", [&] { ClickAt(Row(1)); }, kAdr, "wwwwww.longer@example.net"},
        {"identity page", [&] { Page(2); }, kRplTxt, "wwwwww.reply@example.net"},
        {"first row there", [&] { ClickAt(Row(0)); }, kRplTxt, "reply@example.org"},
        {"back to servers", [&] { Page(1); }, kAdr, "me@example.org"},
        {"identity again", [&] { Page(2); }, kRplTxt, "reply@example.org"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        Pump();
        expectShows(step.item, step.text);
        EXPECT_EQ(whiteIn(surrounds()), 0) << "the tabs' margin and the name's rim keep the background";
    }
    ClickItem(kDlgAcoCnl);
}

TEST_F(AccountsTest, PicturesOfThePagesInEnglishAndJapaneseAndInactive)
{
    for (bool japanese : {false, true}) {
        if (japanese)
            Japanese();
        Aco *a = Add(japanese ? Sjis("自宅") : "Home");
        a->txt[kAcoTxtAdr] = strdup("me@example.org");
        a->txt[kAcoTxtPop] = strdup("pop.example.org");
        a->txt[kAcoTxtUsr] = strdup("me");
        a->txt[kAcoTxtPas] = strdup("secret");
        // The stored length must match the password: "secret" has 6 characters.
        a->pas_len = 6;
        a->txt[kAcoTxtSmt] = strdup("smtp.example.org");
        FleAcoFlgSet(a, kAcoFlgCol, true);
        a->blk[kAcoBlkCol + 2] = 0;
        a->blk[kAcoBlkCol + 3] = 0;
        Aco *b = Add(japanese ? Sjis("仕事") : "Work");
        FleAcoFlgSet(b, kAcoFlgAll, false);
        ASSERT_TRUE(Open());
        const std::string lang = japanese ? "ja" : "en";
        for (SInt16 page = 1; page <= 4; page++) {
            Page(page);
            Snap("accounts_" + lang + "_page" + std::to_string(page));
        }
        if (!japanese) {
            Rect r{60, 60, 200, 300};
            // A Pascal string, whose first byte is its length, here 5 for "Other". The -1 places
            // the new window in front of all others.
            WindowRef front = NewCWindow(nullptr, &r, reinterpret_cast<ConstStr255Param>("\005Other"), true,
                                         kWindowDocumentProc, reinterpret_cast<WindowRef>(-1), false, 0);
            // Activating the other window makes the dialog draw itself inactive for the picture.
            SelectWindow(front);
            Pump();
            Snap("accounts_inactive");
            // Removed before the Cancel click, so the dialog is the front window again when the
            // click arrives.
            DisposeWindow(front);
            Pump();
        }
        ClickItem(kDlgAcoCnl);
        // Empties the account list, so the Japanese round starts with just its own two accounts.
        FleAcoFreAll(global_aco->accounts);
    }
}

}  // namespace
