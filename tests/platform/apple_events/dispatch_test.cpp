// Handlers, the queue of high-level events, and where AESend takes events.
#include "platform/apple_events/apple_events.h"

#include "platform/files/aliases.h"
#include "platform/files/files.h"
#include "tests/platform/services/desktop_sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Class and ID of each event announced to RecordPosted, in the order announced. SetUp empties it,
// so a test sees its own events alone.
std::vector<std::pair<AEEventClass, AEEventID>> posted;
// Stands in for the notifier that posts to the Event Manager, so tests that keep it call
// AEProcessAppleEvent themselves.
void RecordPosted(AEEventClass c, AEEventID i) { posted.emplace_back(c, i); }

// Handler reference constants are pointer-sized; the tests tell handlers apart by small numbers.
SRefCon Ref(long n) { return reinterpret_cast<SRefCon>(n); }

// What Handler found in one event, copied out as plain values because the event is lent to the
// handler just for the call, while the tests look at it afterwards.
struct Seen {
    AEEventClass eventClass = 0;
    AEEventID eventID = 0;
    std::string text;
    SRefCon refcon = nullptr;
    AEReturnID returnID = 0;
};
// One entry for each run of Handler, oldest first, so the tests can check order as well as
// content.
std::vector<Seen> seen;

// Serves as the handler for every event the tests install one for; the refcon tells which
// installation was called. It records the event, answers "done" when a reply is wanted, and
// returns -1234 if the text is "fail", so a test can follow an error back through the dispatcher.
OSErr Handler(const AppleEvent *e, AppleEvent *reply, SRefCon refcon)
{
    Seen s;
    s.refcon = refcon;
    EXPECT_EQ(AEGetAttributePtr(e, keyEventClassAttr, typeType, nullptr, &s.eventClass, 4, nullptr), noErr);
    EXPECT_EQ(AEGetAttributePtr(e, keyEventIDAttr, typeType, nullptr, &s.eventID, 4, nullptr), noErr);
    EXPECT_EQ(AEGetAttributePtr(e, keyReturnIDAttr, typeSInt16, nullptr, &s.returnID, sizeof s.returnID, nullptr), noErr);
    char buf[256];
    Size size = 0;
    // The direct object is optional: a quit event, for example, carries none and leaves the text
    // empty.
    if (AEGetParamPtr(e, keyDirectObject, typeChar, nullptr, buf, sizeof buf, &size) == noErr)
        s.text.assign(buf, size_t(size));
    seen.push_back(s);
    // When the sender wants no reply there may be no descriptor or a null one, and neither can
    // take a parameter.
    if (reply && reply->descriptorType == typeAppleEvent) {
        EXPECT_EQ(AEPutParamPtr(reply, keyDirectObject, typeChar, "done", 4), noErr);
    }
    // -1234 is easily told apart from the Apple Event Manager's own errors. The casts give both
    // branches the same type.
    return s.text == "fail" ? OSErr(-1234) : OSErr(noErr);
}

// The queue, the handler table and the notifier are shared by the whole process, so the fixture
// puts them in a known state before each test and takes its handlers out again afterwards.
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        seen.clear();
        posted.clear();
        AESetHighLevelEventNotifier(RecordPosted);
        // Drains events left in the queue, so that counts in the test start from zero. The
        // recorder is installed first, so anything queued meanwhile is noted in posted and not
        // sent to the Event Manager.
        while (AECountQueuedEvents() > 0)
            EXPECT_EQ(AEProcessAppleEvent(nullptr), noErr);
        // Cleared again, because draining can itself run handlers and announce events.
        seen.clear();
        posted.clear();
    }
    // Removes the three class and ID pairs the tests install. A test that installs another pair
    // must remove it itself, or it stays for the next test. The nullptr handler matches whichever
    // one is installed.
    void TearDown() override
    {
        (void)AERemoveEventHandler(kInternetEventClass, kAEGetURL, nullptr, false);  // errAEHandlerNotFound when not installed
        (void)AERemoveEventHandler(kCoreEventClass, typeWildCard, nullptr, false);  // errAEHandlerNotFound when not installed
        (void)AERemoveEventHandler(kCoreEventClass, kAEAnswer, nullptr, false);  // errAEHandlerNotFound when not installed
        AESetHighLevelEventNotifier(nullptr);
    }

    // Builds an event with a fresh return ID. A null text leaves out the direct object, so the
    // caller can add one of another type. The caller disposes the result and keeps ownership of
    // the target.
    static AppleEvent EventTo(const AEAddressDesc &target, AEEventClass c, AEEventID i, const char *text)
    {
        AppleEvent e;
        EXPECT_EQ(AECreateAppleEvent(c, i, &target, kAutoGenerateReturnID, kAnyTransactionID, &e), noErr);
        if (text) {
            EXPECT_EQ(AEPutParamPtr(&e, keyDirectObject, typeChar, text, Size(std::strlen(text))), noErr);
        }
        return e;
    }
    // Addresses this very process, so AESend puts the event in our own queue or runs our handler.
    // The caller disposes it.
    static AEAddressDesc Self()
    {
        ProcessSerialNumber psn{0, kCurrentProcess};
        AEAddressDesc t;
        EXPECT_EQ(AECreateDesc(typeProcessSerialNumber, &psn, sizeof psn, &t), noErr);
        return t;
    }
    // Addresses an application by its four-character signature, the way the tests reach the Finder
    // and other programs. The caller disposes it.
    static AEAddressDesc Signature(OSType sig)
    {
        AEAddressDesc t;
        EXPECT_EQ(AECreateDesc(typeApplSignature, &sig, sizeof sig, &t), noErr);
        return t;
    }
};

