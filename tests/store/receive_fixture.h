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
    // Drops every table and mailbox in memory and reads the store again from
    // its files (the mailbox file and every table of contents).
    void Start();
    // Incorporates one message (LF or CR LF line ends): 0 or the code.
    SInt16 Receive(const std::string &message);
    // Writes every dirty table and the mailbox file: 0 or the first code.
    SInt16 Save();
    // The Inbox's table after Start().
    Toc *InboxTable();
    // A rebuild of the Inbox's message file gives the summaries of `toc` (in
    // file order): offsets, lengths, dates, subjects, Message-IDs, senders.
    void ExpectRebuildAgrees(const Toc *toc);
    std::string MailboxPath(const std::string &name) const { return SpoolPath() + "/Mailbox/" + name; }
    void AppendToFile(const std::string &name, const std::string &bytes);
    // Takes the trailer off a table-of-contents file, as an older program
    // wrote it.
    void CutTrailer(const std::string &name);

private:
    PrfGbl *saved_prf_ = nullptr;
    PrfGbl prf_ = {};
};

// The sender's address of a summary ("" for none).
std::string SummaryAddress(const TocSmr *smr);
