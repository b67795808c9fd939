/*
 * Builds a store in memory with an Inbox, puts messages through it, and runs the display parser
 * into a text pane whose contents the tests can read back. SetUp makes the shared globals and the
 * Inbox that Incorporate, Show, Quote and Open rely on, and TearDown undoes them in turn. A
 * message goes in as raw text, comes back from Incorporate as a Stored, and is then shown in the
 * pane, quoted into a string or opened in a window of its own. Text, Runs and Objects inspect the
 * pane that OpenWindow made, so they need that call first. The free functions at the end prepare
 * and take apart test data.
 */
#include "tests/read_windows/pane_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/file_streams.h"
#include "foundation/latin1_text.h"
#include "foundation/text_settings.h"
#include "views/display_parser.h"
#include "read_windows/read_window.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/system/bits.h"
#include "platform/system/system.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/window_base.h"
#include "shell/window_positions.h"
#include "store/header_names.h"
#include "store/toc_lookups.h"
#include "store/incorporation.h"
#include "tests/common/iconv_text.h"
#include "store/mailboxes.h"
#include "store/message_files.h"
#include "store/spool_folder.h"
#include "store/tables_of_contents.h"
#include "tests/shell/window_loop.h"
#include "views/object_hooks.h"
#include "views/text_view.h"

extern char **environ;

namespace pane_test {

// Slot 0 gives 0x1000, 0x8000, 0x0100 and slot 2 gives 0x3000, 0x7000, 0x0300. Runs compares
// against these same values to turn a colour back into a slot.
RGBColor PaneTest::SlotColor(int slot)
{
    // Far apart and never black, so a run's colour names its slot.
    return RGBColor{UInt16(0x1000 + slot * 0x1000), UInt16(0x8000 - slot * 0x0800), UInt16(0x0100 * (slot + 1))};
}

void PaneTest::SetUp()
{
    // The shell's globals are made while the fixture object is constructed, so their result is
    // checked here before a later step uses them.
    ASSERT_EQ(gbl, 0);
    window_loop::fresh();
    FntInt();
    ASSERT_EQ(FleGblNew(), 0);
    ASSERT_EQ(FleDirInt(), 0);
    ASSERT_EQ(FleTocGblNew(), 0);
    ASSERT_EQ(FleMbxGblNew(), 0);
    ASSERT_EQ(FleMbxSysNew(), 0);
    ASSERT_EQ(FleTocFioIntJst(), 0);
    ASSERT_EQ(FleTocFioIntUnr(), 0);
    ASSERT_EQ(FleTocFioIntEntPre(), 0);
    WeeHokIns();
    ASSERT_EQ(LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129), 0);
    // The copy must be taken before the loop below overwrites the view colours, since TearDown
    // writes it back whole.
    savedPf2_ = *global_pf2;
    for (int i = 0; i < kPf2ColViw; i++)
        global_pf2->col_viw[i] = SlotColor(i);
    savedCharset_ = global_prf->charset;
    savedTextCharset_ = global_txt_cfg.textCharset;
    SetCharset(kPrfChrLt1);
    Mbx *mbx = FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr);
    ASSERT_NE(mbx, nullptr);
    // The Inbox's table of contents is made by hand, tied to its mailbox and added to the global
    // list; Incorporate later reads new messages from its tree.
    inbox = FleTocNew(kTocBktMbx);
    inbox->mbx = mbx;
    mbx->smr_loaded = 1;
    ASSERT_EQ(PavLstCat(global_toc->list, inbox, 0), 0);
}

void PaneTest::TearDown()
{
    CloseWindow();
    window_loop::clear();
    *global_pf2 = savedPf2_;
    global_prf->charset = savedCharset_;
    global_txt_cfg.textCharset = savedTextCharset_;
    // These two link settings are not saved in SetUp but simply switched off, so a test may turn
    // them on without affecting the next one.
    global_txt_cfg.urlMoreSchemes = 0;
    BitClr(global_prf->bits_b, kPrfB_MoreLinks);
    FleTocGblFre();
    FleMbxGblFre();
    FleGblFre();
    ASSERT_EQ(FleTocGblNew(), 0);
    ASSERT_EQ(FleMbxGblNew(), 0);
}

