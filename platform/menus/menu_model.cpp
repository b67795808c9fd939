// Menus, items, the menu list and the menu resources.
#include "platform/menus/menu_model.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "platform/memory/memory.h"
#include "platform/menus/menu_drawing.h"
#include "platform/resources/resources.h"
#include "platform/windows/windows.h"

namespace {

// Keeps the program's menus, their items and the menu bar in one shared MenuState, and implements
// the calls that build, change and query them. A menu starts in NewMenu or GetMenu, gets its items
// from a resource or from item strings, and joins the bar or the submenu list through InsertMenu
// or SetMenuBar. A change to the bar list or the application texts ends in rebuildShown, which
// derives the displayed bar and tells the drawing code. Calls on a single item go through MMItem,
// which counts from 1 and answers null out of range, so a bad index changes nothing.
struct MenuState {
    std::vector<MenuRef> bar;  // in the order the program set
    // Submenus, entered by InsertMenu with kInsertHierarchicalMenu. Lookups by id try the bar
    // first, so a bar menu hides a submenu with the same id.
    std::vector<MenuRef> hier;
    std::vector<MenuRef> all;  // every menu made, for DisposeMenu and resets
    // Made when first needed and kept out of `all`; DisposeMenu refuses it and MMReset deletes it
    // separately.
    MenuRef appMenu = nullptr;
    Str255 appName = {6, 'T', 'o', 'v', 'a', 'n', 'o'};
    // The application menu's items in the program's language; "^0" of the
    // Quit item stands for the program's name.
    Str255 prefsText = {14, 'P', 'r', 'e', 'f', 'e', 'r', 'e', 'n', 'c', 'e', 's', '.', '.', '.'};
    Str255 quitForm = {7, 'Q', 'u', 'i', 't', ' ', '^', '0'};
    // Derived from `bar` by rebuildShown. Empty means not built yet, since a built list holds at
    // least the application menu.
    std::vector<MenuRef> shownBar;  // application menu, then the bar without the apple menu
};

// The state is constructed on the first call, so code that runs during static initialisation can
// already use it.
MenuState &ms()
{
    static MenuState s;
    return s;
}

// Copies the length byte and that many characters, so a string of length 3 moves 4 bytes. The
// destination needs room for 256 bytes, and a null source gives the empty string.
void copyStr(Str255 dst, ConstStr255Param src)
{
    if (!src) {
        dst[0] = 0;
        return;
    }
    std::memcpy(dst, src, std::size_t(src[0]) + 1);
}

// Matches a title of exactly one byte, 0x14. A longer title that starts with this byte is an
// ordinary menu.
bool isAppleTitle(MenuRef m) { return m->title[0] == 1 && m->title[1] == 0x14; }

MenuRef findIn(const std::vector<MenuRef> &list, MenuID id)
{
    for (MenuRef m : list)
        if (m->id == id)
            return m;
    return nullptr;
}

// Does nothing once the menu exists. The Quit item gets its text later, from updateQuitText.
void makeAppMenu()
{
    MenuState &s = ms();
    if (s.appMenu)
        return;
    s.appMenu = new OpaqueMenuRef;
    s.appMenu->id = kApplicationMenuID;
    copyStr(s.appMenu->title, s.appName);
    MenuItemRecord prefs;
    copyStr(prefs.text, s.prefsText);
    prefs.command = FOUR_CHAR_CODE("pref");
    prefs.keyChar = ',';
    // Starts disabled; a program that has preferences enables it, for example with
    // EnableMenuCommand and this command.
    prefs.enabled = false;
    MenuItemRecord sep;
    sep.separator = true;
    sep.enabled = false;
    MenuItemRecord quit;
    quit.command = FOUR_CHAR_CODE("quit");
    quit.keyChar = 'Q';
    // updateQuitText finds these by position, 0 for Preferences and 2 for Quit, so a new order
    // here needs new indexes there.
    s.appMenu->items = {prefs, sep, quit};
}

// Refreshes the texts that depend on the program's name or language. With the form "Quit ^0" and
// the name "Sample", the marker is found at 5, and "Quit " plus "Sample" gives "Quit Sample" with
// length 11.
void updateQuitText()
{
    MenuState &s = ms();
    makeAppMenu();
    copyStr(s.appMenu->items[0].text, s.prefsText);
    const std::string form(reinterpret_cast<const char *>(s.quitForm + 1), s.quitForm[0]);
    const std::string name(reinterpret_cast<const char *>(s.appName + 1), s.appName[0]);
    std::string text = form;
    // The first marker is replaced and later ones stay; a form without a marker is used unchanged.
    if (const std::size_t at = form.find("^0"); at != std::string::npos)
        text = form.substr(0, at) + name + form.substr(at + 2);
    MenuItemRecord &quit = s.appMenu->items[2];
    // Form and name together can exceed what the length byte can express, so the text is cut at
    // 255 bytes.
    quit.text[0] = UInt8(std::min<std::size_t>(255, text.size()));
    std::memcpy(quit.text + 1, text.data(), quit.text[0]);
    copyStr(s.appMenu->title, s.appName);
}

// Has to run after a change to the bar list, the name or the application texts, because the
// display reads `shownBar` and not `bar`. updateQuitText comes first since it also makes the
// application menu pushed below.
void rebuildShown()
{
    MenuState &s = ms();
    updateQuitText();
    s.shownBar.clear();
    s.shownBar.push_back(s.appMenu);
    for (MenuRef m : s.bar)
        if (m != MMAppleMenu())
            s.shownBar.push_back(m);
    MDBarChanged();
}

// Takes the menu out of both lists without freeing it. The rebuild also drops the pointer from
// `shownBar`, where it would otherwise outlive a menu that DisposeMenu is about to delete.
void removeFromLists(MenuRef menu)
{
    MenuState &s = ms();
    auto drop = [&](std::vector<MenuRef> &v) { v.erase(std::remove(v.begin(), v.end(), menu), v.end()); };
    drop(s.bar);
    drop(s.hier);
    rebuildShown();
}

// Parses the item text of AppendMenu with its metacharacters into items.
void appendWithMeta(MenuRef menu, ConstStr255Param data, std::size_t at)
{
    if (!menu || !data)
        return;
    std::vector<MenuItemRecord> made;
    // `end` is one past the last character. For "A;B" it is 4: the first pass stops at index 2,
    // the second runs from 3 to 4, and two items result.
    std::size_t i = 1, end = std::size_t(data[0]) + 1;
    // With `<=` a pass still runs when no characters are left, so an empty string makes one item
    // with empty text, and "A;" makes two items.
    while (i <= end) {
        MenuItemRecord item;
        std::string text;
        bool hasSubmenuKey = false;
        // A semicolon or a return ends the item. An argument is consumed together with its
        // metacharacter, so it may itself be a semicolon.
        while (i < end && data[i] != ';' && data[i] != '\r') {
            UInt8 c = data[i++];
            switch (c) {
            case '(': item.enabled = false; break;
            case '^':
                // A metacharacter that is the last character has no argument and is dropped.
                // Otherwise the digit is turned into a number, so "^3" gives icon 3.
                if (i < end)
                    item.iconNumber = SInt16(data[i++] - '0');
                break;
            case '!':
                if (i < end)
                    item.mark = data[i++];
                break;
            case '<':
                if (i < end) {
                    // Styles add up, so "<B<I" is bold and italic. An unknown letter is consumed
                    // without effect.
                    switch (data[i++]) {
                    case 'B': item.style |= bold; break;
                    case 'I': item.style |= italic; break;
                    case 'U': item.style |= underline; break;
                    case 'O': item.style |= outline; break;
                    case 'S': item.style |= shadow; break;
                    }
                }
                break;
            case '/':
                if (i < end) {
                    item.keyChar = data[i++];
                    hasSubmenuKey = item.keyChar == hMenuCmd;
                }
                break;
            default: text.push_back(char(c)); break;
            }
        }
        // Decided after the whole item is read, because the mark may stand before or after the
        // key.
        if (hasSubmenuKey) {
            // The mark holds the submenu id, as in a resource.
            item.submenu = item.mark;
            item.mark = 0;
        }
        // Tested on the text left once the metacharacters are gone, so "(-" is a separator too.
        if (text == "-") {
            item.separator = true;
            item.enabled = false;
        }
        item.text[0] = UInt8(std::min<std::size_t>(text.size(), 255));
        std::memcpy(item.text + 1, text.data(), item.text[0]);
        made.push_back(item);
        i++;  // past the separator character (or the end)
        if (i > end)
            break;
    }
    // A position past the end appends. Items count from 1 and the vector from 0, so inserting
    // after item n means index n.
    at = std::min(at, menu->items.size());
    menu->items.insert(menu->items.begin() + long(at), made.begin(), made.end());
}

// Takes the text literally: "A;B" stays one item and "-" stays ordinary text, where appendWithMeta
// would split the one and make a separator of the other.
void appendPlain(MenuRef menu, ConstStr255Param text, std::size_t at)
{
    MenuItemRecord item;
    copyStr(item.text, text);
    at = std::min(at, menu->items.size());
    menu->items.insert(menu->items.begin() + long(at), item);
}

}  // namespace

