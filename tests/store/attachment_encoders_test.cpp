// Attachments encoded for sending, judged by coreutils base64, python3,
// macutils hexbin, unar and lsar, and by our own decoders.
#include <cstring>
#include <regex>

#include "attachment_fixture.h"
#include "foundation/dates_ids.h"
#include "platform/files/file_media.h"
#include "store/attachment_decoders.h"
#include "store/attachment_encoders.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "tests/common/required_tools.h"

namespace {

// The send job as the encoders see it: a buffer, and a connection that
// records what is sent.
struct SendJob {
    UInt8 buffer[kEncBufCap];
    std::string sent;
    UInt32 sends = 0;
    UInt32 largest = 0;
    UInt32 progress = 0;
    long failAfter = -1;  // sends that succeed before one fails
};

// The tests pass a SendJob as the window. Handing the same pointer back as the connection is what
// lets JobSend cast it to a SendJob again.
void *JobConnection(void *window) { return window; }
UInt8 *JobBuffer(void *window) { return static_cast<SendJob *>(window)->buffer; }
void JobProgress(void *window, UInt32 bytes) { static_cast<SendJob *>(window)->progress += bytes; }
SInt16 JobSend(void *connection, const void *bytes, UInt32 count, UInt8)
{
    auto *job = static_cast<SendJob *>(connection);
    // Tested before the countdown, and 0 is not counted down further: failAfter 2 lets two sends
    // through, then fails the third and those after it. The default -1 passes both tests, so no
    // send fails.
    if (job->failAfter == 0)
        return -3155;  // a transfer-layer code, passed on unchanged
    if (job->failAfter > 0)
        job->failAfter--;
    job->sent.append(static_cast<const char *>(bytes), count);
    job->sends++;
    job->largest = std::max(job->largest, count);
    return 0;
}

// Puts the four Job hooks in the global slot the encoders call through, and offers helpers that
// run a whole encoding into job_.sent. That text keeps growing across calls, so a test that
// encodes more than once starts each round with a fresh SendJob.
class EncTest : public AttachmentTest {
protected:
    void SetUp() override
    {
        AttachmentTest::SetUp();
        global_enc_hok = FleEncHok{JobConnection, JobBuffer, JobProgress, JobSend};
    }
    void TearDown() override
    {
        global_enc_hok = FleEncHok{};
        AttachmentTest::TearDown();
    }
    // A file in "Temporary" with both forks, type and creator.
    FSSpec MakeFile(const std::string &name, const std::string &data, const std::string &rsrc,
                    OSType type = FOUR_CHAR_CODE("TEXT"), OSType creator = FOUR_CHAR_CODE("ttxt"))
    {
        FSSpec spec;
        (void)FSMakeFSSpec(global_fle->vRefNum, global_fle->dirTemporary, Pstr(name).data(), &spec);  // fnfErr still fills it
        // FSpCreate refuses a name that exists, and the files stay until tear-down, so loops need
        // a different name for each round.
        EXPECT_EQ(FSpCreate(&spec, creator, type, 0), noErr);
        // Round 0 writes the data fork, round 1 the resource fork. An empty fork is not even
        // opened, which is how "no-fork" comes to have no resource fork to read.
        for (int fork = 0; fork < 2; fork++) {
            const std::string &bytes = fork ? rsrc : data;
            if (bytes.empty())
                continue;
            SInt16 ref;
            EXPECT_EQ(fork ? FSpOpenRF(&spec, fsWrPerm, &ref) : FSpOpenDF(&spec, fsWrPerm, &ref), noErr);
            long n = long(bytes.size());
            EXPECT_EQ(FSWrite(ref, &n, bytes.data()), noErr);
            EXPECT_EQ(FSClose(ref), noErr);
        }
        return spec;
    }
    std::string Base64Fork(const FSSpec &spec)
    {
        PavFio *fork = PavFioOpn(&spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
        EXPECT_NE(fork, nullptr);
        Enc *enc = FleEncNew(nullptr, kEncB64Lin, global_b64);
        // This call must also send the last group and its line end: FleEncFre gets no job to send
        // through.
        EXPECT_EQ(FleEncB64Frk(&job_, fork, enc), 0);
        FleEncFre(enc);
        EXPECT_EQ(PavFioCls(fork), noErr);
        return job_.sent;
    }
    // One Enc goes through header, data fork (0), resource fork (1) and tail, the order of a
    // BinHex stream. Each step runs if those before it answered 0; the encoder is freed either
    // way.
    std::string BinHex(FSSpec *spec)
    {
        Enc *enc = FleEncNew(spec, kEncBhxLin, global_bhx);
        SInt16 err = FleEncBhxHed(&job_, enc);
        if (!err)
            err = FleEncBhxFrk(&job_, enc, 0);
        if (!err)
            err = FleEncBhxFrk(&job_, enc, 1);
        if (!err)
            err = FleEncBhxTal(&job_, enc);
        FleEncFre(enc);
        EXPECT_EQ(err, 0);
        return job_.sent;
    }
    SendJob job_;
};

// The fixed seed makes the bytes the same in every run, and a short pattern is the start of a
// longer one. Bits 16 to 23 of the state are taken because the low bits of such a generator repeat
// quickly. The first state is 0xD3DC167E, so the first byte is 0xDC.
std::string Pattern(size_t n)
{
    std::string s(n, '\0');
    UInt32 x = 12345;
    for (size_t i = 0; i < n; i++) {
        x = x * 1103515245 + 12345;
        s[i] = char(x >> 16);
    }
    return s;
}

TEST_F(EncTest, Base64ForksDecodeWithCoreutilsInLinesOf72)
{
    // Sizes 1 and 2 end in padding, 54 fills exactly one line (18 groups of 4 characters), and 1
    // MiB makes 19418 full lines with 4 bytes left over.
    for (size_t size : {size_t(1), size_t(2), size_t(54), size_t(1) << 20}) {
        job_ = SendJob{};
        const std::string data = Pattern(size);
        const FSSpec spec = MakeFile("b64-" + std::to_string(size), data, "");
        const std::string text = Base64Fork(spec);
        std::string decoded;
        // The -i makes base64 skip the CR of each line end, which it would otherwise reject as
        // invalid input.
        ASSERT_TRUE(RunTool("base64 -d -i", text, &decoded)) << size;
        EXPECT_EQ(decoded, data) << size;
        // Lines of 72 characters ended by CR LF; the last ends with CR LF too.
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        size_t start = 0, lines = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2, lines++) {
            EXPECT_EQ(text.find('\n', start), end + 1);
            // Leaves out the last line, which may be short, and a line followed by nothing but the
            // closing CR LF. With 54 bytes the text is 76 long and the first line ends at 72, so
            // 74 < 74 is false.
            if (end + 2 < text.size() - 2) {
                EXPECT_EQ(end - start, 72u) << size << " line " << lines;
            }
        }
        EXPECT_EQ(start, text.size());
        // Progress counts bytes read from the fork, not the longer encoded text.
        EXPECT_EQ(job_.progress, size);
        // Bounds a single send whatever the fork's size: the 1 MiB fork gives 1436942 characters,
        // hence at least 383 sends.
        EXPECT_LE(job_.largest, 3745u + 8u);
    }
}

TEST_F(EncTest, Base64EndsOfShortForks)
{
    struct Case {
        std::string data, text;
    } const cases[] = {
        {"a", "YQ==\r\n"},
        {"ab", "YWI=\r\n"},
        {"abc", "YWJj\r\n"},
        // A full line gets its CR LF, and the end adds another.
        {std::string(54, '\0'), std::string(72, 'A') + "\r\n\r\n"},
    };
    // The file name comes from the data's length, so two cases of equal length would collide.
    for (const auto &c : cases) {
        job_ = SendJob{};
        EXPECT_EQ(Base64Fork(MakeFile("end-" + std::to_string(c.data.size()), c.data, "")), c.text);
    }
}

TEST_F(EncTest, NetworkFailureIsAnsweredAndBytesStayBuffered)
{
    job_.failAfter = 0;
    Enc *enc = FleEncNew(nullptr, kEncB64Lin, global_b64);
    SInt16 err = 0;
    UInt32 fed = 0;
    // The cap ends the loop if no error ever comes. 10000 bytes make over 13000 characters, far
    // more than the encoder holds before it sends.
    while (!err && fed < 10000) {
        err = FleEncB64Byt(&job_, enc, UInt8(fed));
        fed++;
    }
    EXPECT_EQ(err, -3155);
    // The count is not reset by the failed send, so the unsent text is still accounted for.
    EXPECT_GT(enc->buffered, 3744);
    EXPECT_TRUE(job_.sent.empty());
    FleEncFre(enc);
}

TEST(EncStr, Base64OfABufferMatchesPython)
{
    char out[64];
    EXPECT_STREQ(FleEncB64Str("abc", 3, out), "YWJj");
    // Covers the empty buffer and each remainder of 3 several times. Twelve bytes make 16
    // characters, well within out, and no line break is expected.
    for (SInt16 n = 0; n <= 12; n++) {
        const std::string data = Pattern(size_t(n));
        std::string want;
        ASSERT_TRUE(RunTool(std::string(test_common::kSystemPython) +
                                " -c 'import sys, base64; "
                                "sys.stdout.write(base64.b64encode(sys.stdin.buffer.read()).decode())'",
                            data, &want));
        EXPECT_EQ(FleEncB64Str(data.data(), n, out), want) << n;
    }
}

TEST(EncMim, NamesForTheHeader)
{
    char out[kEncMimCap];
    EXPECT_STREQ(FleEncMim(out, "report.pdf"), "report.pdf");
    const std::string longName(200, 'z');
    EXPECT_EQ(std::string(FleEncMim(out, longName.c_str())), std::string(97, 'z'));
}

TEST_F(EncTest, AppleDoubleHeaderPartIsListedByLsar)
{
    REQUIRE_TOOL("lsar");
    const std::string rsrc = Pattern(5000);
    const FSSpec spec = MakeFile("Letter.doc", "data fork bytes", rsrc, FOUR_CHAR_CODE("W8BN"), FOUR_CHAR_CODE("MSWD"));
    ASSERT_EQ(FleEncB64Rsc(&job_, &spec, UInt32(rsrc.size())), 0);
    std::string header;
    ASSERT_TRUE(RunTool(std::string(test_common::kSystemPython) +
                            " -c 'import sys, base64; "
                            "sys.stdout.buffer.write(base64.b64decode(sys.stdin.read()))'",
                        job_.sent, &header));
    // The layout: four entries, the name first at 74.
    ASSERT_GE(header.size(), 106u + 10u + rsrc.size());
    // AppleDouble's magic number and version. The length 8 is given because the literal holds zero
    // bytes, at which a plain C string would end.
    EXPECT_EQ(header.substr(0, 8), std::string("\x00\x05\x16\x07\x00\x02\x00\x00", 8));
    EXPECT_EQ(header.substr(74, 10), "Letter.doc");
    // 74 is the 26-byte header plus four 12-byte entries. The 10-byte name and 32 more bytes bring
    // the resource fork to 116, and it runs to the end of the part.
    EXPECT_EQ(header.substr(116), rsrc);

    WriteFileBytes(Scratch() + "/Letter.doc", {'d'});
    WriteFileBytes(Scratch() + "/._Letter.doc", std::vector<unsigned char>(header.begin(), header.end()));
    std::string json;
    ASSERT_TRUE(RunTool("lsar -j '" + Scratch() + "/._Letter.doc'", "", &json));
    // Reads the first number stored under the key. A missing key gives -1, which fails the
    // comparison and prints the JSON.
    auto number = [&json](const std::string &key) {
        std::smatch m;
        return std::regex_search(json, m, std::regex("\"" + key + "\": *([0-9]+)")) ? std::stol(m[1]) : -1;
    };
    EXPECT_EQ(number("XADFileType"), long(FOUR_CHAR_CODE("W8BN"))) << json;
    EXPECT_EQ(number("XADFileCreator"), long(FOUR_CHAR_CODE("MSWD"))) << json;
    EXPECT_EQ(number("XADFileSize"), long(rsrc.size())) << json;

    // And our own decoder makes the same file of it.
    ApdDec dec{};
    FSSpec back{};
    dec.file = &back;
    ASSERT_EQ(FleDecApdRsc(&dec, reinterpret_cast<const UInt8 *>(header.data()), UInt32(header.size())), 0);
    // The original still holds the name "Letter.doc" in "Temporary", so the decoded file gets a
    // suffix.
    EXPECT_EQ(FromPstr(back.name), "Letter.doc.1");
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(&back, &info), noErr);
    EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("MSWD"));
}

