// The first stage of the program: the launch (one instance per store), the
// Toolbox basics and the global records, the check of what the system
// offers, the network, and the main event loop; then the shut-down.  The
// second stage, which reads the store, runs at the first launch event
// (shell/store_start.h).
#pragma once

#include "platform/toolbox_types.h"

// The environment check: kErrSystemTooOld for a system older than 7.1,
// kErrNoDragManager, kErrNoThreads, kErrNoAppearance, kErrNoTcp (no Open
// Transport with TCP), tested in that order; 0 when everything is there.
[[nodiscard]] SInt16 EnvChk();

// What the layers above the shell give the start: hooks they install once
// the global records exist (the text views, the mail jobs), and the start
// and end of the network.  Any member may be NULL.
struct ShlUpp {
    void (*install)();
    SInt16 (*netInt)();  // 0, or an error code that ends the program
    void (*netFin)();
};

// Runs the program: starts, runs the event loop until quitting is complete,
// shuts down and ends the process.  A start while another instance runs on
// the same store hands the command line's events over and ends at once
// (status 0); when neither can be done, or a start step fails (told on
// stderr as well as in an alert), the status is 1.
[[noreturn]] void ShlMan(int argc, char **argv, const ShlUpp &upper);

// Ends the process with `status`: stops listening for other instances,
// releases the store and closes the screen.  Used when the program refuses
// to go on and at the end of the shut-down.
[[noreturn]] void ShlExt(int status);

// The start steps after the launch and before the event loop (the global
// records, the event handlers, the services, the environment and the
// network).  0, or the code that was shown with the stop alert.  Tests run
// it in place of ShlMan.
[[nodiscard]] SInt16 ShlInt(const ShlUpp &upper);
// The network's end, as given to ShlInt (nothing when none).
void ShlNetFin();
