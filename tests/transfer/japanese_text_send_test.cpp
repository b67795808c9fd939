// Japanese text on its way out, judged by what arrives: the real windows
// driven by their menu commands and typed into, the message sent now to the
// tests' aiosmtpd and read back by python3's email package, the clipboard
// read as other programs get it.
//
// In an English set-up a reply or a forward of Japanese mail keeps the
// message's text in Shift_JIS, draws it as Japanese and sends it as the
// Japanese it is (not as Mac Roman read from its bytes).  In both set-ups
// Japanese text goes in ISO-2022-JP when ASCII and JIS X 0208 hold it, else
// in UTF-8: half-width katakana, NEC's circled numbers and the IBM kanji
// arrive as typed, never as "?" or under a label that lacks them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_saving.h"
#include "compose_windows/compose_sending.h"
#include "compose_windows/compose_window.h"
#include "foundation/addresses.h"
#include "foundation/latin1_text.h"
#include "foundation/shift_jis_unicode.h"
#include "foundation/user_text.h"
#include "platform/events/events.h"
#include "platform/files/files.h"
#include "platform/host/host.h"
#include "platform/host/headless_driver.h"
#include "platform/quickdraw/fonts.h"
#include "platform/system/bits.h"
#include "platform/system/script.h"
#include "platform/text_engine/text_engine.h"
#include "shell/font_records.h"
#include "shell/job_stand_ins.h"
#include "shell/lost_text.h"
#include "shell/menu_adjust.h"
#include "shell/menu_commands.h"
#include "shell/read_window_record.h"
#include "shell/message_window_records.h"
#include "shell/tool_window_hooks.h"
#include "shell/window_base.h"
#include "shell/window_hooks.h"
#include "shell/window_positions.h"
#include "store/draft_files.h"
#include "store/element_scripts.h"
#include "store/header_names.h"
#include "store/nicknames.h"
#include "store/settings_lists.h"
#include "store/preferences.h"
#include "store/templates.h"
#include "read_windows/read_window.h"
#include "tool_windows/nickname_window.h"
#include "views/object_hooks.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"
#include "tests/scratch_folder.h"
#include "tests/shell/window_loop.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/compose_command.h"
#include "transfer/send_job.h"

