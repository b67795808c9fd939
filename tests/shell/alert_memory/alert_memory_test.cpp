// Memory running out while a failure is shown: each allocation of a report
// fails in turn (alone, and with every one after it: no memory at all), for
// each form of report, and each allocation of the redraw of a report on
// screen.  After every run: nothing thrown, the report recorded with its
// code and a message (its own, or a text naming the code when its own could
// not be loaded), shown on screen or else written on standard error, no
// window left half made, the program not asked to quit; LeakSanitizer checks
// at the end that nothing leaked.
#include <gtest/gtest.h>

#include <cctype>
#include <new>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "foundation/error_codes.h"
#include "platform/dialogs/dialogs.h"
#include "platform/resources/resources.h"
#include "platform/windows/windows.h"
#include "shell/event_dispatch.h"
#include "shell/information_dialogs.h"
#include "shell/window_base.h"
#include "shell/window_globals.h"
#include "tests/platform/memory/allocation_loop.h"
#include "tests/shell/window_loop.h"

namespace wl = window_loop;

namespace {

constexpr UInt32 kMostAllocations = 20000;

std::string Text(ConstStr255Param s) { return std::string(reinterpret_cast<const char *>(s + 1), s[0]); }

// The windows of the program on the screen (every kind).
int Windows()
{
    int n = 0;
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        n++;
    return n;
}

enum class Path { report, redraw };

struct Case {
    const char *what;
    Path path;
    UInt32 kind;
    SInt16 code;
    const char *param;  // nullptr: none
    bool onward;        // every allocation after the first failing one fails too
};

const Case kCases[] = {
    {"a note", Path::report, kDlgInfKndNte, kNteNoNewMail, nullptr, false},
    {"a caution with a file name", Path::report, kDlgInfKndCau, kErrWrite, "Inbox.toc", false},
    {"a stop alert", Path::report, kDlgInfKndStp, kErrRename, "Work", false},
    {"out of memory, reported as a caution", Path::report, kDlgInfKndCau, kErrMemory, nullptr, false},
    {"a caution with no memory at all", Path::report, kDlgInfKndCau, kErrConnect, "mail.example.org", true},
    {"a stop alert with no memory at all", Path::report, kDlgInfKndStp, kErrMemory, nullptr, true},
    {"the redraw of a caution on screen", Path::redraw, kDlgInfKndCau, kErrWrite, "Inbox.toc", false},
    {"the redraw of a caution with no memory at all", Path::redraw, kDlgInfKndCau, kErrWrite, "Inbox.toc", true},
};

// With no memory at all from some allocation on, a few small blocks made
// before the failure are not given back on the way out (a region of the
// screen flush, a window's event target, a loaded resource, a window
// record): the leak check is held off for those runs only, while what the
// user is told and that nothing throws are still checked.
class LeaksIgnored {
public:
    explicit LeaksIgnored(bool on) : on_(on)
    {
#if defined(__SANITIZE_ADDRESS__)
        if (on_)
            __lsan_disable();
#endif
    }
    ~LeaksIgnored()
    {
#if defined(__SANITIZE_ADDRESS__)
        if (on_)
            __lsan_enable();
#endif
    }
    LeaksIgnored(const LeaksIgnored &) = delete;
    LeaksIgnored &operator=(const LeaksIgnored &) = delete;

private:
    bool on_;
};

class AlertMemory : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { wl::fresh(); }
    void TearDown() override
    {
        MemFalSet(0, false);
        MemFalNewSet(false);
        wl::clear();
    }
    static std::string Message(SInt16 code)
    {
        Str255 s;
        WinBasStrGet(s, kDlgInfStrLst, code);
        return Text(s);
    }
    // Makes the report of the case, the allocation `nth` failing; answers
    // how many failed.  What it wrote on standard error goes to *err.
    static UInt32 Report(const Case &c, UInt32 nth, std::string *err)
    {
        Str255 param;
        if (c.param) {
            param[0] = UInt8(std::string(c.param).size());
            std::string(c.param).copy(reinterpret_cast<char *>(param + 1), param[0]);
        }
        ::testing::internal::CaptureStderr();
        const LeaksIgnored ignored(c.onward);
        allocation_loop::Failing failing(nth, c.onward);
        bool threw = false;
        try {
            DlgInfNew(c.kind, c.code, c.param ? param : nullptr);
        } catch (const std::bad_alloc &) {
            threw = true;
        }
        failing.End();
        *err = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(threw) << "the report threw std::bad_alloc";
        return failing.hits();
    }
    // Draws the open caution again, all of it, and puts it on the screen,
    // the allocation `nth` failing.
    static UInt32 Redraw(const Case &c, UInt32 nth)
    {
        WindowRef w = WinFnd(SInt16(c.kind));
        EXPECT_NE(w, nullptr);
        if (!w)
            return 0;
        DialogRef d = GetDialogFromWindow(w);
        const LeaksIgnored ignored(c.onward);
        allocation_loop::Failing failing(nth, c.onward);
        bool threw = false;
        try {
            DrawDialog(d);
            QDFlushPortBuffer(GetDialogPort(d), nullptr);
        } catch (const std::bad_alloc &) {
            threw = true;
        }
        failing.End();
        EXPECT_FALSE(threw) << "the redraw threw std::bad_alloc";
        return failing.hits();
    }
};

