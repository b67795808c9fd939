// Pictures from files and resources played into an offscreen world: the
// bytes are the picture's data (size, frame, opcodes), drawn once onto the
// world's bounds and once onto a rectangle that passes its edges.  Every
// opcode's lengths must be checked against the data.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/memory/memory.h"
#include "platform/quickdraw/quickdraw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    static GWorldPtr world = [] {
        GWorldPtr w = nullptr;
        Rect r{0, 0, 48, 64};
        if (NewGWorld(&w, 0, &r, nullptr, nullptr, 0) != noErr)
            std::abort();
        SetGWorld(w, nullptr);
        return w;
    }();
    SetGWorld(world, nullptr);

    Handle h = NewHandle(Size(size));
    if (!h)
        return 0;
    if (size)
        std::memcpy(*h, data, size);
    PicHandle pic = reinterpret_cast<PicHandle>(h);
    Rect frame;
    GetPictureFrame(pic, &frame);
    const Rect bounds{0, 0, 48, 64};
    DrawPicture(pic, &bounds);
    const Rect past{-10, -20, 70, 90};
    DrawPicture(pic, &past);
    DisposeHandle(h);
    return 0;
}
