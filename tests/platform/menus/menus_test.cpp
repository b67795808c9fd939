// The Menu Manager on the headless host: items and their metacharacters,
// 'MENU' and 'MBAR' resources, the application menu, key equivalents,
// choosing with the mouse through submenus, pop-up menus.
#include "platform/menus/menus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "platform/menus/menu_drawing.h"
#include "platform/menus/menu_icons.h"
#include "platform/menus/menu_model.h"
#include "platform/resources/resources.h"
#include "platform/system/script.h"
#include "tests/common/iconv_text.h"
#include "tests/platform/events/host_script.h"
#include "tests/platform/menus/menu_fixtures.h"

namespace hs = host_script;
using namespace menu_fixtures;

namespace {

// Gives each test a fresh event script and an empty menu state, since both are shared by the whole
// program. Its helpers build a Mail menu with a submenu, and measure where titles and rows lie, so
// that scripted clicks follow the real layout and not fixed coordinates.
class Menus : public ::testing::Test {
protected:
    void SetUp() override
    {
        hs::fresh();
        MenusResetForTesting();
    }
    void TearDown() override
    {
        MenusResetForTesting();
        // Some tests open windows, which would otherwise still be on the screen for the next one.
        WMResetForTesting();
    }

    // The Mail menu (403) in the bar, with `items`, and item `parent` opening
    // the Label submenu (2) with `labelItems`.  Answers the Mail menu.
    static MenuRef MailWithLabels(const char *items, MenuItemIndex parent, const char *labelItems)
    {
        MenuRef mail = NewMenu(403, P("Mail").data());
        AppendMenu(mail, P(items).data());
        // The link is just the number 2. It can be set before the submenu exists, because the menu
        // with that ID is made and inserted below.
        EXPECT_EQ(SetMenuItemHierarchicalID(mail, parent, 2), noErr);
        InsertMenu(mail, 0);
        MenuRef labels = NewMenu(2, P("Label").data());
        AppendMenu(labels, P(labelItems).data());
        InsertMenu(labels, kInsertHierarchicalMenu);
        return mail;
    }

    // Where a bar menu's rows and a submenu's rows lie once open.
    struct OpenPlaces {
        Rect title;
        std::vector<Rect> rows;
        std::vector<Rect> subRows;
    };
    // Opens the menu without any events, copies its rectangles and closes it again, so a test can
    // plan its mouse path beforehand. With parentItem 0 no submenu opens and subRows stays empty.
    OpenPlaces PlacesOf(MenuID menu, MenuItemIndex parentItem)
    {
        OpenPlaces out;
        MenusShowOpenForTesting(menu, parentItem, 0);
        // A reference to the live list of open menus, bar menu first and submenu second. The rows
        // must be copied out before the closing call below empties it.
        auto &open = MDOpenMenus();
        EXPECT_GE(open.size(), parentItem ? 2u : 1u);
        // A menu's position in this list is the index that MDTitleRect takes, so the ID is first
        // turned into a position.
        const auto &bar = MMBarMenus();
        for (std::size_t i = 0; i < bar.size(); i++)
            if (bar[i]->id == menu)
                out.title = MDTitleRect(int(i));
        if (!open.empty())
            out.rows = open[0].rowRects;
        if (open.size() > 1)
            out.subRows = open[1].rowRects;
        MenusShowOpenForTesting(0, 0, 0);
        return out;
    }
};

// Point holds v before h: a Rect of top 10, left 20, bottom 30, right 60 gives v 20 and h 40.
Point Mid(const Rect &r) { return Point{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)}; }

// Turns the Pascal string into a C++ one: byte 0 is the length and the text starts at byte 1.
std::string Text(MenuRef m, MenuItemIndex i)
{
    Str255 s;
    GetMenuItemText(m, i, s);
    return std::string(reinterpret_cast<char *>(s + 1), s[0]);
}

// Packs the message as the Event Manager does, with the character in the low byte and the key code
// in the next. Key code 0x2D with 'n' (0x6E) gives 0x2D6E.
EventRecord KeyEvent(UInt8 ch, UInt16 keyCode, EventModifiers modifiers)
{
    EventRecord e{};
    e.what = keyDown;
    e.message = (EventMessage(keyCode) << 8) | ch;
    e.modifiers = modifiers;
    return e;
}

}  // namespace

// One string makes seven items: ';' separates them, '/' gives a key, '(' disables, '<' sets a
// style, '!' a mark and '^' an icon. The table then reads each attribute back, also where none was
// given, so a metacharacter that spills into a neighbouring item shows up.
TEST_F(Menus, AppendMenuReadsTheMetacharacters)
{
    MenuRef m = NewMenu(200, P("Test").data());
    // In the last item the key is 0x1B, hMenuCmd, which makes the mark an ID: 0x09 names submenu 9
    // and is not drawn as a character.
    AppendMenu(m, P("Open/O;(Locked;-;Bold<B;Checked!\x12;Icon^3;Parent/\x1B!\x09").data());
    ASSERT_EQ(CountMenuItems(m), 7);
    struct Case {
        MenuItemIndex item;
        const char *text;
        bool enabled;
        CharParameter key;
        CharParameter mark;
        Style style;
    } cases[] = {
        {1, "Open", true, 'O', 0, normal},
        {2, "Locked", false, 0, 0, normal},
        {3, "-", false, 0, 0, normal},
        {4, "Bold", true, 0, 0, bold},
        {5, "Checked", true, 0, checkMark, normal},
        {6, "Icon", true, 0, 0, normal},
        {7, "Parent", true, hMenuCmd, 9, normal},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Text(m, c.item), c.text) << c.item;
        EXPECT_EQ(bool(IsMenuItemEnabled(m, c.item)), c.enabled) << c.item;
        CharParameter key, mark;
        Style style;
        GetItemCmd(m, c.item, &key);
        GetItemMark(m, c.item, &mark);
        GetItemStyle(m, c.item, &style);
        EXPECT_EQ(key, c.key) << c.item;
        EXPECT_EQ(mark, c.mark) << c.item << ": the mark of a parent is its submenu";
        EXPECT_EQ(style, c.style) << c.item;
    }
    SInt16 icon;
    GetItemIcon(m, 6, &icon);
    // The digit after '^' is read as a number, so '3' gives 3 and not its character code.
    EXPECT_EQ(icon, 3);
    MenuID sub;
    EXPECT_EQ(GetMenuItemHierarchicalID(m, 7, &sub), noErr);
    EXPECT_EQ(sub, 9);
    DisposeMenu(m);
}

