/*
 * Holds one function pointer, null until start-up, and the null-checked call through it.
 */
#include "shell/related_messages_hook.h"

WinFolRelRelFnc global_fol_rel_hok = nullptr;

SInt16 WinFolHokRelRel(Toc *related, TocSmr *smr) { return global_fol_rel_hok ? global_fol_rel_hok(related, smr) : 0; }
