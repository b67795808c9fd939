// Embedded objects in panes, driven by posted events in headless windows: a
// double click exports and opens a received part, a drag of one offers its
// file, attached files go to the Trash when deleted (not when their window
// closes), template parameters move inside their window and are copied to
// another, saved objects come back from a draft.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "foundation/lists.h"
#include "platform/drag/drag.h"
#include "platform/drag/hfs_flavors.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/pictures.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/system/bits.h"
#include "platform/system/delay.h"
#include "platform/events/events.h"
#include "shell/global_records.h"
#include "store/attachment_aliases.h"
#include "store/composed_documents.h"
#include "store/preferences.h"
#include "tests/platform/events/host_script.h"
#include "tests/views/text_objects_fixture.h"
#include "views/contents_objects.h"
#include "views/object_restore.h"
#include "views/parameter_objects.h"
#include "views/object_hooks.h"
#include "views/text_view.h"

using namespace objects_test;
namespace hs = host_script;

namespace {

// A receiver standing for a compose window's: it takes the flavor it is set
// to read from every item, and inserts each 'Prmv' as a new object at the
// drop point.
struct Receiver {
    // The one type read from each item; a test sets it before it starts a drag.
    FlavorType flavor = 0;
    // The bytes read, with one entry for each item that had the flavor.
    std::vector<std::string> taken;
    // Where a 'Prmv' is inserted. While it is null, a drop is only recorded.
    WEReference pane = nullptr;
};
// Global because Receive is a plain callback and gets no reference of its own. The fixture resets
// it for each test.
Receiver gReceiver;

// Items are numbered from 1. Those without the wanted flavor are skipped, and the drop is refused
// only if no item gave any data.
OSErr Receive(WindowRef window, void *, DragRef drag)
{
    UInt16 count = 0;
    EXPECT_EQ(CountDragItems(drag, &count), noErr);
    bool any = false;
    for (UInt16 i = 1; i <= count; i++) {
        DragItemRef item = 0;
        EXPECT_EQ(GetDragItemReferenceNumber(drag, i, &item), noErr);
        Size size = 0;
        // For a flavor that was added without data, asking for it is what brings SendObject into
        // play.
        if (GetFlavorDataSize(drag, item, gReceiver.flavor, &size) != noErr)
            continue;
        std::string bytes(size_t(size), '\0');
        if (GetFlavorData(drag, item, gReceiver.flavor, bytes.data(), &size, 0) != noErr)
            continue;
        bytes.resize(size_t(size));
        gReceiver.taken.push_back(bytes);
        any = true;
        if (gReceiver.flavor == FOUR_CHAR_CODE("Prmv") && gReceiver.pane && !bytes.empty()) {
            Point mouse;
            EXPECT_EQ(GetDragMouse(drag, &mouse, nullptr), noErr);
            // The drop point is global, while the engine's offsets are found from local
            // coordinates, so the receiving window's port must be current before the conversion.
            SetPortWindowPort(window);
            GlobalToLocal(&mouse);
            LongPoint lp{mouse.v, mouse.h};
            SInt32 at = WEGetOffset(&lp, nullptr, gReceiver.pane);
            // Collapsing the selection to the drop offset makes the object go in there without
            // replacing any text.
            WESetSelection(at, at, gReceiver.pane);
            Handle h = nullptr;
            // One byte is enough, since a parameter's data is just its code.
            EXPECT_EQ(PtrToHand(bytes.data(), &h, 1), noErr);
            EXPECT_EQ(WEInsertObject(FOUR_CHAR_CODE("Prmv"), h, Point{0, 0}, gReceiver.pane), noErr);
        }
    }
    return any ? OSErr(noErr) : OSErr(dragNotAcceptedErr);
}

// A drag of one object, begun as the engine begins the drag of a selection
// that is one object: the object's own flavor, answered by its stream handler
// when asked for the type, made when a receiver reads it.  (The engine itself
// starts no drag from a press on an object: the press selects the object.)
OSErr SendObject(FlavorType type, void *ref, DragItemRef item, DragRef drag)
{
    WEObjectReference obj = static_cast<WEObjectReference>(ref);
    WEObjectHandlerProcPtr proc = nullptr;
    // The handler is looked up through the object's own type and owner, so this works for an
    // object of any pane whose type has a stream handler.
    EXPECT_EQ(WEGetObjectHandler(WEGetObjectType(obj), weStreamHandler, &proc, WEGetObjectOwner(obj)), noErr);
    if (!proc)
        return cantGetFlavorErr;
    Handle out = NewHandle(0);
    // A type that is already filled in, together with a handle, asks the handler for the data
    // itself. DragObject makes the same call with type 0 and no handle, which only asks which
    // flavor the object offers.
    FlavorType asked = type;
    OSErr err = reinterpret_cast<WEStreamObjectProcPtr>(proc)(weToDrag, &asked, out, obj, drag);
    if (err == noErr)
        err = SetDragItemFlavorData(drag, item, type, *out, GetHandleSize(out), 0);
    // The drag keeps its own copy of the data, so the handle is disposed of whether or not the
    // handler succeeded.
    DisposeHandle(out);
    return err;
}

// The port of the source pane's window must be current, because ObjectPoint depends on it. The
// whole gesture is posted before tracking starts, since TrackDrag returns only when the drag is
// over.
void DragObject(WEReference we, SInt32 offset, Point to)
{
    WEObjectReference obj = nullptr;
    ASSERT_EQ(WEFindNextObject(offset - 1, &obj, we), offset);
    WEObjectHandlerProcPtr proc = nullptr;
    EXPECT_EQ(WEGetObjectHandler(WEGetObjectType(obj), weStreamHandler, &proc, we), noErr);
    ASSERT_NE(proc, nullptr);
    DragRef drag = nullptr;
    ASSERT_EQ(NewDrag(&drag), noErr);
    // Zero lets the handler name its own flavor, which is then added to the item.
    FlavorType type = 0;
    ASSERT_EQ(reinterpret_cast<WEStreamObjectProcPtr>(proc)(weToDrag, &type, nullptr, obj, drag), noErr);
    // The object's address serves as the item's reference number, which is unique in a drag of one
    // item.
    DragItemRef item = reinterpret_cast<DragItemRef>(obj);
    // No data is given, so the flavor is a promise that SendObject keeps when a receiver reads it.
    EXPECT_EQ(AddDragItemFlavor(drag, item, type, nullptr, 0, 0), noErr);
    EXPECT_EQ(SetDragSendProc(drag, SendObject, obj), noErr);
    Point from = ObjectPoint(we, offset);
    hs::down(from);
    // Eight even steps lead to the target. Going from v 30 to v 250, the fourth is at 30 + 220 * 4
    // / 8 = 140, and the eighth is the target itself.
    for (int i = 1; i <= 8; i++)
        hs::move(Point{SInt16(from.v + (to.v - from.v) * i / 8), SInt16(from.h + (to.h - from.h) * i / 8)});
    hs::up(to);
    EventRecord down{};
    // TrackDrag wants the press that began the drag, so only that event is taken from the queue.
    // The moves and the release stay there for the tracking.
    ASSERT_TRUE(hs::next(mDownMask, &down));
    RgnHandle outline = NewRgn();
    // The outline is an 8 by 8 square centred on the press.
    Rect r{SInt16(from.v - 4), SInt16(from.h - 4), SInt16(from.v + 4), SInt16(from.h + 4)};
    RectRgn(outline, &r);
    EXPECT_EQ(TrackDrag(drag, &down, outline), noErr);
    DisposeRgn(outline);
    EXPECT_EQ(DisposeDrag(drag), noErr);
}

// Gives each test one window with one pane, and helpers that insert files and parameters at the
// selection. The pane's rectangle is local to the window, while clicks and drops are posted at
// global points.
class TextObjects : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        // The receiver outlives a test, so bytes and a pane left by the previous one must go.
        gReceiver = Receiver{};
        window = NewWindow(Rect{60, 40, 420, 620}, "Message");
        pane = NewPane(window, Rect{10, 10, 350, 570});
    }
    void TearDown() override
    {
        // The drag state is reset while the windows still exist; the base class then closes them.
        DragResetForTesting();
        ObjectsTest::TearDown();
    }
    // An attached file and its alias file in "Attachments"; the alias's spec.
    FSSpec Attach(const std::string &name, const std::string &contents)
    {
        std::string path = desk.Write("docs/" + name, contents);
        HFSFlavor dragged{};
        EXPECT_EQ(DragHFSFlavorForPath(path.c_str(), &dragged), noErr);
        // The record describes the original file. FleAliNew fills in the spec of the alias it
        // makes, and the objects are built from that spec.
        FleHfs record{dragged.fileType, dragged.fileCreator, dragged.fdFlags, dragged.fileSpec};
        FSSpec alias{};
        EXPECT_EQ(FleAliNew(&alias, &record), 0);
        return alias;
    }
    // Inserts an 'hfs ' object for the alias file at the selection.
    void InsertFile(WEReference we, const FSSpec &alias)
    {
        // Type and creator are fixed here whatever file the alias stands for.
        HFSFlavor flavor{FOUR_CHAR_CODE("TEXT"), FOUR_CHAR_CODE("ttxt"), 0, alias};
        Handle h = NewHandle(kHFSFlavorSize);
        DragPackHFSFlavor(&flavor, *h);
        ASSERT_EQ(WEInsertObject(FOUR_CHAR_CODE("hfs "), h, Point{0, 0}, we), noErr);
    }
    void InsertParameter(WEReference we, UInt8 code)
    {
        Handle h = nullptr;
        EXPECT_EQ(PtrToHand(&code, &h, 1), noErr);
        ASSERT_EQ(WEInsertObject(FOUR_CHAR_CODE("Prmv"), h, Point{0, 0}, we), noErr);
    }
    static std::vector<OSType> Objects(WEReference we)
    {
        std::vector<OSType> types;
        WEObjectReference obj = nullptr;
        // Starting at -1 lets an object at offset 0 be found, and each search begins after the
        // last hit. For the text "see " followed by two objects the offsets are 4, 5 and then a
        // negative value, which ends the loop.
        for (SInt32 at = WEFindNextObject(-1, &obj, we); at >= 0; at = WEFindNextObject(at, &obj, we))
            types.push_back(WEGetObjectType(obj));
        return types;
    }
    void DoubleClick(Point p)
    {
        // Both clicks are posted before the loop runs, so they arrive close enough together to
        // count as a double click.
        hs::click(p);
        hs::click(p);
        Pump();
    }
    WindowRef window = nullptr;
    WEReference pane = nullptr;
};

