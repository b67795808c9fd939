// Which store a start without documents opens, told before anything of it
// is read or made: the launch keys its one-instance lock on it.
#pragma once

#include <string>

// The canonical path of the "Mail Spool" folder a start without documents
// opens, found as FleDirInt finds it (an alias or link of "TovanoSpool" or
// "Mail Spool" followed) but without making or changing anything; what is
// missing is named where FleDirInt would make it.  Empty when the
// Preferences folder cannot be named.
std::string FleDirSplPth();
