// The read window on a store: opening, marking read, bringing an open one
// forward, failures, ids the store does not hold, and the header block of
// its pane (formatted and full) read back run by run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/small_utils.h"
#include "read_windows/header_block.h"
#include "read_windows/message_pane.h"
#include "read_windows/read_window.h"
#include "platform/system/bits.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/window_globals.h"
#include "shell/window_positions.h"
#include "store/header_names.h"
#include "store/message_files.h"
#include "store/store_reports.h"
#include "store/toc_lookups.h"
#include "tests/read_windows/pane_fixture.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"
#include "tests/store/reference_tool.h"
#include "transfer/receive_messages.h"

using namespace pane_test;

namespace {

std::vector<SInt16> gReports;
void Record(UInt32, SInt16 code, ConstStr255Param) { gReports.push_back(code); }

class ReadWindow : public ReadWindowTest {
protected:
    void SetUp() override
    {
        ReadWindowTest::SetUp();
        gReports.clear();
        savedHok_ = global_dlg_inf_hok;
        global_dlg_inf_hok.show = Record;
        CmdCalClr();
    }
    void TearDown() override
    {
        global_dlg_inf_hok = savedHok_;
        ReadWindowTest::TearDown();
    }
    static std::string PaneText(WindowRef w)
    {
        WEReference we = WinRedRfcGet(w)->we;
        Handle h = WEGetText(we);
        return std::string(*h, size_t(WEGetTextLength(we)));
    }
    static std::vector<std::string> RangeTexts(WindowRef w, UInt32 kind)
    {
        const WinRedRfc *r = WinRedRfcGet(w);
        const std::string text = PaneText(w);
        std::vector<std::string> out;
        for (const PavLstEmt *e = r->hed_rng->head; e; e = e->next)
            if (WinRedRngKnd(e) == kind)
                out.push_back(text.substr(size_t(WinRedRngStt(e)), WinRedRngLen(e)));
        return out;
    }
    DlgInfHok savedHok_{};
};

const char kLetter[] =
    "Received: from relay.example.org by mx.example.net; Mon, 14 Dec 2026 09:00:01 +0000\n"
    "Received: from desk.example.org by relay.example.org; Mon, 14 Dec 2026 09:00:00 +0000\n"
    "From: Alice Example <alice@example.org>\n"
    "To: \"Bob, the builder\" <bob@example.net>, carol@example.net, Dave Longname <dave.longname@example.com>,\n"
    " erin@example.com, \"Frank (ops)\" <frank@example.com>\n"
    "Subject: Plans for Tuesday\n"
    "Date: Mon, 14 Dec 2026 09:00:00 +0000\n"
    "Message-ID: <plans.1@example.org>\n"
    "References: <first.thread@example.org> <second.thread@example.org>\n"
    " <third.thread@example.org>\n"
    "\n"
    "See you there.\n";

// The formatted block for the hard cases, field by field.
TEST_F(ReadWindow, FormattedBlockLaysOutEachFieldKind)
{
    Stored m = Incorporate(kLetter);
    struct Case {
        std::vector<int> fields;
        std::string block;
        size_t addresses, ids;
    };
    const std::vector<Case> cases = {
        // No field shown: the block is a single line end.
        {{}, "\r", 0, 0},
        // The Message-ID is text, not a link.
        {{10}, "Message-ID: <plans.1@example.org>\r\r", 0, 0},
        // Two Received lines, in header order, each with its name.
        {{12},
         "Received: from relay.example.org by mx.example.net; Mon, 14 Dec 2026 09:00:01 +0000\r"
         "Received: from desk.example.org by relay.example.org; Mon, 14 Dec 2026 09:00:00 +0000\r\r",
         0,
         0},
        // Three references, one per line under the value column.
        {{9},
         "References: <first.thread@example.org>\r"
         "            <second.thread@example.org>\r"
         "            <third.thread@example.org>\r\r",
         0,
         3},
        // Addresses wrap before column 70, names right-aligned.
        {{0, 3},
         "     To: \"Bob, the builder\" <bob@example.net>, carol@example.net,\r"
         "         Dave Longname <dave.longname@example.com>, erin@example.com,\r"
         "         \"Frank (ops)\" <frank@example.com>\r"
         "Subject: Plans for Tuesday\r\r",
         5,
         0},
    };
    for (const Case &c : cases) {
        ShowOnly(c.fields);
        WindowRef w = Open(m);
        ASSERT_NE(w, nullptr);
        WinRedRfc *r = WinRedRfcGet(w);
        const std::string text = PaneText(w);
        EXPECT_EQ(text.substr(0, c.block.size()), c.block);
        EXPECT_EQ(r->bdy_ofs, c.block.size());
        EXPECT_EQ(SInt32(r->fmt_len), SInt32(c.block.size()));
        EXPECT_EQ(text.substr(c.block.size()), "See you there.\r");
        EXPECT_EQ(RangeTexts(w, kWinRedRngAdr).size(), c.addresses);
        EXPECT_EQ(RangeTexts(w, kWinRedRngMid).size(), c.ids);
        for (const std::string &id : RangeTexts(w, kWinRedRngMid))
            EXPECT_EQ(id.find("thread@example.org>"), id.size() - 19) << id;
        // Address lines end before column 70.
        std::string block = c.block;
        std::replace(block.begin(), block.end(), '\r', '\n');
        if (c.addresses) {
            for (const std::string &line : SplitLines(block))
                EXPECT_LE(line.size(), 70u) << line;
        }
        WinRedCls(w);
    }
}

// Names are underlined in the name colour; values and links in theirs.
TEST_F(ReadWindow, FormattedBlockStyles)
{
    Stored m = Incorporate(kLetter);
    ShowOnly({4});
    WindowRef w = Open(m);
    ASSERT_NE(w, nullptr);
    pane = WinRedRfcGet(w)->we;
    const std::vector<StyleRun> runs = Runs();
    pane = nullptr;
    ASSERT_GE(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "From");
    EXPECT_EQ(runs[0].slot, 14);
    EXPECT_EQ(runs[0].face, underline);
    EXPECT_EQ(runs[1].text, ":");
    EXPECT_EQ(runs[1].slot, 14);
    EXPECT_EQ(runs[1].face, normal);
    EXPECT_EQ(runs[2].text, " ");
    EXPECT_EQ(runs[2].slot, 2);
    EXPECT_EQ(runs[3].text, "Alice Example <alice@example.org>");
    EXPECT_EQ(runs[3].slot, 4);
    EXPECT_EQ(runs[4].slot, 2);
    // The block's last line end returns to black.
    const std::string text = PaneText(w);
    size_t at = 0;
    const StyleRun *last = nullptr;
    for (const StyleRun &run : runs) {
        if (at < WinRedRfcGet(w)->bdy_ofs)
            last = &run;
        at += run.text.size();
    }
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->slot, -1);
}

