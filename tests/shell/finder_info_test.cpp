// Finder flags, dates and creators of files, the 'hfs ' record and aliases
// resolved without asking the user.
#include "shell/finder_info.h"

#include "desktop_stand_in.h"
#include "platform/memory/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Builds real files in a desk folder, lets the Fdr functions change or read their Finder
// information, and compares the result with what the File Manager reports. MakeFile supplies a
// file with a known type, creator and flags, and FlagsOf reads the flags back independently of the
// code under test. The alias tests share a fixture that owns one alias handle: they make the
// alias, then move or remove its target, then resolve it with FdrAliRso. Each test has its own
// ShellDesk.
constexpr OSType kTEXT = FOUR_CHAR_CODE("TEXT");
// The wire form test spells these four letters out again as bytes, so the two must change
// together.
constexpr OSType kMyCreator = FOUR_CHAR_CODE("Qvut");

// A file with type, creator and the given flags.
FSSpec MakeFile(const ShellDesk &desk, const std::string &name, UInt16 flags)
{
    std::string path = desk.Write("docs/" + name, "contents");
    FSSpec spec = ShellDesk::Spec(path);
    // Zeroed first, so that besides type, creator and flags nothing, such as an icon position, is
    // set on the file.
    FInfo info{};
    info.fdType = kTEXT;
    info.fdCreator = kMyCreator;
    info.fdFlags = flags;
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void and this
    // one returns the spec.
    EXPECT_EQ(FSpSetFInfo(&spec, &info), noErr);
    return spec;
}

UInt16 FlagsOf(const FSSpec &spec)
{
    FInfo info{};
    EXPECT_EQ(FSpGetFInfo(&spec, &info), noErr);
    return info.fdFlags;
}

TEST(FinderFlags, ReceivedFlagsGiveOnlyTheColourLabel)
{
    ShellDesk desk;
    struct Case {
        // The flags the file has, those received with it, and those it must end with. The label is
        // the three bits 0x000E. Received 0x0008 over an own 0x0006 must give 0x0008; merely
        // adding the bits would give 0x000E. In the last case 0x0500 loses 0x0100, keeps 0x0400
        // and gains label 0x0002, which makes 0x0402.
        UInt16 before, given, after;
        const char *why;
    } cases[] = {
        {0x0000, 0x4101, 0x0000, "invisible, inited and on desk from mail are dropped"},
        {0x0000, 0x0400, 0x0000, "a custom icon from mail is not taken"},
        {0x0000, 0x8000, 0x0000, "the alias bit from mail is not taken"},
        {0x0000, 0x0800, 0x0000, "stationery from mail is not taken"},
        {0x0000, 0x000C, 0x000C, "the colour label is taken"},
        {0x0006, 0x0008, 0x0008, "a label replaces the file's own label"},
        {0x0006, 0x0000, 0x0006, "no label keeps the file's own"},
        {0x4001, 0x0000, 0x0000, "on desk and invisible are cleared"},
        {0x0500, 0x0002, 0x0402, "the file's own custom icon stays, inited goes"},
    };
    // Numbers the file names, so each case starts from a new file and not from the flags the case
    // before it left.
    int n = 0;
    for (const Case &c : cases) {
        FSSpec spec = MakeFile(desk, "flags" + std::to_string(n++), c.before);
        FdrFlgSet(&spec, c.given);
        EXPECT_EQ(FlagsOf(spec), c.after) << c.why;
    }
}

TEST(FinderFlags, TogglesChangeOneFlagOnly)
{
    ShellDesk desk;
    // 0x2008 holds two bits that neither toggle owns, so a toggle that wrote the whole flag word
    // would show.
    FSSpec spec = MakeFile(desk, "toggles", 0x2008);
    FdrBitCusTgl(&spec, 1);
    EXPECT_EQ(FlagsOf(spec), 0x2408);
    // This toggle works on bit 0x0080 (0x2408 becomes 0x2488), not on the 0x0100 that the received
    // flags test calls inited.
    FdrBitIniTgl(&spec, 1);
    EXPECT_EQ(FlagsOf(spec), 0x2488);
    // Cleared while the other bit is still set, so 0x2088 proves that clearing one leaves the
    // other.
    FdrBitCusTgl(&spec, 0);
    EXPECT_EQ(FlagsOf(spec), 0x2088);
    FdrBitIniTgl(&spec, 0);
    EXPECT_EQ(FlagsOf(spec), 0x2008);
    // Type and creator are untouched by the flag writes.
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(info.fdType, kTEXT);
    EXPECT_EQ(info.fdCreator, kMyCreator);
}

