// The find window: requests built from posted settings, the date bounds
// against python's datetime, Japanese words split by the full-width blank,
// a real search over a fixture store against python's email package, the
// mailbox list and its sets (with "Fnd" read back by the store's python
// reader), Return while a job runs, the triangle's round trip and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "dialog_script.h"
#include "find_fixture.h"
#include "foundation/addresses.h"
#include "foundation/dates_ids.h"
#include "platform/controls/controls.h"
#include "shell/colours.h"
#include "shell/event_loop.h"
#include "shell/global_records.h"
#include "shell/mailbox_window_records.h"
#include "shell/menu_commands.h"
#include "shell/modal_dialogs.h"
#include "shell/progress_window.h"
#include "shell/window_base.h"
#include "shell/window_hooks.h"
#include "store/find_sets.h"
#include "store/settings_lists.h"
#include "store/toc_files.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"
#include "store/toc_names.h"
#include "platform/scrap/scrap.h"
#include "tests/common/field_keys.h"
#include "tests/common/hex.h"
#include "tests/common/iconv_text.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/screen_probe.h"
#include "tests/store/reference_tool.h"
#include "tool_windows/find_fields.h"
#include "tool_windows/find_mailboxes.h"
#include "tool_windows/find_request.h"
#include "tool_windows/find_window.h"
#include "views/list_view.h"

namespace hs = host_script;
namespace ds = dialog_script;

