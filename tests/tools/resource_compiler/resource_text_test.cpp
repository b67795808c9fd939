// The resource text format: items, encodings, escapes, errors, and the
// compiled file read back.
#include "tools/resource_compiler/resource_text.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"

namespace {

std::string Data(const resfork::Resource &r) { return std::string(r.data.begin(), r.data.end()); }

// The check is an EXPECT because gtest's fatal assertions need a function that returns void, so
// after a failed parse the caller still gets whatever out holds.
std::vector<resfork::Resource> ParseOk(const std::string &text)
{
    std::vector<resfork::Resource> out;
    rctext::Error err;
    EXPECT_TRUE(rctext::Parse(text, "t.rsrc.txt", ".", out, err)) << err.line << ": " << err.message;
    return out;
}

TEST(ResourceText, StringListsWithNumbersGapsAndEncodings)
{
    const auto r = ParseOk(R"(
        # comment
        resource 'STR#' 303 "Alert texts" purgeable {
            strings {
                1 "Café"
                "two"
                5 "five"
            }
        }
        resource 'STR#' 1303 encoding shift_jis { strings { "日本語" } }
    )");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].type, 0x53545223u);
    EXPECT_EQ(r[0].id, 303);
    EXPECT_TRUE(r[0].hasName);
    EXPECT_EQ(r[0].name, "Alert texts");
    EXPECT_EQ(r[0].attributes, 32);
    // An item without a number follows its predecessor, so "two" is string 2, and the jump to 5
    // leaves 3 and 4 as empty strings: count 5, then lengths 4, 3, 0, 0, 4, in 18 bytes. The
    // literal is split because C++ would read letters from a to f after \x04 as more hex digits.
    EXPECT_EQ(Data(r[0]), std::string("\x00\x05\x04"
                                      "Caf\x8E"
                                      "\x03two\x00\x00\x04"
                                      "five",
                                      18));
    // Three characters of two Shift_JIS bytes each: the length byte counts the 6 bytes, not the
    // characters.
    EXPECT_EQ(Data(r[1]), std::string("\x00\x01\x06\x93\xFA\x96\x7B\x8C\xEA", 9));
}

TEST(ResourceText, ConvertsToMacRomanAndKeepsRawBytes)
{
    // The text starts with a UTF-8 byte order mark, which must be skipped and not taken for part
    // of the first word.
    EXPECT_EQ(Data(ParseOk("\xEF\xBB\xBFresource 'STR ' 9 { pstring \"bom\" }")[0]), "\x03"
                                                                                     "bom");
    const auto r = ParseOk("resource 'STR ' 1 { pstring \"Café •\\x00\\xFF\" }\n"
                           "resource 'TEXT' 2 { text \"line\\r\" \"next\\r\" }\n");
    // The length 8 is counted after conversion: é and • take several bytes in UTF-8 but one each
    // in MacRoman, while \x00 and \xFF go in as they are.
    EXPECT_EQ(Data(r[0]), std::string("\x08"
                                      "Caf\x8E \xA5\x00\xFF",
                                      9));
    EXPECT_EQ(Data(r[1]), "line\rnext\r");
}

TEST(ResourceText, NumbersRectsHexAlignAndFourCharCodes)
{
    const auto r = ParseOk(R"(
        resource 'MENU' 129 {
            i16 129 u16 0xFFFF u32 'Qvut' type 'TEXT' i8 -1 u8 'A'
            rect 10 20 30 40 point -1 2
            hex 00 0a FF
            align 4
            cstring "ok"
        }
    )");
    ASSERT_EQ(r.size(), 1u);
    // The items before hex fill 14 + 12 = 26 bytes and hex adds 3, so align 4 pads from 29 to 32
    // with three zeros. Numbers are big-endian, and a rect is four 16-bit values in the order
    // written. The explicit lengths keep zero bytes that would otherwise end the literal.
    const std::string want = std::string("\x00\x81\xFF\xFFQvutTEXT\xFF"
                                         "A",
                                         14) +
                             std::string("\x00\x0A\x00\x14\x00\x1E\x00\x28\xFF\xFF\x00\x02", 12) +
                             std::string("\x00\x0A\xFF", 3) + std::string(3, '\0') + std::string("ok\0", 3);
    EXPECT_EQ(Data(r[0]), want);
}

TEST(ResourceText, ErrorsNameTheLine)
{
    struct Case {
        const char *text;
        int line;
        const char *message;
    } cases[] = {
        {"resource 'STR ' 1 {\n pstring \"unterminated\n}", 2, "unterminated"},
        {"resource 'STR#' 1 {\n strings { 1 \"a\"\n 1 \"b\" } }", 3, "twice"},
        {"\n\nresource 'ST' 1 { }", 3, "character constant"},
        {"resource 'STR ' 70000 { }", 1, "out of range"},
        {"resource 'STR ' 1 {\n u8 256 }", 2, "out of range"},
        {"resource 'STR ' 1 {\n hex 0 }", 2, "pairs"},
        {"resource 'STR ' 1 {\n bogus 1 }", 2, "unknown item"},
        {"resource 'STR ' 1 { pstring \"\u4e2d\" }", 1, "no form in macroman"},
        {"resource 'STR ' 1 {\n\n", 3, "missing '}'"},
    };
    for (const Case &c : cases) {
        std::vector<resfork::Resource> out;
        rctext::Error err;
        EXPECT_FALSE(rctext::Parse(c.text, "t", ".", out, err)) << c.text;
        EXPECT_EQ(err.line, c.line) << c.text << " -> " << err.message;
        EXPECT_NE(err.message.find(c.message), std::string::npos) << c.text << " -> " << err.message;
    }
}

TEST(ResourceText, CompiledFileReadsBackAndRefusesDuplicates)
{
    ScratchFolder folder("tovano-rc");
    ASSERT_TRUE(folder.made());
    const std::string &dir = folder.path();
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before they are compiled. The compiler gets only the path of a.rsrc.txt and must
    // find t.bin in the same folder.
    std::ofstream(dir + "/a.rsrc.txt") << "resource 'STR ' 1 \"one\" { pstring \"x\" }\n"
                                          "resource 'Tble' 128 { file \"t.bin\" }\n";
    std::ofstream(dir + "/t.bin", std::ios::binary) << std::string("\x00\x01\x02", 3);
    std::ofstream(dir + "/b.rsrc.txt") << "resource 'STR ' 1 { pstring \"y\" }\n";
    std::vector<std::uint8_t> image;
    rctext::Error err;
    ASSERT_TRUE(rctext::CompileFiles({dir + "/a.rsrc.txt"}, image, err)) << err.message;
    resfork::Image img;
    ASSERT_EQ(resfork::Decode(image.data(), image.size(), img), resfork::DecodeResult::ok);
    ASSERT_EQ(img.resources.size(), 2u);
    EXPECT_EQ(img.resources[0].name, "one");
    EXPECT_EQ(Data(img.resources[1]), std::string("\x00\x01\x02", 3));
    // Both files define 'STR ' 1. Type and id alone make the clash, though one has a name and the
    // texts differ.
    EXPECT_FALSE(rctext::CompileFiles({dir + "/a.rsrc.txt", dir + "/b.rsrc.txt"}, image, err));
    EXPECT_NE(err.message.find("also defined"), std::string::npos) << err.message;
}

// One resource, laid out by hand from the format's description: the encoder
// must produce exactly these bytes.
TEST(ResourceForkFormat, MatchesTheLayoutByteForByte)
{
    resfork::Image img;
    resfork::Resource r;
    r.type = 0x54455354;  // 'TEST'
    r.id = 128;
    r.hasName = true;
    r.name = "a";
    r.attributes = 0x20;
    r.data = {'x', 'y'};
    img.resources.push_back(r);
    std::vector<std::uint8_t> got;
    ASSERT_TRUE(resfork::Encode(img, got));

    // Four big-endian numbers: data at 256, map at 262, data length 6, map length 52. The data is
    // a four-byte length and two bytes, which puts the map at 256 + 6.
    const std::vector<std::uint8_t> header = {0, 0, 1, 0, 0, 0, 1, 6, 0, 0, 0, 6, 0, 0, 0, 52};
    std::vector<std::uint8_t> want = header;
    want.resize(256, 0);
    want.insert(want.end(), {0, 0, 0, 2, 'x', 'y'});
    want.insert(want.end(), header.begin(), header.end());  // the map's copy
    // Offsets count from different places: the type list at 28 and the name list at 50 from the
    // map's start, but the references at 10 from the start of the type list, after its 2-byte
    // count and one 8-byte entry. Counts are stored less one, so one type and one resource are
    // both written as 0.
    want.insert(want.end(), {0,
                             0,
                             0,
                             0,
                             /* file ref */ 0,
                             0,
                             /* attrs */ 0,
                             0,
                             /* type list */ 0,
                             28,
                             /* name list */ 0,
                             50,
                             /* one type */ 0,
                             0,
                             'T',
                             'E',
                             'S',
                             'T',
                             /* one of it */ 0,
                             0,
                             /* refs at */ 0,
                             10,
                             /* id */ 0,
                             128,
                             /* name at */ 0,
                             0,
                             /* attrs */ 0x20,
                             /* data at */ 0,
                             0,
                             0,
                             /* reserved */ 0,
                             0,
                             0,
                             0,
                             /* names */ 1,
                             'a'});
    EXPECT_EQ(got, want);
}

// A 16 x 16 (or 32 x 32) PNG whose left half is opaque black and right half
// transparent, written where the text file can name it.
void WriteHalfBlackPng(const std::string &path, int side)
{
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = img.height = png_uint_32(side);
    img.format = PNG_FORMAT_RGBA;
    // All zero is transparent black, so setting the alpha byte alone makes a pixel opaque black.
    std::vector<std::uint8_t> px(size_t(side) * side * 4, 0);
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side / 2; x++)
            px[(size_t(y) * side + x) * 4 + 3] = 0xFF;
    ASSERT_TRUE(png_image_write_to_file(&img, path.c_str(), 0, px.data(), 0, nullptr));
}

