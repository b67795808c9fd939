// Screenshots of read windows (build/test/screenshots/read_window_*.png): an
// English letter with the sender's face, quoted lines, a link, a photograph
// and an attachment, and a Japanese ISO-2022-JP letter, each in the
// formatted and in the full header view.  Each is also read back: the face
// pixel for pixel, the photograph's sun by its colour, the body's black
// text, and the full view's extra header lines pushing the body down.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "read_windows/read_window.h"
#include "platform/system/bits.h"
#include "platform/system/script.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/window_positions.h"
#include "store/header_names.h"
#include "store/toc_lookups.h"
#include "tests/read_windows/pane_fixture.h"
#include "tests/store/reference_tool.h"
#include "tests/shell/window_loop.h"
#include "tests/common/required_tools.h"

using namespace pane_test;

namespace {

constexpr SInt16 kJapaneseFont = 16384;

// A sunset over the sea, drawn by python as a PPM and made JPEG by cjpeg.
std::string Sunset()
{
    const char *script = R"(
import sys
w, h = 320, 180
out = bytearray()
for y in range(h):
    for x in range(w):
        if y < 110:
            r, g, b = 250 - y // 2, 140 + y // 3, 90 + y
            if (x - 160) ** 2 + (y - 100) ** 2 < 900: r, g, b = 255, 210, 90
        else:
            r, g, b = 30, 60 + (y - 110) // 2, 110 + (y - 110)
            if abs(x - 160) < 40 - (y - 110) // 3 and (y + x // 9) % 6 < 2: r, g, b = 240, 180, 90
        out += bytes((min(255, r), min(255, g), min(255, b)))
sys.stdout.buffer.write(b"P6\n%d %d\n255\n" % (w, h) + bytes(out))
)";
    std::string ppm, jpeg;
    if (!RunProgram({test_common::kSystemPython, "-c", script}, "", &ppm) ||
        !RunProgram({"/usr/bin/cjpeg", "-quality", "88"}, ppm, &jpeg))
        return std::string();
    return jpeg;
}

std::string Tool(const std::vector<std::string> &argv, const std::string &in)
{
    std::string out;
    EXPECT_TRUE(RunProgram(argv, in, &out));
    return out;
}

// A smiling face as 48 x 48 cells (1 for ink).
std::vector<int> FaceCells()
{
    std::vector<int> cells;
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 48; x++) {
            const int dx = x - 24, dy = y - 24;
            const int d = dx * dx + dy * dy;
            const bool ring = d >= 400 && d < 484;
            const bool eye =
                (dx + 8) * (dx + 8) + (dy + 6) * (dy + 6) < 10 || (dx - 8) * (dx - 8) + (dy + 6) * (dy + 6) < 10;
            const bool smile = dy > 4 && dy < 12 && d >= 100 && d < 160;
            cells.push_back(ring || eye || smile);
        }
    return cells;
}

// The face encoded by the reference encoder and folded.
std::string Face() { return XFaceFold(Tool({"/usr/bin/compface"}, XFaceHex(FaceCells()))); }

bool Ink(UInt32 px) { return ((px >> 16 & 255) + (px >> 8 & 255) + (px & 255)) < 3 * 0x60; }

// Where the face's cells stand on the screen inside `area`, one pixel a
// cell, ink exactly where a cell is set; {-1, -1} when nowhere.
Point FindFace(const Rect &area, const std::vector<int> &cells)
{
    const std::vector<UInt32> px = window_loop::grab(area);
    const int w = area.right - area.left, h = area.bottom - area.top;
    for (int y = 0; y + 48 <= h; y++)
        for (int x = 0; x + 48 <= w; x++) {
            bool same = true;
            for (int i = 0; i < 48 * 48 && same; i++)
                same = Ink(px[size_t((y + i / 48) * w + x + i % 48)]) == (cells[size_t(i)] != 0);
            if (same)
                return Point{SInt16(area.top + y), SInt16(area.left + x)};
        }
    return Point{-1, -1};
}