namespace {

constexpr UInt8 kReturn = 13;

class FindWindow : public FindTest {
protected:
    // The folder windows a test opened go with it, their records freed.
    void TearDown() override
    {
        Settle();
        CloseFolders();
        FindTest::TearDown();
    }
    // The table of the Found window a search opened, or NULL.
    static Toc *FoundTable()
    {
        for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
            if (WinGetKnd(w) == kWinKndFol) {
                auto *fol = reinterpret_cast<WinFolRfc *>(WinRfcGet(w));
                if (fol->toc && fol->toc->mbx && fol->toc->mbx->id == kMbxIdnFound)
                    return fol->toc;
            }
        return nullptr;
    }
    // Types the words into the words field and presses Return; the request
    // the job ran with.
    FndSnap Search(const std::string &words)
    {
        TypeWords(words);
        Key(kReturn, 36);
        Settle();
        EXPECT_FALSE(requests_.empty());
        return requests_.empty() ? FndSnap{} : requests_.back();
    }
    // A folder window on the mailbox, in front: what a search of the front
    // mailbox searches.
    static WindowRef OpenFolder(UInt16 id)
    {
        WinFolHokOpn(FleMbxFndBid(id, nullptr, nullptr), true);
        Pump();
        for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
            if (WinGetKnd(w) == kWinKndFol && WinFolHokGetMbxIdd(w) == id)
                return w;
        ADD_FAILURE() << "no folder window for " << id;
        return nullptr;
    }
    // The senders of the Found window's rows, sorted; none when no window
    // opened.
    static std::vector<std::string> FoundSenders()
    {
        std::vector<std::string> out;
        if (Toc *found = FoundTable())
            for (PavQdrEmt *e = found->tree->head; e; e = e->next) {
                const auto *smr = static_cast<const TocSmr *>(e->data);
                const auto *ads = static_cast<const AdsEnt *>(smr->addr);
                out.emplace_back(ads && ads->address ? ads->address : "");
            }
        std::sort(out.begin(), out.end());
        return out;
    }
    static void CloseFolders()
    {
        for (WindowRef w; (w = WinFnd(kWinKndFol));)
            WinRfcGet(w)->close(w);
        Pump();
    }
    static void SetDay(ControlRef clock, SInt16 y, SInt16 m, SInt16 d)
    {
        LongDateRec day{};
        day.year = y;
        day.month = m;
        day.day = d;
        EXPECT_EQ(SetControlData(clock, kControlEntireControl, kControlClockLongDateTag, sizeof day, &day), noErr);
    }
    static UInt32 PythonDay(int y, int m, int d)
    {
        std::string out;
        EXPECT_TRUE(RunReferenceScript("tests/tool_windows/find_reference.py",
                                       {"day", std::to_string(y), std::to_string(m), std::to_string(d)}, "", &out));
        return UInt32(std::stoul(out));
    }
};

TEST_F(FindWindow, RequestsFollowThePostedSettings)
{
    OpenFolder(kMbxIdnInbox);
    ASSERT_NE(Open(), nullptr);
    // Defaults: headers and bodies, no case, the front window's mailbox.
    FndSnap s = Search("ab abc a");
    EXPECT_EQ(s.words, (std::vector<std::string>{"abc", "ab", "a"}));
    EXPECT_TRUE(s.headers);
    EXPECT_TRUE(s.bodies);
    EXPECT_FALSE(s.exact);
    EXPECT_FALSE(s.multiple);
    EXPECT_FALSE(s.headerSet || s.labelSet || s.upperSet || s.lowerSet);
    EXPECT_TRUE(s.mailboxes.empty());

    // Each option box flips its bit, marks the settings changed and reaches
    // the request.
    struct Case {
        SInt16 control;
        UInt32 bit;
        bool FndSnap::*field;
        bool want;
    } cases[] = {
        {kFndCtlHdr, 0x20000000u, &FndSnap::headers, false},
        {kFndCtlBdy, 0x10000000u, &FndSnap::bodies, false},
        {kFndCtlCas, 0x08000000u, &FndSnap::exact, true},
    };
    for (const Case &c : cases) {
        global_fnd->dirty = 0;
        ClickCtl(c.control);
        EXPECT_EQ(global_fnd->options & c.bit, c.bit) << c.control;
        EXPECT_EQ(global_fnd->dirty, 1) << c.control;
        s = Search("x");
        EXPECT_EQ(s.*c.field, c.want) << c.control;
        ClickCtl(c.control);
        EXPECT_EQ(global_fnd->options & c.bit, 0u) << c.control;
    }

    ClickCtl(kFndCtlTri);  // the lower part shows the criteria
    // The header box: on, the focus goes to the value; a name chosen from
    // the popup replaces the name field's text and moves the focus on.
    ClickCtl(kFndCtlHon);
    EXPECT_EQ(Rfc()->focus, kFndFldHvl);
    Choose(kFndCtlHnm, 2);
    EXPECT_EQ(WinFndWeeTxt(window_, kFndFldHnm), "From:");
    EXPECT_EQ(Rfc()->focus, kFndFldHvl);
    Type("alice");
    s = Search("");
    EXPECT_TRUE(s.headerSet);
    EXPECT_EQ(s.headerName, "From:");
    EXPECT_EQ(s.headerValue, "alice");
    EXPECT_TRUE(s.words.empty());
    ClickCtl(kFndCtlHon);
    EXPECT_FALSE(Search("y").headerSet);

    // The label popup lists label 7 first.
    ClickCtl(kFndCtlLon);
    for (SInt16 item : {1, 4, 7}) {
        Choose(kFndCtlLbl, item);
        s = Search("z");
        EXPECT_TRUE(s.labelSet);
        EXPECT_EQ(s.label, 8 - item) << item;
    }
}

TEST_F(FindWindow, DateItemsGiveTheBoundsPythonComputes)
{
    OpenFolder(kMbxIdnInbox);
    ASSERT_NE(Open(), nullptr);
    ClickCtl(kFndCtlTri);
    SetDay(Rfc()->ctl[kFndCtlDt1], 2024, 3, 10);
    SetDay(Rfc()->ctl[kFndCtlDt2], 2024, 4, 2);
    const UInt32 d1 = PythonDay(2024, 3, 10), d2 = PythonDay(2024, 4, 2);
    struct Case {
        SInt16 item;
        bool lower, upper;
        long lowerAgo;  // seconds before now, or -1: from the dates
        UInt32 lowerAt, upperAt;
    } cases[] = {
        {kFndTimD7, true, false, 7 * 86400, 0, 0},
        {kFndTimD14, true, false, 14 * 86400, 0, 0},
        {kFndTimD30, true, false, 30 * 86400, 0, 0},
        {kFndTimBef, false, true, -1, 0, d1},
        {kFndTimAft, true, false, -1, d1 - 86400, 0},
        {kFndTimBet, true, true, -1, d1 - 86400, d2},
        {kFndTimAny, false, false, -1, 0, 0},
    };
    for (const Case &c : cases) {
        Choose(kFndCtlTim, c.item);
        ASSERT_EQ(GetControlValue(Rfc()->ctl[kFndCtlTim]), c.item);
        // The clocks take input only while their item needs them.
        EXPECT_EQ(IsControlActive(Rfc()->ctl[kFndCtlDt1]), c.item >= kFndTimBef) << c.item;
        EXPECT_EQ(IsControlActive(Rfc()->ctl[kFndCtlDt2]), c.item == kFndTimBet) << c.item;
        const FndSnap s = Search("w");
        EXPECT_EQ(s.lowerSet, c.lower) << c.item;
        EXPECT_EQ(s.upperSet, c.upper) << c.item;
        if (c.lower) {
            EXPECT_EQ(s.lower, c.lowerAgo >= 0 ? global_tim_cur - UInt32(c.lowerAgo) : c.lowerAt) << c.item;
        }
        if (c.upper) {
            EXPECT_EQ(s.upper, c.upperAt) << c.item;
        }
    }
}

TEST_F(FindWindow, JapaneseWordsSplitAtTheFullWidthBlank)
{
    Japanese();
    OpenFolder(kMbxIdnInbox);
    ASSERT_NE(Open(), nullptr);
    const FndSnap s = Search("日本　メール abc　表示");
    const std::vector<std::string> words = {"日本", "メール", "abc", "表示"};
    std::multiset<std::string> want;
    for (const std::string &w : words)
        want.insert(test_common::Iconv(w, "SHIFT_JIS", "UTF-8"));
    EXPECT_EQ(std::multiset<std::string>(s.words.begin(), s.words.end()), want);
    for (size_t i = 1; i < s.words.size(); i++)
        EXPECT_GE(s.words[i - 1].size(), s.words[i].size()) << "longest first";
    // Every word is whole Shift_JIS: it converts back without a fault.
    for (const std::string &w : s.words)
        EXPECT_FALSE(test_common::Iconv(w, "UTF-8", "SHIFT_JIS").empty());
}

// A search over the Inbox's messages through the checked mailboxes, with
// the hits compared with what python's email package finds in the same
// messages; Return while that job runs starts nothing and the window keeps
// taking typing.
TEST_F(FindWindow, ASearchFindsWhatPythonFindsAndStaysResponsive)
{
    const std::string dir = config_ + "/messages";
    std::filesystem::create_directories(dir);
    const char *subjects[] = {"apple pie", "plain", "Banana split", "cherry apple", "nothing"};
    const char *bodies[] = {"an orchard", "an apple a day\n", "BANANA and Apple\n", "no fruit here\n", "orchard\n"};
    const int count = 400;
    for (int i = 0; i < count; i++) {
        const std::string m = "From: a" + std::to_string(i) + "@example.org\nSubject: " + subjects[i % 5] +
                              " " + std::to_string(i) + "\nDate: Mon, 1 Jan 2024 10:00:00 +0000\n\n" + bodies[i % 5] +
                              std::string(size_t(200 + i % 7 * 50), 'q') + "\n";
        Incorporate(m);
        char name[16];
        std::snprintf(name, sizeof name, "m%04d", i);
        std::ofstream(dir + "/" + name, std::ios::binary) << m;
    }
    ASSERT_NE(Open(), nullptr);
    ClickCtl(kFndCtlTri);
    ClickCtl(kFndCtlMlt);  // search the checked mailboxes
    ASSERT_TRUE(WinFndOptTst(kFndOptMlt));
    const SInt32 inbox = [&] {
        for (SInt32 r = 0; const WinFndMbx *row = WinFndMbxAt(window_, r); r++)
            if (row->id == kMbxIdnInbox)
                return r;
        return SInt32(-1);
    }();
    ASSERT_GE(inbox, 0);
    Click(RowPoint(inbox));
    Click(CheckPoint(inbox));
    ASSERT_EQ(Checked(), (std::vector<UInt16>{kMbxIdnInbox}));

    struct Case {
        const char *words;
        bool noHeaders, exact;
    } cases[] = {{"apple", false, false}, {"apple", true, false}, {"Apple", false, true}, {"banana apple", false, false}};
    for (const Case &c : cases) {
        if (c.noHeaders)
            ClickCtl(kFndCtlHdr);
        if (c.exact)
            ClickCtl(kFndCtlCas);
        const long beepsBefore = ds::beeps();
        const size_t before = requests_.size();
        TypeWords(c.words);
        // Return, then more typing and a second Return while the job runs.
        hs::key(36, kReturn);
        for (int i = 0; i < 1000 && WinPgsModGetSys() == 0; i++)
            EvtLopOne();
        ASSERT_NE(WinPgsModGetSys(), 0u) << "the job runs";
        hs::text("zz");
        hs::key(36, kReturn);
        Pump();
        Settle();
        ASSERT_EQ(requests_.size(), before + 1) << "the second Return started nothing";
        EXPECT_GT(ds::beeps(), beepsBefore);
        const FndSnap &s = requests_.back();
        EXPECT_EQ(WinFndWeeTxt(window_, kFndFldWrd), std::string(c.words) + "zz") << "typing went on during the job";
        EXPECT_EQ(s.mailboxes, (std::vector<UInt16>{kMbxIdnInbox}));
        // The hits: the Found window's table, by the sender's number.
        Toc *found = FoundTable();
        std::set<std::string> got;
        if (found)
            for (PavQdrEmt *e = found->tree->head; e; e = e->next) {
                const auto *smr = static_cast<const TocSmr *>(e->data);
                const char *subj = smr->subj ? smr->subj : "";
                char name[16];
                std::snprintf(name, sizeof name, "m%04d", std::atoi(subj + strcspn(subj, "0123456789")));
                got.insert(name);
            }
        std::vector<std::string> args = {"search", dir, c.noHeaders ? "0" : "1", "1", c.exact ? "1" : "0"};
        for (const std::string &w : s.words)
            args.push_back(test_common::Hex(w));
        std::string out;
        ASSERT_TRUE(RunReferenceScript("tests/tool_windows/find_reference.py", args, "", &out));
        std::set<std::string> want;
        for (const std::string &line : Split(out, '\n'))
            if (!line.empty())
                want.insert(line);
        EXPECT_FALSE(want.empty()) << c.words << " words " << (s.words.empty() ? std::string() : s.words[0]) << " out " << out << " got " << got.size();
        EXPECT_EQ(got, want) << c.words;
        EXPECT_EQ(s.pgsTotal, UInt32(count)) << "the progress window counted the messages";
        EXPECT_EQ(s.pgsCurrent, UInt32(count));
        for (WindowRef w; (w = WinFnd(kWinKndFol));)
            WinRfcGet(w)->close(w);
        SelectWindow(window_);
        Pump();
        if (c.noHeaders)
            ClickCtl(kFndCtlHdr);
        if (c.exact)
            ClickCtl(kFndCtlCas);
    }
}

// A mailbox whose table cannot be read is not left out of a search without
// a word: the others are searched, and a caution names it.
TEST_F(FindWindow, AMailboxThatCannotBeLoadedIsNamedAndTheOthersAreSearched)
{
    Incorporate("From: a@example.org\nSubject: apple pie\nDate: Mon, 1 Jan 2024 10:00:00 +0000\n\nan orchard\n");
    Mbx *lists = AddMailbox("Lists");
    // Its table made and written, its summaries let go (as a mailbox loaded
    // on demand is), then its file damaged on disk.
    ASSERT_EQ(FleTocFioRed(lists, nullptr, 1, 0), 0);
    FleTocFndBid(lists)->dirty = 1;
    ASSERT_EQ(FleTocMemUnl(lists), 0);
    ASSERT_FALSE(lists->smr_loaded);
    Str63 name;
    FleTocFilNam(FleTocFndBid(lists), 1, name);
    const std::string path = SpoolPath() + "/Mailbox/" + FromPstr(name);
    ASSERT_TRUE(PathExists(path));
    WriteFileBytes(path, std::vector<unsigned char>(40, 0xEE));

    ASSERT_NE(Open(), nullptr);
    ClickCtl(kFndCtlTri);
    ClickCtl(kFndCtlMlt);  // search the checked mailboxes
    for (SInt32 r = 0; const WinFndMbx *row = WinFndMbxAt(window_, r); r++)
        if (row->id == kMbxIdnInbox || row->id == lists->id) {
            Click(RowPoint(r));
            Click(CheckPoint(r));
        }
    ASSERT_EQ(Checked().size(), 2u);
    const UInt32 before = Reports().count;
    const FndSnap s = Search("apple");
    EXPECT_EQ(s.mailboxes.size(), 2u);
    ASSERT_EQ(Reports().count, before + 1) << "one caution; last " << Reports().code << " " << Reports().param;
    EXPECT_EQ(Reports().code, kErrTocLoad);
    EXPECT_EQ(Reports().param, "Lists");
    // The Inbox was searched all the same.
    Toc *found = FoundTable();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(FleTocSmrCnt(found, 0), 1u);
    for (WindowRef w; (w = WinFnd(kWinKndFol));)
        WinRfcGet(w)->close(w);
}

TEST_F(FindWindow, AFailedStartLeavesNothingForTheNextRequest)
{
    OpenFolder(kMbxIdnInbox);
    ASSERT_NE(Open(), nullptr);
    // The job cannot start while another one runs: its words stay in the
    // request, and the next request holds only its own.
    TypeWords("first second");
    FndDat *request = WinFndExe_init();
    ASSERT_NE(request, nullptr);
    WinFndExe_set_words(request, "left over", 9);
    EXPECT_EQ(PavLstCat(request->mailboxes, reinterpret_cast<void *>(std::uintptr_t(9)), 0), 0);
    const FndSnap s = Search("third");
    EXPECT_EQ(s.words, (std::vector<std::string>{"third"}));
    EXPECT_TRUE(s.mailboxes.empty());
}

// With a mailbox made of others in front (Unread, Entire, the Trash behind
// them), a search looks in the mailboxes checked in the window's list, and
// the list is live; a search with nowhere to look, nothing to look for or
// no hit says so.
TEST_F(FindWindow, FromAVirtualMailboxTheCheckedMailboxesAreSearched)
{
    Japanese();
    for (int i = 0; i < 4; i++)
        Incorporate("From: a" + std::to_string(i) + "@example.org\nSubject: Disappearing " + std::to_string(i) +
                    "\nDate: Mon, 1 Jan 2024 10:00:00 +0000\n\nThe files are disappearing.\n");
    Incorporate("From: b@example.org\nSubject: =?ISO-2022-JP?B?GyRCMnE1RBsoQg==?=\nMIME-Version: 1.0\n"
                "Content-Type: text/plain; charset=ISO-2022-JP\nDate: Mon, 1 Jan 2024 10:00:00 +0000\n\n"
                "\x1b$B2q5D\x1b(B\n");
    Incorporate("From: c@example.org\nSubject: other\nDate: Mon, 1 Jan 2024 10:00:00 +0000\n\nnothing here\n");
    // Everything read: the Unread window shows nothing that matches.
    for (PavQdrEmt *e = FleTocFndBid(FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr))->tree->head; e; e = e->next)
        static_cast<TocSmr *>(e->data)->flags &= ~UInt32(kSmrUnread);
    OpenFolder(kMbxIdnTrash);
    OpenFolder(kMbxIdnEntire);
    OpenFolder(kMbxIdnUnread);
    ASSERT_NE(Open(), nullptr);
    ClickCtl(kFndCtlTri);
    EXPECT_FALSE(WinFndOptTst(kFndOptMlt));
    EXPECT_TRUE(IsControlActive(Rfc()->ctl[kFndCtlSet])) << "the list is what is searched";

