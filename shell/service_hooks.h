// Puts the shell's services behind the store's hook records at start-up: the
// Finder and Internet Config calls the attachment and template code makes,
// and what the accounts' idle check asks (whether a job runs) and starts
// (the interval check).
#pragma once

void ShlHokIns();
