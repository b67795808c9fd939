// Making, renaming, labelling and deleting mailboxes through the window with
// posted clicks and keys.  After each step the files of the "Mailbox" folder
// are listed: the edited mailbox's files follow it and every other file keeps
// its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "folder_windows/folder_windows.h"
#include "mailbox_windows/mailbox_commands.h"
#include "mailbox_windows/mailbox_name_field.h"
#include "mailbox_windows/mailbox_rows.h"
#include "mailbox_windows/mailbox_selection.h"
#include "platform/host/headless_driver.h"
#include "platform/host/key_codes.h"
#include "platform/menus/menu_drawing.h"
#include "platform/menus/menu_model.h"
#include "platform/menus/menus.h"
#include "platform/scrap/scrap.h"
#include "platform/system/script.h"
#include "settings_dialogs/mailbox_properties.h"
#include "shell/dialog_stand_ins.h"
#include "shell/event_loop.h"
#include "shell/global_records.h"
#include "shell/information_dialogs.h"
#include "shell/menu_adjust.h"
#include "shell/menu_bar.h"
#include "shell/menu_items.h"
#include "shell/menu_commands.h"
#include "shell/modal_dialogs.h"
#include "shell/progress_window.h"
#include "shell/window_globals.h"
#include "shell/window_hooks.h"
#include "store/filters.h"
#include "store/mailbox_file.h"
#include "store/message_files.h"
#include "store/toc_loading.h"
#include "store/spool_folder.h"
#include "store/toc_files.h"
#include "store/toc_lookups.h"
#include "tests/common/field_keys.h"
#include "tests/common/iconv_text.h"
#include "tests/common/run_tool.h"
#include "tests/mailbox_windows/mailbox_window_fixture.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"

namespace hs = host_script;

namespace {

std::string Name(const Mbx *mbx)
{
    return mbx ? std::string(reinterpret_cast<const char *>(mbx->name + 1), mbx->name[0]) : "";
}

long Beeps() { return HostHeadless()->beepCount(); }

bool RunJobs()
{
    for (int i = 0; i < 600 && WinPgsOpnCnt() > 0; i++)
        window_loop::run(1);
    return WinPgsOpnCnt() == 0;
}

}  // namespace

class MailboxEditing : public MailboxWindowTest {
protected:
    void SetUp() override
    {
        MailboxWindowTest::SetUp();
        window_loop::tables();
        work_ = Filled("Work", 2);
        home_ = Filled("Home", 1);
        w_ = Window();
        SizeWindow(w_, 240, 26 + 9 * WinGetHgt(w_), true);
        WinMbxRsz(w_);
        Pump();
        DlgInfRptClr();
    }
    void TearDown() override
    {
        DlgShnSet(nullptr);
        MailboxWindowTest::TearDown();
    }
    // A user mailbox holding `messages` messages, both files written.
    Mbx *Filled(const char *name, int messages)
    {
        Mbx *mbx = Add(name);
        Toc *toc = FleTocFndBid(mbx);
        for (int i = 0; i < messages; i++) {
            TocSmr *smr = FleTocSmrNew(true);
            const std::string head = "Subject: " + std::string(name) + " " + std::to_string(i) + "\r";
            EXPECT_EQ(FleMsgCat(toc, smr, head.data(), UInt32(head.size()), "body\r", 5), 0);
            EXPECT_EQ(FleTocSmrLnkAll(toc, smr, 0), 0);
        }
        EXPECT_EQ(FleTocFioWrt(toc), 0);
        return mbx;
    }
    static std::string Dir()
    {
        FSSpec spec;
        char path[1024];
        if (FSMakeFSSpec(global_fle->vRefNum, global_fle->dirMailbox, nullptr, &spec) != noErr ||
            FSSpecToPath(&spec, path, sizeof path) != noErr)
            return "";
        return path;
    }
    // The files of the Mailbox folder (the sidecars aside) with their bytes.
    static std::map<std::string, std::string> Files()
    {
        std::map<std::string, std::string> files;
        for (const auto &entry : std::filesystem::directory_iterator(Dir())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("._", 0) == 0 || !entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[name] = bytes.str();
        }
        return files;
    }
    // `ls -b` of the folder, names joined by blanks.
    static std::string Listing()
    {
        std::string out;
        int status = 0;
        EXPECT_TRUE(test_common::RunTool({"ls", "-b", Dir()}, "", &out, &status));
        for (char &c : out)
            if (c == '\n')
                c = ' ';
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        return out;
    }
    SInt32 RowOf(const Mbx *mbx) { return SInt32(FleMbxFndRowBid(mbx->id)); }
    // A click on the row's name, then the delay: the field opens.
    void OpenField(SInt32 row)
    {
        Click(NameOf(row));
        now += 61;
        Pump();
        ASSERT_EQ(Rfc()->tedRen, 1);
    }
    void Type(const std::string &text)
    {
        for (unsigned char c : text)
            Key(c);
    }
    // Escape commits and deselects without opening anything.
    void Commit() { Key(27, 0, kVK_Escape); }
    void PutScrap(const std::string &text)
    {
        EXPECT_EQ(ClearCurrentScrap(), noErr);
        ScrapRef scrap = nullptr;
        EXPECT_EQ(GetCurrentScrap(&scrap), noErr);
        EXPECT_EQ(PutScrapFlavor(scrap, FOUR_CHAR_CODE("TEXT"), 0, Size(text.size()), text.data()), noErr);
    }
    Boolean Command(UInt32 command) { return WinMbxMnuSel(w_, command, 0); }

