/*
 * Files messages into a store, saves it, reloads it and checks what the tables then say. A message
 * travels through the temporary file or one string in memory, and both ways end in the store's own
 * incorporation calls. Start() has to come first, because it makes the mailbox and table globals
 * that filing, Save() and InboxTable() use. The checks compare summaries with a rebuild of the
 * message file or with rows printed by a python script.
 */
#include "receive_fixture.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/addresses.h"
#include "platform/system/date_time.h"
#include "reference_tool.h"
#include "store/general_state.h"
#include "store/incorporation.h"
#include "store/message_files.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/mailbox_file.h"
#include "store/mailboxes.h"
#include "store/message_parser.h"
#include "store/toc_files.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"
#include "tests/common/hex.h"

// The fixture's own zeroed preferences stand in for the global record during a test; TearDown()
// puts the saved pointer back before the base class cleans up.
void ReceiveTest::SetUp()
{
    ParserTest::SetUp();
    saved_prf_ = global_prf;
    global_prf = &prf_;
}

void ReceiveTest::TearDown()
{
    global_prf = saved_prf_;
    ParserTest::TearDown();
}

void ReceiveTest::Start()
{
    // Tables and mailboxes held in memory are dropped first, so what a test finds afterwards was
    // read from the files. A failed ASSERT below leaves only Start(); its caller runs on unless it
    // checks for the failure.
    FleTocGblFre();
    FleMbxGblFre();
    global_fle_gen = FleGen{};
    ASSERT_EQ(FleMbxGblNew(), 0);
    ASSERT_EQ(FleTocGblNew(), 0);
    FleTocFioIns();
    ASSERT_EQ(FleMbxInt(nullptr), 0);
}

void ReceiveTest::FreshStore(const std::string &name)
{
    const std::string home = config_ + "/" + name;
    // An existing folder is accepted, so a name used before in the same test opens that folder
    // again with whatever it holds.
    ASSERT_TRUE(mkdir(home.c_str(), 0700) == 0 || errno == EEXIST) << home;
    FleTocGblFre();
    FleMbxGblFre();
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    // From here MailboxPath() points into this store instead of the test's configuration folder.
    store_home_ = home;
    ASSERT_EQ(FleGblNew(), 0);
    OpenSpool();
    Start();
}

SInt16 ReceiveTest::Receive(const std::string &message, const std::string &status)
{
    // As the receive job reports them: the temporary file cannot be made
    // (kErrCreate) or written (kErrWrite), its name pending.
    PavFio *tmp = FleMsgIncTmpBgn(global_fn_tmp_inc);
    if (!tmp) {
        DlgInfSetPrmStr(global_fn_tmp_inc);
        return kErrCreate;
    }
    UInt32 n = UInt32(message.size());
    const OSErr written = PavFioWrt(tmp, &n, message.data());
    // The file is ended even after a failed write, and both results are judged afterwards, so the
    // deletion below comes after the file is finished with.
    const SInt16 ended = FleMsgIncTmpEnd(tmp, 0);
    if (written != noErr || ended != 0) {
        (void)FleMsgIncTmpDel(global_fn_tmp_inc);  // the write failed: that is the answer
        DlgInfSetPrmStr(global_fn_tmp_inc);
        return kErrWrite;
    }
    MsgPar par = {};
    par.inc.tmp_fn = global_fn_tmp_inc;
    par.inc.status = &status;
    return FleMsgIncCnv(&par);
}

SInt16 ReceiveTest::ReceiveInMemory(const std::string &message, const std::string &status)
{
    char dvd[kFleMsgDvdCap];
    UInt16 len = 0;
    FleMsgDvdCat(dvd, &len);
    // The separator's length is passed explicitly, so the buffer needs no terminating zero. The
    // conversion gets a pointer to this joined copy, and the caller's message stays as it was.
    std::string held = std::string(dvd, len) + message;
    MsgPar par = {};
    par.inc.tmp_fn = global_fn_tmp_inc;
    par.inc.status = &status;
    return FleMsgIncCnvMem(&par, &held);
}

SInt16 ReceiveTest::Save()
{
    // Tables go first; if one fails, its code is returned and the mailbox file is not written.
    if (SInt16 err = FleTocFioWrtAll())
        return err;
    return FleMbxFioWrt();
}

Toc *ReceiveTest::InboxTable() { return FleTocFndBid(FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr)); }

