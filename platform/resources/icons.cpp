// Icon suites and their decoding.
#include "platform/resources/icons.h"

#include "platform/memory/memory.h"
#include "platform/resources/icon_palettes.h"

#include <png.h>

#include <cstring>
#include <map>
#include <new>

// Collects the icon members of one resource ID or one icon family into a suite, and turns a suite
// into a single ARGB image for plotting. GetIconSuite and IconFamilyToIconSuite fill the suite
// with copies of the data, IconSuiteImage picks and decodes the member that best fits a size, and
// PlotIconSuite hands the result to the installed plotter. A plotter has to be set with
// SetIconPlotter before either plot call can succeed. A suite lives until DisposeIconSuite, which
// PlotIconID calls itself.
struct IconSuite {
    // Handles owned by the suite, keyed by member type; at most one for each type.
    std::map<ResType, Handle> members;
};

namespace {

IconPlotter gPlotter = nullptr;

constexpr ResType kICNList = FOUR_CHAR_CODE("ICN#");
constexpr ResType kicsList = FOUR_CHAR_CODE("ics#");
constexpr ResType kicl8 = FOUR_CHAR_CODE("icl8");
constexpr ResType kics8 = FOUR_CHAR_CODE("ics8");
constexpr ResType kicl4 = FOUR_CHAR_CODE("icl4");
constexpr ResType kics4 = FOUR_CHAR_CODE("ics4");

struct PngMember {
    ResType type;
    int size;
};
// Some sizes appear twice, such as icp5 and ic11 at 32 pixels; when a suite has both,
// IconSuiteImage keeps the one listed first.
constexpr PngMember kPngMembers[] = {
    {FOUR_CHAR_CODE("icp4"), 16},   {FOUR_CHAR_CODE("icp5"), 32},  {FOUR_CHAR_CODE("icp6"), 64},
    {FOUR_CHAR_CODE("ic07"), 128},  {FOUR_CHAR_CODE("ic08"), 256}, {FOUR_CHAR_CODE("ic09"), 512},
    {FOUR_CHAR_CODE("ic11"), 32},   {FOUR_CHAR_CODE("ic12"), 64},  {FOUR_CHAR_CODE("ic13"), 256},
    {FOUR_CHAR_CODE("ic10"), 1024}, {FOUR_CHAR_CODE("ic14"), 512},
};
// Both the types GetIconSuite asks the resources for and the filter for classic members of a
// family.
constexpr ResType kClassic[] = {kICNList, kicl8, kicl4, kicsList, kics8, kics4};

bool Wanted(ResType type, IconSelectorValue selector)
{
    if (selector == kSelectorAllAvailableData)
        return true;
    // Any type other than these three counts as small, so callers pass only types from kClassic.
    const bool large = type == kICNList || type == kicl8 || type == kicl4;
    return large ? (selector & kSelectorAllLargeData) != 0 : (selector & kSelectorAllSmallData) != 0;
}

Handle Copy(const std::uint8_t *bytes, size_t n)
{
    Handle h = NewHandle(Size(n));
    // An empty member gets a handle of size 0 with nothing copied; null comes back only when
    // NewHandle fails.
    if (h && n)
        std::memcpy(*h, bytes, n);
    return h;
}

bool DecodePng(Handle h, IconImage &out)
{
    png_image img;
    // libpng requires the structure to be zeroed and its version set before the first read call.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, *h, size_t(GetHandleSize(h))))
        return false;
    // The size is checked from the header, before the pixel buffers are allocated, so a huge image
    // costs no memory. The read has already begun, so libpng's state must be freed on this way
    // out.
    if (img.width == 0 || img.height == 0 || img.width > 1024 || img.height > 1024) {
        png_image_free(&img);
        return false;
    }
    // Has to be set before PNG_IMAGE_SIZE, which works out the buffer from the format: four bytes
    // a pixel here.
    img.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB words on a little-endian machine
    out.width = int(img.width);
    out.height = int(img.height);
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&img);
        return false;
    }
    out.argb.resize(size_t(out.width) * size_t(out.height));
    for (size_t i = 0; i < out.argb.size(); i++) {
        const std::uint8_t *p = &bytes[4 * i];
        // Built byte by byte, so the result does not depend on the machine's byte order: 10 20 30
        // FF (hex) becomes 0xFF302010.
        out.argb[i] = (UInt32(p[3]) << 24) | (UInt32(p[2]) << 16) | (UInt32(p[1]) << 8) | p[0];
    }
    return true;
}

