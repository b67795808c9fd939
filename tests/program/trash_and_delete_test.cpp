// Messages trashed and deleted as a user does it in the real program, the
// sanitized build under a private Xvfb: a sent draft trashed from the Draft
// window, and drafts and received mail trashed and deleted while every
// window that can list them is open (folder windows of the mailboxes and of
// Entire, Just Received and Unread, compose and read windows).  What the
// store holds afterwards is read back by python3; a report of the
// sanitizers fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "program_session.h"
#include "tests/common/required_tools.h"
#include "tests/transfer/pop3_servers.h"

namespace fs = std::filesystem;

namespace {

// The subjects of the messages of a message file, as python3's mailbox
// module reads them, in file order; {"<missing>"} when the file is absent.
std::vector<std::string> Subjects(const std::string &file)
{
    if (!fs::exists(file))
        return {"<missing>"};
    std::string out;
    const int status = TestRun(
        {test_common::kSystemPython, std::string(TOVANO_SOURCE_DIR) + "/tests/transfer/mbox_read.py", file}, &out);
    EXPECT_EQ(status, 0) << out;
    std::vector<std::string> subjects;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("header Subject\t", 0) == 0) {
            std::string text;
            const std::string hex = line.substr(15);
            for (size_t i = 0; i + 1 < hex.size(); i += 2)
                text.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
            subjects.push_back(text);
        }
    return subjects;
}

// The draft documents left in the store.
std::vector<std::string> DraftFiles(const std::string &spool)
{
    std::vector<std::string> names;
    for (auto &[name, bytes] : FolderFiles(spool + "/Drafts", {}))
        if (name.rfind("._", 0) != 0)
            names.push_back(name);
    return names;
}

class TrashAndDelete : public ::testing::Test {
protected:
    void SetUp() override
    {
        session_ = std::make_unique<ProgramSession>();
        REQUIRE_PRESENT(session_->missing());
        runDir_ = std::string(TOVANO_BINARY_DIR) + "/tests/program/trash-run-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(runDir_);
        fs::create_directories(runDir_);
        session_->reportInto(runDir_);
        sink_ = std::make_unique<SmtpSink>();
        ASSERT_NE(sink_->port(), 0u);
    }
    void TearDown() override
    {
        if (!session_ || !session_->missing().empty() || !session_->keepRun(runDir_, HasFailure()))
            return;
        std::error_code ec;
        fs::copy(session_->spool(), runDir_ + "/spool", fs::copy_options::recursive, ec);
        std::cerr << "The screenshots and the store of the failed run are in " << runDir_ << "\n";
    }

    // The account: mail from `pop` (none: a port nobody listens on), mail
    // out through the test's aiosmtpd.
    void Account(const std::string &user, const std::string &password, unsigned pop)
    {
        WriteAll(session_->config() + "/internet-config",
                 "[Home]\nEmail = joe@example.org\nRealName = Joe Bloggs\nMailAccount = " + user + "@127.0.0.1:" +
                     std::to_string(pop) + "\nMailPassword = \"" + password + "\"\nSMTPHost = 127.0.0.1:" +
                     std::to_string(sink_->port()) + "\n");
    }
    // A new message typed into a new compose window: To, Subject and a line
    // of body text; the window stays open.
    void Compose(const std::string &to, const std::string &subject, const std::string &body)
    {
        session_->key("ctrl+n");
        ASSERT_TRUE(session_->settle(64));
        session_->type(to);
        session_->key("Tab");
        session_->key("Tab");
        session_->type(subject);
        session_->press({{300, 220}});  // into the body of the first compose window
        session_->type(body);
    }
    // Waits for the screen to settle and keeps a screenshot of the step.
    bool Step(const std::string &name)
    {
        const bool settled = session_->settle(64);
        EXPECT_TRUE(session_->screenshot(runDir_ + "/" + name + ".png")) << name;
        return settled;
    }
    std::string Mailbox(const std::string &name) const { return session_->spool() + "/Mailbox/" + name; }

    std::unique_ptr<ProgramSession> session_;
    std::unique_ptr<SmtpSink> sink_;
    std::string runDir_;
};

