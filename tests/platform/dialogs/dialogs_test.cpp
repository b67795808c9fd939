// The Dialog Manager on the headless host: modal dialogs answered by a click,
// Return, Enter, Escape and Command-period; alerts from resources with their
// parameter texts and sizes; modeless item hits; focus and key filters;
// appended item lists; and a picture of a dialog holding every kind of
// control.
#include "platform/dialogs/dialogs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/controls/list_manager.h"
#include "platform/dialogs/dialog_items.h"
#include "platform/system/script.h"
#include "platform/controls/unicode_static_text.h"
#include "platform/dialogs/unicode_alerts.h"
#include "platform/files/files.h"
#include "platform/host/png_writer.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/screen.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/resources/resources.h"
#include "tests/platform/events/host_script.h"

namespace hs = host_script;

namespace {

// Holds a Pascal string, a length byte followed by the text, for calls taking ConstStr255Param.
// The converted pointer points into this object, so a temporary P serves for one call, while a
// pointer stored in a structure needs a named P that outlives it.
struct P {
    unsigned char b[256];
    explicit P(const std::string &s)
    {
        // The length has to fit in one byte, so longer text is cut: 300 characters give a length
        // of 255 and the first 255 bytes.
        size_t n = std::min<size_t>(s.size(), 255);
        b[0] = static_cast<unsigned char>(n);
        std::memcpy(b + 1, s.data(), n);
    }
    operator ConstStr255Param() const { return b; }
};

DITLItem item(UInt8 type, Rect r, const std::string &text)
{
    DITLItem i;
    i.type = type;
    i.rect = r;
    i.data = text;
    return i;
}

// Reads an item's text back through the handle GetDialogItem gives. The string is built from the
// length byte, so bytes above 127 and embedded zeros come through unchanged.
std::string itemText(DialogRef d, DialogItemIndex i)
{
    DialogItemType type;
    Handle h;
    Rect r;
    GetDialogItem(d, i, &type, &h, &r);
    Str255 s;
    GetDialogItemText(h, s);
    return std::string(reinterpret_cast<char *>(s + 1), s[0]);
}

// Base for the dialog tests. Dialogs pushed onto the list of made ones are disposed in TearDown,
// before the window manager and the resource chain are reset beneath them.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override { hs::fresh(); }
    void TearDown() override
    {
        for (DialogRef d : made)
            DisposeDialog(d);
        WMResetForTesting();
        ResetResourceChainForTesting();
    }
    // OK (default), Cancel, a static text and an edit text.
    DialogRef Ask(SInt16 procID = kWindowModalDialogProc)
    {
        // Item numbers count from 1 in this order, and the tests depend on them: 1 is OK, 2
        // Cancel, 3 the disabled label and 4 the edit text.
        std::vector<DITLItem> items{
            item(kButtonDialogItem, Rect{90, 230, 110, 300}, "OK"),
            item(kButtonDialogItem, Rect{90, 150, 110, 220}, "Cancel"),
            item(kStaticTextDialogItem | itemDisable, Rect{12, 20, 30, 300}, "Name of the set:"),
            item(kEditTextDialogItem, Rect{40, 22, 56, 298}, "Untitled"),
        };
        Handle h = DIBuild(items);
        Rect bounds{200, 300, 320, 620};
        DialogRef d = NewDialog(nullptr, &bounds, P(""), kTrue, procID, kFirstWindowOfClass, kFalse, nullptr, h);
        // NewDialog leaves the item list to the caller, so the handle is released as soon as the
        // dialog stands.
        DisposeHandle(h);
        EXPECT_NE(d, nullptr);
        EXPECT_EQ(SetDialogDefaultItem(d, 1), noErr);
        EXPECT_EQ(SetDialogCancelItem(d, 2), noErr);
        made.push_back(d);
        return d;
    }
    // Gives the global middle of an item for scripted clicks. OK spans 90 to 110 by 230 to 300, so
    // its middle is (100, 265); with the content at (200, 300) the click lands at v 300, h 565.
    Point globalOf(DialogRef d, DialogItemIndex i)
    {
        Rect r = DialogItemRect(d, i);
        Rect w;
        EXPECT_EQ(GetWindowBounds(GetDialogWindow(d), kWindowContentRgn, &w), noErr);
        return Point{SInt16(w.top + (r.top + r.bottom) / 2), SInt16(w.left + (r.left + r.right) / 2)};
    }
    // Dialogs that TearDown must dispose. A test that disposes one itself has to remove it from
    // here as well.
    std::vector<DialogRef> made;
};

// ---------------------------------------------------------------- modal answers

struct Answer {
    const char *name;
    int kind;  // 0 click on item `clicked`, 1 key
    // Used only when kind is 0; key cases leave it at 0, and click cases leave the three key
    // fields at 0.
    DialogItemIndex clicked;
    UInt16 keyCode;
    UInt8 charCode;
    UInt16 modifiers;
    DialogItemIndex expected;
};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const Answer &a, std::ostream *os) { *os << a.name; }

// Joins the dialog fixture to the table of answers, so every row runs against a newly made dialog.
class ModalAnswers : public Dialogs, public ::testing::WithParamInterface<Answer> {};

TEST_P(ModalAnswers, ModalDialogAnswersTheItem)
{
    const Answer &a = GetParam();
    DialogRef d = Ask();
    // The input is queued before ModalDialog is called, because that call does not return until an
    // item is hit.
    if (a.kind == 0)
        hs::click(globalOf(d, a.clicked));
    else
        hs::key(a.keyCode, a.charCode, a.modifiers);
    // -1 is no item number, so a ModalDialog that left hit unwritten would fail the comparison.
    DialogItemIndex hit = -1;
    ModalDialog(nullptr, &hit);
    EXPECT_EQ(hit, a.expected);
}

