// The nicknames file "Nic", the signatures file "Sig" and mailto URLs: the
// first byte chooses, the rest is the file (or the URL).  A file is written
// as the spool's file of a private store and read into fresh lists; a URL
// fills a fresh document.  Any answer is allowed; nothing may read outside a
// field, allocate what the file cannot hold, or leak what a damaged file
// left half read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/error_codes.h"
#include "fuzz_files.h"
#include "fuzz_store.h"
#include "store/message_documents.h"
#include "store/nicknames.h"
#include "store/signatures.h"

namespace {

void ReadNicknames(const uint8_t *data, size_t size)
{
    if (!FuzzWriteFile(FuzzSpoolPath() + "/Nic", data, size))
        std::abort();
    NicGbl nic{0, PavLstNew(0)};
    global_nic = &nic;
    const SInt16 err = FleNicFioRed();
    if (err != 0 && err != kErrOpenRead && err != kErrRead && err != kErrMemory)
        std::abort();
    PavLstFre(nic.list, FleNicFreLstEmt, 0);
    global_nic = nullptr;
}

void ReadSignatures(const uint8_t *data, size_t size)
{
    if (!FuzzWriteFile(FuzzSpoolPath() + "/Sig", data, size))
        std::abort();
    SigGbl sig{0, PavLstNew(0)};
    global_sig = &sig;
    const SInt16 err = FleSigFioRed();
    if (err != 0 && err != kErrMemory)
        std::abort();
    PavLstFre(sig.list, FleSigFre, 0);
    global_sig = nullptr;
}

void FillFromUrl(const uint8_t *data, size_t size)
{
    const std::string url(reinterpret_cast<const char *>(data), size);
    Weg *doc = PavLstNew(0);
    const SInt16 err = FleWegNewNml(doc, url.c_str());
    if (err != 0 && err != kErrMemory)
        std::abort();
    FleWegFreAll(doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    switch (data[0] % 3) {
    case 0: ReadNicknames(data + 1, size - 1); break;
    case 1: ReadSignatures(data + 1, size - 1); break;
    default: FillFromUrl(data + 1, size - 1); break;
    }
    return 0;
}
