// The SDL2 host driver.
#include "platform/host/sdl2_driver.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/host/key_codes.h"

// Connects the host interface to one SDL window. open sizes and places the window by the display
// and its frame, then hands the State to the driver, whose destructor releases it. present copies
// changed pixels from the caller's frame to the window surface, and nextEvent turns SDL events
// into host events after the posted ones. The State also links calls to each other: a cursor
// hidden by showCursor is shown again by mouse motion in nextEvent, and the audio device opened by
// the first beep serves the later ones.
struct Sdl2Driver::State {
    SDL_Window *window = nullptr;
    SDL_Cursor *cursor = nullptr;
    SDL_AudioDeviceID audio = 0;
    bool cursorVisible = true;
};

namespace {

// Ctrl becomes the command bit and the Super keys the control bit, in step with the key table. The
// button bit is inverted: Shift alone gives 0x0280, Shift with a button down 0x0200.
UInt16 modifiers_from(SDL_Keymod m, bool buttonDown)
{
    UInt16 out = buttonDown ? 0 : kHostBtnState;
    if (m & KMOD_CTRL)
        out |= kHostCmdKey;
    if (m & KMOD_SHIFT)
        out |= kHostShiftKey;
    if (m & KMOD_CAPS)
        out |= kHostAlphaLock;
    if (m & KMOD_ALT)
        out |= kHostOptionKey;
    if (m & KMOD_GUI)
        out |= kHostControlKey;
    return out;
}

bool any_button_down() { return SDL_GetMouseState(nullptr, nullptr) != 0; }

// Where the pointer is now, in the window's coordinates.  A drop from
// another program brings no motion events, so the window's own idea of the
// mouse is stale: ask for the pointer itself.
void pointer_in_window(SDL_Window *window, SInt16 *h, SInt16 *v)
{
    int gx = 0, gy = 0, wx = 0, wy = 0;
    // Both positions are in desktop coordinates, so their difference is relative to the window:
    // pointer 500 and window 420 give 80. The clamp keeps a far-off pointer within SInt16.
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window, &wx, &wy);
    *h = SInt16(std::clamp(gx - wx, -32000, 32000));
    *v = SInt16(std::clamp(gy - wy, -32000, 32000));
}

UInt8 button_of(Uint8 b)
{
    switch (b) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_RIGHT: return 3;
    // Extra buttons keep SDL's number.
    default: return UInt8(b);
    }
}

// The smallest screen every dialog stands on whole: the largest one
// (Preferences, 660 x 500) with its title bar, below the menu bar.
constexpr int kLeastWidth = 680, kLeastHeight = 560;

struct ScreenPlace {
    SDL_Rect area;     // where the window goes, frame left out
    SDL_Rect whole;    // the display the window is on
    SDL_Rect minimum;  // w, h: the least size the window may be given
};

// The display's usable area (what the desktop's panels leave free), at most
// the display and at least what the dialogs need (where the display has
// that much); the first display's, or 1280 x 800 where SDL knows none.
ScreenPlace screen_place()
{
    ScreenPlace p{{0, 0, 1280, 800}, {0, 0, 1280, 800}, {0, 0, kLeastWidth, kLeastHeight}};
    SDL_Rect whole, usable;
    if (SDL_GetDisplayBounds(0, &whole) != 0 || whole.w <= 0 || whole.h <= 0) {
        p.area.x = p.area.y = int(SDL_WINDOWPOS_CENTERED);
        return p;
    }
    // Without a usable area the whole display is taken, panels included.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        usable = whole;
    p.whole = whole;
    // The minimum may not exceed the display, both so that the window fits and because std::clamp
    // below needs its lower bound no greater than its upper. A 640 x 480 display lowers the
    // minimum to 640 x 480.
    p.minimum.w = std::min(kLeastWidth, whole.w);
    p.minimum.h = std::min(kLeastHeight, whole.h);
    p.area.w = std::clamp(usable.w, p.minimum.w, whole.w);
    p.area.h = std::clamp(usable.h, p.minimum.h, whole.h);
    // Within the display, as near the usable area's corner as the size allows.
    p.area.x = std::clamp(usable.x, whole.x, whole.x + whole.w - p.area.w);
    // On a display 600 high whose usable part starts at 50 and is 540 high, the height is raised
    // to 560 and y drops from 50 to 40, so the bottom edge stays on the display.
    p.area.y = std::clamp(usable.y, whole.y, whole.y + whole.h - p.area.h);
    return p;
}

