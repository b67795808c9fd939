// The read window's buttons clicked as a user clicks them (replies quoting
// the selection or the body, the Trash, the move popup, the page keys) and
// its scrolling on a Japanese message taller than 32,767 pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/events/carbon_events.h"
#include "platform/menus/menus.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/bits.h"
#include "read_windows/message_pane.h"
#include "read_windows/read_buttons.h"
#include "read_windows/read_controls.h"
#include "read_windows/read_scrolling.h"
#include "read_windows/read_window.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/scroll_values.h"
#include "shell/window_globals.h"
#include "shell/window_hooks.h"
#include "store/mailboxes.h"
#include "store/preferences.h"
#include "store/store_reports.h"
#include "store/toc_lookups.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"
#include "tests/platform/events/host_script.h"
#include "tests/read_windows/pane_fixture.h"
#include "tests/read_windows/read_chrome_fixture.h"
#include "tests/shell/window_loop.h"
#include "views/custom_control.h"

using namespace pane_test;
namespace hs = host_script;

namespace {

// One recorded call of the folder window's transfer hook. The pointers are borrowed, so the tests
// compare them by identity with the tables and summaries they set up themselves.
struct Moved {
    UInt8 filters;
    Toc *from, *to;
    TocSmr *smr;
};
// Global because the hook is a plain function with no context argument to carry a test object.
// SetUp empties it, so the counts in each test start from zero.
std::vector<Moved> gMoved;
// Takes the place of the folder window's transfer. It records the request and moves nothing, so
// after a "move" the message is still in the inbox and the same window and summary can be used for
// the next step.
void CaptureMove(UInt8 filters, Toc *from, Toc *to, UInt8, PavQdrEmt *, TocSmr *smr)
{
    gMoved.push_back({filters, from, to, smr});
}

class ReadActions : public ReadChromeTest {
protected:
    void SetUp() override
    {
        ReadChromeTest::SetUp();
        SetCharset(kPrfChrJpn);
        gMoved.clear();
        WinBasPrf().tbr_style = 0x83;
    }
    void TearDown() override
    {
        ReadChromeTest::TearDown();
        // The page-aligned test turns this preference on. Clearing it here rather than at the end
        // of that test covers a fatal assertion that leaves the test early, so the bit does not
        // reach the next test.
        BitClr(global_prf->bits_b, kPrfB_RedSclEnd);
    }
    WindowRef OpenAt(const Stored &m, SInt16 width = 600, SInt16 height = 400)
    {
        return OpenSized(m, width, height);
    }
    // The text handle belongs to the text engine and has no terminating zero, so the length is
    // asked for separately and the bytes are copied out. The handle must not be disposed here.
    static std::string PaneText(WindowRef w)
    {
        WEReference we = WinRedRfcGet(w)->we;
        Handle h = WEGetText(we);
        return std::string(*h, size_t(WEGetTextLength(we)));
    }
    // The bar's value and the text's offset in the view agree.
    static void ExpectInStep(WindowRef w)
    {
        WinRedRfc *r = WinRedRfcGet(w);
        LongRect dest, view;
        WEGetDestRect(&dest, r->we);
        WEGetViewRect(&view, r->we);
        // Scrolling towards the end moves the destination rectangle up while the view rectangle
        // stays. With the text scrolled by 42 pixels, dest.top is 42 above view.top and the bar
        // must read 42.
        EXPECT_EQ(view.top - dest.top, CtlLngGetVal(r->rfc.lst.vScroll));
    }
};

// A Japanese letter: ISO-2022-JP body of `lines` numbered lines.
std::string JapaneseLetter(int lines)
{
    std::string body;
    // The number makes each line different, so a quote or a selection taken from the wrong place
    // cannot match by chance.
    for (int i = 0; i < lines; i++)
        body += "これは" + std::to_string(i) + "行目の本文です。\n";
    const std::string jis = test_common::Iconv(body, "ISO-2022-JP", "UTF-8");
    EXPECT_FALSE(jis.empty());
    return "From: Hanako <hanako@example.jp>\n"
           "To: taro@example.jp\n"
           "Subject: Japanese\n"
           "MIME-Version: 1.0\n"
           "Content-Type: text/plain; charset=ISO-2022-JP\n"
           "Content-Transfer-Encoding: 7bit\n"
           "\n" +
           jis;
}

// The body as python3's email package decodes it, in Shift_JIS through nkf,
// with the pane's line ends.
std::string PythonBody(const std::string &message)
{
    // The expected text is made without the program's own decoder: python undoes the mail encoding
    // and gives UTF-8, nkf turns that into Shift_JIS, and the loop turns LF into CR. Replacing
    // single bytes is sound in Shift_JIS, because the second byte of a two-byte character is never
    // as low as a line feed.
    std::string utf8, text;
    EXPECT_TRUE(test_common::RunTool({test_common::kSystemPython, "-c",
                                      "import email,sys;m=email.message_from_bytes(sys.stdin.buffer.read());"
                                      "sys.stdout.buffer.write(m.get_payload(decode=True).decode('iso-2022-jp')"
                                      ".encode('utf-8'))"},
                                     message, &utf8));
    EXPECT_TRUE(test_common::RunTool({"nkf", "-W", "-s"}, utf8, &text));
    std::string out;
    for (char c : text)
        out += c == '\n' ? '\r' : c;
    return out;
}

TEST_F(ReadActions, ReplyQuotesTheBodyTheSelectionOrNothing)
{
    REQUIRE_TOOL("nkf", test_common::kSystemPython);
    const std::string message = JapaneseLetter(6);
    Stored m = Incorporate(message);
    WindowRef w = OpenAt(m);
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    const std::string body = PythonBody(message);
    ASSERT_FALSE(body.empty());
    const std::string text = PaneText(w);
    // An offset above zero shows that the pane has a header block before the body. Without one,
    // the check that the quote leaves the header out would prove nothing.
    ASSERT_GT(r->bdy_ofs, 0u);

    // No selection: the whole body, header block left out.
    WESetSelection(0, 0, r->we);
    hs::click(CentreOf(w, r->ctl[kRedBtnRpl]));
    window_loop::run(4);
    ASSERT_EQ(gComposed.size(), 1u);
    EXPECT_EQ(gComposed[0].kind, 1);
    std::string quoted = gComposed[0].quote;
    // Line ends at the tail are stripped from both sides, so the comparison covers the text and
    // not how many empty lines close it.
    while (!quoted.empty() && quoted.back() == '\r')
        quoted.pop_back();
    std::string want = body;
    while (!want.empty() && want.back() == '\r')
        want.pop_back();
    EXPECT_EQ(quoted, want);

    // A selection: only it (on whole characters: the Japanese body is in a
    // Japanese face, whose two-byte characters a selection never splits).
    SInt32 from = SInt32(r->bdy_ofs) + 2, to = SInt32(r->bdy_ofs) + 14;
    WESetSelection(from, to, r->we);
    // The offsets are read back because the engine may have moved them. Counted from the start of
    // the body, the first line has three two-byte characters at 0 to 5, a digit at 6, then
    // two-byte characters from 7 on; offset 14 therefore falls inside the character that starts at
    // 13. The expected quote is cut at the adjusted offsets.
    WEGetSelection(&from, &to, r->we);
    EXPECT_GT(to, from);
    hs::click(CentreOf(w, r->ctl[kRedBtnRpl]));
    window_loop::run(4);
    ASSERT_EQ(gComposed.size(), 2u);
    EXPECT_EQ(gComposed[1].quote, text.substr(size_t(from), size_t(to - from)));

    // Shift held with nothing selected: nothing quoted.  Option: to all.
    WESetSelection(3, 3, r->we);
    hs::click(CentreOf(w, r->ctl[kRedBtnRpl]), kHostShiftKey | kHostOptionKey);
    window_loop::run(4);
    ASSERT_EQ(gComposed.size(), 3u);
    EXPECT_EQ(gComposed[2].kind, 2);
    EXPECT_EQ(gComposed[2].quote, "");

    // Forward quotes like a reply; new starts empty.
    WESetSelection(0, 0, r->we);
    hs::post(HostEventKind::mouseMoved, 5, 5, kHostBtnState);
    hs::click(CentreOf(w, r->ctl[kRedBtnFwd]));
    hs::click(CentreOf(w, r->ctl[kRedBtnNew]));
    // Both clicks are queued before the loop runs, so the entries at 3 and 4 also show that they
    // were handled in the order posted.
    window_loop::run(8);
    ASSERT_EQ(gComposed.size(), 5u);
    EXPECT_EQ(gComposed[3].kind, 3);
    // Twenty bytes stay within the first line, which is 6 + 1 + 16 = 23 bytes long. The cut splits
    // a two-byte character, which does no harm as both sides are cut at the same byte.
    EXPECT_EQ(gComposed[3].quote.substr(0, 20), want.substr(0, 20));
    EXPECT_EQ(gComposed[4].kind, 0);
    EXPECT_EQ(gComposed[4].quote, "");
}

// In the English set-up, Reply to mail that forwards a UTF-8 Japanese
// message quotes the forwarded text as the pane shows it, in Shift_JIS, the
// script the store keeps the message in.  python3's email package makes the
// letter and decodes the forwarded text.
TEST_F(ReadActions, ReplyQuotesAForwardedUtf8MessageAsJapanese)
{
    REQUIRE_PYTHON_MODULE("email");
    // Overrides the Japanese set-up made by the fixture. It must come before the message is
    // incorporated and opened, as the case is about Japanese text met under the English setting.
    SetCharset(kPrfChrLt1);
    // In a raw string the \n and \0 reach python as written, and python interprets them. The
    // script prints the whole message, one zero byte, then the forwarded text as python decodes
    // it, so one run gives both the input and the expected result.
    const std::string program = R"(
import sys, email
from email import policy
from email.message import EmailMessage
inner = EmailMessage()
inner['From'] = 'y@example.jp'
inner.set_content('転送された本文です。\n二行目も日本語。\n', cte='base64')
outer = EmailMessage()
outer['From'] = 'f@example.org'
outer['Subject'] = 'Fwd'
outer.set_content('See below.\n')
outer.add_attachment(inner)
raw = outer.as_bytes()
forwarded = email.message_from_bytes(raw, policy=policy.default).get_payload()[1].get_payload(0)
sys.stdout.buffer.write(raw + b'\0' + forwarded.get_content().encode())
)";
    std::string out;
    int status = -1;
    ASSERT_TRUE(test_common::RunPython({"-c", program}, "", &out, &status));
    ASSERT_EQ(status, 0) << out;
    // The first zero byte is the separator: what stands before it is stored as the message, what
    // follows is the text to look for. The message itself is plain text with a base64 part and
    // contains no zero byte.
    const size_t nul = out.find('\0');
    ASSERT_NE(nul, std::string::npos);
    std::string want = test_common::Iconv(out.substr(nul + 1), "CP932", "UTF-8");
    std::replace(want.begin(), want.end(), '\n', '\r');
    Stored m = Incorporate(out.substr(0, nul));
    WindowRef w = OpenAt(m);
    ASSERT_NE(w, nullptr);
    // The pane is checked before the reply, so a failure tells a decoding fault from a quoting
    // fault. Both checks search instead of comparing for equality, because the outer message has
    // text of its own.
    EXPECT_NE(PaneText(w).find(want), std::string::npos) << PaneText(w);
    WESetSelection(0, 0, WinRedRfcGet(w)->we);
    hs::click(CentreOf(w, WinRedRfcGet(w)->ctl[kRedBtnRpl]));
    window_loop::run(4);
    ASSERT_EQ(gComposed.size(), 1u);
    EXPECT_EQ(gComposed[0].kind, 1);
    EXPECT_NE(gComposed[0].quote.find(want), std::string::npos) << gComposed[0].quote;
}