TEST(FinderFlags, MissingFilesAndFoldersAreLeftAlone)
{
    ShellDesk desk;
    FSSpec gone = ShellDesk::Spec(desk.root + "/docs");
    // Five bytes: the length 4 and the four letters. Volume and parent stay those of an existing
    // folder, so only the name leads nowhere.
    std::memcpy(gone.name, "\x04gone", 5);
    FdrFlgSet(&gone, 0x000E);
    FdrBitCusTgl(&gone, 1);
    FdrDatSet(&gone, 1, 2, 3);
    EXPECT_FALSE(std::filesystem::exists(desk.root + "/docs/gone"));
    EXPECT_FALSE(std::filesystem::exists(desk.root + "/docs/._gone"));
    EXPECT_EQ(FdrCreGet(&gone), kUnknownType);
    FSSpec folder = ShellDesk::Spec(desk.root + "/docs");
    // A folder exists but has no creator, and must answer like a missing file.
    EXPECT_EQ(FdrCreGet(&folder), kUnknownType);
    FdrFlgSet(nullptr, 0);
    EXPECT_EQ(FdrCreGet(nullptr), kUnknownType);
}

TEST(FinderInfo, DatesAndCreatorRoundTrip)
{
    ShellDesk desk;
    FSSpec spec = MakeFile(desk, "dated", 0);
    // Dates within what the sidecar can hold (1932 to 2068).
    const UInt32 created = 3029529600u + 86400u * 365u, modified = created + 4321u, backed = created + 99u;
    // Three different times, so that a swap of the created, modified and backup dates cannot pass.
    FdrDatSet(&spec, created, modified, backed);
    // Zeroed so that ioFDirIndex is 0, which makes the call look the file up by name and directory
    // ID instead of by position.
    CInfoPBRec pb{};
    Str255 name;
    std::memcpy(name, spec.name, spec.name[0] + 1u);
    pb.hFileInfo.ioNamePtr = name;
    pb.hFileInfo.ioVRefNum = spec.vRefNum;
    pb.hFileInfo.ioDirID = spec.parID;
    ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
    EXPECT_EQ(pb.hFileInfo.ioFlCrDat, created);
    EXPECT_EQ(pb.hFileInfo.ioFlMdDat, modified);
    EXPECT_EQ(pb.hFileInfo.ioFlBkDat, backed);
    EXPECT_EQ(FdrCreGet(&spec), kMyCreator);
    // A file without Finder information has the unknown creator.
    FSSpec bare = ShellDesk::Spec(desk.Write("docs/bare", "x"));
    EXPECT_EQ(FdrCreGet(&bare), kUnknownType);
}

