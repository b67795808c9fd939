// Text that comes from outside the program (another program's clipboard,
// an input method's committed strings) goes into a compose field by the
// script that field keeps its text in, not by the set-up's alone: Japanese
// pasted or typed into a Shift_JIS field of an English set-up stays
// Japanese, Latin letters pasted or typed into a Mac Roman field of a
// Japanese set-up stay Latin, and a field of plain ASCII takes the script
// that holds more of what is pasted.  What a field cannot hold is named,
// and only that.  Each case is judged by what arrives: the message sent now
// to the tests' aiosmtpd, read back by python3's email package, says what
// the window showed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_window.h"
#include "foundation/latin1_text.h"
#include "platform/events/events.h"
#include "platform/controls/unicode_static_text.h"
#include "platform/dialogs/dialogs.h"
#include "platform/host/host.h"
#include "platform/system/script.h"
#include "shell/event_dispatch.h"
#include "shell/event_loop.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/information_dialogs.h"
#include "shell/lost_text.h"
#include "shell/job_stand_ins.h"
#include "shell/menu_commands.h"
#include "shell/message_window_records.h"
#include "shell/text_services.h"
#include "shell/tool_window_hooks.h"
#include "shell/window_base.h"
#include "shell/window_hooks.h"
#include "shell/window_positions.h"
#include "store/element_scripts.h"
#include "store/header_names.h"
#include "store/preferences.h"
#include "store/templates.h"
#include "read_windows/read_window.h"
#include "views/object_hooks.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"
#include "tests/platform/events/host_script.h"
#include "tests/scratch_folder.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/compose_command.h"
#include "transfer/send_job.h"