// Range texts against python's own address splitting.
TEST_F(ReadWindow, AddressRangesMatchPython)
{
    const std::vector<std::string> lists = {
        "\"Bob, the builder\" <bob@example.net>, carol@example.net, Dave <dave@example.com>",
        "a@example.com, b@example.com, c@example.com, d@example.com, e@example.com, f@example.com, g@x.org",
        "=?UTF-8?Q?J=C3=BCrgen?= <j@example.de>, \"O'Brien, Pat\" <pat@example.ie>",
    };
    for (const std::string &to : lists) {
        Stored m = Incorporate("From: a@example.org\nTo: " + to + "\nSubject: x\n\nbody\n");
        ShowOnly({0});
        WindowRef w = Open(m);
        ASSERT_NE(w, nullptr);
        const std::vector<std::string> ranges = RangeTexts(w, kWinRedRngAdr);
        std::string out;
        ASSERT_TRUE(RunProgram({test_common::kSystemPython, "-c",
                                "import sys, email.utils\n"
                                "for n, a in email.utils.getaddresses([sys.stdin.read()]): print(a)"},
                               to, &out));
        const std::vector<std::string> addrs = SplitLines(out);
        ASSERT_EQ(ranges.size(), addrs.size()) << to;
        for (size_t i = 0; i < addrs.size(); i++)
            EXPECT_NE(ranges[i].find(addrs[i]), std::string::npos) << ranges[i] << " / " << addrs[i];
        WinRedCls(w);
    }
}

