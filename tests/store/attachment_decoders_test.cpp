// AppleDouble, AppleSingle and BinHex attachments made back into files.
// AppleDouble fixtures are built by python3's struct module; BinHex texts by
// Perl's Convert::BinHex and, for the run and error cases, by a small packer
// here whose CRCs python3's binascii.crc_hqx checks.
#include <cstring>

#include "attachment_fixture.h"
#include "foundation/dates_ids.h"
#include "store/attachment_decoders.h"
#include "platform/files/file_media.h"
#include "store/draft_files.h"
#include "store/spool_folder.h"
#include "tests/common/required_tools.h"

namespace {

// Builds an AppleDouble (or AppleSingle) header part with python3.  `entries`
// is a Python list of (id, bytes) laid out one after the other; `tail` may
// change the built bytes `b` before they are written.
std::string PyAppleDouble(const std::string &entries, const std::string &tail = "", unsigned magic = 0x00051607)
{
    // Python reads the script from its standard input and writes the bytes to its output. The
    // fixed part is 26 bytes and each descriptor 12, so with four entries the data starts at 26 +
    // 48 = 74. The entries are pasted in as Python code, which is why they may call struct.pack;
    // the tail runs after the offsets and lengths are worked out and can therefore make them wrong
    // on purpose.
    const std::string script = "import struct, sys\n"
                               "entries = " +
                               entries +
                               "\n"
                               "off = 26 + 12 * len(entries)\n"
                               "desc = b''\n"
                               "data = b''\n"
                               "for i, d in entries:\n"
                               "    desc += struct.pack('>III', i, off + len(data), len(d))\n"
                               "    data += d\n"
                               "b = struct.pack('>II16sH', " +
                               std::to_string(magic) + ", 0x20000, b'', len(entries)) + desc + data\n" + tail +
                               "\nsys.stdout.buffer.write(b)\n";
    std::string out;
    EXPECT_TRUE(RunTool(std::string(test_common::kSystemPython) + " -", script, &out));
    return out;
}

// Id 3 is the name, 8 the dates, 9 the Finder information and 2 the resource fork. The dates are
// four signed 32-bit numbers of seconds; the Finder information is 16 bytes: type, creator, flags
// and six zeros. The resource fork stands last, so that cutting even one byte off the end damages
// an entry.
const char kFullEntries[] = "[(3, b'Report.pdf'), (8, struct.pack('>iiii', 0, 86400, -86400, -2**31)),"
                            " (9, b'PDF CARO' + struct.pack('>H', 0x0102) + bytes(6)),"
                            " (2, b'resource fork bytes' * 3)]";

class ApdTest : public AttachmentTest {
protected:
    // Runs the decoder's steps in order: the header, the data if the header was good, and
    // FleDecApdEnd in either case, so that a failed decode is ended too. The answer is that of the
    // first step that failed. The name, type and creator set here are the mail part's own, which
    // the header may replace.
    SInt16 Decode(const std::string &header, const std::string &data, const char *partName = "part.bin")
    {
        std::memset(&dec_, 0, sizeof dec_);
        auto name = Pstr(partName);
        std::memcpy(spec_.name, name.data(), size_t(name[0]) + 1);
        dec_.file = &spec_;
        dec_.type = FOUR_CHAR_CODE("BINA");
        dec_.creator = FOUR_CHAR_CODE("abcd");
        SInt16 r = FleDecApdRsc(&dec_, reinterpret_cast<const UInt8 *>(header.data()), UInt32(header.size()));
        if (r == 0)
            r = FleDecApdDat(&dec_, reinterpret_cast<const UInt8 *>(data.data()), UInt32(data.size()));
        FleDecApdEnd(&dec_);
        return r;
    }
    std::string Fork(bool rsrc)
    {
        SInt16 ref;
        if ((rsrc ? FSpOpenRF(&spec_, fsRdPerm, &ref) : FSpOpenDF(&spec_, fsRdPerm, &ref)) != noErr)
            return "<none>";
        long eof = 0;
        EXPECT_EQ(GetEOF(ref, &eof), noErr);
        std::string bytes(size_t(eof), '\0');
        EXPECT_EQ(FSRead(ref, &eof, bytes.data()), noErr);
        EXPECT_EQ(FSClose(ref), noErr);
        return bytes;
    }
    ApdDec dec_;
    FSSpec spec_;
};

TEST_F(ApdTest, HeaderGivesNameFinderInfoDatesAndResourceFork)
{
    const std::string header = PyAppleDouble(kFullEntries);
    ASSERT_EQ(Decode(header, "%PDF-1.4 data fork"), 0);
    EXPECT_EQ(FromPstr(spec_.name), "Report.pdf");
    EXPECT_EQ(TempFiles(), std::vector<std::string>{"Report.pdf"});
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(&spec_, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("PDF "));
    EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("CARO"));
    EXPECT_EQ(Calls().flags, 0x0102);
    // Dates count from 2000; 0 is its first second.
    ASSERT_EQ(Calls().dateCalls, 1u);
    EXPECT_EQ(Calls().created, TimGetDifY2KDec(0));
    // Mac time starts in 1904. The 96 years to 2000 have 24 leap days, 35064 days in all, and
    // 35064 * 86400 is 3029529600.
    EXPECT_EQ(Calls().created, 3029529600u);
    EXPECT_EQ(Calls().modified, 3029529600u + 86400);
    EXPECT_EQ(Calls().backedUp, 3029529600u - 86400);
    std::string rsrc;
    for (int i = 0; i < 3; i++)
        rsrc += "resource fork bytes";
    EXPECT_EQ(Fork(true), rsrc);
    EXPECT_EQ(Fork(false), "%PDF-1.4 data fork");
}

