// A small event loop for the window tests: takes events from the Event
// Manager and hands them to the handler slots of the windows' records, the
// way the program's own loop does, and to the information dialogs.
#pragma once

#include "platform/events/events.h"
#include "shell/window_base.h"
#include "tests/shell/screen_probe.h"

#include <string>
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
// Runs the program's own dispatch (EvtSel: keys with Command go to the
// menus first) `passes` times, letting the job threads run between.
void runProgram(int passes);
// Disposes the menus MnuInt made, with the icons the menus' rebuilding gave
// their mailbox and window items.
void dropMenus();
// Gives Inbox, Trash and Draft empty tables in memory, all their (no)
// summaries loaded, so that their folder windows open without files.
void tables();
// fresh(), then a store of the system mailboxes (spool folder, mailbox and
// table lists) whose Inbox, Trash and Draft have empty tables (tables()).
void freshStore();
// Writes the screen as screenshots/<name>.png under the build folder.
void screenshot(const char *name);

// The screen probes (screen_probe.h) under this namespace too, where the
// window tests have always found them.
using screen_probe::count_colour;
using screen_probe::count_pixels;
using screen_probe::grab;
using screen_probe::Ink;
using screen_probe::ink;
using screen_probe::ink_text;
using screen_probe::screen_pixel;
using screen_probe::text_ink;

}  // namespace window_loop
