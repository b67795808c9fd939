// The compose window over real documents: where the caret starts in replies,
// forwards and new messages, typing (Japanese too), saving a draft and
// reading it back, reopening it, Save As text, the closes and their
// questions, template names, and a draft save cut by a full disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "compose_fixture.h"
#include "compose_windows/compose_chrome.h"
#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_saving.h"
#include "compose_windows/compose_scrolling.h"
#include "compose_windows/compose_window.h"
#include "dialog_script.h"
#include "foundation/addresses.h"
#include "folder_windows/folder_records.h"
#include "foundation/error_codes.h"
#include "mail_store_fixture.h"
#include "platform/dialogs/navigation.h"
#include "platform/drag/drag.h"
#include "platform/events/events.h"
#include "platform/system/script.h"
#include "reference_tool.h"
#include "shell/event_dispatch.h"
#include "shell/global_records.h"
#include "shell/modal_dialogs.h"
#include "shell/menu_commands.h"
#include "shell/question_dialogs.h"
#include "shell/window_hooks.h"
#include "store/draft_files.h"
#include "store/store_reports.h"
#include "store/signatures.h"
#include "store/templates.h"
#include "store/thread_links.h"
#include "tests/platform/events/host_script.h"
#include "views/reshape_commands.h"
#include "views/text_view.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"

namespace hs = host_script;
namespace ds = dialog_script;

namespace {

std::vector<std::string> PythonMessages()
{
    // Keeps the corpus files whose path lies in the data folder of Python's email tests. If the
    // corpus has none the result is empty, which the caller asserts against, since a loop over no
    // files would pass without testing anything.
    std::vector<std::string> out;
    for (const std::string &f : MailCorpus())
        if (f.find("/test_email/data/") != std::string::npos)
            out.push_back(f);
    return out;
}

WEReference View(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

// The reply tests depend on these headers: the sender becomes the recipient of the reply, and the
// subject comes back as "Re: Lunch on Friday".
const char kPlain[] = "From: Ann Example <ann@example.org>\r\n"
                      "To: B. Person <bperson@dom.ain>\r\n"
                      "Subject: Lunch on Friday\r\n"
                      "Message-ID: <lunch.1@example.org>\r\n"
                      "Date: Tue, 15 Dec 2026 10:00:00 +0000\r\n"
                      "\r\n"
                      "Shall we meet at noon?\r\n";

}  // namespace

// Adds an account and one signature to the common fixture. The signature gives a draft's last
// field a known text, which the tests for tabbing, saving as text and laying out below the body
// look for.
class ComposeWindow : public ComposeTest {
protected:
    void SetUp() override
    {
        ComposeTest::SetUp();
        AddAccount("bperson@dom.ain", "B. Person");
        Sig *sig = FleSigNew();
        ASSERT_NE(sig, nullptr);
        const char text[] = "-- \rB. Person";
        // The size leaves out the literal's closing zero, so 13 bytes are appended: the dashes
        // with their space, a carriage return as the line end, and the name. A zero byte kept here
        // would become part of the signature.
        ASSERT_EQ(PtrAndHand(text, sig->text, sizeof text - 1), noErr);
        EXPECT_EQ(PavLstCat(global_sig->list, sig, 0), 0);
    }
    WinWrtRfc *Rfc(WindowRef w) { return WinWrtGet(w); }
    // The window's draft file read back.
    Weg *ReadBack(const TocSmr *smr)
    {
        // The two time values of the summary identify the draft's file. The document returned is a
        // separate one that belongs to the caller, who frees it with FleWegFreAll; after a failed
        // read the test is marked failed but the document is still returned.
        Weg *doc = PavLstNew(0);
        EXPECT_EQ(FleWegFioRed(doc, smr->secs, smr->dSecs), 0);
        return doc;
    }
};

TEST_F(ComposeWindow, RepliesAndForwardsOfPythonsTestMessagesStartWhereTheFieldsWantText)
{
    REQUIRE_FILE("/usr/lib/python3.11/test/test_email/data");
    const std::vector<std::string> files = PythonMessages();
    ASSERT_FALSE(files.empty());
    int replies = 0, forwards = 0;
    for (const std::string &file : files) {
        SCOPED_TRACE(file);
        const std::vector<unsigned char> bytes = ReadFileBytes(file);
        const TocSmr *smr = Receive(std::string(bytes.begin(), bytes.end()));
        ASSERT_NE(smr, nullptr);
        // A reply names the sender and the subject: the caret waits in the
        // body.  A message without a reply address cannot be answered.
        if (WindowRef w = Compose(kTepRpl, smr)) {
            WinWrtRfc *rfc = Rfc(w);
            const std::string to = FieldText(FleWegFndBid(rfc->doc, kWegTo));
            const std::string subject = FieldText(FleWegFndBid(rfc->doc, kWegSubject));
            // The first field that lacks text wins, in the order To, Subject, body. With a
            // recipient but no subject the caret is expected in Subject, and with both filled in
            // the body.
            const SInt16 want = to.empty() ? kWegTo : subject.empty() ? kWegSubject : kWegBody;
            ASSERT_NE(rfc->actFld, nullptr);
            EXPECT_EQ(rfc->actFld->kind, want);
            EXPECT_TRUE(WEIsActive(View(rfc->actFld)));
            // Starting from -1 makes the checks for 0 mean something: a call that left the
            // variables alone would fail them.
            SInt32 s = -1, e = -1;
            WEGetSelection(&s, &e, View(rfc->actFld));
            EXPECT_EQ(s, 0);
            EXPECT_EQ(e, 0);
            replies++;
            rfc->rfc.close(w);
            // Nothing was typed, so the close asks nothing, and no compose window may stay in
            // front before the forward of the same message is opened.
            EXPECT_EQ(WinWrtGet(FrontWindow()), nullptr);
        }
        // A forward has no recipient yet: the caret waits in To.
        WindowRef w = Compose(kTepFwd, smr);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Rfc(w)->actFld->kind, kWegTo);
        forwards++;
        Rfc(w)->rfc.close(w);
    }
    // Some of these messages have no address to reply to and open no reply window, so just a lower
    // bound of half the files is asked for. A forward needs no address, and its count must match
    // the files exactly.
    EXPECT_GT(replies, int(files.size()) / 2);
    EXPECT_EQ(forwards, int(files.size()));
}

TEST_F(ComposeWindow, NewMessagesStartInTheFirstEmptyOfToAndSubject)
{
    struct Case {
        const char *to;
        SInt16 field;
    } cases[] = {
        {nullptr, kWegTo},
        {"ann@example.org", kWegSubject},
        {"mailto:ann@example.org?subject=Hello", kWegBody},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.to ? c.to : "(none)");
        WindowRef w = Compose(kTepNml, nullptr, c.to);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Rfc(w)->actFld->kind, c.field);
        Rfc(w)->rfc.close(w);
    }
}

