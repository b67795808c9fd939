// What a user in an English set-up types is what arrives: the compose
// window's fields typed as an input method delivers text, sent now to the
// tests' aiosmtpd, and read back by python3's email package.  The store keeps
// the text in Mac Roman; text that ISO-8859-1 holds goes out in it, and text
// with any character beyond it in UTF-8, labelled so, in the body and in the
// header's encoded words (each word whole UTF-8, never a character cut), and
// in an attached file's name.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_objects.h"
#include "compose_windows/compose_sending.h"
#include "compose_windows/compose_window.h"
#include "foundation/latin1_text.h"
#include "platform/events/events.h"
#include "platform/files/files.h"
#include "platform/system/roman_text.h"
#include "platform/system/script.h"
#include "shell/event_dispatch.h"
#include "shell/event_loop.h"
#include "shell/information_dialogs.h"
#include "shell/job_stand_ins.h"
#include "shell/lost_text.h"
#include "store/store_reports.h"
#include "store/preferences.h"
#include "store/templates.h"
#include "tests/common/iconv_text.h"
#include "tests/common/run_tool.h"
#include "tests/platform/events/host_script.h"
#include "tests/scratch_folder.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/compose_command.h"
#include "transfer/send_job.h"

namespace {

// Roman text as the program keeps it: Mac Roman, the Latin-1 letters it
// lacks in the codes the Latin-1 table pairs them with.
std::string MacRoman(const std::string &utf8)
{
    std::string lost;
    const std::string bytes = RomanTextFromUtf8(utf8, &lost);
    EXPECT_EQ(lost, "") << utf8;
    return bytes;
}

// What is wrong with the encoded words of a header field as sent (empty when
// nothing): each must be whole and at most 75 characters, and its own bytes
// must decode in its charset alone, so that no character is cut between
// two words; `charset` is the one every word must name.
std::string WordFaults(const std::string &message, const std::string &name, const std::string &charset)
{
    const std::string script = "import base64, binascii, email, re, sys\n"
                               "msg = email.message_from_bytes(open(sys.argv[1], 'rb').read())\n"
                               "raw = msg.get_all(sys.argv[2])[0]\n"
                               "words = re.findall(r'=\\?([^?]*)\\?([BbQq])\\?([^?]*)\\?=', raw)\n"
                               "if not words: print('no encoded word: ' + raw)\n"
                               "for cs, enc, text in words:\n"
                               "    word = '=?%s?%s?%s?=' % (cs, enc, text)\n"
                               "    if len(word) > 75: print('over 75 characters: ' + word)\n"
                               "    if cs.upper() != sys.argv[3]: print('charset %s: %s' % (cs, word))\n"
                               "    data = base64.b64decode(text) if enc in 'Bb' else "
                               "binascii.a2b_qp(text.replace('_', ' '))\n"
                               "    try: data.decode(cs)\n"
                               "    except UnicodeDecodeError: print('does not decode alone: ' + word)\n"
                               "for line in raw.split('\\n'):\n"
                               "    if len(line) > 78: print('line over 78: ' + line)\n";
    ScratchFolder dir("tovano-roman-words");
    const std::string path = dir.path() + "/message.eml";
    std::ofstream(path, std::ios::binary) << message;
    std::string output;
    const int status = TestRun({std::string(test_common::kSystemPython), "-c", script, path, name, charset}, &output);
    return status == 0 ? output : "python3: " + output;
}

class RomanTextSend : public SendStoreTest {
protected:
    void SetUp() override
    {
        SendStoreTest::SetUp();
        SetUpAs(false);
        ASSERT_EQ(FleTepInt(), 0);
        CmdSndIns();
        account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink_.port()));
    }
    // Types into the field, which then holds the text in Mac Roman.
    static void TypeKept(WindowRef w, WegEmt *field, const std::string &utf8)
    {
        TypeInto(w, field, utf8);
        EXPECT_EQ(FieldText(field), MacRoman(utf8)) << "every character typed is kept: " << utf8;
    }
    // A new message typed into its window, with a file attached when `file`
    // names one.
    WindowRef Compose(const std::string &to, const std::string &subject, const std::string &body,
                      const std::string &file = {})
    {
        WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
        if (!w)
            return nullptr;
        Pump();
        Weg *doc = WinWrtGet(w)->doc;
        TypeKept(w, FleWegFndBid(doc, kWegTo), to);
        TypeKept(w, FleWegFndBid(doc, kWegSubject), subject);
        TypeKept(w, FleWegFndBid(doc, kWegBody), body);
        if (!file.empty()) {
            HFSFlavor flavor{};
            EXPECT_EQ(PathToFSSpec(file.c_str(), &flavor.fileSpec), noErr);
            flavor.fileType = FOUR_CHAR_CODE("TEXT");
            flavor.fileCreator = FOUR_CHAR_CODE("ttxt");
            EXPECT_EQ(WinWrtWegHfsIns(nullptr, w, kWrtOfsEnd, WinWrtGet(w)->bdyFld, &flavor), noErr);
        }
        return w;
    }
    // Sends the window's message by its Send Now button; what the server
    // received.
    std::string ClickSendNow(WindowRef w)
    {
        const size_t before = sink_.Messages().size();
        EXPECT_EQ(WinWrtConBtn(w, kWrtBtnNow), 0);
        EXPECT_TRUE(RunJobs());
        EXPECT_EQ(Reports(), 0u) << "code " << LastReport();
        const auto messages = sink_.Messages();
        return messages.size() == before + 1 ? messages.back().data : std::string();
    }
    SmtpSink sink_;
};

