// The file dialogs on the headless host: files chosen by clicks and keys,
// the import dialog's radio buttons and popup, the filters that hide the
// store's own mailboxes, aliases and 'MUSA' texts, sidecars never listed,
// the encoding popup kept as a preference, replacing a file only once the
// new one is complete, and the save-changes question.
#include "shell/navigation_dialogs.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/dialogs/dialogs.h"
#include "platform/files/files.h"
#include "platform/host/key_codes.h"
#include "platform/host/png_writer.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/screen.h"
#include "platform/system/script.h"
#include "platform/windows/windows.h"
#include "shell/event_dispatch.h"
#include "shell/global_records.h"
#include "shell/window_base.h"
#include "shell_fixture.h"
#include "store/preferences.h"
#include "store/spool_folder.h"
#include "tests/common/iconv_text.h"
#include "tests/platform/events/host_script.h"
#include "tests/platform/services/desktop_sandbox.h"

namespace hs = host_script;

namespace {

std::function<void(DialogRef, int)> g_answer;
void Shown(DialogRef d, int kind)
{
    if (g_answer)
        g_answer(d, kind);
}

Point Centre(DialogRef d, DialogItemIndex i)
{
    Rect r = DialogItemRect(d, i);
    Rect w;
    EXPECT_EQ(GetWindowBounds(GetDialogWindow(d), kWindowContentRgn, &w), noErr);
    return Point{SInt16(w.top + (r.top + r.bottom) / 2), SInt16(w.left + (r.left + r.right) / 2)};
}

std::vector<std::string> Rows(DialogRef d)
{
    std::vector<std::string> rows;
    for (int i = 0; i < NavDialogRowCount(d); i++) {
        Str255 s;
        NavDialogRowText(d, i, s);
        rows.emplace_back(reinterpret_cast<char *>(s + 1), s[0]);
    }
    return rows;
}

int RowOf(DialogRef d, const std::string &name)
{
    std::vector<std::string> rows = Rows(d);
    for (size_t i = 0; i < rows.size(); i++)
        if (rows[i] == name)
            return int(i);
    return -1;
}

void Snap(DialogRef d, const std::string &file)
{
    WMFlushScreen();
    Rect frame;
    EXPECT_EQ(GetWindowBounds(GetDialogWindow(d), kWindowStructureRgn, &frame), noErr);
    InsetRect(&frame, -16, -16);
    PixMapHandle screen = QDScreenPixMap();
    EXPECT_EQ(HostWritePNG(std::string(TOVANO_BINARY_DIR) + "/" + file, reinterpret_cast<const UInt32 *>((*screen)->baseAddr),
                 (*screen)->rowBytes / 4, SInt16((*screen)->bounds.right), SInt16((*screen)->bounds.bottom), frame), noErr);
}

ControlRef Item(DialogRef d, SInt16 i)
{
    ControlRef c = nullptr;
    EXPECT_EQ(GetDialogItemAsControl(d, i, &c), noErr);
    return c;
}

std::string FileName(const FSSpec &s) { return std::string(reinterpret_cast<const char *>(s.name + 1), s.name[0]); }

class NavigationDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ShellGblOnce(), 0);
        ASSERT_EQ(FleDirInt(), 0);
        // The English texts, whatever another test left.
        savedBase = global_gen->lng_base;
        global_gen->lng_base = 0;
        hs::fresh();
        NavSetDialogShownProc(Shown);
        folder = desk.root + "/docs";
        Make("letter.txt", "TEXT", "ttxt");
        Make("other.txt", "TEXT", "MUSA");
        Make("message.eml", "M822", "Qvut");
        Make("unknown", "????", "????");
        Make("saved mailbox", "Msgs", "Qvut");
        Make("alias of letter", "TEXT", "ttxt", 0x8000);
        std::filesystem::create_directories(folder + "/sub");
        desk.Write("docs/sub/inside.txt", "inside");
        FSSpec start;
        ASSERT_EQ(PathToFSSpec(folder.c_str(), &start), noErr);
        NavSetStartFolder(&start);
    }
    void TearDown() override
    {
        g_answer = nullptr;
        global_gen->lng_base = savedBase;
        NavSetDialogShownProc(nullptr);
        NavSetStartFolder(nullptr);
        EvtQutClr();
        WMResetForTesting();
    }
    void Make(const std::string &name, const char *type, const char *creator, UInt16 flags = 0)
    {
        std::string path = desk.Write("docs/" + name, "contents of " + name);
        FSSpec spec;
        ASSERT_EQ(PathToFSSpec(path.c_str(), &spec), noErr);
        FInfo info{};
        info.fdType = FOUR_CHAR_CODE(*reinterpret_cast<const char(*)[5]>(type));
        info.fdCreator = FOUR_CHAR_CODE(*reinterpret_cast<const char(*)[5]>(creator));
        info.fdFlags = flags;
        ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
    }

    DesktopSandbox desk;
    std::string folder;
    UInt16 savedBase = 0;
};