    Mbx *work_ = nullptr;
    Mbx *home_ = nullptr;
    WindowRef w_ = nullptr;
};

TEST_F(MailboxEditing, NewMailboxesTakeTheFirstFreeNumberAndOpenTheirField)
{
    Str255 base;
    WinBasStrGet(base, kMbxNewStrLst, 2);
    const std::string stem(reinterpret_cast<const char *>(base + 1), base[0]);
    ASSERT_FALSE(stem.empty());
    const auto before = Files();
    global_mbx->dirty = 0;
    Rect button;
    GetControlBounds(Rfc()->ctlNew, &button);
    Click(Global(Point{SInt16((button.top + button.bottom) / 2), SInt16((button.left + button.right) / 2)}));
    const SInt32 last = Rfc()->rfc.lst.rowCount - 1;
    EXPECT_EQ(Rfc()->selRow, last);
    EXPECT_EQ(Name(WinMbxLstFndMbxBct(w_, last)), stem + " 1");
    EXPECT_EQ(Field(), stem + " 1");
    long start = -1, end = -1;
    TEGetSelect(&start, &end, Rfc()->tedNam);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, long(stem.size() + 2)) << "all of the name selected";
    EXPECT_EQ(global_mbx->dirty, 1);
    // The second skips the name the first holds; a freed number is reused.
    Commit();
    WinMbxMnuSelNew(w_);
    EXPECT_EQ(Field(), stem + " 2");
    Type("Lists");
    Commit();
    WinMbxMnuSelNew(w_);
    EXPECT_EQ(Field(), stem + " 2") << "free again";
    Commit();
    Mbx *first = WinMbxLstFndMbxBct(w_, last);
    OpenField(RowOf(first));
    Type("Old");
    Commit();
    WinMbxMnuSelNew(nullptr);
    EXPECT_EQ(Field(), stem + " 1");
    Commit();
    EXPECT_EQ(DlgInfRptGet()->count, 0u);
    // The new mailboxes have empty files of their own; the others' files are
    // untouched.
    auto after = Files();
    for (const std::string &name : std::vector<std::string>{"Lists", "Old", stem + " 1", stem + " 2"}) {
        EXPECT_EQ(after[name], "") << name;
        EXPECT_TRUE(after.count(name + ".toc")) << name;
        after.erase(name);
        after.erase(name + ".toc");
    }
    EXPECT_EQ(after, before);
}

