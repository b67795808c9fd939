// Making the menu bar once at start-up: the bar of the user's language, the
// submenus with their texts, the label colours, every dynamic menu built from
// the store, and the commands and shortcuts of the static items.
#pragma once

#include "platform/toolbox_types.h"

// 0; 1 when the menu bar resource is missing (nothing is installed then).
// With the system's application menu (the desktop's own Preferences and Quit),
// the File menu loses its Preferences, Quit and the line between them and the
// Apple menu its second item.  The help book needs no registration here: help
// opens in the desktop's browser.
[[nodiscard]] SInt16 MnuInt();
