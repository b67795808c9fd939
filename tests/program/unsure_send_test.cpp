// A queued message that the server took whole and then closed on without a
// reply, as a user meets it in the real program (the sanitized build under
// a private Xvfb, mail checked at the tests' private Dovecot, sent through
// aiosmtpd scripted to fail that way once): its row in the Draft window
// shows that it may have arrived, after a restart too, the checks after it
// never send it, and sent again by hand it arrives under its first
// Message-ID and the mark goes.  The rows' icons are read from the screen,
// the summaries from the Draft mailbox's table of contents by python3.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "program_session.h"
#include "tests/common/required_tools.h"
#include "tests/scratch_folder.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"

namespace fs = std::filesystem;

namespace {

// The screen's places of the Draft window as it opens cascaded from In.
constexpr int kRowTop = 123;  // its first row (16 pixels a row)
constexpr int kRowHeight = 16;
constexpr int kStatusLeft = 30;  // the status column holding the row's icon
constexpr int kStatusWidth = 14;
constexpr int kSendButtonH = 262, kSendButtonV = 82;

// The subjects of the Draft mailbox's summaries with their flags, as
// python3 reads the table of contents the program wrote.
std::map<std::string, uint32_t> DraftFlags(const std::string &spool)
{
    std::string out;
    EXPECT_EQ(TestRun({test_common::kSystemPython, std::string(TOVANO_SOURCE_DIR) + "/tests/e2e/e2e_check.py",
                       "dump", spool + "/Mailbox/_Draft.toc"},
                      &out),
              0)
        << out;
    std::map<std::string, uint32_t> flags;
    std::istringstream lines(out);
    for (std::string id, hexFlags, hexSubject; lines >> id >> hexFlags >> hexSubject;) {
        std::string subject;
        for (size_t i = 0; hexSubject != "-" && i + 1 < hexSubject.size(); i += 2)
            subject.push_back(char(std::stoi(hexSubject.substr(i, 2), nullptr, 16)));
        flags[subject] = uint32_t(std::stoul(hexFlags, nullptr, 16));
    }
    return flags;
}

class UnsureSend : public ::testing::Test {
protected:
    void SetUp() override
    {
        session_ = std::make_unique<ProgramSession>();
        REQUIRE_PRESENT(session_->missing());
        REQUIRE_PRESENT(PrivateDovecot::Get().running() ? "" : PrivateDovecot::Get().error());
        runDir_ = std::string(TOVANO_BINARY_DIR) + "/tests/program/unsure-run-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(runDir_);
        fs::create_directories(runDir_);
        session_->reportInto(runDir_);
        sink_ = std::make_unique<SmtpSink>(std::vector<std::string>{"--data-fault", "cut-kept"});
        ASSERT_NE(sink_->port(), 0u);
        const std::string user = PrivateDovecot::Get().NewUser("unsure", "unsure pass");
        WriteAll(session_->config() + "/internet-config",
                 "[Home]\nEmail = joe@example.org\nRealName = Joe Bloggs\nMailAccount = " + user + "@127.0.0.1:" +
                     std::to_string(PrivateDovecot::Get().port()) +
                     "\nMailPassword = \"unsure pass\"\nSMTPHost = 127.0.0.1:" + std::to_string(sink_->port()) + "\n");
    }
    void TearDown() override
    {
        if (!session_ || !session_->missing().empty() || !session_->keepRun(runDir_, HasFailure()))
            return;
        std::error_code ec;
        fs::copy(session_->spool(), runDir_ + "/spool", fs::copy_options::recursive, ec);
        std::cerr << "The screenshots and the store of the failed run are in " << runDir_ << "\n";
    }

    // A new message typed into a new compose window: To, Subject and a line
    // of body text.
    void Compose(const std::string &to, const std::string &subject, const std::string &body)
    {
        ProgramSession &s = *session_;
        s.key("ctrl+n");
        ASSERT_TRUE(s.settle(kE2eBlink));
        s.type(to);
        s.key("Tab");
        s.key("Tab");
        s.type(subject);
        s.press({{300, 220}});  // into the body
        s.type(body);
    }
    bool Step(const std::string &name)
    {
        const bool settled = session_->settle(kE2eBlink);
        EXPECT_TRUE(session_->screenshot(runDir_ + "/" + name + ".png")) << name;
        return settled;
    }
    // The pixels of the status column of the Draft window's row (0 the
    // first) that are plainly red, as the mark's question mark is.
    int RedInRow(int row)
    {
        const std::string rgb = session_->pixels(kStatusLeft, kRowTop + row * kRowHeight, kStatusWidth, kRowHeight);
        EXPECT_FALSE(rgb.empty());
        int red = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            if (uint8_t(rgb[i]) > 140 && uint8_t(rgb[i + 1]) < 90 && uint8_t(rgb[i + 2]) < 90)
                red++;
        return red;
    }
    std::string StatusColumn(int row)
    {
        return session_->pixels(kStatusLeft, kRowTop + row * kRowHeight, kStatusWidth, kRowHeight);
    }
    // The Subject and Message-ID of a message the server kept.
    std::pair<std::string, std::string> SubjectAndId(const SinkMessage &m)
    {
        ScratchFolder dir{"tovano-unsure-read"};
        ReadMail mail;
        EXPECT_TRUE(MailRead(m.data, dir.path(), &mail)) << mail["error"];
        return {mail["header Subject"], mail["header Message-ID"]};
    }
    // How many notes said that no new mail came: one for each check ended.
    size_t ChecksEnded()
    {
        size_t n = 0;
        for (const std::string &text : session_->alerts())
            n += text.find("no new mail") != std::string::npos ? 1 : 0;
        return n;
    }
    // Mail checked to its end (the queue goes after it); then the note
    // that no mail came closed.
    void CheckMail(const std::string &step)
    {
        const size_t ended = ChecksEnded();
        session_->key("ctrl+m");
        ASSERT_TRUE(WaitFor([&] { return ChecksEnded() > ended; }, 60)) << "the check did not end";
        ASSERT_TRUE(Step(step));
        session_->key("Return");
        ASSERT_TRUE(Step(step + "-closed"));
    }