// A classic icon of `size` (32 or 16) pixels: the 1-bit list gives the mask
// (and the picture when no colour member exists).
bool DecodeClassic(IconSuiteRef s, int size, IconImage &out)
{
    const ResType list = size == 32 ? kICNList : kicsList;
    const ResType deep8 = size == 32 ? kicl8 : kics8;
    const ResType deep4 = size == 32 ? kicl4 : kics4;
    // Bytes in one 1-bit plane: 128 for 32 pixels, 32 for 16. The list holds two planes, the
    // picture and then the mask.
    const size_t plane = size_t(size) * size / 8;
    // A member that is absent or too short for its size counts as missing, so the pixel loop below
    // can index without further checks.
    auto get = [&](ResType t, size_t need) -> const std::uint8_t * {
        auto it = s->members.find(t);
        if (it == s->members.end() || !it->second || size_t(GetHandleSize(it->second)) < need)
            return nullptr;
        return reinterpret_cast<const std::uint8_t *>(*it->second);
    };
    const std::uint8_t *bits = get(list, 2 * plane);
    const std::uint8_t *c8 = get(deep8, size_t(size) * size);
    const std::uint8_t *c4 = get(deep4, size_t(size) * size / 2);
    if (!bits && !c8 && !c4)
        return false;
    out.width = out.height = size;
    // Starts fully transparent; pixels outside the mask are skipped and stay so.
    out.argb.assign(size_t(size) * size, 0);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const size_t i = size_t(y) * size + x;
            // The leftmost pixel is the high bit: pixel 9 is bit 6 of the mask's second byte.
            // Without a list there is no mask and every pixel is drawn.
            const bool masked = bits ? (bits[plane + i / 8] >> (7 - i % 8)) & 1 : true;
            if (!masked)
                continue;
            UInt32 px;
            // The deepest colour member wins. In 4-bit data the even pixel is the high half of the
            // byte. The last branch can rely on bits, since one of the three members is present.
            if (c8)
                px = IconPalette8(c8[i]);
            else if (c4)
                px = IconPalette4(UInt8((c4[i / 2] >> (i % 2 ? 0 : 4)) & 15));
            else
                px = (bits[i / 8] >> (7 - i % 8)) & 1 ? 0xFF000000u : 0xFFFFFFFFu;
            out.argb[i] = px;
        }
    return true;
}

}  // namespace

OSErr GetIconSuite(IconSuiteRef *suite, SInt16 resID, IconSelectorValue selector)
{
    if (!suite)
        return paramErr;
    *suite = nullptr;
    auto *s = new (std::nothrow) IconSuite;
    if (!s)
        return memFullErr;
    for (ResType t : kClassic) {
        if (!Wanted(t, selector))
            continue;
        Handle h = GetResource(t, resID);
        if (h) {
            // The suite gets a copy because DisposeIconSuite disposes every handle it holds, which
            // must not happen to a handle belonging to the resources.
            Handle copy = Copy(reinterpret_cast<const std::uint8_t *>(*h), size_t(GetHandleSize(h)));
            // A member that cannot be copied is left out; the call still succeeds if another one
            // was stored.
            if (!copy)
                continue;
            try {
                s->members[t] = copy;
            } catch (const std::bad_alloc &) {
                // The copy is not in the map yet, so disposing the suite would miss it.
                DisposeHandle(copy);
                (void)DisposeIconSuite(s, kTrue);  // fails only for a null suite
                return memFullErr;
            }
        }
    }
    if (s->members.empty()) {
        delete s;
        return resNotFound;
    }
    *suite = s;
    return noErr;
}