    // Nothing checked: nowhere to look.
    UInt32 before = Reports().count;
    TypeWords("Disappearing");
    Key(kReturn, 36);
    Settle();
    ASSERT_EQ(Reports().count, before + 1);
    EXPECT_EQ(Reports().code, kNteFndNoMbx);
    EXPECT_EQ(FoundTable(), nullptr);

    // The Inbox checked: its four hits, then the Japanese word's one.
    SInt32 inbox = -1;
    for (SInt32 r = 0; const WinFndMbx *row = WinFndMbxAt(window_, r); r++)
        if (row->id == kMbxIdnInbox)
            inbox = r;
    ASSERT_GE(inbox, 0);
    Click(RowPoint(inbox));
    Click(CheckPoint(inbox));
    ASSERT_EQ(Checked(), (std::vector<UInt16>{kMbxIdnInbox}));
    FndSnap s = Search("Disappearing");
    EXPECT_TRUE(s.multiple);
    EXPECT_EQ(FoundSenders(), (std::vector<std::string>{"a0@example.org", "a1@example.org", "a2@example.org",
                                                        "a3@example.org"}));
    CloseFolders();
    OpenFolder(kMbxIdnUnread);
    SelectWindow(window_);
    Pump();
    s = Search("会議");
    EXPECT_EQ(FoundSenders(), (std::vector<std::string>{"b@example.org"}));
    CloseFolders();

