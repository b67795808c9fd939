// The quick-filter bar driven with posted input: text typed into the three
// fields (Japanese through the input method's text), Return or the Extract
// button, the background job, Reset.  Which rows stay is compared with a
// python3 re reference over the stored bytes; the fields' keys, edit
// commands and limits; two windows filtering at once; screenshots.
#include <gtest/gtest.h>

#include <cctype>
#include <new>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "folder_windows/folder_commands.h"
#include "folder_windows/folder_filter_bar.h"
#include "folder_windows/folder_filter_job.h"
#include "folder_windows/folder_input.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_windows.h"
#include "platform/host/headless_driver.h"
#include "platform/quickdraw/ports.h"
#include "platform/system/script.h"
#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "shell/global_records.h"
#include "shell/window_globals.h"
#include "shell/information_dialogs.h"
#include "shell/menu_adjust.h"
#include "shell/menu_commands.h"
#include "shell/progress_window.h"
#include "store/composed_documents.h"
#include "store/draft_files.h"
#include "store/tables_of_contents.h"
#include "store/toc_lookups.h"
#include "platform/scrap/scrap.h"
#include "tests/common/field_keys.h"
#include "tests/common/hex.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"
#include "tests/folder_windows/folder_window_fixture.h"
#include "tests/folder_windows/moving_fixture.h"
#include "tests/platform/memory/allocation_loop.h"
#include "platform/threads/threads.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"

namespace {

constexpr UInt16 kKeyReturn = 0x24, kKeyTab = 0x30, kKeyA = 0x00;

using test_common::Hex;

std::string Lines(int count, const char *line)
{
    std::string out;
    for (int i = 0; i < count; i++)
        out += line;
    return out;
}

Point Global(WindowRef w, Point p)
{
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(w);
    LocalToGlobal(&p);
    SetPort(saved);
    return p;
}

// The centre of a field's view, in global coordinates.
Point FieldPoint(WindowRef w, int field)
{
    LongRect lv;
    WEGetViewRect(&lv, WinFolGet(w)->tedFld[field]);
    return Global(w, Point{SInt16((lv.top + lv.bottom) / 2), SInt16((lv.left + lv.right) / 2)});
}

std::string FieldText(WindowRef w, int field)
{
    Handle h = WEGetText(WinFolGet(w)->tedFld[field]);
    return h && *h ? std::string(*h, size_t(GetHandleSize(h))) : std::string();
}

// Runs the loop until the posted input is used up.
void Settle(int passes = 200) { window_loop::run(passes); }

// The rows the list still shows, in list order, collapsed threads included.
std::vector<const TocSmr *> Visible(WindowRef w)
{
    std::vector<const TocSmr *> out;
    auto *level = static_cast<PavQdr *>(WinFolGet(w)->rfc.lst.container);
    for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1))
        if (!(e->flags & kPavEmtHidden))
            out.push_back(static_cast<const TocSmr *>(e->data));
    return out;
}

