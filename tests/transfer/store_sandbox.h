// The store a receive or send test works on: a temporary folder standing for
// the user's configuration folder, and the store's records made anew in it.
#pragma once

#include <string>

// Makes the folder (its name from `stem`), points XDG_CONFIG_HOME at it, makes
// the store's records and reads its mailbox list; `*root` is the folder.  A
// step that fails fails the test (check HasFatalFailure()).
void StoreSandboxOpen(const char *stem, std::string *root);
// Frees the store's records, leaves empty ones for the next test and removes
// the folder.
void StoreSandboxClose(const std::string &root);