    static constexpr size_t kE2eBlink = 64;
    std::unique_ptr<ProgramSession> session_;
    std::unique_ptr<SmtpSink> sink_;
    std::string runDir_;
};

TEST_F(UnsureSend, AMessageThatMayHaveArrivedIsMarkedInTheDraftListUntilSentByHand)
{
    ProgramSession &s = *session_;
    ASSERT_TRUE(s.start());
    // The message queued, then a draft only saved, to compare rows with.
    Compose("bob@example.org", "Maybe arrived", "Sent once.");
    s.key("shift+ctrl+g");
    ASSERT_TRUE(Step("00-queued"));
    Compose("cat@example.org", "Only saved", "Never sent.");
    s.key("ctrl+s");
    ASSERT_TRUE(Step("01-saved"));
    s.key("ctrl+w");
    ASSERT_TRUE(Step("02-drafts"));

    // A check sends the queue: the server keeps the message and closes
    // without a reply; the caution says it may have arrived.
    auto cautioned = [&] {
        const std::vector<std::string> alerts = s.alerts();
        return std::count_if(alerts.begin(), alerts.end(), [](const std::string &text) {
            return text.find("may have arrived") != std::string::npos;
        });
    };
    const size_t ended = ChecksEnded();
    s.key("ctrl+m");
    ASSERT_TRUE(WaitFor([&] { return ChecksEnded() > ended && cautioned() == 1; }, 60))
        << "the check and its send did not end with the caution";
    ASSERT_TRUE(Step("03-caution"));
    ASSERT_EQ(sink_->Messages().size(), 1u) << "the server kept the message it took whole";
    s.key("Return");
    ASSERT_TRUE(Step("04-caution-closed"));
    s.key("Return");
    ASSERT_TRUE(Step("05-note-closed"));
    const auto [firstSubject, firstId] = SubjectAndId(sink_->Messages()[0]);
    EXPECT_EQ(firstSubject, "Maybe arrived");
    ASSERT_FALSE(firstId.empty());

    // The next check sends nothing.
    CheckMail("06-checked-again");
    s.key("ctrl+d");
    ASSERT_TRUE(Step("07-draft-window"));
    EXPECT_EQ(sink_->Messages().size(), 1u) << "sent again by itself";
    // The row shows the mark; the saved draft's row does not.
    EXPECT_GT(RedInRow(0), 6) << "no mark on the row of the message that may have arrived";
    EXPECT_EQ(RedInRow(1), 0);
    EXPECT_TRUE(StatusColumn(0) != StatusColumn(1)) << "drawn as any unsent draft";
    ASSERT_EQ(s.quitByCommandQ(), 0);
    std::map<std::string, uint32_t> flags = DraftFlags(s.spool());
    ASSERT_EQ(flags.count("Maybe arrived"), 1u);
    EXPECT_EQ(flags["Maybe arrived"] & 0x310u, 0x100u) << std::hex << flags["Maybe arrived"];
    EXPECT_EQ(flags["Only saved"] & 0x310u, 0u) << std::hex << flags["Only saved"];

    // After a restart the row still shows it.
    ASSERT_TRUE(s.start());
    CheckMail("08-restarted-checked");
    s.key("ctrl+d");
    ASSERT_TRUE(Step("09-draft-window-again"));
    EXPECT_EQ(sink_->Messages().size(), 1u) << "sent again by itself after the restart";
    EXPECT_GT(RedInRow(0), 6) << "the mark did not survive the restart";
    EXPECT_EQ(RedInRow(1), 0);

    // Selected and sent by hand: the server's 250 takes it, under its
    // first Message-ID, and the mark gives way to the sent tick.
    s.press({{150, kRowTop + kRowHeight / 2}});
    ASSERT_TRUE(Step("10-selected"));
    s.press({{kSendButtonH, kSendButtonV}});
    ASSERT_TRUE(WaitFor([&] { return sink_->Messages().size() == 2; }, 60)) << "the send by hand did not arrive";
    ASSERT_TRUE(Step("11-sent-by-hand"));
    EXPECT_EQ(SubjectAndId(sink_->Messages()[1]), std::make_pair(std::string("Maybe arrived"), firstId));
    EXPECT_EQ(RedInRow(0), 0) << "the mark stayed after the send";
    ASSERT_EQ(s.quitByCommandQ(), 0);
    flags = DraftFlags(s.spool());
    EXPECT_EQ(flags["Maybe arrived"] & 0x310u, 0x10u) << std::hex << flags["Maybe arrived"];
    EXPECT_EQ(sink_->Messages().size(), 2u);
    EXPECT_EQ(s.reports(), std::vector<std::string>{});
}

}  // namespace
