#include "views/custom_contents.h"

#include <algorithm>
#include <vector>

#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/resources/resources.h"
#include "platform/services/services.h"
#include "shell/menu_items.h"
#include "views/custom_drawing.h"
#include "views/icon_plotting.h"

namespace {

constexpr RGBColor kTtlNml{0x1000, 0x1000, 0x1000};

SInt16 PavPrs(const PavCtlErf *record, SInt16 state)
{
    return (record->flags & kPavFlgPrsMov) && state == kPavSttPrs ? 1 : 0;
}

SInt16 PavTgl(const PavCtlErf *record) { return record->toggle ? 1 : 0; }

// The menu of that id from the menu list, else loaded from its resource and
// noted in `loaded`: such a menu belongs to no one but the popup that loaded
// it, which disposes of it when done (a menu the program built stays).
MenuRef PavMnuGet(SInt16 id, std::vector<MenuRef> &loaded)
{
    if (MenuRef menu = GetMenuHandle(id))
        return menu;
    MenuRef menu = GetMenu(id);
    if (menu)
        loaded.push_back(menu);
    return menu;
}

void PavTtlCol(const PavCtlErf *record, SInt16 state)
{
    if (record->flags & kPavFlgWht) {
        ForeColor(whiteColor);
        return;
    }
    switch (state) {
    case kPavSttIna:
    case kPavSttDis: RGBForeColor(&record->colours[9]); break;
    case kPavSttPrs:
        if (record->face & kPavFacPat) {
            CTabHandle table = nullptr;
            if (GetThemeAccentColors(&table) == noErr && table) {
                RGBColor c = DrawBack_get_color(table, SInt16((*table)->ctSize / 2));
                RGBForeColor(&c);
                DisposeCTable(table);
            }
        } else if (record->face & kPavFacSep) {
            RGBForeColor(&record->colours[11]);
        }
        break;  // otherwise the colour the face left
    default: RGBForeColor(&kTtlNml); break;
    }
}

}  // namespace

void DrawIcon(const Rect *bounds, const PavCtlErf *record, SInt16 state, Rect *icon, ControlRef control)
{
    const Rect &b = *bounds;
    UInt16 flags = record->flags;
    SInt16 size = (flags & (kPavFlgIcn | kPavFlgIcnR)) ? 16 : 0;
    SInt16 x;
    if (flags & kPavFlgIcnCtr) {
        x = SInt16(b.left + (b.right - b.left) / 2 - size / 2);
        if ((flags & kPavFlgTtl) && !(flags & kPavFlgTtlBlw)) {
            Str255 title;
            GetControlTitle(control, title);
            x = SInt16(x - StringWidth(title) / 2);
        }
    } else {
        x = SInt16(b.left + 4);
    }
    SInt16 h = SInt16(b.bottom - b.top);
    if (flags & kPavFlgTtlBlw) {
        FontInfo fi;
        GetFontInfo(&fi);
        h = SInt16(h - (fi.ascent + fi.descent));
    }
    SInt16 y = SInt16(b.top + h / 2 - size / 2);
    SetRect(icon, x, y, SInt16(x + size), SInt16(y + size));
    if ((flags & kPavFlgPrsMov) && state == kPavSttPrs)
        OffsetRect(icon, 1, 1);
    if (size == 0)
        return;
    IconTransformType transform = kTransformNone;
    if (state == kPavSttIna || state == kPavSttDis)
        transform = kTransformDisabled;
    else if (state == kPavSttPrs && !(flags & kPavFlgTglLok))
        transform = kTransformSelected;
    SInt16 id = (flags & kPavFlgTglLok) ? record->iconIds[PavTgl(record)] : record->iconIds[0];
    (void)VwsPltIcnID(icon, kAlignNone, transform, id);  // a drawing: an icon that cannot be plotted is left out
}

void DrawTitl(const Rect *bounds, const PavCtlErf *record, SInt16 state, const Rect *icon, ControlRef control)
{
    if (!(record->flags & kPavFlgTtl))
        return;
    const Rect &b = *bounds;
    PavTtlCol(record, state);
    TextMode(srcOr);
    FontInfo fi;
    GetFontInfo(&fi);
    SInt16 press = PavPrs(record, state);
    Str255 own;
    GetControlTitle(control, own);
    SInt16 x, y;
    if (record->flags & kPavFlgTtlBlw) {
        x = SInt16(b.left + ((b.right - b.left) - StringWidth(own)) / 2);
        y = SInt16(icon->bottom + fi.ascent + press);
    } else {
        x = SInt16(icon->right + 4);
        y = SInt16(b.top + (b.bottom - b.top) / 2 + fi.ascent / 2 + press - 1);
    }
    Str255 text;
    if (record->flags & kPavFlgTglLok) {
        SInt16 t = PavTgl(record);
        GetIndString(text, record->titleLists[t], record->titleIndexes[t]);
    } else {
        std::copy(own, own + own[0] + 1, text);
    }
    PavCtlRscAalSet();
    MoveTo(x, y);
    DrawString(text);
    PavCtlRscAalRst();
    TextMode(srcOr);
}

