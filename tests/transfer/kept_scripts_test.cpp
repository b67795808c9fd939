// The script a message is kept in, seen where the user sees it: the read
// window's pane and title, the Draft mailbox's rows and the compose
// window's title, each text read through the font that draws it (Shift_JIS
// for a Japanese face, Mac Roman for a Roman one), and replies and forwards
// read back from the tests' aiosmtpd by python3's email package.
//
// In an English set-up a message is kept as Japanese when only its header's
// words hold Japanese, when its body has no charset of its own but reads
// as Japanese, or when UTF-8 text stands beside a forwarded ISO-2022-JP
// message.  A draft's row draws its subject and recipient in the scripts
// its fields keep them in, in either set-up; so does the compose window's
// title.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compose_windows/compose_window.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_row_text.h"
#include "folder_windows/folder_window_events.h"
#include "read_windows/read_commands.h"
#include "platform/host/host.h"
#include "platform/quickdraw/fonts.h"
#include "platform/system/bits.h"
#include "platform/system/script.h"
#include "platform/text_engine/text_engine.h"
#include "platform/windows/windows.h"
#include "shell/font_records.h"
#include "shell/menu_commands.h"
#include "shell/read_window_record.h"
#include "shell/window_base.h"
#include "store/element_scripts.h"
#include "store/mailboxes.h"
#include "store/message_scripts.h"
#include "store/preferences.h"
#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"
#include "tests/scratch_folder.h"
#include "tests/shell/screen_probe.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "tests/transfer/smtp_account.h"

