// Message files: the separator line, appending and reading back (also the
// mail corpora of python's email tests and of the Go MIME library, byte for
// byte), and the two line readers with their capacity.
#include "store/message_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "mail_store_fixture.h"
#include "platform/memory/memory.h"
#include "reference_tool.h"
#include "store/mailboxes.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/toc_names.h"
#include "tests/common/required_tools.h"

namespace {

struct LineBuffer {
    explicit LineBuffer(UInt32 capacity) : cap(capacity), p(static_cast<char *>(std::malloc(capacity))) {}
    ~LineBuffer() { std::free(p); }
    UInt32 cap;
    char *p;
};

class MessageFileTest : public MailStoreTest {
protected:
    // A file of the Mailbox folder holding `bytes`, opened for reading.
    PavFio *StreamOf(const std::string &bytes, const char *name = "lines")
    {
        WriteFileBytes(SpoolPath() + "/Mailbox/" + name, std::vector<unsigned char>(bytes.begin(), bytes.end()));
        std::vector<unsigned char> n = Pstr(name);
        return FleMsgFioOpn(n.data(), 0);
    }
    // Every answer of FleMsgRedLin over the bytes: the line text, with "|-1"
    // appended to the piece that came with the answer -1.
    std::vector<std::string> Lines(const std::string &bytes, UInt8 unfold, UInt32 capacity = kFleMsgLinCap)
    {
        PavFio *s = StreamOf(bytes);
        EXPECT_NE(s, nullptr);
        LineBuffer buf(capacity);
        std::vector<std::string> out;
        for (int guard = 0; guard < 100000; guard++) {
            const SInt32 n = FleMsgRedLin(buf.p, buf.cap, s, unfold);
            if (n < 0) {
                if (buf.p[0])
                    out.push_back(std::string(buf.p) + "|-1");
                break;
            }
            EXPECT_EQ(size_t(n), std::strlen(buf.p));
            EXPECT_LT(UInt32(n), capacity);
            out.push_back(std::string(buf.p, size_t(n)));
        }
        EXPECT_EQ(PavFioCls(s), noErr);
        return out;
    }
};

std::vector<std::string> MemLines(const std::string &data, UInt8 unfold, UInt32 capacity = kFleMsgLinCap)
{
    LineBuffer buf(capacity);
    std::vector<std::string> out;
    UInt32 index = 0;
    for (int guard = 0; guard < 100000; guard++) {
        const SInt32 n = FleMsgRedLinMem(buf.p, buf.cap, data.data(), &index, UInt32(data.size()), unfold);
        EXPECT_LE(index, data.size());
        if (n < 0) {
            out.push_back(std::string(buf.p) + "|-1");
            break;
        }
        EXPECT_LT(UInt32(n), capacity);
        out.push_back(std::string(buf.p, size_t(n)));
    }
    return out;
}

}  // namespace

TEST(MessageFileSeparator, FixedFormatForADate)
{
    DateTimeRec d{2004, 3, 5, 9, 7, 2, 6};
    char buf[kFleMsgDvdCap];
    EXPECT_EQ(FleMsgDvdFmt(buf, &d), 38);
    EXPECT_STREQ(buf, "From ???@??? Fri Mar 05 09:07:02 2004\r");
    UInt16 n = 0;
    EXPECT_EQ(FleMsgDvdCat(buf, &n), 38);
    EXPECT_EQ(n, 38);
    EXPECT_EQ(std::strncmp(buf, "From ???@??? ", 13), 0);
    EXPECT_EQ(buf[37], '\r');
}

TEST_F(MessageFileTest, LineEndsOfEveryKindGiveTheSameLines)
{
    const std::vector<std::string> want = {"first", "", "third", "last"};
    for (const char *eol : {"\n", "\r", "\r\n"}) {
        std::string text;
        for (const std::string &l : want)
            text += l + eol;
        EXPECT_EQ(Lines(text, 0), want) << "line end " << int(eol[0]);
    }
    // CR CR is two lines, the second empty; a mix of ends reads the same.
    EXPECT_EQ(Lines("a\r\rb\n\r\nc\r\n", 0), (std::vector<std::string>{"a", "", "b", "", "c"}));
}