// A window manager's frame comes around the window: the window is made
// smaller by it, so that frame and window together take the area.
void fit_frame(SDL_Window *window, const ScreenPlace &place)
{
    int top = 0, left = 0, bottom = 0, right = 0;
    // The OR is zero only when all four borders are zero; then there is no frame to allow for.
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0 || (top | left | bottom | right) == 0)
        return;
    // An area 1040 high with borders of 30 and 5 leaves 1005 for the window. The minimum wins over
    // the frame on a small display.
    const int w = std::max(place.minimum.w, place.area.w - left - right);
    const int h = std::max(place.minimum.h, place.area.h - top - bottom);
    SDL_SetWindowSize(window, w, h);
    // SDL places the window's contents, not its frame, so the position moves in by the left and
    // top borders.
    SDL_SetWindowPosition(window, std::max(place.whole.x, place.area.x + left),
                          std::max(place.whole.y, place.area.y + top));
}

}  // namespace

std::unique_ptr<HostDriver> Sdl2Driver::open()
{
    // With this hint a long composition arrives as SDL_TEXTEDITING_EXT, whose text nextEvent has
    // to free.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // Asks an X11 window manager not to suspend compositing for this window.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return nullptr;
    auto st = std::make_unique<State>();
    const ScreenPlace place = screen_place();
    st->window = SDL_CreateWindow("Tovano", place.area.x, place.area.y, place.area.w, place.area.h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!st->window) {
        // No driver exists yet whose destructor could undo the initialisation, so it is undone
        // here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // Done after creation, because the borders belong to an existing window.
    fit_frame(st->window, place);
    SDL_SetWindowMinimumSize(st->window, place.minimum.w, place.minimum.h);
    // SDL may begin with text input on; here it stays off until startTextInput.
    SDL_StopTextInput();
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_EventState(SDL_DROPTEXT, SDL_ENABLE);
    SDL_EventState(SDL_DROPBEGIN, SDL_ENABLE);
    SDL_EventState(SDL_DROPCOMPLETE, SDL_ENABLE);
    return std::unique_ptr<HostDriver>(new Sdl2Driver(std::move(st)));
}

Sdl2Driver::Sdl2Driver(std::unique_ptr<State> state) : s_(std::move(state)) {}

// SDL objects are released before the subsystems they depend on. The audio id stays nonzero after
// the device is closed, so the last line can still tell whether beep started the audio subsystem.
Sdl2Driver::~Sdl2Driver()
{
    if (s_->cursor)
        SDL_FreeCursor(s_->cursor);
    if (s_->audio)
        SDL_CloseAudioDevice(s_->audio);
    if (s_->window)
        SDL_DestroyWindow(s_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | (s_->audio ? SDL_INIT_AUDIO : 0));
}

// Uses the same limits, 64 to 8192, as the resized event, so both report the same size for a
// window.
void Sdl2Driver::screenSize(SInt16 *width, SInt16 *height) const
{
    int w = 0, h = 0;
    SDL_GetWindowSize(s_->window, &w, &h);
    if (width)
        *width = SInt16(std::clamp(w, 64, 8192));
    if (height)
        *height = SInt16(std::clamp(h, 64, 8192));
}

void Sdl2Driver::present(const HostFrame &frame, const Rect &changed)
{
    // Fetched on each call, because a resize invalidates the earlier surface.
    SDL_Surface *target = SDL_GetWindowSurface(s_->window);
    if (!target || !frame.pixels)
        return;
    // Wraps the caller's pixels without copying them, which is why freeing src leaves the frame
    // intact. The pitch is in bytes: 1280 pixels a row make 5120. The const_cast only suits SDL's
    // signature; the blit reads from this surface.
    SDL_Surface *src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<UInt32 *>(frame.pixels), frame.width, frame.height,
                                                          32, frame.rowPixels * 4, SDL_PIXELFORMAT_XRGB8888);
    if (!src)
        return;
    SDL_Rect r{changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top};
    SDL_Rect whole{0, 0, frame.width, frame.height};
    SDL_Rect cut;
    // The changed rectangle is cut to the frame: 100 to 300 in a frame 200 wide becomes 100 to
    // 200. An empty result draws nothing.
    if (SDL_IntersectRect(&r, &whole, &cut)) {
        // A copy, because SDL_BlitSurface may write the clipped rectangle back into its
        // destination argument, and cut is still needed for the update.
        SDL_Rect dst = cut;
        SDL_BlitSurface(src, &cut, target, &dst);
        SDL_UpdateWindowSurfaceRects(s_->window, &cut, 1);
    }
    SDL_FreeSurface(src);
}

