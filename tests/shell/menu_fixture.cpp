/*
 * Puts a menu bar and a small mail store into the program's shared globals for one test, and then
 * drives the menus by screen points and scripted mouse events. SetUp empties the global lists, the
 * Add methods fill them during the test, and TearDown empties them again, telling the fixture's
 * own nicknames and signatures from the store's by the pointers kept in two vectors. Menu texts
 * are read back as Pascal strings and turned into UTF-8 for comparison. MnuOpenPath opens the
 * menus once to learn where each row lies, and MnuChooseByMouse replays those points as a press,
 * moves and a release for MenuSelect.
 */
#include "tests/shell/menu_fixture.h"

#include <iconv.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "foundation/lists.h"
#include "platform/files/files.h"
#include "platform/menus/menu_model.h"
#include "platform/system/script.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "store/key_table.h"
#include "shell/menu_bar.h"
#include "shell/menu_items.h"
#include "store/settings_lists.h"
#include "store/signatures.h"
#include "store/spool_folder.h"
#include "store/tables_of_contents.h"
#include "store/toc_lookups.h"
#include "tests/shell/window_loop.h"

namespace {

// Reaches the icons through the bar and submenu lists, so it works only while the menus are still
// in them. Item numbers start at 1.
void FreeMenuIcons()
{
    for (const auto *list : {&MMBarMenus(), &MMHierMenus()})
        for (MenuRef m : *list)
            for (UInt16 i = 1, n = CountMenuItems(m); i <= n; i++)
                MnuDelIcn(m, SInt16(i));
}

// Passing null through lets a caller leave an account text unset. The copy comes from malloc.
char *Dup(const char *s) { return s ? strdup(s) : nullptr; }

}  // namespace

void MenuTest::SetUp()
{
    window_loop::fresh();
    MenusResetForTesting();
    CmdCalClr();
    // A fatal failure in SetUp skips the test body, but gtest still runs TearDown.
    ASSERT_EQ(FleDirInt(), 0);
    std::filesystem::remove_all(TemplatesPath());
    std::filesystem::create_directories(TemplatesPath() + "/System");
    ASSERT_EQ(FleTocGblNew(), 0);
    ASSERT_EQ(FleMbxGblNew(), 0);
    ASSERT_EQ(FleMbxSysNew(), 0);
    FleAcoFreAll(global_aco->accounts);
    // Nicknames the New Nickname command made in the nickname window are the
    // store's; the fixture's own are freed below.
    for (PavLstEmt *e = global_nic->list->head; e; e = e->next)
        if (std::find(nicknames_.begin(), nicknames_.end(), e->data) == nicknames_.end())
            FleNicFre(static_cast<Nic *>(e->data));
    // The loop above walks this list, so it has to come before the list is emptied. gtest makes a
    // new fixture object for each test, so nicknames_ is empty here and any nickname found is
    // freed as the store's.
    PavLstFre(global_nic->list, PavLstFreEmt, 1);
    PavLstFre(global_sig->list, PavLstFreEmt, 1);
    // Tests alter this shared table, for example entry 46 or the flag of entry 200. The flags are
    // cleared first so that no entry counts as already set when GblKeyIntAll runs.
    for (SInt16 i = 0; i < kGblKeyCnt; i++)
        global_key[i].flg = 0;
    GblKeyIntAll();
    FleAcoBlkSet(global_aco->cmn->blk, kAcoCmnQuo, 0);
}