// The photograph's sun (255, 210, 90 before JPEG): warm yellow pixels.
bool Sun(UInt32 px)
{
    const UInt32 r = px >> 16 & 255, g = px >> 8 & 255, b = px & 255;
    return r >= 0xF0 && g >= 0xC0 && g <= 0xE6 && b >= 0x38 && b <= 0x80;
}

// The first row of `area` (counted from its top) holding a pixel that
// passes `test`, or -1.
int FirstRow(const Rect &area, bool (*test)(UInt32))
{
    const std::vector<UInt32> px = window_loop::grab(area);
    const size_t w = size_t(area.right - area.left);
    for (size_t i = 0; i < px.size(); i++)
        if (test(px[i]))
            return int(i / w);
    return -1;
}

// Body text is drawn black; header fields are grey (0x5E at their darkest) or
// blue, so only black strokes have pixels this dark and neutral.
bool Black(UInt32 px)
{
    const int r = px >> 16 & 255, g = px >> 8 & 255, b = px & 255;
    return r < 0x50 && g < 0x50 && b < 0x50 && std::abs(r - g) < 8 && std::abs(g - b) < 8;
}

// The text column of a window's content, clear of the scroll bar.
Rect TextColumn(const Rect &content)
{
    return Rect{content.top, content.left, content.bottom, SInt16(content.left + 400)};
}

class ReadScreenshot : public ReadWindowTest {
protected:
    void SetUp() override
    {
        ReadWindowTest::SetUp();
        GblIntPrfPf2ColViw(global_pf2->col_viw);  // the colours a user sees
        ShowOnly({0, 1, 3, 4, 6, 28});            // To, Cc, Subject, From, Date, X-Face
    }
    // Shoots the formatted then the full header view; `check` reads each
    // back from the screen while its window is open (global content area).
    void Shoot(const Stored &m, const char *name, const std::function<void(bool full, const Rect &content)> &check)
    {
        for (int full = 0; full < 2; full++) {
            global_prf->red_fmt_header = UInt8(!full);
            global_prf->red_full_header = UInt8(full);
            WindowRef w = Open(m);
            ASSERT_NE(w, nullptr);
            SizeWindow(w, 660, 640, true);
            MoveWindow(w, 30, 50, true);
            WinRedRsz(w);
            window_loop::run(60);
            window_loop::screenshot((std::string(name) + (full ? "_full" : "")).c_str());
            Rect content;
            EXPECT_EQ(GetWindowBounds(w, kWindowContentRgn, &content), noErr);
            check(full != 0, content);
            WinRedCls(w);
        }
    }
};

TEST_F(ReadScreenshot, AnEnglishLetter)
{
    REQUIRE_TOOL(test_common::kSystemPython, "cjpeg", "compface");
    const std::string photo = Sunset();
    ASSERT_FALSE(photo.empty());
    const std::string message =
        "Received: from mail.example.org by mx.example.net; Mon, 14 Dec 2026 18:02:05 +0000\n"
        "From: Alice Walker <alice@example.org>\n"
        "To: Bob Stone <bob@example.net>, \"Carol, design\" <carol@example.net>, dave@example.com\n"
        "Cc: team@example.org\n"
        "Subject: Photos from the coast\n"
        "Date: Mon, 14 Dec 2026 18:02:00 +0000\n"
        "Message-ID: <coast.42@example.org>\n"
        "X-Face:" +
        Face() +
        "\n"
        "MIME-Version: 1.0\n"
        "Content-Type: multipart/mixed; boundary=\"sea\"\n\n"
        "--sea\nContent-Type: text/plain; charset=us-ascii\n\n"
        "Hi Bob,\n\nHere is the sunset from Saturday, as promised.\n\n"
        "> Did you get any good pictures?\n> The weather looked perfect.\n"
        ">> We should go back in spring.\n\n"
        "The full album is at http://photos.example.org/coast and the\n"
        "route notes are attached.\n\nAlice\n"
        "--sea\nContent-Type: image/jpeg; name=\"sunset.jpg\"\nContent-Transfer-Encoding: base64\n\n" +
        Tool({"/usr/bin/base64", "-w", "76"}, photo) +
        "--sea\nContent-Type: application/pdf; name=\"route-notes.pdf\"\nContent-Transfer-Encoding: base64\n\n" +
        Tool({"/usr/bin/base64", "-w", "76"}, "%PDF-1.4 route notes\n") + "--sea--\n";
    int sunTop[2] = {-1, -1};
    Shoot(Incorporate(message), "read_window_english", [&](bool full, const Rect &content) {
        // The photograph is shown whole in both views: the sun's upper half
        // and its reflection make about 1,900 warm yellow pixels.
        EXPECT_GT(window_loop::count_pixels(content, Sun), 1500) << (full ? "full" : "formatted");
        sunTop[full] = FirstRow(content, Sun);
        const Point face = FindFace(content, FaceCells());
        if (full) {
            EXPECT_EQ(face.h, -1) << "the full view shows the X-Face header as text";
        } else {
            EXPECT_GE(face.h, content.left) << "the sender's face is not drawn cell for cell";
            EXPECT_LT(face.v, content.top + 120) << "the face belongs under the header";
        }
    });
    // Thirteen header lines in the full view against six and the face in
    // the formatted one: the body starts lower.
    ASSERT_GE(sunTop[0], 0);
    EXPECT_GE(sunTop[1] - sunTop[0], 15);
}