bool Sdl2Driver::nextEvent(HostEvent *event, UInt32 timeoutMs)
{
    if (!event)
        return false;
    if (HostTakePostedEvent(event))
        return true;
    SDL_Event e;
    // The timeout covers the whole call, not each wait: with 50 ms allowed and 20 spent on ignored
    // events, the next wait is 30. The unsigned subtraction stays right when the tick counter
    // wraps.
    UInt32 start = SDL_GetTicks();
    for (;;) {
        UInt32 elapsed = SDL_GetTicks() - start;
        int wait = elapsed >= timeoutMs ? 0 : int(timeoutMs - elapsed);
        // With no time left the queue is still polled once, so a timeout of 0 picks up an event
        // that is already waiting.
        if (!(wait > 0 ? SDL_WaitEventTimeout(&e, wait) : SDL_PollEvent(&e)))
            return false;
        // Starts as kind none. A case that leaves it so drops the SDL event, and the loop goes on
        // with the remaining time.
        HostEvent out;
        out.timestampMs = HostMilliseconds();
        switch (e.type) {
        case SDL_QUIT: out.kind = HostEventKind::quit; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            // SDL sends this for size changes made by the user and by the program alike.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                out.kind = HostEventKind::resized;
                out.width = SInt16(std::clamp(e.window.data1, 64, 8192));
                out.height = SInt16(std::clamp(e.window.data2, 64, 8192));
                break;
            case SDL_WINDOWEVENT_EXPOSED: out.kind = HostEventKind::exposed; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: out.kind = HostEventKind::focusGained; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = HostEventKind::focusLost; break;
            case SDL_WINDOWEVENT_CLOSE: out.kind = HostEventKind::quit; break;
            default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.kind = e.type == SDL_MOUSEBUTTONDOWN ? HostEventKind::mouseDown : HostEventKind::mouseUp;
            out.h = SInt16(e.button.x);
            out.v = SInt16(e.button.y);
            out.button = button_of(e.button.button);
            out.clicks = e.button.clicks;
            // The event type decides the button bit, not the live mouse state, so a queued press
            // reads as down even if the button has since been released.
            out.modifiers = modifiers_from(SDL_GetModState(), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEMOTION:
            if (!s_->cursorVisible) {
                SDL_ShowCursor(SDL_ENABLE);  // an obscured cursor comes back when the mouse moves
                s_->cursorVisible = true;
            }
            out.kind = HostEventKind::mouseMoved;
            out.h = SInt16(e.motion.x);
            out.v = SInt16(e.motion.y);
            out.modifiers = modifiers_from(SDL_GetModState(), e.motion.state != 0);
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            // The position is asked for separately and is that of the moment of reading.
            SDL_GetMouseState(&x, &y);
            out.kind = HostEventKind::wheel;
            out.h = SInt16(x);
            out.v = SInt16(y);
            // SDL counts scrolling up as positive and the host counts down, hence the minus on y:
            // one step up gives -1. A flipped wheel reverses both axes once more.
            int dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            out.wheelDx = SInt16(e.wheel.x * dir);
            out.wheelDy = SInt16(-e.wheel.y * dir);
            out.modifiers = modifiers_from(SDL_GetModState(), any_button_down());
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            UInt16 vk = HostVirtualKeyFromScancode(e.key.keysym.scancode);
            // An unmapped key produces no key event; any text it types still comes through
            // SDL_TEXTINPUT.
            if (vk == kHostNoKey)
                break;
            out.kind = e.type == SDL_KEYDOWN ? HostEventKind::keyDown : HostEventKind::keyUp;
            out.keyCode = vk;
            SDL_Keycode sym = e.key.keysym.sym;
            // The A key gives 'a' even with Shift, since sym is the unshifted key. Return (13) and
            // forward delete (127) fall outside the range and take their character from the table.
            out.charCode = (sym >= 32 && sym < 127) ? UInt8(sym) : HostCharCodeForVirtualKey(vk);
            // The modifiers come from the event itself, so they match the moment of the key press.
            out.modifiers = modifiers_from(SDL_Keymod(e.key.keysym.mod), any_button_down());
            out.isRepeat = e.key.repeat != 0;
            break;
        }
        case SDL_TEXTINPUT:
            out.kind = HostEventKind::textInput;
            out.text = e.text.text;
            break;
        case SDL_TEXTEDITING:
            out.kind = HostEventKind::textEditing;
            out.text = e.edit.text;
            out.editStart = e.edit.start;
            out.editLength = e.edit.length;
            break;
        case SDL_TEXTEDITING_EXT:
            out.kind = HostEventKind::textEditing;
            // The receiver owns this string, so it is copied and then freed; skipping the free
            // would leak on each long composition.
            if (e.editExt.text) {
                out.text = e.editExt.text;
                SDL_free(e.editExt.text);
            }
            out.editStart = e.editExt.start;
            out.editLength = e.editExt.length;
            break;
        case SDL_DROPBEGIN:
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
        case SDL_DROPCOMPLETE:
            out.kind = e.type == SDL_DROPBEGIN  ? HostEventKind::dropBegin
                       : e.type == SDL_DROPFILE ? HostEventKind::dropFiles
                       : e.type == SDL_DROPTEXT ? HostEventKind::dropText
                                                : HostEventKind::dropComplete;
            pointer_in_window(s_->window, &out.h, &out.v);
            // A null pointer leaves the text empty. Otherwise the string belongs to the receiver
            // and is freed after the copy.
            if (e.drop.file) {
                out.text = e.drop.file;
                SDL_free(e.drop.file);
            }
            break;
        default: break;
        }
        if (out.kind != HostEventKind::none) {
            *event = std::move(out);
            return true;
        }
    }
}

