// The test card: written as PNG by the headless driver, and shown by the sdl2
// driver in an X server of its own (Xvfb), whose screen is then grabbed with
// xwd and compared with the PNG pixel by pixel.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/png_writer.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/quickdraw.h"
#include "test_card.h"
#include "tests/platform/host/child_process.h"
#include "tests/common/required_tools.h"

namespace {

namespace fs = std::filesystem;

// Reads a ZPixmap XWD dump of a 24- or 32-bit TrueColor screen.
bool read_xwd(const std::string &path, std::vector<UInt32> *pixels, int *width, int *height, std::string *why)
{
    std::ifstream f(path, std::ios::binary);
    std::vector<UInt8> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The fixed XWD header is 25 words of 4 bytes, so past this check each field below can be
    // read. A file that could not be opened gives an empty vector and ends here too.
    if (d.size() < 100) {
        *why = "short file";
        return false;
    }
    // Header words are big-endian whatever machine wrote the dump; the byte order field speaks of
    // the pixels only.
    UInt32 headerSize = GetU32BE(&d[0]), format = GetU32BE(&d[8]), w = GetU32BE(&d[16]), h = GetU32BE(&d[20]);
    UInt32 byteOrder = GetU32BE(&d[28]), bpp = GetU32BE(&d[44]), bpl = GetU32BE(&d[48]);
    UInt32 rmask = GetU32BE(&d[56]), gmask = GetU32BE(&d[60]), bmask = GetU32BE(&d[64]), ncolors = GetU32BE(&d[76]);
    // Format 2 is ZPixmap. The limit of 8192 bounds the allocation below and keeps the sizes well
    // inside an int.
    if (format != 2 || (bpp != 32 && bpp != 24) || w == 0 || h == 0 || w > 8192 || h > 8192) {
        *why = "unexpected XWD format";
        return false;
    }
    // The header size counts the window name after the fixed fields; the colour table follows with
    // 12 bytes an entry, and then the pixels.
    size_t off = size_t(headerSize) + size_t(ncolors) * 12;
    if (d.size() < off + size_t(bpl) * h) {
        *why = "truncated image";
        return false;
    }
    // Counts the zero bits below a mask: 0xFF0000 gives 16. An empty mask gives 0 instead of
    // looping for ever.
    auto shift_of = [](UInt32 m) {
        int s = 0;
        while (m && !(m & 1)) {
            m >>= 1;
            ++s;
        }
        return s;
    };
    int rs = shift_of(rmask), gs = shift_of(gmask), bs = shift_of(bmask);
    pixels->assign(size_t(w) * h, 0);
    for (UInt32 y = 0; y < h; ++y) {
        // Steps by the stored bytes per line, since rows may be padded beyond w pixels.
        const UInt8 *row = &d[off + size_t(y) * bpl];
        for (UInt32 x = 0; x < w; ++x) {
            const UInt8 *p = row + x * (bpp / 8);
            UInt32 v = 0;
            // Order 0 is least significant byte first, so the bytes are taken from the last to the
            // first: 33 22 11 00 becomes 0x00112233.
            if (byteOrder == 0)
                for (int k = int(bpp / 8) - 1; k >= 0; --k)
                    v = v << 8 | p[k];
            else
                for (UInt32 k = 0; k < bpp / 8; ++k)
                    v = v << 8 | p[k];
            UInt32 r = (v & rmask) >> rs, g = (v & gmask) >> gs, b = (v & bmask) >> bs;
            (*pixels)[size_t(y) * w + x] = r << 16 | g << 8 | b;
        }
    }
    *width = int(w);
    *height = int(h);
    return true;
}

fs::path out_dir()
{
    fs::path d = fs::path(TOVANO_BINARY_DIR) / "test-output" / "quickdraw";
    fs::create_directories(d);
    return d;
}

TEST(TestCard, HeadlessDriverWritesTheCardAsPNG)
{
    ASSERT_NE(HostStartDriver("headless"), nullptr);
    QDScreenInit(kQDDefaultScreenWidth, kQDDefaultScreenHeight);
    DrawTestCard();
    PresentScreen();
    PixMapHandle pm = QDScreenPixMap();
    std::string png = (out_dir() / "test_card_headless.png").string();
    // The pixels come straight from the screen's pixmap, not from the driver; rowBytes / 4 turns
    // the row length into 32-bit pixels.
    ASSERT_EQ(HostWritePNG(png, reinterpret_cast<const UInt32 *>((*pm)->baseAddr), (*pm)->rowBytes / 4,
                           (*pm)->bounds.right, (*pm)->bounds.bottom, (*pm)->bounds),
              noErr);
    std::vector<UInt32> back;
    SInt32 w = 0, h = 0;
    std::string err;
    ASSERT_TRUE(HostReadPNG(png, &err, &back, &w, &h)) << err;
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 800);
    // The menu bar's bottom line and the card's many colours.
    EXPECT_EQ(QDScreenPixel(600, kQDMenuBarHeight - 1), 0u);
    EXPECT_EQ(back[size_t(kQDMenuBarHeight - 1) * 1280 + 600], 0u);
    long distinct = 0;
    std::vector<bool> seen(1 << 12);
    for (UInt32 p : back) {
        // Keeps the top four bits of each channel, so near shades count as one: 0x3A6ED8 gives
        // 0x36D. That makes 4096 possible keys, the size of `seen`.
        size_t key = ((p >> 12) & 0xF00) | ((p >> 8) & 0xF0) | ((p >> 4) & 0xF);
        if (!seen[key]) {
            seen[key] = true;
            ++distinct;
        }
    }
    EXPECT_GT(distinct, 100);
    HostStop();
}

