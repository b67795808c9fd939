// Alerts: 'ALRT' resources and their stages, the stop, note and caution
// icons, and alerts built from texts (the calls are declared in dialogs.h).
#pragma once

#include "platform/dialogs/dialogs.h"

// Paints the icon of an alert kind (0 stop, 1 note, 2 caution) in a 32 x 32
// rectangle of the current port.
void ALDrawIcon(SInt16 kind, const Rect &r);