void MenuTest::TearDown()
{
    // Has to precede the reset, since the icons are found through the menus still listed.
    FreeMenuIcons();
    MenusResetForTesting();
    window_loop::clear();
    // Build may have switched the system language, which would otherwise carry over into the next
    // test.
    ResetSystemLanguageFromLocale();
    FleAcoFreAll(global_aco->accounts);
    // Nicknames the New Nickname command made in the nickname window are the
    // store's; the fixture's own are freed below.
    for (PavLstEmt *e = global_nic->list->head; e; e = e->next)
        if (std::find(nicknames_.begin(), nicknames_.end(), e->data) == nicknames_.end())
            FleNicFre(static_cast<Nic *>(e->data));
    PavLstFre(global_nic->list, PavLstFreEmt, 1);
    // Likewise the signatures the New Signature command made.
    for (PavLstEmt *e = global_sig->list->head; e; e = e->next)
        if (std::find(signatures_.begin(), signatures_.end(), e->data) == signatures_.end()) {
            // An entry not in signatures_ is a full Sig with a text handle, which must be disposed
            // while the record still exists. The fixture's own entries are MnuSigRec, so they must
            // not pass through this cast.
            Sig *sig = static_cast<Sig *>(e->data);
            DisposeHandle(sig->text);
            std::free(sig);
        }
    PavLstFre(global_sig->list, PavLstFreEmt, 1);
    // These records come from calloc and are freed only after the lists that pointed at them have
    // been emptied.
    for (Nic *n : nicknames_)
        std::free(n);
    for (MnuSigRec *s : signatures_)
        std::free(s);
    nicknames_.clear();
    signatures_.clear();
    // global_aco outlives the test, so the pointer is set to null after the free; freeing it again
    // at the next TearDown then does nothing.
    std::free(global_aco->cmn->txt[3]);
    global_aco->cmn->txt[3] = nullptr;
    std::filesystem::remove_all(TemplatesPath());
    CmdCalClr();
}

// The language base and the system language are both set before MnuInt makes the menus. Any base
// other than 1000 or 2000 gives English. A failing ASSERT returns from Build only, and the calling
// test goes on.
void MenuTest::Build(UInt16 languageBase)
{
    global_gen->lng_base = languageBase;
    if (languageBase == 1000)
        SetSystemLanguage(langJapanese);
    else if (languageBase == 2000)
        SetSystemLanguage(langGerman);
    else
        SetSystemLanguage(langEnglish);
    ASSERT_EQ(MnuInt(), 0);
}

// `receive` fills in a POP server and user, `send` an SMTP server; without them those texts are
// not set here. The account joins the global list, which TearDown empties. The check is an EXPECT
// because gtest's ASSERT works only in functions that return void.
Aco *MenuTest::AddAccount(const char *name, const char *address, bool receive, bool send)
{
    Aco *aco = FleAcoNew(true);
    aco->txt[kAcoTxtNam] = Dup(name);
    aco->txt[kAcoTxtAdr] = Dup(address);
    if (receive) {
        aco->txt[kAcoTxtPop] = Dup("pop.example.org");
        aco->txt[kAcoTxtUsr] = Dup("user");
    }
    if (send)
        aco->txt[kAcoTxtSmt] = Dup("smtp.example.org");
    EXPECT_EQ(PavLstCat(global_aco->accounts, aco, 0), 0);
    return aco;
}

Mbx *MenuTest::AddMailbox(const char *name, UInt16 parent)
{
    Mbx *mbx = FleMbxNew(FleMbxGetNid());
    // The name becomes a Pascal string: "Alpha" is stored as the byte 5 and then its five letters,
    // with no terminating zero.
    mbx->name[0] = UInt8(std::strlen(name));
    std::memcpy(mbx->name + 1, name, mbx->name[0]);
    mbx->parent = parent;
    if (parent == kMbxIdnTop) {
        EXPECT_EQ(PavQdrCat(global_mbx->perm, mbx, 0), 0);
        return mbx;
    }
    PavQdr *level = nullptr;
    PavQdrEmt *element = nullptr;
    // The parent must already be in the tree, so a test adds parents before their children.
    FleMbxFndBid(parent, &level, &element);
    EXPECT_NE(element, nullptr);
    PavQdrEmt *e = PavQdrEmtNew(mbx, 0);
    // Going after the last child keeps the children in the order they were added. A parent without
    // children has no level below it yet, so its first child goes in by PavQdrInsChd.
    if (element->child && element->child->tail)
        PavQdrInsAft(element->child, element->child->tail, e);
    else
        PavQdrInsChd(level, element, e);
    return mbx;
}

