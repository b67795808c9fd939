// Parser of the resource text format (resources/README.md).
#include "tools/resource_compiler/resource_text.h"

#include "platform/memory/memory.h"
#include "platform/resources/icon_palettes.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <map>
#include <set>
#include <sstream>

namespace rctext {
namespace {

// `end` is also the kind of a fresh Token, which is how the lexer reports the end of the text.
enum class Tok { end, word, number, quoted, fourcc, lbrace, rbrace };

struct Token {
    Tok kind = Tok::end;
    // Numbers keep their spelling here for error messages, and a character constant its Mac Roman
    // bytes, whose count tells a resource type from a single character.
    std::string text;     // word, or the decoded (UTF-8) text of a quoted string
    std::string raw;      // quoted strings: bytes from \x escapes, marked per position
    long long value = 0;  // numbers and four-character codes
    int line = 0;
};

// A quoted string keeps its text as runs: UTF-8 text to convert, and raw bytes
// from \xHH escapes that are taken as they are.
struct Piece {
    // Set for bytes that must skip the conversion to the resource's encoding.
    bool raw = false;
    std::string bytes;
};

// Cuts the source into tokens, one for each call of Next. It holds a reference to the text, which
// must therefore outlive it. `i_` stands just past the last token, and lines are counted only in
// SkipBlanks.
class Lexer {
public:
    Lexer(const std::string &t) : s_(t) {}

    // Answers false only for a malformed token. The end of the text is a success with kind
    // Tok::end, and may be asked for repeatedly. The contents of a quoted string come back in
    // `pieces`, which each call clears first.
    bool Next(Token &tok, std::vector<Piece> &pieces, std::string &error)
    {
        pieces.clear();
        SkipBlanks();
        tok = Token{};
        tok.line = line_;
        if (i_ >= s_.size())
            return true;
        const char c = s_[i_];
        if (c == '{') {
            tok.kind = Tok::lbrace;
            i_++;
            return true;
        }
        if (c == '}') {
            tok.kind = Tok::rbrace;
            i_++;
            return true;
        }
        if (c == '"')
            return Quoted(tok, pieces, error);
        if (c == '\'') {
            const size_t close = s_.find('\'', i_ + 1);
            if (close == std::string::npos || close - i_ - 1 > 4 || close == i_ + 1) {
                error = "bad character constant";
                return false;
            }
            std::string inner = s_.substr(i_ + 1, close - i_ - 1);
            std::string mac;
            if (!ConvertText(inner, "macroman", mac) || (mac.size() != 4 && mac.size() != 1)) {
                error = "a character constant holds 1 or 4 Mac Roman characters: '" + inner + "'";
                return false;
            }
            // The characters are packed with the first one highest: 'STR#' becomes 0x53545223, and
            // 'A' becomes 65.
            long long v = 0;
            for (unsigned char b : mac)
                v = (v << 8) | b;
            tok.kind = Tok::fourcc;
            tok.value = v;
            tok.text = mac;
            i_ = close + 1;
            return true;
        }
        // A bare token ends at a blank, a brace, a double quote or a comment, so `strings{` gives
        // a word and a brace.
        size_t j = i_;
        while (j < s_.size() && !isspace(static_cast<unsigned char>(s_[j])) && s_[j] != '{' && s_[j] != '}' &&
               s_[j] != '"' && s_[j] != '#')
            j++;
        tok.text = s_.substr(i_, j - i_);
        i_ = j;
        const char *p = tok.text.c_str();
        char *endp = nullptr;
        errno = 0;
        // Base 0 takes C spellings: 0x1F is 31, and a leading zero means octal, so 010 is 8.
        const long long v = std::strtoll(p, &endp, 0);
        // The whole token must be consumed, so `12ab` stays a word. So does a value too large for
        // long long, since strtoll then sets errno; the parser refuses it where it expects a
        // number.
        if (*p && endp && *endp == '\0' && errno == 0 &&
            (isdigit(static_cast<unsigned char>(p[0])) || p[0] == '-' || p[0] == '+')) {
            tok.kind = Tok::number;
            tok.value = v;
        } else {
            tok.kind = Tok::word;
        }
        return true;
    }

