// What a POP3 server sends, over any bytes, read through a real connection:
// status lines (the greeting, STAT, a refused PASS) one after another; a
// status line and a dot-terminated UIDL or LIST listing made stored text and
// parsed; a dot-terminated text streamed in chunks, as RETR reads it, and
// written to a file the way the receive job files it (bounded by a few
// hundred bytes for some inputs); the header a TOP
// brings, made a C string as TOP makes it and read by the filters and the
// remote listing.  The first byte chooses (and, for some, small bounds on a
// listing's lines or on what the store holds).  Every line must fit its
// buffer, every listing hold only numbers from 1 and whole C strings, no read
// may pass the bytes held, the filed text holds no LF, and a reply past its
// bound ends there.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "fuzz_connection.h"
#include "fuzz_files.h"
#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "store/filters.h"
#include "transfer/pop3.h"
#include "transfer/pop3_listings.h"
#include "transfer/receive_messages.h"
#include "transfer/remote_listing.h"
#include "transfer/tcp_replies.h"

namespace {

void CheckLine(const char *line)
{
    if (std::strlen(line) > kOtpAsyRplMax)
        std::abort();
}

void StatusLines(OtpAsyEpt *ept)
{
    char line[kOtpAsyRplMax + 1];
    while (OtpAsyResGet(ept, line) == 0) {
        CheckLine(line);
        if (PopAna(line) != (line[0] == '+' ? 0 : 1))
            std::abort();
        if (const SInt16 pass = PopAnaPas(line); pass != kErrPopInUse && pass != kErrPopPass)
            std::abort();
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

// A positive status line and the multi-line text after it, as stored: it
// ends in one CR, and holds no more lines than its bound allows (each LF of
// the reply, the dot line's too, ended at most one).  Null when the reply is
// refused, cut or past its bound.
Handle ReplyText(OtpAsyEpt *ept, OtpAsyTxtLim limit = {})
{
    char reply[kOtpAsyRplMax + 1];
    if (OtpAsyResGet(ept, reply) != 0 || PopAna(reply) != 0)
        return nullptr;
    Handle text = nullptr;
    if (OtpAsyTxtGet(ept, &text, nullptr, nullptr, limit) != 0)
        return nullptr;
    const Size length = GetHandleSize(text);
    if (length < 1 || (*text)[length - 1] != '\r')
        std::abort();
    if (limit.bytes && UInt32(length) > limit.bytes + 1)
        std::abort();
    if (limit.lines) {
        UInt32 lines = 0;
        for (Size i = 0; i < length; i++)
            lines += (*text)[i] == '\r';
        if (lines > limit.lines + 1)
            std::abort();
    }
    return text;
}

void Listing(OtpAsyEpt *ept, bool uid, OtpAsyTxtLim limit)
{
    Handle text = ReplyText(ept, limit);
    if (!text)
        return;
    const Size length = GetHandleSize(text);
    SetHandleSize(text, length + 1);
    if (MemError() == noErr) {
        (*text)[length] = 0;
        PopLis listing{};
        const SInt16 err = uid ? PopAnaUdl_All(&listing, *text, nullptr, nullptr)
                               : PopAnaLis_All(&listing, *text, nullptr, nullptr);
        if (err != 0 && err != kErrPopUidl && err != kErrMemory)
            std::abort();
        CheckListing(listing, uid);
        PopAnaLis_All_Fre(&listing);
    }
    DisposeHandle(text);
}

// The filters' view of a header: each field a whole C string.
void ReadHeader(const char *text)
{
    FilRcvHed hed{};
    ThrCmdAsyRcvFil_ana_head(&hed, text);
    for (const char *t : {hed.from, hed.to, hed.cc, hed.subject, hed.content_type, hed.reply_to, hed.ml_name,
                          hed.mailer})
        if (t)
            (void)std::strlen(t);
    FleFilAssFre(&hed);
}

struct Streaming {
    unsigned sum = 0;
    SInt32 bytes = 0;
    RcvMsgChk chk{};
};

SInt16 CountChunk(const char *bytes, SInt32 count, void *reference)
{
    if (count <= 0)
        std::abort();
    // Touch every byte handed over, so a chunk past the held bytes shows.
    auto *s = static_cast<Streaming *>(reference);
    for (SInt32 i = 0; i < count; i++)
        s->sum += static_cast<unsigned char>(bytes[i]);
    s->bytes += count;
    return ThrCmdAsyRcvMsg_chunk(bytes, count, &s->chk);
}

void Streamed(OtpAsyEpt *ept, UInt64 limit)
{
    char reply[kOtpAsyRplMax + 1];
    if (OtpAsyResGet(ept, reply) != 0)
        return;
    const std::string path = FuzzTempDir() + "/Inc.tmp";
    if (!FuzzWriteFile(path, nullptr, 0))
        std::abort();
    FSSpec spec;
    if (PathToFSSpec(path.c_str(), &spec) != noErr)
        std::abort();
    PavFio *file = PavFioOpn(&spec, kPavFioBufferSize, 1, 0, nullptr, nullptr);
    if (!file)
        std::abort();
    Streaming s;
    s.chk.stream = file;
    s.chk.afterCR = 1;
    s.chk.limit = limit;
    // Some inputs also meet a store that holds only a few hundred bytes.
    s.chk.storeMax = limit ? limit / 2 + 40 : 0;
    const SInt16 err = OtpAsyTxtGet(ept, nullptr, CountChunk, &s);
    if (PavFioCls(file) != noErr)
        std::abort();
    if (err == 0 && s.chk.failure)
        std::abort();
    // A reply past its bound ends with the bound's code, never later than
    // one piece after it.
    if (limit && s.chk.got > limit && (err == 0 || s.chk.failure != kErrPopTooLong))
        std::abort();
    if (limit && s.bytes > SInt32(limit) + 4096)
        std::abort();
    // Past what the store holds: refused so, and nothing more written.
    if (s.chk.storeMax && s.chk.stored > s.chk.storeMax && (err == 0 || !s.chk.tooBig))
        std::abort();
    if (s.chk.pendingCR && err == 0)
        std::abort();  // a whole reply ends in CR LF: no CR is left undecided
    if (s.chk.headLen < sizeof s.chk.head)
        ThrCmdAsyRcvMsg_head(&s.chk);
    ReadHeader(s.chk.head);
    // CR LF lines become CR lines, stuffed dots go: never more than came.
    FILE *in = std::fopen(path.c_str(), "rb");
    if (!in)
        std::abort();
    long filed = 0;
    for (int c; (c = std::fgetc(in)) != EOF; filed++)
        if (c == '\n')
            std::abort();
    std::fclose(in);
    if (filed > s.bytes)
        std::abort();
}

// The header and first lines a TOP brings, as its readers get them.
void Top(OtpAsyEpt *ept)
{
    Handle text = ReplyText(ept);
    if (!text)
        return;
    (*text)[GetHandleSize(text) - 1] = 0;
    HLock(text);
    ReadHeader(*text);
    UdlEnt entry{};
    auto *row = static_cast<RmtSmr *>(std::calloc(1, sizeof(RmtSmr)));
    if (!row)
        std::abort();
    ThrCmdAsyRcvRmtInt_ana(row, &entry, *text);
    for (const char *t : {row->from, row->subject, row->body})
        if (t)
            (void)std::strlen(t);
    ThrCmdAsyRcvRmt_fre(row);
    DisposeHandle(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    OtpAsyEpt *ept = FuzzConnect(data + 1, size - 1);
    if (!ept)
        return 0;
    switch (data[0] % 5) {
    case 0: StatusLines(ept); break;
    // Listings bounded by a count of lines (and bytes) for some inputs.
    case 1: Listing(ept, true, data[0] / 5 % 3 ? OtpAsyTxtLim{} : OtpAsyTxtLim{data[0] / 15u % 8 + 1, 400}); break;
    case 2: Listing(ept, false, data[0] / 5 % 3 ? OtpAsyTxtLim{} : OtpAsyTxtLim{data[0] / 15u % 8 + 1, 400}); break;
    case 3: Streamed(ept, data[0] / 5 % 4 ? 0 : 64u * (data[0] / 20 + 1)); break;
    default: Top(ept); break;
    }
    FuzzDisconnect(ept);
    return 0;
}
