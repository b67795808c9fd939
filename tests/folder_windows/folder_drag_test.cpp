// Dragging messages between folder windows with posted mouse input: dropped
// on another window they move there; on their own window, on the toolbar,
// on Entire or while a transfer runs nothing happens; drafts become ordinary
// messages; mail files dropped from the desktop are imported, an item of
// three flavors is not; the promised text file is written only when asked
// for, after a question above ten messages.  A screenshot is taken mid-drag.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "folder_windows/folder_drag.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_row_sync.h"
#include "folder_windows/folder_window_events.h"
#include "folder_windows/folder_windows.h"
#include "platform/drag/drag.h"
#include "platform/host/headless_driver.h"
#include "platform/host/key_codes.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/information_dialogs.h"
#include "shell/job_stand_ins.h"
#include "shell/modal_dialogs.h"
#include "shell/window_stand_ins.h"
#include "store/spool_folder.h"
#include "folder_windows/folder_rows.h"
#include "shell/window_globals.h"
#include "shell/progress_window.h"
#include "store/toc_lookups.h"
#include "tests/folder_windows/moving_fixture.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"
#include "transfer/mail_import.h"
#include "tests/common/run_tool.h"

namespace {

namespace hs = host_script;

int g_steps = 0;
const char *g_shot = nullptr;

// Takes the screenshot at the drag's fourth step.
void ShotMidDrag(EventRecord *event)
{
    if (event->what == nullEvent && ++g_steps == 4 && g_shot)
        window_loop::screenshot(g_shot);
}

class DragTest : public MovingTest {
protected:
    void SetUp() override
    {
        MovingTest::SetUp();
        FntIntInt(global_fnt[kFntLst], 16384, 12);
        FntInt_baseline(global_fnt[kFntLst]);
        FntIntRow(global_win, global_fnt);
        WinBasPrf().tbr_style = 0x83;
        in_ = Place(WinFolOpn(Box(kMbxIdnInbox), true), 10, 60);
        kept_win_ = Place(WinFolOpn(kept_, false), 640, 60);
        ASSERT_NE(in_, nullptr);
        ASSERT_NE(kept_win_, nullptr);
    }
    // Side by side on the screen, each big enough for its rows.
    static WindowRef Place(WindowRef w, SInt16 h, SInt16 v)
    {
        if (!w)
            return nullptr;
        MoveWindow(w, h, v, true);
        SizeWindow(w, 600, 300, true);
        WinFolPgw(w);
        window_loop::run(5);
        return w;
    }
    void TearDown() override
    {
        SetDragLoopEventProc(nullptr);
        global_cmd_job_hok.import = nullptr;
        MovingTest::TearDown();
    }
    // The middle of a page row of a window's list, or of a point below its
    // list top, in global coordinates.
    static Point RowPoint(WindowRef w, int row)
    {
        const WinLst &lst = WinFolGet(w)->rfc.lst;
        Point p{SInt16(lst.rect.top + row * WinGetHgt(w) + WinGetHgt(w) / 2), SInt16(lst.rect.left + 60)};
        return Global(w, p);
    }
    static Point Global(WindowRef w, Point p)
    {
        GrafPtr saved;
        GetPort(&saved);
        SetPortWindowPort(w);
        LocalToGlobal(&p);
        SetPort(saved);
        return p;
    }
    // Posts the press, the moves and the release, then starts the drag the
    // way the list does.
    SInt16 Drag(WindowRef from, Point start, Point to)
    {
        hs::down(start);
        for (int i = 1; i <= 6; i++)
            hs::move(Point{SInt16(start.v + (to.v - start.v) * i / 6), SInt16(start.h + (to.h - start.h) * i / 6)});
        hs::up(to);
        EventRecord e{};
        EXPECT_TRUE(hs::next(mDownMask, &e));
        return WinFolDrgBgn(from, e.where);
    }