TEST_F(ApdTest, WithoutNameAndFinderInfoThePartsOwnAreKept)
{
    const std::string header = PyAppleDouble("[(8, bytes(16)), (2, b'')]");
    ASSERT_EQ(Decode(header, "x", "from-part.bin"), 0);
    EXPECT_EQ(FromPstr(spec_.name), "from-part.bin");
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(&spec_, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("BINA"));
    EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("abcd"));
}

TEST_F(ApdTest, AppleSingleDataForkIsNotWritten)
{
    const std::string header = PyAppleDouble(
        "[(1, b'data fork of the single file'), (3, b'single.txt'), (9, b'TEXTttxt' + bytes(8))]", "", 0x00051600);
    // Decode is not used, as it would go on to the data step. The name starts empty, so single.txt
    // can come only from the header, and the file must exist with an empty data fork although
    // entry 1 carries data.
    std::memset(&dec_, 0, sizeof dec_);
    spec_.name[0] = 0;
    dec_.file = &spec_;
    ASSERT_EQ(FleDecApdRsc(&dec_, reinterpret_cast<const UInt8 *>(header.data()), UInt32(header.size())), 0);
    EXPECT_EQ(FromPstr(spec_.name), "single.txt");
    EXPECT_EQ(Fork(false), "");
}

TEST_F(ApdTest, DamagedHeadersFailAndLeaveNoFile)
{
    // The edits rely on the header layout: the entry count is at 24, and the first descriptor has
    // its id at 26, its offset at 30 and its length at 34. In the wrap-around case the offset is
    // 38 and the length 0xFFFFFFFF; added in 32 bits they give 37, which lies inside the 41 bytes,
    // so a check on the plain sum would let it through.
    struct Case {
        const char *what;
        std::string header;
    } const cases[] = {
        {"33 entries", PyAppleDouble("[(99, b'') for _ in range(33)]")},
        {"resource fork past the end", PyAppleDouble(kFullEntries, "b = b[:-1]")},
        {"name offset past the end",
         PyAppleDouble("[(3, b'n')]", "b = b[:30] + struct.pack('>I', 0xFFFFFFF0) + b[34:]")},
        {"length wraps around", PyAppleDouble("[(2, b'abc')]", "b = b[:34] + struct.pack('>I', 0xFFFFFFFF) + b[38:]")},
        {"Finder information too short", PyAppleDouble("[(9, b'TEXT')]")},
        {"dates too short", PyAppleDouble("[(8, b'\\0\\0\\0\\0')]")},
        {"entry count past the end", PyAppleDouble("[]", "b = b[:24] + struct.pack('>H', 2)")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Decode(c.header, "data"), 1) << c.what;
        EXPECT_TRUE(TempFiles().empty()) << c.what;
    }
}

TEST_F(ApdTest, EveryTruncationFailsAndLeavesNoFile)
{
    const std::string header = PyAppleDouble(kFullEntries);
    // Starts with an empty header and stops one byte short of the whole. The ASSERT ends the loop
    // at the first leftover file, which would otherwise fail the later passes too.
    for (size_t cut = 0; cut < header.size(); cut++) {
        EXPECT_EQ(Decode(header.substr(0, cut), "data"), 1) << cut;
        ASSERT_TRUE(TempFiles().empty()) << cut;
    }
}