// The field's rules, one typed (or pasted) name at a time on "Work".
TEST_F(MailboxEditing, RenamingTableOfNames)
{
    struct Case {
        const char *label;
        std::string typed;
        bool paste;
        std::string name;  // the mailbox's name after the commit
        SInt16 code;       // the report shown, 0 none
        long beeps;
    };
    const std::vector<Case> cases{
        {"a new name", "Friends", false, "Friends", 0, 0},
        {"another's name", "Home", false, "Work", kErrNameUsed, 0},
        // Names of the store's own files say so, not that the name is taken.
        {"a table file's name", "X.toc", false, "Work", kErrNameReserved, 0},
        {"a system file's name", "_Inbox", false, "Work", kErrNameReserved, 0},
        {"the Trash's file", "_Trash", false, "Work", kErrNameReserved, 0},
        {"the icon file", "Icon", false, "Work", kErrNameReserved, 0},
        {"the parent folder", "..", false, "Work", kErrNameReserved, 0},
        {"a slash", "News/Tech", false, "Work", kErrNameChar, 0},
        {"its own name", "Work", false, "Work", 0, 0},
        {"a typed colon", "A:B", false, "AB", 0, 0},
        {"a pasted colon", "A:B", true, "Work", kErrNameChar, 0},
        {"the 23rd byte", "abcdefghijklmnopqrstuvw", false, "abcdefghijklmnopqrstuv", 0, 1},
        {"a long paste", "abcdefghijklmnopqrstuvwxyz", true, "abcdefghijklmnopqrstuv", 0, 1},
        {"nothing", "\x08", false, "Work", 0, 0},
    };
    const std::string listing = Listing();
    const std::string messages = Files()["Work"];
    const std::string table = Files()["Work.toc"];
    ASSERT_FALSE(messages.empty());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        DlgInfClsAll();
        SelectWindow(w_);
        Pump();
        // Back to "Work" first.
        if (Name(work_) != "Work") {
            OpenField(RowOf(work_));
            Type("Work");
            Commit();
        }
        auto others = Files();
        others.erase("Work");
        others.erase("Work.toc");
        DlgInfRptClr();
        OpenField(RowOf(work_));
        const long beeps = Beeps();
        if (c.paste) {
            PutScrap(c.typed);
            EXPECT_TRUE(Command(MnuCmdQut(19)));
        } else {
            Type(c.typed);
        }
        EXPECT_EQ(Beeps() - beeps, c.beeps);
        Commit();
        EXPECT_EQ(Rfc()->tedRen, 0);
        EXPECT_EQ(Name(work_), c.name);
        EXPECT_EQ(DlgInfRptGet()->count ? DlgInfRptGet()->code : 0, c.code);
        // The words name the case: the store's own names, or a character.
        const std::string shown(reinterpret_cast<const char *>(DlgInfRptGet()->message + 1),
                                DlgInfRptGet()->message[0]);
        if (c.code == kErrNameReserved) {
            EXPECT_NE(shown.find("mail store's own files"), std::string::npos) << shown;
            EXPECT_EQ(shown.find("character"), std::string::npos) << shown;
        }
        if (c.code == kErrNameChar) {
            EXPECT_NE(shown.find("cannot hold"), std::string::npos) << shown;
            EXPECT_EQ(shown.find("own files"), std::string::npos) << shown;
        }
        auto after = Files();
        EXPECT_EQ(after[c.name], messages);
        EXPECT_EQ(after[c.name + ".toc"], table);
        after.erase(c.name);
        after.erase(c.name + ".toc");
        EXPECT_EQ(after, others) << "every other file keeps its bytes";
    }
    EXPECT_EQ(Listing(), listing);
}

// The name field moves its caret as every text field does: Ctrl with Left
// and Right to the ends, Alt by words, Shift extending; the name given is
// the field's text once "|" was typed where the keys left the caret.  A
// line break pasted into the name is the blank every field of one line
// makes of it.
TEST_F(MailboxEditing, TheNameFieldTakesTheKeysOfEveryTextField)
{
    for (const field_keys::Case &c : field_keys::Cases()) {
        SCOPED_TRACE(c.name);
        OpenField(RowOf(work_));
        Type(field_keys::kText);
        for (const field_keys::Key &k : c.keys)
            Key(k.ch, k.modifiers, k.code);
        EXPECT_EQ(Rfc()->tedRen, 1) << "the keys stayed in the field";
        Type("|");
        Commit();
        EXPECT_EQ(Name(work_), c.after);
    }
    OpenField(RowOf(work_));
    PutScrap("Old\rmail\nkept");
    EXPECT_TRUE(Command(MnuCmdQut(19)));
    Commit();
    EXPECT_EQ(Name(work_), "Old mail kept");
}

