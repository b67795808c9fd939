// Clip regions narrowed for a scope.
#include "platform/controls/clip_scope.h"

#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"

// Intersects the rectangle with the clip already in force, so nested scopes only narrow it; the
// same port must be current at destruction.
ClipScope::ClipScope(const Rect &r) : saved_(NewRgn()), clip_(NewRgn())
{
    GetClip(saved_);
    RectRgn(clip_, &r);
    SectRgn(clip_, saved_, clip_);
    SetClip(clip_);
}

ClipScope::~ClipScope()
{
    SetClip(saved_);
    DisposeRgn(clip_);
    DisposeRgn(saved_);
}
