// Pictures: recording and playing back equal to drawing directly, the
// picture-data procedure, stored forms, and damaged data.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/memory/memory.h"
#include "qd_fixture.h"

namespace {

// A bit of everything the recorder stores, one drawing operation (with the
// state it sets first) a step, so that a test can draw any first few.
std::vector<std::function<void()>> scene_steps(GWorldPtr pixels)
{
    std::vector<std::function<void()>> steps;
    steps.push_back([] {
        Rect r{4, 4, 20, 30};
        PaintRect(&r);
    });
    steps.push_back([] {
        RGBColor blue{0, 0, 0xFFFF};
        RGBForeColor(&blue);
        PenSize(2, 2);
        MoveTo(0, 40);
        LineTo(60, 30);
    });
    steps.push_back([] {
        Rect o{22, 34, 44, 60};
        FrameOval(&o);
    });
    steps.push_back([] {
        Rect rr{24, 2, 46, 30};
        PaintRoundRect(&rr, 10, 10);
    });
    steps.push_back([] {
        PenNormal();
        RgnHandle rgn = NewRgn();
        SetRectRgn(rgn, 40, 2, 50, 12);
        RgnHandle hole = NewRgn();
        SetRectRgn(hole, 43, 5, 46, 8);
        DiffRgn(rgn, hole, rgn);
        RGBColor green{0, 0x8000, 0};
        RGBForeColor(&green);
        PaintRgn(rgn);
        DisposeRgn(rgn);
        DisposeRgn(hole);
    });
    steps.push_back([] {
        RGBColor black{0, 0, 0};
        RGBForeColor(&black);
        TextFont(20);
        TextSize(10);
        TextFace(bold);
        MoveTo(32, 18);
        DrawString(reinterpret_cast<const UInt8 *>("\x03"
                                                   "AbC"));
    });
    steps.push_back([] {
        TextFace(normal);
        TextFont(16384);
        MoveTo(2, 47);
        DrawText("\x93\xFA\x96\x7B", 0, 4);
    });
    if (pixels)
        steps.push_back([pixels] {
            Rect src{0, 0, 8, 8}, dst{30, 52, 38, 60};
            CopyBits(GetPortBitMapForCopyBits(pixels), GetPortBitMapForCopyBits(QDGetCurrentPort()), &src, &dst,
                     srcCopy, nullptr);
        });
    return steps;
}

// Draws the whole scene.
void draw_scene(GWorldPtr pixels)
{
    for (const auto &step : scene_steps(pixels))
        step();
}

GWorldPtr checker()
{
    GWorldPtr w = nullptr;
    Rect r{0, 0, 8, 8};
    EXPECT_EQ(NewGWorld(&w, 0, &r, nullptr, nullptr, 0), noErr);
    PixMapHandle pm = GetGWorldPixMap(w);
    for (int v = 0; v < 8; ++v)
        for (int h = 0; h < 8; ++h)
            reinterpret_cast<UInt32 *>((*pm)->baseAddr + v * (*pm)->rowBytes)[h] =
                ((h + v) & 1) ? 0xFF8800 : UInt32(h * 30) << 8;
    return w;
}

class Pictures : public QDWorld {
protected:
    // Every pixel of two worlds of the fixture's size compared.
    static long differences(GWorldPtr a, GWorldPtr b)
    {
        long n = 0;
        for (int v = 0; v < kH; ++v)
            for (int h = 0; h < kW; ++h)
                n += px_of(a, h, v) != px_of(b, h, v);
        return n;
    }
};

TEST_F(Pictures, PlaybackEqualsDirectDrawing)
{
    GWorldPtr image = checker();
    draw_scene(image);

    GWorldPtr recorded = nullptr;
    Rect frame{0, 0, kH, kW};
    ASSERT_EQ(NewGWorld(&recorded, 0, &frame, nullptr, nullptr, 0), noErr);
    SetGWorld(recorded, nullptr);
    PicHandle pic = OpenPicture(&frame);
    ASSERT_NE(pic, nullptr);
    EXPECT_TRUE(IsPortPictureBeingDefined(recorded));
    draw_scene(image);
    ClosePicture();
    EXPECT_FALSE(IsPortPictureBeingDefined(recorded));

    GWorldPtr played = nullptr;
    ASSERT_EQ(NewGWorld(&played, 0, &frame, nullptr, nullptr, 0), noErr);
    SetGWorld(played, nullptr);
    DrawPicture(pic, &frame);
    EXPECT_EQ(QDError(), noErr);
    EXPECT_EQ(differences(world_, played), 0);
    EXPECT_GT(count(0, frame), 0);

    // The stored form: size, frame, version 2, end opcode last.
    Handle h = reinterpret_cast<Handle>(pic);
    Size size = GetHandleSize(h);
    const auto *b = reinterpret_cast<const UInt8 *>(*h);
    Rect f;
    GetPictureFrame(pic, &f);
    EXPECT_TRUE(EqualRect(&f, &frame));
    EXPECT_EQ(GetU16BE(b), UInt16(size));
    EXPECT_EQ(b[10], 0x00);
    EXPECT_EQ(b[11], 0x11);
    EXPECT_EQ(b[12], 0x02);
    EXPECT_EQ(b[13], 0xFF);
    EXPECT_EQ(b[size - 2], 0x00);
    EXPECT_EQ(b[size - 1], 0xFF);

    KillPicture(pic);
    SetGWorld(world_, nullptr);
    DisposeGWorld(played);
    DisposeGWorld(recorded);
    DisposeGWorld(image);
}

TEST_F(Pictures, ClipRegionsWithHolesAreStoredAndPlayed)
{
    Rect frame{0, 0, kH, kW};
    RgnHandle clip = NewRgn(), hole = NewRgn(), ring = NewRgn();
    SetRectRgn(clip, 2, 2, 40, 40);
    SetRectRgn(hole, 10, 10, 20, 30);
    DiffRgn(clip, hole, clip);
    Rect o{20, 20, 46, 62};
    QDOvalRegion(&o, ring);
    UnionRgn(clip, ring, clip);
    PicHandle pic = OpenPicture(&frame);
    SetClip(clip);
    Rect all{0, 0, kH, kW};
    PaintRect(&all);
    ClosePicture();
    GWorldPtr played = nullptr;
    ASSERT_EQ(NewGWorld(&played, 0, &frame, nullptr, nullptr, 0), noErr);
    SetGWorld(played, nullptr);
    DrawPicture(pic, &frame);
    SetGWorld(world_, nullptr);
    // Painted exactly where the clip region is.
    long wrong = 0;
    for (int v = 0; v < kH; ++v)
        for (int h = 0; h < kW; ++h)
            wrong += (px_of(played, h, v) == 0) != bool(PtInRgn(Point{SInt16(v), SInt16(h)}, clip));
    EXPECT_EQ(wrong, 0);
    KillPicture(pic);
    DisposeGWorld(played);
    DisposeRgn(clip);
    DisposeRgn(hole);
    DisposeRgn(ring);
}

// A one-pixel checkerboard over a square of `side` pixels: its stored form
// holds a row of `side` points for every line, far past 64 KB at 320.
RgnHandle checkerboard(SInt16 side)
{
    RgnHandle columns = NewRgn(), rows = NewRgn(), stripe = NewRgn();
    for (SInt16 i = 0; i < side; i = SInt16(i + 2)) {
        SetRectRgn(stripe, i, 0, SInt16(i + 1), side);
        UnionRgn(columns, stripe, columns);
        SetRectRgn(stripe, 0, i, side, SInt16(i + 1));
        UnionRgn(rows, stripe, rows);
    }
    XorRgn(columns, rows, columns);
    DisposeRgn(rows);
    DisposeRgn(stripe);
    return columns;
}

// Regions whose stored form passes 64 KB (the drawn region, the clip, the
// mask of a copy) play back exactly as drawn: the picture holds the drawing in
// pieces whose regions fit.
TEST_F(Pictures, RegionsPastSixtyFourKilobytesPlayBackAsDrawn)
{
    constexpr SInt16 kSide = 320;
    Rect frame{0, 0, kSide, kSide};
    RgnHandle board = checkerboard(kSide);
    RgnHandle ring = NewRgn(), hole = NewRgn();
    SetRectRgn(ring, 10, 10, 300, 300);
    SetRectRgn(hole, 40, 40, 270, 270);
    DiffRgn(ring, hole, ring);
    UnionRgn(ring, board, ring);  // framed: a big region with an outline of its own
    GWorldPtr image = checker();
    struct Case {
        const char *name;
        std::function<void()> draw;
    } cases[] = {
        {"paint", [&] { PaintRgn(board); }},
        {"invert", [&] { InvertRgn(board); }},
        {"frame", [&] {
             PenSize(3, 2);
             FrameRgn(ring);
             PenNormal();
         }},
        {"clip", [&] {
             SetClip(board);
             Rect all = frame;
             PaintRect(&all);
         }},
        {"mask", [&] {
             Rect src{0, 0, 8, 8};
             CopyBits(GetPortBitMapForCopyBits(image), GetPortBitMapForCopyBits(QDGetCurrentPort()), &src, &frame,
                      srcCopy, board);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GWorldPtr direct = nullptr, recorded = nullptr, played = nullptr;
        ASSERT_EQ(NewGWorld(&direct, 0, &frame, nullptr, nullptr, 0), noErr);
        ASSERT_EQ(NewGWorld(&recorded, 0, &frame, nullptr, nullptr, 0), noErr);
        ASSERT_EQ(NewGWorld(&played, 0, &frame, nullptr, nullptr, 0), noErr);
        SetGWorld(direct, nullptr);
        EraseRect(&frame);
        c.draw();
        SetGWorld(recorded, nullptr);
        PicHandle pic = OpenPicture(&frame);
        ASSERT_NE(pic, nullptr);
        c.draw();
        ClosePicture();
        SetGWorld(played, nullptr);
        EraseRect(&frame);
        DrawPicture(pic, &frame);
        EXPECT_EQ(QDError(), noErr);
        long wrong = 0, drawn = 0;
        for (int v = 0; v < kSide; ++v)
            for (int h = 0; h < kSide; ++h) {
                wrong += px_of(direct, h, v) != px_of(played, h, v);
                drawn += px_of(direct, h, v) != 0xFFFFFF;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(drawn, 1000);
        KillPicture(pic);
        SetGWorld(world_, nullptr);
        DisposeGWorld(direct);
        DisposeGWorld(recorded);
        DisposeGWorld(played);
    }
    DisposeGWorld(image);
    DisposeRgn(board);
    DisposeRgn(ring);
    DisposeRgn(hole);
}

TEST_F(Pictures, PlaybackScalesToTheDestination)
{
    Rect frame{0, 0, 10, 10};
    PicHandle pic = OpenPicture(&frame);
    Rect r{0, 0, 5, 5};
    PaintRect(&r);
    ClosePicture();
    EXPECT_EQ(px(0, 0), 0xFFFFFFu) << "recording draws nothing";
    Rect dst{10, 10, 30, 30};
    DrawPicture(pic, &dst);
    EXPECT_EQ(px(10, 10), 0u);
    EXPECT_EQ(px(19, 19), 0u);
    EXPECT_EQ(px(20, 20), 0xFFFFFFu);
    KillPicture(pic);
}

// The picture-data procedure of the image decoder: data after the 10-byte
// header goes to it; the caller writes the header itself.
std::vector<UInt8> g_received;
void put_to_buffer(const void *data, SInt16 count)
{
    auto *p = static_cast<const UInt8 *>(data);
    g_received.insert(g_received.end(), p, p + count);
}

TEST_F(Pictures, ReplacedPutPicProcReceivesTheDataAndMakesAPlayablePicture)
{
    // A 200 x 48 image: its rows need more than one 32,767-byte piece.
    GWorldPtr big = nullptr;
    Rect bounds{0, 0, 48, 200};
    ASSERT_EQ(NewGWorld(&big, 0, &bounds, nullptr, nullptr, 0), noErr);
    SetGWorld(big, nullptr);
    PixMapHandle pm = GetGWorldPixMap(big);
    for (int v = 0; v < 48; ++v)
        for (int h = 0; h < 200; ++h)
            reinterpret_cast<UInt32 *>((*pm)->baseAddr + v * (*pm)->rowBytes)[h] =
                UInt32(h * 1237 + v * 7919) & 0xFFFFFF;

    CQDProcs procs;
    SetStdCProcs(&procs);
    procs.putPicProc = put_to_buffer;
    CQDProcsPtr saved = GetPortGrafProcs(big);
    SetPortGrafProcs(big, &procs);
    g_received.clear();
    PicHandle pic = OpenPicture(&bounds);
    ASSERT_NE(pic, nullptr);
    LockPixels(pm);
    CopyBits(GetPortBitMapForCopyBits(big), GetPortBitMapForCopyBits(big), &bounds, &bounds, srcCopy, nullptr);
    UnlockPixels(pm);
    ClosePicture();
    SetPortGrafProcs(big, saved);
    EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(pic)), Size(sizeof(Picture))) << "the data went to the procedure";
    KillPicture(pic);
    ASSERT_GT(g_received.size(), 1000u);
    EXPECT_EQ(g_received[g_received.size() - 1], 0xFF);

    // Header and data as the decoder assembles them.
    Handle h = NewHandle(Size(10 + g_received.size()));
    ASSERT_NE(h, nullptr);
    std::memcpy(*h + 10, g_received.data(), g_received.size());
    PicHandle made = reinterpret_cast<PicHandle>(h);
    SetPictureFrame(made, &bounds);

    GWorldPtr out = nullptr;
    ASSERT_EQ(NewGWorld(&out, 0, &bounds, nullptr, nullptr, 0), noErr);
    SetGWorld(out, nullptr);
    DrawPicture(made, &bounds);
    long diff = 0;
    for (int v = 0; v < 48; ++v)
        for (int h2 = 0; h2 < 200; ++h2)
            diff += px_of(out, h2, v) != px_of(big, h2, v);
    EXPECT_EQ(diff, 0);
    SetGWorld(world_, nullptr);
    DisposeHandle(h);
    DisposeGWorld(out);
    DisposeGWorld(big);
}

// A picture cut short draws the operations that fit whole and stops: what
// it leaves is what a picture of the first few steps draws, never less as
// the cut grows.  Damaged or random bytes may draw anything inside the
// frame, but nothing outside it changes.
TEST_F(Pictures, DamagedOrTruncatedDataStopsSafely)
{
    const Rect frame{0, 0, kH, kW};
    GWorldPtr image = checker();
    const std::vector<std::function<void()>> steps = scene_steps(image);

    // A larger world with the frame in its middle, the margin a colour no
    // step draws.
    constexpr SInt16 kMargin = 16;
    constexpr UInt32 kOutside = 0xFF00FF;
    const Rect all{0, 0, SInt16(kH + 2 * kMargin), SInt16(kW + 2 * kMargin)};
    const Rect target{kMargin, kMargin, SInt16(kH + kMargin), SInt16(kW + kMargin)};
    GWorldPtr big = nullptr;
    ASSERT_EQ(NewGWorld(&big, 0, &all, nullptr, nullptr, 0), noErr);
    const auto play = [&](PicHandle p) {
        SetGWorld(big, nullptr);
        PixMapHandle pm = GetGWorldPixMap(big);
        for (int v = 0; v < all.bottom; v++)
            for (int h = 0; h < all.right; h++)
                reinterpret_cast<UInt32 *>((*pm)->baseAddr + long(v) * (*pm)->rowBytes)[h] = kOutside;
        PenNormal();
        ForeColor(blackColor);
        BackColor(whiteColor);
        EraseRect(&target);
        DrawPicture(p, &target);
        std::vector<UInt32> inside;
        for (int v = target.top; v < target.bottom; v++)
            for (int h = target.left; h < target.right; h++)
                inside.push_back(px_of(big, h, v));
        return inside;
    };
    const auto outsideUntouched = [&]() {
        long changed = 0;
        for (int v = 0; v < all.bottom; v++)
            for (int h = 0; h < all.right; h++)
                if (v < target.top || v >= target.bottom || h < target.left || h >= target.right)
                    changed += px_of(big, h, v) != kOutside;
        return changed == 0;
    };

    // Every recording starts from the same pen and text state: the steps
    // leave theirs in the port, and a picture records only changes.
    const auto fresh = [&]() {
        SetGWorld(world_, nullptr);
        PenNormal();
        ForeColor(blackColor);
        BackColor(whiteColor);
        TextFont(0);
        TextSize(0);
        TextFace(normal);
    };

    // What the first k steps draw, for k = 0 .. all of them.
    std::vector<std::vector<UInt32>> prefixes;
    for (size_t k = 0; k <= steps.size(); k++) {
        fresh();
        PicHandle part = OpenPicture(&frame);
        for (size_t i = 0; i < k; i++)
            steps[i]();
        ClosePicture();
        prefixes.push_back(play(part));
        KillPicture(part);
    }
    ASSERT_NE(prefixes.front(), prefixes.back());

    fresh();
    PicHandle pic = OpenPicture(&frame);
    draw_scene(image);
    ClosePicture();
    Handle h = reinterpret_cast<Handle>(pic);
    const Size full = GetHandleSize(h);
    const std::vector<UInt8> bytes(reinterpret_cast<UInt8 *>(*h), reinterpret_cast<UInt8 *>(*h) + full);
    EXPECT_EQ(play(pic), prefixes.back());

    size_t reached = 0;
    for (Size cut = 10; cut < full; cut += 7) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(full) + " bytes");
        SetHandleSize(h, cut);
        std::memcpy(*h, bytes.data(), size_t(cut));
        const std::vector<UInt32> drawn = play(pic);
        EXPECT_TRUE(outsideUntouched());
        size_t k = reached;
        while (k < prefixes.size() && prefixes[k] != drawn)
            k++;
        ASSERT_LT(k, prefixes.size()) << "not the picture of any first steps, nor of more than the last cut drew";
        reached = k;
    }
    EXPECT_LT(reached, steps.size()) << "a cut picture drew the whole scene";

