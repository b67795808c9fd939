// The classic resource-file format: decoding with every offset checked, and
// encoding into a compact image.
#include "platform/resources/resource_fork_format.h"

#include <algorithm>
#include <map>

#include "platform/memory/memory.h"

namespace resfork {
namespace {

// Converts between the bytes of a resource fork and lists of resources. DecodeMap walks the map
// and yields entries that only point into the bytes; Decode runs it and then copies the data out,
// so its result no longer needs the input. Encode goes the other way: it builds data, map and
// names in separate writers and joins them once their sizes are known. EmptyFork is Encode run on
// an image without resources.
constexpr std::uint32_t kDataStart = 256;
constexpr std::uint32_t kMapHeaderSize = 28;
constexpr std::size_t kMaxData = 16u * 1024 * 1024;  // u24 data offsets

}  // namespace

DecodeResult DecodeMap(const std::uint8_t *bytes, std::size_t size, Map &out)
{
    out = Map{};
    // Kept apart from damage because the Resource Manager turns an empty fork into eofErr, on
    // which FSpOpenResFile tries the data fork.
    if (size == 0)
        return DecodeResult::empty;
    if (size < 16)
        return DecodeResult::damaged;
    // Widened to 64 bits so the sums below cannot wrap: 0xFFFFFFF0 + 0x20 gives 0x100000010 and
    // fails the size test, where 32 bits would give 0x10 and pass.
    const std::uint64_t dataOff = GetU32BE(bytes), mapOff = GetU32BE(bytes + 4);
    const std::uint64_t dataLen = GetU32BE(bytes + 8), mapLen = GetU32BE(bytes + 12);
    if (dataOff + dataLen > size || mapOff + mapLen > size || mapLen < kMapHeaderSize)
        return DecodeResult::damaged;
    const std::uint8_t *map = bytes + mapOff;
    const std::uint32_t typeListOff = GetU16BE(map + 24), nameListOff = GetU16BE(map + 26);
    out.fileAttributes = GetU16BE(map + 22);
    if (typeListOff + 2u > mapLen || nameListOff > mapLen)
        return DecodeResult::damaged;
    const std::uint8_t *typeList = map + typeListOff;
    // The fork stores the count minus one. The 16-bit cast wraps 0xFFFF + 1 to 0, so the loop does
    // not run for an empty map, while a stored 2 gives 3 types.
    const std::uint32_t typeCount = std::uint16_t(GetU16BE(typeList) + 1);  // 0xFFFF means none
    if (typeListOff + 2u + 8u * typeCount > mapLen)
        return DecodeResult::damaged;
    for (std::uint32_t t = 0; t < typeCount; t++) {
        const std::uint8_t *te = typeList + 2 + 8 * t;
        const std::uint32_t type = GetU32BE(te);
        const std::uint32_t count = GetU16BE(te + 4) + 1u;
        // Counted from the type list, not from the map: with the type list at 28, a stored 18
        // means 46.
        const std::uint64_t refOff = typeListOff + std::uint64_t(GetU16BE(te + 6));
        if (refOff + 12ull * count > mapLen)
            return DecodeResult::damaged;
        for (std::uint32_t r = 0; r < count; r++) {
            const std::uint8_t *re = map + refOff + 12 * r;
            Entry e;
            e.type = type;
            e.id = std::int16_t(GetU16BE(re));
            const std::uint16_t nameOff = GetU16BE(re + 2);
            e.attributes = re[4];
            const std::uint64_t off = dataOff + GetU24BE(re + 5);
            // The length word itself must lie in the data section before it is read; the test
            // after it covers the bytes it announces.
            if (off + 4 > dataOff + dataLen)
                return DecodeResult::damaged;
            e.dataLength = GetU32BE(bytes + off);
            e.dataOffset = std::uint32_t(off + 4);
            if (std::uint64_t(e.dataOffset) + e.dataLength > dataOff + dataLen)
                return DecodeResult::damaged;
            if (nameOff != 0xFFFF) {
                const std::uint64_t at = std::uint64_t(nameListOff) + nameOff;
                // The first half proves that the length byte is inside the map before the second
                // half reads it.
                if (at + 1 > mapLen || at + 1 + map[at] > mapLen)
                    return DecodeResult::damaged;
                e.hasName = true;
                e.name.assign(reinterpret_cast<const char *>(map + at + 1), map[at]);
            }
            out.entries.push_back(std::move(e));
        }
    }
    if (GetU16BE(typeList) == 0xFFFF)
        out.entries.clear();
    return DecodeResult::ok;
}

DecodeResult Decode(const std::uint8_t *bytes, std::size_t size, Image &out)
{
    out = Image{};
    Map map;
    // out is filled only after the whole map has decoded, so a damaged fork leaves an empty image.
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
    // This map sorts by type code, so the separate types list keeps the first-seen order. An empty
    // list marks a type met for the first time.
    std::map<std::uint32_t, std::vector<const Resource *>> byType;
    for (const Resource &r : image.resources) {
        auto &list = byType[r.type];
        if (list.empty())
            types.push_back(r.type);
        list.push_back(&r);
    }

    ByteWriter data;
    std::vector<std::uint32_t> dataOffsets;  // per resource, in type order
    for (std::uint32_t t : types)
        for (const Resource *r : byType[t]) {
            if (data.size() + 4 + r->data.size() > kMaxData)
                return false;
            dataOffsets.push_back(std::uint32_t(data.size()));
            data.u32(std::uint32_t(r->data.size()));
            data.bytes(r->data.data(), r->data.size());
        }

    ByteWriter map;
    map.zeros(kMapHeaderSize);
    map.patchU16(22, image.fileAttributes);
    map.patchU16(24, kMapHeaderSize);
    map.u16(std::uint16_t(types.size() - 1));  // 0xFFFF for an empty map
    // The reference lists follow the count word and 8 bytes per type: two types put the first list
    // at 2 + 16 = 18, and with 3 resources in it the second starts at 18 + 36 = 54.
    std::size_t refListAt = 2 + 8 * types.size();
    for (std::uint32_t t : types) {
        map.u32(t);
        map.u16(std::uint16_t(byType[t].size() - 1));
        if (refListAt > 0xFFFF)
            return false;
        map.u16(std::uint16_t(refListAt));
        refListAt += 12 * byType[t].size();
    }
    ByteWriter names;
    // Runs along dataOffsets, so this loop must visit the resources in the same order as the data
    // loop above.
    std::size_t i = 0;
    for (std::uint32_t t : types)
        for (const Resource *r : byType[t]) {
            map.u16(std::uint16_t(r->id));
            if (r->hasName) {
                // An offset of 0xFFFF means no name, so 0xFFFE is the last usable one; the length
                // has a single byte.
                if (names.size() > 0xFFFE || r->name.size() > 255)
                    return false;
                map.u16(std::uint16_t(names.size()));
                names.u8(std::uint8_t(r->name.size()));
                names.bytes(r->name.data(), r->name.size());
            } else {
                map.u16(0xFFFF);
            }
            map.u8(r->attributes);
            map.u24(dataOffsets[i++]);
            map.u32(0);
        }
    // The names start where the map now ends, and that offset has 16 bits, so it is tested before
    // they are appended.
    if (map.size() > 0xFFFF)
        return false;
    map.patchU16(26, std::uint16_t(map.size()));
    map.bytes(names.data(), names.size());
    if (map.size() > 0xFFFFFF)
        return false;

    // The header leads the file and is repeated at the start of the map.
    const std::uint32_t mapOff = kDataStart + std::uint32_t(data.size());
    // Overwrites the first 16 of the zeros laid down at the map's start, now that both sizes are
    // final.
    ByteWriter header(map.buffer().data(), 16);
    header.u32(kDataStart);
    header.u32(mapOff);
    header.u32(std::uint32_t(data.size()));
    header.u32(std::uint32_t(map.size()));
    if (!data.ok() || !map.ok() || !names.ok() || !header.ok())
        return false;
    // Nothing is stored in out before this point, so a failed encode leaves the caller's vector as
    // it was.
    out.assign(kDataStart, 0);
    std::copy(map.data(), map.data() + 16, out.begin());
    out.insert(out.end(), data.data(), data.data() + data.size());
    out.insert(out.end(), map.data(), map.data() + map.size());
    return true;
}

std::vector<std::uint8_t> EmptyFork()
{
    // The result has 286 bytes: 256 before the data, no data, and a map of 28 + 2.
    std::vector<std::uint8_t> out;
    (void)Encode(Image{}, out);  // nothing in it can pass the limits
    return out;
}

}  // namespace resfork