TEST_F(ApdTest, NamesFromMailStayInTheirFolder)
{
    // 16 characters of path and 80 more make 96, so the name has to lose its slashes and also be
    // cut to the 31 that a classic Mac file name may have.
    const std::string header = PyAppleDouble("[(3, b'../../etc/passwd' + b'x' * 80)]");
    ASSERT_EQ(Decode(header, "data"), 0);
    const std::string name = FromPstr(spec_.name);
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_LE(name.size(), 31u);
    EXPECT_EQ(spec_.parID, global_fle->dirTemporary);
    EXPECT_EQ(TempFiles().size(), 1u);
}

// ------------------------------------------------------------------ BinHex

// Packs decoded bytes (runs already coded) into BinHex text between colons,
// 64 characters a line.
std::string Pack(const std::string &stream)
{
    std::string chars;
    UInt32 bits = 0;
    int have = 0;
    for (unsigned char c : stream) {
        // New bits enter at the bottom, and groups of six are taken from the top of those not yet
        // used. Three bytes make four characters; a byte left alone gives two, the second from its
        // last two bits and four zeros. Used bits stay in the word, but & 63 masks them out.
        bits = bits << 8 | c;
        have += 8;
        while (have >= 6) {
            chars += kBhxAlphabet[(bits >> (have - 6)) & 63];
            have -= 6;
        }
    }
    if (have)
        chars += kBhxAlphabet[(bits << (6 - have)) & 63];
    std::string text = "(This file must be converted with BinHex 4.0)\r\n\r\n:";
    // The opening colon takes the first place of the first line, so 63 characters follow it before
    // the break.
    size_t column = 1;
    for (char c : chars) {
        text += c;
        if (++column == 64) {
            text += "\r\n";
            column = 0;
        }
    }
    return text + ":\r\n";
}

std::string Be(UInt32 v, int n)
{
    std::string s;
    for (int i = n - 1; i >= 0; i--)
        s += char(v >> (8 * i));
    return s;
}

std::string Crc(const std::string &bytes)
{
    return Be(BhxCrc(0, reinterpret_cast<const UInt8 *>(bytes.data()), UInt32(bytes.size())), 2);
}

// The decoded stream of a file; `data` and `rsrc` are the forks' stored
// bytes (run-coded when the case wants), `dlen` and `rlen` their lengths.
std::string Stream(const std::string &name, const std::string &data, UInt32 dlen, const std::string &dataCrc,
                   const std::string &rsrc, UInt32 rlen, const std::string &rsrcCrc)
{
    // The header is the length byte, the name, a zero byte, type and creator, flags and both fork
    // lengths; its CRC covers all of these. The fork CRCs are passed in because the stored bytes
    // may be run-coded, while lengths and CRCs refer to the decoded ones.
    std::string head = char(name.size()) + name + '\0' + "TEXTttxt" + Be(0x0100, 2) + Be(dlen, 4) + Be(rlen, 4);
    return head + Crc(head) + data + dataCrc + rsrc + rsrcCrc;
}

// Every 0x90 of a stream written as 0x90 0x00, as an encoder that codes no
// runs writes it.
std::string Escape(const std::string &raw)
{
    std::string out;
    for (char c : raw) {
        out += c;
        if (c == '\x90')
            out += '\0';
    }
    return out;
}

std::string Plain(const std::string &name, const std::string &data, const std::string &rsrc)
{
    // The lengths and CRCs are taken from the raw bytes and Escape comes last, over the whole
    // stream, because a 0x90 can turn up in a length or a CRC as well as in a fork.
    return Pack(Escape(Stream(name, data, UInt32(data.size()), Crc(data), rsrc, UInt32(rsrc.size()), Crc(rsrc))));
}

class BhxTest : public AttachmentTest {
protected:
    SInt16 Decode(const std::string &text) { return FleDecBhx(&spec_, text.data(), UInt32(text.size()), 0); }
    std::string Data() const { return Str(ReadFileBytes(TempPath() + "/" + Name())); }
    std::string Rsrc()
    {
        SInt16 ref;
        if (FSpOpenRF(&spec_, fsRdPerm, &ref) != noErr)
            return "<none>";
        long eof = 0;
        EXPECT_EQ(GetEOF(ref, &eof), noErr);
        std::string bytes(size_t(eof), '\0');
        EXPECT_EQ(FSRead(ref, &eof, bytes.data()), noErr);
        EXPECT_EQ(FSClose(ref), noErr);
        return bytes;
    }
    // The file's name on disk: the spec's, or the whole name a short one
    // stands for.
    std::string Name() const
    {
        std::string real;
        return FSpRealName(&spec_, &real) ? real : FromPstr(spec_.name);
    }
    FSSpec spec_;
};

