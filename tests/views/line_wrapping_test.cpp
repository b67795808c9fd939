// Wrapping at a column: a table of Latin and Shift_JIS cases (made with
// iconv) in both wrapping modes, the selection kept on its text, and over
// the rashomon texts: every wrap ends, no line starts inside a character,
// nothing is lost, lines fit unless they cannot, no line starts with a full
// stop or a closing bracket.  English paragraphs wrap as python3's textwrap
// wraps them, and unbreakable ASCII as fold -b does.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/bits.h"
#include "tests/common/run_tool.h"
#include "tests/views/compose_harness.h"
#include "views/line_wrapping.h"
#include "views/paragraph_reshaping.h"

using namespace compose_test;

namespace {

// Puts text into a compose body, wraps it paragraph by paragraph and compares the bytes that come
// out with a table, with a walk along the source text, or with the output of other programs. Wrap
// does this for the tests, through WrapAll; those that check the selection or the unwrapping call
// the routines themselves to see the offsets they hand back. The wrapping mode is a preference bit
// and the tab width a field of rfc, both shared state outside the body, so they have to be set
// before the wrap that uses them.
const char *const kRashomon = "/usr/share/gocode/src/golang.org/x/text/encoding/testdata/rashomon-shift-jis.txt";

// A file that cannot be opened gives an empty string and no error, so callers must check for that.
std::string ReadFile(const char *path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Runs a command, feeding it `input`; its standard output.
std::string RunTool(const std::string &command, const std::string &input)
{
    // An array and not a pointer to a literal, because mkstemp writes the real name over the X's.
    char name[] = "/tmp/wrap-input-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    FILE *f = fdopen(fd, "wb");
    fwrite(input.data(), 1, input.size(), f);
    // Closing flushes the buffered bytes, so the command started next finds its whole input in the
    // file.
    fclose(f);
    std::string out;
    // popen gives a pipe in one direction only. The input goes in from the file, so the test never
    // has to write and read at once, which could block with long text.
    FILE *p = popen((command + " < " + name).c_str(), "r");
    EXPECT_NE(p, nullptr);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    // A command that fails marks the test as failed, but what it printed is still returned.
    EXPECT_EQ(pclose(p), 0) << command;
    std::remove(name);
    return out;
}

// The end characters are dropped and empty lines inside the text are kept. A final end character
// adds no empty line: "a\rb\r" and "a\rb" both give two lines.
std::vector<std::string> Lines(const std::string &text, char end = '\r')
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == end) {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// The lines around an offset of a wrapped Shift_JIS text, in UTF-8.
std::string Context(const std::string &sjis, size_t at)
{
    size_t from = sjis.rfind('\r', at > 0 ? at - 1 : 0);
    from = from == std::string::npos ? 0 : sjis.rfind('\r', from > 0 ? from - 1 : 0);
    from = from == std::string::npos ? 0 : from + 1;
    size_t to = sjis.find('\r', at);
    to = to == std::string::npos ? sjis.size() : to;
    std::string lines = Utf8(sjis.substr(from, to - from));
    // Returns become bars so that a failure message stays on one line.
    for (char &c : lines)
        if (c == '\r')
            c = '|';
    return lines;
}

// The bytes that begin a two-byte character. Those from 0xA1 to 0xDF lie between the two ranges
// and are left out: in Shift_JIS they are single-byte katakana.
bool Lead(UInt8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The two-byte characters no line may start with, and the opening brackets
// no line may end with (Shift_JIS).
bool NoStart(UInt8 a, UInt8 b)
{
    static const std::string sets[] = {
        std::string("\x81\x66\x81\x68\x81\x6C\x81\x6E\x81\x70\x81\x72\x81\x76\x81\x78\x81\x7A"),
        std::string("\x82\xC1\x82\x9F\x82\xA1\x82\xA3\x82\xA5\x82\xA7\x82\xE1\x82\xE3\x82\xE5"),
        std::string("\x83\x62\x83\x40\x83\x42\x83\x44\x83\x46\x83\x48\x83\x83\x83\x85\x83\x87"),
        std::string("\x81\x42\x81\x41\x81\x48\x81\x5B\x81\x60\x81\x7C"),
    };
    // Moves two bytes at a time, so a pair is compared only with whole characters of a set and not
    // with the end of one and the start of the next.
    for (const std::string &s : sets)
        for (size_t i = 0; i < s.size(); i += 2)
            if (UInt8(s[i]) == a && UInt8(s[i + 1]) == b)
                return true;
    return false;
}

bool Opening(UInt8 a, UInt8 b)
{
    // Second bytes only; the first must be 0x81, which is tested before the search.
    static const UInt8 seconds[] = {0x65, 0x67, 0x6B, 0x6D, 0x6F, 0x71, 0x75, 0x77, 0x79};
    return a == 0x81 && std::find(std::begin(seconds), std::end(seconds), b) != std::end(seconds);
}

class Wrapping : public ComposeTest {
protected:
    // Wraps every paragraph of the body at the column, as the wrap command
    // walks them.
    void WrapAll(SInt16 column)
    {
        // A selection at the start of the text, needed only because the wrap adjusts one; its
        // result is not used.
        SInt32 s = 0, e = 0;
        SInt32 at = 0;
        // The length is read again on each turn, because the returns put in make the text longer.
        while (at < WEGetTextLength(body)) {
            SInt32 start, end;
            WEFindParagraph(at, kLeading, &start, &end, nullptr, body);
            // The wrap moves end past the returns it inserts, so the next turn starts at the
            // following paragraph. With the old end it would start again inside text already
            // wrapped.
            WinWrtWegJstWrp(start, &end, &s, &e, column, 0, body);
            at = end;
        }
    }
    std::string Wrap(const std::string &bytes, SInt16 column)
    {
        SetText(bytes);
        WrapAll(column);
        return Text();
    }
};

TEST_F(Wrapping, TableOfCasesInBothModes)
{
    struct Case {
        const char *name;
        const char *in;  // UTF-8
        SInt16 column;
        SInt16 tab;
        // In the full stop case five two-byte characters fill the 10 columns and the stop would
        // begin the next line. Plain mode sends the fifth character down with it; precise mode
        // leaves the stop hanging past the column.
        const char *plain;    // "|" stands for a line break
        const char *precise;  // NULL: as plain
    } const cases[] = {
        {"blank replaced, exact fit kept", "abcd efgh ijkl mnopq", 10, 8, "abcd efgh|ijkl mnopq", nullptr},
        {"no break point: hard at the column", "abcdefghijklmno", 10, 8, "abcdefghij|klmno", nullptr},
        {"after a comma", "abc,defghijklmn", 10, 8, "abc,|defghijklm|n", nullptr},
        {"before a tab", "abc\tdefghijklmnop", 10, 8, "abc|\tde|fghijklmno|p", nullptr},
        {"fits: unchanged with its return", "short line\r", 20, 8, "short line|", nullptr},
        {"its return set aside", "abcd efgh ijkl\r", 10, 8, "abcd efgh|ijkl|", nullptr},
        {"column 1: nothing", "abc def", 1, 8, "abc def", nullptr},
        {"column 0: nothing", "abc def", 0, 8, "abc def", nullptr},
        {"tab width 0 counts as 1", "a\tb c d e f", 6, 0, "a\tb c|d e f", nullptr},
        {"tabs past the column stay in the paragraph", "\t\ta", 4, 8, "\t|\t|a", nullptr},
        {"two-byte text breaks between characters", "あいうえおかきくけこ", 10, 8, "あいうえお|かきくけこ", nullptr},
        {"full stop", "あいうえお。かきく", 10, 8, "あいうえ|お。かきく", "あいうえお。|かきく"},
        {"comma", "あいうえお、かきく", 10, 8, "あいうえ|お、かきく", "あいうえお、|かきく"},
        {"question mark", "あいうえお？かきく", 10, 8, "あいうえ|お？かきく", "あいうえお？|かきく"},
        {"wave dash", "あいうえお〜かきく", 10, 8, "あいうえ|お〜かきく", "あいうえお〜|かきく"},
        {"minus sign", "あいうえお−かきく", 10, 8, "あいうえ|お−かきく", "あいうえお−|かきく"},
        {"small hiragana", "あいうえおっかきく", 10, 8, "あいうえ|おっかきく", "あいうえおっ|かきく"},
        {"small katakana", "アイウエオャカキク", 10, 8, "アイウエ|オャカキク", "アイウエオャ|カキク"},
        {"prolonged sound", "アイウエオーカキク", 10, 8, "アイウエ|オーカキク", "アイウエオー|カキク"},
        {"closing bracket", "あいうえお」かきく", 10, 8, "あいうえ|お」かきく", "あいうえお」|かきく"},
        {"closing-bracket run", "あいうえお」』】かきくけこ", 10, 8, "あいうえ|お」』】か|きくけこ",
         "あいうえお」』】|かきくけこ"},
        {"full stop then closing bracket", "あいうえお。」かきく", 10, 8, "あいうえ|お。」かき|く",
         "あいうえお。」|かきく"},
        {"full stop and bracket, column on the bracket's second byte", "あいうえおかきくけこ。」さ", 23, 8,
         "あいうえおかきくけ|こ。」さ", "あいうえおかきくけこ。」|さ"},
        {"a run of closing characters goes down whole", "あいうえお。ーーかき", 12, 8, "あいうえ|お。ーーかき",
         "あいうえお。ーー|かき"},
        {"nothing but closing brackets", "」」」」」」", 6, 8, "」」」|」」」", "」」」」」」"},
        {"opening bracket goes down", "あいうえ「おかきく", 10, 8, "あいうえ「|おかきく", "あいうえ|「おかきく"},
        {"opening bracket down a line", "あ「いうえお", 4, 8, "あ「|いう|えお", "あ|「い|うえ|お"},
        {"opening bracket at the line start stays", "あ「う", 3, 8, "あ|「|う", nullptr},
        {"candidate on a second byte", "abcdeあいうえお", 8, 8, "abcdeあ|いうえお", nullptr},
        {"single bytes after two-byte ones", "あいうabcdefg", 8, 8, "あいう|abcdefg", nullptr},
        {"blank before Japanese", "ab cdefgあい", 7, 8, "ab|cdefgあ|い", nullptr},
        {"full stop after a single byte", "あいうx。かき", 7, 8, "あいう|x。かき", "あいうx。|かき"},
        {"column 2", "あいう", 2, 8, "あ|い|う", nullptr},
        {"column 3", "あいう", 3, 8, "あ|い|う", nullptr},
        {"column 2, Latin", "abc", 2, 8, "ab|c", nullptr},
        {"column 3, mixed", "aあい", 3, 8, "aあ|い", nullptr},
        {"column 2, full stop", "あ。い", 2, 8, "あ|。|い", "あ。|い"},
    };
    for (const bool precise : {false, true}) {
        // The whole table runs once in each mode, so a case without a precise text also proves
        // that the mode makes no difference to it.
        Bit(kPrfB_WrapPrecise, precise);
        for (const Case &c : cases) {
            rfc->tabWid = c.tab;
            std::string want = c.precise && precise ? c.precise : c.plain;
            for (char &ch : want)
                if (ch == '|')
                    ch = '\r';
            // The text goes in as Shift_JIS and is compared as UTF-8, so that a failure message
            // can be read.
            EXPECT_EQ(Utf8(Wrap(Sjis(c.in), c.column)), want) << c.name << (precise ? " (precise)" : " (plain)");
        }
    }
}

TEST_F(Wrapping, ANulByteInsideTheTextIsNoBlank)
{
    // Only the end of the text reads as NUL; a NUL byte from mail is kept.
    const std::string text("abc\0defghijk", 12);
    // The NUL counts as one column: with two letters after it the first line holds 6 bytes. No
    // byte is lost, so 12 bytes become 13 with the return. Taken for a blank, the NUL would have
    // been the break point and been replaced.
    EXPECT_EQ(Wrap(text, 6), std::string("abc\0de\rfghijk", 13));
}

TEST_F(Wrapping, ColumnsCountTabStops)
{
    struct Case {
        const char *text;
        SInt16 tab;
        // The columns beyond one per byte. "abc" and a tab reach column 8, and the x makes 9
        // columns for 5 bytes, so 4 are added.
        SInt32 added;
    } const cases[] = {
        {"abc\tx", 8, 4},                      // the tab at column 3 takes 5 columns
        {"\t\t", 4, 6},                        // two full tabs
        {"abcdefgh\t", 8, 7}, {"a\tb", 0, 0},  // a width of 0 counts as 1
        {"no tabs", 8, 0},
    };
    for (const Case &c : cases) {
        SetText(c.text);
        EXPECT_EQ(WinWrtWegJstAutTabOfs(0, WEGetTextLength(body), c.tab, body), c.added) << c.text;
    }
}

TEST_F(Wrapping, TheSelectionStaysOnItsText)
{
    struct Case {
        const char *text;
        SInt32 s, e;
        // The break falls after 10 letters. An offset beyond it moves by one for the return put
        // in, so 12 becomes 13, while 3 and 10 stay. A blank turned into a return keeps the length
        // and moves nothing.
        SInt32 wantS, wantE;
    } const cases[] = {
        {"abcd efgh ijkl mnopq", 12, 14, 12, 14},  // a blank replaced: nothing moves
        {"abcdefghijklmno", 12, 13, 13, 14},       // a return inserted before it
        {"abcdefghijklmno", 10, 10, 10, 10},       // a caret at the break stays before it
        {"abcdefghijklmno", 3, 12, 3, 13},
    };
    for (const Case &c : cases) {
        SetText(c.text);
        SInt32 s = c.s, e = c.e, end = WEGetTextLength(body);
        // Called directly, since WrapAll keeps its selection to itself. One call is enough because
        // each text is a single paragraph.
        WinWrtWegJstWrp(0, &end, &s, &e, 10, 0, body);
        EXPECT_EQ(s, c.wantS) << c.text;
        EXPECT_EQ(e, c.wantE) << c.text;
        // The end must follow the inserted returns; WrapAll steps from paragraph to paragraph by
        // it.
        EXPECT_EQ(end, WEGetTextLength(body)) << c.text;
    }
}

TEST_F(Wrapping, RashomonAtEveryColumn)
{
    std::string text = ReadFile(kRashomon);
    ASSERT_FALSE(text.empty()) << "corpus missing (scripts/install-deps.sh test)";
    // Returns end the paragraphs in the body, so the file's newlines are converted before
    // wrapping.
    for (char &c : text)
        if (c == '\n')
            c = '\r';
    // Character starts of the original.
    std::vector<bool> boundary(text.size() + 1, true);
    // Marks the second byte of each two-byte character as no place to start a line; the increment
    // inside the index also skips it, so it is not taken for a first byte.
    for (size_t i = 0; i < text.size(); i++)
        if (Lead(UInt8(text[i])) && i + 1 < text.size())
            boundary[++i] = false;
    for (const bool precise : {false, true}) {
        Bit(kPrfB_WrapPrecise, precise);
        for (SInt16 column = 20; column <= 76; column++) {
            const std::string out = Wrap(text, column);
            const std::string mode = precise ? " precise" : " plain";
            // Walk the result beside the original: each byte is the same, a
            // return put in, or a blank turned into a return.
            size_t j = 0;
            bool lineStart = true, paragraphStart = true;
            size_t width = 0, lineFrom = 0;
            for (size_t i = 0; i <= out.size(); i++) {
                const bool atEnd = i == out.size();
                // A blank that became a line end, or a line end put in.
                const bool replaced = !atEnd && out[i] == '\r' && j < text.size() && text[j] == ' ';
                // A return in the result has three possible origins: the source's own, a blank
                // replaced, or one put in. Only the last has no byte of the source behind it.
                const bool inserted = !atEnd && out[i] == '\r' && !replaced && (j >= text.size() || text[j] != '\r');
                if (lineStart && !atEnd) {
                    ASSERT_TRUE(boundary[j]) << "line starts inside a character at " << i << mode << column;
                    // The first line of a paragraph is exempt: the source may begin with such a
                    // character, and no wrap put it there.
                    if (!paragraphStart && Lead(UInt8(out[i])) && i + 1 < out.size()) {
                        EXPECT_FALSE(NoStart(UInt8(out[i]), UInt8(out[i + 1])))
                            << "a line starts with a closing character at " << i << mode << column << ": "
                            << Context(out, i);
                    }
                    lineStart = false;
                }
                if (atEnd || out[i] == '\r') {
                    // The line [lineFrom, i) fits, or hangs only by closing
                    // characters in precise mode.
                    if (width > size_t(column)) {
                        ASSERT_TRUE(precise) << "line too wide at " << lineFrom << mode << column;
                        // From the character that crosses the column on.
                        size_t k = lineFrom;
                        // Goes by whole characters to the first that does not fit. At column 21
                        // ten two-byte characters take 20, and the eleventh crosses. From there to
                        // the line's end only closing characters may stand.
                        while (k < i && k + (Lead(UInt8(out[k])) ? 2 : 1) <= lineFrom + size_t(column))
                            k += Lead(UInt8(out[k])) ? 2 : 1;
                        for (; k + 1 < i; k += 2)
                            EXPECT_TRUE(NoStart(UInt8(out[k]), UInt8(out[k + 1])))
                                << "hangs at " << k << mode << column << ": " << Context(out, k);
                    }
                    // Looks only at ends the wrap made, as a paragraph of the source may itself
                    // end with a bracket. The width test keeps the two bytes read inside this
                    // line.
                    if (precise && !atEnd && (inserted || replaced) && width >= 2) {
                        EXPECT_FALSE(Opening(UInt8(out[i - 2]), UInt8(out[i - 1])))
                            << "a line ends with an opening bracket at " << i << mode << column;
                    }
                    if (atEnd)
                        break;
                    paragraphStart = !inserted && !replaced;
                    // A replaced blank and the source's own return both use up one byte of the
                    // source; an inserted return does not, and counting it would put the two texts
                    // out of step.
                    if (!inserted)
                        j++;
                    lineStart = true;
                    lineFrom = i + 1;
                    width = 0;
                    continue;
                }
                ASSERT_LT(j, text.size()) << mode << column;
                ASSERT_EQ(out[i], text[j]) << "changed at " << i << mode << column;
                j++;
                width++;
            }
            // The checks above compare only bytes that came out, so text dropped from the end
            // shows only here.
            EXPECT_EQ(j, text.size()) << "text lost" << mode << column;
        }
    }
}

// Random English paragraphs of short words, single-spaced.
std::vector<std::string> EnglishParagraphs(int count, unsigned seed)
{
    // The fixed seed gives the same paragraphs on each run, so a failure can be repeated.
    std::mt19937 rng(seed);
    std::vector<std::string> out;
    for (int p = 0; p < count; p++) {
        std::string para;
        const int words = 5 + int(rng() % 60);
        for (int w = 0; w < words; w++) {
            if (w)
                para.push_back(' ');
            // Words have 1 to 8 letters, shorter than the narrowest column used, 10, so no line
            // has to break inside a word.
            const int len = 1 + int(rng() % 8);
            for (int k = 0; k < len; k++)
                para.push_back(char('a' + rng() % 26));
        }
        out.push_back(para);
    }
    return out;
}

TEST_F(Wrapping, EnglishAgreesWithTextwrapAndUnwrapsBack)
{
    const std::vector<std::string> paras = EnglishParagraphs(40, 7);
    std::string input;
    for (const std::string &p : paras)
        input += p + "\n";
    for (SInt16 column : {10, 17, 33, 50, 72, 76}) {
        // Prints each paragraph as one line with returns inside it, so that splitting the output
        // at newlines gives one entry per paragraph. The [:-1] drops the empty piece after the
        // last newline. The script may contain no double quotes, because the shell command
        // encloses it in them.
        const std::string script = "import sys, textwrap\n"
                                   "for p in sys.stdin.read().split('\\n')[:-1]:\n"
                                   "    print('\\r'.join(textwrap.wrap(p, width=" +
                                   std::to_string(column) + ", break_on_hyphens=False)))\n";
        const std::vector<std::string> theirs =
            Lines(RunTool(std::string(test_common::kSystemPython) + " -c \"" + script + "\"", input), '\n');
        ASSERT_EQ(theirs.size(), paras.size());
        for (size_t i = 0; i < paras.size(); i++) {
            EXPECT_EQ(Wrap(paras[i], column), theirs[i]) << "column " << column << ": " << paras[i];
            SInt32 s = 0, e = 0, end = WEGetTextLength(body);
            // Joining the lines again must give back the single blanks that the returns replaced.
            // That can be exact because the paragraphs have no double blanks and none at the ends.
            WeeJstUnw(0, &end, &s, &e, body);
            EXPECT_EQ(Text(), paras[i]) << "unwrapped, column " << column;
        }
    }
}

TEST_F(Wrapping, JapaneseParagraphsUnwrapBack)
{
    std::string text = ReadFile(kRashomon);
    ASSERT_FALSE(text.empty());
    int tried = 0;
    for (const std::string &para : Lines(text, '\n')) {
        bool twoByte = !para.empty();
        // Looks at every second byte, where each character of a purely two-byte paragraph begins.
        // The first single-byte character ends the test, and the paragraph is left out.
        for (size_t i = 0; i < para.size() && twoByte; i += 2)
            twoByte = Lead(UInt8(para[i]));
        if (!twoByte)
            continue;
        // 41 is a column that two-byte characters cannot fill exactly: twenty take 40 and the next
        // does not fit.
        for (SInt16 column : {20, 41, 76}) {
            Wrap(para, column);
            SInt32 s = 0, e = 0, end = WEGetTextLength(body);
            WeeJstUnw(0, &end, &s, &e, body);
            EXPECT_EQ(Text(), para) << "column " << column;
        }
        tried++;
    }
    // Guards against the filter skipping nearly everything, which would let the test pass without
    // having tried anything.
    EXPECT_GT(tried, 5);
}

TEST_F(Wrapping, UnbreakableAsciiBreaksAsFoldDoes)
{
    std::mt19937 rng(11);
    for (int n = 0; n < 20; n++) {
        std::string line;
        const int len = 30 + int(rng() % 250);
        for (int k = 0; k < len; k++)
            line.push_back(char('a' + rng() % 26));
        // From 2 to 76. Column 1 is left out because the wrap does nothing there, while fold would
        // break after each letter.
        const SInt16 column = SInt16(2 + rng() % 75);
        std::string theirs = RunTool("fold -b -w " + std::to_string(column), line + "\n");
        // Takes off the newline that ended the input before the others become returns; the wrapped
        // text has no return at its end.
        theirs.pop_back();
        for (char &c : theirs)
            if (c == '\n')
                c = '\r';
        EXPECT_EQ(Wrap(line, column), theirs) << "column " << column;
    }
}

}  // namespace
