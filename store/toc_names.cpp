// Base names of message files and table-of-contents files.
#include "store/toc_names.h"

#include <cstring>

namespace {

const char *FleTocSysNam_core(UInt16 id)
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

void FleTocGetNam(unsigned char *name, const Toc *toc, Boolean withSuffix)
{
    if (!name || !toc || !toc->mbx)
        return;
    const Mbx *mbx = toc->mbx;
    size_t n;
    if (const char *sys = FleTocSysNam_core(mbx->id)) {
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
