// The program tried as a new user tries it: the real executable under an X
// server (a private Xvfb, or the person's own display when
// TOVANO_E2E_DISPLAY names one, as scripts/e2e-watch.sh does), a Japanese
// set-up, an account from an Internet Config file, mail fetched from a
// private Dovecot, a reply sent to an aiosmtpd that keeps what it receives,
// then a quit and a second start.  Keys first, clicks only where no key
// serves.  Every wait polls a file or a peer.  Each step leaves a screenshot
// in the folder "e2e-run" of the build; the folder is removed when every
// step passed (unless TOVANO_E2E_KEEP is set), and otherwise keeps the
// screenshots and the peers' logs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "tests/platform/host/child_process.h"
#include "tests/program/program_session.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/common/required_tools.h"
#include "tests/common/files.h"

namespace fs = std::filesystem;

namespace {

std::string Script(const char *name) { return std::string(TOVANO_SOURCE_DIR) + "/tests/e2e/" + name; }

// How many of the run's messages a message file holds (their Message-ID
// fields; In-Reply-To and References name them too).
int IdsIn(const std::string &path)
{
    const std::string text = ReadAll(path);
    int n = 0;
    for (size_t at = 0; (at = text.find("Message-ID: <", at)) != std::string::npos; at++)
        n += text.compare(at + 15, 17, ".e2e@example.org>") == 0;
    return n;
}

// How many pixels of two PNG screenshots differ, as ImageMagick's compare
// counts them.
size_t ChangedPixels(const std::string &a, const std::string &b)
{
    std::string out;
    TestRun({"/usr/bin/compare", "-metric", "AE", a, b, "null:"}, &out);
    return size_t(std::strtoull(out.c_str(), nullptr, 10));
}

// What a blinking caret changes on the screen, in pixels.
constexpr size_t kCaret = 400;  // as tall as a picture beside it

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramSession::Options options;
        options.lang = "ja_JP.UTF-8";
        if (const char *d = std::getenv("TOVANO_E2E_DISPLAY"))
            options.display = d;
        if (const char *p = std::getenv("TOVANO_E2E_PAUSE_MS"))
            pauseMs_ = std::atoi(p);
        session_ = std::make_unique<ProgramSession>(options);
        REQUIRE_PRESENT(session_->missing());
        REQUIRE_TOOL("nkf", "compface", "xclip");
        REQUIRE_PYTHON_MODULE("PIL");
        // The mail goes over STLS and STARTTLS, to peers whose certificates
        // come from the tests' own authority.
        REQUIRE_PRESENT(TestAuthority::Get().ready() ? "" : TestAuthority::Get().error());
        TestAuthority::Get().Trust();
        REQUIRE_PRESENT(PrivateDovecot::Secure().running() ? "" : PrivateDovecot::Secure().error());
        runDir_ = std::string(TOVANO_BINARY_DIR) + "/tests/e2e/e2e-run";
        fs::remove_all(runDir_);
        fs::create_directories(runDir_);
        // The sanitizers' reports of the program go beside the screenshots.
        session_->reportInto(runDir_);
        mailDir_ = session_->other() + "/mail";
        fs::create_directories(mailDir_);
    }

    void TearDown() override
    {
        if (!session_ || !session_->missing().empty() || !session_->keepRun(runDir_, HasFailure()))
            return;
        // What the peers saw stays beside the screenshots.
        std::error_code ec;
        fs::copy_file(PrivateDovecot::Secure().log(), runDir_ + "/dovecot.log", fs::copy_options::overwrite_existing,
                      ec);
        if (sink_)
            fs::copy_file(sink_->record(), runDir_ + "/smtp-received.jsonl", fs::copy_options::overwrite_existing, ec);
        fs::copy(mailDir_, runDir_ + "/mail", fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        fs::copy(session_->spool(), runDir_ + "/spool", fs::copy_options::recursive, ec);
        std::cerr << "The screenshots and logs of the failed run are in " << runDir_ << "\n";
    }

    // A screenshot of the step; in a watched run, a pause to look at it.
    void Shot(const std::string &name)
    {
        EXPECT_TRUE(session_->screenshot(runDir_ + "/" + name + ".png")) << name;
        if (pauseMs_ > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs_));
    }

    // Presses the keys, waits for the screen to settle and takes the step's
    // screenshot; whether the screen settled.
    bool Step(const std::vector<std::string> &keys, const std::string &name)
    {
        for (const std::string &k : keys)
            session_->key(k);
        const bool settled = session_->settle(kCaret);
        Shot(name);
        return settled;
    }

    // Runs a python3 check script; its output goes to the log of the step.
    bool Check(const std::vector<std::string> &args, const std::string &step)
    {
        std::vector<std::string> argv{TestPython3(), Script("e2e_check.py")};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string out;
        const int status = TestRun(argv, &out);
        WriteAll(runDir_ + "/" + step + ".txt", out);
        EXPECT_EQ(status, 0) << step << ":\n" << out;
        return status == 0;
    }

    // The message files and drafts of the store (not the tables of
    // contents, which are written at quit), by path below the spool.
    std::vector<std::pair<std::string, std::string>> StoreFiles(const std::string &spool) const
    {
        std::vector<std::pair<std::string, std::string>> files;
        for (const char *folder : {"Mailbox", "Drafts"})
            for (auto &[name, bytes] : FolderFiles(spool + "/" + folder, {}))
                if (name.rfind("._", 0) != 0 && !name.ends_with(".toc"))
                    files.emplace_back(std::string(folder) + "/" + name, std::move(bytes));
        return files;
    }
    void CopyStore(const std::string &to) const
    {
        for (const auto &[name, bytes] : StoreFiles(session_->spool())) {
            fs::create_directories(fs::path(to + "/" + name).parent_path());
            WriteAll(to + "/" + name, bytes);
        }
    }

    // What a quit leaves: the resume records, the windows' places (the
    // mailbox file's resource fork), the Inbox's and the Draft's summaries
    // (Message-ID, or subject for a draft, to flags).
    struct Kept {
        std::vector<std::string> windows;
        std::string places;
        std::map<std::string, uint32_t> inbox, drafts;
    };
    Kept Keep()
    {
        Kept k;
        k.windows = session_->resumeRecords();
        k.places = ReadAll(session_->spool() + "/._Mbx");
        k.inbox = Summaries(Mailbox("_Inbox.toc"));
        k.drafts = Summaries(Mailbox("_Draft.toc"));
        return k;
    }
    std::map<std::string, uint32_t> Summaries(const std::string &toc)
    {
        std::string out;
        EXPECT_EQ(TestRun({TestPython3(), Script("e2e_check.py"), "dump", toc}, &out), 0) << out;
        std::map<std::string, uint32_t> rows;
        std::istringstream in(out);
        std::string id, subject;
        uint32_t flags;
        while (in >> id >> std::hex >> flags >> subject)
            rows[id == "-" ? subject : id] = flags;
        return rows;
    }

    std::string Mailbox(const std::string &name) const { return session_->spool() + "/Mailbox/" + name; }

    std::unique_ptr<ProgramSession> session_;
    std::unique_ptr<SmtpSink> sink_;
    std::string runDir_, mailDir_, user_;
    int pauseMs_ = 0;
};

