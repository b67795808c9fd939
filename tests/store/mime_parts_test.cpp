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
#include "store/preferences.h"
#include "tests/common/iconv_text.h"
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

// python's email package on header blocks (CR line ends): each one's file
// name in UTF-8 and its boundary, "(none)" when absent.
std::vector<std::pair<std::string, std::string>> PythonNames(const std::vector<std::string> &headers)
{
    std::string input;
    for (std::string h : headers) {
        for (char &c : h)
            if (c == '\r')
                c = '\n';
        while (!h.empty() && h.back() == '\n')
            h.pop_back();
        input += test_common::Hex(h) + "\n";
    }
    std::string out;
    EXPECT_TRUE(RunMailReference({"names"}, input, &out));
    std::vector<std::pair<std::string, std::string>> names;
    for (const std::string &line : Split(out, '\n')) {
        const size_t sp = line.find(' ');
        if (sp == std::string::npos)
            continue;
        const std::string name = line.substr(0, sp), boundary = line.substr(sp + 1);
        names.emplace_back(name == "-" ? "(none)" : FromHex(name), boundary == "-" ? "(none)" : "--" + FromHex(boundary));
    }
    return names;
}

// The name as the program takes it to disk and to the wire: its UTF-8 form
// when the store's text is not its own form, else the store's text.
std::string RealName(const std::string &header)
{
    const char *name = FleMsgAnaPrtFln(header.c_str(), SInt32(header.size()), nullptr, nullptr);
    const char *real = FleMsgAnaPrtFlnUtf();
    return real ? real : name ? name : "(none)";
}

// The program's text set-up for one test.
class CharsetSetUp {
public:
    explicit CharsetSetUp(UInt16 charset) : saved_(global_prf)
    {
        prf_.charset = charset;
        global_prf = &prf_;
    }
    ~CharsetSetUp() { global_prf = saved_; }

private:
    PrfGbl prf_{};
    PrfGbl *saved_;
};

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

// A part's parameters are its Content-Type's and its Content-Disposition's:
// the same words in a Subject, a sender's name or another field are text.
TEST(MimeParts, ParametersComeFromTheirOwnFieldOnly)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    const struct {
        const char *header;
        const char *boundary;
        const char *name;
        SInt16 type, charset;
        bool inl;
    } cases[] = {
        {"Subject: closed boundary\rContent-Type: multipart/mixed; boundary=\"b1\"\r", "--b1", "(none)", 4, 0, false},
        {"Subject: Re: boundary conditions\rContent-Type: text/plain\r", "(none)", "(none)", 0, 0, false},
        {"Subject: x; boundary=evil\rContent-Type: multipart/mixed;\r boundary=good\r", "--good", "(none)", 4, 0, false},
        {"Content-Type: multipart/mixed; boundary=good\rSubject: x; boundary=evil\r", "--good", "(none)", 4, 0, false},
        {"Content-Type: text/plain\rSubject: name=evil.exe; charset=iso-2022-jp\r", "(none)", "(none)", 0, 0, false},
        {"From: \"filename=evil.exe\" <a@b.example>\rContent-Type: application/pdf\r", "(none)", "(none)", 16, 0,
         false},
        {"X-Original-Content-Type: multipart/mixed; boundary=old\rContent-Type: text/plain; charset=utf-8\r", "(none)",
         "(none)", 0, kCstOth, false},
        {"Content-Type: text/plain\rX-Note: content-type: text/html; charset=iso-8859-1\r", "(none)", "(none)", 0, 0,
         false},
        // A parameter's words inside another's quoted value are its value.
        {"Content-Type: text/plain; name=\"a;boundary=x;charset=euc-jp.txt\"\r", "(none)",
         "a;boundary=x;charset=euc-jp.txt", 0, 0, false},
        {"Content-Type: text/plain\rContent-Disposition: attachment; filename=inline.txt\r", "(none)", "inline.txt",
         0, 0, false},
        {"Content-Type: text/plain\rContent-Disposition: Inline; filename=\"a.txt\"\r", "(none)", "a.txt", 0, 0, true},
        // The disposition's filename wins over the type's name.
        {"Content-Type: text/plain; name=type.txt\rContent-Disposition: attachment; filename=disp.txt\r", "(none)",
         "disp.txt", 0, 0, false},
    };
    std::vector<std::string> headers;
    for (const auto &c : cases)
        headers.push_back(c.header);
    const auto python = PythonNames(headers);
    ASSERT_EQ(python.size(), headers.size());
    for (size_t i = 0; i < headers.size(); i++) {
        const auto &c = cases[i];
        const std::string h = c.header;
        SCOPED_TRACE(h);
        EXPECT_EQ(Bnd(h), c.boundary);
        EXPECT_EQ(RealName(h), c.name);
        EXPECT_EQ(Bnd(h), python[i].second);
        EXPECT_EQ(RealName(h), python[i].first);
        SInt16 charset = -1;
        EXPECT_EQ(Typ(h, 0, &charset), c.type);
        EXPECT_EQ(charset, c.charset);
        EXPECT_EQ(FleMsgAnaPrtInl(h.c_str(), SInt32(h.size()), 0), c.inl);
    }
}

