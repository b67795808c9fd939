// Buffered file streams.
#include "foundation/file_streams.h"

#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "foundation/memory_streams.h"

namespace {

thread_local OSErr last_open_error = noErr;

// Writes the waiting bytes of a write stream.  Bytes that reached the file
// leave the buffer even when the write fails part-way, so that a retry never
// writes them twice.
[[nodiscard]] OSErr WriteWaiting(PavFio *s)
{
    if (s->position == 0)
        return noErr;
    long count = long(s->position);
    const OSErr err = FSWrite(s->refNum, &count, s->buffer[0]);
    if (count > 0 && UInt32(count) < s->position)
        std::memmove(s->buffer[0], s->buffer[0] + count, s->position - UInt32(count));
    s->position -= count > 0 ? UInt32(count) : 0;
    return err;
}

void FreeBuffers(PavFio *s)
{
    for (int i = 0; i < 2; i++)
        if (!s->ownedByCaller[i])
            std::free(s->buffer[i]);
}

// Frees what a failed open allocated and keeps the reason for PavFioOpnErr.
PavFio *OpenFailed(PavFio *s, OSErr why)
{
    if (s) {
        FreeBuffers(s);
        std::free(s);
    }
    last_open_error = why;
    return nullptr;
}

}  // namespace

OSErr PavFioOpnErr() { return last_open_error; }

SInt16 PavFioOpnCod(SInt16 fileCode)
{
    const bool memory = last_open_error == memFullErr;
    last_open_error = noErr;  // a later failure that opened nothing is never taken for this one
    return memory ? kErrMemory : fileCode;
}

PavFio *PavFioOpn(const FSSpec *file, UInt32 bufferSize, SInt16 mode, UInt8 rsrcFork, UInt8 *buffer0, UInt8 *buffer1)
{
    if ((mode != 0 && mode != 1) || !file || bufferSize == 0)
        return OpenFailed(nullptr, paramErr);
    auto *s = static_cast<PavFio *>(std::calloc(1, sizeof(PavFio)));
    if (!s)
        return OpenFailed(nullptr, memFullErr);
    s->mode = mode;
    s->bufferSize = bufferSize;
    UInt8 *given[2] = {buffer0, buffer1};
    const int buffers = mode == 0 ? 2 : 1;
    for (int i = 0; i < buffers; i++) {
        if (given[i]) {
            s->buffer[i] = given[i];
            s->ownedByCaller[i] = 1;
        } else if (!(s->buffer[i] = static_cast<UInt8 *>(std::malloc(bufferSize)))) {
            return OpenFailed(s, memFullErr);
        }
    }
    const SInt8 permission = mode == 0 ? fsRdWrShPerm : fsCurPerm;
    const OSErr err = rsrcFork ? FSpOpenRF(file, permission, &s->refNum) : FSpOpenDF(file, permission, &s->refNum);
    if (err != noErr)
        return OpenFailed(s, err);
    last_open_error = noErr;
    return s;
}

OSErr PavFioCls(PavFio *s)
{
    if (!s)
        return paramErr;
    OSErr err = PavFioFrh(s);
    OSErr closeErr = noErr;
    if (PavFioMemIss(s))
        PavFioMemCls(s);
    else
        closeErr = FSClose(s->refNum);
    if (err == noErr)
        err = closeErr;
    FreeBuffers(s);
    std::free(s);
    return err;
}

OSErr PavFioGtc(PavFio *s, UInt8 *byte)
{
    if (s->pushedBack) {
        s->pushedBack = 0;
        if (s->spareHeld) {
            s->spareHeld = 0;
            *byte = s->spare;
            s->lastByte = s->spare;
            s->transferred++;
            return noErr;
        }
    } else if (s->position == 0) {
        // The current buffer is used up (or nothing was read yet).
        if (s->endOfFile) {
            *byte = 0xFF;
            return eofErr;
        }
        if (s->readError)
            return s->readError;  // never past a gap: the failed bytes are lost
        s->current = SInt16(s->current ^ 1);
        long count = long(s->bufferSize);
        const OSErr err = s->refNum == 0 ? PavFioMemRed(s, &count) : FSRead(s->refNum, &count, s->buffer[s->current]);
        s->readCount = UInt32(count < 0 ? 0 : count);
        if (err != noErr && err != eofErr) {
            // The stream stops here, marked as failed rather than ended; the
            // bytes of the failed read are not handed out.
            s->readCount = 0;
            s->readError = err;
            return err;
        }
        if (err == eofErr) {
            s->endOfFile = 1;
            if (s->readCount == 0) {
                *byte = 0xFF;
                return eofErr;
            }
        }
    }
    *byte = s->buffer[s->current][s->position];
    s->lastByte = *byte;
    s->position++;
    s->transferred++;
    if (s->position >= s->readCount)
        s->position = 0;
    return noErr;
}

void PavFioUgt(PavFio *s, UInt8 byte)
{
    if (s->position == 0 && s->readCount == 0) {
        // Nothing in the current buffer to step back into.
        s->spare = byte;
        s->spareHeld = 1;
    } else {
        if (s->position == 0) {
            // The byte was the last of its buffer and the next buffer is not
            // read yet: put it at the end of the other buffer, whose old bytes
            // are no longer needed; after it the reading refills this one.
            s->current = SInt16(s->current ^ 1);
            s->position = s->readCount - 1;
        } else {
            s->position--;
        }
        s->buffer[s->current][s->position] = byte;
    }
    if (s->transferred > 0)
        s->transferred--;
    s->pushedBack = 1;
}

OSErr PavFioPtc(PavFio *s, UInt8 byte)
{
    if (s->position >= s->bufferSize) {
        if (OSErr err = WriteWaiting(s))
            return err;
    }
    s->buffer[0][s->position] = byte;
    s->lastByte = byte;
    s->position++;
    s->transferred++;
    return noErr;
}

OSErr PavFioFrh(PavFio *s)
{
    if (s->mode == 1)
        return WriteWaiting(s);
    s->readCount = 0;
    s->current = 0;
    s->position = 0;
    s->endOfFile = 0;
    s->pushedBack = 0;
    s->spareHeld = 0;
    s->readError = noErr;
    return noErr;
}

OSErr PavFioRed(PavFio *s, UInt32 *count, void *destination)
{
    if (!s || !count || !destination) {
        if (count)
            *count = 0;
        return paramErr;
    }
    auto *dst = static_cast<UInt8 *>(destination);
    const UInt32 want = *count;
    for (UInt32 i = 0; i < want; i++) {
        if (OSErr err = PavFioGtc(s, &dst[i])) {
            *count = i;
            return err;
        }
    }
    return noErr;
}

OSErr PavFioWrt(PavFio *s, UInt32 *count, const void *source)
{
    if (!s || !source)
        return noErr;
    const auto *src = static_cast<const UInt8 *>(source);
    const UInt32 want = *count;
    for (UInt32 i = 0; i < want; i++) {
        if (OSErr err = PavFioPtc(s, src[i])) {
            *count = i;
            return err;
        }
    }
    return noErr;
}

OSErr PavFioSek(PavFio *s, UInt16 posMode, SInt32 offset)
{
    if (OSErr err = PavFioFrh(s))
        return err;
    return s->refNum == 0 ? PavFioMemSek(s, posMode, offset) : SetFPos(s->refNum, SInt16(posMode), offset);
}
