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
#include "store/preferences.h"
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
#include "transfer/send_job.h"
#include "transfer/send_state.h"
#include "transfer/smtp_message.h"
#include "tests/common/required_tools.h"

namespace wl = window_loop;

namespace {

// One header line to compose. The title goes in an element of kind titleKind and the value in one
// of titleKind + 1, so titleKind 6 puts "Subject:" in kind 6 and its text in kind 7.
struct Field {
    SInt16 titleKind;
    const char *name;
    std::string value;
};

// A file to attach, made in the spool's "Temporary" folder.
struct AtaFile {
    std::string name;  // in the file names' script
    // Attach does not open a fork whose bytes are empty, so an empty rsrc gives a file without
    // resource fork data.
    std::string data, rsrc;
    OSType type = FOUR_CHAR_CODE("TEXT");
    OSType creator = FOUR_CHAR_CODE("ttxt");
};

// Shift_JIS in, UTF-8 out; -x keeps half-width katakana as they are instead of widening them, so
// the result compares exactly with the typed text.
std::string Utf8FromSjis(const std::string &sjis, const std::string &dir) { return Nkf({"-S", "-w", "-x"}, sjis, dir); }

// Gives a test its own spool, SMTP account and empty document. A test calls Compose first, then
// Attach for any files, then Send or SendAndRead. The document holds the elements; body_ and
// footer_ merely point into it and are stale once doc_ is freed, until the next Compose sets them
// again.
class OutgoingMessage : public ::testing::Test {
protected:
    void SetUp() override
    {
        wl::fresh();
        account_ = std::make_unique<SmtpAccount>();
        // The value is copied because the setenv below may overwrite what getenv points to. A
        // variable that was not set is kept as an empty string, which the XDG standard treats like
        // an unset one.
        const char *config = std::getenv("XDG_CONFIG_HOME");
        savedConfig_ = config ? config : "";
        // This must come before FleDirInt, which then sets up the spool's folders under the
        // scratch folder and not in the user's own configuration.
        setenv("XDG_CONFIG_HOME", (spool_ / "config").c_str(), 1);
        ASSERT_EQ(FleDirInt(), 0);
        // The tests type Latin text in Mac Roman and expect ISO-8859-1 or UTF-8 back, so the
        // mapping tables have to be there before anything is composed or sent.
        ASSERT_EQ(LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129), 0);
        SmtEncHokIns();
        DlgInfPrmClr();
        doc_ = PavLstNew(0);
    }
    void TearDown() override
    {
        // Frees body_ and footer_ too, as they are elements of this document.
        FleWegFreAll(doc_);
        global_enc_hok = FleEncHok{};
        gLatin1ToMacTable = nullptr;
        gMacToLatin1Table = nullptr;
        // The Japanese tests change the language. Undoing it here also covers a test that a failed
        // ASSERT ended before its own reset.
        ResetSystemLanguageFromLocale();
        setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
        EXPECT_EQ(FleDirInt(), 0);  // the spool again where the other tests expect it
        // Goes before wl::clear, the reverse of SetUp, where the account is made after wl::fresh.
        account_.reset();
        DlgInfPrmClr();
        wl::clear();
    }