TEST_F(EncTest, AppleDoubleWithAnUnreadableResourceForkSendsNothing)
{
    const FSSpec spec = MakeFile("no-fork", "data", "");
    // The caller states the fork's length; here it promises 100 bytes of a fork that is not there.
    EXPECT_EQ(FleEncB64Rsc(&job_, &spec, 100), 7);
    EXPECT_TRUE(job_.sent.empty());
    FSSpec gone = spec;
    // Byte 0 of a Pascal string is its length, so this changes the first letter and names a file
    // that does not exist.
    gone.name[1] = 'X';
    job_ = SendJob{};
    EXPECT_EQ(FleEncB64Rsc(&job_, &gone, 0), 3);
    EXPECT_TRUE(job_.sent.empty());
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Xo-fork");
}

TEST_F(EncTest, BinHexIsDecodedByHexbinUnarAndOurDecoder)
{
    REQUIRE_TOOL("hexbin", "unar");
    // The cases stress the 0x90 run marker, a run longer than a one-byte count can hold, empty
    // forks, and a name of 31 characters, the longest classic HFS allows.
    struct Case {
        std::string name, data, rsrc;
    } const cases[] = {
        {"runs", std::string(100, '\x90') + "x" + std::string(300, 'y') + Pattern(5000), Pattern(3000)},
        {"empty-forks", "", ""},
        {"only-rsrc", "", "R"},
        {std::string(31, 'n'), "thirty-one", ""},
    };
    for (const auto &c : cases) {
        job_ = SendJob{};
        FSSpec spec = MakeFile(c.name, c.data, c.rsrc, FOUR_CHAR_CODE("APPL"), FOUR_CHAR_CODE("Dxyz"));
        const std::string text = BinHex(&spec);
        // The part header, the start line, then lines of 64 characters.
        const size_t colon = text.find("\r\n\r\n:", text.find("(This file must be converted with BinHex 4.0)"));
        ASSERT_NE(colon, std::string::npos) << c.name;
        EXPECT_NE(text.find("x-mac-type=\"4150504C\" ; x-mac-creator=\"4478797A\" ; name=\"" + c.name + "\""),
                  std::string::npos);
        // Skips the two line ends but keeps the opening colon, which counts towards the first
        // line's 64 characters.
        const std::string body = text.substr(colon + 4);
        const size_t firstEnd = body.find("\r\n");
        if (body.size() > 70) {
            EXPECT_EQ(firstEnd, 64u) << c.name;
        }

        const std::string dir = Scratch() + "/" + c.name;
        // Separate folders keep the output of hexbin and unar apart.
        ASSERT_EQ(std::system(("mkdir -p '" + dir + "/h' '" + dir + "/u'").c_str()), 0);
        const std::string part = text.substr(text.find("(This file"));
        WriteFileBytes(dir + "/file.hqx", std::vector<unsigned char>(part.begin(), part.end()));
        std::string said;
        ASSERT_TRUE(RunTool("cd '" + dir + "/h' && hexbin -3 ../file.hqx 2>&1", "", &said)) << c.name << said;
        EXPECT_EQ(Str(ReadFileBytes(dir + "/h/" + c.name + ".data")), c.data) << c.name;
        EXPECT_EQ(Str(ReadFileBytes(dir + "/h/" + c.name + ".rsrc")), c.rsrc) << c.name;
        const std::string info = Str(ReadFileBytes(dir + "/h/" + c.name + ".info"));
        ASSERT_GE(info.size(), 73u);
        // The .info file is laid out like a MacBinary header: type at 65, creator at 69.
        EXPECT_EQ(info.substr(65, 8), "APPLDxyz") << c.name;

        ASSERT_TRUE(RunTool("unar -q -f -o '" + dir + "/u' '" + dir + "/file.hqx'", "", nullptr)) << c.name;
        EXPECT_EQ(Str(ReadFileBytes(dir + "/u/" + c.name)), c.data) << c.name;
        std::string json;
        ASSERT_TRUE(RunTool("lsar -j '" + dir + "/file.hqx'", "", &json));
        EXPECT_NE(json.find("\"XADFileType\": " + std::to_string(FOUR_CHAR_CODE("APPL"))), std::string::npos);
        EXPECT_NE(json.find("\"XADFileCreator\": " + std::to_string(FOUR_CHAR_CODE("Dxyz"))), std::string::npos);

        FSSpec back;
        ASSERT_EQ(FleDecBhx(&back, part.data(), UInt32(part.size()), 0), 0) << c.name;
        std::string real;
        // The name on disk can differ from the one in the FSSpec, so the real one is asked for
        // first.
        const std::string onDisk = FSpRealName(&back, &real) ? real : FromPstr(back.name);
        EXPECT_EQ(Str(ReadFileBytes(TempPath() + "/" + onDisk)), c.data);
    }
}