// The calls that take a plain item text must not read metacharacters, which matters for names such
// as those of mailboxes. Inserting and deleting also renumber the items behind the change.
TEST_F(Menus, ItemTextsSetAsTheyStandKeepEveryCharacter)
{
    MenuRef m = NewMenu(201, P("Mailboxes").data());
    EXPECT_EQ(AppendMenuItemText(m, P("-dashes first").data()), noErr);
    EXPECT_EQ(AppendMenuItemText(m, P("a;b/c(d").data()), noErr);
    // Inserting after item 0 puts the text at the top, so the two earlier items become 2 and 3.
    EXPECT_EQ(InsertMenuItemText(m, P("top").data(), 0), noErr);
    ASSERT_EQ(CountMenuItems(m), 3);
    EXPECT_EQ(Text(m, 1), "top");
    EXPECT_EQ(Text(m, 2), "-dashes first");
    EXPECT_TRUE(IsMenuItemEnabled(m, 2)) << "not a separator";
    EXPECT_EQ(Text(m, 3), "a;b/c(d");
    // "/c" in the text must not have become a Command key.
    CharParameter key;
    GetItemCmd(m, 3, &key);
    EXPECT_EQ(key, 0);
    SetMenuItemText(m, 1, P("-").data());
    EXPECT_EQ(Text(m, 1), "-");
    DeleteMenuItem(m, 1);
    EXPECT_EQ(CountMenuItems(m), 2);
    EXPECT_EQ(Text(m, 1), "-dashes first");
    DeleteMenuItem(m, 9);
    EXPECT_EQ(CountMenuItems(m), 2) << "a missing item is ignored";
}

TEST_F(Menus, ItemsKeepCommandsPointerSizedReferencesAndKeys)
{
    MenuRef m = NewMenu(202, P("Mail").data());
    EXPECT_EQ(AppendMenuItemText(m, P("Reply").data()), noErr);
    // Uses the bits above 32, so a reference kept in a 32-bit field would come back changed.
    const URefCon ref = URefCon(0x7FEDCBA987654321ull);
    EXPECT_EQ(SetMenuItemCommandID(m, 1, 0x71756974 + 51), noErr);
    EXPECT_EQ(SetMenuItemRefCon(m, 1, ref), noErr);
    EXPECT_EQ(SetMenuItemModifiers(m, 1, kMenuOptionModifier), noErr);
    EXPECT_EQ(SetMenuItemKeyGlyph(m, 1, kMenuDeleteLeftGlyph), noErr);
    MenuCommand cmd;
    URefCon got;
    UInt8 mods;
    SInt16 glyph;
    // Read back only after all the setters have run, so a setter that overwrote another one's
    // field would be noticed.
    EXPECT_EQ(GetMenuItemCommandID(m, 1, &cmd), noErr);
    EXPECT_EQ(GetMenuItemRefCon(m, 1, &got), noErr);
    EXPECT_EQ(GetMenuItemModifiers(m, 1, &mods), noErr);
    EXPECT_EQ(GetMenuItemKeyGlyph(m, 1, &glyph), noErr);
    EXPECT_EQ(cmd, 0x71756974u + 51);
    EXPECT_EQ(got, ref) << "no bits lost above 32";
    EXPECT_EQ(mods, kMenuOptionModifier);
    EXPECT_EQ(glyph, kMenuDeleteLeftGlyph);
    // The menu has one item, so item 5 is reported as missing.
    EXPECT_EQ(SetMenuItemRefCon(m, 5, 1), menuItemNotFoundErr);
    Handle icon = MakeColorIcon(16, 16, 0xD03020);
    EXPECT_EQ(SetMenuItemIconHandle(m, 1, kMenuColorIconType, icon), noErr);
    UInt8 type;
    Handle back;
    EXPECT_EQ(GetMenuItemIconHandle(m, 1, &type, &back), noErr);
    EXPECT_EQ(type, kMenuColorIconType);
    // The menu answers the same handle, not a copy, so the test still owns the icon and disposes
    // of it below.
    EXPECT_EQ(back, icon);
    CheckMenuItem(m, 1, kTrue);
    CharParameter mark;
    GetItemMark(m, 1, &mark);
    EXPECT_EQ(mark, checkMark);
    CheckMenuItem(m, 1, kFalse);
    GetItemMark(m, 1, &mark);
    EXPECT_EQ(mark, noMark);
    SInt16 font;
    UInt16 size;
    EXPECT_EQ(SetMenuFont(m, 4, 10), noErr);
    EXPECT_EQ(GetMenuFont(m, &font, &size), noErr);
    EXPECT_EQ(font, 4);
    EXPECT_EQ(size, 10);
    DisposeHandle(icon);
}

