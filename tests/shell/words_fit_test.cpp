// Every word the program shows fits the control that shows it, in each of
// the three set-ups (English, Japanese, German): every dialog and alert the
// resources hold (each in the set-up's language, or in English where the
// set-up has none of its own, as the program chooses them), the file
// dialogs, Preferences with all its pages, the windows: In and Draft with
// their toolbars, Filters with a rule, Find, Nicknames and Signatures; the
// Accounts dialog and Mailbox Properties with each page, About, the key
// capture prompt, the colour picker and the progress windows of the jobs
// with their status lines.
// Each control's texts are measured in the font it is drawn in and compared
// with the room its kind gives them; each control shown stands inside its
// window.  The toolbars show what Preferences says (icons and text) at the
// windows' first size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/dialogs/color_picker.h"
#include "settings_dialogs/about_window.h"
#include "settings_dialogs/accounts_dialog.h"
#include "settings_dialogs/key_capture.h"
#include "settings_dialogs/mailbox_properties.h"
#include "settings_dialogs/tabbed_dialog.h"
#include "shell/modal_dialogs.h"
#include "shell/progress_window.h"
#include "store/accounts.h"
#include "tests/common/iconv_text.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_window_events.h"
#include "folder_windows/folder_windows.h"
#include "platform/controls/control_record.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/navigation.h"
#include "platform/menus/menus.h"
#include "platform/resources/resources.h"
#include "platform/system/script.h"
#include "settings_dialogs/preferences_dialog.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/tool_window_hooks.h"
#include "shell/window_globals.h"
#include "shell/window_stand_ins.h"
#include "store/filters.h"
#include "store/mailboxes.h"
#include "store/spool_folder.h"
#include "store/tables_of_contents.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"
#include "tests/shell/words_fit.h"
#include "views/custom_control.h"

namespace wl = window_loop;