class FilterTest : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        SetSystemLanguage(langJapanese);  // typed text becomes Shift_JIS
        ProgramFonts();
        WinBasPrf().tbr_style = 0x83;
    }
    void TearDown() override
    {
        // The bars as the next tests expect them: the shown bar is saved
        // with its mailbox when the window closes.
        for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
            if (WinFolRfc *fol = WinFolGet(w); fol && fol->barShw[kFolBarQfl] && !fol->extRun)
                WinFolMnuSelViw(w, MnuCmdQut(61));
        FolderTest::TearDown();
        SetSystemLanguage(langEnglish);
    }

    // A folder window with its quick-filter bar shown, in front.
    WindowRef OpenWithBar(Mbx *mbx)
    {
        WindowRef w = Placed(WinFolOpn(mbx, true), SInt16(5 + 638 * placed_), 60, 630);
        placed_++;
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        if (!WinFolGet(w)->barShw[kFolBarQfl])
            WinFolMnuSelViw(w, MnuCmdQut(61));
        Settle();
        return w;
    }

    // Clicks into a field and types the text as an input method gives it.
    void Type(WindowRef w, int field, const std::string &utf8)
    {
        if (FrontWindow() != w)
            host_script::click(FieldPoint(w, field));  // brings it to the front
        host_script::click(FieldPoint(w, field));
        if (!utf8.empty())
            host_script::text(utf8);
        Settle();
    }

    // Types the three texts and presses Return in the last field typed.
    void Filter(WindowRef w, const std::string &subject, const std::string &address, const std::string &body)
    {
        Type(w, kFolTedSbj, subject);
        Type(w, kFolTedAdr, address);
        Type(w, kFolTedBdy, body);
        host_script::key(kKeyReturn, 13);
        Settle();
        ASSERT_TRUE(RunJobs());
    }

    void Reset(WindowRef w)
    {
        ControlRef reset = WinFolGet(w)->ctl[kFolCtlQflRst];
        Rect r;
        GetControlBounds(reset, &r);
        host_script::click(Global(w, Point{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)}));
        Settle();
    }

    std::vector<TocSmr *> InboxMail()
    {
        const std::string big = Lines(32768 / 64 - 1, std::string(63, 'x').append("\n").c_str());
        const char *messages[] = {
            "From: Alice <alice@example.org>\nSubject: Meeting agenda\n\nPlease bring the Quarterly report.\n",
            "From: Taro <taro@example.jp>\nSubject: =?ISO-2022-JP?B?GyRCMnE1RCROTT1EahsoQg==?=\n\n"
            "quarterly numbers\n",
            "From: bob@example.org\nSubject: Re: Meeting agenda\n\nquar\nterly split by a line end\n",
            "From: carol@example.net\n\nno subject at all\n",
            nullptr,  // the long one, below
            "From: Hanako <hanako@example.jp>\nSubject: =?ISO-2022-JP?B?GyRCMnE1RBsoQiBtaW51dGVz?=\n\nQUARTERLY\n",
            "Subject: nobody sent this\n\nan orphan line\n",
        };
        std::vector<TocSmr *> out;
        for (const char *m : messages) {
            std::string text;
            if (m) {
                text = m;
            } else {
                // needle-word across the first 32768-byte boundary of the
                // body, farword in the third chunk.
                text = "From: Dave <dave@example.com>\nSubject: Long one\n\n" + big + std::string(60, 'y') +
                       "needle-word\n" + Lines(900, "filler line of the long message body.....\n") + "farword\n";
            }
            out.push_back(Incorporate(text));
        }
        return out;
    }

    // The reference's rows for the typed texts (as stored: Shift_JIS).
    std::set<int> Reference(const std::vector<TocSmr *> &rows, const std::string &subject, const std::string &address,
                            const std::string &body)
    {
        std::string input = "{\"subject\":\"" + Hex(subject) + "\",\"address\":\"" + Hex(address) + "\",\"body\":\"" +
                            Hex(body) + "\"}\n";
        const std::string file = MessagePath(FleTocFndBid(Box(kMbxIdnInbox)));
        for (size_t i = 0; i < rows.size(); i++) {
            const TocSmr *s = rows[i];
            const auto *a = static_cast<const AdsEnt *>(s->addr);
            input += "{\"row\":" + std::to_string(i) +
                     ",\"subject\":" + (s->subj ? "\"" + Hex(s->subj) + "\"" : std::string("null")) +
                     ",\"address\":" + (a && a->text ? "\"" + Hex(a->text) + "\"" : std::string("null")) +
                     ",\"file\":\"" + file + "\",\"start\":" + std::to_string(s->off + s->head) +
                     ",\"length\":" + std::to_string(s->bd) + "}\n";
        }
        std::string out;
        int status = -1;
        EXPECT_TRUE(test_common::RunPython({std::string(TOVANO_SOURCE_DIR) + "/tests/folder_windows/filter_check.py"},
                                           input, &out, &status));
        EXPECT_EQ(status, 0);
        std::set<int> kept;
        int n = 0, at = 0;
        while (std::sscanf(out.c_str() + at, "%d%n", &n, &at) == 1 && at > 0) {
            kept.insert(n);
            out.erase(0, size_t(at));
            at = 0;
        }
        return kept;
    }

    int placed_ = 0;

    static std::set<int> Kept(WindowRef w, const std::vector<TocSmr *> &rows)
    {
        std::set<int> kept;
        for (const TocSmr *s : Visible(w))
            for (size_t i = 0; i < rows.size(); i++)
                if (rows[i] == s)
                    kept.insert(int(i));
        return kept;
    }
};

}  // namespace

