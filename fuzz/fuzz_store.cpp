/*
 * Sets up the store on the first call and answers the same path afterwards; a failed set-up call
 * aborts.
 */
#include "fuzz_store.h"

#include <cstdlib>
#include <sys/stat.h>

#include "fuzz_files.h"
#include "store/general_state.h"
#include "store/spool_folder.h"

const std::string &FuzzSpoolPath()
{
    static const std::string path = [] {
        const std::string config = FuzzTempDir() + "/config";
        // An existing folder fails here too, so this must run only once.
        if (::mkdir(config.c_str(), 0700) != 0)
            std::abort();
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        global_fle_gen = FleGen{};
        if (FleGblNew() != 0 || FleDirInt() != 0)
            std::abort();
        return config + "/TovanoSpool/Mail Spool";
    }();
    return path;
}
