/*
 * Drives the Preferences dialog through posted mouse events on behalf of other tests. The clicking
 * helpers work out a spot in the dialog's local coordinates, turn it into a global point, post the
 * mouse events there and run the program's loop before returning, so the effect can be checked at
 * once. No state is kept here: the caller opens the dialog first and passes the returned DialogRef
 * to the rest.
 */
#include "tests/settings_dialogs/preferences_by_hand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/controls/controls.h"
#include "platform/events/events.h"
#include "platform/menus/menu_drawing.h"
#include "platform/menus/menus.h"
#include "platform/windows/windows.h"
#include "settings_dialogs/preferences_dialog.h"
#include "settings_dialogs/tabbed_dialog.h"
#include "shell/dialog_stand_ins.h"
#include "shell/event_loop.h"
#include "tests/platform/events/host_script.h"

namespace prefs_by_hand {

namespace {

Point Global(DialogRef dialog, Point local)
{
    Rect content;
    EXPECT_EQ(GetWindowBounds(GetDialogWindow(dialog), kWindowContentRgn, &content), noErr);
    return Point{SInt16(local.v + content.top), SInt16(local.h + content.left)};
}

void ClickAt(DialogRef dialog, Point local)
{
    host_script::click(Global(dialog, local));
    pump();
}

}  // namespace

void pump()
{
    EventRecord e;
    // Makes at least three passes even with no event waiting, and stops after 10000 so that a
    // queue that never empties cannot hang the test.
    for (int i = 0; i < 10000 && (EventAvail(everyEvent, &e) || i < 3); i++)
        EvtLopOne();
}

DialogRef open()
{
    DlgPrrOpn();
    pump();
    DialogRef dialog = DlgPrrGet();
    EXPECT_NE(dialog, nullptr) << "Preferences did not open";
    return dialog;
}

void tab(DialogRef dialog, SInt16 page)
{
    ControlRef tabs = SetTabCtl(dialog, kDlgPrrTab);
    ASSERT_NE(tabs, nullptr);
    Rect r;
    GetControlBounds(tabs, &r);
    for (SInt16 h = SInt16(r.left + 2); h < r.right; h += 3) {
        const Point p{SInt16(r.top + 10), h};
        if (TestControl(tabs, p) == page) {
            ClickAt(dialog, p);
            return;
        }
    }
    ADD_FAILURE() << "no tab " << page;
}

void click(DialogRef dialog, SInt16 item, bool box)
{
    const Rect r = DialogItemRect(dialog, item);
    ClickAt(dialog, Point{SInt16((r.top + r.bottom) / 2), box ? SInt16(r.left + 7) : SInt16((r.left + r.right) / 2)});
}

void choose(DialogRef dialog, SInt16 item, SInt16 menuItem)
{
    ControlRef popup = SetTabCtl(dialog, item);
    ASSERT_NE(popup, nullptr);
    MenuRef menu = GetControlPopupMenuHandle(popup);
    ASSERT_NE(menu, nullptr);
    // The menu opens with the current item over the button.
    const SInt16 current = GetControlValue(popup) > 0 ? GetControlValue(popup) : 1;
    Rect r;
    GetControlBounds(popup, &r);
    const Point press = Global(dialog, Point{SInt16((r.top + r.bottom) / 2), SInt16(r.right - 12)});
    MDCloseFrom(0);
    OpenMenu probe = MDLayout(menu, Point{0, 0});
    // Covers the upper bound only: menuItem must be at least 1, as rows are indexed from item 1.
    ASSERT_GE(probe.rowRects.size(), size_t(std::max(current, menuItem)));
    const Rect &from = probe.rowRects[size_t(current - 1)], &to = probe.rowRects[size_t(menuItem - 1)];
    // Only the distance between rows matters, so the probe's origin cancels out: from item 2 to
    // item 4 with 18-pixel rows, the release lands 36 below the press.
    const Point on{SInt16(press.v + (to.top - from.top)), press.h};
    host_script::down(press);
    host_script::move(on);
    host_script::up(on);
    pump();
}

bool choose(DialogRef dialog, SInt16 item, const char *name)
{
    MenuRef menu = GetControlPopupMenuHandle(SetTabCtl(dialog, item));
    // A missing menu counts as empty, so the search returns false.
    const SInt16 count = menu ? SInt16(CountMenuItems(menu)) : 0;
    for (SInt16 i = 1; i <= count; i++) {
        Str255 text;
        GetMenuItemText(menu, MenuItemIndex(i), text);
        if (std::string(reinterpret_cast<const char *>(text + 1), text[0]) == name) {
            choose(dialog, item, i);
            return true;
        }
    }
    return false;
}

void ok(DialogRef dialog) { click(dialog, kDlgPrrOk); }

}  // namespace prefs_by_hand
