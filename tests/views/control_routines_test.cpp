// The control routines: state setters that leave an unchanged control
// undrawn, the shortcut flash, the popup readers and the typed control-data
// accessors.
#include "views/control_routines.h"
#include "views/custom_control.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/views/list_harness.h"
#include "views/control_data_access.h"
#include "shell/scroll_values.h"

namespace {

// Runs the control setters, the flash, the popup readers and the typed data accessors against live
// controls in one window. The fixture makes a control for each test whose definition procedure
// does nothing but count its drawing messages, so a needless redraw shows up as a number. The two
// counters are globals because that procedure is a plain function without access to the fixture; a
// test zeroes them just before the step it measures. Popups, edit fields and buttons are made in
// the tests that need them.
int draws = 0;
int pressedDraws = 0;

// A control that counts how often it is drawn and remembers the hilite it
// was last drawn with.
SInt32 CountingDef(SInt16, ControlRef c, ControlDefProcMessage message, std::intptr_t)
{
    if (message == drawCntl) {
        draws++;
        if (GetControlHilite(c) == kCtlFshHil)
            pressedDraws++;
    }
    return 0;
}

class ControlRoutines : public ::testing::Test {
protected:
    void SetUp() override
    {
        list_harness::Begin();
        Rect r{60, 60, 300, 500};
        window = NewCWindow(nullptr, &r, reinterpret_cast<const unsigned char *>("\x04Test"), true, kWindowDocumentProc,
                            kFirstWindowOfClass, false, 0);
        SetPortWindowPort(window);
        static const ControlDefSpec spec{kControlDefProcPtr, CountingDef};
        Collection init = NewCollection();
        Rect b{10, 10, 30, 90};
        ASSERT_EQ(CreateCustomControl(window, &b, &spec, init, &counting), noErr);
        DisposeCollection(init);
        // Making a visible control may already draw it, so the count starts after the creation.
        // pressedDraws is not reset here; the flash test does that itself.
        draws = 0;
    }
    void TearDown() override
    {
        KillControls(window);
        DisposeWindow(window);
        list_harness::End();
    }
    WindowRef window = nullptr;
    ControlRef counting = nullptr;
};

TEST_F(ControlRoutines, SettersActOnlyOnADifference)
{
    // The new control has hilite 0 and is active and visible, so each of these three calls asks
    // for what is already there.
    CtlHil(counting, 0);
    CtlAct(counting, true);
    CtlVis(counting, true);
    EXPECT_EQ(draws, 0) << "nothing differed, nothing was drawn";
    CtlHil(counting, kControlDisabledPart);
    EXPECT_EQ(CtlAccGetHil(counting), kControlDisabledPart);
    EXPECT_GT(draws, 0);
    CtlHil(counting, 0);
    CtlAct(counting, false);
    EXPECT_FALSE(IsControlActive(counting));
    CtlAct(counting, true);
    CtlVis(counting, false);
    EXPECT_FALSE(IsControlVisible(counting));
    CtlVis(counting, true);
    EXPECT_TRUE(IsControlVisible(counting));
    // A 32-bit value whose image is the thumb's present value draws nothing.
    SetControlMaximum(counting, 100);
    ASSERT_EQ(CtlLngAta(counting), 0);
    // A control's own value is 16 bits wide, at most 32767, so a range of 100000 puts about three
    // values on one thumb step. That lets 50001 share the step of 50000, while 90000 is far enough
    // off to move the thumb.
    CtlLngSetMax(counting, 100000);
    CtlLngSetVal(counting, 50000);
    draws = 0;
    CtlLngSetVal(counting, 50001);
    EXPECT_EQ(draws, 0);
    CtlLngSetVal(counting, 90000);
    EXPECT_EQ(draws, 1);
    CtlLngDet(counting);
    // Nothing for a NULL control.
    CtlHil(nullptr, 1);
    CtlAct(nullptr, true);
    CtlVis(nullptr, false);
    CtlValTgl(nullptr);
    EXPECT_EQ(CtlAccGetHil(nullptr), 0);
}

TEST_F(ControlRoutines, FlashShowsThePressedLookOnlyOnANormalButton)
{
    pressedDraws = 0;
    CtlFshFst(window, counting);
    EXPECT_GE(pressedDraws, 1);
    EXPECT_EQ(GetControlHilite(counting), 0) << "back to normal";
    CtlHil(counting, kControlDisabledPart);
    // Zeroed after CtlHil, whose own redraw would otherwise count. From here the flash must
    // neither draw the disabled control nor put its hilite back to 0.
    draws = 0;
    pressedDraws = 0;
    CtlFsh(window, counting);
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(pressedDraws, 0);
    EXPECT_EQ(GetControlHilite(counting), kControlDisabledPart);
    CtlFsh(nullptr, counting);
    CtlFsh(window, nullptr);
    // The pressed part is the one the flash uses.
    CtlHil(counting, 0);
    pressedDraws = 0;
    CtlFsh(window, counting);
    EXPECT_GE(pressedDraws, 1);
    EXPECT_EQ(GetControlHilite(counting), 0);
}

TEST_F(ControlRoutines, ValueToggleAndBounds)
{
    SetControlMaximum(counting, 1);
    CtlValTgl(counting);
    EXPECT_EQ(GetControlValue(counting), 1);
    CtlValTgl(counting);
    EXPECT_EQ(GetControlValue(counting), 0);
    // The factors are horizontal, then vertical, and scale the edges themselves, so the control
    // moves as well as changing size: 10 and 90 times 1.5 give 15 and 135, 10 and 30 times 0.5
    // give 5 and 15.
    CtlRsz(counting, 1.5, 0.5);
    Rect b;
    GetControlBounds(counting, &b);
    EXPECT_EQ(b.left, 15);
    EXPECT_EQ(b.right, 135);
    EXPECT_EQ(b.top, 5);
    EXPECT_EQ(b.bottom, 15);
}

TEST_F(ControlRoutines, PopupReaders)
{
    MenuRef menu = NewThemeMenu(301, reinterpret_cast<const unsigned char *>("\x04Sort"));
    ASSERT_NE(menu, nullptr);
    // The first byte is the length of a Pascal string, 0x15 for 21 characters. The literal is
    // split after it because the D of Date would otherwise be read as part of the hex escape.
    AppendMenu(menu, reinterpret_cast<const unsigned char *>("\x15"
                                                             "Date;Subject;Sender;X"));
    EXPECT_EQ(SetMenuItemCommandID(menu, 2, FOUR_CHAR_CODE("subj")), noErr);
    EXPECT_EQ(SetMenuItemRefCon(menu, 2, 0xBEEF), noErr);
    // Position -1 puts the menu in the menu list without a place in the menu bar. The record below
    // holds only the id 301, so the menu must be found by that id.
    InsertMenu(menu, -1);
    Rect b{40, 10, 60, 200};
    ControlRef popup = nullptr;
    ASSERT_EQ(CreatePopupButtonControl(window, &b, nullptr, 301, false, 0, 0, 0, &popup), noErr);
    // The program's own popup keeps its choice in its record.
    ControlRef own =
        CtlAccNewPavCus(window, &b, reinterpret_cast<const unsigned char *>("\x04Sort"), true, 0, 0, 1, 0, 0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(CtlMnuGetVal(own), 0) << "no record yet";
    PavCtlErf *record = PavCtlErfAta(own, 7);
    ASSERT_NE(record, nullptr);
    record->chosenMenu = 301;
    record->chosenItem = 2;
    EXPECT_EQ(CtlMnuGetVal(own), 2);
    EXPECT_EQ(CtlMnuGetCmd(own), UInt32(FOUR_CHAR_CODE("subj")));
    EXPECT_EQ(CtlMnuGetRef(own), URefCon(0xBEEF));
    record->noChoice = 1;
    EXPECT_EQ(CtlMnuGetVal(own), 0) << "a disabled item is no choice";
    EXPECT_EQ(CtlMnuGetRef(own), URefCon(0xBEEF)) << "the reference is read all the same";
    record->noChoice = 0;
    record->chosenItem = 3;
    EXPECT_EQ(CtlMnuGetCmd(own), 0u) << "an item without a command";
    record->chosenMenu = 0;
    EXPECT_EQ(CtlMnuGetCmd(own), 0u);
    EXPECT_EQ(CtlMnuGetRef(own), 0u);
    PavCtlErfDet(own);
    DisposeControl(own);
    SetControlValue(popup, 2);
    Str255 text;
    text[0] = 0;
    CtlMnuGetStr(popup, text);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(text + 1), text[0]), "Subject");
    EXPECT_EQ(CtlPopMnuGet(popup), menu);
    EXPECT_EQ(CtlMnuGetVal(nullptr), 0);
    EXPECT_EQ(CtlMnuGetCmd(nullptr), 0u);
    EXPECT_EQ(CtlMnuGetRef(nullptr), 0u);
    EXPECT_EQ(CtlPopMnuGet(counting), nullptr);
    DeleteMenu(301);
    DisposeMenu(menu);
}

