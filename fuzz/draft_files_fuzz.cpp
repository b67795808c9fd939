// Draft and template files, over any bytes; the first byte chooses.  The
// file is read into a fresh document (a draft from an open stream with its
// stamps, a template through the template reader); a document that read
// whole is then written as message text, looked at as the send job does,
// and written again as a draft file that must read back.  Any answer is
// allowed on the way in; nothing may read outside a field, allocate what
// the file cannot hold, or leak what a damaged file left half read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "fuzz_files.h"
#include "fuzz_store.h"
#include "platform/files/files.h"
#include "store/draft_files.h"
#include "store/draft_text.h"
#include "store/message_documents.h"
#include "store/templates.h"

namespace {

FSSpec SpecOf(const std::string &path, bool empty)
{
    if (empty && !FuzzWriteFile(path, nullptr, 0))
        std::abort();
    FSSpec spec;
    if (PathToFSSpec(path.c_str(), &spec) != noErr)
        std::abort();
    return spec;
}

SInt16 ReadDraft(Weg *doc, const FSSpec &spec)
{
    PavFio *fio = PavFioOpn(&spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
    if (!fio)
        std::abort();
    UInt32 date = 0, tick = 0;
    const SInt16 err = FleWegFioRedRed(doc, fio, &date, &tick);
    (void)PavFioCls(fio);  // a read stream
    return err;
}

// Message text and the send job's look, then a draft file read back.
void UseDocument(const Weg *doc)
{
    const FSSpec text = SpecOf(FuzzTempDir() + "/text", true);
    PavFio *fio = PavFioOpn(&text, kPavFioBufferSize, 1, 0, nullptr, nullptr);
    if (!fio)
        std::abort();
    UInt32 headerBytes = 0, bodyBytes = 0;
    SInt16 err = FleWegDmp(fio, doc, &headerBytes, &bodyBytes, false);
    if (PavFioCls(fio) != noErr)
        std::abort();
    if (err != 0 && err != kErrMemory)
        std::abort();
    UInt32 attachmentBytes = 0, charset = 0;
    Boolean eightBit = false;
    FleWegAna(doc, &attachmentBytes, &eightBit, &charset);

    const FSSpec again = SpecOf(FuzzTempDir() + "/again", true);
    fio = PavFioOpn(&again, kPavFioBufferSize, 1, 0, nullptr, nullptr);
    if (!fio)
        std::abort();
    err = FleWegFioWrtCor(fio, doc, 1, 2);
    if (PavFioCls(fio) != noErr)
        std::abort();
    if (err != 0)
        std::abort();
    Weg *back = PavLstNew(0);
    if (ReadDraft(back, again) != 0)
        std::abort();
    FleWegFreAll(back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    FuzzSpoolPath();
    const std::string path = FuzzTempDir() + "/draft";
    if (!FuzzWriteFile(path, data + 1, size - 1))
        std::abort();
    const FSSpec spec = SpecOf(path, false);
    Weg *doc = PavLstNew(0);
    const SInt16 err = data[0] % 2 ? FleTepFioRed(doc, &spec) : ReadDraft(doc, spec);
    if (err != 0 && err != kErrOpenRead && err != kErrRead && err != kErrMemory)
        std::abort();
    if (err == 0)
        UseDocument(doc);
    FleWegFreAll(doc);
    return 0;
}
