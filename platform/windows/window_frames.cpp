// Frame geometry and the look of frames.
#include "platform/windows/window_frames.h"

#include <algorithm>
#include <cstring>

#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/screen.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/system/script.h"
#include "platform/windows/raster.h"

namespace {

constexpr int kTitleHeight = 22;
constexpr int kUtilityTitleHeight = 16;
constexpr int kButtonSize = 12;
constexpr int kUtilityButtonSize = 10;
constexpr int kGrowBoxSize = 15;
// Matches the strongest look in WFShadowLook: with radius 16 and alpha 95, RasterShadow's opacity
// rounds to 0 from distance 15 on, so the last visible pixel is 14 away, and the downward offset
// of 4 makes 18. A larger radius, offset or alpha there may need a larger reach here.
constexpr int kShadowReach = 18;
constexpr SInt16 kTitleFontSize = 12;
constexpr SInt16 kUtilityTitleFontSize = 10;

// Shared by all windows. A frame looks active only when this is set and its own window is hilited,
// see active().
bool gProgramActive = true;

bool hasTitleBar(WindowRef w)
{
    switch (w->windowClass) {
    case kDocumentWindowClass:
    case kMovableModalWindowClass:
    case kMovableAlertWindowClass:
    case kFloatingWindowClass:
    case kUtilityWindowClass: return true;
    default: return false;
    }
}

bool isUtility(WindowRef w) { return w->windowClass == kFloatingWindowClass || w->windowClass == kUtilityWindowClass; }

// Zero doubles as the sign for "no title bar" in WFParts, which then uses the plain border on top
// and skips the buttons and the title.
int titleHeight(WindowRef w)
{
    if (!hasTitleBar(w))
        return 0;
    return isUtility(w) ? kUtilityTitleHeight : kTitleHeight;
}

// The frame around the content: 1 pixel on every side (the title bar takes
// the place of the top one).
int borderWidth(WindowRef) { return 1; }

bool active(WindowRef w) { return w->hilited && gProgramActive; }

// The title in its font's script, cut with an ellipsis to `maxWidth`; the
// caller has the frame's port set with the title font.
void fitTitle(WindowRef w, Str255 out, int maxWidth)
{
    // The title is a Pascal string: byte 0 holds the length, so one byte more than the length is
    // copied.
    std::memcpy(out, w->title, std::size_t(w->title[0]) + 1);
    if (maxWidth <= 0) {
        out[0] = 0;
        return;
    }
    if (StringWidth(out) <= maxWidth)
        return;
    const char *dots = "...";
    // Measured once, in whatever font the current port has, like all the widths here.
    int dotsWidth = TextWidth(dots, 0, 3);
    int len = out[0];
    // Drops one byte at a time until the rest and the dots fit together. If even the dots are too
    // wide, the loop runs down to length 0 and the dots alone remain.
    while (len > 0) {
        len--;
        // Never end on the first byte of a two-byte character.
        if (len > 0 && CharacterByteType(out + 1, len - 1, QDFontScript(w->titleFont)) == smFirstByte)
            continue;
        if (TextWidth(out + 1, 0, SInt16(len)) + dotsWidth <= maxWidth)
            break;
    }
    out[0] = UInt8(len + 3);
    std::memcpy(out + 1 + len, dots, 3);
}

// The frame world must exist and be 32 bits deep, because its rows are addressed as UInt32 and the
// byte stride is divided by 4. The canvas takes the world's own bounds, which WFRender sets to
// start at (0, 0).
RasterCanvas frameCanvas(WindowRef w)
{
    PixMapHandle pm = GetGWorldPixMap(w->frame);
    Rect b = (*pm)->bounds;
    return RasterMakeCanvas(reinterpret_cast<UInt32 *>((*pm)->baseAddr), (*pm)->rowBytes / 4, b, b);
}

// A small document (or folder) icon for the proxy, drawn from lines.
void paintProxyIcon(const RasterCanvas &c, const Rect &r, bool folder, bool on)
{
    int alpha = on ? 255 : 120;
    if (folder) {
        Rect body{SInt16(r.top + 4), SInt16(r.left + 1), SInt16(r.bottom - 2), SInt16(r.right - 1)};
        Rect tab{SInt16(r.top + 2), SInt16(r.left + 1), SInt16(r.top + 5), SInt16(r.left + 7)};
        // The tab is painted before the body because the two share the row at top + 4, where the
        // body should lie on top.
        RasterFillRoundRect(c, tab, 1, RasterRGB(120, 170, 230), RasterRGB(100, 150, 215), alpha);
        RasterFillRoundRect(c, body, 2, RasterRGB(140, 190, 240), RasterRGB(90, 145, 215), alpha);
        return;
    }
    Rect page{SInt16(r.top + 1), SInt16(r.left + 3), SInt16(r.bottom - 1), SInt16(r.right - 3)};
    // The page is filled opaquely in both states; `alpha` only picks its shade. An inactive page
    // gets 242 per channel, between 230 and 255, so the title bar never shows through it.
    RasterFillRect(c, page, RasterMix(RasterRGB(230, 230, 230), RasterRGB(255, 255, 255), alpha));
    RasterHLine(c, page.left, page.right, page.top, RasterRGB(110, 110, 110), alpha);
    RasterHLine(c, page.left, page.right, SInt16(page.bottom - 1), RasterRGB(110, 110, 110), alpha);
    RasterVLine(c, page.left, page.top, page.bottom, RasterRGB(110, 110, 110), alpha);
    RasterVLine(c, SInt16(page.right - 1), page.top, page.bottom, RasterRGB(110, 110, 110), alpha);
    // A folded corner and a few lines of text.
    Rect fold{page.top, SInt16(page.right - 4), SInt16(page.top + 4), page.right};
    RasterFillRect(c, fold, RasterRGB(200, 200, 200));
    RasterLine(c, page.right - 4.5, page.top + 0.5, page.right - 0.5, page.top + 4.5, RasterRGB(110, 110, 110), alpha);
    // For the 16-pixel icon WFParts lays out, the page is 14 rows high and these lines fall on its
    // rows 5, 7, 9 and 11, clear of the bottom edge on row 13.
    for (int i = 0; i < 4; i++)
        RasterHLine(c, SInt16(page.left + 2), SInt16(page.right - 3), SInt16(page.top + 5 + 2 * i),
                    RasterRGB(150, 150, 150), alpha);
}

struct ButtonColors {
    UInt32 top, bottom, rim;
};

void paintButton(const RasterCanvas &c, const Rect &r, ButtonColors colors, bool pressed)
{
    // Mixes in 70/255 of black, so 226 becomes 164. `colors` is a copy, so the caller's palette
    // stays as it was.
    if (pressed) {
        colors.top = RasterMix(colors.top, 0, 70);
        colors.bottom = RasterMix(colors.bottom, 0, 70);
    }
    RasterFillDisc(c, r, colors.top, colors.bottom, colors.rim);
    // A soft highlight in the upper half, as on a glass bead.
    Rect shine{SInt16(r.top + 1), SInt16(r.left + 3), SInt16(r.top + (r.bottom - r.top) / 2), SInt16(r.right - 3)};
    // Uses the top colour after any darkening, so a pressed button's highlight is dimmer towards
    // its lower end too. A 12-pixel button gets a highlight 6 wide and 5 high, with radius 2.
    RasterFillRoundRect(c, shine, (shine.bottom - shine.top) / 2, RasterRGB(255, 255, 255),
                        RasterMix(colors.top, RasterRGB(255, 255, 255), 120), 110);
}

}  // namespace