// A refused name, committed with Return: the alert comes up in front and
// active, the key does nothing more (no mailbox opens behind it), the
// toolbar keeps its buttons, and one click on OK closes the alert.
TEST_F(MailboxEditing, ARefusalAlertIsInFrontAndTheReturnDoesNothingElse)
{
    for (const std::string typed : {"_Trash", "..", "a/b"}) {
        SCOPED_TRACE(typed);
        DlgInfClsAll();
        SelectWindow(w_);
        Pump();
        DlgInfRptClr();
        OpenField(RowOf(work_));
        Type(typed);
        Key(13, 0, kVK_Return);
        Pump();
        EXPECT_EQ(Name(work_), "Work");
        EXPECT_EQ(DlgInfRptGet()->count, 1u) << "one alert, said once";
        ASSERT_EQ(DlgInfOpnCnt(), 1);
        WindowRef front = FrontWindow();
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(WinGetKnd(front), kWinKndCau) << "the alert is in front";
        EXPECT_TRUE(IsWindowHilited(front)) << "and drawn active";
        EXPECT_EQ(WinFolHokFnd(work_), nullptr) << "the Return opened nothing";
        for (ControlRef c : {Rfc()->ctlNew, Rfc()->ctlDel})
            EXPECT_TRUE(IsControlVisible(c)) << "the toolbar keeps its buttons";
        DialogRef alert = GetDialogFromWindow(front);
        ControlRef ok = nullptr;
        ASSERT_EQ(GetDialogItemAsControl(alert, 1, &ok), noErr);
        Rect r;
        GetControlBounds(ok, &r);
        GrafPtr saved;
        GetPort(&saved);
        SetPortWindowPort(front);
        Point at{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)};
        LocalToGlobal(&at);
        SetPort(saved);
        // Through the program's own loop, which gives a dialog its events.
        global_gen->mse_tick = 0;
        hs::click(at);
        for (int i = 0; i < 20; i++)
            EXPECT_TRUE(EvtLopOne());
        EXPECT_EQ(DlgInfOpnCnt(), 0) << "the first click closed it";
    }
}

// Return after naming a mailbox (a new one, or one renamed) takes the name
// and leaves the window as it was: no folder window opens.
TEST_F(MailboxEditing, TheReturnThatTakesANameOpensNothing)
{
    OpenField(RowOf(work_));
    Type("Jobs");
    Key(13, 0, kVK_Return);
    Pump();
    EXPECT_EQ(Name(work_), "Jobs");
    EXPECT_EQ(WinFolHokFnd(work_), nullptr);
    EXPECT_EQ(FrontWindow(), w_);
    Rect button;
    GetControlBounds(Rfc()->ctlNew, &button);
    Click(Global(Point{SInt16((button.top + button.bottom) / 2), SInt16((button.left + button.right) / 2)}));
    Mbx *made = WinMbxLstFndMbxBct(w_, Rfc()->selRow);
    ASSERT_NE(made, nullptr);
    Type("Lists");
    Key(13, 0, kVK_Return);
    Pump();
    EXPECT_EQ(Name(made), "Lists");
    EXPECT_EQ(WinFolHokFnd(made), nullptr);
    EXPECT_EQ(FrontWindow(), w_);
    EXPECT_EQ(DlgInfRptGet()->count, 0u);
    // A second Return, the field closed, opens the selected mailbox.
    Key(13, 0, kVK_Return);
    Pump();
    EXPECT_NE(WinFolHokFnd(made), nullptr);
}

TEST_F(MailboxEditing, TheInboxTakesANameButKeepsItsFiles)
{
    const auto before = Files();
    const std::string listing = Listing();
    OpenField(0);
    Type("Post");
    Commit();
    EXPECT_EQ(Name(Box(kMbxIdnInbox)), "Post");
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Listing(), listing);
}

// A file in the way of the message file's new name fails the second rename:
// the table's file goes back and the mailbox keeps its name and both files.
TEST_F(MailboxEditing, AFailedMessageFileRenameKeepsTheOldName)
{
    {
        std::ofstream stray(Dir() + "/Friends", std::ios::binary);
        stray << "not a mailbox";
    }
    const auto before = Files();
    const std::string listing = Listing();
    OpenField(RowOf(work_));
    Type("Friends");
    Commit();
    EXPECT_EQ(Name(work_), "Work");
    EXPECT_EQ(DlgInfRptGet()->code, kErrRename);
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Listing(), listing);
    // Both files still open under the kept name.
    Toc *toc = FleTocFndBid(work_);
    for (PavFio *fio : {FleTocFioOpn(toc, 0), FleMsgFioOpnBid(toc, 0)}) {
        EXPECT_NE(fio, nullptr);
        if (fio) {
            EXPECT_EQ(PavFioCls(fio), noErr);
        }
    }
}

