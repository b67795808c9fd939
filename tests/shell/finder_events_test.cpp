// Finder requests reach the Linux actions: opening runs xdg-open (a recording
// stand-in first on PATH), moving to the Trash follows the freedesktop.org
// trash as trash-cli reads it back; requests with a reply are kept until the
// answer comes.
#include "shell/finder_events.h"

#include "desktop_stand_in.h"
#include "foundation/error_codes.h"
#include "foundation/lists.h"
#include "platform/memory/memory.h"
#include "shell/pending_finder_requests.h"
#include "shell_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Requests waiting for an answer and queued Apple events are shared by the whole process, so both
// are emptied around each test. The desk is a member and therefore still exists while TearDown
// handles the last events.
class FinderEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ShellGblOnce(), 0);
        ASSERT_NE(global_gen, nullptr);
        ASSERT_NE(global_gen->aev_del, nullptr);
        // The kept requests go before the queue is drained. An answer left over from an earlier
        // test then matches nothing and cannot move a file to the Trash.
        PavLstFre(global_gen->aev_del, AevDelFre, 1);
        // Answers come back as ordinary queued events, and this handler is what connects them with
        // the kept requests.
        EXPECT_EQ(AEInstallEventHandler(kCoreEventClass, kAEAnswer, NewAEEventHandlerUPP(AEHandler_ANSR), 0, false), noErr);
        while (AECountQueuedEvents() > 0)
            EXPECT_EQ(AEProcessAppleEvent(nullptr), noErr);
    }
    void TearDown() override
    {
        // Here the queue is drained first, so late answers are handled and whatever is still
        // waiting is then dropped.
        while (AECountQueuedEvents() > 0)
            EXPECT_EQ(AEProcessAppleEvent(nullptr), noErr);
        PavLstFre(global_gen->aev_del, AevDelFre, 1);
    }
    SInt16 gbl = ShellGblOnce();  // before the desk: it sets its own folders once
    ShellDesk desk;
};

TEST_F(FinderEvents, OpeningAnItemRunsTheOpenerWithItsPath)
{
    std::string path = desk.Write("docs/My File; rm -rf $HOME &.txt", "hello");
    FSSpec spec = ShellDesk::Spec(path);
    // The last two arguments are the wish for a reply and the sender's flag. With 0 for the reply
    // the item is opened and no request is kept.
    EXPECT_EQ(ExtFdrOpn(kCoreEventClass, kAEOpenDocuments, &spec, nullptr, 0, 0), 0);
    auto runs = desk.WaitForRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].size(), 2u) << "one argument, whole";
    EXPECT_EQ(runs[0][0], "xdg-open");
    EXPECT_EQ(runs[0][1], path);
    EXPECT_EQ(PavLstCnt(global_gen->aev_del), 0u) << "no reply asked, nothing kept";
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(FinderEvents, OpeningAFolderOpensIt)
{
    fs::create_directories(desk.root + "/docs/Templates");
    FSSpec spec = ShellDesk::Spec(desk.root + "/docs/Templates");
    EXPECT_EQ(ExtFdrOpn(kCoreEventClass, kAEOpenDocuments, &spec, nullptr, 0, 0), 0);
    auto runs = desk.WaitForRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"xdg-open", desk.root + "/docs/Templates"}));
}

TEST_F(FinderEvents, MovingToTheTrashFollowsTheTrashSpecification)
{
    std::string path = desk.Write("docs/Old Draft.txt", "draft");
    FSSpec spec = ShellDesk::Spec(path);
    EXPECT_EQ(ExtFdrDel(&spec, nullptr), 0);
    EXPECT_FALSE(fs::exists(path));
    std::string trash = desk.root + "/data/Trash";
    EXPECT_EQ(ShellRead(trash + "/files/Old Draft.txt"), "draft");
    std::string info = ShellRead(trash + "/info/Old Draft.txt.trashinfo");
    // Searching with rfind from position 0 can match only at the very start, so this checks that
    // the file begins with the header.
    EXPECT_EQ(info.rfind("[Trash Info]\n", 0), 0u) << info;
    EXPECT_NE(info.find("DeletionDate="), std::string::npos) << info;
    // trash-list is pointed at the desk's data folder, not the user's own. Its error output is
    // joined in, so that a failing command shows up in the message.
    std::string listed = ShellRun("XDG_DATA_HOME='" + desk.root + "/data' trash-list 2>&1");
    EXPECT_NE(listed.find(path), std::string::npos) << listed;
    EXPECT_TRUE(desk.Runs().empty()) << "the trash needs no opener";
}

TEST_F(FinderEvents, MovingByAGivenAliasLeavesTheAliasToItsOwner)
{
    std::string path = desk.Write("docs/attached.bin", "x");
    FSSpec spec = ShellDesk::Spec(path);
    AliasHandle alias = nullptr;
    ASSERT_EQ(NewAlias(nullptr, &spec, &alias), noErr);
    // The item is named by the alias alone. The function may resolve it but must not dispose of
    // it, as the next lines check.
    EXPECT_EQ(ExtFdrDel(nullptr, alias), 0);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::exists(desk.root + "/data/Trash/files/attached.bin"));
    // Still ours to use and free (the sanitizer would catch a double free).
    EXPECT_GT(GetHandleSize(reinterpret_cast<Handle>(alias)), 0);
    DisposeHandle(reinterpret_cast<Handle>(alias));
}

