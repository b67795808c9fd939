// Base64, quoted-printable and uudecoding, against the Debian tools and
// python3's binascii and quopri.
#include "foundation/mime_codecs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mime_tool.h"
#include "tests/common/run_tool.h"
#include "tests/common/required_tools.h"

using mime_tool::Python;
using mime_tool::Replace;

namespace {

std::string B64(const std::string &in)
{
    std::string buf = in;
    SInt32 n = MimDecB64(buf.data(), buf.data(), SInt32(buf.size()));
    return buf.substr(0, size_t(n));
}

std::string Qp(const std::string &in)
{
    std::string buf = in;
    buf.push_back('\0');  // stored text is NUL-terminated beyond its length
    SInt32 n = QupDec(buf.data(), SInt32(in.size()));
    return buf.substr(0, size_t(n));
}

std::string QpEnc(const std::string &in)
{
    std::string out(in.size() * 3 + in.size() / 20 * 3 + 8, '\0');
    SInt32 n = QupEnc(in.data(), out.data(), SInt32(in.size()));
    return out.substr(0, size_t(n));
}

std::string Uu(const std::string &in)
{
    std::string buf = in;
    SInt32 n = UuuDec(buf.data(), SInt32(buf.size()));
    return buf.substr(0, size_t(n));
}

std::string Tool(const std::vector<std::string> &argv, const std::string &input)
{
    std::string out;
    int status = 0;
    EXPECT_TRUE(test_common::RunTool(argv, input, &out, &status)) << argv[0];
    return out;
}

// Lines of printable, blank and 8-bit bytes without CR or LF.
std::string TextLines(unsigned seed, int lines)
{
    std::mt19937 gen(seed);
    std::string s;
    for (int l = 0; l < lines; l++) {
        int len = int(gen() % 160);
        for (int i = 0; i < len; i++) {
            unsigned r = gen() % 10;
            UInt8 c = r < 6   ? UInt8(33 + gen() % 94)
                      : r < 8 ? UInt8(' ')
                      : r < 9 ? UInt8('\t')
                              : UInt8(128 + gen() % 128);
            s.push_back(char(c));
        }
        s.push_back('\n');
    }
    return s;
}

struct Case {
    std::string in, out;
};

const Case kB64Cases[] = {
    {"QUJD\rREVG", "ABCDEF"},
    {"QUI=", "AB"},
    {"QQ==", "A"},
    {"QUJD\r\r\rREVG\r", "ABCDEF"},
    {"QUJDREVG*0hJ", "ABCDEF"},  // a stray character is skipped; "0hJ" is short
    {"QUJD\nREVG", "ABCDEF"},    // line ends of any kind are skipped
    {"QU JD\tRE VG", "ABCDEF"},  // so are blanks and tabs a gateway inserts
    {"QUJD*REVG", "ABCDEF"},
    {"QUJDREVGR0", "ABCDEF"},  // a final short group is not decoded
    {"QUI=QUJD", "AB"},        // nothing after the padding
    {"====", ""},              // padding cannot open a group
    {"QUJ", ""},
    {"", ""},
    {"QU\rJD", "ABC"},  // CR between characters
    {"\rQUJD", "ABC"},  // a leading CR is skipped too
    {"QUJ=", "AB"},
    {"QU=\r=", "A"},  // padding split by a line end
    {"QU=", ""},      // padding cut short
    {"q4=", ""},
    {"QU=x=", ""},
};

const Case kQpCases[] = {
    {"abc=\rdef", "abcdef"},
    {"a=41", "aA"},
    {"abc   ", "abc"},
    {"a=3d=3D", "a=="},
    {"soft= \rbreak", "softbreak"},  // blanks between "=" and the line end go too
    {"tab=\t  \rx", "tabx"},
    {"crlf=\r\nx", "crlfx"},
    {"lf= \nx", "lfx"},
    {"a= b", "a= b"},  // "=" and a blank inside a line: kept as written
    {"a b\tc", "a b\tc"},
    {"line \rnext", "line\rnext"},  // blanks before a line end are padding (RFC 2045 6.7)
    {"a \t \r\nb\t\nc", "a\r\nb\nc"},
    {"a=ZZb", "a=ZZb"},              // "=" without two hex digits stands for itself
    {"content=\"text/html\"", "content=\"text/html\""},
    {"=4g=41", "=4gA"},
    {"abc=", "abc"},     // trailing "=": a soft break, no overread
    {"abc=4", "abc=4"},  // a short escape is kept as it is
    {"=", ""},
    {"x\r", "x\r"},
};

}  // namespace