// The Trash button hands the message to the folder window's transfer and
// closes the window (no next message); without a folder window it says so.
TEST_F(ReadActions, TrashAndMoveGoThroughTheFolderWindowsTransfer)
{
    Stored m = Incorporate("From: a@example.org\nSubject: t\n\nbody\n");
    Mbx *trashBox = FleMbxFndBid(kMbxIdnTrash, nullptr, nullptr);
    ASSERT_NE(trashBox, nullptr);
    // The Trash's table in memory, as start-up leaves every mailbox's.
    Toc *trash = FleTocNew(kTocBktMbx);
    ASSERT_NE(trash, nullptr);
    trash->mbx = trashBox;
    ASSERT_EQ(PavLstCat(global_toc->list, trash, 0), 0);
    // The lookup by mailbox must give back this very table; the later checks compare the move's
    // destination with it by address.
    ASSERT_EQ(FleTocFndBid(trashBox), trash);
    WindowRef w = OpenAt(m);
    ASSERT_NE(w, nullptr);
    // A null hook stands for having no folder window. The click then leaves one report, number 58,
    // and the message is not moved, so it can be opened again below.
    global_fol_hok.lstTra = nullptr;
    hs::click(CentreOf(w, WinRedRfcGet(w)->ctl[kRedBtnTrs]));
    window_loop::run(4);
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_EQ(gReports[0], 58);
    EXPECT_EQ(WinRedFnd(m.smr), nullptr) << "the window moves on (closes) all the same";

    global_fol_hok.lstTra = CaptureMove;
    w = OpenAt(m);
    ASSERT_NE(w, nullptr);
    // The filters: the window stays.
    hs::click(CentreOf(w, WinRedRfcGet(w)->ctl[kRedBtnFlt]));
    window_loop::run(4);
    ASSERT_EQ(gMoved.size(), 1u);
    // For the filter button the request has the filters flag set and no destination table, unlike
    // the moves below, which name the Trash and leave the flag at 0.
    EXPECT_EQ(gMoved[0].filters, 1);
    EXPECT_EQ(gMoved[0].to, nullptr);
    EXPECT_EQ(gMoved[0].smr, m.smr);
    EXPECT_EQ(WinRedFnd(m.smr), w);
    // A move to the mailbox that holds the message does nothing; to the
    // Trash's id it moves.
    WinRedConBtnMalTra(w, URefCon(inbox->mbx ? inbox->mbx->id : 0));
    EXPECT_EQ(gMoved.size(), 1u);
    // The mailbox id sits in the low part of the reference. This call sets 0x70000 above it and
    // the popup test sets 0x30000, and both arrive at the Trash, so the upper bits do not choose
    // the mailbox.
    WinRedConBtnMalTra(w, URefCon(0x70000 | kMbxIdnTrash));
    ASSERT_EQ(gMoved.size(), 2u);
    EXPECT_EQ(gMoved[1].to, trash);
    EXPECT_EQ(gMoved[1].filters, 0);
    // The move before this was only recorded, so the window still shows the message and the button
    // can send it once more. This time the window must close.
    hs::click(CentreOf(w, WinRedRfcGet(w)->ctl[kRedBtnTrs]));
    window_loop::run(4);
    ASSERT_EQ(gMoved.size(), 3u);
    EXPECT_EQ(gMoved[2].from, inbox);
    EXPECT_EQ(gMoved[2].to, trash);
    EXPECT_EQ(gMoved[2].smr, m.smr);
    EXPECT_EQ(WinRedFnd(m.smr), nullptr);
}

