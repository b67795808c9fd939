// Linked into every test program that reaches the folder, mailbox, read or
// compose windows through the hooks of the layers below them: the hooks are
// filled before any test runs, by the call the program makes at its start, so
// each test (ctest runs them one per process) meets the windows wired as the
// program has them.
#include "program/window_hooks.h"

namespace {

const bool kWindowHooksInstalled = [] {
    WinHokIns();
    return true;
}();

}  // namespace
