#include "compose_windows/compose_nicknames.h"

#include <cstring>
#include <string>

#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_objects.h"
#include "compose_windows/compose_window.h"
#include "platform/events/events.h"
#include "platform/menus/menus.h"
#include "platform/quickdraw/cursors.h"
#include "platform/services/sound.h"
#include "shell/menu_commands.h"
#include "shell/window_base.h"
#include "foundation/addresses.h"
#include "foundation/mac_roman_text.h"
#include "foundation/shift_jis_unicode.h"
#include "foundation/text_utils.h"
#include "platform/quickdraw/fonts.h"
#include "store/element_scripts.h"
#include "store/header_addresses.h"
#include "store/nickname_words.h"
#include "store/nicknames.h"
#include "views/compose_services.h"

namespace {

constexpr SInt32 kExpReach = 64;  // characters a word may reach either way of the caret
constexpr SInt16 kKndSnd = 11;    // Sender contents

WEReference fieldView(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

bool isExpandable(SInt16 kind) { return kind == 1 || kind == 3 || kind == 5 || kind == kKndSnd || kind == 15; }

}  // namespace

void WinWrtWegNicIns_where(SInt32 *offset, SInt32 length, WegEmt *field)
{
    WEReference we = fieldView(field);
    SInt32 at = *offset;
    while (we && at < length && !(WEGetChar(at, we) == ',' && WECharByte(at, we) == 0))
        at++;
    *offset = at < length ? at : length;
}

void WinWrtWegNicIns(UInt32 offset, WegEmt *field, ConstStr255Param name)
{
    WEReference we = fieldView(field);
    if (!we || !name)
        return;
    WindowRef window = WinWrtWinOfWe(we);
    if (window)
        WinDitSet(window, true);
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    const SInt32 length = WEGetTextLength(we);
    SInt32 at = offset == kWrtOfsSel ? start : offset > UInt32(length) ? length : SInt32(offset);
    if (at > 0 && WECharByte(at, we) == 1)
        at--;
    if (at != 0)
        WinWrtWegNicIns_where(&at, length, field);
    std::string text(reinterpret_cast<const char *>(name) + 1, name[0]);
    if (at != 0)
        text.insert(0, ", ");
    else if (length > 0)
        text += ", ";
    const bool inhibited = WEFeatureFlag(weFInhibitRedraw, weBitSet, we) > 0;
    WESetSelection(at, at, we);
    // At worst (memFullErr) the text is left as it was.
    (void)WEInsert(text.data(), SInt32(text.size()), nullptr, nullptr, we);
    WESetSelection(start, end, we);  // where it was, not moved by the name
    if (!inhibited)
        WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
    if (window)
        WinWrtDrgPst(window, field);
}

void WinWrtWegClkNic(WegEmt *field)
{
    MenuRef menu = GetMenuHandle(kMnuNic);
    if (!menu || !fieldView(field))
        return;
    InitCursor();
    Point where;
    GetMouse(&where);
    LocalToGlobal(&where);
    const long chosen = PopUpMenuSelect(menu, where.v, where.h, 1);
    const SInt16 item = SInt16(chosen & 0xFFFF);
    if (chosen < 0x10000 || item < 1)
        return;
    if (const Nic *nic = FleNicFndBmu(item))
        WinWrtWegNicIns(kWrtOfsSel, field, nic->name);
}

Boolean WinWrtMnuEdtExp_is_div(SInt16 character)
{
    return character == 0 || character == '\t' || character == ' ' || character == ',';
}

void WinWrtMnuEdtExp_make_selection(SInt32 *start, SInt32 *end, WEReference we)
{
    SInt32 s = *start, e = *end;
    if (WinWrtMnuEdtExp_is_div(WEGetChar(s, we)))
        s--;
    // Outside the text the engine answers NUL, so the ends stop the walks.
    for (SInt32 n = 0; n < kExpReach && !WinWrtMnuEdtExp_is_div(WEGetChar(s, we)); n++)
        s--;
    s++;
    if (WEGetChar(e, we) == 0)
        e++;
    for (SInt32 n = 0; n < kExpReach && !WinWrtMnuEdtExp_is_div(WEGetChar(e, we)); n++)
        e++;
    const SInt32 length = WEGetTextLength(we);
    *start = s < 0 ? 0 : s > length ? length : s;
    *end = e < *start ? *start : e > length ? length : e;
}

namespace {

// The nickname's addresses as they go into the field: a name kept as
// Japanese encoded words shows as the Japanese it is when the field keeps
// Shift_JIS, or keeps only ASCII and so can be made to.  The field's text is
// then Shift_JIS (drawn in a Japanese face) and sent as the name.
std::string ExpansionText(const Nic *nic, WEReference we)
{
    std::string words, sjis;
    bool decoded = false, holds = true;
    for (PavLstEmt *l = nic->addresses->head; l; l = l->next) {
        const auto *address = static_cast<const AdsEnt *>(l->data);
        if (!address || !address->text)
            continue;
        if (!words.empty()) {
            words += ",\r";
            sjis += ",\r";
        }
        words += address->text;
        bool one = false;
        const std::string text = FleNicWrdSjs(address->text, &one);
        decoded = decoded || one;
        // A nickname's other text is the set-up's: Shift_JIS in a Japanese
        // one, else Mac Roman, whose names Shift_JIS lacks (a Latin-1 name)
        // go as encoded words there.
        std::string lost;
        std::string held = one || TxtScpTwoByte() ? text : MacTxtTooSjs(text, &lost);
        if (!lost.empty()) {
            held.clear();
            for (const FleHedAdr &a : FleHedAdrPar(MacTxtTooUtf(text)))
                held += (held.empty() ? "" : ", ") + FleHedAdrTxt(a, smJapanese);
        }
        sjis += held;
    }
    WindowRef window = WinWrtWinOfWe(we);
    WinWrtRfc *rfc = window ? WinWrtGet(window) : nullptr;
    WegEmt *field = rfc ? rfc->actFld : nullptr;
    if (!field || fieldView(field) != we)
        return words;
    // A field kept in Shift_JIS (a nickname's Japanese name expanded into
    // it before) takes every nickname in that script, wherever it stands.
    if (FleWegSptGet(field) == smJapanese)
        return sjis;
    if (!decoded)
        return words;
    // A Mac Roman field: only ASCII text reads the same in Shift_JIS.
    Handle h = WEGetText(we);
    const SInt32 length = WEGetTextLength(we);
    for (SInt32 i = 0; h && i < length && holds; i++)
        holds = UInt8((*h)[i]) < 0x80;
    if (!holds)
        return words;
    FleWegSptSet(field, smJapanese);
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    WESetSelection(0, length, we);
    WEStyleMode mode = weDoFont;
    TextStyle face{};
    (void)WEContinuousStyle(&mode, &face, we);  // the font of the text or of typing
    face.tsFont = QDJapaneseFont(face.tsFont);
    (void)WESetStyle(weDoFont, &face, we);  // on failure the text keeps its face
    WESetSelection(start, end, we);
    if (start == end)
        (void)WESetStyle(weDoFont, &face, we);  // the typing style: the name comes in the Japanese face
    return sjis;
}

}  // namespace

Boolean WinWrtMnuEdtExp_core(Boolean, ConstStr255Param name, WEReference we, SInt32 *inserted)
{
    *inserted = 0;
    const Nic *nic = FleNicFnd(name);
    if (!nic || !nic->addresses || !nic->addresses->head)
        return false;
    const std::string text = ExpansionText(nic, we);
    if (text.empty())
        return false;
    if (WEInsert(text.data(), SInt32(text.size()), nullptr, nullptr, we) != noErr)
        return false;
    *inserted = SInt32(text.size());
    return true;
}

Boolean WinWrtMnuEdtExp_has_selection(Boolean beep, SInt32 start, SInt32 end, WEReference we, SInt32 *inserted)
{
    *inserted = 0;
    if (end <= start || end - start >= 255) {
        if (beep)
            SysBeep(1);
        return false;
    }
    Str255 name;
    Handle text = WEGetText(we);
    name[0] = UInt8(end - start);
    std::memcpy(name + 1, *text + start, size_t(name[0]));
    if (!FleNicFnd(name)) {
        if (beep)
            SysBeep(1);
        return false;
    }
    WESetSelection(start, end, we);
    return WinWrtMnuEdtExp_core(beep, name, we, inserted);
}

void WinWrtMnuEdtExp(WindowRef window, Boolean beep)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    WEReference we = rfc ? fieldView(rfc->actFld) : nullptr;
    if (!we)
        return;
    const SInt32 height = WinWrtWegGetHgt(rfc->actFld);
    (void)WEBeginAction(we);  // fails only for a null instance
    SInt32 noteStart = 0, noteEnd = 0;
    WEGetSelection(&noteStart, &noteEnd, we);
    const bool inhibited = WEFeatureFlag(weFInhibitRedraw, weBitSet, we) > 0;
    SInt32 start = noteStart, end = noteEnd;
    if (start == end)
        WinWrtMnuEdtExp_make_selection(&start, &end, we);
    SInt32 inserted = 0;
    const bool found = WinWrtMnuEdtExp_has_selection(beep, start, end, we, &inserted);
    if (found)
        WESetSelection(start, start + inserted, we);
    else
        WESetSelection(noteStart, noteEnd, we);
    if (!inhibited)
        WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
    (void)WEEndAction(weAKUnspecified, we);  // fails only for a null instance
    if (found) {
        WinWrtKeyPst(window, height, false);
        WinWrtWegUpd(window, nullptr);
    }
}

void WinWrtMnuEdtExpAll(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    WEReference we = rfc ? fieldView(rfc->actFld) : nullptr;
    if (!we || !isExpandable(rfc->actFld->kind))
        return;
    // The walk keeps its own place, on character boundaries: the engine
    // puts a caret set inside a two-byte character back at its first byte,
    // so stepping the selection by bytes could stand still there.  Each turn
    // moves past the expansion, if any, and then one whole character.
    SInt32 at = 0;
    while (at < WEGetTextLength(we)) {
        WESetSelection(at, at, we);
        WinWrtMnuEdtExp(window, false);
        SInt32 start = 0, end = 0;
        WEGetSelection(&start, &end, we);
        SInt32 next = end > at ? end : at;
        next += WECharByte(next, we) == smFirstByte ? 2 : 1;
        at = next;
    }
}
