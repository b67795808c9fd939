// Streaming base64 and BinHex 4.0 encoders of attachments.
#include "foundation/error_codes.h"
#include "store/attachment_encoders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/dates_ids.h"
#include "foundation/file_streams.h"
#include "foundation/japanese_text.h"
#include "foundation/mime_codecs.h"
#include "platform/memory/memory.h"
#include "platform/system/system.h"
#include "store/attachment_decoders.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"

// Packs each three bytes into four characters of base64 or BinHex, gathers the text in the send
// job's buffer and passes it to the network through global_enc_hok. An Enc keeps the unfinished
// group, the column and the count of waiting bytes between calls, so input may come in pieces.
// FleEncB64Rsc makes its own Enc, while FleEncB64Frk works on the caller's. A BinHex part needs
// one Enc through FleEncBhxHed, FleEncBhxFrk for the data fork, then for the resource fork, and
// FleEncBhxTal, because groups run on across its sections.
const char *const global_b64 = global_mim_enc;

FleEncHok global_enc_hok;

namespace {

constexpr char kEncBhxStart[] = "(This file must be converted with BinHex 4.0)\r\n\r\n:";
constexpr char kEncBhxHedFmt[] = "Content-Type: application/mac-binhex40 ;\r\n x-mac-type=\"%8.8lX\" ; "
                                 "x-mac-creator=\"%8.8lX\" ; name=\"%s\"\r\nContent-Disposition: attachment ; "
                                 "filename=\"%s\"\r\n\r\n";

// Straight to the network (OtpAsySnd), flag 0.
SInt16 EncSnd(void *window, const void *bytes, UInt32 count)
{
    if (!global_enc_hok.send || !global_enc_hok.connection)
        return 0;
    return global_enc_hok.send(global_enc_hok.connection(window), bytes, count, 0);
}

// Keeps the pointer in the state, but not a NULL answer, so the next call asks again. buffered
// counts from the start of the job's buffer, so a second Enc on the same window may start only
// when the first has nothing waiting, as after FleEncB64Tal.
UInt8 *EncOut(void *window, Enc *enc)
{
    if (!enc->out && global_enc_hok.buffer)
        enc->out = global_enc_hok.buffer(window);
    return enc->out;
}

// Sends what is buffered; the count is kept on failure.
SInt16 EncFls(void *window, Enc *enc)
{
    if (!enc->buffered)
        return 0;
    SInt16 err = EncSnd(window, enc->out, enc->buffered);
    if (!err)
        enc->buffered = 0;
    return err;
}

inline void EncChr(Enc *enc, UInt8 *out, char c)
{
    out[enc->buffered++] = UInt8(c);
    if (++enc->column == enc->lineLength) {
        out[enc->buffered++] = '\r';
        out[enc->buffered++] = '\n';
        enc->column = 0;
    }
}

// The bytes a read stream holds in its buffer after the byte just read,
// taken at once (the stream then refills at its next read).  None after a
// push-back or when the buffer is used up.
UInt32 FioSpn(PavFio *s, const UInt8 **bytes)
{
    if (s->pushedBack || s->position == 0 || s->position >= s->readCount)
        return 0;
    *bytes = s->buffer[s->current] + s->position;
    const UInt32 n = s->readCount - s->position;
    // These bytes bypass PavFioGtc, so the stream's count and last byte are updated by hand. With
    // readCount 100 and position 1, n is 99 and lastByte comes from index 99. The bytes stay in
    // the stream's buffer and must be used before the next read.
    s->transferred += n;
    s->lastByte = (*bytes)[n - 1];
    s->position = 0;
    return n;
}

// A run of bytes through FleEncB64Byt's steps, whole groups of three at a
// time while the phase allows.
SInt16 EncB64Spn(void *window, Enc *enc, const UInt8 *p, UInt32 n)
{
    UInt8 *out = EncOut(window, enc);
    if (!out)
        return 0;
    const char *a = enc->alphabet;
    while (n) {
        if (enc->phase || n < 3) {
            if (SInt16 err = FleEncB64Byt(window, enc, *p++))
                return err;
            n--;
            continue;
        }
        // A line of 72 characters takes 54 input bytes. A line length that is not a multiple of
        // four gives 0 and turns the whole-line path off, since a break would fall inside a group.
        const UInt32 lineBytes = enc->lineLength % 4 == 0 ? UInt32(enc->lineLength) / 4 * 3 : 0;
        // Whole lines from the start of a line, no column to count, while a
        // whole line still fits below the sending mark.
        auto wholeLine = [&] {
            // With 74 bytes a line, 50 lines from an empty buffer make 3,700; a 51st would make
            // 3,774, over the limit of 3,745, so single groups fill the rest.
            return lineBytes && enc->column == 0 && n >= lineBytes &&
                   UInt32(enc->buffered) + enc->lineLength + 2 <= kEncSndAt + 1;
        };
        while (wholeLine()) {
            UInt8 *o = out + enc->buffered;
            for (const UInt8 *end = p + lineBytes; p < end; p += 3, o += 4) {
                o[0] = UInt8(a[p[0] >> 2]);
                o[1] = UInt8(a[(p[0] & 3) << 4 | p[1] >> 4]);
                o[2] = UInt8(a[(p[1] & 15) << 2 | p[2] >> 6]);
                o[3] = UInt8(a[p[2] & 63]);
            }
            o[0] = '\r';
            o[1] = '\n';
            enc->buffered = UInt16(enc->buffered + enc->lineLength + 2);
            n -= lineBytes;
        }
        // Stops as soon as a whole line can be written, so the outer loop returns to the faster
        // path. After a send at column 48, six groups complete the line of 72 and whole lines
        // resume.
        for (; n >= 3 && enc->buffered <= kEncSndAt && !wholeLine(); p += 3, n -= 3) {
            EncChr(enc, out, a[p[0] >> 2]);
            EncChr(enc, out, a[(p[0] & 3) << 4 | p[1] >> 4]);
            EncChr(enc, out, a[(p[1] & 15) << 2 | p[2] >> 6]);
            EncChr(enc, out, a[p[2] & 63]);
        }
        if (enc->buffered > kEncSndAt)
            if (SInt16 err = EncFls(window, enc))
                return err;
    }
    return 0;
}

void EncPgs(void *window, UInt32 bytes)
{
    if (global_enc_hok.progressAdd && bytes)
        global_enc_hok.progressAdd(window, bytes);
}

// A byte of the BinHex stream: escaped when it is the run marker, and counted
// in the CRC unescaped.
SInt16 BhxPut(void *window, Enc *enc, UInt8 byte)
{
    // The encoder makes no runs: equal bytes go out one by one, and a 0 after the marker 0x90
    // means the byte itself. So 90 90 goes out as 90 00 90 00, while the CRC sees 90 90.
    FleEncBhxCrc(enc, byte);
    SInt16 err = FleEncBhxByt(window, enc, byte);
    if (!err && byte == 0x90)
        err = FleEncBhxByt(window, enc, 0);
    return err;
}

// The section's CRC, high byte first; the CRC starts again.
SInt16 BhxCrcPut(void *window, Enc *enc)
{
    const UInt16 crc = enc->crc;
    enc->crc = 0;
    // These bytes skip BhxPut because the CRC must not include itself, but they still need the
    // escape: 0x9012 goes out as 90 00 12.
    SInt16 err = FleEncBhxByt(window, enc, UInt8(crc >> 8));
    if (!err && UInt8(crc >> 8) == 0x90)
        err = FleEncBhxByt(window, enc, 0);
    if (!err)
        err = FleEncBhxByt(window, enc, UInt8(crc));
    if (!err && UInt8(crc) == 0x90)
        err = FleEncBhxByt(window, enc, 0);
    enc->crc = 0;
    return err;
}

SInt16 EncU32(void *window, Enc *enc, UInt32 v)
{
    UInt8 bytes[4];
    PutU32BE(bytes, v);
    for (UInt8 c : bytes)
        if (SInt16 err = FleEncB64Byt(window, enc, c))
            return err;
    return 0;
}

// The low `bytes` bytes of `v` (2 or 4), big-endian.
SInt16 BhxU32(void *window, Enc *enc, UInt32 v, int bytes)
{
    UInt8 stored[4];
    PutU32BE(stored, v);
    // The value sits at the end of the stored bytes: 0x4000 with bytes 2 is stored as 00 00 40 00,
    // and the loop starts at index 2.
    for (int i = 4 - bytes; i < 4; i++)
        if (SInt16 err = BhxPut(window, enc, stored[i]))
            return err;
    return 0;
}

// The name for a quoted MIME parameter: without '"', '\', CR and LF, which
// would end the parameter or the header early (two-byte characters whole).
void EncNamSaf(char *out, ConstStr63Param name)
{
    size_t k = 0;
    const ScriptCode script = FileNameScript();
    for (size_t i = 1; i <= name[0]; i++) {
        const UInt8 c = name[i];
        // The second byte of a Shift-JIS character can be 0x5C, the code of '\'. In 83 5C it has
        // to stay, since dropping it would break the character, so only single-byte characters are
        // tested.
        const bool single = CharacterByteType(name + 1, long(i - 1), script) == smSingleByte;
        if (single && (c == '"' || c == '\\' || c == '\r' || c == '\n'))
            continue;
        out[k++] = char(c);
    }
    out[k] = 0;
}

}  // namespace

