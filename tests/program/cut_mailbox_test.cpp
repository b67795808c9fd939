// A mailbox file cut while the program was closed (by another program, a
// crash, a backup put back), as a user meets it in the real program under a
// private Xvfb: the next start finds that the In mailbox's table of contents
// no longer fits its file and rebuilds it with the damaged table's note, the
// next message received is filed after what is left, and every row opens
// its own message: a reply to each, sent to the tests' aiosmtpd and read by
// python3, quotes the body of the message whose subject it answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "program_session.h"
#include "tests/common/required_tools.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"

namespace fs = std::filesystem;

namespace {

std::string Mail(const std::string &subject, int n)
{
    return "From: ann@example.org\nTo: joe@example.org\nSubject: " + subject + "\nMessage-ID: <" + std::to_string(n) +
           ".cut@example.org>\nDate: Mon, 14 Dec 2026 09:0" + std::to_string(n) + ":00 +0000\n\nBody of " + subject +
           ".\n";
}

// How many messages a message file of the store holds: its separator lines.
size_t Messages(const std::string &file)
{
    const std::string text = ReadAll(file);
    size_t count = text.rfind("From ", 0) == 0 ? 1 : 0;
    for (size_t at = 0; (at = text.find("\rFrom ", at)) != std::string::npos; at++)
        count++;
    return count;
}

class CutMailbox : public ::testing::Test {
protected:
    void SetUp() override
    {
        session_ = std::make_unique<ProgramSession>();
        REQUIRE_PRESENT(session_->missing());
        REQUIRE_TOOL(test_common::kSystemPython);
        REQUIRE_PRESENT(PrivateDovecot::Get().running() ? "" : PrivateDovecot::Get().error());
        runDir_ = std::string(TOVANO_BINARY_DIR) + "/tests/program/cut-run";
        fs::remove_all(runDir_);
        fs::create_directories(runDir_);
        session_->reportInto(runDir_);
        sink_ = std::make_unique<SmtpSink>();
        ASSERT_NE(sink_->port(), 0u);
    }
    void TearDown() override
    {
        if (session_ && session_->missing().empty() && session_->keepRun(runDir_, HasFailure())) {
            std::error_code ec;
            fs::copy(session_->spool(), runDir_ + "/spool", fs::copy_options::recursive, ec);
            std::cerr << "The screenshots and the store of the failed run are in " << runDir_ << "\n";
        }
    }
    bool Step(const std::string &name)
    {
        const bool settled = session_->settle(64);
        EXPECT_TRUE(session_->screenshot(runDir_ + "/" + name + ".png")) << name;
        return settled;
    }
    std::unique_ptr<ProgramSession> session_;
    std::unique_ptr<SmtpSink> sink_;
    std::string runDir_;
};

}  // namespace

TEST_F(CutMailbox, EveryRowOpensItsOwnMessageAfterTheFileWasCut)
{
    ProgramSession &s = *session_;
    const std::string user = PrivateDovecot::Get().NewUser("cut", "cut pass");
    ASSERT_TRUE(PrivateDovecot::Get().Deliver(user, {Mail("One", 1), Mail("Two", 2), Mail("Three", 3)}));
    WriteAll(s.config() + "/internet-config",
             "[Home]\nEmail = joe@example.org\nRealName = Joe Bloggs\nMailAccount = " + user + "@127.0.0.1:" +
                 std::to_string(PrivateDovecot::Get().port()) + "\nMailPassword = \"cut pass\"\nSMTPHost = 127.0.0.1:" +
                 std::to_string(sink_->port()) + "\n");
    const std::string inbox = s.spool() + "/Mailbox/_Inbox";

    // Three messages received, then a quit that saves the table.
    ASSERT_TRUE(s.start());
    s.key("ctrl+m");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(inbox) && Messages(inbox) == 3; }, 60)) << Messages(inbox);
    ASSERT_TRUE(Step("01-three"));
    ASSERT_EQ(s.quitByCommandQ(), 0);

    // The last message cut off the file while the program is closed, and a
    // fourth message waiting on the server.
    std::string text = ReadAll(inbox);
    const size_t last = text.rfind("\rFrom ");
    ASSERT_NE(last, std::string::npos);
    text.resize(last + 1);
    WriteAll(inbox, text);
    ASSERT_TRUE(PrivateDovecot::Get().Deliver(user, {Mail("Four", 4)}));

    // The start tells of the rebuilt table; the check files the fourth.
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(Step("02-started"));
    const std::vector<std::string> alerts = s.alerts();
    EXPECT_TRUE(std::any_of(alerts.begin(), alerts.end(),
                            [](const std::string &a) { return a.find("table of contents") != std::string::npos; }))
        << s.errors();
    s.key("Return");  // the note closed
    s.key("ctrl+m");
    ASSERT_TRUE(WaitFor([&] { return Messages(inbox) == 3; }, 60)) << Messages(inbox);
    ASSERT_TRUE(Step("03-checked"));

    // Every row answered: the first row selected, then each in turn.
    s.key("Down");
    for (int i = 0; i < 6; i++)
        s.key("Up");
    for (size_t row = 0; row < 3; row++) {
        if (row > 0)
            s.key("Down");
        ASSERT_TRUE(Step("04-row-" + std::to_string(row)));
        s.key("ctrl+r");
        ASSERT_TRUE(Step("05-reply-" + std::to_string(row)));
        s.key("ctrl+g");
        ASSERT_TRUE(WaitFor([&] { return sink_->Messages().size() == row + 1; }, 60)) << "reply " << row;
        ASSERT_TRUE(Step("06-sent-" + std::to_string(row)));
    }
    fs::create_directories(s.other());
    std::vector<std::string> answered;
    for (const SinkMessage &m : sink_->Messages()) {
        ReadMail read;
        ASSERT_TRUE(MailRead(m.data, s.other(), &read)) << read["error"];
        const std::string subject = read["header Subject"];
        ASSERT_EQ(subject.rfind("Re: ", 0), 0u) << subject;
        const std::string of = subject.substr(4);
        answered.push_back(of);
        const std::string body = read["0 text"];
        EXPECT_NE(body.find("Body of " + of + "."), std::string::npos) << "the reply to " << of << " quotes:\n" << body;
        for (const char *other : {"One", "Two", "Three", "Four"})
            if (of != other) {
                EXPECT_EQ(body.find(std::string("Body of ") + other + "."), std::string::npos)
                    << "the reply to " << of << " quotes " << other;
            }
    }
    std::sort(answered.begin(), answered.end());
    EXPECT_EQ(answered, (std::vector<std::string>{"Four", "One", "Two"}));
    EXPECT_EQ(s.quitByCommandQ(), 0);
    EXPECT_EQ(s.reports(), std::vector<std::string>{});
}
