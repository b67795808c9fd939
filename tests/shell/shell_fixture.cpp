#include "shell_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

SInt16 ShellGblOnce()
{
    static const SInt16 result = [] {
        // The store's records look at the preferences folder only later, but
        // keep every test away from the user's own.
        std::string dir = std::filesystem::temp_directory_path() / "tovano-shell-test-XXXXXX";
        if (char *made = mkdtemp(dir.data()))
            setenv("XDG_CONFIG_HOME", made, 1);
        return GblInt();
    }();
    return result;
}