TEST_F(MessageFileTest, UnfoldJoinsContinuationLinesButNeverAnEmptyLine)
{
    const std::string text = "Subject: one\r\n \t two\r\n\tthree\r\nTo: x\r\n\r\n body\r\n";
    EXPECT_EQ(Lines(text, 1), (std::vector<std::string>{"Subject: onetwothree", "To: x", "", " body"}));
    EXPECT_EQ(Lines(text, 0), (std::vector<std::string>{"Subject: one", " \t two", "\tthree", "To: x", "", " body"}));
}

TEST_F(MessageFileTest, LastLineWithoutLineEndComesWithMinusOne)
{
    EXPECT_EQ(Lines("a\rlast", 0), (std::vector<std::string>{"a", "last|-1"}));
    EXPECT_EQ(Lines("", 0), std::vector<std::string>{});
    // A line end right before the end of the file still makes a whole line.
    EXPECT_EQ(Lines("a\r\n", 0), std::vector<std::string>{"a"});
}

TEST_F(MessageFileTest, ByteFFIsDataNotTheEnd)
{
    const std::string text = std::string("a\xFF") + "b\r\xFF\r\xFF\xFF";
    EXPECT_EQ(Lines(text, 0), (std::vector<std::string>{"a\xFF"
                                                        "b",
                                                        "\xFF", "\xFF\xFF|-1"}));
}

TEST_F(MessageFileTest, LongLinesComeInPiecesWithinTheCapacity)
{
    // Capacity 8 holds 7 bytes: a 16-byte line comes as 7 + 7 + 2, and the
    // line end right after a full piece makes no extra empty line.
    EXPECT_EQ(Lines("0123456789abcdef\rxyz\r", 0, 8), (std::vector<std::string>{"0123456", "789abcd", "ef", "xyz"}));
    EXPECT_EQ(Lines("0123456\r\nnext\r", 0, 8), (std::vector<std::string>{"0123456", "next"}));
    // A line much longer than the shared buffer never overflows it.
    const std::string huge(200000, 'x');
    std::vector<std::string> pieces = Lines(huge + "\r", 0);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].size() + pieces[1].size() + pieces[2].size() + pieces[3].size(), huge.size());
    EXPECT_EQ(FleMsgRedLin(nullptr, 8, nullptr, 0), -1);
}

TEST(MessageFileMemoryLines, HeaderBlockLinesThenMinusOne)
{
    const std::string block = "From ???@??? Fri Mar 05 09:07:02 2004\rTo: a@b\rSubject: x\r y\r\r";
    EXPECT_EQ(MemLines(block, 0),
              (std::vector<std::string>{"From ???@??? Fri Mar 05 09:07:02 2004", "To: a@b", "Subject: x\r y", "|-1"}));
    EXPECT_EQ(MemLines(block, 1),
              (std::vector<std::string>{"From ???@??? Fri Mar 05 09:07:02 2004", "To: a@b", "Subject: xy", "|-1"}));
    // Only CR ends a line here; a block without a last CR keeps its last byte.
    EXPECT_EQ(MemLines("a\nb\rcd", 0), (std::vector<std::string>{"a\nb", "cd|-1"}));
    EXPECT_EQ(MemLines("ab\r\rc", 0), (std::vector<std::string>{"ab", "", "c|-1"}));
    EXPECT_EQ(MemLines("", 0), std::vector<std::string>{"|-1"});
    EXPECT_EQ(MemLines("0123456789\rz\r", 0, 5), (std::vector<std::string>{"0123", "4567", "89", "z|-1"}));
    // A full piece before a folded line end: the rest starts at the blank, so
    // no empty line (the end of a header) appears.
    EXPECT_EQ(MemLines("abc\r def\r", 0, 5), (std::vector<std::string>{"abc", " def|-1"}));
}

