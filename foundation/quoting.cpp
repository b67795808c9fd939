// Quote marks at the start of a line, and quoting a text for a reply.
#include "foundation/quoting.h"

#include <cstring>

#include "foundation/memory_utils.h"
#include "foundation/text_settings.h"
#include "platform/memory/memory.h"

namespace {

constexpr char kCR = '\r';

// Falls back to ">" both when no callback is set and when the callback answers NULL.
const char *TxtQuoMarkGet()
{
    const char *q = global_txt_cfg.replyQuote ? global_txt_cfg.replyQuote() : nullptr;
    return q != nullptr ? q : ">";
}

}  // namespace

Boolean TxtIssSrp(const char *line, UInt16 *level)
{
    if (line == nullptr)
        return 0;
    if (line[0] == kCR)
        return 1;
    // The second byte is read only after a 0x81, so a line of one byte "#" is enough.
    if (line[0] == '#' || (UInt8(line[0]) == 0x81 && UInt8(line[1]) == 0x94)) {
        if (level)
            *level = kTxtQuoSharp;
        return 1;
    }
    return 0;
}

Boolean TxtIssRch(const char **text, UInt16 *level, SInt32 *remaining)
{
    if (text == nullptr || *text == nullptr || level == nullptr || remaining == nullptr)
        return 0;
    // The first test makes reading p[0] valid. A level of kTxtQuoSharp is above the maximum too,
    // so no marks are counted on top of it.
    if (*remaining < 1 || *level >= kTxtQuoMaxLevel)
        return 0;
    const char *p = *text;
    char c = p[0];
    if (c == '>' || c == ':' || c == '|') {
        *text = p + 1;
        *remaining -= 1;
        *level += 1;
        return 1;
    }
    if (global_txt_cfg.textCharset == kTxtCharsetJapanese && UInt8(c) == 0x81 && *remaining >= 2 &&
        (UInt8(p[1]) == 0x74 || UInt8(p[1]) == 0x84)) {
        *text = p + 2;
        *remaining -= 2;
        *level += 1;
        return 1;
    }
    if (global_txt_cfg.quoteMark != nullptr) {
        // The list ends at its first NULL, and the first mark that fits wins, even if a longer one
        // follows. Empty marks are passed over, as they would raise the level without moving
        // *text.
        for (SInt32 i = 0;; i++) {
            const char *mark = global_txt_cfg.quoteMark(i);
            if (mark == nullptr)
                break;
            size_t n = std::strlen(mark);
            if (n > 0 && SInt32(n) <= *remaining && std::memcmp(p, mark, n) == 0) {
                *text = p + n;
                *remaining -= SInt32(n);
                *level += 1;
                return 1;
            }
        }
    }
    *text = p + 1;
    *remaining -= 1;
    return 0;
}

void TxtInsPbl(Handle h)
{
    if (h == nullptr)
        return;
    const char *q = TxtQuoMarkGet();
    Size qn = Size(std::strlen(q));
    Size n = GetHandleSize(h);
    if (n == 0) {
        if (PavMemSizHdl(h, qn) == noErr)
            std::memcpy(*h, q, size_t(qn));
        return;
    }
    // Starts at 1 for the mark before the text. With ">" as the mark, "a", CR, "b", CR counts 2
    // marks and grows from 4 to 6 bytes.
    Size marks = 1;
    for (Size i = 0; i < n; i++)
        if ((*h)[i] == kCR && i != n - 1)
            marks++;
    Size total = n + marks * qn;
    // Nothing has been moved yet, so a failure leaves the text intact. The text pointer is taken
    // only afterwards, because growing may move the block.
    if (PavMemSizHdl(h, total) != noErr)
        return;
    // Spread from the end so that nothing unread is overwritten.
    char *t = *h;
    Size w = total;
    for (Size r = n - 1; r >= 0; r--) {
        char c = t[r];
        // Going backwards, the mark is written before its CR and so ends up behind it.
        if (c == kCR && r != n - 1) {
            w -= qn;
            std::memcpy(t + w, q, size_t(qn));
        }
        t[--w] = c;
    }
    // The loop has stopped with w equal to qn, which leaves exactly the room for the first mark.
    std::memcpy(t, q, size_t(qn));
}