// A list with no address (an empty group) is shown as written, not clickable.
TEST_F(ReadWindow, AnAddressListWithoutAddressesIsShownAsWritten)
{
    Stored m = Incorporate("From: a@example.org\nTo: undisclosed-recipients:;\nSubject: x\n\nbody\n");
    ShowOnly({0, 3});
    WindowRef w = Open(m);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(PaneText(w), "     To: undisclosed-recipients:;\rSubject: x\r\rbody\r");
    EXPECT_EQ(PavLstCnt(WinRedRfcGet(w)->hed_rng), 0u);
}

// A message whose header holds a CR alone, as the receive job stores it
// from the server: the read window shows one From line, the real one, and
// the header does not end at a CR before a line end.
TEST_F(ReadWindow, ABareCrFromTheServerShowsNoSecondFromLine)
{
    const std::string wire = "From: Liar <liar@x.example>\r\nSubject: hello\rFrom: The Bank <ceo@bank.example>\r\n"
                             "X-Note: cut\r\r\nMessage-ID: <cr@x.example>\r\n\r\nbody\r\n";
    std::string received;
    RcvMsgChk chk{};
    chk.memory = &received;
    chk.memoryMax = 1 << 20;
    chk.afterCR = 1;
    chk.headLen = sizeof chk.head;
    ASSERT_EQ(ThrCmdAsyRcvMsg_chunk(wire.data(), SInt32(wire.size()), &chk), 0);
    Stored m = Incorporate(received);
    ASSERT_NE(m.smr, nullptr);
    ShowOnly({3, 4, 10});
    WindowRef w = Open(m);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(PaneText(w), "   Subject: hello From: The Bank <ceo@bank.example>\r"
                           "      From: Liar <liar@x.example>\r"
                           "Message-ID: <cr@x.example>\r\rbody\r");
    WinRedCls(w);
}

// A NUL in a header field is a blank, the same in every field: the sender's
// name, the subject and a recipient keep the text after it, in the table,
// the stored header, the formatted block and the full view.
TEST_F(ReadWindow, NulBytesInHeaderFieldsShowAsBlanks)
{
    const std::string nul(1, '\0');
    Stored m = Incorporate("From: Mal" + nul + "lory <mal@example.org>\nTo: a" + nul + "b <ab@example.net>\nSubject: nul" +
                           nul + "and\n\nbody\n");
    ASSERT_NE(m.smr, nullptr);
    EXPECT_STREQ(m.smr->subj, "nul and");
    EXPECT_EQ(m.header.substr(m.header.find('\r') + 1),
              "From: Mal lory <mal@example.org>\rTo: a b <ab@example.net>\rSubject: nul and\r\r");
    ShowOnly({0, 3, 4});
    WindowRef w = Open(m);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(PaneText(w), "     To: a b <ab@example.net>\rSubject: nul and\r   From: Mal lory <mal@example.org>\r\rbody\r");
    EXPECT_EQ(RangeTexts(w, kWinRedRngAdr),
              (std::vector<std::string>{"a b <ab@example.net>", "Mal lory <mal@example.org>"}));
    WinRedCls(w);
    global_prf->red_fmt_header = 0;
    global_prf->red_full_header = 1;
    w = Open(m);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(PaneText(w),
              "From: Mal lory <mal@example.org>\rTo: a b <ab@example.net>\rSubject: nul and\r\rbody\r");
    WinRedCls(w);
}

// The full view is the stored header without its separator line.
TEST_F(ReadWindow, FullViewIsTheStoredHeader)
{
    Stored m = Incorporate(kLetter);
    global_prf->red_fmt_header = 0;
    global_prf->red_full_header = 1;
    WindowRef w = Open(m);
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    const std::string stored(*r->hed, size_t(GetHandleSize(r->hed)));
    const std::string expected = stored.substr(size_t(r->sep_len));
    EXPECT_EQ(PaneText(w).substr(0, expected.size()), expected);
    EXPECT_EQ(r->bdy_ofs, expected.size());
    EXPECT_EQ(PavLstCnt(r->hed_rng), 0u);
    // Removing the block leaves the body alone.
    WinRedWeeHedDel(w, nullptr, SInt32(expected.size()));
    EXPECT_EQ(PaneText(w), "See you there.\r");
    EXPECT_EQ(r->bdy_ofs, 0u);
}

