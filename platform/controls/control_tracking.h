// Finding controls under the mouse, tracking presses, keys and the keyboard
// focus (the calls are declared in controls.h).
#pragma once

#include "platform/controls/controls.h"