TEST_F(MessageFileTest, AppendAndReadBackHeaderAndBody)
{
    Toc *inbox = Table(kMbxIdnInbox);
    TocSmr *a = Linked(inbox, "a@x");
    TocSmr *b = Linked(inbox, "b@x");
    ASSERT_EQ(FleMsgCat(inbox, a, "To: a\rSubject: one\r", 19, "body one\r", 9), 0);
    ASSERT_EQ(FleMsgCat(inbox, b, "To: b", 5, "two", 3), 0);
    EXPECT_EQ(a->off, 0u);
    EXPECT_EQ(a->head, 38u + 19 + 1);
    EXPECT_EQ(b->off, a->head + a->bd);
    EXPECT_EQ(b->head, 38u + 5 + 1 + 1);

    Handle h = nullptr;
    Handle body = nullptr;
    ASSERT_EQ(FleMsgGetMsg(&h, &body, a), 0);
    EXPECT_EQ(HandleText(h).substr(0, 13), "From ???@??? ");
    EXPECT_EQ(HandleText(h).substr(38), "To: a\rSubject: one\r\r");
    EXPECT_EQ(std::string(*body), "body one\r");
    EXPECT_EQ(GetHandleSize(body), 10);
    DisposeHandle(h);
    DisposeHandle(body);

    // Only the body asked for: no header handle is touched.
    ASSERT_EQ(FleMsgGetMsg(nullptr, &body, b), 0);
    EXPECT_STREQ(*body, "two");
    DisposeHandle(body);

    const std::string file = MessageFile("_Inbox");
    EXPECT_EQ(file.size(), b->off + b->head + b->bd);
    EXPECT_EQ(file.substr(b->off + 38, 7), "To: b\r\r");
}

TEST_F(MessageFileTest, ReadFailuresLeaveNoHandle)
{
    Toc *inbox = Table(kMbxIdnInbox);
    TocSmr *a = Linked(inbox, "a@x");
    Handle h = reinterpret_cast<Handle>(0x1);
    Handle body = reinterpret_cast<Handle>(0x1);
    EXPECT_EQ(FleMsgGetMsg(&h, &body, nullptr), kErrMessageRead);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(body, nullptr);
    EXPECT_EQ(FleMsgGetMsg(&h, &body, a), kErrMessageRead);  // no message file yet
    ASSERT_EQ(FleMsgCat(inbox, a, "To: a\r", 6, "body", 4), 0);
    a->bd = 400;  // past the end of the file
    EXPECT_EQ(FleMsgGetMsg(&h, &body, a), kErrMessageRead);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(body, nullptr);
    a->bd = 4;
    EXPECT_EQ(FleMsgGetMsg(&h, &body, a), 0);
    DisposeHandle(h);
    DisposeHandle(body);
}

TEST_F(MessageFileTest, FailedAppendCutsTheFileBack)
{
    Toc *inbox = Table(kMbxIdnInbox);
    TocSmr *a = Linked(inbox, "a@x");
    TocSmr *b = Linked(inbox, "b@x");
    ASSERT_EQ(FleMsgCat(inbox, a, "To: a\r", 6, "short", 5), 0);
    // The file ended inside a line: the next append ends it first, and that
    // line end stays after a failed append.
    const std::string before = MessageFile("_Inbox") + "\r";
    const std::string big(200000, 'y');
    {
        FileSizeLimit limit(100000);
        EXPECT_EQ(FleMsgCat(inbox, b, "To: b\r", 6, big.data(), UInt32(big.size())), kErrWrite);
    }
    EXPECT_EQ(MessageFile("_Inbox"), before);
}

// A cut that cannot be made (the file is held open for writing elsewhere, so
// it cannot be opened to be cut) is reported and leaves the bytes; one that
// can be made cuts to the length asked for, and a shorter file stays.
TEST_F(MessageFileTest, ACutThatFailsIsReported)
{
    Toc *inbox = Table(kMbxIdnInbox);
    TocSmr *a = Linked(inbox, "a@x");
    ASSERT_EQ(FleMsgCat(inbox, a, "To: a\r", 6, "body", 4), 0);
    const std::string whole = MessageFile("_Inbox");
    FSSpec spec;
    ASSERT_TRUE(FleMsgFioSpc(inbox, &spec));
    SInt16 held = 0;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &held), noErr);
    EXPECT_EQ(FleMsgCut(inbox, 10), kErrWrite);
    ASSERT_EQ(FSClose(held), noErr);
    EXPECT_EQ(MessageFile("_Inbox"), whole);

    EXPECT_EQ(FleMsgCut(inbox, UInt32(whole.size() + 5)), 0);
    EXPECT_EQ(MessageFile("_Inbox"), whole);
    EXPECT_EQ(FleMsgCut(inbox, 10), 0);
    EXPECT_EQ(MessageFile("_Inbox"), whole.substr(0, 10));
}

