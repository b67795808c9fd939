// Bit fields in the Toolbox numbering, which counts from the most significant
// end: bit 0 of a run of bytes is 0x80 of its first byte, bit 8 is 0x80 of the
// second, and so on.  Stored flag words are big-endian, so the same numbering on a 32-bit
// word makes bit 0 the mask 0x80000000 and bit 31 the mask 0x00000001.
//
// In memory on this machine words are little-endian, so there is one overload
// per access width: given a pointer to 32-bit (or 16-bit) words, bit n is bit
// 31 - (n mod 32) of word n / 32 (15 - (n mod 16) of word n / 16), which is the
// numbering the word has once stored big-endian.  Any other pointer addresses
// bytes.  Negative bit numbers are not accepted: tests answer false, setting
// and clearing do nothing.
#pragma once

#include "platform/toolbox_types.h"

// Whether bit n is set.
bool BitTst(const void *bytePtr, long bitNum);
bool BitTst(const UInt32 *words, long bitNum);
bool BitTst(const SInt32 *words, long bitNum);
bool BitTst(const UInt16 *words, long bitNum);
bool BitTst(const SInt16 *words, long bitNum);

// Sets bit n.
void BitSet(void *bytePtr, long bitNum);
void BitSet(UInt32 *words, long bitNum);
void BitSet(SInt32 *words, long bitNum);
void BitSet(UInt16 *words, long bitNum);
void BitSet(SInt16 *words, long bitNum);

// Clears bit n.
void BitClr(void *bytePtr, long bitNum);
void BitClr(UInt32 *words, long bitNum);
void BitClr(SInt32 *words, long bitNum);
void BitClr(UInt16 *words, long bitNum);
void BitClr(SInt16 *words, long bitNum);

// The mask of bit n (0 to 31) of a 32-bit word in this numbering.
constexpr UInt32 ToolboxBitMask32(unsigned n) { return 0x80000000u >> (n & 31u); }