TEST_F(NavigationDialogs, ImportListsWhatTheFilterShowsAndTakesThreeFiles)
{
    std::vector<std::string> rows;
    g_answer = [&](DialogRef d, int kind) {
        ASSERT_EQ(kind, 1);
        rows = Rows(d);
        Snap(d, "open_dialog.png");
        hs::click(NavDialogRowPoint(d, RowOf(d, "letter.txt")));
        hs::click(NavDialogRowPoint(d, RowOf(d, "message.eml")), cmdKey);
        hs::click(NavDialogRowPoint(d, RowOf(d, "unknown")), cmdKey);
        SInt16 first = SInt16(CountDITL(d) - 3);
        hs::click(Centre(d, SInt16(first + 2)));  // one mailbox
        SetControlValue(Item(d, SInt16(first + 3)), 3);
        hs::key(kVK_Return, 0x0D);
    };
    PavLst list{};
    UInt8 newMailboxes = 9;
    UInt16 item = 9;
    EXPECT_EQ(NavImp(&list, &newMailboxes, &item), 1);
    // Sidecars, the alias and the 'MUSA' text are not listed; folders are.
    EXPECT_EQ(rows, (std::vector<std::string>{"letter.txt", "message.eml", "saved mailbox", "sub/", "unknown"}));
    std::vector<std::string> taken;
    for (PavLstEmt *e = list.head; e;) {
        taken.push_back(FileName(*static_cast<FSSpec *>(e->data)));
        PavLstEmt *next = e->next;
        std::free(e->data);
        std::free(e);
        e = next;
    }
    EXPECT_EQ(taken, (std::vector<std::string>{"letter.txt", "message.eml", "unknown"}));
    EXPECT_EQ(newMailboxes, 0);
    EXPECT_EQ(item, 3);
}

TEST_F(NavigationDialogs, CancelledImportAppendsNothingAndReportsTheStart)
{
    g_answer = [&](DialogRef d, int) {
        SInt16 first = SInt16(CountDITL(d) - 3);
        hs::click(Centre(d, SInt16(first + 2)));
        hs::click(Centre(d, SInt16(first + 1)));  // back to new mailboxes
        hs::key(kVK_Escape, 0x1B);
    };
    PavLst list{};
    UInt8 newMailboxes = 9;
    UInt16 item = 9;
    EXPECT_EQ(NavImp(&list, &newMailboxes, &item), 0);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(newMailboxes, 1);
}

