// Real mail through incorporation: Python's email test messages, the Go MIME
// library's malformed and sample messages and Japanese messages made with nkf
// from the CJK test texts.  Every message gives one summary whose subject,
// sender and date agree with python's email package (Debian's python3), the
// Japanese text is stored as nkf -s gives it, and a rebuild of the message
// file gives the same summaries again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/addresses.h"
#include "foundation/latin1_text.h"
#include "parser_fixture.h"
#include "platform/system/system.h"
#include "reference_tool.h"
#include "store/incorporation.h"
#include "store/message_files.h"
#include "store/message_parser.h"
#include "store/preferences.h"
#include "tests/common/hex.h"
#include "tests/common/required_tools.h"

namespace {

using test_common::Hex;

// Output of a command line (the arguments are file paths we made or found).
bool RunCommand(const std::string &command, const std::string &input, std::string *out)
{
    char inName[] = "/tmp/tovano-store3-in-XXXXXX";
    int fd = mkstemp(inName);
    if (fd < 0)
        return false;
    bool ok = write(fd, input.data(), input.size()) == ssize_t(input.size());
    close(fd);
    out->clear();
    FILE *p = ok ? popen((command + " < " + inName).c_str(), "r") : nullptr;
    if (p) {
        char buf[65536];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            out->append(buf, n);
        ok = pclose(p) == 0;
    } else {
        ok = false;
    }
    unlink(inName);
    return ok;
}

std::string CR(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out.push_back(text[i] == '\n' ? '\r' : text[i]);
    }
    return out;
}

struct Japanese {
    std::string message;  // as sent: ISO-2022-JP
    std::string subject;  // Shift_JIS, by nkf -s
    std::string body;     // Shift_JIS with CR line ends, by nkf -s
};

// Messages made with nkf from the Japanese texts of the CJK test data.
std::vector<Japanese> JapaneseMessages()
{
    std::vector<Japanese> out;
    const char *names[] = {"iso2022_jp-utf8.txt", "shift_jis-utf8.txt", "euc_jp-utf8.txt"};
    for (const char *name : names) {
        std::string path = std::string("/usr/lib/python3.11/test/cjkencodings/") + name;
        if (access(path.c_str(), R_OK) != 0 || access("/usr/bin/nkf", X_OK) != 0)
            continue;
        std::vector<unsigned char> bytes = ReadFileBytes(path);
        std::string utf8(bytes.begin(), bytes.end());
        std::vector<std::string> lines = Split(utf8, '\n');
        std::string title;
        for (const std::string &l : lines)
            if (l.size() > 6) {
                title = l.substr(0, 30);
                break;
            }
        // Cut the title at a whole UTF-8 character.
        while (!title.empty() && (static_cast<unsigned char>(title.back()) & 0xC0) == 0x80)
            title.pop_back();
        if (!title.empty() && static_cast<unsigned char>(title.back()) >= 0xC0)
            title.pop_back();
        Japanese j;
        std::string encodedSubject, jisBody, sjisSubject, sjisBody;
        if (!RunCommand("/usr/bin/nkf -W -j -M", "Subject: " + title + "\n", &encodedSubject) ||
            !RunCommand("/usr/bin/nkf -W -j", utf8, &jisBody) ||
            !RunCommand("/usr/bin/nkf -W -s", title, &sjisSubject) ||
            !RunCommand("/usr/bin/nkf -W -s", utf8, &sjisBody))
            continue;
        j.message = encodedSubject +
                    "From: Taro <taro@example.jp>\nDate: Wed, 3 Jul 2024 12:00:00 +0900\n"
                    "MIME-Version: 1.0\nContent-Type: text/plain; charset=ISO-2022-JP\n"
                    "Content-Transfer-Encoding: 7bit\n\n" +
                    jisBody;
        j.subject = sjisSubject;
        j.body = CR(sjisBody);
        out.push_back(j);
    }
    return out;
}

