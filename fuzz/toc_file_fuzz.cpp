// The Inbox's table-of-contents file "_Inbox.toc", over any bytes, beside a
// fixed message file of two messages: read into a fresh store (a damaged
// file is rebuilt from the message file), saved when it loaded, and the
// saved file read again.  Any answer is allowed; nothing may read outside a
// field, allocate what the file cannot hold, or leak a half-read record.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/error_codes.h"
#include "fuzz_files.h"
#include "fuzz_store.h"
#include "platform/files/files.h"
#include "store/general_state.h"
#include "store/mailboxes.h"
#include "store/message_files.h"
#include "store/message_parser.h"
#include "store/tables_of_contents.h"
#include "store/toc_files.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"

namespace {

const char kMessages[] =
    "From ???@??? Tue Jul 01 10:00:00 2025\rFrom: Ann <ann@example.org>\rSubject: one\r"
    "Message-ID: <one@example.org>\r\rfirst body\r"
    "From ???@??? Wed Jul 02 11:30:00 2025\rFrom: Bob <bob@example.org>\rSubject: two\r"
    "In-Reply-To: <one@example.org>\r\rsecond body\r";

void FreshStore()
{
    global_fle_gen.next_smr_id = 0;
    if (FleMbxGblNew() != 0 || FleTocGblNew() != 0 || FleMbxSysNew() != 0 || FleTocFioIntJst() != 0 ||
        FleTocFioIntUnr() != 0 || FleTocFioIntEntPre() != 0)
        std::abort();
}

void DropStore()
{
    FleTocGblFre();
    FleMbxGblFre();
}

std::string PathOf(const FSSpec &spec)
{
    char path[1024];
    if (FSSpecToPath(&spec, path, sizeof path) != noErr)
        std::abort();
    return path;
}

bool Allowed(SInt16 err) { return err == 0 || err == kErrOpenRead || err == kErrRead || err == kErrCreate || err == kErrMemory; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    FuzzSpoolPath();
    FleTocFioIns();
    FreshStore();
    Mbx *inbox = FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr);
    if (!inbox)
        std::abort();
    inbox->thread = 0;
    Toc *probe = FleTocNew(kTocBktMbx);
    probe->mbx = inbox;
    FSSpec tocSpec, msgSpec;
    if (!FleTocFioSpc(probe, &tocSpec) || !FleMsgFioSpc(probe, &msgSpec))
        std::abort();
    FleTocSmrFreAll(probe, true);
    const std::string messages = kMessages;
    if (!FuzzWriteFile(PathOf(msgSpec), reinterpret_cast<const uint8_t *>(messages.data()), messages.size()) ||
        !FuzzWriteFile(PathOf(tocSpec), data, size))
        std::abort();

    SInt16 err = FleTocFioRed(inbox, nullptr, true, false);
    if (!Allowed(err))
        std::abort();
    if (Toc *toc = err == 0 ? FleTocFndBid(inbox) : nullptr) {
        err = FleTocFioWrt(toc);
        if (err != 0 && err != kErrMemory)
            std::abort();
        DropStore();
        FreshStore();
        inbox = FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr);
        inbox->thread = 0;
        if (!Allowed(FleTocFioRed(inbox, nullptr, true, false)))
            std::abort();
    }
    DropStore();
    return 0;
}
