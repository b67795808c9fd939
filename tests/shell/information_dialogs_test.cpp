// The reporter: every code shows its message from the alert texts in the
// right form (note, caution or stop alert) with its parameter; one note or
// caution per report, each kept in front until closed; the beep, background and quitting rules.
#include "shell/event_dispatch.h"
#include "shell/information_dialogs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "foundation/error_codes.h"
#include "platform/host/host.h"
#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "platform/resources/resources.h"
#include "platform/services/services.h"
#include "shell/window_base.h"
#include "shell/window_globals.h"
#include "tests/platform/events/host_script.h"
#include "tests/scratch_folder.h"
#include "tests/shell/window_loop.h"

namespace hs = host_script;
namespace wl = window_loop;

namespace {

// Raises reports through DlgInfNew and checks both sides of the result: the report record from
// DlgInfRptGet and the real dialogs found by their window kind. The fixture's Item reads a text
// out of an open dialog, and Message fetches the expected text from the string lists. A parameter
// is either passed with the report or stored beforehand, in which case the next report uses it up.
// Keys, clicks and focus changes are queued through the host script and take effect only when the
// window loop runs.
std::string Text(ConstStr255Param s) { return std::string(reinterpret_cast<const char *>(s + 1), s[0]); }

// Fills a Pascal string: the length in byte 0, then the letters with no closing zero. The length
// is a single byte, so s may have at most 255.
std::string Pstr(const std::string &s, Str255 out)
{
    out[0] = UInt8(s.size());
    s.copy(reinterpret_cast<char *>(out + 1), s.size());
    return s;
}

// The codes the program raises (every code of the table of reports).
const SInt16 kCodes[] = {
    kErrNoDesktop,     kErrFolder,          kErrOpen,          kErrBusy,        kErrOpenRead,      kErrOpenWrite,
    kErrRead,          kErrWrite,           kErrCreate,        kErrRename,      kErrDelete,        kErrMessageRead,
    kErrLookup,        kErrConnect,         kErrSend,          kErrNetStart,    kErrReceive,       kErrPeerClosed,
    kErrPopGreeting,   kErrPopApop,         kErrPopUser,       kErrPopPass,     kErrPopStat,       kErrPopList,
    kErrPopUidl,       kErrPopTop,          kErrPopDele,       kErrPopInUse,    kErrPopRetr,       kErrSmtpGreeting,
    kErrSmtpHelo,      kErrSmtpEhlo,        kErrSmtpFrom,      kErrSmtpRcpt,    kErrSmtpData,      kErrSmtpNoAnswer,  kErrUnreported,
    kErrMemory,        kErrNoMailboxName,   kErrNoMailboxId,   kErrTocLoad,     kErrTocNotRebuilt, kErrNoDraft,
    kErrSystemMailbox, kErrMailboxParent,   kErrThread,        kErrHeaderName,  kErrHeaderTwice,   kErrHeaderOwn,
    kErrCancelled,     kErrIcAccount,       kErrIcAddress,     kErrDragInstall, kErrDragRemove,    kErrDragItem,
    kErrNameUsed,      kErrNoAppearance,    kErrNoDragManager, kErrNoThreads,   kErrNoTcp,         kErrSystemTooOld,
    kErrPrint,         kErrQuickFilterBusy, kNteNoNewMail,     kErrNoAccount,   kNteLinksPaused,   kNteDefaultAccounts,
    kNteStoreConverted};

class InformationDialogs : public ::testing::Test {
protected:
    void SetUp() override { wl::fresh(); }
    void TearDown() override { wl::clear(); }

