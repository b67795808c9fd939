/*
 * Drives the real program for the end-to-end tests and gathers the evidence they judge it by.
 * Begin() prepares the session and folders, MadeMail() and StartPeers() supply mail and servers,
 * and WriteAccount() joins the two, so they run in that order. Step() and Check() then work the
 * screen and run the python3 scripts, leaving their results in the run's folder. CopyStore() and
 * Keep() take what ExpectStoreKept() or a later Keep() is compared with across a restart.
 */
#include "tests/e2e/e2e_run.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

std::string E2eScript(const char *name) { return std::string(TOVANO_SOURCE_DIR) + "/tests/e2e/" + name; }

int E2eIdsIn(const std::string &path)
{
    const std::string text = ReadAll(path);
    int n = 0;
    for (size_t at = 0; (at = text.find("Message-ID: <", at)) != std::string::npos; at++)
        n += text.compare(at + 15, 17, ".e2e@example.org>") == 0;
    return n;
}

size_t E2eChangedPixels(const std::string &a, const std::string &b)
{
    std::string out;
    // The exit status is left unread because compare also exits nonzero when the pictures merely
    // differ.
    TestRun({"/usr/bin/compare", "-metric", "AE", a, b, "null:"}, &out);
    return size_t(std::strtoull(out.c_str(), nullptr, 10));
}

// Returns the first reason the run cannot go on. Later members rely on what is set up here, so a
// test calls nothing else after a non-empty answer.
std::string E2eRun::Begin(const std::string &lang, const std::string &run)
{
    ProgramSession::Options options;
    options.lang = lang;
    if (const char *d = std::getenv("TOVANO_E2E_DISPLAY"))
        options.display = d;
    if (const char *p = std::getenv("TOVANO_E2E_PAUSE_MS"))
        pauseMs_ = std::atoi(p);
    session_ = std::make_unique<ProgramSession>(options);
    if (!session_->missing().empty())
        return session_->missing();
    // The mail goes over STLS and STARTTLS, to peers whose certificates come
    // from the tests' own authority.
    if (!TestAuthority::Get().ready())
        return TestAuthority::Get().error();
    TestAuthority::Get().Trust();
    if (!PrivateDovecot::Secure().running())
        return PrivateDovecot::Secure().error();
    // Set only once every check above has passed: an empty runDir_ tells TearDown() that there is
    // nothing to keep.
    runDir_ = std::string(TOVANO_BINARY_DIR) + "/tests/e2e/" + run;
    // Clears what an earlier run left, so each file found here later belongs to this one.
    fs::remove_all(runDir_);
    fs::create_directories(runDir_);
    // The sanitizers' reports of the program go beside the screenshots.
    session_->reportInto(runDir_);
    mailDir_ = session_->other() + "/mail";
    fs::create_directories(mailDir_);
    return {};
}

// Uses EXPECT because a function that returns a value cannot use ASSERT; callers test HasFailure()
// before they use the messages.
std::vector<std::string> E2eRun::MadeMail(int count, const std::vector<std::string> &options)
{
    std::vector<std::string> argv{test_common::kSystemPython, E2eScript("make_mail.py"), mailDir_};
    argv.insert(argv.end(), options.begin(), options.end());
    std::string out;
    EXPECT_EQ(TestRun(argv, &out), 0) << out;
    std::vector<std::string> messages;
    // File numbers start at 1 and the vector at 0: "/04.eml" becomes messages[3].
    for (int i = 1; i <= count; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "/%02d.eml", i);
        messages.push_back(ReadAll(mailDir_ + name));
        EXPECT_FALSE(messages.back().empty()) << name;
    }
    return messages;
}

// A failed ASSERT leaves only this function, so callers must check for a fatal failure themselves
// before going on.
void E2eRun::StartPeers(const std::string &name, const std::string &password, const std::vector<std::string> &messages)
{
    user_ = PrivateDovecot::Secure().NewUser(name, password);
    ASSERT_TRUE(PrivateDovecot::Secure().Deliver(user_, messages));
    sink_ = std::make_unique<SmtpSink>(
        std::vector<std::string>{"--starttls", TestAuthority::Get().good(), TestAuthority::Get().key()});
    ASSERT_NE(sink_->port(), 0u);
}

void E2eRun::WriteAccount(const std::string &password)
{
    // Needs StartPeers() first, since user_ and the port of sink_ come from there.
    WriteAll(session_->config() + "/internet-config",
             "[Home]\nEmail = reader@example.org\nRealName = Reader\nMailAccount = " + user_ + "@" +
                 PrivateDovecot::Secure().host() + ":" + std::to_string(PrivateDovecot::Secure().port()) +
                 "\nMailPassword = \"" + password + "\"\nSMTPHost = localhost:" + std::to_string(sink_->port()) +
                 "\n");
}