    // The rest of the current line (for `hex`), comments removed.
    std::string RestOfLine()
    {
        // Works on raw characters from just past the current token, so it must be called while
        // `hex` is still current. It stops in front of a newline, '#' or '}' and leaves that for
        // Next, which lets `{ hex 00 FF }` stand on one line.
        size_t j = i_;
        while (j < s_.size() && s_[j] != '\n' && s_[j] != '#' && s_[j] != '}')
            j++;
        std::string r = s_.substr(i_, j - i_);
        i_ = j;
        return r;
    }

private:
    void SkipBlanks()
    {
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == '\n') {
                line_++;
                i_++;
            } else if (isspace(static_cast<unsigned char>(c))) {
                i_++;
            } else if (c == '#') {
                // Stops at the newline without taking it, so that the branch above counts the
                // line.
                while (i_ < s_.size() && s_[i_] != '\n')
                    i_++;
            } else {
                break;
            }
        }
    }

    bool Quoted(Token &tok, std::vector<Piece> &pieces, std::string &error)
    {
        tok.kind = Tok::quoted;
        i_++;
        // Gives the text run to append to, starting a new one at the beginning or after raw bytes.
        // `ab\x41c` therefore makes three pieces: text, one raw byte, text. An empty string makes
        // none.
        auto text = [&]() -> std::string & {
            if (pieces.empty() || pieces.back().raw)
                pieces.push_back(Piece{});
            return pieces.back().bytes;
        };
        while (true) {
            // A string may not run over a line end; adjacent strings are joined by the parser
            // instead.
            if (i_ >= s_.size() || s_[i_] == '\n') {
                error = "unterminated string";
                return false;
            }
            const char c = s_[i_++];
            if (c == '"')
                break;
            if (c != '\\') {
                text().push_back(c);
                continue;
            }
            if (i_ >= s_.size()) {
                error = "unterminated string";
                return false;
            }
            const char e = s_[i_++];
            switch (e) {
            case '\\': text().push_back('\\'); break;
            case '"': text().push_back('"'); break;
            case 'n': text().push_back('\n'); break;
            case 'r': text().push_back('\r'); break;
            case 't': text().push_back('\t'); break;
            // Exactly one digit is taken: `\012` is a zero byte followed by the text 12.
            case '0': text().push_back('\0'); break;
            case 'x': {
                if (i_ + 2 > s_.size() || !isxdigit(static_cast<unsigned char>(s_[i_])) ||
                    !isxdigit(static_cast<unsigned char>(s_[i_ + 1]))) {
                    error = "\\x needs two hex digits";
                    return false;
                }
                const char b = char(std::stoi(s_.substr(i_, 2), nullptr, 16));
                i_ += 2;
                // Neighbouring \x escapes share one raw piece, so `\x82\xA0` gives a single piece
                // of two bytes.
                if (pieces.empty() || !pieces.back().raw)
                    pieces.push_back(Piece{true, {}});
                pieces.back().bytes.push_back(b);
                break;
            }
            default: error = std::string("unknown escape \\") + e; return false;
            }
        }
        return true;
    }

    const std::string &s_;
    size_t i_ = 0;
    int line_ = 1;
};

constexpr std::uint32_t kIcns = 0x69636E73;  // 'icns'

// An empty file is a success with no bytes; only a file that cannot be opened answers false.
bool ReadFileBytes(const std::string &path, std::vector<std::uint8_t> &out)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

