// Read streams (PavFio) over bytes in memory: a message received into
// memory is parsed just as one in a file would be, with no file written
// and read back.  Such a stream has refNum 0 (no file has it); the stream
// functions of file_streams.h read, seek and close it through the calls
// below.
#pragma once

#include "foundation/file_streams.h"

// A read stream over `length` bytes, which must outlive it: read, given back
// and moved about (PavFioSek from the start or the end) as a file's would
// be; closed with PavFioCls.  NULL without memory.
PavFio *PavFioOpnMem(const void *bytes, UInt32 length);

// For file_streams.cpp.  Whether the stream reads memory; FSRead's work for
// it (fills the current buffer with up to *count bytes: eofErr when fewer
// were left); SetFPos's (fsFromStart or fsFromLEOF: posErr before the
// start, eofErr past the end, which it stops at); and forgetting it at the
// close.
bool PavFioMemIss(const PavFio *stream);
[[nodiscard]] OSErr PavFioMemRed(PavFio *stream, long *count);
[[nodiscard]] OSErr PavFioMemSek(PavFio *stream, UInt16 posMode, SInt32 offset);
void PavFioMemCls(PavFio *stream);