class CorpusTest : public ParserTest {
protected:
    void SetUp() override
    {
        ParserTest::SetUp();
        saved_ = global_prf;
        global_prf = &prf_;
    }
    void TearDown() override
    {
        global_prf = saved_;
        ParserTest::TearDown();
    }
    // Incorporates one message as the receive job would; the result code.
    SInt16 Incorporate(const std::string &message)
    {
        MsgPar par = {};  // the message's record: its temporary file, then its parse
        par.inc.tmp_fn = global_fn_tmp_inc;
        PavFio *tmp = FleMsgIncTmpBgn(par.inc.tmp_fn);
        if (!tmp)
            return -1;
        UInt32 n = UInt32(message.size());
        const OSErr written = PavFioWrt(tmp, &n, message.data());
        if (FleMsgIncTmpEnd(tmp, 0) != 0 || written != noErr)
            return -1;
        return FleMsgIncCnv(&par);
    }
    // The same from memory, as the receive job files a message it holds.
    SInt16 IncorporateInMemory(const std::string &message)
    {
        char dvd[kFleMsgDvdCap];
        UInt16 len = 0;
        FleMsgDvdCat(dvd, &len);
        std::string held = std::string(dvd, len) + message;
        MsgPar par = {};
        par.inc.tmp_fn = global_fn_tmp_inc;
        return FleMsgIncCnvMem(&par, &held);
    }
    PrfGbl *saved_ = nullptr;
    PrfGbl prf_ = {};
};

std::string Address(const TocSmr *smr)
{
    const AdsEnt *e = static_cast<const AdsEnt *>(smr->addr);
    return e && e->address ? e->address : "";
}

void ExpectSameSummaries(const std::vector<TocSmr *> &a, const std::vector<TocSmr *> &b)
{
    EXPECT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size() && i < b.size(); i++) {
        SCOPED_TRACE("message " + std::to_string(i));
        EXPECT_EQ(a[i]->off, b[i]->off);
        EXPECT_EQ(a[i]->head, b[i]->head);
        EXPECT_EQ(a[i]->bd, b[i]->bd);
        EXPECT_EQ(a[i]->secs, b[i]->secs);
        EXPECT_EQ(a[i]->dSecs, b[i]->dSecs);
        EXPECT_EQ(a[i]->flags & ~kSmrLabel, b[i]->flags & ~kSmrLabel);
        EXPECT_STREQ(a[i]->subj, b[i]->subj);
        EXPECT_STREQ(a[i]->msg_id ? a[i]->msg_id : "", b[i]->msg_id ? b[i]->msg_id : "");
        EXPECT_EQ(Address(a[i]), Address(b[i]));
    }
}