TEST_F(Dispatch, EventsSentToOurselvesWaitInTheQueueAndReachTheirHandlers)
{
    ASSERT_EQ(AEInstallEventHandler(kInternetEventClass, kAEGetURL, Handler, Ref(7), false), noErr);
    // The wildcard covers any event ID in the core class, so the quit event lands here with Ref(8)
    // though nothing is installed for it by name.
    ASSERT_EQ(AEInstallEventHandler(kCoreEventClass, typeWildCard, Handler, Ref(8), false), noErr);
    AEAddressDesc self = Self();
    AppleEvent url = EventTo(self, kInternetEventClass, kAEGetURL, "mailto:joe@example.org");
    AppleEvent quit = EventTo(self, kCoreEventClass, kAEQuitApplication, nullptr);
    // No handler matches this class and ID; it is there to come out as errAEEventNotHandled below.
    AppleEvent other = EventTo(self, FOUR_CHAR_CODE("misc"), FOUR_CHAR_CODE("dosc"), nullptr);
    AppleEvent reply;
    ASSERT_EQ(AESend(&url, &reply, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr), noErr);
    // With kAENoReply the reply stays a null descriptor, so it holds nothing to dispose.
    EXPECT_EQ(reply.descriptorType, typeNull);
    ASSERT_EQ(AESend(&quit, nullptr, kAENoReply | kAECanSwitchLayer, kAENormalPriority, kNoTimeOut, nullptr, nullptr),
              noErr);
    ASSERT_EQ(AESend(&other, nullptr, kAENoReply, kAENormalPriority, kNoTimeOut, nullptr, nullptr), noErr);
    EXPECT_TRUE(seen.empty()) << "nothing runs before the event loop takes the events";
    EXPECT_EQ(AECountQueuedEvents(), 3);
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0], std::make_pair(AEEventClass(kInternetEventClass), AEEventID(kAEGetURL)));

    // The event loop reports the quit event first: its record picks it out.
    EventRecord r{};
    r.what = kHighLevelEvent;
    r.message = EventMessage(kCoreEventClass);
    // The record carries the event ID split over the mouse point: the high 16 bits in v, the low
    // 16 in h. For 'quit', 0x71756974, v is 0x7175 and h is 0x6974.
    r.where.v = SInt16(kAEQuitApplication >> 16);
    r.where.h = SInt16(kAEQuitApplication & 0xFFFF);
    // The record picks the quit event although it was queued second. Each nullptr call then takes
    // the oldest event left: first the URL, then the one nobody handles. That one leaves the queue
    // as well, so the fourth call finds it empty and returns errAENotAppleEvent.
    EXPECT_EQ(AEProcessAppleEvent(&r), noErr);
    EXPECT_EQ(AEProcessAppleEvent(nullptr), noErr);
    EXPECT_EQ(AEProcessAppleEvent(nullptr), errAEEventNotHandled);
    EXPECT_EQ(AEProcessAppleEvent(nullptr), errAENotAppleEvent);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].eventID, kAEQuitApplication);
    EXPECT_EQ(seen[0].refcon, Ref(8));
    EXPECT_EQ(seen[1].text, "mailto:joe@example.org");
    EXPECT_EQ(seen[1].refcon, Ref(7));
    for (AEDesc *d : {&self, &url, &quit, &other})
        EXPECT_EQ(AEDisposeDesc(d), noErr);
}

