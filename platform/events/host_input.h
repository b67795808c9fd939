// Host input: turns the host driver's events into the Event Manager's state
// (mouse, button, key map, modifiers, foreground) and queue entries.
//
// Host events are taken one at a time, so that a tracking loop sees every
// position of a drag the host reported, in order.
#pragma once

#include <string>

#include "platform/events/events.h"
#include "platform/host/host.h"

// Takes one host event (waiting at most timeoutMs for it) and applies it.
// True when one was taken.
bool HostInputPumpOne(UInt32 timeoutMs);
// For tracking loops: takes one host event, waiting a little for it on an
// interactive host.  A headless host that has run out of input while the
// button is down releases it (a mouse-up is queued at the mouse location), so
// that a loop over StillDown ends when a test's posted input does.
void HostInputPumpTracking();

void HostInputMouse(Point *where);
bool HostInputButton();
void HostInputKeys(KeyMap keys);
EventModifiers HostInputModifiers();
bool HostInputForeground();
void HostInputReset();

// The character a key gives on the US layout, for key presses that bring no
// text (Command and Control combinations): letters lower case, or upper case
// with Shift; with Control the control character.  0 when the key has none.
UInt8 HostInputCharForKey(UInt16 keyCode, EventModifiers modifiers);

// Converts UTF-8 text to a script's bytes (Roman text as roman_text.h reads
// it, or Shift_JIS for smJapanese; the system script's when `script` is
// negative); characters without a code there are dropped, and added to *lost
// (when given) in UTF-8, each once.
std::string HostInputTextToScript(const std::string &utf8, std::string *lost = nullptr, ScriptCode script = -1);
// Adds the UTF-8 character `c` to the list `lost` unless it holds it.
void HostInputAddLost(const std::string &c, std::string *lost);

// ---- the queue side, in events.cpp
void EventsQueueFromHost(const EventRecord &event);
void EventsHostQuit();
void EventsHostComposition(const char *utf8, SInt32 start, SInt32 length);
// The script typed text (`utf8`, NULL when not known) goes into now: the
// receiver's (see HostInputHandlers::textScript), else the system script.
ScriptCode EventsHostTextScript(const char *utf8 = nullptr);
void EventsHostFileDrop(const char *path, Point where);
void EventsHostDrop(HostEventKind kind, const char *text, Point where);
void EventsHostForeground(bool foreground);
void EventsHostScreenResized();
WindowRef EventsWindowAt(Point where);
bool EventsQueueHasMouseUp();
// Whether key-down or auto-key events wait in the queue.
bool EventsQueueHasKeys();
