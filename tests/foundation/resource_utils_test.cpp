// Resource files, folder paths and icons through the foundation's helpers.
#include "foundation/resource_utils.h"

#include "tests/platform/files/files_test_support.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the bytes into a new handle of the same size. An empty vector skips the copy, since its
// data() may be null. Where the result is not passed to AddResource, the test disposes of the
// handle itself.
Handle MakeHandle(const std::vector<std::uint8_t> &bytes)
{
    Handle h = NewHandle(Size(bytes.size()));
    if (!bytes.empty())
        std::memcpy(*h, bytes.data(), bytes.size());
    return h;
}

// A 16 x 16 PNG filled with one colour.
std::vector<std::uint8_t> Png16(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // libpng's simplified writer wants the struct zeroed and its version set before the first
    // call.
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = img.height = 16;
    img.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> px(16 * 16 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 0xFF;
    }
    png_alloc_size_t size = 0;
    // With no buffer this call just puts the size needed into size; the next one writes the image.
    // A row stride of 0 means rows packed without gaps, here 16 * 4 = 64 bytes each.
    png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr);
    std::vector<std::uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr));
    // The writing call leaves in size the bytes it used, so the vector ends where the PNG does.
    out.resize(size);
    return out;
}

// Wraps a PNG as the one member of an icon family: eight bytes of type and total length, eight of
// member type and length, then the PNG. Each length counts its own header, so a 100-byte PNG gives
// a member length of 108 and a total of 116.
std::vector<std::uint8_t> Family(const std::vector<std::uint8_t> &png)
{
    std::vector<std::uint8_t> f = {'i', 'c', 'n', 's', 0, 0, 0, 0, 'i', 'c', 'p', '4', 0, 0, 0, 0};
    const std::uint32_t member = std::uint32_t(8 + png.size()), total = 8 + member;
    // Both lengths are stored high byte first: k = 0 takes the top eight bits, k = 3 the lowest.
    for (int k = 0; k < 4; k++) {
        f[4 + k] = std::uint8_t(total >> (24 - 8 * k));
        f[12 + k] = std::uint8_t(member >> (24 - 8 * k));
    }
    f.insert(f.end(), png.begin(), png.end());
    return f;
}

// Filled by RecordPlot in place of drawing, so a test can look at the pixels that PavIcnPlt passed
// on.
std::vector<IconImage> gPlotted;
OSErr RecordPlot(const Rect *, IconAlignmentType, IconTransformType, const IconImage &image)
{
    gPlotted.push_back(image);
    return noErr;
}

// Resets the resource chain around each test, so that files opened by one are not searched by the
// next. The plotter is taken out afterwards too, or later plots would still land in gPlotted.
class ResourceUtils : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        ResetResourceChainForTesting();
        gPlotted.clear();
    }
    void TearDown() override
    {
        ResetResourceChainForTesting();
        SetIconPlotter(nullptr);
        TempFolder::TearDown();
    }
};

TEST_F(ResourceUtils, CreateOpenGetAndClose)
{
    FSSpec spec = Spec("Sig", fnfErr);
    ASSERT_EQ(PavRscCre(&spec, FOUR_CHAR_CODE("Qvut"), FOUR_CHAR_CODE("Sigs"), 0), noErr);
    SInt16 ref = PavRscOpn(&spec, fsRdWrPerm);
    ASSERT_GT(ref, 0);
    AddResource(MakeHandle(std::vector<std::uint8_t>(20, 7)), FOUR_CHAR_CODE("RsmW"), 128, nullptr);
    // There is no UpdateResFile before this: the 20 bytes found after reopening show that closing
    // writes the added resource.
    PavRscCls(ref);
    ref = PavRscOpn(&spec, fsRdPerm);
    ASSERT_GT(ref, 0);
    Handle h = PavRscGetOneRsc(FOUR_CHAR_CODE("RsmW"), 128);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetHandleSize(h), 20);
    EXPECT_EQ(PavRscGetOneRsc(FOUR_CHAR_CODE("STR#"), 303), nullptr) << "only the current file";
    EXPECT_NE(PavRscGetRsc(FOUR_CHAR_CODE("STR#"), 303), nullptr) << "the chain reaches the program's file";
    EXPECT_EQ(PavRscGetRsc(FOUR_CHAR_CODE("RsmW"), 999), nullptr);
    PavRscCls(ref);
    FSSpec missing = Spec("missing", fnfErr);
    EXPECT_EQ(PavRscOpn(&missing, fsRdPerm), -1);
    EXPECT_EQ(PavRscCre(&spec, 0, 0, 0), dupFNErr);
}

