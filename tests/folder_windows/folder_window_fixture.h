// The folder window tests: a fresh headless screen and a fresh store (the
// system mailboxes, their tables, no saved places, no mailbox file) for each
// test, every window closed again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/mailbox_window_records.h"

class FolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static Mbx *Box(UInt16 id);
    // A user mailbox at the top level, its (empty) table read.
    Mbx *AddMailbox(const char *name);
    // A new summary in the table, unread when asked.
    TocSmr *AddSummary(Toc *toc, bool unread);
    // A Found table holding one summary.
    Toc *FoundToc();
    // Closes every folder window through its close slot.
    void CloseAll();
};

// A message stored in Inbox the way received mail is; its summary.
TocSmr *Incorporate(const std::string &message);
// Exactly these summaries selected in the table (every level).
void SelectOnly(Toc *toc, const std::vector<const TocSmr *> &smrs);

// The program's fonts, as its start sets them up (rows get their height).
void ProgramFonts();
// The window moved to (h, v) and sized as a user would leave it, laid out
// again and drawn.
WindowRef Placed(WindowRef w, SInt16 h, SInt16 v, SInt16 width = 640, SInt16 height = 320);

// The rectangle as "l t r b".
std::string RectText(const Rect &r);

// The footer's text as its control holds it.
std::string FooterText(WindowRef w);
// The pixels of a rectangle of the window (local coordinates) as they are on
// the screen, row by row.
std::vector<UInt32> WindowPixels(WindowRef w, const Rect &local);
// The whole window invalidated and drawn again by the loop, as after a
// covering window went away.
void RedrawWhole(WindowRef w);