// Files made by other Linux programs carry no Finder type: the nickname
// import offers those that hold text, by their extension or their bytes, and
// takes the one clicked.
TEST_F(NavigationDialogs, ImportNicknamesOffersUntypedTextFiles)
{
    desk.Write("docs/nicks.txt", "alias bob bob@example.org\n");
    desk.Write("docs/addresses", "alias ann ann@example.org\r\nnote ann \x1b$B$3\x1b(B\r\n");
    desk.Write("docs/notes.text", std::string("a,b\0c", 5));  // text by its name
    desk.Write("docs/photo.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    desk.Write("docs/core", std::string("\x7f" "ELF\2\1\1\0", 8));
    desk.Write("docs/empty", "");
    std::vector<std::string> rows;
    g_answer = [&](DialogRef d, int kind) {
        ASSERT_EQ(kind, 1);
        rows = Rows(d);
        ASSERT_GE(RowOf(d, "nicks.txt"), 0);
        hs::click(NavDialogRowPoint(d, RowOf(d, "nicks.txt")));
        hs::key(kVK_Return, 0x0D);
    };
    PavLst list{};
    EXPECT_EQ(NavImpNic(&list), 1);
    // The typed files as before: 'TEXT' but the program's own; no alias or
    // mail file.  "unknown" has no type and holds text.
    EXPECT_EQ(rows, (std::vector<std::string>{"addresses", "letter.txt", "nicks.txt", "notes.text", "sub/", "unknown"}));
    std::vector<std::string> taken;
    for (PavLstEmt *e = list.head; e;) {
        taken.push_back(FileName(*static_cast<FSSpec *>(e->data)));
        PavLstEmt *next = e->next;
        std::free(e->data);
        std::free(e);
        e = next;
    }
    EXPECT_EQ(taken, (std::vector<std::string>{"nicks.txt"}));
}

// The mail-import filter, item by item, and the nickname filter beside it.
TEST_F(NavigationDialogs, FiltersHideTheStoresMailboxesAliasesAndMusaTexts)
{
    struct Case {
        const char *type, *creator;
        UInt16 flags;
        bool inMailboxFolder, folder;
        bool mail, nicknames;
    };
    const Case cases[] = {
        {"TEXT", "ttxt", 0, false, false, true, true},        {"TEXT", "MUSA", 0, false, false, false, false},
        {"Msgs", "Qvut", 0, true, false, false, false},       {"Msgs", "Qvut", 0, false, false, true, false},
        {"M822", "Qvut", 0, false, false, true, false},       {"????", "????", 0, false, false, true, false},
        {"TEXT", "ttxt", 0x8000, false, false, false, false}, {"", "", 0, false, true, true, true},
    };
    for (const Case &c : cases) {
        FSSpec spec{global_fle->vRefNum, c.inMailboxFolder ? global_fle->dirMailbox : 12345, {1, 'x'}};
        AEDesc desc{typeNull, nullptr};
        ASSERT_EQ(AECreateDesc(typeFSS, &spec, sizeof spec, &desc), noErr);
        NavFileOrFolderInfo info{};
        info.isFolder = c.folder;
        if (!c.folder) {
            info.fileAndFolder.fileInfo.finderInfo.fdType = FOUR_CHAR_CODE(*reinterpret_cast<const char(*)[5]>(c.type));
            info.fileAndFolder.fileInfo.finderInfo.fdCreator =
                FOUR_CHAR_CODE(*reinterpret_cast<const char(*)[5]>(c.creator));
            info.fileAndFolder.fileInfo.finderInfo.fdFlags = c.flags;
        }
        EXPECT_EQ(bool(NavPrcFilImp(&desc, &info, nullptr, 0)), c.mail) << c.type << c.creator << c.flags;
        EXPECT_EQ(bool(NavPrcFilImpNic(&desc, &info, nullptr, 0)), c.nicknames) << c.type << c.creator;
        EXPECT_EQ(AEDisposeDesc(&desc), noErr);
    }
    AEDesc other{typeNull, nullptr};
    NavFileOrFolderInfo folderInfo{};
    folderInfo.isFolder = true;
    EXPECT_FALSE(NavPrcFilImp(&other, &folderInfo, nullptr, 0));
}

TEST_F(NavigationDialogs, KeysOpenFoldersGoUpAndTypedNamesSelect)
{
    g_answer = [&](DialogRef, int kind) {
        ASSERT_EQ(kind, 0);
        hs::key(kVK_ANSI_S, 's');  // typed names select: "sub/"
        hs::key(kVK_ANSI_U, 'u');
        hs::key(kVK_Return, 0x0D);           // opens it
        hs::key(kVK_UpArrow, 0x1E, cmdKey);  // back up
        hs::key(kVK_DownArrow, 0x1F);        // from "alias of letter" to "letter.txt"
        hs::key(kVK_DownArrow, 0x1F);        // "message.eml"
        hs::key(kVK_Return, 0x0D);
    };
    FSSpec spec{};
    EXPECT_EQ(NavApp(&spec), 0);
    EXPECT_EQ(FileName(spec), "message.eml");
    g_answer = [&](DialogRef, int) { hs::key(kVK_Escape, 0x1B); };
    EXPECT_EQ(NavApp(&spec), -1);
}

int g_updates;
void CountUpdate(WindowRef) { g_updates++; }

// While a dialog is up, the program's own windows are still redrawn: their
// update events reach their update slots through the dialog's handler.
TEST_F(NavigationDialogs, WindowsBehindTheDialogAreRedrawn)
{
    auto *rfc = static_cast<WinRfc *>(WinRfcNew(kWinKndFol, sizeof(WinRfc), 0));
    ASSERT_NE(rfc, nullptr);
    rfc->update = CountUpdate;
    Rect bounds{60, 40, 300, 400};
    WindowRef w = WinNewWin(&bounds,
                            reinterpret_cast<ConstStr255Param>("\x06"
                                                               "Behind"),
                            kWindowDocumentProc, kFirstWindowOfClass, true, rfc);
    ASSERT_NE(w, nullptr);
    WinShw(w);
    g_updates = 0;
    g_answer = [&](DialogRef, int) {
        Rect all{0, 0, 240, 360};
        EXPECT_EQ(InvalWindowRect(w, &all), noErr);
        // No key: updates come after keys, and with no input left the
        // headless host answers Cancel once the update has been served.
    };
    FSSpec spec;
    EXPECT_EQ(NavApp(&spec), -1);
    EXPECT_GE(g_updates, 1);
    WinClsWin(w);
}

TEST_F(NavigationDialogs, AttachPopupSetsThePreferenceEvenWhenCancelled)
{
    global_prf->cmp_attach_enc = 0;
    SInt16 shownValue = 0;
    g_answer = [&](DialogRef d, int) {
        SInt16 first = SInt16(CountDITL(d) - 1);
        shownValue = GetControlValue(Item(d, SInt16(first + 1)));
        SetControlValue(Item(d, SInt16(first + 1)), 6);
        hs::click(Centre(d, SInt16(first + 1)));
        hs::key(kVK_Escape, 0x1B);
    };
    FSSpec spec{};
    EXPECT_EQ(NavAta(&spec), 0);
    EXPECT_EQ(shownValue, 2);
    EXPECT_EQ(global_prf->cmp_attach_enc, 2);
    global_prf->cmp_attach_enc = 0;
}

// Sets a file-size limit for the process while it lives, as a full disk.
struct SizeLimit {
    explicit SizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        handler = signal(SIGXFSZ, SIG_IGN);
        rlimit r = saved;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~SizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, handler);
    }
    rlimit saved{};
    sighandler_t handler;
};

