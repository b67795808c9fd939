// Latin-1 text: the two tables of the program's resource file and the mapping
// routines, against iconv's MACINTOSH and ISO-8859-1.
#include "foundation/latin1_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "mime_tool.h"
#include "platform/memory/memory.h"
#include "tests/common/run_tool.h"

namespace {

using Table = std::array<UInt8, 256>;

// The tables as written in resources/latin1_tables.rsrc.txt: the `hex` rows
// of resource 'Tble' `id` (read here independently of the resource compiler).
Table TableFromResourceText(int id)
{
    std::ifstream f(std::string(TOVANO_SOURCE_DIR) + "/resources/latin1_tables.rsrc.txt");
    EXPECT_TRUE(f.good());
    Table t{};
    size_t n = 0;
    bool inside = false;
    // The trailing space makes the id match as a whole number, so a search for 128 does not also
    // accept a resource numbered 1280.
    const std::string head = "resource 'Tble' " + std::to_string(id) + " ";
    for (std::string line; std::getline(f, line);) {
        if (line.rfind("resource ", 0) == 0) {
            // Every resource header re-decides this, so rows that follow another resource's header
            // are skipped until the wanted one comes up.
            inside = line.rfind(head, 0) == 0;
            continue;
        }
        const size_t at = line.find("hex ");
        if (!inside || at == std::string::npos) {
            continue;
        }
        // Takes the text between "hex " and a trailing # remark. With "hex " at column 4 and # at
        // column 60, that is 52 characters from column 8. Without a #, find gives npos, the count
        // stays huge and substr stops at the end of the line.
        std::istringstream row(line.substr(at + 4, line.find('#') - at - 4));
        for (std::string byte; row >> byte;) {
            EXPECT_LT(n, t.size());
            // EXPECT_LT reports a surplus byte but does not stop the function, so this test is
            // what keeps the write inside the array. The count then stays at 256, and only the
            // EXPECT_LT above shows the surplus.
            if (n < t.size()) {
                t[n++] = UInt8(std::stoul(byte, nullptr, 16));
            }
        }
    }
    EXPECT_EQ(n, 256u) << "table " << id;
    return t;
}

// Copies the bytes out of the handle, so the tests can compare and index them after the globals
// change. A null handle is reported as a failure and gives an all-zero table.
Table TableOf(Handle h)
{
    Table t{};
    EXPECT_NE(h, nullptr);
    if (h) {
        EXPECT_GE(GetHandleSize(h), 256);
        std::memcpy(t.data(), *h, 256);
    }
    return t;
}

// The tables come from the program's compiled resource file, as at start-up.
class Latin1Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first id fills gLatin1ToMacTable and the second gMacToLatin1Table; 0 means both
        // loaded. A fatal failure here also keeps the test body from running.
        ASSERT_EQ(LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129), 0);
        toMac = TableOf(gLatin1ToMacTable);
        toLatin1 = TableOf(gMacToLatin1Table);
    }
    void TearDown() override
    {
        // The table handles are globals that outlive the fixture, so they are cleared to keep one
        // test's tables out of the next.
        gLatin1ToMacTable = nullptr;
        gMacToLatin1Table = nullptr;
    }
    Table toMac{};
    Table toLatin1{};
};

TEST_F(Latin1Test, CompiledTablesAreTheWrittenOnes)
{
    EXPECT_EQ(toMac, TableFromResourceText(128));
    EXPECT_EQ(toLatin1, TableFromResourceText(129));
}

TEST_F(Latin1Test, MissingTableLeavesThatDirectionAlone)
{
    // No table loads for id 999, so the call answers 1. SetUp had already filled both globals, so
    // the null below shows that a failed load clears the old handle rather than keeping it.
    EXPECT_EQ(LtnInt(FOUR_CHAR_CODE("Tble"), 128, 999), 1);
    EXPECT_NE(gLatin1ToMacTable, nullptr);
    EXPECT_EQ(gMacToLatin1Table, nullptr);
    std::string s = "caf\x8e";
    EXPECT_EQ(LtnMapMacTooLtnPtr(s.data(), SInt32(s.size())), 0);
    EXPECT_EQ(s, "caf\x8e");
    EXPECT_EQ(LtnMapLtnTooMacPtr(s.data(), SInt32(s.size())), 1);
}

TEST_F(Latin1Test, TablesAreInversePermutationsWithAsciiFixed)
{
    for (int b = 0; b < 256; ++b) {
        // Checking both compositions proves that each table is one-to-one and undoes the other,
        // which the round trips rely on.
        EXPECT_EQ(toLatin1[toMac[b]], b) << b;
        EXPECT_EQ(toMac[toLatin1[b]], b) << b;
        if (b < 0x80) {
            EXPECT_EQ(toMac[b], b);
        } else {
            EXPECT_GE(toMac[b], 0x80) << "8-bit stays 8-bit";
        }
    }
}