TEST_F(EndToEnd, ReceivesShowsAnswersAndKeepsMail)
{
    ProgramSession &s = *session_;
    // The twenty messages, on the POP3 server of a new user.
    std::string out;
    ASSERT_EQ(TestRun({TestPython3(), Script("make_mail.py"), mailDir_}, &out), 0) << out;
    std::vector<std::string> messages;
    for (int i = 1; i <= 20; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "/%02d.eml", i);
        messages.push_back(ReadAll(mailDir_ + name));
        ASSERT_FALSE(messages.back().empty()) << name;
    }
    user_ = PrivateDovecot::Secure().NewUser("e2e", "e2e pass");
    ASSERT_TRUE(PrivateDovecot::Secure().Deliver(user_, messages));
    sink_ = std::make_unique<SmtpSink>(
        std::vector<std::string>{"--starttls", TestAuthority::Get().good(), TestAuthority::Get().key()});
    ASSERT_NE(sink_->port(), 0u);

    // The account, as the desktop's Internet settings give it.
    WriteAll(s.config() + "/internet-config",
             "[Home]\nEmail = reader@example.org\nRealName = Reader\nMailAccount = " + user_ + "@" +
                 PrivateDovecot::Secure().host() + ":" + std::to_string(PrivateDovecot::Secure().port()) +
                 "\nMailPassword = \"e2e pass\"\nSMTPHost = localhost:" + std::to_string(sink_->port()) + "\n");

    // Start, check mail: twenty rows.
    ASSERT_TRUE(s.start());
    Shot("01-started");
    s.key("ctrl+m");
    const std::string inbox = Mailbox("_Inbox");
    ASSERT_TRUE(WaitFor([&] { return IdsIn(inbox) == 20; }, 60)) << IdsIn(inbox) << " messages in " << inbox;
    // The table of contents on disk: a summary of each message with the
    // subject python3 decodes.
    ASSERT_TRUE(WaitFor(
        [&] {
            return TestRun({TestPython3(), Script("e2e_check.py"), "toc", inbox + ".toc", mailDir_}, nullptr) == 0;
        },
        30));
    Check({"toc", inbox + ".toc", mailDir_}, "02-table-of-contents");
    // Zoomed (Command-/), the window shows every row.
    ASSERT_TRUE(Step({"ctrl+slash"}, "02-checked"));

    // The message with the long Japanese subject, the fourth row, opened:
    // a row selected, up to the first row (the list stops there), three
    // rows down.
    s.key("Down");
    for (int i = 0; i < 20; i++)
        s.key("Up");
    for (int i = 0; i < 3; i++)
        s.key("Down");
    ASSERT_TRUE(Step({"Return"}, "03-japanese"));

    // The X-Face message (row 7) shows the face, the JPEG one (row 6) the
    // picture.  Closing the read window brings the folder window back.
    ASSERT_TRUE(Step({"ctrl+w", "Down", "Down", "Down", "Return"}, "04-face"));
    Check({"face", runDir_ + "/04-face.png"}, "04-face");
    ASSERT_TRUE(Step({"ctrl+w", "Up", "Return"}, "05-picture"));
    Check({"picture", runDir_ + "/05-picture.png"}, "05-picture");

    // A reply to the Japanese message (row 4) from the folder window.
    ASSERT_TRUE(Step({"ctrl+w", "Up", "Up", "ctrl+r"}, "06-reply"));

    // A line typed, its Japanese half pasted from the clipboard (no input
    // method runs here), then Send Now (Command-G).
    const std::string english = "Thank you for the note. ";
    const std::string japanese = "\xe3\x81\x82\xe3\x82\x8a\xe3\x81\x8c\xe3\x81\xa8\xe3\x81\x86\xe3\x81\x94"
                                 "\xe3\x81\x96\xe3\x81\x84\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82";  // arigatou
    const std::string clip = s.other() + "/clipboard.txt";
    WriteAll(clip, japanese);
    Child xclip;
    ASSERT_TRUE(xclip.start({"/usr/bin/xclip", "-quiet", "-selection", "clipboard", "-t", "UTF8_STRING", "-i", clip},
                            s.env(), false));
    ASSERT_TRUE(WaitFor(
        [&] {
            std::string held;
            return s.run({"/usr/bin/xclip", "-o", "-selection", "clipboard"}, &held) == 0 && held == japanese;
        },
        20));
    s.type(english);
    ASSERT_TRUE(Step({"ctrl+v", "Return"}, "07-typed"));
    s.key("ctrl+g");
    const bool arrived = WaitFor([&] { return !sink_->Messages().empty(); }, 60);
    ASSERT_TRUE(Step({}, "08-sent"));
    ASSERT_TRUE(arrived) << "nothing reached the SMTP server";
    const std::vector<SinkMessage> sent = sink_->Messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, std::vector<std::string>{"hanako@example.jp"});
    EXPECT_EQ(sent[0].tls, "yes") << "the reply went after STARTTLS";
    const std::string log = ReadAll(PrivateDovecot::Secure().log());
    const size_t login = log.find("Login: user=<" + user_ + ">");
    ASSERT_NE(login, std::string::npos) << "the check logged in";
    EXPECT_NE(log.substr(login, log.find('\n', login) - login).find(", TLS"), std::string::npos) << "over STLS";
    WriteAll(runDir_ + "/sent.eml", sent[0].data);
    Check({"reply", runDir_ + "/sent.eml", mailDir_ + "/04.eml", english + japanese}, "08-reply");

    // Quit (Command-Q) and start again: the folder windows come back where
    // they were, the messages, marks and the sent draft are kept, and the
    // message and draft files are those of before the quit, byte for byte.
    Shot("09-before-quit");
    const std::string before = s.other() + "/before";
    CopyStore(before);
    ASSERT_EQ(s.quitByCommandQ(), 0);
    const Kept first = Keep();
    // The marks as the session left them: read (rows 4, 6, 7), replied (4).
    ASSERT_EQ(first.inbox.size(), 20u);
    for (const auto &[id, flags] : first.inbox) {
        const int n = std::atoi(id.c_str());
        EXPECT_EQ((flags & 0x1) != 0, n != 4 && n != 6 && n != 7) << id << " unread";
        EXPECT_EQ((flags & 0x20) != 0, n == 4) << id << " replied";
    }
    ASSERT_EQ(first.drafts.size(), 1u) << "the sent draft";
    EXPECT_NE(first.drafts.begin()->second & 0x10, 0u) << "the draft is marked sent";
    // The Inbox's folder window; the Just Received window the check opened
    // behind it is never recorded, the read and compose windows are closed.
    EXPECT_EQ(first.windows, std::vector<std::string>{"1 4104 fffb"});

    ASSERT_TRUE(s.start());
    Shot("10-started-again");
    for (const auto &[name, bytes] : StoreFiles(before))
        EXPECT_EQ(TestRun({"/usr/bin/cmp", before + "/" + name, s.spool() + "/" + name}, nullptr), 0) << name;
    const size_t moved = ChangedPixels(runDir_ + "/09-before-quit.png", runDir_ + "/10-started-again.png");
    EXPECT_LT(moved, 20000u) << "pixels changed between the screen before the quit and after the start";
    ASSERT_EQ(s.quitByCommandQ(), 0);
    const Kept second = Keep();
    EXPECT_EQ(second.windows, first.windows) << "the folder windows reopened, and where they were";
    EXPECT_EQ(second.places, first.places);
    EXPECT_EQ(second.inbox, first.inbox);
    EXPECT_EQ(second.drafts, first.drafts);

    // The UTF-8 message (row 13): its row and read window show the Japanese
    // (the table's subject was checked above), and a reply to it goes out in
    // ISO-2022-JP with its lines quoted.
    ASSERT_TRUE(s.start());
    s.key("Down");
    for (int i = 0; i < 20; i++)
        s.key("Up");
    for (int i = 0; i < 12; i++)
        s.key("Down");
    ASSERT_TRUE(Step({}, "11-utf8-row"));
    ASSERT_TRUE(Step({"Return"}, "12-utf8-read"));
    ASSERT_TRUE(Step({"ctrl+w", "ctrl+r"}, "13-utf8-reply"));
    const std::string thanks = "Thanks for the minutes.";
    s.type(thanks);
    ASSERT_TRUE(Step({"Return"}, "14-utf8-typed"));
    s.key("ctrl+g");
    const bool answered = WaitFor([&] { return sink_->Messages().size() == 2; }, 60);
    ASSERT_TRUE(Step({}, "15-utf8-sent"));
    ASSERT_TRUE(answered) << "the reply to the UTF-8 message did not reach the SMTP server";
    WriteAll(runDir_ + "/sent-utf8.eml", sink_->Messages()[1].data);
    Check({"reply", runDir_ + "/sent-utf8.eml", mailDir_ + "/13.eml", thanks}, "15-utf8-reply");
    ASSERT_EQ(s.quitByCommandQ(), 0);
}

}  // namespace