    // Appends one element to doc_ and returns it for further changes; doc_ keeps it, so the caller
    // must not free it. Empty text leaves e->text as FleWegNew made it, which is why Attach checks
    // for a missing handle.
    WegEmt *Add(SInt16 kind, UInt8 title, const std::string &text)
    {
        WegEmt *e = FleWegNew(kind, title, 0);
        if (!text.empty()) {
            EXPECT_EQ(PtrToHand(text.data(), &e->text, long(text.size())), noErr);
        }
        EXPECT_EQ(PavLstCat(doc_, e, 0), 0);
        return e;
    }
    // The header fields (in kind order), then the body and the footer.
    void Compose(const std::vector<Field> &fields, const std::string &body, const std::string &footer,
                 UInt32 charset = kSndChrLtn)
    {
        // Nothing sorts the elements here: they stand in the document in the order given, so the
        // caller lists the fields by rising kind.
        for (const Field &f : fields) {
            Add(f.titleKind, 1, f.name);
            Add(SInt16(f.titleKind + 1), 0, f.value);
        }
        body_ = Add(kWegBody, 0, body);
        footer_ = Add(kWegFooter, 0, footer);
        // The charset is an option of the body element. It says which script the typed bytes are
        // in; plain ASCII typed under kSndChrLtn still goes out labelled US-ASCII.
        FleWegOptChrSet(body_, charset);
    }
    // Attaches the file to the element: an alias in "Attachments", the
    // object's record and a marker at the end of the text.
    void Attach(WegEmt *e, const AtaFile &f)
    {
        // ASSERT macros need a function that returns void, and a failed one leaves Attach but not
        // the test that called it.
        FSSpec spec;
        // A Pascal string: the length byte, then the characters, so "gone.txt" becomes 0x08 and
        // eight bytes. The length has to fit in that one byte.
        std::vector<unsigned char> name(1, UInt8(f.name.size()));
        name.insert(name.end(), f.name.begin(), f.name.end());
        (void)FSMakeFSSpec(global_fle->vRefNum, global_fle->dirTemporary, name.data(), &spec);  // fnfErr still fills it
        // FSpCreate takes the creator before the type, the other way round from AtaFile and
        // FleHfs. It also reports an error when the file is already there, so names attached
        // within one test must differ.
        ASSERT_EQ(FSpCreate(&spec, f.creator, f.type, FileNameScript()), noErr) << f.name;
        // Round 0 writes the data fork, round 1 the resource fork.
        for (int fork = 0; fork < 2; fork++) {
            const std::string &bytes = fork ? f.rsrc : f.data;
            if (bytes.empty())
                continue;
            SInt16 ref;
            ASSERT_EQ(fork ? FSpOpenRF(&spec, fsWrPerm, &ref) : FSpOpenDF(&spec, fsWrPerm, &ref), noErr);
            // FSWrite takes the count by address and puts the number of bytes written back into
            // it, hence the variable.
            long n = long(bytes.size());
            EXPECT_EQ(FSWrite(ref, &n, bytes.data()), noErr);
            EXPECT_EQ(FSClose(ref), noErr);
        }
        // The record first names the real file, because the alias is made from it. Its fileSpec is
        // then replaced by the alias, and it is that form which is stored with the element.
        FleHfs record{f.type, f.creator, 0, spec};
        FSSpec alias;
        ASSERT_EQ(FleAliNew(&alias, &record), 0);
        record.fileSpec = alias;
        // The list receives this handle itself, so it is not disposed of here.
        Handle data = NewHandle(kFleHfsSiz);
        FleHfsPut(&record, data);
        if (!e->objects)
            e->objects = PavLstNew(0);
        EXPECT_EQ(PavLstCat(e->objects, data, kWegObjHfs), 0);
        // One marker byte goes in for one record appended above, so the nth 0x01 in the text
        // stands for the nth object. An element composed with empty text has no handle yet and
        // gets an empty one first.
        EXPECT_EQ(TxtHdlCat(e->text ? e->text : (e->text = NewHandle(0)), "\x01", 1), 0);
    }
    // Sends the document; the message as the server kept it.
    SInt16 Send(SmtpSink &sink, SinkMessage *kept)
    {
        // The sink's port differs from one sink to the next, so the account is pointed at it just
        // before sending.
        account_->SetText(kAcoTxtSmt, LocalServer(sink.port()));
        // Stays -1 when the job's body does not run, so the caller sees a failure and not a
        // success.
        SInt16 err = -1;
        NetJob job;
        job.mode = kPgsModSnd;
        // The lambda captures err by reference; it is read after RunNetJob has returned.
        job.body = [&](WindowRef w) { err = ThrCmdSndSnd(w, nullptr, doc_); };
        EXPECT_TRUE(RunNetJob(job));
        std::vector<SinkMessage> got = sink.Messages();
        if (!err && got.size() == 1)
            *kept = got[0];
        else {
            // Fails when sending reported success but the server holds no message or several.
            // After an error it passes, and the returned code is left for the caller to judge;
            // *kept is then unchanged.
            EXPECT_TRUE(err || got.size() == 1) << "one message kept";
        }
        return err;
    }
    // Sends and reads the message back; checks what every message must be.
    void SendAndRead(ReadMail *mail, SinkMessage *kept = nullptr)
    {
        // A new sink for each call, so a test that sends in a loop still finds exactly one message
        // in it.
        SmtpSink sink;
        // Received in a local because kept may be null; it is copied out at the end, once the
        // checks have run.
        SinkMessage message;
        ASSERT_EQ(Send(sink, &message), 0);
        ASSERT_TRUE(MailRead(message.data, spool_.path(), mail)) << (*mail)["error"];
        EXPECT_EQ((*mail)["bare"], "0") << "no bare CR or LF";
        // 998 characters without the CR LF is the longest line RFC 5322 allows.
        EXPECT_LE(std::stoul((*mail)["maxline"]), 998u);
        EXPECT_FALSE((*mail)["date"].empty()) << "the Date parses";
        EXPECT_FALSE(mail->Has("Bcc"));
        if (kept)
            *kept = message;
    }

