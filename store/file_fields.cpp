// Big-endian fields of the store's files over a buffered stream.
#include "store/file_fields.h"

#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "foundation/memory_utils.h"
#include "platform/files/files.h"
#include "platform/memory/memory.h"

namespace {

// Shared by all streams and counted down only in FleFioBytWrt, which the other writers here go
// through.
long fle_fio_wrt_lmt = -1;  // bytes that may still be written; -1 unlimited

}  // namespace

void FleFioTstWrtLmt(long count) { fle_fio_wrt_lmt = count; }

// Stops at the first failing byte; the bytes before it have already gone to the stream, so a
// caller must treat the output as incomplete.
OSErr FleFioBytWrt(PavFio *fio, const void *bytes, UInt32 count)
{
    if (!fio)
        return paramErr;
    const UInt8 *p = static_cast<const UInt8 *>(bytes);
    for (UInt32 i = 0; i < count; i++) {
        // Tested before each byte: a limit of 3 lets three bytes pass and the fourth returns
        // dskFulErr, as does every later one until the limit is set again.
        if (fle_fio_wrt_lmt == 0)
            return dskFulErr;
        OSErr err = PavFioPtc(fio, p[i]);
        if (err != noErr)
            return err;
        if (fle_fio_wrt_lmt > 0)
            fle_fio_wrt_lmt--;
    }
    return noErr;
}

OSErr FleFioBytRed(PavFio *fio, void *bytes, UInt32 count)
{
    if (!fio)
        return paramErr;
    UInt8 *p = static_cast<UInt8 *>(bytes);
    for (UInt32 i = 0; i < count; i++) {
        OSErr err = PavFioGtc(fio, &p[i]);
        if (err != noErr)
            return err;
    }
    return noErr;
}

// Reads and discards byte by byte, so a skip that runs past the end of the file returns the read's
// error.
OSErr FleFioSkp(PavFio *fio, UInt32 count)
{
    UInt8 byte;
    for (UInt32 i = 0; i < count; i++) {
        OSErr err = FleFioBytRed(fio, &byte, 1);
        if (err != noErr)
            return err;
    }
    return noErr;
}

OSErr FleFioU8Wrt(PavFio *fio, UInt8 value) { return FleFioBytWrt(fio, &value, 1); }

OSErr FleFioU8Red(PavFio *fio, UInt8 *value) { return FleFioBytRed(fio, value, 1); }

namespace {

// One big-endian number of the width of T, through the byte calls above.
template <typename T, void (*Put)(void *, T)> OSErr FleFioNumWrtBe(PavFio *fio, T value)
{
    UInt8 b[sizeof(T)];
    Put(b, value);
    return FleFioBytWrt(fio, b, sizeof b);
}

// On failure *value keeps what it held, so callers must check the result before using it.
template <typename T, T (*Get)(const void *)> OSErr FleFioNumRedBe(PavFio *fio, T *value)
{
    UInt8 b[sizeof(T)];
    OSErr err = FleFioBytRed(fio, b, sizeof b);
    if (err == noErr)
        *value = Get(b);
    return err;
}

}  // namespace

OSErr FleFioU16Wrt(PavFio *fio, UInt16 value) { return FleFioNumWrtBe<UInt16, PutU16BE>(fio, value); }

OSErr FleFioU16Red(PavFio *fio, UInt16 *value) { return FleFioNumRedBe<UInt16, GetU16BE>(fio, value); }

OSErr FleFioU32Wrt(PavFio *fio, UInt32 value) { return FleFioNumWrtBe<UInt32, PutU32BE>(fio, value); }

OSErr FleFioU32Red(PavFio *fio, UInt32 *value) { return FleFioNumRedBe<UInt32, GetU32BE>(fio, value); }

long FleFioRst(PavFio *fio)
{
    if (!fio)
        return -1;
    long eof = 0;
    if (GetEOF(fio->refNum, &eof) != noErr)
        return -1;
    // Holds for a stream read from the start of the file: with 100 bytes and 12 transferred, 88
    // are left. The -1 returned above means the size is unknown, not that nothing is left.
    long left = eof - long(fio->transferred);
    return left < 0 ? 0 : left;
}

