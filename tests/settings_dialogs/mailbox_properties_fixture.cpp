/*
 * Drives the mailbox properties dialog for the tests and reads back what it saved. SetUp builds
 * the store, the template folders and three template menus, in that order. OpenFor then puts the
 * dialog into dialog_, which the tab, click and popup helpers work on, so it must have succeeded
 * before they are called. ReadMbx and RecordOf take their results from the reader's output, not
 * from the records in memory. TearDown closes the dialogs and takes the menus down before the
 * accounts fixture's own part runs.
 */
#include "mailbox_properties_fixture.h"

#include <cstring>
#include <filesystem>

#include "dialog_script.h"
#include "reader_lines.h"
#include "platform/menus/menu_drawing.h"
#include "platform/menus/menus.h"
#include "platform/windows/windows.h"
#include "settings_dialogs/tabbed_dialog.h"
#include "shell/dialog_stand_ins.h"
#include "shell/menu_commands.h"
#include "shell/menu_items.h"
#include "shell/template_menus.h"
#include "store/mailbox_file.h"
#include "store/spool_folder.h"
#include "tests/common/hex.h"
#include "tests/platform/events/host_script.h"

namespace {

std::string Unhex(const std::string &h) { return h == "-" ? std::string() : test_common::FromHex(h); }

// Menu `id` among the submenus, made empty when missing; the menus made
// here, which the test takes down again.
std::vector<SInt16> gMade;
void EnsureMenu(SInt16 id, int blankItems)
{
    // A menu that already exists stays as it is and is not noted in gMade, so DropMenus leaves it
    // alone.
    if (GetMenuHandle(id))
        return;
    static const unsigned char kNone[] = {0};
    MenuRef m = NewMenu(id, kNone);
    for (int i = 0; i < blankItems; i++)
        AppendMenu(m, reinterpret_cast<const unsigned char *>("\001x"));
    InsertMenu(m, kInsertHierarchicalMenu);
    gMade.push_back(id);
}

void DropMenus()
{
    for (SInt16 id : gMade) {
        // The handle is fetched first because DeleteMenu takes the menu out of the list that
        // GetMenuHandle searches.
        MenuRef m = GetMenuHandle(id);
        MnuDelItm(m, 1);  // releases the items' icons
        DeleteMenu(id);
        DisposeMenu(m);
    }
    gMade.clear();
}

}  // namespace

void MailboxPropertiesTest::SetUp()
{
    AccountsTest::SetUp();
    ASSERT_EQ(FleMbxSysNew(), 0);
    std::filesystem::create_directories(SpoolPath() + "/Templates/System");
    ASSERT_EQ(FleDirIntSdr(), 0);
    // The template menus as the menu bar has them: the editing menu's two
    // fixed items, the reply menu, the flat popup.
    EnsureMenu(kMnuTepEdt, 2);
    EnsureMenu(kMnuTepRpl, 0);
    EnsureMenu(kMnuTepPop, 0);
    // Runs once the three menus exist; AddTemplate calls it again so that a new file is listed
    // too.
    MnuRstTep();
}

void MailboxPropertiesTest::TearDown()
{
    // Looks for a window afresh on each pass, since closing one changes the window list.
    while (WindowRef w = WinFnd(kWinKndMpr))
        DlgMbpCls(GetDialogFromWindow(w), false);
    dialog_ = nullptr;
    DropMenus();
    AccountsTest::TearDown();
}

Mbx *MailboxPropertiesTest::AddBox(const std::string &name)
{
    Mbx *mbx = FleMbxNew(FleMbxGetNid());
    EXPECT_NE(mbx, nullptr);
    // A Pascal string: "Lists" is stored as the byte 5 and then five letters, with no terminator.
    mbx->name[0] = UInt8(name.size());
    std::memcpy(mbx->name + 1, name.data(), name.size());
    mbx->parent = kMbxIdnTop;
    EXPECT_EQ(PavQdrCat(global_mbx->perm, mbx, 0), 0);
    return mbx;
}

void MailboxPropertiesTest::AddTemplate(const std::string &name)
{
    FSSpec spec;
    const std::string path = SpoolPath() + "/Templates/" + name;
    // fnfErr is the usual answer for a file still to be made; the spec is filled in all the same
    // and serves FSpCreate.
    const OSErr made = PathToFSSpec(path.c_str(), &spec);
    ASSERT_TRUE(made == noErr || made == fnfErr) << path;
    ASSERT_EQ(FSpCreate(&spec, FOUR_CHAR_CODE("Qvut"), FOUR_CHAR_CODE("Wegs"), 0), noErr) << path;
    MnuRstTep();
}

bool MailboxPropertiesTest::OpenFor(Mbx *mbx)
{
    DlgMbpOpn(mbx);
    Pump();
    // Found by the mailbox's id, so a dialog that was already open for it is picked up as well.
    dialog_ = DlgMbpFnd(mbx->id);
    if (!dialog_)
        ADD_FAILURE() << "no dialog; report " << Reports().code << " (" << Reports().count << ")";
    return dialog_ != nullptr;
}

