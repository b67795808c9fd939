// A screenshot for a person to look at (build/test/screenshots/
// message_display.png): a Japanese message with quoted lines, links, a
// photograph, an HTML part and an attachment, incorporated by the store and
// shown through the display parser in a read window's pane, under a header
// block laid out as the pane lays it out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "foundation/text_settings.h"
#include "views/display_parser.h"
#include "platform/quickdraw/drawing.h"
#include "platform/system/system.h"
#include "platform/quickdraw/pictures.h"
#include "platform/quickdraw/ports.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "tests/read_windows/pane_fixture.h"
#include "tests/shell/window_loop.h"
#include "views/contents_objects.h"
#include "tests/common/required_tools.h"

using namespace pane_test;

namespace {

constexpr SInt16 kJapaneseFont = 16384;

std::string Base64(const std::string &bytes)
{
    std::string out;
    RunProgram({"/usr/bin/base64", "-w", "76"}, bytes, &out);
    return out;
}

// Input is read as UTF-8 (-W) and `to` picks the output: "-j" gives ISO-2022-JP for the mail, "-s"
// Shift_JIS for text put straight into the pane. The check is an EXPECT because gtest's ASSERT
// macros need a function returning void.
std::string Nkf(const char *to, const std::string &utf8)
{
    std::string out;
    EXPECT_TRUE(RunProgram({"/usr/bin/nkf", "-W", to}, utf8, &out));
    return out;
}

// A photograph of a bamboo grove under hills, as JPEG through cjpeg.
std::string Photo()
{
    // Draws a fixed 360 by 200 binary PPM, layer over layer: sky, hill, stalks, then the red
    // shape. At x = 16, (16 * 7 + 11) % 41 is 0, a stalk's edge, so below y = 68 the pixel is 60,
    // 130, 55 unless a joint or the red shape covers it. The clamp matters because bytes() raises
    // an error outside 0 to 255.
    const char *script = R"(
import sys, math
w, h = 360, 200
rows = []
for y in range(h):
    row = bytearray()
    for x in range(w):
        r, g, b = 120 + y // 3, 170 + y // 4, 235 - y // 5
        hill = 90 + 25 * math.sin(x / 45.0) + 10 * math.sin(x / 13.0)
        if y > hill:
            r, g, b = 70 - (y - 90) // 6, 120 - (y - 90) // 5, 60
        stalk = (x * 7 + 11) % 41
        if stalk < 6 and y > 40 + (x * 13) % 30:
            shade = 30 if stalk in (0, 5) else 0
            r, g, b = 90 - shade, 160 - shade, 70 - shade // 2
            if (y + x * 3) % 37 == 0:
                r, g, b = 200, 210, 150
        if 150 < y < 200 and 140 < x < 220 and abs(x - 180) < (y - 150) // 2 + 6:
            r, g, b = 170, 40, 30
        row += bytes((max(0, min(255, r)), max(0, min(255, g)), max(0, min(255, b))))
    rows.append(bytes(row))
sys.stdout.buffer.write(b"P6\n%d %d\n255\n" % (w, h) + b"".join(rows))
)";
    std::string ppm, jpeg;
    // cjpeg runs only once the script has succeeded. An empty string reports either failure, and
    // the test stops on it.
    if (!RunProgram({test_common::kSystemPython, "-c", script}, "", &ppm) ||
        !RunProgram({"/usr/bin/cjpeg", "-quality", "90"}, ppm, &jpeg))
        return std::string();
    return jpeg;
}

// One header line as the pane's header block lays it out: the name right
// aligned to the widest, underlined in the name colour, the value after it.
void HeaderLine(WEReference we, const std::string &name, const std::string &value, size_t width)
{
    TextStyle ts{};
    // `width` must be at least the name's length, since the subtraction is unsigned. "To" with
    // width 7 gets 5 blanks, inserted before the underline is set so that only the name carries
    // it.
    const std::string pad(width - name.size(), ' ');
    EXPECT_EQ(WEInsert(pad.data(), SInt32(pad.size()), nullptr, nullptr, we), noErr);
    ts.tsFace = underline;
    ts.tsColor = global_pf2->col_viw[14];
    EXPECT_EQ(WESetStyle(weDoFace | weDoColor, &ts, we), noErr);
    EXPECT_EQ(WEInsert(name.data(), SInt32(name.size()), nullptr, nullptr, we), noErr);
    // Only the face is applied here, so the colon keeps the name colour.
    ts.tsFace = normal;
    EXPECT_EQ(WESetStyle(weDoFace, &ts, we), noErr);
    EXPECT_EQ(WEInsert(": ", 2, nullptr, nullptr, we), noErr);
    ts.tsColor = global_pf2->col_viw[2];
    EXPECT_EQ(WESetStyle(weDoColor, &ts, we), noErr);
    const std::string line = value + "\r";
    EXPECT_EQ(WEInsert(line.data(), SInt32(line.size()), nullptr, nullptr, we), noErr);
}

// The update callback receives just the window, so the pane reaches it through this variable.
WEReference gPane = nullptr;

