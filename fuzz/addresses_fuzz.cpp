// Address lists from mail headers split and parsed, in the Roman and the
// Japanese script (the first input byte picks), with and without nickname
// expansion through a small address book, also as a field a user writes
// (a line end parting addresses), each entry judged as a mailbox or not;
// then the one-address parser on the NUL-terminated text.  Entries are interned for the life of the process, so
// the inputs are kept short.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/addresses.h"
#include "foundation/text_settings.h"
#include "platform/system/system.h"

namespace {

// Every bare word that starts with "nick" names the same two addresses.
const PavLst *Nicknames(ConstStr255Param name)
{
    static PavLst *book = nullptr;
    if (!book) {
        book = PavLstNew(0);
        const char text[] = "Ann <ann@example.org>, bob@example.org";
        if (AdsPar(book, text, SInt32(sizeof text - 1), 0) != 0)
            std::abort();
    }
    if (name[0] >= 4 && std::string(reinterpret_cast<const char *>(name + 1), 4) == "nick")
        return book;
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    SetSystemLanguage((data[0] & 1) ? langJapanese : langEnglish);
    const UInt8 expand = (data[0] >> 1) & 1;
    global_txt_cfg.nicknameAddresses = Nicknames;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);

    PavLst *list = PavLstNew(0);
    if (AdsPar(list, text.data(), SInt32(text.size()), expand) != 0)
        std::abort();
    for (PavLstEmt *e = list->head; e; e = e->next) {
        const AdsEnt *a = static_cast<const AdsEnt *>(e->data);
        if (!a || !a->text || !a->address)
            std::abort();
    }
    PavLstFre(list, PavLstFreEmt, 0);

    list = PavLstNew(0);
    if (AdsParLns(list, text.data(), SInt32(text.size()), expand) != 0)
        std::abort();
    for (PavLstEmt *e = list->head; e; e = e->next) {
        const AdsEnt *a = static_cast<const AdsEnt *>(e->data);
        if (!a || !a->text || !a->address)
            std::abort();
        // A mailbox has exactly one "@" in its bare address, and never a
        // line end.
        if (AdsIssMbx(a) && (std::string(a->address).find_first_of("\r\n") != std::string::npos ||
                             std::string(a->address).find('@') == std::string::npos))
            std::abort();
    }
    PavLstFre(list, PavLstFreEmt, 0);

    const AdsEnt *one = AdsParOne(text.c_str());
    if (one && (!one->text || !one->address))
        std::abort();
    return 0;
}