TEST_F(TextObjects, ADoubleClickOnAPlacardWritesThePartAndOpensIt)
{
    // The text is 14 bytes long, so the part lands at offset 14, where the double click is aimed.
    EXPECT_EQ(WEInsert("See the file:\r", 14, nullptr, nullptr, pane), noErr);
    Fixture f = Load("base64");
    InsertPart(pane, f);
    DoubleClick(ObjectPoint(pane, 14));
    auto runs = desk.WaitForRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"xdg-open", Temporary() + "/blob.bin"}));
    EXPECT_EQ(ReadAll(Temporary() + "/blob.bin"), f.data);
}

TEST_F(TextObjects, WithTheDesktopOptionTheFileStaysOnTheDesktopUnopened)
{
    // Set after SetUp, which creates the preferences, and before the click that reads them.
    BitSet(global_prf->bits_b, kPrfB_AtcExpOnly);
    Fixture f = Load("qp");
    InsertPart(pane, f);
    DoubleClick(ObjectPoint(pane, 0));
    EXPECT_EQ(ReadAll(Desktop() + "/q.bin"), f.data);
    EXPECT_TRUE(Files(Temporary()).empty());
    EXPECT_TRUE(desk.Runs().empty());
}

// Files on the desktop are the user's: the parts' bytes alone, whatever
// Finder information the part carried, and no "._" sidecar beside them.
TEST_F(TextObjects, PartsLeftOnTheDesktopHaveNoSidecar)
{
    BitSet(global_prf->bits_b, kPrfB_AtcExpOnly);
    struct Case {
        const char *fixture, *file;
        OSType creator, type;  // recorded for the part
    } const cases[] = {
        {"base64", "blob.bin", FOUR_CHAR_CODE("prvw"), FOUR_CHAR_CODE("PNGf")},
        {"qp", "q.bin", FOUR_CHAR_CODE("CARO"), FOUR_CHAR_CODE("PDF ")},
        {"uu", "u.bin", FOUR_CHAR_CODE("UUap"), FOUR_CHAR_CODE("BINA")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        // The desktop is emptied for each case, so the count of one file below can only be that
        // case's part.
        std::filesystem::remove_all(Desktop());
        std::filesystem::create_directories(Desktop());
        // Removes the previous part, so that the new one is again at offset 0.
        WESetSelection(0, WEGetTextLength(pane), pane);
        EXPECT_EQ(WEDelete(pane), noErr);
        Fixture f = Load(c.fixture);
        InsertPart(pane, f, c.creator, c.type);
        // Clear of the last case's clicks, which would make a third click.
        Delay(GetDblTime() + 2, nullptr);
        DoubleClick(ObjectPoint(pane, 0));
        const std::vector<std::string> files = Files(Desktop());
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0], c.file);
        EXPECT_EQ(ReadAll(Desktop() + "/" + files[0]), f.data);
        // Reads the folder directly, because Files leaves out the very names this loop looks for.
        for (const auto &entry : std::filesystem::directory_iterator(Desktop()))
            EXPECT_NE(entry.path().filename().string().compare(0, 2, "._"), 0) << entry.path();
    }
}

