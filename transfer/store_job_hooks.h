// Puts the store jobs (compaction, import, rebuild, find, empty trash) behind
// the menu commands of the shell.  Start-up calls it once.
#pragma once

void StoJobHokIns();
