#include "transfer/header_words.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "foundation/encoded_words.h"
#include "foundation/latin1_text.h"
#include "foundation/mac_roman_text.h"
#include "foundation/shift_jis_unicode.h"
#include "store/attachment_encoders.h"
#include "transfer/jis_pieces.h"

namespace {

constexpr char kLtnOpener[] = "=?ISO-8859-1?Q?";
constexpr char kJisOpener[] = "=?ISO-2022-JP?B?";
constexpr char kUtfOpener[] = "=?UTF-8?Q?";
constexpr char kCloser[] = "?=";
constexpr size_t kHedLinLen = 76;  // a header line holding encoded words
// Longest word a name of an address list goes in whole when one word of
// kHedWrdMax cannot hold it: it then stands on a line of its own, which
// stays far within a header line's 998 characters.
constexpr size_t kHedNamMax = 900;

// Writes a run of text as encoded words, none longer than `most`.
using HedEnc = void (*)(std::string text, size_t most, std::string *out);

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Letters, digits and "!*+-/" stand as themselves anywhere a word may stand.
bool IsQPlain(UInt8 c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '*' ||
           c == '+' || c == '-' || c == '/';
}

// Characters of a word's payload that fit on the current line after what
// `out` holds (on the first line, a stand-in for the field's name first).  When fewer than `need`
// remain and a blank precedes the run, a fold goes before that blank and
// the run starts a continuation line.  0 when nothing fits.
size_t HedRoom(std::string *out, size_t overhead, size_t need)
{
    const size_t cr = out->rfind('\r');
    size_t column = cr == std::string::npos ? out->size() : out->size() - cr;
    if (column + overhead + need > kHedLinLen && !out->empty() && IsBlank(out->back())) {
        out->insert(out->size() - 1, 1, '\r');
        column = 1;
    }
    return column + overhead < kHedLinLen ? kHedLinLen - column - overhead : 0;
}

// A run as Q words of the opener's charset separated by folds: `chars`
// holds each character's bytes in that charset, and no word splits one.
void HedWrdQup(const std::vector<std::string> &chars, const std::string &opener, size_t most, std::string *out)
{
    static const char hex[] = "0123456789ABCDEF";
    const size_t overhead = opener.size() + (sizeof kCloser - 1);
    const size_t full = most - overhead;
    auto encoded = [](const std::string &bytes) {
        std::string q;
        for (char ch : bytes) {
            const UInt8 c = UInt8(ch);
            q += c == ' '      ? std::string("_")
                 : IsQPlain(c) ? std::string(1, char(c))
                               : std::string{'=', hex[c >> 4], hex[c & 15]};
        }
        return q;
    };
    // The run starts a continuation line when its first word (or a dozen
    // characters of it) would not fit on this one; a run that one word
    // holds, when the whole of it would not.
    size_t first = 0, widest = 0, whole = 0;
    bool firstWord = true;
    for (const std::string &ch : chars) {
        const size_t size = encoded(ch).size();
        widest = std::max(widest, size);
        whole += size;
        firstWord = firstWord && ch != " ";
        if (firstWord)
            first += size;
    }
    if (whole <= full)
        first = whole;
    // A word longer than a line holds starts on a line of its own.
    size_t room = most > kHedWrdMax ? full
                                    : std::min(full, HedRoom(out, overhead, std::min(std::max<size_t>(first, 12), full)));
    if (room < widest)  // not even one character fits here
        room = full;
    std::string word;
    bool folded = false;
    auto flush = [&] {
        if (word.empty())
            return;
        if (folded)
            *out += '\r';  // a fold between two words of the run
        folded = true;
        *out += opener + word + kCloser;
        word.clear();
        room = full;
    };
    for (const std::string &ch : chars) {
        const std::string one = encoded(ch);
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

// A run (Mac Roman) as ISO-8859-1 Q words.
void HedWrdLtn(std::string text, size_t most, std::string *out)
{
    LtnMapMacTooLtnPtr(text.data(), SInt32(text.size()));
    std::vector<std::string> chars;
    chars.reserve(text.size());
    for (char c : text)
        chars.emplace_back(1, c);
    HedWrdQup(chars, kLtnOpener, most, out);
}

// A run (Mac Roman) as ISO-8859-1 Q words when that charset holds all of
// it, else as UTF-8 Q words.
void HedWrdMac(std::string text, size_t most, std::string *out)
{
    const bool latin = MacTxtIssLtn(text);
    if (latin && gMacToLatin1Table) {
        HedWrdLtn(std::move(text), most, out);
        return;
    }
    // Without the set-up's table (Mac Roman text in a Japanese set-up) each
    // character goes by its Unicode form: below 0x100 when Latin-1 holds
    // the run, that code as its Latin-1 byte.
    std::vector<std::string> chars;
    chars.reserve(text.size());
    for (char c : text) {
        std::string u = MacTxtTooUtf(std::string_view(&c, 1));
        if (latin && u.size() == 2)
            u.assign(1, char((UInt8(u[0]) & 0x1F) << 6 | (UInt8(u[1]) & 0x3F)));
        chars.push_back(std::move(u));
    }
    HedWrdQup(chars, latin ? kLtnOpener : kUtfOpener, most, out);
}

// A run (UTF-8) as UTF-8 Q words, no word splitting a character.
void HedWrdUtf(std::string text, size_t most, std::string *out)
{
    std::vector<std::string> chars;
    chars.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        while (i + n < text.size() && (UInt8(text[i + n]) & 0xC0) == 0x80)
            n++;
        chars.push_back(text.substr(i, n));
        i += n;
    }
    HedWrdQup(chars, kUtfOpener, most, out);
}

// A run (ISO-2022-JP) as B words separated by folds, each word's bytes
// ending in ASCII.
void HedWrdJis(std::string text, size_t most, std::string *out)
{
    const size_t overhead = (sizeof kJisOpener - 1) + (sizeof kCloser - 1);
    const size_t full = (most - overhead) / 4 * 3;
    // The run starts a continuation line when it would not fit whole on
    // this one (a run longer than a word: its first 16 characters); a word
    // longer than a line holds, on a line of its own.
    const size_t whole = 4 * ((text.size() + 2) / 3);
    size_t first = most > kHedWrdMax
                       ? full
                       : std::min(full, HedRoom(out, overhead, whole <= kHedWrdMax - overhead ? whole : 16) / 4 * 3);
    if (first < 9)  // no room even for one character with its escapes
        first = full;
    bool folded = false;
    for (const std::string &piece : JisCut(text, first, full, JisCstLen)) {
        char encoded[4 * ((kHedNamMax + 2) / 3) + 1];
        if (folded)
            *out += '\r';
        folded = true;
        *out += kJisOpener + std::string(FleEncB64Str(piece.data(), SInt16(piece.size()), encoded)) + kCloser;
    }
}

// The text (a name or a quoted string of an address list, its blanks
// made single) as encoded words that readers give back exactly: readers
// part on how they read the blank between two encoded words of a name
// (RFC 2047's reading drops it, python3's policy.default keeps it) and
// between two words of a name cut inside a word (policy.default puts one
// there), so a name goes in one word: of at most 75 characters where it
// stands or on the next line (a fold before its blank), else a longer one
// on a line of its own.  Only a name too long even for that (hundreds of
// characters) is split, after a blank where it has one, each blank kept
// inside the word before the split, as RFC 2047 reads it.  The two-byte
// runs of ISO-2022-JP text hold no blank.
void HedWrdEach(const std::string &text, HedEnc encode, std::string *out)
{
    std::string name;
    bool twoByte = false;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); i++) {
        if (i < text.size() && text[i] == '\x1B' && i + 2 < text.size()) {
            twoByte = text[i + 1] == '$';
            i += 2;
            continue;
        }
        if (i < text.size() && (twoByte || !IsBlank(text[i])))
            continue;
        if (i > start)
            name += (name.empty() ? "" : " ") + text.substr(start, i - start);
        start = i + 1;
    }
    if (name.empty())
        return;
    // In one word where it stands: no fold after the word's start.
    const size_t cr = out->rfind('\r');
    std::string probe = cr == std::string::npos ? *out : out->substr(cr);
    const size_t from = probe.size() > 0 ? probe.size() - 1 : 0;
    encode(name, kHedWrdMax, &probe);
    const size_t at = probe.find("=?", from);
    if (at != std::string::npos && probe.find('\r', at) == std::string::npos) {
        encode(name, kHedWrdMax, out);
        return;
    }
    std::string whole;
    encode(name, kHedNamMax, &whole);
    if (whole.find('\r') != std::string::npos) {
        encode(name, kHedWrdMax, out);
        return;
    }
    const size_t line = out->rfind('\r');
    const size_t lineStart = line == std::string::npos ? 0 : line + 1;
    if (!out->empty() && IsBlank(out->back()) && out->find_first_not_of(" \t", lineStart) < out->size() - 1)
        out->insert(out->size() - 1, 1, '\r');
    *out += whole;
}