// A part without a name opened from its icon: the desktop is handed a file
// whose name says what it is (".html" for HTML, no ':' of the clock).
TEST_F(TextObjects, AnHtmlPartOpensAsAnHtmlFile)
{
    Fixture f = Load("html");
    ASSERT_TRUE(f.name.empty());
    InsertPart(pane, f);
    DoubleClick(ObjectPoint(pane, 0));
    auto runs = desk.WaitForRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].size(), 2u);
    const std::string path = runs[0][1];
    const std::string name = path.substr(path.rfind('/') + 1);
    EXPECT_EQ(path.substr(0, path.rfind('/')), Temporary());
    // More than five characters means that something stands before the extension.
    EXPECT_GT(name.size(), 5u);
    EXPECT_EQ(name.substr(name.size() - 5), ".html") << name;
    EXPECT_EQ(name.find(':'), std::string::npos) << name;
    EXPECT_EQ(ReadAll(path), f.data);
}

TEST_F(TextObjects, ASingleClickOpensNothing)
{
    InsertPart(pane, Load("base64"));
    hs::click(ObjectPoint(pane, 0));
    Pump();
    EXPECT_TRUE(Files(Temporary()).empty());
    EXPECT_TRUE(desk.Runs().empty());
}

TEST_F(TextObjects, AReceiverAskingADraggedPartForAFileGetsTheDecodedFile)
{
    Fixture f = Load("uu");
    InsertPart(pane, f, FOUR_CHAR_CODE("UUap"), FOUR_CHAR_CODE("BINA"));
    // The window covers global v 120 to 400 and h 700 to 1000, so the drops at v 250, h 850 fall
    // inside it. It lies clear of the source window, whose right edge is at 620.
    WindowRef other = NewWindow(Rect{120, 700, 400, 1000}, "Folder");
    NewPane(other, Rect{10, 10, 270, 290});
    EXPECT_EQ(InstallReceiveHandler(Receive, other, nullptr), noErr);
    // The promise first, as a receiver that honours it reads it; nothing is
    // decoded for it.
    gReceiver.flavor = kDragFlavorTypePromiseHFS;
    // Creating the second window made its port current. The object's position has to be worked out
    // in the port of the first.
    SetPortWindowPort(window);
    DragObject(pane, 0, Point{250, 850});
    ASSERT_EQ(gReceiver.taken.size(), 1u);
    PromiseHFSFlavor promise{};
    ASSERT_EQ(DragUnpackPromiseHFSFlavor(gReceiver.taken[0].data(), Size(gReceiver.taken[0].size()), &promise), noErr);
    EXPECT_EQ(promise.promisedFlavor, kDragFlavorTypeHFS);
    EXPECT_EQ(promise.fileType, FOUR_CHAR_CODE("BINA"));
    EXPECT_EQ(promise.fileCreator, FOUR_CHAR_CODE("UUap"));
    // Reading the promise must not write a file; only the second drag, which asks for the file
    // itself, may do so.
    EXPECT_TRUE(Files(Temporary()).empty());
    // Then the file itself.
    gReceiver = Receiver{};
    gReceiver.flavor = kDragFlavorTypeHFS;
    SetPortWindowPort(window);
    DragObject(pane, 0, Point{250, 850});
    ASSERT_EQ(gReceiver.taken.size(), 1u);
    HFSFlavor flavor{};
    ASSERT_EQ(DragUnpackHFSFlavor(gReceiver.taken[0].data(), Size(gReceiver.taken[0].size()), &flavor), noErr);
    // The file is written when the receiver reads the flavor, so by now it exists under the part's
    // own name.
    EXPECT_EQ(PathOf(flavor.fileSpec), Temporary() + "/u.bin");
    EXPECT_EQ(flavor.fileType, FOUR_CHAR_CODE("BINA"));
    EXPECT_EQ(ReadAll(Temporary() + "/u.bin"), f.data);
    EXPECT_EQ(RemoveReceiveHandler(Receive, other), noErr);
}

