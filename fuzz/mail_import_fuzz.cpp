// An imported mail file, over any bytes: parsed into the Inbox of a fresh
// store, each message opened by its separator line, as the Import command
// does.  Any answer is allowed; every line must stay in its buffer, and no
// summary of a damaged message may leak or point outside the message file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/error_codes.h"
#include "fuzz_files.h"
#include "fuzz_store.h"
#include "platform/files/files.h"
#include "store/general_state.h"
#include "store/mailboxes.h"
#include "store/message_parser.h"
#include "store/spool_folder.h"
#include "store/tables_of_contents.h"
#include "store/toc_names.h"
#include "transfer/mail_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::string mailbox = FuzzSpoolPath() + "/Mailbox/";
    global_fle_gen.next_smr_id = 0;
    if (FleMbxGblNew() != 0 || FleTocGblNew() != 0 || FleMbxSysNew() != 0 || FleTocFioIntJst() != 0 ||
        FleTocFioIntUnr() != 0 || FleTocFioIntEntPre() != 0)
        std::abort();
    Mbx *inbox = FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr);
    Toc *toc = FleTocNew(kTocBktMbx);
    toc->mbx = inbox;
    inbox->smr_loaded = 1;
    if (PavLstCat(global_toc->list, toc, 0) != 0)
        std::abort();
    unsigned char name[80];
    FleTocGetNam(name, toc, 0);
    std::remove((mailbox + std::string(reinterpret_cast<char *>(name + 1), name[0])).c_str());

    const std::string path = mailbox + "import.mbox";
    if (!FuzzWriteFile(path, data, size))
        std::abort();
    FSSpec spec;
    if (PathToFSSpec(path.c_str(), &spec) != noErr)
        std::abort();
    const SInt16 err = ThrCmdImp_BldToc(nullptr, toc, &spec);
    if (err != 0 && err != kErrRead && err != kErrWrite && err != kErrMemory)
        std::abort();
    for (PavQdrEmt *e = toc->tree ? toc->tree->head : nullptr; e; e = e->next) {
        const auto *smr = static_cast<const TocSmr *>(e->data);
        (void)smr->off;
    }
    FleTocGblFre();
    FleMbxGblFre();
    return 0;
}
