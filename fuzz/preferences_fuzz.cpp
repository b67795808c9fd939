// The settings files of "Mail Spool", over any bytes; the first byte
// chooses.  0: the preferences file's data fork "Pfs" (second block and
// shortcut table, every stored version).  1: the accounts file "Aco".  2:
// the resources of "Pfs": the main record 'RsmP' 128, the spelling
// application's alias 'alis' 128 and a folder window's place 'RsmW' of the
// Inbox, each holding a piece of the bytes, stored with the program's own
// resource writer and read back by the readers.  Any answer is allowed;
// nothing may read outside a field or leak what a damaged file left read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/error_codes.h"
#include "fuzz_files.h"
#include "fuzz_store.h"
#include "platform/memory/memory.h"
#include "store/accounts.h"
#include "store/key_table.h"
#include "store/mailboxes.h"
#include "store/preferences.h"
#include "store/preferences_file.h"
#include "store/settings_files.h"
#include "store/tables_of_contents.h"

namespace {

const unsigned char kPfsName[] = {3, 'P', 'f', 's'};

void FreshPreferences()
{
    global_prf = static_cast<PrfGbl *>(std::calloc(1, sizeof(PrfGbl)));
    global_pf2 = static_cast<Pf2Gbl *>(std::calloc(1, sizeof(Pf2Gbl)));
    global_key = static_cast<GblKeyEnt *>(std::calloc(kGblKeyCnt, sizeof(GblKeyEnt)));
    global_prf_sck = nullptr;
}

void DropPreferences()
{
    if (global_prf_sck)
        DisposeHandle(reinterpret_cast<Handle>(global_prf_sck));
    global_prf_sck = nullptr;
    std::free(global_prf);
    std::free(global_pf2);
    std::free(global_key);
    global_prf = nullptr;
    global_pf2 = nullptr;
    global_key = nullptr;
}

void ReadDataFork(const uint8_t *data, size_t size)
{
    if (!FuzzWriteFile(FuzzSpoolPath() + "/Pfs", data, size))
        std::abort();
    UInt32 version = 0;
    const SInt16 err = FlePrfFioRed(&version);
    if (err != 0 && err != kErrOpenRead && err != kErrRead)
        std::abort();
}

void ReadAccounts(const uint8_t *data, size_t size)
{
    if (!FuzzWriteFile(FuzzSpoolPath() + "/Aco", data, size))
        std::abort();
    global_aco = static_cast<AcoGbl *>(std::calloc(1, sizeof(AcoGbl)));
    global_aco->cmn = FleAcoCmnNew();
    global_aco->accounts = PavLstNew(0);
    const SInt16 err = FleAcoFioRed();
    if (err != 0 && err != kErrOpenRead && err != kErrRead && err != kErrMemory)
        std::abort();
    FleAcoQuoFre();
    FleAcoFreAll(global_aco->accounts);
    std::free(global_aco->accounts);
    FleAcoFreCmn(global_aco->cmn);
    std::free(global_aco);
    global_aco = nullptr;
}

// Stores one piece as a resource of "Pfs".
void Store(const uint8_t *data, size_t size, ResType type, SInt16 id)
{
    Handle h = NewHandle(Size(size));
    if (!h)
        std::abort();
    if (size)
        std::memcpy(*h, data, size);
    // A resource the file refuses is simply missing for the reader below.
    (void)FleSetRscSav(kPfsName, kPfsCrt, kPfsTyp, h, type, id, nullptr, FlePrfFioWrt);
    DisposeHandle(h);
}

void ReadResources(const uint8_t *data, size_t size)
{
    std::remove((FuzzSpoolPath() + "/Pfs").c_str());
    std::remove((FuzzSpoolPath() + "/._Pfs").c_str());
    if (size < 2)
        return;
    // Two bytes cut the rest into the three resources.
    const size_t rest = size - 2;
    const size_t a = rest ? data[0] % (rest + 1) : 0;
    const size_t b = rest - a ? data[1] % (rest - a + 1) : 0;
    const uint8_t *p = data + 2;
    Store(p, a, kPfsRscPrf, 128);
    Store(p + a, b, kPfsRscAli, 128);
    Store(p + a + b, rest - a - b, FOUR_CHAR_CODE("RsmW"), SInt16(kMbxIdnInbox));
    FlePrfRscRed();
    Mbx mbx{};
    mbx.id = kMbxIdnInbox;
    Toc toc{};
    toc.mbx = &mbx;
    Rect window, user;
    SInt32 scroll = 0;
    FleTocRscRed(&window, &user, &scroll, &toc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    FuzzSpoolPath();
    FreshPreferences();
    switch (data[0] % 3) {
    case 0: ReadDataFork(data + 1, size - 1); break;
    case 1: ReadAccounts(data + 1, size - 1); break;
    default: ReadResources(data + 1, size - 1); break;
    }
    DropPreferences();
    return 0;
}
