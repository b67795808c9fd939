// A store with the shell's Finder services replaced by recording ones, a
// scratch folder, and a way to run the independent tools (python3, base64,
// hexbin, unar, lsar, perl) that judge what the attachment code writes.
#pragma once

#include <string>
#include <vector>

#include "store_fixture.h"

// What the recording Finder services saw.
struct ShellCalls {
    UInt32 flagCalls = 0;
    UInt16 flags = 0;
    UInt32 dateCalls = 0;
    UInt32 created = 0, modified = 0, backedUp = 0;
    std::vector<std::string> trashed;  // names of the files moved to the Trash
};

class AttachmentTest : public StoreTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A folder of the test's own (removed with the store).
    std::string Scratch() const { return config_ + "/scratch"; }
    std::string TempPath() const { return SpoolPath() + "/Temporary"; }
    // The names of the files in "Temporary" (sidecars left out).
    std::vector<std::string> TempFiles() const;
};

const ShellCalls &Calls();
// Installs the recording Finder services (forgetting what they saw), and
// takes them away.
void ShellRecorderIns();
void ShellRecorderRmv();

// Runs `command` through /bin/sh with `input` on its standard input; false
// when it could not be run or exited nonzero.  `out` gets its output.  Only
// fixed commands of the tests and paths of the test's own folders go there.
bool RunTool(const std::string &command, const std::string &input, std::string *out);
// Whether a program is on the PATH.
bool HaveTool(const char *name);
std::string Str(const std::vector<unsigned char> &v);
