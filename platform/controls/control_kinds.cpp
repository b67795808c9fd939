// The built-in control kinds.
#include "platform/controls/unicode_static_text.h"
#include "platform/controls/control_kinds.h"
#include "platform/controls/control_texts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/controls/clip_scope.h"
#include "platform/controls/clock_field.h"
#include "platform/windows/control_look.h"
#include "platform/controls/scroll_bar.h"
#include "platform/controls/text_box.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/pictures.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/resources/icons.h"
#include "platform/resources/resources.h"
#include "platform/system/script.h"
#include "platform/windows/raster.h"

namespace {

// Draws the built-in control kinds, finds the part under a point and answers the other messages of
// a control definition, with StandardControlDef as the way in. Drawing works out a state from the
// highlight and the window, usually repaints the ground beneath, then lays down the theme's look
// and the text. Small helpers compute the rectangles and the room for text, and they are shared by
// drawing, hit testing and the search for cut texts, so a layout change belongs in the helper.
// Widths are measured in the current port's font, which must therefore be the control's when they
// matter.
constexpr SInt16 kCheckSize = 14;

// Goes by the font of the current port, not by the control, so the answer holds only while the
// control's font is set.
bool japaneseFont() { return QDFontScript(GetPortTextFont(QDGetCurrentPort())) == smJapanese; }

// Each 16-bit channel keeps its high byte: red 0xFFFF, green 0x8000 and blue 0 give 0x00FF8000.
UInt32 toPixel(const RGBColor &c) { return (UInt32(c.red >> 8) << 16) | (UInt32(c.green >> 8) << 8) | (c.blue >> 8); }

// Dimming is tested first, so a disabled or inactive control looks dim even when its font style
// names a colour.
UInt32 textColour(ControlRef c)
{
    LookState s = CKState(c);
    if (s == LookState::disabled || s == LookState::inactive)
        return kLookDimText;
    if (c->font.flags & kControlUseForeColorMask)
        return toPixel(c->font.foreColor);
    return kLookText;
}

void setTextColour(ControlRef c)
{
    // A colour procedure replaces the font style's colour altogether, but only in the normal
    // state; a pressed, disabled or inactive control takes its colour from textColour.
    if (c->colorProc && CKState(c) == LookState::normal) {
        c->colorProc(c, kControlMsgSetUpBackground, 32, kTrue);
        return;
    }
    LookForeColor(textColour(c));
}

SInt16 baseline(const Rect &r)
{
    FontInfo fi;
    GetFontInfo(&fi);
    // Centres ascent plus descent in the height: with top 0, bottom 20, ascent 12 and descent 4
    // the baseline is (20 + 12 - 4) / 2 = 14, and the text spans 2 to 18.
    return SInt16(r.top + (r.bottom - r.top + fi.ascent - fi.descent) / 2);
}

SInt16 textWidth(const std::string &s)
{
    // TextWidth takes a 16-bit count, so a longer text is measured over its first 32767 bytes.
    return s.empty() ? 0 : TextWidth(s.data(), 0, SInt16(std::min<size_t>(s.size(), 32767)));
}

// Draws `s` cut with an ellipsis to fit `maxWidth`, starting at h.
void drawFitted(const std::string &s, SInt16 h, SInt16 v, SInt16 maxWidth)
{
    std::string t = s;
    if (textWidth(t) > maxWidth) {
        bool jp = japaneseFont();
        // The ellipsis is measured along with the text, so that the result fits with its mark.
        // When not even the mark fits, the loop stops at an empty string and the mark is drawn all
        // the same.
        while (!t.empty() && textWidth(t + "\xC9") > maxWidth) {
            size_t cut = t.size() - 1;
            if (jp && cut >= 1) {
                // Step back over a whole two-byte character.
                size_t i = 0, last = 0;
                // The scan begins at the front because the second byte of a character can have the
                // value of a lead byte, so a look back from the end could not tell where a
                // character starts. It leaves last at the start of the final character.
                while (i < t.size()) {
                    last = i;
                    i += (IsShiftJISLeadByte(UInt8(t[i])) && i + 1 < t.size()) ? 2 : 1;
                }
                cut = last;
            }
            t.resize(cut);
        }
        t += "\xC9";  // Mac Roman ellipsis
    }
    MoveTo(h, v);
    DrawText(t.data(), 0, SInt16(t.size()));
}

// Whether `p` is a visible panel that paints its own look (placards and
// window headers, which embed nothing, so a control made after one and
// overlapping it is drawn over it).
bool panelShowsThrough(ControlRef p)
{
    return (p->kind == ControlKind::placard || p->kind == ControlKind::windowHeader) && CREffectiveVisible(p);
}

// Erases to the embedder's background: the flat back colour, then the look
// of every visible placard or window header made earlier that lies beneath,
// clipped to `r`.
void eraseUnder(ControlRef c, const Rect &r)
{
    LookFill(r, CKBackground(c));
    WindowControls *wc = c->owner ? CRWindow(c->owner, false) : nullptr;
    // Without an owner, or without a record of the window's controls, the flat colour is all there
    // is to paint.
    if (!wc)
        return;
    for (ControlRef p : wc->all) {
        // The order of the list stands for the order of creation, so stopping at c leaves out c
        // itself and the panels made after it.
        if (p == c)
            break;
        Rect shared;
        if (!panelShowsThrough(p) || !SectRect(&r, &p->bounds, &shared))
            continue;
        // The panel is drawn with its full bounds and only the clip is narrowed, so its edges fall
        // where its own drawing puts them; drawing it into the shared part would paint a small
        // panel there.
        ClipScope clip(shared);
        if (p->kind == ControlKind::placard)
            LookPlacard(p->bounds, CKState(p));
        else
            LookWindowHeader(p->bounds);
    }
}

std::string menuItemText(MenuRef m, SInt16 item)
{
    // An item number outside the menu gives an empty text, so a popup whose value names no item is
    // drawn blank.
    if (!m || item < 1 || item > CountMenuItems(m))
        return std::string();
    Str255 s;
    GetMenuItemText(m, MenuItemIndex(item), s);
    return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

Rect checkBox(ControlRef c)
{
    const Rect &b = c->bounds;
    // Centres the box in the height, 1 pixel in from the left: bounds from 0 to 20 put it from 3
    // to 17.
    SInt16 top = SInt16(b.top + (b.bottom - b.top - kCheckSize) / 2);
    return Rect{top, SInt16(b.left + 1), SInt16(top + kCheckSize), SInt16(b.left + 1 + kCheckSize)};
}

SInt16 tabHeight(ControlRef c) { return c->procID == kControlTabSmallProc ? 18 : 22; }

Rect groupBoxFrame(ControlRef c)
{
    Rect r = c->bounds;
    if (!c->title.empty()) {
        FontInfo fi;
        GetFontInfo(&fi);
        // The frame begins below the line the title takes, which depends on the port's font;
        // drawing title and frame under different fonts would make them overlap or drift apart.
        r.top = SInt16(r.top + fi.ascent + fi.descent + 3);
    }
    return r;
}

// ---------------------------------------------------------------- the room for a text, by kind
// (what drawing cuts a longer text to, and what ControlTextsCut measures)

SInt16 buttonRoom(ControlRef c) { return SInt16(c->bounds.right - c->bounds.left - 12); }

// The 5 is the gap drawCheckOrRadio leaves between box and text, so the room ends at the right
// edge of the bounds.
SInt16 checkRoom(ControlRef c) { return SInt16(c->bounds.right - checkBox(c).right - 5); }

SInt16 popupTitleRoom(ControlRef c) { return SInt16(c->titleWidth); }

SInt16 popupItemRoom(ControlRef c)
{
    const Rect body = CKPopupBody(c);
    // The 34 pixels are the 9 that drawPopup leaves before the text and 25 after it. A body 30
    // wide gives -4, which ControlTextsCut takes to mean that no item is shown.
    return SInt16(body.right - body.left - 34);
}

SInt16 tabRoom(const Rect &tab) { return SInt16(tab.right - tab.left - 8); }

SInt16 groupRoom(ControlRef c) { return SInt16(c->bounds.right - c->bounds.left - 12); }

// A bevel button's right end for its icon and title: its menu's triangle
// takes the rest.
SInt16 bevelRight(ControlRef c) { return c->menu ? SInt16(c->bounds.right - 14) : c->bounds.right; }

// The place of a bevel button's icon: centred unless aligned to an edge
// with an offset.
Rect bevelIcon(ControlRef c, SInt16 right)
{
    const Rect &in = c->bounds;
    const SInt16 size = 16;
    SInt16 x = SInt16((in.left + right - size) / 2);
    // The horizontal offset counts inward from the edge the icon is aligned to and has no effect
    // on a centred icon, while the vertical offset applies to all of them. Alignment to the system
    // direction is handled as left.
    if (c->graphicAlign == kControlBevelButtonAlignLeft || c->graphicAlign == kControlBevelButtonAlignSysDirection)
        x = SInt16(in.left + c->graphicOffsetH);
    else if (c->graphicAlign == kControlBevelButtonAlignRight)
        x = SInt16(right - size - c->graphicOffsetH);
    const SInt16 y = SInt16((in.top + in.bottom - size) / 2 + c->graphicOffsetV);
    return Rect{y, x, SInt16(y + size), SInt16(x + size)};
}

// Where a bevel button's title begins, left of `right` (an icon it stands
// right of left out).
SInt16 bevelTextLeft(ControlRef c, SInt16 right)
{
    SInt16 left = c->bounds.left;
    if (c->contentType == kControlContentIconSuiteRes && c->contentResID &&
        c->textPlace == kControlBevelButtonPlaceToRightOfGraphic)
        left = SInt16(bevelIcon(c, right).right + 2);
    const SInt16 w = textWidth(c->title);
    // An offset of 0 stands for the usual inset of 6 pixels, here and at the right edge.
    if (c->textAlign == kControlBevelButtonAlignTextFlushLeft)
        return SInt16(left + (c->textOffset ? c->textOffset : 6));
    if (c->textAlign == kControlBevelButtonAlignTextFlushRight)
        return SInt16(right - w - (c->textOffset ? c->textOffset : 6));
    // A title too long to be centred starts 4 pixels in and not left of the button, so its
    // beginning stays visible and the cut falls at its end.
    return SInt16(left + std::max(4, (right - left - w) / 2));
}

// ---------------------------------------------------------------- drawing by kind

void drawButton(ControlRef c)
{
    LookState s = CKState(c);
    eraseUnder(c, c->bounds);
    LookPushButton(c->bounds, s, c->isDefault);
    Rect body = c->bounds;
    body.bottom = SInt16(body.bottom - 1);
    SInt16 w = textWidth(c->title);
    setTextColour(c);
    // Overrides the colour just set: white on a pressed button, black on the default button in its
    // normal state, whatever the font style or a colour procedure chose.
    if (s == LookState::pressed || (c->isDefault && s == LookState::normal))
        LookForeColor(s == LookState::pressed ? 0x00FFFFFF : 0x00000000);
    // A title wider than the button starts 6 pixels in; buttonRoom takes off 12, which leaves 6 on
    // the other side too.
    drawFitted(c->title, SInt16(std::max<int>(body.left + 6, (body.left + body.right - w) / 2)), baseline(body),
               buttonRoom(c));
}

void drawCheckOrRadio(ControlRef c, bool radio)
{
    LookState s = CKState(c);
    eraseUnder(c, c->bounds);
    Rect box = checkBox(c);
    if (radio)
        LookRadioButton(box, c->value, s);
    else
        LookCheckBox(box, c->value, s);
    setTextColour(c);
    drawFitted(c->title, SInt16(box.right + 5), baseline(c->bounds), checkRoom(c));
}

void drawPopup(ControlRef c)
{
    LookState s = CKState(c);
    eraseUnder(c, c->bounds);
    Rect body = CKPopupBody(c);
    if (c->titleWidth > 0 && !c->title.empty()) {
        setTextColour(c);
        SInt16 w = textWidth(c->title);
        // The title stands flush right, ending 6 pixels before the body; one that is too long
        // starts at the left edge of the bounds and is cut.
        drawFitted(c->title, SInt16(std::max<int>(c->bounds.left, body.left - 6 - w)), baseline(body),
                   popupTitleRoom(c));
    }
    LookPopupButton(body, s);
    setTextColour(c);
    if (s == LookState::pressed)
        LookForeColor(0x00FFFFFF);
    Rect inner = body;
    inner.bottom = SInt16(inner.bottom - 1);
    // The control's value is the number of the menu item shown, counted from 1.
    drawFitted(menuItemText(c->menu, SInt16(c->value)), SInt16(inner.left + 9), baseline(inner), popupItemRoom(c));
}

void drawBevel(ControlRef c)
{
    LookState s = CKState(c);
    eraseUnder(c, c->bounds);
    // Only a toggling or sticky button shows its value as a held-down look; for other behaviours a
    // nonzero value does not change the drawing.
    bool on = (c->behavior & (kControlBehaviorToggles | kControlBehaviorSticky)) && c->value != 0;
    LookBevelButton(c->bounds, s, on);
    setTextColour(c);
    Rect in = c->bounds;
    const SInt16 right = bevelRight(c);
    if (c->menu) {
        LookDownTriangle(SInt16(in.right - 12), SInt16(baseline(in) - 5), 7,
                         s == LookState::normal || s == LookState::pressed ? 0x00303030 : 0x00A0A0A0);
    }
    if (c->contentType == kControlContentIconSuiteRes && c->contentResID) {
        const Rect icon = bevelIcon(c, right);
        IconTransformType t = s == LookState::normal || s == LookState::pressed ? kTransformNone : kTransformDisabled;
        if (s == LookState::pressed || on)
            t = IconTransformType(t | kTransformSelected);
        // An icon that cannot be drawn leaves its place blank.
        (void)PlotIconID(&icon, kAlignAbsoluteCenter, t, c->contentResID);
    }
    if (c->title.empty())
        return;
    setTextColour(c);
    const SInt16 x = bevelTextLeft(c, right);
    drawFitted(c->title, x, baseline(in), SInt16(right - x - 2));
}

void drawScrollBar(ControlRef c)
{
    LookState s = CKState(c);
    // Values above 253 tell a state of the whole control and not a pressed part, so they are
    // passed on as 0.
    SInt16 pressed = (c->hilite >= 1 && c->hilite <= 253) ? c->hilite : 0;
    SBDraw(c->bounds, c->value, c->minimum, c->maximum, c->viewSize, s == LookState::pressed ? LookState::normal : s,
           pressed);
}

void drawSlider(ControlRef c)
{
    LookState s = CKState(c);
    eraseUnder(c, c->bounds);
    const Rect &b = c->bounds;
    SInt16 mid = SInt16((b.top + b.bottom) / 2);
    // The track is inset by 8, half the knob's width, so that the knob stays within the bounds at
    // both ends. thumbConstraint uses the same 8 for dragging, and the two must change together.
    Rect track{SInt16(mid - 2), SInt16(b.left + 8), SInt16(mid + 2), SInt16(b.right - 8)};
    LookRoundRect(track, 2, 0x00B0B0B0, 0x00D8D8D8, 0x00909090);
    // With equal or reversed limits the fraction is 0, which also avoids a division by zero. A
    // value of 50 between 0 and 200 on a track 100 wide puts the knob's centre 25 pixels from the
    // track's left end.
    double f = c->maximum > c->minimum ? double(c->value - c->minimum) / double(c->maximum - c->minimum) : 0;
    SInt16 x = SInt16(track.left + int((track.right - track.left) * f));
    Rect knob{SInt16(mid - 8), SInt16(x - 8), SInt16(mid + 8), SInt16(x + 8)};
    LookRadioButton(knob, 0, s == LookState::pressed ? LookState::pressed : s);
}

void drawLittleArrows(ControlRef c)
{
    eraseUnder(c, c->bounds);
    LookLittleArrows(c->bounds, CKState(c), c->hilite);
}

void drawProgress(ControlRef c)
{
    eraseUnder(c, c->bounds);
    double f = c->maximum > c->minimum ? double(c->value - c->minimum) / double(c->maximum - c->minimum) : 0;
    Rect r = c->bounds;
    // The bar keeps the theme's height, centred in taller bounds.
    if (r.bottom - r.top > 14) {
        r.top = SInt16((r.top + r.bottom - 14) / 2);
        r.bottom = SInt16(r.top + 14);
    }
    LookProgressBar(r, f, c->indeterminate, c->animPhase, CKState(c));
}

void drawStaticText(ControlRef c)
{
    eraseUnder(c, c->bounds);
    setTextColour(c);
    SInt16 just = (c->font.flags & kControlUseJustMask) ? c->font.just : SInt16(teFlushDefault);
    if (c->titleUtf8)
        TBDrawUtf8(c->title, c->bounds, just);
    else
        TBDraw(c->title, c->bounds, just, japaneseFont());
}

void drawEditText(ControlRef c, bool focused)
{
    LookState s = CKState(c);
    Rect outer = c->bounds;
    // The ground is repainted 4 pixels beyond the bounds on all sides, so that an earlier focus
    // ring around the field is wiped too. Whatever else lies within that margin is painted over.
    InsetRect(&outer, -4, -4);
    eraseUnder(c, outer);
    Rect field = c->bounds;
    LookFill(field, (s == LookState::disabled) ? 0x00F4F4F4 : 0x00FFFFFF);
    LookFieldFrame(field, s);
    if (focused && s == LookState::normal)
        LookFocusRing(field);
    setTextColour(c);
    // The edit record is told the font's script at each drawing, since the font may have changed
    // since the last one.
    c->edit.japanese = japaneseFont();
    EFDraw(c->edit, CKEditTextBox(c), s == LookState::normal, focused);
}

void drawListBox(ControlRef c, bool focused)
{
    LookState s = CKState(c);
    Rect outer = c->bounds;
    InsetRect(&outer, -4, -4);
    eraseUnder(c, outer);
    LookFieldFrame(c->bounds, s);
    if (focused && s == LookState::normal)
        LookFocusRing(c->bounds);
    if (c->list) {
        // The list has to know whether it is active before it draws, because that decides how its
        // selected cells look.
        LActivate(s == LookState::normal || s == LookState::pressed, c->list);
        RgnHandle all = NewRgn();
        RectRgn(all, &c->bounds);
        // LUpdate draws the cells that meet the region, so a region of the full bounds redraws all
        // that show. The region belongs to this function and is disposed of once the list has
        // drawn.
        LUpdate(all, c->list);
        DisposeRgn(all);
    }
}

void drawTabs(ControlRef c)
{
    LookState s = CKState(c);
    eraseUnder(c, c->bounds);
    LookTabPane(CKTabPane(c));
    int n = int(c->tabs.size());
    for (int i = 1; i <= n; i++) {
        Rect r = CKTabRect(c, i);
        bool selected = c->value == i;
        // CKState does not report a tab control as pressed, since its highlight names a single
        // tab; the pressed look is chosen here for that tab alone. Both changes start from the
        // normal state, so in an inactive or disabled control the tabs all keep the control's
        // state.
        LookState ts = s;
        if (s == LookState::normal && c->hilite == i)
            ts = LookState::pressed;
        if (!c->tabs[size_t(i - 1)].enabled && ts == LookState::normal)
            ts = LookState::disabled;
        LookTab(r, selected && s == LookState::normal, i == 1, i == n, ts);
        const std::string &name = c->tabs[size_t(i - 1)].name;
        LookForeColor(ts == LookState::disabled || ts == LookState::inactive             ? kLookDimText
                      : (selected && s == LookState::normal) || ts == LookState::pressed ? 0x00FFFFFF
                                                                                         : kLookText);
        Rect body = r;
        drawFitted(name, SInt16(r.left + std::max(6, (r.right - r.left - textWidth(name)) / 2)), baseline(body),
                   tabRoom(r));
    }
}

void drawGroupBox(ControlRef c)
{
    eraseUnder(c, c->bounds);
    Rect frame = groupBoxFrame(c);
    LookGroupBox(frame, c->procID != kControlGroupBoxSecondaryTextTitleProc);
    if (!c->title.empty()) {
        setTextColour(c);
        FontInfo fi;
        GetFontInfo(&fi);
        drawFitted(c->title, SInt16(c->bounds.left + 6), SInt16(c->bounds.top + fi.ascent), groupRoom(c));
    }
}

void drawClock(ControlRef c, bool focused)
{
    LookState s = CKState(c);
    Rect outer = c->bounds;
    InsetRect(&outer, -4, -4);
    eraseUnder(c, outer);
    LookFill(c->bounds, 0x00FFFFFF);
    LookFieldFrame(c->bounds, s);
    if (focused && s == LookState::normal)
        LookFocusRing(c->bounds);
    std::vector<ClockPart> fields = CFFields(c->procID);
    // The rectangles are built from the same list of fields, so one index serves both.
    std::vector<Rect> rects = CKClockFieldRects(c);
    SInt16 base = baseline(c->bounds);
    for (size_t i = 0; i < fields.size(); i++) {
        std::string t = CFText(c->date, fields[i]);
        bool marked = focused && s == LookState::normal && int(i) == c->clockField;
        if (marked)
            LookFill(Rect{SInt16(c->bounds.top + 2), rects[i].left, SInt16(c->bounds.bottom - 2), rects[i].right},
                     kLookSelection);
        setTextColour(c);
        MoveTo(rects[i].left, base);
        DrawText(t.data(), 0, SInt16(t.size()));
        if (i + 1 < fields.size()) {
            const char *sep = CFSeparator(c->procID);
            // The separator is drawn where the field's text left the pen, in the gap of one
            // character that CKClockFieldRects leaves after a field.
            DrawText(sep, 0, 1);
        }
    }
}

void drawKind(ControlRef c, bool focused)
{
    switch (c->kind) {
    case ControlKind::pushButton: drawButton(c); break;
    case ControlKind::checkBox: drawCheckOrRadio(c, false); break;
    case ControlKind::radioButton: drawCheckOrRadio(c, true); break;
    case ControlKind::popupButton: drawPopup(c); break;
    case ControlKind::bevelButton: drawBevel(c); break;
    case ControlKind::scrollBar: drawScrollBar(c); break;
    case ControlKind::slider: drawSlider(c); break;
    case ControlKind::littleArrows: drawLittleArrows(c); break;
    case ControlKind::chasingArrows:
        eraseUnder(c, c->bounds);
        LookChasingArrows(c->bounds, c->animPhase);
        break;
    case ControlKind::progressBar: drawProgress(c); break;
    case ControlKind::tabs: drawTabs(c); break;
    case ControlKind::separator:
        eraseUnder(c, c->bounds);
        LookSeparator(c->bounds);
        break;
    case ControlKind::groupBox: drawGroupBox(c); break;
    // Placards and window headers paint their bounds without an erase first, as does the scroll
    // bar above. A user pane's look is left wholly to its procedure, and without one nothing is
    // drawn.
    case ControlKind::placard: LookPlacard(c->bounds, CKState(c)); break;
    case ControlKind::windowHeader: LookWindowHeader(c->bounds); break;
    case ControlKind::clock: drawClock(c, focused); break;
    case ControlKind::userPane:
        if (c->paneDraw)
            c->paneDraw(c, 0);
        break;
    case ControlKind::editText: drawEditText(c, focused); break;
    case ControlKind::staticText: drawStaticText(c); break;
    case ControlKind::icon: {
        eraseUnder(c, c->bounds);
        IconTransformType t = IconTransformType(c->iconTransform);
        if (CKState(c) != LookState::normal && CKState(c) != LookState::pressed)
            t = IconTransformType(t | kTransformDisabled);
        // An icon that cannot be drawn leaves its place blank.
        (void)PlotIconID(&c->bounds, IconAlignmentType(c->iconAlignment), t, SInt16(c->value));
        break;
    }
    case ControlKind::picture: {
        eraseUnder(c, c->bounds);
        // The value holds the resource ID of the picture; when the resource cannot be found, the
        // erased ground is what remains.
        Handle h = GetResource(FOUR_CHAR_CODE("PICT"), SInt16(c->value));
        if (h)
            DrawPicture(reinterpret_cast<PicHandle>(h), &c->bounds);
        break;
    }
    case ControlKind::listBox: drawListBox(c, focused); break;
    case ControlKind::custom: break;
    }
}

bool isFocused(ControlRef c)
{
    WindowControls *wc = CRWindow(c->owner, false);
    // A control keeps its place as the focus while its window is in the background, but is drawn
    // as focused only when the window is highlighted.
    return wc && wc->focus == c && IsWindowHilited(c->owner);
}

// ---------------------------------------------------------------- hit testing

ControlPartCode hitKind(ControlRef c, Point pt)
{
    // A user pane is asked about points outside its bounds as well, because its own procedure
    // decides what counts as a hit.
    if (!PtInRect(pt, &c->bounds) && c->kind != ControlKind::userPane)
        return kControlNoPart;
    switch (c->kind) {
    case ControlKind::pushButton: return kControlButtonPart;
    case ControlKind::checkBox: return kControlCheckBoxPart;
    case ControlKind::radioButton: return kControlRadioButtonPart;
    case ControlKind::popupButton: return kControlMenuPart;
    case ControlKind::bevelButton:
        // With a menu, the last 16 pixels act as the menu part: for a right edge of 100 that is
        // from 84 on.
        if (c->menu && pt.h >= c->bounds.right - 16)
            return kControlMenuPart;
        return kControlButtonPart;
    case ControlKind::scrollBar:
        return SBPart(SBGeometry(c->bounds, c->value, c->minimum, c->maximum, c->viewSize), pt);
    case ControlKind::slider: return kControlIndicatorPart;
    case ControlKind::littleArrows:
        return pt.v < (c->bounds.top + c->bounds.bottom) / 2 ? kControlUpButtonPart : kControlDownButtonPart;
    case ControlKind::tabs: {
        // The tabs are as wide as their names in the control's own font, so
        // a click finds the tab drawn under it whatever font the port has.
        std::optional<CRPortScope> font;
        // The scope is optional because a control without an owner has no window port to switch
        // to; the current font is used then. Once made, it lasts through the search below and ends
        // at each return.
        if (c->owner)
            font.emplace(c);
        for (int i = 1; i <= int(c->tabs.size()); i++) {
            Rect r = CKTabRect(c, i);
            if (PtInRect(pt, &r))
                return c->tabs[size_t(i - 1)].enabled ? ControlPartCode(i) : ControlPartCode(kControlNoPart);
        }
        return kControlNoPart;
    }
    case ControlKind::editText: return kControlEditTextPart;
    case ControlKind::listBox: return kControlListBoxPart;
    case ControlKind::clock: {
        std::vector<Rect> rects = CKClockFieldRects(c);
        for (size_t i = 0; i < rects.size(); i++)
            if (pt.h < rects[i].right + 3 || i + 1 == rects.size())
                return CKClockPart(c, int(i));
        return kControlClockPart;
    }
    case ControlKind::icon: return kControlIconPart;
    case ControlKind::picture: return kControlPicturePart;
    case ControlKind::placard: return kControlButtonPart;
    case ControlKind::userPane:
        if (c->paneHitTest)
            return c->paneHitTest(c, pt);
        return kControlNoPart;
    default: return kControlNoPart;
    }
}

void thumbConstraint(ControlRef c, IndicatorDragConstraint *k)
{
    // On entry the top left corner of limitRect carries the point where the mouse went down, so it
    // has to be read before limitRect is overwritten.
    Point start{k->limitRect.top, k->limitRect.left};
    if (c->kind == ControlKind::slider) {
        Rect track{c->bounds.top, SInt16(c->bounds.left + 8), c->bounds.bottom, SInt16(c->bounds.right - 8)};
        k->limitRect = track;
        k->slopRect = c->bounds;
        InsetRect(&k->slopRect, -40, -40);
        k->axis = hAxisOnly;
        return;
    }
    ScrollBarGeometry g = SBGeometry(c->bounds, c->value, c->minimum, c->maximum, c->viewSize);
    // The grab point may move as far as the thumb can: its travel.
    if (g.vertical) {
        // How far below the thumb's top it was grabbed. With the grab at 105, the thumb at 100 and
        // the track at 20 this is 5, so the point may move from 25 to 25 + travel and the thumb
        // stays within its track.
        SInt16 above = SInt16(start.v - g.thumb.top);
        k->limitRect =
            Rect{SInt16(g.track.top + above), c->bounds.left, SInt16(g.track.top + above + g.travel), c->bounds.right};
        k->axis = vAxisOnly;
    } else {
        SInt16 before = SInt16(start.h - g.thumb.left);
        k->limitRect = Rect{c->bounds.top, SInt16(g.track.left + before), c->bounds.bottom,
                            SInt16(g.track.left + before + g.travel)};
        k->axis = hAxisOnly;
    }
    k->slopRect = c->bounds;
    // The slop is wider across the bar than along it: a vertical bar allows 64 pixels to either
    // side and 24 beyond its ends.
    InsetRect(&k->slopRect, g.vertical ? -64 : -24, g.vertical ? -24 : -64);
}

void bestRect(ControlRef c, ControlCalcSizeRec *r)
{
    FontInfo fi;
    GetFontInfo(&fi);
    SInt16 text = textWidth(c->title);
    r->baseLine = SInt16(-fi.descent);
    switch (c->kind) {
    case ControlKind::pushButton:
        // No button is suggested narrower than 69; a title 50 wide gives 78, which leaves it more
        // room than the 12 pixels buttonRoom takes off.
        r->width = std::max<SInt16>(69, SInt16(text + 28));
        r->height = 21;
        break;
    case ControlKind::checkBox:
    case ControlKind::radioButton:
        // The box with its margin of 1 and the gap of 5 take 20 pixels, so these 21 leave the
        // title one to spare and checkRoom does not cut it.
        r->width = SInt16(kCheckSize + 7 + text);
        r->height = 18;
        break;
    case ControlKind::staticText:
        r->width = c->titleUtf8 ? TBNaturalWidthUtf8(c->title) : TBNaturalWidth(c->title, japaneseFont());
        // The height is that of the text wrapped at the present width of the bounds, not at the
        // natural width suggested above.
        r->height = c->titleUtf8 ? TBHeightUtf8(c->title, SInt16(c->bounds.right - c->bounds.left))
                                 : TBHeight(c->title, SInt16(c->bounds.right - c->bounds.left), japaneseFont());
        break;
    case ControlKind::scrollBar:
        r->width = 15;
        r->height = 15;
        break;
    case ControlKind::progressBar:
        r->width = SInt16(c->bounds.right - c->bounds.left);
        r->height = 14;
        break;
    default: r->width = SInt16(c->bounds.right - c->bounds.left); r->height = SInt16(c->bounds.bottom - c->bounds.top);
    }
}

}  // namespace

// Tests the three older groups of 16 IDs by range first, then finds the others by their ID with
// the low four bits dropped, so that the variants of a kind share one case. On an unknown ID it
// returns false and leaves *kind unwritten.
bool CKKindForProcID(SInt16 procID, ControlKind *kind)
{
    SInt16 base = SInt16(procID & ~0x0F);
    ControlKind k;
    if (procID >= 0 && procID < 16) {
        // The mask drops the bit of value 8, so an ID with 8 added names the same kind.
        switch (procID & 0x07) {
        case pushButProc: k = ControlKind::pushButton; break;
        case checkBoxProc: k = ControlKind::checkBox; break;
        case radioButProc: k = ControlKind::radioButton; break;
        default: return false;
        }
    } else if (procID >= scrollBarProc && procID < scrollBarProc + 16) {
        k = ControlKind::scrollBar;
    } else if (procID >= popupMenuProc && procID < popupMenuProc + 16) {
        k = ControlKind::popupButton;
    } else {
        switch (base) {
        case kControlBevelButtonSmallBevelProc: k = ControlKind::bevelButton; break;
        case kControlSliderProc: k = ControlKind::slider; break;
        // A triangle has no kind of its own and is handled as a check box; in the same way an
        // image well becomes a placard and a radio group a user pane.
        case kControlTriangleProc: k = ControlKind::checkBox; break;
        case kControlProgressBarProc: k = ControlKind::progressBar; break;
        case kControlLittleArrowsProc: k = ControlKind::littleArrows; break;
        case kControlChasingArrowsProc: k = ControlKind::chasingArrows; break;
        case kControlTabLargeProc: k = ControlKind::tabs; break;
        case kControlSeparatorLineProc: k = ControlKind::separator; break;
        case kControlGroupBoxTextTitleProc: k = ControlKind::groupBox; break;
        case kControlImageWellProc:
        case kControlPlacardProc: k = ControlKind::placard; break;
        case kControlClockTimeProc: k = ControlKind::clock; break;
        case kControlUserPaneProc: k = ControlKind::userPane; break;
        case kControlEditTextProc: k = ControlKind::editText; break;
        case kControlStaticTextProc: k = ControlKind::staticText; break;
        case kControlPictureProc: k = ControlKind::picture; break;
        case kControlIconProc: k = ControlKind::icon; break;
        case kControlWindowHeaderProc: k = ControlKind::windowHeader; break;
        case kControlListBoxProc: k = ControlKind::listBox; break;
        case kControlPushButtonProc:
            // These IDs differ only in the low bits that base has lost, so the full ID decides. An
            // ID of this group that is not listed counts as a push button.
            k = procID == kControlPushButtonProc                                               ? ControlKind::pushButton
                : (procID == kControlCheckBoxProc || procID == kControlCheckBoxAutoToggleProc) ? ControlKind::checkBox
                : (procID == kControlRadioButtonProc || procID == kControlRadioButtonAutoToggleProc)
                    ? ControlKind::radioButton
                    : ControlKind::pushButton;
            break;
        case kControlScrollBarProc: k = ControlKind::scrollBar; break;
        case kControlPopupButtonProc: k = ControlKind::popupButton; break;
        case kControlRadioGroupProc: k = ControlKind::userPane; break;
        default: return false;
        }
    }
    *kind = k;
    return true;
}

namespace {

// The colour `colour` as the containers from the outermost down to `p`
// shade it: each group box and tab pane darkens it a little.  Recursive, so
// that a redraw allocates nothing here (containers nest a few levels deep).
UInt32 shadedBy(ControlRef p, UInt32 colour)
{
    if (!p)
        return colour;
    colour = shadedBy(p->parent, colour);
    if (p->kind == ControlKind::groupBox)
        return RasterMix(colour, 0, p->procID == kControlGroupBoxSecondaryTextTitleProc ? 8 : 14);
    if (p->kind == ControlKind::tabs)
        return RasterMix(colour, 0, 14);
    return colour;
}

}  // namespace

UInt32 CKBackground(ControlRef c)
{
    RGBColor bk;
    GetBackColor(&bk);
    // Shading starts at the parent, so a group box or tab control does not darken the ground it is
    // itself drawn on.
    return shadedBy(c->parent, toPixel(bk));
}

LookState CKState(ControlRef c)
{
    UInt8 h = CREffectiveHilite(c);
    // An unhighlighted window makes its controls inactive, but one that is disabled stays so. The
    // test comes before the one for a pressed part, so nothing looks pressed in a background
    // window.
    if (h == kControlInactivePart || !IsWindowHilited(c->owner))
        return h == kControlDisabledPart ? LookState::disabled : LookState::inactive;
    if (h == kControlDisabledPart)
        return LookState::disabled;
    // The highlight of these three kinds names one part of the control, so they stay normal as a
    // whole, and their drawing reads the highlight itself.
    if (h != 0 && c->kind != ControlKind::scrollBar && c->kind != ControlKind::tabs &&
        c->kind != ControlKind::littleArrows)
        return LookState::pressed;
    return LookState::normal;
}

Rect CKTabRect(ControlRef c, int index)
{
    int n = int(c->tabs.size());
    std::vector<SInt16> widths;
    int total = 0;
    for (const TabEntry &t : c->tabs) {
        widths.push_back(SInt16(textWidth(t.name) + 24));
        total += widths.back();
    }
    // Centres the row of tabs: names 40 and 60 wide make tabs of 64 and 84, and in a control 300
    // wide the row of 148 starts 76 pixels in. A row wider than the control starts at its left
    // edge and runs out on the right.
    int x = c->bounds.left + std::max(0, (c->bounds.right - c->bounds.left - total) / 2);
    for (int i = 1; i <= n; i++) {
        Rect r{c->bounds.top, SInt16(x), SInt16(c->bounds.top + tabHeight(c)), SInt16(x + widths[size_t(i - 1)])};
        if (i == index)
            return r;
        x += widths[size_t(i - 1)];
    }
    // An index that names no tab gives an empty rectangle, which no point can hit.
    return Rect{0, 0, 0, 0};
}

std::vector<Rect> CKClockFieldRects(ControlRef c)
{
    std::vector<Rect> out;
    // Moves along as the pen does in drawClock: 4 pixels in, then each field's text and one
    // separator after it. A change to either has to be made in both, or clicks and the focus mark
    // miss the digits.
    SInt16 x = SInt16(c->bounds.left + 4);
    SInt16 sep = TextWidth(CFSeparator(c->procID), 0, 1);
    for (ClockPart p : CFFields(c->procID)) {
        SInt16 w = textWidth(CFText(c->date, p));
        out.push_back(Rect{c->bounds.top, x, c->bounds.bottom, SInt16(x + w)});
        x = SInt16(x + w + sep);
    }
    return out;
}

ControlPartCode CKClockPart(ControlRef c, int field)
{
    std::vector<ClockPart> fields = CFFields(c->procID);
    if (field < 0 || field >= int(fields.size()))
        return kControlClockPart;
    // Two fields share each part code: year with second, month with minute, day with hour. The
    // code names a field only together with the clock's procedure ID.
    switch (fields[size_t(field)]) {
    case ClockPart::year:
    case ClockPart::second: return kControlClockSecondYearPart;
    case ClockPart::month:
    case ClockPart::minute: return kControlClockMinuteMonthPart;
    default: return kControlClockHourDayPart;
    }
}

Rect CKTabPane(ControlRef c)
{
    Rect r = c->bounds;
    // The pane begins half a tab's height down, so the tabs stand across its top edge.
    r.top = SInt16(r.top + tabHeight(c) / 2);
    return r;
}

Rect CKEditTextBox(ControlRef c)
{
    Rect r = c->bounds;
    InsetRect(&r, 3, 1);
    return r;
}

Rect CKListBoxListRect(ControlRef c)
{
    Rect r = c->bounds;
    return r;
}

Rect CKPopupBody(ControlRef c)
{
    Rect r = c->bounds;
    if (c->titleWidth > 0)
        r.left = SInt16(std::min<int>(r.right - 30, r.left + c->titleWidth + 6));
    // The body is at most 21 high and is centred in taller bounds: from 0 to 31 it stands from 5
    // to 26. Lower bounds are used as they are.
    if (r.bottom - r.top > 21) {
        r.top = SInt16((r.top + r.bottom - 21) / 2);
        r.bottom = SInt16(r.top + 21);
    }
    return r;
}

// What param means depends on the message: a packed point, a region handle, or a pointer to a
// record that is read or filled in. The variant is not used, as the kind in the record already
// tells what to do. Messages that need no work answer 0, and unknown ones errMessageNotSupported.
SInt32 StandardControlDef(SInt16, ControlRef c, ControlDefProcMessage message, std::intptr_t param)
{
    switch (message) {
    case drawCntl: drawKind(c, isFocused(c)); return 0;
    case testCntl: {
        // The vertical coordinate is in the upper 16 bits and the horizontal one in the lower; the
        // casts bring back the sign, so a low word of 0xFFFE is -2.
        Point pt{SInt16(param >> 16), SInt16(param & 0xFFFF)};
        return hitKind(c, pt);
    }
    case calcCRgns:
    case calcCntlRgn:
    case calcThumbRgn: {
        // For calcCRgns the top bit of param asks for the thumb's region instead of the control's.
        // It is cleared here to get the handle back, and since it is the sign bit, the next line
        // finds it with param < 0.
        auto rgn = reinterpret_cast<RgnHandle>(param & ~(std::intptr_t(1) << (sizeof(std::intptr_t) * 8 - 1)));
        bool thumb = message == calcThumbRgn || (message == calcCRgns && param < 0);
        if (thumb && (c->kind == ControlKind::scrollBar)) {
            ScrollBarGeometry g = SBGeometry(c->bounds, c->value, c->minimum, c->maximum, c->viewSize);
            RectRgn(rgn, &g.thumb);
        } else {
            RectRgn(rgn, &c->bounds);
        }
        return 0;
    }
    case thumbCntl:
        if (c->kind != ControlKind::scrollBar && c->kind != ControlKind::slider)
            return errMessageNotSupported;
        thumbConstraint(c, reinterpret_cast<IndicatorDragConstraint *>(param));
        return 0;
    case posCntl: {
        // The thumb was dragged by (v << 16 | h) pixels: the value follows.
        if (c->kind != ControlKind::scrollBar && c->kind != ControlKind::slider)
            return 0;
        SInt16 dv = SInt16(param >> 16), dh = SInt16(param & 0xFFFF);
        ScrollBarGeometry g = SBGeometry(c->bounds, c->value, c->minimum, c->maximum, c->viewSize);
        // The thumb's present offset in the track; the drag is added to it and the sum turned into
        // a value. A thumb at 30 dragged by 12 takes the value that belongs to offset 42. No
        // drawing is done here.
        SInt32 at = g.vertical ? g.thumb.top - g.track.top : g.thumb.left - g.track.left;
        c->value = SBValueForOffset(g, at + (g.vertical ? dv : dh), c->minimum, c->maximum);
        return 0;
    }
    case kControlMsgCalcBestRect: bestRect(c, reinterpret_cast<ControlCalcSizeRec *>(param)); return 0;
    case kControlMsgTestNewMsgSupport: return kControlSupportsNewMessages;
    case kControlMsgGetFeatures: return 0x0F;
    case kControlMsgIdle:
        if (c->kind == ControlKind::userPane && c->paneIdle)
            c->paneIdle(c);
        return 0;
    case initCntl:
    case dispCntl:
    case dragCntl:
    case autoTrack: return 0;
    default: return errMessageNotSupported;
    }
}

// ---------------------------------------------------------------- texts that do not fit

namespace {

// The words of a static text (Roman text breaks only at blanks) and its
// lines, against its box.
void staticTextCuts(ControlRef c, std::vector<ControlTextCut> *out)
{
    const Rect &b = c->bounds;
    const SInt16 width = SInt16(b.right - b.left), height = SInt16(b.bottom - b.top);
    const bool japanese = japaneseFont();
    // Only Roman text is searched word by word; a UTF-8 title or a Japanese font gets just the
    // check of the total height below.
    if (!c->titleUtf8 && !japanese) {
        size_t start = 0;
        while (start < c->title.size()) {
            size_t end = c->title.find_first_of(" \r\n", start);
            if (end == std::string::npos)
                end = c->title.size();
            const std::string word = c->title.substr(start, end - start);
            const SInt16 w = textWidth(word);
            if (w > width)
                out->push_back({word, w, width});
            // Steps over the blank; after the last word this passes the end and stops the loop.
            // Two blanks in a row yield an empty word, which has width 0.
            start = end + 1;
        }
    }
    const SInt16 needed = c->titleUtf8 ? TBHeightUtf8(c->title, width) : TBHeight(c->title, width, japanese);
    // The two numbers of this entry are heights, whereas those of the words above are widths.
    if (!c->title.empty() && needed > height)
        out->push_back({c->title, needed, height});
}

}  // namespace

// Measures with the room helpers that drawing uses and in the control's own font, so the entries
// match the texts that drawing shortens; a static text is instead held against its box. Without a
// control or an owner there is no port to measure in, and the list is empty.
std::vector<ControlTextCut> ControlTextsCut(ControlRef c)
{
    std::vector<ControlTextCut> out;
    if (!c || !c->owner)
        return out;
    CRPortScope scope(c);
    auto check = [&](const std::string &text, SInt16 room) {
        const SInt16 w = textWidth(text);
        // A text that fills its room exactly still fits, the same rule as in drawFitted.
        if (!text.empty() && w > room)
            out.push_back({text, w, room});
    };
    switch (c->kind) {
    case ControlKind::pushButton: check(c->title, buttonRoom(c)); break;
    case ControlKind::checkBox:
    case ControlKind::radioButton: check(c->title, checkRoom(c)); break;
    case ControlKind::groupBox: check(c->title, groupRoom(c)); break;
    case ControlKind::bevelButton: {
        const SInt16 right = bevelRight(c);
        check(c->title, SInt16(right - bevelTextLeft(c, right) - 2));
        break;
    }
    case ControlKind::popupButton:
        // A popup with no title width does not draw its title, so nothing of it can be cut.
        if (c->titleWidth > 0)
            check(c->title, popupTitleRoom(c));
        // The item it shows (a popup of an arrow alone shows none).
        if (c->menu && popupItemRoom(c) > 0)
            check(menuItemText(c->menu, SInt16(c->value)), popupItemRoom(c));
        break;
    case ControlKind::tabs:
        for (int i = 1; i <= int(c->tabs.size()); i++)
            check(c->tabs[size_t(i - 1)].name, tabRoom(CKTabRect(c, i)));
        break;
    case ControlKind::staticText: staticTextCuts(c, &out); break;
    default: break;
    }
    return out;
}

SInt16 ControlPopupShortfall(ControlRef c)
{
    if (!c || !c->owner || c->kind != ControlKind::popupButton || !c->menu)
        return 0;
    CRPortScope scope(c);
    // Only an item that can be chosen is ever shown: not a heading
    // (disabled) nor a line.
    SInt16 widest = 0;
    for (SInt16 i = 1; i <= CountMenuItems(c->menu); i++) {
        const std::string text = menuItemText(c->menu, i);
        if (IsMenuItemEnabled(c->menu, MenuItemIndex(i)) && text != "-")
            widest = std::max(widest, textWidth(text));
    }
    // The pixels the body lacks for its widest item: 120 against a room of 100 gives 20, and 0
    // comes back when the items fit.
    return SInt16(std::max(0, widest - popupItemRoom(c)));
}