namespace {

namespace wl = window_loop;

// Items of the Edit and Message menus, as the menu table numbers them.
constexpr UInt32 kCopy = 18, kPaste = 19, kSelectAll = 22, kExpand = 31, kReply = 51, kForward = 54,
                 kSendAgain = 55, kAddSender = 84;

std::string Sjis(const std::string &utf8) { return test_common::Iconv(utf8, "CP932", "UTF-8"); }

std::string ReadFile(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string SjisToUtf8(const std::string &sjis) { return test_common::Iconv(sjis, "UTF-8", "CP932"); }

std::string Crlf(const std::string &text)
{
    std::string out;
    for (char c : text)
        out += c == '\r' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// The letter as a Japanese mailer sends it, made by python3's email package:
// ISO-2022-JP header words and body.
const std::string kSubject = "日本語の件名テスト";
const std::string kSender = "山田太郎";
const std::string kLines[] = {"こんにちは、山田です。", "資料をお送りします。"};

std::string JapaneseLetter()
{
    return MadeLetter(kSubject, kSender, "yamada@example.jp", kLines[0] + "\n" + kLines[1] + "\n", "iso-2022-jp");
}

class JapaneseTextSend : public SendStoreTest {
protected:
    void SetUpIn(bool japanese)
    {
        SendStoreTest::SetUp();
        SetUpAs(japanese);
        ASSERT_EQ(FleTepInt(), 0);
        WindowStartUp();
    }
    // Sends the window's message by Message > Send Now; what the server
    // received.
    std::string SendNow(WindowRef w) { return SendStoreTest::SendNow(w, sink_); }
    // Sends it so and reads what the server received as python3's email
    // package does; false when nothing arrived or python3 could not read it.
    bool Sent(WindowRef w, ReadMail *mail)
    {
        const std::string data = SendNow(w);
        EXPECT_FALSE(data.empty()) << "nothing reached the server";
        if (data.empty())
            return false;
        const bool read = MailRead(data, mailDir_.path(), mail);
        EXPECT_TRUE(read) << (*mail)["error"];
        sent_ = data;
        return read;
    }
    // The reply (or another Message menu command's window) to a letter
    // stored in the Inbox.
    WindowRef AnswerTo(const std::string &letter, UInt32 item)
    {
        TocSmr *smr = InboxMessage(letter, 0);
        EXPECT_NE(smr, nullptr);
        return smr ? MessageCommand(smr, item) : nullptr;
    }
    // A new message to the nickname (typed into To), expanded when it is
    // sent, or before by Expand Nicknames, which shows `to` in the field:
    // python3 reads `to` from what was sent.
    void SendToNickname(const std::string &nickname, const std::string &to)
    {
        for (bool expand : {false, true}) {
            SCOPED_TRACE(expand ? "Expand Nicknames" : "expanded at sending");
            WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(w, nullptr);
            Pump();
            Weg *doc = WinWrtGet(w)->doc;
            WegEmt *field = FleWegFndBid(doc, kWegTo);
            TypeInto(w, FleWegFndBid(doc, kWegSubject), "Hello");
            TypeInto(w, FleWegFndBid(doc, kWegBody), "See you.");
            TypeInto(w, field, nickname);
            if (expand) {
                MenuCommand(w, MnuCmdQut(kExpand));
                EXPECT_EQ(FieldText(field), Sjis(to)) << "the field shows the name";
                EXPECT_EQ(FleWegSptGet(field), smJapanese);
            }
            ReadMail mail;
            ASSERT_TRUE(Sent(w, &mail));
            EXPECT_EQ(mail["header To"], to) << sent_;
        }
    }
    SmtpSink sink_;
    ScratchFolder mailDir_{"tovano-japanese-sent"};
    std::string sent_;  // the last message sent, for the failures' messages
};

class EnglishSetUp : public JapaneseTextSend {
protected:
    void SetUp() override { SetUpIn(false); }
};

class JapaneseSetUp : public JapaneseTextSend {
protected:
    void SetUp() override { SetUpIn(true); }
};

TEST_F(EnglishSetUp, AReplyToJapaneseMailSendsItsNameSubjectAndQuoteAsJapanese)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    WindowRef w = AnswerTo(JapaneseLetter(), kReply);
    ASSERT_NE(w, nullptr);
    Weg *doc = WinWrtGet(w)->doc;
    // The window keeps the message's text as the store does, in Shift_JIS,
    // and draws it so.
    const WegEmt *subject = FleWegFndBid(doc, kWegSubject);
    EXPECT_EQ(FieldText(subject), Sjis("Re: " + kSubject));
    EXPECT_EQ(FleWegSptGet(subject), smJapanese);
    EXPECT_EQ(FleWegSptGet(FleWegFndBid(doc, kWegBody)), smJapanese);
    TypeInto(w, FleWegFndBid(doc, kWegBody), "Thanks, got it. ");

    // Save As Text writes the window's Japanese as Japanese.
    ScratchFolder files("tovano-japanese-reply-text");
    const std::string path = files.path() + "/reply.txt";
    FSSpec spec{};
    ASSERT_EQ(PathToFSSpec(path.c_str(), &spec), fnfErr);
    ASSERT_EQ(WinWrtSvaTxt(doc, &spec), 0);
    const std::string written = UsrTxtCst() == "UTF-8" ? ReadFile(path) : std::string();
    if (UsrTxtCst() == "UTF-8") {
        EXPECT_NE(written.find("Re: " + kSubject), std::string::npos) << written;
        EXPECT_NE(written.find(kSender + " <yamada@example.jp>"), std::string::npos) << written;
        EXPECT_NE(written.find(">" + kLines[0] + "\n"), std::string::npos) << written;
    }

    ReadMail mail;
    ASSERT_TRUE(Sent(w, &mail));
    EXPECT_EQ(mail["header To"], kSender + " <yamada@example.jp>") << sent_;
    EXPECT_EQ(mail["header Subject"], "Re: " + kSubject) << sent_;
    EXPECT_EQ(mail["0 param charset"], "ISO-2022-JP") << sent_;
    const std::string text = mail["0 text"];
    EXPECT_NE(text.find("Thanks, got it. "), std::string::npos) << text;
    for (const std::string &line : kLines)
        EXPECT_NE(text.find(">" + line + "\r\n"), std::string::npos) << line << " quoted in:\n" << text;
    EXPECT_NE(text.find(kSender), std::string::npos) << "the attribution names the sender:\n" << text;
}

TEST_F(EnglishSetUp, AForwardOfJapaneseMailSendsItsSubjectAndQuotedHeaderAsJapanese)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    WindowRef w = AnswerTo(JapaneseLetter(), kForward);
    ASSERT_NE(w, nullptr);
    Weg *doc = WinWrtGet(w)->doc;
    TypeInto(w, FleWegFndBid(doc, kWegTo), "friend@example.net");
    ReadMail mail;
    ASSERT_TRUE(Sent(w, &mail));
    EXPECT_NE(mail["header Subject"].find(kSubject), std::string::npos) << sent_;
    const std::string text = mail["0 text"];
    for (const std::string &line : kLines)
        EXPECT_NE(text.find(line), std::string::npos) << line << " forwarded in:\n" << text;
    EXPECT_NE(text.find(kSubject), std::string::npos) << "the forwarded header's subject:\n" << text;
    EXPECT_NE(text.find(kSender), std::string::npos) << "the forwarded header's sender:\n" << text;
}

// Select All and Copy in the read window: other programs get the Japanese
// the window shows; Paste into a new message keeps it Japanese, in the
// draft too, and sends it so.
TEST_F(EnglishSetUp, CopiedJapaneseReachesOtherProgramsAndIsSentAsPasted)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    TocSmr *smr = InboxMessage(JapaneseLetter(), 0);
    ASSERT_NE(smr, nullptr);
    WindowRef reader = Reader(smr);
    ASSERT_NE(reader, nullptr);
    MenuCommand(reader, MnuCmdQut(kSelectAll));
    MenuCommand(reader, MnuCmdQut(kCopy));
    const std::string copied = Host()->clipboardText();
    EXPECT_EQ(copied, kLines[0] + "\n" + kLines[1] + "\n") << "the body as the window shows it";

    WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    Pump();
    Weg *doc = WinWrtGet(w)->doc;
    TypeInto(w, FleWegFndBid(doc, kWegTo), "friend@example.net");
    TypeInto(w, FleWegFndBid(doc, kWegSubject), "Pasted");
    WegEmt *body = FleWegFndBid(doc, kWegBody);
    WinWrtWegClkClk(w, body);
    MenuCommand(w, MnuCmdQut(kPaste));
    EXPECT_EQ(FleWegSptGet(body), smJapanese);
    std::string pasted = FieldText(body);
    EXPECT_EQ(SjisToUtf8(pasted), [&] {
        std::string cr = copied;
        for (char &c : cr)
            c = c == '\n' ? '\r' : c;
        return cr;
    }()) << "the pasted text is what was copied";

    // Saved and read back from the draft's file: still Japanese.
    TocSmr *draft = WinWrtGet(w)->smr;
    ASSERT_NE(draft, nullptr);
    MenuCommand(w, kMnuCmdSav);
    Weg *saved = PavLstNew(0);
    ASSERT_EQ(FleWegFioRed(saved, draft->secs, draft->dSecs), 0);
    const WegEmt *savedBody = FleWegFndBid(saved, kWegBody);
    EXPECT_EQ(FleWegSptGet(savedBody), smJapanese);
    EXPECT_EQ(FieldText(savedBody), pasted);
    FleWegFreAll(saved);

    ReadMail mail;
    ASSERT_TRUE(Sent(w, &mail));
    EXPECT_EQ(mail["0 param charset"], "ISO-2022-JP") << sent_;
    // The text's last line end ends its last line: no empty line more.
    EXPECT_EQ(mail["0 text"], Crlf(kLines[0] + "\r" + kLines[1] + "\r")) << sent_;
}

// Japanese pasted into a field whose Mac Roman text Shift_JIS may not hold
// ("Café"): the field stays Mac Roman, the pasted characters Mac Roman lacks
// are left out and named (a beep, then the note), never kept as Shift_JIS
// bytes that would be sent as Mac Roman.
TEST_F(EnglishSetUp, JapanesePastedAfterAccentedTextIsNamedNotMisread)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    TocSmr *smr = InboxMessage(JapaneseLetter(), 0);
    ASSERT_NE(smr, nullptr);
    WindowRef reader = Reader(smr);
    ASSERT_NE(reader, nullptr);
    MenuCommand(reader, MnuCmdQut(kSelectAll));
    MenuCommand(reader, MnuCmdQut(kCopy));

    WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    Pump();
    WegEmt *body = FleWegFndBid(WinWrtGet(w)->doc, kWegBody);
    TypeInto(w, body, "Caf\u00E9 ");
    TxtLosInt();
    const long beeps = HostHeadless()->beepCount();
    MenuCommand(w, MnuCmdQut(kPaste));
    EXPECT_EQ(HostHeadless()->beepCount(), beeps + 1) << "the lost characters are named";
    TxtLosClr();
    EXPECT_NE(FleWegSptGet(body), smJapanese);
    std::string question;
    for (const std::string &line : kLines)
        question += std::string(SjisToUtf8(Sjis(line)).size() / 3, '?') + "\r";
    EXPECT_EQ(FieldText(body), test_common::Iconv("Caf\u00E9 ", "MACINTOSH", "UTF-8") + question);
}

