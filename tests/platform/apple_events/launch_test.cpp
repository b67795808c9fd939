// The launch adapter: the first event of a start, and a second start
// forwarding its event to the instance that runs on the same store.
#include "platform/apple_events/launch.h"

#include "platform/files/files.h"
#include "platform/threads/io_poll.h"
#include "tests/platform/services/desktop_sandbox.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Feeds argument lists to the launch adapter and takes apart the Apple events it queues. SetUp
// empties the queue; a test then calls the adapter, counts the events and pulls them off one at a
// time into this struct, whose zero defaults stand for whatever an event did not carry. In the
// forwarding tests the test process itself is the running instance: it forks a second start, or
// writes raw bytes to the socket, and keeps polling its own I/O meanwhile. Such a test first takes
// off its own open event, or later counts would be one too high.
struct Taken {
    AEEventClass eventClass = 0;
    AEEventID eventID = 0;
    DescType itemType = 0;
    std::vector<std::string> items;  // as 'TEXT', or the paths of 'fss ' items
    SInt16 source = 0;
};

// Does nothing on arrival, so an event stays in the queue until a test counts it and processes it.
void Ignore(AEEventClass, AEEventID) {}

// Takes the oldest queued event apart.
Taken TakeNext()
{
    Taken t;
    OSErr err = errAENotAppleEvent;
    // Read the event through a handler that catches everything.
    static Taken *into;
    // The handler is a lambda without captures, so that it converts to a plain function pointer;
    // this static pointer is its way to the caller's result and is set anew on every call.
    into = &t;
    auto catchAll = [](const AppleEvent *ev, AppleEvent *, SRefCon) -> OSErr {
        EXPECT_EQ(AEGetAttributePtr(ev, keyEventClassAttr, typeType, nullptr, &into->eventClass, 4, nullptr), noErr);
        EXPECT_EQ(AEGetAttributePtr(ev, keyEventIDAttr, typeType, nullptr, &into->eventID, 4, nullptr), noErr);
        EXPECT_EQ(AEGetAttributePtr(ev, keyEventSourceAttr, typeSInt16, nullptr, &into->source, 2, nullptr), noErr);
        AEDescList list;
        // An event without a direct object list, such as the open event of a bare start, is no
        // error: items just stays empty.
        if (AEGetParamDesc(ev, keyDirectObject, typeAEList, &list) != noErr)
            return noErr;
        long n = 0;
        EXPECT_EQ(AECountItems(&list, &n), noErr);
        // Apple event lists count from 1, so the last index is n itself.
        for (long i = 1; i <= n; i++) {
            DescType type;
            Size size;
            EXPECT_EQ(AESizeOfNthItem(&list, i, &type, &size), noErr);
            into->itemType = type;
            if (type == typeFileURL) {
                FSSpec spec;
                // A file item is asked for as an FSSpec and turned into a path, so tests can
                // compare it with a plain string. One that cannot be converted is left out and
                // shows up as a missing item.
                if (AEGetNthPtr(&list, i, typeFSS, nullptr, nullptr, &spec, sizeof spec, nullptr) == noErr) {
                    char path[1024];
                    EXPECT_EQ(FSSpecToPath(&spec, path, sizeof path), noErr);
                    into->items.push_back(path);
                }
            } else {
                std::string text(size_t(size), '\0');
                EXPECT_EQ(AEGetNthPtr(&list, i, typeChar, nullptr, nullptr, text.data(), size, nullptr), noErr);
                into->items.push_back(text);
            }
        }
        EXPECT_EQ(AEDisposeDesc(&list), noErr);
        return noErr;
    };
    // The wildcard handler is in place for this one event alone. Left installed, it would run
    // while SetUp or TearDown drain the queue and write through a pointer to a result that is
    // gone.
    EXPECT_EQ(AEInstallEventHandler(typeWildCard, typeWildCard, catchAll, 0, false), noErr);
    err = AEProcessAppleEvent(nullptr);
    EXPECT_EQ(AERemoveEventHandler(typeWildCard, typeWildCard, nullptr, false), noErr);
    EXPECT_EQ(err, noErr);
    return t;
}

class Launch : public ::testing::Test {
protected:
    void SetUp() override
    {
        AESetHighLevelEventNotifier(Ignore);
        // The queue belongs to the process, not to the fixture, so leftovers of an earlier test
        // would spoil the counts.
        while (AECountQueuedEvents() > 0)
            EXPECT_EQ(AEProcessAppleEvent(nullptr), noErr);
    }
    void TearDown() override
    {
        // Shutting down comes before draining, so that no forwarded event can arrive behind the
        // drain. The call has to bear being made twice, since one test shuts the instance down
        // itself.
        AELaunchShutdown();
        while (AECountQueuedEvents() > 0)
            EXPECT_EQ(AEProcessAppleEvent(nullptr), noErr);
        AESetHighLevelEventNotifier(nullptr);
    }
    // Lives from before SetUp until after TearDown, so the sandbox is still there when the
    // instance shuts down.
    DesktopSandbox desk;
};