SInt16 FleVerFioWrt(PavFio *fio, UInt32 version) { return FleFioU32Wrt(fio, version) == noErr ? 0 : kErrWrite; }

SInt16 FleVerFioWrtInt(PavFio *fio) { return FleVerFioWrt(fio, 1); }

SInt16 FleVerFioRed(PavFio *fio, UInt32 *version) { return FleFioU32Red(fio, version) == noErr ? 0 : kErrRead; }

SInt16 FleFioTxtWrt(PavFio *fio, const char *text, long length)
{
    // A negative length asks for strlen; a null text is written as an empty one, whatever length
    // was given.
    if (length < 0)
        length = text ? long(std::strlen(text)) : 0;
    if (!text)
        length = 0;
    // The stored length includes the closing zero: "abc" goes out as 4, the three letters and 0,
    // an empty text as 1 and 0.
    if (FleFioU32Wrt(fio, UInt32(length) + 1) != noErr)
        return kErrWrite;
    if (length > 0 && FleFioBytWrt(fio, text, UInt32(length)) != noErr)
        return kErrWrite;
    return FleFioU8Wrt(fio, 0) == noErr ? 0 : kErrWrite;
}

namespace {

// Whether a stored length n is plausible: at least `least`, at most `max`, and
// not more than what is left of the file.
bool FleFioLenIssOk(PavFio *fio, UInt32 n, UInt32 least, UInt32 max)
{
    if (n < least || n > max)
        return false;
    long left = FleFioRst(fio);
    // An unknown size passes here and a short file is then caught by the read itself. The cast is
    // reached only when left is not negative.
    return left < 0 || UInt32(left) >= n;
}

}  // namespace

SInt16 FleFioTxtRed(PavFio *fio, char **text, long *length)
{
    *text = nullptr;
    if (length)
        *length = 0;
    UInt32 n;
    if (FleFioU32Red(fio, &n) != noErr)
        return kErrRead;
    // Checked before allocating, so a damaged length cannot ask for a huge block. The minimum of 1
    // also keeps n - 1 below from wrapping.
    if (!FleFioLenIssOk(fio, n, 1, kFleFioTxtMax))
        return kErrRead;
    char *block = static_cast<char *>(std::malloc(n));
    if (!block)
        return kErrMemory;
    if (FleFioBytRed(fio, block, n) != noErr) {
        std::free(block);
        return kErrRead;
    }
    // Ends the text even if the file's last byte was not zero. Zeros earlier in the text stay, and
    // length still counts past them. The caller releases the block with free.
    block[n - 1] = 0;
    *text = block;
    if (length)
        *length = long(n) - 1;
    return 0;
}

SInt16 FleFioHdlWrt(PavFio *fio, Handle handle)
{
    // Null and empty handles are both written as a bare 0, which FleFioHdlRed gives back as a null
    // handle.
    UInt32 n = handle ? UInt32(GetHandleSize(handle)) : 0;
    if (FleFioU32Wrt(fio, n) != noErr)
        return kErrWrite;
    if (n == 0)
        return 0;
    SInt8 state = HGetState(handle);
    // The write loop holds the pointer *handle throughout, so the block must not move; the
    // caller's own lock state is put back afterwards.
    HLock(handle);
    OSErr err = FleFioBytWrt(fio, *handle, n);
    HSetState(handle, state);
    return err == noErr ? 0 : kErrWrite;
}

SInt16 FleFioHdlRed(PavFio *fio, Handle *handle)
{
    *handle = nullptr;
    UInt32 n;
    if (FleFioU32Red(fio, &n) != noErr)
        return kErrRead;
    // Must come before the length check, whose minimum of 1 would reject an empty handle as
    // damaged.
    if (n == 0)
        return 0;
    if (!FleFioLenIssOk(fio, n, 1, kFleFioHdlMax))
        return kErrRead;
    Handle h = PavMemNewHdl(Size(n));
    if (!h)
        return kErrMemory;
    if (FleFioBytRed(fio, *h, n) != noErr) {
        DisposeHandle(h);
        return kErrRead;
    }
    *handle = h;
    return 0;
}