// The template and move popups: the chosen item's reference starts a reply
// from that template, or moves the message to that mailbox.
TEST_F(ReadActions, PopupChoicesReplyFromATemplateAndMove)
{
    global_fol_hok.lstTra = CaptureMove;
    Mbx *trashBox = FleMbxFndBid(kMbxIdnTrash, nullptr, nullptr);
    ASSERT_NE(trashBox, nullptr);
    Toc *trash = FleTocNew(kTocBktMbx);
    ASSERT_NE(trash, nullptr);
    trash->mbx = trashBox;
    ASSERT_EQ(PavLstCat(global_toc->list, trash, 0), 0);
    Stored m = Incorporate("From: a@example.org\nSubject: p\n\nbody\n");
    WindowRef w = OpenAt(m);
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    // The menu item carries the address of this record, and the reply is later checked for that
    // same address. It has to stay alive until the end of the test.
    FSSpec tpl{};
    tpl.name[0] = 5;
    std::memcpy(tpl.name + 1, "Thank", 5);
    struct Popup {
        SInt16 id, menu;
        URefCon reference;
    } popups[] = {{kRedBtnTpl, 248, URefCon(&tpl)}, {kRedBtnMov, 3, URefCon(0x30000 | kMbxIdnTrash)}};
    for (const Popup &p : popups) {
        // Remembers whether the menu was already there. A menu made here is removed and disposed
        // after use; one that existed loses just the item added to it.
        const bool made = GetMenuHandle(p.menu) == nullptr;
        MenuRef menu = made ? NewMenu(p.menu, reinterpret_cast<ConstStr255Param>("\x05Popup")) : GetMenuHandle(p.menu);
        ASSERT_NE(menu, nullptr);
        if (made)
            InsertMenu(menu, -1);
        // The literal is in two pieces because C is a hexadecimal digit: written together, the
        // escape would run on into the word and spoil the length byte.
        AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x06" "Choice"));
        const MenuItemIndex item = CountMenuItems(menu);
        ASSERT_EQ(SetMenuItemRefCon(menu, item, p.reference), noErr);
        PavCtlErf *erf = PavCtlErfGet(r->ctl[p.id]);
        // The choice is written straight into the control's record in place of tracking a popup
        // with the mouse, and the button's action is then called directly. The item must stay in
        // the menu until that call returns, since its reference says what to do.
        erf->chosenMenu = p.menu;
        erf->chosenItem = SInt16(item);
        erf->noChoice = 0;
        WinRedConBtn(w, p.id, r->ctl[p.id]);
        DeleteMenuItem(menu, item);
        if (made) {
            DeleteMenu(p.menu);
            DisposeMenu(menu);
        }
    }
    ASSERT_EQ(gComposed.size(), 1u);
    EXPECT_EQ(gComposed[0].kind, 5);
    EXPECT_EQ(gComposed[0].tpl, &tpl);
    // Nothing is selected, so the whole body is quoted, with the stored line end CR in place of
    // the LF it was given.
    EXPECT_EQ(gComposed[0].quote, "body\r");
    ASSERT_EQ(gMoved.size(), 1u);
    EXPECT_EQ(gMoved[0].to, trash);
    EXPECT_EQ(gMoved[0].smr, m.smr);
    EXPECT_EQ(WinRedFnd(m.smr), w) << "the window stays on the message";
}