// Makes a table only if the mailbox has none, so a second call adds no duplicate. It leaves
// has_unread alone, so a mailbox that went through MarkUnread before keeps that mark.
void MenuTest::GiveTable(Mbx *mbx)
{
    if (!FleTocFndBid(mbx)) {
        Toc *toc = FleTocNew(0);
        ASSERT_NE(toc, nullptr);
        toc->mbx = mbx;
        EXPECT_EQ(PavLstCat(global_toc->list, toc, 0), 0);
    }
    mbx->smr_loaded = 1;
}

void MenuTest::MarkUnread(Mbx *mbx)
{
    if (!FleTocFndBid(mbx)) {
        Toc *toc = FleTocNew(0);
        ASSERT_NE(toc, nullptr);
        toc->mbx = mbx;
        EXPECT_EQ(PavLstCat(global_toc->list, toc, 0), 0);
    }
    mbx->smr_loaded = 0;
    mbx->has_unread = 1;
}

// calloc leaves the fields not set here at zero. The pointer also goes into nicknames_, by which
// SetUp and TearDown know the record is not the store's to free.
Nic *MenuTest::AddNickname(const char *name, bool inMenu)
{
    auto *nic = static_cast<Nic *>(std::calloc(1, sizeof(Nic)));
    nic->name[0] = UInt8(std::strlen(name));
    std::memcpy(nic->name + 1, name, nic->name[0]);
    if (inMenu)
        nic->block[0] = 0x80;
    EXPECT_EQ(PavLstCat(global_nic->list, nic, 0), 0);
    nicknames_.push_back(nic);
    return nic;
}

MnuSigRec *MenuTest::AddSignature(const char *name)
{
    auto *sig = static_cast<MnuSigRec *>(std::calloc(1, sizeof(MnuSigRec)));
    sig->name[0] = UInt8(std::strlen(name));
    std::memcpy(sig->name + 1, name, sig->name[0]);
    EXPECT_EQ(PavLstCat(global_sig->list, sig, 0), 0);
    signatures_.push_back(sig);
    return sig;
}

// XDG_CONFIG_HOME must be set, as a std::string cannot be made from a null pointer. SetUp and
// TearDown delete this whole folder, so the variable must point at a place made for tests.
std::string MenuTest::TemplatesPath() const
{
    return std::string(std::getenv("XDG_CONFIG_HOME")) + "/TovanoSpool/Mail Spool/Templates";
}

void MenuTest::AddFile(const std::string &path, OSType type)
{
    std::filesystem::path full = std::filesystem::path(TemplatesPath()) / path;
    std::filesystem::create_directories(full.parent_path());
    FSSpec spec;
    std::string posix = full.string();
    // The file does not exist yet, so fnfErr is the expected answer and the spec is still usable
    // for creating it.
    const OSErr made = PathToFSSpec(posix.c_str(), &spec);
    ASSERT_TRUE(made == noErr || made == fnfErr) << posix;
    ASSERT_EQ(FSpCreate(&spec, FOUR_CHAR_CODE("Qvut"), type, 0), noErr) << posix;
}

void MenuTest::AddTemplate(const std::string &path, UInt16 finderFlags)
{
    AddFile(path, FOUR_CHAR_CODE("Wegs"));
    std::string posix = (std::filesystem::path(TemplatesPath()) / path).string();
    FSSpec spec;
    // A failed ASSERT in AddFile returns only from AddFile, so this check also stops a template
    // that was never made.
    ASSERT_EQ(PathToFSSpec(posix.c_str(), &spec), noErr);
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    // The info is read first and written back whole, so type and creator survive while the flags
    // are replaced, not merged.
    info.fdFlags = finderFlags;
    ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
}

std::string MnuItemBytes(MenuRef menu, UInt16 item)
{
    Str255 text{0};
    GetMenuItemText(menu, item, text);
    return std::string(reinterpret_cast<const char *>(text + 1), text[0]);
}