// Names given in the RFC 2231 forms, as python reads them, in both set-ups:
// the real name in UTF-8, and the store's text of it.
TEST(MimeParts, Rfc2231NamesAsPythonReadsThem)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    const std::string shiryo = "\xe8\xb3\x87\xe6\x96\x99.txt", hokokusho = "\xe5\xa0\xb1\xe5\x91\x8a\xe6\x9b\xb8.txt";
    const struct {
        std::string header;
        std::string name;  // UTF-8
    } cases[] = {
        {"Content-Type: text/plain\rContent-Disposition: attachment; filename*=UTF-8''%E8%B3%87%E6%96%99.txt\r", shiryo},
        {"Content-Type: text/plain; name*=ISO-2022-JP''%1B%24BJs9p%3Dq%1B%28B.txt\r", hokokusho},
        {"Content-Type: application/octet-stream; name*=shift_jis''%8E%91%97%BF.txt\r", shiryo},
        // Sections, a language, a plain last section, folded lines.
        {"Content-Disposition: attachment;\r filename*0*=UTF-8'ja'%E8%B3%87;\r filename*1*=%E6%96%99;\r filename*2=\".txt\"\r",
         shiryo},
        {"Content-Type: text/plain; name*1=\"b.txt\"; name*0=\"a\"\r", "ab.txt"},
        {"Content-Disposition: attachment; filename*=iso-8859-1'en'caf%E9.txt\r", "caf\xc3\xa9.txt"},
        {"Content-Disposition: attachment; filename*=UTF-8''%CE%95%CE%BB%CE%BB%CE%B7%CE%BD%CE%B9%CE%BA%CE%AC.txt\r",
         "\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac.txt"},
        {"Content-Type: text/plain; name*=UTF-8''x.txt\rContent-Disposition: attachment; filename=\"y.txt\"\r", "y.txt"},
        {"Content-Disposition: attachment; filename=\"a\\\"b.txt\"\r", "a\"b.txt"},
        {"Content-Type: multipart/mixed; boundary*0=\"ab\"; boundary*1=\"cd\"\r", "(none)"},
    };
    std::vector<std::string> headers;
    for (const auto &c : cases)
        headers.push_back(c.header);
    const auto python = PythonNames(headers);
    ASSERT_EQ(python.size(), headers.size());
    EXPECT_EQ(Bnd(headers.back()), "--abcd");
    EXPECT_EQ(python.back().second, "--abcd");
    for (UInt16 charset : {kPrfChrLt1, kPrfChrJpn}) {
        CharsetSetUp setUp(charset);
        for (size_t i = 0; i < headers.size(); i++) {
            SCOPED_TRACE(headers[i] + (charset == kPrfChrJpn ? " (Japanese)" : " (Roman)"));
            EXPECT_EQ(python[i].first, cases[i].name);
            EXPECT_EQ(RealName(headers[i]), cases[i].name);
        }
        // The store's text: Shift_JIS for Japanese in the Japanese set-up
        // and for a Japanese charset in both; Mac Roman otherwise.
        const std::string h0 = headers[0], h1 = headers[1], h5 = headers[5];
        const char *n = FleMsgAnaPrtFln(h0.c_str(), SInt32(h0.size()), nullptr, nullptr);
        EXPECT_EQ(std::string(n), charset == kPrfChrJpn ? test_common::Iconv(shiryo, "CP932", "UTF-8") : "??.txt");
        n = FleMsgAnaPrtFln(h1.c_str(), SInt32(h1.size()), nullptr, nullptr);
        EXPECT_EQ(std::string(n), test_common::Iconv(hokokusho, "CP932", "UTF-8"));
        n = FleMsgAnaPrtFln(h5.c_str(), SInt32(h5.size()), nullptr, nullptr);
        if (charset == kPrfChrLt1) {
            EXPECT_EQ(std::string(n), "caf\x8e.txt");
        }
    }
}

