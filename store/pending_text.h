// How long the pending parameter of a report lives (store/store_reports.h).
// Each thread has a pending text of its own, so a job's failure names its
// own file whatever the program's other threads did meanwhile; and a text
// lives only as long as the operation that left it: the event the main loop
// is handling, or the job of a job thread.  A report made without a text
// then never names a file some earlier operation left behind.
#pragma once

// The calling thread's operation ended (the main loop handled an event, a
// job's thread finished): what it left pending is forgotten.
void DlgInfPrmEnd();
// Every thread's pending text forgotten (between tests).
void DlgInfPrmEndAll();
