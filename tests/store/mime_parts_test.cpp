// MIME look-ups: the content-type and transfer-encoding tables, charsets,
// file names with their Macintosh types, boundaries and the inline
// disposition; every part of the mail corpora classified as python's email
// package sees it.
#include "store/mime_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/memory/memory.h"
#include "reference_tool.h"
#include "tests/common/required_tools.h"

namespace {

SInt16 Typ(const std::string &text, UInt8 valueGiven, SInt16 *charset = nullptr)
{
    return FleMsgAnaPrtTyp(text.c_str(), SInt32(text.size()), valueGiven, charset);
}

std::string Bnd(const std::string &header)
{
    char *b = FleMsgAnaPrtBnd(header.c_str(), SInt32(header.size()));
    std::string out = b ? b : "(none)";
    std::free(b);
    return out;
}

}  // namespace

TEST(MimeParts, ContentTypeTableSpecificRowsFirst)
{
    const struct {
        const char *value;
        SInt16 code;
    } cases[] = {
        {"text/plain", 0},
        {"TEXT/HTML", 1},
        {"text/enriched", 2},
        {"text/x-vcard", 3},
        {"multipart/mixed", 4},
        {"multipart/report; report-type=delivery-status", 4},
        {"multipart/related", 5},
        {"multipart/appledouble", 6},
        {"multipart/applesingle", 7},
        {"multipart/alternative", 8},
        {"multipart/signed", 4},
        {"image/jpeg", 9},
        {"image/pjpeg", 9},
        {"image/x-pict", 10},
        {"image/pict", 10},
        {"image/png", 11},
        {"message/rfc822", 12},
        {"application/applefile", 13},
        {"application/octet-stream", 14},
        {"application/mac-binhex40", 15},
        {"application/pdf", 16},
        {"audio/basic", 17},
        {"video/mpeg", 18},
        {"message/delivery-status", 0},
        {"garbage", 0},
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Typ(c.value, 1), c.code) << c.value;
    for (const FleMsgTbl *row = global_flemsg_cts_typ; row->text[0]; row++)
        EXPECT_EQ(Typ(row->text, 1), row->code) << row->text;
    EXPECT_EQ(global_flemsg_cts_typ[23].code, 32767);
}

TEST(MimeParts, ContentTypeOfAHeaderBlockAndItsCharset)
{
    SInt16 cs = -1;
    // The last Content-Type counts.
    EXPECT_EQ(Typ("Content-Type: text/html\rSubject: x\rcontent-type: image/jpeg; name=a.jpg\r", 0, &cs), 9);
    EXPECT_EQ(cs, 0);
    EXPECT_EQ(Typ("Content-Type: text/plain; charset=ISO-2022-JP\r", 0, &cs), 0);
    EXPECT_EQ(cs, 2);
    // windows-1252 is read by iconv (its 0x80-0x9F are no Latin-1).
    EXPECT_EQ(Typ("Content-Type: text/plain;\r charset=\"windows-1252\"\r", 0, &cs), 0);
    EXPECT_EQ(cs, kCstOth);
    EXPECT_EQ(Typ("Content-Type: text/plain; charset=iso-8859-1\r", 0, &cs), 0);
    EXPECT_EQ(cs, kCstLtn);
    EXPECT_EQ(Typ("Content-Type: text/plain; charset=iso-8859-15\r", 0, &cs), 0);
    EXPECT_EQ(cs, kCstOth);
    EXPECT_EQ(Typ("Content-Type: text/plain; charset=utf-8\r", 0, &cs), 0);
    EXPECT_EQ(cs, kCstOth);
    // Plain ASCII, and names iconv does not know or that are unsafe to give it.
    for (const char *name : {"us-ascii", "x-unknown", "utf-8//TRANSLIT", "\"utf 8\""}) {
        EXPECT_EQ(Typ((std::string("Content-Type: text/plain; charset=") + name + "\r").c_str(), 0, &cs), 0);
        EXPECT_EQ(cs, kCstNon) << name;
    }
    EXPECT_EQ(Typ("Subject: text/html\r", 0, &cs), 0);
    EXPECT_EQ(cs, 0);
    // The value is its own field: a later header never lends it a type.
    EXPECT_EQ(Typ("Content-Type: application/x-foo\rContent-Description: text/html\r", 0), 16);
    EXPECT_EQ(Typ("Content-Type:\r multipart/alternative;\r boundary=x\r", 0), 8);
}