namespace {

// Items of the Edit and Message menus, as the menu table numbers them.
constexpr UInt32 kPaste = 19, kPasteQuote = 20, kReply = 51, kSendNow = 64;

std::string FieldText(const WegEmt *e)
{
    Handle h = e ? FleWegGetTxt(e) : nullptr;
    return h ? std::string(*h, size_t(GetHandleSize(h))) : std::string();
}

// A field's text as its window draws it: its bytes read in the field's
// script, by iconv.
std::string Shown(const WegEmt *e)
{
    return test_common::Iconv(FieldText(e), "UTF-8", FleWegSptGet(e) == smJapanese ? "CP932" : "MACINTOSH");
}

// The wire form of a body shown as `shown` (CR line ends): CR LF lines, the
// last one ended whether or not the text ends with a line end.
std::string Wire(const std::string &shown)
{
    std::string out;
    for (char c : shown)
        out += c == '\r' ? std::string("\r\n") : std::string(1, c);
    return !shown.empty() && shown.back() == '\r' ? out : out + "\r\n";
}

// What the program's lost-text reporter was given, in order.
std::string gLost;
void RecordLost(const char *utf8) { gLost += utf8; }

const std::string kJapaneseSubject = "日本語の件名テスト";
const std::string kLatinSubject = "Caf\u00E9 at noon? D\u00E9j\u00E0 vu.";

// One paste from another program into a new message's field.
struct PasteCase {
    const char *name;
    SInt16 field;        // kWegTo, kWegSubject or kWegBody
    const char *typed;   // typed into the field first
    const char *pasted;  // what the other program put on the clipboard
    bool quote;          // Paste As Quotation
    SInt16 script;       // the field's script afterwards
    const char *shown;   // the field afterwards, as drawn ('\r' line ends)
    const char *lost;    // what the note names
};

class HostText : public SendStoreTest {
protected:
    void SetUpIn(bool japanese)
    {
        SendStoreTest::SetUp();
        SetUpAs(japanese);
        ASSERT_EQ(FleTepInt(), 0);
        // The program's start-up: the send job and the compose command,
        // what the read window needs, and inline input.
        WindowStartUp();
        savedTsm_ = global_ges->tsm;
        global_ges->tsm = true;
        TsmInt();
        ASSERT_TRUE(global_ges->tsm_in_use);
        account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink_.port()));
        gLost.clear();
        SetLostTextHandler(RecordLost);
    }
    void TearDown() override
    {
        SetLostTextHandler(nullptr);
        TsmFin();
        global_ges->tsm_in_use = false;
        global_ges->tsm = savedTsm_;
        SendStoreTest::TearDown();
    }
    // A reply (Message > Reply) to a letter received into the Inbox, from
    // the letter's read window.
    WindowRef ReplyTo(const std::string &letter)
    {
        TocSmr *smr = InboxMessage(letter, 0);
        EXPECT_NE(smr, nullptr);
        return smr ? MessageCommand(smr, kReply) : nullptr;
    }
    WindowRef NewMessage()
    {
        WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
        Pump();
        return w;
    }
    // Another program's text on the clipboard, pasted (or pasted as a
    // quotation) into the field.
    void PasteInto(WindowRef w, WegEmt *field, const std::string &utf8, bool quote = false)
    {
        Host()->setClipboardText(utf8);
        WinWrtWegClkClk(w, field);
        MenuCommand(w, MnuCmdQut(quote ? kPasteQuote : kPaste));
    }
    // Another program's text dropped from the desktop onto the field, at
    // its text offset `offset`, as the host reports a drop.
    void DropInto(WindowRef w, const WegEmt *field, const std::string &utf8, SInt32 offset)
    {
        LongPoint p{};
        SInt16 height = 0;
        WEGetPoint(offset, 0, &p, &height, static_cast<WEReference>(field->view));
        Rect r{};
        ASSERT_EQ(GetWindowBounds(w, kWindowContentRgn, &r), noErr);
        const Point where{SInt16(p.v + height / 2 + r.top), SInt16(p.h + 1 + r.left)};
        for (HostEventKind kind : {HostEventKind::dropBegin, HostEventKind::dropText, HostEventKind::dropComplete}) {
            HostEvent e;
            e.kind = kind;
            e.h = where.h;
            e.v = where.v;
            if (kind == HostEventKind::dropText)
                e.text = utf8;
            HostPostEvent(e);
        }
        Pump();
    }
    // Sends the window's message by Message > Send Now, and reads what the
    // server received.
    ReadMail SendNow(WindowRef w, const std::string &dir)
    {
        ReadMail mail;
        const size_t before = sink_.Messages().size();
        MenuCommand(w, MnuCmdQut(kSendNow));
        EXPECT_TRUE(RunJobs());
        EXPECT_EQ(Reports(), 0u) << "code " << LastReport();
        const auto messages = sink_.Messages();
        EXPECT_EQ(messages.size(), before + 1);
        if (messages.size() == before + 1) {
            EXPECT_TRUE(MailRead(messages.back().data, dir, &mail)) << mail["error"];
        }
        return mail;
    }
    // The header field's value as sent equals the field as it was shown
    // (taken before sending, which may close the window).
    static void ExpectSentAsShown(const ReadMail &mail, const std::string &shown, const char *header)
    {
        EXPECT_EQ(mail[std::string("header ") + header], shown) << header;
    }
    // Each case in a new message of its own, then sent.
    void RunPasteCases(const std::vector<PasteCase> &cases, const std::string &prefix)
    {
        for (const PasteCase &c : cases) {
            SCOPED_TRACE(c.name);
            gLost.clear();
            WindowRef w = NewMessage();
            ASSERT_NE(w, nullptr);
            Weg *doc = WinWrtGet(w)->doc;
            WegEmt *field = FleWegFndBid(doc, c.field);
            if (c.field != kWegTo)
                TypeInto(w, FleWegFndBid(doc, kWegTo), "friend@example.net");
            if (*c.typed)
                TypeInto(w, field, c.typed);
            PasteInto(w, field, c.pasted, c.quote);
            EXPECT_EQ(FleWegSptGet(field), c.script);
            EXPECT_EQ(Shown(field), c.shown);
            EXPECT_EQ(gLost, c.lost);

            const std::string shown = Shown(field);
            ScratchFolder dir(prefix + "-" + c.name);
            const ReadMail mail = SendNow(w, dir.path());
            if (c.field == kWegBody) {
                EXPECT_EQ(mail["0 text"], Wire(shown));
            } else {
                ExpectSentAsShown(mail, shown, c.field == kWegTo ? "To" : "Subject");
            }
        }
    }
    SmtpSink sink_;
    UInt8 savedTsm_ = 0;
};

