// Length-prefixed strings.
#include "foundation/pascal_strings.h"

#include "platform/system/system.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

char *PavMscPscStrCpy(ConstStr255Param pstr)
{
    const size_t n = pstr ? pstr[0] : 0;
    auto *copy = static_cast<char *>(std::malloc(n + 1));
    if (!copy)
        return nullptr;
    if (n)
        std::memcpy(copy, pstr + 1, n);
    copy[n] = 0;
    return copy;
}

void PavMscPscStrDelChr(StringPtr pstr, char c)
{
    if (!pstr)
        return;
    unsigned out = 1;
    // The counter is wider than a byte so that it can reach 256 and end the loop when the length
    // is 255.
    for (unsigned in = 1; in <= pstr[0]; ++in)
        if (pstr[in] != static_cast<unsigned char>(c))
            pstr[out++] = pstr[in];
    pstr[0] = static_cast<unsigned char>(out - 1);
}

void PavMscC2P(StringPtr pstr, const char *cstr)
{
    if (!pstr)
        return;
    const size_t n = cstr ? strnlen(cstr, 255) : 0;
    // The text moves before the length byte is written, and by memmove, so cstr may be the same
    // buffer as pstr.
    std::memmove(pstr + 1, cstr ? cstr : "", n);
    pstr[0] = static_cast<unsigned char>(n);
}

void PavMscP2C(char *cstr, ConstStr255Param pstr)
{
    if (!cstr || !pstr)
        return;
    // The length is read first because cstr may be pstr itself, whose length byte the move
    // overwrites.
    const size_t n = pstr[0];
    std::memmove(cstr, pstr + 1, n);
    cstr[n] = 0;
}

void PavMscPstCat(StringPtr pstr, ConstStr255Param pstr2)
{
    if (!pstr || !pstr2)
        return;
    const size_t have = pstr[0];
    // With 250 bytes held and 10 to add, only 5 fit; have is at most 255, so the subtraction
    // cannot wrap.
    const size_t add = pstr2[0] < 255 - have ? pstr2[0] : 255 - have;
    std::memmove(pstr + 1 + have, pstr2 + 1, add);
    pstr[0] = static_cast<unsigned char>(have + add);
}

void PavMscPstIns(StringPtr pstr, ConstStr255Param pstr2)
{
    if (!pstr || !pstr2)
        return;
    const size_t front = pstr2[0];
    // The inserted text stays whole and the old text loses its end: 10 bytes put before 250 keep
    // 245 of them.
    const size_t keep = pstr[0] < 255 - front ? pstr[0] : 255 - front;
    // pstr2 may be pstr itself: take a copy of the front first.
    unsigned char copy[255];
    std::memcpy(copy, pstr2 + 1, front);
    // The old text has to move back before the front is written over its first bytes.
    std::memmove(pstr + 1 + front, pstr + 1, keep);
    std::memcpy(pstr + 1, copy, front);
    pstr[0] = static_cast<unsigned char>(front + keep);
}

void PavMscPstClp(StringPtr pstr)
{
    if (!pstr || pstr[0] == 0)
        return;
    // The offset counts from 0 at the first text byte, so length - 1 names the last one.
    if (CharacterByteType(pstr + 1, long(pstr[0]) - 1, smCurrentScript) == smFirstByte)
        --pstr[0];
}

void PavMscPstPrm(StringPtr pstr, ConstStr255Param value)
{
    if (!pstr || !value)
        return;
    const std::string text(reinterpret_cast<const char *>(pstr + 1), pstr[0]);
    const size_t at = text.find("^0");
    if (at == std::string::npos)
        return;
    // The result is built apart from pstr, so value may be pstr, and a "^0" inside value is not
    // replaced in turn.
    const std::string whole =
        text.substr(0, at) + std::string(reinterpret_cast<const char *>(value + 1), value[0]) + text.substr(at + 2);
    const size_t n = std::min<size_t>(whole.size(), 255);
    std::memcpy(pstr + 1, whole.data(), n);
    pstr[0] = static_cast<unsigned char>(n);
    if (n < whole.size())
        PavMscPstClp(pstr);
}
