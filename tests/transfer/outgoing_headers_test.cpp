// The header block: values cleaned and folded, CR LF line ends, the field
// order of the document, Bcc and empty values left out; and the block sent
// after DATA, as the tests' SMTP server receives it.
#include "transfer/outgoing_headers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "foundation/latin1_text.h"
#include "platform/system/script.h"
#include "platform/memory/memory.h"
#include "tests/scratch_folder.h"
#include "tests/shell/window_loop.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/net_job.h"
#include "tests/transfer/pop3_servers.h"
#include "transfer/header_words.h"
#include "transfer/tcp_replies.h"

namespace wl = window_loop;

namespace {

struct Field {
    SInt16 titleKind;
    const char *name;
    const char *value;  // NULL: the contents element has no text
};

// A document of the fields (in kind order) and a body.
Weg *MakeDocument(const std::vector<Field> &fields)
{
    Weg *doc = PavLstNew(0);
    auto add = [doc](SInt16 kind, UInt8 title, const char *text) {
        WegEmt *e = FleWegNew(kind, title, 0);
        if (text) {
            EXPECT_EQ(PtrToHand(text, &e->text, long(std::strlen(text))), noErr);
        }
        EXPECT_EQ(PavLstCat(doc, e, 0), 0);
    };
    for (const Field &f : fields) {
        add(f.titleKind, 1, f.name);
        add(SInt16(f.titleKind + 1), 0, f.value);
    }
    add(kSndHedEnd, 0, "the body\rstays as it is\r");
    return doc;
}

// The header block of a document whose values were cleaned (ThrCmdSndBlk
// without folding) before their words were made, as the send job does.
std::string Block(Weg *doc)
{
    EXPECT_EQ(ThrCmdSndBlk(doc, true), 0);
    EXPECT_EQ(ThrCmdSndCrl(doc), 0);
    Handle h = nullptr;
    EXPECT_EQ(ThrCmdSndHedBlk(doc, &h), 0);
    std::string out(*h, size_t(GetHandleSize(h)));
    DisposeHandle(h);
    return out;
}

const std::vector<Field> kFields = {
    {0, "To:", "a@example.com"},
    {2, "Cc:", ""},
    {4, "Bcc:", "hidden@example.com"},
    {6, "Subject:", "first\r\r\rsecond\r"},
    {8, "From:", "Taro <t@example.jp>"},
    {14, "Reply-To:", nullptr},
    {18, "References:", "<a@example.com>\r<b@example.com>\r"},
    {50, "X-Mailer:", "Tovano test"},
};

const char kBlock[] = "To: a@example.com\r\n"
                      "Subject: first second\r\n"
                      "From: Taro <t@example.jp>\r\n"
                      "References: <a@example.com> <b@example.com>\r\n"
                      "X-Mailer: Tovano test\r\n"
                      "\r\n";

}  // namespace

TEST(OutgoingHeaders, ValuesAreCleanedFoldedAndWrittenInOrder)
{
    Weg *doc = MakeDocument(kFields);
    EXPECT_EQ(ThrCmdSndBlk(doc, false), 0);
    EXPECT_EQ(Block(doc), kBlock);
    WegEmt *body = FleWegFndBid(doc, kSndHedEnd);
    EXPECT_EQ(std::string(*body->text, size_t(GetHandleSize(body->text))), "the body\rstays as it is\r");
    FleWegFreAll(doc);
}

