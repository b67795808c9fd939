// The header commands of a compose window: adding one of the headers the
// program knows or one of the user's own, deleting the active field's header,
// choosing the From account, and laying the window out again after its
// fields changed.
#pragma once

#include <cstdint>

#include "shell/message_window_records.h"

// The commands, as offsets on 'quit' (MnuCmdQut).
constexpr UInt32 kWrtHedAddTo = 35;   // To, Cc, Bcc, Subject, Reply-To, In-Reply-To,
constexpr UInt32 kWrtHedAddUsr = 45;  // References, Sender, X-Priority, X-Face; then the user's own
constexpr UInt32 kWrtHedDel = 46;     // the active field's header
constexpr UInt32 kWrtHedFrm = 47;     // From the account given as reference

// The title kind a header command adds: the table's kind for 35 to 44, the
// next free kind of the user's own for 45, -1 for any other command.
SInt16 WinWrtTolHedKnd(WindowRef window, UInt32 command);

// Carries out a header command (a full command number, 'quit' + offset);
// `reference` is the account (an Aco) for the From command.  An error is
// shown and ends the command.
void WinWrtTolHed(WindowRef window, UInt32 command, std::uintptr_t reference);
// Adds the title and contents of the command's header (the title fixed for a
// known header, open for the user's own); *added is the field to activate.
// A header the document already has is not added twice: *added is then its
// contents.  0 or the error.
[[nodiscard]] SInt16 WinWrtTolHedAdd(WindowRef window, UInt32 command, WegEmt **added);
// Deletes the header of a field (its title or its contents), the body and
// the signature field excepted; the fields below move up and the body
// becomes the active field.  Always 0.
SInt16 WinWrtTolHedDel(WindowRef window, WegEmt *field);

// After the fields changed: lays them out again from the scroll position,
// makes `activate` (when given) the active field, marks the window modified
// and lays the window out again.
void WinWrtTolRlo(WindowRef window, WegEmt *activate);
// Lays the fields out again from the scroll position, in the window's port;
// a failure is shown and its code answered.
[[nodiscard]] SInt16 WinWrtTolWegInt(WindowRef window);
// The kind of the active field (the body when there is none), which the
// commands that rebuild fields note before they deactivate it.
SInt16 WinWrtTolActKnd(WindowRef window);
// Makes the field of a noted kind the active one again (the body when it has
// gone) and lays the window out again as WinWrtTolRlo does.
void WinWrtTolActRst(WindowRef window, SInt16 kind);

// Replaces the whole text of a field by `length` bytes of `text`, with the
// caret at the start: in its instance while the field is shown (redraw held
// back and its read-only feature off meanwhile), else as its stored text.
// 0 or kErrMemory.
[[nodiscard]] SInt16 WinWrtTolTxtRpl(WegEmt *field, const void *text, SInt32 length);
