// The preferences set as a user sets them, for the tests of the windows
// that show them: Preferences opened, a page's tab, a box or a popup's item
// hit by posted clicks, OK clicked, every event handed to the program's own
// loop.
#pragma once

#include "platform/dialogs/dialogs.h"

namespace prefs_by_hand {

// Runs the program's loop until no event is waiting.
void pump();
// Opens Preferences (as its menu command does); null when it did not open.
DialogRef open();
// Clicks the tab of page `page` (1 to 8).
void tab(DialogRef dialog, SInt16 page);
// A posted click on an item: a box on its box, anything else at its centre.
void click(DialogRef dialog, SInt16 item, bool box = false);
// Presses a popup, moves down (or up) its open menu to `menuItem` and lets go.
void choose(DialogRef dialog, SInt16 item, SInt16 menuItem);
// The same for the item whose text is `name`; false when the menu has none.
bool choose(DialogRef dialog, SInt16 item, const char *name);
// Clicks OK: the settings in force, the windows refreshed.
void ok(DialogRef dialog);

}  // namespace prefs_by_hand
