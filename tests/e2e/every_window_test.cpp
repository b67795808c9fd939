// The program tried from its very first start as a new user tries it, in
// English: no Internet Config file, so the accounts dialog opens and the
// account is typed there; then a mailbox made in the mailbox window, a
// filter, a signature renamed in place, a listing of the mail on the server,
// checks (one of them cut short by the server going away), a find set saved
// and used again, the preferences changed, a reply sent from a read window
// with a signature, a Japanese message printed to a PDF file, a quit and a
// second start that finds everything as it was left.  Keys first; clicks where no
// key serves, at the places the windows' and dialogs' resources give them on
// the 1280 x 800 screen of the run (each is named where it is used).  The
// screenshots of the steps are kept in "every-window-run" of the build
// (see tests/e2e/e2e_run.h).
//
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include "tests/common/required_tools.h"
#include "tests/e2e/e2e_run.h"

namespace fs = std::filesystem;

namespace {

using Point = std::pair<int, int>;

// The menu bar's titles and the items used (the menus drop below their
// titles, 22 pixels an item, separators 10).
constexpr Point kFileMenu{106, 9}, kSpecialMenu{324, 9};
constexpr Point kListMailOnServer{166, 242};
constexpr Point kMailMenu{196, 9}, kStatus{215, 272}, kMarkAsRead{520, 273};
constexpr Point kSignatures{346, 132}, kFilters{332, 154};

// The accounts dialog, centred: the Servers page's fields, the Receiving
// page's tab and its check box "Delete them after", the account's name.
constexpr Point kAcoAddress{792, 212}, kAcoReceivingTab{772, 157}, kAcoDeleteAfter{590, 327};
constexpr Point kAcoName{520, 458};

// The filter window at its first place: New, the editor's mailbox popup and
// its item "Lists", the check box "Set label" and the label popup with its
// item "Hot" (label 2).
constexpr Point kFilNew{40, 58}, kFilMailbox{482, 314}, kFilLists{470, 382};
constexpr Point kFilSetLabel{407, 339}, kFilLabel{482, 358}, kFilHot{480, 472};

// The signature window at its first place: New and the text pane.
constexpr Point kSigNew{40, 58}, kSigPane{300, 225};

// The find window at its first place: the triangle of the mailbox area, the
// button that searches the checked mailboxes, the field, the set popup with
// its first item (save) and its first set, the rows of the Inbox and
// "Lists" and their check column.
constexpr Point kFndTriangle{20, 97}, kFndChecked{43, 96}, kFndField{170, 64};
constexpr Point kFndSets{100, 122}, kFndSave{150, 124}, kFndFirstSet{110, 231};
constexpr int kFndInboxRow = 157, kFndListsRow = 193, kFndRowName = 80, kFndCheck = 35;

// The read window at its first place: its Reply button in the toolbar of
// text only that the preferences chose (22 pixels high).  The Mail menu's
// Signature item and its submenu's first signature.
constexpr Point kRedReply{113, 57};
constexpr Point kSignatureItem{230, 478}, kFirstSignature{523, 478};

// The preferences dialog, 660 x 500 at the alert position (left 310, top
// 113): the tabs as drawn (their names in the 9-point font, centred over
// the tab control), the Toolbars popup of the General page with its item
// "Text" one row above the chosen "Icons and text", the Tab width field of
// the Composing page (right of its text), the box "Message-ID" of the
// Headers page; on the Keys page the row of Page Setup (the seventeenth, 15
// pixels a row) and the button "Set..."; the key-capture dialog's OK.
constexpr Point kPrrComposing{602, 133}, kPrrHeaders{742, 133}, kPrrKeys{860, 133};
constexpr Point kPrrToolbars{557, 223}, kPrrToolbarsText{540, 201};
constexpr Point kPrrTabWidth{555, 464}, kPrrMessageId{490, 219};
constexpr Point kPrrPageSetupRow{600, 409}, kPrrSet{390, 533};
constexpr Point kKeyOk{754, 354};

const std::string kTyped = "See you at ten.";
const std::string kPassword = "hill pass 7";
const std::string kSignature[] = {"Rea Der, hill walker", "Walks every Sunday"};

class EveryWindow : public E2eRun {
protected:
    void SetUp() override
    {
        REQUIRE_LOCALHOST();  // the SMTP server's name
        REQUIRE_PRESENT(Begin("en_US.UTF-8", "every-window-run"));
        REQUIRE_TOOL("nkf", "compface", "cmp");
        REQUIRE_PYTHON_MODULE("PIL");
        // No Internet Config file: the first start knows no account.
        ASSERT_FALSE(fs::exists(session_->config() + "/internet-config"));
    }

