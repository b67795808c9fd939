// Whole messages as the send job prepares them (generated fields, sending
// copy, recipients, ISO-2022-JP, encoded words, folding, CR LF), sent to the
// tests' aiosmtpd server and read back by python3's email package, nkf,
// qprint, hexbin, unar and lsar: what a reader decodes is what was typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "foundation/latin1_text.h"
#include "foundation/text_utils.h"
#include "platform/system/script.h"
#include "store/attachment_aliases.h"
#include "store/document_completion.h"
#include "store/draft_text.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "tests/scratch_folder.h"
#include "tests/shell/window_loop.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/net_job.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/smtp_account.h"
#include "transfer/body_attachments.h"
#include "transfer/generated_headers.h"
#include "transfer/outgoing_headers.h"
#include "transfer/send_hook.h"
#include "transfer/send_state.h"
#include "transfer/smtp_message.h"

namespace wl = window_loop;

namespace {

struct Field {
    SInt16 titleKind;
    const char *name;
    std::string value;
};

// A file to attach, made in the spool's "Temporary" folder.
struct AtaFile {
    std::string name;  // in the file names' script
    std::string data, rsrc;
    OSType type = FOUR_CHAR_CODE("TEXT");
    OSType creator = FOUR_CHAR_CODE("ttxt");
};

// The send job's preparation of one message and its SMTP dialogue, as the
// job runs them: analysis, generated fields, the sending copy, recipients,
// header conversion, then the dialogue.
SInt16 SendDocument(WindowRef window, Weg *doc)
{
    SndMsg *msg = ThrSndMsg(window);
    UInt32 bytes = 0, charset = 1;
    Boolean eightBit = 0;
    FleWegAna(doc, &bytes, &eightBit, &charset);
    *msg = SndMsg{};
    msg->attachmentBytes = bytes;
    msg->eightBit = eightBit;
    msg->charset = SInt16(charset);
    msg->multipart = ThrCmdSndHasAta(FleWegFndBid(doc, kWegBody), FleWegFndBid(doc, kWegFooter));
    const GenMsg gen{msg->multipart, eightBit, SInt16(charset), "Tovano test"};
    ThrCmdSndHedDel(doc);
    if (SInt16 err = ThrCmdSndHed(doc, &gen, msg->boundary))
        return err;
    Weg *copy = nullptr;
    if (SInt16 err = FleWegGenSchAll(&copy, doc))
        return err;
    PavLst *list = PavLstNew(0);
    SInt16 err = ThrCmdSndBlk(copy, false);
    if (!err)
        err = FleWegAdrGet(list, copy);
    if (!err && charset == kSndChrJpn)
        err = ThrCmdSndKnj(copy);
    if (!err)
        err = ThrCmdSndMim(copy, SInt16(charset));
    if (!err)
        err = ThrCmdSndBlk(copy, true);
    if (!err)
        err = ThrCmdSndCrl(copy);
    std::vector<const AdsEnt *> recipients;
    for (PavLstEmt *l = list->head; l; l = l->next)
        recipients.push_back(static_cast<const AdsEnt *>(l->data));
    if (!err)
        err = ThrCmdSndSmt(window, recipients.data(), UInt32(recipients.size()), copy, 0);
    PavLstFre(list, PavLstFreEmt, 0);
    FleWegFreAll(copy);
    return err;
}

std::string Utf8FromSjis(const std::string &sjis, const std::string &dir) { return Nkf({"-S", "-w", "-x"}, sjis, dir); }

class OutgoingMessage : public ::testing::Test {
protected:
    void SetUp() override
    {
        wl::fresh();
        account_ = std::make_unique<SmtpAccount>();
        const char *config = std::getenv("XDG_CONFIG_HOME");
        savedConfig_ = config ? config : "";
        setenv("XDG_CONFIG_HOME", (spool_ / "config").c_str(), 1);
        ASSERT_EQ(FleDirInt(), 0);
        ASSERT_EQ(LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129), 0);
        SmtEncHokIns();
        DlgInfPrmClr();
        doc_ = PavLstNew(0);
    }
    void TearDown() override
    {
        FleWegFreAll(doc_);
        global_enc_hok = FleEncHok{};
        gLatin1ToMacTable = nullptr;
        gMacToLatin1Table = nullptr;
        ResetSystemLanguageFromLocale();
        setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
        FleDirInt();  // the spool again where the other tests expect it
        account_.reset();
        DlgInfPrmClr();
        wl::clear();
    }

