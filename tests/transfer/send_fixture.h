// A store of its own for each test of the send job, the drafts-to-normal
// job, the compose and template commands: spool, system mailboxes and their
// tables, one sending account, one signature, the job frame's savers and
// hooks; drafts written as the compose window saves them, the jobs run
// through their front ends with the window loop turning, and the stored
// messages read back by python3's mailbox module.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/windows/windows.h"
#include "store/accounts.h"
#include "store/composed_documents.h"
#include "store/mailboxes.h"
#include "store/settings_lists.h"
#include "store/tables_of_contents.h"
#include "store/templates.h"
#include "tests/transfer/smtp_account.h"

class SmtpSink;

// A message as python3's mailbox module reads it from a message file: its
// header fields (name to decoded value) and its body text.
struct StoredMail {
    std::map<std::string, std::string> headers;
    std::string body;
};

// A draft saved as the compose window saves one, in the Draft mailbox: To,
// Subject and the body, the From line of `account`; `flags` added to its
// summary's.  `stamp` keeps drafts made in one tick apart.
struct DraftSpec {
    std::string to, subject, body;
    UInt32 flags = 0;
    UInt32 replyTo = 0;  // summary id answered
    UInt16 fromMbx = 0;  // mailbox written from
};
TocSmr *MakeDraft(const DraftSpec &spec, Aco *account, UInt32 *stamp);

class SendStoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The table of a system mailbox.
    Toc *Table(UInt16 id);
    // A new user mailbox of that name with its (empty) table.
    Mbx *UserMailbox(const std::string &name);
    // A draft from the test's account.
    TocSmr *Draft(const DraftSpec &spec) { return MakeDraft(spec, account_->aco(), &stamp_); }
    // A stored message of the Inbox with a summary id and `flags`.
    TocSmr *InboxMessage(const std::string &message, UInt32 flags);
    // Runs the window loop until no job runs; false when one outlives the
    // bound.  `onPass` runs after each pass.
    bool RunJobs(const std::function<void()> &onPass = {});
    // The message file of a mailbox (or any file of "Mailbox") as python3's
    // mailbox module reads it once CR is made LF.
    std::vector<StoredMail> ReadMailbox(const Mbx *mbx);
    std::vector<StoredMail> ReadMailboxFile(const std::string &name);
    std::string MailboxPath(const std::string &name) const;
    std::string MessageFileName(const Mbx *mbx) const;
    // The draft summaries of the Draft mailbox, in row order.
    std::vector<TocSmr *> Drafts();
    // Runs the window loop until every posted event has been handled.
    static void Pump();
    // A menu command as the menu bar hands it to the window, the menus
    // brought in line with the window first (as a click on the bar does).
    static void MenuCommand(WindowRef w, UInt32 command);
    // The front-most window of the kind; NULL when none.
    static WindowRef FrontOfKind(SInt16 kind);
    // Clicks into a compose window's field (through the fields' own
    // activation) and types the text as an input method delivers it.
    static void TypeInto(WindowRef w, WegEmt *field, const std::string &utf8);
    // The text a field holds, in its own script's bytes.
    static std::string FieldText(const WegEmt *e);

    // What the program's start-up installs for the windows a test drives
    // beyond the compose window: the send job and compose command behind
    // the shell's, and what the read window needs (the header names, its
    // fonts, its placards' handlers, the remembered places).
    void WindowStartUp();
    // The English set-up or the Japanese one, the Latin-1 tables loaded as
    // the program's start loads them; TearDown puts the set-up of the test
    // program's locale back.
    void SetUpAs(bool japanese);
    // The folder window of the Inbox (or of the mailbox `mailbox`) with only
    // the message's row selected.
    WindowRef FolderWith(const TocSmr *smr, UInt16 mailbox = kMbxIdnInbox);
    // The message opened in its read window from that folder window (its
    // row selected, File > Open).
    WindowRef Reader(const TocSmr *smr, UInt16 mailbox = kMbxIdnInbox);
    // The compose window of a Message menu command (Reply, Forward, ...)
    // given to the message's read window.
    WindowRef MessageCommand(const TocSmr *smr, UInt32 item, UInt16 mailbox = kMbxIdnInbox);
    // Message > Send Now in the window, the jobs run; what the server
    // received (empty when it received nothing new).
    std::string SendNow(WindowRef w, SmtpSink &sink);

    // The code of the last report since the test began (0: none).
    SInt16 LastReport() const;
    UInt32 Reports() const;

    std::string root_;
    std::unique_ptr<SmtpAccount> account_;
    SigGbl sig_{};
    SigGbl *savedSig_ = nullptr;
    UInt32 reports_ = 0;
    UInt32 stamp_ = 0;
    UInt16 savedCharset_ = 0;
    bool setUpChosen_ = false;
};

// A send test run in the English set-up (false) and the Japanese one (true),
// with the templates and the windows' start-up installed.
class SendWindowsTest : public SendStoreTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        SendStoreTest::SetUp();
        SetUpAs(GetParam());
        ASSERT_EQ(FleTepInt(), 0);
        WindowStartUp();
    }
};
