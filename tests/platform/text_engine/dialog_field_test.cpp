// A dialog's one-line edit field shows the input method's composition at its
// caret (the candidate window placed there) until the input method commits,
// when the text arrives typed.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

#include "platform/controls/control_record.h"
#include "platform/controls/controls.h"
#include "platform/host/headless_driver.h"
#include "platform/quickdraw/drawing.h"
#include "platform/system/script.h"
#include "tests/platform/text_engine/anthy_events.h"
#include "tests/platform/text_engine/engine_fixture.h"

using namespace te_test;

namespace {

std::string sjisOf(const std::string &utf8)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
    std::string out(utf8.size() * 2 + 4, '\0');
    char *in = const_cast<char *>(utf8.data());
    char *o = out.data();
    size_t inLeft = utf8.size(), outLeft = out.size();
    EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), size_t(-1)) << utf8;
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

class DialogField : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        SetSystemLanguage(langJapanese);
        EXPECT_EQ(WEInstallTSMHandlers(), noErr);
    }
    void TearDown() override
    {
        KillControls(window);
        EXPECT_EQ(WEFinishTSM(), noErr);
        ResetSystemLanguageFromLocale();
        EngineTest::TearDown();
    }
    void run(ControlRef edit)
    {
        pumpEvents([&](const EventRecord &e) {
            if (e.what == keyDown) {
                HandleControlKey(edit, SInt16((e.message >> 8) & 0xFF), SInt16(e.message & 0xFF), e.modifiers);
            } else if (e.what == updateEvt) {
                BeginUpdate(window);
                Draw1Control(edit);
                EndUpdate(window);
            }
        });
    }
    std::string fieldText(ControlRef edit)
    {
        char text[256];
        Size size = 0;
        EXPECT_EQ(GetControlData(edit, 0, kControlEditTextTextTag, sizeof text, text, &size), noErr);
        return std::string(text, size_t(size));
    }
    // An empty edit field across the window's top.
    ControlRef emptyField()
    {
        Rect r{20, 20, 44, 300};
        ControlRef edit = nullptr;
        EXPECT_EQ(
            CreateEditTextControl(window, &r, reinterpret_cast<ConstStr255Param>("\0"), kFalse, kFalse, nullptr, &edit),
            noErr);
        return edit;
    }
    void compose(const char *utf8, SInt32 caret, SInt32 length) { host_script::composition(utf8, caret, length); }
};

TEST_F(DialogField, ShowsTheCompositionAndTakesTheCommit)
{
    Rect r{20, 20, 44, 300};
    ControlRef edit = nullptr;
    TextFont(0);
    unsigned char title[] = "\x02\x82\xA0";  // "あ"
    ASSERT_EQ(CreateEditTextControl(window, &r, title, kFalse, kFalse, nullptr, &edit), noErr);
    ASSERT_EQ(SetKeyboardFocus(window, edit, kControlEditTextPart), noErr);
    ControlEditTextSelectionRec sel{2, 2};
    EXPECT_EQ(SetControlData(edit, 0, kControlEditTextSelectionTag, sizeof sel, &sel), noErr);
    compose("にほん", 3, 0);
    run(edit);
    EXPECT_EQ(edit->edit.composition, "\x82\xC9\x82\xD9\x82\xF1");
    EXPECT_EQ(fieldText(edit), "\x82\xA0");  // nothing committed yet
    // The candidate window is under the caret, after the composition.
    auto *headless = dynamic_cast<HeadlessDriver *>(Host());
    ASSERT_NE(headless, nullptr);
    Point fieldLeft{r.top, r.left};
    LocalToGlobal(&fieldLeft);
    EXPECT_GT(headless->textInputRect().left, fieldLeft.h + 20);
    // The composition is drawn underlined.
    Draw1Control(edit);
    int black = 0;
    for (SInt16 y = r.top; y < r.bottom; y++) {
        RGBColor c;
        GetCPixel(SInt16(r.left + 30), y, &c);
        black += c.red < 0x2000 && c.green < 0x2000 && c.blue < 0x2000;
    }
    EXPECT_GT(black, 0);
    // Keys during the composition are the input method's.
    host_script::key(0x33, 8);
    run(edit);
    EXPECT_EQ(fieldText(edit), "\x82\xA0");
    // Commit: the composition goes, the text comes typed.
    compose("", 0, 0);
    host_script::text("日本");
    run(edit);
    EXPECT_TRUE(edit->edit.composition.empty());
    EXPECT_EQ(fieldText(edit), "\x82\xA0\x93\xFA\x96\x7B");
    // Leaving the field ends its composition and gives compositions back.
    compose("か", 1, 0);
    run(edit);
    EXPECT_FALSE(edit->edit.composition.empty());
    EXPECT_EQ(ClearKeyboardFocus(window), noErr);
    EXPECT_TRUE(edit->edit.composition.empty());
    compose("き", 1, 0);
    run(edit);
    EXPECT_TRUE(edit->edit.composition.empty());
}