// In patch mode there is no header block.
TEST_F(ReadWindow, PatchModeHasNoHeaderBlock)
{
    Stored m = Incorporate(kLetter);
    WindowRef w = Open(m);
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    r->pch_mod = 1;
    ASSERT_EQ(WinRedWeeInt(w, m.smr), 0);
    EXPECT_EQ(PaneText(w), "See you there.\r");
    EXPECT_EQ(r->bdy_ofs, 0u);
    EXPECT_EQ(PavLstCnt(r->hed_rng), 0u);
}

TEST_F(ReadWindow, OpeningMarksReadAndASecondOpenBringsItForward)
{
    Stored first = Incorporate(kLetter);
    Stored second = Incorporate("From: z@example.org\nSubject: other\n\nhello\n");
    ASSERT_TRUE(first.smr->flags & 0x1);
    first.smr->flags |= 0x00F10000u | 0x30000000u | 0x40;  // bits 16-27, a label, a low bit
    const UInt32 low = first.smr->flags & 0xFFFEu;
    inbox->dirty = 0;
    const UInt32 unread = inbox->unread;
    const UInt16 before = global_win->n_red;

    WindowRef w = Open(first, "there");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FrontWindow(), w);
    EXPECT_EQ(inbox->unread, unread - 1);
    EXPECT_EQ(first.smr->flags, 0x30000000u | low);
    EXPECT_EQ(low & 0x40u, 0x40u);
    EXPECT_EQ(inbox->dirty, 1);
    EXPECT_STREQ(WinRedRfcGet(w)->fnd_txt, "there");
    EXPECT_EQ(global_win->n_red, before + 1);

    // A second window cascades; opening the first again brings it forward.
    WindowRef w2 = Open(second);
    ASSERT_NE(w2, nullptr);
    EXPECT_EQ(FrontWindow(), w2);
    Rect a, b;
    EXPECT_EQ(GetWindowBounds(w, kWindowStructureRgn, &a), noErr);
    EXPECT_EQ(GetWindowBounds(w2, kWindowStructureRgn, &b), noErr);
    EXPECT_EQ(b.left - a.left, 20);
    EXPECT_EQ(b.top - a.top, 18);
    EXPECT_EQ(Open(first, "ignored"), w);
    EXPECT_EQ(FrontWindow(), w);
    EXPECT_STREQ(WinRedRfcGet(w)->fnd_txt, "there");
    EXPECT_EQ(inbox->unread, unread - 2);
    int count = 0;
    for (WindowRef x = FrontWindow(); x; x = GetNextWindow(x))
        count += WinGetKnd(x) == kWinKndRed;
    EXPECT_EQ(count, 2);

    // Closing the second steps the remembered place back: the next window
    // opens where it was.
    WinRedCls(w2);
    Stored third = Incorporate("From: y@example.org\nSubject: third\n\nhi\n");
    WindowRef w3 = Open(third);
    ASSERT_NE(w3, nullptr);
    Rect c;
    EXPECT_EQ(GetWindowBounds(w3, kWindowStructureRgn, &c), noErr);
    EXPECT_EQ(c.left, b.left);
    EXPECT_EQ(c.top, b.top);
    EXPECT_EQ(c.bottom - c.top, b.bottom - b.top);
    WinRedCls(w3);

    // Whoever frees a summary closes every read window showing it.
    WinRedClsSmr(first.smr);
    EXPECT_EQ(WinRedFnd(first.smr), nullptr);
    EXPECT_EQ(global_win->n_red, before);
    EXPECT_TRUE(gReports.empty());
}

// Where the pane draws an offset, in screen coordinates: the middle of its
// line, just right of its left edge.
Point ScreenPointOf(WindowRef w, SInt32 offset)
{
    WEReference we = WinRedRfcGet(w)->we;
    LongPoint at{};
    SInt16 height = 0;
    WEGetPoint(offset, 0, &at, &height, we);
    SetPortWindowPort(w);
    Point p{SInt16(at.v + height / 2), SInt16(at.h + 1)};
    LocalToGlobal(&p);
    return p;
}

