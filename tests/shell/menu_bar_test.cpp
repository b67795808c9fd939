// The menu bar in English, Japanese and German: every text read back from the
// menus, turned into UTF-8 by iconv, equals the resource sources; pictures of
// the Mailbox menu open through two levels of submenus, the Window menu and
// the label submenu in colour.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "folder_windows/folder_windows.h"
#include "platform/menus/menu_model.h"
#include "platform/menus/menu_icons.h"
#include "platform/quickdraw/screen.h"
#include "shell/finder_labels.h"
#include "shell/global_records.h"
#include "shell/list_menus.h"
#include "shell/toolbox_wrappers.h"
#include "shell/menu_bar.h"
#include "shell/menu_commands.h"
#include "shell/menu_adjust.h"
#include "shell/menu_dispatch.h"
#include "shell/window_stand_ins.h"
#include "store/toc_lookups.h"
#include "tests/shell/menu_fixture.h"
#include "tests/shell/window_loop.h"

namespace {

// The texts of a language's resource source: each 'MENU' by id (its item
// texts, in order) and each 'STR#' by id (its items by number).
struct Sources {
    std::map<int, std::vector<std::string>> menus;
    std::map<int, std::map<int, std::string>> lists;
};

std::string Unquote(const std::string &q)
{
    std::string out;
    for (std::size_t i = 1; i + 1 < q.size(); i++) {
        if (q[i] == '\\' && i + 2 < q.size()) {
            i++;
            out += q[i] == 'n' ? '\n' : q[i];
        } else {
            out += q[i];
        }
    }
    return out;
}

Sources ReadSources(const char *file)
{
    Sources s;
    std::ifstream in(std::string(TOVANO_SOURCE_DIR) + "/resources/" + file);
    EXPECT_TRUE(in.good()) << file;
    const std::regex head(R"(^resource '(MENU|STR#)' (\d+))");
    const std::regex item(R"(^\s+pstring ("(?:[^"\\]|\\.)*"))");
    const std::regex entry(R"(^\s+(\d+) ("(?:[^"\\]|\\.)*"))");
    std::string line, type;
    int id = 0;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, head)) {
            type = m[1];
            id = std::stoi(m[2]);
        } else if (type == "MENU" && std::regex_search(line, m, item)) {
            s.menus[id].push_back(Unquote(m[1]));
        } else if (type == "STR#" && std::regex_search(line, m, entry)) {
            s.lists[id][std::stoi(m[1])] = Unquote(m[2]);
        }
    }
    return s;
}

struct Language {
    UInt16 base;
    const char *file;
    const char *name;
};
constexpr Language kLanguages[] = {
    {0, "menus_en.rsrc.txt", "en"}, {1000, "menus_ja.rsrc.txt", "ja"}, {2000, "menus_de.rsrc.txt", "de"}};

class MenuBarTest : public MenuTest {};