std::string ReceiveTest::Subjects(const Toc *toc)
{
    std::string out;
    // Subjects "a" and "b" give "a|b"; a null subject counts as empty text.
    for (const TocSmr *smr : AllSummaries(toc))
        out += (out.empty() ? "" : "|") + std::string(smr->subj ? smr->subj : "");
    return out;
}

std::vector<TocSmr *> ReceiveTest::AllSummaries(const Toc *toc)
{
    std::vector<TocSmr *> out;
    PavQdr *level = toc->tree;
    // The step takes the addresses of both the level and the element, so the walk can pass from
    // one level to another. The pointers collected still belong to the table and must not be used
    // once Start() has freed it.
    for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1))
        out.push_back(static_cast<TocSmr *>(e->data));
    return out;
}

std::string SummaryAddress(const TocSmr *smr)
{
    const AdsEnt *e = static_cast<const AdsEnt *>(smr->addr);
    return e && e->address ? e->address : "";
}

void ReceiveTest::ExpectRebuildAgrees(const Toc *toc)
{
    std::vector<TocSmr *> have = AllSummaries(toc);
    // Display order may differ from file order, so the copy of the list is sorted by offset to
    // pair each summary with the rebuilt one at the same index.
    std::sort(have.begin(), have.end(), [](const TocSmr *a, const TocSmr *b) { return a->off < b->off; });
    Toc *rebuilt = Table(kMbxIdnInbox);
    ASSERT_EQ(FleMsgBldToc(rebuilt), 0);
    // A scratch table, listed after the Inbox's own: never to be saved over
    // the Inbox's file by a later Save().
    rebuilt->dirty = 0;
    const std::vector<TocSmr *> want = Summaries(rebuilt);
    ASSERT_EQ(have.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        SCOPED_TRACE("message " + std::to_string(i));
        EXPECT_EQ(have[i]->off, want[i]->off);
        EXPECT_EQ(have[i]->head, want[i]->head);
        EXPECT_EQ(have[i]->bd, want[i]->bd);
        EXPECT_EQ(have[i]->secs, want[i]->secs);
        EXPECT_EQ(have[i]->dSecs, want[i]->dSecs);
        EXPECT_STREQ(have[i]->subj, want[i]->subj);
        // A null Message-ID equals an empty one here, while the subjects above are compared as
        // they are: null matches only null.
        EXPECT_STREQ(have[i]->msg_id ? have[i]->msg_id : "", want[i]->msg_id ? want[i]->msg_id : "");
        EXPECT_EQ(SummaryAddress(have[i]), SummaryAddress(want[i]));
    }
}

void ReceiveTest::AppendToFile(const std::string &name, const std::string &bytes)
{
    std::vector<unsigned char> b = ReadFileBytes(MailboxPath(name));
    b.insert(b.end(), bytes.begin(), bytes.end());
    WriteFileBytes(MailboxPath(name), b);
}

void ReceiveTest::CutTrailer(const std::string &name)
{
    std::vector<unsigned char> b = ReadFileBytes(MailboxPath(name));
    // The sizes are unsigned, so a file shorter than the trailer would make the subtraction wrap
    // to a huge length.
    ASSERT_GE(b.size(), kTocFioTrlLen);
    b.resize(b.size() - kTocFioTrlLen);
    WriteFileBytes(MailboxPath(name), b);
}

std::string NumberedId(int n) { return "kill-" + std::to_string(n) + "@example.org"; }

