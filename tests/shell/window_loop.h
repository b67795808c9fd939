// A small event loop for the window tests: takes events from the Event
// Manager and hands them to the handler slots of the windows' records, the
// way the program's own loop does, and to the information dialogs.
#pragma once

#include "platform/events/events.h"
#include "shell/window_base.h"

#include <functional>
#include <vector>

namespace window_loop {

// A fresh headless screen, default settings and remembered places, no
// windows, no reports.
void fresh();
// Closes the information dialogs and progress windows still open, then every
// window.
void clear();
// Dispatches one event; false for a null event (the idle slots ran).
bool dispatch(const EventRecord &event);
// Runs the loop `passes` times (each pass lets the job threads run, then
// takes one event).
void run(int passes);
// Gives Inbox, Trash and Draft empty tables in memory, all their (no)
// summaries loaded, so that their folder windows open without files.
void tables();
// Writes the screen as screenshots/<name>.png under the build folder.
void screenshot(const char *name);

// The screen's colour at a global point as 0xRRGGBB (the screen flushed
// first).  Screenshot tests read what they drew through these.
UInt32 screen_pixel(SInt16 h, SInt16 v);
// How many pixels of a global rectangle the predicate accepts.
int count_pixels(const Rect &r, const std::function<bool(UInt32)> &accept);
// The pixels of a global rectangle, row by row, as 0xRRGGBB.
std::vector<UInt32> grab(const Rect &r);
// The number of pixels of a global rectangle that are exactly `rgb`.
int count_colour(const Rect &r, const RGBColor &rgb);

}  // namespace window_loop
