// A picture of the desktop as a person sees it: two overlapping document
// windows, the front one active, and the Mail menu open on its Label
// submenu, with check marks, icons and key equivalents.  Written as a PNG
// beside the build (screenshots/desktop.png) for a person to look at, and
// checked at a few telling pixels.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/host/png_writer.h"
#include "platform/menus/menu_drawing.h"
#include "platform/menus/menus.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/screen.h"
#include "platform/quickdraw/text_drawing.h"
#include "tests/platform/events/host_script.h"
#include "tests/platform/menus/menu_fixtures.h"

using namespace menu_fixtures;

namespace {

// Widens 8-bit channels to the 16 bits of an RGBColor. Multiplying by 257 repeats the byte, so 255
// becomes 65535 and 128 becomes 0x8080.
RGBColor Rgb(int r, int g, int b) { return RGBColor{UInt16(r * 257), UInt16(g * 257), UInt16(b * 257)}; }

// Paints in the current port and leaves c as its foreground colour, so a caller that frames a
// shape afterwards must set its own colour first.
void Fill(const Rect &r, RGBColor c)
{
    RGBForeColor(&c);
    PaintRect(&r);
}

// Draws with v as the baseline, not the top, using the font and size already set in the current
// port. The colour and face stay set afterwards.
void Text(SInt16 h, SInt16 v, const std::string &s, RGBColor c, Style face = normal)
{
    RGBForeColor(&c);
    TextFace(face);
    MoveTo(h, v);
    DrawText(s.data(), 0, SInt16(s.size()));
}

// Makes a menu without putting it in the menu list; the caller inserts it. Every text but a lone
// "-" is added as it stands, so characters that AppendMenu would read as metacharacters stay in
// the item.
MenuRef Menu(MenuID id, const std::string &title, const std::vector<std::string> &items)
{
    MenuRef m = NewMenu(id, P(title).data());
    for (const std::string &it : items) {
        // AppendMenu turns a lone "-" into a disabled dividing line. It still counts as an item,
        // so the item numbers used in the test include the lines.
        if (it == "-")
            AppendMenu(m, P("-").data());
        else {
            EXPECT_EQ(AppendMenuItemText(m, P(it).data()), noErr);
        }
    }
    return m;
}

// With the default modifiers the shortcut is Command and the key alone; the other values add
// Option or Shift to Command.
void Key(MenuRef m, MenuItemIndex item, char key, UInt8 modifiers = kMenuNoModifiers)
{
    SetItemCmd(m, item, key);
    EXPECT_EQ(SetMenuItemModifiers(m, item, modifiers), noErr);
}

// The message list of a folder window.
void DrawFolder(WindowRef w)
{
    // Fill and Text draw in whatever port is current, so the window's port must be chosen before
    // anything else.
    SetPortWindowPort(w);
    Rect all;
    GetWindowPortBounds(w, &all);
    Fill(all, Rgb(255, 255, 255));
    TextFont(applFont);
    TextSize(11);
    // Toolbar.
    Rect bar{0, 0, 34, all.right};
    Fill(bar, Rgb(232, 232, 232));
    // Rect fields run top, left, bottom, right, so this is a line one pixel high along the bottom
    // of the toolbar.
    Fill(Rect{33, 0, 34, all.right}, Rgb(180, 180, 180));
    const char *buttons[] = {"Get Mail", "New", "Reply", "Forward", "Delete"};
    SInt16 h = 12;
    for (const char *b : buttons) {
        Rect br{7, h, 27, SInt16(h + 64)};
        Fill(br, Rgb(250, 250, 250));
        RGBColor edge = Rgb(170, 170, 170);
        // Fill has just left the button's own colour in the port; without this the outline would
        // vanish into the button.
        RGBForeColor(&edge);
        FrameRoundRect(&br, 8, 8);
        // Measured with the font and size set above, to centre the label in its 64-pixel button: a
        // label 40 wide starts 12 pixels in.
        SInt16 tw = TextWidth(b, 0, SInt16(strlen(b)));
        Text(SInt16(h + (64 - tw) / 2), 21, b, Rgb(40, 40, 40));
        // 64 pixels of button and a gap of 8, so the five buttons start at 12, 84, 156, 228 and
        // 300.
        h = SInt16(h + 72);
    }
    // Column headers.
    Rect head{34, 0, 52, all.right};
    Fill(head, Rgb(244, 244, 244));
    Fill(Rect{51, 0, 52, all.right}, Rgb(200, 200, 200));
    Text(30, 47, "From", Rgb(60, 60, 60));
    Text(200, 47, "Subject", Rgb(60, 60, 60));
    Text(SInt16(all.right - 120), 47, "Date", Rgb(60, 60, 60));
    struct Row {
        const char *from, *subject, *date;
        bool unread;
    } rows[] = {
        {"Akiko Tanaka", "Minutes of the Thursday meeting", "12/14 09:12", true},
        {"Mailing list", "[announce] Release 2.4 is out", "12/14 08:40", true},
        {"Jonas Weber", "Re: Holiday schedule", "12/13 17:05", false},
        {"Billing", "Your December invoice", "12/13 11:30", false},
        {"Marie Dubois", "Photos from the trip", "12/12 21:48", false},
        {"Akiko Tanaka", "Re: Budget draft", "12/12 10:02", false},
        {"Server", "Disk usage report", "12/11 06:00", false},
        {"Jonas Weber", "Lunch?", "12/10 12:15", false},
        {"Newsletter", "Winter issue", "12/09 07:30", false},
        {"Marie Dubois", "Re: Re: Recipe", "12/08 19:20", false},
        {"Akiko Tanaka", "Slides", "12/07 15:44", false},
        {"Support", "Ticket #4411 closed", "12/06 09:01", false},
        {"Jonas Weber", "Weekend plans", "12/05 18:33", false},
        {"Server", "Disk usage report", "12/04 06:00", false},
        {"Marie Dubois", "Book club", "12/03 20:10", false},
        {"Billing", "Your November invoice", "12/02 11:30", false},
        {"Akiko Tanaka", "Welcome aboard", "12/01 09:00", false},
    };
    // The first row touches the bottom of the header strip. Seventeen rows of 18 pixels end at
    // 358, inside the window's height of 390.
    SInt16 v = 52;
    int index = 0;
    for (const Row &r : rows) {
        Rect rr{v, 0, SInt16(v + 18), all.right};
        // Row 2 is tested before the stripes. Odd rows get a tint, and the other even rows keep
        // the white painted at the start.
        if (index == 2)
            Fill(rr, Rgb(212, 212, 212));  // the selection of an inactive window
        else if (index % 2)
            Fill(rr, Rgb(243, 246, 250));
        // The mark is 6 pixels square, from v + 6 to v + 12, which centres it in the 18-pixel row.
        if (r.unread)
            Fill(Rect{SInt16(v + 6), 12, SInt16(v + 12), 18}, Rgb(60, 120, 220));
        RGBColor ink = Rgb(20, 20, 20);
        Text(30, SInt16(v + 13), r.from, ink, r.unread ? bold : normal);
        Text(200, SInt16(v + 13), r.subject, ink, r.unread ? bold : normal);
        Text(SInt16(all.right - 120), SInt16(v + 13), r.date, Rgb(90, 90, 90));
        v = SInt16(v + 18);
        index++;
    }
    TextFace(normal);
    // A scroll bar column.
    Fill(Rect{52, SInt16(all.right - 15), SInt16(all.bottom - 15), all.right}, Rgb(238, 238, 238));
    // Painted after the column so that it lies on top of it, with 3 pixels of the column showing
    // on each side.
    Fill(Rect{70, SInt16(all.right - 12), 160, SInt16(all.right - 3)}, Rgb(170, 170, 170));
}

// The message being written.
void DrawCompose(WindowRef w)
{
    SetPortWindowPort(w);
    Rect all;
    GetWindowPortBounds(w, &all);
    Fill(all, Rgb(255, 255, 255));
    TextFont(applFont);
    TextSize(12);
    Rect fields{0, 0, 78, all.right};
    Fill(fields, Rgb(246, 246, 246));
    Fill(Rect{77, 0, 78, all.right}, Rgb(200, 200, 200));
    const char *labels[] = {"To:", "Cc:", "Subject:"};
    const char *values[] = {"Akiko Tanaka <akiko@example.org>", "", "Re: Minutes of the Thursday meeting"};
    for (int i = 0; i < 3; i++) {
        // Baselines fall at 20, 44 and 68. The box around the last one runs from 54 to 73 and so
        // stays above the line at 77.
        SInt16 v = SInt16(20 + i * 24);
        Text(12, v, labels[i], Rgb(110, 110, 110));
        Rect box{SInt16(v - 14), 70, SInt16(v + 5), SInt16(all.right - 12)};
        Fill(box, Rgb(255, 255, 255));
        RGBColor edge = Rgb(190, 190, 190);
        RGBForeColor(&edge);
        FrameRect(&box);
        Text(76, v, values[i], Rgb(20, 20, 20));
    }
    const char *body[] = {
        "Hello Akiko,",
        "",
        "thank you for the minutes. Two small corrections:",
        "",
        "> The next meeting is on Friday.",
        "",
        "It is on Thursday again, at 10:00, in the small room.",
        "The budget figures are in the attached sheet.",
        "",
        "Best regards,",
        "Jonas",
    };
    SInt16 v = 102;
    for (const char *line : body) {
        // For an empty line this reads the terminating zero, so the line counts as ordinary text.
        bool quote = line[0] == '>';
        Text(14, v, line, quote ? Rgb(40, 90, 190) : Rgb(20, 20, 20));
        // When the loop ends, v is one line past the last baseline. The caret below counts back
        // from there: v - 29 is 12 pixels above the baseline of "Jonas" and v - 16 is 1 below it.
        v = SInt16(v + 17);
    }
    // The caret after "Jonas".
    Fill(Rect{SInt16(v - 29), 54, SInt16(v - 16), 55}, Rgb(0, 0, 0));
}

}  // namespace