std::string NumberedMessage(int n, size_t bodyBytes)
{
    const std::string k = std::to_string(n);
    std::string m = "From: Sender " + k + " <sender" + k + "@example.org>\r\nTo: me@example.org\r\n";
    m += n % 4 == 0 ? "Subject: message " + k + " with a subject\r\n  folded once\r\n"
                    : "Subject: message " + k + "\r\n";
    // For n = 30 the day is 1 + 30 % 28 = 3, the hour 00 and the minute 10. The combination
    // repeats only after 420 messages.
    m += "Date: Wed, " + std::to_string(1 + n % 28) + " Jan 2025 0" + std::to_string(n % 10) + ":1" +
         std::to_string(n % 6) + ":00 -0500\r\nMessage-ID: <" + NumberedId(n) + ">\r\n";
    std::string body;
    // Padding is added in whole lines, so the body may pass bodyBytes by part of a line. Each line
    // names its own offset in the body; with bodyBytes 0 there is no padding.
    while (body.size() < bodyBytes)
        body += "line " + std::to_string(body.size()) + " of the body of message " + k + "\r\n";
    body += "end of " + k + "\r\n";
    if (n % 3 == 0) {
        // A text body sent in base64: stored decoded.
        static const char *digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string coded;
        // Three bytes become four digits, and a short last group is filled with '='. The two bytes
        // "Ma" give "TWE=". The casts to unsigned char keep bytes above 0x7F from spreading their
        // sign into the other bits.
        for (size_t i = 0; i < body.size(); i += 3) {
            const unsigned v = (unsigned char)body[i] << 16 |
                               (i + 1 < body.size() ? (unsigned char)body[i + 1] << 8 : 0) |
                               (i + 2 < body.size() ? (unsigned char)body[i + 2] : 0);
            coded += digits[v >> 18 & 63];
            coded += digits[v >> 12 & 63];
            coded += i + 1 < body.size() ? digits[v >> 6 & 63] : '=';
            coded += i + 2 < body.size() ? digits[v & 63] : '=';
            // A full line is 76 digits plus CR LF, 78 characters, so the break falls at lengths
            // 76, 154 and so on.
            if (coded.size() % 78 == 76)
                coded += "\r\n";
        }
        return m + "Content-Type: text/plain; charset=us-ascii\r\nContent-Transfer-Encoding: base64\r\n\r\n" + coded +
               "\r\n";
    }
    return m + "\r\n" + body;
}

std::vector<std::vector<std::string>> PythonSummaries(const std::vector<std::string> &messages)
{
    std::vector<std::vector<std::string>> rows;
    if (access(test_common::kSystemPython, X_OK) != 0)
        return rows;
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char dir[] = "/tmp/tovano-pyref-XXXXXX";
    if (!mkdtemp(dir))
        return rows;
    std::string command = std::string(test_common::kSystemPython) + " '" + TOVANO_SOURCE_DIR +
                          "/tests/store/unfolded_summary_reference.py'";
    for (size_t i = 0; i < messages.size(); i++) {
        const std::string path = std::string(dir) + "/" + std::to_string(i) + ".eml";
        WriteFileBytes(path, std::vector<unsigned char>(messages[i].begin(), messages[i].end()));
        command += " '" + path + "'";
    }
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        // Output of a script that exits with an error is thrown away whole, even if some rows were
        // printed.
        if (pclose(p) != 0)
            out.clear();
    }
    (void)std::system(("rm -rf '" + std::string(dir) + "'").c_str());
    for (const std::string &line : Split(out, '\n'))
        if (!line.empty())
            rows.push_back(Split(line, '\t'));
    // Rows are matched to messages by position, so a differing count makes all of them useless,
    // and the caller gets the same empty result as when python cannot run.
    if (rows.size() != messages.size())
        rows.clear();
    return rows;
}

namespace {

using test_common::Hex;

}  // namespace

// Subject and address arrive in hex, which keeps tabs and line ends in them from breaking the row.
// A "-" there expects empty text, but a "-" for the date leaves the date uncompared. The date
// field is six numbers from year to second and then the zone.
void ExpectLikePython(const TocSmr *smr, const std::vector<std::string> &row)
{
    ASSERT_EQ(row.size(), 4u);
    if (row[1] != "skip") {
        EXPECT_EQ(Hex(smr->subj ? smr->subj : ""), row[1] == "-" ? "" : row[1]);
    }
    if (row[2] != "skip") {
        EXPECT_EQ(Hex(SummaryAddress(smr)), row[2] == "-" ? "" : row[2]);
    }
    if (row[3] != "-") {
        const std::vector<std::string> t = Split(row[3], ' ');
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
        EXPECT_EQ(smr->secs, secs) << row[3];
        if (t[6] != "-") {
            // The summary holds the zone with the opposite sign: -18000 in the row expects 18000
            // here.
            EXPECT_EQ(SInt32(smr->dSecs), -std::stoi(t[6])) << row[3];
        }
    }
}

// Counts the separator text only at the start of the file or right after a CR, so the same words
// in the middle of a line do not count as a message.
size_t SeparatorCount(const std::string &file)
{
    size_t n = 0;
    for (size_t at = 0; (at = file.find("From ???@??? ", at)) != std::string::npos; at++)
        if (at == 0 || file[at - 1] == '\r')
            n++;
    return n;
}
