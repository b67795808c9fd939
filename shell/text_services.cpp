/*
 * Connects the text engine's input methods to the shell and copies text out of small fields.
 * TsmEvt reads the live keyboard state and asks WinKeySpc about the front window before it
 * rewrites an event in place, so the caller goes on with the changed event.
 */
#include "shell/text_services.h"

#include <cstring>

#include "platform/memory/memory.h"
#include "shell/global_records.h"
#include "shell/mailbox_window_records.h"
#include "shell/message_window_records.h"

namespace {

constexpr UInt16 kSpaceKey = 49;
constexpr UInt16 kCommandKey = 55;

// One bit per key code, lowest bit first: key 49 is bit 1 of byte 6.
bool isDown(const KeyMap keys, UInt16 code) { return (keys[code / 8] >> (code % 8)) & 1; }

}  // namespace

void TsmInt()
{
    if (!global_ges)
        return;
    global_ges->tsm_in_use = global_ges->tsm && WEInstallTSMHandlers() == noErr;
}

void TsmFin()
{
    if (global_ges && global_ges->tsm)
        (void)WEFinishTSM();  // with no inline input there is nothing to finish
}

OSStatus TsmAccRst() { return WEInstallTSMHandlers(); }

bool WinKeySpc()
{
    WindowRef front = WinFrtWin(true);
    switch (WinGetKnd(front)) {
    case kWinKndFol: {
        const auto *w = reinterpret_cast<const WinFolRfc *>(WinRfcGet(front));
        return !(w->barShw[kFolBarQfl] && w->tedAct >= 0);
    }
    case kWinKndRed: {
        const auto *w = reinterpret_cast<const WinRedRfc *>(WinRfcGet(front));
        return !w->pch_shw && !(w->fnd_shw && w->fnd_fcs);
    }
    case kWinKndCmp: return reinterpret_cast<const WinWrtRfc *>(WinRfcGet(front))->redOnl != 0;
    default: return false;
    }
}

SInt16 TsmEvt(EventRecord *event)
{
    if (!event || (event->what != keyDown && event->what != autoKey))
        return 0;
    KeyMap keys;
    GetKeys(keys);
    // 0x3120 holds key 49 in its high byte and character 32 in its low one; the message's upper
    // bits are kept.
    if (isDown(keys, kSpaceKey) && !isDown(keys, kCommandKey) && WinKeySpc())
        event->message = (event->message & ~EventMessage(0xFFFF)) | 0x3120;
    return 0;
}

void TedGetStr(StringPtr text, TEHandle field)
{
    if (!text || !field || !*field)
        return;
    Handle h = TEGetText(field);
    long length = h ? GetHandleSize(h) : 0;
    // The length byte holds at most 255. With 300 bytes of text and a two-byte character starting
    // at offset 254, 254 bytes are copied.
    long n = length > 255 ? 255 : length;
    // Never the first byte of a two-byte character without its second.
    if (n < length && n > 0 && WECharByte(SInt32(n - 1), (*field)->we) == -1)
        n--;
    text[0] = UInt8(n);
    if (n > 0)
        std::memcpy(text + 1, *h, size_t(n));
}
