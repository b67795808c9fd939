// The colour picker on the headless host, answered through its shown hook
// with typed parts, a palette click, Cancel and Escape; and a picture of it.
#include "platform/dialogs/color_picker.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/host/key_codes.h"
#include "platform/host/png_writer.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/screen.h"
#include "platform/windows/windows.h"
#include "tests/platform/events/host_script.h"

namespace hs = host_script;

namespace {

// Finds the screen point at the middle of a rectangle given in dialog coordinates, since the
// scripted clicks are global. Point takes v before h: with the content at top 100, a rectangle
// from 40 to 60 gives v = 100 + 50 = 150.
Point GlobalOf(DialogRef d, Rect local)
{
    Rect w;
    EXPECT_EQ(GetWindowBounds(GetDialogWindow(d), kWindowContentRgn, &w), noErr);
    return Point{SInt16(w.top + (local.top + local.bottom) / 2), SInt16(w.left + (local.left + local.right) / 2)};
}

// What the hook does with the picker that is up.
enum class Answer { typed, typedAfterCommand, palette, cancel, escape, picture };
// Set by each test before GetColor, because the shown hook receives only the dialog and has no
// other way to learn which answer to give.
Answer gAnswer;

// Runs from inside GetColor once the picker is up. GetColor does not return until it is answered,
// so each case has to end with input that closes the picker: Return, a click on Cancel, or Escape.
void Answer_(DialogRef d)
{
    switch (gAnswer) {
    case Answer::typed:
        // The red field has the focus with its text selected; Tab selects
        // the next field's whole text.
        hs::text("12");
        hs::key(kVK_Tab, '\t');
        hs::text("200");
        hs::key(kVK_Tab, '\t');
        hs::text("999");  // held to 255
        hs::key(kVK_Return, 13);
        break;
    case Answer::typedAfterCommand:
        // Command-A in the green field, then typing replaces its text.
        hs::key(kVK_Tab, '\t');
        hs::key(kVK_ANSI_A, 'a', kHostCmdKey);
        hs::text("7");
        hs::key(kVK_Return, 13);
        break;
    case Answer::palette:
        // The click only chooses the colour; the Return after it is what accepts the picker.
        hs::click(GlobalOf(d, ColorPickerCellRect(d, 10)));
        hs::key(kVK_Return, 13);
        break;
    case Answer::cancel:
        // Typing first gives the picker a changed red part, so the test shows that Cancel discards
        // an edit and not merely an untouched colour.
        hs::text("1");
        hs::click(GlobalOf(d, DialogItemRect(d, kColorPickerCancel)));
        break;
    case Answer::escape: hs::key(kVK_Escape, 27); break;
    case Answer::picture: {
        hs::text("40");
        hs::key(kVK_Tab, '\t');
        EventRecord e;
        // Serves the queued typing and Tab here, since the picker's own loop does not run again
        // until the hook returns. The bound of 20 keeps a steady stream of events from holding the
        // test.
        for (int i = 0; i < 20; i++)
            if (WaitNextEvent(everyEvent, &e, 0, nullptr)) {
                DialogRef which;
                DialogItemIndex hit;
                if (IsDialogEvent(&e))
                    DialogSelect(&e, &which, &hit);
            }
        DrawDialog(d);
        WMFlushScreen();
        const std::string dir = std::string(TOVANO_BINARY_DIR) + "/screenshots/dialogs";
        // The parent folder is made before its child. The results are ignored because mkdir also
        // fails when the folder already exists.
        mkdir((std::string(TOVANO_BINARY_DIR) + "/screenshots").c_str(), 0755);
        mkdir(dir.c_str(), 0755);
        Rect frame;
        EXPECT_EQ(GetWindowBounds(GetDialogWindow(d), kWindowStructureRgn, &frame), noErr);
        // Negative insets grow the frame, leaving a 16 pixel margin around the window in the
        // picture.
        InsetRect(&frame, -16, -16);
        PixMapHandle screen = QDScreenPixMap();
        // rowBytes counts bytes and the writer takes 32-bit pixels, hence the division by 4.
        EXPECT_EQ(HostWritePNG(dir + "/colour_picker.png", reinterpret_cast<const UInt32 *>((*screen)->baseAddr),
                               (*screen)->rowBytes / 4, SInt16((*screen)->bounds.right),
                               SInt16((*screen)->bounds.bottom), frame),
                  noErr);
        // The picture is already written, so Escape closes the picker and GetColor answers false,
        // as the Picture test expects.
        hs::key(kVK_Escape, 27);
        break;
    }
    }
}

class ColorPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        hs::fresh();
        ColorPickerSetShownProc(Answer_);
    }
    void TearDown() override
    {
        // The hook is global to the picker, so it is taken out before the next test can open one.
        ColorPickerSetShownProc(nullptr);
        WMResetForTesting();
    }
};

