/*
 * Ties key presses to commands, mostly through the table global_key. MnuIntCmd walks the static
 * menu table and has MnuIntCmdKey write each entry's command and key onto its menu item, so a
 * change to global_key shows there once MnuIntCmd runs again. GblKeyIss instead tests a press
 * directly against one entry, with GblKeyIss_convert_option undoing the effect of Option. F1 to F4
 * do not use global_key: a fixed list of key codes leads them to the menu dispatch.
 */
#include "shell/menu_shortcuts.h"

#include <string_view>

#include "platform/services/sound.h"
#include "shell/global_records.h"
#include "store/key_table.h"
#include "shell/menu_adjust.h"
#include "shell/menu_commands.h"
#include "shell/menu_dispatch.h"

namespace {

constexpr UInt16 kKeyMods = 0x1B00;  // Command, Shift, Option, Control; not caps lock

// Per key (capital letter or unshifted symbol), the Mac Roman characters that
// Option and Option-Shift give on it.
struct OptKey {
    char key;
    // The view ends at the literal's terminator, so character 0 is never found in a row.
    std::string_view chars;
};
constexpr OptKey kOpt[] = {
    {'A', "\x81\x8C"},  {'B', "\xBA\xF5"}, {'C', "\x82\x8D"}, {'D', "\xB6\xEB"}, {'E', "\xAB"},      {'F', "\xC4\xEC"},
    {'G', "\xA9\xFD"},  {'H', "\xEE\xFA"}, {'I', "\xF6"},     {'J', "\xC6\xEF"}, {'K', "\xF0\xFB"},  {'L', "\xC2\xF1"},
    {'M', "\xB5\xE5"},  {'N', "\xF7"},     {'O', "\xAF\xBF"}, {'P', "\xB8\xB9"}, {'Q', "\xCE\xCF"},  {'R', "\xA8\xE4"},
    {'S', "\xA7\xEA"},  {'T', "\xA0\xFF"}, {'U', "\xAC"},     {'V', "\xC3\xD7"}, {'W', "\xB7\xE3"},  {'X', "\xC5\xFE"},
    {'Y', "\xB4\xE7"},  {'Z', "\xBD\xFC"}, {'1', "\xC1\xDA"}, {'2', "\xAA\xDB"}, {'3', "\xA3\xDC"},  {'4', "\xA2\xDD"},
    {'5', "\xB0\xDE"},  {'6', "\xA4\xDF"}, {'7', "\xA6\xE0"}, {'8', "\xA1\xA5"}, {'9', "\xBB\xE1"},  {'0', "\xBC\xE2"},
    {'-', "\xD0\xD1"},  {'=', "\xAD\xB1"}, {'[', "\xD2\xD3"}, {']', "\xD4\xD5"}, {'\\', "\xC7\xC8"}, {';', "\xC9\xF2"},
    {'\'', "\xAE\xBE"}, {',', "\xB2\xF8"}, {'.', "\xB3\xF9"}, {'/', "\xC0\xD6"},
};

bool KeyIdxIssOk(SInt16 index) { return index >= 1 && index < kGblKeyCnt; }

}  // namespace

SInt16 GblKeyIss_convert_option(SInt16 character)
{
    // Bytes from 0x80 up compare equal to the table's whether char is signed or not: 0x8C is found
    // in the first row and gives 'A'.
    const char c = char(UInt8(character));
    for (const OptKey &k : kOpt)
        if (k.chars.find(c) != std::string_view::npos)
            return SInt16(UInt8(k.key));
    return character;
}

Boolean GblKeyIss(SInt16 character, UInt16 modifiers, SInt16 index)
{
    if (!global_key || !KeyIdxIssOk(index))
        return false;
    const GblKeyEnt &ent = global_key[index];
    // Without the test of chr, a press with character 0 could match an empty entry.
    if (!(ent.flg & kGblKeySet) || ent.chr == 0)
        return false;
    const UInt16 held = modifiers & kKeyMods;
    SInt32 ch = UInt8(character);
    // Control is tested before Option, so with both held the character is still read as a control
    // code: 3 + 64 = 67, 'C'.
    if (held & kGblKeyCtl)
        ch += 64;  // control codes 1 to 26 are the letters A to Z
    else if (held & kGblKeyOpt)
        ch = GblKeyIss_convert_option(SInt16(ch));
    const bool same = ent.chr == ch || (ch >= 'a' && ch <= 'z' && ent.chr == ch - 32);
    // The modifiers must be equal, not just included: Command-Shift-K does not match an entry for
    // Command-K.
    return same && SInt32(ent.mod & kKeyMods) == SInt32(held);
}

