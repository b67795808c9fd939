// Image decoding judged by djpeg and PIL: fixtures made by cjpeg, ImageMagick
// and PIL decode to the pixels those tools give; oversized headers are
// refused before any pixel buffer is sized.
#include "platform/services/image_decoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/memory/memory.h"
#include "platform/quickdraw/pictures.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/services/image_import.h"
#include "tests/platform/services/image_fixture_folder.h"

namespace {

// Parses binary PPM (P6) or PGM (P5) as written by djpeg into RGBA.
DecodedImage ReadPnm(const std::string &file)
{
    std::string bytes = ImageFixtureFolder::Slurp(file);
    std::istringstream in(bytes);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    // Takes exactly the one whitespace byte that ends the header. Skipping whitespace in general
    // could swallow pixel bytes that happen to have the value of a space or newline.
    in.get();
    DecodedImage img;
    img.width = UInt32(w);
    img.height = UInt32(h);
    int comps = magic == "P6" ? 3 : 1;
    // The stream now stands at the first pixel, so its position is also the offset of the pixels
    // in bytes.
    size_t start = size_t(in.tellg());
    for (size_t i = 0; i < size_t(w) * size_t(h); i++) {
        // Grey files have one byte per pixel, which is repeated for red, green and blue. Pixel 2
        // is read from start + 6 to start + 8 in a P6 file, but three times from start + 2 in a P5
        // file.
        for (int c = 0; c < 3; c++)
            img.rgba.push_back(std::uint8_t(bytes[start + i * size_t(comps) + size_t(comps == 3 ? c : 0)]));
        // These formats carry no alpha, so pixels are opaque.
        img.rgba.push_back(255);
    }
    return img;
}

void ExpectSamePixels(const DecodedImage &got, const DecodedImage &want, int tolerance, const std::string &name)
{
    // The sizes must agree before the loop, which indexes both buffers by the length of one. A
    // fatal failure here leaves this helper but not the test that called it.
    ASSERT_EQ(got.width, want.width) << name;
    ASSERT_EQ(got.height, want.height) << name;
    ASSERT_EQ(got.rgba.size(), want.rgba.size()) << name;
    // Keeping the largest difference gives one failure per image instead of one for each wrong
    // byte.
    int worst = 0;
    for (size_t i = 0; i < got.rgba.size(); i++)
        worst = std::max(worst, std::abs(int(got.rgba[i]) - int(want.rgba[i])));
    EXPECT_LE(worst, tolerance) << name;
}

DecodedImage DecodeFile(const std::string &file, OSErr *err)
{
    std::string bytes = ImageFixtureFolder::Slurp(file);
    DecodedImage img;
    *err = ImageDecode(std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()), &img);
    return img;
}

// The fixture folder is made once for the whole suite and shared through a static pointer. Tests
// that need damaged files change copies in memory, so the fixtures stay as they were for the tests
// that follow.
class ImageDecodingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { folder = new ImageFixtureFolder; }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static ImageFixtureFolder *folder;
};
ImageFixtureFolder *ImageDecodingTest::folder = nullptr;

TEST_F(ImageDecodingTest, JpegsDecodeToThePixelsOfDjpeg)
{
    struct Case {
        const char *file;
        int components;
    };
    for (Case c :
         {Case{"baseline.jpg", 3}, Case{"progressive.jpg", 3}, Case{"grey.jpg", 1}, Case{"thumbnail.jpg", 3}}) {
        std::string file = folder->Path(c.file);
        std::string pnm = file + ".pnm";
        // djpeg writes its own decoding next to the fixture, as PGM for grey images and PPM for
        // colour ones, and ReadPnm takes both.
        ASSERT_EQ(std::system(("djpeg -pnm -outfile '" + pnm + "' '" + file + "'").c_str()), 0);
        OSErr err;
        DecodedImage img = DecodeFile(file, &err);
        ASSERT_EQ(err, noErr) << c.file;
        // This is the component count of the file; the decoded buffer has four bytes per pixel
        // even for the grey image.
        EXPECT_EQ(img.components, c.components) << c.file;
        ExpectSamePixels(img, ReadPnm(pnm), 0, c.file);
    }
}

TEST_F(ImageDecodingTest, CmykPngAndGifDecodeToThePixelsOfPil)
{
    std::istringstream listing(ImageFixtureFolder::Slurp(folder->Path("pil.txt")));
    std::string name;
    UInt32 w, h;
    int files = 0;
    // Each entry of the listing is a name, a width and a height; the loop ends at the first entry
    // that cannot be read in full.
    while (listing >> name >> w >> h) {
        OSErr err;
        DecodedImage img = DecodeFile(folder->Path(name), &err);
        ASSERT_EQ(err, noErr) << name;
        DecodedImage want;
        want.width = w;
        want.height = h;
        // The expected pixels lie beside the image as bare RGBA bytes without a header, which is
        // why the size comes from the listing.
        std::string raw = ImageFixtureFolder::Slurp(folder->Path(name + ".rgba"));
        want.rgba.assign(raw.begin(), raw.end());
        // PIL turns CMYK into RGB with its own rounding.
        ExpectSamePixels(img, want, name == "cmyk.jpg" ? 1 : 0, name);
        files++;
    }
    // Without this count, a missing or shortened listing would let the test pass with few or no
    // images compared.
    EXPECT_EQ(files, 7);
}

