// Posting host input for headless tests of the Event, Window and Menu
// Managers: clicks, drags, keys and wheel turns, as the host driver would
// report them.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/events/events.h"
#include "platform/host/headless_driver.h"
#include "platform/host/host.h"
#include "platform/quickdraw/screen.h"
#include "platform/windows/windows.h"

namespace host_script {

inline void post(HostEventKind kind, SInt16 h, SInt16 v, UInt16 modifiers)
{
    HostEvent e;
    e.kind = kind;
    e.h = h;
    e.v = v;
    e.button = 1;
    e.modifiers = modifiers;
    HostPostEvent(e);
}

inline void down(Point p, UInt16 modifiers = 0) { post(HostEventKind::mouseDown, p.h, p.v, modifiers); }
inline void move(Point p) { post(HostEventKind::mouseMoved, p.h, p.v, kHostBtnState); }
inline void up(Point p, UInt16 modifiers = 0)
{
    post(HostEventKind::mouseUp, p.h, p.v, UInt16(modifiers | kHostBtnState));
}

// A press at `from`, the mouse through `steps` even steps to `to`, release.
inline void drag(Point from, Point to, int steps = 4, UInt16 modifiers = 0)
{
    down(from, modifiers);
    for (int i = 1; i <= steps; i++)
        move(Point{SInt16(from.v + (to.v - from.v) * i / steps), SInt16(from.h + (to.h - from.h) * i / steps)});
    up(to, modifiers);
}

inline void click(Point p, UInt16 modifiers = 0)
{
    down(p, modifiers);
    up(p, modifiers);
}

inline void key(UInt16 keyCode, UInt8 charCode, UInt16 modifiers = 0, bool repeat = false)
{
    HostEvent e;
    e.kind = HostEventKind::keyDown;
    e.keyCode = keyCode;
    e.charCode = charCode;
    e.modifiers = UInt16(modifiers | kHostBtnState);
    e.isRepeat = repeat;
    HostPostEvent(e);
}

inline void keyUp(UInt16 keyCode, UInt8 charCode, UInt16 modifiers = 0)
{
    HostEvent e;
    e.kind = HostEventKind::keyUp;
    e.keyCode = keyCode;
    e.charCode = charCode;
    e.modifiers = UInt16(modifiers | kHostBtnState);
    HostPostEvent(e);
}

inline void text(const std::string &utf8)
{
    HostEvent e;
    e.kind = HostEventKind::textInput;
    e.text = utf8;
    HostPostEvent(e);
}

// The input method's composition: its text, the caret and the length of the
// selected clause in characters (an empty text ends it).
inline void composition(const std::string &utf8, SInt32 caret = 0, SInt32 length = 0)
{
    HostEvent e;
    e.kind = HostEventKind::textEditing;
    e.text = utf8;
    e.editStart = caret;
    e.editLength = length;
    HostPostEvent(e);
}

inline void wheel(Point p, SInt16 dy, SInt16 dx = 0)
{
    HostEvent e;
    e.kind = HostEventKind::wheel;
    e.h = p.h;
    e.v = p.v;
    e.wheelDy = dy;
    e.wheelDx = dx;
    HostPostEvent(e);
}

inline void simple(HostEventKind kind)
{
    HostEvent e;
    e.kind = kind;
    HostPostEvent(e);
}

// A fresh headless screen, no windows, an empty queue.
inline void fresh()
{
    setenv("TOVANO_HOST", "headless", 1);
    HostStartDriver("headless");
    HostEvent e;
    while (Host()->nextEvent(&e, 0)) {
    }
    QDScreenInit(1280, 800);
    WMResetForTesting();
    EventsResetForTesting();
}

// Takes events until one of `mask` comes (null events skipped); false after
// `tries` calls without one.
inline bool next(EventMask mask, EventRecord *e, int tries = 50)
{
    for (int i = 0; i < tries; i++)
        if (WaitNextEvent(mask, e, 0, nullptr))
            return true;
    return false;
}

}  // namespace host_script