    // Held by pointer so that it can be built in SetUp after wl::fresh and dropped in TearDown
    // before wl::clear.
    std::unique_ptr<SmtpAccount> account_;
    // Constructed with the fixture, so its path is ready when SetUp points XDG_CONFIG_HOME into
    // it, and removed after TearDown has moved the folders back.
    ScratchFolder spool_{"tovano-outgoing"};
    std::string savedConfig_;
    Weg *doc_ = nullptr;
    WegEmt *body_ = nullptr;
    WegEmt *footer_ = nullptr;
};

// The "header" keys hold what python3's header parser reads; the "rfc2047" keys hold what plain
// decoding of the encoded words gives.
std::string Subject(const ReadMail &mail) { return mail["header Subject"]; }

}  // namespace

TEST_F(OutgoingMessage, AsciiMessageReadsAsTyped)
{
    // Longer than SMTP's line: it is folded before a blank.
    std::string subject =
        "A subject long enough to run past the width of one line of a header, " + std::string(120, 'w') + " and on";
    // The text starts at 196 characters and grows by 7 until it reaches 2,506, well past the 998
    // of one line. The 120 w's are a word without a blank, longer than the usual 78 but still
    // within the limit.
    while (subject.size() < 2500)
        subject += " and on";
    // The body's lines that start with a dot need the extra dot SMTP asks for; the line holding a
    // lone dot would otherwise end the message in the middle.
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
    // The CRs between the ids become folds, which a reader joins into single blanks.
    EXPECT_EQ(mail["header References"], "<one@example.com> <two@example.com> <three@example.com>");
    EXPECT_EQ(mail["header Content-Type"], "text/plain; charset=\"US-ASCII\"");
    EXPECT_EQ(mail["header MIME-Version"], "1.0") << "RFC 2045: with every Content-Type";
    // A line end is put between body and footer and after the last line, neither of which was
    // typed; the dots come back as typed.
    EXPECT_EQ(mail["0 text"], "Hello,\r\n.a line with a dot\r\n..two\r\n.\r\n\r\nbye\r\n-- \r\nsig\r\n");
    EXPECT_EQ(kept.from, "taro@example.jp");
    // The envelope takes bare addresses from To, Cc and Bcc in that order, so the hidden one is
    // delivered to although SendAndRead finds no Bcc line.
    EXPECT_EQ(kept.to,
              (std::vector<std::string>{"a@example.com", "b@example.net", "c@example.com", "hidden@example.org"}));
}