TEST(OutgoingHeaders, CleaningAndLineEndsCaseByCase)
{
    struct Case {
        const char *value;
        bool fold;
        const char *line;  // the header line written
    } cases[] = {
        {"plain", true, "Subject: plain\r\n"},           {"a\r\rb", false, "Subject: a b\r\n"},
        {"a\r\r\r\rb\r", true, "Subject: a\r\n\tb\r\n"}, {"a\rb\rc", true, "Subject: a\r\n\tb\r\n\tc\r\n"},
        {"a\nb", false, "Subject: a b\r\n"},            {"a\r\nb", true, "Subject: a\r\n\tb\r\n"},
        {"a\n\nb\r", true, "Subject: a\r\n\tb\r\n"},
        // Line breaks typed or pasted into the one-line field become one
        // blank, the blanks around them with them; once folded, no line is
        // only blanks.
        {"Top\r\n \r\n\tX-Evil: 1", false, "Subject: Top X-Evil: 1\r\n"},
        {" \r\n a \t\r\n\r\n b \r\n", false, "Subject: a b\r\n"},
        {"a\r \r\tb", true, "Subject: a\r\n\tb\r\n"},
        {"a \t\r b\r \t ", true, "Subject: a\r\n b\r\n"},
        {" \r\n\t", true, ""},
    };
    for (const Case &c : cases) {
        Weg *doc = MakeDocument({{6, "Subject:", c.value}});
        EXPECT_EQ(ThrCmdSndBlk(doc, c.fold), 0);
        EXPECT_EQ(ThrCmdSndCrl(doc), 0);
        Handle h = nullptr;
        ASSERT_EQ(ThrCmdSndHedBlk(doc, &h), 0);
        EXPECT_EQ(std::string(*h, size_t(GetHandleSize(h))), std::string(c.line) + "\r\n") << testing::PrintToString(c.value);
        DisposeHandle(h);
        FleWegFreAll(doc);
    }
}

TEST(OutgoingHeaders, OnlyBccGivesNoAddressLines)
{
    Weg *doc = MakeDocument({{4, "Bcc:", "hidden@example.com"}, {6, "Subject:", "s"}});
    EXPECT_EQ(ThrCmdSndBlk(doc, false), 0);
    EXPECT_EQ(Block(doc), "Subject: s\r\n\r\n");
    FleWegFreAll(doc);
}

TEST(OutgoingHeaders, TheBlockIsSentAfterData)
{
    wl::fresh();
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    Weg *doc = MakeDocument(kFields);
    ASSERT_EQ(ThrCmdSndBlk(doc, false), 0);
    ASSERT_EQ(ThrCmdSndBlk(doc, true), 0);
    ASSERT_EQ(ThrCmdSndCrl(doc), 0);
    SInt16 err = -1;
    NetJob job;
    job.mode = kPgsModSnd;
    job.body = [&](WindowRef w) {
        auto cmd = [&](const char *line, const char *code) {
            char reply[kOtpAsyRplMax + 1] = {};
            SInt16 e = OtpAsyCmd(OtpAsyEptGet(w), line, reply);
            return e ? e : SInt16(std::strncmp(reply, code, 3) ? 1 : 0);
        };
        char greeting[kOtpAsyRplMax + 1];
        err = OtpAsyOpn(w, LocalServer(sink.port()).c_str(), kOtpAsyPrtSmt);
        if (!err)
            err = OtpAsyResGet(OtpAsyEptGet(w), greeting);
        for (auto [line, code] : {std::pair{"HELO localhost", "250"},
                                  {"MAIL FROM:<t@example.jp>", "250"},
                                  {"RCPT TO:<a@example.com>", "250"},
                                  {"DATA", "354"}})
            if (!err)
                err = cmd(line, code);
        if (!err)
            err = ThrCmdSndSmtHed(w, doc);
        if (!err)
            err = OtpAsySnd(OtpAsyEptGet(w), "text\r\n", 6, false);
        if (!err)
            err = cmd(".", "250");
    };
    ASSERT_TRUE(RunNetJob(job));
    EXPECT_EQ(err, 0);
    std::vector<SinkMessage> got = sink.Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data, std::string(kBlock) + "text\r\n");
    EXPECT_EQ(got[0].to, std::vector<std::string>{"a@example.com"});
    FleWegFreAll(doc);
    wl::clear();
}

