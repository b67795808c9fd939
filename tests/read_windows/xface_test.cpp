// Faces of X-Face headers: random bitmaps encoded by the reference encoder,
// folded into a header as mail folds it, must draw in the pane exactly the
// cells the reference decoder gives back; damaged values show no face.
#include <gtest/gtest.h>

#include <random>
#include <cstring>
#include <string>
#include <vector>

#include "read_windows/read_window.h"
#include "platform/system/bits.h"
#include "read_windows/xface_picture.h"
#include "platform/quickdraw/pictures.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/window_positions.h"
#include "store/header_names.h"
#include "store/toc_lookups.h"
#include "tests/read_windows/pane_fixture.h"
#include "tests/store/reference_tool.h"

using namespace pane_test;

namespace {

class XFace : public ReadWindowTest {
protected:
    void SetUp() override
    {
        ReadWindowTest::SetUp();
        ShowOnly({3, 28});  // Subject, X-Face
    }
    WindowRef OpenFace(const std::string &face)
    {
        return Open(Incorporate("From: a@example.org\nSubject: face\nX-Face:" + face + "\n\nbody\n"));
    }
    // The cells a 'PICT' object draws: set where the pixel is not white.
    static std::vector<int> Drawn(WEObjectReference obj)
    {
        PicHandle pic = reinterpret_cast<PicHandle>(WEGetObjectDataHandle(obj));
        const Rect frame{0, 0, kXfcSid, kXfcSid};
        GWorldPtr world = nullptr;
        EXPECT_EQ(NewGWorld(&world, 32, &frame, nullptr, nullptr, 0), noErr);
        CGrafPtr port = nullptr;
        GDHandle device = nullptr;
        GetGWorld(&port, &device);
        SetGWorld(world, nullptr);
        EraseRect(&frame);
        DrawPicture(pic, &frame);
        std::vector<int> cells;
        for (int y = 0; y < kXfcSid; y++)
            for (int x = 0; x < kXfcSid; x++) {
                RGBColor c{};
                GetCPixel(SInt16(x), SInt16(y), &c);
                cells.push_back(c.red != 0xFFFF || c.green != 0xFFFF || c.blue != 0xFFFF ? 1 : 0);
            }
        SetGWorld(port, device);
        DisposeGWorld(world);
        return cells;
    }
};

TEST_F(XFace, RandomFacesDrawTheReferenceDecodersCells)
{
    std::mt19937 random(4511);
    for (int round = 0; round < 6; round++) {
        // Blotchy faces, from sparse to dense.
        std::vector<int> cells(kXfcCel);
        std::bernoulli_distribution ink(0.1 + 0.15 * round);
        for (int &c : cells)
            c = ink(random) ? 1 : 0;
        std::string encoded, decoded;
        ASSERT_TRUE(RunProgram({"/usr/bin/compface"}, XFaceHex(cells), &encoded));
        ASSERT_TRUE(RunProgram({"/usr/bin/uncompface"}, encoded, &decoded));
        const std::vector<int> reference = XFaceCells(decoded);
        ASSERT_EQ(reference.size(), size_t(kXfcCel));

        WindowRef w = OpenFace(XFaceFold(encoded));
        ASSERT_NE(w, nullptr);
        pane = WinRedRfcGet(w)->we;
        const std::vector<WEObjectReference> objects = Objects();
        const std::string text = Text();
        pane = nullptr;
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(WEGetObjectType(objects[0]), FOUR_CHAR_CODE("PICT"));
        const Point size = WEGetObjectSize(objects[0]);
        EXPECT_EQ(size.h, kXfcSid);
        EXPECT_EQ(size.v, kXfcSid);
        EXPECT_EQ(Drawn(objects[0]), reference) << "round " << round;
        // No title: the face stands alone on its line after the subject.
        EXPECT_EQ(text.substr(0, 24), "Subject: face\r\x01\r\rbody\r");
        WinRedCls(w);
    }
}

TEST_F(XFace, DamagedFacesShowTheMessageWithoutAFace)
{
    std::string good;
    std::vector<int> cells(kXfcCel);
    for (size_t i = 0; i < cells.size(); i++)
        cells[i] = int((i / 7 + i / 48) % 3 == 0);
    ASSERT_TRUE(RunProgram({"/usr/bin/compface"}, XFaceHex(cells), &good));
    const std::string folded = XFaceFold(good);
    const std::vector<std::string> damaged = {
        folded.substr(0, folded.size() / 2),                // cut
        folded.substr(0, 20) + "\xE9" + folded.substr(21),  // a foreign byte
        " " + std::string(100 * 1024, 'x'),                 // 100 KB
        " " + std::string(1500, '~'),                       // overflows the decoder's number
        " !",
    };
    for (const std::string &value : damaged) {
        WindowRef w = OpenFace(value);
        ASSERT_NE(w, nullptr) << value.size();
        pane = WinRedRfcGet(w)->we;
        EXPECT_TRUE(Objects().empty());
        EXPECT_EQ(Text(), "Subject: face\r\rbody\r");
        pane = nullptr;
        WinRedCls(w);
    }
}

}  // namespace