// The icon-family member type for a PNG by its size; 0 when no member fits.
std::uint32_t IconMemberForPng(const std::vector<std::uint8_t> &png, std::string &error)
{
    // 24 bytes cover the signature (8), the chunk's length and name (4 each), and the width and
    // height (4 each), so the reads at offsets 16 and 20 stay inside the data.
    if (png.size() < 24 || png_sig_cmp(png.data(), 0, 8) != 0) {
        error = "not a PNG file";
        return 0;
    }
    // IHDR follows the signature: length, "IHDR", width, height.
    const std::uint32_t w = GetU32BE(png.data() + 16), h = GetU32BE(png.data() + 20);
    if (w != h) {
        error = "an icon PNG must be square";
        return 0;
    }
    switch (w) {
    case 16: return 0x69637034;   // 'icp4'
    case 32: return 0x69637035;   // 'icp5'
    case 128: return 0x69633037;  // 'ic07'
    case 256: return 0x69633038;  // 'ic08'
    default: error = "an icon PNG must be 16, 32, 128 or 256 pixels square"; return 0;
    }
}

// Decodes a PNG into RGBA rows; false with `error` set when it cannot.
bool DecodePngRgba(const std::vector<std::uint8_t> &png, int &w, int &h, std::vector<std::uint8_t> &rgba,
                   std::string &error)
{
    // libpng's simplified interface needs a zeroed structure with its version set before the first
    // call.
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, png.data(), png.size())) {
        error = "not a PNG file";
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    w = int(img.width);
    h = int(img.height);
    // The limit is tested before the pixels are allocated, which keeps the buffer to 1024 x 1024 x
    // 4 bytes, or 4 MiB. Leaving at this point needs png_image_free, because reading has begun;
    // png_image_finish_read below cleans up by itself, whether it succeeds or not.
    if (w > 1024 || h > 1024) {
        png_image_free(&img);
        error = "image too large";
        return false;
    }
    rgba.assign(PNG_IMAGE_SIZE(img), 0);
    if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
        error = img.message;
        return false;
    }
    return true;
}

constexpr std::uint32_t kICNList = 0x49434E23;  // 'ICN#'
constexpr std::uint32_t kicsList = 0x69637323;  // 'ics#'
constexpr std::uint32_t kicl8 = 0x69636C38;     // 'icl8'
constexpr std::uint32_t kics8 = 0x69637338;     // 'ics8'
constexpr std::uint32_t kCURS = 0x43555253;     // 'CURS'