// Turns a definition id into a class plus attribute bits. Ids in the four numbered ranges are
// decoded by their offset or by name, the rest by the classic names. Earlier values of procID,
// class and attributes are overwritten, not merged.
void WFSetupFromProcID(WindowRef w, SInt16 procID, bool goAwayFlag)
{
    WindowClass cls = kDocumentWindowClass;
    WindowAttributes attrs = 0;
    if (procID >= 1024 && procID <= 1039) {
        // Bit 0 means resizable and bits 1 and 2 choose the zoom directions. Id 1031 is variant 7:
        // resizable, full zoom and, like the whole range, a collapse box.
        int variant = procID - 1024;
        if (variant & 1)
            attrs |= kWindowResizableAttribute;
        switch (variant & 6) {
        case 2: attrs |= kWindowVerticalZoomAttribute; break;
        case 4: attrs |= kWindowHorizontalZoomAttribute; break;
        case 6: attrs |= kWindowFullZoomAttribute; break;
        }
        attrs |= kWindowCollapseBoxAttribute;
    } else if (procID >= 1040 && procID <= 1055) {
        switch (procID) {
        case kWindowPlainDialogProc:
        case kWindowShadowDialogProc: cls = kPlainWindowClass; break;
        case kWindowModalDialogProc: cls = kModalWindowClass; break;
        case kWindowMovableModalDialogProc: cls = kMovableModalWindowClass; break;
        case kWindowAlertProc: cls = kAlertWindowClass; break;
        case kWindowMovableAlertProc: cls = kMovableAlertWindowClass; break;
        case kWindowMovableModalGrowProc:
            cls = kMovableModalWindowClass;
            attrs |= kWindowResizableAttribute;
            break;
        // Ids in this range without a case of their own become modal windows.
        default: cls = kModalWindowClass; break;
        }
    } else if (procID >= 1056 && procID <= 1087) {
        // Here bit 1 means resizable and bits 2 and 3 choose the zoom. Id 1070 is variant 14,
        // binary 1110, so it is resizable with full zoom. Bit 0 makes no difference.
        int variant = procID - 1056;
        cls = kFloatingWindowClass;
        if (variant & 2)
            attrs |= kWindowResizableAttribute;
        switch ((variant >> 2) & 3) {
        case 1: attrs |= kWindowVerticalZoomAttribute; break;
        case 2: attrs |= kWindowHorizontalZoomAttribute; break;
        case 3: attrs |= kWindowFullZoomAttribute; break;
        }
    } else if (procID >= 1984 && procID <= 1999) {
        // Similar to the range above, but with a single zoom bit: id 1990 is variant 6, resizable
        // with full zoom.
        int variant = procID - 1984;
        cls = kFloatingWindowClass;
        if (variant & 2)
            attrs |= kWindowResizableAttribute;
        if (variant & 4)
            attrs |= kWindowFullZoomAttribute;
    } else {
        switch (procID) {
        case documentProc: attrs |= kWindowResizableAttribute; break;
        case dBoxProc: cls = kModalWindowClass; break;
        case plainDBox:
        case altDBoxProc: cls = kPlainWindowClass; break;
        case noGrowDocProc: break;
        case movableDBoxProc: cls = kMovableModalWindowClass; break;
        case zoomDocProc: attrs |= kWindowResizableAttribute | kWindowFullZoomAttribute; break;
        case zoomNoGrow: attrs |= kWindowFullZoomAttribute; break;
        default:
            // Rounded and other old definitions: a document window.
            attrs |= kWindowResizableAttribute;
            break;
        }
    }
    // The flag is ignored for modal, movable modal, alert and plain windows, so those never get a
    // close box from here.
    if (goAwayFlag && (cls == kDocumentWindowClass || cls == kFloatingWindowClass || cls == kUtilityWindowClass))
        attrs |= kWindowCloseBoxAttribute;
    // The id is kept because the class alone loses detail: WFShadowLook needs it to tell shadowed
    // dialogs from other plain windows.
    w->procID = procID;
    w->windowClass = cls;
    w->attributes = attrs;
}

