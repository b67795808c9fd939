// Stand-in front windows for the menu-enabling tests: plain windows of each
// kind whose records the tests fill, with text-engine fields, tables of
// contents with selected summaries, running stand-in jobs, the network
// pause and the clipboard, all undone afterwards.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "shell/window_stand_ins.h"
#include "tests/shell/menu_fixture.h"

class EnablingTest : public MenuTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A plain window of the kind, in front.
    WinStdRfc *Front(SInt16 kind, const char *title = "Window");
    WindowRef WindowOf(const WinStdRfc *rfc) const;
    // A text-engine instance in the window's port holding `text`, selection
    // [start, end), changes counted so far reset; disposed at the end.
    WEReference Text(const WinStdRfc *rfc, const char *text, SInt32 start, SInt32 end, bool readOnly = false);
    // The mailbox's table of contents (made and listed when missing).
    Toc *TocOf(Mbx *mbx);
    Mbx *System(UInt16 id);
    // Adds a summary with the flags; selected or not.
    TocSmr *Summary(Toc *toc, UInt32 flags, bool selected);
    // A folder window showing the mailbox's table: `rows` summaries of which
    // the first `selected` are selected.
    WinStdRfc *Folder(Mbx *mbx, int rows, int selected, UInt32 flags = 0);
    // A stand-in job of that mode (its progress window, sent to the back).
    void Job(UInt32 mode);
    void Pause(bool on);
    // Puts text on the clipboard (or empties it).
    void Clipboard(const char *text);

    // The entries from 0 to 62 and 66, 67 that are not 0.
    std::set<int> Enabled() const;

private:
    std::vector<WEReference> texts_;
    std::vector<WindowRef> jobs_;
};
