// The header block: values cleaned and folded, CR LF line ends, the field
// order of the document, Bcc and empty values left out; and the block sent
// after DATA, as the tests' SMTP server receives it.
#include "transfer/outgoing_headers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "platform/memory/memory.h"
#include "tests/shell/window_loop.h"
#include "tests/transfer/net_job.h"
#include "tests/transfer/pop3_servers.h"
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
        if (text)
            PtrToHand(text, &e->text, long(std::strlen(text)));
        PavLstCat(doc, e, 0);
    };
    for (const Field &f : fields) {
        add(f.titleKind, 1, f.name);
        add(SInt16(f.titleKind + 1), 0, f.value);
    }
    add(kSndHedEnd, 0, "the body\rstays as it is\r");
    return doc;
}

std::string Block(Weg *doc)
{
    EXPECT_EQ(ThrCmdSndBlk(doc, false), 0);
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
                      "Subject: first\r\n\tsecond\r\n"
                      "From: Taro <t@example.jp>\r\n"
                      "References: <a@example.com>\r\n\t<b@example.com>\r\n"
                      "X-Mailer: Tovano test\r\n"
                      "\r\n";

}  // namespace

TEST(OutgoingHeaders, ValuesAreCleanedFoldedAndWrittenInOrder)
{
    Weg *doc = MakeDocument(kFields);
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
        {"plain", true, "Subject: plain\r\n"},           {"a\r\rb", false, "Subject: a\r\nb\r\n"},
        {"a\r\r\r\rb\r", true, "Subject: a\r\n\tb\r\n"}, {"a\rb\rc", true, "Subject: a\r\n\tb\r\n\tc\r\n"},
        {"a\nb", false, "Subject: a\r\nb\r\n"},          {"a\r\nb", true, "Subject: a\r\n\tb\r\n"},
        {"a\n\nb\r", true, "Subject: a\r\n\tb\r\n"},
    };
    for (const Case &c : cases) {
        Weg *doc = MakeDocument({{6, "Subject:", c.value}});
        EXPECT_EQ(ThrCmdSndBlk(doc, c.fold), 0);
        EXPECT_EQ(ThrCmdSndCrl(doc), 0);
        Handle h = nullptr;
        ASSERT_EQ(ThrCmdSndHedBlk(doc, &h), 0);
        EXPECT_EQ(std::string(*h, size_t(GetHandleSize(h))), std::string(c.line) + "\r\n") << c.value;
        DisposeHandle(h);
        FleWegFreAll(doc);
    }
}

TEST(OutgoingHeaders, OnlyBccGivesNoAddressLines)
{
    Weg *doc = MakeDocument({{4, "Bcc:", "hidden@example.com"}, {6, "Subject:", "s"}});
    EXPECT_EQ(Block(doc), "Subject: s\r\n\r\n");
    FleWegFreAll(doc);
}

TEST(OutgoingHeaders, TheBlockIsSentAfterData)
{
    wl::fresh();
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    Weg *doc = MakeDocument(kFields);
    ASSERT_EQ(ThrCmdSndBlk(doc, true), 0);
    ASSERT_EQ(ThrCmdSndCrl(doc), 0);
    SInt16 err = -1;
    NetJob job;
    job.mode = kPgsModSnd;
    job.body = [&](WindowRef w) {
        auto cmd = [&](const char *line, const char *code) {
            char reply[kOtpAsyLinMax + 1] = {};
            SInt16 e = OtpAsyCmd(OtpAsyEptGet(w), line, reply);
            return e ? e : SInt16(std::strncmp(reply, code, 3) ? 1 : 0);
        };
        char greeting[kOtpAsyLinMax + 1];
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
