/*
 * Drives the find window from outside, as a user would, and notes what each search was asked to
 * do. SetUp builds a fresh store and puts RecordAndRelease in the window's hook table, where it
 * copies the request into the running test's requests_ before releasing it. Tests call Open first,
 * because the input helpers work from window_ and its controls. These helpers post host events in
 * window or screen coordinates and then run the event loop through Pump. A search outlasts Pump,
 * so Settle has to follow before its request is read.
 */
#include "find_fixture.h"

#include "platform/text_engine/text_engine.h"
#include "shell/text_services.h"

#include <cstring>

#include "dialog_script.h"
#include "foundation/tree_lists.h"
#include "platform/menus/menu_drawing.h"
#include "platform/menus/menus.h"
#include "platform/system/script.h"
#include "platform/windows/windows.h"
#include "shell/event_loop.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/label_menus.h"
#include "shell/modal_dialogs.h"
#include "shell/progress_window.h"
#include "shell/tool_window_hooks.h"
#include "shell_fixture.h"
#include "store/incorporation.h"
#include "store/mailbox_file.h"
#include "store/toc_loading.h"
#include "shell/window_stand_ins.h"
#include "store/message_files.h"
#include "store/preferences.h"
#include "store/settings_lists.h"
#include "store/toc_files.h"
#include "store/toc_lookups.h"
#include "tests/platform/events/host_script.h"
#include "tests/store/reference_tool.h"
#include "tool_windows/find_fields.h"
#include "tool_windows/find_mailboxes.h"
#include "tool_windows/find_request.h"
#include "tool_windows/find_window.h"
#include "views/list_view.h"

namespace {

FindTest *current = nullptr;
// Points at the running test's requests_ between SetUp and TearDown; null otherwise, and then
// requests are released without being recorded.
std::vector<FndSnap> *recorded = nullptr;

// Stands in the hook's place: records the request, then lets the window
// take it back as it would.
void RecordAndRelease()
{
    if (recorded && fnd_dat) {
        FndSnap s;
        s.headers = fnd_dat->headers;
        s.bodies = fnd_dat->bodies;
        s.exact = fnd_dat->exact;
        s.multiple = fnd_dat->multiple;
        for (PavLstEmt *e = fnd_dat->words->head; e; e = e->next)
            s.words.push_back(static_cast<const char *>(e->data));
        // The list holds the mailbox ids themselves in its data pointers, so they are converted
        // back to numbers and must not be dereferenced.
        for (PavLstEmt *e = fnd_dat->mailboxes->head; e; e = e->next)
            s.mailboxes.push_back(UInt16(reinterpret_cast<std::uintptr_t>(e->data)));
        // The values are copied whether or not their flags are set, so a bound, header or label
        // counts only when its flag is true.
        s.upperSet = fnd_dat->upperSet;
        s.upper = fnd_dat->upper;
        s.lowerSet = fnd_dat->lowerSet;
        s.lower = fnd_dat->lower;
        s.headerSet = fnd_dat->headerSet;
        s.headerName = fnd_dat->headerName;
        s.headerValue = fnd_dat->headerValue;
        s.labelSet = fnd_dat->labelSet;
        s.label = fnd_dat->label;
        // Without a progress window both counters keep their zero.
        if (WinPgsRfc *p = WinPgsRfcGet(WinFnd(kWinKndPgs))) {
            s.pgsTotal = p->cntTotal;
            s.pgsCurrent = p->cntCurrent;
        }
        recorded->push_back(s);
    }
    WinFndExeFre();
}

}  // namespace

// A fatal assertion here skips the test body, but TearDown still runs.
void FindTest::SetUp()
{
    ASSERT_EQ(ShellGblOnce(), 0);
    host_script::fresh();
    // The preferences are carried over StoreTest::SetUp by value and put back before GblIntPrfNew
    // works on them.
    const PrfGbl made = *global_prf;
    StoreTest::SetUp();
    *global_prf = made;
    GblIntPrfNew(global_prf);
    std::memcpy(bitsB_, global_prf->bits_b, 4);
    FntInt();
    OpenSpool();
    // A new store's mailbox file, then the start-up's reading of it.
    ASSERT_EQ(FleMbxSysNew(), 0);
    ASSERT_EQ(FleMbxFioWrt(), 0);
    ASSERT_EQ(FleMbxGblNew(), 0);
    ASSERT_EQ(FleTocGblNew(), 0);
    FleTocFioIns();
    ASSERT_EQ(FleMbxInt(nullptr), 0);
    PavLstFre(global_fnd->list, FleFndFreLstEmt, 1);
    global_fnd->options = 0;
    global_fnd->dirty = 0;
    MnuIntLbl();
    CmdCalClr();
    WinFndHokIns();
    // Typed text reaches the field that has the keyboard as the program's
    // start sets it up.
    ASSERT_EQ(TsmAccRst(), noErr);
    // Replaces this one hook after WinFndHokIns, so the recorder is in place whatever that call
    // installed.
    global_fnd_hok.exeFre = RecordAndRelease;
    recorded = &requests_;
    current = this;
}