TEST_F(TrashAndDelete, ASentDraftTrashedFromTheDraftWindow)
{
    ProgramSession &s = *session_;
    Account("joe", "joe pass", TestFreePort());
    ASSERT_TRUE(s.start());
    Compose("bob@example.org", "Hello one", "First body");
    ASSERT_TRUE(Step("00-typed"));
    s.key("ctrl+g");
    ASSERT_TRUE(WaitFor([&] { return !sink_->Messages().empty(); }, 60)) << "nothing reached the SMTP server";
    ASSERT_TRUE(Step("01-sent"));
    // The Draft window, cascaded from In: its one row selected by a click,
    // then its Trash button.
    s.key("ctrl+d");
    ASSERT_TRUE(Step("02-draft-window"));
    s.press({{130, 131}});
    ASSERT_TRUE(Step("03-selected"));
    s.press({{100, 84}});
    ASSERT_TRUE(WaitFor([&] { return Subjects(Mailbox("_Trash")) == std::vector<std::string>{"Hello one"}; }, 30))
        << "the sent draft, once, in the Trash";
    ASSERT_TRUE(Step("04-trashed"));
    ASSERT_TRUE(s.running()) << "the program ended";
    EXPECT_TRUE(DraftFiles(s.spool()).empty());
    // The row is gone: a second press on Trash finds nothing to convert and
    // opens no caution.
    s.press({{130, 131}});
    s.press({{100, 84}});
    ASSERT_TRUE(Step("05-again"));
    EXPECT_EQ(Subjects(Mailbox("_Trash")), std::vector<std::string>{"Hello one"});
    EXPECT_EQ(s.quitByCommandQ(), 0);
    EXPECT_EQ(s.reports(), std::vector<std::string>{});
}

// A filter rule of the store's "Fil" file, as python3's struct packs it:
// messages whose subject holds `pattern` go to the Trash as they arrive.
void TrashFilter(const std::string &file, const std::string &pattern)
{
    const std::string script = "import struct, sys\n"
                               "p = sys.argv[2].encode()\n"
                               "rule = struct.pack('>Bh64sHh64sHHHII24sH', 0, 3, bytes([len(p)]) + p, 0, 0, b'', 0,\n"
                               "                   0x0800, 0, 0, 0, b'', 0)\n"
                               "assert len(rule) == 175\n"
                               "open(sys.argv[1], 'wb').write(struct.pack('>II', 3, 1) + rule)\n";
    std::string out;
    ASSERT_EQ(TestRun({test_common::kSystemPython, "-c", script, file, pattern}, &out), 0) << out;
}

std::string Mail(const std::string &from, const std::string &subject, int n)
{
    return "From: " + from + "\nTo: joe@example.org\nSubject: " + subject + "\nMessage-ID: <" + std::to_string(n) +
           ".trash@example.org>\nDate: Mon, 14 Dec 2026 09:0" + std::to_string(n) + ":00 +0000\n\nText " +
           std::to_string(n) + ".\n";
}

