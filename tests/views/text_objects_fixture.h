// A compose-like window on the headless host for the text-view tests: panes
// (text-engine instances) whose owner is the window, the objects' handlers
// installed from the window globals, clicks and drags dispatched to the pane
// under the mouse.  Also a private desktop (a recording xdg-open, the Trash,
// a desktop folder) and a store whose "Temporary" folder receives exports.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/text_engine/text_engine.h"
#include "platform/windows/windows.h"
#include "tests/shell/desktop_stand_in.h"
#include "tests/shell/shell_fixture.h"
#include "views/contents_objects.h"
#include "tests/common/files.h"

namespace objects_test {

// The panes of the test windows, by window.
struct Pane {
    WindowRef window;
    WEReference we;
};

class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window (global content rectangle) with the record of a compose window.
    WindowRef NewWindow(const Rect &bounds, const char *title);
    // A pane of the window at local `r`, with undo and drags, every object
    // type's handlers installed.
    WEReference NewPane(WindowRef window, const Rect &r);
    // Closes a window as a compose window does: the closing mark, then its
    // panes disposed of, then the window.
    void CloseWindow(WindowRef window);

    // Runs the loop until the events are consumed.
    void Pump();

    // The folders of the private desktop.
    std::string Temporary() const;
    std::string Desktop() const { return desk.root + "/Desktop"; }
    std::string TrashFiles() const { return desk.root + "/data/Trash/files"; }
    // The path an FSSpec names.
    static std::string PathOf(const FSSpec &spec);
    // The files in a folder (sidecars left out), sorted.
    static std::vector<std::string> Files(const std::string &folder);

    // A fixture part made by part_fixtures.py.
    struct Fixture {
        std::string part, data, rsrc;
        SInt16 kind = 0, encoding = 0;
        UInt32 headerLength = 0, bodyLength = 0;
        UInt8 noHeader = 0;
        std::string name;
        bool hasRsrc = false;
    };
    Fixture Load(const std::string &name) const;
    // Inserts the part as a 'Cnts' object at the selection, as the read
    // window's parser does; the object.
    WEObjectReference InsertPart(WEReference we, const Fixture &f, OSType creator = FOUR_CHAR_CODE("????"),
                                 OSType type = FOUR_CHAR_CODE("????"));

    SInt16 gbl = ShellGblOnce();  // before the desk, which sets its own folders
    ShellDesk desk;
    std::string fixtures;  // the folder part_fixtures.py wrote
};

using test_common::ReadAll;
std::string ReadRsrc(const FSSpec &spec);
std::string TextOf(WEReference we);
// The global point at the middle of the object's character.
Point ObjectPoint(WEReference we, SInt32 offset);

}  // namespace objects_test