TEST_F(ControlRoutines, DataAccessorsRefuseNullsAndCutTextsAt255)
{
    Str255 text;
    SInt16 a = 0, b = 0;
    Boolean flag = 0;
    ListHandle list = nullptr;
    LongDateRec date{};
    const unsigned char hello[] = "\x05hello";
    // A braced list is evaluated from left to right, so the calls run here and the loop below only
    // compares their results. Where a call has outputs they are real variables, which leaves the
    // null control as the reason for the refusal.
    const OSErr nulls[] = {
        GetEditTextText(nullptr, text),
        SetEditTextText(nullptr, hello, true),
        SetEditTextKeyFilter(nullptr, nullptr),
        SetEditTextSelection(nullptr, 0, 1),
        GetEditTextSelection(nullptr, &a, &b),
        GetEditTextPasswordText(nullptr, text),
        GetStaticTextText(nullptr, text),
        SetStaticTextText(nullptr, hello, false),
        GetStaticTextTextHeight(nullptr, &a),
        SetProgressIndicatorState(nullptr, true),
        GetProgressIndicatorState(nullptr, &flag),
        SetPushButtonDefaultState(nullptr, true),
        GetPushButtonDefaultState(nullptr, &flag),
        GetListBoxListHandle(nullptr, &list),
        SetListBoxKeyFilter(nullptr, nullptr),
        SetIconControlTransform(nullptr, 0),
        SetIconControlAlignment(nullptr, 0),
        SetClockDateTime(nullptr, &date),
        GetClockDateTime(nullptr, &date),
    };
    for (OSErr e : nulls)
        EXPECT_EQ(e, paramErr);

    Rect r{80, 10, 100, 300};
    ControlRef edit = nullptr;
    ASSERT_EQ(CreateEditTextControl(window, &r, nullptr, false, false, nullptr, &edit), noErr);
    EXPECT_EQ(GetEditTextText(edit, nullptr), paramErr);
    EXPECT_EQ(GetEditTextSelection(edit, nullptr, &b), paramErr);
    const std::string longer(300, 'x');
    // 300 characters cannot go through SetEditTextText, whose Pascal string ends at 255, so they
    // are set by the raw tag. The reader must then cut to 255; a plain narrowing of the length to
    // a byte would give 300 - 256 = 44.
    ASSERT_EQ(SetControlData(edit, 0, kControlEditTextTextTag, Size(longer.size()), longer.data()), noErr);
    ASSERT_EQ(GetEditTextText(edit, text), noErr);
    EXPECT_EQ(text[0], 255);
    EXPECT_EQ(SetEditTextText(edit, hello, false), noErr);
    ASSERT_EQ(GetEditTextText(edit, text), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(text + 1), text[0]), "hello");
    EXPECT_EQ(SetEditTextSelection(edit, 1, 3), noErr);
    ASSERT_EQ(GetEditTextSelection(edit, &a, &b), noErr);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);

    Rect pr{110, 10, 126, 300};
    ControlRef progress = nullptr;
    ASSERT_EQ(CreateProgressBarControl(window, &pr, 0, 0, 100, false, &progress), noErr);
    // Starts as the opposite of the expected answer, so a getter that leaves it untouched is
    // caught. The push button below does the same with 0.
    flag = 1;
    ASSERT_EQ(SetProgressIndicatorState(progress, false), noErr);
    ASSERT_EQ(GetProgressIndicatorState(progress, &flag), noErr);
    EXPECT_EQ(flag, 0) << "indeterminate";
    ASSERT_EQ(SetProgressIndicatorState(progress, true), noErr);
    ASSERT_EQ(GetProgressIndicatorState(progress, &flag), noErr);
    EXPECT_EQ(flag, 1);

    Rect br{130, 10, 150, 100};
    ControlRef button = nullptr;
    ASSERT_EQ(CreatePushButtonControl(window, &br, hello, &button), noErr);
    ASSERT_EQ(SetPushButtonDefaultState(button, true), noErr);
    flag = 0;
    ASSERT_EQ(GetPushButtonDefaultState(button, &flag), noErr);
    EXPECT_EQ(flag, 1);
}

}  // namespace
