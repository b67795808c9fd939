// The words a control cannot hold: each text it draws on one line measured
// in the font it is drawn in, against the room its kind gives that text
// (what drawing cuts with an ellipsis), and the words of a static text
// against its box.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/controls.h"

struct ControlTextCut {
    std::string text;  // as the control holds it (its script's bytes, or UTF-8)
    SInt16 width;      // what the text needs, in pixels
    SInt16 room;       // what the control gives it
};

// The texts of `control` that do not fit: the title of a push button, check
// box, radio button, group box or bevel button, a popup's title and the
// item it shows, a tab's name, wider than their room; a static text's
// word wider than its box, or its lines taller than the box (the height is
// the room then).  Empty when everything fits, and for the other kinds.
std::vector<ControlTextCut> ControlTextsCut(ControlRef control);

// How much wider a popup must be to show each item of its menu whole when
// chosen (the enabled items that are not lines: a heading is never chosen),
// measured as it draws the chosen item; 0 when every item fits, and for the
// other kinds.
SInt16 ControlPopupShortfall(ControlRef control);
