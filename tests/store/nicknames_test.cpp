// The nicknames file written and judged by a python3 struct reader written
// from the stored layout, read back, cut and damaged; the name rule, the
// look-ups, the selection, the window's place, and the nickname expansion of
// the address parser.
#include "store/nicknames.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "reference_tool.h"
#include "store/store_reports.h"
#include "tests/common/hex.h"
#include "tests/common/required_tools.h"

namespace {

using test_common::Hex;

// Fixture over the program's own list, global_nic. The tests fill it with Add, write it, empty it
// with Clear and read it again, so what they then check can only have come from the file.
class NicknamesTest : public DocumentTest {
protected:
    std::string NicPath() const { return SpoolPath() + "/Nic"; }
    // Appends the entry at the end, so the order of the calls gives the list positions. The
    // pointer returned stays the list's own and is no longer good after Clear.
    Nic *Add(const std::string &name, const std::vector<const char *> &addresses, const char *note = nullptr)
    {
        Nic *nic = FleNicNew(Pstr(name).data());
        if (note)
            nic->note = strdup(note);
        for (const char *a : addresses)
            EXPECT_EQ(PavLstCat(nic->addresses, AdsParOne(a), 0), 0);
        EXPECT_EQ(PavLstCat(global_nic->list, nic, 0), 0);
        // FleNicFioWrt leaves a clean list unwritten, so an entry added by hand has to mark the
        // list itself.
        global_nic->dirty = 1;
        return nic;
    }
    // Empties memory only; neither the file nor the dirty mark is touched.
    void Clear() { PavLstFre(global_nic->list, FleNicFreLstEmt, 1); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const PavLstEmt *e = global_nic->list->head; e; e = e->next)
            out.push_back(FromPstr(static_cast<const Nic *>(e->data)->name));
        return out;
    }
    // Gives each address as its whole text, display name included, not the bare address.
    static std::vector<std::string> Addresses(const Nic *nic)
    {
        std::vector<std::string> out;
        for (const PavLstEmt *e = nic->addresses->head; e; e = e->next)
            out.push_back(static_cast<const AdsEnt *>(e->data)->text);
        return out;
    }
    // The file as the python reader sees it.
    std::string Outside()
    {
        // A reader that fails answers a text no expected listing equals, so the comparison fails
        // too.
        std::string out;
        if (!RunReferenceScript("tests/fixtures/store6/lists_reader.py", {"nic", NicPath()}, "", &out))
            return "<python3 failed>";
        return out;
    }
    // Three entries, the second with every text and a block of its own, the
    // name fields dirty past their names in memory.
    void Three()
    {
        Add("ann", {"Ann Lee <ann@example.org>"}, "met in Kyoto");
        Nic *team = Add("team", {"bob@example.org", "\"Carol C.\" <carol@example.net>"});
        for (int i = 0; i < 4; i++)
            team->texts[i] = strdup(("text " + std::to_string(i)).c_str());
        // Twenty different bytes, 0x80 to 0x93, so a block written shifted or cut short shows.
        for (UInt32 i = 0; i < kNicBlkSiz; i++)
            team->block[i] = UInt8(0x80 | i);
        // The length byte and "team" take bytes 0 to 4; this dirties 6 to 45, which must still
        // reach the file as zeros.
        std::memset(team->name + 6, 0xAA, 40);
        Add("dave", {"dave@example.com"});
    }
};

