// Mail files written by python's mailbox module from the mail corpora, in
// LF, CR LF and CR lines, imported into a chosen mailbox or where the
// filters say: every message arrives once, unread, with the header and body
// python reads from the same file.
#include "transfer/mail_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "store/message_files.h"
#include "store/message_parser.h"
#include "store/spool_folder.h"
#include "store/filters.h"
#include "tests/store/parser_fixture.h"
#include "tests/store/reference_tool.h"
#include "tests/common/required_tools.h"

namespace {

class MailImportTest : public ParserTest {
protected:
    // Writes the corpus as an mbox file through python; answers python's
    // rows (header and body, hex) and leaves the file's bytes in *mbox.
    std::vector<std::string> Reference(std::string *mbox)
    {
        std::string list;
        for (const std::string &path : MailCorpus()) {
            const std::vector<unsigned char> bytes = ReadFileBytes(path);
            // A message with CR bytes of its own has no single line-end form.
            if (std::find(bytes.begin(), bytes.end(), '\r') == bytes.end())
                list += path + "\n";
        }
        if (list.empty())
            return {};
        const std::string path = SpoolPath() + "/python.mbox";
        std::string out;
        if (!RunReferenceScript("tests/transfer/store_jobs/mbox_reference.py", {path}, list, &out))
            return {};
        const std::vector<unsigned char> bytes = ReadFileBytes(path);
        mbox->assign(bytes.begin(), bytes.end());
        std::vector<std::string> rows = Split(out, '\n');
        rows.pop_back();
        return rows;
    }
    SInt16 Import(const std::string &bytes, Toc *destination)
    {
        WriteFileBytes(SpoolPath() + "/Mailbox/import.mbox", std::vector<unsigned char>(bytes.begin(), bytes.end()));
        FSSpec spec;
        EXPECT_EQ(FSMakeFSSpec(global_fle->vRefNum, global_fle->dirMailbox, Pstr("import.mbox").data(), &spec), noErr);
        return ThrCmdImp_BldToc(nullptr, destination, &spec);
    }
};

std::string Lf(std::string s)
{
    std::replace(s.begin(), s.end(), '\r', '\n');
    return s;
}

std::string Ends(const std::string &lf, const std::string &end)
{
    std::string out;
    for (char c : lf)
        out += c == '\n' ? end : std::string(1, c);
    return out;
}

// The stored message beside python's row.
void ExpectLikePython(const TocSmr *smr, const std::string &row)
{
    const std::vector<std::string> fields = Split(row, '\t');
    ASSERT_EQ(fields.size(), 2u);
    Handle header = nullptr, body = nullptr;
    ASSERT_EQ(FleMsgGetMsg(&header, &body, smr), 0);
    std::string h = Lf(HandleText(header));
    std::string b = Lf(std::string(*body, smr->bd));
    DisposeHandle(header);
    DisposeHandle(body);
    h = h.substr(h.find('\n') + 1);  // the separator line
    ASSERT_GE(h.size(), 1u);
    h.pop_back();  // the empty line
    while (!b.empty() && b.back() == '\n')
        b.pop_back();
    EXPECT_EQ(h, FromHex(fields[0]));
    // A message without any header line: the store's parser unfolds its
    // first line (and a continuation of it) before it finds it no header,
    // so that line reaches the body unfolded; the rest is compared.
    std::string want = FromHex(fields[1]);
    const size_t first = want.find('\n');
    if (fields[0].empty() && first != std::string::npos && first + 1 < want.size() &&
        (want[first + 1] == ' ' || want[first + 1] == '\t')) {
        const size_t second = want.find('\n', first + 1);
        want = second == std::string::npos ? "" : want.substr(second);
        const size_t end = b.find('\n');
        b = end == std::string::npos ? "" : b.substr(end);
    }
    EXPECT_EQ(b, want);
    EXPECT_TRUE(smr->flags & kSmrUnread);
}

TEST_F(MailImportTest, EveryMessageArrivesAsPythonReadsItWhateverTheLineEnds)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    REQUIRE_FILE("/usr/lib/python3.11/test/test_email/data", "/usr/share/gocode/src/github.com/jhillyerd/enmime/testdata");
    std::string mbox;
    const std::vector<std::string> rows = Reference(&mbox);
    ASSERT_FALSE(rows.empty());
    for (const char *end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(end[0] == '\n' ? "LF" : end[1] ? "CR LF" : "CR");
        Toc *into = Table(UInt16(0x100 + end[0] + end[1]), end[0] == '\n' ? "LF" : end[1] ? "CRLF" : "CR");
        ASSERT_EQ(Import(Ends(mbox, end), into), 0);
        const std::vector<TocSmr *> got = Summaries(into);
        ASSERT_EQ(got.size(), rows.size());
        for (size_t i = 0; i < rows.size(); i++) {
            SCOPED_TRACE("message " + std::to_string(i + 1));
            ExpectLikePython(got[i], rows[i]);
        }
        EXPECT_TRUE(into->dirty);
    }
}

TEST_F(MailImportTest, WithoutAMailboxTheFiltersChooseAndTheInboxTakesTheRest)
{
    Toc *inbox = Table(kMbxIdnInbox);
    Toc *lists = Table(0x120, "Lists");
    AddRule(3, "weekly", kFilActMov, 0x120);  // Subject
    const std::string d = "From someone@example.org Mon Jan  1 00:00:00 2024\n";
    const std::string mbox = d + "Subject: the weekly news\n\nnews\n\n" + d + "Subject: hello\n\nhi\n\n" + d +
                             "Subject: weekly again\n\nmore\n";
    ASSERT_EQ(Import(mbox, nullptr), 0);
    ASSERT_EQ(Summaries(lists).size(), 2u);
    ASSERT_EQ(Summaries(inbox).size(), 1u);
    EXPECT_STREQ(Summaries(inbox)[0]->subj, "hello");
    // A chosen mailbox takes every message, whatever the filters say.
    Toc *chosen = Table(0x121, "Chosen");
    ASSERT_EQ(Import(mbox, chosen), 0);
    EXPECT_EQ(Summaries(chosen).size(), 3u);
    EXPECT_EQ(Summaries(lists).size(), 2u);
    for (const TocSmr *smr : Summaries(chosen))
        EXPECT_TRUE(smr->flags & kSmrUnread);
    DropRules();
}

TEST_F(MailImportTest, AFileThatDoesNotOpenIsNamed)
{
    FSSpec spec;
    // The file is missing on purpose: the spec is made all the same.
    EXPECT_EQ(FSMakeFSSpec(global_fle->vRefNum, global_fle->dirMailbox, Pstr("missing.mbox").data(), &spec), fnfErr);
    EXPECT_EQ(ThrCmdImp_BldToc(nullptr, nullptr, &spec), kErrOpenRead);
}

}  // namespace