// The program stopped right after a rename, before any save: the mailbox
// file read back names the mailbox by its new name, and its table reads.
TEST_F(MailboxEditing, ARenameReachesTheMailboxFileAtOnce)
{
    OpenField(RowOf(work_));
    Type("Friends");
    Commit();
    ASSERT_EQ(Name(work_), "Friends");
    EXPECT_EQ(global_mbx->dirty, 0);
    const UInt16 id = work_->id;
    WinMbxCls(w_);
    Reload();
    Mbx *again = FleMbxFndBid(id, nullptr, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Name(again), "Friends");
    ASSERT_EQ(FleTocFioRed(again, nullptr, 1, 0), 0);
    EXPECT_EQ(FleTocFndBid(again)->count, 2u);
}

TEST_F(MailboxEditing, TheLabelCommandsSetAndStepTheLabel)
{
    Click(IconOf(RowOf(work_)));
    EXPECT_TRUE(Command(MnuCmdQut(10)));  // label 4
    EXPECT_EQ(FleTocSmrLblGetCur(nullptr, work_), 4u);
    std::vector<UInt32> steps;
    for (int i = 0; i < 6; i++) {
        EXPECT_TRUE(Command(MnuCmdQut(14)));
        steps.push_back(FleTocSmrLblGetCur(nullptr, work_));
    }
    EXPECT_EQ(steps, (std::vector<UInt32>{3, 2, 1, 0, 7, 6}));
    EXPECT_TRUE(Command(MnuCmdQut(6)));
    EXPECT_EQ(FleTocSmrLblGetCur(nullptr, work_), 0u);
    // Mailbox properties: the selected mailbox's dialog, closed by its Cancel.
    EXPECT_TRUE(Command(MnuCmdQut(79)));
    WindowRef properties = WinFnd(kWinKndMpr);
    ASSERT_NE(properties, nullptr);
    DlgMbpEvtHit(GetDialogFromWindow(properties), 2);
    EXPECT_EQ(WinFnd(kWinKndMpr), nullptr);
}