// Opens a letter of 3000 lines in a window 400 pixels high and keeps the values the scrolling
// tests measure against. Any line height of 11 pixels or more makes the text taller than 32,767
// pixels (3000 × 11 = 33,000), which is what forces the long control values.
class TallMessage : public ReadActions {
protected:
    void SetUp() override
    {
        ReadActions::SetUp();
        m_ = Incorporate(JapaneseLetter(3000));
        w_ = OpenAt(m_, 600, 400);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // members set below without checking them.
        ASSERT_NE(w_, nullptr);
        r_ = WinRedRfcGet(w_);
        bar_ = r_->rfc.lst.vScroll;
        line_ = WinGetHgt(w_);
        LongRect view;
        WEGetViewRect(&view, r_->we);
        // A page is the view's height less one line, so the last line of one page is still in
        // sight as the first of the next.
        page_ = view.bottom - view.top - line_;
    }
    Stored m_;
    WindowRef w_ = nullptr;
    WinRedRfc *r_ = nullptr;
    ControlRef bar_ = nullptr;
    SInt32 line_ = 0, page_ = 0;
};

TEST_F(TallMessage, ArrowsPagesAndTheEnd)
{
    const SInt32 max = CtlLngGetMax(bar_);
    ASSERT_GT(max, 32767) << "the text is taller than 16 bits";
    Rect b{};
    GetControlBounds(bar_, &b);
    const Point down = Global(w_, SInt16(b.left + 8), SInt16(b.bottom - 8));
    const Point up = Global(w_, SInt16(b.left + 8), SInt16(b.top + 8));
    hs::click(down);
    window_loop::run(4);
    EXPECT_EQ(CtlLngGetVal(bar_), line_);
    ExpectInStep(w_);
    hs::click(up);
    // One step down was made and two up are asked for; the second finds the text at its start and
    // must leave the value at 0.
    hs::click(up);
    window_loop::run(6);
    EXPECT_EQ(CtlLngGetVal(bar_), 0) << "no step before the start";
    ExpectInStep(w_);
    // The page area below the thumb.
    hs::click(Global(w_, SInt16(b.left + 8), SInt16(b.bottom - 40)));
    window_loop::run(4);
    EXPECT_EQ(CtlLngGetVal(bar_), page_);
    ExpectInStep(w_);
    // Near the end a page down stops at the very end.
    WinRedCtlPrcScl_post(w_, CtlLngGetVal(bar_) - (max - 5));
    CtlLngSetVal(bar_, max - 5);
    // The action procedure receives just the control and the part, so the distance is set
    // beforehand. A negative step goes towards the end. Here a whole page is asked for with 5
    // pixels left, and the value must stop at the maximum.
    WinRedSclStpSet(-page_, kControlPageDownPart);
    WinRedCtlPrcScl(bar_, kControlPageDownPart);
    EXPECT_EQ(CtlLngGetVal(bar_), max);
    ExpectInStep(w_);
    WinRedTolAdj(w_);
    EXPECT_TRUE(IsControlVisible(r_->ctl[kRedBtnNxt])) << "at the end the right-hand button is next";
}

