/*
 * Two edit-field key filters that judge a key by its character code; a missing code counts as 0,
 * which the general filter passes and the numeric one, without Command, blocks with a beep.
 */
#include "shell/dialog_keys.h"

#include "platform/events/events.h"
#include "platform/services/sound.h"

namespace {

enum : SInt16 {
    kKeyEnt = 3,
    kKeyBck = 8,
    kKeyRet = 13,
    kKeyEsc = 27,
    kKeyLft = 28,
    kKeyRgt = 29,
    kKeyUp = 30,
    kKeyDwn = 31
};

}  // namespace

ControlKeyFilterResult DlgKeyFilGen(ControlRef, SInt16 *, SInt16 *charCode, EventModifiers *)
{
    switch (charCode ? *charCode : 0) {
    case kKeyEnt:
    case kKeyRet:
    case kKeyEsc:
    case kKeyUp:
    case kKeyDwn: return kControlKeyFilterBlockKey;
    default: return kControlKeyFilterPassKey;
    }
}

ControlKeyFilterResult DlgKeyFilNum(ControlRef, SInt16 *, SInt16 *charCode, EventModifiers *modifiers)
{
    const SInt16 ch = charCode ? *charCode : 0;
    if ((ch >= '0' && ch <= '9') || ch == kKeyBck || ch == kKeyLft || ch == kKeyRgt ||
        (modifiers && (*modifiers & cmdKey)))
        return kControlKeyFilterPassKey;
    // Escape and the up and down arrows, blocked silently by the general filter, beep here.
    if (ch != kKeyEnt && ch != kKeyRet)
        SysBeep(30);
    return kControlKeyFilterBlockKey;
}
