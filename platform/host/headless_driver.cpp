// The headless driver.
#include "platform/host/headless_driver.h"

#include <algorithm>

// Implements the host interface in memory: requests overwrite a field or raise a counter, and
// nothing is drawn or sounded. Events come solely from the posted queue that host.cpp holds. The
// stored screen size has two writers, present and a posted resize, so screenSize answers with
// whichever came last.
HeadlessDriver::HeadlessDriver(SInt16 width, SInt16 height) : width_(width), height_(height) {}

void HeadlessDriver::screenSize(SInt16 *width, SInt16 *height) const
{
    if (width)
        *width = width_;
    if (height)
        *height = height_;
}

void HeadlessDriver::present(const HostFrame &frame, const Rect &changed)
{
    ++presents_;
    lastPresented_ = changed;
    // A frame without a size still counts as a present but leaves the screen size alone; its
    // pixels are not read.
    if (frame.width > 0 && frame.height > 0) {
        width_ = frame.width;
        height_ = frame.height;
    }
}

bool HeadlessDriver::nextEvent(HostEvent *event, UInt32)
{
    if (!event)
        return false;
    if (!HostTakePostedEvent(event))
        return false;
    // A posted resize changes the screen size when it is taken from the queue, not when it is
    // posted.
    if (event->kind == HostEventKind::resized && event->width > 0 && event->height > 0) {
        width_ = event->width;
        height_ = event->height;
    }
    return true;
}

void HeadlessDriver::setCursor(const HostCursorImage &image) { cursor_ = image; }
void HeadlessDriver::showCursor(bool visible) { cursorVisible_ = visible; }
void HeadlessDriver::setClipboardText(const std::string &utf8) { clipboard_ = utf8; }
std::string HeadlessDriver::clipboardText() { return clipboard_; }
void HeadlessDriver::startTextInput() { textInput_ = true; }
void HeadlessDriver::stopTextInput() { textInput_ = false; }
void HeadlessDriver::setTextInputRect(const Rect &caret) { textInputRect_ = caret; }
void HeadlessDriver::beep() { ++beeps_; }
void HeadlessDriver::requestAttention() { ++attention_; }
void HeadlessDriver::setTitle(const std::string &utf8) { title_ = utf8; }

HeadlessDriver *HostHeadless() { return dynamic_cast<HeadlessDriver *>(Host()); }
