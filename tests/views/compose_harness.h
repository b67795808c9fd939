// A compose window on the headless host for the reshaping and body-mark
// tests: a real compose window (a user template of a body and a signature)
// whose body is set in a Japanese font, the account quote strings and option
// bits under the test's control, and the handler slots the compose window
// will give these routines: keys typed into the body (with the indent after a
// Return), the reshaping menu commands, and recolouring at idle.  Also
// Shift_JIS made with iconv.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/text_engine/text_engine.h"
#include "store/accounts.h"
#include "store/preferences.h"
#include "shell/message_window_records.h"

namespace compose_test {

// UTF-8 to Shift_JIS and back (iconv's SHIFT_JIS); every character must
// convert.
std::string Sjis(const std::string &utf8);
std::string Utf8(const std::string &sjis);

// The menu commands of the reshaping operations.
UInt32 JstCommand(SInt16 operation);

class ComposeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the body's text (plain black), forgets the undo history and
    // lays the fields out again for its height.
    void SetText(const std::string &bytes);
    std::string Text() const;
    void Select(SInt32 start, SInt32 end);
    std::pair<SInt32, SInt32> Selection() const;
    // Sets or clears option bit n of the preferences.
    void Bit(long n, bool on);
    // The account quote strings (comma-separated, as the accounts keep them)
    // and the chosen one.
    void Quotes(const char *list, UInt32 chosen = 0);
    // Runs the loop until the posted events are consumed.
    void Pump();
    // The colour of the body's byte at an offset.
    RGBColor ColourAt(SInt32 offset) const;

    WindowRef window = nullptr;
    WinWrtRfc *rfc = nullptr;
    WEReference body = nullptr;
    WegEmt *bodyEmt = nullptr;
    WegEmt *signatureEmt = nullptr;  // the field below the body

private:
    AcoGbl *savedAco_ = nullptr;
    AcoGbl aco_{};
    UInt8 savedBits_[4] = {};
};

bool operator==(const RGBColor &a, const RGBColor &b);

}  // namespace compose_test
