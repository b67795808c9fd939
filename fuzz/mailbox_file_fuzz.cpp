// The mailbox file "Mbx": the bytes written as the spool's mailbox file of a
// private store and read into fresh trees.  Any answer is allowed; nothing
// may read outside the file's fields or leak what a damaged file left half
// read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "fuzz_files.h"
#include "store/general_state.h"
#include "store/mailbox_file.h"
#include "store/mailboxes.h"
#include "store/spool_folder.h"

namespace {

// A store in the private folder, made once.
std::string MbxPath()
{
    static const std::string path = [] {
        const std::string config = FuzzTempDir() + "/config";
        if (::mkdir(config.c_str(), 0700) != 0)
            std::abort();
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        global_fle_gen = FleGen{};
        if (FleGblNew() != 0 || FleMbxGblNew() != 0 || FleDirInt() != 0)
            std::abort();
        return config + "/TovanoSpool/Mail Spool/Mbx";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::string path = MbxPath();
    if (!FuzzWriteFile(path, data, size))
        std::abort();
    if (FleMbxGblNew() != 0)
        std::abort();
    global_fle_gen.next_smr_id = 0;
    const SInt16 err = FleMbxFioRed();
    if (err != 0 && err != 5 && err != 7 && err != 48)
        std::abort();
    FleMbxGblFre();
    return 0;
}