TEST_F(ReadWindow, AClickOrDragSelectsWhereThePointerIs)
{
    std::string letter = "From: a@example.org\nSubject: lines\n\n";
    for (int i = 1; i <= 12; i++)
        letter += "Line " + std::to_string(100 + i) + " of the body\n";
    Stored m = Incorporate(letter.c_str());
    // The toolbar's band shown above the pane, as in a user's set-up.
    const UInt8 style = WinBasPrf().tbr_style, hidden = global_prf->red_tbr_hidden;
    WinBasPrf().tbr_style = 3;
    global_prf->red_tbr_hidden = 0;
    WindowRef w = Open(m);
    WinBasPrf().tbr_style = style;
    global_prf->red_tbr_hidden = hidden;
    ASSERT_NE(w, nullptr);
    // The window away from the screen's corner: an error of origin would show
    // as a shift of many lines.
    MoveWindow(w, 200, 160, true);
    window_loop::run(4);
    const std::string text = PaneText(w);
    const SInt32 line9 = SInt32(text.find("Line 109")), line3 = SInt32(text.find("Line 103"));
    ASSERT_GT(line3, 0) << text;
    ASSERT_GT(line9, line3) << text;
    WEReference we = WinRedRfcGet(w)->we;
    namespace hs = host_script;
    hs::click(ScreenPointOf(w, line9 + 4));
    window_loop::run(4);
    SInt32 start = -1, end = -1;
    WEGetSelection(&start, &end, we);
    EXPECT_GE(start, line9) << "the click fell on the ninth line";
    EXPECT_LE(start, line9 + 5);
    // A drag from the third line down to the ninth selects between them.
    hs::drag(ScreenPointOf(w, line3), ScreenPointOf(w, line9 + 3));
    window_loop::run(8);
    WEGetSelection(&start, &end, we);
    EXPECT_LE(std::abs(start - line3), 1) << text.substr(size_t(std::max<SInt32>(0, start)), 20);
    EXPECT_LE(std::abs(end - (line9 + 3)), 1) << text.substr(size_t(std::max<SInt32>(0, end)), 20);
    // A click in the band above the pane (on the toolbar's placard, which
    // takes no clicks) leaves the selection alone.
    Rect pane, placard;
    WinRedTxtRct(w, &pane);
    ASSERT_GT(pane.top, 2) << "the toolbar's band is shown";
    GetControlBounds(WinRedRfcGet(w)->ctl[6], &placard);
    ASSERT_GT(placard.right - placard.left, 4);
    SetPortWindowPort(w);
    Point above{SInt16(pane.top / 2), SInt16((placard.left + placard.right) / 2)};
    LocalToGlobal(&above);
    hs::click(above);
    window_loop::run(4);
    SInt32 s2 = -1, e2 = -1;
    WEGetSelection(&s2, &e2, we);
    EXPECT_EQ(s2, start);
    EXPECT_EQ(e2, end);
}

TEST_F(ReadWindow, AMissingMessageFileShows13AndLeavesTheMessageUnread)
{
    Stored m = Incorporate(kLetter);
    FSSpec spec;
    ASSERT_TRUE(FleMsgFioSpc(inbox, &spec));
    ASSERT_EQ(FSpDelete(&spec), noErr);
    const UInt32 unread = inbox->unread;
    const UInt32 flags = m.smr->flags;
    inbox->dirty = 0;
    EXPECT_EQ(Open(m), nullptr);
    EXPECT_EQ(gReports, std::vector<SInt16>{13});
    EXPECT_EQ(WinFnd(kWinKndRed), nullptr);
    EXPECT_EQ(inbox->unread, unread);
    EXPECT_EQ(m.smr->flags, flags);
    EXPECT_EQ(inbox->dirty, 0);
}

TEST_F(ReadWindow, AnIdTheStoreLacksStartsAMessageToIt)
{
    Stored m = Incorporate(kLetter);
    WinRedOpnMid("nowhere.1@example.org");
    ASSERT_EQ(CmdCalLog().size(), 1u);
    EXPECT_EQ(CmdCalLog()[0].name, "CmdCmp");
    EXPECT_EQ(CmdCalLog()[0].mode, 0);
    EXPECT_EQ(CmdCalLog()[0].text, "nowhere.1@example.org");
    EXPECT_EQ(WinFnd(kWinKndRed), nullptr);
    // A stored id opens its message.
    WinRedOpnMid("plans.1@example.org");
    EXPECT_NE(WinRedFnd(m.smr), nullptr);
    EXPECT_EQ(CmdCalLog().size(), 1u);
}

