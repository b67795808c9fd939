// Files and text dropped on the program from the desktop: each drop becomes
// one drag, delivered to the window under the drop point.
#pragma once

#include <string>

#include "platform/drag/drag.h"

// Text another program dropped, in UTF-8 as it gave it, beside its 'TEXT'
// in the system script.
constexpr FlavorType kDragFlavorTypeHostText = FOUR_CHAR_CODE("utf8");

// Registers with the Event Manager for the host's drop events.
void DDStart();
// Forgets a drop being collected (for tests).
void DDReset();

// The text of a dropped item in UTF-8 as the other program gave it, for a
// receiver that converts it by the script of the text it goes into rather
// than taking the 'TEXT' flavor (the system script's, which lost what that
// script lacks).  Taking it tells the drop that the receiver names what its
// script cannot hold: the drop then names nothing itself.  badDragFlavorErr
// when the item has no such text (a drag of this program's own),
// badDragRefErr for a drag that is gone, paramErr for a NULL `utf8`.
[[nodiscard]] OSErr GetDropHostText(DragRef drag, DragItemRef item, std::string *utf8);