bool IsHigh(char c) { return UInt8(c) >= 0x80; }
bool IsEsc(char c) { return c == '\x1B'; }

// Whether bytes [from, to) of the line need encoding: a byte `special`
// picks, or text a reader would take for an encoded word ("=?").
bool Needs(const std::string &line, size_t from, size_t to, bool (*special)(char))
{
    for (size_t i = from; i < to; i++)
        if (special(line[i]) || (line[i] == '=' && i + 1 < to && line[i + 1] == '?'))
            return true;
    return false;
}

// The end (past its closing mark) of the quoted string or comment that
// opens at `at`, npos when it does not close on the line.  Comments nest;
// the two-byte runs of ISO-2022-JP text hold no marks.
size_t GroupEnd(const std::string &line, size_t at)
{
    const char open = line[at], close = open == '(' ? ')' : '"';
    int depth = 0;
    bool twoByte = false;
    for (size_t i = at; i < line.size(); i++) {
        if (line[i] == '\x1B' && i + 2 < line.size()) {
            twoByte = line[i + 1] == '$';
            i += 2;
        } else if (twoByte) {
            continue;
        } else if (line[i] == '\\') {
            i++;
        } else if (line[i] == close && (i > at || open == '(') && --depth == 0) {
            return i + 1;
        } else if (line[i] == open && (open == '(' || i == at)) {
            depth++;
        }
    }
    return std::string::npos;
}

