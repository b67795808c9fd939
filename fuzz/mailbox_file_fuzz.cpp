// The mailbox file "Mbx": the bytes written as the spool's mailbox file of a
// private store and read into fresh trees.  Any answer is allowed; nothing
// may read outside the file's fields or leak what a damaged file left half
// read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/error_codes.h"
#include "fuzz_files.h"
#include "fuzz_store.h"
#include "store/general_state.h"
#include "store/mailbox_file.h"
#include "store/mailboxes.h"
#include "store/spool_folder.h"

namespace {

// The mailbox file of a private store.
std::string MbxPath() { return FuzzSpoolPath() + "/Mbx"; }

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
    if (err != 0 && err != kErrOpenRead && err != kErrRead && err != kErrMemory)
        std::abort();
    FleMbxGblFre();
    return 0;
}