// Return and Enter must reach the default item 1, Escape and Command-period the cancel item 2,
// just as clicks on those buttons do. The last argument turns each row's name into part of the
// test name, which is why the names use only letters and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, ModalAnswers,
                         ::testing::Values(Answer{"click_ok", 0, 1, 0, 0, 0, 1},
                                           Answer{"click_cancel", 0, 2, 0, 0, 0, 2},
                                           Answer{"return", 1, 0, 0x24, 13, 0, 1}, Answer{"enter", 1, 0, 0x4C, 3, 0, 1},
                                           Answer{"escape", 1, 0, 0x35, 27, 0, 2},
                                           Answer{"command_period", 1, 0, 0x2F, '.', kHostCmdKey, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Dialogs, ClickOnADisabledTextIsNoAnswerAndTypingGoesToTheField)
{
    DialogRef d = Ask();
    hs::click(globalOf(d, 3));  // the disabled static text: nothing
    hs::key(0x00, 'a');
    // Return stays queued while the first ModalDialog reports the typing; the second call then
    // reads it and answers OK.
    hs::key(0x24, 13);
    DialogItemIndex hit = 0;
    ModalDialog(nullptr, &hit);
    EXPECT_EQ(hit, 4) << "typing in an enabled edit text is an item hit";
    ModalDialog(nullptr, &hit);
    EXPECT_EQ(hit, 1);
    // The typed letter replaced "Untitled" whole, which happens only if the field began with all
    // its text selected.
    EXPECT_EQ(itemText(d, 4), "a") << "the field was focused with its text selected";
}

// Returning true ends ModalDialog with the item number written here, and the key goes no further.
// Returning false leaves the event to the dialog's usual handling.
Boolean countingFilter(DialogRef, EventRecord *e, DialogItemIndex *item)
{
    // The character sits in the low byte of the message, so the mask drops the key code before the
    // comparison.
    if (e->what == keyDown && (e->message & charCodeMask) == 'x') {
        *item = 99;
        return kTrue;
    }
    return kFalse;
}

TEST_F(Dialogs, TheFilterSeesEventsFirst)
{
    Ask();
    hs::key(0x07, 'x');
    DialogItemIndex hit = 0;
    ModalDialog(countingFilter, &hit);
    EXPECT_EQ(hit, 99);
}

TEST_F(Dialogs, NoInputLeftOnTheHeadlessHostAnswersCancel)
{
    Ask();
    DialogItemIndex hit = 0;
    // With nothing queued, a modal loop would wait for good. The headless host answers with the
    // cancel item instead, which keeps a test with too little input from hanging.
    ModalDialog(nullptr, &hit);
    EXPECT_EQ(hit, 2);
}

TEST_F(Dialogs, AnotherWindowsUpdateDoesNotKeepTheModalLoopBusy)
{
    Rect b{100, 100, 300, 400};
    WindowRef doc = NewCWindow(nullptr, &b, P("Inbox"), kTrue, kWindowDocumentProc, nullptr, kFalse, nullptr);
    Ask();
    Rect all{0, 0, 200, 300};
    // Leaves an update pending for a window that is not the dialog's. If the modal loop kept
    // receiving that event without getting past it, it would never reach the Return queued next or
    // notice that the input had run out.
    EXPECT_EQ(InvalWindowRect(doc, &all), noErr);
    hs::key(0x24, 13);
    DialogItemIndex hit = 0;
    ModalDialog(nullptr, &hit);
    EXPECT_EQ(hit, 1);
    ModalDialog(nullptr, &hit);
    EXPECT_EQ(hit, 2) << "nothing left to read: cancel";
    EventRecord e;
    // Passes when no update is waiting or when the one found belongs to another window; only a
    // leftover update for the document window fails.
    EXPECT_FALSE(GetNextEvent(updateMask, &e) && reinterpret_cast<WindowRef>(e.message) == doc);
    // The document window is not in the list of made dialogs, so it is disposed here.
    DisposeWindow(doc);
}

// ---------------------------------------------------------------- modeless dialogs

TEST_F(Dialogs, DialogSelectReportsItemHitsOfAModelessDialog)
{
    // A document window makes the dialog modeless: the test fetches the events itself and hands
    // them to DialogSelect, with no ModalDialog loop in between.
    DialogRef d = Ask(kWindowDocumentProc);
    hs::click(globalOf(d, 1));
    EventRecord e;
    ASSERT_TRUE(hs::next(mDownMask, &e));
    ASSERT_TRUE(IsDialogEvent(&e));
    DialogRef which = nullptr;
    DialogItemIndex hit = 0;
    EXPECT_TRUE(DialogSelect(&e, &which, &hit));
    EXPECT_EQ(which, d);
    EXPECT_EQ(hit, 1);
    // A press released outside is no hit.
    hs::drag(globalOf(d, 1), Point{10, 10}, 2);
    ASSERT_TRUE(hs::next(mDownMask, &e));
    EXPECT_FALSE(DialogSelect(&e, &which, &hit));
    // Update events are served by DialogSelect.
    Rect okRect = DialogItemRect(d, 1);
    // Asks for a redraw of the OK button's area so that exactly this kind of event can be fetched
    // next.
    EXPECT_EQ(InvalWindowRect(GetDialogWindow(d), &okRect), noErr);
    ASSERT_TRUE(hs::next(updateMask, &e));
    EXPECT_TRUE(IsDialogEvent(&e));
    // False means no item was hit, not that the event was ignored; the update has been drawn, as
    // the next check shows.
    EXPECT_FALSE(DialogSelect(&e, &which, &hit));
    EXPECT_FALSE(GetNextEvent(updateMask, &e)) << "drawn, so no update is pending";
}

TEST_F(Dialogs, TabMovesTheKeyboardFocus)
{
    // Item 1 is a button and items 2 to 4 are edit texts, so the focus should circle through 2, 3
    // and 4 and pass the button by.
    std::vector<DITLItem> items{
        item(kButtonDialogItem, Rect{120, 230, 140, 300}, "OK"),
        item(kEditTextDialogItem, Rect{20, 20, 36, 200}, "first"),
        item(kEditTextDialogItem, Rect{50, 20, 66, 200}, "second"),
        item(kEditTextDialogItem, Rect{80, 20, 96, 200}, "third"),
    };
    Handle h = DIBuild(items);
    Rect bounds{200, 300, 360, 620};
    DialogRef d =
        NewDialog(nullptr, &bounds, P("Focus"), kTrue, kWindowDocumentProc, kFirstWindowOfClass, kFalse, nullptr, h);
    DisposeHandle(h);
    made.push_back(d);
    EXPECT_EQ(GetDialogKeyboardFocusItem(d), 2) << "the first edit text starts with the focus";
    // Sends one Tab through the queue and DialogSelect. An ASSERT in a lambda leaves only the
    // lambda, so the focus checks after a failed press still run.
    auto press = [&](UInt8 ch, UInt16 mods) {
        hs::key(0x30, ch, mods);
        EventRecord e;
        ASSERT_TRUE(hs::next(keyDownMask, &e));
        DialogRef which;
        DialogItemIndex hit;
        DialogSelect(&e, &which, &hit);
    };
    press('\t', 0);
    EXPECT_EQ(GetDialogKeyboardFocusItem(d), 3);
    press('\t', 0);
    EXPECT_EQ(GetDialogKeyboardFocusItem(d), 4);
    press('\t', 0);
    EXPECT_EQ(GetDialogKeyboardFocusItem(d), 2) << "wraps to the first field";
    press('\t', kHostShiftKey);
    EXPECT_EQ(GetDialogKeyboardFocusItem(d), 4) << "Shift-Tab goes back";
    // Selecting an item's text also moves the focus to it. An end of 32767 lies past any text
    // here, so the whole text is selected.
    SelectDialogItemText(d, 3, 0, 32767);
    EXPECT_EQ(GetDialogKeyboardFocusItem(d), 3);
}

// Lets digits, Backspace (character 8) and anything typed with Command through to the field. Every
// other character is blocked, Tab and Return among them.
ControlKeyFilterResult numeric(ControlRef, SInt16 *, SInt16 *charCode, EventModifiers *modifiers)
{
    if ((*charCode >= '0' && *charCode <= '9') || *charCode == 8 || (*modifiers & cmdKey))
        return kControlKeyFilterPassKey;
    return kControlKeyFilterBlockKey;
}

TEST_F(Dialogs, AKeyFilterOnAnEditTextBlocksACharacter)
{
    DialogRef d = Ask(kWindowDocumentProc);
    ControlRef field;
    ASSERT_EQ(GetDialogItemAsControl(d, 4, &field), noErr);
    // The tag's data is the function pointer itself, so SetControlData needs the address of a
    // variable holding it and the size of a pointer.
    ControlKeyFilterUPP filter = numeric;
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextKeyFilterTag, sizeof filter, &filter), noErr);
    // An item's handle is its control, which is why the control reference can be cast and passed
    // here. Emptying the field leaves only the typed characters to check at the end.
    SetDialogItemText(reinterpret_cast<Handle>(field), P(""));
    for (UInt8 ch : {'7', 'x', '2'}) {
        hs::key(0x00, ch);
        EventRecord e;
        ASSERT_TRUE(hs::next(keyDownMask, &e));
        DialogRef which;
        DialogItemIndex hit = 0;
        Boolean used = DialogSelect(&e, &which, &hit);
        // DialogSelect reports a hit only when the field took the key, so the blocked 'x' gives
        // false and the text ends as "72".
        EXPECT_EQ(used, ch != 'x') << ch;
    }
    EXPECT_EQ(itemText(d, 4), "72");
}

