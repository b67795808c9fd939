// The wire form of message text: line ends, tabs, dots, quoted-printable
// (judged by qprint and python3's quopri), ISO-2022-JP (judged by nkf), and
// the break of lines too long for SMTP.
#include "transfer/body_text.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/latin1_text.h"
#include "platform/system/script.h"
#include "tests/scratch_folder.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "transfer/outgoing_headers.h"

namespace {

std::string Wire(const std::string &text, BodTxtFmt format)
{
    Handle h = nullptr;
    EXPECT_EQ(ThrBodTxtWir(text.data(), SInt32(text.size()), &format, &h), 0);
    if (!h)
        return "<none>";
    std::string out(*h, size_t(GetHandleSize(h)));
    DisposeHandle(h);
    return out;
}

// Every line of the wire text, without its CR LF; the text must end in one.
std::vector<std::string> Lines(const std::string &wire)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = wire.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(wire.substr(start, at - start));
    EXPECT_EQ(start, wire.size()) << "ends in CR LF";
    return lines;
}

// SMTP's view of the lines: no bare CR or LF, none over 998 octets.
void ExpectSmtpLines(const std::string &wire)
{
    for (const std::string &line : Lines(wire)) {
        EXPECT_LE(line.size(), 998u);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    }
}

constexpr BodTxtFmt kAscii{kSndChrLtn, false, 0, 0};
constexpr BodTxtFmt kLatin{kSndChrLtn, true, 0, 0};
constexpr BodTxtFmt kJapanese{kSndChrJpn, false, 0, 0};

class BodyText : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129), 0); }
    void TearDown() override
    {
        gLatin1ToMacTable = nullptr;
        gMacToLatin1Table = nullptr;
        ResetSystemLanguageFromLocale();
    }
    ScratchFolder dir_{"tovano-body-text"};
};

}  // namespace

