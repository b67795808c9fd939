// The fields the program writes itself: their values for each kind of
// message, the Message-ID's domain, one stamp for Date, Message-ID and
// boundary, and a second run replacing the first.
#include "transfer/generated_headers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/memory/memory.h"
#include "store/header_names.h"
#include "tests/shell/shell_fixture.h"
#include "tests/transfer/pop3_servers.h"

namespace {

// Runs the header generator against a small element list that holds just a From title and its
// contents, then reads the generated fields back out of that list. ThrCmdSndHed takes the list and
// a GenMsg, adds the fields as elements and fills the caller's boundary buffer; ThrCmdSndHedDel
// takes those fields out again. Value and Count give the tests their view of the list, by element
// kind. The From text matters because the Message-ID's domain comes from it, so SetUp has to put
// it in the list before a test generates anything.
class GeneratedHeaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program's records, header names among them, made once for the
        // whole test program (a table made here would be replaced by them).
        ASSERT_EQ(ShellGblOnce(), 0);
        ASSERT_NE(global_hrp, nullptr);
        doc_ = PavLstNew(0);
        WegEmt *title = FleWegNew(8, 1, 0);
        WegEmt *from = FleWegNew(kGenFromCts, 0, 0);
        EXPECT_EQ(PtrToHand("From:", &title->text, 5), noErr);
        EXPECT_EQ(PtrToHand(kFrom, &from->text, long(std::strlen(kFrom))), noErr);
        EXPECT_EQ(PavLstCat(doc_, title, 0), 0);
        EXPECT_EQ(PavLstCat(doc_, from, 0), 0);
    }
    void TearDown() override { FleWegFreAll(doc_); }
    // Each field is a pair of elements, the title's kind and the contents' kind one above it, so
    // the contents are found at titleKind + 1. A missing element gives "(none)" and an element
    // without text gives "", which lets a test tell the two apart.
    std::string Value(SInt16 titleKind)
    {
        WegEmt *e = FleWegFndBid(doc_, SInt16(titleKind + 1));
        if (!e)
            return "(none)";
        // The handle's size is the text's length; SetUp stores its texts without a terminating
        // zero.
        return e->text ? std::string(*e->text, size_t(GetHandleSize(e->text))) : std::string();
    }
    int Count(SInt16 kind)
    {
        int n = 0;
        for (PavLstEmt *l = doc_->head; l; l = l->next)
            n += static_cast<WegEmt *>(l->data)->kind == kind;
        return n;
    }
    // The space after the domain is needed: a domain that runs to the end of the text is not
    // taken, and the Message-ID would lack mail.example.jp.
    static constexpr const char *kFrom = "taro@mail.example.jp (Taro)";
    Weg *doc_ = nullptr;
};

}  // namespace

TEST_F(GeneratedHeaders, EachKindOfMessageGetsItsContentFields)
{
    // With the first flag set the message is multipart whatever the second flag says; without it,
    // the second flag and the number choose the charset and encoding.
    struct Case {
        GenMsg msg;
        const char *type;  // "multipart" for the boundary form
        const char *encoding;
        const char *mime;
    } cases[] = {
        {{false, false, 1, "Tovano 1.0"}, "text/plain; charset=\"US-ASCII\"", "7bit", "1.0"},
        {{false, true, 1, "Tovano 1.0"}, "text/plain; charset=\"ISO-8859-1\"", "quoted-printable", "1.0"},
        {{false, false, 2, "Tovano 1.0"}, "text/plain; charset=\"ISO-2022-JP\"", "7bit", "1.0"},
        {{true, true, 1, "Tovano 1.0"}, "multipart", "7bit", "1.0"},
        {{true, false, 1, "Tovano 1.0"}, "multipart", "7bit", "1.0"},
    };
    for (const Case &c : cases) {
        // Clears the previous case's fields, so each case is judged on its own run.
        ThrCmdSndHedDel(doc_);
        char boundary[kTxtBndMax];
        ASSERT_EQ(ThrCmdSndHed(doc_, &c.msg, boundary), 0);
        if (std::string(c.type) == "multipart") {
            EXPECT_EQ(std::strlen(boundary), 17u);
            EXPECT_EQ(Value(kGenContentType), std::string("multipart/mixed; boundary=\"") + boundary + "\"");
            // substr(1, 14) skips the id's opening character; the 14 after it must equal the first
            // 14 of the boundary's 17.
            EXPECT_EQ(std::string(boundary, 14), Value(kGenMessageId).substr(1, 14)) << "one stamp";
        } else {
            // A message without parts must leave an empty string in the buffer, not stale bytes.
            EXPECT_EQ(boundary[0], 0);
            EXPECT_EQ(Value(kGenContentType), c.type);
        }
        EXPECT_EQ(Value(kGenEncoding), c.encoding) << c.type;
        EXPECT_EQ(Value(kGenMimeVersion), c.mime) << c.type;
        EXPECT_EQ(Value(kGenMailer), "Tovano 1.0");
    }
}