Enc *FleEncNew(FSSpec *file, UInt16 lineLength, const char *alphabet)
{
    auto *enc = static_cast<Enc *>(std::calloc(1, sizeof(Enc)));
    if (!enc)
        return nullptr;
    enc->file = file;
    enc->lineLength = lineLength;
    enc->alphabet = alphabet;
    return enc;
}

void FleEncFre(Enc *enc)
{
    if (!enc)
        return;
    if (enc->fio)
        (void)PavFioCls(enc->fio);  // a read stream: nothing to lose
    std::free(enc);
}

// Each byte gives the characters it completes and leaves its low bits in carry. In base64, 4D
// gives 19 'T' and carry 16; then 61 gives 16|6 = 22 'W' and carry 4; then 6E gives 4|1 = 5 'F'
// and 46 'u', and the phase is 0 again.
SInt16 FleEncB64Byt(void *window, Enc *enc, UInt8 byte)
{
    if (!window || !enc)
        return 0;
    UInt8 *out = EncOut(window, enc);
    if (!out)
        return 0;
    const char *a = enc->alphabet;
    switch (enc->phase) {
    case 0:
        EncChr(enc, out, a[byte >> 2]);
        enc->carry = UInt8((byte & 3) << 4);
        enc->phase = 1;
        break;
    case 1:
        EncChr(enc, out, a[enc->carry | byte >> 4]);
        enc->carry = UInt8((byte & 15) << 2);
        enc->phase = 2;
        break;
    default:
        EncChr(enc, out, a[enc->carry | byte >> 6]);
        EncChr(enc, out, a[byte & 63]);
        enc->phase = 0;
        break;
    }
    return enc->buffered > kEncSndAt ? EncFls(window, enc) : 0;
}

