/*
 * Holds one file name and length in a static record that each set overwrites and each query
 * compares against.
 */
#include "store/message_file_ends.h"

#include <string>

#include "store/toc_names.h"

namespace {

// The file's name as its table names it, and its clean length (-1: none).
struct FleMsgEndKnw {
    std::string name;
    long length = -1;
};

// Holds a copied name, not the Toc pointer, so nothing here dangles when a table is freed.
FleMsgEndKnw known;

std::string FleMsgEndKey(const Toc *toc)
{
    Str63 name;
    FleTocFilNam(toc, 0, name);
    return std::string(reinterpret_cast<const char *>(name + 1), name[0]);
}

}  // namespace

void FleMsgFioEndSet(const Toc *toc, long length)
{
    const bool noted = toc && toc->mbx && length >= 0;
    known.name = noted ? FleMsgEndKey(toc) : std::string();
    known.length = noted ? length : -1;
}

bool FleMsgFioEndIss(const Toc *toc, long length)
{
    // After a set at 500, lengths -1 and 500 match and 501 does not; the name is built last, only
    // when needed.
    return known.length >= 0 && toc && toc->mbx && (length < 0 || length == known.length) &&
           known.name == FleMsgEndKey(toc);
}
