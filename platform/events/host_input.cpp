// From host events to Event Manager state and queue entries.
#include "platform/events/host_input.h"


#include <cerrno>
#include <cstring>
#include <deque>
#include <string>

#include "platform/host/host.h"
#include "platform/quickdraw/screen.h"
#include "platform/system/date_time.h"
#include "platform/system/japanese_chars.h"
#include "platform/system/roman_text.h"
#include "platform/system/script.h"

namespace {

struct InputState {
    Point mouse{0, 0};
    bool button = false;
    UInt8 keys[16] = {};
    EventModifiers keyModifiers = 0;  // cmdKey .. controlKey as the host last said
    bool foreground = true;
    std::deque<HostEvent> lookahead;
    // Whether the input method's last composition was shown (not empty).
    bool composing = false;
    // A composition that waits for the typed keys queued before it (see
    // takeComposition).
    bool compositionWaits = false;
    HostEvent waitingComposition;
};

InputState &input()
{
    static InputState s;
    return s;
}

bool takeHostEvent(HostEvent *e, UInt32 timeoutMs)
{
    InputState &s = input();
    if (!s.lookahead.empty()) {
        *e = std::move(s.lookahead.front());
        s.lookahead.pop_front();
        return true;
    }
    return Host()->nextEvent(e, timeoutMs);
}

void setKey(UInt16 code, bool down)
{
    if (code >= 128)
        return;
    UInt8 bit = UInt8(1u << (code & 7));
    if (down)
        input().keys[code >> 3] |= bit;
    else
        input().keys[code >> 3] &= UInt8(~bit);
}

bool isModifierKey(UInt16 code) { return code >= kVK_Command && code <= kVK_RightControl; }

// When the host event being applied happened, in milliseconds of the host's
// clock (0: now).
UInt32 gStampMs = 0;

EventRecord record(EventKind what, EventMessage message)
{
    EventRecord e{};
    e.what = what;
    e.message = message;
    // The tick count when it happened, which may be a moment before it is
    // taken from the host.
    e.when = TickCount();
    UInt32 nowMs = HostMilliseconds();
    if (gStampMs != 0 && gStampMs <= nowMs)
        e.when -= UInt32(UInt64(nowMs - gStampMs) * 60 / 1000);
    e.where = input().mouse;
    e.modifiers = HostInputModifiers();
    return e;
}

void postKey(EventKind what, UInt16 keyCode, UInt8 ch, EventModifiers dropped = 0)
{
    EventRecord r = record(what, (EventMessage(keyCode & 0xFF) << 8) | ch);
    r.modifiers = EventModifiers(r.modifiers & ~dropped);
    EventsQueueFromHost(r);
}

// Shows the input method's composition (an empty one ends it).
void showComposition(const HostEvent &e)
{
    input().composing = !e.text.empty();
    EventsHostComposition(e.text.c_str(), e.editStart, e.editLength);
}

// A composition comes in order after the text typed before it: while keys
// of that text wait in the queue it waits too, for a field that shows a
// composition takes keys as the input method's own and drops them.  A later
// composition takes the place of a waiting one.
void takeComposition(const HostEvent &e)
{
    InputState &s = input();
    if (EventsQueueHasKeys()) {
        s.compositionWaits = true;
        s.waitingComposition = e;
        return;
    }
    s.compositionWaits = false;
    showComposition(e);
}

// Shows the waiting composition once the keys before it are taken.  True
// when it did.
bool showWaitingComposition()
{
    InputState &s = input();
    if (!s.compositionWaits || EventsQueueHasKeys())
        return false;
    s.compositionWaits = false;
    showComposition(s.waitingComposition);
    return true;
}

void postText(const std::string &utf8, UInt16 keyCode, EventKind what)
{
    // Text that comes while a composition is shown is what the input method
    // committed in its place: the composition goes first, so that the text
    // is typed where it was (the input method's empty composition after its
    // commit then changes nothing).
    InputState &s = input();
    s.compositionWaits = false;
    if (s.composing)
        showComposition(HostEvent{});
    // Text is what was typed, never a shortcut: a Command or Control state
    // left over from an earlier key (whose release the host did not report
    // separately) must not turn it into Command keys.
    std::string lost;
    std::string bytes = HostInputTextToScript(utf8, &lost, EventsHostTextScript(utf8.c_str()));
    for (std::size_t i = 0; i < bytes.size(); i++) {
        postKey(what, i == 0 ? keyCode : 0, UInt8(bytes[i]), cmdKey | controlKey);
        what = keyDown;  // a repeat gives one auto-key; the rest are its text
    }
    ReportLostText(lost.c_str());
}

// Takes away the text that comes right after a key when it is that key's
// own character (the one the host names for it, or the key's on the US
// layout, Shift as held); any other next event stays for its turn.
void dropKeyText(const HostEvent &key)
{
    HostEvent next;
    if (!takeHostEvent(&next, 0))
        return;
    const auto lower = [](UInt8 c) { return UInt8(c >= 'A' && c <= 'Z' ? c + 32 : c); };
    bool own = false;
    if (next.kind == HostEventKind::textInput && next.text.size() == 1) {
        const UInt8 c = lower(UInt8(next.text[0]));
        const EventModifiers shift = EventModifiers(key.modifiers & shiftKey);
        own = (key.charCode && c == lower(key.charCode)) || c == lower(HostInputCharForKey(key.keyCode, shift));
    }
    if (!own)
        input().lookahead.push_front(std::move(next));
}

void keyDownEvent(const HostEvent &e)
{
    InputState &s = input();
    setKey(e.keyCode, true);
    if (isModifierKey(e.keyCode) || e.keyCode == kHostNoKey)
        return;
    EventKind what = e.isRepeat ? autoKey : keyDown;
    if (s.keyModifiers & (cmdKey | controlKey)) {
        postKey(what, e.keyCode, e.charCode ? e.charCode : HostInputCharForKey(e.keyCode, s.keyModifiers));
        // A key held with Command or Control is a shortcut and types
        // nothing; a host may still send the character it stands for as
        // text right after it (SDL does for ; ' and the digits), which must
        // reach no field, nor a dialog the shortcut opens.
        dropKeyText(e);
        return;
    }
    // Tab, Return, Backspace, Escape, the arrows and the like type no text:
    // text that follows one of them was typed by the next keys, so it must
    // not take the place of this key's own character.
    const UInt8 own = e.charCode ? e.charCode : HostInputCharForKey(e.keyCode, s.keyModifiers);
    if (own != 0 && (own < 0x20 || own == 0x7F)) {
        postKey(what, e.keyCode, own);
        return;
    }
    // A typed character comes as text right after its key, and the text is
    // what the key means (Shift, the layout, the input method); a host may
    // also name a character for the key (SDL names the unshifted one), which
    // must not make a second character.  Without text: the host's character,
    // else the key's character on the US layout.
    HostEvent next;
    if (takeHostEvent(&next, 0)) {
        if (next.kind == HostEventKind::textInput) {
            postText(next.text, e.keyCode, what);
            return;
        }
        s.lookahead.push_front(std::move(next));
    }
    if (e.charCode != 0) {
        postKey(what, e.keyCode, e.charCode);
        return;
    }
    UInt8 ch = HostInputCharForKey(e.keyCode, s.keyModifiers);
    if (ch)
        postKey(what, e.keyCode, ch);
}

void apply(const HostEvent &e)
{
    InputState &s = input();
    gStampMs = e.timestampMs;
    switch (e.kind) {
    case HostEventKind::none: break;
    case HostEventKind::mouseDown: {
        s.keyModifiers = EventModifiers(e.modifiers & (cmdKey | shiftKey | alphaLock | optionKey | controlKey));
        s.mouse = Point{e.v, e.h};
        s.button = true;
        EventRecord r = record(mouseDown, 0);
        if (e.button == 3)
            r.modifiers |= controlKey;  // the other button asks for a contextual menu
        EventsQueueFromHost(r);
        break;
    }
    case HostEventKind::mouseUp:
        s.keyModifiers = EventModifiers(e.modifiers & (cmdKey | shiftKey | alphaLock | optionKey | controlKey));
        s.mouse = Point{e.v, e.h};
        s.button = false;
        EventsQueueFromHost(record(mouseUp, 0));
        break;
    case HostEventKind::mouseMoved: s.mouse = Point{e.v, e.h}; break;
    case HostEventKind::wheel: {
        s.mouse = Point{e.v, e.h};
        WindowRef w = EventsWindowAt(s.mouse);
        // The host counts down and right as positive; the wheel event counts
        // a movement that shows what lies above (or left) as positive.
        struct Move {
            EventMouseWheelAxis axis;
            SInt32 delta;
        } moves[2] = {{kEventMouseWheelAxisY, -SInt32(e.wheelDy)}, {kEventMouseWheelAxisX, -SInt32(e.wheelDx)}};
        for (const Move &m : moves) {
            if (m.delta == 0)
                continue;
            OSStatus r = eventNotHandledErr;
            if (w)
                r = SendMouseWheelEvent(GetWindowEventTarget(w), s.mouse, m.axis, m.delta, HostInputModifiers());
            if (r == eventNotHandledErr)
                // A wheel event no handler takes is dropped, as intended.
                (void)SendMouseWheelEvent(GetApplicationEventTarget(), s.mouse, m.axis, m.delta, HostInputModifiers());
        }
        break;
    }
    case HostEventKind::keyDown:
        s.keyModifiers = EventModifiers(e.modifiers & (cmdKey | shiftKey | alphaLock | optionKey | controlKey));
        keyDownEvent(e);
        break;
    case HostEventKind::keyUp:
        s.keyModifiers = EventModifiers(e.modifiers & (cmdKey | shiftKey | alphaLock | optionKey | controlKey));
        setKey(e.keyCode, false);
        if (!isModifierKey(e.keyCode) && e.keyCode != kHostNoKey) {
            UInt8 ch = e.charCode ? e.charCode : HostInputCharForKey(e.keyCode, s.keyModifiers);
            postKey(keyUp, e.keyCode, ch);
        }
        break;
    case HostEventKind::textInput: postText(e.text, 0, keyDown); break;
    case HostEventKind::textEditing: takeComposition(e); break;
    case HostEventKind::dropBegin:
    case HostEventKind::dropText:
    case HostEventKind::dropComplete:
        s.mouse = Point{e.v, e.h};
        EventsHostDrop(e.kind, e.text.c_str(), s.mouse);
        break;
    case HostEventKind::dropFiles:
        s.mouse = Point{e.v, e.h};
        EventsHostFileDrop(e.text.c_str(), s.mouse);
        EventsHostDrop(e.kind, e.text.c_str(), s.mouse);
        break;
    case HostEventKind::focusGained:
    case HostEventKind::focusLost: {
        bool fg = e.kind == HostEventKind::focusGained;
        if (fg != s.foreground) {
            s.foreground = fg;
            if (!fg) {
                // Keys held while the program loses the keyboard never come up.
                std::memset(s.keys, 0, sizeof s.keys);
                s.keyModifiers = 0;
            }
            EventsHostForeground(fg);
        }
        break;
    }
    case HostEventKind::resized:
        QDScreenResize(e.width, e.height);
        EventsHostScreenResized();
        break;
    case HostEventKind::exposed: EventsHostScreenResized(); break;
    case HostEventKind::quit: EventsHostQuit(); break;
    }
}

// US layout: the unshifted and shifted character of each virtual key code.
struct KeyChars {
    UInt16 code;
    char plain;
    char shifted;
};
constexpr KeyChars kUSLayout[] = {
    {kVK_ANSI_A, 'a', 'A'},         {kVK_ANSI_S, 's', 'S'},          {kVK_ANSI_D, 'd', 'D'},
    {kVK_ANSI_F, 'f', 'F'},         {kVK_ANSI_H, 'h', 'H'},          {kVK_ANSI_G, 'g', 'G'},
    {kVK_ANSI_Z, 'z', 'Z'},         {kVK_ANSI_X, 'x', 'X'},          {kVK_ANSI_C, 'c', 'C'},
    {kVK_ANSI_V, 'v', 'V'},         {kVK_ANSI_B, 'b', 'B'},          {kVK_ANSI_Q, 'q', 'Q'},
    {kVK_ANSI_W, 'w', 'W'},         {kVK_ANSI_E, 'e', 'E'},          {kVK_ANSI_R, 'r', 'R'},
    {kVK_ANSI_Y, 'y', 'Y'},         {kVK_ANSI_T, 't', 'T'},          {kVK_ANSI_1, '1', '!'},
    {kVK_ANSI_2, '2', '@'},         {kVK_ANSI_3, '3', '#'},          {kVK_ANSI_4, '4', '$'},
    {kVK_ANSI_6, '6', '^'},         {kVK_ANSI_5, '5', '%'},          {kVK_ANSI_Equal, '=', '+'},
    {kVK_ANSI_9, '9', '('},         {kVK_ANSI_7, '7', '&'},          {kVK_ANSI_Minus, '-', '_'},
    {kVK_ANSI_8, '8', '*'},         {kVK_ANSI_0, '0', ')'},          {kVK_ANSI_RightBracket, ']', '}'},
    {kVK_ANSI_O, 'o', 'O'},         {kVK_ANSI_U, 'u', 'U'},          {kVK_ANSI_LeftBracket, '[', '{'},
    {kVK_ANSI_I, 'i', 'I'},         {kVK_ANSI_P, 'p', 'P'},          {kVK_ANSI_L, 'l', 'L'},
    {kVK_ANSI_J, 'j', 'J'},         {kVK_ANSI_Quote, '\'', '"'},     {kVK_ANSI_K, 'k', 'K'},
    {kVK_ANSI_Semicolon, ';', ':'}, {kVK_ANSI_Backslash, '\\', '|'}, {kVK_ANSI_Comma, ',', '<'},
    {kVK_ANSI_Slash, '/', '?'},     {kVK_ANSI_N, 'n', 'N'},          {kVK_ANSI_M, 'm', 'M'},
    {kVK_ANSI_Period, '.', '>'},    {kVK_ANSI_Grave, '`', '~'},      {kVK_Space, ' ', ' '},
};

}  // namespace