    ProgramSession &S() { return *session_; }
    // A click, held until the screen settles: a button or a row under load
    // sees the press before the release.
    void Click(Point p) { S().press({p}); }
    void Menu(Point title, Point item) { S().press({title, item}); }
    std::string Spool() const { return session_->spool(); }
    std::string PopServer() const
    {
        return PrivateDovecot::Secure().host() + ":" + std::to_string(PrivateDovecot::Secure().port());
    }
    std::string SmtpServer() const { return "localhost:" + std::to_string(sink_->port()); }

    // The Message-IDs python3's poplib finds on the server; none when it
    // cannot log in (the program's session may still hold the mailbox).
    std::vector<std::string> OnServer()
    {
        std::string out;
        if (TestRun({test_common::kSystemPython, E2eScript("every_window_check.py"), "pop",
                     PrivateDovecot::Secure().host(), std::to_string(PrivateDovecot::Secure().port()), user_,
                     kPassword},
                    &out) != 0)
            return {};
        std::vector<std::string> ids;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                ids.push_back(line);
        return ids;
    }
    // Waits for the server to hold `count` messages; what it holds then.
    std::vector<std::string> OnServerWhen(size_t count)
    {
        std::vector<std::string> ids;
        WaitFor([&] { return (ids = OnServer()).size() == count; }, 30);
        return ids;
    }
    // How many of the run's messages the Inbox and "Lists" hold.
    int Stored() { return E2eIdsIn(Mailbox("_Inbox")) + E2eIdsIn(Mailbox("Lists")); }
    // The logins the server has logged so far.
    int Logins()
    {
        const std::string log = ReadAll(PrivateDovecot::Secure().log());
        int n = 0;
        for (size_t at = 0; (at = log.find("Login: user=<" + user_ + ">", at)) != std::string::npos; at++)
            n++;
        return n;
    }
    // The settings as the check printed them, but for the counter of summary
    // ids, which a start may move on.
    static std::string Typed(const std::string &settings)
    {
        std::istringstream in(settings);
        std::string out;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("Mbx next summary id", 0) != 0)
                out += line + "\n";
        return out;
    }
    bool Settings(const std::string &step)
    {
        return Check({"settings", Spool(), PopServer(), user_, kPassword, SmtpServer()}, step,
                     "every_window_check.py");
    }

    void Peers();
    void FirstStart();
    void NewMailbox();
    void Filter();
    void Signature();
    void RemoteListing();
    void Checks();
    void FindSet();
    void Preferences();
    void Reply();
    void Print();
    void QuitAndStartAgain();

    std::vector<std::string> messages_;
    std::set<std::string> deleted_;  // the two-digit numbers of the messages deleted on the server
};

// Thirty messages on the POP3 server of a new user, and an SMTP server.
void EveryWindow::Peers()
{
    messages_ = MadeMail(30, {"--list"});
    ASSERT_FALSE(HasFailure());
    StartPeers("walker", kPassword, messages_);
}

