// What a POP3 server sends, over any bytes, read through a real connection:
// status lines (the greeting, STAT, a refused PASS) one after another; a
// status line and a dot-terminated UIDL or LIST listing made stored text and
// parsed; a dot-terminated text streamed in chunks, as RETR reads it.  The
// first byte chooses.  Every line must fit its buffer, every listing hold
// only numbers from 1 and whole C strings, and no read may pass the bytes
// held.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_connection.h"
#include "platform/memory/memory.h"
#include "transfer/pop3.h"
#include "transfer/pop3_listings.h"
#include "transfer/tcp_replies.h"

namespace {

void CheckLine(const char *line)
{
    if (std::strlen(line) > kOtpAsyLinMax)
        std::abort();
}

void StatusLines(OtpAsyEpt *ept)
{
    char line[kOtpAsyLinMax + 1];
    while (OtpAsyResGet(ept, line) == 0) {
        CheckLine(line);
        PopAna(line);
        PopAnaPas(line);
        UInt32 count = 1;
        if (PopAnaSta(line, &count) != 0 && count != 0)
            std::abort();
    }
}

void CheckListing(const PopLis &listing, bool uid)
{
    for (UInt32 i = 0; i < listing.count; i++) {
        const PopLisEnt &e = listing.entries[i];
        if (e.number == 0)
            std::abort();
        if (uid) {
            if (!e.uid)
                std::abort();
            (void)std::strlen(e.uid);
            if (!PopAnaUdl_All_GetUid(&listing, e.number))
                std::abort();
        } else {
            (void)PopAnaLis_All_GetSiz(&listing, e.number);
        }
    }
}

void Listing(OtpAsyEpt *ept, bool uid)
{
    char reply[kOtpAsyLinMax + 1];
    if (OtpAsyResGet(ept, reply) != 0 || PopAna(reply) != 0)
        return;
    Handle text = nullptr;
    if (OtpAsyTxtGet(ept, &text, nullptr, nullptr) != 0)
        return;
    const Size length = GetHandleSize(text);
    // Stored text ends in one CR.
    if (length < 1 || (*text)[length - 1] != '\r')
        std::abort();
    SetHandleSize(text, length + 1);
    if (MemError() == noErr) {
        (*text)[length] = 0;
        PopLis listing{};
        const SInt16 err = uid ? PopAnaUdl_All(&listing, *text, nullptr, nullptr)
                               : PopAnaLis_All(&listing, *text, nullptr, nullptr);
        if (err != 0 && err != 34 && err != 48)
            std::abort();
        CheckListing(listing, uid);
        PopAnaLis_All_Fre(&listing);
    }
    DisposeHandle(text);
}

SInt16 CountChunk(const char *bytes, SInt32 count, void *reference)
{
    if (count <= 0)
        std::abort();
    // Touch every byte handed over, so a chunk past the held bytes shows.
    auto *sum = static_cast<unsigned *>(reference);
    for (SInt32 i = 0; i < count; i++)
        *sum += static_cast<unsigned char>(bytes[i]);
    return 0;
}

void Streamed(OtpAsyEpt *ept)
{
    char reply[kOtpAsyLinMax + 1];
    if (OtpAsyResGet(ept, reply) != 0)
        return;
    unsigned sum = 0;
    OtpAsyTxtGet(ept, nullptr, CountChunk, &sum);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    OtpAsyEpt *ept = FuzzConnect(data + 1, size - 1);
    if (!ept)
        return 0;
    switch (data[0] % 4) {
    case 0: StatusLines(ept); break;
    case 1: Listing(ept, true); break;
    case 2: Listing(ept, false); break;
    default: Streamed(ept); break;
    }
    FuzzDisconnect(ept);
    return 0;
}