TEST_F(Launch, NoArgumentsOpenTheApplication)
{
    const char *argv[] = {"tovano", "--headless"};
    // Starts as true so that the check below proves the call wrote false.
    Boolean forwarded = true;
    ASSERT_EQ(AELaunchFromCommandLine(2, argv, &forwarded), noErr);
    EXPECT_FALSE(forwarded);
    ASSERT_EQ(AECountQueuedEvents(), 1);
    Taken t = TakeNext();
    EXPECT_EQ(t.eventClass, kCoreEventClass);
    EXPECT_EQ(t.eventID, kAEOpenApplication);
    EXPECT_TRUE(t.items.empty());
}

TEST_F(Launch, AFileOpensTheDocument)
{
    std::string doc = desk.Write("docs/Mail Spool/Mbx", "x");
    // The argument is relative, yet the event must carry the full path, so the working folder has
    // to be the one the argument is meant from.
    ASSERT_EQ(chdir((desk.root + "/docs").c_str()), 0);
    const char *argv[] = {"tovano", "Mail Spool/Mbx"};  // relative to the working folder
    Boolean forwarded = true;
    ASSERT_EQ(AELaunchFromCommandLine(2, argv, &forwarded), noErr);
    EXPECT_FALSE(forwarded);
    ASSERT_EQ(AECountQueuedEvents(), 1);
    Taken t = TakeNext();
    EXPECT_EQ(t.eventClass, kCoreEventClass);
    EXPECT_EQ(t.eventID, kAEOpenDocuments);
    EXPECT_EQ(t.itemType, typeFileURL);
    EXPECT_EQ(t.items, std::vector<std::string>{doc});
    ASSERT_EQ(chdir("/"), 0);
}

TEST_F(Launch, AMailtoArgumentIsTheURLEvent)
{
    // The "--" yields no event of its own, and the scheme is recognised in capitals while the URL
    // text is passed on exactly as typed.
    const char *argv[] = {"tovano", "--", "MAILTO:joe@example.org?subject=hi"};
    Boolean forwarded = true;
    ASSERT_EQ(AELaunchFromCommandLine(3, argv, &forwarded), noErr);
    ASSERT_EQ(AECountQueuedEvents(), 1);
    Taken t = TakeNext();
    EXPECT_EQ(t.eventClass, kInternetEventClass);
    EXPECT_EQ(t.eventID, kAEGetURL);
    EXPECT_EQ(t.itemType, typeChar);
    EXPECT_EQ(t.items, std::vector<std::string>{"MAILTO:joe@example.org?subject=hi"});
}

TEST_F(Launch, FilesThenURLsAndMissingFilesLeftOut)
{
    std::string doc = desk.Write("docs/a.txt", "x");
    std::string missing = desk.root + "/nope";
    const char *argv[] = {"tovano", doc.c_str(), "mailto:a@b", missing.c_str()};
    Boolean forwarded;
    // The missing file does not fail the call: four arguments give noErr and two events, one for
    // the document and one for the URL.
    ASSERT_EQ(AELaunchFromCommandLine(4, argv, &forwarded), noErr);
    ASSERT_EQ(AECountQueuedEvents(), 2);
    Taken first = TakeNext();
    EXPECT_EQ(first.eventID, kAEOpenDocuments);
    EXPECT_EQ(first.items, std::vector<std::string>{doc});
    Taken second = TakeNext();
    EXPECT_EQ(second.eventID, kAEGetURL);
    EXPECT_EQ(second.items, std::vector<std::string>{"mailto:a@b"});
}

// Runs a second start in a child process; answers its exit status (0:
// forwarded, 1: ran itself, 2: failed).
pid_t StartSecond(const char *arg)
{
    pid_t pid = fork();
    if (pid == 0) {
        const char *argv[] = {"tovano", arg};
        Boolean forwarded = false;
        OSErr err = AELaunchFromCommandLine(2, argv, &forwarded);
        // _exit ends the child at once, without running the destructors and exit handlers it
        // shares by copy with the test process.
        _exit(err != noErr ? 2 : forwarded ? 0 : 1);
    }
    return pid;
}