// The menu list has two parts: the menus with a title in the bar, and the submenus, which are
// found only by ID. Taking a menu out of the list does not destroy it, and a saved list can be put
// back later.
TEST_F(Menus, TheMenuListHoldsBarAndSubmenus)
{
    MenuRef file = NewMenu(401, P("File").data());
    MenuRef edit = NewMenu(402, P("Edit").data());
    MenuRef sub = NewMenu(7, P("").data());
    InsertMenu(edit, 0);
    // The second argument names the menu to insert before. Edit is already in the list under 402,
    // so File lands ahead of it; 0 appends.
    InsertMenu(file, 402);
    InsertMenu(sub, kInsertHierarchicalMenu);
    const auto &bar = MMBarMenus();
    // The application menu, File and Edit. The submenu is in the list but has no place in the bar.
    ASSERT_EQ(bar.size(), 3u);
    EXPECT_EQ(bar[0], MMApplicationMenu()) << "the application menu comes first";
    EXPECT_EQ(bar[1], file) << "inserted before Edit";
    EXPECT_EQ(bar[2], edit);
    EXPECT_EQ(GetMenuHandle(7), sub);
    EXPECT_EQ(GetMenuHandle(401), file);
    EXPECT_EQ(GetMenuHandle(999), nullptr);
    EXPECT_EQ(GetMenuHandle(kApplicationMenuID), MMApplicationMenu());
    DeleteMenu(401);
    EXPECT_EQ(GetMenuHandle(401), nullptr);
    EXPECT_EQ(CountMenuItems(file), 0) << "the menu itself is kept";
    DeleteMenu(7);
    EXPECT_EQ(GetMenuHandle(7), nullptr);
    // Saves the list before it is cleared. Putting it back answers the same MenuRef for 402, so
    // the menus are not made anew.
    MenuBarHandle saved = GetMenuBar();
    ClearMenuBar();
    EXPECT_EQ(GetMenuHandle(402), nullptr);
    SetMenuBar(saved);
    EXPECT_EQ(GetMenuHandle(402), edit);
    DisposeMenuBar(saved);
}

// Writes resources in their binary layout to a file of its own, then loads them as a program does
// at its start: the bar by its resource, the submenu by hand. What it reads back covers enable
// flags, keys, submenu links and styles.
TEST_F(Menus, MenuAndMenuBarResourcesAreRead)
{
    TempResourceFile file;
    ASSERT_TRUE(file.Open());
    // Apple menu, File menu with a disabled item and a submenu parent, the
    // submenu, the bar.
    file.Add(FOUR_CHAR_CODE("MENU"), 400,
             MenuResource(400, "\x14", 0xFFFFFFFF, {{"About Tovano...", 0, 0, 0, 0}, {"-", 0, 0, 0, 0}}));
    // Bit n of the flags belongs to item n, and bit 0 to the menu as a whole. Clearing bit 2
    // leaves 0xFFFFFFFB, which disables only Close.
    file.Add(FOUR_CHAR_CODE("MENU"), 401,
             MenuResource(401, "File", 0xFFFFFFFF & ~(1u << 2),
                          {{"Open", 0, 'O', 0, 0},
                           {"Close", 0, 'W', 0, 0},
                           {"New", 0, hMenuCmd, 6, 0},
                           {"Italic", 0, 0, 0, italic}}));
    file.Add(FOUR_CHAR_CODE("MENU"), 6, MenuResource(6, "New", 0xFFFFFFFF, {{"Mailbox", 0, 0, 0, 0}}));
    file.Add(FOUR_CHAR_CODE("MBAR"), 128, MenuBarResource({400, 401}));
    // Reads the bar and its menus into a new list. That list takes effect only with SetMenuBar
    // below.
    MenuBarHandle mbar = GetNewMBar(128);
    ASSERT_NE(mbar, nullptr);
    SetMenuBar(mbar);
    DrawMenuBar();
    MenuRef fileMenu = GetMenuHandle(401);
    ASSERT_NE(fileMenu, nullptr);
    ASSERT_EQ(CountMenuItems(fileMenu), 4);
    EXPECT_EQ(Text(fileMenu, 1), "Open");
    EXPECT_TRUE(IsMenuItemEnabled(fileMenu, 1));
    EXPECT_FALSE(IsMenuItemEnabled(fileMenu, 2)) << "bit 2 of the enable flags is clear";
    CharParameter key, mark;
    GetItemCmd(fileMenu, 3, &key);
    GetItemMark(fileMenu, 3, &mark);
    EXPECT_EQ(key, hMenuCmd);
    EXPECT_EQ(mark, 6) << "the parent's mark names its submenu";
    MenuID sub;
    EXPECT_EQ(GetMenuItemHierarchicalID(fileMenu, 3, &sub), noErr);
    EXPECT_EQ(sub, 6);
    Style style;
    GetItemStyle(fileMenu, 4, &style);
    EXPECT_EQ(style, italic);
    // The bar resource lists only 400 and 401, so submenu 6 must be fetched and inserted
    // separately before its parent's ID can lead to it.
    MenuRef newMenu = GetMenu(6);
    ASSERT_NE(newMenu, nullptr);
    InsertMenu(newMenu, kInsertHierarchicalMenu);
    EXPECT_EQ(GetMenuHandle(6), newMenu);
    EXPECT_EQ(GetMenu(401), fileMenu) << "a menu in the list is answered again";
    // The apple menu's items open with the application menu.
    ASSERT_EQ(MMBarMenus().size(), 2u);
    // The bar resource names two menus, yet only File follows the application menu here, because
    // the apple menu has no title of its own.
    EXPECT_EQ(MMBarMenus()[1], fileMenu);
    auto rows = MMRowsOf(MMApplicationMenu());
    ASSERT_GE(rows.size(), 5u);
    // Each row knows the menu its item belongs to, so a choice can be answered with the apple
    // menu's ID.
    EXPECT_EQ(rows[0].menu, GetMenuHandle(400));
    EXPECT_EQ(GetMenu(999), nullptr);
    EXPECT_EQ(GetNewMBar(999), nullptr);
    DisposeMenuBar(mbar);
}

