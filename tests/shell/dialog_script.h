// Helpers for tests of the shell's modal dialogs on the headless host: a
// fixture with the interface language chosen and a hook that acts when a
// dialog is on screen, where to click an item, and a picture of a dialog.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/dialogs/dialogs.h"

namespace dialog_script {

// The centre of an item, in global coordinates.
Point centre(DialogRef dialog, DialogItemIndex item);
// Types UTF-8 text as an input method delivers it.
void type(const std::string &utf8);
// Hands the input posted so far to the front dialog, as its modal loop
// would, without taking item hits: typed text shows before a picture.
void settle();
// Writes the dialog and a margin around it as
// <build>/screenshots/dialogs/<name>.png.
void snap(DialogRef dialog, const std::string &name);
// The same for any window: <build>/screenshots/<folder>/<name>.png, with a
// margin of `margin` pixels around its frame.
void snapWindow(WindowRef window, const std::string &folder, const std::string &name, SInt16 margin = 16);
// Beeps counted by the headless host so far.
long beeps();

// Each test starts on a fresh headless screen with the English interface,
// no dialog hook and no leftover input; the language is put back after.
class Fixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The interface language (0, 1000 or 2000); Japanese also makes the
    // system script Japanese, so that typed text is Shift_JIS.
    void language(UInt16 base);
    // What the next dialogs do once on screen (dialog, id without base).
    void onShown(std::function<void(DialogRef, SInt16)> proc);
    // How many dialogs were shown.
    int shown = 0;
};

}  // namespace dialog_script
