/*
 * Counts allocations and tells the caller which to fail. MemFalSet arms the switch, MemFalNow
 * decides for each allocation in scope, and MemFalNewNow puts a second gate in front of it.
 */
#include "platform/memory/allocation_failures.h"

#include <atomic>

namespace {

std::atomic<UInt32> fail_at{0};  // 0: off
std::atomic<bool> fail_onward{false};
std::atomic<UInt32> counted{0};
std::atomic<UInt32> failed{0};
std::atomic<bool> new_too{false};
std::atomic<bool (*)()> in_scope{nullptr};

}  // namespace

void MemFalSet(UInt32 nth, bool onward)
{
    fail_at = 0;
    counted = 0;
    failed = 0;
    fail_onward = onward;
    // Stored last, so a thread that sees the new number also sees the cleared counts.
    fail_at = nth;
}

UInt32 MemFalCnt() { return counted; }
UInt32 MemFalHit() { return failed; }

bool MemFalNow()
{
    const UInt32 at = fail_at;
    if (at == 0)
        return false;
    if (bool (*scope)() = in_scope; scope && !scope())
        return false;
    const UInt32 n = ++counted;
    if (n == at || (n > at && fail_onward)) {
        ++failed;
        return true;
    }
    return false;
}

void MemFalNewSet(bool on) { new_too = on; }

void MemFalScopeSet(bool (*inScope)()) { in_scope = inScope; }

bool MemFalNewNow() { return new_too && MemFalNow(); }