// Installs shortcuts with different modifiers in a bar menu and a submenu, then sends key events
// that should match exactly one item or none. The modifiers must agree in both directions: a
// missing one and an extra one both prevent a match, except caps lock, which is ignored.
TEST_F(Menus, MenuEventMatchesEveryInstalledShortcut)
{
    MenuRef mail = NewMenu(403, P("Mail").data());
    EXPECT_EQ(AppendMenuItemText(mail, P("New Message").data()), noErr);  // Command-N
    SetItemCmd(mail, 1, 'N');
    EXPECT_EQ(AppendMenuItemText(mail, P("Reply to All").data()), noErr);  // Command-Option-R
    SetItemCmd(mail, 2, 'R');
    EXPECT_EQ(SetMenuItemModifiers(mail, 2, kMenuOptionModifier), noErr);
    EXPECT_EQ(AppendMenuItemText(mail, P("Caret Up").data()), noErr);  // Control-K, no Command
    SetItemCmd(mail, 3, 'K');
    EXPECT_EQ(SetMenuItemModifiers(mail, 3, kMenuControlModifier | kMenuNoCommandModifier), noErr);
    EXPECT_EQ(AppendMenuItemText(mail, P("Send Later").data()), noErr);  // Command-Shift-G, disabled
    SetItemCmd(mail, 4, 'G');
    EXPECT_EQ(SetMenuItemModifiers(mail, 4, kMenuShiftModifier), noErr);
    DisableMenuItem(mail, 4);
    EXPECT_EQ(AppendMenuItemText(mail, P("Shift Right").data()), noErr);  // Command-Shift-]
    SetItemCmd(mail, 5, ']');
    EXPECT_EQ(SetMenuItemModifiers(mail, 5, kMenuShiftModifier), noErr);
    EXPECT_EQ(AppendMenuItemText(mail, P("Delete").data()), noErr);  // Command-delete
    SetItemCmd(mail, 6, 0x08);
    EXPECT_EQ(SetMenuItemKeyGlyph(mail, 6, kMenuDeleteLeftGlyph), noErr);
    InsertMenu(mail, 0);
    MenuRef sub = NewMenu(15, P("Thread").data());
    EXPECT_EQ(AppendMenuItemText(sub, P("Connect").data()), noErr);  // Command-Option-P in a submenu
    SetItemCmd(sub, 1, 'P');
    EXPECT_EQ(SetMenuItemModifiers(sub, 1, kMenuOptionModifier), noErr);
    // Only a menu in the list is searched, so the submenu must be inserted for its shortcut to be
    // found.
    InsertMenu(sub, kInsertHierarchicalMenu);
    EXPECT_EQ(AppendMenuItemText(mail, P("Thread").data()), noErr);
    EXPECT_EQ(SetMenuItemHierarchicalID(mail, 7, 15), noErr);

    // Answers carry the menu ID in the high 16 bits and the item in the low ones: 403 is 0x193, so
    // item 1 of Mail is 0x01930001. Zero means no match.
    const UInt32 mailId = UInt32(403) << 16;
    // ch is the character the keyboard would deliver with those modifiers. It often differs from
    // the shortcut's letter, as with 0x0B for Control-K, 0xA8 for Option-R or '}' for Shift-], so
    // comparing characters alone would not find these items.
    struct Case {
        const char *what;
        UInt8 ch;
        UInt16 code;
        EventModifiers mods;
        UInt32 want;
    } cases[] = {
        {"Command-N", 'n', kVK_ANSI_N, cmdKey, mailId | 1},
        {"Command-N with caps lock", 'N', kVK_ANSI_N, cmdKey | alphaLock, mailId | 1},
        {"N alone", 'n', kVK_ANSI_N, 0, 0},
        {"Command-Shift-N", 'N', kVK_ANSI_N, cmdKey | shiftKey, 0},
        {"Command-Option-R as the Option character", 0xA8, kVK_ANSI_R, cmdKey | optionKey, mailId | 2},
        {"Command-R without Option", 'r', kVK_ANSI_R, cmdKey, 0},
        {"Control-K without Command", 0x0B, kVK_ANSI_K, controlKey, mailId | 3},
        {"Control-K with Command", 0x0B, kVK_ANSI_K, controlKey | cmdKey, 0},
        {"a disabled item", 'G', kVK_ANSI_G, cmdKey | shiftKey, 0},
        {"Command-Shift-] typed as }", '}', kVK_ANSI_RightBracket, cmdKey | shiftKey, mailId | 5},
        {"Command-delete", 0x08, kVK_Delete, cmdKey, mailId | 6},
        {"a submenu's shortcut", 0xB9, kVK_ANSI_P, cmdKey | optionKey, (UInt32(15) << 16) | 1},
        {"Command-Q of the application menu", 'q', kVK_ANSI_Q, cmdKey, (UInt32(UInt16(kApplicationMenuID)) << 16) | 3},
        {"Command-comma while Preferences is disabled", ',', kVK_ANSI_Comma, cmdKey, 0},
    };
    for (const Case &c : cases) {
        EventRecord e = KeyEvent(c.ch, c.code, c.mods);
        EXPECT_EQ(MenuEvent(&e), c.want) << c.what;
        // A match leaves its menu's title hilited; this clears it before the next case.
        HiliteMenu(0);
    }
    // The same Command-comma that answered 0 in the table finds Preferences once its command is
    // enabled.
    EnableMenuCommand(nullptr, FOUR_CHAR_CODE("pref"));
    EXPECT_TRUE(IsMenuCommandEnabled(nullptr, FOUR_CHAR_CODE("pref")));
    EventRecord comma = KeyEvent(',', kVK_ANSI_Comma, cmdKey);
    UInt32 r = MenuEvent(&comma);
    ASSERT_NE(r, 0u);
    MenuCommand cmd;
    // Looks the command up from the answer itself, so the test does not depend on the item number
    // of Preferences.
    EXPECT_EQ(GetMenuItemCommandID(GetMenuHandle(MenuID(r >> 16)), MenuItemIndex(r & 0xFFFF), &cmd), noErr);
    EXPECT_EQ(cmd, FOUR_CHAR_CODE("pref"));
    EXPECT_EQ(MDHilited(), MMApplicationMenu()) << "the title of the menu found is hilited";
    HiliteMenu(0);
    EXPECT_EQ(MDHilited(), nullptr);
    // MenuKey gets only a character, with no event or modifiers, and finds the Command-N item from
    // a small 'n'.
    EXPECT_EQ(MenuKey('n'), long(mailId | 1));
    EventRecord mouse{};
    mouse.what = mouseDown;
    EXPECT_EQ(MenuEvent(&mouse), 0u);
}

