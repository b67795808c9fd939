// A small Collection Manager: tagged, numbered items of bytes.
#include "platform/controls/collections.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>

// Keeps byte strings in a map keyed by tag and id, owned by the collection and freed with it.
// Adding copies the caller's bytes and replaces an item already under that key.
struct OpaqueCollection {
    std::map<std::pair<FourCharCode, SInt32>, std::string> items;
};

Collection NewCollection() { return new OpaqueCollection; }

void DisposeCollection(Collection c) { delete c; }

OSErr AddCollectionItem(Collection c, FourCharCode tag, SInt32 id, SInt32 itemSize, const void *itemData)
{
    if (!c || itemSize < 0 || (itemSize > 0 && !itemData))
        return paramErr;
    c->items[{tag, id}] = std::string(static_cast<const char *>(itemData), size_t(itemSize));
    return noErr;
}

OSErr GetCollectionItem(Collection c, FourCharCode tag, SInt32 id, SInt32 *itemSize, void *itemData)
{
    if (!c)
        return paramErr;
    auto it = c->items.find({tag, id});
    if (it == c->items.end())
        return collectionItemNotFoundErr;
    SInt32 size = SInt32(it->second.size());
    // Copies no more than the buffer holds, a negative size counting as 0; the full size is
    // reported afterwards, so a cut copy still returns noErr.
    if (itemData && itemSize)
        std::memcpy(itemData, it->second.data(), size_t(std::min(size, std::max<SInt32>(0, *itemSize))));
    if (itemSize)
        *itemSize = size;
    return noErr;
}