void PaneTest::SetCharset(UInt16 charset)
{
    // The preference and the text configuration hold the same charset in fields of different
    // signedness, and both must change together.
    global_prf->charset = charset;
    global_txt_cfg.textCharset = SInt16(charset);
}

void PaneTest::OpenWindow(const char *title, const Rect &bounds)
{
    void *made = WinRfcNew(kWinKndRed, sizeof(WinRedRfc), 0);
    ASSERT_NE(made, nullptr);
    Str255 t;
    // A Pascal string: the length goes in byte 0 and the characters from byte 1, so "Hi" is stored
    // as 2, 'H', 'i'. The title must fit in 255 bytes.
    t[0] = UInt8(std::strlen(title));
    std::memcpy(t + 1, title, t[0]);
    window = WinNewWin(&bounds, t, kWindowDocumentProc, reinterpret_cast<WindowRef>(-1), true, made);
    ASSERT_NE(window, nullptr);
    record = WinRedRfcGet(window);
    ASSERT_NE(record, nullptr);
    record->hed_rng = PavLstNew(0);
    record->bdy_rng = PavLstNew(0);
    WinShw(window);
    SelectWindow(window);
    // TextFont and TextSize act on the current port, so the window's port has to be set before
    // them.
    SetPortWindowPort(window);
    TextFont(global_fnt[kFntRed]->font);
    TextSize(global_fnt[kFntRed]->size);
    Rect port;
    GetWindowPortBounds(window, &port);
    // The pane sits 4 pixels inside the port on every side: a port of 0, 0, 600, 640 gives 4, 4,
    // 596, 636.
    LongRect r{port.top + 4, port.left + 4, port.bottom - 4, port.right - 4};
    ASSERT_EQ(WeeNew(&r, &pane), 0);
    record->we = pane;
    SRefCon owner = window;
    EXPECT_EQ(WESetInfo(weRefCon, &owner, pane), noErr);
    ASSERT_EQ(WeeHokObj(pane, FOUR_CHAR_CODE("PICT")), noErr);
    ASSERT_EQ(WeeHokObj(pane, FOUR_CHAR_CODE("Cnts")), noErr);
}

void PaneTest::CloseWindow()
{
    // TearDown calls this even when a test opened no window or has closed it already; the pointers
    // cleared below make a second call do nothing.
    if (!window)
        return;
    // The pane and what the record holds are released while the window still exists, because the
    // record was obtained from the window.
    WeeFre(pane);
    PavLstFre(record->hed_rng, PavLstFreEmt, 0);
    PavLstFre(record->bdy_rng, PavLstFreEmt, 0);
    std::free(record->prt_hed);
    WinClsWin(window);
    window = nullptr;
    record = nullptr;
    pane = nullptr;
}

// The checks here are EXPECTs with early returns, since a fatal ASSERT needs a function returning
// void. A caller sees an early failure as a null smr.
Stored PaneTest::Incorporate(const std::string &message)
{
    Stored m;
    MsgPar par = {};  // the message's record: its temporary file, then its parse
    par.inc.tmp_fn = global_fn_tmp_inc;
    PavFio *tmp = FleMsgIncTmpBgn(par.inc.tmp_fn);
    EXPECT_NE(tmp, nullptr);
    if (!tmp)
        return m;
    UInt32 n = UInt32(message.size());
    EXPECT_EQ(PavFioWrt(tmp, &n, message.data()), noErr);
    EXPECT_EQ(FleMsgIncTmpEnd(tmp, 0), 0);
    EXPECT_EQ(FleMsgIncCnv(&par), 0);
    // The message just converted is taken to be the last element of the Inbox's tree.
    PavQdrEmt *last = inbox->tree ? inbox->tree->tail : nullptr;
    EXPECT_NE(last, nullptr);
    if (!last)
        return m;
    m.smr = static_cast<TocSmr *>(last->data);
    Handle header = nullptr, body = nullptr;
    EXPECT_EQ(FleMsgGetMsg(&header, &body, m.smr), 0);
    if (header && body) {
        m.header.assign(*header, size_t(GetHandleSize(header)));
        // The body's length comes from the summary and not from a search for a NUL, so NUL bytes
        // within a message survive the copy.
        m.body.assign(*body, m.smr->bd);
    }
    DisposeHandle(header);
    DisposeHandle(body);
    return m;
}