// Answers the child's exit status, or -1 when it ran past ten seconds or was ended by a signal.
// Waiting must not block: the child may be waiting for an answer that this very process has to
// give.
int WaitWhileServing(pid_t pid)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Collects the killed child, which would otherwise remain as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        IOPollRun(10);  // the event loop of the first instance
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Launch, ASecondStartForwardsItsURLToTheFirst)
{
    const char *argv[] = {"tovano"};
    Boolean forwarded = true;
    ASSERT_EQ(AELaunchFromCommandLine(1, argv, &forwarded), noErr);
    ASSERT_FALSE(forwarded);
    Taken first = TakeNext();
    EXPECT_EQ(first.eventID, kAEOpenApplication);

    char sock[256];
    ASSERT_EQ(AELaunchSocketPath(sock, sizeof sock), noErr);
    // rfind with start position 0 can match at the front only, which makes this a test for the
    // prefix.
    EXPECT_EQ(std::string(sock).rfind(desk.root + "/run/", 0), 0u);

    EXPECT_EQ(WaitWhileServing(StartSecond("mailto:second@example.org")), 0);
    ASSERT_EQ(AECountQueuedEvents(), 1);
    Taken t = TakeNext();
    EXPECT_EQ(t.eventClass, kInternetEventClass);
    EXPECT_EQ(t.eventID, kAEGetURL);
    EXPECT_EQ(t.items, std::vector<std::string>{"mailto:second@example.org"});
    EXPECT_EQ(t.source, 2);  // from another process

    // Once the first instance has ended, a start runs by itself.
    AELaunchShutdown();
    // The child queues its event in its own copy of the process, so the count here stays 0.
    EXPECT_EQ(WaitWhileServing(StartSecond("mailto:third@example.org")), 1);
    EXPECT_EQ(AECountQueuedEvents(), 0);
}

// Talks to the running instance's socket directly: sends `bytes`, then
// answers what came back before the instance closed or went quiet.
std::string Exchange(const char *sock, const std::string &bytes)
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // One byte less than the array is copied into a zeroed struct, so the path is always
    // terminated.
    std::strncpy(a.sun_path, sock, sizeof a.sun_path - 1);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    EXPECT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    std::string answer;
    for (int i = 0; i < 100; i++) {
        IOPollRun(10);  // the instance serves its socket
        char c;
        // Reading must not block, because the answer is written by this same thread inside
        // IOPollRun.
        ssize_t n = recv(fd, &c, 1, MSG_DONTWAIT);
        if (n == 1)
            answer += c;
        else if (n == 0)
            return answer + "<closed>";
        else if (!answer.empty())
            break;
    }
    close(fd);
    return answer;
}

TEST_F(Launch, DamagedFramesAreRefusedAndTheInstanceGoesOn)
{
    const char *argv[] = {"tovano"};
    Boolean forwarded;
    ASSERT_EQ(AELaunchFromCommandLine(1, argv, &forwarded), noErr);
    TakeNext();
    char sock[256];
    ASSERT_EQ(AELaunchSocketPath(sock, sizeof sock), noErr);
    // A frame whose event is damaged is answered 'e' and not queued.
    std::string bad("TvAE\0\0\0\x08\0\0\0\xff\0\0\0\0", 16);
    // The four bytes after the mark give 8, just as many as follow, so the frame is complete and
    // its content is what gets refused.
    EXPECT_EQ(Exchange(sock, bad), "e");
    // A frame that claims too much, or does not begin with the mark, ends the connection.
    EXPECT_EQ(Exchange(sock, std::string("TvAE\x7f\0\0\0", 8)), "<closed>");
    EXPECT_EQ(Exchange(sock, "GET / HTTP/1.0\r\n\r\n"), "<closed>");
    EXPECT_EQ(AECountQueuedEvents(), 0);
    // A proper second start still gets through.
    EXPECT_EQ(WaitWhileServing(StartSecond("mailto:after@example.org")), 0);
    ASSERT_EQ(AECountQueuedEvents(), 1);
    EXPECT_EQ(TakeNext().items, std::vector<std::string>{"mailto:after@example.org"});
}

TEST_F(Launch, AnotherStoreHasItsOwnInstance)
{
    const char *argv[] = {"tovano"};
    Boolean forwarded;
    ASSERT_EQ(AELaunchFromCommandLine(1, argv, &forwarded), noErr);
    TakeNext();
    char first[256], second[256];
    ASSERT_EQ(AELaunchSocketPath(first, sizeof first), noErr);
    std::string other = desk.root + "/config2";
    std::filesystem::create_directories(other);
    // The variable must be set here, as a std::string cannot be made from a null pointer.
    std::string saved = getenv("XDG_CONFIG_HOME");
    setenv("XDG_CONFIG_HOME", other.c_str(), 1);
    ASSERT_EQ(AELaunchSocketPath(second, sizeof second), noErr);
    EXPECT_STRNE(first, second);
    // The child inherits the changed environment, finds nobody serving the other store's socket
    // and runs itself, hence 1.
    EXPECT_EQ(WaitWhileServing(StartSecond("mailto:x@y")), 1);
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    EXPECT_EQ(AECountQueuedEvents(), 0);
}

}  // namespace
