/*
 * Gives each test an empty store with a fresh window loop, and offers helpers that fill the store
 * and read back what a folder window shows. SetUp removes what earlier tests left on disk, writes
 * a new mailbox file and reads it in again, so the helpers depend on it having run. They work on
 * the program's global records, not on copies. AddMailbox also loads a table for its mailbox,
 * which AddSummary can then fill and SelectOnly can mark. Placed and RedrawWhole run the window
 * loop, so that pending drawing is handled before they return.
 */
#include "tests/folder_windows/folder_window_fixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "folder_windows/folder_controls.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_windows.h"
#include "folder_windows/folder_view_settings.h"
#include "folder_windows/folder_window_events.h"
#include "shell/font_records.h"
#include "foundation/file_streams.h"
#include "platform/controls/controls.h"
#include "platform/files/files.h"
#include "store/incorporation.h"
#include "shell/window_globals.h"
#include "store/mailbox_file.h"
#include "store/spool_folder.h"
#include "store/toc_files.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"
#include "tests/shell/window_loop.h"

void FolderTest::SetUp()
{
    window_loop::fresh();
    ASSERT_EQ(FleDirInt(), 0);
    // No saved places, mailbox file or tables from an earlier test.
    FSSpec spec;
    char path[1024];
    if (FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, reinterpret_cast<const unsigned char *>("\003Pfs"),
                     &spec) == noErr) {
        (void)FSpDelete(&spec);  // a clean-up: the file may not be there
    }
    // A null name stands for the folder itself, so path becomes the mailbox folder, which is
    // emptied entry by entry and kept.
    if (FSMakeFSSpec(global_fle->vRefNum, global_fle->dirMailbox, nullptr, &spec) == noErr &&
        FSSpecToPath(&spec, path, sizeof path) == noErr)
        for (const auto &entry : std::filesystem::directory_iterator(path))
            std::filesystem::remove_all(entry.path());
    // A new store's mailbox file, then the start-up's reading of it.
    ASSERT_EQ(FleMbxGblNew(), 0);
    ASSERT_EQ(FleMbxSysNew(), 0);
    ASSERT_EQ(FleMbxFioWrt(), 0);
    // The records just written are replaced by new ones, so that FleMbxInt further down has to
    // take the mailboxes from the file.
    ASSERT_EQ(FleMbxGblNew(), 0);
    ASSERT_EQ(FleTocGblNew(), 0);
    FleTocFioIns();
    ASSERT_EQ(FleMbxInt(nullptr), 0);
    WinBasWin().n_fol = 0;
    WinBasWin().n_found = 0;
    WinBasWin().n_related = 0;
    WinBasWin().win_jst = nullptr;
    WinFolFalPrc = nullptr;
}

void FolderTest::TearDown()
{
    WinFolFalPrc = nullptr;
    // Windows go before the tables and mailboxes are freed, because closing them still uses both.
    CloseAll();
    window_loop::clear();
    FleTocGblFre();
    FleMbxGblFre();
}

void FolderTest::CloseAll()
{
    while (WindowRef w = WinFnd(kWinKndFol)) {
        WinFolRfc *fol = WinFolGet(w);
        fol->extRun = 0;
        WinFolCls(w);
        // Finding the same window again means that WinFolCls left it open. Without the forced
        // close the loop would meet it forever.
        if (WinFnd(kWinKndFol) == w) {  // refused: take it down all the same
            WinFolCtlRls(w);
            WinClsWin(w);
        }
    }
}

Mbx *FolderTest::Box(UInt16 id) { return FleMbxFndBid(id, nullptr, nullptr); }

Mbx *FolderTest::AddMailbox(const char *name)
{
    Mbx *mbx = FleMbxNew(FleMbxGetNid());
    // A Pascal string: the length byte first, then the characters without a closing zero. "Child"
    // is stored as 5 and five letters.
    mbx->name[0] = UInt8(std::strlen(name));
    std::memcpy(mbx->name + 1, name, mbx->name[0]);
    mbx->parent = kMbxIdnTop;
    EXPECT_EQ(PavQdrCat(global_mbx->perm, mbx, 0), 0);
    // Loads a table for the mailbox, so that FleTocFndBid can find one afterwards.
    EXPECT_EQ(FleTocFioRed(mbx, nullptr, 1, 0), 0);
    return mbx;
}