// ---------------------------------------------------------------- items

TEST_F(Dialogs, ItemsAreControlsWithTextsAndVisibility)
{
    DialogRef d = Ask(kWindowDocumentProc);
    EXPECT_EQ(CountDITL(d), 4);
    DialogItemType type;
    Handle h;
    Rect r;
    GetDialogItem(d, 3, &type, &h, &r);
    // The type comes back with the itemDisable bit still added, so code comparing it with a plain
    // item type must mask that bit first.
    EXPECT_EQ(type, kStaticTextDialogItem | itemDisable);
    EXPECT_EQ(itemText(d, 3), "Name of the set:");
    SetDialogItemText(h, P("Other"));
    EXPECT_EQ(itemText(d, 3), "Other");
    ControlRef c;
    EXPECT_EQ(GetDialogItemAsControl(d, 1, &c), noErr);
    Boolean isDefault = kFalse;
    Size size;
    // The button carries the default mark because Ask named item 1 with SetDialogDefaultItem.
    EXPECT_EQ(GetControlData(c, 0, kControlPushButtonDefaultTag, 1, &isDefault, &size), noErr);
    EXPECT_TRUE(isDefault);
    // The dialog has four items, so number 9 is refused with an error and no control is given.
    EXPECT_EQ(GetDialogItemAsControl(d, 9, &c), paramErr);
    // Two pixels inside item 3, whose corner is (12, 20), so the point is (14, 22) in the dialog's
    // own coordinates.
    Point inside{SInt16(r.top + 2), SInt16(r.left + 2)};
    // FindDialogItem counts from 0 where the other calls count from 1: item 3 is found as 2, and
    // -1 means no item. Hidden items are not found.
    EXPECT_EQ(FindDialogItem(d, inside), 2);
    HideDialogItem(d, 3);
    EXPECT_EQ(FindDialogItem(d, inside), -1);
    ShowDialogItem(d, 3);
    EXPECT_EQ(FindDialogItem(d, inside), 2);
}

TEST_F(Dialogs, TextItemsDrawInTheDialogsFont)
{
    DialogRef d = Ask(kWindowDocumentProc);
    ControlRef text;
    EXPECT_EQ(GetDialogItemAsControl(d, 3, &text), noErr);
    // Asks the control anew on each call, so a change of the port's font between two calls shows
    // in the result.
    auto height = [&] {
        SInt16 h = 0;
        Size size;
        EXPECT_EQ(GetControlData(text, 0, kControlStaticTextTextHeightTag, sizeof h, &h, &size), noErr);
        return h;
    };
    SInt16 normal = height();
    // TextFont and TextSize act on the current port, so the dialog's port has to be made current
    // before they can affect its items.
    SetPortDialogPort(d);
    TextFont(applFont);
    TextSize(9);
    EXPECT_LT(height(), normal) << "the application font at 9 points, as the port says";
    TextSize(18);
    EXPECT_GT(height(), normal);
}

TEST_F(Dialogs, ParamTextFillsTheTextsOfDialogsMadeAfterIt)
{
    ParamText(P("mail.example.com"), P("user"), nullptr, nullptr);
    // ^0 and ^1 are filled and ^2 is empty, which leaves two spaces side by side in the result. ^9
    // names no parameter, and the last ^ has no digit after it, so both stay as written.
    std::vector<DITLItem> items{item(kStaticTextDialogItem, Rect{10, 10, 30, 300}, "^0 / ^1 / ^2 / ^9 / 100^")};
    Handle h = DIBuild(items);
    Rect bounds{200, 300, 260, 620};
    DialogRef d =
        NewDialog(nullptr, &bounds, P(""), kTrue, kWindowDocumentProc, kFirstWindowOfClass, kFalse, nullptr, h);
    DisposeHandle(h);
    made.push_back(d);
    EXPECT_EQ(itemText(d, 1), "mail.example.com / user /  / ^9 / 100^");
    // The parameters are global and outlast the dialog. Empty strings clear them for later tests,
    // whereas a null pointer would leave a parameter as it was.
    ParamText(P(""), P(""), P(""), P(""));
}