class EnglishHostText : public HostText {
protected:
    void SetUp() override { SetUpIn(false); }
};

class JapaneseHostText : public HostText {
protected:
    void SetUp() override { SetUpIn(true); }
};

// Another program's Japanese in an English set-up: a field of ASCII becomes
// a Shift_JIS one and keeps it; one holding accented Mac Roman stays Mac
// Roman, the Japanese (and Korean) it cannot hold left out and named, as
// typed text's is.
TEST_F(EnglishHostText, JapaneseFromAnotherProgramArrivesAsPasted)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    RunPasteCases(
                  {
                      {"subject", kWegSubject, "", "日本語のテスト", false, smJapanese, "日本語のテスト", ""},
                      {"to", kWegTo, "", "山田太郎 <yamada@example.jp>", false, smJapanese,
                       "山田太郎 <yamada@example.jp>", ""},
                      {"body-lines", kWegBody, "", "日本語のテスト\n二行目です。\n", false, smJapanese,
                       "日本語のテスト\r二行目です。\r", ""},
                      {"mixed-after-ascii", kWegSubject, "Re ", "caf\u00E9 日本", false, smJapanese,
                       "Re caf 日本", "\u00E9"},
                      {"after-accented", kWegBody, "Caf\u00E9 ", "日本 and caf\u00E9", false, smRoman,
                       "Caf\u00E9  and caf\u00E9", "日本"},
                      {"korean-and-kanji", kWegBody, "caf\u00E9 ", "x日y 한 z", false, smRoman, "caf\u00E9 xy  z",
                       "日한"},
                      {"quotation", kWegBody, "", "日本語のテスト\n", true, smJapanese, ">日本語のテスト\r", ""},
                  },
                  "tovano-host-paste-en");
}

// Pasted and typed text follow one rule: what the field cannot hold is left
// out, and the note (shown once the user pauses) names each character as
// itself and by its code point, in a text drawn in the faces that hold it.
// A paste used to put "?" in their place, and the note gave code points only.
TEST_F(EnglishHostText, PastedCharactersAreLeftOutAndNamedAsTypedOnesAre)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    const DlgInfHok savedHooks = global_dlg_inf_hok;
    DlgInfInt();
    TxtLosInt();
    struct Restore {
        DlgInfHok hooks;
        ~Restore()
        {
            global_dlg_inf_hok = hooks;
            TxtLosClr();
        }
    } restore{savedHooks};
    WindowRef w = NewMessage();
    ASSERT_NE(w, nullptr);
    Weg *doc = WinWrtGet(w)->doc;
    WegEmt *body = FleWegFndBid(doc, kWegBody);
    TypeInto(w, FleWegFndBid(doc, kWegTo), "friend@example.net");
    TypeInto(w, body, "caf\u00E9 ");
    const UInt32 reportsBefore = DlgInfRptGet()->count;
    PasteInto(w, body, "x日y 한 z");
    EXPECT_EQ(Shown(body), "caf\u00E9 xy  z");
    // The user pauses; the program's own loop shows the note.
    EvtUsrRst();
    EventRecord e;
    for (int i = 0; i < 10000 && (EventAvail(everyEvent, &e) || i < 3); i++)
        EvtLopOne();
    ASSERT_EQ(DlgInfRptGet()->count, reportsBefore + 1);
    EXPECT_EQ(DlgInfRptGet()->code, kNteTextLost);
    const std::string named = "日 (U+65E5), 한 (U+D55C)";
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(DlgInfRptGet()->param + 1), DlgInfRptGet()->param[0]), named);
    // The note's text item holds the names as UTF-8.
    WindowRef note = FrontWindow();
    ASSERT_NE(note, nullptr);
    DialogRef dialog = GetDialogFromWindow(note);
    ASSERT_NE(dialog, nullptr);
    DialogItemType type;
    Handle item;
    Rect box;
    GetDialogItem(dialog, 3, &type, &item, &box);
    Boolean utf8 = false;
    Size size = 0;
    ASSERT_EQ(GetControlData(reinterpret_cast<ControlRef>(item), 0, kControlStaticTextUTF8Tag, sizeof utf8, &utf8, &size),
              noErr);
    EXPECT_TRUE(utf8);
    char held[64] = {};
    ASSERT_EQ(GetControlData(reinterpret_cast<ControlRef>(item), 0, kControlStaticTextTextTag, sizeof held, held, &size),
              noErr);
    EXPECT_EQ(std::string(held, size_t(size)), named);
    DlgInfClsAll();
    reports_ = DlgInfRptGet()->count;
    SelectWindow(w);
    Pump();

    ScratchFolder dir("tovano-host-paste-left-out");
    EXPECT_EQ(SendNow(w, dir.path())["0 text"], Wire("caf\u00E9 xy  z"));
}

