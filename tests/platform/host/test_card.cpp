// The test card.
#include "test_card.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/host.h"

namespace {

// Paints a fixed card into the QuickDraw screen port and hands the finished pixels to the host
// driver. DrawTestCard clears the screen, draws the menu bar and gives each panel function its
// rectangle; those call panel() first for frame, title and clip, then draw their samples. They
// share the port's colours, pen, font and clip, so each leaves a black foreground and a normal pen
// for the next. PresentScreen draws nothing itself and so has to come after the drawing.
const RGBColor kBlack{0, 0, 0};
const RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
const RGBColor kPanel{0xF6F6, 0xF6F6, 0xF8F8};
const RGBColor kRule{0xC8C8, 0xC8C8, 0xD0D0};
const RGBColor kHeading{0x2020, 0x3030, 0x5050};
// Meant for adMin, which keeps the smaller value of each channel: white turns into this colour
// while black text stays black.
const RGBColor kHighlight{0xC000, 0xC000, 0xF000};
const RGBColor kAccent{0x3A3A, 0x6E6E, 0xD8D8};

// Takes a reference so that callers can pass a temporary colour, whose address RGBForeColor could
// not be given directly.
void fg(const RGBColor &c) { RGBForeColor(&c); }
void bg(const RGBColor &c) { RGBBackColor(&c); }

// `v` is the baseline, not the top. The length is in bytes, so a two-byte Shift_JIS character
// counts as two. The face goes back to normal, but font and size stay set in the port.
void text(SInt16 h, SInt16 v, const char *s, SInt16 font = 20, SInt16 size = 11, Style face = normal)
{
    TextFont(font);
    TextSize(size);
    TextFace(face);
    MoveTo(h, v);
    DrawText(s, 0, SInt16(std::strlen(s)));
    TextFace(normal);
}

// Measures in whatever face the port has at the moment, so a caller wanting a styled width sets
// the face first. Leaves font and size changed.
SInt16 width_of(const char *s, SInt16 font, SInt16 size)
{
    TextFont(font);
    TextSize(size);
    return TextWidth(s, 0, SInt16(std::strlen(s)));
}

// A titled panel with a light background and a thin frame.
void panel(const Rect &r, const char *title)
{
    // The previous panel left the clip at its own inside, which would cut away this frame and
    // title.
    Rect whole{-32767, -32767, 32767, 32767};
    ClipRect(&whole);
    fg(kPanel);
    PaintRect(&r);
    fg(kRule);
    FrameRect(&r);
    fg(kHeading);
    text(SInt16(r.left + 12), SInt16(r.top + 22), title, 20, 13, bold);
    fg(kRule);
    MoveTo(SInt16(r.left + 12), SInt16(r.top + 30));
    // LineTo paints its end point too, while a rectangle's right edge is exclusive: ending at
    // right - 13 leaves 12 pixels free, as on the left.
    LineTo(SInt16(r.right - 13), SInt16(r.top + 30));
    fg(kBlack);
    // What the panel draws stays inside it.
    Rect inside = r;
    // One pixel in, so that the contents cannot paint over the frame either.
    InsetRect(&inside, 1, 1);
    ClipRect(&inside);
}

void menu_bar(SInt16 width)
{
    Rect bar{0, 0, kQDMenuBarHeight, width};
    fg(kWhite);
    PaintRect(&bar);
    fg(kBlack);
    // The bar's last row is kQDMenuBarHeight - 1; the PNG test expects it black at column 600.
    MoveTo(0, SInt16(kQDMenuBarHeight - 1));
    LineTo(SInt16(width - 1), SInt16(kQDMenuBarHeight - 1));
    text(14, 15, "Tovano", 20, 12, bold);
    const char *items[] = {"File", "Edit", "Mailbox", "Message", "Window"};
    SInt16 h = 80;
    for (const char *it : items) {
        text(h, 15, it, 20, 12);
        // Advances by the measured width, so the gap between titles stays 22 pixels whatever the
        // font gives.
        h = SInt16(h + width_of(it, 20, 12) + 22);
    }
    const char *right = "QuickDraw test card";
    // Right-aligned: the measured width is taken off so the text ends 14 pixels from the edge.
    text(SInt16(width - 14 - width_of(right, 20, 12)), 15, right, 20, 12);
}

// Offsets are fixed for a panel 616 wide and 290 high: the last region ends 604 from the left edge
// and its label has its baseline 242 below the top. A smaller panel would clip them.
void shapes(const Rect &p)
{
    panel(p, "Shapes and patterns");
    SInt16 x = SInt16(p.left + 20), y = SInt16(p.top + 46);
    Rect r{y, x, SInt16(y + 60), SInt16(x + 80)};
    fg(kAccent);
    PaintRect(&r);
    fg(kBlack);
    // The thicker pen draws inwards from the rectangle's edges, so the outline does not grow.
    // PenNormal below keeps it from the oval's frame.
    PenSize(2, 2);
    FrameRect(&r);
    PenNormal();

    Rect o{y, SInt16(x + 100), SInt16(y + 60), SInt16(x + 180)};
    fg(RGBColor{0xE0E0, 0x7070, 0x3030});
    PaintOval(&o);
    fg(kBlack);
    FrameOval(&o);

    Rect rr{y, SInt16(x + 200), SInt16(y + 60), SInt16(x + 280)};
    fg(RGBColor{0x3030, 0xA0A0, 0x6060});
    PaintRoundRect(&rr, 20, 20);
    fg(kBlack);
    FrameRoundRect(&rr, 20, 20);

    // Until ClosePoly the lines are collected instead of drawn. The last LineTo returns to the
    // first point and closes the triangle, and KillPoly frees it after both uses.
    PolyHandle poly = OpenPoly();
    MoveTo(SInt16(x + 340), y);
    LineTo(SInt16(x + 380), SInt16(y + 60));
    LineTo(SInt16(x + 300), SInt16(y + 60));
    LineTo(SInt16(x + 340), y);
    ClosePoly();
    fg(RGBColor{0x8080, 0x5050, 0xC0C0});
    PaintPoly(poly);
    fg(kBlack);
    FramePoly(poly);
    KillPoly(poly);

    // Patterns, one row.
    y = SInt16(y + 80);
    Pattern pats[5];
    GetQDGlobalsBlack(&pats[0]);
    GetQDGlobalsDarkGray(&pats[1]);
    GetQDGlobalsGray(&pats[2]);
    GetQDGlobalsLightGray(&pats[3]);
    pats[4] = Pattern{{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}};
    for (int i = 0; i < 5; ++i) {
        // Swatches 64 wide at steps of 76 leave gaps of 12.
        Rect sw{y, SInt16(x + i * 76), SInt16(y + 40), SInt16(x + i * 76 + 64)};
        FillRect(&sw, &pats[i]);
        FrameRect(&sw);
    }
    // Lines with pen sizes.
    y = SInt16(y + 58);
    for (int i = 1; i <= 4; ++i) {
        PenSize(SInt16(i), SInt16(i));
        MoveTo(x, SInt16(y + (i - 1) * 12));
        LineTo(SInt16(x + 150), SInt16(y + (i - 1) * 12 + 6));
    }
    PenNormal();
    fg(kAccent);
    for (int i = 0; i < 12; ++i) {
        MoveTo(SInt16(x + 190), SInt16(y + 24));
        // A fan from one point. Multiplying before dividing keeps the integer steps fine: i = 0
        // ends at x + 190, i = 11 at x + 190 + 66 + 80 = x + 336. Odd lines go up, even ones down.
        LineTo(SInt16(x + 190 + 80 * (i - 6) / 6 + 80), SInt16(y + (i % 2 ? -4 : 46)));
    }
    fg(kBlack);
    // Regions: union, difference, exclusive-or.
    RgnHandle a = NewRgn(), b = NewRgn(), res = NewRgn();
    const char *labels[] = {"union", "difference", "xor"};
    for (int k = 0; k < 3; ++k) {
        SInt16 rx = SInt16(x + 390 + k * 70);
        // The two shapes overlap in a field 18 wide and 16 high, which is what makes the three
        // results differ.
        Rect ra{y, rx, SInt16(y + 30), SInt16(rx + 36)},
            rb{SInt16(y + 14), SInt16(rx + 18), SInt16(y + 44), SInt16(rx + 54)};
        QDOvalRegion(&ra, a);
        RectRgn(b, &rb);
        // The same three regions are refilled on each pass. For the difference the order counts:
        // the oval less the rectangle.
        if (k == 0)
            UnionRgn(a, b, res);
        else if (k == 1)
            DiffRgn(a, b, res);
        else
            XorRgn(a, b, res);
        fg(kAccent);
        PaintRgn(res);
        fg(kBlack);
        FrameRgn(res);
        text(rx, SInt16(y + 58), labels[k], 20, 9);
    }
    DisposeRgn(a);
    DisposeRgn(b);
    DisposeRgn(res);
}

// The source of the transfer-mode swatches: black and white stripes with a
// colour bar, 48 x 40.
GWorldPtr swatch_source()
{
    GWorldPtr src = nullptr;
    Rect r{0, 0, 40, 48};
    if (NewGWorld(&src, 0, &r, nullptr, nullptr, 0) != noErr)
        std::abort();  // a card without its swatches would show nothing true
    CGrafPtr saved;
    GDHandle dev;
    // SetGWorld changes both port and device, so both are kept; without restoring them the rest of
    // the card would go into the offscreen world.
    GetGWorld(&saved, &dev);
    SetGWorld(src, nullptr);
    Rect left{0, 0, 40, 16}, right{0, 32, 40, 48};
    PaintRect(&left);
    fg(RGBColor{0xFFFF, 0x8080, 0x0000});
    Rect bar{14, 0, 26, 48};
    PaintRect(&bar);
    fg(RGBColor{0x2020, 0x6060, 0xFFFF});
    PaintOval(&right);
    fg(kBlack);
    SetGWorld(saved, dev);
    // The caller owns the world and must dispose of it after its last copy.
    return src;
}

void transfer_modes(const Rect &p)
{
    panel(p, "Transfer modes");
    struct {
        SInt16 mode;
        const char *name;
    } modes[] = {
        {srcCopy, "srcCopy"}, {srcOr, "srcOr"},           {srcXor, "srcXor"},
        {srcBic, "srcBic"},   {notSrcCopy, "notSrcCopy"}, {transparent, "transparent"},
        {addMax, "addMax"},   {adMin, "adMin (39)"},      {blend, "blend"},
        {addPin, "addPin"},   {subPin, "subPin"},         {hilite, "hilite"},
    };
    GWorldPtr src = swatch_source();
    Rect sr{0, 0, 40, 48};
    RGBColor half{0x8000, 0x8000, 0x8000};
    for (int i = 0; i < 12; ++i) {
        SInt16 col = SInt16(i % 6), row = SInt16(i / 6);
        // Six swatches to a row: i = 7 is column 1, row 1, so it starts 120 from the panel's left
        // and 138 below its top.
        SInt16 x = SInt16(p.left + 20 + col * 100), y = SInt16(p.top + 46 + row * 92);
        // The destination: a soft gradient under the swatch.
        for (int k = 0; k < 64; ++k) {
            // Both ramps stay within 16 bits: at k = 63 red is down to 0x03FF and blue up to
            // 0xFE00.
            fg(RGBColor{UInt16(0xFFFF - k * 0x0400), UInt16(0xE000), UInt16(0x8000 + k * 0x0200)});
            MoveTo(SInt16(x + k), y);
            LineTo(SInt16(x + k), SInt16(y + 55));
        }
        // CopyBits colours the source with the port's foreground and background, so black on white
        // is needed for the swatch to keep its own colours.
        fg(kBlack);
        // The arithmetic modes use this colour: as the weight for blend, the upper limit for
        // addPin and the lower one for subPin.
        OpColor(&half);
        RGBColor accent = kAccent;
        HiliteColor(&accent);
        // Exactly the source's 48 x 40, so nothing is scaled, with 8 pixels of gradient left
        // visible on each side.
        Rect dr{SInt16(y + 8), SInt16(x + 8), SInt16(y + 48), SInt16(x + 56)};
        if (modes[i].mode == hilite) {
            // The hilite mode exchanges the background colour: give the swatch a white field.
            fg(kWhite);
            PaintRect(&dr);
            fg(kBlack);
        }
        CopyBits(GetPortBitMapForCopyBits(src), GetPortBitMapForCopyBits(QDScreenPort()), &sr, &dr, modes[i].mode,
                 nullptr);
        fg(kRule);
        Rect frame{y, x, SInt16(y + 56), SInt16(x + 64)};
        FrameRect(&frame);
        fg(kBlack);
        text(x, SInt16(y + 72), modes[i].name, 20, 10);
    }
    // Only now, since each pass of the loop copies from it.
    DisposeGWorld(src);
}

void roman_text(const Rect &p)
{
    panel(p, "Roman text (DejaVu, Mac Roman bytes)");
    SInt16 x = SInt16(p.left + 20), y = SInt16(p.top + 52);
    const SInt16 sizes[] = {9, 10, 12, 14, 18, 24};
    for (SInt16 s : sizes) {
        char line[80];
        // The longer sentence stops at 14 pt; larger sizes take a shorter one to fit the panel's
        // width.
        std::snprintf(line, sizeof line, "%d pt  %s", s,
                      s <= 14 ? "The quick brown fox jumps over the lazy dog" : "Sphinx of black quartz, judge my vow");
        text(x, y, line, 20, s);
        // The step follows the size just drawn: after the 18 pt line the baseline moves 26 pixels.
        y = SInt16(y + s + 8);
    }
    y = SInt16(y + 4);
    struct {
        Style face;
        const char *name;
    } faces[] = {
        {bold, "Bold"},       {italic, "Italic"},     {underline, "Underline"},
        {outline, "Outline"}, {condense, "Condense"}, {extend, "Extend"},
    };
    SInt16 fx = x;
    for (const auto &f : faces) {
        text(fx, y, f.name, 20, 14, f.face);
        // text() has already put the face back to normal, so it is set again for measuring; bold
        // or extended words would otherwise get too little room.
        TextFace(f.face);
        fx = SInt16(fx + width_of(f.name, 20, 14) + 18);
        TextFace(normal);
    }
    y = SInt16(y + 26);
    text(x, y, "Monaco 12: fixed width  |WWW|iii|000|", 4, 12);
    y = SInt16(y + 20);
    // Mac Roman bytes given as hex escapes, since the accented letters would take more than one
    // byte each in UTF-8.
    text(x, y,
         "Serif 14: R\x8A"
         "ksm\x9A"
         "rg\x8Cs, caf\x8E, na\x95"
         "ve, \xA5 \xA8 \xA9 \xAA",
         22, 14);
    y = SInt16(y + 22);
    RGBColor red{0xC000, 0x1000, 0x1000};
    fg(red);
    text(x, y, "Coloured text in srcOr", 20, 12, bold);
    fg(kBlack);
    TextMode(grayishTextOr);
    text(SInt16(x + 190), y, "grayishTextOr (dimmed)", 20, 12);
    // The mode belongs to the port and text() does not set it, so leaving it would dim the text of
    // later panels.
    TextMode(srcOr);
}

void japanese_text(const Rect &p)
{
    panel(p, "Japanese text (IPA Gothic, Shift_JIS bytes)");
    SInt16 x = SInt16(p.left + 20), y = SInt16(p.top + 56);
    const char *lines[] = {
        "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67\x95\x5C\x8E\xA6",
        "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x41\x90\xA2\x8A\x45",
        "\x83\x81\x81\x5B\x83\x8B\x82\xF0\x8E\xF3\x90\x4D\x82\xB5\x82\xDC\x82\xB5\x82\xBD",
    };
    const SInt16 sizes[] = {12, 16, 24};
    for (int i = 0; i < 3; ++i) {
        char label[16];
        std::snprintf(label, sizeof label, "%d pt", sizes[i]);
        fg(RGBColor{0x6060, 0x6060, 0x7070});
        text(x, y, label, 20, 10);
        fg(kBlack);
        text(SInt16(x + 44), y, lines[i], 16384, sizes[i]);
        // Steps of 26, 30 and 38 pixels for the three sizes.
        y = SInt16(y + sizes[i] + 14);
    }
    text(x, y, "\x94\xBC\x8A\x70\xB6\xC0\xB6\xC5\x82\xC6\x91\x53\x8A\x70\x83\x4A\x83\x5E\x83\x4A\x83\x69  (fixed)",
         16385, 14);
    y = SInt16(y + 26);
    text(x, y, "\x8A\xBF\x8E\x9A", 16384, 14, bold);
    text(SInt16(x + 60), y, "\x8A\xBF\x8E\x9A", 16384, 14, underline);
    // One- and two-byte characters in a single DrawText call, so the font code has to tell them
    // apart by their bytes.
    text(SInt16(x + 120), y, "Mixed: Inbox \x8E\xF3\x90\x4D\x94\xA0 (3)", 16384, 14);
}

void picture_panel(const Rect &p)
{
    panel(p, "Picture: recorded once, played at 1x and 2x");
    // Record a small badge into a picture in an offscreen world.
    GWorldPtr w = nullptr;
    Rect frame{0, 0, 60, 100};
    if (NewGWorld(&w, 0, &frame, nullptr, nullptr, 0) != noErr)
        std::abort();  // a card without its picture would show nothing true
    CGrafPtr saved;
    GDHandle dev;
    GetGWorld(&saved, &dev);
    SetGWorld(w, nullptr);
    // Drawing calls up to ClosePicture are recorded from the current port, which is why the
    // offscreen world is set first and the old one restored only after closing.
    PicHandle pic = OpenPicture(&frame);
    fg(RGBColor{0xFFFF, 0xF4F4, 0xD0D0});
    PaintRoundRect(&frame, 16, 16);
    fg(RGBColor{0xA0A0, 0x7070, 0x1010});
    PenSize(2, 2);
    FrameRoundRect(&frame, 16, 16);
    PenNormal();
    Rect dot{12, 10, 36, 34};
    fg(kAccent);
    PaintOval(&dot);
    fg(kBlack);
    text(42, 30, "PICT", 20, 14, bold);
    text(12, 50, "version 2", 20, 10);
    ClosePicture();
    SetGWorld(saved, dev);
    // The picture holds the recorded calls, not the world's pixels, so the world can go before the
    // picture is played.
    DisposeGWorld(w);
    SInt16 x = SInt16(p.left + 20), y = SInt16(p.top + 46);
    Rect one{y, x, SInt16(y + 60), SInt16(x + 100)};
    DrawPicture(pic, &one);
    // 200 x 120 against the recorded frame of 100 x 60: DrawPicture scales to the rectangle, which
    // gives the doubled size.
    Rect two{y, SInt16(x + 130), SInt16(y + 120), SInt16(x + 330)};
    DrawPicture(pic, &two);
    KillPicture(pic);
}

void selection_demo(const Rect &p)
{
    panel(p, "List rows: adMin highlight and hilite bar");
    SInt16 x = SInt16(p.left + 20), y = SInt16(p.top + 44);
    const char *rows[] = {"Re: Meeting notes", "Invoice 2024-117", "Weekly report",
                          "\x83\x81\x81\x5B\x83\x8B\x82\xF0\x8E\xF3\x90\x4D\x82\xB5\x82\xDC\x82\xB5\x82\xBD",
                          "Selected on a 2-bit screen: patXor"};
    for (int i = 0; i < 5; ++i) {
        SInt16 top = SInt16(y + i * 20);
        Rect row{top, x, SInt16(top + 20), SInt16(p.right - 20)};
        fg(i % 2 ? RGBColor{0xF4F4, 0xF4F4, 0xF4F4} : kWhite);
        PaintRect(&row);
        fg(RGBColor{0xE0E0, 0xE0E0, 0xE0E0});
        MoveTo(x, SInt16(top + 19));
        LineTo(SInt16(p.right - 21), SInt16(top + 19));
        fg(kBlack);
        // Row 3 holds Shift_JIS bytes and needs the Japanese font; the others are plain ASCII.
        text(SInt16(x + 8), SInt16(top + 15), rows[i], i == 3 ? 16384 : 20, 12);
        if (i == 1) {
            fg(kHighlight);
            // Painted over the finished row, text included. On the grey row 0xF4F4 becomes 0xC000,
            // 0xC000, 0xF000, and black stays 0, so the text remains readable.
            PenMode(adMin);
            PaintRect(&row);
            PenNormal();
            fg(kBlack);
        } else if (i == 4) {
            // Exclusive-or with the black pen inverts the row: its black text on white turns to
            // white on black.
            PenMode(patXor);
            PaintRect(&row);
            PenNormal();
        }
    }
    // The insertion bar between rows 2 and 3, in hilite mode.
    RGBColor accent = kAccent;
    HiliteColor(&accent);
    // Rows 2 and 3 meet at y + 60, so the bar takes the last two pixel lines of row 2 and the
    // first of row 3.
    Rect barRect{SInt16(y + 58), x, SInt16(y + 61), SInt16(p.right - 20)};
    // This mode takes its colour from HiliteColor above, not from the foreground; PenNormal then
    // ends it.
    PenMode(hilite);
    PaintRect(&barRect);
    PenNormal();
}

}  // namespace

