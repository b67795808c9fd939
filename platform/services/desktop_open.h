// Opening files and URLs with the desktop's opener, xdg-open.
//
// xdg-open is spawned directly (posix_spawnp with an argument vector, found
// on PATH), never through a shell, so no byte of a path or URL can change
// what is run.  The call does not wait for the opener: it answers once the
// opener has started, and a waiter thread reaps it when it ends, so the
// opener's own verdict (no application for that type) is not reported.
#pragma once

#include "platform/toolbox_types.h"

#include <cstddef>

// Opens an existing item by absolute path.  fnfErr when the item does not
// exist, paramErr for a path that is not absolute, and the spawn's failure
// (fnfErr when no xdg-open is installed, memFullErr, ioErr).
[[nodiscard]] OSErr DesktopOpenPath(const char *path);

// Opens a URL given as `length` bytes.  The text must be a URL: a scheme
// (a letter, then letters, digits, '+', '-', '.') and ':', with no space or
// control character; bytes above 0x7F are passed percent-encoded.
// paramErr otherwise; spawn failures as above.
[[nodiscard]] OSErr DesktopOpenURL(const char *url, size_t length);

// True when `text` of `length` bytes has the form of a URL as above.
bool DesktopLooksLikeURL(const char *text, size_t length);
