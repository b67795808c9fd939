/*
 * Drives the accounts dialog the way a user would and reads the results back from the controls,
 * the lists in memory and the saved file. Open stores the dialog in dialog_, which the clicking,
 * measuring and reading helpers then rely on, so it has to succeed before they are called. Input
 * helpers post host events in global coordinates and then run Pump, so the shell has handled the
 * input by the time they return. SetUp and TearDown bracket each test by emptying the shared
 * account list and putting back the global state that tests change.
 */
#include "accounts_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dialog_script.h"
#include "reader_lines.h"
#include "platform/host/key_codes.h"
#include "platform/scrap/scrap.h"
#include "platform/system/script.h"
#include "platform/windows/windows.h"
#include "settings_dialogs/tabbed_dialog.h"
#include "shell/dialog_stand_ins.h"
#include "shell/event_loop.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/modal_dialogs.h"
#include "shell_fixture.h"
#include "store/preferences.h"
#include "tests/common/hex.h"
#include "tests/common/iconv_text.h"
#include "tests/platform/events/host_script.h"
#include "views/control_data_access.h"

namespace {

// A lone "-" stands for an empty field.
std::string Unhex(const std::string &h) { return h == "-" ? std::string() : test_common::FromHex(h); }

}  // namespace

void AccountsTest::SetUp()
{
    ASSERT_EQ(ShellGblOnce(), 0);
    host_script::fresh();
    // The preferences are copied before the base SetUp and put back after it, so changes that call
    // makes to the record do not reach the test.
    const PrfGbl made = *global_prf;
    StoreTest::SetUp();
    *global_prf = made;
    GblIntPrfNew(global_prf);
    // Saved after GblIntPrfNew, so TearDown restores the tab as that call left it.
    savedTab_ = global_prf->aco_tab;
    global_prf->aco_tab = 1;
    FntInt();
    OpenSpool();
    FleAcoFreAll(global_aco->accounts);
    global_aco->dirty = 0;
}

void AccountsTest::TearDown()
{
    // A dialog the test left open is cancelled first, while the account list and the windows still
    // exist.
    if (DialogRef open = DlgAcoGet())
        DlgAcoHit(open, kDlgAcoCnl);
    DlgAcoOldFre();
    WMResetForTesting();
    FleAcoFreAll(global_aco->accounts);
    global_prf->aco_tab = savedTab_;
    ResetSystemLanguageFromLocale();
    global_gen->lng_base = 0;
    StoreTest::TearDown();
}

Aco *AccountsTest::Add(const std::string &name)
{
    Aco *aco = FleAcoNew(kTrue);
    EXPECT_NE(aco, nullptr);
    // The old name is released with free and the new one comes from strdup, so the name stays on
    // the C heap.
    std::free(aco->txt[kAcoTxtNam]);
    aco->txt[kAcoTxtNam] = strdup(name.c_str());
    EXPECT_EQ(PavLstCat(global_aco->accounts, aco, 0), 0);
    return aco;
}

bool AccountsTest::Open()
{
    DlgAcoOpn();
    Pump();
    dialog_ = DlgAcoGet();
    if (!dialog_)
        ADD_FAILURE() << "no dialog; report " << Reports().code << " (" << Reports().count << ")";
    return dialog_ != nullptr;
}

void AccountsTest::Pump()
{
    // EventAvail only peeks; EvtLopOne does the handling. At least three passes run even with an
    // empty queue (i = 0, 1, 2), and the cap of 10000 ends a queue that keeps refilling.
    EventRecord e;
    for (int i = 0; i < 10000 && (EventAvail(everyEvent, &e) || i < 3); i++)
        EvtLopOne();
}

Point AccountsTest::Global(Point local) const
{
    // The content region's top left is the local origin: with content at top 100, left 50, local v
    // 10, h 20 becomes v 110, h 70.
    Rect content;
    EXPECT_EQ(GetWindowBounds(GetDialogWindow(dialog_), kWindowContentRgn, &content), noErr);
    return Point{SInt16(local.v + content.top), SInt16(local.h + content.left)};
}