// A parameter in UTF-8 makes the text that takes it UTF-8 whole (its own
// words and the other parameters read in the system script); a text that
// takes none stays in the system script, and ParamText takes the mark back.
TEST_F(Dialogs, ParamTextUTF8MakesTheTextsThatTakeItUTF8)
{
    // The byte 0x8E stands for an accented e only in Mac Roman, so the expected conversions below
    // hold only under this system script.
    ASSERT_EQ(GetSystemScript(), smRoman);
    ParamText(P("caf\x8E"), nullptr, P("x"), nullptr);  // café in Mac Roman
    // The null arguments leave ^0 and ^2 as ParamText set them; only ^1 becomes UTF-8.
    ParamTextUTF8(nullptr, "\xE8\xA9\xA6\xE9\xA8\x93 \xED\x95\x9C", nullptr, nullptr);  // 試験 한
    std::vector<DITLItem> items{item(kStaticTextDialogItem, Rect{10, 10, 30, 300}, "^0 \xD0 ^1"),  // Mac Roman en dash
                                item(kStaticTextDialogItem, Rect{40, 10, 60, 300}, "^0 ^2")};
    Handle h = DIBuild(items);
    Rect bounds{200, 300, 290, 620};
    // Builds another dialog from the same item list after the parameters change. The texts are
    // filled in when a dialog is made, so the handle must last until the second one exists.
    auto make = [&] {
        DialogRef d =
            NewDialog(nullptr, &bounds, P(""), kTrue, kWindowDocumentProc, kFirstWindowOfClass, kFalse, nullptr, h);
        made.push_back(d);
        return d;
    };
    auto utf8 = [](DialogRef d, DialogItemIndex i) {
        ControlRef c = nullptr;
        EXPECT_EQ(GetDialogItemAsControl(d, i, &c), noErr);
        Boolean on = false;
        Size size = 0;
        EXPECT_EQ(GetControlData(c, 0, kControlStaticTextUTF8Tag, sizeof on, &on, &size), noErr);
        return bool(on);
    };
    DialogRef d = make();
    // Item 1 takes ^1, so all of it is converted: 0x8E becomes C3 A9, and the item's own dash 0xD0
    // becomes E2 80 93.
    EXPECT_EQ(itemText(d, 1), "caf\xC3\xA9 \xE2\x80\x93 \xE8\xA9\xA6\xE9\xA8\x93 \xED\x95\x9C");
    EXPECT_TRUE(utf8(d, 1));
    // Item 2 uses only ^0 and ^2, so its bytes stay in Mac Roman even though a UTF-8 parameter is
    // set.
    EXPECT_EQ(itemText(d, 2), "caf\x8E x");
    EXPECT_FALSE(utf8(d, 2));
    // Setting ^1 through plain ParamText ends its UTF-8 state, while the null first argument keeps
    // ^0. The same item list now yields Mac Roman bytes.
    ParamText(nullptr, P("Mbx"), nullptr, nullptr);
    d = make();
    EXPECT_EQ(itemText(d, 1), "caf\x8E \xD0 Mbx");
    EXPECT_FALSE(utf8(d, 1));
    DisposeHandle(h);
    ParamText(P(""), P(""), P(""), P(""));
}

TEST_F(Dialogs, AutoSizeDialogGrowsTextsAndMovesWhatLiesBelow)
{
    std::string longText;
    for (int i = 0; i < 12; i++)
        longText += "The connection to the server was closed before the message was sent. ";
    // Twelve copies come to 828 characters and P keeps the first 255, which is still several lines
    // in a box 230 wide.
    ParamText(P(longText), nullptr, nullptr, nullptr);
    std::vector<DITLItem> items{
        item(kButtonDialogItem, Rect{60, 230, 80, 300}, "OK"),
        item(kStaticTextDialogItem, Rect{10, 70, 26, 300}, "^0"),
    };
    Handle h = DIBuild(items);
    Rect bounds{200, 300, 290, 620};
    DialogRef d =
        NewDialog(nullptr, &bounds, P(""), kTrue, kWindowModalDialogProc, kFirstWindowOfClass, kFalse, nullptr, h);
    DisposeHandle(h);
    made.push_back(d);
    ASSERT_EQ(AutoSizeDialog(d), noErr);
    Rect text = DialogItemRect(d, 2), ok = DialogItemRect(d, 1);
    // The text's bottom edge began at 26, so this is the growth that the button and the window
    // must share. If the bottom came to 98, the growth would be 72, the button's top 132 and the
    // window's height 162.
    SInt16 grew = SInt16(text.bottom - 26);
    EXPECT_GT(grew, 60) << "the long text takes several lines";
    EXPECT_EQ(ok.top, 60 + grew) << "the button moved down as much";
    Rect port;
    GetWindowPortBounds(GetDialogWindow(d), &port);
    // The window began 90 high, from 200 to 290.
    EXPECT_EQ(port.bottom - port.top, 90 + grew);
    ControlRef c;
    EXPECT_EQ(GetDialogItemAsControl(d, 2, &c), noErr);
    SInt16 height = 0;
    Size size;
    EXPECT_EQ(GetControlData(c, 0, kControlStaticTextTextHeightTag, sizeof height, &height, &size), noErr);
    EXPECT_LE(height, text.bottom - text.top) << "the whole text fits";
    ParamText(P(""), P(""), P(""), P(""));
}

TEST_F(Dialogs, AppendDITLOverlaysOrAddsBelow)
{
    DialogRef d = Ask(kWindowDocumentProc);
    // One item list is appended twice, so AppendDITL must leave the handle usable; the test
    // disposes it at the end.
    Handle extra = DIBuild({item(kCheckBoxDialogItem, Rect{60, 20, 78, 200}, "Remember")});
    AppendDITL(d, extra, overlayDITL);
    EXPECT_EQ(CountDITL(d), 5);
    // An overlay keeps the item's own coordinates, so its top is still 60.
    EXPECT_EQ(DialogItemRect(d, 5).top, 60);
    Rect before;
    GetWindowPortBounds(GetDialogWindow(d), &before);
    AppendDITL(d, extra, appendDITLBottom);
    EXPECT_EQ(CountDITL(d), 6);
    // Appending at the bottom shifts the items by the old height: in a window 120 high the new top
    // is 120 + 60 = 180. The window then grows just enough for the item's bottom at 78, to 198.
    EXPECT_EQ(DialogItemRect(d, 6).top, before.bottom + 60);
    Rect after;
    GetWindowPortBounds(GetDialogWindow(d), &after);
    EXPECT_EQ(after.bottom, before.bottom + 78);
    // Takes the last two items away, both of them the appended check boxes, and leaves Ask's
    // original four.
    ShortenDITL(d, 2);
    EXPECT_EQ(CountDITL(d), 4);
    DisposeHandle(extra);
}

// ---------------------------------------------------------------- resources and alerts