TEST(MimeTables, AlphabetAndMarks)
{
    for (int i = 0; i < 64; i++)
        EXPECT_EQ(global_mim_dec[UInt8(global_mim_enc[i])], i);
    EXPECT_EQ(global_mim_dec[UInt8('=')], 0xFE);
    int bad = 0;
    for (int c = 0; c < 256; c++)
        bad += global_mim_dec[c] == 0xFF;
    EXPECT_EQ(bad, 256 - 65);
}

TEST(MimDecB64, Cases)
{
    for (const Case &c : kB64Cases)
        EXPECT_EQ(B64(c.in), c.out) << c.in;
}

// Long texts are decoded 16 characters at a time: each case after 0 to 9
// whole groups and line ends of any count, followed by enough blanks
// (skipped) to be looked at in blocks, decodes as it does alone.  A separate
// destination of the exact size shows any write past it.
TEST(MimDecB64, CasesGiveTheSameWhereverTheyLie)
{
    for (const Case &c : kB64Cases)
        for (int groups = 0; groups <= 9; groups++)
            for (int ends : {0, 1, 2, 3, 5, 16, 17}) {
                std::string in, want;
                for (int g = 0; g < groups; g++) {
                    in += g % 3 ? "QUJD" : "QUJD\r\n";
                    want += "ABC";
                }
                in += std::string(size_t(ends), '\n') + c.in + std::string(20, ' ');
                want += c.out;
                std::vector<char> dst(want.size());
                const SInt32 n = MimDecB64(dst.data(), in.data(), SInt32(in.size()));
                EXPECT_EQ(std::string(dst.data(), size_t(n)), want) << groups << " " << ends << " " << c.in;
                EXPECT_EQ(B64(in), want) << groups << " " << ends << " " << c.in;
            }
}

// The bytes of stored base64 text (CR line ends) fed to the streaming
// decoder one byte at a time, each call's unused rest put in front of the
// next byte.
std::string B64ByteByByte(const std::string &text)
{
    std::string pending, out;
    for (size_t at = 0; at < text.size(); at++) {
        pending += text[at];
        std::string buf = pending;
        SInt32 used = 0;
        const SInt32 n = MimDecB64Prt(buf.data(), buf.data(), SInt32(buf.size()), &used);
        out += buf.substr(0, size_t(n));
        if (used < 0)
            break;
        pending.erase(0, size_t(used));
    }
    return out;
}

// python3's email package decoding a base64 body (LF line ends).
std::string PythonBase64Body(const std::string &stored)
{
    return Tool({Python(), "-c",
                 "import sys,email\n"
                 "m=email.message_from_bytes(b'Content-Type: application/octet-stream\\n'\n"
                 "  b'Content-Transfer-Encoding: base64\\n\\n'+sys.stdin.buffer.read())\n"
                 "sys.stdout.buffer.write(m.get_payload(decode=True))"},
                Replace(stored, "\r", "\n"));
}