    // A folder of the test's own beside the store's folders.
    std::string Dir()
    {
        const auto dir = std::filesystem::path(MessagePath(inbox_)).parent_path().parent_path() / "Dropped";
        std::filesystem::create_directories(dir);
        return dir.string();
    }

    WindowRef in_ = nullptr;
    WindowRef kept_win_ = nullptr;
};

TEST_F(DragTest, RowsDroppedOnAnotherWindowMoveThere)
{
    SelectOnly(inbox_, {msgs_[1], msgs_[3]});
    window_loop::run(1);
    g_steps = 0;
    g_shot = "folder_drag_mid";
    SetDragLoopEventProc(ShotMidDrag);
    EXPECT_EQ(Drag(in_, RowPoint(in_, 1), RowPoint(kept_win_, 2)), 0);
    SetDragLoopEventProc(nullptr);
    ASSERT_TRUE(RunJobs());
    ExpectMoved({2, 4}, keptToc_);
    EXPECT_EQ(Subjects(keptToc_), (std::vector<std::string>{"Message 2", "Message 4"}));
    EXPECT_EQ(WinFolGet(kept_win_)->rfc.lst.rowCount, 2);
    window_loop::run(2);
    window_loop::screenshot("folder_drag_after");
}

TEST_F(DragTest, NothingMovesOnItsOwnWindowTheToolbarEntireOrDuringATransfer)
{
    SelectOnly(inbox_, {msgs_[0]});
    // Its own window.
    EXPECT_EQ(Drag(in_, RowPoint(in_, 0), RowPoint(in_, 3)), 0);
    // The other window's toolbar, above the drop area.
    const Point toolbar = Global(kept_win_, Point{8, 40});
    EXPECT_EQ(Drag(in_, RowPoint(in_, 0), toolbar), 0);
    // Entire takes no drop.
    WindowRef all = Place(WinFolOpn(Box(kMbxIdnEntire), false), 10, 420);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(Drag(in_, RowPoint(in_, 0), RowPoint(all, 0)), 0);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(msgs_[0]->owner, inbox_);
    EXPECT_EQ(keptToc_->count, 0u);
    // While messages are being moved, a drag does not even start.
    WindowRef job = WinPgsNew(kPgsModTrf, kPgsLayStd, 0);
    ASSERT_NE(job, nullptr);
    const long beeps = HostHeadless()->beepCount();
    EXPECT_EQ(WinFolDrgBgn(in_, RowPoint(in_, 0)), 0);
    EXPECT_GT(HostHeadless()->beepCount(), beeps);
    EXPECT_EQ(DragCurrent(), nullptr);
    WinPgsCls(job);
}

TEST_F(DragTest, DraftsDroppedOnAMailboxBecomeOrdinaryMessages)
{
    Toc *drafts = FleTocFndBid(Box(kMbxIdnDraft));
    TocSmr *draft = AddSummary(drafts, false);
    draft->owner = drafts;
    draft->flags |= kSmrDraft;
    SelectOnly(drafts, {draft});
    WindowRef d = Place(WinFolOpn(Box(kMbxIdnDraft), true), 10, 420);
    ASSERT_NE(d, nullptr);
    CmdCalClr();
    EXPECT_EQ(Drag(d, RowPoint(d, 0), RowPoint(kept_win_, 1)), 0);
    bool converted = false;
    for (const CmdCal &c : CmdCalLog())
        converted = converted || c.name == "CmdDrfTooNml";
    EXPECT_TRUE(converted);
    EXPECT_EQ(draft->owner, drafts);
}

TEST_F(DragTest, MailFilesFromTheDesktopAreImported)
{
    global_cmd_job_hok.import = CmdImpJob;
    const std::string dir = Dir();
    // Two mbox files written by python3's mailbox module.
    const std::string script =
        "import mailbox,sys\n"
        "for n,k in ((sys.argv[1],2),(sys.argv[2],3)):\n"
        "    b=mailbox.mbox(n)\n"
        "    for i in range(k):\n"
        "        b.add('From: a@example.org\\nSubject: imported %d\\n\\nline %d\\n' % (i, i))\n"
        "    b.flush()\n";
    const std::string a = dir + "/first.txt", b = dir + "/second.txt";
    std::string made;
    int status = -1;
    ASSERT_TRUE(test_common::RunPython({"-c", script, a, b}, "", &made, &status));
    ASSERT_EQ(status, 0);
    // Saved as text files, as a text editor saves them.
    for (const std::string &path : {a, b}) {
        FSSpec spec{};
        ASSERT_EQ(PathToFSSpec(path.c_str(), &spec), noErr);
        FInfo info{};
        ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
        info.fdType = FOUR_CHAR_CODE("TEXT");
        info.fdCreator = FOUR_CHAR_CODE("ttxt");
        ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
    }
    const Point where = RowPoint(kept_win_, 1);
    auto post = [](HostEventKind kind, Point p, const std::string &text) {
        HostEvent e;
        e.kind = kind;
        e.h = p.h;
        e.v = p.v;
        e.text = text;
        HostPostEvent(e);
    };
    post(HostEventKind::dropBegin, where, "");
    post(HostEventKind::dropFiles, where, a);
    post(HostEventKind::dropFiles, where, b);
    post(HostEventKind::dropComplete, where, "");
    window_loop::run(3);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(keptToc_->count, 5u);
    EXPECT_EQ(Subjects(keptToc_).size(), 5u);
}

TEST_F(DragTest, AFileItemOfThreeFlavorsIsNotImported)
{
    CmdCalClr();
    const std::string path = Dir() + "/three.txt";
    std::ofstream(path) << "From a@example.org Mon Jan  5 10:00:00 2026\nSubject: x\n\nbody\n";
    FSSpec spec{};
    ASSERT_EQ(PathToFSSpec(path.c_str(), &spec), noErr);
    HFSFlavor file{FOUR_CHAR_CODE("TEXT"), FOUR_CHAR_CODE("ttxt"), 0, spec};
    UInt8 data[kHFSFlavorSize];
    DragPackHFSFlavor(&file, data);
    DragRef drag = nullptr;
    ASSERT_EQ(NewDrag(&drag), noErr);
    ASSERT_EQ(AddDragItemFlavor(drag, 1, kDragFlavorTypeHFS, data, kHFSFlavorSize, 0), noErr);
    ASSERT_EQ(AddDragItemFlavor(drag, 1, kDragFlavorTypeFileURL, "file:///x", 9, 0), noErr);
    ASSERT_EQ(AddDragItemFlavor(drag, 1, kDragFlavorTypeText, "x", 1, 0), noErr);
    const Point start = Global(kept_win_, Point{300, 300});
    const Point to = RowPoint(kept_win_, 1);
    hs::down(start);
    hs::move(to);
    hs::up(to);
    EventRecord e{};
    ASSERT_TRUE(hs::next(mDownMask, &e));
    RgnHandle outline = NewRgn();
    SetRectRgn(outline, to.h, to.v, SInt16(to.h + 10), SInt16(to.v + 10));
    EXPECT_EQ(TrackDrag(drag, &e, outline), userCanceledErr);
    // Accepted on entering (a text file), refused at the drop.
    EXPECT_EQ(WinFolGet(kept_win_)->rfc.lst.dragAccepted, 1);
    DisposeRgn(outline);
    EXPECT_EQ(DisposeDrag(drag), noErr);
    for (const CmdCal &c : CmdCalLog())
        EXPECT_NE(c.name, "CmdImp");
}

}  // namespace