class DialogResources : public Dialogs {
protected:
    // Gives each test an empty resource file in a folder of its own. The chain is reset before the
    // file is opened, so lookups find only what the test adds.
    void SetUp() override
    {
        Dialogs::SetUp();
        ResetResourceChainForTesting();
        std::string tmpl = (std::filesystem::temp_directory_path() / "tovano-dlg-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so it needs the string's writable
        // buffer.
        folder = mkdtemp(tmpl.data());
        std::string path = folder + "/dialogs.rsrc";
        FSSpec spec;
        (void)PathToFSSpec(path.c_str(), &spec);  // fnfErr still fills it
        FSpCreateResFile(&spec, FOUR_CHAR_CODE("Qvut"), FOUR_CHAR_CODE("rsrc"), 0);
        // FSpCreateResFile returns nothing; its outcome is read from ResError.
        ASSERT_EQ(ResError(), noErr);
        file = FSpOpenResFile(&spec, fsRdWrPerm);
        ASSERT_NE(file, kResFileNotOpened);
    }
    // The base class disposes the dialogs and resets the resource chain first, while the file
    // still exists; the folder goes last.
    void TearDown() override
    {
        Dialogs::TearDown();
        std::filesystem::remove_all(folder);
    }
    // Resource fields are big-endian whatever the host's byte order: 300 is written as the bytes
    // 01 2C.
    static void put16(std::string &s, SInt16 v)
    {
        char b[2];
        PutS16BE(b, v);
        s.append(b, 2);
    }
    // Puts the bytes into the resource file opened in SetUp. After AddResource the handle belongs
    // to the resource map, so it is not disposed here.
    void add(ResType type, SInt16 id, const std::string &bytes)
    {
        Handle h = NewHandle(Size(bytes.size()));
        std::memcpy(*h, bytes.data(), bytes.size());
        AddResource(h, type, id, P(""));
        ASSERT_EQ(ResError(), noErr);
    }
    void addDITL(SInt16 id, const std::vector<DITLItem> &items)
    {
        Handle h = DIBuild(items);
        // The bytes are copied into a string and then into add's own handle, so the built list can
        // be released afterwards.
        add(FOUR_CHAR_CODE("DITL"), id, std::string(*h, size_t(GetHandleSize(h))));
        DisposeHandle(h);
    }
    std::string folder;
    SInt16 file = -1;
};

// A filter is a plain function with no argument for test data, so it leaves what it saw in these
// globals. They are the only view of the alert's sizes, since StopAlert has removed its window by
// the time it returns.
Rect gSeenText, gSeenWindow;
// Stays true once set, so the alert is pictured one time however many events pass through the
// filter.
bool gWrotePicture = false;
// Notes the sizes on every call, so the last values are those of the alert as it stood when
// answered. It returns false throughout and leaves the events to the alert itself.
Boolean recordingFilter(DialogRef d, EventRecord *e, DialogItemIndex *)
{
    gSeenText = DialogItemRect(d, 2);
    GetWindowPortBounds(GetDialogWindow(d), &gSeenWindow);
    (void)e;
    if (!gWrotePicture) {
        // A picture of the alert, for a person to look at.
        gWrotePicture = true;
        // Drawing must reach the screen's pixels before they are read for the picture.
        WMFlushScreen();
        Rect frame;
        EXPECT_EQ(GetWindowBounds(GetDialogWindow(d), kWindowStructureRgn, &frame), noErr);
        InsetRect(&frame, -12, -12);
        PixMapHandle screen = QDScreenPixMap();
        EXPECT_EQ(HostWritePNG(std::string(TOVANO_BINARY_DIR) + "/stop_alert.png",
                     reinterpret_cast<const UInt32 *>((*screen)->baseAddr), (*screen)->rowBytes / 4,
                     SInt16((*screen)->bounds.right), SInt16((*screen)->bounds.bottom), frame), noErr);
    }
    return kFalse;
}

TEST_F(DialogResources, StopAlertWithParamTextIsSizedToItsText)
{
    std::string alrt;
    for (SInt16 v : {100, 100, 200, 500})  // rect: 100 high, 400 wide
        put16(alrt, v);
    put16(alrt, 300);             // items
    // All four stages hold the same 4 bits, 5, so the alert acts alike however often it has been
    // shown.
    put16(alrt, SInt16(0x5555));  // stages: one beep, OK default, drawn
    put16(alrt, SInt16(0x300A));  // alert position on the main screen
    add(FOUR_CHAR_CODE("ALRT"), 300, alrt);
    addDITL(300, {item(kButtonDialogItem, Rect{70, 320, 90, 390}, "OK"),
                  item(kStaticTextDialogItem, Rect{10, 70, 30, 390}, "^0 (^1)")});
    // Ten copies come to 640 characters, so P cuts the message to 255, still far too much for a
    // text item 20 high.
    std::string message;
    for (int i = 0; i < 10; i++)
        message += "The mailbox file could not be written because the disk is full. ";
    ParamText(P(message), P("Mbx"), nullptr, nullptr);
    // The host's count may include earlier beeps, so only the difference is checked.
    long beeps = HostHeadless()->beepCount();
    // Return is queued before the alert opens. The filter sees it first and lets it pass, and it
    // then presses OK, item 1.
    hs::key(0x24, 13);
    gSeenText = gSeenWindow = Rect{0, 0, 0, 0};
    EXPECT_EQ(StopAlert(300, recordingFilter), 1);
    EXPECT_EQ(HostHeadless()->beepCount(), beeps + 1);
    EXPECT_GT(gSeenText.bottom - gSeenText.top, 20 * 3) << "grown to hold the text";
    // The text's bottom began at 30 and the alert was 100 high, so a bottom of 94 would mean an
    // alert 164 high.
    EXPECT_EQ(gSeenWindow.bottom, 100 + (gSeenText.bottom - 30)) << "the alert grew as much as the text";
    EXPECT_EQ(FrontWindow(), nullptr) << "the alert is gone";
    EXPECT_EQ(Alert(301, nullptr), -1) << "a missing alert answers -1";
    ParamText(P(""), P(""), P(""), P(""));
}

TEST_F(DialogResources, GetNewDialogReadsDLOGAndItsItems)
{
    // The fields follow one another in the order a 'DLOG' resource stores them: bounds, window
    // kind, flags, refCon, item list, title and position. One missing or doubled byte would shift
    // all that come after it.
    std::string dlog;
    for (SInt16 v : {0, 0, 120, 320})
        put16(dlog, v);
    put16(dlog, kWindowMovableModalDialogProc);
    // The explicit length matters because the literal contains zero bytes, and a string built
    // without it would stop at the first one.
    dlog += std::string("\x01\x00\x00\x00", 4);  // visible, goAway 0
    dlog += std::string("\x00\x00\x00\x2A", 4);  // refCon 42
    put16(dlog, 218);
    // Six bytes: the length 5 and the five letters of the title.
    dlog += std::string("\x05"
                        "Title",
                        6);
    put16(dlog, SInt16(0xA80A));  // centred
    add(FOUR_CHAR_CODE("DLOG"), 218, dlog);
    addDITL(218, {item(kButtonDialogItem, Rect{90, 240, 110, 310}, "OK"),
                  item(kEditTextDialogItem, Rect{20, 20, 36, 300}, "text")});
    DialogRef d = GetNewDialog(218, nullptr, kFirstWindowOfClass);
    ASSERT_NE(d, nullptr);
    made.push_back(d);
    EXPECT_EQ(CountDITL(d), 2);
    // The four refCon bytes 00 00 00 2A read as 42 in big-endian order.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(GetWRefCon(GetDialogWindow(d))), 42u);
    EXPECT_TRUE(IsWindowVisible(GetDialogWindow(d)));
    Rect content;
    EXPECT_EQ(GetWindowBounds(GetDialogWindow(d), kWindowContentRgn, &content), noErr);
    Rect screen;
    QDScreenBounds(&screen);
    // The bounds are 320 wide and start at 0, so a left edge at half the spare width shows that
    // the stored position took effect. On a screen 1024 wide it would be 352.
    EXPECT_EQ(content.left, (screen.right - 320) / 2) << "centred";
    EXPECT_EQ(itemText(d, 2), "text");
    // No 'DLOG' 219 was added, so the answer is null and nothing needs disposing.
    EXPECT_EQ(GetNewDialog(219, nullptr, kFirstWindowOfClass), nullptr);
}

TEST_F(DialogResources, ResourceControlItemsAndTabsComeFromTheirResources)
{
    // A 'CNTL' resource keeps its maximum before its minimum, unlike the arguments of NewControl,
    // so the order here must not be changed to match the call.
    std::string cntl;
    for (SInt16 v : {0, 0, 20, 150})
        put16(cntl, v);
    put16(cntl, 1);                      // value
    cntl += std::string("\x01\x00", 2);  // visible
    put16(cntl, 1);                      // max
    put16(cntl, 0);                      // min
    put16(cntl, kControlCheckBoxProc);
    cntl += std::string("\x00\x00\x00\x07", 4);  // refCon
    cntl += std::string("\x06"
                        "Remind",
                        7);
    add(FOUR_CHAR_CODE("CNTL"), 400, cntl);
    std::string tabs;
    put16(tabs, 1);
    // The number of tabs, which the control later reports as its maximum.
    put16(tabs, 2);
    for (const char *name : {"\x04"
                             "Mail",
                             "\x07"
                             "Servers"}) {
        put16(tabs, 0);
        // The name's first byte is its length, so adding 1 copies that byte along with the
        // letters: \x04 and "Mail" make five bytes.
        tabs += std::string(name, size_t(name[0]) + 1);
        tabs.append(8, '\0');
    }
    add(FOUR_CHAR_CODE("tab#"), 401, tabs);
    DITLItem res = item(kResourceControlDialogItem, Rect{20, 20, 40, 200}, "");
    // A resource control item stores a resource ID in place of text: the bytes 01 90 are 0x190,
    // which is 400.
    res.data = std::string("\x01\x90", 2);  // 'CNTL' 400
    Handle h = DIBuild({res});
    Rect bounds{200, 300, 300, 620};
    DialogRef d =
        NewDialog(nullptr, &bounds, P(""), kTrue, kWindowDocumentProc, kFirstWindowOfClass, kFalse, nullptr, h);
    DisposeHandle(h);
    made.push_back(d);
    ControlRef c = nullptr;
    ASSERT_EQ(GetDialogItemAsControl(d, 1, &c), noErr);
    EXPECT_EQ(GetControlValue(c), 1);
    EXPECT_EQ(GetControlReference(c), 7);
    Rect r;
    GetControlBounds(c, &r);
    // The resource's own rectangle starts at 0, so a left edge of 20 shows that the item's
    // rectangle wins.
    EXPECT_EQ(r.left, 20) << "placed at the item's rectangle";
    Str255 title;
    GetControlTitle(c, title);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(title + 1), title[0]), "Remind");

    Rect tr{50, 10, 90, 300};
    // The minimum argument carries the 'tab#' ID 401. The control reads its tabs from that
    // resource and sets its own range, so the maximum afterwards is 2.
    ControlRef tab = NewControl(GetDialogWindow(d), &tr, nullptr, kTrue, 0, 401, 0, kControlTabLargeProc, 0);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(GetControlMaximum(tab), 2);
    ControlTabInfoRec info{};
    Size size;
    // The part code picks the tab, counting from 1, so 2 asks for "Servers".
    ASSERT_EQ(GetControlData(tab, 2, kControlTabInfoTag, sizeof info, &info, &size), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(info.name + 1), info.name[0]), "Servers");
}

