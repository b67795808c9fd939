#include "settings_dialogs/shortcut_drawing.h"

#include <cstring>

#include "platform/quickdraw/quickdraw.h"
#include "store/key_table.h"

namespace {

struct GlyNam {
    SInt32 glyph;
    const char *name;
};

constexpr GlyNam kGlyNam[] = {
    {4, "[Enter]"},     {9, "[Space]"},    {11, "[Return]"},   {98, "[Page up]"}, {99, "[Caps lock]"},
    {100, "[Left]"},    {101, "[Right]"},  {102, "[Home]"},    {103, "[Help]"},   {104, "[Up]"},
    {105, "[End]"},     {106, "[Down]"},   {107, "[Page down]"}, {111, "[F1]"},   {112, "[F2]"},
    {113, "[F3]"},      {114, "[F4]"},     {115, "[F5]"},      {116, "[F6]"},     {117, "[F7]"},
    {118, "[F8]"},      {119, "[F9]"},     {120, "[F10]"},     {121, "[F11]"},    {122, "[F12]"},
    {135, "[F13]"},     {136, "[F14]"},    {137, "[F15]"},     {138, "[Control]"},
};

// The modifier bits, right to left, with the byte "Charcoal" draws as their
// symbol.
struct ModSym {
    SInt32 bit;
    char symbol;
};
constexpr ModSym kModSym[] = {{kGblKeyCmd, 17}, {kGblKeyShf, 5}, {kGblKeyOpt, 7}, {kGblKeyCtl, 6}};

}  // namespace

const char *DlgPrrLstDrwEmt_glyph(SInt32 glyph)
{
    for (const GlyNam &g : kGlyNam)
        if (g.glyph == glyph)
            return g.name;
    return nullptr;
}

void DlgPrrLstDrwEmtOne(SInt16 size, SInt32 character, SInt32 modifiers, SInt32 glyph)
{
    static const unsigned char kCharcoal[] = "\010Charcoal";
    SInt16 font = 0;
    GetFNum(kCharcoal, &font);
    TextFont(font);
    TextSize(size);
    Point pen;
    GetPen(&pen);
    // The key is drawn where the pen stands; the pen stays there.
    if (glyph) {
        if (const char *name = DlgPrrLstDrwEmt_glyph(glyph))
            DrawText(name, 0, SInt16(std::strlen(name)));
        else
            DrawChar(SInt16(glyph & 0xFF));
    } else if (character) {
        DrawChar(SInt16(character & 0xFF));
    }
    MoveTo(SInt16(pen.h + size), pen.v);
    for (const ModSym &m : kModSym) {
        if (!(modifiers & m.bit))
            continue;
        Move(SInt16(-2 * size), 0);
        DrawChar(SInt16(UInt8(m.symbol)));
    }
}