namespace {

// Items of the Message menu, as the menu table numbers them.
constexpr UInt32 kReply = 51, kForward = 54;

// Text in a script's bytes read as UTF-8: Shift_JIS as CP932, Mac Roman as
// iconv's MACINTOSH; bytes that are no character of it are left out (a
// misreading shows as other characters, or as fewer).
std::string ReadAs(const std::string &bytes, bool japanese)
{
    std::string out;
    EXPECT_TRUE(test_common::RunTool(
        {"/usr/bin/iconv", "-c", "-f", japanese ? "CP932" : "MACINTOSH", "-t", "UTF-8"}, bytes, &out));
    for (char &c : out)
        if (c == '\r')
            c = '\n';
    return out;
}

// The other way, for the ink a text should leave.
std::string Bytes(const std::string &utf8, bool japanese)
{
    std::string out;
    EXPECT_TRUE(test_common::RunTool({"/usr/bin/iconv", "-f", "UTF-8", "-t", japanese ? "CP932" : "MACINTOSH"},
                                     utf8, &out));
    return out;
}

// A read window's pane, each run read through the script of its font.
std::string PaneRead(WindowRef w)
{
    WEReference we = WinRedRfcGet(w)->we;
    const SInt32 length = WEGetTextLength(we);
    Handle text = WEGetText(we);
    std::string out;
    for (SInt32 at = 0; at < length;) {
        WERunInfo run{};
        WEGetRunInfo(at, &run, we);
        const SInt32 end = run.runEnd > at ? std::min(run.runEnd, length) : at + 1;
        if (!run.runObject)
            out += ReadAs(std::string(*text + at, size_t(end - at)), QDFontScript(run.runStyle.tsFont) == smJapanese);
        at = end;
    }
    return out;
}

// A window's title read through the script of the font it is drawn in.
std::string TitleRead(WindowRef w)
{
    Str255 title;
    GetWTitle(w, title);
    return ReadAs(std::string(reinterpret_cast<const char *>(title + 1), title[0]),
                  QDFontScript(GetWindowTitleFont(w)) == smJapanese);
}

// Letters made by python3's email package.  Each program writes the
// message's bytes to its standard output.
std::string Python(const std::string &program)
{
    std::string out;
    int status = -1;
    EXPECT_TRUE(test_common::RunPython({"-c", program}, "", &out, &status));
    EXPECT_EQ(status, 0) << out;
    return out;
}

class KeptScripts : public SendStoreTest {
protected:
    void SetUpIn(bool japanese)
    {
        SendStoreTest::SetUp();
        SetUpAs(japanese);
        WindowStartUp();
        // Messages MIME-decoded under their Subject and From lines.
        savedMime_ = global_prf->red_mime;
        savedFormatted_ = global_prf->red_fmt_header;
        savedFull_ = global_prf->red_full_header;
        std::memcpy(savedShown_, global_pf2->shown_headers, sizeof savedShown_);
        global_prf->red_mime = 1;
        global_prf->red_fmt_header = 1;
        global_prf->red_full_header = 0;
        std::memset(global_pf2->shown_headers, 0, sizeof global_pf2->shown_headers);
        for (long field : {3, 4})  // Subject, From
            BitSet(global_pf2->shown_headers, field);
    }
    void TearDown() override
    {
        global_prf->red_mime = savedMime_;
        global_prf->red_fmt_header = savedFormatted_;
        global_prf->red_full_header = savedFull_;
        std::memcpy(global_pf2->shown_headers, savedShown_, sizeof savedShown_);
        SendStoreTest::TearDown();
        FntInt();
    }
    // Sends the window's message now; what python3 reads of it.
    bool Sent(WindowRef w, ReadMail *mail)
    {
        const std::string data = SendNow(w, sink_);
        EXPECT_FALSE(data.empty()) << "nothing reached the server";
        if (data.empty())
            return false;
        sent_ = data;
        const bool read = MailRead(data, mailDir_.path(), mail);
        EXPECT_TRUE(read) << (*mail)["error"];
        return read;
    }
    // Whether the Draft mailbox's folder window shows the draft's subject
    // and recipient as `subject` and `to` in the faces of their scripts.
    void ExpectDraftRow(const TocSmr *draft, const std::string &subject, bool subjectJapanese, const std::string &to,
                        bool toJapanese)
    {
        WindowRef folder = FolderWith(draft, kMbxIdnDraft);
        ASSERT_NE(folder, nullptr);
        // No row selected: each row's text in black on white.
        for (PavQdrEmt *e = Table(kMbxIdnDraft)->tree->head; e; e = e->next)
            e->flags &= ~kTocEmtSelected;
        Table(kMbxIdnDraft)->selected = 0;
        SizeWindow(folder, 900, 200, true);
        WinFolPgw(folder);
        Pump();
        const WinFolRfc *fol = WinFolGet(folder);
        SInt32 row = -1, n = 0;
        for (auto *e = static_cast<const PavQdrEmt *>(fol->rfc.lst.topElement); e && n < fol->rfc.lst.shownRows;
             e = e->next, n++)
            if (e->data == draft)
                row = n;
        ASSERT_GE(row, 0);
        const Rect band = screen_probe::list_row(folder, row);
        const FntGbl &f = *global_fnt[kFntLst];
        const struct {
            const std::string &text;
            bool japanese;
        } texts[] = {{subject, subjectJapanese}, {to, toJapanese}};
        for (const auto &t : texts) {
            SCOPED_TRACE(t.text);
            const SInt16 font = t.japanese ? QDJapaneseFont(f.font) : QDRomanFont(f.font);
            const screen_probe::Ink ink = screen_probe::text_ink(Bytes(t.text, t.japanese), font, f.size);
            ASSERT_GT(ink.width, 0);
            EXPECT_TRUE(screen_probe::shows(band, ink))
                << "the row shows\n"
                                                        << screen_probe::ink_text(screen_probe::ink(band))
                                                        << "\nnot\n"
                                                        << screen_probe::ink_text(ink);
        }
    }
    SmtpSink sink_;
    ScratchFolder mailDir_{"tovano-kept-scripts"};
    std::string sent_;
    UInt8 savedMime_ = 0, savedFormatted_ = 0, savedFull_ = 0;
    UInt8 savedShown_[sizeof global_pf2->shown_headers] = {};
};

class EnglishKept : public KeptScripts {
protected:
    void SetUp() override { SetUpIn(false); }
};

class JapaneseKept : public KeptScripts {
protected:
    void SetUp() override { SetUpIn(true); }
};

}  // namespace