void FindTest::TearDown()
{
    // A dialog handler may hold references to locals of the test body, which has already returned,
    // so it is dropped before Settle runs the event loop again.
    DlgShnSet(nullptr);
    // A job still running must end while the recorder and requests_ are in place.
    Settle();
    (void)WEFinishTSM();
    if (WindowRef w = WinFndFnd(false))
        WinRfcGet(w)->close(w);
    recorded = nullptr;
    current = nullptr;
    global_fnd_hok = {};
    // The menus the window and the set-up made go with the test.
    for (SInt16 id : {16, 17, 16002, 16005, 2})
        if (MenuRef m = GetMenuHandle(id)) {
            // The menu leaves the menu list before it is disposed of, or the list would keep a
            // dead handle.
            DeleteMenu(id);
            DisposeMenu(m);
        }
    WMResetForTesting();
    PavLstFre(global_fnd->list, FleFndFreLstEmt, 1);
    std::memcpy(global_prf->bits_b, bitsB_, 4);
    ResetSystemLanguageFromLocale();
    // Together with the line above, this undoes Japanese() for the next test.
    global_gen->lng_base = 0;
    StoreTest::TearDown();
}

WinFndRfc *FindTest::Rfc() const { return WinFndGet(window_); }

// The name is stored as a Pascal string, its length in byte 0, so it must fit the record's field.
// With an unknown parent the record is returned but hangs nowhere in the tree.
Mbx *FindTest::AddMailbox(const std::string &name, UInt16 parent)
{
    Mbx *mbx = FleMbxNew(FleMbxGetNid());
    mbx->name[0] = UInt8(name.size());
    std::memcpy(mbx->name + 1, name.data(), name.size());
    mbx->parent = parent;
    PavQdr *level = global_mbx->perm;
    if (parent == kMbxIdnTop) {
        EXPECT_EQ(PavQdrCat(level, mbx, 0), 0);
    } else {
        // The step takes level by address as well as e, since inserting a first child needs the
        // container that holds e.
        for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1))
            if (static_cast<Mbx *>(e->data)->id == parent) {
                PavQdrEmt *child = PavQdrEmtNew(mbx, 0);
                // A parent with children gets the new one after its last, so siblings keep the
                // order of the calls.
                if (e->child && e->child->tail)
                    PavQdrInsAft(e->child, e->child->tail, child);
                else
                    PavQdrInsChd(level, e, child);
                break;
            }
    }
    return mbx;
}

// Writes the message to the temporary file, closes it and converts it into the store. A failed
// assertion leaves this helper only, and the calling test goes on.
void FindTest::Incorporate(const std::string &message)
{
    MsgPar par = {};  // the message's record: its temporary file, then its parse
    par.inc.tmp_fn = global_fn_tmp_inc;
    PavFio *tmp = FleMsgIncTmpBgn(par.inc.tmp_fn);
    ASSERT_NE(tmp, nullptr);
    UInt32 n = UInt32(message.size());
    ASSERT_EQ(PavFioWrt(tmp, &n, message.data()), noErr);
    ASSERT_EQ(FleMsgIncTmpEnd(tmp, 0), 0);
    ASSERT_EQ(FleMsgIncCnv(&par), 0);
}

void FindTest::Japanese()
{
    SetSystemLanguage(langJapanese);
    global_gen->lng_base = 1000;
}

WindowRef FindTest::Open()
{
    WinFndOpn();
    Pump();
    window_ = WinFndFnd(false);
    if (!window_)
        ADD_FAILURE() << "no window; report " << Reports().code;
    return window_;
}

void FindTest::Close()
{
    ASSERT_NE(window_, nullptr);
    WinRfcGet(window_)->close(window_);
    window_ = nullptr;
    Pump();
}

void FindTest::Pump()
{
    EventRecord e;
    // At least three passes run even with an empty queue (i = 0, 1, 2), giving work that posts no
    // event a turn; the cap stops a queue that never drains.
    for (int i = 0; i < 10000 && (EventAvail(everyEvent, &e) || i < 3); i++)
        EvtLopOne();
}

void FindTest::Settle()
{
    // The system value is nonzero while a job runs. Reaching the cap reports nothing, so a stuck
    // job shows up in the test's later checks.
    for (int i = 0; i < 200000 && WinPgsModGetSys() != 0; i++)
        EvtLopOne();
    Pump();
}

void FindTest::Key(UInt8 character, UInt16 keyCode, UInt16 modifiers)
{
    // The host takes the key code before the character, the reverse of this method's order.
    host_script::key(keyCode, character, modifiers);
    Pump();
}

void FindTest::Type(const std::string &utf8)
{
    host_script::text(utf8);
    Pump();
}

