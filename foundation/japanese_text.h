// Japanese text: telling ISO-2022-JP, EUC-JP and Shift_JIS apart, and
// converting between them.  Inside the program Japanese is always Shift_JIS;
// incoming mail may use any of the three, and outgoing mail is written in
// ISO-2022-JP, the form mail servers and readers expect.
//
// Bytes are handled as unsigned values whatever the signedness of char.  No
// routine here reports an error or reads outside [text, text+length); only
// the reading of a JIS X 0201 Roman passage allocates (a copy of the text).
#pragma once

#include "platform/toolbox_types.h"

// Japanese code numbers: the answer of KnjGetCde and the input of
// KnjCnvJisTooSjs.
enum : SInt16 {
    kKnjCdeNon = 0,  // no Japanese encoding found (plain ASCII, or nothing decisive)
    kKnjCdeJis = 1,  // ISO-2022-JP
    kKnjCdeEuc = 2,  // EUC-JP
    kKnjCdeSjs = 3,  // Shift_JIS
};

// The caller's ISO-2022-JP state, kept between the blocks of one text (the
// `mode` argument).  Start a text with kKnjModAsc.
enum : UInt16 {
    kKnjModAsc = 0,   // ASCII (after ESC ( B or at the start)
    kKnjModKnj = 1,   // a run of JIS X 0208 pairs (after ESC $ B, ESC $ @, ESC $ ( B)
    kKnjModKana = 2,  // half-width katakana of JIS X 0201 (after ESC ( I)
    kKnjModOth = 3,   // pairs of a two-byte set we do not read (ESC $ ( D, ESC $ A, ...)
    kKnjModRom = 4,   // JIS X 0201 Roman (after ESC ( J)
    kKnjModSetMask = 0x0F,
    kKnjModShiftOut = 0x10,  // added to the above after SO, until SI
};

// Detects the Japanese encoding of text[0, length).  An ISO-2022-JP escape
// met before any decisive 8-bit byte gives kKnjCdeJis.  Otherwise the whole
// text is read both as EUC-JP and as Shift_JIS, and weighed:
//  1. the reading with fewer faults wins: bytes that begin no character, and
//     codes its set leaves empty (a JIS X 0208 cell with no character, such
//     as EUC-JP 0xAF 0xB8; Shift_JIS's user-defined area).  A character cut
//     off by the end of the text counts against neither;
//  2. 8-bit bytes all within 0xA1-0xDF that end in an odd run are Shift_JIS
//     half-width katakana;
//  3. the reading with fewer rarely written characters wins (a half-width
//     katakana weighs 2; a second-level kanji, a JIS X 0212 one, NEC's row
//     13 and the IBM kanji 1), as nkf weighs them;
//  4. a text both weigh alike is decided by its first decisive byte (a byte
//     0x80-0x9F that begins no EUC-JP character, or a half-width katakana
//     followed by such a byte, for Shift_JIS; 0xEE-0xFE for EUC-JP), else
//     kKnjCdeEuc when 8-bit bytes that fit both were seen, else kKnjCdeNon.
// Sets *mode to kKnjModAsc.  Writes *code for the answers 0, 2 and 3; for
// ISO-2022-JP (1) it leaves *code alone and only answers 1.  Either pointer
// may be null.
SInt16 KnjGetCde(const char *text, SInt32 length, SInt16 *code, UInt16 *mode);

// Rewrites Japanese mail text as Shift_JIS within the same buffer of `room`
// bytes (at least `length`): code 1 reads ISO-2022-JP, code 2 EUC-JP.
// Returns the length of the converted text, which starts at text[0].  It is
// never longer than `length` but for the yen signs and overlines of JIS X
// 0201 Roman, which take two bytes each: a room of 2 * length always holds
// them; where the room left would not, one keeps its one byte (0x5C, 0x7E).
//
// ISO-2022-JP: ESC $ B, ESC $ @ and ESC $ ( B open a run of JIS X 0208 pairs
// (so do ESC $ ( O and ESC $ ( Q, JIS X 0213 plane 1), ESC ( B returns to
// ASCII, ESC ( J to JIS X 0201 Roman: ASCII but for 0x5C, the yen sign, and
// 0x7E, the overline, which become the full-width yen sign 0x81 0x8F and the
// full-width macron 0x81 0x50 (as the Japanese text's table keeps U+00A5 and
// U+203E); any other one-byte set, a variant of ASCII, reads as ASCII.  ESC
// ( I opens a run of JIS X 0201 katakana.  Any other two-byte set (ESC $ ( D JIS X 0212, ESC $ A, ...)
// opens a run whose every pair becomes the geta mark 0x81 0xAC.  SO (0x0E)
// reads the bytes 0x21-0x7F as JIS X 0201 katakana until SI (0x0F); a
// single shift (ESC N, ESC O) and its character become the geta mark.  No
// escape sequence, SO or SI is left in the text: designations to G1-G3 (ESC )
// I, ...) and announcers (ESC & @) are dropped; a designation of another
// one-byte set (ESC ( H, ...) leaves one geta mark and reads ASCII; an escape
// of no ISO-2022 kind (ESC [, ESC % G, ESC $ before a control, ...) becomes
// one geta mark; a lone ESC before a byte that cannot go on with it is
// dropped.  Inside a two-byte run, controls, space and bytes
// 0xA1-0xDF pass unchanged and every other byte begins a pair.  Inside a
// katakana run, bytes 0x21-0x5F become the one-byte Shift_JIS katakana
// 0xA1-0xDF and every other byte passes unchanged; the run lasts until the
// next escape.
//
// EUC-JP: a byte 0xA1-0xFE and the next one are a pair; 0x8E xx (half-width
// katakana) becomes xx; 0x8F and two bytes 0xA1-0xFE (JIS X 0212, which
// Shift_JIS cannot hold) become the geta mark 0x81 0xAC; everything else
// passes unchanged.
//
// Bytes at the end of the block that begin an escape sequence or a two-byte
// character are not converted: they are copied to carry[0..*carryCount)
// (1 to 3 bytes; an escape with more intermediate bytes than that is cut) and are not counted in the answer.  To convert a text that
// arrives in pieces, put the carried bytes in front of the next piece and keep
// *mode between the calls; the result is then the same as converting the
// whole text at once.  At the very end of a text, carried bytes are a
// sequence cut off: KnjCnvEnd writes what stands for them.
//
// For code 0 or 3 nothing changes: answers length, *carryCount = 0.
// Null carry, carryCount or mode pointers are accepted (the state is then lost).
SInt32 KnjCnvJisTooSjs(char *text, SInt32 length, SInt32 room, SInt16 code, char carry[3], UInt16 *carryCount,
                       UInt16 *mode);

