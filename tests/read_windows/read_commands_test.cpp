// The read window's menu commands, header views and toolbar, its clicks on
// the links of the pane, and what it does with the message from outside:
// related messages, labels, Edit commands, a new nickname for the sender.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "foundation/addresses.h"
#include "platform/host/key_codes.h"
#include "platform/menus/menu_drawing.h"
#include "platform/menus/menus.h"
#include "platform/scrap/scrap.h"
#include "platform/system/bits.h"
#include "read_windows/pane_clicks.h"
#include "read_windows/read_buttons.h"
#include "read_windows/read_commands.h"
#include "read_windows/read_controls.h"
#include "read_windows/read_message_tools.h"
#include "read_windows/read_window.h"
#include "shell/dialog_stand_ins.h"
#include "shell/global_records.h"
#include "shell/window_globals.h"
#include "shell/internet_config.h"
#include "shell/label_menus.h"
#include "shell/menu_adjust.h"
#include "shell/menu_bar.h"
#include "shell/menu_commands.h"
#include "shell/menu_dispatch.h"
#include "shell/tool_window_hooks.h"
#include "shell/window_hooks.h"
#include "store/mailboxes.h"
#include "platform/resources/resources.h"
#include "store/preferences.h"
#include "store/tables_of_contents.h"
#include "store/toc_lookups.h"
#include "tests/store/reference_tool.h"
#include "tests/platform/events/host_script.h"
#include "tests/read_windows/read_chrome_fixture.h"
#include "tests/shell/window_loop.h"

using namespace pane_test;
namespace hs = host_script;

namespace {

struct Nick {
    std::string name;  // "(none)" for no name
    std::string address;
};
std::vector<Nick> gNicks;
void RecordNick(WindowRef, ConstStr255Param name, const char *address)
{
    gNicks.push_back({name ? std::string(reinterpret_cast<const char *>(name + 1), name[0]) : "(none)",
                      address ? address : ""});
}

std::vector<std::string> gRelated;
int gRelatedTables = 0;
WindowRef RecordRelated(Toc *toc)
{
    gRelatedTables++;
    gRelated.clear();
    PavQdr *level = toc->tree;
    for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1))
        if (auto *smr = static_cast<TocSmr *>(e->data))
            gRelated.push_back(smr->subj ? smr->subj : "");
    std::sort(gRelated.begin(), gRelated.end());
    EXPECT_EQ(toc->mbx, FleMbxFndBid(kMbxIdnRelated, nullptr, nullptr));
    return nullptr;  // no window: the table goes back to its maker
}

std::string PaneText(WindowRef w)
{
    WEReference we = WinRedRfcGet(w)->we;
    Handle h = WEGetText(we);
    return std::string(*h, size_t(WEGetTextLength(we)));
}

class ReadCommands : public ReadChromeTest {
protected:
    void SetUp() override
    {
        ReadChromeTest::SetUp();
        WinBasPrf().tbr_style = 0x83;
        // Links of every scheme the body knows (the fixture turns it off).
        BitSet(global_prf->bits_b, kPrfB_MoreLinks);
        IcfInt();
        savedNic_ = global_nic_hok;
        global_nic_hok.mnuFleNew = RecordNick;
        gNicks.clear();
        gRelated.clear();
        gRelatedTables = 0;
        savedPause_ = global_prf->net_pause;
        savedFmt_ = global_prf->red_fmt_header;
        savedFul_ = global_prf->red_full_header;
    }
    void TearDown() override
    {
        global_nic_hok = savedNic_;
        global_prf->net_pause = savedPause_;
        global_prf->red_fmt_header = savedFmt_;
        global_prf->red_full_header = savedFul_;
        ReadChromeTest::TearDown();
    }
    // A point in the middle of the first character of `what` in the pane,
    // in global coordinates.
    static Point On(WindowRef w, const std::string &what)
    {
        const std::string text = PaneText(w);
        const size_t at = text.find(what);
        EXPECT_NE(at, std::string::npos) << what;
        LongPoint p{};
        SInt16 height = 0;
        WEGetPoint(SInt32(at), 0, &p, &height, WinRedRfcGet(w)->we);
        return Global(w, SInt16(p.h + 3), SInt16(p.v + height / 2));
    }
    // A click with the window in front (a helper program launched by the
    // last click may have taken the front).
    static void Click(WindowRef w, Point p)
    {
        SelectWindow(w);
        window_loop::run(2);
        hs::click(p);
        window_loop::run(6);
    }

