/*
 * Builds headless windows that hold text panes, routes their updates and clicks, and reads back
 * what the panes and the disk contain. NewWindow hangs Update and Content on the window's record,
 * and both find their panes through the shared list gPanes, which NewPane fills and CloseWindow
 * empties. SetUp has to come first, because it starts the window loop, the globals and the object
 * hooks that windows and panes are built on. InsertPart, PaneAt and ObjectPoint rely on offsets
 * and on the current port, so tests must mind which window's port is set.
 */
#include "tests/views/text_objects_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/events/events.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/quickdraw/regions.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/window_base.h"
#include "store/spool_folder.h"
#include "tests/common/run_tool.h"
#include "tests/shell/window_loop.h"
#include "views/contents_objects.h"
#include "views/object_hooks.h"
#include "views/object_windows.h"
#include "views/text_view.h"

namespace fs = std::filesystem;

namespace objects_test {

namespace {

// The window callbacks are handed only a WindowRef, so the panes are kept here for them to search.
// NewPane appends an entry and CloseWindow erases it as it frees the pane.
std::vector<Pane> gPanes;

// Converting the point needs the window's port, so the caller's port is saved and put back. The
// right and bottom edges are outside: a pane from 10 to 570 takes h 10 to 569. Where panes
// overlap, the one created first wins; outside them the result is null.
WEReference PaneAt(WindowRef window, Point global)
{
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    Point p = global;
    GlobalToLocal(&p);
    SetPort(saved);
    for (const Pane &pane : gPanes) {
        if (pane.window != window)
            continue;
        LongRect v;
        WEGetViewRect(&v, pane.we);
        if (p.v >= v.top && p.v < v.bottom && p.h >= v.left && p.h < v.right)
            return pane.we;
    }
    return nullptr;
}

// The whole content is erased to white before the panes draw, so space between panes is painted
// too. The window's port stays current afterwards.
void Update(WindowRef window)
{
    SetPortWindowPort(window);
    Rect r;
    GetWindowPortBounds(window, &r);
    RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBBackColor(&white);
    EraseRect(&r);
    for (const Pane &pane : gPanes)
        if (pane.window == window)
            WEUpdate(nullptr, pane.we);
}

Boolean Content(WindowRef window, ControlRef, SInt16, Point where, EventModifiers mods)
{
    SetPortWindowPort(window);
    WEReference we = PaneAt(window, where);
    if (!we)
        return true;
    // This loop covers the panes of every window, so a pane left active in another window is
    // switched off as well. GlobalToLocal further down still works in this window's port, because
    // PaneAt restored it.
    for (const Pane &pane : gPanes)
        if (pane.we != we && WEIsActive(pane.we))
            WEDeactivate(pane.we);
    WEActivate(we);
    Point p = where;
    GlobalToLocal(&p);
    WEClick(p, mods, TickCount(), we);
    return true;
}

}  // namespace

void ObjectsTest::SetUp()
{
    window_loop::fresh();
    FntInt();  // the read and compose line heights
    gPanes.clear();
    fs::create_directories(Desktop());
    // The temporary stream is closed at the end of the statement, so the entry is on disk before
    // the globals and folders are set up.
    std::ofstream(desk.root + "/config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"" << Desktop() << "\"\n";
    ASSERT_EQ(FleGblNew(), 0);
    ASSERT_EQ(FleDirInt(), 0);
    WeeHokIns();
    fixtures = desk.root + "/fixtures";
    fs::create_directories(fixtures);
    std::string out;
    // Starting at -1 makes the check below fail if the run never reports a status.
    int status = -1;
    ASSERT_TRUE(test_common::RunPython({std::string(TOVANO_SOURCE_DIR) + "/tests/views/part_fixtures.py", fixtures}, "",
                                       &out, &status));
    ASSERT_EQ(status, 0) << out;
}

void ObjectsTest::TearDown()
{
    // CloseWindow erases all the entries of the window it is given, so the list shrinks on each
    // pass and the loop ends.
    while (!gPanes.empty())
        CloseWindow(gPanes.front().window);
    window_loop::clear();
    FleGblFre();
}

WindowRef ObjectsTest::NewWindow(const Rect &bounds, const char *title)
{
    void *record = WinRfcNew(kWinKndCmp, sizeof(WinRfc), 0);
    EXPECT_NE(record, nullptr);
    Str255 t;
    // A Pascal string keeps its length in the first byte, so a title may have at most 255 bytes.
    t[0] = UInt8(std::strlen(title));
    std::memcpy(t + 1, title, t[0]);
    // The value -1 as the window behind asks for a place in front of all the others.
    WindowRef w = WinNewWin(&bounds, t, kWindowDocumentProc, reinterpret_cast<WindowRef>(-1), true, record);
    EXPECT_NE(w, nullptr);
    WinRfc *rfc = WinRfcGet(w);
    rfc->update = Update;
    rfc->content = Content;
    WinShw(w);
    SelectWindow(w);
    SetPortWindowPort(w);
    return w;
}

WEReference ObjectsTest::NewPane(WindowRef window, const Rect &r)
{
    SetPortWindowPort(window);
    TextFont(global_fnt[kFntCmp]->font);
    TextSize(global_fnt[kFntCmp]->size);
    LongRect lr{r.top, r.left, r.bottom, r.right};
    WEReference we = nullptr;
    EXPECT_EQ(WeeNew(&lr, &we), 0);
    WEFeatureFlag(weFUndo, weBitSet, we);
    WEFeatureFlag(weFDragAndDrop, weBitSet, we);
    // WESetInfo reads the value through a pointer, which is why the window goes into a local
    // first.
    SRefCon owner = window;
    EXPECT_EQ(WESetInfo(weRefCon, &owner, we), noErr);
    static const char types[][5] = {"PICT", "Cnts", "Nick", "hfs ", "Prmv"};
    for (const auto &type : types)
        EXPECT_EQ(WeeHokObj(we, FOUR_CHAR_CODE(type)), noErr) << type;
    gPanes.push_back(Pane{window, we});
    return we;
}

void ObjectsTest::CloseWindow(WindowRef window)
{
    // Freeing a pane disposes of its objects, and an attachment whose window is not marked as
    // closing sends its alias file to the Trash. The mark therefore has to be set around the whole
    // loop.
    WeeWinClsSet(window, 1);
    for (auto it = gPanes.begin(); it != gPanes.end();) {
        if (it->window == window) {
            WeeFre(it->we);
            it = gPanes.erase(it);
        } else {
            ++it;
        }
    }
    WeeWinClsSet(window, 0);
    WinClsWin(window);
}

void ObjectsTest::Pump() { window_loop::run(60); }

std::string ObjectsTest::Temporary() const { return desk.root + "/config/TovanoSpool/Mail Spool/Temporary"; }

std::string ObjectsTest::PathOf(const FSSpec &spec)
{
    char path[4096];
    if (FSSpecToPath(&spec, path, sizeof path) != noErr)
        return std::string();
    return path;
}

std::vector<std::string> ObjectsTest::Files(const std::string &folder)
{
    std::vector<std::string> names;
    // With an error code the iterator does not throw, so a folder that does not exist gives an
    // empty list, just as an empty folder does.
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(folder, ec)) {
        std::string n = e.path().filename().string();
        if (n.rfind("._", 0) != 0)
            names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
}

ObjectsTest::Fixture ObjectsTest::Load(const std::string &name) const
{
    Fixture f;
    std::string base = fixtures + "/" + name;
    f.part = ReadAll(base + ".part");
    f.data = ReadAll(base + ".data");
    f.hasRsrc = fs::exists(base + ".rsrc");
    if (f.hasRsrc)
        f.rsrc = ReadAll(base + ".rsrc");
    std::istringstream info(ReadAll(base + ".info"));
    // Read as an int because extracting into a UInt8 would take the character itself: "1" would
    // become 49.
    int noHeader = 0;
    info >> f.kind >> f.encoding >> f.headerLength >> f.bodyLength >> noHeader;
    f.noHeader = UInt8(noHeader);
    // The name is the rest of the line, so it may contain spaces. If nothing follows the numbers
    // it stays empty.
    std::getline(info >> std::ws, f.name);
    return f;
}

WEObjectReference ObjectsTest::InsertPart(WEReference we, const Fixture &f, OSType creator, OSType type)
{
    UInt8 html = f.kind == 1;
    // This call comes before the insertion because it leaves behind the values from which the new
    // object's size is worked out.
    WeeHdlCtsNewClc(we, html, f.name.empty() ? nullptr : f.name.c_str(), nullptr, nullptr);
    Handle h = nullptr;
    EXPECT_EQ(PtrToHand(f.part.data(), &h, long(f.part.size())), noErr);
    SInt32 start, end;
    WEGetSelection(&start, &end, we);
    EXPECT_EQ(WEInsertObject(FOUR_CHAR_CODE("Cnts"), h, Point{0, 0}, we), noErr);
    WEObjectReference obj = nullptr;
    // The search looks past the offset it is given, so start - 1 finds the object that has just
    // landed at start.
    EXPECT_EQ(WEFindNextObject(start - 1, &obj, we), start);
    WeeCts *rec = WeeCtsNew(f.kind, f.encoding, creator, type, UInt32(f.part.size()), f.headerLength, f.bodyLength,
                            f.name.empty() ? nullptr : f.name.c_str(), nullptr, nullptr, f.noHeader, html);
    WESetObjectRefCon(obj, rec);
    return obj;
}

std::string ReadRsrc(const FSSpec &spec)
{
    SInt16 ref = 0;
    if (FSpOpenRF(&spec, fsRdPerm, &ref) != noErr)
        return std::string();
    long size = 0;
    EXPECT_EQ(GetEOF(ref, &size), noErr);
    std::string bytes(size_t(size), '\0');
    EXPECT_EQ(FSRead(ref, &size, bytes.data()), noErr);
    EXPECT_EQ(FSClose(ref), noErr);
    // FSRead sets size to the number of bytes it read, and the string is cut to that.
    bytes.resize(size_t(size));
    return bytes;
}

std::string TextOf(WEReference we)
{
    // The handle belongs to the engine, so it is copied and not disposed of. Each object shows up
    // in the text as one byte, \x01.
    Handle h = WEGetText(we);
    return std::string(*h, size_t(GetHandleSize(h)));
}

// Needs the port of the pane's window to be current, since LocalToGlobal works in the current
// port. A line at v 10 that is 30 high, with an object 100 wide at h 10, gives the local point v
// 25, h 60. The offset must be that of an object.
Point ObjectPoint(WEReference we, SInt32 offset)
{
    LongPoint lp;
    SInt16 height;
    WEGetPoint(offset, 0, &lp, &height, we);
    WERunInfo info;
    WEGetRunInfo(offset, &info, we);
    Point size = WEGetObjectSize(info.runObject);
    Point p{SInt16(lp.v + height / 2), SInt16(lp.h + size.h / 2)};
    LocalToGlobal(&p);
    return p;
}

}  // namespace objects_test
