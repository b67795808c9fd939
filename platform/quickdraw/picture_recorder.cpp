// Recording drawing as PICT version 2: the picture's state is compared with
// the port's before each operation and the changes are written first.
#include "platform/quickdraw/picture_recorder.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

#include "platform/memory/memory.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/graf_procs.h"
#include "platform/quickdraw/pict_format.h"
#include "platform/quickdraw/pictures.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/qd_state.h"
#include "platform/quickdraw/regions.h"

struct PictureRecorder {
    PicHandle pic = nullptr;
    Rect frame{};
    std::vector<UInt8> data;  // what StdPutPic received: everything after the 10-byte header
    RgnHandle savedClip = nullptr;
    // The state the picture has so far.
    RGBColor fg{0, 0, 0}, bg{0xFFFF, 0xFFFF, 0xFFFF};
    Point pnSize{1, 1};
    SInt16 pnMode = patCopy;
    Pattern pnPat{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    Pattern bkPat{{0, 0, 0, 0, 0, 0, 0, 0}};
    Pattern fillPat{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    SInt16 txFont = -1, txSize = 0, txMode = srcOr;
    Style txFace = 0;
    Point ovSize{0, 0};
    RgnHandle clip = nullptr;
};

namespace {

// Sends the bytes through the port's putPicProc in pieces of at most 32,767.
void emit(CGrafPtr, const PictWriter &w)
{
    const UInt8 *p = w.data();
    size_t n = w.size();
    const CQDProcs *procs = QDCurrentProcs();
    while (n > 0) {
        size_t chunk = std::min<size_t>(n, 32767);
        procs->putPicProc(p, SInt16(chunk));
        p += chunk;
        n -= chunk;
    }
}

// Writes the state changes the next operation depends on, but the clip.
void sync(CGrafPtr port, PictWriter *w, bool text, bool pen)
{
    PictureRecorder *r = port->picSave;
    if (std::memcmp(&r->fg, &port->rgbFgColor, sizeof r->fg) != 0) {
        r->fg = port->rgbFgColor;
        w->u16(kPictRGBFgCol);
        w->rgb(r->fg);
    }
    if (std::memcmp(&r->bg, &port->rgbBkColor, sizeof r->bg) != 0) {
        r->bg = port->rgbBkColor;
        w->u16(kPictRGBBkCol);
        w->rgb(r->bg);
    }
    if (std::memcmp(&r->bkPat, &port->bkPat, 8) != 0) {
        r->bkPat = port->bkPat;
        w->u16(kPictBkPat);
        w->bytes(r->bkPat.pat, 8);
    }
    if (pen) {
        if (r->pnSize.h != port->pnSize.h || r->pnSize.v != port->pnSize.v) {
            r->pnSize = port->pnSize;
            w->u16(kPictPnSize);
            w->point(r->pnSize);
        }
        if (r->pnMode != port->pnMode) {
            r->pnMode = port->pnMode;
            w->u16(kPictPnMode);
            w->u16(UInt16(r->pnMode));
        }
        if (std::memcmp(&r->pnPat, &port->pnPat, 8) != 0) {
            r->pnPat = port->pnPat;
            w->u16(kPictPnPat);
            w->bytes(r->pnPat.pat, 8);
        }
        if (std::memcmp(&r->fillPat, &port->fillPat, 8) != 0) {
            r->fillPat = port->fillPat;
            w->u16(kPictFillPat);
            w->bytes(r->fillPat.pat, 8);
        }
    }
    if (text) {
        if (r->txFont != port->txFont) {
            r->txFont = port->txFont;
            // The font's name lets a reader find the font by name.
            Str255 name;
            GetFontName(r->txFont, name);
            w->u16(kPictFontName);
            w->u16(UInt16(2 + 1 + name[0]));
            w->u16(UInt16(r->txFont));
            w->bytes(name, size_t(name[0]) + 1);
            w->pad();
            w->u16(kPictTxFont);
            w->u16(UInt16(r->txFont));
        }
        if (r->txFace != port->txFace) {
            r->txFace = port->txFace;
            w->u16(kPictTxFace);
            w->u8(r->txFace);
            w->pad();
        }
        if (r->txMode != port->txMode) {
            r->txMode = port->txMode;
            w->u16(kPictTxMode);
            w->u16(UInt16(r->txMode));
        }
        if (r->txSize != port->txSize) {
            r->txSize = port->txSize;
            w->u16(kPictTxSize);
            w->u16(UInt16(r->txSize));
        }
    }
}

// Writes `clip` as the picture's clip when it is not that already; false when
// its stored form is too large.  The recorder learns it only once emitted.
bool write_clip(CGrafPtr port, PictWriter *w, RgnHandle clip)
{
    if (EqualRgn(port->picSave->clip, clip))
        return true;
    w->u16(kPictClip);
    if (!QDWriteRegion(w, clip))
        return false;
    w->pad();
    return true;
}

// Writes one operation's opcode and data.  With a piece, the operation is
// written for that rectangle only (its own regions cut to it); false when a
// region it holds is too large for the stored form.
using OpWriter = std::function<bool(PictWriter *w, RgnHandle piece)>;

// Records the operation through the part of the clip inside `p`, halving `p`
// until every region of each half fits the stored form.
void record_piece(CGrafPtr port, const Rect &p, const OpWriter &op)
{
    if (p.bottom <= p.top || p.right <= p.left)
        return;
    RgnHandle piece = NewRgn(), clip = NewRgn();
    if (!piece || !clip) {
        DisposeRgn(piece);
        DisposeRgn(clip);
        return;
    }
    RectRgn(piece, &p);
    SectRgn(piece, port->clipRgn, clip);
    bool done = EmptyRgn(clip);
    if (!done) {
        PictWriter w;
        if (write_clip(port, &w, clip) && op(&w, piece)) {
            emit(port, w);
            CopyRgn(clip, port->picSave->clip);
            done = true;
        }
    }
    DisposeRgn(piece);
    DisposeRgn(clip);
    if (done)
        return;
    const bool rows = p.bottom - p.top > 1;
    if (!rows && p.right - p.left <= 1)
        return;  // a single point's regions always fit
    Rect a = p, b = p;
    if (rows)
        a.bottom = b.top = SInt16(p.top + (p.bottom - p.top) / 2);
    else
        a.right = b.left = SInt16(p.left + (p.right - p.left) / 2);
    record_piece(port, a, op);
    record_piece(port, b, op);
}

// Records an operation after the state it needs.  A clip or a region of the
// operation too large for the stored form makes it recorded piece by piece,
// each piece drawn through its part of the clip, so that it plays back as
// drawn.
void record(CGrafPtr port, bool text, bool pen, const OpWriter &op)
{
    PictWriter state;
    sync(port, &state, text, pen);
    PictWriter whole = state;
    if (write_clip(port, &whole, port->clipRgn) && op(&whole, nullptr)) {
        emit(port, whole);
        CopyRgn(port->clipRgn, port->picSave->clip);
        return;
    }
    emit(port, state);
    Rect bounds;
    GetRegionBounds(port->clipRgn, &bounds);
    record_piece(port, bounds, op);
}

// `rgn` cut to `piece` into `out`; `rgn` itself without a piece.
RgnHandle cut_to(RgnHandle rgn, RgnHandle piece, RgnHandle out)
{
    if (!piece)
        return rgn;
    SectRgn(rgn, piece, out);
    return out;
}

void write_pixel_map(PictWriter *w, const Rect &area)
{
    // A 32-bit pixel map of exactly `area`, rows packed component-wise.
    int width = area.right - area.left;
    UInt16 rowBytes = UInt16(width * 4);
    w->u32(0x000000FF);                 // base address (ignored)
    w->u16(UInt16(rowBytes | 0x8000));  // a pixel map
    w->rect(area);
    w->u16(0);                     // version
    w->u16(rowBytes < 8 ? 1 : 4);  // pack type
    w->u32(0);                     // pack size
    w->u32(0x00480000);            // 72 dpi
    w->u32(0x00480000);
    w->u16(16);  // direct colour
    w->u16(32);
    w->u16(3);
    w->u16(8);
    w->u32(0);  // plane bytes
    w->u32(0);  // colour table
    w->u32(0);  // reserved
}

void write_rows(PictWriter *w, const BitMap *src, const Rect &area)
{
    int width = area.right - area.left, height = area.bottom - area.top;
    UInt16 rowBytes = UInt16(width * 4);
    std::vector<UInt8> planes(size_t(width) * 3);
    std::vector<UInt8> packed;
    for (int y = 0; y < height; ++y) {
        const auto *row =
            reinterpret_cast<const UInt32 *>(src->baseAddr + long(area.top + y - src->bounds.top) * src->rowBytes) +
            (area.left - src->bounds.left);
        if (rowBytes < 8) {
            for (int x = 0; x < width; ++x)
                w->u32(row[x] & 0xFFFFFF);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            planes[size_t(x)] = UInt8(row[x] >> 16);
            planes[size_t(width + x)] = UInt8(row[x] >> 8);
            planes[size_t(2 * width + x)] = UInt8(row[x]);
        }
        packed.clear();
        QDPackBits(planes.data(), long(planes.size()), &packed);
        if (rowBytes > 250)
            w->u16(UInt16(packed.size()));
        else
            w->u8(UInt8(packed.size()));
        w->bytes(packed.data(), packed.size());
    }
}

}  // namespace

PicHandle QDRecorderOpen(CGrafPtr port, const Rect *frame)
{
    if (!port || !frame || port->picSave)
        return nullptr;
    Handle h = NewHandleClear(sizeof(Picture));
    auto *rec = new (std::nothrow) PictureRecorder;
    RgnHandle saved = NewRgn(), clip = NewRgn();
    if (!h || !rec || !saved || !clip) {
        if (h)
            DisposeHandle(h);
        delete rec;
        DisposeRgn(saved);
        DisposeRgn(clip);
        QDSetError(memFullErr);
        return nullptr;
    }
    rec->pic = reinterpret_cast<PicHandle>(h);
    rec->frame = *frame;
    rec->savedClip = saved;
    rec->clip = clip;
    SetRectRgn(rec->clip, -32767, -32767, 32767, 32767);
    CopyRgn(port->clipRgn, rec->savedClip);
    SetPictureFrame(rec->pic, frame);
    port->picSave = rec;
    RectRgn(port->clipRgn, frame);
    --port->pnVis;

    PictWriter w;
    w.u16(kPictVersion);
    w.u16(0x02FF);
    w.u16(kPictHeader);
    w.u16(0xFFFE);  // extended version 2 header
    w.u16(0);
    w.u32(0x00480000);
    w.u32(0x00480000);
    w.rect(*frame);
    w.u32(0);
    w.u16(kPictDefHilite);
    emit(port, w);
    return rec->pic;
}

void QDRecorderClose(CGrafPtr port)
{
    if (!port || !port->picSave)
        return;
    PictWriter w;
    w.u16(kPictEnd);
    emit(port, w);
    PictureRecorder *rec = port->picSave;
    port->picSave = nullptr;
    ++port->pnVis;
    CopyRgn(rec->savedClip, port->clipRgn);
    Handle h = reinterpret_cast<Handle>(rec->pic);
    size_t total = sizeof(Picture) + rec->data.size();
    SetHandleSize(h, Size(total));
    if (MemError() == noErr) {
        if (!rec->data.empty())
            std::memcpy(*h + sizeof(Picture), rec->data.data(), rec->data.size());
        PutU16BE(*h, UInt16(total & 0xFFFF));
    } else {
        QDSetError(memFullErr);
    }
    DisposeRgn(rec->savedClip);
    DisposeRgn(rec->clip);
    delete rec;
}

void StdPutPic(const void *dataPtr, SInt16 byteCount)
{
    CGrafPtr port = QDPort();
    if (!port->picSave || !dataPtr || byteCount <= 0)
        return;
    auto *p = static_cast<const UInt8 *>(dataPtr);
    port->picSave->data.insert(port->picSave->data.end(), p, p + byteCount);
}

void QDRecordLine(CGrafPtr port, Point from, Point to)
{
    record(port, false, true, [&](PictWriter *w, RgnHandle) {
        w->u16(kPictLine);
        w->point(from);
        w->point(to);
        return true;
    });
}

void QDRecordShape(CGrafPtr port, int kind, GrafVerbParam verb, const Rect *r, SInt16 ovalWidth, SInt16 ovalHeight)
{
    if (!r || verb < 0 || verb > 4)
        return;
    if (kind == 1 && (port->picSave->ovSize.h != ovalWidth || port->picSave->ovSize.v != ovalHeight)) {
        port->picSave->ovSize = Point{ovalHeight, ovalWidth};
        PictWriter w;
        w.u16(kPictOvSize);
        w.point(port->picSave->ovSize);
        emit(port, w);
    }
    const UInt16 base = kind == 0 ? kPictRect : kind == 1 ? kPictRRect : kPictOval;
    record(port, false, true, [&](PictWriter *w, RgnHandle) {
        w->u16(UInt16(base + verb));
        w->rect(*r);
        return true;
    });
}

void QDRecordRgn(CGrafPtr port, GrafVerbParam verb, RgnHandle rgn)
{
    if (!rgn || verb < 0 || verb > 4)
        return;
    RgnHandle part = NewRgn(), outline = nullptr;
    if (!part)
        return;
    record(port, false, true, [&](PictWriter *w, RgnHandle piece) {
        GrafVerbParam v = verb;
        RgnHandle shape = rgn;
        if (piece && verb == kQDGrafVerbFrame) {
            // A frame cut in pieces would be framed along the cuts: the
            // pieces paint the frame's own area instead, with the same pen.
            if (!outline && (outline = NewRgn()) != nullptr) {
                CopyRgn(rgn, outline);
                InsetRgn(outline, port->pnSize.h, port->pnSize.v);
                DiffRgn(rgn, outline, outline);
            }
            if (!outline)
                return true;  // no memory: the frame is left out
            v = kQDGrafVerbPaint;
            shape = outline;
        }
        w->u16(UInt16(kPictRgn + v));
        if (!QDWriteRegion(w, cut_to(shape, piece, part)))
            return false;
        w->pad();
        return true;
    });
    DisposeRgn(part);
    DisposeRgn(outline);
}

void QDRecordPoly(CGrafPtr port, GrafVerbParam verb, PolyHandle poly)
{
    if (!poly || !*poly || verb < 0 || verb > 4)
        return;
    const Polygon *p = *poly;
    record(port, false, true, [&](PictWriter *w, RgnHandle) {
        w->u16(UInt16(kPictPoly + verb));
        w->u16(UInt16(10 + 4 * p->pointCount));
        w->rect(p->polyBBox);
        for (int i = 0; i < p->pointCount; ++i)
            w->point(p->polyPoints[i]);
        return true;
    });
}

void QDRecordText(CGrafPtr port, Point location, const void *text, SInt16 byteCount)
{
    auto *t = static_cast<const UInt8 *>(text);
    PictWriter w;
    // Runs of at most 255 bytes, each at its own place; a two-byte character
    // is never cut between runs.
    Point at = location;
    SInt16 done = 0;
    bool japanese = QDFontScript(port->txFont) == 1;
    while (done < byteCount) {
        SInt16 n = SInt16(std::min<int>(255, byteCount - done));
        if (japanese && n < byteCount - done) {
            SInt16 k = 0;
            while (k < n) {
                bool lead =
                    (t[done + k] >= 0x81 && t[done + k] <= 0x9F) || (t[done + k] >= 0xE0 && t[done + k] <= 0xFC);
                if (lead && k + 1 >= n)
                    break;
                k = SInt16(k + (lead ? 2 : 1));
            }
            n = k;
        }
        w.u16(kPictLongText);
        w.point(at);
        w.u8(UInt8(n));
        w.bytes(t + done, size_t(n));
        w.pad();
        // The next run starts where this one ends.
        Point numer{1, 1}, denom{1, 1};
        FontInfo info;
        at.h = SInt16(at.h + QDCurrentProcs()->txMeasProc(n, t + done, &numer, &denom, &info));
        done = SInt16(done + n);
    }
    record(port, true, false, [&](PictWriter *out, RgnHandle) {
        out->bytes(w.data(), w.size());
        return true;
    });
}

void QDRecordBits(CGrafPtr port, const BitMap *srcBits, const Rect *srcRect, const Rect *dstRect, SInt16 mode,
                  RgnHandle maskRgn)
{
    if (!srcBits || !srcBits->baseAddr || !srcRect || !dstRect)
        return;
    // Only the part of the source rectangle inside the map is stored; the
    // destination shrinks with it.
    Rect area{std::max(srcRect->top, srcBits->bounds.top), std::max(srcRect->left, srcBits->bounds.left),
              std::min(srcRect->bottom, srcBits->bounds.bottom), std::min(srcRect->right, srcBits->bounds.right)};
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    int sw = srcRect->right - srcRect->left, sh = srcRect->bottom - srcRect->top;
    int dw = dstRect->right - dstRect->left, dh = dstRect->bottom - dstRect->top;
    if (sw <= 0 || sh <= 0)
        return;
    Rect dst{SInt16(dstRect->top + (area.top - srcRect->top) * dh / sh),
             SInt16(dstRect->left + (area.left - srcRect->left) * dw / sw),
             SInt16(dstRect->top + (area.bottom - srcRect->top) * dh / sh),
             SInt16(dstRect->left + (area.right - srcRect->left) * dw / sw)};
    RgnHandle part = maskRgn ? NewRgn() : nullptr;
    if (maskRgn && !part)
        return;
    record(port, false, false, [&](PictWriter *w, RgnHandle piece) {
        w->u16(maskRgn ? kPictDirectBitsRgn : kPictDirectBitsRect);
        write_pixel_map(w, area);
        w->rect(area);
        w->rect(dst);
        w->u16(UInt16(mode));
        if (maskRgn && !QDWriteRegion(w, cut_to(maskRgn, piece, part)))
            return false;
        write_rows(w, srcBits, area);
        w->pad();
        return true;
    });
    DisposeRgn(part);
}

void QDRecordComment(CGrafPtr port, SInt16 kind, SInt16 dataSize, Handle dataHandle)
{
    PictWriter w;
    if (dataSize > 0 && dataHandle && *dataHandle && GetHandleSize(dataHandle) >= dataSize) {
        w.u16(kPictLongComment);
        w.u16(UInt16(kind));
        w.u16(UInt16(dataSize));
        w.bytes(*dataHandle, size_t(dataSize));
        w.pad();
    } else {
        w.u16(kPictShortComment);
        w.u16(UInt16(kind));
    }
    emit(port, w);
}