TEST_F(ColorPicker, TypedPartsAreTheAnswer)
{
    gAnswer = Answer::typed;
    const RGBColor start{0xFFFF, 0x8080, 0};
    RGBColor out{1, 2, 3};
    EXPECT_TRUE(GetColor(Point{0, 0}, reinterpret_cast<ConstStr255Param>("\004Pick"), &start, &out));
    // An 8-bit part v widens to 16 bits as v * 257, which repeats the byte: 12 becomes 0x0C0C, and
    // 255 becomes 0xFFFF.
    EXPECT_EQ(out.red, 12 * 257);
    EXPECT_EQ(out.green, 200 * 257);
    EXPECT_EQ(out.blue, 0xFFFF);
}

TEST_F(ColorPicker, TextTypedAfterCommandAReplacesTheField)
{
    gAnswer = Answer::typedAfterCommand;
    // 0x1010 and 0x2020 are 16 * 257 and 32 * 257, so they come through the 8-bit fields and back
    // without rounding.
    const RGBColor start{0x1010, 0xFFFF, 0x2020};
    RGBColor out{};
    EXPECT_TRUE(GetColor(Point{0, 0}, nullptr, &start, &out));
    EXPECT_EQ(out.green, 7 * 257);
    EXPECT_EQ(out.red, 0x1010) << "untouched parts come back as they started";
    EXPECT_EQ(out.blue, 0x2020);
}

TEST_F(ColorPicker, APaletteClickChoosesItsColour)
{
    gAnswer = Answer::palette;
    const RGBColor start{0, 0, 0};
    RGBColor out{};
    EXPECT_TRUE(GetColor(Point{0, 0}, nullptr, &start, &out));
    const RGBColor cell = ColorPickerPaletteColor(10);
    EXPECT_EQ(out.red, cell.red);
    EXPECT_EQ(out.green, cell.green);
    EXPECT_EQ(out.blue, cell.blue);
}

TEST_F(ColorPicker, CancelAndEscapeLeaveTheColourAlone)
{
    for (Answer a : {Answer::cancel, Answer::escape}) {
        gAnswer = a;
        const RGBColor start{0x4000, 0x5000, 0x6000};
        // Starting values unlike the start colour show whether a refused picker wrote to its
        // output.
        RGBColor out{1, 2, 3};
        EXPECT_FALSE(GetColor(Point{0, 0}, nullptr, &start, &out));
        EXPECT_EQ(out.red, 1);
        EXPECT_EQ(out.blue, 3);
    }
}

TEST_F(ColorPicker, Picture)
{
    gAnswer = Answer::picture;
    const RGBColor start{0x3333, 0x9999, 0xCCCC};
    RGBColor out{};
    // The octal length byte \026 is 22, the number of characters in the title.
    EXPECT_FALSE(GetColor(Point{0, 0}, reinterpret_cast<ConstStr255Param>("\026Colour of this account"), &start,
                          &out));
}

}  // namespace