SInt16 FleEncBhxByt(void *window, Enc *enc, UInt8 byte) { return FleEncB64Byt(window, enc, byte); }

SInt16 FleEncB64Tal(void *window, Enc *enc)
{
    if (!window || !enc)
        return 0;
    UInt8 *out = EncOut(window, enc);
    if (!out)
        return 0;
    // One byte left over gives a second character and '==', two give a third and '='. The signs
    // bypass EncChr, so column does not count them; with a line length divisible by four the group
    // still ends within its line.
    if (enc->phase) {
        EncChr(enc, out, enc->alphabet[enc->carry]);
        out[enc->buffered++] = '=';
        if (enc->phase == 1)
            out[enc->buffered++] = '=';
        // Cleared before the send, so a second call after a network error adds no second padding.
        enc->phase = 0;
    }
    if (SInt16 err = EncFls(window, enc))
        return err;
    return EncSnd(window, "\r\n", 2);
}

SInt16 FleEncB64Frk(void *window, PavFio *fork, Enc *enc)
{
    if (!window)
        return 0;
    UInt32 step = 0;
    for (;;) {
        UInt8 byte;
        OSErr err = PavFioGtc(fork, &byte);
        if (err == eofErr)
            break;
        if (err)
            return kErrRead;
        if (SInt16 e = FleEncB64Byt(window, enc, byte))
            return e;
        const UInt8 *run = nullptr;
        const UInt32 n = FioSpn(fork, &run);
        if (n)
            if (SInt16 e = EncB64Spn(window, enc, run, n))
                return e;
        // One round may cover several progress steps: 8,192 bytes give two steps of 3,745 and
        // leave 702 for the next round.
        for (step += 1 + n; step >= kEncPgsStp; step -= kEncPgsStp)
            EncPgs(window, kEncPgsStp);
    }
    EncPgs(window, step);
    return FleEncB64Tal(window, enc);
}

