// Splitting text into lists of words and of bracketed tokens.
#include "foundation/word_lists.h"

#include <cstdlib>
#include <cstring>

#include "foundation/text_utils.h"
#include "platform/memory/memory.h"

namespace {

// Appends a copy of text[0, n) to the list; a failure leaves the list as it
// was.
void TxtLstAddCpy(PavLst *list, const char *text, SInt32 n)
{
    char *s = static_cast<char *>(std::malloc(size_t(n) + 1));
    if (s == nullptr)
        return;
    std::memcpy(s, text, size_t(n));
    s[n] = '\0';
    // The list owns the copy once PavLstCat answers 0; on any other answer it is still ours to
    // free.
    if (PavLstCat(list, s, 0) != 0)
        std::free(s);
}

}  // namespace

OSErr TxtLstGet(PavLst *list, Handle h)
{
    if (list == nullptr || h == nullptr)
        return 0;
    SInt32 n = SInt32(GetHandleSize(h));
    const char *t = *h;
    Boolean twoByte = TxtScpTwoByte();
    SInt32 word = 0;
    SInt32 i = 0;
    while (i < n) {
        SInt32 len = TxtChrLen(t, i, n, twoByte);
        // Testing whole characters keeps a trail byte 0x81 followed by "@" (0x40) from passing for
        // a full-width blank.
        bool blank = (len == 1 && t[i] == ' ') || (len == 2 && UInt8(t[i]) == 0x81 && UInt8(t[i + 1]) == 0x40);
        if (blank) {
            // Adjacent blanks give no empty word: in "a  b" the blank at 1 adds "a" and sets word
            // to 2, so the blank at 2 adds nothing.
            if (i > word)
                TxtLstAddCpy(list, t + word, i - word);
            word = i + len;
        }
        i += len;
    }
    // The last word has no blank after it to add it.
    if (n > word)
        TxtLstAddCpy(list, t + word, n - word);
    return 0;
}

OSErr TxtLstGetWid(PavLst *list, Handle h, char opener, char closer)
{
    if (list == nullptr || h == nullptr)
        return 0;
    SInt32 n = SInt32(GetHandleSize(h));
    const char *t = *h;
    Boolean twoByte = TxtScpTwoByte();
    // -1 means no token is open; one still open at the end is dropped.
    SInt32 start = -1;
    SInt32 i = 0;
    while (i < n) {
        SInt32 len = TxtChrLen(t, i, n, twoByte);
        if (len == 1 && t[i] == opener) {
            start = i;
        } else if (len == 1 && t[i] == closer && start >= 0) {
            // Both brackets are kept: "<a>" at 0 closes at i = 2, giving 3 bytes.
            TxtLstAddCpy(list, t + start, i + 1 - start);
            start = -1;
        }
        i += len;
    }
    return 0;
}
