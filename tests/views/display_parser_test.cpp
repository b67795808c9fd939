// The boundary scanner of the display parser, and the media type a placard
// records of its part.
#include "views/display_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/contents_objects.h"

namespace {

struct Found {
    bool ok;
    long part, body, next;  // offsets into the text, -1 for none
};

Found Scan(const std::string &text, const char *delimiter)
{
    const char *p, *b, *n;
    bool ok = MalParGetNxt(text.c_str(), &p, &b, &n, delimiter);
    auto at = [&](const char *x) { return x ? long(x - text.c_str()) : -1L; };
    return Found{ok, at(p), at(b), at(n)};
}

TEST(MalParGetNxt, FindsPartBodyAndNextDelimiter)
{
    struct Case {
        const char *name;
        std::string text;
        Found want;
    } const cases[] = {
        {"two parts", "preamble\r--XY\rA: 1\r\rbody one\r--XY\rB: 2\r\rtwo\r--XY--\r", {true, 9, 20, 29}},
        {"empty header", "--XY\r\rbody\r--XY--", {true, 0, 6, 11}},
        {"no blank line", "--XY\rA: 1\rbody\r--XY--", {false, 0, -1, -1}},
        // A body cut off before its closing delimiter: the part runs to the end.
        {"no following delimiter", "--XY\rA: 1\r\rbody only", {true, 0, 11, 20}},
        {"no delimiter at all", "A: 1\r\rbody\r", {false, -1, -1, -1}},
        // The closing delimiter ends the parts, whatever follows it.
        {"closing delimiter only", "--XY--\r", {false, -1, -1, -1}},
        {"a part after the closing delimiter", "--XY--\r--XY\r\rx\r", {false, -1, -1, -1}},
        // Only whole delimiter lines count: not a longer boundary that begins
        // with this one, nor the delimiter inside a line.
        {"longer boundary", "--XYZ\r\rin\r--XY\rB: 2\r\rtwo\r--XY--\r", {true, 10, 21, 25}},
        {"inside a line", "x--XY\r--XY\r\rb\r--XY--", {true, 6, 12, 14}},
        {"blanks after it", "--XY \r\rb\r--XY\t\r", {true, 0, 7, 9}},
    };
    for (const auto &c : cases) {
        Found f = Scan(c.text, "--XY");
        EXPECT_EQ(f.ok, c.want.ok) << c.name;
        EXPECT_EQ(f.part, c.want.part) << c.name;
        EXPECT_EQ(f.body, c.want.body) << c.name;
        EXPECT_EQ(f.next, c.want.next) << c.name;
    }
}

TEST(MalParGetNxt, WalksEveryPartFromTheNextDelimiter)
{
    std::string text = "--b\rH: 1\r\rone\r--b\rH: 2\r\rtwo\r--b\rH: 3\r\rthree\r--b--\r";
    std::vector<std::string> bodies;
    const char *at = text.c_str(), *p, *b, *n;
    while (MalParGetNxt(at, &p, &b, &n, "--b")) {
        bodies.emplace_back(b, n);
        at = n;
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{"one\r", "two\r", "three\r"}));
}

TEST(MalParGetNxt, RefusesMissingTextOrDelimiter)
{
    const char *p = "x", *b = "x", *n = "x";
    EXPECT_FALSE(MalParGetNxt(nullptr, &p, &b, &n, "--b"));
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(MalParGetNxt("--b\r\r--b", &p, &b, &n, ""));
    EXPECT_EQ(b, nullptr);
}

// The media type a placard records (and a file made of its part later says)
// comes from the part's Content-Type field alone: the words
// "content-type:" inside another field's value, a longer field name or the
// body never give it.
SInt16 KeepMediaType(const char *, UInt32, const WeeCts *record, void *ref)
{
    static_cast<std::vector<std::string> *>(ref)->emplace_back(record->mediaType);
    return 0;
}

TEST(MalParAta, TheMediaTypeComesFromTheContentTypeFieldAlone)
{
    struct Case {
        const char *name;
        std::string header, body;
        std::vector<std::string> types;  // of each placard, in order
    } const cases[] = {
        {"a plain field", "Content-Type: Application/PDF; name=a.pdf\r\r", "%PDF\r", {"application/pdf"}},
        {"folded after the colon", "Content-Type:\r image/png; name=p.png\r\r", "x\r", {"image/png"}},
        {"a longer field after it",
         "Content-Type: application/pdf; name=a.pdf\rX-Original-Content-Type: text/html\r\r",
         "%PDF\r",
         {"application/pdf"}},
        {"a subject quoting a field",
         "Content-Type: application/zip; name=z.zip\rSubject: content-type: image/gif\r\r",
         "PK\r",
         {"application/zip"}},
        {"a part's body quoting a field",
         "Content-Type: multipart/mixed; boundary=b\r\r",
         "--b\rContent-Type: application/octet-stream; name=d.bin\r\rcontent-type: text/html\r--b\r"
         "Content-Disposition: attachment; filename=n.dat\r\rcontent-type: image/gif\r--b--\r",
         {"application/octet-stream", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string body = c.body;
        std::vector<std::string> types;
        ASSERT_EQ(MalParAta(c.header.data(), UInt32(c.header.size()), body.data(), UInt32(body.size()), KeepMediaType,
                            &types),
                  0);
        EXPECT_EQ(types, c.types);
    }
}

}  // namespace
