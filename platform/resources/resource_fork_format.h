// The classic resource-file format, as plain data: decoding a fork image into
// a list of resources and encoding a list back.  Shared by the Resource
// Manager and the resource compiler (tools/resource_compiler).
//
// Layout (all numbers big-endian):
//   header (16 bytes): u32 data offset, u32 map offset, u32 data length,
//     u32 map length; then 240 reserved bytes, so data begins at 256;
//   data: per resource u32 length, then the bytes;
//   map: a copy of the header (16), u32 next-map (0), u16 file ref (0),
//     u16 file attributes, u16 type list offset (from the map's start, 28),
//     u16 name list offset (from the map's start);
//   type list: u16 count-1, then per type: u32 type, u16 count-1, u16 offset of
//     its reference list from the type list's start;
//   reference lists: per resource 12 bytes: i16 id, i16 name offset (from the
//     name list's start, -1 without a name), u8 attributes, u24 data offset
//     (from the data's start), u32 reserved (0);
//   name list: length-prefixed names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace resfork {

struct Resource {
    std::uint32_t type = 0;
    std::int16_t id = 0;
    bool hasName = false;
    std::string name;  // bytes, at most 255
    std::uint8_t attributes = 0;
    std::vector<std::uint8_t> data;
};

struct Image {
    std::uint16_t fileAttributes = 0;
    std::vector<Resource> resources;  // grouped by type in first-seen order
};

enum class DecodeResult {
    ok,
    empty,    // a fork of 0 bytes
    damaged,  // offsets or lengths that do not fit the fork
};

// Decodes a whole fork.  Every offset and length is checked against the
// image's size before it is used; a damaged image decodes to nothing.
[[nodiscard]] DecodeResult Decode(const std::uint8_t *bytes, std::size_t size, Image &out);
// Where one resource's data lies, for readers that load data lazily.
struct Entry {
    std::uint32_t type = 0;
    std::int16_t id = 0;
    bool hasName = false;
    std::string name;
    std::uint8_t attributes = 0;
    std::uint32_t dataOffset = 0;  // absolute offset of the data's bytes
    std::uint32_t dataLength = 0;
};
struct Map {
    std::uint16_t fileAttributes = 0;
    std::vector<Entry> entries;  // grouped by type
};
[[nodiscard]] DecodeResult DecodeMap(const std::uint8_t *bytes, std::size_t size, Map &out);

// Encodes the resources (types in the order they first appear, resources of
// a type in the order given).  Fails (false) when the data would pass the
// format's limits: 16 MB of data, 64 KB of map.
[[nodiscard]] bool Encode(const Image &image, std::vector<std::uint8_t> &out);

// An empty resource file: header and an empty map.
std::vector<std::uint8_t> EmptyFork();

}  // namespace resfork