// ---------------------------------------------------------------- model for the other modules

const std::vector<MenuRef> &MMBarMenus()
{
    // Builds the list for the first reader, also after MMReset. Iterators into the returned list
    // do not survive a call that changes the bar.
    if (ms().shownBar.empty())
        rebuildShown();
    return ms().shownBar;
}

const std::vector<MenuRef> &MMHierMenus() { return ms().hier; }

MenuRef MMApplicationMenu()
{
    makeAppMenu();
    return ms().appMenu;
}

// Searches `bar`, since `shownBar` leaves this menu out. The first menu with the apple title
// counts.
MenuRef MMAppleMenu()
{
    for (MenuRef m : ms().bar)
        if (isAppleTitle(m))
            return m;
    return nullptr;
}

bool MMShownInBar(MenuRef menu) { return menu != MMAppleMenu(); }

// With two items in the apple menu, the application menu opens with the rows {apple, 1}, {apple,
// 2}, {null, 0} and then its own items. Rows keep their source menu, so a choice among the first
// two reports the apple menu's id.
std::vector<MenuRow> MMRowsOf(MenuRef menu)
{
    std::vector<MenuRow> rows;
    if (!menu)
        return rows;
    if (menu == MMApplicationMenu()) {
        if (MenuRef apple = MMAppleMenu()) {
            for (MenuItemIndex i = 1; i <= apple->items.size(); i++)
                rows.push_back(MenuRow{apple, i});
            if (!apple->items.empty())
                rows.push_back(MenuRow{nullptr, 0});
        }
    }
    for (MenuItemIndex i = 1; i <= menu->items.size(); i++)
        rows.push_back(MenuRow{menu, i});
    return rows;
}

