// Menu resources: the first two bytes give the length of a 'MENU' resource
// that follows; the rest is 'cicn' data, decoded directly and stored as the
// colour icons 1 to 4.  Both go into a resource file that is opened, the
// menu made from it, and the image of every item with an icon looked up.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "platform/menus/menu_icons.h"
#include "platform/menus/menu_model.h"
#include "platform/resources/resource_fork_format.h"
#include "platform/resources/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || size > 1 << 16)
        return 0;
    size_t menuLength = size_t(data[0]) << 8 | data[1];
    if (menuLength > size - 2)
        menuLength = size - 2;
    const uint8_t *menu = data + 2;
    const uint8_t *icon = menu + menuLength;
    const size_t iconLength = size - 2 - menuLength;

    IconImage image;
    if (MIDecodeColorIcon(icon, long(iconLength), image)) {
        if (image.width <= 0 || image.height <= 0 || image.argb.size() != size_t(image.width) * size_t(image.height))
            std::abort();
    }

    resfork::Image fork;
    resfork::Resource r;
    r.type = FOUR_CHAR_CODE("MENU");
    r.id = 128;
    r.data.assign(menu, menu + menuLength);
    fork.resources.push_back(r);
    for (std::int16_t id = 1; id <= 4; id++) {
        resfork::Resource c;
        c.type = FOUR_CHAR_CODE("cicn");
        c.id = id;
        c.data.assign(icon, icon + iconLength);
        fork.resources.push_back(c);
    }
    std::vector<std::uint8_t> bytes;
    if (!resfork::Encode(fork, bytes))
        std::abort();
    const std::string path = FuzzTempDir() + "/menus.rsrc";
    if (!FuzzWriteFile(path, bytes.data(), bytes.size()))
        return 0;
    const SInt16 ref = OpenResourceDataFile(path.c_str(), fsRdPerm);
    if (ref == kResFileNotOpened)
        std::abort();

    MenuRef m = GetMenu(128);
    if (m) {
        for (const MenuItemRecord &item : m->items) {
            IconImage itemImage;
            (void)MIItemImage(item, itemImage);
        }
        (void)MMRowsOf(m);
        DisposeMenu(m);
    }
    CloseResFile(ref);
    return 0;
}
