// Encoded words: decoding against python3's email package and nkf, encoding
// read back by python3's email package.
#include "foundation/encoded_words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/japanese_text.h"
#include "foundation/latin1_text.h"
#include "mime_tool.h"
#include "platform/memory/memory.h"
#include "tests/common/hex.h"
#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"

using mime_tool::Python;
using mime_tool::Replace;

namespace {

using test_common::Hex;

std::string DecB(std::string text, const std::string &opener)
{
    text.push_back('\0');
    SInt32 n = MimDecHedB64(text.data(), SInt32(text.size() - 1), opener.c_str(), SInt32(opener.size()));
    EXPECT_EQ(text[size_t(n)], '\0');
    return text.substr(0, size_t(n));
}

std::string DecQ(std::string text, const std::string &opener)
{
    text.push_back('\0');
    SInt32 n = MimDecHedQup(text.data(), SInt32(text.size() - 1), opener.c_str(), SInt32(opener.size()));
    return text.substr(0, size_t(n));
}

std::string Enc(const std::string &source, SInt16 kind, UInt8 fold)
{
    std::string out(source.size() * 20 + 16, '\0');
    SInt32 n = MimEncHed(out.data(), source.data(), SInt32(source.size()), kind, fold);
    return out.substr(0, size_t(n));
}

std::string Tool(std::vector<std::string> argv, const std::string &input)
{
    std::string out;
    argv[0] = test_common::ToolOrFailure(argv[0]);
    if (argv[0].empty())
        return out;
    EXPECT_TRUE(test_common::RunTool(argv, input, &out)) << argv[0];
    return out;
}

// The header value as it goes on the wire: every fold CR becomes a line
// break and a continuation blank.
std::string Wire(const std::string &encoded) { return Replace(encoded, "\r", "\r\n "); }

// Every encoded word at most 75 characters, every line at most 76.
void ExpectWithinLimits(const std::string &encoded, SInt32 firstColumn)
{
    std::string wire = Wire(encoded);
    size_t start = 0;
    bool first = true;
    while (start <= wire.size()) {
        size_t e = wire.find("\r\n", start);
        if (e == std::string::npos)
            e = wire.size();
        std::string line = wire.substr(start, e - start);
        EXPECT_LE(line.size() + (first ? size_t(firstColumn) : 0), 76u) << line;
        first = false;
        size_t w = 0;
        while ((w = line.find("=?", w)) != std::string::npos) {
            size_t q = line.find("?=", w + 2);
            // The closer of a word comes after its three question marks.
            size_t marks = w + 2;
            for (int k = 0; k < 2 && marks != std::string::npos; k++)
                marks = line.find('?', marks + 1);
            q = marks == std::string::npos ? std::string::npos : line.find("?=", marks + 1);
            ASSERT_NE(q, std::string::npos) << line;
            EXPECT_LE(q + 2 - w, 75u) << line;
            w = q + 2;
        }
        start = e + 2;
    }
}

// Mac Roman to ISO-8859-1 as python3's codecs see it ("?" where Latin-1 has
// no such character), installed as the program's table for the test.
class LatinTable {
public:
    LatinTable()
    {
        std::string table = Tool({Python(), "-c",
                                  "import sys\n"
                                  "t=bytearray(range(256))\n"
                                  "for i in range(128,256):\n"
                                  "  try: t[i]=bytes([i]).decode('mac_roman').encode('latin-1')[0]\n"
                                  "  except UnicodeError: t[i]=63\n"
                                  "sys.stdout.buffer.write(bytes(t))"},
                                 "");
        EXPECT_EQ(table.size(), 256u);
        saved_ = gMacToLatin1Table;
        gMacToLatin1Table = NewHandle(256);
        std::memcpy(*gMacToLatin1Table, table.data(), 256);
    }
    ~LatinTable()
    {
        DisposeHandle(gMacToLatin1Table);
        gMacToLatin1Table = saved_;
    }

private:
    Handle saved_ = nullptr;
};

const char kJisB[] = "=?ISO-2022-JP?B?";

}  // namespace