void MailboxPropertiesTest::Tab(SInt16 page)
{
    ControlRef tab = SetTabCtl(dialog_, kDlgMbpTab);
    ASSERT_NE(tab, nullptr);
    Rect r;
    GetControlBounds(tab, &r);
    // Tab widths depend on their titles, so points 4 pixels apart are probed until one reports the
    // page; with left at 20 these are 22, 26, 30.
    for (SInt16 h = SInt16(r.left + 2); h < r.right; h += 4) {
        const Point p{SInt16(r.top + 10), h};
        if (TestControl(tab, p) == page) {
            ClickAt(p);
            return;
        }
    }
    ADD_FAILURE() << "no tab " << page;
}

void MailboxPropertiesTest::Check(SInt16 item)
{
    const Rect r = DialogItemRect(dialog_, item);
    ClickAt(Point{SInt16((r.top + r.bottom) / 2), SInt16(r.left + 7)});
}

void MailboxPropertiesTest::Choose(SInt16 popup, SInt16 item)
{
    ControlRef c = SetTabCtl(dialog_, popup);
    ASSERT_NE(c, nullptr);
    // With item 1 current the menu opens with item 1 over the button; the
    // press is near the button's left end, where even a narrow menu lies.
    SetControlValue(c, 1);
    Rect r;
    GetControlBounds(c, &r);
    const Point press = Global(Point{SInt16((r.top + r.bottom) / 2), SInt16(r.left + 16)});
    MenuRef menu = GetControlPopupMenuHandle(c);
    ASSERT_NE(menu, nullptr);
    MDCloseFrom(0);
    // Laid out only to measure: the distance between two rows is the same wherever the menu opens.
    // With rows 18 high, item 3 is released 36 below the press.
    OpenMenu probe = MDLayout(menu, Point{0, 0});
    ASSERT_GE(probe.rowRects.size(), size_t(item));
    const Rect &row1 = probe.rowRects[0], &rowK = probe.rowRects[size_t(item - 1)];
    const Point on{SInt16(press.v + (rowK.top - row1.top)), press.h};
    host_script::down(press);
    host_script::move(on);
    host_script::up(on);
    Pump();
    EXPECT_EQ(GetControlValue(c), item) << "popup " << popup;
}

void MailboxPropertiesTest::FillSending(const std::string &account, const std::string &to, const std::string &cc)
{
    // Check is a click and flips the switch, so all three switches must be off on entry.
    Check(kDlgMbpAcoChk);
    Choose(kDlgMbpAco, ItemOf(kDlgMbpAco, account));
    Check(kDlgMbpAcoChk + 1);
    Fill(kDlgMbpTo, to);
    Check(kDlgMbpAcoChk + 2);
    // Pasted because the bytes are already in the system's encoding, such as Shift_JIS.
    Focus(kDlgMbpTo + 1);
    Paste(cc);
}

SInt16 MailboxPropertiesTest::ItemOf(SInt16 popup, const std::string &text) const
{
    MenuRef menu = GetControlPopupMenuHandle(SetTabCtl(dialog_, popup));
    // Menu items count from 1, which leaves 0 free to mean not found.
    for (UInt16 i = 1; menu && i <= CountMenuItems(menu); i++) {
        Str255 t{0};
        GetMenuItemText(menu, i, t);
        if (std::string(reinterpret_cast<const char *>(t + 1), t[0]) == text)
            return SInt16(i);
    }
    return 0;
}

bool MailboxPropertiesTest::Visible(SInt16 item) const
{
    ControlRef c = SetTabCtl(dialog_, item);
    return c && IsControlVisible(c);
}

std::vector<MailboxPropertiesTest::Record> MailboxPropertiesTest::ReadMbx()
{
    std::vector<Record> out;
    for (const std::vector<std::string> &f : ReaderLines("mbx_reader.py", MbxPath())) {
        // Eleven single fields and four alias sizes; any other line is reported and skipped before
        // it is indexed.
        if (f.size() != 15) {
            ADD_FAILURE() << "reader line of " << f.size() << " fields";
            continue;
        }
        Record r;
        r.id = UInt16(std::stoul(f[0]));
        r.parent = UInt16(std::stoul(f[1]));
        r.name = Unhex(f[2]);
        // Flags and sent are hexadecimal, the other numbers decimal: a body of 0xE0 arrives as
        // 224.
        r.flags = UInt32(std::stoul(f[3], nullptr, 16));
        r.body = unsigned(std::stoul(f[4]));
        r.account = UInt32(std::stoul(f[5]));
        r.sent = UInt32(std::stoul(f[6], nullptr, 16));
        r.page = unsigned(std::stoul(f[7]));
        r.to = Unhex(f[8]);
        r.cc = Unhex(f[9]);
        r.bcc = Unhex(f[10]);
        for (size_t k = 11; k < 15; k++)
            r.aliases.push_back(unsigned(std::stoul(f[k])));
        out.push_back(r);
    }
    return out;
}

MailboxPropertiesTest::Record MailboxPropertiesTest::RecordOf(UInt16 id)
{
    for (const Record &r : ReadMbx())
        if (r.id == id)
            return r;
    ADD_FAILURE() << "no record of mailbox " << id;
    // The failure does not stop the caller, which goes on with a blank record.
    return Record{};
}

void MailboxPropertiesTest::SaveMbx()
{
    global_mbx->dirty = 1;
    ASSERT_EQ(FleMbxFioWrt(), 0);
}

void MailboxPropertiesTest::SnapMbp(const std::string &name)
{
    Pump();
    dialog_script::snapWindow(GetDialogWindow(dialog_), "settings", name, 12);
}