TEST_F(ComposeWindow, TypedTextIsSavedAsTheDraftAndReadsBackTheSame)
{
    const TocSmr *msg = Receive(kPlain);
    ASSERT_NE(msg, nullptr);
    WindowRef w = Compose(kTepRpl, msg);
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    ASSERT_EQ(rfc->actFld->kind, kWegBody);
    SetSystemLanguage(langJapanese);
    Type("Noon is fine. ");
    Type("正午で大丈夫です。");
    const std::string body = FieldText(rfc->bdyFld);
    // The Latin part is 14 bytes long and the Japanese part follows it in Shift_JIS, two bytes for
    // each character. Just the start of the body is compared, since the reply's own text comes
    // after what was typed.
    EXPECT_EQ(body.substr(0, 14), "Noon is fine. ");
    EXPECT_EQ(body.substr(14, Sjis("正午で大丈夫です。").size()), Sjis("正午で大丈夫です。"));
    EXPECT_TRUE(WinDitIss(w));
    // The column is set in the window's record alone. The save has to carry it over into the
    // body's options, which is what the check for 64 in the file read back relies on.
    rfc->wrpClm = 64;

    const UInt32 before = drafts_->count;
    // The summary is kept by pointer because it outlives the window: once saved it belongs to the
    // Draft table, and the test later finds and reopens the draft by this same pointer.
    TocSmr *smr = rfc->smr;
    ASSERT_TRUE(rfc->rfc.menu(w, kMnuCmdSav, 0));
    EXPECT_FALSE(WinDitIss(w));
    // The first save turns a new document into a stored one: newDoc goes off, the Draft table
    // gains one row, and smrEmt then refers to the summary's element there. A later save has to
    // write to that draft instead of adding another row.
    EXPECT_FALSE(rfc->newDoc);
    EXPECT_EQ(drafts_->count, before + 1);
    EXPECT_NE(rfc->smrEmt, nullptr);
    // The summary names the recipient and the subject.
    EXPECT_STREQ(smr->subj, "Re: Lunch on Friday");
    ASSERT_NE(smr->addr, nullptr);
    EXPECT_STREQ(static_cast<const AdsEnt *>(smr->addr)->address, "ann@example.org");

    // The draft file holds what the window shows, field by field.
    Weg *back = ReadBack(smr);
    // The comparison runs while the window is still open, so it sets the file against the live
    // fields and not against a second copy read from the same file.
    EXPECT_EQ(Fields(back), Fields(rfc->doc));
    EXPECT_EQ(FleWegOptClmGet(FleWegFndBid(back, kWegBody)), 64);
    FleWegFreAll(back);
    // A table rebuilt from the Drafts folder finds the one draft.
    Toc *rebuilt = FleTocNew(kTocBktMbx);
    ASSERT_EQ(FleWegBldToc(rebuilt), 0);
    ASSERT_EQ(rebuilt->count, 1u);
    const auto *found = static_cast<TocSmr *>(rebuilt->tree->head->data);
    EXPECT_STREQ(found->subj, "Re: Lunch on Friday");
    EXPECT_EQ(found->secs, smr->secs);
    // The rebuilt table holds summaries made from the files, separate from the one the window
    // uses. They are freed here before their table, and smr stays valid for the reopening below.
    for (PavQdrEmt *e = rebuilt->tree->head; e; e = e->next)
        FleTocSmrFre(static_cast<TocSmr *>(e->data));
    FleTocSmrFreAll(rebuilt, 1);

    // Closed and opened again from its summary: the same fields and column.
    const auto shown = Fields(rfc->doc);
    rfc->rfc.close(w);
    EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), nullptr);
    // With no document passed in, the draft has to be read from its file, so equal fields here
    // show that the file alone is enough to rebuild the window.
    WinWrtOpn(kWrtModDrf, smr, nullptr, 0, nullptr);
    WindowRef again = WinWrtFnd(kWrtModDrf, smr, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Fields(Rfc(again)->doc), shown);
    EXPECT_EQ(Rfc(again)->wrpClm, 64);
    EXPECT_FALSE(WinDitIss(again));
    // Opening it once more brings the same window forward.
    WinWrtOpn(kWrtModDrf, smr, nullptr, 0, nullptr);
    EXPECT_EQ(FrontWindow(), again);
}

// The Draft mailbox's window, open while new messages are saved, lists
// each draft as its first save adds it: its rows and its table's count agree
// without closing and opening the window again.
TEST_F(ComposeWindow, AnOpenDraftWindowListsDraftsSavedAfterItOpened)
{
    Mbx *draft = FleMbxFndBid(kMbxIdnDraft, nullptr, nullptr);
    ASSERT_NE(draft, nullptr);
    WindowRef list = WinFolHokOpn(draft, true);
    ASSERT_NE(list, nullptr);
    Pump();
    const WinFolRfc *fol = WinFolGet(list);
    ASSERT_NE(fol, nullptr);
    // The starting number of rows serves for the list window and for the table alike: after save
    // number i both must stand at this number plus i, so they also have to agree at the start.
    const SInt32 before = fol->rfc.lst.rowCount;
    for (int i = 1; i <= 2; i++) {
        SCOPED_TRACE(i);
        WindowRef w = Compose(kTepNml, nullptr, "ann@example.org");
        ASSERT_NE(w, nullptr);
        Type("Plans " + std::to_string(i));
        ASSERT_TRUE(Rfc(w)->rfc.menu(w, kMnuCmdSav, 0));
        // Events are let through after the save, so the list window gets the chance to take up the
        // change before its rows are counted.
        Pump();
        EXPECT_EQ(drafts_->count, UInt32(before + i));
        EXPECT_EQ(fol->rfc.lst.rowCount, before + i) << "the window lists the new draft";
        // Equal counts could hide a wrong row, so the table is also searched for the very summary
        // this compose window holds.
        bool listed = false;
        for (PavQdrEmt *e = drafts_->tree->head; e; e = e->next)
            listed = listed || e->data == Rfc(w)->smr;
        EXPECT_TRUE(listed);
        Rfc(w)->rfc.close(w);
        Pump();
    }
    WinRfcGet(list)->close(list);
    Pump();
}