// Follows an event along the real path: AESend queues it and posts a record, GetNextEvent delivers
// the record, and AEProcessAppleEvent uses it to find the queued event.
TEST_F(Dispatch, TheEventLoopHearsOfQueuedEventsThroughTheEventManager)
{
    AESetHighLevelEventNotifier(nullptr);  // the real one: post to the Event Manager
    ASSERT_EQ(AEInstallEventHandler(kInternetEventClass, kAEGetURL, Handler, Ref(3), false), noErr);
    AEAddressDesc self = Self();
    AppleEvent e = EventTo(self, kInternetEventClass, kAEGetURL, "mailto:loop@example.org");
    ASSERT_EQ(AESend(&e, nullptr, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr), noErr);
    EventRecord r{};
    ASSERT_TRUE(GetNextEvent(highLevelEventMask, &r));
    EXPECT_EQ(r.what, kHighLevelEvent);
    EXPECT_EQ(r.message, EventMessage(kInternetEventClass));
    // Joins the two halves of the event ID again. Going through UInt16 first keeps a negative v or
    // h from spreading its sign over the other half.
    EXPECT_EQ((UInt32(UInt16(r.where.v)) << 16) | UInt16(r.where.h), kAEGetURL);
    EXPECT_EQ(AEProcessAppleEvent(&r), noErr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "mailto:loop@example.org");
    // One send posts one record, so nothing is left once it has been taken.
    EXPECT_FALSE(GetNextEvent(highLevelEventMask, &r));
    EXPECT_EQ(AEDisposeDesc(&self), noErr);
    EXPECT_EQ(AEDisposeDesc(&e), noErr);
}

TEST_F(Dispatch, RepliesComeBackAtOnceOrAsAnAnswerEvent)
{
    ASSERT_EQ(AEInstallEventHandler(kInternetEventClass, kAEGetURL, Handler, Ref(0), false), noErr);
    ASSERT_EQ(AEInstallEventHandler(kCoreEventClass, kAEAnswer, Handler, Ref(99), false), noErr);
    AEAddressDesc self = Self();
    AppleEvent e = EventTo(self, kInternetEventClass, kAEGetURL, "mailto:x@y");
    AppleEvent reply;
    // Waiting for a reply from ourselves cannot go through the queue, as nobody would be there to
    // process it. The handler runs inside AESend, and seen has its entry as soon as the call
    // returns.
    ASSERT_EQ(AESend(&e, &reply, kAEWaitReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr), noErr);
    ASSERT_EQ(seen.size(), 1u);
    char buf[16];
    Size size;
    ASSERT_EQ(AEGetParamPtr(&reply, keyDirectObject, typeChar, nullptr, buf, sizeof buf, &size), noErr);
    EXPECT_EQ(std::string(buf, size_t(size)), "done");
    EXPECT_EQ(AEDisposeDesc(&reply), noErr);

    seen.clear();
    AppleEvent queued = EventTo(self, kInternetEventClass, kAEGetURL, "fail");
    // Read before sending, for comparison with the ID that the answer event brings back.
    AEReturnID rid;
    EXPECT_EQ(AEGetAttributePtr(&queued, keyReturnIDAttr, typeSInt16, nullptr, &rid, sizeof rid, nullptr), noErr);
    ASSERT_EQ(AESend(&queued, nullptr, kAEQueueReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr), noErr);
    // The handler's own error comes out of AEProcessAppleEvent, and the answer is queued in spite
    // of it.
    EXPECT_EQ(AEProcessAppleEvent(nullptr), -1234);
    ASSERT_EQ(AECountQueuedEvents(), 1);  // the answer
    EXPECT_EQ(AEProcessAppleEvent(nullptr), noErr);
    // Entry 0 is the request that failed, entry 1 its answer, delivered to the kAEAnswer handler
    // with Ref(99).
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].eventID, kAEAnswer);
    EXPECT_EQ(seen[1].returnID, rid);
    EXPECT_EQ(seen[1].refcon, Ref(99));
    for (AEDesc *d : {&self, &e, &queued})
        EXPECT_EQ(AEDisposeDesc(d), noErr);
}

TEST_F(Dispatch, HandlersCanBeReplacedFoundAndRemoved)
{
    AEEventHandlerUPP h = nullptr;
    SRefCon ref = 0;
    EXPECT_EQ(AEGetEventHandler(kInternetEventClass, kAEGetURL, &h, &ref, false), errAEHandlerNotFound);
    ASSERT_EQ(AEInstallEventHandler(kInternetEventClass, kAEGetURL, Handler, Ref(1), false), noErr);
    // A second install for the same pair replaces the first without an error. One removal then
    // empties the place: the handler with Ref(1) does not come back.
    ASSERT_EQ(AEInstallEventHandler(kInternetEventClass, kAEGetURL, Handler, Ref(2), false), noErr);
    ASSERT_EQ(AEGetEventHandler(kInternetEventClass, kAEGetURL, &h, &ref, false), noErr);
    EXPECT_EQ(h, Handler);
    EXPECT_EQ(ref, Ref(2));
    EXPECT_EQ(AERemoveEventHandler(kInternetEventClass, kAEGetURL, Handler, false), noErr);
    EXPECT_EQ(AERemoveEventHandler(kInternetEventClass, kAEGetURL, Handler, false), errAEHandlerNotFound);
}