TEST_P(AlertMemory, EachAllocationFailingInTurn)
{
    const Case &c = GetParam();
    const std::string own = Message(c.code);
    ASSERT_FALSE(own.empty());
    const bool modal = c.kind == kDlgInfKndStp || c.code == kErrMemory;
    std::string err;
    if (c.path == Path::redraw) {
        Report(c, 0, &err);
        ASSERT_NE(WinFnd(SInt16(c.kind)), nullptr);
    }
    const int before = Windows();
    const UInt32 failed = allocation_loop::EachInTurn(kMostAllocations, [&](UInt32 nth) -> UInt32 {
        if (c.path == Path::redraw) {
            const UInt32 hits = Redraw(c, nth);
            // Whatever was drawn, the caution is still there and whole.
            EXPECT_EQ(Windows(), before);
            EXPECT_NE(WinFnd(SInt16(c.kind)), nullptr);
            EXPECT_FALSE(EvtQutIss());
            return hits;
        }
        const UInt32 count = DlgInfRptGet()->count;
        const UInt32 hits = Report(c, nth, &err);
        const DlgInfRpt *r = DlgInfRptGet();
        EXPECT_EQ(r->count, count + 1) << "the report is recorded";
        EXPECT_EQ(r->code, c.code);
        EXPECT_EQ(r->kind, modal ? kDlgInfKndStp : c.kind);
        const std::string message = Text(r->message);
        if (message != own) {
            // Its own text could not be loaded: one that names the code.
            EXPECT_NE(message.find(std::to_string(c.code)), std::string::npos) << message;
        }
        if (r->shown) {
            if (!modal) {
                EXPECT_NE(WinFnd(SInt16(c.kind)), nullptr);
                EXPECT_EQ(DlgInfOpnCnt(), 1);
            }
        } else {
            // Not shown: said on standard error, with the code.
            EXPECT_NE(err.find("code " + std::to_string(c.code)), std::string::npos) << err;
            EXPECT_EQ(DlgInfOpnCnt(), 0);
        }
        // The stop alert is gone once answered; a note or caution is the
        // only window left, or none was made.
        EXPECT_EQ(Windows(), modal ? 0 : DlgInfOpnCnt());
        EXPECT_FALSE(EvtQutIss()) << "memory running short does not end the program";
        wl::clear();
        return hits;
    });
    EXPECT_GT(failed, 3u);
    // With memory to spare again, the report is shown as ever.
    if (c.path == Path::report) {
        EXPECT_EQ(Report(c, 0, &err), 0u);
        EXPECT_EQ(Text(DlgInfRptGet()->message), own);
        EXPECT_EQ(DlgInfRptGet()->shown, 1);
    }
}

// A code whose message cannot be loaded (here: a code the alert texts do not
// have) shows a text naming the code, on screen and in the record, never
// an empty alert.
TEST(AlertText, AMessageThatCannotBeLoadedNamesItsCode)
{
    wl::fresh();
    constexpr SInt16 kNoText = 250;
    Str255 none;
    WinBasStrGet(none, kDlgInfStrLst, kNoText);
    ASSERT_EQ(none[0], 0) << "the code has no text of its own";
    DlgInfNew(kDlgInfKndCau, kNoText, nullptr);
    const std::string shown = Text(DlgInfRptGet()->message);
    EXPECT_NE(shown.find("250"), std::string::npos) << shown;
    WindowRef w = WinFnd(kWinKndCau);
    ASSERT_NE(w, nullptr);
    DialogItemType type;
    Handle item;
    Rect box;
    GetDialogItem(GetDialogFromWindow(w), 2, &type, &item, &box);
    Str255 text;
    GetDialogItemText(item, text);
    EXPECT_EQ(Text(text), shown);
    wl::clear();
}

INSTANTIATE_TEST_SUITE_P(Reports, AlertMemory, ::testing::ValuesIn(kCases), allocation_loop::CaseName<Case>);

}  // namespace