UInt8 HostInputCharForKey(UInt16 keyCode, EventModifiers modifiers)
{
    UInt8 special = HostCharCodeForVirtualKey(keyCode);
    if (special)
        return special;
    for (const KeyChars &k : kUSLayout) {
        if (k.code != keyCode)
            continue;
        bool upper = (modifiers & shiftKey) != 0;
        char c = upper ? k.shifted : k.plain;
        if ((modifiers & alphaLock) && c >= 'a' && c <= 'z')
            c = char(c - 32);
        if (modifiers & controlKey) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                return UInt8(c & 0x1F);
            if (c == '[' || c == '\\' || c == ']')
                return UInt8(c & 0x1F);
        }
        return UInt8(c);
    }
    return 0;
}

void HostInputAddLost(const std::string &c, std::string *lost) { Utf8AddOnce(c, lost); }

std::string HostInputTextToScript(const std::string &utf8, std::string *lost, ScriptCode script)
{
    if (script < 0)
        script = GetSystemScript();
    if (script != smJapanese)
        return RomanTextFromUtf8(utf8, lost);
    return JapaneseTextFromUtf8(utf8, lost);
}

bool HostInputPumpOne(UInt32 timeoutMs)
{
    if (showWaitingComposition())
        return true;
    HostEvent e;
    if (!takeHostEvent(&e, timeoutMs))
        return false;
    apply(e);
    return true;
}