// Index 0, an index past the end and a null menu all give null. The pointer leads into the menu's
// item vector, so adding or deleting items invalidates it.
MenuItemRecord *MMItem(MenuRef menu, MenuItemIndex item)
{
    if (!menu || item < 1 || item > menu->items.size())
        return nullptr;
    return &menu->items[item - 1];
}

void MMBarTitle(MenuRef menu, Str255 title)
{
    // The name comes from the state, so SetMenuTitle on the application menu does not change what
    // is returned here.
    if (menu == ms().appMenu)
        copyStr(title, ms().appName);
    else
        copyStr(title, menu->title);
}

MenuID MMSubmenuOf(const MenuItemRecord &item) { return item.submenu; }

// MenuRefs handed out earlier dangle afterwards, so open menus have to be closed first, as
// MenusResetForTesting does.
void MMReset()
{
    MenuState &s = ms();
    for (MenuRef m : s.all)
        delete m;
    delete s.appMenu;
    s.all.clear();
    s.bar.clear();
    s.hier.clear();
    s.shownBar.clear();
    s.appMenu = nullptr;
    const UInt8 name[] = {6, 'T', 'o', 'v', 'a', 'n', 'o'};
    std::memcpy(s.appName, name, sizeof name);
    // A default-constructed state supplies the starting values of these two texts, so they are
    // written down once, in MenuState.
    const MenuState fresh;
    std::memcpy(s.prefsText, fresh.prefsText, sizeof s.prefsText);
    std::memcpy(s.quitForm, fresh.quitForm, sizeof s.quitForm);
}

// ---------------------------------------------------------------- menus

MenuRef NewMenu(MenuID menuID, ConstStr255Param menuTitle)
{
    auto *m = new (std::nothrow) OpaqueMenuRef;
    if (!m)
        return nullptr;
    m->id = menuID;
    copyStr(m->title, menuTitle);
    // Registers the menu for DisposeMenu and MMReset. It is in neither the bar nor the submenu
    // list until it is inserted.
    ms().all.push_back(m);
    return m;
}

