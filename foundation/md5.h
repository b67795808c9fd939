// MD5 message digest (RFC 1321) and the APOP digest of a POP3 greeting
// (RFC 1939): MD5 of the greeting's time stamp followed by the password, in
// lowercase hexadecimal.
#pragma once

#include "platform/toolbox_types.h"

// A digest in progress.  Fields in this order: the message length in bits
// (low word first), the state words A B C D, the bytes of a block not yet
// full, and the digest that Md5Fin stores.
struct Md5Ctx {
    UInt32 count[2];
    UInt32 state[4];
    UInt8 buffer[64];
    UInt8 digest[16];
};

// The longest time stamp taken from a greeting, brackets included.
constexpr SInt32 kMd5StmMax = 255;
// The size of an APOP digest: 32 hexadecimal digits and a NUL.
constexpr SInt32 kMd5HexSiz = 33;

// Resets the context for a new digest (empty input, standard start state).
void Md5Int(Md5Ctx *context);
// Adds bytes[0, length); every full 64-byte block is transformed at once.
void Md5Upd(Md5Ctx *context, const void *bytes, UInt32 length);
// Finishes the digest with MD5's standard padding and length block; the 16
// result bytes are left in context->digest.
void Md5Fin(Md5Ctx *context);
// The compression function: folds one 64-byte block, given as 16 words
// (block[i] = bytes 4i..4i+3 little-endian), into state.
void Md5Trs(UInt32 state[4], const UInt32 block[16]);

// Copies the greeting's time stamp (the text from the first single-byte '<'
// through the next single-byte '>', both included) NUL-terminated into `out`,
// which holds kMd5StmMax + 1 bytes, and answers 1.  Answers 0, leaving `out`
// untouched, when there is no '<', no '>' after it, or the time stamp would be
// longer than kMd5StmMax bytes.  A '<' or '>' that is the second byte of a
// two-byte character (in the Japanese script) is not taken.
[[nodiscard]] UInt8 Md5GetStm(char *out, const char *greeting);

// Whether a time stamp has the form a POP3 server gives one (a msg-id): '<',
// printable ASCII without blanks or angle brackets holding an '@', '>'.
// Anything else in a greeting is no time stamp: the digest of arbitrary
// bytes a server chose proves nothing and would only be an oracle on the
// password.
[[nodiscard]] UInt8 Md5StmIss(const char *stamp);

// Computes the POP3 APOP answer: MD5 over the time stamp found in the server's
// greeting followed by the password, written to `out` (kMd5HexSiz bytes) as 32
// lowercase hex digits plus NUL.  Answers 1, or 0 (out untouched) when the
// greeting holds no time stamp of that form.
[[nodiscard]] UInt8 Md5Gen(const char *greeting, const char *password, char *out);