    // Answers null when no window of the kind is up, which the tests use to see that a dialog has
    // closed.
    static DialogRef Open(SInt16 kind)
    {
        WindowRef w = WinFnd(kind);
        return w ? GetDialogFromWindow(w) : nullptr;
    }
    // Item 1 is the OK button, 2 the message and 3 the parameter.
    static std::string Item(DialogRef d, DialogItemIndex i)
    {
        DialogItemType type;
        Handle h;
        Rect box;
        GetDialogItem(d, i, &type, &h, &box);
        Str255 s;
        GetDialogItemText(h, s);
        return Text(s);
    }
    // The code itself is the index into the list. List 303 is the English one; other languages add
    // their base, so Japanese is 1303 and German 2303.
    static std::string Message(SInt16 list, SInt16 code)
    {
        Str255 s;
        GetIndString(s, list, code);
        return Text(s);
    }
    // A running total, so tests compare the count before and after a report.
    static long Beeps() { return HostHeadless()->beepCount(); }
};

TEST_F(InformationDialogs, EveryCodeShowsItsMessageInItsForm)
{
    Str255 name;
    Pstr("Inbox.toc", name);
    for (SInt16 code : kCodes) {
        SCOPED_TRACE(code);
        std::string message = Message(303, code);
        ASSERT_FALSE(message.empty()) << "every code has a message";
        EXPECT_EQ(message.find("An unexpected"), std::string::npos) << "a code in use has its own message";
        // Three codes are plain notes. The rest, kNteDefaultAccounts included, are raised as
        // cautions.
        UInt32 kind = code == kNteNoNewMail || code == kNteLinksPaused || code == kNteStoreConverted ? kDlgInfKndNte
                                                                                                     : kDlgInfKndCau;
        DlgInfNew(kind, code, name);
        const DlgInfRpt *r = DlgInfRptGet();
        EXPECT_EQ(Text(r->message), message);
        EXPECT_EQ(Text(r->param), "Inbox.toc");
        // A caution was asked for, but this code turns into the stop alert, which leaves no window
        // behind; there is nothing to inspect or close.
        if (code == kErrMemory) {
            EXPECT_EQ(r->kind, kDlgInfKndStp) << "out of memory is always the stop alert";
            EXPECT_EQ(WinFnd(kWinKndCau), nullptr);
            EXPECT_EQ(WinFnd(kWinKndNte), nullptr);
            continue;
        }
        // The kind of a report is also the window kind of its dialog, so the same number finds it.
        DialogRef d = Open(SInt16(kind));
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(IsWindowVisible(GetDialogWindow(d)));
        EXPECT_EQ(Item(d, 2), message);
        EXPECT_EQ(Item(d, 3), "Inbox.toc");
        EXPECT_EQ(DlgInfOpnCnt(), 1);
        // Closed before the next code, or the count of 1 above would fail.
        DlgInfCls(d);
    }
    // The stop alert by kind.
    DlgInfNew(kDlgInfKndStp, kErrRename, name);
    EXPECT_EQ(DlgInfRptGet()->kind, kDlgInfKndStp);
    // Shown, yet nothing is open afterwards: the stop alert has come and gone inside DlgInfNew.
    EXPECT_EQ(DlgInfRptGet()->shown, 1);
    EXPECT_EQ(DlgInfOpnCnt(), 0) << "the stop alert is gone";
}

TEST_F(InformationDialogs, JapaneseAndGermanTexts)
{
    for (UInt16 base : {1000, 2000}) {
        SCOPED_TRACE(base);
        global_gen->lng_base = base;
        for (SInt16 code : kCodes) {
            std::string own = Message(SInt16(303 + base), code);
            ASSERT_FALSE(own.empty()) << code;
            if (code != kNteAttention) {
                EXPECT_NE(own, Message(303, code)) << code;
            }
        }
        DlgInfNew(kDlgInfKndCau, kErrWrite, nullptr);
        // In the second round the caution of the first is still open, so the search by kind has to
        // find the newest one.
        DialogRef d = Open(kWinKndCau);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Item(d, 2), Message(SInt16(303 + base), kErrWrite));
    }
    // Shift_JIS bytes of the Japanese text for "could not write" (書き込め).
    EXPECT_NE(Message(1303, kErrWrite).find("\x8F\x91\x82\xAB\x8D\x9E\x82\xDF"), std::string::npos);
}

