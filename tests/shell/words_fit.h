// Whether every word of a window fits it: each control's texts measured in
// the font the control is drawn in, against the room its kind gives them
// (ControlTextsCut), and each control that shows standing inside the
// window.  For the tests that open the windows and dialogs of each set-up.
#pragma once

#include <string>
#include <vector>

#include "platform/windows/windows.h"

namespace words_fit {

// What does not fit in `window`, one line each (texts in UTF-8), led by
// `where`.  Controls without a size (not laid out yet) are left out.
std::vector<std::string> Faults(WindowRef window, const std::string &where);

// The faults as one text, for a test's message.
std::string Told(const std::vector<std::string> &faults);

}  // namespace words_fit