bool WFIsMovable(WindowRef w) { return hasTitleBar(w); }

// First lays out the boxes from the window's origin and size, then measures the title to place the
// text and proxy icon. The measuring switches the current port for a while and puts it back before
// returning. Nothing is cached, so each call repeats the work.
WindowFrameParts WFParts(WindowRef w)
{
    // Zeroed, so any part not set below stays an empty rectangle; callers recognise an absent part
    // by right <= left.
    WindowFrameParts p{};
    int border = borderWidth(w);
    int title = titleHeight(w);
    p.content = Rect{w->origin.v, w->origin.h, SInt16(w->origin.v + w->height), SInt16(w->origin.h + w->width)};
    // The title bar replaces the top border instead of adding to it: a document window's structure
    // starts 22 pixels above the content, a window without a title bar only 1.
    p.structure = Rect{SInt16(p.content.top - (title ? title : border)), SInt16(p.content.left - border),
                       SInt16(p.content.bottom + border), SInt16(p.content.right + border)};
    p.cornerRadius = title ? (isUtility(w) ? 4 : 6) : 0;
    if (title) {
        p.titleBar = Rect{p.structure.top, p.structure.left, p.content.top, p.structure.right};
        int size = isUtility(w) ? kUtilityButtonSize : kButtonSize;
        int gap = isUtility(w) ? 6 : 8;
        // Centres the buttons vertically: (22 - 12) / 2 = 5 pixels down in a normal bar, (16 - 10)
        // / 2 = 3 in a utility one.
        SInt16 top = SInt16(p.titleBar.top + (title - size) / 2);
        SInt16 left = SInt16(p.titleBar.left + gap);
        auto box = [&](int index) {
            // Slots are fixed, so a missing close box leaves a hole and the others don't move.
            // Normal windows have slots 8, 28 and 48 pixels from the left edge, utility windows 6
            // and 22.
            SInt16 l = SInt16(left + index * (size + gap));
            return Rect{top, l, SInt16(top + size), SInt16(l + size)};
        };
        if (w->attributes & kWindowCloseBoxAttribute)
            p.closeBox = box(0);
        if (!isUtility(w) && w->windowClass == kDocumentWindowClass)
            p.collapseBox = box(1);
        // Utility windows have no collapse box, so their zoom box takes the second slot.
        if (w->attributes & kWindowFullZoomAttribute)
            p.zoomBox = box(isUtility(w) ? 1 : 2);
        // The title text is centred; its width is known only with the font.
        p.titleText = p.titleBar;
    }
    if (w->attributes & kWindowResizableAttribute)
        p.growBox = Rect{SInt16(p.content.bottom - kGrowBoxSize), SInt16(p.content.right - kGrowBoxSize),
                         p.content.bottom, p.content.right};
    if (title) {
        // Measure the title in the screen's port, leaving its text settings
        // as they were.
        CGrafPtr savePort;
        GDHandle saveDevice;
        GetGWorld(&savePort, &saveDevice);
        CGrafPtr screen = QDScreenPort();
        // TextFont, TextSize, TextFace and StringWidth work on the current port, so the screen's
        // port has to be current before the font is set and the title measured.
        SetGWorld(screen, nullptr);
        const SInt16 saveFont = GetPortTextFont(screen), saveSize = GetPortTextSize(screen);
        const Style saveFace = GetPortTextFace(screen);
        TextFont(w->titleFont);
        TextSize(isUtility(w) ? kUtilityTitleFontSize : kTitleFontSize);
        TextFace(normal);
        int buttonsRight = std::max({p.closeBox.right, p.collapseBox.right, p.zoomBox.right, p.titleBar.left});
        // 16 pixels for the icon and 4 between it and the text.
        int proxy = w->hasProxy ? 20 : 0;
        // The title stands centred when it can; a longer one slides right
        // up to the buttons, so it is cut only when it cannot stand between
        // them and the right edge.
        int room = (p.titleBar.right - buttonsRight) - 8 - 8 - proxy;
        Str255 shown;
        fitTitle(w, shown, room);
        int textWidth = StringWidth(shown);
        int total = textWidth + proxy;
        SInt16 start = SInt16(p.titleBar.left + (p.titleBar.right - p.titleBar.left - total) / 2);
        // Take a bar 300 wide starting at 0, with buttons ending at 60. A total of 100 is centred
        // at 100. A total of 200 would start at 50, over the buttons, so it moves to 68. The room
        // of 224 ends at 292, leaving the 8-pixel margin on the right.
        start = SInt16(std::max<int>(start, buttonsRight + 8));
        if (w->hasProxy)
            p.proxyIcon = Rect{SInt16(p.titleBar.top + (title - 16) / 2), start,
                               SInt16(p.titleBar.top + (title - 16) / 2 + 16), SInt16(start + 16)};
        p.titleText = Rect{p.titleBar.top, SInt16(start + proxy), p.titleBar.bottom, SInt16(start + proxy + textWidth)};
        // The text settings must be restored while the screen's port is still current, so the
        // switch back comes last.
        TextFont(saveFont);
        TextSize(saveSize);
        TextFace(saveFace);
        SetGWorld(savePort, saveDevice);
    }
    return p;
}