// Characters outside the alphabet anywhere in the text (a stray mark inside
// a line, 8-bit bytes, a line of other text between or after the data) are
// skipped and the rest is decoded, as RFC 2045 asks and python3's email
// package does.  Only "=" padding stops the decoder.  Where `kept` is set,
// our own rule answers on purpose otherwise than python3 (which is shown).
TEST(MimDecB64, StrayCharactersAreSkippedAsPythonEmailDoes)
{
    REQUIRE_PYTHON_MODULE("email");
    struct StrayCase {
        const char *what;
        std::string in;  // stored text
        std::string want;
        const char *kept;  // why python3's answer is not ours, or nullptr
    };
    const StrayCase cases[] = {
        {"a star inside a line", "QUJD*REVG\rR0hJ\r", "ABCDEFGHI", nullptr},
        {"punctuation inside groups", "QU.JD\rRE!VG\r", "ABCDEF", nullptr},
        {"a line of junk between the lines of data", "QUJDREVG\r*** ### ***\rR0hJ\r", "ABCDEFGHI", nullptr},
        {"a junk line that splits a group", "QUJDRE\r#!#\rVG\r", "ABCDEF", nullptr},
        {"8-bit bytes inside a line", "QUJD\xe2\x80\x94REVG\r", "ABCDEF", nullptr},
        {"NUL and controls", std::string("QU\0JD\x01REVG\x7f\r", 13), "ABCDEF", nullptr},
        {"blanks and tabs inside the text", "QU JD\tRE VG \r  R0hJ\r", "ABCDEFGHI", nullptr},
        {"a stray mark before the padding", "QUJDQQ*==\r", "ABCA", nullptr},
        {"a line of text after the padded data", "QUJDQUI=\r-- \rAlice\r", "ABCAB", nullptr},
        {"a line of text after unpadded data", "QUJD\r-- \rAlice Bob\r", "ABC\x02X\x9cx\x1a\x1b", nullptr},
        {"a line of text whose letters leave a short group", "QUJD\rThanks, Bobby.\r",
         "ABCN\x16\xa7\x92\xc0h",
         "a last group of fewer than four characters is not decoded (python3 pads it)"},
        {"a final group cut short", "QUJDREVGR0\r", "ABCDEF",
         "a last group of fewer than four characters is not decoded (python3 pads it)"},
        {"\"=\" at the start of a group", "QUJD=REVG\r", "ABC",
         "\"=\" is taken for the end of the data, as RFC 2045 allows (python3 skips it)"},
    };
    for (const StrayCase &c : cases) {
        EXPECT_EQ(B64(c.in), c.want) << c.what;
        std::vector<char> dst(c.want.size());
        const SInt32 n = MimDecB64(dst.data(), c.in.data(), SInt32(c.in.size()));
        EXPECT_EQ(std::string(dst.data(), size_t(n)), c.want) << c.what << " (separate destination)";
        EXPECT_EQ(B64ByteByByte(c.in), c.want) << c.what << " (byte by byte)";
        const std::string python = PythonBase64Body(c.in);
        if (c.kept)
            EXPECT_NE(python, c.want) << c.what << ": " << c.kept;
        else
            EXPECT_EQ(python, c.want) << c.what;
    }
}

// A long attachment with stray marks strewn over its lines (through the
// 16-byte blocks, and at every offset inside a group): every byte comes back,
// as python3's email package reads it.
TEST(MimDecB64, LongTextWithStrayMarksComesBackWhole)
{
    REQUIRE_PYTHON_MODULE("email");
    const std::string data = mime_tool::RandomBytes(5000, 83);
    const std::string enc = Tool({"/usr/bin/base64", "-w", "76"}, data);
    ASSERT_FALSE(enc.empty());
    std::mt19937 gen(83);
    const char marks[] = "*!#.-~\"\x80\xff\t ";
    std::string stored;
    for (char c : enc) {
        if (gen() % 7 == 0)
            stored += marks[gen() % (sizeof marks - 1)];
        stored += c == '\n' ? '\r' : c;
        if (c == '\n' && gen() % 5 == 0)
            stored += "-- junk line --\r";
    }
    // The junk lines' eight letters are of the alphabet: every decoder takes
    // them for two groups of data.
    const std::string python = PythonBase64Body(stored);
    ASSERT_GT(python.size(), data.size());
    EXPECT_EQ(B64(stored), python);
    EXPECT_EQ(B64ByteByByte(stored), B64(stored));
    // Without the junk lines the attachment itself comes back.
    std::string marked;
    for (char c : enc) {
        if (gen() % 5 == 0)
            marked += marks[gen() % (sizeof marks - 1)];
        marked += c == '\n' ? '\r' : c;
    }
    EXPECT_EQ(B64(marked), data);
    EXPECT_EQ(B64ByteByByte(marked), data);
    EXPECT_EQ(PythonBase64Body(marked), data);
}

// Text in pieces, each piece's unused rest put in front of the next one,
// decodes to the bytes of the whole: one byte at a time and in pieces that
// cut groups, padding and line ends anywhere.
TEST(MimDecB64, PiecesDecodeAsTheWhole)
{
    std::vector<std::string> texts;
    for (const Case &c : kB64Cases)
        texts.push_back(c.in);
    for (unsigned seed = 1; seed <= 3; seed++) {
        std::string enc = Tool({"/usr/bin/base64", "-w", "76"}, mime_tool::RandomBytes(200 + seed * 37, seed));
        texts.push_back(Replace(enc, "\n", "\r\n"));
        texts.push_back(enc + "QUJD");  // nothing after the padding
    }
    texts.push_back("QU=\r\n=QUJD");  // padding split by a line end
    for (const std::string &text : texts)
        for (size_t piece : {size_t(1), size_t(3), size_t(5), size_t(17), size_t(64)}) {
            std::string pending, out;
            bool ended = false;
            for (size_t at = 0; at <= text.size() && !ended; at += piece) {
                pending += text.substr(at, piece);
                std::string buf = pending;
                SInt32 used = 0;
                const SInt32 n = MimDecB64Prt(buf.data(), buf.data(), SInt32(buf.size()), &used);
                out += buf.substr(0, size_t(n));
                ASSERT_LE(used, SInt32(pending.size()));
                ended = used < 0;
                if (!ended)
                    pending.erase(0, size_t(used));
            }
            EXPECT_EQ(out, B64(text)) << piece << " " << text.substr(0, 40);
        }
}