SInt16 PaneTest::Show(Stored &m, UInt8 forcePlain)
{
    SetPortWindowPort(window);
    return MalPar(m.header.data(), UInt32(m.header.size()), m.body.data(), UInt32(m.body.size()), nullptr, window, pane,
                  forcePlain);
}

// Same parser call as Show, but with a handle for the output and neither window nor pane. The text
// is copied out before the handle is disposed of, and *quoted is set even when an error is
// returned.
SInt16 PaneTest::Quote(Stored &m, std::string *quoted)
{
    Handle out = NewHandle(0);
    SInt16 err = MalPar(m.header.data(), UInt32(m.header.size()), m.body.data(), UInt32(m.body.size()), out, nullptr,
                        nullptr, 0);
    quoted->assign(*out, size_t(GetHandleSize(out)));
    DisposeHandle(out);
    return err;
}

std::string PaneTest::Text() const
{
    // The handle belongs to the pane, so it is read and not disposed of.
    Handle h = WEGetText(pane);
    return std::string(*h, size_t(WEGetTextLength(pane)));
}

// Walks the text from run to run, jumping to each run's end. Runs at 0 to 2 and 2 to 5 with the
// same slot and face come back as one StyleRun of five characters.
std::vector<StyleRun> PaneTest::Runs() const
{
    std::vector<StyleRun> out;
    const std::string text = Text();
    for (SInt32 at = 0; at < SInt32(text.size());) {
        WERunInfo info{};
        WEGetRunInfo(at, &info, pane);
        int slot = -1;
        for (int i = 0; i < kPf2ColViw; i++) {
            const RGBColor c = SlotColor(i);
            if (c.red == info.runStyle.tsColor.red && c.green == info.runStyle.tsColor.green &&
                c.blue == info.runStyle.tsColor.blue)
                slot = i;
        }
        // Moves on by at least one character, so the loop ends even if a run reports an end at or
        // before its start.
        const SInt32 end = std::max(info.runEnd, at + 1);
        // Neighbouring runs that look the same are one.
        if (!out.empty() && out.back().slot == slot && out.back().face == info.runStyle.tsFace)
            out.back().text += text.substr(size_t(at), size_t(end - at));
        else
            out.push_back(StyleRun{text.substr(size_t(at), size_t(end - at)), slot, info.runStyle.tsFace});
        at = end;
    }
    return out;
}

std::vector<WEObjectReference> PaneTest::Objects() const
{
    std::vector<WEObjectReference> out;
    WEObjectReference obj = nullptr;
    // The search starts at -1 so that an object at offset 0 is found too; a negative answer ends
    // it.
    for (SInt32 at = WEFindNextObject(-1, &obj, pane); at >= 0 && obj; at = WEFindNextObject(at, &obj, pane))
        out.push_back(obj);
    return out;
}

void ReadWindowTest::SetUp()
{
    PaneTest::SetUp();
    WinPosRst();
    WinPosLod(nullptr);
    ASSERT_NE(global_hrp, nullptr);
    global_prf->red_mime = 1;
    global_prf->red_fmt_header = 1;
    global_prf->red_full_header = 0;
}

void ReadWindowTest::TearDown()
{
    // The loop ends only because closing a window takes it out of WinFnd's reach. It runs before
    // the base TearDown, which frees the tables of contents these windows were opened from.
    for (WindowRef w; (w = WinFnd(kWinKndRed)) != nullptr;)
        WinRedCls(w);
    PaneTest::TearDown();
}