TEST_F(CorpusTest, RealMailAgreesWithPythonAndRebuildsTheSame)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    REQUIRE_FILE("/usr/lib/python3.11/test/test_email/data", "/usr/share/gocode/src/github.com/jhillyerd/enmime/testdata");
    const std::vector<std::string> files = MailCorpus();
    ASSERT_FALSE(files.empty());
    Toc *inbox = Table(kMbxIdnInbox);
    for (const std::string &f : files) {
        std::vector<unsigned char> b = ReadFileBytes(f);
        ASSERT_EQ(Incorporate(std::string(b.begin(), b.end())), 0) << f;
        EXPECT_EQ(inbox->count, UInt32(&f - files.data() + 1)) << "no summary for " << f;
    }
    std::vector<TocSmr *> got = Summaries(inbox);
    ASSERT_EQ(got.size(), files.size());

    std::string command = std::string(test_common::kSystemPython) + " '" + TOVANO_SOURCE_DIR +
                          "/tests/store/unfolded_summary_reference.py'";
    for (const std::string &f : files)
        command += " '" + f + "'";
    std::string out;
    ASSERT_TRUE(RunCommand(command, "", &out));
    std::vector<std::string> rows = Split(out, '\n');
    ASSERT_GE(rows.size(), files.size());
    int subjects = 0, senders = 0, dates = 0;
    for (size_t i = 0; i < files.size(); i++) {
        SCOPED_TRACE(files[i]);
        std::vector<std::string> f = Split(rows[i], '\t');
        ASSERT_EQ(f.size(), 4u) << rows[i];
        const TocSmr *smr = got[i];
        if (f[1] == "-") {
            EXPECT_STREQ(smr->subj, "");
        } else if (f[1] != "skip") {
            EXPECT_EQ(Hex(smr->subj), f[1]);
            subjects++;
        }
        if (f[2] != "skip") {
            EXPECT_EQ(Hex(Address(smr)), f[2] == "-" ? "" : f[2]);
            senders++;
        }
        if (f[3] != "-") {
            std::vector<std::string> t = Split(f[3], ' ');
            ASSERT_EQ(t.size(), 7u);
            DateTimeRec d = {};
            d.year = SInt16(std::stoi(t[0]));
            d.month = SInt16(std::stoi(t[1]));
            d.day = SInt16(std::stoi(t[2]));
            d.hour = SInt16(std::stoi(t[3]));
            d.minute = SInt16(std::stoi(t[4]));
            d.second = SInt16(std::stoi(t[5]));
            UInt32 secs = 0;
            DateToSeconds(&d, &secs);
            EXPECT_EQ(smr->secs, secs) << f[3];
            if (t[6] != "-") {
                EXPECT_EQ(SInt32(smr->dSecs), -std::stoi(t[6])) << f[3];
            }
            dates++;
        }
    }
    // The comparison covered most of the corpus.
    EXPECT_GT(subjects, int(files.size()) / 2);
    EXPECT_GT(senders, int(files.size()) / 2);
    EXPECT_GT(dates, int(files.size()) / 3);

    Toc *rebuilt = Table(kMbxIdnInbox);
    ASSERT_EQ(FleMsgBldToc(rebuilt), 0);
    ExpectSameSummaries(got, Summaries(rebuilt));
}

// Filing from memory stores what filing through "Inc.tmp" stores, message
// by message (the separator line aside, which holds the time of filing):
// the real corpus, and text bodies in base64 and quoted-printable, which
// are decoded in memory either way.
TEST_F(CorpusTest, FiledFromMemoryAsThroughTheTemporaryFile)
{
    std::vector<std::string> messages = {
        "Subject: b64\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n\r\n"
        "bGluZSBvbmUKbGluZSB0d28K\r\n",
        "Subject: qp\nContent-Transfer-Encoding: quoted-printable\n\n\n\na =3D b=\nc\r\nd=41\n",
        "Subject: all header\r\n",
        "Subject: mixed\nContent-Type: multipart/mixed; boundary=x\nContent-Transfer-Encoding: base64\n\n--x\n",
    };
    if (PathExists("/usr/lib/python3.11/test/test_email/data"))
        for (const std::string &f : MailCorpus()) {
            std::vector<unsigned char> b = ReadFileBytes(f);
            messages.emplace_back(b.begin(), b.end());
        }
    Toc *inbox = Table(kMbxIdnInbox);
    for (const std::string &m : messages)
        ASSERT_EQ(Incorporate(m), 0) << m.substr(0, 80);
    for (const std::string &m : messages)
        ASSERT_EQ(IncorporateInMemory(m), 0) << m.substr(0, 80);
    EXPECT_FALSE(PathExists(SpoolPath() + "/Mailbox/Inc.tmp"));
    const std::vector<TocSmr *> got = Summaries(inbox);
    ASSERT_EQ(got.size(), 2 * messages.size());
    const std::string file = MessageFile(inbox);
    for (size_t i = 0; i < messages.size(); i++) {
        SCOPED_TRACE(messages[i].substr(0, 80));
        const TocSmr *a = got[i], *b = got[i + messages.size()];
        const auto stored = [&](const TocSmr *smr) {
            const std::string all = file.substr(smr->off, smr->head + smr->bd);
            return all.substr(all.find('\r') + 1);
        };
        EXPECT_EQ(stored(a), stored(b));
        EXPECT_EQ(a->flags & ~kSmrLabel, b->flags & ~kSmrLabel);
        EXPECT_STREQ(a->subj, b->subj);
    }
}

