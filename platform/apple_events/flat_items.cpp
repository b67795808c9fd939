// Encoding and decoding the flattened items of lists, records and events.
#include "platform/apple_events/flat_items.h"

#include <cstring>

#include "platform/memory/memory.h"

namespace ae {

// Converts between item vectors and the big-endian bytes kept in a descriptor's handle. The
// encoders write their numbers through PutU32, and the event form wraps two item lists, with a
// length in front that tells the decoder where the attributes end. DescBytes and MakeDesc move
// such bytes out of and into handles.
void PutU32(std::string &s, std::uint32_t v)
{
    char b[4];
    PutU32BE(b, v);
    s.append(b, 4);
}

// On false, `out` can still hold the items read before the damage.
bool DecodeItems(const char *bytes, size_t size, Items &out)
{
    out.clear();
    if (size == 0)
        return true;  // an empty handle is an empty list
    if (size < 4 || size > kMaxFlatSize)
        return false;
    std::uint32_t count = GetU32BE(bytes);
    // Each item takes at least 12 bytes: a count that cannot fit is damage.
    if (count > (size - 4) / 12)
        return false;
    size_t at = 4;
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; i++) {
        // `at` never passes `size`, so these subtractions cannot wrap. One item with 3 data bytes
        // ends at 4 + 12 + 3 = 19; a 20th byte would fail the final check.
        if (size - at < 12)
            return false;
        Item item;
        item.key = GetU32BE(bytes + at);
        item.type = GetU32BE(bytes + at + 4);
        std::uint32_t len = GetU32BE(bytes + at + 8);
        at += 12;
        if (len > size - at)
            return false;
        item.data.assign(bytes + at, len);
        at += len;
        out.push_back(std::move(item));
    }
    return at == size;
}

std::string EncodeItems(const Items &items)
{
    std::string s;
    PutU32(s, std::uint32_t(items.size()));
    for (const Item &i : items) {
        PutU32(s, i.key);
        PutU32(s, i.type);
        PutU32(s, std::uint32_t(i.data.size()));
        s += i.data;
    }
    return s;
}

bool DecodeEvent(const char *bytes, size_t size, Items &attributes, Items &parameters)
{
    attributes.clear();
    parameters.clear();
    if (size < 4 || size > kMaxFlatSize)
        return false;
    std::uint32_t attrSize = GetU32BE(bytes);
    if (attrSize > size - 4)
        return false;
    // An attribute size of 0 decodes as no attributes.
    return DecodeItems(bytes + 4, attrSize, attributes) &&
           DecodeItems(bytes + 4 + attrSize, size - 4 - attrSize, parameters);
}

std::string EncodeEvent(const Items &attributes, const Items &parameters)
{
    std::string a = EncodeItems(attributes);
    std::string s;
    PutU32(s, std::uint32_t(a.size()));
    s += a;
    s += EncodeItems(parameters);
    return s;
}

std::string DescBytes(const AEDesc *desc)
{
    if (!desc || !desc->dataHandle || !*desc->dataHandle)
        return {};
    return std::string(*desc->dataHandle, size_t(GetHandleSize(desc->dataHandle)));
}

// Overwrites whatever handle `desc` had without disposing it; on memFullErr the handle is left
// null.
OSErr MakeDesc(DescType type, const std::string &bytes, AEDesc *desc)
{
    desc->descriptorType = type;
    desc->dataHandle = nullptr;
    // Empty bytes of another type still get a handle, of length zero.
    if (type == typeNull && bytes.empty())
        return noErr;
    Handle h = NewHandle(Size(bytes.size()));
    if (!h)
        return memFullErr;
    if (!bytes.empty())
        std::memcpy(*h, bytes.data(), bytes.size());
    desc->dataHandle = h;
    return noErr;
}

}  // namespace ae