SInt16 FleEncB64Rsc(void *window, const FSSpec *file, UInt32 rscLength)
{
    if (!window || !file)
        return 0;
    // Everything that can fail is asked first, so that a part is never sent
    // whose header announces what cannot follow.
    CInfoPBRec pb;
    std::memset(&pb, 0, sizeof pb);
    Str63 name;
    std::memcpy(name, file->name, size_t(file->name[0]) + 1);
    pb.hFileInfo.ioNamePtr = name;
    pb.hFileInfo.ioVRefNum = file->vRefNum;
    pb.hFileInfo.ioDirID = file->parID;
    if (PBGetCatInfoSync(&pb) != noErr) {
        DlgInfSetPrmStr(file->name);
        return kErrOpen;
    }
    PavFio *fork = nullptr;
    if (rscLength) {
        fork = PavFioOpn(file, kPavFioBufferSize, 0, 1, nullptr, nullptr);
        if (!fork) {
            DlgInfSetPrmStr(file->name);
            return PavFioOpnCod(kErrOpenRead);
        }
        long eof = 0;
        if (GetEOF(fork->refNum, &eof) != noErr || UInt32(eof) < rscLength) {
            (void)PavFioCls(fork);  // a read stream: nothing to lose
            DlgInfSetPrmStr(file->name);
            return kErrRead;
        }
    }
    Enc *enc = FleEncNew(nullptr, kEncB64Lin, global_b64);
    if (!enc) {
        if (fork)
            (void)PavFioCls(fork);  // a read stream: nothing to lose
        return kErrMemory;
    }
    const UInt32 n = file->name[0];
    // Id, offset and length. The fixed part takes 4 + 4 + 16 + 2 = 26 bytes and four descriptors
    // 48, so the name starts at 74. With a name of 10 bytes the dates start at 84, the Finder
    // information at 100 and the fork at 116. The writes below must keep this order.
    const UInt32 entries[4][3] = {{3, 74, n}, {8, 74 + n, 16}, {9, 90 + n, 16}, {2, 106 + n, rscLength}};
    SInt16 err = EncU32(window, enc, 0x00051607);
    if (!err)
        err = EncU32(window, enc, 0x00020000);
    for (int i = 0; i < 16 && !err; i++)
        err = FleEncB64Byt(window, enc, 0);
    if (!err)
        err = FleEncB64Byt(window, enc, 0);
    if (!err)
        err = FleEncB64Byt(window, enc, 4);
    for (int i = 0; i < 4 && !err; i++)
        for (int j = 0; j < 3 && !err; j++)
            err = EncU32(window, enc, entries[i][j]);
    // Only the buffer is emptied. The 74 bytes so far end inside a group, at phase 2, and carry
    // and column keep it open for the name.
    if (!err)
        err = EncFls(window, enc);
    for (UInt32 i = 1; i <= n && !err; i++)
        err = FleEncB64Byt(window, enc, file->name[i]);
    const HFileInfo &h = pb.hFileInfo;
    // The UInt16 casts stop sign extension: flags 0x2000 with a vertical position of -1 make
    // 0x2000FFFF, where plain widening would set all the high bits and lose the flags.
    const UInt32 finder[4] = {h.ioFlFndrInfo.fdType, h.ioFlFndrInfo.fdCreator,
                              UInt32(h.ioFlFndrInfo.fdFlags) << 16 | UInt16(h.ioFlFndrInfo.fdLocation.v),
                              UInt32(UInt16(h.ioFlFndrInfo.fdLocation.h)) << 16 | UInt16(h.ioFlFndrInfo.fdFldr)};
    // Creation, modification, backup and access, as signed seconds from 2000. The access date
    // holds the most negative value, the format's mark for an unknown date.
    const UInt32 dates[4] = {TimGetDifY2KEnc(h.ioFlCrDat), TimGetDifY2KEnc(h.ioFlMdDat), TimGetDifY2KEnc(h.ioFlBkDat),
                             0x80000000u};
    for (int i = 0; i < 4 && !err; i++)
        err = EncU32(window, enc, dates[i]);
    for (int i = 0; i < 4 && !err; i++)
        err = EncU32(window, enc, finder[i]);
    UInt32 step = 0;
    for (UInt32 left = rscLength; left && !err; left--) {
        UInt8 byte;
        if (PavFioGtc(fork, &byte) != noErr) {
            DlgInfSetPrmStr(file->name);
            err = kErrRead;
            break;
        }
        err = FleEncB64Byt(window, enc, byte);
        if (++step == kEncPgsStp) {
            EncPgs(window, step);
            step = 0;
        }
    }
    if (!err) {
        EncPgs(window, step);
        err = FleEncB64Tal(window, enc);
    }
    if (fork)
        (void)PavFioCls(fork);  // a read stream: nothing to lose
    FleEncFre(enc);
    return err;
}

