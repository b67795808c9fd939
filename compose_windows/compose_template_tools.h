// The tools of a template window: template parameters put into the active
// field, the template's options (replies, forwards, opening modified), and
// the reset of a standard template to its defaults.
#pragma once

#include "compose_windows/compose_objects.h"  // WinWrtWegPrmIns
#include "shell/message_window_records.h"
#include "views/parameter_objects.h"

// The parameter code of an item of the parameter menu; 0 for an item that
// names none.
WeePrmCod WinWrtConBtn_prm_cod(SInt16 item);
// Puts the item's parameter at the start of the active field's selection; an
// item that names no parameter puts the one chosen last again.  Template
// windows only.
void WinWrtConBtn_prm(WindowRef window, SInt16 item);
// Item 1 turns the template's use for replies on or off (and its use for
// forwards off), item 2 its use for forwards (and for replies off), item 4
// whether drafts made from it open modified.  Template windows only.
void WinWrtConBtn_opt(WindowRef window, SInt16 item);
// Asks, then resets a standard template to the defaults of its kind and
// lays it out again with the body active.  User templates are left alone.
void WinWrtConBtn_rst(WindowRef window);
