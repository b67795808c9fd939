// Addresses of a received header line read as they came and written back as
// a reply writes them, in both scripts, or as their senders' own words; the outgoing header encoders over
// the same text as an address list and as a plain value; and a message's
// header block made from it (the input's first byte picks the field that
// holds it): no line of the block may be only white space, none may end
// without CR LF, and nothing may read or write outside the input or the
// buffers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/memory/memory.h"
#include "platform/system/script.h"
#include "store/composed_documents.h"
#include "store/element_scripts.h"
#include "store/header_addresses.h"
#include "store/header_originals.h"
#include "transfer/header_words.h"
#include "transfer/outgoing_headers.h"

namespace {

void Block(const std::string &value, SInt16 kind, SInt16 script)
{
    Weg *doc = PavLstNew(0);
    if (!doc)
        return;
    const char *name = kind == kWegTo ? "To:" : "Subject:";
    WegEmt *title = FleWegNew(SInt16(kind - 1), 1, 0);
    WegEmt *field = FleWegNew(kind, 0, 0);
    if (!title || !field || PtrToHand(name, &title->text, long(std::strlen(name))) != noErr ||
        PtrToHand(value.data(), &field->text, long(value.size())) != noErr)
        std::abort();
    FleWegSptSet(field, script);
    if (PavLstCat(doc, title, 0) || PavLstCat(doc, field, 0))
        std::abort();
    Handle block = nullptr;
    if (ThrCmdSndBlk(doc, false) || ThrCmdSndWrd(doc, kSndChrLtn) || ThrCmdSndBlk(doc, true) ||
        ThrCmdSndCrl(doc) || ThrCmdSndHedBlk(doc, &block))
        std::abort();
    const std::string out(*block, size_t(GetHandleSize(block)));
    DisposeHandle(block);
    FleWegFreAll(doc);
    // Every line ends in CR LF; only the last (the header's end) is empty,
    // and none is only blanks.
    size_t at = 0;
    for (;;) {
        const size_t end = out.find("\r\n", at);
        if (end == std::string::npos)
            std::abort();
        const std::string line = out.substr(at, end - at);
        if (line.find_first_of("\r\n") != std::string::npos)
            std::abort();
        if (end + 2 == out.size()) {
            if (!line.empty())
                std::abort();
            break;
        }
        if (line.find_first_not_of(" \t") == std::string::npos)
            std::abort();
        at = end + 2;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 14)
        return 0;
    const UInt8 pick = data[0];
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);

    (void)FleHedOrgAdr(text.data(), SInt32(text.size()), (pick & 8) != 0);
    for (const FleHedAdr &a : FleHedAdrPar(text))
        for (SInt16 script : {smRoman, smJapanese}) {
            const std::string written = FleHedAdrTxt(a, script);
            // What a reply writes reads back as one address with the same
            // bare address, unless the address itself holds what parts one.
            if (a.address.find_first_of(",;:<>\"()\\ \t\r\n") == std::string::npos &&
                a.address.find("=?") == std::string::npos && !a.address.empty()) {
                const std::vector<FleHedAdr> again = FleHedAdrPar(written);
                if (again.size() != 1 || again[0].address != a.address)
                    std::abort();
            }
        }

    // A name's own words, when kept, are printable ASCII words parted by
    // single blanks, and written before the address they read back as the
    // same name, words and address.
    for (const FleHedAdr &a : FleHedAdrPar(text)) {
        if (a.words.empty())
            continue;
        if (a.words.front() == ' ' || a.words.back() == ' ' || a.words.find("  ") != std::string::npos)
            std::abort();
        for (char c : a.words)
            if (UInt8(c) < 0x20 || UInt8(c) > 0x7E)
                std::abort();
        if (!a.address.empty() && a.address.find_first_of(",;:<>\"()\\ \t\r\n") == std::string::npos &&
            a.address.find("=?") == std::string::npos) {
            const std::vector<FleHedAdr> again = FleHedAdrPar(a.words + " <" + a.address + ">");
            if (again.size() != 1 || again[0].name != a.name || again[0].words != a.words ||
                again[0].address != a.address)
                std::abort();
        }
    }

    const bool address = pick & 1;
    (void)ThrCmdSndMimLtn(text, address, pick >> 4, (pick & 2) != 0);
    (void)ThrCmdSndMimSjs(text, address, pick >> 4);
    (void)ThrCmdSndMimJis(text, address, pick >> 4);
    Block(text, address ? kWegTo : kWegSubject, (pick & 4) ? smJapanese : smRoman);
    return 0;
}