TEST_F(ComposeWindow, TabMovesThroughTheFieldsSkippingTitlesAndFrom)
{
    WindowRef w = Compose(kTepNml, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    // The active field's kind is noted before the first Tab, so the list begins with the field the
    // window opened in and three Tabs add three more.
    std::vector<int> order{rfc->actFld->kind};
    for (int i = 0; i < 3; i++) {
        Key(0x30, 0x09);
        order.push_back(rfc->actFld->kind);
    }
    // To, Cc, Subject, body: no From (9), no titles.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 7, 32765}));
    // Tab in the body is a tab character.
    Key(0x30, 0x09);
    EXPECT_EQ(rfc->actFld->kind, kWegBody);
    EXPECT_EQ(FieldText(rfc->actFld), "\t");
    // Shift-Tab goes back; from To it wraps to the signature.
    Key(0x30, 0x09, shiftKey);
    EXPECT_EQ(rfc->actFld->kind, 7);
    Key(0x30, 0x09, shiftKey);
    Key(0x30, 0x09, shiftKey);
    // Two more steps back from Subject (7) pass Cc and reach To (1). Asserting this first makes
    // the next step a real test of the wrap from the first field to the last.
    ASSERT_EQ(rfc->actFld->kind, 1);
    Key(0x30, 0x09, shiftKey);
    EXPECT_EQ(rfc->actFld->kind, 32766);
    // The signature of a draft takes no typing.
    const std::string sig = FieldText(rfc->actFld);
    Type("x");
    EXPECT_EQ(FieldText(rfc->actFld), sig);
    EXPECT_NE(sig.find("B. Person"), std::string::npos);
}

TEST_F(ComposeWindow, ClicksGoToTheFieldUnderThePointerAndTitlesToTheirContents)
{
    WindowRef w = Compose(kTepNml, nullptr, "ann@example.org");
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    // Gives the middle of a field's visible rectangle in the window's own coordinates. The lookup
    // by kind is made anew at each call, so a layout changed by an earlier click is taken into
    // account.
    auto centre = [&](SInt16 kind) {
        LongRect v;
        WEGetViewRect(&v, View(FleWegFndBid(rfc->doc, kind)));
        Point p{SInt16((v.top + v.bottom) / 2), SInt16((v.left + v.right) / 2)};
        return p;
    };
    // The field pointed at and the field that should become active: a click on a title goes to the
    // contents one number higher, 2 to 3 and 0 to 1, while contents and the signature keep the
    // click themselves.
    struct Case {
        const char *what;
        SInt16 kind;
        SInt16 want;
    } cases[] = {{"Cc title", 2, 3}, {"Subject contents", 7, 7}, {"To title", 0, 1}, {"signature", 32766, 32766}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The hit test is asked directly first, in local coordinates, and then the same point goes
        // through a real click, so a failure shows whether the lookup or the event path is at
        // fault.
        EXPECT_EQ(WinWrtWegHit(w, centre(c.kind))->kind, c.want);
        Point g = centre(c.kind);
        // LocalToGlobal converts from the current port, so the window's port has to be set first;
        // otherwise the click would land relative to another window.
        SetPortWindowPort(w);
        LocalToGlobal(&g);
        hs::click(g);
        Pump();
        EXPECT_EQ(rfc->actFld->kind, c.want);
    }
    // Below every field: the body.
    Point low{SInt16(rfc->rfc.lst.rect.bottom - 6), 40};
    EXPECT_EQ(WinWrtWegHit(w, low)->kind, kWegBody);
}

TEST_F(ComposeWindow, AUserHeaderAddsTwoFieldsAndTheTitleTakesTheName)
{
    WindowRef w = Compose(kTepNml, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // Answers the kind that the next user header would get. With none yet that is 58; the header
    // added below takes 58 for its title and 59 for its contents, so the answer then rises to 60.
    const SInt16 first = WinWrtWegGetUsrMax(w);
    EXPECT_EQ(first, 58);
    WegEmt *field = nullptr;
    ASSERT_EQ(WinWrtWegAdd(w, first, 0, 0, &field), 0);
    ASSERT_NE(field, nullptr);
    // For a user header the field handed back is the title, since its name has yet to be typed. A
    // standard header already has its name, so asking for kind 4 gives back its contents, 5.
    EXPECT_EQ(field->kind, 58);
    EXPECT_TRUE(field->isTitle);
    EXPECT_EQ(WinWrtWegGetUsrMax(w), 60);
    // A standard header names its contents as the field to activate.
    ASSERT_EQ(WinWrtWegAdd(w, 4, 1, 0, &field), 0);
    EXPECT_EQ(field->kind, 5);
    // Elements added to the document have no view until this call makes them, so it has to come
    // before the loop that checks each view.
    ASSERT_EQ(WinWrtWegInt(w, 0), 0);
    // Every element has its instance, in kind order.
    int last = -1;
    for (PavLstEmt *l = Rfc(w)->doc->head; l; l = l->next) {
        const auto *e = static_cast<const WegEmt *>(l->data);
        EXPECT_NE(e->view, nullptr) << e->kind;
        EXPECT_GT(e->kind, last);
        last = e->kind;
    }
}

TEST_F(ComposeWindow, SaveAsWritesMessageTextThatPythonReads)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    const TocSmr *msg = Receive(kPlain);
    WindowRef w = Compose(kTepRpl, msg);
    ASSERT_NE(w, nullptr);
    SetSystemLanguage(langJapanese);
    Type("了解です。");
    WinWrtRfc *rfc = Rfc(w);
    const std::string path = config_ + "/saved.txt";
    FSSpec spec;
    // The file does not exist yet, which PathToFSSpec reports as fnfErr while still filling in the
    // spec. The writer needs just that spec to create the file.
    ASSERT_EQ(PathToFSSpec(path.c_str(), &spec), fnfErr);
    ASSERT_EQ(WinWrtSvaWrt(rfc->doc, &spec), 0);
    std::vector<unsigned char> raw = ReadFileBytes(path);
    std::string text(raw.begin(), raw.end());
    // The file's lines end in carriage returns. They become line feeds here because the reference
    // script reads the text in the usual Unix form.
    for (char &c : text)
        if (c == '\r')
            c = '\n';
    std::string out;
    // Python's own mail parser judges the text, so the test does not check the writer with the
    // program's own reader. The script's answers come back one to a line and are picked out by
    // position below.
    ASSERT_TRUE(RunReferenceScript("tests/fixtures/compose_windows/saved_text_reference.py", {}, text, &out)) << out;
    const std::vector<std::string> lines = Split(out, '\n');
    ASSERT_GE(lines.size(), 5u);
    EXPECT_NE(lines[0].find("ann@example.org"), std::string::npos);
    EXPECT_EQ(lines[1], "Re: Lunch on Friday");
    EXPECT_NE(lines[2].find("bperson@dom.ain"), std::string::npos);
    EXPECT_EQ(lines[3], "True");  // an empty header is left out
    // The body, then the signature.
    EXPECT_NE(out.find(Sjis("了解です。")), std::string::npos);
    EXPECT_NE(out.find("-- \nB. Person"), std::string::npos);
}

TEST_F(ComposeWindow, JapaneseSavedAsTextEqualsWhatIconvMakesOfIt)
{
    WindowRef w = Compose(kTepNml, nullptr, "ann@example.org");
    ASSERT_NE(w, nullptr);
    SetSystemLanguage(langJapanese);
    Type("件名です");
    // With the recipient given, the caret starts in Subject. This Tab moves it on to the body, so
    // the two typed texts end up in different parts of the file.
    Key(0x30, 0x09);
    Type("本文：日本語のテキスト。");
    const std::string path = config_ + "/ja.txt";
    FSSpec spec;
    const OSErr made = PathToFSSpec(path.c_str(), &spec);
    ASSERT_TRUE(made == noErr || made == fnfErr) << "a file not written yet is still named";
    ASSERT_EQ(WinWrtSvaWrt(Rfc(w)->doc, &spec), 0);
    // iconv is an independent converter, and input that is not valid Shift_JIS would not come out
    // as the expected UTF-8. Carriage returns are turned into line feeds so that the searches
    // below can use them.
    const std::string cmd = "iconv -f SHIFT_JIS -t UTF-8 '" + path + "' | tr '\\r' '\\n'";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string utf8;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        utf8.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
    EXPECT_NE(utf8.find("Subject: 件名です\n"), std::string::npos) << utf8;
    // The two line feeds in front are the end of the last header line and the blank line that
    // divides headers from body.
    EXPECT_NE(utf8.find("\n\n本文：日本語のテキスト。\n"), std::string::npos) << utf8;
}

// Save As Text of a reply proposes its subject read by the subject field's
// own script: in the English set-up a reply to Japanese mail proposes its
// Japanese subject in UTF-8 (not its Shift_JIS bytes read as Mac Roman), with
// ".txt"; kept, it is the file's name on disk.  A new message's Latin
// subject proposes itself in both set-ups.
std::string g_saveProposed;
// Called when a dialog appears. Kinds other than 2 are let pass; for the save dialog the proposed
// name is noted before Return is posted, because the dialog is gone once the key has been handled.
// The name travels in a global since this plain function can capture nothing.
void SaveShown(DialogRef d, int kind)
{
    if (kind != 2)
        return;
    g_saveProposed = NavDialogSaveName(d);
    hs::key(0x24, 0x0D);  // Return: keep it
}

// The save dialogs that follow open in `folder` and keep their proposed name.
void SaveDialogKeepsItsNameIn(const std::string &folder)
{
    std::filesystem::create_directories(folder);
    FSSpec start;
    // The folder has to exist by now, as noErr is demanded here; a folder still to be made would
    // give fnfErr.
    ASSERT_EQ(PathToFSSpec(folder.c_str(), &start), noErr);
    NavSetStartFolder(&start);
    NavSetDialogShownProc(SaveShown);
}

TEST_F(ComposeWindow, SaveAsTextProposesTheSubjectByItsFieldsScript)
{
    REQUIRE_TOOL("nkf");
    const std::string subject = "日本語の件名テスト: 会議の資料";
    // The subject goes in as encoded words and the body as ISO-2022-JP, so the proposed name has
    // to pass from JIS through the subject field's Shift_JIS to UTF-8 on disk.
    const TocSmr *msg = Receive("From: a@example.jp\r\nTo: B. Person <bperson@dom.ain>\r\nSubject: " +
                                test_common::JisWords(subject) +
                                "\r\nContent-Type: text/plain; charset=ISO-2022-JP\r\n\r\n" +
                                test_common::JisText("本文です。\r\n"));
    ASSERT_NE(msg, nullptr);
    const std::string docs = config_ + "/saved";
    // An ASSERT inside a helper leaves just the helper. The wrapper makes its failure end this
    // test too, before a dialog opens in an unprepared folder.
    ASSERT_NO_FATAL_FAILURE(SaveDialogKeepsItsNameIn(docs));
    // The colons drop out of the proposed name, both the one after "Re" and the one inside the
    // subject, while the spaces behind them stay. The Latin case has a comma and an accented
    // letter, which are kept.
    struct Case {
        LangCode language;
        bool reply;
        std::string name;
    } const cases[] = {
        {langEnglish, true, "Re 日本語の件名テスト 会議の資料.txt"},
        {langJapanese, true, "Re 日本語の件名テスト 会議の資料.txt"},
        {langEnglish, false, "Plans for Friday, café at noon.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetSystemLanguage(c.language);
        // The folder is emptied for each case, so the listing afterwards can be compared with
        // exactly one name, and an earlier file cannot make the dialog ask about replacing it.
        std::filesystem::remove_all(docs);
        std::filesystem::create_directories(docs);
        WindowRef w = c.reply ? Compose(kTepRpl, msg) : Compose(kTepNml, nullptr, "ann@example.org");
        ASSERT_NE(w, nullptr);
        if (!c.reply)
            Type("Plans for Friday, café at noon");
        g_saveProposed.clear();
        EXPECT_EQ(WinWrtMnuFleSva(w), 0);
        EXPECT_EQ(g_saveProposed, c.name);
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(docs))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{c.name});
        WinWrtRfc *rfc = Rfc(w);
        // The text was exported but the draft itself was not saved. clsNoAsk keeps the close from
        // asking about that, and in the draft windows here WinWrtCls_fre is called between setting
        // it and the close.
        rfc->clsNoAsk = 1;
        WinWrtCls_fre(w);
        rfc->rfc.close(w);
    }
    // The dialog callback, the start folder and the language reach beyond this window, so they are
    // put back for the tests that follow.
    NavSetDialogShownProc(nullptr);
    NavSetStartFolder(nullptr);
    ResetSystemLanguageFromLocale();
}

