// Small fixtures of the menu tests: length-prefixed strings, 'MENU' and
// 'MBAR' resource data in the original layout, a resource file of their own,
// and colour icons ('cicn' data) made in memory.
#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "platform/resources/resources.h"

namespace menu_fixtures {

inline std::vector<unsigned char> P(const std::string &s)
{
    std::vector<unsigned char> p(s.size() + 1);
    p[0] = static_cast<unsigned char>(s.size());
    std::memcpy(p.data() + 1, s.data(), s.size());
    return p;
}

inline void put16(std::string &out, int v)
{
    char b[2];
    PutU16BE(b, UInt16(v));
    out.append(b, 2);
}

inline void put32(std::string &out, UInt32 v)
{
    char b[4];
    PutU32BE(b, v);
    out.append(b, 4);
}

struct ResItem {
    std::string text;
    UInt8 icon, key, mark, style;
};

// A 'MENU' resource: id, width, height, definition, filler, enable flags,
// title, then per item its text, icon, key, mark and style; a 0 ends it.
inline std::string MenuResource(int id, const std::string &title, UInt32 enableFlags, const std::vector<ResItem> &items)
{
    std::string out;
    put16(out, id);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put32(out, enableFlags);
    out.push_back(char(title.size()));
    out += title;
    for (const ResItem &it : items) {
        out.push_back(char(it.text.size()));
        out += it.text;
        out.push_back(char(it.icon));
        out.push_back(char(it.key));
        out.push_back(char(it.mark));
        out.push_back(char(it.style));
    }
    out.push_back('\0');
    return out;
}

inline std::string MenuBarResource(const std::vector<int> &ids)
{
    std::string out;
    put16(out, int(ids.size()));
    for (int id : ids)
        put16(out, id);
    return out;
}

inline Handle MakeHandle(const std::string &bytes)
{
    Handle h = NewHandle(Size(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    return h;
}

// A resource file in a temporary folder, open and current while it lives.
class TempResourceFile {
public:
    bool Open()
    {
        char tmpl[] = "/tmp/tovano-menus-XXXXXX";
        if (!mkdtemp(tmpl))
            return false;
        root_ = tmpl;
        FSSpec spec;
        auto name = P("Menus.rsrc");
        (void)FSMakeFSSpec(kRootVRefNum, PathToDirID(root_.c_str()), name.data(), &spec);  // fnfErr still fills it
        FSpCreateResFile(&spec, FOUR_CHAR_CODE("Qvut"), FOUR_CHAR_CODE("rsrc"), 0);
        ref_ = FSpOpenResFile(&spec, fsRdWrPerm);
        return ref_ != kResFileNotOpened;
    }
    void Add(ResType type, SInt16 id, const std::string &data)
    {
        UseResFile(ref_);
        AddResource(MakeHandle(data), type, id, nullptr);
    }
    ~TempResourceFile()
    {
        if (ref_ != kResFileNotOpened)
            CloseResFile(ref_);
        if (!root_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(root_, ec);
        }
    }

private:
    std::string root_;
    SInt16 ref_ = kResFileNotOpened;
};

// The data of a 'cicn' resource: a w x h, 8-bit colour icon, a disc of
// `rgb` with a darker rim and a light spot, transparent outside the disc.
inline std::string ColorIconData(int w, int h, UInt32 rgb)
{
    const int maskRow = ((w + 15) / 16) * 2;
    const int pixRow = ((w + 1) / 2) * 2;
    std::string out;
    // Pixel map.
    put32(out, 0);
    put16(out, 0x8000 | pixRow);
    put16(out, 0), put16(out, 0), put16(out, h), put16(out, w);
    put16(out, 0), put16(out, 0), put32(out, 0);
    put32(out, 0x00480000), put32(out, 0x00480000);
    put16(out, 0), put16(out, 8), put16(out, 1), put16(out, 8);
    put32(out, 0), put32(out, 0), put32(out, 0);
    // Mask and one-bit icon headers, the handle field.
    for (int i = 0; i < 2; i++) {
        put32(out, 0);
        put16(out, maskRow);
        put16(out, 0), put16(out, 0), put16(out, h), put16(out, w);
    }
    put32(out, 0);
    auto inside = [&](int x, int y, double shrink) {
        double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, r = std::min(w, h) / 2.0 - shrink;
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
    std::string mask(std::size_t(maskRow * h), '\0');
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (inside(x, y, 0.2))
                mask[std::size_t(y * maskRow + x / 8)] =
                    char(mask[std::size_t(y * maskRow + x / 8)] | (0x80 >> (x % 8)));
    out += mask;
    out += mask;  // the one-bit image: the same disc
    // Colour table: 0 the colour (first, as the label icons have it), 1 its
    // rim, 2 a light spot.
    put32(out, 0);
    put16(out, 0);
    put16(out, 2);
    auto entry = [&](int value, UInt32 c) {
        put16(out, value);
        put16(out, int(((c >> 16) & 0xFF) * 257));
        put16(out, int(((c >> 8) & 0xFF) * 257));
        put16(out, int((c & 0xFF) * 257));
    };
    UInt32 rim = (((rgb >> 16) & 0xFF) * 3 / 4 << 16) | (((rgb >> 8) & 0xFF) * 3 / 4 << 8) | ((rgb & 0xFF) * 3 / 4);
    entry(0, rgb);
    entry(1, rim);
    entry(2, 0xFFFFFF);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < pixRow; x++) {
            int v = 0;
            if (x < w && inside(x, y, 0.2) && !inside(x, y, 1.3))
                v = 1;
            if (x < w && (x - w / 3) * (x - w / 3) + (y - h / 3) * (y - h / 3) <= 1)
                v = 2;
            out.push_back(char(v));
        }
    }
    return out;
}

inline Handle MakeColorIcon(int w, int h, UInt32 rgb) { return MakeHandle(ColorIconData(w, h, rgb)); }

}  // namespace menu_fixtures
