#include "tool_windows/signature_names.h"

#include <cstdio>
#include <cstring>

#include "foundation/file_names.h"
#include "platform/system/script.h"
#include "shell/toolbox_wrappers.h"
#include "store/signatures.h"

namespace {

constexpr SInt16 kSigNewItm = 3;  // the default name of a new signature

// The longest prefix of `text` within `cap` bytes that ends on a whole
// character.
size_t SigNamCut(const std::string &text, size_t cap)
{
    if (text.size() <= cap)
        return text.size();
    size_t n = cap;
    if (n > 0 && CharacterByteType(text.data(), long(n - 1), smSystemScript) == smFirstByte)
        n--;
    return n;
}

Boolean SigNamFre(ConstStr255Param name, void *) { return name[0] <= kSigNamCap && FleSigChk(name, -1); }

}  // namespace

std::string SigNamFit(const std::string &text, size_t cap)
{
    std::string kept;
    kept.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        const SInt16 type = CharacterByteType(text.data(), long(i), smSystemScript);
        if (type == smSingleByte && text[i] == ':')
            continue;
        kept += text[i];
        if (type == smFirstByte && i + 1 < text.size())
            kept += text[++i];
    }
    kept.resize(SigNamCut(kept, cap));
    return kept;
}

void SigNamNew(Str255 out, ConstStr255Param base)
{
    std::string name;
    if (base && base[0])
        name.assign(reinterpret_cast<const char *>(base + 1), base[0]);
    else {
        Str255 fallback;
        StrGetIdx(fallback, kSigDefStrLst, kSigNewItm);
        name.assign(reinterpret_cast<const char *>(fallback + 1), fallback[0]);
    }
    // The number TxtNewNam reaches is at most one more than the signatures
    // there are; room is kept for it and the blank before it.
    const size_t count = global_sig && global_sig->list ? PavLstCnt(global_sig->list) : 0;
    char digits[24];
    const size_t room = size_t(std::snprintf(digits, sizeof digits, "%zu", count + 1)) + 1;
    name.resize(SigNamCut(name, kSigNamCap - room));
    out[0] = UInt8(name.size());
    std::memcpy(out + 1, name.data(), name.size());
    TxtNewNam(out, ' ', SigNamFre, nullptr);
}