// Paints from back to front: background, title bar, outline, buttons, proxy icon, text. The frame
// is drawn in its own world with the structure's top left at (0, 0), so moving the window alone
// doesn't change the picture.
void WFRender(WindowRef w)
{
    WindowFrameParts parts = WFParts(w);
    Rect local = parts.structure;
    OffsetRect(&local, SInt16(-parts.structure.left), SInt16(-parts.structure.top));
    if (!w->frame) {
        // On failure the window is left without a frame and frameDirty keeps its value, so the
        // frame isn't marked as rendered.
        if (NewGWorld(&w->frame, 32, &local, nullptr, nullptr, 0) != noErr) {
            w->frame = nullptr;
            return;
        }
    } else {
        Rect old;
        GetPixBounds(GetGWorldPixMap(w->frame), &old);
        // The world is reallocated only when the structure's size has changed.
        if (!EqualRect(&old, &local))
            UpdateGWorld(&w->frame, 32, &local, nullptr, nullptr, 0);
    }
    w->frameDirty = false;
    // Has to come after the world is made or resized, since the canvas holds a raw pointer to its
    // pixels.
    RasterCanvas c = frameCanvas(w);
    // Work in structure-local coordinates.
    auto toLocal = [&](Rect r) {
        if (r.right > r.left)
            OffsetRect(&r, SInt16(-parts.structure.left), SInt16(-parts.structure.top));
        return r;
    };
    const bool on = active(w);
    const UInt32 edge = WFEdgeColor(w);
    // Background of the whole frame (the content covers its middle).
    RasterFillRect(c, local, RasterRGB(236, 236, 236));
    Rect bar = toLocal(parts.titleBar);
    if (bar.right > bar.left) {
        if (on)
            RasterFillGradient(c, bar, RasterRGB(238, 238, 238), RasterRGB(206, 206, 206));
        else
            RasterFillGradient(c, bar, RasterRGB(246, 246, 246), RasterRGB(232, 232, 232));
        // A bright line along the top, a darker one under the bar.
        RasterHLine(c, bar.left, bar.right, SInt16(bar.top + 1), RasterRGB(255, 255, 255), 150);
        RasterHLine(c, bar.left, bar.right, SInt16(bar.bottom - 1),
                    on ? RasterRGB(150, 150, 150) : RasterRGB(190, 190, 190));
    }
    // The outline: rounded at the top for windows with a title bar.
    RasterFrameRoundRect(c, local, 0, edge);
    // Buttons.
    const ButtonColors grey{RasterRGB(228, 228, 228), RasterRGB(206, 206, 206), RasterRGB(170, 170, 170)};
    const ButtonColors red{RasterRGB(255, 120, 110), RasterRGB(226, 58, 48), RasterRGB(196, 62, 52)};
    const ButtonColors yellow{RasterRGB(255, 214, 96), RasterRGB(236, 168, 30), RasterRGB(206, 146, 34)};
    const ButtonColors green{RasterRGB(130, 216, 96), RasterRGB(58, 172, 44), RasterRGB(62, 146, 50)};
    (void)yellow;
    if (parts.closeBox.right > parts.closeBox.left) {
        Rect r = toLocal(parts.closeBox);
        paintButton(c, r, on ? red : grey, w->pressedPart == inGoAway);
        // Drawn only with a close box. The inset of 4 leaves a dot of 4 by 4 pixels in a normal
        // button and 2 by 2 in a utility one.
        if (w->modified) {
            // The modified mark: a dark dot in the close button.
            Rect dot{SInt16(r.top + 4), SInt16(r.left + 4), SInt16(r.bottom - 4), SInt16(r.right - 4)};
            RasterFillDisc(c, dot, on ? RasterRGB(110, 20, 14) : RasterRGB(120, 120, 120),
                           on ? RasterRGB(110, 20, 14) : RasterRGB(120, 120, 120),
                           on ? RasterRGB(110, 20, 14) : RasterRGB(120, 120, 120));
        }
    }
    if (parts.collapseBox.right > parts.collapseBox.left)
        paintButton(c, toLocal(parts.collapseBox), grey, false);  // no collapsing here
    if (parts.zoomBox.right > parts.zoomBox.left) {
        bool pressed = w->pressedPart == inZoomIn || w->pressedPart == inZoomOut;
        paintButton(c, toLocal(parts.zoomBox), on ? green : grey, pressed);
    }
    if (w->hasProxy && parts.proxyIcon.right > parts.proxyIcon.left)
        paintProxyIcon(c, toLocal(parts.proxyIcon), w->proxyType == FOUR_CHAR_CODE("fold"), on);
    // Title text.
    if (bar.right > bar.left && w->title[0] > 0) {
        CGrafPtr savePort;
        GDHandle saveDevice;
        GetGWorld(&savePort, &saveDevice);
        // From here QuickDraw draws into the same pixels the canvas calls painted, in the same
        // local coordinates.
        SetGWorld(w->frame, nullptr);
        TextFont(w->titleFont);
        TextSize(isUtility(w) ? kUtilityTitleFontSize : kTitleFontSize);
        TextFace(normal);
        // Draws only the glyphs' own pixels, so the gradient stays visible between the letters.
        TextMode(srcOr);
        Rect text = toLocal(parts.titleText);
        Str255 shown;
        // Cuts the full title again to the width WFParts found, with one pixel to spare.
        fitTitle(w, shown, text.right - text.left + 1);
        FontInfo fi;
        GetFontInfo(&fi);
        // Centres the span from ascent to descent in the bar. With a bar of 22, ascent 12 and
        // descent 3, the baseline is 15 pixels down and the text fills rows 3 to 18.
        SInt16 base = SInt16(bar.top + (bar.bottom - bar.top + fi.ascent - fi.descent) / 2);
        // An engraved look: a white line under the text.
        RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
        RGBColor ink = on ? RGBColor{0x2000, 0x2000, 0x2000} : RGBColor{0x9000, 0x9000, 0x9000};
        // The white copy goes first, one pixel lower, so that the ink drawn next covers all but
        // its lower edge. Inactive titles stay flat.
        if (on) {
            RGBForeColor(&white);
            MoveTo(text.left, SInt16(base + 1));
            DrawString(shown);
        }
        RGBForeColor(&ink);
        MoveTo(text.left, base);
        DrawString(shown);
        RGBColor black{0, 0, 0};
        RGBForeColor(&black);
        SetGWorld(savePort, saveDevice);
    }
}