void DrawTrgl(const Rect *bounds, const PavCtlErf *record, SInt16 state)
{
    UInt16 flags = record->flags;
    if (!(flags & (kPavFlgPop | kPavFlgTri)))
        return;
    const Rect &b = *bounds;
    SInt16 w = SInt16(b.right - b.left), h = SInt16(b.bottom - b.top);
    SInt16 press = PavPrs(record, state);
    SInt16 base, rows, x, y;
    if (record->face & kPavFacPat) {
        base = 5;
        rows = 3;
        x = SInt16((flags & kPavFlgIcnR) ? b.left + w / 2 + press + 10 : b.right - 10 + press);
        y = SInt16(b.top + h / 2 + press + ((flags & kPavFlgTtl) ? 0 : 4));
    } else {
        base = 7;
        rows = 4;
        x = SInt16(b.right - 14 + press);
        y = SInt16(b.top + h / 2 + press - 2);
    }
    if (flags & kPavFlgWht)
        ForeColor(whiteColor);
    else if (state == kPavSttNml || state == kPavSttPrs)
        ForeColor(blackColor);
    else
        RGBForeColor(&record->colours[8 + state]);
    for (SInt16 i = 0; i < rows; i++) {
        if (i == 1 && (flags & kPavFlgTri))
            continue;
        MoveTo(SInt16(x + i), SInt16(y + i));
        LineTo(SInt16(x + base - i - 1), SInt16(y + i));
    }
}

void DrawMenu(const Rect *bounds, PavCtlErf *record, SInt16 state, ControlRef)
{
    if (!(record->flags & kPavFlgPop) || state != kPavSttPrs)
        return;
    Point corner{SInt16((record->face & kPavFacPat) ? bounds->bottom - 4 : bounds->bottom), SInt16(bounds->left + 1)};
    LocalToGlobal(&corner);
    std::vector<MenuRef> loaded;
    MenuRef menu = PavMnuGet(record->menuIds[PavTgl(record)], loaded);
    if (!menu)
        return;
    MnuSetFlg(menu, record->masks[0]);
    InsertMenu(menu, kInsertHierarchicalMenu);
    int submenus = 0;
    UInt16 count = CountMenuItems(menu);
    for (MenuItemIndex i = 1; i <= count; i++) {
        if (record->flags & kPavFlgChk) {
            SetItemMark(menu, i, i == record->checkedItem ? checkMark : noMark);
            continue;
        }
        CharParameter cmd = 0;
        GetItemCmd(menu, i, &cmd);
        MenuID subId = 0;
        if (cmd != hMenuCmd || GetMenuItemHierarchicalID(menu, i, &subId) != noErr)
            continue;
        MenuRef sub = PavMnuGet(subId, loaded);
        if (!sub)
            continue;
        // The record holds masks for eight submenus; later ones keep their
        // items as they are.
        if (++submenus < kPavMskCnt)
            MnuSetFlg(sub, record->masks[submenus]);
        InsertMenu(sub, kInsertHierarchicalMenu);
    }
    long choice = PopUpMenuSelect(menu, corner.v, corner.h, 1);
    (void)PostEvent(mouseUp, 0);  // a kind the event mask leaves out is dropped, as intended
    if (choice >> 16) {
        record->noChoice = 0;
    } else {
        choice = MenuChoice();
        record->noChoice = 1;
    }
    // The mouse is let go over the menu, outside the control: the choice
    // itself tells the tracking that the press counts.
    record->choiceHeld = record->noChoice ? 0 : 1;
    record->chosenMenu = SInt16(choice >> 16);
    record->chosenItem = SInt16(choice & 0xFFFF);
    record->checkedItem = record->chosenItem;
    // A menu loaded here holds only its resource's items: the choice above
    // (its number) is all that can be read of it, so it goes now rather than
    // stay in the menu list with no owner.
    for (MenuRef m : loaded) {
        DeleteMenu(GetMenuID(m));
        DisposeMenu(m);
    }
}