TEST_F(MessageFileTest, AnOpenHeaderIsEndedHoweverFarBackItsSeparatorLies)
{
    // The file is searched backwards from its end; headers and bodies longer
    // than the blocks it reads make it read on, and every line end counts.
    Toc *inbox = Table(kMbxIdnInbox);
    const std::string sep = "From ???@??? Mon Jan  1 10:20:30 2024";
    for (const std::string eol : {"\r", "\n", "\r\n"}) {
        for (const size_t filler : {size_t(0), size_t(3000), size_t(70000), size_t(200000)}) {
            std::string lines, body;
            for (size_t i = 0; lines.size() < filler; i++)
                lines += "X-Filler-" + std::to_string(i) + ": some text" + eol;
            for (size_t i = 0; body.size() < filler; i++)
                body += (i % 7 ? "body line " : "From here on, no separator ") + std::to_string(i) + eol;
            const std::string first = sep + eol + "Subject: a" + eol + eol + "one" + eol;
            struct Case {
                std::string file, ended;
            } cases[] = {
                {first + sep + eol + "Subject: open" + eol + lines,
                 first + sep + eol + "Subject: open" + eol + lines + "\r"},
                {first + sep + eol + lines + "X-Cut: no line end",
                 first + sep + eol + lines + "X-Cut: no line end\r\r"},
                {first + sep + eol + "Subject: b" + eol + eol + body,
                 first + sep + eol + "Subject: b" + eol + eol + body},
                {first + sep + eol + "Subject: b" + eol + eol + body + sep + eol,
                 first + sep + eol + "Subject: b" + eol + eol + body},
                {first + body + lines, first + body + lines},
            };
            for (const Case &c : cases) {
                WriteFileBytes(SpoolPath() + "/Mailbox/_Inbox",
                               std::vector<unsigned char>(c.file.begin(), c.file.end()));
                ASSERT_EQ(FleMsgEndLin(inbox), 0);
                EXPECT_EQ(MessageFile("_Inbox"), c.ended) << filler << " " << c.file.substr(c.file.size() - 60);
            }
        }
    }
}

TEST_F(MessageFileTest, SyncKeepsEveryFileAppendedToAndAFailureIsRetried)
{
    Toc *inbox = Table(kMbxIdnInbox);
    Toc *user = Table(5, "Lists");
    TocSmr *a = Linked(inbox, "a@x");
    TocSmr *b = Linked(user, "b@x");
    EXPECT_EQ(FleMsgFioSyn(), 0);  // nothing appended: nothing to do
    ASSERT_EQ(FleMsgCat(inbox, a, "To: a\r", 6, "one\r", 4), 0);
    ASSERT_EQ(FleMsgCat(user, b, "To: b\r", 6, "two\r", 4), 0);
    // A file that cannot be opened any more (a folder stands in its place)
    // fails the sync, names the file and is tried again by the next call.
    const std::string path = SpoolPath() + "/Mailbox/Lists";
    ASSERT_EQ(rename(path.c_str(), (path + ".away").c_str()), 0);
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    ReportsClr();
    EXPECT_EQ(FleMsgFioSyn(), kErrWrite);
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Lists");
    ASSERT_EQ(rmdir(path.c_str()), 0);
    ASSERT_EQ(rename((path + ".away").c_str(), path.c_str()), 0);
    EXPECT_EQ(FleMsgFioSyn(), 0);
    // A mailbox renamed since its append is synced under its new name.
    ASSERT_EQ(FleMsgCat(user, b, "To: b\r", 6, "two\r", 4), 0);
    std::vector<unsigned char> newName = Pstr("Renamed");
    ASSERT_EQ(FleMsgRen(user->mbx, newName.data()), 0);
    std::memcpy(user->mbx->name, newName.data(), newName[0] + 1);
    const std::string renamed = SpoolPath() + "/Mailbox/Renamed";
    ASSERT_EQ(rename(renamed.c_str(), (renamed + ".away").c_str()), 0);
    ASSERT_EQ(mkdir(renamed.c_str(), 0700), 0);
    EXPECT_EQ(FleMsgFioSyn(), kErrWrite);
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Renamed");
    ASSERT_EQ(rmdir(renamed.c_str()), 0);
    ASSERT_EQ(rename((renamed + ".away").c_str(), renamed.c_str()), 0);
    // A file deleted since its append has nothing left to keep.
    ASSERT_EQ(unlink(renamed.c_str()), 0);
    EXPECT_EQ(FleMsgFioSyn(), 0);
    EXPECT_EQ(MessageFile("_Inbox").substr(a->off + 38), "To: a\r\rone\r");
}

