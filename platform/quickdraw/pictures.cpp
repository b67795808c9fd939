// Pictures: the public calls, and playing PICT version 2 data back.
#include "platform/quickdraw/pictures.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/memory/memory.h"
#include "platform/quickdraw/copy_bits.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/graf_procs.h"
#include "platform/quickdraw/pict_format.h"
#include "platform/quickdraw/picture_recorder.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/qd_state.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/text_drawing.h"

namespace {

// The picture being played, for StdGetPic.
PictReader *g_playing = nullptr;

// Each decoded pixel takes four bytes, so the cap of 67,108,864 pixels, exactly an 8192 by 8192
// image, holds one image's buffer to 256 MB whatever bounds the data claims.
constexpr long kMaxImagePixels = 64L * 1024 * 1024;

// Plays one picture into a port. run() reads opcodes from `in` and turns them into port settings
// or calls to the port's drawing procs, handing image opcodes to bits(). Positions kept between
// opcodes (lastRect, textLoc) stay in the picture's own coordinates and go through map() only when
// drawn, so that a later relative opcode adds to unscaled values. DrawPicture fills the members by
// position, so a change in their order must be made there too.
struct Player {
    PictReader in;
    Rect frame, dst;
    CGrafPtr port;
    RgnHandle baseClip;  // the port's clip before playback, cut to dst
    Rect lastRect{0, 0, 0, 0};
    RgnHandle lastRgn;
    Point ovSize{0, 0};
    Point textLoc{0, 0};
    Point numer{1, 1}, denom{1, 1};
    bool scaled;

    Point map(Point p) const
    {
        // With equal sizes a plain offset is enough: for a frame top of 10 and a destination top
        // of 100, v = 30 becomes 120.
        if (scaled)
            MapPt(&p, &frame, &dst);
        else
            p = Point{SInt16(p.v + dst.top - frame.top), SInt16(p.h + dst.left - frame.left)};
        return p;
    }
    Rect map(Rect r) const
    {
        Point a = map(Point{r.top, r.left}), b = map(Point{r.bottom, r.right});
        return Rect{a.v, a.h, b.v, b.h};
    }
    // Changes the region in place, so callers pass one they own and are done with in picture
    // coordinates.
    void map(RgnHandle rgn) const
    {
        if (scaled)
            MapRgn(rgn, &frame, &dst);
        else
            OffsetRgn(rgn, SInt16(dst.left - frame.left), SInt16(dst.top - frame.top));
    }

    // The result is always cut to baseClip, so a picture can narrow the clip or widen it again but
    // never draw outside the destination or the port's earlier clip. `rgn` is left mapped.
    void set_clip(RgnHandle rgn)
    {
        map(rgn);
        SectRgn(rgn, baseClip, port->clipRgn);
    }

    void draw_text(Point at, const UInt8 *text, int n)
    {
        // Remembered before mapping, because the next DH, DV or DHDV text opcode counts from this
        // start in picture coordinates.
        textLoc = at;
        Point p = map(at);
        port->pnLoc = p;
        QDCurrentProcs()->textProc(SInt16(n), text, numer, denom);
    }

