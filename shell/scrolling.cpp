/*
 * Wraps ScrollRect and SendControlMessage so that a null rectangle or control, or a zero distance,
 * does nothing.
 */
#include "shell/scrolling.h"

#include "platform/quickdraw/quickdraw.h"

void SclExc(const Rect *rect, SInt16 dv)
{
    if (rect && dv)
        ScrollRect(rect, 0, dv, nullptr);
}

void SclExcHri(const Rect *rect, SInt16 dh)
{
    if (rect && dh)
        ScrollRect(rect, dh, 0, nullptr);
}

SInt32 SclLivSem(ControlRef control, SInt16 message, void *parameter)
{
    if (control)
        SendControlMessage(control, message, parameter);
    // The control definition's own result is dropped.
    return 0;
}