    WegEmt *Add(SInt16 kind, UInt8 title, const std::string &text)
    {
        WegEmt *e = FleWegNew(kind, title, 0);
        if (!text.empty())
            PtrToHand(text.data(), &e->text, long(text.size()));
        PavLstCat(doc_, e, 0);
        return e;
    }
    // The header fields (in kind order), then the body and the footer.
    void Compose(const std::vector<Field> &fields, const std::string &body, const std::string &footer,
                 UInt32 charset = kSndChrLtn)
    {
        for (const Field &f : fields) {
            Add(f.titleKind, 1, f.name);
            Add(SInt16(f.titleKind + 1), 0, f.value);
        }
        body_ = Add(kWegBody, 0, body);
        footer_ = Add(kWegFooter, 0, footer);
        FleWegOptChrSet(body_, charset);
    }
    // Attaches the file to the element: an alias in "Attachments", the
    // object's record and a marker at the end of the text.
    void Attach(WegEmt *e, const AtaFile &f)
    {
        FSSpec spec;
        std::vector<unsigned char> name(1, UInt8(f.name.size()));
        name.insert(name.end(), f.name.begin(), f.name.end());
        FSMakeFSSpec(global_fle->vRefNum, global_fle->dirTemporary, name.data(), &spec);
        ASSERT_EQ(FSpCreate(&spec, f.creator, f.type, FileNameScript()), noErr) << f.name;
        for (int fork = 0; fork < 2; fork++) {
            const std::string &bytes = fork ? f.rsrc : f.data;
            if (bytes.empty())
                continue;
            SInt16 ref;
            ASSERT_EQ(fork ? FSpOpenRF(&spec, fsWrPerm, &ref) : FSpOpenDF(&spec, fsWrPerm, &ref), noErr);
            long n = long(bytes.size());
            EXPECT_EQ(FSWrite(ref, &n, bytes.data()), noErr);
            FSClose(ref);
        }
        FleHfs record{f.type, f.creator, 0, spec};
        FSSpec alias;
        ASSERT_EQ(FleAliNew(&alias, &record), 0);
        record.fileSpec = alias;
        Handle data = NewHandle(kFleHfsSiz);
        FleHfsPut(&record, data);
        if (!e->objects)
            e->objects = PavLstNew(0);
        PavLstCat(e->objects, data, kWegObjHfs);
        TxtHdlCat(e->text ? e->text : (e->text = NewHandle(0)), "\x01", 1);
    }
    // Sends the document; the message as the server kept it.
    SInt16 Send(SmtpSink &sink, SinkMessage *kept)
    {
        account_->SetText(kAcoTxtSmt, LocalServer(sink.port()));
        SInt16 err = -1;
        NetJob job;
        job.mode = kPgsModSnd;
        job.body = [&](WindowRef w) { err = SendDocument(w, doc_); };
        EXPECT_TRUE(RunNetJob(job));
        std::vector<SinkMessage> got = sink.Messages();
        if (!err && got.size() == 1)
            *kept = got[0];
        else
            EXPECT_TRUE(err || got.size() == 1) << "one message kept";
        return err;
    }
    // Sends and reads the message back; checks what every message must be.
    void SendAndRead(ReadMail *mail, SinkMessage *kept = nullptr)
    {
        SmtpSink sink;
        SinkMessage message;
        ASSERT_EQ(Send(sink, &message), 0);
        ASSERT_TRUE(MailRead(message.data, spool_.path(), mail)) << (*mail)["error"];
        EXPECT_EQ((*mail)["bare"], "0") << "no bare CR or LF";
        EXPECT_LE(std::stoul((*mail)["maxline"]), 998u);
        EXPECT_FALSE((*mail)["date"].empty()) << "the Date parses";
        EXPECT_FALSE(mail->Has("Bcc"));
        if (kept)
            *kept = message;
    }