// Classic image data from a PNG: 1-bit image and mask ('ICN#', 'ics#',
// 'CURS'; a pixel is set when it is opaque and dark, masked when opaque) or
// 8-bit indices of the nearest palette colour ('icl8', 'ics8'; transparent
// pixels white).
bool ClassicFromPng(std::uint32_t type, const std::vector<std::uint8_t> &png, std::vector<std::uint8_t> &out,
                    std::string &error)
{
    // 'ICN#' and 'icl8' are 32 pixels square; 'ics#', 'ics8' and 'CURS' are 16.
    const int side = (type == kICNList || type == kicl8) ? 32 : 16;
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    if (!DecodePngRgba(png, w, h, rgba, error))
        return false;
    if (w != side || h != side) {
        error = "this resource type needs a " + std::to_string(side) + " x " + std::to_string(side) + " PNG";
        return false;
    }
    const size_t n = size_t(side) * side;
    // These types hold one byte per pixel and no mask, so transparency is lost: a pixel with alpha
    // below 128 becomes index 0.
    if (type == kicl8 || type == kics8) {
        for (size_t i = 0; i < n; i++) {
            const std::uint8_t *p = &rgba[4 * i];
            out.push_back(p[3] >= 128 ? NearestIconPalette8(p[0], p[1], p[2]) : 0);
        }
        return true;
    }
    // One bit per pixel: 128 bytes for each plane at 32 x 32, and 32 bytes at 16 x 16.
    std::vector<std::uint8_t> bits(n / 8, 0), mask(n / 8, 0);
    for (size_t i = 0; i < n; i++) {
        const std::uint8_t *p = &rgba[4 * i];
        const bool opaque = p[3] >= 128;
        // Brightness is a weighted sum in thousandths. Pure red gives 255 * 299 / 1000 = 76 and
        // counts as dark; pure green gives 149 and does not.
        const bool dark = (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000 < 128;
        // The leftmost pixel is the highest bit of its byte: pixel 10 sets 0x20 in byte 1.
        if (opaque)
            mask[i / 8] |= std::uint8_t(0x80 >> (i % 8));
        if (opaque && dark)
            bits[i / 8] |= std::uint8_t(0x80 >> (i % 8));
    }
    // The image comes before its mask. A 'CURS' also ends in a hot spot, which is not made here;
    // the source can give it as a `point` item after the png.
    out.insert(out.end(), bits.begin(), bits.end());
    out.insert(out.end(), mask.begin(), mask.end());
    return true;
}

// Appends the low 16 or 32 bits of `v`.
void Append16(std::vector<std::uint8_t> &d, long long v)
{
    // The room is made first and then filled big-endian. Negative values go in as two's
    // complement, so -2 becomes FF FE.
    d.resize(d.size() + 2);
    PutU16BE(d.data() + d.size() - 2, std::uint16_t(v));
}
void Append32(std::vector<std::uint8_t> &d, long long v)
{
    d.resize(d.size() + 4);
    PutU32BE(d.data() + d.size() - 4, std::uint32_t(v));
}

// A recursive-descent parser with one current token, `tok_`, and that token's `pieces_`. What a
// method leaves current matters to its callers: Number and TakeEncoding stop on the token they
// read, while Text, Strings and Resource's item branches move on to the one after. Finished
// resources are appended to the caller's list.
class Parser {
public:
    Parser(const std::string &text, const std::string &file, const std::string &base,
           std::vector<resfork::Resource> &out, Error &err)
        : lex_(text), file_(file), base_(base), out_(out), err_(err)
    {
        // Set once here, so Fail needs to add only the line and the message.
        err_.file = file;
    }

    // Reads the top level until the text ends. An `encoding` there applies to the resources after
    // it, not to those already read.
    bool Run()
    {
        while (true) {
            if (!Advance())
                return false;
            if (tok_.kind == Tok::end)
                return true;
            if (IsWord("encoding")) {
                if (!Advance() || !TakeEncoding(defaultEncoding_))
                    return false;
            } else if (IsWord("resource")) {
                if (!Resource())
                    return false;
            } else {
                return Fail("expected 'resource' or 'encoding', found '" + tok_.text + "'");
            }
        }
    }

private:
    // Its answer is false, so callers can return it directly. The line is that of the current
    // token, which the lexer sets even for a token it refuses.
    bool Fail(const std::string &m)
    {
        err_.line = tok_.line;
        err_.message = m;
        return false;
    }
    bool Advance()
    {
        std::string e;
        if (!lex_.Next(tok_, pieces_, e))
            return Fail(e);
        return true;
    }
    bool IsWord(const char *w) const { return tok_.kind == Tok::word && tok_.text == w; }

    bool TakeEncoding(std::string &into)
    {
        if (tok_.kind != Tok::word || (tok_.text != "macroman" && tok_.text != "shift_jis" && tok_.text != "utf8"))
            return Fail("encoding is macroman, shift_jis or utf8");
        into = tok_.text;
        return true;
    }

    // The current quoted token (and any quoted tokens right after it) as
    // bytes in the encoding; leaves the next token current.
    bool Text(std::string &bytes, bool joinAdjacent = true)
    {
        bytes.clear();
        if (tok_.kind != Tok::quoted)
            return Fail("expected a quoted string");
        // `first` lets one string through; after that, joining goes on only when asked. With
        // joining, "ab" "cd" gives abcd.
        for (bool first = true; tok_.kind == Tok::quoted && (first || joinAdjacent); first = false) {
            for (const Piece &p : pieces_) {
                // Raw bytes go in untouched, which lets a string hold bytes that the encoding's
                // conversion would not produce.
                if (p.raw) {
                    bytes += p.bytes;
                } else {
                    std::string conv;
                    if (!ConvertText(p.bytes, encoding_, conv))
                        return Fail("text has no form in " + encoding_ + ": \"" + p.bytes + "\"");
                    bytes += conv;
                }
            }
            if (!Advance())
                return false;
        }
        return true;
    }

    // Advances to the number before reading it, and leaves it current, so the caller must Advance
    // afterwards. A character constant serves as a number as well: `u8 'A'` stores 65.
    bool Number(long long lo, long long hi, long long &v)
    {
        if (!Advance())
            return false;
        if (tok_.kind != Tok::number && tok_.kind != Tok::fourcc)
            return Fail("expected a number");
        v = tok_.value;
        if (tok_.kind == Tok::number && (v < lo || v > hi))
            return Fail("number out of range: " + tok_.text);
        return true;
    }

    // Reads type, id, an optional name, attributes, then the items between braces. The resource
    // joins `out_` only when its closing brace has been reached, so one that fails is never added.
    bool Resource()
    {
        resfork::Resource r;
        if (!Advance())
            return false;
        // The size test refuses a one-character constant, which has the same token kind.
        if (tok_.kind != Tok::fourcc || tok_.text.size() != 4)
            return Fail("expected a resource type like 'STR#'");
        r.type = std::uint32_t(tok_.value);
        long long id = 0;
        if (!Number(-32768, 32767, id))
            return false;
        r.id = std::int16_t(id);
        // Each resource starts again from the file's default, so an `encoding` among its
        // attributes ends with it.
        encoding_ = defaultEncoding_;
        if (!Advance())
            return false;
        std::string rawName;
        bool named = false;
        std::vector<Piece> namePieces;
        int resourceLine = tok_.line;
        if (tok_.kind == Tok::quoted) {
            // Copied because the next Advance replaces `pieces_`. Conversion waits until the
            // attributes are read, since an `encoding` among them governs the name as well.
            namePieces = pieces_;
            named = true;
            if (!Advance())
                return false;
        }
        while (tok_.kind == Tok::word) {
            // The values are separate bits and are combined: `purgeable preload` gives 32 + 4 =
            // 36.
            static const std::map<std::string, std::uint8_t> attrs = {
                {"sysheap", 64}, {"purgeable", 32}, {"locked", 16}, {"protected", 8}, {"preload", 4}};
            if (tok_.text == "encoding") {
                if (!Advance() || !TakeEncoding(encoding_))
                    return false;
            } else if (attrs.count(tok_.text)) {
                r.attributes |= attrs.at(tok_.text);
            } else {
                return Fail("unknown attribute '" + tok_.text + "'");
            }
            if (!Advance())
                return false;
        }
        if (named) {
            r.hasName = true;
            for (const Piece &p : namePieces) {
                std::string conv;
                if (p.raw)
                    conv = p.bytes;
                else if (!ConvertText(p.bytes, encoding_, conv))
                    return Fail("name has no form in " + encoding_);
                r.name += conv;
            }
            // Counted after conversion, because the limit is on stored bytes, not characters.
            if (r.name.size() > 255)
                return Fail("a resource name holds at most 255 bytes");
        }
        if (tok_.kind != Tok::lbrace)
            return Fail("expected '{'");
        if (!Advance())
            return false;
        std::vector<std::uint8_t> &d = r.data;
        // Kept apart from `d` because the 'icns' header in front of the members holds their total
        // size, unknown until the last png is read.
        std::vector<std::uint8_t> members;  // icns members
        // Each branch must leave the token after its item current; otherwise the next pass would
        // take an operand for an item name.
        while (tok_.kind != Tok::rbrace) {
            if (tok_.kind == Tok::end)
                return Fail("missing '}' of the resource that begins on line " + std::to_string(resourceLine));
            if (tok_.kind != Tok::word)
                return Fail("expected an item such as 'pstring' or 'u16'");
            const std::string item = tok_.text;
            long long v = 0;
            if (item == "u8" || item == "i8") {
                if (!Number(item == "u8" ? 0 : -128, item == "u8" ? 255 : 127, v))
                    return false;
                d.push_back(std::uint8_t(v));
                if (!Advance())
                    return false;
            } else if (item == "u16" || item == "i16") {
                if (!Number(item == "u16" ? 0 : -32768, item == "u16" ? 65535 : 32767, v))
                    return false;
                Append16(d, v);
                if (!Advance())
                    return false;
            } else if (item == "u32" || item == "i32" || item == "type") {
                // `type` shares the unsigned range of `u32`, but reads naturally with a character
                // constant, as in `type 'STR#'`.
                if (!Number(item == "i32" ? -2147483648LL : 0, item == "i32" ? 2147483647LL : 4294967295LL, v))
                    return false;
                Append32(d, v);
                if (!Advance())
                    return false;
            } else if (item == "rect" || item == "point") {
                // The values are stored in the order written, two bytes each: 8 bytes for a rect,
                // 4 for a point.
                for (int k = 0; k < (item == "rect" ? 4 : 2); k++) {
                    if (!Number(-32768, 32767, v))
                        return false;
                    Append16(d, v);
                }
                if (!Advance())
                    return false;
            } else if (item == "align") {
                if (!Number(1, 4096, v))
                    return false;
                // Pads with zeros, measured from the start of the resource: 5 bytes under `align
                // 4` grow to 8, and 8 stay 8.
                while (d.size() % v)
                    d.push_back(0);
                if (!Advance())
                    return false;
            } else if (item == "pstring" || item == "cstring" || item == "chars" || item == "text") {
                std::string bytes;
                // Text has already moved past the string, so this branch has no Advance of its
                // own.
                if (!Advance() || !Text(bytes))
                    return false;
                // "abc" becomes 03 61 62 63 as a pstring and 61 62 63 00 as a cstring; `chars` and
                // `text` store the bytes alone. The pstring length must fit its one byte, and
                // counts converted bytes, so a two-byte Shift-JIS character uses two.
                if (item == "pstring") {
                    if (bytes.size() > 255)
                        return Fail("a pstring holds at most 255 bytes");
                    d.push_back(std::uint8_t(bytes.size()));
                }
                d.insert(d.end(), bytes.begin(), bytes.end());
                if (item == "cstring")
                    d.push_back(0);
            } else if (item == "hex") {
                // Taken as raw characters because the lexer would read digits as numbers and lose
                // leading zeros and the grouping.
                const std::string rest = lex_.RestOfLine();
                std::string digits;
                for (char c : rest) {
                    if (isspace(static_cast<unsigned char>(c)))
                        continue;
                    if (!isxdigit(static_cast<unsigned char>(c)))
                        return Fail(std::string("not a hex digit: '") + c + "'");
                    digits.push_back(c);
                }
                // Blanks are already gone, so `0 A` is the single byte 0A. An odd count is refused
                // rather than padded.
                if (digits.size() % 2)
                    return Fail("hex digits come in pairs");
                for (size_t k = 0; k < digits.size(); k += 2)
                    d.push_back(std::uint8_t(std::stoi(digits.substr(k, 2), nullptr, 16)));
                if (!Advance())
                    return false;
            } else if (item == "file" || item == "png") {
                if (!Advance())
                    return false;
                // A path has to be one run of plain text. An empty string has no pieces and is
                // refused here, before `pieces_[0]` is touched.
                if (tok_.kind != Tok::quoted || pieces_.size() != 1 || pieces_[0].raw)
                    return Fail("expected a quoted path");
                // A path with a leading slash is used as it stands; others are taken from `base_`,
                // the directory of the source file, not from the working directory.
                const std::string path =
                    pieces_[0].bytes.rfind('/', 0) == 0 ? pieces_[0].bytes : base_ + "/" + pieces_[0].bytes;
                std::vector<std::uint8_t> bytes;
                if (!ReadFileBytes(path, bytes))
                    return Fail("cannot read " + path);
                if (item == "file") {
                    d.insert(d.end(), bytes.begin(), bytes.end());
                } else if (r.type == kICNList || r.type == kicsList || r.type == kicl8 || r.type == kics8 ||
                           r.type == kCURS) {
                    std::string e;
                    // Appends straight to `d`, so other items may stand before or after the image.
                    if (!ClassicFromPng(r.type, bytes, d, e))
                        return Fail(path + ": " + e);
                } else {
                    if (r.type != kIcns)
                        return Fail("png belongs in 'icns', 'ICN#', 'ics#', 'icl8', 'ics8' or 'CURS'");
                    std::string e;
                    const std::uint32_t member = IconMemberForPng(bytes, e);
                    if (!member)
                        return Fail(path + ": " + e);
                    // A member is its type, its length and the PNG unchanged. The length counts
                    // the 8 bytes of this header: a PNG of 1000 bytes is entered as 1008.
                    Append32(members, member);
                    Append32(members, 8 + (long long)bytes.size());
                    members.insert(members.end(), bytes.begin(), bytes.end());
                }
                if (!Advance())
                    return false;
            } else if (item == "strings") {
                if (!Strings(d))
                    return false;
            } else {
                return Fail("unknown item '" + item + "'");
            }
        }
        // Puts the family header in front of the collected members, its length again counting
        // itself: one member of 1008 bytes gives 1016. Other items would land ahead of that
        // header, so they are refused. An 'icns' given wholly as `file` or `hex` has no members
        // and passes unchanged.
        if (!members.empty()) {
            if (!d.empty())
                return Fail("an 'icns' resource holds only png items");
            Append32(d, kIcns);
            Append32(d, 8 + (long long)members.size());
            d.insert(d.end(), members.begin(), members.end());
        }
        out_.push_back(std::move(r));
        return true;
    }

    // Builds the body of a string list: a 16-bit count, then each string behind its length byte.
    // An empty block gives just a count of 0.
    bool Strings(std::vector<std::uint8_t> &d)
    {
        if (!Advance())
            return false;
        if (tok_.kind != Tok::lbrace)
            return Fail("expected '{' after strings");
        std::map<long long, std::string> items;
        // An item without a number follows the one before it: `"a" 5 "b" "c"` fills items 1, 5 and
        // 6.
        long long next = 1, last = 0;
        if (!Advance())
            return false;
        while (tok_.kind != Tok::rbrace) {
            long long n = next;
            if (tok_.kind == Tok::number) {
                n = tok_.value;
                if (n < 1 || n > 32767)
                    return Fail("item numbers run from 1 to 32767");
                if (!Advance())
                    return false;
            }
            // Also catches an unnumbered item that runs into a number used earlier, as the items
            // may come in any order.
            if (items.count(n))
                return Fail("item " + std::to_string(n) + " given twice");
            std::string bytes;
            // Joining is off, since neighbouring strings here are separate items.
            if (!Text(bytes, false))
                return false;
            if (bytes.size() > 255)
                return Fail("item " + std::to_string(n) + " is longer than 255 bytes");
            items[n] = bytes;
            next = n + 1;
            last = std::max(last, n);
        }
        if (!Advance())
            return false;
        // The count is the highest number, not how many items were given, so gaps must be written
        // too. Items 1 "a" and 3 "b" give 00 03, 01 61, 00, 01 62.
        Append16(d, last);
        for (long long k = 1; k <= last; k++) {
            // The conditional yields a temporary string, which the reference keeps alive for this
            // pass. Testing with `count` first keeps the map from gaining empty entries.
            const std::string &s = items.count(k) ? items[k] : std::string();
            d.push_back(std::uint8_t(s.size()));
            d.insert(d.end(), s.begin(), s.end());
        }
        return true;
    }

    Lexer lex_;
    std::string file_, base_;
    std::vector<resfork::Resource> &out_;
    Error &err_;
    Token tok_;
    std::vector<Piece> pieces_;
    // The file's setting, changed by a top-level `encoding`.
    std::string defaultEncoding_ = "macroman";
    // The setting of the resource being read, which Text and the name conversion use.
    std::string encoding_ = "macroman";
};

}  // namespace

