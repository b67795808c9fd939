// The menu bar and open menus on the screen.
#include "platform/menus/menu_drawing.h"

#include <algorithm>
#include <cstring>

#include "platform/menus/menu_glyphs.h"
#include "platform/menus/menu_icons.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/screen.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/windows/raster.h"
#include "platform/windows/windows.h"

namespace {

constexpr SInt16 kStandardFontSize = 13;
constexpr int kTitlePadding = 10;
constexpr int kFirstTitleLeft = 12;
constexpr int kRowPaddingV = 4;
constexpr int kSeparatorHeight = 10;
constexpr int kMarkColumn = 22;
constexpr int kIconColumn = 22;
constexpr int kShortcutGap = 24;
constexpr int kArrowColumn = 16;
constexpr int kRightPadding = 12;
constexpr int kMenuRadius = 5;
constexpr int kShadowReach = 18;

const UInt32 kSelectTop = RasterRGB(92, 146, 244);
const UInt32 kSelectBottom = RasterRGB(38, 98, 226);

struct DrawState {
    bool started = false;
    MenuRef hilited = nullptr;
    std::vector<OpenMenu> open;
};

DrawState &ds()
{
    static DrawState s;
    return s;
}

// Saves and restores the screen port's text and colour state around our
// drawing, and makes it current.
class ScreenTextScope {
public:
    ScreenTextScope()
    {
        GetPort(&savedPort_);
        SetPort(QDScreenPort());
        CGrafPtr p = QDScreenPort();
        font_ = GetPortTextFont(p);
        size_ = GetPortTextSize(p);
        face_ = GetPortTextFace(p);
        mode_ = GetPortTextMode(p);
        GetForeColor(&fore_);
        TextMode(srcOr);
    }
    ~ScreenTextScope()
    {
        TextFont(font_);
        TextSize(size_);
        TextFace(face_);
        TextMode(mode_);
        RGBForeColor(&fore_);
        SetPort(savedPort_);
    }

private:
    GrafPtr savedPort_;
    SInt16 font_, size_, mode_;
    Style face_;
    RGBColor fore_;
};

// The menu's font, or an item's own (itemFont non-zero).
void useMenuFont(MenuRef menu, Style face, SInt16 itemFont = 0)
{
    SInt16 font = itemFont ? itemFont : menu ? menu->fontID : 0;
    SInt16 size = (menu && menu->fontSize) ? SInt16(menu->fontSize) : kStandardFontSize;
    TextFont(font);
    TextSize(size);
    TextFace(face);
}

void ink(UInt32 color)
{
    RGBColor c{UInt16(((color >> 16) & 0xFF) * 257), UInt16(((color >> 8) & 0xFF) * 257), UInt16((color & 0xFF) * 257)};
    RGBForeColor(&c);
}

RasterCanvas screenCanvas(const Rect &clip)
{
    PixMapHandle pm = QDScreenPixMap();
    Rect b = (*pm)->bounds;
    return RasterMakeCanvas(reinterpret_cast<UInt32 *>((*pm)->baseAddr), (*pm)->rowBytes / 4, b, clip);
}

int baselineIn(const Rect &r)
{
    FontInfo fi;
    GetFontInfo(&fi);
    return r.top + (r.bottom - r.top + fi.ascent - fi.descent) / 2;
}

bool isSeparator(const MenuRow &row)
{
    if (!row.menu)
        return true;
    MenuItemRecord *it = MMItem(row.menu, row.item);
    return !it || it->separator;
}

// What the shortcut column shows for an item.
struct Shortcut {
    bool any = false;
    EventModifiers modifiers = 0;
    SInt16 glyph = 0;
    UInt8 ch = 0;
};

Shortcut shortcutOf(const MenuItemRecord &it)
{
    Shortcut s;
    if (it.submenu != 0 || it.keyChar == hMenuCmd)
        return s;
    if (it.keyChar == 0 && it.glyph == 0)
        return s;
    s.any = true;
    if (it.modifiers & kMenuControlModifier)
        s.modifiers |= controlKey;
    if (it.modifiers & kMenuOptionModifier)
        s.modifiers |= optionKey;
    if (it.modifiers & kMenuShiftModifier)
        s.modifiers |= shiftKey;
    if (!(it.modifiers & kMenuNoCommandModifier))
        s.modifiers |= cmdKey;
    s.glyph = it.glyph;
    if (s.glyph == 0 && it.keyChar == 0x08)
        s.glyph = kMenuDeleteLeftGlyph;
    s.ch = it.keyChar;
    if (s.ch >= 'a' && s.ch <= 'z')
        s.ch = UInt8(s.ch - 32);
    return s;
}

int modifierCount(EventModifiers m)
{
    int n = 0;
    for (EventModifiers bit : {controlKey, optionKey, shiftKey, cmdKey})
        if (m & bit)
            n++;
    return n;
}

// The width of the key part (without the modifiers) in the current font.
int keyWidth(const Shortcut &s)
{
    if (s.glyph) {
        const std::string t = MGKeyGlyphText(s.glyph);
        if (!t.empty())
            return TextWidth(t.data(), 0, SInt16(t.size()));
        return kMenuGlyphWidth;
    }
    return CharWidth(s.ch);
}

void paintBar(const RasterCanvas &c)
{
    Rect bar = MDBarRect();
    RasterFillGradient(c, bar, RasterRGB(252, 252, 252), RasterRGB(226, 226, 226));
    RasterHLine(c, bar.left, bar.right, SInt16(bar.bottom - 1), RasterRGB(150, 150, 150));
    const auto &menus = MMBarMenus();
    for (std::size_t i = 0; i < menus.size(); i++) {
        MenuRef m = menus[i];
        Rect tr = MDTitleRect(int(i));
        bool lit = ds().hilited == m;
        if (lit)
            RasterFillGradient(c, Rect{tr.top, tr.left, SInt16(tr.bottom - 1), tr.right}, kSelectTop, kSelectBottom);
        Str255 title;
        MMBarTitle(m, title);
        TextFont(systemFont);
        TextSize(kStandardFontSize);
        TextFace(m == MMApplicationMenu() ? bold : normal);
        ink(lit ? RasterRGB(255, 255, 255) : (m->enabled ? RasterRGB(0, 0, 0) : RasterRGB(150, 150, 150)));
        MoveTo(SInt16(tr.left + kTitlePadding), SInt16(baselineIn(tr)));
        DrawString(title);
    }
}

void paintRow(const RasterCanvas &c, const OpenMenu &m, int index, bool anyIcon, int keyColumn)
{
    const MenuRow &row = m.rows[std::size_t(index)];
    const Rect &r = m.rowRects[std::size_t(index)];
    if (isSeparator(row)) {
        SInt16 mid = SInt16((r.top + r.bottom) / 2);
        RasterHLine(c, SInt16(r.left + 1), SInt16(r.right - 1), mid, RasterRGB(222, 222, 222));
        return;
    }
    const MenuItemRecord &it = *MMItem(row.menu, row.item);
    bool enabled = MDRowEnabled(row);
    bool selected = index == m.selected && enabled;
    if (selected)
        RasterFillGradient(c, r, kSelectTop, kSelectBottom);
    UInt32 color = selected ? RasterRGB(255, 255, 255) : (enabled ? RasterRGB(16, 16, 16) : RasterRGB(158, 158, 158));
    int rowHeight = r.bottom - r.top;
    // Mark.
    if (it.mark == checkMark) {
        MGPaintCheck(c, r.left + 7, r.top + (rowHeight - 12) / 2, color);
    } else if (it.mark == diamondMark) {
        int cx = r.left + 12, cy = r.top + rowHeight / 2;
        for (int d = 0; d < 4; d++)
            RasterHLine(c, SInt16(cx - 3 + d), SInt16(cx + 4 - d), SInt16(cy - 3 + d), color),
                RasterHLine(c, SInt16(cx - 3 + d), SInt16(cx + 4 - d), SInt16(cy + 3 - d), color);
    } else if (it.mark != 0) {
        useMenuFont(m.menu, normal);
        ink(color);
        MoveTo(SInt16(r.left + 7), SInt16(baselineIn(r)));
        DrawChar(it.mark);
    }
    int left = r.left + kMarkColumn;
    // Icon.
    if (anyIcon) {
        IconImage image;
        if (MIItemImage(it, image)) {
            Rect cell{SInt16(r.top + (rowHeight - 16) / 2), SInt16(left), SInt16(r.top + (rowHeight - 16) / 2 + 16),
                      SInt16(left + 16)};
            MIPaintImage(c, image, cell, enabled ? 255 : 110);
        }
        left += kIconColumn;
    }
    // Text.
    useMenuFont(row.menu, it.style, it.fontID);
    ink(color);
    MoveTo(SInt16(left), SInt16(baselineIn(r)));
    DrawString(it.text);
    // Submenu arrow or shortcut.
    if (it.submenu != 0) {
        MGPaintSubmenuArrow(c, r.right - kRightPadding - 5, r.top + (rowHeight - 10) / 2, color);
        return;
    }
    Shortcut s = shortcutOf(it);
    if (!s.any)
        return;
    useMenuFont(row.menu, normal);
    int keyLeft = r.right - kRightPadding - keyColumn;
    int glyphTop = r.top + (rowHeight - 12) / 2;
    if (s.glyph) {
        const std::string t = MGKeyGlyphText(s.glyph);
        if (!t.empty()) {
            MoveTo(SInt16(keyLeft), SInt16(baselineIn(r)));
            DrawText(t.data(), 0, SInt16(t.size()));
        } else {
            MGPaintKeyGlyph(c, keyLeft, glyphTop, s.glyph, color);
        }
    } else {
        MoveTo(SInt16(keyLeft), SInt16(baselineIn(r)));
        DrawChar(s.ch);
    }
    int h = keyLeft - 2;
    for (EventModifiers bit : {cmdKey, shiftKey, optionKey, controlKey}) {
        if (!(s.modifiers & bit))
            continue;
        h -= kMenuGlyphWidth;
        MGPaintModifier(c, h, glyphTop, bit, color);
    }
}

// Columns shared by the rows of a menu.
void columns(const OpenMenu &m, bool *anyIcon, int *keyColumn)
{
    *anyIcon = false;
    *keyColumn = 0;
    for (const MenuRow &row : m.rows) {
        if (isSeparator(row))
            continue;
        const MenuItemRecord &it = *MMItem(row.menu, row.item);
        if (it.iconNumber != 0 || it.iconType != kMenuNoIcon)
            *anyIcon = true;
        Shortcut s = shortcutOf(it);
        if (s.any) {
            useMenuFont(row.menu, normal);
            *keyColumn = std::max(*keyColumn, keyWidth(s));
        }
    }
}

void paintMenu(const RasterCanvas &c, const OpenMenu &m, bool fromBar)
{
    RasterShadow(c, m.frame, 14, 5, 80);
    RasterFillRoundRect(c, m.frame, kMenuRadius, RasterRGB(255, 255, 255), RasterRGB(249, 249, 249));
    RasterFrameRoundRect(c, m.frame, kMenuRadius, RasterRGB(150, 150, 150), 170);
    if (fromBar) {
        // Square at the top, where the menu hangs from the bar.
        Rect top{m.frame.top, m.frame.left, SInt16(m.frame.top + kMenuRadius + 1), m.frame.right};
        RasterFillRect(c, top, RasterRGB(255, 255, 255));
        RasterVLine(c, m.frame.left, top.top, top.bottom, RasterRGB(150, 150, 150), 170);
        RasterVLine(c, SInt16(m.frame.right - 1), top.top, top.bottom, RasterRGB(150, 150, 150), 170);
    }
    bool anyIcon;
    int keyColumn;
    columns(m, &anyIcon, &keyColumn);
    for (std::size_t i = 0; i < m.rows.size(); i++) {
        Rect sect;
        if (SectRect(&m.rowRects[i], &c.clip, &sect))
            paintRow(c, m, int(i), anyIcon, keyColumn);
    }
}

void overlay(const Rect *area)
{
    ScreenTextScope scope;
    RasterCanvas c = screenCanvas(*area);
    Rect bar = MDBarRect(), sect;
    if (SectRect(&bar, area, &sect))
        paintBar(c);
    auto &open = ds().open;
    for (std::size_t level = 0; level < open.size(); level++) {
        Rect reach = open[level].frame;
        InsetRect(&reach, -kShadowReach, -kShadowReach);
        if (SectRect(&reach, area, &sect))
            paintMenu(c, open[level], level == 0 && ds().hilited == open[level].menu);
    }
}

void damageMenu(const OpenMenu &m)
{
    Rect r = m.frame;
    InsetRect(&r, -kShadowReach, -kShadowReach);
    WMInvalidateScreenRect(&r);
}

}  // namespace

