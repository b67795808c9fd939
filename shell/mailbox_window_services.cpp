#include "shell/mailbox_window_services.h"

#include "shell/mailbox_window_records.h"
#include "store/toc_lookups.h"

namespace {

// Calls `test` on the summary of every selected element of the Draft table
// until it answers true; whether it did.
template <typename Test> bool WinFolDrfAnySel(Test test)
{
    Mbx *draft = FleMbxFndBid(kMbxIdnDraft, nullptr, nullptr);
    Toc *toc = draft ? FleTocFndBid(draft) : nullptr;
    if (!toc || !toc->tree)
        return false;
    PavQdr *level = toc->tree;
    PavQdrEmt *element = PavQdrGetHed(level);
    while (element) {
        if ((element->flags & kTocEmtSelected) && test(static_cast<const TocSmr *>(element->data)))
            return true;
        PavQdrGetNxtEmt(&level, &element, 1);
    }
    return false;
}

}  // namespace

UInt8 WinFolIssDel() { return WinFolDrfAnySel(FleTocSmrPgsInnSnd) ? 0 : 1; }

UInt8 WinFolIssSbl() { return WinFolDrfAnySel(FleTocSmrIssSbl) ? 1 : 0; }

UInt8 WinFolAllGarStt() { return 1; }