TEST_F(Dispatch, EventsToOtherApplicationsBecomeDesktopActions)
{
    DesktopSandbox desk;
    std::string doc = desk.Write("docs/Report.txt", "text");
    FSSpec spec;
    ASSERT_EQ(PathToFSSpec(doc.c_str(), &spec), noErr);
    AliasHandle alias = nullptr;
    ASSERT_EQ(NewAlias(nullptr, &spec, &alias), noErr);
    AEDesc aliasDesc;
    // The descriptor gets the alias record's bytes, not the handle, so the original handle stays
    // ours and is disposed separately at the end.
    ASSERT_EQ(AECreateDesc(typeAlias, *reinterpret_cast<Handle>(alias), GetHandleSize(reinterpret_cast<Handle>(alias)),
                           &aliasDesc),
              noErr);

    // The Finder opens the item...
    AEAddressDesc finder = Signature(kFinderSignature);
    // Made without text, because the direct object has to be the file's alias.
    AppleEvent open = EventTo(finder, kCoreEventClass, kAEOpenDocuments, nullptr);
    ASSERT_EQ(AEPutParamDesc(&open, keyDirectObject, &aliasDesc), noErr);
    EXPECT_EQ(
        AESend(&open, nullptr, kAENoReply | kAECanSwitchLayer, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr),
        noErr);
    ASSERT_EQ(desk.WaitForOpened(1).size(), 1u);  // openers run side by side: keep the order
    // ...a helper opens a URL...
    AEAddressDesc helper = Signature(FOUR_CHAR_CODE("hbwr"));
    // The characters ?, &, $ and the parentheses mean something to a command shell. The URL must
    // reach the opener byte for byte, as the check on opened[1] shows.
    AppleEvent url = EventTo(helper, kInternetEventClass, kAEGetURL, "http://example.org/a?b=c&d=$(id)");
    EXPECT_EQ(AESend(&url, nullptr, kAENoReply, kAENormalPriority, kNoTimeOut, nullptr, nullptr), noErr);
    auto opened = desk.WaitForOpened(2);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], doc);
    EXPECT_EQ(opened[1], "http://example.org/a?b=c&d=$(id)");

    // ...and moves it to the trash, answering when asked to.
    ASSERT_EQ(AEInstallEventHandler(kCoreEventClass, kAEAnswer, Handler, Ref(5), false), noErr);
    AppleEvent del = EventTo(finder, kAECoreSuite, kAEDelete, nullptr);
    ASSERT_EQ(AEPutParamDesc(&del, keyDirectObject, &aliasDesc), noErr);
    // The move is finished when AESend returns, so the file checks can follow at once; what waits
    // in the queue is the answer.
    EXPECT_EQ(AESend(&del, nullptr, kAEQueueReply | kAECanSwitchLayer, kAENormalPriority, kAEDefaultTimeout, nullptr,
                     nullptr),
              noErr);
    EXPECT_FALSE(std::filesystem::exists(doc));
    EXPECT_TRUE(std::filesystem::exists(desk.root + "/data/Trash/files/Report.txt"));
    EXPECT_EQ(AEProcessAppleEvent(nullptr), noErr);
    // Just the answer: the open and URL events went to other programs and never reached a handler
    // of ours.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].eventID, kAEAnswer);

    // Deleting it again fails: the failure is reported, not hidden.
    EXPECT_EQ(AESend(&del, nullptr, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr), fnfErr);

    // Nobody else is running.
    AEAddressDesc nobody = Signature(FOUR_CHAR_CODE("WSpl"));
    AppleEvent misc = EventTo(nobody, FOUR_CHAR_CODE("misc"), FOUR_CHAR_CODE("dosc"), nullptr);
    EXPECT_EQ(AESend(&misc, nullptr, kAENoReply, kAENormalPriority, kNoTimeOut, nullptr, nullptr), connectionInvalid);
    // Mode 0 names none of the reply modes. It is refused for that, before the unreachable target
    // can give connectionInvalid.
    EXPECT_EQ(AESend(&misc, nullptr, 0, kAENormalPriority, kNoTimeOut, nullptr, nullptr), errAEUnknownSendMode);
    DisposeHandle(reinterpret_cast<Handle>(alias));
    for (AEDesc *d : {&aliasDesc, &finder, &open, &helper, &url, &del, &nobody, &misc})
        EXPECT_EQ(AEDisposeDesc(d), noErr);
}

}  // namespace