void MDStart()
{
    if (ds().started)
        return;
    ds().started = true;
    WMSetScreenOverlay(overlay);
}

void MDRestart()
{
    ds().started = false;
    MDStart();
}

void MDBarChanged()
{
    MDStart();
    Rect bar = MDBarRect();
    WMInvalidateScreenRect(&bar);
}

void MDMenuDisposed(MenuRef menu)
{
    DrawState &s = ds();
    if (s.hilited == menu)
        s.hilited = nullptr;
    for (std::size_t i = 0; i < s.open.size(); i++)
        if (s.open[i].menu == menu) {
            MDCloseFrom(i);
            break;
        }
}

Rect MDBarRect()
{
    Rect s;
    QDScreenBounds(&s);
    return Rect{s.top, s.left, SInt16(s.top + GetMBarHeight()), s.right};
}

Rect MDTitleRect(int index)
{
    ScreenTextScope scope;
    const auto &menus = MMBarMenus();
    Rect bar = MDBarRect();
    int left = kFirstTitleLeft;
    for (int i = 0; i < int(menus.size()); i++) {
        Str255 title;
        MMBarTitle(menus[std::size_t(i)], title);
        TextFont(systemFont);
        TextSize(kStandardFontSize);
        TextFace(menus[std::size_t(i)] == MMApplicationMenu() ? bold : normal);
        int width = StringWidth(title) + 2 * kTitlePadding;
        if (i == index)
            return Rect{bar.top, SInt16(left), bar.bottom, SInt16(left + width)};
        left += width;
    }
    return Rect{0, 0, 0, 0};
}

