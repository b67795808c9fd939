#include "shell/quit_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "platform/events/events.h"
#include "platform/threads/io_poll.h"

namespace {

// The signal that asked to quit (0: none yet).  Written by the handler, on
// whatever thread the signal lands; lock-free, so safe to touch there.
std::atomic<int> sig_qut_got{0};
static_assert(std::atomic<int>::is_always_lock_free);
int sig_qut_pipe[2] = {-1, -1};
// Whether the loop has taken the request (main thread only).
bool sig_qut_taken;

void SigQutHdl(int signo)
{
    if (sig_qut_got.exchange(signo) != 0) {
        // The quit the first signal started is still running: whoever sent
        // this one wants the process gone now.  Nothing is saved or undone.
        static const char kLine[] = "tovano: ended at once by a second signal\n";
        [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
        ::_exit(SigQutSts(signo));
    }
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(sig_qut_pipe[1], &byte, 1);
    errno = saved;
}

// The pipe became readable: empties it and wakes the event loop, which may
// be sleeping in the background, with an event it ignores.
void SigQutLopWak(int fd, short, void *)
{
    char bytes[16];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
    (void)PostEvent(diskEvt, 0);  // a kind the event mask leaves out is dropped, as intended
}

}  // namespace

int SigQutSts(int signo) { return 128 + signo; }

bool SigQutHdlIns()
{
    static int done = -1;  // -1 not yet; else the answer of the first call
    if (done >= 0)
        return done != 0;
    done = 0;
    if (::pipe2(sig_qut_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        sig_qut_pipe[0] = sig_qut_pipe[1] = -1;
        return false;
    }
    struct sigaction action {};
    action.sa_handler = SigQutHdl;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes elsewhere in the program go on as if
    // nothing had happened.
    action.sa_flags = SA_RESTART;
    bool all = true;
    sigset_t mine;
    sigemptyset(&mine);
    for (int signo : {SIGTERM, SIGHUP, SIGINT}) {
        all = ::sigaction(signo, &action, nullptr) == 0 && all;
        sigaddset(&mine, signo);
    }
    // A signal that came while whoever started the program held it back
    // (blocked across the exec) is taken now, by the handler.
    done = ::sigprocmask(SIG_UNBLOCK, &mine, nullptr) == 0 && all;
    return done != 0;
}

bool SigQutIns()
{
    static bool polled = false;
    const bool handled = SigQutHdlIns();
    if (sig_qut_pipe[0] < 0)
        return false;
    if (!polled) {
        if (IOPollAdd(sig_qut_pipe[0], POLLIN, SigQutLopWak, nullptr) != noErr)
            return false;
        polled = true;
    }
    return handled;
}

bool SigQutPol(bool quitting)
{
    if (sig_qut_taken && !quitting) {
        // The quit was cancelled: the program goes on, and a later signal
        // starts a quit of its own.
        sig_qut_taken = false;
        sig_qut_got.store(0);
    }
    if (!sig_qut_taken && sig_qut_got.load() != 0) {
        sig_qut_taken = true;
        return true;
    }
    return false;
}