TEST(MimDecB64, SeparateDestination)
{
    std::string src = "SGVsbG8sIHdvcmxk";
    std::string dst(12, 'x');
    EXPECT_EQ(MimDecB64(dst.data(), src.data(), SInt32(src.size())), 12);
    EXPECT_EQ(dst, "Hello, world");
}

TEST(MimDecB64, AgreesWithCoreutilsAndPython)
{
    REQUIRE_TOOL("base64");
    for (unsigned seed = 1; seed <= 6; seed++) {
        std::string data = mime_tool::RandomBytes(1000 + seed * 777, seed);
        std::string enc = Tool({"/usr/bin/base64", "-w", "76"}, data);
        ASSERT_FALSE(enc.empty());
        // The tool decodes its own text back.
        EXPECT_EQ(Tool({"/usr/bin/base64", "-d"}, enc), data);
        std::string stored = Replace(enc, "\n", "\r");
        EXPECT_EQ(B64(stored), data) << seed;
        // Fed line by line, as a line reader hands it over.
        std::string joined;
        size_t start = 0;
        while (start < stored.size()) {
            size_t cr = stored.find('\r', start);
            std::string line = stored.substr(start, cr - start + 1);
            joined += B64(line);
            start = cr + 1;
        }
        EXPECT_EQ(joined, data) << seed;
        std::string py =
            Tool({Python(), "-c",
                  "import sys,binascii;sys.stdout.buffer.write(binascii.a2b_base64(sys.stdin.buffer.read()))"},
                 enc);
        EXPECT_EQ(py, data);
    }
}

TEST(MimDecB64, MalformedAgainstCoreutils)
{
    // Stray bytes in the text: coreutils with -i (ignore garbage) skips them
    // as we do.  Its output can end in a short group's bytes, which we never
    // decode, so only whole groups are compared.
    for (std::string in : {"QUJDREVG*0hJ", "QUJDREVGSEl#S0xN", "SGVsbG8s!", "SGVs bG8s\tIHdv\rcmxk", "  SGVsbG8s"}) {
        std::string tool = Tool({"/usr/bin/base64", "-d", "-i"}, in);
        EXPECT_EQ(B64(in), tool.substr(0, tool.size() / 3 * 3)) << in;
    }
    // A trailing group of two or three characters: the tool decodes it,
    // we keep only the whole groups.
    std::string tool = Tool({"/usr/bin/base64", "-d"}, "QUJDREVGR0");
    EXPECT_EQ(tool, "ABCDEFG");
    EXPECT_EQ(B64("QUJDREVGR0"), "ABCDEF");
    // Text after the padding: python stops as we do.
    std::string py = Tool(
        {Python(), "-c", "import sys,binascii;sys.stdout.buffer.write(binascii.a2b_base64(sys.stdin.buffer.read()))"},
        "QUI=QUJD");
    EXPECT_EQ(py, "AB");
    EXPECT_EQ(B64("QUI=QUJD"), "AB");
}

// An attachment whose lines a gateway indented: every byte comes back, as
// coreutils and python read it.
TEST(MimDecB64, IndentedAttachmentComesBackWhole)
{
    std::string data = mime_tool::RandomBytes(3000, 42);
    std::string enc = Tool({"/usr/bin/base64", "-w", "76"}, data);
    std::string indented = " " + Replace(enc, "\n", "\r\t ");
    EXPECT_EQ(Tool({"/usr/bin/base64", "-d", "-i"}, indented), data);
    std::string py = Tool(
        {Python(), "-c", "import sys,binascii;sys.stdout.buffer.write(binascii.a2b_base64(sys.stdin.buffer.read()))"},
        indented);
    EXPECT_EQ(py, data);
    EXPECT_EQ(B64(indented), data);
}

TEST(QupDec, Cases)
{
    for (const Case &c : kQpCases)
        EXPECT_EQ(Qp(c.in), c.out) << c.in;
}