void FleEncBhxCrc(Enc *enc, UInt8 byte)
{
    if (enc)
        enc->crc = BhxCrc(enc->crc, &byte, 1);
}

SInt16 FleEncBhxHed(void *window, Enc *enc)
{
    if (!window || !enc || !enc->file)
        return 0;
    HParamBlockRec pb;
    std::memset(&pb, 0, sizeof pb);
    Str63 name;
    std::memcpy(name, enc->file->name, size_t(enc->file->name[0]) + 1);
    pb.fileParam.ioNamePtr = name;
    pb.fileParam.ioVRefNum = enc->file->vRefNum;
    pb.fileParam.ioDirID = enc->file->parID;
    if (PBHGetFInfoSync(&pb) != noErr) {
        DlgInfSetPrmStr(enc->file->name);
        return kErrOpenRead;
    }
    UInt8 *out = EncOut(window, enc);
    if (!out)
        return 0;
    char safe[64];
    char mime[kEncMimCap];
    EncNamSaf(safe, enc->file->name);
    FleEncMim(mime, safe);
    const HFileParam &f = pb.fileParam;
    // Formatted at the start of the buffer, over whatever is there, so the state must have nothing
    // waiting. Two names of at most 295 bytes and the fixed text stay far below kEncBufCap, so n
    // is the number of bytes written.
    const int n = std::snprintf(reinterpret_cast<char *>(out), kEncBufCap, kEncBhxHedFmt,
                                static_cast<unsigned long>(f.ioFlFndrInfo.fdType),
                                static_cast<unsigned long>(f.ioFlFndrInfo.fdCreator), mime, mime);
    enc->buffered = UInt16(n);
    if (SInt16 err = EncFls(window, enc))
        return err;
    if (SInt16 err = EncSnd(window, kEncBhxStart, sizeof kEncBhxStart - 1))
        return err;
    // The ':' already sent takes the first column, so the first line gets 63 more characters
    // before its break.
    enc->column = 1;
    enc->phase = 0;
    enc->crc = 0;
    const FSSpec *file = enc->file;
    SInt16 err = 0;
    // Starts at index 0, so the length byte goes first. This is the file's own name, not the
    // cleaned one of the MIME header. A name of 10 bytes makes 11 + 1 + 4 + 4 + 2 + 4 + 4 = 30
    // bytes before the CRC.
    for (UInt32 i = 0; i <= file->name[0] && !err; i++)
        err = BhxPut(window, enc, file->name[i]);
    if (!err)
        err = BhxPut(window, enc, 0);
    if (!err)
        err = BhxU32(window, enc, f.ioFlFndrInfo.fdType, 4);
    if (!err)
        err = BhxU32(window, enc, f.ioFlFndrInfo.fdCreator, 4);
    if (!err)
        err = BhxU32(window, enc, f.ioFlFndrInfo.fdFlags, 2);
    // These lengths come from the file's information, while FleEncBhxFrk asks each fork again, so
    // the file must stay unchanged until the part is finished.
    if (!err)
        err = BhxU32(window, enc, UInt32(f.ioFlLgLen), 4);
    if (!err)
        err = BhxU32(window, enc, UInt32(f.ioFlRLgLen), 4);
    if (!err)
        err = BhxCrcPut(window, enc);
    return err;
}