// A Japanese name cut at 22 bytes keeps whole characters: eleven kana after a
// single-byte letter come to 23 bytes and are cut to 21.  The stored name
// decodes as strict Shift_JIS.
TEST_F(MailboxEditing, AJapaneseNameIsCutBetweenCharacters)
{
    Language(1000);
    WinMbxRsz(w_);
    Pump();
    const std::string kana = test_common::Iconv("aあいうえおかきくけこさ", "SHIFT_JIS", "UTF-8");
    ASSERT_EQ(kana.size(), 23u);
    OpenField(RowOf(work_));
    const long beeps = Beeps();
    PutScrap(kana);
    EXPECT_TRUE(Command(MnuCmdQut(19)));
    EXPECT_EQ(Beeps() - beeps, 1);
    EXPECT_EQ(Field(), kana.substr(0, 21));
    window_loop::screenshot("mailbox_window_japanese_name_field");
    Commit();
    const std::string name = Name(work_);
    EXPECT_EQ(name, kana.substr(0, 21));
    std::string out;
    int status = -1;
    ASSERT_TRUE(test_common::RunPython(
        {"-c", "import sys; print(sys.stdin.buffer.read().decode('shift_jis', 'strict'))"}, name, &out, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "aあいうえおかきくけこ\n");
    // Names are kept in UTF-8 on the disk.
    EXPECT_TRUE(Files().count(test_common::Iconv(name, "UTF-8", "SHIFT_JIS"))) << "the message file follows";
}

class MailboxDeleting : public MailboxEditing {
protected:
    // Selects the mailbox's row and gives the Delete command, answering the
    // question with OK or Cancel.
    Boolean Delete(const Mbx *mbx, bool yes)
    {
        Click(IconOf(RowOf(mbx)));
        MnuAdj();
        asked_ = 0;
        DlgShnSet([this, yes](DialogRef, SInt16) {
            asked_++;
            if (yes)
                hs::key(kVK_Return, 13);
            else
                hs::key(kVK_Escape, 27);
        });
        const Boolean handled = Command(kMnuCmdDel);
        DlgShnSet(nullptr);
        return handled;
    }
    // The command with its enable byte set, as the menus would not have it
    // for a system mailbox or a parent: the window refuses all the same.
    void DeleteForced(const Mbx *mbx)
    {
        Click(IconOf(RowOf(mbx)));
        global_ena[3] = 1;
        DlgShnSet([](DialogRef, SInt16) { hs::key(kVK_Return, 13); });
        EXPECT_TRUE(Command(kMnuCmdDel));
        DlgShnSet(nullptr);
    }
    int asked_ = 0;
};

TEST_F(MailboxDeleting, TheMailMovesToTheTrashAndTheMailboxGoes)
{
    const auto before = Files();
    const UInt16 id = work_->id;
    EXPECT_FALSE(Delete(work_, false));
    EXPECT_EQ(asked_, 1);
    EXPECT_TRUE(RunJobs());
    EXPECT_EQ(Files(), before) << "declined: nothing changes";
    ASSERT_NE(WinFolOpn(work_, false), nullptr);
    SelectWindow(w_);
    Pump();
    EXPECT_TRUE(Delete(work_, true));
    EXPECT_EQ(global_ena[3], 0) << "asked once";
    EXPECT_EQ(WinFolFnd(work_, nullptr), nullptr) << "its folder window closed";
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(FleMbxFndBid(id, nullptr, nullptr), nullptr);
    Toc *trash = FleTocFndBid(Box(kMbxIdnTrash));
    EXPECT_EQ(trash->count, 2u);
    const auto after = Files();
    EXPECT_FALSE(after.count("Work"));
    EXPECT_FALSE(after.count("Work.toc"));
    EXPECT_EQ(Listing().find("Work"), std::string::npos);
    EXPECT_EQ(Files()["Home"], before.at("Home"));
    EXPECT_EQ(Files()["Home.toc"], before.at("Home.toc"));
}

// The texts of the static items of a dialog, one after the other.
std::string DialogTexts(DialogRef d)
{
    std::string all;
    for (DialogItemIndex i = 1; i <= CountDITL(d); i++) {
        DialogItemType type = 0;
        Handle h = nullptr;
        Rect r;
        GetDialogItem(d, i, &type, &h, &r);
        if ((type & 0x7F) != kStaticTextDialogItem || !h)
            continue;
        Str255 text;
        GetDialogItemText(h, text);
        all.append(reinterpret_cast<const char *>(text + 1), text[0]);
    }
    return all;
}

// Deleting a mailbox that filters move mail to names those filters in the
// question, in each set-up's language; other mailboxes are asked as before.
TEST_F(MailboxDeleting, TheQuestionNamesTheFiltersThatMoveMailThere)
{
    auto rule = [](const char *pattern, UInt16 actions, UInt16 dest) {
        Fil *f = FleFilNew();
        ASSERT_NE(f, nullptr);
        f->pat1[0] = UInt8(std::strlen(pattern));
        std::memcpy(f->pat1 + 1, pattern, f->pat1[0]);
        f->actions = actions;
        f->dest = dest;
        ASSERT_EQ(PavLstCat(global_fil->list, f, 0), 0);
    };
    ASSERT_NE(global_fil, nullptr);
    PavLstFre(global_fil->list, FleFilFreLstEmt, 1);
    rule("boss@example.com", kFilActDwn | kFilActMov, work_->id);
    rule("news@example.org", kFilActDwn | kFilActMov, home_->id);
    rule("list@example.net", kFilActDwn | kFilActMov, work_->id);
    rule("spam@example.net", kFilActDwn | kFilActTrs, work_->id);  // to the Trash, not to Work
    const struct {
        UInt16 base;
        const char *want;
    } cases[] = {
        {0, "These filters move mail to this mailbox: \xD2" "boss@example.com\xD3, \xD2" "list@example.net\xD3. Once it is "
            "deleted they move that mail to In. Do you want to delete the selected items? This cannot be undone."},
        {1000, "次のフィルタがこのメールボックスにメールを移動します：「boss@example.com」、「list@example.net」。"
               "削除すると、そのメールは受信箱に移動されます。選択した項目を削除しますか？ この操作は取り消せません。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.base);
        Language(c.base);
        std::string text;
        Click(IconOf(RowOf(work_)));
        MnuAdj();
        DlgShnSet([&](DialogRef d, SInt16) {
            text = DialogTexts(d);
            window_loop::screenshot(c.base ? "mailbox_delete_with_filters_japanese" : "mailbox_delete_with_filters");
            hs::key(kVK_Escape, 27);
        });
        EXPECT_FALSE(Command(kMnuCmdDel));
        DlgShnSet(nullptr);
        const std::string want = c.base == 1000 ? test_common::Iconv(c.want, "SHIFT_JIS", "UTF-8") : c.want;
        EXPECT_EQ(text, want);
        // Home's filter moves mail there too; the Inbox's question is plain.
        Click(IconOf(RowOf(home_)));
        MnuAdj();
        DlgShnSet([&](DialogRef d, SInt16) {
            text = DialogTexts(d);
            hs::key(kVK_Escape, 27);
        });
        EXPECT_FALSE(Command(kMnuCmdDel));
        DlgShnSet(nullptr);
        EXPECT_NE(text.find("news@example.org"), std::string::npos) << text;
        EXPECT_EQ(text.find("boss@example.com"), std::string::npos) << text;
    }
    EXPECT_NE(FleMbxFndBid(work_->id, nullptr, nullptr), nullptr) << "declined: kept";
}

TEST_F(MailboxDeleting, SystemMailboxesAndParentsAreRefused)
{
    Add("Inner", home_->id);
    const auto before = Files();
    DeleteForced(Box(kMbxIdnInbox));
    EXPECT_EQ(DlgInfRptGet()->code, kErrSystemMailbox);
    Rfc()->rfc.lst.rowCount = SInt32(PavQdrCnt(global_mbx->perm, 0));
    DlgInfRptClr();
    DeleteForced(home_);
    EXPECT_EQ(DlgInfRptGet()->code, kErrMailboxParent);
    EXPECT_TRUE(RunJobs());
    EXPECT_NE(FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr), nullptr);
    EXPECT_EQ(Files(), before);
}

// The folder window's quick filter walks the table the deletion would free.
TEST_F(MailboxDeleting, RefusedWhileItsFolderWindowFilters)
{
    WindowRef folder = WinFolOpn(work_, false);
    ASSERT_NE(folder, nullptr);
    auto *fol = reinterpret_cast<WinFolRfc *>(WinRfcGet(folder));
    fol->extRun = 1;
    SelectWindow(w_);
    Pump();
    const auto before = Files();
    DeleteForced(work_);
    fol->extRun = 0;
    EXPECT_EQ(DlgInfRptGet()->code, kErrQuickFilterBusy);
    EXPECT_EQ(WinPgsOpnCnt(), 0) << "no job started";
    EXPECT_EQ(WinFolFnd(work_, nullptr), folder) << "its window stays";
    EXPECT_EQ(Files(), before);
}

TEST_F(MailboxDeleting, AStoppedJobKeepsTheMailboxAndItsRemainingMail)
{
    const UInt16 id = work_->id;
    ASSERT_TRUE(Delete(work_, true));
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        if (WinPgsRfcGet(w))
            WinPgsCanSet(w);
    ASSERT_TRUE(RunJobs());
    Mbx *kept = FleMbxFndBid(id, nullptr, nullptr);
    ASSERT_NE(kept, nullptr) << "a stopped delete keeps the mailbox";
    Toc *toc = FleTocFndBid(kept);
    Toc *trash = FleTocFndBid(Box(kMbxIdnTrash));
    EXPECT_EQ(toc->count + trash->count, 2u) << "no message lost";
    EXPECT_GE(toc->count, 1u);
    const auto files = Files();
    EXPECT_TRUE(files.count("Work"));
    EXPECT_TRUE(files.count("Work.toc"));
}

// Delete follows the selection as it changes by the keyboard: Escape ending
// a rename leaves nothing selected, an arrow moves onto a system mailbox.
// Dimmed, a press on it asks nothing and deletes nothing.
TEST_F(MailboxDeleting, DeleteDimsWhenTheKeysLeaveNothingToDelete)
{
    auto pressDelete = [&] {
        Rect r;
        GetControlBounds(Rfc()->ctlDel, &r);
        asked_ = 0;
        DlgShnSet([this](DialogRef, SInt16) {
            asked_++;
            hs::key(kVK_Return, 13);
        });
        Click(Global(Point{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)}));
        DlgShnSet(nullptr);
    };
    // A rename ended by Escape.
    OpenField(RowOf(work_));
    ASSERT_EQ(GetControlHilite(Rfc()->ctlDel), 0) << "Work can be deleted";
    Type("Jobs");
    Commit();
    ASSERT_EQ(Name(work_), "Jobs");
    EXPECT_EQ(Rfc()->selRow, -1);
    EXPECT_EQ(GetControlHilite(Rfc()->ctlDel), kControlInactivePart);
    pressDelete();
    EXPECT_EQ(asked_, 0) << "no question about nothing";
    // From Home up to Work, then up to Unread: the program's own mailbox.
    Click(IconOf(RowOf(home_)));
    Key(30, 0, kVK_UpArrow);
    ASSERT_EQ(Rfc()->selRow, RowOf(work_));
    EXPECT_EQ(GetControlHilite(Rfc()->ctlDel), 0);
    Key(30, 0, kVK_UpArrow);
    ASSERT_EQ(Rfc()->selRow, RowOf(Box(kMbxIdnUnread)));
    EXPECT_EQ(GetControlHilite(Rfc()->ctlDel), kControlInactivePart);
    pressDelete();
    EXPECT_EQ(asked_, 0);
    EXPECT_EQ(DlgInfRptGet()->count, 0u) << "not even the refusal";
    EXPECT_TRUE(RunJobs());
    // Both mailboxes are still in the file, Work under its new name.
    std::vector<std::string> names;
    for (const auto &[name, parent] : Stored())
        names.push_back(name);
    EXPECT_NE(std::find(names.begin(), names.end(), "Jobs"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Home"), names.end());
    EXPECT_NE(FleMbxFndBid(work_->id, nullptr, nullptr), nullptr);
}

// The program's menu bar over the window, items chosen with the mouse.
class MailboxMenus : public MailboxEditing {
protected:
    void SetUp() override
    {
        MailboxEditing::SetUp();
        ASSERT_EQ(MnuInt(), 0);
    }
    void TearDown() override
    {
        while (WindowRef w = WinFnd(kWinKndMpr))
            DlgMbpEvtHit(GetDialogFromWindow(w), 2);
        for (const auto *list : {&MMBarMenus(), &MMHierMenus()})
            for (MenuRef m : *list)
                for (UInt16 i = CountMenuItems(m); i >= 1; i--)
                    MnuDelIcn(m, SInt16(i));
        MenusResetForTesting();
        MailboxEditing::TearDown();
    }
    // Presses the menu's title, moves down to the item and lets go there.
    void Choose(MenuID menu, MenuItemIndex item)
    {
        MenusShowOpenForTesting(menu, 0, 0);
        Rect title{}, row{};
        for (std::size_t i = 0; i < MMBarMenus().size(); i++)
            if (MMBarMenus()[i]->id == menu)
                title = MDTitleRect(int(i));
        ASSERT_FALSE(MDOpenMenus().empty());
        ASSERT_GE(MDOpenMenus()[0].rowRects.size(), size_t(item));
        row = MDOpenMenus()[0].rowRects[item - 1];
        MenusShowOpenForTesting(0, 0, 0);
        auto mid = [](const Rect &r) { return Point{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)}; };
        global_gen->mse_tick = 0;
        hs::down(mid(title));
        hs::move(mid(row));
        hs::up(mid(row));
        Pump();
    }
};

// The Inbox's folder window opened first marks the Inbox; the mailbox window
// opened afterwards shows it selected, and Special > Mailbox Properties…,
// which that enables, opens the Inbox's dialog.  So do the label items.
TEST_F(MailboxMenus, PropertiesOfTheMailboxMarkedBeforeTheWindowOpened)
{
    WinMbxCls(w_);
    ASSERT_NE(WinFolOpn(Box(kMbxIdnInbox), true), nullptr);
    Pump();
    Choose(kMnuMbx, 1);  // Mailboxes
    w_ = WinMbxFnd(false);
    ASSERT_NE(w_, nullptr);
    ASSERT_EQ(FrontWindow(), w_);
    EXPECT_TRUE(Box(kMbxIdnInbox)->selected) << "drawn selected";
    MnuAdj();
    ASSERT_TRUE(IsMenuItemEnabled(GetMenuHandle(kMnuSpe), 3));
    Choose(kMnuSpe, 3);
    const DialogRef dialog = DlgMbpFnd(kMbxIdnInbox);
    ASSERT_NE(dialog, nullptr) << "the Inbox's properties";
    EXPECT_EQ(FrontWindow(), GetDialogWindow(dialog));
    DlgMbpEvtHit(dialog, 2);
    // The label submenu of the File menu acts on the same mailbox.
    SelectWindow(w_);
    Pump();
    EXPECT_TRUE(Command(MnuCmdQut(10)));  // label 4
    EXPECT_EQ(FleTocSmrLblGetCur(nullptr, Box(kMbxIdnInbox)), 4u);
}