TEST_F(TallMessage, PageAlignedScrollingGoesOnePagePastTheEnd)
{
    BitSet(global_prf->bits_b, kPrfB_RedSclEnd);
    // The resize works out the bar's maximum again, now under the option; the checks below rely on
    // that new maximum.
    WinRedRsz(w_);
    const SInt32 max = CtlLngGetMax(bar_);
    EXPECT_EQ(max % page_, 0) << "a whole number of pages";
    WinRedCtlPrcScl_post(w_, CtlLngGetVal(bar_) - (max - 5));
    CtlLngSetVal(bar_, max - 5);
    // The result is the distance granted, and the bar's maximum grows to make room for it. With a
    // page of 300 and a maximum of 45,000, the value goes from 44,995 to 45,295 and so does the
    // maximum. The value then equals the maximum, so the next request gets 0.
    EXPECT_EQ(WinRedCtlPrcScl_Adj(bar_, -page_), -page_) << "a whole page";
    EXPECT_EQ(CtlLngGetMax(bar_), max - 5 + page_);
    EXPECT_EQ(CtlLngGetVal(bar_), max - 5 + page_);
    EXPECT_EQ(WinRedCtlPrcScl_Adj(bar_, -page_), 0) << "and no further";
    EXPECT_EQ(CtlLngGetVal(bar_), max - 5 + page_);
    // Without the option a step past the end takes what is left.
    BitClr(global_prf->bits_b, kPrfB_RedSclEnd);
    // The step above raised the maximum, so it is put back before the ordinary behaviour is tried.
    // From max - 5, a page towards the end is cut to -5; three lines back are granted in full.
    CtlLngSetMax(bar_, max);
    CtlLngSetVal(bar_, max - 5);
    EXPECT_EQ(WinRedCtlPrcScl_Adj(bar_, -page_), -5);
    EXPECT_EQ(WinRedCtlPrcScl_Adj(bar_, line_ * 3), line_ * 3);
    CtlLngSetVal(bar_, 7);
    // A hundred pixels back are asked for with 7 available, so 7 is granted and the value ends at
    // 0, not below it.
    EXPECT_EQ(WinRedCtlPrcScl_Adj(bar_, 100), 7) << "back to the very start";
    EXPECT_EQ(CtlLngGetVal(bar_), 0);
}

