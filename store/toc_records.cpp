// The bulk reader of table-of-contents records and the address memory.
#include "store/toc_records.h"

#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "platform/files/files.h"

void TocRecBufIni(TocRecBuf *buf, const PavFio *fio)
{
    *buf = TocRecBuf{fio->refNum, nullptr, 0, 0, 0, long(fio->transferred), false};
}

SInt16 TocRecBufNed(TocRecBuf *buf, size_t n)
{
    if (buf->hi - buf->lo >= n)
        return 0;
    if (buf->ended)
        return kErrRead;
    // The unread bytes move to the front; the buffer grows only for a
    // record longer than it.
    const size_t keep = buf->hi - buf->lo;
    size_t size = buf->size ? buf->size : kTocRecBufLen;
    while (size < n)
        size *= 2;
    if (size != buf->size) {
        UInt8 *grown = static_cast<UInt8 *>(std::malloc(size));
        if (!grown)
            return kErrMemory;
        if (keep)
            std::memcpy(grown, buf->bytes + buf->lo, keep);
        std::free(buf->bytes);
        buf->bytes = grown;
        buf->size = size;
    } else if (buf->lo) {
        std::memmove(buf->bytes, buf->bytes + buf->lo, keep);
    }
    buf->base += long(buf->lo);
    buf->lo = 0;
    buf->hi = keep;
    // The file is read at the position the bytes come from: a stream's own
    // buffer may have moved the mark past it.
    if (SetFPos(buf->refNum, fsFromStart, buf->base + long(keep)) != noErr) {
        buf->ended = true;
        return kErrRead;
    }
    while (buf->hi < n) {
        long count = long(buf->size - buf->hi);
        const OSErr err = FSRead(buf->refNum, &count, buf->bytes + buf->hi);
        buf->hi += size_t(count > 0 ? count : 0);
        if (err != noErr || count <= 0) {
            buf->ended = true;
            break;
        }
    }
    return buf->hi >= n ? 0 : kErrRead;
}

void TocRecBufFre(TocRecBuf *buf)
{
    std::free(buf->bytes);
    buf->bytes = nullptr;
    buf->size = buf->lo = buf->hi = 0;
}

namespace {

UInt32 TocAdrMemKey(const char *text)
{
    UInt32 h = 2166136261u;
    for (const char *p = text; *p; p++)
        h = (h ^ UInt8(*p)) * 16777619u;
    return h;
}

void TocAdrMemPut(AdsEnt **slots, UInt32 mask, AdsEnt *entry)
{
    UInt32 i = TocAdrMemKey(entry->text) & mask;
    while (slots[i])
        i = (i + 1) & mask;
    slots[i] = entry;
}

// Room for one more entry at a load of at most one half; false when the
// slots cannot grow (the memory then stays as it is).
bool TocAdrMemRom(TocAdrMem *mem)
{
    const UInt32 count = mem->mask ? mem->mask + 1 : 0;
    if (count && (mem->used + 1) * 2 <= count)
        return true;
    if (count > 0x40000000u)
        return false;
    const UInt32 grown = count ? count * 2 : 1024;
    AdsEnt **slots = static_cast<AdsEnt **>(std::calloc(grown, sizeof(AdsEnt *)));
    if (!slots)
        return false;
    for (UInt32 i = 0; i < count; i++)
        if (mem->slots[i])
            TocAdrMemPut(slots, grown - 1, mem->slots[i]);
    std::free(mem->slots);
    mem->slots = slots;
    mem->mask = grown - 1;
    return true;
}

}  // namespace

AdsEnt *TocAdrMemGet(TocAdrMem *mem, const char *text)
{
    if (!text || !*text)
        return nullptr;
    if (mem->mask) {
        for (UInt32 i = TocAdrMemKey(text) & mem->mask; mem->slots[i]; i = (i + 1) & mem->mask)
            if (std::strcmp(mem->slots[i]->text, text) == 0)
                return mem->slots[i];
    }
    AdsEnt *entry = AdsParFst(text);
    if (entry && TocAdrMemRom(mem)) {
        TocAdrMemPut(mem->slots, mem->mask, entry);
        mem->used++;
    }
    return entry;
}

void TocAdrMemFre(TocAdrMem *mem)
{
    std::free(mem->slots);
    *mem = TocAdrMem{nullptr, 0, 0};
}
