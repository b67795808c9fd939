// Attachments from mail made back into files: the first byte chooses the
// BinHex decoder (even) or the AppleDouble decoder (odd; the next two bytes
// give the header part's length, the rest is the data part).  Any answer is
// allowed, but every file a decode leaves must be one it answered for, and
// the store's "Temporary" folder is empty again once that file is removed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

#include "fuzz_files.h"
#include "fuzz_store.h"
#include "store/attachment_decoders.h"
#include "store/general_state.h"
#include "store/spool_folder.h"

namespace {

// The "Temporary" folder of a private store.
const std::string &TemporaryPath()
{
    static const std::string path = FuzzSpoolPath() + "/Temporary";
    return path;
}

bool FolderEmpty(const std::string &path)
{
    DIR *d = opendir(path.c_str());
    if (!d)
        return false;
    bool empty = true;
    while (dirent *e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            empty = false;
    closedir(d);
    return empty;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 18)
        return 0;
    const std::string &temporary = TemporaryPath();
    FSSpec spec;
    std::memset(&spec, 0, sizeof spec);
    bool made = false;
    if ((data[0] & 1) == 0) {
        const SInt16 r = FleDecBhx(&spec, reinterpret_cast<const char *>(data + 1), UInt32(size - 1), 0);
        made = r == 0 || spec.parID != 0;
    } else {
        if (size < 3)
            return 0;
        size_t headerLength = size_t(data[1]) << 8 | data[2];
        if (headerLength > size - 3)
            headerLength = size - 3;
        ApdDec dec;
        std::memset(&dec, 0, sizeof dec);
        dec.file = &spec;
        const UInt8 *header = data + 3;
        SInt16 r = FleDecApdRsc(&dec, header, UInt32(headerLength));
        if (r == 0)
            r = FleDecApdDat(&dec, header + headerLength, UInt32(size - 3 - headerLength));
        FleDecApdEnd(&dec);
        // A failed AppleDouble decode leaves nothing.
        if (r != 0 && !FolderEmpty(temporary))
            std::abort();
        made = r == 0 && dec.created;
    }
    if (made)
        (void)FSpDelete(&spec);  // the target looks for memory faults, not for answers
    if (!FolderEmpty(temporary))
        std::abort();
    return 0;
}
