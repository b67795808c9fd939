// Runs test code as the body of a network job: a real progress window and
// job thread made through the job frame, the main thread running the event
// loop of the window tests meanwhile.
#pragma once

#include <functional>
#include <string>

#include "transfer/jobs.h"

struct NetJob {
    std::function<void(WindowRef)> body;
    UInt32 mode = kPgsModRcv;
    bool finished = false;
    long mainPasses = 0;  // passes the main loop made while the job ran
    // Called on the main thread after every pass while the job runs.
    std::function<void(WindowRef)> onPass;
    WindowRef window = nullptr;
};

// Starts the job and runs the loop until it has ended (its window closed) or
// `seconds` have passed; true when it ended.
bool RunNetJob(NetJob &job, int seconds = 90);

// "127.0.0.1:port".
std::string LocalServer(unsigned port);
