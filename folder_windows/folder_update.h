// Bringing folder windows up to date when something else changed their
// tables: the update of one window (rows rebuilt under a critical section
// where jobs may change the table), the footer with its counts, and the
// entry points the jobs, the mailbox window and the preferences call.
#pragma once

#include "shell/mailbox_window_records.h"

// The footer's text for these counts (at most 63 bytes and a NUL in out):
// the count, padded to five places unless a quick-filter result of shown
// rows (>= 0) is given; the unread part (not for virtual mailboxes): the
// set-up's `unreadForm` ("(^0 Unread)", in the system script) with the
// count for ^0; and the selected part.
void WinFolFotTxt(char out[64], UInt32 count, UInt32 unread, UInt32 selected, Boolean isVirtual,
                  ConstStr255Param unreadForm, SInt32 shown);

// Opens a thread critical section for the life of the object when the
// window's mailbox is virtual or the Trash, whose tables jobs change.
class WinFolUpdCrt {
public:
    explicit WinFolUpdCrt(WindowRef window);
    ~WinFolUpdCrt();
    WinFolUpdCrt(const WinFolUpdCrt &) = delete;
    WinFolUpdCrt &operator=(const WinFolUpdCrt &) = delete;
    // Inside the section: a pending recalculation of the rows is done now.
    void Clc(WindowRef window);

private:
    bool open_ = false;
};

// The footer's text put into its control and drawn.
void WinFolUpdFot(WindowRef window);
// The footer put right when what it shows changed since it was drawn (the
// selection or a count moved): drawn at once then, left alone otherwise.
// Called after every click and key of the list and at idle, so that the
// counts follow the selection without a full redraw.
void WinFolUpdFotChg(WindowRef window);
// Rows only: a pending recalculation first where the section applies.
void WinFolUpdLst(WindowRef window);
// Every folder window (those of virtual mailboxes only, with virtualOnly):
// marked for a re-sort when asked, recalculated, laid out and redrawn.
void WinFolUpdAll(Boolean virtualOnly, Boolean resort);
// Redraws every folder window.
void WinFolAdjAll();
// Redraws the folder window of the summary's mailbox, when it is open.
void WinFolUpdBsm(const TocSmr *smr);
// Marks the mailbox's folder window for a re-sort and a recalculation (both
// set as given), refreshes its row count and redraws it at once with redraw.
void WinFolFndUpd(const Mbx *mbx, Boolean resort, Boolean recalculate, Boolean redraw);
// Recalculates the mailbox's folder window at once (between a job's
// messages).
void ThrWinFol_upate(const Mbx *mbx);
// The parser linked a new summary into the table: the folder window of its
// mailbox counts the row and marks itself for recount and re-sort.
void WinFolSmrLnk(Toc *toc);