// Japanese only in the header: an ISO-2022-JP subject and a UTF-8 sender
// over an ASCII body, and over a body of undeclared 8-bit EUC-JP.  The
// message is kept as Japanese: the pane shows the subject, the sender and
// the body as Japanese, the title too, and a reply sends them so.
TEST_F(EnglishKept, JapaneseOnlyInTheHeaderReadsAndRepliesAsJapanese)
{
    REQUIRE_PYTHON_MODULE("email");
    ASSERT_NE(sink_.port(), 0u);
    const std::string header = R"(
import sys
from email.header import Header
from email.utils import formataddr
head = ('From: ' + formataddr((str(Header('山田太郎', 'utf-8')), 'yamada@example.jp')) + '\n'
        'To: owner@example.org\nSubject: ' + Header('会議', 'iso-2022-jp').encode() + '\n'
        'Date: Tue, 15 Dec 2026 09:30:00 +0900\nMessage-ID: <kept.1@example.jp>\nMIME-Version: 1.0\n')
)";
    struct Case {
        const char *what;
        std::string program;
        std::string body;  // as the window shows it
    } const cases[] = {
        {"an ASCII body",
         header + "from email.mime.text import MIMEText\n"
                  "m = MIMEText('See you at ten.\\n', 'plain', 'us-ascii')\n"
                  "sys.stdout.buffer.write(head.encode() + m.as_bytes().split(b'\\n', 1)[1])\n",
         "See you at ten."},
        {"an undeclared EUC-JP body",
         header + "sys.stdout.buffer.write(head.encode() + b'Content-Transfer-Encoding: 8bit\\n\\n' +\n"
                  "    '資料について相談させてください。\\n'.encode('euc-jp'))\n",
         "資料について相談させてください。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string letter = Python(c.program);
        ASSERT_FALSE(letter.empty());
        TocSmr *smr = InboxMessage(letter, 0);
        ASSERT_NE(smr, nullptr);
        WindowRef reader = Reader(smr);
        ASSERT_NE(reader, nullptr);
        const std::string pane = PaneRead(reader);
        EXPECT_NE(pane.find("会議"), std::string::npos) << pane;
        EXPECT_NE(pane.find("山田太郎"), std::string::npos) << pane;
        EXPECT_NE(pane.find(c.body), std::string::npos) << pane;
        EXPECT_EQ(TitleRead(reader), "会議");

        MenuCommand(reader, MnuCmdQut(kReply));
        WindowRef w = FrontOfKind(kWinKndCmp);
        ASSERT_NE(w, nullptr);
        ReadMail mail;
        ASSERT_TRUE(Sent(w, &mail));
        EXPECT_EQ(mail["header Subject"], "Re: 会議") << sent_;
        EXPECT_EQ(mail["header To"], "山田太郎 <yamada@example.jp>") << sent_;
        EXPECT_NE(mail["0 text"].find(">" + c.body), std::string::npos) << mail["0 text"];
    }
}