    bool bits(UInt16 op);
    bool run();
};

// An image opcode: a bitmap or pixel map, the rectangles, the mode, the mask
// region, and the rows.
bool Player::bits(UInt16 op)
{
    bool direct = op == kPictDirectBitsRect || op == kPictDirectBitsRgn;
    bool withRgn = op == kPictBitsRgn || op == kPictPackBitsRgn || op == kPictDirectBitsRgn;
    bool packedOp = op != kPictBitsRect && op != kPictBitsRgn;
    if (direct)
        in.skip(4);  // base address
    UInt16 rowBytesField = in.u16();
    bool isPixMap = rowBytesField & 0x8000;
    // The top bit only tells a pixel map from a bitmap and must not count as length: a 100-pixel
    // row from the recorder is stored as 0x8190, giving 0x190 = 400 bytes.
    long rowBytes = rowBytesField & 0x3FFF;
    Rect bounds = in.rect();
    int pixelSize = 1, packType = 0, cmpCount = 1;
    // Room for all 256 values of an 8-bit index, so the lookup below stays inside the table even
    // when the picture lists fewer colours; the unlisted ones stay 0.
    std::vector<UInt32> table(256, 0);
    if (isPixMap) {
        in.u16();  // version
        packType = in.u16();
        in.skip(4 + 8);  // pack size, resolutions
        in.u16();        // pixel type
        pixelSize = in.u16();
        cmpCount = in.u16();
        in.u16();            // component size
        in.skip(4 + 4 + 4);  // plane bytes, table, reserved
        if (!direct) {
            in.skip(4);  // seed
            UInt16 flags = in.u16();
            int count = int(in.u16()) + 1;
            if (count > 256)
                return false;
            for (int i = 0; i < count; ++i) {
                UInt16 value = in.u16();
                RGBColor c = in.rgb();
                // With the flag set, entries belong to the indices in order and their value field
                // is ignored; otherwise the low byte of the value names the index, which keeps it
                // below 256.
                int idx = (flags & 0x8000) ? i : (value & 0xFF);
                table[size_t(idx)] = QDPixelFromRGB(&c);
            }
        }
    } else {
        // A plain bitmap has no colour table: a 0 bit becomes white and a 1 bit black.
        table[0] = 0xFFFFFF;
        table[1] = 0;
    }
    Rect srcRect = in.rect(), dstRect = in.rect();
    SInt16 mode = in.s16();
    RgnHandle mask = nullptr;
    if (withRgn) {
        mask = NewRgn();
        if (!mask || !QDReadRegion(&in, mask)) {
            DisposeRgn(mask);
            return false;
        }
    }
    int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    if (direct) {
        // Rows shorter than 8 bytes are never packed; type 0 is the default
        // packing of the depth.
        if (rowBytes < 8)
            packType = 1;
        else if (packType == 0)
            packType = pixelSize == 32 ? 4 : 3;
        // For 32-bit pixels only the layouts the row loop can decode pass: 1 (four bytes a pixel),
        // 2 (three bytes a pixel) and 4 (packed by component).
        if (pixelSize == 32 && packType != 1 && packType != 2 && packType != 4) {
            DisposeRgn(mask);
            return false;
        }
        if (pixelSize == 32 && packType == 4 && cmpCount != 3 && cmpCount != 4) {
            DisposeRgn(mask);
            return false;
        }
    }
    // Checked before anything is allocated from these numbers. ok() also covers the header reads
    // above, which were not tested one by one.
    bool sizeOk = in.ok() && width > 0 && height > 0 && long(width) * height <= kMaxImagePixels;
    bool depthOk = direct ? (pixelSize == 32 || pixelSize == 16)
                          : (pixelSize == 1 || pixelSize == 2 || pixelSize == 4 || pixelSize == 8);
    // The fewest bytes a row of this width can need, so that the pixel loop cannot index past the
    // row. For indexed pixels it rounds up to whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 =
    // 2.
    long minRow = direct ? (pixelSize == 32 ? (packType == 2   ? width * 3L
                                               : packType == 4 ? width * long(cmpCount)
                                                               : width * 4L)
                                            : width * 2L)
                         : (long(width) * pixelSize + 7) / 8;
    // 16-bit rows are read only unpacked, so a 16-bit image with rows of 8 bytes or more and
    // another pack type is refused here rather than misread.
    if (!sizeOk || !depthOk || rowBytes < minRow || (direct && pixelSize == 16 && rowBytes >= 8 && packType != 1)) {
        DisposeRgn(mask);
        return false;
    }
    std::vector<UInt32> pixels(size_t(width) * size_t(height));
    // Bytes of one stored row after unpacking.
    long unpackedRow = rowBytes;
    // Component packing leaves out the unused byte, so the unpacked length differs from rowBytes:
    // 100 pixels with three components give 300 bytes against a rowBytes of 400, the same length
    // write_rows packs.
    if (direct && pixelSize == 32 && packType == 4)
        unpackedRow = long(width) * cmpCount;
    else if (direct && pixelSize == 32 && packType == 2)
        unpackedRow = long(width) * 3;
    std::vector<UInt8> row(static_cast<size_t>(unpackedRow), UInt8(0));
    // Packing needs all three: an opcode that allows it, rows of at least 8 bytes, and for direct
    // pixels a pack type other than 1 or 2.
    bool rowsPacked = packedOp && rowBytes >= 8 && !(direct && (packType == 1 || packType == 2));
    for (int y = 0; y < height; ++y) {
        if (rowsPacked) {
            // The packed length is a word once rowBytes passes 250, the rule write_rows follows as
            // well: a 62-pixel direct row (248) has a byte count, a 63-pixel one (252) a word.
            long count = rowBytes > 250 ? in.u16() : in.u8();
            // Takes the whole counted run from the stream first, so the next row starts at the
            // right place however many of those bytes unpacking uses.
            const UInt8 *packed = in.take(size_t(count));
            if (!packed || QDUnpackBits(packed, count, row.data(), unpackedRow) < 0) {
                DisposeRgn(mask);
                return false;
            }
        } else {
            const UInt8 *raw = in.take(size_t(unpackedRow));
            if (!raw) {
                DisposeRgn(mask);
                return false;
            }
            std::memcpy(row.data(), raw, size_t(unpackedRow));
        }
        UInt32 *out = &pixels[size_t(y) * size_t(width)];
        for (int x = 0; x < width; ++x) {
            if (direct && pixelSize == 32) {
                if (packType == 4) {
                    // Each component fills `width` bytes in turn. At 100 pixels wide, red for
                    // pixel x is at row[x] with three components and at row[100 + x] with four.
                    int off = cmpCount == 4 ? 1 : 0;  // an alpha plane comes first
                    out[x] = UInt32(row[size_t((off + 0) * width + x)]) << 16 |
                             UInt32(row[size_t((off + 1) * width + x)]) << 8 | row[size_t((off + 2) * width + x)];
                } else if (packType == 2) {
                    out[x] =
                        UInt32(row[size_t(x * 3)]) << 16 | UInt32(row[size_t(x * 3 + 1)]) << 8 | row[size_t(x * 3 + 2)];
                } else {
                    // Four bytes a pixel, of which the first is unused and skipped.
                    out[x] = UInt32(row[size_t(x * 4 + 1)]) << 16 | UInt32(row[size_t(x * 4 + 2)]) << 8 |
                             row[size_t(x * 4 + 3)];
                }
            } else if (direct) {
                UInt16 v = UInt16(row[size_t(x * 2)] << 8 | row[size_t(x * 2 + 1)]);
                // Widens 5 bits to 8 by repeating the top bits at the bottom, so that 0 stays 0
                // and 31 becomes 248 | 7 = 255, full white rather than 248.
                auto five = [](int c) { return UInt32((c << 3) | (c >> 2)); };
                out[x] = five(v >> 10 & 31) << 16 | five(v >> 5 & 31) << 8 | five(v & 31);
            } else {
                int perByte = 8 / pixelSize;
                int byte = row[size_t(x / perByte)];
                // The leftmost pixel sits in the highest bits of its byte. With 2-bit pixels, x =
                // 1 gives a shift of (4 - 1 - 1) * 2 = 4, which selects bits 5 and 4.
                int shift = (perByte - 1 - x % perByte) * pixelSize;
                out[x] = table[size_t((byte >> shift) & ((1 << pixelSize) - 1))];
            }
        }
    }
    // Byte-counted rows can end at an odd offset, while the next opcode starts on an even one; the
    // recorder pads at the same place.
    in.align();
    // Whatever the stored depth, the drawing proc gets a 32-bit direct image. It points into
    // `pixels`, so it is valid only during the call below.
    PixMap image{};
    image.baseAddr = reinterpret_cast<Ptr>(pixels.data());
    image.rowBytes = width * 4;
    image.bounds = bounds;
    image.pixelType = 16;
    image.pixelSize = 32;
    image.cmpCount = 3;
    image.cmpSize = 8;
    Rect d = map(dstRect);
    if (mask)
        map(mask);
    // srcRect goes in unmapped because it shares the coordinates of image.bounds; the destination
    // and the mask have been moved to the port's.
    QDCurrentProcs()->bitsProc(&image, &srcRect, &d, mode, mask);
    DisposeRgn(mask);
    return true;
}

// Runs until the end opcode (true) or until damaged data, an unsupported opcode or lack of memory
// (false). Every case must consume exactly its operand, padding included, or the following bytes
// would be taken for opcodes. What was drawn before a failure stays drawn.
bool Player::run()
{
    for (;;) {
        UInt16 op = in.u16();
        // Also catches a setting opcode cut short in the previous round, since those cases don't
        // test ok() themselves; DrawPicture puts the port's values back afterwards.
        if (!in.ok())
            return false;
        switch (op) {
        case kPictNop:
        case kPictDefHilite:
        case kPictHiliteMode: break;
        case kPictEnd: return true;
        case kPictVersion: in.u16(); break;
        // The recorder's header has 24 bytes after the opcode: 2 + 2 + 4 + 4 + 8 + 4. The frame is
        // taken from the picture's own header instead.
        case kPictHeader: in.skip(24); break;
        case kPictClip: {
            RgnHandle rgn = NewRgn();
            if (!rgn || !QDReadRegion(&in, rgn)) {
                DisposeRgn(rgn);
                return false;
            }
            set_clip(rgn);
            DisposeRgn(rgn);
            break;
        }
        case kPictBkPat: {
            const UInt8 *p = in.take(8);
            if (p)
                std::memcpy(port->bkPat.pat, p, 8);
            // The 8-byte pattern replaces any pixel pattern in the port, here and for the pen and
            // fill patterns below; DrawPicture restores both kinds.
            port->bkPixPat = nullptr;
            break;
        }
        case kPictPnPat: {
            const UInt8 *p = in.take(8);
            if (p)
                std::memcpy(port->pnPat.pat, p, 8);
            port->pnPixPat = nullptr;
            break;
        }
        case kPictFillPat: {
            const UInt8 *p = in.take(8);
            if (p)
                std::memcpy(port->fillPat.pat, p, 8);
            port->fillPixPat = nullptr;
            break;
        }
        case kPictTxFont: port->txFont = in.s16(); break;
        case kPictTxFace:
            port->txFace = in.u8();
            in.align();
            break;
        case kPictTxMode: port->txMode = in.s16(); break;
        case kPictTxSize: port->txSize = in.s16(); break;
        case kPictSpExtra: port->spExtra = Fixed(in.u32()); break;
        case kPictPnSize: port->pnSize = in.point(); break;
        case kPictPnMode: port->pnMode = in.s16(); break;
        case kPictOvSize: ovSize = in.point(); break;
        case kPictTxRatio:
            numer = in.point();
            denom = in.point();
            break;
        case kPictPnLocHFrac:
        case kPictChExtra: in.u16(); break;
        case kPictRGBFgCol: port->rgbFgColor = in.rgb(); break;
        case kPictRGBBkCol: port->rgbBkColor = in.rgb(); break;
        case kPictHiliteColor: port->hiliteColor = in.rgb(); break;
        case kPictOpColor: port->opColor = in.rgb(); break;
        case kPictFontName: {
            UInt16 len = in.u16();
            const UInt8 *d = in.take(len);
            in.align();
            // `len` counts the font number (2), the length byte (1) and the name, so a six-letter
            // name gives 9. Testing len < 3 first keeps the subtraction from going negative, and
            // the last test keeps the copy below inside the operand.
            if (!d || len < 3 || d[2] > len - 3)
                return false;
            // The name wins over the stored number when we know it.
            SInt16 num = GetS16BE(d);
            Str255 name;
            std::memcpy(name, d + 2, size_t(d[2]) + 1);
            SInt16 byName = 0;
            GetFNum(name, &byName);
            if (byName != systemFont || name[0] == 0)
                port->txFont = name[0] ? byName : num;
            break;
        }
        case kPictLine: {
            Point a = in.point(), b = in.point();
            if (!in.ok())
                return false;  // a cut operand must not draw from zeros
            port->pnLoc = map(a);
            QDCurrentProcs()->lineProc(map(b));
            break;
        }
        case kPictLineFrom: {
            // The line starts at the pen's present location, so only the end point is stored and
            // mapped.
            const Point to = in.point();
            if (!in.ok())
                return false;
            QDCurrentProcs()->lineProc(map(to));
            break;
        }
        case kPictShortLine: {
            Point a = in.point();
            SInt8 dh = SInt8(in.u8()), dv = SInt8(in.u8());
            if (!in.ok())
                return false;
            port->pnLoc = map(a);
            QDCurrentProcs()->lineProc(map(Point{SInt16(a.v + dv), SInt16(a.h + dh)}));
            break;
        }
        case kPictShortLineFrom: {
            SInt8 dh = SInt8(in.u8()), dv = SInt8(in.u8());
            if (!in.ok())
                return false;
            Point to{SInt16(port->pnLoc.v + dv), SInt16(port->pnLoc.h + dh)};
            QDCurrentProcs()->lineProc(to);
            break;
        }
        case kPictLongText:
        case kPictDHText:
        case kPictDVText:
        case kPictDHDVText: {
            // The offsets are unsigned bytes from the start of the previous text, not its end:
            // after text at h = 20, a DH of 30 draws at h = 50.
            Point at = textLoc;
            if (op == kPictLongText)
                at = in.point();
            else if (op == kPictDHText)
                at.h = SInt16(at.h + in.u8());
            else if (op == kPictDVText)
                at.v = SInt16(at.v + in.u8());
            else {
                at.h = SInt16(at.h + in.u8());
                at.v = SInt16(at.v + in.u8());
            }
            int n = in.u8();
            const UInt8 *text = in.take(size_t(n));
            in.align();
            if (!text)
                return false;
            draw_text(at, text, n);
            break;
        }
        // Comments are stepped over and not handed to the port's commentProc.
        case kPictShortComment: in.u16(); break;
        case kPictLongComment: {
            in.u16();
            UInt16 len = in.u16();
            in.skip(len);
            in.align();
            break;
        }
        case kPictBitsRect:
        case kPictBitsRgn:
        case kPictPackBitsRect:
        case kPictPackBitsRgn:
        case kPictDirectBitsRect:
        case kPictDirectBitsRgn:
            if (!bits(op))
                return false;
            break;
        default: {
            // Shape opcodes are a base plus a verb in the low three bits: 0x0053 is base 0x0050,
            // an oval, with verb 3. Verbs run from 0 to 4.
            UInt16 base = op & 0xFFF8;
            int verb = op & 7;
            if (verb > 4 || (base != 0x0030 && base != 0x0038 && base != 0x0040 && base != 0x0048 && base != 0x0050 &&
                             base != 0x0058 && base != 0x0070 && base != 0x0080))
                return false;  // an opcode outside the subset: stop
            GrafVerbParam v = GrafVerbParam(verb);
            // The other box bases (0x0038, 0x0048, 0x0058) carry no operand and draw lastRect
            // again, whichever of the three shapes stored it.
            if (base == 0x0030 || base == 0x0040 || base == 0x0050)
                lastRect = in.rect();
            if (!in.ok())
                return false;
            if (base <= 0x0058) {
                Rect r = map(lastRect);
                if (base == 0x0030 || base == 0x0038)
                    QDCurrentProcs()->rectProc(v, &r);
                else if (base == 0x0040 || base == 0x0048)
                    QDCurrentProcs()->rRectProc(v, &r, ovSize.h, ovSize.v);
                else
                    QDCurrentProcs()->ovalProc(v, &r);
            } else if (base == 0x0080) {
                RgnHandle rgn = NewRgn();
                if (!rgn || !QDReadRegion(&in, rgn)) {
                    DisposeRgn(rgn);
                    return false;
                }
                in.align();
                map(rgn);
                QDCurrentProcs()->rgnProc(v, rgn);
                DisposeRgn(rgn);
            } else {
                UInt16 size = in.u16();
                in.rect();
                // The size counts itself (2), the bounding box (8) and 4 bytes a point, so 26
                // means 4 points. Anything that doesn't divide evenly is damaged.
                if (size < 10 || (size - 10) % 4 != 0)
                    return false;
                int count = (size - 10) / 4;
                // Room for at least one point is kept even when the count is 0.
                Handle h = NewHandleClear(Size(offsetof(Polygon, polyPoints) + std::max(count, 1) * sizeof(Point)));
                if (!h)
                    return false;
                auto *poly = reinterpret_cast<Polygon *>(*h);
                poly->pointCount = SInt16(count);
                poly->polySize = SInt16(size);
                for (int i = 0; i < count; ++i)
                    poly->polyPoints[i] = map(in.point());
                // A polygon cut short is not drawn, but its handle is still freed; the loop then
                // fails at its next ok() test.
                if (in.ok())
                    QDCurrentProcs()->polyProc(v, reinterpret_cast<PolyHandle>(h));
                DisposeHandle(h);
            }
            break;
        }
        }
    }
}

}  // namespace

