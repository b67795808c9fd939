// Process look-ups over the Process Manager and the launched applications.
#include "shell/process_lookups.h"

#include "foundation/debug_log.h"
#include "platform/system/system.h"

#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

// Finds running applications in two places: the Process Manager's walk, and a list of launched
// process ids with their creators, filled by PrcLauAdd. PrcGet asks the first and then, for type
// APPL only, the second; PrcSetFrt builds on its answer. The functions that use the list reap
// ended children first, so its entries are current at that moment. The memory reports rely on the
// Process Manager alone.
constexpr OSType kPrcTypAppl = FOUR_CHAR_CODE("APPL");

struct PrcLau {
    pid_t pid;
    OSType creator;
};

std::vector<PrcLau> &PrcLauLst()
{
    static std::vector<PrcLau> launched;
    return launched;
}

// Drops (and reaps) the launched applications that have ended.
void PrcLauRap()
{
    auto &list = PrcLauLst();
    // The index moves on only when nothing is erased, because erasing shifts the next entry into
    // place i.
    for (size_t i = 0; i < list.size();) {
        int status = 0;
        pid_t r = waitpid(list[i].pid, &status, WNOHANG);
        // With WNOHANG, 0 means the child still runs and stays listed; ECHILD means there is no
        // such child left to wait for, so its entry goes too.
        if (r == list[i].pid || (r < 0 && errno == ECHILD))
            list.erase(list.begin() + long(i));
        else
            i++;
    }
}

}  // namespace

UInt8 PrcGet(OSType processType, OSType creator, ProcessSerialNumber *psn)
{
    ProcessSerialNumber none{0, 0};
    if (psn)
        *psn = none;
    // kNoProcess makes GetNextProcess begin with the first process.
    ProcessSerialNumber walk{0, kNoProcess};
    while (GetNextProcess(&walk) == noErr) {
        ProcessInfoRec info{};
        info.processInfoLength = sizeof info;
        if (GetProcessInformation(&walk, &info) == noErr && info.processType == processType &&
            info.processSignature == creator) {
            if (psn)
                *psn = walk;
            return 1;
        }
    }
    if (processType != kPrcTypAppl)
        return 0;
    PrcLauRap();
    for (const PrcLau &l : PrcLauLst()) {
        if (l.creator == creator) {
            if (psn)
                *psn = ProcessSerialNumber{kPrcLauHigh, UInt32(l.pid)};
            return 1;
        }
    }
    return 0;
}

OSErr PrcSetFrt(OSType processType, OSType creator)
{
    ProcessSerialNumber psn;
    if (!PrcGet(processType, creator, &psn))
        return noErr;
    // The low word here is a Linux process id, which SetFrontProcess could not use.
    if (psn.highLongOfPSN == kPrcLauHigh)
        return noErr;
    return SetFrontProcess(&psn);
}

void PrcMemGet(UInt32 *size, UInt32 *freeMem)
{
    // Cleared first, so a failed query leaves zeros; either pointer may be null.
    if (size)
        *size = 0;
    if (freeMem)
        *freeMem = 0;
    ProcessSerialNumber self{0, kCurrentProcess};
    ProcessInfoRec info{};
    info.processInfoLength = sizeof info;
    if (GetProcessInformation(&self, &info) != noErr)
        return;
    if (size)
        *size = info.processSize;
    if (freeMem)
        *freeMem = info.processFreeMem;
}

void PrcDmpCur()
{
    UInt32 size = 0, freeMem = 0;
    PrcMemGet(&size, &freeMem);
    char line[64];
    std::snprintf(line, sizeof line, "%5ld KB / %5ld KB", long(freeMem / 1024), long(size / 1024));
    PavDbgPrt(line, 0);
}

void PrcDmp()
{
    ProcessSerialNumber walk{0, kNoProcess};
    while (GetNextProcess(&walk) == noErr) {
        Str31 name = {0};
        ProcessInfoRec info{};
        info.processInfoLength = sizeof info;
        // The name is written into this buffer, so the pointer must be set before the call.
        info.processName = name;
        if (GetProcessInformation(&walk, &info) != noErr)
            continue;
        char line[96];
        // A Pascal string has no terminator, so the precision limits what is read, to 31
        // characters at most.
        std::snprintf(line, sizeof line, "%9ld / %9ld : %.*s", long(info.processFreeMem), long(info.processSize),
                      int(name[0] > 31 ? 31 : name[0]), reinterpret_cast<const char *>(name + 1));
        PavDbgPrt(line, 0);
    }
}

void PrcLauAdd(long pid, OSType creator)
{
    PrcLauRap();
    try {
        PrcLauLst().push_back(PrcLau{pid_t(pid), creator});
    } catch (...) {
        // Not remembered: a later look-up launches the application again.
    }
}

UInt32 PrcLauCnt()
{
    PrcLauRap();
    return UInt32(PrcLauLst().size());
}