// The save dialog's name field had the input method while it was open; once
// the dialog is gone the first composition goes into the body.
TEST_F(ComposeWindow, AfterTheSaveDialogTheInputMethodWritesIntoTheBody)
{
    // Turns on the route through the input method, which this test needs because it is about which
    // view receives a composition.
    global_ges->tsm_in_use = 1;
    SetSystemLanguage(langJapanese);
    const std::string docs = config_ + "/saved";
    ASSERT_NO_FATAL_FAILURE(SaveDialogKeepsItsNameIn(docs));
    WindowRef w = Compose(kTepNml, nullptr, "mailto:ann@example.org?subject=Hi");
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    ASSERT_EQ(rfc->actFld, rfc->bdyFld);
    EXPECT_EQ(WinWrtMnuFleSva(w), 0);
    NavSetDialogShownProc(nullptr);
    NavSetStartFolder(nullptr);
    EXPECT_EQ(g_saveProposed, "Hi.txt");
    // The window becomes active again through events after the dialog closes, and these have to be
    // handled before the composition is sent.
    Pump();
    ASSERT_EQ(FrontWindow(), w);
    // The call names no view: the text goes to whichever one currently holds the input method. If
    // the dialog's name field had kept it, the body would have no open session on the next line.
    WEHandleComposition("日本語", 3, 0);
    EXPECT_TRUE(WEInInlineSession(View(rfc->bdyFld)));
    WEFixComposition(View(rfc->bdyFld));
    EXPECT_EQ(FieldText(rfc->bdyFld), Sjis("日本語"));
    ResetSystemLanguageFromLocale();
}

// Closes by posted clicks: what is asked, saved and given up.
TEST_F(ComposeWindow, ClosesAskWhatTheDocumentNeedsAndKeepOrFreeItsSummary)
{
    const TocSmr *msg = Receive(kPlain);
    ASSERT_NE(msg, nullptr);
    // The answers stand for buttons: 1 saves, 3 gives the changes up and 2 cancels. kNone marks
    // the cases in which no question is expected.
    enum Answer { kNone, kSave, kDont, kCancel };
    struct Case {
        const char *what;
        bool saveFirst;  // saved once before
        bool edit;       // modified before the close
        bool sending;    // the draft is in the send run
        bool quitting;   // closed by a quit
        Answer answer;
        int asked;
        bool open;         // the window stays
        bool replyMark;    // the message stays marked as being answered
        UInt32 draftRows;  // the Draft table afterwards
    } cases[] = {
        {"new, untouched", false, false, false, false, kNone, 0, false, false, 0},
        {"new, edited, Don't Save", false, true, false, false, kDont, 1, false, false, 0},
        {"new, edited, Save", false, true, false, false, kSave, 1, false, true, 1},
        {"new, edited, Cancel", false, true, false, false, kCancel, 1, true, true, 0},
        {"saved, untouched", true, false, false, false, kNone, 0, false, true, 1},
        {"saved, edited, Don't Save", true, true, false, false, kDont, 1, false, true, 1},
        {"being sent, edited", true, true, true, false, kNone, 0, false, true, 1},
        {"new, edited, Cancel at quit", false, true, false, true, kCancel, 1, true, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        questions = 0;
        WindowRef w = Compose(kTepRpl, msg);
        ASSERT_NE(w, nullptr);
        WinWrtRfc *rfc = Rfc(w);
        TocSmr *smr = rfc->smr;
        const TocSmr *answered = msg;
        if (c.saveFirst) {
            // Nothing has been typed yet, so the window is marked modified by hand before the
            // preparing save.
            WinDitSet(w, true);
            ASSERT_EQ(WinWrtMnuFleSav(w), 0);
        }
        if (c.edit)
            Type("more");
        // The flag is set after the typing because a draft in the send run refuses keystrokes; set
        // earlier, the edit would not have happened.
        if (c.sending)
            smr->flags |= kSmrSndWait;
        if (c.quitting)
            EvtQutSet(false);
        OnQuestion([&](DialogRef d, SInt16 id) {
            EXPECT_EQ(id, kDlgAskSavAlr);
            // A case without an expected answer falls to Cancel, so a surprise question is still
            // closed and then shows up in the count instead of holding up the test.
            const DialogItemIndex item = c.answer == kSave ? 1 : c.answer == kDont ? 3 : 2;
            hs::click(ds::centre(d, item));
        });
        rfc->rfc.close(w);
        DlgShnSet(nullptr);
        EXPECT_EQ(questions, c.asked);
        EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr) != nullptr, c.open);
        EXPECT_EQ(drafts_->count, c.draftRows);
        // The mark stays on the received message as long as a reply to it exists, in a window or
        // in the Draft table. Giving up a reply that was never saved removes it, while giving up
        // later edits to a saved one does not.
        EXPECT_EQ((answered->flags & kSmrRplPnd) != 0, c.replyMark);
        if (c.quitting) {
            EXPECT_FALSE(EvtQutIss());  // Cancel stops the quit
        }
        // After Cancel the window is still there, along with its record, and has to be closed
        // without a question before the next case.
        if (c.open) {
            rfc->clsNoAsk = 1;
            WinWrtCls_fre(w);
            rfc->rfc.close(w);
        }
        // Saved drafts leave the table for the next case.
        while (drafts_->tree && drafts_->tree->head)
            WinWrtTolDelToc(drafts_->tree->head, 1);
        // A quit flagged by one case would otherwise still be set when the next case closes its
        // window.
        EvtQutClr();
    }
}