MenuRef GetMenu(SInt16 resourceID)
{
    // A menu already installed under this number is returned as it is, with the program's changes.
    // One that is made but not inserted is not found, and the resource is read again.
    if (MenuRef existing = GetMenuHandle(resourceID))
        return existing;
    Handle h = GetResource(FOUR_CHAR_CODE("MENU"), resourceID);
    if (!h || !*h)
        return nullptr;
    const UInt8 *p = reinterpret_cast<const UInt8 *>(*h);
    // The least size is 15 bytes: 14 of fixed fields and the title's length byte.
    long size = GetHandleSize(h);
    // id, width, height, definition id, filler, enable flags, title.
    if (size < 15)
        return nullptr;
    // Resource numbers are big-endian. The menu's id comes from the data and can differ from
    // resourceID.
    MenuID id = MenuID(GetU16BE(p));
    UInt32 flags = GetU32BE(p + 10);
    long pos = 14;
    long titleLen = p[pos];
    if (pos + 1 + titleLen > size)
        return nullptr;
    MenuRef m = NewMenu(id, p + pos);
    if (!m)
        return nullptr;
    pos += 1 + titleLen;
    m->enabled = (flags & 1) != 0;
    MenuItemIndex index = 0;
    // A zero length byte ends the list. An item is a length byte, its text and four bytes for
    // icon, key, mark and style.
    while (pos < size && p[pos] != 0) {
        long len = p[pos];
        // An item of length 4 at position 20 takes 9 bytes, so the data must reach at least 29.
        if (pos + 1 + len + 4 > size)
            break;  // a damaged resource: keep the items read so far
        MenuItemRecord item;
        item.text[0] = UInt8(len);
        std::memcpy(item.text + 1, p + pos + 1, std::size_t(len));
        pos += 1 + len;
        item.iconNumber = p[pos];
        item.keyChar = p[pos + 1];
        item.mark = p[pos + 2];
        item.style = p[pos + 3];
        pos += 4;
        index++;
        if (item.keyChar == hMenuCmd) {
            // The mark byte of a parent holds its submenu's id, not a mark.
            item.submenu = item.mark;
            item.mark = 0;
        }
        if (len == 1 && item.text[1] == '-') {
            item.separator = true;
            item.enabled = false;
        } else {
            // Bit 0 of the flags belongs to the menu and bit n to item n. With 0xFFFFFFFB bit 2 is
            // clear, so item 2 starts disabled. Items from 32 on have no bit and start enabled;
            // the test also keeps the shift below 32.
            item.enabled = index > 31 || (flags & (1u << index)) != 0;
        }
        m->items.push_back(item);
    }
    return m;
}

void DisposeMenu(MenuRef theMenu)
{
    if (!theMenu || theMenu == ms().appMenu)
        return;
    // The menu leaves the lists and the drawing code is told while the pointer is still valid; the
    // memory goes last.
    removeFromLists(theMenu);
    auto &all = ms().all;
    auto it = std::find(all.begin(), all.end(), theMenu);
    // A pointer that is not registered was not made by NewMenu or is already disposed of, so it is
    // not deleted.
    if (it == all.end())
        return;
    all.erase(it);
    MDMenuDisposed(theMenu);
    delete theMenu;
}

void InsertMenu(MenuRef theMenu, MenuID beforeID)
{
    if (!theMenu)
        return;
    MenuState &s = ms();
    // Inserting a menu that is already in a list changes nothing, not even its position.
    if (std::find(s.bar.begin(), s.bar.end(), theMenu) != s.bar.end() ||
        std::find(s.hier.begin(), s.hier.end(), theMenu) != s.hier.end())
        return;
    if (beforeID == kInsertHierarchicalMenu) {
        s.hier.push_back(theMenu);
        return;
    }
    // The end is the place for beforeID 0 and for an id that is not in the bar.
    auto pos = s.bar.end();
    if (beforeID != 0)
        for (auto it = s.bar.begin(); it != s.bar.end(); ++it)
            if ((*it)->id == beforeID) {
                pos = it;
                break;
            }
    s.bar.insert(pos, theMenu);
    rebuildShown();
}

// Removes the menu from the lists but keeps it allocated, so it can be inserted again and still
// needs DisposeMenu.
void DeleteMenu(MenuID menuID)
{
    MenuState &s = ms();
    if (MenuRef m = findIn(s.bar, menuID))
        removeFromLists(m);
    else if (MenuRef h = findIn(s.hier, menuID))
        removeFromLists(h);
}

// Apart from the application menu, finds installed menus only: one fresh from NewMenu is unknown
// here until it is inserted.
MenuRef GetMenuHandle(MenuID menuID)
{
    MenuState &s = ms();
    if (menuID == kApplicationMenuID)
        return MMApplicationMenu();
    if (MenuRef m = findIn(s.bar, menuID))
        return m;
    return findIn(s.hier, menuID);
}

MenuRef GetMenuRef(MenuID menuID) { return GetMenuHandle(menuID); }

MenuID GetMenuID(MenuRef menu) { return menu ? menu->id : 0; }

void SetMenuID(MenuRef menu, MenuID menuID)
{
    if (menu && menu != ms().appMenu)
        menu->id = menuID;
}