TEST_F(FilterTest, TypedTextsKeepTheRowsTheReferenceKeeps)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    const std::vector<TocSmr *> rows = InboxMail();
    ASSERT_EQ(rows.size(), 7u);
    // The long message really holds its word across two chunks.
    const std::string body = Slice(rows[4]).substr(rows[4]->head);
    const size_t at = body.find("needle-word");
    ASSERT_NE(at, std::string::npos);
    ASSERT_LT(at, 32768u);
    ASSERT_GT(at + 11, 32768u);
    ASSERT_GT(rows[4]->bd, 65536u);

    WindowRef w = OpenWithBar(Box(kMbxIdnInbox));
    ASSERT_NE(w, nullptr);
    WinFolRfc *fol = WinFolGet(w);
    const SInt8 mode = fol->dspMod;
    struct Case {
        const char *subject, *address, *body;  // UTF-8, as typed
        std::set<int> expected;
    };
    const Case cases[] = {
        {"meeting", "", "", {0, 2}},
        {"", "EXAMPLE.JP", "", {1, 5}},
        {"会議", "", "", {1, 5}},
        {"", "", "quarterly", {0, 1, 2, 5}},
        {"", "", "needle-word", {4}},
        {"", "", "farword", {4}},
        {"会議", "hanako", "quart", {5}},
        {"zzz", "", "", {}},
        {"", "", "", {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.subject) + "|" + c.address + "|" + c.body);
        Filter(w, c.subject, c.address, c.body);
        EXPECT_EQ(fol->dspMod, -1);  // flat while a result is shown
        const std::string sbj = FieldText(w, kFolTedSbj), adr = FieldText(w, kFolTedAdr),
                          bdy = FieldText(w, kFolTedBdy);
        EXPECT_EQ(Kept(w, rows), Reference(rows, sbj, adr, bdy));
        EXPECT_EQ(Kept(w, rows), c.expected);
        EXPECT_EQ(fol->extVis, SInt32(c.expected.size()));
        if (std::string(c.subject) == "会議" && std::string(c.address).empty()) {
            window_loop::run(2);
            window_loop::screenshot("folder_filter_japanese");
        }
        Reset(w);
        EXPECT_EQ(fol->extVis, -1);
        EXPECT_EQ(fol->dspMod, mode);
        EXPECT_EQ(Visible(w).size(), rows.size());
        EXPECT_EQ(FieldText(w, kFolTedSbj) + FieldText(w, kFolTedAdr) + FieldText(w, kFolTedBdy), "");
    }
}

TEST_F(FilterTest, ASecondFilterNarrowsAndResetRestoresTheThreads)
{
    const std::vector<TocSmr *> rows = InboxMail();
    WindowRef w = OpenWithBar(Box(kMbxIdnInbox));
    ASSERT_NE(w, nullptr);
    WinFolRfc *fol = WinFolGet(w);
    fol->dspMod = 2;
    // The hidden rows lose their selection; the visible one keeps it.
    SelectOnly(fol->toc, {rows[0], rows[3]});
    Filter(w, "agenda", "", "");
    EXPECT_EQ(Kept(w, rows), (std::set<int>{0, 2}));
    EXPECT_EQ(fol->toc->selected, 1u);
    EXPECT_EQ(fol->dspModSav, 2);
    // The second one examines only what the first left.
    Type(w, kFolTedSbj, "");
    WinFolTedMnuClr(w);
    Type(w, kFolTedAdr, "bob");
    host_script::key(kKeyReturn, 13);
    Settle();
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(Kept(w, rows), (std::set<int>{2}));
    EXPECT_EQ(fol->extVis, 1);
    EXPECT_EQ(fol->dspModSav, 2);
    window_loop::run(2);
    window_loop::screenshot("folder_filter_narrowed");
    Reset(w);
    EXPECT_EQ(fol->dspMod, 2);
    EXPECT_EQ(fol->dspModSav, -1);
    EXPECT_EQ(Visible(w).size(), rows.size());
}