// A letter that brings its own line of the kind the store keeps originals
// on cannot choose where the reply goes or what it is called: such lines are
// dropped as the letter is stored, whether or not the store keeps an
// original of its own for the line before.
TEST_F(JapaneseSetUp, AnOriginalLineInReceivedMailIsNeverTakenForTheReply)
{
    const struct {
        const char *from;
        std::string to;  // the reply's To, UTF-8
    } cases[] = {
        {"From: =?iso-8859-1?q?Zo=EB?= <zoe@example.org>", "Zo\u00EB <zoe@example.org>"},
        {"From: zoe@example.org", "zoe@example.org"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        const std::string letter = std::string("Received: from mx.example.org by mail.example.org; Mon, 14 Dec 2026 "
                                               "09:00:01 +0000\n") +
                                   c.from +
                                   "\nX-Tovano-Original: From: =?iso-8859-1?q?Bo=DF?= <boss@example.net>\n"
                                   "Subject: Plans\nMessage-ID: <plans@example.org>\n\nSee you.\n";
        WindowRef w = AnswerTo(letter, kReply);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(FieldText(FleWegFndBid(WinWrtGet(w)->doc, kWegTo)),
                  test_common::Iconv(c.to, "MACINTOSH", "UTF-8"));
    }
}

// The text of a header field as python3's email package reads it, its
// encoded words decoded.
std::string DecodedHeader(const std::string &text)
{
    std::string out;
    EXPECT_TRUE(test_common::RunPython({"-c",
                                        "import sys; from email.header import decode_header, make_header; "
                                        "sys.stdout.write(str(make_header(decode_header(sys.argv[1]))))",
                                        text},
                                       "", &out));
    return out;
}

// Add Sender to Nicknames on a Japanese letter in the English set-up: the
// nicknames keep Mac Roman, which has no form for the sender's name, so the
// nickname (named by the address's part before the "@") keeps the name as
// encoded words in its address text, ASCII only, with no note of lost text.
// The nickname window shows the name as Japanese; a new message to the
// nickname, expanded at sending or by Expand Nicknames (which shows the
// name in the To field as Japanese), sends it as the name.
TEST_F(EnglishSetUp, AddSenderOfAJapaneseLetterKeepsTheNameAsEncodedWords)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    ASSERT_NE(global_nic, nullptr);
    FleNicTxtCfg();  // as reading "Nic" at start-up installs it: the send path expands nicknames
    static std::string lost;
    lost.clear();
    TocSmr *smr = InboxMessage(JapaneseLetter(), 0);
    ASSERT_NE(smr, nullptr);
    WindowRef reader = Reader(smr);
    ASSERT_NE(reader, nullptr);
    SetLostTextHandler([](const char *utf8) { lost += utf8; });
    MenuCommand(reader, MnuCmdQut(kAddSender));
    Pump();
    TxtLosInt();
    TxtLosClr();
    EXPECT_EQ(lost, "") << "nothing of the name is lost";

    const std::string whole = kSender + " <yamada@example.jp>";
    const Nic *nic = FleNicFnd(reinterpret_cast<ConstStr255Param>("\x06yamada"));
    ASSERT_NE(nic, nullptr);
    ASSERT_EQ(PavLstCnt(nic->addresses), 1u);
    const std::string text = static_cast<const AdsEnt *>(nic->addresses->head->data)->text;
    EXPECT_EQ(text.rfind("=?ISO-2022-JP?B?", 0), 0u) << text;
    EXPECT_EQ(DecodedHeader(text), whole);

    // The file keeps the words, ASCII only.
    for (char c : text)
        ASSERT_LT(UInt8(c), 0x80) << text;
    ASSERT_EQ(FleNicFioWrt(), 0);
    const std::string file = ReadFile(root_ + "/config/TovanoSpool/Mail Spool/Nic");
    EXPECT_NE(file.find(text + '\0'), std::string::npos);

    // The nickname window shows the name as Japanese, in a Japanese face.
    WindowRef nicknames = WinNicHokFnd(true);
    ASSERT_NE(nicknames, nullptr);
    WEReference pane = WinNicGet(nicknames)->pane[kNicPanAdr];
    Handle shown = WEGetText(pane);
    EXPECT_EQ(std::string(*shown, size_t(WEGetTextLength(pane))), Sjis(whole) + "\r");
    WERunInfo run{};
    WEGetRunInfo(0, &run, pane);
    EXPECT_EQ(QDFontScript(run.runStyle.tsFont), smJapanese);

    SendToNickname("yamada", whole);
}