void Sdl2Driver::setCursor(const HostCursorImage &image)
{
    // The pitch of 64 is 16 pixels of 4 bytes. The cursor gets its own copy of the image, so the
    // surface can be freed at once.
    SDL_Surface *s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<UInt32 *>(image.argb), 16, 16, 32, 64, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return;
    SDL_Cursor *c = SDL_CreateColorCursor(s, image.hotH, image.hotV);
    SDL_FreeSurface(s);
    if (!c)
        return;
    SDL_SetCursor(c);
    // The old cursor is freed only after the new one is active; a failure above leaves the old one
    // in use.
    if (s_->cursor)
        SDL_FreeCursor(s_->cursor);
    s_->cursor = c;
}

void Sdl2Driver::showCursor(bool visible)
{
    // Recorded so that the next mouse motion in nextEvent knows it has to show the cursor again.
    s_->cursorVisible = visible;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void Sdl2Driver::setClipboardText(const std::string &utf8) { SDL_SetClipboardText(utf8.c_str()); }

std::string Sdl2Driver::clipboardText()
{
    // SDL allocates the returned string, so it must be freed with SDL_free after the copy.
    char *t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    SDL_free(t);
    return out;
}

void Sdl2Driver::startTextInput() { SDL_StartTextInput(); }
void Sdl2Driver::stopTextInput() { SDL_StopTextInput(); }

void Sdl2Driver::setTextInputRect(const Rect &caret)
{
    // A caret with equal left and right still gets a width of 1, so the input method never
    // receives an empty rectangle.
    SDL_Rect r{caret.left, caret.top, std::max(1, caret.right - caret.left), std::max(1, caret.bottom - caret.top)};
    SDL_SetTextInputRect(&r);
}

void Sdl2Driver::beep()
{
    // A short tone through the default audio device.
    if (!s_->audio) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return;
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        // The final 0 allows no change of format, so SDL converts where the hardware differs and
        // the tone below can rely on 44100 Hz mono.
        s_->audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!s_->audio) {
            // Keeps the initialisation balanced: with audio still 0 the destructor will not quit
            // this subsystem, and the next beep tries again.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        // A newly opened device is paused and would stay silent.
        SDL_PauseAudioDevice(s_->audio, 0);
    }
    // 5512 samples, about an eighth of a second.
    std::vector<Sint16> tone(44100 / 8);
    for (size_t i = 0; i < tone.size(); ++i) {
        // Falls evenly from 1 towards 0, so the tone ends without a click; halfway, at sample
        // 2756, the peak is 4000.
        double fade = 1.0 - double(i) / double(tone.size());
        tone[i] = Sint16(8000.0 * fade * std::sin(2.0 * M_PI * 880.0 * double(i) / 44100.0));
    }
    // SDL copies the samples, so tone may go out of scope while they play. The call does not wait,
    // and quick beeps play one after another.
    SDL_QueueAudio(s_->audio, tone.data(), Uint32(tone.size() * sizeof(Sint16)));
}

void Sdl2Driver::requestAttention() { SDL_FlashWindow(s_->window, SDL_FLASH_UNTIL_FOCUSED); }

void Sdl2Driver::setTitle(const std::string &utf8) { SDL_SetWindowTitle(s_->window, utf8.c_str()); }