namespace {

// A window of the program that asks a drop for its file, as the desktop
// would: the promised 'hfs ' flavor of the first item.
struct FileAsked {
    OSErr err = 1;
    HFSFlavor file{};
} g_asked;

OSErr AskForTheFile(WindowRef, void *, DragRef drag)
{
    DragItemRef item = 0;
    EXPECT_EQ(GetDragItemReferenceNumber(drag, 1, &item), noErr);
    UInt8 data[kHFSFlavorSize];
    Size size = sizeof data;
    g_asked.err = GetFlavorData(drag, item, kDragFlavorTypeHFS, data, &size, 0);
    if (g_asked.err == noErr)
        g_asked.err = DragUnpackHFSFlavor(data, size, &g_asked.file);
    return noErr;
}

class PromisedFileTest : public DragTest {
protected:
    void SetUp() override
    {
        DragTest::SetUp();
        receiver_ = WinStdNew(kWinKndAbt, reinterpret_cast<const unsigned char *>("\x08Receiver"));
        ASSERT_NE(receiver_, nullptr);
        MoveWindow(receiver_, 10, 420, true);
        ASSERT_EQ(InstallReceiveHandler(AskForTheFile, receiver_, nullptr), noErr);
        g_asked = FileAsked{};
        window_loop::run(2);
    }
    void TearDown() override
    {
        DlgShnSet(nullptr);
        EXPECT_EQ(RemoveReceiveHandler(AskForTheFile, receiver_), noErr);
        DragTest::TearDown();
    }
    // The files of the store's "Temporary" folder.
    static size_t TemporaryFiles()
    {
        FSSpec spec;
        char path[1024];
        if (FSMakeFSSpec(global_fle->vRefNum, global_fle->dirTemporary, nullptr, &spec) != noErr ||
            FSSpecToPath(&spec, path, sizeof path) != noErr)
            return size_t(-1);
        size_t n = 0;
        for (const auto &entry : std::filesystem::directory_iterator(path))
            n += entry.path().filename().string().rfind("._", 0) != 0;
        return n;
    }
    Point Inside() { return Global(receiver_, Point{40, 100}); }