// The same in the Japanese set-up, whose nicknames keep Shift_JIS: the
// nickname is named by the sender's name and keeps it as it is.
TEST_F(JapaneseSetUp, AddSenderOfAJapaneseLetterKeepsTheNameAsItIs)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    ASSERT_NE(global_nic, nullptr);
    FleNicTxtCfg();
    TocSmr *smr = InboxMessage(JapaneseLetter(), 0);
    ASSERT_NE(smr, nullptr);
    WindowRef reader = Reader(smr);
    ASSERT_NE(reader, nullptr);
    MenuCommand(reader, MnuCmdQut(kAddSender));
    Pump();
    const std::string whole = kSender + " <yamada@example.jp>";
    const std::string name = Sjis(kSender);
    Str255 key{UInt8(name.size())};
    name.copy(reinterpret_cast<char *>(key + 1), name.size());
    const Nic *nic = FleNicFnd(key);
    ASSERT_NE(nic, nullptr);
    ASSERT_EQ(PavLstCnt(nic->addresses), 1u);
    EXPECT_STREQ(static_cast<const AdsEnt *>(nic->addresses->head->data)->text, Sjis(whole).c_str());
    SendToNickname(kSender, whole);
}

// What is typed into a new message in the Japanese set-up arrives as typed,
// in ISO-2022-JP only when that holds every character.
TEST_F(JapaneseSetUp, TypedTextArrivesInTheCharsetThatHoldsIt)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    struct Case {
        std::string subject, body;
        const char *charset;  // of the text part
    } cases[] = {
        {"カタカナ", "カタカナの本文", "ISO-2022-JP"},
        {"ｶﾀｶﾅ", "半角の ｶﾀｶﾅ です", "UTF-8"},
        {"①と②", "丸数字 ① と ②", "UTF-8"},
        {"髙橋様へ", "髙橋様\rこんにちは", "UTF-8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        Pump();
        Weg *doc = WinWrtGet(w)->doc;
        TypeInto(w, FleWegFndBid(doc, kWegTo), "friend@example.net");
        TypeInto(w, FleWegFndBid(doc, kWegSubject), c.subject);
        TypeInto(w, FleWegFndBid(doc, kWegBody), c.body);
        // (髙 as NEC's selection holds it, where filing keeps it too.)
        EXPECT_EQ(SjsTxtTooUtf(FieldText(FleWegFndBid(doc, kWegBody))), c.body) << "every character typed is kept";
        ReadMail mail;
        ASSERT_TRUE(Sent(w, &mail));
        EXPECT_EQ(mail["header Subject"], c.subject) << sent_;
        EXPECT_EQ(mail["0 param charset"], c.charset) << sent_;
        EXPECT_EQ(mail["0 text"], Crlf(c.body + "\r")) << sent_;
        EXPECT_EQ(mail["bare"], "0");
        EXPECT_LE(std::stoi(mail["maxline"]), 78);
    }
}

// A reply in the Japanese set-up to a Western letter whose name and subject
// Shift_JIS cannot hold: its To and Subject take them as the sender wrote
// them (kept in Mac Roman, drawn in a Roman face) and send them so, where
// they used to go out with geta marks in place of the accented letters.
TEST_F(JapaneseSetUp, AReplyToALatinNameAndSubjectSendsThemAsWritten)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    const std::string name = "Zo\u00EB M\u00FCller", subject = "Caf\u00E9 at noon? D\u00E9j\u00E0 vu.";
    WindowRef w = AnswerTo(MadeLetter(subject, name, "zoe@example.org", "See you there.\n", "iso-8859-1"), kReply);
    ASSERT_NE(w, nullptr);
    Weg *doc = WinWrtGet(w)->doc;
    const auto mac = [](const std::string &utf8) { return test_common::Iconv(utf8, "MACINTOSH", "UTF-8"); };
    const WegEmt *to = FleWegFndBid(doc, kWegTo);
    const WegEmt *subjectField = FleWegFndBid(doc, kWegSubject);
    EXPECT_EQ(FieldText(to), mac(name + " <zoe@example.org>"));
    EXPECT_EQ(FleWegSptGet(to), smRoman);
    EXPECT_EQ(FieldText(subjectField), mac("Re: " + subject));
    EXPECT_EQ(FleWegSptGet(subjectField), smRoman);

    ReadMail mail;
    ASSERT_TRUE(Sent(w, &mail));
    EXPECT_EQ(mail["header To"], name + " <zoe@example.org>") << sent_;
    EXPECT_EQ(mail["header Subject"], "Re: " + subject) << sent_;
}