TEST_F(TextObjects, ADeletedAttachmentGoesToTheTrashOnceNoUndoHoldsIt)
{
    FSSpec alias = Attach("report.txt", "the report");
    std::string aliasPath = PathOf(alias);
    InsertFile(pane, alias);
    EXPECT_EQ(WEInsert(" more", 5, nullptr, nullptr, pane), noErr);
    // An object takes one character, so the range 0 to 1 is exactly the attachment.
    WESetSelection(0, 1, pane);
    ASSERT_EQ(WEDelete(pane), noErr);
    EXPECT_TRUE(std::filesystem::exists(aliasPath)) << "undo still holds it";
    // Undo returns the object while its alias file is still in place, so the same deletion can be
    // made a second time.
    ASSERT_EQ(WEUndo(pane), noErr);
    EXPECT_EQ(Objects(pane).size(), 1u);
    WESetSelection(0, 1, pane);
    ASSERT_EQ(WEDelete(pane), noErr);
    // The next edit drops the undo step that held the object.
    EXPECT_EQ(WEInsert("x", 1, nullptr, nullptr, pane), noErr);
    EXPECT_FALSE(std::filesystem::exists(aliasPath));
    std::string name = aliasPath.substr(aliasPath.rfind('/') + 1);
    EXPECT_TRUE(std::filesystem::exists(TrashFiles() + "/" + name));
    // An independent tool reads the Trash, which shows that the file's original path was recorded
    // along with it. The variable points it at the private data folder.
    std::string listed = ShellRun("XDG_DATA_HOME='" + desk.root + "/data' trash-list 2>&1");
    EXPECT_NE(listed.find(aliasPath), std::string::npos) << listed;
}