TEST_F(CorpusTest, JapaneseMessagesStoredAsShiftJis)
{
    REQUIRE_TOOL("nkf");
    REQUIRE_FILE("/usr/lib/python3.11/test/cjkencodings");
    std::vector<Japanese> messages = JapaneseMessages();
    ASSERT_EQ(messages.size(), 3u);
    prf_.charset = kPrfChrJpn;
    Toc *inbox = Table(kMbxIdnInbox);
    for (const Japanese &j : messages)
        ASSERT_EQ(Incorporate(j.message), 0);
    std::vector<TocSmr *> got = Summaries(inbox);
    ASSERT_EQ(got.size(), messages.size());
    const std::string file = MessageFile(inbox);
    for (size_t i = 0; i < got.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Hex(got[i]->subj), Hex(messages[i].subject));
        EXPECT_EQ(Hex(file.substr(got[i]->off + got[i]->head, got[i]->bd)), Hex(messages[i].body));
        EXPECT_EQ(Address(got[i]), "taro@example.jp");
    }
    Toc *rebuilt = Table(kMbxIdnInbox);
    ASSERT_EQ(FleMsgBldToc(rebuilt), 0);
    ExpectSameSummaries(got, Summaries(rebuilt));
}

// Subjects mixing Japanese words with words of other charsets, in an English
// set-up.  A line with Japanese words is Japanese text, kept in Shift_JIS,
// so every other word becomes Shift_JIS too and what Shift_JIS cannot hold
// its replacement mark (the geta), never a byte of another charset; a line
// without Japanese words stays Mac Roman, with "?" for what it lacks.  The
// summary and the stored header line are python3's encoding of the text.
TEST_F(CorpusTest, MixedCharsetSubjectsHoldOnlyCharactersOfTheirText)
{
    ASSERT_EQ(LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129), 0);
    prf_.charset = kPrfChrLt1;
    struct Case {
        const char *subject, *codec, *text;
    } cases[] = {
        {"=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?= =?ISO-8859-1?Q?caf=E9?=", "cp932", "\u65E5\u672C\u8A9Ecaf\u3013"},
        {"=?ISO-8859-1?B?Y2Fm6Q==?= =?ISO-2022-JP?Q?=1B$BF|K\\=1B(B?=", "cp932", "caf\u3013\u65E5\u672C"},
        {"=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?= =?UTF-8?Q?M=C3=BCller_=F0=9F=98=80_=CE=A9?= x",
         "cp932", "\u65E5\u672C\u8A9EM\u3013ller \u3013 \u03A9 x"},
        {"=?ISO-8859-1?Q?caf=E9?= =?UTF-8?B?5pel?=", "mac_roman", "caf\u00E9?"},
    };
    Toc *inbox = Table(kMbxIdnInbox);
    for (const Case &c : cases)
        ASSERT_EQ(Incorporate(std::string("Subject: ") + c.subject +
                              "\nFrom: Taro <taro@example.jp>\nDate: Wed, 3 Jul 2024 12:00:00 +0900\n\nbody\n"),
                  0);
    std::vector<TocSmr *> got = Summaries(inbox);
    ASSERT_EQ(got.size(), std::size(cases));
    const std::string file = MessageFile(inbox);
    for (size_t i = 0; i < got.size(); i++) {
        SCOPED_TRACE(cases[i].subject);
        std::string hex;
        ASSERT_TRUE(RunCommand(std::string("/usr/bin/python3 -c \"import sys; "
                                           "print(sys.stdin.buffer.read().decode('utf-8').encode('") +
                                   cases[i].codec + "').hex())\"",
                               cases[i].text, &hex));
        const std::string wanted = FromHex(hex.substr(0, hex.find('\n')));
        EXPECT_EQ(Hex(got[i]->subj), Hex(wanted));
        const std::string header = file.substr(got[i]->off, got[i]->head);
        EXPECT_NE(header.find("\rSubject: " + wanted + "\r"), std::string::npos) << Hex(header);
    }
}

