#include "views/saved_text.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "foundation/error_codes.h"
#include "foundation/mbox_lines.h"
#include "foundation/user_text.h"
#include "store/header_originals.h"
#include "store/message_scripts.h"
#include "store/header_conversion.h"
#include "store/preferences.h"
#include "views/display_parser.h"

namespace {

// Where the written text goes, and the stretches it makes.
struct SavOut {
    PavFio *out;
    std::vector<FleUsrRng> *ranges;
};

[[nodiscard]] SInt16 SavPut(const char *bytes, SInt32 length, SInt16 source, void *ref)
{
    auto *to = static_cast<SavOut *>(ref);
    if (length <= 0)
        return 0;
    UInt32 count = UInt32(length);
    if (PavFioWrt(to->out, &count, bytes) != noErr || count != UInt32(length))
        return kErrWrite;
    if (to->ranges) {
        // A stretch in the same text as the one before only lengthens it.
        if (!to->ranges->empty() && to->ranges->back().source == source)
            to->ranges->back().length += UInt32(length);
        else
            to->ranges->push_back(FleUsrRng{UInt32(length), source});
    }
    return 0;
}

[[nodiscard]] SInt16 SavRed(PavFio *in, UInt32 count, std::string *into)
{
    into->resize(count);
    UInt32 got = count;
    if (count && (PavFioRed(in, &got, into->data()) != noErr || got != count))
        return kErrRead;
    return 0;
}

// The length of the store's separator line that opens the header (0 when
// there is none).
UInt32 SeparatorLength(const std::string &header)
{
    const size_t end = header.find('\r');
    if (end == std::string::npos)
        return 0;
    const std::string line = header.substr(0, end);
    return TxtIssDvd(line.c_str(), nullptr) ? UInt32(end + 1) : 0;
}

// Whether a header line is one of the fields that say how the body is
// encoded: true of nothing in a file where the body is written decoded.
bool MimeField(const std::string &header, size_t at, size_t end)
{
    for (const char *name : {"MIME-Version:", "Content-Type:", "Content-Transfer-Encoding:"}) {
        const size_t n = std::strlen(name);
        if (end - at >= n && FleMsgFndIsv(header.data() + at, 0, SInt32(n), name) == 0)
            return true;
    }
    return false;
}

// The header without those fields (and the lines that continue them).
std::string WithoutMimeFields(const std::string &header)
{
    std::string out;
    out.reserve(header.size());
    bool dropping = false;
    for (size_t at = 0; at < header.size();) {
        const size_t cr = header.find('\r', at);
        const size_t end = cr == std::string::npos ? header.size() : cr + 1;
        const bool continued = at < end && (header[at] == ' ' || header[at] == '\t') && end - at > 1;
        dropping = continued ? dropping : MimeField(header, at, end);
        if (!dropping)
            out.append(header, at, end - at);
        at = end;
    }
    return out;
}

}  // namespace

SInt16 MalSavTxt(const TocSmr *smr, PavFio *in, PavFio *out, std::vector<FleUsrRng> *ranges)
{
    std::string header, body;
    if (SInt16 err = SavRed(in, smr->head, &header))
        return err;
    if (SInt16 err = SavRed(in, smr->bd, &body))
        return err;
    const bool japanese = FleTocSmrIssJpn(smr);
    SavOut to{out, ranges};
    // The header as stored, less the lines that keep originals.
    const std::string kept = FleHedOrgCut(header.data(), SInt32(header.size()));
    const SInt16 text = japanese ? SInt16(kUsrTxtSjs) : FleUsrTxtPrg();
    const bool decoded = global_prf && global_prf->red_mime != 0;
    // A body written decoded has no MIME structure left for those fields
    // to describe: the file says only what the window shows.
    const std::string written = decoded ? WithoutMimeFields(kept) : kept;
    if (SInt16 err = SavPut(written.data(), SInt32(written.size()), text, &to))
        return err;
    return MalShwBdy(smr, header, &body, SavPut, &to);
}

SInt16 MalShwBdy(const TocSmr *smr, const std::string &header, std::string *body, MalParShwFnc shown, void *ref)
{
    const bool japanese = FleTocSmrIssJpn(smr);
    const UInt32 length = UInt32(body->size());
    if (!global_prf || global_prf->red_mime == 0) {
        // The window shows the body undecoded.
        std::vector<FleUsrRng> stored;
        FleUsrMsgRng(header.data(), UInt32(header.size()), length, japanese, &stored);
        return length ? shown(body->data(), SInt32(length), stored.back().source, ref) : 0;
    }
    // The display parser reads the message's own fields (no separator line)
    // and a NUL-ended body it may decode in place.
    const UInt32 separator = SeparatorLength(header);
    const UInt8 plain = (smr->flags & kSmrFromMe) ? 1 : 0;
    body->push_back(0);
    return MalParShw(header.data() + separator, UInt32(header.size()) - separator, body->data(), length, plain,
                     japanese ? 1 : 0, shown, ref);
}