TEST_F(MessageFileTest, OpenRenameAndDelete)
{
    Toc *user = Table(5, "Lists");
    TocSmr *a = Linked(user, "a@x");
    ReportsClr();
    ASSERT_EQ(FleMsgCat(user, a, "To: a\r", 6, "x", 1), 0);
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Lists");  // left for the caller's report
    EXPECT_TRUE(PathExists(SpoolPath() + "/Mailbox/Lists"));
    FSSpec spec;
    ASSERT_TRUE(FleMsgFioSpc(user, &spec));
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("Msgs"));
    EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("Qvut"));

    std::vector<unsigned char> newName = Pstr("Lists 2");
    EXPECT_EQ(FleMsgRen(user->mbx, newName.data()), 0);
    EXPECT_TRUE(PathExists(SpoolPath() + "/Mailbox/Lists 2"));
    EXPECT_FALSE(PathExists(SpoolPath() + "/Mailbox/Lists"));
    // No file under the current name: nothing to do.
    EXPECT_EQ(FleMsgRen(user->mbx, newName.data()), 0);
    // A system mailbox's file is never renamed.
    Toc *inbox = Table(kMbxIdnInbox);
    EXPECT_EQ(FleMsgRen(inbox->mbx, newName.data()), 0);

    std::memcpy(user->mbx->name, newName.data(), newName[0] + 1);
    FleMsgDel(user, 1);
    EXPECT_FALSE(PathExists(SpoolPath() + "/Mailbox/Lists 2"));
    ReportsClr();
    FleMsgDel(user, 1);  // already gone: no report
    EXPECT_EQ(Reports().count, 0u);
}

// Mailbox names may be 63 bytes, file names only 31: a long-named mailbox's
// message file takes the same shortened name as its table-of-contents file,
// and keeps it through a rename.
TEST_F(MessageFileTest, LongMailboxNamesHaveAFileOfTheirOwn)
{
    const std::string longName(45, 'm');
    Toc *user = Table(6, longName.c_str());
    TocSmr *a = Linked(user, "a@x");
    ASSERT_EQ(FleMsgCat(user, a, "To: a\r", 6, "x", 1), 0);
    Str63 file;
    FleTocFilNam(user, 0, file);
    EXPECT_LE(file[0], 31);
    EXPECT_TRUE(PathExists(SpoolPath() + "/Mailbox/" + FromPstr(file)));
    PavFio *in = FleMsgFioOpnBid(user, 0);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(PavFioCls(in), noErr);

    std::vector<unsigned char> newName = Pstr(std::string(44, 'n'));
    ASSERT_EQ(FleMsgRen(user->mbx, newName.data()), 0);
    Str63 renamed;
    FleTocFilNamBas(newName.data(), 0, renamed);
    EXPECT_TRUE(PathExists(SpoolPath() + "/Mailbox/" + FromPstr(renamed)));
    EXPECT_FALSE(PathExists(SpoolPath() + "/Mailbox/" + FromPstr(file)));
}