TEST(ResourceText, PngBecomesCursorsClassicIconsAndFamilyMembers)
{
    ScratchFolder folder("tovano-rcpng");
    ASSERT_TRUE(folder.made());
    const std::string &dir = folder.path();
    WriteHalfBlackPng(dir + "/c16.png", 16);
    WriteHalfBlackPng(dir + "/i32.png", 32);
    std::vector<resfork::Resource> out;
    rctext::Error err;
    ASSERT_TRUE(rctext::Parse("resource 'CURS' 128 { png \"c16.png\" point 8 3 }\n"
                              "resource 'ICN#' 129 { png \"i32.png\" }\n"
                              "resource 'ics8' 130 { png \"c16.png\" }\n"
                              "resource 'icns' 131 { png \"c16.png\" }\n",
                              "t", dir, out, err))
        << err.message;
    ASSERT_EQ(out.size(), 4u);
    std::string row(2, '\0');
    row[0] = '\xFF';  // 8 pixels set, 8 clear
    std::string half;
    for (int y = 0; y < 16; y++)
        half += row;
    // A cursor is 32 bytes of image, 32 of mask and the hot spot. The two bitmaps are equal here
    // because the black pixels are exactly the opaque ones.
    EXPECT_EQ(Data(out[0]), half + half + std::string("\x00\x08\x00\x03", 4));
    // One bit a pixel makes 32 x 32 / 8 = 128 bytes for the icon and as many for its mask. A row
    // is 4 bytes, so byte 2 is the first of the transparent half.
    EXPECT_EQ(out[1].data.size(), 256u);
    EXPECT_EQ(out[1].data[0], 0xFF);
    EXPECT_EQ(out[1].data[2], 0x00);
    EXPECT_EQ(out[2].data[0], 255) << "black is the last palette entry";
    EXPECT_EQ(out[2].data[15], 0) << "transparent is white";
    // An icns begins with its type and a four-byte length, so the first member's type stands at
    // byte 8; icp4 is the 16 x 16 one.
    EXPECT_EQ(std::string(out[3].data.begin(), out[3].data.begin() + 4), "icns");
    EXPECT_EQ(std::string(out[3].data.begin() + 8, out[3].data.begin() + 12), "icp4");

    out.clear();
    EXPECT_FALSE(rctext::Parse("resource 'ICN#' 1 { png \"c16.png\" }", "t", dir, out, err));
    EXPECT_NE(err.message.find("32 x 32"), std::string::npos) << err.message;
    EXPECT_FALSE(rctext::Parse("resource 'TEXT' 1 { png \"c16.png\" }", "t", dir, out, err));
}