TEST_F(OutgoingMessage, OnlyBccRecipientsLeaveNoAddressLines)
{
    // No To or Cc element exists here, so the recipients can come from Bcc alone.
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
    // The last body line of 101 characters exceeds the 76 that quoted-printable allows, so it
    // needs soft breaks which the reader must remove again. The line before it starts with a dot.
    Compose({{0, "To:", "a@example.com"}, {6, "Subject:", "Caf\x8E cr\x8A me"}, {8, "From:", name + " <j@example.de>"}},
            "Caf\x8E\r.\x8A\r" + std::string(100, 'x') + "\x9A", "");
    SinkMessage kept;
    ReadMail mail;
    SendAndRead(&mail, &kept);
    EXPECT_EQ(Subject(mail), "Caf\xC3\xA9 cr\xC3\xA4 me");
    // The same name in UTF-8. The literals are parted before "d" and "b" because a hex escape
    // takes in every hex digit that follows it.
    const std::string typed = "J\xC3\xA9r\xC3\xB6me M\xC3\xA4\xC3\x9Fler-L\xC3\xA4ngname \xC3\x89xtra\xC3\xB6"
                              "dinaire v\xC3\xB6n S\xC3\xBC"
                              "d und zu Gro\xC3\x9F"
                              "bergen-Schlo\xC3\x9Fstadt";
    // The name's runs of accented words each go in one encoded word, the
    // first longer than 75 characters, its plain words between them: no
    // two encoded words of the name stand side by side, so python3's
    // address parser (which keeps a blank between two such words) and RFC
    // 2047's reading (which drops it) both read the name as typed.
    EXPECT_EQ(mail["header From"], typed + " <j@example.de>");
    EXPECT_EQ(mail["rfc2047 From"], typed + " <j@example.de>");
    EXPECT_EQ(kept.from, "j@example.de") << "the long From still gives the sender";
    // Looks for an encoded word with 50 or more characters of text, then the plain "und zu", then
    // the next encoded word. \s+ lets a fold stand in place of the blank.
    EXPECT_TRUE(std::regex_search(kept.data, std::regex("From: =\\?ISO-8859-1\\?Q\\?[^ ?]{50,}\\?=\\s+und zu =\\?")))
        << kept.data.substr(0, 600);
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
    // Set before composing, since the Shift_JIS bytes below are to be taken as Japanese and not as
    // Mac Roman.
    SetSystemLanguage(langJapanese);
    // "日本語の件名" and "日本", then a long run: text that ISO-2022-JP holds
    // (half-width katakana, which it lacks, take a message to UTF-8).
    const std::string kanji = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x8C\x8F\x96\xBC";
    // Thirty times six characters, 360 bytes of Shift_JIS without a blank, so the encoder has to
    // split inside the run and cannot wait for a space.
    std::string longSubject;
    for (int i = 0; i < 30; i++)
        longSubject += kanji;
    const std::string bodyLine = "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD";  // こんにちは
    // 150 times ten bytes and a blank: 1,650 bytes on one line.
    std::string longLine;
    for (int i = 0; i < 150; i++)
        longLine += bodyLine + " ";
    // A name whose word mixes ASCII and kanji ("ABC株式会社 受信者").
    const std::string company = "ABC\x8A\x94\x8E\xAE\x89\xEF\x8E\xD0 \x8E\xF3\x90\x4D\x8E\xD2";
    Compose({{0, "To:", company + " <r@example.jp>"},
             {6, "Subject:", kanji + " \x93\xFA\x96\x7B " + longSubject},
             {8, "From:", "\x8E\x52\x93\x63 \x91\xBE\x98\x59 <taro@example.jp>"}},
            bodyLine + "\r.\x93\xFA\x96\x7B\r" + longLine, "\x8F\x90\x96\xBC", kSndChrJpn);
    SinkMessage kept;
    ReadMail mail;
    SendAndRead(&mail, &kept);
    const std::string dir = spool_.path();
    // Readers decode the words to the typed text.
    EXPECT_EQ(Subject(mail), Utf8FromSjis(kanji + " \x93\xFA\x96\x7B " + longSubject, dir));
    EXPECT_EQ(mail["header From"], Utf8FromSjis("\x8E\x52\x93\x63 \x91\xBE\x98\x59", dir) + " <taro@example.jp>");
    EXPECT_EQ(mail["header To"], Utf8FromSjis(company, dir) + " <r@example.jp>");
    EXPECT_EQ(mail["rfc2047 To"], Utf8FromSjis(company, dir) + " <r@example.jp>");
    EXPECT_EQ(kept.from, "taro@example.jp");
    EXPECT_EQ(mail["0 param charset"], "ISO-2022-JP");
    // The body's line of 1,650 bytes is longer than SMTP carries: the part
    // goes quoted-printable, so that the line arrives whole.
    EXPECT_EQ(mail["0 cte"], "quoted-printable");
    EXPECT_LE(std::stoi(mail["maxline"]), 998);
    // The long subject is folded into several words on continuation lines.
    EXPECT_NE(kept.data.find("?=\r\n\t=?ISO-2022-JP?B?"), std::string::npos);
    // The body: nkf makes the same Shift_JIS of it again, line for line.
    const std::string expected = bodyLine + "\r\n.\x93\xFA\x96\x7B\r\n" + longLine + "\r\n\x8F\x90\x96\xBC\r\n";
    // -J reads ISO-2022-JP and -s writes Shift_JIS, so the result can be compared with the typed
    // bytes without going through UTF-8. The footer follows on a line of its own.
    EXPECT_EQ(Nkf({"-J", "-s"}, mail.File("0 data"), dir), expected);
    EXPECT_EQ(mail["0 text"], Utf8FromSjis(expected, dir));
}

namespace {

// A linear congruential generator: the same seed gives the same bytes, so a failure can be
// repeated. The unsigned seed wraps at 32 bits by design, and bits 16 to 23 are taken because the
// lowest bits of such a generator repeat after short periods.
std::string Noise(size_t n, UInt32 seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++) {
        seed = seed * 1103515245 + 12345;
        s[i] = char(seed >> 16);
    }
    return s;
}

// The first part after `from` whose file name is `name`; -1 when none.
int PartNamed(const ReadMail &mail, const std::string &name, int from = -1)
{
    // The parts are numbered from 0 without gaps, so the first number without a type ends the
    // search. Part `from` itself is skipped, which lets a caller pass the last hit to find the
    // next part of the same name.
    for (int n = from + 1; !mail[std::to_string(n) + " type"].empty(); n++)
        if (mail[std::to_string(n) + " filename"] == name)
            return n;
    return -1;
}

// Builds a key of ReadMail: Key(2, "type") is "2 type".
std::string Key(int part, const char *what) { return std::to_string(part) + " " + what; }

}  // namespace

