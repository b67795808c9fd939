// A window with two text panes drawn headless and written as PNG
// (screenshots/text_engine.png beside the build) for a person to look at:
// styled Roman and Japanese text with embedded objects and an active
// selection above, an input method's composition being converted below.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform/host/png_writer.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/screen.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/system/script.h"
#include "tests/platform/text_engine/engine_fixture.h"

using namespace te_test;

namespace {

// An attachment placard: a light blue rounded box with the data as its label.
OSErr drawPlacard(const Rect *r, WEObjectReference obj)
{
    // The test below expects the fill on screen as 0xD8E8FF, the high byte of each 16-bit
    // component here, so a new fill colour needs a new expected pixel there.
    RGBColor fill{0xD8D8, 0xE8E8, 0xFFFF}, edge{0x4000, 0x6000, 0xC000}, ink{0, 0, 0};
    Rect box = *r;
    // The inset is made on a copy because the rectangle is the caller's and const.
    InsetRect(&box, 1, 1);
    RGBForeColor(&fill);
    PaintRoundRect(&box, 8, 8);
    RGBForeColor(&edge);
    FrameRoundRect(&box, 8, 8);
    Handle h = WEGetObjectDataHandle(obj);
    RGBForeColor(&ink);
    TextFont(kRomanFont);
    TextSize(10);
    TextFace(0);
    MoveTo(SInt16(box.left + 6), SInt16(box.bottom - 6));
    // The label is stored without a closing zero, so its length can come only from the size of the
    // handle.
    DrawText(*h, 0, SInt16(GetHandleSize(h)));
    return noErr;
}

class Screenshot : public EngineTest {
protected:
    // The input handlers and the system language are settings of the whole process. Left as they
    // are, they would reach the tests that run after this one.
    void TearDown() override
    {
        EXPECT_EQ(WEFinishTSM(), noErr);
        ResetSystemLanguageFromLocale();
        EngineTest::TearDown();
    }
    // Sets the style at the insertion point and then inserts without a style scrap, so the new
    // text takes that style. Each call leaves the insertion point after its text, which is how a
    // row of calls builds one paragraph.
    void styled(WEReference we, const std::string &t, SInt16 font, Style face, SInt16 size, RGBColor c)
    {
        TextStyle ts{font, face, size, c};
        EXPECT_EQ(WESetStyle(weDoAll, &ts, we), noErr);
        EXPECT_EQ(WEInsert(t.data(), SInt32(t.size()), nullptr, nullptr, we), noErr);
    }
    // The point gives the height first: each placard is 22 pixels tall and as wide as the caller
    // asks.
    void object(WEReference we, const char *label, SInt16 width)
    {
        Handle h = NewHandle(Size(std::strlen(label)));
        std::memcpy(*h, label, std::strlen(label));
        EXPECT_EQ(WEInsertObject(WETag("Plac"), h, Point{22, width}, we), noErr);
    }
};

TEST_F(Screenshot, StyledTextSelectionCompositionAndObjects)
{
    RGBColor black{0, 0, 0}, red{0xC000, 0x1000, 0x1000}, blue{0x1000, 0x3000, 0xB000}, green{0x1000, 0x7000, 0x2000};
    LongRect top = longRect(10, 10, 250, 490), bottom = longRect(270, 10, 380, 490);
    WEReference a = nullptr, b = nullptr;
    ASSERT_EQ(WENew(&top, &top, weDoUndo | weDoJapaneseLineBreak, &a), noErr);
    ASSERT_EQ(WENew(&bottom, &bottom, weDoUndo, &b), noErr);
    // These two come from WENew rather than make(), so they are put on the fixture's list by hand.
    made.push_back(a);
    made.push_back(b);
    // The cast hides the handler's signature from the compiler, so drawPlacard has to match what
    // weDrawHandler is called with.
    EXPECT_EQ(WEInstallObjectHandler(WETag("Plac"), weDrawHandler, reinterpret_cast<WEObjectHandlerProcPtr>(drawPlacard), a), noErr);

    styled(a, "Styled text ", kRomanFont, bold, 14, black);
    styled(a, "in colour", kRomanFont, 0, 14, red);
    styled(a, ", italic, ", kRomanFont, italic, 12, blue);
    styled(a, "underlined", kRomanFont, underline, 12, black);
    styled(a, " and Japanese: ", kRomanFont, 0, 12, black);
    // 日本語のメールも読めます。「羅生門」を添付しました。
    styled(a,
           "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x81\x81\x5B\x83\x8B\x82\xE0\x93\xC7\x82\xDF\x82\xDC\x82\xB7\x81\x42"
           "\x81\x75\x97\x85\x90\xB6\x96\xE5\x81\x76\x82\xF0\x93\x59\x95\x74\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42\r",
           kJapaneseFont, 0, 14, green);
    styled(a, "Attachments: ", kRomanFont, bold, 12, black);
    object(a, "rashomon.txt", 110);
    styled(a, " ", kRomanFont, 0, 12, black);
    object(a, "photo.jpg", 90);
    styled(a, "\rThe second paragraph wraps at the pane's edge, breaking at blanks between words.", kRomanFont, 0, 12,
           black);
    // "Styled text " is 12 bytes and "in colour" is 9, hence 12 to 21. A change to the first two
    // strings moves these offsets and the hilite check below.
    WESetSelection(12, 21, a);  // "in colour"

    // The composition in the lower pane.
    SetSystemLanguage(langJapanese);
    EXPECT_EQ(WEInstallTSMHandlers(), noErr);
    styled(b, "\x95\xD4\x90\x4D: ", kJapaneseFont, 0, 14, black);  // 返信:
    // WEHandleComposition takes no instance, so the pane that is to receive the composition has to
    // be active before the call.
    WEActivate(b);
    WEHandleComposition("にほんごの入力", 3, 4);
    EXPECT_TRUE(WEInInlineSession(b));
    WEActivate(a);  // both drawn active: the selection above, the composition below

    Rect frame{0, 0, 400, 500};
    RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBBackColor(&white);
    // The erase comes before both updates, since it would wipe out anything the panes had drawn.
    EraseRect(&frame);
    RGBColor grey{0x9000, 0x9000, 0x9000};
    RGBForeColor(&grey);
    // Each frame lies one pixel outside its pane, so a pane that erases its own area leaves the
    // frame standing.
    Rect ra{9, 9, 251, 491}, rb{269, 9, 381, 491};
    FrameRect(&ra);
    FrameRect(&rb);
    WEUpdate(nullptr, a);
    WEUpdate(nullptr, b);
    // The window's buffer goes to the screen first, then the screen itself is flushed. The picture
    // and the pixel checks both read the screen, so they must come after the two calls.
    QDFlushPortBuffer(GetWindowPort(window), nullptr);
    WMFlushScreen();

    Rect screen;
    QDScreenBounds(&screen);
    PixMapHandle pm = QDScreenPixMap();
    std::string dir = std::string(TOVANO_BINARY_DIR) + "/screenshots";
    // The result is not looked at because the directory may be left from an earlier run; a
    // directory that can't be made shows up as a failed write below.
    mkdir(dir.c_str(), 0755);
    std::string path = dir + "/text_engine.png";
    Rect shot{40, 40, 480, 580};
    // The row length is passed in 32-bit pixels, hence the division by 4. It is separate from the
    // width because a row may be padded.
    ASSERT_EQ(HostWritePNG(path, reinterpret_cast<const UInt32 *>((*pm)->baseAddr), (*pm)->rowBytes / 4, screen.right,
                           screen.bottom, shot),
              noErr);
    std::printf("screenshot: %s\n", path.c_str());

    // Pixels that say it is drawn: the selection's hilite behind "in colour",
    // the placards' fill, the composition's thick underline.
    auto px = [&](SInt32 h, SInt32 v) {
        // Point holds v before h, the reverse of this lambda's arguments, and the screen is read
        // in global coordinates.
        Point p{SInt16(v), SInt16(h)};
        LocalToGlobal(&p);
        return QDScreenPixel(p.h, p.v);
    };
    RGBColor hilite;
    GetPortHiliteColor(GetWindowPort(window), &hilite);
    UInt32 hiliteRGB = (UInt32(hilite.red >> 8) << 16) | (UInt32(hilite.green >> 8) << 8) | (hilite.blue >> 8);
    LongPoint s;
    SInt16 h;
    WEGetPoint(12, 0, &s, &h, a);
    int hilited = 0;
    // Samples 40 pixels one row below the line's top, where little ink falls. More than half must
    // be the hilite colour, which leaves room for letters that reach this row.
    for (SInt32 x = s.h; x < s.h + 40; x++)
        hilited += px(x, s.v + 1) == hiliteRGB;
    EXPECT_GT(hilited, 20);
    WEObjectReference obj = nullptr;
    SInt32 at = WEFindNextObject(-1, &obj, a);
    LongPoint o;
    WEGetPoint(at, 0, &o, &h, a);
    // The first placard is 110 wide and 22 tall with its baseline 15 rows down, so 70 across and 6
    // down falls on the fill above the label.
    EXPECT_EQ(px(o.h + 70, o.v + 6), 0xD8E8FFu);
    LongPoint c;
    WEGetPoint(WEGetTextLength(b) - 1, 0, &c, &h, b);
    int underline = 0;
    // Counts black pixels in the last six rows of the line, near the composition's end. A thin
    // underline would give one; two or more mean the thick one.
    for (SInt32 v = c.v + h - 6; v < c.v + h; v++)
        underline += px(c.h - 2, v) == 0;
    EXPECT_GE(underline, 2);
}

}  // namespace
