// The flattened form of lists, records and Apple events kept in a
// descriptor's handle (big-endian):
//   list or record:  u32 count, then per item u32 key (0 in lists),
//                    u32 type, u32 size, size bytes
//   Apple event:     u32 size of the attribute part, the attributes as a
//                    record, then the parameters as a record
// Internal to platform/apple_events.
#pragma once

#include "platform/apple_events/apple_events.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ae {

struct Item {
    AEKeyword key = 0;
    DescType type = typeNull;
    std::string data;
};
using Items = std::vector<Item>;

// The most bytes one descriptor may hold; more is refused as corrupt.
constexpr size_t kMaxFlatSize = 64u << 20;

[[nodiscard]] bool DecodeItems(const char *bytes, size_t size, Items &out);
std::string EncodeItems(const Items &items);
[[nodiscard]] bool DecodeEvent(const char *bytes, size_t size, Items &attributes, Items &parameters);
std::string EncodeEvent(const Items &attributes, const Items &parameters);

// The descriptor's bytes ("" for no data).
std::string DescBytes(const AEDesc *desc);
// Makes `desc` a new descriptor of the type holding the bytes.
[[nodiscard]] OSErr MakeDesc(DescType type, const std::string &bytes, AEDesc *desc);

void PutU32(std::string &s, std::uint32_t v);

}  // namespace ae