TEST_F(OutgoingMessage, Base64PartsCarryEachFileAndName)
{
    // data.bin has a resource fork to show that base64 leaves it out, empty.txt has no bytes at
    // all, and the last name holds characters that are special inside a quoted parameter.
    const AtaFile files[] = {
        {"data.bin", Noise(10000, 1), "a resource fork that base64 alone drops"},
        {"picture.gif", "GIF89a" + Noise(300, 2), "", FOUR_CHAR_CODE("GIF "), FOUR_CHAR_CODE("8BIM")},
        {"photo.jpg", Noise(50, 3), "", FOUR_CHAR_CODE("JPEG"), FOUR_CHAR_CODE("8BIM")},
        {"empty.txt", "", ""},
        {"say \"hi\" \\ now.txt", "quoted", ""},
    };
    Compose({{0, "To:", "a@example.com"}, {6, "Subject:", "files"}, {8, "From:", "me@example.jp"}}, "Here they are:\r",
            "-- \rme");
    // Set on the body alone; the footer's file is expected as base64 too.
    FleWegOptEncSet(body_, kBodEncB64);
    for (const AtaFile &f : files)
        Attach(body_, f);
    Attach(footer_, {"footer.txt", "from the footer", ""});
    ReadMail mail;
    SendAndRead(&mail);
    EXPECT_EQ(mail["0 type"], "multipart/mixed");
    EXPECT_EQ(mail["header MIME-Version"], "1.0");
    EXPECT_EQ(mail["header Content-Transfer-Encoding"], "7bit");
    EXPECT_EQ(mail["1 type"], "text/plain");
    // The line end before a boundary belongs to the boundary.
    // The empty line the window shows between the body and the signature
    // goes out too.
    EXPECT_EQ(mail["1 text"], "Here they are:\r\n\r\n-- \r\nme") << "no object markers";
    struct Want {
        // The names as they should arrive. From the name with quotes and a backslash those
        // characters are dropped, which leaves two blanks before "now.txt".
        std::string name, data, type, disposition;
    } const wants[] = {
        {"data.bin", files[0].data, "application/octet-stream", "attachment"},
        {"picture.gif", files[1].data, "image/gif", "inline"},
        {"photo.jpg", files[2].data, "image/jpeg", "inline"},
        {"empty.txt", "", "application/octet-stream", "attachment"},
        {"say hi  now.txt", "quoted", "application/octet-stream", "attachment"},
        {"footer.txt", "from the footer", "application/octet-stream", "attachment"},
    };
    // Part 0 is the multipart and part 1 the text, so the first file has to come after 1 and the
    // others in rising order. A missing part gives -1 and fails the same check.
    int last = 1;
    for (const Want &w : wants) {
        const int n = PartNamed(mail, w.name);
        ASSERT_GT(n, last) << w.name << " in order";
        last = n;
        EXPECT_EQ(mail[Key(n, "type")], w.type) << w.name;
        EXPECT_EQ(mail[Key(n, "cte")], "base64") << w.name;
        EXPECT_EQ(mail.File(Key(n, "data")), w.data) << w.name;
        // cmp prints nothing when both sides are equal.
        EXPECT_EQ(ToolOn({"cmp", mail[Key(n, "data")]}, w.data, spool_.path()), "") << w.name;
    }
    // Type and creator travel as eight hex digits: 47 49 46 20 is "GIF " and 74 74 78 74 is
    // "ttxt", the default creator of AtaFile.
    EXPECT_EQ(mail[Key(PartNamed(mail, "picture.gif"), "param x-mac-type")], "47494620");
    EXPECT_EQ(mail[Key(PartNamed(mail, "data.bin"), "param x-mac-creator")], "74747874");
    EXPECT_EQ(mail.Part("multipart/appledouble"), -1) << "base64 only drops the resource fork";
}

