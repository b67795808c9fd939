// Internet services: host name lookup with getaddrinfo on a worker OS thread
// per lookup, answered through the I/O poll.  Internal to platform/network;
// the calls themselves are declared in network.h.
#pragma once

#include "platform/network/network.h"

// Makes the wake-up pipe that workers write to and watches it in the I/O
// poll.  Done once; the pipe stays open for the life of the process, since
// a worker of a forgotten lookup may still write to it.
[[nodiscard]] OSStatus NameLookupStart();

// Resolves `name` (a host name or a dotted IPv4 address) into `hinfo` on
// the calling thread, waiting for the answer.  kOTNoError or kOTBadNameErr.
[[nodiscard]] OSStatus NameLookupResolveNow(const char *name, InetHostInfo *hinfo);
