// The SDL2 host driver: a resizable window showing the screen.
#pragma once

#include <memory>

#include "platform/host/host.h"

// Shows the program's screen in an SDL2 window behind the HostDriver interface, so callers hold
// only the base type that open returns. Each driver owns one State, declared here but not defined.
class Sdl2Driver final : public HostDriver {
public:
    // Opens the window; NULL when SDL cannot start (no display).
    static std::unique_ptr<HostDriver> open();
    // Defined out of line because destroying s_ needs the complete State.
    ~Sdl2Driver() override;

    const char *name() const override { return "sdl2"; }
    void screenSize(SInt16 *width, SInt16 *height) const override;
    void present(const HostFrame &frame, const Rect &changed) override;
    bool nextEvent(HostEvent *event, UInt32 timeoutMs) override;
    void setCursor(const HostCursorImage &image) override;
    void showCursor(bool visible) override;
    void setClipboardText(const std::string &utf8) override;
    std::string clipboardText() override;
    void startTextInput() override;
    void stopTextInput() override;
    void setTextInputRect(const Rect &caret) override;
    void beep() override;
    void requestAttention() override;
    void setTitle(const std::string &utf8) override;

private:
    struct State;
    // Private, so outside code gets a driver only through open.
    explicit Sdl2Driver(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};