TEST_F(FilterTest, DraftsAreSearchedInTheirDocuments)
{
    Toc *drafts = FleTocFndBid(Box(kMbxIdnDraft));
    ASSERT_NE(drafts, nullptr);
    struct Draft {
        const char *subject;
        const char *body;  // NULL: no body element; "missing": no file
    };
    const std::string kana = test_common::Iconv("ｶﾀﾛｸﾞの件\r", "SHIFT_JIS", "UTF-8");
    const Draft made[] = {{"with the word", "the Secret plan\r"},
                          {"without", "nothing here\r"},
                          {"no body", nullptr},
                          {"no file", "missing"},
                          {"half-width kana", kana.c_str()}};
    std::vector<TocSmr *> rows;
    for (const Draft &d : made) {
        TocSmr *smr = FleTocSmrNewWeg(drafts);
        smr->dSecs += UInt32(rows.size()) * 7 + 1;
        smr->subj = strdup(d.subject);
        ASSERT_EQ(FleTocCat(drafts, smr, 0), 0);
        rows.push_back(smr);
        if (d.body && std::string(d.body) == "missing")
            continue;
        Weg *doc = PavLstNew(0);
        ASSERT_EQ(FleWegNewCts(doc, kWegSubject, 0), 0);
        if (d.body) {
            ASSERT_EQ(FleWegNewCts(doc, kWegBody, 0), 0);
            WegEmt *b = FleWegFndBid(doc, kWegBody);
            b->text = NewHandle(Size(std::strlen(d.body)));
            std::memcpy(*b->text, d.body, std::strlen(d.body));
        }
        ASSERT_EQ(FleWegFioWrt(doc, smr->secs, smr->dSecs), 0);
        FleWegFreAll(doc);
    }
    WindowRef w = OpenWithBar(Box(kMbxIdnDraft));
    ASSERT_NE(w, nullptr);
    Filter(w, "", "", "secret");
    // The word's draft stays, and so do the drafts with nothing to search:
    // no body element, no document file.
    EXPECT_EQ(Kept(w, rows), (std::set<int>{0, 2, 3}));
    // Characters drawn alike are one: full-width カタログ finds ｶﾀﾛｸﾞ.
    Reset(w);
    Filter(w, "", "", "カタログ");
    EXPECT_EQ(Kept(w, rows), (std::set<int>{2, 3, 4}));
    // The draft files go, so that later tests find the spool as it was.
    for (const TocSmr *smr : rows)
        EXPECT_EQ(FleWegFleDel(smr->secs, smr->dSecs), 0);
}

// Characters drawn alike keep each other's rows, as Find finds them: typed
// half-width ｶﾀﾛｸﾞ keeps the rows whose subject or stored body holds カタログ
// and the reverse, ～ keeps 〜 and — keeps ―; a kana that differs by its
// mark does not.  The messages made by python3's email package, their
// bodies in Shift_JIS as the store keeps them.
TEST_F(FilterTest, CharactersDrawnAlikeKeepEachOthersRows)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    const char *const make =
        "import sys, email.header\n"
        "def sjis(c):\n"
        "    try:\n"
        "        return c.encode('cp932')\n"
        "    except UnicodeEncodeError:\n"
        "        return c.encode('shift_jis')\n"
        "subject = bytes.fromhex(sys.argv[1]).decode()\n"
        "body = bytes.fromhex(sys.argv[2]).decode()\n"
        "sys.stdout.buffer.write(b'From: kana@example.jp\\nSubject: ' +\n"
        "    email.header.Header(subject, 'utf-8').encode().encode() +\n"
        "    b'\\nContent-Type: text/plain; charset=Shift_JIS\\nContent-Transfer-Encoding: 8bit\\n\\n' +\n"
        "    b''.join(sjis(c) for c in body))\n";
    const struct Letter {
        const char *subject, *body;
    } letters[] = {
        {"カタログ送付", "受付は10〜20時\n"},
        {"ｶﾀﾛｸﾞ送付", "受付は10～20時 ― 以上\n"},
        {"ガタログ", "ｶﾀﾛｸﾞ在庫 ― 以上\n"},
        {"plain", "nothing alike\n"},
    };
    std::vector<TocSmr *> rows;
    for (const Letter &l : letters) {
        std::string message;
        int status = -1;
        ASSERT_TRUE(test_common::RunPython({"-c", make, Hex(l.subject), Hex(l.body)}, "", &message, &status));
        ASSERT_EQ(status, 0);
        rows.push_back(Incorporate(message));
    }
    WindowRef w = OpenWithBar(Box(kMbxIdnInbox));
    ASSERT_NE(w, nullptr);
    const struct Case {
        const char *subject, *body;  // UTF-8, as typed
        std::set<int> expected;
    } cases[] = {
        {"ｶﾀﾛｸﾞ", "", {0, 1}},
        {"カタログ送付", "", {0, 1}},
        {"ガタログ", "", {2}},
        {"", "ｶﾀﾛｸﾞ", {2}},
        {"", "カタログ在庫", {2}},
        {"", "10～20", {0, 1}},
        {"", "〜20時", {0, 1}},
        {"", "― 以上", {1, 2}},
        {"ｶﾀﾛｸﾞ", "—", {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.subject) + "|" + c.body);
        Filter(w, c.subject, "", c.body);
        EXPECT_EQ(Kept(w, rows), c.expected);
        Reset(w);
    }
}

