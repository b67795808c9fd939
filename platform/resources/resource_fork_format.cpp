// The classic resource-file format: decoding with every offset checked, and
// encoding into a compact image.
#include "platform/resources/resource_fork_format.h"

#include <map>

namespace resfork {
namespace {

constexpr std::uint32_t kDataStart = 256;
constexpr std::uint32_t kMapHeaderSize = 28;
constexpr std::size_t kMaxData = 16u * 1024 * 1024;  // u24 data offsets

std::uint16_t Get16(const std::uint8_t *p) { return std::uint16_t((p[0] << 8) | p[1]); }
std::uint32_t Get24(const std::uint8_t *p) { return (std::uint32_t(p[0]) << 16) | (p[1] << 8) | p[2]; }
std::uint32_t Get32(const std::uint8_t *p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (p[2] << 8) | p[3];
}
void Put16(std::vector<std::uint8_t> &v, std::uint16_t x)
{
    v.push_back(std::uint8_t(x >> 8));
    v.push_back(std::uint8_t(x));
}
void Put32(std::vector<std::uint8_t> &v, std::uint32_t x)
{
    Put16(v, std::uint16_t(x >> 16));
    Put16(v, std::uint16_t(x));
}
void Set16(std::vector<std::uint8_t> &v, std::size_t at, std::uint16_t x)
{
    v[at] = std::uint8_t(x >> 8);
    v[at + 1] = std::uint8_t(x);
}
void Set32(std::vector<std::uint8_t> &v, std::size_t at, std::uint32_t x)
{
    Set16(v, at, std::uint16_t(x >> 16));
    Set16(v, at + 2, std::uint16_t(x));
}

}  // namespace

DecodeResult DecodeMap(const std::uint8_t *bytes, std::size_t size, Map &out)
{
    out = Map{};
    if (size == 0)
        return DecodeResult::empty;
    if (size < 16)
        return DecodeResult::damaged;
    const std::uint64_t dataOff = Get32(bytes), mapOff = Get32(bytes + 4);
    const std::uint64_t dataLen = Get32(bytes + 8), mapLen = Get32(bytes + 12);
    if (dataOff + dataLen > size || mapOff + mapLen > size || mapLen < kMapHeaderSize)
        return DecodeResult::damaged;
    const std::uint8_t *map = bytes + mapOff;
    const std::uint32_t typeListOff = Get16(map + 24), nameListOff = Get16(map + 26);
    out.fileAttributes = Get16(map + 22);
    if (typeListOff + 2u > mapLen || nameListOff > mapLen)
        return DecodeResult::damaged;
    const std::uint8_t *typeList = map + typeListOff;
    const std::uint32_t typeCount = std::uint16_t(Get16(typeList) + 1);  // 0xFFFF means none
    if (typeListOff + 2u + 8u * typeCount > mapLen)
        return DecodeResult::damaged;
    for (std::uint32_t t = 0; t < typeCount; t++) {
        const std::uint8_t *te = typeList + 2 + 8 * t;
        const std::uint32_t type = Get32(te);
        const std::uint32_t count = Get16(te + 4) + 1u;
        const std::uint64_t refOff = typeListOff + std::uint64_t(Get16(te + 6));
        if (refOff + 12ull * count > mapLen)
            return DecodeResult::damaged;
        for (std::uint32_t r = 0; r < count; r++) {
            const std::uint8_t *re = map + refOff + 12 * r;
            Entry e;
            e.type = type;
            e.id = std::int16_t(Get16(re));
            const std::uint16_t nameOff = Get16(re + 2);
            e.attributes = re[4];
            const std::uint64_t off = dataOff + Get24(re + 5);
            if (off + 4 > dataOff + dataLen)
                return DecodeResult::damaged;
            e.dataLength = Get32(bytes + off);
            e.dataOffset = std::uint32_t(off + 4);
            if (std::uint64_t(e.dataOffset) + e.dataLength > dataOff + dataLen)
                return DecodeResult::damaged;
            if (nameOff != 0xFFFF) {
                const std::uint64_t at = std::uint64_t(nameListOff) + nameOff;
                if (at + 1 > mapLen || at + 1 + map[at] > mapLen)
                    return DecodeResult::damaged;
                e.hasName = true;
                e.name.assign(reinterpret_cast<const char *>(map + at + 1), map[at]);
            }
            out.entries.push_back(std::move(e));
        }
    }
    if (Get16(typeList) == 0xFFFF)
        out.entries.clear();
    return DecodeResult::ok;
}

DecodeResult Decode(const std::uint8_t *bytes, std::size_t size, Image &out)
{
    out = Image{};
    Map map;
    const DecodeResult r = DecodeMap(bytes, size, map);
    if (r != DecodeResult::ok)
        return r;
    out.fileAttributes = map.fileAttributes;
    for (const Entry &e : map.entries) {
        Resource res;
        res.type = e.type;
        res.id = e.id;
        res.hasName = e.hasName;
        res.name = e.name;
        res.attributes = e.attributes;
        res.data.assign(bytes + e.dataOffset, bytes + e.dataOffset + e.dataLength);
        out.resources.push_back(std::move(res));
    }
    return DecodeResult::ok;
}

bool Encode(const Image &image, std::vector<std::uint8_t> &out)
{
    // Types in first-seen order, each with its resources in the given order.
    std::vector<std::uint32_t> types;
    std::map<std::uint32_t, std::vector<const Resource *>> byType;
    for (const Resource &r : image.resources) {
        auto &list = byType[r.type];
        if (list.empty())
            types.push_back(r.type);
        list.push_back(&r);
    }

    std::vector<std::uint8_t> data;
    std::vector<std::uint32_t> dataOffsets;  // per resource, in type order
    for (std::uint32_t t : types)
        for (const Resource *r : byType[t]) {
            if (data.size() + 4 + r->data.size() > kMaxData)
                return false;
            dataOffsets.push_back(std::uint32_t(data.size()));
            Put32(data, std::uint32_t(r->data.size()));
            data.insert(data.end(), r->data.begin(), r->data.end());
        }

    std::vector<std::uint8_t> map(kMapHeaderSize, 0);
    Set16(map, 22, image.fileAttributes);
    Set16(map, 24, kMapHeaderSize);
    Put16(map, std::uint16_t(types.size() - 1));  // 0xFFFF for an empty map
    std::size_t refListAt = 2 + 8 * types.size();
    for (std::uint32_t t : types) {
        Put32(map, t);
        Put16(map, std::uint16_t(byType[t].size() - 1));
        if (refListAt > 0xFFFF)
            return false;
        Put16(map, std::uint16_t(refListAt));
        refListAt += 12 * byType[t].size();
    }
    std::vector<std::uint8_t> names;
    std::size_t i = 0;
    for (std::uint32_t t : types)
        for (const Resource *r : byType[t]) {
            Put16(map, std::uint16_t(r->id));
            if (r->hasName) {
                if (names.size() > 0xFFFE || r->name.size() > 255)
                    return false;
                Put16(map, std::uint16_t(names.size()));
                names.push_back(std::uint8_t(r->name.size()));
                names.insert(names.end(), r->name.begin(), r->name.end());
            } else {
                Put16(map, 0xFFFF);
            }
            const std::uint32_t off = dataOffsets[i++];
            map.push_back(r->attributes);
            map.push_back(std::uint8_t(off >> 16));
            map.push_back(std::uint8_t(off >> 8));
            map.push_back(std::uint8_t(off));
            Put32(map, 0);
        }
    if (map.size() > 0xFFFF)
        return false;
    Set16(map, 26, std::uint16_t(map.size()));
    map.insert(map.end(), names.begin(), names.end());
    if (map.size() > 0xFFFFFF)
        return false;

    out.assign(kDataStart, 0);
    const std::uint32_t mapOff = kDataStart + std::uint32_t(data.size());
    Set32(out, 0, kDataStart);
    Set32(out, 4, mapOff);
    Set32(out, 8, std::uint32_t(data.size()));
    Set32(out, 12, std::uint32_t(map.size()));
    for (int k = 0; k < 16; k++)
        map[k] = out[k];
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), map.begin(), map.end());
    return true;
}

std::vector<std::uint8_t> EmptyFork()
{
    std::vector<std::uint8_t> out;
    Encode(Image{}, out);
    return out;
}

}  // namespace resfork
