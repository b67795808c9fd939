// Open Transport: start and end, configurations, addresses, atomic bits.
#include "platform/network/network.h"

#include "platform/network/name_lookup.h"
#include "platform/network/providers.h"
#include "platform/network/tcp_endpoints.h"

#include <cstring>

// Holds the program-level entry points of the layer: starting and closing it, handing out
// configurations, opening endpoints and filling in addresses. The two configurations are static
// objects told apart by address, which is how OTOpenEndpointInContext recognises the TCP one.
// Opening an endpoint starts the layer first and then passes on to TcpEndpointOpen, so an earlier
// init call is optional. The bit calls work on one byte of the caller's and share no state with
// the rest.
struct OTConfiguration {
    enum class Kind { tcp, internetServices } kind;
};

namespace {

OTConfiguration tcpConfiguration{OTConfiguration::Kind::tcp};
OTConfiguration servicesConfiguration{OTConfiguration::Kind::internetServices};

}  // namespace

OSStatus NetEnsureStarted() { return NameLookupStart(); }

OSStatus InitOpenTransportInContext(OTInitializationFlags, OTClientContextPtr *outClientContext)
{
    if (outClientContext)
        *outClientContext = nullptr;
    return NetEnsureStarted();
}

void CloseOpenTransportInContext(OTClientContextPtr)
{
    // The flag keeps a second close from posting kOTProviderIsClosed again. The records stay
    // registered, since the program still has to give them to OTCloseProvider.
    NetForEachProvider([](OTProvider *p) {
        if (!p->closedByLayer)
            p->CloseByLayer();
    });
}

OTConfigurationRef OTDefaultInternetServicesPath() { return &servicesConfiguration; }

OTConfigurationRef OTCreateConfiguration(const char *path)
{
    if (path && std::strcmp(path, "tcp") == 0)
        return &tcpConfiguration;
    return nullptr;
}

// Both configurations are static, so there is nothing to free.
void OTDestroyConfiguration(OTConfigurationRef) {}

OTNotifyUPP NewOTNotifyUPP(OTNotifyProcPtr proc) { return proc; }

void DisposeOTNotifyUPP(OTNotifyUPP) {}

EndpointRef OTOpenEndpointInContext(OTConfigurationRef config, OTOpenFlags, TEndpointInfo *info, OSStatus *err,
                                    OTClientContextPtr)
{
    OSStatus e = NetEnsureStarted();
    EndpointRef ep = nullptr;
    if (e == kOTNoError) {
        if (config != &tcpConfiguration)
            e = kOTBadNameErr;
        else
            ep = TcpEndpointOpen(&e);
    }
    if (ep && info) {
        std::memset(info, 0, sizeof *info);
        info->addr = sizeof(InetAddress);
        info->tsdu = 0;      // a byte stream
        info->etsdu = -2;    // no expedited data
        info->connect = -2;  // no data with the connection
        info->discon = -2;
        info->servtype = 2;  // connection-mode with orderly release
    }
    if (err)
        *err = e;
    return ep;
}

void OTInitInetAddress(InetAddress *addr, InetPort port, InetHost host)
{
    if (!addr)
        return;
    std::memset(addr, 0, sizeof *addr);
    addr->fAddressType = AF_INET_OT;
    addr->fPort = port;
    addr->fHost = host;
}

Boolean OTAtomicSetBit(UInt8 *bytePtr, OTByteCount bitNumber)
{
    // Only the low three bits of the number count: 10 & 7 = 2 gives the mask 0x04. A byte of 0x01
    // then becomes 0x05 and the answer is false.
    UInt8 mask = UInt8(1u << (bitNumber & 7));
    Boolean was = (*bytePtr & mask) != 0;
    *bytePtr = UInt8(*bytePtr | mask);
    return was;
}

Boolean OTAtomicClearBit(UInt8 *bytePtr, OTByteCount bitNumber)
{
    UInt8 mask = UInt8(1u << (bitNumber & 7));
    Boolean was = (*bytePtr & mask) != 0;
    *bytePtr = UInt8(*bytePtr & ~mask);
    return was;
}

Boolean OTAtomicTestBit(UInt8 *bytePtr, OTByteCount bitNumber)
{
    return (*bytePtr & UInt8(1u << (bitNumber & 7))) != 0;
}
