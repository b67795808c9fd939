// Every word the program shows fits the control that shows it, in each of
// the three set-ups (English, Japanese, German): every dialog and alert the
// resources hold (each in the set-up's language, or in English where the
// set-up has none of its own, as the program chooses them), the file
// dialogs, Preferences with all its pages, and the windows: In and Draft
// with their toolbars, Filters with a rule, Find, Nicknames and Signatures.
// Each control's texts are measured in the font it is drawn in and compared
// with the room its kind gives them; each control shown stands inside its
// window.  The toolbars show what Preferences says (icons and text) at the
// windows' first size.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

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
        // No parameter texts left from another test's alert.
        static const unsigned char kEmpty[] = {0};
        ParamText(kEmpty, kEmpty, kEmpty, kEmpty);
    }
    void TearDown() override
    {
        NavSetDialogShownProc(nullptr);
        NavSetLanguageBase(0);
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

INSTANTIATE_TEST_SUITE_P(SetUps, WordsFit, ::testing::Values(UInt16(0), UInt16(1000), UInt16(2000)),
                         [](const ::testing::TestParamInfo<UInt16> &info) { return std::string(Name(info.param)); });

}  // namespace
