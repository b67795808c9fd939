// The headless host driver: no window, never blocks.  It keeps what the
// program asked of the host so that tests can read it back.
#pragma once

#include "platform/host/host.h"

class HeadlessDriver final : public HostDriver {
public:
    HeadlessDriver(SInt16 width = 1280, SInt16 height = 800);
    const char *name() const override { return "headless"; }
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

    // What tests read back.
    long beepCount() const { return beeps_; }
    long presentCount() const { return presents_; }
    long attentionCount() const { return attention_; }
    const Rect &lastPresented() const { return lastPresented_; }
    bool textInputActive() const { return textInput_; }
    const Rect &textInputRect() const { return textInputRect_; }
    bool cursorVisible() const { return cursorVisible_; }
    const HostCursorImage &cursor() const { return cursor_; }
    const std::string &title() const { return title_; }

private:
    SInt16 width_, height_;
    long beeps_ = 0, presents_ = 0, attention_ = 0;
    Rect lastPresented_{0, 0, 0, 0};
    bool textInput_ = false;
    Rect textInputRect_{0, 0, 0, 0};
    bool cursorVisible_ = true;
    HostCursorImage cursor_{};
    std::string clipboard_;
    std::string title_;
};

// The headless driver in use, or NULL when the current driver is another.
HeadlessDriver *HostHeadless();
