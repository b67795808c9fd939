// Fields of the store's files, read and written through a buffered stream.
//
// All numbers in store files are big-endian.  Settings files open with a
// 32-bit version.  Texts are stored as a 32-bit byte count followed by the
// bytes and their terminating NUL, which the count includes (so an absent
// text is stored as count 1 and a lone NUL).  Handles are a 32-bit size and
// the bytes; size 0 means no handle.  Records are written field by field
// with these helpers and never copied from memory as a whole, so the layout
// does not depend on the compiler.
//
// The raw helpers answer the File Manager's code (eofErr at the end of the
// file); the field helpers answer the program's codes: 7 read error or bad
// field, kErrWrite write error, kErrMemory out of memory.
#pragma once

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "platform/memory/memory.h"
#include "platform/toolbox_types.h"

// Largest text field and handle field that a reader accepts.  A length above
// these, or above what is left of the file, is a damaged field (kErrRead),
// refused before anything is allocated.
constexpr UInt32 kFleFioTxtMax = 1u << 20;
constexpr UInt32 kFleFioHdlMax = 16u << 20;

// Raw big-endian fields.
[[nodiscard]] OSErr FleFioBytWrt(PavFio *fio, const void *bytes, UInt32 count);
[[nodiscard]] OSErr FleFioBytRed(PavFio *fio, void *bytes, UInt32 count);
[[nodiscard]] OSErr FleFioSkp(PavFio *fio, UInt32 count);
[[nodiscard]] OSErr FleFioU8Wrt(PavFio *fio, UInt8 value);
[[nodiscard]] OSErr FleFioU8Red(PavFio *fio, UInt8 *value);
[[nodiscard]] OSErr FleFioU16Wrt(PavFio *fio, UInt16 value);
[[nodiscard]] OSErr FleFioU16Red(PavFio *fio, UInt16 *value);
[[nodiscard]] OSErr FleFioU32Wrt(PavFio *fio, UInt32 value);
[[nodiscard]] OSErr FleFioU32Red(PavFio *fio, UInt32 *value);

// Bytes of the file not read yet by a stream opened at its start, or -1 when
// the file's length cannot be had.
long FleFioRst(PavFio *fio);

// Version word.  Write: 0 or kErrWrite.  Read: 0 or kErrRead (each reader
// judges the value).
[[nodiscard]] SInt16 FleVerFioWrt(PavFio *fio, UInt32 version);
[[nodiscard]] SInt16 FleVerFioWrtInt(PavFio *fio);  // version 1
[[nodiscard]] SInt16 FleVerFioRed(PavFio *fio, UInt32 *version);

// Text field.  With length -1 the text's own length is used (a NULL text is
// written as length 1 and one NUL); otherwise `length` bytes of the text and a
// NUL.  0 or kErrWrite.
[[nodiscard]] SInt16 FleFioTxtWrt(PavFio *fio, const char *text, long length);
// Reads a text field into a new malloc'ed block; *length (when given) gets the
// text's length (n - 1).  A field with n = 0, n above kFleFioTxtMax or above
// what is left of the file is kErrRead; the last byte is always made a NUL.
// 0, kErrRead or kErrMemory; on failure *text is NULL.
[[nodiscard]] SInt16 FleFioTxtRed(PavFio *fio, char **text, long *length);

// Handle field: 0 or kErrWrite.
[[nodiscard]] SInt16 FleFioHdlWrt(PavFio *fio, Handle handle);
// Reads a handle field into a new handle (NULL for size 0).  Sizes above
// kFleFioHdlMax or above what is left of the file are kErrRead.  0, kErrRead
// or kErrMemory.
[[nodiscard]] SInt16 FleFioHdlRed(PavFio *fio, Handle *handle);

// Test seam: after `count` more bytes written through these helpers, every
// write fails with dskFulErr, as a full disk would; -1 (the default) never
// fails.  Lets tests interrupt a store file half-way.
void FleFioTstWrtLmt(long count);
