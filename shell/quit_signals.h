// The signals that end a session (SIGTERM from a logout or kill, SIGHUP
// when the terminal goes, SIGINT from Ctrl-C) quit the program the way the
// Quit command does.  The handler only records the signal and writes a
// byte into a pipe that the I/O poll watches, which wakes the event loop;
// the loop then takes the request and runs the ordinary quit.  A second
// signal while that quit runs ends the process at once.
#pragma once

// Installs the handlers and the pipe, and unblocks the three signals, so
// that one held back before the program ran is taken at once.  Needs
// nothing else of the program: the program calls it from the first moment
// its own code runs (before its static objects are made).  A signal that
// comes before the event loop runs waits for its first pass.  Once is
// enough; a later call does nothing.  False when the pipe or a handler
// cannot be set up (the signals then keep their default action).
[[nodiscard]] bool SigQutHdlIns();

// SigQutHdlIns() if it was not called yet, then the watch of the pipe that
// wakes the event loop.  Once is enough; a later call does nothing.  False
// when something of it cannot be set up.
[[nodiscard]] bool SigQutIns();

// Polled by the event loop at each pass with whether the program is
// quitting: true once for a signal that asks the program to quit.  When a
// quit a signal started was cancelled since (a question about a draft was
// answered Cancel), the next signal asks again instead of ending the
// process at once.
bool SigQutPol(bool quitting);

// The status a second signal ends the process with: 128 plus the signal's
// number, as a shell reports a process a signal ended.
int SigQutSts(int signo);
