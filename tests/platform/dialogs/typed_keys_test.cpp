// Typing into the edit texts of a dialog through the whole input path: host
// key and text events, the Event Manager, DialogSelect and the focused field.
// A Command key pressed on its own (as a test or a host reports it, without
// a separate release of the Command key) must not turn the text typed after
// it into Command keys; password and number fields take typed text too.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dialogs/dialog_items.h"
#include "platform/dialogs/dialogs.h"
#include "platform/host/key_codes.h"
#include "platform/memory/memory.h"
#include "tests/platform/events/host_script.h"

namespace hs = host_script;

namespace {

DITLItem Item(UInt8 type, Rect r, const std::string &data)
{
    DITLItem i;
    i.type = type;
    i.rect = r;
    i.data = data;
    return i;
}

ControlKeyFilterResult DigitsOnly(ControlRef, SInt16 *, SInt16 *charCode, EventModifiers *modifiers)
{
    if ((*charCode >= '0' && *charCode <= '9') || *charCode == 8 || (*modifiers & cmdKey))
        return kControlKeyFilterPassKey;
    return kControlKeyFilterBlockKey;
}

class TypedKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        hs::fresh();
        std::vector<DITLItem> items{
            Item(kButtonDialogItem, Rect{120, 230, 140, 300}, "OK"),
            Item(kEditTextDialogItem, Rect{20, 20, 36, 200}, "plain"),
            Item(kEditTextDialogItem, Rect{50, 20, 66, 200}, "12"),
        };
        Handle h = DIBuild(items);
        Rect bounds{200, 300, 360, 620};
        static const unsigned char title[] = "\005Typed";
        dialog_ = NewDialog(nullptr, &bounds, title, kTrue, kWindowDocumentProc, kFirstWindowOfClass, kFalse,
                            nullptr, h);
        DisposeHandle(h);
        ASSERT_NE(dialog_, nullptr);
        ControlRef root = nullptr;
        EXPECT_EQ(GetRootControl(GetDialogWindow(dialog_), &root), noErr);
        Rect r{80, 20, 96, 200};
        password_ = NewControl(GetDialogWindow(dialog_), &r, reinterpret_cast<ConstStr255Param>("\0"), kTrue, 0, 0,
                               0, kControlEditTextPasswordProc, 0);
        ASSERT_NE(password_, nullptr);
        ControlRef number = nullptr;
        EXPECT_EQ(GetDialogItemAsControl(dialog_, 3, &number), noErr);
        ControlKeyFilterUPP filter = DigitsOnly;
        EXPECT_EQ(SetControlData(number, 0, kControlEditTextKeyFilterTag, sizeof filter, &filter), noErr);
    }
    void TearDown() override
    {
        DisposeDialog(dialog_);
        WMResetForTesting();
    }
    // Hands every pending key event to DialogSelect.
    void Deliver()
    {
        EventRecord e;
        while (hs::next(keyDownMask | autoKeyMask, &e, 5)) {
            DialogRef which = nullptr;
            DialogItemIndex hit = 0;
            DialogSelect(&e, &which, &hit);
        }
    }
    std::string Text(ControlRef c, ResType tag = kControlEditTextTextTag)
    {
        char buf[300];
        Size got = 0;
        EXPECT_EQ(GetControlData(c, 0, tag, sizeof buf, buf, &got), noErr);
        return std::string(buf, size_t(got));
    }
    ControlRef Field(DialogItemIndex i)
    {
        ControlRef c = nullptr;
        EXPECT_EQ(GetDialogItemAsControl(dialog_, i, &c), noErr);
        return c;
    }

    DialogRef dialog_ = nullptr;
    ControlRef password_ = nullptr;
};

// Each case focuses a field, presses Command-A (selecting all of it), then
// types; the typed text replaces the field's text.
struct Case {
    const char *name;
    int field;  // 2 plain, 3 number, 0 password
    const char *typed;
    const char *expected;
};

class TypedAfterCommand : public TypedKeys, public ::testing::WithParamInterface<Case> {};

TEST_P(TypedAfterCommand, TextTypedAfterCommandAReplacesTheField)
{
    const Case &c = GetParam();
    ControlRef field = c.field ? Field(DialogItemIndex(c.field)) : password_;
    if (c.field)
        SelectDialogItemText(dialog_, DialogItemIndex(c.field), 0, 0);
    else {
        static const char start[] = "old";
        EXPECT_EQ(SetControlData(password_, 0, kControlEditTextPasswordTag, 3, start), noErr);
        EXPECT_EQ(SetKeyboardFocus(GetDialogWindow(dialog_), password_, kControlFocusNextPart), noErr);
    }
    hs::key(kVK_ANSI_A, 'a', kHostCmdKey);
    hs::text(c.typed);
    Deliver();
    const ResType tag = c.field ? kControlEditTextTextTag : kControlEditTextPasswordTag;
    EXPECT_EQ(Text(field, tag), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, TypedAfterCommand,
                         ::testing::Values(Case{"plain", 2, "typed", "typed"}, Case{"number", 3, "4x2", "42"},
                                           Case{"password", 0, "s3cret", "s3cret"}),
                         [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

TEST_F(TypedKeys, ACommandKeyStillReachesTheFieldAsACommand)
{
    SelectDialogItemText(dialog_, 2, 0, 0);
    hs::key(kVK_ANSI_A, 'a', kHostCmdKey);
    Deliver();
    hs::key(kVK_ANSI_X, 'x', kHostCmdKey);
    Deliver();
    EXPECT_EQ(Text(Field(2)), "") << "Command-A then Command-X cut the whole text";
}

TEST_F(TypedKeys, APasswordFieldTakesTypedText)
{
    EXPECT_EQ(SetKeyboardFocus(GetDialogWindow(dialog_), password_, kControlFocusNextPart), noErr);
    hs::text("pw");
    Deliver();
    EXPECT_EQ(Text(password_, kControlEditTextPasswordTag), "pw");
}

// Tab types no text: the text posted after it belongs to the next field,
// not to the Tab key.
TEST_F(TypedKeys, TextAfterTabGoesToTheNextField)
{
    SelectDialogItemText(dialog_, 2, 0, 32767);
    hs::text("one");
    hs::key(kVK_Tab, '\t');
    hs::text("34");
    Deliver();
    EXPECT_EQ(Text(Field(2)), "one");
    EXPECT_EQ(Text(Field(3)), "34") << "Tab selected the number's text, which the typing replaced";
}

}  // namespace
