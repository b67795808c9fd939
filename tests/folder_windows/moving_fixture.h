// The tests of moving and saving messages: five messages received into the
// Inbox (their stored bytes kept aside, and the Inbox's file as it was), an
// empty user mailbox "Kept", filter rules of the test's own, and the job
// frame's loop run until no job is left.
#pragma once

#include <string>
#include <vector>

#include "store/filters.h"
#include "tests/folder_windows/folder_window_fixture.h"

std::string FileBytes(const std::string &path);
// The paths of a table's message file and table-of-contents file.
std::string MessagePath(const Toc *toc);
std::string TocPath(const Toc *toc);
// The stored bytes of a summary, read from its owner's file.
std::string Slice(const TocSmr *smr);
// The subjects of a table's rows in display order, closed threads included.
std::vector<std::string> Subjects(Toc *toc);
// Runs the window loop until no progress window is left; false when one
// outlives a minute.
bool RunJobs();
// Asks every open progress window to stop.
void StopJobs();

class MovingTest : public FolderTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Each moved message's bytes, where its summary now says they are, equal
    // its slice of the Inbox's file; the Inbox's file is unchanged.
    void ExpectMoved(const std::vector<int> &which, Toc *to);
    // A rule of manual scope on the subject.
    Fil *AddRule(const char *subject, UInt16 actions, UInt16 dest);

    Toc *inbox_ = nullptr;
    Mbx *kept_ = nullptr;
    Toc *keptToc_ = nullptr;
    std::vector<TocSmr *> msgs_;
    std::vector<std::string> slices_;
    std::string inboxFile_;
    bool rules_ = false;
    PavLst *savedRules_ = nullptr;
};
