// Waiting a number of ticks.
#include "platform/system/delay.h"

#include <time.h>

#include "platform/system/date_time.h"

// Polls TickCount between 2 ms sleeps; the unsigned difference from start stays right when the
// counter wraps past zero.
void Delay(unsigned long numTicks, unsigned long *finalTicks)
{
    UInt32 start = TickCount();
    while (TickCount() - start < numTicks) {
        timespec t{0, 2 * 1000 * 1000};
        nanosleep(&t, nullptr);
    }
    if (finalTicks)
        *finalTicks = TickCount();
}
