// The keys that move the caret of a text field, as the desktop's host
// reports them (Ctrl is the Command key, Alt the Option key), and where each
// leaves the caret in a field holding "alpha beta gamma" typed with the
// caret at its end.  Every kind of text field is tried with this one table
// (a message's Subject, the rename fields of the mailbox and signature
// windows, a dialog's field), so that they are seen to move alike.  A
// case's `after` is the field's text once "|" was typed where the keys
// left the caret (over the selection, when they made one).
#pragma once

#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/key_codes.h"

namespace field_keys {

struct Key {
    UInt16 code;
    UInt8 ch;
    UInt16 modifiers = 0;
};
constexpr UInt16 kCtrl = kHostCmdKey, kAlt = kHostOptionKey, kShift = kHostShiftKey;
constexpr Key Left(UInt16 m = 0) { return {kVK_LeftArrow, 0x1C, m}; }
constexpr Key Right(UInt16 m = 0) { return {kVK_RightArrow, 0x1D, m}; }

struct Case {
    const char *name;
    std::vector<Key> keys;
    const char *after;
};

// What is typed before the keys.
inline const std::string kText = "alpha beta gamma";

inline const std::vector<Case> &Cases()
{
    static const std::vector<Case> cases = {
        {"Left: one character", {Left()}, "alpha beta gamm|a"},
        {"Ctrl-Left: the start", {Left(kCtrl)}, "|alpha beta gamma"},
        {"Ctrl-Right: the end", {Left(kCtrl), Right(kCtrl)}, "alpha beta gamma|"},
        {"Alt-Left: the start of the word before", {Left(kAlt)}, "alpha beta |gamma"},
        {"Alt-Left twice: a word a press", {Left(kAlt), Left(kAlt)}, "alpha |beta gamma"},
        {"Alt-Right: the end of the word after", {Left(kCtrl), Right(kAlt)}, "alpha| beta gamma"},
        {"Alt-Right twice: a word a press", {Left(kCtrl), Right(kAlt), Right(kAlt)}, "alpha beta| gamma"},
        {"Shift-Ctrl-Left selects to the start", {Left(kCtrl | kShift)}, "|"},
        {"Shift-Ctrl-Right selects to the end", {Left(kAlt), Right(kCtrl | kShift)}, "alpha beta |"},
        {"Shift-Alt-Left selects the word before", {Left(kAlt | kShift)}, "alpha beta |"},
    };
    return cases;
}

}  // namespace field_keys
