#include "store/header_addresses.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "foundation/charset_text.h"
#include "foundation/encoded_words.h"
#include "foundation/mac_roman_text.h"
#include "foundation/shift_jis_unicode.h"
#include "platform/system/script.h"
#include "store/attachment_encoders.h"

namespace {

enum class Tok { kAtom, kQuoted, kComment, kAngle, kWord, kComma, kSemi, kColon };

struct Token {
    Tok kind;
    std::string text;  // an atom as written; a quoted string or angle's inside; a word's decoded UTF-8
    bool blankBefore;
    std::string charset;  // of an encoded word
    std::string bytes;    // its decoded bytes
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The end of a quoted string or comment opening at `at` (past its closing
// mark, or the end of the text when it does not close); its inside, its
// quoted pairs undone, into *inside.
size_t GroupEnd(std::string_view raw, size_t at, std::string *inside)
{
    const char close = raw[at] == '(' ? ')' : '"';
    int depth = 1;
    for (size_t i = at + 1; i < raw.size(); i++) {
        const char c = raw[i];
        if (c == '\\' && i + 1 < raw.size()) {
            *inside += raw[++i];
            continue;
        }
        if (c == close && --depth == 0)
            return i + 1;
        if (close == ')' && c == '(')
            depth++;
        *inside += c;
    }
    return raw.size();
}

std::vector<Token> Tokens(std::string_view raw)
{
    std::vector<Token> out;
    bool blank = false;
    for (size_t i = 0; i < raw.size();) {
        const char c = raw[i];
        if (IsBlank(c)) {
            blank = true;
            i++;
            continue;
        }
        Token t{Tok::kAtom, {}, blank, {}, {}};
        blank = false;
        MimWrd word;
        if (c == '"' || c == '(') {
            t.kind = c == '"' ? Tok::kQuoted : Tok::kComment;
            i = GroupEnd(raw, i, &t.text);
        } else if (c == '<') {
            t.kind = Tok::kAngle;
            const size_t close = raw.find('>', i);
            const size_t end = close == std::string_view::npos ? raw.size() : close;
            t.text.assign(raw.substr(i + 1, end - i - 1));
            i = close == std::string_view::npos ? raw.size() : close + 1;
        } else if (c == ',' || c == ';' || c == ':') {
            t.kind = c == ',' ? Tok::kComma : c == ';' ? Tok::kSemi : Tok::kColon;
            i++;
        } else if (c == '=' && MimWrdPrs(raw.data() + i, SInt32(raw.size() - i), &word) &&
                   (i + size_t(word.length) == raw.size() || IsBlank(raw[i + size_t(word.length)]) ||
                    std::strchr(",;<(\"", raw[i + size_t(word.length)]))) {
            // An encoded word is one token, whatever its payload holds.
            t.kind = Tok::kWord;
            t.text.assign(raw.substr(i, size_t(word.length)));
            t.charset.assign(word.charset, size_t(word.charsetLength));
            t.bytes.resize(size_t(word.length));
            t.bytes.resize(size_t(MimWrdDec(&word, t.bytes.data())));
            i += size_t(word.length);
        } else {
            size_t end = i;
            while (end < raw.size() && !IsBlank(raw[end]) && !std::strchr("\"(<,;:", raw[end]))
                end++;
            if (end == i)
                end++;  // a stray ">" or ")"
            t.text.assign(raw.substr(i, end - i));
            i = end;
        }
        out.push_back(std::move(t));
    }
    return out;
}

bool SameCharset(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (std::tolower(UInt8(a[i])) != std::tolower(UInt8(b[i])))
            return false;
    return true;
}

// Decoded bytes of one charset as UTF-8; the words as written when no
// converter knows the charset.
std::string WordsUtf(const std::string &charset, const std::string &bytes, const std::string &written)
{
    std::string out;
    if (!ChsCnvAll(charset.data(), SInt32(charset.size()), kChsTgtUtf, bytes.data(), bytes.size(), &out))
        return written;
    // Line ends, NULs and other control bytes a word brings in become
    // blanks: a name stays on its line.
    for (char &c : out)
        if (UInt8(c) < 0x20 || c == 0x7F)
            c = ' ';
    return out;
}

// The display name of the tokens [from, to): words decoded, quoted strings
// unquoted (encoded words in them decoded too, as readers do), comments left
// out, one blank between words and none between two encoded words.
std::string Phrase(const std::vector<Token> &tokens, size_t from, size_t to)
{
    std::string name;
    for (size_t k = from; k < to;) {
        const Token &t = tokens[k];
        if (t.kind == Tok::kComment) {
            k++;
            continue;
        }
        if (!name.empty() && (t.blankBefore || t.kind == Tok::kWord))
            name += ' ';
        if (t.kind == Tok::kWord) {
            // Words one after the other, no blank between them; a run of one
            // charset's words is decoded together, so a character split
            // between two words comes together again.
            size_t next = k;
            while (next < to && tokens[next].kind == Tok::kWord) {
                const std::string &charset = tokens[next].charset;
                std::string bytes, written;
                for (; next < to && tokens[next].kind == Tok::kWord && SameCharset(tokens[next].charset, charset);
                     next++) {
                    bytes += tokens[next].bytes;
                    written += tokens[next].text;
                }
                name += WordsUtf(charset, bytes, written);
            }
            k = next;
            continue;
        }
        if (t.kind == Tok::kQuoted) {
            const std::vector<Token> inner = Tokens(t.text);
            bool words = false;
            for (const Token &i : inner)
                words = words || i.kind == Tok::kWord;
            name += words ? Phrase(inner, 0, inner.size()) : t.text;
        } else {
            name += t.text;
        }
        k++;
    }
    const size_t start = name.find_first_not_of(' ');
    if (start == std::string::npos)
        return std::string();
    return name.substr(start, name.find_last_not_of(' ') - start + 1);
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Longest encoded word sent again as it came: the standard's 75 characters
// and some to spare (python3 writes words of 76), so that a line of one word
// stays far within what SMTP carries.
constexpr size_t kStrictWordMax = 128;

// Whether an encoded word (as written) is formed strictly as a phrase may
// hold one: a charset of token characters and a payload of nothing but its
// encoding's alphabet (base64 in whole groups; Q's letters, digits,
// "!*+-/_" and "=" with two hex digits), so that every reader decodes it to
// the same bytes.
bool IsStrictWord(const std::string &word)
{
    if (word.size() < 8 || word.size() > kStrictWordMax || word.compare(0, 2, "=?") != 0 ||
        word.compare(word.size() - 2, 2, "?=") != 0)
        return false;
    const size_t mark = word.find('?', 2);
    if (mark == std::string::npos || mark == 2 || mark + 3 > word.size() - 2 || word[mark + 2] != '?')
        return false;
    for (size_t i = 2; i < mark; i++)
        if (!IsAlnum(word[i]) && !std::strchr("-_.:+", word[i]))
            return false;
    const char encoding = char(std::toupper(UInt8(word[mark + 1])));
    const std::string payload = word.substr(mark + 3, word.size() - 2 - (mark + 3));
    if (payload.empty())
        return false;
    if (encoding == 'B') {
        if (payload.size() % 4 != 0)
            return false;
        const size_t pad = payload.find('=');
        for (size_t i = 0; i < payload.size(); i++) {
            const char c = payload[i];
            if (i >= pad ? c != '=' : !(IsAlnum(c) || c == '+' || c == '/'))
                return false;
        }
        return pad == std::string::npos || payload.size() - pad <= 2;
    }
    if (encoding != 'Q')
        return false;
    for (size_t i = 0; i < payload.size(); i++) {
        const char c = payload[i];
        if (c == '=') {
            if (i + 2 >= payload.size() || !IsHex(payload[i + 1]) || !IsHex(payload[i + 2]))
                return false;
            i += 2;
        } else if (!IsAlnum(c) && !std::strchr("!*+-/_", c)) {
            return false;
        }
    }
    return true;
}

// The tokens [from, to) as the sender's words of a name, one blank between
// two (FleHedAdr::words); empty when any token is no strict word, a charset
// is not known, or a word's text brings in a control character.
std::string SenderWords(const std::vector<Token> &tokens, size_t from, size_t to)
{
    std::string out;
    for (size_t k = from; k < to;) {
        const std::string &charset = tokens[k].charset;
        std::string bytes;
        for (; k < to && tokens[k].kind == Tok::kWord && SameCharset(tokens[k].charset, charset); k++) {
            if (!IsStrictWord(tokens[k].text))
                return {};
            bytes += tokens[k].bytes;
            out += (out.empty() ? "" : " ") + tokens[k].text;
        }
        if (bytes.empty())
            return {};  // not a word
        std::string utf8;
        if (!ChsCnvAll(charset.data(), SInt32(charset.size()), kChsTgtUtf, bytes.data(), bytes.size(), &utf8))
            return {};
        for (char c : utf8)
            if (UInt8(c) < 0x20 || c == 0x7F)
                return {};
    }
    return out;
}

// One address of the tokens [from, to).
void Address(const std::vector<Token> &tokens, size_t from, size_t to, std::vector<FleHedAdr> *out)
{
    FleHedAdr a;
    size_t angle = to;
    for (size_t k = from; k < to && angle == to; k++)
        if (tokens[k].kind == Tok::kAngle)
            angle = k;
    if (angle < to) {
        a.name = Phrase(tokens, from, angle);
        if (!a.name.empty())
            a.words = SenderWords(tokens, from, angle);
        std::string spec = tokens[angle].text;
        // An obsolete route ("@a,@b:") before the address is not part of it.
        if (const size_t colon = spec.rfind(':'); colon != std::string::npos && spec.find('@') < colon)
            spec.erase(0, colon + 1);
        for (char c : spec)
            if (!IsBlank(c))
                a.address += c;
    } else {
        for (size_t k = from; k < to; k++) {
            const Token &t = tokens[k];
            if (t.kind == Tok::kQuoted)
                a.address += "\"" + t.text + "\"";
            else if (t.kind == Tok::kAtom || t.kind == Tok::kWord)
                a.address += t.text;
        }
    }
    if (!a.name.empty() || !a.address.empty())
        out->push_back(std::move(a));
}

bool IsAtomText(UInt8 c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80 ||
           std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr;
}

// The name (in its script's bytes) as a display name: as it is when it is
// words of atom text parted by single blanks, else quoted.
std::string Quoted(const std::string &name, SInt16 script)
{
    bool plain = !name.empty() && name.front() != ' ' && name.back() != ' ' && name.find("  ") == std::string::npos &&
                 name.find("=?") == std::string::npos;
    for (size_t i = 0; plain && i < name.size(); i++) {
        const UInt8 c = UInt8(name[i]);
        if (script == smJapanese && IsShiftJISLeadByte(c) && i + 1 < name.size()) {
            i++;
            continue;
        }
        plain = c == ' ' || IsAtomText(c);
    }
    if (plain)
        return name;
    std::string out = "\"";
    for (size_t i = 0; i < name.size(); i++) {
        const UInt8 c = UInt8(name[i]);
        if (script == smJapanese && IsShiftJISLeadByte(c) && i + 1 < name.size()) {
            out += name[i];
            out += name[++i];
            continue;
        }
        if (c == '"' || c == '\\')
            out += '\\';
        out += char(c);
    }
    return out + "\"";
}

// The name as UTF-8 B words: the whole name in one word, as readers give
// it back exactly (a blank between two words of a name is the name's own to
// python3's policy.default and none to RFC 2047's reading; a word cut in two
// gets a blank from policy.default).  One of at most 75 characters when it
// fits, else a longer one, which the send path puts on a line of its own.
// Only a name of hundreds of bytes is split, after its blanks where it has
// them (each kept inside the word before the split, as RFC 2047 reads it),
// never inside a character.
std::string Words(const std::string &utf8)
{
    constexpr size_t kWhole = 660;  // bytes of text in one word: 880 of base64
    constexpr size_t kPiece = 45;   // in each word of a split name: 60 of base64
    std::string name;
    for (size_t start = 0; start < utf8.size();) {
        if (utf8[start] == ' ') {
            start++;
            continue;
        }
        const size_t end = std::min(utf8.find(' ', start), utf8.size());
        name += (name.empty() ? "" : " ") + utf8.substr(start, end - start);
        start = end;
    }
    const size_t most = name.size() <= kWhole ? kWhole : kPiece;
    std::string out;
    for (size_t i = 0; i < name.size();) {
        size_t n = std::min(most, name.size() - i);
        if (i + n < name.size()) {
            // After the piece's last blank, else between two characters.
            const size_t blank = name.rfind(' ', i + n - 1);
            if (blank != std::string::npos && blank > i)
                n = blank + 1 - i;
            else
                while (n > 1 && (UInt8(name[i + n]) & 0xC0) == 0x80)
                    n--;
        }
        char encoded[4 * ((kWhole + 2) / 3) + 1];
        if (!out.empty())
            out += ' ';
        out += "=?UTF-8?B?" + std::string(FleEncB64Str(name.data() + i, SInt16(n), encoded)) + "?=";
        i += n;
    }
    return out;
}

}  // namespace

std::string FleHedTxtUtf(std::string_view raw)
{
    std::string out;
    size_t pending = std::string::npos;  // where blanks after a word began
    for (size_t i = 0; i < raw.size();) {
        MimWrd word;
        if (raw[i] == '=' && MimWrdPrs(raw.data() + i, SInt32(raw.size() - i), &word)) {
            if (pending != std::string::npos)
                out.resize(pending);  // blanks between two words
            // A run of words of one charset is decoded together.
            std::string bytes, written;
            const std::string charset(word.charset, size_t(word.charsetLength));
            size_t at = i;
            for (;;) {
                std::string piece(size_t(word.length), '\0');
                piece.resize(size_t(MimWrdDec(&word, piece.data())));
                bytes += piece;
                written.append(raw.substr(at, size_t(word.length)));
                at += size_t(word.length);
                size_t next = at;
                while (next < raw.size() && IsBlank(raw[next]))
                    next++;
                MimWrd more;
                if (next >= raw.size() || raw[next] != '=' ||
                    !MimWrdPrs(raw.data() + next, SInt32(raw.size() - next), &more) ||
                    !SameCharset(std::string(more.charset, size_t(more.charsetLength)), charset))
                    break;
                at = next;
                word = more;
            }
            out += WordsUtf(charset, bytes, written);
            i = at;
            pending = out.size();
            continue;
        }
        if (!IsBlank(raw[i]))
            pending = std::string::npos;
        out += raw[i++];
    }
    return out;
}

std::vector<FleHedAdr> FleHedAdrPar(std::string_view raw)
{
    const std::vector<Token> tokens = Tokens(raw);
    std::vector<FleHedAdr> out;
    size_t start = 0;
    bool angle = false;
    for (size_t k = 0; k <= tokens.size(); k++) {
        const Tok kind = k < tokens.size() ? tokens[k].kind : Tok::kComma;
        if (kind == Tok::kAngle)
            angle = true;
        if (kind == Tok::kColon && !angle) {
            start = k + 1;  // a group's name
            continue;
        }
        if (kind != Tok::kComma && kind != Tok::kSemi)
            continue;
        Address(tokens, start, k, &out);
        start = k + 1;
        angle = false;
    }
    return out;
}

bool FleHedAdrCnv(const std::string &utf8, SInt16 script, std::string *text)
{
    if (script == smJapanese) {
        std::string lost;
        *text = UtfTxtTooSjs(utf8, &lost);
        return lost.empty();
    }
    text->clear();
    if (!ChsCnvAll("UTF-8", 5, kChsTgtMac, utf8.data(), utf8.size(), text))
        return false;
    return MacTxtTooUtf(*text) == utf8;
}

std::string FleHedAdrTxt(const FleHedAdr &address, SInt16 script)
{
    if (address.name.empty())
        return address.address;
    std::string name;
    if (!FleHedAdrCnv(address.name, script, &name))
        name = Words(address.name);
    else
        name = Quoted(name, script);
    return address.address.empty() ? name : name + " <" + address.address + ">";
}

bool FleHedAdrShw(const std::string &text, SInt16 *script, std::string *shown)
{
    if (text.find("=?") == std::string::npos)
        return false;
    const std::vector<FleHedAdr> all = FleHedAdrPar(text);
    if (all.empty() || all[0].name.empty())
        return false;
    // Encoded words in the name: its decoded form differs from the text.
    const size_t close = text.find('<');
    const std::string before = text.substr(0, close == std::string::npos ? text.size() : close);
    if (before.find("=?") == std::string::npos)
        return false;
    for (const SInt16 s : {*script, SInt16(*script == smJapanese ? smRoman : smJapanese)}) {
        std::string held;
        if (FleHedAdrCnv(all[0].name, s, &held)) {
            *script = s;
            *shown = FleHedAdrTxt(all[0], s);
            return true;
        }
    }
    return false;
}

bool FleHedAdrShwUtf(std::string_view text, SInt16 script, std::string *utf8)
{
    if (text.find("=?") == std::string_view::npos)
        return false;
    const std::string whole = script == smJapanese ? SjsTxtTooUtf(text) : MacTxtTooUtf(text);
    const std::vector<FleHedAdr> all = FleHedAdrPar(whole);
    std::string shown;
    if (whole.find('<') != std::string::npos && all.size() == 1 && !all[0].name.empty())
        shown = Quoted(all[0].name, smRoman) + " <" + all[0].address + ">";
    else
        shown = FleHedTxtUtf(whole);
    if (shown == whole)
        return false;
    *utf8 = shown;
    return true;
}

SInt16 FleHedAdrSptMor(const std::vector<FleHedAdr> &addresses, SInt16 script)
{
    auto held = [&addresses](SInt16 s) {
        std::string text;
        size_t n = 0;
        for (const FleHedAdr &a : addresses)
            n += !a.name.empty() && FleHedAdrCnv(a.name, s, &text) ? 1 : 0;
        return n;
    };
    const SInt16 other = script == smJapanese ? smRoman : smJapanese;
    return held(other) > held(script) ? other : script;
}

std::string FleHedAdrLst(const std::vector<FleHedAdr> &addresses, SInt16 *script)
{
    *script = FleHedAdrSptMor(addresses, *script);
    std::string out;
    for (const FleHedAdr &a : addresses)
        out += (out.empty() ? "" : ", ") + FleHedAdrTxt(a, *script);
    return out;
}

bool FleHedTxtCnv(std::string_view raw, SInt16 *script, std::string *text)
{
    const std::string utf8 = FleHedTxtUtf(raw);
    for (const SInt16 s : {*script, SInt16(*script == smJapanese ? smRoman : smJapanese)})
        if (FleHedAdrCnv(utf8, s, text)) {
            *script = s;
            return true;
        }
    return false;
}

std::string FleHedAdrKey(std::string_view address)
{
    std::string key(address);
    for (char &c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return key;
}