// Ends a text that KnjCnvJisTooSjs converted: the `carryCount` bytes it
// still carries (an escape sequence, a two-byte character or an EUC-JP
// single shift cut off by the end of the text) become one geta mark at out,
// never the bytes of half a character.  `room` is what out can hold: with
// room for one byte only, a "?" stands for the mark.  Answers the bytes
// written (0 when nothing was carried).
SInt32 KnjCnvEnd(UInt16 carryCount, char *out, SInt32 room);

// Converts a whole text in place (code and room as for KnjCnvJisTooSjs) and
// ends it with KnjCnvEnd.  The buffer holds `room` bytes (at least
// `length`): the text never grows beyond them, so a single byte cut off when
// nothing before it got shorter becomes "?" when room is length.  Answers
// the new length.
SInt32 KnjCnvTxt(char *text, SInt32 length, SInt32 room, SInt16 code);

// Converts Shift_JIS source[0, length) to ISO-2022-JP.  Each run of two-byte
// characters is opened with ESC $ B and closed with ESC ( B; the output always
// ends in the one-byte state.  Half-width katakana (0xA1-0xDF) stay as they
// are (8-bit), for the caller to deal with: the first one seen while
// *kanaPosition is 0 sets *kanaFlag to 4 and *kanaPosition to its offset + 1.
// A lead byte at the very end, without its trail byte, is copied unchanged.
// With a null destination only the output length is computed.  The output is
// at most 3 * length + 2 bytes; answers its length.
SInt32 KnjCnvSjsTooJis(const char *source, char *destination, SInt32 length, UInt16 *kanaFlag, UInt32 *kanaPosition);

// Converts Shift_JIS source[0, length) to EUC-JP: two-byte characters
// (lead 0x81-0x9F or 0xE0-0xFC) to their EUC-JP pair, half-width katakana xx
// to 0x8E xx, every other byte (and a lead byte at the very end) copied.
// The output is at most 2 * length bytes; answers its length.
SInt32 KnjCnvSjsTooEuc(const char *source, char *destination, SInt32 length);

// The four pair mappings, the arithmetic mapping of JIS X 0208 row/cell codes
// (modulo 256, without range checks):
//   KnjCnvJ2S  JIS pair (0x21-0x7E each)            -> Shift_JIS pair
//   KnjCnvE2S  EUC-JP pair with the high bits cleared -> Shift_JIS pair
//   KnjCnvS2J  Shift_JIS pair -> JIS pair            (inverse of KnjCnvJ2S)
//   KnjCnvS2E  Shift_JIS pair -> EUC-JP pair (JIS pair with both high bits set)
void KnjCnvJ2S(UInt8 j1, UInt8 j2, UInt8 *s1, UInt8 *s2);
void KnjCnvE2S(UInt8 e1, UInt8 e2, UInt8 *s1, UInt8 *s2);
void KnjCnvS2J(UInt8 s1, UInt8 s2, UInt8 *j1, UInt8 *j2);
void KnjCnvS2E(UInt8 s1, UInt8 s2, UInt8 *e1, UInt8 *e2);

// Whether text[0, length) is Shift_JIS that a Roman font would misread: it
// holds a byte above 0x7F, and read from its start every byte is ASCII, a
// half-width katakana (0xA1-0xDF) or part of a pair (lead 0x81-0x9F or
// 0xE0-0xFC, trail 0x40-0x7E or 0x80-0xFC).  A lead byte without its trail,
// and the bytes 0x80, 0xA0 and 0xFD-0xFF, which Shift_JIS never uses, make it
// false.  Plain ASCII is false too: it reads the same in either script.
bool KnjIssSjs(const char *text, SInt32 length);

// The NEC-selected twin of an IBM extension character of Shift_JIS
// (0xFA40-0xFC4B): the code of the same character in NEC's rows (0xED, 0xEE,
// row 13 or JIS X 0208), which ISO-2022-JP can carry.  0 for any other code.
UInt16 KnjIbmTwn(UInt8 lead, UInt8 trail);