TEST(MimDecHed, Cases)
{
    EXPECT_EQ(DecB("=?iso-2022-jp?b?GyRCJCIbKEI=?=", kJisB), "\x1B$B$\"\x1B(B");
    EXPECT_EQ(DecB("Re: =?ISO-2022-JP?B?GyRCJCIbKEI=?= tail", kJisB), "Re: \x1B$B$\"\x1B(B tail");
    // White space that only separates two words goes; other text stays.
    EXPECT_EQ(DecB("=?UTF-8?B?YWI=?= =?UTF-8?B?Y2Q=?=", "=?UTF-8?B?"), "abcd");
    EXPECT_EQ(DecB("=?UTF-8?B?YWI=?=\r\t =?UTF-8?B?Y2Q=?=", "=?UTF-8?B?"), "abcd");
    EXPECT_EQ(DecB("=?UTF-8?B?YWI=?= - =?UTF-8?B?Y2Q=?= ", "=?UTF-8?B?"), "ab - cd ");
    EXPECT_EQ(DecQ("=?ISO-8859-1?Q?a?= =?ISO-8859-1?Q?b?=", "=?ISO-8859-1?Q?"), "ab");
    // A character split across two words comes together again.
    EXPECT_EQ(DecB("=?ISO-2022-JP?B?GyRCRnxL?= =?ISO-2022-JP?B?XDhsGyhC?=", kJisB), "\x1B$BF|K\\8l\x1B(B");
    // A character outside the alphabet is skipped (StrayCharactersInBWords).
    EXPECT_EQ(DecB("x =?UTF-8?B?YW*I=?= y", "=?UTF-8?B?"), "x ab y");
    // A word without its "?=" (or broken by a blank) stays as written, and
    // the words after it are still decoded.
    EXPECT_EQ(DecB("x =?UTF-8?B?YWI=", "=?UTF-8?B?"), "x =?UTF-8?B?YWI=");
    EXPECT_EQ(DecB("=?UTF-8?B?YWI= =?UTF-8?B?Y2Q=?=", "=?UTF-8?B?"), "=?UTF-8?B?YWI= cd");
    EXPECT_EQ(DecQ("=?A?Q?a?= =?A?Q?b", "=?A?Q?"), "a =?A?Q?b");
    EXPECT_EQ(DecB("=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC =?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=", kJisB),
              "=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC \x1B$BF|K\\8l\x1B(B");
    // Padding and left-over characters.
    EXPECT_EQ(DecB("=?A?B?QQ==?=", "=?A?B?"), "A");
    EXPECT_EQ(DecB("=?A?B?QUI=?=", "=?A?B?"), "AB");
    EXPECT_EQ(DecB("=?A?B?QUJD?=", "=?A?B?"), "ABC");
    EXPECT_EQ(DecB("=?A?B?QUI?=", "=?A?B?"), "AB");
    EXPECT_EQ(DecB("=?A?B?"
                   "?=",
                   "=?A?B?"),
              "");
    EXPECT_EQ(DecB("no words", "=?A?B?"), "no words");
    // Q words.
    // "_" is a blank, "=5F" an underscore (RFC 2047), as python3 has it.
    EXPECT_EQ(DecQ("=?ISO-8859-1?Q?a_b=5Fc?=", "=?ISO-8859-1?Q?"), "a b_c");
    EXPECT_EQ(DecQ("=?ISO-8859-1?Q?a_?=", "=?ISO-8859-1?Q?"), "a ");
    EXPECT_EQ(DecQ("=?ISO-8859-1?Q?__x=20_?=", "=?ISO-8859-1?Q?"), "  x  ");
    EXPECT_EQ(DecQ("=?iso-8859-1?q?Caf=E9?= au lait", "=?ISO-8859-1?Q?"), "Caf\xE9 au lait");
    EXPECT_EQ(DecQ("=?ISO-8859-1?Q?x=?=", "=?ISO-8859-1?Q?"), "x");  // trailing "=": no overread
    // A word that the other opener names is not touched.
    EXPECT_EQ(DecQ("=?UTF-8?B?YWI=?=", "=?UTF-8?Q?"), "=?UTF-8?B?YWI=?=");
}

