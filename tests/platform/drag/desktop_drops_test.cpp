// Files and text dropped from the desktop (posted as the host reports them)
// reach the window under the drop point as one drag.
#include <fstream>

#include "platform/drag/desktop_drops.h"
#include "platform/drag/hfs_flavors.h"
#include "platform/events/events.h"
#include "platform/system/script.h"
#include "tests/platform/drag/drag_test_support.h"

namespace {

using namespace drag_test;

// Posts host drop events, runs the event loop and checks what the handlers of two windows were
// given. PostDrop queues one event, DropFiles queues a whole drop and settles it, and while the
// loop runs JournalTracker and DropReceiver are called back. Having no other way to reach the
// test, they write into journal_ and drop_ through the globals g_journal and g_drop, which the
// fixture points at its own members. The tests with drops post first, settle, and only then read
// drop_; those that look at one drop after another reset it in between.
struct DroppedItem {
    HFSFlavor hfs{};
    // 1 is not noErr, so a check for noErr fails unless DragUnpackHFSFlavor ran and succeeded.
    OSErr hfsErr = 1;
    std::string url;
    std::string text;
    std::string host;   // the 'utf8' flavor
    OSErr taken = 1;    // GetDropHostText, when the receiver takes the text
    std::string takenText;
    UInt16 flavors = 0;
};
// What the receiver gathered since the last reset. The attributes start at 0xFF so that the 0 a
// test expects can only have come from GetDragAttributes. Assigning Drop{} clears take too, so
// take has to be set after such a reset and before the events are settled.
struct Drop {
    int drops = 0;
    DragAttributes attributes = 0xFF;
    Point mouse{0, 0};
    bool take = false;  // the receiver converts the dropped UTF-8 itself
    std::vector<DroppedItem> items;
};
// Points at the running fixture's drop_ and is null between tests. Resetting drop_ by assignment
// keeps its address, so this pointer stays good.
Drop *g_drop = nullptr;

std::string Flavor(DragRef d, DragItemRef ref, FlavorType type)
{
    Size n = 0;
    if (GetFlavorDataSize(d, ref, type, &n) != noErr)
        return "<none>";
    std::string s(std::size_t(n), '\0');
    EXPECT_EQ(GetFlavorData(d, ref, type, s.data(), &n, 0), noErr);
    return s;
}

// Reads everything while the drag is still being received, since the test has no drag of its own
// to ask later. Items are counted from 1 and appended in drag order, so items[0] is the first file
// or text dropped. The "*" line shows where the drop falls among the tracking messages.
OSErr DropReceiver(WindowRef w, void *, DragRef d)
{
    g_journal->lines.push_back(g_journal->name(w) + "*");
    Drop &r = *g_drop;
    r.drops++;
    EXPECT_EQ(GetDragAttributes(d, &r.attributes), noErr);
    EXPECT_EQ(GetDragMouse(d, &r.mouse, nullptr), noErr);
    UInt16 n = 0;
    EXPECT_EQ(CountDragItems(d, &n), noErr);
    for (UInt16 i = 1; i <= n; i++) {
        DragItemRef ref = 0;
        EXPECT_EQ(GetDragItemReferenceNumber(d, i, &ref), noErr);
        DroppedItem item;
        EXPECT_EQ(CountDragItemFlavors(d, ref, &item.flavors), noErr);
        std::string hfs = Flavor(d, ref, kDragFlavorTypeHFS);
        item.hfsErr = DragUnpackHFSFlavor(hfs.data(), Size(hfs.size()), &item.hfs);
        item.url = Flavor(d, ref, kDragFlavorTypeFileURL);
        item.text = Flavor(d, ref, kDragFlavorTypeText);
        item.host = Flavor(d, ref, kDragFlavorTypeHostText);
        if (r.take)
            item.taken = GetDropHostText(d, ref, &item.takenText);
        r.items.push_back(item);
    }
    return noErr;
}

// The text is a path for dropFiles and UTF-8 for dropText; begin and complete carry none. The
// event is only queued here: nothing reaches a handler until Settle runs the loop.
void PostDrop(HostEventKind kind, Point where, const std::string &text = "")
{
    HostEvent e;
    e.kind = kind;
    e.h = where.h;
    e.v = where.v;
    e.text = text;
    HostPostEvent(e);
}

class DesktopDrops : public DragFixture {
protected:
    void SetUp() override
    {
        DragFixture::SetUp();
        g_drop = &drop_;
        // A null window installs the tracker for both windows, while the receiver below is for B
        // alone. That is why a drop over A is tracked but never received.
        ASSERT_EQ(InstallTrackingHandler(JournalTracker, nullptr, nullptr), noErr);
        ASSERT_EQ(InstallReceiveHandler(DropReceiver, b_, nullptr), noErr);
    }
    void TearDown() override
    {
        g_drop = nullptr;
        DragFixture::TearDown();
    }
    std::string MakeFile(const std::string &name, const std::string &body)
    {
        std::string path = root_ + "/" + name;
        // The unnamed stream is destroyed at the end of this statement, so the body is written and
        // the file closed before the path is handed out.
        std::ofstream(path) << body;
        return path;
    }
    // Posts begin, one event for each path and complete, all at the same point, then settles, so
    // the handlers have run when it returns.
    void DropFiles(const std::vector<std::string> &paths, Point where)
    {
        PostDrop(HostEventKind::dropBegin, where);
        for (const std::string &p : paths)
            PostDrop(HostEventKind::dropFiles, where, p);
        PostDrop(HostEventKind::dropComplete, where);
        Settle();
    }
    Drop drop_;
};

TEST_F(DesktopDrops, TwoFilesMakeOneDragOfTwoItemsNamingThem)
{
    struct Case {
        const char *label;
        std::string name;
        OSType type, creator;  // written in the sidecar; 0 for none
        OSType expectType;
    } cases[] = {
        {"a short name with Finder information", "mail.txt", FOUR_CHAR_CODE("M822"), FOUR_CHAR_CODE("Tvno"),
         FOUR_CHAR_CODE("M822")},
        {"over 31 bytes", "a-message-saved-with-a-rather-long-name.eml", FOUR_CHAR_CODE("TEXT"), FOUR_CHAR_CODE("ttxt"),
         FOUR_CHAR_CODE("TEXT")},
        {"outside the system script", "\xe4\xbc\x9a\xe8\xad\xb0\xe3\x81\xae\xe3\x83\xa1\xe3\x83\xa2.txt",
         FOUR_CHAR_CODE("TEXT"), FOUR_CHAR_CODE("ttxt"), FOUR_CHAR_CODE("TEXT")},
        {"no Finder information", "notes.bin", 0, 0, FOUR_CHAR_CODE("????")},
    };
    std::vector<std::string> paths;
    for (const Case &c : cases) {
        paths.push_back(MakeFile(c.name, c.label));
        // A type of 0 leaves the file without Finder information. For the others the record is
        // read before it is changed, which keeps its remaining fields as they were.
        if (c.type) {
            FSSpec spec{};
            ASSERT_EQ(PathToFSSpec(paths.back().c_str(), &spec), noErr) << c.label;
            FInfo info{};
            ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
            info.fdType = c.type;
            info.fdCreator = c.creator;
            ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
        }
    }
    // Dropped two at a time, as one drop each.
    for (std::size_t first = 0; first < std::size(cases); first += 2) {
        // The assignment keeps the address that g_drop holds; the journal is cleared with it so
        // that the lines below belong to this pair alone.
        drop_ = Drop{};
        journal_.lines.clear();
        Point where = Center(b_);
        where.h = SInt16(where.h + 17);
        DropFiles({paths[first], paths[first + 1]}, where);
        ASSERT_EQ(drop_.drops, 1);
        // The lines are compared without squeezing: a desktop drop gives exactly one "in window"
        // message before the receiver is called.
        EXPECT_EQ(journal_.lines, (std::vector<std::string>{"B1", "B2", "B3", "B*", "B4", "B5"}));
        EXPECT_EQ(drop_.attributes, 0u) << "not from inside the program";
        EXPECT_EQ(drop_.mouse.h, where.h);
        EXPECT_EQ(drop_.mouse.v, where.v);
        ASSERT_EQ(drop_.items.size(), 2u);
        for (std::size_t i = 0; i < 2; i++) {
            const Case &c = cases[first + i];
            const DroppedItem &item = drop_.items[i];
            SCOPED_TRACE(c.label);
            EXPECT_EQ(item.flavors, 2) << "'hfs ' and the URL";
            ASSERT_EQ(item.hfsErr, noErr);
            // The first byte of the name is its length. The second case's name has 43 bytes, so
            // its record must carry a shorter one; the third has only 19, but characters outside
            // the script.
            EXPECT_LE(item.hfs.fileSpec.name[0], 31);
            FInfo info{};
            ASSERT_EQ(FSpGetFInfo(&item.hfs.fileSpec, &info), noErr);
            EXPECT_EQ(item.hfs.fileType, c.expectType);
            if (c.type) {
                EXPECT_EQ(info.fdType, c.type);
                EXPECT_EQ(item.hfs.fileCreator, c.creator);
            }
            // The changed names must still lead to the real file: the record turned back into a
            // path gives the path that was dropped.
            char back[1024];
            ASSERT_EQ(FSSpecToPath(&item.hfs.fileSpec, back, sizeof back), noErr);
            EXPECT_EQ(std::string(back), paths[first + i]);
            EXPECT_EQ(item.url, DragFileURL(paths[first + i].c_str()));
        }
    }
}

TEST_F(DesktopDrops, TheExtensionGivesTheTypeWithoutFinderInformation)
{
    // root_ is also the XDG_CONFIG_HOME that DragFixture sets, so this empty file lies in the
    // test's own configuration folder.
    std::ofstream(root_ + "/internet-config") << "";
    const std::string path = MakeFile("letter.txt", "hello");
    DropFiles({path}, Center(b_));
    ASSERT_EQ(drop_.items.size(), 1u);
    EXPECT_EQ(drop_.items[0].hfs.fileType, FOUR_CHAR_CODE("TEXT"));
    EXPECT_EQ(drop_.items[0].hfs.fileCreator, FOUR_CHAR_CODE("ttxt"));
}

TEST_F(DesktopDrops, AFileURLEscapesWhatAURLCannotHold)
{
    // The escapes work on bytes: a space becomes %20, a percent sign %25, and a character of three
    // UTF-8 bytes three escapes. The slashes stay.
    EXPECT_EQ(DragFileURL("/tmp/a b/100%.txt"), "file:///tmp/a%20b/100%25.txt");
    EXPECT_EQ(DragFileURL("/tmp/\xe4\xbc\x9a"), "file:///tmp/%E4%BC%9A");
}

TEST_F(DesktopDrops, DroppedTextIsOneTextItemInTheSystemScript)
{
    Point where = Center(b_);
    PostDrop(HostEventKind::dropBegin, where);
    PostDrop(HostEventKind::dropText, where, "caf\xc3\xa9 \xe2\x82\xac");
    PostDrop(HostEventKind::dropComplete, where);
    Settle();
    ASSERT_EQ(drop_.drops, 1);
    ASSERT_EQ(drop_.items.size(), 1u);
    EXPECT_EQ(drop_.items[0].flavors, 2);
    // Nine bytes of UTF-8 become six: the accented letter shrinks from two bytes to one and the
    // euro sign from three to one.
    EXPECT_EQ(drop_.items[0].text, "caf\x8e \xdb") << "Mac Roman";
    EXPECT_EQ(drop_.items[0].host, "caf\xc3\xa9 \xe2\x82\xac") << "as the other program gave it";
}

std::vector<std::string> g_lost;
// Copies the text, so g_lost does not depend on how long the caller keeps its buffer. The list
// outlives a test, so each user clears it first.
void RecordLost(const char *utf8) { g_lost.push_back(utf8); }

// Characters of dropped texts that Mac Roman lacks are left out, and the
// drop reports them once for all its texts.
TEST_F(DesktopDrops, CharactersOfDroppedTextTheScriptLacksAreReportedOnce)
{
    SetSystemLanguage(langEnglish);
    SetLostTextHandler(RecordLost);
    g_lost.clear();
    Point where = Center(b_);
    PostDrop(HostEventKind::dropBegin, where);
    PostDrop(HostEventKind::dropText, where, "za\u017C\u00F3\u0142\u0107");
    PostDrop(HostEventKind::dropText, where, "\u0142\u4F60 ok");
    PostDrop(HostEventKind::dropComplete, where);
    Settle();
    // Handler and language are shared by the whole program. They are put back before the first
    // ASSERT, which would leave the test at once on failure.
    SetLostTextHandler(nullptr);
    ResetSystemLanguageFromLocale();
    ASSERT_EQ(drop_.drops, 1);
    ASSERT_EQ(drop_.items.size(), 2u);
    EXPECT_EQ(drop_.items[0].text, "za\x97");
    EXPECT_EQ(drop_.items[1].text, " ok");
    // Of the first text only the third character, 0x97 in Mac Roman, survives after "za". U+0142
    // is lost from both texts but named once, and the one string keeps the order of first
    // appearance.
    EXPECT_EQ(g_lost, std::vector<std::string>{"\u017C\u0142\u0107\u4F60"});
}

// A receiver that takes the dropped text as UTF-8 converts it by the script
// of the text it goes into and names what that lacks: the drop names
// nothing.  A drag of the program's own has no such text.
TEST_F(DesktopDrops, AReceiverThatTakesTheTextAsDroppedNamesWhatItLoses)
{
    SetSystemLanguage(langEnglish);
    SetLostTextHandler(RecordLost);
    g_lost.clear();
    // Makes DropReceiver call GetDropHostText, after it has read the TEXT flavor.
    drop_.take = true;
    Point where = Center(b_);
    PostDrop(HostEventKind::dropBegin, where);
    PostDrop(HostEventKind::dropText, where, "\u65E5\u672C\u8A9E\u306E\u30C6\u30B9\u30C8");
    PostDrop(HostEventKind::dropComplete, where);
    Settle();
    SetLostTextHandler(nullptr);
    ResetSystemLanguageFromLocale();
    ASSERT_EQ(drop_.items.size(), 1u);
    EXPECT_EQ(drop_.items[0].taken, noErr);
    EXPECT_EQ(drop_.items[0].takenText, "\u65E5\u672C\u8A9E\u306E\u30C6\u30B9\u30C8");
    EXPECT_EQ(drop_.items[0].text, "") << "the system script holds none of it";
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(g_lost.empty()) << g_lost.front();

    // Three refusals in turn: a live drag without the UTF-8 flavor, no place for the answer, and a
    // drag already disposed of.
    DragRef own = nullptr;
    ASSERT_EQ(NewDrag(&own), noErr);
    ASSERT_EQ(AddDragItemFlavor(own, 1, kDragFlavorTypeText, "Hi", 2, 0), noErr);
    std::string text;
    EXPECT_EQ(GetDropHostText(own, 1, &text), badDragFlavorErr);
    EXPECT_EQ(GetDropHostText(own, 1, nullptr), paramErr);
    EXPECT_EQ(DisposeDrag(own), noErr);
    EXPECT_EQ(GetDropHostText(own, 1, &text), badDragRefErr);
}

TEST_F(DesktopDrops, OnlyTheWindowUnderThePointGetsTheDrop)
{
    const std::string path = MakeFile("x.txt", "x");
    struct Case {
        const char *label;
        Point where;
        int drops;
        std::vector<std::string> lines;
    } cases[] = {
        {"over A, which takes no drops", Center(a_), 0, {"A1", "A2", "A3", "A4", "A5"}},
        {"over the desktop", Point{700, 1200}, 0, {}},
        {"over B's title bar",
         Point{SInt16(Content(b_).top - 8), Center(b_).h},
         1,
         {"B1", "B2", "B3", "B*", "B4", "B5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        drop_ = Drop{};
        journal_.lines.clear();
        // The points are given as v, h. A's centre at h 260 is clear of B, which starts at 440,
        // and the point 8 above B's content at h 640 is past A's right edge at 460.
        DropFiles({path}, c.where);
        EXPECT_EQ(drop_.drops, c.drops);
        EXPECT_EQ(journal_.lines, c.lines);
    }
}

TEST_F(DesktopDrops, AFileWithoutABeginIsADropOfItsOwn)
{
    const std::string one = MakeFile("one.txt", "1"), two = MakeFile("two.txt", "2");
    // Without a begin to gather them, the two events are not joined, though they are settled
    // together.
    PostDrop(HostEventKind::dropFiles, Center(b_), one);
    PostDrop(HostEventKind::dropFiles, Center(b_), two);
    Settle();
    EXPECT_EQ(drop_.drops, 2);
}

TEST_F(DesktopDrops, MissingFilesAreLeftOut)
{
    const std::string real = MakeFile("real.txt", "r");
    DropFiles({root_ + "/gone.txt", real}, Center(b_));
    ASSERT_EQ(drop_.drops, 1);
    ASSERT_EQ(drop_.items.size(), 1u);
    char back[1024];
    ASSERT_EQ(FSSpecToPath(&drop_.items[0].hfs.fileSpec, back, sizeof back), noErr);
    EXPECT_EQ(std::string(back), real);
    drop_ = Drop{};
    // With its only file missing, the receiver is not called at all, rather than called with an
    // empty drag.
    DropFiles({root_ + "/gone.txt"}, Center(b_));
    EXPECT_EQ(drop_.drops, 0) << "nothing left to drop";
}

}  // namespace
