// AppleDouble sidecars: our layout, sidecars written by other systems, and
// damaged ones.
#include "files_test_support.h"

#include "platform/files/apple_double.h"
#include "platform/memory/memory.h"

#include <sys/stat.h>

namespace {

using files::DecodeSidecar;
using files::EncodeSidecar;
using files::Sidecar;

void Put32(std::vector<std::uint8_t> &v, std::uint32_t x)
{
    v.resize(v.size() + 4);
    PutU32BE(v.data() + v.size() - 4, x);
}

TEST(Sidecars, OurLayoutHasFinderInformationThenTheResourceFork)
{
    Sidecar s;
    files::SidecarSetDefaults(s);
    std::memcpy(s.finderInfo, "PrefQvut", 8);
    s.resourceFork = {1, 2, 3};
    const std::vector<std::uint8_t> b = EncodeSidecar(s);
    // Header: magic, version 2, 16 filler bytes, two entries.
    ASSERT_EQ(b.size(), 26u + 24u + 32u + 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 8),
              (std::vector<std::uint8_t>{0x00, 0x05, 0x16, 0x07, 0x00, 0x02, 0x00, 0x00}));
    EXPECT_EQ(b[25], 2);
    EXPECT_EQ(b[26 + 3], 9) << "entry 9 first";
    EXPECT_EQ(b[38 + 3], 2) << "entry 2 last";
    EXPECT_EQ(std::string(b.begin() + 50, b.begin() + 58), "PrefQvut");
    EXPECT_EQ(b.back(), 3);
    Sidecar back;
    ASSERT_TRUE(DecodeSidecar(b.data(), b.size(), back));
    EXPECT_EQ(files::SidecarType(back), 0x50726566u);
    EXPECT_EQ(back.resourceFork, s.resourceFork);
}

TEST(Sidecars, ReadsSidecarsOfOtherSystems)
{
    // Finder information with attached extended attributes (a longer entry
    // 9), a comment entry, and the resource fork first.
    std::vector<std::uint8_t> b;
    Put32(b, 0x00051607);
    Put32(b, 0x00020000);
    const char filler[17] = "Mac OS X        ";
    b.insert(b.end(), filler, filler + 16);
    b.push_back(0);
    b.push_back(3);
    const std::uint32_t base = 26 + 36;
    Put32(b, 2);
    Put32(b, base);
    Put32(b, 4);
    Put32(b, 4);
    Put32(b, base + 4);
    Put32(b, 5);
    Put32(b, 9);
    Put32(b, base + 9);
    Put32(b, 60);
    b.insert(b.end(), {'R', 'S', 'R', 'C'});
    b.insert(b.end(), {'h', 'e', 'l', 'l', 'o'});
    std::vector<std::uint8_t> fi(60, 0);
    std::memcpy(fi.data(), "TEXTttxt", 8);
    b.insert(b.end(), fi.begin(), fi.end());
    Sidecar s;
    ASSERT_TRUE(DecodeSidecar(b.data(), b.size(), s));
    EXPECT_EQ(files::SidecarType(s), 0x54455854u);
    EXPECT_EQ(files::SidecarCreator(s), 0x74747874u);
    EXPECT_EQ(std::string(s.resourceFork.begin(), s.resourceFork.end()), "RSRC");
}

TEST(Sidecars, DamagedSidecarsNeverReadOutside)
{
    Sidecar s;
    files::SidecarSetDefaults(s);
    s.hasDates = true;
    s.resourceFork.assign(40, 7);
    const std::vector<std::uint8_t> good = EncodeSidecar(s);
    for (size_t cut = 0; cut < good.size(); cut++) {
        std::vector<std::uint8_t> part(good.begin(), good.begin() + cut);
        Sidecar out;
        (void)DecodeSidecar(part.data(), part.size(), out);  // either answer: only what it reads is checked
        EXPECT_LE(out.resourceFork.size(), part.size());
    }
    for (size_t at = 0; at < 26 + 36; at++) {
        std::vector<std::uint8_t> bad = good;
        bad[at] ^= 0xFF;
        Sidecar out;
        (void)DecodeSidecar(bad.data(), bad.size(), out);  // either answer: it must only stay inside
    }
    Sidecar none;
    EXPECT_FALSE(DecodeSidecar(reinterpret_cast<const std::uint8_t *>("not ours at all, no"), 19, none));
    EXPECT_EQ(files::SidecarType(none), kUnknownType);
}

class SidecarFiles : public TempFolder {};

TEST_F(SidecarFiles, DefaultsLeaveNoSidecarAndADamagedOneReadsAsDefaults)
{
    std::ofstream(root_ + "/plain") << "x";
    FSSpec spec = Spec("plain");
    FInfo f{};
    ASSERT_EQ(FSpGetFInfo(&spec, &f), noErr);
    ASSERT_EQ(FSpSetFInfo(&spec, &f), noErr);
    struct stat st;
    EXPECT_NE(stat((root_ + "/._plain").c_str(), &st), 0) << "only defaults: no sidecar is written";

    std::ofstream(root_ + "/._plain") << "garbage";
    ASSERT_EQ(FSpGetFInfo(&spec, &f), noErr);
    EXPECT_EQ(f.fdType, kUnknownType);
    EXPECT_EQ(ReadFork(spec, true), "");
}

// A file renamed to a name only the file system holds (UTF-8 the system
// script may lack): its sidecar goes along and the spec names it (by a
// stand-in when the script cannot); what is no single name, or is taken,
// is refused and the file keeps its name.
TEST_F(SidecarFiles, ARenameOnDiskTakesTheSidecarAlong)
{
    FSSpec spec = Spec("plain.bin", fnfErr);
    ASSERT_EQ(FSpCreate(&spec, FOUR_CHAR_CODE("abcd"), FOUR_CHAR_CODE("BINA"), 0), noErr);
    WriteFork(spec, true, "rsrc");
    std::ofstream(root_ + "/taken.bin") << "y";
    const struct {
        std::string name;
        OSErr err;
    } refused[] = {
        {"", bdNamErr}, {".", bdNamErr}, {"..", bdNamErr}, {"._x", bdNamErr}, {"a/b", bdNamErr},
        {std::string(256, 'n'), bdNamErr}, {"taken.bin", dupFNErr},
    };
    for (const auto &r : refused) {
        FSSpec same = spec;
        EXPECT_EQ(FSpRenameOnDisk(&same, r.name.c_str()), r.err) << r.name;
        EXPECT_TRUE(std::filesystem::exists(root_ + "/plain.bin")) << r.name;
    }
    const std::string real = "\xE8\xB3\x87\xE6\x96\x99.bin";  // 資料.bin
    ASSERT_EQ(FSpRenameOnDisk(&spec, real.c_str()), noErr);
    EXPECT_TRUE(std::filesystem::exists(root_ + "/" + real));
    EXPECT_TRUE(std::filesystem::exists(root_ + "/._" + real));
    EXPECT_FALSE(std::filesystem::exists(root_ + "/plain.bin"));
    EXPECT_FALSE(std::filesystem::exists(root_ + "/._plain.bin"));
    EXPECT_EQ(ReadFork(spec, true), "rsrc");
    FInfo f{};
    ASSERT_EQ(FSpGetFInfo(&spec, &f), noErr);
    EXPECT_EQ(f.fdType, FOUR_CHAR_CODE("BINA"));
    char path[4096];
    ASSERT_EQ(FSSpecToPath(&spec, path, sizeof path), noErr);
    EXPECT_EQ(std::string(path), root_ + "/" + real);
}

}  // namespace