// B payloads with characters outside the base64 alphabet (a payload holds
// no "?" nor blank, but any other mark): they are skipped and the rest is
// decoded, as python3's email package reads the header.  Where `kept` is
// set, our own rule answers on purpose otherwise than python3.
TEST(MimDecHed, StrayCharactersInBWords)
{
    REQUIRE_PYTHON_MODULE("email");
    struct StrayCase {
        const char *what;
        std::string payload;
        std::string want;
        const char *kept;
    };
    const StrayCase cases[] = {
        {"a star inside a group", "QU*JD", "ABC", nullptr},
        {"a dot between groups", "QUJD.REVG", "ABCDEF", nullptr},
        {"marks around the payload", "-QUJD-", "ABC", nullptr},
        {"a mark before the padding", "QUJ!=", "AB", nullptr},
        {"8-bit bytes", "QU\xa4JD\xff", "ABC", nullptr},
        {"several marks in a row", "Q#$%UJD", "ABC", nullptr},
        {"a last group cut short", "QUJDRE", "ABCD", nullptr},
        {"a last group of one character", "QUJDR", "ABCD",
         "a lone last character gives one byte (python3 keeps the whole payload undecoded)"},
    };
    const std::string opener = "=?ISO-8859-1?B?";
    for (const StrayCase &c : cases) {
        const std::string header = "x " + opener + c.payload + "?= y";
        EXPECT_EQ(DecB(header, opener), "x " + c.want + " y") << c.what;
        const std::string python = Tool({Python(), "-c",
                                         "import sys,email,email.policy\n"
                                         "m=email.message_from_bytes(b'Subject: '+sys.stdin.buffer.read()+b'\\n\\n',"
                                         "policy=email.policy.default)\n"
                                         "sys.stdout.buffer.write(str(m['Subject']).encode('latin-1'))"},
                                        header);
        if (c.kept)
            EXPECT_NE(python, "x " + c.want + " y") << c.what << ": " << c.kept;
        else
            EXPECT_EQ(python, "x " + c.want + " y") << c.what;
    }
}

TEST(MimDecHed, ReadsNothingBeyondTheLength)
{
    // The word's closer lies beyond the length: it is not decoded.
    std::string s = "=?A?B?QUJD?=";
    std::string buf = s;
    SInt32 n = MimDecHedB64(buf.data(), 10, "=?A?B?", 6);
    EXPECT_EQ(n, 10);
    EXPECT_EQ(buf, s);
}

TEST(MimDecHed, PythonEmailTestSuiteHeaders)
{
    std::string corpus =
        Tool({Python(), std::string(TOVANO_SOURCE_DIR) + "/tests/fixtures/mime/encoded_words_corpus.py",
              "/usr/lib/python3.11/test/test_email"},
             "");
    std::istringstream lines(corpus);
    std::string line;
    int cases = 0, words = 0, lenient = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string text, want, openers;
        std::getline(fields, text, '\t');
        std::getline(fields, want, '\t');
        std::getline(fields, openers, '\t');
        std::string strict;
        std::getline(fields, strict, '\t');
        std::string got = test_common::FromHex(text);
        std::stringstream ops(openers);
        std::string op;
        while (std::getline(ops, op, ',')) {
            std::string opener = test_common::FromHex(op);
            char enc = opener[opener.size() - 2];
            got = (enc == 'b' || enc == 'B') ? DecB(got, opener) : DecQ(got, opener);
            words++;
        }
        if (strict == "1") {
            EXPECT_EQ(Hex(got), want) << test_common::FromHex(text);
            cases++;
        } else {
            // python3 keeps "=" without two hex digits in a Q word and
            // reads a B payload of 4n+1 characters as no base64 at all;
            // ours differs there.  Either way nothing grows.
            EXPECT_LE(got.size(), test_common::FromHex(text).size()) << test_common::FromHex(text);
            lenient++;
        }
    }
    EXPECT_GT(cases, 150);
    EXPECT_LT(lenient, 15);
    EXPECT_GT(words, 150);
}