TEST_F(OutgoingMessage, AppleDoubleCarriesTheResourceForkTypeAndCreator)
{
    REQUIRE_TOOL("lsar");
    // Three cases: a document with both forks, an image with both forks, and a file without a
    // resource fork, which needs no AppleDouble wrapping.
    const AtaFile forked{"Letter.doc", "data fork bytes", Noise(5000, 4), FOUR_CHAR_CODE("W8BN"),
                         FOUR_CHAR_CODE("MSWD")};
    const AtaFile image{"chart.gif", "GIF89a-chart", "rsrc", FOUR_CHAR_CODE("GIF "), FOUR_CHAR_CODE("8BIM")};
    const AtaFile plain{"notes.txt", "no fork here", ""};
    Compose({{0, "To:", "a@example.com"}, {6, "Subject:", "forks"}, {8, "From:", "me@example.jp"}}, "see\r", "");
    FleWegOptEncSet(body_, kBodEncApd);
    for (const AtaFile &f : {forked, image, plain})
        Attach(body_, f);
    ReadMail mail;
    SendAndRead(&mail);
    for (const AtaFile &f : {forked, image}) {
        // The wrapper, the header part and the data part carry the same file name, so they are
        // found one after the other, each search starting behind the last hit.
        const int outer = PartNamed(mail, f.name);
        ASSERT_GT(outer, 1) << f.name;
        EXPECT_EQ(mail[Key(outer, "type")], "multipart/appledouble");
        const int header = PartNamed(mail, f.name, outer);
        const int data = PartNamed(mail, f.name, header);
        ASSERT_GT(header, outer);
        ASSERT_GT(data, header);
        EXPECT_EQ(mail[Key(header, "type")], "application/applefile");
        EXPECT_EQ(mail.File(Key(data, "data")), f.data);
        // An image inside AppleDouble is an attachment, not shown inline.
        EXPECT_EQ(mail[Key(data, "type")], f.type == FOUR_CHAR_CODE("GIF ") ? "image/gif" : "application/octet-stream");

        // lsar reads the header part as the sidecar of the data file.
        const std::string dir = spool_ / ("ad-" + f.name);
        ASSERT_EQ(TestRun({"mkdir", "-p", dir}, nullptr), 0);
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before lsar runs.
        std::ofstream(dir + "/" + f.name, std::ios::binary) << f.data;
        const std::string sidecar = mail.File(Key(header, "data"));
        // "._" before the data file's name is the convention by which tools pair an AppleDouble
        // header with its file.
        std::ofstream(dir + "/._" + f.name, std::ios::binary).write(sidecar.data(), std::streamsize(sidecar.size()));
        std::string json;
        ASSERT_EQ(TestRun({"lsar", "-j", dir + "/._" + f.name}, &json), 0) << json;
        // Takes the first number after the key in lsar's JSON. A missing key gives -1, which
        // equals none of the expected values.
        auto number = [&json](const std::string &key) {
            std::smatch m;
            return std::regex_search(json, m, std::regex("\"" + key + "\": *([0-9]+)")) ? std::stol(m[1]) : -1;
        };
        // The JSON has the four characters as one decimal number: "GIF " is 0x47494620, that is
        // 1195984416.
        EXPECT_EQ(number("XADFileType"), long(f.type)) << json;
        EXPECT_EQ(number("XADFileCreator"), long(f.creator)) << json;
        EXPECT_EQ(number("XADFileSize"), long(f.rsrc.size())) << json;
    }
    const int single = PartNamed(mail, plain.name);
    EXPECT_EQ(mail[Key(single, "type")], "application/octet-stream") << "no resource fork: one part";
    EXPECT_EQ(mail.File(Key(single, "data")), plain.data);
}

TEST_F(OutgoingMessage, BinHexPartsDecodeWithHexbinAndUnar)
{
    REQUIRE_TOOL("hexbin", "unar");
    // 0x90 marks a repeated byte in BinHex 4.0, so a run of 200 of them tests both the run coding
    // and the escape for the marker itself. The second file has two empty forks.
    const AtaFile files[] = {
        {"Program", Noise(7000, 5) + std::string(200, '\x90'), Noise(900, 6), FOUR_CHAR_CODE("APPL"),
         FOUR_CHAR_CODE("Dxyz")},
        {"blank", "", "", FOUR_CHAR_CODE("TEXT"), FOUR_CHAR_CODE("ttxt")},
    };
    Compose({{0, "To:", "a@example.com"}, {6, "Subject:", "binhex"}, {8, "From:", "me@example.jp"}}, "two\r", "");
    FleWegOptEncSet(body_, kBodEncBhx);
    for (const AtaFile &f : files)
        Attach(body_, f);
    ReadMail mail;
    SendAndRead(&mail);
    for (const AtaFile &f : files) {
        const int n = PartNamed(mail, f.name);
        ASSERT_GT(n, 1) << f.name;
        EXPECT_EQ(mail[Key(n, "type")], "application/mac-binhex40");
        EXPECT_EQ(mail[Key(n, "cte")], "") << "no transfer encoding line";
        const std::string dir = spool_ / ("hqx-" + f.name);
        ASSERT_EQ(TestRun({"mkdir", "-p", dir + "/h", dir + "/u"}, nullptr), 0);
        const std::string hqx = dir + "/file.hqx";
        std::ofstream(hqx, std::ios::binary) << mail.File(Key(n, "raw"));
        std::string said;
        // hexbin writes into the current folder, hence the cd. The folder is passed as $1, with
        // "sh" filling $0, so the shell does not parse its name.
        ASSERT_EQ(TestRun({"sh", "-c", "cd \"$1\" && hexbin -3 ../file.hqx", "sh", dir + "/h"}, &said), 0) << said;
        // Reads the whole file as bytes; one that cannot be opened gives an empty string.
        auto read = [](const std::string &path) {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        };
        EXPECT_EQ(read(dir + "/h/" + f.name + ".data"), f.data) << f.name;
        EXPECT_EQ(read(dir + "/h/" + f.name + ".rsrc"), f.rsrc) << f.name;
        const std::string info = read(dir + "/h/" + f.name + ".info");
        // The codes end at byte 73 (65 + 8); without this check substr could throw on a short
        // file.
        ASSERT_GE(info.size(), 73u);
        // Type then creator, high byte first, as the .info header stores them from offset 65.
        const std::string codes{char(f.type >> 24),    char(f.type >> 16),    char(f.type >> 8),    char(f.type),
                                char(f.creator >> 24), char(f.creator >> 16), char(f.creator >> 8), char(f.creator)};
        EXPECT_EQ(info.substr(65, 8), codes) << f.name;
        ASSERT_EQ(TestRun({"unar", "-q", "-f", "-o", dir + "/u", hqx}, &said), 0) << said;
        EXPECT_EQ(read(dir + "/u/" + f.name), f.data) << f.name;
    }
}