std::string MnuUtf8(const std::string &bytes, UInt16 languageBase)
{
    iconv_t cd = iconv_open("UTF-8", languageBase == 1000 ? "CP932" : "MACINTOSH");
    EXPECT_NE(cd, iconv_t(-1));
    // Four bytes of room per input byte is ample, since a single byte of either script takes at
    // most three in UTF-8. "Öffnen" is 6 bytes in MACINTOSH: 28 bytes of room, 7 written, 21 left,
    // so the result is cut to 7.
    std::string out(bytes.size() * 4 + 4, '\0');
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = bytes.size(), outLeft = out.size();
    char *o = out.data();
    EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), size_t(-1)) << bytes;
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

std::string MnuItemUtf8(MenuRef menu, UInt16 item, UInt16 languageBase)
{
    return MnuUtf8(MnuItemBytes(menu, item), languageBase);
}

std::vector<std::string> MnuItemsUtf8(MenuRef menu, UInt16 languageBase)
{
    std::vector<std::string> out;
    for (UInt16 i = 1, n = CountMenuItems(menu); i <= n; i++)
        out.push_back(MnuItemUtf8(menu, i, languageBase));
    return out;
}

#include "platform/menus/menu_drawing.h"
#include "platform/menus/menu_tracking.h"
#include "platform/windows/windows.h"
#include "tests/platform/events/host_script.h"

namespace {

// The sums are done in int, so large coordinates do not overflow before the halving.
Point Mid(const Rect &r) { return Point{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)}; }

}  // namespace

std::vector<Point> MnuOpenPath(MenuID menuID, const std::vector<UInt16> &path)
{
    std::vector<Point> points;
    const auto &bar = MMBarMenus();
    int title = -1;
    // MDTitleRect takes a position in the bar, not a menu ID, so the ID is looked up first.
    for (std::size_t i = 0; i < bar.size(); i++)
        if (bar[i]->id == menuID)
            title = int(i);
    // The apple menu's items open with the application menu.
    const bool apple = MMAppleMenu() && MMAppleMenu()->id == menuID && !MMShownInBar(MMAppleMenu());
    if (apple)
        title = 0;
    if (title < 0)
        return {};
    points.push_back(Mid(MDTitleRect(title)));
    MTTrackStep(points.back(), true);
    for (std::size_t level = 0; level < path.size(); level++) {
        // Each tracking step can open or close menus, so the list is fetched anew at every level.
        // If the item before had no submenu, the list is too short and the path fails.
        auto &open = MDOpenMenus();
        if (open.size() <= level)
            return {};
        int row = -1;
        // The application menu can show rows of two menus together, so an item number alone could
        // match the wrong row; the row's own menu has to match as well.
        for (std::size_t r = 0; r < open[level].rows.size(); r++)
            if (open[level].rows[r].item == path[level] &&
                open[level].rows[r].menu == (apple && level == 0 ? MMAppleMenu() : open[level].menu))
                row = int(r);
        if (row < 0)
            return {};
        Point p = Mid(open[level].rowRects[std::size_t(row)]);
        points.push_back(p);
        MTTrackStep(p, false);
    }
    WMFlushScreen();
    return points;
}

void MnuClosePath() { MenusShowOpenForTesting(0, 0, 0); }

// Answers -1 when the path cannot be found or no press arrives, which differs from MenuSelect's 0
// for nothing chosen. The menus are closed even after a failed path, as MnuOpenPath can give up
// with some still open.
long MnuChooseByMouse(MenuID menuID, const std::vector<UInt16> &path)
{
    std::vector<Point> points = MnuOpenPath(menuID, path);
    MnuClosePath();
    if (points.empty())
        return -1;
    host_script::down(points[0]);
    // From a row at v 100, h 60 to one at v 120, h 200 the mouse goes by way of v 100, h 200. A
    // straight diagonal would cross other rows of the parent menu on the way.
    for (std::size_t i = 1; i < points.size(); i++) {
        // Along the row first, then across into the submenu at its height.
        if (i > 1)
            host_script::move(Point{points[i - 1].v, points[i].h});
        host_script::move(points[i]);
    }
    // The release is queued before MenuSelect is called, because MenuSelect does not return until
    // the button is up.
    host_script::up(points.back());
    EventRecord e;
    if (!host_script::next(mDownMask, &e))
        return -1;
    return MenuSelect(e.where);
}