// Long runs are moved 16 bytes at a time: each case after 0 to 40 plain
// bytes, and after escapes that leave the output behind its input, decodes
// as it does alone.
TEST(QupDec, CasesGiveTheSameWhereverTheyLie)
{
    for (const Case &c : kQpCases)
        for (int escapes : {0, 3, 9})
            for (int plain = 0; plain <= 40; plain++) {
                std::string in, want;
                for (int e = 0; e < escapes; e++) {
                    in += "=41";
                    want += "A";
                }
                in += std::string(size_t(plain), 'p') + c.in;
                want += std::string(size_t(plain), 'p') + c.out;
                EXPECT_EQ(Qp(in), want) << escapes << " " << plain << " " << c.in;
                // The same with a long plain tail (unless that changes the
                // meaning of a blank or "=" at its end).
                const char last = c.in.empty() ? 'x' : c.in.back();
                if (last != ' ' && last != '\t' && last != '=') {
                    EXPECT_EQ(Qp(in + std::string(33, 't')), want + std::string(33, 't')) << plain << " " << c.in;
                }
            }
}

TEST(QupDec, TrailingEqualsReadsNothingBeyondTheLength)
{
    // The buffer holds exactly the text: AddressSanitizer catches a read past it.
    for (std::string s : {"abc=", "abc=4", "=", "=4"}) {
        char *buf = new char[s.size()];
        std::memcpy(buf, s.data(), s.size());
        SInt32 n = QupDec(buf, SInt32(s.size()));
        EXPECT_LE(n, SInt32(s.size()));
        delete[] buf;
    }
}

// Real senders' mistakes: a "=" that opens no escape, and blanks left
// between a soft break's "=" and the line end.  qprint refuses the first
// kind, python3's quopri keeps it as written (followed here); python3 keeps
// the blanks of the second kind in the text, qprint takes it as a soft break
// (followed here, as RFC 2045 asks).
TEST(QupDec, MalformedEscapesAndSoftBreaksAgainstTheTools)
{
    const char *const quopri =
        "import sys,quopri;sys.stdout.buffer.write(quopri.decodestring(sys.stdin.buffer.read()))";
    for (std::string in : {"<meta content=\"text/html\">\n", "a=ZZb\n", "x=4gy\n", "100%=\n"}) {
        std::string want = Tool({Python(), "-c", quopri}, in);
        EXPECT_EQ(Qp(Replace(in, "\n", "\r")), Replace(want, "\n", "\r")) << in;
    }
    for (std::string in : {"soft=  \nbreak\n", "tab=\t\nbreak\n", "two= \nsoft= \nbreaks\n"}) {
        std::string want = Tool({"/usr/bin/qprint", "-d"}, in);
        EXPECT_EQ(Qp(Replace(in, "\n", "\r")), Replace(want, "\n", "\r")) << in;
    }
}

TEST(QupDec, AgreesWithQprintAndQuopri)
{
    REQUIRE_TOOL("qprint");
    for (unsigned seed = 10; seed < 16; seed++) {
        std::string text = TextLines(seed, 40);
        std::string enc = Tool(
            {Python(), "-c", "import sys,quopri;sys.stdout.buffer.write(quopri.encodestring(sys.stdin.buffer.read()))"},
            text);
        ASSERT_FALSE(enc.empty());
        std::string qprint = Tool({"/usr/bin/qprint", "-d"}, enc);
        EXPECT_EQ(qprint, text) << seed;
        EXPECT_EQ(Qp(Replace(enc, "\n", "\r")), Replace(text, "\n", "\r")) << seed;
        // Line by line, each line with its CR.
        std::string stored = Replace(enc, "\n", "\r");
        std::string joined;
        size_t start = 0;
        while (start < stored.size()) {
            size_t cr = stored.find('\r', start);
            joined += Qp(stored.substr(start, cr - start + 1));
            start = cr + 1;
        }
        EXPECT_EQ(joined, Replace(text, "\n", "\r")) << seed;
    }
}

TEST(QupEnc, Cases)
{
    EXPECT_EQ(QpEnc("a b "), "a b=20");
    EXPECT_EQ(QpEnc("x=y"), "x=3Dy");
    EXPECT_EQ(QpEnc("t\tu"), "t=09u");
    EXPECT_EQ(QpEnc("\r\x80\xff"), "=0D=80=FF");
    std::string longLine(150, 'a');
    std::string enc = QpEnc(longLine);
    EXPECT_EQ(enc.substr(0, 74), std::string(71, 'a') + "=\r\n");
    size_t start = 0;
    while (start < enc.size()) {
        size_t e = enc.find("\r\n", start);
        if (e == std::string::npos)
            e = enc.size();
        EXPECT_LE(e - start, 74u);
        start = e + 2;
    }
}