TEST_F(FilterTest, FieldKeysAndEditCommands)
{
    InboxMail();
    WindowRef w = OpenWithBar(Box(kMbxIdnInbox));
    ASSERT_NE(w, nullptr);
    WinFolRfc *fol = WinFolGet(w);
    Type(w, kFolTedSbj, "abc");
    EXPECT_EQ(fol->tedAct, kFolTedSbj);
    EXPECT_EQ(FieldText(w, kFolTedSbj), "abc");
    // The Extract button follows the text.
    EXPECT_EQ(fol->ctlHil[kFolCtlQflExt], 0);
    // Tab and Shift-Tab go round, selecting the new field's text.
    Type(w, kFolTedBdy, "body");
    host_script::key(kKeyTab, 9);
    Settle();
    EXPECT_EQ(fol->tedAct, kFolTedSbj);
    SInt32 from = -1, to = -1;
    WEGetSelection(&from, &to, fol->tedFld[kFolTedSbj]);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 3);
    host_script::key(kKeyTab, 9, kHostShiftKey);
    Settle();
    EXPECT_EQ(fol->tedAct, kFolTedBdy);
    WEGetSelection(&from, &to, fol->tedFld[kFolTedBdy]);
    EXPECT_EQ(to - from, 4);
    // A Command chord types nothing.
    WinFolKey(w, 'q', 0x0100);
    EXPECT_EQ(FieldText(w, kFolTedBdy), "body");
    // Escape puts the caret at the end; Select All and Clear through the menu.
    host_script::key(0x35, 27);
    Settle();
    WEGetSelection(&from, &to, fol->tedFld[kFolTedBdy]);
    EXPECT_EQ(from, 4);
    EXPECT_EQ(to, 4);
    EXPECT_TRUE(WinFolMnuSel(w, MnuCmdQut(22), 0));
    WEGetSelection(&from, &to, fol->tedFld[kFolTedBdy]);
    EXPECT_EQ(to - from, 4);
    EXPECT_TRUE(WinFolMnuSel(w, MnuCmdQut(21), 0));
    EXPECT_EQ(FieldText(w, kFolTedBdy), "");
    // Copy and Paste reach the field.
    Type(w, kFolTedAdr, "xyz");
    EXPECT_TRUE(WinFolMnuSel(w, MnuCmdQut(22), 0));
    EXPECT_TRUE(WinFolMnuSel(w, MnuCmdQut(18), 0));
    Type(w, kFolTedBdy, "");
    EXPECT_TRUE(WinFolMnuSel(w, MnuCmdQut(19), 0));
    EXPECT_EQ(FieldText(w, kFolTedBdy), "xyz");
    // A click outside every cell leaves no field active.
    Rect p;
    GetWindowPortBounds(w, &p);
    const Rect &bdy = fol->tedRct[kFolTedBdy];
    EXPECT_FALSE(WinFolTedClk(w, Point{SInt16(bdy.bottom + 40), SInt16(bdy.left + 5)}, 0));
    const Rect &list = fol->rfc.lst.rect;
    host_script::click(Global(w, Point{SInt16(list.top + 5), SInt16((list.left + list.right) / 2)}));
    Settle();
    EXPECT_EQ(fol->tedAct, -1);
    // Without an active field the edit commands belong to the list again.
    EXPECT_FALSE(WinFolMnuSel(w, MnuCmdQut(16), 0));
    // The body text goes to the windows that open messages.
    EXPECT_STREQ(WinFolTxtGetBod(w), "xyz");
    WinFolMnuSelViw(w, MnuCmdQut(61));  // hiding the bar empties and forgets it
    EXPECT_EQ(WinFolTxtGetBod(w), nullptr);
}