// The first start opens the accounts dialog on one empty account: its
// servers typed (Tab from field to field), the mail left on the server for
// good, the account named, OK.
void EveryWindow::FirstStart()
{
    ASSERT_TRUE(S().start());
    Shot("01-accounts-dialog");
    S().press({kAcoAddress});
    S().type("reader@example.org");
    for (const std::string &field : {std::string("Rea Der"), PopServer(), user_, kPassword, SmtpServer()}) {
        S().key("Tab");
        S().type(field);
    }
        Click(kAcoReceivingTab);
    Click(kAcoDeleteAfter);
    // The name field holds "untitled"; the dialog's fields take no Select
    // All, so the old name is rubbed out.
    Click(kAcoName);  // right of the text: the caret at its end
    for (int i = 0; i < 8; i++)
        S().key("BackSpace");
    S().type("Home");
    ASSERT_TRUE(Step({}, "03-receiving"));
    ASSERT_TRUE(Step({"Return"}, "04-account-made"));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Spool() + "/Aco"); }, 10)) << "OK wrote no Aco";
}

// The mailbox window (Command-L), New Mailbox (Command-Shift-N there): the
// name typed into the field on the new row; Return keeps it and opens the
// mailbox.
void EveryWindow::NewMailbox()
{
    S().key("ctrl+l");
    S().key("ctrl+shift+n");
    ASSERT_TRUE(Step({}, "06-new-mailbox"));
    S().type("Lists");
    ASSERT_TRUE(Step({"Return"}, "07-lists-opened"));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Mailbox("Lists.toc")); }, 10)) << "no table of contents of Lists";
}

// A rule for the list's mail: from walkers@lists.example.org, moved to
// "Lists", label 2.  Closing the window writes "Fil".
void EveryWindow::Filter()
{
    Menu(kSpecialMenu, kFilters);
    ASSERT_TRUE(Step({}, "08-filters"));
    Click(kFilNew);
    S().type("walkers@lists.example.org");
    S().press({kFilMailbox, kFilLists});
    Click(kFilSetLabel);
    S().press({kFilLabel, kFilHot});
    ASSERT_TRUE(Step({}, "09-rule"));
    S().key("ctrl+w");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Spool() + "/Fil"); }, 10)) << "closing the window wrote no Fil";
}

// A first start makes no signature from the still-empty account, so the
// list starts empty: New, its name typed over the one given, its text typed;
// a second new signature given the taken name gets the alert (76) and keeps
// its own.
void EveryWindow::Signature()
{
    Menu(kSpecialMenu, kSignatures);
    ASSERT_TRUE(Step({}, "11-signatures"));
    Click(kSigNew);
    S().type("Walks");
    ASSERT_TRUE(Step({"Return"}, "12-renamed"));
    Click(kSigPane);
    S().key("ctrl+a");
    // "--" would be taken for the end of xdotool's options.
    for (const char *k : {"minus", "minus", "space"})
        S().key(k);
    for (const std::string &line : kSignature) {
        S().key("Return");
        S().type(line);
    }
        Click(kSigNew);
    S().type("Walks");
    ASSERT_TRUE(Step({"Return"}, "14-name-taken"));
    Check({"caution", runDir_ + "/14-name-taken.png"}, "14-name-taken", "every_window_check.py");
    S().key("Return");
    ASSERT_TRUE(Step({"ctrl+w"}, "15-signatures-closed"));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Spool() + "/Sig"); }, 10)) << "closing the window wrote no Sig";
}

// File, List Mail on Server: the first five rows marked to be received (R),
// the next three to be deleted (D), OK.  Five messages arrive, three leave
// the server.
void EveryWindow::RemoteListing()
{
    Menu(kFileMenu, kListMailOnServer);
    ASSERT_TRUE(WaitFor([&] { return Logins() == 1; }, 60)) << "the listing did not log in";
    ASSERT_TRUE(Step({}, "17-listing"));
    // Down selects the last row; the list stops at its first.
    S().key("Down");
    for (int i = 0; i < 29; i++)
        S().key("Up");
    for (int i = 0; i < 4; i++)
        S().key("shift+Down");
    S().key("r");
    S().key("Down");
    for (int i = 0; i < 2; i++)
        S().key("shift+Down");
    S().key("d");
    ASSERT_TRUE(Step({}, "18-marked"));
    S().key("Return");
    ASSERT_TRUE(WaitFor([&] { return Stored() == 5; }, 60)) << Stored() << " messages in the store";
    const std::vector<std::string> left = OnServerWhen(27);
    ASSERT_EQ(left.size(), 27u) << "three messages deleted on the server";
    for (int i = 1; i <= 30; i++) {
        char id[32];
        std::snprintf(id, sizeof id, "<%02d.e2e@example.org>", i);
        if (std::find(left.begin(), left.end(), id) == left.end())
            deleted_.insert(std::string(id + 1, 2));
    }
    ASSERT_TRUE(Step({}, "19-listing-done"));
}