void GetMenuTitle(MenuRef menu, Str255 title)
{
    if (!title)
        return;
    if (!menu) {
        title[0] = 0;
        return;
    }
    copyStr(title, menu->title);
}

OSStatus SetMenuTitle(MenuRef menu, ConstStr255Param title)
{
    if (!menu || !title)
        return paramErr;
    copyStr(menu->title, title);
    MDBarChanged();
    return noErr;
}

OSStatus SetMenuFont(MenuRef menu, SInt16 inFontID, UInt16 inFontSize)
{
    if (!menu)
        return paramErr;
    menu->fontID = inFontID;
    menu->fontSize = inFontSize;
    return noErr;
}

OSStatus GetMenuFont(MenuRef menu, SInt16 *outFontID, UInt16 *outFontSize)
{
    if (!menu)
        return paramErr;
    if (outFontID)
        *outFontID = menu->fontID;
    if (outFontSize)
        *outFontSize = menu->fontSize;
    return noErr;
}

// ---------------------------------------------------------------- the menu bar

MenuBarHandle GetNewMBar(SInt16 menuBarID)
{
    Handle h = GetResource(FOUR_CHAR_CODE("MBAR"), menuBarID);
    if (!h || !*h || GetHandleSize(h) < 2)
        return nullptr;
    const UInt8 *p = reinterpret_cast<const UInt8 *>(*h);
    // A count is followed by that many resource ids of 2 bytes, so three menus need 8 bytes.
    long count = GetU16BE(p);
    if (GetHandleSize(h) < 2 + 2 * count)
        return nullptr;
    std::vector<MenuRef> menus;
    for (long i = 0; i < count; i++) {
        // One menu that cannot be loaded fails the whole call; those read before it stay
        // allocated.
        MenuRef m = GetMenu(SInt16(GetU16BE(p + 2 + 2 * i)));
        if (!m)
            return nullptr;
        menus.push_back(m);
    }
    // One slot more than there are menus, for the null that ends the list. The menus appear in the
    // bar once SetMenuBar gets this handle.
    Handle list = NewHandle(Size(sizeof(MenuRef) * (menus.size() + 1)));
    if (!list)
        return nullptr;
    MenuRef *out = reinterpret_cast<MenuRef *>(*list);
    for (std::size_t i = 0; i < menus.size(); i++)
        out[i] = menus[i];
    out[menus.size()] = nullptr;
    return list;
}

// Replaces the bar and leaves the submenus alone. The entries are copied, so the handle may be
// disposed of afterwards.
void SetMenuBar(MenuBarHandle mbar)
{
    if (!mbar || !*mbar)
        return;
    MenuState &s = ms();
    s.bar.clear();
    const MenuRef *in = reinterpret_cast<const MenuRef *>(*mbar);
    long n = GetHandleSize(mbar) / long(sizeof(MenuRef));
    // Stops at the null entry or at the end of the handle, whichever comes first.
    for (long i = 0; i < n && in[i]; i++)
        s.bar.push_back(in[i]);
    rebuildShown();
}

// A snapshot of the bar without the submenus. SetMenuBar can restore it later, provided the menus
// in it still exist.
MenuBarHandle GetMenuBar()
{
    MenuState &s = ms();
    Handle list = NewHandle(Size(sizeof(MenuRef) * (s.bar.size() + 1)));
    if (!list)
        return nullptr;
    MenuRef *out = reinterpret_cast<MenuRef *>(*list);
    for (std::size_t i = 0; i < s.bar.size(); i++)
        out[i] = s.bar[i];
    out[s.bar.size()] = nullptr;
    return list;
}

// Frees the list, not the menus named in it.
void DisposeMenuBar(MenuBarHandle mbar)
{
    if (mbar)
        DisposeHandle(mbar);
}

void ClearMenuBar()
{
    ms().bar.clear();
    ms().hier.clear();
    rebuildShown();
}

void DrawMenuBar() { MDBarChanged(); }

void InvalMenuBar() { MDBarChanged(); }

// A null or empty name keeps the present one. The rebuild carries a new name into the menu's title
// and the Quit text.
void SetMenuApplicationName(ConstStr255Param name)
{
    if (!name || name[0] == 0)
        return;
    copyStr(ms().appName, name);
    rebuildShown();
}

// The two texts are independent: a null or empty one stays as it was. "^0" may stand anywhere in
// the quit form, to suit a language's word order.
void SetMenuApplicationTexts(ConstStr255Param preferences, ConstStr255Param quit)
{
    MenuState &s = ms();
    if (preferences && preferences[0])
        copyStr(s.prefsText, preferences);
    if (quit && quit[0])
        copyStr(s.quitForm, quit);
    rebuildShown();
}

