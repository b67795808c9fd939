// A store that receives mail as the receive job does (each message written
// to "Inc.tmp" and incorporated, the tables and the mailbox file saved at
// the end) and starts again from its files as the program does, for the
// tests of crashes and full disks.
#pragma once

#include <string>
#include <vector>

#include "parser_fixture.h"
#include "store/preferences.h"

class ReceiveTest : public ParserTest {
public:
    // The subjects of a table in display order (all levels), apart by '|'.
    static std::string Subjects(const Toc *toc);
    // Every summary of a table in display order (all levels).
    static std::vector<TocSmr *> AllSummaries(const Toc *toc);

protected:
    void SetUp() override;
    void TearDown() override;
    // A new, empty spool in its own folder under the test's configuration
    // folder (which stays the one removed at the end), then Start().
    void FreshStore(const std::string &name);
    // Drops every table and mailbox in memory and reads the store again from
    // its files (the mailbox file and every table of contents).
    void Start();
    // Incorporates one message (LF or CR LF line ends) through "Inc.tmp",
    // as the receive job files a very large one, with its POP status record
    // (none when empty): 0 or the code, the file's name left as the pending
    // parameter.
    SInt16 Receive(const std::string &message, const std::string &status = std::string());
    // The same message filed from memory, as the receive job files what it
    // holds there (a separator line first): nothing goes through "Inc.tmp".
    SInt16 ReceiveInMemory(const std::string &message, const std::string &status = std::string());
    // Writes every dirty table and the mailbox file: 0 or the first code.
    SInt16 Save();
    // The Inbox's table after Start().
    Toc *InboxTable();
    // A rebuild of the Inbox's message file gives the summaries of `toc` (in
    // file order): offsets, lengths, dates, subjects, Message-IDs, senders.
    // The rebuilt table stays listed (clean) until the next Start().
    void ExpectRebuildAgrees(const Toc *toc);
    // A file of the current store's "Mailbox" folder (FreshStore's store once
    // it made one).
    std::string MailboxPath(const std::string &name) const
    {
        return (store_home_.empty() ? config_ : store_home_) + "/TovanoSpool/Mail Spool/Mailbox/" + name;
    }
    std::string FileText(const std::string &path) const
    {
        const std::vector<unsigned char> b = ReadFileBytes(path);
        return std::string(b.begin(), b.end());
    }
    void AppendToFile(const std::string &name, const std::string &bytes);
    // Takes the trailer off a table-of-contents file, as an older program
    // wrote it.
    void CutTrailer(const std::string &name);

    std::string store_home_;  // the configuration folder of FreshStore's store

private:
    PrfGbl *saved_prf_ = nullptr;
    PrfGbl prf_ = {};
};

// The sender's address of a summary ("" for none).
std::string SummaryAddress(const TocSmr *smr);

// A message of the crash and full-disk tests, with CR LF line ends: its
// Message-ID is <kill-N@example.org>, its body ends with "end of N"; every
// third is a text body in base64, every fourth has a folded Subject.  With
// bodyBytes, the body is padded to about that size.
std::string NumberedMessage(int n, size_t bodyBytes = 0);
std::string NumberedId(int n);

// What python's email package reads from messages (subject, sender, date as
// the store3 summary reference prints them, unfolded as mail's rule says),
// one row per message, tab-separated fields; empty when python3 cannot run.
std::vector<std::vector<std::string>> PythonSummaries(const std::vector<std::string> &messages);
// Expects the summary's subject, sender and date to be python's row
// (fields marked "skip" are not compared; "-" means absent).
void ExpectLikePython(const TocSmr *smr, const std::vector<std::string> &row);
// The number of messages a message file holds: its separator lines.
size_t SeparatorCount(const std::string &file);
