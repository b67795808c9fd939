// The POP status file "Sts", over any bytes, read into a fresh list beside
// one account (so that old versions find a user name), then written when it
// read whole and read again.  Any answer is allowed; nothing may read
// outside a field, allocate what the file cannot hold, or leak the records
// a damaged file left read.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "fuzz_files.h"
#include "fuzz_store.h"
#include "store/accounts.h"
#include "store/pop_status.h"
#include "store/settings_lists.h"

namespace {

void FreshStatus()
{
    global_sts = static_cast<StsGbl *>(std::calloc(1, sizeof(StsGbl)));
    global_sts->list = PavLstNew(0);
}

void DropStatus()
{
    PavLstFre(global_sts->list, FleStsFreEmt, 0);
    std::free(global_sts);
    global_sts = nullptr;
}

bool Allowed(SInt16 err) { return err == 0 || err == kErrOpenRead || err == kErrRead || err == kErrMemory; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    if (!FuzzWriteFile(FuzzSpoolPath() + "/Sts", data, size))
        std::abort();
    global_aco = static_cast<AcoGbl *>(std::calloc(1, sizeof(AcoGbl)));
    global_aco->accounts = PavLstNew(0);
    Aco *aco = FleAcoNew(false);
    if (aco) {
        aco->txt[kAcoTxtPop] = strdup("pop.example.org");
        aco->txt[kAcoTxtUsr] = strdup("ann");
        if (PavLstCat(global_aco->accounts, aco, 0) != 0)
            std::abort();
    }
    FreshStatus();
    SInt16 err = FleStsFioRed();
    if (!Allowed(err))
        std::abort();
    if (err == 0) {
        global_sts->dirty = 1;
        err = FleStsFioWrt();
        if (err != 0)
            std::abort();
        DropStatus();
        FreshStatus();
        if (FleStsFioRed() != 0)
            std::abort();
    }
    DropStatus();
    FleAcoFreAll(global_aco->accounts);
    std::free(global_aco->accounts);
    std::free(global_aco);
    global_aco = nullptr;
    return 0;
}