TEST_F(TextObjects, ClosingTheWindowTrashesNoAttachment)
{
    FSSpec alias = Attach("kept.txt", "kept");
    std::string aliasPath = PathOf(alias);
    InsertFile(pane, alias);
    // The fixture marks the window as closing before it frees the pane, and this is what keeps the
    // alias file. TearDown then finds no pane of this window left to free.
    CloseWindow(window);
    EXPECT_TRUE(std::filesystem::exists(aliasPath));
    EXPECT_TRUE(Files(TrashFiles()).empty());
}

TEST_F(TextObjects, ADoubleClickOnAnAttachmentOpensItsFile)
{
    FSSpec alias = Attach("open me.txt", "x");
    InsertFile(pane, alias);
    DoubleClick(ObjectPoint(pane, 0));
    auto runs = desk.WaitForRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    // Only the command is compared, not the path handed to it.
    EXPECT_EQ(runs[0][0], "xdg-open");
}

TEST_F(TextObjects, AParameterDraggedInItsWindowMovesAndToAnotherIsCopied)
{
    // The second pane covers v 300 to 350. The first one reached down to 350 as well, so it is cut
    // to 250 below and the two no longer overlap.
    WEReference second = NewPane(window, Rect{360 - 60, 10, 350, 570});
    LongRect v{10, 10, 250, 570};
    WESetViewRect(&v, pane);
    WESetDestRect(&v, pane);
    (void)second;
    EXPECT_EQ(WEInsert("Dear ", 5, nullptr, nullptr, pane), noErr);
    InsertParameter(pane, 3);
    EXPECT_EQ(WEInsert(", thanks", 8, nullptr, nullptr, pane), noErr);
    gReceiver.flavor = FOUR_CHAR_CODE("Prmv");
    gReceiver.pane = second;
    // The handler sits on the source's own window, which is what makes this drop a move and not a
    // copy.
    EXPECT_EQ(InstallReceiveHandler(Receive, window, nullptr), noErr);
    SetPortWindowPort(window);
    LongPoint lp;
    SInt16 h;
    WEGetPoint(0, 0, &lp, &h, second);
    // Five down and twenty to the right of the second pane's first character, so the drop falls on
    // its first line.
    Point to{SInt16(lp.v + 5), SInt16(lp.h + 20)};
    LocalToGlobal(&to);
    // The parameter follows "Dear ", which is five bytes, so it is at offset 5.
    DragObject(pane, 5, to);
    EXPECT_EQ(TextOf(pane), "Dear , thanks") << "moved out of its place";
    EXPECT_EQ(Objects(second), std::vector<OSType>{FOUR_CHAR_CODE("Prmv")});
    EXPECT_EQ(RemoveReceiveHandler(Receive, window), noErr);

    // To another window: copied.
    WindowRef other = NewWindow(Rect{120, 700, 400, 1000}, "Other");
    WEReference far = NewPane(other, Rect{10, 10, 270, 290});
    // The receiver now inserts into the other window's pane, and the parameter moved a moment ago
    // serves as the source.
    gReceiver.pane = far;
    EXPECT_EQ(InstallReceiveHandler(Receive, other, nullptr), noErr);
    SetPortWindowPort(window);
    DragObject(second, 0, Point{200, 800});
    EXPECT_EQ(Objects(second), std::vector<OSType>{FOUR_CHAR_CODE("Prmv")}) << "copied, not moved";
    EXPECT_EQ(Objects(far), std::vector<OSType>{FOUR_CHAR_CODE("Prmv")});
    EXPECT_EQ(RemoveReceiveHandler(Receive, other), noErr);
}