// Converts exactly or answers false, so a character the encoding lacks becomes an error at its
// place in the source. `utf8` is passed through without a check.
bool ConvertText(const std::string &utf8, const std::string &encoding, std::string &out)
{
    out.clear();
    if (encoding == "utf8") {
        out = utf8;
        return true;
    }
    const char *to = encoding == "shift_jis" ? "CP932" : "MACINTOSH";
    iconv_t cd = iconv_open(to, "UTF-8");
    if (cd == (iconv_t)-1)
        return false;
    std::string in = utf8;
    char *inp = in.data();
    size_t inLeft = in.size();
    // Twice the input is enough, as both target encodings use at most two bytes for a character;
    // the extra 8 keep the buffer from being empty for empty text.
    std::string buf(in.size() * 2 + 8, '\0');
    char *outp = buf.data();
    size_t outLeft = buf.size();
    const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (r == size_t(-1) || r != 0)  // r > 0: characters replaced, not exact
        return false;
    // `outLeft` is what iconv did not use, so the difference is the converted length.
    out.assign(buf.data(), buf.size() - outLeft);
    return true;
}

// On failure `out` may already hold the resources read before the error; CompileFiles drops its
// list in that case.
bool Parse(const std::string &text, const std::string &fileName, const std::string &baseDir,
           std::vector<resfork::Resource> &out, Error &err)
{
    // A byte-order mark some editors put first is not part of the text.
    const bool bom = text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    const std::string body = bom ? text.substr(3) : text;  // the lexer reads it in place
    Parser p(body, fileName, baseDir, out, err);
    return p.Run();
}

