// Pictures from image data: the JPEG walk judged by PIL's reading of the same
// files, decoded pictures by djpeg's pixels, other formats through a
// temporary file that does not outlive the import.
#include "shell/pictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/memory/memory.h"
#include "platform/quickdraw/pictures.h"
#include "platform/quickdraw/ports.h"
#include "platform/resources/resources.h"
#include "shell_fixture.h"
#include "store/spool_folder.h"
#include "tests/platform/services/image_fixture_folder.h"

namespace {

// Reads big-endian, as picture and image description fields are stored: bytes 01 02 give 0x0102.
// U32 joins two such halves, so 00 00 00 56 gives 86.
UInt32 U16(const UInt8 *d, int at) { return UInt32(d[at] << 8 | d[at + 1]); }
UInt32 U32(const UInt8 *d, int at) { return U16(d, at) << 16 | U16(d, at + 2); }

std::vector<UInt8> Bytes(const std::string &file)
{
    std::string s = ImageFixtureFolder::Slurp(file);
    return std::vector<UInt8>(s.begin(), s.end());
}

class PicturesTest : public ::testing::Test {
protected:
    // One folder serves the whole suite. Tests that damage an image do so in a copy in memory, so
    // the files stay good for the tests that follow.
    static void SetUpTestSuite() { folder = new ImageFixtureFolder; }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override
    {
        ASSERT_EQ(ShellGblOnce(), 0);
        desc = NewHandleClear(kImageDescSize);
    }
    void TearDown() override { DisposeHandle(desc); }
    // Follows the handle afresh on each call, because the block behind a handle may move; don't
    // keep the pointer across calls that can allocate memory.
    const UInt8 *D() const { return reinterpret_cast<const UInt8 *>(*desc); }

    static ImageFixtureFolder *folder;
    Handle desc = nullptr;
};
ImageFixtureFolder *PicturesTest::folder = nullptr;

TEST_F(PicturesTest, WalkFillsTheDescriptionAsPilReadsTheHeader)
{
    std::istringstream listing(ImageFixtureFolder::Slurp(folder->Path("pil_jpeg.txt")));
    std::string name;
    int w, h, version, dpiX, dpiY, bands, files = 0;
    // Each row holds a name and six integers; the loop ends at the first row that can't be read in
    // full.
    while (listing >> name >> w >> h >> version >> dpiX >> dpiY >> bands) {
        SCOPED_TRACE(name);
        std::vector<UInt8> data = Bytes(folder->Path(name));
        // The handle is reused for every file, so it is cleared to keep values left by the
        // previous one from satisfying the checks.
        std::memset(*desc, 0, size_t(kImageDescSize));
        Rect r{0, 0, 0, 0};
        ASSERT_EQ(JpgDecHed(data.data(), long(data.size()), desc, &r), noErr);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right, w);
        EXPECT_EQ(r.bottom, h);
        // An image description opens with its own size in bytes.
        EXPECT_EQ(U32(D(), 0), 86u);
        EXPECT_EQ(U32(D(), kImageDescOffCodec), FOUR_CHAR_CODE("jpeg"));
        EXPECT_EQ(U32(D(), kImgDscOffVendor), FOUR_CHAR_CODE("Qvut"));
        EXPECT_EQ(int(U16(D(), kImageDescOffWidth)), w);
        EXPECT_EQ(int(U16(D(), kImageDescOffHeight)), h);
        // QuickTime marks grey by adding 32 to the depth, so 8-bit grey is 40; colour pictures are
        // expected to say 32.
        EXPECT_EQ(U16(D(), kImgDscOffDepth), bands == 1 ? 40u : 32u);
        EXPECT_EQ(int(U16(D(), kImgDscOffVersion)), version);
        // 0xFFFF is -1 as a signed 16-bit value, which means that no colour table comes with the
        // image.
        EXPECT_EQ(U16(D(), kImgDscOffClut), 0xFFFFu);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(D() + kImgDscOffName + 1), D()[kImgDscOffName]),
                  "Photo - JPEG");
        // 16.16 resolutions against PIL's dots per inch (to a hundredth).
        EXPECT_NEAR(U32(D(), kImgDscOffHRes) / 65536.0 * 100, dpiX, 1.0);
        // The listing holds whole hundredths: 72 dpi is stored as 0x00480000, which divided by
        // 65536 and multiplied by 100 gives 7200. The tolerance of 1.0 is therefore a hundredth of
        // a dot.
        EXPECT_NEAR(U32(D(), kImgDscOffVRes) / 65536.0 * 100, dpiY, 1.0);
        EXPECT_LT(U32(D(), kImageDescOffDataSize), data.size());
        files++;
    }
    // Without this count an empty or shortened listing would pass with few checks or none.
    EXPECT_EQ(files, 7);
}

