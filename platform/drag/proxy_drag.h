// The drag of a window's proxy icon: the window's file, as a drag the
// program's windows can take.
#pragma once

// Registers the proxy drag with the Window Manager.
void PDStart();