// Posts a whole press, drag and release first, then takes the press off the queue and lets
// MenuSelect use up the rest. The first part chooses from the submenu; the table covers releases
// that choose nothing and one plain item.
TEST_F(Menus, TheMouseChoosesThroughASubmenu)
{
    MenuRef mail = MailWithLabels("Reply;(Forward;Label", 3, "None;-;Important;(Later");
    OpenPlaces at = PlacesOf(403, 3);
    // Sizes are asserted before the rows are indexed, so a layout that came out wrong ends the
    // test here.
    ASSERT_EQ(at.rows.size(), 3u);
    ASSERT_EQ(at.subRows.size(), 4u);

    // Press on the title, go down to Label, across into the submenu, release
    // on Important.
    Point title = Mid(at.title), parent = Mid(at.rows[2]), target = Mid(at.subRows[2]);
    hs::down(title);
    hs::move(Mid(at.rows[0]));
    hs::move(parent);
    // Moves along Label's own row to its right end before crossing over, so the mouse enters the
    // submenu without passing another item of the parent.
    hs::move(Point{parent.v, SInt16(at.rows[2].right - 4)});
    hs::move(target);
    hs::up(target);
    EventRecord e;
    ASSERT_TRUE(hs::next(mDownMask, &e));
    WindowRef w;
    ASSERT_EQ(FindWindow(e.where, &w), inMenuBar);
    long r = MenuSelect(e.where);
    // Menu 2 in the high word and item 3 in the low one make 131075. The submenu answers with its
    // own ID, not with that of Mail.
    EXPECT_EQ(r, (2L << 16) | 3) << "Important, in the Label submenu";
    EXPECT_EQ(MDHilited(), mail) << "the title stays hilited until HiliteMenu(0)";
    EXPECT_TRUE(MDOpenMenus().empty());
    EXPECT_FALSE(GetNextEvent(mUpMask, &e)) << "the release was the menu's";
    HiliteMenu(0);

    struct Case {
        const char *what;
        Point release;
        // choice is what MenuSelect answers, and under is the item MenuChoice reports beneath the
        // mouse. They differ where an item cannot be chosen: a release on the disabled Forward
        // gives 0 and 403 with item 2.
        long choice, under;
    } cases[] = {
        {"a disabled item", Mid(at.rows[1]), 0, (403L << 16) | 2},
        {"a submenu's parent", parent, 0, (403L << 16) | 3},
        {"outside every menu", Point{600, 900}, 0, 0},
        {"a plain item", Mid(at.rows[0]), (403L << 16) | 1, (403L << 16) | 1},
    };
    for (const Case &c : cases) {
        hs::down(title);
        // Goes down from the title before moving to the release point, so the menu is being
        // tracked even in the case that ends outside it.
        hs::move(Point{SInt16(title.v + 30), title.h});
        hs::move(c.release);
        hs::up(c.release);
        ASSERT_TRUE(hs::next(mDownMask, &e)) << c.what;
        EXPECT_EQ(MenuSelect(e.where), c.choice) << c.what;
        EXPECT_EQ(MenuChoice(), c.under) << c.what;
        HiliteMenu(0);
    }
}

// A press and release on the title without a drag must not count as an empty choice. The menu
// stays open, and a second click picks the item.
TEST_F(Menus, AQuickClickLeavesTheMenuOpenForTheNextClick)
{
    MenuRef file = NewMenu(401, P("File").data());
    AppendMenu(file, P("Open;Close").data());
    InsertMenu(file, 0);
    OpenPlaces at = PlacesOf(401, 0);
    ASSERT_EQ(at.rows.size(), 2u);
    hs::click(Mid(at.title));
    hs::move(Mid(at.rows[0]));
    hs::click(Mid(at.rows[1]));
    EventRecord e;
    ASSERT_TRUE(hs::next(mDownMask, &e));
    EXPECT_EQ(MenuSelect(e.where), (401L << 16) | 2);
    // Looks for presses as well as releases, since both clicks after the first press must have
    // been used up.
    EXPECT_FALSE(GetNextEvent(mDownMask | mUpMask, &e)) << "the clicks were the menu's";
    HiliteMenu(0);
    // With nothing more posted, a headless run closes the menu.
    hs::click(Mid(at.title));
    ASSERT_TRUE(hs::next(mDownMask, &e));
    EXPECT_EQ(MenuSelect(e.where), 0);
    // Nothing was chosen, so the title is plain again without a call to HiliteMenu.
    EXPECT_EQ(MDHilited(), nullptr);
}

