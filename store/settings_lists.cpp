/*
 * Defines the list pointers, which start NULL as static storage.
 */
#include "store/settings_lists.h"

SigGbl *global_sig = nullptr;
FilGbl *global_fil = nullptr;
StsGbl *global_sts = nullptr;
NicGbl *global_nic = nullptr;
FndGbl *global_fnd = nullptr;