int MDTitleAt(Point where)
{
    Rect bar = MDBarRect();
    if (!PtInRect(where, &bar))
        return -1;
    for (int i = 0; i < int(MMBarMenus().size()); i++) {
        Rect r = MDTitleRect(i);
        if (PtInRect(where, &r))
            return i;
    }
    return -1;
}

void MDSetHilited(MenuRef menu)
{
    if (ds().hilited == menu)
        return;
    ds().hilited = menu;
    MDBarChanged();
}

MenuRef MDHilited() { return ds().hilited; }

OpenMenu MDLayout(MenuRef menu, Point topLeft)
{
    ScreenTextScope scope;
    OpenMenu m;
    m.menu = menu;
    m.rows = MMRowsOf(menu);
    bool anyIcon;
    int keyColumn;
    columns(m, &anyIcon, &keyColumn);
    int textWidth = 0, shortcutWidth = 0;
    bool anySubmenu = false;
    int rowHeight = 19;
    for (const MenuRow &row : m.rows) {
        if (isSeparator(row))
            continue;
        const MenuItemRecord &it = *MMItem(row.menu, row.item);
        useMenuFont(row.menu, it.style, it.fontID);
        FontInfo fi;
        GetFontInfo(&fi);
        rowHeight = std::max(rowHeight, fi.ascent + fi.descent + 5);
        textWidth = std::max<int>(textWidth, StringWidth(it.text));
        if (it.submenu != 0)
            anySubmenu = true;
        Shortcut s = shortcutOf(it);
        if (s.any)
            shortcutWidth = std::max(shortcutWidth, keyColumn + 2 + kMenuGlyphWidth * modifierCount(s.modifiers));
    }
    int width = kMarkColumn + (anyIcon ? kIconColumn : 0) + textWidth + kRightPadding;
    if (shortcutWidth > 0)
        width += kShortcutGap + shortcutWidth;
    if (anySubmenu)
        width += kArrowColumn;
    width = std::max(width, 120);
    int height = 2 * kRowPaddingV;
    for (const MenuRow &row : m.rows)
        height += isSeparator(row) ? kSeparatorHeight : rowHeight;
    Rect screen;
    QDScreenBounds(&screen);
    Rect frame{topLeft.v, topLeft.h, SInt16(topLeft.v + height), SInt16(topLeft.h + width)};
    // Keep it on the screen below the menu bar.
    if (frame.right > screen.right - 2)
        OffsetRect(&frame, SInt16(screen.right - 2 - frame.right), 0);
    if (frame.left < screen.left)
        OffsetRect(&frame, SInt16(screen.left - frame.left), 0);
    if (frame.bottom > screen.bottom - 2)
        OffsetRect(&frame, 0, SInt16(screen.bottom - 2 - frame.bottom));
    if (frame.top < GetMBarHeight())
        OffsetRect(&frame, 0, SInt16(GetMBarHeight() - frame.top));
    m.frame = frame;
    int v = frame.top + kRowPaddingV;
    for (const MenuRow &row : m.rows) {
        int h = isSeparator(row) ? kSeparatorHeight : rowHeight;
        m.rowRects.push_back(Rect{SInt16(v), frame.left, SInt16(v + h), frame.right});
        v += h;
    }
    return m;
}