// ---------------------------------------------------------------- items

void AppendMenu(MenuRef menu, ConstStr255Param data)
{
    if (menu)
        appendWithMeta(menu, data, menu->items.size());
}

OSStatus AppendMenuItemText(MenuRef menu, ConstStr255Param inString)
{
    if (!menu || !inString)
        return paramErr;
    appendPlain(menu, inString, menu->items.size());
    return noErr;
}

void InsertMenuItem(MenuRef theMenu, ConstStr255Param itemString, SInt16 afterItem)
{
    // A negative position counts as 0, the front of the menu; 2 puts the new items after the
    // second.
    if (theMenu)
        appendWithMeta(theMenu, itemString, std::size_t(std::max<SInt16>(0, afterItem)));
}

OSStatus InsertMenuItemText(MenuRef menu, ConstStr255Param inString, MenuItemIndex afterItem)
{
    if (!menu || !inString)
        return paramErr;
    appendPlain(menu, inString, afterItem);
    return noErr;
}

// Later items move down by one, so deleting several by number works from the highest to the
// lowest.
void DeleteMenuItem(MenuRef theMenu, MenuItemIndex item)
{
    if (!MMItem(theMenu, item))
        return;
    theMenu->items.erase(theMenu->items.begin() + (item - 1));
}

UInt16 CountMenuItems(MenuRef theMenu) { return theMenu ? UInt16(theMenu->items.size()) : 0; }

// The enabled state is kept, so a former separator stays disabled until EnableMenuItem is called.
void SetMenuItemText(MenuRef theMenu, MenuItemIndex item, ConstStr255Param itemString)
{
    if (MenuItemRecord *it = MMItem(theMenu, item)) {
        copyStr(it->text, itemString);
        // Text set this way is never a separator line.
        it->separator = false;
    }
}

void GetMenuItemText(MenuRef theMenu, MenuItemIndex item, Str255 itemString)
{
    if (!itemString)
        return;
    if (MenuItemRecord *it = MMItem(theMenu, item))
        copyStr(itemString, it->text);
    else
        itemString[0] = 0;
}

// Item 0 means the menu itself. Its flag is separate, so enabling the menu again brings back the
// state its items had.
void EnableMenuItem(MenuRef theMenu, MenuItemIndex item)
{
    if (!theMenu)
        return;
    if (item == 0) {
        theMenu->enabled = true;
        MDBarChanged();
    } else if (MenuItemRecord *it = MMItem(theMenu, item)) {
        if (!it->separator)
            it->enabled = true;
    }
}

void DisableMenuItem(MenuRef theMenu, MenuItemIndex item)
{
    if (!theMenu)
        return;
    if (item == 0) {
        theMenu->enabled = false;
        MDBarChanged();
    } else if (MenuItemRecord *it = MMItem(theMenu, item)) {
        it->enabled = false;
    }
}

Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex item)
{
    if (!menu)
        return kFalse;
    if (item == 0)
        return menu->enabled ? kTrue : kFalse;
    MenuItemRecord *it = MMItem(menu, item);
    return (it && it->enabled && menu->enabled) ? kTrue : kFalse;
}

void CheckMenuItem(MenuRef theMenu, MenuItemIndex item, Boolean checked)
{
    SetItemMark(theMenu, item, checked ? checkMark : noMark);
}

// A submenu parent keeps the submenu's id where others keep a mark, as in the resource, so the
// value is redirected. GetItemMark reads it back by the same test.
void SetItemMark(MenuRef theMenu, MenuItemIndex item, CharParameter markChar)
{
    if (MenuItemRecord *it = MMItem(theMenu, item)) {
        if (it->keyChar == hMenuCmd || it->submenu != 0)
            it->submenu = MenuID(UInt8(markChar));  // the mark of a parent names its submenu
        else
            it->mark = UInt8(markChar);
    }
}

void GetItemMark(MenuRef theMenu, MenuItemIndex item, CharParameter *markChar)
{
    if (!markChar)
        return;
    MenuItemRecord *it = MMItem(theMenu, item);
    bool parent = it && (it->keyChar == hMenuCmd || it->submenu != 0);
    *markChar = !it ? 0 : (parent ? CharParameter(it->submenu) : CharParameter(it->mark));
}

void SetItemStyle(MenuRef theMenu, MenuItemIndex item, StyleParameter chStyle)
{
    if (MenuItemRecord *it = MMItem(theMenu, item))
        it->style = Style(chStyle);
}