TEST_F(TallMessage, WheelNotchesAndTheThumb)
{
    hs::wheel(Global(w_, 200, 200), 2);
    window_loop::run(4);
    EXPECT_EQ(CtlLngGetVal(bar_), 6 * line_) << "a notch of 2 is six lines";
    ExpectInStep(w_);
    // The sign gives the direction, at three lines a notch: 2 went six lines towards the end, and
    // -1 comes three lines back, leaving three.
    hs::wheel(Global(w_, 200, 200), -1);
    window_loop::run(4);
    EXPECT_EQ(CtlLngGetVal(bar_), 3 * line_);
    EXPECT_EQ(WinRedWhe(w_, 0, 1), eventNotHandledErr) << "horizontal refused";
    EXPECT_EQ(CtlLngGetVal(bar_), 3 * line_);
    // The thumb dragged to the bottom of its track: the very end, live.
    Rect b{};
    GetControlBounds(bar_, &b);
    SInt16 thumbV = SInt16(b.top + 16);
    // The thumb's place in the track depends on the value and the control's drawing, so it is
    // searched for pixel by pixel below the arrow until the control reports its indicator part.
    // The point is in window coordinates, hence the port is set first.
    for (SInt16 v = SInt16(b.top + 16); v < b.bottom - 16; v++) {
        SetPortWindowPort(w_);
        if (TestControl(bar_, Point{v, SInt16(b.left + 8)}) == kControlIndicatorPart) {
            thumbV = v;
            break;
        }
    }
    // The release point lies 4 pixels below the bar, so the thumb is pulled past the end of its
    // track and the value must stop at the maximum.
    hs::drag(Global(w_, SInt16(b.left + 8), SInt16(thumbV + 2)), Global(w_, SInt16(b.left + 8), SInt16(b.bottom + 4)),
             8);
    window_loop::run(12);
    EXPECT_EQ(CtlLngGetVal(bar_), CtlLngGetMax(bar_));
    ExpectInStep(w_);
    WinRedTolAdj(w_);
    EXPECT_EQ(r_->ctl_stt[kRedBtnPgd], kRedHilOff);
    window_loop::screenshot("read_window_tall_end");
}

