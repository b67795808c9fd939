// The From line of a compose window set from an account: its address and
// full name, its colour, and the Reply-To line the account asks for.
#pragma once

#include "shell/message_window_records.h"
#include "store/accounts.h"

// Fills From from `account` (NULL: the first account that can send) and adds,
// fills or removes the Reply-To header after the account's Reply-To flag.
// Nothing without an account with an address or without a From field.
void WinWrtTolFrm(WindowRef window, Aco *account);