// The recording belongs to the port that is current now, so ClosePicture must be called with the
// same port current to end it.
PicHandle OpenPicture(const Rect *picFrame) { return QDRecorderOpen(QDPort(), picFrame); }

PicHandle OpenCPicture(const Rect *srcRect) { return OpenPicture(srcRect); }

void ClosePicture() { QDRecorderClose(QDPort()); }

void KillPicture(PicHandle myPicture)
{
    if (myPicture)
        DisposeHandle(reinterpret_cast<Handle>(myPicture));
}

void PicComment(SInt16 kind, SInt16 dataSize, Handle dataHandle)
{
    QDCurrentProcs()->commentProc(kind, dataSize, dataHandle);
}

// Sets an empty rectangle first, so a missing or too small picture answers 0, 0, 0, 0, which
// DrawPicture then declines to play.
Rect *GetPictureFrame(PicHandle pic, Rect *frame)
{
    if (!frame)
        return frame;
    *frame = Rect{0, 0, 0, 0};
    if (!pic || !*pic || GetHandleSize(reinterpret_cast<Handle>(pic)) < Size(sizeof(Picture)))
        return frame;
    PictReader r{reinterpret_cast<const UInt8 *>(*pic), sizeof(Picture)};
    r.u16();
    *frame = r.rect();
    return frame;
}

