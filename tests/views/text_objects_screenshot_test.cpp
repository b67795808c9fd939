// A screenshot for a person to look at (build/test/screenshots/): a message
// pane with received parts (an attachment placard, an HTML placard, a picture
// part) and a template with parameter pills, an attached file and the
// show-invisibles marks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/drag/drag.h"
#include "platform/drag/hfs_flavors.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/pictures.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "shell/global_records.h"
#include "store/attachment_aliases.h"
#include "tests/shell/window_loop.h"
#include "tests/views/text_objects_fixture.h"
#include "views/contents_objects.h"
#include "views/text_hooks.h"

using namespace objects_test;

namespace {

class Screenshot : public ObjectsTest {};

// The style is set on the empty selection, and the text inserted next takes it. Face and colour
// are both set on every call, so a bold grey label does not carry over into the plain black text
// after it.
void Put(WEReference we, const std::string &s, Style face = 0, const RGBColor *color = nullptr)
{
    TextStyle ts{};
    ts.tsFace = face;
    ts.tsColor = color ? *color : RGBColor{0, 0, 0};
    EXPECT_EQ(WESetStyle(weDoReplaceFace | weDoColor, &ts, we), noErr);
    EXPECT_EQ(WEInsert(s.data(), SInt32(s.size()), nullptr, nullptr, we), noErr);
}

// A small landscape: sky, sun, hills.
PicHandle Landscape()
{
    // Rect fields run top, left, bottom, right, so the picture is 150 high and 420 wide.
    Rect frame{0, 0, 150, 420};
    PicHandle pic = OpenPicture(&frame);
    // Twenty-five bands of 6 pixels fill the frame. In the last one, at y 144, red reaches 49280
    // and green 56416, so neither overflows its 16 bits.
    for (SInt16 y = 0; y < 150; y += 6) {
        RGBColor sky{UInt16(0x5000 + y * 200), UInt16(0x8800 + y * 150), 0xF000};
        RGBForeColor(&sky);
        Rect band{y, 0, SInt16(y + 6), 420};
        PaintRect(&band);
    }
    RGBColor sun{0xFFFF, 0xD000, 0x3000};
    RGBForeColor(&sun);
    Rect s{20, 300, 70, 350};
    PaintOval(&s);
    RGBColor far{0x3000, 0x8000, 0x4000}, near{0x1800, 0x6000, 0x2800};
    RGBForeColor(&far);
    // Both hills are ovals that reach well below the frame's bottom at 150, so only their upper
    // arcs show. The far one is painted first and the near one covers part of it.
    Rect h1{80, -60, 260, 260};
    PaintOval(&h1);
    RGBForeColor(&near);
    Rect h2{100, 180, 300, 520};
    PaintOval(&h2);
    ClosePicture();
    return pic;
}

TEST_F(Screenshot, ReceivedPartsAttachmentsParametersAndInvisibles)
{
    // A placard is two of these rows high, so a floor of 15 makes it at least 30 pixels.
    global_win->row_hgt[kWinHgtRed] = std::max<UInt16>(global_win->row_hgt[kWinHgtRed], 15);
    // The message pane.
    WindowRef read = NewWindow(Rect{40, 20, 560, 640}, "Photos from the trip");
    WEReference pane = NewPane(read, Rect{8, 8, 512, 612});
    RGBColor grey{0x6000, 0x6000, 0x6000};
    Put(pane, "From:    ", bold, &grey);
    Put(pane, "Keiko Tanaka <keiko@example.jp>\r");
    Put(pane, "Subject: ", bold, &grey);
    Put(pane, "Photos from the trip\r");
    Put(pane, "Date:    ", bold, &grey);
    Put(pane, "14 Dec 2026 18:02\r\r");
    Put(pane, "Hello,\r\rhere is the view from the pass, the itinerary and the page of the hotel.\r\r");
    Fixture f = Load("base64");
    // Only the label changes; the part's bytes and lengths stay those of the fixture.
    f.name = "Itinerary December.pdf";
    InsertPart(pane, f);
    Put(pane, "\r");
    InsertPart(pane, Load("html"));
    Put(pane, "\r");
    PicHandle photo = Landscape();
    // The picture is passed twice: here so that the object can be measured when it is inserted,
    // and below in the record attached to it. The data is a single byte, and the record's part
    // size 1, header length 0 and body length 1 agree with it.
    WeeHdlCtsNewClc(pane, 0, "pass.jpg", photo, nullptr);
    Handle data = nullptr;
    EXPECT_EQ(PtrToHand("x", &data, 1), noErr);
    SInt32 at, e;
    // The insertion point has to be read before the object goes in, because the object takes that
    // offset and is looked up from the one before it.
    WEGetSelection(&at, &e, pane);
    ASSERT_EQ(WEInsertObject(FOUR_CHAR_CODE("Cnts"), data, Point{0, 0}, pane), noErr);
    WEObjectReference obj = nullptr;
    WEFindNextObject(at - 1, &obj, pane);
    WESetObjectRefCon(obj, WeeCtsNew(9, 1, FOUR_CHAR_CODE("????"), FOUR_CHAR_CODE("JPEG"), 1, 0, 1, "pass.jpg", photo,
                                     nullptr, 0, 0));
    Put(pane, "\r\rSee you soon,\rKeiko\r");

    // A template with parameters, an attached file and invisibles.
    WindowRef tpl = NewWindow(Rect{80, 660, 560, 1260}, "Reply template");
    // The window starts at h 660, to the right of the first one's edge at 640, so neither hides
    // the other in the picture.
    WEReference body = NewPane(tpl, Rect{8, 8, 472, 592});
    ASSERT_EQ(WEInstallTabHooks(body), noErr);
    EXPECT_EQ(WESetTabSize(28, body), noErr);
    ASSERT_EQ(WEInstallShowInvisiblesHook(body), noErr);
    // The code byte is the object's whole data. The ASSERT in here leaves only the lambda, so the
    // test goes on after a failed insertion.
    auto param = [&](UInt8 code) {
        Handle h = nullptr;
        EXPECT_EQ(PtrToHand(&code, &h, 1), noErr);
        ASSERT_EQ(WEInsertObject(FOUR_CHAR_CODE("Prmv"), h, Point{0, 0}, body), noErr);
    };
    Put(body, "Dear ");
    param(3);
    Put(body, ",\r\rOn ");
    param(21);
    Put(body, " you wrote about ");
    param(10);
    Put(body, ":\r\r");
    param(31);
    Put(body, "\r\rThe figures:\r\tQ1\t120\r\tQ2\t135\r\r");
    std::string path = desk.Write("docs/Quarterly figures.xls", "figures");
    // The file is first described as a drag from the desktop would describe it, then an alias file
    // is made for it. The object's flavor names the alias and keeps the type and creator of the
    // original.
    HFSFlavor dragged{};
    ASSERT_EQ(DragHFSFlavorForPath(path.c_str(), &dragged), noErr);
    FleHfs record{dragged.fileType, dragged.fileCreator, dragged.fdFlags, dragged.fileSpec};
    FSSpec alias{};
    ASSERT_EQ(FleAliNew(&alias, &record), 0);
    HFSFlavor flavor{dragged.fileType, dragged.fileCreator, 0, alias};
    // The handle needs its full size beforehand, because the packing writes straight into its
    // block.
    Handle h = NewHandle(kHFSFlavorSize);
    DragPackHFSFlavor(&flavor, *h);
    ASSERT_EQ(WEInsertObject(FOUR_CHAR_CODE("hfs "), h, Point{0, 0}, body), noErr);
    Put(body, "\r\rBest regards,\r");
    param(60);
    Put(body, "\r");
    WESetSelection(0, 0, body);
    WESetSelection(0, 0, pane);

    Rect readAll;
    EXPECT_EQ(InvalWindowRect(read, GetWindowPortBounds(read, &readAll)), noErr);  // the whole window
    Rect tplAll;
    EXPECT_EQ(InvalWindowRect(tpl, GetWindowPortBounds(tpl, &tplAll)), noErr);  // the whole window
    // The invalidated windows are drawn while the loop runs, so this must come before the
    // screenshot.
    Pump();
    window_loop::screenshot("text_objects");
    // The picture part is drawn from its picture, scaled to the pane.
    Point size = WEGetObjectSize(obj);
    // The pane is 612 - 8 = 604 wide, which leaves 600 for a picture. At 420 it fits, so it keeps
    // its own width.
    EXPECT_EQ(size.h, 420);
}

}  // namespace
