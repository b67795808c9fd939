// A store of its own for each test of the receive job (spool, mailboxes,
// tables, accounts, filters, POP status), the job started through its front
// end as the menus start it, and what the store holds afterwards.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "store/accounts.h"
#include "store/filters.h"
#include "store/pop_status.h"
#include "store/tables_of_contents.h"

class ReceiveJobTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A POP account checked with the others, keeping its password.
    Aco *Account(const std::string &name, const std::string &server, const std::string &user,
                 const std::string &password, bool apop, bool keep);
    // Starts the job as the menus do and runs the loop until its window has
    // closed; `onPass` runs on the main thread after every pass meanwhile.
    // False when the job did not end in time.
    bool Check(SInt16 mode, Aco *aco, const std::function<void()> &onPass = {});
    // Runs the loop until every job has ended; false when one did not in time.
    bool RunJobs(const std::function<void()> &onPass = {});
    // The messages of a mailbox (header and body as stored) in file order.
    std::vector<std::string> Stored(UInt16 mailboxId);
    std::vector<TocSmr *> Summaries(UInt16 mailboxId);
    // A filter rule appended to the list.
    Fil *Rule(SInt16 header, const std::string &pattern, UInt16 kind, UInt16 actions);
    // The status record of the account (NULL when none).
    Sts *Status(const Aco *aco);
    StsUdl *StatusEntry(const Aco *aco, const std::string &uid);
    // Sets a notice bit of the common account settings.
    void Notice(long bit, bool on);
    // The code of the last report since the test began, 0 for none.
    SInt16 LastReport() const;
    // The path of a file or folder in the test's spool folder.
    std::string SpoolPath(const std::string &name) const;

    std::string root_;
    AcoGbl gbl_{};
    AcoGbl *saved_ = nullptr;
    UInt32 reports_ = 0;
};

// The status records follow the account to another server.
void MoveStatus(Aco *aco, const std::string &server);
// The text with LF line ends made CR ones.
std::string CrLines(const std::string &text);
// What python3's email package reads from each message: one line per header
// (name, tab, the unfolded and decoded value as UTF-8 hex) and one for the
// body text with line ends made LF.  `stored`: the messages are as the store
// keeps them (in Shift_JIS, headers decoded).
std::vector<std::string> PythonHeaders(const std::vector<std::string> &messages, bool stored);
// The subjects of the messages still in a user's maildrop, in server order,
// as python3's poplib reads them; `login` as poplib_dump.py takes it.
std::vector<std::string> ServerSubjects(unsigned port, const std::string &user, const std::string &password,
                                        const std::string &login = "user");