// The quick filter's fields move their caret as every text field does (Ctrl
// with Left and Right to the ends, Alt by words, Shift extending), and hold
// one line: a line break pasted into one is a blank.
TEST_F(FilterTest, FieldsTakeTheKeysOfEveryFieldAndHoldOneLine)
{
    InboxMail();
    WindowRef w = OpenWithBar(Box(kMbxIdnInbox));
    ASSERT_NE(w, nullptr);
    for (const field_keys::Case &c : field_keys::Cases()) {
        SCOPED_TRACE(c.name);
        Type(w, kFolTedSbj, "");
        EXPECT_TRUE(WinFolMnuSel(w, MnuCmdQut(22), 0));
        host_script::text(field_keys::kText);
        for (const field_keys::Key &k : c.keys)
            host_script::key(k.code, k.ch, k.modifiers);
        host_script::text("|");
        Settle();
        EXPECT_EQ(FieldText(w, kFolTedSbj), c.after);
    }
    EXPECT_TRUE(WinFolMnuSel(w, MnuCmdQut(22), 0));
    EXPECT_EQ(ClearCurrentScrap(), noErr);
    ScrapRef scrap = nullptr;
    EXPECT_EQ(GetCurrentScrap(&scrap), noErr);
    const std::string pasted = "Old\rmail\nkept";
    EXPECT_EQ(PutScrapFlavor(scrap, FOUR_CHAR_CODE("TEXT"), 0, Size(pasted.size()), pasted.data()), noErr);
    EXPECT_TRUE(WinFolMnuSel(w, MnuCmdQut(19), 0));
    EXPECT_EQ(FieldText(w, kFolTedSbj), "Old mail kept");
}

TEST_F(FilterTest, LongTextsAreReadCutBetweenCharacters)
{
    WindowRef w = OpenWithBar(Box(kMbxIdnInbox));
    ASSERT_NE(w, nullptr);
    // 300 bytes: 150 two-byte characters, in two pieces (the event queue
    // holds 256 events).
    std::string text;
    for (int i = 0; i < 75; i++)
        text += "あ";
    Type(w, kFolTedSbj, text);
    host_script::text(text);
    Settle(400);
    const std::string stored = FieldText(w, kFolTedSbj);
    ASSERT_EQ(stored.size(), 300u);
    char buffer[kFolTedTxtMax + 1];
    std::memset(buffer, 'Z', sizeof buffer);
    WinFolTxtGet(WinFolGet(w)->tedFld[kFolTedSbj], buffer);
    EXPECT_EQ(std::strlen(buffer), 254u);
    EXPECT_EQ(std::string(buffer), stored.substr(0, 254));
    // A single-byte text is cut at 255.
    WinFolTedMnuClr(w);
    Type(w, kFolTedSbj, std::string(150, 'k'));
    host_script::text(std::string(150, 'k'));
    Settle(400);
    WinFolTxtGet(WinFolGet(w)->tedFld[kFolTedSbj], buffer);
    EXPECT_EQ(std::strlen(buffer), 255u);
    // The job filters with the cut text.
    host_script::key(kKeyReturn, 13);
    Settle();
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(WinFolGet(w)->extVis, 0);
}