TEST_F(MenuBarTest, EveryTextReadsBackAsItsSourceInEachLanguage)
{
    for (const Language &lang : kLanguages) {
        SCOPED_TRACE(lang.name);
        Build(lang.base);
        Sources src = ReadSources(lang.file);
        const bool aqua = global_ges->aqua;
        for (SInt16 id = kMnuApl; id <= kMnuWin; id++) {
            MenuRef menu = GetMenuHandle(SInt16(id + lang.base));
            ASSERT_NE(menu, nullptr) << id;
            std::vector<std::string> want = src.menus[id + lang.base];
            // The application menu takes About's neighbour, Preferences and Quit.
            if (aqua && id == kMnuApl)
                want.erase(want.begin() + 1);
            if (aqua && id == kMnuFle)
                for (int item : {20, 19, 16})
                    want.erase(want.begin() + (item - 1));
            std::vector<std::string> got = MnuItemsUtf8(menu, lang.base);
            if (id == kMnuMbx || id == kMnuWin)
                got.resize(want.size());  // the mailboxes and windows follow
            EXPECT_EQ(got, want) << "menu " << id;
            Str255 title;
            GetMenuTitle(menu, title);
            if (id != kMnuApl) {
                std::ifstream in(std::string(TOVANO_SOURCE_DIR) + "/resources/" + lang.file);
                std::stringstream all;
                all << in.rdbuf();
                std::string t = MnuUtf8(std::string(reinterpret_cast<char *>(title + 1), title[0]), lang.base);
                EXPECT_NE(all.str().find("pstring \"" + t + "\""), std::string::npos) << t;
            }
        }
        for (SInt16 id = 1; id <= 17; id++) {
            auto list = src.lists.find(900 + id + lang.base);
            if (list == src.lists.end())
                continue;
            MenuRef menu = GetMenuHandle(id);
            ASSERT_NE(menu, nullptr) << id;
            for (const auto &[k, text] : list->second) {
                if (id == kMnuLbl && k >= 3 && k <= 9)
                    continue;  // the labels' own names
                EXPECT_EQ(MnuItemUtf8(menu, UInt16(k), lang.base), text) << "menu " << id << " item " << k;
            }
        }
        // String lists the menus read: the signature menu's last item.
        AddSignature("x");
        MnuRstSig();
        EXPECT_EQ(MnuItemUtf8(GetMenuHandle(kMnuSig), 3, lang.base), src.lists[305 + lang.base][1]);
        TearDown();
        SetUp();
    }
}

// Each item of the add-header submenu carries the command that adds the
// header it names (the English texts; the other languages follow them item by
// item through the check above).
TEST_F(MenuBarTest, TheAddHeaderItemsCarryTheCommandsOfTheHeadersTheyName)
{
    Build(0);
    const std::map<UInt32, std::string> names = {
        {35, "To"},         {36, "Cc"},     {37, "Bcc"},      {38, "Subject"}, {39, "Reply-To"},    {40, "In-Reply-To"},
        {41, "References"}, {42, "Sender"}, {43, "Priority"}, {44, "X-Face"},  {45, "Other Field"},
    };
    MenuRef menu = GetMenuHandle(kMnuHdrAdd);
    ASSERT_NE(menu, nullptr);
    std::map<UInt32, std::string> got;
    for (UInt16 i = 1; i <= CountMenuItems(menu); i++) {
        MenuCommand cmd = 0;
        if (GetMenuItemCommandID(menu, i, &cmd) == noErr && cmd)
            got[cmd - MnuCmdQut(0)] = MnuItemUtf8(menu, i, 0);
    }
    EXPECT_EQ(got, names);
}

TEST_F(MenuBarTest, WithoutTheApplicationMenuTheFileMenuKeepsPreferencesAndQuit)
{
    const UInt8 aqua = global_ges->aqua;
    global_ges->aqua = 0;
    Build();
    MenuRef file = GetMenuHandle(kMnuFle);
    ASSERT_EQ(CountMenuItems(file), 20);
    EXPECT_EQ(MnuGetCmd(file, 0, 16), kMnuCmdPrf);
    EXPECT_EQ(MnuGetCmd(file, 0, 17), kMnuCmdAco);
    EXPECT_EQ(MnuGetCmd(file, 0, 18), kMnuCmdPau);
    EXPECT_EQ(MnuGetCmd(file, 0, 20), MnuCmdQut(0));
    CharParameter key = 0;
    GetItemCmd(file, 20, &key);
    EXPECT_EQ(key, 'Q');
    EXPECT_EQ(CountMenuItems(GetMenuHandle(kMnuApl)), 2);
    global_ges->aqua = aqua;
    if (aqua) {
        TearDown();
        SetUp();
        Build();
        file = GetMenuHandle(kMnuFle);
        ASSERT_EQ(CountMenuItems(file), 17);
        EXPECT_EQ(MnuGetCmd(file, 0, 16), kMnuCmdAco);
        EXPECT_EQ(MnuGetCmd(file, 0, 17), kMnuCmdPau);
    }
}

