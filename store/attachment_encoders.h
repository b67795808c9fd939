// Attachments sent as AppleDouble (a base64 application/applefile header part
// with name, dates, Finder information and resource fork, then the data fork
// in base64) or as BinHex 4.0: streaming encoders that add their text to the
// send job's buffer and hand it to the network whenever it passes 3,744
// bytes, so that a file of any size goes out in fixed memory.  Also the plain
// base64 of a buffer and the file name as a MIME header carries it.
//
// The send job (transfer layer) owns the buffer and the connection; the
// encoders reach them through global_enc_hok, given the job's progress
// window.  Codes: 0, the program's error codes, or the network's passed on.
#pragma once

#include "foundation/file_streams.h"
#include "platform/files/files.h"
#include "store/attachment_decoders.h"

// The send buffer: at least this many bytes (3,745 plus one encoded byte,
// plus the BinHex part header, which is formatted at its start).
constexpr UInt32 kEncBufCap = 8192;
constexpr UInt32 kEncSndAt = 3744;   // the buffer is sent once it holds more
constexpr UInt32 kEncPgsStp = 3745;  // bytes read between progress steps
constexpr UInt16 kEncB64Lin = 72;
constexpr UInt16 kEncBhxLin = 64;
constexpr UInt32 kEncMimCap = 296;  // room FleEncMim's output needs

// The alphabets: base64 (RFC 2045) and BinHex 4.0.
extern const char *const global_b64;
inline constexpr const char *global_bhx = kBhxAlphabet;

// What the encoders need of the send job, installed by the transfer layer.
struct FleEncHok {
    // The job's connection and send buffer (kEncBufCap bytes), reached from
    // its progress window.
    void *(*connection)(void *window);
    UInt8 *(*buffer)(void *window);
    // Advances the progress bar by the bytes read.  NULL: no progress shown.
    void (*progressAdd)(void *window, UInt32 bytes);
    // Sends count bytes over the connection, waiting for the network (the
    // transfer layer's OtpAsySnd).  0 or the network's code; 0 without a
    // connection.  NULL: as without a connection.
    SInt16 (*send)(void *connection, const void *bytes, UInt32 count, UInt8 flag);
};
extern FleEncHok global_enc_hok;

// The state of one encoder.
struct Enc {
    FSSpec *file;  // the file sent (BinHex); NULL for the AppleDouble parts
    PavFio *fio;   // the fork being read
    UInt8 carry;   // bits waiting for the next character
    UInt8 phase;   // 0-2, the next byte's place in its group of three
    UInt16 crc;    // BinHex: the CRC of the section so far
    UInt16 column;
    UInt16 lineLength;
    UInt16 buffered;  // bytes waiting in the send buffer
    const char *alphabet;
    UInt8 *out;  // the send buffer, once known
};

// A zeroed state; NULL when out of memory.  FleEncFre frees it (not the file).
Enc *FleEncNew(FSSpec *file, UInt16 lineLength, const char *alphabet);
void FleEncFre(Enc *enc);

// One byte into the stream: characters of the state's alphabet, a CR LF at
// the line length, the buffer sent once past 3,744 bytes.  No BinHex escape
// and no CRC here.  0 or the network's code (the bytes then stay buffered).
[[nodiscard]] SInt16 FleEncB64Byt(void *window, Enc *enc, UInt8 byte);
[[nodiscard]] SInt16 FleEncBhxByt(void *window, Enc *enc, UInt8 byte);
// Ends a base64 stream: the last group padded with '=', the buffer sent, then
// CR LF.
[[nodiscard]] SInt16 FleEncB64Tal(void *window, Enc *enc);
// A whole fork through FleEncB64Byt, then FleEncB64Tal.  kErrRead when the
// fork cannot be read to its end.
[[nodiscard]] SInt16 FleEncB64Frk(void *window, PavFio *fork, Enc *enc);
// The AppleDouble header part of the file in base64: header, entries for
// name (3), dates (8), Finder information (9) and resource fork (2, of
// rscLength bytes).  kErrOpen when the catalogue cannot be read; kErrOpenRead
// when the resource fork cannot be opened, kErrRead when it holds fewer than
// rscLength bytes (the file's name left as alert parameter); nothing is sent
// for kErrOpen and kErrOpenRead; kErrMemory without memory.
[[nodiscard]] SInt16 FleEncB64Rsc(void *window, const FSSpec *file, UInt32 rscLength);

// Shifts one byte into the state's BinHex CRC.
void FleEncBhxCrc(Enc *enc, UInt8 byte);
// The BinHex part: its MIME header, the start text and the encoded header.
// kErrOpenRead (name as alert parameter) when the file's information cannot
// be read.
[[nodiscard]] SInt16 FleEncBhxHed(void *window, Enc *enc);
// The data fork (rsrcFork 0) or the resource fork with its CRC.  kErrOpenRead
// when the fork cannot be opened, kErrRead when it cannot be read to its end.
[[nodiscard]] SInt16 FleEncBhxFrk(void *window, Enc *enc, UInt8 rsrcFork);
// The last bits, the buffer, then ':' and CR LF.
[[nodiscard]] SInt16 FleEncBhxTal(void *window, Enc *enc);

// base64 of `length` bytes, padded, without line breaks, NUL-terminated;
// output holds 4 * ceil(length / 3) + 1 bytes.  Answers output.
char *FleEncB64Str(const void *bytes, SInt16 length, char *output);
// A file name (NUL-terminated, in the file names' script) as a MIME header
// carries it: Japanese names in ISO-2022-JP, others as they are; at most 97
// bytes of the name are used (whole characters).  Output holds kEncMimCap
// bytes.  Answers output.
char *FleEncMim(char *output, const char *name);
