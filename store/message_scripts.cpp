// Which of the store's text is Shift_JIS.
#include "store/message_scripts.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/japanese_text.h"
#include "platform/files/files.h"
#include "platform/system/script.h"
#include "store/header_conversion.h"
#include "store/mailboxes.h"
#include "store/message_files.h"
#include "store/mime_parts.h"
#include "store/preferences.h"

namespace {

// A stored header is read whole up to this size; beyond it only its start.
constexpr UInt32 kFleMsgJpnHedCap = 1u << 20;

bool FleMsgIssJpnCst(SInt16 charset) { return charset == kCstJis || charset == kCstEuc || charset == kCstSjs; }

// Whether a Content-Type field that begins a line of text[0, length) names
// a Japanese charset.
bool FleMsgCtyAnyJpn(const char *text, UInt32 length)
{
    const char *limit = text + length;
    const char *value;
    const char *end;
    for (const char *from = text;
         from < limit && FleMsgFldVal(from, SInt32(limit - from), "content-type", false, &value, &end); from = end) {
        SInt16 charset = kCstNon;
        (void)FleMsgAnaPrtTyp(value, SInt32(end - value), 1, &charset);
        if (FleMsgIssJpnCst(charset))
            return true;
    }
    return false;
}

// The bytes of a message the test needs: its header (up to the cap) and the
// start of its body.  False when the message file cannot be read.
bool FleMsgJpnRed(const TocSmr *smr, std::string *header, std::string *body)
{
    FSSpec spec;
    SInt16 ref = 0;
    if (!FleMsgFioSpc(smr->owner, &spec) || FSpOpenDF(&spec, fsRdPerm, &ref) != noErr)
        return false;
    bool ok = SetFPos(ref, fsFromStart, long(smr->off)) == noErr;
    auto read = [&](std::string *out, UInt32 n) {
        out->resize(n);
        long count = long(n);
        const OSErr err = n ? FSRead(ref, &count, out->data()) : OSErr(noErr);
        if ((err != noErr && err != eofErr) || count < 0)
            return false;
        out->resize(size_t(count));
        return true;
    };
    // A header cut short is a message that cannot be read.
    const UInt32 head = std::min(smr->head, kFleMsgJpnHedCap);
    ok = ok && read(header, head) && header->size() == head;
    if (ok && head == smr->head)
        ok = read(body, std::min(smr->bd, kFleMsgJpnScn));
    (void)FSClose(ref);  // opened for reading: nothing to write back
    return ok;
}

}  // namespace

bool FleMsgIssJpnDcl(const char *header, UInt32 headerLength, const char *body, UInt32 bodyLength)
{
    if (!header)
        return false;
    SInt16 charset = kCstNon;
    const SInt16 kind = FleMsgAnaPrtTyp(header, SInt32(headerLength), 0, &charset);
    if (FleMsgIssJpnCst(charset))
        return true;
    const bool nested = kind == kCtsMltMix || kind == kCtsMltRel || kind == kCtsMltAlt || kind == kCtsMsg822;
    return nested && body && FleMsgCtyAnyJpn(body, std::min(bodyLength, kFleMsgJpnScn));
}

bool FleTocSmrIssJpn(const TocSmr *smr)
{
    if (FleTxtCstGet() == kPrfChrJpn)
        return true;
    if (!smr || FleTocSmrIssNod(smr) || (smr->flags & kSmrDraft) || !smr->owner || !smr->owner->mbx ||
        smr->owner->mbx->id == kMbxIdnDraft)
        return false;
    if (!(smr->flags & kSmrSjsKnown)) {
        std::string header, body;
        if (!FleMsgJpnRed(smr, &header, &body))
            return false;  // asked again next time
        const bool japanese = FleMsgIssJpnDcl(header.data(), UInt32(header.size()), body.data(), UInt32(body.size()));
        // The answer is a cache of what the message file says, kept in bits
        // that are never written: the summary itself does not change.
        auto *cache = const_cast<TocSmr *>(smr);
        cache->flags = (cache->flags & ~kSmrSjs) | kSmrSjsKnown | (japanese ? UInt32(kSmrSjs) : 0u);
    }
    return (smr->flags & kSmrSjs) != 0;
}

bool FleTocSmrTxtIssJpn(const TocSmr *smr, const char *text)
{
    return text && KnjIssSjs(text, SInt32(std::strlen(text))) && FleTocSmrIssJpn(smr);
}

SInt16 FleTocSmrTxtSpt(const TocSmr *smr, const char *text)
{
    const bool draft = smr && !FleTocSmrIssNod(smr) &&
                       ((smr->flags & kSmrDraft) || (smr->owner && smr->owner->mbx && smr->owner->mbx->id == kMbxIdnDraft));
    if (draft) {
        if (!(smr->flags & kSmrSptKnown))
            return GetScriptManagerVariable(smSysScript) == smJapanese ? smJapanese : smRoman;
        // The subject's text, or a piece of it (the list may leave out a
        // leading "[list]"); any other text is the address's.
        const char *subject = smr->subj;
        const bool isSubject = text && subject && text >= subject && text <= subject + std::strlen(subject);
        return (smr->flags & (isSubject ? kSmrSubSjs : kSmrAdrSjs)) ? smJapanese : smRoman;
    }
    if (GetScriptManagerVariable(smSysScript) == smJapanese)
        return smJapanese;
    return FleTocSmrTxtIssJpn(smr, text) ? smJapanese : smRoman;
}
