// What the end-to-end runs share: the program session under Xvfb, a folder
// "<build>/tests/e2e/<run>" that keeps each step's screenshot and, when a
// step failed (or TOVANO_E2E_KEEP is set), the peers' logs, the mail and
// the spool; the python3 checks of tests/e2e; and what a quit leaves
// behind (resume records, window places, summaries), read back to compare
// one start with the next.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/program/program_session.h"
#include "tests/transfer/pop3_servers.h"

// A script of tests/e2e.
std::string E2eScript(const char *name);
// How many of the run's messages ("<NN.e2e@example.org>") a file holds.
int E2eIdsIn(const std::string &path);
// How many pixels of two PNG screenshots differ, as ImageMagick counts them.
size_t E2eChangedPixels(const std::string &a, const std::string &b);
// What a blinking caret changes on the screen, in pixels.
constexpr size_t kE2eCaret = 400;

class E2eRun : public ::testing::Test {
protected:
    // Makes the session in `lang`, the run's folder `run` and a mail folder;
    // what is missing for that (the session's tools, the tests' certificate
    // authority, the secure Dovecot), empty when nothing is.  For
    // REQUIRE_PRESENT in SetUp().
    std::string Begin(const std::string &lang, const std::string &run);
    // The messages tests/e2e/make_mail.py makes in the mail folder
    // ("01.eml" .. `count`), with the script's `options`.
    std::vector<std::string> MadeMail(int count, const std::vector<std::string> &options = {});
    // The peers of a run: a new user of the private Dovecot (`user_`) with
    // the messages delivered, and the tests' aiosmtpd over STARTTLS
    // (`sink_`).  Fails the test when either cannot be had.
    void StartPeers(const std::string &name, const std::string &password, const std::vector<std::string> &messages);
    // The account of `user_` at those peers as the desktop's Internet
    // settings give it: reader@example.org, "Reader".
    void WriteAccount(const std::string &password);
    // After a failure, prints the text of every alert the program showed.
    void TearDown() override;

    // A screenshot of the step; in a watched run, a pause to look at it.
    void Shot(const std::string &name);
    // Presses the keys, waits for the screen to settle and takes the step's
    // screenshot; whether the screen settled.
    bool Step(const std::vector<std::string> &keys, const std::string &name);
    // Runs a python3 check script of tests/e2e (e2e_check.py unless named);
    // its output goes to "<step>.txt" of the run's folder.
    bool Check(const std::vector<std::string> &args, const std::string &step, const char *script = "e2e_check.py");

    // The message files and drafts of a spool (the tables of contents, which
    // are written at quit, left out), by path below the spool.
    std::vector<std::pair<std::string, std::string>> StoreFiles(const std::string &spool) const;
    void CopyStore(const std::string &to) const;
    // Each message file copied before a quit equals the one after it.
    void ExpectStoreKept(const std::string &copy) const;

    // What a quit leaves: the resume records, the windows' places (the
    // mailbox file's resource fork), the Inbox's and the Draft's summaries
    // (Message-ID, or subject for a draft, to flags).
    struct Kept {
        std::vector<std::string> windows;
        std::string places;
        std::map<std::string, uint32_t> inbox, drafts;
    };
    Kept Keep();
    std::map<std::string, uint32_t> Summaries(const std::string &toc);
    std::string Mailbox(const std::string &name) const { return session_->spool() + "/Mailbox/" + name; }

    std::unique_ptr<ProgramSession> session_;
    std::unique_ptr<SmtpSink> sink_;
    std::string runDir_, mailDir_, user_;
    int pauseMs_ = 0;
};