// A selection dragged below the view scrolls the text a line at a time,
// the bar in step.
TEST_F(TallMessage, DraggingASelectionPastTheBottomScrolls)
{
    LongRect view;
    WEGetViewRect(&view, r_->we);
    const Point from = Global(w_, SInt16(view.left + 20), SInt16(view.top + 30));
    const Point below = Global(w_, SInt16(view.left + 40), SInt16(view.bottom + 1));
    hs::down(from);
    // The pointer stays one pixel below the view with the button down. The moves repeat the same
    // point so that the tracking keeps getting events while it scrolls.
    for (int i = 0; i < 6; i++)
        hs::move(below);
    hs::up(below);
    window_loop::run(12);
    EXPECT_GT(CtlLngGetVal(bar_), 0);
    EXPECT_EQ(CtlLngGetVal(bar_) % line_, 0) << "whole lines";
    ExpectInStep(w_);
    SInt32 s = 0, e = 0;
    WEGetSelection(&s, &e, r_->we);
    EXPECT_LT(s, e) << "the drag selected";
}

TEST_F(TallMessage, GrowingSnapsToLinesAndKeepsTheTopLine)
{
    // The height left for text is 400 - 60 - 8 = 332, which holds 23 whole lines of 14, or 322
    // pixels. Adding the 68 back gives a window height of 390.
    EXPECT_EQ(WinRedGrwSnp(400, 60, 14), ((400 - 60 - 8) / 14) * 14 + 68);
    // Scrolled some way in; then the grow box dragged.
    hs::wheel(Global(w_, 200, 200), 5);
    window_loop::run(4);
    const SInt32 before = CtlLngGetVal(bar_);
    ASSERT_GT(before, 0);
    Rect port{};
    GetWindowPortBounds(w_, &port);
    const Point grip = Global(w_, SInt16(port.right - 4), SInt16(port.bottom - 4));
    // Point takes the vertical coordinate first, so the window is dragged 37 pixels taller and 23
    // narrower.
    hs::drag(grip, Point{SInt16(grip.v + 37), SInt16(grip.h - 23)}, 4);
    window_loop::run(10);
    GetWindowPortBounds(w_, &port);
    const SInt16 bars = WinRedTolGetHgt(w_);
    EXPECT_NE(port.bottom - port.top, 400) << "the window grew";
    // The same sum as in the snapping above, with the real height of the bars: what remains after
    // them and the 8 pixels must be whole lines, as 390 - 60 - 8 = 322 is 23 lines of 14.
    EXPECT_EQ((port.bottom - port.top - bars - 8) % line_, 0) << "no partial line";
    EXPECT_EQ(CtlLngGetVal(bar_), before);
    ExpectInStep(w_);
}

}  // namespace