TEST_F(FilterTest, TwoWindowsFilterAtOnceWithTheirOwnTexts)
{
    const std::vector<TocSmr *> rows = InboxMail();
    WindowRef in = OpenWithBar(Box(kMbxIdnInbox));
    ASSERT_NE(in, nullptr);
    WindowRef entire = OpenWithBar(Box(kMbxIdnEntire));
    ASSERT_NE(entire, nullptr);
    // Both typed, then both started before either job runs a step.
    Type(in, kFolTedBdy, "quarterly");
    Type(entire, kFolTedBdy, "needle");
    ASSERT_EQ(FieldText(in, kFolTedBdy), "quarterly");
    ASSERT_EQ(FieldText(entire, kFolTedBdy), "needle");
    WinFolExt(in);
    WinFolExt(entire);
    EXPECT_EQ(WinPgsOpnCnt(), 2);
    EXPECT_TRUE(WinFolGet(in)->extRun);
    EXPECT_TRUE(WinFolGet(entire)->extRun);
    // Return while the window's own filter runs starts no second one.
    WinFolKey_Ext(entire, 13, 0);
    EXPECT_EQ(WinPgsOpnCnt(), 2);
    // Closing it meanwhile is refused with 91.
    DlgInfRptClr();
    WinFolCls(entire);
    EXPECT_EQ(DlgInfRptGet()->code, kErrQuickFilterBusy);
    EXPECT_NE(WinFolGet(entire), nullptr);
    // The two jobs take turns; each keeps its own words.
    window_loop::run(1);
    EXPECT_EQ(WinFolGet(in)->extRun + WinFolGet(entire)->extRun, 2);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(Kept(in, rows), (std::set<int>{0, 1, 2, 5}));
    EXPECT_EQ(Kept(entire, rows), (std::set<int>{4}));
}

// A hit deleted from a filtered list (selected by a click, the toolbar's
// Trash button): the footer counts the rows still shown and the messages
// left, in its control and on the screen.
TEST_F(FilterTest, TheFooterCountsTheHitsLeftAfterADeletion)
{
    for (const char *subject : {"hello", "spam offer", "minutes", "more spam", "lunch", "spam again", "notes"})
        ASSERT_NE(Incorporate(std::string("From: a@example.org\nSubject: ") + subject + "\n\nbody\n"), nullptr);
    WindowRef w = OpenWithBar(Box(kMbxIdnInbox));
    ASSERT_NE(w, nullptr);
    WinFolRfc *fol = WinFolGet(w);
    Filter(w, "spam", "", "");
    ASSERT_EQ(Visible(w).size(), 3u);
    EXPECT_NE(FooterText(w).find(" 3/7 "), std::string::npos) << FooterText(w);
    // The first row shown, then the Trash button.
    const WinLst &lst = fol->rfc.lst;
    host_script::click(Global(w, Point{SInt16(lst.rect.top + WinGetHgt(w) / 2), 120}));
    Settle(20);
    ASSERT_EQ(fol->toc->selected, 1u);
    // The program's loop adjusts the menus and the toolbar after the click.
    MnuAdj();
    ASSERT_EQ(fol->ctlHil[kFolCtlTrs], 0);
    Rect trash;
    GetControlBounds(fol->ctl[kFolCtlTrs], &trash);
    host_script::click(
        Global(w, Point{SInt16((trash.top + trash.bottom) / 2), SInt16((trash.left + trash.right) / 2)}));
    Settle(20);
    ASSERT_TRUE(RunJobs());
    Settle(20);
    EXPECT_EQ(fol->toc->count, 6u);
    EXPECT_EQ(FleTocFndBid(Box(kMbxIdnTrash))->count, 1u);
    ASSERT_EQ(Visible(w).size(), 2u);
    EXPECT_EQ(fol->extVis, 2);
    const std::string text = FooterText(w);
    EXPECT_NE(text.find(" 2/6 "), std::string::npos) << text;
    Rect footer;
    GetControlBounds(fol->ctl[kFolCtlFtrTxt], &footer);
    const std::vector<UInt32> shown = WindowPixels(w, footer);
    RedrawWhole(w);
    EXPECT_EQ(WindowPixels(w, footer), shown) << "the footer on the screen lags";
    // Reset shows every message again and drops the shown-rows count.
    Reset(w);
    EXPECT_EQ(FooterText(w).find('/'), std::string::npos) << FooterText(w);
}

