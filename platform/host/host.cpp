// Choosing and holding the host driver, and the posted-event queue.
#include "platform/host/host.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/host/headless_driver.h"
#include "platform/host/sdl2_driver.h"

namespace {

// Holds the one current driver and the queue of posted events, both shared by the functions below.
// Host starts a driver on first use, HostStartDriver swaps it, and HostStop drops the driver and
// the queue together. Drivers draw from the queue through HostTakePostedEvent.
std::unique_ptr<HostDriver> g_driver;
std::deque<HostEvent> g_posted;
const auto g_start = std::chrono::steady_clock::now();

std::unique_ptr<HostDriver> make(const char *name)
{
    if (name && std::strcmp(name, "sdl2") == 0)
        return Sdl2Driver::open();
    if (name && std::strcmp(name, "headless") == 0)
        return std::make_unique<HeadlessDriver>();
    return nullptr;
}

bool display_present()
{
    const char *x = std::getenv("DISPLAY");
    const char *w = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (w && *w);
}

}  // namespace

HostDriver *HostStart()
{
    if (g_driver)
        return g_driver.get();
    const char *forced = std::getenv("TOVANO_HOST");
    // Another value of the variable is ignored, and the display test decides.
    if (forced && (std::strcmp(forced, "headless") == 0 || std::strcmp(forced, "sdl2") == 0))
        g_driver = make(forced);
    else if (display_present())
        g_driver = make("sdl2");
    // Reached with no display and also when SDL could not open, so the result is never null.
    if (!g_driver)
        g_driver = std::make_unique<HeadlessDriver>();
    return g_driver.get();
}

HostDriver *HostStartDriver(const char *name)
{
    // The new driver is built before the old one is destroyed, so a failure leaves the old one
    // running. Posted events survive the swap.
    std::unique_ptr<HostDriver> d = make(name);
    if (!d)
        return nullptr;
    g_driver = std::move(d);
    return g_driver.get();
}

HostDriver *Host() { return g_driver ? g_driver.get() : HostStart(); }

void HostStop()
{
    g_driver.reset();
    g_posted.clear();
}

void HostPostEvent(const HostEvent &event)
{
    HostEvent e = event;
    // Zero means not yet stamped; a time set by the caller is kept.
    if (!e.timestampMs)
        e.timestampMs = HostMilliseconds();
    g_posted.push_back(std::move(e));
}

bool HostTakePostedEvent(HostEvent *event)
{
    if (g_posted.empty())
        return false;
    *event = std::move(g_posted.front());
    g_posted.pop_front();
    return true;
}

UInt32 HostMilliseconds()
{
    // The count wraps to 0 after about 49.7 days, so compare times by unsigned subtraction.
    return UInt32(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start).count());
}
