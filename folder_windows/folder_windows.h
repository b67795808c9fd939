// The folder (message-list) window: one per mailbox, several for the Found
// and Related results.  Making, opening, finding, titling and closing it, the
// cascade of new windows, the open and close animations, the Unread
// rebuild and giving memory back after a close.
//
// The folder's modules call one way, each file only those after it in this
// list (left to right, top to bottom); a lower one reaches a higher one's
// action only through the record's slots or a hook the higher one fills
// (folder_records.h).  FolderOrder in the tests holds the files to it.
//
//   folder_windows   making, opening, closing; fills the slots and hooks
//   input            clicks, the cursor, keys, the wheel
//   commands         menu items and toolbar buttons
//   idle, drag, zoom, dividers
//   save_text, transfer, threading, status_commands
//   window_events    drawing, activation and relayout of the window
//   filter_bar       the quick-filter fields
//   filter_job       the quick filter and Reset
//   update           windows brought up to date, the footer
//   row_sync         the rows' count and one summary's row
//   sort, sort_keys  the rows' order
//   columns, control_states, controls, layout, rows, row_text,
//   view_settings, records
#pragma once

#include "folder_windows/folder_records.h"
#include "shell/mailbox_window_records.h"

// Makes a hidden folder window on a table of contents, or reports the
// failure (51 when the summaries cannot be loaded, 48 when memory runs out)
// and answers NULL, leaving no window, no record and the open count as it
// was.
WindowRef WinFolNew(Toc *toc);
// Fills the handler slots and the list callbacks.
void WinFolNew_Prc(WindowRef window);

// The mailbox's folder window, made when none is open; shown (behind the
// others unless `select`) and brought to the front with `select`.  NULL for
// no mailbox or when it cannot be made.
WindowRef WinFolOpn(Mbx *mbx, Boolean select);
// A new window on a table its caller just built (find results, related
// messages), in front; a beep and NULL for an empty table.
WindowRef WinFolOpnAlt(Toc *toc);
// WinFolFnd, the window of a mailbox or table, is in folder_records.h.
// The id of the mailbox a folder window shows, else 0.
UInt16 WinFolGetMbxIdd(WindowRef window);

// Refills the Unread table from Entire's unread summaries.
void WinFolOpnUnr();
// The title: the mailbox's name, and the window's number for the Found and
// Related results.
void WinFolTtlSet(WindowRef window);

// The two ends of the open and close animations, and the animations.
void WinFolAnmGetFolRct(WindowRef window, Rect *rect);
Boolean WinFolAnmGetMbxRct(WindowRef window, Rect *rect);
void WinFolAnmOpn(WindowRef window);
void WinFolAnmCls(WindowRef window);

// The close handler.  Refused with 91 while the window's quick filter runs,
// and for a Found or Related window while a job that may walk its table (a
// transfer or a save-as) runs.
void WinFolCls(WindowRef window);
// After a close, with preferences option bit 21: unloads the summaries that
// no open window needs (only while no job runs; a mailbox stays loaded while
// a Found or Related window lists one of its messages).
void WinFolCls_release_toc_memory(Mbx *mbx);
void WinFolCls_release_toc_memory_all();

// Puts this window behind the shell's folder-window hooks (shell/window_hooks.h).
void WinFolHokIns();