// A quoted string's text without its quotes and backslashes; a comment's
// without its outer parentheses.
std::string Ungroup(const std::string &group)
{
    std::string out;
    bool twoByte = false;
    for (size_t i = 1; i + 1 < group.size(); i++) {
        if (group[i] == '\x1B' && i + 2 < group.size())
            twoByte = group[i + 1] == '$';
        else if (!twoByte && group[0] == '"' && group[i] == '\\' && i + 2 < group.size())
            i++;
        out += group[i];
    }
    return out;
}

// Whether bytes [from, to) of the line are one whole encoded word.
bool IsWord(const std::string &line, size_t from, size_t to)
{
    MimWrd word;
    return to - from >= 8 && line[from] == '=' && line[from + 1] == '?' &&
           MimWrdPrs(line.data() + from, SInt32(to - from), &word) && size_t(word.length) == to - from;
}

// Characters that part the addresses of a list or their pieces: a name
// never runs across them, so each address is encoded by itself.
bool IsAddressMark(char c) { return c == ',' || c == ';' || c == '<'; }

// One line: plain words as they are; runs of words that need encoding (and
// the blanks between those words) through `encode`.  In an address value a
// quoted string, a comment or an address in angle brackets is one word, a
// comma or semicolon a word of its own, and a word that already is a whole
// encoded word (a nickname's name kept so) stands as it is; a quoted string
// or comment that needs encoding becomes encoded words of its text, a
// comment's inside its parentheses: an encoded word inside quotes is none,
// and one that swallowed a parenthesis would break the comment (RFC 2047).
void HedLin(const std::string &line, bool address, bool (*special)(char), HedEnc encode, std::string *out)
{
    auto grouped = [&line, address](size_t at) { return address && (line[at] == '"' || line[at] == '('); };
    auto wordEnd = [&line, &grouped, address](size_t at) {
        if (grouped(at))
            if (const size_t end = GroupEnd(line, at); end != std::string::npos)
                return end;
        if (address && (line[at] == ',' || line[at] == ';'))
            return at + 1;
        if (address && line[at] == '<') {
            const size_t close = line.find('>', at);
            if (close != std::string::npos)
                return close + 1;
        }
        // The two-byte runs of ISO-2022-JP text hold no marks.
        bool twoByte = false;
        for (size_t from = at; at < line.size() && !IsBlank(line[at]); at++) {
            if (line[at] == '\x1B' && at + 2 < line.size()) {
                twoByte = line[at + 1] == '$';
                at += 2;
            } else if (address && !twoByte && at > from &&
                       (IsAddressMark(line[at]) || line[at] == '"' || line[at] == '(')) {
                break;
            }
        }
        return std::min(at, line.size());
    };
    auto needs = [&line, address, special](size_t from, size_t to) {
        return !(address && IsWord(line, from, to)) && Needs(line, from, to, special);
    };
    size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            *out += line[i++];
            continue;
        }
        size_t runEnd = wordEnd(i);
        if (!needs(i, runEnd)) {
            // A plain word that would pass the line's end starts a
            // continuation line too, its blank before it.
            HedRoom(out, 0, runEnd - i);
            out->append(line, i, runEnd - i);
            i = runEnd;
            continue;
        }
        if (grouped(i) && GroupEnd(line, i) == runEnd) {
            const std::string text = Ungroup(line.substr(i, runEnd - i));
            if (line[i] == '(') {
                HedRoom(out, 0, 18);  // the parenthesis goes with the first word
                *out += '(';
                encode(text, kHedWrdMax, out);
                *out += ')';
            } else {
                HedWrdEach(text, encode, out);
            }
            i = runEnd;
            continue;
        }
        // Take the following words while they need encoding too.
        for (;;) {
            size_t next = runEnd;
            while (next < line.size() && IsBlank(line[next]))
                next++;
            if (next == line.size() || grouped(next) || (address && IsAddressMark(line[next])))
                break;
            const size_t end = wordEnd(next);
            if (!needs(next, end))
                break;
            runEnd = end;
        }
        if (address)
            HedWrdEach(line.substr(i, runEnd - i), encode, out);
        else
            encode(line.substr(i, runEnd - i), kHedWrdMax, out);
        i = runEnd;
    }
}