TEST(MimeParts, TransferEncodingAndInline)
{
    const struct {
        const char *text;
        SInt16 code;
    } cases[] = {
        {"Content-Transfer-Encoding: base64\r", 1},
        {"content-transfer-encoding: X-UUENCODE\r", 2},
        {"Content-Transfer-Encoding: uuencode\r", 2},
        {"Content-Transfer-Encoding: 7bit\r", 3},
        {"Content-Transfer-Encoding: 8bit\r", 4},
        {"Content-Transfer-Encoding: Quoted-Printable\r", 5},
        {"Content-Transfer-Encoding: binary\r", 0},
        {"Subject: base64\r", 0},
        {"Content-Transfer-Encoding: 7bit\rX-Other: base64\r", 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FleMsgAnaPrtEnc(c.text, SInt32(std::strlen(c.text)), 0), c.code) << c.text;
    EXPECT_EQ(FleMsgAnaPrtEnc("base64", 6, 1), 1);
    const std::string inl = "Content-Disposition: INLINE; filename=a\r";
    EXPECT_TRUE(FleMsgAnaPrtInl(inl.c_str(), SInt32(inl.size()), 0));
    const std::string att = "Content-Disposition: attachment\rX-Note: inline\r";
    EXPECT_FALSE(FleMsgAnaPrtInl(att.c_str(), SInt32(att.size()), 0));
    EXPECT_FALSE(FleMsgAnaPrtInl("Subject: inline\r", 16, 0));
}

TEST(MimeParts, FileNamesAndMacintoshTypes)
{
    OSType creator = 0;
    OSType type = 0;
    std::string h = "Content-Type: application/octet-stream; name=\"b.sit\";\r mac-creator=53495421;"
                    " mac-type=53495444\rContent-Disposition: attachment; filename=\"a file.sit\"\r";
    const char *name = FleMsgAnaPrtFln(h.c_str(), SInt32(h.size()), &creator, &type);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "a file.sit");
    EXPECT_EQ(creator, FOUR_CHAR_CODE("SIT!"));
    EXPECT_EQ(type, FOUR_CHAR_CODE("SITD"));
    // 7 or 9 hex digits are no type.
    for (const char *v : {"5349542", "534954211"}) {
        h = std::string("Content-Type: application/x; name=a; mac-creator=") + v + "\r";
        ASSERT_NE(FleMsgAnaPrtFln(h.c_str(), SInt32(h.size()), &creator, &type), nullptr);
        EXPECT_EQ(creator, FOUR_CHAR_CODE("????")) << v;
    }
    // An unquoted name ends at its ';'; no name at all answers NULL.
    h = "Content-Type: image/png; name=pic.png; x=y\r";
    EXPECT_STREQ(FleMsgAnaPrtFln(h.c_str(), SInt32(h.size()), nullptr, nullptr), "pic.png");
    EXPECT_EQ(FleMsgAnaPrtFln("Content-Type: text/plain\r", 25, nullptr, nullptr), nullptr);
    // A name longer than the buffer is cut, never overflowed.
    h = "Content-Disposition: attachment; filename=\"" + std::string(5000, 'n') + "\"\r";
    name = FleMsgAnaPrtFln(h.c_str(), SInt32(h.size()), nullptr, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::strlen(name), size_t(kFleMsgFlnCap - 1));
}

TEST(MimeParts, Boundaries)
{
    EXPECT_EQ(Bnd("Content-Type: multipart/mixed; boundary=\"==XYZ 1\"\r"), "--==XYZ 1");
    EXPECT_EQ(Bnd("Content-Type: multipart/mixed;\r\tboundary=abc; charset=x\r"), "--abc");
    EXPECT_EQ(Bnd("Content-Type: text/plain\r"), "(none)");
    EXPECT_EQ(Bnd("Content-Type: multipart/signed;\r\tboundary*=\"us-ascii'en'a%2Fb\"\r"), "--a/b");
}

// Every part of python's email test messages and of the Go MIME library's
// samples: the part's own header block, read by python, gives the same type
// code, transfer encoding, boundary and plain file name here.
TEST(MimeParts, CorporaClassifiedAsPythonSeesThem)
{
    REQUIRE_FILE("/usr/lib/python3.11/test/test_email/data", "/usr/share/gocode/src/github.com/jhillyerd/enmime/testdata");
    const std::vector<std::string> files = MailCorpus();
    ASSERT_FALSE(files.empty());
    std::vector<std::string> args = {"parts"};
    args.insert(args.end(), files.begin(), files.end());
    std::string out;
    ASSERT_TRUE(RunMailReference(args, "", &out));
    int parts = 0;
    for (const std::string &line : Split(out, '\n')) {
        const std::vector<std::string> f = Split(line, '\t');
        if (f.size() != 6)
            continue;
        const std::string &file = files[size_t(std::atoi(f[0].c_str()))];
        const std::string block = FromHex(f[5]);
        const std::string pyType = f[1];
        // A part without Content-Type inside a digest is message/rfc822 by
        // its parent's default; a header block alone cannot tell.
        std::string lower = block;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(std::tolower(UInt8(c))); });
        const bool digestDefault = pyType == "message/rfc822" && lower.find("content-type:") == std::string::npos;
        if (!digestDefault) {
            EXPECT_EQ(Typ(block, 0), Typ(pyType, 1)) << file << ": " << pyType;
        }
        const std::string cte = f[2] == "-" ? "" : f[2];
        EXPECT_EQ(FleMsgAnaPrtEnc(block.c_str(), SInt32(block.size()), 0),
                  FleMsgAnaPrtEnc(cte.c_str(), SInt32(cte.size()), 1))
            << file << ": " << cte;
        if (f[4] != "-") {
            EXPECT_EQ(Bnd(block), "--" + FromHex(f[4])) << file;
        }
        if (f[3] != "-") {
            const char *name = FleMsgAnaPrtFln(block.c_str(), SInt32(block.size()), nullptr, nullptr);
            ASSERT_NE(name, nullptr) << file;
            EXPECT_EQ(std::string(name), FromHex(f[3])) << file;
        }
        parts++;
    }
    EXPECT_GT(parts, 150);
}