TEST_F(FinderEvents, FailuresAreReportedNotSwallowed)
{
    // No opener installed: the send fails and says so.
    std::string path = desk.Write("docs/file.txt", "x");
    FSSpec spec = ShellDesk::Spec(path);
    desk.EmptyPath();
    // The file still exists, so the request can be built and the error comes from the missing
    // opener.
    EXPECT_EQ(ExtFdrOpn(kCoreEventClass, kAEOpenDocuments, &spec, nullptr, 0, 0), fnfErr);

    // The item went away after its alias was made: the trash cannot take it.
    AliasHandle alias = nullptr;
    ASSERT_EQ(NewAlias(nullptr, &spec, &alias), noErr);
    fs::remove(path);
    EXPECT_EQ(ExtFdrDel(nullptr, alias), fnfErr);
    DisposeHandle(reinterpret_cast<Handle>(alias));

    // No alias can be made of a missing file: the request cannot be built.
    EXPECT_EQ(ExtFdrDel(&spec, nullptr), kErrMemory);
    // PATH is still empty here, yet the answer is kErrMemory and not fnfErr: building the request
    // fails before an opener is looked for.
    EXPECT_EQ(ExtFdrOpn(kCoreEventClass, kAEOpenDocuments, &spec, nullptr, 0, 0), kErrMemory);
}

TEST_F(FinderEvents, ARequestWithAReplyIsKeptUntilTheAnswer)
{
    std::string path = desk.Write("docs/decoded part.jpg", "jpeg");
    FSSpec spec = ShellDesk::Spec(path);
    // The 1 asks for a reply and the 7 is the sender's flag, which comes back below in the kept
    // request.
    EXPECT_EQ(ExtFdrOpn(kCoreEventClass, kAEOpenDocuments, &spec, nullptr, 1, 7), 0);
    auto runs = desk.WaitForRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0][1], path);

    // Kept under the event's return id, with the sender's flag.
    ASSERT_EQ(PavLstCnt(global_gen->aev_del), 1u);
    PavLstEmt *e = global_gen->aev_del->head;
    auto *request = static_cast<AevDel *>(e->data);
    EXPECT_EQ(request->request, 7);
    // The list element's flags hold the event's return id, and AevDelFnd searches by it. That id
    // is the only link between an answer and its request.
    EXPECT_EQ(AevDelFnd(SInt32(e->flags)), request);
    EXPECT_TRUE(fs::exists(path));

    // The Finder's answer is queued for us; handling it moves the item to
    // the Trash and drops the request.
    ASSERT_GE(AECountQueuedEvents(), 1);
    EXPECT_EQ(AEProcessAppleEvent(nullptr), noErr);
    EXPECT_EQ(PavLstCnt(global_gen->aev_del), 0u);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(ShellRead(desk.root + "/data/Trash/files/decoded part.jpg"), "jpeg");
}

TEST_F(FinderEvents, AFailedRequestIsNotKept)
{
    std::string path = desk.Write("docs/never opened", "x");
    FSSpec spec = ShellDesk::Spec(path);
    desk.EmptyPath();
    EXPECT_EQ(ExtFdrOpn(kCoreEventClass, kAEOpenDocuments, &spec, nullptr, 1, 0), fnfErr);
    EXPECT_EQ(PavLstCnt(global_gen->aev_del), 0u);
    // Any answer that was queued in spite of the failure is handled now, before the file is
    // checked, so that it would have had its chance to do harm.
    while (AECountQueuedEvents() > 0)
        EXPECT_EQ(AEProcessAppleEvent(nullptr), noErr);
    EXPECT_TRUE(fs::exists(path)) << "an answer to a failed request trashes nothing";
}

TEST_F(FinderEvents, AnswersThatMatchNothingDoNothing)
{
    std::string path = desk.Write("docs/kept", "x");
    FSSpec spec = ShellDesk::Spec(path);
    AliasHandle alias = nullptr;
    ASSERT_EQ(NewAlias(nullptr, &spec, &alias), noErr);
    AevDel *request = AevDelNew(alias, 0);
    ASSERT_NE(request, nullptr);
    // The request is filed under 4242 and the answer below carries 4243, so the two differ in the
    // return id alone.
    ASSERT_EQ(AevDelAdd(request, 4242), 0);

    AppleEvent answer;
    AEAddressDesc self;
    ProcessSerialNumber psn{0, kCurrentProcess};
    ASSERT_EQ(AECreateDesc(typeProcessSerialNumber, &psn, sizeof psn, &self), noErr);
    ASSERT_EQ(AECreateAppleEvent(kCoreEventClass, kAEAnswer, &self, 4243, kAnyTransactionID, &answer), noErr);
    EXPECT_EQ(AEDisposeDesc(&self), noErr);
    // The handler is called directly, without the queue. An answer that matches no request is not
    // an error.
    EXPECT_EQ(AEHandler_ANSR(&answer, nullptr, 0), noErr);
    EXPECT_EQ(AEDisposeDesc(&answer), noErr);
    EXPECT_EQ(PavLstCnt(global_gen->aev_del), 1u);
    EXPECT_TRUE(fs::exists(path));

    // Removing a request by its id only forgets it: the file stays where it is, unlike when a
    // matching answer arrives.
    AevDelRmv(4242);
    EXPECT_EQ(PavLstCnt(global_gen->aev_del), 0u);
    EXPECT_EQ(AevDelFnd(4242), nullptr);
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(FinderEvents, UpdateNoticeChangesNothing)
{
    ExtFdrUpd();
    EXPECT_TRUE(desk.Runs().empty());
}

}  // namespace