    WinNicHok savedNic_{};
    UInt8 savedPause_ = 0, savedFmt_ = 0, savedFul_ = 0;
};

const char kLinks[] =
    "From: Jane Roe <jane@example.org>\n"
    "References: <stored@example.org> <missing.id@example.org>\n"
    "Subject: links\n"
    "\n"
    "web https://x/a%20b?$HOME;`id`&q='1' here\n"
    "ftp ftp://x/y here\n"
    "query http://x/?u=mailto:a here\n"
    "mail mailto:b@c here\n";

TEST_F(ReadCommands, ClickedAddressesAndIdsStartMessagesOrOpenThem)
{
    Stored stored = Incorporate("From: s@example.org\nMessage-ID: <stored@example.org>\nSubject: stored\n\nx\n");
    Stored m = Incorporate(kLinks);
    ShowOnly({4, 9});
    WindowRef w = OpenSized(m, 640, 420);
    ASSERT_NE(w, nullptr);
    Click(w, On(w, "jane@example.org"));
    ASSERT_EQ(gComposed.size(), 1u);
    EXPECT_EQ(gComposed[0].kind, 0);
    EXPECT_EQ(gComposed[0].smr, nullptr);
    EXPECT_EQ(gComposed[0].mbx, inbox->mbx);
    // The stored id opens its message in a read window of its own.
    SelectWindow(w);
    Click(w, On(w, "stored@example.org"));
    EXPECT_NE(WinRedFnd(stored.smr), nullptr);
    EXPECT_EQ(gComposed.size(), 1u);
    // An id the store does not hold starts a message to it.
    SelectWindow(w);
    window_loop::run(4);
    Click(w, On(w, "missing.id@example.org"));
    EXPECT_EQ(gComposed.size(), 2u);
    // A drag from a link opens nothing.
    SelectWindow(w);
    window_loop::run(4);
    const Point from = On(w, "jane@example.org");
    hs::drag(from, Point{SInt16(from.h + 60), SInt16(from.v + 30)});
    window_loop::run(8);
    EXPECT_EQ(gComposed.size(), 2u);
}

TEST_F(ReadCommands, ClickedLinksOpenAsShownAndMailtoOnlyByItsScheme)
{
    Stored m = Incorporate(kLinks);
    ShowOnly({4});
    WindowRef w = OpenSized(m, 640, 420);
    ASSERT_NE(w, nullptr);
    Click(w, On(w, "https://"));
    Click(w, On(w, "ftp://"));
    Click(w, On(w, "http://x/?u"));
    // The three openers run side by side: their order on the disk is theirs.
    auto runs = desk.WaitForRuns(3);
    ASSERT_EQ(runs.size(), 3u);
    std::sort(runs.begin(), runs.end());
    EXPECT_EQ(runs, (std::vector<std::vector<std::string>>{{"xdg-open", "ftp://x/y"},
                                                           {"xdg-open", "http://x/?u=mailto:a"},
                                                           {"xdg-open", "https://x/a%20b?$HOME;`id`&q='1'"}}));
    EXPECT_TRUE(gComposed.empty());
    Click(w, On(w, "mailto:b@c"));
    ASSERT_EQ(gComposed.size(), 1u);
    EXPECT_EQ(gComposed[0].kind, 0);
    // The network pause: a note, and nothing opened.
    global_prf->net_pause = 1;
    Click(w, On(w, "https://"));
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_EQ(gReports[0], 96);
    EXPECT_EQ(desk.Runs().size(), 3u);
    // Nothing after a drag.
    global_prf->net_pause = 0;
    const Point from = On(w, "ftp://");
    hs::drag(from, Point{SInt16(from.h + 50), SInt16(from.v + 20)});
    window_loop::run(8);
    EXPECT_EQ(desk.Runs().size(), 3u);
}