WindowRef ReadWindowTest::Open(const Stored &m, const char *findText)
{
    PavQdr *level = nullptr;
    PavQdrEmt *element = nullptr;
    // WinRedOpn wants the message's place in the tree, its level and element, so the summary is
    // first looked up there.
    FleTocSmrFndBof(&level, &element, inbox, inbox, m.smr);
    EXPECT_NE(element, nullptr);
    WinRedOpn(inbox, level, element, findText);
    return WinRedFnd(m.smr);
}

void ReadWindowTest::ShowOnly(const std::vector<int> &fields)
{
    // Clearing the whole bit array first hides the fields left from earlier calls; an empty list
    // therefore shows none.
    std::memset(global_pf2->shown_headers, 0, sizeof global_pf2->shown_headers);
    for (int f : fields)
        BitSet(global_pf2->shown_headers, long(f));
}

// Needs at least 48 * 48 = 2304 cells, row by row, and writes 144 words. The leftmost of 16 cells
// becomes the top bit, so a word with only its first cell set is 0x8000; any non-zero cell counts
// as set.
std::string XFaceHex(const std::vector<int> &cells)
{
    std::string out;
    char word[16];
    for (size_t row = 0; row < 48; row++) {
        for (size_t w = 0; w < 3; w++) {
            unsigned v = 0;
            for (size_t b = 0; b < 16; b++)
                v = (v << 1) | unsigned(cells[row * 48 + w * 16 + b] != 0);
            std::snprintf(word, sizeof word, "0x%04X,", v);
            out += word;
        }
        out += "\n";
    }
    return out;
}

std::vector<int> XFaceCells(const std::string &hex)
{
    std::vector<int> cells;
    // Each "0x" is taken as the start of a four-digit word, and commas and line ends are passed
    // over. Bits come out from the top down, so 0x8000 gives a 1 and then fifteen 0s, the reverse
    // of XFaceHex.
    for (size_t at = 0; (at = hex.find("0x", at)) != std::string::npos; at += 2) {
        const unsigned v = unsigned(std::strtoul(hex.substr(at + 2, 4).c_str(), nullptr, 16));
        for (int b = 15; b >= 0; b--)
            cells.push_back(int((v >> b) & 1));
    }
    return cells;
}

// Blanks and line ends already in the face are dropped before it is cut anew. 150 remaining
// characters become lines of 70, 70 and 10, and no line end follows the last.
std::string XFaceFold(const std::string &encoded)
{
    std::string flat;
    for (char c : encoded)
        if (c > ' ')
            flat += c;
    std::string out;
    for (size_t i = 0; i < flat.size(); i += 70)
        out += (i ? "\n " : " ") + flat.substr(i, 70);
    return out;
}

std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
        out.push_back(text.substr(from, at - from));
    // Text after the last line end counts as a line, but a final line end adds no empty one:
    // "a\nb\n" and "a\nb" both give two lines. Empty lines in between are kept.
    if (from < text.size())
        out.push_back(text.substr(from));
    return out;
}

JapaneseLetter MakeJapaneseLetter()
{
    JapaneseLetter l;
    l.subject = "打ち合わせ資料のご送付";
    l.name = "鈴木 一郎";
    l.body = {"佐藤様", "いつもお世話になっております。", "来週の打ち合わせの資料をお送りします。", "鈴木"};
    std::string body;
    for (const std::string &line : l.body)
        body += line + "\n";
    // The name and subject go in as encoded words and the body as ISO-2022-JP, which uses only
    // 7-bit bytes and so matches the declared transfer encoding. The UTF-8 originals stay in the
    // struct for comparison.
    l.message = "From: " + test_common::JisWords(l.name) +
                " <suzuki@example.jp>\nTo: sato@example.jp\nSubject: " + test_common::JisWords(l.subject) +
                "\nDate: Tue, 15 Dec 2026 09:30:00 +0900\nMessage-ID: <meeting.7@example.jp>\nMIME-Version: 1.0\n"
                "Content-Type: text/plain; charset=ISO-2022-JP\nContent-Transfer-Encoding: 7bit\n\n" +
                test_common::JisText(body);
    return l;
}

}  // namespace pane_test