void E2eRun::TearDown()
{
    // A failed step often shows only as an alert on the screen: its text.
    if (HasFailure() && session_)
        for (const std::string &alert : session_->alerts())
            std::cerr << "The program's alert: " << alert << "\n";
    // The order matters: session_ is tested before it is used, and keepRun() is reached only when
    // Begin() got as far as making the folder.
    if (!session_ || !session_->missing().empty() || runDir_.empty() || !session_->keepRun(runDir_, HasFailure()))
        return;
    // What the peers saw stays beside the screenshots.
    std::error_code ec;
    // With an error code passed, a copy that fails does not throw, and the remaining ones are
    // still tried.
    fs::copy_file(PrivateDovecot::Secure().log(), runDir_ + "/dovecot.log", fs::copy_options::overwrite_existing, ec);
    if (sink_)
        fs::copy_file(sink_->record(), runDir_ + "/smtp-received.jsonl", fs::copy_options::overwrite_existing, ec);
    fs::copy(mailDir_, runDir_ + "/mail", fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    fs::copy(session_->spool(), runDir_ + "/spool", fs::copy_options::recursive, ec);
    std::cerr << "The screenshots and logs of the run are in " << runDir_ << "\n";
}

void E2eRun::Shot(const std::string &name)
{
    EXPECT_TRUE(session_->screenshot(runDir_ + "/" + name + ".png")) << name;
    if (pauseMs_ > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs_));
}

// With no keys it only waits and takes the picture, as after a send.
bool E2eRun::Step(const std::vector<std::string> &keys, const std::string &name)
{
    for (const std::string &k : keys)
        session_->key(k);
    // The allowance of kE2eCaret pixels is there for a blinking caret. The picture is taken even
    // if the screen never settled, so a failed step can be looked at.
    const bool settled = session_->settle(kE2eCaret);
    Shot(name);
    return settled;
}

bool E2eRun::Check(const std::vector<std::string> &args, const std::string &step, const char *script)
{
    std::vector<std::string> argv{test_common::kSystemPython, E2eScript(script)};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    const int status = TestRun(argv, &out);
    // Written before the status is judged, so the output is there for a failed check too, and a
    // test can read it back to compare two runs.
    WriteAll(runDir_ + "/" + step + ".txt", out);
    EXPECT_EQ(status, 0) << step << ":\n" << out;
    return status == 0;
}

std::vector<std::pair<std::string, std::string>> E2eRun::StoreFiles(const std::string &spool) const
{
    std::vector<std::pair<std::string, std::string>> files;
    // Names keep their folder, as in "Mailbox/_Inbox", so the same name finds the file in the
    // spool and in a copy. "_Inbox.toc" and "._Mbx" are dropped.
    for (const char *folder : {"Mailbox", "Drafts"})
        for (auto &[name, bytes] : FolderFiles(spool + "/" + folder, {}))
            if (name.rfind("._", 0) != 0 && !name.ends_with(".toc"))
                files.emplace_back(std::string(folder) + "/" + name, std::move(bytes));
    return files;
}

void E2eRun::CopyStore(const std::string &to) const
{
    for (const auto &[name, bytes] : StoreFiles(session_->spool())) {
        fs::create_directories(fs::path(to + "/" + name).parent_path());
        WriteAll(to + "/" + name, bytes);
    }
}

// Goes by the files of the copy: one that has since changed or vanished fails, while one added
// later is not looked at.
void E2eRun::ExpectStoreKept(const std::string &copy) const
{
    const auto files = StoreFiles(copy);
    // Without this an empty copy would pass, as the loop would compare nothing.
    EXPECT_FALSE(files.empty()) << "no message file was copied";
    for (const auto &[name, bytes] : files)
        EXPECT_EQ(TestRun({"/usr/bin/cmp", copy + "/" + name, session_->spool() + "/" + name}, nullptr), 0) << name;
}

// Call it after the program has quit, because the tables of contents are written then.
E2eRun::Kept E2eRun::Keep()
{
    Kept k;
    k.windows = session_->resumeRecords();
    k.places = ReadAll(session_->spool() + "/._Mbx");
    k.inbox = Summaries(Mailbox("_Inbox.toc"));
    k.drafts = Summaries(Mailbox("_Draft.toc"));
    return k;
}

std::map<std::string, uint32_t> E2eRun::Summaries(const std::string &toc)
{
    std::string out;
    EXPECT_EQ(TestRun({test_common::kSystemPython, E2eScript("e2e_check.py"), "dump", toc}, &out), 0) << out;
    std::map<std::string, uint32_t> rows;
    std::istringstream in(out);
    std::string id, subject;
    uint32_t flags;
    // Each row is three words without blanks. Flags are hexadecimal: "20" gives 0x20, the bit
    // tested for a reply, not decimal 20. Rows with the same key collapse into one, so a test that
    // checks the map's size also notices duplicates.
    while (in >> id >> std::hex >> flags >> subject)
        rows[id == "-" ? subject : id] = flags;
    return rows;
}