void HostInputPumpTracking()
{
    bool headless = std::strcmp(Host()->name(), "headless") == 0;
    if (HostInputPumpOne(headless ? 0 : 5))
        return;
    InputState &s = input();
    if (headless && s.button) {
        s.button = false;
        gStampMs = 0;  // released now
        EventsQueueFromHost(record(mouseUp, 0));
    }
}

void HostInputMouse(Point *where) { *where = input().mouse; }

bool HostInputButton() { return input().button; }

void HostInputKeys(KeyMap keys)
{
    InputState &s = input();
    std::memcpy(keys, s.keys, sizeof s.keys);
    // The modifier keys are down whenever the host says their modifier is.
    struct {
        EventModifiers bit;
        UInt16 code;
    } mods[] = {{cmdKey, kVK_Command},
                {shiftKey, kVK_Shift},
                {alphaLock, kVK_CapsLock},
                {optionKey, kVK_Option},
                {controlKey, kVK_Control}};
    for (auto &m : mods)
        if (s.keyModifiers & m.bit)
            keys[m.code >> 3] |= UInt8(1u << (m.code & 7));
}

EventModifiers HostInputModifiers()
{
    InputState &s = input();
    return EventModifiers(s.keyModifiers | (s.button ? 0 : btnState));
}

bool HostInputForeground() { return input().foreground; }

void HostInputReset() { input() = InputState{}; }