OSErr IconFamilyToIconSuite(IconFamilyHandle family, IconSelectorValue selector, IconSuiteRef *suite)
{
    if (!suite)
        return paramErr;
    *suite = nullptr;
    if (!family || !*family)
        return paramErr;
    const auto *p = reinterpret_cast<const std::uint8_t *>(*family);
    const size_t size = size_t(GetHandleSize(family));
    auto be32 = [&](size_t at) { return GetU32BE(p + at); };
    // The length test comes first because the other tests read bytes 0 to 7. The stated length may
    // be shorter than the handle but not longer.
    if (size < 8 || be32(0) != FOUR_CHAR_CODE("icns") || be32(4) > size || be32(4) < 8)
        return paramErr;
    const size_t end = be32(4);
    auto *s = new IconSuite;
    // Each member is a type, a length that includes these 8 bytes, and the data. A length under 8
    // is refused below, which also guarantees that the walk moves forward.
    for (size_t at = 8; at + 8 <= end;) {
        const ResType type = be32(at);
        const UInt32 len = be32(at + 4);
        if (len < 8 || at + len > end)
            break;  // a damaged member ends the walk
        bool usable = false;
        for (ResType t : kClassic)
            usable |= t == type && Wanted(t, selector);
        // The selector chooses among classic members only; PNG members are taken with any
        // selector.
        for (const PngMember &m : kPngMembers)
            usable |= m.type == type;
        // The first member of a type is kept and later ones of the same type are passed over.
        if (usable && !s->members.count(type))
            if (Handle h = Copy(p + at + 8, len - 8))
                s->members[type] = h;
        at += len;
    }
    if (s->members.empty()) {
        delete s;
        return resNotFound;
    }
    *suite = s;
    return noErr;
}

OSErr DisposeIconSuite(IconSuiteRef suite, Boolean disposeData)
{
    if (!suite)
        return paramErr;
    // The data handles are the suite's own copies here, so they always go.
    (void)disposeData;
    for (auto &[type, h] : suite->members)
        DisposeHandle(h);
    delete suite;
    return noErr;
}

OSErr GetIconFromSuite(Handle *data, IconSuiteRef suite, ResType type)
{
    if (!data || !suite)
        return paramErr;
    auto it = suite->members.find(type);
    *data = it == suite->members.end() ? nullptr : it->second;
    return *data ? OSErr(noErr) : OSErr(paramErr);
}

bool IconSuiteImage(IconSuiteRef suite, int size, IconImage &out)
{
    if (!suite)
        return false;
    // The smallest PNG member at least as large as asked, else the largest.
    const PngMember *best = nullptr;
    for (const PngMember &m : kPngMembers) {
        if (!suite->members.count(m.type))
            continue;
        // While the best is too small, any larger member replaces it; after that only a smaller
        // one that is still large enough does. Asked for 48 with 32, 64 and 128 present, it goes
        // from 32 to 64 and stays there.
        if (!best || (best->size < size && m.size > best->size) || (m.size >= size && m.size < best->size))
            best = &m;
    }
    const int classic = size > 16 ? 32 : 16;
    // A PNG that would have to be enlarged is used only when the classic icon of the nearer size
    // cannot be decoded.
    if (best && (best->size >= size || !DecodeClassic(suite, classic, out)))
        if (DecodePng(suite->members[best->type], out))
            return true;
    // Also reached when the PNG fails to decode; the other classic size is the last resort.
    return DecodeClassic(suite, classic, out) || DecodeClassic(suite, classic == 32 ? 16 : 32, out);
}

void SetIconPlotter(IconPlotter plotter) { gPlotter = plotter; }

OSErr PlotIconSuite(const Rect *rect, IconAlignmentType align, IconTransformType transform, IconSuiteRef suite)
{
    if (!rect || !suite || !gPlotter)
        return paramErr;
    const int w = rect->right - rect->left, h = rect->bottom - rect->top;
    IconImage img;
    // The shorter side sets the size asked for. The image may come back larger or smaller, and the
    // plotter receives it together with the rectangle.
    if (!IconSuiteImage(suite, w < h ? w : h, img))
        return noMaskFoundErr;
    return gPlotter(rect, align, transform, img);
}

OSErr PlotIconID(const Rect *rect, IconAlignmentType align, IconTransformType transform, SInt16 resID)
{
    IconSuiteRef suite = nullptr;
    if (OSErr e = GetIconSuite(&suite, resID, kSelectorAllAvailableData))
        return e;
    // Stays memFullErr if plotting throws bad_alloc, because the assignment inside the try is then
    // not made.
    OSErr e = memFullErr;
    try {
        e = PlotIconSuite(rect, align, transform, suite);
    } catch (const std::bad_alloc &) {
        // The suite goes however the plot ends; memFullErr.
    }
    (void)DisposeIconSuite(suite, kTrue);  // fails only for a null suite
    return e;
}
