// The nickname window on the headless host over a fresh store: nicknames put
// into the store's list, the window driven by posted clicks, keys and drags
// through the shell's event loop, and "Nic" read back by an independent
// python3 reader (nic_reader.py).
#pragma once

#include <string>
#include <vector>

#include "platform/drag/drag.h"
#include "shell/tool_window_records.h"
#include "store/nicknames.h"
#include "store_fixture.h"

class NicknameTest : public StoreTest {
public:
    WinNicRfc *Rfc() const;
    void SnapNow(const std::string &name);

protected:
    void SetUp() override;
    void TearDown() override;

    // A nickname appended to the store's list (addresses parsed as written).
    Nic *Add(const std::string &name, const std::vector<std::string> &addresses = {}, const char *note = nullptr);
    // Opens the window and pumps; its record.
    WindowRef Open();
    static void Pump();
    static void Key(UInt8 character, UInt16 keyCode = 0, UInt16 modifiers = 0);
    static void Type(const std::string &utf8);
    // A click at a point of the window's port (local coordinates).
    void Click(Point local, UInt16 modifiers = 0);
    void DoubleClick(Point local);
    // A press at `from`, the mouse through a few steps to `to`, release.
    void Drag(Point from, Point to);
    Point Global(Point local) const;
    // The centre of a row's name and of its icon, the centre of a pane.
    Point RowName(SInt32 row) const;
    Point RowIcon(SInt32 row) const;
    Point Pane(SInt16 pane) const;
    // The text a pane holds, as its instance has it.
    std::string PaneText(SInt16 pane) const;
    // Names of the store's list, in order.
    std::vector<std::string> Names() const;
    // Closes the window (which writes "Nic").
    void Close();

    // What nic_reader.py finds in "Nic": one entry per nickname.
    struct Address {
        std::string text, display, address;
        std::string decoded;  // the text with its encoded words decoded (email.header)
    };
    struct Entry {
        std::string name, note;
        bool menu = false;
        std::vector<Address> addresses;
    };
    std::vector<Entry> ReadNic();
    // What email.utils.getaddresses finds in a line (display, address).
    std::vector<Address> GetAddresses(const std::string &line);
    // nic_reader.py's place of the window in "._Nic": W, U and S lines.
    std::vector<std::string> ReadPlace();
    // Writes the screen around the window as <build>/screenshots/tool/<name>.png.
    // (SnapNow, above, does the same without handling pending events first,
    // as inside a drag.)
    void Snap(const std::string &name);
    // UTF-8 text as Shift_JIS, through iconv, and back.
    static std::string Sjis(const std::string &utf8);
    static std::string Utf8(const std::string &sjis);

    WindowRef window_ = nullptr;
    UInt8 bitsB_[4] = {};
};

// The nickname file's reader (nic_reader.py) run with `args`; its output
// lines.  Fails the test when it cannot be run or fails.
std::vector<std::string> NicPython(const std::vector<std::string> &args);