// Needs the screen set up by QDScreenInit. The layout is made for 1280 x 800: columns at 16 to 632
// and 648 to 1264, the left one split at 326 and 578, the right one at 366 and 602, with gaps of
// 16. The lowest panel of each column stretches to 16 above the screen's bottom.
void DrawTestCard()
{
    CGrafPtr port = QDScreenPort();
    // The helpers draw into the current port without naming one, so the screen's has to be chosen
    // first.
    SetPort(port);
    Rect screen;
    QDScreenBounds(&screen);
    PenNormal();
    bg(kWhite);
    fg(RGBColor{0xE4E4, 0xE7E7, 0xECEC});
    PaintRect(&screen);
    fg(kBlack);
    menu_bar(screen.right);
    const SInt16 top = 36, gap = 16, colW = 616;
    shapes(Rect{top, 16, SInt16(top + 290), SInt16(16 + colW)});
    Rect whole{-32767, -32767, 32767, 32767};
    transfer_modes(Rect{SInt16(top + 290 + gap), 16, SInt16(top + 290 + gap + 236), SInt16(16 + colW)});
    selection_demo(Rect{SInt16(top + 290 + 2 * gap + 236), 16, SInt16(screen.bottom - 16), SInt16(16 + colW)});
    SInt16 rx = SInt16(16 + colW + gap);
    roman_text(Rect{top, rx, SInt16(top + 330), SInt16(screen.right - 16)});
    japanese_text(Rect{SInt16(top + 330 + gap), rx, SInt16(top + 330 + gap + 220), SInt16(screen.right - 16)});
    picture_panel(Rect{SInt16(top + 330 + 2 * gap + 220), rx, SInt16(screen.bottom - 16), SInt16(screen.right - 16)});
    // Opens the clip the last panel narrowed, so later drawing on the screen is not confined to
    // it.
    ClipRect(&whole);
}

// Needs a running driver, since Host() is used unchecked. The frame points at the screen's own
// pixels rather than a copy, and the whole bounds are passed as the area to show.
void PresentScreen()
{
    PixMapHandle pm = QDScreenPixMap();
    HostFrame frame;
    frame.pixels = reinterpret_cast<const UInt32 *>((*pm)->baseAddr);
    // Bytes to 32-bit pixels; a row may be longer than the visible width.
    frame.rowPixels = (*pm)->rowBytes / 4;
    // Right and bottom serve as width and height, which holds because the screen's bounds begin at
    // 0, 0.
    frame.width = (*pm)->bounds.right;
    frame.height = (*pm)->bounds.bottom;
    Host()->present(frame, (*pm)->bounds);
    // Cleared only after the driver has been given the whole screen, so no change is forgotten
    // before it was shown.
    QDClearDirtyRegion(QDScreenPort());
}
