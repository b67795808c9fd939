// The dialog that deletes saved find sets (dialog 201 plus the language
// base): every set's name in a list, in the sets' order; OK deletes each
// selected set by its name, Cancel deletes nothing.
#pragma once

#include "platform/toolbox_types.h"

constexpr SInt16 kDlgDelDlg = 201;

void DlgDel();