// The application menu shows rows from two menus, the program's apple menu and its own. A choice
// is answered with the menu that owns the row, so the program's handling of menu 400 works
// unchanged.
TEST_F(Menus, TheApplicationMenuCarriesTheAppleItemsPreferencesAndQuit)
{
    MenuRef apple = NewMenu(400, P("\x14").data());
    AppendMenu(apple, P("About Tovano...").data());
    EXPECT_EQ(SetMenuItemCommandID(apple, 1, 1), noErr);
    InsertMenu(apple, 0);
    SetMenuApplicationName(P("Tovano").data());
    auto rows = MMRowsOf(MMApplicationMenu());
    ASSERT_EQ(rows.size(), 5u) << "About, a line, Preferences, a line, Quit";
    EXPECT_EQ(rows[0].menu, apple);
    // The line between the two groups belongs to neither menu and so has none.
    EXPECT_EQ(rows[1].menu, nullptr);
    // Items are numbered within their own menu, not by row: Quit is the fifth row but item 3,
    // after Preferences and a line.
    EXPECT_EQ(Text(MMApplicationMenu(), 3), "Quit Tovano");
    OpenPlaces at = PlacesOf(kApplicationMenuID, 0);
    ASSERT_EQ(at.rows.size(), 5u);
    hs::drag(Mid(at.title), Mid(at.rows[0]), 3);
    EventRecord e;
    ASSERT_TRUE(hs::next(mDownMask, &e));
    EXPECT_EQ(MenuSelect(e.where), (400L << 16) | 1) << "About answers as the apple menu's item";
    HiliteMenu(0);
    hs::drag(Mid(at.title), Mid(at.rows[4]), 3);
    ASSERT_TRUE(hs::next(mDownMask, &e));
    long r = MenuSelect(e.where);
    ASSERT_NE(r, 0);
    MenuCommand cmd;
    // Quit is recognised by its command, found through the ID and item in the answer, so its
    // position does not matter here.
    EXPECT_EQ(GetMenuItemCommandID(GetMenuHandle(MenuID(r >> 16)), MenuItemIndex(r & 0xFFFF), &cmd), noErr);
    EXPECT_EQ(cmd, FOUR_CHAR_CODE("quit"));
    HiliteMenu(0);
}

// PopUpMenuSelect takes top, left and an item, and lays the menu out so that this item's row
// begins at the given top. The test proves it by releasing one row lower and expecting the next
// item.
TEST_F(Menus, APopUpMenuOpensWithItsItemAtThePlaceAsked)
{
    MenuRef pop = NewMenu(16005, P("").data());
    AppendMenu(pop, P("Red;Orange;Yellow;Green").data());
    InsertMenu(pop, kInsertHierarchicalMenu);
    // Item 3 at (300, 500): its row starts there, so item 4 is one row below.
    MDCloseFrom(0);
    // A trial layout at an arbitrary place, made only to learn the height of a row; it opens
    // nothing.
    OpenMenu probe = MDLayout(pop, Point{0, 0});
    int rowHeight = probe.rowRects[3].top - probe.rowRects[2].top;
    // The middle of item 4: one whole row below 300 and half a row more. With rows of 20 pixels
    // that is 330.
    Point on4{SInt16(300 + rowHeight + rowHeight / 2), 540};
    hs::down(Point{302, 540});
    hs::move(on4);
    hs::up(on4);
    EventRecord e;
    ASSERT_TRUE(hs::next(mDownMask, &e));
    EXPECT_EQ(PopUpMenuSelect(pop, 300, 500, 3), (16005L << 16) | 4);
    EXPECT_TRUE(MDOpenMenus().empty());
    // Without a menu the answer is 0, the same as for no choice.
    EXPECT_EQ(PopUpMenuSelect(nullptr, 0, 0, 1), 0);
}

// Follows an item's icon from each source: a colour icon by ID, an icon suite by ID, and a suite
// given as a handle. It also proves that the picture is taken from the resource as it now stands
// in memory, and that cut-off data is refused.
TEST_F(Menus, ItemIconsComeFromColorIconsAndIconSuites)
{
    TempResourceFile file;
    ASSERT_TRUE(file.Open());
    // A label icon, 12 rows high as the program's own: its first colour
    // entry sits at bytes 140, 142 and 144.
    file.Add(FOUR_CHAR_CODE("cicn"), 401, ColorIconData(12, 12, 0x808080));
    // A small black-and-white icon with its mask ('ics#': 32 + 32 bytes).
    std::string ics(32, '\xFF');
    // 16 by 16 pixels at one bit each take 32 bytes. With every mask bit set, the whole icon is
    // opaque.
    ics += std::string(32, '\xFF');
    file.Add(FOUR_CHAR_CODE("ics#"), 150, ics);
    MenuRef m = NewMenu(2, P("Label").data());
    AppendMenu(m, P("Important;Unread").data());
    SetItemIcon(m, 1, 401);
    IconImage image;
    ASSERT_TRUE(MIItemImage(*MMItem(m, 1), image));
    EXPECT_EQ(image.width, 12);
    EXPECT_EQ(image.height, 12);
    // Row 6, column 6. The fixture's light spot lies around (4, 4), so this pixel shows the plain
    // colour; the AND drops the alpha byte.
    EXPECT_EQ(image.argb[6 * 12 + 6] & 0xFFFFFF, 0x808080u) << "the middle of the disc";
    EXPECT_EQ(image.argb[0] >> 24, 0u) << "outside the mask: transparent";
    // The program writes the label's colour into the loaded resource.
    Handle cicn = GetResource(FOUR_CHAR_CODE("cicn"), 401);
    ASSERT_NE(cicn, nullptr);
    // For 12 by 12, the headers take 82 bytes, mask and one-bit image 24 each, and the table
    // header 8, which makes 138. After the entry's 2-byte value, its colour fills bytes 140 to
    // 145.
    ASSERT_GT(GetHandleSize(cicn), 146);
    // Points into the block itself, which could move when memory is allocated, so it is used at
    // once and not kept.
    UInt8 *bytes = reinterpret_cast<UInt8 *>(*cicn);
    // Each channel is 16 bits with its byte repeated: E0E0, 3030 and 2020 give the colour
    // 0xE03020.
    const UInt8 red[6] = {0xE0, 0xE0, 0x30, 0x30, 0x20, 0x20};
    std::memcpy(bytes + 140, red, sizeof red);
    // A picture kept from the first call would still be grey here.
    ASSERT_TRUE(MIItemImage(*MMItem(m, 1), image));
    EXPECT_EQ(image.argb[6 * 12 + 6] & 0xFFFFFF, 0xE03020u) << "the menu shows the colour as changed in memory";
    // An icon suite by id, and one given as a handle.
    SetItemIcon(m, 2, 150);
    ASSERT_TRUE(MIItemImage(*MMItem(m, 2), image));
    EXPECT_EQ(image.width, 16);
    IconSuiteRef suite = nullptr;
    ASSERT_EQ(GetIconSuite(&suite, 150, kSelectorAllAvailableData), noErr);
    // Takes away the icon set by ID, so the next picture can only come from the suite's handle.
    SetItemIcon(m, 2, 0);
    ASSERT_EQ(SetMenuItemIconHandle(m, 2, kMenuIconSuiteType, reinterpret_cast<Handle>(suite)), noErr);
    ASSERT_TRUE(MIItemImage(*MMItem(m, 2), image));
    EXPECT_EQ(image.argb[0] >> 24, 0xFFu);
    // The item lets go of the suite before the suite is disposed of, so it is not left holding a
    // dead handle.
    EXPECT_EQ(SetMenuItemIconHandle(m, 2, kMenuNoIcon, nullptr), noErr);
    EXPECT_FALSE(MIItemImage(*MMItem(m, 2), image));
    EXPECT_EQ(DisposeIconSuite(suite, kTrue), noErr);
    // Damaged colour icon data is refused, not read past its end.
    std::string whole = ColorIconData(16, 16, 0x112233);
    // The cuts fall in different sections of the 434 bytes: 10 in the pixel map, 90 in the mask,
    // 217 in the pixels, and 433 one byte short of the end.
    for (std::size_t cut : {std::size_t(10), std::size_t(90), whole.size() / 2, whole.size() - 1})
        EXPECT_FALSE(MIDecodeColorIcon(reinterpret_cast<const UInt8 *>(whole.data()), long(cut), image)) << cut;
    EXPECT_TRUE(MIDecodeColorIcon(reinterpret_cast<const UInt8 *>(whole.data()), long(whole.size()), image));
}

