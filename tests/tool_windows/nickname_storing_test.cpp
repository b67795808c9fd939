// The text work of storing the nickname panes, without a window: names made
// fit for the name block and address lines cut into pieces, with Shift_JIS
// two-byte characters whose second byte looks like a blank, a comma or a
// quote.
#include <gtest/gtest.h>

#include "platform/system/script.h"
#include "tool_windows/nickname_storing.h"

namespace {

// Byte types as a Japanese pane reports them.
NicBytTyp Types(const std::string &s)
{
    NicBytTyp t(s.size(), smSingleByte);
    for (size_t i = 0; i < s.size(); i++)
        if (IsShiftJISLeadByte(UInt8(s[i])) && i + 1 < s.size()) {
            t[i] = smFirstByte;
            t[++i] = smLastByte;
        }
    return t;
}

struct NameCase {
    std::string typed, stored;
};

TEST(NicknameStoring, NamesBlanksBecomeUnderscores)
{
    const NameCase cases[] = {
        {"John Doe", "John_Doe"},
        {"\tlead and trail ", "_lead_and_trail_"},
        {"no-blank", "no-blank"},
        // 0x81 0x40 is the ideographic space: a two-byte character, kept.
        {"\x93\x63\x92\x86\x81\x40\x88\xea", "\x93\x63\x92\x86\x81\x40\x88\xea"},
        // A second byte 0x20 cannot happen in Shift_JIS, but 0x5C (a
        // backslash as a single byte) is kept as part of its character.
        {"\x83\x5c x", "\x83\x5c_x"},
        {"", ""},
    };
    for (const NameCase &c : cases)
        EXPECT_EQ(NicNamFit(c.typed, Types(c.typed)), c.stored) << c.typed;
}

TEST(NicknameStoring, LongNamesAreCutBetweenCharacters)
{
    const std::string ascii(300, 'a');
    EXPECT_EQ(NicNamFit(ascii, Types(ascii)), std::string(255, 'a'));
    // 254 single bytes, then a two-byte character over bytes 254 and 255:
    // the whole character goes.
    const std::string split = std::string(254, 'b') + "\x88\xea" + "tail";
    EXPECT_EQ(NicNamFit(split, Types(split)), std::string(254, 'b'));
    // Two-byte characters only (150 of them, 300 bytes): 127 whole ones stay.
    std::string kanji;
    for (int i = 0; i < 150; i++)
        kanji += "\x88\xea";
    const std::string fit = NicNamFit(kanji, Types(kanji));
    EXPECT_EQ(fit.size(), 254u);
    EXPECT_EQ(fit, kanji.substr(0, 254));
}

struct SplitCase {
    std::string text;
    std::vector<std::string> pieces;
};

TEST(NicknameStoring, AddressPieces)
{
    const SplitCase cases[] = {
        {"a@x\rb@y\r", {"a@x", "b@y"}},
        {"a@x\nb@y\r\nc@z", {"a@x", "b@y", "c@z"}},
        {"a@x, b@y,c@z", {"a@x", "b@y", "c@z"}},
        // A comma inside quotes, a comment or angle brackets splits nothing.
        {"\"Doe, John\" <j@x>, k@y", {"\"Doe, John\" <j@x>", "k@y"}},
        {"j@x (Doe, John)\r", {"j@x (Doe, John)"}},
        {"\"a \\\" , b\" <q@x>", {"\"a \\\" , b\" <q@x>"}},
        {"<odd,route@x>", {"<odd,route@x>"}},
        // Blanks before a piece go, blanks after it stay.
        {"  \t a@x  \r", {"a@x  "}},
        {"\r\r , ,\r", {}},
        // Two-byte characters: a second byte 0x2C or 0x22 (a comma, a quote
        // in single bytes) neither splits nor opens a quote.
        {"\x83\x2c <a@x>, b@y", {"\x83\x2c <a@x>", "b@y"}},
        {"\x83\x22 a@x, b@y", {"\x83\x22 a@x", "b@y"}},
        // An ideographic space before the address is copied, as a character.
        {"\x81\x40" "a@x", {"\x81\x40" "a@x"}},
        // A blank between the words of a Japanese display name stays.
        {" \x8e\x52\x93\x63 \x91\xbe\x98\x59 <y@x>", {"\x8e\x52\x93\x63 \x91\xbe\x98\x59 <y@x>"}},
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(NicAdrSpl(c.text, Types(c.text)), c.pieces) << c.text;
}

TEST(NicknameStoring, NoPieceLimit)
{
    // One address line of 5,000 bytes is one piece, whole.
    const std::string local(4990, 'l');
    const std::string line = local + "@example.jp";
    const auto pieces = NicAdrSpl(line + "\r", Types(line));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0], line);
}

}  // namespace