TEST(MimDecHed, JapaneseHeadersAgainstNkf)
{
    // Hand-made headers, encoded by python3; nkf -m -s decodes them to
    // Shift_JIS; ours decodes the words and converts them as stored headers are.
    const char *subjects[] = {"日本語の件名", "Re: 会議の議事録（第３回）について", "カタカナ混じり and ASCII",
                              "長い件名長い件名長い件名長い件名長い件名長い件名長い件名長い件名長い件名長い件名"};
    for (const char *subject : subjects) {
        std::string encoded = Tool({Python(), "-c",
                                    "import sys\n"
                                    "from email.header import Header\n"
                                    "sys.stdout.write(Header(sys.stdin.read(),'iso-2022-jp').encode())"},
                                   subject);
        ASSERT_EQ(encoded.rfind("=?iso-2022-jp?b?", 0), 0u) << encoded;
        std::string nkf = Tool({"nkf", "-m", "-s"}, encoded);
        // python3 folds between words with CRLF and a blank, which nkf drops
        // and we keep: take the words of one line each.
        std::string ours;
        std::istringstream parts(encoded);
        std::string part;
        while (std::getline(parts, part, '\n')) {
            if (!part.empty() && part.back() == '\r')
                part.pop_back();
            while (!part.empty() && part[0] == ' ')
                part.erase(0, 1);
            ours += DecB(part, kJisB);
        }
        // The stored form: the decoded ISO-2022-JP converted to Shift_JIS.
        std::string sjis = ours;
        char carry[3];
        UInt16 carryCount = 0;
        UInt16 mode = kKnjModAsc;
        SInt32 n = KnjCnvJisTooSjs(sjis.data(), SInt32(sjis.size()), SInt32(sjis.size()), kKnjCdeJis, carry, &carryCount, &mode);
        EXPECT_EQ(carryCount, 0);
        sjis.resize(size_t(n));
        EXPECT_EQ(Hex(sjis), Hex(nkf)) << subject;

        // The same text as one Q word in a lower-case opener.
        std::string q = Tool({Python(), "-c",
                              "import sys\n"
                              "b=sys.stdin.read().encode('iso-2022-jp')\n"
                              "sys.stdout.write('Subject: =?iso-2022-jp?q?'+''.join('=%02X'%c for c in b)+'?=')"},
                             subject);
        nkf = Tool({"nkf", "-m", "-s"}, q);
        sjis = DecQ(q, "=?ISO-2022-JP?Q?");
        carryCount = 0;
        mode = kKnjModAsc;
        n = KnjCnvJisTooSjs(sjis.data(), SInt32(sjis.size()), SInt32(sjis.size()), kKnjCdeJis, carry, &carryCount, &mode);
        sjis.resize(size_t(n));
        EXPECT_EQ(Hex(sjis), Hex(nkf)) << q;
    }
}

TEST(MimEncHed, JapaneseRunsReadBackByPython)
{
    const char *values[] = {"日本語の件名",
                            "Re: 会議の議事録（第３回）について",
                            "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十",
                            "ASCII first, then 漢字, then ASCII, then かな again and more かな",
                            "短い",
                            "表表表表表表表表表表表表表表表表表表表表表表表表表表表表表表表表表表表表表表表表表表表表表"
                            "表表表表表表表表表表表"};
    for (const char *value : values) {
        std::string jis = Tool(
            {Python(), "-c", "import sys\nsys.stdout.buffer.write(sys.stdin.read().encode('iso-2022-jp'))"}, value);
        std::string encoded = Enc(jis, kMimEncJis, 1);
        ExpectWithinLimits(encoded, 10);
        std::string back =
            Tool({Python(), "-c",
                  "import sys\n"
                  "from email.header import decode_header\n"
                  "sys.stdout.write(''.join(b.decode(c or 'ascii') for b,c in decode_header(sys.stdin.read())))"},
                 Wire(encoded));
        EXPECT_EQ(back, value) << encoded;
        // Without folding there is no CR, and the words still decode.
        std::string flat = Enc(jis, kMimEncJis, 0);
        EXPECT_EQ(flat.find('\r'), std::string::npos);
        EXPECT_EQ(Tool({Python(), "-c",
                        "import sys\n"
                        "from email.header import decode_header\n"
                        "sys.stdout.write(''.join(b.decode(c or 'ascii') for b,c in decode_header(sys.stdin.read())))"},
                       flat),
                  value);
    }
}