TEST_F(BhxTest, CrcIsPythonsCrcHqx)
{
    std::string sample;
    for (int i = 0; i < 1000; i++)
        sample += char((i * 7919) >> 3);
    std::string out;
    ASSERT_TRUE(RunTool(std::string(test_common::kSystemPython) +
                            " -c 'import sys, binascii; print(binascii.crc_hqx(sys.stdin.buffer.read(), 0))'",
                        sample, &out));
    EXPECT_EQ(std::stoul(out), BhxCrc(0, reinterpret_cast<const UInt8 *>(sample.data()), UInt32(sample.size())));
}

TEST_F(BhxTest, RunsAndEscapedMarkers)
{
    // 0x41 0x90 0x05 is five 0x41; 0x90 0x00 is one 0x90.
    const std::string data = "A\x90\x05"
                             "B\x90" +
                             std::string(1, '\0') + "C";
    // The count of a run includes the byte before the marker. Seven stored bytes decode to eight,
    // and the length and CRC describe those eight. The C is a literal of its own because it would
    // otherwise be read as part of the hex escape.
    const std::string decoded = "AAAAAB\x90"
                                "C";
    ASSERT_EQ(Decode(Pack(Stream("runs", data, UInt32(decoded.size()), Crc(decoded), "", 0, Crc("")))), 0);
    EXPECT_EQ(Name(), "runs");
    EXPECT_EQ(Data(), decoded);
    EXPECT_EQ(Rsrc(), "");
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(&spec_, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("TEXT"));
    EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("ttxt"));
    EXPECT_EQ(Calls().flags, 0x0100);
}

TEST_F(BhxTest, WholeOrOneCharacterAtATimeGiveTheSameFile)
{
    const std::string text = Plain("pieces", std::string(5000, 'q') + "\x90tail", "rsrc");
    BhxDec dec;
    FleDecBhxBeg(&dec, &spec_, 0);
    // Each call brings a single character, so a half-filled group of bits and the place in the
    // stream have to survive from one call to the next. The result is asked for only at the end.
    for (char c : text)
        FleDecBhxPut(&dec, &c, 1);
    ASSERT_EQ(FleDecBhxEnd(&dec), 0);
    EXPECT_EQ(Data(), std::string(5000, 'q') + "\x90tail");
    EXPECT_EQ(Rsrc(), "rsrc");
}

// Names of up to 63 bytes, as the format holds them, are the file's whole;
// a '/' in one is held by '_', and a longer one is refused.
TEST_F(BhxTest, LongNamesAreKeptWhole)
{
    // 59 and 4 make 63 bytes, the longest name that is accepted; 64 is one too many and must
    // answer 1.
    const struct {
        std::string name, file;
        SInt16 result;
    } cases[] = {
        {std::string(40, 'N'), std::string(40, 'N'), 0},
        {std::string(59, 'M') + ".txt", std::string(59, 'M') + ".txt", 0},
        {"2026/12 memo.txt", "2026_12 memo.txt", 0},
        {std::string(64, 'X'), "", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Decode(Plain(c.name, "d", "")), c.result);
        if (c.result == 0) {
            EXPECT_EQ(Name(), c.file);
            EXPECT_EQ(Data(), "d");
        }
    }
}

TEST_F(BhxTest, WrongHeaderCrcKeepsBothForksAndAnswersOne)
{
    std::string stream = Stream("badcrc", "data", 4, Crc("data"), "rs", 2, Crc("rs"));
    // The index steps over the length byte, the six letters of badcrc, the zero byte and 18 bytes
    // of type, creator, flags and lengths, which makes 26. The exclusive-or changes the byte
    // whatever its value was. Unlike a broken text, this damage leaves the file in place.
    stream[1 + 6 + 1 + 18] ^= 0x55;  // the header CRC's first byte
    EXPECT_EQ(Decode(Pack(stream)), 1);
    EXPECT_EQ(Data(), "data");
    EXPECT_EQ(Rsrc(), "rs");
}