// Builds the menus, then the windows, answers their update events, opens the menu over them, saves
// the screen and samples it. The menu must open after the windows are painted, or their drawing
// could cover it. Menu and window state is shared by the whole program, so it is reset at the end
// for the tests that follow.
TEST(DesktopScreenshot, TwoWindowsAndAnOpenMenuLookLikeADesktopProgram)
{
    host_script::fresh();
    MenusResetForTesting();
    SetMenuApplicationName(P("Tovano").data());
    // The menu bar.
    MenuRef apple = Menu(400, "\x14", {"About Tovano..."});
    MenuRef file = Menu(401, "File", {"New", "Open", "Close", "Delete", "Save", "Save As..."});
    MenuRef edit = Menu(402, "Edit", {"Undo", "-", "Cut", "Copy", "Paste", "Select All"});
    MenuRef mail = Menu(403, "Mail",
                        {"New Message", "Reply", "Reply to All", "Forward", "Send Again", "-", "Label", "Transfer", "-",
                         "Show Toolbar", "Find...", "Find Window", "-", "Send Now", "Send Later", "Delete Message"});
    MenuRef mailbox = Menu(404, "Mailbox", {"Mailboxes", "-", "Inbox"});
    MenuRef special = Menu(405, "Special", {"Empty Trash"});
    MenuRef window = Menu(406, "Window", {"Send to Back", "Zoom"});
    // Inserting before 0 appends, so the list order is the order in the bar. The apple menu gets
    // no title of its own; its items open with the application menu.
    for (MenuRef m : {apple, file, edit, mail, mailbox, special, window})
        InsertMenu(m, 0);
    // Preferences in the application menu stays disabled until its command is enabled.
    EnableMenuCommand(nullptr, FOUR_CHAR_CODE("pref"));
    Key(mail, 1, 'N');
    Key(mail, 2, 'R');
    Key(mail, 3, 'R', kMenuOptionModifier);
    // Dividing lines count, so Label is item 7 and Transfer item 8. The links are only the IDs 2
    // and 3; the menus with those IDs are made further down.
    EXPECT_EQ(SetMenuItemHierarchicalID(mail, 7, 2), noErr);
    EXPECT_EQ(SetMenuItemHierarchicalID(mail, 8, 3), noErr);
    CheckMenuItem(mail, 10, kTrue);
    Key(mail, 11, 'F');
    Key(mail, 12, 'F', kMenuShiftModifier);
    Key(mail, 14, 'G');
    Key(mail, 15, 'G', kMenuShiftModifier);
    DisableMenuItem(mail, 15);
    DisableMenuItem(mail, 5);
    // The key is the backspace character, which has no printable form, so a glyph is set for the
    // menu to show.
    Key(mail, 16, 0x08);
    EXPECT_EQ(SetMenuItemKeyGlyph(mail, 16, kMenuDeleteLeftGlyph), noErr);
    // The menus are given these very handles, so the test keeps them and disposes of them only
    // after the picture is drawn.
    std::vector<Handle> icons;
    auto icon = [&](MenuRef m, MenuItemIndex item, UInt32 rgb) {
        icons.push_back(MakeColorIcon(16, 16, rgb));
        EXPECT_EQ(SetMenuItemIconHandle(m, item, kMenuColorIconType, icons.back()), noErr);
    };
    icon(mail, 1, 0x3C82E6);
    icon(mail, 14, 0x2E9E4A);
    // The Label submenu: colour icons, one checked.
    MenuRef labels = Menu(2, "Label", {"None", "-", "Important", "Work", "Personal", "To Do", "Later"});
    UInt32 colors[] = {0xE0443A, 0xF29A2E, 0x43B84B, 0x3C82E6, 0x9A5BC8};
    // Items 1 and 2 are None and the line, so the five colours go to items 3 to 7.
    for (int i = 0; i < 5; i++) {
        icons.push_back(MakeColorIcon(12, 12, colors[i]));
        EXPECT_EQ(SetMenuItemIconHandle(labels, MenuItemIndex(3 + i), kMenuColorIconType, icons.back()), noErr);
    }
    CheckMenuItem(labels, 3, kTrue);
    // Puts the menu in the list without a title in the bar, where the parent item's ID can find
    // it.
    InsertMenu(labels, kInsertHierarchicalMenu);
    MenuRef transfer = Menu(3, "Transfer", {"Inbox", "Archive"});
    InsertMenu(transfer, kInsertHierarchicalMenu);

    // Two overlapping document windows; the compose window in front.
    Rect folderBounds{70, 40, 460, 720};
    WindowRef folder = NewCWindow(nullptr, &folderBounds, P("Inbox").data(), kTrue, kWindowFullZoomGrowDocumentProc,
                                  kFirstWindowOfClass, kTrue, nullptr);
    // Overlaps the folder window from 236 to 460 down and from 560 to 720 across. Being created
    // later as the first window of its class, it comes out in front.
    Rect composeBounds{236, 560, 640, 1200};
    WindowRef compose = NewCWindow(nullptr, &composeBounds, P("Re: Minutes of the Thursday meeting").data(), kTrue,
                                   kWindowFullZoomGrowDocumentProc, kFirstWindowOfClass, kTrue, nullptr);
    ASSERT_NE(folder, nullptr);
    ASSERT_NE(compose, nullptr);
    FSSpec spec{kRootVRefNum, 2, {}};
    auto name = P("Draft 12-14");
    // The fixture's string begins with its length byte, so its size is 12 for 11 characters and
    // the copy fills the name as a Pascal string.
    std::memcpy(spec.name, name.data(), name.size());
    EXPECT_EQ(SetWindowProxyFSSpec(compose, &spec), noErr);
    EXPECT_EQ(SetWindowModified(compose, kTrue), noErr);
    EventRecord e;
    // Takes activate events off the queue too, though only update events draw. BeginUpdate and
    // EndUpdate must enclose the drawing: they clear the update region, and without them the
    // window would keep asking and the loop would not end.
    while (GetNextEvent(updateMask | activMask, &e)) {
        if (e.what != updateEvt)
            continue;
        auto *w = reinterpret_cast<WindowRef>(e.message);
        BeginUpdate(w);
        if (w == folder)
            DrawFolder(w);
        else
            DrawCompose(w);
        EndUpdate(w);
    }
    EXPECT_TRUE(IsWindowHilited(compose));
    EXPECT_FALSE(IsWindowHilited(folder));

    // The Mail menu open on Label, "Work" under the mouse.
    MenusShowOpenForTesting(403, 7, 4);
    ASSERT_EQ(MDOpenMenus().size(), 2u);
    const OpenMenu mailOpen = MDOpenMenus()[0], labelOpen = MDOpenMenus()[1];

    Rect screen;
    QDScreenBounds(&screen);
    PixMapHandle pm = QDScreenPixMap();
    std::string dir = std::string(TOVANO_BINARY_DIR) + "/screenshots";
    // The result is ignored because the folder may already be there; if it could not be made,
    // writing the picture fails below.
    mkdir(dir.c_str(), 0755);
    std::string path = dir + "/desktop.png";
    // rowBytes is divided by 4 because the row length is passed in 32-bit pixels, not bytes.
    ASSERT_EQ(HostWritePNG(path, reinterpret_cast<const UInt32 *>((*pm)->baseAddr), (*pm)->rowBytes / 4, screen.right,
                           screen.bottom, screen),
              noErr);
    std::printf("screenshot: %s\n", path.c_str());

    // A few pixels that say it looks right.
    auto px = [](Point p) { return QDScreenPixel(p.h, p.v); };
    // A loose test on 0xRRGGBB, so that a shade may vary. 0x3C82E6 passes with blue 230 and red
    // 60, while white fails on its red.
    auto blue = [](UInt32 c) { return (c & 0xFF) > 180 && ((c >> 16) & 0xFF) < 120; };
    auto light = [](UInt32 c) { return ((c >> 16) & 0xFF) > 225 && ((c >> 8) & 0xFF) > 225 && (c & 0xFF) > 225; };
    EXPECT_TRUE(light(px(Point{3, 1000}))) << "a light menu bar";
    Rect mailTitle = MDTitleRect(3);  // after the application menu, File and Edit
    // Sampled close to the corner, where the title's letters do not reach.
    EXPECT_TRUE(blue(px(Point{SInt16(mailTitle.top + 3), SInt16(mailTitle.left + 2)}))) << "the Mail title hilited";
    // Rows count from 0 and items from 1, so item 7, Label, is row 6.
    Rect parentRow = mailOpen.rowRects[6];
    EXPECT_TRUE(blue(px(Point{SInt16(parentRow.top + 2), SInt16(parentRow.left + 3)}))) << "Label selected";
    Rect workRow = labelOpen.rowRects[3];
    // Near the right end of the row, clear of the icon and the name at its left.
    EXPECT_TRUE(blue(px(Point{SInt16(workRow.top + 2), SInt16(workRow.right - 6)}))) << "Work selected";
    Rect laterRow = labelOpen.rowRects[6];
    EXPECT_TRUE(light(px(Point{SInt16(laterRow.top + 2), SInt16(laterRow.right - 6)}))) << "the other rows white";
    EXPECT_GE(labelOpen.frame.left, mailOpen.frame.right - 4) << "the submenu opens to the right";
    UInt32 shadowUnder =
        px(Point{SInt16(labelOpen.frame.bottom + 3), SInt16((labelOpen.frame.left + labelOpen.frame.right) / 2)});
    UInt32 desktopFar = px(Point{790, 10});
    EXPECT_LT(shadowUnder & 0xFF, 0xF0u) << "a shadow under the submenu";
    (void)desktopFar;
    for (Handle h : icons)
        DisposeHandle(h);
    MenusResetForTesting();
    WMResetForTesting();
}
