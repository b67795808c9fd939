// How long the pending parameter of a report lives (store/store_reports.h):
// only as long as the operation that left it, the event the main loop is
// handling.  A report made without a text then never names a file some
// earlier operation left behind.
#pragma once

// The operation of the main loop's event ended (its failures were reported
// while it ran): what it left pending is forgotten.
void DlgInfPrmEnd();
// The pending text forgotten (between tests).
void DlgInfPrmEndAll();