TEST(TestCard, Sdl2UnderXvfbShowsTheSameCard)
{
    // Full paths are needed because the child is started with posix_spawn, which does not search
    // the PATH.
    std::string xvfb = find_in_path("Xvfb"), xwd = find_in_path("xwd");
    REQUIRE_TOOL("Xvfb", "xwd");

    // The headless reference, from the same program.
    fs::path dir = out_dir();
    std::string ref = (dir / "test_card_reference.png").string();
    ASSERT_EQ(run({QD_TEST_CARD_EXE, "--png", ref}, {"TOVANO_HOST=headless"}), 0);

    // Xvfb picks a free display itself, so two test runs never share a server.
    Child server;
    std::string name = start_xvfb(server, xvfb, "1280x800x24");
    ASSERT_FALSE(name.empty()) << "Xvfb did not start";

    // Declared after the server and so destroyed before it: the card program is ended while its X
    // server still runs.
    Child card;
    ASSERT_TRUE(card.start({QD_TEST_CARD_EXE}, {"TOVANO_HOST=sdl2", "DISPLAY=" + name, "SDL_VIDEODRIVER=x11"}, true));
    std::string said;
    ASSERT_TRUE(card.wait_for("ready", 15000, &said)) << "the card program did not start";
    // wait_for answers only once the line is complete, so driver name and size are there to check.
    // Another driver or size would make the comparison meaningless.
    ASSERT_NE(said.find("ready sdl2 1280x800"), std::string::npos)
        << "the sdl2 driver did not open its window on the X server: " << said;
    // Leaves the window time to reach the X screen before it is grabbed.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    std::string dump = (dir / "test_card_xvfb.xwd").string();
    // Dumps the root window, so the card must cover the whole X screen, from its top left corner,
    // to match.
    ASSERT_EQ(run({xwd, "-root", "-silent", "-display", name, "-out", dump}, {}), 0);
    std::vector<UInt32> screen;
    int sw = 0, sh = 0;
    std::string why;
    ASSERT_TRUE(read_xwd(dump, &screen, &sw, &sh, &why)) << why;
    // Saved before the comparison, so the picture is there to look at when pixels differ.
    EXPECT_EQ(HostWritePNG((dir / "test_card_xvfb.png").string(), screen.data(), sw, SInt16(sw), SInt16(sh),
                 Rect{0, 0, SInt16(sh), SInt16(sw)}), noErr);

    std::vector<UInt32> expected;
    SInt32 ew = 0, eh = 0;
    ASSERT_TRUE(HostReadPNG(ref, &why, &expected, &ew, &eh)) << why;
    // The loop below indexes both images with one counter and relies on equal sizes.
    ASSERT_EQ(sw, ew);
    ASSERT_EQ(sh, eh);
    long differing = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        differing += screen[i] != expected[i];
    EXPECT_EQ(differing, 0) << "pixels of the X screen that differ from the headless PNG";
}

}  // namespace