// Parses the files in the order given, gathers their resources in one image and encodes it at the
// end. The first error stops everything, and `image` is not touched before the encoding.
bool CompileFiles(const std::vector<std::string> &paths, std::vector<std::uint8_t> &image, Error &err)
{
    resfork::Image img;
    // Maps type and id to the file that defined them, so a clash can name the earlier file. It
    // also catches two definitions within one file.
    std::map<std::pair<std::uint32_t, std::int16_t>, std::string> seen;
    for (const std::string &path : paths) {
        std::ifstream f(path, std::ios::binary);
        if (!f) {
            err = Error{path, 0, "cannot read the file"};
            return false;
        }
        std::stringstream ss;
        ss << f.rdbuf();
        const size_t slash = path.rfind('/');
        // A bare file name gives ".", and `a/b.rsrc.txt` gives `a`, so `file` and `png` paths are
        // found beside their source.
        const std::string base = slash == std::string::npos ? "." : path.substr(0, slash);
        std::vector<resfork::Resource> list;
        if (!Parse(ss.str(), path, base, list, err))
            return false;
        for (auto &r : list) {
            const auto key = std::make_pair(r.type, r.id);
            if (seen.count(key)) {
                char t[5] = {char(r.type >> 24), char(r.type >> 16), char(r.type >> 8), char(r.type), 0};
                err = Error{path, 0,
                            std::string("resource '") + t + "' " + std::to_string(r.id) + " is also defined in " +
                                seen[key]};
                return false;
            }
            seen[key] = path;
            img.resources.push_back(std::move(r));
        }
    }
    if (!resfork::Encode(img, image)) {
        // The limits concern all the inputs together, so no file is named.
        err = Error{"", 0, "the resources pass the limits of a resource file"};
        return false;
    }
    return true;
}

}  // namespace rctext