// No padding follows a section: the next one goes on in the group this one leaves open, so both
// forks need the Enc given to FleEncBhxHed. An empty fork sends just its CRC, 00 00.
SInt16 FleEncBhxFrk(void *window, Enc *enc, UInt8 rsrcFork)
{
    if (!window || !enc || !enc->file)
        return 0;
    enc->fio = PavFioOpn(enc->file, kPavFioBufferSize, 0, rsrcFork, nullptr, nullptr);
    if (!enc->fio) {
        DlgInfSetPrmStr(enc->file->name);
        return PavFioOpnCod(kErrOpenRead);
    }
    long length = 0;
    SInt16 err = GetEOF(enc->fio->refNum, &length) == noErr ? 0 : kErrRead;
    UInt32 step = 0;
    for (long i = 0; i < length && !err; i++) {
        UInt8 byte;
        if (PavFioGtc(enc->fio, &byte) != noErr) {
            err = kErrRead;
            break;
        }
        err = BhxPut(window, enc, byte);
        if (++step == kEncPgsStp) {
            EncPgs(window, step);
            step = 0;
        }
    }
    if (!err)
        err = BhxCrcPut(window, enc);
    (void)PavFioCls(enc->fio);  // a read stream: nothing to lose
    enc->fio = nullptr;
    if (err == kErrRead)
        DlgInfSetPrmStr(enc->file->name);
    return err;
}

SInt16 FleEncBhxTal(void *window, Enc *enc)
{
    if (!window || !enc)
        return 0;
    SInt16 err = 0;
    // BinHex has no '=' padding, so a zero byte pushes out the waiting bits. At phase 1 it gives
    // one character with the last two bits; at phase 2 it gives two, the second of value 0.
    if (enc->phase) {
        FleEncBhxCrc(enc, 0);
        err = FleEncBhxByt(window, enc, 0);
    }
    if (!err && EncOut(window, enc))
        err = EncFls(window, enc);
    if (!err)
        err = EncSnd(window, ":\r\n", 3);
    return err;
}

char *FleEncB64Str(const void *bytes, SInt16 length, char *output)
{
    const auto *in = static_cast<const UInt8 *>(bytes);
    const char *a = global_mim_enc;
    char *o = output;
    SInt32 i = 0;
    // output grows by four for three bytes read, so it must not overlap the input. A length of 0
    // or less gives an empty string.
    for (; i + 2 < length; i += 3) {
        *o++ = a[in[i] >> 2];
        *o++ = a[(in[i] & 3) << 4 | in[i + 1] >> 4];
        *o++ = a[(in[i + 1] & 15) << 2 | in[i + 2] >> 6];
        *o++ = a[in[i + 2] & 63];
    }
    // Of 4 bytes, one is left here at i = 3: its two characters and '==' make 8 in all.
    if (i < length) {
        *o++ = a[in[i] >> 2];
        if (i + 1 < length) {
            *o++ = a[(in[i] & 3) << 4 | in[i + 1] >> 4];
            *o++ = a[(in[i + 1] & 15) << 2];
        } else {
            *o++ = a[(in[i] & 3) << 4];
            *o++ = '=';
        }
        *o++ = '=';
    }
    *o = 0;
    return output;
}

char *FleEncMim(char *output, const char *name)
{
    output[0] = 0;
    if (!name)
        return output;
    // 97 bytes at most, so that even a worst-case conversion (3n + 2 bytes)
    // and its NUL fit the work area.
    size_t n = std::strlen(name);
    if (n > 97)
        n = FleNamCutLen(reinterpret_cast<const unsigned char *>(name), 97);
    if (FileNameScript() != smJapanese) {
        std::memcpy(output, name, n);
        output[n] = 0;
        return output;
    }
    char work[kEncMimCap];
    UInt16 kana = 0;
    UInt32 kanaAt = 0;
    const SInt32 len = KnjCnvSjsTooJis(name, work, SInt32(n), &kana, &kanaAt);
    std::memcpy(output, work, size_t(len));
    output[len] = 0;
    return output;
}
