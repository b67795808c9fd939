// QuickDraw's shared state: the error of the last call and the port registry.
#include "platform/quickdraw/qd_state.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Keeps the last QuickDraw error and a map from pixel-map address to port. Registration keys on
// the dereferenced portPixMap, so a lookup must pass that same PixMap pointer; an equal copy is
// not found.
OSErr g_error = noErr;

std::unordered_map<const PixMap *, CGrafPtr> &registry()
{
    static std::unordered_map<const PixMap *, CGrafPtr> map;
    return map;
}

SInt16 clamp16(int v) { return SInt16(std::clamp(v, -32768, 32767)); }

}  // namespace

void QDSetError(OSErr err) { g_error = err; }

OSErr QDError() { return g_error; }

Rect QDRectFromBox(const pixman_box32_t &b) { return Rect{clamp16(b.y1), clamp16(b.x1), clamp16(b.y2), clamp16(b.x2)}; }

pixman_box32_t QDBoxFromRect(const Rect &r) { return pixman_box32_t{r.left, r.top, r.right, r.bottom}; }

CGrafPtr QDPortOfPixMap(const PixMap *pm)
{
    auto it = registry().find(pm);
    return it == registry().end() ? nullptr : it->second;
}

void QDRegisterPort(CGrafPtr port)
{
    if (port && port->portPixMap && *port->portPixMap)
        registry()[*port->portPixMap] = port;
}

void QDUnregisterPort(CGrafPtr port)
{
    // The search goes by port, not by key, so it still removes the entry when portPixMap has
    // changed since registration.
    auto &map = registry();
    for (auto it = map.begin(); it != map.end();) {
        if (it->second == port)
            it = map.erase(it);
        else
            ++it;
    }
}