// Damaged headers: each ends the walk with paramErr or without a frame.
TEST_F(PicturesTest, DamagedHeadersGiveNoPicture)
{
    std::vector<UInt8> base = Bytes(folder->Path("baseline.jpg"));
    // FF C0 marks a baseline frame header. The search starts after the two-byte start marker, so 0
    // is free to mean that nothing was found.
    size_t sof = 0;
    for (size_t i = 2; i + 1 < base.size(); i++)
        if (base[i] == 0xFF && base[i + 1] == 0xC0) {
            sof = i;
            break;
        }
    ASSERT_NE(sof, 0u);
    struct Case {
        const char *what;
        size_t at;
        std::vector<UInt8> bytes;
        OSErr walk;
    };
    // From sof, the marker takes bytes 0-1, the length 2-3, the precision 4, the height 5-6, the
    // width 7-8 and the component count 9. At the front, the first segment's length is at 4 and
    // "JFIF" with its zero at 6-10, which puts the version at 11. A length counts its own two
    // bytes, so 1 is impossible. Zero width is the odd case: the walk answers noErr, but the
    // rectangle stays empty and JpgDec still gives no picture.
    const Case cases[] = {
        {"two components", sof + 9, {2}, paramErr}, {"zero width", sof + 7, {0, 0}, noErr},
        {"JFIF version 0.9", 11, {0, 9}, paramErr}, {"JFIF version 0x8001", 11, {0x80, 1}, paramErr},
        {"segment length 1", 4, {0, 1}, paramErr},  {"frame length 3", sof + 2, {0, 3}, paramErr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<UInt8> data = base;
        // The bytes are overwritten in place, so the file keeps its size and later segments keep
        // their offsets.
        std::memcpy(data.data() + c.at, c.bytes.data(), c.bytes.size());
        Rect r{0, 0, 0, 0};
        EXPECT_EQ(JpgDecHed(data.data(), long(data.size()), desc, &r), c.walk);
        EXPECT_EQ(r.right, 0);
        EXPECT_EQ(JpgDec(data.data(), long(data.size())), nullptr);
    }
    // Cut anywhere, the walk never reads past the end and finds no frame.
    for (size_t n = 0; n < sof; n++) {
        Rect r{0, 0, 0, 0};
        (void)JpgDecHed(base.data(), long(n), desc, &r);  // either answer: the point is no read past the end
        // The bytes after n are still the real file, so a walk that ignored its length would reach
        // the frame and set the rectangle.
        EXPECT_EQ(r.right, 0) << n;
    }
}

TEST_F(PicturesTest, ThumbnailFrameDoesNotSizeThePicture)
{
    std::vector<UInt8> data = Bytes(folder->Path("thumbnail.jpg"));
    Rect r{0, 0, 0, 0};
    ASSERT_EQ(JpgDecHed(data.data(), long(data.size()), desc, &r), noErr);
    EXPECT_EQ(r.right, 37);
    EXPECT_EQ(r.bottom, 23);
    // An extension code other than the three thumbnail forms is refused.
    for (size_t i = 0; i + 5 < data.size(); i++)
        if (std::memcmp(&data[i], "JFXX", 4) == 0) {
            // The extension code follows "JFXX" and its zero byte, hence offset 5. The defined
            // codes are 0x10, 0x11 and 0x13, so 0x12 falls in the gap between them.
            data[i + 5] = 0x12;
            break;
        }
    EXPECT_EQ(JpgDecHed(data.data(), long(data.size()), desc, &r), paramErr);
}

// Plays a picture into a fresh world and answers its pixels.
std::vector<UInt32> Play(PicHandle pic, const Rect &frame)
{
    GWorldPtr world = nullptr;
    EXPECT_EQ(NewGWorld(&world, 32, &frame, nullptr, nullptr, 0), noErr);
    CGrafPtr savePort;
    GDHandle saveDevice;
    // The current port and device are put back after drawing, so the caller's drawing doesn't end
    // up in a world that is about to be disposed.
    GetGWorld(&savePort, &saveDevice);
    SetGWorld(world, nullptr);
    DrawPicture(pic, &frame);
    SetGWorld(savePort, saveDevice);
    PixMapHandle pm = GetGWorldPixMap(world);
    std::vector<UInt32> px;
    // Rows are stepped by rowBytes, which may be more than four bytes times the width. The mask
    // drops the unused top byte and leaves 0xRRGGBB. The loops start at 0, so the frame must have
    // its top left corner at 0,0.
    for (int y = 0; y < frame.bottom; y++)
        for (int x = 0; x < frame.right; x++)
            px.push_back(reinterpret_cast<UInt32 *>((*pm)->baseAddr + y * (*pm)->rowBytes)[x] & 0xFFFFFF);
    DisposeGWorld(world);
    return px;
}

TEST_F(PicturesTest, JpegPicturesShowDjpegsPixels)
{
    for (const char *name : {"baseline.jpg", "progressive.jpg", "grey.jpg", "photo.jpg"}) {
        SCOPED_TRACE(name);
        std::string file = folder->Path(name);
        std::vector<UInt8> data = Bytes(file);
        PicHandle pic = JpgDec(data.data(), long(data.size()));
        ASSERT_NE(pic, nullptr);
        Size size = GetHandleSize(reinterpret_cast<Handle>(pic));
        const UInt8 *p = reinterpret_cast<const UInt8 *>(*pic);
        EXPECT_EQ(size % 2, 0);
        EXPECT_EQ(U16(p, size - 2), 0x00FFu);  // the end code, at an even offset
        // The picture's leading 16-bit size field is expected to be 0, so the real length has to
        // come from the handle.
        EXPECT_EQ(U16(p, 0), 0u);
        Rect frame;
        GetPictureFrame(pic, &frame);
        // Needs djpeg on the command path; the test stops here if it can't be run or fails.
        ASSERT_EQ(std::system(("djpeg -ppm -outfile '" + file + ".ppm' '" + file + "'").c_str()), 0);
        std::string ppm = ImageFixtureFolder::Slurp(file + ".ppm");
        size_t bpp = ppm.compare(0, 2, "P5") == 0 ? 1 : 3;  // djpeg writes grey as PGM
        size_t need = size_t(frame.right) * size_t(frame.bottom) * bpp;
        ASSERT_EQ(frame.right, name == std::string("photo.jpg") ? 640 : 37);
        ASSERT_GT(ppm.size(), need);
        // The header's length varies, so the pixels are found by counting back from the end: 37 x
        // 23 in colour is the last 2553 bytes. The check above keeps this subtraction from
        // wrapping round.
        size_t start = ppm.size() - need;
        std::vector<UInt32> got = Play(pic, frame);
        // Holds the largest difference in any component. The shift 16 - 8 * c picks red, green and
        // blue in turn; for a grey file all three are compared with the same single byte.
        int worst = 0;
        for (size_t i = 0; i < got.size(); i++)
            for (int c = 0; c < 3; c++)
                worst = std::max(worst, std::abs(int(got[i] >> (16 - 8 * c) & 0xFF) -
                                                 int(UInt8(ppm[start + i * bpp + (bpp == 3 ? size_t(c) : 0)]))));
        EXPECT_EQ(worst, 0);
        KillPicture(pic);
    }
}

TEST_F(PicturesTest, OtherImagesGoThroughATemporaryFileThatIsDeleted)
{
    // Must come first, as the folder numbers read from global_fle below depend on it.
    ASSERT_EQ(FleDirInt(), 0);
    char tmp[1024];
    FSSpec folderSpec{global_fle->vRefNum, global_fle->dirTemporary, {0}};
    ASSERT_EQ(FSSpecToPath(&folderSpec, tmp, sizeof tmp), noErr);
    auto count = [&] {
        return std::distance(std::filesystem::directory_iterator(tmp), std::filesystem::directory_iterator{});
    };
    // The folder may already hold files, so the test compares counts and doesn't expect it to be
    // empty.
    long before = count();
    for (const char *name : {"rgba.png", "transparent.gif", "pil.txt"}) {
        SCOPED_TRACE(name);
        std::vector<UInt8> data = Bytes(folder->Path(name));
        PicHandle pic = JpgDecGip(data.data(), long(data.size()));
        // pil.txt is not an image and must give no picture; the count after it shows that a failed
        // import cleans up its temporary file too.
        EXPECT_EQ(pic != nullptr, std::string(name) != "pil.txt");
        if (pic) {
            Rect frame;
            GetPictureFrame(pic, &frame);
            EXPECT_EQ(frame.right, 37);
            EXPECT_EQ(frame.bottom, 23);
            KillPicture(pic);
        }
        EXPECT_EQ(count(), before);
    }
}

TEST_F(PicturesTest, CustomIconCopiesTheTypesThatExist)
{
    std::string dir = folder->Path("icons");
    std::filesystem::create_directories(dir);
    FSSpec source, target;
    // fnfErr is the wanted answer: the file doesn't exist yet, but the spec is filled in and can
    // be used to create it.
    ASSERT_EQ(PathToFSSpec((dir + "/source.rsrc").c_str(), &source), fnfErr);
    ASSERT_EQ(PathToFSSpec((dir + "/target").c_str(), &target), fnfErr);
    FSpCreateResFile(&source, FOUR_CHAR_CODE("Qvut"), FOUR_CHAR_CODE("rsrc"), 0);
    FSpCreateResFile(&target, FOUR_CHAR_CODE("Qvut"), FOUR_CHAR_CODE("TEXT"), 0);
    SInt16 ref = FSpOpenResFile(&source, fsRdWrPerm);
    ASSERT_GT(ref, 0);
    for (const char *type : {"ICN#", "ics#"}) {
        Handle h = NewHandle(16);
        // Each resource is filled with its type's third letter, 'N' for ICN# and 's' for ics#, so
        // the copied data can be traced to its source.
        std::memset(*h, type[2], 16);
        // The resource file takes over the handle here, so it is not disposed; closing the file
        // releases it.
        AddResource(h,
                    OSType(UInt8(type[0])) << 24 | OSType(UInt8(type[1])) << 16 | OSType(UInt8(type[2])) << 8 |
                        UInt8(type[3]),
                    900, reinterpret_cast<const UInt8 *>("\0"));
    }
    // Called while the source file is still open, since id 900 exists only there; the copies are
    // then looked for under kIcnCusId.
    EXPECT_EQ(IcnCusRsc(&target, 900), 0);
    CloseResFile(ref);
    // Opened again after the source is closed, so the checks read what was written to the target.
    // The calls with "1" in their names look only in the current file, which this now is.
    SInt16 t = FSpOpenResFile(&target, fsRdPerm);
    ASSERT_GT(t, 0);
    EXPECT_EQ(Count1Types(), 2);
    Handle icn = Get1Resource(FOUR_CHAR_CODE("ICN#"), kIcnCusId);
    ASSERT_NE(icn, nullptr);
    EXPECT_EQ((*icn)[0], 'N');
    EXPECT_NE(Get1Resource(FOUR_CHAR_CODE("ics#"), kIcnCusId), nullptr);
    // The source had no icl8, so none may appear in the target.
    EXPECT_EQ(Get1Resource(FOUR_CHAR_CODE("icl8"), kIcnCusId), nullptr);
    CloseResFile(t);
}

}  // namespace
