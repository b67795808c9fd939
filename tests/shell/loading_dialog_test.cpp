// The loading dialog of start-up and the store's table-of-contents services
// behind it: the detail line, the hidden bar, the indicator that turns at
// idle time, an update that never drops a high-level event, and the notice
// of a rebuilt table.
#include "shell/loading_dialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/apple_events/apple_events.h"
#include "platform/controls/controls.h"
#include "platform/host/key_codes.h"
#include "platform/quickdraw/screen.h"
#include "shell/event_loop.h"
#include "shell/information_dialogs.h"
#include "shell/modal_dialogs.h"
#include "shell/modeless_dialogs.h"
#include "shell/question_dialogs.h"
#include "shell/window_base.h"
#include "shell/window_globals.h"
#include "store/mailboxes.h"
#include "store/toc_files.h"
#include "dialog_script.h"
#include "tests/platform/events/host_script.h"

namespace ds = dialog_script;
namespace hs = host_script;

namespace {

// Item text is a Pascal string: byte 0 holds the length and the text starts at byte 1, so
// "\x03Out" gives three characters. The bytes are not converted, so Japanese text stays in its
// two-byte encoding.
std::string Text(DialogRef d, DialogItemIndex item)
{
    Str255 s;
    DlgItmTxtGet(d, item, s);
    return std::string(reinterpret_cast<char *>(s + 1), s[0]);
}

// The screen's pixels inside a dialog item.
std::vector<UInt32> Pixels(DialogRef d, DialogItemIndex item)
{
    // Pending drawing has to reach the screen's pixel map first, or the copy would show an older
    // state.
    WMFlushScreen();
    Rect r = DialogItemRect(d, item);
    Rect w;
    EXPECT_EQ(GetWindowBounds(GetDialogWindow(d), kWindowContentRgn, &w), noErr);
    PixMapHandle pm = QDScreenPixMap();
    const UInt32 *base = reinterpret_cast<const UInt32 *>((*pm)->baseAddr);
    // rowBytes counts bytes and a pixel here takes four, so the division gives the step from one
    // row to the next in pixels. The item's rectangle is relative to the window's content, hence
    // the added origin: content top 100 and item top 10 start the copy at screen row 110.
    const long row = (*pm)->rowBytes / 4;
    std::vector<UInt32> out;
    for (int v = w.top + r.top; v < w.top + r.bottom; v++)
        for (int h = w.left + r.left; h < w.left + r.right; h++)
            out.push_back(base[v * row + h]);
    return out;
}

// One test installs its own store hooks in global_toc_hok, so the fixture keeps a copy and puts it
// back for whatever runs next.
class LoadingDialog : public ds::Fixture {
protected:
    void TearDown() override
    {
        global_toc_hok = saved;
        ds::Fixture::TearDown();
    }
    // Copied when the fixture object is built, thus before SetUp and the test body can change the
    // hooks.
    FleTocHok saved = global_toc_hok;
};

TEST_F(LoadingDialog, ComesUpInFrontWithItsDetailLineAndNoBar)
{
    for (UInt16 base : {0, 1000}) {
        language(base);
        DialogRef d = DlgOngNew();
        ASSERT_NE(d, nullptr);
        WindowRef w = GetDialogWindow(d);
        EXPECT_EQ(FrontWindow(), w);
        EXPECT_TRUE(IsWindowVisible(w));
        EXPECT_EQ(WinGetKnd(w), kWinKndLod);
        EXPECT_EQ(DlgOng_rsc_id, kDlgOngDlg);
        Str255 loading;
        // The expected text is read from the string list after the language is set, so one check
        // serves both passes.
        WinBasStrGet(loading, kDlgAskStrLst, 9);
        EXPECT_EQ(Text(d, 2), std::string(reinterpret_cast<char *>(loading + 1), loading[0]));
        EXPECT_EQ(DialogItemRect(d, 2).left, 66 - 18);
        EXPECT_FALSE(IsControlVisible(DlgItmCtl(d, 3)));
        EXPECT_TRUE(IsControlVisible(DlgItmCtl(d, 1)));
        DlgOngUpd(d);
        ds::snap(d, base ? "loading_ja" : "loading_en");
        const unsigned char kInbox[] = "\x05"
                                       "Inbox";
        // The length byte counts bytes, not characters: three characters of two bytes each make 6.
        // The first byte, 0x8E, is what the check on the item's text looks for.
        const unsigned char kInboxJa[] = "\x06\x8E\xF3\x90\x4D\x94\xA0";  // 受信箱
        DlgOngDet(d, base ? kInboxJa : kInbox);
        DlgOngUpd(d);
        ds::snap(d, base ? "loading_mailbox_ja" : "loading_mailbox_en");
        EXPECT_EQ(Text(d, 2)[0], base ? '\x8E' : 'I');
        DlgOngCls(d);
        EXPECT_EQ(FrontWindow(), nullptr);
    }
    // Closing a null dialog has to be harmless; the check is simply that the call returns.
    DlgOngCls(nullptr);
}

TEST_F(LoadingDialog, AnEmptyDetailChangesNothingOnScreen)
{
    DialogRef d = DlgOngNew();
    ASSERT_NE(d, nullptr);
    DlgOngUpd(d);
    const std::vector<UInt32> before = Pixels(d, 2);
    // Both forms of "no detail" are tried, a string of length 0 and a null pointer.
    const unsigned char kNone[] = {0};
    DlgOngDet(d, kNone);
    DlgOngDet(d, nullptr);
    EXPECT_EQ(Pixels(d, 2), before);
    EXPECT_EQ(Text(d, 2).empty(), false);
    const unsigned char kOut[] = "\x03"
                                 "Out";
    // The counter-check: a real detail does change the pixels, so the equality above cannot come
    // from a comparison that misses changes.
    DlgOngDet(d, kOut);
    EXPECT_NE(Pixels(d, 2), before);
    EXPECT_EQ(Text(d, 2), "Out");
    DlgOngCls(d);
}

TEST_F(LoadingDialog, TheBarTakesItsValueWhileHidden)
{
    DialogRef d = DlgOngNew();
    ASSERT_NE(d, nullptr);
    DlgOngBarSet(d, 16000);
    EXPECT_EQ(GetControlValue(DlgItmCtl(d, 3)), 16000);
    EXPECT_FALSE(IsControlVisible(DlgItmCtl(d, 3)));
    DlgOngCls(d);
}

TEST_F(LoadingDialog, UpdatingKeepsHighLevelEventsAndDropsInput)
{
    DialogRef d = DlgOngNew();
    ASSERT_NE(d, nullptr);
    // A second start of the program asks this one to open a window.
    AppleEvent open{};
    ASSERT_EQ(AECreateAppleEvent(kCoreEventClass, kAEOpenApplication, nullptr, kAutoGenerateReturnID, kAnyTransactionID,
                                 &open),
              noErr);
    ASSERT_EQ(AEQueueReceivedEvent(&open, true), noErr);
    // The test's own descriptor is released at once; the queued event must still be there for the
    // count and the dispatch below.
    EXPECT_EQ(AEDisposeDesc(&open), noErr);
    hs::key(kVK_ANSI_A, 'a');
    EventRecord e;
    // EventAvail looks at an event without removing it, so these checks do not disturb the queue
    // that the updates work on.
    ASSERT_TRUE(EventAvail(highLevelEventMask, &e));
    for (int i = 0; i < 5; i++)
        DlgOngUpd(d);
    EXPECT_FALSE(EventAvail(keyDownMask, &e));
    ASSERT_TRUE(EventAvail(highLevelEventMask, &e));
    EXPECT_EQ(e.what, kHighLevelEvent);
    EXPECT_EQ(AECountQueuedEvents(), 1);
    // The main loop gets it later.
    static int opened;
    // The counter is static because a lambda without captures, as a plain callback needs, can
    // reach no ordinary local. It therefore keeps its value between runs and is reset here.
    opened = 0;
    AEEventHandlerUPP handler = [](const AppleEvent *, AppleEvent *, SRefCon) -> OSErr {
        opened++;
        return noErr;
    };
    AEEventHandlerUPP before = nullptr;
    SRefCon beforeRef = 0;
    // Handlers are installed program-wide, so an existing one is remembered with its reference
    // value and reinstalled at the end; with none found, removing the test's handler is enough.
    const bool had = AEGetEventHandler(kCoreEventClass, kAEOpenApplication, &before, &beforeRef, false) == noErr;
    ASSERT_EQ(AEInstallEventHandler(kCoreEventClass, kAEOpenApplication, handler, 0, false), noErr);
    // Unlike EventAvail, this takes the event off the queue, and AEProcessAppleEvent then hands it
    // to the handler.
    ASSERT_TRUE(GetNextEvent(highLevelEventMask, &e));
    EXPECT_EQ(AEProcessAppleEvent(&e), noErr);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(AERemoveEventHandler(kCoreEventClass, kAEOpenApplication, handler, false), noErr);
    if (had) {
        EXPECT_EQ(AEInstallEventHandler(kCoreEventClass, kAEOpenApplication, before, beforeRef, false), noErr);
    }
    DlgOngCls(d);
}

// Its own idle routine, and the main loop's null events, turn the indicator.
TEST_F(LoadingDialog, IdleTimeTurnsTheIndicator)
{
    // The second case ignores its dialog argument: EvtNul takes none and must find the loading
    // dialog by itself.
    struct Case {
        const char *what;
        std::function<void(DialogRef)> idle;
    } cases[] = {
        {"DlgIdl", [](DialogRef d) { DlgIdl(d); }},
        {"null event", [](DialogRef) { EvtNul(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DialogRef d = DlgOngNew();
        ASSERT_NE(d, nullptr);
        DlgOngUpd(d);
        const std::vector<UInt32> first = Pixels(d, 1);
        bool turned = false;
        // The indicator turns with time, not with a fixed number of calls, so the loop polls until
        // the pixels differ and gives up after ten seconds.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!turned && std::chrono::steady_clock::now() < until) {
            c.idle(d);
            turned = Pixels(d, 1) != first;
        }
        EXPECT_TRUE(turned);
        DlgOngCls(d);
    }
}

TEST_F(LoadingDialog, TheStoreRebuildsWithANoticeAndFeedsTheDialog)
{
    DlgTocHokInt();
    ASSERT_NE(global_toc_hok.askRebuild, nullptr);
    Mbx mbx{};
    // Six bytes are the length byte and the five letters; the literal's closing zero is not
    // copied.
    std::memcpy(mbx.name,
                "\x05"
                "Inbox",
                6);
    // No question: the table is rebuilt, a note and a line on stderr say so.
    bool asked = false;
    // Set only if a dialog is shown for an answer, so a flag still false proves that the hook
    // decided by itself.
    onShown([&](DialogRef, SInt16) { asked = true; });
    DlgInfRptClr();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(global_toc_hok.askRebuild(&mbx));
    const std::string line = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(asked);
    EXPECT_EQ(line,
              "tovano: The table of contents of this mailbox was damaged; it was rebuilt from the mailbox's "
              "messages: \"Inbox\" (code 103)\n");
    const DlgInfRpt *report = DlgInfRptGet();
    EXPECT_EQ(report->kind, kDlgInfKndNte);
    EXPECT_EQ(report->code, kNteTocRebuilt);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(report->param + 1), report->param[0]), "Inbox");
    EXPECT_EQ(report->shown, 1);
    ASSERT_EQ(DlgInfOpnCnt(), 1);
    ds::snap(GetDialogFromWindow(FrontWindow()), "rebuild_notice_en");
    // The notice is closed first, so the loading dialog that follows starts without it.
    DlgInfClsAll();
    DialogRef d = DlgOngNew();
    ASSERT_NE(d, nullptr);
    const std::string before = Text(d, 2);
    global_toc_hok.dialogClear(d);
    EXPECT_EQ(Text(d, 2), before);
    // Control values are signed 16-bit numbers, where 40000 would wrap to -25536. The hook limits
    // it to 32767, while 1234 passes unchanged.
    global_toc_hok.dialogBar(d, 40000);
    EXPECT_EQ(GetControlValue(DlgItmCtl(d, 3)), 32767);
    global_toc_hok.dialogBar(d, 1234);
    EXPECT_EQ(GetControlValue(DlgItmCtl(d, 3)), 1234);
    DlgOngCls(d);
}

}  // namespace
