// Nicknames: the look-up by name.
#include "store/nicknames.h"

Nic *FleNicFnd(ConstStr255Param /*name*/)
{
    // No nickname list is loaded yet: every name is unknown.
    return nullptr;
}