namespace {

const char *Name(UInt16 base) { return base == 1000 ? "Japanese" : base == 2000 ? "German" : "English"; }

class WordsFit : public ::testing::TestWithParam<UInt16> {
protected:
    void SetUp() override
    {
        wl::freshStore();
        if (HasFatalFailure())
            return;
        FntInt();  // the program's fonts: rows and bars get their heights
        base_ = GetParam();
        global_gen->lng_base = base_;
        SetSystemLanguage(base_ == 1000 ? langJapanese : base_ == 2000 ? langGerman : langEnglish);
        NavSetLanguageBase(SInt16(base_));
        ColorPickerSetLanguageBase(SInt16(base_));
        // No parameter texts left from another test's alert.
        static const unsigned char kEmpty[] = {0};
        ParamText(kEmpty, kEmpty, kEmpty, kEmpty);
    }
    void TearDown() override
    {
        NavSetDialogShownProc(nullptr);
        NavSetLanguageBase(0);
        ColorPickerSetLanguageBase(0);
        wl::clear();
        MenusResetForTesting();
        global_gen->lng_base = 0;
        ResetSystemLanguageFromLocale();
    }
public:
    void Check(WindowRef window, const std::string &where)
    {
        const std::vector<std::string> faults = words_fit::Faults(window, std::string(Name(base_)) + " " + where);
        faults_.insert(faults_.end(), faults.begin(), faults.end());
    }
protected:
    UInt16 base_ = 0;
    std::vector<std::string> faults_;
};

// The ids of a resource type the file holds.
std::set<SInt16> Ids(ResType type)
{
    std::set<SInt16> ids;
    for (SInt16 i = 1; i <= CountResources(type); i++)
        if (Handle h = GetIndResource(type, i)) {
            SInt16 id = 0;
            ResType t;
            Str255 name;
            GetResInfo(h, &id, &t, name);
            ids.insert(id);
        }
    return ids;
}

std::string Number(ResType type, SInt16 id)
{
    char code[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
    return std::string(code) + " " + std::to_string(id);
}

TEST_P(WordsFit, EveryDialogAndAlertOfTheResources)
{
    for (ResType type : {FOUR_CHAR_CODE("DLOG"), FOUR_CHAR_CODE("ALRT")}) {
        const std::set<SInt16> ids = Ids(type);
        ASSERT_FALSE(ids.empty());
        std::set<SInt16> shown;
        for (SInt16 id : ids) {
            // The set-up's own, else the English one, as the program picks.
            const SInt16 own = SInt16(id % 1000 + base_);
            shown.insert(id >= 1000 || !ids.count(own) ? (id < 1000 ? id : SInt16(-1)) : own);
        }
        shown.erase(-1);
        for (SInt16 id : ids)
            if (id >= 1000 && id / 1000 * 1000 == base_)
                shown.insert(id);
        for (SInt16 id : shown) {
            DialogRef d = nullptr;
            if (type == FOUR_CHAR_CODE("DLOG")) {
                d = GetNewDialog(id, nullptr, reinterpret_cast<WindowRef>(-1));
            } else {
                Handle alert = GetResource(type, id);
                ASSERT_NE(alert, nullptr);
                ASSERT_GE(GetHandleSize(alert), 10);
                const UInt8 *p = reinterpret_cast<const UInt8 *>(*alert);
                auto be16 = [&](int at) { return SInt16(UInt16(p[at] << 8 | p[at + 1])); };
                const Rect r{be16(0), be16(2), be16(4), be16(6)};
                Handle items = GetResource(FOUR_CHAR_CODE("DITL"), be16(8));
                ASSERT_NE(items, nullptr) << Number(type, id);
                ASSERT_EQ(HandToHand(&items), noErr);
                d = NewDialog(nullptr, &r, reinterpret_cast<ConstStr255Param>("\0"), false, dBoxProc,
                              reinterpret_cast<WindowRef>(-1), false, 0, items);
                DisposeHandle(items);  // the dialog keeps a copy
            }
            ASSERT_NE(d, nullptr) << Number(type, id);
            Check(GetDialogWindow(d), Number(type, id));
            DisposeDialog(d);
        }
    }
    EXPECT_TRUE(faults_.empty()) << words_fit::Told(faults_);
}

// The file dialogs as Save As, Open and the PDF file of Print show them:
// each is checked once up and then cancelled.
TEST_P(WordsFit, TheFileDialogs)
{
    static WordsFit *self;
    static int kinds;
    self = this;
    kinds = 0;
    NavSetDialogShownProc([](DialogRef dialog, int kind) {
        self->Check(GetDialogWindow(dialog), "file dialog " + std::to_string(kind));
        kinds |= 1 << kind;
        host_script::key(0x35, 0x1B);  // Escape
    });
    NavDialogOptions options;
    ASSERT_EQ(NavGetDefaultDialogOptions(&options), noErr);
    std::memcpy(options.savedFileName, "\x0Btovano.pdf", 12);
    NavReplyRecord reply;
    EXPECT_EQ(NavPutFile(nullptr, &reply, &options, nullptr, FOUR_CHAR_CODE("PDF "), FOUR_CHAR_CODE("prvw"), nullptr),
              userCanceledErr);
    EXPECT_EQ(NavGetFile(nullptr, &reply, &options, nullptr, nullptr, nullptr, nullptr, nullptr), userCanceledErr);
    EXPECT_EQ(NavChooseFile(nullptr, &reply, &options, nullptr, nullptr, nullptr, nullptr, nullptr), userCanceledErr);
    NavAskSaveChangesResult answer = 0;
    EXPECT_EQ(NavAskSaveChanges(&options, kNavSaveChangesClosingDocument, &answer, nullptr, nullptr), noErr);
    EXPECT_EQ(kinds, 0b1111) << "choose, open, save and the save question came up";
    EXPECT_TRUE(faults_.empty()) << words_fit::Told(faults_);
}

TEST_P(WordsFit, PreferencesWithEveryPage)
{
    DlgPrrNew();
    DialogRef d = DlgPrrGet();
    ASSERT_NE(d, nullptr);
    wl::run(6);
    Check(GetDialogWindow(d), "Preferences");
    DlgPrrCls(d, false);
    EXPECT_TRUE(faults_.empty()) << words_fit::Told(faults_);
}

// The windows at their first size (In and Draft 460 pixels wide, as a new
// mailbox's window in the list font); the toolbars of In and Draft show
// icons and text, as a new store's preferences say.
TEST_P(WordsFit, TheWindowsAndTheirToolbars)
{
    global_fle->spool_ready = 1;
    WinBasPrf().tbr_style = 0x83;  // icons and text, a new store's choice
    for (UInt16 id : {kMbxIdnInbox, kMbxIdnDraft}) {
        WindowRef w = WinFolOpn(FleMbxFndBid(id, nullptr, nullptr), true);
        ASSERT_NE(w, nullptr);
        // The size a new mailbox's window first has (63 characters of the
        // list font), whatever place another test left.
        MoveWindow(w, 9, 47, true);
        SizeWindow(w, 460, 320, true);
        WinFolPgw(w);
        wl::run(6);
        Check(w, id == kMbxIdnInbox ? "In window" : "Draft window");
        const WinFolRfc *fol = WinFolGet(w);
        for (SInt16 c = kFolCtlNew; c <= kFolCtlJst; c++) {
            ControlRef button = fol->ctl[c];
            PavCtlErf *look = button ? PavCtlErfGet(button) : nullptr;
            if (!look || !IsControlVisible(button))
                continue;
            Str255 title;
            GetControlTitle(button, title);
            if (title[0]) {
                EXPECT_TRUE((look->flags & kPavFlgTtl) && (look->flags & kPavFlgTtlBlw))
                    << Name(base_) << " " << (id == kMbxIdnInbox ? "In" : "Draft") << " toolbar button " << c
                    << " shows its icon without its words";
            }
        }
    }
    Fil *rule = FleFilNew();
    ASSERT_NE(rule, nullptr);
    rule->pat1[0] = 4;
    std::memcpy(rule->pat1 + 1, "spam", 4);
    ASSERT_EQ(PavLstCat(global_fil->list, rule, 0), 0);
    WinFilOpn();
    WinFndOpn();
    WinNicHokOpn();
    WinSigOpn();
    wl::run(10);
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        if (WinGetKnd(w) != kWinKndFol)
            Check(w, "window " + std::to_string(WinGetKnd(w)));
    // Every choice of the Filters editor's popups (headers, matches,
    // combinations, mailboxes, labels), each shown in turn.
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w)) {
        WindowControls *controls = WinGetKnd(w) == kWinKndFil ? CRWindow(w, false) : nullptr;
        for (ControlRef c : controls ? controls->all : std::vector<ControlRef>{}) {
            MenuRef menu = GetControlPopupMenuHandle(c);
            if (c->kind != ControlKind::popupButton || !menu)
                continue;
            const SInt16 was = GetControlValue(c), most = GetControlMaximum(c);
            SetControlMaximum(c, 32767);
            for (SInt16 item = 1; item <= CountMenuItems(menu); item++) {
                SetControlValue(c, item);
                Check(w, "Filters, popup item " + std::to_string(item));
            }
            SetControlMaximum(c, most);
            SetControlValue(c, was);
        }
    }
    EXPECT_TRUE(faults_.empty()) << words_fit::Told(faults_);
    wl::clear();
    PavLstFre(global_fil->list, FleFilFreLstEmt, 1);
}

