// A read window on the headless host for the display tests: the window's
// record, a message pane with the placards' and pictures' handlers, a store
// with an Inbox into which messages are incorporated as the receive job
// does, and the message-view colours set to one distinct colour per slot so
// that a run's colour tells its slot.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/read_window_record.h"
#include "platform/text_engine/text_engine.h"
#include "store/preferences.h"
#include "tests/shell/desktop_stand_in.h"
#include "tests/shell/shell_fixture.h"
#include "tests/store/reference_tool.h"

namespace pane_test {

// One style run of a pane: its text, colour slot (-1 for black outside the
// slots' colours) and face.
struct StyleRun {
    std::string text;
    int slot;
    Style face;
};

// A message as the store keeps it: its header (separator line first) and
// body (NUL after it).
struct Stored {
    std::string header;
    std::string body;
    TocSmr *smr = nullptr;
};

class PaneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A read window with its record (range lists made) and a pane filling it.
    void OpenWindow(const char *title, const Rect &bounds = Rect{40, 40, 640, 680});
    void CloseWindow();
    // The program's text setup: kPrfChrJpn or kPrfChrLt1.
    void SetCharset(UInt16 charset);

    // Incorporates a message (line ends as given) into the Inbox and reads
    // it back as the read window does.
    Stored Incorporate(const std::string &message);

    // Runs the display parser over a stored message: into the pane, or,
    // without the window, into a handle whose text *quoted receives.
    SInt16 Show(Stored &m, UInt8 forcePlain = 0);
    SInt16 Quote(Stored &m, std::string *quoted);

    // The pane's text (objects as 0x01) and its style runs.
    std::string Text() const;
    std::vector<StyleRun> Runs() const;
    // The pane's placards in text order.
    std::vector<WEObjectReference> Objects() const;

    // The colour of a message-view slot as the fixture set it.
    static RGBColor SlotColor(int slot);

    SInt16 gbl = ShellGblOnce();
    ShellDesk desk;
    WindowRef window = nullptr;
    WinRedRfc *record = nullptr;
    WEReference pane = nullptr;
    Toc *inbox = nullptr;

private:
    Pf2Gbl savedPf2_{};
    UInt16 savedCharset_ = 0;
    SInt16 savedTextCharset_ = 0;
};

// A store with read windows opened as the folder window opens them: the
// remembered places at their defaults, the MIME view and the formatted
// header on, every read window closed at the end.
class ReadWindowTest : public PaneTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens the stored message (WinRedOpn) and answers its window, or NULL.
    WindowRef Open(const Stored &m, const char *findText = nullptr);
    // Shows only these header fields (indexes of the header table).
    static void ShowOnly(const std::vector<int> &fields);
};

// Faces in the reference tools' text form (48 rows of three "0xXXXX,"
// words) from 48 x 48 cells, and back.
std::string XFaceHex(const std::vector<int> &cells);
std::vector<int> XFaceCells(const std::string &hex);
// An encoded face as a header value folded as mail folds long headers: a
// blank and 70 characters a line.
std::string XFaceFold(const std::string &encoded);

std::vector<std::string> SplitLines(const std::string &text);

// A Japanese letter as a Japanese mailer sends it (ISO-2022-JP made by nkf,
// which the caller requires), with its subject, its sender's name and its
// body lines in UTF-8.
struct JapaneseLetter {
    std::string subject, name;
    std::vector<std::string> body;
    std::string message;
};
JapaneseLetter MakeJapaneseLetter();

}  // namespace pane_test
