// Resource files: the fork decoder (whole and map only) on the bytes, which
// must agree, a decoded image encoded again must decode to the same
// resources; then the bytes written to a file and opened through the
// Resource Manager, every type and resource walked, loaded and sized.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "platform/resources/resource_fork_format.h"
#include "platform/resources/resources.h"

namespace {

// The resources grouped by type in first-seen order, as the encoder writes
// them (a damaged type list may name a type twice).
std::vector<resfork::Resource> Grouped(const std::vector<resfork::Resource> &in)
{
    std::vector<resfork::Resource> out;
    std::vector<std::uint32_t> types;
    for (const resfork::Resource &r : in)
        if (std::find(types.begin(), types.end(), r.type) == types.end())
            types.push_back(r.type);
    for (std::uint32_t t : types)
        for (const resfork::Resource &r : in)
            if (r.type == t)
                out.push_back(r);
    return out;
}

bool Same(const resfork::Image &image, const resfork::Image &b)
{
    resfork::Image a = image;
    a.resources = Grouped(image.resources);
    if (a.fileAttributes != b.fileAttributes || a.resources.size() != b.resources.size())
        return false;
    for (size_t i = 0; i < a.resources.size(); i++) {
        const resfork::Resource &x = a.resources[i], &y = b.resources[i];
        if (x.type != y.type || x.id != y.id || x.hasName != y.hasName || x.name != y.name ||
            x.attributes != y.attributes || x.data != y.data)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 18)
        return 0;

    resfork::Image image;
    const resfork::DecodeResult r = resfork::Decode(data, size, image);
    resfork::Map map;
    const resfork::DecodeResult m = resfork::DecodeMap(data, size, map);
    if (r != m)
        std::abort();
    if (r == resfork::DecodeResult::ok) {
        if (map.entries.size() != image.resources.size())
            std::abort();
        for (const resfork::Entry &e : map.entries)
            if (e.dataOffset > size || e.dataLength > size - e.dataOffset)
                std::abort();
        std::vector<std::uint8_t> again;
        if (resfork::Encode(image, again)) {
            resfork::Image back;
            if (resfork::Decode(again.data(), again.size(), back) != resfork::DecodeResult::ok || !Same(image, back))
                std::abort();
        }
    }

    const std::string path = FuzzTempDir() + "/input.rsrc";
    if (!FuzzWriteFile(path, data, size))
        return 0;
    const SInt16 ref = OpenResourceDataFile(path.c_str(), fsRdPerm);
    if (ref == kResFileNotOpened)
        return 0;
    UseResFile(ref);
    const SInt16 types = Count1Types();
    for (SInt16 t = 1; t <= types; t++) {
        ResType type = 0;
        Get1IndType(&type, t);
        const SInt16 count = Count1Resources(type);
        for (SInt16 i = 1; i <= count; i++) {
            Handle h = Get1IndResource(type, i);
            if (!h)
                continue;
            LoadResource(h);
            SInt16 id = 0;
            ResType got = 0;
            Str255 name;
            GetResInfo(h, &id, &got, name);
            if (got != type)
                std::abort();
            (void)GetResAttrs(h);
            (void)GetResourceSizeOnDisk(h);
            if (Get1Resource(type, id) == nullptr)
                std::abort();
            ReleaseResource(h);
        }
    }
    CloseResFile(ref);
    return 0;
}