    // Nothing to look for, and a search that finds nothing.
    OpenFolder(kMbxIdnInbox);
    SelectWindow(window_);
    Pump();
    before = Reports().count;
    TypeWords("");
    Key(kReturn, 36);
    Settle();
    ASSERT_EQ(Reports().count, before + 1);
    EXPECT_EQ(Reports().code, kNteFndNoCnd);
    before = Reports().count;
    s = Search("absent");
    EXPECT_FALSE(s.multiple) << "the Inbox in front: its own messages";
    EXPECT_EQ(FoundTable(), nullptr);
    ASSERT_EQ(Reports().count, before + 1);
    EXPECT_EQ(Reports().code, kNteFndNon);
    CloseFolders();
}

// The words field takes the script of what is typed while it holds only
// ASCII: Japanese in the English set-up finds mail kept as Japanese (never
// Mac Roman mail whose bytes happen to match), and in the Japanese set-up
// Latin words find mail kept as Mac Roman, read a byte at a time.
TEST_F(FindWindow, WordsOfEitherScriptFindMailKeptInIt)
{
    Incorporate("From: b@example.org\nSubject: =?ISO-2022-JP?B?GyRCMnE1RBsoQg==?=\nMIME-Version: 1.0\n"
                "Content-Type: text/plain; charset=ISO-2022-JP\nDate: Mon, 1 Jan 2024 10:00:00 +0000\n\n"
                "\x1b$B2q5D$N$*CN$i$;\x1b(B\n");
    // "R\u00E9union" in Latin-1, kept as Mac Roman: the accent's byte is a
    // Shift_JIS lead byte, and "\u00E9u" (0x8E 0x75) reads as "\u5FD7" there.
    Incorporate("From: c@example.org\nSubject: =?ISO-8859-1?Q?R=E9union_g=E9n=E9rale?=\nMIME-Version: 1.0\n"
                "Content-Type: text/plain; charset=ISO-8859-1\nContent-Transfer-Encoding: 8bit\n"
                "Date: Mon, 1 Jan 2024 10:00:00 +0000\n\nLa r\xE9union g\xE9n\xE9rale.\n");
    OpenFolder(kMbxIdnInbox);
    ASSERT_NE(Open(), nullptr);
    const std::string meeting = "b@example.org", reunion = "c@example.org";  // the senders
    struct Case {
        const char *typed;
        std::vector<std::string> want;
    } english[] = {
        {"会議", {meeting}},
        {"générale", {reunion}},
        {"志", {}},  // Shift_JIS 0x8E 0x75: the bytes of "\u00E9u" in the Latin mail
    };
    for (const Case &c : english) {
        SCOPED_TRACE(c.typed);
        const UInt32 before = Reports().count;
        Search(c.typed);
        EXPECT_EQ(FoundSenders(), c.want);
        if (c.want.empty())
            EXPECT_EQ(Reports().code, kNteFndNon);
        else
            EXPECT_EQ(Reports().count, before) << "no note: " << Reports().code;
        CloseFolders();
        OpenFolder(kMbxIdnInbox);
        SelectWindow(window_);
        Pump();
    }
    Close();
    CloseFolders();
    Japanese();
    OpenFolder(kMbxIdnInbox);
    ASSERT_NE(Open(), nullptr);
    const Case japanese[] = {{"union", {reunion}}, {"Réunion", {reunion}}, {"会議", {meeting}}};
    for (const Case &c : japanese) {
        SCOPED_TRACE(c.typed);
        const UInt32 before = Reports().count;
        Search(c.typed);
        EXPECT_EQ(FoundSenders(), c.want);
        EXPECT_EQ(Reports().count, before) << "no note: " << Reports().code;
        CloseFolders();
        OpenFolder(kMbxIdnInbox);
        SelectWindow(window_);
        Pump();
    }
}