    for (Size at = 10; at < full; at += 5) {
        SCOPED_TRACE("byte " + std::to_string(at) + " damaged");
        SetHandleSize(h, full);
        std::memcpy(*h, bytes.data(), size_t(full));
        (*h)[at] = char(0xFF);
        play(pic);
        ASSERT_TRUE(outsideUntouched());
    }
    SetHandleSize(h, 12);
    EXPECT_EQ(play(pic), prefixes.front()) << "a header alone draws nothing";
    // Random opcode streams after a valid header, from a fixed seed.
    SetQDGlobalsRandomSeed(12345);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("random round " + std::to_string(round));
        Size n = 12 + (UInt16(Random()) % 400);
        SetHandleSize(h, n);
        std::memcpy(*h, bytes.data(), 14);
        for (Size i = 14; i < n; ++i)
            (*h)[i] = char(Random() & 0xFF);
        // Half of the rounds start with a real opcode so deeper paths run.
        if (round % 2 && n > 16) {
            static const UInt8 ops[] = {0x01, 0x20, 0x28, 0x30, 0x40, 0x80, 0x90, 0x98, 0x9A, 0x9B, 0xA1, 0x2C};
            (*h)[14] = 0;
            (*h)[15] = char(ops[UInt16(Random()) % sizeof ops]);
        }
        play(pic);
        ASSERT_TRUE(outsideUntouched());
    }

    // A shape reaching far past the frame is cut at the frame's edge: the
    // whole frame black, the margin as it was.
    fresh();
    PicHandle wide = OpenPicture(&frame);
    const Rect huge{-1000, -1000, 1000, 1000};
    ClipRect(&huge);  // recorded: the picture's own clip is wider than its frame
    const Rect beyond{-20, -20, SInt16(kH + 20), SInt16(kW + 20)};
    PaintRect(&beyond);
    ClosePicture();
    ClipRect(&frame);
    const std::vector<UInt32> covered = play(wide);
    EXPECT_TRUE(outsideUntouched()) << "the oversized shape painted outside the frame";
    EXPECT_EQ(std::count(covered.begin(), covered.end(), 0u), long(kW) * kH);
    KillPicture(wide);

    SetGWorld(world_, nullptr);
    KillPicture(pic);
    DisposeGWorld(big);
    DisposeGWorld(image);
}