    std::unique_ptr<SmtpAccount> account_;
    ScratchFolder spool_{"tovano-outgoing"};
    std::string savedConfig_;
    Weg *doc_ = nullptr;
    WegEmt *body_ = nullptr;
    WegEmt *footer_ = nullptr;
};

std::string Subject(const ReadMail &mail) { return mail["header Subject"]; }

}  // namespace

TEST_F(OutgoingMessage, AsciiMessageReadsAsTyped)
{
    const std::string subject =
        "A subject long enough to run past the width of one line of a header, " + std::string(120, 'w') + " and on";
    Compose({{0, "To:", "a@example.com, B Person <b@example.net>"},
             {2, "Cc:", "c@example.com"},
             {4, "Bcc:", "hidden@example.org"},
             {6, "Subject:", subject},
             {8, "From:", "Taro Yamada <taro@example.jp>"},
             {18, "References:", "<one@example.com>\r<two@example.com>\r<three@example.com>"}},
            "Hello,\r.a line with a dot\r..two\r.\r\rbye", "-- \rsig");
    SinkMessage kept;
    ReadMail mail;
    SendAndRead(&mail, &kept);
    EXPECT_EQ(Subject(mail), subject);
    EXPECT_EQ(mail["header From"], "Taro Yamada <taro@example.jp>");
    EXPECT_EQ(mail["header To"], "a@example.com, B Person <b@example.net>");
    EXPECT_EQ(mail["header References"], "<one@example.com>\t<two@example.com>\t<three@example.com>");
    EXPECT_EQ(mail["header Content-Type"], "text/plain; charset=\"US-ASCII\"");
    EXPECT_FALSE(mail.Has("MIME-Version"));
    EXPECT_EQ(mail["0 text"], "Hello,\r\n.a line with a dot\r\n..two\r\n.\r\n\r\nbye\r\n-- \r\nsig\r\n");
    EXPECT_EQ(kept.from, "taro@example.jp");
    EXPECT_EQ(kept.to,
              (std::vector<std::string>{"a@example.com", "b@example.net", "c@example.com", "hidden@example.org"}));
}

TEST_F(OutgoingMessage, OnlyBccRecipientsLeaveNoAddressLines)
{
    Compose({{4, "Bcc:", "x@example.org, y@example.org"}, {6, "Subject:", "blind"}, {8, "From:", "me@example.jp"}},
            "text", "");
    SinkMessage kept;
    ReadMail mail;
    SendAndRead(&mail, &kept);
    EXPECT_FALSE(mail.Has("To"));
    EXPECT_FALSE(mail.Has("Cc"));
    EXPECT_EQ(kept.to, (std::vector<std::string>{"x@example.org", "y@example.org"}));
}

TEST_F(OutgoingMessage, LatinTextIsQuotedPrintableAndItsHeadersQWords)
{
    // Mac Roman: 0x8E e-acute, 0x8A a-umlaut, 0x9A o-umlaut, 0xA7 sharp s.
    const std::string name = "J\x8Er\x9Ame M\x8A\xA7ler-L\x8Angname \x83xtra\x9A"
                             "dinaire v\x9An S\x9F"
                             "d und zu Gro\xA7"
                             "bergen-Schlo\xA7stadt";
    Compose({{0, "To:", "a@example.com"}, {6, "Subject:", "Caf\x8E cr\x8A me"}, {8, "From:", name + " <j@example.de>"}},
            "Caf\x8E\r.\x8A\r" + std::string(100, 'x') + "\x9A", "");
    SinkMessage kept;
    ReadMail mail;
    SendAndRead(&mail, &kept);
    EXPECT_EQ(Subject(mail), "Caf\xC3\xA9 cr\xC3\xA4 me");
    const std::string typed = "J\xC3\xA9r\xC3\xB6me M\xC3\xA4\xC3\x9Fler-L\xC3\xA4ngname \xC3\x89xtra\xC3\xB6"
                              "dinaire v\xC3\xB6n S\xC3\xBC"
                              "d und zu Gro\xC3\x9F"
                              "bergen-Schlo\xC3\x9Fstadt";
    EXPECT_EQ(mail["rfc2047 From"], typed + " <j@example.de>");
    // The address parser of python3 puts a blank between the encoded words
    // of a name; the words themselves stay whole.
    EXPECT_EQ(std::regex_replace(mail["header From"], std::regex(" +"), " "), typed + " <j@example.de>");
    // The From's Q words go on continuation lines that begin with a TAB.
    EXPECT_NE(kept.data.find("?=\r\n\t=?ISO-8859-1?Q?"), std::string::npos) << kept.data.substr(0, 600);
    EXPECT_EQ(mail["0 cte"], "quoted-printable");
    EXPECT_EQ(mail["0 param charset"], "ISO-8859-1");
    EXPECT_EQ(mail["0 text"], "Caf\xC3\xA9\r\n.\xC3\xA4\r\n" + std::string(100, 'x') + "\xC3\xB6\r\n");
    // qprint reads the same bytes out of the body.
    std::string latin = "Caf\xE9\n.\xE4\n" + std::string(100, 'x') + "\xF6\n";
    EXPECT_EQ(ToolOn({"qprint", "-d"}, mail.File("0 raw"), spool_.path()), latin);
    EXPECT_TRUE(mail.Has("MIME-Version"));
}