TEST(FinderInfo, FileRecordFromTheCatalogueAndItsWireForm)
{
    ShellDesk desk;
    // The two bytes differ, so a wrong byte order shows in the wire form. Bit 0x0100, which
    // FdrFlgSet drops, must come through here.
    FSSpec spec = MakeFile(desk, "Report.txt", 0x0102);
    FdrHfs hfs;
    ASSERT_EQ(FdrSpcTooHfs(&hfs, &spec), noErr);
    EXPECT_EQ(hfs.fileType, kTEXT);
    EXPECT_EQ(hfs.fileCreator, kMyCreator);
    EXPECT_EQ(hfs.fdFlags, 0x0102);
    EXPECT_EQ(0, std::memcmp(hfs.fileSpec.name, spec.name, spec.name[0] + 1u));

    // The layout checked below, high bytes first: type at 0, creator at 4, flags at 8, volume at
    // 10, parent ID at 12, then the name's length at 16 and its letters from 17.
    UInt8 wire[kFdrHfsSiz];
    FdrHfsPut(&hfs, wire);
    const UInt8 head[] = {'T', 'E', 'X', 'T', 'Q', 'v', 'u', 't', 0x01, 0x02};
    EXPECT_EQ(0, std::memcmp(wire, head, sizeof head));
    EXPECT_EQ(wire[10], UInt8(UInt16(spec.vRefNum) >> 8));
    EXPECT_EQ(wire[11], UInt8(spec.vRefNum));
    // Each shifted byte is widened to UInt32 first; as a plain int, a top byte of 0x80 or more
    // would shift into the sign bit.
    EXPECT_EQ((UInt32(wire[12]) << 24 | UInt32(wire[13]) << 16 | UInt32(wire[14]) << 8 | wire[15]), UInt32(spec.parID));
    EXPECT_EQ(wire[16], 10);
    EXPECT_EQ(0, std::memcmp(wire + 17, "Report.txt", 10));

    FdrHfs back;
    // ASSERT, since a refused record would leave nothing meaningful in back to compare.
    ASSERT_TRUE(FdrHfsGet(&back, wire, sizeof wire));
    EXPECT_EQ(back.fileType, hfs.fileType);
    EXPECT_EQ(back.fileCreator, hfs.fileCreator);
    EXPECT_EQ(back.fdFlags, hfs.fdFlags);
    EXPECT_EQ(back.fileSpec.vRefNum, spec.vRefNum);
    EXPECT_EQ(back.fileSpec.parID, spec.parID);
    EXPECT_EQ(0, std::memcmp(back.fileSpec.name, spec.name, spec.name[0] + 1u));

    // Short or damaged records are refused.
    EXPECT_FALSE(FdrHfsGet(&back, wire, kFdrHfsSiz - 1));
    // One more than the 63 characters a file name in an FSSpec holds. The length passed is right
    // this time, so the name's length alone must cause the refusal.
    wire[16] = 64;
    EXPECT_FALSE(FdrHfsGet(&back, wire, sizeof wire));
}

TEST(FinderInfo, FileRecordOfAMissingFileAnswersTheCatalogueError)
{
    ShellDesk desk;
    FSSpec gone = ShellDesk::Spec(desk.root + "/docs");
    std::memcpy(gone.name, "\x04gone", 5);
    FdrHfs hfs;
    EXPECT_EQ(FdrSpcTooHfs(&hfs, &gone), fnfErr);
    // The name is filled in even though the catalogue lookup failed.
    EXPECT_EQ(0, std::memcmp(hfs.fileSpec.name, gone.name, 5));
    // A null record or spec counts as nothing to do and gives noErr, unlike FdrAliRso, which
    // answers paramErr.
    EXPECT_EQ(FdrSpcTooHfs(nullptr, &gone), noErr);
    EXPECT_EQ(FdrSpcTooHfs(&hfs, nullptr), noErr);
}

TEST(FinderInfo, IconPosition)
{
    ShellDesk desk;
    FSSpec spec = MakeFile(desk, "placed", 0);
    FInfo info{};
    // Read first, because FSpSetFInfo writes the whole record and would otherwise wipe type and
    // creator.
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    info.fdLocation.v = 40;
    info.fdLocation.h = 120;
    ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
    // Starts at values the test does not expect, so an untouched point cannot pass.
    Point where{-1, -1};
    FdrGetLoc(&where, &spec);
    EXPECT_EQ(where.v, 40);
    EXPECT_EQ(where.h, 120);
    FdrGetLoc(nullptr, &spec);  // nothing to fill: no crash
}

// Owns the alias handle the tests make. TearDown also runs after a failed ASSERT, so the handle is
// disposed of on that path too, and the null start value covers a NewAlias that made nothing.
class FinderAliases : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (alias)
            DisposeHandle(reinterpret_cast<Handle>(alias));
    }
    ShellDesk desk;
    AliasHandle alias = nullptr;
};

