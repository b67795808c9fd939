/*
 * Reads and updates the colour record global_col that the interface shares; while it does not
 * exist, the look-ups fall back on fixed colours and ColSetAcc does nothing.
 */
#include "shell/colours.h"

#include "shell/global_records.h"

namespace {

constexpr int kColMid = 5;
constexpr int kColHil = 10;
constexpr int kColAcc = 11;

}  // namespace

RGBColor ColGetHil() { return global_col ? global_col->col[kColHil] : RGBColor{0xC000, 0xC000, 0xF000}; }

bool ColIssBlk(const RGBColor *rgb) { return rgb && rgb->red <= 254 && rgb->green <= 254 && rgb->blue <= 254; }

RGBColor ColCtbGetCol(CTabHandle table, SInt16 value)
{
    if (table && *table) {
        const ColorTable *t = *table;
        for (int i = 0; i <= t->ctSize; i++)
            if (t->ctTable[i].value == value)
                return t->ctTable[i].rgb;
    }
    return global_col ? global_col->col[kColMid] : RGBColor{0x8000, 0x8000, 0x8000};
}

void ColSetAcc()
{
    if (!global_col)
        return;
    // The grey goes in first, so it stays when Appearance 1.1 is absent or the theme gives no
    // table.
    global_col->col[kColAcc] = global_col->col[kColMid];
    if (!global_ges || !global_ges->appearance11)
        return;
    CTabHandle accents = nullptr;
    if (GetThemeAccentColors(&accents) == noErr && accents) {
        global_col->col[kColAcc] = ColCtbGetCol(accents, 1);
        DisposeCTable(accents);
    }
}
