// Toolbox-numbered bit access over bytes and over native 16- and 32-bit words.
#include "platform/system/bits.h"

namespace {

// Counts from the top bit down: bit 3 of a 16-bit word shifts by 12 and gives 0x1000. The callers
// rule out negative numbers, which would make the shift invalid.
template <typename Word> Word wordMask(long bitNum)
{
    constexpr unsigned width = sizeof(Word) * 8;
    return Word(Word(1) << (width - 1 - unsigned(bitNum % long(width))));
}

template <typename Word> bool testWord(const Word *words, long bitNum)
{
    if (!words || bitNum < 0)
        return false;
    // For bytes, bit 35 is in byte 4 with mask 0x10. There is no upper limit check; the caller's
    // memory must reach that far.
    return (words[bitNum / long(sizeof(Word) * 8)] & wordMask<Word>(bitNum)) != 0;
}

template <typename Word> void setWord(Word *words, long bitNum)
{
    if (!words || bitNum < 0)
        return;
    words[bitNum / long(sizeof(Word) * 8)] |= wordMask<Word>(bitNum);
}

template <typename Word> void clearWord(Word *words, long bitNum)
{
    if (!words || bitNum < 0)
        return;
    // The complement of a narrow word is computed as int, so it is cast back to the word's width.
    words[bitNum / long(sizeof(Word) * 8)] &= Word(~wordMask<Word>(bitNum));
}

}  // namespace

bool BitTst(const void *bytePtr, long bitNum) { return testWord(static_cast<const UInt8 *>(bytePtr), bitNum); }
bool BitTst(const UInt32 *words, long bitNum) { return testWord(words, bitNum); }
bool BitTst(const SInt32 *words, long bitNum) { return testWord(reinterpret_cast<const UInt32 *>(words), bitNum); }
bool BitTst(const UInt16 *words, long bitNum) { return testWord(words, bitNum); }
bool BitTst(const SInt16 *words, long bitNum) { return testWord(reinterpret_cast<const UInt16 *>(words), bitNum); }

// The pointer's static type picks the overload and so the byte touched: bit 0 changes the first
// byte here, but the last byte in memory of a little-endian UInt32. Casting a word pointer to void
// * therefore changes the result.
void BitSet(void *bytePtr, long bitNum) { setWord(static_cast<UInt8 *>(bytePtr), bitNum); }
void BitSet(UInt32 *words, long bitNum) { setWord(words, bitNum); }
void BitSet(SInt32 *words, long bitNum) { setWord(reinterpret_cast<UInt32 *>(words), bitNum); }
void BitSet(UInt16 *words, long bitNum) { setWord(words, bitNum); }
void BitSet(SInt16 *words, long bitNum) { setWord(reinterpret_cast<UInt16 *>(words), bitNum); }

void BitClr(void *bytePtr, long bitNum) { clearWord(static_cast<UInt8 *>(bytePtr), bitNum); }
void BitClr(UInt32 *words, long bitNum) { clearWord(words, bitNum); }
void BitClr(SInt32 *words, long bitNum) { clearWord(reinterpret_cast<UInt32 *>(words), bitNum); }
void BitClr(UInt16 *words, long bitNum) { clearWord(words, bitNum); }
void BitClr(SInt16 *words, long bitNum) { clearWord(reinterpret_cast<UInt16 *>(words), bitNum); }