TEST_F(NavigationDialogs, SavingOverAFileReplacesItOnlyWhenTheNewOneIsWritten)
{
    g_answer = [&](DialogRef d, int kind) {
        if (kind == 2) {
            Snap(d, "save_dialog.png");
            hs::text("letter.txt");
            hs::key(kVK_Return, 0x0D);
        } else if (kind == 4) {
            Snap(d, "replace_alert.png");
            hs::click(Centre(d, 1));  // Replace
        }
    };
    FSSpec spec{};
    NavReplyRecord reply{};
    ASSERT_EQ(NavSvaSgl(nullptr, &spec, &reply), 1);
    EXPECT_TRUE(reply.replacing);
    EXPECT_EQ(FileName(spec), "letter.txt");
    EXPECT_EQ(NavDisposeReply(&reply), noErr);
    std::string path = folder + "/letter.txt";
    EXPECT_EQ(DesktopSandbox::Read(path), "contents of letter.txt") << "not deleted before the save";

    std::string big(200000, 'x');
    {
        SizeLimit limit(100000);
        EXPECT_NE(NavSvaSglPut(&spec, big.data(), long(big.size()), FOUR_CHAR_CODE("ttxt")), 0);
    }
    EXPECT_EQ(DesktopSandbox::Read(path), "contents of letter.txt");
    EXPECT_EQ(NavSvaSglPut(&spec, "new text", 8, FOUR_CHAR_CODE("ttxt")), 0);
    EXPECT_EQ(DesktopSandbox::Read(path), "new text");
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("TEXT"));
    for (const auto &e : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string().find('/'), std::string::npos);
}