TEST_F(TextObjects, AnAttachmentDraggedInsideItsWindowMovesAndKeepsTheSelection)
{
    FSSpec alias = Attach("moved.txt", "m");
    EXPECT_EQ(WEInsert("ab", 2, nullptr, nullptr, pane), noErr);
    InsertFile(pane, alias);
    EXPECT_EQ(WEInsert("cdef", 4, nullptr, nullptr, pane), noErr);
    // The text is "ab", the object, then "cdef". The object is at offset 2, and 4 to 6 selects
    // "de".
    WESetSelection(4, 6, pane);
    // Receive only records this flavor and inserts nothing, so the object is simply gone from the
    // text afterwards.
    gReceiver.flavor = kDragFlavorTypeHFS;
    EXPECT_EQ(InstallReceiveHandler(Receive, window, nullptr), noErr);
    SetPortWindowPort(window);
    LongPoint lp;
    SInt16 h;
    WEGetPoint(6, 0, &lp, &h, pane);
    Point to{SInt16(lp.v + h / 2), SInt16(lp.h + 2)};
    LocalToGlobal(&to);
    DragObject(pane, 2, to);
    ASSERT_EQ(gReceiver.taken.size(), 1u);
    HFSFlavor flavor{};
    ASSERT_EQ(DragUnpackHFSFlavor(gReceiver.taken[0].data(), Size(gReceiver.taken[0].size()), &flavor), noErr);
    EXPECT_EQ(PathOf(flavor.fileSpec), PathOf(alias));
    EXPECT_EQ(TextOf(pane), "abcdef") << "the object left its place";
    SInt32 s = 0, e = 0;
    WEGetSelection(&s, &e, pane);
    // The offsets are what is kept, not the characters: with the object gone, 4 to 6 covers "ef".
    EXPECT_EQ(s, 4);
    EXPECT_EQ(e, 6);
    EXPECT_TRUE(std::filesystem::exists(PathOf(alias))) << "undo still holds the object";
    EXPECT_EQ(RemoveReceiveHandler(Receive, window), noErr);
}