TocSmr *FolderTest::AddSummary(Toc *toc, bool unread)
{
    TocSmr *smr = FleTocSmrNew(true);
    // Only the summary's flag is set; a test that needs the table's unread count sets that itself.
    smr->flags = unread ? 0x1 : 0;
    EXPECT_EQ(FleTocCat(toc, smr, 0), 0);
    return smr;
}

Toc *FolderTest::FoundToc()
{
    Toc *toc = FleTocNew(kTocBktMbx);
    toc->mbx = Box(kMbxIdnFound);
    // The offset keeps tables made within one tick apart as n_found grows: with 2 it is 2001
    // ticks, with 3 it is 3001.
    toc->created = TickCount() + UInt32(WinBasWin().n_found) * 1000 + 1;
    // The summary belongs to Inbox; the Found table only lists it.
    Toc *inbox = FleTocFndBid(Box(kMbxIdnInbox));
    TocSmr *smr = AddSummary(inbox, false);
    EXPECT_EQ(PavQdrCat(toc->tree, smr, 0), 0);
    return toc;
}

TocSmr *Incorporate(const std::string &message)
{
    MsgPar par = {};  // the message's record: its temporary file, then its parse
    par.inc.tmp_fn = global_fn_tmp_inc;
    PavFio *tmp = FleMsgIncTmpBgn(par.inc.tmp_fn);
    EXPECT_NE(tmp, nullptr);
    if (!tmp)
        return nullptr;
    UInt32 n = UInt32(message.size());
    EXPECT_EQ(PavFioWrt(tmp, &n, message.data()), noErr);
    EXPECT_EQ(FleMsgIncTmpEnd(tmp, 0), 0);
    EXPECT_EQ(FleMsgIncCnv(&par), 0);
    Toc *inbox = FleTocFndBid(FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr));
    // The new message is taken to be the last element at the top level of Inbox. Null comes back
    // if Inbox has no table or no rows.
    return inbox && inbox->tree->tail ? static_cast<TocSmr *>(inbox->tree->tail->data) : nullptr;
}

void SelectOnly(Toc *toc, const std::vector<const TocSmr *> &smrs)
{
    toc->selected = 0;
    PavQdr *level = toc->tree;
    // The walk goes down into child levels too, changing level and element together. Each row is
    // cleared first and the count is rebuilt from 0, so summaries that aren't in the table add
    // nothing.
    for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        e->flags &= ~kTocEmtSelected;
        for (const TocSmr *s : smrs)
            if (e->data == s) {
                e->flags |= kTocEmtSelected;
                toc->selected++;
            }
    }
}

void ProgramFonts() { FntInt(); }

WindowRef Placed(WindowRef w, SInt16 h, SInt16 v, SInt16 width, SInt16 height)
{
    if (!w)
        return nullptr;
    MoveWindow(w, h, v, true);
    SizeWindow(w, width, height, true);
    WinFolPgw(w);
    window_loop::run(5);
    return w;
}

std::string RectText(const Rect &r)
{
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}

std::string FooterText(WindowRef w)
{
    char text[128] = {};
    Size size = 0;
    EXPECT_EQ(
        GetControlData(WinFolGet(w)->ctl[kFolCtlFtrTxt], 0, kControlStaticTextTextTag, sizeof text - 1, text, &size),
        noErr);
    // The control may report a text longer than the buffer, so the length is cut to the 127 bytes
    // that were asked for.
    return std::string(text, size_t(std::min<Size>(size, sizeof text - 1)));
}

std::vector<UInt32> WindowPixels(WindowRef w, const Rect &local)
{
    Point tl{local.top, local.left}, br{local.bottom, local.right};
    {
        // LocalToGlobal works in the current port, so the window's port is set for the two
        // conversions only and released before the screen is read.
        WinFolPot port(w);
        LocalToGlobal(&tl);
        LocalToGlobal(&br);
    }
    return window_loop::grab(Rect{tl.v, tl.h, br.v, br.h});
}

void RedrawWhole(WindowRef w)
{
    {
        WinFolPot port(w);
        Rect all;
        GetWindowPortBounds(w, &all);
        EXPECT_EQ(InvalWindowRect(w, &all), noErr);
    }
    // Invalidating only marks the area; the drawing happens while the loop handles the update.
    window_loop::run(6);
}