void AccountsTest::ClickItem(SInt16 item)
{
    const Rect r = DialogItemRect(dialog_, item);
    ClickAt(Point{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)});
}

void AccountsTest::ClickAt(Point local)
{
    host_script::click(Global(local));
    Pump();
}

void AccountsTest::DragAt(Point from, Point to)
{
    host_script::drag(Global(from), Global(to), 6);
    Pump();
}

void AccountsTest::Key(UInt8 character, UInt16 keyCode, UInt16 modifiers)
{
    host_script::key(keyCode, character, modifiers);
    Pump();
}

void AccountsTest::Type(const std::string &utf8)
{
    host_script::text(utf8);
    Pump();
}

void AccountsTest::Paste(const std::string &bytes)
{
    // Clearing starts a new scrap, so the reference must be fetched afterwards. The bytes go in
    // unconverted, unlike Type, which takes UTF-8. If a step asserts, the paste key is not sent.
    EXPECT_EQ(ClearCurrentScrap(), noErr);
    ScrapRef scrap;
    ASSERT_EQ(GetCurrentScrap(&scrap), noErr);
    ASSERT_EQ(PutScrapFlavor(scrap, FOUR_CHAR_CODE("TEXT"), 0, Size(bytes.size()), bytes.data()), noErr);
    Key('v', kVK_ANSI_V, kHostCmdKey);
}

void AccountsTest::Focus(SInt16 item)
{
    ClickItem(item);
    SelectDialogItemText(dialog_, item, 0, 32767);
}

void AccountsTest::Fill(SInt16 item, const std::string &utf8)
{
    Focus(item);
    // Delete removes the selection Focus made, so an empty string leaves the field empty.
    Key(8, kVK_Delete);
    if (!utf8.empty())
        Type(utf8);
}

void AccountsTest::Page(SInt16 page)
{
    ControlRef tab = SetTabCtl(dialog_, kDlgAcoTab);
    ASSERT_NE(tab, nullptr);
    // The tabs sit in a row across the control's top; find the page's one
    // by asking the control which part lies under each point.
    Rect r;
    GetControlBounds(tab, &r);
    // Probes every 4 pixels, starting 2 inside the left edge: a control at left 20 is tested at
    // 22, 26, 30 and so on. The part code of a tab is its index from 1, so page counts from 1 too.
    for (SInt16 h = SInt16(r.left + 2); h < r.right; h += 4) {
        const Point p{SInt16(r.top + 10), h};
        if (TestControl(tab, p) == page) {
            ClickAt(p);
            return;
        }
    }
    ADD_FAILURE() << "no tab " << page;
}

Point AccountsTest::Row(SInt32 row) const
{
    const WinLst &lst = Rfc()->rfc.lst;
    // Rows count from 0 and are 15 pixels high, with 7 reaching the middle: for a list top of 30,
    // row 2 gives 30 + 30 + 7 = 67. No scroll offset is added.
    return Point{SInt16(lst.rect.top + row * 15 + 7), SInt16(lst.rect.left + 60)};
}

std::string AccountsTest::Text(SInt16 item) const
{
    char text[256];
    SetTabTxtGet(dialog_, item, text);
    return text;
}

SInt16 AccountsTest::Value(SInt16 item) const { return SetTabValGet(dialog_, item); }

bool AccountsTest::Enabled(SInt16 item) const
{
    ControlRef c = SetTabCtl(dialog_, item);
    // A missing control counts as disabled, and so does one whose hilite is 254, the Control
    // Manager's disabled part.
    return c && IsControlEnabled(c) && GetControlHilite(c) != 254;
}

std::vector<std::string> AccountsTest::Names() const
{
    std::vector<std::string> out;
    for (PavLstEmt *e = global_aco->accounts->head; e; e = e->next)
        out.push_back(static_cast<Aco *>(e->data)->txt[kAcoTxtNam]);
    return out;
}