// Japanese mail in four charsets, made by python3's email package, each as
// a single text body and as the text part of a multipart body (the store
// keeps such parts as they came: base64, EUC-JP, ...): a search finds a
// word wherever the read window shows it, whatever the set-up.
TEST_F(FindWindow, WordsAreFoundInTextPartsAsTheWindowShowsThem)
{
    const std::string text = "定例会議の資料と在庫の表\nQuarterly figures\n";
    std::vector<std::string> all;
    for (const char *charset : {"iso-2022-jp", "euc-jp", "shift_jis", "utf-8"})
        for (const char *kind : {"single", "multipart"}) {
            const std::string sender = std::string(kind) + "." + charset + "@example.org";
            std::string message;
            ASSERT_TRUE(RunReferenceScript("tests/tool_windows/find_reference.py",
                                           {"mail", charset, kind, sender, test_common::Hex(text)}, "", &message));
            Incorporate(message);
            all.push_back(sender);
        }
    // One more that holds neither word.
    std::string other;
    ASSERT_TRUE(RunReferenceScript("tests/tool_windows/find_reference.py",
                                   {"mail", "euc-jp", "multipart", "absent@example.org",
                                    test_common::Hex("出席の確認\nMonthly notes\n")},
                                   "", &other));
    Incorporate(other);
    std::sort(all.begin(), all.end());
    const struct Case {
        const char *typed;
        std::vector<std::string> want;
    } cases[] = {
        {"会議", all},
        {"在庫 quarterly", all},
        {"FIGURES", all},
        {"出席", {"absent@example.org"}},
        {"欠席", {}},
    };
    for (bool japanese : {false, true}) {
        if (japanese) {
            Close();
            CloseFolders();
            Japanese();
        }
        OpenFolder(kMbxIdnInbox);
        ASSERT_NE(Open(), nullptr);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (japanese ? " (Japanese set-up)" : " (English set-up)"));
            Search(c.typed);
            EXPECT_EQ(FoundSenders(), c.want);
            CloseFolders();
            OpenFolder(kMbxIdnInbox);
            SelectWindow(window_);
            Pump();
        }
    }
}