// UTF-8 text beside a forwarded ISO-2022-JP message: the pane shows both as
// Japanese, and Forward sends the forwarder's words as written.
TEST_F(EnglishKept, Utf8TextBesideAForwardedJapaneseMessageReadsAndForwardsAsJapanese)
{
    REQUIRE_PYTHON_MODULE("email");
    ASSERT_NE(sink_.port(), 0u);
    const std::string words = "森です。小川さんの報告書を転送します。";
    const std::string inner = "報告書の本文です。";
    const std::string letter = Python(R"(
import sys
from email.header import Header
from email.mime.message import MIMEMessage
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
from email.charset import Charset, BASE64
inner = MIMEText('報告書の本文です。\n', 'plain', 'iso-2022-jp')
inner['From'] = 'ogawa@example.jp'
inner['Subject'] = Header('報告書', 'iso-2022-jp')
utf8 = Charset('utf-8')
utf8.body_encoding = BASE64
outer = MIMEMultipart('mixed')
outer['From'] = 'mori@example.jp'
outer['To'] = 'owner@example.org'
outer['Subject'] = 'Fwd: report'
outer['Message-ID'] = '<kept.2@example.jp>'
outer.attach(MIMEText('森です。小川さんの報告書を転送します。\n', 'plain', utf8))
outer.attach(MIMEMessage(inner))
sys.stdout.buffer.write(outer.as_bytes())
)");
    ASSERT_FALSE(letter.empty());
    TocSmr *smr = InboxMessage(letter, 0);
    ASSERT_NE(smr, nullptr);
    WindowRef reader = Reader(smr);
    ASSERT_NE(reader, nullptr);
    const std::string pane = PaneRead(reader);
    EXPECT_NE(pane.find(words), std::string::npos) << pane;
    EXPECT_NE(pane.find(inner), std::string::npos) << pane;

    MenuCommand(reader, MnuCmdQut(kForward));
    WindowRef w = FrontOfKind(kWinKndCmp);
    ASSERT_NE(w, nullptr);
    TypeInto(w, FleWegFndBid(WinWrtGet(w)->doc, kWegTo), "friend@example.net");
    ReadMail mail;
    ASSERT_TRUE(Sent(w, &mail));
    std::string all;
    for (int k = 0; k < 4; k++)
        all += mail[std::to_string(k) + " text"];
    EXPECT_NE(all.find(words), std::string::npos) << sent_;
    EXPECT_NE(all.find(inner), std::string::npos) << sent_;
}

