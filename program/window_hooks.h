// Fills the hook records through which the layers below the windows, and the
// windows among themselves, reach the folder, mailbox, read, compose,
// nickname, signature and filter windows.  The program calls it at start-up; so does every test
// that drives those paths, so that it runs them wired as the program is.
#pragma once

void WinHokIns();