// The 80 characters that both sets have: iconv converts them, and the tables
// map them the same way (each byte on its own line; iconv -c leaves the line
// empty for a character the other set lacks).
TEST_F(Latin1Test, SharedCharactersMatchIconv)
{
    std::string all;
    for (int b = 0x80; b < 0x100; ++b) {
        all += char(b);
        all += '\n';
    }
    for (const auto &[from, to, table] :
         {std::tuple{"MACINTOSH", "ISO-8859-1", &toLatin1}, std::tuple{"ISO-8859-1", "MACINTOSH", &toMac}}) {
        std::string out;
        ASSERT_TRUE(test_common::RunTool({"/usr/bin/iconv", "-c", "-f", from, "-t", to}, all, &out));
        std::istringstream lines(out);
        int b = 0x80;
        int shared = 0;
        // The increment sits in the loop header so that it also runs on continue: an empty line
        // still uses up its byte value, and b stays in step with the output.
        for (std::string line; std::getline(lines, line); ++b) {
            if (line.empty()) {
                continue;
            }
            ASSERT_EQ(line.size(), 1u);
            EXPECT_EQ((*table)[b], UInt8(line[0])) << from << " byte " << b;
            ++shared;
        }
        // Reaching 0x100 means all 128 lines came back, so no result was compared with the wrong
        // table entry.
        EXPECT_EQ(b, 0x100);
        EXPECT_EQ(shared, 80) << from;
    }
}

TEST_F(Latin1Test, EveryByteRoundTrips)
{
    std::string text;
    for (int b = 0; b < 256; ++b) {
        text += char(b);
    }
    std::string work = text;
    EXPECT_EQ(LtnMapLtnTooMacPtr(work.data(), SInt32(work.size())), 1);
    EXPECT_EQ(work.substr(0, 128), text.substr(0, 128));
    // Without this, a mapping that did nothing would pass the round trip too.
    EXPECT_NE(work, text);
    EXPECT_EQ(LtnMapMacTooLtnPtr(work.data(), SInt32(work.size())), 1);
    EXPECT_EQ(work, text);
}

TEST_F(Latin1Test, KnownCharacters)
{
    std::string s = "caf\xe9 \xa9 \xdf";  // é © ß in ISO-8859-1
    LtnMapLtnTooMacPtr(s.data(), SInt32(s.size()));
    EXPECT_EQ(s, "caf\x8e \xa9 \xa7");
    std::string quotes = "\xd2q\xd3 \xc9 \xd0";  // “q” … – in Mac Roman
    LtnMapMacTooLtnPtr(quotes.data(), SInt32(quotes.size()));
    // ISO-8859-1 has no curly quotes, ellipsis or en dash, so the table puts them in the 0x80 to
    // 0x9F range, for example 0xD2 to 0x93.
    EXPECT_EQ(quotes, "\x93q\x94 \x85 \x96") << "Windows-1252 places";
}

TEST_F(Latin1Test, AnswersWhetherAByteWasReplaced)
{
    std::string ascii = "plain text";
    EXPECT_EQ(LtnMapLtnTooMacPtr(ascii.data(), SInt32(ascii.size())), 0);
    EXPECT_EQ(LtnMapMacTooLtnPtr(ascii.data(), SInt32(ascii.size())), 0);
    EXPECT_EQ(ascii, "plain text");
    std::string empty;
    EXPECT_EQ(LtnMapLtnTooMacPtr(empty.data(), 0), 0);
}

TEST_F(Latin1Test, WithoutTablesNothingChanges)
{
    gLatin1ToMacTable = nullptr;
    gMacToLatin1Table = nullptr;
    std::string s = "caf\xe9";
    EXPECT_EQ(LtnMapLtnTooMacPtr(s.data(), SInt32(s.size())), 0);
    EXPECT_EQ(LtnMapMacTooLtnPtr(s.data(), SInt32(s.size())), 0);
    // The old contents must survive: without a table the string routine leaves the destination
    // untouched and does not copy the source.
    char out[8] = "xyz";
    LtnMapLtnTooMacStr(s.c_str(), out);
    EXPECT_STREQ(out, "xyz");
    EXPECT_EQ(s, "caf\xe9");
}

TEST_F(Latin1Test, HandlesKeepTheirState)
{
    Handle h = NewHandle(5);
    std::memcpy(*h, "\xe9t\xe9!\xff", 5);
    EXPECT_EQ(LtnMapLtnTooMacHdl(h), 1);
    EXPECT_EQ(std::string(*h, 5), "\x8et\x8e!\xd8");
    // The handle comes back in the lock state it had before the call: unlocked here, and locked
    // after the HLock below.
    EXPECT_EQ(HGetState(h) & kHandleLockedMask, 0) << "unlocked again";
    HLock(h);
    EXPECT_EQ(LtnMapMacTooLtnHdl(h), 1);
    EXPECT_EQ(std::string(*h, 5), "\xe9t\xe9!\xff");
    EXPECT_NE(HGetState(h) & kHandleLockedMask, 0) << "still locked";
    DisposeHandle(h);
    EXPECT_EQ(LtnMapLtnTooMacHdl(nullptr), 0);
}

TEST_F(Latin1Test, StringMapsEveryByteIntoTheDestination)
{
    const char src[] = "A\xe9\xa0z";
    char out[sizeof src] = {};
    LtnMapLtnTooMacStr(src, out);
    EXPECT_STREQ(out, "A\x8e\xca"
                      "z");
    // Source and destination may be the same buffer, since each byte is replaced by exactly one
    // byte: 0xC4 becomes 0x80 and 0xD6 becomes 0x85.
    char inPlace[] = "\xc4\xd6";
    LtnMapLtnTooMacStr(inPlace, inPlace);
    EXPECT_STREQ(inPlace, "\x80\x85");
}

}  // namespace
