// TCP endpoints over non-blocking sockets.  Internal to platform/network;
// the calls themselves are declared in network.h.
#pragma once

#include "platform/network/network.h"

// The most bytes an endpoint reads ahead of OTRcv; reading from the socket
// pauses while that much waits, so a slow reader holds back the sender.
constexpr size_t kEndpointInputLimit = 64 * 1024;

// Opens a TCP endpoint for the "tcp" configuration.
EndpointRef TcpEndpointOpen(OSStatus *err);