// A real input method's events (anthy_events.h), posted one by one or all at
// once: the text it commits is typed once, at the caret; a cancelled
// composition leaves nothing; a composition that follows the commit is shown
// after the text.
TEST_F(DialogField, TextAnInputMethodCommitsIsTypedOnceAtTheCaret)
{
    TextFont(0);
    for (const anthy_events::Case &c : anthy_events::Cases())
        for (bool atOnce : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (atOnce ? ", all at once" : ", one by one"));
            Rect r{20, 20, 44, 300};
            ControlRef edit = nullptr;
            unsigned char title[] = "\x04\x82\xA0\x81\x42";  // "あ。"
            ASSERT_EQ(CreateEditTextControl(window, &r, title, kFalse, kFalse, nullptr, &edit), noErr);
            ASSERT_EQ(SetKeyboardFocus(window, edit, kControlEditTextPart), noErr);
            ControlEditTextSelectionRec sel{2, 2};
            EXPECT_EQ(SetControlData(edit, 0, kControlEditTextSelectionTag, sizeof sel, &sel), noErr);
            anthy_events::Post(c.events, atOnce, [&] { run(edit); });
            EXPECT_EQ(fieldText(edit), sjisOf(std::string("あ") + c.typed + "。"));
            EXPECT_EQ(edit->edit.composition, sjisOf(c.composed));
            EXPECT_EQ(edit->edit.selStart, long(2 + sjisOf(c.typed).size())) << "the caret after the text";
            EXPECT_EQ(edit->edit.selEnd, edit->edit.selStart);
            DisposeControl(edit);
        }
}

TEST_F(DialogField, TextInputStaysOnForWhicheverHasTheKeyboard)
{
    auto *headless = dynamic_cast<HeadlessDriver *>(Host());
    ASSERT_NE(headless, nullptr);
    ControlRef edit = emptyField();
    ASSERT_NE(edit, nullptr);
    // A pane active behind a dialog's field that takes the focus, then goes
    // inactive: the field keeps the input.
    WEReference pane = make();
    WEActivate(pane);
    ASSERT_EQ(SetKeyboardFocus(window, edit, kControlEditTextPart), noErr);
    WEDeactivate(pane);
    EXPECT_TRUE(headless->textInputActive());
    // The field gives the focus up while a pane is active: the pane keeps it.
    WEActivate(pane);
    EXPECT_EQ(ClearKeyboardFocus(window), noErr);
    EXPECT_TRUE(headless->textInputActive());
    WEDeactivate(pane);
    EXPECT_FALSE(headless->textInputActive());
}

TEST_F(DialogField, AFieldDisposedWithTheFocusGivesCompositionsBackToTheActivePane)
{
    auto *headless = dynamic_cast<HeadlessDriver *>(Host());
    ASSERT_NE(headless, nullptr);
    ControlRef edit = emptyField();
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(SetKeyboardFocus(window, edit, kControlEditTextPart), noErr);
    // The dialog closes with its field still focused, then a pane becomes
    // active: the first composition is the pane's, none is lost.
    DisposeControl(edit);
    EXPECT_FALSE(headless->textInputActive());
    WEReference pane = make();
    WEActivate(pane);
    WEHandleComposition("nihon", 5, 0);
    EXPECT_TRUE(WEInInlineSession(pane));
    WEFixComposition(pane);
    EXPECT_EQ(textOf(pane), "nihon");
    WEDeactivate(pane);
}

}  // namespace