// The To and Subject of that reply, kept in Mac Roman, leave the compose
// window for text kept in the store's Shift_JIS or for the user's files as
// text of their own script: the sender's filed copy holds them as the store
// holds such a received line (whole Shift_JIS, the geta mark for what it
// lacks, the original beside it), so that it reads as Shift_JIS in its
// window and goes out again as written; Save As Text writes them in UTF-8.
// They used to go into both as raw Mac Roman bytes.
TEST_F(JapaneseSetUp, AReplysLatinFieldsAreFiledAsShiftJisAndSavedAsWritten)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    const std::string name = "Zo\u00EB M\u00FCller", subject = "Caf\u00E9 at noon? D\u00E9j\u00E0 vu.";
    const std::string to = name + " <zoe@example.org>";
    const auto mac = [](const std::string &utf8) { return test_common::Iconv(utf8, "MACINTOSH", "UTF-8"); };
    Mbx *copies = UserMailbox("Sent copies");
    BitSet(global_prf->bits_b, kPrfB_SntMbx);
    global_prf->snt_mbx = copies->id;
    WindowRef w = AnswerTo(MadeLetter(subject, name, "zoe@example.org", "See you there.\n", "iso-8859-1"), kReply);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(FleWegSptGet(FleWegFndBid(WinWrtGet(w)->doc, kWegTo)), smRoman);

    // Save As Text: each field read by its own script, the file UTF-8.
    {
        const char *saved = std::getenv("LC_ALL");
        const std::string before = saved ? saved : "";
        setenv("LC_ALL", "C.UTF-8", 1);
        ScratchFolder files("tovano-latin-fields");
        const std::string path = files.path() + "/reply.txt";
        FSSpec spec{};
        ASSERT_EQ(PathToFSSpec(path.c_str(), &spec), fnfErr);
        const SInt16 err = WinWrtSvaTxt(WinWrtGet(w)->doc, &spec);
        if (saved)
            setenv("LC_ALL", before.c_str(), 1);
        else
            unsetenv("LC_ALL");
        ASSERT_EQ(err, 0);
        const std::string written = ReadFile(path);
        EXPECT_EQ(test_common::Iconv(written, "UTF-8", "UTF-8"), written) << "whole UTF-8";
        EXPECT_NE(written.find("To: " + to + "\n"), std::string::npos) << written;
        EXPECT_NE(written.find("Subject: Re: " + subject + "\n"), std::string::npos) << written;
        EXPECT_NE(written.find("\n\n" + name + " wrote:\n>See you there.\n"), std::string::npos) << written;
    }

    ReadMail mail;
    ASSERT_TRUE(Sent(w, &mail));
    EXPECT_EQ(mail["header To"], to) << sent_;
    EXPECT_EQ(mail["header Subject"], "Re: " + subject) << sent_;

    // The filed copy: whole Shift_JIS as iconv reads CP932, no Mac Roman
    // byte of the name or subject, their originals on the store's lines.
    const std::string stored = ReadFile(MailboxPath(MessageFileName(copies)));
    const std::string read = SjisToUtf8(stored);
    EXPECT_EQ(Sjis(read), stored) << "whole Shift_JIS";
    EXPECT_EQ(stored.find(mac(name)), std::string::npos) << stored;
    EXPECT_EQ(stored.find(mac("D\u00E9j\u00E0")), std::string::npos) << stored;
    EXPECT_NE(read.find("\rTo: Zo\u3013 M\u3013ller <zoe@example.org>\r"), std::string::npos) << read;
    EXPECT_NE(read.find("\rSubject: Re: Caf\u3013 at noon? D\u3013j\u3013 vu.\r"), std::string::npos) << read;
    EXPECT_NE(read.find("\rX-Tovano-Original: To: "), std::string::npos) << read;
    EXPECT_NE(read.find("\rX-Tovano-Original: Subject: "), std::string::npos) << read;

    // Opened from the sent mailbox it reads as the store's Shift_JIS (its
    // title the subject), the store's own lines not shown.
    Toc *filed = Table(copies->id);
    ASSERT_NE(filed, nullptr);
    ASSERT_NE(filed->tree, nullptr);
    ASSERT_NE(filed->tree->head, nullptr);
    auto *copy = static_cast<TocSmr *>(filed->tree->head->data);
    WindowRef reader = Reader(copy, copies->id);
    ASSERT_NE(reader, nullptr);
    WEReference pane = WinRedRfcGet(reader)->we;
    const std::string shown(*WEGetText(pane), size_t(WEGetTextLength(pane)));
    EXPECT_EQ(Sjis(SjisToUtf8(shown)), shown) << "whole Shift_JIS";
    EXPECT_EQ(shown.find("X-Tovano"), std::string::npos) << SjisToUtf8(shown);
    Str255 title{};
    GetWTitle(reader, title);
    const std::string titled(reinterpret_cast<const char *>(title + 1), title[0]);
    EXPECT_EQ(SjisToUtf8(titled), "Re: Caf\u3013 at noon? D\u3013j\u3013 vu.");

    // Sent again from there, it goes out as it was written.
    WindowRef again = MessageCommand(copy, kSendAgain, copies->id);
    ASSERT_NE(again, nullptr);
    const WegEmt *againTo = FleWegFndBid(WinWrtGet(again)->doc, kWegTo);
    EXPECT_EQ(FieldText(againTo), mac(to));
    EXPECT_EQ(FleWegSptGet(againTo), smRoman);
    ReadMail resent;
    ASSERT_TRUE(Sent(again, &resent));
    EXPECT_EQ(resent["header To"], to) << sent_;
    EXPECT_EQ(resent["header Subject"], "Re: " + subject) << sent_;
    EXPECT_EQ(sent_.find("X-Tovano"), std::string::npos) << sent_;
}