void GetItemStyle(MenuRef theMenu, MenuItemIndex item, Style *chStyle)
{
    if (!chStyle)
        return;
    MenuItemRecord *it = MMItem(theMenu, item);
    *chStyle = it ? it->style : 0;
}

OSStatus SetMenuItemFontID(MenuRef inMenu, MenuItemIndex inItem, SInt16 inFontID)
{
    MenuItemRecord *it = MMItem(inMenu, inItem);
    if (!it)
        return paramErr;
    it->fontID = inFontID;
    return noErr;
}

OSStatus GetMenuItemFontID(MenuRef inMenu, MenuItemIndex inItem, SInt16 *outFontID)
{
    MenuItemRecord *it = MMItem(inMenu, inItem);
    if (!it || !outFontID)
        return paramErr;
    *outFontID = it->fontID;
    return noErr;
}

// Making an item a parent turns its mark into the submenu id: mark 5 becomes submenu 5 and mark 0.
// The test of the old key stops a repeated call from overwriting the id with the cleared mark.
void SetItemCmd(MenuRef theMenu, MenuItemIndex item, CharParameter cmdChar)
{
    if (MenuItemRecord *it = MMItem(theMenu, item)) {
        if (UInt8(cmdChar) == hMenuCmd && it->keyChar != hMenuCmd) {
            it->submenu = it->mark;
            it->mark = 0;
        }
        it->keyChar = UInt8(cmdChar);
    }
}

// An item made a parent by SetMenuItemHierarchicalID may lack hMenuCmd in keyChar, so the submenu
// id decides the answer.
void GetItemCmd(MenuRef theMenu, MenuItemIndex item, CharParameter *cmdChar)
{
    if (!cmdChar)
        return;
    MenuItemRecord *it = MMItem(theMenu, item);
    if (!it)
        *cmdChar = 0;
    else
        *cmdChar = it->submenu != 0 ? CharParameter(hMenuCmd) : CharParameter(it->keyChar);
}

void SetItemIcon(MenuRef theMenu, MenuItemIndex item, SInt16 iconIndex)
{
    if (MenuItemRecord *it = MMItem(theMenu, item))
        it->iconNumber = iconIndex;
}

void GetItemIcon(MenuRef theMenu, MenuItemIndex item, SInt16 *iconIndex)
{
    if (!iconIndex)
        return;
    MenuItemRecord *it = MMItem(theMenu, item);
    *iconIndex = it ? it->iconNumber : 0;
}

namespace {

// Runs `f` on an item, or answers menuItemNotFoundErr.
template <class F> OSErr withItem(MenuRef menu, MenuItemIndex index, F f)
{
    MenuItemRecord *it = MMItem(menu, index);
    if (!it)
        return menuItemNotFoundErr;
    // The reference holds during this call only, and `f` must not add or delete items of the menu.
    f(*it);
    return noErr;
}

// Copies a value out when the place is given.
template <class T> void give(T *out, T value)
{
    if (out)
        *out = value;
}

}  // namespace

OSErr SetMenuItemIconHandle(MenuRef inMenu, MenuItemIndex inItem, UInt8 inIconType, Handle inIconHandle)
{
    // With an unknown type, a missing item is still reported as such, ahead of the bad parameter.
    if (inIconType != kMenuNoIcon && inIconType != kMenuIconSuiteType && inIconType != kMenuColorIconType)
        return MMItem(inMenu, inItem) ? OSErr(paramErr) : OSErr(menuItemNotFoundErr);
    return withItem(inMenu, inItem, [&](MenuItemRecord &it) {
        // A null handle forces the type to none. The handle is stored as given and DisposeMenu
        // does not free it, so it must stay valid while the item uses it.
        it.iconType = inIconHandle ? inIconType : UInt8(kMenuNoIcon);
        it.iconHandle = inIconHandle;
    });
}

OSErr GetMenuItemIconHandle(MenuRef inMenu, MenuItemIndex inItem, UInt8 *outIconType, Handle *outIconHandle)
{
    return withItem(inMenu, inItem, [&](MenuItemRecord &it) {
        give(outIconType, it.iconType);
        give(outIconHandle, it.iconHandle);
    });
}

OSErr SetMenuItemHierarchicalID(MenuRef inMenu, MenuItemIndex inItem, MenuID inHierID)
{
    return withItem(inMenu, inItem, [&](MenuItemRecord &it) {
        it.submenu = inHierID;
        // A leftover hMenuCmd would make SetItemMark and GetItemMark go on treating the item as a
        // parent.
        if (inHierID == 0 && it.keyChar == hMenuCmd)
            it.keyChar = 0;
    });
}