TEST_F(TextObjects, SavedObjectsComeBackOnlyForFilesAndParameters)
{
    FSSpec alias = Attach("draft.txt", "d");
    // The literal is split because a "c" straight after \x01 would be read as part of the
    // hexadecimal escape. The two \x01 bytes hold the places of the two saved objects, in the
    // order of the list.
    EXPECT_EQ(WEInsert("ab\x01\x01"
             "c",
             5, nullptr, nullptr, pane), noErr);
    PavLst *saved = PavLstNew(0);
    Handle nick = NewHandle(4);
    HFSFlavor flavor{FOUR_CHAR_CODE("TEXT"), FOUR_CHAR_CODE("ttxt"), 0, alias};
    Handle file = NewHandle(kHFSFlavorSize);
    DragPackHFSFlavor(&flavor, *file);
    EXPECT_EQ(PavLstCat(saved, nick, FOUR_CHAR_CODE("Nick")), 0);
    EXPECT_EQ(PavLstCat(saved, file, FOUR_CHAR_CODE("hfs ")), 0);
    EXPECT_EQ(WeeObjRep(saved, pane), 0);
    // Of the two placeholders one is left, and it is now the file's object. The place of the
    // 'Nick' entry has been taken out of the text.
    EXPECT_EQ(TextOf(pane), "ab\x01"
                            "c");
    EXPECT_EQ(Objects(pane), std::vector<OSType>{FOUR_CHAR_CODE("hfs ")});
    EXPECT_EQ(saved->head->data, nick) << "other types stay with the list";
    EXPECT_EQ(saved->head->next->data, nullptr) << "the object owns its handle";
    // The list still held this handle, so the test disposes of it. The file's handle must not be
    // disposed of here, as it went to the object.
    DisposeHandle(nick);
    PavLstFre(saved, PavLstFreEmt, 0);
}

TEST(ParameterLabels, FixedTextsHeaderNamesAndNothingForUnknownCodes)
{
    // No window is needed for labels, so this test skips the fixture and sets up only the shell's
    // globals.
    ASSERT_EQ(ShellGblOnce(), 0);
    struct Case {
        UInt8 code;
        const char *label;
    } const cases[] = {{1, "Addresses to reply"},
                       {2, "From:"},
                       {10, "Subject:"},
                       {31, "> Body"},
                       {40, "To:"},
                       {44, "In-Reply-To:"},
                       {71, "Hello"},
                       // Unknown codes show nothing, also right after a known one.
                       {99, ""},
                       {0, ""}};
    for (const auto &c : cases) {
        // The buffer is not initialised, so an empty label passes only if the function writes a
        // zero length byte for an unknown code.
        Str255 label;
        WeeHdlPrm_get_text(c.code, label);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(label + 1), label[0]), c.label) << int(c.code);
    }
}

TEST_F(TextObjects, PicturesAreScaledToTheViewLessFour)
{
    struct Case {
        SInt16 viewWidth;
        // The picture is 800 wide and 300 high. A view of 404 leaves 400, which halves it to 400
        // by 150. A view of 1000 leaves 996, so it is not enlarged. A view of 2 would leave less
        // than nothing; the width stays 2, and the height 2 * 300 / 800 comes out as 0.
        SInt16 width, height;
    } const cases[] = {{404, 400, 150}, {2, 2, 0}, {1000, 800, 300}};
    for (const auto &c : cases) {
        SetPortWindowPort(window);
        Rect frame{0, 0, 300, 800};
        // Nothing is drawn into it, since only the frame counts for the size.
        PicHandle pic = OpenPicture(&frame);
        ClosePicture();
        LongRect v{0, 0, 100, c.viewWidth};
        WESetViewRect(&v, pane);
        // Leaves the measurements for WeeHdlCtsNew to report, and reads the view's width, so the
        // view rectangle must be set first.
        WeeHdlCtsNewClc(pane, 0, "p.jpg", pic, nullptr);
        Point size{};
        EXPECT_EQ(WeeHdlCtsNew(&size, nullptr), noErr);
        EXPECT_EQ(size.h, c.width) << c.viewWidth;
        EXPECT_EQ(size.v, c.height) << c.viewWidth;
        KillPicture(pic);
    }
}