std::string HedVal(const std::string &value, bool address, size_t name, bool (*special)(char), HedEnc encode)
{
    if (!Needs(value, 0, value.size(), special))
        return value;
    // The name and its blank stand first on the line, as no blank.
    std::string out(name, 'x');
    size_t start = 0;
    for (;;) {
        const size_t cr = value.find('\r', start);
        HedLin(value.substr(start, cr == std::string::npos ? std::string::npos : cr - start), address, special, encode,
               &out);
        if (cr == std::string::npos)
            break;
        out += '\r';
        start = cr + 1;
    }
    return out.substr(name);
}

}  // namespace

std::string ThrCmdSndMimLtn(const std::string &value, bool address, size_t name, bool unicode)
{
    return HedVal(value, address, name, IsHigh, unicode ? HedWrdMac : HedWrdLtn);
}

std::string ThrCmdSndMimUtf(const std::string &value, bool address, size_t name)
{
    return HedVal(value, address, name, IsHigh, HedWrdUtf);
}

std::string ThrCmdSndMimJis(const std::string &value, bool address, size_t name)
{
    return HedVal(value, address, name, IsEsc, HedWrdJis);
}

std::string ThrCmdSndMimSjs(const std::string &value, bool address, size_t name)
{
    if (SjsTxtIssJis(value))
        return ThrCmdSndMimJis(JisFromSjs(value), address, name);
    return ThrCmdSndMimUtf(SjsTxtTooUtf(value), address, name);
}

std::string ThrCmdNicWrd(const std::string &utf8)
{
    std::string lost;
    const std::string sjis = UtfTxtTooSjs(utf8, &lost);
    const std::string folded = lost.empty() ? ThrCmdSndMimSjs(sjis, true, 0) : ThrCmdSndMimUtf(utf8, true, 0);
    std::string out;
    for (size_t i = 0; i < folded.size(); i++) {
        if (folded[i] != '\r')
            out += folded[i];
        else if (i + 1 < folded.size() && !IsBlank(folded[i + 1]))
            out += ' ';
    }
    return out;
}
