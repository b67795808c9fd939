/*
 * Drives the nickname window for tests: it resets shared globals, feeds scripted input through the
 * event loop, and reads results back from the window, the global list and the saved files. SetUp
 * and TearDown clean up around a test because the global records outlive the fixture. Input
 * helpers queue events with host_script and then call Pump, so the loop has run before they
 * return. Helpers that take window coordinates or read panes need Open to have set window_ first.
 * Saved files are parsed by a Python script, whose output lines become Entry and Address values.
 */
#include "nickname_fixture.h"

#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "foundation/addresses.h"
#include "platform/system/script.h"
#include "platform/text_engine/text_engine.h"
#include "platform/windows/windows.h"
#include "shell/event_loop.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/modal_dialogs.h"
#include "dialog_script.h"
#include "shell_fixture.h"
#include "store/preferences.h"
#include "store/settings_lists.h"
#include "tests/platform/events/host_script.h"
#include "tool_windows/nickname_window.h"
#include "tool_windows/tool_list_frame.h"
#include "views/list_view.h"
#include "tests/common/hex.h"
#include "tests/common/run_tool.h"

namespace {

// A field of the reader's output: hex, or "-" for none.
std::string Unhex(const std::string &h) { return h == "-" ? std::string() : test_common::FromHex(h); }

// The output buffer is oversized, then cut to the bytes written. A 3-byte UTF-8 kana gets 28
// bytes; its Shift_JIS form uses 2, so outLeft ends at 26 and the result is 2 bytes long.
// Unconvertible input fails the expectation, yet the part already converted is still returned.
std::string Convert(const char *to, const char *from, const std::string &text)
{
    iconv_t cd = iconv_open(to, from);
    std::string out(text.size() * 4 + 16, '\0');
    char *in = const_cast<char *>(text.data());
    size_t inLeft = text.size(), outLeft = out.size();
    char *o = out.data();
    EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), size_t(-1));
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