TEST_F(NicknamesTest, WrittenAsTheLayoutSaysAndReadBackEqual)
{
    Three();
    ASSERT_EQ(FleNicFioWrt(), 0);
    EXPECT_EQ(global_nic->dirty, 0);
    REQUIRE_TOOL(test_common::kSystemPython);
    {
        const std::string none = Hex("");
        std::string expected = "version 1\n";
        // A line holds the name, the state of its padding, the note, four texts, the addresses and
        // the block in hex. A block the test never set is 0x80 and nineteen zeros.
        expected += Hex("ann") + "\tzero\t" + Hex("met in Kyoto") + "\t\t\t\t\t|\t" + Hex("Ann Lee <ann@example.org>") +
                    "\t|\t80" + std::string(38, '0') + "\n";
        expected += Hex("team") + "\tzero\t\t" + Hex("text 0") + "\t" + Hex("text 1") + "\t" + Hex("text 2") + "\t" +
                    Hex("text 3") + "\t|\t" + Hex("bob@example.org") + "\t" + Hex("\"Carol C.\" <carol@example.net>") +
                    "\t|\t" + "808182838485868788898a8b8c8d8e8f90919293" + "\n";
        expected +=
            Hex("dave") + "\tzero\t\t\t\t\t\t|\t" + Hex("dave@example.com") + "\t|\t80" + std::string(38, '0') + "\n";
        expected += "trailing 0\n";
        EXPECT_EQ(Outside(), expected);
    }
    Clear();
    ASSERT_EQ(FleNicFioRed(), 0);
    ASSERT_EQ(Names(), (std::vector<std::string>{"ann", "team", "dave"}));
    const Nic *ann = FleNicFndBct(0), *team = FleNicFndBct(1);
    EXPECT_STREQ(ann->note, "met in Kyoto");
    // A text left unset comes back as NULL, not as an empty string.
    EXPECT_EQ(ann->texts[0], nullptr);
    EXPECT_EQ(Addresses(team), (std::vector<std::string>{"bob@example.org", "\"Carol C.\" <carol@example.net>"}));
    EXPECT_STREQ(team->texts[3], "text 3");
    EXPECT_EQ(team->block[19], 0x93);
    EXPECT_EQ(team->menuItem, -1);
    for (int i = 5; i < 256; i++)
        ASSERT_EQ(team->name[i], 0) << i;
}

TEST_F(NicknamesTest, AFileCutInsideTheThirdEntryKeepsTwo)
{
    Three();
    ASSERT_EQ(FleNicFioWrt(), 0);
    const std::vector<unsigned char> whole = ReadFileBytes(NicPath());
    // The third entry's record: name field, five empty texts, one address, block.
    const size_t third = 256 + 5 * 5 + 4 + (4 + 17) + 20;
    // The third record is 256 + 25 + 4 + 21 + 20 = 326 bytes, so these cuts leave 1, 20, 200 and
    // 255 bytes of it. Each ends inside its name field, the last one byte short, while the count
    // at the head still says three.
    for (size_t cut : {third - 1, third - 20, third - 200, third - 255}) {
        SCOPED_TRACE(cut);
        WriteFileBytes(NicPath(), std::vector<unsigned char>(whole.begin(), whole.end() - long(cut)));
        Clear();
        ReportsClr();
        // The cut is reported as a read error, yet the entries already read whole stay in the
        // list.
        EXPECT_EQ(FleNicFioRed(), kErrRead);
        EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Nic");
        EXPECT_EQ(Names(), (std::vector<std::string>{"ann", "team"}));
    }
}

TEST_F(NicknamesTest, CountsBeyondTheFileAreRefusedBeforeAllocating)
{
    // A whole name field: the length byte, three letters and 252 zeros make 256 bytes.
    const Bytes name = Bytes().u8(3).raw("abc").zeros(252);
    // Each file ends right after the oversized number, so nothing it promises is there.
    struct Case {
        const char *what;
        Bytes file;
    } cases[] = {
        {"entry count", Bytes().u32(1).u32(0xFFFFFFFF)},
        {"address count", Bytes()
                              .u32(1)
                              .u32(1)
                              .raw(std::string(name.v.begin(), name.v.end()))
                              .text(nullptr)
                              .text(nullptr)
                              .text(nullptr)
                              .text(nullptr)
                              .text(nullptr)
                              .u32(0x40000000)},
        {"text length", Bytes().u32(1).u32(1).raw(std::string(name.v.begin(), name.v.end())).u32(0x7FFFFFFF)},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(NicPath(), c.file.v);
        Clear();
        EXPECT_EQ(FleNicFioRed(), kErrRead);
        // Even where the name itself could be read, no half-read entry is left in the list.
        EXPECT_TRUE(Names().empty());
    }
}