TEST(OutgoingHeaders, LatinWordsAreWholeTokensAndAddressesStayPlain)
{
    ASSERT_EQ(LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129), 0);
    struct Case {
        const char *value;  // Mac Roman
        const char *wire;
    } cases[] = {
        {"plain text", "plain text"},
        {"a Caf\x8E b", "a =?ISO-8859-1?Q?Caf=E9?= b"},
        {"J\x8Er\x9Ame", "=?ISO-8859-1?Q?J=E9r=F6me?="},
        {"Zo\x91 <z@example.com>, J\x9Arg <j@example.com>",
         // The second word would pass the line's end: a fold before its blank.
         "=?ISO-8859-1?Q?Zo=EB?= <z@example.com>,\r =?ISO-8859-1?Q?J=F6rg?= <j@example.com>"},
        {"\x8E\x8E twice", "=?ISO-8859-1?Q?=E9=E9?= twice"},
        {"Caf\x8E cr\x8Ame", "=?ISO-8859-1?Q?Caf=E9_cr=E4me?="},
        {"line\x8E\rsecond", "=?ISO-8859-1?Q?line=E9?=\rsecond"},
        {"a_b=c?d \x8E", "a_b=c?d =?ISO-8859-1?Q?=E9?="},
        {"=_? \x8E", "=_? =?ISO-8859-1?Q?=E9?="},
        {"a=b_c?\x8E", "=?ISO-8859-1?Q?a=3Db=5Fc=3F=E9?="},
        // A plain word that would pass the line's end after a word folds
        // before its blank too.
        {"someone@example.com, J\x9Arg M\x9Aller <joerg.mueller@example.com>",
         "someone@example.com, =?ISO-8859-1?Q?J=F6rg_M=F6ller?=\r <joerg.mueller@example.com>"},
        // A run whose first word would not fit whole goes to the next line
        // rather than being cut inside the word.
        {"a234567890b234567890c234567890d234567890 Gro\xA7"
         "bergen-Schlo\xA7"
         "stadt",
         "a234567890b234567890c234567890d234567890\r =?ISO-8859-1?Q?Gro=DFbergen-Schlo=DFstadt?="},
        // A value without words keeps its long lines.
        {"someone@example.com, Joerg Mueller <joerg.mueller@example.com> (the one from the office)",
         "someone@example.com, Joerg Mueller <joerg.mueller@example.com> (the one from the office)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ThrCmdSndMimLtn(c.value, false, 10, true), c.wire) << c.value;

    // A long run is split after a blank, each word within 75 characters.
    std::string run;
    for (int i = 0; i < 12; i++)
        run += "M\x8A\xA7ler ";
    run.pop_back();
    const std::string wire = ThrCmdSndMimLtn(run, false, 10, true);
    size_t start = 0;
    for (size_t cr; start <= wire.size(); start = cr + 1) {
        cr = wire.find('\r', start);
        if (cr == std::string::npos)
            cr = wire.size();
        const std::string word = wire.substr(start, cr - start);
        EXPECT_LE(word.size(), kHedWrdMax) << word;
        EXPECT_EQ(word.substr(word.size() - 3), "_?=") << "ends after a blank";
        if (cr == wire.size() || wire.find('\r', cr + 1) == std::string::npos)
            break;
    }
    gLatin1ToMacTable = nullptr;
    gMacToLatin1Table = nullptr;
}

TEST(OutgoingHeaders, JapaneseValuesBecomeIso2022JpWordsFoldedAtBlanks)
{
    SetSystemLanguage(langJapanese);
    // "件名" and half-width "ｶﾅ", then a long kanji run after a blank.
    std::string longRun;
    for (int i = 0; i < 20; i++)
        longRun += "\x8C\x8F\x96\xBC";
    const std::string typed = "\x8C\x8F\x96\xBC \xB6\xC5 " + longRun;
    // A Cc line whose address would pass the end after the name's word.
    Weg *doc = MakeDocument({{2, "Cc:", "hanako@example.net, \x97\xE9\x96\xD8 \x88\xEA\x98\x59 <suzuki@example.net>"},
                             {6, "Subject:", typed.c_str()},
                             {8, "From:", "\x8E\x52\x93\x63 <y@example.jp>"}});
    ASSERT_EQ(ThrCmdSndKnj(doc), 0);
    const WegEmt *subject = FleWegFndBid(doc, 7);
    const std::string converted(*subject->text, size_t(GetHandleSize(subject->text)));
    EXPECT_EQ(converted.substr(0, 14), "\x1B$B7oL>\x1B(B ?? ") << "half-width kana become ?";
    ASSERT_EQ(ThrCmdSndMim(doc, kSndChrJpn), 0);
    ASSERT_EQ(ThrCmdSndBlk(doc, true), 0);
    ASSERT_EQ(ThrCmdSndCrl(doc), 0);
    Handle h = nullptr;
    ASSERT_EQ(ThrCmdSndHedBlk(doc, &h), 0);
    const std::string block(*h, size_t(GetHandleSize(h)));
    DisposeHandle(h);
    EXPECT_EQ(block.find("\x1B"), std::string::npos) << "only encoded words";
    EXPECT_EQ(block.find(" \r\n"), std::string::npos) << "a fold goes before its blank";
    EXPECT_NE(block.find("Subject: =?ISO-2022-JP?B?GyRCN29MPhsoQg==?= ??\r\n =?ISO-2022-JP?B?"), std::string::npos)
        << block;
    EXPECT_NE(block.find("From: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <y@example.jp>\r\n"), std::string::npos);
    EXPECT_NE(
        block.find(
            "Cc: hanako@example.net, =?ISO-2022-JP?B?GyRCTmtMWhsoQiAbJEIwbE86GyhC?=\r\n <suzuki@example.net>\r\n"),
        std::string::npos)
        << block;
    for (size_t start = 0, at; (at = block.find("\r\n", start)) != std::string::npos; start = at + 2)
        EXPECT_LE(at - start, 78u) << block.substr(start, at - start);
    FleWegFreAll(doc);
    ResetSystemLanguageFromLocale();
}

TEST(OutgoingHeaders, IbmExtensionKanjiGoAsTheirNecSelectedTwins)
{
    // "髙橋 ⅰ" as an input method types it; the bytes are nkf's own
    // conversion of it (nkf -S -j).
    Weg *doc = MakeDocument({{6, "Subject:", "\xFB\xFC\x8B\xB4 \xFA\x40"}});
    ASSERT_EQ(ThrCmdSndKnj(doc), 0);
    const WegEmt *subject = FleWegFndBid(doc, 7);
    EXPECT_EQ(std::string(*subject->text, size_t(GetHandleSize(subject->text))), "\x1B$B|b66\x1B(B \x1B$B|q\x1B(B");
    FleWegFreAll(doc);
}

TEST(OutgoingHeaders, ReadersGetTheTypedNamesAndTextBack)
{
    ASSERT_EQ(LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129), 0);
    SetSystemLanguage(langJapanese);
    struct Case {
        SInt16 charset;
        Field field;
        const char *read;  // what python3's email package reads, UTF-8
        // What its decode_header reads, where that is not the same (the
        // address reader drops comments).
        const char *decoded = nullptr;
    } cases[] = {
        // A quoted name is one word: encoded without its quotes, not with
        // them inside the encoded word.
        {kSndChrJpn,
         {0, "To:", "\"\x8E\x52\x93\x63, \x91\xBE\x98\x59\" <taro@example.net>"},
         "\"山田, 太郎\" <taro@example.net>"},
        {kSndChrJpn,
         {2, "Cc:", "\"Taro \x8E\x52\x93\x63\" <taro@example.net>, b@example.net"},
         "Taro 山田 <taro@example.net>, b@example.net"},
        {kSndChrLtn, {8, "From:", "\"M\x9Fller, J\x9Arg\" <j@example.com>"}, "\"Müller, Jörg\" <j@example.com>"},
        {kSndChrLtn, {14, "Reply-To:", "\"Plain, Name\" <p@example.com>"}, "\"Plain, Name\" <p@example.com>"},
        // A comment keeps its parentheses around its words.
        {kSndChrJpn,
         {8, "From:", "owner@example.org (\x8E\x52\x93\x63 \x91\xBE\x98\x59)"},
         "owner@example.org",
         "owner@example.org (山田 太郎)"},
        {kSndChrLtn,
         {8, "From:", "j@example.com (J\x9Arg (M\x9Fller))"},
         "j@example.com",
         "j@example.com (Jörg (Müller))"},
        {kSndChrJpn,
         {8, "From:", "owner@example.org (\x8E\x52\x93\x63 \x91\xBE\x98\x59 \x81\x69\x8E\xD0\x92\xB7\x81\x6A)"},
         "owner@example.org",
         "owner@example.org (山田 太郎 （社長）)"},
        // Outside addresses quotes are text.
        {kSndChrJpn, {6, "Subject:", "\"\x88\xF8\x97\x70\" \x82\xC6"}, "\"引用\" と"},
        // Typed text that looks like an encoded word arrives as typed.
        {kSndChrJpn,
         {6, "Subject:", "=?ISO-2022-JP?B?GyRCJDMkcxsoQg==?= \x95\xB6\x8E\x9A"},
         "=?ISO-2022-JP?B?GyRCJDMkcxsoQg==?= 文字"},
        {kSndChrLtn, {6, "Subject:", "see =?utf-8?q?x?= caf\x8E"}, "see =?utf-8?q?x?= café"},
        {kSndChrLtn, {6, "Subject:", "=?utf-8?q?x?="}, "=?utf-8?q?x?="},
    };
    ScratchFolder dir("tovano-headers");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field.value);
        Weg *doc = MakeDocument({c.field});
        ASSERT_EQ(ThrCmdSndBlk(doc, false), 0);
        if (c.charset == kSndChrJpn) {
            ASSERT_EQ(ThrCmdSndKnj(doc), 0);
        }
        ASSERT_EQ(ThrCmdSndMim(doc, c.charset), 0);
        const std::string block = Block(doc);
        FleWegFreAll(doc);
        ReadMail mail;
        ASSERT_TRUE(MailRead(block + "body\r\n", dir.path(), &mail)) << mail["error"];
        const std::string name = std::string(c.field.name).substr(0, std::strlen(c.field.name) - 1);
        EXPECT_EQ(mail["header " + name], c.read) << block;
        if (c.decoded) {
            EXPECT_EQ(mail["rfc2047 " + name], c.decoded) << block;
            // The program's own reader of addresses finds the address.
            std::string raw = block.substr(block.find(name + ": ") + name.size() + 2);
            raw = raw.substr(0, raw.find("\r\n\r\n"));
            for (size_t at; (at = raw.find("\r\n")) != std::string::npos;)
                raw.erase(at, 2);  // unfolded
            const AdsEnt *ent = AdsParOne(raw.c_str());
            ASSERT_NE(ent, nullptr);
            EXPECT_EQ(std::string(ent->address), mail["header " + name]);
        }
        EXPECT_EQ(mail["rfc2047 " + name].find("=?") == std::string::npos,
                  std::string(c.read).find("=?") == std::string::npos)
            << "no encoded word left for readers that only decode";
    }
    gLatin1ToMacTable = nullptr;
    gMacToLatin1Table = nullptr;
    ResetSystemLanguageFromLocale();
}