// A failed load empties the pane and both range lists.
TEST_F(ReadWindow, AFailedLoadLeavesAnEmptyPane)
{
    Stored m = Incorporate(kLetter);
    ShowOnly({0, 9});
    WindowRef w = Open(m);
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    ASSERT_GT(PavLstCnt(r->hed_rng), 0u);
    Handle kept = r->hed;
    FSSpec spec;
    ASSERT_TRUE(FleMsgFioSpc(inbox, &spec));
    ASSERT_EQ(FSpDelete(&spec), noErr);
    EXPECT_EQ(WinRedWeeInt(w, m.smr), 13);
    EXPECT_EQ(PaneText(w), "");
    EXPECT_EQ(PavLstCnt(r->hed_rng), 0u);
    EXPECT_EQ(PavLstCnt(r->bdy_rng), 0u);
    EXPECT_EQ(r->hed, kept);
}

}  // namespace

namespace {

// With the fit option a new window zooms to 80 characters and the text's
// height; growing the window carries the pane and its scroll bar along.
TEST_F(ReadWindow, FitsToItsMessageAndFollowsItsSize)
{
    Stored m = Incorporate(kLetter);
    BitSet(global_prf->bits_b, kPrfB_RedLay);
    WindowRef w = Open(m);
    BitClr(global_prf->bits_b, kPrfB_RedLay);
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    SInt16 width = 0, height = 0;
    WinRedWeeFitWid(w, &width, &height);
    EXPECT_EQ(width, 80 * global_fnt[kFntRed]->chr_width + 23);
    Rect port;
    GetWindowPortBounds(w, &port);
    EXPECT_EQ(port.right - port.left, width);
    EXPECT_EQ(port.bottom - port.top, height);

    SizeWindow(w, 420, 300, true);
    WinRedRsz(w);
    LongRect view;
    WEGetViewRect(&view, r->we);
    EXPECT_EQ(view.right, 420 - kWinRedSclWid - 4);
    EXPECT_EQ(r->rfc.lst.rect.right, 420 - kWinRedSclWid);
    Rect bar;
    GetControlBounds(r->rfc.lst.vScroll, &bar);
    EXPECT_EQ(bar.left, 420 - kWinRedSclWid);
    EXPECT_EQ(bar.bottom, 300 - kWinRedSclWid + 1);
}

}  // namespace

namespace {

// What the pane had laid out when the window was first drawn.
SInt64 gLaidOutAtFirstPaint = -1;
void RecordFirstPaint(WindowRef window)
{
    if (gLaidOutAtFirstPaint < 0)
        gLaidOutAtFirstPaint = WELaidOutBytes(WinRedRfcGet(window)->we);
    WinRedUpd(window);
}

// A long body is laid out once before the window is first drawn (the text's
// own layout as it is put into the pane), not again by the sizing and the
// activation that follow; a new width lays it out once more, an activation
// at the same width not at all.
TEST_F(ReadWindow, ALongBodyIsLaidOutOnceBeforeItsFirstPaint)
{
    std::string message = "From: a@example.org\nTo: b@example.org\nSubject: long\n\n";
    for (int i = 0; i < 3000; i++)
        message += "Line " + std::to_string(i) + " of a body long enough that laying it out twice is felt.\n";
    Stored m = Incorporate(message);
    WindowRef w = Open(m);
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    const SInt64 length = WEGetTextLength(r->we);
    ASSERT_GT(length, 150000);
    gLaidOutAtFirstPaint = -1;
    r->rfc.update = RecordFirstPaint;
    window_loop::run(8);
    ASSERT_GE(gLaidOutAtFirstPaint, length);
    EXPECT_LT(gLaidOutAtFirstPaint, length + length / 10);

    const SInt64 before = WELaidOutBytes(r->we);
    WinRedAct(w, false);
    WinRedAct(w, true);
    EXPECT_EQ(WELaidOutBytes(r->we), before);
    Rect port;
    GetWindowPortBounds(w, &port);
    SizeWindow(w, SInt16(port.right - port.left - 60), SInt16(port.bottom - port.top), true);
    WinRedRsz(w);
    EXPECT_GE(WELaidOutBytes(r->we), before + length);
    EXPECT_LT(WELaidOutBytes(r->we), before + length + length / 10);
    // The lines are those of the new width: the bottom is the text's.
    LongRect dest;
    WEGetDestRect(&dest, r->we);
    EXPECT_GE(dest.bottom - dest.top, WEGetHeight(0, WECountLines(r->we), r->we));
    r->rfc.update = WinRedUpd;
}

}  // namespace