TEST_F(OutgoingMessage, NamesOutsideAsciiAreRfc2231Parameters)
{
    // English names are Mac Roman and Japanese ones Shift_JIS. An empty `expected` means that nkf
    // works it out from the name.
    struct Case {
        LangCode language;
        std::string name;      // in the file names' script
        std::string expected;  // UTF-8
    } const cases[] = {
        {langEnglish, "Caf\x8E cr\x8Ame.txt", "Caf\xC3\xA9 cr\xC3\xA4me.txt"},
        {langJapanese, "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x8E\x91\x97\xBF \"v2\".txt",
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE8\xB3\x87\xE6\x96\x99 \"v2\".txt"},
        {langJapanese,
         "\x92\xB7\x82\xA2\x96\xBC\x91\x4F\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC5\x82\xB7\x81\x42.dat", ""},
    };
    for (const Case &c : cases) {
        SetSystemLanguage(c.language);
        // The document of SetUp or of the previous round is replaced, so that its fields and
        // attachments do not go out again.
        FleWegFreAll(doc_);
        doc_ = PavLstNew(0);
        Compose({{0, "To:", "a@example.com"}, {6, "Subject:", "names"}, {8, "From:", "me@example.jp"}}, "x", "",
                c.language == langJapanese ? kSndChrJpn : kSndChrLtn);
        FleWegOptEncSet(body_, kBodEncB64);
        Attach(body_, {c.name, "named " + c.name, ""});
        ReadMail mail;
        SinkMessage kept;
        SendAndRead(&mail, &kept);
        // The asterisk stands both in the encoded form (filename*=) and in numbered continuations
        // (filename*0*=), so either is accepted.
        EXPECT_NE(kept.data.find("filename*"), std::string::npos) << "an RFC 2231 parameter";
        const std::string expected = c.expected.empty() ? Utf8FromSjis(c.name, spool_.path()) : c.expected;
        const int n = PartNamed(mail, expected);
        ASSERT_GT(n, 1) << c.name;
        EXPECT_EQ(mail.File(Key(n, "data")), "named " + c.name);
        ResetSystemLanguageFromLocale();
    }
}

TEST_F(OutgoingMessage, EmptyFilesStillMakeAMultipartMessage)
{
    Compose({{0, "To:", "a@example.com"}, {6, "Subject:", "empty"}, {8, "From:", "me@example.jp"}}, "text\r", "");
    FleWegOptEncSet(body_, kBodEncApd);
    // With neither fork holding bytes, the file still has to appear as a part of its own.
    Attach(body_, {"nothing.txt", "", ""});
    ReadMail mail;
    SinkMessage kept;
    SendAndRead(&mail, &kept);
    EXPECT_EQ(mail["0 type"], "multipart/mixed");
    EXPECT_EQ(kept.data.find('\x01'), std::string::npos) << "no object marker goes out";
    const int n = PartNamed(mail, "nothing.txt");
    ASSERT_GT(n, 1);
    EXPECT_EQ(mail.File(Key(n, "data")), "");
}