TEST_F(TextObjects, PlacardsAreTwoReadLinesHighAndFortyWiderThanTheirLabel)
{
    WeeHdlCtsNewClc(pane, 1, "index.html", nullptr, nullptr);
    // Each size is fetched before the next WeeHdlCtsNewClc call replaces the measurements.
    Point html{};
    EXPECT_EQ(WeeHdlCtsNew(&html, nullptr), noErr);
    WeeHdlCtsNewClc(pane, 0, nullptr, nullptr, nullptr);
    Point unnamed{};
    EXPECT_EQ(WeeHdlCtsNew(&unnamed, nullptr), noErr);
    Str255 label;
    // The name is a Pascal string, with \x0A as its length of ten. For an HTML part the label does
    // not use it.
    WeeHdlCts_label(label, 1, reinterpret_cast<const unsigned char *>("\x0Aindex.html"));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(label + 1), label[0]), "HTML document");
    WeeHdlCts_label(label, 0, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(label + 1), label[0]), "Attachment");
    // The row height is read from the window globals, so the test holds whatever the font's height
    // is.
    EXPECT_EQ(html.v, 2 * global_win->row_hgt[kWinHgtRed]);
    EXPECT_EQ(unnamed.v, html.v);
    EXPECT_GT(html.h, unnamed.h) << "\"HTML document\" is longer than \"Attachment\"";
}

}  // namespace

namespace {

// Records the types in the order of the walk. The reference is the caller's vector, and returning
// 0 lets the walk go on to the next object.
SInt16 CollectType(OSType type, Handle, void *ref)
{
    static_cast<std::vector<OSType> *>(ref)->push_back(type);
    return 0;
}

TEST_F(TextObjects, TheStoreReachesAShownFieldThroughTheViewsHooks)
{
    FSSpec alias = Attach("shown.txt", "s");
    SetPortWindowPort(window);
    LongRect r{200, 10, 300, 500};
    WEReference view = nullptr;
    // Made by hand and not with NewPane, so it is not in gPanes. FleWegFre disposes of this view,
    // and an entry in the list would have it freed a second time in TearDown.
    ASSERT_EQ(WeeNew(&r, &view), 0);
    SRefCon owner = window;
    EXPECT_EQ(WESetInfo(weRefCon, &owner, view), noErr);
    ASSERT_EQ(WeeHokObj(view, FOUR_CHAR_CODE("hfs ")), noErr);
    ASSERT_EQ(WeeHokObj(view, FOUR_CHAR_CODE("Prmv")), noErr);
    EXPECT_EQ(WEInsert("see ", 4, nullptr, nullptr, view), noErr);
    InsertFile(view, alias);
    InsertParameter(view, 30);
    WegEmt *element = FleWegNew(kWegBody, 0, 0);
    ASSERT_NE(element, nullptr);
    // Before it has a view the element reports no objects; once the view is attached, the answers
    // come from what the view holds.
    EXPECT_FALSE(FleWegHasObj(element));
    element->view = view;
    EXPECT_TRUE(FleWegHasObj(element));
    Handle text = FleWegGetTxt(element);
    ASSERT_NE(text, nullptr);
    // The two objects stand in the text as one \x01 each, after the four bytes typed.
    EXPECT_EQ(std::string(*text, size_t(GetHandleSize(text))), "see \x01\x01");
    std::vector<OSType> types;
    EXPECT_EQ(FleWegObjWlk(element, CollectType, &types), 0);
    EXPECT_EQ(types, (std::vector<OSType>{FOUR_CHAR_CODE("hfs "), FOUR_CHAR_CODE("Prmv")}));
    // Freeing the element disposes of its view (its window is not closing, so
    // the attachment's alias file goes to the Trash with the object).
    std::string aliasPath = PathOf(alias);
    FleWegFre(element);
    EXPECT_FALSE(std::filesystem::exists(aliasPath));
}

}  // namespace