// Compares two layouts of one menu at the same place instead of fixed sizes, so the result does
// not hang on the measurements of a particular font.
TEST_F(Menus, TheMenuFontAndSizeShapeTheRows)
{
    MenuRef m = NewMenu(403, P("Mail").data());
    AppendMenu(m, P("Reply to all the senders;Two").data());
    OpenMenu standard = MDLayout(m, Point{40, 40});
    EXPECT_EQ(SetMenuFont(m, 0, 24), noErr);
    OpenMenu large = MDLayout(m, Point{40, 40});
    EXPECT_GT(large.rowRects[0].bottom - large.rowRects[0].top, standard.rowRects[0].bottom - standard.rowRects[0].top);
    EXPECT_GT(large.frame.right - large.frame.left, standard.frame.right - standard.frame.left);
}

// On a slanted way to a submenu the mouse passes over other items of the parent. These must not
// close the submenu while the mouse is heading for it, yet moving straight down must.
TEST_F(Menus, ASlantedWayIntoASubmenuKeepsItOpen)
{
    MailWithLabels("Reply;Label;Forward;Redirect;Later", 2, "Red;Orange;Yellow;Green;Blue");
    OpenPlaces at = PlacesOf(403, 2);
    ASSERT_EQ(at.subRows.size(), 5u);
    // From the right end of Label down and right to Green, over Forward and
    // Redirect on the way.
    Point from{SInt16((at.rows[1].top + at.rows[1].bottom) / 2), SInt16(at.rows[1].right - 30)};
    Point to = Mid(at.subRows[3]);
    // Aims just inside the submenu's left edge, which keeps the way across short and steep.
    to.h = SInt16(at.subRows[3].left + 12);
    hs::down(Mid(at.title));
    hs::move(Mid(at.rows[1]));
    hs::move(from);
    // Six even steps, the last one exactly on the target. The points between matter: a single jump
    // would not touch the items on the way.
    for (int i = 1; i <= 6; i++)
        hs::move(Point{SInt16(from.v + (to.v - from.v) * i / 6), SInt16(from.h + (to.h - from.h) * i / 6)});
    hs::up(to);
    EventRecord e;
    ASSERT_TRUE(hs::next(mDownMask, &e));
    // Had Forward or Redirect replaced the submenu on the way, the release could not have landed
    // on its fourth item.
    EXPECT_EQ(MenuSelect(e.where), (2L << 16) | 4) << "Green";
    HiliteMenu(0);
    // Straight down the parent menu, the submenu gives way.
    hs::down(Mid(at.title));
    hs::move(Mid(at.rows[1]));
    hs::move(Mid(at.rows[2]));
    hs::up(Mid(at.rows[2]));
    ASSERT_TRUE(hs::next(mDownMask, &e));
    EXPECT_EQ(MenuSelect(e.where), (403L << 16) | 3) << "Forward";
    HiliteMenu(0);
}