// Every message of the corpora, with its line ends made CR, is appended to one
// message file and read back byte for byte, whole and line by line.
TEST_F(MessageFileTest, CorporaAppendAndReadBackByteExact)
{
    REQUIRE_FILE("/usr/lib/python3.11/test/test_email/data", "/usr/share/gocode/src/github.com/jhillyerd/enmime/testdata");
    const std::vector<std::string> files = MailCorpus();
    ASSERT_FALSE(files.empty());
    Toc *inbox = Table(kMbxIdnInbox);
    struct Stored {
        TocSmr *smr;
        std::string header;
        std::string body;
    };
    std::vector<Stored> stored;
    // A message with every byte value, 0xFF and NUL among them.
    std::string all = "Subject: all bytes\r\r";
    for (int c = 1; c < 256; c++)
        all.push_back(c == 13 || c == 10 ? 'x' : char(c));
    all += "\r\xFF\xFF\r";
    std::vector<std::string> texts;
    for (const std::string &f : files) {
        const std::vector<unsigned char> b = ReadFileBytes(f);
        texts.push_back(WithCR(std::string(b.begin(), b.end())));
    }
    texts.push_back(all);
    for (const std::string &text : texts) {
        const size_t blank = text.find("\r\r");
        Stored s;
        s.header = blank == std::string::npos ? text : text.substr(0, blank + 1);
        s.body = blank == std::string::npos ? std::string() : text.substr(blank + 2);
        s.smr = Linked(inbox, nullptr);
        ASSERT_EQ(
            FleMsgCat(inbox, s.smr, s.header.data(), UInt32(s.header.size()), s.body.data(), UInt32(s.body.size())), 0);
        stored.push_back(s);
    }
    std::string expectedFile;
    for (const Stored &s : stored) {
        Handle h = nullptr;
        Handle body = nullptr;
        ASSERT_EQ(FleMsgGetMsg(&h, &body, s.smr), 0);
        const std::string header = HandleText(h);
        std::string wantHeader = s.header;
        if (wantHeader.empty() || wantHeader.back() != '\r')
            wantHeader += '\r';
        EXPECT_EQ(header.substr(38), wantHeader + "\r");
        EXPECT_EQ(std::string(*body, s.smr->bd), s.body);
        EXPECT_EQ((*body)[s.smr->bd], 0);
        // A body without a last line end gets one before the next message.
        if (!expectedFile.empty() && expectedFile.back() != '\r' && expectedFile.back() != '\n')
            expectedFile += '\r';
        expectedFile += header + s.body;
        DisposeHandle(h);
        DisposeHandle(body);
    }
    ASSERT_EQ(MessageFile("_Inbox"), expectedFile);

    // The whole file line by line: the lines between the CRs, in order.
    PavFio *in = FleMsgFioOpnBid(inbox, 0);
    ASSERT_NE(in, nullptr);
    LineBuffer buf(kFleMsgLinCap);
    std::vector<std::string> want = Split(expectedFile, '\r');
    if (!want.empty() && want.back().empty())
        want.pop_back();
    size_t k = 0;
    for (;; k++) {
        const SInt32 n = FleMsgRedLin(buf.p, buf.cap, in, 0);
        if (n < 0) {
            if (buf.p[0]) {
                ASSERT_LT(k, want.size());
                EXPECT_EQ(std::string(buf.p), want[k]);
                k++;
            }
            break;
        }
        ASSERT_LT(k, want.size());
        ASSERT_EQ(std::string(buf.p, size_t(n)), want[k]) << "line " << k;
    }
    EXPECT_EQ(k, want.size());
    EXPECT_EQ(PavFioCls(in), noErr);
}

namespace {

// The lines a file holds: line ends CR, LF and CR LF; with unfold, lines that
// begin with blanks or TABs join the non-empty line before them without the
// blanks.  A last line without line end is marked "|-1".
std::vector<std::string> ReferenceLines(const std::string &text, bool unfold)
{
    std::vector<std::string> raw;
    std::string cur;
    for (size_t i = 0; i < text.size(); i++) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                i++;
            raw.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    std::vector<std::string> out;
    for (size_t k = 0; k < raw.size(); k++) {
        std::string line = raw[k];
        while (unfold && !line.empty() && k + 1 < raw.size() && !raw[k + 1].empty() &&
               (raw[k + 1][0] == ' ' || raw[k + 1][0] == '\t')) {
            const std::string &next = raw[++k];
            line += next.substr(next.find_first_not_of(" \t") == std::string::npos ? next.size()
                                                                                   : next.find_first_not_of(" \t"));
        }
        out.push_back(line);
    }
    if (!cur.empty())
        out.push_back(cur + "|-1");
    return out;
}

}  // namespace

// Random text with every kind of line end, blanks, TABs and 0xFF, and lines
// long enough that line ends and continuations straddle the stream's buffer
// refills.
TEST_F(MessageFileTest, RandomTextMatchesTheReferenceAcrossBufferRefills)
{
    std::mt19937 rng(2107);
    const char pieces[] = {'a', 'b', ' ', '\t', '\xFF', '\r', '\n'};
    for (int round = 0; round < 4; round++) {
        std::string text;
        while (text.size() < 150000) {
            const unsigned pick = rng() % 100;
            if (pick < 2)
                text += std::string(32760 + rng() % 16, 'L');  // around a buffer's size
            else if (pick < 8)
                text += "\r\n";
            else
                text.push_back(pieces[rng() % sizeof pieces]);
        }
        text += "\rend";
        for (UInt8 unfold : {UInt8(0), UInt8(1)})
            EXPECT_EQ(Lines(text, unfold), ReferenceLines(text, unfold))
                << "round " << round << " unfold " << int(unfold);
    }
}