Point FindTest::Global(Point local) const
{
    Rect content;
    EXPECT_EQ(GetWindowBounds(window_, kWindowContentRgn, &content), noErr);
    return Point{SInt16(local.v + content.top), SInt16(local.h + content.left)};
}

void FindTest::Click(Point local, UInt16 modifiers)
{
    host_script::click(Global(local), modifiers);
    Pump();
}

void FindTest::DoubleClick(Point local)
{
    // Both clicks are queued before the loop runs, so they arrive as a pair.
    host_script::click(Global(local));
    host_script::click(Global(local));
    Pump();
}

void FindTest::ClickCtl(SInt16 id)
{
    Rect r;
    GetControlBounds(Rfc()->ctl[id], &r);
    // Check boxes are pressed on their box, at the left.
    const SInt16 h = id == kFndCtlHon || id == kFndCtlLon || (id >= kFndCtlHdr && id <= kFndCtlCas)
                         ? SInt16(r.left + 7)
                         : SInt16((r.left + r.right) / 2);
    Click(Point{SInt16((r.top + r.bottom) / 2), h});
}

void FindTest::Choose(SInt16 id, SInt16 item)
{
    ControlRef popup = Rfc()->ctl[id];
    // With item 1 current the menu opens with item 1 over the button.
    SetControlValue(popup, 1);
    Rect r;
    GetControlBounds(popup, &r);
    const Point press = Global(Point{SInt16((r.top + r.bottom) / 2), SInt16(r.right - 8)});
    MenuRef menu = GetControlPopupMenuHandle(popup);
    ASSERT_NE(menu, nullptr);
    MDCloseFrom(0);
    // This layout is used only for measuring: the origin cancels out, as just the distance between
    // two rows is taken. With rows 18 high, item 3 lies 36 below the press.
    OpenMenu probe = MDLayout(menu, Point{0, 0});
    ASSERT_GE(probe.rowRects.size(), size_t(item));
    const Rect &row1 = probe.rowRects[0], &rowK = probe.rowRects[size_t(item - 1)];
    const Point on{SInt16(press.v + (rowK.top - row1.top)), press.h};
    // The move and the release are already waiting when the press opens the menu.
    host_script::down(press);
    host_script::move(on);
    host_script::up(on);
    Pump();
}

// Rows count from 0 and the scroll value is in rows: with the list's top at 100, rows 18 high and
// scrolled by 2, row 5 gives 100 + 3 * 18 + 9 = 163. A row scrolled out of view gives a point
// outside the list.
Point FindTest::RowPoint(SInt32 row) const
{
    const SInt16 h = WinGetHgt(window_);
    const Rect &l = Rfc()->rfc.lst.rect;
    return Point{SInt16(l.top + (row - WinGetSclVal(window_)) * h + h / 2), SInt16(l.left + 80)};
}

Point FindTest::CheckPoint(SInt32 row) const
{
    Point p = RowPoint(row);
    p.h = SInt16(Rfc()->rfc.lst.rect.left + 9);
    return p;
}

std::vector<UInt16> FindTest::Checked() const
{
    std::vector<UInt16> ids;
    for (SInt32 r = 0; const WinFndMbx *row = WinFndMbxAt(window_, r); r++)
        if (row->checked)
            ids.push_back(row->id);
    return ids;
}

std::vector<std::string> FindTest::RowNames() const
{
    std::vector<std::string> names;
    for (SInt32 r = 0; const WinFndMbx *row = WinFndMbxAt(window_, r); r++)
        names.push_back(FromPstr(row->name));
    return names;
}

void FindTest::FocusWords()
{
    const Rect &f = Rfc()->fldRct[kFndFldWrd];
    Click(Point{SInt16((f.top + f.bottom) / 2), SInt16(f.right - 4)});
}

// The click comes first because typing goes to the focused field. The old text is cleared
// directly, so an empty string leaves the field empty.
void FindTest::TypeWords(const std::string &utf8)
{
    FocusWords();
    WinFndWeeSetTxt(window_, kFndFldWrd, "", 0);
    Type(utf8);
}

std::vector<std::string> FindTest::ReadFnd()
{
    std::string out;
    EXPECT_TRUE(
        RunReferenceScript("tests/fixtures/store7/settings_reference.py", {"fnd", SpoolPath() + "/Fnd"}, "", &out));
    std::vector<std::string> lines = Split(out, '\n');
    // Trailing blank lines go, so the size is one heading line plus one line per set.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

std::string FindTest::ReadPlace()
{
    std::string out;
    EXPECT_TRUE(RunReferenceScript("tests/fixtures/store7/settings_reference.py",
                                   {"rsrc", SpoolPath() + "/Fnd", "RsmW", "128"}, "", &out));
    return out;
}

void FindTest::Snap(const std::string &name)
{
    Pump();
    dialog_script::snapWindow(window_, "tool", name, 12);
}
