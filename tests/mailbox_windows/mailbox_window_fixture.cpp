/*
 * Gives each mailbox window test a fresh store on disk, a test clock and helpers that work the
 * window as a user would. SetUp empties the folders, writes and reloads a store holding the system
 * mailboxes, then installs the window's hooks; TearDown closes the windows before it frees that
 * store. Click and Key post host events and call Pump, which hands them to the shell's own
 * dispatch, while NameOf and IconOf turn a row into a screen point for them. Box, Add and Expand
 * work on the mailbox tree directly, and Stored reads the mailbox file back through an outside
 * reader.
 */
#include "tests/mailbox_windows/mailbox_window_fixture.h"

#include <cstring>
#include <filesystem>

#include "folder_windows/folder_controls.h"
#include "folder_windows/folder_windows.h"
#include "mailbox_windows/mailbox_rows.h"
#include "mailbox_windows/mailbox_selection.h"
#include "platform/files/files.h"
#include "platform/system/script.h"
#include "shell/event_dispatch.h"
#include "shell/event_loop.h"
#include "shell/font_records.h"
#include "shell/information_dialogs.h"
#include "shell/mailbox_window_hooks.h"
#include "shell/window_globals.h"
#include "store/mailbox_file.h"
#include "store/spool_folder.h"
#include "store/toc_files.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"
#include "tests/common/hex.h"
#include "tests/platform/events/host_script.h"
#include "tests/settings_dialogs/reader_lines.h"
#include "tests/shell/window_loop.h"

namespace {

void MakeStore()
{
    // Tables go before mailboxes, here and in Reload and TearDown, because a table holds a pointer
    // to its mailbox.
    FleTocGblFre();
    FleMbxGblFre();
    ASSERT_EQ(FleMbxGblNew(), 0);
    ASSERT_EQ(FleMbxSysNew(), 0);
    global_mbx->dirty = 1;  // the file is written only when changed
    ASSERT_EQ(FleMbxFioWrt(), 0);
    // What was just written is read back, so a test starts from a store loaded from disk and not
    // from the one built in memory.
    MailboxWindowTest::Reload();
}

}  // namespace

void MailboxWindowTest::SetUp()
{
    window_loop::fresh();
    // Must come before the cleaning loop, which takes the volume and folder ids from global_fle.
    ASSERT_EQ(FleDirInt(), 0);
    FSSpec spec;
    char path[1024];
    // No mailbox file, tables or window state from an earlier test.
    for (SInt32 dir : {global_fle->dirMailbox, global_fle->dirSpool})
        if (FSMakeFSSpec(global_fle->vRefNum, dir, nullptr, &spec) == noErr &&
            FSSpecToPath(&spec, path, sizeof path) == noErr)
            for (const auto &entry : std::filesystem::directory_iterator(path))
                if (dir == global_fle->dirMailbox || entry.path().filename().string().find("Mbx") != std::string::npos)
                    std::filesystem::remove_all(entry.path());
    SetSystemLanguage(langEnglish);
    global_gen->lng_base = 0;
    FntInt();
    MakeStore();
    WinBasWin().n_fol = WinBasWin().n_found = WinBasWin().n_related = 0;
    WinBasWin().win_jst = nullptr;
    WinBasWin().tmr_mbx_ren = kWinTmrNone;
    WinMbxIns();
    WinMbxRctClr();
    // The window reads its ticks from now, so a test moves time by adding to it. A rename armed at
    // 1000 is still waiting at 1060 and starts at 1061.
    now = 1000;
    WinMbxTicPrc = [] { return now; };
    WinMbxFalPrc = nullptr;
    DlgInfRptClr();
}

void MailboxWindowTest::TearDown()
{
    // A test may have closed the window already, so finding none is fine.
    if (WindowRef w = WinMbxFnd(false))
        WinMbxCls(w);
    // Folder windows through their own close, which frees a result list.
    while (WindowRef w = WinFnd(kWinKndFol)) {
        WinFolCls(w);
        // Finding the same window again means WinFolCls left it standing. It is then released and
        // closed directly, since otherwise this loop would not end.
        if (WinFnd(kWinKndFol) == w) {
            WinFolCtlRls(w);
            WinClsWin(w);
        }
    }
    window_loop::clear();
    // The hooks are cleared before the store is freed, so freeing it cannot reach window code
    // through them.
    global_mbx_hok = WinMbxHok{};
    FleMbxSetWinPrc = nullptr;
    WinMbxTicPrc = nullptr;
    WinMbxFalPrc = nullptr;
    FleTocGblFre();
    FleMbxGblFre();
    SetSystemLanguage(langEnglish);
}

// Base 1000 selects Japanese and other values English. The fonts are set up again last, after the
// language has changed.
void MailboxWindowTest::Language(UInt16 base)
{
    global_gen->lng_base = base;
    SetSystemLanguage(base == 1000 ? langJapanese : langEnglish);
    FntInt();
}

// Drops whatever was not written to the file. Mbx and Toc pointers a test took earlier are
// dangling after this and must be looked up again.
void MailboxWindowTest::Reload()
{
    FleTocGblFre();
    FleMbxGblFre();
    ASSERT_EQ(FleMbxGblNew(), 0);
    ASSERT_EQ(FleTocGblNew(), 0);
    FleTocFioIns();
    ASSERT_EQ(FleMbxInt(nullptr), 0);
}

Mbx *MailboxWindowTest::Box(UInt16 id) { return FleMbxFndBid(id, nullptr, nullptr); }