TEST_F(BhxTest, BrokenTextsFailAndLeaveNoFile)
{
    const std::string good = Plain("broken", std::string(300, 'x'), "resource");
    // The introduction holds no colon, so find gives the opening one. The 100 places from there
    // stand for about 72 decoded bytes, past the 28 of the header with its CRC and well inside the
    // 300 of the data fork.
    const size_t mid = good.find(':') + 100;
    struct Case {
        const char *what;
        std::string text;
    } const cases[] = {
        {"colon inside the data", good.substr(0, mid) + ":" + good.substr(mid)},
        {"character outside the alphabet", good.substr(0, mid) + "~" + good.substr(mid)},
        {"text ends in the data", good.substr(0, mid)},
        {"text ends before the closing colon", good.substr(0, good.rfind(':'))},
        {"no colon at all", "(This file must be converted with BinHex 4.0)\r\n"},
        {"name too long", Pack(std::string(1, char(63)) + std::string(63, 'n'))},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Decode(c.text), 1) << c.what;
        EXPECT_TRUE(TempFiles().empty()) << c.what;
    }
}

TEST_F(BhxTest, TextsOfConvertBinHexDecodeToTheirForks)
{
    REQUIRE_TOOL("perl");
    REQUIRE_PRESENT(RunTool("perl -MConvert::BinHex -e 1", "", nullptr) ? "" : "perl module Convert::BinHex");
    // 300 markers in a row are more than the one-byte count of a single run can hold, and 70000
    // bytes of resource fork need a length of more than 16 bits.
    struct Case {
        std::string name, data, rsrc;
    } const cases[] = {
        {"runs.txt", std::string(200, 'a') + "\x90\x90\x90" + std::string(3, 'b') + std::string(300, '\x90'), "R"},
        {"empty forks", "", ""},
        {std::string(40, 'L'), "forty", std::string(70000, 'r')},
    };
    for (const auto &c : cases) {
        // The forks reach Perl as files; their names stay in the test's folder.
        WriteFileBytes(Scratch() + "/d", std::vector<unsigned char>(c.data.begin(), c.data.end()));
        WriteFileBytes(Scratch() + "/r", std::vector<unsigned char>(c.rsrc.begin(), c.rsrc.end()));
        const std::string script = "use Convert::BinHex; my $h = Convert::BinHex->new; $h->filename('" + c.name +
                                   "'); $h->type('APPL'); $h->creator('Dxyz'); $h->flags(0); "
                                   "$h->data(Path => '" +
                                   Scratch() + "/d'); $h->resource(Path => '" + Scratch() +
                                   "/r'); $h->encode(\\*STDOUT);";
        WriteFileBytes(Scratch() + "/make.pl", std::vector<unsigned char>(script.begin(), script.end()));
        std::string text;
        ASSERT_TRUE(RunTool("perl '" + Scratch() + "/make.pl' 2>/dev/null", "", &text)) << c.name;
        ASSERT_EQ(Decode(text), 0) << c.name;
        EXPECT_EQ(Name(), c.name);
        EXPECT_EQ(Data(), c.data) << c.name;
        EXPECT_EQ(Rsrc(), c.rsrc) << c.name;
        FInfo info;
        ASSERT_EQ(FSpGetFInfo(&spec_, &info), noErr);
        EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("APPL"));
        EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("Dxyz"));
        EXPECT_EQ(FSpDelete(&spec_), noErr);
    }
}

TEST_F(AttachmentTest, OldDraftAttachmentFileGoesToTheTrash)
{
    TocSmr smr{};
    smr.secs = 3850000000u;
    smr.dSecs = 1234567;
    EXPECT_EQ(FleAtaDel(&smr), fnfErr);
    // The old layout: the file in "Attachments" named like the draft.
    Str63 drafted;
    // The name is worked out from the draft's two time values, so FleAtaDel can find the file from
    // smr alone.
    FleWegFleNam(drafted, smr.secs, smr.dSecs);
    const std::string name = FromPstr(drafted);
    FSSpec spec;
    // fnfErr is the wanted answer here: the file does not exist yet, but the spec is filled in and
    // FSpCreate can use it.
    ASSERT_EQ(FSMakeFSSpec(global_fle->vRefNum, global_fle->dirAttachments, drafted, &spec), fnfErr);
    ASSERT_EQ(FSpCreate(&spec, FOUR_CHAR_CODE("Qvut"), FOUR_CHAR_CODE("Attc"), 0), noErr);
    EXPECT_EQ(FleAtaDel(&smr), 0);
    EXPECT_EQ(Calls().trashed, std::vector<std::string>{name});
}

}  // namespace