// Characters drawn alike find each other: the two Japanese tables' forms of
// one code (〜 and ～, − and －, ― and —) and the two widths (ｶﾀﾛｸﾞ and
// カタログ, Ａ and A), whichever is typed, in mail of ISO-2022-JP and UTF-8,
// searched as stored and as the read window shows a text part; a kana that
// differs by its mark does not.  In both set-ups.
TEST_F(FindWindow, CharactersDrawnAlikeFindEachOther)
{
    const struct Letter {
        const char *sender, *charset, *kind, *text;
    } letters[] = {
        {"wave@example.org", "iso-2022-jp", "single", "受付は10〜20時\n"},
        {"tilde@example.org", "utf-8", "single", "受付は10～20時\n"},
        {"minus@example.org", "utf-8", "multipart", "品番Ａ−１２の件\n"},
        {"halfwidth@example.org", "utf-8", "single", "ｶﾀﾛｸﾞ送付 ― 以上\n"},
        {"fullwidth@example.org", "utf-8", "multipart", "カタログ送付 — 以上\n"},
    };
    for (const Letter &l : letters) {
        std::string message;
        ASSERT_TRUE(RunReferenceScript("tests/tool_windows/find_reference.py",
                                       {"mail", l.charset, l.kind, l.sender, test_common::Hex(l.text)}, "",
                                       &message));
        Incorporate(message);
    }
    const std::vector<std::string> hours = {"tilde@example.org", "wave@example.org"};
    const std::vector<std::string> catalogue = {"fullwidth@example.org", "halfwidth@example.org"};
    const struct Case {
        const char *typed;
        std::vector<std::string> want;
    } cases[] = {
        {"10～20", hours},
        {"10〜20", hours},
        {"A－12", {"minus@example.org"}},
        {"ａ−１２", {"minus@example.org"}},
        {"カタログ送付", catalogue},
        {"ｶﾀﾛｸﾞ", catalogue},
        {"— 以上", catalogue},
        {"―", catalogue},
        {"ガタログ", {}},
    };
    for (bool japanese : {false, true}) {
        if (japanese) {
            Close();
            CloseFolders();
            Japanese();
        }
        OpenFolder(kMbxIdnInbox);
        ASSERT_NE(Open(), nullptr);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (japanese ? " (Japanese set-up)" : " (English set-up)"));
            Search(c.typed);
            EXPECT_EQ(FoundSenders(), c.want);
            CloseFolders();
            OpenFolder(kMbxIdnInbox);
            SelectWindow(window_);
            Pump();
        }
    }
}

TEST_F(FindWindow, RowsLeaveOutVirtualMailboxesAndDraft)
{
    Mbx *work = AddMailbox("Work");
    AddMailbox("Reports", work->id);
    AddMailbox("Home");
    ASSERT_NE(Open(), nullptr);
    const std::vector<std::string> names = RowNames();
    std::set<UInt16> ids;
    for (SInt32 r = 0; const WinFndMbx *row = WinFndMbxAt(window_, r); r++) {
        ids.insert(row->id);
        const Mbx *mbx = FleMbxFndBid(row->id, nullptr, nullptr);
        ASSERT_NE(mbx, nullptr);
        EXPECT_FALSE(FleMbxIssVtl(mbx)) << FromPstr(row->name);
    }
    EXPECT_TRUE(ids.count(kMbxIdnInbox));
    EXPECT_TRUE(ids.count(kMbxIdnTrash));
    EXPECT_FALSE(ids.count(kMbxIdnDraft));
    EXPECT_FALSE(ids.count(kMbxIdnEntire));
    const WinFndMbx *reports = WinFndMbxFndBid(window_, UInt16(work->id + 1));
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->level, 1);
    EXPECT_EQ(WinFndMbxFndBid(window_, work->id)->level, 0);
    EXPECT_NE(std::find(names.begin(), names.end(), "Home"), names.end());
}