TEST_F(BodyText, LinesTabsDotsAndMarkers)
{
    struct Case {
        const char *name;
        std::string text;
        BodTxtFmt format;
        std::string wire;
    } const cases[] = {
        {"pieces: a last line end ends the last line", "a\rb\r", kAscii, "a\r\nb\r\n"},
        {"no end", "a", kAscii, "a\r\n"},
        {"empty lines", "\r\r", kAscii, "\r\n\r\n"},
        {"an empty line at the end stays", "a\r\r", kAscii, "a\r\n\r\n"},
        {"a final LF or CR LF", "a\nb\r\n", kAscii, "a\r\nb\r\n"},
        {"empty", "", kAscii, "\r\n"},
        {"LF and CR LF end lines too", "a\nb\r\nc", kAscii, "a\r\nb\r\nc\r\n"},
        {"dot", ".", kAscii, "..\r\n"},
        {"dot line", "x\r.hidden\r..", kAscii, "x\r\n..hidden\r\n...\r\n"},
        {"markers go", "see\x01 this\x01\r", kAscii, "see this\r\n"},
        {"tab to 8",
         "ab\tc",
         {kSndChrLtn, false, 1, 8},
         "ab      c"
         "\r\n"},
        {"tabs from the column", "\tx\t", {kSndChrLtn, false, 1, 4}, "    x   \r\n"},
        {"switch off", "a\tb", {kSndChrLtn, false, 0, 8}, "a\tb\r\n"},
        {"width 0 expands nothing", "a\tb", {kSndChrLtn, false, 1, 0}, "a\tb\r\n"},
        {"Latin e-acute", "caf\x8E", kLatin, "caf=E9\r\n"},
        {"trailing blank", "a ", kLatin, "a=20\r\n"},
        {"kana become ?", "\x83\x65\xB1\xB2", kJapanese, "\x1B$B%F\x1B(B??\r\n"},
        {"Japanese dot", ".\x83\x65", kJapanese, "..\x1B$B%F\x1B(B\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Wire(c.text, c.format), c.wire) << c.name;
}

TEST_F(BodyText, QuotedPrintableSoftBreaksKeepDotsDoubledAndDecodeBack)
{
    // A line that puts a "." right after a soft break, and a long one.
    const std::string first = std::string(71, 'x') + "." + "\x8E" + std::string(200, 'y');
    const std::string text = first + "\r.\x8A\r" + std::string(3000, 'z');
    const std::string wire = Wire(text, kLatin);
    ExpectSmtpLines(wire);
    EXPECT_NE(wire.find("=\r\n.."), std::string::npos) << "the dot after the soft break is doubled";

    // What the server makes of it (dots undone), decoded by qprint and by
    // python3's quopri, is the ISO-8859-1 form of the text.
    std::string served;
    for (const std::string &line : Lines(wire))
        served += (line.compare(0, 1, ".") == 0 ? line.substr(1) : line) + "\r\n";
    std::string latin1 = text;
    LtnMapMacTooLtnPtr(latin1.data(), SInt32(latin1.size()));
    std::string expected;
    for (char ch : latin1)
        expected += ch == '\r' ? std::string("\r\n") : std::string(1, ch);
    expected += "\r\n";
    std::string unix = expected;  // qprint writes the line ends of this system
    for (size_t at; (at = unix.find("\r\n")) != std::string::npos;)
        unix.replace(at, 2, "\n");
    EXPECT_EQ(ToolOn({"qprint", "-d"}, served, dir_.path()), unix);
    EXPECT_EQ(
        ToolOn({test_common::kSystemPython, "-c",
                "import sys, quopri; sys.stdout.buffer.write(quopri.decodestring(open(sys.argv[1],'rb').read()))"},
               served, dir_.path()),
        expected);
}

TEST_F(BodyText, LongLinesBreakBetweenCharactersAndLeaveTwoByteRunsFirst)
{
    SetSystemLanguage(langJapanese);
    struct Case {
        const char *name;
        std::string text;
        BodTxtFmt format;
    } const cases[] = {
        {"ASCII", std::string(2500, 'a'), kAscii},
        {"ASCII with dots", std::string(997, 'a') + std::string(5, '.'), kAscii},
        {"kanji",
         [] {
             std::string s;
             for (int i = 0; i < 900; i++)
                 s += "\x93\xFA";  // a two-byte character
             return s;
         }(),
         kJapanese},
        {"mixed",
         [] {
             std::string s;
             for (int i = 0; i < 400; i++)
                 s += "ab\x96\x7B\x8C\xEA";
             return s;
         }(),
         kJapanese},
    };
    for (const Case &c : cases) {
        const std::string wire = Wire(c.text, c.format);
        ExpectSmtpLines(wire);
        EXPECT_GT(Lines(wire).size(), 1u) << c.name;
        // Joined again (dots undone), the pieces give the text.
        std::string joined;
        for (const std::string &line : Lines(wire))
            joined += line.compare(0, 1, ".") == 0 ? line.substr(1) : line;
        if (c.format.charset == kSndChrJpn) {
            for (const std::string &line : Lines(wire)) {
                // Each piece leaves the two-byte run it is in.
                const size_t open = line.rfind("\x1B$B");
                if (open != std::string::npos) {
                    EXPECT_NE(line.find("\x1B(B", open), std::string::npos) << c.name;
                }
            }
            EXPECT_EQ(Nkf({"-J", "-s"}, joined, dir_.path()), c.text) << c.name;
        } else {
            EXPECT_EQ(joined, c.text) << c.name;
        }
    }
}

TEST_F(BodyText, IbmExtensionCharactersGoAsTheirNecSelectedTwins)
{
    SetSystemLanguage(langJapanese);
    // Every IBM extension character (0xFA40-0xFC4B), as an input method
    // types 髙 or ⅰ, one line of them per lead byte.
    std::string text;
    for (unsigned lead = 0xFA; lead <= 0xFC; lead++) {
        for (unsigned trail = 0x40; trail <= 0xFC && (lead << 8 | trail) <= 0xFC4B; trail++)
            if (trail != 0x7F)
                text += {char(lead), char(trail)};
        text += '\r';
    }
    text.pop_back();
    const std::string wire = Wire(text, kJapanese);
    ExpectSmtpLines(wire);
    std::string sent;
    for (const std::string &line : Lines(wire))
        sent += line + "\n";
    // nkf's own conversion of the typed Shift_JIS gives the same bytes, and
    // reads the kanji back as typed.
    std::string typed = text;
    for (char &c : typed)
        c = c == '\r' ? '\n' : c;
    EXPECT_EQ(sent, Nkf({"-S", "-j"}, typed + "\n", dir_.path()));
    EXPECT_EQ(Nkf({"-J", "-w"}, Wire("\xFB\xFC\xFA\xB1", kJapanese), dir_.path()), "髙﨑\r\n");
    // Characters with no place in ISO-2022-JP become "?": user-defined ones
    // (0xF040-0xF9FC) and codes past the extension.
    EXPECT_EQ(Wire("a\xF0\x40"
                   "b\xF9\xFC"
                   "c\xFC\xFC",
                   kJapanese),
              "a?b?c?\r\n");
}
