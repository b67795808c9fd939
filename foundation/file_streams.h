// PavFio: buffered byte streams on either fork of a file.  All file contents
// the program reads or writes pass through them.
//
// A read stream alternates between two buffers.  The reason is PavFioUgt: the
// byte to give back may be the last of a buffer that a refill has already
// replaced, and with two buffers it is still there.  A write stream has a
// single buffer, written out when it fills up and on flush, seek and close.
#pragma once

#include "platform/files/files.h"

constexpr UInt32 kPavFioBufferSize = 32768;  // every stream of the program

struct PavFio {
    SInt16 refNum;  // file reference number
    SInt16 mode;    // 0 read, 1 write
    UInt32 bufferSize;
    UInt32 readCount;        // bytes the last read placed in the current buffer
    UInt8 *buffer[2];        // buffer 1 only for reading
    UInt8 ownedByCaller[2];  // a caller's buffer is not freed at close
    SInt16 current;          // current buffer, 0 or 1
    UInt32 position;         // next byte (read) or bytes waiting (write)
    UInt8 endOfFile;
    UInt8 pushedBack;
    UInt32 transferred;  // bytes read (less those pushed back) or written
    UInt8 lastByte;
    // Holds a pushed-back byte when no buffer has room for it: after the end
    // of an empty file, or of one that filled its last buffer exactly.
    UInt8 spareHeld;
    UInt8 spare;
    // The File Manager's error that stopped the last read (0 none), so that a
    // reader can tell a failed read from the end of the file: both leave it
    // with no more bytes.  Cleared by PavFioFrh.
    OSErr readError;
};

// Opens a stream: mode 0 reads (permission fsRdWrShPerm, two buffers), mode 1
// writes (fsCurPerm, one buffer); the resource fork when rsrcFork is nonzero.
// A NULL buffer is allocated with bufferSize bytes.  NULL for a bad mode, a
// zero size, no memory, or a failed open; PavFioOpnErr then tells which.
PavFio *PavFioOpn(const FSSpec *file, UInt32 bufferSize, SInt16 mode, UInt8 rsrcFork, UInt8 *buffer0, UInt8 *buffer1);
// Why this thread's last PavFioOpn answered NULL: memFullErr when the stream
// or a buffer could not be allocated, paramErr for bad arguments, else the
// File Manager's code from the open.  noErr after an open that succeeded.
[[nodiscard]] OSErr PavFioOpnErr();
// The program's code for a stream that did not open: the memory code when
// the last PavFioOpn of this thread ran out of memory, else `fileCode` (the
// caller's own, kErrOpenRead or kErrOpenWrite as a rule).  The reason is
// forgotten once asked, so a failure that opened no stream is never taken
// for an earlier one.
[[nodiscard]] SInt16 PavFioOpnCod(SInt16 fileCode);
// Flushes, closes the file and frees what the stream allocated.  Answers the
// flush's or the close's error (0 when both succeed) so that a caller that
// cares can learn that the last bytes did not reach the file.
[[nodiscard]] OSErr PavFioCls(PavFio *stream);
// Reads the next byte.  At the end: eofErr (-39), *byte = 0xFF.  A failed
// read answers the File Manager's code, which sticks in readError and comes
// back from every later read until PavFioFrh, so no bytes are skipped
// without the caller knowing.
[[nodiscard]] OSErr PavFioGtc(PavFio *stream, UInt8 *byte);
// Pushes one byte back (at most one between two reads, only after a read).
void PavFioUgt(PavFio *stream, UInt8 byte);
// One byte; the full buffer is written first.  0 or the write error (the byte
// is then not stored).
[[nodiscard]] OSErr PavFioPtc(PavFio *stream, UInt8 byte);
// Write mode: writes the waiting bytes (those not written stay waiting on an
// error).  Read mode: forgets the read-ahead and a read error.
[[nodiscard]] OSErr PavFioFrh(PavFio *stream);
// count bytes through PavFioGtc; *count receives the number read.  paramErr
// (count 0) for a NULL stream or destination.
[[nodiscard]] OSErr PavFioRed(PavFio *stream, UInt32 *count, void *destination);
// count bytes through PavFioPtc; *count receives the number written.  0 with
// the count unchanged for a NULL stream or source.
[[nodiscard]] OSErr PavFioWrt(PavFio *stream, UInt32 *count, const void *source);
// Flushes, then moves the file's mark (SetFPos).
[[nodiscard]] OSErr PavFioSek(PavFio *stream, UInt16 posMode, SInt32 offset);