// A note or caution stays in front of every other window until it is
// closed, a window opened or selected later included, and is the active
// window (its OK is not dimmed); a second report opens a second one in front
// of the first, a little lower and to the right, and neither is lost.
TEST_F(InformationDialogs, EachStaysInFrontUntilClosedAndNoneIsLost)
{
    const Rect bounds{80, 80, 300, 500};
    WindowRef before = NewCWindow(nullptr, &bounds, reinterpret_cast<ConstStr255Param>("\x06" "Before"), true, kWindowDocumentProc,
                                   kFirstWindowOfClass, true, nullptr);
    ASSERT_NE(before, nullptr);
    DlgInfNew(kDlgInfKndNte, kNteNoNewMail, nullptr);
    DialogRef note = Open(kWinKndNte);
    ASSERT_NE(note, nullptr);
    WindowRef noteWindow = GetDialogWindow(note);
    EXPECT_EQ(FrontNonFloatingWindow(), noteWindow);
    // A window made and selected afterwards opens behind the note.
    WindowRef after = NewCWindow(nullptr, &bounds, reinterpret_cast<ConstStr255Param>("\x05" "After"), true, kWindowDocumentProc,
                                  kFirstWindowOfClass, true, nullptr);
    ASSERT_NE(after, nullptr);
    SelectWindow(after);
    SelectWindow(before);
    // Lets the loop handle the events that the two selections caused before the order is checked.
    wl::run(4);
    EXPECT_EQ(FrontWindow(), noteWindow);
    EXPECT_EQ(FrontNonFloatingWindow(), noteWindow);
    EXPECT_TRUE(IsWindowHilited(noteWindow)) << "the note is the active window";
    EXPECT_FALSE(IsWindowHilited(before));
    ControlRef ok = nullptr;
    ASSERT_EQ(GetDialogItemAsControl(note, 1, &ok), noErr);
    EXPECT_TRUE(IsControlActive(ok)) << "OK is not dimmed";

    // Taken before the second report, as the base for its offset of 20 to the right and 18 down.
    Rect first;
    EXPECT_EQ(GetWindowBounds(noteWindow, kWindowContentRgn, &first), noErr);
    DlgInfNew(kDlgInfKndCau, kErrCreate, nullptr);
    DialogRef caution = Open(kWinKndCau);
    ASSERT_NE(caution, nullptr);
    EXPECT_EQ(Open(kWinKndNte), note) << "the note stays up";
    EXPECT_EQ(DlgInfOpnCnt(), 2);
    EXPECT_EQ(FrontWindow(), GetDialogWindow(caution));
    Rect second;
    EXPECT_EQ(GetWindowBounds(GetDialogWindow(caution), kWindowContentRgn, &second), noErr);
    EXPECT_EQ(second.left - first.left, 20);
    EXPECT_EQ(second.top - first.top, 18);
    EXPECT_EQ(Item(caution, 3), " ") << "no parameter: a single space";

    // Return closes the front one, then the other.
    hs::key(36, 13);
    // The key is only queued above; the loop delivers it, and one Return closes just the front
    // dialog.
    wl::run(4);
    EXPECT_EQ(Open(kWinKndCau), nullptr);
    EXPECT_EQ(FrontWindow(), noteWindow);
    hs::key(36, 13);
    wl::run(4);
    EXPECT_EQ(Open(kWinKndNte), nullptr);
    EXPECT_EQ(DlgInfOpnCnt(), 0);
    // It was selected after the other window, so it comes forward once both dialogs are gone.
    EXPECT_EQ(FrontNonFloatingWindow(), before);
}

TEST_F(InformationDialogs, StoredNameIsShownOnceBelow47)
{
    Str255 aco;
    Pstr("Aco", aco);
    DlgInfSetPrmStr(aco);
    DlgInfNew(kDlgInfKndCau, kErrWrite, nullptr);
    // The report passed no parameter of its own, so the stored name takes its place.
    EXPECT_EQ(Item(Open(kWinKndCau), 3), "Aco");
    EXPECT_EQ(DlgInfPrmGet()[0], 0) << "used up";
    DlgInfNew(kDlgInfKndCau, kErrWrite, nullptr);
    // The first caution is still open with the name in it; the space comes from the newer one in
    // front.
    EXPECT_EQ(Item(Open(kWinKndCau), 3), " ");

    // A server reply left by the SMTP dialogue, shown with its message.
    DlgInfSetPrmTxt("550 mailbox unavailable");
    DlgInfNew(kDlgInfKndCau, kErrSmtpRcpt, nullptr);
    EXPECT_EQ(Item(Open(kWinKndCau), 3), "550 mailbox unavailable");

    // A name whose failure went unreported is dropped, never shown later.
    DlgInfSetPrmStr(aco);
    // Without this call the next report would show the name with a failure it has nothing to do
    // with.
    DlgInfPrmClr();
    DlgInfNew(kDlgInfKndCau, kErrOpenRead, nullptr);
    EXPECT_EQ(Item(Open(kWinKndCau), 3), " ");
}

