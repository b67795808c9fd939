/*
 * Builds the state that menu-enabling tests read, and undoes it afterwards. Window helpers hand
 * back the window's own record, so a test fills its fields directly and can later get from the
 * record to its window. Text fields and job windows are remembered in two lists that teardown
 * empties before the base fixture's teardown runs. The enable table is zeroed at setup, so the set
 * read back at the end holds only entries written since then.
 */
#include "tests/shell/enabling_fixture.h"

#include <algorithm>
#include <cstring>

#include "folder_windows/folder_records.h"
#include "folder_windows/folder_windows.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/scrap/scrap.h"
#include "shell/global_records.h"
#include "shell/progress_window.h"
#include "store/preferences.h"
#include "store/toc_lookups.h"

void EnablingTest::SetUp()
{
    MenuTest::SetUp();
    Pause(false);
    Clipboard(nullptr);
    std::memset(global_ena, 0, kEnaGblSiz);
}

void EnablingTest::TearDown()
{
    for (WindowRef w : jobs_)
        WinPgsCls(w);
    jobs_.clear();
    // A folder window frees its filter fields with its controls: the ones
    // this fixture put there are its own, so the window lets go of them.
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        if (WinFolRfc *fol = WinFolGet(w))
            for (WEReference &we : fol->tedFld)
                if (std::find(texts_.begin(), texts_.end(), we) != texts_.end())
                    we = nullptr;
    for (WEReference we : texts_)
        WEDispose(we);
    texts_.clear();
    Pause(false);
    Clipboard(nullptr);
    MenuTest::TearDown();
}

WinStdRfc *EnablingTest::Front(SInt16 kind, const char *title)
{
    Str255 t;
    // Pascal string: a length byte, then the characters without a terminator, so "Window" is
    // stored as 6 and six letters. One byte of length limits titles to 255 characters.
    t[0] = UInt8(std::strlen(title));
    std::memcpy(t + 1, title, t[0]);
    WindowRef w = WinStdNew(kind, t);
    EXPECT_NE(w, nullptr);
    return w ? reinterpret_cast<WinStdRfc *>(WinRfcGet(w)) : nullptr;
}

WindowRef EnablingTest::WindowOf(const WinStdRfc *rfc) const
{
    // Windows of kind 0 are passed over before their record is asked for; the match is by the
    // record's address, not its contents.
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        if (WinGetKnd(w) && WinRfcGet(w) == &rfc->rfc)
            return w;
    return nullptr;
}

WEReference EnablingTest::Text(const WinStdRfc *rfc, const char *text, SInt32 start, SInt32 end, bool readOnly)
{
    WindowRef w = WindowOf(rfc);
    SetPortWindowPort(w);
    LongRect r{10, 10, 200, 300};
    WEReference we = nullptr;
    EXPECT_EQ(WENew(&r, &r, weDoUndo, &we), noErr);
    EXPECT_EQ(WEInsert(text, SInt32(std::strlen(text)), nullptr, nullptr, we), noErr);
    WESetSelection(start, end, we);
    // The insertion above must not count as a user's edit.
    WEResetModCount(we);
    WEClearUndo(we);  // a field just filled has nothing to undo
    // Set last, so the text goes in while the field is still editable.
    if (readOnly)
        WEFeatureFlag(weFReadOnly, weBitSet, we);
    texts_.push_back(we);
    return we;
}

// Repeated calls for one mailbox share a table, since a new one is listed for the next lookup to
// find.
Toc *EnablingTest::TocOf(Mbx *mbx)
{
    if (Toc *toc = FleTocFndBid(mbx))
        return toc;
    Toc *toc = FleTocNew(kTocBktMbx);
    toc->mbx = mbx;
    EXPECT_EQ(PavLstCat(global_toc->list, toc, 0), 0);
    mbx->smr_loaded = 1;  // made here, in memory: no file to read
    return toc;
}

Mbx *EnablingTest::System(UInt16 id) { return FleMbxFndBid(id, nullptr, nullptr); }

TocSmr *EnablingTest::Summary(Toc *toc, UInt32 flags, bool selected)
{
    TocSmr *smr = FleTocSmrNew(false);
    smr->flags = flags;
    smr->owner = toc;
    EXPECT_EQ(FleTocCat(toc, smr, selected ? kTocEmtSelected : 0), 0);
    return smr;
}

WinStdRfc *EnablingTest::Folder(Mbx *mbx, int rows, int selected, UInt32 flags)
{
    Toc *toc = TocOf(mbx);
    // With rows 3 and selected 1, only the summary at i = 0 is selected.
    for (int i = 0; i < rows; i++)
        Summary(toc, flags, i < selected);
    WindowRef w = WinFolOpn(mbx, true);
    auto *rfc = reinterpret_cast<WinStdRfc *>(WinRfcGet(w));
    rfc->fol.rfc.lst.rowCount = rows;
    rfc->fol.barShw[kFolBarTol] = 1;
    rfc->fol.barShw[kFolBarHdr] = 1;
    return rfc;
}

void EnablingTest::Job(UInt32 mode)
{
    // Taken before the job window exists, so that the test's window can be brought back in front
    // of it.
    WindowRef front = FrontWindow();
    WindowRef w = WinPgsNew(mode, kPgsLayStd, 0);
    ASSERT_NE(w, nullptr);
    jobs_.push_back(w);
    if (front)
        SelectWindow(front);
}

void EnablingTest::Pause(bool on) { global_prf->net_pause = on ? 1 : 0; }

void EnablingTest::Clipboard(const char *text)
{
    EXPECT_EQ(ClearCurrentScrap(), noErr);
    // Null leaves the scrap empty, while "" still adds a TEXT flavor of length 0.
    if (!text)
        return;
    ScrapRef scrap = nullptr;
    EXPECT_EQ(GetCurrentScrap(&scrap), noErr);
    EXPECT_EQ(PutScrapFlavor(scrap, FOUR_CHAR_CODE("TEXT"), 0, Size(std::strlen(text)), text), noErr);
}

std::set<int> EnablingTest::Enabled() const
{
    std::set<int> on;
    for (int e = 0; e <= 67; e++)
        if ((e <= 62 || e >= 66) && global_ena[e])
            on.insert(e);
    return on;
}