void MnuIntCmdKey(MenuRef menu, SInt16 item, MnuCmdId command, SInt16 key)
{
    if (!menu)
        return;
    if (command)
        (void)SetMenuItemCommandID(menu, UInt16(item), command);  // fails only for an item the menu lacks
    if (key == 0 || !KeyIdxIssOk(key) || !global_key)
        return;
    const GblKeyEnt &ent = global_key[key];
    SetItemCmd(menu, UInt16(item), CharParameter(UInt8(ent.chr)));
    // To the Menu Manager zero means Command alone, so it is the lack of Command that needs a bit:
    // a Command-Option entry gives just the Option bit, a Control entry the Control and no-Command
    // bits.
    UInt8 mods = kMenuNoModifiers;
    if (ent.mod & kGblKeyShf)
        mods |= kMenuShiftModifier;
    if (ent.mod & kGblKeyOpt)
        mods |= kMenuOptionModifier;
    if (ent.mod & kGblKeyCtl)
        mods |= kMenuControlModifier;
    if (!(ent.mod & kGblKeyCmd))
        mods |= kMenuNoCommandModifier;
    (void)SetMenuItemModifiers(menu, UInt16(item), mods);  // fails only for an item the menu lacks
    (void)SetMenuItemKeyGlyph(menu, UInt16(item), SInt16(ent.gly));  // fails only for an item the menu lacks
}

void MnuIntCmdKeyAdd(MenuRef menu, SInt16 item, UInt8 bits, Boolean on)
{
    // The setter replaces the whole set of bits, so the current ones are read first and the others
    // survive.
    UInt8 mods = 0;
    if (!menu || GetMenuItemModifiers(menu, UInt16(item), &mods) != noErr)
        return;
    // Fails only for an item the menu lacks.
    (void)SetMenuItemModifiers(menu, UInt16(item), on ? UInt8(mods | bits) : UInt8(mods & ~bits));
}

void MnuIntCmd()
{
    const bool aqua = global_ges && global_ges->aqua;
    for (const MnuTblEnt &e : MnuTbl()) {
        // The two layouts place items differently; 0 means this layout lacks the item.
        const SInt16 item = aqua ? e.itemAqa : e.item;
        if (item == 0)
            continue;
        const SInt16 id = (e.menu >= kMnuApl && e.menu <= kMnuWin) ? MnuIdBas(e.menu) : e.menu;
        if (MenuRef menu = GetMenuHandle(id))
            MnuIntCmdKey(menu, item, e.command, e.key);
    }
    // Must follow the loop, which rewrites the items' shortcuts from the table.
    MnuAdjFleNew();
}

Boolean EvtKey_function_key(const EventRecord *event)
{
    if (!event)
        return false;
    struct Fkey {
        UInt8 code;
        int entry;
        MnuCmdId command;
    };
    static constexpr Fkey kKeys[] = {
        {0x7A, 13, MnuCmdQut(16)}, {0x78, 14, MnuCmdQut(17)}, {0x63, 15, MnuCmdQut(18)}, {0x76, 16, MnuCmdQut(19)}};
    // The key code is in bits 8 to 15: 0x7A10 gives 0x7A. The character cannot tell these keys
    // apart, as function keys share 0x10.
    const UInt8 code = UInt8((event->message & keyCodeMask) >> 8);
    for (const Fkey &k : kKeys) {
        if (k.code != code)
            continue;
        // With no global_ena the command counts as disabled; the beep still uses up the key.
        if (global_ena && global_ena[k.entry])
            MnuSelCmd(k.command, 0);
        else
            SysBeep(1);
        return true;
    }
    return false;
}