    WindowRef receiver_ = nullptr;
};

TEST_F(PromisedFileTest, AskedForItsFileTheDragWritesTheMessages)
{
    SelectOnly(inbox_, {msgs_[0], msgs_[2], msgs_[4]});
    int questions = 0;
    DlgShnSet([&](DialogRef, SInt16) { questions++; });
    EXPECT_EQ(Drag(in_, RowPoint(in_, 0), Inside()), 0);
    EXPECT_EQ(questions, 0);
    ASSERT_EQ(g_asked.err, noErr);
    EXPECT_EQ(g_asked.file.fileType, FOUR_CHAR_CODE("TEXT"));
    char path[1024];
    ASSERT_EQ(FSSpecToPath(&g_asked.file.fileSpec, path, sizeof path), noErr);
    // The messages as the user's text file holds them (ASCII here, so only
    // the line ends change).
    std::string expected = slices_[0] + slices_[2] + slices_[4];
    for (char &c : expected)
        c = c == '\r' ? '\n' : c;
    EXPECT_EQ(FileBytes(path), expected);
    // Nothing left its mailbox: the drop was not on the desktop's Trash.
    EXPECT_EQ(inbox_->count, 5u);
}

TEST_F(PromisedFileTest, ElevenMessagesAskFirstAndNoWritesNothing)
{
    for (int i = 6; i <= 11; i++)
        msgs_.push_back(Incorporate("Subject: More " + std::to_string(i) + "\r\n\r\nBody\r\n"));
    std::vector<const TocSmr *> all(msgs_.begin(), msgs_.end());
    SelectOnly(inbox_, all);
    WinFolLstClc(in_);
    window_loop::run(2);
    const size_t before = TemporaryFiles();
    int questions = 0;
    DlgShnSet([&](DialogRef, SInt16) {
        questions++;
        hs::key(kVK_Escape, 0x1B);
    });
    EXPECT_EQ(Drag(in_, RowPoint(in_, 0), Inside()), 0);
    EXPECT_EQ(questions, 1);
    EXPECT_NE(g_asked.err, noErr);
    EXPECT_EQ(TemporaryFiles(), before);
}

}  // namespace