TEST_F(ComposeWindow, AReplyTemplateWithoutReplyHeadersAsksOnceNamingThem)
{
    // The params field lists the texts the question must contain, divided by a bar. The close asks
    // once for both missing headers together, so the first case looks for two names in a single
    // question.
    struct Case {
        const char *what;
        bool keepIrt, keepRef;
        bool confirm;
        int asked;
        std::string params;
    } cases[] = {
        {"both missing, confirmed", false, false, true, 1, " In-Reply-To:| References:"},
        {"References missing, refused", true, false, false, 1, "| References:"},
        {"both there", true, true, true, 0, ""},
    };
    FSSpec spec;
    ASSERT_TRUE(FleTepSpc(kTepRpl, &spec));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        questions = 0;
        WindowRef w = Template(kWrtModTplRpl, kTepRpl, &spec);
        ASSERT_NE(w, nullptr);
        WinWrtRfc *rfc = Rfc(w);
        // 16 is the kind of the title of In-Reply-To and 18 that of References. Taking out the
        // title element is enough for the close to count the header as missing.
        if (!c.keepIrt)
            FleWegDel(rfc->doc, FleWegFndBid(rfc->doc, 16), 0);
        if (!c.keepRef)
            FleWegDel(rfc->doc, FleWegFndBid(rfc->doc, 18), 0);
        std::string seen;
        OnQuestion([&](DialogRef d, SInt16 id) {
            EXPECT_EQ(id, kDlgAskAlr);
            Str255 t;
            DlgItmTxtGet(d, 3, t);
            seen = std::string(reinterpret_cast<char *>(t + 1), t[0]);
            // Confirming closes the window in spite of the missing headers, and refusing keeps it
            // open for them to be put back. That is why the window must be found exactly when
            // confirm is false; with both headers there it closes unasked.
            hs::click(ds::centre(d, c.confirm ? 1 : 2));
        });
        rfc->rfc.close(w);
        DlgShnSet(nullptr);
        EXPECT_EQ(questions, c.asked);
        if (c.asked) {
            for (const std::string &p : Split(c.params, '|'))
                EXPECT_NE(seen.find(p), std::string::npos) << seen;
        }
        const bool open = WinWrtFnd(kWrtModTplRpl, nullptr, &spec) != nullptr;
        EXPECT_EQ(open, !c.confirm);
        if (open) {
            rfc->clsNoAsk = 1;
            rfc->rfc.close(w);
        }
    }
    // A forward template is closed without the check.
    FSSpec fwd;
    ASSERT_TRUE(FleTepSpc(kTepFwd, &fwd));
    questions = 0;
    WindowRef w = Template(kWrtModTplFwd, kTepFwd, &fwd);
    ASSERT_NE(w, nullptr);
    // The check here is that no question comes. The callback is there so that one appearing anyway
    // is cancelled and counted, not left waiting for an answer.
    OnQuestion([](DialogRef d, SInt16) { hs::click(ds::centre(d, 2)); });
    Rfc(w)->rfc.close(w);
    EXPECT_EQ(questions, 0);
}

TEST_F(ComposeWindow, ANewTemplateNameLosesItsUnsafePartsAndASecondOneIsRefused)
{
    struct Name {
        // The same name is typed twice on purpose. The first save cleans it and creates the file;
        // the second comes to the same cleaned name, finds it taken and fails with kErrNameUsed.
        const char *typed;
        SInt16 result;
    } names[] = {{"a:b/..", 0}, {"a:b/..", kErrNameUsed}};
    std::string first;
    for (const Name &n : names) {
        SCOPED_TRACE(n.typed);
        WindowRef w = Template(kWrtModTpl, kTepNml, nullptr);
        ASSERT_NE(w, nullptr);
        WinWrtRfc *rfc = Rfc(w);
        Type("Dear all,");
        ASSERT_TRUE(WinDitIss(w));
        OnQuestion([&](DialogRef, SInt16 id) {
            EXPECT_EQ(id, kDlgAskStrDlg);
            // The window has no file yet, so saving asks for a name; the test types it and ends
            // the dialog with Return.
            ds::type(n.typed);
            hs::key(kVK_Return, 0x0D);
        });
        // Reports are cleared just before the save, so the code checked below comes from this save
        // and not from the previous pass.
        ReportsClr();
        EXPECT_EQ(WinWrtMnuFleSav(w), n.result);
        DlgShnSet(nullptr);
        if (n.result == 0) {
            first = std::string(reinterpret_cast<char *>(rfc->tplSpc.name + 1), rfc->tplSpc.name[0]);
            EXPECT_EQ(first.find(':'), std::string::npos);
            EXPECT_EQ(first.find('/'), std::string::npos);
            EXPECT_TRUE(PathExists(SpoolPath() + "/Templates/" + first));
            EXPECT_FALSE(WinDitIss(w));
            EXPECT_FALSE(rfc->newDoc);
            // The title names the file now, and the file holds the text.
            Str255 title;
            GetWTitle(w, title);
            EXPECT_NE(std::string(reinterpret_cast<char *>(title + 1), title[0]).find(first), std::string::npos);
            Weg *back = PavLstNew(0);
            ASSERT_EQ(FleTepFioRed(back, &rfc->tplSpc), 0);
            // The text is looked for in the field that was active while typing, found by its kind,
            // because the document read back has elements of its own.
            EXPECT_EQ(FieldText(FleWegFndBid(back, rfc->actFld->kind)), "Dear all,");
            FleWegFreAll(back);
        } else {
            EXPECT_EQ(Reports().code, kErrNameUsed);
            // A refused name leaves things as they were: the window stays modified and new, so the
            // text is not lost and another save can ask again.
            EXPECT_TRUE(WinDitIss(w));
            EXPECT_TRUE(rfc->newDoc);
        }
        rfc->clsNoAsk = 1;
        rfc->rfc.close(w);
    }
    // The colon and the slash are dropped and the rest closes up, so "a:b/.." becomes "ab..". The
    // dots may stay, as without a slash they no longer name a parent folder.
    EXPECT_EQ(first, "ab..");
}

TEST_F(ComposeWindow, ADraftSaveCutByAFullDiskKeepsTheLastDraftAndTheMark)
{
    const TocSmr *msg = Receive(kPlain);
    WindowRef w = Compose(kTepRpl, msg);
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    Type("first version");
    ASSERT_EQ(WinWrtMnuFleSav(w), 0);
    FSSpec spec;
    ASSERT_TRUE(FleWegFleSpc(&spec, rfc->smr->secs, rfc->smr->dSecs));
    char path[1024];
    ASSERT_EQ(FSSpecToPath(&spec, path, sizeof path), noErr);
    const std::vector<unsigned char> saved = ReadFileBytes(path);
    ASSERT_FALSE(saved.empty());
    // A long paste into the body.
    const std::string more(20000, 'x');
    ASSERT_EQ(WEInsert(more.data(), SInt32(more.size()), nullptr, nullptr, View(rfc->bdyFld)), noErr);
    // The insertion went straight into the view, past the window's own typing, so the mark is set
    // by hand.
    WinDitSet(w, true);
    ReportsClr();
    {
        // The limit allows 100 bytes more than the old file while the new draft needs 20000 more,
        // so the write fails part of the way through and not at its start. The block ends the
        // limit before the second save.
        FileSizeLimit limit(long(saved.size()) + 100);
        EXPECT_NE(WinWrtMnuFleSav(w), 0);
    }
    EXPECT_GE(Reports().count, 1u);
    EXPECT_NE(Reports().code, 0);
    EXPECT_TRUE(WinDitIss(w));
    // The old draft must be the same byte for byte: a save that wrote straight into the existing
    // file would leave a cut one here. The mark also has to stay on, since the new text is still
    // unsaved.
    EXPECT_EQ(ReadFileBytes(path), saved);
    // With room again the save goes through.
    ASSERT_EQ(WinWrtMnuFleSav(w), 0);
    EXPECT_FALSE(WinDitIss(w));
    // The pasted letters take one byte each, so the file grows by exactly 20000 bytes; any other
    // difference would mean that something else had changed in it.
    EXPECT_EQ(ReadFileBytes(path).size(), saved.size() + more.size());
}