TEST_F(NicknamesTest, AnAddressThatDoesNotParseIsSkipped)
{
    Bytes b;
    b.u32(1).u32(2);
    for (const char *n : {"one", "two"}) {
        b.u8(unsigned(std::strlen(n))).raw(n).zeros(255 - std::strlen(n));
        b.text(nullptr).text(nullptr).text(nullptr).text(nullptr).text(nullptr);
        // The count says two, but the empty text is no address. It must still be read past, or the
        // block and the entry "two" would be taken from the wrong place.
        b.u32(2).text("").text("x@example.org");
        b.zeros(kNicBlkSiz);
    }
    WriteFileBytes(NicPath(), b.v);
    ASSERT_EQ(FleNicFioRed(), 0);
    ASSERT_EQ(Names(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(Addresses(FleNicFndBct(1)), (std::vector<std::string>{"x@example.org"}));
}

TEST_F(NicknamesTest, NoFileNoNicknamesAndACleanListIsNotWritten)
{
    EXPECT_EQ(FleNicFioRed(), 0);
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(FleNicFioWrt(), 0);
    EXPECT_FALSE(PathExists(NicPath()));
}

// The position is the place the name is meant for, and the entry there does not count as a
// duplicate. "dave" passes at 2, its own place, but not at 3. Case matters: "team" at 0 passes
// beside "Team" at 1. At -1 no entry is exempt.
TEST_F(NicknamesTest, TheNameRule)
{
    Add("ann", {});
    Add("Team", {});
    Add("dave", {});
    struct Case {
        const char *name;
        SInt32 position;
        bool ok;
    } const cases[] = {
        {"", 0, false},    {"   ", 5, false},  {"team", 0, true}, {"Team", 1, true}, {"Team", 0, false},
        {"dave", 2, true}, {"dave", 3, false}, {" x ", 0, true},  {"ANN", 1, true},  {"ann", -1, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FleNicChk(Pstr(c.name).data(), c.position), c.ok) << "'" << c.name << "' at " << c.position;
}

TEST_F(NicknamesTest, LookUpsAndSelection)
{
    Nic *a = Add("Team", {"a@example.org"});
    Nic *b = Add("team", {"b@example.org"});
    EXPECT_EQ(FleNicFnd(Pstr("TEAM").data()), a);
    // Look-up ignores case and the first match in list order wins, even over a later name spelled
    // exactly so.
    EXPECT_EQ(FleNicFnd(Pstr("team").data()), a);
    EXPECT_EQ(FleNicFnd(Pstr("teams").data()), nullptr);
    EXPECT_EQ(FleNicFndBct(1), b);
    EXPECT_EQ(FleNicFndBct(2), nullptr);
    EXPECT_EQ(FleNicFndBct(-1), nullptr);
    b->menuItem = 4;
    EXPECT_EQ(FleNicFndBmu(4), b);
    // An entry read from the file carries -1 here, so asking for -1 must find nothing.
    EXPECT_EQ(FleNicFndBmu(-1), nullptr);
    FleNicSel(1);
    EXPECT_EQ(a->selected, 0);
    EXPECT_EQ(b->selected, 1);
    // A position outside the list selects nothing and clears the old selection.
    FleNicSel(7);
    EXPECT_EQ(b->selected, 0);
}

TEST_F(NicknamesTest, TheAddressParserExpandsNicknamesOnceRead)
{
    Add("team", {"bob@example.org", "Carol <carol@example.net>"});
    ASSERT_EQ(FleNicFioWrt(), 0);
    Clear();
    ASSERT_EQ(FleNicFioRed(), 0);
    PavLst *list = PavLstNew(0);
    const char text[] = "Team, dan@example.com";
    ASSERT_EQ(AdsPar(list, text, SInt32(std::strlen(text)), 1), noErr);
    std::vector<std::string> got;
    // The bare address is compared here, so Carol's display name is gone. "Team" finds "team", and
    // its addresses take its place ahead of dan's.
    for (const PavLstEmt *e = list->head; e; e = e->next)
        got.push_back(static_cast<const AdsEnt *>(e->data)->address);
    EXPECT_EQ(got, (std::vector<std::string>{"bob@example.org", "carol@example.net", "dan@example.com"}));
    PavLstFre(list, PavLstFreEmt, 0);
}

TEST_F(NicknamesTest, TheNicknameWindowsPlace)
{
    Rect w, u;
    SInt32 scroll = 0;
    EXPECT_FALSE(FleNicRscRed(&w, &u, &scroll));
    // A Rect runs top, left, bottom, right, hence the 400 and 900 looked for below.
    RsmW state = {{40, 20, 400, 500}, {0, 0, 700, 900}, 12};
    ASSERT_EQ(FleNicRscWrt(&state), 0);
    // The file made for the place alone holds no nicknames and no error.
    EXPECT_EQ(FleNicFioRed(), 0);
    EXPECT_TRUE(Names().empty());
    Add("kept", {});
    // Writing the nicknames into the file that already holds the place must keep that place, and
    // the place must not disturb the entries read back afterwards.
    ASSERT_EQ(FleNicFioWrt(), 0);
    ASSERT_TRUE(FleNicRscRed(&w, &u, &scroll));
    EXPECT_EQ(w.bottom, 400);
    EXPECT_EQ(u.right, 900);
    EXPECT_EQ(scroll, 12);
    Clear();
    ASSERT_EQ(FleNicFioRed(), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"kept"}));
}

}  // namespace