// A name the system script cannot hold within 31 bytes travels as UTF-8: the
// field shows it in the script that holds it (Japanese in the English
// set-up, in the Japanese face), kept as shown it is the file's name on disk
// once the save completes, a file of that name is replaced only with the
// user's word, and never when it came after the dialog.
TEST_F(NavigationDialogs, ALongUtf8NameIsTheFilesNameOnDisk)
{
    std::string japanese;
    while (japanese.size() < 240)
        japanese += "日本語の件名テスト";
    japanese += ".txt";
    struct Case {
        LangCode language;
        std::string proposed;
        ScriptCode fieldScript;  // the script the field shows it in
        std::string shown;       // what the field shows, when not the name itself
    } const cases[] = {
        {langEnglish, japanese, smJapanese, ""},
        {langJapanese, japanese, smJapanese, ""},
        {langJapanese, "Café crème à Noël, le menu de la semaine.txt", smRoman, ""},
        {langEnglish, "Café crème à Noël, le menu de la semaine.txt", smRoman, ""},
        // Neither script holds both: the field shows what the system's
        // holds, and kept as shown it still gives the name whole.
        {langEnglish, "Réunion à 東京 (compte rendu de la réunion).txt", smRoman,
         "Réunion à ?? (compte rendu de la réunion).txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.proposed);
        SetSystemLanguage(c.language);
        std::string shown;
        ScriptCode script = -1;
        int asked = 0;
        g_answer = [&](DialogRef d, int kind) {
            if (kind == 4) {
                asked++;
                hs::click(Centre(d, 1));  // Replace
                return;
            }
            shown = NavDialogSaveName(d);
            ControlFontStyleRec style{};
            Size got = 0;
            ASSERT_EQ(GetControlData(Item(d, 5), 0, kControlFontStyleTag, sizeof style, &style, &got), noErr);
            script = style.flags & kControlUseFontMask ? QDFontScript(style.font) : GetSystemScript();
            if (c.language == langEnglish && script == smJapanese)
                Snap(d, "save_dialog_japanese_name.png");
            hs::key(kVK_Return, 0x0D);
        };
        const std::string path = folder + "/" + c.proposed;
        for (int round = 0; round < 2; round++) {
            FSSpec spec{};
            NavReplyRecord reply{};
            ASSERT_EQ(NavSvaSgl(c.proposed.c_str(), &spec, &reply), 1);
            EXPECT_EQ(shown, c.shown.empty() ? c.proposed : c.shown);
            EXPECT_EQ(script, c.fieldScript);
            EXPECT_EQ(std::string(reply.fileNameUTF8), c.proposed);
            EXPECT_EQ(bool(reply.replacing), round == 1) << "the second time the file is there";
            const std::string text = "saved " + std::to_string(round);
            EXPECT_EQ(NavSvaSglPut(&spec, text.data(), long(text.size()), FOUR_CHAR_CODE("ttxt")), 0);
            if (round == 1) {
                EXPECT_EQ(DesktopSandbox::Read(path), "saved 0") << "the old file stays until the save completes";
            }
            EXPECT_EQ(NavCompleteSave(&reply, 0), noErr);
            EXPECT_EQ(DesktopSandbox::Read(path), text);
            EXPECT_EQ(NavDisposeReply(&reply), noErr);
        }
        EXPECT_EQ(asked, 1);
        for (const auto &e : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(e.path().filename().string().find(".tovano-save"), std::string::npos) << "no stand-in left: " << e.path();

        // A file of the name that comes while the dialog's file is written
        // is not replaced unasked.
        g_answer = [&](DialogRef, int) {
            hs::text("late arrival, with a name longer than thirty-one bytes");
            hs::key(kVK_Return, 0x0D);
        };
        FSSpec spec{};
        NavReplyRecord reply{};
        ASSERT_EQ(NavSvaSgl(c.proposed.c_str(), &spec, &reply), 1);
        EXPECT_EQ(NavSvaSglPut(&spec, "late", 4, FOUR_CHAR_CODE("ttxt")), 0);
        desk.Write("docs/late arrival, with a name longer than thirty-one bytes", "another program's");
        EXPECT_EQ(NavCompleteSave(&reply, 0), dupFNErr);
        EXPECT_EQ(DesktopSandbox::Read(folder + "/late arrival, with a name longer than thirty-one bytes"),
                  "another program's");
        EXPECT_EQ(NavDisposeReply(&reply), noErr);
        std::filesystem::remove(folder + "/late arrival, with a name longer than thirty-one bytes");
        for (const auto &e : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(e.path().filename().string().find(".tovano-save"), std::string::npos)
                << "a save that failed leaves no hidden file: " << e.path();

        std::filesystem::remove(path);
        ResetSystemLanguageFromLocale();
    }
}

TEST_F(NavigationDialogs, DefaultNameAndDeclinedReplace)
{
    std::string name;
    g_answer = [&](DialogRef d, int kind) {
        if (kind == 2) {
            DialogItemType type;
            Handle h;
            Rect r;
            GetDialogItem(d, 5, &type, &h, &r);
            Str255 s;
            GetDialogItemText(h, s);
            name.assign(reinterpret_cast<char *>(s + 1), s[0]);
            hs::text("unknown");
            hs::key(kVK_Return, 0x0D);
            hs::key(kVK_Escape, 0x1B);  // leaves the dialog after the alert
        } else if (kind == 4) {
            hs::key(kVK_Escape, 0x1B);  // do not replace
        }
    };
    FSSpec spec{};
    NavReplyRecord reply{};
    EXPECT_EQ(NavSvaSgl(nullptr, &spec, &reply), 0);
    EXPECT_EQ(name, "Untitled.txt") << "the set-up's word for a file without a name";
    EXPECT_TRUE(std::filesystem::exists(folder + "/unknown"));
}

// The save-changes question in the Japanese set-up: all three buttons in
// Japanese, the Cancel one the set-up's own word.
TEST_F(NavigationDialogs, TheSaveChangesButtonsSpeakTheSetUpsLanguage)
{
    const UInt16 saved = global_gen->lng_base;
    global_gen->lng_base = 1000;
    EvtQutClr();
    std::vector<std::string> titles;
    g_answer = [&](DialogRef d, int kind) {
        ASSERT_EQ(kind, 3);
        for (DialogItemIndex i = 1; i <= 3; i++) {
            ControlRef c = nullptr;
            if (GetDialogItemAsControl(d, i, &c) == noErr && c && IsControlVisible(c)) {
                Str255 t;
                GetControlTitle(c, t);
                titles.emplace_back(reinterpret_cast<char *>(t + 1), t[0]);
            }
        }
        hs::key(kVK_Escape, 0x1B);
    };
    UInt8 close = 9, save = 9;
    NavAskSav(nullptr, reinterpret_cast<ConstStr255Param>("\x06Letter"), &close, &save);
    global_gen->lng_base = saved;
    EXPECT_EQ(close, 0);
    auto sjis = [](const char *utf8) { return test_common::Iconv(utf8, "SHIFT_JIS", "UTF-8"); };
    EXPECT_EQ(titles, (std::vector<std::string>{sjis("保存"), sjis("キャンセル"), sjis("保存しない")}));
}

TEST_F(NavigationDialogs, SaveChangesQuestion)
{
    struct Case {
        bool quitting;
        UInt16 key;
        UInt8 ch;
        UInt8 close, save;
    };
    for (Case c : {Case{false, kVK_Return, 0x0D, 1, 1}, Case{true, kVK_Escape, 0x1B, 0, 0}}) {
        if (c.quitting)
            EvtQutSet(false);
        else
            EvtQutClr();
        std::string texts;
        g_answer = [&](DialogRef d, int kind) {
            ASSERT_EQ(kind, 3);
            for (SInt16 i = 1; i <= CountDITL(d); i++) {
                DialogItemType type;
                Handle h;
                Rect r;
                GetDialogItem(d, i, &type, &h, &r);
                Str255 s;
                GetDialogItemText(h, s);
                texts.append(reinterpret_cast<char *>(s + 1), s[0]);
            }
            hs::key(c.key, c.ch);
        };
        UInt8 close = 9, save = 9;
        NavAskSav(nullptr, reinterpret_cast<ConstStr255Param>("\x06Letter"), &close, &save);
        EXPECT_EQ(close, c.close);
        EXPECT_EQ(save, c.save);
        EXPECT_NE(texts.find("Letter"), std::string::npos) << texts;
        EXPECT_EQ(texts.find("quitting") != std::string::npos, c.quitting) << texts;
    }
}

}  // namespace

// File names the set-up's script cannot hold (kanji in the English set-up,
// "é" in the Japanese one) are listed as the file system has them, not as
// the short stand-ins ("#59") their specs carry; a click or a typed name
// chooses the file itself.  Rows are read back as the list holds and draws
// them; the dialog of each set-up is written to attach_names_en.png and
// attach_names_ja.png to look at.
TEST_F(NavigationDialogs, AttachListsRealNamesAndTakesTheFileClickedOrTyped)
{
    const std::string report = "\xE5\xA0\xB1\xE5\x91\x8A\xE6\x9B\xB8.txt";  // 報告書.txt
    const std::string photo = "\xE5\x86\x99\xE7\x9C\x9F.png";               // 写真.png
    const std::string cafe = "caf\xC3\xA9.txt";                             // café.txt
    const std::string names = folder + "/names";
    std::filesystem::create_directories(names + "/Zeta");
    for (const std::string &n : {report, photo, cafe, std::string("plain.txt")})
        desk.Write("docs/names/" + n, "contents of " + n);
    FSSpec start;
    ASSERT_EQ(PathToFSSpec(names.c_str(), &start), noErr);
    NavSetStartFolder(&start);
    // Folders and files together by name, the real names after the Latin
    // ones as UTF-8 sorts them.
    const std::vector<std::string> shown{"caf\xC3\xA9.txt", "plain.txt", "Zeta/", photo, report};
    struct Case {
        LangCode language;
        std::string click;  // the row clicked, or
        std::string typed;  // what is typed to choose one
        std::string chosen;
    } const cases[] = {
        {langEnglish, photo, "", photo},
        {langEnglish, "", "ca", cafe},
        {langJapanese, cafe, "", cafe},
        {langJapanese, report, "", report},
        // 写 arrives as its two Shift_JIS bytes.
        {langJapanese, "", "\xE5\x86\x99", photo},
    };
    struct LocaleBack {
        ~LocaleBack() { ResetSystemLanguageFromLocale(); }
    } back;
    bool snapped[2] = {false, false};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen + (c.language == langJapanese ? " (Japanese set-up)" : " (English set-up)"));
        SetSystemLanguage(c.language);
        std::vector<std::string> rows;
        g_answer = [&](DialogRef d, int) {
            for (int i = 0; i < NavDialogRowCount(d); i++)
                rows.push_back(NavDialogRowName(d, i));
            if (!snapped[c.language == langJapanese]) {
                Snap(d, c.language == langJapanese ? "attach_names_ja.png" : "attach_names_en.png");
                snapped[c.language == langJapanese] = true;
            }
            int row = -1;
            for (size_t i = 0; i < rows.size(); i++)
                if (rows[i] == c.click)
                    row = int(i);
            if (!c.click.empty()) {
                ASSERT_GE(row, 0);
                hs::click(NavDialogRowPoint(d, row));
            } else {
                hs::text(c.typed);
            }
            hs::key(kVK_Return, 0x0D);
        };
        FSSpec spec{};
        const SInt16 taken = NavAta(&spec);
        EXPECT_EQ(rows, shown);
        ASSERT_EQ(taken, 1);
        char path[2048];
        ASSERT_EQ(FSSpecToPath(&spec, path, sizeof path), noErr);
        EXPECT_EQ(std::string(path), names + "/" + c.chosen);
    }
}