// A bare "www." address opens as its http page, also when an address with
// a scheme follows it on the line; a link that cannot open says why.  Both
// set-ups.
TEST_F(ReadCommands, WwwLinksOpenAsHttpAndAFailedOpenIsTold)
{
    struct LocaleBack {
        ~LocaleBack() { ResetSystemLanguageFromLocale(); }
    } back;
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese set-up" : "English set-up");
        SetSystemLanguage(japanese ? langJapanese : langEnglish);
        SetCharset(japanese ? kPrfChrJpn : kPrfChrLt1);
        ShellDesk desk;
        gReports.clear();
        Stored m = Incorporate("From: Jane Roe <jane@example.org>\n"
                               "Subject: pages\n"
                               "\n"
                               "see www.before.example/a and http://after.example/b\n"
                               "mail www.mail.example then mailto:c@d.example\n"
                               "alone www.alone.example\n");
        ShowOnly({4});
        WindowRef w = OpenSized(m, 640, 420);
        ASSERT_NE(w, nullptr);
        Click(w, On(w, "www.before"));
        Click(w, On(w, "www.mail"));
        Click(w, On(w, "www.alone"));
        Click(w, On(w, "http://after"));
        auto runs = desk.WaitForRuns(4);
        ASSERT_EQ(runs.size(), 4u);
        std::sort(runs.begin(), runs.end());
        EXPECT_EQ(runs, (std::vector<std::vector<std::string>>{{"xdg-open", "http://after.example/b"},
                                                               {"xdg-open", "http://www.alone.example"},
                                                               {"xdg-open", "http://www.before.example/a"},
                                                               {"xdg-open", "http://www.mail.example"}}));
        EXPECT_TRUE(gComposed.empty());
        EXPECT_TRUE(gReports.empty());
        // With no program to open links, the click says so.
        desk.EmptyPath();
        Click(w, On(w, "www.alone"));
        ASSERT_EQ(gReports.size(), 1u);
        EXPECT_EQ(gReports[0], kErrLinkNoOpener);
        EXPECT_EQ(desk.Runs().size(), 4u);
    }
    SetCharset(kPrfChrLt1);
}

// Each colour of the Colours page colours what its label names in the read
// window: the label read from the page's resources, the colour of its swatch
// set alone to a colour nothing else has, and its pixels found on the text
// the label names.
TEST_F(ReadCommands, EachColourColoursWhatItsLabelNames)
{
    // The page's labels beside the colour their swatch edits (the label of
    // swatch item 32 + i is control 2052 + i).
    const struct Row {
        SInt16 label;     // 'CNTL' id of the label
        int colour;       // colour index of the swatch
        const char *name; // what the label says
        const char *text; // text of the pane it colours
    } rows[] = {
        {2052, 0, "Text", "plain words"},
        {2053, 2, "Header values", "Lunch plan"},
        {2054, 3, "Comment lines", "# a comment"},
        {2055, 4, "Links", "http://example.org/"},
        {2065, 14, "Header names", "Subject"},
    };
    Stored m = Incorporate("From: Jane Roe <jane@example.org>\n"
                           "Subject: Lunch plan\n"
                           "\n"
                           "plain words here\n"
                           "# a comment line\n"
                           "see http://example.org/ now\n");
    ShowOnly({3, 4});
    global_prf->red_fmt_header = 1;
    const RGBColor vivid{0xC000, 0x1000, 0xB000};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        Handle control = GetResource(FOUR_CHAR_CODE("CNTL"), r.label);
        ASSERT_NE(control, nullptr);
        // The title is the record's closing length-prefixed text.
        const Size size = GetHandleSize(control);
        const UInt8 *bytes = reinterpret_cast<const UInt8 *>(*control);
        ASSERT_GT(size, 22);
        const std::string title(reinterpret_cast<const char *>(bytes + 23), bytes[22]);
        EXPECT_EQ(title, r.name);
        GblIntPrfPf2ColViw(global_pf2->col_viw);
        global_pf2->col_viw[r.colour] = vivid;
        WindowRef w = OpenSized(m, 640, 420);
        ASSERT_NE(w, nullptr);
        window_loop::run(6);
        const Point at = On(w, r.text);
        const Rect line{SInt16(at.v - 6), SInt16(at.h - 3), SInt16(at.v + 6), SInt16(at.h + 40)};
        // Text is drawn smoothed: its pixels are the colour blended with
        // the white page, all of them red and blue well above green.
        const int tinted = window_loop::count_pixels(line, [](UInt32 px) {
            const int red = int(px >> 16 & 0xFF), green = int(px >> 8 & 0xFF), blue = int(px & 0xFF);
            return red > green + 60 && blue > green + 60;
        });
        EXPECT_GT(tinted, 10);
        WinRedCls(w);
        window_loop::run(2);
    }
}