// The first argument is the reader's subcommand and must be present, since the failure message
// reads args.front(). A nonzero exit is recorded as a failure, but the lines printed so far are
// still returned.
std::vector<std::string> NicPython(const std::vector<std::string> &args)
{
    std::vector<std::string> argv{std::string(TOVANO_SOURCE_DIR) + "/tests/tool_windows/nic_reader.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string text;
    int status = -1;
    std::vector<std::string> lines;
    if (!test_common::RunPython(argv, "", &text, &status)) {
        ADD_FAILURE() << test_common::kSystemPython << " cannot be run";
        return lines;
    }
    EXPECT_EQ(status, 0) << "nic_reader.py " << args.front();
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

void NicknameTest::SetUp()
{
    ASSERT_EQ(ShellGblOnce(), 0);
    host_script::fresh();
    // Copied before the base SetUp and put back after it, so changes made there to the preferences
    // do not last into GblIntPrfNew.
    const PrfGbl made = *global_prf;
    StoreTest::SetUp();
    *global_prf = made;
    GblIntPrfNew(global_prf);
    std::memcpy(bitsB_, global_prf->bits_b, 4);
    FntInt();
    OpenSpool();
    PavLstFre(global_nic->list, FleNicFreLstEmt, 1);
    global_nic->dirty = 0;
    global_win->n_nic = 0;
    CmdCalClr();
}

void NicknameTest::TearDown()
{
    DlgShnSet(nullptr);
    // Looked up afresh because the test may have closed the window or never opened it. Closing
    // comes before the list is emptied, while the entries it shows still exist.
    if (WindowRef w = WinNicFnd(false))
        WinRfcGet(w)->close(w);
    WMResetForTesting();
    PavLstFre(global_nic->list, FleNicFreLstEmt, 1);
    std::memcpy(global_prf->bits_b, bitsB_, 4);
    ResetSystemLanguageFromLocale();
    global_gen->lng_base = 0;
    StoreTest::TearDown();
}

Nic *NicknameTest::Add(const std::string &name, const std::vector<std::string> &addresses, const char *note)
{
    Nic *n = FleNicNew(Pstr(name).data());
    EXPECT_NE(n, nullptr);
    for (const std::string &a : addresses)
        EXPECT_EQ(PavLstCat(n->addresses, AdsParOne(a.c_str()), 0), 0);
    if (note)
        n->note = strdup(note);
    EXPECT_EQ(PavLstCat(global_nic->list, n, 0), 0);
    return n;
}

WindowRef NicknameTest::Open()
{
    WinNicOpn();
    Pump();
    window_ = WinNicFnd(false);
    if (!window_)
        ADD_FAILURE() << "no window; report " << Reports().code << " (" << Reports().count << ")";
    return window_;
}

WinNicRfc *NicknameTest::Rfc() const { return WinNicGet(window_); }

void NicknameTest::Pump()
{
    EventRecord e;
    // At least three passes run even with an empty queue, and the cap of 10000 keeps an endless
    // stream of events from hanging the test. EventAvail only peeks, leaving the event for
    // EvtLopOne.
    for (int i = 0; i < 10000 && (EventAvail(everyEvent, &e) || i < 3); i++)
        EvtLopOne();
}

void NicknameTest::Key(UInt8 character, UInt16 keyCode, UInt16 modifiers)
{
    host_script::key(keyCode, character, modifiers);
    Pump();
}

void NicknameTest::Type(const std::string &utf8)
{
    host_script::text(utf8);
    Pump();
}

Point NicknameTest::Global(Point local) const
{
    Rect content;
    EXPECT_EQ(GetWindowBounds(window_, kWindowContentRgn, &content), noErr);
    return Point{SInt16(local.v + content.top), SInt16(local.h + content.left)};
}

void NicknameTest::Click(Point local, UInt16 modifiers)
{
    host_script::click(Global(local), modifiers);
    Pump();
}

void NicknameTest::DoubleClick(Point local)
{
    // Both clicks are queued before the loop runs; a Pump between them would handle the first one
    // alone.
    host_script::click(Global(local));
    host_script::click(Global(local));
    Pump();
}

void NicknameTest::Drag(Point from, Point to)
{
    host_script::drag(Global(from), Global(to), 6);
    Pump();
}

Point NicknameTest::RowName(SInt32 row) const
{
    const SInt16 h = WinGetHgt(window_);
    // Gives the row's vertical middle, allowing for scrolling. With a list top of 40, height 18
    // and scroll value 2, row 5 lands at 40 + 54 + 9 = 103. A row scrolled out of view yields a
    // point outside the list.
    return Point{SInt16(Rfc()->rfc.lst.rect.top + (row - WinGetSclVal(window_)) * h + h / 2), 30};
}

Point NicknameTest::RowIcon(SInt32 row) const
{
    Rect r;
    LstIcnRct(&r, window_, row);
    return Point{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)};
}

Point NicknameTest::Pane(SInt16 pane) const
{
    const Rect &r = Rfc()->paneRct[pane];
    return Point{SInt16(r.top + 3), SInt16(r.left + 3)};
}

std::string NicknameTest::PaneText(SInt16 pane) const
{
    WEReference we = Rfc()->pane[pane];
    Handle h = WEGetText(we);
    // Copied by explicit length, because the text in the handle has no terminating zero.
    return std::string(*h, size_t(WEGetTextLength(we)));
}

std::vector<std::string> NicknameTest::Names() const
{
    std::vector<std::string> names;
    for (PavLstEmt *e = global_nic->list->head; e; e = e->next)
        names.push_back(FromPstr(static_cast<Nic *>(e->data)->name));
    return names;
}

void NicknameTest::Close()
{
    ASSERT_NE(window_, nullptr);
    WinRfcGet(window_)->close(window_);
    // Cleared so that later helpers cannot use the closed window; Open must run again first.
    window_ = nullptr;
    Pump();
}

std::vector<NicknameTest::Entry> NicknameTest::ReadNic()
{
    std::vector<Entry> entries;
    // An "E" line starts an entry and each following "A" line adds an address to it. "E 416e6e 1
    // -" gives the name "Ann", a true flag and an empty last field; the "-" keeps empty fields
    // from shifting the split on spaces.
    for (const std::string &line : NicPython({"entries", SpoolPath() + "/Nic"})) {
        std::istringstream in(line);
        std::string tag, a, b, c, d;
        in >> tag >> a >> b >> c >> d;
        if (tag == "E")
            entries.push_back(Entry{Unhex(a), Unhex(c), b == "1", {}});
        else if (tag == "A" && !entries.empty())
            entries.back().addresses.push_back(Address{Unhex(a), Unhex(b), Unhex(c), Unhex(d)});
    }
    return entries;
}

std::vector<NicknameTest::Address> NicknameTest::GetAddresses(const std::string &line)
{
    std::vector<Address> found;
    // Sent as hex so that quotes, spaces and non-ASCII bytes reach the script unchanged.
    for (const std::string &l : NicPython({"split", test_common::Hex(line)})) {
        std::istringstream in(l);
        std::string tag, a, b, c;
        in >> tag >> a >> b >> c;
        found.push_back(Address{"", Unhex(b), Unhex(c), ""});
    }
    return found;
}

std::vector<std::string> NicknameTest::ReadPlace() { return NicPython({"place", SpoolPath() + "/._Nic"}); }

void NicknameTest::Snap(const std::string &name)
{
    Pump();
    SnapNow(name);
}

// Captures without pumping, so queued events stay unhandled; Snap lets them finish first.
void NicknameTest::SnapNow(const std::string &name) { dialog_script::snapWindow(window_, "tool", name, 12); }

std::string NicknameTest::Sjis(const std::string &utf8) { return Convert("SHIFT_JIS", "UTF-8", utf8); }
std::string NicknameTest::Utf8(const std::string &sjis) { return Convert("UTF-8", "SHIFT_JIS", sjis); }
