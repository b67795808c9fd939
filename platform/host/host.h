// The host driver: what the program needs from the machine it runs on, behind
// one small interface with two drivers.
//
//   headless  no window and no dependency; never blocks.  Tests post host
//             events (HostPostEvent) and read the screen; the screen or a part
//             of it can be written as PNG.
//   sdl2      a resizable window showing the screen; SDL events become host
//             events (keys carry the original system's virtual key codes),
//             text input with inline composition, clipboard text, dropped
//             files and text (one drop: dropBegin, its files or text, then
//             dropComplete, each with the pointer where it was let go), focus
//             changes, the close box.
//
// HostStart chooses the driver: the environment variable TOVANO_HOST
// ("headless" or "sdl2") forces one; otherwise sdl2 when a display is there
// (DISPLAY or WAYLAND_DISPLAY set and SDL can open it), headless otherwise.
// The driver shows the screen buffer of QuickDraw, which it is handed with
// each present.
#pragma once

#include <memory>
#include <string>

#include "platform/toolbox_types.h"

enum class HostEventKind : UInt8 {
    none,
    mouseDown,     // h, v, button (1 left, 2 middle, 3 right), clicks
    mouseUp,       // h, v, button
    mouseMoved,    // h, v
    wheel,         // h, v (mouse position), wheelDx, wheelDy (lines; down and right positive)
    keyDown,       // keyCode, charCode, modifiers, isRepeat
    keyUp,         // keyCode, charCode, modifiers
    textInput,     // text (UTF-8): committed text from the keyboard or an input method
    textEditing,   // text (UTF-8), editStart, editLength: the input method's composition
    dropBegin,     // h, v: a drop from the desktop begins; its files or text follow
    dropFiles,     // text: one absolute path (one event per file), h, v
    dropText,      // text (UTF-8): dropped text, h, v
    dropComplete,  // h, v: the drop's last file or text has come
    focusGained,   // the program came to the front (resume)
    focusLost,     // the program went to the back (suspend)
    resized,       // width, height: the screen must take this size
    exposed,       // the window must be presented again
    quit,          // the close box, or the session asks the program to end
};

// Modifier bits, in the original system's event-record layout.
enum : UInt16 {
    kHostCmdKey = 0x0100,
    kHostShiftKey = 0x0200,
    kHostAlphaLock = 0x0400,
    kHostOptionKey = 0x0800,
    kHostControlKey = 0x1000,
    kHostBtnState = 0x0080,  // set while no mouse button is down
};

struct HostEvent {
    HostEventKind kind = HostEventKind::none;
    SInt16 h = 0;  // mouse position in screen pixels
    SInt16 v = 0;
    UInt8 button = 0;
    UInt8 clicks = 0;
    SInt16 wheelDx = 0;
    SInt16 wheelDy = 0;
    UInt16 keyCode = 0;  // virtual key code of the original system (0x00 'A' ... 0x7E up arrow)
    UInt8 charCode = 0;  // the key's unshifted character (ASCII), or the control character of a
                         // special key (HostCharCodeForVirtualKey); typed text comes as textInput
    UInt16 modifiers = kHostBtnState;
    bool isRepeat = false;
    std::string text;      // UTF-8 text or a file path
    SInt32 editStart = 0;  // composition: caret position and selection length in characters
    SInt32 editLength = 0;
    SInt16 width = 0;  // resized
    SInt16 height = 0;
    UInt32 timestampMs = 0;  // milliseconds since the driver started
};

// A 16 x 16 cursor image for the host: ARGB pixels and the hot spot.
struct HostCursorImage {
    UInt32 argb[256];
    SInt16 hotH;
    SInt16 hotV;
};

// The screen as the driver sees it: 0x00RRGGBB pixels, row by row.
struct HostFrame {
    const UInt32 *pixels = nullptr;
    SInt32 rowPixels = 0;  // pixels from one row to the next
    SInt16 width = 0;
    SInt16 height = 0;
};

class HostDriver {
public:
    virtual ~HostDriver() = default;
    // "headless" or "sdl2".
    virtual const char *name() const = 0;
    // The screen size the driver wants (the window's size); QuickDraw makes the
    // screen buffer that size.
    virtual void screenSize(SInt16 *width, SInt16 *height) const = 0;
    // The rectangle `changed` (screen coordinates) of `frame` has new pixels;
    // show them.  The frame stays valid until the next present.
    virtual void present(const HostFrame &frame, const Rect &changed) = 0;
    // The next host event: posted events first (HostPostEvent), then the
    // driver's own.  Waits up to timeoutMs for one (headless never waits);
    // false when there is none.
    virtual bool nextEvent(HostEvent *event, UInt32 timeoutMs) = 0;
    // Cursor image and visibility.
    virtual void setCursor(const HostCursorImage &image) = 0;
    virtual void showCursor(bool visible) = 0;
    // Clipboard text in UTF-8.
    virtual void setClipboardText(const std::string &utf8) = 0;
    virtual std::string clipboardText() = 0;
    // Text input: on while a text field has the focus; the rectangle (screen
    // coordinates) of the caret lets an input method place its candidate window.
    virtual void startTextInput() = 0;
    virtual void stopTextInput() = 0;
    virtual void setTextInputRect(const Rect &caret) = 0;
    virtual void beep() = 0;
    // Asks the user's attention (the window's urgency hint) while in the back.
    virtual void requestAttention() = 0;
    virtual void setTitle(const std::string &utf8) = 0;
};

// Chooses and starts the driver (see above); later calls answer the same one.
// When sdl2 was chosen but cannot start, headless is used.
HostDriver *HostStart();
// Starts a given driver ("headless" or "sdl2"), replacing the current one;
// NULL when it cannot start (the current one stays).
HostDriver *HostStartDriver(const char *name);
// The driver in use, starting it when there is none.
HostDriver *Host();
// Ends the driver (closes its window).
void HostStop();

// Puts an event at the end of the posted-event queue, read before the
// driver's own events.  Used by tests, and by code that feeds events back.
void HostPostEvent(const HostEvent &event);
// Milliseconds since the driver started.
UInt32 HostMilliseconds();

// Takes the first posted event; false when none.  Drivers call it first in
// nextEvent.
bool HostTakePostedEvent(HostEvent *event);

// The headless driver that tests drive, and the PNG writer it uses, are part
// of this interface.
#include "platform/host/headless_driver.h"
#include "platform/host/png_writer.h"