TEST_F(Dialogs, ADialogInTheBackDrawsItsControlsInactive)
{
    DialogRef back = Ask(kWindowDocumentProc);
    ControlRef ok;
    EXPECT_EQ(GetDialogItemAsControl(back, 1, &ok), noErr);
    EventRecord e;
    // Serves activate and update events until none are left, so the dialog has settled as active
    // before the second one opens. The bound of 20 keeps the test from looping without end.
    for (int i = 0; i < 20 && hs::next(activMask | updateMask, &e, 2); i++) {
        DialogRef which;
        DialogItemIndex hit;
        DialogSelect(&e, &which, &hit);
    }
    EXPECT_TRUE(IsControlActive(ok));
    DialogRef front = Ask(kWindowDocumentProc);
    // Moved aside so that it does not cover the back dialog, whose pixels are read below.
    MoveWindow(GetDialogWindow(front), 700, 400, kTrue);
    int deactivated = 0;
    for (int i = 0; i < 20 && hs::next(activMask | updateMask, &e, 2); i++) {
        // One event kind serves for both changes: an activate event without activeFlag is a
        // deactivation, and its message holds the window concerned. Exactly one should reach the
        // back dialog.
        if (e.what == activateEvt && !(e.modifiers & activeFlag) &&
            reinterpret_cast<WindowRef>(e.message) == GetDialogWindow(back))
            deactivated++;
        DialogRef which;
        DialogItemIndex hit;
        if (IsDialogEvent(&e))
            DialogSelect(&e, &which, &hit);
    }
    EXPECT_EQ(deactivated, 1);
    EXPECT_FALSE(IsControlActive(ok));
    WMFlushScreen();
    Rect frame;
    EXPECT_EQ(GetWindowBounds(GetDialogWindow(back), kWindowStructureRgn, &frame), noErr);
    InsetRect(&frame, -12, -12);
    PixMapHandle screen = QDScreenPixMap();
    EXPECT_EQ(HostWritePNG(std::string(TOVANO_BINARY_DIR) + "/dialog_inactive.png",
                 reinterpret_cast<const UInt32 *>((*screen)->baseAddr), (*screen)->rowBytes / 4,
                 SInt16((*screen)->bounds.right), SInt16((*screen)->bounds.bottom), frame), noErr);
    Point p = globalOf(back, 1);
    // The button is 70 wide, so 20 to the right of its middle is beside the short label and still
    // 15 inside the edge. The mask drops the top byte of the pixel.
    UInt32 face = QDScreenPixel(SInt16(p.h + 20), p.v) & 0xFFFFFF;
    // Equal red and blue make a grey face; the blue of an active default button has more blue than
    // red.
    EXPECT_EQ((face >> 16) & 0xFF, face & 0xFF) << "the default button is no longer blue";
}

