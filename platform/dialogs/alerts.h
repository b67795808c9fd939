// Alerts: 'ALRT' resources and their stages, the stop, note and caution
// icons, and alerts built from texts (the calls are declared in dialogs.h).
#pragma once

#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"

// Paints the icon of an alert kind (0 stop, 1 note, 2 caution) in a 32 x 32
// rectangle of the current port.
void ALDrawIcon(SInt16 kind, const Rect &r);

// The text of each static text item of a dialog as it is drawn (its ^0..^3
// filled), in UTF-8, in item order.
std::vector<std::string> AlertTextsUTF8(DialogRef d);

// Called with every alert once it is drawn on the screen, before it takes
// its first event (the program logs its texts); NULL: none.
using AlertShownProc = void (*)(DialogRef alert);
void SetAlertShownProc(AlertShownProc proc);