TEST_F(ComposeWindow, ASecondWindowOpensOneStepDownAndRight)
{
    WindowRef a = Compose(kTepNml, nullptr, nullptr);
    WindowRef b = Compose(kTepNml, nullptr, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Rect ra, rb;
    EXPECT_EQ(GetWindowBounds(a, kWindowContentRgn, &ra), noErr);
    EXPECT_EQ(GetWindowBounds(b, kWindowContentRgn, &rb), noErr);
    EXPECT_EQ(rb.left - ra.left, 20);
    EXPECT_EQ(rb.top - ra.top, 18);
    // n_cmp counts the steps taken so far. It goes up with each window opened and down with the
    // one closed below, which is why the third window lands at the second's place and not at a
    // third step.
    EXPECT_EQ(global_win->n_cmp, 2);
    // Closing the second steps the remembered place back: the next window
    // takes the place the closed one had.
    Rfc(b)->rfc.close(b);
    EXPECT_EQ(global_win->n_cmp, 1);
    WindowRef c = Compose(kTepNml, nullptr, nullptr);
    ASSERT_NE(c, nullptr);
    Rect rc;
    EXPECT_EQ(GetWindowBounds(c, kWindowContentRgn, &rc), noErr);
    EXPECT_EQ(rc.left, rb.left);
    EXPECT_EQ(rc.top, rb.top);
}

// A standard template is named by the set-up's words for it, not by its
// file's fixed name.
TEST_F(ComposeWindow, TitlesFollowTheMode)
{
    FSSpec nml, fwd;
    ASSERT_TRUE(FleTepSpc(kTepNml, &nml));
    ASSERT_TRUE(FleTepSpc(kTepFwd, &fwd));
    // The mode decides the wording: both standard templates have a file but are titled by words
    // from the set-up, while the plain template mode without a file is "untitled". The base picks
    // the language, 0 for English and 1000 for Japanese.
    struct Case {
        UInt16 base;
        UInt16 mode;
        int kind;
        const FSSpec *spec;
        std::string want;
    } cases[] = {
        {0, kWrtModTplNew, kTepNml, &nml, "Standard Template: New Message"},
        {0, kWrtModTplFwd, kTepFwd, &fwd, "Standard Template: Forward"},
        {1000, kWrtModTplNew, kTepNml, &nml, Sjis("標準テンプレート: 新規メッセージ")},
        {1000, kWrtModTplFwd, kTepFwd, &fwd, Sjis("標準テンプレート: 転送")},
        {0, kWrtModTpl, kTepNml, nullptr, "Template: untitled"},
    };
    const UInt16 saved = global_gen->lng_base;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        // The base has to be set before the window opens, because the title is read from the texts
        // while the window is made.
        global_gen->lng_base = c.base;
        WindowRef w = Template(c.mode, c.kind, c.spec);
        ASSERT_NE(w, nullptr);
        Str255 t;
        GetWTitle(w, t);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(t + 1), t[0]), c.want);
        Rfc(w)->clsNoAsk = 1;
        Rfc(w)->rfc.close(w);
    }
    global_gen->lng_base = saved;
}

// A new message's title follows its Subject field as it is typed (the
// keys, a deletion, Japanese through the input method), and the question at
// its close names it by that subject, not "untitled".
TEST_F(ComposeWindow, ANewMessagesTitleFollowsItsSubject)
{
    auto title = [](WindowRef w) {
        Str255 t;
        GetWTitle(w, t);
        return std::string(reinterpret_cast<char *>(t + 1), t[0]);
    };
    WindowRef w = Compose(kTepNml, nullptr, "ann@example.org");
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    ASSERT_EQ(rfc->actFld->kind, kWegSubject);
    EXPECT_EQ(title(w), "untitled");
    Type("Plans for Friday");
    EXPECT_EQ(title(w), "Plans for Friday");
    // Deletes the last letter, so the title has to follow text taken away as well as text added.
    Key(0x33, 8);
    EXPECT_EQ(title(w), "Plans for Frida");
    SetSystemLanguage(langJapanese);
    Type("\xe4\xbc\x9a\xe8\xad\xb0");  // "meeting"
    // The typed characters are given as UTF-8 escapes, but the window title carries them in
    // Shift_JIS, so the expected text is converted before it is compared.
    EXPECT_EQ(title(w), "Plans for Frida" + Sjis("\xe4\xbc\x9a\xe8\xad\xb0"));
    // The body does not change the title.
    Key(0x30, 9);
    ASSERT_EQ(rfc->actFld->kind, kWegBody);
    Type("Lunch?");
    EXPECT_EQ(title(w), "Plans for Frida" + Sjis("\xe4\xbc\x9a\xe8\xad\xb0"));
    std::string asked;
    OnQuestion([&](DialogRef d, SInt16 id) {
        EXPECT_EQ(id, kDlgAskSavAlr);
        Str255 t;
        // In this question item 4 holds the text with the document's name, whereas the tests with
        // kDlgAskAlr read item 3.
        DlgItmTxtGet(d, 4, t);
        asked = std::string(reinterpret_cast<char *>(t + 1), t[0]);
        hs::click(ds::centre(d, 2));  // Cancel
    });
    rfc->rfc.close(w);
    DlgShnSet(nullptr);
    EXPECT_EQ(questions, 1);
    EXPECT_NE(asked.find("Plans for Frida"), std::string::npos) << asked;
    EXPECT_EQ(asked.find("untitled"), std::string::npos) << asked;
    // Cancel must leave the same window open for the same summary, which also means that rfc can
    // still be used below.
    ASSERT_EQ(WinWrtFnd(kWrtModDrf, rfc->smr, nullptr), w);
    rfc->clsNoAsk = 1;
    WinWrtCls_fre(w);
    rfc->rfc.close(w);
}

// A new message without a subject is titled by the name its save question
// gives it, in each set-up's language, and again once its subject is typed
// away.
TEST_F(ComposeWindow, AMessageWithoutASubjectIsTitledAsItsSaveQuestionNamesIt)
{
    auto title = [](WindowRef w) {
        Str255 t;
        GetWTitle(w, t);
        return std::string(reinterpret_cast<char *>(t + 1), t[0]);
    };
    const UInt16 saved = global_gen->lng_base;
    // The expected name serves twice in each pass, for the title and for the save question, so the
    // two cannot drift apart in either language.
    for (const auto &[base, want] : {std::pair<UInt16, std::string>{0, "untitled"}, {1000, Sjis("名称未設定")}}) {
        SCOPED_TRACE(base);
        global_gen->lng_base = base;
        WindowRef w = Compose(kTepNml, nullptr, "ann@example.org");
        ASSERT_NE(w, nullptr);
        WinWrtRfc *rfc = Rfc(w);
        EXPECT_EQ(title(w), want);
        Type("ab");
        EXPECT_EQ(title(w), "ab");
        Key(0x33, 8);
        Key(0x33, 8);
        EXPECT_EQ(title(w), want) << "the subject typed away";
        // Tab leaves the emptied subject first, so the change that makes the close ask goes into
        // the body and the subject stays empty.
        Key(0x30, 9);
        Type("x");  // a change to ask about
        std::string asked;
        OnQuestion([&](DialogRef d, SInt16) {
            Str255 t;
            DlgItmTxtGet(d, 4, t);
            asked = std::string(reinterpret_cast<char *>(t + 1), t[0]);
            hs::click(ds::centre(d, 2));  // Cancel
        });
        rfc->rfc.close(w);
        DlgShnSet(nullptr);
        EXPECT_NE(asked.find(want), std::string::npos) << asked;
        rfc->clsNoAsk = 1;
        WinWrtCls_fre(w);
        rfc->rfc.close(w);
    }
    global_gen->lng_base = saved;
}