TEST_F(ReadCommands, LinkTextsAndSchemes)
{
    EXPECT_EQ(WinRedLnkTxt("<a b@c>", WinRedLnk::kId), "ab@c");
    EXPECT_EQ(WinRedLnkTxt("x", WinRedLnk::kId), "");
    EXPECT_EQ(WinRedLnkTxt(std::string(300, 'a'), WinRedLnk::kAddress).size(), 255u);
    EXPECT_EQ(WinRedLnkTxt("<" + std::string(300, 'a') + ">", WinRedLnk::kId).size(), 255u);
    for (auto [url, mail] : {std::pair{"mailto:a@b", true}, {"MAILTO:b@c", true}, {"MaIlTo:x", true},
                             {"http://x/?u=mailto:a", false}, {"xmailto:a", false}, {"mailto", false}})
        EXPECT_EQ(WinRedLnkIssMto(url), mail) << url;
    for (auto [link, url] : {std::pair{"www.a.example/x", "http://www.a.example/x"}, {"http://b", "http://b"},
                             {"ftp://c", "ftp://c"}, {"wwwx.d", "wwwx.d"}})
        EXPECT_EQ(WinRedLnkUrl(link), url) << link;
}

TEST_F(ReadCommands, AClickOnABackgroundWindowOnlyBringsItForward)
{
    Stored m = Incorporate(kLinks);
    Stored other = Incorporate("From: o@example.org\nSubject: other\n\nother\n");
    ShowOnly({4});
    WindowRef w = OpenSized(m, 640, 420);
    ASSERT_NE(w, nullptr);
    const Point on = On(w, "jane@example.org");
    WindowRef front = OpenSized(other, 300, 200);
    ASSERT_NE(front, nullptr);
    MoveWindow(front, 700, 500, true);
    window_loop::run(4);
    ASSERT_FALSE(IsWindowHilited(w));
    hs::click(on);
    window_loop::run(6);
    EXPECT_TRUE(gComposed.empty());
    EXPECT_EQ(FrontNonFloatingWindow(), w);
}

TEST_F(ReadCommands, FullViewIsTheStoredHeaderAndTheViewsExcludeEachOther)
{
    Stored m = Incorporate(kLinks);
    ShowOnly({4});
    WindowRef w = OpenSized(m, 640, 420);
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    const std::string body = PaneText(w).substr(r->bdy_ofs);
    EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(97), 0));
    EXPECT_TRUE(r->hed_ful);
    EXPECT_FALSE(r->hed_fmt);
    EXPECT_EQ(global_prf->red_full_header, 1);
    EXPECT_EQ(global_prf->red_fmt_header, 0);
    const std::string text = PaneText(w);
    const size_t length = m.smr->head - size_t(r->sep_len);
    ASSERT_GE(text.size(), length);
    // Compared byte for byte by cmp: the block is the header after its
    // separator line, as stored.
    const std::string dir = ::testing::TempDir();
    const std::string shown = dir + "/full_shown", stored = dir + "/full_stored";
    for (auto [path, bytes] : {std::pair{shown, text.substr(0, length)}, {stored, m.header.substr(size_t(r->sep_len))}}) {
        FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string out;
    EXPECT_TRUE(RunProgram({"/usr/bin/cmp", shown, stored}, "", &out)) << out;
    EXPECT_EQ(text.substr(length), body);
    window_loop::run(20);
    window_loop::screenshot("read_window_full_view");
    // The formatted view replaces the full one; toggled again, no block.
    EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(96), 0));
    EXPECT_TRUE(r->hed_fmt);
    EXPECT_FALSE(r->hed_ful);
    EXPECT_EQ(PaneText(w).substr(0, 6), "From: ");
    EXPECT_EQ(PaneText(w).substr(r->bdy_ofs), body);
    EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(96), 0));
    EXPECT_FALSE(r->hed_fmt);
    EXPECT_FALSE(r->hed_ful);
    EXPECT_EQ(PaneText(w), body);
    EXPECT_EQ(global_prf->red_fmt_header, 0);
    EXPECT_EQ(global_prf->red_full_header, 0);
    // The switch: none, formatted, full, none.
    for (auto [fmt, ful] : {std::pair{1, 0}, {0, 1}, {0, 0}}) {
        WinRedConBtn(w, kRedCtlSws, r->ctl[kRedCtlSws]);
        EXPECT_EQ(r->hed_fmt, fmt);
        EXPECT_EQ(r->hed_ful, ful);
    }
    EXPECT_EQ(PaneText(w), body);
}