TEST(MimEncHed, FortyCharacterRunMakesThreeWords)
{
    std::string jis = "\x1B$B";
    for (int i = 0; i < 40; i++)
        jis += "$\"";
    jis += "\x1B(B";
    std::string encoded = Enc(jis, kMimEncJis, 1);
    std::vector<std::string> words;
    std::istringstream parts(encoded);
    std::string w;
    while (std::getline(parts, w, '\r'))
        words.push_back(w);
    ASSERT_EQ(words.size(), 3u) << encoded;
    EXPECT_EQ(words[0].substr(words[0].size() - 6), "GyhC?=");
    EXPECT_EQ(words[1].substr(words[1].size() - 6), "GyhC?=");
    EXPECT_EQ(words[1].substr(0, 20), "=?ISO-2022-JP?B?GyRC");
    EXPECT_EQ(words[2].substr(0, 20), "=?ISO-2022-JP?B?GyRC");
    // Each word decodes to whole characters between its own escapes.
    std::string all;
    for (const std::string &word : words)
        all += DecB(word, kJisB);
    std::string want;
    for (int i = 0; i < 3; i++)
        want += "\x1B$B";
    EXPECT_EQ(all.substr(0, 3), "\x1B$B");
    EXPECT_EQ(all.size(), 3 * 6 + 80u);
}

TEST(MimEncHed, JapaneseEdgeCases)
{
    // No escape: the text is copied.
    EXPECT_EQ(Enc("plain text", kMimEncJis, 1), "plain text");
    // An opening escape without its closing one is copied.
    EXPECT_EQ(Enc("a\x1B$B$\"", kMimEncJis, 1), "a\x1B$B$\"");
    EXPECT_EQ(Enc("a\x1B$B$\"\x1B(Bb", kMimEncJis, 0), "a=?ISO-2022-JP?B?GyRCJCIbKEI=?=b");
    // Unknown kinds write nothing and answer the length.
    char out[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(MimEncHed(out, "abc", 3, 7, 1), 3);
    EXPECT_EQ(out[0], 'x');
}

TEST(MimEncHed, LatinSpans)
{
    LatinTable table;
    // Mac Roman: 0x8E e acute, 0x9F u diaeresis.
    EXPECT_EQ(Enc("Caf\x8E au lait", kMimEncLatin, 0), "Caf=?ISO-8859-1?Q?=E9?= au lait");
    EXPECT_EQ(Enc("\x8E and \x9F", kMimEncLatin, 0), "=?ISO-8859-1?Q?=E9_and_=FC?=");
    // "?", "_" and "=" inside a span are encoded.
    EXPECT_EQ(Enc("\x8E?_=\x9F", kMimEncLatin, 0), "=?ISO-8859-1?Q?=E9=3F=5F=3D=FC?=");
    // Lines are handled one by one.
    EXPECT_EQ(Enc("a\x8E\rplain\r\x9F", kMimEncLatin, 0), "a=?ISO-8859-1?Q?=E9?=\rplain\r=?ISO-8859-1?Q?=FC?=");
    EXPECT_EQ(Enc("no eight-bit bytes", kMimEncLatin, 1), "no eight-bit bytes");
}

TEST(MimEncHed, LatinLongSpansSplitIntoWordsReadBackByPython)
{
    LatinTable table;
    std::string macRoman;
    for (int i = 0; i < 12; i++)
        macRoman += "D\x8Aj\x88 vu, \x8E\x8F\x90\x91 (\"quoted\", a=b?c_d) \x9F\x9A ";
    std::vector<std::string> values = {macRoman, "Subject " + macRoman + "end", std::string(300, '\x8E')};
    for (const std::string &value : values) {
        std::string encoded = Enc(value, kMimEncLatin, 0);
        ExpectWithinLimits(encoded, 10);
        EXPECT_EQ(encoded.find("=\r\n"), std::string::npos);  // no soft breaks
        std::string back = Tool({Python(), "-c",
                                 "import sys\n"
                                 "from email.header import decode_header\n"
                                 "t=''.join(b.decode(c or 'ascii') for b,c in decode_header(sys.stdin.read()))\n"
                                 "sys.stdout.buffer.write(t.encode('mac_roman'))"},
                                Wire(encoded));
        EXPECT_EQ(Hex(back), Hex(value)) << encoded;
        // And our own decoder gives the Latin-1 text back.
        std::string ours = DecQ(Replace(encoded, "\r", ""), "=?ISO-8859-1?Q?");
        std::string latin = value;
        LtnMapMacTooLtnPtr(latin.data(), SInt32(latin.size()));
        EXPECT_EQ(Hex(ours), Hex(latin));
    }
}