TEST_F(Pictures, IndexedPackedBitsArePlayed)
{
    // A hand-made picture: PackBitsRect of a 16 x 2, 1-bit bitmap.
    ByteWriter d;
    d.u16(0);
    d.u16(0);
    d.u16(0);
    d.u16(2);
    d.u16(16);
    d.u16(0x0011);
    d.u16(0x02FF);
    d.u16(0x0090);  // BitsRect (unpacked: rows of 2 bytes < 8)
    d.u16(2);       // row bytes, a bitmap
    d.u16(0);
    d.u16(0);
    d.u16(2);
    d.u16(16);  // bounds
    d.u16(0);
    d.u16(0);
    d.u16(2);
    d.u16(16);  // source
    d.u16(0);
    d.u16(0);
    d.u16(2);
    d.u16(16);  // destination
    d.u16(0);   // srcCopy
    d.u8(0xF0);
    d.u8(0x0F);
    d.u8(0x0F);
    d.u8(0xF0);
    d.u16(0x00FF);
    Handle h = NewHandle(Size(d.size()));
    std::memcpy(*h, d.data(), d.size());
    Rect dst{0, 0, 2, 16};
    DrawPicture(reinterpret_cast<PicHandle>(h), &dst);
    EXPECT_EQ(QDError(), noErr);
    EXPECT_EQ(px(0, 0), 0u);
    EXPECT_EQ(px(4, 0), 0xFFFFFFu);
    EXPECT_EQ(px(12, 0), 0u);
    EXPECT_EQ(px(0, 1), 0xFFFFFFu);
    EXPECT_EQ(px(4, 1), 0u);
    DisposeHandle(h);
}

}  // namespace