TEST_F(ResourceUtils, FolderPathUpToTheVolume)
{
    SInt32 inner = 0;
    ASSERT_EQ(DirCreate(kRootVRefNum, dirId_, P("Mail Spool").data(), &inner), noErr);
    Str255 path;
    PavFlePthGet(kRootVRefNum, inner, path);
    // The expected path is the volume name, the folders and a closing separator, with colons for
    // slashes: a root_ of /tmp/x gives Linux:tmp:x:Mail Spool:.
    std::string want = "Linux" + root_ + "/Mail Spool/";
    for (char &c : want)
        if (c == '/')
            c = ':';
    EXPECT_EQ(std::string(reinterpret_cast<char *>(path + 1), path[0]), want);
}

TEST_F(ResourceUtils, IconSuitePrefersTheFamilyAndFallsBackOnClassicIcons)
{
    FSSpec spec = Spec("Icons", fnfErr);
    ASSERT_EQ(PavRscCre(&spec, 0, 0, 0), noErr);
    const SInt16 ref = PavRscOpn(&spec, fsRdWrPerm);
    ASSERT_GT(ref, 0);
    // Id 29980: classic icons only (a black square with a full mask).
    std::vector<std::uint8_t> icn(256, 0xFF);
    // An ICN# is a 32 x 32 one-bit icon followed by its mask, 128 bytes each, so 256 bytes of 0xFF
    // give opaque black, 0xFF000000 in argb.
    AddResource(MakeHandle(icn), FOUR_CHAR_CODE("ICN#"), 29980, nullptr);
    // Id 29981: a family with a red PNG.
    AddResource(MakeHandle(Family(Png16(0xFF, 0, 0))), FOUR_CHAR_CODE("icns"), 29981, nullptr);
    UpdateResFile(ref);
    ASSERT_EQ(ResError(), noErr);

    // The second argument 1 lets a family be used; 29980 has none, so the suite comes from the
    // ICN#. With 0 a family is passed over, as the null result for 29981 further down shows.
    IconSuiteRef classic = PavIcnGetSut(29980, 1);
    ASSERT_NE(classic, nullptr);
    Handle data = nullptr;
    EXPECT_EQ(GetIconFromSuite(&data, classic, FOUR_CHAR_CODE("ICN#")), noErr);
    IconImage img;
    ASSERT_TRUE(IconSuiteImage(classic, 32, img));
    EXPECT_EQ(img.width, 32);
    EXPECT_EQ(img.argb[0], 0xFF000000u);
    EXPECT_EQ(DisposeIconSuite(classic, kTrue), noErr);

    IconSuiteRef family = PavIcnGetSut(29981, 1);
    ASSERT_NE(family, nullptr);
    ASSERT_TRUE(IconSuiteImage(family, 16, img));
    EXPECT_EQ(img.width, 16);
    EXPECT_EQ(img.argb[5], 0xFFFF0000u);
    EXPECT_EQ(DisposeIconSuite(family, kTrue), noErr);

    EXPECT_EQ(PavIcnGetSut(29981, 0), nullptr) << "no classic icons for 29981";
    EXPECT_EQ(PavIcnGetSut(29990, 1), nullptr) << "an id that no resource file has";

    SetIconPlotter(RecordPlot);
    const Rect r{0, 0, 16, 16};
    PavIcnPlt(&r, kAlignNone, kTransformNone, 29981, nullptr, 1);
    PavIcnPlt(&r, kAlignNone, kTransformNone, 29980, nullptr, 0);
    // Fatal on a mismatch, because the lines below index both entries: the red family first, then
    // the black classic icon.
    ASSERT_EQ(gPlotted.size(), 2u);
    EXPECT_EQ(gPlotted[0].argb[0], 0xFFFF0000u);
    EXPECT_EQ(gPlotted[1].argb[0], 0xFF000000u);
    PavRscCls(ref);
}

// Damages one length at a time in an otherwise good family. A wrong total is refused as a bad
// parameter, a wrong member length as no icon found, and the suite stays null. The handle remains
// the test's to dispose of.
TEST_F(ResourceUtils, DamagedFamiliesAreRefused)
{
    IconSuiteRef s = nullptr;
    std::vector<std::uint8_t> bad = Family(Png16(0, 0, 0xFF));
    // Byte 7 is the low byte of the total: a total of 0x0078 would become 0x00FF, 255 bytes
    // claimed where the handle holds 120.
    bad[7] = 0xFF;  // total length past the handle
    Handle h = MakeHandle(bad);
    EXPECT_EQ(IconFamilyToIconSuite(h, kSelectorAllAvailableData, &s), paramErr);
    DisposeHandle(h);
    std::vector<std::uint8_t> member = Family(Png16(0, 0, 0xFF));
    member[15] = 0xFF;  // member length past the family
    h = MakeHandle(member);
    EXPECT_EQ(IconFamilyToIconSuite(h, kSelectorAllAvailableData, &s), resNotFound);
    EXPECT_EQ(s, nullptr);
    DisposeHandle(h);
}

}  // namespace