TEST_F(MenuBarTest, AMissingMenuBarIsReportedAndInstallsNothing)
{
    global_gen->lng_base = 3000;  // no bar of that language
    EXPECT_EQ(MnuInt(), 1);
    EXPECT_EQ(GetMenuHandle(3401), nullptr);
    EXPECT_EQ(GetMenuHandle(kMnuLbl), nullptr);
}

TEST_F(MenuBarTest, TheLabelIconsTakeTheLabelsColours)
{
    Build();
    MenuRef labels = GetMenuHandle(kMnuLbl);
    MenuRef popup = GetMenuHandle(kMnuLblPop);
    ASSERT_NE(popup, nullptr);
    for (SInt16 n = 7, k = 0; n >= 1; n--, k++) {
        RGBColor rgb;
        Str255 name;
        ASSERT_TRUE(ColGetLblSys(n, &rgb, name));
        EXPECT_EQ(MnuItemBytes(labels, UInt16(3 + k)), std::string(reinterpret_cast<char *>(name + 1), name[0]));
        EXPECT_EQ(MnuItemBytes(popup, UInt16(1 + k)), std::string(reinterpret_cast<char *>(name + 1), name[0]));
        for (auto [menu, item] : {std::pair{labels, UInt16(3 + k)}, std::pair{popup, UInt16(1 + k)}}) {
            IconImage image;
            ASSERT_TRUE(MIItemImage(*MMItem(menu, item), image));
            // The middle of the icon is the label's colour.
            const UInt32 px = image.argb[std::size_t(image.height / 2 * image.width + image.width / 2)];
            EXPECT_EQ(px & 0xFFFFFF, (UInt32(rgb.red >> 8) << 16) | (UInt32(rgb.green >> 8) << 8) | (rgb.blue >> 8))
                << "label " << n;
        }
    }
}

// The label submenu and the label popup (the one the Filters, Find and
// Keys pages draw) name the labels in the set-up's language: Japanese names
// in the Japanese set-up, never the English ones.
TEST_F(MenuBarTest, TheLabelsAreNamedInTheSetUpsLanguage)
{
    const std::map<UInt16, std::vector<std::string>> names = {
        {0, {"Project 2", "Project 1", "Personal", "Cool", "In Progress", "Hot", "Essential"}},
        {1000, {"プロジェクト2", "プロジェクト1", "個人", "後回し", "進行中", "至急", "重要"}},
        {2000, {"Projekt 2", "Projekt 1", "Persönlich", "Cool", "In Arbeit", "Dringend", "Wichtig"}},
    };
    for (const auto &[base, want] : names) {
        SCOPED_TRACE(base);
        Build(base);
        MenuRef labels = GetMenuHandle(kMnuLbl);
        MenuRef popup = GetMenuHandle(kMnuLblPop);
        ASSERT_NE(labels, nullptr);
        ASSERT_NE(popup, nullptr);
        for (UInt16 k = 0; k < 7; k++) {
            EXPECT_EQ(MnuItemUtf8(labels, UInt16(3 + k), base), want[k]);
            EXPECT_EQ(MnuItemUtf8(popup, UInt16(1 + k), base), want[k]);
        }
        // The row tints and the colour icons take the same label's colour
        // whatever its name.
        RGBColor rgb;
        Str255 name;
        ASSERT_TRUE(ColGetLblSys(2, &rgb, name));
        EXPECT_EQ(rgb.red, 0xDDDD);
        ASSERT_TRUE(ColGetLblSys(0, &rgb, name));
        EXPECT_EQ(MnuUtf8(std::string(reinterpret_cast<char *>(name + 1), name[0]), base),
                  base == 1000 ? "なし" : base == 2000 ? "Ohne" : "None");
        TearDown();
        SetUp();
    }
}