OSErr GetMenuItemHierarchicalID(MenuRef inMenu, MenuItemIndex inItem, MenuID *outHierID)
{
    return withItem(inMenu, inItem, [&](MenuItemRecord &it) { give(outHierID, it.submenu); });
}

OSErr SetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand inCommandID)
{
    return withItem(inMenu, inItem, [&](MenuItemRecord &it) { it.command = inCommandID; });
}

OSErr GetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand *outCommandID)
{
    return withItem(inMenu, inItem, [&](MenuItemRecord &it) { give(outCommandID, it.command); });
}

OSErr SetMenuItemRefCon(MenuRef inMenu, MenuItemIndex inItem, URefCon inRefCon)
{
    return withItem(inMenu, inItem, [&](MenuItemRecord &it) { it.refCon = inRefCon; });
}

OSErr GetMenuItemRefCon(MenuRef inMenu, MenuItemIndex inItem, URefCon *outRefCon)
{
    return withItem(inMenu, inItem, [&](MenuItemRecord &it) { give(outRefCon, it.refCon); });
}

OSErr SetMenuItemModifiers(MenuRef inMenu, MenuItemIndex inItem, UInt8 inModifiers)
{
    return withItem(inMenu, inItem, [&](MenuItemRecord &it) { it.modifiers = inModifiers; });
}

OSErr GetMenuItemModifiers(MenuRef inMenu, MenuItemIndex inItem, UInt8 *outModifiers)
{
    return withItem(inMenu, inItem, [&](MenuItemRecord &it) { give(outModifiers, it.modifiers); });
}

OSErr SetMenuItemKeyGlyph(MenuRef inMenu, MenuItemIndex inItem, SInt16 inGlyph)
{
    return withItem(inMenu, inItem, [&](MenuItemRecord &it) { it.glyph = inGlyph; });
}

OSErr GetMenuItemKeyGlyph(MenuRef inMenu, MenuItemIndex inItem, SInt16 *outGlyph)
{
    return withItem(inMenu, inItem, [&](MenuItemRecord &it) { give(outGlyph, it.glyph); });
}

// ---------------------------------------------------------------- commands

namespace {

// Every menu a command search covers: one menu, or the application menu,
// the bar and the submenus.
std::vector<MenuRef> commandScope(MenuRef inMenu)
{
    if (inMenu)
        return {inMenu};
    // The order decides which match counts as first for the callers. `bar` is used and not the
    // displayed list, so the apple menu's items are covered.
    std::vector<MenuRef> scope{MMApplicationMenu()};
    for (MenuRef m : ms().bar)
        scope.push_back(m);
    for (MenuRef m : ms().hier)
        scope.push_back(m);
    return scope;
}

}  // namespace

// Acts on all items with the command, whereas IsMenuCommandEnabled answers for the first one
// found.
void EnableMenuCommand(MenuRef inMenu, MenuCommand inCommandID)
{
    for (MenuRef m : commandScope(inMenu))
        for (MenuItemRecord &it : m->items)
            if (it.command == inCommandID && !it.separator)
                it.enabled = true;
}

void DisableMenuCommand(MenuRef inMenu, MenuCommand inCommandID)
{
    for (MenuRef m : commandScope(inMenu))
        for (MenuItemRecord &it : m->items)
            if (it.command == inCommandID)
                it.enabled = false;
}

Boolean IsMenuCommandEnabled(MenuRef inMenu, MenuCommand inCommandID)
{
    for (MenuRef m : commandScope(inMenu))
        for (MenuItemRecord &it : m->items)
            if (it.command == inCommandID)
                return (it.enabled && m->enabled) ? Boolean(kTrue) : Boolean(kFalse);
    return kFalse;
}

OSStatus GetIndMenuItemWithCommandID(MenuRef inMenu, MenuCommand inCommandID, UInt32 inItemIndex, MenuRef *outMenu,
                                     MenuItemIndex *outIndex)
{
    // Counts matches across the whole scope, and index 0 is taken as 1. If the command is on item
    // 2 of one menu and item 4 of the next, index 2 answers the second menu and 4. Without a match
    // the outputs stay untouched.
    UInt32 seen = 0;
    for (MenuRef m : commandScope(inMenu))
        for (std::size_t i = 0; i < m->items.size(); i++)
            if (m->items[i].command == inCommandID && ++seen == std::max<UInt32>(1, inItemIndex)) {
                if (outMenu)
                    *outMenu = m;
                if (outIndex)
                    *outIndex = MenuItemIndex(i + 1);
                return noErr;
            }
    return menuItemNotFoundErr;
}
