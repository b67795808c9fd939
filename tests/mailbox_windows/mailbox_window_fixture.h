// The mailbox window tests: a fresh headless screen and store (the system
// mailboxes and their tables, no mailbox-file state) for each test, the
// window's hooks installed, a tick clock the test moves, and the events
// dispatched by the shell's own routines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mailbox_windows/mailbox_window.h"

class MailboxWindowTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Sets the system's language (0 English, 1000 Japanese) and the fonts.
    void Language(UInt16 base);
    static Mbx *Box(UInt16 id);
    // Drops the store in memory and reads it back from its files, as a new
    // run would.
    static void Reload();
    // A user mailbox under `parent` (kMbxIdnTop: the top level), its table
    // read.
    Mbx *Add(const char *name, UInt16 parent = kMbxIdnTop);
    // Collapses or expands the level below the mailbox.
    void Expand(Mbx *mbx, bool open);
    // The mailbox window (opened when needed) and its record.
    WindowRef Window();
    WinMbxRfc *Rfc();
    // A point of the window (local) in global coordinates.
    Point Global(Point local);
    // The centre of a row's name or icon, global.
    Point NameOf(SInt32 row);
    Point IconOf(SInt32 row);
    // Takes and dispatches events as the main loop does, `passes` times.
    void Pump(int passes = 20);
    // A click that is never a double click with the one before.
    void Click(Point where);
    void Key(UInt8 character, UInt16 modifiers = 0, UInt16 keyCode = 0);
    // The test clock.
    static inline UInt32 now = 1000;
    // The text of the open name field; "" while it is closed.
    std::string Field();
    // The path of the mailbox file's resource fork (its AppleDouble sidecar).
    std::string SidecarPath();
    // What mbx_reader.py finds in "Mbx": each record's name and its parent's
    // id, in the file's order.
    std::vector<std::pair<std::string, UInt16>> Stored();
};