// The same in a Japanese set-up: Japanese goes in as it always did, and
// Latin letters that only Mac Roman holds make a field of ASCII a Mac Roman
// one instead of being lost.
TEST_F(JapaneseHostText, LatinAndJapaneseFromAnotherProgramArriveAsPasted)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    RunPasteCases(
                  {
                      {"subject", kWegSubject, "", "日本語のテスト", false, smJapanese, "日本語のテスト", ""},
                      {"latin-to", kWegTo, "", "Zo\u00EB M\u00FCller <zoe@example.org>", false, smRoman,
                       "Zo\u00EB M\u00FCller <zoe@example.org>", ""},
                      {"latin-after-japanese", kWegBody, "こんにちは ", "Zo\u00EB", false, smJapanese,
                       "こんにちは Zo", "\u00EB"},
                  },
                  "tovano-host-paste-ja");
}

// Text dropped from another program goes in as a paste of it does: by the
// script of the field under the pointer, a field of ASCII taking the one
// that holds it.  It used to go in by the set-up's script alone, the
// Japanese as "?".
TEST_F(EnglishHostText, JapaneseDroppedFromAnotherProgramArrivesAsDropped)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    const std::string dropped = "日本語のテスト";
    // Into the Subject of a new message, a field of ASCII.
    {
        WindowRef w = NewMessage();
        ASSERT_NE(w, nullptr);
        Weg *doc = WinWrtGet(w)->doc;
        WegEmt *subject = FleWegFndBid(doc, kWegSubject);
        TypeInto(w, FleWegFndBid(doc, kWegTo), "friend@example.net");
        TypeInto(w, subject, "Re ");
        gLost.clear();
        DropInto(w, subject, dropped, 3);
        EXPECT_EQ(FleWegSptGet(subject), smJapanese);
        EXPECT_EQ(Shown(subject), "Re " + dropped);
        EXPECT_EQ(gLost, "") << "nothing was left out";
        const std::string shown = Shown(subject);
        ScratchFolder dir("tovano-host-drop-ascii");
        ExpectSentAsShown(SendNow(w, dir.path()), shown, "Subject");
    }
    // Into the Shift_JIS body of a reply to Japanese mail, before its first
    // line.
    {
        WindowRef w =
            ReplyTo(MadeLetter(kJapaneseSubject, "山田太郎", "yamada@example.jp", "こんにちは。\n", "iso-2022-jp"));
        ASSERT_NE(w, nullptr);
        WegEmt *body = FleWegFndBid(WinWrtGet(w)->doc, kWegBody);
        ASSERT_EQ(FleWegSptGet(body), smJapanese);
        gLost.clear();
        DropInto(w, body, dropped + "\n", 0);
        EXPECT_EQ(gLost, "");
        EXPECT_EQ(Shown(body).rfind(dropped + "\r", 0), 0u) << Shown(body);
        const std::string shown = Shown(body);
        ScratchFolder dir("tovano-host-drop-sjis");
        EXPECT_EQ(SendNow(w, dir.path())["0 text"], Wire(shown));
    }
}