TEST_F(InformationDialogs, BeepsExceptForQuietNotices)
{
    // Silence goes by the code and not by the kind: the paused links note is a note like the quiet
    // ones, yet it beeps.
    struct Case {
        UInt32 kind;
        SInt16 code;
        long beeps;
    } cases[] = {{kDlgInfKndCau, kErrOpenRead, 1},
                 {kDlgInfKndNte, kNteNoNewMail, 0},
                 {kDlgInfKndNte, kNteStoreConverted, 0},
                 {kDlgInfKndNte, kNteSilent, 0},
                 {kDlgInfKndNte, kNteLinksPaused, 1}};
    for (const Case &c : cases) {
        long before = Beeps();
        DlgInfNew(c.kind, c.code, nullptr);
        EXPECT_EQ(Beeps() - before, c.beeps) << c.code;
        // Closed, so that each case reports with no dialog left from the one before.
        DlgInfClsAll();
    }
}

TEST_F(InformationDialogs, ReturnAndEnterCloseOtherKeysPassOn)
{
    // 13 is Return and 3 is Enter.
    for (UInt8 ch : {UInt8(13), UInt8(3)}) {
        DlgInfNew(kDlgInfKndCau, kErrConnect, nullptr);
        DialogRef d = Open(kWinKndCau);
        ASSERT_NE(d, nullptr);
        // Made by hand, to see the handler's answer directly: false means the key was not for the
        // dialog and may go on to others.
        EventRecord e{};
        e.what = keyDown;
        e.message = 'x';
        EXPECT_FALSE(DlgInfEvtKey(d, &e));
        EXPECT_NE(Open(kWinKndCau), nullptr);
        e.message = ch;
        EXPECT_TRUE(DlgInfEvtKey(d, &e));
        EXPECT_EQ(Open(kWinKndCau), nullptr);
        EXPECT_EQ(DlgInfOpnCnt(), 0);
        // Closing the dialog also asks for the menus to be adjusted.
        EXPECT_NE(global_gen->mnu_adjust, 0);
    }
    EXPECT_FALSE(DlgInfEvtKey(nullptr, nullptr));

    // Through the event loop: a click on OK closes it.
    DlgInfNew(kDlgInfKndNte, kNteNoNewMail, nullptr);
    DialogRef d = Open(kWinKndNte);
    ASSERT_NE(d, nullptr);
    wl::run(4);
    Rect ok = DialogItemRect(d, 1);
    Rect content;
    EXPECT_EQ(GetWindowBounds(GetDialogWindow(d), kWindowContentRgn, &content), noErr);
    // The item's box is relative to the dialog's content, while the click is in screen
    // coordinates, so the content's corner is added to the middle of the box. A box from 200 to
    // 220 in a window at 100 gives 310.
    hs::click(Point{SInt16(content.top + (ok.top + ok.bottom) / 2), SInt16(content.left + (ok.left + ok.right) / 2)});
    wl::run(4);
    EXPECT_EQ(Open(kWinKndNte), nullptr);
}

TEST_F(InformationDialogs, QuittingDropsReportsButShowsSaveFailures)
{
    DlgInfNew(kDlgInfKndCau, kErrConnect, nullptr);
    ASSERT_NE(Open(kWinKndCau), nullptr);
    EvtQutSet(false);
    DlgInfNew(kDlgInfKndCau, kErrPeerClosed, nullptr);
    // Raised after quitting began, so it must neither open a dialog nor close the one already up.
    EXPECT_EQ(DlgInfOpnCnt(), 1) << "the report was dropped; the caution already up stays";
    EXPECT_EQ(DlgInfRptGet()->shown, 0);

    // A settings file that cannot be written at quit is still reported, with
    // its name, by the modal alert.
    Str255 name;
    Pstr("Tovano Settings", name);
    DlgInfSetPrmStr(name);
    long beeps = Beeps();
    DlgInfNew(kDlgInfKndCau, kErrWrite, nullptr);
    EXPECT_EQ(DlgInfRptGet()->shown, 1);
    // Raised as a caution but recorded as a stop alert. A caution waits for the event loop to
    // close it, which a quitting program can no longer count on; the stop alert is over when the
    // call returns.
    EXPECT_EQ(DlgInfRptGet()->kind, kDlgInfKndStp);
    EXPECT_EQ(Text(DlgInfRptGet()->param), "Tovano Settings");
    // At least one, since the alert may beep in addition to the report.
    EXPECT_GE(Beeps() - beeps, 1);
    EXPECT_EQ(DlgInfPrmGet()[0], 0);

    // A dropped report takes its stored name with it.
    DlgInfSetPrmStr(name);
    // Failing to open for reading is no save failure, so it is dropped even though a name was
    // stored.
    DlgInfNew(kDlgInfKndCau, kErrOpenRead, nullptr);
    EXPECT_EQ(DlgInfRptGet()->shown, 0);
    EXPECT_EQ(DlgInfPrmGet()[0], 0);
}