TEST_F(RomanTextSend, WhatIsTypedArrivesInTheCharsetThatHoldsIt)
{
    ASSERT_NE(sink_.port(), 0u);
    struct Case {
        std::string to, subject, body;
        const char *charset;  // of the text part
    } cases[] = {
        {"Sigma Team <team@example.com>", "Sums \u2211", "\u2211 \u221E \u221A \u0394 \u0160\u017E", "UTF-8"},
        {"buyer@example.com", "Price in \u20AC", "12 \u20AC", "UTF-8"},
        {"\u201CTypo\u201D Graphers <type@example.com>", "Quotes \u201Chere\u201D \u2013 and \u2122",
         "\u201C \u201D \u2013 \u2014 \u2022 \u2122 \u2030 \u2020\rsecond line \u2026", "UTF-8"},
        // ISO-8859-1 holds all of it: it goes out as before, each character
        // converted from Mac Roman.
        {"J\u00F6rg M\u00FCller <j@example.com>", "Caf\u00E9 cr\u00E8me",
         "Gr\u00FC\u00DFe aus K\u00F6ln: \u00F1, \u00A9, \u00B1, \u00BF, \u00A0end", "ISO-8859-1"},
        // Latin-1 letters and signs that Mac Roman lacks, kept in the codes
        // the Latin-1 table pairs them with, go out as themselves.
        {"\u00DE\u00F3r\u00F0ur \u00DDmisson <thordur@example.is>", "18 \u00A4",
         "\u00F0 \u00FD \u00B9\u00B2\u00B3 \u00BC\u00BD\u00BE \u00D7 \u00A6 \u00D0 \u00FE", "ISO-8859-1"},
        {"plain@example.com", "Plain", "plain text", "US-ASCII"},
    };
    ScratchFolder dir("tovano-roman-send");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        WindowRef w = Compose(c.to, c.subject, c.body);
        ASSERT_NE(w, nullptr);
        const std::string data = ClickSendNow(w);
        ASSERT_FALSE(data.empty());
        ReadMail mail;
        ASSERT_TRUE(MailRead(data, dir.path(), &mail)) << mail["error"];
        EXPECT_EQ(mail["header To"], c.to) << data;
        EXPECT_EQ(mail["header Subject"], c.subject) << data;
        EXPECT_EQ(mail["rfc2047 Subject"], c.subject);
        EXPECT_EQ(mail["0 param charset"], c.charset) << data;
        // Lines end in CR LF on the wire, as python3 reads them back.
        std::string body;
        for (char ch : c.body + "\r")
            body += ch == '\r' ? std::string("\r\n") : std::string(1, ch);
        EXPECT_EQ(mail["0 text"], body) << data;
        EXPECT_EQ(mail["bare"], "0");
        EXPECT_LE(std::stoi(mail["maxline"]), 78);
        if (std::string(c.charset) == "UTF-8") {
            EXPECT_EQ(mail["0 cte"], "quoted-printable");
            EXPECT_EQ(WordFaults(data, "Subject", "UTF-8"), "");
        }
    }
}