TEST_F(ReadScreenshot, AJapaneseLetter)
{
    REQUIRE_TOOL("nkf");
    // A Japanese user's desktop: window titles in Shift_JIS too.
    const LangCode language = GetSystemLanguage();
    SetSystemLanguage(langJapanese);
    SetCharset(kPrfChrJpn);
    BitSet(global_prf->bits_b, kPrfB_MoreLinks);  // https links too
    FntIntInt(global_fnt[kFntRed], kJapaneseFont, 12);
    FntInt_baseline(global_fnt[kFntRed]);
    const std::string body =
        Tool({"/usr/bin/nkf", "-W", "-j"}, "佐藤様\n\nいつもお世話になっております。\n"
                                           "来週の打ち合わせの資料をお送りします。\n\n"
                                           "> 資料は金曜日までにいただけますか？\n>> よろしくお願いします。\n\n"
                                           "詳細は https://example.jp/meeting をご覧ください。\n\n鈴木\n");
    const std::string subject = Tool({"/usr/bin/nkf", "-W", "-j", "-M"}, "打ち合わせ資料");
    const std::string from = Tool({"/usr/bin/nkf", "-W", "-j", "-M"}, "鈴木 一郎");
    auto trim = [](std::string s) {
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        return s;
    };
    const std::string message = "From: " + trim(from) +
                                " <suzuki@example.jp>\n"
                                "To: sato@example.jp\n"
                                "Subject: " +
                                trim(subject) +
                                "\n"
                                "Date: Tue, 15 Dec 2026 09:30:00 +0900\n"
                                "Message-ID: <meeting.7@example.jp>\n"
                                "MIME-Version: 1.0\n"
                                "Content-Type: text/plain; charset=ISO-2022-JP\n"
                                "Content-Transfer-Encoding: 7bit\n\n" +
                                body;
    int top[2] = {-1, -1}, black[2] = {0, 0};
    Shoot(Incorporate(message), "read_window_japanese", [&](bool full, const Rect &content) {
        const Rect column = TextColumn(content);
        top[full] = FirstRow(column, Black);
        black[full] = window_loop::count_pixels(column, Black);
    });
    // The body's kanji and kana are drawn (black ink), the same in both views;
    // the full view's eight header lines against four push it down by four
    // lines at least.
    // (The caret, one line tall, may be shown in one view only.)
    EXPECT_GT(black[0], 800);
    EXPECT_NEAR(black[1], black[0], 16);
    ASSERT_GE(top[0], 0);
    EXPECT_GE(top[1] - top[0], 4 * 12);
    SetSystemLanguage(language);
}

}  // namespace
