#include "transfer/generated_headers.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "foundation/error_codes.h"
#include "platform/memory/memory.h"

namespace {

constexpr SInt16 kGenKinds[] = {kGenDate, kGenMessageId, kGenMimeVersion, kGenContentType, kGenEncoding, kGenMailer};

bool DomainByte(unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c == '!' || c == '.'; }

// Adds the field's title and contents (each unless present) and sets the
// value.  0 or kErrMemory.
[[nodiscard]] SInt16 AddField(Weg *doc, SInt16 kind, const std::string &value)
{
    if (!FleWegFndBid(doc, kind))
        if (SInt16 err = FleWegNewTtl(doc, kind, 0))
            return err;
    if (SInt16 err = FleWegNewCts(doc, SInt16(kind + 1), 0))
        return err;
    WegEmt *e = FleWegFndBid(doc, SInt16(kind + 1));
    if (!e)
        return kErrMemory;
    if (e->text)
        DisposeHandle(e->text);
    e->text = nullptr;
    if (PtrToHand(value.data(), &e->text, long(value.size())) != noErr) {
        e->text = nullptr;
        return kErrMemory;
    }
    return 0;
}

}  // namespace

const char *ThrCmdSndChrNam(SInt16 charset, Boolean eightBit)
{
    return charset == 2 ? "ISO-2022-JP" : charset == 3 ? "UTF-8" : charset == 1 && eightBit ? "ISO-8859-1" : "US-ASCII";
}

void ThrCmdSndHedDel(Weg *doc)
{
    for (SInt16 kind : kGenKinds)
        for (SInt16 k : {kind, SInt16(kind + 1)})
            if (FleWegFndBid(doc, k))
                FleWegDel(doc, nullptr, k);
}

void ThrCmdSndHedDom(const char *from, size_t length, char *domain)
{
    domain[0] = 0;
    if (!from)
        return;
    length = std::min(length, kTxtDomMax);
    const char *at = static_cast<const char *>(std::memchr(from, '@', length));
    if (!at)
        return;
    size_t start = size_t(at + 1 - from), end = start;
    while (end < length && DomainByte(static_cast<unsigned char>(from[end])))
        end++;
    if (end >= length)
        return;  // nothing follows the domain: not taken as one
    std::memcpy(domain, from + start, end - start);
    domain[end - start] = 0;
}

namespace {

// The stamp of a message's Message-ID and boundary, its ticks above those of
// every stamp before it: two messages made in one tick (two send runs at
// once, or a quick run) would share them otherwise.
void makeUniqueStamp(TimStm *stamp)
{
    static std::mutex lock;
    static bool any = false;
    static UInt32 last = 0;
    std::lock_guard<std::mutex> hold(lock);
    if (any && SInt32(stamp->ticks - last) <= 0)
        stamp->ticks = last + 1;
    last = stamp->ticks;
    any = true;
}

}  // namespace

SInt16 ThrCmdSndHed(Weg *doc, const GenMsg *msg, char *boundary)
{
    boundary[0] = 0;
    TimStm stamp{};
    char date[kTxtDatMax];
    TxtTimGetNow(date, &stamp);
    makeUniqueStamp(&stamp);
    if (SInt16 err = AddField(doc, kGenDate, date))
        return err;

    char domain[kTxtDomMax + 1] = {};
    if (WegEmt *from = FleWegFndBid(doc, kGenFromCts); from && from->text)
        ThrCmdSndHedDom(*from->text, size_t(GetHandleSize(from->text)), domain);
    char id[kTxtMidMax];
    TxtMidGet(id, &stamp, domain[0] ? domain : nullptr);
    if (SInt16 err = AddField(doc, kGenMessageId, id))
        return err;

    if (SInt16 err = AddField(doc, kGenMailer, msg->mailer ? msg->mailer : ""))
        return err;

    std::string type;
    if (msg->attachments) {
        TxtBndGet(boundary, &stamp);
        type = std::string("multipart/mixed; boundary=\"") + boundary + "\"";
    } else {
        type = std::string("text/plain; charset=\"") + ThrCmdSndChrNam(msg->charset, msg->eightBit) + "\"";
    }
    if (SInt16 err = AddField(doc, kGenContentType, type))
        return err;
    if (SInt16 err = AddField(doc, kGenEncoding, msg->eightBit && !msg->attachments ? "quoted-printable" : "7bit"))
        return err;
    // Every message carries a Content-Type, which RFC 2045 allows only
    // beside MIME-Version (plain US-ASCII mail included).
    if (SInt16 err = AddField(doc, kGenMimeVersion, "1.0"))
        return err;
    PavLstSrt(doc, FleWegSrt);
    return 0;
}