TEST_F(RomanTextSend, LongHeadersSplitIntoWordsBetweenCharacters)
{
    ASSERT_NE(sink_.port(), 0u);
    // Two- and three-byte characters, enough for several words and lines.
    std::string subject;
    for (int i = 0; i < 8; i++)
        subject += "\u2211\u221E\u221A\u0394\u2026 \u201C\u201D\u2013\u2014 ";
    subject += "end";
    const std::string to = "\u0160ar\u017Ea \u2211igma \u221Ei \u0394elta Team of the \u201CLong\u201D Name <team@example.com>";
    WindowRef w = Compose(to, subject, "body");
    ASSERT_NE(w, nullptr);
    const std::string data = ClickSendNow(w);
    ASSERT_FALSE(data.empty());
    ScratchFolder dir("tovano-roman-long");
    ReadMail mail;
    ASSERT_TRUE(MailRead(data, dir.path(), &mail)) << mail["error"];
    EXPECT_EQ(mail["header Subject"], subject) << data;
    EXPECT_EQ(mail["header To"], to) << data;
    EXPECT_EQ(WordFaults(data, "Subject", "UTF-8"), "") << data;
    EXPECT_EQ(WordFaults(data, "To", "UTF-8"), "") << data;
    EXPECT_EQ(mail["0 param charset"], "US-ASCII");
    EXPECT_LE(std::stoi(mail["maxline"]), 78);
}

TEST_F(RomanTextSend, AnAttachedFileKeepsItsName)
{
    ASSERT_NE(sink_.port(), 0u);
    ScratchFolder files("tovano-roman-files");
    // 31 characters, the longest name a file has here: its UTF-8 form
    // takes several continuations of the parameter.
    const std::string name = "\u2211\u221E\u221A notes \u0160 \u017D \u2022 \u00BD \u0394 \u20AC \u2122 x.txt";
    const std::string path = files.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << "text of the file\n";
    WindowRef w = Compose("team@example.com", "File", "see the file", path);
    ASSERT_NE(w, nullptr);
    const std::string data = ClickSendNow(w);
    ASSERT_FALSE(data.empty());
    ScratchFolder dir("tovano-roman-attached");
    ReadMail mail;
    ASSERT_TRUE(MailRead(data, dir.path(), &mail)) << mail["error"];
    int found = -1;
    for (int n = 0; n < 10 && found < 0; n++)
        if (mail[std::to_string(n) + " filename"] == name)
            found = n;
    EXPECT_GE(found, 0) << data;
    // Each continuation of the name decodes alone.
    const std::string script = "import email, re, sys, urllib.parse\n"
                               "raw = open(sys.argv[1], 'rb').read().decode('ascii')\n"
                               "pieces = re.findall(r\"filename\\*\\d+\\*=(?:UTF-8'')?([^;\\s]+)\", raw)\n"
                               "if len(pieces) < 2: print('one piece: %r' % pieces)\n"
                               "for p in pieces:\n"
                               "    try: urllib.parse.unquote_to_bytes(p).decode('utf-8')\n"
                               "    except UnicodeDecodeError: print('cut inside a character: ' + p)\n";
    const std::string eml = dir.path() + "/sent.eml";
    std::ofstream(eml, std::ios::binary) << data;
    std::string output;
    EXPECT_EQ(TestRun({std::string(test_common::kSystemPython), "-c", script, eml}, &output), 0) << output;
    EXPECT_EQ(output, "");
}

