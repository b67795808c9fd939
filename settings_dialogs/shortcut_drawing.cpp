#include "settings_dialogs/shortcut_drawing.h"

#include <cstring>

#include "platform/menus/menus.h"
#include "platform/quickdraw/quickdraw.h"
#include "store/key_table.h"

namespace {

// The modifier bits, right to left, with the byte "Charcoal" draws as their
// symbol.
struct ModSym {
    SInt32 bit;
    char symbol;
};
constexpr ModSym kModSym[] = {{kGblKeyCmd, 17}, {kGblKeyShf, 5}, {kGblKeyOpt, 7}, {kGblKeyCtl, 6}};

}  // namespace

void DlgPrrLstDrwEmt_glyph(SInt32 glyph, Str255 name)
{
    name[0] = 0;
    Str255 key;
    GetMenuKeyGlyphName(SInt16(glyph), key);
    if (!key[0] || key[0] > 253)
        return;
    name[0] = UInt8(key[0] + 2);
    name[1] = '[';
    std::memcpy(name + 2, key + 1, key[0]);
    name[key[0] + 2] = ']';
}

void DlgPrrLstDrwEmtOne(SInt16 size, SInt32 character, SInt32 modifiers, SInt32 glyph)
{
    static const unsigned char kCharcoal[] = "\010Charcoal";
    SInt16 font = 0;
    GetFNum(kCharcoal, &font);
    TextSize(size);
    Point pen;
    GetPen(&pen);
    // The key is drawn where the pen stands; the pen stays there.  A key's
    // name is a word of the set-up, drawn in the font the port had (the
    // system font, which has the set-up's script).
    Str255 name;
    DlgPrrLstDrwEmt_glyph(glyph, name);
    if (name[0])
        DrawString(name);
    TextFont(font);
    if (glyph && !name[0])
        DrawChar(SInt16(glyph & 0xFF));
    else if (!glyph && character)
        DrawChar(SInt16(character & 0xFF));
    MoveTo(SInt16(pen.h + size), pen.v);
    for (const ModSym &m : kModSym) {
        if (!(modifiers & m.bit))
            continue;
        Move(SInt16(-2 * size), 0);
        DrawChar(SInt16(UInt8(m.symbol)));
    }
}
