// The XDG base folders.
#include "platform/services/xdg_dirs.h"

#include <cstdlib>

namespace {

std::string FromEnvironment(const char *variable, const char *underHome)
{
    const char *value = getenv(variable);
    // The standard has relative paths ignored, so only a leading slash counts. Without a usable
    // HOME the result starts at the root, as in /.config.
    if (value && value[0] == '/')
        return value;
    const char *home = getenv("HOME");
    return std::string(home && home[0] ? home : "") + underHome;
}

}  // namespace

std::string XdgConfigHome() { return FromEnvironment("XDG_CONFIG_HOME", "/.config"); }

std::string XdgDataHome() { return FromEnvironment("XDG_DATA_HOME", "/.local/share"); }