// Typed as a person types, a character at a time with the loop idling in
// between, in both set-ups: a character the text cannot hold is left out,
// and only it.  The note naming it waits until the typing pauses, so the
// keys typed after it still reach the field, and what arrives is what the
// field holds.
TEST_F(RomanTextSend, ACharacterTheTextCannotHoldLeavesTheRestOfTheTyping)
{
    ASSERT_NE(sink_.port(), 0u);
    struct Case {
        bool japanese;
        std::string to, body;
        std::string toKept, bodyKept;  // what the fields keep (UTF-8)
        const char *lost;              // the note's text
    } cases[] = {
        {false, "\u0393\u03B9\u03CE\u03C1\u03B3\u03BF\u03C2 \u221E <giorgos@example.org>", "before \u0416 after and more",
         " \u221E <giorgos@example.org>", "before  after and more",
         "\u0393 (U+0393), \u03B9 (U+03B9), \u03CE (U+03CE), \u03C1 (U+03C1), \u03B3 (U+03B3), \u03BF (U+03BF), "
         "\u03C2 (U+03C2), \u0416 (U+0416)"},
        {true, "\u0393\u03B9\u03CE\u03C1\u03B3\u03BF\u03C2 <giorgos@example.org>", "\u03A9\u03BC\u03AD\u03B3\u03B1 caf\u00E9 and more",
         "\u0393\u03B9\u03C1\u03B3\u03BF <giorgos@example.org>", "\u03A9\u03BC\u03B3\u03B1 caf and more",
         "\u03CE (U+03CE), \u03C2 (U+03C2), \u03AD (U+03AD), \u00E9 (U+00E9)"},
    };
    // Lost characters reported, and reports shown, as the program does: the
    // note is a window that takes the front.
    const DlgInfHok savedHooks = global_dlg_inf_hok;
    DlgInfInt();
    TxtLosInt();
    struct Restore {
        DlgInfHok hooks;
        ~Restore()
        {
            global_dlg_inf_hok = hooks;
            SetLostTextHandler(nullptr);
            TxtLosClr();
        }
    } restore{savedHooks};
    ScratchFolder dir("tovano-typed-lost");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        SetUpAs(c.japanese);
        const char *script = c.japanese ? "CP932" : "MACINTOSH";
        WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        Pump();
        Weg *doc = WinWrtGet(w)->doc;
        // The program's own event loop, idling between keys as it does
        // while a person types.
        const auto loop = [] {
            EventRecord e;
            for (int i = 0; i < 10000 && (EventAvail(everyEvent, &e) || i < 3); i++)
                EvtLopOne();
        };
        const auto typeSlowly = [&](WegEmt *field, const std::string &utf8) {
            WinWrtWegClkClk(w, field);
            loop();
            for (size_t i = 0; i < utf8.size();) {
                size_t n = 1;
                while (i + n < utf8.size() && (UInt8(utf8[i + n]) & 0xC0) == 0x80)
                    n++;
                host_script::text(utf8.substr(i, n));
                loop();
                i += n;
            }
        };
        const UInt32 reportsBefore = DlgInfRptGet()->count;
        typeSlowly(FleWegFndBid(doc, kWegTo), c.to);
        typeSlowly(FleWegFndBid(doc, kWegSubject), "Typed");
        typeSlowly(FleWegFndBid(doc, kWegBody), c.body);
        EXPECT_EQ(DlgInfOpnCnt(), 0) << "no note while the typing goes on";
        EXPECT_EQ(FieldText(FleWegFndBid(doc, kWegTo)), test_common::Iconv(c.toKept, script, "UTF-8"));
        EXPECT_EQ(FieldText(FleWegFndBid(doc, kWegBody)), test_common::Iconv(c.bodyKept, script, "UTF-8"));
        // The typing pauses: the note comes, naming what was left out.
        EvtUsrRst();
        loop();
        ASSERT_EQ(DlgInfRptGet()->count, reportsBefore + 1);
        EXPECT_EQ(DlgInfRptGet()->code, kNteTextLost);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(DlgInfRptGet()->param + 1), DlgInfRptGet()->param[0]),
                  c.lost);
        EXPECT_EQ(DlgInfOpnCnt(), 1);
        DlgInfClsAll();
        reports_ = DlgInfRptGet()->count;
        SelectWindow(w);
        Pump();
        const std::string data = ClickSendNow(w);
        ASSERT_FALSE(data.empty());
        ReadMail mail;
        ASSERT_TRUE(MailRead(data, dir.path(), &mail)) << mail["error"];
        EXPECT_EQ(mail["header To"], c.toKept.substr(c.toKept[0] == ' ' ? 1 : 0)) << data;
        EXPECT_EQ(mail["0 text"], c.bodyKept + "\r\n") << data;
    }
}

}  // namespace
