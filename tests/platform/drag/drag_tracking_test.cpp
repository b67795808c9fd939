// Drags between two windows driven by posted mouse events: the order of the
// tracking messages, what the receiver reads, promised flavors, refusals,
// errors of the calls, threads running during a drag.
#include <cstring>
#include <map>

#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/screen.h"

#include "platform/system/gestalt.h"
#include "platform/threads/threads.h"
#include "tests/platform/drag/drag_test_support.h"

namespace {

using namespace drag_test;

// Drives whole drags between windows A and B, and also calls the Drag Manager directly to check
// its errors and its data handling. Press queues the press, the moves and the release; Track then
// hands the press to TrackDrag, which works through the rest and calls the installed handlers
// before it returns. The handlers are plain functions without a context of their own, so they
// report through globals such as g_reading, g_asked, g_waiter and g_served. Flavors added with
// null data are promises: the drag's send procedure is called when a receiver asks for them, and
// the tests count and time those calls.
constexpr FlavorType kTEXT = FOUR_CHAR_CODE("TEXT");
constexpr FlavorType kCmbx = FOUR_CHAR_CODE("Cmbx");
constexpr FlavorType kCsmr = FOUR_CHAR_CODE("Csmr");

// What the receive handler read, and what it answers.
struct Reading {
    OSErr answer = noErr;
    bool called = false;
    DragAttributes attributes = 0;
    Point mouse{0, 0};
    std::vector<DragItemRef> items;
    // "item/type" -> flags and data.
    std::map<std::string, std::pair<FlavorFlags, std::string>> flavors;
    // Results are gathered here and checked by the test that expects all of them to succeed.
    std::vector<OSErr> errors;
};
// Set only while a DragTracking test runs. The tests reset reading_ by assignment, which leaves
// this pointer good.
Reading *g_reading = nullptr;

// Spells the code from its highest byte down, the order in which FOUR_CHAR_CODE is written, so
// 'hfs ' keeps its trailing space in the map keys.
std::string TypeName(FlavorType t)
{
    char s[5] = {char(t >> 24), char(t >> 16), char(t >> 8), char(t), 0};
    return s;
}

// Walks all items and flavors, both counted from 1, and stores each under a key such as "2/hfs ".
// The answer was chosen by the test beforehand and decides whether the drop is accepted, whatever
// was read.
OSErr ReadingReceiver(WindowRef w, void *, DragRef drag)
{
    Reading &r = *g_reading;
    r.called = true;
    g_journal->lines.push_back(g_journal->name(w) + "*");
    EXPECT_EQ(GetDragAttributes(drag, &r.attributes), noErr);
    EXPECT_EQ(GetDragMouse(drag, &r.mouse, nullptr), noErr);
    UInt16 n = 0;
    EXPECT_EQ(CountDragItems(drag, &n), noErr);
    for (UInt16 i = 1; i <= n; i++) {
        DragItemRef ref = 0;
        r.errors.push_back(GetDragItemReferenceNumber(drag, i, &ref));
        r.items.push_back(ref);
        UInt16 nf = 0;
        r.errors.push_back(CountDragItemFlavors(drag, ref, &nf));
        for (UInt16 j = 1; j <= nf; j++) {
            FlavorType t = 0;
            r.errors.push_back(GetFlavorType(drag, ref, j, &t));
            if (t == kCsmr)
                continue;  // never asked: its data is the sender's window
            FlavorFlags flags = 0;
            // The flags have to be read before the size: asking for the size makes the sender keep
            // its promise, and the promised flag is gone afterwards.
            r.errors.push_back(GetFlavorFlags(drag, ref, t, &flags));
            Size size = 0;
            r.errors.push_back(GetFlavorDataSize(drag, ref, t, &size));
            std::string data(std::size_t(size), '\0');
            r.errors.push_back(GetFlavorData(drag, ref, t, data.data(), &size, 0));
            // GetFlavorData writes back the number of bytes it gave, and the string is cut to
            // that.
            r.flavors[std::to_string(i) + "/" + TypeName(t)] = {flags, data.substr(0, std::size_t(size))};
        }
    }
    return r.answer;
}

// The send procedure: counts what it is asked and gives 'hfs ' data.
std::map<std::string, int> g_asked;
OSErr CountingSender(FlavorType type, void *, DragItemRef item, DragRef drag)
{
    // Counts before deciding, so refused requests are counted too. A kept promise is stored in the
    // drag, and this is not called for it again.
    g_asked[TypeName(type) + "@" + std::to_string(item)]++;
    if (type != kDragFlavorTypeHFS)
        return cantGetFlavorErr;
    return SetDragItemFlavorData(drag, item, type, "promised-file", 13, 0);
}

// Adds the reading and the request counts to the two windows. g_asked belongs to the whole program
// and is cleared before each test.
class DragTracking : public DragFixture {
protected:
    void SetUp() override
    {
        DragFixture::SetUp();
        g_reading = &reading_;
        g_asked.clear();
    }
    void TearDown() override
    {
        g_reading = nullptr;
        DragFixture::TearDown();
    }
    // A drag of two items from A: a text and a sender-only mailbox, and a
    // promise of a file.
    DragRef MessageDrag()
    {
        DragRef d = nullptr;
        EXPECT_EQ(NewDrag(&d), noErr);
        // An item reference is any number the sender picks; here it is window A's address for the
        // first item and 7 for the second.
        const auto itemA = reinterpret_cast<DragItemRef>(a_);
        // Null data makes this a promise, one that CountingSender refuses to keep. That is why
        // ReadingReceiver passes over it.
        EXPECT_EQ(AddDragItemFlavor(d, itemA, kCsmr, nullptr, 0, 0), noErr);
        EXPECT_EQ(AddDragItemFlavor(d, itemA, kTEXT, "hello", 5, 0), noErr);
        EXPECT_EQ(AddDragItemFlavor(d, itemA, kCmbx, "\x00\x00\x01\x02", 4, flavorSenderOnly), noErr);
        // The 'phfs' flavor names the flavor that will hold the file, and that one is added below
        // as a promise for the same item.
        PromiseHFSFlavor promise{kTEXT, FOUR_CHAR_CODE("ttxt"), 0, kDragFlavorTypeHFS};
        UInt8 packed[kPromiseHFSFlavorSize];
        DragPackPromiseHFSFlavor(&promise, packed);
        EXPECT_EQ(AddDragItemFlavor(d, 7, kDragFlavorTypePromiseHFS, packed, kPromiseHFSFlavorSize, 0), noErr);
        EXPECT_EQ(AddDragItemFlavor(d, 7, kDragFlavorTypeHFS, nullptr, 0, 0), noErr);
        EXPECT_EQ(SetDragSendProc(d, CountingSender, nullptr), noErr);
        return d;
    }
    OSErr Track(DragRef d, Point from, Point to, int steps = 6)
    {
        // All the mouse events are in the queue before TrackDrag starts, so it never waits for a
        // real mouse. The drag stays with the caller, who can still question it and must dispose
        // of it.
        EventRecord e = Press(from, to, steps);
        RgnHandle outline = Outline(from);
        OSErr err = TrackDrag(d, &e, outline);
        DisposeRgn(outline);
        return err;
    }
    Reading reading_;
};

TEST_F(DragTracking, MessagesComeInOrderAcrossWindows)
{
    struct Case {
        const char *name;
        void *refConA, *refConB;  // the same value: one handler for both windows
        std::vector<std::string> expected;
    } cases[] = {
        {"a handler per window", &cases, this, {"A1", "A2", "A3", "A4", "A5", "B1", "B2", "B3", "B*", "B4", "B5"}},
        {"one handler for both", this, this, {"A1", "A2", "A3", "A4", "B2", "B3", "B*", "B4", "B5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        journal_.lines.clear();
        reading_ = Reading{};
        ASSERT_EQ(InstallTrackingHandler(JournalTracker, a_, c.refConA), noErr);
        ASSERT_EQ(InstallTrackingHandler(JournalTracker, b_, c.refConB), noErr);
        ASSERT_EQ(InstallReceiveHandler(ReadingReceiver, b_, nullptr), noErr);
        DragRef d = MessageDrag();
        // Six moves from h 260 to 640 put the third at h 450, where B lies over A's right edge.
        // The mouse passes from window to window without touching the desktop.
        EXPECT_EQ(Track(d, Center(a_), Center(b_)), noErr);
        // The number of "in window" messages is not fixed, so runs of them are squeezed to one.
        EXPECT_EQ(journal_.squeezed(), c.expected);
        EXPECT_EQ(DisposeDrag(d), noErr);
        // The next round installs the same function on the same windows, which would be refused as
        // a duplicate.
        ASSERT_EQ(RemoveTrackingHandler(JournalTracker, a_), noErr);
        ASSERT_EQ(RemoveTrackingHandler(JournalTracker, b_), noErr);
        ASSERT_EQ(RemoveReceiveHandler(ReadingReceiver, b_), noErr);
    }
}

TEST_F(DragTracking, InWindowRepeatsWhileTheMouseRests)
{
    ASSERT_EQ(InstallTrackingHandler(JournalTracker, b_, nullptr), noErr);
    DragRef d = MessageDrag();
    Point p = Center(b_);
    hs::down(Center(a_));
    // One move onto B and five more to the same point: each must give its own message, which makes
    // the lower bound of 6 below.
    hs::move(p);
    for (int i = 0; i < 5; i++)
        hs::move(p);  // the mouse resting over B
    hs::up(p);
    EventRecord e{};
    ASSERT_TRUE(hs::next(mDownMask, &e));
    RgnHandle outline = Outline(e.where);
    EXPECT_EQ(TrackDrag(d, &e, outline), userCanceledErr) << "B has no receive handler";
    DisposeRgn(outline);
    long inWindow = std::count(journal_.lines.begin(), journal_.lines.end(), "B3");
    EXPECT_GE(inWindow, 6);
    EXPECT_EQ(journal_.lines.front(), "B1");
    EXPECT_EQ(journal_.lines.back(), "B5");
    EXPECT_EQ(DisposeDrag(d), noErr);
}

TEST_F(DragTracking, TheReceiverReadsItemsFlavorsFlagsDataAndAttributes)
{
    ASSERT_EQ(InstallReceiveHandler(ReadingReceiver, b_, nullptr), noErr);
    DragRef d = MessageDrag();
    Point drop = Center(b_);
    ASSERT_EQ(Track(d, Center(a_), drop), noErr);
    ASSERT_TRUE(reading_.called);
    for (OSErr err : reading_.errors)
        EXPECT_EQ(err, noErr);
    // The items come in the order in which they were first given a flavor.
    EXPECT_EQ(reading_.items, (std::vector<DragItemRef>{reinterpret_cast<DragItemRef>(a_), 7}));
    struct Row {
        const char *key;
        FlavorFlags flags;
        std::string data;
    } table[] = {
        {"1/TEXT", 0, "hello"},
        {"1/Cmbx", flavorSenderOnly, std::string("\x00\x00\x01\x02", 4)},
        {"2/phfs", 0, std::string("TEXTttxt\x00\x00hfs ", 14)},
        {"2/hfs ", flavorDataPromised, "promised-file"},
    };
    // Five flavors were added, but the receiver skipped 'Csmr', which leaves four.
    EXPECT_EQ(reading_.flavors.size(), std::size(table));
    for (const Row &row : table) {
        SCOPED_TRACE(row.key);
        auto it = reading_.flavors.find(row.key);
        ASSERT_NE(it, reading_.flavors.end());
        EXPECT_EQ(it->second.second, row.data);
    }
    // The flags as they were when first read: 'hfs ' was still a promise.
    EXPECT_EQ(reading_.flavors["2/hfs "].first, FlavorFlags(flavorDataPromised));
    EXPECT_EQ(reading_.flavors["1/Cmbx"].first, FlavorFlags(flavorSenderOnly));
    // Both flags are set, but not the one for being inside the sender window, because the drop is
    // in B.
    EXPECT_EQ(reading_.attributes, DragAttributes(kDragInsideSenderApplication | kDragHasLeftSenderWindow));
    EXPECT_EQ(reading_.mouse.h, drop.h);
    EXPECT_EQ(reading_.mouse.v, drop.v);
    // The receiver set no drop location, so the drag answers with an empty descriptor. The
    // question is allowed after TrackDrag, as long as the drag exists.
    AEDesc where;
    ASSERT_EQ(GetDropLocation(d, &where), noErr);
    EXPECT_EQ(where.descriptorType, typeNull);
    EXPECT_EQ(AEDisposeDesc(&where), noErr);
    EXPECT_EQ(DisposeDrag(d), noErr);
}

DragAttributes g_seen[8];
// Keeps the attributes seen at the last message of each kind, using the message number as the
// index. Earlier ones are overwritten, so a test reads the state at the end of the path.
OSErr AttributeTracker(DragTrackingMessage message, WindowRef, void *, DragRef drag)
{
    EXPECT_EQ(GetDragAttributes(drag, &g_seen[message]), noErr);
    return noErr;
}

TEST_F(DragTracking, AttributesFollowTheSenderWindow)
{
    // No expected value is all ones, so an entry whose message never came fails the comparison.
    std::memset(g_seen, 0xFF, sizeof g_seen);
    ASSERT_EQ(InstallTrackingHandler(AttributeTracker, a_, nullptr), noErr);
    DragRef d = MessageDrag();
    // Within A and back: inside the sender window, not yet left it.
    Point p = Center(a_);
    // Moves 20 each way from A's centre at h 260, well short of B at 440. A has no receive
    // handler, so the drop is cancelled.
    EXPECT_EQ(Track(d, p, Point{SInt16(p.v + 20), SInt16(p.h + 20)}), userCanceledErr);
    EXPECT_EQ(g_seen[kDragTrackingEnterWindow], DragAttributes(kDragInsideSenderApplication | kDragInsideSenderWindow));
    EXPECT_EQ(g_seen[kDragTrackingInWindow], DragAttributes(kDragInsideSenderApplication | kDragInsideSenderWindow));
    // Out to B and back into A: it has left the sender window.
    std::memset(g_seen, 0xFF, sizeof g_seen);
    hs::down(p);
    hs::move(Center(b_));
    hs::move(p);
    hs::up(p);
    EventRecord e{};
    ASSERT_TRUE(hs::next(mDownMask, &e));
    RgnHandle outline = Outline(p);
    (void)TrackDrag(d, &e, outline);  // userCanceledErr when dropped where nothing takes it
    DisposeRgn(outline);
    // This is the entry written after the return from B. Being inside again does not take back the
    // flag for having left.
    EXPECT_EQ(g_seen[kDragTrackingInWindow],
              DragAttributes(kDragInsideSenderApplication | kDragInsideSenderWindow | kDragHasLeftSenderWindow));
    EXPECT_EQ(DisposeDrag(d), noErr);
}

TEST_F(DragTracking, APromisedFlavorIsMadeOnceAndOnlyWhenAsked)
{
    // A receiver that never reads 'hfs ': the promise is never kept.
    reading_.answer = dragNotAcceptedErr;
    // A lambda without captures turns into a plain function pointer. It is kept in a variable
    // because the same one is needed to remove the handler.
    auto skipFiles = [](WindowRef, void *, DragRef) -> OSErr { return dragNotAcceptedErr; };
    ASSERT_EQ(InstallReceiveHandler(skipFiles, b_, nullptr), noErr);
    DragRef d = MessageDrag();
    Track(d, Center(a_), Center(b_));
    // A whole drag, including a receiver that refused, went by without any promise being called
    // in.
    EXPECT_TRUE(g_asked.empty());
    EXPECT_EQ(DisposeDrag(d), noErr);
    ASSERT_EQ(RemoveReceiveHandler(skipFiles, b_), noErr);

    // A receiver that reads it (size, then data twice): made once.
    auto readTwice = [](WindowRef, void *, DragRef drag) -> OSErr {
        Size size = 0;
        char buf[32];
        EXPECT_EQ(GetFlavorDataSize(drag, 7, kDragFlavorTypeHFS, &size), noErr);
        for (int i = 0; i < 2; i++) {
            // Set anew for each read: the value goes in as the room in the buffer and comes out as
            // the bytes given.
            Size n = sizeof buf;
            if (GetFlavorData(drag, 7, kDragFlavorTypeHFS, buf, &n, 0) != noErr || n != size)
                return cantGetFlavorErr;
        }
        return noErr;
    };
    ASSERT_EQ(InstallReceiveHandler(readTwice, b_, nullptr), noErr);
    d = MessageDrag();
    EXPECT_EQ(Track(d, Center(a_), Center(b_)), noErr);
    // One size and two reads led to a single request. Comparing the whole map also shows that
    // 'Csmr' was never asked for.
    EXPECT_EQ(g_asked, (std::map<std::string, int>{{"hfs @7", 1}}));
    FlavorFlags flags = 0;
    EXPECT_EQ(GetFlavorFlags(d, 7, kDragFlavorTypeHFS, &flags), noErr);
    EXPECT_EQ(flags & flavorDataPromised, 0u) << "kept";
    EXPECT_EQ(DisposeDrag(d), noErr);
}

TEST_F(DragTracking, AFailingSendProcedureGivesCantGetFlavor)
{
    DragRef d = MessageDrag();
    const auto itemA = reinterpret_cast<DragItemRef>(a_);
    Size size = 0;
    // No tracking is needed for this: a promise is called in whenever its size is asked, also by
    // the sender itself.
    EXPECT_EQ(GetFlavorDataSize(d, itemA, kCsmr, &size), cantGetFlavorErr);
    EXPECT_EQ(g_asked["Csmr@" + std::to_string(itemA)], 1);
    // A refusal by the sender is passed on as it is.
    auto refuse = [](FlavorType, void *, DragItemRef, DragRef) -> OSErr { return dragNotAcceptedErr; };
    // Replaces CountingSender, so the 'hfs ' promise that it would have kept is now refused, with
    // an error different from the one above.
    ASSERT_EQ(SetDragSendProc(d, refuse, nullptr), noErr);
    EXPECT_EQ(GetFlavorDataSize(d, 7, kDragFlavorTypeHFS, &size), dragNotAcceptedErr);
    EXPECT_EQ(DisposeDrag(d), noErr);
}

// Draws a window's content in one colour.
void Paint(WindowRef w, UInt16 red, UInt16 green, UInt16 blue)
{
    SetPortWindowPort(w);
    RGBColor c{red, green, blue};
    RGBForeColor(&c);
    Rect r;
    GetWindowPortBounds(w, &r);
    PaintRect(&r);
    ForeColor(blackColor);
    QDFlushPortBuffer(GetWindowPort(w), nullptr);
}

// A copy, so that it can be compared after the screen has changed. It takes whole rows by
// rowBytes, including whatever lies beyond the visible width.
std::vector<UInt32> ScreenPixels()
{
    PixMapHandle pm = QDScreenPixMap();
    const auto *px = reinterpret_cast<const UInt32 *>((*pm)->baseAddr);
    Rect b = (*pm)->bounds;
    return std::vector<UInt32>(px, px + std::size_t((*pm)->rowBytes / 4) * std::size_t(b.bottom - b.top));
}

// Shows the hilite at every step, not just on entry, so a drag calls it again while it is already
// shown.
OSErr HilitingTracker(DragTrackingMessage message, WindowRef w, void *, DragRef drag)
{
    if (message == kDragTrackingEnterWindow || message == kDragTrackingInWindow) {
        SetPortWindowPort(w);
        Rect r;
        GetWindowPortBounds(w, &r);
        RgnHandle rgn = NewRgn();
        RectRgn(rgn, &r);
        EXPECT_EQ(ShowDragHilite(drag, rgn, kTrue), noErr);
        DisposeRgn(rgn);
    }
    return noErr;
}

TEST_F(DragTracking, ARefusalChangesNeitherWindow)
{
    Paint(a_, 0xFFFF, 0xEEEE, 0xCCCC);
    Paint(b_, 0xCCCC, 0xEEEE, 0xFFFF);
    WMFlushScreen();
    // Taken after the flush; otherwise the windows' own colours could arrive later and look like a
    // change made by the drag.
    const std::vector<UInt32> before = ScreenPixels();
    ASSERT_EQ(InstallTrackingHandler(HilitingTracker, b_, nullptr), noErr);
    reading_.answer = dragNotAcceptedErr;
    ASSERT_EQ(InstallReceiveHandler(ReadingReceiver, b_, nullptr), noErr);
    DragRef d = MessageDrag();
    EXPECT_EQ(Track(d, Center(a_), Center(b_)), userCanceledErr);
    EXPECT_TRUE(reading_.called);
    WMFlushScreen();
    // Compared inside EXPECT_TRUE so that a failure does not print the pixels of two screens.
    EXPECT_TRUE(ScreenPixels() == before) << "the hilite and the image are gone, the windows as they were";
    EXPECT_EQ(DisposeDrag(d), noErr);
}

TEST_F(DragTracking, EscapeCancelsTheDrag)
{
    ASSERT_EQ(InstallTrackingHandler(JournalTracker, b_, nullptr), noErr);
    ASSERT_EQ(InstallReceiveHandler(ReadingReceiver, b_, nullptr), noErr);
    DragRef d = MessageDrag();
    hs::down(Center(a_));
    hs::move(Center(b_));
    // Queued between two moves over B, so the drag is cancelled where a release would have been a
    // drop. The later release must not reach the receiver.
    hs::key(kVK_Escape, 0x1B);
    hs::move(Center(b_));
    hs::up(Center(b_));
    EventRecord e{};
    ASSERT_TRUE(hs::next(mDownMask, &e));
    RgnHandle outline = Outline(e.where);
    EXPECT_EQ(TrackDrag(d, &e, outline), userCanceledErr);
    DisposeRgn(outline);
    EXPECT_FALSE(reading_.called);
    ASSERT_FALSE(journal_.lines.empty());
    // A cancelled drag still sends the closing messages, so a handler can rely on them to undo
    // what it did on entry.
    EXPECT_EQ(journal_.lines.back(), "B5");
    EXPECT_EQ(DisposeDrag(d), noErr);
}

TEST_F(DragTracking, BadReferencesAndIndexesAnswerErrors)
{
    DragRef d = MessageDrag();
    DragItemRef ref = 0;
    FlavorType type = 0;
    UInt16 n = 0;
    Size size = 4;
    char buf[4];
    FlavorFlags flags = 0;
    // The calls are made while the table is built, in the order of the rows. For the offset row,
    // the data has 14 bytes: 14 would append, so 15 is the first offset that is refused.
    struct Row {
        const char *call;
        OSErr got, expected;
    } rows[] = {
        {"item index 0", GetDragItemReferenceNumber(d, 0, &ref), badDragItemErr},
        {"item index 3", GetDragItemReferenceNumber(d, 3, &ref), badDragItemErr},
        {"flavors of no item", CountDragItemFlavors(d, 99, &n), badDragItemErr},
        {"flavor index 0", GetFlavorType(d, 7, 0, &type), badDragFlavorErr},
        {"flavor index 3", GetFlavorType(d, 7, 3, &type), badDragFlavorErr},
        {"missing type", GetFlavorFlags(d, 7, kTEXT, &flags), badDragFlavorErr},
        {"data of missing type", GetFlavorData(d, 7, kTEXT, buf, &size, 0), badDragFlavorErr},
        {"same type twice", AddDragItemFlavor(d, 7, kDragFlavorTypeHFS, "x", 1, 0), duplicateFlavorErr},
        {"offset past the end", SetDragItemFlavorData(d, 7, kDragFlavorTypePromiseHFS, "x", 1, 15), paramErr},
        {"no drag", CountDragItems(nullptr, &n), badDragRefErr},
        {"duplicate handler",
         InstallTrackingHandler(JournalTracker, a_, nullptr) == noErr
             ? InstallTrackingHandler(JournalTracker, a_, nullptr)
             : OSErr(1),
         duplicateHandlerErr},
        {"handler not installed", RemoveReceiveHandler(ReadingReceiver, a_), handlerNotFoundErr},
        {"hilite outside a drag", ShowDragHilite(d, nullptr, kTrue), paramErr},
    };
    for (const Row &r : rows)
        EXPECT_EQ(r.got, r.expected) << r.call;
    ASSERT_EQ(DisposeDrag(d), noErr);
    // Built only after the drag is gone, so each call here gets a dead reference. It is checked
    // before the other arguments: TrackDrag has no event either, and still answers badDragRefErr.
    struct Gone {
        const char *call;
        OSErr got;
    } gone[] = {
        {"count", CountDragItems(d, &n)},
        {"reference", GetDragItemReferenceNumber(d, 1, &ref)},
        {"flavor", GetFlavorType(d, 7, 1, &type)},
        {"data", GetFlavorData(d, 7, kDragFlavorTypeHFS, buf, &size, 0)},
        {"add", AddDragItemFlavor(d, 1, kTEXT, "x", 1, 0)},
        {"attributes", GetDragAttributes(d, &flags)},
        {"dispose again", DisposeDrag(d)},
        {"track", TrackDrag(d, nullptr, nullptr)},
    };
    for (const Gone &g : gone)
        EXPECT_EQ(g.got, badDragRefErr) << g.call;
}

TEST_F(DragTracking, FlavorDataCanBeReplacedAndExtended)
{
    DragRef d = nullptr;
    ASSERT_EQ(NewDrag(&d), noErr);
    ASSERT_EQ(AddDragItemFlavor(d, 1, kTEXT, "abcdef", 6, 0), noErr);
    // "XY" at offset 4 makes "abcdXY", and "!" at offset 6, the very end, makes "abcdXY!" of 7
    // bytes. Three bytes read from offset 2 are then "cdX".
    ASSERT_EQ(SetDragItemFlavorData(d, 1, kTEXT, "XY", 2, 4), noErr);
    ASSERT_EQ(SetDragItemFlavorData(d, 1, kTEXT, "!", 1, 6), noErr);
    char buf[16] = {};
    Size n = 3;
    ASSERT_EQ(GetFlavorData(d, 1, kTEXT, buf, &n, 2), noErr);
    EXPECT_EQ(std::string(buf, std::size_t(n)), "cdX");
    Size size = 0;
    ASSERT_EQ(GetFlavorDataSize(d, 1, kTEXT, &size), noErr);
    EXPECT_EQ(size, 7);
    ASSERT_EQ(SetDragItemFlavorData(d, 1, kTEXT, "z", 1, 0), noErr);
    ASSERT_EQ(GetFlavorDataSize(d, 1, kTEXT, &size), noErr);
    EXPECT_EQ(size, 1) << "offset 0 replaces the whole";
    EXPECT_EQ(DisposeDrag(d), noErr);
}

TEST_F(DragTracking, FileRecordsPackBigEndian)
{
    // The name is written as two literals because a, b and c are hexadecimal digits: in one piece
    // they would be taken into the \x escape.
    HFSFlavor f{FOUR_CHAR_CODE("TEXT"), FOUR_CHAR_CODE("ttxt"), 0x0100,
                FSSpec{-1, 0x01020304,
                       "\x03"
                       "abc"}};
    UInt8 packed[kHFSFlavorSize];
    DragPackHFSFlavor(&f, packed);
    // Type, creator and flags take ten bytes, then come FF FF for the volume -1, the four bytes of
    // the folder number, and the name with its length at offset 16.
    const UInt8 head[] = {'T',  'E',  'X',  'T',  't',  't', 'x', 't', 0x01, 0x00, 0xFF,
                          0xFF, 0x01, 0x02, 0x03, 0x04, 3,   'a', 'b', 'c',  0};
    EXPECT_EQ(std::memcmp(packed, head, sizeof head), 0);
    HFSFlavor back{};
    ASSERT_EQ(DragUnpackHFSFlavor(packed, kHFSFlavorSize, &back), noErr);
    EXPECT_EQ(back.fileType, f.fileType);
    EXPECT_EQ(back.fileSpec.parID, f.fileSpec.parID);
    EXPECT_EQ(back.fileSpec.vRefNum, -1);
    EXPECT_EQ(std::memcmp(back.fileSpec.name,
                          "\x03"
                          "abc",
                          4),
              0);
    // A record cut short is refused, not filled up; the next check breaks only the length byte of
    // a full-sized record.
    EXPECT_EQ(DragUnpackHFSFlavor(packed, 70, &back), cantGetFlavorErr);
    packed[16] = 64;  // a name longer than the record holds
    EXPECT_EQ(DragUnpackHFSFlavor(packed, kHFSFlavorSize, &back), cantGetFlavorErr);
}

TEST_F(DragTracking, GestaltOffersTranslucentImages)
{
    SInt32 r = 0;
    ASSERT_EQ(Gestalt(gestaltDragMgrAttr, &r), noErr);
    EXPECT_TRUE(r & gestaltDragMgrPresent);
    EXPECT_TRUE(r & gestaltDragMgrHasImageSupport);
}

// A background thread: counts its turns until told to stop, then sets the
// promised data the way a job that writes a file would.
struct Job {
    int turns = 0;
    bool stop = false;
};
// Threads here are cooperative, so the yield is what lets the drag go on; without it this loop
// would never end. It also makes a plain bool enough for the stop flag.
void *JobEntry(void *p)
{
    auto *job = static_cast<Job *>(p);
    while (!job->stop) {
        job->turns++;
        EXPECT_EQ(YieldToAnyThread(), noErr);
    }
    return nullptr;
}

// Tells WaitingSender which thread to wait for and how to stop it, and brings back the number of
// updates it handled.
struct Waiter {
    ThreadID thread = 0;
    Job *job = nullptr;
    int updatesSeen = 0;
};
Waiter *g_waiter = nullptr;

// A send procedure that waits for a thread, taking update events meanwhile.
OSErr WaitingSender(FlavorType type, void *, DragItemRef item, DragRef drag)
{
    // Has to come before the wait: the job leaves its loop only when it sees this.
    g_waiter->job->stop = true;
    ThreadState st;
    EventRecord e;
    // Asking for the state of a thread that has ended gives an error, and that ends the wait.
    while (GetThreadState(g_waiter->thread, &st) == noErr) {
        if (GetNextEvent(updateMask, &e)) {
            auto *w = reinterpret_cast<WindowRef>(e.message);
            // BeginUpdate empties the window's update region. Without it the same update event
            // would be returned again and again.
            BeginUpdate(w);
            EndUpdate(w);
            g_waiter->updatesSeen++;
        }
        // Gives the job its turn, in which it finds the flag set and returns.
        EXPECT_EQ(YieldToAnyThread(), noErr);
    }
    return SetDragItemFlavorData(drag, item, type, "written", 7, 0);
}

TEST_F(DragTracking, ThreadsRunDuringTheDragAndASendProcedureMayWaitForOne)
{
    Job job;
    Waiter waiter{0, &job, 0};
    g_waiter = &waiter;
    ASSERT_EQ(NewThread(kCooperativeThread, JobEntry, &job, 0, kCreateIfNeeded, nullptr, &waiter.thread), noErr);
    // Accepts the drop only if the data set after the wait arrived in full, so the result of Track
    // tells whether the promise was kept.
    auto reader = [](WindowRef, void *, DragRef drag) -> OSErr {
        char buf[16];
        Size n = sizeof buf;
        OSErr err = GetFlavorData(drag, 1, kDragFlavorTypeHFS, buf, &n, 0);
        return (err == noErr && std::string(buf, std::size_t(n)) == "written") ? OSErr(noErr)
                                                                               : OSErr(dragNotAcceptedErr);
    };
    ASSERT_EQ(InstallReceiveHandler(reader, b_, nullptr), noErr);
    DragRef d = nullptr;
    ASSERT_EQ(NewDrag(&d), noErr);
    ASSERT_EQ(AddDragItemFlavor(d, 1, kDragFlavorTypeHFS, nullptr, 0, 0), noErr);
    ASSERT_EQ(SetDragSendProc(d, WaitingSender, nullptr), noErr);
    // Leaves B in need of an update, so that the send procedure has one to take while it waits.
    EXPECT_EQ(InvalWindowRect(b_, &(*(GetWindowPort(b_))).portRect), noErr);
    EXPECT_EQ(Track(d, Center(a_), Center(b_)), noErr);
    // Six moves were posted, so the job needs at least one turn for each. It stops counting once
    // the send procedure sets its flag.
    EXPECT_GE(job.turns, 6) << "the job ran at every step of the drag";
    EXPECT_GE(waiter.updatesSeen, 1);
    ThreadState st;
    EXPECT_NE(GetThreadState(waiter.thread, &st), noErr) << "the thread ended";
    EXPECT_EQ(DisposeDrag(d), noErr);
    g_waiter = nullptr;
}

}  // namespace

namespace {

struct Served {
    int nulls = 0;
    std::vector<WindowRef> updated;
};
Served *g_served = nullptr;

// Called by the drag loop for the events it meets. It answers updates as a program's main loop
// would, without drawing, and notes the window; other kinds are passed over.
void ServeEvent(EventRecord *e)
{
    if (e->what == updateEvt) {
        auto *w = reinterpret_cast<WindowRef>(e->message);
        BeginUpdate(w);
        EndUpdate(w);
        g_served->updated.push_back(w);
    } else if (e->what == nullEvent) {
        g_served->nulls++;
    }
}

TEST_F(DragTracking, WindowsRedrawAndIdleWorkGoesOnDuringTheDrag)
{
    Served served;
    g_served = &served;
    // Applies to every drag in the program until it is set back to null, as is done at the end,
    // before served goes out of scope.
    SetDragLoopEventProc(ServeEvent);
    EventRecord e;
    // Clears the updates left from opening the windows; otherwise A, and B a second time, could
    // turn up in the list checked below.
    while (GetNextEvent(updateMask, &e)) {  // the windows' first updates
        auto *w = reinterpret_cast<WindowRef>(e.message);
        BeginUpdate(w);
        EndUpdate(w);
    }
    // A handler invalidates B when the drag enters it, as a list does when
    // it scrolls.
    auto invalidating = [](DragTrackingMessage message, WindowRef w, void *, DragRef) -> OSErr {
        if (message == kDragTrackingEnterWindow) {
            // In B's local coordinates, so it is the top left corner of the content. A small part
            // is enough to cause one update event.
            Rect r{0, 0, 20, 20};
            EXPECT_EQ(InvalWindowRect(w, &r), noErr);
        }
        return noErr;
    };
    ASSERT_EQ(InstallTrackingHandler(invalidating, b_, nullptr), noErr);
    DragRef d = MessageDrag();
    Track(d, Center(a_), Center(b_), 6);
    EXPECT_GE(served.nulls, 6);
    // Only B was invalidated, and only on entry, so the list must hold it once and A not at all.
    EXPECT_EQ(served.updated, std::vector<WindowRef>{b_}) << "B redrawn once, during the drag";
    EXPECT_EQ(DisposeDrag(d), noErr);
    SetDragLoopEventProc(nullptr);
    g_served = nullptr;
}

}  // namespace

// A window's handlers go with it: a window disposed without removing them
// leaves nothing behind, so a later window (which may get the same address)
// installs its own without being refused as a duplicate.
TEST_F(DragTracking, AWindowsHandlersGoWithIt)
{
    Rect bounds{200, 200, 300, 400};
    WindowRef w = NewCWindow(nullptr, &bounds, reinterpret_cast<const unsigned char *>("\x01w"), kTrue,
                             kWindowDocumentProc, kFirstWindowOfClass, kTrue, nullptr);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(InstallTrackingHandler(JournalTracker, w, nullptr), noErr);
    ASSERT_EQ(InstallReceiveHandler(ReadingReceiver, w, nullptr), noErr);
    // Shows that the handler really was installed, so that the "not found" answers after the
    // window is gone mean that it was removed.
    EXPECT_EQ(InstallTrackingHandler(JournalTracker, w, nullptr), duplicateHandlerErr);
    DisposeWindow(w);
    // From here on w is no longer a window and serves only as the value to look up.
    EXPECT_EQ(RemoveTrackingHandler(JournalTracker, w), handlerNotFoundErr);
    EXPECT_EQ(RemoveReceiveHandler(ReadingReceiver, w), handlerNotFoundErr);
    // The other windows keep theirs.
    ASSERT_EQ(InstallTrackingHandler(JournalTracker, a_, nullptr), noErr);
    EXPECT_EQ(RemoveTrackingHandler(JournalTracker, a_), noErr);
}