TEST_F(TrashAndDelete, DraftsAndReceivedMailLeaveEveryWindowThatListsThem)
{
    ProgramSession &s = *session_;
    REQUIRE_PRESENT(PrivateDovecot::Get().running() ? "" : PrivateDovecot::Get().error());
    const std::string user = PrivateDovecot::Get().NewUser("trash", "trash pass");
    ASSERT_TRUE(PrivateDovecot::Get().Deliver(
        user, {Mail("ann@example.org", "Keep one", 1), Mail("bob@example.org", "Bin one", 2),
               Mail("cat@example.org", "Keep two", 3), Mail("dan@example.org", "Bin two", 4)}));
    Account(user, "trash pass", PrivateDovecot::Get().port());
    // The store's folder made ahead of the first start, with the rule that
    // sends "Bin" mail to the Trash.
    fs::create_directories(s.spool());
    TrashFilter(s.spool() + "/Fil", "Bin");
    ASSERT_TRUE(s.start());

    // Mail checked: two messages in In, two in the Trash; the Just Received
    // window lists all four.
    s.key("ctrl+m");
    ASSERT_TRUE(WaitFor(
        [&] {
            return Subjects(Mailbox("_Inbox")).size() == 2 && Subjects(Mailbox("_Trash")).size() == 2;
        },
        60));
    ASSERT_TRUE(Step("01-checked"));

    // Two drafts: one sent, one saved and closed.
    Compose("bob@example.org", "Draft sent", "Sent body");
    s.key("ctrl+g");
    ASSERT_TRUE(WaitFor([&] { return sink_->Messages().size() == 1; }, 60)) << "nothing reached the SMTP server";
    Compose("cat@example.org", "Draft kept", "Kept body");
    s.key("ctrl+s");
    ASSERT_TRUE(Step("02-saved"));
    s.key("ctrl+w");
    ASSERT_TRUE(Step("03-drafts"));

    // The Draft window; the kept draft opened in its compose window, then
    // both drafts selected and trashed from the Draft window.
    s.key("ctrl+d");
    ASSERT_TRUE(Step("04-draft-window"));
    s.press({{150, 164}});
    s.key("Return");
    ASSERT_TRUE(Step("05-kept-draft-open"));
    s.key("ctrl+d");
    s.press({{150, 148}});
    s.key("ctrl+a");
    ASSERT_TRUE(Step("06-drafts-selected"));
    s.press({{120, 102}});
    ASSERT_TRUE(WaitFor([&] { return Subjects(Mailbox("_Trash")).size() == 4; }, 30))
        << "the two drafts joined the two received messages in the Trash";
    ASSERT_TRUE(Step("07-drafts-trashed"));
    ASSERT_TRUE(s.running()) << "the program ended";

    // The folder windows of Entire, Unread and the Trash, the Trash in front.
    s.key("ctrl+e");
    s.key("ctrl+u");
    s.key("ctrl+t");
    ASSERT_TRUE(Step("08-windows"));
    // Read windows on a received message and on a trashed draft.
    s.press({{200, 202}});
    s.key("Return");
    ASSERT_TRUE(Step("09-read-received"));
    s.key("ctrl+t");
    s.press({{200, 234}});
    s.key("Return");
    ASSERT_TRUE(Step("10-read-draft"));

    // Special, Empty Trash, and OK to its question: the four messages are
    // deleted for good while the read windows and the folder windows of the
    // Trash, Entire, Unread and Just Received show them.
    s.press({{324, 9}, {360, 31}});
    ASSERT_TRUE(Step("11-empty-trash"));
    s.key("Return");
    ASSERT_TRUE(WaitFor([&] { return !fs::exists(Mailbox("_Trash")); }, 30)) << "the Trash's message file stays";
    ASSERT_TRUE(Step("12-emptied"));
    ASSERT_TRUE(s.running()) << "the program ended";
    // Every window draws again without them.
    s.key("ctrl+e");
    ASSERT_TRUE(Step("13-entire"));
    s.key("ctrl+u");
    ASSERT_TRUE(Step("14-unread"));
    ASSERT_EQ(s.quitByCommandQ(), 0);

    // The store as python3 reads it: the two kept messages in In, once each;
    // no draft, no Trash.
    EXPECT_EQ(Subjects(Mailbox("_Inbox")), (std::vector<std::string>{"Keep one", "Keep two"}));
    EXPECT_EQ(Subjects(Mailbox("_Trash")), std::vector<std::string>{"<missing>"});
    EXPECT_TRUE(DraftFiles(s.spool()).empty());
    std::string rows;
    for (const char *toc : {"_Inbox.toc", "_Trash.toc", "_Draft.toc"}) {
        std::string out;
        EXPECT_EQ(TestRun({test_common::kSystemPython, std::string(TOVANO_SOURCE_DIR) + "/tests/e2e/e2e_check.py",
                           "dump", Mailbox(toc)},
                          &out),
                  0)
            << toc << out;
        rows += std::string(toc) + ":" + std::to_string(std::count(out.begin(), out.end(), '\n')) + " ";
    }
    EXPECT_EQ(rows, "_Inbox.toc:2 _Trash.toc:0 _Draft.toc:0 ");
    EXPECT_EQ(sink_->Messages().size(), 1u);
    EXPECT_EQ(s.reports(), std::vector<std::string>{});
}

}  // namespace
