// The Process Manager for the program itself.
#include "platform/system/processes.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/host/host.h"

namespace {

// Answers the Process Manager's questions for a system with a single process, numbered kOurs.
// SameProcess, SetFrontProcess and GetProcessInformation test the caller's serial number with
// isOurs, which takes the kCurrentProcess alias as well as the fixed number. GetNextProcess keeps
// its place in the caller's serial number, so no state is held here between calls.
constexpr ProcessSerialNumber kOurs{0, 0x00010000};

bool isOurs(const ProcessSerialNumber *psn)
{
    return psn && psn->highLongOfPSN == 0 &&
           (psn->lowLongOfPSN == kCurrentProcess || psn->lowLongOfPSN == kOurs.lowLongOfPSN);
}

std::string programName()
{
    // getline drops the newline that ends the kernel's entry; if the file can't be opened, name
    // stays empty and the fallback is used.
    std::ifstream in("/proc/self/comm");
    std::string name;
    std::getline(in, name);
    return name.empty() ? "Tovano" : name;
}

}  // namespace

OSErr GetCurrentProcess(ProcessSerialNumber *psn)
{
    if (!psn)
        return paramErr;
    *psn = kOurs;
    return noErr;
}

OSErr GetFrontProcess(ProcessSerialNumber *psn) { return GetCurrentProcess(psn); }

OSErr GetNextProcess(ProcessSerialNumber *psn)
{
    if (!psn)
        return paramErr;
    // Any number other than kNoProcess ends the walk and rewinds the cursor, so a loop must stop
    // at procNotFound or it starts over.
    if (psn->highLongOfPSN == 0 && psn->lowLongOfPSN == kNoProcess) {
        *psn = kOurs;
        return noErr;
    }
    *psn = ProcessSerialNumber{0, kNoProcess};
    return procNotFound;
}

OSErr SameProcess(const ProcessSerialNumber *a, const ProcessSerialNumber *b, Boolean *result)
{
    if (!a || !b || !result)
        return paramErr;
    bool same =
        (isOurs(a) && isOurs(b)) || (a->highLongOfPSN == b->highLongOfPSN && a->lowLongOfPSN == b->lowLongOfPSN);
    *result = same;
    return noErr;
}

OSErr SetFrontProcess(const ProcessSerialNumber *psn)
{
    if (!psn)
        return paramErr;
    if (!isOurs(psn))
        return procNotFound;
    Host()->requestAttention();
    return noErr;
}

OSErr GetProcessInformation(const ProcessSerialNumber *psn, ProcessInfoRec *info)
{
    // The caller sets processInfoLength and processName beforehand, since both are read here.
    if (!psn || !info || info->processInfoLength != sizeof(ProcessInfoRec))
        return paramErr;
    if (!isOurs(psn))
        return procNotFound;
    if (info->processName) {
        std::string name = programName();
        // A Str31 is a length byte and up to 31 characters, so the caller's buffer needs 32 bytes.
        size_t n = std::min<size_t>(name.size(), 31);
        info->processName[0] = UInt8(n);
        std::memcpy(info->processName + 1, name.data(), n);
    }
    info->processNumber = kOurs;
    info->processType = FOUR_CHAR_CODE("APPL");
    info->processSignature = FOUR_CHAR_CODE("Qvut");
    info->processMode = 0;
    info->processLocation = nullptr;
    long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    double total = pages > 0 && page > 0 ? double(pages) * double(page) : 0;
    double used = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        long size = 0, resident = 0;
        if (std::fscanf(f, "%ld %ld", &size, &resident) == 2)
            used = double(resident) * double(page);
        std::fclose(f);
    }
    // The field has 32 bits: 16 GiB of memory is given as 0xFFFFFFFF, and the free figure below is
    // held to that same ceiling.
    info->processSize = UInt32(std::min(total, double(0xFFFFFFFFu)));
    info->processFreeMem = UInt32(std::clamp(total - used, 0.0, double(info->processSize)));
    info->processLauncher = ProcessSerialNumber{0, kSystemProcess};
    info->processLaunchDate = 0;
    // Sixty ticks a second: 1500 ms gives 90.
    info->processActiveTime = UInt32(HostMilliseconds() * 60ull / 1000ull);
    info->processAppSpec = nullptr;
    return noErr;
}
