// A connection of a network job whose server sends given bytes and then
// closes, for the fuzz targets of the reply readers.  The server side is a
// listening socket on the loopback made once per process; the job side is
// a synchronous, blocking endpoint, so a read waits for bytes or the close
// without a job thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "transfer/tcp_connection.h"

// The most bytes a connection carries (they are written before any is read).
constexpr size_t kFuzzConnectionMax = 16 * 1024;

// Connects, has the server send the bytes and close; NULL on a failure.
OtpAsyEpt *FuzzConnect(const uint8_t *data, size_t size);
// Closes the connection and frees it.
void FuzzDisconnect(OtpAsyEpt *ept);
