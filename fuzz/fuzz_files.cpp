#include "fuzz_files.h"

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <unistd.h>

namespace {

int RemoveEntry(const char *path, const struct stat *, int, struct FTW *) { return ::remove(path); }

struct TempDir {
    std::string path;
    TempDir()
    {
        // In memory where the system offers it: the store syncs what it
        // writes, which on a disk would slow every run down.
        char shm[] = "/dev/shm/tovano-fuzz-XXXXXX";
        char tmp[] = "/tmp/tovano-fuzz-XXXXXX";
        const char *made = mkdtemp(shm);
        if (!made)
            made = mkdtemp(tmp);
        if (!made)
            std::abort();
        path = made;
    }
    ~TempDir() { nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }
};

}  // namespace

const std::string &FuzzTempDir()
{
    static TempDir dir;
    return dir.path;
}

bool FuzzWriteFile(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}
