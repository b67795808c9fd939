// Narrows the current port's clip region to a rectangle for a scope and puts
// the old clip back at its end.
#pragma once

#include "platform/quickdraw/qd_types.h"

class ClipScope {
public:
    explicit ClipScope(const Rect &r);
    ~ClipScope();
    ClipScope(const ClipScope &) = delete;
    ClipScope &operator=(const ClipScope &) = delete;

private:
    RgnHandle saved_;
    RgnHandle clip_;
};