TEST_F(ReadCommands, TheToolbarComesAndGoesWithTheWindowsHeight)
{
    Stored m = Incorporate(kLinks);
    WindowRef w = OpenSized(m, 640, 420);
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    const SInt16 bar = SInt16(r->rfc.toolbarHeight);
    ASSERT_GT(bar, 0);
    Rect before{}, after{};
    GetWindowPortBounds(w, &before);
    EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(95), 0));
    GetWindowPortBounds(w, &after);
    EXPECT_FALSE(r->tbr_shw);
    EXPECT_EQ(global_prf->red_tbr_hidden, 1);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top - bar);
    EXPECT_FALSE(IsControlVisible(r->ctl[kRedBtnRpl]));
    EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(95), 0));
    GetWindowPortBounds(w, &after);
    EXPECT_TRUE(r->tbr_shw);
    EXPECT_EQ(global_prf->red_tbr_hidden, 0);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_TRUE(IsControlVisible(r->ctl[kRedBtnRpl]));
}

TEST_F(ReadCommands, LabelsKeepTheLowFlagBits)
{
    Stored m = Incorporate(kLinks);
    WindowRef w = OpenSized(m, 640, 420);
    ASSERT_NE(w, nullptr);
    struct Case {
        UInt32 before;  // label before, 0 none
        UInt32 command;
        UInt32 after;
    } cases[] = {
        {0, kCmdLblBase + 8, 7}, {1, kCmdLblBase + 8, 0}, {5, kCmdLblBase + 8, 4}, {3, kCmdLblBase, 0},
        {0, kCmdLblBase + 1, 7}, {0, kCmdLblBase + 7, 1}, {2, kCmdLblBase + 4, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command - kCmdLblBase);
        m.smr->flags = (c.before << 28) | 0x00AB0000u | 0x1234u;
        inbox->dirty = 0;
        EXPECT_TRUE(WinRedMnuSel(w, c.command, 0));
        EXPECT_EQ(m.smr->flags, (c.after << 28) | 0x1234u);
        EXPECT_EQ(inbox->dirty, 1);
    }
}

TEST_F(ReadCommands, EditCommandsOnAReadOnlyPane)
{
    Stored m = Incorporate(kLinks);
    WindowRef w = OpenSized(m, 640, 420);
    ASSERT_NE(w, nullptr);
    WEReference we = WinRedRfcGet(w)->we;
    const std::string text = PaneText(w);
    const size_t at = text.find("ftp ftp");
    WESetSelection(SInt32(at), SInt32(at + 3), we);
    EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(18), 0));
    ScrapRef scrap = nullptr;
    ASSERT_EQ(GetCurrentScrap(&scrap), noErr);
    char copied[16] = {};
    Size size = sizeof copied;
    ASSERT_EQ(GetScrapFlavorData(scrap, FOUR_CHAR_CODE("TEXT"), &size, copied), noErr);
    EXPECT_EQ(std::string(copied, size_t(size)), "ftp");
    EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(17), 0));  // cut: refused by the pane
    EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(21), 0));  // clear: refused too
    EXPECT_EQ(PaneText(w), text);
    EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(22), 0));
    SInt32 a = 0, b = 0;
    WEGetSelection(&a, &b, we);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, SInt32(text.size()));
    EXPECT_FALSE(WinRedMnuSel(w, MnuCmdQut(20), 0)) << "not the read window's";
}

// The commands that are not this window's answer "not handled", so that the
// shell goes on with them.
TEST_F(ReadCommands, CommandsLeftToTheShell)
{
    Stored m = Incorporate(kLinks);
    WindowRef w = OpenSized(m, 640, 420);
    ASSERT_NE(w, nullptr);
    for (UInt32 c : {MnuCmdQut(20), MnuCmdQut(98), kMnuCmdOpn})
        EXPECT_FALSE(WinRedMnuSel(w, c, 0)) << std::hex << c;
    // Mailbox properties: the dialog of the message's own mailbox.
    static Mbx *opened;
    opened = nullptr;
    const DlgMbpHok saved = global_mbp_hok;
    global_mbp_hok.opn = [](Mbx *mailbox) { opened = mailbox; };
    EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(79), 0));
    EXPECT_EQ(opened, inbox->mbx);
    global_mbp_hok = saved;
    // Send again and forward go to the compose command with the message.
    EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(55), 0));
    EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(54), 0));
    ASSERT_EQ(gComposed.size(), 2u);
    EXPECT_EQ(gComposed[0].kind, 4);
    EXPECT_EQ(gComposed[0].smr, m.smr);
    EXPECT_EQ(gComposed[0].mbx, inbox->mbx);
    EXPECT_EQ(gComposed[1].kind, 3);
    // Reply to all through the Option byte, which stays set.
    EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(53), 0));
    ASSERT_EQ(gComposed.size(), 3u);
    EXPECT_EQ(gComposed[2].kind, 2);
    EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(51), 0));
    EXPECT_EQ(gComposed[3].kind, 2);
    global_ena[64] = 0;
    EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(51), 0));
    EXPECT_EQ(gComposed[4].kind, 1);
    EXPECT_TRUE(WinRedMnuSel(w, kMnuCmdCls, 0));
    EXPECT_EQ(WinRedFnd(m.smr), nullptr);
}