// Each page of a tabbed dialog shown in turn, as a click on its tab shows it
// (the dialog's own hit routine told of the tab), and checked.
void EveryPage(WordsFit *test, DialogRef dialog, SInt16 tabItem, void (*hit)(DialogRef, DialogItemIndex),
               const std::string &name)
{
    ControlRef tab = SetTabCtl(dialog, tabItem);
    ASSERT_NE(tab, nullptr) << name;
    const SInt16 pages = GetControlMaximum(tab);
    ASSERT_GE(pages, 2) << name;
    for (SInt16 page = 1; page <= pages; page++) {
        SetControlValue(tab, page);
        hit(dialog, tabItem);
        wl::run(3);
        test->Check(GetDialogWindow(dialog), name + " page " + std::to_string(page));
    }
}

// The longest item of the menus of the menu bar in the set-up (menus 400 to
// 406 plus the language base): the command the key capture prompt names.
std::string LongestCommand(UInt16 base)
{
    std::string longest;
    SInt16 widest = -1;
    for (SInt16 id = 400; id <= 406; id++) {
        MenuRef menu = GetMenu(SInt16(id + base));
        if (!menu)
            continue;
        for (MenuItemIndex i = 1; i <= CountMenuItems(menu); i++) {
            Str255 text;
            GetMenuItemText(menu, i, text);
            const SInt16 w = StringWidth(text);
            if (text[0] && text[1] != '-' && w > widest) {
                widest = w;
                longest.assign(reinterpret_cast<const char *>(text + 1), text[0]);
            }
        }
        DisposeMenu(menu);
    }
    return longest;
}