// A check (Command-M) that the server cuts short: its master stopped once
// the check has logged in.  The error shows, the program goes on; with the
// server back, the next check fetches the rest and nothing twice.
void EveryWindow::Checks()
{
    const int logins = Logins();
    S().key("ctrl+m");
    ASSERT_TRUE(WaitFor([&] { return Logins() > logins; }, 60)) << "the check did not log in";
    PrivateDovecot::Secure().Crash();
    ASSERT_TRUE(Step({}, "20-server-gone"));
    Check({"caution", runDir_ + "/20-server-gone.png"}, "20-server-gone", "every_window_check.py");
    ASSERT_TRUE(S().running());
    ASSERT_TRUE(Step({"Return"}, "21-error-dismissed"));
    ASSERT_TRUE(PrivateDovecot::Secure().Resume()) << "the server did not start again";
    S().key("ctrl+m");
    ASSERT_TRUE(WaitFor([&] { return Stored() >= 27; }, 90)) << Stored() << " messages in the store";
    // A moment for a message fetched twice to arrive too.
    ASSERT_TRUE(Step({}, "22-checked"));
    EXPECT_EQ(Stored(), 27) << "a message fetched twice";
    EXPECT_EQ(OnServerWhen(27).size(), 27u) << "kept on the server";
}

// The find window (Command-Shift-F): the Inbox and "Lists" checked and saved
// as the set "Walk mail"; the window closed and opened again, the set chosen
// again, a word looked for.
void EveryWindow::FindSet()
{
    ASSERT_TRUE(Step({"ctrl+shift+f"}, "23-find"));
    Click(kFndTriangle);
    Click(kFndChecked);
    for (int row : {kFndInboxRow, kFndListsRow}) {
        Click({kFndRowName, row});
        Click({kFndCheck, row});
    }
        S().press({kFndSets, kFndSave});
    S().type("Walk mail");
        ASSERT_TRUE(Step({"Return", "ctrl+w"}, "26-find-closed"));
    ASSERT_TRUE(Step({"ctrl+shift+f"}, "27-find-again"));
    S().press({kFndSets, kFndFirstSet});
    Click(kFndField);
    S().type("walk");
    ASSERT_TRUE(Step({}, "28-set-restored"));
    ASSERT_TRUE(Step({"Return"}, "29-found"));
    // The Found window's rows, all of them marked read (Mail, Status, Mark as
    // Read): the marks reach the tables of contents, which the check reads.
    S().key("ctrl+a");
    S().press({kMailMenu, kStatus, kMarkAsRead});
    ASSERT_TRUE(Step({}, "30-found-read"));
}

// The preferences dialog (Command-,): toolbars with text only, the
// Message-ID among the headers shown, a tab width of 8, and Command-8 for
// Page Setup, which has no shortcut of its own, given in the key-capture dialog with
// the keys held down while OK is clicked (the dialog reads the keys held,
// not typed ones).  OK writes "Pfs" at once.
void EveryWindow::Preferences()
{
    const fs::file_time_type before =
        fs::exists(Spool() + "/Pfs") ? fs::last_write_time(Spool() + "/Pfs") : fs::file_time_type::min();
    ASSERT_TRUE(Step({"ctrl+comma"}, "31-preferences"));
    S().press({kPrrToolbars, kPrrToolbarsText});
    Click(kPrrComposing);
    Click(kPrrTabWidth);
    for (int i = 0; i < 3; i++)
        S().key("BackSpace");
    S().type("8");
    ASSERT_TRUE(Step({}, "32-tab-width"));
    Click(kPrrHeaders);
    Click(kPrrMessageId);
    ASSERT_TRUE(Step({}, "33-headers"));
    Click(kPrrKeys);
    Click(kPrrPageSetupRow);
    ASSERT_TRUE(Step({}, "34-keys"));
    Click(kPrrSet);
    ASSERT_TRUE(Step({}, "35-key-capture"));
    S().run({"/usr/bin/xdotool", "keydown", "ctrl+8"});
    ASSERT_TRUE(Step({}, "36-key-held"));
    Click(kKeyOk);
    S().run({"/usr/bin/xdotool", "keyup", "ctrl+8"});
    ASSERT_TRUE(Step({}, "37-key-set"));
    ASSERT_TRUE(Step({"Return"}, "38-preferences-kept"));
    const std::string pfs = Spool() + "/Pfs";
    ASSERT_TRUE(WaitFor([&] { return fs::exists(pfs) && fs::last_write_time(pfs) != before; }, 10))
        << "OK wrote no Pfs";
}