TEST_F(ReadCommands, AddingTheSender)
{
    struct Case {
        const char *from;
        Nick nick;
    } cases[] = {
        {"\"Roe, Jane\" <jane@example.org>", {"RoeJane", "\"Roe, Jane\" <jane@example.org>"}},
        {"jane@example.org", {"(none)", "jane@example.org"}},
        {"Jane\tQ Roe <q@example.org>", {"JaneQRoe", "Jane\tQ Roe <q@example.org>"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        gNicks.clear();
        Stored m = Incorporate(std::string("From: ") + c.from + "\nSubject: s\n\nx\n");
        WindowRef w = OpenSized(m, 500, 300);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(84), 0));
        ASSERT_EQ(gNicks.size(), 1u);
        EXPECT_EQ(gNicks[0].name, c.nick.name);
        EXPECT_EQ(gNicks[0].address, static_cast<const AdsEnt *>(m.smr->addr)->text);
        WinRedCls(w);
    }
    EXPECT_EQ(WinRedNicAddNam("a, b\tc d"), "abcd");
}

// The related messages of a reply: itself, what its headers name, its
// parent and replies, as python3's email module reads the same messages.
TEST_F(ReadCommands, RelatedMessagesAsPythonsEmailSeesThem)
{
    const std::vector<std::string> messages = {
        "From: a@x\nMessage-ID: <msg.a@example.org>\nSubject: A\n\nroot\n",
        "From: b@x\nMessage-ID: <msg.b@example.org>\nIn-Reply-To: <msg.a@example.org>\nReferences: <msg.a@example.org>\nSubject: B\n\nreply\n",
        "From: c@x\nMessage-ID: <msg.c@example.org>\nIn-Reply-To: <msg.b@example.org>\nReferences: <msg.a@example.org> <msg.b@example.org>\nSubject: C\n\nr\n",
        "From: d@x\nMessage-ID: <msg.d@example.org>\nSubject: D\n\nunrelated\n",
        "From: e@x\nMessage-ID: <msg.e@example.org>\nIn-Reply-To: <msg.b@example.org>\nReferences: <msg.a@example.org> <msg.b@example.org>\nSubject: E\n\nr\n",
    };
    std::vector<Stored> m;
    std::string joined;
    for (const std::string &text : messages) {
        m.push_back(Incorporate(text));
        joined += text + "\x01";
    }
    const char *script = R"(
import sys, email, re
msgs = [email.message_from_string(t) for t in sys.stdin.read().split("\x01") if t.strip()]
ids = lambda v: re.findall(r"<([^>]+)>", v or "")
me = next(x for x in msgs if x["Subject"] == "B")
mine = ids(me["Message-ID"])[0]
named = set(ids(me["References"]) + ids(me["In-Reply-To"]))
out = {x["Subject"] for x in msgs
       if x is me or ids(x["Message-ID"])[0] in named or mine in ids(x["In-Reply-To"])}
print(" ".join(sorted(out)))
)";
    std::string expected;
    ASSERT_TRUE(RunProgram({test_common::kSystemPython, "-c", script}, joined, &expected));
    while (!expected.empty() && expected.back() == '\n')
        expected.pop_back();
    global_fol_hok.opnAlt = RecordRelated;
    WindowRef w = OpenSized(m[1], 500, 300);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(60), 0));
    std::string got;
    for (const std::string &s : gRelated)
        got += (got.empty() ? "" : " ") + s;
    EXPECT_EQ(got, expected);
    // A message without relatives lists itself, in a new table each time.
    WinRedCls(w);
    w = OpenSized(m[3], 500, 300);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(60), 0));
    EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(60), 0));
    EXPECT_EQ(gRelatedTables, 3);
    EXPECT_EQ(gRelated, std::vector<std::string>{"D"});
}

}  // namespace

