// An imported address-book text file, over any bytes: read into a fresh
// nickname list as the import job reads it.  Any answer is allowed; every
// line must stay in its buffer, every name fit its 255 bytes, and nothing
// read may leak.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/file_streams.h"
#include "fuzz_files.h"
#include "fuzz_store.h"
#include "platform/files/files.h"
#include "store/nicknames.h"
#include "store/settings_lists.h"
#include "transfer/nickname_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    FuzzSpoolPath();
    const std::string path = FuzzTempDir() + "/nicknames.txt";
    if (!FuzzWriteFile(path, data, size))
        std::abort();
    FSSpec spec;
    if (PathToFSSpec(path.c_str(), &spec) != noErr)
        std::abort();
    PavFio *fio = PavFioOpn(&spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
    if (!fio)
        std::abort();
    NicGbl nic{0, PavLstNew(0)};
    global_nic = &nic;
    (void)ThrCmdImpNicNic_read(fio);  // a stop keeps the nicknames before it, walked below
    (void)PavFioCls(fio);  // a read stream
    for (const PavLstEmt *e = nic.list->head; e; e = e->next) {
        const auto *n = static_cast<const Nic *>(e->data);
        if (n->note)
            (void)std::string(n->note);
    }
    PavLstFre(nic.list, FleNicFreLstEmt, 0);
    global_nic = nullptr;
    return 0;
}