TEST_F(InformationDialogs, InTheBackgroundTheStopAlertBecomesANotification)
{
    hs::simple(HostEventKind::focusLost);
    wl::run(3);
    // ASSERT, because in the foreground the reports below would show as alerts and not as
    // notifications.
    ASSERT_FALSE(IsProgramInForeground());
    long pending = NMPendingCount();
    DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
    // Nothing was shown; the report went to the Notification Manager, whose count rises by one.
    EXPECT_EQ(DlgInfRptGet()->shown, 0);
    EXPECT_EQ(NMPendingCount(), pending + 1);
    // The first request is still pending, so this one must not add another.
    DlgInfNew(kDlgInfKndStp, kErrNetStart, nullptr);
    EXPECT_EQ(NMPendingCount(), pending + 1) << "one request at a time";
    // Brings the program back to the foreground, so the tests after this one do not start in the
    // background.
    hs::simple(HostEventKind::focusGained);
    wl::run(3);
}

TEST_F(InformationDialogs, ScreenshotOfAnErrorWithAFileName)
{
    Str255 name;
    Pstr("Inbox.toc", name);
    // The name is stored rather than passed, the way a failed write leaves it for the report.
    DlgInfSetPrmStr(name);
    DlgInfNew(kDlgInfKndCau, kErrWrite, nullptr);
    // The dialog has to be drawn by the loop before the picture is taken.
    wl::run(6);
    wl::screenshot("error_dialog");
    EXPECT_EQ(Item(Open(kWinKndCau), 3), "Inbox.toc");
}

}  // namespace

namespace {

// A dialog that cannot be made (its item list is missing) shows nothing and
// asks the program to quit at once: it cannot report anything any more.
TEST_F(InformationDialogs, ADialogThatCannotBeMadeEndsTheProgram)
{
    ScratchFolder folder("dlginf");
    ASSERT_TRUE(folder.made());
    const std::string &dir = folder.path();
    FSSpec spec;
    (void)PathToFSSpec((dir + "/user.rsrc").c_str(), &spec);  // fnfErr still fills it
    FSpCreateResFile(&spec, FOUR_CHAR_CODE("TOVA"), FOUR_CHAR_CODE("rsrc"), 0);
    ASSERT_EQ(ResError(), noErr);
    SInt16 ref = FSpOpenResFile(&spec, fsRdWrPerm);
    ASSERT_NE(ref, -1);
    // Get1Resource looks in the current file alone. Finding nothing there means that the
    // GetResource below gets the program's own template from further down the chain.
    Handle dlog = Get1Resource(FOUR_CHAR_CODE("DLOG"), 141);
    EXPECT_EQ(dlog, nullptr) << "an empty file of our own";
    // DLOG 141 naming an item list that does not exist, first in the chain.
    Handle good = GetResource(FOUR_CHAR_CODE("DLOG"), 141);
    ASSERT_NE(good, nullptr);
    Handle bad = good;
    // A copy, because AddResource does not take a handle that already is a resource, and because
    // the program's own template must stay whole. Bytes 18 and 19 of a DLOG hold the ID of its
    // item list, high byte first: 0x03E7 is 999.
    ASSERT_EQ(HandToHand(&bad), noErr);
    (*bad)[18] = 0x03;
    (*bad)[19] = char(0xE7);  // items 999
    // AddResource writes to the current file, which is also searched first, so the altered
    // template hides the good one.
    UseResFile(ref);
    AddResource(bad, FOUR_CHAR_CODE("DLOG"), 141, nullptr);
    ASSERT_EQ(ResError(), noErr);

    DlgInfNew(kDlgInfKndCau, kErrWrite, nullptr);
    EXPECT_EQ(WinFnd(kWinKndCau), nullptr);
    EXPECT_EQ(DlgInfRptGet()->shown, 0);
    EXPECT_TRUE(EvtQutIss());
    // Quitting alone is not enough; the quit must also be marked as fatal.
    EXPECT_TRUE(EvtQutIssFtl());
    // The order matters. Removing the resource makes the handle our own again, so it can be
    // disposed of, and only then is the file closed; after that the good template is found again.
    RemoveResource(bad);
    DisposeHandle(bad);
    CloseResFile(ref);
}

}  // namespace