// Checks by clicks, sets saved, deleted and restored through the popup,
// and "Fnd" after the quit's write read by the store's python reader.
TEST_F(FindWindow, SetsSavedDeletedAndRestoredByPostedClicks)
{
    Mbx *a = AddMailbox("Alpha");
    Mbx *b = AddMailbox("Beta");
    Mbx *c = AddMailbox("Gamma");
    FleMbxFlgSet(b, kMbxFlgExcluded, true);
    ASSERT_NE(Open(), nullptr);
    ClickCtl(kFndCtlTri);
    ClickCtl(kFndCtlMlt);
    const auto rowOf = [&](UInt16 id) {
        for (SInt32 r = 0; const WinFndMbx *row = WinFndMbxAt(window_, r); r++)
            if (row->id == id)
                return r;
        return SInt32(-1);
    };
    // The first press on a row's check column selects the row; the next
    // press there puts the mark on.  A double click flips the mark.
    Click(CheckPoint(rowOf(a->id)));
    EXPECT_TRUE(Checked().empty());
    Click(CheckPoint(rowOf(a->id)));
    EXPECT_EQ(Checked(), (std::vector<UInt16>{a->id}));
    DoubleClick(RowPoint(rowOf(c->id)));
    EXPECT_EQ(Checked(), (std::vector<UInt16>{a->id, c->id}));

    // Save: the name asked for; the popup shows the new set.
    std::string typed = "Projects";
    DlgShnSet([&](DialogRef d, SInt16) {
        ds::type(typed);
        ds::settle();
        hs::click(ds::centre(d, 1));
    });
    Choose(kFndCtlSet, kFndSetSav);
    ASSERT_EQ(PavLstCnt(global_fnd->list), 1u);
    EXPECT_EQ(GetControlValue(Rfc()->ctl[kFndCtlSet]), kFndSetFst);
    EXPECT_EQ(global_fnd->dirty, 1);
    // The same name again saves nothing and shows no item.
    Choose(kFndCtlSet, kFndSetSav);
    EXPECT_EQ(PavLstCnt(global_fnd->list), 1u);
    EXPECT_EQ(GetControlValue(Rfc()->ctl[kFndCtlSet]), kFndSetNon);
    // All but the excluded: Beta unchecked even after all were checked.
    Choose(kFndCtlSet, kFndSetAll);
    EXPECT_NE(std::find(Checked().begin(), Checked().end(), b->id), Checked().end());
    Choose(kFndCtlSet, kFndSetInc);
    const std::vector<UInt16> inc = Checked();
    EXPECT_EQ(std::find(inc.begin(), inc.end(), b->id), inc.end());
    EXPECT_NE(std::find(inc.begin(), inc.end(), kMbxIdnInbox), inc.end());
    // A second set, then the first restored.
    typed = "Everything";
    Choose(kFndCtlSet, kFndSetSav);
    ASSERT_EQ(PavLstCnt(global_fnd->list), 2u);
    Choose(kFndCtlSet, kFndSetFst);
    EXPECT_EQ(Checked(), (std::vector<UInt16>{a->id, c->id}));
    // A mailbox deleted meanwhile: the store drops it from the sets; a set
    // that still names a missing id checks the remaining rows only.
    static_cast<FndSet *>(global_fnd->list->head->data)->mailboxes->head->data = FndSetDat(4000);
    Choose(kFndCtlSet, kFndSetFst);
    EXPECT_EQ(Checked(), (std::vector<UInt16>{c->id}));
    FleFndSyc(4000);
    // Delete the second set through the dialog.
    DlgShnSet([&](DialogRef d, SInt16) {
        ds::settle();
        Rect list;
        GetControlBounds(DlgItmCtl(d, 3), &list);
        // The second row of the list of names.
        const Point mid = ds::centre(d, 3);
        hs::click(Point{SInt16(mid.v - (list.bottom - list.top) / 2 + 24), SInt16(mid.h)});
        hs::click(ds::centre(d, 1));
    });
    Choose(kFndCtlSet, kFndSetDel);
    EXPECT_EQ(GetControlValue(Rfc()->ctl[kFndCtlSet]), kFndSetNon);
    ASSERT_EQ(PavLstCnt(global_fnd->list), 1u);

    // The quit's write, read back from outside.
    ClickCtl(kFndCtlCas);
    const UInt32 options = global_fnd->options;
    Close();
    ASSERT_EQ(FleFndFioWrt(), 0);
    const std::vector<std::string> lines = ReadFnd();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "1 " + std::to_string(options) + " 1");
    EXPECT_EQ(lines[1], "Projects\t" + std::to_string(c->id));
    EXPECT_EQ(options & 0xC8000000u, 0xC8000000u) << "bits 0, 1 and 4 set";
}

TEST_F(FindWindow, TheTriangleKeepsTheOpenHeight)
{
    ASSERT_NE(Open(), nullptr);
    Rect port;
    GetWindowPortBounds(window_, &port);
    EXPECT_EQ(port.bottom - port.top, kFndHgtCls);
    EXPECT_GE(port.right - port.left, kFndWidMin);
    ClickCtl(kFndCtlTri);
    GetWindowPortBounds(window_, &port);
    EXPECT_EQ(port.bottom - port.top, kFndHgtOpn);
    SizeWindow(window_, 420, 320, true);
    WinFndRsz(window_);
    ClickCtl(kFndCtlTri);
    GetWindowPortBounds(window_, &port);
    EXPECT_EQ(port.bottom - port.top, kFndHgtCls);
    EXPECT_EQ(port.right - port.left, 420);
    ClickCtl(kFndCtlTri);
    GetWindowPortBounds(window_, &port);
    EXPECT_EQ(port.bottom - port.top, 320) << "the last open height";
    // Closing writes the place into "._Fnd".
    Rect content;
    EXPECT_EQ(GetWindowBounds(window_, kWindowContentRgn, &content), noErr);
    Close();
    const std::string place = ReadPlace();
    ASSERT_NE(place.find('\t'), std::string::npos) << place;
    const std::string hex = place.substr(place.find('\t') + 1);
    auto word = [&](size_t i) { return std::stoi(hex.substr(i * 4, 4), nullptr, 16); };
    EXPECT_EQ(word(0), content.top);
    EXPECT_EQ(word(1), content.left);
    EXPECT_EQ(word(2), content.bottom);
    EXPECT_EQ(word(3), content.right);
}

TEST_F(FindWindow, KeysAndEditingCommands)
{
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Rfc()->focus, kFndFldWrd);
    Key(9, 48);
    EXPECT_EQ(Rfc()->focus, kFndFldWrd) << "Tab stays while the header box is off";
    ClickCtl(kFndCtlTri);
    ClickCtl(kFndCtlHon);
    ClickCtl(kFndCtlHon);
    EXPECT_EQ(Rfc()->focus, kFndFldWrd);
    ClickCtl(kFndCtlHon);
    EXPECT_EQ(Rfc()->focus, kFndFldHvl);
    for (SInt16 want : {kFndFldWrd, kFndFldHnm, kFndFldHvl, kFndFldWrd}) {
        Key(9, 48);
        EXPECT_EQ(Rfc()->focus, want);
    }
    TypeWords("hello");
    WinRfcGet(window_)->menu(window_, MnuCmdQut(22), 0);
    WinRfcGet(window_)->menu(window_, MnuCmdQut(21), 0);
    EXPECT_EQ(WinFndWeeTxt(window_, kFndFldWrd), "");
    EXPECT_FALSE(WinRfcGet(window_)->menu(window_, MnuCmdQut(20), 0));
}