// Replies to Japanese and to Cyrillic mail, sent and left in the Draft
// mailbox: its rows draw their subjects and recipients in the Japanese face,
// as the fields keep them (Cyrillic too is Shift_JIS there).
TEST_F(EnglishKept, DraftRowsOfRepliesToJapaneseAndCyrillicMailReadAsWritten)
{
    REQUIRE_PYTHON_MODULE("email");
    ASSERT_NE(sink_.port(), 0u);
    struct Case {
        std::string subject, name, address, body, charset;
    } const cases[] = {
        {"来週の打ち合わせ", "佐藤花子", "sato@example.jp", "よろしくお願いします。\n", "iso-2022-jp"},
        {"Привет", "Иван", "ivan@example.ru", "Как дела?\n", "utf-8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subject);
        TocSmr *smr = InboxMessage(MadeLetter(c.subject, c.name, c.address, c.body, c.charset), 0);
        ASSERT_NE(smr, nullptr);
        WindowRef w = MessageCommand(smr, kReply);
        ASSERT_NE(w, nullptr);
        TocSmr *draft = WinWrtGet(w)->smr;
        ASSERT_NE(draft, nullptr);
        ReadMail mail;
        ASSERT_TRUE(Sent(w, &mail));
        EXPECT_EQ(mail["header Subject"], "Re: " + c.subject) << sent_;
        ExpectDraftRow(draft, "Re: " + c.subject, true, c.name, true);
    }
}

// The Japanese set-up: a reply to Latin-1 mail keeps its subject and
// recipient in Mac Roman; its Draft row and its window's title draw them in
// a Roman face.
TEST_F(JapaneseKept, ALatinReplysRowAndTitleReadAsWritten)
{
    REQUIRE_PYTHON_MODULE("email");
    ASSERT_NE(sink_.port(), 0u);
    // Texts without descenders, which a row of the Japanese face's height
    // leaves out of its band.
    const std::string subject = "Réunion Générale", name = "Zoë Müller";
    TocSmr *smr = InboxMessage(MadeLetter(subject, name, "zoe@example.fr", "À demain.\n", "iso-8859-1"), 0);
    ASSERT_NE(smr, nullptr);
    WindowRef w = MessageCommand(smr, kReply);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(FleWegSptGet(FleWegFndBid(WinWrtGet(w)->doc, kWegSubject)), smRoman);
    EXPECT_EQ(TitleRead(w), "Re: " + subject);
    TocSmr *draft = WinWrtGet(w)->smr;
    ASSERT_NE(draft, nullptr);
    ReadMail mail;
    ASSERT_TRUE(Sent(w, &mail));
    EXPECT_EQ(mail["header Subject"], "Re: " + subject) << sent_;
    ExpectDraftRow(draft, "Re: " + subject, false, name, false);
    EXPECT_EQ(FleTocSmrTxtSpt(draft, draft->subj), smRoman);
}

namespace {

// A letter whose Subject is 8-bit bytes no charset declares (`subject` in
// `charset`), over an ASCII body.
std::string UndeclaredSubject(const std::string &subject, const char *charset)
{
    return Python(std::string(R"(
import sys
subject = ')") + subject + "'.encode('" + charset + R"(')
sys.stdout.buffer.write(b'From: tanaka@example.jp\nTo: owner@example.org\nSubject: ' + subject +
    b'\nDate: Tue, 15 Dec 2026 09:30:00 +0900\nMessage-ID: <raw.' + str(len(subject)).encode() +
    b'@example.jp>\n\nSee you at ten.\nBring the papers.\n')
)");
}

// The pane and a copy of all of it (what other programs get) read the
// subject as one reading of its bytes, the line after it a line of its own.
void ExpectPaneAndCopy(WindowRef reader, const std::string &subject)
{
    const std::string pane = PaneRead(reader);
    EXPECT_NE(pane.find(subject + "\n"), std::string::npos) << pane;
    EXPECT_TRUE(WinRedMnuSel(reader, MnuCmdQut(22), 0));  // Select All
    EXPECT_TRUE(WinRedMnuSel(reader, MnuCmdQut(18), 0));  // Copy
    const std::string copied = Host()->clipboardText();
    EXPECT_NE(copied.find(subject + "\n"), std::string::npos) << copied;
    EXPECT_NE(copied.find("See you at ten.\nBring the papers."), std::string::npos) << copied;
}

}  // namespace

// English set-up: an undeclared Shift_JIS subject over an ASCII body counts
// its own bytes in the guess and is kept as Japanese; an undeclared UTF-8
// one is read as UTF-8.
TEST_F(EnglishKept, AnUndeclaredJapaneseSubjectIsReadAsItsBytesSay)
{
    REQUIRE_PYTHON_MODULE("email");
    ASSERT_NE(sink_.port(), 0u);
    const std::string subject = "会議の件について";
    for (const char *charset : {"shift_jis", "utf-8"}) {
        SCOPED_TRACE(charset);
        TocSmr *smr = InboxMessage(UndeclaredSubject(subject, charset), 0);
        ASSERT_NE(smr, nullptr);
        WindowRef reader = Reader(smr);
        ASSERT_NE(reader, nullptr);
        ExpectPaneAndCopy(reader, subject);
        // And a reply says the same.
        MenuCommand(reader, MnuCmdQut(kReply));
        WindowRef w = FrontOfKind(kWinKndCmp);
        ASSERT_NE(w, nullptr);
        ReadMail mail;
        ASSERT_TRUE(Sent(w, &mail));
        EXPECT_EQ(mail["header Subject"], "Re: " + subject) << sent_;
    }
}

// Japanese set-up: an undeclared UTF-8 subject is read as UTF-8, never as
// Shift_JIS bytes whose last lead byte would swallow the line end.
TEST_F(JapaneseKept, AnUndeclaredUtf8SubjectIsOneReadingEverywhere)
{
    REQUIRE_PYTHON_MODULE("email");
    ASSERT_NE(sink_.port(), 0u);
    for (const std::string subject : {"会議の件について", "資料①の確認、よろしく"}) {
        SCOPED_TRACE(subject);
        TocSmr *smr = InboxMessage(UndeclaredSubject(subject, "utf-8"), 0);
        ASSERT_NE(smr, nullptr);
        WindowRef reader = Reader(smr);
        ASSERT_NE(reader, nullptr);
        ExpectPaneAndCopy(reader, subject);
        // And a reply says the same.
        MenuCommand(reader, MnuCmdQut(kReply));
        WindowRef w = FrontOfKind(kWinKndCmp);
        ASSERT_NE(w, nullptr);
        ReadMail mail;
        ASSERT_TRUE(Sent(w, &mail));
        EXPECT_EQ(mail["header Subject"], "Re: " + subject) << sent_;
    }
}