TEST_F(FinderAliases, MovedTargetIsFoundAndTheAliasUpdated)
{
    FSSpec target = ShellDesk::Spec(desk.Write("docs/old/letter.txt", "hello"));
    ASSERT_EQ(NewAlias(nullptr, &target, &alias), noErr);
    std::filesystem::create_directories(desk.root + "/docs/new");
    FSSpec newFolder = ShellDesk::Spec(desk.root + "/docs/new");
    ASSERT_EQ(FSpCatMove(&target, &newFolder), noErr);
    Size before = GetHandleSize(reinterpret_cast<Handle>(alias));
    // Copied with an explicit length, since the record is binary and may hold zero bytes, and
    // before resolving, which rewrites it.
    std::string oldBytes(*reinterpret_cast<char **>(alias), size_t(before));

    FSSpec found{};
    EXPECT_EQ(FdrAliRso(&found, nullptr, alias), noErr);
    char path[1024];
    ASSERT_EQ(FSSpecToPath(&found, path, sizeof path), noErr);
    EXPECT_EQ(std::string(path), desk.root + "/docs/new/letter.txt");
    // The record now names the new place first.
    std::string newBytes(*reinterpret_cast<char **>(alias), size_t(GetHandleSize(reinterpret_cast<Handle>(alias))));
    EXPECT_NE(newBytes, oldBytes);
    EXPECT_NE(newBytes.find(desk.root + "/docs/new/letter.txt"), std::string::npos);
    FSSpec again{};
    // Starts true, so the check below proves that ResolveAlias cleared it: the record already
    // matches the file's place.
    Boolean changed = true;
    EXPECT_EQ(ResolveAlias(nullptr, alias, &again, &changed), noErr);
    EXPECT_FALSE(changed);
}

TEST_F(FinderAliases, RelativeToAStartingFileFirst)
{
    FSSpec from = ShellDesk::Spec(desk.Write("store/Attachments/alias-file", ""));
    FSSpec target = ShellDesk::Spec(desk.Write("store/Attachments/part.bin", "data"));
    ASSERT_EQ(NewAlias(&from, &target, &alias), noErr);
    // The whole store moves: the absolute path is stale, the relative one holds.
    std::filesystem::rename(desk.root + "/store", desk.root + "/moved-store");
    // The starting file has to be named at its new place. From there the target is still its
    // neighbour, which gives moved-store/Attachments/part.bin.
    FSSpec movedFrom = ShellDesk::Spec(desk.root + "/moved-store/Attachments/alias-file");
    FSSpec found{};
    EXPECT_EQ(FdrAliRso(&found, &movedFrom, alias), noErr);
    char path[1024];
    ASSERT_EQ(FSSpecToPath(&found, path, sizeof path), noErr);
    EXPECT_EQ(std::string(path), desk.root + "/moved-store/Attachments/part.bin");
}

TEST_F(FinderAliases, GoneTargetAnswersTheAliasManagersError)
{
    std::string path = desk.Write("docs/short-lived", "x");
    FSSpec target = ShellDesk::Spec(path);
    ASSERT_EQ(NewAlias(nullptr, &target, &alias), noErr);
    // Only the file goes and its folder stays, so the expected answer is file not found.
    std::filesystem::remove(path);
    FSSpec found{};
    EXPECT_EQ(FdrAliRso(&found, nullptr, alias), fnfErr);
}

TEST_F(FinderAliases, MissingArgumentsAnswerParamErrAndTouchNothing)
{
    FSSpec target = ShellDesk::Spec(desk.Write("docs/t", "x"));
    ASSERT_EQ(NewAlias(nullptr, &target, &alias), noErr);
    FSSpec untouched;
    // A recognisable fill over the whole spec, so that a single byte written in the failing call
    // shows in the comparison.
    std::memset(&untouched, 0x5A, sizeof untouched);
    FSSpec copy = untouched;
    EXPECT_EQ(FdrAliRso(&untouched, nullptr, nullptr), paramErr);
    EXPECT_EQ(0, std::memcmp(&untouched, &copy, sizeof copy));
    EXPECT_EQ(FdrAliRso(nullptr, nullptr, alias), paramErr);
}

}  // namespace
