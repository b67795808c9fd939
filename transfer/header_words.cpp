#include "transfer/header_words.h"

#include "foundation/latin1_text.h"

namespace {

constexpr char kLtnOpener[] = "=?ISO-8859-1?Q?";
constexpr char kCloser[] = "?=";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsHigh(char c) { return UInt8(c) >= 0x80; }

// Letters, digits and "!*+-/" stand as themselves anywhere a word may stand.
bool IsQPlain(UInt8 c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '*' ||
           c == '+' || c == '-' || c == '/';
}

// text (Mac Roman) as Q words separated by folds.
void HedWrdLtn(std::string text, std::string *out)
{
    static const char hex[] = "0123456789ABCDEF";
    LtnMapMacTooLtnPtr(text.data(), SInt32(text.size()));
    const size_t room = kHedWrdMax - (sizeof kLtnOpener - 1) - (sizeof kCloser - 1);
    std::string word;
    bool folded = false;
    auto flush = [&] {
        if (word.empty())
            return;
        if (folded)
            *out += '\r';  // a fold between two words of the run
        folded = true;
        *out += kLtnOpener + word + kCloser;
        word.clear();
    };
    for (char ch : text) {
        const UInt8 c = UInt8(ch);
        std::string one = c == ' '      ? "_"
                          : IsQPlain(c) ? std::string(1, ch)
                                        : std::string{'=', hex[c >> 4], hex[c & 15]};
        if (word.size() + one.size() > room) {
            // Split after the word's last blank when it has one: readers
            // that treat each encoded word of a name as a word of its own
            // then still see whole words.
            const size_t blank = word.rfind('_');
            std::string carry = blank != std::string::npos ? word.substr(blank + 1) : std::string();
            word.resize(word.size() - carry.size());
            flush();
            word = carry;
        }
        word += one;
    }
    flush();
}

// One line: plain words as they are, runs of words with 8-bit bytes (and the
// blanks between them) encoded.
void HedLinLtn(const std::string &line, std::string *out)
{
    size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            *out += line[i++];
            continue;
        }
        size_t end = i;
        while (end < line.size() && !IsBlank(line[end]))
            end++;
        bool high = false;
        for (size_t k = i; k < end && !high; k++)
            high = IsHigh(line[k]);
        if (!high) {
            out->append(line, i, end - i);
            i = end;
            continue;
        }
        // Take the following words while they hold 8-bit bytes too.
        size_t runEnd = end;
        for (;;) {
            size_t next = runEnd;
            while (next < line.size() && IsBlank(line[next]))
                next++;
            size_t wordEnd = next;
            bool more = false;
            for (; wordEnd < line.size() && !IsBlank(line[wordEnd]); wordEnd++)
                more = more || IsHigh(line[wordEnd]);
            if (!more || next == wordEnd)
                break;
            runEnd = wordEnd;
        }
        HedWrdLtn(line.substr(i, runEnd - i), out);
        i = runEnd;
    }
}

}  // namespace

std::string ThrCmdSndMimLtn(const std::string &value)
{
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t cr = value.find('\r', start);
        HedLinLtn(value.substr(start, cr == std::string::npos ? std::string::npos : cr - start), &out);
        if (cr == std::string::npos)
            break;
        out += '\r';
        start = cr + 1;
    }
    return out;
}