void SetPictureFrame(PicHandle pic, const Rect *frame)
{
    if (!pic || !*pic || !frame || GetHandleSize(reinterpret_cast<Handle>(pic)) < Size(sizeof(Picture)))
        return;
    PictWriter w;
    // The size field stays 0 until QDRecorderClose stores the low 16 bits of the final length.
    // With the 8-byte frame this makes up the 10-byte header.
    w.u16(0);
    w.rect(*frame);
    std::memcpy(*pic, w.data(), sizeof(Picture));
}

// Plays the picture from its frame into `dstRect`, cut to the port's clip. An empty frame or a
// picture without room for one opcode draws nothing and leaves the error code untouched; a
// playback that starts always sets it.
void DrawPicture(PicHandle myPicture, const Rect *dstRect)
{
    if (!myPicture || !*myPicture || !dstRect)
        return;
    Size size = GetHandleSize(reinterpret_cast<Handle>(myPicture));
    if (size < Size(sizeof(Picture)) + 2)
        return;
    CGrafPtr port = QDPort();
    Rect frame;
    GetPictureFrame(myPicture, &frame);
    if (frame.right <= frame.left || frame.bottom <= frame.top)
        return;

    // The port's drawing state is the picture's while it plays, and comes
    // back afterwards.
    CGrafPort saved = *port;
    // The clip needs a copy of its own: `saved` holds only the handle of the port's region, whose
    // contents playback changes.
    RgnHandle savedClip = NewRgn(), baseClip = NewRgn(), lastRgn = NewRgn();
    if (!savedClip || !baseClip || !lastRgn) {
        DisposeRgn(savedClip);
        DisposeRgn(baseClip);
        DisposeRgn(lastRgn);
        QDSetError(memFullErr);
        return;
    }
    CopyRgn(port->clipRgn, savedClip);
    RectRgn(baseClip, dstRect);
    SectRgn(baseClip, port->clipRgn, baseClip);
    CopyRgn(baseClip, port->clipRgn);
    // These match the state a new PictureRecorder assumes. The recorder writes only differences
    // from it, so other starting values here would show up wherever a picture relies on a default.
    port->rgbFgColor = RGBColor{0, 0, 0};
    port->rgbBkColor = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    PenNormal();
    port->txFont = systemFont;
    port->txSize = 0;
    port->txFace = 0;
    port->txMode = srcOr;

    Player player{
        PictReader{reinterpret_cast<const UInt8 *>(*myPicture) + sizeof(Picture), size_t(size) - sizeof(Picture)},
        frame,
        *dstRect,
        port,
        baseClip,
        Rect{0, 0, 0, 0},
        lastRgn,
        Point{0, 0},
        Point{0, 0},
        Point{1, 1},
        Point{1, 1},
        false};
    // Only the sizes matter; a destination of the same size elsewhere is reached by an offset.
    player.scaled = (frame.right - frame.left) != (dstRect->right - dstRect->left) ||
                    (frame.bottom - frame.top) != (dstRect->bottom - dstRect->top);
    if (player.scaled) {
        // Text grows with the picture.
        player.numer = Point{SInt16(dstRect->bottom - dstRect->top), SInt16(dstRect->right - dstRect->left)};
        player.denom = Point{SInt16(frame.bottom - frame.top), SInt16(frame.right - frame.left)};
    }
    // Kept and put back so that a picture drawn from within another's playback leaves StdGetPic
    // reading the outer one again.
    PictReader *outer = g_playing;
    g_playing = &player.in;
    // Version 1 pictures (one-byte opcodes) are not read.
    bool ok = player.in.size() >= 2 && player.run();
    g_playing = outer;
    if (!ok)
        QDSetError(noMemForPictPlaybackErr);
    else
        QDSetError(noErr);

    // Each port field that an opcode in run() can change has to be restored here; a new state
    // opcode needs its field added.
    CopyRgn(savedClip, port->clipRgn);
    port->rgbFgColor = saved.rgbFgColor;
    port->rgbBkColor = saved.rgbBkColor;
    port->bkPat = saved.bkPat;
    port->bkPixPat = saved.bkPixPat;
    port->pnPat = saved.pnPat;
    port->pnPixPat = saved.pnPixPat;
    port->fillPat = saved.fillPat;
    port->fillPixPat = saved.fillPixPat;
    port->pnLoc = saved.pnLoc;
    port->pnSize = saved.pnSize;
    port->pnMode = saved.pnMode;
    port->txFont = saved.txFont;
    port->txFace = saved.txFace;
    port->txMode = saved.txMode;
    port->txSize = saved.txSize;
    port->spExtra = saved.spExtra;
    port->hiliteColor = saved.hiliteColor;
    port->opColor = saved.opColor;
    DisposeRgn(savedClip);
    DisposeRgn(baseClip);
    DisposeRgn(lastRgn);
}

// Takes the next bytes from the picture being played, moving its reading position on. With no
// picture playing or too few bytes left, the buffer is filled with zeros, so the caller never sees
// it unset.
void StdGetPic(void *dataPtr, SInt16 byteCount)
{
    if (!dataPtr || byteCount <= 0)
        return;
    const UInt8 *p = g_playing ? g_playing->take(size_t(byteCount)) : nullptr;
    if (p)
        std::memcpy(dataPtr, p, size_t(byteCount));
    else
        std::memset(dataPtr, 0, size_t(byteCount));
}