TEST_F(Dialogs, StandardAlertOffersItsButtons)
{
    // The parameter record stores only the pointer, so the string needs a name to stay alive until
    // StandardAlert has read it.
    const P deleteText("Delete");
    // The Cancel text of -1 asks for the standard wording, and the null after it means there is no
    // third button.
    AlertStdAlertParamRec p{kFalse,
                            kFalse,
                            nullptr,
                            deleteText,
                            reinterpret_cast<ConstStr255Param>(-1),
                            nullptr,
                            kAlertStdAlertOKButton,
                            kAlertStdAlertCancelButton,
                            0};
    // Escape stands for whichever button the record names as cancel, so the hit is that button and
    // not "Delete".
    hs::key(0x35, 27);
    SInt16 hit = 0;
    EXPECT_EQ(
        StandardAlert(kAlertCautionAlert, P("Delete the selected find sets?"), P("This cannot be undone."), &p, &hit),
        noErr);
    EXPECT_EQ(hit, kAlertStdAlertCancelButton);
}

// ---------------------------------------------------------------- the picture

void drawSwatch(ControlRef c, SInt16)
{
    // Drawing procedure for the user pane, item 12; it fills whatever bounds the control has at
    // the time.
    Rect r;
    GetControlBounds(c, &r);
    RGBColor blue{0x3000, 0x6000, 0xD000};
    RGBForeColor(&blue);
    PaintOval(&r);
    // The colour belongs to the port, so it is set back to black or later drawing in the dialog
    // would come out blue.
    ForeColor(blackColor);
}