std::vector<std::uint8_t> Bytes(const std::string &file)
{
    std::string s = ImageFixtureFolder::Slurp(file);
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

// Writes the high byte first, the order JPEG and PNG headers use: 65535 becomes FF FF, and through
// PutU32 00 00 FF FF.
void PutU16(std::vector<std::uint8_t> &d, size_t at, unsigned v)
{
    d[at] = std::uint8_t(v >> 8);
    d[at + 1] = std::uint8_t(v);
}

void PutU32(std::vector<std::uint8_t> &d, size_t at, std::uint32_t v)
{
    PutU16(d, at, v >> 16);
    PutU16(d, at + 2, v & 0xFFFF);
}

// Real files whose headers are changed to claim 65535 x 65535 pixels: each
// is refused as too big (a buffer of that size would fail under the
// sanitizer's allocator long before the decoder could refuse it).
TEST_F(ImageDecodingTest, HugeHeadersAreRefusedBeforeAllocating)
{
    std::vector<std::uint8_t> jpeg = Bytes(folder->Path("baseline.jpg"));
    // Starts after the two-byte start marker and looks for FF C0, the baseline frame header.
    // Marker, length and precision take five bytes, so the height is at i + 5 and the width at i +
    // 7; the loop bound keeps these writes inside the data.
    for (size_t i = 2; i + 9 < jpeg.size(); i++)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            PutU16(jpeg, i + 5, 65535);
            PutU16(jpeg, i + 7, 65535);
            break;
        }
    std::vector<std::uint8_t> png = Bytes(folder->Path("rgba.png"));
    // In a PNG the signature (8 bytes), chunk length (4) and chunk type (4) come before the width
    // at 16 and the height at 20.
    PutU32(png, 16, 65535);
    PutU32(png, 20, 65535);
    // The checksum is made anew so that the decoder meets a valid header and refuses it for its
    // size, not for a bad CRC. It covers bytes 12 to 28: four of type and 13 of data.
    std::uint32_t crc = 0xFFFFFFFFu;  // over the chunk type and data
    for (size_t i = 12; i < 29; i++) {
        crc ^= png[i];
        // One step per bit, lowest first. The subtraction gives all ones when the low bit is set
        // and zero otherwise, so the polynomial is applied without a branch.
        for (int k = 0; k < 8; k++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    PutU32(png, 29, crc ^ 0xFFFFFFFFu);
    std::vector<std::uint8_t> gifScreen = Bytes(folder->Path("transparent.gif"));
    // Bytes 6 to 9 hold the logical screen's width and height, and all ones reads as 65535 in
    // both.
    gifScreen[6] = gifScreen[7] = gifScreen[8] = gifScreen[9] = 0xFF;
    for (auto *data : {&jpeg, &png, &gifScreen}) {
        // The second byte tells the formats apart in a failure message: 216 for JPEG, 80 for PNG
        // and 73 for GIF.
        SCOPED_TRACE(int((*data)[1]));
        DecodedImage img;
        EXPECT_EQ(ImageDecode(*data, &img), kImageErrTooBig);
        EXPECT_TRUE(img.rgba.empty());
    }
    EXPECT_FALSE(ImageSizeAllowed(65535, 65535));
    EXPECT_FALSE(ImageSizeAllowed(kImageMaxSide + 1, 1));
    EXPECT_FALSE(ImageSizeAllowed(kImageMaxSide, kImageMaxSide));  // over the pixel cap
    EXPECT_FALSE(ImageSizeAllowed(0, 10));
    EXPECT_TRUE(ImageSizeAllowed(4000, 3000));
}

TEST_F(ImageDecodingTest, TruncatedAndForeignDataAreRefused)
{
    std::string bytes = ImageFixtureFolder::Slurp(folder->Path("rgba.png"));
    DecodedImage img;
    std::span all(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    // 60 bytes hold the signature (8) and the whole header chunk (25), so the data is recognised
    // as PNG and breaks off later. The buffer must be left empty, with no half-decoded picture.
    EXPECT_EQ(ImageDecode(all.first(60), &img), kImageErrFormat);
    EXPECT_TRUE(img.rgba.empty());
    std::string gif = ImageFixtureFolder::Slurp(folder->Path("transparent.gif"));
    EXPECT_EQ(ImageDecode(std::span(reinterpret_cast<const std::uint8_t *>(gif.data()), 20), &img), kImageErrFormat);
    const std::uint8_t text[] = "Subject: not an image";
    // Data that matches no known format gets a different error from data that is recognised but
    // broken.
    EXPECT_EQ(ImageDecode(text, &img), kImageErrUnknown);
    // A start marker followed at once by an end marker: recognisable as JPEG, but without a frame
    // to decode.
    const std::uint8_t soiOnly[] = {0xFF, 0xD8, 0xFF, 0xD9};
    EXPECT_EQ(ImageDecode(soiOnly, &img), kImageErrFormat);
    // Empty data, which has no bytes to point at, given to each decoder (the
    // GIF reader once copied from its null pointer).
    const std::span<const std::uint8_t> none;
    // The decoders are called directly here, since empty data has no leading bytes by which
    // ImageDecode could choose one.
    EXPECT_EQ(ImageDecodeGif(none, &img), kImageErrFormat);
    EXPECT_EQ(ImageDecodePng(none, &img), kImageErrFormat);
    EXPECT_EQ(ImageDecodeJpeg(none, &img), kImageErrFormat);
    EXPECT_TRUE(img.rgba.empty());
}

TEST_F(ImageDecodingTest, AGifWithoutScreenSizeIsSizedByItsFrameWithinTheCaps)
{
    // No screen size; one 10 x 10 frame placed at (60000, 60000): the
    // picture would be 60010 x 60010 pixels, over the caps.
    std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0x80, 0, 0,
                                     0, 0, 0, 255, 255, 255,  // two colours
                                     0x2C, 0x60, 0xEA, 0x60, 0xEA, 10, 0, 10, 0, 0,
                                     2, 2, 0x4C, 0x01, 0, 0x3B};
    DecodedImage img;
    // The frame's position is stored low byte first, so 60 EA is 0xEA60, or 60000; adding the
    // frame's side of 10 gives 60010. A check of the frame's own 10 x 10 size would let this
    // through.
    EXPECT_EQ(ImageDecodeGif(gif, &img), kImageErrTooBig);
    EXPECT_TRUE(img.rgba.empty());
}

// The importer's picture, drawn back into a world, shows the image laid over
// white.
TEST_F(ImageDecodingTest, ImporterPictureDrawsTheImageOverWhite)
{
    FSSpec spec;
    ASSERT_EQ(folder->Spec("rgba.png", &spec), noErr);
    GraphicsImportComponent imp = nullptr;
    ASSERT_EQ(GetGraphicsImporterForFile(&spec, &imp), noErr);
    Rect bounds;
    ASSERT_EQ(GraphicsImportGetNaturalBounds(imp, &bounds), noErr);
    EXPECT_EQ(bounds.right, 37);
    EXPECT_EQ(bounds.bottom, 23);
    PicHandle pic = nullptr;
    ASSERT_EQ(GraphicsImportGetAsPicture(imp, &pic), noErr);
    // The importer is closed before the picture is drawn, so the picture must hold all it needs by
    // itself.
    EXPECT_EQ(CloseComponent(imp), noErr);
    ASSERT_NE(pic, nullptr);

    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
    // The port is saved and put back after drawing, so that the world is no longer the current
    // port when it is disposed of.
    CGrafPtr savePort;
    GDHandle saveDevice;
    GetGWorld(&savePort, &saveDevice);
    SetGWorld(world, nullptr);
    DrawPicture(pic, &bounds);
    SetGWorld(savePort, saveDevice);
    OSErr err;
    DecodedImage src = DecodeFile(folder->Path("rgba.png"), &err);
    PixMapHandle pm = GetGWorldPixMap(world);
    int worst = 0;
    for (int y = 0; y < 23; y++)
        for (int x = 0; x < 37; x++) {
            // Rows are stepped by rowBytes, not by 37 pixels, because a row may have padding at
            // its end.
            UInt32 px = reinterpret_cast<UInt32 *>((*pm)->baseAddr + y * (*pm)->rowBytes)[x];
            const std::uint8_t *s = &src.rgba[size_t(y * 37 + x) * 4];
            for (int c = 0; c < 3; c++) {
                // Blends over white by alpha, and adding 127 rounds to the nearest value. A
                // component of 100 with alpha 128 gives (12800 + 32385 + 127) / 255 = 177; alpha 0
                // gives 255 and alpha 255 the component itself.
                int want = (s[c] * s[3] + 255 * (255 - s[3]) + 127) / 255;
                worst = std::max(worst, std::abs(int(px >> (16 - 8 * c) & 0xFF) - want));
            }
        }
    EXPECT_EQ(worst, 0);
    DisposeGWorld(world);
    KillPicture(pic);
}

TEST_F(ImageDecodingTest, ImporterRefusesOtherFiles)
{
    FSSpec spec;
    ASSERT_EQ(folder->Spec("pil.txt", &spec), noErr);
    GraphicsImportComponent imp = nullptr;
    EXPECT_EQ(GetGraphicsImporterForFile(&spec, &imp), kImageErrUnknown);
    EXPECT_EQ(imp, nullptr);
    // The lookup reports the missing file but the spec is still used below, where the importer has
    // to give the same error.
    ASSERT_EQ(folder->Spec("missing.png", &spec), fnfErr);
    EXPECT_EQ(GetGraphicsImporterForFile(&spec, &imp), fnfErr);
}

}  // namespace

namespace {

// DecompressImage into a world: the image scaled to half size by nearest
// pixel, and only inside the mask region.
TEST_F(ImageDecodingTest, DecompressImageScalesAndMasks)
{
    std::string bytes = ImageFixtureFolder::Slurp(folder->Path("baseline.jpg"));
    OSErr err;
    DecodedImage full = DecodeFile(folder->Path("baseline.jpg"), &err);
    ASSERT_EQ(err, noErr);
    // Cleared memory lets the test set just the codec, width and height. The two sizes are stored
    // high byte first, so setting the second byte is enough for 37 and 23.
    Handle desc = NewHandleClear(kImageDescSize);
    auto *d = reinterpret_cast<UInt8 *>(*desc);
    d[kImageDescOffCodec] = 'j';
    d[kImageDescOffCodec + 1] = 'p';
    d[kImageDescOffCodec + 2] = 'e';
    d[kImageDescOffCodec + 3] = 'g';
    d[kImageDescOffWidth + 1] = 37;
    d[kImageDescOffHeight + 1] = 23;
    Rect bounds{0, 0, 40, 40};
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
    PixMapHandle pm = GetGWorldPixMap(world);
    auto px = [&](int x, int y) { return reinterpret_cast<UInt32 *>((*pm)->baseAddr + y * (*pm)->rowBytes)[x]; };
    // Fills the world with a known colour, so that a pixel the call should have left alone can be
    // recognised.
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 40; x++)
            reinterpret_cast<UInt32 *>((*pm)->baseAddr + y * (*pm)->rowBytes)[x] = 0x123456;
    // Rect lists top, left, bottom, right: the source is 36 wide and 22 high, the destination 18
    // by 11 at (5, 5). That is exactly half, which keeps the sampling below free of fractions.
    Rect src{0, 0, 22, 36}, dst{5, 5, 16, 23};
    RgnHandle mask = NewRgn();
    // SetRectRgn takes left, top, right, bottom, unlike the Rect initialisers above. The region
    // covers columns 5 to 13 of the destination's 5 to 22.
    SetRectRgn(mask, 5, 5, 14, 16);  // the left half of the destination
    ASSERT_EQ(DecompressImage(bytes.data(), SInt32(bytes.size()), desc, pm, &src, &dst, srcCopy, mask), noErr);
    for (int y = 5; y < 16; y++)
        for (int x = 5; x < 23; x++) {
            // The top byte of a 32-bit pixel is not part of the colour, so it is masked off before
            // comparing.
            UInt32 got = px(x, y) & 0xFFFFFF;
            if (x >= 14) {
                EXPECT_EQ(got, 0x123456u) << x << "," << y;
                continue;
            }
            // Maps a destination pixel back to its source: (7, 8) gives sx = 2 x 36 / 18 = 4 and
            // sy = 3 x 22 / 11 = 6. The row step is 37, the full image's width, not the 36 of the
            // source rectangle.
            int sx = (x - 5) * 36 / 18, sy = (y - 5) * 22 / 11;
            const std::uint8_t *s = &full.rgba[size_t(sy * 37 + sx) * 4];
            EXPECT_EQ(got, UInt32(s[0]) << 16 | UInt32(s[1]) << 8 | s[2]) << x << "," << y;
        }
    // This point touches the destination's corner from outside and must keep the fill colour.
    EXPECT_EQ(px(4, 4) & 0xFFFFFF, 0x123456u);
    // A description whose size is not the image's, and other modes, are refused.
    d[kImageDescOffWidth + 1] = 36;
    EXPECT_EQ(DecompressImage(bytes.data(), SInt32(bytes.size()), desc, pm, &src, &dst, srcCopy, nullptr),
              kImageErrFormat);
    // The true width is put back so that the next refusal can come from the transfer mode alone.
    d[kImageDescOffWidth + 1] = 37;
    EXPECT_EQ(DecompressImage(bytes.data(), SInt32(bytes.size()), desc, pm, &src, &dst, srcOr, nullptr), paramErr);
    DisposeRgn(mask);
    DisposeGWorld(world);
    DisposeHandle(desc);
}

}  // namespace