// Mail in UTF-8 and the other charsets of today's mail, made by python3's
// email package (tests/store/charset_messages.py): each stored subject,
// sender's name and body is python's own decoding as the program keeps text,
// in a Japanese set-up (Shift_JIS, geta for what it lacks) and otherwise (Mac
// Roman, "?"; Shift_JIS for UTF-8 text that Shift_JIS holds better).
class OtherCharsetsTest : public CorpusTest {
protected:
    void Check(bool japanese)
    {
        REQUIRE_TOOL(test_common::kSystemPython);
        std::string out;
        ASSERT_TRUE(RunCommand(std::string(test_common::kSystemPython) + " '" + TOVANO_SOURCE_DIR +
                                   "/tests/store/charset_messages.py'",
                               "", &out));
        std::vector<std::vector<std::string>> cases;
        for (const std::string &line : Split(out, '\n')) {
            if (line.empty())
                continue;
            std::vector<std::string> f = Split(line, '\t');
            ASSERT_EQ(f.size(), 7u);
            for (std::string &x : f)
                x = FromHex(x);
            cases.push_back(f);
        }
        ASSERT_GE(cases.size(), 20u);
        prf_.charset = japanese ? kPrfChrJpn : kPrfChrLt1;
        Toc *inbox = Table(kMbxIdnInbox);
        for (const auto &c : cases)
            ASSERT_EQ(Incorporate(c[0]), 0);
        std::vector<TocSmr *> got = Summaries(inbox);
        ASSERT_EQ(got.size(), cases.size());
        const std::string file = MessageFile(inbox);
        const auto trim = [](std::string t) {
            while (!t.empty() && t.back() == '\r')
                t.pop_back();
            return t;
        };
        const size_t k = japanese ? 1 : 4;
        for (size_t i = 0; i < cases.size(); i++) {
            SCOPED_TRACE("message " + std::to_string(i) + ": " + cases[i][0].substr(0, 240));
            const TocSmr *smr = got[i];
            EXPECT_EQ(Hex(smr->subj), Hex(cases[i][k]));
            const AdsEnt *e = static_cast<const AdsEnt *>(smr->addr);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(Hex(e->name ? e->name : ""), Hex(cases[i][k + 1]));
            EXPECT_EQ(Hex(trim(file.substr(smr->off + smr->head, smr->bd))), Hex(cases[i][k + 2]));
        }
    }
};

TEST_F(OtherCharsetsTest, StoredAsPythonDecodesThemInShiftJis) { Check(true); }

TEST_F(OtherCharsetsTest, StoredAsPythonDecodesThemInMacRoman) { Check(false); }

// A line longer than the parser's line buffer comes in pieces; a character
// cut by a piece's end is converted whole with the next piece.
TEST_F(OtherCharsetsTest, ALineLongerThanTheReaderIsConvertedWhole)
{
    prf_.charset = kPrfChrJpn;
    std::string utf8, sjis;
    for (int i = 0; i < 30001; i++) {
        utf8 += i % 7 ? "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e" : "x\xe6\x97\xa5";  // shifts the cut
        sjis += i % 7 ? "\x93\xfa\x96\x7b\x8c\xea" : "x\x93\xfa";
    }
    Toc *inbox = Table(kMbxIdnInbox);
    ASSERT_EQ(Incorporate("Subject: long\nContent-Type: text/plain; charset=utf-8\n\n" + utf8 + "\nend\n"), 0);
    std::vector<TocSmr *> got = Summaries(inbox);
    ASSERT_EQ(got.size(), 1u);
    const std::string body = MessageFile(inbox).substr(got[0]->off + got[0]->head, got[0]->bd);
    EXPECT_TRUE(body == sjis + "\rend\r") << body.size() << " bytes, wanted " << sjis.size() + 5;
}

}  // namespace