std::vector<std::string> AccountsTest::CopyNames() const
{
    std::vector<std::string> out;
    // Without dialog data or a copies list the result is empty. A copy with no name adds an empty
    // string, so positions still match the list.
    for (PavLstEmt *e = Rfc() && Rfc()->copies ? Rfc()->copies->head : nullptr; e; e = e->next) {
        const char *n = static_cast<Aco *>(e->data)->txt[kAcoTxtNam];
        out.push_back(n ? n : "");
    }
    return out;
}

std::vector<AccountsTest::Entry> AccountsTest::ReadAco()
{
    std::vector<Entry> out;
    for (const std::vector<std::string> &f : ReaderLines("aco_reader.py", AcoPath())) {
        // A malformed line fails the test but is skipped, so the entries after it are still read.
        if (f.size() != 17) {
            ADD_FAILURE() << "reader line of " << f.size() << " fields";
            continue;
        }
        Entry e;
        e.name = Unhex(f[0]);
        e.id = UInt32(std::stoul(f[1]));
        // Flags are written in hex, the other numbers in decimal.
        e.flags = UInt32(std::stoul(f[2], nullptr, 16));
        e.interval = SInt32(std::stol(f[3]));
        e.days = SInt32(std::stol(f[4]));
        e.red = UInt16(std::stoul(f[5]));
        e.green = UInt16(std::stoul(f[6]));
        e.blue = UInt16(std::stoul(f[7]));
        e.address = Unhex(f[8]);
        e.fullName = Unhex(f[9]);
        e.pop = Unhex(f[10]);
        e.user = Unhex(f[11]);
        e.password = Unhex(f[12]);
        e.smtp = Unhex(f[13]);
        e.replyTo = Unhex(f[14]);
        e.authUser = Unhex(f[15]);
        e.authPassword = Unhex(f[16]);
        out.push_back(e);
    }
    return out;
}

int AccountsTest::ExpectWordsWhole()
{
    GrafPtr saved;
    GetPort(&saved);
    // StringWidth measures with the current port's font, so the port and font are set before any
    // title is measured.
    SetPortDialogPort(dialog_);
    TextFont(systemFont);
    TextSize(12);
    int words = 0;
    for (DialogItemIndex item = 1; item <= CountDITL(dialog_); item++) {
        DialogItemType type = 0;
        Handle handle = nullptr;
        Rect box{};
        GetDialogItem(dialog_, item, &type, &handle, &box);
        ControlRef c = nullptr;
        if (GetDialogItemAsControl(dialog_, SInt16(item), &c) != noErr || !c)
            continue;
        Str255 title{};
        SInt16 room = 0;  // what the control draws beside its title
        // The mask drops the disabled bit, 128: a disabled button, 132, is still matched as 4.
        switch (type & 0x7F) {
        case kButtonDialogItem: GetControlTitle(c, title); room = 12; break;
        case kCheckBoxDialogItem:
        case kRadioButtonDialogItem: GetControlTitle(c, title); room = 20; break;
        case kStaticTextDialogItem: EXPECT_EQ(GetStaticTextText(c, title), noErr) << item; break;
        default: continue;
        }
        // The first byte of a Str255 is its length, so untitled items are neither measured nor
        // counted.
        if (!title[0])
            continue;
        words++;
        // A check box 100 pixels wide leaves 80 for its title. The text is converted from Mac
        // Roman only for the failure message.
        EXPECT_LE(StringWidth(title) + room, box.right - box.left)
            << "item " << item << ": "
            << test_common::Iconv(std::string(reinterpret_cast<const char *>(title + 1), title[0]), "UTF-8",
                                  "MACINTOSH");
    }
    SetPort(saved);  // the dialog's port goes with it
    return words;
}

void AccountsTest::Snap(const std::string &name)
{
    // Pending events are handled first, so the picture shows their effect.
    Pump();
    dialog_script::snapWindow(GetDialogWindow(dialog_), "settings", name, 12);
}

void AccountsTest::Japanese()
{
    // Both settings are global; TearDown resets the base to 0 and takes the language from the
    // locale again.
    global_gen->lng_base = 1000;
    SetSystemLanguage(langJapanese);
}

std::string AccountsTest::Sjis(const std::string &utf8) { return test_common::Iconv(utf8, "SHIFT_JIS", "UTF-8"); }