TEST_F(GeneratedHeaders, DateAndMessageIdParse)
{
    GenMsg msg{false, false, 1, nullptr};
    char boundary[kTxtBndMax];
    ASSERT_EQ(ThrCmdSndHed(doc_, &msg, boundary), 0);
    std::string out;
    // A date that won't parse, or one without a usable time zone, raises in Python and gives a
    // nonzero status. parseaddr doesn't raise on a bad id, so the printed address is checked
    // separately.
    int status = TestRun({test_common::kSystemPython, "-c",
                          "import email.utils,sys\n"
                          "d=email.utils.parsedate_to_datetime(sys.argv[1])\n"
                          "assert d.tzinfo is not None\n"
                          "print(email.utils.parseaddr(sys.argv[2])[1])\n",
                          Value(kGenDate), Value(kGenMessageId)},
                         &out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("@mail.example.jp"), std::string::npos) << out;
    EXPECT_EQ(Value(kGenMailer), "") << "no version text, no value";
    // Kinds ascend after the sort.
    SInt16 last = -1;
    for (PavLstEmt *l = doc_->head; l; l = l->next) {
        EXPECT_GE(static_cast<WegEmt *>(l->data)->kind, last);
        last = static_cast<WegEmt *>(l->data)->kind;
    }
}

TEST_F(GeneratedHeaders, TheDomainIsTakenOnlyWhenSomethingFollowsIt)
{
    // A space, ">" or "," ends a domain, while "-", "_" and "!" stay part of it: "a@b-c_d!e.f,"
    // gives "b-c_d!e.f".
    struct Case {
        const char *from;
        const char *domain;
    } cases[] = {
        {"taro@example.jp (Taro)", "example.jp"},
        {"Taro <taro@mx.example.jp>", "mx.example.jp"},
        {"taro@example.jp", ""},
        {"no address here", ""},
        {"a@b-c_d!e.f,", "b-c_d!e.f"},
        {"", ""},
    };
    for (const Case &c : cases) {
        char domain[kTxtDomMax + 1];
        ThrCmdSndHedDom(c.from, std::strlen(c.from), domain);
        EXPECT_STREQ(domain, c.domain) << c.from;
    }
    // The closing space is at offset 302, past the 255 bytes examined, so the domain seems to run
    // to the end and is refused.
    std::string longFrom = "x@" + std::string(300, 'a') + " ";
    char domain[kTxtDomMax + 1];
    ThrCmdSndHedDom(longFrom.c_str(), longFrom.size(), domain);
    EXPECT_STREQ(domain, "") << "only the first 255 bytes are looked at";
}

TEST_F(GeneratedHeaders, ASecondRunReplacesTheFirst)
{
    GenMsg msg{true, false, 1, "v"};
    char boundary[kTxtBndMax];
    ASSERT_EQ(ThrCmdSndHed(doc_, &msg, boundary), 0);
    ThrCmdSndHedDel(doc_);
    // Title and contents must both be gone; a leftover title would make the sum 1.
    for (SInt16 k : {kGenDate, kGenMessageId, kGenMimeVersion, kGenContentType, kGenEncoding, kGenMailer})
        EXPECT_EQ(Count(k) + Count(SInt16(k + 1)), 0) << k;
    msg.attachments = false;
    ASSERT_EQ(ThrCmdSndHed(doc_, &msg, boundary), 0);
    // Run twice with no deletion between, so the generator itself must replace the old fields; a
    // sum of 2 is one title and one contents.
    ASSERT_EQ(ThrCmdSndHed(doc_, &msg, boundary), 0);
    for (SInt16 k : {kGenDate, kGenMessageId, kGenContentType, kGenEncoding, kGenMailer})
        EXPECT_EQ(Count(k) + Count(SInt16(k + 1)), 2) << k;
    // The From contents aren't a generated field and must survive both deletion and replacement.
    EXPECT_EQ(Count(kGenFromCts), 1);
}

TEST_F(GeneratedHeaders, MessagesMadeInOneTickGetIdsAndBoundariesOfTheirOwn)
{
    // Many messages at once, as two send runs or a quick run make them:
    // far more than one tick holds.
    GenMsg msg{true, false, 1, nullptr};
    // A set drops duplicates, so 50 entries after 50 runs means no value came twice.
    std::set<std::string> ids, boundaries;
    for (int i = 0; i < 50; i++) {
        char boundary[kTxtBndMax];
        ASSERT_EQ(ThrCmdSndHed(doc_, &msg, boundary), 0);
        ids.insert(Value(kGenMessageId));
        boundaries.insert(boundary);
        ThrCmdSndHedDel(doc_);
    }
    EXPECT_EQ(ids.size(), 50u);
    EXPECT_EQ(boundaries.size(), 50u);
}