// An input method's committed text goes into the field by the field's
// script: Japanese typed into the Shift_JIS subject and body of a reply to
// Japanese mail in an English set-up is kept, and sent so.
TEST_F(EnglishHostText, JapaneseTypedIntoAJapaneseFieldIsKept)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    WindowRef w = ReplyTo(MadeLetter(kJapaneseSubject, "山田太郎", "yamada@example.jp", "こんにちは。\n", "iso-2022-jp"));
    ASSERT_NE(w, nullptr);
    Weg *doc = WinWrtGet(w)->doc;
    WegEmt *subject = FleWegFndBid(doc, kWegSubject);
    WegEmt *body = FleWegFndBid(doc, kWegBody);
    ASSERT_EQ(FleWegSptGet(subject), smJapanese);
    ASSERT_EQ(FleWegSptGet(body), smJapanese);
    TypeInto(w, subject, "（続き）");
    TypeInto(w, body, "了解しました。");
    EXPECT_EQ(gLost, "") << "nothing typed was left out";
    EXPECT_EQ(Shown(subject), "（続き）Re: " + kJapaneseSubject);
    EXPECT_EQ(Shown(body).rfind("了解しました。", 0), 0u) << Shown(body);

    const std::string shownSubject = Shown(subject), shownBody = Shown(body);
    ScratchFolder dir("tovano-host-typed-en");
    const ReadMail mail = SendNow(w, dir.path());
    ExpectSentAsShown(mail, shownSubject, "Subject");
    EXPECT_EQ(mail["0 text"], Wire(shownBody));
}

// Into a field kept in Mac Roman (it holds a letter Shift_JIS lacks) the
// note stays: the Japanese typed after it is left out and named, the rest
// kept.  (Into a field of ASCII the Japanese would be kept: the field takes
// Shift_JIS.)
TEST_F(EnglishHostText, JapaneseTypedIntoARomanFieldIsNamed)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    WindowRef w = NewMessage();
    ASSERT_NE(w, nullptr);
    Weg *doc = WinWrtGet(w)->doc;
    WegEmt *subject = FleWegFndBid(doc, kWegSubject);
    TypeInto(w, FleWegFndBid(doc, kWegTo), "friend@example.net");
    TypeInto(w, subject, "caf\u00E9");
    EXPECT_EQ(gLost, "");
    TypeInto(w, subject, "日本");
    EXPECT_EQ(gLost, "日本");
    EXPECT_EQ(FleWegSptGet(subject), smRoman);
    EXPECT_EQ(Shown(subject), "caf\u00E9");

    ScratchFolder dir("tovano-host-typed-roman");
    ExpectSentAsShown(SendNow(w, dir.path()), "caf\u00E9", "Subject");
}

// The Japanese set-up's mirror: a reply to a Latin name and subject keeps
// them in Mac Roman, and Latin letters typed there are kept too.
TEST_F(JapaneseHostText, LatinTypedIntoARomanFieldIsKept)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    WindowRef w = ReplyTo(MadeLetter(kLatinSubject, "Zo\u00EB M\u00FCller", "zoe@example.org", "See you.\n", "iso-8859-1"));
    ASSERT_NE(w, nullptr);
    WegEmt *subject = FleWegFndBid(WinWrtGet(w)->doc, kWegSubject);
    ASSERT_EQ(FleWegSptGet(subject), smRoman);
    TypeInto(w, subject, "\u00C0 bient\u00F4t! ");
    EXPECT_EQ(gLost, "");
    EXPECT_EQ(Shown(subject), "\u00C0 bient\u00F4t! Re: " + kLatinSubject);

    const std::string shown = Shown(subject);
    ScratchFolder dir("tovano-host-typed-ja");
    ExpectSentAsShown(SendNow(w, dir.path()), shown, "Subject");
}

}  // namespace