// Given both forms, the RFC 2231 one wins here in either order, as in mail
// readers generally: it is the one written for readers that know it, the
// plain one a stand-in for older readers.  (python's compat32 reading takes
// the plain one always, its default policy the first written.)  Broken
// forms stay inside the buffers.
TEST(MimeParts, Rfc2231FormWinsAndBrokenFormsStayBounded)
{
    const std::string shiryo = "\xe8\xb3\x87\xe6\x96\x99.txt";
    EXPECT_EQ(RealName("Content-Disposition: attachment; filename=\"fallback.txt\";"
                       " filename*=UTF-8''%E8%B3%87%E6%96%99.txt\r"),
              shiryo);
    EXPECT_EQ(RealName("Content-Disposition: attachment; filename*=UTF-8''%E8%B3%87%E6%96%99.txt;"
                       " filename=\"fallback.txt\"\r"),
              shiryo);
    // A plain name leaves no UTF-8 form behind from the name before it.
    const std::string plain = "Content-Type: text/plain; name=plain.txt\r";
    ASSERT_NE(FleMsgAnaPrtFln(plain.c_str(), SInt32(plain.size()), nullptr, nullptr), nullptr);
    EXPECT_EQ(FleMsgAnaPrtFlnUtf(), nullptr);
    const struct {
        std::string header;
        std::string name;
    } cases[] = {
        // No charset'language' head: the bytes are read as UTF-8.
        {"Content-Type: text/plain; name*=%E8%B3%87.txt\r", "\xe8\xb3\x87.txt"},
        // A charset iconv does not know: the same.
        {"Content-Type: text/plain; name*=x-nonesuch''ab%41\r", "abA"},
        // Invalid UTF-8 and a cut escape: replacement characters, no overrun.
        {"Content-Type: text/plain; name*=UTF-8''%FF%E8%B3a%4\r", "\xef\xbf\xbd\xef\xbf\xbd" "a%4"},
        // A NUL or a line end decoded from the name is a blank.
        {"Content-Type: text/plain; name*=UTF-8''a%00b%0Dc\r", "a b c"},
        // Sections out of range or malformed are passed over.
        {"Content-Type: text/plain; name*0=a; name*x=b; name*99999=c; name*1*=%42\r", "aB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RealName(c.header), c.name) << c.header;
    // A name of many sections is cut between characters, never overflowed.
    std::string h = "Content-Type: text/plain; name*0*=UTF-8''";
    for (int i = 0; i < 300; i++)
        h += "; name*" + std::to_string(i + 1) + "*=%E8%B3%87%E6%96%99";
    h += "\r";
    const char *text = FleMsgAnaPrtFln(h.c_str(), SInt32(h.size()), nullptr, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_LT(std::strlen(text), size_t(kFleMsgFlnCap));
    const char *utf = FleMsgAnaPrtFlnUtf();
    ASSERT_NE(utf, nullptr);
    EXPECT_LE(std::strlen(utf), size_t(kFleMsgFlnCap - 1));
    EXPECT_EQ(std::strlen(utf) % 3, 0u);  // whole characters only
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