TEST(QupEnc, DecodedByQprintAndQuopri)
{
    for (unsigned seed = 20; seed < 24; seed++) {
        std::string text = TextLines(seed, 30);
        std::string wire;
        size_t start = 0;
        while (start < text.size()) {
            size_t nl = text.find('\n', start);
            wire += QpEnc(text.substr(start, nl - start)) + "\r\n";
            start = nl + 1;
        }
        std::string want = Replace(text, "\n", "\r\n");
        // qprint writes its lines with LF alone.
        EXPECT_EQ(Tool({"/usr/bin/qprint", "-d"}, wire), text) << seed;
        EXPECT_EQ(Tool({Python(), "-c",
                        "import sys,quopri;sys.stdout.buffer.write(quopri.decodestring(sys.stdin.buffer.read()))"},
                       wire),
                  want)
            << seed;
        // And our own decoder, on stored (CR) lines.
        EXPECT_EQ(Qp(Replace(wire, "\r\n", "\r")), Replace(text, "\n", "\r")) << seed;
    }
}

TEST(UuuDec, AgreesWithUuencodeAndBinascii)
{
    REQUIRE_TOOL("uuencode");
    for (unsigned seed = 30; seed < 35; seed++) {
        std::string data = mime_tool::RandomBytes(seed * 301, seed);
        std::string enc = Tool({"/usr/bin/uuencode", "file.bin"}, data);
        ASSERT_EQ(enc.rfind("begin ", 0), 0u);
        EXPECT_EQ(Tool({"/usr/bin/uudecode", "-o", "/dev/stdout"}, enc), data);
        std::string text = "Some words before\r\r" + Replace(enc, "\n", "\r") + "and after\r";
        EXPECT_EQ(Uu(text), data) << seed;
    }
}

TEST(UuuDec, ShortLinesFromStrippedBlanks)
{
    // binascii writes blanks for zero bits; a mail path that strips trailing
    // blanks leaves short lines, which decode as if the blanks were there.
    // Every 45-byte line ends in six zero bytes, eight encoded blanks.
    std::string data;
    std::string noise = mime_tool::RandomBytes(39 * 12, 40);
    for (int l = 0; l < 12; l++)
        data += noise.substr(size_t(l) * 39, 39) + std::string(6, '\0');
    std::string enc = Tool({Python(), "-c",
                            "import sys,binascii\n"
                            "d=sys.stdin.buffer.read()\n"
                            "o=b'begin 644 x\\n'\n"
                            "for i in range(0,len(d),45): o+=binascii.b2a_uu(d[i:i+45])\n"
                            "sys.stdout.buffer.write(o+b' \\nend\\n')"},
                           data);
    ASSERT_FALSE(enc.empty());
    std::string stripped;
    size_t start = 0;
    while (start < enc.size()) {
        size_t nl = enc.find('\n', start);
        std::string line = enc.substr(start, nl - start);
        while (line.size() > 1 && line.back() == ' ')
            line.pop_back();
        stripped += line + "\r";
        start = nl + 1;
    }
    EXPECT_LT(stripped.size(), enc.size());
    EXPECT_EQ(Uu(stripped), data);
}

TEST(UuuDec, Malformed)
{
    EXPECT_EQ(Uu("no block here\r"), "");
    EXPECT_EQ(Uu("begin 644 x"), "");              // no end of the begin line
    EXPECT_EQ(Uu("Begin 644 x\r#86)C\r`\r"), "");  // case matters
    EXPECT_EQ(Uu("begin 644 x\r#86)C\r`\rend\r"), "abc");
    EXPECT_EQ(Uu("begin 644 x\r#86)C\r\r#86)C\r"), "abc");  // an empty line ends the block
    EXPECT_EQ(Uu("begin 644 x\r#86)C"), "abc");             // the end of the text ends it
    // A line that claims far more than it holds cannot overwrite unread text.
    std::string greedy = "begin 644 x\rM\rM\rM\rM\r#86)C\r";
    std::string out = Uu(greedy);
    EXPECT_LE(out.size(), greedy.size());
}