namespace {

// Memory running out at each allocation of a filter in turn, from the
// Extract command to the end of its job (the job's start, reading the
// fields, the rows taken, the message files and draft documents read, the
// list drawn again meanwhile): nothing thrown out of the job's thread or
// the window's handlers, the job ended and its window gone; either the
// filter finished, keeping the rows the reference keeps, or the stop alert
// told the memory code and the list shows every row as before (or the
// whole result, when only drawing it failed); Reset then
// restores the list.  LeakSanitizer checks the rest.
struct FilterCase {
    const char *what;
    const char *subject, *address, *body;  // as typed
    std::set<int> kept;
};

const FilterCase kFilterCases[] = {
    {"a subject and an address", "agenda", "example.org", "", {0, 2}},
    {"a body across two chunks", "", "", "needle-word", {4}},
};

class FilterMemory : public FilterTest, public ::testing::WithParamInterface<FilterCase> {
protected:
    // The filter's own allocations: those of the Extract command and of the
    // job's thread (the main thread's, while the job yields, draw the
    // windows).
    static inline bool starting = false;
    static bool InTheFilter()
    {
        ThreadID id = kApplicationThreadID;
        EXPECT_EQ(GetCurrentThread(&id), noErr);
        return starting || id != kApplicationThreadID;
    }
    // Puts the text into a field of the bar, as typing would.
    static void SetField(WindowRef w, int field, const char *text)
    {
        WEReference we = WinFolGet(w)->tedFld[field];
        WESetSelection(0, 0x7FFFFFFF, we);
        EXPECT_EQ(WEDelete(we), noErr);
        EXPECT_EQ(WEInsert(text, SInt32(std::strlen(text)), nullptr, nullptr, we), noErr);
    }
};

TEST_P(FilterMemory, EachAllocationOfAFilterFailingInTurn)
{
    const FilterCase &c = GetParam();
    const std::vector<TocSmr *> rows = InboxMail();
    WindowRef w = OpenWithBar(Box(kMbxIdnInbox));
    ASSERT_NE(w, nullptr);
    WinFolRfc *fol = WinFolGet(w);
    const std::set<int> every = {0, 1, 2, 3, 4, 5, 6};
    auto typed = [&] {
        WinFolPot port(w);
        SetField(w, kFolTedSbj, c.subject);
        SetField(w, kFolTedAdr, c.address);
        SetField(w, kFolTedBdy, c.body);
    };
    typed();
    const UInt32 failed = allocation_loop::EachInTurn(20000, [&](UInt32 nth) -> UInt32 {
        const UInt32 reports = DlgInfRptGet()->count;
        allocation_loop::Failing failing(nth, false, InTheFilter);
        starting = true;
        bool threw = false;
        try {
            WinFolExt(w);
        } catch (const std::bad_alloc &) {
            threw = true;
        }
        starting = false;
        EXPECT_FALSE(threw) << "the Extract command threw std::bad_alloc";
        const bool ended = RunJobs();
        failing.End();
        EXPECT_TRUE(ended);
        EXPECT_EQ(fol->extRun, 0);
        EXPECT_EQ(WinFnd(kWinKndPgs), nullptr);
        const std::set<int> kept = Kept(w, rows);
        if (DlgInfRptGet()->count != reports) {
            // The memory code, or that the job's thread could not be made.
            const SInt16 code = DlgInfRptGet()->code;
            EXPECT_TRUE(code == kErrMemory || code == kErrThread) << code;
            if (code == kErrMemory) {
                EXPECT_EQ(DlgInfRptGet()->kind, UInt32(kDlgInfKndStp));
            }
            // Its whole result (only drawing it again failed), or nothing.
            EXPECT_TRUE(kept == every || kept == c.kept) << "a filter that failed hides nothing";
        } else {
            EXPECT_EQ(kept, c.kept) << "no report, " << failing.hits() << " allocations failed";
        }
        WinFolUne(w);  // Reset, as its button does
        EXPECT_EQ(Kept(w, rows), every);
        typed();  // Reset emptied the fields
        return failing.hits();
    });
    EXPECT_GT(failed, 10u);
}

INSTANTIATE_TEST_SUITE_P(Filters, FilterMemory, ::testing::ValuesIn(kFilterCases),
                         allocation_loop::CaseName<FilterCase>);

}  // namespace