TEST_F(Dialogs, ADialogWithEveryKindOfControlLooksLikeADesktopDialog)
{
    // The calls below use item numbers from this order: 5 is the account field, 7 the password, 8
    // and 11 the marked buttons and 12 the user pane. An item inserted earlier would shift them
    // all.
    std::vector<DITLItem> items{
        item(kButtonDialogItem, Rect{440, 470, 461, 560}, "OK"),
        item(kButtonDialogItem, Rect{440, 370, 461, 460}, "Cancel"),
        item(kStaticTextDialogItem | itemDisable, Rect{14, 20, 48, 560},
             "Every kind of control the program uses, drawn by the platform layer "
             "in the theme of the window frames."),
        item(kStaticTextDialogItem | itemDisable, Rect{62, 20, 78, 110}, "Account:"),
        item(kEditTextDialogItem, Rect{60, 116, 76, 330}, "mail.example.com"),
        item(kStaticTextDialogItem | itemDisable, Rect{92, 20, 108, 110}, "Password:"),
        item(kEditTextDialogItem, Rect{90, 116, 106, 330}, "secret"),
        item(kCheckBoxDialogItem, Rect{120, 20, 138, 220}, "Check mail at start"),
        item(kCheckBoxDialogItem, Rect{142, 20, 160, 220}, "Leave mail on server"),
        item(kRadioButtonDialogItem, Rect{168, 20, 186, 180}, "Plain text"),
        item(kRadioButtonDialogItem, Rect{190, 20, 208, 180}, "Styled text"),
        item(kUserDialogItem, Rect{124, 300, 156, 332}, ""),
    };
    Handle h = DIBuild(items);
    Rect bounds{120, 200, 600, 780};
    DialogRef d = NewDialog(nullptr, &bounds, P("Every Control"), kTrue, kWindowMovableModalDialogProc,
                            kFirstWindowOfClass, kFalse, nullptr, h);
    DisposeHandle(h);
    ASSERT_NE(d, nullptr);
    made.push_back(d);
    WindowRef w = GetDialogWindow(d);
    SetPortDialogPort(d);
    EXPECT_EQ(SetDialogDefaultItem(d, 1), noErr);
    EXPECT_EQ(SetDialogCancelItem(d, 2), noErr);

    // The password field replaces item 7 by a password control in the same place.
    ControlRef plain;
    EXPECT_EQ(GetDialogItemAsControl(d, 7, &plain), noErr);
    // Item 7 stays in the list but hidden. The new control takes its rectangle, so the two must
    // not both be visible.
    HideControl(plain);
    Rect pr = DialogItemRect(d, 7);
    ControlRef pass;
    EXPECT_EQ(CreateEditTextControl(w, &pr, P("secret"), kTrue, kFalse, nullptr, &pass), noErr);

    ControlRef c;
    EXPECT_EQ(GetDialogItemAsControl(d, 8, &c), noErr);
    SetControlValue(c, 1);
    EXPECT_EQ(GetDialogItemAsControl(d, 11, &c), noErr);
    SetControlValue(c, 1);
    EXPECT_EQ(GetDialogItemAsControl(d, 12, &c), noErr);
    ControlUserPaneDrawProcPtr swatch = drawSwatch;
    EXPECT_EQ(SetControlData(c, 0, kControlUserPaneDrawProcTag, sizeof swatch, &swatch), noErr);

    MenuRef menu = NewMenu(300, P("Format"));
    AppendMenu(menu, P("Automatic;Plain text;Styled text;HTML"));
    // The popup is given only the menu ID 300, so the menu has to be in the menu list before the
    // popup is created.
    InsertMenu(menu, kInsertHierarchicalMenu);
    Rect r{60, 346, 81, 560};
    ControlRef popup;
    EXPECT_EQ(CreatePopupButtonControl(w, &r, P("Send:"), 300, kFalse, 44, 0, 0, &popup), noErr);
    // Menu items count from 1, so the popup shows "Styled text".
    SetControlValue(popup, 3);

    Rect tabs{224, 20, 424, 350};
    // The tab entries hold pointers to these strings, so they need names that outlive the call
    // creating the tabs.
    const P general("General"), servers("Servers"), fonts("Fonts");
    ControlTabEntry entries[] = {{nullptr, general, kTrue}, {nullptr, servers, kTrue}, {nullptr, fonts, kTrue}};
    ControlRef tab;
    EXPECT_EQ(CreateTabsControl(w, &tabs, 0, 0, 3, entries, &tab), noErr);
    Rect gb{254, 34, 330, 336};
    ControlRef group;
    EXPECT_EQ(CreateGroupBoxControl(w, &gb, P("Progress"), kTrue, &group), noErr);
    // Embedding sets only the parent; the rectangles stay in window coordinates. The group at 254
    // lies inside the tabs at 224, and the bars are embedded in the group in turn.
    EXPECT_EQ(EmbedControl(group, tab), noErr);
    Rect p1{280, 48, 294, 320};
    ControlRef bar1, bar2;
    EXPECT_EQ(CreateProgressBarControl(w, &p1, 60, 0, 100, kFalse, &bar1), noErr);
    EXPECT_EQ(EmbedControl(bar1, group), noErr);
    Rect p2{302, 48, 316, 320};
    // The last flag makes the bar indeterminate, so its value and range are left at 0.
    EXPECT_EQ(CreateProgressBarControl(w, &p2, 0, 0, 0, kTrue, &bar2), noErr);
    EXPECT_EQ(EmbedControl(bar2, group), noErr);
    Rect sep{340, 34, 342, 336};
    ControlRef line;
    EXPECT_EQ(CreateSeparatorControl(w, &sep, &line), noErr);
    EXPECT_EQ(EmbedControl(line, tab), noErr);
    Rect bevel{352, 34, 376, 130};
    ControlRef bev;
    EXPECT_EQ(CreateBevelButtonControl(w, &bevel, P("Bevel"), 0, kControlBehaviorPushbutton, nullptr, 0, 0, 0, &bev), noErr);
    EXPECT_EQ(EmbedControl(bev, tab), noErr);
    Rect slider{354, 146, 374, 330};
    ControlRef sl = NewControl(w, &slider, nullptr, kTrue, 40, 0, 100, kControlSliderProc, 0);
    EXPECT_EQ(EmbedControl(sl, tab), noErr);
    Rect arrows{386, 34, 408, 47};
    ControlRef little = NewControl(w, &arrows, nullptr, kTrue, 0, 0, 10, kControlLittleArrowsProc, 0);
    EXPECT_EQ(EmbedControl(little, tab), noErr);
    Rect chase{388, 60, 404, 76};
    ControlRef spin = NewControl(w, &chase, nullptr, kTrue, 0, 0, 0, kControlChasingArrowsProc, 0);
    EXPECT_EQ(EmbedControl(spin, tab), noErr);
    Rect plac{386, 90, 406, 330};
    ControlRef placard = NewControl(w, &plac, P(""), kTrue, 0, 0, 0, kControlPlacardProc, 0);
    EXPECT_EQ(EmbedControl(placard, tab), noErr);

    Rect lr{100, 370, 300, 545};
    ControlRef list = NewControl(w, &lr, nullptr, kTrue, 0, 0, 0, kControlListBoxProc, 0);
    ListHandle lh = nullptr;
    Size size;
    // The list box control makes its own list. The handle fetched here belongs to the control, so
    // the test fills it but does not dispose it.
    EXPECT_EQ(GetControlData(list, 0, kControlListBoxListHandleTag, sizeof lh, &lh, &size), noErr);
    const char *sets[] = {"Unread from friends",
                          "Invoices 2025",
                          "Mailing lists",
                          "Flagged",
                          "Large attachments",
                          "Sent last week",
                          "Drafts older than a month",
                          "From the bank",
                          "Newsletters",
                          "Replies pending",
                          "Travel",
                          "Receipts",
                          "Family"};
    // The rows must exist before their cells are set. The number 13 appears here and in the loop,
    // and both must match the array of names.
    LAddRow(13, 0, lh);
    for (SInt16 i = 0; i < 13; i++)
        LSetCell(sets[i], SInt16(std::strlen(sets[i])), Cell{i, 0}, lh);
    // Rows count from 0 and a Cell holds the row first, so this selects "Mailing lists".
    LSetSelect(kTrue, Cell{2, 0}, lh);
    Rect sr{100, 545, 300, 560};
    ControlRef scroll;
    EXPECT_EQ(CreateScrollBarControl(w, &sr, 30, 0, 100, 40, kTrue, nullptr, &scroll), noErr);
    HideControl(scroll);  // the list draws its own bar; keep one free-standing below
    Rect hs2{310, 370, 325, 560};
    ControlRef hscroll;
    EXPECT_EQ(CreateScrollBarControl(w, &hs2, 30, 0, 100, 40, kTrue, nullptr, &hscroll), noErr);
    Rect clockR{340, 370, 360, 470};
    ControlRef clock = NewControl(w, &clockR, nullptr, kTrue, 0, 0, 0, kControlClockDateProc, 0);
    LongDateRec date{};
    date.year = 2026;
    date.month = 12;
    date.day = 14;
    EXPECT_EQ(SetControlData(clock, 0, kControlClockLongDateTag, sizeof date, &date), noErr);
    Rect st{372, 370, 420, 560};
    ControlRef note;
    EXPECT_EQ(CreateStaticTextControl(w, &st, P("Static text wraps inside its box, as alert messages do."), nullptr, &note), noErr);

    // Selects the characters from 0 up to 4, "mail", and gives that field the focus, so the
    // picture shows both a selection and a focused field.
    SelectDialogItemText(d, 5, 0, 4);
    // Drawn after every control has been added and set, then flushed, so that the picture and the
    // pixel checks see the finished dialog.
    DrawDialog(d);
    WMFlushScreen();

    Rect frame;
    EXPECT_EQ(GetWindowBounds(w, kWindowStructureRgn, &frame), noErr);
    InsetRect(&frame, -12, -12);
    PixMapHandle screen = QDScreenPixMap();
    std::string out = std::string(TOVANO_BINARY_DIR) + "/dialog_every_control.png";
    ASSERT_EQ(HostWritePNG(out, reinterpret_cast<const UInt32 *>((*screen)->baseAddr), (*screen)->rowBytes / 4,
                           SInt16((*screen)->bounds.right), SInt16((*screen)->bounds.bottom), frame),
              noErr);

    // A few things a person would see.
    Rect content;
    EXPECT_EQ(GetWindowBounds(w, kWindowContentRgn, &content), noErr);
    // Reads a pixel by its place in the window's content, with h first, unlike the rectangles
    // above, which begin with the top. The mask drops the byte above the colour.
    auto at = [&](SInt16 h, SInt16 v) {
        return QDScreenPixel(SInt16(content.left + h), SInt16(content.top + v)) & 0xFFFFFF;
    };
    // All the items start at h 20 or beyond, so 5 lies in the bare left margin.
    EXPECT_EQ(at(5, 200), 0xECECECu) << "the theme's dialog background";
    UInt32 ok = at(515, 446);
    EXPECT_GT(ok & 0xFF, (ok >> 16) & 0xFF) << "the default button is blue";
    // Ten pixels inside the left edge of Cancel, which starts at 370, so the sample is the
    // button's face and not its centred label.
    UInt32 cancelFace = at(380, 446);
    EXPECT_EQ((cancelFace >> 16) & 0xFF, cancelFace & 0xFF) << "the other buttons are grey";
    EXPECT_EQ(at(200, 66), 0xFFFFFFu) << "the edit text's white field";
    // The dialog goes first because its popup still uses the menu disposed below. Clearing the
    // list keeps TearDown from disposing the dialog a second time.
    DisposeDialog(d);
    made.clear();
    DisposeMenu(menu);
}

}  // namespace