TEST_F(EncTest, BinHexSectionCrcsArePythons)
{
    const std::string data = Pattern(777) + std::string(5, '\x90');
    const std::string rsrc = Pattern(99);
    FSSpec spec = MakeFile("crcs", data, rsrc);
    const std::string text = BinHex(&spec);
    // Decode the 6-bit text back to the stream (no runs are coded, 0x90 0x00
    // stands for 0x90) and check each stored CRC with binascii.crc_hqx.
    const std::string body = text.substr(text.find(":", text.find("(This file")) + 1);
    std::string stream;
    UInt32 bits = 0;
    int have = 0;
    for (char ch : body) {
        const char *at = std::strchr(global_bhx, ch);
        if (ch == ':')
            break;
        if (!at || ch == 0)
            continue;
        // Four characters give three bytes: the bits held go 6, 12 (4 left), 10 (2 left), 8 (none
        // left). Used bits are not masked off; the cast to char drops them.
        bits = bits << 6 | UInt32(at - global_bhx);
        have += 6;
        if (have >= 8) {
            stream += char(bits >> (have - 8));
            have -= 8;
        }
    }
    std::string raw;
    // Dropping the byte after 0x90 is right only while no runs are coded; a real repeat count
    // would be lost here.
    for (size_t i = 0; i < stream.size(); i++) {
        raw += stream[i];
        if (stream[i] == '\x90')
            i++;  // the 0x00 after a marker
    }
    // Name length, the name "crcs", a zero byte, then type, creator, flags and both fork lengths:
    // 24 bytes. The CRCs therefore lie at 24, 808 and 909, with 782 data bytes and 99 resource
    // bytes between them.
    const size_t headLen = 1 + 4 + 1 + 18;
    const std::string script =
        "import sys, binascii\n"
        "b = sys.stdin.buffer.read()\n"
        "h = " +
        std::to_string(headLen) + "; d = " + std::to_string(data.size()) + "; r = " + std::to_string(rsrc.size()) +
        "\n"
        "ok = int.from_bytes(b[h:h+2], 'big') == binascii.crc_hqx(b[:h], 0)\n"
        "ok = ok and int.from_bytes(b[h+2+d:h+4+d], 'big') == binascii.crc_hqx(b[h+2:h+2+d], 0)\n"
        "ok = ok and int.from_bytes(b[h+4+d+r:h+6+d+r], 'big') == binascii.crc_hqx(b[h+4+d:h+4+d+r], 0)\n"
        "print('yes' if ok else 'no')\n";
    std::string out;
    // The script goes to a file because its own single quotes would end a quoted -c argument.
    WriteFileBytes(Scratch() + "/crcs.py", std::vector<unsigned char>(script.begin(), script.end()));
    ASSERT_TRUE(RunTool(std::string(test_common::kSystemPython) + " '" + Scratch() + "/crcs.py'", raw, &out));
    EXPECT_EQ(out, "yes\n");
}

TEST_F(EncTest, QuotesAndLineBreaksLeaveTheBinHexName)
{
    FSSpec spec = MakeFile("a\"b\\c", "x", "");
    const std::string text = BinHex(&spec);
    // A quote or backslash would end or escape the quoted header value, so both are dropped and
    // the rest of the name stays.
    EXPECT_NE(text.find("name=\"abc\""), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find("filename=\"abc\""), std::string::npos);
}

}  // namespace