TEST(OutgoingHeaders, TheFirstLineCountsTheFieldsOwnName)
{
    SetSystemLanguage(langJapanese);
    std::string kanji;
    for (int i = 0; i < 30; i++)
        kanji += "\x8C\x8F\x96\xBC";  // 件名
    // A name of an address list goes in one word however long (readers
    // part on the blank between two words of a name): too long for the
    // first line, it starts the next one, a line of its own.
    struct Case {
        SInt16 kind;
        const char *name;
        bool wordOnFirstLine;  // else it starts the next line
    } cases[] = {
        {0, "To:", false},
        {6, "Subject:", true},
        {58, "X-A-Rather-Long-Header-Name-Of-Our-Own:", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Weg *doc = MakeDocument({{c.kind, c.name, ("ab " + kanji + " <x@example.jp>").c_str()}});
        ASSERT_EQ(ThrCmdSndBlk(doc, false), 0);
        ASSERT_EQ(ThrCmdSndKnj(doc), 0);
        ASSERT_EQ(ThrCmdSndMim(doc, kSndChrJpn), 0);
        const std::string block = Block(doc);
        FleWegFreAll(doc);
        size_t lines = 0;
        for (size_t start = 0, at; (at = block.find("\r\n", start)) != std::string::npos && at > start;
             start = at + 2, lines++) {
            const std::string line = block.substr(start, at - start);
            // The name's one word stands alone on its line.
            if (c.kind != 0 || line.find(" =?") != 0 || line.find(' ', 1) != std::string::npos) {
                EXPECT_LE(line.size(), 78u) << line;
            }
        }
        EXPECT_GE(lines, 3u);
        const std::string first = std::string(c.name) + (c.wordOnFirstLine ? " ab =?ISO-2022-JP?B?" : " ab\r\n =?");
        EXPECT_EQ(block.compare(0, first.size(), first), 0) << block;
    }
    ResetSystemLanguageFromLocale();
}