// The English message of the Inbox's first row opened, answered with the
// read window's Reply button, a line typed, the signature "Walks" chosen
// through Mail, Signature, Send Now (Command-G).
void EveryWindow::Reply()
{
    ASSERT_EQ(deleted_.count("01"), 0u) << "the English message was deleted on the server";
    ASSERT_TRUE(Step({"ctrl+i"}, "41-inbox"));
    S().key("Down");
    for (int i = 0; i < 30; i++)
        S().key("Up");
    ASSERT_TRUE(Step({"Return"}, "42-read"));
    Click(kRedReply);
    ASSERT_TRUE(Step({}, "43-reply"));
    // The line typed where the caret stands, above the quote.
    S().type(kTyped);
    S().key("Return");
    S().press({kMailMenu, kSignatureItem, kFirstSignature});
    ASSERT_TRUE(Step({}, "44-typed"));
    S().key("ctrl+g");
    const bool arrived = WaitFor([&] { return !sink_->Messages().empty(); }, 60);
    ASSERT_TRUE(Step({}, "45-sent"));
    ASSERT_TRUE(arrived) << "nothing reached the SMTP server";
    const std::vector<SinkMessage> sent = sink_->Messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, std::vector<std::string>{"alice@example.org"});
    WriteAll(runDir_ + "/sent.eml", sent[0].data);
    Check({"reply", runDir_ + "/sent.eml", mailDir_ + "/01.eml", kTyped, kSignature[0], kSignature[1]}, "45-reply",
          "every_window_check.py");
    ASSERT_TRUE(Step({"ctrl+w"}, "46-read-closed"));
}

// The Japanese message of the Inbox's third row (03, ISO-2022-JP) opened
// and printed (Command-P): the Page Setup dialog that the first print of a
// run shows, then the Print dialog, both kept with Return.  With no printer
// command on the PATH the Print dialog prints to a PDF file, whose place the
// save dialog asks (kept with Return: the subject's name, in the folder the
// file dialogs last showed, the home folder at first); a note then says where
// it went, and Return closes it.
void EveryWindow::Print()
{
    ASSERT_EQ(deleted_.count("03"), 0u) << "the Japanese message was deleted on the server";
    const fs::path home = fs::path(S().other()).parent_path() / "home";
    ASSERT_TRUE(Step({"ctrl+i"}, "51-inbox"));
    S().key("Down");
    for (int i = 0; i < 30; i++)
        S().key("Up");
    for (const char *k : {"Down", "Down"})
        S().key(k);
    ASSERT_TRUE(Step({"Return"}, "52-japanese"));
    ASSERT_TRUE(Step({"ctrl+p"}, "53-page-setup"));
    ASSERT_TRUE(Step({"Return"}, "54-print"));
    ASSERT_TRUE(Step({"Return"}, "54-save-pdf"));
    S().key("Return");
    std::string pdf;
    ASSERT_TRUE(WaitFor(
        [&] {
            std::error_code ec;
            for (const auto &e : fs::recursive_directory_iterator(home, ec))
                if (e.path().extension() == ".pdf" && e.file_size(ec) > 0)
                    pdf = e.path().string();
            return !pdf.empty();
        },
        30))
        << "no PDF file under the home folder";
    ASSERT_TRUE(Step({}, "55-printed"));
    fs::copy_file(pdf, runDir_ + "/printed.pdf", fs::copy_options::overwrite_existing);
    Check({"print", pdf, mailDir_ + "/03.eml"}, "55-print", "every_window_check.py");
    ASSERT_TRUE(Step({"Return"}, "55-note-closed"));
    ASSERT_TRUE(Step({"ctrl+w"}, "56-read-closed"));
}

