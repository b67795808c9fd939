// A text body decoded for the store from a file, a piece at a time, gives
// what decoding it whole in memory gives: base64 and quoted-printable bodies
// larger than a piece, with and without line ends, against the in-memory
// decoder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/file_streams.h"
#include "foundation/memory_streams.h"
#include "platform/files/files.h"
#include "store/mime_parts.h"
#include "store/text_bodies.h"
#include "tests/common/files.h"
#include "tests/scratch_folder.h"

namespace {

// A pseudo-random byte sequence, the same every run.
std::string Bytes(size_t n, UInt32 seed)
{
    std::string out(n, '\0');
    for (char &c : out) {
        // The arithmetic wraps modulo 2^32 because the type is unsigned, so a given seed yields
        // the same bytes on each run.
        seed = seed * 1103515245u + 12345u;
        // Bits 16 to 23 are taken because the low bits of such a generator repeat after short
        // periods.
        c = char(seed >> 16);
    }
    return out;
}

// Encodes three bytes into four characters at a time. A perLine of 0 means no breaks, so the whole
// text is one line followed by end.
std::string Base64Lines(const std::string &bytes, size_t perLine, const char *end)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text, line;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The UInt8 casts stop a negative char from spreading its sign over the higher bits.
        // Missing bytes count as zero: "ab" gives 0x616200, whose six-bit groups 24, 22 and 8
        // become "YWI", and the last place becomes "=".
        const UInt32 v = UInt32(UInt8(bytes[i])) << 16 | (i + 1 < bytes.size() ? UInt32(UInt8(bytes[i + 1])) << 8 : 0) |
                         (i + 2 < bytes.size() ? UInt32(UInt8(bytes[i + 2])) : 0);
        line += kAlphabet[v >> 18];
        line += kAlphabet[(v >> 12) & 63];
        line += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
        line += i + 2 < bytes.size() ? kAlphabet[v & 63] : '=';
        // The length is checked after whole groups only, so a perLine of 57 breaks at 60
        // characters and no group is split.
        if (perLine && line.size() >= perLine) {
            text += line + end;
            line.clear();
        }
    }
    // The end is added even when line is empty, so a text whose last line was exactly full
    // finishes with an extra line end.
    return text + line + end;
}

// Quoted-printable with escapes, soft breaks, blanks before line ends and
// escapes that fall anywhere.
std::string Quoted(size_t n, bool lineEnds)
{
    std::string text;
    const std::string bytes = Bytes(n, 7);
    for (size_t i = 0; i < bytes.size(); i++) {
        const UInt8 c = UInt8(bytes[i]);
        // Order matters here: a zero byte divides by 61, 67 and 5 alike, and becomes a soft break
        // with lineEnds but the escape "=00" without.
        if (lineEnds && c % 61 == 0)
            text += "=\r";  // a soft break
        else if (lineEnds && c % 67 == 0)
            text += "  \r";  // blanks the line end drops
        else if (c % 5 == 0) {
            // For example, byte 10 is written as "=0A".
            static const char kHex[] = "0123456789ABCDEF";
            text += '=';
            text += kHex[c >> 4];
            text += kHex[c & 15];
        } else
            text += char('a' + c % 26);
    }
    return text;
}

std::string DecodedThroughFile(const std::string &message, SInt16 encoding, UInt32 bodyStart, SInt16 *err)
{
    ScratchFolder scratch("bodies");
    const std::string path = scratch.path() + "/out";
    EXPECT_TRUE(test_common::WriteAll(path, ""));
    FSSpec spec;
    EXPECT_EQ(PathToFSSpec(path.c_str(), &spec), noErr);
    PavFio *src = PavFioOpnMem(message.data(), UInt32(message.size()));
    PavFio *dst = PavFioOpn(&spec, kPavFioBufferSize, 1, 0, nullptr, nullptr);
    EXPECT_NE(src, nullptr);
    EXPECT_NE(dst, nullptr);
    *err = FleMsgBdyDecFio(src, dst, encoding, bodyStart);
    // Both streams are closed before the file is read back, so that output still buffered in dst
    // is in it.
    EXPECT_EQ(PavFioCls(src), noErr);
    EXPECT_EQ(PavFioCls(dst), noErr);
    return test_common::ReadAll(path);
}

}  // namespace

TEST(TextBodies, DecodedFromAFileAPieceAtATimeAsInMemory)
{
    // The head stops after its last field's CR. Each non-empty body below brings the blank line
    // itself, so head.size() is the offset of that separator, or the message's end for the empty
    // body.
    const std::string head = "\rFrom: a@x\rContent-Type: text/plain\rContent-Transfer-Encoding: x\r";
    const std::string big = Bytes(700 * 1024, 3);
    const struct {
        const char *what;
        SInt16 encoding;
        std::string body;
    } cases[] = {
        {"base64, CR lines", kTrsB64, "\r" + Base64Lines(big, 76, "\r")},
        {"base64, CR LF lines", kTrsB64, "\r\r\n" + Base64Lines(big, 76, "\r\n")},
        {"base64, one line", kTrsB64, "\r" + Base64Lines(big, 0, "")},
        {"base64, padding then more", kTrsB64, "\r" + Base64Lines("ab", 76, "\r") + Base64Lines(big, 76, "\r")},
        {"base64, stray bytes", kTrsB64, "\r" + Base64Lines(Bytes(400 * 1024, 9), 57, " !\r")},
        {"base64, a group cut short", kTrsB64, "\r" + Base64Lines(big, 76, "\r") + "QU"},
        {"quoted-printable, lines", kTrsQup, "\r" + Quoted(900 * 1024, true)},
        {"quoted-printable, no line end", kTrsQup, "\r" + Quoted(5 * 1024 * 1024, false)},
        {"empty", kTrsB64, ""},
        {"blank lines only", kTrsQup, "\r\r\n\r"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = head + c.body;
        // FleMsgBdyDec decodes in place, so it gets a copy and message stays encoded for the
        // second decoding.
        std::string whole = message;
        FleMsgBdyDec(&whole, c.encoding, UInt32(head.size()));
        // Starts at a value other than 0, so an err that is never set fails the check.
        SInt16 err = -1;
        const std::string pieces = DecodedThroughFile(message, c.encoding, UInt32(head.size()), &err);
        EXPECT_EQ(err, 0);
        ASSERT_EQ(pieces.size(), whole.size());
        // Compared as a bool so that a mismatch does not print megabytes of body.
        EXPECT_TRUE(pieces == whole);
    }
}