void Update(WindowRef window)
{
    SetPortWindowPort(window);
    Rect r;
    GetWindowPortBounds(window, &r);
    RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    // EraseRect fills with the background colour, so that is set first, and the text is drawn
    // after the erase.
    RGBBackColor(&white);
    EraseRect(&r);
    WEUpdate(nullptr, gPane);
}

class DisplayScreenshot : public PaneTest {};

TEST_F(DisplayScreenshot, AJapaneseMessageWithAPhotographAndAttachments)
{
    REQUIRE_TOOL(test_common::kSystemPython, "cjpeg", "nkf");
    const std::string photo = Photo();
    ASSERT_FALSE(photo.empty());
    SetCharset(kPrfChrJpn);
    GblIntPrfPf2ColViw(global_pf2->col_viw);      // the colours a user sees
    BitSet(global_prf->bits_b, kPrfB_MoreLinks);  // https links too
    FntIntInt(global_fnt[kFntRed], kJapaneseFont, 12);
    FntInt_baseline(global_fnt[kFntRed]);

    // Ends in a newline, as the delimiter after it needs, and serves both the plain part and the
    // HTML part.
    const std::string letter = Nkf("-j", "田中様\n\n"
                                         "こんにちは。先週の京都旅行の写真をお送りします。\n"
                                         "嵐山の竹林は朝早くがいちばん静かでした。\n\n"
                                         "> 写真が届くのを楽しみにしています。\n"
                                         "> 紅葉はいかがでしたか？\n"
                                         ">> 来週の土曜日に出発します。\n\n"
                                         "旅程は https://example.jp/trip/kyoto にまとめました。\n"
                                         "前回のメール <20261201.4711@example.jp> もご覧ください。\n\n"
                                         "山本\n");
    // The plain text becomes the body, while the JPEG, HTML and PDF parts are the three objects
    // counted below.
    const std::string message =
        "From: =?ISO-2022-JP?B?GyRCOzNLXBsoQg==?= <yamamoto@example.jp>\n"
        "To: tanaka@example.jp\n"
        "Subject: =?ISO-2022-JP?B?GyRCNX5FVE45OVQkTjxMPz8bKEI=?=\n"
        "Date: Mon, 14 Dec 2026 18:02:00 +0900\n"
        "MIME-Version: 1.0\n"
        "Content-Type: multipart/mixed; boundary=\"kyoto\"\n\n"
        "--kyoto\nContent-Type: text/plain; charset=ISO-2022-JP\nContent-Transfer-Encoding: 7bit\n\n" +
        letter +
        "--kyoto\nContent-Type: image/jpeg; name=\"arashiyama.jpg\"\nContent-Transfer-Encoding: base64\n"
        "Content-Disposition: inline; filename=\"arashiyama.jpg\"\n\n" +
        Base64(photo) + "--kyoto\nContent-Type: text/html; charset=ISO-2022-JP\n\n<p>" + letter +
        "</p>\n"
        "--kyoto\nContent-Type: application/pdf; name=\"=?ISO-2022-JP?B?GyRCTjlEeEk9GyhCLnBkZg==?=\"\n"
        "Content-Transfer-Encoding: base64\n\n" +
        Base64("%PDF-1.4 itinerary\n") + "--kyoto--\n";
    Stored m = Incorporate(message);

    // The sides are top, left, bottom, right: 660 wide and 700 high.
    OpenWindow("Kyoto", Rect{40, 40, 740, 700});
    gPane = pane;
    record->rfc.update = Update;
    const size_t width = 7;  // "Subject"
    HeaderLine(pane, "From", Nkf("-s", "山本 <yamamoto@example.jp>"), width);
    HeaderLine(pane, "To", "tanaka@example.jp", width);
    HeaderLine(pane, "Subject", Nkf("-s", "京都旅行の写真"), width);
    HeaderLine(pane, "Date", "Mon, 14 Dec 2026 18:02:00 +0900", width);
    // A zeroed style is plain and black, so the header's last colour does not run on.
    TextStyle black{};
    EXPECT_EQ(WESetStyle(weDoFace | weDoColor, &black, pane), noErr);
    EXPECT_EQ(WEInsert("\r", 1, nullptr, nullptr, pane), noErr);
    record->bdy_ofs = UInt32(WEGetTextLength(pane));

    ASSERT_EQ(Show(m), 0);
    EXPECT_EQ(record->obj_cnt, 3);
    std::vector<WEObjectReference> objects = Objects();
    ASSERT_EQ(objects.size(), 3u);
    const WeeCts *picture = static_cast<const WeeCts *>(WEGetObjectRefCon(objects[0]));
    ASSERT_NE(picture->picture, nullptr);
    const Point size = WEGetObjectSize(objects[0]);
    // These are the script's own dimensions, so the photograph is shown unscaled.
    EXPECT_EQ(size.h, 360);
    EXPECT_EQ(size.v, 200);
    // The URL and the message id are the body's two links.
    EXPECT_EQ(PavLstCnt(record->bdy_rng), 2u);

    WESetSelection(0, 0, pane);
    Rect windowAll;
    EXPECT_EQ(InvalWindowRect(window, GetWindowPortBounds(window, &windowAll)), noErr);  // the whole window
    // The invalidated window is redrawn while the loop runs, so this has to come before the
    // screenshot.
    window_loop::run(60);
    window_loop::screenshot("message_display");
}

}  // namespace