TEST_F(OutgoingMessage, AnAliasLeadingNowhereStopsTheMessage)
{
    Compose({{0, "To:", "a@example.com"}, {6, "Subject:", "gone"}, {8, "From:", "me@example.jp"}}, "text\r", "");
    Attach(body_, {"gone.txt", "soon gone", ""});
    FSSpec file;
    // A Pascal string written by hand: the escape ends before "g", which is no hex digit, and 8 is
    // the length of the name.
    const unsigned char name[] = "\x08gone.txt";
    EXPECT_EQ(FSMakeFSSpec(global_fle->vRefNum, global_fle->dirTemporary, name, &file), noErr);
    // Deleted after Attach, so the record and its alias remain in the document but the file they
    // lead to is gone.
    ASSERT_EQ(FSpDelete(&file), noErr);
    SmtpSink sink;
    SinkMessage kept;
    // The error shows up while the body is being sent, and the message must not be finished with a
    // part missing.
    EXPECT_EQ(Send(sink, &kept), kErrRead);
    EXPECT_TRUE(sink.Messages().empty()) << "the data never ended";
}

TEST_F(OutgoingMessage, LongNamesGoInContinuationsThatReadersJoin)
{
    // The names are 62, 60 and 63 bytes long. In the second, accents, blanks and percent signs all
    // need escaping, three characters for a byte, so it takes at least 180 characters and cannot
    // fit on one line; the third needs no escapes.
    struct Case {
        LangCode language;
        std::string name;  // up to 63 bytes, in the file names' script
    } const cases[] = {
        {langJapanese,
         [] {
             std::string s;
             for (int i = 0; i < 15; i++)
                 s += "\x83\x74\x83\x40";  // katakana, many bytes to escape
             return s + ".x";
         }()},
        {langEnglish, std::string(20, '\x8E') + std::string(20, ' ') + std::string(20, '%')},
        {langEnglish, std::string(63, 'a')},
    };
    for (const Case &c : cases) {
        SetSystemLanguage(c.language);
        std::vector<unsigned char> name(1, UInt8(c.name.size()));
        name.insert(name.end(), c.name.begin(), c.name.end());
        const std::string parameter = ThrBodPrmNam("filename", name.data());
        // Walks the lines of the parameter. The last one has no CR LF, so `at` becomes the full
        // size and the next start, two further on, ends the loop.
        for (size_t start = 0, at; start < parameter.size(); start = at + 2) {
            at = parameter.find("\r\n", start);
            if (at == std::string::npos)
                at = parameter.size();
            EXPECT_LE(at - start, 78u) << parameter;
        }
        ReadMail mail;
        // The parameter is tried in a small message written by hand, without the send job or a
        // server.
        ASSERT_TRUE(MailRead("Content-Type: application/octet-stream\r\nContent-Disposition: attachment ; " +
                                 parameter + "\r\n\r\nx\r\n",
                             spool_.path(), &mail))
            << mail["error"];
        std::string expected = c.language == langJapanese ? Utf8FromSjis(c.name, spool_.path()) : "";
        if (c.language != langJapanese) {
            // A copy, because the mapping from Mac Roman to ISO-8859-1 is done in place.
            std::string latin = c.name;
            LtnMapMacTooLtnPtr(latin.data(), SInt32(latin.size()));
            // ISO-8859-1 to UTF-8: bytes below 0x80 stay, others become two. 0xE9 gives 0xC0 | 3 =
            // 0xC3 and 0x80 | 0x29 = 0xA9.
            for (char ch : latin)
                expected += UInt8(ch) < 0x80
                                ? std::string(1, ch)
                                : std::string{char(0xC0 | UInt8(ch) >> 6), char(0x80 | (UInt8(ch) & 0x3F))};
        }
        EXPECT_EQ(mail["0 filename"], expected) << parameter;
        ResetSystemLanguageFromLocale();
    }
}

TEST_F(OutgoingMessage, TabsFollowThePreferences)
{
    // Expansion on with a width, on with width 0, and off with a width.
    struct Case {
        UInt8 expand, width;
    } const cases[] = {{1, 8}, {1, 0}, {0, 8}};
    for (const Case &c : cases) {
        global_prf->snd_body = c.expand;
        global_prf->tab_width = c.width;
        FleWegFreAll(doc_);
        doc_ = PavLstNew(0);
        Compose({{0, "To:", "a@example.com"}, {6, "Subject:", "tabs"}, {8, "From:", "me@example.jp"}}, "ab\tc\r\tx",
                "");
        ReadMail mail;
        SendAndRead(&mail);
        // With width 8 the tab after "ab" stands at column 2 and becomes six blanks; the one at
        // the start of a line becomes eight. With width 0 or expansion off the tabs go out as
        // typed.
        const std::string expected = c.expand && c.width ? "ab      c\r\n        x\r\n" : "ab\tc\r\n\tx\r\n";
        EXPECT_EQ(mail["0 text"], expected) << int(c.expand) << " " << int(c.width);
    }
}