// The words' field moves its caret as every text field does (Ctrl with
// Left and Right to the ends, Alt by words, Shift extending), and holds one
// line: a line break pasted into it is a blank between two words.
TEST_F(FindWindow, TheWordsTakeTheKeysOfEveryFieldAndHoldOneLine)
{
    ASSERT_NE(Open(), nullptr);
    for (const field_keys::Case &c : field_keys::Cases()) {
        SCOPED_TRACE(c.name);
        TypeWords(field_keys::kText);
        for (const field_keys::Key &k : c.keys)
            Key(k.ch, k.code, k.modifiers);
        Type("|");
        EXPECT_EQ(WinFndWeeTxt(window_, kFndFldWrd), c.after);
    }
    TypeWords("");
    const std::string pasted = "budget\rmeeting\nplan";
    EXPECT_EQ(ClearCurrentScrap(), noErr);
    ScrapRef scrap = nullptr;
    EXPECT_EQ(GetCurrentScrap(&scrap), noErr);
    EXPECT_EQ(PutScrapFlavor(scrap, FOUR_CHAR_CODE("TEXT"), 0, Size(pasted.size()), pasted.data()), noErr);
    EXPECT_TRUE(WinRfcGet(window_)->menu(window_, MnuCmdQut(19), 0));
    EXPECT_EQ(WinFndWeeTxt(window_, kFndFldWrd), "budget meeting plan");
}

TEST_F(FindWindow, Pictures)
{
    Japanese();
    const auto sjis = [](const char *utf8) { return test_common::Iconv(utf8, "SHIFT_JIS", "UTF-8"); };
    AddMailbox(sjis("仕事"));
    Mbx *p = AddMailbox(sjis("プロジェクト"));
    AddMailbox(sjis("報告"), p->id);
    ASSERT_NE(Open(), nullptr);
    Type("会議 予定");
    Snap("find_closed");
    const Rect words = screen_probe::on_screen(window_, Rfc()->fldRct[kFndFldWrd]);
    EXPECT_GT(screen_probe::dark_pixels(words), 0) << "the typed words";
    ClickCtl(kFndCtlTri);
    ClickCtl(kFndCtlMlt);
    Click(RowPoint(1));
    Click(CheckPoint(1));
    Click(CheckPoint(2));
    Click(CheckPoint(2));
    ClickCtl(kFndCtlHon);
    Choose(kFndCtlTim, kFndTimBet);
    Snap("find_open_active");
    // Each row: the selected one's band in the highlight colour, the others'
    // names in black; a check mark where the row is checked.
    const std::vector<std::string> names = RowNames();
    const FntGbl *font = global_fnt[kFntLst];
    const UInt32 hil = screen_probe::rgb_of(ColGetHil());
    const WinLst &lst = Rfc()->rfc.lst;
    const auto rows = [&](bool active) {
        int selectedRows = 0;
        for (SInt32 row = 0; row < SInt32(names.size()) && row < lst.shownRows; row++) {
            SCOPED_TRACE("row " + std::to_string(row) + (active ? " active" : " inactive"));
            void *container = nullptr;
            const auto *e = static_cast<const PavQdrEmt *>(LstPagEmt(&lst, row, &container));
            ASSERT_NE(e, nullptr);
            const bool selected = (e->flags & kLstSel) != 0;
            selectedRows += selected;
            const Rect band = screen_probe::list_row(window_, row);
            const Rect check{SInt16(band.top + 1), SInt16(band.left + 1), SInt16(band.top + 17), SInt16(band.left + 17)};
            const UInt32 ground = selected && active ? hil : 0xFFFFFF;
            // Active, the selection fills its band; inactive, it frames it.
            const int half = (band.right - band.left) / 2;
            const Rect edge{band.top, band.left, SInt16(band.top + 1), band.right};
            const Rect inner{SInt16(band.top + 1), band.left, SInt16(band.top + 2), band.right};
            EXPECT_EQ(screen_probe::longest_run(inner, hil) >= half, selected && active) << "the highlight";
            EXPECT_EQ(screen_probe::longest_run(edge, hil) >= half, selected) << "the highlight's edge";
            EXPECT_EQ(screen_probe::count_pixels(check, [ground](UInt32 px) { return px != ground; }) > 0,
                      WinFndMbxAt(window_, row)->checked != 0)
                << "the check mark";
            if (!selected && active) {
                EXPECT_TRUE(screen_probe::shows(band, screen_probe::text_ink(names[size_t(row)], font->font, font->size)))
                    << "the name in black";
            }
            const Rect line{SInt16(band.bottom - 1), band.left, band.bottom, band.right};
            if (!selected) {
                EXPECT_GE(screen_probe::longest_run(line, screen_probe::rgb_of(global_col->col[active ? 3 : 7])), half)
                    << "the separator line";
            }
        }
        EXPECT_EQ(selectedRows, 1);
    };
    rows(true);
    // Controls and criteria stand where the window put them.
    for (SInt16 id : {kFndCtlFnd, kFndCtlHon, kFndCtlTim}) {
        Rect r;
        GetControlBounds(Rfc()->ctl[id], &r);
        EXPECT_GT(screen_probe::dark_pixels(screen_probe::on_screen(window_, r)), 0) << "control " << id;
    }
    WinRfcGet(window_)->activate(window_, false);
    HiliteWindow(window_, false);
    WinRfcGet(window_)->activate(window_, false);
    Snap("find_open_inactive");
    // Inactive: no highlight, the separator lines in the inactive colour.
    rows(false);
}

}  // namespace
