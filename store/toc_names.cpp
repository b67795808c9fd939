// Base names of message files and table-of-contents files.
#include "store/toc_names.h"

#include <cstdio>
#include <cstring>

#include "store/spool_folder.h"

namespace {

// This limit includes the suffix: 18 cut bytes, 9 of tag and 4 of ".toc" make exactly 31.
constexpr size_t kTocFilNamMax = 31;
// The cut base of a long name, '#', eight hex digits.
constexpr size_t kTocFilNamCut = 18;

// The result becomes part of file names on disk, so a change here would leave existing files of
// long names unfound. The multiplication is meant to wrap at 32 bits.
UInt32 FleTocFilHshFnv(const unsigned char *bytes, size_t n)
{
    UInt32 h = 2166136261u;  // FNV-1a
    for (size_t i = 0; i < n; i++) {
        h ^= bytes[i];
        h *= 16777619u;
    }
    return h;
}

const char *FleTocSysNamOf(UInt16 id)
{
    switch (id) {
    case kMbxIdnInbox: return "_Inbox";
    case kMbxIdnDraft: return "_Draft";
    case kMbxIdnTrash: return "_Trash";
    case kMbxIdnEntire: return "_Entire";
    case kMbxIdnJustRcvd: return "_JustRcvd";
    case kMbxIdnUnread: return "_Unread";
    case kMbxIdnFound: return "_Found";
    case kMbxIdnRelated: return "_Related";
    default: return nullptr;
    }
}

}  // namespace

// On a NULL table or mailbox the buffer stays untouched, so callers set `name[0]` to 0 beforehand.
// The largest result takes 1 + 63 + 4 = 68 bytes.
void FleTocGetNam(unsigned char *name, const Toc *toc, Boolean withSuffix)
{
    if (!name || !toc || !toc->mbx)
        return;
    const Mbx *mbx = toc->mbx;
    size_t n;
    if (const char *sys = FleTocSysNamOf(mbx->id)) {
        n = std::strlen(sys);
        std::memcpy(name + 1, sys, n);
    } else {
        n = mbx->name[0] > 63 ? 63 : mbx->name[0];
        std::memcpy(name + 1, mbx->name + 1, n);
    }
    if (withSuffix) {
        std::memcpy(name + 1 + n, kTocNamSfx + 1, kTocNamSfx[0]);
        n += kTocNamSfx[0];
    }
    name[0] = static_cast<unsigned char>(n);
}

void FleTocFilNamBas(ConstStr63Param base, Boolean withSuffix, Str63 name)
{
    name[0] = 0;
    if (!base)
        return;
    const size_t length = base[0] > 63 ? 63 : base[0];
    const size_t suffix = withSuffix ? kTocNamSfx[0] : 0;
    size_t n = length;
    // The suffix counts in this choice: a 29-byte base stays whole without it but is cut with it,
    // as 33 exceeds 31.
    if (n + suffix > kTocFilNamMax) {
        char tag[10];
        // The hash covers the whole base, so names alike in their first 18 bytes still get
        // differing tags, barring a hash collision. The tenth byte of `tag` is the NUL, which is
        // not copied.
        std::snprintf(tag, sizeof tag, "#%08X", unsigned(FleTocFilHshFnv(base + 1, length)));
        // May come out below 18, so that a two-byte character is not split.
        n = FleNamCutLen(base + 1, kTocFilNamCut);
        std::memcpy(name + 1, base + 1, n);
        std::memcpy(name + 1 + n, tag, 9);
        n += 9;
    } else {
        std::memcpy(name + 1, base + 1, n);
    }
    if (withSuffix)
        std::memcpy(name + 1 + n, kTocNamSfx + 1, suffix);
    name[0] = UInt8(n + suffix);
}

void FleTocFilNam(const Toc *toc, Boolean withSuffix, Str63 name)
{
    name[0] = 0;
    if (!toc || !toc->mbx)
        return;
    unsigned char base[80];
    base[0] = 0;
    FleTocGetNam(base, toc, 0);
    FleTocFilNamBas(base, withSuffix, name);
}