namespace {

// A press held with Control in the pane pops the label menu up at the mouse,
// the message's label checked; the item released on labels the message.
TEST_F(ReadCommands, HeldPressPopsUpTheLabels)
{
    // The menus as start-up makes them, commands and all.
    ASSERT_EQ(MnuInt(), 0);
    MenuRef labels = GetMenuHandle(kMnuLbl);
    ASSERT_NE(labels, nullptr);
    Stored m = Incorporate(kLinks);
    ShowOnly({4});
    WindowRef w = OpenSized(m, 640, 420);
    ASSERT_NE(w, nullptr);
    m.smr->flags |= 3u << 28;
    // Low enough on the screen for the pop-up to open where it is asked.
    MoveWindow(w, 40, 300, true);
    window_loop::run(4);
    const Point at = On(w, "here");
    // Control held: the press in the text opens the labels at once, the
    // checked one under the mouse; released there, the label stays.
    hs::down(at, kHostControlKey);
    hs::post(HostEventKind::mouseMoved, at.h, at.v, UInt16(kHostBtnState | kHostControlKey));
    hs::up(at, kHostControlKey);
    window_loop::run(6);
    long under = MenuChoice();
    ASSERT_NE(under & 0xFFFF, 0) << "the pop-up was shown";
    MnuCmdId command = MnuGetCmd(labels, kMnuLbl, SInt16(under & 0xFFFF));
    ASSERT_GE(command, kCmdLblBase);
    ASSERT_LE(command, kCmdLblBase + 8);
    EXPECT_EQ(SInt16(under & 0xFFFF), FleTocSmrLblGetMnuMnu(3));
    EXPECT_EQ(m.smr->flags & 0x70000000u, FleTocSmrLblGetNum(command, 3));
    EXPECT_EQ(m.smr->flags & 0x70000000u, 3u << 28);
    const UInt32 first = (m.smr->flags >> 28) & 7;
    // Released two rows further down: another label.
    SetPortWindowPort(w);
    const Point to{SInt16(at.v + 40), at.h};
    hs::down(at);
    hs::move(to);
    hs::up(to);
    WinRedWeeClkLbl(w);
    under = MenuChoice();
    ASSERT_NE(under & 0xFFFF, 0);
    command = MnuGetCmd(labels, kMnuLbl, SInt16(under & 0xFFFF));
    ASSERT_GE(command, kCmdLblBase);
    ASSERT_LE(command, kCmdLblBase + 8);
    EXPECT_EQ(m.smr->flags & 0x70000000u, FleTocSmrLblGetNum(command, first));
    EXPECT_NE((m.smr->flags >> 28) & 7, first) << "another row, another label";
    EXPECT_TRUE(gComposed.empty()) << "the presses did not act on the text";

    // The picture: the same menu drawn where the pop-up stands, the row
    // under the mouse selected (headless tracking ends with the press).
    MnuRstLbl();
    const SInt16 checked = FleTocSmrLblGetMnu(m.smr, nullptr);
    CheckMenuItem(labels, UInt16(checked), true);
    MDStart();
    const OpenMenu probe = MDLayout(labels, Point{0, 0});
    int row = 0;
    for (size_t i = 0; i < probe.rows.size(); i++)
        if (probe.rows[i].item == MenuItemIndex(checked))
            row = int(i);
    MDPush(MDLayout(labels, Point{SInt16(at.v - MDRowOffset(probe, row)), at.h}));
    MDSelect(0, row);
    window_loop::screenshot("read_window_label_popup");
    MDCloseFrom(0);
    MenusResetForTesting();
}

}  // namespace