// The store of the pictures: a few accounts, mailboxes three deep with unread
// and excluded marks, open windows.
class MenuPictures : public MenuTest {
protected:
    void Fill(UInt16 base)
    {
        // The system mailboxes named in the language, as a store made in it has them.
        global_gen->lng_base = base;
        const std::pair<UInt16, SInt16> names[] = {
            {kMbxIdnInbox, 3}, {kMbxIdnDraft, 4}, {kMbxIdnTrash, 5}, {kMbxIdnEntire, 6}, {kMbxIdnUnread, 7}};
        for (auto [id, item] : names) {
            Str255 name;
            StrGetIdx(name, 132, item);
            std::memcpy(FleMbxFndBid(id, nullptr, nullptr)->name, name, std::size_t(name[0]) + 1);
        }
        AddAccount("Work", "ada@example.org", true, true);
        AddAccount("Home", "ada@home.example", true, true);
        Mbx *lists = AddMailbox("Mailing lists", kMbxIdnTop);
        Mbx *dev = AddMailbox("Development", lists->id);
        AddMailbox("Announcements", lists->id);
        Mbx *kernel = AddMailbox("Kernel", dev->id);
        AddMailbox("Patches", kernel->id);
        AddMailbox("Reviews", kernel->id);
        AddMailbox("Compilers", dev->id);
        AddMailbox("Family", kMbxIdnTop);
        Mbx *old = AddMailbox("Archive 2019", kMbxIdnTop);
        FleMbxFlgSet(old, kMbxFlgExcluded, true);
        MarkUnread(dev);
        MarkUnread(FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr));
        for (Mbx *m : {lists, kernel})
            MarkUnread(m);
        kernel->has_unread = 0;
        kernel_ = kernel;
    }
    Mbx *kernel_ = nullptr;
};

TEST_F(MenuPictures, MailboxWindowAndLabelMenusInThreeLanguages)
{
    for (const Language &lang : kLanguages) {
        SCOPED_TRACE(lang.name);
        Fill(lang.base);
        Build(lang.base);
        GiveTable(FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr));
        GiveTable(kernel_);
        ASSERT_NE(WinFolOpn(FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr), true), nullptr);
        ASSERT_NE(WinFolOpn(kernel_, true), nullptr);
        WinStdNew(kWinKndMbx, reinterpret_cast<ConstStr255Param>("\x09Mailboxes"));
        MnuSelCmd(MnuCmdQut(104), reinterpret_cast<URefCon>(WinFolFnd(kernel_)));
        window_loop::run(20);
        MenuRef mbxMenu = GetMenuHandle(SInt16(kMnuMbx + lang.base));
        // Mailing lists > Development > Kernel.
        MenuID sub1 = 0, sub2 = 0;
        ASSERT_EQ(GetMenuItemHierarchicalID(mbxMenu, 8, &sub1), noErr);
        ASSERT_NE(sub1, 0);
        ASSERT_EQ(GetMenuItemHierarchicalID(GetMenuHandle(sub1), 1, &sub2), noErr);
        ASSERT_NE(sub2, 0);
        ASSERT_FALSE(MnuOpenPath(SInt16(kMnuMbx + lang.base), {8, 1, 1}).empty());
        window_loop::screenshot((std::string("menus_mailbox_") + lang.name).c_str());
        MnuClosePath();
        // A message selected in the front folder window gives the Label item
        // something to label.
        TocSmr *smr = FleTocSmrNew(false);
        smr->owner = FleTocFndBid(kernel_);
        ASSERT_EQ(FleTocCat(smr->owner, smr, kTocEmtSelected), 0);
        MnuAdj();
        ASSERT_FALSE(MnuOpenPath(SInt16(kMnuWin + lang.base), {4}).empty());
        window_loop::screenshot((std::string("menus_window_") + lang.name).c_str());
        MnuClosePath();
        ASSERT_FALSE(MnuOpenPath(SInt16(kMnuFle + lang.base), {7, 5}).empty());
        window_loop::screenshot((std::string("menus_label_") + lang.name).c_str());
        MnuClosePath();
        TearDown();
        SetUp();
    }
}

}  // namespace
