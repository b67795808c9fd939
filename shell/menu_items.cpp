/*
 * Wraps the Menu Manager calls that load menus, fill and dress their items and take them down
 * again. An item built by MnuAddItm carries a command number and a reference value, and MnuSetIcn
 * can hang an icon suite on it that the item then owns. Both deleting functions therefore call
 * MnuDelIcn before an item goes, as its suite cannot be looked up afterwards. Items are counted
 * from 1 throughout.
 */
#include "shell/menu_items.h"

#include <cstring>

#include "foundation/pascal_strings.h"
#include "foundation/resource_utils.h"
#include "platform/memory/memory.h"
#include "platform/resources/resources.h"
#include "shell/toolbox_wrappers.h"

MenuRef MnuGetMnu(SInt16 id)
{
    // The menu list is asked first, so that a menu already in use comes back with its present
    // items.
    if (MenuRef m = GetMenuHandle(id))
        return m;
    return GetMenu(id);
}

MenuRef MnuSubGen(SInt16 id)
{
    MenuRef menu = MnuGetMnu(id);
    if (!menu)
        return nullptr;
    const UInt16 n = CountMenuItems(menu);
    for (UInt16 k = 1; k <= n; k++) {
        Str255 text;
        GetMenuItemText(menu, k, text);
        if (text[0] == 1 && text[1] == '-')
            continue;  // a line stays a line
        // Menu 130 takes its texts from list 1030, item 3 from string 3. Separators use up a
        // number too, so the list needs an entry in their place.
        StrGetIdx(text, SInt16(900 + id), SInt16(k));
        // An empty string leaves the item with the text it was loaded with.
        if (text[0])
            SetMenuItemText(menu, k, text);
    }
    InsertMenu(menu, kInsertHierarchicalMenu);
    return menu;
}

void MnuAddItm(MenuRef menu, SInt16 index, const char *text, ConstStr255Param counted, MnuCmdId command,
               URefCon reference, CharParameter mark)
{
    if (!menu)
        return;
    if (!counted && !text) {
        MnuAddItmSep(menu);
        return;
    }
    Str255 item;
    if (counted) {
        std::memcpy(item, counted, std::size_t(counted[0]) + 1);
    } else {
        std::size_t n = std::strlen(text);
        // The length byte holds at most 255, so of a 300-byte text the first 255 are copied and
        // then clipped.
        if (n > 255) {
            n = 255;
            item[0] = 255;
            std::memcpy(item + 1, text, n);
            PavMscPstClp(item);  // never half a two-byte character
        } else {
            item[0] = UInt8(n);
            std::memcpy(item + 1, text, n);
        }
    }
    if (item[0] && item[1] == '-') {
        // A leading blank keeps the text from being taken for a line.
        if (item[0] == 255)
            item[0] = 254;
        // "-ab" with length 3 becomes " -ab" with length 4. A full text gives up its last byte
        // first, so the shift ends exactly at the end of the buffer; as that may split a
        // character, the text is clipped again.
        std::memmove(item + 2, item + 1, item[0]);
        item[1] = ' ';
        item[0]++;
        PavMscPstClp(item);
    }
    // AppendMenu would interpret metacharacters, so a blank is appended and the real text set
    // afterwards. `index` is not checked against the new item's number: a wrong one would dress
    // another item.
    AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\001 "));
    SetMenuItemText(menu, UInt16(index), item);
    (void)SetMenuItemCommandID(menu, UInt16(index), command);  // fails only for an item the menu lacks
    (void)SetMenuItemRefCon(menu, UInt16(index), reference);  // fails only for an item the menu lacks
    SetItemMark(menu, UInt16(index), mark);
}

void MnuAddItmSep(MenuRef menu)
{
    if (menu)
        AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\001-"));
}

void MnuDelIcn(MenuRef menu, SInt16 item)
{
    if (!menu)
        return;
    UInt8 type = kMenuNoIcon;
    Handle h = nullptr;
    if (GetMenuItemIconHandle(menu, UInt16(item), &type, &h) != noErr || !h)
        return;
    (void)SetMenuItemIconHandle(menu, UInt16(item), kMenuNoIcon, nullptr);  // fails only for an item the menu lacks
    // The item has already let go of the handle, so it never points to a disposed suite. Icons of
    // other types are only detached.
    if (type == kMenuIconSuiteType)
        (void)DisposeIconSuite(reinterpret_cast<IconSuiteRef>(h), kTrue);  // fails only for a null suite
}

