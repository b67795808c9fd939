// MenuSelect, PopUpMenuSelect, MenuEvent and their helpers.
#include "platform/menus/menu_tracking.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/screen.h"
#include "platform/system/date_time.h"
#include "platform/windows/windows.h"

namespace {

// Runs the menus while the user works them: mouse tracking from the bar or in a pop-up, keys in an
// open menu, and the search for key equivalents. MenuSelect and PopUpMenuSelect open a menu, call
// MTTrackStep for the mouse readings until release, let MTFinalChoice turn the last point into a
// result and then close the menus. The open menus form a stack in MDOpenMenus, level 0 outermost,
// which these functions share. gLastMouse has to be set before the first step, and gLastChoice
// keeps what MenuChoice reports.
long gLastChoice = 0;

// The Option characters of Mac Roman and the key each is typed on.
struct OptionChar {
    UInt8 result;
    // A key with a single character repeats it, so the lookup can test both places without a
    // count.
    UInt8 chars[2];
};
// Letters are entered as capitals because MTKeyMatches compares the result with a capitalised key.
// The first row that contains a character wins.
constexpr OptionChar kOptionMap[] = {
    {'A', {0x81, 0x8C}},  {'B', {0xBA, 0xF5}}, {'C', {0x82, 0x8D}},  {'D', {0xB6, 0xEB}}, {'E', {0xAB, 0xAB}},
    {'F', {0xC4, 0xEC}},  {'G', {0xA9, 0xFD}}, {'H', {0xEE, 0xFA}},  {'I', {0xF6, 0xF6}}, {'J', {0xC6, 0xEF}},
    {'K', {0xF0, 0xFB}},  {'L', {0xC2, 0xF1}}, {'M', {0xB5, 0xE5}},  {'N', {0xF7, 0xF7}}, {'O', {0xAF, 0xBF}},
    {'P', {0xB8, 0xB9}},  {'Q', {0xCE, 0xCF}}, {'R', {0xA8, 0xE4}},  {'S', {0xA7, 0xEA}}, {'T', {0xA0, 0xFF}},
    {'U', {0xAC, 0xAC}},  {'V', {0xC3, 0xD7}}, {'W', {0xB7, 0xE3}},  {'X', {0xC5, 0xFE}}, {'Y', {0xB4, 0xE7}},
    {'Z', {0xBD, 0xFC}},  {'1', {0xC1, 0xDA}}, {'2', {0xAA, 0xDB}},  {'3', {0xA3, 0xDC}}, {'4', {0xA2, 0xDD}},
    {'5', {0xB0, 0xDE}},  {'6', {0xA4, 0xDF}}, {'7', {0xA6, 0xE0}},  {'8', {0xA1, 0xA5}}, {'9', {0xBB, 0xE1}},
    {'0', {0xBC, 0xE2}},  {'-', {0xD0, 0xD1}}, {'=', {0xAD, 0xB1}},  {'[', {0xD2, 0xD3}}, {']', {0xD4, 0xD5}},
    {'\\', {0xC7, 0xC8}}, {';', {0xC9, 0xF2}}, {'\'', {0xAE, 0xBE}}, {',', {0xB2, 0xF8}}, {'.', {0xB3, 0xF9}},
    {'/', {0xC0, 0xD6}},
};

// Changes ASCII letters only; accented Mac Roman characters pass through unchanged.
UInt8 upper(UInt8 c) { return (c >= 'a' && c <= 'z') ? UInt8(c - 32) : c; }

bool isLetter(UInt8 c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Packs the menu id above the item number: id 129 and item 3 give 0x00810003. The cast to UInt16
// keeps the sign of a negative id out of the higher bits, and a layout separator gives 0.
long resultOf(const MenuRow &row) { return row.menu ? (long(UInt16(row.menu->id)) << 16) | row.item : 0; }

// Which open menu and row lie under a point, the deepest first.
bool hitOpen(Point p, std::size_t *level, int *row)
{
    auto &open = MDOpenMenus();
    // Runs from the deepest level down, so a submenu wins where it overlaps its parent. A point
    // inside a frame but on no row gives row -1; outside all frames the outputs are not set.
    for (std::size_t l = open.size(); l-- > 0;) {
        if (!PtInRect(p, &open[l].frame))
            continue;
        *level = l;
        *row = -1;
        for (std::size_t r = 0; r < open[l].rowRects.size(); r++)
            if (PtInRect(p, &open[l].rowRects[r]))
                *row = int(r);
        return true;
    }
    return false;
}

void openBarMenu(int titleIndex)
{
    const auto &menus = MMBarMenus();
    if (titleIndex < 0 || std::size_t(titleIndex) >= menus.size())
        return;
    MenuRef m = menus[std::size_t(titleIndex)];
    // Menus of the previous title close before the new one is hilited and opened.
    MDCloseFrom(0);
    MDSetHilited(m);
    if (!m->enabled)
        return;  // a disabled menu shows its title only
    Rect title = MDTitleRect(titleIndex);
    // The menu hangs from the lower left corner of its title.
    MDPush(MDLayout(m, Point{title.bottom, title.left}));
}

// Opens the submenu of the selected row of `level`, closing menus deeper
// than the one it needs.
void syncSubmenu(std::size_t level)
{
    auto &open = MDOpenMenus();
    if (level >= open.size())
        return;
    OpenMenu &m = open[level];
    MenuRef want = nullptr;
    if (m.selected >= 0) {
        const MenuRow &row = m.rows[std::size_t(m.selected)];
        // A disabled row does not open its submenu, and a submenu that is not installed gives null
        // from GetMenuHandle.
        if (MDRowEnabled(row)) {
            const MenuItemRecord *it = MMItem(row.menu, row.item);
            if (it && it->submenu != 0)
                want = GetMenuHandle(it->submenu);
        }
    }
    // The right submenu is already open, so it stays with its selection and does not flicker at
    // every step.
    if (open.size() > level + 1 && open[level + 1].menu == want)
        return;
    MDCloseFrom(level + 1);
    if (!want)
        return;
    const Rect &r = open[level].rowRects[std::size_t(open[level].selected)];
    // This layout at the origin serves only to measure; the real one follows when the position is
    // known.
    OpenMenu sub = MDLayout(want, Point{0, 0});
    int height = sub.frame.bottom - sub.frame.top;
    int width = sub.frame.right - sub.frame.left;
    // Lines the submenu's first row up with the parent row: with the row at 100 and a first-row
    // offset of 4, the submenu's top is 96.
    SInt16 top = SInt16(r.top - MDRowOffset(sub, 0));
    SInt16 left = SInt16(open[level].frame.right - 3);
    Rect screen;
    QDScreenBounds(&screen);
    // Keeps 2 pixels free at the screen edge. With a parent from 200 to 320, a width of 150 and a
    // screen ending at 440, left is 317 and 467 exceeds 438, so left becomes 53. Both sides
    // overlap the parent by 3 pixels.
    if (left + width > screen.right - 2)
        left = SInt16(open[level].frame.left - width + 3);  // no room on the right: open to the left
    (void)height;
    MDPush(MDLayout(want, Point{top, left}));
}

// The chosen row blinks once before the menu goes, so that the eye sees
// what was taken (not on a headless host, where nobody looks).
void blinkChoice(long result)
{
    if (result == 0 || EventsHostIsHeadless())
        return;
    auto &open = MDOpenMenus();
    if (open.empty())
        return;
    std::size_t level = open.size() - 1;
    int row = open[level].selected;
    if (row < 0)
        return;
    // The first pass clears the selection and the second restores it, each shown for 45
    // milliseconds.
    for (int i = 0; i < 2; i++) {
        MDSelect(level, i == 0 ? -1 : row);
        WMFlushScreen();
        std::this_thread::sleep_for(std::chrono::milliseconds(45));
    }
}

void closeAll(long result)
{
    // The blink needs the menus still open, so it comes before they close.
    blinkChoice(result);
    MDCloseFrom(0);
    // After a choice the title stays hilited while the program carries out the command;
    // HiliteMenu(0) clears it.
    if (result == 0)
        MDSetHilited(nullptr);
    WMFlushScreen();
}

}  // namespace

// Gives the key an Option character is typed on, or the character itself when the table lacks it.
UInt8 MTOptionBase(UInt8 ch)
{
    for (const OptionChar &o : kOptionMap)
        if (o.chars[0] == ch || o.chars[1] == ch)
            return o.result;
    return ch;
}

bool MTKeyMatches(const MenuItemRecord &item, UInt8 ch, UInt16 keyCode, EventModifiers modifiers)
{
    // Separators, items without a key and submenu parents have no key equivalent.
    if (item.separator || item.keyChar == 0 || item.keyChar == hMenuCmd || item.submenu != 0)
        return false;
    const bool cmd = modifiers & cmdKey, shift = modifiers & (shiftKey | rightShiftKey),
               option = modifiers & (optionKey | rightOptionKey), control = modifiers & (controlKey | rightControlKey);
    // Command is required unless the item's modifiers say otherwise, while the other modifiers are
    // required only when their bit is set.
    const bool wantCmd = !(item.modifiers & kMenuNoCommandModifier);
    const bool wantShift = item.modifiers & kMenuShiftModifier, wantOption = item.modifiers & kMenuOptionModifier,
               wantControl = item.modifiers & kMenuControlModifier;
    // These three must match exactly. Shift is judged last because it can be part of typing the
    // character.
    if (cmd != wantCmd || option != wantOption || control != wantControl)
        return false;
    const UInt8 key = upper(item.keyChar);
    bool same = upper(ch) == key;
    // Control turns a letter into a code below 0x20: Control-A arrives as 1, and 1 + 64 is 65, the
    // letter A.
    if (!same && control && ch < 0x20 && UInt8(ch + 64) == key)
        same = true;
    if (!same && option && MTOptionBase(ch) == key)
        same = true;
    // Falls back on the physical key when the modifiers changed the character beyond the tests
    // above.
    if (!same && keyCode < 128 && upper(KeyCharacterForKeyCode(keyCode)) == key)
        same = true;
    if (!same)
        return false;
    if (shift == wantShift)
        return true;
    // A symbol typed with Shift (Command-? on the key of '/') is its own key
    // equivalent; letters need the Shift the item asks for.
    return shift && !wantShift && !isLetter(item.keyChar) && ch == item.keyChar;
}

namespace {

// The mouse position of the previous tracking step, from which headingForSubmenu takes the
// direction of movement.
Point gLastMouse{0, 0};

// The sign tells on which side of the line from a to b the point c lies; 0 means on it. Doubles
// hold products of coordinate differences that could overflow 32 bits.
double cross(Point a, Point b, Point c) { return double(b.h - a.h) * (c.v - a.v) - double(b.v - a.v) * (c.h - a.h); }

// Whether p lies in the triangle a, b, c (edges included).
bool inTriangle(Point p, Point a, Point b, Point c)
{
    double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    // Inside, the three signs agree. A zero is an edge and counts for neither side.
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Whether a move from `from` to `to` heads for the open submenu of `level`:
// inside the triangle between the last position and the submenu's near edge,
// so that crossing other rows on the way does not close it.
bool headingForSubmenu(std::size_t level, Point from, Point to)
{
    auto &open = MDOpenMenus();
    if (level + 1 >= open.size() || open[level].selected < 0)
        return false;
    const Rect &sub = open[level + 1].frame;
    // The submenu may have opened on either side, so the edge facing the parent is chosen by
    // comparing the left sides.
    bool right = sub.left >= open[level].frame.left;
    SInt16 edge = right ? sub.left : sub.right;
    Point top{sub.top, edge}, bottom{sub.bottom, edge};
    // A mouse at rest is heading nowhere, so pausing on another row selects that row at the next
    // step.
    if (to.h == from.h && to.v == from.v)
        return false;
    // From h 100, v 50 to a submenu edge at h 200 spanning v 40 to 140, the triangle at h 110
    // covers v 49 to 59. A move to v 55 keeps the submenu; a move to v 70 does not.
    return inTriangle(to, from, top, bottom);
}

}  // namespace

// Applies one mouse reading to the open menus. `bar` is false for a pop-up, so passing over the
// menu bar does not open its menus.
void MTTrackStep(Point mouse, bool bar)
{
    auto &open = MDOpenMenus();
    if (bar) {
        int t = MDTitleAt(mouse);
        // The title already hilited is skipped; otherwise its menu would close and reopen at every
        // step.
        if (t >= 0 && MMBarMenus()[std::size_t(t)] != MDHilited())
            openBarMenu(t);
    }
    std::size_t level;
    int row;
    if (hitOpen(mouse, &level, &row)) {
        if (row != open[level].selected && headingForSubmenu(level, gLastMouse, mouse)) {
            // On the way to the submenu: keep it.
        } else {
            MDSelect(level, row);
            syncSubmenu(level);
        }
    } else if (!open.empty()) {
        // Outside every menu: the deepest loses its selection, unless it is
        // the parent of an open submenu.
        std::size_t last = open.size() - 1;
        MDSelect(last, -1);
        // While the parent row still names the open submenu, this call finds it in place and
        // changes nothing.
        if (last > 0 && open[last - 1].selected >= 0)
            syncSubmenu(last - 1);
    }
    gLastMouse = mouse;
    WMFlushScreen();
}

// `choice` is what the program should act on, `under` what lay under the mouse. Releasing on a
// disabled item 3 of menu 129 gives choice 0 and under 0x00810003.
void MTFinalChoice(Point mouse, long *choice, long *under)
{
    *choice = 0;
    *under = 0;
    std::size_t level;
    int row;
    if (!hitOpen(mouse, &level, &row) || row < 0)
        return;
    const MenuRow &r = MDOpenMenus()[level].rows[std::size_t(row)];
    if (!r.menu)
        return;
    const MenuItemRecord *it = MMItem(r.menu, r.item);
    if (!it || it->separator)
        return;
    *under = resultOf(r);
    // A submenu parent leads on to its submenu and is not a choice itself.
    if (MDRowEnabled(r) && it->submenu == 0)
        *choice = resultOf(r);
}

namespace {

// The next row of an open menu that can be chosen, from `row` in steps of
// `step`; -1 when none.
int nextEnabledRow(const OpenMenu &m, int row, int step)
{
    int n = int(m.rows.size());
    // The starting row itself is not tested and the search does not wrap around at the ends.
    for (int i = 0, r = row; i < n; i++) {
        r += step;
        if (r < 0 || r >= n)
            return -1;
        if (MDRowEnabled(m.rows[std::size_t(r)]))
            return r;
    }
    return -1;
}

}  // namespace

// True means that tracking is over: with a result for a chosen item, or with 0 for Escape.
bool MTMenuKey(UInt8 ch, long *result)
{
    auto &open = MDOpenMenus();
    *result = 0;
    if (ch == 0x1B)  // escape
        return true;
    if (open.empty())
        return false;
    // Up and Down are exempt from stepping back to the parent, so they can enter an open submenu
    // that has no selection yet.
    std::size_t level = open.size() - 1;
    // The deepest menu with a selection, or the deepest one.
    if (open[level].selected < 0 && level > 0 && open[level - 1].selected >= 0 && ch != 0x1E && ch != 0x1F &&
        ch != 0x1D)
        level--;
    OpenMenu &m = open[level];
    switch (ch) {
    case 0x1E:    // up
    case 0x1F: {  // down
        // Without a selection the start lies just outside the rows. In a menu of five, Down starts
        // at -1 and tries row 0, and Up starts at 5 and tries row 4.
        int start = m.selected < 0 ? (ch == 0x1F ? -1 : int(m.rows.size())) : m.selected;
        int r = nextEnabledRow(m, start, ch == 0x1F ? 1 : -1);
        if (r >= 0) {
            MDSelect(level, r);
            // A deeper menu belonged to the row just left.
            MDCloseFrom(level + 1);
        }
        break;
    }
    case 0x1D:  // right: into the submenu
        if (m.selected >= 0) {
            syncSubmenu(level);
            if (open.size() > level + 1) {
                // Entering a submenu selects its first row that can be chosen, if it has one.
                int r = nextEnabledRow(open[level + 1], -1, 1);
                if (r >= 0)
                    MDSelect(level + 1, r);
            }
        }
        break;
    case 0x1C:  // left: out of a submenu
        // Left never closes the outermost menu; Escape ends tracking.
        if (open.size() > 1)
            MDCloseFrom(open.size() - 1);
        break;
    case 0x0D:    // return
    case 0x03: {  // enter
        if (m.selected < 0)
            break;
        const MenuRow &row = m.rows[std::size_t(m.selected)];
        const MenuItemRecord *it = MMItem(row.menu, row.item);
        // Return on a disabled row or on a submenu parent does nothing and leaves the menus open.
        if (!MDRowEnabled(row) || !it || it->submenu != 0)
            break;
        *result = resultOf(row);
        return true;
    }
    default: break;
    }
    WMFlushScreen();
    return false;
}

// ---------------------------------------------------------------- public calls

long MenuSelect(Point startPt)
{
    MDStart();
    gLastChoice = 0;
    int title = MDTitleAt(startPt);
    if (title < 0) {
        // A press that hits no title is followed to its release, and nothing is chosen.
        while (WaitMouseUp()) {
        }
        return 0;
    }
    openBarMenu(title);
    WMFlushScreen();
    // Without this the first step would measure its direction from where an earlier menu ended.
    gLastMouse = startPt;
    const UInt32 pressed = TickCount();
    Point mouse = startPt;
    bool moved = false;
    for (;;) {
        EventsCurrentMouse(&mouse);
        // Once the mouse has left the title, the press is a drag, and its release chooses at once.
        if (MDTitleAt(mouse) != title)
            moved = true;
        MTTrackStep(mouse, true);
        if (!WaitMouseUp())
            break;
    }
    // The mouse may have moved between the last reading and the release, so the final position is
    // read and applied.
    EventsCurrentMouse(&mouse);
    MTTrackStep(mouse, true);
    // A quick click on the title leaves the menu open until the next click;
    // meanwhile the keyboard moves through it too.
    if (!moved && MDTitleAt(mouse) == title && TickCount() - pressed < GetDblTime()) {
        Point seen = mouse;
        for (;;) {
            if (!EventsPumpHostOne(EventsHostIsHeadless() ? 0 : 10)) {
                // A headless host with no more events would never deliver the next click, so the
                // menu closes without a choice.
                if (EventsHostIsHeadless()) {
                    closeAll(0);
                    return 0;
                }
                continue;
            }
            EventRecord key;
            while (EventsTakeQueued(keyDownMask | autoKeyMask, &key)) {
                long result;
                if (MTMenuKey(UInt8(key.message & charCodeMask), &result)) {
                    gLastChoice = result;
                    // Discards the key's release, so the program does not receive the end of a
                    // keystroke the menu used up.
                    FlushEvents(keyUpMask, 0);
                    closeAll(result);
                    return result;
                }
            }
            FlushEvents(keyUpMask, 0);
            EventsCurrentMouse(&mouse);
            // A step runs only when the mouse moved. Otherwise a resting mouse would undo the
            // selection made with the arrow keys on each pass.
            if (mouse.h != seen.h || mouse.v != seen.v) {
                MTTrackStep(mouse, true);
                seen = mouse;
            }
            if (EventsCurrentButton()) {
                // The next click chooses: follow it to its release.
                FlushEvents(mDownMask, 0);
                while (WaitMouseUp()) {
                    EventsCurrentMouse(&mouse);
                    MTTrackStep(mouse, true);
                }
                EventsCurrentMouse(&mouse);
                break;
            }
        }
    }
    long choice, under;
    MTFinalChoice(mouse, &choice, &under);
    // Stores the item under the mouse even when it is disabled, so MenuChoice can tell which one
    // the user tried.
    gLastChoice = under;
    closeAll(choice);
    return choice;
}

long MenuChoice() { return gLastChoice; }

// Finds the item for a key press without opening a menu. The first match in the search order wins,
// and the result has the form MenuSelect returns.
UInt32 MenuEvent(const EventRecord *inEvent)
{
    if (!inEvent || (inEvent->what != keyDown && inEvent->what != autoKey))
        return 0;
    const UInt8 ch = UInt8(inEvent->message & charCodeMask);
    const UInt16 code = UInt16((inEvent->message & keyCodeMask) >> 8);
    // The application menu and the bar (whose apple menu items are shown in
    // the application menu), then the submenus.
    std::vector<MenuRef> order{MMApplicationMenu()};
    // MMBarMenus leaves the apple menu out, so it is added here; otherwise its keys would not
    // work.
    if (MenuRef apple = MMAppleMenu())
        order.push_back(apple);
    for (MenuRef m : MMBarMenus())
        if (m != MMApplicationMenu())
            order.push_back(m);
    for (MenuRef m : MMHierMenus())
        order.push_back(m);
    for (MenuRef m : order) {
        // The items of a disabled menu do not respond, whatever their own state.
        if (!m->enabled)
            continue;
        for (std::size_t i = 0; i < m->items.size(); i++) {
            const MenuItemRecord &it = m->items[i];
            if (!it.enabled || !MTKeyMatches(it, ch, code, inEvent->modifiers))
                continue;
            // Hilite the bar title the item is found under.
            MenuRef title = m;
            if (m == MMAppleMenu())
                title = MMApplicationMenu();
            bool inBar = false;
            for (MenuRef b : MMBarMenus())
                inBar = inBar || b == title;
            if (!inBar) {
                // A submenu: the bar menu whose item opens it, one level up.
                for (MenuRef b : MMBarMenus())
                    for (const MenuItemRecord &bi : b->items)
                        if (bi.submenu == m->id)
                            title = b;
            }
            // The title stays hilited until the program calls HiliteMenu(0), as after a choice
            // with the mouse.
            MDSetHilited(title);
            return (UInt32(UInt16(m->id)) << 16) | UInt32(i + 1);
        }
    }
    return 0;
}

// Passes on a key press with Command alone, so an item that also asks for Shift, Option or Control
// does not match.
long MenuKey(CharParameter ch)
{
    EventRecord e{};
    e.what = keyDown;
    e.message = EventMessage(UInt8(ch));
    e.modifiers = cmdKey;
    return long(MenuEvent(&e));
}

void HiliteMenu(MenuID menuID)
{
    if (menuID == 0) {
        MDSetHilited(nullptr);
        return;
    }
    MenuRef apple = MMAppleMenu();
    // The apple menu has no title of its own in the bar; the application menu's title stands in
    // for it.
    if (apple && apple->id == menuID) {
        MDSetHilited(MMApplicationMenu());
        return;
    }
    for (MenuRef m : MMBarMenus())
        if (m->id == menuID) {
            MDSetHilited(m);
            return;
        }
}

long PopUpMenuSelect(MenuRef menu, SInt16 top, SInt16 left, SInt16 popUpItem)
{
    gLastChoice = 0;
    if (!menu)
        return 0;
    MDStart();
    MDCloseFrom(0);
    // A trial layout tells how far down the wanted item lies. Comparing the menu as well skips
    // apple menu rows with the same number, and an unknown item falls back to row 0.
    OpenMenu probe = MDLayout(menu, Point{0, 0});
    int rowIndex = 0;
    for (std::size_t i = 0; i < probe.rows.size(); i++)
        if (probe.rows[i].menu == menu && probe.rows[i].item == MenuItemIndex(popUpItem))
            rowIndex = int(i);
    // Places the wanted item at `top`: with its row 40 below the menu's top and `top` at 200, the
    // menu starts at 160.
    MDPush(MDLayout(menu, Point{SInt16(top - MDRowOffset(probe, rowIndex)), left}));
    WMFlushScreen();
    Point mouse;
    EventsCurrentMouse(&gLastMouse);
    for (;;) {
        EventsCurrentMouse(&mouse);
        MTTrackStep(mouse, false);
        if (!WaitMouseUp())
            break;
    }
    EventsCurrentMouse(&mouse);
    MTTrackStep(mouse, false);
    long choice, under;
    MTFinalChoice(mouse, &choice, &under);
    gLastChoice = under;
    // closeAll is not used, because a pop-up has hilited no bar title that would need clearing.
    blinkChoice(choice);
    MDCloseFrom(0);
    WMFlushScreen();
    return choice;
}

OSStatus WindowPathSelect(OpaqueWindowPtr *window, MenuRef menu, SInt32 *outMenuResult)
{
    if (!window || !menu)
        return paramErr;
    Rect text;
    if (GetWindowBounds(window, kWindowTitleTextRgn, &text) != noErr)
        (void)GetWindowBounds(window, kWindowStructureRgn, &text);  // a live window always has its bounds
    // Opens the menu under the title text with its first item at that height.
    long r = PopUpMenuSelect(menu, text.bottom, text.left, 1);
    if (outMenuResult)
        *outMenuResult = SInt32(r);
    // A result of 0 is reported as a cancel, after it has been stored for the caller.
    return r ? OSStatus(noErr) : OSStatus(userCanceledErr);
}

// ---------------------------------------------------------------- for tests

void MenusResetForTesting()
{
    // The open menus go before MMReset frees the menu records they refer to.
    MDCloseFrom(0);
    MDSetHilited(nullptr);
    MMReset();
    gLastChoice = 0;
    MDRestart();
}

void MenusShowOpenForTesting(MenuID menuID, MenuItemIndex submenuItem, MenuItemIndex selectedItem)
{
    MDCloseFrom(0);
    if (menuID == 0) {
        MDSetHilited(nullptr);
        WMFlushScreen();
        return;
    }
    const auto &menus = MMBarMenus();
    for (std::size_t t = 0; t < menus.size(); t++) {
        if (menus[t]->id != menuID)
            continue;
        openBarMenu(int(t));
        auto &open = MDOpenMenus();
        // A disabled menu only hilites its title, so there is nothing to select.
        if (open.empty())
            break;
        auto selectItem = [&](std::size_t level, MenuItemIndex item) {
            for (std::size_t r = 0; r < open[level].rows.size(); r++)
                if (open[level].rows[r].item == item && open[level].rows[r].menu == open[level].menu)
                    MDSelect(level, int(r));
        };
        // Selecting the parent row comes first, because syncSubmenu opens whatever the selected
        // row names.
        if (submenuItem) {
            selectItem(0, submenuItem);
            syncSubmenu(0);
        }
        // The selection goes to the deepest menu: the submenu if one opened, otherwise the bar
        // menu.
        if (selectedItem && !open.empty())
            selectItem(open.size() - 1, selectedItem);
        break;
    }
    WMFlushScreen();
}