namespace {

std::vector<Mbx *> gOpened;
WindowRef RecordOpen(Mbx *mbx, Boolean)
{
    gOpened.push_back(mbx);
    return nullptr;
}

// The title's path pop-up lists the message's mailbox; choosing it opens
// that mailbox's folder window.
TEST_F(ReadCommands, ThePathPopUpOpensTheMessagesMailbox)
{
    Stored m = Incorporate(kLinks);
    WindowRef w = OpenSized(m, 640, 420);
    ASSERT_NE(w, nullptr);
    const UInt8 savedProxies = global_ges->sys85_proxies;
    global_ges->sys85_proxies = 1;
    global_fol_hok.opn = RecordOpen;
    gOpened.clear();
    Rect title{};
    ASSERT_EQ(GetWindowBounds(w, kWindowTitleTextRgn, &title), noErr);
    const Point on{SInt16(title.bottom - 4), SInt16(title.left + 4)};
    const Point item{SInt16(title.bottom + 8), SInt16(title.left + 20)};
    hs::down(on);
    hs::move(item);
    hs::up(item);
    WinRedPthSel(w);
    global_ges->sys85_proxies = savedProxies;
    ASSERT_EQ(gOpened.size(), 1u);
    EXPECT_EQ(gOpened[0], inbox->mbx);
    EXPECT_EQ(GetMenuHandle(kMnuPth), nullptr) << "the pop-up's menu went again";
}

}  // namespace

namespace {

// The real folder window: stepping selects the row in it; once it closed,
// its read window no longer steps.
TEST_F(ReadCommands, ClosingTheFolderWindowStopsTheSteps)
{
    Stored a = Incorporate("From: a@example.org\nSubject: first\n\nx\n");
    Stored b = Incorporate("From: b@example.org\nSubject: second\n\ny\n");
    Stored c = Incorporate("From: c@example.org\nSubject: third\n\nz\n");
    WindowRef folder = WinFolHokOpn(inbox->mbx, false);
    ASSERT_NE(folder, nullptr);
    window_loop::run(6);
    WindowRef w = OpenSized(a, 500, 300);
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    ASSERT_NE(r->nxt_emt, nullptr);
    hs::key(kVK_ANSI_N, 'n');
    window_loop::run(6);
    EXPECT_EQ(r->smr, b.smr);
    EXPECT_EQ(inbox->selected, 1u);
    WinRfcGet(folder)->close(folder);
    window_loop::run(6);
    EXPECT_EQ(WinFolHokFnd(inbox->mbx), nullptr);
    EXPECT_EQ(r->nxt_emt, nullptr);
    EXPECT_EQ(r->prv_emt, nullptr);
    SelectWindow(w);
    hs::key(kVK_ANSI_N, 'n');
    window_loop::run(6);
    EXPECT_EQ(r->smr, b.smr);
    EXPECT_NE(r->smr, c.smr);
}

}  // namespace

namespace {

// Mail > Status is offered in a read window and acts on the message shown:
// each command chosen from the menu bar changes its flags as it does on a
// selected row of its mailbox; the queue commands, kept for drafts, beep and
// change nothing.
TEST_F(ReadCommands, TheStatusSubmenuActsOnTheMessageShown)
{
    ASSERT_EQ(MnuInt(), 0);
    Stored m = Incorporate(kLinks);
    WindowRef w = OpenSized(m, 640, 420);
    ASSERT_NE(w, nullptr);
    SelectWindow(w);
    window_loop::run(2);
    MnuAdj();
    MenuRef mail = GetMenuHandle(MnuIdBas(kMnuMal));
    ASSERT_NE(mail, nullptr);
    EXPECT_TRUE(IsMenuItemEnabled(mail, 14)) << "Status";
    constexpr UInt32 kLabel = 2u << 28;
    const struct {
        SInt16 item;  // of the Status submenu
        UInt32 before, after;
        int unread;  // the change of the mailbox's unread count
    } cases[] = {
        {1, kSmrUnread, 0, -1},
        {2, 0, kSmrUnread, 1},
        {2, kSmrUnread, kSmrUnread, 0},
        {4, kSmrRplPnd, kSmrReplied, 0},
        {5, kSmrReplied | kSmrRplPnd, 0, 0},
        {7, kSmrFwdPnd, kSmrForwarded, 0},
        {8, kSmrForwarded | kSmrUnread, kSmrUnread, 0},
        {10, 0, 0, 0},
        {11, kSmrQueued, kSmrQueued, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        m.smr->flags = kLabel | c.before;
        inbox->unread = 5;
        inbox->dirty = 0;
        MnuAdj();
        EXPECT_TRUE(IsMenuItemEnabled(mail, 14));
        MnuSel(SInt32(kMnuSts) << 16 | c.item);
        EXPECT_EQ(m.smr->flags, kLabel | c.after);
        EXPECT_EQ(int(inbox->unread), 5 + c.unread);
        EXPECT_EQ(inbox->dirty, c.before != c.after ? 1 : 0);
    }
    WinRedCls(w);
    window_loop::dropMenus();  // with the icons the menus' updates gave them
}

}  // namespace
