// What the filter, signature and nickname windows' lists show on the
// screen, read back for their picture tests: each row's name in the
// application font, black on white, the selected row's name on a black box,
// and the separator line under every row (in colour 3 of the colour records
// while the window is active, colour 7 when not).
#pragma once

#include <string>
#include <vector>

#include "platform/windows/windows.h"

// Fails the test for each page row (from the top shown one) that does not
// show its name as above; `selected` is a page row or -1.
void ExpectToolRows(WindowRef window, const std::vector<std::string> &names, int selected);