int WFShadowReach() { return kShadowReach; }

UInt32 WFEdgeColor(WindowRef w) { return active(w) ? RasterRGB(120, 120, 120) : RasterRGB(165, 165, 165); }

// The faint look for plain windows comes first and doesn't depend on activity. The two shadowed
// dialog ids share that class but go on to the normal active or inactive look.
void WFShadowLook(WindowRef w, int *radius, int *offsetV, int *alpha)
{
    if (w->windowClass == kPlainWindowClass && w->procID != altDBoxProc && w->procID != kWindowShadowDialogProc) {
        *radius = 6;
        *offsetV = 2;
        *alpha = 40;
        return;
    }
    if (active(w)) {
        *radius = 16;
        *offsetV = 4;
        *alpha = 95;
    } else {
        *radius = 10;
        *offsetV = 3;
        *alpha = 55;
    }
}

// Draws straight onto the given canvas at global positions instead of into the frame world,
// because the grow box lies inside the content.
void WFPaintGrowBox(WindowRef w, const RasterCanvas &screen)
{
    WindowFrameParts parts = WFParts(w);
    const Rect &g = parts.growBox;
    if (g.right <= g.left)
        return;
    UInt32 dark = RasterRGB(130, 130, 130), light = RasterRGB(255, 255, 255);
    // Three diagonals cut the bottom right corner at 4, 8 and 12 pixels, within the 15-pixel box.
    // Each dark line has a light one a pixel nearer the corner, which makes it look like a raised
    // ridge.
    for (int i = 0; i < 3; i++) {
        double off = 4 + i * 4;
        RasterLine(screen, g.right - off, g.bottom - 1.5, g.right - 1.5, g.bottom - off, dark, 200);
        RasterLine(screen, g.right - off + 1, g.bottom - 1.5, g.right - 1.5, g.bottom - off + 1, light, 160);
    }
}

// Only stores the flag. Frames already rendered keep their old look until WFRender runs for them
// again.
void WFSetProgramActive(bool isActive) { gProgramActive = isActive; }

bool WFProgramActive() { return gProgramActive; }