// Every truncation and a flipped byte at every place of a real resource file
// decode to "damaged" or to resources that lie inside the image: never a read
// outside it (the sanitizer watches).
TEST(ResourceForkFormat, DamagedImagesNeverReadOutside)
{
    resfork::Image img;
    for (int i = 0; i < 3; i++) {
        resfork::Resource r;
        r.type = 0x54455354;
        r.id = std::int16_t(i);
        // All three carry the name "n", but only the middle one sets hasName, so the checks at the
        // end show that the flag decides what is written.
        r.hasName = i == 1;
        r.name = "n";
        r.data.assign(size_t(10 + i), std::uint8_t(i));
        img.resources.push_back(r);
    }
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(resfork::Encode(img, bytes));
    for (size_t cut = 0; cut < bytes.size(); cut++) {
        // Copied into a buffer of its own, so that a read past the cut leaves the allocation and
        // the sanitizer sees it; inside the full image it would go unnoticed.
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + cut);
        resfork::Image out;
        EXPECT_NE(resfork::Decode(part.data(), part.size(), out), resfork::DecodeResult::ok) << cut;
    }
    for (size_t at = 0; at < bytes.size(); at++) {
        std::vector<std::uint8_t> flipped = bytes;
        flipped[at] ^= 0xFF;
        resfork::Image out;
        // Either answer is right for a flipped byte; a damaged image decodes
        // to nothing, and a whole one to data taken from inside the image.
        const resfork::DecodeResult r = resfork::Decode(flipped.data(), flipped.size(), out);
        EXPECT_NE(r, resfork::DecodeResult::empty) << at;
        size_t held = 0;
        for (const resfork::Resource &res : out.resources)
            held += res.data.size();
        EXPECT_TRUE(r == resfork::DecodeResult::ok || out.resources.empty()) << at;
        EXPECT_LE(held, flipped.size()) << at;
    }
    // The undamaged image must still decode; otherwise the loops above could pass on an encoding
    // that is never readable at all.
    resfork::Image back;
    ASSERT_EQ(resfork::Decode(bytes.data(), bytes.size(), back), resfork::DecodeResult::ok);
    ASSERT_EQ(back.resources.size(), 3u);
    EXPECT_EQ(back.resources[1].name, "n");
    EXPECT_FALSE(back.resources[0].hasName);
    EXPECT_EQ(back.resources[2].data.size(), 12u);
}

}  // namespace