void MnuDelItm(MenuRef menu, SInt16 from)
{
    if (!menu || from < 1)
        return;
    // Going backwards keeps the remaining numbers valid: with five items and `from` 3, items 5, 4
    // and 3 go. The signed counter lets the loop end at 0.
    for (SInt16 k = SInt16(CountMenuItems(menu)); k >= from; k--) {
        MnuDelIcn(menu, k);
        DeleteMenuItem(menu, UInt16(k));
    }
}

void MnuDelItmHer(MenuRef menu, SInt16 menuID, SInt16 from, Boolean dispose, MnuRelPrc release)
{
    if (!menu)
        menu = GetMenuHandle(menuID);
    if (!menu || from < 1)
        return;
    for (SInt16 k = SInt16(CountMenuItems(menu)); k >= from; k--) {
        MenuID sub = 0;
        // A submenu is found through the menu list, so one not inserted there is left alone. The
        // call empties and disposes it before its parent item disappears.
        if (GetMenuItemHierarchicalID(menu, UInt16(k), &sub) == noErr && sub != 0)
            if (MenuRef submenu = GetMenuHandle(sub))
                MnuDelItmHer(submenu, sub, 1, kTrue, release);
        URefCon ref = 0;
        if (release && GetMenuItemRefCon(menu, UInt16(k), &ref) == noErr && ref != 0)
            release(ref);
        MnuDelIcn(menu, k);
        DeleteMenuItem(menu, UInt16(k));
    }
    if (dispose) {
        // Taken out of the list before it is disposed, or the list would keep a dead menu. The
        // caller's own handle is invalid after this.
        DeleteMenu(GetMenuID(menu));
        DisposeMenu(menu);
    }
}

IconSuiteRef MnuSetIcn(MenuRef menu, SInt16 item, SInt16 iconID)
{
    if (!menu)
        return nullptr;
    // The old icon goes first, so an id of 0 or any failure below leaves the item without one.
    MnuDelIcn(menu, item);
    if (iconID == 0)
        return nullptr;
    IconSuiteRef suite = PavIcnGetSut(iconID, 1);
    if (!suite)
        return nullptr;
    // When the item does not accept the suite nobody owns it, so it is disposed here.
    if (SetMenuItemIconHandle(menu, UInt16(item), kMenuIconSuiteType, reinterpret_cast<Handle>(suite)) != noErr) {
        (void)DisposeIconSuite(suite, kTrue);  // fails only for a null suite
        return nullptr;
    }
    return suite;
}

void MnuAdjItm(MenuRef menu, SInt16 item, Boolean flag, SInt16 listID, SInt16 whenSet, SInt16 whenClear)
{
    if (!menu)
        return;
    Str255 text;
    StrGetIdx(text, listID, flag ? whenSet : whenClear);
    if (text[0])
        SetMenuItemText(menu, UInt16(item), text);
}

void MnuSetFlg(MenuRef menu, UInt32 mask)
{
    if (!menu)
        return;
    UInt16 n = CountMenuItems(menu);
    // Bit 31 is the highest in the mask; shifting further would be undefined. Items after 31 keep
    // their state.
    if (n > 31)
        n = 31;
    for (UInt16 i = 1; i <= n; i++) {
        // In a menu of four items the mask 0x0A, bits 1 and 3, enables items 1 and 3 and disables
        // 2 and 4.
        if (mask & (1u << i))
            EnableMenuItem(menu, i);
        else
            DisableMenuItem(menu, i);
    }
}

void MnuItmEna(MenuRef menu, SInt16 item)
{
    if (menu)
        EnableMenuItem(menu, UInt16(item));
}

void MnuItmDis(MenuRef menu, SInt16 item)
{
    if (menu)
        DisableMenuItem(menu, UInt16(item));
}

void MnuGetTtl(MenuRef menu, Str255 title)
{
    if (!title)
        return;
    // Emptied first, so without a menu the caller still gets a valid, empty title.
    title[0] = 0;
    if (menu)
        GetMenuTitle(menu, title);
}

void MnuSetSiz(MenuRef menu, UInt16 size)
{
    if (!menu)
        return;
    // SetMenuFont sets font and size together, so the present font is read to be passed back; the
    // old size is dropped.
    SInt16 font = 0;
    UInt16 old = 0;
    (void)GetMenuFont(menu, &font, &old);  // fails only for a null menu
    (void)SetMenuFont(menu, font, size);  // fails only for a null menu
}