// Each case opens the menu with a quick click, which leaves it open, then posts keys for
// MenuSelect to read. Disabled items and lines are passed over in the bar menu and in the submenu
// alike.
TEST_F(Menus, TheKeyboardMovesThroughAMenuLeftOpen)
{
    MailWithLabels("Reply;(Forward;Label;-;Later", 3, "(Red;Orange;Yellow");
    OpenPlaces at = PlacesOf(403, 0);
    // want is MenuSelect's answer. In the first case two downs reach Reply and then Label, passing
    // the disabled Forward. Label opens a submenu, so Return on it chooses nothing and the answer
    // is 0. A third down passes the line and reaches Later, item 5.
    struct Case {
        const char *what;
        std::vector<std::pair<UInt16, UInt8>> keys;
        long want;
    } cases[] = {
        {"down skips the disabled item", {{kVK_DownArrow, 0x1F}, {kVK_DownArrow, 0x1F}, {kVK_Return, 0x0D}}, 0},
        {"down, down, down over the line",
         {{kVK_DownArrow, 0x1F}, {kVK_DownArrow, 0x1F}, {kVK_DownArrow, 0x1F}, {kVK_Return, 0x0D}},
         (403L << 16) | 5},
        {"into the submenu past its disabled first item",
         {{kVK_DownArrow, 0x1F}, {kVK_DownArrow, 0x1F}, {kVK_RightArrow, 0x1D}, {kVK_Return, 0x0D}},
         (2L << 16) | 2},
        {"escape", {{kVK_DownArrow, 0x1F}, {kVK_Escape, 0x1B}}, 0},
    };
    for (const Case &c : cases) {
        hs::click(Mid(at.title));
        for (auto [code, ch] : c.keys) {
            hs::key(code, ch);
            hs::keyUp(code, ch);
        }
        EventRecord e;
        ASSERT_TRUE(hs::next(mDownMask, &e)) << c.what;
        EXPECT_EQ(MenuSelect(e.where), c.want) << c.what;
        EXPECT_FALSE(GetNextEvent(keyDownMask, &e)) << c.what << ": the keys were the menu's";
        // Releases of the keys may still be queued; they are cleared so that the next case starts
        // with an empty queue.
        FlushEvents(keyUpMask, 0);
        HiliteMenu(0);
    }
}

// A Command-click on a window's title opens the path menu just below the title's text. The test
// first checks that the press is recognised as such a click, and then that a choice and a
// cancelled click are reported differently.
TEST_F(Menus, ThePathMenuPopsUpUnderTheTitle)
{
    Rect b{200, 200, 400, 600};
    WindowRef w = NewCWindow(nullptr, &b, P("Work").data(), kTrue, kWindowFullZoomGrowDocumentProc, kFirstWindowOfClass,
                             kTrue, nullptr);
    ASSERT_NE(w, nullptr);
    MenuRef path = NewMenu(16003, P("").data());
    AppendMenu(path, P("Work;Mail;Home").data());
    InsertMenu(path, kInsertHierarchicalMenu);
    Rect text;
    // The place is asked of the window, since the title's position depends on its width and on the
    // length of the text.
    ASSERT_EQ(GetWindowBounds(w, kWindowTitleTextRgn, &text), noErr);
    MDCloseFrom(0);
    OpenMenu probe = MDLayout(path, Point{0, 0});
    int rowHeight = probe.rowRects[1].top - probe.rowRects[0].top;
    // The rows begin at the bottom of the title's text, so one and a half rows further down is the
    // middle of Mail, the second item.
    Point onMail{SInt16(text.bottom + rowHeight + rowHeight / 2), SInt16(text.left + 20)};
    hs::down(Point{SInt16(text.bottom - 4), SInt16(text.left + 5)}, cmdKey);
    hs::move(onMail);
    hs::up(onMail);
    EventRecord e;
    ASSERT_TRUE(hs::next(mDownMask, &e));
    ASSERT_TRUE(IsWindowPathSelectClick(w, &e));
    SInt32 result = 0;
    EXPECT_EQ(WindowPathSelect(w, path, &result), noErr);
    EXPECT_EQ(result, (16003L << 16) | 2);
    hs::click(Point{600, 900});
    ASSERT_TRUE(hs::next(mDownMask, &e));
    // The click lands outside the window and the menu, so nothing is chosen. This comes back as an
    // error code and not as a result of 0.
    EXPECT_EQ(WindowPathSelect(w, path, &result), userCanceledErr) << "released away from the menu";
}

namespace {

// The keys a shortcut shows by name are named in the system language, from
// the key names of the resources (Shift_JIS for Japanese); the function keys
// by their numbers in every language; a glyph drawn as a symbol has no name.
TEST(MenuKeyNames, EachKeyIsNamedInTheSystemLanguage)
{
    // The expected names are written in UTF-8, while GetMenuKeyGlyphName answers in the encoding
    // of the language. An empty name is expected for a key that is drawn as a symbol.
    struct Case {
        SInt16 glyph;
        const char *english, *japanese, *german;  // UTF-8
    } const cases[] = {
        {kMenuEscapeGlyph, "Esc", "エスケープ", "Esc"},
        {kMenuSpaceGlyph, "Space", "スペース", "Leertaste"},
        {kMenuReturnGlyph, "Return", "リターン", "Zeilenschalter"},
        {kMenuPageDownGlyph, "Page down", "ページダウン", "Bild ab"},
        {kMenuNorthwestArrowGlyph, "Home", "ホーム", "Pos1"},
        {kMenuControlISOGlyph, "Control", "コントロール", "Steuerung"},
        {kMenuF1Glyph, "F1", "F1", "F1"},
        {SInt16(kMenuF5Glyph + 7), "F12", "F12", "F12"},
        {kMenuF15Glyph, "F15", "F15", "F15"},
        {kMenuDeleteLeftGlyph, "", "", ""},
    };
    for (const Case &c : cases) {
        for (const auto &[language, want, charset] :
             {std::tuple{langEnglish, c.english, "MACINTOSH"}, std::tuple{langJapanese, c.japanese, "CP932"},
              std::tuple{langGerman, c.german, "MACINTOSH"}}) {
            // Set before each lookup, because the name is picked by the language in force at that
            // moment.
            SetSystemLanguage(language);
            Str255 name;
            GetMenuKeyGlyphName(c.glyph, name);
            const std::string bytes(reinterpret_cast<const char *>(name + 1), name[0]);
            // Converts from the language's own charset to UTF-8 before comparing. The length byte
            // was left out when bytes was built, so an empty name stays empty.
            EXPECT_EQ(test_common::Iconv(bytes, "UTF-8", charset), want) << c.glyph << " in " << language;
        }
    }
    // The language is shared by the whole program, and this test has no fixture to restore it. The
    // checks above do not stop the test when they fail, so this line is reached even then.
    ResetSystemLanguageFromLocale();
}

}  // namespace