// The settings dialogs and what comes up from them and from the jobs: the
// Accounts dialog and Mailbox Properties with each of their pages, About,
// the key capture prompt naming the longest command of the set-up's menus,
// the colour picker, and the progress window of every job with each status
// line its job shows (the counter beside it as long as a job's).
TEST_P(WordsFit, SettingsPromptsAndProgressWindows)
{
    global_fle->spool_ready = 1;
    // Accounts, with an account for its pages to show.
    Aco *aco = FleAcoNew(kTrue);
    ASSERT_NE(aco, nullptr);
    std::free(aco->txt[kAcoTxtNam]);
    aco->txt[kAcoTxtNam] = strdup("Home");
    ASSERT_EQ(PavLstCat(global_aco->accounts, aco, 0), 0);
    DlgAcoNew();
    wl::run(6);
    DialogRef accounts = DlgAcoGet();
    ASSERT_NE(accounts, nullptr);
    EveryPage(this, accounts, kDlgAcoTab, DlgAcoHit, "Accounts");
    DlgAcoHit(accounts, kDlgAcoCnl);
    wl::run(4);
    EXPECT_EQ(DlgAcoGet(), nullptr);
    // Mailbox Properties of In.
    DialogRef properties = DlgMbpNew(FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr));
    ASSERT_NE(properties, nullptr);
    wl::run(6);
    EveryPage(this, properties, kDlgMbpTab, DlgMbpHit, "Mailbox Properties");
    DlgMbpCls(properties, false);
    wl::run(4);
    // About: its controls, and the version line (application font, 9
    // points, from x 230) ends inside the window.
    WindowRef about = WinAbtNew();
    ASSERT_NE(about, nullptr);
    wl::run(4);
    Check(about, "About");
    {
        SetPortWindowPort(about);
        TextFont(applFont);
        TextSize(9);
        Handle vers = GetResource(FOUR_CHAR_CODE("vers"), 1);
        ASSERT_NE(vers, nullptr);
        const SInt16 version = StringWidth(reinterpret_cast<ConstStr255Param>(*vers + 6));
        const std::string system = WinAbtSysTxt();
        const SInt16 end = SInt16(230 + version + 4 + TextWidth(system.data(), 0, SInt16(system.size())));
        Rect port;
        GetWindowPortBounds(about, &port);
        EXPECT_LE(end, port.right) << "About's version line \"" << system << "\" runs past the window";
    }
    WinAbtCls(about);
    wl::run(2);
    // The key capture prompt, named by the longest command, cancelled once
    // it is up.
    static WordsFit *self;
    self = this;
    static int prompts;
    prompts = 0;
    DlgShnSet([](DialogRef dialog, SInt16 id) {
        if (id != kDlgKeyDlg)
            return;
        prompts++;
        self->Check(GetDialogWindow(dialog), "key capture");
        Rect cancel;
        DialogItemType type;
        Handle h;
        GetDialogItem(dialog, kDlgKeyCnl, &type, &h, &cancel);
        SetPortDialogPort(dialog);
        Point p{SInt16((cancel.top + cancel.bottom) / 2), SInt16((cancel.left + cancel.right) / 2)};
        LocalToGlobal(&p);
        host_script::click(p);
    });
    const std::string command = LongestCommand(base_);
    ASSERT_FALSE(command.empty());
    Str255 name;
    name[0] = UInt8(command.size());
    std::memcpy(name + 1, command.data(), command.size());
    SInt32 chr = 'O', mod = 0x100, gly = 0;
    EXPECT_EQ(DlgKey(name, &chr, &mod, &gly), 0);
    DlgShnSet(nullptr);
    EXPECT_EQ(prompts, 1) << "the key capture prompt came up";
    // The colour picker, cancelled once it is up.
    static int pickers;
    pickers = 0;
    ColorPickerSetShownProc([](DialogRef dialog) {
        pickers++;
        self->Check(GetDialogWindow(dialog), "colour picker");
        host_script::key(0x35, 0x1B);  // Escape
    });
    const RGBColor red{0xFFFF, 0, 0};
    RGBColor chosen{};
    EXPECT_FALSE(GetColor(Point{80, 80}, reinterpret_cast<ConstStr255Param>("\0"), &red, &chosen));
    ColorPickerSetShownProc(nullptr);
    EXPECT_EQ(pickers, 1) << "the colour picker came up";
    // The progress windows: every job's, with each status line it shows.
    const struct {
        UInt32 mode, layout;
        std::vector<SInt16> lines;
    } jobs[] = {
        {kPgsModRcv, kPgsLayNet, {1, 2, 3, 31, 32, 33, 35, 36, 37, 39, 53}},
        {kPgsModRmt, kPgsLayNet, {1, 38}},
        {kPgsModSnd, kPgsLayStd, {1, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 53}},
        {kPgsModQfl, kPgsLayStd, {22}},
        {kPgsModInc, kPgsLayStd, {21}},
        {kPgsModImp, kPgsLayStd, {20}},
        {kPgsModDrf, kPgsLayStd, {28}},
        {kPgsModEmp, kPgsLayStd, {25}},
        {kPgsModSva, kPgsLayStd, {27}},
        {kPgsModTra, kPgsLayStd, {23}},
        {kPgsModTrf, kPgsLayStd, {24}},
        {kPgsModGar, kPgsLayStd, {26}},
        {kPgsModReb, kPgsLayStd, {29}},
        {kPgsModFnd, kPgsLayStd, {30}},
    };
    // A file's or mailbox's name after the lines that take one.
    static const unsigned char kName[] = "\x0Cnotes 12.txt";
    for (const auto &job : jobs) {
        WindowRef w = WinPgsNew(job.mode, job.layout, 0);
        ASSERT_NE(w, nullptr);
        wl::run(2);
        const std::string where = "progress " + std::to_string(job.mode);
        Check(w, where);
        WinPgsRfc *p = WinPgsRfcGet(w);
        // The status line as the window draws it: application font, 12 points.
        SetPortWindowPort(w);
        TextFont(applFont);
        TextSize(12);
        const SInt16 counter = StringWidth(reinterpret_cast<ConstStr255Param>("\x0B" "999 / 9999"));
        for (SInt16 line : job.lines) {
            const bool named = line == 20 || line == 21 || line == 29 || line == 50;
            WinPgsTxtSetIdx(w, line, named ? kName : nullptr);
            Str255 status;
            WinBasStrGet(status, kPgsStrLst, line);
            EXPECT_GT(status[0], 0) << where << ": status line " << line << " says nothing";
            const SInt16 width = SInt16(StringWidth(status) + (named ? StringWidth(kName) : 0));
            const SInt16 room = SInt16(p->statusRect.right - p->statusRect.left - counter - 4);
            if (width > room)
                faults_.push_back(where + ": status line " + std::to_string(line) + " \"" +
                                  test_common::Iconv(std::string(reinterpret_cast<const char *>(status + 1), status[0]),
                                                     "UTF-8", base_ == 1000 ? "CP932" : "MACINTOSH") +
                                  "\" needs " + std::to_string(width) + " pixels, has " + std::to_string(room));
        }
        WinPgsCls(w);
        wl::run(2);
    }
    EXPECT_TRUE(faults_.empty()) << words_fit::Told(faults_);
}

INSTANTIATE_TEST_SUITE_P(SetUps, WordsFit, ::testing::Values(UInt16(0), UInt16(1000), UInt16(2000)),
                         [](const ::testing::TestParamInfo<UInt16> &info) { return std::string(Name(info.param)); });

}  // namespace