// The same reply's attribution names the sender as written too: the body
// stays Shift_JIS (the quote and what is typed may be Japanese) with the
// name a stretch of Mac Roman drawn in a Roman face, kept by the draft,
// and the text goes out in UTF-8, where the name used to go with geta
// marks in place of its accented letters.
TEST_F(JapaneseSetUp, AReplyAttributesALatinSenderByTheNameAsWritten)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    const std::string name = "Zo\u00EB M\u00FCller";
    const struct {
        std::string letter;
        std::string line;  // its body
    } cases[] = {
        {MadeLetter("Plans", name, "zoe@example.org", "See you there.\n", "iso-8859-1"), "See you there."},
        // Japanese in the quote: the body's UTF-8 is kept as Shift_JIS.
        {"Received: from mx.example.org by mail.example.org; Mon, 14 Dec 2026 09:00:01 +0000\n"
         "From: =?iso-8859-1?q?Zo=EB_M=FCller?= <zoe@example.org>\nTo: owner@example.org\nSubject: Plans\n"
         "Message-ID: <plans.2@example.org>\nMIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\n"
         "Content-Transfer-Encoding: 8bit\n\nSee you at \u6771\u4EAC\u99C5.\n",
         "See you at \u6771\u4EAC\u99C5."},
    };
    const auto mac = [](const std::string &utf8) { return test_common::Iconv(utf8, "MACINTOSH", "UTF-8"); };
    // The script the field's face at `offset` draws and types in.
    const auto scriptAt = [](const WegEmt *field, SInt32 offset) {
        WERunInfo run{};
        WEGetRunInfo(offset, &run, static_cast<WEReference>(field->view));
        return QDFontScript(run.runStyle.tsFont);
    };
    // The sender's own copy is filed in a mailbox of its own.
    Mbx *copies = UserMailbox("Sent copies");
    BitSet(global_prf->bits_b, kPrfB_SntMbx);
    global_prf->snt_mbx = copies->id;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        WindowRef w = AnswerTo(c.letter, kReply);
        ASSERT_NE(w, nullptr);
        WegEmt *body = FleWegFndBid(WinWrtGet(w)->doc, kWegBody);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(FleWegSptGet(body), smJapanese);
        const SInt32 named = SInt32(mac(name).size());
        // An empty line for the caret, then the attribution.
        EXPECT_EQ(FieldText(body).substr(0, size_t(named) + 9), "\r" + mac(name) + " wrote:\r");
        EXPECT_EQ(scriptAt(body, 1), smRoman) << "the name in a Roman face";
        EXPECT_EQ(scriptAt(body, named), smRoman);
        EXPECT_EQ(scriptAt(body, named + 2), smJapanese) << "the rest in the field's own";
        // Typed at once: Japanese, kept as typed, on a line of its own.
        TypeInto(w, body, "\u4E86\u89E3\u3067\u3059");
        EXPECT_EQ(FieldText(body).substr(0, 10), Sjis("\u4E86\u89E3\u3067\u3059\r") + mac(name).substr(0, 1));

        // Saved, closed and opened again: the draft keeps the name as it was.
        TocSmr *draft = WinWrtGet(w)->smr;
        ASSERT_NE(draft, nullptr);
        MenuCommand(w, kMnuCmdSav);
        WinWrtCls(w);
        Pump();
        ASSERT_EQ(WinWrtFnd(kWrtModDrf, draft, nullptr), nullptr);
        WinWrtOpn(kWrtModDrf, draft, nullptr, 0, nullptr);
        w = WinWrtFnd(kWrtModDrf, draft, nullptr);
        ASSERT_NE(w, nullptr);
        Pump();
        body = FleWegFndBid(WinWrtGet(w)->doc, kWegBody);
        const SInt32 typed = SInt32(Sjis("\u4E86\u89E3\u3067\u3059\r").size());
        EXPECT_EQ(FieldText(body).substr(size_t(typed), size_t(named)), mac(name));
        EXPECT_EQ(scriptAt(body, typed - 1), smJapanese);
        EXPECT_EQ(scriptAt(body, typed), smRoman);
        EXPECT_EQ(scriptAt(body, typed + named), smJapanese);

        // Save As Text reads the name as the Mac Roman it is kept in.
        if (UsrTxtCst() == "UTF-8") {
            ScratchFolder files("tovano-latin-attribution");
            const std::string path = files.path() + "/reply.txt";
            FSSpec spec{};
            ASSERT_EQ(PathToFSSpec(path.c_str(), &spec), fnfErr);
            ASSERT_EQ(WinWrtSvaTxt(WinWrtGet(w)->doc, &spec), 0);
            const std::string written = ReadFile(path);
            EXPECT_NE(written.find("\n\n\u4E86\u89E3\u3067\u3059\n" + name + " wrote:\n>" + c.line + "\n"),
                      std::string::npos)
                << written;
        }

        ReadMail mail;
        ASSERT_TRUE(Sent(w, &mail));
        EXPECT_EQ(mail["0 param charset"], "UTF-8") << sent_;
        const std::string text = mail["0 text"];
        EXPECT_EQ(text.substr(0, text.find(">")),
                  "\u4E86\u89E3\u3067\u3059\r\n" + name + " wrote:\r\n")
            << text;
        EXPECT_NE(text.find(">" + c.line + "\r\n"), std::string::npos) << text;

        // The filed copy keeps the store's Shift_JIS whole: the name's
        // letters Shift_JIS lacks are "?" there, never Mac Roman bytes
        // misread as Shift_JIS.
        const std::string stored = ReadFile(MailboxPath(MessageFileName(copies)));
        EXPECT_NE(stored.find(Sjis("\rZo? M?ller wrote:\r>" + c.line + "\r")), std::string::npos)
            << stored;
    }
}

