/*
 * Runs a test's body on a job thread while the calling thread keeps the event loop going.
 * RunNetJob hands over a pointer to the NetJob, which NetJobBody gets back through the window, so
 * the NetJob must outlive the thread.
 */
#include "tests/transfer/net_job.h"

#include <chrono>

#include "tests/shell/window_loop.h"
#include "transfer/tcp_connection.h"

namespace {

struct NetJobData {
    OtpAsySsn ssn;
    NetJob *job;
};

void *NetJobBody(void *param)
{
    auto window = static_cast<WindowRef>(param);
    NetJob *job = static_cast<NetJobData *>(WinPgsJob(window))->job;
    job->body(window);
    OtpAsyCls(window);
    (void)ThrJobEnd(window, ThrJobEndOrd::closeOnly);  // closing alone saves nothing: always 0
    // Set last, so the waiting loop sees the end only after the window is closed.
    job->finished = true;
    return nullptr;
}

}  // namespace

bool RunNetJob(NetJob &job, int seconds)
{
    NetJobData data{};
    data.job = &job;
    job.window =
        ThrJobNew(job.mode, job.mode == kPgsModSnd ? kPgsLayStd : kPgsLayNet, 0, &data, sizeof data, NetJobBody);
    if (!job.window)
        return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!job.finished && std::chrono::steady_clock::now() < deadline) {
        window_loop::run(1);
        job.mainPasses++;
        // The job may have ended during this pass, so finished is tested again before the window
        // is used.
        if (!job.finished && job.onPass)
            job.onPass(job.window);
    }
    return job.finished;
}

std::string LocalServer(unsigned port) { return "127.0.0.1:" + std::to_string(port); }