// Command-Q, then a second start: no alert, the windows open at the quit
// again with toolbars of text only, the new shortcut (Command-8) opens the
// Page Setup dialog; then a second Command-Q.
void EveryWindow::QuitAndStartAgain()
{
    Shot("60-before-quit");
    const std::string before = S().other() + "/before";
    CopyStore(before);
    ASSERT_EQ(S().quitByCommandQ(), 0);
    ASSERT_TRUE(Settings("61-settings"));
    const std::string firstSettings = ReadAll(runDir_ + "/61-settings.txt");
    std::vector<std::string> args{"store", Spool(), mailDir_};
    args.insert(args.end(), deleted_.begin(), deleted_.end());
    Check(args, "61-store", "every_window_check.py");
    // Read besides the Found rows: the message answered and the one printed.
    Check({"found", Spool(), mailDir_, "walk", "01", "03"}, "61-found", "every_window_check.py");
    const Kept first = Keep();

    ASSERT_TRUE(S().start());
    Shot("62-started-again");
    Check({"calm", runDir_ + "/62-started-again.png"}, "62-started-again", "every_window_check.py");
    ExpectStoreKept(before);
    ASSERT_TRUE(Step({"ctrl+8"}, "63-page-setup-by-shortcut"));
    EXPECT_GT(E2eChangedPixels(runDir_ + "/62-started-again.png", runDir_ + "/63-page-setup-by-shortcut.png"), 20000u)
        << "Command-8 showed no Page Setup dialog";
    ASSERT_TRUE(Step({"Escape"}, "64-page-setup-cancelled"));
    ASSERT_EQ(S().quitByCommandQ(), 0);
    ASSERT_TRUE(Settings("65-settings"));
    EXPECT_EQ(Typed(ReadAll(runDir_ + "/65-settings.txt")), Typed(firstSettings));
    const Kept second = Keep();
    // The Found window is not brought back (its rows were the search's).
    std::vector<std::string> reopened = first.windows;
    std::erase_if(reopened, [](const std::string &w) { return w.ends_with(" fff8"); });
    for (size_t i = 0; i < reopened.size(); i++)
        reopened[i] = std::to_string(i + 1) + reopened[i].substr(reopened[i].find(' '));
    EXPECT_EQ(second.windows, reopened) << "the windows open at the quit reopened";
    EXPECT_EQ(second.inbox, first.inbox);

    // The password in no output of the program's and no file of the store
    // but "Aco", where it is scrambled.
    EXPECT_EQ(S().errors().find(kPassword), std::string::npos) << "the password on stderr";
    for (const auto &[name, bytes] : FolderFiles(S().config(), {}))
        EXPECT_EQ(bytes.find(kPassword), std::string::npos) << "the password in " << name;
    for (const auto &[name, bytes] : FolderFiles(runDir_, {}))
        EXPECT_EQ(bytes.find(kPassword), std::string::npos) << "the password in " << name;
}

#define STEP(call)                \
    do {                          \
        call;                     \
        if (HasFatalFailure())    \
            return;               \
    } while (0)

TEST_F(EveryWindow, ANewUserThroughEveryWindowAndBack)
{
    STEP(Peers());
    STEP(FirstStart());
    STEP(NewMailbox());
    STEP(Filter());
    STEP(Signature());
    STEP(RemoteListing());
    STEP(Checks());
    STEP(FindSet());
    STEP(Preferences());
    STEP(Reply());
    STEP(Print());
    STEP(QuitAndStartAgain());
}

}  // namespace