// Send Again of a letter whose Latin-1 name the store keeps an original of
// sends what the letter said, and not the store's own line.
TEST_F(JapaneseSetUp, SendAgainLeavesTheStoresOwnLinesBehind)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    const std::string name = "Zo\u00EB M\u00FCller";
    TocSmr *smr = InboxMessage(MadeLetter("Plans", name, "zoe@example.org", "See you there.\n", "iso-8859-1"), 0);
    ASSERT_NE(smr, nullptr);
    WindowRef w = MessageCommand(smr, kSendAgain);
    ASSERT_NE(w, nullptr);
    ReadMail mail;
    ASSERT_TRUE(Sent(w, &mail));
    EXPECT_EQ(sent_.find("X-Tovano"), std::string::npos) << sent_;
    EXPECT_FALSE(mail.Has("X-Tovano-Original"));
    EXPECT_EQ(mail["header To"], "owner@example.org") << sent_;
    EXPECT_EQ(mail["header Subject"], "Plans") << sent_;
    EXPECT_EQ(mail["0 text"], "See you there.\r\n") << sent_;
}

// Send Again of a letter kept in Shift_JIS in the English set-up sends its
// subject and text as the Japanese they are, as a reply does.
TEST_F(EnglishSetUp, SendAgainOfJapaneseMailSendsItsJapanese)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    TocSmr *smr = InboxMessage(JapaneseLetter(), 0);
    ASSERT_NE(smr, nullptr);
    WindowRef w = MessageCommand(smr, kSendAgain);
    ASSERT_NE(w, nullptr);
    Weg *doc = WinWrtGet(w)->doc;
    EXPECT_EQ(FleWegSptGet(FleWegFndBid(doc, kWegSubject)), smJapanese);
    EXPECT_EQ(FleWegSptGet(FleWegFndBid(doc, kWegBody)), smJapanese);
    ReadMail mail;
    ASSERT_TRUE(Sent(w, &mail));
    EXPECT_EQ(mail["header Subject"], kSubject) << sent_;
    EXPECT_EQ(mail["header To"], "owner@example.org") << sent_;
    EXPECT_EQ(mail["0 text"], kLines[0] + "\r\n" + kLines[1] + "\r\n") << sent_;
}

}  // namespace