TEST_F(OutgoingMessage, JapaneseTextIsIso2022JpAndItsHeadersBWords)
{
    SetSystemLanguage(langJapanese);
    // "日本語の件名" and half-width katakana "ｶﾅ", then a long run.
    const std::string kanji = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x8C\x8F\x96\xBC";
    std::string longSubject;
    for (int i = 0; i < 30; i++)
        longSubject += kanji;
    const std::string bodyLine = "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD";  // こんにちは
    std::string longLine;
    for (int i = 0; i < 150; i++)
        longLine += bodyLine + " ";
    Compose({{0, "To:", "\x8E\xF3\x90\x4D\x8E\xD2 <r@example.jp>"},
             {6, "Subject:", kanji + " \xB6\xC5 " + longSubject},
             {8, "From:", "\x8E\x52\x93\x63 \x91\xBE\x98\x59 <taro@example.jp>"}},
            bodyLine + "\r.\xB6\xC5\r" + longLine, "\x8F\x90\x96\xBC", kSndChrJpn);
    SinkMessage kept;
    ReadMail mail;
    SendAndRead(&mail, &kept);
    const std::string dir = spool_.path();
    // Readers decode the words to the typed text; half-width kana are "?".
    EXPECT_EQ(Subject(mail), Utf8FromSjis(kanji + " ?? " + longSubject, dir));
    EXPECT_EQ(mail["header From"], Utf8FromSjis("\x8E\x52\x93\x63 \x91\xBE\x98\x59", dir) + " <taro@example.jp>");
    EXPECT_EQ(mail["header To"], Utf8FromSjis("\x8E\xF3\x90\x4D\x8E\xD2", dir) + " <r@example.jp>");
    EXPECT_EQ(mail["0 param charset"], "ISO-2022-JP");
    EXPECT_EQ(mail["0 cte"], "7bit");
    // The long subject is folded into several words on continuation lines.
    EXPECT_NE(kept.data.find("?=\r\n\t=?ISO-2022-JP?B?"), std::string::npos);
    // The body: nkf makes Shift_JIS of it again; the long line comes in
    // pieces, each within SMTP's limit.
    const std::string expected = bodyLine + "\r\n.??\r\n" + longLine + "\r\n\x8F\x90\x96\xBC\r\n";
    const std::string back = Nkf({"-J", "-s"}, mail.File("0 raw"), dir);
    EXPECT_EQ(back.substr(0, bodyLine.size() + 7), bodyLine + "\r\n.??\r\n");
    auto unbroken = [](std::string s) {
        for (size_t at; (at = s.find("\r\n")) != std::string::npos;)
            s.erase(at, 2);
        return s;
    };
    EXPECT_EQ(unbroken(back), unbroken(expected));
    EXPECT_GT(std::count(back.begin(), back.end(), '\n'), 4);
    EXPECT_EQ(unbroken(mail["0 text"]), unbroken(Utf8FromSjis(expected, dir)));
}