// A reply's caret waits on a line of its own above the attribution: what is
// typed at once does not join the sender's name.
TEST_F(ComposeWindow, TextTypedAtOnceInAReplyStandsOnItsOwnLine)
{
    const TocSmr *smr = Receive("From: Ann Lee <ann@example.org>\nTo: me@example.org\nSubject: Lunch\n"
                                "Message-ID: <1@example.org>\nDate: Mon, 14 Dec 2026 10:00:00 +0000\n\nhi\n");
    ASSERT_NE(smr, nullptr);
    WindowRef w = Compose(kTepRpl, smr);
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    ASSERT_EQ(rfc->actFld->kind, kWegBody);
    Type("Thanks");
    const std::string body = FieldText(FleWegFndBid(rfc->doc, kWegBody));
    // The 22 bytes are "Thanks", a carriage return, "Ann Lee wrote:" and another carriage return
    // (6 + 1 + 14 + 1). Without the first return the typed word would run into the sender's name.
    EXPECT_EQ(body.substr(0, 22), "Thanks\rAnn Lee wrote:\r") << body;
    rfc->clsNoAsk = 1;
    WinWrtCls_fre(w);
    rfc->rfc.close(w);
}

TEST_F(ComposeWindow, ADraftWhoseFileCannotBeReadOpensNoWindowAndSaysWhy)
{
    // The summary is made without saving a draft, so there is no file behind it and opening has to
    // fail on the read.
    TocSmr *smr = FleTocSmrNewWeg(drafts_);
    ASSERT_NE(smr, nullptr);
    ReportsClr();
    WinWrtOpn(kWrtModDrf, smr, nullptr, 0, nullptr);
    EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), nullptr);
    EXPECT_EQ(Reports().code, kErrOpenRead);
    // A failed opening must not count as an open window, or the next one would be placed a step
    // too far down and right.
    EXPECT_EQ(global_win->n_cmp, 0);
    // Without a summary, or a template without a document, nothing at all.
    ReportsClr();
    // These calls lack what the mode needs, a summary for a draft and a document for a template.
    // They return null without a report, unlike the unreadable file above.
    EXPECT_EQ(WinWrtNew(kWrtModDrf, nullptr, nullptr, 1, nullptr), nullptr);
    EXPECT_EQ(WinWrtNew(kWrtModTpl, nullptr, nullptr, 1, nullptr), nullptr);
    EXPECT_EQ(Reports().count, 0u);
    FleTocSmrFre(smr);
}

TEST_F(ComposeWindow, ADraftInTheSendRunOrSentTakesNoTyping)
{
    struct Case {
        UInt32 flags;
        SInt16 note;
    } cases[] = {{kSmrSndWait, 64}, {kSmrSndNow, 64}, {kSmrSent, 65}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        WindowRef w = Compose(kTepNml, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        WinWrtRfc *rfc = Rfc(w);
        // The flag is set on the summary after the window has opened, so the refusal has to be
        // decided at the keystroke and not once when the window is made.
        rfc->smr->flags |= c.flags;
        ReportsClr();
        Type("x");
        EXPECT_EQ(FieldText(rfc->actFld), "");
        EXPECT_EQ(Reports().code, c.note);
        EXPECT_EQ(Reports().kind, kDlgInfKndNte);
        EXPECT_FALSE(WinDitIss(w));
        // Moving keys change nothing and say nothing.
        ReportsClr();
        Key(0x30, 0x09);
        EXPECT_EQ(Reports().count, 0u);
        // The flag is taken off again before the close, so the draft closes as an ordinary
        // untouched one.
        rfc->smr->flags &= ~c.flags;
        rfc->rfc.close(w);
    }
}

TEST_F(ComposeWindow, LayingADraftOutAgainAnswersWhetherItsWindowIsOpen)
{
    WindowRef w = Compose(kTepNml, nullptr, "ann@example.org");
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    // The body grows by lines put in from outside the window.
    const SInt32 before = WinWrtWegGetHgt(rfc->bdyFld);
    const char lines[] = "one\rtwo\rthree\r";
    // Inserting straight into the view does not tell the window, so the fields below keep their
    // old places until WinWrtUpdBsm lays them out. The text is 14 bytes, three lines without the
    // closing zero.
    ASSERT_EQ(WEInsert(lines, sizeof lines - 1, nullptr, nullptr, View(rfc->bdyFld)), noErr);
    EXPECT_TRUE(WinWrtUpdBsm(rfc->smr));
    EXPECT_GT(WinWrtWegGetHgt(rfc->bdyFld), before);
    // The signature moved down below the longer body.
    LongRect body, sig;
    WEGetDestRect(&body, View(rfc->bdyFld));
    WEGetDestRect(&sig, View(FleWegFndBid(rfc->doc, kWegFooter)));
    EXPECT_EQ(sig.top, body.bottom);
    TocSmr other{};
    // A summary that no window shows gives false and nothing is laid out, so callers can pass one
    // without first looking for its window.
    EXPECT_FALSE(WinWrtUpdBsm(&other));
}

TEST_F(ComposeWindow, ClosingADraftKeepsTheAliasFilesOfItsAttachments)
{
    // A body holding one attached file: its marker byte and its saved object,
    // the packed file flavor of the alias file, as a draft file keeps them.
    const std::string alias = SpoolPath() + "/Temporary/report.atc";
    Handle data = AttachedFile("report.atc");
    ASSERT_NE(data, nullptr);

    Weg *doc = PavLstNew(0);
    ASSERT_EQ(FleTepIntSet(doc, kTepNml), 0);
    WegEmt *body = FleWegFndBid(doc, kWegBody);
    // The text is 15 bytes long, with the marker as the fifth. One marker needs one entry in the
    // objects list, which the two lines below supply.
    ASSERT_EQ(PtrToHand("See \x01 attached.", &body->text, 15), noErr);
    body->objects = PavLstNew(0);
    EXPECT_EQ(PavLstCat(body->objects, data, kWegObjHfs), 0);
    TocSmr *smr = FleTocSmrNewWeg(drafts_);
    // The document is new and goes over to the window, so the test does not free it. Compare the
    // test that opens a template already on screen and has to free its document itself.
    WinWrtOpn(kWrtModDrf, smr, doc, 1, nullptr);
    WindowRef w = WinWrtFnd(kWrtModDrf, smr, nullptr);
    ASSERT_NE(w, nullptr);
    Pump();
    EXPECT_TRUE(FleWegHasObj(Rfc(w)->bdyFld));
    // Saved, then closed: the draft still points at the alias file.
    WinDitSet(w, true);
    ASSERT_EQ(WinWrtMnuFleSav(w), 0);
    Rfc(w)->rfc.close(w);
    EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), nullptr);
    // The saved draft holds a reference to the alias file and not its contents. If the close
    // removed the file, the draft would come back with an attachment that leads nowhere.
    EXPECT_TRUE(PathExists(alias));
    // Reopened from the draft file, the attachment is there again.
    WinWrtOpn(kWrtModDrf, smr, nullptr, 0, nullptr);
    w = WinWrtFnd(kWrtModDrf, smr, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(FleWegHasObj(Rfc(w)->bdyFld));
    Rfc(w)->rfc.close(w);
    EXPECT_TRUE(PathExists(alias));
}