int MDRowOffset(const OpenMenu &m, int rowIndex)
{
    if (rowIndex < 0 || std::size_t(rowIndex) >= m.rowRects.size())
        return kRowPaddingV;
    return m.rowRects[std::size_t(rowIndex)].top - m.frame.top;
}

std::vector<OpenMenu> &MDOpenMenus() { return ds().open; }

void MDPush(const OpenMenu &m)
{
    MDStart();
    ds().open.push_back(m);
    damageMenu(m);
}

void MDCloseFrom(std::size_t level)
{
    auto &open = ds().open;
    while (open.size() > level) {
        damageMenu(open.back());
        open.pop_back();
    }
}

void MDSelect(std::size_t level, int row)
{
    auto &open = ds().open;
    if (level >= open.size() || open[level].selected == row)
        return;
    OpenMenu &m = open[level];
    if (m.selected >= 0 && std::size_t(m.selected) < m.rowRects.size())
        WMInvalidateScreenRect(&m.rowRects[std::size_t(m.selected)]);
    m.selected = row;
    if (row >= 0 && std::size_t(row) < m.rowRects.size())
        WMInvalidateScreenRect(&m.rowRects[std::size_t(row)]);
}

bool MDRowEnabled(const MenuRow &row)
{
    if (isSeparator(row))
        return false;
    const MenuItemRecord *it = MMItem(row.menu, row.item);
    return it && it->enabled && row.menu->enabled;
}
