#include "shell_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string config_dir;

void RemoveConfigDir()
{
    std::error_code ec;
    if (!config_dir.empty())
        std::filesystem::remove_all(config_dir, ec);
}

}  // namespace

SInt16 ShellGblOnce()
{
    static const SInt16 result = [] {
        // Start-up reads settings (Internet Config) from the preferences
        // folder: give the tests their own, removed at the exit.
        std::string dir = std::filesystem::temp_directory_path() / "tovano-shell-test-XXXXXX";
        if (char *made = mkdtemp(dir.data())) {
            config_dir = made;
            setenv("XDG_CONFIG_HOME", made, 1);
            std::atexit(RemoveConfigDir);
        }
        return GblInt();
    }();
    return result;
}