Mbx *MailboxWindowTest::Add(const char *name, UInt16 parent)
{
    Mbx *mbx = FleMbxNew(FleMbxGetNid());
    // The name is a Pascal string: a length byte, then the characters with no terminator. "Work"
    // is stored as 4 followed by four bytes.
    mbx->name[0] = UInt8(std::strlen(name));
    std::memcpy(mbx->name + 1, name, mbx->name[0]);
    mbx->parent = parent;
    if (parent == kMbxIdnTop) {
        EXPECT_EQ(PavQdrCat(global_mbx->perm, mbx, 0), 0);
    } else {
        PavQdr *level = nullptr;
        PavQdrEmt *element = nullptr;
        // Finds the parent's element and the level it lies in, as the child is inserted relative
        // to both.
        FleMbxFndBid(parent, &level, &element);
        EXPECT_NE(element, nullptr);
        PavQdrInsChd(level, element, PavQdrEmtNew(mbx, 0));
    }
    EXPECT_EQ(FleTocFioRed(mbx, nullptr, 1, 0), 0);
    // The tree was changed behind the window's back, so an open window gets its row count
    // corrected here. Its layout is not redone; tests call WinMbxRsz for that.
    if (WinMbxRfc *rfc = WinMbxGet(WinMbxFnd(false)))
        rfc->rfc.lst.rowCount = SInt32(PavQdrCnt(global_mbx->perm, 0));
    return mbx;
}

void MailboxWindowTest::Expand(Mbx *mbx, bool open)
{
    PavQdrEmt *element = nullptr;
    FleMbxFndBid(mbx->id, nullptr, &element);
    // The expanded flag lives on the child level and not on the mailbox, so a mailbox without
    // children cannot be expanded or collapsed. The row count of an open window is left as it was.
    ASSERT_TRUE(element && element->child);
    element->child->expanded = open ? 1 : 0;
}

WindowRef MailboxWindowTest::Window()
{
    WindowRef w = WinMbxOpn();
    EXPECT_NE(w, nullptr);
    return w;
}

WinMbxRfc *MailboxWindowTest::Rfc() { return WinMbxGet(WinMbxFnd(false)); }

Point MailboxWindowTest::Global(Point local)
{
    // LocalToGlobal converts from the current port, so the mailbox window's port is set for the
    // call and the earlier one put back.
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(WinMbxFnd(false));
    LocalToGlobal(&local);
    SetPort(saved);
    return local;
}

Point MailboxWindowTest::NameOf(SInt32 row)
{
    Rect name{};
    // The row must have been drawn, or its rectangle is empty and the point misses the name. Point
    // takes v before h, so the vertical middle comes first.
    WinMbxLstEmtRct(WinMbxFnd(false), nullptr, nullptr, &name, row);
    return Global(Point{SInt16((name.top + name.bottom) / 2), SInt16((name.left + name.right) / 2)});
}

Point MailboxWindowTest::IconOf(SInt32 row)
{
    Rect icon{};
    WinMbxLstEmtRct(WinMbxFnd(false), nullptr, &icon, nullptr, row);
    return Global(Point{SInt16((icon.top + icon.bottom) / 2), SInt16((icon.left + icon.right) / 2)});
}

void MailboxWindowTest::Pump(int passes)
{
    // Each pass takes at most one event and does not wait. When there is none, the idle handler
    // runs instead, so passes must cover the posted events and whatever they set off.
    for (int i = 0; i < passes; i++) {
        EventRecord e{};
        if (WaitNextEvent(everyEvent, &e, 0, global_csr->mse_rgn))
            EvtSel(&e);
        else
            EvtNul();
    }
}

void MailboxWindowTest::Click(Point where)
{
    global_gen->mse_tick = 0;  // far from the last click: a single click
    // A double-click test does not use this helper: it posts both clicks itself before a single
    // Pump.
    host_script::click(where);
    Pump();
}

void MailboxWindowTest::Key(UInt8 character, UInt16 modifiers, UInt16 keyCode)
{
    host_script::key(keyCode, character, modifiers);
    Pump();
}

std::string MailboxWindowTest::SidecarPath()
{
    FSSpec spec;
    char path[1024];
    // FSMakeFSSpec reports an error for a file that does not exist, so the result is empty until
    // "Mbx" has been written.
    if (FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, reinterpret_cast<const unsigned char *>("\003Mbx"),
                     &spec) != noErr ||
        FSSpecToPath(&spec, path, sizeof path) != noErr)
        return "";
    std::filesystem::path p(path);
    return (p.parent_path() / ("._" + p.filename().string())).string();
}

std::vector<std::pair<std::string, UInt16>> MailboxWindowTest::Stored()
{
    std::vector<std::pair<std::string, UInt16>> records;
    const std::string sidecar = SidecarPath();
    // Cuts the sidecar's path at the last "._" and adds the plain name, so "dir/._Mbx" gives
    // "dir/Mbx".
    const std::string file = sidecar.substr(0, sidecar.rfind("._")) + "Mbx";
    for (const std::vector<std::string> &f : ReaderLines("mbx_reader.py", file)) {
        if (f.size() < 3)
            continue;
        // The reader prints names in hex and a dash for an empty one. The pair holds the name
        // first and then the number from the field before it.
        records.emplace_back(f[2] == "-" ? "" : test_common::FromHex(f[2]), UInt16(std::stoul(f[1])));
    }
    return records;
}

std::string MailboxWindowTest::Field()
{
    const WinMbxRfc *rfc = Rfc();
    // An empty result means either that no rename is under way or that the field holds no text.
    if (!rfc || !rfc->tedRen || !rfc->tedNam)
        return "";
    // The handle still belongs to the edit record, so it is not disposed. Its text has no
    // terminator, which is why the length comes from the handle's size.
    Handle h = TEGetText(rfc->tedNam);
    return h ? std::string(*h, size_t(GetHandleSize(h))) : "";
}
