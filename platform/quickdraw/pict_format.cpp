// Regions in their stored form, and PackBits.
#include "platform/quickdraw/pict_format.h"

#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/quickdraw/regions.h"

namespace {

// The edges of one band: span starts and ends, sorted.
std::vector<int> band_edges(const pixman_box32_t *boxes, int first, int last)
{
    // pixman keeps the boxes of a band ordered by x and not touching, so the list is sorted
    // without a sort and holds no repeated edge.
    std::vector<int> e;
    for (int i = first; i < last; ++i) {
        e.push_back(boxes[i].x1);
        e.push_back(boxes[i].x2);
    }
    return e;
}

// Symmetric difference of two sorted edge lists.
std::vector<int> xor_edges(const std::vector<int> &a, const std::vector<int> &b)
{
    std::vector<int> out;
    // An edge present in both lists cancels: {0, 10} and {0, 5} leave {5, 10}.
    std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

void write_line(PictWriter *body, int y, const std::vector<int> &points)
{
    if (points.empty())
        return;
    body->u16(UInt16(y));
    for (int x : points)
        body->u16(UInt16(x));
    body->u16(0x7FFF);
}

}  // namespace

// Each line stores only the edges that change at that row. A box 0 to 10 over rows 0 to 5 with a
// box 0 to 5 below it to row 10 is written as row 0: 0, 10; row 5: 5, 10; row 10: 0, 5.
bool QDWriteRegion(PictWriter *w, RgnHandle rgn)
{
    Rect bbox;
    GetRegionBounds(rgn, &bbox);
    if (IsRegionRectangular(rgn)) {
        // 10 bytes is the size field plus the rectangle, with no lines following.
        w->u16(10);
        w->rect(bbox);
        return true;
    }
    pixman_region32_t *r = QDRegionPixman(rgn);
    int n = 0;
    const pixman_box32_t *boxes = pixman_region32_rectangles(r, &n);
    PictWriter body;
    std::vector<int> prev;
    int prevBottom = 0;
    for (int i = 0; i < n;) {
        int j = i;
        while (j < n && boxes[j].y1 == boxes[i].y1)
            ++j;
        std::vector<int> cur = band_edges(boxes, i, j);
        // Without a closing line, the empty rows between two bands would read back as covered.
        if (!prev.empty() && prevBottom != boxes[i].y1) {
            write_line(&body, prevBottom, prev);  // the band above ends before this one
            prev.clear();
        }
        write_line(&body, boxes[i].y1, xor_edges(prev, cur));
        prev = cur;
        prevBottom = boxes[i].y2;
        i = j;
    }
    write_line(&body, prevBottom, prev);
    body.u16(0x7FFF);
    // Tested before anything goes to `w`, so a region that is too large leaves the output
    // untouched.
    const size_t size = 10 + body.size();
    if (size > 0xFFFF)
        return false;  // its size would not fit its 16-bit field
    w->u16(UInt16(size));
    w->rect(bbox);
    w->bytes(body.data(), body.size());
    return true;
}

// Reverses QDWriteRegion: each line's points toggle the running edge list, and the rows up to the
// next line become boxes from its pairs of edges. Rows that go backwards or a line running past
// the stated size make it fail with `rgn` unchanged.
bool QDReadRegion(PictReader *r, RgnHandle rgn)
{
    size_t start = r->position();
    UInt16 size = r->u16();
    Rect bbox = r->rect();
    if (!r->ok() || size < 10)
        return false;
    if (size == 10) {
        RectRgn(rgn, &bbox);
        return true;
    }
    size_t end = start + size;
    if (end > r->size())
        return false;
    std::vector<pixman_box32_t> boxes;
    std::vector<int> edges;  // the current row's edges, sorted
    int y = 0;
    bool haveRow = false;
    while (r->position() + 2 <= end) {
        UInt16 v = r->u16();
        if (v == 0x7FFF)
            break;
        int ny = SInt16(v);
        if (haveRow && ny < y)
            return false;
        // Rows y .. ny - 1 have the current edges.
        if (haveRow && ny > y)
            for (size_t k = 0; k + 1 < edges.size(); k += 2)
                boxes.push_back({edges[k], y, edges[k + 1], ny});
        std::vector<int> points;
        for (;;) {
            if (r->position() + 2 > end)
                return false;
            UInt16 x = r->u16();
            if (x == 0x7FFF)
                break;
            points.push_back(SInt16(x));
        }
        // The symmetric difference needs sorted input, and stored data may not be in order.
        std::sort(points.begin(), points.end());
        std::vector<int> next;
        std::set_symmetric_difference(edges.begin(), edges.end(), points.begin(), points.end(),
                                      std::back_inserter(next));
        edges.swap(next);
        y = ny;
        haveRow = true;
    }
    // Moves past any bytes left after the end marker, so the next read starts where the size field
    // says.
    r->seek(end);
    pixman_region32_t *dst = QDRegionPixman(rgn);
    pixman_region32_fini(dst);
    pixman_region32_init_rects(dst, boxes.data(), int(boxes.size()));
    return r->ok();
}

void QDPackBits(const UInt8 *src, long n, std::vector<UInt8> *out)
{
    long i = 0;
    while (i < n) {
        // A run of at least 3 equal bytes is packed; otherwise literals.
        long run = 1;
        while (i + run < n && run < 128 && src[i + run] == src[i])
            ++run;
        if (run >= 3) {
            // A run of 3 is stored as 254, which is -2 when signed, and QDUnpackBits recovers 1 -
            // (-2) = 3.
            out->push_back(UInt8(257 - run));
            out->push_back(src[i]);
            i += run;
            continue;
        }
        long lit = 0;
        while (i + lit < n && lit < 128) {
            if (i + lit + 2 < n && src[i + lit] == src[i + lit + 1] && src[i + lit] == src[i + lit + 2])
                break;
            ++lit;
        }
        // lit is at least 1, because a run of three at i was handled above, so the count byte lies
        // between 0 and 127.
        out->push_back(UInt8(lit - 1));
        out->insert(out->end(), src + i, src + i + lit);
        i += lit;
    }
}

// Returns the number of input bytes used, or -1 when the input ends early or a run would pass n. A
// count of -128 is skipped and produces nothing.
long QDUnpackBits(const UInt8 *in, long inSize, UInt8 *out, long n)
{
    long ip = 0, op = 0;
    while (op < n) {
        if (ip >= inSize)
            return -1;
        SInt8 c = SInt8(in[ip++]);
        if (c >= 0) {
            long len = c + 1;
            if (ip + len > inSize || op + len > n)
                return -1;
            std::memcpy(out + op, in + ip, size_t(len));
            ip += len;
            op += len;
        } else if (c != -128) {
            long len = 1 - c;
            if (ip >= inSize || op + len > n)
                return -1;
            std::memset(out + op, in[ip++], size_t(len));
            op += len;
        }
    }
    return ip;
}