TEST_F(ComposeWindow, TemplatesAreFoundByTheirWholeFSSpec)
{
    // Two template files of one name in different folders.
    FSSpec user, system;
    ASSERT_TRUE(FleTepSpc(kTepNml, &system));
    const std::string name(reinterpret_cast<const char *>(system.name + 1), system.name[0]);
    WriteFileBytes(SpoolPath() + "/Templates/" + name, {});
    ASSERT_EQ(PathToFSSpec((SpoolPath() + "/Templates/" + name).c_str(), &user), noErr);
    // The two specs must differ in the folder while the name is the same, or the lookups below
    // could not show that the folder counts.
    ASSERT_NE(user.parID, system.parID);
    WindowRef a = Template(kWrtModTpl, kTepNml, &user);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(WinWrtFnd(kWrtModTpl, nullptr, &user), a);
    EXPECT_EQ(WinWrtFnd(kWrtModTpl, nullptr, &system), nullptr);
    EXPECT_EQ(WinWrtFnd(kWrtModTplNew, nullptr, &user), nullptr);  // another mode
    WindowRef b = Template(kWrtModTpl, kTepNml, &system);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(WinWrtFnd(kWrtModTpl, nullptr, &system), b);
    // Opening the first again brings it forward instead of making a third.
    Weg *doc = PavLstNew(0);
    WinWrtOpn(kWrtModTpl, nullptr, doc, 0, &user);
    EXPECT_EQ(FrontWindow(), a);
    // The window was already open and went on with its own document, so this one was not taken
    // over and still belongs to the test.
    FleWegFreAll(doc);
}

TEST_F(ComposeWindow, SaveAsCutByAFullDiskLeavesTheOldFileAsItWas)
{
    WindowRef w = Compose(kTepNml, nullptr, "ann@example.org");
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    const std::string more(30000, 'y');
    ASSERT_EQ(WEInsert(more.data(), SInt32(more.size()), nullptr, nullptr, View(rfc->bdyFld)), noErr);
    const std::string path = config_ + "/letter.txt";
    WriteFileBytes(path, {'o', 'l', 'd'});
    FSSpec spec;
    ASSERT_EQ(PathToFSSpec(path.c_str(), &spec), noErr);
    {
        // The text is over 30000 bytes and the limit 4096, so the write is cut after it has begun.
        // The old file has to survive that, which means it may be replaced just when the new text
        // is complete.
        FileSizeLimit limit(4096);
        EXPECT_NE(WinWrtSvaWrt(rfc->doc, &spec), 0);
    }
    EXPECT_EQ(ReadFileBytes(path), (std::vector<unsigned char>{'o', 'l', 'd'}));
    // Nothing else is left beside it.
    int files = 0;
    // Counts names that begin like the target, so a half-written helper file named after it and
    // left in the folder would be noticed too.
    for (const auto &e : std::filesystem::directory_iterator(config_))
        files += e.path().filename().string().rfind("letter", 0) == 0 ? 1 : 0;
    EXPECT_EQ(files, 1);
    ASSERT_EQ(WinWrtSvaWrt(rfc->doc, &spec), 0);
    EXPECT_GT(ReadFileBytes(path).size(), more.size());
}

TEST_F(ComposeWindow, AnInputMethodsCompositionMarksTheWindowAndMovesTheFieldsBelow)
{
    global_ges->tsm_in_use = 1;
    SetSystemLanguage(langJapanese);
    WindowRef w = Compose(kTepNml, nullptr, "mailto:ann@example.org?subject=Hi");
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    ASSERT_EQ(rfc->actFld, rfc->bdyFld);
    ASSERT_FALSE(WinDitIss(w));
    const SInt32 before = WinWrtWegGetHgt(rfc->bdyFld);
    // A composition long enough to wrap onto more lines.
    std::string text;
    for (int i = 0; i < 12; i++)
        text += "日本語の入力です。";
    // The composition is still open after this call. The window must be marked and the fields
    // moved already, without waiting for the text to be confirmed: 12 repeats of 9 characters make
    // 108, enough for more than one line.
    WEHandleComposition(text.c_str(), 0, 0);
    EXPECT_TRUE(WEInInlineSession(View(rfc->bdyFld)));
    EXPECT_TRUE(WinDitIss(w));
    EXPECT_TRUE(rfc->mrkDty);
    EXPECT_GT(WinWrtWegGetHgt(rfc->bdyFld), before);
    LongRect body, sig;
    WEGetDestRect(&body, View(rfc->bdyFld));
    WEGetDestRect(&sig, View(FleWegFndBid(rfc->doc, kWegFooter)));
    // The signature has to start exactly where the grown body ends, or the open composition would
    // be drawn over it.
    EXPECT_EQ(sig.top, body.bottom);
    WEFixComposition(View(rfc->bdyFld));
    EXPECT_EQ(FieldText(rfc->bdyFld), Sjis(text));
}

TEST_F(ComposeWindow, TypingPastTheBottomScrollsTheCaretIntoViewWithinTheFields)
{
    WindowRef w = Compose(kTepNml, nullptr, "mailto:ann@example.org?subject=Hi");
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    ASSERT_EQ(rfc->actFld, rfc->bdyFld);
    EXPECT_EQ(WinWrtSclVal(w), 0);
    for (int i = 0; i < 30; i++)
        Key(0x24, 0x0D);
    Type("last line");
    EXPECT_GT(WinWrtSclVal(w), 0);
    // The caret's line lies inside the text area.
    LongPoint caret;
    SInt16 height = 0;
    // The point of the last offset is the top of the caret's line, so its height is added before
    // comparing with the lower edge of the text area.
    WEGetPoint(WEGetTextLength(View(rfc->bdyFld)), 0, &caret, &height, View(rfc->bdyFld));
    EXPECT_GE(caret.v, rfc->rfc.lst.rect.top);
    EXPECT_LE(caret.v + height, rfc->rfc.lst.rect.bottom);
    // Scrolling is kept within the fields both ways.
    global_win->scl_amount = 100000;
    WinWrtSclPrc(w, 129);
    EXPECT_EQ(WinWrtSclVal(w), 0);
    global_win->scl_amount = UInt32(-100000);
    WinWrtSclPrc(w, 129);
    LongRect sig;
    WEGetDestRect(&sig, View(FleWegFndBid(rfc->doc, kWegFooter)));
    EXPECT_EQ(sig.bottom, rfc->rfc.lst.rect.bottom - 4);
    // Laid out again, the draft keeps its scroll.
    const SInt32 value = WinWrtSclVal(w);
    // The window is at its lowest scroll here, where a new layout that went back to the top would
    // be plain to see.
    ASSERT_TRUE(WinWrtUpdBsm(rfc->smr));
    EXPECT_EQ(WinWrtSclVal(w), value);
}

TEST_F(ComposeWindow, TheViewsReshapingLaysTheFieldsOutThroughThisWindow)
{
    WindowRef w = Compose(kTepNml, nullptr, "mailto:ann@example.org?subject=Hi");
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = Rfc(w);
    ASSERT_EQ(rfc->actFld, rfc->bdyFld);
    // Making the window gave the views this window's services.
    EXPECT_EQ(global_wrt_hok.keyPst, &WinWrtKeyPst);
    EXPECT_EQ(global_wrt_hok.wegUpd, &WinWrtWegUpd);
    WEReference body = View(rfc->bdyFld);
    EXPECT_EQ(WinWrtWinOfWe(body), w);
    EXPECT_EQ(WinWrtWinOfWe(View(FleWegFndBid(rfc->doc, kWegFooter))), w);
    Type("one two three four five six seven eight nine ten eleven twelve");
    LongRect before;
    WEGetDestRect(&before, body);
    // The wrapping works on the selected text, so the whole body is selected first.
    WESetSelection(0, WEGetTextLength(body), body);
    WinWrtWegJst(w, kWrtJstWrp, 12);
    // Lines are filled up to 12 characters and broken at spaces. "one two three" would be 13, so
    // the break comes after "two"; "seven eight" is 11 and stays together; "eleven twelve" is 13
    // again and is split.
    EXPECT_EQ(FieldText(rfc->bdyFld), "one two\rthree four\rfive six\rseven eight\rnine ten\releven\rtwelve");
    LongRect after, sig;
    WEGetDestRect(&after, body);
    WEGetDestRect(&sig, View(FleWegFndBid(rfc->doc, kWegFooter)));
    EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(sig.top, after.bottom);
    EXPECT_TRUE(rfc->mrkDty);
}
